/*
 * Draws a horizontal frame scale with ticks, labels and three markers, and turns pointer drags on
 * those markers into new frame numbers. Painting, hit testing and dragging go through one linear
 * map between the visible frame window and the drawing area, so a change to the window shifts the
 * whole picture. A press picks a marker and its grab offset; moves then carry that marker and,
 * where needed, the window along, and the parent is notified after each step. Whether the full
 * range limits the current frame and the window during a drag depends on clampToRange_.
 */
#include "editor/timeline/DimenTimeRuler.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "editor/timeline/TimelineMath.h"
#include "toolkit/qrDC.h"

namespace {

// Frame steps by frames per label, and the seconds per label of time codes.
const int kFrameLimits[] = {1, 3, 6, 11, 26, 51, 101, 200, 500, 1000, 5000};
// Paired by index with kFrameLimits: the first limit above the frames per label picks the step, so
// 4 frames per label falls under 6 and gives 5. The tables must keep equal lengths and rising
// limits.
const int kFrameSteps[] = {1, 2, 5, 10, 25, 50, 100, 200, 500, 1000, 5000};
const int kLastFrameStep = 10000;
// Tried in order once the first four frame steps are too small for time code labels, so the values
// must rise.
const int kTimeSeconds[] = {1, 2, 5, 10, 30, 60, 120, 300, 600, 1800, 3600, 7200, 18000, 36000, 108000};
const int kLastTimeSeconds = 7200;

// The colour channels have 16 bits; 257 stretches 0..255 over the full range, as 255 * 257 =
// 65535.
qrColor Rgb(int r, int g, int b)
{
    return qrColor(r * 257, g * 257, b * 257, 0);
}

// Fills the part of a rectangle that lies in the area, if any.
void FillInside(qrDC& dc, const qrRect& area, int left, int right, const qrColor& color)
{
    // Only left and right are cut; top and bottom come from the area. A span wholly outside ends
    // with left >= right and draws nothing, so callers can pass positions beyond the edges.
    left = std::max(left, area.left());
    right = std::min(right, area.right());
    if (left >= right || area.top() >= area.bottom())
        return;
    qrBrush brush(color);
    dc.fillRect(qrRect(left, area.top(), right, area.bottom()), brush);
}

// A marker: the polygon filled and framed black, then its shadow line.
void DrawMarker(qrDC& dc, const qrPoint* polygon, int count, const qrColor& fill, const qrPoint* shadow,
                int shadowCount, bool shadowFirst)
{
    qrColor grey = Rgb(102, 102, 102);
    auto drawShadow = [&]() {
        qrPen pen(1, &grey);
        pen.select(dc);
        dc.moveTo(shadow[0].x(), shadow[0].y());
        for (int i = 1; i < shadowCount; ++i)
            dc.lineTo(shadow[i].x(), shadow[i].y());
        pen.deselect();
    };
    // Drawn first, the grey line is covered by the fill and frame where they meet it; drawn last,
    // it overwrites part of the black frame.
    if (shadowFirst)
        drawShadow();
    qrRegion region(polygon, count);
    qrBrush brush(fill);
    dc.fillRegion(region, brush);
    qrBrush black(Rgb(0, 0, 0));
    dc.frameRegion(region, black);
    if (!shadowFirst)
        drawShadow();
}

}  // namespace

DimenTimeRuler::DimenTimeRuler(const char* name, const qrRect& frame, qrWindow* parent, int controlId,
                               int currentFrame, int frameStart, int frameEnd, int workFrameStart,
                               int workFrameEnd, int visibleFrameStart, int visibleFrameEnd, bool displayAsFrames,
                               double framesPerSecond, bool clampToRange)
    : qrControl(frame, parent, name, controlId)
{
    // The defaults go in first because they would overwrite the arguments, and create() runs last,
    // when the range is complete.
    DimenTimeRuler::resetFields();
    controlId_ = controlId;
    currentFrame_ = currentFrame;
    frameStart_ = frameStart;
    frameEnd_ = frameEnd;
    workFrameStart_ = workFrameStart;
    workFrameEnd_ = workFrameEnd;
    visibleFrameStart_ = visibleFrameStart;
    visibleFrameEnd_ = visibleFrameEnd;
    displayAsFrames_ = displayAsFrames;
    framesPerSecond_ = framesPerSecond;
    clampToRange_ = clampToRange;
    contentEnd_ = 0;
    create();
}

