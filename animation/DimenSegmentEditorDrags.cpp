// The segment drags of the timeline window: the press, moves and release
// handed to every dragged control of every linked lane, the change each
// control's run or edge allows and its application, snap frames, the
// scaling and moving of a lane's run, the copy a copy drag drops and the
// lane's free-range rule.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/DimenSegmentEditor.h"
#include "animation/DimenTrackManager.h"
#include "animation/TimelinePieces.h"
#include "toolkit/qrShapes.h"

namespace {

// Saturates a 64-bit sum to the int range. The drag code adds frames and changes as long long and
// narrows here, so INT_MAX + 1 comes out as INT_MAX instead of wrapping to a negative frame.
int Held(long long v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

// v held within lo..hi (0 when the bounds cross).
int Clamped(long long v, long long lo, long long hi)
{
    // Crossed bounds mean that no change satisfies both limits. A change of 0 then leaves the
    // control on its saved frames.
    if (lo > hi)
        return 0;
    return Held(v < lo ? lo : (v > hi ? hi : v));
}

// An absent neighbour is passed as two negative frames. Frame 0 is a real frame, so one bound of 0
// or more is enough to count.
bool HasNeighbour(int start, int end)
{
    return start >= 0 || end >= 0;
}

// What an edge drag works on: the lane, the run of controls and the run's frames at the press.
struct EdgeRun {
    // The indices count controls within the lane and stay -1 until the run is known. The frames
    // come from the saved ones, not from where the segments are during the drag.
    TimelineLane* lane = nullptr;
    int first = -1, last = -1;
    int start = 0, end = 0;
};

}  // namespace

// ---- The drag of segment controls across lanes --------------------------------------------

void DimenSegmentEditor::beginSegmentDrag(SegmentDragEvent& event, TimelineSegmentControl* dragged)
{
    // Cleared before the lane is looked up, so a press that finds no lane cannot leave the lanes
    // of an earlier drag behind.
    dragLanes_.clear();
    TimelineLane* own = trackList() ? manager_.laneOfSegmentControl(dragged, nullptr) : nullptr;
    if (!own)
        return;
    // Every other selected control, in any lane, saves its frames before the first mouseDown.
    // Later steps compute from those saved frames. The dragged control is left out here because
    // its own mouseDown comes last.
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        for (int k = 0; k < l->controlCount(); ++k) {
            TimelineSegmentControl* c = l->segmentControl(k);
            if (c != dragged && c->isSelected())
                c->beginDrag();
        }
    }
    // The pressed control's lane has to be the first entry: endSegmentDrag compares the front of
    // the list with it.
    dragLanes_.push_back(own);
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        if (l == own || !l->rowSelected())
            continue;
        // A row-selected lane joins only if it has a selected control, and the first such control
        // stands in for the lane. It takes over the dragged control's anchor, so both measure the
        // pointer from the same point.
        if (TimelineSegmentControl* c = manager_.segmentControlAt(l, l->firstSelectedIndex())) {
            dragLanes_.push_back(l);
            c->setDragAnchor(dragged->dragAnchor());
            event.ownLane = false;
            c->mouseDown(event);
        }
    }
    // The event is shared by all these calls, so the flag left false by the other lanes is set
    // back before the pressed control sees it.
    event.ownLane = true;
    dragged->mouseDown(event);
}

