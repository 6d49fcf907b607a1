// The drag manipulator: defaults, the dispatch by mode, tool and Ctrl, the
// Shift constraint, click and marquee selection, click zoom, arrow-key nudges
// and one undo step per drag.
#include <cmath>

#include "tests/editor/DragTestScene.h"

using namespace dragtest;

namespace {

using DragManipulatorTest = DragScene;

// What a drag changed, seen from outside.
enum Change {
    Nothing,
    CameraTumble,
    CameraRoll,
    CameraTrack,
    CameraDolly,
    ObjectTrack,
    ObjectDolly,
    ObjectTumble,
    ObjectRoll,
    ObjectScale,
    LightAim
};

using PoseChecks = std::vector<std::pair<bool, bool>>;

}  // namespace

TEST_F(DragManipulatorTest, DefaultsModesAndLights)
{
    LightX* ambient = light("Ambient");
    ambient->setType(LightAmbient);
    LightX* first = light("Light 1");
    DragManipulator m(camera, view);
    EXPECT_EQ(m.mode(), 2);
    EXPECT_EQ(m.tool(), 2);
    EXPECT_EQ(m.minDistance(), 1.0);
    EXPECT_EQ(m.minOrthoWidth(), 2.0);
    EXPECT_EQ(m.axisMode(), 0);
    EXPECT_EQ(m.dragMode(), -1);
    EXPECT_EQ(m.dragTool(), -1);
    EXPECT_EQ(m.aimer().light(), first) << "the scene's light 1";
    m.setLightIndex(5);
    EXPECT_EQ(m.aimer().light(), ambient) << "out of range: light 0";
    m.setLightIndex(1);
    m.setTool(3);
    m.setMode(1);
    EXPECT_EQ(m.tool(), 0);
    m.setViewport(ViewportRect(0, 10, 10, 0));
    EXPECT_EQ(m.viewport().right, 10);
    EXPECT_EQ(m.aimer().viewport().right, 200) << "the aimer keeps its rectangle";
    EXPECT_FALSE(m.drag(10, 10, false, false, false, false)) << "no drag without a press";
}

TEST_F(DragManipulatorTest, DispatchByModeToolAndCtrl)
{
    ObjectP* o = cube("box", Vector3(0, 0, 0));
    LightX* l1 = light("Ambient");
    LightX* l2 = light("Light 1");
    (void)l1;
    struct Case {
        int mode, tool;
        bool ctrl;
        Change change;
    } cases[] = {
        {2, 0, false, CameraTumble}, {2, 0, true, CameraRoll},    {2, 1, false, CameraRoll},
        {2, 1, true, CameraTumble},  {2, 2, false, CameraTrack},  {2, 2, true, CameraDolly},
        {2, 3, false, CameraDolly},  {2, 3, true, CameraTrack},   {2, 4, false, Nothing},
        {2, 5, false, Nothing},      {2, 6, false, CameraTumble}, {2, 7, false, CameraTumble},
        {0, 0, false, ObjectTumble}, {0, 0, true, ObjectRoll},    {0, 1, false, ObjectRoll},
        {0, 1, true, ObjectTumble},  {0, 2, false, ObjectTrack},  {0, 2, true, ObjectDolly},
        {0, 3, false, ObjectDolly},  {0, 3, true, ObjectTrack},   {0, 4, false, Nothing},
        {0, 5, false, Nothing},      {0, 6, false, ObjectScale},  {0, 7, false, ObjectTumble},
        {1, 2, false, LightAim},     {1, 5, true, LightAim},
    };
    for (const Case& k : cases) {
        camera->setDefaults();
        camera->setAspect(2.0);
        o->transform().reset();
        o->transform().setScale(Vector3(3, 3, 3));
        l2->transform().reset();
        scene->select(o);
        DragManipulator m(camera, view);
        m.setMode(k.mode);
        m.setTool(k.tool);
        m.beginDrag(100, 50, false, k.ctrl, false, false);
        bool marquee = m.drag(150, 30, false, k.ctrl, false, false);
        EXPECT_EQ(marquee, k.tool == 5 && k.mode != 1) << k.mode << " " << k.tool;
        Matrix4 w = o->transform().matrix();
        Vector3 t = o->transform().translate();
        Change seen = Nothing;
        if (camera->tumbleLeftRight() != 0.0)
            seen = CameraTumble;
        else if (camera->roll() != 0.0)
            seen = CameraRoll;
        else if (camera->target().length() != 0.0)
            seen = CameraTrack;
        else if (camera->distance() != 100.0)
            seen = CameraDolly;
        else if (l2->transform().rotate().length() != 0.0)
            seen = LightAim;
        else if (std::fabs(w.row(0).length() - 3.0) > 1e-9)
            seen = ObjectScale;
        else if (t.x != 0.0 && t.z == 0.0)
            seen = ObjectTrack;
        else if (t.z != 0.0 && t.x == 0.0)
            seen = ObjectDolly;
        else if (std::fabs(w.m[2][2] - 3.0) > 1e-9)
            seen = ObjectTumble;
        else if (std::fabs(w.m[0][0] - 3.0) > 1e-9)
            seen = ObjectRoll;
        EXPECT_EQ(seen, k.change) << "mode " << k.mode << " tool " << k.tool << " ctrl " << k.ctrl;
        m.endDrag(false, nullptr, false, false);
        EXPECT_EQ(m.dragMode(), -1);
    }
}