DimenTimeRuler::~DimenTimeRuler() = default;

void DimenTimeRuler::resetFields()
{
    qrControl::resetFields();
    clampToRange_ = false;
    contentEnd_ = 0;
    dragging_ = false;
    pressPoint_ = qrPoint();
    pointerPoint_ = qrPoint();
    resetRange();
}

// The default range of 150 frames is five seconds at 30 frames per second. This also ends a drag
// in effect, since dragTo moves nothing for kDragNone.
void DimenTimeRuler::resetRange()
{
    currentFrame_ = 0;
    frameStart_ = 0;
    frameEnd_ = 150;
    workFrameStart_ = 0;
    workFrameEnd_ = 150;
    visibleFrameStart_ = 0;
    visibleFrameEnd_ = 150;
    displayAsFrames_ = false;
    framesPerSecond_ = 30.0;
    dragPart_ = kDragNone;
    grabOffset_ = 0;
}

void DimenTimeRuler::disable()
{
    qrControl::disable();
}
void DimenTimeRuler::enable()
{
    qrControl::enable();
}

// ---- Fields ----------------------------------------------------------------------------------

void DimenTimeRuler::setContentEnd(int frame)
{
    contentEnd_ = frame;
}
int DimenTimeRuler::currentFrame()
{
    return currentFrame_;
}
bool DimenTimeRuler::displayAsFrames()
{
    return displayAsFrames_;
}
void DimenTimeRuler::setDisplayAsFrames(bool flag)
{
    displayAsFrames_ = flag;
    refresh();
}
double DimenTimeRuler::framesPerSecond()
{
    return framesPerSecond_;
}
void DimenTimeRuler::setFramesPerSecond(double rate)
{
    framesPerSecond_ = rate;
    refresh();
}
int DimenTimeRuler::frameStart()
{
    return frameStart_;
}
int DimenTimeRuler::frameEnd()
{
    return frameEnd_;
}
int DimenTimeRuler::workFrameStart()
{
    return workFrameStart_;
}
int DimenTimeRuler::workFrameEnd()
{
    return workFrameEnd_;
}
int DimenTimeRuler::visibleFrameStart()
{
    return visibleFrameStart_;
}
// Moves one end of the window alone: the other end, the range and the current frame stay as they
// are, unlike in setVisibleRange.
void DimenTimeRuler::setVisibleFrameStart(int frame)
{
    visibleFrameStart_ = frame;
    refresh();
}
int DimenTimeRuler::visibleFrameEnd()
{
    return visibleFrameEnd_;
}
void DimenTimeRuler::setVisibleFrameEnd(int frame)
{
    visibleFrameEnd_ = frame;
    refresh();
}
int DimenTimeRuler::dragPart()
{
    return dragPart_;
}

// Pushes the work range and the current frame up to the new start. The window slides with its
// width kept unless the range end cuts it: with frameEnd_ 150 and 0..100 visible, a start of 80
// shows 80..150.
void DimenTimeRuler::setFrameStart(int a)
{
    frameStart_ = a;
    workFrameStart_ = std::max(workFrameStart_, a);
    workFrameEnd_ = std::max(workFrameEnd_, workFrameStart_);
    currentFrame_ = std::max(currentFrame_, a);
    const int w = SubInts(visibleFrameEnd_, visibleFrameStart_);
    visibleFrameStart_ = std::max(a, visibleFrameStart_);
    visibleFrameEnd_ = std::min(frameEnd_, AddInts(visibleFrameStart_, w));
    refresh();
}

