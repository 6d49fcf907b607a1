// The rows of the timeline window: lanes built and refreshed, the row
// buttons' states, the selection of lanes and segment controls, and lookups.
#include "animation/DimenTrackRows.h"

#include <string>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "animation/TimelinePieces.h"

namespace {

// The largest code of each state a row button may store.
const int kLastVisCode = 1;
// One higher than the other two because solo has a third state, the ghost.
const int kLastSoloCode = 2;
// Lock code 2, which cameraTrackDisabled tests for, lies above this limit and so cannot be stored
// through setTrackLock.
const int kLastLockCode = 1;

// The solo code of a track as the solo button's state: "on" 1, "off" 0, "ghost" 2.
int SoloButtonState(int solo)
{
    // Solo codes 0 and 1 swap places on the button, and everything else shows as ghost. Visibility
    // and lock codes are handed to their buttons unchanged.
    return solo == 0 ? 1 : (solo == 1 ? 0 : 2);
}

// Lanes from to to (none when to is below from) become active with their rows and tracks
// selected; every other lane inactive.
void SetLanesActive(TimelineTrackList* list, int from, int to)
{
    // Visits the lanes outside the range too, so a call replaces the earlier selection. The range
    // 0 to -1 contains no index and switches every lane off.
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

// ---- Building and refreshing --------------------------------------------------------------

void DimenTrackRows::rebuildAfterSceneChange(bool refreshList)
{
    // Builds the lanes anew while keeping the scene's selection. The selection is remembered by
    // name, cleared for the rebuild and then looked up again, so no item pointer is held across
    // it.
    SceneX* s = manager_.scene();
    if (!s)
        return;
    std::vector<std::string> remembered;
    for (int i = 0; i < s->selectionCount(); ++i) {
        SceneItem* item = s->selectedItem(i);
        // An item is remembered if looking up its name leads back to that same item. One that
        // shares its name with an earlier find would otherwise bring back a different item.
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
        // Restored in the remembered order, which matters because syncToSelection goes by the
        // first selected item. Names that no longer lead to an object or group are dropped.
        SceneItem* item = s->findObject(name.c_str());
        if (!item)
            item = s->findGroup(name.c_str());
        if (item)
            s->addToSelection(item);
    }
}

void DimenTrackRows::rebuildLanes()
{
    // Throws the lanes away and makes them again from the scene's tracks. Button states, lane
    // activity and control flags are read back from the tracks and segments, which outlive the
    // lanes.
    SceneX* s = manager_.scene();
    if (!trackList_ || !s)
        return;
    // Removed from the end, so the indexes still to be visited do not shift.
    for (int i = trackList_->laneCount() - 1; i >= 0; --i)
        trackList_->removeLane(i);
    for (int i = 0; i < s->trackCount(); ++i) {
        AnimTrack* t = static_cast<AnimTrack*>(s->track(i));
        SceneItemList items(0, 10);
        // A camera track gets the scene's first camera as its item; other tracks supply their own
        // associated objects.
        if (t->trackType() == AnimTrack::CameraTrack) {
            if (s->cameraCount() > 0)
                items.append(s->camera(0));
        } else {
            t->associatedObjects(&items);
        }
        manager_.addTrackFor(t, items, false);
        // The lane showing the track: the last one, or the first for a camera track.
        int last = trackList_->laneCount() - 1;
        while (last >= 0 && trackList_->lane(last)->track() != t)
            --last;
        // When no lane shows the track, last has run down to -1. The code counts on a null lane
        // for that index and goes on with the next track.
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
        // One control per segment, in segment order. The type test passed to newSegmentControl is
        // true for poses.
        for (int k = 0; k < t->segmentCount(); ++k) {
            AnimTrackSegment* seg = t->segment(k);
            seg->ensureGroupNodes();
            const qrRect rect = lane->controlRect(seg->frameStart(), seg->frameEnd(), manager_.visibleFrameStart(),
                                                  manager_.visibleFrameEnd(), manager_.frameStart(),
                                                  manager_.frameEnd());
            TimelineSegmentControl* c = lane->newSegmentControl(rect, "Segment", seg, k, seg->segmentType() == 0);
            if (!c)
                continue;
            // The position handed over is the index of the preceding segment: -1 for the first
            // segment, 2 for the fourth.
            lane->insertControl(c, k - 1);
            // The two flags live in the segment, so a selected or current control is selected or
            // current again after the rebuild.
            c->setSelected(seg->controlFlag1());
            c->setCurrent(seg->controlFlag2());
            c->update();
        }
    }
    manager_.invalidateTracks(nullptr);
}

void DimenTrackRows::refreshWindow(TimelineLane* lane)
{
    if (!trackList_)
        return;
    // A given lane limits the first redraw to itself; null redraws every lane. The list is redrawn
    // in both cases.
    if (lane)
        lane->redraw();
    else
        for (int i = 0; i < trackList_->laneCount(); ++i)
            if (TimelineLane* l = trackList_->lane(i))
                l->redraw();
    trackList_->redraw();
    trackList_->redrawLanes();
}

// With a lane, its controls are placed again from their segments' frames. Without one, the new
// visible and whole frame ranges are handed to the track list. The result is 0 on every path.
int DimenTrackRows::updateTimeRange(TimelineLane* lane)
{
    if (!trackList_)
        return 0;
    if (lane) {
        for (int i = 0; i < lane->controlCount(); ++i)
            placeControl(lane, lane->segmentControl(i));
        lane->redraw();
    } else if (manager_.scene()) {
        trackList_->setFrameRange(manager_.visibleFrameStart(), manager_.visibleFrameEnd(), manager_.frameStart(),
                                  manager_.frameEnd());
    }
    return 0;
}

void DimenTrackRows::placeControl(TimelineLane* lane, TimelineSegmentControl* control)
{
    // A control without a segment has no frames to place it by and keeps its rectangle. The range
    // arguments must stay the same as in rebuildLanes, or controls would jump between a rebuild
    // and a range update.
    AnimTrackSegment* seg = control ? control->segment() : nullptr;
    if (!lane || !seg)
        return;
    control->setRect(lane->controlRect(seg->frameStart(), seg->frameEnd(), manager_.visibleFrameStart(),
                                       manager_.visibleFrameEnd(), manager_.frameStart(), manager_.frameEnd()));
}

void DimenTrackRows::refreshSegmentLabels()
{
    // The null tests sit in the loop conditions, so a missing list or lane simply ends the loop.
    for (int i = 0; trackList_ && i < trackList_->laneCount(); ++i) {
        TimelineLane* lane = trackList_->lane(i);
        for (int k = 0; lane && k < lane->controlCount(); ++k)
            lane->segmentControl(k)->refreshLabel();
    }
}

void DimenTrackRows::setSegmentControlsHidden(bool hidden)
{
    // Affects the camera lane alone; without one nothing happens.
    TimelineLane* lane = cameraLane();
    for (int k = 0; lane && k < lane->controlCount(); ++k)
        lane->segmentControl(k)->show(!hidden);
}

// ---- Row buttons --------------------------------------------------------------------------

int DimenTrackRows::setTrackVisibility(TimelineLane* lane, int code)
{
    return storeTrackState(lane, code, kLastVisCode, &AnimTrack::setVis);
}

int DimenTrackRows::setTrackSolo(TimelineLane* lane, int code)
{
    return storeTrackState(lane, code, kLastSoloCode, &AnimTrack::setSolo);
}

int DimenTrackRows::setTrackLock(TimelineLane* lane, int code)
{
    return storeTrackState(lane, code, kLastLockCode, &AnimTrack::setLock);
}

int DimenTrackRows::storeTrackState(TimelineLane* lane, int code, int lastCode, void (AnimTrack::*store)(int))
{
    // Common to the three row buttons, which differ in the largest code and the AnimTrack setter
    // passed in. A code out of range is ignored without an error: solo 3 changes nothing and still
    // returns 0.
    AnimTrack* t = lane ? lane->track() : nullptr;
    if (!t || code < 0 || code > lastCode)
        return 0;
    (t->*store)(code);
    // Follows the store, since the visibility is worked out from the tracks' states; the lane and
    // the preview are redrawn after that.
    manager_.applyTrackVisibility();
    lane->redraw();
    manager_.services()->requestPreviewRedraw();
    return 0;
}

bool DimenTrackRows::cameraTrackDisabled()
{
    TimelineLane* lane = cameraLane();
    // Without a camera lane the answer is false, the same as for a camera track with another lock
    // code.
    AnimTrack* t = lane ? lane->track() : nullptr;
    return t && t->lock() == 2;
}

// ---- Selection ----------------------------------------------------------------------------

void DimenTrackRows::selectLane(TimelineLane* lane, bool, bool extend)
{
    // A null or unknown lane, or a missing track list, gives -1 here, so the list is known to
    // exist further down.
    const int target = laneIndex(lane);
    if (target < 0)
        return;
    int from = target, to = target;
    // Extending stretches the range over the lanes already selected. With 2 and 3 selected, lane 5
    // gives 2 to 5 and lane 1 gives 1 to 3. With none selected, both lookups return -1 and the
    // target stands alone.
    if (extend) {
        const int first = firstSelectedLaneIndex();
        const int last = lastSelectedLaneIndex();
        if (first >= 0 && first < from)
            from = first;
        if (last > to)
            to = last;
    }
    SetLanesActive(trackList_, from, to);
    refreshWindow(nullptr);
}

void DimenTrackRows::selectLaneSegments(int index)
{
    if (!trackList_)
        return;
    // Every lane is cleared first, so the call replaces the selection. An index that matches no
    // lane, other than -1, therefore leaves nothing selected.
    for (int i = 0; i < trackList_->laneCount(); ++i) {
        TimelineLane* l = trackList_->lane(i);
        l->selectSegments(nullptr, false, false);
        l->setActive(false);
    }
    TimelineLane* focus = nullptr;
    for (int i = 0; i < trackList_->laneCount(); ++i) {
        // -1 stands for all lanes. The focus then goes to the first of them.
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

void DimenTrackRows::refreshSegmentControls(TimelineSegmentControl* control, bool select, bool range, bool)
{
    if (!trackList_)
        return;
    // Fetched before the selection changes, because the steps below compare this earlier current
    // control with the new selection.
    TimelineSegmentControl* current = currentSegmentControl();
    TimelineLane* lane = control ? laneOfSegmentControl(control, nullptr) : nullptr;
    if (lane) {
        lane->selectSegments(control, select, range);
        selectLane(lane, true, range);
    }
    // Leaves at most the earlier current control marked, also when the call came without a control
    // or with one that no lane holds.
    for (int i = 0; i < trackList_->laneCount(); ++i) {
        TimelineLane* l = trackList_->lane(i);
        for (int k = 0; k < l->controlCount(); ++k) {
            TimelineSegmentControl* c = l->segmentControl(k);
            if (c != current)
                c->setCurrent(false);
        }
    }
    if (lane) {
        // The current control stays while it is still selected, so a growing range keeps its
        // starting point. If it lost its selection, the mark moves to the lane's first selected
        // control; if there was none, the given control gets it.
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

void DimenTrackRows::clearSegmentSelection(TimelineLane* lane)
{
    // A null lane means all lanes. Both marks are removed, but whether a lane is active is left
    // alone.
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

void DimenTrackRows::syncToSelection()
{
    SceneX* s = manager_.scene();
    if (!trackList_ || !s)
        return;
    SceneItem* first = s->selectionCount() > 0 ? s->selectedItem(0) : nullptr;
    // A null object, as with an empty scene selection, finds no lane and leads to the branch that
    // switches all lanes off.
    TimelineLane* lane = laneOfObject(first, nullptr);
    // Also removes the current mark, so refreshSegmentControls below finds no current control and
    // gives the mark to the one passed in.
    clearSegmentSelection(nullptr);
    if (!lane) {
        SetLanesActive(trackList_, 0, -1);
        refreshWindow(nullptr);
        return;
    }
    AnimTrack* t = lane->track();
    AnimTrackSegment* shown = t ? t->segmentAtFrame(manager_.currentFrame(), nullptr) : nullptr;
    TimelineSegmentControl* control = nullptr;
    // Matches by segment, since segmentAtFrame knows nothing of controls. The loop does not run
    // when no segment covers the current frame, and just the lane is selected then.
    for (int k = 0; shown && !control && k < lane->controlCount(); ++k)
        if (lane->segmentControl(k)->segment() == shown)
            control = lane->segmentControl(k);
    if (control)
        refreshSegmentControls(control, true, false, true);
    else
        selectLane(lane, false, false);
}

void DimenTrackRows::selectAdjacentSegment(TimelineLane* lane, bool range, int step)
{
    if (!trackList_ || !lane)
        return;
    // Starts from the lane's current control; a lane without one is left unchanged.
    int index = -1;
    for (int k = 0; k < lane->controlCount(); ++k)
        if (lane->segmentControl(k)->isCurrent()) {
            index = k;
            break;
        }
    if (index < 0)
        return;
    // step gives direction and stride, normally 1 or -1. It must not be 0, or a skipped segment
    // would hold the loop at the same index. Running off either end changes nothing.
    for (int k = index + step; k >= 0 && k < lane->controlCount(); k += step) {
        TimelineSegmentControl* c = lane->segmentControl(k);
        AnimTrackSegment* seg = c->segment();
        // A segment whose end lies before its start covers no frame and is passed over. From
        // control 2 with step 1, if segment 3 runs from 50 to 49, control 4 is selected.
        if (seg && seg->frameEnd() < seg->frameStart())
            continue;
        refreshSegmentControls(c, true, range, true);
        return;
    }
}

// ---- Lookups ------------------------------------------------------------------------------

TimelineLane* DimenTrackRows::lane(int i)
{
    // Indexes out of range give null, so callers can pass a lookup's -1 straight in.
    if (!trackList_ || i < 0 || i >= trackList_->laneCount())
        return nullptr;
    return trackList_->lane(i);
}

AnimTrack* DimenTrackRows::laneTrack(int i)
{
    TimelineLane* l = lane(i);
    return l ? l->track() : nullptr;
}

TimelineLane* DimenTrackRows::cameraLane()
{
    // The first camera track in lane order counts.
    for (int i = 0; trackList_ && i < trackList_->laneCount(); ++i) {
        AnimTrack* t = laneTrack(i);
        if (t && t->trackType() == AnimTrack::CameraTrack)
            return lane(i);
    }
    return nullptr;
}

int DimenTrackRows::laneIndex(TimelineLane* lane)
{
    // A missing list or a null lane starts the loop at -1, so it ends at once and -1 is returned.
    for (int i = trackList_ && lane ? trackList_->laneCount() - 1 : -1; i >= 0; --i)
        if (trackList_->lane(i) == lane)
            return i;
    return -1;
}

TimelineLane* DimenTrackRows::firstSelectedLane(int* index)
{
    // An index of 0 or more proves that the list exists, so it is used without a further test.
    const int i = firstSelectedLaneIndex();
    if (index)
        *index = i;
    return i >= 0 ? trackList_->lane(i) : nullptr;
}

template <class IndexIn>
TimelineLane* DimenTrackRows::firstLaneWith(int* laneIndex, int* segmentIndex, IndexIn indexIn)
{
    // Walks the lanes until indexIn gives a segment index of 0 or more for one of them. Both
    // output pointers may be null; otherwise they are set on every path, to -1 when no lane fits.
    for (int i = 0; trackList_ && i < trackList_->laneCount(); ++i) {
        TimelineLane* l = trackList_->lane(i);
        const int k = indexIn(l);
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

TimelineLane* DimenTrackRows::firstLaneWithSelectedSegment(int* laneIndex, int* segmentIndex)
{
    return firstLaneWith(laneIndex, segmentIndex, [](TimelineLane* l) { return l->firstSelectedIndex(); });
}

TimelineLane* DimenTrackRows::firstLaneWithCurrentSegment(int* laneIndex, int* segmentIndex)
{
    // Asks for a control that is selected and current at once, whereas currentSegmentControl is
    // content with the current mark.
    return firstLaneWith(laneIndex, segmentIndex, [](TimelineLane* l) {
        for (int k = 0; k < l->controlCount(); ++k)
            if (l->segmentControl(k)->isSelected() && l->segmentControl(k)->isCurrent())
                return k;
        return -1;
    });
}

TimelineSegmentControl* DimenTrackRows::currentSelectedSegmentControl()
{
    int k = -1;
    // k is valid whenever a lane is returned, so the control can be fetched without a range check.
    TimelineLane* l = firstLaneWithCurrentSegment(nullptr, &k);
    return l ? l->segmentControl(k) : nullptr;
}

TimelineLane* DimenTrackRows::laneOfSegmentControl(TimelineSegmentControl* control, int* laneIndex)
{
    const int i = laneIndexOfSegmentControl(control, nullptr);
    if (laneIndex)
        *laneIndex = i;
    return i >= 0 ? trackList_->lane(i) : nullptr;
}

TimelineLane* DimenTrackRows::laneOfObject(SceneItem* object, int* laneIndex)
{
    // Set in advance, so the early loop end for a null object or missing list also reports -1.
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

int DimenTrackRows::rowIndex(DimenAnimTrackRow* row)
{
    for (int i = 0; trackList_ && row && i < trackList_->laneCount(); ++i)
        if (trackList_->row(i) == row)
            return i;
    return -1;
}

template <class Match>
int DimenTrackRows::rowIndexWhere(Match match)
{
    if (!trackList_)
        return -1;
    const int n = trackList_->laneCount();
    // Rows are tried for all lanes before any button. A match on row 5 thus wins over one on the
    // visibility button of row 2.
    for (int i = 0; i < n; ++i)
        if (trackList_->row(i) && match(trackList_->row(i)))
            return i;
    // The three button columns as member function pointers, searched in the order visibility,
    // solo, lock.
    DimenTrackButton* (TimelineTrackList::*lists[3])(int) = {
        &TimelineTrackList::visibilityButton, &TimelineTrackList::soloButton, &TimelineTrackList::lockButton};
    for (auto list : lists)
        for (int i = 0; i < n; ++i) {
            DimenTrackButton* b = (trackList_->*list)(i);
            if (b && match(b))
                return i;
        }
    return -1;
}

int DimenTrackRows::rowIndexOfControl(const void* control)
{
    // Without this test a null would match the first row or button whose inner control is null.
    if (!control)
        return -1;
    // The lambda takes auto* because rowIndexWhere calls it with rows and with buttons, which are
    // different types; both must offer innerControl().
    return rowIndexWhere([control](auto* c) { return c->innerControl() == control; });
}

int DimenTrackRows::rowIndexOfKey(int key)
{
    return rowIndexWhere([key](auto* c) { return c->rowKey() == key; });
}

int DimenTrackRows::laneIndexOfSegmentControl(TimelineSegmentControl* control, int* segmentIndex)
{
    // Set before the search, so a control that is not found leaves no stale index with the caller.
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

void DimenTrackRows::segmentFrameExtent(int* first, int* last)
{
    int lo = -1, hi = -1;
    // Marks whether a segment was seen, since -1 in lo and hi could not tell an empty timeline
    // from real frames. Segments 10 to 20 and 5 to 12 give 5 and 20; without segments both results
    // stay -1.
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

TimelineSegmentControl* DimenTrackRows::singleSelectedSegment()
{
    // Looks at the first lane alone, and gives null unless it shows an object track with exactly
    // one selected control.
    TimelineLane* l = lane(0);
    AnimTrack* t = l ? l->track() : nullptr;
    if (!t || t->trackType() != AnimTrack::ObjectTrack || l->selectedCount() != 1)
        return nullptr;
    return l->selectedControl();
}

int DimenTrackRows::firstSelectedLaneIndex()
{
    // Goes by the row's selected state, which SetLanesActive sets together with the lane's and the
    // track's.
    for (int i = 0; trackList_ && i < trackList_->laneCount(); ++i)
        if (trackList_->lane(i)->rowSelected())
            return i;
    return -1;
}

int DimenTrackRows::lastSelectedLaneIndex()
{
    // Searches from the end; together with the first index this bounds the range that selectLane
    // extends.
    for (int i = trackList_ ? trackList_->laneCount() - 1 : -1; i >= 0; --i)
        if (trackList_->lane(i)->rowSelected())
            return i;
    return -1;
}

TimelineSegmentControl* DimenTrackRows::segmentControlAt(TimelineLane* lane, int i)
{
    // Accepts -1, so the result of firstSelectedIndex can be passed in unchecked and gives null
    // when nothing is selected.
    return trackList_ && lane && i >= 0 && i < lane->controlCount() ? lane->segmentControl(i) : nullptr;
}

int DimenTrackRows::selectedCount(TimelineLane* lane)
{
    return trackList_ && lane ? lane->selectedCount() : 0;
}

int DimenTrackRows::indexOfControl(TimelineLane* lane, TimelineSegmentControl* control)
{
    // Compares control pointers; a null lane or control ends the loop before it starts.
    for (int k = 0; trackList_ && lane && control && k < lane->controlCount(); ++k)
        if (lane->segmentControl(k) == control)
            return k;
    return -1;
}

int DimenTrackRows::firstSelectedIndex(TimelineLane* lane)
{
    return trackList_ && lane ? lane->firstSelectedIndex() : -1;
}

int DimenTrackRows::lastSelectedIndex(TimelineLane* lane)
{
    return trackList_ && lane ? lane->lastSelectedIndex() : -1;
}

TimelineSegmentControl* DimenTrackRows::currentSegmentControl()
{
    // refreshSegmentControls keeps at most one control current. Should several carry the mark, the
    // first in lane order is returned.
    for (int i = 0; trackList_ && i < trackList_->laneCount(); ++i) {
        TimelineLane* l = trackList_->lane(i);
        for (int k = 0; k < l->controlCount(); ++k)
            if (l->segmentControl(k)->isCurrent())
                return l->segmentControl(k);
    }
    return nullptr;
}

TimelineSegmentControl* DimenTrackRows::soleSegmentControl()
{
    TimelineLane* first = trackList_ ? trackList_->lane(0) : nullptr;
    // A first lane with lock code 2 counts as having no control, as does one with several.
    if (!first || manager_.laneLock(first) == 2 || first->controlCount() != 1)
        return nullptr;
    return first->segmentControl(0);
}

bool DimenTrackRows::canMoveObjectsToTrack(int target, const SceneItemList& items)
{
    bool object = false;
    // One object among the items is enough; the loop stops at the first and the rest may be of
    // other kinds or null.
    for (int i = 0; i < items.count() && !object; ++i)
        object = items.item(i) && items.item(i)->kind() == kItemObject;
    if (!object)
        return false;
    // -1 names no existing lane, so there is no track type to check. Other targets must be object
    // tracks, and an index out of range gives a null track and false.
    if (target == -1)
        return true;
    AnimTrack* t = laneTrack(target);
    return t && t->trackType() == AnimTrack::ObjectTrack;
}
