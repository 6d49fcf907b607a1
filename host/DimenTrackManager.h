// The track manager's host-camera samples: the composition camera sampled at
// every frame of the animation range while the set-up window is open, with
// the frame it was sampled for.
//
// The animation tracks themselves are not built yet: the manager holds the
// samples, the frame and the animation range's end, and has no camera track.
#pragma once

#include <vector>

#include "core/Matrix4.h"

class Camera;

class DimenTrackManager {
public:
    struct Sample {
        double fieldOfView;
        Matrix4 matrix;
    };
    void clearHostCameraSamples() { samples_.clear(); }
    void setHostCameraFlag(bool on) { hostCamera_ = on; }
    bool hostCameraFlag() const { return hostCamera_; }
    void setHostFrame(int width, int height, double pixelAspect)
    {
        frameWidth_ = width;
        frameHeight_ = height;
        frameAspect_ = pixelAspect;
    }
    // Keeps the camera's field of view and world matrix as the next sample.
    void addHostCameraSample(Camera* camera);
    const std::vector<Sample>& hostCameraSamples() const { return samples_; }
    // The end of the scene's animation range in frames.
    int frameEnd() const { return frameEnd_; }
    void setFrameEnd(int frames) { frameEnd_ = frames < 0 ? 0 : frames; }
    // Marks the host-camera view as reset; the view's position arguments are
    // not used while there are no tracks.
    void resetHostCameraView(int, int) { viewReset_ = true; }
    bool hostCameraViewReset() const { return viewReset_; }
    // The camera track: none while tracks are not built.
    void* cameraTrack() { return nullptr; }
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }
    double frameAspect() const { return frameAspect_; }

private:
    std::vector<Sample> samples_;
    bool hostCamera_ = false;
    bool viewReset_ = false;
    int frameWidth_ = 0, frameHeight_ = 0;
    double frameAspect_ = 1.0;
    int frameEnd_ = 30;
};

// The process's track manager.
DimenTrackManager& TrackManager();
