/*
 * Shows one segment of an animation track as a bar in its lane, and lets the user trim, move,
 * copy, select and describe it. A press fixes the drag mode in onMouseDown and goes to the track
 * manager, which runs the drag across the lanes through mouseDown, mouseMove and mouseUp. The
 * frames saved at the press stay the base for the whole drag, and each move is measured from the
 * press, so mouseDown has to come before mouseMove. undoRecorded_ doubles as the sign that a
 * control has moved, which onMouseUp collects through finishDrag before it has the tracks
 * repaired.
 */
#include "editor/timeline/DimenSegmentControl.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "animation/AnimTrack.h"
#include "animation/AnimTrackSegment.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "core/System.h"
#include "core/errors.h"
#include "document/UndoRecorder.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTrackLane.h"
#include "editor/timeline/DimenTrackList.h"
#include "editor/timeline/TimelineMath.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPaletteColor.h"

// Shared by all segment controls, so the selection frames crawl in step. draw uses it as the
// vertical origin of the hatch pattern.
int DimenSegmentControl::originY_ = 0;
// The tick count of the last step, shared as well: however many callers ask for a step, the
// pattern moves once per period.
DWORD DimenSegmentControl::lastStep_ = 0;

namespace {

// The edge cursor: a horizontal double arrow with a vertical bar.
const int kEdgeCursor = 217;
// The longest description the field hands over.
const int kDescriptionLength = 63;
// Steps of the selection frames' crawl are at least this far apart.
const DWORD kCrawlPeriod = 60;

// The second index of body and the index of light and dark are the same kind, 0 for a pose and 1
// for a transition. The track type changes the body colour alone; the edges are common to all
// types.
struct SegmentColours {
    COLORREF body[3][2];  // [track type][0 pose, 1 transition]
    COLORREF light[2], dark[2];
};

// Scales 16-bit channels to 8 bits. As 65535 / 257 is 255, the full range fits, and a doubled byte
// comes back exactly: 0x6060 is 24672, and 24672 / 257 is 96, or 0x60.
COLORREF FromChannels(int r, int g, int b)
{
    return RGB(r / 257, g / 257, b / 257);
}

// The body colours as 16-bit colours, each converted once to a Win32 colour.
const SegmentColours& Colours()
{
    static const SegmentColours colours = {
        {{FromChannels(0x6060, 0x7171, 0x9191), FromChannels(0x9F9F, 0xA9A9, 0xC2C2)},
         {FromChannels(0x7575, 0x9191, 0x6E6E), FromChannels(0x9E9E, 0xBABA, 0x9999)},
         {FromChannels(0x9696, 0x8282, 0x5050), FromChannels(0xC4C4, 0xB8B8, 0x9696)}},
        {RGB(202, 214, 236), RGB(213, 220, 236)},
        {RGB(63, 74, 95), RGB(118, 125, 143)}};
    return colours;
}

// LineTo leaves out its end point, so callers pass an end one past the last pixel they want drawn.
void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// The slashed circle in a box, one pass in one grey.
void SlashedCircle(HDC dc, const RECT& box, int bottomInset, int topInset, COLORREF grey)
{
    // The hollow brush keeps the segment's body visible inside the circle. The old pen goes back
    // into the context before DeleteObject, because a pen must not be deleted while it is
    // selected.
    HPEN pen = CreatePen(PS_SOLID, 2, grey);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    Line(dc, box.left + 2, box.bottom - bottomInset, box.right - 3, box.top + topInset);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

}  // namespace

// A control may be made without a segment; its saved frames are then 0. Neighbour frames of -1
// stand for no neighbour, and the span starts inside out, 100000 to -1, so that the first real
// segment replaces both ends.
DimenSegmentControl::DimenSegmentControl(const qrRect& frame, qrWindow* lane, const char* title, int controlId,
                                         AnimTrackSegment* segment, bool isPose)
    : qrControl(frame, lane, title, controlId),
      selected_(false),
      current_(false),
      isPose_(isPose),
      segment_(segment),
      shiftAtPress_(false),
      altAtPress_(false),
      ctrlAtPress_(false),
      undoRecorded_(false),
      mode_(0),
      pressX_(0),
      blockLeft_(0),
      savedStart_(segment ? segment->frameStart() : 0),
      savedEnd_(segment ? segment->frameEnd() : 0),
      copyDrag_(false),
      copyBlocked_(false),
      firstControl_(nullptr),
      firstIndex_(-1),
      lastControl_(nullptr),
      lastIndex_(-1),
      prevAdjacent_(false),
      prevStart_(-1),
      prevEnd_(-1),
      nextAdjacent_(false),
      nextStart_(-1),
      nextEnd_(-1),
      spanStart_(100000),
      spanEnd_(-1),
      freeEdge_(true),
      descriptionField_(nullptr),
      movedPixels_(0)
{
    create();
    // The description field is a child that lives as long as the control and stays hidden until
    // editDescription shows it. Many methods use it without a test, so a failed allocation ends
    // the construction here.
    descriptionField_ = new (std::nothrow)
        qrEditField(qrRect(0, 0, 100, 16), this, kSegmentDescriptionId, false, false, false, true, false);
    if (!descriptionField_)
        ThrowOutOfMemory();
    descriptionField_->hide();
    descriptionField_->setText(segment ? segment->description() : "");
}

DimenSegmentControl::~DimenSegmentControl()
{
    // The control owns its field but not the segment, which stays with the track.
    delete descriptionField_;
}

DimenTrackLane* DimenSegmentControl::lane()
{
    return dynamic_cast<DimenTrackLane*>(parent());
}

// Without a lane the answer is 0. Callers take 1 as the one state that allows editing, so a
// control outside a lane cannot be edited.
int DimenSegmentControl::laneLock()
{
    DimenTrackLane* l = lane();
    return l ? l->lockState() : 0;
}

// A wide bar has 5 pixels at each end for trimming. Below 15 pixels the bar is split into thirds,
// so a 9-pixel bar has 3 for each edge and 3 for moving; at 2 pixels the zone is 0 and the whole
// bar moves.
int DimenSegmentControl::edgeZone()
{
    qrRect client;
    getClientRect(client);
    return client.width() < 15 ? client.width() / 3 : 5;
}

void DimenSegmentControl::setEdgeCursor(bool edge)
{
    // If the edge cursor cannot be loaded the handle is null and the plain arrow is used, the same
    // as away from an edge.
    HCURSOR cursor = edge ? LoadCursorA(GetOwnModuleHandle(), MAKEINTRESOURCE(kEdgeCursor)) : nullptr;
    SetCursor(cursor ? cursor : LoadCursorA(nullptr, IDC_ARROW));
}

void DimenSegmentControl::recordUndo()
{
    if (DimenTrackManager* m = DimenTrackLane::manager())
        RecordUndoForItems(m->selectedTrackObjects(), true);
}

qrRect DimenSegmentControl::rect()
{
    qrRect frame;
    getFrame(frame);
    return frame;
}

void DimenSegmentControl::show(bool shown)
{
    shown ? qrWindow::show() : qrWindow::hide();
}

void DimenSegmentControl::setFrame(const qrRect& frame)
{
    // Asked for while the control still has its old frame, so the place it leaves is redrawn as
    // well.
    qrWindow::redraw();
    qrControl::setFrame(frame);
}

void DimenSegmentControl::setSelected(bool flag)
{
    // The flag is kept twice, here for painting and in the segment for code that has no control at
    // hand. Both are set together so they cannot drift apart.
    selected_ = flag;
    if (segment_)
        segment_->setControlFlag1(flag);
    qrWindow::redraw();
}

void DimenSegmentControl::setCurrent(bool flag)
{
    // Asks for no redraw, unlike setSelected: the change between the red and the green frame
    // appears with the next paint.
    current_ = flag;
    if (segment_)
        segment_->setControlFlag2(flag);
}

void DimenSegmentControl::resetDragState()
{
    // Makes the segment's present frames the base that a drag is measured from. It has to run at
    // the press, before any frame changes, on the pressed control and on the neighbours the drag
    // may push.
    firstControl_ = nullptr;
    lastControl_ = nullptr;
    undoRecorded_ = false;
    if (segment_) {
        savedStart_ = segment_->frameStart();
        savedEnd_ = segment_->frameEnd();
    }
}

bool DimenSegmentControl::finishDrag()
{
    // The undo flag is set by the first move that is not zero, so it tells whether this control
    // took part in a real drag. It is cleared here, and a second call answers false.
    const bool moved = undoRecorded_;
    undoRecorded_ = false;
    mode_ = 0;
    pressX_ = 0;
    return moved;
}

void DimenSegmentControl::stepSelectionAnimation()
{
    const DWORD now = GetTickCount();
    // The subtraction is unsigned, so the elapsed time stays right when the tick count wraps round
    // to 0.
    if (now - lastStep_ > kCrawlPeriod) {
        // Counts down from 0 to -32766 and then starts at 0 again, which keeps the origin within a
        // small range however long the crawl runs.
        originY_ = (originY_ - 1) % 32767;
        lastStep_ = now;
    }
}

// ---- The description -------------------------------------------------------------------------

void DimenSegmentControl::commitDescription()
{
    char text[64] = "";
    descriptionField_->getText(text);
    // Guarantees an end to the text whatever the field wrote: 63 characters and the terminator
    // fill the 64 bytes.
    text[kDescriptionLength] = '\0';
    setDescription(text);
    descriptionField_->hide();
}

void DimenSegmentControl::setDescription(const char* text)
{
    if (!segment_)
        return;
    segment_->setDescription(text ? text : "");
    // The field is filled from the segment and not from the argument, so it shows the description
    // as the segment keeps it. A null text is stored as an empty one.
    descriptionField_->setText(segment_->description());
}

int DimenSegmentControl::copyFrom(int mode, DimenSegmentControl* other)
{
    // Returns -1 when either segment is missing, both are the same, or their kinds differ, and
    // otherwise the result of the segment's own copy.
    AnimTrackSegment* source = other ? other->segment_ : nullptr;
    if (!segment_ || !source || source == segment_)
        return -1;
    // A pose takes only a pose and a transition only a transition: the control keeps telling
    // the kind its segment is.
    if (source->segmentType() != segment_->segmentType())
        return -1;
    isPose_ = other->isPose_;
    copyDrag_ = false;
    mode_ = 0;
    undoRecorded_ = false;
    // The contents are copied but the place in time is kept. A segment at 10 to 20 that takes a
    // copy of one at 50 to 90 is still at 10 to 20 afterwards, so it does not run into its
    // neighbours.
    const int start = segment_->frameStart(), end = segment_->frameEnd();
    const int result = segment_->copy(mode, source);
    segment_->setFrameStart(start);
    segment_->setFrameEnd(end);
    descriptionField_->setText(segment_->description());
    return result;
}

void DimenSegmentControl::refreshLabel()
{
    // While the field is open it holds text the user is typing, so it is left alone; once hidden
    // it may follow the segment again.
    if (segment_ && descriptionField_->isHidden())
        descriptionField_->setText(segment_->description());
    qrWindow::redraw();
}

void DimenSegmentControl::editDescription()
{
    // The lane must be unlocked, state 1, and there must be a segment to take the text. A double
    // click otherwise does nothing.
    if (laneLock() != 1 || !segment_)
        return;
    descriptionField_->setText(segment_->description());
    descriptionField_->show();
    descriptionField_->takeFocus(0);
    // Selects the whole text, from 0 to the end, so typing replaces the old description at once.
    SendMessageA(descriptionField_->hwnd(), EM_SETSEL, 0, -1);
}

bool DimenSegmentControl::onCommand(qrEvent& event)
{
    // The field reports its commit to this control as its parent. The text is stored and the field
    // hidden before the redraw, so the label is painted with the new description.
    if (event.id() == kSegmentDescriptionId && event.value() == kEditCommitted) {
        commitDescription();
        qrWindow::redraw();
    }
    return false;
}

bool DimenSegmentControl::onDoubleClick(qrEvent&)
{
    editDescription();
    return true;
}

// The animation window holding a control, or null.
static DimenAnimWindow* AnimWindowOf(qrWindow* control)
{
    for (qrWindow* w = control->parent(); w; w = w->parent())
        if (auto* window = dynamic_cast<DimenAnimWindow*>(w))
            return window;
    return nullptr;
}

bool DimenSegmentControl::onKeyDown(qrEvent& event)
{
    // Keys do not climb to parents: the animation window holding the
    // control takes them (frame steps, and the editing keys of the current
    // segment through its own path).
    if (DimenAnimWindow* window = AnimWindowOf(this))
        window->onKeyDown(event);
    return true;
}

// ---- Painting --------------------------------------------------------------------------------

void DimenSegmentControl::draw(qrDC& dc, const qrRect& r, int trackType)
{
    const int L = r.left(), T = r.top(), R = r.right(), B = r.bottom();
    // Both edges left of 0 mean that no part of the bar can be seen.
    if (L < 0 && R < 0)
        return;
    HDC h = dc.getHDC();
    const SegmentColours& colours = Colours();
    const int kind = isPose_ ? 0 : 1;
    // A type outside 0 to 2 is drawn in the colours of type 0, which keeps the index inside the
    // table.
    const int type = trackType >= 0 && trackType <= 2 ? trackType : 0;
    HBRUSH body = CreateSolidBrush(colours.body[type][kind]);
    RECT fill{L, T, R, B};
    FillRect(h, &fill, body);
    DeleteObject(body);

    HPEN light = CreatePen(PS_SOLID, 1, colours.light[kind]);
    HGDIOBJ oldPen = SelectObject(h, light);
    Line(h, L, T, R, T);
    Line(h, L, T + 1, R, T + 1);
    Line(h, L, T + 2, L, B);
    HPEN dark = CreatePen(PS_SOLID, 1, colours.dark[kind]);
    SelectObject(h, dark);
    Line(h, R - 1, T, R - 1, B);
    // At zero width these lines would start one pixel to the right of their end and be drawn
    // backwards, outside the bar.
    if (L != R) {
        Line(h, L + 1, B - 2, R, B - 2);
        Line(h, L + 1, B - 1, R, B - 1);
    }
    // Both pens must be out of the context before they are deleted, so the old pen goes back
    // first.
    SelectObject(h, oldPen);
    DeleteObject(light);
    DeleteObject(dark);

    if (copyBlocked_) {
        const int cx = TruncToInt(L + (R - L) * 0.5), cy = TruncToInt(T + (B - T) * 0.5);
        RECT box{cx - 5, cy - 4, cx + 5, cy + 6};
        SlashedCircle(h, box, 1, 2, qrPaletteColor(isPose_ ? 8 : 6));
        // The second pass lies one pixel up and to the left in another colour, which gives the
        // sign a raised look. The slash insets change with it.
        OffsetRect(&box, -1, -1);
        SlashedCircle(h, box, 2, 1, qrPaletteColor(isPose_ ? 4 : 8));
    }

    if (selected_) {
        HBRUSH hatch = CreateHatchBrush(HS_FDIAGONAL, RGB(255, 255, 255));
        // The strokes of the hatch are white, and the background colour fills the gaps between
        // them: red for the current segment, green for the other selected ones. The gaps are
        // filled because the mode is set to opaque.
        const COLORREF oldBk = SetBkColor(h, current_ ? RGB(255, 0, 0) : RGB(0, 168, 47));
        const int oldMode = SetBkMode(h, OPAQUE);
        POINT oldOrigin{0, 0};
        // Shifting the brush origin is what makes the frame crawl. Colour, mode and origin are all
        // put back afterwards, since the label is drawn in the same context.
        SetBrushOrgEx(h, 0, originY_, &oldOrigin);
        FrameRect(h, &fill, hatch);
        SetBrushOrgEx(h, oldOrigin.x, oldOrigin.y, nullptr);
        SetBkMode(h, oldMode);
        SetBkColor(h, oldBk);
        DeleteObject(hatch);
    }

    if (!segment_)
        return;
    if (descriptionField_->isHidden())
        descriptionField_->setText(segment_->description());
    std::string text = segment_->description();
    if (text.empty())
        return;
    qrFont font("MS Sans Serif", 8, false, false);
    font.select(dc);
    const qrRect box(L + 8, T + 3, R - 5, B);
    const int width = box.width();
    // Characters are dropped from the end until the rest fits together with the dots. If nothing
    // is left, the dots are drawn alone when they fit, and a still narrower bar gets no label.
    if (dc.textWidth(text.c_str()) > width) {
        while (!text.empty() && dc.textWidth((text + "...").c_str()) > width)
            text.pop_back();
        if (!text.empty() || dc.textWidth("...") <= width)
            text += "...";
    }
    const COLORREF oldText = SetTextColor(h, RGB(0, 0, 0));
    dc.drawTextTransparent(text.c_str(), box, 0, true);
    SetTextColor(h, oldText);
    font.deselect();
}

bool DimenSegmentControl::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    DimenTrackLane* l = lane();
    AnimTrack* t = l ? l->track() : nullptr;
    // The segments of a camera track hide while "Use Comp Camera" disables it.
    if (t && t->trackType() == AnimTrack::CameraTrack && t->lock() == 2) {
        // The control is hidden from its own paint handler, tested first so that a control already
        // hidden is not hidden again.
        if (!isHidden())
            qrWindow::hide();
        return false;
    }
    // The bar is drawn off screen and copied over in one go, so the crawling frame does not
    // flicker.
    qrOffscreenDC off(this);
    qrRect client;
    getClientRect(client);
    draw(off, client, t ? t->trackType() : 0);
    off.blitTo(&paint);
    return false;
}

