// AnimTransition: the segment that carries a track's elements from the pose
// before it to the pose after it.  It holds its settings (the path shape,
// the launch order, the auto-smooth switch, smoothing, launch sequencing,
// action and visibility) and reads and writes them as the "AnimTransition"
// block.  Until its motion is computed here, its update only empties the
// cached pose transforms and its apply leaves the elements where they are.
#pragma once

#include "animation/AnimPath.h"
#include "animation/AnimPathAction.h"
#include "animation/AnimSequenceParams.h"
#include "animation/AnimSmoothingParams.h"
#include "animation/AnimTrackSegment.h"
#include "animation/AnimVis.h"

// The most "launchOrder" entries a transition keeps; further lines are read
// and ignored.
constexpr int kMaxLaunchOrder = 1 << 20;

class AnimTransition : public AnimTrackSegment {
public:
    AnimTransition(SceneX* scene, void* track);
    ~AnimTransition() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "AnimTransition"; }
    int segmentType() override { return 1; }
    int setObjectElements(const SceneItemList& objects) override;
    int setCameraElements(const SceneItemList& cameras) override;
    // Empties every element's pose transforms and clears the mark.
    int update(AnimSegmentList* segments, int index, bool force) override;
    // A full copy of a transition (of this scene or another).
    int copy(int mode, AnimTrackSegment* segment) override;
    // The settings of another transition, its elements and groups.
    int copyLayoutFrom(AnimTrackSegment* segment) override;
    int apply(double frame, bool startOnly) override;

    // The record setters copy the given settings; they leave the mark to
    // their callers.
    AnimPath& setPath(const AnimPath& path);
    AnimSequenceParams& setSequence(const AnimSequenceParams& sequence);
    AnimSmoothingParams& setSmoothing(const AnimSmoothingParams& smoothing);
    AnimPathAction& setAction(const AnimPathAction& action);
    AnimVis& setVis(const AnimVis& vis);

    // Empties the launch order and frees its storage.
    void clearLaunchOrder();
    // The launch order back to front.
    void reverseLaunchOrder();
    // Flips the arch of the object elements whose object is listed (group
    // elements never); true when any was flipped.
    bool toggleReverseArch(const SceneItemList& items);
    // Every setting record back to its defaults, the launch order emptied
    // (storage kept) and every element's arch cleared; the frames, the
    // elements, the auto-smooth switch and the mark are kept.
    void resetToDefaults();

    AnimPath& path() { return path_; }
    AnimPathAction& action() { return action_; }
    AnimSmoothingParams& smoothing() { return smoothing_; }
    AnimSequenceParams& sequence() { return sequence_; }
    AnimVis& visibility() { return vis_; }
    qrqrArray<int>& launchOrder() { return launchOrder_; }
    bool doAutoSmooth() const { return doAutoSmooth_; }
    void setDoAutoSmooth(bool flag) { doAutoSmooth_ = flag; }

private:
    struct Reader;
    void registerKeywords();
    void registerTable();
    void copyParameters(AnimTransition* source);
    void fitLaunchOrder(const qrqrArray<int>& source);
    void copyGroupsAndCaches(AnimTransition* source, bool inScene);

    AnimSmoothingParams smoothing_;
    AnimPath path_;
    AnimSequenceParams sequence_;
    AnimPathAction action_;
    AnimVis vis_;
    qrqrArray<int> launchOrder_;
    bool doAutoSmooth_;
};
