// The track manager's editing of tracks and segments.
#include <cstdio>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "animation/TimelinePieces.h"
#include "animation/TrackLaneModel.h"
#include "core/errors.h"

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
    if (t->trackType() == AnimTrack::ObjectTrack) {
        SceneItemList objects = ExpandGroups(s, items);
        releaseObjects(items, true);
        dissolveEmptyGroups();
        invalidateTracks(nullptr);
        services_->refreshObjectList();
        services_->updateCurrentObject();
        if (trackList_) {
            DimenTrackLane* lane = trackList_->addLane(t);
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
        if (trackList_) {
            DimenTrackLane* lane = trackList_->addLane(t);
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
    if (!trackList_)
        return;
    SceneItemList objects = ExpandGroups(scene(), items);
    for (int i = 0; i < trackList_->laneCount(); ++i)
        if (DimenTrackLane* lane = trackList_->lane(i))
            lane->removeObjects(objects);
}
