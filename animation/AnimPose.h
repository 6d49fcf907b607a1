// AnimPose: the segment that holds its elements still in one arrangement
// over a range of frames.  Besides the segment's elements and groups it
// keeps the elements' start centre and bounds and three nested records: the
// layout settings, the action played while the pose lasts and the
// visibility fade.
//
// Its update works out from the elements' start transforms and the layout
// settings where each element stands in the pose (shuffled, distributed on a
// line, ellipse, rectangle or cylinder, randomized, moved, scaled and turned
// about the pose centre) and stores that as the element's pose transform.
// Its apply writes every element's transform at a frame: the pose transform
// moved by the action, faded by the visibility and corrected by the
// element's tweak.
//
//   AnimPose.cpp        the record: block, copies, start state
//   AnimPoseLayout.cpp  update and layout steps
//   AnimPoseShapes.cpp  the distribution shapes
//   AnimPoseEval.cpp    evaluation at a frame and tweaks
#pragma once

#include <vector>

#include "animation/AnimPathAction.h"
#include "animation/AnimPoseSettings.h"
#include "animation/AnimTrackSegment.h"
#include "animation/AnimVis.h"
#include "core/Matrix4.h"

class SceneObject;

class AnimPose : public AnimTrackSegment {
public:
    AnimPose(SceneX* scene, void* track);
    ~AnimPose() override;

    // ---- Segment operations ----
    // The segment lines, "startCenter", "startBounds", then the settings,
    // action and visibility blocks.
    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "AnimPose"; }
    int segmentType() override { return 0; }
    int setObjectElements(const SceneItemList& objects) override;
    int setCameraElements(const SceneItemList& cameras) override;
    int update(AnimSegmentList* segments, int index, bool force) override;
    // Mode 1: copyInScene, else copyFrom; then marks the pose.  0.
    int copy(int mode, AnimTrackSegment* segment) override;
    int copyLayoutFrom(AnimTrackSegment* segment) override;
    int storeTweaks(double frame, const SceneItemList& items, const qrqrArray<Transform>* transforms) override;
    int apply(double frame, bool startOnly) override;

    // ---- Nested data ----
    const Vector3& startCenter() const { return startCenter_; }
    const Box3& startBounds() const { return startBounds_; }
    AnimPoseSettings& settings() { return settings_; }
    AnimPathAction& action() { return action_; }
    AnimVis& visibility() { return visibility_; }
    const Vector3& poseCenter() const { return poseCenter_; }
    void setStartCenter(const Vector3& c) { startCenter_ = c; }
    void setStartBounds(const Vector3& min, const Vector3& max) { startBounds_.set(min, max); }
    void setSettings(const AnimPoseSettings& s) { settings_.copyFrom(s); }
    void setAction(const AnimPathAction& a) { action_ = a; }
    void setVisibility(const AnimVis& v) { visibility_.assign(v); }
    // Visibility and settings back to their defaults.
    void resetLayout();
    void resetAction() { action_.reset(); }

    // ---- Copying ----
    void copySettingsFrom(AnimPose* pose);
    // A pose of another scene: groups under the source nodes' names,
    // element names registered here.
    void copyFrom(AnimPose* pose);
    // Within the scene: groups named "__grp", caches copied as they are.
    void copyInScene(AnimPose* pose);

    // ---- Start state ----
    int captureStart();
    int recaptureStart();
    void resetStartTransforms();
    void setElementStart(SceneItem* item, const Transform& transform, bool resetTweak, bool recenter);
    void moveTextStartsToTweaks();
    static Transform defaultTransform() { return Transform("trs", "xyz"); }

    // ---- Evaluation ----
    // (F - start) / (count - 1) within [0, 1]; a one-frame pose gives 0
    // before its frame and 1 from it.
    double poseFraction(double frame) const;
    // The part of a start..end window (percent) that the fraction s has covered.
    static double windowFraction(double s, double startTime, double endTime);
    Transform elementTransformAt(double frame, AnimElementCache* cache, int position, bool startOnly,
                                 bool withVisibility);

    // ---- Layout ----
    void layoutElements(const SceneItemList& objects);
    // Translation by -centre, the rotation (global or local centre
    // rotation), translation by the centre.
    Transform centerRotationTransform(bool global, const Vector3* center) const;
    // The same with the scaling (0.01 sx, 0.01 sy, 0.01 sz).
    Transform centerScaleTransform(bool global, double sx, double sy, double sz, const Vector3* center) const;

    // One object of a layout: its box, size and anchor.
    struct LayoutEntry {
        SceneNode* object;
        Box3 box;
        Vector3 size;
        Vector3 anchor;
    };

private:
    struct Reader;
    void registerKeywords();
    void copyGroupsAndCaches(AnimPose* pose, bool inScene);
    bool inAnyGroup(SceneItem* object) const;
    bool isCameraPose();
    void setLiveTransform(AnimElementCache* cache, const Transform& t);
    // The steps of update: the candidates shuffled, each animated element's
    // partner put in its place (and the objects to lay out listed), the
    // group nodes turned and scaled about the pose centre.
    void shuffleCandidates(qrqrArray<int>* candidates) const;
    void placePartners(const std::vector<bool>& animated, const qrqrArray<int>& candidates,
                       SceneItemList* objects);
    void placeGroupNodes();

    // The shapes; each answers the cylinder radius it reported (0 for none).
    void distribute(std::vector<LayoutEntry>& entries, const Vector3& total, bool v4, double* radius);
    void distributeLine(std::vector<LayoutEntry>& entries, const Vector3& total, bool v4, bool horizontal);
    void distributeEllipse(std::vector<LayoutEntry>& entries, const Vector3& total, bool v4, int shape);
    void distributeSquare(std::vector<LayoutEntry>& entries, const Vector3& total, bool v4);
    void distributeCylinder(std::vector<LayoutEntry>& entries, double* radius);
    // The radii of the ellipses and the rectangle.
    void shapeRadii(double* rA, double* rB) const;

    Vector3 startCenter_;
    Box3 startBounds_;
    AnimPoseSettings settings_;
    AnimPathAction action_;
    AnimVis visibility_;
    Vector3 poseCenter_;
};

// The transform that keeps t's origin and puts its pivot (origin +
// translation) on the point, with the rotation and unit scale.
Transform PlacedTransform(const Transform& t, const Vector3& pivot, const Vector3& rotation);
