// The track manager's editing of tracks and segments.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "animation/TimelinePieces.h"
#include "animation/TrackLaneModel.h"
#include "animation/AnimPose.h"
#include "core/errors.h"
#include "toolkit/Alerts.h"

namespace {

// The items with each group replaced by its direct children; nulls dropped.
SceneItemList ExpandGroups(SceneX* scene, const SceneItemList& items)
{
    SceneItemList out(0, 10);
    for (int i = 0; i < items.count(); ++i) {
        SceneItem* item = items.item(i);
        if (!item)
            continue;
        if (item->kind() != kItemGroup) {
            out.append(item);
            continue;
        }
        SceneNode* group = static_cast<SceneNode*>(item);
        for (int k = 0; scene && k < scene->objectCount(); ++k)
            if (scene->object(k)->parent() == group)
                out.append(scene->object(k));
    }
    return out;
}

// The items of the list in the scene's object list, or -1.
int ObjectIndexOf(SceneX* scene, SceneItem* item)
{
    for (int i = 0; scene && item && i < scene->objectCount(); ++i)
        if (scene->object(i) == item)
            return i;
    return -1;
}

bool HasObjects(TimelineLane* lane)
{
    SceneItemList objects(0, 10);
    lane->objects(&objects);
    for (int i = 0; i < objects.count(); ++i)
        if (objects.item(i))
            return true;
    return false;
}

int RoundedFrame(double v)
{
    v = std::trunc(v);
    if (!(v == v))
        return 0;
    return v >= 2147483647.0 ? 2147483647 : (v <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(v));
}

}  // namespace

int DimenTrackManager::addTrack(const char* name, const SceneItemList& items, int type, bool create,
                                bool selectLane, bool, bool)
{
    SceneX* s = scene();
    if (!s)
        return 0;
    AnimTrack* t = nullptr;
    if (create) {
        char unique[256];
        std::snprintf(unique, sizeof unique, "%s", name ? name : "Object Track");
        if (s->findItem(unique))
            s->makeUniqueName(unique);
        t = new AnimTrack(s, unique, type);
        if (!t)
            ThrowOutOfMemory();
    } else {
        t = static_cast<AnimTrack*>(s->findTrack(name));
        if (!t)
            return 0;
    }
    return addTrackFor(t, items, selectLane);
}

int DimenTrackManager::addTrackFor(AnimTrack* t, const SceneItemList& items, bool selectLane)
{
    SceneX* s = scene();
    if (!s || !t)
        return 0;
    // A light track gets its row and lane as an object track does (row i shows track i).
    if (t->trackType() == AnimTrack::ObjectTrack || t->trackType() == AnimTrack::LightTrack) {
        SceneItemList objects = ExpandGroups(s, items);
        releaseObjects(items, true);
        dissolveEmptyGroups();
        invalidateTracks(nullptr);
        services_->refreshObjectList();
        services_->updateCurrentObject();
        if (trackList()) {
            TimelineLane* lane = trackList()->addLane(t);
            if (lane) {
                lane->setObjects(objects, true);
                if (selectLane)
                    this->selectLane(lane, true, false);
            }
        } else {
            t->setAssociatedObjects(objects);
        }
    } else if (t->trackType() == AnimTrack::CameraTrack) {
        s->removeItem(t, kItemTrack);
        s->insertItem(t, kItemTrack, -1);
        SceneItemList cameras(0, 1);
        if (s->cameraCount() > 0)
            cameras.append(s->camera(0));
        if (trackList()) {
            TimelineLane* lane = trackList()->addLane(t);
            if (lane) {
                lane->setCameras(cameras);
                if (selectLane)
                    this->selectLane(lane, true, false);
            }
            if (cameraSamplesActive_)
                t->setLock(2);
        } else {
            t->setAssociatedObjects(cameras);
        }
    }
    return 0;
}

void DimenTrackManager::releaseObjects(const SceneItemList& items, bool)
{
    SceneX* s = scene();
    SceneItemList objects = ExpandGroups(s, items);
    if (!trackList()) {
        // Without a window lane i shows track i.
        for (int i = 0; s && i < s->trackCount(); ++i)
            TrackLaneModel::removeObjects(static_cast<AnimTrack*>(s->track(i)), objects);
        return;
    }
    for (int i = 0; i < trackList()->laneCount(); ++i)
        if (TimelineLane* lane = trackList()->lane(i))
            lane->removeObjects(objects);
}

