/*
 * Keeps one or two numbers in step with thumbs on a track and with optional edit boxes. Painting
 * turns a value into a pixel through thumbX; dragging turns the pointer into pos1_ or pos2_, and
 * valueFromPosition turns that back into a value. Typed numbers come in through onCommand, which
 * settles order, spread and limits before it tells the parent. A drag runs from onMouseDown, which
 * picks dragState_ and the grab offsets, through onMouseMove to onMouseUp. The track's left end
 * depends on labelWidth_, which the first paint measures.
 */
#include "toolkit/qrSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "core/errors.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/RealtimeSliders.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrShapes.h"
#include "toolkit/qrValueFields.h"

namespace {

// Marks that no largest spread is set: keepSpread and onCommand act only on values strictly above
// it, so setMaxSpread(-10000) turns the rule off.
const double kNoSpread = -10000.0;

}  // namespace

double qrSliderCurve::valueAt(double t) const
{
    return y0 + ySpan * std::pow((t - t0) / tSpan, p);
}
double qrSliderCurve::fractionOf(double y) const
{
    // The inverse of valueAt. A y below y0 gives pow a negative base and usually NaN, which is why
    // thumbX handles values under min_ before calling this.
    return t0 + tSpan * std::pow((y - y0) / ySpan, 1.0 / p);
}

std::string FormatSliderValue(double value, int decimals, bool trim)
{
    // Large enough for the longest double: 309 digits, a sign, the point and 9 decimals.
    char text[400];
    if (decimals > 0) {
        char format[] = "%0.0f";
        // Index 3 is the digit after the point in the format, so 2 decimals make "%0.2f"; the cap
        // at 9 keeps it a single character.
        format[3] = static_cast<char>('0' + (decimals > 9 ? 9 : decimals));
        std::snprintf(text, sizeof text, format, value);
        std::string s = text;
        // Zeros go only when there is a point, so with 2 decimals 2.50 becomes "2.5" and 3.00
        // becomes "3".
        if (trim && s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0')
                s.pop_back();
            if (!s.empty() && s.back() == '.')
                s.pop_back();
        }
        return s;
    }
    std::snprintf(text, sizeof text, "%d", TruncToInt(value));
    return text;
}

qrSlider::qrSlider(const char* title, const qrRect& frame, qrWindow* parent, int controlId, double min, double max,
                   double value1, int decimals, int labelMode, bool withBoxes, bool useCurve, bool dual,
                   bool independent, int value2, bool linkMarker)
    : qrControl(frame, parent, title, controlId)
{
    // The reset must come first: it nulls curve_ and the box pointers, which buildCurve and
    // placeBoxes then test.
    qrSlider::resetFields();
    controlId_ = controlId;
    min_ = min;
    max_ = max;
    value1_ = value1;
    decimals_ = decimals;
    labelMode_ = labelMode;
    useCurve_ = useCurve;
    if (useCurve_)
        buildCurve();
    dual_ = dual;
    independent_ = independent;
    value2_ = value2;
    linkMarker_ = linkMarker;
    create();
    // The boxes are placed from the client rectangle and have this control as parent, so they
    // follow create().
    if (withBoxes) {
        placeBoxes();
        updateValueBoxes();
    }
}

qrSlider::~qrSlider()
{
    deleteBoxes();
    delete curve_;
}

// Nulls the box and curve pointers without deleting them, so it must run only while the slider
// owns none.
void qrSlider::resetFields()
{
    qrControl::resetFields();
    box1_ = box2_ = nullptr;
    min_ = max_ = value1_ = value2_ = 0.0;
    decimals_ = 0;
    labelMode_ = 0;
    labelWidth_ = -1;
    hasLowerLimit_ = hasUpperLimit_ = false;
    lowerLimit_ = upperLimit_ = 0.0;
    useCurve_ = false;
    curve_ = nullptr;
    snapOn_ = false;
    snapValue_ = 0;
    dual_ = false;
    independent_ = false;
    maxSpread_ = kNoSpread;
    linkMarker_ = false;
    dragState_ = 0;
    pressX_ = lastX_ = 0;
    moved_ = false;
    grab1_ = grab2_ = 0;
    pos1_ = pos2_ = 0;
}