// Runs every mover twice with the same event. The first pass only asks what change each lane can
// take, the second applies one common change, so linked lanes stay in step even when one of them
// is held up by a neighbour.
void DimenSegmentEditor::dragSegments(SegmentDragEvent& event, TimelineSegmentControl* dragged, bool markAll)
{
    TimelineLane* own = trackList() ? manager_.laneOfSegmentControl(dragged, nullptr) : nullptr;
    if (!own)
        return;
    // The control that drives each lane taking part: the dragged one in its
    // own lane, the first selected one elsewhere.  Lanes gone since the press are left out.
    std::vector<std::pair<TimelineSegmentControl*, bool>> movers;
    movers.push_back({dragged, true});
    for (TimelineLane* l : dragLanes_) {
        if (l == own || manager_.laneIndex(l) < 0)
            continue;
        if (TimelineSegmentControl* c = manager_.segmentControlAt(l, l->firstSelectedIndex()))
            movers.push_back({c, false});
    }
    int common = kDragNoAnswer;
    for (auto& m : movers) {
        // The sentinel is put back before each call, because the previous mover's answer is still
        // in the event and would be taken as a change to apply.
        event.frameDelta = kDragNoAnswer;
        event.ownLane = m.second;
        m.first->mouseMove(event);
        const int answer = event.frameDelta;
        if (answer == kDragNoAnswer)
            continue;
        // The answer closest to zero wins: 8, 5 and 6 give 5, while -8 and -3 give -3. Once the
        // common change is 0 it stays 0, so one lane that cannot move holds all of them.
        if (common == kDragNoAnswer)
            common = answer;
        else if (common < 0)
            common = answer > common ? answer : common;
        else if (common > 0)
            common = answer < common ? answer : common;
    }
    for (auto& m : movers) {
        // Without any answer 0 is sent, since passing the sentinel on would turn the apply pass
        // into a second query.
        event.frameDelta = common == kDragNoAnswer ? 0 : common;
        event.ownLane = m.second;
        m.first->mouseMove(event);
    }
    if (!markAll)
        return;
    // A copy drag is dropped as a whole or not at all. dragRun marks only the runs that collide,
    // so one blocked control anywhere is enough to mark every control in a copy drag, and all
    // lanes are redrawn to show it.
    bool blocked = false;
    const int n = trackList()->laneCount();
    for (int i = 0; i < n && !blocked; ++i) {
        TimelineLane* l = trackList()->lane(i);
        for (int k = 0; k < l->controlCount() && !blocked; ++k)
            blocked = l->segmentControl(k)->dragFlag2();
    }
    if (!blocked)
        return;
    for (int i = 0; i < n; ++i) {
        TimelineLane* l = trackList()->lane(i);
        for (int k = 0; k < l->controlCount(); ++k)
            if (l->segmentControl(k)->dragFlag1())
                l->segmentControl(k)->setDragFlag2(true);
        l->redraw();
    }
}

void DimenSegmentEditor::endSegmentDrag(SegmentDragEvent& event, TimelineSegmentControl* dragged)
{
    TimelineLane* own = trackList() ? manager_.laneOfSegmentControl(dragged, nullptr) : nullptr;
    std::vector<TimelineLane*> lanes;
    // Swapping empties the member at once, so the drag is over even when the function returns
    // early below.
    lanes.swap(dragLanes_);
    if (!own)
        return;
    // A release whose own lane does not lead the list, for example with no lanes recorded, still
    // has that lane's controls to finish.
    if (lanes.empty() || lanes.front() != own)
        lanes.insert(lanes.begin(), own);
    for (TimelineLane* l : lanes) {
        // The lane may have been removed during the drag, so the pointer is looked up among the
        // present lanes before anything is called on it.
        if (manager_.laneIndex(l) < 0)
            continue;
        event.ownLane = l == own;
        // A dropped copy adds a control while the lane is walked: the count is read anew each time.
        for (int k = 0; k < l->controlCount(); ++k)
            l->segmentControl(k)->mouseUp(event);
        // Laid out only after all releases, because a copy is inserted right behind its original
        // and not at the place its frames call for.
        l->layoutControls();
    }
    // A press and release without movement must not invalidate anything, so all lanes are searched
    // for one control that moved.
    bool moved = false;
    const int n = trackList()->laneCount();
    for (int i = 0; i < n && !moved; ++i) {
        TimelineLane* l = trackList()->lane(i);
        for (int k = 0; k < l->controlCount() && !moved; ++k)
            moved = l->segmentControl(k)->moved();
    }
    if (!moved)
        return;
    // Invalidates everything from the first to the last selected lane, including unselected lanes
    // between them. With no lane selected, the pressed control's lane is used if it is still in
    // the list.
    const int first = manager_.firstSelectedLaneIndex(false);
    if (first < 0) {
        manager_.invalidateTracks(manager_.laneIndex(own) >= 0 ? own : nullptr);
        return;
    }
    const int last = manager_.lastSelectedLaneIndex(false);
    for (int i = first; i <= last; ++i)
        manager_.invalidateTracks(trackList()->lane(i));
}

// ---- Snapping -----------------------------------------------------------------------------

