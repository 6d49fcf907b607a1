// Light aiming by mouse drags in a view of 201 by 101 pixels, and the lighting
// camera following a view camera.
#include <gtest/gtest.h>

#include "document/ItemClasses.h"
#include "document/UndoRecorder.h"
#include "editor/LightAiming.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "scene/SceneX.h"

namespace {

// Each test gets a fresh scene with one camera and one directional light, feeds pixel positions to
// a LightAimer and reads the result back from the light's rotation, the scene's undo count or the
// camera.
class LightAimingTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentItemClasses();
        scene = new SceneX("aiming");
        camera = new CameraX(scene, "lighting_cam");
        light = new LightX(scene, "Light 1");
        light->setType(LightDirectional);
    }
    // Only the scene is deleted; the camera and light were created in it and get no delete of
    // their own.
    void TearDown() override { delete scene; }
    int undoSteps()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene, &undo, &redo);
        return undo;
    }
    void expectRotation(const Vector3& expected, const char* what)
    {
        Vector3 r = light->transform().rotate();
        EXPECT_NEAR(r.x, expected.x, 1e-9) << what;
        EXPECT_NEAR(r.y, expected.y, 1e-9) << what;
        EXPECT_NEAR(r.z, expected.z, 1e-9) << what;
    }
    SceneX* scene = nullptr;
    CameraX* camera = nullptr;
    LightX* light = nullptr;
    // Both edges count as pixels, so 0 to 200 is 201 wide. The expected angles scale by the span
    // between the edges: 360 degrees over 200 across, 180 over 100 down.
    ViewportRect view{0, 200, 100, 0};  // w 201, h 101
};

}  // namespace

// All moves belong to one drag pressed at (100, 0), and each expected rotation is measured from
// that press, not from the move before. At y 80 the tilt would be 80 / 100 * 180 = 144 and stops
// at 90; back at y 30 it is 54, where adding steps to the stopped value would give 0.
TEST_F(LightAimingTest, DragsTurnAndTiltFromThePressValues)
{
    LightAimer aimer(camera, view);
    aimer.setLight(light);
    struct Move {
        double x, y;
        Vector3 rotation;
        const char* what;
    } moves[] = {
        {100, 50, {90, 0, 0}, "down half the height tilts a quarter turn"},
        {150, 0, {0, 90, 0}, "right a quarter of the width turns a quarter turn"},
        {100, 80, {90, 0, 0}, "past the vertical stops at 90"},
        {100, 30, {54, 0, 0}, "moving back tilts again at once"},
        {100, -80, {-90, 0, 0}, "upwards stops at -90"},
        {50, 0, {0, -90, 0}, "left turns the other way"},
    };
    aimer.beginDrag(100, 0, false);
    for (const Move& m : moves) {
        aimer.drag(m.x, m.y);
        expectRotation(m.rotation, m.what);
    }
    aimer.endDrag();
    EXPECT_EQ(undoSteps(), 1) << "one step for the whole drag";
    UndoLastStep(scene);
    expectRotation(Vector3(0, 0, 0), "undone");
}

TEST_F(LightAimingTest, RollIsDroppedAndClicksChangeNothing)
{
    LightAimer aimer(camera, view);
    aimer.setLight(light);
    light->transform().setRotate(Vector3(10, 20, 30));
    aimer.beginDrag(40, 40, true);
    aimer.endDrag();
    EXPECT_EQ(undoSteps(), 0);
    expectRotation(Vector3(10, 20, 30), "a click");

    // 50 pixels right is 50 / 200 * 360 = 90 degrees, added to the turn of 20 to give 110; the
    // tilt of 10 stays. Undo must also bring back the roll of 30, so the recorded state has to
    // predate its removal.
    aimer.beginDrag(40, 40, false);
    aimer.drag(90, 40);
    expectRotation(Vector3(10, 110, 0), "the roll goes at the first drag");
    UndoLastStep(scene);
    expectRotation(Vector3(10, 20, 30), "undone");

    // No light, or an ambient one: nothing moves and nothing is recorded.
    light->setType(LightAmbient);
    aimer.beginDrag(0, 0, false);
    aimer.drag(100, 100);
    expectRotation(Vector3(10, 20, 30), "ambient");
    aimer.setLight(nullptr);
    aimer.beginDrag(0, 0, false);
    aimer.drag(100, 100);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(LightAimingTest, FollowViewCameraLooksAtTheOriginFromNineUnits)
{
    // This local hides the fixture's viewport of the same name, so the aimer below gets its
    // rectangle spelled out.
    CameraX* view = new CameraX(scene, "dflt_cam");
    view->setMode(CameraLookAt);
    view->setEye(Vector3(10, 30, 40));
    view->setTarget(Vector3(10, 0, 0));
    view->setRoll(12);
    view->setTumbleLeftRight(20);
    view->setTumbleUpDown(-30);
    camera->setProjection(CameraOrthographic);
    LightAimer aimer(camera, ViewportRect(0, 200, 100, 0));
    aimer.followViewCamera(view);
    EXPECT_EQ(camera->mode(), CameraLookAt);
    EXPECT_EQ(camera->projection(), CameraPerspective);
    // The eye's offset from the target is (0, 30, 40), 50 long; scaled by 9 / 50 it becomes (0,
    // 5.4, 7.2), now measured from the origin.
    EXPECT_NEAR(camera->eye().x, 0.0, 1e-12);
    EXPECT_NEAR(camera->eye().y, 5.4, 1e-12);
    EXPECT_NEAR(camera->eye().z, 7.2, 1e-12);
    EXPECT_EQ(camera->target().length(), 0.0);
    EXPECT_EQ(camera->distance(), 9.0);
    EXPECT_EQ(camera->roll(), 12.0);
    EXPECT_EQ(camera->tumbleLeftRight(), 20.0);
    EXPECT_EQ(camera->tumbleUpDown(), -30.0);

    // A zero offset has no direction to scale to nine units.
    view->setEye(view->target());
    aimer.followViewCamera(view);
    EXPECT_EQ(camera->eye().length(), 0.0) << "eye on the target: the lighting eye at the origin";
    aimer.followViewCamera(nullptr);  // nothing to follow
    EXPECT_EQ(camera->distance(), 9.0);
}
