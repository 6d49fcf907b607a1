// AnimTransition: the segment that carries a track's elements from the pose
// before it to the pose after it.  It holds its settings (the path shape,
// the launch order, the auto-smooth switch, smoothing, launch sequencing,
// action and visibility) and reads and writes them as the "AnimTransition"
// block.
//
// Its update (precomputation) drives the neighbouring poses through the
// scene to learn every element's start and end transform, orders and times
// the elements' launches, gives each launched element its copy of the path
// shape (or, with auto-smooth, a smooth path through the poses around) and
// primes the follow actions.  Its apply then places every element at a
// frame from that working data alone.
//
//   AnimTransition.cpp            the record: block, copies, editing
//   AnimTransitionLaunch.cpp      launch order, launch slots and times, easing
//   AnimTransitionPrecompute.cpp  update: start and end transforms, follow samples
//   AnimTransitionSmooth.cpp      auto-smooth paths
//   AnimTransitionApply.cpp       timing, path point, element transform, apply
#pragma once

#include <vector>

#include "animation/AnimElementPath.h"
#include "animation/AnimPath.h"
#include "animation/AnimPathAction.h"
#include "animation/AnimSequenceParams.h"
#include "animation/AnimSmoothingParams.h"
#include "animation/AnimTrackSegment.h"
#include "animation/AnimVis.h"
#include "geometry2d/Curve2.h"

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
    // The precomputation, when marked: 0 when done (or not marked), -1 when
    // the transition is the first or last segment, has a transition beside
    // it or covers no frame (the mark and the working data stay).
    int update(AnimSegmentList* segments, int index, bool force) override;
    // A full copy of a transition (of this scene or another), marked for
    // precomputation.
    int copy(int mode, AnimTrackSegment* segment) override;
    // The settings of another transition, its elements and groups.
    int copyLayoutFrom(AnimTrackSegment* segment) override;
    // Every element at the frame written into the scene (startOnly: every
    // element at its start, fades still applied).  Nothing before the
    // first precomputation.  0.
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
    // A stored launch order made whole: entries naming no element, repeated
    // entries and, with launches given, entries of elements that do not
    // launch by themselves are dropped; every element missing from it (that
    // launches by itself) is appended in element order.  An empty order
    // stays empty.  Run on every order read, and before a stored order is
    // used.
    void repairLaunchOrder(bool (*launches)(AnimTransition*, int) = nullptr);
    // The launch order back to front.
    void reverseLaunchOrder();
    // Flips the arch of the object elements whose object is listed (group
    // elements never); true when any was flipped.
    bool toggleReverseArch(const SceneItemList& items);
    // Every setting record back to its defaults, the launch order emptied
    // (storage kept) and every element's arch cleared; the frames, the
    // elements, the auto-smooth switch and the mark are kept.
    void resetToDefaults();

    // ---- Launch order and timing ----
    // The launch order of the top-level elements (group elements and objects
    // under the scene root) by the launch type; a seed at most 1 becomes the
    // tick count (kept).  A stored Selection order stays until cleared.
    void buildLaunchOrder();
    // The easing curve from the percentages; empty (no easing) when both
    // eases are 0 or the ease line would not rise.
    void buildEaseCurve(double startEase, double endEase, double easeAmount);
    bool isEased() const { return easeCurve_.pointCount() >= 2; }
    // Which elements launch, the element each position handles, the launch
    // slots and their count.
    void assignLaunchSlots();
    // The launch window of every launched element in position order.
    void computeLaunchTimes();

    // ---- Auto-smooth ----
    // One smooth path per element (six for a camera: eye, target, distance,
    // the two tumbles, roll) through the poses around the transition, and
    // the easing curve.  The element's first path is smoothBase()[i].
    void autoSmooth(AnimSegmentList* segments, int index);

    // ---- Evaluation ----
    // Element i's segment fraction t, local progress (eased), action and fade
    // fractions at the frame; useGiven takes *local as the progress through
    // the launch window instead of the frame.
    void elementTiming(double frame, int i, double* t, double* local, double* actionFraction, double* fadeFraction,
                       bool useGiven);
    // A transform whose translation is the point at the local progress on
    // the element's path (smooth path with auto-smooth), in path space; the
    // direction and up vectors of the path there.
    Transform pathPoint(AnimPath& path, const AnimElementPath& smooth, double local, Vector3* direction,
                        Vector3* up, bool follow2D, double followAmount, bool launched, int slot, int slotCount,
                        bool reverse);
    // Whether an element's path bows the reversed way: its start lies before
    // its end in the order z, then x, then y, inverted by the element's arch.
    static bool archReversed(const Vector3& start, const Vector3& end, bool reverseArch);
    // Element i's transform at the frame; applyFades writes its fade opacity
    // into its objects on the way.
    Transform elementTransform(double frame, AnimElementCache* cache, int i, bool holdStart, bool applyFades);

    // ---- Working data (rebuilt by the precomputation) ----
    const Curve2& easeCurve() const { return easeCurve_; }
    const qrqrArray<AnimElementPath>& smoothPaths() const { return smoothPaths_; }
    const qrqrArray<int>& smoothBase() const { return smoothBase_; }
    double followAmount() const { return followAmount_; }
    int launchCount() const { return launchCount_; }
    const qrqrArray<AnimPath>& elementPaths() const { return elementPaths_; }
    const qrqrArray<int>& processOrder() const { return processOrder_; }
    qrqrArray<double>& launchStart() { return launchStart_; }
    qrqrArray<double>& launchEnd() { return launchEnd_; }
    const qrqrArray<Transform>& startTransforms() const { return startTransforms_; }
    const qrqrArray<Transform>& endTransforms() const { return endTransforms_; }
    const qrqrArray<bool>& launched() const { return launched_; }
    const qrqrArray<int>& launchIndex() const { return launchIndex_; }
    const qrqrArray<Transform>& pathFrames() const { return pathFrames_; }
    const qrqrArray<Transform>& aimFrames() const { return aimFrames_; }
    const qrqrArray<Vector3>& actionState1() const { return actionState1_; }
    const qrqrArray<Vector3>& actionState2() const { return actionState2_; }
    const qrqrArray<Vector3>& actionState3() const { return actionState3_; }
    const qrqrArray<bool>& actionStarted() const { return actionStarted_; }

    AnimPath& path() { return path_; }
    AnimPathAction& action() { return action_; }
    AnimSmoothingParams& smoothing() { return smoothing_; }
    AnimSequenceParams& sequence() { return sequence_; }
    AnimVis& visibility() { return vis_; }
    qrqrArray<int>& launchOrder() { return launchOrder_; }
    bool doAutoSmooth() const { return doAutoSmooth_; }
    void setDoAutoSmooth(bool flag) { doAutoSmooth_ = flag; }

