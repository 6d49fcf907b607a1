// The transition's precomputation: the elements' start and end transforms
// from the poses beside it, their launch slots and windows, their path
// copies and aim frames, and the orientations the follow actions turn
// through.
#include <cmath>
#include <initializer_list>
#include <vector>

#include "animation/AnimKeywords.h"
#include "animation/AnimTransition.h"
#include "materials/Camera.h"
#include "scene/SceneItem.h"

namespace {

bool IsFollowAction(int type)
{
    return type == AnimPathAction::Follow2D || type == AnimPathAction::Follow3D ||
           type == AnimPathAction::Follow3DTwirl || type == AnimPathAction::FaceCamera;
}

Vector3 Wrapped(const Vector3& v)
{
    return Vector3(AnimPathAction::wrapAngle360(v.x), AnimPathAction::wrapAngle360(v.y),
                   AnimPathAction::wrapAngle360(v.z));
}

// The wrapped state moved by a turn toward the wrapped reference on every
// axis where they lie more than half a turn apart.
Vector3 NearestTurn(const Vector3& state, const Vector3& reference)
{
    // With a wrapped state of 350 and a reference of 10 the result is -10, and the other way round
    // it is 370, so it can leave the wrapped range. A difference of exactly 180 stays.
    Vector3 s = Wrapped(state), r = Wrapped(reference);
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(s[k] - r[k]) > 180.0)
            s[k] += s[k] > r[k] ? -360.0 : 360.0;
    }
    return s;
}

// The first bound member object of a group, or null.
SceneNode* FirstMember(AnimGroup* group)
{
    SceneItemList members(0, 10);
    group->memberObjects(&members);
    for (int i = 0; i < members.count(); ++i) {
        if (members.item(i))
            return static_cast<SceneNode*>(members.item(i));
    }
    return nullptr;
}

bool SameHardGroup(AnimGroup* mine, AnimGroup* theirs)
{
    return mine && theirs && mine->groupType() != 0 && mine->sameGroup(*theirs);
}

}  // namespace

// Callers must take the members out of their groups first, so that centring reads their own
// places. A hard group that the pose already has keeps the node's transform; other segment groups
// are remade. The result goes into the scene as well, since callers then put the members back
// under the node.
void AnimTransition::sampleGroupNodes(AnimTrackSegment* pose, qrqrArray<Transform>* out)
{
    for (int i = 0; i < elements_.count(); ++i) {
        SceneNode* node = elements_.item(i)->groupItem();
        if (!node)
            continue;
        AnimGroup* mine = findGroupByNode(groups_, node);
        AnimGroup* theirs = findGroupByNode(pose->groups(), node);
        Transform t = node->transform();
        if (mine && !SameHardGroup(mine, theirs)) {
            // A group this segment makes (or remakes): centred on its members;
            // a new hard group takes its first member's rotation and scale.
            node->transform() = Transform("trs", "xyz");
            mine->centerOnMembers(false);
            t = node->transform();
            SceneNode* first = FirstMember(mine);
            if (mine->groupType() != 0 && !theirs && first) {
                t.setRotate(first->transform().rotate());
                t.setScale(first->transform().scale());
            }
            node->transform() = t;
        }
        // A node without a segment group keeps its transform.
        out->item(i) = t;
    }
}

// The flag splits the objects in two: those whose hard group the pose shares, and the rest with
// the cameras. Two calls let the caller read each part under a different parenting.
void AnimTransition::sampleObjects(AnimTrackSegment* pose, qrqrArray<Transform>* out, bool sameHardOnly)
{
    for (int i = 0; i < elements_.count(); ++i) {
        AnimElementCache* e = elements_.item(i);
        if (SceneNode* object = e->objectItem()) {
            AnimGroup* mine = findGroupContaining(groups_, object);
            AnimGroup* theirs = findGroupContaining(pose->groups(), object);
            if (SameHardGroup(mine, theirs) == sameHardOnly)
                out->item(i) = object->transform();
        } else if (SceneNode* camera = e->cameraItem()) {
            if (!sameHardOnly)
                out->item(i) = camera->transform();
        }
    }
}

