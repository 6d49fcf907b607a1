// The pose and transition panels worked by the scripted user through the
// Win32 layer: clicks on check boxes and pop-up menus, keys typed
// into slider value boxes.  Input queued back to back runs with no paint in
// between, as a fast typist's does.
#include <cmath>
#include <string>
#include <vector>

#include "AnimPanelFixture.h"
#include "platform/win/scripted_user.h"
#include "toolkit/qrDirectionControl.h"

namespace {

class AnimPanelsInputTest : public AnimPanelFixture {
protected:
    void SetUp() override
    {
        AnimPanelFixture::SetUp();
        Click(10056, true);
    }
    // Segment i of the track made current as a click on it makes it, with
    // no paint before the input that follows.
    void ShowSegment(AnimTrack* t, int i)
    {
        manager.refreshSegmentControls(LaneOf(t)->segmentControl(i), true, false, false);
        window->updateSegmentDetails(-1);
    }
};

// A transition's values shown and a value typed into the Ease slider's
// first box at once, with no paint in between: the second box holds the
// shown end ease, not the text of an earlier paint.
TEST_F(AnimPanelsInputTest, TypedEaseRightAfterTheSegmentIsShownKeepsTheOtherValue)
{
    MakeCurrent(objectA, 1);
    ASSERT_TRUE(Shown(Slider(10137)));
    Transition(objectA, 1)->sequence().setEndEase(10);
    MakeCurrent(objectA, 0);

    ShowSegment(objectA, 1);
    QueueTyped(10137, false, "45");
    RunInput();
    EXPECT_EQ(Transition(objectA, 1)->sequence().startEase(), 45);
    EXPECT_EQ(Transition(objectA, 1)->sequence().endEase(), 10);
    EXPECT_EQ(Slider(10137)->value2(), 90);
}

// Typed values are stored as whole numbers, the end ease as 100 less the
// second box.
TEST_F(AnimPanelsInputTest, TypedTransitionValuesAreWholeNumbers)
{
    struct Case {
        int id;
        bool second;
        const char* text;
        double (AnimSequenceParams::*stored)() const;
        double expected;
    };
    const std::vector<Case> cases = {
        {10132, false, "37.8", &AnimSequenceParams::overlap, 37},
        {10137, false, "20.6", &AnimSequenceParams::startEase, 20},
        {10137, true, "70.2", &AnimSequenceParams::endEase, 30},
        {10134, false, "12.9", &AnimSequenceParams::startGaps, 12},
    };
    MakeCurrent(objectA, 1);
    for (const Case& c : cases) {
        QueueTyped(c.id, c.second, c.text);
        RunInput();
        EXPECT_EQ((Transition(objectA, 1)->sequence().*c.stored)(), c.expected) << c.id << " " << c.text;
    }
    EXPECT_EQ(Transition(objectA, 1)->sequence().startEase(), 20);
}

// A click on Keyframe-Based hides the path controls and shows the smoothing
// ones; a second click brings them back.
TEST_F(AnimPanelsInputTest, KeyframeBasedClickHidesThePathControls)
{
    MakeCurrent(objectA, 1);
    QueueClickIn(window->control(10115), 6, 6);
    RunInput();
    EXPECT_TRUE(Transition(objectA, 1)->doAutoSmooth());
    for (int id : {10122, 10124, 10125, 10127, 10131, 10123, 10126})
        EXPECT_FALSE(Shown(window->control(id))) << id;
    for (int id : {10116, 10119, 10117, 10120})
        EXPECT_TRUE(Shown(window->control(id))) << id;
    Snapshot("anim_input_keyframe_based.png");
    QueueClickIn(window->control(10115), 6, 6);
    RunInput();
    EXPECT_FALSE(Transition(objectA, 1)->doAutoSmooth());
    EXPECT_TRUE(Shown(window->control(10122)));
}

// The distribution menu worked by a click and a choice: None to Circle X
// gives Size 100, Shape 0 and Range 0..360; a typed Size stays through
// Circle Y and back.
TEST_F(AnimPanelsInputTest, DistributionMenuChoices)
{
    Pose(objectA, 2)->settings().setDistributeType(0);
    MakeCurrent(objectA, 2);
    ASSERT_EQ(Menu(10190)->value(), 10191);

    QueueMenuChoice(Menu(10190), "Circle X");
    RunInput();
    const AnimPoseSettings& s = Pose(objectA, 2)->settings();
    EXPECT_EQ(s.distributeType(), 10194);
    EXPECT_EQ(Slider(10202)->value1(), 100);
    EXPECT_EQ(Slider(10203)->value1(), 0);
    EXPECT_EQ(Slider(10204)->value1(), 0);
    EXPECT_EQ(Slider(10204)->value2(), 360);
    EXPECT_EQ(s.distributeSize(), 100);
    EXPECT_EQ(s.distributeParam2b(), 360);
    Snapshot("anim_input_circle_x.png");

    QueueTyped(10202, false, "250");
    QueueMenuChoice(Menu(10190), "Circle Y");
    QueueMenuChoice(Menu(10190), "Circle X");
    RunInput();
    EXPECT_EQ(s.distributeType(), 10194);
    EXPECT_EQ(s.distributeSize(), 250);
    EXPECT_EQ(Slider(10202)->value1(), 250);
}

// The XYZ box clicked and the three coordinates typed: X 3, Y 4, Z 0 give
// Move 5 and the direction of (-3, 4, 0); a second click brings the Move
// slider back.
TEST_F(AnimPanelsInputTest, TypedMoveVector)
{
    MakeCurrent(objectA, 0);
    QueueClickIn(window->control(10213), 6, 6);
    RunInput();
    ASSERT_TRUE(Pose(objectA, 0)->settings().moveXYZ());
    ASSERT_TRUE(Shown(Field(10214)));
    // Every move field takes digits only: the letters typed in go nowhere.
    QueueTypedField(Field(10214), "3x");
    QueueTypedField(Field(10215), "4y");
    QueueTypedField(Field(10216), "z0");
    RunInput();
    EXPECT_EQ(TextOf(Field(10214)->hwnd()), "3");
    EXPECT_EQ(TextOf(Field(10215)->hwnd()), "4");
    EXPECT_EQ(TextOf(Field(10216)->hwnd()), "0");
    const AnimPoseSettings& s = Pose(objectA, 0)->settings();
    EXPECT_NEAR(s.moveDistance(), 5, 1e-9);
    EXPECT_NEAR(Slider(10217)->value1(), 5, 1e-9);
    // The direction a direction control given (-3, 4, 0) answers.
    qrDirectionControl reference("", qrRect(0, 0, 45, 45), nullptr, 1, 0, 0, true);
    reference.setDirection(Vector3(-3, 4, 0));
    double x = 0, y = 0, z = 0;
    reference.getDirection(&x, &y, &z);
    const Vector3 direction = s.moveDirectionVector();
    EXPECT_NEAR(direction.x, x, 1e-6);
    EXPECT_NEAR(direction.y, y, 1e-6);
    EXPECT_NEAR(direction.z, z, 1e-6);
    EXPECT_NEAR(std::fabs(x), 0.6, 1e-6);
    QueueClickIn(window->control(10213), 6, 6);
    RunInput();
    EXPECT_FALSE(s.moveXYZ());
    EXPECT_TRUE(Shown(Slider(10217)));
}

}  // namespace
