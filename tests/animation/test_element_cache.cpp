/*
 * Checks the per-element record that an animation segment keeps: how it reads and writes its block
 * text, and how its stored transforms and flags behave. References to objects, groups and cameras
 * resolve through the scene, so tests that need a bound item create it before reading a block that
 * names it. Some blocks are typed in by hand, while the round trip test writes one and reads it
 * back. Poses enter only where a flag is looked up through earlier segments.
 */
#include <cmath>

#include "animation/AnimElementCache.h"
#include "animation/AnimPose.h"
#include "materials/Camera.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::BlockText;
using animtest::Body;
using animtest::ExpectNear;
using animtest::Lines;
using animtest::ReadInto;

namespace {

using ElementCache = AnimTest;

void ExpectIdentity(const Transform& t)
{
    ExpectNear(t.translate(), Vector3(0, 0, 0));
    ExpectNear(t.rotate(), Vector3(0, 0, 0));
    ExpectNear(t.scale(), Vector3(1, 1, 1));
    ExpectNear(t.origin(), Vector3(0, 0, 0));
}

TEST_F(ElementCache, EmptyBlockKeepsTheDefaults)
{
    AnimElementCache c(&scene, 4, 0);
    ASSERT_EQ(ReadInto(&c, "end AnimElementCache\n"), 0);
    EXPECT_TRUE(c.isInherited());
    EXPECT_TRUE(c.isAnimated());
    EXPECT_STREQ(c.groupRef().name(), "unnamed");
    EXPECT_STREQ(c.objectRef().name(), "unnamed");
    EXPECT_STREQ(c.cameraRef().name(), "unnamed");
    EXPECT_EQ(c.objectItem(), nullptr);
    ExpectIdentity(c.startTransform());
    ExpectIdentity(c.tweakTransform());
    // Unbound: the live transform is one shared identity, which no write changes.
    c.elementTransform().setTranslate(Vector3(5, 5, 5));
    ExpectIdentity(c.elementTransform());
}

TEST_F(ElementCache, FlagTokensOnlyExactFalseIsFalse)
{
    const struct {
        // The comparison is on the exact token, so FALSE, no and even 0 turn the flag on.
        const char* token;
        bool value;
    } cases[] = {{"\"false\"", false}, {"\"true\"", true}, {"no", true}, {"FALSE", true}, {"0", true}};
    for (const auto& c : cases) {
        AnimElementCache cache(&scene, 4, 0);
        ASSERT_EQ(ReadInto(&cache, std::string("isAnimated ") + c.token + "\nisInherited " + c.token +
                                       "\nend AnimElementCache\n"),
                  0);
        EXPECT_EQ(cache.isAnimated(), c.value) << c.token;
        EXPECT_EQ(cache.isInherited(), c.value) << c.token;
    }
}

TEST_F(ElementCache, WritesAndReadsEveryLine)
{
    ObjectP* o = cube("box");
    // Made with the scene, the camera can later be found by name when the written block is read
    // back.
    Camera* cam = new CameraX(&scene, "cam");
    Group* g = new Group(&scene, "grp");
    AnimElementCache c(&scene, 4, 0);
    c.setObject(o);
    c.setGroup(g);
    c.setCamera(cam);
    Transform t;
    t.setTranslate(Vector3(1, 2, 3));
    t.setRotate(Vector3(10, 20, 30));
    t.setScale(Vector3(2, 3, 4));
    t.setOrigin(Vector3(-1, -2, -3));
    c.setStartTransform(t);
    c.setTweakTransform(t);
    CameraState state;
    state.eye = Vector3(1, 2, 3);
    state.roll = 7;
    // This fills the tweak camera cache and raises its used flag; the plain cameraCache line below
    // still shows an eye of 0 0 100.
    c.setTweakCameraCache(state);
    c.setReverseArch(true);
    c.setAnimated(false);
    c.appendPoseTransform(t);
    std::string text = BlockText(&c);
    std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 19u) << text;
    EXPECT_EQ(lines[1], "isInherited \"true\"");
    EXPECT_EQ(lines[2], "isAnimated \"false\"");
    EXPECT_EQ(lines[3], "group \"grp\"");
    EXPECT_EQ(lines[4], "object \"box\"");
    EXPECT_EQ(lines[5], "camera \"cam\"");
    EXPECT_EQ(lines[6], "startTranslate 1.000000 2.000000 3.000000");
    EXPECT_EQ(lines[14], "cameraCache  0.000000 0.000000 100.000000  0.000000 0.000000 0.000000  100.000000 "
                         "0.000000 0.000000 0.000000");
    EXPECT_EQ(lines[15], "tweakCameraCacheUsed 1");
    EXPECT_EQ(lines[17], "reverseArch 1");

