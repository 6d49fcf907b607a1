// The track manager's services for the timeline window: building the lanes,
// the selection of lanes and segments, lookups, snap frames and drags that
// span several lanes.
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

int Truncated(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

// The solo code of a track as the solo button's state: "on" 1, "off" 0, "ghost" 2.
int SoloButtonState(int solo)
{
    return solo == 0 ? 1 : (solo == 1 ? 0 : 2);
}

// Lanes from to to (none when to is below from) become active with their rows and tracks
// selected; every other lane inactive.
void SetLanesActive(TimelineTrackList* list, int from, int to)
{
    for (int i = 0; i < list->laneCount(); ++i) {
        TimelineLane* l = list->lane(i);
        const bool active = i >= from && i <= to;
        l->setActive(active);
        if (DimenAnimTrackRow* row = list->row(i))
            row->setSelected(active);
        if (AnimTrack* t = l->track())
            t->setSelected(active);
    }
}

}  // namespace

// ---- Building and refreshing -----------------------------------------------------------------

void DimenTrackManager::rebuildAfterSceneChange(bool refreshList)
{
    SceneX* s = scene();
    if (!s)
        return;
    std::vector<std::string> remembered;
    for (int i = 0; i < s->selectionCount(); ++i) {
        SceneItem* item = s->selectedItem(i);
        if (item && (s->findObject(item->name()) == item || s->findGroup(item->name()) == item))
            remembered.push_back(item->name());
    }
    s->clearSelection();
    if (refreshList && trackList_) {
        trackList_->redraw();
        trackList_->layoutRows(-1);
    }
    s->clearSelection();
    rebuildLanes();
    for (const std::string& name : remembered) {
        SceneItem* item = s->findObject(name.c_str());
        if (!item)
            item = s->findGroup(name.c_str());
        if (item)
            s->addToSelection(item);
    }
}

void DimenTrackManager::rebuildLanes()
{
    SceneX* s = scene();
    if (!trackList_ || !s)
        return;
    for (int i = trackList_->laneCount() - 1; i >= 0; --i)
        trackList_->removeLane(i);
    for (int i = 0; i < s->trackCount(); ++i) {
        AnimTrack* t = static_cast<AnimTrack*>(s->track(i));
        SceneItemList items(0, 10);
        if (t->trackType() == AnimTrack::CameraTrack) {
            if (s->cameraCount() > 0)
                items.append(s->camera(0));
        } else {
            t->associatedObjects(&items);
        }
        addTrackFor(t, items, false);
        // The lane showing the track: the last one, or the first for a camera track.
        int last = trackList_->laneCount() - 1;
        while (last >= 0 && trackList_->lane(last)->track() != t)
            --last;
        TimelineLane* lane = trackList_->lane(last);
        if (!lane)
            continue;
        if (DimenTrackButton* b = trackList_->visibilityButton(last))
            b->setState(t->vis());
        if (DimenTrackButton* b = trackList_->soloButton(last))
            b->setState(SoloButtonState(t->solo()));
        if (DimenTrackButton* b = trackList_->lockButton(last))
            b->setState(t->lock());
        lane->setActive(t->isSelected());
        if (DimenAnimTrackRow* row = trackList_->row(last))
            row->setSelected(t->isSelected());
        for (int k = 0; k < t->segmentCount(); ++k) {
            AnimTrackSegment* seg = t->segment(k);
            seg->ensureGroupNodes();
            const qrRect rect = lane->controlRect(seg->frameStart(), seg->frameEnd(), visibleFrameStart(),
                                                  visibleFrameEnd(), frameStart(), frameEnd());
            TimelineSegmentControl* c = lane->newSegmentControl(rect, "Segment", seg, k, seg->segmentType() == 0);
            if (!c)
                continue;
            lane->insertControl(c, k - 1);
            c->setSelected(seg->controlFlag1());
            c->setCurrent(seg->controlFlag2());
            c->update();
        }
    }
    invalidateTracks(nullptr);
}

void DimenTrackManager::refreshWindow(TimelineLane* lane)
{
    if (!trackList_)
        return;
    if (lane)
        lane->redraw();
    else
        for (int i = 0; i < trackList_->laneCount(); ++i)
            if (TimelineLane* l = trackList_->lane(i))
                l->redraw();
    trackList_->redraw();
    trackList_->redrawLanes();
}

int DimenTrackManager::updateTimeRange(TimelineLane* lane)
{
    if (!trackList_)
        return 0;
    if (lane) {
        for (int i = 0; i < lane->controlCount(); ++i)
            placeControl(lane, lane->segmentControl(i));
        lane->redraw();
    } else if (scene()) {
        trackList_->setFrameRange(visibleFrameStart(), visibleFrameEnd(), frameStart(), frameEnd());
    }
    return 0;
}

