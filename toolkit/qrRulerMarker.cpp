/*
 * Draws the marker strip and turns pointer positions into a value. The value is kept in content
 * coordinates: the mouse handlers add scrollOffset_ to the pointer x, and markerX() subtracts it
 * again for drawing. A press jumps the marker to the pointer and then runs the move handler, which
 * clamps, redraws and notifies the parent.
 */
#include "toolkit/qrRulerMarker.h"

#include "toolkit/qrDC.h"

// The starting value is stored as given, without clamping it to min and max.
qrRulerMarker::qrRulerMarker(const qrRect& frame, qrWindow* parent, int controlId, double min, double max,
                             double value)
    : qrControl(frame, parent, "", controlId), scrollOffset_(0), pressX_(0), dragging_(false)
{
    qrRulerMarker::resetFields();
    controlId_ = controlId;
    min_ = min;
    max_ = max;
    value_ = value;
    create();
}

void qrRulerMarker::resetFields()
{
    qrControl::resetFields();
    min_ = max_ = value_ = 0.0;
    scrollOffset_ = 0;
    pressX_ = 0;
    dragging_ = false;
}

bool qrRulerMarker::onCommand(qrEvent&)
{
    return false;
}
void qrRulerMarker::rulerHook()
{
}
double qrRulerMarker::markerValue()
{
    return value_;
}

void qrRulerMarker::setMarkerValue(double value)
{
    value_ = value;
    refresh();
}

// Raises the value if the new limit passes it, but does not compare the limit with max_ or notify
// the parent.
void qrRulerMarker::setMin(double min)
{
    min_ = min;
    if (value_ < min_)
        value_ = min_;
    refresh();
}

void qrRulerMarker::setMax(double max)
{
    max_ = max;
    if (value_ > max_)
        value_ = max_;
    refresh();
}

void qrRulerMarker::setScrollOffset(int offset)
{
    scrollOffset_ = offset;
}

int qrRulerMarker::markerX()
{
    // Truncated towards zero; values far outside the strip stay in int range.
    const double v = value_ < -1e9 ? -1e9 : (value_ > 1e9 ? 1e9 : value_);
    // A value of 120.7 with offset 100 gives 20; the fraction is dropped before the offset is
    // subtracted.
    return static_cast<int>(v) - scrollOffset_;
}

int qrRulerMarker::markerLeft()
{
    return markerX() - 6;
}
int qrRulerMarker::markerRight()
{
    return markerX() + 6;
}

int qrRulerMarker::clientHeight()
{
    qrRect client;
    getClientRect(client);
    return client.height();
}

void qrRulerMarker::drawMarker(qrDC& dc, int)
{
    const int x = markerX();
    // The tip points down and the last point repeats the first to close the outline. For x 20 the
    // top edge runs from 12 to 28 at y 1 and the tip is at (20, 10).
    const qrPoint points[4] = {qrPoint(x, 10), qrPoint(markerLeft() - 2, 1), qrPoint(markerRight() + 2, 1),
                               qrPoint(x, 10)};
    qrRegion region(points, 4);
    const int grey = isPressedInside() ? 0xBBBB : 0xDDDD;
    qrBrush fill{qrColor(grey, grey, grey, 0)};
    dc.fillRegion(region, fill);
    qrBrush black{qrColor(0, 0, 0, 0)};
    dc.frameRegion(region, black);
}

bool qrRulerMarker::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    // The strip is composed off screen and copied in one step, so the cleared background does not
    // flicker.
    qrOffscreenDC off(this);
    qrRect client;
    getClientRect(client);
    qrBrush grey{qrColor(0xEEEE, 0xEEEE, 0xEEEE, 0)};
    off.fillRect(client, grey);
    if (!isDisabled())
        drawMarker(off, client.height());
    off.blitTo(&paint);
    return true;
}

bool qrRulerMarker::onMouseDown(qrEvent& event)
{
    if (isDisabled())
        return false;
    pressX_ = event.point().x();
    value_ = static_cast<double>(event.point().x()) + scrollOffset_;
    // Set at once so that the onMouseMove() call below acts even though x still equals pressX_.
    // That call brings the value into range: x 30 with offset 100 gives 130, which becomes 120 if
    // max_ is 120.
    dragging_ = true;
    qrControl::onMouseDown(event);
    notifyParent(kNotifyDoubleClick, kEventOther);
    onMouseMove(event);
    return false;
}

bool qrRulerMarker::onMouseMove(qrEvent& event)
{
    if (isDisabled())
        return false;
    qrControl::onMouseMove(event);
    // Mere hovering must not move the marker.
    if (!isPressed())
        return false;
    if (!dragging_ && event.point().x() != pressX_)
        dragging_ = true;
    if (!dragging_)
        return false;
    value_ = static_cast<double>(event.point().x()) + scrollOffset_;
    if (value_ < min_)
        value_ = min_;
    // The upper limit is applied last, so it wins if min_ exceeds max_.
    if (value_ >= max_)
        value_ = max_;
    refresh();
    notifyParent(kNotifyClick, kEventOther);
    return false;
}

bool qrRulerMarker::onMouseUp(qrEvent& event)
{
    if (isDisabled())
        return false;
    // Sampled before the base class handles the release. A drag released outside the strip sends
    // one more kNotifyClick below, unless Shift is held.
    bool late = !isInside();
    const bool quiet = dragging_ && event.shift();
    if (quiet) {
        late = false;
        // The suppression covers just the base handler's call and is cleared straight after it, so
        // it cannot carry over to the next click.
        setSuppressClick(true);
    }
    qrControl::onMouseUp(event);
    setSuppressClick(false);
    if (late && dragging_)
        notifyParent(kNotifyClick, kEventOther);
    return false;
}