void DimenTimeRuler::setFrameEnd(int a)
{
    frameEnd_ = a;
    workFrameEnd_ = std::min(workFrameEnd_, a);
    workFrameStart_ = std::min(workFrameStart_, workFrameEnd_);
    currentFrame_ = std::min(currentFrame_, a);
    visibleFrameEnd_ = std::min(visibleFrameEnd_, a);
    // A window under 5 frames is reopened to 5, but not past the new end: 20..23 becomes 20..25
    // when the end is 100.
    if (SubInts(visibleFrameEnd_, visibleFrameStart_) < 5)
        visibleFrameEnd_ = std::min(AddInts(visibleFrameStart_, 5), a);
    refresh();
}

// Held only to the range start; the order of the two work ends is kept by dragTo and by the range
// setters, not here.
void DimenTimeRuler::setWorkFrameStart(int a)
{
    workFrameStart_ = std::max(a, frameStart_);
    refresh();
}

void DimenTimeRuler::setWorkFrameEnd(int a)
{
    workFrameEnd_ = std::min(a, frameEnd_);
    refresh();
}

// With clamping, a frame outside the window pages the window so that the frame stands at its left
// edge, the width kept. Without clamping, the frame is taken as given and the window stays.
void DimenTimeRuler::setCurrentFrame(int f)
{
    if (clampToRange_)
        f = std::max(std::min(f, frameEnd_), frameStart_);
    currentFrame_ = f;
    if (clampToRange_ && (f < visibleFrameStart_ || f > visibleFrameEnd_)) {
        const int w = SubInts(visibleFrameEnd_, visibleFrameStart_);
        visibleFrameStart_ = f;
        visibleFrameEnd_ = AddInts(f, w);
        // Up to 5 frames past the range end are simply cut off; beyond that the window is aligned
        // to the end. For range 0..150 and a width of 50, frame 104 shows 104..150, while frame
        // 120 shows 100..150.
        if (visibleFrameEnd_ > AddInts(frameEnd_, 5)) {
            visibleFrameStart_ = std::max(SubInts(frameEnd_, w), frameStart_);
            visibleFrameEnd_ = frameEnd_;
        } else {
            visibleFrameEnd_ = std::min(visibleFrameEnd_, frameEnd_);
        }
    }
    refresh();
}

// A first argument of -1 shows the whole range and ignores the second. The current frame is pulled
// into the window.
void DimenTimeRuler::setVisibleRange(int a, int b)
{
    if (a == -1) {
        visibleFrameStart_ = frameStart_;
        visibleFrameEnd_ = frameEnd_;
    } else {
        visibleFrameStart_ = a;
        visibleFrameEnd_ = b;
    }
    currentFrame_ = std::max(currentFrame_, visibleFrameStart_);
    currentFrame_ = std::min(currentFrame_, visibleFrameEnd_);
    refresh();
}

// ---- Zoom ------------------------------------------------------------------------------------

void DimenTimeRuler::zoomIn(int f)
{
    if (f == -1)
        f = currentFrame_;
    const long long vs = visibleFrameStart_, ve = visibleFrameEnd_;
    const long long w = ve - vs;
    if (w <= 10)
        return;
    // The window is halved with the frame kept at the same relative place: 0..100 around 40
    // becomes 20..70, 40 percent in both. A frame outside the window lands in the middle instead.
    // The 64-bit values keep the differences from overflowing.
    long long start = (f < vs || f > ve) ? f - (w >> 2) : f - ((f - vs) >> 1);
    long long end = start + (w >> 1);
    if (end < 0) {
        start = frameStart_;
        end = std::min(frameEnd_, 10);
    }
    if (clampToRange_) {
        start = std::max<long long>(start, frameStart_);
        end = std::min<long long>(end, frameEnd_);
    } else {
        start = std::max<long long>(start, 0);
    }
    visibleFrameStart_ = TruncToInt(static_cast<double>(start));
    visibleFrameEnd_ = TruncToInt(static_cast<double>(end));
    refresh();
}

