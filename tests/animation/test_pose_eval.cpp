/*
 * Checks what a pose does to its objects at a given frame: how far along it is, how the fade
 * follows from that, and how hand-made tweaks are stored. The order is to build the pose, call
 * update once to lay it out, then apply it at each frame and read the object's opacity or
 * transform. storeTweaks runs the other way, turning a wanted transform into offsets that later
 * apply calls add to the layout.
 */
#include <cmath>

#include "animation/AnimPose.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::ExpectNear;

namespace {

using PoseEval = AnimTest;

TEST_F(PoseEval, PoseFractionIsClampedAndOneFramePosesStep)
{
    AnimPose* pose = poseOf({}, 10, 20);
    // Within the pose the fraction is (frame - start) / (end - start): frame 15 of 10 to 20 gives
    // 0.5.
    const struct {
        double frame, fraction;
    } cases[] = {{0, 0}, {10, 0}, {15, 0.5}, {20, 1}, {40, 1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(pose->poseFraction(c.frame), c.fraction) << c.frame;
    // Start equals end here, so the fraction jumps from 0 to 1 at the frame itself.
    AnimPose* one = poseOf({}, 7, 7);
    EXPECT_EQ(one->poseFraction(6), 0.0);
    EXPECT_EQ(one->poseFraction(7), 1.0);
    EXPECT_EQ(one->poseFraction(8), 1.0);
    // With the end before the start the fraction stays 0, even at frame 100.
    AnimPose* none = poseOf({}, 7, 6);
    EXPECT_EQ(none->poseFraction(100), 0.0);
    EXPECT_EQ(AnimPose::windowFraction(0.3, 0, 100), 0.3);
}

TEST_F(PoseEval, FadeOnWritesTheObjectsFade)
{
    ObjectP* a = cube("a");
    AnimPose* pose = poseOf({a}, 0, 100);
    pose->visibility().setVisType(AnimVis::FadeOn);
    pose->visibility().setStartTime(20);
    pose->visibility().setEndTime(60);
    pose->update(nullptr, 0, false);
    // The window of 20 to 60 is in percent of the pose, which equals frames here as the pose runs
    // from 0 to 100. Frame 40 gives (40 - 20) / (60 - 20) = 0.5.
    const struct {
        double frame, fade;
    } cases[] = {{-5, 0}, {10, 0}, {20, 0}, {40, 0.5}, {60, 1}, {90, 1}, {200, 1}};
    for (const auto& c : cases) {
        pose->apply(c.frame, false);
        EXPECT_NEAR(a->opacity(), c.fade, 1e-12) << c.frame;
    }
    pose->visibility().setVisType(AnimVis::FadeOff);
    pose->apply(40, false);
    EXPECT_NEAR(a->opacity(), 0.5, 1e-12);
    pose->visibility().setVisType(AnimVis::Off);
    pose->apply(40, true);
    EXPECT_EQ(a->opacity(), 0.0);
}

TEST_F(PoseEval, OneFramePoseFadesAtItsFrame)
{
    ObjectP* a = cube("a");
    AnimPose* pose = poseOf({a}, 30, 30);
    pose->visibility().setVisType(AnimVis::FadeOn);
    pose->update(nullptr, 0, false);
    pose->apply(29, false);
    EXPECT_EQ(a->opacity(), 0.0);
    pose->apply(30, false);
    EXPECT_EQ(a->opacity(), 1.0);
}

TEST_F(PoseEval, StartOnlyPutsElementsAtTheirStart)
{
    ObjectP* a = cube("a", Vector3(3, 0, 0));
    ObjectP* b = cube("b", Vector3(-3, 0, 0));
    AnimPose* pose = poseOf({a, b}, 0, 10);
    pose->settings().setDistributeType(AnimPoseSettings::HorizontalLine);
    pose->settings().setDistributeParam1(1);
    pose->visibility().setVisType(AnimVis::FadeOff);
    pose->update(nullptr, 0, false);
    pose->apply(5, false);
    // Frame 5 is only halfway, yet the object already stands at its full layout position; the
    // fraction drives the fade, not the move.
    ExpectNear(pivot(a), Vector3(-24.5, 0.5, 0));
    pose->apply(5, true);
    ExpectNear(pivot(a), Vector3(3, 0, 0));
    ExpectNear(pivot(b), Vector3(-3, 0, 0));
    // Start-only holds back the layout but not the fade.
    EXPECT_NEAR(a->opacity(), 0.5, 1e-12);
}

TEST_F(PoseEval, StoredTweaksGiveBackTheWantedTransform)
{
    ObjectP* a = cube("a", Vector3(1, 2, 3));
    AnimPose* pose = poseOf({a}, 0, 20);
    pose->settings().setLocalScale(Vector3(200, 50, 100));
    pose->update(nullptr, 0, false);
    pose->apply(5, false);
    const Transform poseAt = a->transform();

    Transform wanted = a->transform();
    wanted.setTranslate(Vector3(4, -1, 9));
    wanted.setRotate(Vector3(10, 20, 30));
    wanted.setScale(Vector3(3, 1, 0.5));
    SceneItemList items(0, 10);
    items.append(a);
    qrqrArray<Transform> transforms(0, 10);
    transforms.append(wanted);
    // Scale is stored as a ratio: the local scale of 200 percent makes the pose scale 2, so a
    // wanted 3 is kept as 1.5. Items and transforms pair up by index.
    pose->storeTweaks(5, items, &transforms);
    pose->apply(5, false);
    ExpectNear(a->transform().translate(), wanted.translate());
    ExpectNear(a->transform().rotate(), wanted.rotate());
    ExpectNear(a->transform().scale(), wanted.scale());

    // The same offsets at another frame of the pose.
    pose->apply(15, false);
    ExpectNear(a->transform().translate() - poseAt.translate(), wanted.translate() - poseAt.translate());
    ExpectNear(a->transform().scale(), wanted.scale());

    // Storing again at once changes nothing.
    pose->storeTweaks(15, items, nullptr);
    pose->apply(15, false);
    ExpectNear(a->transform().translate(), wanted.translate());
}

TEST_F(PoseEval, AWantedScaleAgainstZeroStaysFinite)
{
    ObjectP* a = cube("a");
    a->transform().setScale(Vector3(0, 1, 1));
    AnimPose* pose = poseOf({a}, 0, 20);
    pose->update(nullptr, 0, false);
    Transform wanted = a->transform();
    wanted.setScale(Vector3(2, 2, 2));
    SceneItemList items(0, 10);
    items.append(a);
    qrqrArray<Transform> transforms(0, 10);
    transforms.append(wanted);
    pose->storeTweaks(0, items, &transforms);
    Vector3 s = pose->elements().item(0)->tweakTransform().scale();
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
    // 2 / 0 has no usable ratio, so x stays at 1, while y gets 2 / 1 = 2.
    EXPECT_EQ(s.x, 1.0);
    EXPECT_EQ(s.y, 2.0);
    pose->apply(0, false);
    EXPECT_TRUE(std::isfinite(a->transform().scale().x));
}

}  // namespace
