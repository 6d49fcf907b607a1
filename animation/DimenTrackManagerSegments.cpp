// The track manager's part in the segment drags of the timeline window: the
// press, moves and release handed to every dragged control of every linked
// lane, the change each control's run or edge allows and its application,
// the copy a copy drag drops, the lane's free-range rule and the row lookup
// by row key.
#include <algorithm>
#include <climits>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/TimelinePieces.h"

namespace {

// Sums of frames are worked out in long long, and this brings them back to int by stopping at the
// nearer limit, where a plain cast would change the value.
int Held(long long v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

// v held within lo..hi (0 when the bounds cross).
int Clamped(long long v, long long lo, long long hi)
{
    // Crossed bounds mean that no change meets both limits, so the answer is to stay put, even if
    // 0 itself lies outside them.
    if (lo > hi)
        return 0;
    return Held(v < lo ? lo : (v > hi ? hi : v));
}

// A neighbour is handed over as a pair of frames. Both negative means there is none; one frame at
// 0 or more is enough to count.
bool HasNeighbour(int start, int end)
{
    return start >= 0 || end >= 0;
}

}  // namespace

// ---- The drag of segment controls across lanes ------------------------------------------------

void DimenTrackManager::beginSegmentDrag(SegmentDragEvent& event, TimelineSegmentControl* dragged)
{
    // Cleared before the lane is looked up, so a press that finds no lane cannot leave the lanes
    // of an earlier drag behind.
    dragLanes_.clear();
    TimelineLane* own = trackList() ? laneOfSegmentControl(dragged, nullptr) : nullptr;
    if (!own)
        return;
    // Later steps work from savedStart() and savedEnd(), so the other selected controls of each
    // lane must begin their drag before a mouseDown is passed on.
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        for (int k = 0; k < l->controlCount(); ++k) {
            TimelineSegmentControl* c = l->segmentControl(k);
            if (c != dragged && c->isSelected())
                c->beginDrag();
        }
    }
    // The dragged control's lane goes in first; endSegmentDrag looks for it at the front of the
    // list.
    dragLanes_.push_back(own);
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        if (l == own || !l->rowSelected())
            continue;
        if (TimelineSegmentControl* c = segmentControlAt(l, l->firstSelectedIndex())) {
            dragLanes_.push_back(l);
            // The lane's driver takes over the dragged control's anchor before its own press, so
            // both measure the drag from the same point.
            c->setDragAnchor(dragged->dragAnchor());
            event.ownLane = false;
            c->mouseDown(event);
        }
    }
    // The event is shared with the caller and was changed for the other lanes, so the flag is put
    // back before the dragged control gets its press.
    event.ownLane = true;
    dragged->mouseDown(event);
}

// Works in two passes over the same controls: the first asks each how far it can go and changes no
// frames for that, the second applies one common change so that the lanes stay in step.
void DimenTrackManager::dragSegments(SegmentDragEvent& event, TimelineSegmentControl* dragged, bool markAll)
{
    TimelineLane* own = trackList() ? laneOfSegmentControl(dragged, nullptr) : nullptr;
    if (!own)
        return;
    // The control that drives each lane taking part: the dragged one in its
    // own lane, the first selected one elsewhere.  Lanes gone since the press are left out.
    std::vector<std::pair<TimelineSegmentControl*, bool>> movers;
    movers.push_back({dragged, true});
    for (TimelineLane* l : dragLanes_) {
        if (l == own || laneIndex(l) < 0)
            continue;
        if (TimelineSegmentControl* c = segmentControlAt(l, l->firstSelectedIndex()))
            movers.push_back({c, false});
    }
    int common = kDragNoAnswer;
    for (auto& m : movers) {
        // mouseMove writes its answer into the event, so the question mark is set again for each
        // control.
        event.frameDelta = kDragNoAnswer;
        event.ownLane = m.second;
        m.first->mouseMove(event);
        const int answer = event.frameDelta;
        if (answer == kDragNoAnswer)
            continue;
        // The answer nearest to 0 wins among changes in one direction: 12, 5 and 8 give 5, while
        // -12 and -5 give -5. Once an answer is 0, the common change stays 0.
        if (common == kDragNoAnswer)
            common = answer;
        else if (common < 0)
            common = answer > common ? answer : common;
        else if (common > 0)
            common = answer < common ? answer : common;
    }
    for (auto& m : movers) {
        // Without any answer the change becomes 0, because passing kDragNoAnswer again would ask a
        // second time instead of applying.
        event.frameDelta = common == kDragNoAnswer ? 0 : common;
        event.ownLane = m.second;
        m.first->mouseMove(event);
    }
    if (!markAll)
        return;
    // moveSelection sets dragFlag2 on copies whose place is taken. One such control anywhere is
    // enough to mark the whole drag as blocked.
    bool blocked = false;
    const int n = trackList()->laneCount();
    for (int i = 0; i < n && !blocked; ++i) {
        TimelineLane* l = trackList()->lane(i);
        for (int k = 0; k < l->controlCount() && !blocked; ++k)
            blocked = l->segmentControl(k)->dragFlag2();
    }
    if (!blocked)
        return;
    // The mark spreads to controls with dragFlag1, the ones being copied; others keep their state,
    // but each lane is redrawn.
    for (int i = 0; i < n; ++i) {
        TimelineLane* l = trackList()->lane(i);
        for (int k = 0; k < l->controlCount(); ++k)
            if (l->segmentControl(k)->dragFlag1())
                l->segmentControl(k)->setDragFlag2(true);
        l->redraw();
    }
}

