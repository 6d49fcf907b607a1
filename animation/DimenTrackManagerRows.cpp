// The track manager's answers to the row buttons of the timeline window: the
// visibility, solo and lock codes stored in a lane's track, and the camera
// lane's disabled state.
#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "animation/TimelinePieces.h"

namespace {

// The largest code of each state a row button may store.
const int kLastVisCode = 1;
const int kLastSoloCode = 2;
const int kLastLockCode = 1;

}  // namespace

int DimenTrackManager::setTrackVisibility(TimelineLane* lane, int code)
{
    return storeTrackState(lane, code, kLastVisCode, &AnimTrack::setVis);
}

int DimenTrackManager::setTrackSolo(TimelineLane* lane, int code)
{
    return storeTrackState(lane, code, kLastSoloCode, &AnimTrack::setSolo);
}

int DimenTrackManager::setTrackLock(TimelineLane* lane, int code)
{
    return storeTrackState(lane, code, kLastLockCode, &AnimTrack::setLock);
}

int DimenTrackManager::storeTrackState(TimelineLane* lane, int code, int lastCode, void (AnimTrack::*store)(int))
{
    AnimTrack* t = lane ? lane->track() : nullptr;
    if (!t || code < 0 || code > lastCode)
        return 0;
    (t->*store)(code);
    applyTrackVisibility();
    lane->redraw();
    services_->requestPreviewRedraw();
    return 0;
}

bool DimenTrackManager::cameraTrackDisabled()
{
    TimelineLane* lane = cameraLane();
    AnimTrack* t = lane ? lane->track() : nullptr;
    return t && t->lock() == 2;
}