void qrSlider::buildCurve()
{
    delete curve_;
    curve_ = new (std::nothrow) qrSliderCurve;
    if (!curve_)
        ThrowOutOfMemory();
    const double mid = (0.0 < min_ && min_ < 1.0) ? 1.0 : min_ + (max_ - min_) / 10.0;
    curve_->t0 = 0.0;
    curve_->tSpan = 1.0;
    curve_->y0 = min_;
    curve_->ySpan = max_ - min_;
    // The exponent is the square root of ySpan / (mid - min_). For 0 to 100, mid is 10, the ratio
    // 10 and p about 3.16, so half the track gives about 11 rather than 50.
    curve_->p = std::exp(std::log(curve_->ySpan / (mid - min_)) / 2.0);
}

// Lays the boxes against the right edge and creates those that do not exist yet. In a client 200
// wide a single box spans 160 to 195; with two values the first moves to 120 to 155 and the second
// takes 160 to 195. Both carry the slider's own id, so onCommand cannot tell which one was
// committed.
void qrSlider::placeBoxes()
{
    qrRect r;
    getClientRect(r);
    const int x = r.right() - 40 - (dual_ ? 40 : 0);
    const qrRect first(x, 0, x + 35, 16), second(x + 40, 0, x + 75, 16);
    if (box1_) {
        box1_->setFrame(first);
    } else {
        box1_ = new qrEditField(first, this, controlId_, false, false, false, true, true);
    }
    if (dual_) {
        if (box2_)
            box2_->setFrame(second);
        else
            box2_ = new qrEditField(second, this, controlId_, false, false, false, true, true);
    }
}

void qrSlider::deleteBoxes()
{
    delete box1_;
    delete box2_;
    box1_ = box2_ = nullptr;
}

void qrSlider::updateValueBoxes()
{
    if (box1_)
        box1_->setText(FormatSliderValue(value1_, decimals_, true).c_str());
    if (box2_)
        box2_->setText(FormatSliderValue(value2_, decimals_, true).c_str());
}

void qrSlider::setFrame(const qrRect& frame)
{
    qrControl::setFrame(frame);
    // The boxes hang on the right edge, so they are placed again once the new frame is set.
    if (box1_) {
        placeBoxes();
        updateValueBoxes();
    }
}

void qrSlider::takeFocus(int how)
{
    if (isDisabled() || !box1_)
        return;
    box1_->takeFocus(how);
}

void qrSlider::disable()
{
    if (box1_)
        box1_->disable();
    if (box2_)
        box2_->disable();
    qrControl::disable();
}

void qrSlider::enable()
{
    if (box1_)
        box1_->enable();
    if (box2_)
        box2_->enable();
    qrControl::enable();
}

bool qrSlider::focusForward()
{
    qrEditField* const boxes[2] = {box1_, box2_};
    return StepFieldFocus(boxes, 2, true);
}

bool qrSlider::focusBackward()
{
    qrEditField* const boxes[2] = {box1_, box2_};
    return StepFieldFocus(boxes, 2, false);
}

double qrSlider::range()
{
    return max_ - min_;
}

void qrSlider::setDual(bool on)
{
    dual_ = on;
    // In ordered mode value 1 may not exceed value 2, so a stale second value is raised when it
    // comes into use.
    if (on && !independent_ && value1_ > value2_)
        value2_ = value1_;
    // The first box sits elsewhere when there are two, and only deleting removes the second, so
    // both are rebuilt. A slider without boxes stays without them.
    if ((on && box1_ && !box2_) || (!on && box2_)) {
        deleteBoxes();
        placeBoxes();
        updateValueBoxes();
    }
    refresh();
}

bool qrSlider::isDual()
{
    return dual_;
}

// The value just set stays and the other follows, whichever is larger. With a spread of 10 and
// value 1 set to 50, a value 2 of 30 becomes 40 and one of 70 becomes 60. For a spread of zero or
// more the result lies between the two old values, so it cannot leave a range that held both.
void qrSlider::keepSpread(bool firstSet)
{
    if (!(maxSpread_ > kNoSpread) || !dual_)
        return;
    double& moving = firstSet ? value2_ : value1_;
    const double fixed = firstSet ? value1_ : value2_;
    if (fixed > moving && fixed - moving > maxSpread_)
        moving = fixed - maxSpread_;
    else if (fixed < moving && moving - fixed > maxSpread_)
        moving = fixed + maxSpread_;
}

void qrSlider::setMaxSpread(double spread)
{
    maxSpread_ = spread;
    keepSpread(true);
    refresh();
}

