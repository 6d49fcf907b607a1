/*
 * Tests a slider with one or two values by dragging its thumbs with simulated mouse input and
 * comparing values, parent notifications and pixels. One helper builds a slider whose track is 200
 * pixels long, so over a range of 0 to 100 two pixels make one unit; another plays a press, some
 * moves and a release. Further tests cover number formatting, typed text, a curved scale and
 * degenerate ranges. The realtime flag lives outside the sliders, so teardown sets it back to true
 * for the next test.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/RealtimeSliders.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrSlider.h"

namespace {

class SliderTest : public PanelTest {
protected:
    SliderTest() : PanelTest(qrRect(100, 100, 500, 400)) {}
    void TearDown() override
    {
        SetRealtimeSliders(true);
        PanelTest::TearDown();
    }
    // A 210 x 40 slider without a title: the track runs from x 0 to 200 at y 33.
    std::unique_ptr<qrSlider> Make(double min, double max, double v1, bool dual = false, bool independent = false,
                                   int v2 = 0, bool link = false, bool curve = false, int top = 0)
    {
        std::unique_ptr<qrSlider> s(new qrSlider("", qrRect(0, top, 210, top + 40), root.get(), 4, min, max, v1, 0,
                                                 0, false, curve, dual, independent, v2, link));
        s->redraw();
        return s;
    }
    // The first x is the press and must exist; the others are moves, and the release happens at
    // the last one. The clock jump keeps the next press from counting as a double click.
    void Drag(qrSlider& s, std::vector<int> xs)
    {
        POINT p = ScreenOf(s.hwnd(), xs[0], 33);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        for (std::size_t i = 1; i < xs.size(); ++i) {
            p = ScreenOf(s.hwnd(), xs[i], 33);
            MouseMove(p.x, p.y);
        }
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
    }
};

TEST_F(SliderTest, FormattingOfValues)
{
    struct Case {
        double value;
        int decimals;
        bool trim;
        const char* want;
    } cases[] = {
        {12.5, 2, true, "12.5"},
        {3.0, 2, true, "3"},
        {0.0, 2, true, "0"},
        {100.0, 1, true, "100"},
        {12.9, 0, true, "12"},
        {-12.9, 0, true, "-12"},
        {12.5, 2, false, "12.50"},
        {12.5, 12, false, "12.500000000"},  // more than 9 decimals: 9
        {1e300, 0, true, "2147483647"},
    };
    // Zero decimals cut towards zero, so -12.9 gives "-12", and 1e300 is held at the largest
    // 32-bit int. Trimming removes zeros after the point but leaves those of 100 alone.
    for (const Case& c : cases)
        EXPECT_EQ(FormatSliderValue(c.value, c.decimals, c.trim), c.want) << c.value;

    // Without a box the label carries the value with both decimals; with a box the label is the
    // bare title and the box shows the trimmed number.
    qrSlider label("Title", qrRect(0, 0, 210, 40), root.get(), 4, 0, 100, 12.5, 2, 1, false, false, false, false,
                   0, false);
    EXPECT_EQ(label.labelText(), "Title: 12.50");
    qrSlider boxed("Title", qrRect(0, 50, 210, 90), root.get(), 4, 0, 100, 12.5, 2, 1, true, false, false, false,
                   0, false);
    EXPECT_EQ(boxed.labelText(), "Title");
    char text[64];
    boxed.box(1)->getText(text);
    EXPECT_STREQ(text, "12.5");
}

TEST_F(SliderTest, LinearTrackAndDrags)
{
    auto s = Make(0, 100, 25);
    EXPECT_EQ(s->trackLeft(), 0);
    EXPECT_EQ(s->trackLength(), 200);
    EXPECT_EQ(s->thumbX(true), 50);
    Drag(*s, {50, 120, 400});
    EXPECT_EQ(s->value1(), 100.0);
    root->notes.clear();
    Drag(*s, {200, 300, 500});
    EXPECT_EQ(s->value1(), 100.0);
    // Only the press: no move changed anything, so nothing else is told.
    EXPECT_EQ(root->values(), (std::vector<int>{-12345}));

    // Pixels: the track at bottom - 7, thumb 1 grey 228 (196 while dragged).
    EXPECT_EQ(Pixel(*s, 100, 33), 0x000000u);
    s->setValue1(50);
    EXPECT_EQ(Pixel(*s, 100, 37), 0xE4E4E4u);
    const POINT p = ScreenOf(s->hwnd(), 100, 33);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    EXPECT_EQ(Pixel(*s, 100, 37), 0xC4C4C4u);
    MouseUp(p.x, p.y);

    // Snapping near the snap value.
    s->setSnapValue(50);
    // Here 105 stands for 52.5 and is pulled to 50, while 107 stands for 53.5 and is kept. The
    // press at 0 is far from the thumb at 100, yet a one-value slider still follows the drag.
    Drag(*s, {0, 105});
    EXPECT_EQ(s->value1(), 50.0);
    Drag(*s, {0, 107});
    EXPECT_EQ(s->value1(), 53.5);
}

TEST_F(SliderTest, TwoValues)
{
    struct Case {
        bool independent;
        double spread;
        double v1, v2;
        int from, to;
        double want1, want2;
    } cases[] = {
        {false, -10000, 20, 60, 40, 160, 60, 60},  // ordered: stops at value 2
        {true, -10000, 20, 60, 40, 160, 80, 60},   // independent: passes
        {true, 10, 20, 25, 40, 100, 50, 40},       // the spread pulls value 2 along
    };
    for (const Case& c : cases) {
        auto s = Make(0, 100, c.v1, true, c.independent, static_cast<int>(c.v2));
        if (c.spread > -10000)
            s->setMaxSpread(c.spread);
        // In the first row x 160 means 80, but value 1 halts at 60. In the third, 100 means 50 and
        // value 2 follows to 50 - 10 = 40.
        Drag(*s, {c.from, c.to});
        EXPECT_EQ(s->value1(), c.want1) << c.independent << c.spread;
        EXPECT_EQ(s->value2(), c.want2) << c.independent << c.spread;
    }
    auto ordered = Make(0, 100, 20, true, false, 60, false, false, 0);
    ordered->setMaxSpread(10);
    EXPECT_EQ(ordered->value2(), 30.0);

    // Both at min: the press takes thumb 2.
    auto atMin = Make(0, 100, 0, true, false, 0, false, false, 50);
    // Both thumbs lie under this press. Thumb 1 of an ordered pair may not pass value 2, so
    // choosing it would leave both stuck at 0.
    const POINT p = ScreenOf(atMin->hwnd(), 2, 33);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    EXPECT_EQ(atMin->dragState(), 2);
    MouseUp(p.x, p.y);

    // A press outside both thumbs without the grip changes nothing; the grip drags both.
    auto grip = Make(0, 100, 20, true, false, 60, true, false, 100);
    root->notes.clear();
    Drag(*grip, {150, 190});
    EXPECT_EQ(grip->value1(), 20.0);
    EXPECT_EQ(grip->value2(), 60.0);
    auto noGrip = Make(0, 100, 20, true, false, 60, false, false, 150);
    Drag(*noGrip, {80, 100});
    EXPECT_EQ(noGrip->value1(), 20.0);
    EXPECT_EQ(noGrip->value2(), 60.0);
    // The thumbs stand at 40 and 120, so 80 is between them; moving 20 pixels adds 10 to both
    // values.
    Drag(*grip, {80, 100});
    EXPECT_EQ(grip->value1(), 30.0);
    EXPECT_EQ(grip->value2(), 70.0);
    // Thumb 2 grey 128 under the grip-free thumb 1.
    EXPECT_EQ(Pixel(*grip, 140, 37), 0x808080u);
    // Thumb 2 grey 96 while it is dragged, back to 128 after the release.
    auto pair = Make(0, 100, 20, true, false, 60, false, false, 200);
    const POINT t2 = ScreenOf(pair->hwnd(), 120, 33);
    MouseMove(t2.x, t2.y);
    MouseDown(t2.x, t2.y);
    EXPECT_EQ(pair->dragState(), 2);
    EXPECT_EQ(Pixel(*pair, 120, 37), 0x606060u);
    EXPECT_EQ(Pixel(*pair, 40, 37), 0xE4E4E4u);
    MouseUp(t2.x, t2.y);
    EXPECT_EQ(pair->value2(), 60.0);
    EXPECT_EQ(Pixel(*pair, 120, 37), 0x808080u);
}

TEST_F(SliderTest, CurveGivesTheLowEndRoom)
{
    auto s = Make(0, 100, 0.5, false, false, 0, false, true);
    EXPECT_EQ(s->thumbX(true), 50);  // 0 to 1 over the first half
    Drag(*s, {0, 50});
    EXPECT_DOUBLE_EQ(s->value1(), 0.5);
    Drag(*s, {0, 100});
    // The exact middle already follows the power rule: 0.5 to the power of 3.162 is about 0.1117,
    // hence 11.17 and not the 1 that ends the low part.
    EXPECT_NEAR(s->value1(), 100.0 * std::pow(0.5, std::sqrt(10.0)), 1e-9);
    EXPECT_NEAR(s->value1(), 11.2, 0.05);
}

TEST_F(SliderTest, TypedValuesAndLimits)
{
    qrSlider s("", qrRect(0, 0, 210, 40), root.get(), 4, 0, 100, 10, 0, 0, true, false, false, false, 0, false);
    auto type = [&](const char* text) {
        s.box(1)->setText(text);
        qrEvent commit(&s, kEventOther, 4, kEditCommitted);
        s.onCommand(commit);
    };
    // Until an upper limit is set, a typed value may exceed the track's maximum; the thumb then
    // rests at the right end.
    type("150");
    EXPECT_EQ(s.value1(), 150.0);
    EXPECT_EQ(s.thumbX(true), s.trackRight());
    type("abc");
    EXPECT_EQ(s.value1(), 150.0);
    // With the limit, 150.7 becomes 100 and the box text is rewritten to match.
    s.setUpperLimit(100);
    type("150.7");
    EXPECT_EQ(s.value1(), 100.0);
    char text[64];
    s.box(1)->getText(text);
    EXPECT_STREQ(text, "100");

    // No boxes: focus and typed commands do nothing.
    auto bare = Make(0, 100, 10, false, false, 0, false, false, 50);
    bare->takeFocus(0);
    qrEvent commit(bare.get(), kEventOther, 4, kEditCommitted);
    root->notes.clear();
    EXPECT_FALSE(bare->onCommand(commit));
    EXPECT_TRUE(root->notes.empty());
}

TEST_F(SliderTest, EmptyRangeAndTrack)
{
    // With min equal to max there is no range to divide by: the thumb stays at the left and a drag
    // still yields 50.
    auto flat = Make(50, 50, 50);
    EXPECT_EQ(flat->thumbX(true), flat->trackLeft());
    Drag(*flat, {0, 100, 150});
    EXPECT_EQ(flat->value1(), 50.0);
    qrSlider narrow("A long title", qrRect(0, 50, 20, 90), root.get(), 4, 0, 100, 30, 12, 0, true, true, false,
                    false, 0, false);
    narrow.redraw();
    EXPECT_LE(narrow.trackLength(), 0);
    EXPECT_EQ(narrow.thumbX(true), narrow.trackLeft());
    char text[64];
    narrow.box(1)->getText(text);
    EXPECT_STREQ(text, "30");
}

TEST_F(SliderTest, RealtimeRule)
{
    struct Case {
        bool flag, shift;
        std::vector<int> heard;
    } cases[] = {
        {true, false, {-12345, 0, 0}},  // each changing move
        {true, true, {-12345, 0}},      // the release
        {false, false, {-12345, 0}},
        {false, true, {-12345, 0, 0}},
    };
    for (const Case& c : cases) {
        auto s = Make(0, 100, 25);
        SetRealtimeSliders(c.flag);
        root->notes.clear();
        if (c.shift)
            KeyDown(VK_SHIFT);
        // Value 25 already sits at x 50, so the press changes nothing and the two moves do. Shift
        // inverts the flag: moves are told when exactly one of the two is set, otherwise the
        // release tells the final value once.
        Drag(*s, {50, 80, 110});
        if (c.shift)
            KeyUp(VK_SHIFT);
        EXPECT_EQ(root->values(), c.heard) << c.flag << c.shift;
    }
}

}  // namespace
