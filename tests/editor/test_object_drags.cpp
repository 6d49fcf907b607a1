// Object drags of the drag manipulator: track and dolly at the depth of the
// selection, scale and tumble about the common pivot (matrices against a
// table computed independently), own axes, groups, returning to the press and
// parents that cannot be inverted.
#include <cmath>

#include "tests/editor/DragTestScene.h"

using namespace dragtest;

namespace {

class ObjectDragsTest : public DragScene {
protected:
    void SetUp() override
    {
        DragScene::SetUp();
        manipulator = new DragManipulator(camera, view);
        manipulator->setMode(0);
    }
    void TearDown() override
    {
        delete manipulator;
        DragScene::TearDown();
    }
    // Two objects: a turned one at (10, 0, 0) and a plain one at (-20, 5, 0); pivot (-5, 2.5, 0).
    void twoObjects()
    {
        a = cube("a", Vector3(10, 0, 0), 1.0);
        a->transform().setScale(Vector3(1, 1, 1));
        a->transform().setRotate(Vector3(30, 40, 50));
        b = cube("b", Vector3(-20, 5, 0), 1.0);
        scene->select(a);
        scene->addToSelection(b);
    }
    DragManipulator* manipulator = nullptr;
    ObjectP* a = nullptr;
    ObjectP* b = nullptr;
};

// The world matrices after a drag from (100, 50) to (150, 30) in the 201 x 101 view (dx 0.25,
// dy 0.2), rows 0 to 3 without the fourth column, computed with numpy in the row-vector
// convention from the start matrices and the formulas of the drags.
const double kScaleA[12] = {0.81183672547235242, 1.4343906547298293, 0.041550081312850921, -0.87543867078659943,
                            0.46316448804291044, 1.1156283965549676, 0.64278761758704617,  -0.38302222337636238,
                            0.6634139394650953,  14.429085757554924, 1.4784557282091453,   -3.437793429309238};
const double kScaleB[12] = {1.6487212707001282, 0, 0, 0, 1.4918246976412703, 0, 0, 0, 1, -29.730819060501926,
                            6.2295617441031759, 0};
const double kTumbleA[12] = {0.37746467661679345, 0.53893785247989634, -0.75303811926816644, 0.080375949176793693,
                             0.79105845177867651, 0.60643732789419647, 0.92252919991754689,  -0.28943482346442173,
                             0.25527898124524473, 5.9753330331073151,  -5.3365719685967008,  -7.0271049937643504};
const double kTumbleB[12] = {0.73168886887382101, -0.38488219542150026, -0.56258074515012924, 0,
                             0.82533561490967844, -0.56464247339503526, 0.68163876002333412,  0.41314261267652991,
                             0.60388888251454209, -15.975333033107315,  10.336571968596699,   7.0271049937643522};

}  // namespace

TEST_F(ObjectDragsTest, TrackFollowsThePointerAtTheSelectionsDepth)
{
    // The selection's centre 200 units in front of the camera: a full-width drag moves it by
    // 200 x 36 / 50 = 144 units.
    camera->setAperture(36);
    camera->setDistance(200);
    ObjectP* o = cube("o", Vector3(0, 0, 0));
    scene->select(o);
    manipulator->setTool(2);
    dragFrom(*manipulator, 0, 50, 200, 50);
    ExpectVectorNear(o->transform().translate(), Vector3(144, 0, 0), 1e-9, "full width");
    // Up a whole height: 144 / aspect 2.
    o->transform().setTranslate(Vector3(0, 0, 0));
    dragFrom(*manipulator, 0, 100, 0, 0);
    ExpectVectorNear(o->transform().translate(), Vector3(0, 72, 0), 1e-9, "full height");

    // A dolly of objects nearer than 50 units moves them as at 50: a full-height drag by 36.
    camera->setDistance(10);
    o->transform().setTranslate(Vector3(0, 0, 0));
    manipulator->setTool(3);
    dragFrom(*manipulator, 0, 100, 0, 0);
    ExpectVectorNear(o->transform().translate(), Vector3(0, 0, -36), 1e-9, "dolly at 50");
}

TEST_F(ObjectDragsTest, BackAtThePressEverythingIsRestored)
{
    twoObjects();
    Matrix4 startA = a->transform().matrix(), startB = b->transform().matrix();
    for (int tool : {0, 1, 2, 3, 6}) {
        for (bool ctrl : {false, true}) {
            manipulator->setTool(tool);
            manipulator->beginDrag(100, 50, false, ctrl, false, false);
            manipulator->drag(170, 10, false, ctrl, false, false);
            manipulator->drag(100, 50, false, ctrl, false, false);
            manipulator->endDrag(false, nullptr, false, false);
            Matrix4 ma = a->transform().matrix(), mb = b->transform().matrix();
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    EXPECT_NEAR(ma.m[i][j], startA.m[i][j], 1e-12) << tool << " " << ctrl;
                    EXPECT_NEAR(mb.m[i][j], startB.m[i][j], 1e-12) << tool << " " << ctrl;
                }
        }
    }
}

