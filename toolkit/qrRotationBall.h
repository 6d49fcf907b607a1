// Three rotation angles edited by dragging on a drawn ball: the rim turns Z, the tall ellipse
// (meridian) X, the flat ellipse (equator) Y, the centre X and Y together (Z with Ctrl); one
// degree per pixel.  A title stands left of the ball; optional X, Y and Z fields sit below it.
// A double click restores the angles the ball was made with.
#pragma once

#include "toolkit/qrTripleValueControl.h"

class qrRotationBall : public qrTripleValueControl {
public:
    enum Part { kNone = 0, kCentre = 1, kMeridian = 2, kEquator = 3, kRim = 4 };

    qrRotationBall(const char* title, const qrRect& frame, qrWindow* parent, int controlId, double x, double y,
                   double z, int titleMargin, bool hasFields);

    virtual void focusFirstField() { focusFirstValueField(); }
    virtual double angleXValue() { return value_[0]; }
    virtual double angleYValue() { return value_[1]; }
    virtual double angleZValue() { return value_[2]; }
    virtual Vector3 rotation() { return valueVector(); }
    virtual void setAngleX(double v) { setValue(0, v); }
    virtual void setAngleY(double v) { setValue(1, v); }
    virtual void setAngleZ(double v) { setValue(2, v); }
    virtual void setAngles(double x, double y, double z) { setAllValues(x, y, z); }
    virtual void setRotation(double x, double y, double z) { setAngles(x, y, z); }
    virtual int dragPartValue() { return dragPart_; }
    // The part under the last pointer position.
    virtual int partAt();

    void refreshFields() { showValues(); }
    int radius() const { return radius_; }
    int centerX() const { return centerX_; }
    int centerY() const { return centerY_; }
    qrEditField* field(int axis) { return fields_[axis]; }

    void resetFields() override;
    bool onPaint(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;

protected:
    int pickDragPart() override;

private:
    int titleMargin_;
    int radius_;
    int centerX_, centerY_;
};
