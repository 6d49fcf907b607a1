#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TimelineTestSupport.h"
#include "editor/timeline/DimenTimeRuler.h"

namespace {

using Notes_t = std::vector<std::pair<int, int>>;

// A ruler 612 pixels wide: its drawing area runs from x 5 to 605, so over the
// frames 0..300 each frame takes two pixels.
class TimeRulerTest : public PanelTest {
protected:
    TimeRulerTest() : PanelTest(qrRect(50, 50, 750, 250)) {}
    void SetUp() override
    {
        PanelTest::SetUp();
        if (HasFatalFailure())
            return;
        ruler.reset(new DimenTimeRuler("Time", qrRect(10, 10, 622, 34), root.get(), 10017, 0, 0, 300, 0, 300, 0,
                                       300, false, 30.0, false));
        ruler->setContentEnd(300);
        Pump();
    }
    void TearDown() override
    {
        ruler.reset();
        PanelTest::TearDown();
    }
    // Client pixel of the ruler.
    std::uint32_t At(int x, int y) { return Pixel(ruler->hwnd(), x, y); }
    POINT Screen(int x, int y = 12) { return ScreenOf(ruler->hwnd(), x, y); }
    void Press(int x)
    {
        const POINT p = Screen(x);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
    }
    void Move(int x)
    {
        const POINT p = Screen(x);
        MouseMove(p.x, p.y);
    }
    void Release(int x)
    {
        const POINT p = Screen(x);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);  // no double click with the next press
    }
    std::unique_ptr<DimenTimeRuler> ruler;
};

TEST_F(TimeRulerTest, TimeCodesAtTheRulersRate)
{
    struct Case {
        int frame;
        double rate;
        bool full;
        const char* text;
    };
    // A rate of 0, below 0 or not a number counts as 30; the stored rate stays.
    const std::vector<Case> cases = {
        {45, 30, false, "01:15"},     {1845, 30, false, "01:01:15"}, {108000, 30, false, "1:00:00:00"},
        {45, 30, true, "0:00:01:15"}, {45, 0, false, "01:15"},       {45, -5, false, "01:15"},
        {45, NAN, false, "01:15"},    {50, 25, false, "02:00"},      {0, 30, false, "00:00"},
    };
    for (const Case& c : cases) {
        ruler->setFramesPerSecond(c.rate);
        char text[kTimeCodeCapacity];
        ruler->formatTimeCode(c.frame, text, c.full);
        EXPECT_STREQ(text, c.text) << c.frame << " at " << c.rate;
    }
    EXPECT_EQ(ruler->framesPerSecond(), 0.0 + ruler->framesPerSecond());
    ruler->setFramesPerSecond(0.0);
    EXPECT_EQ(ruler->framesPerSecond(), 0.0);
    EXPECT_EQ(ruler->effectiveRate(), 30.0);
}

TEST_F(TimeRulerTest, LabelStepsByFramesPerLabel)
{
    struct Case {
        bool frames;
        int start, end, width, labelWidth;
        double rate;
        int step;
    };
    // 225 / (20 x 1.1) fits 10 labels.
    const std::vector<Case> cases = {
        {false, 0, 200, 225, 20, 30, 30},    // 20 frames per label: one second
        {false, 0, 90, 225, 20, 30, 10},     // 9 frames per label: the frame steps
        {false, 0, 1000, 225, 20, 30, 150},  // 100 frames per label: five seconds
        {true, 0, 300, 600, 54, 30, 50},     // 30 frames per label
        {true, 0, 5, 600, 54, 30, 1},
        {true, 0, 100000, 600, 54, 30, 10000},
        {false, 0, 1000, 225, 20, 0, 150},  // rate 0 steps as 30
        // Less than one label fits: one label counts, the step stays finite.
        {true, 0, 300, 3, 50, 30, 500},
        {true, 0, 300, -9, 50, 30, 500},
        {false, 0, 300, 0, 50, 25, 750},
        // Past the largest step in time codes: 7200 seconds.
        {false, 0, 2000000000, 225, 20, 1, 7200},
    };
    for (const Case& c : cases) {
        ruler->setDisplayAsFrames(c.frames);
        ruler->setFramesPerSecond(c.rate);
        ruler->setVisibleRange(c.start, c.end);
        EXPECT_EQ(ruler->labelStep(c.width, c.labelWidth), c.step) << c.end << " over " << c.width;
    }
}