// Two samples are taken, at a quarter and three quarters of the action's window: with times 20 and
// 60, at 0.3 and 0.5. The element's start and end transforms, frames and slot must be stored
// beforehand.
void AnimTransition::followSamples(int w, const Vector3& startRotation, const Vector3& endRotation)
{
    const double s1 = action_.startTime() * 0.01, s2 = action_.endTime() * 0.01;
    const int type = action_.actionType();
    const Transform& start = startTransforms_.item(w);
    const AnimElementPath& smooth = smoothPaths_.item(smoothBase_.item(w));
    const bool reverse = elements_.item(w)->isReverseArch();
    for (int k = 0; k < 2; ++k) {
        const double f = k == 0 ? 0.25 : 0.75;
        const double t = s1 + (s2 - s1) * f;
        Transform h = Transform::interpolate(start, endTransforms_.item(w), t);
        // Without auto smooth the element is faced from zero rotation, so the interpolated turn
        // does not enter the sample. With no camera in the scene FaceCamera gives this zero
        // rotation.
        h.setRotate(Vector3(0, 0, 0));
        // This member stays set after the loop and placeElement reads it at each frame; actions
        // that do not follow leave it at the 1.0 from precomputeElement.
        followAmount_ = action_.followPercent() * 0.01;
        Vector3 direction, up;
        Transform l = pathPoint(elementPaths_.item(w), smooth, t, &direction, &up,
                                type == AnimPathAction::Follow2D, followAmount_, launched_.item(w),
                                launchIndex_.item(w), launchCount_, reverse);
        Transform m = h;
        if (doAutoSmooth_) {
            m = Transform::interpolate(smooth.startTransform(), smooth.endTransform(), t);
            m.setTranslate(l.translate());
        } else {
            Vector3 carried = l.matrix().transformPoint(Vector3(0, 0, 0));
            m.setTranslate(start.translate() + pathFrames_.item(w).matrix().transformPoint(carried));
        }
        Vector3 orientation;
        if (type == AnimPathAction::FaceCamera) {
            SceneNode* camera = scene_->cameraCount() > 0 ? scene_->camera(0) : nullptr;
            orientation = camera ? Transform(camera->transform()).aimAt(m, true, true).rotate() : h.rotate();
        } else {
            double twirl = type == AnimPathAction::Follow3DTwirl ? action_.turnAngle() : 0.0;
            orientation = action_.faceRotation(m, aimFrames_.item(w), up, direction, f, twirl);
        }
        if (k == 0) {
            actionState2_.item(w) = NearestTurn(orientation, startRotation);
        } else {
            // The action keeps its orientation; the end rotation moves by
            // whole turns to meet it.
            Vector3 adjusted = NearestTurn(orientation, endRotation);
            // An orientation of 350 and an end of 10 give adjusted -10, so the end becomes 370 and
            // the last part turns 20 degrees instead of 340 back.
            endTransforms_.item(w).setRotate(Wrapped(endRotation) + (orientation - adjusted));
            actionState3_.item(w) = orientation;
        }
    }
}