void DimenSegmentEditor::collectSnapFrames(int frame, bool includeFrame, bool excludeSelected,
                                           TimelineSegmentControl* dragged)
{
    snapFrames_.clear();
    TimelineRuler* ruler = trackList() ? trackList()->timeRuler() : nullptr;
    if (!ruler)
        return;
    // On a ruler spanning fewer than 50 frames the tolerance of snapFrame would be 0 and nothing
    // could snap, so the list stays empty. A span of 49 gives 0, a span of 50 gives 1.
    const long long span = static_cast<long long>(ruler->lastFrame()) - ruler->firstFrame();
    if (span / 50 == 0)
        return;
    // Only the last entry is compared, so a frame can still occur twice further apart. That does
    // not change the result, as snapFrame replaces its choice only for a strictly smaller
    // distance.
    auto add = [this](int f) {
        if (snapFrames_.count() == 0 || snapFrames_.item(snapFrames_.count() - 1) != f)
            snapFrames_.append(f);
    };
    if (includeFrame)
        add(frame);
    add(manager_.frameStart());
    add(manager_.frameEnd());
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        const int n = l->controlCount();
        for (int k = 0; k < n; ++k) {
            TimelineSegmentControl* c = l->segmentControl(k);
            TimelineSegmentControl* previous = k > 0 ? l->segmentControl(k - 1) : nullptr;
            AnimTrackSegment* seg = c->segment();
            if (!seg)
                continue;
            // The start behind a selected segment counts as selected too: a touching neighbour's
            // start follows the dragged edge, so it is no fixed frame to snap to.
            const bool selected = c->isSelected() || (previous && previous->isSelected());
            if (c != dragged && !(excludeSelected && selected))
                add(seg->frameStart());
            // Within a lane the next segment's start serves as the snap frame. Only the last
            // segment has none after it, so the frame following its end is added.
            if (k == n - 1 && !(excludeSelected && c->isSelected()))
                add(seg->frameEnd() + 1);
        }
    }
}

int DimenSegmentEditor::snapFrame(int frame)
{
    TimelineRuler* ruler = trackList() ? trackList()->timeRuler() : nullptr;
    if (!ruler)
        return frame;
    // The tolerance shrinks to each better distance found. With a ruler of 0 to 500 it starts at
    // 10: for frame 103, an entry of 110 is taken at distance 7, then 100 replaces it at distance
    // 3. An entry exactly 10 away does not attract, and on a tie the earlier entry stays. Doubles
    // keep the subtraction from overflowing.
    double tolerance = std::trunc((static_cast<double>(ruler->lastFrame()) - ruler->firstFrame()) / 50.0);
    int answer = frame;
    for (int i = 0; i < snapFrames_.count(); ++i) {
        const int p = snapFrames_.item(i);
        const double d = std::trunc(std::fabs(static_cast<double>(frame) - p));
        if (d < tolerance) {
            answer = p;
            tolerance = d;
            if (d == 0)
                break;
        }
    }
    return answer;
}

// ---- A lane's run scaled or moved ---------------------------------------------------------

