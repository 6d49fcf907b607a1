// The 3D text dialog: a rich-text field holding a working copy of a text
// block, rows of controls above it for the selection's font, alignment, size,
// leading, spacing, kerning, scales and base shift, the "Center Text Block"
// box, a ruler for the wrap width and scroll bars.  OK writes the edited text
// into the block, rebuilds its fonts and character objects and records one
// undo step; Cancel leaves the block as it was loaded.
#pragma once

#include <memory>
#include <string>

#include "toolkit/qrPanel.h"

class DimenTextEditField;
class DimenTextManager;
class PopupFontMenu;
class TextAttr;
class TextBlock;
class qrBitmapButton;
class qrCaption;
class qrCheckBox;
class qrEditField;
class qrLabel;
class qrPopupMenu;
class qrRulerMarker;
class qrScrollBar;
class qrSpinButton;

// The interface texts the dialog shows (OK, Cancel, the captions, the refusal).
typedef const char* (*TextDialogTextLookup)(int number);
void SetTextDialogTexts(TextDialogTextLookup lookup);
// Text n, or "" when there is none.
const char* TextDialogText(int number);

class DimenTextDialog : public qrPanel {
public:
    // The block (required) is edited; lastFont (may be empty) is the font of a new text.
    DimenTextDialog(const qrRect& frame, const char* title, TextBlock* block, int x, int y, const char* lastFont);
    ~DimenTextDialog() override;

    void className(char* buffer) override;
    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    bool onSize(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onKeyDown(qrEvent& event) override;
    bool onDestroy(qrEvent& event) override;

    void setTextBlock(TextBlock* block, const char* lastFont);
    void updateControls();
    void updateScrollBars(bool scrollToCaret);
    void layout(int width, int height);
    bool substituteMissingFonts();
    void substituteAndAdoptLastAttr();

    // Results for the opener.
    bool okPressed() const { return okPressed_; }
    // What OK found wrong with the fonts of the text (files that cannot be read), for the
    // person once the dialog has closed; empty when nothing.
    const std::string& fontProblems() const { return fontProblems_; }
    // The block, or null when OK left it without characters (it is then deleted).
    TextBlock* block() const { return block_; }
    TextAttr& currentAttr() { return *current_; }
    int alignment() const { return alignment_; }
    bool checkBox(int place);
    void setCheckBox(int place, bool on);

    // The controls, for the opener and tests.
    DimenTextEditField* textField() { return field_.get(); }
    qrPopupMenu* fontMenu() { return fontMenu_.get(); }
    qrEditField* valueField(int id);
    qrPopupMenu* valueMenu(int id);
    qrBitmapButton* alignmentButton(int alignment);
    qrRulerMarker* ruler() { return ruler_.get(); }
    qrScrollBar* scrollBar(bool vertical) { return vertical ? vertical_.get() : horizontal_.get(); }
    qrLabel* button(int id) { return id == 1 ? ok_.get() : cancel_.get(); }

private:
    struct Row;
    void buildControls(const char* lastFont);
    void selectFont(int index, bool showTitle);
    void showLeading(double value);
    void setAlignmentButtons(int alignment);
    void focusField();
    void ok();
    void cancel();
    void fontChosen(int value);
    void fieldChanged(int id);
    void menuChosen(int id, int value);
    void scrolled(int id, int kind, int value);
    // Sets one attribute of the current attributes and the field's selection.
    void applyValue(int id, double value);

    bool okPressed_ = false;
    std::string fontProblems_;
    std::unique_ptr<TextBlock> saved_;
    TextBlock* block_;
    int loadedMaxWidth_ = 0;
    std::unique_ptr<TextAttr> current_;
    int alignment_ = 1;
    std::unique_ptr<qrPopupMenu> fontMenu_;
    std::unique_ptr<PopupFontMenu> fontMenuItems_;
    std::unique_ptr<qrBitmapButton> alignButtons_[5];
    std::unique_ptr<qrCheckBox> center_;
    std::unique_ptr<Row> rows_[7];
    std::unique_ptr<qrCaption> captions_[7];
    std::unique_ptr<qrLabel> ok_, cancel_;
    std::unique_ptr<qrRulerMarker> ruler_;
    std::unique_ptr<DimenTextEditField> field_;
    std::unique_ptr<qrScrollBar> vertical_, horizontal_;
};

// Opens the dialog on the block, runs its modal loop and deletes it.  The
// placement (x, y, width, height) is read and kept; lastFont (256 bytes) is
// the editor's last font used and takes the current font at OK.  Answers
// whether OK ended the dialog; *blockAfter is the block then (null when OK
// left it empty and deleted it).
bool RunTextDialog(TextBlock* block, const char* title, int* x, int* y, int* width, int* height, char* lastFont,
                   TextBlock** blockAfter);

// The text manager that keeps the dialog's placement and the last font used between openings:
// the running editor's.  Null (or no lookup) keeps them in one manager for the process.
typedef DimenTextManager* (*TextManagerLookup)();

// Makes the text dialog the document's opener of text blocks.
void InstallTextDialog(TextDialogTextLookup texts, TextManagerLookup keeper = nullptr);
// Takes the opener, the texts and the keeper back: the document opens no text dialog again.
void UninstallTextDialog();
