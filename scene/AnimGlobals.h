// AnimGlobals: the scene item that holds a scene's animation settings as a
// whole: the frame range, the work and visible ranges of the timeline, the
// current frame, the frame rate and how times are shown, the motion-blur
// passes and shutter, and a modified flag that decides whether the record is
// saved.  Every SceneX owns exactly one, named "Animation Globals", and writes
// its block (right after the scene's name line) only once it was modified.
//
// The record also converts between frame numbers and time-code texts
// ("h:mm:ss:ff", "mm:ss:ff" or "ss:ff").  A rate that is 0, negative or not a
// number counts as 30 frames per second in every conversion (the stored rate
// is kept), and every result is held within the int range.
#pragma once

#include "scene/SceneItem.h"

// Room every time-code text buffer handed to the formatters must have.
constexpr int kTimeCodeCapacity = 64;

// The rate time codes are reckoned in: the given rate, or 30 when it is 0,
// negative or not a number.
double TimeCodeRate(double rate);
// Writes the time code of a frame at a rate into out (kTimeCodeCapacity
// characters): "h:mm:ss:ff" with full or whole hours, else "ss:ff" under a
// minute, else "mm:ss:ff".
void WriteTimeCode(int frame, double rate, char* out, bool full);
// A frame count with two seconds of room after it: trunc(frames + 2 x rate + 0.5),
// the rate as for time codes, held within the int range.
int paddedFrameCount(int frames, double rate);

class AnimGlobals : public SceneItem {
public:
    AnimGlobals(SceneX* scene, const char* name);
    // Copies of source (the copy mode as for every scene item).
    AnimGlobals(SceneX* scene, AnimGlobals* source, int copyMode);
    AnimGlobals(SceneX* scene, const char* name, AnimGlobals* source);
    ~AnimGlobals() override;

    AnimGlobals(const AnimGlobals&) = delete;
    AnimGlobals& operator=(const AnimGlobals&) = delete;

    // Copies every setting, the modified flag included; the name stays.
    AnimGlobals& copyFrom(const AnimGlobals& source);

    // The nine lines frameStart .. displayAsFrames (never the motion-blur values).
    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "AnimGlobals"; }
    int kind() override { return kItemAnimGlobals; }
    void markUsed() override { setMarked(true); }

    int frameStart() const { return frameStart_; }
    int frameEnd() const { return frameEnd_; }
    int currFrame() const { return currFrame_; }
    int workFrameStart() const { return workFrameStart_; }
    int workFrameEnd() const { return workFrameEnd_; }
    int visibleFrameStart() const { return visibleFrameStart_; }
    int visibleFrameEnd() const { return visibleFrameEnd_; }
    float framesPerSecond() const { return framesPerSecond_; }
    bool displayAsFrames() const { return displayAsFrames_; }
    int motionBlurPasses() const { return motionBlurPasses_; }
    double motionBlurShutter() const { return motionBlurShutter_; }
    bool isModified() const { return modified_; }

    // Each stores its value, sets the modified flag and returns 0.
    // setFrameStart also moves workFrameStart along when it equalled the old start.
    int setFrameStart(int frame);
    int setFrameEnd(int frame);
    int setCurrFrame(int frame);
    int setWorkFrameStart(int frame);
    int setWorkFrameEnd(int frame);
    int setVisibleFrameStart(int frame);
    int setVisibleFrameEnd(int frame);
    int setFramesPerSecond(float rate);
    int setDisplayAsFrames(bool flag);
    int setMotionBlurPasses(int passes);
    int setMotionBlurShutter(double shutter);
    // Stores the flag and nothing else.
    void setModified(bool flag) { modified_ = flag; }

    // ---- Time codes ----
    // The frame a time-code text denotes (null counts as empty); any
    // non-digit is a separator, fields read from the end: frames, seconds,
    // minutes, hours; rounded to the nearest frame.
    int parseTimeCode(const char* text) const;
    // That frame in seconds.
    float timeCodeToSeconds(const char* text) const;
    // Writes the time code of a frame into out (kTimeCodeCapacity characters);
    // forceFull always writes the hours.  0.
    int formatTimeCode(int frame, char* out, bool forceFull = false) const;
    // The frame trunc(rate * seconds + 0.5), formatted as above.  0.
    int formatSecondsAsTimeCode(double seconds, char* out, bool forceFull = false) const;

    // Sets the defaults, then registers the keywords (once per class).
    void registerKeywords();

private:
    void setDefaults();
    // The rate the conversions use.
    double conversionRate() const;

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