TEST_F(ObjectDragsTest, ScaleAndTumbleAboutTheCommonPivot)
{
    twoObjects();
    // The start turn (30, 40, 50) in the order "xyz", degrees with pi 3.1415927, as numpy makes it.
    const double startA[12] = {0.49240386467968994,
                               0.8700019100989197,
                               0.025201398229797056,
                               -0.58682409010305225,
                               0.3104684409469971,
                               0.74782807813739249,
                               0.64278761758704617,
                               -0.38302222337636249,
                               0.6634139394650953,
                               10,
                               0,
                               0};
    ExpectMatrixNear(a->worldMatrix(), startA, 1e-12, "start of a");

    manipulator->setTool(6);
    manipulator->beginDrag(100, 50, false, false, false, false);
    manipulator->drag(150, 30, false, false, false, false);
    ExpectVectorNear(manipulator->pivot(), Vector3(-5, 2.5, 0), 1e-12, "pivot");
    EXPECT_EQ(manipulator->scaleMode(), 0);
    ExpectMatrixNear(a->transform().matrix(), kScaleA, 1e-9, "scale a");
    ExpectMatrixNear(b->transform().matrix(), kScaleB, 1e-9, "scale b");
    // A full-width drag multiplies the width by e^2.
    manipulator->drag(300, 50, false, false, false, false);
    EXPECT_NEAR(b->transform().matrix().row(0).length(), std::exp(2.0), 1e-12);
    manipulator->drag(100, 50, false, false, false, false);
    manipulator->endDrag(false, nullptr, false, false);

    manipulator->setTool(0);
    manipulator->beginDrag(100, 50, false, false, false, false);
    manipulator->drag(150, 30, false, false, false, false);
    manipulator->endDrag(false, nullptr, false, false);
    ExpectMatrixNear(a->transform().matrix(), kTumbleA, 1e-9, "tumble a");
    ExpectMatrixNear(b->transform().matrix(), kTumbleB, 1e-9, "tumble b");
    // As one body: the distance between the two stays.
    EXPECT_NEAR((a->transform().translate() - b->transform().translate()).length(),
                (Vector3(10, 0, 0) - Vector3(-20, 5, 0)).length(), 1e-9);
}

TEST_F(ObjectDragsTest, ScaleModesByGroupAndKeys)
{
    twoObjects();
    struct Case {
        bool group, shift, ctrl;
        int mode;
    } cases[] = {{false, false, false, 0},
                 {false, false, true, 1},
                 {false, true, true, 2},
                 {true, false, false, 1},
                 {true, true, true, 1}};
    Group* g = new Group(scene, "g");
    for (const Case& k : cases) {
        scene->select(k.group ? static_cast<SceneItem*>(g) : a);
        manipulator->setTool(6);
        manipulator->beginDrag(100, 50, k.shift, k.ctrl, false, false);
        EXPECT_EQ(manipulator->scaleMode(), k.mode) << k.group << k.shift << k.ctrl;
        manipulator->endDrag(false, nullptr, false, false);
    }
    // A group first scales depth only.
    scene->select(g);
    manipulator->beginDrag(100, 50, false, false, false, false);
    manipulator->drag(150, 0, false, false, false, false);
    manipulator->endDrag(false, nullptr, false, false);
    Matrix4 m = g->transform().matrix();
    EXPECT_NEAR(m.row(0).length(), 1.0, 1e-12);
    EXPECT_NEAR(m.row(1).length(), 1.0, 1e-12);
    EXPECT_NEAR(m.row(2).length(), std::exp(1.0), 1e-12);
}

TEST_F(ObjectDragsTest, OwnAxesTurnFasterAlongAScaledAxis)
{
    ObjectP* wide = cube("wide", Vector3(0, 0, 0), 1.0);
    wide->transform().setScale(Vector3(2, 1, 1));
    ObjectP* plain = cube("plain", Vector3(0, 0, 0), 1.0);
    manipulator->setAxisMode(1);
    manipulator->setTool(0);
    auto tiltOf = [&](ObjectP* o, bool withOther) {
        o->transform().setRotate(Vector3(0, 0, 0));
        scene->select(o);
        if (withOther)
            scene->addToSelection(o == wide ? plain : wide);
        dragFrom(*manipulator, 100, 50, 100, 45);  // up 5 pixels: 0.15 radian about x
        Matrix4 m = o->transform().matrix();
        return std::atan2(m.m[1][2], m.m[1][1]);
    };
    EXPECT_NEAR(tiltOf(plain, false), -0.15, 1e-12);
    EXPECT_NEAR(tiltOf(wide, false), -0.30, 1e-12);
    EXPECT_NEAR(tiltOf(wide, true), -0.15, 1e-12) << "several objects turn at the plain rate";
}

TEST_F(ObjectDragsTest, AParentThatCannotBeInvertedLeavesTheItemAlone)
{
    Group* flat = new Group(scene, "flat");
    flat->transform().setScale(Vector3(1, 0, 1));
    ObjectP* o = cube("o", Vector3(3, 0, 0), 1.0);
    o->setParent("flat");
    o->transform().setTranslate(Vector3(3, 0, 0));
    Matrix4 start = o->transform().matrix();
    scene->select(o);
    for (int tool : {0, 1, 6}) {
        manipulator->setTool(tool);
        dragFrom(*manipulator, 100, 50, 160, 20);
        EXPECT_TRUE(o->transform().matrix() == start) << tool;
    }
    // Extreme pointer values and a view of one pixel write no NaN.
    DragManipulator tiny(camera, ViewportRect(0, 0, 0, 0));
    tiny.setMode(0);
    o->setParent("root");
    for (int tool : {0, 1, 2, 3, 6}) {
        tiny.setTool(tool);
        dragFrom(tiny, 0, 0, 1e300, -1e300);
        Matrix4 m = o->transform().matrix();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_TRUE(std::isfinite(m.m[i][j])) << tool;
    }
}
