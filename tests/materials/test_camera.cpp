/*
 * Exercises CameraX through its public calls and through scene text. The text tests write a scene,
 * read it into a second scene and compare the two texts, or feed hand-written blocks with bad
 * values and check what survives. The geometry tests compare lens, frame, placement, ray and
 * projection figures with numbers worked out from a new camera's defaults: lens 50, aperture 35,
 * clip 1 to 10000, distance 100, ortho width 400. Cameras are created with new and handed to a
 * scene declared earlier in the test; the fixture registers the classes this depends on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/support/SceneText.h"
#include "tests/support/TestFiles.h"
#include "materials/Camera.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneX.h"

using namespace dmxtest;

namespace {


// The checks are non-fatal, so one call reports each coordinate that is off. The default tolerance
// of 1e-4 leaves room for rounding in the matrix code.
void ExpectNear(const Vector3& v, double x, double y, double z, double tol = 1e-4)
{
    EXPECT_NEAR(x, v.x, tol);
    EXPECT_NEAR(y, v.y, tol);
    EXPECT_NEAR(z, v.z, tol);
}

// The lines of the camera's block after the node lines.
std::string CameraLines(const std::string& text)
{
    // Cuts at the first "mode " in the text, so it suits a scene whose first such word belongs to
    // the camera. Without one the result is empty, and the searches made in it then fail.
    std::size_t at = text.find("mode ");
    return at == std::string::npos ? std::string() : text.substr(at);
}

// A node whose local bounds the test sets.
class BoxNode : public SceneNode {
public:
    BoxNode(SceneX* scene, const char* name, const Box3& box) : SceneNode(scene, kItemObject, name), box_(box) {}
    ~BoxNode() override {}
    Registry* keywordTable() override
    {
        static Registry table(kKeywordTableBuckets);
        return &table;
    }
    const char* typeTag() override { return "BoxNode"; }
    int kind() override { return kItemObject; }
    void markUsed() override {}
    void localBounds(Box3* out, int) override { *out = box_; }

private:
    Box3 box_;
};

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reading a CameraX block has to create the camera from its tag, so the class is
        // registered before each test body runs.
        RegisterSceneItemClassOf<CameraX>("CameraX");
        // The scene deletes its items through the class table.
        RegisterSceneItemClass(
            "BoxNode", [](SceneX* s, const char* n) -> SceneItem* { return new BoxNode(s, n, Box3()); },
            [](SceneX* s, const char* n, SceneItem*) -> SceneItem* { return new BoxNode(s, n, Box3()); },
            DeleteSceneItemOf<BoxNode>);
    }
};

}  // namespace

// The expected lines are searched in order: each search starts where the last one matched, so a
// line written too early counts as missing. The text is then read into a second scene and written
// again, and must come out identical although the two scenes have different names.
TEST_F(CameraTest, NewCameraWritesItsDefaultsAndRoundTrips)
{
    SceneX scene("s");
    new CameraX(&scene, "cam");
    std::string text = WriteSceneText(&scene);
    std::string lines = CameraLines(text);
    const char* expected[] = {"mode ORBIT",
                              "lens-type 3",
                              "projection PERSPECTIVE",
                              "aspect 1.000000",
                              "lens 50.000000",
                              "aperture 35.000000",
                              "clip 1.000000 10000.000000",
                              "eye 0.000000 0.000000 100.000000",
                              "target 0.000000 0.000000 0.000000",
                              "distance 100.000000",
                              "tumble-left-right 0.000000",
                              "tumble-up-down 0.000000",
                              "roll 0.000000",
                              "ortho-width 400.000000",
                              "under-scan 0.000000",
                              "scale-vertically 0",
                              "end CameraX"};
    std::size_t pos = 0;
    for (const char* line : expected) {
        std::size_t found = lines.find(line, pos);
        ASSERT_NE(std::string::npos, found) << line << " in\n" << lines;
        pos = found;
    }
    // The node lines come first.
    EXPECT_LT(text.find("parent "), text.find("mode ORBIT"));

    SceneX again("t");
    ASSERT_EQ(0, ReadSceneText(&again, text));
    ASSERT_EQ(1, again.cameraCount());
    EXPECT_EQ(text, WriteSceneText(&again));
}

// Gives many settings a value other than the default, so a keyword lost in writing or reading
// shows up as a default in the second camera. The exact comparisons use values that survive the
// six decimals of the text, such as 1.5 and 28.
TEST_F(CameraTest, EditedCameraRoundTrips)
{
    SceneX scene("s");
    CameraX* cam = new CameraX(&scene, "cam");
    cam->setMode(CameraHandheld);
    cam->setProjection(CameraOrthographic);
    cam->setLensType("wide");
    cam->setAspect(1.5);
    cam->setLens(28);
    cam->setClip(2, 500);
    cam->setEye(Vector3(1, 2, 3));
    cam->setTumbleLeftRight(10);
    cam->setRoll(-5);
    cam->setUnderScan(0.1);
    cam->setScaleVertically(true);
    std::string text = WriteSceneText(&scene);
    SceneX again("t");
    ASSERT_EQ(0, ReadSceneText(&again, text));
    CameraX* back = static_cast<CameraX*>(again.findCamera("cam"));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(CameraHandheld, back->mode());
    EXPECT_EQ(CameraOrthographic, back->projection());
    EXPECT_STREQ("wide", back->lensTypeText());
    EXPECT_EQ(1.5, back->aspect());
    EXPECT_EQ(28.0, back->lens());
    EXPECT_EQ(500.0, back->farClip());
    EXPECT_EQ(-5.0, back->roll());
    EXPECT_TRUE(back->scaleVertically());
    EXPECT_EQ(text, WriteSceneText(&again));
}

// Field of view and lens are two views of one setting: the angle is 2 * atan(half aperture /
// lens). With aperture 35 and lens 50 that is 2 * atan(0.35), about 38.58 degrees.
TEST_F(CameraTest, LensFigures)
{
    SceneX scene("s");
    CameraX* cam = new CameraX(&scene, "cam");
    // The rounded pi matters here: the full constant would move the result by about 6e-7 degrees,
    // far more than the tolerance of 1e-9.
    EXPECT_NEAR(2.0 * std::atan(17.5 / 50.0) * 180.0 / 3.1415927, cam->fieldOfView(), 1e-9);
    EXPECT_NEAR(38.58, cam->fieldOfView(), 0.01);
    // Setting the angle changes the lens and keeps the aperture: 17.5 / tan(45 degrees) gives a
    // lens of 17.5.
    EXPECT_EQ(0, cam->setFieldOfView(90));
    EXPECT_NEAR(17.5, cam->lens(), 1e-5);

    // Refused values change nothing.
    EXPECT_EQ(-1, cam->setFieldOfView(0));
    EXPECT_EQ(-1, cam->setFieldOfView(-10));
    EXPECT_EQ(-1, cam->setLens(0));
    EXPECT_EQ(-1, cam->setAperture(-1));
    EXPECT_NEAR(17.5, cam->lens(), 1e-5);
    EXPECT_EQ(35.0, cam->aperture());

    double l, r, b, t;
    // The ortho width of 400 is kept and the aspect sets the height: 400 / 2 = 200, so the bounds
    // are 200 to each side and 100 up and down.
    cam->setAspect(2.0);
    cam->orthoBounds(&l, &r, &b, &t);
    EXPECT_EQ(-200.0, l);
    EXPECT_EQ(200.0, r);
    EXPECT_EQ(-100.0, b);
    EXPECT_EQ(100.0, t);
}

// Tells apart three outcomes of a bad value: it is dropped and loading goes on with 0, it stops
// loading with -1, or, for an over-long word, it is shortened. In the first two the field
// concerned keeps what it had.
TEST_F(CameraTest, KeywordValuesAndBadInput)
{
    struct Case {
        const char* body;
        int result;
    };
    const Case cases[] = {
        {"lens 0\n", 0},          // refused, loading goes on
        {"aperture -3\n", 0},     // refused, loading goes on
        {"aspect 0\n", 0},        // ignored
        {"aspect -2\n", 0},       // ignored
        {"aspect x\n", -1},       // not a number
        {"mode SIDEWAYS\n", -1},  // unknown word
        {"projection FISHEYE\n", -1},
        {"eye 1 2\n", -1},  // truncated
        {"clip 1 nope\n", -1},
    };
    for (const Case& c : cases) {
        SceneX scene("s");
        // The eye and clip lines come before the line under test, so their values are not the
        // defaults. That lets the checks below tell a field left alone from one that was reset.
        std::string text = std::string("begin SceneX\nbegin CameraX\nname \"cam\"\neye 5 6 7\nclip 3 30\n") +
                           c.body + "end CameraX\nend SceneX\n";
        EXPECT_EQ(c.result, ReadSceneText(&scene, text)) << c.body;
        CameraX* cam = static_cast<CameraX*>(scene.findCamera("cam"));
        // The camera must be found even when the result is -1: a failed load keeps what was read
        // before the bad line.
        ASSERT_NE(nullptr, cam) << c.body;
        EXPECT_EQ(50.0, cam->lens()) << c.body;
        EXPECT_EQ(35.0, cam->aperture()) << c.body;
        EXPECT_EQ(1.0, cam->aspect()) << c.body;
        EXPECT_EQ(CameraOrbit, cam->mode()) << c.body;
        // A truncated or malformed value leaves the field as it was.
        ExpectNear(cam->eye(), 5, 6, 7);
        EXPECT_EQ(3.0, cam->nearClip()) << c.body;
        EXPECT_EQ(30.0, cam->farClip()) << c.body;
    }

    // A lens type longer than the tag is cut to 31 characters.
    SceneX scene("s");
    std::string longType(300, 'L');
    ASSERT_EQ(0, ReadSceneText(&scene, "begin SceneX\nbegin CameraX\nname \"cam\"\nlens-type " + longType +
                                           "\nend CameraX\nend SceneX\n"));
    CameraX* cam = static_cast<CameraX*>(scene.findCamera("cam"));
    ASSERT_NE(nullptr, cam);
    EXPECT_EQ(std::string(31, 'L'), cam->lensTypeText());
    char out[kLensTypeCapacity];
    cam->lensType(out);
    EXPECT_EQ(std::string(31, 'L'), out);

    // Node lines read before the "mode" line are kept as read.
    SceneX placed("n");
    // A new camera is in ORBIT and would stand at (0, 0, 100). Ending at (1, 2, 3) shows that
    // switching to TRANSFORM does not write an orbit position over the translate line.
    ASSERT_EQ(0, ReadSceneText(&placed, "begin SceneX\nbegin CameraX\nname \"c\"\ntranslate 1 2 3\n"
                                        "rotate 0 0 0\nmode TRANSFORM\nend CameraX\nend SceneX\n"));
    ExpectNear(static_cast<CameraX*>(placed.findCamera("c"))->worldMatrix().translation(), 1, 2, 3);

    // A block of another tag's "end", or no "end" at all.
    SceneX other("o");
    EXPECT_EQ(-1, ReadSceneText(&other, "begin SceneX\nbegin CameraX\nname \"c\"\nend LightX\n"));
    SceneX open("p");
    // The text stops right after the number, with no newline and no closing lines. Running out of
    // input is not an error, and the last value still counts.
    EXPECT_EQ(0, ReadSceneText(&open, "begin SceneX\nbegin CameraX\nname \"c\"\nlens 20"));
    ASSERT_NE(nullptr, open.findCamera("c"));
    EXPECT_EQ(20.0, static_cast<CameraX*>(open.findCamera("c"))->lens());
}

// The frame is the largest centred rectangle of the asked aspect inside the window. In a 400 by
// 300 window aspect 1 gives 300 columns: (400 - 300) / 2 = 50 is the left edge and 50 + 300 - 1 =
// 349 the right. The direction that already fits keeps the window's own edges, here 0 and 300. A
// window without width or height, or an aspect of zero or less, gives the window back unchanged.
TEST_F(CameraTest, FrameRectangles)
{
    SceneX scene("s");
    CameraX* cam = new CameraX(&scene, "cam");
    struct Case {
        CameraRect window;
        double aspect;
        double underScan;
        CameraRect frame;
    };
    const Case cases[] = {
        {{0, 400, 0, 300}, 1.0, 0.0, {50, 349, 0, 300}},
        {{0, 400, 0, 300}, 4.0 / 3.0, 0.0, {0, 400, 0, 300}},
        {{0, 400, 0, 300}, 1.0, 0.1, {50 + 20, 349 - 20, 0 + 15, 300 - 15}},
        {{0, 300, 0, 400}, 1.0, 0.0, {0, 300, 50, 349}},
        {{0, 400, 0, 0}, 1.0, 0.0, {0, 400, 0, 0}},  // no height
        {{0, 0, 0, 300}, 1.0, 0.0, {0, 0, 0, 300}},  // no width
        {{0, 400, 0, 300}, 0.0, 0.0, {0, 400, 0, 300}},
        {{0, 400, 0, 300}, -1.0, 0.0, {0, 400, 0, 300}},
    };
    for (const Case& c : cases) {
        // Under-scan insets each edge by half its share of the window, not of the frame: with 0.1
        // that is 0.05 * 400 = 20 at the sides and 0.05 * 300 = 15 at top and bottom. It is set
        // for each case because all cases share one camera.
        cam->setUnderScan(c.underScan);
        CameraRect frame;
        cam->frameRect(c.window, c.aspect, &frame);
        EXPECT_EQ(c.frame.left, frame.left) << c.aspect;
        EXPECT_EQ(c.frame.right, frame.right) << c.aspect;
        EXPECT_EQ(c.frame.top, frame.top) << c.aspect;
        EXPECT_EQ(c.frame.bottom, frame.bottom) << c.aspect;
    }
}

// Each mode takes the position from other fields: ORBIT from target, distance and tumble, HANDHELD
// and LOOKAT from the eye, TRANSFORM from the node's own matrix. In the world matrix row 2 is the
// axis pointing backwards, away from what the camera sees.
TEST_F(CameraTest, PlacementByMode)
{
    SceneX scene("s");
    CameraX* cam = new CameraX(&scene, "cam");
    Matrix4 w = cam->worldMatrix();
    ExpectNear(w.translation(), 0, 0, 100);
    ExpectNear(w.row(2), 0, 0, 1);  // looks down -z

    cam->setTumbleLeftRight(90);
    // w is a copy, so it has to be fetched again after a setter. The quarter turn must keep the
    // distance of 100 and the height of 0; the side it swings to is left open by testing the
    // absolute x.
    w = cam->worldMatrix();
    Vector3 p = w.translation();
    EXPECT_NEAR(0.0, p.y, 1e-4);
    EXPECT_NEAR(100.0, p.length(), 1e-4);
    EXPECT_GT(std::fabs(p.x), 99.0);
    // Still looking at the target: the viewing axis (-z) points from the eye to it.
    Vector3 view = -NormalizeVector3(w.row(2));
    Vector3 toTarget = NormalizeVector3(Vector3(0, 0, 0) - p);
    EXPECT_NEAR(1.0, view.dot(toTarget), 1e-6);

    // The target moves the orbit with it.
    cam->setTumbleLeftRight(0);
    // With no tumble the eye sits at the target plus the distance along z: 30 + 100 = 130.
    cam->setTarget(Vector3(10, 20, 30));
    ExpectNear(cam->worldMatrix().translation(), 10, 20, 130);

    cam->setMode(CameraHandheld);
    cam->setEye(Vector3(4, 5, 6));
    ExpectNear(cam->worldMatrix().translation(), 4, 5, 6);

    cam->setMode(CameraLookAt);
    // The eye is straight above the target, so the view direction is parallel to the y axis and
    // their cross product gives no side axis. This is the case that needs a fallback.
    cam->setEye(Vector3(0, 50, 0));
    cam->setTarget(Vector3(0, 0, 0));
    w = cam->worldMatrix();
    ExpectNear(w.translation(), 0, 50, 0);
    ExpectNear(w.row(0), 1, 0, 0);  // falls back to the x axis
    ExpectNear(w.row(2), 0, 1, 0);

    // From the side the usual construction works: row 2 points from target to eye, and y remains
    // the up axis.
    cam->setEye(Vector3(100, 0, 0));
    w = cam->worldMatrix();
    ExpectNear(w.row(2), 1, 0, 0);
    ExpectNear(w.row(1), 0, 1, 0);

    // TRANSFORM leaves the node transform alone.
    cam->setMode(CameraTransform);
    cam->transform().setMatrix(Matrix4::translationMatrix(7, 8, 9));
    cam->setEye(Vector3(1, 1, 1));
    ExpectNear(cam->worldMatrix().translation(), 7, 8, 9);
}

// Rays run from the near to the far clip plane in camera space, looking down -z, and the world
// version adds the camera's placement. With the eye at z = 100 the start -1 becomes 99 and the end
// -10000 becomes -9900.
TEST_F(CameraTest, RaysAndProjections)
{
    SceneX scene("s");
    CameraX* cam = new CameraX(&scene, "cam");
    Ray ray = cam->rayThrough(0.5, 0.5);
    ExpectNear(ray.start, 0, 0, -1);
    ExpectNear(ray.end, 0, 0, -10000);
    Ray world = cam->worldRayThrough(0.5, 0.5);
    ExpectNear(world.start, 0, 0, 99);
    ExpectNear(world.end, 0, 0, -9900);
    // Corner (0, 0) is the bottom left; under-scan does not enter.
    cam->setUnderScan(0.5);
    ray = cam->rayThrough(0, 0);
    // Half the frame at the near plane is 17.5 / 50 * 1 = 0.35.
    ExpectNear(ray.start, -0.35, -0.35, -1);

    cam->setProjection(CameraOrthographic);
    // Orthographic rays are parallel: start and end share x and y, each half the ortho width of
    // 400.
    ray = cam->rayThrough(1, 1);
    ExpectNear(ray.start, 200, 200, -1);
    ExpectNear(ray.end, 200, 200, -10000);

    // Clears the under-scan left by the ray checks, so the frames below are measured without it.
    cam->setUnderScan(0);
    cam->setProjection(CameraPerspective);
    double l, r, b, t;
    // The second argument is the aspect of the frame. The half width stays 0.35 and the half
    // height is divided by it: 0.35 / 2 = 0.175, and 0.35 / 0.5 = 0.7 in the next call.
    cam->frameProjection(1.0, 2.0, 0.0, 0.0, &l, &r, &b, &t);
    EXPECT_NEAR(0.35, r, 1e-9);
    EXPECT_NEAR(0.175, t, 1e-9);
    cam->frameProjection(1.0, 0.5, 0.0, 0.0, &l, &r, &b, &t);
    EXPECT_NEAR(0.35, r, 1e-9);
    EXPECT_NEAR(0.7, t, 1e-9);
    // The third argument shifts the frame sideways by a share of its width: 0.5 * 0.7 = 0.35,
    // which moves -0.35 .. 0.35 to 0 .. 0.7.
    cam->frameProjection(1.0, 1.0, 0.5, 0.0, &l, &r, &b, &t);
    EXPECT_NEAR(0.0, l, 1e-9);
    EXPECT_NEAR(0.7, r, 1e-9);
    cam->viewProjection(1.0, 0.0, 0.0, 0.5, &l, &r, &b, &t);
    EXPECT_NEAR(0.7, r, 1e-9);
    EXPECT_NEAR(0.7, t, 1e-9);

    cam->setProjection(CameraOrthographic);
    // The bounds may be null when just the matrix is wanted. Vectors are rows here, so the depth
    // offset -(far + near) / (far - near) = -10001 / 9999 is in row 3.
    Matrix4 m = cam->frameProjection(1.0, 1.0, 0.0, 0.0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(2.0 / 400.0, m.m[0][0], 1e-12);
    EXPECT_NEAR(-2.0 / 9999.0, m.m[2][2], 1e-12);
    EXPECT_NEAR(-10001.0 / 9999.0, m.m[3][2], 1e-12);
    EXPECT_EQ(1.0, m.m[3][3]);
}

TEST_F(CameraTest, Framing)
{
    SceneX scene("s");
    CameraX* cam = new CameraX(&scene, "cam");
    Vector3 one(5, 6, 7);
    Box3 box(one, one);
    // A single point has no extent, so the target moves onto it while distance and ortho width
    // shrink to 0, whatever the margin.
    cam->framePoints(box, &one, 1, 0.2);
    ExpectNear(cam->target(), 5, 6, 7);
    EXPECT_NEAR(0.0, cam->distance(), 1e-9);
    EXPECT_NEAR(0.0, cam->orthoWidth(), 1e-9);
    // No points: nothing happens.
    cam->framePoints(box, nullptr, 0, 0.2);
    EXPECT_NEAR(0.0, cam->distance(), 1e-9);

    // A cube of side 20 at the origin seen in ORBIT: the nearest face sits where
    // the widened corners touch the frame.
    CameraX* orbit = new CameraX(&scene, "orbit");
    BoxNode* cube = new BoxNode(&scene, "cube", Box3(Vector3(-10, -10, -10), Vector3(10, 10, 10)));
    BoxNode* off = new BoxNode(&scene, "off", Box3(Vector3(500, 500, 500), Vector3(600, 600, 600)));
    // A disabled node is left out by frameAll. If it counted, the target would move away from the
    // origin towards the box at 500 to 600.
    off->setFlags(1, kNodeDisabled);
    Box3 nothing;
    nothing.setEmpty();
    BoxNode* empty = new BoxNode(&scene, "empty", nothing);  // no geometry yet: not framed
    orbit->frameAll(0.1);
    ExpectNear(orbit->target(), 0, 0, 0);
    // k is the lens over half the aperture, 50 / 17.5, about 2.857. The cube's half side 10
    // widened by 0.1 is 11, which fills the frame at a depth of k * 11, about 31.43. The near face
    // is at z = 10, so the distance from the centre is about 41.43.
    double k = 2.0 * 50.0 / 35.0;
    EXPECT_NEAR(k * 11.0 + 10.0, orbit->distance(), 1e-6);
    EXPECT_NEAR(2.0 * 1.1 * 10.0, orbit->orthoWidth(), 1e-6);

    // LOOKAT moves the eye along its axis to the same distance.
    CameraX* look = new CameraX(&scene, "look");
    look->setMode(CameraLookAt);
    look->setEye(Vector3(0, 0, 300));
    look->setTarget(Vector3(0, 0, 0));
    look->frameAll(0.1);
    ExpectNear(look->target(), 0, 0, 0);
    ExpectNear(look->eye(), 0, 0, k * 11.0 + 10.0, 1e-6);

    // The selection frames only what is selected; an empty selection leaves the camera.
    CameraX* sel = new CameraX(&scene, "sel");
    sel->frameSelection(0.1);
    EXPECT_EQ(100.0, sel->distance());
    // Selecting a node with empty bounds must act like selecting nothing: distance and ortho width
    // both stay.
    scene.select(empty);
    const double width = sel->orthoWidth();
    sel->frameSelection(0.1);
    EXPECT_EQ(100.0, sel->distance());
    EXPECT_EQ(width, sel->orthoWidth());
    scene.clearSelection();
    scene.select(scene.findObject("off"));
    // Unlike frameAll, this call takes a disabled node when it is the one selected; 550 is the
    // middle of 500 to 600.
    sel->frameFirstSelected(0.1);
    ExpectNear(sel->target(), 550, 550, 550);

    // The scene deletes only the object classes it knows.
    scene.clearSelection();
    // The nodes go after the selection has been cleared and while the scene they were created in
    // still exists.
    delete cube;
    delete off;
    delete empty;
}

// The flag of saveState and restoreState chooses between the pose alone and the pose with the lens
// settings. The source camera differs from the defaults in both groups, so a value copied by the
// wrong call is noticed.
TEST_F(CameraTest, StatesAndCopies)
{
    SceneX scene("s");
    CameraX* cam = new CameraX(&scene, "cam");
    cam->setEye(Vector3(1, 2, 3));
    cam->setDistance(42);
    cam->setRoll(7);
    cam->setLensType("tele");
    cam->setAperture(24);
    cam->setProjection(CameraOrthographic);

    CameraState fresh;
    ExpectNear(fresh.eye, 0, 0, 100);
    EXPECT_EQ(100.0, fresh.distance);

    CameraState pose;
    cam->saveState(&pose, false);
    EXPECT_EQ(42.0, pose.distance);
    // The camera has 24 here; 35 is the default the state was constructed with.
    EXPECT_EQ(35.0, pose.aperture);  // settings untouched
    CameraState full;
    cam->saveState(&full, true);
    EXPECT_STREQ("tele", full.lensType);
    EXPECT_EQ(24.0, full.aperture);

    CameraX* other = new CameraX(&scene, "other");
    other->restoreState(pose, false);
    EXPECT_EQ(42.0, other->distance());
    EXPECT_EQ(35.0, other->aperture());
    EXPECT_STREQ("3", other->lensTypeText());
    other->restoreState(full, true);
    EXPECT_EQ(24.0, other->aperture());
    EXPECT_STREQ("tele", other->lensTypeText());
    EXPECT_EQ(CameraOrthographic, other->projection());

    // copySettingsFrom leaves the lens type out; the copies take it.
    CameraX* plain = new CameraX(&scene, "plain");
    plain->copySettingsFrom(cam);
    EXPECT_STREQ("3", plain->lensTypeText());
    EXPECT_EQ(42.0, plain->distance());
    plain->copySettingsWithLensType(cam);
    EXPECT_STREQ("tele", plain->lensTypeText());

    CameraX* named = new CameraX(&scene, "named", cam);
    EXPECT_STREQ("tele", named->lensTypeText());
    EXPECT_EQ(CameraOrbit, named->mode());
    SceneX target("t");
    // A copy into another scene keeps the source's name, while the copy within one scene above is
    // given its own.
    CameraX* copied = new CameraX(&target, cam, 1);
    EXPECT_STREQ("cam", copied->name());
    EXPECT_STREQ("tele", copied->lensTypeText());
    EXPECT_EQ(7.0, copied->roll());
}