// Doubles the window, the inverse of zoomIn: 100..200 around 140 becomes 60..260, with the frame
// still at 40 percent.
void DimenTimeRuler::zoomOut(int f)
{
    if (f == -1)
        f = currentFrame_;
    const long long vs = visibleFrameStart_, ve = visibleFrameEnd_;
    const long long w = ve - vs;
    const long long fs = frameStart_, fe = frameEnd_;
    long long start = (f < vs || f > ve) ? f - w : 2 * vs - f;
    long long end = start + 2 * w;
    if (end < 0) {
        start = fs;
        end = std::min<long long>(fe, 10);
    }
    auto limit = [&]() {
        start = std::min(std::max(start, fs), fe);
        end = std::min(std::max(end, fs), fe);
    };
    if (clampToRange_)
        limit();
    // What the range cut off at one end is given to the other. In range 0..500, 20..120 around 100
    // first gives -60..140, is cut to 0..140, then grows to 0..200. The second limit stops that
    // growth at the range.
    if (end - start < 2 * w) {
        if (fs < start)
            start = end - 2 * w;
        else if (end < fe)
            end = start + 2 * w;
    }
    if (clampToRange_)
        limit();
    else
        start = std::max<long long>(start, 0);
    visibleFrameStart_ = TruncToInt(static_cast<double>(start));
    visibleFrameEnd_ = TruncToInt(static_cast<double>(end));
    refresh();
}

// ---- Frames and pixels -----------------------------------------------------------------------

qrRect DimenTimeRuler::drawingArea()
{
    qrRect client;
    getClientRect(client);
    return qrRect(client.left() + kInsetLeft, client.top() + kInsetTop, client.right() - kInsetRight,
                  client.bottom() - kInsetBottom);
}

// The divisor is zero for an empty window, which in floating point gives infinity or NaN, not a
// trap; xOfFrame and frameAtRulerX handle that themselves.
double DimenTimeRuler::pixelsPerFrame()
{
    const qrRect area = drawingArea();
    return static_cast<double>(area.right() - area.left()) /
           (static_cast<double>(visibleFrameEnd_) - visibleFrameStart_);
}

// The result counts from the left of the drawing area, not of the control, so callers add the
// area's left edge or inset.
int DimenTimeRuler::xOfFrame(int frame)
{
    const double offset = static_cast<double>(frame) - visibleFrameStart_;
    // An empty visible window puts its one frame at the left edge.
    return offset == 0.0 ? 0 : TruncToInt(offset * pixelsPerFrame());
}

int DimenTimeRuler::frameAtRulerX(int x)
{
    const double scale = pixelsPerFrame();
    const double offset = static_cast<double>(x) - drawingArea().left();
    // A drawing area of no width or an empty window: every pixel shows the window's start.
    if (!(scale > 0.0) || std::isinf(scale))
        return visibleFrameStart_;
    // The half rounds to the nearest frame: at 4 pixels per frame from frame 0, 5 pixels give 1
    // and 6 give 2.
    return TruncToInt(offset / scale + visibleFrameStart_ + 0.5);
}

void DimenTimeRuler::formatTimeCode(int frame, char* buffer, bool full)
{
    WriteTimeCode(frame, framesPerSecond_, buffer, full);
}

// The buffer must hold kTimeCodeCapacity characters in either mode.
void DimenTimeRuler::labelOf(int frame, char* buffer)
{
    if (displayAsFrames_)
        snprintf(buffer, kTimeCodeCapacity, "%d", frame);
    else
        formatTimeCode(frame, buffer, false);
}

int DimenTimeRuler::labelStep(int drawingWidth, int labelWidth)
{
    // At least one label always fits, so the frames per label stay finite.
    const int fit = std::max(1, TruncToInt(drawingWidth / (std::max(labelWidth, 1) * 1.1)));
    // For 600 pixels and labels 40 wide, 13 fit; 150 visible frames then give 11 per label. That
    // picks a step of 25 in frames, or one second, 30 frames, in time codes at a rate of 30.
    const long long s = (static_cast<long long>(visibleFrameEnd_) - visibleFrameStart_) / fit;
    const int frameRules = displayAsFrames_ ? 11 : 4;
    for (int i = 0; i < frameRules; ++i)
        if (s < kFrameLimits[i])
            return kFrameSteps[i];
    if (displayAsFrames_)
        return kLastFrameStep;
    const double rate = effectiveRate();
    for (int k : kTimeSeconds)
        if (s < k * rate + 1)
            return std::max(1, TruncToInt(k * rate + 0.5));
    return std::max(1, TruncToInt(kLastTimeSeconds * rate + 0.5));
}

