// Three numbers X, Y and Z edited through a box drawn in oblique projection: a horizontal edge
// scales X, a vertical edge Y, a receding edge Z, the inside all three (a cube of X with
// Ctrl); up and right enlarge.  Optional X, Y and Z value boxes show and take the numbers; a
// double click restores the values the control was made with.
#pragma once

#include "core/Vector.h"
#include "toolkit/qrControl.h"

class qrEditField;

class qrScaleBox : public qrControl {
public:
    qrScaleBox(const char* title, const qrRect& frame, qrWindow* parent, int controlId, double x, double y,
               double z, bool withBoxes);
    ~qrScaleBox() override;

    bool onPaint(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;
    bool onCommand(qrEvent& event) override;
    void resetFields() override;
    bool focusForward() override;
    bool focusBackward() override;

    virtual void focusFirstBox();
    virtual double valueX();
    virtual double valueY();
    virtual double valueZ();
    virtual Vector3 values();
    virtual void setValueX(double v);
    virtual void setValueY(double v);
    virtual void setValueZ(double v);
    virtual void setValues(double x, double y, double z);
    virtual void setScale(double x, double y, double z);
    virtual int dragMode();
    // The drag mode for the last pointer position: 2 X edge, 3 Y edge, 4 Z edge, 1 inside, 0.
    virtual int hitTest();

    // Whether the event's point lies in the other window's client rectangle.
    bool isEventInside(qrEvent& event, qrWindow* window);
    void updateValueBoxes();

    const qrPoint& corner(int i) const { return corner_[i]; }
    qrEditField* box(int axis) { return boxes_[axis]; }

private:
    qrPoint corner_[7];
    qrEditField* boxes_[3];
    double initial_[3];
    double value_[3];
    int titleWidth_;
    int boxLeft_, boxTop_;
    int size_;
    int cx_, cy_;
    bool moved_;
    double start_[3];
    int pressX_, pressY_;
    int curX_, curY_;
    int dragMode_;
};