void DimenTrackManager::endSegmentDrag(SegmentDragEvent& event, TimelineSegmentControl* dragged)
{
    TimelineLane* own = trackList() ? laneOfSegmentControl(dragged, nullptr) : nullptr;
    std::vector<TimelineLane*> lanes;
    // Swapping empties the member at once, so the drag is over even when the function returns
    // early below.
    lanes.swap(dragLanes_);
    if (!own)
        return;
    // Covers a release whose press recorded no lanes or a different first lane: the dragged
    // control's lane still gets its mouseUp, ahead of the rest.
    if (lanes.empty() || lanes.front() != own)
        lanes.insert(lanes.begin(), own);
    for (TimelineLane* l : lanes) {
        if (laneIndex(l) < 0)
            continue;
        event.ownLane = l == own;
        // A dropped copy adds a control while the lane is walked: the count is read anew each time.
        for (int k = 0; k < l->controlCount(); ++k)
            l->segmentControl(k)->mouseUp(event);
        l->layoutControls();
    }
    bool moved = false;
    const int n = trackList()->laneCount();
    for (int i = 0; i < n && !moved; ++i) {
        TimelineLane* l = trackList()->lane(i);
        for (int k = 0; k < l->controlCount() && !moved; ++k)
            moved = l->segmentControl(k)->moved();
    }
    if (!moved)
        return;
    // With no selected lane the change concerns the dragged control's lane alone, which is looked
    // up again because the releases above may have altered the list.
    const int first = firstSelectedLaneIndex(false);
    if (first < 0) {
        invalidateTracks(laneIndex(own) >= 0 ? own : nullptr);
        return;
    }
    const int last = lastSelectedLaneIndex(false);
    // The range runs from the first to the last selected lane, so unselected lanes between them
    // are invalidated too.
    for (int i = first; i <= last; ++i)
        invalidateTracks(trackList()->lane(i));
}

// ---- One control's step of a drag ------------------------------------------------------------

namespace {

// What an edge drag works on: the lane, the run of controls and the run's frames at the press.
struct EdgeRun {
    TimelineLane* lane = nullptr;
    // Both indices are inclusive, and so are the frames below; -1 stands for no run.
    int first = -1, last = -1;
    int start = 0, end = 0;
};

}  // namespace

