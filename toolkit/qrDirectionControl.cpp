/*
 * Turns mouse input on the client area into an elevation and an azimuth, and converts between
 * those angles and a direction vector. A press records the pointer and the current angles; moves
 * then turn the angles relative to that record, while a release without movement places them from
 * the pressed point. A double click places them from the same point, mirrored to the back. The
 * moved_ flag decides between turning and placing, so its setting in each mouse handler matters.
 */
#include "toolkit/qrDirectionControl.h"

#include <cmath>

#include "core/Matrix4.h"
#include "toolkit/RealtimeSliders.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrShapes.h"

namespace {

const double kDegreesPerRadian = 57.2957786667;

// The centre and half sizes the click formulas use.
struct ClickGeometry {
    int hw, hh, cx, cy;
};

// Integer halves with the centre one pixel before the middle: for edges 0 and 100, hw is 50 and cx
// is 49.
ClickGeometry GeometryOf(const qrRect& r)
{
    ClickGeometry g;
    g.hw = (r.right() - r.left()) / 2;
    g.hh = (r.bottom() - r.top()) / 2;
    g.cx = r.left() + g.hw - 1;
    g.cy = r.top() + g.hh - 1;
    return g;
}

double Clamp(double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

qrDirectionControl::qrDirectionControl(const char* title, const qrRect& frame, qrWindow* parent, int controlId,
                                       double elevation, double azimuth, bool twoAxis)
    : qrControl(frame, parent, title, controlId)
{
    // Resetting clears the angles and the mode, so the arguments are stored after it, and before
    // create() so that the window starts with them.
    qrDirectionControl::resetFields();
    controlId_ = controlId;
    initialElevation_ = elevation;
    initialAzimuth_ = azimuth;
    twoAxis_ = twoAxis;
    elevation_ = elevation;
    azimuth_ = azimuth;
    create();
}

qrDirectionControl::~qrDirectionControl()
{
}

void qrDirectionControl::resetFields()
{
    qrControl::resetFields();
    initialElevation_ = 0.0;
    initialAzimuth_ = 0.0;
    twoAxis_ = false;
    elevation_ = initialElevation_;
    azimuth_ = initialAzimuth_;
    moved_ = false;
    pressX_ = pressY_ = 0;
    hoverX_ = hoverY_ = 0;
    pressElevation_ = pressAzimuth_ = 0.0;
    backFacing_ = false;
}

void qrDirectionControl::getAngles(double* elevation, double* azimuth)
{
    if (elevation)
        *elevation = elevation_;
    if (azimuth)
        *azimuth = azimuth_;
}

void qrDirectionControl::getDirection(double* x, double* y, double* z)
{
    computeDirection(x, y, z);
}
void qrDirectionControl::setDirection(const Vector3& v)
{
    anglesFromDirection(v);
}

void qrDirectionControl::setAngles(double elevation, double azimuth)
{
    elevation_ = elevation;
    azimuth_ = azimuth;
    refresh();
}

bool qrDirectionControl::isTwoAxis()
{
    return twoAxis_;
}

// Rotates a start vector that stands for zero angles, then flips z on output. With both angles 0
// the two-axis result is (0, 0, 1) and the one-axis result is (0, 1, 0), which anglesFromDirection
// turns back into zeros.
void qrDirectionControl::computeDirection(double* x, double* y, double* z)
{
    Vector3 start;
    Matrix4 m;
    if (twoAxis_) {
        start = Vector3(0.0, 0.0, -1.0);
        m = Matrix4::rotationEuler(elevation_, azimuth_, 0.0, "zyx");
    } else {
        start = Vector3(0.0, 1.0, 0.0);
        m = Matrix4::rotationEuler(0.0, 0.0, elevation_, "zyx");
    }
    // Clean the rotation of the rounding its degree factor leaves, so that quarter turns give
    // exact axes.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (std::fabs(m.m[i][j]) < 0.0001)
                m.m[i][j] = 0.0;
            // Both signs: a quarter turn leaves -1 as often as 1.
            if (std::fabs(std::fabs(m.m[i][j]) - 1.0) < 0.0001)
                m.m[i][j] = std::copysign(1.0, m.m[i][j]);
        }
    }
    const Vector3 v = m.transformPoint(start);
    if (x)
        *x = v.x;
    if (y)
        *y = v.y;
    if (z)
        *z = -v.z;
}

