// GradientEditor: the control that shows a gradient's ramp with its colour stops as markers
// above it and its opacity stops as markers below it, and edits the stops in place with the
// mouse (GradientEditorMouse.cpp) and through the commands a host window runs.
//
// Layout, in control coordinates (T = rampTop, H = rampHeight):
//
//   0..14          "Color" label                     colour markers: tips on row 30
//   T - 2 .. T+H+1 frame around the ramp image      (12, 32, width - 24, height - 64)
//   H + 34 ..      opacity markers (tips on row H + 34), "Transparency" in the last 14 rows
//
// The control tells its parent about edits with kind-19 notifications of its id: 1 when a
// drag of stops starts, 2 at a release that created, moved or lifted off stops, 0 otherwise
// (a release, a colour chosen in the dialog, every command).  It keeps a "current" colour
// stop and a "current" opacity stop (copies) that the host reads and sets.
#pragma once

#include "core/qrqrArray.h"
#include "editor/text_gradient/Gradient.h"
#include "toolkit/qrControl.h"

class qrBitmap;
class qrDC;

class GradientEditor : public qrControl {
public:
    // The gradient is edited in place and not owned.
    GradientEditor(const qrRect& frame, qrWindow* parent, int controlId, Gradient* gradient);
    ~GradientEditor() override;

    bool onPaint(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    // Forgets the gradient and the ramp image (without deleting it); clears the lift-off and
    // the created-at-press flags.
    void resetFields() override;

    void setGradient(Gradient* gradient);
    Gradient* gradient() { return gradient_; }
    void getCurrentStops(bool* hasColor, ColorStop* color, bool* hasOpacity, ColorStop* opacity);
    // Sets the current stops, gives the focus to the parent, notifies 0 and redraws.
    void setCurrentStops(bool hasColor, const ColorStop& color, bool hasOpacity, const ColorStop& opacity);
    // Drops the ramp image; the first selected stop of each list becomes that list's current stop.
    void syncCurrentStops();
    // Renders the ramp image afresh (Linear, opaque, over the checkerboard).
    void buildRampImage(int width, int height);

    // ---- Commands: each ends with the focus at the parent, a notification 0 and a redraw ---
    void selectNextStop();
    void selectPreviousStop();
    void deleteSelectedStops();
    void nudgeSelectedRight(double step, bool coarse);
    void nudgeSelectedLeft(double step, bool coarse);
    void reverseStops();
    void selectAllStops();

    // ---- Geometry ----------------------------------------------------------------------------
    double positionFromX(int x);
    int xFromPosition(double p);
    // The x of a stop's marker tip: one pixel narrower than xFromPosition.
    int markerX(double p);
    // The first stop in list order whose marker is within 6 pixels of x, in its marker rows;
    // null when none.  index (when given) gets its index.
    ColorStop* hitColorStop(int x, int y, int* index = nullptr);
    ColorStop* hitOpacityStop(int x, int y, int* index = nullptr);
    bool colorStopInBand(double p, const qrRect& band);
    bool opacityStopInBand(double p, const qrRect& band);

    int rampLeft() const { return rampLeft_; }
    int rampTop() const { return rampTop_; }
    int rampWidth() const { return rampWidth_; }
    int rampHeight() const { return rampHeight_; }
    // The cached ramp image, kept by the editor; null until the next paint after a change.
    qrBitmap* rampImage() { return rampImage_; }
    bool isBanding() const { return banding_; }
    const qrRect& band() const { return band_; }

    // The sixteen custom colours every editor's colour dialog offers, black at load.
    static COLORREF* customColors();

private:
    // One commands' ending: focus to the parent, notification 0, redraw.
    void finishCommand();
    void nudgeSelected(double d);
    // The stop drawn with its tip at (x, y), pointing down (colour) or up (opacity).
    void drawMarker(qrDC& dc, const ColorStop& stop, int x, int y, bool colorStop);
    // Zones of the press, the drag and the come-back (see the table in the source).
    bool inColorCreateZone(int y) const;
    bool inOpacityCreateZone(int y) const;
    // Adds a stop at positionFromX(x) with the gradient's colour or opacity there, holds it,
    // selects it (with the others when additive) and makes it current when there is none.
    void createColorStopAt(int x, bool additive);
    void createOpacityStopAt(int x, bool additive);
    // The selection of both lists into selColorIndices ... selOpacityPositions.
    void collectSelection();
    void collectIndices();
    // The steps of a press: the stop under it held, selected and made current (or a stop
    // created beside the ramp); with Alt on a stop the selection duplicated, or set to scale
    // about its far end; then what the drag starts from (the selection, or a band).
    void pressStops(int x, int y, bool shift, bool alt);
    void duplicateOrScaleAtPress(int x, int y);
    void startDrag(int x, int y, bool shift);
    // One drag step of the held stop: moves or scales every selected stop of both lists.
    void dragSelection(int x);
    // Puts lifted stops back, shifted by the horizontal movement; answers whether it did.
    bool bringBack(int x, int y);
    // Removes every selected stop of both lists, highest index first.
    void removeSelected();
    void openColorDialog(ColorStop* stop);

    Gradient* gradient_;
    qrBitmap* rampImage_;
    int rampLeft_, rampTop_, rampWidth_, rampHeight_;
    int pressX_, pressY_;
    bool scaleMode_;
    int pressIndex_;
    bool notifyOnMove_;
    bool changed_;
    bool moved_;
    bool createdAtPress_;
    bool banding_;
    qrRect band_;
    double pressPosition_;
    double scaleAnchor_, scaleSpan_;
    ColorStop* heldColorStop_;
    ColorStop* heldOpacityStop_;
    bool hasCurrentColorStop_;
    ColorStop currentColorStop_;
    bool hasCurrentOpacityStop_;
    ColorStop currentOpacityStop_;
    bool lifted_, liftedFromColor_;
    StopList pressColorStops_, pressOpacityStops_;
    qrqrArray<int> selColorIndices_;
    qrqrArray<double> selColorPositions_;
    qrqrArray<int> selOpacityIndices_;
    qrqrArray<double> selOpacityPositions_;
    StopList liftedColorStops_, liftedOpacityStops_;
    ColorStop liftedColorHeld_, liftedOpacityHeld_;
};
