// The track manager's segment changes for the timeline window: the groups
// of the current segment, edges set, snap frames and drags that span
// several lanes.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "animation/TimelinePieces.h"
#include "scene/AnimGlobals.h"

namespace {

// Cuts toward zero like a plain cast, but first deals with values that do not fit, for which the
// cast would be undefined.
int Truncated(double v)
{
    // NaN is the one value that differs from itself.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

// ---- Groups of the current segment ----------------------------------------------------------

namespace {

// The segment of the lane's selected current control, or null.
AnimTrackSegment* CurrentSegmentOf(TimelineLane* lane)
{
    // The null check sits in the loop condition, so a missing lane gives null as well.
    for (int k = 0; lane && k < lane->controlCount(); ++k)
        if (lane->segmentControl(k)->isSelected() && lane->segmentControl(k)->isCurrent())
            return lane->segmentControl(k)->segment();
    return nullptr;
}

}  // namespace

void DimenTrackManager::groupStructureList(TimelineLane* lane, std::vector<std::string>* out)
{
    out->clear();
    if (AnimTrackSegment* segment = CurrentSegmentOf(lane))
        segment->listElements(out);
}

void DimenTrackManager::groupLabels(TimelineLane* lane, std::vector<std::string>* out)
{
    out->clear();
    AnimTrackSegment* segment = CurrentSegmentOf(lane);
    if (!segment)
        return;
    std::vector<std::string> lines;
    std::vector<bool> groupLines;
    segment->listElements(&lines, &groupLines);
    // The first four characters are cut off, and a line with nothing after them is skipped.
    // Positions in the result therefore need not match positions in the element list.
    for (std::size_t i = 0; i < lines.size() && i < groupLines.size(); ++i)
        if (groupLines[i] && lines[i].size() > 4)
            out->push_back(lines[i].substr(4));
}

void DimenTrackManager::addToGroup(TimelineLane* lane, SceneItem* group, const SceneItemList& objects)
{
    // The group must already belong to the current segment; otherwise nothing changes.
    AnimTrackSegment* segment = CurrentSegmentOf(lane);
    if (!segment || !group || !AnimTrackSegment::findGroupByNode(segment->groups(), group))
        return;
    segment->addToGroup(group, objects);
    // Runs after the objects have joined the group, so that the parents are worked out from the
    // new membership.
    segment->reparentElements(segment->elements(), segment->groups());
    segment->setNeedsRecompute(true);
}

void DimenTrackManager::clearLane(TimelineLane* lane, int first, int last)
{
    if (lane)
        lane->deleteFrameRange(first, last);
}

void DimenTrackManager::setSegmentStart(TimelineLane* lane, int index, int frame)
{
    if (lane)
        lane->setControlStart(index, frame);
}

void DimenTrackManager::setSegmentEnd(TimelineLane* lane, int index, int frame)
{
    if (lane)
        lane->setControlEnd(index, frame);
}

void DimenTrackManager::segmentChanged(TimelineLane* lane, int index)
{
    AnimTrack* t = lane ? lane->track() : nullptr;
    if (!t)
        return;
    // A negative index marks each segment of the track; an index past the end marks none.
    for (int i = 0; i < t->segmentCount(); ++i)
        if (index < 0 || i == index)
            t->segment(i)->setNeedsRecompute(true);
    invalidateLaneTrack(t, index);
    for (int k = 0; k < lane->controlCount(); ++k)
        lane->segmentControl(k)->refreshLabel();
}

// ---- Snapping --------------------------------------------------------------------------------

void DimenTrackManager::collectSnapFrames(int frame, bool includeFrame, bool excludeSelected,
                                          TimelineSegmentControl* dragged)
{
    // Emptied before the checks, so after an early return snapFrame finds no candidates and hands
    // frames back unchanged.
    snapFrames_.clear();
    TimelineRuler* ruler = trackList() ? trackList()->timeRuler() : nullptr;
    if (!ruler)
        return;
    const long long span = static_cast<long long>(ruler->lastFrame()) - ruler->firstFrame();
    // snapFrame uses a fiftieth of the ruler's span as its reach. Below 50 frames that is 0 and
    // nothing could snap, so the collecting is skipped.
    if (span / 50 == 0)
        return;
    // Drops a frame equal to the one added just before. Other repeats may remain and do no harm,
    // since snapFrame looks for the nearest.
    auto add = [this](int f) {
        if (snapFrames_.count() == 0 || snapFrames_.item(snapFrames_.count() - 1) != f)
            snapFrames_.append(f);
    };
    if (includeFrame)
        add(frame);
    add(frameStart());
    add(frameEnd());
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        const int n = l->controlCount();
        for (int k = 0; k < n; ++k) {
            TimelineSegmentControl* c = l->segmentControl(k);
            TimelineSegmentControl* previous = k > 0 ? l->segmentControl(k - 1) : nullptr;
            AnimTrackSegment* seg = c->segment();
            if (!seg)
                continue;
            // A segment behind a selected one counts as selected for its start, because that start
            // can shift when the selection's end moves.
            const bool selected = c->isSelected() || (previous && previous->isSelected());
            if (c != dragged && !(excludeSelected && selected))
                add(seg->frameStart());
            // The lane's last segment has no successor whose start would mark its end, so the
            // frame after it is added here.
            if (k == n - 1 && !(excludeSelected && c->isSelected()))
                add(seg->frameEnd() + 1);
        }
    }
}

int DimenTrackManager::snapFrame(int frame)
{
    TimelineRuler* ruler = trackList() ? trackList()->timeRuler() : nullptr;
    if (!ruler)
        return frame;
    // A span of 200 frames gives a reach of 4: a snap frame 3 away is taken, one 4 away is not.
    double tolerance = std::trunc((static_cast<double>(ruler->lastFrame()) - ruler->firstFrame()) / 50.0);
    int answer = frame;
    for (int i = 0; i < snapFrames_.count(); ++i) {
        const int p = snapFrames_.item(i);
        const double d = std::trunc(std::fabs(static_cast<double>(frame) - p));
        // Each hit narrows the reach to its own distance, so the nearest frame wins and an equally
        // near later one does not replace it. For frame 100, candidates 103 and then 98 give 98.
        if (d < tolerance) {
            answer = p;
            tolerance = d;
            if (d == 0)
                break;
        }
    }
    return answer;
}

// ---- Geometry of drags across lanes ----------------------------------------------------------

void DimenTrackManager::scaleSelection(TimelineLane* lane, int first, int last, int anchor, double factor,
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
        // Scaling starts from the frames at the press, so the factor covers the whole drag and
        // rounding does not build up from move to move.
        const double s = c->savedStart(), e = c->savedEnd();
        int ns = Truncated(fromLeft ? anchor - (anchor - s) * factor : anchor + (s - anchor) * factor);
        int ne = Truncated(fromLeft ? anchor - (anchor - e) * factor : anchor + (e - anchor) * factor);
        // Segments that touched at the press must still touch. Scaling 0..9 and 10..19 by 1.5
        // about 0 ends the first at 13 and would start the second at 15, so 14 is used.
        if (i > first && lane->segmentControl(i - 1)->savedEnd() == c->savedStart() - 1)
            ns = previousNewEnd + 1;
        // A strong shrink can round the end to before the start; the segment then keeps one frame.
        if (ne < ns)
            ne = ns;
        seg->setFrameStart(ns);
        seg->setFrameEnd(ne);
        const qrRect rect = lane->controlRect(ns, ne, visibleFrameStart(), visibleFrameEnd(), frameStart(),
                                              frameEnd());
        c->setDragOffset(c->dragOffset() + (rect.left() - c->rect().left()));
        c->setRect(rect);
        if (i == first)
            firstNewStart = ns;
        lastNewEnd = ne;
        previousNewEnd = ne;
    }
    const int neighbourIndex = fromLeft ? first - 1 : last + 1;
    TimelineSegmentControl* neighbour = segmentControlAt(lane, neighbourIndex);
    AnimTrackSegment* nseg = neighbour ? neighbour->segment() : nullptr;
    if (nseg) {
        if (fromLeft) {
            const int selectionStart = lane->segmentControl(first)->savedStart();
            int end = firstNewStart - 1;
            // A neighbour that stood apart keeps its own end until the selection reaches it. Saved
            // at 0..5 before a selection at 10, it still ends at 5 when the start moves to 8, but
            // at 3 when it moves to 4.
            if (neighbour->savedEnd() != selectionStart - 1 && neighbour->savedEnd() < end)
                end = neighbour->savedEnd();
            nseg->setFrameEnd(end);
        } else {
            // Keeps its end; never shares a frame with the last scaled segment.
            const int selectionEnd = lane->segmentControl(last)->savedEnd();
            // Read before setFrameStart, and written back after it.
            const int end = nseg->frameEnd();
            int start = lastNewEnd + 1;
            // The mirror case: a neighbour that stood apart is pushed along once reached and
            // returns to its saved start when the selection draws back.
            if (neighbour->savedStart() != selectionEnd + 1 && neighbour->savedStart() > start)
                start = neighbour->savedStart();
            nseg->setFrameStart(start);
            nseg->setFrameEnd(end);
        }
        placeControl(lane, neighbour);
    }
    lane->update();
    refreshWindow(nullptr);
}

