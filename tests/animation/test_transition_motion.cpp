/*
 * Drives transitions between poses and checks where the cubes and a camera end up and how far
 * objects have faded. A test lays its segments out in time order, precompute() has the transition
 * take its start and end transforms from the neighbouring poses, and apply() then writes the scene
 * for a frame. Precomputing does its work only while the recompute mark is set, so a settings
 * change that update() must take in is followed by a new mark. The last tests run the motion
 * through an AnimTrack and over a very long frame range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/AnimTransition.h"
#include "materials/Camera.h"
#include "objects/SceneObject.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::Entries;
using animtest::ExpectNear;

// Tracks of poses and transitions built by hand: the cubes are placed, a
// pose captures them, they are placed again for the next pose, and so on.
class TransitionMotion : public AnimTest {
protected:
    // n cubes at x = 0, 2, 4, ...
    void cubes(int n)
    {
        for (int i = 0; i < n; ++i)
            objects.push_back(cube(("c" + std::to_string(i)).c_str(), Vector3(2.0 * i, 0, 0)));
    }
    // A pose over start..end of every cube where it now stands.
    AnimPose* pose(int start, int end)
    {
        std::vector<SceneItem*> items(objects.begin(), objects.end());
        AnimPose* p = poseOf(items, start, end);
        segments.append(p);
        return p;
    }
    // A transition over start..end of every cube.
    AnimTransition* transition(int start, int end)
    {
        AnimTransition* t = new AnimTransition(&scene, nullptr);
        owned.emplace_back(t);
        SceneItemList list(0, 10);
        for (SceneNode* o : objects)
            list.append(o);
        t->setObjectElements(list);
        t->setFrameStart(start);
        t->setFrameEnd(end);
        // Without the mark, update() would return at once and leave the transition with no
        // transforms.
        t->setNeedsRecompute(true);
        segments.append(t);
        return t;
    }
    void moveTo(int i, const Vector3& p) { objects[i]->transform().setTranslate(p); }
    // Pose (0..9), transition (10..29), pose (30..39); each cube moves by d.
    AnimTransition* poseTransitionPose(int n, const Vector3& d)
    {
        cubes(n);
        pose(0, 9);
        AnimTransition* t = transition(10, 29);
        // The move has to come between the two pose() calls, because a pose records the cubes
        // where they stand when it is made. Afterwards the cubes are still at their end places, so
        // a test that expects another position needs apply() to put them there.
        for (int i = 0; i < n; ++i)
            moveTo(i, Vector3(2.0 * i, 0, 0) + d);
        pose(30, 39);
        return t;
    }
    int indexOf(AnimTrackSegment* s)
    {
        for (int i = 0; i < segments.count(); ++i) {
            if (segments.item(i) == s)
                return i;
        }
        return -1;
    }
    // update() finds the poses on either side through the index, so the transition must already be
    // in the segment list.
    int precompute(AnimTransition* t) { return t->update(&segments, indexOf(t), false); }
    // The frame at which the transition's segment fraction is t.
    static double frameAt(AnimTransition* tr, double t)
    {
        // The fraction runs from the last frame before the transition to the first frame after it,
        // not over its own frames alone. For frames 10..29, 20 frames, 0 falls on frame 9, 0.5 on
        // 19.5 and 1 on 9 + 21 = 30.
        return tr->frameStart() - 1 + t * (tr->frameCount() + 1);
    }

    std::vector<SceneNode*> objects;
    // Frees the transitions; the segment list is handed plain pointers to them.
    std::vector<std::unique_ptr<AnimTransition>> owned;
    // The place in this list is what decides which segments are neighbours, so a test must create
    // its segments in time order. Being declared after the owned transitions, the list is
    // destroyed before them.
    AnimSegmentList segments{0, 10};
};

// ---- Precomputation -----------------------------------------------------------------------

TEST_F(TransitionMotion, PrecomputeTakesThePosesAndRunsOncePerMark)
{
    AnimTransition* t = poseTransitionPose(2, Vector3(0, 3, 0));
    ASSERT_EQ(precompute(t), 0);
    EXPECT_FALSE(t->needsRecompute());
    ASSERT_EQ(t->startTransforms().count(), 2);
    ExpectNear(t->startTransforms().item(1).translate(), Vector3(2, 0, 0));
    ExpectNear(t->endTransforms().item(1).translate(), Vector3(2, 3, 0));
    EXPECT_EQ(t->launchCount(), 2);
    EXPECT_EQ(t->processOrder().count(), 2);
    for (int i = 0; i < 2; ++i) {
        // With no action chosen there are no turns to add, so these states are zero for both
        // elements and the follow amount is 1.
        ExpectNear(t->actionState1().item(i), Vector3(0, 0, 0));
        ExpectNear(t->actionState3().item(i), Vector3(0, 0, 0));
    }
    EXPECT_EQ(t->followAmount(), 1.0);

    // Unmarked: nothing is rebuilt even when the poses changed.
    static_cast<AnimPose*>(segments.item(2))->elements().item(0)->setStartTransform(Transform());
    EXPECT_EQ(precompute(t), 0);
    ExpectNear(t->endTransforms().item(0).translate(), Vector3(0, 3, 0));
}

TEST_F(TransitionMotion, PrecomputeRefusesWithoutAPoseOnEachSide)
{
    cubes(1);
    AnimTransition* first = transition(0, 9);
    pose(10, 19);
    AnimTransition* middle = transition(20, 29);
    // Each of the three lacks a pose in a different way: the first has nothing before it, the
    // middle one has a transition after it, and this one has a transition before it.
    AnimTransition* beside = transition(30, 39);
    pose(40, 49);
    for (AnimTransition* t : {first, middle, beside}) {
        EXPECT_EQ(precompute(t), -1);
        // A refused update keeps the mark, so it can be tried again once the neighbours are right,
        // and it builds no processing order.
        EXPECT_TRUE(t->needsRecompute());
        EXPECT_EQ(t->processOrder().count(), 0);
    }
    // No segment list, or frames running backwards.
    EXPECT_EQ(first->update(nullptr, 1, false), -1);
    segments.clear();
    pose(0, 9);
    // Ending at 9 after starting at 10 leaves 9 - 10 + 1 = 0 frames. It has a pose on each side,
    // so the frame range is the only ground left for refusing it.
    AnimTransition* empty = transition(10, 9);
    pose(10, 19);
    EXPECT_EQ(precompute(empty), -1);
    // Applying a transition never precomputed leaves the scene alone.
    objects[0]->transform().setTranslate(Vector3(7, 7, 7));
    EXPECT_EQ(empty->apply(10, false), 0);
    ExpectNear(objects[0]->transform().translate(), Vector3(7, 7, 7));
}

TEST_F(TransitionMotion, MinimizedRotationsTakeTheShortWay)
{
    cubes(1);
    objects[0]->transform().setRotate(Vector3(0, 350, 0));
    pose(0, 9);
    AnimTransition* t = transition(10, 29);
    objects[0]->transform().setRotate(Vector3(0, 10, 0));
    pose(30, 39);
    ASSERT_EQ(precompute(t), 0);
    EXPECT_NEAR(t->endTransforms().item(0).rotate().y, 10, 1e-9);
    // From 350 to 10 degrees is a turn of -340. Minimizing adds 360 to the end angle, giving 370,
    // the same orientation reached by a turn of 20; the start angle stays as the pose gave it.
    t->sequence().setMinimizeRotations(1);
    // Needed for the new setting to take effect, since an unmarked update would leave the end
    // angle at 10.
    t->setNeedsRecompute(true);
    ASSERT_EQ(precompute(t), 0);
    EXPECT_NEAR(t->startTransforms().item(0).rotate().y, 350, 1e-9);
    EXPECT_NEAR(t->endTransforms().item(0).rotate().y, 370, 1e-9);
}

TEST_F(TransitionMotion, FollowActionsSampleTheirTurns)
{
    AnimTransition* t = poseTransitionPose(1, Vector3(6, 0, 0));
    t->action().setActionType(AnimPathAction::Follow3D);
    // The amount is a percentage: 40 comes out as a follow amount of 0.4.
    t->action().setAmount2(40);
    ASSERT_EQ(precompute(t), 0);
    EXPECT_NEAR(t->followAmount(), 0.4, 1e-6);
    // Following a path along x turns the element away from its pose.
    EXPECT_GT(t->actionState2().item(0).length() + t->actionState3().item(0).length(), 1.0);
    // The element still arrives at its end pose.
    t->apply(29.5, false);
    // Frame 40 lies past the end of the transition, where the end pose must hold. The cube was
    // already left there by the second pose, so frame 29.5, at fraction 20.5 / 21, is applied
    // first to make the arrival count.
    t->apply(40, false);
    ExpectNear(objects[0]->transform().translate(), Vector3(6, 0, 0), 1e-6);
}

TEST_F(TransitionMotion, HardGroupsKeepOrTakeTheirPlace)
{
    cubes(2);
    SceneItemList pair(0, 10);
    pair.append(objects[0]);
    pair.append(objects[1]);
    // The two cubes get different rotations, and only the first a scale, so the group's start
    // shows which member it was taken from.
    objects[1]->transform().setRotate(Vector3(0, 0, 30));
    objects[0]->transform().setRotate(Vector3(0, 0, 45));
    objects[0]->transform().setScale(Vector3(2, 2, 2));
    AnimPose* before = pose(0, 9);
    AnimTransition* t = transition(10, 29);
    pose(30, 39);
    // A new hard group (the pose before has none): placed at the centre of
    // its members with its first member's rotation and scale.
    ASSERT_NE(t->groupSelection(&scene, "hard", pair, 1), nullptr);
    Group* node = scene.findGroup("hard");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(precompute(t), 0);
    int g = -1;
    AnimTransition::findElementByGroup(t->elements(), node, &g);
    ASSERT_GE(g, 0);
    const Transform& start = t->startTransforms().item(g);
    ExpectNear(start.rotate(), Vector3(0, 0, 45));
    ExpectNear(start.scale(), Vector3(2, 2, 2));
    // The expected centre is that of the two cubes' joint world bounds. The box is emptied first
    // so that nothing but the cubes extends it.
    Box3 box;
    box.setEmpty();
    for (SceneNode* o : objects) {
        Box3 b;
        o->worldBounds(&b);
        box.extend(b);
    }
    ExpectNear(start.translate(), box.center(), 1e-6);
    // Members of the hard group keep their start while the group moves.
    int m = -1;
    AnimTransition::findElementByObject(t->elements(), objects[1], &m);
    // Taken as a copy before apply(), to compare the scene with the start the member had at
    // precomputation.
    Transform memberStart = t->startTransforms().item(m);
    t->apply(20, false);
    ExpectNear(objects[1]->transform().translate(), memberStart.translate());
    ExpectNear(objects[1]->transform().rotate(), memberStart.rotate());

    // The same hard group in the pose before: the node keeps the transform
    // it has there.
    ASSERT_NE(before->groupSelection(&scene, "hard", pair, 1), nullptr);
    AnimElementCache* held = AnimTransition::findElementByGroup(before->elements(), node);
    ASSERT_NE(held, nullptr);
    Transform there("trs", "xyz");
    there.setTranslate(Vector3(9, 8, 7));
    // A place set by hand, far from the members and without rotation. The transition then has to
    // take it over, so its start goes from the members' centre with 45 degrees to (9, 8, 7) with
    // none.
    held->setStartTransform(there);
    t->setNeedsRecompute(true);
    ASSERT_EQ(precompute(t), 0);
    ExpectNear(t->startTransforms().item(g).translate(), Vector3(9, 8, 7));
    ExpectNear(t->startTransforms().item(g).rotate(), Vector3(0, 0, 0));
}

TEST_F(TransitionMotion, DamagedGroupsAndLaunchOrders)
{
    AnimTransition* t = poseTransitionPose(3, Vector3(0, 0, 4));
    // A group element whose node has no segment group keeps the node's place.
    Group* loose = new Group(&scene, "loose");
    loose->transform().setTranslate(Vector3(1, 2, 3));
    // addElementCache returns the index of the new element, which is 3 after the three cubes.
    AnimElementCache* e = t->elements().item(t->addElementCache());
    e->setGroup(loose);
    // A kept launch order naming one element twice and another not at all
    // is made whole: the repeat goes, the missing element comes last.
    t->sequence().setLaunchType(AnimSequenceParams::Selection);
    for (int v : {0, 0, 2, 3})
        t->launchOrder().append(v);
    ASSERT_EQ(precompute(t), 0);
    // From 0, 0, 2, 3 the second 0 is dropped and element 1, which was not named, is added last.
    EXPECT_EQ(Entries(t->launchOrder()), std::vector<int>({0, 2, 3, 1}));
    std::vector<int> handled = Entries(t->processOrder());
    // Sorted, because what matters here is that each element is handled exactly once, not in which
    // order.
    std::sort(handled.begin(), handled.end());
    EXPECT_EQ(handled, std::vector<int>({0, 1, 2, 3}));
    // No pose holds this node, so it starts and ends where it stands, and the transition does not
    // move it.
    ExpectNear(t->startTransforms().item(3).translate(), Vector3(1, 2, 3));
    ExpectNear(t->endTransforms().item(3).translate(), Vector3(1, 2, 3));
    // Element 1 travels like the others, after the two objects (the loose
    // group element does not launch).
    EXPECT_TRUE(t->launched().item(1));
    // In the order 0, 2, 3, 1 the loose group at 3 takes no launch, so element 0 has launch 0,
    // element 2 has launch 1 and element 1 has launch 2.
    EXPECT_EQ(t->launchIndex().item(1), 2);
    t->apply(frameAt(t, 1.0), false);
    ExpectNear(objects[0]->transform().translate(), Vector3(0, 0, 4), 1e-6);
    ExpectNear(objects[1]->transform().translate(), Vector3(2, 0, 4), 1e-6);
}

// ---- Timing and apply ---------------------------------------------------------------------

TEST_F(TransitionMotion, TimingOfAFrame)
{
    cubes(1);
    pose(-10, -1);
    AnimTransition* t = transition(0, 8);
    moveTo(0, Vector3(4, 0, 0));
    pose(9, 19);
    ASSERT_EQ(precompute(t), 0);
    double tt, local, action, fade;
    // Frames 0..8 are 9 frames, so the fraction is (frame + 1) / 10: frame 0 gives 0.1 and frame 8
    // gives 0.9. Neither end of the range is reached inside the transition itself.
    t->elementTiming(0, 0, &tt, &local, &action, &fade, false);
    EXPECT_NEAR(tt, 0.1, 1e-12);
    t->elementTiming(8, 0, &tt, &local, &action, &fade, false);
    EXPECT_NEAR(tt, 0.9, 1e-12);

    // A launch window [0.2, 0.6]: t 0.2, 0.4, 0.6 at frames 1, 3, 5.
    t->launchStart().item(0) = 0.2;
    // The window is written straight into the results of the precomputation, so the transition
    // must not be marked and updated again before these checks, or the window would be replaced.
    t->launchEnd().item(0) = 0.6;
    t->visibility().setStartTime(50);
    t->action().setStartTime(0);
    t->action().setEndTime(100);
    // Each row holds a frame, the progress of both the path and the action, and the progress of
    // the fade. Frame 4 is fraction 0.5, so the path is at (0.5 - 0.2) / 0.4 = 0.75; the fade
    // begins at 50 percent of that progress and is at (0.75 - 0.5) / 0.5 = 0.5.
    const double want[][3] = {{1, 0, 0}, {3, 0.5, 0}, {4, 0.75, 0.5}, {5, 1, 1}};
    for (const auto& w : want) {
        t->elementTiming(w[0], 0, &tt, &local, &action, &fade, false);
        EXPECT_NEAR(local, w[1], 1e-9) << w[0];
        EXPECT_NEAR(action, w[1], 1e-9) << w[0];
        EXPECT_NEAR(fade, w[2], 1e-9) << w[0];
    }
    // A window narrower than 0.00001: 0 until its end, then 1.
    t->launchStart().item(0) = 0.4;
    t->launchEnd().item(0) = 0.400001;
    // Frame 3 is fraction 0.4, just short of the window's end, and frame 4 is 0.5, past it. The
    // progress jumps from 0 to 1 instead of being divided by the tiny width.
    t->elementTiming(3, 0, &tt, &local, &action, &fade, false);
    EXPECT_EQ(local, 0.0);
    t->elementTiming(4, 0, &tt, &local, &action, &fade, false);
    EXPECT_EQ(local, 1.0);

    // With easing, a given progress comes back through the curve.
    t->launchStart().item(0) = 0.0;
    t->launchEnd().item(0) = 1.0;
    t->buildEaseCurve(30, 30, 50);
    local = 0.3;
    // With the last argument true, local is an input as well as a result. Frame 0 alone would mean
    // a fraction of 0.1, so getting 0.3 back shows that the given progress was used. The tolerance
    // leaves room for the curve lookup.
    t->elementTiming(0, 0, &tt, &local, &action, &fade, true);
    EXPECT_NEAR(local, 0.3, 1e-3);
}

TEST_F(TransitionMotion, ElementsTravelFromPoseToPose)
{
    AnimTransition* t = poseTransitionPose(2, Vector3(0, 0, 6));
    ASSERT_EQ(precompute(t), 0);
    // The straight path: halfway at the middle of the window, the end pose
    // from its end on, the start pose before.
    t->apply(frameAt(t, 0.5), false);
    ExpectNear(objects[0]->transform().translate(), Vector3(0, 0, 3), 1e-6);
    ExpectNear(objects[1]->transform().translate(), Vector3(2, 0, 3), 1e-6);
    t->apply(29, false);
    t->apply(frameAt(t, 1.0), false);
    ExpectNear(objects[1]->transform().translate(), Vector3(2, 0, 6), 1e-9);
    // Frame 9 is fraction 0, the last frame of the pose before.
    t->apply(9, false);
    ExpectNear(objects[1]->transform().translate(), Vector3(2, 0, 0), 1e-9);
    // holdStart puts every element at its start.
    t->apply(25, true);
    // Frame 25 is fraction 16 / 21, about 0.76, so without holdStart the cube would be well on its
    // way.
    ExpectNear(objects[0]->transform().translate(), Vector3(0, 0, 0), 1e-9);

    // A bow takes the element off the straight line, to the other side when
    // its arch is reversed.
    t->path().setBowAmount(60);
    t->path().setBowDirection(90);
    // The bow belongs to the path settings, so the transition is marked and precomputed again
    // before it is applied.
    t->setNeedsRecompute(true);
    ASSERT_EQ(precompute(t), 0);
    t->apply(frameAt(t, 0.5), false);
    Vector3 bowed = objects[0]->transform().translate();
    EXPECT_GT((bowed - Vector3(0, 0, 3)).length(), 0.1);
    SceneItemList first(0, 10);
    first.append(objects[0]);
    // The arch flag needs no new mark: the next apply() alone must already show the path on the
    // other side.
    t->toggleReverseArch(first);
    t->apply(frameAt(t, 0.5), false);
    Vector3 other = objects[0]->transform().translate();
    // Two points mirrored about the middle of the straight path, (0, 0, 3), add up to twice that
    // middle, (0, 0, 6).
    ExpectNear(other + bowed, Vector3(0, 0, 6), 1e-6);

    // Whether an arch counts as reversed depends on the direction of travel as well as on the
    // element's flag. Along +z the answer is true without the flag, along -z it is false, and
    // setting the flag turns both round.
    EXPECT_TRUE(AnimTransition::archReversed(Vector3(0, 0, 0), Vector3(0, 0, 5), false));
    EXPECT_FALSE(AnimTransition::archReversed(Vector3(0, 0, 5), Vector3(0, 0, 0), false));
    EXPECT_FALSE(AnimTransition::archReversed(Vector3(0, 0, 0), Vector3(0, 0, 5), true));
    EXPECT_TRUE(AnimTransition::archReversed(Vector3(0, 0, 5), Vector3(0, 0, 0), true));
}

TEST_F(TransitionMotion, FadesReachObjectsAndGroupChildren)
{
    AnimTransition* t = poseTransitionPose(3, Vector3(0, 4, 0));
    SceneItemList pair(0, 10);
    pair.append(objects[1]);
    pair.append(objects[2]);
    ASSERT_NE(t->groupSelection(&scene, "soft", pair, 0), nullptr);
    t->visibility().setVisType(AnimVis::FadeOn);
    // Element 0 is the cube outside the group. Switched off before the precomputation, it must
    // stay in place and yet take the fade, while the other two are faded through their group.
    t->elements().item(0)->setAnimated(false);
    ASSERT_EQ(precompute(t), 0);
    t->apply(frameAt(t, 0.5), false);
    for (SceneNode* o : objects)
        EXPECT_NEAR(static_cast<SceneObject*>(o)->opacity(), 0.5, 1e-9) << o->name();
    // Not animated: kept at its start, faded all the same.
    ExpectNear(objects[0]->transform().translate(), Vector3(0, 0, 0), 1e-9);
    // Holding the start stops the travel but not the fade: frame 25 is about 0.76 of the way, so
    // the opacity has to be above the 0.5 seen halfway.
    t->apply(25, true);
    EXPECT_GT(static_cast<SceneObject*>(objects[1])->opacity(), 0.5);
}

TEST_F(TransitionMotion, ApplyTestsTheElementItWrites)
{
    AnimTransition* t = poseTransitionPose(2, Vector3(5, 0, 0));
    t->sequence().setLaunchType(AnimSequenceParams::Selection);
    // The reversed order makes position and element index differ, so position 0 handles element 1.
    // Testing the wrong one of the two would skip cube 0 instead of the disabled cube 1.
    t->launchOrder().append(1);
    t->launchOrder().append(0);
    ASSERT_EQ(precompute(t), 0);
    ASSERT_EQ(t->processOrder().item(0), 1);
    objects[1]->setFlags(1, kNodeDisabled);
    // An odd place that neither pose holds, so any write to the disabled cube would be noticed.
    objects[1]->transform().setTranslate(Vector3(-1, -1, -1));
    t->apply(frameAt(t, 1.0), false);
    ExpectNear(objects[1]->transform().translate(), Vector3(-1, -1, -1));
    ExpectNear(objects[0]->transform().translate(), Vector3(5, 0, 0), 1e-6);
}

TEST_F(TransitionMotion, CommonCentreOnlyForTurningActions)
{
    AnimTransition* t = poseTransitionPose(2, Vector3(0, 4, 0));
    t->action().setUseCommonCenter(true);
    t->action().setAmount1(90);
    struct Case {
        int type;
        // Whether the transition works out the common centre itself. For Spin it must match the
        // bounds of the cubes as apply() leaves them halfway; for Follow3D the preset value has to
        // survive although the option is on.
        bool centred;
    } cases[] = {{AnimPathAction::Spin, true}, {AnimPathAction::Follow3D, false}};
    for (const Case& c : cases) {
        t->action().setActionType(c.type);
        // Put back for each case, since the Spin case overwrites the centre and the Follow3D case
        // relies on it being zero.
        t->action().setCommonCenter(Vector3(0, 0, 0));
        t->setNeedsRecompute(true);
        ASSERT_EQ(precompute(t), 0);
        t->apply(frameAt(t, 0.5), false);
        Box3 box;
        box.setEmpty();
        for (SceneNode* o : objects) {
            Box3 b;
            o->worldBounds(&b);
            box.extend(b);
        }
        if (c.centred)
            ExpectNear(t->action().commonCenter(), box.center(), 1e-6);
        else
            ExpectNear(t->action().commonCenter(), Vector3(0, 0, 0));
    }
}

// ---- Auto-smooth --------------------------------------------------------------------------

TEST_F(TransitionMotion, SmoothPathsThroughCollinearPoses)
{
    cubes(1);
    pose(0, 9);
    AnimTransition* t = transition(10, 29);
    moveTo(0, Vector3(4, 0, 0));
    pose(30, 39);
    // This second transition only fills the place between the second and third poses. The third
    // pose carries the line on from 0 through 4 to 8, so the path has no reason to leave the x
    // axis.
    transition(40, 49);
    moveTo(0, Vector3(8, 0, 0));
    pose(50, 59);
    t->setDoAutoSmooth(true);
    ASSERT_EQ(precompute(t), 0);
    ASSERT_EQ(t->smoothPaths().count(), 1);
    const AnimElementPath& p = t->smoothPaths().item(0);
    ExpectNear(p.controlPoint(0), Vector3(0, 0, 0));
    // Both inner points lie 0.3875 of the distance from their ends: 0.3875 * 4 = 1.55 after the
    // start and 4 - 1.55 = 2.45 along the way.
    ExpectNear(p.controlPoint(1), Vector3(0.3875 * 4, 0, 0), 1e-9);
    ExpectNear(p.controlPoint(2), Vector3(4 - 0.3875 * 4, 0, 0), 1e-9);
    ExpectNear(p.controlPoint(3), Vector3(4, 0, 0));
    // The element travels along it, from where it stood before setting off.
    t->apply(frameAt(t, 0.0), false);
    // The cube was last placed at x = 8 for the third pose, so being at 0 here is the work of
    // apply().
    ExpectNear(objects[0]->transform().translate(), Vector3(0, 0, 0), 1e-9);
    t->apply(frameAt(t, 0.5), false);
    EXPECT_NEAR(objects[0]->transform().translate().y, 0, 1e-9);
    EXPECT_NEAR(objects[0]->transform().translate().x, 2, 0.2);
    t->apply(29.99, false);
    t->apply(35, false);

    // No start handle at startSmooth 0; two poses at one place put every
    // control point there.
    AnimSmoothingParams none;
    none.setStartSmooth(0);
    t->setSmoothing(none);
    // autoSmooth rebuilds the paths on its own when called directly, so the new smoothing is taken
    // in without marking the transition.
    t->autoSmooth(&segments, 1);
    ExpectNear(t->smoothPaths().item(0).controlPoint(1), Vector3(0, 0, 0));
    segments.item(2)->elements().item(0)->setStartTransform(
        segments.item(0)->elements().item(0)->startTransform());
    // The pose is marked and updated after its element changed, before autoSmooth uses it. Start
    // and end then coincide, so there is no distance for a handle to cover.
    segments.item(2)->setNeedsRecompute(true);
    static_cast<AnimPose*>(segments.item(2))->update(&segments, 2, false);
    t->autoSmooth(&segments, 1);
    for (int k = 0; k < 4; ++k)
        ExpectNear(t->smoothPaths().item(0).controlPoint(k), Vector3(0, 0, 0));
}

TEST_F(TransitionMotion, SmoothPathsOfACameraKeepTheirOwnRange)
{
    CameraX* camera = new CameraX(&scene, "cam");
    camera->setEye(Vector3(0, 0, 10));
    camera->setTarget(Vector3(0, 0, 0));
    cubes(1);
    AnimPose* before = new AnimPose(&scene, nullptr);
    poses.push_back(before);
    AnimPose* after = new AnimPose(&scene, nullptr);
    poses.push_back(after);
    AnimTransition* t = new AnimTransition(&scene, nullptr);
    owned.emplace_back(t);
    SceneItemList cams(0, 10), all(0, 10);
    cams.append(camera);
    for (AnimTrackSegment* s : std::vector<AnimTrackSegment*>{before, t, after}) {
        s->setCameraElements(cams);
        // The camera takes element 0 and this added element takes 1. All three segments need the
        // same arrangement, since the checks below tell the two apart by index.
        s->addElementCache();
        s->elements().item(1)->setObject(objects[0]);
        segments.append(s);
    }
    before->setFrameStart(0), before->setFrameEnd(9);
    t->setFrameStart(10), t->setFrameEnd(29);
    after->setFrameStart(30), after->setFrameEnd(39);
    before->captureStart();
    camera->setEye(Vector3(10, 0, 10));
    moveTo(0, Vector3(3, 0, 0));
    after->captureStart();
    // These poses are put together by hand, so they are updated before the transition takes its
    // start and end from them.
    for (AnimPose* p : {before, after}) {
        p->setNeedsRecompute(true);
        p->update(&segments, indexOf(p), false);
    }
    t->setDoAutoSmooth(true);
    t->setNeedsRecompute(true);
    ASSERT_EQ(precompute(t), 0);
    ASSERT_EQ(t->smoothPaths().count(), 7);
    // Gives the first path of each element. The camera needs six paths, 0 to 5, and a cube needs
    // one, so the cube's path is number 6 and there are seven in all.
    EXPECT_EQ(t->smoothBase().item(0), 0);
    EXPECT_EQ(t->smoothBase().item(1), 6);
    ExpectNear(t->smoothPaths().item(0).controlPoint(0), Vector3(0, 0, 10), 1e-6);
    ExpectNear(t->smoothPaths().item(0).controlPoint(3), Vector3(10, 0, 10), 1e-6);
    ExpectNear(t->smoothPaths().item(6).controlPoint(0), Vector3(0, 0, 0), 1e-9);
    ExpectNear(t->smoothPaths().item(6).controlPoint(3), Vector3(3, 0, 0), 1e-9);
    // Frame 29 is fraction 20 / 21, so the eye should be near 9.5 and the cube near 2.86, which is
    // what the tolerances allow for.
    t->apply(29, false);
    CameraState state;
    camera->saveState(&state, false);
    EXPECT_NEAR(state.eye.x, 10, 1.0);
    EXPECT_GT(state.eye.x, 5);
    ExpectNear(objects[0]->transform().translate(), Vector3(3, 0, 0), 0.2);
}

// ---- Through a track ----------------------------------------------------------------------

TEST_F(TransitionMotion, ATrackMovesItsCubeThroughTheTransition)
{
    cubes(2);
    AnimTrack* track = new AnimTrack(&scene, "t");
    SceneItemList none(0, 1), list(0, 10);
    for (SceneNode* o : objects)
        list.append(o);
    track->setAssociatedObjects(list);
    ASSERT_EQ(track->insertSegment(list, none, 0, 0, 9), 0);
    moveTo(0, Vector3(0, 6, 0));
    moveTo(1, Vector3(2, 6, 0));
    ASSERT_EQ(track->insertSegment(list, none, 0, 30, 39), 1);
    // insertSegment returns the place the new segment got. The frames 10..29 put the transition
    // between the two poses, so it becomes segment 1 and the second pose moves on to 2.
    ASSERT_EQ(track->insertSegment(list, none, 1, 10, 29), 1);
    AnimTransition* t = static_cast<AnimTransition*>(track->segment(1));
    // At 100 the two cubes share the transition in turn: the first travels in 0..0.5 and the
    // second in 0.5..1.
    t->sequence().setOverlap(100);
    t->sequence().setStartEase(30);
    t->sequence().setEndEase(30);
    t->setNeedsRecompute(true);
    track->updateSegments(-1);
    EXPECT_FALSE(t->needsRecompute());

    std::vector<double> heights;
    // The first and last frames lie in the poses and the other four in the transition. Frame 15 is
    // fraction 6 / 21, about 0.29, inside the first cube's half, so that height must lie clearly
    // between 0 and 6.
    for (int frame : {5, 12, 15, 20, 27, 35}) {
        track->evaluateAt(frame);
        heights.push_back(pivot(objects[0]).y);
        // The second cube launches after the first (overlap 100).
        EXPECT_LE(pivot(objects[1]).y, pivot(objects[0]).y + 1e-9) << frame;
    }
    EXPECT_NEAR(heights.front(), 0, 1e-9);
    EXPECT_NEAR(heights.back(), 6, 1e-9);
    for (size_t i = 1; i < heights.size(); ++i)
        EXPECT_GE(heights[i], heights[i - 1] - 1e-9);
    EXPECT_GT(heights[2], 0.5);
    EXPECT_LT(heights[2], 5.5);

    // Written and read back, the track moves the cube alike.
    std::string text = animtest::BlockText(track);
    AnimTrack* back = new AnimTrack(&scene, "back");
    ASSERT_EQ(animtest::ReadInto(back, animtest::Body(text)), 0);
    ASSERT_EQ(back->segmentCount(), 3);
    EXPECT_EQ(animtest::BlockText(back->segment(1)), animtest::BlockText(t));
    back->updateSegments(-1);
    // Evaluating the first track last at frame 35 left the cube at height 6, so the match at frame
    // 15 has to come from the track that was read back.
    back->evaluateAt(15);
    EXPECT_NEAR(pivot(objects[0]).y, heights[2], 1e-9);
}

TEST_F(TransitionMotion, AHugeFrameRangeKeepsTheSmoothTableBounded)
{
    cubes(1);
    pose(0, 9);
    // Near two thousand million frames, with the pose after it still below the largest int. A
    // smooth table that grew with the frame count would not fit in memory, hence the fixed limit
    // of 4097 entries checked below.
    AnimTransition* t = transition(10, 2000000000);
    moveTo(0, Vector3(0, 0, 9));
    pose(2000000001, 2000000010);
    t->setDoAutoSmooth(true);
    ASSERT_EQ(precompute(t), 0);
    EXPECT_LE(t->smoothPaths().item(0).arcTable().count(), 4097);
    // About half of the range, so the cube should be near half of 9, which is 4.5, even with so
    // coarse a table.
    t->apply(1000000000, false);
    EXPECT_NEAR(objects[0]->transform().translate().z, 4.5, 0.1);
}
