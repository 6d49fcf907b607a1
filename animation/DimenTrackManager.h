// DimenTrackManager: the animation facade of one editor instance.
//
// The manager owns no animation data: the tracks are items of the current
// scene and the frame range, rate and motion-blur settings live in that
// scene's AnimGlobals.  It forwards the globals, moves the scene to a frame
// by letting every track evaluate itself, keeps the host composition
// camera's per-frame samples while the set-up window runs, answers questions
// about tracks, edits tracks and segments, reads and writes presets and
// serves the timeline window's lanes.  It never holds a scene: every
// operation asks its services for the current one.
#pragma once

#include "core/Matrix4.h"
#include "core/Transform.h"
#include "core/qrqrArray.h"
#include "scene/SceneRecord.h"
#include "scene/SceneX.h"

class AnimGlobals;
class AnimTrack;
class Camera;
class DimenTrackList;
class DimenTrackLane;
class DimenTrackManagerServices;

// Called after each move to a frame while the render view shows background media.
typedef void (*TrackFrameCallback)(void* userData, int frame);

class DimenTrackManager : public SceneRecord {
public:
    // The services are not owned and must outlive the manager.
    explicit DimenTrackManager(DimenTrackManagerServices* services);
    ~DimenTrackManager() override;
    DimenTrackManager(const DimenTrackManager&) = delete;
    DimenTrackManager& operator=(const DimenTrackManager&) = delete;

    // The manager is never stored: writes nothing, no keywords.
    int write(SceneStream*) override { return 0; }
    Registry* keywordTable() override;
    const char* typeTag() override { return "DimenTrackManager"; }

    DimenTrackManagerServices* services() { return services_; }

    // ---- Animation globals of the current scene ----
    // Getters answer 0 (false) without a scene; setters store, set the
    // globals' modified flag and return 0.
    int frameStart();
    int setFrameStart(int frame);
    int frameEnd();
    int setFrameEnd(int frame);
    int currentFrame();
    int setCurrentFrame(int frame);
    int workFrameStart();
    int setWorkFrameStart(int frame);
    int workFrameEnd();
    int setWorkFrameEnd(int frame);
    int visibleFrameStart();
    int setVisibleFrameStart(int frame);
    int visibleFrameEnd();
    int setVisibleFrameEnd(int frame);
    double framesPerSecond();
    int setFramesPerSecond(double rate);
    bool displayAsFrames();
    int setDisplayAsFrames(bool flag);
    int parseTimeCode(const char* text);
    // out holds kTimeCodeCapacity characters.
    int formatTimeCode(int frames, char* out, bool forceFull);
    double parseSeconds(const char* text);
    int formatSeconds(double seconds, char* out, bool forceFull);
    int motionBlurPasses();
    int setMotionBlurPasses(int passes);
    double motionBlurShutter();
    int setMotionBlurShutter(double shutter);

    // ---- Frame evaluation ----
    // Every track of the current scene applies its segment at the frame;
    // camera tracks only with the camera online and no active samples.  The
    // frame is not stored.  0.
    int gotoFrame(double frame);
    // The frame of a rendered picture: every track first brings its marked
    // segments up to date, then applies its segment at the frame; camera
    // tracks are left alone when skipCameraTracks is set.  No samples, no
    // callback, nothing stored.  0.
    int evaluateTracks(double frame, bool skipCameraTracks);
    // Marks the segments of the lane's track (of every track when null) for
    // precomputation; see the source for the rules.
    void invalidateTracks(DimenTrackLane* lane);
    void invalidateLaneTrack(AnimTrack* track, int index);
    void dissolveEmptyGroups();
    // The largest end frame of the lanes' last segments, never below frameEnd.
    int animationEnd();
    // A notification without effect.
    void segmentChanged(DimenTrackLane*, int) {}

    // ---- Host camera samples ----
    // Empties the samples and clears the active flag; true.
    bool clearCameraSamples();
    void setCameraSamplesActive(bool active) { cameraSamplesActive_ = active; }
    bool cameraSamplesActive() const { return cameraSamplesActive_; }
    void setCameraSampleFormat(int width, int height, double pixelAspect);
    // Appends the camera's field of view and transform matrix.
    void addCameraSample(Camera* camera);
    int cameraSampleCount() const { return sampleMatrix_.count(); }
    double sampleFieldOfView(int i) const { return sampleFieldOfView_.item(i); }
    const Matrix4& sampleMatrix(int i) const { return sampleMatrix_.item(i); }
    int sampleWidth() const { return sampleWidth_; }
    int sampleHeight() const { return sampleHeight_; }
    double samplePixelAspect() const { return samplePixelAspect_; }
    // Places the camera from sample frame; nothing out of range.
    void applyCameraSample(int frame, Camera* camera);
    // Null clears.
    void setFrameCallback(TrackFrameCallback callback, void* userData);

    // ---- Track queries ----
    // The tracks of the current scene in order (a new list of scene items).
    SceneItemList allTracks();
    // The first track holding the object, with its index; null and -1 otherwise.
    AnimTrack* trackOfObject(SceneItem* object, int* index);
    int trackVisOf(SceneItem* object);
    int trackSoloOf(SceneItem* object);
    int trackLockOf(SceneItem* object);
    int laneLock(DimenTrackLane* lane);
    // True when a track has solo "on" or "ghost"; *ghost when one has "ghost".
    bool soloState(bool* ghost);
    // The animation's hidden flag of every object from the tracks' states.
    void applyTrackVisibility();
    bool isObjectShown(SceneItem* object);
    bool isObjectShownWithoutGhost(SceneItem* object);
    bool isObjectAnimated(SceneItem* object);
    bool hasPoseAdjustments();
    bool posesAdjustObjects(const SceneItemList& items);
    bool trackHasTextObject(AnimTrack* track);
    void setObjectTransformInPoses(SceneItem* object, const Transform& transform, bool resetOrders,
                                   bool markElement);

    // ---- Timeline window ----
    // Links the window (null unlinks); not owned.
    void setTrackList(DimenTrackList* list) { trackList_ = list; }
    DimenTrackList* trackList() { return trackList_; }
    // Lane i, null out of range or without a window.
    DimenTrackLane* track(int i);
    AnimTrack* laneTrack(int i);
    // The lane of the camera track, or null.
    DimenTrackLane* cameraLane();
    // The lane's index, searched from the end; -1 when absent.
    int laneIndex(DimenTrackLane* lane);

protected:
    SceneX* scene();
    AnimGlobals* globals();

    DimenTrackManagerServices* services_;
    DimenTrackList* trackList_ = nullptr;
    qrqrArray<int> snapFrames_;
    bool cameraSamplesActive_ = false;
    int sampleWidth_ = 0;
    int sampleHeight_ = 0;
    double samplePixelAspect_ = 1.0;
    qrqrArray<double> sampleFieldOfView_;
    qrqrArray<Matrix4> sampleMatrix_;
    TrackFrameCallback frameCallback_ = nullptr;
    void* frameCallbackData_ = nullptr;
};
