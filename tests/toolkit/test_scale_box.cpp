/*
 * Drags the edges and the inside of a drawn cube to change three scale values, and checks the
 * values, the pixels and the notifications that root records. The fixture builds one control with
 * number boxes, all three values at 100, and its Drag performs a whole gesture from press to
 * release. Values also arrive as text typed into the boxes, which takes effect once a commit event
 * reaches onCommand.
 */
#include <memory>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/RealtimeSliders.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrScaleBox.h"

namespace {

const std::uint32_t kGreen = 0x1FC51C, kRed = 0xFE0C0C, kBlue = 0x0C1BFE;

class ScaleBoxTest : public PanelTest {
protected:
    ScaleBoxTest() : PanelTest(qrRect(100, 100, 500, 400)) {}
    void SetUp() override
    {
        PanelTest::SetUp();
        // Building the box needs the root from the base SetUp, so a fatal failure there must end
        // this one too.
        if (HasFatalFailure())
            return;
        box.reset(new qrScaleBox("Local Scale", qrRect(0, 0, 86, 77), root.get(), 8, 100, 100, 100, true));
        box->redraw();
    }
    void TearDown() override
    {
        // The realtime setting is not owned by the box, so it is restored here for later tests.
        SetRealtimeSliders(true);
        box.reset();
        PanelTest::TearDown();
    }
    void Drag(int x, int y, int dx, int dy)
    {
        const POINT p = ScreenOf(box->hwnd(), x, y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseMove(p.x + dx, p.y + dy);
        MouseUp(p.x + dx, p.y + dy);
        // Enough time passes for the press of a following Drag not to pair with this one as a
        // double click.
        dmxwin::AdvanceClock(1000);
    }
    std::unique_ptr<qrScaleBox> box;
};

TEST_F(ScaleBoxTest, Geometry)
{
    EXPECT_EQ(box->corner(0).x(), 2);
    EXPECT_EQ(box->corner(0).y(), 40);
    EXPECT_EQ(box->corner(2).x(), 35);
    EXPECT_EQ(box->corner(2).y(), 29);
    EXPECT_EQ(box->corner(4).x(), 24);
    EXPECT_EQ(box->corner(4).y(), 62);
    const int tops[3] = {20, 40, 60};
    for (int i = 0; i < 3; ++i) {
        qrRect f;
        box->box(i)->getFrame(f);
        EXPECT_EQ(f.left(), 53);
        EXPECT_EQ(f.top(), tops[i]);
    }
}

TEST_F(ScaleBoxTest, DragsScaleTheValues)
{
    struct Case {
        int x, y, dx, dy;
        bool ctrl;
        int mode;
        double want[3];
    } cases[] = {
        {20, 29, 50, 0, false, 2, {125, 100, 100}},    // the top edge: X
        {20, 29, -250, 0, false, 2, {0, 100, 100}},    // never below 0
        {2, 50, 0, -20, false, 3, {100, 110, 100}},    // the left edge: Y
        {29, 35, 10, -10, false, 4, {100, 100, 105}},  // a receding edge: Z
        {13, 51, -40, -20, false, 1, {80, 80, 80}},    // inside, 20 up and 40 left
        {70, 5, 30, 0, false, 0, {100, 100, 100}},     // outside: nothing
    };
    for (const Case& c : cases) {
        // Along an edge two pixels change the value by one: 50 to the right takes X from 100 to
        // 125, and 250 to the left would give -25, which stops at 0.
        box->setValues(100, 100, 100);
        if (c.ctrl)
            KeyDown(VK_CONTROL);
        Drag(c.x, c.y, c.dx, c.dy);
        if (c.ctrl)
            KeyUp(VK_CONTROL);
        // The mode is read after the release, so it has to outlast the gesture that set it.
        EXPECT_EQ(box->dragMode(), c.mode) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(box->valueX(), c.want[0]) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(box->valueY(), c.want[1]) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(box->valueZ(), c.want[2]) << c.x << "," << c.y;
    }
    // With Ctrl the inside makes a cube of the pressed X.
    box->setValues(50, 100, 200);
    KeyDown(VK_CONTROL);
    Drag(13, 51, -40, -20);
    KeyUp(VK_CONTROL);
    // The inside scales by a factor instead of subtracting: the drag that took 100 to 80 above
    // takes the pressed X of 50 to 40, and Y and Z become 40 as well, whatever they were.
    EXPECT_DOUBLE_EQ(box->valueX(), 40.0);
    EXPECT_DOUBLE_EQ(box->valueY(), 40.0);
    EXPECT_DOUBLE_EQ(box->valueZ(), 40.0);

    // A double click restores the construction values.
    const POINT p = ScreenOf(box->hwnd(), 13, 51);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    root->notes.clear();
    dmxwin::AdvanceClock(10);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    EXPECT_EQ(box->values().x, 100.0);
    EXPECT_EQ(box->values().z, 100.0);
    const std::vector<int> heard = root->values();
    // Only the first two notifications are fixed; the size is asserted first because the lines
    // below index into the list.
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], -12345);
    EXPECT_EQ(heard[1], 0);
}