void DimenTrackManager::placeControl(TimelineLane* lane, TimelineSegmentControl* control)
{
    AnimTrackSegment* seg = control ? control->segment() : nullptr;
    if (!lane || !seg)
        return;
    control->setRect(lane->controlRect(seg->frameStart(), seg->frameEnd(), visibleFrameStart(), visibleFrameEnd(),
                                       frameStart(), frameEnd()));
}

void DimenTrackManager::refreshSegmentLabels()
{
    for (int i = 0; trackList_ && i < trackList_->laneCount(); ++i) {
        TimelineLane* lane = trackList_->lane(i);
        for (int k = 0; lane && k < lane->controlCount(); ++k)
            lane->segmentControl(k)->refreshLabel();
    }
}

void DimenTrackManager::setSegmentControlsHidden(bool hidden)
{
    TimelineLane* lane = cameraLane();
    for (int k = 0; lane && k < lane->controlCount(); ++k)
        lane->segmentControl(k)->show(!hidden);
}

// ---- Selection -------------------------------------------------------------------------------

void DimenTrackManager::selectLane(TimelineLane* lane, bool, bool extend)
{
    const int target = laneIndex(lane);
    if (target < 0)
        return;
    int from = target, to = target;
    if (extend) {
        const int first = firstSelectedLaneIndex(false);
        const int last = lastSelectedLaneIndex(false);
        if (first >= 0 && first < from)
            from = first;
        if (last > to)
            to = last;
    }
    SetLanesActive(trackList_, from, to);
    refreshWindow(nullptr);
}

void DimenTrackManager::selectLaneSegments(int index)
{
    if (!trackList_)
        return;
    for (int i = 0; i < trackList_->laneCount(); ++i) {
        TimelineLane* l = trackList_->lane(i);
        l->selectSegments(nullptr, false, false);
        l->setActive(false);
    }
    TimelineLane* focus = nullptr;
    for (int i = 0; i < trackList_->laneCount(); ++i) {
        if (index != -1 && i != index)
            continue;
        TimelineLane* l = trackList_->lane(i);
        l->setActive(true);
        for (int k = 0; k < l->controlCount(); ++k)
            l->segmentControl(k)->setSelected(true);
        if (!focus)
            focus = l;
    }
    if (focus)
        focus->setFocus();
    refreshWindow(nullptr);
}

void DimenTrackManager::refreshSegmentControls(TimelineSegmentControl* control, bool select, bool range, bool)
{
    if (!trackList_)
        return;
    TimelineSegmentControl* current = currentSegmentControl();
    TimelineLane* lane = control ? laneOfSegmentControl(control, nullptr) : nullptr;
    if (lane) {
        lane->selectSegments(control, select, range);
        selectLane(lane, true, range);
    }
    for (int i = 0; i < trackList_->laneCount(); ++i) {
        TimelineLane* l = trackList_->lane(i);
        for (int k = 0; k < l->controlCount(); ++k) {
            TimelineSegmentControl* c = l->segmentControl(k);
            if (c != current)
                c->setCurrent(false);
        }
    }
    if (lane) {
        if (!current) {
            control->setCurrent(true);
        } else if (!current->isSelected()) {
            current->setCurrent(false);
            if (TimelineSegmentControl* first = lane->segmentControl(lane->firstSelectedIndex()))
                first->setCurrent(true);
        }
    }
    refreshWindow(nullptr);
}

void DimenTrackManager::clearSegmentSelection(TimelineLane* lane)
{
    for (int i = 0; trackList_ && i < trackList_->laneCount(); ++i) {
        TimelineLane* l = trackList_->lane(i);
        if (lane && l != lane)
            continue;
        for (int k = 0; k < l->controlCount(); ++k) {
            l->segmentControl(k)->setCurrent(false);
            l->segmentControl(k)->setSelected(false);
        }
    }
}

void DimenTrackManager::syncToSelection()
{
    SceneX* s = scene();
    if (!trackList_ || !s)
        return;
    SceneItem* first = s->selectionCount() > 0 ? s->selectedItem(0) : nullptr;
    TimelineLane* lane = laneOfObject(first, nullptr);
    clearSegmentSelection(nullptr);
    if (!lane) {
        SetLanesActive(trackList_, 0, -1);
        refreshWindow(nullptr);
        return;
    }
    AnimTrack* t = lane->track();
    AnimTrackSegment* shown = t ? t->segmentAtFrame(currentFrame(), nullptr) : nullptr;
    TimelineSegmentControl* control = nullptr;
    for (int k = 0; shown && !control && k < lane->controlCount(); ++k)
        if (lane->segmentControl(k)->segment() == shown)
            control = lane->segmentControl(k);
    if (control)
        refreshSegmentControls(control, true, false, true);
    else
        selectLane(lane, false, false);
}