void DimenSegmentEditor::scaleSelection(TimelineLane* lane, int first, int last, int anchor, double factor,
                                        bool fromLeft)
{
    if (!trackList() || !lane || first < 0 || last < first || last >= lane->controlCount())
        return;
    int previousNewEnd = 0;
    int firstNewStart = 0, lastNewEnd = 0;
    for (int i = first; i <= last; ++i) {
        TimelineSegmentControl* c = lane->segmentControl(i);
        AnimTrackSegment* seg = c->segment();
        if (!seg)
            continue;
        // Each step scales the saved frames, not the current ones, so rounding does not add up
        // over a long drag. With the anchor at 100 and fromLeft, a segment saved as 80..100 and a
        // factor of 1.5 becomes 70..100.
        const double s = c->savedStart(), e = c->savedEnd();
        int ns = TruncToInt(fromLeft ? anchor - (anchor - s) * factor : anchor + (s - anchor) * factor);
        int ne = TruncToInt(fromLeft ? anchor - (anchor - e) * factor : anchor + (e - anchor) * factor);
        // Segments that touched at the press must still touch. Scaling 10..19 and 20..30 about 10
        // by 1.5 ends the first at 23 and would start the second at 25; this rule starts it at 24.
        if (i > first && lane->segmentControl(i - 1)->savedEnd() == c->savedStart() - 1)
            ns = previousNewEnd + 1;
        // Strong shrinking could put the end before the start, so the segment keeps at least one
        // frame.
        if (ne < ns)
            ne = ns;
        // The start goes first because setting it carries the end along, which moveRun relies on
        // to keep lengths. Setting the end afterwards fixes the new length.
        seg->setFrameStart(ns);
        seg->setFrameEnd(ne);
        const qrRect rect = lane->controlRect(ns, ne, manager_.visibleFrameStart(), manager_.visibleFrameEnd(),
                                              manager_.frameStart(), manager_.frameEnd());
        // The offset takes up the shift of the left edge, so the old rectangle has to be read
        // before setRect replaces it.
        c->setDragOffset(c->dragOffset() + (rect.left() - c->rect().left()));
        c->setRect(rect);
        if (i == first)
            firstNewStart = ns;
        lastNewEnd = ne;
        previousNewEnd = ne;
    }
    const int neighbourIndex = fromLeft ? first - 1 : last + 1;
    TimelineSegmentControl* neighbour = manager_.segmentControlAt(lane, neighbourIndex);
    AnimTrackSegment* nseg = neighbour ? neighbour->segment() : nullptr;
    if (nseg) {
        if (fromLeft) {
            const int selectionStart = lane->segmentControl(first)->savedStart();
            // A neighbour that touched the run follows it. One that stood apart keeps its saved
            // end until the run reaches it: with a saved end of 40 and a run starting at 50, a new
            // start of 45 leaves 40, while a new start of 38 pushes the end to 37.
            int end = firstNewStart - 1;
            if (neighbour->savedEnd() != selectionStart - 1 && neighbour->savedEnd() < end)
                end = neighbour->savedEnd();
            nseg->setFrameEnd(end);
        } else {
            // Keeps its end; never shares a frame with the last scaled segment.
            const int selectionEnd = lane->segmentControl(last)->savedEnd();
            // Read before setFrameStart, which moves the end as well, and written back afterwards.
            const int end = nseg->frameEnd();
            int start = lastNewEnd + 1;
            if (neighbour->savedStart() != selectionEnd + 1 && neighbour->savedStart() > start)
                start = neighbour->savedStart();
            nseg->setFrameStart(start);
            nseg->setFrameEnd(end);
        }
        manager_.placeControl(lane, neighbour);
    }
    lane->update();
    manager_.refreshWindow(nullptr);
}

// Unlike the drag steps, this works from the segments' present frames, so delta is relative to
// where the run is now and repeated calls add up.
int DimenSegmentEditor::moveRun(TimelineLane* lane, int first, int last, int delta, bool neighboursFollow,
                                int* query)
{
    if (!trackList() || !lane || first < 0 || last < first || last >= lane->controlCount())
        return 0;
    AnimTrackSegment* a = lane->segmentControl(first)->segment();
    AnimTrackSegment* b = lane->segmentControl(last)->segment();
    if (!a || !b)
        return 0;
    TimelineSegmentControl* before = manager_.segmentControlAt(lane, first - 1);
    TimelineSegmentControl* after = manager_.segmentControlAt(lane, last + 1);
    // Without following neighbours the selection stays clear of them; a
    // following neighbour keeps at least one frame.
    if (delta < 0 && before && before->segment()) {
        AnimTrackSegment* p = before->segment();
        // With a previous segment 10..19 and a run starting at 25, the limit is -5 when the
        // neighbour stays, so the run stops at 20. When it follows, the limit is -14: the run may
        // start at 11 and the neighbour keeps frame 10.
        const long long limit = neighboursFollow ? static_cast<long long>(p->frameStart()) + 1 - a->frameStart()
                                                 : static_cast<long long>(p->frameEnd()) + 1 - a->frameStart();
        // If the run already overlaps its neighbour the limit has the opposite sign. The run then
        // stays put instead of being pushed the other way.
        if (delta < limit)
            delta = static_cast<int>(limit > 0 ? 0 : limit);
    }
    if (delta > 0 && after && after->segment()) {
        AnimTrackSegment* q = after->segment();
        // The mirror case: a run ending at 35 before a segment 40..50 may move by 4, or by 14 when
        // the neighbour shrinks to its last frame.
        const long long limit = neighboursFollow ? static_cast<long long>(q->frameEnd()) - 1 - b->frameEnd()
                                                 : static_cast<long long>(q->frameStart()) - 1 - b->frameEnd();
        if (delta > limit)
            delta = static_cast<int>(limit < 0 ? 0 : limit);
    }
    if (query && *query == kDragNoAnswer) {
        *query = delta;
        return delta;
    }
    for (int i = first; i <= last; ++i) {
        TimelineSegmentControl* c = lane->segmentControl(i);
        if (AnimTrackSegment* seg = c->segment()) {
            // Only the start is set, since the end moves with it and the length is kept.
            seg->setFrameStart(seg->frameStart() + delta);
            manager_.placeControl(lane, c);
        }
    }
    // Runs after the move, because the neighbours are fitted to the run's new frames. They are
    // closed up to the run even if there was a gap before.
    if (neighboursFollow) {
        if (before && before->segment()) {
            before->segment()->setFrameEnd(a->frameStart() - 1);
            manager_.placeControl(lane, before);
        }
        if (after && after->segment()) {
            AnimTrackSegment* q = after->segment();
            const int end = q->frameEnd();
            q->setFrameStart(b->frameEnd() + 1);
            q->setFrameEnd(end);
            manager_.placeControl(lane, after);
        }
    }
    lane->layoutControls();
    lane->update();
    manager_.refreshWindow(nullptr);
    return delta;
}