// ---- Painting --------------------------------------------------------------------------------

bool DimenTimeRuler::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    // Everything is drawn off screen and copied once at the end, so no half-painted state shows.
    qrOffscreenDC off(this);
    qrRect client;
    getClientRect(client);
    paintBackground(off);

    // The grey frame with the bottom edge, and the black one up and left of it.
    qrBrush greyFrame(Rgb(136, 136, 136));
    off.frameRect(qrRect(client.left() + 5, client.top() + 3, client.right() - 5, client.bottom()), greyFrame);
    qrBrush black(Rgb(0, 0, 0));
    off.frameRect(qrRect(client.left() + 4, client.top() + 2, client.right() - 6, client.bottom() - 1), black);

    const qrRect area = drawingArea();
    const int width = area.right() - area.left();
    const qrColor inRange = Rgb(221, 221, 221);
    if (clampToRange_) {
        FillInside(off, area, area.left(), area.right(), inRange);
    } else {
        const int xs = std::max(xOfFrame(frameStart_), 0);
        const int xe = xOfFrame(frameEnd_);
        const qrColor outside = Rgb(128, 100, 100);
        FillInside(off, area, area.left(), AddInts(area.left(), xs), outside);
        FillInside(off, area, AddInts(area.left(), xe), area.right(), outside);
        FillInside(off, area, AddInts(area.left(), xs), AddInts(area.left(), xe), inRange);
    }
    // Cutting to 0..width first keeps the plain additions below within the drawing area.
    const int ws = std::max(xOfFrame(workFrameStart_), 0);
    const int we = std::min(xOfFrame(workFrameEnd_), width);
    if (ws < we)
        FillInside(off, area, area.left() + ws, area.left() + we, Rgb(200, 200, 200));

    // A disabled ruler keeps its background and range bands but shows no ticks, labels or markers.
    if (!isDisabled()) {
        char label[kTimeCodeCapacity];
        labelOf(visibleFrameEnd_, label);
        const int step = labelStep(width, off.textWidth(label));
        qrFont font("MS Sans Serif", 8, false, false);
        font.select(off);
        const COLORREF oldColor = SetTextColor(off.getHDC(), RGB(0, 0, 0));
        qrColor blackColor = Rgb(0, 0, 0);
        qrPen tickPen(1, &blackColor);
        tickPen.select(off);
        int lastX = INT_MIN;
        // Starts at the first multiple of the step after the window start, for starts of 0 or
        // more: 37 with step 10 gives 40, and 40 gives 50. The 64-bit counter can pass the largest
        // int without wrapping.
        for (long long t = static_cast<long long>(visibleFrameStart_) / step * step + step; t < visibleFrameEnd_;
             t += step) {
            const int frame = static_cast<int>(t);
            const int x = AddInts(xOfFrame(frame), kInsetLeft);
            if (x > area.right())
                break;
            // Over a vast window many ticks share a pixel column: one is drawn.
            if (x == lastX)
                continue;
            lastX = x;
            off.moveTo(x, area.top());
            off.lineTo(x, area.top() + 3);
            labelOf(frame, label);
            const int w = off.textWidth(label);
            const qrRect box(x - w / 2 + 1, area.top() + 5, x - w / 2 + 1 + w, area.top() + 20);
            // A label that would reach a side of the area is left out, though its tick stays.
            if (box.left() > area.left() && box.right() < area.right())
                off.drawTextTransparent(label, box, 0, true);
        }
        tickPen.deselect();
        SetTextColor(off.getHDC(), oldColor);
        font.deselect();
        paintMarkers(off, area);
    }
    off.blitTo(&paint);
    return true;
}