void DimenTrackManager::selectAdjacentSegment(TimelineLane* lane, bool range, int step)
{
    if (!trackList_ || !lane)
        return;
    int index = -1;
    for (int k = 0; k < lane->controlCount(); ++k)
        if (lane->segmentControl(k)->isCurrent()) {
            index = k;
            break;
        }
    if (index < 0)
        return;
    for (int k = index + step; k >= 0 && k < lane->controlCount(); k += step) {
        TimelineSegmentControl* c = lane->segmentControl(k);
        AnimTrackSegment* seg = c->segment();
        if (seg && seg->frameEnd() < seg->frameStart())
            continue;
        refreshSegmentControls(c, true, range, true);
        return;
    }
}

void DimenTrackManager::selectNextSegment(TimelineLane* lane, bool range)
{
    selectAdjacentSegment(lane, range, 1);
}

void DimenTrackManager::selectPreviousSegment(TimelineLane* lane, bool range)
{
    selectAdjacentSegment(lane, range, -1);
}

// ---- Lookups ---------------------------------------------------------------------------------

TimelineLane* DimenTrackManager::firstSelectedLane(int* index)
{
    const int i = firstSelectedLaneIndex(false);
    if (index)
        *index = i;
    return i >= 0 ? trackList_->lane(i) : nullptr;
}

TimelineLane* DimenTrackManager::firstLaneWithSelectedSegment(int* laneIndex, int* segmentIndex)
{
    for (int i = 0; trackList_ && i < trackList_->laneCount(); ++i) {
        TimelineLane* l = trackList_->lane(i);
        const int k = l->firstSelectedIndex();
        if (k >= 0) {
            if (laneIndex)
                *laneIndex = i;
            if (segmentIndex)
                *segmentIndex = k;
            return l;
        }
    }
    if (laneIndex)
        *laneIndex = -1;
    if (segmentIndex)
        *segmentIndex = -1;
    return nullptr;
}

TimelineLane* DimenTrackManager::firstLaneWithCurrentSegment(int* laneIndex, int* segmentIndex)
{
    for (int i = 0; trackList_ && i < trackList_->laneCount(); ++i) {
        TimelineLane* l = trackList_->lane(i);
        for (int k = 0; k < l->controlCount(); ++k) {
            TimelineSegmentControl* c = l->segmentControl(k);
            if (c->isSelected() && c->isCurrent()) {
                if (laneIndex)
                    *laneIndex = i;
                if (segmentIndex)
                    *segmentIndex = k;
                return l;
            }
        }
    }
    if (laneIndex)
        *laneIndex = -1;
    if (segmentIndex)
        *segmentIndex = -1;
    return nullptr;
}

TimelineSegmentControl* DimenTrackManager::currentSelectedSegmentControl()
{
    int k = -1;
    TimelineLane* l = firstLaneWithCurrentSegment(nullptr, &k);
    return l ? l->segmentControl(k) : nullptr;
}

TimelineLane* DimenTrackManager::laneOfSegmentControl(TimelineSegmentControl* control, int* laneIndex)
{
    const int i = laneIndexOfSegmentControl(control, nullptr);
    if (laneIndex)
        *laneIndex = i;
    return i >= 0 ? trackList_->lane(i) : nullptr;
}

TimelineLane* DimenTrackManager::laneOfObject(SceneItem* object, int* laneIndex)
{
    if (laneIndex)
        *laneIndex = -1;
    for (int i = 0; trackList_ && object && i < trackList_->laneCount(); ++i) {
        AnimTrack* t = laneTrack(i);
        if (t && t->findAssociatedObject(object, nullptr)) {
            if (laneIndex)
                *laneIndex = i;
            return trackList_->lane(i);
        }
    }
    return nullptr;
}

int DimenTrackManager::rowIndex(DimenAnimTrackRow* row)
{
    for (int i = 0; trackList_ && row && i < trackList_->laneCount(); ++i)
        if (trackList_->row(i) == row)
            return i;
    return -1;
}

