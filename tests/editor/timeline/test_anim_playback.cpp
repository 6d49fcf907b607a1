// Playback of the animation window on timer 0 with the virtual clock: where
// it starts, the loop, hold and stop ends, a ruler moved during playback,
// switching ranges, the button looks; and the window's keys.  The buttons
// are clicked and the keys typed through the Win32 layer; clicks during
// playback take no clock time.
#include "AnimWindowFixture.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrBitmapButton.h"

namespace {

class AnimPlaybackTest : public AnimWindowFixture {
protected:
    // The clock moves on and the timer, when due, ticks once.
    void Tick(DWORD milliseconds)
    {
        dmxwin::AdvanceClock(milliseconds);
        Pump();
    }
    qrBitmapButton* Button(int id) { return dynamic_cast<qrBitmapButton*>(window->control(id)); }
    static int NormalId(qrBitmapButton* b) { return b->normalBitmap()->resourceId(); }
    static int OnId(qrBitmapButton* b) { return b->onBitmap()->resourceId(); }
    int Current() { return ruler->currentFrame(); }
    // A click on a transport button, at once.
    void Click(int id) { timelineinput::Click(window->control(id), false); }
    // The frame typed into the current-frame field.
    void TypeFrame(int frame) { Type(kTrackListFrameEntry, frame); }
    // The ruler pressed and released over the frame (the current-frame drag).
    void PressRuler(int frame)
    {
        qrRect r;
        ruler->getClientRect(r);
        int x = 0;
        while (x < r.width() && ruler->frameAtRulerX(x) < frame)
            ++x;
        ASSERT_EQ(ruler->frameAtRulerX(x), frame);
        const POINT p = ScreenOf(ruler->hwnd(), x, 12);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
    }
    // A click on the window's bare top bar gives it the keyboard focus; then the keys.
    void Keys(std::initializer_list<int> held, int key)
    {
        timelineinput::QueueClickAt(window.get(), 170, 15);
        timelineinput::RunInput();
        ASSERT_EQ(GetFocus(), window->hwnd());
        timelineinput::PressKey(key, held);
    }
};

TEST_F(AnimPlaybackTest, PlayStartsInTheRangeLoopsAndSwitchesRanges)
{
    qrBitmapButton* play = Button(10080);
    qrBitmapButton* workspace = Button(10085);
    // At or after frameEnd, Play starts from frameStart.
    TypeFrame(300);
    Click(10080);
    EXPECT_TRUE(window->playing());
    EXPECT_FALSE(window->isPlayingWorkArea());
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(NormalId(play), 1053);
    EXPECT_EQ(OnId(play), 1054);
    EXPECT_EQ(NormalId(workspace), 1040);
    // The frame comes from the clock: 30 frames a second.
    Tick(1000);
    EXPECT_EQ(Current(), 30);
    Tick(500);
    EXPECT_EQ(Current(), 45);
    EXPECT_EQ(manager.currentFrame(), 45);
    // The ruler moved during playback: playback goes on from there.
    PressRuler(200);
    EXPECT_EQ(Current(), 200);
    Tick(100);
    EXPECT_EQ(Current(), 200);
    Tick(100);
    EXPECT_EQ(Current(), 203);
    // Loop (on at first): past the end, back to the start.
    Tick(3300);
    EXPECT_EQ(Current(), 0);
    Tick(1000);
    EXPECT_EQ(Current(), 30);

    // Play Workspace while Play runs switches at once to the work range.
    manager.setWorkFrameStart(100);
    manager.setWorkFrameEnd(150);
    Click(10085);
    EXPECT_TRUE(window->playing());
    EXPECT_TRUE(window->isPlayingWorkArea());
    EXPECT_EQ(Current(), 100);
    EXPECT_EQ(NormalId(play), 1042);
    EXPECT_EQ(NormalId(workspace), 1060);
    EXPECT_EQ(OnId(workspace), 1061);
    SaveAndCheckPNG(window->hwnd(), ScreenshotFile("timeline_playing_workspace.png"));
    Tick(1000);
    EXPECT_EQ(Current(), 130);
    // And Play back again.
    Click(10080);
    EXPECT_FALSE(window->isPlayingWorkArea());
    EXPECT_EQ(Current(), 130);
    EXPECT_EQ(NormalId(play), 1053);
    // The running mode's button stops.
    Tick(1);
    Click(10080);
    EXPECT_FALSE(window->playing());
    EXPECT_EQ(NormalId(play), 1042);
    EXPECT_EQ(OnId(play), 1031);
    const int stopped = Current();
    Tick(1000);
    EXPECT_EQ(Current(), stopped);
}

TEST_F(AnimPlaybackTest, WithoutTogglesPlaybackStopsOnTheEndAndHoldWaitsTwoSeconds)
{
    // The loop toggle off: neither is on.
    Click(10083);
    EXPECT_FALSE(Button(10083)->isOn());
    EXPECT_FALSE(Button(10084)->isOn());
    TypeFrame(280);
    Click(10080);
    Tick(500);
    EXPECT_EQ(Current(), 295);
    Tick(500);
    EXPECT_FALSE(window->playing());
    EXPECT_EQ(Current(), 300);
    EXPECT_EQ(manager.currentFrame(), 300);
    EXPECT_EQ(NormalId(Button(10080)), 1042);
    Tick(1000);
    EXPECT_EQ(Current(), 300);

    // Hold: the toggles exclude each other.
    Click(10083);
    Click(10084);
    EXPECT_TRUE(Button(10084)->isOn());
    EXPECT_FALSE(Button(10083)->isOn());
    TypeFrame(290);
    Click(10080);
    Tick(500);  // frame 305: past the end, the last frame stays
    EXPECT_TRUE(window->playing());
    EXPECT_TRUE(window->holdingAtEnd());
    EXPECT_EQ(Current(), 290);
    Tick(1500);  // 350
    EXPECT_TRUE(window->holdingAtEnd());
    EXPECT_EQ(Current(), 290);
    Tick(300);  // 359: still within the two seconds after 300
    EXPECT_TRUE(window->holdingAtEnd());
    Tick(34);  // 360: playback starts again at the range start
    EXPECT_FALSE(window->holdingAtEnd());
    EXPECT_EQ(Current(), 0);
    Tick(1000);
    EXPECT_EQ(Current(), 30);
    Click(10080);
    EXPECT_FALSE(window->playing());
}

TEST_F(AnimPlaybackTest, HoldWaitsTheWholeTwoSecondsAtAFractionalRate)
{
    // At 24.2 frames a second the hold ends 48.4 frames past the end: frame end + 48 still holds.
    manager.setFramesPerSecond(24.2);
    const int end = manager.frameEnd();
    Click(10084);
    ASSERT_TRUE(Button(10084)->isOn());
    TypeFrame(end - 10);
    Click(10080);
    Tick(2397);  // 58.007 frames on: end + 48
    EXPECT_TRUE(window->playing());
    EXPECT_TRUE(window->holdingAtEnd());
    EXPECT_EQ(Current(), end - 10);
    Tick(42);  // 59.02 frames on: end + 49, past the two seconds
    EXPECT_FALSE(window->holdingAtEnd());
    EXPECT_EQ(Current(), manager.frameStart());
    Click(10080);
    EXPECT_FALSE(window->playing());
}

TEST_F(AnimPlaybackTest, KeysStepTheFrameAndEditTheCurrentSegment)
{
    ruler->setWorkFrameStart(40);
    TypeFrame(295);
    Keys({VK_CONTROL, VK_SHIFT}, VK_RIGHT);
    EXPECT_EQ(Current(), 300);
    Keys({VK_CONTROL}, VK_LEFT);
    EXPECT_EQ(Current(), 299);
    Keys({}, VK_HOME);
    EXPECT_EQ(Current(), 0);
    Keys({VK_CONTROL}, VK_LEFT);
    EXPECT_EQ(Current(), 0);
    Keys({VK_CONTROL, VK_SHIFT}, VK_DOWN);
    EXPECT_EQ(Current(), 10);
    Keys({VK_SHIFT}, VK_HOME);
    EXPECT_EQ(Current(), 40);
    // Space does nothing, not even start playback.
    Keys({}, VK_SPACE);
    EXPECT_FALSE(window->playing());
    EXPECT_EQ(Current(), 40);

    // A click on a segment selects it and gives it the keyboard focus: its
    // keys reach the window.
    TimelineLane* lane = window->trackList()->laneAt(1);
    auto* laneWindow = dynamic_cast<qrWindow*>(lane);
    ASSERT_NE(laneWindow, nullptr);
    const POINT p = ScreenOf(laneWindow->hwnd(), 20, 10);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    dmxwin::AdvanceClock(1000);
    ASSERT_EQ(window->focusedControl(), lane->segmentControl(0));
    auto* segmentWindow = dynamic_cast<qrWindow*>(lane->segmentControl(0));
    ASSERT_NE(segmentWindow, nullptr);
    EXPECT_EQ(GetFocus(), segmentWindow->hwnd());
    // Keys typed with the focus where the click left it.
    auto SegmentKeys = [&](std::initializer_list<int> held, int key) {
        for (int k : held)
            KeyDown(k);
        Key(key);
        for (int k : held)
            KeyUp(k);
    };
    SegmentKeys({VK_CONTROL}, VK_RIGHT);
    EXPECT_EQ(Current(), 41);
    SegmentKeys({}, VK_HOME);
    EXPECT_EQ(Current(), 0);
    // Plain arrows walk the lane's segments; Delete deletes the selection with one undo step.
    SegmentKeys({}, VK_RIGHT);
    EXPECT_EQ(window->focusedControl(), lane->segmentControl(1));
    Keys({}, VK_RIGHT);
    ASSERT_EQ(window->focusedControl(), lane->segmentControl(2));
    const int undo = UndoSteps();
    Keys({}, VK_DELETE);
    EXPECT_EQ(UndoSteps(), undo + 1);
    EXPECT_EQ(Frames(objectA), (std::vector<std::pair<int, int>>{{0, 29}, {30, 59}}));
    EXPECT_EQ(lane->controlCount(), 2);
}

}  // namespace