TEST_F(TimeRulerTest, PaintsBandsTicksAndTheThreeMarkers)
{
    ruler->setFrameStart(20);
    ruler->setFrameEnd(280);
    ruler->setVisibleRange(0, 300);
    ruler->setWorkFrameStart(40);
    ruler->setWorkFrameEnd(240);
    ruler->setCurrentFrame(100);
    Pump();
    // Outside the scene's range, inside it, and the work area.
    EXPECT_EQ(At(10, 20), 0x806464u);
    EXPECT_EQ(At(590, 20), 0x806464u);
    EXPECT_EQ(At(52, 20), 0xDDDDDDu);
    EXPECT_EQ(At(550, 20), 0xDDDDDDu);
    EXPECT_EQ(At(300, 20), 0xC8C8C8u);
    // The frames: grey with the bottom edge, black up and left of it.
    EXPECT_EQ(At(606, 20), 0x888888u);
    EXPECT_EQ(At(300, 23), 0x888888u);
    EXPECT_EQ(At(4, 20), 0x000000u);
    // Ticks every second (30 frames, 60 pixels) from frame 30 on.
    EXPECT_EQ(At(65, 4), 0x000000u);
    EXPECT_EQ(At(425, 4), 0x000000u);
    EXPECT_NE(At(45, 4), 0x000000u);
    // Current frame yellow at 5 + 200, work start green at 5 + 80, work end red at 5 + 480.
    EXPECT_EQ(At(205, 5), 0xFFFF00u);
    EXPECT_EQ(At(86, 6), 0x005500u);
    EXPECT_EQ(At(484, 6), 0xFF0000u);
    EXPECT_EQ(At(205, 0), 0x000000u);  // the marker's black outline
    SaveAndCheckPNG(ruler->hwnd(), ScreenshotFile("timeline_ruler.png"));

    // Clamped to the range: one light band, no dark one.
    DimenTimeRuler clamped("Time", qrRect(10, 40, 622, 64), root.get(), 10017, 100, 20, 280, 40, 240, 0, 300, true,
                           30.0, true);
    Pump();
    EXPECT_EQ(Pixel(clamped.hwnd(), 10, 20), 0xDDDDDDu);
    EXPECT_EQ(Pixel(clamped.hwnd(), 300, 20), 0xC8C8C8u);
}

TEST_F(TimeRulerTest, FramesAndPixels)
{
    EXPECT_EQ(ruler->xOfFrame(0), 0);
    EXPECT_EQ(ruler->xOfFrame(150), 300);
    EXPECT_EQ(ruler->frameAtRulerX(5), 0);
    EXPECT_EQ(ruler->frameAtRulerX(305), 150);
    EXPECT_EQ(ruler->frameAtRulerX(306), 151);  // half a frame rounds up
    EXPECT_EQ(ruler->frameAtX(300), 150);
    EXPECT_EQ(ruler->firstFrame(), 0);
    EXPECT_EQ(ruler->lastFrame(), 300);
    // An empty window puts every pixel on its one frame.
    ruler->setVisibleRange(40, 40);
    EXPECT_EQ(ruler->xOfFrame(40), 0);
    EXPECT_EQ(ruler->frameAtRulerX(300), 40);
    ruler->setVisibleRange(INT_MIN, INT_MAX);
    EXPECT_EQ(ruler->frameAtRulerX(INT_MAX), INT_MAX);
    Pump();
}

TEST_F(TimeRulerTest, DraggingTheCurrentFrameNotifiesEveryStep)
{
    ruler->setCurrentFrame(100);
    root->notes.clear();
    Press(205);
    EXPECT_EQ(ruler->dragPart(), DimenTimeRuler::kDragCurrent);
    Move(225);
    EXPECT_EQ(ruler->currentFrame(), 110);
    Release(225);
    EXPECT_EQ(root->notes, (Notes_t{{10017, 0}, {10017, 0}, {10017, 0}}));
    EXPECT_EQ(ruler->dragPart(), DimenTimeRuler::kDragNone);

    // A press away from every marker makes the current frame jump there.
    Press(405);
    EXPECT_EQ(ruler->currentFrame(), 200);
    Release(405);

    // Unclamped, the current frame never goes below 0.
    Press(405);
    Move(-300);
    EXPECT_EQ(ruler->currentFrame(), 0);
    EXPECT_EQ(ruler->visibleFrameStart(), 0);
    Release(-300);

    // Past the right edge the window scrolls until its end passes the content's end plus two seconds.
    root->notes.clear();
    Press(5);
    int scrolledSteps = 0;
    for (int i = 0; i < 20; ++i) {
        Move(700 + i % 2);
        if (!root->notes.empty() && root->notes.back().second == 1)
            ++scrolledSteps;
    }
    EXPECT_GT(scrolledSteps, 0);
    EXPECT_GE(ruler->visibleFrameEnd(), 360);
    EXPECT_LT(ruler->visibleFrameEnd(), 360 + 360);
    EXPECT_EQ(ruler->currentFrame(), ruler->visibleFrameEnd());
    const int end = ruler->visibleFrameEnd();
    Move(701);
    Move(700);
    EXPECT_EQ(ruler->visibleFrameEnd(), end);
    EXPECT_EQ(root->notes.back(), (std::pair<int, int>{10017, 0}));
    Release(700);
}