void qrDirectionControl::anglesFromDirection(const Vector3& v)
{
    // A vector this short gives no usable direction, so both angles become 0 in either mode.
    if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) < 0.00001) {
        elevation_ = 0.0;
        azimuth_ = 0.0;
        return;
    }
    if (twoAxis_) {
        const Vector3 flat = NormalizeVector3(Vector3(v.x, 0.0, v.z));
        // acos covers only 0 to 180, so the sign of x picks the other half turn: (-1, 0, 0) gives
        // 90, then 270. Clamping keeps rounding just past 1 from making acos return NaN.
        double a = std::acos(Clamp(flat.z, -1.0, 1.0)) * kDegreesPerRadian;
        if (flat.x < 0.0)
            a = 360.0 - a;
        azimuth_ = a;
        const Vector3 n = NormalizeVector3(v);
        // Measured from the horizontal plane: straight up gives 90, straight down -90.
        elevation_ = 90.0 - std::acos(Clamp(n.y, -1.0, 1.0)) * kDegreesPerRadian;
    } else {
        // One axis ignores z and measures from +y towards +x, so (1, 0, 0) gives 90. The azimuth
        // keeps its old value.
        const Vector3 flat = NormalizeVector3(Vector3(v.x, v.y, 0.0));
        double e = std::acos(Clamp(flat.y, -1.0, 1.0)) * kDegreesPerRadian;
        if (flat.x < 0.0)
            e = 360.0 - e;
        elevation_ = e;
    }
}

bool qrDirectionControl::snapToMarks(double* elevation, double* azimuth, int x, int y, int cx, int cy,
                                     bool backSide)
{
    // The tolerance follows the size: with cx 49, f is 9 and the centre mark accepts x from 41 to
    // 59. Both axes use this one value.
    const int f = cx / 5;
    const double k = 0.7071;
    auto near = [f](double v, double p) { return p - f + 1 <= v && v <= p + f + 1; };
    struct Mark {
        bool hit;
        double elevation, azimuth;
    };
    // The first hit wins. Marks with azimuth 90 or -90 lie on the rim shared by both hemispheres,
    // so backSide changes only the centre mark.
    const Mark marks[] = {
        {near(x, cx) && near(y, cy), 0.0, backSide ? 180.0 : 0.0},
        {near(x, cx) && y <= f, 90.0, 0.0},
        {near(x, cx) && y >= 2 * cy - f, -90.0, 0.0},
        {x <= f && near(y, cy), 0.0, 90.0},
        {x >= 2 * cx - f && near(y, cy), 0.0, -90.0},
        {near(x, cx + k * cx) && near(y, cy + k * cy), -45.0, -90.0},
        {near(x, cx - k * cx) && near(y, cy + k * cy), -45.0, 90.0},
        {near(x, cx + k * cx) && near(y, cy - k * cy), 45.0, -90.0},
        {near(x, cx - k * cx) && near(y, cy - k * cy), 45.0, 90.0},
    };
    for (const Mark& m : marks) {
        if (!m.hit)
            continue;
        if (elevation)
            *elevation = m.elevation;
        if (azimuth)
            *azimuth = m.azimuth;
        return true;
    }
    return false;
}

