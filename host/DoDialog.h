// The set-up dialog command (Do Dialog): the set-up window run modally on the
// host's thread, with the composition camera sampled at every frame first.
#pragma once

#include <vector>

#include "core/Matrix4.h"
#include "platform/hostsdk/hostsdk.h"

class Camera;

// The window operations of the instance's editor that the command needs.
class SetUpWindowOps {
public:
    virtual ~SetUpWindowOps() {}
    virtual bool openSetUpWindow() = 0;
    // Rebuilds the viewer of the set-up window's scene preview.
    virtual void rebuildViewer() = 0;
    // Runs the open window modally inside the editor's error guard.
    virtual int runGuarded() = 0;
    // Tells the set-up pane that the objects changed.
    virtual void objectsChanged() = 0;
    virtual bool closeSetUpWindow() = 0;
};

// The host-camera samples the editor shows while the set-up window is open.
// A stand-in holding them as plain data until the animation model's track
// manager takes them over.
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
    void addHostCameraSample(Camera* camera);
    const std::vector<Sample>& hostCameraSamples() const { return samples_; }
    // The end of the scene's animation range in frames.
    int frameEnd() const { return frameEnd_; }
    void setFrameEnd(int frames) { frameEnd_ = frames < 0 ? 0 : frames; }
    void resetHostCameraView(int a, int b)
    {
        viewReset_ = true;
        (void)a;
        (void)b;
    }
    bool hostCameraViewReset() const { return viewReset_; }
    // The camera track; none yet.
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
DimenTrackManager& TrackManager();

// Answers the last host error met while sampling the composition camera, else 0.
PF_Err DoDialog(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output, SetUpWindowOps* ops);
