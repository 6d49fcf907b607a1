// One cell of a swatch bin as a control: a button that shows a swatch (or a
// preset style) as its thumbnail inside a five-pixel frame coloured by the
// selection, and that drags the swatch to other cells of its kind, hands
// drops and double-clicks to the manager of its kind, and offers to repair or
// delete a swatch whose texture maps are missing.
//
// Kinds: 1 materials, 3 object styles, 4 lighting styles, 5 lights.  The
// flags, in order: the frame shows the content's selection; a drop onto an
// occupied cell replaces its content (docks, edit cells); a drop onto an
// occupied cell is inserted before it and shows the insert marker (bins); the
// insert marker splits the cell left and right (else top and bottom).
#pragma once

#include "core/qrqrArray.h"
#include "document/SwatchLibraryViews.h"
#include "toolkit/qrButton.h"

class DimenPresetStyle;
class qrDC;
class qrPen;

class DimenSwatchBinControl : public qrButton, public DimenSwatchBin {
public:
    static constexpr int kFrameWidth = 5;
    // The warning mark drawn on a swatch with missing maps.
    static constexpr int kWarningBitmap = 1194;

    DimenSwatchBinControl(const qrRect* frame, qrWindow* parent, int controlId, int kind, bool showsSelection,
                          bool replaceOnDrop, bool insertOnDrop, bool sideBySide);
    ~DimenSwatchBinControl() override;

    bool onCommand(qrEvent& event) override;
    bool dragEnter(qrButton* source, qrEvent& event) override;
    bool dragLeave(qrButton* source, qrEvent& event) override;
    bool dragOver(qrButton* source, qrEvent& event, bool* showFeedback) override;
    bool drop(qrButton* source, qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    // The drag (and its drop) ends; the dragged swatch is forgotten.
    bool onMouseUp(qrEvent& event) override;
    bool canDrag() override;
    void* dragData() override;

    void setSwatch(DimenSwatch* swatch, bool redraw);
    void setPreset(DimenPresetStyle* preset, bool redraw);
    void setPosition(int row, int column)
    {
        row_ = row;
        column_ = column;
    }
    void position(int& row, int& column) const
    {
        row = row_;
        column = column_;
    }
    DimenPresetStyle* preset() { return preset_; }
    // Draws the frame at once and redraws the cell, when it is visible.
    void redrawFrame();
    void setSideBySideMarker(bool flag) { sideBySide_ = flag; }
    // The five frame lines for the content's state; returns the frame width.
    int drawFrame(qrDC& dc);

    // The pen sets, outermost first (kept for the life of the process); each returns 5.
    static int normalFramePens(qrPen** pens);
    static int dropFramePens(qrPen** pens);
    static int primaryFramePens(qrPen** pens);
    static int secondaryFramePens(qrPen** pens);

    bool acceptHighlight() const { return acceptHighlight_ != 0; }
    bool insertMarker() const { return insertMarker_ != 0; }

    // The drop-cell interface the managers read.
    int kind() override { return dragKind(); }
    bool isCopySource() override { return altAtPress(); }
    DimenSwatch* swatch() override { return swatch_; }
    int cellRow() override { return row_; }
    int cellColumn() override { return column_; }
    int controlId() override { return childId(); }
    void setSwatch(DimenSwatch* swatch) override { setSwatch(swatch, true); }

    // The stamp of the last auto-scroll check, shared by every cell.
    static void resetAutoScrollStamp();

private:
    // The missing-maps prompt for a press on the warning mark.
    void askAboutMissingMaps();
    // The manager of the cell's kind handles a drag from source onto target (null: no target).
    static bool handToManager(DimenSwatchBinControl* source, DimenSwatchBinControl* target, bool alt);
    // Paints the content with the insert marker over the thumbnail.
    void paintMarked(qrDC& dc, qrBitmap* picture, int f, int h);

    unsigned char showsSelection_;
    unsigned char replaceOnDrop_;
    unsigned char insertOnDrop_;
    unsigned char sideBySide_;
    unsigned char acceptHighlight_ = 0;
    unsigned char insertMarker_ = 0;
    int row_ = -1;
    int column_ = -1;
    DimenSwatch* swatch_ = nullptr;
    DimenPresetStyle* preset_ = nullptr;
};

// The cell of the list showing the swatch, or null.
DimenSwatchBinControl* FindCellShowing(qrqrArray<DimenSwatchBinControl*>& cells, DimenSwatch* swatch);
// The cell of the list at the position, or null.
DimenSwatchBinControl* FindCellAt(qrqrArray<DimenSwatchBinControl*>& cells, int row, int column);