// ---- The mouse -------------------------------------------------------------------------------

int DimenSegmentControl::framesForPixels(int pixels)
{
    DimenTrackManager* m = DimenTrackLane::manager();
    DimenTrackLane* l = lane();
    if (!m || !l)
        return 0;
    qrRect client;
    l->getClientRect(client);
    // The visible frames are spread over the lane's client width less 2 pixels, and this must
    // agree with the way the lane places its bars.
    const double width = client.width() - 2.0;
    const double visible = static_cast<double>(m->visibleFrameEnd()) - m->visibleFrameStart();
    if (width <= 0 || visible <= 0)
        return 0;
    const double frames = pixels * visible / width;
    // Rounds to the nearest frame on both sides of zero. In a lane 502 pixels wide showing 100
    // frames, 12 pixels are 2.4 frames and give 2, and -13 pixels are -2.6 and give -3.
    return TruncToInt(frames < 0 ? frames - 0.5 : frames + 0.5);
}

void DimenSegmentControl::startAltSpan()
{
    DimenTrackManager* m = DimenTrackLane::manager();
    TimelineTrackList* list = m ? m->trackList() : nullptr;
    TimelineLane* own = lane();
    spanStart_ = 100000;
    spanEnd_ = -1;
    // The first pass finds the span of all selected segments, and the second writes it into each
    // of their controls. Two passes are needed because a later lane can still widen the span:
    // blocks at 10 to 40 and 30 to 80 must both get 10 to 80.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; list && i < list->laneCount(); ++i) {
            TimelineLane* l = list->lane(i);
            const int first = l->firstSelectedIndex(), last = l->lastSelectedIndex();
            // The pressed lane counts even when its row is not selected. Lanes without a selected
            // segment are skipped, so the indices used below are valid.
            if ((l != own && !l->rowSelected()) || first < 0 || last < 0)
                continue;
            if (pass == 0) {
                spanStart_ = std::min(spanStart_, l->segmentControl(first)->segment()->frameStart());
                spanEnd_ = std::max(spanEnd_, l->segmentControl(last)->segment()->frameEnd());
                continue;
            }
            for (int k = first; k <= last; ++k)
                if (DimenSegmentControl* c = dynamic_cast<DimenSegmentControl*>(l->segmentControl(k))) {
                    c->spanStart_ = spanStart_;
                    c->spanEnd_ = spanEnd_;
                }
        }
}