// The current frame's marker is drawn last and so lies on top; hitTest tries it first to match.
void DimenTimeRuler::paintMarkers(qrDC& dc, const qrRect& area)
{
    const int vs = visibleFrameStart_, ve = visibleFrameEnd_;
    const int top = area.top();
    if (vs <= workFrameEnd_ && workFrameEnd_ <= ve) {
        const int x = xOfFrame(workFrameEnd_);
        // This flag extends left of its frame and the work start's flag right, so both remain
        // visible when the two frames are equal.
        const int L = area.left() + x - 6, T = top - 1, R = area.left() + x + 1, B = top + 8;
        const qrPoint shape[] = {{R, T}, {R, B}, {R - 3, B}, {L, T + 4}, {R - 3, T}, {R, T}};
        const qrPoint shadow[] = {{R, T + 1}, {R, B}, {R - 3, B}};
        DrawMarker(dc, shape, 6, qrColor(65535, 0, 0, 0), shadow, 3, false);
    }
    if (vs <= workFrameStart_ && workFrameStart_ <= ve) {
        const int x = xOfFrame(workFrameStart_);
        const int L = area.left() + x, T = top - 1, R = area.left() + x + 7, B = top + 8;
        const qrPoint shape[] = {{L, T}, {L, B}, {L + 2, B}, {R, T + 4}, {L + 3, T}, {L, T}};
        const qrPoint shadow[] = {{R - 1, T + 5}, {L + 2, B}, {L, B}};
        DrawMarker(dc, shape, 6, qrColor(0, 21845, 0, 0), shadow, 3, false);
    }
    if (vs <= currentFrame_ && currentFrame_ <= ve) {
        const int x = xOfFrame(currentFrame_);
        // The tip at L + 5 lies exactly on the frame's x.
        const int L = area.left() + x - 5, T = top - 3, R = area.left() + x + 6, B = top + 12;
        const qrPoint shape[] = {{L, T + 2}, {L + 2, T}, {L + 9, T}, {R, T + 3},
                                 {R, T + 4}, {L + 5, B}, {L, T + 5}, {L, T + 2}};
        const qrPoint shadow[] = {{R, T + 3}, {R, T + 5}, {L + 5, B}};
        DrawMarker(dc, shape, 8, qrColor(65535, 65535, 0, 0), shadow, 3, true);
    }
}

// ---- Mouse -----------------------------------------------------------------------------------

int DimenTimeRuler::hitTest(const qrPoint& point)
{
    // Besides naming the part, this stores how far the pointer is from the marker, which dragTo
    // subtracts so that the marker doesn't jump to the pointer.
    const int rx = point.x() - drawingArea().left();
    const int vs = visibleFrameStart_, ve = visibleFrameEnd_;
    grabOffset_ = 0;
    auto visible = [&](int f) { return vs <= f && f <= ve; };
    if (visible(currentFrame_)) {
        const int x = xOfFrame(currentFrame_);
        if (x - 5 <= rx && rx <= AddInts(x, 7)) {
            grabOffset_ = SubInts(rx, x);
            return kDragCurrent;
        }
    }
    // With both work ends on the window's left edge, the end is taken because only it can move
    // right: dragTo holds the start at or below it. The next test mirrors this at the right edge.
    if (workFrameStart_ == workFrameEnd_ && workFrameEnd_ == vs) {
        grabOffset_ = SubInts(rx, xOfFrame(workFrameEnd_));
        return kDragWorkEnd;
    }
    if (workFrameStart_ == workFrameEnd_ && workFrameStart_ == ve) {
        grabOffset_ = SubInts(rx, xOfFrame(workFrameStart_));
        return kDragWorkStart;
    }
    // The zone follows the flag to the right; in the few pixels shared with the work end's zone,
    // the start wins.
    if (visible(workFrameStart_)) {
        const int x = xOfFrame(workFrameStart_);
        if (x <= rx && rx <= AddInts(x, 7)) {
            grabOffset_ = SubInts(rx, x);
            return kDragWorkStart;
        }
    }
    if (visible(workFrameEnd_)) {
        const int x = xOfFrame(workFrameEnd_);
        if (SubInts(x, 6) <= rx && rx <= AddInts(x, 2)) {
            grabOffset_ = SubInts(rx, x);
            return kDragWorkEnd;
        }
    }
    // A press on no marker brings the current frame to the pointer and drags it from there; the
    // range limits follow in dragTo.
    currentFrame_ = frameAtRulerX(point.x());
    grabOffset_ = 0;
    return kDragCurrent;
}