// ---- One control's step of a drag ---------------------------------------------------------

// One body for both edges: fromLeft moves the run's start, else its end.
int DimenSegmentEditor::dragEdge(TimelineSegmentControl* control, bool fromLeft, int savedStart, int savedEnd,
                                 int otherStart, int otherEnd, bool freeEdge, int frames, int target, bool shift,
                                 bool alt, int* delta)
{
    // Works in three modes: a null delta sets the edge to target, a delta holding the sentinel
    // only reports the allowed change, and any other delta is applied. All three pass through the
    // same bounds, so a direct setting cannot overrun a neighbour either.
    EdgeRun run;
    run.lane = manager_.laneOfSegmentControl(control, nullptr);
    // Remembered now, because *delta is overwritten before the later tests need to know the mode.
    const bool query = delta && *delta == kDragNoAnswer;
    if (!run.lane || !control->segment() || (!delta && target < 0)) {
        // A refused query is still answered, with no change, so the sentinel is not left behind.
        if (query)
            *delta = 0;
        return 0;
    }
    if (!delta) {
        // A direct setting: the control alone, from its present frames.
        control->beginDrag();
        savedStart = control->savedStart();
        savedEnd = control->savedEnd();
        alt = false;
    }
    if (alt) {
        run.first = run.lane->firstSelectedIndex();
        run.last = run.lane->lastSelectedIndex();
    } else {
        run.first = run.last = manager_.indexOfControl(run.lane, control);
    }
    if (run.first < 0 || run.last < run.first) {
        if (query)
            *delta = 0;
        return 0;
    }
    run.start = alt ? run.lane->segmentControl(run.first)->savedStart() : savedStart;
    run.end = alt ? run.lane->segmentControl(run.last)->savedEnd() : savedEnd;
    // The number of segments in the run besides the first, which is also the number of frames that
    // must remain for them.
    const long long span = run.last - run.first;
    // Bounds of the change: every segment keeps a frame, frames stay at 0 or
    // more, and the neighbour is not overrun (one that follows keeps a frame).
    long long lo, hi;
    if (fromLeft) {
        // The start may go down to frame 0 and up until one frame per segment is left. For three
        // segments over 10..30 the upper bound is 18: a start of 28 leaves frames 28, 29 and 30.
        lo = -static_cast<long long>(run.start);
        hi = static_cast<long long>(run.end) - span - run.start;
        // A free neighbour stands still and stops the edge; one that follows can shrink to its
        // first frame. With a neighbour 5..9 and a start of 10 the bound is 0 or -4. With alt the
        // wider bound applies even to a free neighbour, because scaleSelection shortens it when
        // the run reaches it.
        if (HasNeighbour(otherStart, otherEnd))
            lo = std::max(lo,
                          (freeEdge && !alt ? static_cast<long long>(otherEnd) : otherStart) + 1LL - run.start);
    } else {
        lo = static_cast<long long>(run.start) + span - run.end;
        // One frame is kept below INT_MAX so that the frame after the end can still be computed.
        hi = static_cast<long long>(INT_MAX) - 1 - run.end;
        if (HasNeighbour(otherStart, otherEnd))
            hi = std::min(hi, (freeEdge && !alt ? static_cast<long long>(otherStart) : otherEnd) - 1LL - run.end);
    }
    long long wanted;
    if (!delta) {
        wanted = static_cast<long long>(target) - (fromLeft ? run.start : run.end);
    } else if (query) {
        wanted = frames;
        // Snapping belongs to the query alone; the apply pass must use the agreed change as it is.
        // Snap frames are mostly starts, so an end is judged by the frame after it: an end of 29
        // dragged by 3 gives 33, a snap frame of 35 turns the change into 5, and the end lands on
        // 34.
        if (!shift) {
            // The moving edge (the frame after it, for the end) lands on a snap frame.
            const long long edge = fromLeft ? static_cast<long long>(run.start) + frames
                                            : static_cast<long long>(run.end) + 1 + frames;
            wanted = static_cast<long long>(snapFrame(Held(edge))) - (edge - frames);
        }
    } else {
        wanted = *delta;
    }
    // Clamping comes after snapping, so a snap frame beyond a neighbour cannot pull the edge past
    // it.
    const int d = Clamped(wanted, lo, hi);
    if (query) {
        *delta = d;
        return d;
    }
    const int vs = manager_.visibleFrameStart(), ve = manager_.visibleFrameEnd(), fs = manager_.frameStart(),
              fe = manager_.frameEnd();
    auto place = [&](TimelineSegmentControl* c) {
        AnimTrackSegment* s = c->segment();
        const qrRect rect = run.lane->controlRect(s->frameStart(), s->frameEnd(), vs, ve, fs, fe);
        c->setDragOffset(c->dragOffset() + (rect.left() - c->rect().left()));
        c->setRect(rect);
    };
    if (alt) {
        // The far end stays fixed and the factor is the new length over the old. Dragging the
        // start of 10..30 by -10 gives 30 / 20 = 1.5, which puts the start at 0. A run of one
        // frame has length 0 and is skipped, as the division would fail.
        const long long pivot = fromLeft ? run.end : run.start;
        const double length = static_cast<double>(fromLeft ? pivot - run.start : run.end - pivot);
        if (length > 0) {
            const double moved = fromLeft ? static_cast<double>(pivot - run.start - d) : run.end + d - pivot;
            scaleSelection(run.lane, run.first, run.last, static_cast<int>(pivot), moved / length, fromLeft);
            // The dragged edge lands on its frame exactly, whatever the rounding of the factor.
            TimelineSegmentControl* edge = run.lane->segmentControl(fromLeft ? run.first : run.last);
            if (AnimTrackSegment* s = edge->segment()) {
                // The end is read before the start is set, since setting the start would move it.
                const int end = fromLeft ? s->frameEnd() : run.end + d;
                if (fromLeft)
                    s->setFrameStart(run.start + d);
                s->setFrameEnd(end);
                place(edge);
            }
        }
    } else {
        AnimTrackSegment* s = control->segment();
        s->setFrameStart(fromLeft ? savedStart + d : savedStart);
        s->setFrameEnd(fromLeft ? savedEnd : savedEnd + d);
        place(control);
        // A neighbour that is not free follows the edge.
        TimelineSegmentControl* n = manager_.segmentControlAt(run.lane, fromLeft ? run.first - 1 : run.last + 1);
        // The neighbour's far edge is restored from the frames passed in and only its near edge
        // moves. With a neighbour 2..9 and a run starting at 10, a change of -3 makes the
        // neighbour 2..6.
        if (!freeEdge && n && n->segment() && HasNeighbour(otherStart, otherEnd)) {
            n->segment()->setFrameStart(fromLeft ? otherStart : savedEnd + d + 1);
            n->segment()->setFrameEnd(fromLeft ? savedStart + d - 1 : otherEnd);
            place(n);
        }
        run.lane->redraw();
        manager_.refreshWindow(nullptr);
    }
    if (delta)
        *delta = d;
    return d;
}