void DimenTrackManager::createDefaultObjectTrack()
{
    SceneX* s = scene();
    if (!s)
        return;
    SceneItemList loose(0, 10);
    for (int i = 0; i < s->objectCount(); ++i) {
        SceneItem* o = s->object(i);
        const bool shown = trackList() ? laneOfObject(o, nullptr) != nullptr
                                       : trackOfObject(o, nullptr) != nullptr;
        if (!shown)
            loose.append(o);
    }
    if (loose.count() > 0)
        addTrack("Object Track", loose, AnimTrack::ObjectTrack, true, true, true, false);
}

void DimenTrackManager::createObjectTrackForAllObjects(int, bool flag)
{
    SceneX* s = scene();
    if (!s)
        return;
    SceneItemList all(0, 10);
    for (int i = 0; i < s->objectCount(); ++i)
        all.append(s->object(i));
    addTrack("Object Track", all, AnimTrack::ObjectTrack, true, true, true, flag);
    if (trackList() && trackList()->laneCount() > 0)
        invalidateTracks(trackList()->lane(trackList()->laneCount() - 1));
    gotoFrame(currentFrame());
}

int DimenTrackManager::addObjectsToTrack(int laneIndex, const SceneItemList& objects, SceneItem* after,
                                         bool before)
{
    SceneX* s = scene();
    if (!s)
        return 0;
    SceneItemList copy(objects);
    if (laneIndex < 0) {
        if (!trackList())
            return 0;
        addTrack("Object Track", copy, AnimTrack::ObjectTrack, true, true, true, false);
        laneIndex = trackList()->laneCount() - 1;
    } else if (trackList()) {
        releaseObjects(copy, true);
        dissolveEmptyGroups();
    } else {
        // Without a window lane i shows track i; the objects leave every other track.
        SceneItemList expanded = ExpandGroups(s, copy);
        for (int i = 0; i < s->trackCount(); ++i)
            if (i != laneIndex)
                TrackLaneModel::removeObjects(static_cast<AnimTrack*>(s->track(i)), expanded);
        dissolveEmptyGroups();
    }
    TimelineLane* lane = track(laneIndex);
    AnimTrack* t = trackList()
                       ? laneTrack(laneIndex)
                       : (laneIndex < s->trackCount() ? static_cast<AnimTrack*>(s->track(laneIndex)) : nullptr);
    if (!t)
        return 0;
    for (int i = 0; i < copy.count(); ++i)
        for (int k = 0; k < t->segmentCount(); ++k)
            TrackLaneModel::addElement(t->segment(k), copy.item(i), after, before);
    t->insertAssociatedObjects(copy, after, !before);
    if (lane) {
        lane->setActive(true);
        if (DimenAnimTrackRow* row = trackList()->row(laneIndex))
            row->setSelected(true);
    }
    return 0;
}

void DimenTrackManager::duplicateSelectedTracks()
{
    SceneX* s = scene();
    if (!trackList() || !s)
        return;
    const int oldCount = trackList()->laneCount();
    std::vector<TimelineLane*> noted;
    for (int i = 0; i < oldCount; ++i)
        if (trackList()->lane(i)->rowSelected())
            noted.push_back(trackList()->lane(i));
    for (TimelineLane* lane : noted) {
        AnimTrack* t = lane->track();
        if (!t || t->trackType() != AnimTrack::ObjectTrack) {
            ShowMessage("Only Object Tracks may be duplicated.");
            continue;
        }
        selectTrackObjects(t, false);
        SceneItemList sources(0, 10), copies(0, 10);
        for (int i = 0; i < s->selectionCount(); ++i)
            sources.append(s->selectedItem(i));
        services_->duplicateObjects(t->name(), sources, &copies);
        if (copies.count() == 0)
            continue;
        addTrack(t->name(), copies, AnimTrack::ObjectTrack, true, false, false, false);
        TimelineLane* copyLane = trackList()->lane(trackList()->laneCount() - 1);
        if (copyLane)
            copyLane->copySegmentsFrom(lane, sources, copies);
    }
    invalidateTracks(nullptr);
    removeEmptyObjectTrack(false);
    gotoFrame(currentFrame());
    refreshWindow(nullptr);
    for (int i = oldCount; i < trackList()->laneCount(); ++i) {
        selectLane(trackList()->lane(i), true, i != oldCount);
        selectTrackObjects(trackList()->lane(i)->track(), i != oldCount);
    }
    services_->refreshObjectList();
    services_->updateCurrentObject();
}