// One body for both edges: fromLeft moves the run's start, else its end.
static int DragEdge(DimenTrackManager* m, TimelineSegmentControl* control, bool fromLeft, int savedStart,
                    int savedEnd, int otherStart, int otherEnd, bool freeEdge, int frames, int target, bool shift,
                    bool alt, int* delta)
{
    EdgeRun run;
    run.lane = m->laneOfSegmentControl(control, nullptr);
    // The delta argument picks one of three modes. Null sets the edge straight to target,
    // kDragNoAnswer asks for the allowed change without making it, and another value is applied as
    // the change.
    const bool query = delta && *delta == kDragNoAnswer;
    // A failed question is answered with 0 and not left unanswered, since dragSegments skips a
    // missing answer but lets a 0 hold the other lanes still.
    if (!run.lane || !control->segment() || (!delta && target < 0)) {
        if (query)
            *delta = 0;
        return 0;
    }
    if (!delta) {
        // A direct setting: the control alone, from its present frames.
        control->beginDrag();
        // beginDrag has just renewed the saved frames, so they replace the ones passed in.
        // Dropping alt keeps the setting to this one control.
        savedStart = control->savedStart();
        savedEnd = control->savedEnd();
        alt = false;
    }
    if (alt) {
        run.first = run.lane->firstSelectedIndex();
        run.last = run.lane->lastSelectedIndex();
    } else {
        run.first = run.last = m->indexOfControl(run.lane, control);
    }
    if (run.first < 0 || run.last < run.first) {
        if (query)
            *delta = 0;
        return 0;
    }
    run.start = alt ? run.lane->segmentControl(run.first)->savedStart() : savedStart;
    run.end = alt ? run.lane->segmentControl(run.last)->savedEnd() : savedEnd;
    // One less than the number of segments in the run, which is the room the others need when each
    // keeps one frame.
    const long long span = run.last - run.first;
    // Bounds of the change: every segment keeps a frame, frames stay at 0 or
    // more, and the neighbour is not overrun (one that follows keeps a frame).
    long long lo, hi;
    if (fromLeft) {
        lo = -static_cast<long long>(run.start);
        // For three segments over 10..29 the span is 2 and the limit 29 - 2 - 10 = 17. The start
        // can reach 27, leaving one frame for each.
        hi = static_cast<long long>(run.end) - span - run.start;
        // A free edge stops behind the neighbour: with start 10 and a neighbour at 0..5 the limit
        // is -4, so the start reaches 6. Otherwise the neighbour may shrink to one frame: at 0..9
        // the limit is -9 and the start reaches 1.
        if (HasNeighbour(otherStart, otherEnd))
            lo = std::max(lo,
                          (freeEdge && !alt ? static_cast<long long>(otherEnd) : otherStart) + 1LL - run.start);
    } else {
        lo = static_cast<long long>(run.start) + span - run.end;
        // Stopping one short of INT_MAX leaves room for the frame after the end, which is computed
        // as end + 1 when a neighbour follows.
        hi = static_cast<long long>(INT_MAX) - 1 - run.end;
        if (HasNeighbour(otherStart, otherEnd))
            hi = std::min(hi, (freeEdge && !alt ? static_cast<long long>(otherStart) : otherEnd) - 1LL - run.end);
    }
    long long wanted;
    if (!delta) {
        wanted = static_cast<long long>(target) - (fromLeft ? run.start : run.end);
    } else if (query) {
        wanted = frames;
        if (!shift) {
            // The moving edge (the frame after it, for the end) lands on a snap frame.
            const long long edge = fromLeft ? static_cast<long long>(run.start) + frames
                                            : static_cast<long long>(run.end) + 1 + frames;
            // Snap frames mark where segments begin, so an end is compared through the frame after
            // it. With end 19 and a drag of 4 that frame is 24; if it snaps to 25, the change
            // becomes 25 - 20 = 5 and the end is 24.
            wanted = static_cast<long long>(m->snapFrame(Held(edge))) - (edge - frames);
        }
    } else {
        // The common change is not snapped again, as that could pull the lanes apart, but it still
        // passes through the bounds below.
        wanted = *delta;
    }
    const int d = Clamped(wanted, lo, hi);
    if (query) {
        *delta = d;
        return d;
    }
    const int vs = m->visibleFrameStart(), ve = m->visibleFrameEnd(), fs = m->frameStart(), fe = m->frameEnd();
    auto place = [&](TimelineSegmentControl* c) {
        AnimTrackSegment* s = c->segment();
        const qrRect rect = run.lane->controlRect(s->frameStart(), s->frameEnd(), vs, ve, fs, fe);
        // Uses the old rectangle's left edge, so it has to come before setRect.
        c->setDragOffset(c->dragOffset() + (rect.left() - c->rect().left()));
        c->setRect(rect);
    };
    if (alt) {
        // The run is scaled about its opposite edge, which stays where it was at the press.
        const long long pivot = fromLeft ? run.end : run.start;
        const double length = static_cast<double>(fromLeft ? pivot - run.start : run.end - pivot);
        // A run of a single frame has length 0 and no factor, so it is left as it is. For 10..30
        // with its start moved by 5, the factor is 15 / 20 = 0.75.
        if (length > 0) {
            const double moved = fromLeft ? static_cast<double>(pivot - run.start - d) : run.end + d - pivot;
            if (fromLeft)
                m->scaleSelectionFromLeft(run.lane, run.first, run.last, static_cast<int>(pivot), moved / length);
            else
                m->scaleSelectionFromRight(run.lane, run.first, run.last, static_cast<int>(pivot), moved / length);
            // The dragged edge lands on its frame exactly, whatever the rounding of the factor.
            TimelineSegmentControl* edge = run.lane->segmentControl(fromLeft ? run.first : run.last);
            if (AnimTrackSegment* s = edge->segment()) {
                // The end is taken before the start is set and written back afterwards, so it
                // holds whatever setFrameStart does to it.
                const int end = fromLeft ? s->frameEnd() : run.end + d;
                if (fromLeft)
                    s->setFrameStart(run.start + d);
                s->setFrameEnd(end);
                place(edge);
            }
        }
    } else {
        AnimTrackSegment* s = control->segment();
        // Frames are computed from those at the press, so repeated moves of one drag do not add
        // up.
        s->setFrameStart(fromLeft ? savedStart + d : savedStart);
        s->setFrameEnd(fromLeft ? savedEnd : savedEnd + d);
        place(control);
        // A neighbour that is not free follows the edge.
        TimelineSegmentControl* n = m->segmentControlAt(run.lane, fromLeft ? run.first - 1 : run.last + 1);
        // With the dragged segment at 10..19 and a change of 3, a left neighbour ends at 12 and a
        // right neighbour starts at 23, so no gap or overlap appears.
        if (!freeEdge && n && n->segment() && HasNeighbour(otherStart, otherEnd)) {
            n->segment()->setFrameStart(fromLeft ? otherStart : savedEnd + d + 1);
            n->segment()->setFrameEnd(fromLeft ? savedStart + d - 1 : otherEnd);
            place(n);
        }
        run.lane->redraw();
        m->refreshWindow(nullptr);
    }
    if (delta)
        *delta = d;
    return d;
}

