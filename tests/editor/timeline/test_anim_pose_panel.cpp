// The pose panel of the animation window: the current pose loaded into the
// Advanced pose pane and written back at every change with its seeds, the
// distribute and action controls following the chosen entries, the typed
// move vector, and the reset labels.
#include <cmath>
#include <limits>

#include "AnimPanelFixture.h"
#include "platform/win/scripted_user.h"
#include "toolkit/qrDirectionControl.h"

namespace {

class AnimPosePanelTest : public AnimPanelFixture {
protected:
    void SetUp() override
    {
        AnimPanelFixture::SetUp();
        Click(10056, true);
        MakeCurrent(objectA, 0);
    }
    AnimPose* Current() { return Pose(objectA, 0); }
};

TEST_F(AnimPosePanelTest, ShuffleAndRandomizeSeeds)
{
    dmxwin::AdvanceClock(1000);
    Choose(10182, 10186);
    EXPECT_EQ(Current()->settings().shuffleType(), 3);
    const int seed = Current()->settings().shuffleSeed();
    EXPECT_EQ(seed, static_cast<int>(GetTickCount()));
    dmxwin::AdvanceClock(500);
    Drag(10180, 40);
    EXPECT_EQ(Current()->settings().spread(), 40);
    EXPECT_EQ(Current()->settings().shuffleSeed(), seed);

    // A drag of Randomize: each notification of a step stores the value and
    // a new seed; the press records one undo step.
    qrSlider* randomize = OnScreen<qrSlider>(10209);
    ASSERT_NE(randomize, nullptr);
    const int undo = UndoSteps();
    const POINT p = ScreenOf(randomize->hwnd(), randomize->thumbX(true), randomize->trackY() + 3);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    EXPECT_EQ(UndoSteps(), undo + 1);
    int last = Current()->settings().randomizeSeed();
    double lastValue = randomize->value1();
    for (int dx : {10, 20, 30}) {
        dmxwin::AdvanceClock(100);
        MouseMove(p.x + dx, p.y);
        EXPECT_GT(randomize->value1(), lastValue) << dx;
        lastValue = randomize->value1();
        EXPECT_EQ(Current()->settings().randomizeDistance(), lastValue) << dx;
        EXPECT_NE(Current()->settings().randomizeSeed(), last) << dx;
        last = Current()->settings().randomizeSeed();
    }
    MouseUp(p.x + 30, p.y);
    EXPECT_EQ(UndoSteps(), undo + 1);
    // Mix It Up and None.
    Choose(10182, 10189);
    EXPECT_EQ(Current()->settings().shuffleType(), -1);
    Choose(10182, 10184);
    EXPECT_EQ(Current()->settings().shuffleType(), 0);
}

TEST_F(AnimPosePanelTest, DistributeEntriesSetTheirSliders)
{
    // A pose stored without a distribution shows None and keeps 10191.
    Pose(objectA, 2)->settings().setDistributeType(0);
    MakeCurrent(objectA, 2);
    EXPECT_EQ(Menu(10190)->value(), 10191);
    EXPECT_EQ(Pose(objectA, 2)->settings().distributeType(), 10191);
    EXPECT_FALSE(Enabled(Slider(10202)));

    Choose(10190, 10194);
    EXPECT_EQ(Slider(10202)->value1(), 100);
    EXPECT_EQ(Slider(10203)->value1(), 0);
    EXPECT_EQ(Slider(10204)->value1(), 0);
    EXPECT_EQ(Slider(10204)->value2(), 360);
    EXPECT_TRUE(Slider(10204)->isDual());
    EXPECT_STREQ(Slider(10203)->title(), "Shape");
    const AnimPoseSettings& s = Pose(objectA, 2)->settings();
    EXPECT_EQ(s.distributeType(), 10194);
    EXPECT_EQ(s.distributeSize(), 100);
    EXPECT_EQ(s.distributeParam2b(), 360);
    Snapshot("anim_pose_pane_circle_x.png");

    // Circle Y and back keep the values the user set.
    Drag(10202, 300);
    Drag(10204, -90, 180);
    Choose(10190, 10195);
    Choose(10190, 10194);
    EXPECT_EQ(Slider(10202)->value1(), 300);
    EXPECT_EQ(Slider(10204)->value1(), -90);
    EXPECT_EQ(Slider(10204)->value2(), 180);
    EXPECT_EQ(s.distributeSize(), 300);

    // Cylinder Wrap: Bend 25, the bend menu and the centre box shown.
    Choose(10190, 10201);
    EXPECT_STREQ(Slider(10202)->title(), "Bend");
    EXPECT_EQ(Slider(10202)->value1(), 25);
    EXPECT_FALSE(Shown(Slider(10203)));
    EXPECT_TRUE(Shown(Menu(10205)));
    EXPECT_EQ(Menu(10205)->value(), 10208);
    EXPECT_EQ(s.distributeType(), 10201);
    EXPECT_EQ(s.distributeSize(), 25);
    EXPECT_EQ(s.distributeMenu1(), 10208);
    Snapshot("anim_pose_pane_cylinder_wrap.png");

    // A line: Size, Num Lines and Line Spacing from 100, 1 and 500.
    Choose(10190, 10192);
    EXPECT_EQ(Slider(10202)->value1(), 100);
    EXPECT_EQ(Slider(10203)->value1(), 1);
    EXPECT_EQ(Slider(10204)->value1(), 500);
    EXPECT_FALSE(Slider(10204)->isDual());
    EXPECT_FALSE(Shown(Menu(10205)));
}

TEST_F(AnimPosePanelTest, TypedMoveVector)
{
    // Check boxes and typed coordinates record one undo step per change.
    const int undo = UndoSteps();
    Click(10213, true);
    EXPECT_EQ(UndoSteps(), undo + 1);
    EXPECT_TRUE(Current()->settings().moveXYZ());
    EXPECT_TRUE(Shown(Field(10214)));
    EXPECT_FALSE(Shown(Slider(10217)));
    QueueTypedField(Field(10214), "3");
    QueueTypedField(Field(10215), "4");
    QueueTypedField(Field(10216), "0");
    RunInput();
    EXPECT_EQ(UndoSteps(), undo + 4);
    EXPECT_NEAR(Slider(10217)->value1(), 5, 1e-9);
    EXPECT_NEAR(Current()->settings().moveDistance(), 5, 1e-9);
    // The direction is the one (-3, 4, 0) gives.
    qrDirectionControl reference("", qrRect(0, 0, 45, 45), nullptr, 1, 0, 0, true);
    reference.setDirection(Vector3(-3, 4, 0));
    double e = 0, a = 0, re = 0, ra = 0, x = 0, y = 0, z = 0;
    Get<qrDirectionControl>(10219)->getAngles(&e, &a);
    reference.getAngles(&re, &ra);
    EXPECT_NEAR(e, re, 1e-9);
    EXPECT_NEAR(a, ra, 1e-9);
    reference.getDirection(&x, &y, &z);
    const Vector3 stored = Current()->settings().moveDirectionVector();
    EXPECT_NEAR(stored.x, x, 1e-9);
    EXPECT_NEAR(stored.y, y, 1e-9);
    EXPECT_NEAR(stored.z, z, 1e-9);
    EXPECT_NEAR(std::hypot(x, y), 1.0, 1e-6);
    Click(10213, false);
    EXPECT_FALSE(Shown(Field(10214)));
    EXPECT_TRUE(Shown(Slider(10217)));
}

TEST_F(AnimPosePanelTest, ActionControlsFollowTheAction)
{
    Choose(10230, 10236);
    EXPECT_TRUE(Enabled(Dial(10245)));
    EXPECT_TRUE(Shown(Box(10249)));
    EXPECT_EQ(Current()->action().actionType(), 10236);
    Choose(10230, 10240);
    EXPECT_STREQ(Slider(10246)->title(), "Offset Z");
    EXPECT_EQ(Slider(10246)->min(), -500);
    EXPECT_TRUE(Shown(Slider(10247)));
    EXPECT_FALSE(Shown(Dial(10245)));
    Drag(10246, 120);
    Drag(10247, -40);
    Drag(10248, 60);
    const AnimPathAction& a = Current()->action();
    EXPECT_EQ(a.actionType(), 10240);
    EXPECT_EQ(a.amount2(), 120);
    EXPECT_EQ(a.amount3(), -40);
    EXPECT_EQ(a.amount4(), 60);
    Snapshot("anim_pose_pane_offset.png");

    // Reloading the Offset pose keeps its amounts.
    MakeCurrent(objectA, 2);
    MakeCurrent(objectA, 0);
    EXPECT_EQ(Slider(10246)->value1(), 120);
    EXPECT_EQ(Slider(10247)->value1(), -40);
    EXPECT_EQ(Slider(10248)->value1(), 60);

    // Offset after Pitch X zeroes the value slider and both offsets.
    Choose(10230, 10236);
    Choose(10230, 10240);
    EXPECT_EQ(Slider(10246)->value1(), 0);
    EXPECT_EQ(Slider(10247)->value1(), 0);
    EXPECT_EQ(Slider(10248)->value1(), 0);
    EXPECT_EQ(a.amount2(), 0);

    // A title action: Rate 0..1000; a pose with the None action shows Hold Still.
    Choose(10230, 10232);
    EXPECT_STREQ(Slider(10246)->title(), "Rate");
    EXPECT_EQ(Slider(10246)->max(), 1000);
    Pose(objectA, 2)->action().setActionType(10145);
    MakeCurrent(objectA, 2);
    EXPECT_EQ(Menu(10230)->value(), 10231);
    EXPECT_EQ(Pose(objectA, 2)->action().actionType(), 10231);
    EXPECT_FALSE(Enabled(Slider(10244)));

    // Visibility: Fade On enables its Timing and stores the item's index.
    Press(10229);
    EXPECT_TRUE(Shown(window->poseVisibilityPane()));
    Choose(10252, 10255);
    EXPECT_TRUE(Enabled(Slider(10257)));
    EXPECT_EQ(Pose(objectA, 2)->visibility().visType(), 2);
    Drag(10257, 10, 60);
    EXPECT_EQ(Pose(objectA, 2)->visibility().endTime(), 60);
    Press(10250);
    EXPECT_TRUE(Shown(window->poseActionPane()));
}

TEST_F(AnimPosePanelTest, TheTumblingOffsetsStartADialDisabledBeforeAtZero)
{
    // Pitch X at 90 degrees, then Offset (the dial off), then each tumbling offset: the dial
    // comes back at 0 and the pose stores 0.
    for (int action : {10242, 10243}) {
        Choose(10230, 10236);
        QueueTypedField(OnScreen<qrAngleDial>(10245)->angle1Field(), "90");
        RunInput();
        ASSERT_EQ(Current()->action().amount1(), 90) << action;
        Choose(10230, 10240);
        EXPECT_FALSE(Enabled(Dial(10245))) << action;
        Choose(10230, action);
        EXPECT_TRUE(Enabled(Dial(10245))) << action;
        EXPECT_EQ(Dial(10245)->angle1(), 0) << action;
        EXPECT_EQ(TextOf(Dial(10245)->angle1Field()->hwnd()), "0") << action;
        EXPECT_EQ(Current()->action().amount1(), 0) << action;
    }
    Snapshot("anim_pose_pane_free_arches.png");
}

TEST_F(AnimPosePanelTest, ResetsAndTheCameraPane)
{
    Drag(10180, 80);
    Choose(10230, 10237);
    Press(10072);
    EXPECT_EQ(Current()->settings().spread(), 0);
    EXPECT_EQ(Current()->action().actionType(), 10231);
    EXPECT_EQ(Slider(10180)->value1(), 0);

    // Without a current segment (a Shift-click takes the pose out of the
    // selection) the reset labels and the pose panes are hidden: Reset Pose
    // and a slider's notice then come only posted.  Reset Pose records one
    // undo step and nothing else; the notice writes nothing.
    Drag(10180, 50);
    ShiftClickOff(objectA, 0);
    EXPECT_EQ(OnScreen(10072), nullptr);
    EXPECT_EQ(OnScreen(10180), nullptr);
    const int undo = UndoSteps();
    Send(10072);
    EXPECT_EQ(UndoSteps(), undo + 1);
    EXPECT_EQ(Current()->settings().spread(), 50);
    Slider(10180)->setValue1(10);
    Send(10180);
    EXPECT_EQ(Current()->settings().spread(), 50);

    MakeCurrent(camera, 0);
    EXPECT_TRUE(Shown(window->cameraPosePane()));
    Snapshot("anim_pose_pane_camera.png");
}

// Values only a damaged scene holds: codes outside their menus, numbers
// that are no finite numbers.  Shown and written back without harm.
TEST_F(AnimPosePanelTest, DamagedValuesShowWithoutHarm)
{
    AnimPose* p = Pose(objectB, 2);
    p->settings().setShuffleType(42);
    p->settings().setDistributeType(12345);
    p->settings().setSpread(std::nan(""));
    p->settings().setMoveXYZ(true);
    p->settings().setMoveDistance(std::numeric_limits<double>::infinity());
    p->action().setActionType(1);
    p->visibility().setVisType(99);
    MakeCurrent(objectB, 2);
    Snapshot("anim_pose_pane_damaged.png");
    Drag(10209, 30);
    EXPECT_EQ(p->settings().randomizeDistance(), 30);
    QueueTypedField(Field(10214), "1e308");
    QueueTypedField(Field(10215), "-1e308");
    RunInput();
    Choose(10230, 10240);
    EXPECT_EQ(p->action().actionType(), 10240);
}

}  // namespace
