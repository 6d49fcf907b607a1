/*
 * Shows one angle, or two with the sweep between them, as pointers on a round dial, and lets the
 * user drag them or type them into fields. A press chooses what dragMode_ moves: 1 the first
 * angle, 2 the second, 3 both; each move then turns that by the pointer's change. Angles are
 * degrees clockwise from the top and are stored unwrapped, so they may pass 360 or go below 0.
 * Painting computes the centre that the mouse handlers measure from, so a paint must come before
 * the first press. Typed values come back through onCommand.
 */
#include "toolkit/qrAngleDial.h"

#include <algorithm>
#include <cmath>

#include "core/Angles.h"
#include "core/Vector.h"
#include "toolkit/RealtimeSliders.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrShapes.h"
#include "toolkit/qrValueFields.h"

namespace {

const double kDegreesPerRadian = 57.2957786667;
const double kRadiansPerDegree = 0.01745329278;
const int kTitleBand = 85;

const COLORREF kRim = 0x848484;
const COLORREF kHub = 0x737373;
const COLORREF kDisabledFace = 0xEDEDED;
const COLORREF kSweep = 0xE8622D;
const COLORREF kSweepDragged = 0xBE3117;
const COLORREF kAngle1Pointer = 0x00A42D;
const COLORREF kAngle2Pointer = 0x0000CD;

bool NearAngle(double p, double w)
{
    // The second test reaches across the top: p = 350 and w = 5 differ by 345, but 350 - 360 - 5
    // is only 15 away from 0.
    return std::fabs(p - w) < 25.0 || std::fabs(p - 360.0 - w) < 25.0;
}

// The shorter turn from w to p, truncated to whole degrees.
double ShortTurn(double w, double p)
{
    // Clockwise is positive: from 350 to 10 gives 20, from 10 to 350 gives -20.
    double d;
    if (p > w)
        d = (p - w > 180.0) ? p - 360.0 - w : p - w;
    else
        d = (w - p > 180.0) ? 360.0 - w + p : p - w;
    return std::trunc(d);
}

// The grab offset of a pointer near an angle, within 25 degrees of 0.
double GrabOffset(double p, double angle)
{
    double g = p - angle;
    if (g > 25.0)
        g -= 360.0;
    else if (g < -25.0)
        g += 360.0;
    return g;
}

qrRect Shrunk(const qrRect& r, int by)
{
    return qrRect(r.left() + by, r.top() + by, r.right() - by, r.bottom() - by);
}

}  // namespace

qrAngleDial::qrAngleDial(const char* title, const qrRect& frame, qrWindow* parent, int controlId, double angle1,
                         double angle2, bool hasSweep, bool hasFields)
    : qrControl(frame, parent, title, controlId)
{
    // The reset clears everything, so it comes before the values are stored, and the window is
    // created before the fields, which are its children.
    qrAngleDial::resetFields();
    controlId_ = controlId;
    hasFields_ = hasFields;
    initialAngle1_ = angle1_ = angle1;
    initialAngle2_ = angle2_ = angle2;
    hasSweep_ = hasSweep;
    create();
    if (hasFields_)
        makeFields();
}

qrAngleDial::~qrAngleDial()
{
    deleteFields();
}

void qrAngleDial::resetFields()
{
    qrControl::resetFields();
    hasFields_ = false;
    // The pointers are cleared without deleting, so fields that exist must go through deleteFields
    // first.
    angle1Field_ = angle2Field_ = nullptr;
    initialAngle1_ = initialAngle2_ = 0.0;
    angle1_ = angle2_ = 0.0;
    hasSweep_ = false;
    centerX_ = centerY_ = 0;
    drag_.clear();
    dragMode_ = 0;
    grabOffset_ = 0.0;
}

void qrAngleDial::makeFields()
{
    angle1Field_ = new qrEditField(qrRect(10, 20, 40, 36), this, controlId_, false, false, false, true, true);
    if (hasSweep_)
        angle2Field_ = new qrEditField(qrRect(45, 20, 75, 36), this, controlId_, false, false, false, true, true);
    refreshFields();
}

void qrAngleDial::deleteFields()
{
    delete angle1Field_;
    delete angle2Field_;
    angle1Field_ = angle2Field_ = nullptr;
}

void qrAngleDial::setAngle1(double angle)
{
    angle1_ = angle;
    redraw();
}

void qrAngleDial::setAngle2(double angle)
{
    angle2_ = angle;
    redraw();
}

void qrAngleDial::setHasSweep(bool on)
{
    hasSweep_ = on;
    if (hasFields_ && ((on && !angle2Field_) || (!on && angle2Field_))) {
        deleteFields();
        makeFields();
    }
    redraw();
    refreshFields();
}

void qrAngleDial::refreshFields()
{
    if (!angle1Field_)
        return;
    ShowFieldInteger(angle1Field_, angle1_);
    ShowFieldInteger(angle2Field_, angle2_);
}

void qrAngleDial::focusFirstField()
{
    if (angle1Field_ && !isDisabled())
        angle1Field_->takeFocus(0);
}

