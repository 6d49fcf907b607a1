// The editing model behind the rich-text field: a private working copy of a
// text block, the typing attributes, the selection, a private scrap block and
// an undo history of snapshots.  Every working block lives in the source
// block's scene under a name of its own and is deleted with the model (or by
// release), so an edit abandoned by any way out leaves the scene as it was.
#pragma once

#include "core/qrqrArray.h"
#include "platform/win/win_types.h"
#include "scene/text/TextAttr.h"
#include "scene/text/TextBlock.h"

class SceneX;

// One state of the editor: a copy of the text (or none, for a state that keeps
// only the selection), the typing attributes, the selection and the wrap width.
class TextEditSnapshot {
public:
    // With a source, a copy of it is made in the source's scene under a free
    // name made from "__Dimen_State_Block".
    TextEditSnapshot(TextBlock* source, const TextAttr& typing, int selectionStart, int selectionLength,
                     int maxWidth);
    ~TextEditSnapshot();
    TextEditSnapshot(const TextEditSnapshot&) = delete;
    TextEditSnapshot& operator=(const TextEditSnapshot&) = delete;

    // The copy of the text (kept by the snapshot), or null.
    TextBlock* text() { return text_; }
    TextAttr typingAttr() const { return TextAttr(typing_); }
    int selectionStart() const { return selectionStart_; }
    int selectionLength() const { return selectionLength_; }
    int maxWidth() const { return maxWidth_; }

private:
    TextBlock* text_ = nullptr;
    TextAttr typing_;
    int selectionStart_;
    int selectionLength_;
    int maxWidth_;
};

// The most characters an edited text takes from typing and pasting.
const int kMaxEditedTextLength = 32767;

class TextEditModel {
public:
    // The working copy of source (which must be a block of a scene) and an
    // empty scrap, the caret at the end, one snapshot in the history.  The
    // typing attributes come from the text's last character, or defaults.
    TextEditModel(TextBlock* source, int wrapWidth, const TextAttr& defaults);
    virtual ~TextEditModel();
    TextEditModel(const TextEditModel&) = delete;
    TextEditModel& operator=(const TextEditModel&) = delete;

    // ---- Loading ---------------------------------------------------------------------------
    // Overwrites the working copy from block, selects it all, empties the scrap.
    virtual void setText(TextBlock* block);
    // Clears the history and the scrap, replaces the working copy by a copy of
    // block when given, and records the first snapshot.
    void reset(TextBlock* block);
    // Deletes the snapshots, the working copy and the scrap; both become null.
    void release();
    // The working copy (kept by the model), or null after release.
    TextBlock* textBlock() { return edited_; }
    TextBlock* scrapBlock() { return scrap_; }
    int scrapStart() const { return scrapStart_; }
    int scrapLength() const { return scrapLength_; }

    // ---- Wrap width and typing attributes ----------------------------------------------------
    void setMaxWidth(int width, bool record);
    int maxWidth() const { return wrapWidth_; }
    TextAttr& typingAttr() { return typing_; }
    void setTypingAttr(const TextAttr& attr) { typing_.copyFrom(attr); }

    // ---- Selection -------------------------------------------------------------------------
    int selectionStart() const { return selStart_; }
    int selectionLength() const { return selLength_; }
    bool selectionForward() const { return selForward_; }
    // Sets the selection, brought within the text.
    void setSelection(int start, int length, bool forward);
    int textLength() { return edited_ ? edited_->charCount() : 0; }

    // ---- Attribute changes (to the selection or, for leading, spacing and
    // kerning, the character before the caret; always to the typing attributes)
    void setFontName(const char* name);
    void setSize(double points);
    void setLeading(double value);
    void setSpacing(double value);
    void setWidthScale(double value);
    void setHeightScale(double value);
    void setBaseShift(double value);
    void setKerning(double value);
    // Whole paragraphs that the selection touches.
    void setAlignment(int value);

    // ---- Attribute queries: the value, and whether the selection agrees on it ----------------
    int fontIndex(bool* same = nullptr);
    int alignment(bool* same = nullptr);
    double size(bool* same = nullptr);
    double leading(bool* same = nullptr);
    double spacing(bool* same = nullptr);
    double widthScale(bool* same = nullptr);
    double heightScale(bool* same = nullptr);
    double baseShift(bool* same = nullptr);
    double kerning(bool* same = nullptr);

    // ---- History ---------------------------------------------------------------------------
    void pushUndo(bool withText);
    void undo();
    void redo();
    int historyCount() const { return history_.count(); }
    int historyIndex() const { return historyIndex_; }
    TextEditSnapshot* snapshot(int i) { return i >= 0 && i < history_.count() ? history_.item(i) : nullptr; }

    // ---- Character operations ----------------------------------------------------------------
    // Codes below 32 are ignored.
    void typeChar(int code);
    void newParagraph();
    void deleteBackward();
    void deleteForward();
    void selectAll();
    void copy();
    void cut();
    // The scrap when it holds characters, else the system clipboard's Unicode text.
    void paste();

    // The typing attributes become a copy of the style of character i when it exists.
    void takeTypingAttrFrom(int i);
    // The style before the caret (of character 0 at the start) into the typing attributes.
    void takeTypingAttrAtCaret() { takeTypingAttrFrom(selStart_ > 0 ? selStart_ - 1 : 0); }

protected:
    // Tells the owner about a change (0 after undo and redo).
    virtual void notifyChange(int) {}
    // Redraws the view after an attribute change.
    virtual void attributesChanged() {}
    // The window the system clipboard is opened for.
    virtual HWND clipboardOwner() { return nullptr; }
    // The snapshots kept: the editor preference, at least one.
    virtual int undoDepth();
    // Brings the selection within the text.
    void clampSelection();

    SceneX* scene_ = nullptr;
    TextBlock* edited_ = nullptr;
    int wrapWidth_;
    TextAttr typing_;
    int selStart_ = 0;
    int selLength_ = 0;
    bool selForward_ = true;

private:
    TextBlock* newWorkingBlock(SceneX* scene, const char* base);
    void newScrap(SceneX* scene);
    void clearHistory();
    void restore(int slot, bool forward);
    int referenceMark(int p);
    // Inserts code at the caret with the typing attributes and the mark; false when full.
    bool insertAtCaret(int code, bool force, int mark);
    // Removes the selection; answers the mark of the characters that replace it.
    int replaceSelection();
    template <class Set>
    void changeAttribute(bool caretCharToo, Set set);
    template <class T, class Get>
    T query(Get get, bool* same);

    TextBlock* scrap_ = nullptr;
    int scrapStart_ = 0;
    int scrapLength_ = 0;
    qrqrArray<TextEditSnapshot*> history_{0, 10};
    int historyIndex_ = -1;
};