int DimenSegmentEditor::dragStart(TimelineSegmentControl* control, int savedStart, int savedEnd, int prevStart,
                                  int prevEnd, bool freeEdge, int frames, int target, bool shift, bool alt,
                                  int* delta)
{
    // Checked here because dragEdge uses the control without testing it.
    if (!trackList() || !control)
        return 0;
    return dragEdge(control, true, savedStart, savedEnd, prevStart, prevEnd, freeEdge, frames, target, shift, alt,
                    delta);
}

int DimenSegmentEditor::dragEnd(TimelineSegmentControl* control, int savedStart, int savedEnd, int nextStart,
                                int nextEnd, bool freeEdge, int frames, int target, bool shift, bool alt,
                                int* delta)
{
    if (!trackList() || !control)
        return 0;
    return dragEdge(control, false, savedStart, savedEnd, nextStart, nextEnd, freeEdge, frames, target, shift, alt,
                    delta);
}

int DimenSegmentEditor::dragRun(TimelineSegmentControl* control, int firstIndex, int lastIndex, int frames,
                                bool prevAdjacent, int prevStart, int prevEnd, bool nextAdjacent, int nextStart,
                                int nextEnd, bool shift, int* delta)
{
    TimelineLane* lane = trackList() && control ? manager_.laneOfSegmentControl(control, nullptr) : nullptr;
    const bool query = delta && *delta == kDragNoAnswer;
    // There is no direct setting for a whole run, so a null delta is refused along with bad
    // indices.
    if (!lane || !delta || firstIndex < 0 || lastIndex < firstIndex || lastIndex >= lane->controlCount()) {
        if (query)
            *delta = 0;
        return 0;
    }
    TimelineSegmentControl* first = lane->segmentControl(firstIndex);
    TimelineSegmentControl* last = lane->segmentControl(lastIndex);
    const long long runStart = first->savedStart(), runEnd = last->savedEnd();
    const bool copy = control->dragFlag1();
    long long lo = -runStart;
    long long hi = static_cast<long long>(INT_MAX) - 1 - runEnd;
    // A copy leaves the originals' neighbours alone, so only the frame range limits it. Otherwise,
    // for a run starting at 10, a touching neighbour 0..9 allows -9 and a separate one 0..4 allows
    // -5.
    if (!copy) {
        // The run stops at a neighbour apart from it; a touching one follows and keeps a frame.
        if (HasNeighbour(prevStart, prevEnd))
            lo = std::max(lo, (prevAdjacent ? static_cast<long long>(prevStart) : prevEnd) + 1 - runStart);
        if (HasNeighbour(nextStart, nextEnd))
            hi = std::min(hi, (nextAdjacent ? static_cast<long long>(nextEnd) : nextStart) - 1 - runEnd);
    }
    long long wanted = *delta;
    if (query) {
        wanted = frames;
        if (!shift) {
            // The run's start, else the frame after its end, lands on a snap frame.
            const long long byStart = static_cast<long long>(snapFrame(Held(runStart + frames))) - runStart;
            wanted = byStart != frames ? byStart
                                       : static_cast<long long>(snapFrame(Held(runEnd + 1 + frames))) - runEnd - 1;
        }
    }
    const int d = Clamped(wanted, lo, hi);
    if (copy) {
        // Done in the query pass too, and repeated with the final change, so the marks match where
        // the run ends up. Controls in a copy drag count by their saved frames, which means a copy
        // over its own original is blocked.
        const bool blocked = !isRangeFree(lane, Held(runStart + d), Held(runEnd + d), -1, -1, true);
        for (int k = firstIndex; k <= lastIndex; ++k)
            lane->segmentControl(k)->setDragFlag2(blocked);
    }
    *delta = d;
    if (query)
        return d;
    // Both edges are set from the saved frames plus the change, so the result does not depend on
    // earlier steps of the drag.
    for (int k = firstIndex; k <= lastIndex; ++k) {
        TimelineSegmentControl* c = lane->segmentControl(k);
        if (AnimTrackSegment* s = c->segment()) {
            s->setFrameStart(c->savedStart() + d);
            s->setFrameEnd(c->savedEnd() + d);
        }
        manager_.placeControl(lane, c);
    }
    if (!copy) {
        TimelineSegmentControl* before = manager_.segmentControlAt(lane, firstIndex - 1);
        // Only a neighbour that touched the run is refitted. Its far edge comes from the frames
        // passed in, so dragging back restores its full length.
        if (before && before->segment() && prevAdjacent) {
            before->segment()->setFrameStart(prevStart);
            before->segment()->setFrameEnd(Held(runStart + d - 1));
            manager_.placeControl(lane, before);
        }
        TimelineSegmentControl* after = manager_.segmentControlAt(lane, lastIndex + 1);
        if (after && after->segment() && nextAdjacent) {
            after->segment()->setFrameStart(Held(runEnd + d + 1));
            after->segment()->setFrameEnd(nextEnd);
            manager_.placeControl(lane, after);
        }
    }
    lane->redraw();
    manager_.refreshWindow(nullptr);
    return d;
}

