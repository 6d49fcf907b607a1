// A circular control for one angle, or for two angles and the sweep between them: pointers
// from the centre show the angles; a pointer is dragged round, a press elsewhere makes the
// nearer pointer jump there, a press inside the sweep turns both; optional number fields take
// typed angles.  Angles are degrees clockwise from straight up and snap to multiples of 90
// unless Shift is held.
#pragma once

#include "toolkit/qrControl.h"
#include "toolkit/qrDragTrack.h"

class qrEditField;

class qrAngleDial : public qrControl {
public:
    qrAngleDial(const char* title, const qrRect& frame, qrWindow* parent, int controlId, double angle1,
                double angle2, bool hasSweep, bool hasFields);
    ~qrAngleDial() override;

    // Gives the keyboard focus to the first field when there is one and the dial is enabled.
    virtual void focusFirstField();

    double angle1() const { return angle1_; }
    double angle2() const { return angle2_; }
    void setAngle1(double angle);
    void setAngle2(double angle);
    void setHasSweep(bool on);
    bool hasSweep() const { return hasSweep_; }
    // The fields show the angles truncated to whole degrees.
    void refreshFields();
    // The direction of the last pointer position from the centre, 0 to below 360.
    double pointerAngle();

    int centerX() const { return centerX_; }
    int centerY() const { return centerY_; }
    int dragMode() const { return dragMode_; }
    qrEditField* angle1Field() { return angle1Field_; }
    qrEditField* angle2Field() { return angle2Field_; }

    void resetFields() override;
    bool onPaint(qrEvent& event) override;
    bool onCommand(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    void disable() override;
    void enable() override;
    bool focusForward() override;
    bool focusBackward() override;

private:
    // Turns angle 1 or 2 to the pointer (less the grab offset) the short way round, snapping
    // when asked; answers the turn before snapping.
    double dragBy(int which, bool snap);
    void makeFields();
    void deleteFields();
    // The arrowhead from 0.4 to 0.9 of the radius along the angle, filled in the colour.
    void drawPointer(HDC dc, double angle, int cx, int cy, int radius, COLORREF color);

    bool hasFields_;
    qrEditField* angle1Field_;
    qrEditField* angle2Field_;
    double initialAngle1_, initialAngle2_;
    double angle1_, angle2_;
    bool hasSweep_;
    int centerX_, centerY_;
    qrDragTrack drag_;
    int dragMode_;
    double grabOffset_;
};