double qrSlider::maxSpread()
{
    return maxSpread_;
}
void qrSlider::setIndependent(bool on)
{
    independent_ = on;
}
bool qrSlider::isIndependent()
{
    return independent_;
}
double qrSlider::value1()
{
    return value1_;
}

// A value set by the program shows in its box at once: a box committed
// before the next paint reads what the slider holds, not an older text.
void qrSlider::setValue1(double v)
{
    // Stored as given, without a check against range, limits or value 2; thumbX holds only the
    // drawn thumb on the track.
    value1_ = v;
    updateValueBoxes();
    refresh();
}

double qrSlider::value2()
{
    return value2_;
}

void qrSlider::setValue2(double v)
{
    if (dual_ && !independent_ && v < value1_)
        v = value1_;
    value2_ = v;
    updateValueBoxes();
    refresh();
}

void qrSlider::enableLimits(bool on)
{
    // Switches both flags and leaves the numbers alone; limits never set are 0 from resetFields.
    hasLowerLimit_ = hasUpperLimit_ = on;
}

void qrSlider::setLimits(double lower, double upper)
{
    setLowerLimit(lower);
    setUpperLimit(upper);
}

void qrSlider::setLowerLimit(double v)
{
    lowerLimit_ = v;
    hasLowerLimit_ = true;
}

void qrSlider::setUpperLimit(double v)
{
    upperLimit_ = v;
    hasUpperLimit_ = true;
}

void qrSlider::setUseCurve(bool on)
{
    useCurve_ = on;
    // The curve is computed from min_ and max_ as they are now, so call this after the range is
    // set. Switching off keeps curve_ allocated, and the useCurve_ tests ignore it.
    if (on)
        buildCurve();
}

void qrSlider::setSnapValue(int v)
{
    snapValue_ = v;
    snapOn_ = true;
}

void qrSlider::setMin(double v)
{
    min_ = v;
    if (value1_ < min_)
        value1_ = min_;
    refresh();
}

void qrSlider::setMax(double v)
{
    max_ = v;
    if (value1_ > max_)
        value1_ = max_;
    refresh();
}

void qrSlider::setDecimals(int n)
{
    decimals_ = n;
    refresh();
}

void qrSlider::setRange(double min, double max, int decimals)
{
    min_ = min;
    max_ = max;
    decimals_ = decimals;
    if (value1_ < min_)
        value1_ = min_;
    if (value1_ > max_)
        value1_ = max_;
    refresh();
}

double qrSlider::min()
{
    return min_;
}
double qrSlider::max()
{
    return max_;
}

int qrSlider::trackRight()
{
    qrRect r;
    getClientRect(r);
    return r.right() - 10;
}

int qrSlider::trackLeft()
{
    qrRect r;
    getClientRect(r);
    // labelWidth_ is -1 until a paint measures it, so track and thumb positions are settled only
    // after that.
    return r.left() + labelWidth_;
}

int qrSlider::trackY()
{
    qrRect r;
    getClientRect(r);
    return r.bottom() - 7;
}

int qrSlider::trackLength()
{
    return trackRight() - trackLeft();
}
int qrSlider::thumbLeft(bool first)
{
    return thumbX(first) - 6;
}
int qrSlider::thumbRight(bool first)
{
    return thumbX(first) + 6;
}
int qrSlider::thumbBottom()
{
    return trackY() + 6;
}

// Gives the pixel of a thumb's tip. On a linear track of 100 pixels starting at 10, with a range
// of 0 to 200, the value 50 lands at 35. Values outside the range stop at the ends of the track.
int qrSlider::thumbX(bool first)
{
    const double v = first ? value1_ : value2_;
    const int len = trackLength();
    const double left = labelWidth_;
    // An empty range or track has nowhere to place a value but its start.
    if (len <= 0 || range() == 0.0)
        return trackLeft();
    double x;
    if (!useCurve_ || !curve_) {
        x = (v - min_) * len / range() + left;
    } else if (v < min_) {
        x = left;
    } else if (0.0 <= min_ && min_ < 1.0 && v < 1.0) {
        x = (1.0 / (1.0 - min_)) * 0.5 * (v - min_) * len + left;
    } else {
        x = curve_->fractionOf(v) * len + left;
    }
    // NaN passes both comparisons below unnoticed and TruncToInt would make it 0, so it is sent to
    // the track's start first.
    if (std::isnan(x))
        x = trackLeft();
    if (x > trackRight())
        x = trackRight();
    if (x < trackLeft())
        x = trackLeft();
    return TruncToInt(x);
}

