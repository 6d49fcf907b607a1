// AnimSequenceParams: how a transition launches its elements: the launch
// order, how much their motions overlap, random gaps and clumps in their
// start and end times, the ease of the motion and whether rotations take the
// shorter way.  Written as the nested block "AnimSequenceParams".
#pragma once

#include "scene/SceneRecord.h"

class AnimSequenceParams : public SceneRecord {
public:
    enum LaunchType {
        Birth = 10106,
        RevBirth = 10107,
        Random = 10108,
        Selection = 10109,
        RevSelection = 10110,
        TopBottom = 10111,
        BottomTop = 10112,
        LeftRight = 10113,
        RightLeft = 10114
    };

    AnimSequenceParams();
    ~AnimSequenceParams() override;
    AnimSequenceParams(const AnimSequenceParams& source);
    AnimSequenceParams& operator=(const AnimSequenceParams& source) { return copyFrom(source); }
    AnimSequenceParams& copyFrom(const AnimSequenceParams& source);
    // The defaults: launch Birth, ease amount 50, everything else 0.
    void reset();

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "AnimSequenceParams"; }

    bool minimizeRotations() const { return minimizeRotations_; }
    int launchType() const { return launchType_; }
    int launchSeed() const { return launchSeed_; }
    double overlap() const { return overlap_; }
    double startGaps() const { return startGaps_; }
    double endGaps() const { return endGaps_; }
    double clumps() const { return clumps_; }
    double startEase() const { return startEase_; }
    double endEase() const { return endEase_; }
    double easeAmount() const { return easeAmount_; }
    bool setMinimizeRotations(int flag) { return minimizeRotations_ = flag != 0; }
    void setLaunchType(int code) { launchType_ = code; }
    void setLaunchSeed(int seed) { launchSeed_ = seed; }
    // The reals arrive in single precision.
    void setOverlap(float v) { overlap_ = v; }
    void setStartGaps(float v) { startGaps_ = v; }
    void setEndGaps(float v) { endGaps_ = v; }
    void setClumps(float v) { clumps_ = v; }
    void setStartEase(float v) { startEase_ = v; }
    void setEndEase(float v) { endEase_ = v; }
    void setEaseAmount(float v) { easeAmount_ = v; }

    // "Birth" .. "RightLeft"; unknown texts give Birth, unknown codes "Birth".
    static int launchTypeCode(const char* name);
    static const char* launchTypeName(int code);

private:
    struct Reader;
    void registerKeywords();
    void registerTable();

    bool minimizeRotations_;
    int launchType_;
    int launchSeed_;
    double overlap_;
    double startGaps_;
    double endGaps_;
    double clumps_;
    double startEase_;
    double endEase_;
    double easeAmount_;
};