// Steps every press takes, real or handed back by the manager; false when the press ends there.
static bool PressCommon(DimenSegmentControl* control, qrEvent& event, bool* shift, bool* alt, bool* ctrl,
                        int* movedPixels)
{
    // Brings the pressed bar in front of its siblings, so it stays visible when it is dragged over
    // them. Position and size are left alone.
    SetWindowPos(control->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    *shift = event.shift();
    *alt = event.alt();
    *ctrl = event.ctrl();
    DimenTrackManager* m = DimenTrackLane::manager();
    TimelineLane* l = m ? m->laneOfSegmentControl(control, nullptr) : nullptr;
    if (!l)
        return false;
    // A lane in any state but 1 answers with a beep, and the press starts no drag.
    if (m->laneLock(l) != 1) {
        MessageBeep(MB_ICONWARNING);
        return false;
    }
    // With Ctrl the press selects the lane, extended by Shift, and ends there. The flag stays set
    // so that onMouseMove and onMouseUp know no drag is under way.
    if (*ctrl) {
        m->selectLane(l, true, *shift);
        m->selectObjectsOfSelectedLanes(nullptr);
        return false;
    }
    *movedPixels = 0;
    m->collectSnapFrames(m->currentFrame(), true, control->isSelected(), control);
    return true;
}

bool DimenSegmentControl::onMouseDown(qrEvent& event)
{
    // The press counts as handled in every case, so the result is true even when no drag follows.
    if (!segment_ || !PressCommon(this, event, &shiftAtPress_, &altAtPress_, &ctrlAtPress_, &movedPixels_))
        return true;
    DimenTrackManager* m = DimenTrackLane::manager();
    qrRect client;
    getClientRect(client);
    const int w = edgeZone(), width = client.width();
    // pressX_ is counted inside the control and blockLeft_ inside the lane. Together they give the
    // press point in the lane, which onMouseMove measures from.
    pressX_ = event.point().x();
    blockLeft_ = rect().left();
    if (altAtPress_) {
        startAltSpan();
        // With Alt the whole span is scaled, and an edge acts for the half it lies in. For a span
        // of 0 to 100 the middle is 50: the left edge of a segment starting at 20 scales from the
        // left, mode 1, and one starting at 60 from the right, mode 2.
        const int mid = TruncToInt(spanStart_ + (static_cast<double>(spanEnd_) - spanStart_) * 0.5);
        if (pressX_ < w)
            mode_ = segment_->frameStart() < mid ? 1 : 2;
        else if (pressX_ >= width - w)
            mode_ = segment_->frameEnd() < mid ? 1 : 2;
        else
            mode_ = 3;
    } else {
        // On a bar 40 pixels wide with zones of 5, a press at 3 trims the start, mode 1, at 20
        // moves the bar, mode 3, and at 35 or beyond trims the end, mode 2.
        mode_ = pressX_ < w ? 1 : (pressX_ < width - w ? 3 : 2);
    }
    SegmentDragEvent drag;
    drag.event = &event;
    // The mode is settled before this call, because mouseDown reads it when the manager hands the
    // press back to this control.
    m->beginSegmentDrag(drag, this);
    return true;
}

void DimenSegmentControl::mouseDown(SegmentDragEvent& drag)
{
    if (!drag.event || !segment_ ||
        !PressCommon(this, *drag.event, &shiftAtPress_, &altAtPress_, &ctrlAtPress_, &movedPixels_))
        return;
    qrControl::onMouseDown(*drag.event);
    // The neighbour searches below start from the saved frames, so these are refreshed first.
    resetDragState();
    DimenTrackManager* m = DimenTrackLane::manager();
    DimenTrackLane* l = lane();
    AnimTrack* t = l->track();
    const int own = l->indexOfSegmentControl(this);
    // Frames of -1 stand for no segment on that side, and the manager's move and scale calls
    // receive them in that form.
    auto frames = [](AnimTrackSegment* s, int* start, int* end) {
        *start = s ? s->frameStart() : -1;
        *end = s ? s->frameEnd() : -1;
    };
    // The neighbours' saved frames are those of the press too.
    for (int k : {own - 1, own + 1})
        if (DimenSegmentControl* c = l->segmentControl(k))
            c->resetDragState();
    if (mode_ == 1 || mode_ == 2) {
        const bool start = mode_ == 1;
        AnimTrackSegment* neighbour = t->findSegment(start ? savedStart_ : savedEnd_, start, nullptr, segment_);
        // The edge is held in just one case: Shift is down, this is a pose, and the neighbour on
        // that side is another pose with no transition between them. In every other case it is
        // free.
        freeEdge_ = !isPose_ || !neighbour || neighbour->segmentType() == 1 || !shiftAtPress_;
        frames(neighbour, start ? &prevStart_ : &nextStart_, start ? &prevEnd_ : &nextEnd_);
        // With Alt the selected block is scaled as one, so the neighbour that limits it is the
        // segment just outside the block and replaces the one found above. Every control of the
        // block, and one on either side, saves its frames too.
        if (altAtPress_) {
            const int first = l->firstSelectedIndex(), last = l->lastSelectedIndex();
            if (first < 0 || last < 0) {
                // With nothing selected there is no block to scale, and mode 0 makes mouseMove
                // ignore the drag.
                mode_ = 0;
                return;
            }
            for (int k = first - 1; k <= last + 1; ++k)
                if (DimenSegmentControl* c = l->segmentControl(k))
                    c->resetDragState();
            if (start)
                frames(t->segment(first - 1), &prevStart_, &prevEnd_);
            else
                frames(t->segment(last + 1), &nextStart_, &nextEnd_);
        }
    } else if (mode_ == 3) {
        firstIndex_ = l->firstSelectedIndex();
        lastIndex_ = l->lastSelectedIndex();
        // Alt with a move means a copy, and it starts out blocked: until the flag is cleared,
        // releasing the button drops nothing.
        copyDrag_ = copyBlocked_ = altAtPress_;
        // A press on an unselected segment moves that segment alone, even if others in the lane
        // are selected.
        if (firstIndex_ < 0 || !selected_)
            firstIndex_ = lastIndex_ = own;
        firstControl_ = l->segmentControl(firstIndex_);
        lastControl_ = l->segmentControl(lastIndex_);
        for (int k = firstIndex_; k <= lastIndex_; ++k)
            if (DimenSegmentControl* c = l->segmentControl(k)) {
                c->copyDrag_ = copyDrag_;
                c->copyBlocked_ = copyBlocked_;
            }
        qrRect r;
        // blockLeft_ is taken again from the saved frames, so the drag is measured from where the
        // lane places the segment.
        l->segmentRect(r, savedStart_, savedEnd_, m->visibleFrameStart(), m->visibleFrameEnd(), m->frameStart(),
                       m->frameEnd());
        blockLeft_ = r.left();
        AnimTrackSegment* a = firstControl_ ? firstControl_->segment() : nullptr;
        AnimTrackSegment* b = lastControl_ ? lastControl_->segment() : nullptr;
        AnimTrackSegment* before = a ? t->findSegment(a->frameStart(), true, nullptr, a) : nullptr;
        AnimTrackSegment* after = b ? t->findSegment(b->frameEnd(), false, nullptr, b) : nullptr;
        // Adjacent means no frame lies between: a segment ending at 29 touches one starting at 30.
        // The sum is done in 64 bits so that frames at the limits of int cannot overflow.
        prevAdjacent_ = before && a && static_cast<long long>(before->frameEnd()) == a->frameStart() - 1LL;
        nextAdjacent_ = after && b && static_cast<long long>(after->frameStart()) == b->frameEnd() + 1LL;
        frames(before, &prevStart_, &prevEnd_);
        frames(after, &nextStart_, &nextEnd_);
    }
}

bool DimenSegmentControl::onMouseMove(qrEvent& event)
{
    if (laneLock() != 1 || ctrlAtPress_)
        return true;
    DimenTrackManager* m = DimenTrackLane::manager();
    if (m && isPressed() && mode_ != 0) {
        // The pointer's move since the press, in lane pixels, as frames.
        const int laneX = AddInts(event.point().x(), rect().left());
        // Measured in the lane because the control moves under the pointer. Pressed at 10 with the
        // bar at 100, the press is at 110; once the bar is at 130 and the pointer again at 10
        // inside it, the move is 30 pixels, though the position inside the bar has not changed.
        const int pressLaneX = AddInts(pressX_, blockLeft_);
        // The event carries the whole distance since the press, not the step since the last move,
        // so rounding errors do not add up during a drag.
        event.setIdAndValue(event.id(), framesForPixels(SubInts(laneX, pressLaneX)));
        SegmentDragEvent drag;
        drag.event = &event;
        m->dragSegments(drag, this, altAtPress_);
        return true;
    }
    qrControl::onMouseMove(event);
    qrRect client;
    getClientRect(client);
    const int x = event.point().x(), y = event.point().y(), w = edgeZone();
    const bool inside = x >= 0 && y >= 0 && x < client.width() && y < client.height();
    // With no drag under way the cursor alone changes, using the same zones as onMouseDown, so it
    // shows beforehand what a press would do.
    setEdgeCursor(inside && (x < w || x >= client.width() - w));
    return true;
}

void DimenSegmentControl::mouseMove(SegmentDragEvent& drag)
{
    DimenTrackManager* m = DimenTrackLane::manager();
    if (!m || !drag.event || laneLock() != 1 || ctrlAtPress_)
        return;
    const int value = drag.event->value();
    // The flag is set in every lane that moves, even where no undo is recorded, because finishDrag
    // reads it as the sign of a move. A drag that has not yet covered a whole frame leaves it
    // clear.
    if (isPressed() && value != 0 && !undoRecorded_) {
        // One undo step for the whole drag: the pressed lane records it.
        if (drag.ownLane)
            recordUndo();
        undoRecorded_ = true;
    }
    const bool shiftNow = drag.event->shift();
    // A call that still carries kDragNoAnswer has no agreed distance yet. The tracks are repaired
    // just in calls that arrive with one.
    const bool applying = drag.frameDelta != kDragNoAnswer;
    int delta = drag.frameDelta;
    if (mode_ == 1 || mode_ == 2) {
        const bool start = mode_ == 1;
        if (start)
            m->scaleSelectionFromLeft(this, savedStart_, savedEnd_, prevStart_, prevEnd_, freeEdge_, value, -1,
                                      shiftNow, altAtPress_, &delta);
        else
            m->scaleSelectionFromRight(this, savedStart_, savedEnd_, nextStart_, nextEnd_, freeEdge_, value, -1,
                                       shiftNow, altAtPress_, &delta);
        setEdgeCursor(true);
        if (applying && shiftAtPress_ && isPose_)
            followNormalisedNeighbour(m, start);
    } else if (mode_ == 3) {
        m->moveSelection(this, firstIndex_, lastIndex_, value, prevAdjacent_, prevStart_, prevEnd_, nextAdjacent_,
                         nextStart_, nextEnd_, shiftNow, &delta);
        setEdgeCursor(false);
    } else {
        return;
    }
    // Hands the distance worked out here back to the manager through the event. The calls above
    // take the same variable by address, so they may have changed it.
    drag.frameDelta = delta;
}

void DimenSegmentControl::followNormalisedNeighbour(DimenTrackManager* m, bool start)
{
    // An edge dragged with Shift has the tracks repaired as it goes, so the transition beside it
    // follows the edge; the edge then pushes a pose that has come to touch it.
    if (!m->normalizeSegments())
        return;
    freeEdge_ = true;
    DimenTrackLane* l = lane();
    const int own = l ? l->indexOfSegmentControl(this) : -1;
    // The neighbour is looked up again after the repair, since the repair may have changed which
    // segment lies beside the edge.
    DimenSegmentControl* neighbour = own >= 0 && l ? l->segmentControl(start ? own - 1 : own + 1) : nullptr;
    if (neighbour && neighbour->isPose())
        freeEdge_ = false;
}

bool DimenSegmentControl::onMouseUp(qrEvent& event)
{
    DimenTrackManager* m = DimenTrackLane::manager();
    DimenTrackLane* own = lane();
    // A press that began no drag ends here: the lane is locked, or Ctrl was used to select the
    // lane. The click is suppressed while the base class finishes the release.
    if (!m || laneLock() != 1 || ctrlAtPress_) {
        if (m && ctrlAtPress_ && laneLock() == 1)
            m->refreshWindow(nullptr);
        ctrlAtPress_ = false;
        setSuppressClick(true);
        qrControl::onMouseUp(event);
        setSuppressClick(false);
        return true;
    }
    if (!isPressed()) {
        // A release that no press of this control began.
        qrControl::onMouseUp(event);
        return true;
    }
    // Read into locals before the drag ends, as are the kind of segment and the window, because
    // this control may be gone by the time they are used.
    const bool alt = altAtPress_;
    const bool transition = segment_ && segment_->segmentType() == 1 && segment_->frameCount() > 2;
    // The window shows the details of the segment the click or drag left current.
    DimenAnimWindow* window = AnimWindowOf(this);
    SegmentDragEvent drag;
    drag.event = &event;
    // Lets mouseUp run while undoRecorded_ and mode_ still hold, since it uses both to tell a
    // click from a drag. The loop below then clears them through finishDrag.
    m->endSegmentDrag(drag, this);
    // Every control finishes; once one has moved, each lane from its lane on is sorted.
    bool moved = false;
    TimelineTrackList* list = m->trackList();
    for (int i = 0; list && i < list->laneCount(); ++i) {
        DimenTrackLane* l = dynamic_cast<DimenTrackLane*>(list->lane(i));
        // finishDrag stands on the left of the "or" so that it runs for every control. The other
        // way round, the controls after the first moved one would keep their drag state.
        for (int k = 0; l && k < l->segmentControlCount(); ++k)
            moved = l->segmentControl(k)->finishDrag() || moved;
        if (l && moved)
            l->sortSegmentControls();
    }
    // The track list's scroll ranges follow the frames the drag reached.
    if (DimenTrackList* pane = dynamic_cast<DimenTrackList*>(own ? own->parent() : nullptr))
        pane->updateScrollBars();
    // Nothing below touches this control: the repairs may delete it.
    if (!moved && alt) {
        // An Alt click without a move has the tracks repaired when it falls on a transition of
        // more than 2 frames, and is answered with a beep on anything else.
        if (transition) {
            m->normalizeSegments();
            m->invalidateTracks(own);
        } else {
            MessageBeep(MB_ICONWARNING);
        }
    }
    if (moved) {
        // The repair follows the new time range, and the redraws follow the repair. The scene is
        // evaluated last, so the preview shows the repaired tracks.
        m->updateTimeRange(nullptr);
        m->normalizeSegments();
        m->invalidateTracks(nullptr);
        m->refreshWindow(nullptr);
        // The scene shows the changed tracks at the current frame.
        m->gotoFrame(m->currentFrame());
        m->services()->requestPreviewRedraw();
    }
    if (window)
        window->updateSegmentDetails(-1);
    return true;
}

void DimenSegmentControl::mouseUp(SegmentDragEvent& drag)
{
    DimenTrackManager* m = DimenTrackLane::manager();
    if (!m || !drag.event)
        return;
    setSuppressClick(true);
    qrControl::onMouseUp(*drag.event);
    setSuppressClick(false);
    DimenTrackLane* l = lane();
    // In a copy drag the dragged bar stands in for the copy. The copy is dropped while the segment
    // still has its dragged frames, and then the original goes back to its saved frames; restoring
    // first would lose the drop position.
    if (copyDrag_ && l && segment_) {
        if (!copyBlocked_)
            m->dropSegmentCopy(l, this, true);
        segment_->setFrameStart(savedStart_);
        segment_->setFrameEnd(savedEnd_);
        // The bar was moved along with the drag, so its rectangle is worked out again from the
        // restored frames.
        qrRect r;
        l->segmentRect(r, savedStart_, savedEnd_, m->visibleFrameStart(), m->visibleFrameEnd(), m->frameStart(),
                       m->frameEnd());
        setFrame(r);
    }
    copyDrag_ = copyBlocked_ = false;
    // No recorded move, the pressed lane and a valid mode together make a click. Lanes that merely
    // took part in the drag must not change the selection.
    if (!undoRecorded_ && drag.ownLane && mode_ != 0) {
        // A click: the segment alone, or with Shift the selected block grown to it or cut at it.
        recordUndo();
        // The first flag is false just when Shift is held on a segment already selected, which
        // cuts the block there. A plain click, or Shift on an unselected segment, passes true.
        m->refreshSegmentControls(this, selected_ ? !shiftAtPress_ : true, shiftAtPress_, true);
    }
}