// Reads pos1_ or pos2_, which the caller must set first. A position beyond the track can give a
// value outside the range, so onMouseMove clamps afterwards.
void qrSlider::valueFromPosition(bool first)
{
    const int len = trackLength();
    const double d = (first ? pos1_ : pos2_) - trackLeft();
    double value;
    if (len <= 0 || range() == 0.0) {
        value = min_;
    } else {
        const double f = d / len;
        if (!useCurve_ || !curve_) {
            value = range() * d / len + min_;
        } else if (d <= 0.0) {
            value = min_;
        } else if (0.0 <= min_ && min_ < 1.0 && f < 0.5) {
            // With min_ from 0 up to 1, the left half of the track runs evenly from min_ to 1: for
            // min_ 0, a quarter of the way gives 0.5.
            value = min_ + 2.0 * f * (1.0 - min_);
        } else if (0.0 <= min_ && min_ < 1.0) {
            // The curve can still be below 1 at the middle: for 0.1 to 100 it gives about 0.17
            // there. The floor keeps the right half from dropping under the left half's end.
            value = std::max(curve_->valueAt(f), 1.0);
        } else {
            value = curve_->valueAt(f);
        }
    }
    // The snap distance is in value units, not pixels, and is strict: with a snap value of 50,
    // 47.5 becomes 50 but 47 stays.
    if (snapOn_ && std::fabs(value - snapValue_) < 3.0)
        value = snapValue_;
    (first ? value1_ : value2_) = value;
}

// In this class only onCommand calls this, so limits bind typed values; a drag is held to min_ and
// max_ instead.
void qrSlider::applyLimits()
{
    for (double* v : {&value1_, &value2_}) {
        if (hasLowerLimit_ && *v < lowerLimit_)
            *v = lowerLimit_;
        if (hasUpperLimit_ && *v > upperLimit_)
            *v = upperLimit_;
    }
}

bool qrSlider::onCommand(qrEvent& event)
{
    if (event.value() != kEditCommitted && event.value() != kNotifyTab)
        return false;
    if (!box1_)
        return false;
    double t1 = value1_;
    const bool read1 = ReadFieldNumber(box1_, &t1);
    // The box shows a rounded or truncated text, so reading it back can differ without any typing:
    // 12.7 with 0 decimals shows "12", a difference of 0.7. Only a difference above 1 counts as an
    // edit of the first box.
    const bool firstChanged = read1 && std::fabs(value1_ - t1) > 1.0;
    value1_ = t1;
    ReadFieldNumber(box2_, &value2_);
    // The value that was edited gives way. With 20 and 50, typing 70 in the first box yields 50
    // and 50, while typing 10 in the second yields 20 and 20.
    if (dual_ && !independent_ && value1_ > value2_) {
        if (firstChanged)
            value1_ = value2_;
        else
            value2_ = value1_;
    }
    if (maxSpread_ > kNoSpread && dual_) {
        keepSpread(firstChanged);
        updateValueBoxes();
    }
    // Limits come after order and spread, so they have the last word; the boxes then show the
    // corrected numbers before the parent is told.
    applyLimits();
    updateValueBoxes();
    refresh();
    notifyParent(event.value(), kEventOther);
    return false;
}