void DimenTimeRuler::scrollBy(int d)
{
    visibleFrameStart_ = AddInts(visibleFrameStart_, d);
    visibleFrameEnd_ = AddInts(visibleFrameEnd_, d);
}

// Moves the grabbed part to the pointer and returns whether the window scrolled. The target is
// computed before scrolling, since scrolling changes the map.
bool DimenTimeRuler::dragTo(int x)
{
    const int vs = visibleFrameStart_, ve = visibleFrameEnd_;
    const int target = frameAtRulerX(SubInts(x, grabOffset_));
    switch (dragPart_) {
    case kDragCurrent: {
        const int old = currentFrame_;
        int f = target;
        const int limit = paddedFrameCount(contentEnd_, framesPerSecond_);
        if (clampToRange_) {
            f = std::max(std::min(f, frameEnd_), frameStart_);
        } else {
            f = std::max(f, 0);
            // Once the window reaches the padded content length, the current frame stops at the
            // window's end.
            if (ve >= limit)
                f = std::min(f, ve);
        }
        currentFrame_ = f;
        // The window follows by the frame's own move, limited so that it stays inside the range
        // or, unclamped, doesn't start below 0. With 10..110 visible, dragging from 12 to 3
        // scrolls by -9 to 1..101.
        int d = SubInts(f, old);
        if (clampToRange_)
            d = std::max(SubInts(frameStart_, vs), std::min(d, SubInts(frameEnd_, ve)));
        else
            d = std::max(d, -vs);
        if (f < vs || (f > ve && ve <= limit))
            scrollBy(d);
        break;
    }
    case kDragWorkStart: {
        const int old = workFrameStart_;
        const int f = std::min(std::max(target, frameStart_), workFrameEnd_);
        // Scrolling by the marker's own move keeps it at the same pixel while the scale passes
        // under it.
        if (f < vs || f > ve)
            scrollBy(SubInts(f, old));
        workFrameStart_ = f;
        break;
    }
    case kDragWorkEnd: {
        const int old = workFrameEnd_;
        const int f = std::min(std::max(target, workFrameStart_), frameEnd_);
        if (f < vs || f > ve)
            scrollBy(SubInts(f, old));
        workFrameEnd_ = f;
        break;
    }
    default: return false;
    }
    return visibleFrameStart_ != vs || visibleFrameEnd_ != ve;
}

bool DimenTimeRuler::onMouseDown(qrEvent& event)
{
    if (isDisabled())
        return false;
    pressPoint_ = event.point();
    pointerPoint_ = event.point();
    dragPart_ = hitTest(event.point());
    dragging_ = true;
    // The base class goes first because onMouseMove drops a move unless isPressed() holds. The
    // press then counts as the first drag step, so the parent hears of it without any movement.
    qrControl::onMouseDown(event);
    onMouseMove(event);
    return false;
}

bool DimenTimeRuler::onMouseMove(qrEvent& event)
{
    if (isDisabled())
        return false;
    qrControl::onMouseMove(event);
    if (!isPressed() || !dragging_)
        return false;
    pointerPoint_ = event.point();
    const bool scrolled = dragTo(event.point().x());
    // The value tells the parent whether the visible window changed too (1) or only the dragged
    // frame may have (0).
    notifyParent(scrolled ? 1 : 0, kEventOther);
    refresh();
    return false;
}

bool DimenTimeRuler::onMouseUp(qrEvent& event)
{
    qrControl::onMouseUp(event);
    if (!isDisabled()) {
        dragPart_ = kDragNone;
        grabOffset_ = 0;
        dragging_ = false;
    }
    return false;
}

// Value 1 repaints and notifies the parent like a drag step without scrolling; other values are
// accepted with no effect.
bool DimenTimeRuler::onCommand(qrEvent& event)
{
    if (event.value() == 1) {
        refresh();
        notifyParent(0, kEventOther);
    }
    return true;
}
