// The track manager's editing of tracks.
#include <cstdio>
#include <string>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "animation/TimelinePieces.h"
#include "animation/TrackLaneModel.h"
#include "core/errors.h"
#include "toolkit/Alerts.h"

namespace {

// The items of the list in the scene's object list, or -1.
int ObjectIndexOf(SceneX* scene, SceneItem* item)
{
    // A null scene or item ends the loop before its first pass, so both give -1.
    for (int i = 0; scene && item && i < scene->objectCount(); ++i)
        if (scene->object(i) == item)
            return i;
    return -1;
}

// Entries in a lane's list can be null, so the count alone does not prove that the lane holds
// something. The lane itself must not be null.
bool HasObjects(TimelineLane* lane)
{
    SceneItemList objects(0, 10);
    lane->objects(&objects);
    for (int i = 0; i < objects.count(); ++i)
        if (objects.item(i))
            return true;
    return false;
}

}  // namespace

// Replaces each group by the scene objects whose direct parent it is, in scene order, and leaves
// the other items in their places. With C and D under group G, the list A, G, B becomes A, C, D,
// B. Null entries are dropped, an empty group adds nothing, and duplicates are kept.
SceneItemList DimenTrackManager::expandGroups(SceneX* scene, const SceneItemList& items)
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

// With create set, makes a track under a free name; otherwise looks up an existing one by name.
// Both then go through addTrackFor. The result is 0 on every path, so it tells the caller nothing
// about success.
int DimenTrackManager::addTrack(const char* name, const SceneItemList& items, int type, bool create,
                                bool selectLane, bool, bool)
{
    SceneX* s = scene();
    if (!s)
        return 0;
    AnimTrack* t = nullptr;
    if (create) {
        char unique[256];
        // A name longer than 255 characters is cut to fit the buffer, and the check for a taken
        // name runs on the cut form.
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

// Puts a track on display and gives it its contents. Objects are first taken off the lanes they
// are on, so an object moves to the new track instead of showing on two. Without a window the list
// goes straight to the track.
int DimenTrackManager::addTrackFor(AnimTrack* t, const SceneItemList& items, bool selectLane)
{
    SceneX* s = scene();
    if (!s || !t)
        return 0;
    // A light track gets its row and lane as an object track does (row i shows track i).
    if (t->trackType() == AnimTrack::ObjectTrack || t->trackType() == AnimTrack::LightTrack) {
        // The groups are expanded before dissolveEmptyGroups runs, and items is not read again
        // after that call.
        SceneItemList objects = expandGroups(s, items);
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
        // Taking the track out before inserting it keeps a track that is already in the scene from
        // being listed twice.
        s->removeItem(t, kItemTrack);
        s->insertItem(t, kItemTrack, -1);
        // A camera track ignores the items passed in and takes the scene's first camera. In a
        // scene without cameras the lane is still made, with an empty list.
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

// Takes the objects, and the children of groups among them, off every lane. Tracks left empty by
// this stay in place; removeEmptyObjectTrack is what clears them away.
void DimenTrackManager::releaseObjects(const SceneItemList& items, bool)
{
    SceneX* s = scene();
    SceneItemList objects = expandGroups(s, items);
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

// Gathers the objects that no track holds yet and puts them together on one new track. When there
// are none, no track is made, so calling this again adds nothing as long as each object has a
// track.
void DimenTrackManager::createDefaultObjectTrack()
{
    SceneX* s = scene();
    if (!s)
        return;
    SceneItemList loose(0, 10);
    for (int i = 0; i < s->objectCount(); ++i) {
        // With a window the lanes decide whether an object is placed; without one the tracks
        // themselves do.
        SceneItem* o = s->object(i);
        const bool shown = trackList() ? laneOfObject(o, nullptr) != nullptr
                                       : trackOfObject(o, nullptr) != nullptr;
        if (!shown)
            loose.append(o);
    }
    if (loose.count() > 0)
        addTrack("Object Track", loose, AnimTrack::ObjectTrack, true, true, true, false);
}

// Moves all objects onto one new track, because addTrackFor releases them from their old lanes
// first. The old tracks are not deleted here, even if they end up empty.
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

// Moves objects to a given track at a place relative to the item after. A negative index asks for
// a new track, which needs the window. Returns 0 in all cases.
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
        // The index now points at the last lane, and the code below goes on with that one as if
        // the caller had named it.
        laneIndex = trackList()->laneCount() - 1;
    } else if (trackList()) {
        // This also takes the objects off the target lane itself, so objects already there are put
        // back at the new place.
        releaseObjects(copy, true);
        dissolveEmptyGroups();
    } else {
        // Without a window lane i shows track i; the objects leave every other track.
        SceneItemList expanded = expandGroups(s, copy);
        for (int i = 0; i < s->trackCount(); ++i)
            if (i != laneIndex)
                TrackLaneModel::removeObjects(static_cast<AnimTrack*>(s->track(i)), expanded);
        dissolveEmptyGroups();
    }
    TimelineLane* lane = track(laneIndex);
    // Without a window an index past the last track gives null, and the method ends below without
    // adding anything.
    AnimTrack* t = trackList()
                       ? laneTrack(laneIndex)
                       : (laneIndex < s->trackCount() ? static_cast<AnimTrack*>(s->track(laneIndex)) : nullptr);
    if (!t)
        return 0;
    // Each item goes into each segment: 3 items on a track with 2 segments make 6 calls. A track
    // with no segments gets only the associated list below.
    for (int i = 0; i < copy.count(); ++i)
        for (int k = 0; k < t->segmentCount(); ++k)
            TrackLaneModel::addElement(t->segment(k), copy.item(i), after, before);
    // The flag is turned round here: addElement above takes before as it is, while this call takes
    // its opposite.
    t->insertAssociatedObjects(copy, after, !before);
    if (lane) {
        lane->setActive(true);
        if (DimenAnimTrackRow* row = trackList()->row(laneIndex))
            row->setSelected(true);
    }
    return 0;
}

// Copies each selected object track with its objects and segments. The scene's selection serves as
// the working list, so what was selected before is lost; at the end the new lanes and their
// objects are selected instead.
void DimenTrackManager::duplicateSelectedTracks()
{
    SceneX* s = scene();
    if (!trackList() || !s)
        return;
    const int oldCount = trackList()->laneCount();
    // The selected lanes are noted before the first copy is made, so lanes added in the loop below
    // are not themselves duplicated.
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
        // This replaces the selection with the objects of this one track, and the sources are then
        // read back from the selection.
        selectTrackObjects(t, false);
        SceneItemList sources(0, 10), copies(0, 10);
        for (int i = 0; i < s->selectionCount(); ++i)
            sources.append(s->selectedItem(i));
        services_->duplicateObjects(t->name(), sources, &copies);
        if (copies.count() == 0)
            continue;
        // The copy asks for the same name as its source, and addTrack makes it unique. The lane is
        // not selected yet; that waits until all copies exist.
        addTrack(t->name(), copies, AnimTrack::ObjectTrack, true, false, false, false);
        TimelineLane* copyLane = trackList()->lane(trackList()->laneCount() - 1);
        if (copyLane)
            copyLane->copySegmentsFrom(lane, sources, copies);
    }
    invalidateTracks(nullptr);
    removeEmptyObjectTrack(false);
    gotoFrame(currentFrame());
    refreshWindow(nullptr);
    // The first new lane passes false for additive and so clears the old selection; the later ones
    // add to it.
    for (int i = oldCount; i < trackList()->laneCount(); ++i) {
        selectLane(trackList()->lane(i), true, i != oldCount);
        selectTrackObjects(trackList()->lane(i)->track(), i != oldCount);
    }
    services_->refreshObjectList();
    services_->updateCurrentObject();
}

// Given a lane, removes that lane and its track and leaves objects alone. Given null, works
// through the selected rows and deletes the objects of object tracks as well.
void DimenTrackManager::deleteTracks(TimelineLane* lane, bool, bool confirm)
{
    SceneX* s = scene();
    if (!trackList() || !s)
        return;
    bool asked = false;
    // At most one question is asked, however many rows are selected, and the first row that calls
    // for one picks the wording. All asking comes before the first change, so an answer of 2
    // leaves everything as it was.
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
        // Index and track are read before removeLane, so that the lane is not needed once its row
        // is gone.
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
        // The count is checked again because removeEmptyObjectTrack can take away several lanes in
        // one pass. If 5 lanes shrink to 2 while i is 4, then 3 and 2 are skipped and the walk
        // goes on at 1.
        if (i >= trackList()->laneCount() || !trackList()->lane(i)->rowSelected())
            continue;
        TimelineLane* l = trackList()->lane(i);
        AnimTrack* t = l->track();
        // Light tracks come this way too, so the objects on them also stay in the scene.
        if (t && t->trackType() != AnimTrack::ObjectTrack) {
            // The scene's camera stays: only the track goes.
            trackList()->removeLane(i);
            s->deleteItem(t);
            continue;
        }
        SceneItemList objects(0, 10);
        l->objects(&objects);
        // The selection is emptied for each lane because deleteSelectedItems works on whatever is
        // selected.
        s->clearSelection();
        for (int k = 0; k < objects.count(); ++k)
            if (objects.item(k))
                services_->selectByName(objects.item(k)->name(), true);
        services_->deleteSelectedItems();
        services_->refreshObjectList();
        // The lane of an object track is not removed directly: it goes here, once its objects are
        // gone. This calls deleteTracks again, but with a lane, so that call takes the short path
        // above and does not come back here.
        removeEmptyObjectTrack(false);
    }
}

// Removes all object tracks that hold nothing, not just one; light and camera tracks stay even
// when empty. With a window each removal goes through deleteTracks, which also clears the scene's
// selection. Without one, confirm has no effect.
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
    // Walking from the end keeps the lower indices valid when a track is deleted.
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

// Collects the tracks themselves, in lane order, and not the objects on them. The loop makes no
// test of row selection. Without a window the list is empty.
SceneItemList DimenTrackManager::selectedTrackObjects()
{
    SceneItemList out(0, 10);
    for (int i = 0; trackList() && i < trackList()->laneCount(); ++i)
        if (AnimTrack* t = laneTrack(i))
            out.append(t);
    return out;
}

// Adds to the current selection without clearing it first. Objects are selected by name, lane by
// lane from the last to the first.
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
    // Only with an item are the current object and the preview brought up to date; a null item
    // leaves that to the caller.
    if (item && s) {
        s->putFirstInSelection(item);
        services_->updateCurrentObject();
        services_->requestPreviewRedraw();
    }
}