double qrAngleDial::pointerAngle()
{
    // Screen y grows downward, so it is flipped. A pointer level with the centre has v.y = 0 and
    // gives 90 on the right; on the left acos gives 90 too, which becomes 270.
    const Vector3 v = NormalizeVector3(Vector3(drag_.lastX - centerX_, centerY_ - drag_.lastY, 0.0));
    double p = std::acos(v.y) * kDegreesPerRadian;
    if (drag_.lastX < centerX_)
        p = 360.0 - p;
    return p;
}

double qrAngleDial::dragBy(int which, bool snap)
{
    double& angle = which == 2 ? angle2_ : angle1_;
    // Adds the shorter turn to the unwrapped angle: at 350 with the pointer at 10 and no grab
    // offset, -340 becomes 20 and the angle 370, not 10.
    double d = (pointerAngle() - grabOffset_) - WrapDegrees(angle);
    if (d > 180.0)
        d -= 360.0;
    else if (d < -180.0)
        d += 360.0;
    angle += d;
    if (snap) {
        // Close to a quarter turn the angle jumps to it: 93 leaves r = 3 and gives 90, 87 leaves
        // 87 and gives 0 + 90. The remainder takes the sign of n, so negative angles need their
        // own tests: -87 gives -90.
        const int n = TruncToInt(angle);
        const int r = n % 90;
        const double base = (n / 90) * 90.0;
        if (angle >= 0.0) {
            if (r >= 0 && r <= 4)
                angle = base;
            else if (r >= 86)
                angle = base + 90.0;
        } else {
            if (r >= -4 && r <= 0)
                angle = base;
            else if (r <= -86)
                angle = base - 90.0;
        }
    }
    return d;
}

bool qrAngleDial::onMouseDown(qrEvent& event)
{
    if (isDisabled())
        return false;
    notifyParent(kNotifyStartChange, kEventOther);
    drag_.press(event);
    dragMode_ = 0;
    grabOffset_ = 0.0;
    const double p = pointerAngle();
    const double w1 = WrapDegrees(angle1_), w2 = WrapDegrees(angle2_);
    if (hasSweep_ && NearAngle(p, w2)) {
        grabOffset_ = GrabOffset(p, angle2_);
        dragMode_ = 2;
        drag_.moved = true;
    }
    // The first angle is tested after the second and overrides it, so it is the one grabbed when
    // both are near.
    if (NearAngle(p, w1)) {
        grabOffset_ = GrabOffset(p, angle1_);
        dragMode_ = 1;
        drag_.moved = true;
    }
    if (dragMode_ == 0) {
        const double d1 = ShortTurn(w1, p);
        if (!hasSweep_) {
            angle1_ += d1;
            dragMode_ = 1;
            grabOffset_ = 0.0;
        } else {
            // Inside means between the ends on the side the unwrapped values span: 350 to 380
            // wraps to 350 and 20, so p = 10 counts through p < w2. A sweep of more than 360
            // covers every position.
            const bool insideSweep = std::fabs(angle1_ - angle2_) > 360.0 ||
                                     (angle2_ >= angle1_ && w2 < w1 && (p > w1 || p < w2)) ||
                                     (angle1_ >= angle2_ && w2 > w1 && (p < w1 || p > w2)) ||
                                     (angle2_ >= angle1_ && w1 < p && p < w2) ||
                                     (angle1_ >= angle2_ && w2 < p && p < w1);
            if (insideSweep) {
                dragMode_ = 3;
                // This offset makes the first turn 0, as (p - (p - w1)) - w1 = 0.
                grabOffset_ = p - w1;
            } else {
                // Outside the sweep the nearer end comes to the pointer, the first one on a tie:
                // ends at 0 and 90 with p = 120 give 120 and 30, so the second moves.
                const double d2 = ShortTurn(w2, p);
                if (std::fabs(d2) < std::fabs(d1)) {
                    angle2_ += d2;
                    dragMode_ = 2;
                } else {
                    angle1_ += d1;
                    dragMode_ = 1;
                }
                grabOffset_ = 0.0;
            }
        }
        drag_.moved = true;
    }
    qrControl::onMouseDown(event);
    onMouseMove(event);
    refreshFields();
    redraw();
    return false;
}

bool qrAngleDial::onMouseMove(qrEvent& event)
{
    if (!drag_.follow(*this, event))
        return false;
    // Shift turns snapping off; it also reverses ReportDragMove, so with realtime sliders on, a
    // Shift drag runs free but sends no click per move.
    const bool snap = !event.shift();
    if (dragMode_ == 1) {
        dragBy(1, snap);
    } else if (dragMode_ == 2) {
        dragBy(2, snap);
    } else if (dragMode_ == 3) {
        angle2_ += dragBy(1, snap);
    } else {
        return false;
    }
    redraw();
    refreshFields();
    if (ReportDragMove())
        notifyParent(kNotifyClick, kEventOther);
    return false;
}