void DimenTrackManager::deleteTracks(TimelineLane* lane, bool, bool confirm)
{
    SceneX* s = scene();
    if (!trackList() || !s)
        return;
    bool asked = false;
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        AnimTrack* t = l->track();
        if (!l->rowSelected() || !t || !confirm || asked)
            continue;
        const char* question = nullptr;
        if (t->trackType() == AnimTrack::ObjectTrack && (!lane || HasObjects(lane)))
            question = "Are you sure you want to delete the selected tracks and the objects on them?";
        else if (t->trackType() == AnimTrack::CameraTrack)
            question = "Are you sure you want to delete this track?";
        if (!question)
            continue;
        asked = true;
        if (AlertDialog(nullptr, question, "Yes", "No", nullptr, 4, "") == 2)
            return;
    }
    s->clearSelection();
    if (lane) {
        const int index = laneIndex(lane);
        AnimTrack* t = lane->track();
        if (index < 0)
            return;
        trackList()->removeLane(index);
        if (t)
            s->deleteItem(t);
        return;
    }
    for (int i = trackList()->laneCount() - 1; i >= 0; --i) {
        if (i >= trackList()->laneCount() || !trackList()->lane(i)->rowSelected())
            continue;
        TimelineLane* l = trackList()->lane(i);
        AnimTrack* t = l->track();
        if (t && t->trackType() != AnimTrack::ObjectTrack) {
            // The scene's camera stays: only the track goes.
            trackList()->removeLane(i);
            s->deleteItem(t);
            continue;
        }
        SceneItemList objects(0, 10);
        l->objects(&objects);
        s->clearSelection();
        for (int k = 0; k < objects.count(); ++k)
            if (objects.item(k))
                services_->selectByName(objects.item(k)->name(), true);
        services_->deleteSelectedItems();
        services_->refreshObjectList();
        removeEmptyObjectTrack(false);
    }
}

void DimenTrackManager::removeEmptyObjectTrack(bool confirm)
{
    SceneX* s = scene();
    if (!s)
        return;
    if (trackList()) {
        for (int i = trackList()->laneCount() - 1; i >= 0; --i) {
            TimelineLane* l = trackList()->lane(i);
            AnimTrack* t = l ? l->track() : nullptr;
            if (t && t->trackType() == AnimTrack::ObjectTrack && !HasObjects(l))
                deleteTracks(l, true, confirm);
        }
        return;
    }
    for (int i = s->trackCount() - 1; i >= 0; --i) {
        AnimTrack* t = static_cast<AnimTrack*>(s->track(i));
        if (t->trackType() != AnimTrack::ObjectTrack)
            continue;
        SceneItemList objects(0, 10);
        t->associatedObjects(&objects);
        bool any = false;
        for (int k = 0; k < objects.count() && !any; ++k)
            any = objects.item(k) != nullptr;
        if (!any)
            s->deleteItem(t);
    }
}

SceneItemList DimenTrackManager::selectedTrackObjects()
{
    SceneItemList out(0, 10);
    for (int i = 0; trackList() && i < trackList()->laneCount(); ++i)
        if (AnimTrack* t = laneTrack(i))
            out.append(t);
    return out;
}

void DimenTrackManager::selectObjectsOfSelectedLanes(SceneItem* item)
{
    if (!trackList())
        return;
    for (int i = trackList()->laneCount() - 1; i >= 0; --i) {
        TimelineLane* l = trackList()->lane(i);
        if (!l->rowSelected())
            continue;
        SceneItemList objects(0, 10);
        l->objects(&objects);
        for (int k = 0; k < objects.count(); ++k)
            if (objects.item(k))
                services_->selectByName(objects.item(k)->name(), true);
    }
    SceneX* s = scene();
    if (item && s) {
        s->putFirstInSelection(item);
        services_->updateCurrentObject();
        services_->requestPreviewRedraw();
    }
}