void qrDirectionControl::anglesAtPress(bool backSide)
{
    qrRect r;
    getClientRect(r);
    const ClickGeometry g = GeometryOf(r);
    if (snapToMarks(&elevation_, &azimuth_, pressX_, pressY_, g.cx, g.cy, backSide))
        return;
    // Linear from the centre: in a 100 pixel square with cx 49, a press at x 29 gives azimuth (49
    // - 29) * 90 / 50 = 36.
    elevation_ = g.hh > 0 ? (g.cy - pressY_) * 90.0 / g.hh : 0.0;
    azimuth_ = g.hw > 0 ? (g.cx - pressX_) * 90.0 / g.hw : 0.0;
    if (backSide) {
        // Mirrors the azimuth about the rim on its own side: 36 becomes 144, and -36 becomes -144.
        const double s = azimuth_ >= 0.0 ? 90.0 : -90.0;
        azimuth_ = 2.0 * s - azimuth_;
    }
}

bool qrDirectionControl::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    // The background is drawn off screen and copied once, so the window never shows the half-drawn
    // state.
    qrOffscreenDC off(this);
    qrRect client;
    getClientRect(client);
    FillRectColor(off.getHDC(), client, fillColor());
    paintBackground(off);
    off.blitTo(&paint);
    return true;
}

bool qrDirectionControl::onCommand(qrEvent& event)
{
    if (event.value() == 1) {
        refresh();
        notifyParent(kNotifyClick, kEventOther);
    }
    return false;
}

bool qrDirectionControl::onMouseDown(qrEvent& event)
{
    if (isDisabled())
        return false;
    // Sent before any angle changes, so the parent can still read the old ones.
    notifyParent(kNotifyStartChange, kEventOther);
    pressX_ = event.point().x();
    pressY_ = event.point().y();
    pressElevation_ = elevation_;
    pressAzimuth_ = azimuth_;
    // The remainder of a negative azimuth is negative, hence the correction: -100 becomes 260,
    // which counts as facing back.
    int whole = static_cast<int>(azimuth_) % 360;
    if (whole < 0)
        whole += 360;
    backFacing_ = whole >= 91 && whole <= 269;
    moved_ = false;
    qrControl::onMouseDown(event);
    // The pointer is still at the press point here, so moved_ stays false and no angle changes.
    onMouseMove(event);
    return false;
}

bool qrDirectionControl::onMouseMove(qrEvent& event)
{
    if (isDisabled())
        return false;
    const int x = event.point().x(), y = event.point().y();
    if (isPressed()) {
        // Once set, the flag stays set for the drag, so returning to the press point restores the
        // pressed angles instead of counting as a click.
        if (!moved_ && (x != pressX_ || y != pressY_))
            moved_ = true;
        if (moved_) {
            if (twoAxis_) {
                // Computed from the pressed angles, not the previous move, so clamping loses
                // nothing when the pointer comes back. The side is fixed at the press, so turning
                // past the rim does not reverse the drag.
                azimuth_ = backFacing_ ? pressAzimuth_ + (x - pressX_) : pressAzimuth_ - (x - pressX_);
                elevation_ = Clamp(pressElevation_ - (y - pressY_), -90.0, 90.0);
            } else {
                elevation_ = pressElevation_ - (x - pressX_);
            }
            refresh();
            if (ReportDragMove())
                notifyParent(kNotifyClick, kEventOther);
        }
    } else {
        hoverX_ = x;
        hoverY_ = y;
    }
    qrControl::onMouseMove(event);
    return false;
}

bool qrDirectionControl::onMouseUp(qrEvent& event)
{
    if (isDisabled())
        return false;
    if (!moved_)
        anglesAtPress(false);
    // isInside is read before the base handler runs, and the parent is told after it.
    const bool notifyLater = ReportDragRelease(moved_ && !isInside());
    qrControl::onMouseUp(event);
    if (notifyLater)
        notifyParent(kNotifyClick, kEventOther);
    return false;
}

bool qrDirectionControl::onDoubleClick(qrEvent&)
{
    if (isDisabled())
        return false;
    notifyParent(kNotifyDoubleClick, kEventOther);
    anglesAtPress(true);
    // Marks the gesture as moved so that the button release ending the double click does not place
    // the angles on the front again.
    moved_ = true;
    refresh();
    notifyParent(kNotifyClick, kEventOther);
    return false;
}
