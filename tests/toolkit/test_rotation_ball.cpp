/*
 * Turns simulated mouse and key input on a ball control into three angles and checks them through
 * its getters, its pixels and the notifications that root records. Each test gets a fresh ball
 * without number fields from the fixture; tests that need fields or other start angles build a
 * second ball to the right of it. A gesture is split into Press, Move and Release so that the
 * control can be examined while the button is down. Release also moves the simulated clock on,
 * which keeps the next press from counting as a double click.
 */
#include <memory>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/RealtimeSliders.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrRotationBall.h"

namespace {

// Colours are written with red in the high byte: the rim is blue, the equator green and the
// meridian red.
const std::uint32_t kRim = 0x0C1BFE, kEquator = 0x1FC51C, kMeridian = 0xFE0C0C;

class RotationBallTest : public PanelTest {
protected:
    RotationBallTest() : PanelTest(qrRect(100, 100, 500, 400)) {}
    void SetUp() override
    {
        PanelTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // the ball would be built on a root that may not exist.
        if (HasFatalFailure())
            return;
        ball.reset(new qrRotationBall("Spin", qrRect(0, 0, 150, 100), root.get(), 9, 0.0, 0.0, 0.0, 45, false));
        ball->redraw();
    }
    void TearDown() override
    {
        // The realtime setting outlives the control, so it is put back to true for the tests that
        // follow. The ball goes before the base class cleans up because it was built on root.
        SetRealtimeSliders(true);
        ball.reset();
        PanelTest::TearDown();
    }
    void Press(int x, int y)
    {
        const POINT p = ScreenOf(ball->hwnd(), x, y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
    }
    void Move(int x, int y)
    {
        const POINT p = ScreenOf(ball->hwnd(), x, y);
        MouseMove(p.x, p.y);
    }
    void Release(int x, int y)
    {
        const POINT p = ScreenOf(ball->hwnd(), x, y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
    }
    void Drag(int x, int y, int dx, int dy)
    {
        Press(x, y);
        Move(x + dx, y + dy);
        Release(x + dx, y + dy);
    }
    std::unique_ptr<qrRotationBall> ball;
};

TEST_F(RotationBallTest, GeometryPartsAndDrags)
{
    EXPECT_EQ(ball->radius(), 50);
    EXPECT_EQ(ball->centerX(), 95);
    EXPECT_EQ(ball->centerY(), 50);

    struct Case {
        int x, y;
        bool ctrl;
        int part;
        double dx, dy, dz;
    } cases[] = {
        {95, 50, false, 1, 10, 30, 0},   // the centre: X by the vertical, Y by the horizontal
        {95, 50, true, 1, 0, 0, 30},     // with Ctrl: Z
        {145, 50, false, 4, 0, 0, -30},  // the rim turns Z the other way
        {95, 28, false, 3, 0, 30, 0},    // the equator: Y
        {73, 50, false, 2, 10, 0, 0},    // the meridian: X
        {53, 8, false, 0, 0, 0, 0},      // 1.2 radii out: nothing
    };
    for (const Case& c : cases) {
        // The drag is 30 right and 10 down in each case, one pixel counting as one unit of angle:
        // the centre turns 1, 2, 3 into 11, 32, 3 and the rim into 1, 2, -27. Three different
        // start values make a swapped axis show up.
        ball->setAngles(1.0, 2.0, 3.0);
        if (c.ctrl)
            KeyDown(VK_CONTROL);
        Press(c.x, c.y);
        EXPECT_EQ(ball->dragPartValue(), c.part) << c.x << "," << c.y;
        Move(c.x + 30, c.y + 10);
        Release(c.x + 30, c.y + 10);
        if (c.ctrl)
            KeyUp(VK_CONTROL);
        EXPECT_EQ(ball->angleXValue(), 1.0 + c.dx) << c.x << "," << c.y;
        EXPECT_EQ(ball->angleYValue(), 2.0 + c.dy) << c.x << "," << c.y;
        EXPECT_EQ(ball->angleZValue(), 3.0 + c.dz) << c.x << "," << c.y;
    }
}

TEST_F(RotationBallTest, DoubleClickRestoresTheStartAngles)
{
    qrRotationBall start("", qrRect(160, 0, 310, 100), root.get(), 9, 5.0, 6.0, 7.0, 45, false);
    start.setAngles(50.0, 60.0, 70.0);
    const POINT p = ScreenOf(start.hwnd(), 95, 50);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    // Notifications from the first click are dropped. The second press, 10 ms later, makes the
    // double click, and the angles are back at that press, before its release.
    root->notes.clear();
    dmxwin::AdvanceClock(10);
    MouseDown(p.x, p.y);
    EXPECT_EQ(start.rotation().x, 5.0);
    EXPECT_EQ(start.rotation().y, 6.0);
    EXPECT_EQ(start.rotation().z, 7.0);
    EXPECT_EQ(root->values(), (std::vector<int>{-12345, 0}));
    MouseUp(p.x, p.y);
}

TEST_F(RotationBallTest, PixelsWhileIdleAndDragged)
{
    // 30 right and 40 up from the centre is a distance of exactly 50, the radius, so this pixel
    // lies on the rim.
    EXPECT_EQ(Pixel(*ball, 125, 10), kRim);
    EXPECT_EQ(Pixel(*ball, 95, 0), kMeridian);  // drawn over the rim
    EXPECT_EQ(Pixel(*ball, 95, 28), kEquator);
    EXPECT_EQ(Pixel(*ball, 73, 50), kMeridian);
    EXPECT_EQ(Pixel(*ball, 74, 50), 0xFFFFFFu);
    EXPECT_EQ(Pixel(*ball, 125, 11), 0xFFFFFFu);
    // Pressed on a part, that part's outline is 3 pixels wide.
    Press(73, 50);
    EXPECT_EQ(Pixel(*ball, 74, 50), kMeridian);
    // The equator is not the pressed part, so the pixel just below its line stays white.
    EXPECT_EQ(Pixel(*ball, 95, 29), 0xFFFFFFu);
    Release(73, 50);
    Press(125, 10);
    EXPECT_EQ(Pixel(*ball, 125, 11), kRim);
    Release(125, 10);
    EXPECT_EQ(Pixel(*ball, 125, 11), 0xFFFFFFu);

    qrRotationBall fields("Spin", qrRect(160, 0, 310, 170), root.get(), 10, 0.0, 0.0, 0.0, 45, true);
    fields.disable();
    EXPECT_EQ(Pixel(fields, 75, 85), 0x969696u);
    EXPECT_EQ(Pixel(fields, 10, 85), 0x969696u);  // the ellipse covers the title band
    ASSERT_NE(fields.field(0), nullptr);
    // Disabling greys the ball and stops its drags, but the windows of its fields stay enabled.
    EXPECT_TRUE(IsWindowEnabled(fields.field(0)->hwnd()));
    root->notes.clear();
    const POINT p = ScreenOf(fields.hwnd(), 95, 50);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseMove(p.x + 20, p.y + 20);
    MouseUp(p.x + 20, p.y + 20);
    EXPECT_EQ(fields.rotation().x, 0.0);
    EXPECT_TRUE(root->notes.empty());
}

TEST_F(RotationBallTest, FieldsFollowAndTakeTypedAngles)
{
    qrRotationBall withFields("Spin", qrRect(160, 0, 310, 170), root.get(), 10, 12.9, -3.5, 0.0, 45, true);
    char text[64];
    // Fields show the angle cut towards zero, not rounded: 12.9 reads 12 and -3.5 reads -3.
    withFields.field(0)->getText(text);
    EXPECT_STREQ(text, "12");
    withFields.field(1)->getText(text);
    EXPECT_STREQ(text, "-3");
    for (const char* typed : {"40", "x40"}) {
        withFields.field(2)->setText(typed);
        qrEvent commit(&withFields, kEventOther, 10, kEditCommitted);
        withFields.onCommand(commit);
        EXPECT_EQ(withFields.angleZValue(), 40.0) << typed;
    }
    // Focus steps through fields 0, 1 and 2; the next step returns false because no field is left.
    // A ball built without fields returns false at once.
    EXPECT_TRUE(withFields.focusForward());
    EXPECT_TRUE(withFields.field(0)->hasFocus());
    EXPECT_TRUE(withFields.focusForward());
    EXPECT_TRUE(withFields.focusForward());
    EXPECT_TRUE(withFields.field(2)->hasFocus());
    EXPECT_FALSE(withFields.focusForward());
    EXPECT_TRUE(withFields.focusBackward());
    EXPECT_TRUE(withFields.field(1)->hasFocus());
    EXPECT_FALSE(ball->focusForward());
}

TEST_F(RotationBallTest, RealtimeRule)
{
    CheckRealtimeRule(
        {
            {true, false, false, {-12345, 0, 0, 0}},
            {true, true, false, {-12345, 0, 0}},
            {false, false, false, {-12345, 0}},
            {false, true, false, {-12345, 0, 0, 0}},
            {true, false, true, {-12345, 0, 0, 0}},
            {false, false, true, {-12345, 0}},
        },
        [&](bool outside) {
            Press(95, 50);
            Move(100, 50);
            // The control is 150 wide, so x 200 ends the drag outside it and 105 inside. Both
            // variants make two moves and a release, which matches the three zeros in the longest
            // lists.
            const POINT end = outside ? POINT{200, 50} : POINT{105, 50};
            Move(end.x, end.y);
            Release(end.x, end.y);
        });
}

}  // namespace
