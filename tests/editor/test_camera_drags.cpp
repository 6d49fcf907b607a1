// Camera drags of the drag manipulator by camera mode: dolly limits and
// restoring, roll, LOOKAT track and swing (against a numpy table), HANDHELD
// steps scaled by the scene's size, TRANSFORM cameras, and an empty scene.
#include <cmath>

#include "tests/editor/DragTestScene.h"

using namespace dragtest;

namespace {

// Drives one manipulator over the fixture's camera through each camera mode and checks the eye,
// target, roll, distance, ortho width or transform the drag leaves behind. A test picks the
// camera's mode and a tool, then drags from a press point to an end point. The tool stays set on
// the shared manipulator until the next setTool, so later drags in a test depend on it. Expected
// values are closed formulas, a precomputed swing position, or the untouched starting state.
class CameraDragsTest : public DragScene {
protected:
    void SetUp() override
    {
        DragScene::SetUp();
        manipulator = new DragManipulator(camera, view);
        // Mode 2 makes the tools act on the camera: 0 tumbles, 1 rolls, 2 tracks, 3 dollies and 4
        // zooms by clicks.
        manipulator->setMode(2);
    }
    void TearDown() override
    {
        // Goes before the base teardown, since the manipulator was built on the base fixture's
        // camera.
        delete manipulator;
        DragScene::TearDown();
    }
    void expectFinite()
    {
        // One NaN or infinity in any of the sixteen entries, the ortho width or the distance fails
        // the check.
        Matrix4 m = camera->worldMatrix();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_TRUE(std::isfinite(m.m[i][j]));
        EXPECT_TRUE(std::isfinite(camera->orthoWidth()) && std::isfinite(camera->distance()));
    }
    DragManipulator* manipulator = nullptr;
};

}  // namespace

TEST_F(CameraDragsTest, DollyStopsAtTheLimitsAndComesBackExactly)
{
    manipulator->setTool(3);
    manipulator->beginDrag(100, 100, false, false, false, false);
    manipulator->drag(100, 0, false, false, false, false);  // a whole height up: / e^2
    EXPECT_NEAR(camera->distance(), 100.0 / std::exp(2.0), 1e-12);
    // Unclamped, the factor would be e^-202; the limits hold the distance at 1 and the width at 2.
    manipulator->drag(100, -10000, false, false, false, false);
    EXPECT_EQ(camera->distance(), 1.0);
    EXPECT_EQ(camera->orthoWidth(), 2.0);
    // Back at the press point within the same drag: exact equality means that the clamped values
    // must not become the new starting point.
    manipulator->drag(100, 100, false, false, false, false);
    EXPECT_EQ(camera->distance(), 100.0);
    EXPECT_EQ(camera->orthoWidth(), 400.0);
    manipulator->endDrag(false, nullptr, false, false);
}

TEST_F(CameraDragsTest, AQuarterWidthRollsEveryModeBy50Degrees)
{
    light("Light 1");
    manipulator->setTool(1);
    for (int mode : {CameraOrbit, CameraHandheld, CameraLookAt, CameraTransform}) {
        camera->setMode(mode);
        camera->setRoll(10);
        dragFrom(*manipulator, 100, 50, 150, 20);
        // 50 of the view's 200 pixels add 50 degrees to the starting 10; the 30 pixels upwards add
        // nothing.
        EXPECT_NEAR(camera->roll(), 60.0, 1e-12) << mode;
    }
}

TEST_F(CameraDragsTest, LookAtTracksEyeAndTargetTogetherAndSwingsAboutTheTarget)
{
    cube("o", Vector3(0, 0, 0));
    camera->setMode(CameraLookAt);
    camera->setEye(Vector3(30, 40, 120));
    camera->setTarget(Vector3(5, -10, 0));
    Vector3 sight = camera->eye() - camera->target();
    manipulator->setTool(2);
    dragFrom(*manipulator, 100, 50, 160, 20);
    Vector3 moved = camera->eye() - Vector3(30, 40, 120);
    // Without this, an eye and target that both stayed put would pass the next two checks.
    EXPECT_GT(moved.length(), 1.0);
    ExpectVectorNear(camera->target() - Vector3(5, -10, 0), moved, 1e-12, "same vector");
    ExpectVectorNear(camera->eye() - camera->target(), sight, 1e-12, "same direction");

    // The swing (numpy): from (100, 50) to (150, 30).
    camera->setEye(Vector3(30, 40, 120));
    camera->setTarget(Vector3(5, -10, 0));
    manipulator->setTool(0);
    dragFrom(*manipulator, 100, 50, 150, 30);
    // The eye stays sqrt(17525), about 132.4, from the target, as before the swing.
    ExpectVectorNear(camera->eye(), Vector3(-31.607882125643911, -15.652738158833643, 127.09409709967899), 1e-9,
                     "swing");
    ExpectVectorNear(camera->target(), Vector3(5, -10, 0), 0.0, "the target stays");
}

