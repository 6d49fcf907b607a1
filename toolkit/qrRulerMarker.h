// A narrow strip with one triangular marker dragged left and right; its value is a position in
// the coordinates of the content under the strip (mouse x plus the scroll offset, clamped).
#pragma once

#include "toolkit/qrControl.h"

class qrDC;

class qrRulerMarker : public qrControl {
public:
    qrRulerMarker(const qrRect& frame, qrWindow* parent, int controlId, double min, double max, double value);

    bool onPaint(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onCommand(qrEvent& event) override;
    void resetFields() override;

    virtual void rulerHook();
    virtual double markerValue();
    // Not clamped.
    virtual void setMarkerValue(double value);
    virtual void setMin(double min);
    virtual void setMax(double max);
    // Takes effect at the next redraw.
    virtual void setScrollOffset(int offset);
    virtual void drawMarker(qrDC& dc, int height);
    virtual int markerLeft();
    virtual int markerRight();
    virtual int markerX();
    virtual int clientHeight();

private:
    double min_, max_, value_;
    int scrollOffset_;
    int pressX_;
    bool dragging_;
};
