// A direction in space as two angles, set with the mouse on a square picture of a sphere: a
// click picks the direction under the pointer on the front hemisphere, a double click on the
// back one, marks at the centre, the edge midpoints and the diagonals snap to exact
// directions, and a drag turns the direction one degree per pixel.  The base paints only the
// window background; a subclass draws the picture.
#pragma once

#include "core/Vector.h"
#include "toolkit/qrControl.h"

class qrDirectionControl : public qrControl {
public:
    // twoAxis: elevation (-90..90) and azimuth; otherwise one angle in the picture plane,
    // held in the elevation.
    qrDirectionControl(const char* title, const qrRect& frame, qrWindow* parent, int controlId, double elevation,
                       double azimuth, bool twoAxis);
    ~qrDirectionControl() override;

    virtual void getAngles(double* elevation, double* azimuth);
    virtual void getDirection(double* x, double* y, double* z);
    virtual void setDirection(const Vector3& v);
    virtual void setAngles(double elevation, double azimuth);
    virtual bool isTwoAxis();
    virtual void computeDirection(double* x, double* y, double* z);
    virtual void anglesFromDirection(const Vector3& v);
    // The exact angles of a mark near (x, y); false (outputs untouched) when none is near.
    virtual bool snapToMarks(double* elevation, double* azimuth, int x, int y, int cx, int cy, bool backSide);

    void resetFields() override;
    bool onPaint(qrEvent& event) override;
    bool onCommand(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;

    bool backFacing() const { return backFacing_; }

private:
    // The angles of the pressed point on the front hemisphere, from the marks or the client
    // geometry; a client area of 0 or 1 pixel across gives 0 for that angle.
    void anglesAtPress(bool backSide);

    double initialElevation_, initialAzimuth_;
    bool twoAxis_;
    double elevation_, azimuth_;
    bool moved_;
    int pressX_, pressY_;
    int hoverX_, hoverY_;
    double pressElevation_, pressAzimuth_;
    bool backFacing_;
};