void DimenTrackManager::selectTrackObjects(AnimTrack* track, bool additive)
{
    SceneX* s = scene();
    if (!trackList() || !s || !track)
        return;
    if (!additive)
        s->clearSelection();
    for (int i = trackList()->laneCount() - 1; i >= 0; --i) {
        TimelineLane* l = trackList()->lane(i);
        if (l->track() != track)
            continue;
        SceneItemList objects(0, 10);
        l->objects(&objects);
        for (int k = 0; k < objects.count(); ++k)
            if (objects.item(k))
                services_->selectByName(objects.item(k)->name(), true);
    }
}

void DimenTrackManager::deselectTrackObjects(AnimTrack* track)
{
    SceneX* s = scene();
    if (!trackList() || !s || !track)
        return;
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        if (l->track() != track)
            continue;
        SceneItemList objects(0, 10);
        l->objects(&objects);
        SceneItemList nodes(0, 10);
        for (int k = 0; k < track->segmentCount(); ++k) {
            AnimGroupList& groups = track->segment(k)->groups();
            for (int g = 0; g < groups.count(); ++g)
                if (SceneItem* node = groups.item(g)->groupNode())
                    nodes.append(node);
        }
        for (int k = s->selectionCount() - 1; k >= 0; --k) {
            SceneItem* selected = s->selectedItem(k);
            bool drop = false;
            for (int m = 0; m < objects.count() && !drop; ++m)
                drop = objects.item(m) == selected;
            for (int m = 0; m < nodes.count() && !drop; ++m)
                drop = nodes.item(m) == selected;
            if (drop)
                s->toggleSelect(selected);
        }
    }
}

void DimenTrackManager::sortItemsByTrackOrder(SceneItemList& items)
{
    SceneX* s = scene();
    auto laneOf = [this](SceneItem* item) {
        int index = -1;
        laneOfObject(item, &index);
        return index;
    };
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < items.count(); ++i)
            for (int j = 0; j < i; ++j) {
                SceneItem* a = items.item(i);
                SceneItem* b = items.item(j);
                const int la = laneOf(a), lb = laneOf(b);
                const bool earlier = pass == 0 ? la < lb : (la == lb && ObjectIndexOf(s, a) < ObjectIndexOf(s, b));
                if (earlier) {
                    items.item(i) = b;
                    items.item(j) = a;
                }
            }
}

bool DimenTrackManager::itemsShareOneTrack(const SceneItemList& items, SceneItem* reference)
{
    SceneX* s = scene();
    AnimTrack* ref = reference ? trackOfObject(reference, nullptr) : nullptr;
    bool set = ref != nullptr;
    auto check = [&](SceneItem* object) {
        AnimTrack* t = trackOfObject(object, nullptr);
        if (!set) {
            ref = t;
            set = true;
            return true;
        }
        return t == ref;
    };
    for (int i = 0; i < items.count(); ++i) {
        SceneItem* item = items.item(i);
        if (!item)
            continue;
        if (item->kind() == kItemGroup) {
            SceneItemList one(0, 1);
            one.append(item);
            SceneItemList children = ExpandGroups(s, one);
            for (int k = 0; k < children.count(); ++k)
                if (!check(children.item(k)))
                    return false;
        } else if (!check(item)) {
            return false;
        }
    }
    return true;
}

// ---- Segments ----------------------------------------------------------------------------------

void DimenTrackManager::deleteSelectedSegments()
{
    if (!trackList())
        return;
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        const int first = l->firstSelectedIndex(), last = l->lastSelectedIndex();
        TimelineSegmentControl* c = segmentControlAt(l, first);
        if (first >= 0 && first == last && c && c->segment() && c->segment()->segmentType() == 1) {
            char text[512];
            std::snprintf(text, sizeof text,
                          "Before deleting, you must select more than just a transition in track: %s",
                          l->track() ? l->track()->name() : "");
            ShowMessage(text);
            return;
        }
    }
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        const int first = l->firstSelectedIndex(), last = l->lastSelectedIndex();
        if (first < 0)
            continue;
        restorePoseAt(l, l->segmentControl(first)->segment()->frameStart(),
                      l->segmentControl(last)->segment()->frameEnd());
        l->deleteSelectedControls();
        invalidateTracks(l);
    }
    gotoFrame(currentFrame());
    refreshWindow(nullptr);
}