int DimenTrackManager::scaleSelectionFromLeft(TimelineSegmentControl* control, int savedStart, int savedEnd,
                                              int prevStart, int prevEnd, bool freeEdge, int frames, int target,
                                              bool shift, bool alt, int* delta)
{
    // This exit leaves delta untouched, so a question keeps its mark and counts as no answer,
    // unlike the 0 given by DragEdge.
    if (!trackList() || !control)
        return 0;
    return DragEdge(this, control, true, savedStart, savedEnd, prevStart, prevEnd, freeEdge, frames, target, shift,
                    alt, delta);
}

int DimenTrackManager::scaleSelectionFromRight(TimelineSegmentControl* control, int savedStart, int savedEnd,
                                               int nextStart, int nextEnd, bool freeEdge, int frames, int target,
                                               bool shift, bool alt, int* delta)
{
    if (!trackList() || !control)
        return 0;
    return DragEdge(this, control, false, savedStart, savedEnd, nextStart, nextEnd, freeEdge, frames, target,
                    shift, alt, delta);
}

int DimenTrackManager::moveSelection(TimelineSegmentControl* control, int firstIndex, int lastIndex, int frames,
                                     bool prevAdjacent, int prevStart, int prevEnd, bool nextAdjacent,
                                     int nextStart, int nextEnd, bool shift, int* delta)
{
    TimelineLane* lane = trackList() && control ? laneOfSegmentControl(control, nullptr) : nullptr;
    const bool query = delta && *delta == kDragNoAnswer;
    // Unlike the edge drags there is no direct setting here, so a null delta is refused.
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
    // A copy may pass over its neighbours; whether its place is taken is checked further down. For
    // a run at 20..29 after a separate neighbour at 5..14, the lower limit is 15 - 20 = -5.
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
            // The end is tried when snapping left the start unchanged. A run at 20..29 dragged by
            // 7 has 37 after its end; if that snaps to 40, the change is 10 and the run lands on
            // 30..39.
            wanted = byStart != frames ? byStart
                                       : static_cast<long long>(snapFrame(Held(runEnd + 1 + frames))) - runEnd - 1;
        }
    }
    const int d = Clamped(wanted, lo, hi);
    if (copy) {
        // Selected controls are included because the copied ones are compared at their saved
        // frames, where the originals will remain.
        const bool blocked = !isRangeFree(lane, Held(runStart + d), Held(runEnd + d), -1, -1, true);
        for (int k = firstIndex; k <= lastIndex; ++k)
            lane->segmentControl(k)->setDragFlag2(blocked);
    }
    *delta = d;
    // A question leaves frames alone but has already updated dragFlag2; the applying pass sets it
    // again for the common change.
    if (query)
        return d;
    for (int k = firstIndex; k <= lastIndex; ++k) {
        TimelineSegmentControl* c = lane->segmentControl(k);
        if (AnimTrackSegment* s = c->segment()) {
            s->setFrameStart(c->savedStart() + d);
            s->setFrameEnd(c->savedEnd() + d);
        }
        placeControl(lane, c);
    }
    if (!copy) {
        TimelineSegmentControl* before = segmentControlAt(lane, firstIndex - 1);
        if (before && before->segment() && prevAdjacent) {
            // The start is set first and the end last, so the end just before the run is the value
            // that stands.
            before->segment()->setFrameStart(prevStart);
            before->segment()->setFrameEnd(Held(runStart + d - 1));
            placeControl(lane, before);
        }
        TimelineSegmentControl* after = segmentControlAt(lane, lastIndex + 1);
        if (after && after->segment() && nextAdjacent) {
            after->segment()->setFrameStart(Held(runEnd + d + 1));
            after->segment()->setFrameEnd(nextEnd);
            placeControl(lane, after);
        }
    }
    lane->redraw();
    refreshWindow(nullptr);
    return d;
}