TEST_F(DragManipulatorTest, ShiftConstrainsToTheMainDirections)
{
    cube("box", Vector3(0, 0, 0));
    struct Case {
        int mode, tool;
        bool ctrl;
        double dx, dy, x, y;
    } cases[] = {
        {2, 2, false, 10, 3, 10, 0},                                 // track: the nearest axis
        {2, 2, false, -2, -9, 0, -9},                                // upwards
        {2, 2, false, 5, 5, 5, 0},                                   // a tie keeps the earlier
        {0, 6, false, 10, 9, 0.707 * 13.433 * 2.0, 0.707 * 13.433},  // scale: the diagonal, x by 2
        {2, 1, false, 10, 3, 10, 3},                                 // roll: free
        {2, 3, false, 10, 3, 10, 3},                                 // dolly: free
        {2, 1, true, 10, 3, 10, 0},                                  // Ctrl+roll tumbles: constrained
    };
    for (const Case& k : cases) {
        DragManipulator m(camera, view);
        m.setMode(k.mode);
        m.setTool(k.tool);
        m.beginDrag(100, 50, true, k.ctrl, false, false);
        m.drag(100 + k.dx, 50 + k.dy, true, k.ctrl, false, false);
        EXPECT_NEAR(m.currentX() - 100, k.x, 1e-9) << k.tool << " " << k.dx << "," << k.dy;
        EXPECT_NEAR(m.currentY() - 50, k.y, 1e-9) << k.tool << " " << k.dx << "," << k.dy;
        m.endDrag(false, nullptr, false, false);
    }
}

// Two cubes above and below the line of sight: the upper one is drawn at pixel row 21, the lower
// one at row 79, both in column 100.
class ClickSelection : public DragScene {
protected:
    void SetUp() override
    {
        DragScene::SetUp();
        upper = cube("upper", Vector3(0, 10, 0));
        lower = cube("lower", Vector3(0, -10, 0));
    }
    ObjectP* upper = nullptr;
    ObjectP* lower = nullptr;
};

TEST_F(ClickSelection, ClicksSelectWhatLiesUnderThePointer)
{
    DragManipulator m(camera, view);
    m.setTool(0);  // camera mode, tumble
    click(m, 100, 21);
    ASSERT_EQ(scene->selectionCount(), 1);
    EXPECT_EQ(scene->selectedItem(0), upper) << "the row counts from the top of the view";
    EXPECT_EQ(undoSteps(), 0) << "a click records nothing";

    m.setMode(0);
    m.setTool(2);
    click(m, 100, 79);
    EXPECT_EQ(scene->selectedItem(0), lower);
    click(m, 100, 21, true);
    ASSERT_EQ(scene->selectionCount(), 2);
    click(m, 100, 21);  // a plain click on a selected object keeps the selection, that one first
    ASSERT_EQ(scene->selectionCount(), 2);
    EXPECT_EQ(scene->selectedItem(0), upper);
    click(m, 100, 21, true);  // Shift+click deselects
    ASSERT_EQ(scene->selectionCount(), 1);
    EXPECT_EQ(scene->selectedItem(0), lower);

    // Away and back counts as moved: no selection.
    m.beginDrag(100, 21, false, false, false, false);
    m.drag(120, 21, false, false, false, false);
    m.drag(100, 21, false, false, false, false);
    m.endDrag(false, nullptr, false, false);
    EXPECT_EQ(scene->selectedItem(0), lower);

    // Light mode selects nothing.
    m.setMode(1);
    click(m, 100, 21);
    EXPECT_EQ(scene->selectedItem(0), lower);

    // Empty space: Shift keeps the selection, a plain click clears it and syncs the timeline.
    m.setMode(2);
    click(m, 10, 50, true);
    EXPECT_EQ(scene->selectionCount(), 1);
    EXPECT_EQ(tracks.syncs, 0);
    click(m, 10, 50);
    EXPECT_EQ(scene->selectionCount(), 0);
    EXPECT_EQ(tracks.syncs, 1);
}