// ---- The copy a copy drag drops -----------------------------------------------------------

int DimenSegmentEditor::dropSegmentCopy(TimelineLane* lane, TimelineSegmentControl* control, bool)
{
    AnimTrack* t = lane ? lane->track() : nullptr;
    AnimTrackSegment* original = control ? control->segment() : nullptr;
    const int k = manager_.indexOfControl(lane, control);
    // The control's index is used for the segment as well, so both lists must agree at k before
    // anything is inserted.
    if (!t || !original || k < 0 || t->segment(k) != original)
        return -1;
    const int start = original->frameStart(), end = original->frameEnd();
    // This relies on the control still being in its copy drag: it is then tested by its saved
    // frames. By its current frames the original would collide with the very range it was dragged
    // to.
    if (!isRangeFree(lane, start, end, -1, -1, true))
        return -1;
    // The dragged range has already been read into start and end, so the original can go back
    // before the copy is made.
    original->setFrameStart(control->savedStart());
    original->setFrameEnd(control->savedEnd());
    const int made = original->segmentType() == 1 ? t->addTransition() : t->addPose();
    AnimTrackSegment* copy = t->segment(made);
    // Placed after the original; the release sorts the lane.
    t->segments().removeRange(made, 1, false);
    t->segments().insertAfter(copy, k);
    copy->copy(1, original);
    copy->setDescription(original->description());
    // Frames and flags are set after the content is copied, so values taken over from the original
    // cannot replace them.
    copy->setFrameStart(start);
    copy->setFrameEnd(end);
    copy->setControlFlag1(false);
    copy->setControlFlag2(false);
    copy->setNeedsRecompute(true);
    TimelineSegmentControl* c = lane->newSegmentControl(
        lane->controlRect(start, end, manager_.visibleFrameStart(), manager_.visibleFrameEnd(),
                          manager_.frameStart(), manager_.frameEnd()),
        "Segment", copy, k + 1, copy->segmentType() == 0);
    if (c) {
        // Inserted behind k just as the segment was, which keeps control and segment indices
        // equal.
        lane->insertControl(c, k);
        c->update();
    }
    return 0;
}