TEST_F(CameraDragsTest, HandheldStepsGrowWithTheScene)
{
    ObjectP* o = cube("o", Vector3(0, 0, 0), 5.0);
    camera->setMode(CameraHandheld);
    camera->setEye(Vector3(0, 0, 100));
    auto travel = [&](int tool) {
        // Each measurement starts from the same eye, so the lengths compare.
        camera->setEye(Vector3(0, 0, 100));
        manipulator->setTool(tool);
        dragFrom(*manipulator, 100, 50, 150, 20);
        return (camera->eye() - Vector3(0, 0, 100)).length();
    };
    double track = travel(2), dolly = travel(3);
    // Zero steps would satisfy the doubling checks below.
    EXPECT_GT(track, 0.0);
    EXPECT_GT(dolly, 0.0);
    // Replaces the scale of 5 by 10, which doubles the scene's size.
    o->transform().setScale(Vector3(10, 10, 10));
    EXPECT_NEAR(travel(2), 2.0 * track, 1e-9);
    EXPECT_NEAR(travel(3), 2.0 * dolly, 1e-9);
    // A whole height up moves the eye by 0.67 x the diagonal along the view.
    camera->setEye(Vector3(0, 0, 100));
    // Still the dolly, left set by the last travel(3). The scaled cube has edge 20 and diagonal
    // sqrt(1200), about 34.64, so the eye ends near z = 76.79.
    dragFrom(*manipulator, 100, 100, 100, 0);
    ExpectVectorNear(camera->eye(), Vector3(0, 0, 100 - 0.67 * std::sqrt(1200.0)), 1e-9, "dolly");
}

TEST_F(CameraDragsTest, TransformCamerasOnlyRollAndNarrow)
{
    camera->setMode(CameraTransform);
    camera->transform().setTranslate(Vector3(1, 2, 3));
    Matrix4 start = camera->transform().matrix();
    for (int tool : {0, 2, 3}) {
        manipulator->setTool(tool);
        dragFrom(*manipulator, 100, 50, 170, 0);
        EXPECT_TRUE(camera->transform().matrix() == start) << tool;
    }
    EXPECT_LT(camera->orthoWidth(), 400.0) << "the dolly narrows the ortho width";
}

TEST_F(CameraDragsTest, AnEmptySceneMovesNothingAndWritesNoNaN)
{
    for (int mode : {CameraHandheld, CameraLookAt}) {
        camera->setMode(mode);
        camera->setEye(Vector3(0, 0, 50));
        camera->setTarget(Vector3(0, 0, 0));
        for (int tool : {2, 3}) {
            manipulator->setTool(tool);
            dragFrom(*manipulator, 100, 50, 170, 0);
            // Zero tolerance: with no objects to give a size, the step must be exactly nothing.
            ExpectVectorNear(camera->eye(), Vector3(0, 0, 50), 0.0, "eye");
            expectFinite();
        }
    }
    // Degenerate cameras and extreme pointers.
    DragManipulator tiny(camera, ViewportRect(0, 0, 0, 0));
    camera->setAspect(0.0);
    for (int mode : {CameraOrbit, CameraHandheld, CameraLookAt}) {
        camera->setMode(mode);
        // The target was last set to the origin too, so a LOOKAT camera can start with no line of
        // sight.
        camera->setEye(Vector3(0, 0, 0));
        for (int tool : {0, 1, 2, 3, 4}) {
            tiny.setTool(tool);
            // The pointer values are near the largest double, about 1.8e308, so merely doubling
            // them overflows to infinity.
            dragFrom(tiny, 0, 0, 1e308, -1e308);
            expectFinite();
        }
    }
}
