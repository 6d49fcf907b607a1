// The transition panel of the animation window: the current transition
// loaded into the Advanced transition pane, the Easy bar and the camera
// pane, and written back at every change: the launch sequence with its
// whole numbers, the cascade orders, the arch and direction styles, the
// path action controls, Keyframe-Based and Reset Transition.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AnimPanelFixture.h"
#include "platform/win/scripted_user.h"
#include "tests/animation/TrackManagerFakes.h"

namespace {

class AnimTransitionPanelTest : public AnimPanelFixture {
protected:
    void SetUp() override
    {
        AnimPanelFixture::SetUp();
        Click(10056, true);
        MakeCurrent(objectA, 1);
    }
    AnimTransition* Current() { return Transition(objectA, 1); }
    std::vector<int> Order()
    {
        std::vector<int> out;
        for (int i = 0; i < Current()->launchOrder().count(); ++i)
            out.push_back(Current()->launchOrder().item(i));
        return out;
    }
    trackfakes::MessageBoxLog boxes;
};

TEST_F(AnimTransitionPanelTest, SequenceValuesAreWholeNumbers)
{
    Drag(10132, 37.8);
    EXPECT_EQ(Current()->sequence().overlap(), 37);
    Drag(10137, 20.6, 70.2);
    EXPECT_EQ(Current()->sequence().startEase(), 20);
    EXPECT_EQ(Current()->sequence().endEase(), 30);
    // One undo step per drag, none for the values that follow.
    const int undo = UndoSteps();
    Drag(10134, 12.9);
    EXPECT_EQ(UndoSteps(), undo + 1);
    EXPECT_EQ(Current()->sequence().startGaps(), 12);
    // The Easy twin, in Easy mode, reaches the same field; so does the
    // camera pane's Ease of a camera transition.
    Click(10055, true);
    DragThumb(10133, 20);
    EXPECT_GT(Slider(10133)->value1(), 38);
    EXPECT_EQ(Current()->sequence().overlap(), std::trunc(Slider(10133)->value1()));
    Click(10056, true);
    MakeCurrent(camera, 1);
    Drag(10141, 81);
    EXPECT_EQ(Transition(camera, 1)->sequence().easeAmount(), 81);
    // Reloaded, Ease shows startEase and 100 - endEase.
    MakeCurrent(objectA, 0);
    MakeCurrent(objectA, 1);
    EXPECT_EQ(Slider(10137)->value1(), 20);
    EXPECT_EQ(Slider(10137)->value2(), 70);
    EXPECT_EQ(Slider(10138)->value2(), 70);
}

TEST_F(AnimTransitionPanelTest, CascadeOrders)
{
    Current()->clearLaunchOrder();
    Current()->launchOrder().append(2);
    Current()->launchOrder().append(0);
    Current()->launchOrder().append(1);
    scene.clearSelection();
    boxes.sinceLast();
    // Selection Order with nothing selected: the warning, answered with OK,
    // and the type kept.
    dmxwin::QueueButton(IDOK);
    Choose(10104, 10109);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    const std::vector<std::string> shown = boxes.sinceLast();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              "Warning, there are no objects selected.\rFirst select the objects in the order you want them to "
              "launch, then pick this option.");
    EXPECT_EQ(Current()->sequence().launchType(), 10106);
    // Reverse Selection with nothing selected reverses the stored order, made whole first: the
    // transition has one element, so the entries naming none are gone (reversing a longer order
    // is the transition's own test).
    Choose(10104, 10110);
    EXPECT_EQ(Order(), (std::vector<int>{0}));
    EXPECT_EQ(Current()->sequence().launchType(), 10110);
    // With a selection both clear it (the transition then orders its one
    // element by the selection).
    scene.addToSelection(a);
    Choose(10104, 10109);
    EXPECT_EQ(Order(), std::vector<int>{0});
    EXPECT_EQ(Current()->sequence().launchType(), 10109);
    // Random asks for a new seed.
    Current()->sequence().setLaunchSeed(777);
    Choose(10104, 10108);
    EXPECT_NE(Current()->sequence().launchSeed(), 777);
    EXPECT_EQ(Current()->sequence().launchType(), 10108);
}

TEST_F(AnimTransitionPanelTest, ArchAndDirectionStyles)
{
    Drag(10122, 30);
    Choose(10258, 2);
    EXPECT_TRUE(Slider(10122)->isDual());
    EXPECT_EQ(Slider(10122)->value1(), 30);
    EXPECT_EQ(Slider(10122)->value2(), 50);
    EXPECT_EQ(Current()->path().bowAmountStyle(), 2);
    EXPECT_EQ(Current()->path().bowAmount2(), 50);

    QueueTypedField(OnScreen<qrAngleDial>(10125)->angle1Field(), "40");
    RunInput();
    EXPECT_EQ(Current()->path().bowDirection(), -40);
    Choose(10259, 4);
    EXPECT_TRUE(Dial(10125)->hasSweep());
    EXPECT_EQ(Dial(10125)->angle2(), 130);
    EXPECT_EQ(Current()->path().bowDirection2(), -130);
    Choose(10259, 1);
    EXPECT_FALSE(Dial(10125)->hasSweep());
    EXPECT_EQ(Dial(10125)->angle1(), 40);
    EXPECT_EQ(Current()->path().bowDirectionStyle(), 1);
    // Loaded again: the Easy arch shows both values while the style is not Same For All.
    MakeCurrent(objectA, 0);
    MakeCurrent(objectA, 1);
    EXPECT_TRUE(Slider(10123)->isDual());
    EXPECT_EQ(Slider(10123)->value2(), 50);
    EXPECT_FALSE(Dial(10126)->hasSweep());
}