void DimenTrackManager::restorePoseAt(TimelineLane* lane, int from, int)
{
    AnimTrack* t = lane ? lane->track() : nullptr;
    if (!t)
        return;
    int frame = from;
    for (int guard = 0; guard <= t->segmentCount(); ++guard) {
        AnimTrackSegment* seg = t->segmentAtFrame(frame, nullptr);
        if (!seg)
            return;
        if (seg->segmentType() == 0) {
            seg->apply(seg->frameStart(), false);
            return;
        }
        if (seg->frameEnd() == 2147483647)
            return;
        frame = seg->frameEnd() + 1;
    }
}

void DimenTrackManager::deleteSelectedSegmentsOfLanes(TimelineLane* lane)
{
    if (!trackList())
        return;
    std::vector<TimelineLane*> lanes;
    if (lane)
        lanes.push_back(lane);
    else
        for (int i = 0; i < trackList()->laneCount(); ++i)
            if (trackList()->lane(i)->rowSelected())
                lanes.push_back(trackList()->lane(i));
    for (TimelineLane* l : lanes) {
        const int index = laneIndex(l);
        if (index < 0)
            continue;
        selectLaneSegments(index);
        deleteSelectedSegments();
    }
}

void DimenTrackManager::flipSelectedSegments()
{
    if (!trackList())
        return;
    for (int i = 0; i < trackList()->laneCount(); ++i)
        if (!trackList()->lane(i)->canFlipSelection()) {
            ShowMessage(
                "The selected segments cannot be flipped.\r\rMake sure that the selection starts and ends with "
                "segments of the same type.");
            return;
        }
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        if (l->selectedCount() < 2)
            continue;
        l->flipSelection();
        invalidateTracks(l);
        refreshWindow(l);
    }
}

void DimenTrackManager::scaleAllSegments(double factor)
{
    for (int i = 0; trackList() && i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        for (int k = 0; k < l->controlCount(); ++k) {
            AnimTrackSegment* seg = l->segmentControl(k)->segment();
            if (!seg)
                continue;
            const int end = RoundedFrame(seg->frameEnd() * factor + 0.5);
            seg->setFrameStart(RoundedFrame(seg->frameStart() * factor + 0.5));
            seg->setFrameEnd(end);
            seg->setNeedsRecompute(true);
        }
    }
}

bool DimenTrackManager::normalizeSegments()
{
    if (!trackList())
        return false;
    const int remembered = currentFrame();
    bool changed = false;
    for (int li = 0; li < trackList()->laneCount(); ++li) {
        TimelineLane* l = trackList()->lane(li);
        AnimTrack* t = l->track();
        if (!t)
            continue;
        auto seg = [t](int k) { return t->segment(k); };
        // Pass 1: a gap between two poses.
        for (int k = 0; k + 1 < t->segmentCount(); ++k)
            if (seg(k)->segmentType() == 0 && seg(k + 1)->segmentType() == 0 &&
                seg(k + 1)->frameStart() != seg(k)->frameEnd() + 1) {
                selectLane(l, true, false);
                setCurrentFrame(seg(k)->frameEnd() + 1);
            }
        // Pass 2: transitions fitted between their neighbours.
        for (int k = 0; k < t->segmentCount(); ++k) {
            AnimTrackSegment* s = seg(k);
            AnimTrackSegment* next = k + 1 < t->segmentCount() ? seg(k + 1) : nullptr;
            if (s->segmentType() == 0) {
                if (next && next->segmentType() == 0 && next->frameStart() != s->frameEnd() + 1) {
                    selectLane(l, true, false);
                    setCurrentFrame(s->frameEnd() + 1);
                } else if (next && next->segmentType() == 1) {
                    AnimTrackSegment* after = k + 2 < t->segmentCount() ? seg(k + 2) : nullptr;
                    if (after && after->segmentType() == 1) {
                        const int end = after->frameEnd();
                        l->deleteControl(k + 2);
                        next->setFrameEnd(end);
                        changed = true;
                    }
                    if (next->frameStart() != s->frameEnd() + 1) {
                        const int end = next->frameEnd();
                        next->setFrameStart(s->frameEnd() + 1);
                        next->setFrameEnd(end);
                        changed = true;
                    }
                }
                continue;
            }
            AnimTrackSegment* previous = k > 0 ? seg(k - 1) : nullptr;
            if (!previous || previous->segmentType() != 0 || !next) {
                l->deleteControl(k);
                changed = true;
                --k;
                continue;
            }
            // The transition ends on the frame before its successor starts.
            if (s->frameCount() > 0 && s->frameEnd() != next->frameStart() - 1) {
                s->setFrameEnd(next->frameStart() - 1);
                changed = true;
            }
            if (s->frameStart() > s->frameEnd()) {
                l->deleteControl(k);
                changed = true;
                --k;
            }
        }
        // Pass 3: trailing transitions.
        while (t->segmentCount() > 0 && seg(t->segmentCount() - 1)->segmentType() == 1) {
            const int count = t->segmentCount();
            l->deleteControl(count - 1);
            changed = true;
            if (t->segmentCount() >= count)
                break;
        }
        if (changed) {
            invalidateTracks(l);
            l->layoutControls();
        }
    }
    setCurrentFrame(remembered);
    return changed;
}