// Zero means the working data stands, -1 that it cannot be made: the segment has no frames or
// lacks a neighbour of type 0 on either side. needsRecompute_ is then still set, so the next call
// tries again.
int AnimTransition::update(AnimSegmentList* segments, int index, bool)
{
    if (!needsRecompute_)
        return 0;
    const int count = segments ? segments->count() : 0;
    if (frameEnd() < frameStart_ || index <= 0 || index >= count - 1)
        return -1;
    AnimTrackSegment* before = segments->item(index - 1);
    AnimTrackSegment* after = segments->item(index + 1);
    if (!before || !after || before->segmentType() != 0 || after->segmentType() != 0)
        return -1;

    resetWorkingData(segments, index);
    // The launch order is built in this pose, as the spatial types measure bounds in the scene.
    // That step also reparents the elements, so the pose is applied again before the start
    // transforms are read.
    before->apply(frameStart_, false);
    buildLaunchOrder();
    before->apply(frameEnd(), false);
    sampleStartTransforms(before);
    qrqrArray<Transform> ends(0, 10);
    // Sampling the end replaces the scene's pose, so the start must be stored by now. It leaves
    // the elements under this segment's groups, which isTopLevel needs in assignLaunchSlots.
    sampleEndTransforms(after, &ends);
    assignLaunchSlots();
    resetElementWorkingData();

    // The clock starts after resetElementWorkingData has taken unvisited elements out of
    // launched_, so they do not narrow the windows. One clock serves the whole loop, because a
    // clump spans several positions.
    LaunchClock clock = startLaunchClock();
    for (int p = 0; p < processOrder_.count(); ++p)
        precomputeElement(p, ends.item(processOrder_.item(p)), &clock);
    needsRecompute_ = false;
    return 0;
}

void AnimTransition::resetWorkingData(AnimSegmentList* segments, int index)
{
    const int n = elements_.count();
    clearPathPoints();
    if (doAutoSmooth_) {
        autoSmooth(segments, index);
    } else {
        // One empty path per element keeps the lookups through smoothBase_ valid when no smooth
        // paths are made.
        smoothPaths_.clear();
        smoothPaths_.setCount(n);
        smoothBase_.setCount(n);
        for (int i = 0; i < n; ++i)
            smoothBase_.item(i) = i;
    }
    qrqrArray<AnimPath> paths(0, 10);
    elementPaths_ = paths;
    elementPaths_.setCount(n);
    for (qrqrArray<double>* list : {&launchStart_, &launchEnd_})
        list->setCount(n);
    for (qrqrArray<Transform>* list : {&startTransforms_, &endTransforms_, &pathFrames_, &aimFrames_})
        list->setCount(n);
    launchIndex_.setCount(n);
    for (qrqrArray<Vector3>* list : {&actionState1_, &actionState2_, &actionState3_})
        list->setCount(n);
    actionStarted_.setCount(n);
    processOrder_.clear();
    launched_.clear();
    buildEaseCurve(sequence_.startEase(), sequence_.endEase(), sequence_.easeAmount());
}

void AnimTransition::sampleStartTransforms(AnimTrackSegment* before)
{
    // Start transforms: the elements' as the preceding pose leaves them.
    const int n = elements_.count();
    AnimGroupList none(0, 10);
    qrqrArray<Transform> starts(0, 10);
    starts.setCount(n);
    for (int i = 0; i < n; ++i)
        starts.item(i) = elements_.item(i)->startTransform();
    // Members of a hard group the pose shares are read first, while that grouping stands. Then the
    // elements are freed so that group nodes can be centred, grouped anew, and the other objects
    // read under their new parents.
    sampleObjects(before, &starts, true);
    reparentElements(elements_, none);
    sampleGroupNodes(before, &starts);
    reparentElements(elements_, groups_);
    sampleObjects(before, &starts, false);
    for (int i = 0; i < n; ++i)
        elements_.item(i)->setStartTransform(starts.item(i));
}

void AnimTransition::sampleEndTransforms(AnimTrackSegment* after, qrqrArray<Transform>* ends)
{
    // End transforms from the following pose.
    const int n = elements_.count();
    AnimGroupList none(0, 10);
    ends->setCount(n);
    // sampleObjects skips members of a hard group shared with the pose, so their end stays this
    // default; placeElement holds them at their start.
    for (int i = 0; i < n; ++i)
        ends->item(i) = Transform("trs", "xyz");
    after->apply(after->frameStart(), false);
    reparentElements(elements_, none);
    sampleGroupNodes(after, ends);
    reparentElements(elements_, groups_);
    sampleObjects(after, ends, false);
    reparentElements(elements_, groups_);
}