    AnimElementCache back(&scene, 4, 0);
    ASSERT_EQ(ReadInto(&back, Body(text)), 0);
    // The texts match although back holds no pose transform and c holds one, so pose transforms
    // are not part of the block.
    EXPECT_EQ(BlockText(&back), text);
    EXPECT_EQ(back.objectItem(), o);
    EXPECT_EQ(back.cameraItem(), cam);
    EXPECT_EQ(back.poseTransforms().count(), 0);

    // By index: the object's and the camera's place in their lists.
    std::string indexed = BlockText(&c, true);
    EXPECT_NE(indexed.find("object \"0\""), std::string::npos);
    EXPECT_NE(indexed.find("camera \"0\""), std::string::npos);
}

TEST_F(ElementCache, IndexedReferencesMakeObjectsAndFindTheFirstCamera)
{
    AnimElementCache c(&scene, 4, 0);
    ASSERT_EQ(ReadInto(&c, "object \"3\"\ncamera \"0\"\nend AnimElementCache\n", true), 0);
    ASSERT_NE(c.objectItem(), nullptr);
    // In indexed mode an object that is not found is made on the spot as an ObjectP named after
    // the token, so a read can create objects.
    EXPECT_STREQ(c.objectItem()->name(), "3");
    EXPECT_STREQ(c.objectItem()->typeTag(), "ObjectP");
    // No camera in the scene: the reference stays unbound.
    EXPECT_EQ(c.cameraItem(), nullptr);
    EXPECT_STREQ(c.cameraRef().name(), "unnamed");

    Camera* cam = new CameraX(&scene, "first");
    // The one camera has index 0; a number with no camera behind it falls back to the first in the
    // scene.
    ASSERT_EQ(ReadInto(&c, "camera \"5\"\nend AnimElementCache\n", true), 0);
    EXPECT_EQ(c.cameraItem(), cam);
    // Outside indexed mode a missing name changes nothing.
    AnimElementCache plain(&scene, 4, 0);
    ASSERT_EQ(ReadInto(&plain, "object \"nothing\"\ngroup \"nothing\"\nend AnimElementCache\n"), 0);
    EXPECT_EQ(plain.objectItem(), nullptr);
    EXPECT_EQ(scene.findObject("nothing"), nullptr);
}

TEST_F(ElementCache, LegacyStartOriginMovesHalfTheStyleDepth)
{
    ObjectXStyle* style = new ObjectXStyle(&scene, "deep");
    style->setDepth(12.7);
    ObjectX* x = new ObjectX(&scene, "letter");
    x->setStyle("deep");
    ObjectX* bare = new ObjectX(&scene, "bare");
    bare->setStyle("missing");
    const char* block = "startTranslate 1 2 3\nstartOrigin 4 5 6\nend AnimElementCache\n";
    for (int version : {3, 4}) {
        // Set again on each pass, because a version 3 read zeroes the object's live origin and
        // translate. In the version 4 pass the 9s must survive.
        x->transform().setOrigin(Vector3(9, 9, 9));
        x->transform().setTranslate(Vector3(8, 8, 8));
        AnimElementCache c(&scene, version, 0);
        // The object line comes first so that the reference, and with it the style depth, is known
        // when startOrigin is read.
        ASSERT_EQ(ReadInto(&c, std::string("object \"letter\"\n") + block), 0);
        if (version == 3) {
            // Half of 12.7 is 6.35, but the shift comes out as the whole number 6: translate z is
            // 3 - 6 = -3 and origin z is 6 + 6 = 12.
            ExpectNear(c.startTransform().translate(), Vector3(1, 2, -3));
            ExpectNear(c.startTransform().origin(), Vector3(4, 5, 12));
            ExpectNear(x->transform().origin(), Vector3(0, 0, 0));
            ExpectNear(x->transform().translate(), Vector3(0, 0, 0));
        } else {
            ExpectNear(c.startTransform().translate(), Vector3(1, 2, 3));
            ExpectNear(c.startTransform().origin(), Vector3(4, 5, 6));
            ExpectNear(x->transform().origin(), Vector3(9, 9, 9));
        }
    }
    // Without a style the origin is stored as read.
    AnimElementCache c(&scene, 3, 0);
    ASSERT_EQ(ReadInto(&c, std::string("object \"bare\"\n") + block), 0);
    ExpectNear(c.startTransform().origin(), Vector3(4, 5, 6));
    ExpectNear(c.startTransform().translate(), Vector3(1, 2, 3));
}