int DimenTrackManager::insertTransition(TimelineLane* lane, int frameStart, int frameEnd, bool)
{
    return insertSegment(lane, 1, frameStart, frameEnd, 0, false, false);
}

int DimenTrackManager::insertSegment(TimelineLane* lane, int kind, int frameStart, int frameEnd, int actionCode,
                                     bool refresh, bool keepLabel)
{
    AnimTrack* t = lane ? lane->track() : nullptr;
    if (!t)
        return -1;
    const int index = TrackLaneModel::insertSegment(t, kind, frameStart, frameEnd);
    if (index < 0)
        return -1;
    AnimTrackSegment* seg = t->segment(index);
    if (seg->frameCount() <= 0) {
        // No room before the next segment: nothing is inserted.
        TrackLaneModel::deleteSegments(t, index, index);
        return -1;
    }
    TimelineSegmentControl* control = lane->newSegmentControl(
        lane->controlRect(seg->frameStart(), seg->frameEnd(), visibleFrameStart(), visibleFrameEnd(),
                          this->frameStart(), this->frameEnd()),
        "Segment", seg, index, seg->segmentType() == 0);
    if (control)
        lane->insertControl(control, index - 1);
    TrackLaneModel::alignFrom(t, index + 1);
    if (actionCode != 0 && t->trackType() != AnimTrack::CameraTrack) {
        if (control)
            control->setActionCode(t->trackType());
        seg->setNeedsRecompute(true);
        if (!keepLabel) {
            seg->setDescription("");
            if (control)
                control->setLabel("");
        }
        t->updateSegments(-1);
        t->evaluateAt(frameStart);
        if (kind == 0 && !keepLabel)
            recordPoseAdjustment(true, true, true, nullptr, false, false);
    }
    t->updateSegments(-1);
    t->evaluateAt(frameStart);
    if (refresh && control)
        refreshSegmentControls(control, true, false, true);
    if (control)
        control->update();
    return 0;
}

int DimenTrackManager::insertPose(TimelineLane* lane, int frameStart, int frameEnd, int neighbour, bool)
{
    AnimTrack* t = lane ? lane->track() : nullptr;
    if (!t)
        return 1;
    // With a neighbour the new pose is joined to the pose next to it on the neighbour's side by a
    // transition over the frames between them (a transition already next to it is left alone).
    AnimTrackSegment* anchor = neighbour >= 0 && neighbour < t->segmentCount() ? t->segment(neighbour) : nullptr;
    const bool join = anchor && anchor->segmentType() == 0;
    const bool before = join && anchor->frameEnd() < frameStart;
    AnimTrackSegment* beside = join
                                   ? t->findSegment(before ? frameStart - 1 : frameStart, before, nullptr, nullptr)
                                   : nullptr;
    if (beside && (beside->segmentType() != 0 ||
                   (before ? beside->frameEnd() >= frameStart - 1 : beside->frameStart() <= frameEnd + 1)))
        beside = nullptr;
    const int besideStart = beside ? beside->frameStart() : 0;
    if (insertSegment(lane, 0, frameStart, frameEnd, 0, false, false) != 0)
        return 1;
    int index = -1;
    AnimTrackSegment* seg = t->segmentAtFrame(frameStart, &index);
    if (!seg || seg->frameStart() != frameStart || seg->segmentType() != 0)
        return 1;
    if (!beside)
        return 0;
    if (before) {
        insertTransition(lane, beside->frameEnd() + 1, frameStart - 1, true);
        return 0;
    }
    // The segments after a new pose close up behind it: the pose beside it goes back to its frames
    // (those after it follow) and the transition fills the frames between.
    if (index + 1 >= t->segmentCount() || t->segment(index + 1) != beside)
        return 0;
    beside->setFrameStart(besideStart);
    beside->setNeedsRecompute(true);
    TrackLaneModel::alignFrom(t, index + 2);
    insertTransition(lane, seg->frameEnd() + 1, besideStart - 1, true);
    lane->layoutControls();
    return 0;
}