void DimenTrackManager::scaleSelectionFromLeft(TimelineLane* lane, int first, int last, int anchor, double factor)
{
    scaleSelection(lane, first, last, anchor, factor, true);
}

void DimenTrackManager::scaleSelectionFromRight(TimelineLane* lane, int first, int last, int anchor, double factor)
{
    scaleSelection(lane, first, last, anchor, factor, false);
}

int DimenTrackManager::moveSelection(TimelineLane* lane, int first, int last, int delta, bool neighboursFollow,
                                     int* query)
{
    if (!trackList() || !lane || first < 0 || last < first || last >= lane->controlCount())
        return 0;
    // This version works from present frames, not saved ones, so a delta counts from where the
    // segments are now and repeated calls add up.
    AnimTrackSegment* a = lane->segmentControl(first)->segment();
    AnimTrackSegment* b = lane->segmentControl(last)->segment();
    if (!a || !b)
        return 0;
    TimelineSegmentControl* before = segmentControlAt(lane, first - 1);
    TimelineSegmentControl* after = segmentControlAt(lane, last + 1);
    // Without following neighbours the selection stays clear of them; a
    // following neighbour keeps at least one frame.
    if (delta < 0 && before && before->segment()) {
        AnimTrackSegment* p = before->segment();
        // With the selection starting at 20 and the neighbour at 10..14, the limit is -5, or -9
        // when the neighbour follows and may shrink to one frame.
        const long long limit = neighboursFollow ? static_cast<long long>(p->frameStart()) + 1 - a->frameStart()
                                                 : static_cast<long long>(p->frameEnd()) + 1 - a->frameStart();
        // A limit above 0 means that the two already overlap; the move is then cancelled and not
        // turned around.
        if (delta < limit)
            delta = static_cast<int>(limit > 0 ? 0 : limit);
    }
    if (delta > 0 && after && after->segment()) {
        AnimTrackSegment* q = after->segment();
        const long long limit = neighboursFollow ? static_cast<long long>(q->frameEnd()) - 1 - b->frameEnd()
                                                 : static_cast<long long>(q->frameStart()) - 1 - b->frameEnd();
        if (delta > limit)
            delta = static_cast<int>(limit < 0 ? 0 : limit);
    }
    // A question ends here with the limited change, before any segment is touched.
    if (query && *query == kDragNoAnswer) {
        *query = delta;
        return delta;
    }
    for (int i = first; i <= last; ++i) {
        TimelineSegmentControl* c = lane->segmentControl(i);
        if (AnimTrackSegment* seg = c->segment()) {
            // Only the start is written, so the move relies on setFrameStart taking the end along;
            // the neighbour below is placed by that end.
            seg->setFrameStart(seg->frameStart() + delta);
            placeControl(lane, c);
        }
    }
    // Following neighbours are drawn up to the selection even if they stood apart. One at 0..5
    // before a selection moved from 10 to 12 ends at 11 afterwards.
    if (neighboursFollow) {
        if (before && before->segment()) {
            before->segment()->setFrameEnd(a->frameStart() - 1);
            placeControl(lane, before);
        }
        if (after && after->segment()) {
            AnimTrackSegment* q = after->segment();
            // The neighbour gives way at its start and keeps its end, so the end is saved here and
            // restored after the start is set.
            const int end = q->frameEnd();
            q->setFrameStart(b->frameEnd() + 1);
            q->setFrameEnd(end);
            placeControl(lane, after);
        }
    }
    lane->layoutControls();
    lane->update();
    refreshWindow(nullptr);
    return delta;
}