TEST_F(ClickSelection, ObjectSetsAreReportedAndSelected)
{
    Group* set3 = new Group(scene, "|DIMEN_GROUP3");
    Group* set0 = new Group(scene, "|DIMEN_GROUP0");
    upper->setParent(set3->name());
    lower->setParent(set0->name());
    DragManipulator m(camera, view);
    int n = -1;
    click(m, 100, 21, false, true, &n);
    EXPECT_EQ(n, 3);
    ASSERT_EQ(scene->selectionCount(), 1);
    EXPECT_EQ(scene->selectedItem(0), set3);
    click(m, 100, 79, false, true, &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(scene->selectionCount(), 0);
    // A marquee over both sets: the first object (in list order) in a set above 0 picks it.
    m.setTool(5);
    m.beginDrag(100, 0, false, false, false, false);
    m.drag(100, 100, false, false, false, false);
    m.endDrag(true, &n, false, false);
    EXPECT_EQ(n, 3);
    ASSERT_EQ(scene->selectionCount(), 1);
    EXPECT_EQ(scene->selectedItem(0), set3);
    m.setTool(2);
    ObjectP* loose = cube("loose", Vector3(20, 0, 0));
    scene->select(set3);
    click(m, 100 + 20.0 / 35.0 * 100.0, 50, false, true, &n);  // no set: cleared
    EXPECT_EQ(n, 0);
    EXPECT_EQ(scene->selectionCount(), 0);
    (void)loose;
}

TEST_F(ClickSelection, MarqueeAddsEnabledObjectsInListOrder)
{
    LightX* l = light("Light 1");
    l->transform().setTranslate(Vector3(0, 0, 0));
    ObjectP* off = cube("off", Vector3(0, 0, 0));
    off->setFlags(1, kNodeDisabled);
    ObjectP* aside = cube("aside", Vector3(30, 0, 0));
    DragManipulator m(camera, view);
    m.setTool(5);
    scene->select(aside);
    // A vertical line through the middle column still selects: it is one pixel wide.
    m.beginDrag(100, 0, false, false, false, false);
    EXPECT_TRUE(m.drag(100, 100, false, false, false, false));
    m.endDrag(false, nullptr, false, false);
    ASSERT_EQ(scene->selectionCount(), 2);
    EXPECT_EQ(scene->selectedItem(0), upper);
    EXPECT_EQ(scene->selectedItem(1), lower);

    // With Shift the selection stays and the marquee (snapped to a vertical line) adds to it.
    scene->select(aside);
    m.beginDrag(95, 0, true, false, false, false);
    m.drag(105, 40, true, false, false, false);
    m.endDrag(false, nullptr, false, true);
    ASSERT_EQ(scene->selectionCount(), 2);
    EXPECT_EQ(scene->selectedItem(0), aside);
    EXPECT_EQ(scene->selectedItem(1), upper);

    // Framing by the render frame's proportions leaves the camera's aspect as it was.
    PickSettings().height = 480;
    m.beginDrag(90, 0, false, false, false, false);
    m.drag(110, 100, false, false, false, false);
    m.endDrag(false, nullptr, false, true);
    EXPECT_EQ(camera->aspect(), 2.0);
    EXPECT_EQ(scene->selectionCount(), 2);
}

TEST_F(DragManipulatorTest, ClickZoomTowardsThePointer)
{
    DragManipulator m(camera, view);
    m.setTool(4);
    // The distance not above the lens: nothing moves, one step is still recorded.
    camera->setDistance(40);
    click(m, 100, 50);
    EXPECT_EQ(camera->distance(), 40.0);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(tracks.poseChecks, (PoseChecks{{true, true}}));
    EXPECT_EQ(tracks.gotoFrames, 1);
    EXPECT_EQ(tracks.lastFrame, 7);

    // At the centre: half the distance, the same line of sight.
    camera->setDistance(100);
    camera->setTumbleLeftRight(30);
    Vector3 sight = NormalizeVector3(camera->worldMatrix().row(2));
    click(m, 100, 50);
    EXPECT_NEAR(camera->distance(), 50.0, 1e-9);
    ExpectVectorNear(camera->target(), Vector3(0, 0, 0), 1e-9, "target stays");
    ExpectVectorNear(NormalizeVector3(camera->worldMatrix().row(2)), sight, 1e-9, "line of sight");
    // Zooming out (Alt) moves back by the whole distance.
    m.beginDrag(100, 50, false, false, true, true);
    m.endDrag(false, nullptr, false, false);
    EXPECT_NEAR(camera->distance(), 100.0, 1e-9);

    // Orthographic: the width by 0.6 or 1/0.6, never below the smallest dolly width.
    camera->setProjection(CameraOrthographic);
    camera->setOrthoWidth(400);
    click(m, 100, 50);
    EXPECT_NEAR(camera->orthoWidth(), 240.0, 1e-9);
    m.beginDrag(100, 50, false, false, true, true);
    m.endDrag(false, nullptr, false, false);
    EXPECT_EQ(camera->orthoWidth(), 240.0 * 1.6666666666666667);
    camera->setOrthoWidth(3.0);
    for (int i = 0; i < 5; ++i)
        click(m, 150, 20);
    EXPECT_EQ(camera->orthoWidth(), 2.0);
    EXPECT_TRUE(std::isfinite(camera->target().x) && std::isfinite(camera->eye().y));
}

// A release after the camera or the objects moved checks the move against the pose under the
// time marker, once, naming what moved; clicks, marquees and light aims move neither.
TEST_F(DragManipulatorTest, AReleaseAfterAMoveChecksThePoseUnderTheMarker)
{
    ObjectP* o = cube("box", Vector3(0, 0, 0));
    LightX* ambient = light("Ambient");
    ambient->setType(LightAmbient);
    light("Light 1");
    scene->select(o);
    DragManipulator m(camera, view);
    struct Case {
        int mode, tool;
        double x1, y1;
        PoseChecks expected;
    };
    const Case cases[] = {
        {2, 0, 150, 20, {{true, false}}},  // camera tumble
        {2, 3, 100, 10, {{true, false}}},  // camera dolly
        {0, 2, 150, 20, {{false, true}}},  // object track
        {0, 6, 150, 20, {{false, true}}},  // object scale
        {0, 2, 100, 50, {}},               // a click selects
        {0, 5, 150, 20, {}},               // a marquee selects
        {1, 0, 150, 20, {}},               // a light aim
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " tool " << c.tool);
        tracks.poseChecks.clear();
        scene->select(o);
        m.setMode(c.mode);
        m.setTool(c.tool);
        m.beginDrag(100, 50, false, false, false, false);
        m.drag((100 + c.x1) / 2, (50 + c.y1) / 2, false, false, false, false);
        m.drag(c.x1, c.y1, false, false, false, false);
        m.endDrag(false, nullptr, false, false);
        EXPECT_EQ(tracks.poseChecks, c.expected);
    }
    // Away and back to the press point still moved the objects on the way.
    tracks.poseChecks.clear();
    scene->select(o);
    m.setMode(0);
    m.setTool(0);
    m.beginDrag(100, 50, false, false, false, false);
    m.drag(140, 50, false, false, false, false);
    m.drag(100, 50, false, false, false, false);
    m.endDrag(false, nullptr, false, false);
    EXPECT_EQ(tracks.poseChecks, (PoseChecks{{false, true}}));
    // An arrow key is a drag of its own.
    tracks.poseChecks.clear();
    m.nudge(1, false, false, false);
    EXPECT_EQ(tracks.poseChecks, (PoseChecks{{false, true}}));
    // The profile view's camera is no camera of the animation.
    CameraX* profile = new CameraX(scene, "profile_cam");
    profile->setAspect(2.0);
    DragManipulator p(profile, view);
    p.setTool(0);
    tracks.poseChecks.clear();
    p.beginDrag(100, 50, false, false, false, false);
    p.drag(150, 20, false, false, false, false);
    p.endDrag(false, nullptr, false, false);
    EXPECT_NE(profile->tumbleLeftRight(), 0.0) << "the profile camera moved";
    EXPECT_TRUE(tracks.poseChecks.empty());
}