int DimenTrackManager::poseNeighbour(AnimTrack* track, int frame, int lastFrame)
{
    if (!track)
        return -1;
    // Back from the frame over transitions to a pose.
    int index = -1;
    int g = frame;
    AnimTrackSegment* prev = track->findSegment(frame - 1, true, nullptr, nullptr);
    for (AnimTrackSegment* seg = track->findSegment(g - 1, true, &index, nullptr); seg;
         seg = track->findSegment(g - 1, true, &index, nullptr)) {
        if (seg->segmentType() == 0)
            return index;
        if (seg->frameStart() >= g)
            break;
        g = seg->frameStart();
    }
    // Else forward from the pose's end over transitions to a pose.
    g = prev ? prev->frameEnd() : lastFrame;
    for (AnimTrackSegment* seg = track->findSegment(g + 1, false, &index, nullptr); seg;
         seg = track->findSegment(g + 1, false, &index, nullptr)) {
        if (seg->segmentType() == 0)
            return index;
        if (seg->frameEnd() <= g)
            break;
        g = seg->frameEnd();
    }
    return -1;
}

void DimenTrackManager::recordPoseAdjustment(bool cameraMoved, bool objectsMoved, bool allItems,
                                             const SceneItemList* items, bool, bool warn)
{
    SceneX* s = scene();
    if (!trackList() || !s)
        return;
    const int frame = currentFrame();
    bool warned = false;
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        AnimTrack* t = l->track();
        if (!t)
            continue;
        const int type = t->trackType();
        if (type == AnimTrack::CameraTrack && !cameraMoved)
            continue;
        if (type == AnimTrack::ObjectTrack) {
            if (!objectsMoved)
                continue;
            bool affected = false;
            if (items) {
                for (int k = 0; k < items->count() && !affected; ++k)
                    affected = t->findAssociatedObject(items->item(k), nullptr);
            } else {
                for (int k = 0; k < s->selectionCount() && !affected; ++k) {
                    SceneItem* sel = s->selectedItem(k);
                    if (sel && sel->kind() == kItemGroup) {
                        SceneItemList one(0, 1);
                        one.append(sel);
                        SceneItemList children = ExpandGroups(s, one);
                        for (int m = 0; m < children.count() && !affected; ++m)
                            affected = t->findAssociatedObject(children.item(m), nullptr);
                    } else {
                        affected = t->findAssociatedObject(sel, nullptr);
                    }
                }
            }
            if (!affected)
                continue;
        }
        int index = -1;
        AnimTrackSegment* seg = t->segmentAtFrame(frame, &index);
        if (!seg && t->segmentCount() > 0) {
            seg = t->findSegment(frame, true, &index, nullptr);
            if (!seg)
                seg = t->findSegment(frame, false, &index, nullptr);
        }
        const bool pose = seg && seg->segmentType() == 0;
        if (pose && (type == AnimTrack::CameraTrack || s->selectionCount() > 0)) {
            SceneItemList list(0, 10);
            if (allItems) {
                if (type == AnimTrack::CameraTrack) {
                    for (int k = 0; k < s->cameraCount(); ++k)
                        list.append(s->camera(k));
                } else {
                    for (int k = 0; k < s->objectCount(); ++k)
                        list.append(s->object(k));
                    for (int k = 0; k < s->groupCount(); ++k)
                        list.append(s->group(k));
                }
            } else if (items) {
                list = *items;
            } else {
                for (int k = 0; k < s->selectionCount(); ++k)
                    list.append(s->selectedItem(k));
            }
            seg->storeTweaks(frame, list, nullptr);
            segmentChanged(l, index);
            continue;
        }
        if (!warn || warned || t->segmentCount() == 0)
            continue;
        warned = true;
        if (cameraMoved && !objectsMoved) {
            const int answer = AlertDialog(
                services_->setUpPaneWindow(),
                "Take the Camera Offline, or move the Time Marker over the Pose you want to "
                "change, then make adjustments.",
                "Take Offline", "Cancel", nullptr, 4, "");
            if (answer == 1) {
                services_->clearSavedCameraState();
                services_->takeCameraOffline();
                break;
            }
        } else {
            ShowMessage(
                "Object positions can only be adjusted at Poses. Move the Time Marker over the Pose you want "
                "to change, then make adjustments.");
        }
    }
    gotoFrame(frame);
}

