/*
 * Checks what a pose writes at the head of its block, how it finds the centre of a set of items,
 * how segments below version 4 are converted, and how the test for path points treats its index.
 * The fixture adds helpers that make poses and lights in the shared scene. Version matters
 * throughout: a new pose is at version 4, and tests lower it by hand to reach the older rules for
 * centres and pivots.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "animation/AnimPose.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "objects/ObjectX.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::BlockText;
using animtest::ExpectNear;
using animtest::Lines;

namespace {

// Builds the list in the order given and passes null entries through, which the pivot average test
// needs.
SceneItemList List(const std::vector<SceneItem*>& items)
{
    SceneItemList list(0, 10);
    for (SceneItem* item : items)
        list.append(item);
    return list;
}

}  // namespace

class SegmentBase : public AnimTest {
protected:
    // Records each new pose in the fixture's poses, so a test can make several and keep using the
    // earlier ones.
    AnimPose* segment()
    {
        AnimPose* pose = new AnimPose(&scene, nullptr);
        poses.push_back(pose);
        return pose;
    }
    LightX* light(const char* name, const Vector3& at)
    {
        // The class is registered before the first light is made, so tests need no setup of their
        // own.
        LightX::registerClass();
        LightX* l = new LightX(&scene, name);
        l->transform().setTranslate(at);
        return l;
    }
};

TEST_F(SegmentBase, WritesVersionFramesAndDescriptionFirst)
{
    // The ranges cover an empty one at 0, a single frame, an empty one at 10 and an ordinary one.
    // The block holds the end frame itself, not the count: start 10 with no frames is written as
    // 9.
    struct Case {
        int start, end;
        const char* endLine;
    } cases[] = {{0, -1, "frameEnd -1.000000"},
                 {10, 10, "frameEnd 10.000000"},
                 {10, 9, "frameEnd 9.000000"},
                 {3, 12, "frameEnd 12.000000"}};
    for (const Case& c : cases) {
        AnimPose* pose = segment();
        pose->setFrameStart(c.start);
        pose->setFrameEnd(c.end);
        pose->setDescription("say \"hi\"");
        std::vector<std::string> lines = Lines(BlockText(pose));
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[1], "animVersion \"4.0\"");
        EXPECT_EQ(lines[2], "frameStart " + std::to_string(c.start) + ".000000");
        EXPECT_EQ(lines[3], c.endLine);
        EXPECT_EQ(lines[4], "description \"say 'hi'\"");
    }
    AnimPose* withElements = segment();
    withElements->setObjectElements(List({cube("a"), cube("b")}));
    std::string text = BlockText(withElements);
    size_t description = text.find("description"), cache = text.find("begin AnimElementCache");
    ASSERT_NE(cache, std::string::npos);
    EXPECT_LT(description, cache);
    // Searching from one past the first hit finds the second element's block.
    EXPECT_NE(text.find("begin AnimElementCache", cache + 1), std::string::npos);
}

TEST_F(SegmentBase, CentreOfItemsByBoundsOrPivots)
{
    AnimPose* pose = segment();
    Vector3 none = pose->itemsCenter(&scene, List({}));
    ExpectNear(none, Vector3(0, 0, 0));

    LightX* lamp = light("lamp", Vector3(1, 2, 3));
    lamp->transform().setOrigin(Vector3(0.5, 0, 0));
    // A light is placed by its pivot, here translation plus origin: 1 + 0.5 = 1.5 in x.
    ExpectNear(pose->itemsCenter(&scene, List({lamp})), Vector3(1.5, 2, 3));

    ObjectX* emptyA = new ObjectX(&scene, "emptyA");
    ObjectX* emptyB = new ObjectX(&scene, "emptyB");
    emptyA->transform().setTranslate(Vector3(4, 4, 4));
    qrqrArray<Matrix4> a, b;
    // Empty objects add nothing to the centre, so emptyA at 4, 4, 4 doesn't move it. The two
    // matrix lists still get one entry per item.
    ExpectNear(pose->itemsCenter(&scene, List({emptyA, emptyB}), &a, &b), Vector3(0, 0, 0));
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(b.count(), 2);

    // A unit cube at the origin spans -0.5..0.5; the camera adds its point
    // (where the camera stands by default).
    CameraX* cam = new CameraX(&scene, "cam");
    const Vector3 eye = cam->worldMatrix().transformPoint(cam->transform().origin());
    // Gives the middle of the span -0.5 to 0.5 once it is stretched to take in p. For p = 3 that
    // is (-0.5 + 3) / 2 = 1.25; a p inside the box gives 0.
    auto mid = [](double p) { return (std::min(-0.5, p) + std::max(0.5, p)) / 2; };
    ObjectP* box = cube("box");
    ExpectNear(pose->itemsCenter(&scene, List({box, emptyA, cam}), &a),
               Vector3(mid(eye.x), mid(eye.y), mid(eye.z)));
    // A sum above 1 means that x or z lies more than 0.5 from the origin, outside the box.
    // Otherwise the expected centre could be 0 even if the camera were left out.
    EXPECT_GT(std::fabs(eye.z) + std::fabs(eye.x), 1.0);
    // The list held two matrices from the call before, so a count of 3 shows it is refilled, not
    // appended to.
    ASSERT_EQ(a.count(), 3);
    ExpectNear(a.item(2).transformPoint(cam->transform().origin()), eye);

    // Version 3: the mean of the placeable items' world pivots, empty
    // objects included.
    pose->setVersionMajor(3);
    ExpectNear(pose->itemsCenter(&scene, List({lamp, emptyA, cam})),
               Vector3((1.5 + 4 + eye.x) / 3, (2 + 4 + eye.y) / 3, (3 + 4 + eye.z) / 3));
    // Null entries count neither in the sum nor in the divisor, and a list of nothing but nulls
    // gives the origin.
    ExpectNear(pose->itemsPivotAverage(&scene, List({lamp, nullptr})), Vector3(1.5, 2, 3));
    ExpectNear(pose->itemsPivotAverage(&scene, List({nullptr, nullptr})), Vector3(0, 0, 0));
}

TEST_F(SegmentBase, OldSegmentsMoveWholePivotDepthIntoTheTranslation)
{
    // The whole part of the depth is cut towards zero and moved: 3.7 splits into 3 and 0.7, and
    // -2.5 into -2 and -0.5, which takes a translation of 1 to -1. A depth of 0.4 has no whole
    // part and stays.
    struct Case {
        Vector3 origin, translation, wantOrigin, wantTranslation;
    } cases[] = {
        {Vector3(1, 2, 3.7), Vector3(0, 0, 0), Vector3(1, 2, 0.7), Vector3(0, 0, 3)},
        {Vector3(0, 0, -2.5), Vector3(1, 1, 1), Vector3(0, 0, -0.5), Vector3(1, 1, -1)},
        {Vector3(0, 0, 0.4), Vector3(0, 0, 0), Vector3(0, 0, 0.4), Vector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        ObjectX* object = new ObjectX(&scene, "old");
        // The object's own values differ from the start transform, so the test can tell which of
        // the two the conversion reads. Afterwards the object's origin and translation are zero.
        object->transform().setOrigin(Vector3(5, 5, 5));
        object->transform().setTranslate(Vector3(6, 6, 6));
        AnimPose* pose = segment();
        pose->setObjectElements(List({object}));
        Transform start;
        start.setOrigin(c.origin);
        start.setTranslate(c.translation);
        pose->elements().item(0)->setStartTransform(start);

        pose->upgradeToVersion4();  // version 4 already: nothing happens
        ExpectNear(pose->elements().item(0)->startTransform().origin(), c.origin);

        pose->setVersionMajor(3);
        // A minor version other than 0 shows that the upgrade resets it.
        pose->setVersionMinor(5);
        pose->upgradeToVersion4();
        EXPECT_EQ(pose->versionMajor(), 4);
        EXPECT_EQ(pose->versionMinor(), 0);
        ExpectNear(pose->elements().item(0)->startTransform().origin(), c.wantOrigin, 1e-12);
        ExpectNear(pose->elements().item(0)->startTransform().translate(), c.wantTranslation, 1e-12);
        ExpectNear(object->transform().origin(), Vector3(0, 0, 0));
        ExpectNear(object->transform().translate(), Vector3(0, 0, 0));
    }
    // Elements of other kinds stay as they are.
    ObjectP* primitive = cube("prim");
    AnimPose* pose = segment();
    pose->setObjectElements(List({primitive}));
    Transform start;
    start.setOrigin(Vector3(0, 0, 3.7));
    pose->elements().item(0)->setStartTransform(start);
    // The version still rises to 4 even though this element's depth of 3.7 is left whole.
    pose->setVersionMajor(2);
    pose->upgradeToVersion4();
    ExpectNear(pose->elements().item(0)->startTransform().origin(), Vector3(0, 0, 3.7));
    EXPECT_EQ(pose->versionMajor(), 4);
}

TEST_F(SegmentBase, ElementPointTest)
{
    AnimPose* pose = segment();
    pose->setObjectElements(List({cube("a"), cube("b")}));
    pose->elements().item(1)->appendPathPoint(Vector3(1, 2, 3));
    EXPECT_FALSE(pose->elementHasPoints(0));
    EXPECT_TRUE(pose->elementHasPoints(1));
    // With two elements, 2 and -1 are both out of range, and such an index answers true. A true
    // result therefore doesn't prove that the element exists.
    EXPECT_TRUE(pose->elementHasPoints(2));
    EXPECT_TRUE(pose->elementHasPoints(-1));
}
