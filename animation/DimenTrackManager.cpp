// The track manager: animation globals, frame evaluation, host camera
// samples and track queries.
#include "animation/DimenTrackManager.h"

#include <cmath>

#include "animation/AnimPose.h"
#include "animation/AnimTrack.h"
#include "animation/AnimTransition.h"
#include "animation/DimenTrackManagerServices.h"
#include "animation/TimelinePieces.h"
#include "materials/Camera.h"
#include "scene/AnimGlobals.h"

namespace {

// The frame number a fractional frame lies in (truncated, held in the int range).
int FrameIndex(double frame)
{
    // Infinity and NaN count as frame 0. Truncation goes towards zero, so 12.9 gives 12 and -0.5
    // gives 0.
    if (!std::isfinite(frame))
        return 0;
    const double t = std::trunc(frame);
    // Both int limits are tested before the cast because converting a double that does not fit an
    // int is undefined behaviour. A frame of 1e12 therefore becomes 2147483647.
    if (t >= 2147483647.0)
        return 2147483647;
    if (t <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(t);
}

// The index is not checked here, so callers keep i between 0 and trackCount() - 1. The cast relies
// on the scene's track list holding AnimTrack items alone.
AnimTrack* TrackAt(SceneX* scene, int i)
{
    return static_cast<AnimTrack*>(scene->track(i));
}

}  // namespace

// The three parts receive a reference to a manager still under construction. Members are set up in
// declaration order, so at that moment services_ is valid but the sample arrays, the sample format
// and the callback are not. A part's constructor may keep the reference but must not use those
// members.
DimenTrackManager::DimenTrackManager(DimenTrackManagerServices* services)
    : services_(services),
      rows_(new DimenTrackRows(*this)),
      segments_(new DimenSegmentEditor(*this)),
      presets_(new DimenTrackPresets(*this)),
      sampleFieldOfView_(0, 10),
      sampleMatrix_(0, 10)
{
}

DimenTrackManager::~DimenTrackManager()
{
}

Registry* DimenTrackManager::keywordTable()
{
    // One table serves every manager in the process; it is built on the first call and lives until
    // exit.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

// A non-null result also proves that services_ is set. gotoFrame and invalidateTracks rely on this
// when they use services_ after testing only the scene.
SceneX* DimenTrackManager::scene()
{
    return services_ ? services_->currentScene() : nullptr;
}

AnimGlobals* DimenTrackManager::globals()
{
    SceneX* s = scene();
    return s ? s->getAnimGlobals() : nullptr;
}

// ---- Animation globals -----------------------------------------------------------------------

#define DMX_GLOBAL_INT(getter, setter, field, store) \
    int DimenTrackManager::getter()                  \
    {                                                \
        AnimGlobals* g = globals();                  \
        return g ? g->field() : 0;                   \
    }                                                \
    int DimenTrackManager::setter(int frame)         \
    {                                                \
        if (AnimGlobals* g = globals())              \
            g->store(frame);                         \
        return 0;                                    \
    }

// In each line the first two names are the manager's functions and the last two are the
// AnimGlobals calls behind them; they differ for the current frame, which maps to currFrame. A
// setter returns 0 whether or not there were globals to store into, so the result does not report
// success.
DMX_GLOBAL_INT(frameStart, setFrameStart, frameStart, setFrameStart)
DMX_GLOBAL_INT(frameEnd, setFrameEnd, frameEnd, setFrameEnd)
DMX_GLOBAL_INT(currentFrame, setCurrentFrame, currFrame, setCurrFrame)
DMX_GLOBAL_INT(workFrameStart, setWorkFrameStart, workFrameStart, setWorkFrameStart)
DMX_GLOBAL_INT(workFrameEnd, setWorkFrameEnd, workFrameEnd, setWorkFrameEnd)
DMX_GLOBAL_INT(visibleFrameStart, setVisibleFrameStart, visibleFrameStart, setVisibleFrameStart)
DMX_GLOBAL_INT(visibleFrameEnd, setVisibleFrameEnd, visibleFrameEnd, setVisibleFrameEnd)
DMX_GLOBAL_INT(motionBlurPasses, setMotionBlurPasses, motionBlurPasses, setMotionBlurPasses)

#undef DMX_GLOBAL_INT

double DimenTrackManager::framesPerSecond()
{
    AnimGlobals* g = globals();
    return g ? g->framesPerSecond() : 0.0;
}

int DimenTrackManager::setFramesPerSecond(double rate)
{
    // The rate is narrowed to float: 29.97 is passed on as about 29.9699993, so do not compare a
    // stored rate with the double for equality.
    if (AnimGlobals* g = globals())
        g->setFramesPerSecond(static_cast<float>(rate));
    return 0;
}

bool DimenTrackManager::displayAsFrames()
{
    AnimGlobals* g = globals();
    return g && g->displayAsFrames();
}

int DimenTrackManager::setDisplayAsFrames(bool flag)
{
    if (AnimGlobals* g = globals())
        g->setDisplayAsFrames(flag);
    return 0;
}

int DimenTrackManager::parseTimeCode(const char* text)
{
    // The 0 given without globals looks the same as a time code that parses to frame 0.
    AnimGlobals* g = globals();
    return g ? g->parseTimeCode(text) : 0;
}

int DimenTrackManager::formatTimeCode(int frames, char* out, bool forceFull)
{
    if (AnimGlobals* g = globals())
        return g->formatTimeCode(frames, out, forceFull);
    // Without globals the caller still gets a terminated, empty string. A null buffer is tested on
    // this path alone; with globals, out is handed on as it came.
    if (out)
        out[0] = 0;
    return 0;
}

double DimenTrackManager::parseSeconds(const char* text)
{
    AnimGlobals* g = globals();
    return g ? g->timeCodeToSeconds(text) : 0.0;
}

int DimenTrackManager::formatSeconds(double seconds, char* out, bool forceFull)
{
    if (AnimGlobals* g = globals())
        return g->formatSecondsAsTimeCode(seconds, out, forceFull);
    if (out)
        out[0] = 0;
    return 0;
}

double DimenTrackManager::motionBlurShutter()
{
    AnimGlobals* g = globals();
    return g ? g->motionBlurShutter() : 0.0;
}

int DimenTrackManager::setMotionBlurShutter(double shutter)
{
    if (AnimGlobals* g = globals())
        g->setMotionBlurShutter(shutter);
    return 0;
}

// ---- Frame evaluation ------------------------------------------------------------------------

int DimenTrackManager::gotoFrame(double frame)
{
    SceneX* s = scene();
    if (!s)
        return 0;
    // Three cases follow. Online without samples, camera tracks evaluate like the others; online
    // with active samples, they are skipped and the sample places the camera; offline, neither
    // touches it.
    const bool offline = services_->cameraOffline();
    for (int i = 0; i < s->trackCount(); ++i) {
        AnimTrack* t = TrackAt(s, i);
        if (t->trackType() == AnimTrack::CameraTrack && (offline || cameraSamplesActive_))
            continue;
        // Tracks receive the fractional frame, while the sample and the callback below get the
        // truncated one: at 7.5 a track evaluates 7.5 but sample 7 is used.
        t->evaluateAt(frame);
    }
    if (cameraSamplesActive_ && !offline)
        applyCameraSample(FrameIndex(frame), services_->activeCamera());
    // The callback comes last, so it runs after the tracks and any camera sample have been applied
    // for this frame.
    if (frameCallback_ && services_->usesBackgroundMedia())
        frameCallback_(frameCallbackData_, FrameIndex(frame));
    return 0;
}

int DimenTrackManager::evaluateTracks(double frame, bool skipCameraTracks)
{
    SceneX* s = scene();
    for (int i = 0; s && i < s->trackCount(); ++i) {
        AnimTrack* t = TrackAt(s, i);
        if (skipCameraTracks && t->trackType() == AnimTrack::CameraTrack)
            continue;
        // Marked segments must be brought up to date before the track evaluates, or the picture
        // would be built from stale precomputed data.
        t->updateSegments(-1);
        t->evaluateAt(frame);
    }
    return 0;
}

void DimenTrackManager::invalidateTracks(TimelineLane* lane)
{
    if (lane) {
        if (AnimTrack* t = lane->track())
            for (int i = 0; i < t->segmentCount(); ++i)
                t->segment(i)->setNeedsRecompute(true);
        // This runs even when the lane has no track, and -1 stands for every segment.
        segmentChanged(lane, -1);
    } else {
        SceneItemList tracks = allTracks();
        for (int k = 0; k < tracks.count(); ++k) {
            AnimTrack* t = static_cast<AnimTrack*>(tracks.item(k));
            for (int i = 0; i < t->segmentCount(); ++i)
                t->segment(i)->setNeedsRecompute(true);
            // Each track is updated twice. The first update handles all its segments;
            // invalidateLaneTrack with -1 then marks just the auto-smooth transitions again, so
            // they are recomputed once the other segments are current.
            t->updateSegments(-1);
            invalidateLaneTrack(t, -1);
        }
    }
    SceneX* s = scene();
    if (s && services_->cameraOffline() && s->cameraCount() > 0)
        services_->restoreOfflineCamera(static_cast<Camera*>(s->camera(0)));
}

void DimenTrackManager::invalidateLaneTrack(AnimTrack* track, int index)
{
    if (!track)
        return;
    for (int i = 0; i < track->segmentCount(); ++i) {
        AnimTrackSegment* seg = track->segment(i);
        // Auto-smooth transitions are marked whichever segment changed. With index 2 in a track of
        // five segments, segment 2 and each auto-smooth transition are marked; an index that
        // matches no segment, such as -1, leaves just the transitions. The type test must precede
        // the cast, since type 1 is what identifies an AnimTransition.
        if (i == index || (seg->segmentType() == 1 && static_cast<AnimTransition*>(seg)->doAutoSmooth()))
            seg->setNeedsRecompute(true);
    }
    track->updateSegments(-1);
}

void DimenTrackManager::dissolveEmptyGroups()
{
    SceneItemList tracks = allTracks();
    for (int k = 0; k < tracks.count(); ++k)
        static_cast<AnimTrack*>(tracks.item(k))->pruneGroups();
}

int DimenTrackManager::animationEnd()
{
    int end = frameEnd();
    // Without a timeline window the scene's tracks are not consulted, and the answer is frameEnd.
    if (!trackList())
        return end;
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* lane = trackList()->lane(i);
        const int n = lane ? lane->controlCount() : 0;
        // Looking at the last control alone is enough only while each lane keeps its controls in
        // time order. With frameEnd 100 and lanes ending at 80 and 140, the result is 140.
        TimelineSegmentControl* last = n > 0 ? lane->segmentControl(n - 1) : nullptr;
        if (last && last->segment() && last->segment()->frameEnd() > end)
            end = last->segment()->frameEnd();
    }
    return end;
}

// ---- Host camera samples ---------------------------------------------------------------------

bool DimenTrackManager::clearCameraSamples()
{
    // Both arrays are emptied together because they are read with the same index. The sample
    // width, height and pixel aspect keep their values.
    sampleFieldOfView_.clear();
    sampleMatrix_.clear();
    cameraSamplesActive_ = false;
    return true;
}

void DimenTrackManager::setCameraSampleFormat(int width, int height, double pixelAspect)
{
    sampleWidth_ = width;
    sampleHeight_ = height;
    samplePixelAspect_ = pixelAspect;
}

void DimenTrackManager::addCameraSample(Camera* camera)
{
    if (!camera)
        return;
    // The position in the arrays is the frame number: the first sample appended belongs to frame
    // 0. Append one per frame in ascending order, and always to both arrays.
    sampleFieldOfView_.append(camera->fieldOfView());
    sampleMatrix_.append(camera->transform().matrix());
}

void DimenTrackManager::applyCameraSample(int frame, Camera* camera)
{
    // Checking the matrix count covers the field of view too, as the arrays grow and empty
    // together. With 100 samples, frames 0 to 99 are applied; frame 100 changes neither the host
    // frame nor the camera.
    if (frame < 0 || frame >= sampleMatrix_.count())
        return;
    services_->setHostFrame(sampleWidth_, sampleHeight_, samplePixelAspect_);
    services_->fitCamerasToFrame();
    // The host frame is set and the cameras are fitted even when there is no camera to place.
    if (!camera)
        return;
    camera->setMode(CameraTransform);
    camera->storedTransform().setMatrix(sampleMatrix_.item(frame));
    camera->setProjection(CameraPerspective);
    camera->setUnderScan(0.0);
    camera->setFieldOfView(sampleFieldOfView_.item(frame));
}

void DimenTrackManager::setFrameCallback(TrackFrameCallback callback, void* userData)
{
    frameCallback_ = callback;
    // Clearing the callback also drops its data, so no pointer to the caller's object is kept.
    frameCallbackData_ = callback ? userData : nullptr;
}

// ---- Track queries ---------------------------------------------------------------------------

SceneItemList DimenTrackManager::allTracks()
{
    SceneItemList out(0, 10);
    SceneX* s = scene();
    for (int i = 0; s && i < s->trackCount(); ++i)
        out.append(s->track(i));
    return out;
}

AnimTrack* DimenTrackManager::trackOfObject(SceneItem* object, int* index)
{
    // The index is reset before the search so that every path without a match, including a null
    // object or no scene, leaves -1. If several tracks hold the object, the first in scene order
    // wins.
    if (index)
        *index = -1;
    SceneX* s = scene();
    for (int i = 0; s && object && i < s->trackCount(); ++i) {
        AnimTrack* t = TrackAt(s, i);
        if (t->findAssociatedObject(object, nullptr)) {
            if (index)
                *index = i;
            return t;
        }
    }
    return nullptr;
}

int DimenTrackManager::trackVisOf(SceneItem* object)
{
    // An object without a track gives 0, which applyTrackVisibility also treats as visible.
    AnimTrack* t = trackOfObject(object, nullptr);
    return t ? t->vis() : 0;
}

int DimenTrackManager::trackSoloOf(SceneItem* object)
{
    AnimTrack* t = trackOfObject(object, nullptr);
    return t ? t->solo() : 0;
}

int DimenTrackManager::trackLockOf(SceneItem* object)
{
    AnimTrack* t = trackOfObject(object, nullptr);
    return t ? t->lock() : 0;
}

int DimenTrackManager::laneLock(TimelineLane* lane)
{
    AnimTrack* t = lane ? lane->track() : nullptr;
    return t ? t->lock() : 0;
}

bool DimenTrackManager::soloState(bool* ghost)
{
    if (ghost)
        *ghost = false;
    bool active = false;
    SceneX* s = scene();
    for (int i = 0; s && i < s->trackCount(); ++i) {
        const int solo = TrackAt(s, i)->solo();
        // The codes are 0 for on, 1 for off and 2 for ghost. Tracks with 1, 2, 1 give true with
        // *ghost true; tracks with 1, 0 give true with *ghost false. The loop does not stop at the
        // first hit because a later track may still set *ghost.
        if (solo == 0 || solo == 2)
            active = true;
        if (solo == 2 && ghost)
            *ghost = true;
    }
    return active;
}

void DimenTrackManager::applyTrackVisibility()
{
    SceneX* s = scene();
    if (!s)
        return;
    const bool solo = soloState(nullptr);
    for (int i = 0; i < s->objectCount(); ++i) {
        SceneNode* o = s->object(i);
        // The flag is cleared first for every object, so one that belongs to no track stays
        // visible even while another track is soloed.
        o->setFlags(0, kNodeHiddenByAnimation);
        AnimTrack* t = trackOfObject(o, nullptr);
        if (!t)
            continue;
        // While any track has solo on or ghost, vis is ignored and the objects of tracks with solo
        // 1 are hidden. Otherwise any non-zero vis hides. Ghost tracks themselves are not hidden
        // here.
        if ((solo && t->solo() == 1) || (!solo && t->vis() != 0))
            o->setFlags(kNodeHiddenByAnimation, kNodeHiddenByAnimation);
    }
}

bool DimenTrackManager::isObjectShown(SceneItem* object)
{
    AnimTrack* t = trackOfObject(object, nullptr);
    // A vis of 1 decides before solo is looked at, so the object counts as not shown even if its
    // own track has solo on.
    if (t && t->vis() == 1)
        return false;
    bool ghost = false;
    const bool solo = soloState(&ghost);
    // A single ghost track anywhere lifts the solo restriction. With tracks at solo 0 and 1, an
    // object of the second is not shown; add a third track at 2 and it is.
    return !(solo && !ghost && t && t->solo() == 1);
}

bool DimenTrackManager::isObjectShownWithoutGhost(SceneItem* object)
{
    AnimTrack* t = trackOfObject(object, nullptr);
    if (t && t->vis() == 1)
        return false;
    if (!soloState(nullptr))
        return true;
    // Ghost makes no difference here: as soon as any track has solo 0 or 2, objects of tracks with
    // solo 1 are not shown.
    return !(t && t->solo() == 1);
}

bool DimenTrackManager::isObjectAnimated(SceneItem* object)
{
    SceneX* s = scene();
    for (int i = 0; s && object && i < s->trackCount(); ++i) {
        AnimTrack* t = TrackAt(s, i);
        // trackOfObject would not do here: it stops at the first track holding the object, which
        // may have no segments, while a later one does.
        if (t->segmentCount() > 0 && t->findAssociatedObject(object, nullptr))
            return true;
    }
    return false;
}

bool DimenTrackManager::hasPoseAdjustments()
{
    SceneX* s = scene();
    for (int i = 0; s && i < s->trackCount(); ++i)
        if (TrackAt(s, i)->hasTweaks())
            return true;
    return false;
}

bool DimenTrackManager::posesAdjustObjects(const SceneItemList& items)
{
    SceneX* s = scene();
    for (int i = 0; s && i < s->trackCount(); ++i)
        if (TrackAt(s, i)->hasTweaksFor(items))
            return true;
    return false;
}

bool DimenTrackManager::trackHasTextObject(AnimTrack* track)
{
    if (!track)
        return false;
    SceneItemList objects(0, 10);
    track->associatedObjects(&objects);
    // The list may contain null entries, which are skipped before the text test.
    for (int i = 0; i < objects.count(); ++i)
        if (objects.item(i) && isTextObject(objects.item(i)))
            return true;
    return false;
}

void DimenTrackManager::setObjectTransformInPoses(SceneItem* object, const Transform& transform, bool resetOrders,
                                                  bool markElement)
{
    // The walk goes over the window's lanes rather than the scene's tracks, so without a window no
    // pose changes.
    if (!trackList())
        return;
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        AnimTrack* t = laneTrack(i);
        for (int k = 0; t && k < t->segmentCount(); ++k) {
            AnimTrackSegment* seg = t->segment(k);
            // Type 0 identifies an AnimPose, which makes the cast valid. Every pose of every lane
            // is asked, without first checking whether its track holds the object.
            if (seg->segmentType() == 0)
                static_cast<AnimPose*>(seg)->setElementStart(object, transform, resetOrders, markElement);
        }
    }
}