TEST_F(DragManipulatorTest, ArrowKeysStepByToolAndMode)
{
    ObjectP* o = cube("box", Vector3(0, 0, 0), 1.0);
    scene->select(o);
    DragManipulator m(camera, view);
    // Pick and zoom ignore arrows.
    for (int tool : {4, 5}) {
        m.setTool(tool);
        m.nudge(1, false, false, false);
    }
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_EQ(camera->tumbleLeftRight(), 0.0);

    // Camera tumbles step 5 degrees, 15 with Shift.
    m.setTool(0);
    m.nudge(1, false, false, false);
    EXPECT_EQ(camera->tumbleLeftRight(), -5.0);
    m.nudge(2, true, false, false);
    EXPECT_EQ(camera->tumbleUpDown(), 15.0);
    m.setTool(2);
    Vector3 right = NormalizeVector3(camera->worldMatrix().row(0));
    m.nudge(0, true, false, false);  // track left 10 units: the scene follows to the left
    ExpectVectorNear(camera->target(), right * 10.0, 1e-9, "track");
    EXPECT_EQ(undoSteps(), 3);

    // Objects: tumble in radians, scale added to 1, track in world units.
    camera->setDefaults();
    camera->setAspect(2.0);
    m.setMode(0);
    m.setTool(0);
    m.nudge(1, false, false, false);  // about the world's vertical by 0.0872664638888889
    Matrix4 w = o->transform().matrix();
    EXPECT_NEAR(std::atan2(-w.m[0][2], w.m[0][0]), 0.0872664638888889, 1e-12);
    o->transform().reset();
    m.nudge(3, true, false, false);  // down: the top towards the viewer by 0.26179939166666666
    w = o->transform().matrix();
    EXPECT_NEAR(std::atan2(w.m[1][2], w.m[1][1]), 0.26179939166666666, 1e-12);
    o->transform().reset();
    m.setTool(6);
    m.nudge(1, false, false, false);
    EXPECT_NEAR(o->transform().matrix().row(0).length(), 1.01, 1e-12);
    o->transform().reset();
    m.nudge(1, true, false, false);  // Shift: the constraint's correction, 1 + 0.1 x 200 / 100
    EXPECT_NEAR(o->transform().matrix().row(0).length(), 1.2, 1e-12);
    o->transform().reset();
    m.setTool(3);
    m.nudge(2, true, false, false);  // dolly up 10 units: away from the camera
    ExpectVectorNear(o->transform().translate(), Vector3(0, 0, -10), 1e-9, "dolly");

    // A LOOKAT camera turns its eye by 5 degrees about the target.
    m.setMode(2);
    m.setTool(0);
    camera->setMode(CameraLookAt);
    camera->setEye(Vector3(30, 40, 120));
    camera->setTarget(Vector3(5, -10, 0));
    m.nudge(0, false, false, false);
    ExpectVectorNear(camera->eye(), Vector3(41.200200313992653, 39.809734898969332, 117.1901694107539), 1e-9,
                     "look-at arrow");
}