void AnimTransition::resetElementWorkingData()
{
    // Elements that no position visits (a launch order made for other
    // elements) stay where they start, with no slot.
    const int n = elements_.count();
    for (int i = 0; i < n; ++i) {
        startTransforms_.item(i) = elements_.item(i)->startTransform();
        endTransforms_.item(i) = startTransforms_.item(i);
        pathFrames_.item(i) = Transform("trs", "xyz");
        aimFrames_.item(i) = Transform("trs", "xyz");
        launchStart_.item(i) = 0.0;
        launchEnd_.item(i) = 1.0;
        actionState1_.item(i) = actionState2_.item(i) = actionState3_.item(i) = Vector3(0, 0, 0);
        actionStarted_.item(i) = false;
    }
    std::vector<bool> visited(n, false);
    for (int p = 0; p < processOrder_.count(); ++p)
        visited[processOrder_.item(p)] = true;
    for (int i = 0; i < n; ++i) {
        if (!visited[i]) {
            launched_.item(i) = false;
            launchIndex_.item(i) = -1;
        }
    }
}

void AnimTransition::precomputeElement(int position, const Transform& sampledEnd, LaunchClock* clock)
{
    const int w = processOrder_.item(position);
    AnimElementCache* e = elements_.item(w);
    Transform start = e->startTransform();
    Transform end = sampledEnd;
    // placeElement takes the origin difference off again as the action runs: an end at x 10 with
    // origin 4 and a start origin of 0 is stored as 14 and comes out at 10.
    end.setTranslate(end.translate() + end.origin() - start.origin());
    if (doAutoSmooth_) {
        const AnimElementPath& smooth = smoothPaths_.item(smoothBase_.item(w));
        start = smooth.startTransform();
        end = smooth.endTransform();
    }
    if (SceneNode* node = e->groupItem()) {
        AnimGroup* group = findGroupByNode(groups_, node);
        // Equal origins keep the pivot still, so placeElement shifts nothing for such a group.
        if (group && group->groupType() != 0)
            end.setOrigin(start.origin());
    }
    if (sequence_.minimizeRotations()) {
        Vector3 a = Wrapped(start.rotate()), b = Wrapped(end.rotate());
        for (int k = 0; k < 3; ++k) {
            // From 350 to 10 the end becomes 370, a turn of 20 degrees instead of 340. Exactly
            // half a turn moves here as well, so 0 to 180 becomes 0 to -180.
            if (std::fabs(b[k] - a[k]) >= 180.0)
                b[k] += a[k] > b[k] ? 360.0 : -360.0;
        }
        start.setRotate(a);
        end.setRotate(b);
    }
    const Vector3 r0 = start.rotate(), r1 = end.rotate();
    // These are stored before followSamples, which reads them and then changes the end rotation.
    // The frames below are thus taken from the end without that change.
    startTransforms_.item(w) = start;
    endTransforms_.item(w) = end;
    pathFrames_.item(w) = start.aimAt(end, false, true);
    aimFrames_.item(w) = start.aimAt(end, false, false);
    e->clearPoseTransforms();
    // Other elements keep the window 0 to 1 and the zeroed states from resetElementWorkingData.
    if (e->isAnimated() && movesByItself(e)) {
        elementPaths_.item(w) = path_;
        // The element has its own copy because the path is rebuilt for its slot, so the slots must
        // be final by now.
        elementPaths_.item(w).rebuild(launchIndex_.item(w), launchCount_, false);
        timeLaunch(position, w, clock);
        actionState1_.item(w) = actionState2_.item(w) = actionState3_.item(w) = Vector3(0, 0, 0);
        actionStarted_.item(w) = false;
        followAmount_ = 1.0;
        if (IsFollowAction(action_.actionType()))
            followSamples(w, r0, r1);
    }
}
