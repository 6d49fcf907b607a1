#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/RealtimeSliders.h"
#include "toolkit/qrAngleDial.h"
#include "toolkit/qrEditField.h"

namespace {

const std::uint32_t kGreenPointer = 0x2DA400, kRedPointer = 0xCD0000, kSweepArc = 0x2D62E8;

class AngleDialTest : public PanelTest {
protected:
    AngleDialTest() : PanelTest(qrRect(100, 100, 500, 400)) {}
    void TearDown() override
    {
        SetRealtimeSliders(true);
        PanelTest::TearDown();
    }
    // A client point of a 200 x 100 dial (centre (135, 50)) at the angle and distance.
    static POINT Toward(double angle, double radius)
    {
        const double a = angle * M_PI / 180.0;
        return POINT{static_cast<int>(std::lround(135 + std::sin(a) * radius)),
                     static_cast<int>(std::lround(50 - std::cos(a) * radius))};
    }
    void Press(qrAngleDial& dial, POINT at)
    {
        const POINT p = ScreenOf(dial.hwnd(), at.x, at.y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
    }
    void MoveTo(qrAngleDial& dial, POINT at)
    {
        const POINT p = ScreenOf(dial.hwnd(), at.x, at.y);
        MouseMove(p.x, p.y);
    }
    void Release(qrAngleDial& dial, POINT at)
    {
        const POINT p = ScreenOf(dial.hwnd(), at.x, at.y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
    }
    void Click(qrAngleDial& dial, POINT at)
    {
        Press(dial, at);
        Release(dial, at);
    }
};

TEST_F(AngleDialTest, LayoutAndPixels)
{
    qrAngleDial dial("Angle", qrRect(0, 0, 200, 100), root.get(), 3, 0.0, 120.0, false, false);
    dial.redraw();
    EXPECT_EQ(dial.centerX(), 135);
    EXPECT_EQ(dial.centerY(), 50);
    EXPECT_EQ(Pixel(dial, 135, 4), 0x848484u);   // the rim
    EXPECT_EQ(Pixel(dial, 110, 50), 0xFFFFFFu);  // the face
    EXPECT_EQ(Pixel(dial, 135, 50), 0x737373u);  // the hub
    const POINT tip = Toward(0, 30);
    EXPECT_EQ(Pixel(dial, tip.x, tip.y), kGreenPointer);
    // Without a sweep angle 2 is not drawn.
    const POINT second = Toward(120, 30);
    EXPECT_EQ(Pixel(dial, second.x, second.y), 0xFFFFFFu);

    dial.setHasSweep(true);
    dial.setAngle1(30.0);
    EXPECT_EQ(Pixel(dial, second.x, second.y), kRedPointer);
    const POINT arc = Toward(75, 47);
    EXPECT_EQ(Pixel(dial, arc.x, arc.y), kSweepArc);
    const POINT outsideArc = Toward(200, 47);
    EXPECT_NE(Pixel(dial, outsideArc.x, outsideArc.y), kSweepArc);

    // 370 is drawn like 10.
    dial.setHasSweep(false);
    dial.setAngle1(370.0);
    const POINT ten = Toward(10, 35);
    EXPECT_EQ(Pixel(dial, ten.x, ten.y), kGreenPointer);

    dial.disable();
    EXPECT_EQ(Pixel(dial, ten.x, ten.y), 0xEDEDEDu);
    EXPECT_EQ(Pixel(dial, 135, 50), 0x737373u);
    // No title while disabled: the band left of the dial is plain background.
    std::uint32_t first = Pixel(dial, 10, 44);
    bool plain = true;
    for (int x = 10; x < 80; ++x)
        plain = plain && Pixel(dial, x, 48) == first;
    EXPECT_TRUE(plain);

    qrAngleDial narrow("", qrRect(0, 0, 80, 60), root.get(), 4, 0.0, 0.0, false, false);
    narrow.redraw();
    EXPECT_EQ(narrow.centerX(), 85);
    EXPECT_EQ(narrow.centerY(), 0);
}

TEST_F(AngleDialTest, PressesGrabOrJump)
{
    struct Case {
        double angle1, angle2;
        bool sweep;
        double press;  // pointer angle of the press (at 30 pixels)
        int mode;
        double want1, want2;
    } cases[] = {
        {0, 0, false, 90, 1, 90, 0},       // a jump to the right edge
        {0, 0, false, 10, 1, 0, 0},        // near: grabbed without a jump
        {5, 0, false, 350, 1, 5, 0},       // just left of the top grabs 5
        {355, 0, false, 10, 1, 370, 0},    // just right of the top does not grab 355
        {0, 90, false, 90, 1, 90, 90},     // angle 2 without a sweep is never grabbed
        {30, 120, true, 75, 3, 30, 120},   // inside the sweep: both
        {30, 120, true, 200, 2, 30, 200},  // angle 2 is nearer: it jumps
    };
    for (const Case& c : cases) {
        qrAngleDial dial("", qrRect(0, 0, 200, 100), root.get(), 3, c.angle1, c.angle2, c.sweep, false);
        dial.redraw();
        // Snapping is off (Shift) so that the values are those of the press.
        KeyDown(VK_SHIFT);
        Click(dial, Toward(c.press, 30));
        KeyUp(VK_SHIFT);
        EXPECT_EQ(dial.dragMode(), c.mode) << c.press;
        EXPECT_NEAR(dial.angle1(), c.want1, 1.0) << c.press;
        EXPECT_NEAR(dial.angle2(), c.want2, 1.0) << c.press;
    }
}

TEST_F(AngleDialTest, DragsSnapUnlessShiftIsHeld)
{
    for (bool shift : {false, true}) {
        qrAngleDial dial("", qrRect(0, 0, 200, 100), root.get(), 3, 80.0, 0.0, false, false);
        dial.redraw();
        Press(dial, Toward(80, 40));
        if (shift)
            KeyDown(VK_SHIFT);
        MoveTo(dial, Toward(87, 40));
        Release(dial, Toward(87, 40));
        if (shift)
            KeyUp(VK_SHIFT);
        if (shift)
            EXPECT_NEAR(dial.angle1(), 87.0, 1.0);
        else
            EXPECT_EQ(dial.angle1(), 90.0);
    }
    // Inside a sweep both angles turn together and keep their distance.
    qrAngleDial sweep("", qrRect(0, 0, 200, 100), root.get(), 3, 30.0, 120.0, true, false);
    sweep.redraw();
    Press(sweep, Toward(75, 30));
    MoveTo(sweep, Toward(101, 30));
    MoveTo(sweep, Toward(123, 30));
    Release(sweep, Toward(123, 30));
    EXPECT_NEAR(sweep.angle1(), 78.0, 1.0);
    EXPECT_NEAR(sweep.angle2() - sweep.angle1(), 90.0, 1e-9);
}

TEST_F(AngleDialTest, FieldsShowAndTakeTypedAngles)
{
    qrAngleDial dial("Turn", qrRect(0, 0, 200, 100), root.get(), 3, 370.0, 0.0, false, true);
    ASSERT_NE(dial.angle1Field(), nullptr);
    EXPECT_EQ(dial.angle2Field(), nullptr);
    char text[64];
    dial.angle1Field()->getText(text);
    EXPECT_STREQ(text, "370");

    auto type = [&](const char* typed) {
        const POINT p = ScreenOf(dial.angle1Field()->hwnd(), 5, 5);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        for (const char* c = typed; *c; ++c)
            Do(dmxwin::CharEvent(static_cast<unsigned char>(*c)));
        Key(VK_RETURN);
        dmxwin::AdvanceClock(1000);
    };
    root->notes.clear();
    type("45");
    EXPECT_EQ(dial.angle1(), 45.0);
    ASSERT_FALSE(root->notes.empty());
    EXPECT_EQ(root->notes.back(), std::make_pair(3, 1));
    // Text that holds no number keeps the angle.
    for (const char* bad : {"abc", "nan", "1e999"}) {
        type(bad);
        EXPECT_EQ(dial.angle1(), 45.0) << bad;
    }

    // A sweep adds the second field; focus steps through both.
    dial.setHasSweep(true);
    ASSERT_NE(dial.angle2Field(), nullptr);
    EXPECT_TRUE(dial.focusForward());
    EXPECT_TRUE(dial.angle1Field()->hasFocus());
    EXPECT_TRUE(dial.focusForward());
    EXPECT_TRUE(dial.angle2Field()->hasFocus());
    EXPECT_FALSE(dial.focusForward());
    EXPECT_TRUE(dial.focusBackward());
    EXPECT_TRUE(dial.angle1Field()->hasFocus());
}

TEST_F(AngleDialTest, RealtimeRule)
{
    // A press grabbing the pointer, two moves and a release: what the parent hears.
    CheckRealtimeRule(
        {
            {true, false, false, {-12345, 0, 0, 0, 0}},  // the press's own move, two moves, the click
            {true, true, false, {-12345, 0, 0}},         // the click and the release
            {false, false, false, {-12345, 0}},          // the click
            {false, true, false, {-12345, 0, 0, 0, 0}},
            {true, false, true, {-12345, 0, 0, 0, 0}},  // outside: the release instead of the click
            {false, false, true, {-12345, 0}},
        },
        [&](bool outside) {
            qrAngleDial dial("", qrRect(0, 0, 200, 100), root.get(), 3, 0.0, 0.0, false, false);
            dial.redraw();
            Press(dial, Toward(0, 30));
            MoveTo(dial, Toward(20, 30));
            const POINT end = outside ? POINT{260, 50} : Toward(40, 30);
            MoveTo(dial, end);
            Release(dial, end);
        });
}

}  // namespace