TEST_F(TimeRulerTest, WorkAreaMarkersAndTheCollapsedWorkArea)
{
    ruler->setWorkFrameStart(40);
    ruler->setWorkFrameEnd(240);
    ruler->setCurrentFrame(150);
    // The work start marker spans x .. x + 7 of its frame, the end marker x - 6 .. x + 2.
    Press(5 + 80 + 3);
    EXPECT_EQ(ruler->dragPart(), DimenTimeRuler::kDragWorkStart);
    Move(5 + 100 + 3);
    EXPECT_EQ(ruler->workFrameStart(), 50);
    Move(600);  // never past the work end
    EXPECT_EQ(ruler->workFrameStart(), 240);
    Release(600);
    ruler->setWorkFrameStart(40);
    Press(5 + 480 - 4);
    EXPECT_EQ(ruler->dragPart(), DimenTimeRuler::kDragWorkEnd);
    Move(5 + 400 - 4);
    EXPECT_EQ(ruler->workFrameEnd(), 200);
    Move(0);  // never before the work start
    EXPECT_EQ(ruler->workFrameEnd(), 40);
    Release(0);

    // Collapsed onto the window's start, any press grabs the work end, relative to the pointer.
    ruler->setWorkFrameStart(0);
    ruler->setWorkFrameEnd(0);
    Press(405);
    EXPECT_EQ(ruler->dragPart(), DimenTimeRuler::kDragWorkEnd);
    EXPECT_EQ(ruler->workFrameEnd(), 0);
    EXPECT_EQ(ruler->currentFrame(), 150);
    Move(425);
    EXPECT_EQ(ruler->workFrameEnd(), 10);
    Release(425);
    // Collapsed onto the window's end, any press grabs the work start.
    ruler->setWorkFrameEnd(300);
    ruler->setWorkFrameStart(300);
    Press(45);
    EXPECT_EQ(ruler->dragPart(), DimenTimeRuler::kDragWorkStart);
    Move(25);
    EXPECT_EQ(ruler->workFrameStart(), 290);
    Release(25);
}

TEST_F(TimeRulerTest, ZoomAndVisibleRange)
{
    struct Case {
        bool clamp;
        int start, end, around, zoomIn;
        int wantStart, wantEnd;
    };
    const std::vector<Case> cases = {
        {false, 0, 100, 50, 1, 25, 75}, {false, 0, 10, 5, 1, 0, 10},        // 10 frames or fewer: unchanged
        {false, 0, 100, 50, 0, 0, 150}, {false, 0, 100, 200, 1, 175, 225},  // outside the window
        {true, 0, 100, 50, 0, 0, 200},  {true, 100, 200, 250, 0, 100, 300},
        {false, 0, 100, -1, 1, 0, 50},  // -1: around the current frame 0
    };
    for (const Case& c : cases) {
        DimenTimeRuler r("Time", qrRect(10, 40, 622, 64), root.get(), 10017, 0, 0, 300, 0, 300, c.start, c.end,
                         true, 30.0, c.clamp);
        if (c.zoomIn)
            r.zoomIn(c.around);
        else
            r.zoomOut(c.around);
        EXPECT_EQ(r.visibleFrameStart(), c.wantStart) << c.start << ".." << c.end << " about " << c.around;
        EXPECT_EQ(r.visibleFrameEnd(), c.wantEnd) << c.start << ".." << c.end << " about " << c.around;
    }

    ruler->setFrameStart(20);
    ruler->setFrameEnd(200);
    ruler->setVisibleRange(0, 10);
    ruler->setCurrentFrame(250);
    ruler->setVisibleRange(-1, 99);
    EXPECT_EQ(ruler->visibleFrameStart(), 20);
    EXPECT_EQ(ruler->visibleFrameEnd(), 200);
    EXPECT_EQ(ruler->currentFrame(), 200);
    ruler->setVisibleRange(50, 60);
    EXPECT_EQ(ruler->currentFrame(), 60);
}