TEST_F(AnimTransitionPanelTest, PathActionControls)
{
    EXPECT_TRUE(Enabled(Box(10103)));
    Choose(10144, 10146);
    EXPECT_TRUE(Enabled(Dial(10155)));
    EXPECT_FALSE(Enabled(Box(10103)));
    const int undo = UndoSteps();
    Click(10159, true);
    EXPECT_EQ(UndoSteps(), undo + 1);
    EXPECT_TRUE(Current()->action().useCommonCenter());
    Choose(10144, 10151);
    EXPECT_STREQ(Slider(10156)->title(), "Banking");
    EXPECT_EQ(Slider(10156)->value1(), 100);
    EXPECT_EQ(Menu(10160)->value(), 10161);
    EXPECT_TRUE(Enabled(Menu(10160)));
    EXPECT_EQ(Current()->action().actionType(), 10151);
    EXPECT_EQ(Current()->action().amount2(), 100);
    // Stored values survive a reload.
    Drag(10156, 35);
    Choose(10160, 10163);
    MakeCurrent(objectA, 0);
    MakeCurrent(objectA, 1);
    EXPECT_EQ(Slider(10156)->value1(), 35);
    EXPECT_EQ(Menu(10160)->value(), 10163);
    EXPECT_EQ(Current()->action().faceValue(), 10163);
    // Offset shows Offset Y and X instead of the dial.
    Choose(10144, 10167);
    EXPECT_TRUE(Shown(Slider(10157)));
    EXPECT_FALSE(Shown(Dial(10155)));
    EXPECT_STREQ(Slider(10156)->title(), "Offset Z");
    // Visibility sub-pane: Fade Off enables its Timing.
    Press(10143);
    EXPECT_TRUE(Shown(window->pathVisibilityPane()));
    Choose(10173, 10177);
    EXPECT_TRUE(Enabled(Slider(10178)));
    EXPECT_EQ(Current()->visibility().visType(), 3);
    Drag(10178, 20, 70);
    EXPECT_EQ(Current()->visibility().startTime(), 20);
    EXPECT_EQ(Current()->visibility().endTime(), 70);
    Press(10171);
    EXPECT_TRUE(Shown(window->pathActionPane()));
}

TEST_F(AnimTransitionPanelTest, KeyframeBasedAndReset)
{
    Snapshot("anim_transition_pane.png");
    Click(10115, true);
    EXPECT_TRUE(Current()->doAutoSmooth());
    for (int id : {10122, 10258, 10124, 10125, 10259, 10127, 10131, 10123, 10126})
        EXPECT_FALSE(Shown(window->control(id))) << id;
    for (int id : {10116, 10119, 10117, 10120})
        EXPECT_TRUE(Shown(window->control(id))) << id;
    Snapshot("anim_transition_pane_keyframe_based.png");
    Drag(10116, 40);
    EXPECT_EQ(Current()->smoothing().startSmooth(), 40);
    Click(10115, false);
    EXPECT_TRUE(Shown(window->control(10122)));

    // Reset during playback (Play pressed, the clock running): defaults, and
    // the frame moved without the ruler notice.
    Drag(10132, 60);
    Press(10080);
    ASSERT_TRUE(window->playing());
    dmxwin::AdvanceClock(500);
    Pump();
    const int playedTo = List()->ruler()->currentFrame();
    EXPECT_GT(playedTo, 0);
    window->mainCommands.clear();
    QueueClickOn(OnScreen(10073));
    RunInput();
    EXPECT_TRUE(window->playing());
    EXPECT_EQ(Current()->sequence().overlap(), 0);
    EXPECT_EQ(Slider(10132)->value1(), 0);
    EXPECT_EQ(window->mainCommands, (std::vector<std::pair<int, int>>{{10017, 0}}));
    EXPECT_EQ(List()->ruler()->currentFrame(), playedTo);
    // Stopped, the reset moves the frame with the notice.
    Press(10080);
    ASSERT_FALSE(window->playing());
    window->mainCommands.clear();
    Press(10073);
    ASSERT_FALSE(window->mainCommands.empty());
    EXPECT_EQ(window->mainCommands.back(), std::make_pair(10017, 1));

    MakeCurrent(camera, 1);
    EXPECT_TRUE(Shown(window->cameraTransitionPane()));
    Snapshot("anim_transition_pane_camera.png");
}

// Values only a damaged scene holds: codes outside their menus, numbers
// that are no finite numbers.  Shown and written back without harm.
TEST_F(AnimTransitionPanelTest, DamagedValuesShowWithoutHarm)
{
    AnimTransition* t = Transition(objectB, 1);
    t->sequence().setLaunchType(5);
    t->sequence().setOverlap(std::nanf(""));
    t->sequence().setEndEase(1e30f);
    t->path().setBowAmountStyle(0);
    t->path().setBowDirectionStyle(99);
    t->path().setBowAmount(std::numeric_limits<float>::infinity());
    t->action().setActionType(-7);
    t->visibility().setVisType(99);
    MakeCurrent(objectB, 1);
    Snapshot("anim_transition_pane_damaged.png");
    Drag(10132, 20);
    EXPECT_EQ(t->sequence().overlap(), 20);
    Drag(10137, 10, 90);
    EXPECT_EQ(t->sequence().endEase(), 10);
}

}  // namespace
