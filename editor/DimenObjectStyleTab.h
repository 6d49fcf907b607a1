// The set-up window's object style page: the swatches of the object style library in 20 cells
// (a grid of 4 columns and 5 rows), or in 5 rows of one cell each with the swatch's name and
// notes to edit.  It carries out the pane's object style swatch menu (save the current style as
// a swatch, apply, unlink, remove, duplicate, select the unused, delete, clear, load and save
// libraries) and keeps the swatch files on disk in step through the scene manager.
//
// The library is one list whose bin row is the swatch's place: cell k shows row first + k,
// first being the scroll position in the list of names and notes and 4 times it in the grid.
#pragma once

#include "core/qrqrArray.h"
#include "editor/DimenTabBase.h"

class DimenObjectStyle;
class DimenSwatch;
class DimenSwatchBinControl;
class qrBitmapButton;
class qrEditField;
class qrScrollBar;

// The control ids of the page.
enum {
    kObjectStyleScrollBar = 11200,
    kObjectStyleFirstCell = 11300,
    kObjectStyleFirstName = 11400,
    kObjectStyleFirstNotes = 11500,
    kObjectStyleFirstUpdate = 11600,
};

class DimenObjectStyleTab : public DimenTabBase {
public:
    static constexpr int kCells = 20;
    static constexpr int kListRows = 5;
    static constexpr int kGridColumns = 4;

    DimenObjectStyleTab(const qrRect& frame, qrWindow* parent);
    ~DimenObjectStyleTab() override;

    bool onCommand(qrEvent& event) override;
    // A click outside the controls deselects every swatch.
    bool onMouseDown(qrEvent& event) override;
    // The pane's object style swatch menu; the event's value is the command.
    void doSwatchMenuCommand(qrEvent& event);

    // The cells take the swatches of the rows shown, the fields their names and notes, the
    // update buttons the swatches' marks; cells are redrawn when asked.
    void refreshStyleBin(bool redraw);
    // Redraws the frames of the cells shown.
    void redrawStyleBin();
    // The update button of every shown cell showing the swatch (every shown cell for none) follows
    // its mark; the first matching cell ends the search for a swatch.
    void showUpdateButton(DimenObjectStyle* swatch);
    // The object style manager marked the swatch: its shown cell (if any) follows.
    void showUpdateButtonFor(DimenObjectStyle* swatch);
    void updateScrollRange();
    // The text-entry prompt "Set Object Style Name:" filled with the name (256 characters); true
    // when the user confirmed a non-empty text, which is then in name.
    bool promptStyleName(char* name);

    bool namesAndNotesMode() const { return namesAndNotesMode_; }
    // The bin row cell 0 shows.
    int firstRow();
    int scrollPosition();
    // Sets the scroll position (clamped to the range) and refills the cells.
    void setScrollPosition(int position);

    // The name the pane uses for the same operation.
    void onMenuCommand(qrEvent& event) { doSwatchMenuCommand(event); }

    // Controls, for the tests and the scripted user.
    DimenSwatchBinControl* cell(int k) { return k >= 0 && k < kCells ? cells_.item(k) : nullptr; }
    qrBitmapButton* updateButton(int k) { return k >= 0 && k < kCells ? updateButtons_[k] : nullptr; }
    qrEditField* nameField(int row) { return row >= 0 && row < kListRows ? nameFields_[row] : nullptr; }
    qrEditField* notesField(int row) { return row >= 0 && row < kListRows ? notesFields_[row] : nullptr; }
    qrScrollBar* scrollBar() { return scrollBar_; }

private:
    int shownCells() const { return namesAndNotesMode_ ? kListRows : kCells; }
    DimenObjectStyle* swatchOfCell(int k);
    void toggleNamesAndNotes();
    void saveCurrentStyle(bool showSelectedObjects);
    void applySelected(bool share);
    void duplicateSelected();
    // Adds the swatches whose styles no object of their scene uses to the selection (alone:
    // selects only those).
    void selectUnused(bool alone);
    void clearBin(bool allLibraries);
    void loadLibrary(bool replace);
    void saveLibrary();
    void renameFromField(int row, DimenObjectStyle* swatch);
    void describeFromField(int row, DimenObjectStyle* swatch);
    void updateSwatch(DimenObjectStyle* swatch);
    void requestPreviewRedraw();

    bool namesAndNotesMode_ = false;
    qrqrArray<DimenSwatchBinControl*> cells_;
    qrBitmapButton* updateButtons_[kCells] = {};
    qrEditField* nameFields_[kListRows] = {};
    qrEditField* notesFields_[kListRows] = {};
    qrScrollBar* scrollBar_ = nullptr;
};
