// AnimGlobals: the scene item that holds a scene's animation settings as a
// whole.  Every SceneX owns exactly one, named "Animation Globals", and writes
// its block only once it was modified.
//
// This is the item as the scene and the document need it: the frame range
// values that its block holds, the motion-blur passes and shutter that the
// project settings carry, and the modified flag.  Reading a block keeps the
// scene's record and skips the lines it does not know.  The animation model
// replaces this class with the full record.
#pragma once

#include "scene/SceneItem.h"

class AnimGlobals : public SceneItem {
public:
    AnimGlobals(SceneX* scene, const char* name);
    ~AnimGlobals() override;

    // Copies every setting, the modified flag included; the name stays.
    AnimGlobals& operator=(const AnimGlobals& source);

    // The nine lines frameStart .. displayAsFrames.
    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "AnimGlobals"; }
    int kind() override { return kItemAnimGlobals; }
    void markUsed() override { setMarked(true); }

    bool isModified() const { return modified_; }
    void setModified(bool flag) { modified_ = flag; }

    int motionBlurPasses() const { return motionBlurPasses_; }
    double motionBlurShutter() const { return motionBlurShutter_; }
    // Each stores its value and sets the modified flag; 0.
    int setMotionBlurPasses(int passes);
    int setMotionBlurShutter(double shutter);

private:
    int frameStart_;
    int frameEnd_;
    int currFrame_;
    int workFrameStart_;
    int workFrameEnd_;
    int visibleFrameStart_;
    int visibleFrameEnd_;
    float framesPerSecond_;
    bool displayAsFrames_;
    int motionBlurPasses_;
    double motionBlurShutter_;
    bool modified_;
};