TEST_F(ScaleBoxTest, TypedValues)
{
    box->box(0)->setText("150.7");
    // The event carries the id of the scale box, 8, and not which number box changed, so the same
    // event serves both commits.
    qrEvent commit(box.get(), kEventOther, 8, kEditCommitted);
    box->onCommand(commit);
    // Typed text passes through a float, and 150.7f widened to double is not equal to 150.7, so
    // the expected value takes the same route.
    EXPECT_EQ(box->valueX(), static_cast<double>(150.7f));
    box->redraw();
    char text[64];
    box->box(0)->getText(text);
    // The box shows the value cut to a whole number; rounding would give 151.
    EXPECT_STREQ(text, "150");
    box->box(1)->setText("none");
    box->onCommand(commit);
    // Text without a number leaves the old value in place.
    EXPECT_EQ(box->valueY(), 100.0);
    EXPECT_TRUE(box->focusForward());
    EXPECT_TRUE(box->box(0)->hasFocus());
    EXPECT_FALSE(box->focusBackward());  // at the first box
}

TEST_F(ScaleBoxTest, PixelsAndDisabled)
{
    EXPECT_EQ(Pixel(*box, 10, 40), kGreen);               // front top edge
    EXPECT_EQ(Pixel(*box, 2, 50), kRed);                  // front left edge
    EXPECT_EQ(Pixel(*box, 29, 35), kBlue);                // receding edge P6 to P2
    EXPECT_EQ(Pixel(*box, 10, 39), Pixel(*box, 10, 38));  // a 1-pixel edge
    const POINT p = ScreenOf(box->hwnd(), 10, 40);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    // Centred on row 40, a three-pixel line would cover rows 39 to 41, so green in row 38 proves
    // the shift.
    EXPECT_EQ(Pixel(*box, 10, 38), kGreen);  // 3 pixels, moved up by one
    MouseUp(p.x, p.y);

    EXPECT_EQ(Pixel(*box, 10, 50), 0xFFFFFFu);
    // Dark pixels of the "X", "Y" and "Z" labels left of the boxes.
    auto labelInk = [&] {
        int dark = 0;
        // A pixel counts when all three channels are below 128. The disabled grey 0x969696 has 150
        // in each, so greyed labels count as no ink.
        for (int y = 20; y < 76; ++y)
            for (int x = 43; x < 53; ++x)
                dark += (Pixel(*box, x, y) & 0x808080u) == 0;
        return dark;
    };
    EXPECT_GT(labelInk(), 10);
    box->disable();
    EXPECT_EQ(labelInk(), 0);
    EXPECT_EQ(Pixel(*box, 10, 40), 0x969696u);
    EXPECT_EQ(Pixel(*box, 10, 50), 0xFFFFFFu);
    EXPECT_TRUE(IsWindowEnabled(box->box(0)->hwnd()));
    root->notes.clear();
    // This drag would raise X to 125 on an enabled box.
    Drag(20, 29, 50, 0);
    EXPECT_EQ(box->valueX(), 100.0);
    EXPECT_TRUE(root->notes.empty());
}

TEST_F(ScaleBoxTest, RealtimeRule)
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
            const POINT p = ScreenOf(box->hwnd(), 13, 51);
            MouseMove(p.x, p.y);
            MouseDown(p.x, p.y);
            MouseMove(p.x + 5, p.y);
            // The control is 86 wide, so x 150 releases outside it and x 23 inside; both variants
            // make two moves before the release.
            const POINT end = outside ? ScreenOf(box->hwnd(), 150, 51) : ScreenOf(box->hwnd(), 23, 51);
            MouseMove(end.x, end.y);
            MouseUp(end.x, end.y);
            dmxwin::AdvanceClock(1000);
        });
}

}  // namespace