TEST_F(TimeRulerTest, RangeSettersKeepTheirOrder)
{
    ruler->setWorkFrameStart(10);
    ruler->setWorkFrameEnd(20);
    ruler->setCurrentFrame(5);
    ruler->setVisibleRange(0, 100);
    ruler->setFrameStart(30);
    EXPECT_EQ(ruler->workFrameStart(), 30);
    EXPECT_EQ(ruler->workFrameEnd(), 30);
    EXPECT_EQ(ruler->currentFrame(), 30);
    EXPECT_EQ(ruler->visibleFrameStart(), 30);
    EXPECT_EQ(ruler->visibleFrameEnd(), 130);
    // A window narrower than 5 frames is widened up to the range's end.
    ruler->setFrameEnd(33);
    EXPECT_EQ(ruler->visibleFrameEnd(), 33);
    ruler->setVisibleRange(30, 31);
    ruler->setFrameEnd(40);
    EXPECT_EQ(ruler->visibleFrameEnd(), 35);
    ruler->setWorkFrameStart(0);
    EXPECT_EQ(ruler->workFrameStart(), 30);
    ruler->setWorkFrameEnd(99);
    EXPECT_EQ(ruler->workFrameEnd(), 40);

    // Clamped: the current frame stays in range and the window follows it.
    DimenTimeRuler r("Time", qrRect(10, 40, 622, 64), root.get(), 10017, 0, 0, 300, 0, 300, 0, 50, true, 30.0,
                     true);
    r.setCurrentFrame(500);
    EXPECT_EQ(r.currentFrame(), 300);
    EXPECT_EQ(r.visibleFrameStart(), 250);
    EXPECT_EQ(r.visibleFrameEnd(), 300);
    r.setCurrentFrame(100);
    EXPECT_EQ(r.visibleFrameStart(), 100);
    EXPECT_EQ(r.visibleFrameEnd(), 150);
}

TEST_F(TimeRulerTest, TinyRulersOddRatesAndFarDragsStayWhole)
{
    // A 3-pixel ruler at rate 0, a 1-pixel one, and one of no size: painted and pressed.  The
    // first two are narrower than their margins, so a drag far beyond either end gives the first
    // frame; the ruler of no size is never hit and keeps frame 150.
    for (int width : {3, 1, 0}) {
        DimenTimeRuler r("Time", qrRect(10, 40, 10 + width, 40 + width), root.get(), 10017, 150, 0, 300, 0, 300, 0,
                         300, false, 0.0, false);
        r.setContentEnd(300);
        r.paintNow(false);
        const POINT p = ScreenOf(r.hwnd(), 0, 0);
        for (int end : {-5000, 5000}) {
            MouseDown(p.x, p.y);
            MouseMove(p.x - end, p.y + 5000);
            MouseMove(p.x + end, p.y);
            MouseUp(p.x + end, p.y);
            dmxwin::AdvanceClock(1000);
            EXPECT_EQ(r.currentFrame(), width == 0 ? 150 : 0) << width << " " << end;
        }
    }
    // Extreme frames, an empty window and a negative rate paint and drag without overflowing.
    ruler->setFramesPerSecond(-1.0);
    ruler->setFrameStart(INT_MIN);
    ruler->setFrameEnd(INT_MAX);
    ruler->setVisibleRange(INT_MIN, INT_MAX);
    ruler->setDisplayAsFrames(true);
    ruler->paintNow(false);
    ruler->setDisplayAsFrames(false);
    ruler->paintNow(false);
    ruler->zoomOut(INT_MAX);
    ruler->zoomIn(INT_MIN);
    ruler->setVisibleRange(7, 7);
    ruler->paintNow(false);
    Press(300);
    Move(100000);
    Move(-100000);
    Release(-100000);
    EXPECT_EQ(ruler->currentFrame(), 7) << "the first visible frame";

    // A disabled ruler ignores presses and still paints its bands.
    ruler->setVisibleRange(0, 300);
    ruler->setFrameStart(0);
    ruler->setFrameEnd(300);
    ruler->setCurrentFrame(100);
    ruler->disable();
    root->notes.clear();
    Press(405);
    Release(405);
    EXPECT_EQ(ruler->currentFrame(), 100);
    EXPECT_TRUE(root->notes.empty());
    EXPECT_EQ(At(300, 20), 0xC8C8C8u);  // the work area band
    EXPECT_EQ(At(205, 5), 0xC8C8C8u);   // no marker
}

TEST_F(TimeRulerTest, ARedrawCommandNotifiesTheParent)
{
    root->notes.clear();
    ruler->sendEvent(0, 1, kEventCommand);
    ruler->sendEvent(0, 2, kEventCommand);
    EXPECT_EQ(root->notes, (Notes_t{{10017, 0}}));
}

}  // namespace
