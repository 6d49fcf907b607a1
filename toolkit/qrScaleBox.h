// Three numbers X, Y and Z edited through a box drawn in oblique projection: a horizontal edge
// scales X, a vertical edge Y, a receding edge Z, the inside all three (a cube of X with
// Ctrl); up and right enlarge.  Optional X, Y and Z value boxes show and take the numbers; a
// double click restores the values the control was made with.
#pragma once

#include "toolkit/qrTripleValueControl.h"

class qrScaleBox : public qrTripleValueControl {
public:
    qrScaleBox(const char* title, const qrRect& frame, qrWindow* parent, int controlId, double x, double y,
               double z, bool withBoxes);

    bool onPaint(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    void resetFields() override;

    virtual void focusFirstBox() { focusFirstValueField(); }
    virtual double valueX() { return value_[0]; }
    virtual double valueY() { return value_[1]; }
    virtual double valueZ() { return value_[2]; }
    virtual Vector3 values() { return valueVector(); }
    virtual void setValueX(double v) { setValue(0, v); }
    virtual void setValueY(double v) { setValue(1, v); }
    virtual void setValueZ(double v) { setValue(2, v); }
    virtual void setValues(double x, double y, double z) { setAllValues(x, y, z); }
    virtual void setScale(double x, double y, double z) { setValues(x, y, z); }
    virtual int dragMode() { return dragPart_; }
    // The drag mode for the last pointer position: 2 X edge, 3 Y edge, 4 Z edge, 1 inside, 0.
    virtual int hitTest();

    // Whether the event's point lies in the other window's client rectangle.
    bool isEventInside(qrEvent& event, qrWindow* window);
    void updateValueBoxes() { showValues(); }

    const qrPoint& corner(int i) const { return corner_[i]; }
    qrEditField* box(int axis) { return fields_[axis]; }

protected:
    int pickDragPart() override;

private:
    qrPoint corner_[7];
    int titleWidth_;
    int boxLeft_, boxTop_;
    int size_;
    int cx_, cy_;
};