void DimenTrackManager::upgradeSegmentsToVersion4(AnimTrack* track)
{
    for (int i = 0; trackList() && i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        if (track && l->track() != track)
            continue;
        for (int k = 0; k < l->controlCount(); ++k)
            if (AnimTrackSegment* seg = l->segmentControl(k)->segment())
                seg->upgradeToVersion4();
    }
    recordPoseAdjustment(false, true, false, nullptr, false, true);
    invalidateTracks(nullptr);
}

void DimenTrackManager::selectSegmentsOfSelectedObjects()
{
    SceneX* s = scene();
    if (!trackList() || !s)
        return;
    TimelineSegmentControl* current = currentSegmentControl();
    TimelineSegmentControl* firstFound = nullptr;
    bool currentFound = false;
    for (int i = 0; i < s->selectionCount(); ++i) {
        SceneItem* item = s->selectedItem(i);
        if (item && item->kind() == kItemGroup) {
            SceneItemList one(0, 1);
            one.append(item);
            SceneItemList children = ExpandGroups(s, one);
            item = children.count() > 0 ? children.item(0) : nullptr;
        }
        TimelineLane* l = laneOfObject(item, nullptr);
        AnimTrack* t = l ? l->track() : nullptr;
        int index = -1;
        if (!t || !t->segmentAtFrame(currentFrame(), &index))
            continue;
        TimelineSegmentControl* c = segmentControlAt(l, index);
        if (!c)
            continue;
        c->setSelected(true);
        if (c == current)
            currentFound = true;
        if (!firstFound)
            firstFound = c;
    }
    if (!currentFound && firstFound) {
        for (int i = 0; i < trackList()->laneCount(); ++i) {
            TimelineLane* l = trackList()->lane(i);
            for (int k = 0; k < l->controlCount(); ++k)
                l->segmentControl(k)->setCurrent(false);
        }
        firstFound->setCurrent(true);
    }
    refreshWindow(nullptr);
}

void DimenTrackManager::selectElementsOfCurrentSegment()
{
    SceneX* s = scene();
    TimelineSegmentControl* c = currentSegmentControl();
    AnimTrackSegment* seg = c ? c->segment() : nullptr;
    if (!s || !seg)
        return;
    s->clearSelection();
    AnimElementList& elements = seg->elements();
    for (int i = 0; i < elements.count(); ++i) {
        AnimElementCache* e = elements.item(i);
        SceneNode* object = e->objectItem();
        bool grouped = false;
        AnimGroupList& groups = seg->groups();
        for (int g = 0; object && g < groups.count() && !grouped; ++g)
            grouped = groups.item(g)->contains(object, nullptr);
        if (object && !grouped)
            s->addToSelection(object);
        else if (SceneNode* group = e->groupItem())
            s->addToSelection(group);
    }
    services_->updateCurrentObject();
    services_->requestPreviewRedraw();
}

void DimenTrackManager::editSelectedSegmentLabel()
{
    if (TimelineSegmentControl* c = currentSelectedSegmentControl())
        c->doubleClick();
    else
        ShowMessage("Please select a Pose or a Transition and try again.\r\rAlternatively, you may double-click a "
                    "Pose or Transition to edit the segment label.");
}