bool qrSlider::onMouseDown(qrEvent& event)
{
    if (isDisabled())
        return false;
    // Sent before any value changes, so the parent can still read the old ones.
    notifyParent(kNotifyStartChange, kEventOther);
    const int x = event.point().x();
    pressX_ = lastX_ = x;
    // On the first thumb, the grab offset keeps it from jumping to the pointer and moved_ waits
    // for real movement. Elsewhere moved_ is set at once, so a single-value slider jumps to the
    // press.
    if (thumbLeft(true) < x && x < thumbRight(true)) {
        moved_ = false;
        grab1_ = thumbX(true) - x;
    } else {
        moved_ = true;
        grab1_ = 0;
    }
    qrControl::onMouseDown(event);
    if (!dual_) {
        dragState_ = 1;
        onMouseMove(event);
    } else {
        dragState_ = 0;
        grab1_ = 0;
        // With both values at min_ the first thumb covers the second, yet in ordered mode it could
        // not move right past it. The press therefore takes the second thumb.
        if (value1_ == min_ && value2_ == min_) {
            dragState_ = 2;
            grab1_ = thumbX(false) - x;
        } else if (thumbLeft(true) <= x && x <= thumbRight(true)) {
            dragState_ = 1;
            grab1_ = thumbX(true) - x;
        } else if (thumbLeft(false) <= x && x <= thumbRight(false)) {
            dragState_ = 2;
            grab1_ = thumbX(false) - x;
        }
        if (dragState_ != 0)
            onMouseMove(event);
        // The marker is tried only when no thumb was hit. Each value gets its own grab offset, so
        // both keep their distance from the pointer.
        if (linkMarker_ && dragState_ == 0) {
            const int c = (thumbX(true) + thumbX(false)) / 2;
            if (c - 3 <= x && x <= c + 4) {
                dragState_ = 3;
                grab1_ = thumbX(true) - x;
                grab2_ = thumbX(false) - x;
                onMouseMove(event);
            }
        }
    }
    refresh();
    return false;
}

bool qrSlider::onMouseMove(qrEvent& event)
{
    if (isDisabled())
        return false;
    qrControl::onMouseMove(event);
    if (!isPressed())
        return false;
    const int x = event.point().x();
    // Until the pointer leaves pressX_, values stay untouched, since a pixel is coarser than a
    // value: with 1000 units on 100 pixels, 503 sits at pixel 50 and would read back as 500.
    if (!moved_ && x != pressX_)
        moved_ = true;
    if (!moved_)
        return false;
    const double old1 = value1_, old2 = value2_;
    if (!dual_ || dragState_ == 1) {
        pos1_ = x + grab1_;
        valueFromPosition(true);
        if (value1_ < min_)
            value1_ = min_;
        if (value1_ >= max_)
            value1_ = max_;
        if (dual_ && !independent_ && value1_ > value2_)
            value1_ = value2_;
        keepSpread(true);
        lastX_ = x;
    } else if (dragState_ == 2) {
        // grab1_ serves whichever single thumb is dragged; grab2_ is used only when both move.
        pos2_ = x + grab1_;
        valueFromPosition(false);
        if (value2_ < min_)
            value2_ = min_;
        if (value2_ >= max_)
            value2_ = max_;
        if (!independent_ && value2_ < value1_)
            value2_ = value1_;
        keepSpread(false);
        lastX_ = x;
    } else if (dragState_ == 3) {
        // The old difference is kept so that the pair stops as a whole at either end. In a range
        // of 0 to 100, values 70 and 90 pushed too far right end as 80 and 100. A negative d means
        // value 1 is the upper one.
        const double d = value2_ - value1_;
        pos1_ = x + grab1_;
        pos2_ = x + grab2_;
        valueFromPosition(true);
        valueFromPosition(false);
        if (d < 0.0 && value1_ >= max_) {
            value1_ = max_;
            value2_ = value1_ + d;
        } else if (d >= 0.0 && value1_ <= min_) {
            value1_ = min_;
            value2_ = value1_ + d;
        } else if (d >= 0.0 && value2_ >= max_) {
            value2_ = max_;
            value1_ = value2_ - d;
        } else if (d < 0.0 && value2_ <= min_) {
            value2_ = min_;
            value1_ = value2_ - d;
        }
        lastX_ = x;
    }
    if (value1_ == old1 && value2_ == old2)
        return false;
    refresh();
    updateValueBoxes();
    if (ReportDragMove())
        notifyParent(kNotifyClick, kEventOther);
    return false;
}

bool qrSlider::onMouseUp(qrEvent& event)
{
    if (isDisabled())
        return false;
    dragState_ = 0;
    const bool suppressed = suppressClick_;
    // Raised only around the base call and then put back; this class decides about the click
    // itself below.
    suppressClick_ = true;
    qrControl::onMouseUp(event);
    suppressClick_ = suppressed;
    // The click is sent on release when the realtime setting and the Shift key are both on or both
    // off, so Shift reverses the setting. A press on the first thumb without movement reports
    // nothing.
    if (moved_ && RealtimeSliders() == IsShiftKeyDown())
        notifyParent(kNotifyClick, kEventOther);
    return false;
}

void qrSlider::drawTrack(qrDC& dc)
{
    const POINT line[2] = {{trackLeft(), trackY()}, {trackRight(), trackY()}};
    StrokeLine(dc.getHDC(), line, 2, RGB(0, 0, 0), 1);
}