TEST_F(DragManipulatorTest, OneUndoStepPerDragRestoresExactly)
{
    ObjectP* a = cube("a", Vector3(1, 2, 3));
    ObjectP* b = cube("b", Vector3(-4, 5, 6));
    ObjectP* lane = cube("lane", Vector3(7, 8, 9));
    tracks.laneObjects.append(lane);
    scene->select(a);
    scene->addToSelection(b);
    Matrix4 wa = a->transform().matrix(), wb = b->transform().matrix();
    camera->setTumbleLeftRight(12.5);
    double lr = camera->tumbleLeftRight();

    DragManipulator m(camera, view);
    m.setTool(0);
    m.beginDrag(100, 50, false, false, false, false);
    m.drag(130, 40, false, false, false, false);
    m.drag(170, 10, false, false, false, false);
    m.endDrag(false, nullptr, false, false);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_NE(camera->tumbleLeftRight(), lr);
    lane->transform().setTranslate(Vector3(0, 0, 0));
    UndoLastStep(scene);
    EXPECT_EQ(camera->tumbleLeftRight(), lr);
    lane = static_cast<ObjectP*>(scene->findObject("lane"));
    ASSERT_NE(lane, nullptr);
    ExpectVectorNear(lane->transform().translate(), Vector3(7, 8, 9), 0.0, "the lane's object is in the step");
    tracks.laneObjects.clear();
    tracks.laneObjects.append(lane);

    m.setMode(0);
    m.setTool(6);
    dragFrom(m, 100, 50, 180, 20);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_TRUE(a->transform().matrix() != wa);
    UndoLastStep(scene);
    a = static_cast<ObjectP*>(scene->findObject("a"));
    b = static_cast<ObjectP*>(scene->findObject("b"));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->transform().matrix() == wa);
    EXPECT_TRUE(b->transform().matrix() == wb);
}