bool DimenSegmentEditor::isRangeFree(TimelineLane* lane, int start, int end, int windowStart, int windowEnd,
                                     bool includeSelected)
{
    // A given window decides alone and the lane's controls are not looked at. With both bounds the
    // range must lie inside; with one, only that side is tested.
    if (windowStart >= 0)
        return windowEnd < 0 ? start >= windowStart : start >= windowStart && windowEnd >= end;
    if (windowEnd >= 0)
        return windowEnd >= end;
    // A null lane has nothing in the way, so the loop is skipped and the range counts as free.
    for (int i = lane ? lane->controlCount() - 1 : -1; i >= 0; --i) {
        TimelineSegmentControl* c = lane->segmentControl(i);
        AnimTrackSegment* seg = c->segment();
        if (!seg || (c->isSelected() && !includeSelected))
            continue;
        const int s = c->dragFlag1() ? c->savedStart() : seg->frameStart();
        const int t = c->dragFlag1() ? c->savedEnd() : seg->frameEnd();
        // The cases are: range inside the control, control inside the range, and an overlap at
        // either end. Both ends are inclusive, so against a control at 20..25 the range 10..19 is
        // free and 10..20 is not.
        if ((s <= start && end <= t) || (start <= s && t <= end) || (s <= start && start <= t && t <= end) ||
            (start <= s && s <= end && end <= t))
            return false;
    }
    return true;
}
