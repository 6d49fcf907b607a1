// The lighting styles page: the bin of lighting styles as five visible rows,
// each with the style's thumbnail cell, its name and its description (both
// edited in place), and a scroll bar.  It answers the set-up pane's
// "Swatch..." menu of the lighting style bin.
#pragma once

#include "editor/DimenTabBase.h"

class DimenLightingStyle;
class DimenSwatchBinControl;
class qrEditField;
class qrScrollBar;

class DimenLightingStylesTab : public DimenTabBase {
public:
    static constexpr int kRows = 5;

    DimenLightingStylesTab(const qrRect& frame, qrWindow* parent);
    // Deletes the cells, the fields and the scroll bar.
    ~DimenLightingStylesTab() override;

    bool onCommand(qrEvent& event) override;
    // A press outside the controls deselects every style.
    bool onMouseDown(qrEvent& event) override;

    // Row r shows the style of grid row (scroll position + r): its cell, name
    // and description; an empty row clears its fields.  The scroll range is
    // 0 to rows - 4 (the last style can reach the top), a page of 5.
    void refreshStyleBin(bool redraw);
    void redrawCells();
    // Redraws the fields of the row showing the style, or of every row.
    void redrawRows(DimenLightingStyle* style);
    int binScrollPosition();
    // The pane's "Swatch..." menu for the lighting style bin, by the event's value.
    void runLibraryCommand(qrEvent& event);

    // Names the pane and the tab views use for the same operations.
    void refillBin() { refreshStyleBin(true); }
    void onMenuCommand(qrEvent& event) { runLibraryCommand(event); }

    // Controls, for the tests and the scripted user.
    DimenSwatchBinControl* cell(int row) { return row >= 0 && row < kRows ? cells_[row] : nullptr; }
    qrEditField* nameField(int row) { return row >= 0 && row < kRows ? names_[row] : nullptr; }
    qrEditField* descriptionField(int row) { return row >= 0 && row < kRows ? descriptions_[row] : nullptr; }
    qrScrollBar* scrollBar() { return scrollBar_; }

private:
    // The style shown on row r, or null.
    DimenLightingStyle* rowStyle(int row);
    void renameStyle(int row, DimenLightingStyle* style);
    void describeStyle(int row, DimenLightingStyle* style);
    void saveNewStyle();
    void duplicateSelected();
    void loadLibrary(bool clearFirst);
    void saveLibrary();
    void clearBin(bool alt);

    DimenSwatchBinControl* cells_[kRows] = {};
    qrEditField* names_[kRows] = {};
    qrEditField* descriptions_[kRows] = {};
    qrScrollBar* scrollBar_ = nullptr;
};