int DimenTrackManager::rowIndexOfControl(const void* control)
{
    if (!trackList_ || !control)
        return -1;
    const int n = trackList_->laneCount();
    for (int i = 0; i < n; ++i)
        if (trackList_->row(i) && trackList_->row(i)->innerControl() == control)
            return i;
    DimenTrackButton* (TimelineTrackList::*lists[3])(int) = {
        &TimelineTrackList::visibilityButton, &TimelineTrackList::soloButton, &TimelineTrackList::lockButton};
    for (auto list : lists)
        for (int i = 0; i < n; ++i) {
            DimenTrackButton* b = (trackList_->*list)(i);
            if (b && b->innerControl() == control)
                return i;
        }
    return -1;
}

int DimenTrackManager::laneIndexOfSegmentControl(TimelineSegmentControl* control, int* segmentIndex)
{
    if (segmentIndex)
        *segmentIndex = -1;
    for (int i = 0; trackList_ && control && i < trackList_->laneCount(); ++i) {
        const int k = indexOfControl(trackList_->lane(i), control);
        if (k >= 0) {
            if (segmentIndex)
                *segmentIndex = k;
            return i;
        }
    }
    return -1;
}

void DimenTrackManager::segmentFrameExtent(int* first, int* last)
{
    int lo = -1, hi = -1;
    bool any = false;
    for (int i = 0; trackList_ && i < trackList_->laneCount(); ++i) {
        TimelineLane* l = trackList_->lane(i);
        for (int k = 0; k < l->controlCount(); ++k) {
            AnimTrackSegment* seg = l->segmentControl(k)->segment();
            if (!seg)
                continue;
            if (!any || seg->frameStart() < lo)
                lo = seg->frameStart();
            if (!any || seg->frameEnd() > hi)
                hi = seg->frameEnd();
            any = true;
        }
    }
    if (first)
        *first = lo;
    if (last)
        *last = hi;
}

TimelineSegmentControl* DimenTrackManager::singleSelectedSegment()
{
    TimelineLane* l = track(0);
    AnimTrack* t = l ? l->track() : nullptr;
    if (!t || t->trackType() != AnimTrack::ObjectTrack || l->selectedCount() != 1)
        return nullptr;
    return l->selectedControl();
}

int DimenTrackManager::firstSelectedLaneIndex(bool)
{
    for (int i = 0; trackList_ && i < trackList_->laneCount(); ++i)
        if (trackList_->lane(i)->rowSelected())
            return i;
    return -1;
}

int DimenTrackManager::lastSelectedLaneIndex(bool)
{
    for (int i = trackList_ ? trackList_->laneCount() - 1 : -1; i >= 0; --i)
        if (trackList_->lane(i)->rowSelected())
            return i;
    return -1;
}

TimelineSegmentControl* DimenTrackManager::segmentControlAt(TimelineLane* lane, int i)
{
    return trackList_ && lane && i >= 0 && i < lane->controlCount() ? lane->segmentControl(i) : nullptr;
}

int DimenTrackManager::selectedCount(TimelineLane* lane)
{
    return trackList_ && lane ? lane->selectedCount() : 0;
}

int DimenTrackManager::indexOfControl(TimelineLane* lane, TimelineSegmentControl* control)
{
    for (int k = 0; trackList_ && lane && control && k < lane->controlCount(); ++k)
        if (lane->segmentControl(k) == control)
            return k;
    return -1;
}

int DimenTrackManager::firstSelectedIndex(TimelineLane* lane)
{
    return trackList_ && lane ? lane->firstSelectedIndex() : -1;
}

int DimenTrackManager::lastSelectedIndex(TimelineLane* lane)
{
    return trackList_ && lane ? lane->lastSelectedIndex() : -1;
}

TimelineSegmentControl* DimenTrackManager::currentSegmentControl()
{
    for (int i = 0; trackList_ && i < trackList_->laneCount(); ++i) {
        TimelineLane* l = trackList_->lane(i);
        for (int k = 0; k < l->controlCount(); ++k)
            if (l->segmentControl(k)->isCurrent())
                return l->segmentControl(k);
    }
    return nullptr;
}

