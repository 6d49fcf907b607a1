// The common ground of the controls that edit three numbers X, Y and Z by dragging on a
// drawing (the rotation ball, the scale box): the values and those the control was made with,
// an optional row of three number fields, the press and pointer tracking of a drag, typed
// values taken on commit or Tab, and a double click that restores the values made with.
#pragma once

#include "core/Vector.h"
#include "toolkit/qrControl.h"
#include "toolkit/qrDragTrack.h"

class qrEditField;

class qrTripleValueControl : public qrControl {
public:
    qrTripleValueControl(const qrRect& frame, qrWindow* parent, const char* title, int controlId);
    ~qrTripleValueControl() override;

    void resetFields() override;
    bool onCommand(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;
    bool focusForward() override;
    bool focusBackward() override;

protected:
    // The values and those restored by a double click.
    void initValues(double x, double y, double z);
    void setValue(int axis, double v);
    void setAllValues(double x, double y, double z);
    Vector3 valueVector() const { return Vector3(value_[0], value_[1], value_[2]); }
    // Shows the values in the fields (whole numbers).
    void showValues();
    void focusFirstValueField();
    // The drag part under the last pointer position, taken when the button goes down.
    virtual int pickDragPart() = 0;
    // After a drag changed the values: redraw, show them, and tell the parent when it should be.
    void dragChanged();

    qrEditField* fields_[3];
    double initial_[3];
    double value_[3];
    double start_[3];
    qrDragTrack drag_;
    int dragPart_;
};