// Selects the objects on the lane that shows this track. A null track returns before the clearing,
// so the old selection then survives even when additive is false.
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
        // The group nodes of the track's segments can be selected without being in the lane's
        // object list, so they are gathered separately.
        SceneItemList nodes(0, 10);
        for (int k = 0; k < track->segmentCount(); ++k) {
            AnimGroupList& groups = track->segment(k)->groups();
            for (int g = 0; g < groups.count(); ++g)
                if (SceneItem* node = groups.item(g)->groupNode())
                    nodes.append(node);
        }
        // Toggling drops an entry from the selection, so the walk runs backwards to keep the
        // remaining indices right. Since only selected items are visited, the toggle can only
        // deselect.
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

// Sorts the caller's list in place by lane, and within a lane by the order of the scene's objects.
void DimenTrackManager::sortItemsByTrackOrder(SceneItemList& items)
{
    SceneX* s = scene();
    auto laneOf = [this](SceneItem* item) {
        int index = -1;
        laneOfObject(item, &index);
        return index;
    };
    // The first pass groups the items by lane; the second swaps only within a lane and so keeps
    // the groups. Take A on lane 1, and B and C on lane 0 at object indices 5 and 2: A, B, C
    // becomes B, C, A and then C, B, A. Lanes are looked up afresh for each pair, so 10 items cost
    // 180 lookups.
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

// Tells whether all items are on the same track, which is the reference's track if it has one. An
// empty list gives true, and null items are passed over.
bool DimenTrackManager::itemsShareOneTrack(const SceneItemList& items, SceneItem* reference)
{
    SceneX* s = scene();
    AnimTrack* ref = reference ? trackOfObject(reference, nullptr) : nullptr;
    bool set = ref != nullptr;
    auto check = [&](SceneItem* object) {
        AnimTrack* t = trackOfObject(object, nullptr);
        // With no track from the reference, the first object sets the one to match, even if that
        // is null. Objects that are all on no track therefore count as sharing, while one on T1
        // after one on none gives false.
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
            // A group is judged by its children, not by itself, so a group without children never
            // changes the result.
            SceneItemList one(0, 1);
            one.append(item);
            SceneItemList children = expandGroups(s, one);
            for (int k = 0; k < children.count(); ++k)
                if (!check(children.item(k)))
                    return false;
        } else if (!check(item)) {
            return false;
        }
    }
    return true;
}