protected:
    // The launch order follows the elements as they come and go: entries
    // are renumbered, a gone element's entry dropped, a new element's
    // appended.
    void elementInserted(int at) override;
    void elementErased(int at) override;

private:
    struct Reader;
    void registerKeywords();
    void registerTable();
    void copyParameters(AnimTransition* source);
    void fitLaunchOrder(const qrqrArray<int>& source);
    void copyGroupsAndCaches(AnimTransition* source, bool inScene);

    // A group element or an object under the scene root.
    bool isTopLevel(AnimElementCache* element);
    // An element that moves by itself: a group element, or an object in no
    // segment group or in a soft one.
    bool movesByItself(AnimElementCache* element);
    // The launch window of element w handled at position i; the clump
    // counter and the clump's start run across the positions.
    struct LaunchClock {
        int participants = 0;
        int counter = -1;
        double clumpStart = 0.0;
    };
    LaunchClock startLaunchClock() const;
    void timeLaunch(int position, int w, LaunchClock* clock);
    // The steps of update: the working data sized for the elements (and the
    // smooth paths made), the start and end transforms sampled from the
    // poses around, every element's working data at rest, then each
    // position's element given its transforms, path, launch and follow
    // samples.
    void resetWorkingData(AnimSegmentList* segments, int index);
    void sampleStartTransforms(AnimTrackSegment* before);
    void sampleEndTransforms(AnimTrackSegment* after, qrqrArray<Transform>* ends);
    void resetElementWorkingData();
    void precomputeElement(int position, const Transform& sampledEnd, LaunchClock* clock);
    // The start (before) or end (after) transforms of the elements from
    // the neighbouring pose as the scene holds it.
    void sampleGroupNodes(AnimTrackSegment* pose, qrqrArray<Transform>* out);
    void sampleObjects(AnimTrackSegment* pose, qrqrArray<Transform>* out, bool sameHardOnly);
    // Element w's orientations a quarter and three quarters into the action
    // for the follow and face actions.
    void followSamples(int w, const Vector3& startRotation, const Vector3& endRotation);
    // elementTransform with the elements already under their groups.
    Transform placeElement(double frame, AnimElementCache* cache, int i, bool holdStart, bool applyFades);
    // The steps of autoSmooth: a range of paths per element, each element
    // sampled in a pose around the transition, the paths' ends and their
    // handles.
    struct PoseSample;
    typedef std::vector<PoseSample> PoseSamples;
    struct SmoothSamples;
    void allocateSmoothPaths();
    void samplePose(AnimTrackSegment* pose, int frame, PoseSamples* out);
    void setSmoothEnds(SmoothSamples& around);
    void setSmoothHandles(const SmoothSamples& around);
    // The common-centre pass of the turning actions.
    void applyAboutCommonCenter(double frame);
    // How many elements apply places: those with both a cache and a timing.
    int placedCount() const;
    // Whether the element at a position takes part in apply.
    static bool isActive(AnimElementCache* element);
    // Element i's timing at the frame, or at the priming progress (three
    // quarters through) that lets the action set up its working vectors.
    void primeTiming(double frame, int i, bool priming, double* t, double* local, double* actionFraction,
                     double* fadeFraction);
    // The action on transform h of element i.
    Transform actionOn(const Transform& h, int i, double local, double actionFraction, bool centrePass,
                       const Vector3* direction, const Vector3* up);

    AnimSmoothingParams smoothing_;
    AnimPath path_;
    AnimSequenceParams sequence_;
    AnimPathAction action_;
    AnimVis vis_;
    qrqrArray<int> launchOrder_;
    bool doAutoSmooth_;

    // Working data, one entry per element after the precomputation.
    Curve2 easeCurve_;
    qrqrArray<AnimElementPath> smoothPaths_;
    qrqrArray<int> smoothBase_;
    double followAmount_;
    int launchCount_;
    qrqrArray<AnimPath> elementPaths_;
    qrqrArray<int> processOrder_;
    qrqrArray<double> launchStart_;
    qrqrArray<double> launchEnd_;
    qrqrArray<Transform> startTransforms_;
    qrqrArray<Transform> endTransforms_;
    qrqrArray<bool> launched_;
    qrqrArray<int> launchIndex_;
    qrqrArray<Transform> pathFrames_;
    qrqrArray<Transform> aimFrames_;
    qrqrArray<Vector3> actionState1_;
    qrqrArray<Vector3> actionState2_;
    qrqrArray<Vector3> actionState3_;
    qrqrArray<bool> actionStarted_;
};