TEST_F(ElementCache, AnimatedStateFollowsInheritance)
{
    ObjectP* o = cube("box");
    AnimPose* first = poseOf({o});
    AnimPose* second = poseOf({o});
    AnimPose* empty = poseOf({});
    AnimSegmentList list(0, 10);
    list.append(first);
    list.append(second);
    // The same object has a separate cache in each pose, and an inherited query on segment 1 looks
    // at the cache on segment 0 before it picks a flag.
    AnimElementCache* a = first->elements().item(0);
    AnimElementCache* b = second->elements().item(0);

    a->setAnimated(false);
    EXPECT_FALSE(a->isAnimatedAt(list, 0));  // inherited on segment 0: its own flag
    b->setAnimated(true);
    EXPECT_FALSE(b->isAnimatedAt(list, 1));  // inherited through to segment 0
    a->setInherited(first, false);
    // With a true and b false, the false answer below must be b's own flag.
    a->setAnimated(true);
    b->setAnimated(false);
    EXPECT_FALSE(b->isAnimatedAt(list, 1));  // the previous one is not inherited: the asker's flag
    b->setAnimated(true);
    EXPECT_TRUE(b->isAnimatedAt(list, 1));

    AnimSegmentList gap(0, 10);
    gap.append(empty);
    gap.append(second);
    // The flag of b is false, so the true answer comes from the missing element and not from the
    // flag.
    b->setAnimated(false);
    EXPECT_TRUE(b->isAnimatedAt(gap, 1));  // the previous segment lacks the element
}

TEST_F(ElementCache, PoseTransformAccess)
{
    AnimElementCache c(&scene, 4, 0);
    Transform start;
    start.setTranslate(Vector3(7, 0, 0));
    c.setStartTransform(start);
    // With no pose transform stored, the first one falls back to the start transform, while the
    // last one and the clamped lookup give null.
    EXPECT_EQ(c.firstPoseTransform().translate().x, 7.0);
    EXPECT_EQ(c.lastPoseTransform(), nullptr);
    EXPECT_EQ(c.poseTransformClamped(0), nullptr);
    Transform a, b;
    a.setTranslate(Vector3(1, 0, 0));
    b.setTranslate(Vector3(2, 0, 0));
    c.appendPoseTransform(a);
    c.appendPoseTransform(b);
    // Clamping works at the upper end only: 5 becomes the last index, 1, but -1 gives null. The
    // plain lookup clamps nothing.
    EXPECT_EQ(c.poseTransformClamped(5)->translate().x, 2.0);
    EXPECT_EQ(c.poseTransformClamped(-1), nullptr);
    EXPECT_EQ(c.poseTransform(2), nullptr);
    EXPECT_EQ(c.firstPoseTransform().translate().x, 1.0);
    EXPECT_EQ(c.lastPoseTransform()->translate().x, 2.0);

    // Assignment replaces the pose transforms and leaves the path points.
    AnimElementCache d(&scene, 3, 1);
    d.appendPathPoint(Vector3(1, 1, 1));
    d.appendPoseTransform(start);
    d.appendPoseTransform(start);
    d.appendPoseTransform(start);
    // The pose transforms drop from three to two to match c and the major version goes from 3 to
    // 4, but the path point of d stays although c has none.
    d = c;
    EXPECT_EQ(d.poseTransforms().count(), 2);
    EXPECT_EQ(d.pathPoints().count(), 1);
    EXPECT_EQ(d.versionMajor(), 4);
}

TEST_F(ElementCache, TweakRemovesWhatItApplied)
{
    AnimElementCache c(&scene, 4, 0);
    Transform tweak;
    tweak.setTranslate(Vector3(0.3, -2, 5));
    tweak.setRotate(Vector3(10, 0.7, -30));
    tweak.setScale(Vector3(3, 0.25, 7));
    c.setTweakTransform(tweak);
    Transform t;
    t.setTranslate(Vector3(1.1, 2.2, 3.3));
    t.setRotate(Vector3(4, 5, 6));
    t.setScale(Vector3(0.5, 2, 1.5));
    Transform u = t;
    // Scale is multiplied: 0.5 * 3 = 1.5, 2 * 0.25 = 0.5 and 1.5 * 7 = 10.5.
    c.applyTweak(&u);
    ExpectNear(u.scale(), Vector3(1.5, 0.5, 10.5));
    c.removeTweak(&u);
    // Compared exactly, without a tolerance: a rounding error left by one apply and remove pair
    // would add up over repeats.
    EXPECT_EQ(u.translate().x, t.translate().x);
    EXPECT_EQ(u.rotate().z, t.rotate().z);
    EXPECT_EQ(u.scale().x, t.scale().x);
    EXPECT_EQ(u.scale().y, t.scale().y);

    // A zero factor cannot be divided out: that component stays.
    tweak.setScale(Vector3(0, 2, 1));
    c.setTweakTransform(tweak);
    // No apply came before this removal, so y goes from 2 to 2 / 2 = 1. Dividing x by 0 would put
    // an infinity into the transform, which no later removal could undo.
    c.removeTweak(&u);
    EXPECT_EQ(u.scale().x, 0.5);
    EXPECT_EQ(u.scale().y, 1.0);
    EXPECT_TRUE(std::isfinite(u.scale().x));
}

}  // namespace