namespace {

// The segment of the lane's selected current control, or null.
AnimTrackSegment* CurrentSegmentOf(TimelineLane* lane)
{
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
    for (std::size_t i = 0; i < lines.size() && i < groupLines.size(); ++i)
        if (groupLines[i] && lines[i].size() > 4)
            out->push_back(lines[i].substr(4));
}

void DimenTrackManager::addToGroup(TimelineLane* lane, SceneItem* group, const SceneItemList& objects)
{
    AnimTrackSegment* segment = CurrentSegmentOf(lane);
    if (!segment || !group || !AnimTrackSegment::findGroupByNode(segment->groups(), group))
        return;
    segment->addToGroup(group, objects);
    segment->reparentElements(segment->elements(), segment->groups());
    segment->setNeedsRecompute(true);
}

TimelineSegmentControl* DimenTrackManager::soleSegmentControl()
{
    TimelineLane* first = trackList_ ? trackList_->lane(0) : nullptr;
    if (!first || laneLock(first) == 2 || first->controlCount() != 1)
        return nullptr;
    return first->segmentControl(0);
}

bool DimenTrackManager::canMoveObjectsToTrack(int target, const SceneItemList& items)
{
    bool object = false;
    for (int i = 0; i < items.count() && !object; ++i)
        object = items.item(i) && items.item(i)->kind() == kItemObject;
    if (!object)
        return false;
    if (target == -1)
        return true;
    AnimTrack* t = laneTrack(target);
    return t && t->trackType() == AnimTrack::ObjectTrack;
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
    snapFrames_.clear();
    TimelineRuler* ruler = trackList_ ? trackList_->timeRuler() : nullptr;
    if (!ruler)
        return;
    const long long span = static_cast<long long>(ruler->lastFrame()) - ruler->firstFrame();
    if (span / 50 == 0)
        return;
    auto add = [this](int f) {
        if (snapFrames_.count() == 0 || snapFrames_.item(snapFrames_.count() - 1) != f)
            snapFrames_.append(f);
    };
    if (includeFrame)
        add(frame);
    add(frameStart());
    add(frameEnd());
    for (int i = 0; i < trackList_->laneCount(); ++i) {
        TimelineLane* l = trackList_->lane(i);
        const int n = l->controlCount();
        for (int k = 0; k < n; ++k) {
            TimelineSegmentControl* c = l->segmentControl(k);
            TimelineSegmentControl* previous = k > 0 ? l->segmentControl(k - 1) : nullptr;
            AnimTrackSegment* seg = c->segment();
            if (!seg)
                continue;
            const bool selected = c->isSelected() || (previous && previous->isSelected());
            if (c != dragged && !(excludeSelected && selected))
                add(seg->frameStart());
            if (k == n - 1 && !(excludeSelected && c->isSelected()))
                add(seg->frameEnd() + 1);
        }
    }
}

int DimenTrackManager::snapFrame(int frame)
{
    TimelineRuler* ruler = trackList_ ? trackList_->timeRuler() : nullptr;
    if (!ruler)
        return frame;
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

// ---- Geometry of drags across lanes ----------------------------------------------------------

void DimenTrackManager::scaleSelection(TimelineLane* lane, int first, int last, int anchor, double factor,
                                       bool fromLeft)
{
    if (!trackList_ || !lane || first < 0 || last < first || last >= lane->controlCount())
        return;
    int previousNewEnd = 0;
    int firstNewStart = 0, lastNewEnd = 0;
    for (int i = first; i <= last; ++i) {
        TimelineSegmentControl* c = lane->segmentControl(i);
        AnimTrackSegment* seg = c->segment();
        if (!seg)
            continue;
        const double s = c->savedStart(), e = c->savedEnd();
        int ns = Truncated(fromLeft ? anchor - (anchor - s) * factor : anchor + (s - anchor) * factor);
        int ne = Truncated(fromLeft ? anchor - (anchor - e) * factor : anchor + (e - anchor) * factor);
        if (i > first && lane->segmentControl(i - 1)->savedEnd() == c->savedStart() - 1)
            ns = previousNewEnd + 1;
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
            if (neighbour->savedEnd() != selectionStart - 1 && neighbour->savedEnd() < end)
                end = neighbour->savedEnd();
            nseg->setFrameEnd(end);
        } else {
            // Keeps its end; never shares a frame with the last scaled segment.
            const int selectionEnd = lane->segmentControl(last)->savedEnd();
            const int end = nseg->frameEnd();
            int start = lastNewEnd + 1;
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
    if (!trackList_ || !lane || first < 0 || last < first || last >= lane->controlCount())
        return 0;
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
        const long long limit = neighboursFollow ? static_cast<long long>(p->frameStart()) + 1 - a->frameStart()
                                                 : static_cast<long long>(p->frameEnd()) + 1 - a->frameStart();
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
    if (query && *query == kDragNoAnswer) {
        *query = delta;
        return delta;
    }
    for (int i = first; i <= last; ++i) {
        TimelineSegmentControl* c = lane->segmentControl(i);
        if (AnimTrackSegment* seg = c->segment()) {
            seg->setFrameStart(seg->frameStart() + delta);
            placeControl(lane, c);
        }
    }
    if (neighboursFollow) {
        if (before && before->segment()) {
            before->segment()->setFrameEnd(a->frameStart() - 1);
            placeControl(lane, before);
        }
        if (after && after->segment()) {
            AnimTrackSegment* q = after->segment();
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
