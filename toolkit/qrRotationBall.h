// Three rotation angles edited by dragging on a drawn ball: the rim turns Z, the tall ellipse
// (meridian) X, the flat ellipse (equator) Y, the centre X and Y together (Z with Ctrl); one
// degree per pixel.  A title stands left of the ball; optional X, Y and Z fields sit below it.
// A double click restores the angles the ball was made with.
#pragma once

#include "core/Vector.h"
#include "toolkit/qrControl.h"

class qrEditField;

class qrRotationBall : public qrControl {
public:
    enum Part { kNone = 0, kCentre = 1, kMeridian = 2, kEquator = 3, kRim = 4 };

    qrRotationBall(const char* title, const qrRect& frame, qrWindow* parent, int controlId, double x, double y,
                   double z, int titleMargin, bool hasFields);
    ~qrRotationBall() override;

    virtual void focusFirstField();
    virtual double angleXValue();
    virtual double angleYValue();
    virtual double angleZValue();
    virtual Vector3 rotation();
    virtual void setAngleX(double v);
    virtual void setAngleY(double v);
    virtual void setAngleZ(double v);
    virtual void setAngles(double x, double y, double z);
    virtual void setRotation(double x, double y, double z);
    virtual int dragPartValue();
    // The part under the last pointer position.
    virtual int partAt();

    void refreshFields();
    int radius() const { return radius_; }
    int centerX() const { return centerX_; }
    int centerY() const { return centerY_; }
    qrEditField* field(int axis) { return fields_[axis]; }

    void resetFields() override;
    bool onPaint(qrEvent& event) override;
    bool onCommand(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool focusForward() override;
    bool focusBackward() override;

private:
    qrEditField* fields_[3];
    double initial_[3];
    double angle_[3];
    int titleMargin_;
    int radius_;
    int centerX_, centerY_;
    bool moved_;
    double pressAngle_[3];
    int pressX_, pressY_;
    int lastX_, lastY_;
    int dragPart_;
};
