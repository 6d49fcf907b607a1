/*
 * Checks where a pose's layout settings place its elements, by reading the pose transforms that
 * update computes from the captured start. Each test builds cubes, puts them in a pose, changes
 * settings, calls update and compares pivots, rotations or scales. An object moved after the pose
 * was made needs captureStart again, and a finished pose needs its recompute flag set to be laid
 * out anew. Some tests run under major versions 3 and 4, because the two compute certain shapes
 * and the pose centre differently.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "animation/AnimPose.h"
#include "core/Random.h"
#include "materials/Camera.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::ExpectNear;

namespace {

class PoseLayout : public AnimTest {
protected:
    // Unit cubes at the origin in a version-4 pose with distributeSize 50.
    AnimPose* cubesPose(int n, int type)
    {
        // Elements keep the order of this vector, so element i is the cube named "c" plus i.
        std::vector<SceneItem*> cubes;
        for (int i = 0; i < n; ++i)
            cubes.push_back(cube(("c" + std::to_string(i)).c_str()));
        AnimPose* pose = poseOf(cubes);
        pose->settings().setDistributeType(type);
        pose->settings().setDistributeSize(50);
        return pose;
    }
    SceneNode* object(AnimPose* pose, int i) { return pose->elements().item(i)->objectItem(); }
    // The pivot of element i's pose transform.
    static Vector3 posePivot(AnimPose* pose, int i)
    {
        // Layout results are read as origin plus translate, since translate alone leaves out the
        // object's own origin.
        const Transform& t = pose->elements().item(i)->firstPoseTransform();
        return t.origin() + t.translate();
    }
};

// Size 50 spans -25 to 25, and the unit cubes are kept inside it, so two of them sit at 25 - 0.5 =
// 24.5 on either side. A single cube goes to the middle. The y of 0.5 is half a cube's height,
// which stands the cube on the line.
TEST_F(PoseLayout, HorizontalLineCentresOneCubeAndSpreadsTwo)
{
    AnimPose* one = cubesPose(1, AnimPoseSettings::HorizontalLine);
    one->settings().setDistributeParam1(1);
    one->update(nullptr, 0, false);
    EXPECT_FALSE(one->needsRecompute());
    ExpectNear(posePivot(one, 0), Vector3(0, 0.5, 0));
    // update also moves the object itself, not just the stored pose transform.
    ExpectNear(pivot(object(one, 0)), Vector3(0, 0.5, 0));

    AnimPose* two = cubesPose(2, AnimPoseSettings::HorizontalLine);
    two->settings().setDistributeParam1(1);
    two->update(nullptr, 0, false);
    ExpectNear(posePivot(two, 0), Vector3(-24.5, 0.5, 0));
    ExpectNear(posePivot(two, 1), Vector3(24.5, 0.5, 0));

    // Two bands 10 apart: the first band is the top row.
    AnimPose* rows = cubesPose(2, AnimPoseSettings::HorizontalLine);
    rows->settings().setDistributeParam1(2);
    rows->settings().setDistributeParam2(10);
    rows->update(nullptr, 0, false);
    // Bands 10 apart lie at y = 5 and -5; adding the half height of 0.5 gives 5.5 and -4.5.
    ExpectNear(posePivot(rows, 0), Vector3(0, 5.5, 0));
    ExpectNear(posePivot(rows, 1), Vector3(0, -4.5, 0));
}

TEST_F(PoseLayout, CircleZPutsOneCubeAtTheTop)
{
    AnimPose* pose = cubesPose(1, AnimPoseSettings::CircleZ);
    pose->settings().setDistributeParam1(0);
    pose->settings().setDistributeParam2(0);
    pose->settings().setDistributeParam2b(360);
    pose->update(nullptr, 0, false);
    const Transform& t = pose->elements().item(0)->firstPoseTransform();
    // The radius is 50 / 2 = 25, and the cube stands on the circle with its half height of 0.5,
    // which makes 25.5.
    ExpectNear(t.origin() + t.translate(), Vector3(0, 25.5, 0));
    ExpectNear(t.rotate(), Vector3(0, 0, 0));
    // In version 4 the centre is that of the circle, not of the single cube on it, and update
    // passes the same point to the action.
    ExpectNear(pose->poseCenter(), Vector3(0, 0, 0));
    ExpectNear(pose->action().commonCenter(), Vector3(0, 0, 0));
}

TEST_F(PoseLayout, NeutralSettingsChangeNothing)
{
    // Each entry sets values that must leave the start transform as it was. A negative random
    // distance counts as zero, and a scale of 100 means full size because scales are in percent.
    const std::vector<std::function<void(AnimPoseSettings&)>> neutral = {
        [](AnimPoseSettings& s) {
            s.setDistributeType(AnimPoseSettings::Cylinder);
            s.setDistributeSize(0);
        },
        [](AnimPoseSettings& s) { s.setRandomizeDistance(0); },
        [](AnimPoseSettings& s) { s.setRandomizeDistance(-5); },
        [](AnimPoseSettings& s) { s.setMoveDistance(0); },
        [](AnimPoseSettings& s) { s.setSpread(0); },
        [](AnimPoseSettings& s) {
            s.setGlobalScale(Vector3(100, 100, 100));
            s.setLocalScale(Vector3(100, 100, 100));
            s.setGlobalCenterRotation(Vector3(0, 0, 0));
            s.setLocalCenterRotation(Vector3(0, 0, 0));
        },
        [](AnimPoseSettings& s) { s.setDistributeType(AnimPoseSettings::Sphere); },
    };
    for (size_t i = 0; i < neutral.size(); ++i) {
        ObjectP* a = cube(("a" + std::to_string(i)).c_str(), Vector3(3, -2, 7));
        // A start that is off the origin and turned would show a setting that resets the transform
        // instead of leaving it alone.
        a->transform().setRotate(Vector3(10, 20, 30));
        AnimPose* pose = poseOf({a});
        neutral[i](pose->settings());
        pose->update(nullptr, 0, false);
        const Transform& t = pose->elements().item(0)->firstPoseTransform();
        ExpectNear(t.translate(), Vector3(3, -2, 7));
        ExpectNear(t.rotate(), Vector3(10, 20, 30));
        ExpectNear(t.scale(), Vector3(1, 1, 1));
    }
}

TEST_F(PoseLayout, ScalesRotationsAndMoves)
{
    ObjectP* a = cube("a", Vector3(2, 0, 0));
    AnimPose* pose = poseOf({a});
    pose->settings().setLocalScale(Vector3(0, 50, 100));
    pose->settings().setLocalCenterRotation(Vector3(0, 0, 15));
    pose->settings().setMoveDistance(4);
    pose->update(nullptr, 0, false);
    const Transform& t = pose->elements().item(0)->firstPoseTransform();
    // Percent becomes a factor, 50 to 0.5, but a scale of 0 is held at 0.001 so that the object
    // never collapses completely.
    ExpectNear(t.scale(), Vector3(0.001, 0.5, 1));
    ExpectNear(t.rotate(), Vector3(0, 0, 15));
    // A positive move distance goes towards negative z: 4 gives -4.
    ExpectNear(t.translate(), Vector3(2, 0, -4));

    // A global scale of 50 about the pose centre (the object's own centre here).
    ObjectP* b = cube("b", Vector3(4, 0, 0));
    ObjectP* c = cube("c", Vector3(-4, 0, 0));
    AnimPose* scaled = poseOf({b, c});
    scaled->settings().setGlobalScale(Vector3(50, 50, 50));
    scaled->update(nullptr, 0, false);
    ExpectNear(scaled->poseCenter(), Vector3(0, 0, 0));
    // Global scale moves the elements as well as shrinking them: x = 4 lies 4 from the centre at 0
    // and ends up at 4 * 0.5 = 2.
    ExpectNear(scaled->elements().item(0)->firstPoseTransform().translate(), Vector3(2, 0, 0));
    ExpectNear(scaled->elements().item(1)->firstPoseTransform().scale(), Vector3(0.5, 0.5, 0.5));
}

TEST_F(PoseLayout, ShuffleOrdersAreRepeatable)
{
    // Returns twelve numbers, the slots of the six cubes after a first update and then after a
    // second. The cubes start at x = 0, 10 up to 50, so x / 10 names the slot, and rounding hides
    // small floating-point errors. The count of poses in the name keeps cubes of different calls
    // apart.
    auto order = [this](int type, int seed) {
        std::vector<SceneItem*> cubes;
        for (int i = 0; i < 6; ++i)
            cubes.push_back(cube(("s" + std::to_string(type) + "_" + std::to_string(seed) + "_" +
                                  std::to_string(poses.size()) + "_" + std::to_string(i))
                                     .c_str(),
                                 Vector3(10.0 * i, 0, 0)));
        AnimPose* pose = poseOf(cubes);
        pose->settings().setShuffleType(type);
        pose->settings().setShuffleSeed(seed);
        std::vector<int> where;
        for (int pass = 0; pass < 2; ++pass) {
            RandomFraction(12345);  // other users of the generator in between
            // Without the flag the second pass would have no reason to shuffle again, and the
            // comparison of both halves would prove nothing.
            pose->setNeedsRecompute(true);
            pose->update(nullptr, 0, false);
            for (int i = 0; i < 6; ++i)
                where.push_back(static_cast<int>(std::lround(posePivot(pose, i).x / 10.0)));
        }
        return where;
    };
    // Type 1 leaves the order alone, which makes it the reference for the shuffled ones.
    std::vector<int> same = order(1, 3);
    EXPECT_EQ(same, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5}));
    // One seed may happen to give the original order, so only one of the three has to move
    // something.
    bool moved = false;
    for (int seed : {0, 5, 77}) {
        std::vector<int> whole = order(-1, seed);
        moved = moved || !std::equal(whole.begin(), whole.begin() + 6, same.begin());
        EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + 6, whole.begin() + 6)) << seed;
        // Sorted, the slots must be 0 to 5 again: a shuffle may swap places but not put two cubes
        // in one or leave one empty.
        std::vector<int> sorted(whole.begin(), whole.begin() + 6);
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    }
    EXPECT_TRUE(moved);
}

TEST_F(PoseLayout, EarlierVersionsUseTheEarlierForms)
{
    // The circle places its cube alike in both versions and only the centre differs; the cylinder
    // differs in the positions themselves.
    for (int major : {3, 4}) {
        AnimPose* pose = cubesPose(1, AnimPoseSettings::CircleZ);
        pose->setVersionMajor(major);
        pose->settings().setDistributeParam1(0);
        pose->settings().setDistributeParam2b(360);
        pose->update(nullptr, 0, false);
        ExpectNear(posePivot(pose, 0), Vector3(0, 25.5, 0));
        // Version 3 takes the centre of the objects whatever the shape.
        ExpectNear(pose->poseCenter(), major == 3 ? Vector3(0, 25.5, 0) : Vector3(0, 0, 0));

        AnimPose* bent = cubesPose(2, AnimPoseSettings::Cylinder);
        bent->setVersionMajor(major);
        object(bent, 1)->transform().setTranslate(Vector3(10, 0, 0));
        // The cube was moved after the pose was built, so the start has to be captured again for
        // the layout to begin from x = 10.
        bent->captureStart();
        bent->settings().setDistributeType(AnimPoseSettings::Cylinder);
        bent->settings().setDistributeSize(50);
        bent->settings().setDistributeMenu1(AnimPoseSettings::YAxis);
        bent->update(nullptr, 0, false);
        Vector3 p = posePivot(bent, 1);
        // Version 3 leaves the second cube where it started. For version 4 the check only asks for
        // a visible shift, not for an exact place.
        if (major == 3)
            ExpectNear(p, Vector3(10, 0, 0));
        else
            EXPECT_GT((p - Vector3(10, 0, 0)).length(), 0.01);
    }
}

// The line shape is set on purpose: a camera element must keep the camera's own transform whatever
// the distribution says.
TEST_F(PoseLayout, ACameraPoseStoresTheCamerasTransform)
{
    CameraX* cam = new CameraX(&scene, "cam");
    cam->transform().setTranslate(Vector3(1, 2, 3));
    AnimPose* pose = poseOf({});
    SceneItemList cameras(0, 10);
    cameras.append(cam);
    pose->setCameraElements(cameras);
    // Has to follow setCameraElements, as the pose was created empty and had no camera to capture
    // before.
    pose->captureStart();
    pose->settings().setDistributeType(AnimPoseSettings::HorizontalLine);
    pose->setNeedsRecompute(true);
    pose->update(nullptr, 0, false);
    // ASSERT, because the next line reads the first entry and needs it to exist.
    ASSERT_EQ(pose->elements().item(0)->poseTransforms().count(), 1);
    ExpectNear(pose->elements().item(0)->firstPoseTransform().translate(), cam->transform().translate());
    EXPECT_FALSE(pose->needsRecompute());
}

// Flat objects, no bands and no size would each make a division by zero possible in the spacing,
// so the results are checked for infinity and NaN, not for exact positions. Both versions run
// since their formulas differ.
TEST_F(PoseLayout, ZeroSizesAndBandsGiveFinitePositions)
{
    const int shapes[] = {AnimPoseSettings::HorizontalLine, AnimPoseSettings::VerticalLine,
                          AnimPoseSettings::CircleX,        AnimPoseSettings::CircleY,
                          AnimPoseSettings::CircleZ,        AnimPoseSettings::Square,
                          AnimPoseSettings::Cylinder};
    for (int shape : shapes) {
        for (int major : {3, 4}) {
            std::vector<SceneItem*> flat;
            for (int i = 0; i < 3; ++i) {
                ObjectP* o = cube(
                    ("z" + std::to_string(shape) + "_" + std::to_string(major) + std::to_string(i)).c_str());
                o->setPrimVal1(0);
                o->setPrimVal2(0);
                o->setPrimVal3(0);
                // The sizes above only reach the object's mesh once it is rebuilt, so this must
                // come before the pose is made.
                o->invalidate(RebuildMesh);
                flat.push_back(o);
            }
            AnimPose* pose = poseOf(flat);
            pose->setVersionMajor(major);
            pose->settings().setDistributeType(shape);
            pose->settings().setDistributeParam1(0);
            pose->settings().setDistributeSize(0);
            pose->update(nullptr, 0, false);
            for (int i = 0; i < 3; ++i) {
                const Transform& t = pose->elements().item(i)->firstPoseTransform();
                Vector3 p = t.origin() + t.translate();
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << shape;
                // One sum covers all three angles: an infinite or NaN part makes the whole sum
                // non-finite, even when two infinities of opposite sign meet.
                EXPECT_TRUE(std::isfinite(t.rotate().x + t.rotate().y + t.rotate().z)) << shape;
            }
        }
    }
}

}  // namespace