// ---- The copy a copy drag drops --------------------------------------------------------------

int DimenTrackManager::dropSegmentCopy(TimelineLane* lane, TimelineSegmentControl* control, bool)
{
    AnimTrack* t = lane ? lane->track() : nullptr;
    AnimTrackSegment* original = control ? control->segment() : nullptr;
    const int k = indexOfControl(lane, control);
    // The index k serves both the lane's controls and the track's segments, so the drop is refused
    // when the two lists disagree.
    if (!t || !original || k < 0 || t->segment(k) != original)
        return -1;
    // The drag moved the original itself, so its present frames are the drop position and must be
    // read before it is sent back.
    const int start = original->frameStart(), end = original->frameEnd();
    // Refusing here changes nothing: the original is still at the dropped frames when -1 is
    // returned.
    if (!isRangeFree(lane, start, end, -1, -1, true))
        return -1;
    original->setFrameStart(control->savedStart());
    original->setFrameEnd(control->savedEnd());
    const int made = original->segmentType() == 1 ? t->addTransition() : t->addPose();
    AnimTrackSegment* copy = t->segment(made);
    // Placed after the original; the release sorts the lane.
    t->segments().removeRange(made, 1, false);
    // The segment goes in at k + 1 and its control is inserted after k below, which keeps both
    // lists in the same order.
    t->segments().insertAfter(copy, k);
    copy->copy(1, original);
    copy->setDescription(original->description());
    // Set after the copying, because the original is by now back at its saved frames and the copy
    // belongs at the dropped ones.
    copy->setFrameStart(start);
    copy->setFrameEnd(end);
    copy->setControlFlag1(false);
    copy->setControlFlag2(false);
    copy->setNeedsRecompute(true);
    TimelineSegmentControl* c = lane->newSegmentControl(
        lane->controlRect(start, end, visibleFrameStart(), visibleFrameEnd(), frameStart(), frameEnd()), "Segment",
        copy, k + 1, copy->segmentType() == 0);
    if (c) {
        lane->insertControl(c, k);
        c->update();
    }
    return 0;
}

bool DimenTrackManager::isRangeFree(TimelineLane* lane, int start, int end, int windowStart, int windowEnd,
                                    bool includeSelected)
{
    // When a window bound is given, the answer depends on the window alone and the lane's segments
    // are not looked at.
    if (windowStart >= 0)
        return windowEnd < 0 ? start >= windowStart : start >= windowStart && windowEnd >= end;
    if (windowEnd >= 0)
        return windowEnd >= end;
    // Without a lane the loop does not run and the range counts as free.
    for (int i = lane ? lane->controlCount() - 1 : -1; i >= 0; --i) {
        TimelineSegmentControl* c = lane->segmentControl(i);
        AnimTrackSegment* seg = c->segment();
        if (!seg || (c->isSelected() && !includeSelected))
            continue;
        // A control being copied will return to its saved frames, so it occupies those and not the
        // place it is dragged over.
        const int s = c->dragFlag1() ? c->savedStart() : seg->frameStart();
        const int t = c->dragFlag1() ? c->savedEnd() : seg->frameEnd();
        // The four cases together mean that at least one frame is shared, both ends included:
        // 19..25 collides with 10..19, while 20..25 does not.
        if ((s <= start && end <= t) || (start <= s && t <= end) || (s <= start && start <= t && t <= end) ||
            (start <= s && s <= end && end <= t))
            return false;
    }
    return true;
}