void qrSlider::drawThumb(qrDC& dc, bool first)
{
    const int x = thumbX(first), l = thumbLeft(first), r = thumbRight(first), b = thumbBottom(), y = trackY();
    // A triangle with its tip on the track at the value's pixel; the last point repeats the first
    // to close it.
    const qrPoint shape[4] = {qrPoint(x, y), qrPoint(l - 1, b + 1), qrPoint(r + 1, b + 1), qrPoint(x, y)};
    qrRegion region(shape, 4);
    int grey;
    if (first)
        grey = dragState_ == 1 ? 0xC4C4 : 0xE4E4;
    else
        grey = dragState_ == 2 ? 0x6060 : 0x8080;
    qrBrush fill(qrColor(grey, grey, grey, qrColor::RGBModel));
    dc.fillRegion(region, fill);
    qrBrush black(qrColor(6));
    dc.frameRegion(region, black);
    const POINT shadow[2] = {{l + 2, b + 2}, {r, b + 2}};
    StrokeLine(dc.getHDC(), shadow, 2, qrColor(5).win32Color(), 1);
}

void qrSlider::drawLinkMarker(qrDC& dc)
{
    HDC h = dc.getHDC();
    const int c = (thumbX(true) + thumbX(false)) / 2 - 1, y = trackY();
    // Right and bottom edges are exclusive, so the frame is 4 by 8 pixels and the inner fill 2 by
    // 6. The area that onMouseDown accepts is wider, to make it easier to hit.
    const RECT frame{c - 1, y - 3, c + 3, y + 5};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(h, &frame, black);
    DeleteObject(black);
    const RECT inner{c, y - 2, c + 2, y + 4};
    HBRUSH fill = CreateSolidBrush(isPressed() && dragState_ == 3 ? 0x808080 : 0xCCCCCC);
    FillRect(h, &inner, fill);
    DeleteObject(fill);
    const POINT edge[3] = {{c + 3, y - 2}, {c + 3, y + 5}, {c - 1, y + 5}};
    StrokeLine(h, edge, 3, 0xA0A0A0, 1);
}

std::string qrSlider::labelText()
{
    std::string label = title() ? title() : "";
    if (labelMode_ == 1 && !box1_)
        label += ": " + FormatSliderValue(value1_, decimals_, false);
    return label;
}

bool qrSlider::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    qrOffscreenDC off(this);
    qrRect client;
    getClientRect(client);
    qrBrush face{qrColor(1)};
    off.fillRect(client, face);
    paintBackground(off);
    // Measured here because the text width needs a device context, and kept until resetFields.
    // Mode 0 starts the track 10 pixels after the title; mode 1 uses a plain margin of 10.
    if (labelWidth_ == -1) {
        if (labelMode_ == 0)
            labelWidth_ = (title() && *title()) ? off.textWidth(title()) + 10 : 0;
        else if (labelMode_ == 1)
            labelWidth_ = 10;
    }
    HDC h = off.getHDC();
    const COLORREF oldColor = SetTextColor(h, isDisabled() ? RGB(0x80, 0x80, 0x80) : RGB(0, 0, 0));
    if (labelMode_ == 0) {
        off.drawTextTransparent(title(), client, 2, true);
    } else if (labelMode_ == 1) {
        qrFont font("MS Sans Serif", 8, false, false);
        font.select(off);
        qrRect text(labelWidth_, client.top(), client.right(), client.bottom());
        off.drawTextTransparent(labelText().c_str(), text, 0, true);
        if (!box1_ && dual_) {
            // Shifts the rectangle so that the second value starts 30 pixels before the right
            // edge.
            text.offset(text.width() - 30, 0);
            off.drawTextTransparent(FormatSliderValue(value2_, decimals_, false).c_str(), text, 0, true);
        }
        font.deselect();
    }
    SetTextColor(h, oldColor);
    // Setters such as setMin and setDecimals only ask for a repaint, so the boxes catch up here.
    updateValueBoxes();
    drawTrack(off);
    if (!isDisabled()) {
        if (dual_) {
            if (linkMarker_)
                drawLinkMarker(off);
            // The first thumb is drawn last and so lies on top where the two overlap.
            drawThumb(off, false);
        }
        drawThumb(off, true);
    }
    off.blitTo(&paint);
    return true;
}