bool qrAngleDial::onMouseUp(qrEvent& event)
{
    drag_.release(*this, event);
    refreshFields();
    return false;
}

bool qrAngleDial::onCommand(qrEvent& event)
{
    if (event.value() != kEditCommitted && event.value() != kNotifyTab)
        return false;
    ReadFieldNumber(angle1Field_, &angle1_);
    ReadFieldNumber(angle2Field_, &angle2_);
    redraw();
    notifyParent(event.value(), kEventOther);
    return false;
}

void qrAngleDial::disable()
{
    if (angle1Field_)
        angle1Field_->disable();
    if (angle2Field_)
        angle2Field_->disable();
    qrControl::disable();
}

void qrAngleDial::enable()
{
    if (angle1Field_)
        angle1Field_->enable();
    if (angle2Field_)
        angle2Field_->enable();
    qrControl::enable();
    redraw();
    refreshFields();
}

bool qrAngleDial::focusForward()
{
    qrEditField* const fields[2] = {angle1Field_, angle2Field_};
    return StepFieldFocus(fields, 2, true);
}

bool qrAngleDial::focusBackward()
{
    qrEditField* const fields[2] = {angle1Field_, angle2Field_};
    return StepFieldFocus(fields, 2, false);
}

void qrAngleDial::drawPointer(HDC dc, double angle, int cx, int cy, int radius, COLORREF color)
{
    auto at = [&](double d, double length) {
        const double a = d * kRadiansPerDegree;
        const double ux = -std::sin(a), uy = std::cos(a);
        return POINT{static_cast<int>(cx - length * radius * ux + 0.5),
                     static_cast<int>(cy - length * radius * uy + 0.5)};
    };
    // The tip lies at 0.9 of the radius and the two back corners at 0.4, 25 degrees to either
    // side: with radius 50 that is 45 and 20 from the centre.
    const POINT t = at(angle, 0.9), l = at(angle - 25.0, 0.4), r = at(angle + 25.0, 0.4);
    const POINT shape[5] = {t, l, r, t, t};
    FillPolygon(dc, shape, 5, color);
}

bool qrAngleDial::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    qrOffscreenDC off(this);
    HDC dc = off.getHDC();
    qrRect client;
    getClientRect(client);
    FillRectColor(dc, client, fillColor());
    paintBackground(off);
    // The dial takes the largest square right of the title band: a client of 185 x 100 gives side
    // 100, half 50 and the centre 135, 50.
    int side = std::min(client.height(), client.width() - kTitleBand);
    if (side < 0)
        side = 0;
    const int half = side / 2;
    centerX_ = client.left() + half + kTitleBand;
    centerY_ = client.top() + half;
    const qrRect dial(centerX_ - half, centerY_ - half, centerX_ + half, centerY_ + half);
    const qrRect hub(centerX_ - 3, centerY_ - 3, centerX_ + 3, centerY_ + 3);
    if (isDisabled()) {
        FillEllipse(dc, Shrunk(dial, 4), kRim, kDisabledFace);
        FillEllipse(dc, hub, kHub, kHub);
        off.blitTo(&paint);
        return true;
    }
    qrFont font("MS Sans Serif", 8, false, false);
    font.select(off);
    const int titleTop = hasFields_ ? 0 : centerY_ - 6;
    off.drawTextTransparent(title(), qrRect(10, titleTop, 85, titleTop + 15), 0, true);
    font.deselect();
    FillEllipse(dc, Shrunk(dial, 4), kRim, kRim);
    FillEllipse(dc, Shrunk(dial, 5), 0xFFFFFF, 0xFFFFFF);
    FillEllipse(dc, hub, kHub, kHub);
    if (hasSweep_) {
        const COLORREF arc = (isPressed() && dragMode_ == 3) ? kSweepDragged : kSweep;
        const double a1 = angle1_ * kRadiansPerDegree;
        HPEN pen = CreatePen(PS_SOLID, 4, arc);
        HGDIOBJ old = SelectObject(dc, pen);
        // AngleArc draws a line from the current position to the arc's start, so the position is
        // moved there first.
        MoveToEx(dc, static_cast<int>(centerX_ + std::sin(a1) * (half - 3)),
                 static_cast<int>(centerY_ - std::cos(a1) * (half - 3)), nullptr);
        if (half - 3 > 0) {
            // AngleArc counts counter-clockwise from the right: angles 0 and 90 become start 90,
            // the top, and sweep -90, clockwise to the right.
            AngleArc(dc, centerX_, centerY_, static_cast<DWORD>(half - 3), static_cast<float>(90.0 - angle1_),
                     static_cast<float>(angle1_ - angle2_));
        }
        SelectObject(dc, old);
        DeleteObject(pen);
        drawPointer(dc, angle2_, centerX_, centerY_, half, kAngle2Pointer);
    }
    // Drawn last, so the first pointer stays on top where both overlap.
    drawPointer(dc, angle1_, centerX_, centerY_, half, kAngle1Pointer);
    off.blitTo(&paint);
    return true;
}
