// A track preset read from its file and not yet applied: a scene of its own
// holding the preset's camera, animation globals and track.
#pragma once

#include "scene/SceneX.h"

class AnimGlobals;
class AnimTrack;
class CameraX;

class TrackPreset {
public:
    TrackPreset();
    ~TrackPreset();
    TrackPreset(const TrackPreset&) = delete;
    TrackPreset& operator=(const TrackPreset&) = delete;

    SceneX& scene() { return scene_; }
    CameraX* camera() { return camera_; }
    AnimTrack* track() { return track_; }
    AnimGlobals* globals();

private:
    SceneX scene_;
    CameraX* camera_;
    AnimTrack* track_;
};
