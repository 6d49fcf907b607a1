// The animation window's main commands: the frame rate and time display
// menu, moving the current frame, scrolling and fitting the time range, the
// scene range fields, the relayout of Easy and Advanced, and the motion-blur
// settings; rates, durations and passes the window cannot use are refused.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "AnimWindowFixture.h"
#include "document/DimenSceneManager.h"
#include "editor/DimenSetUpPane.h"
#include "editor/timeline/AnimWindowOpener.h"
#include "render/DimenRenderView.h"
#include "tests/editor/SetUpTestSupport.h"
#include "toolkit/qrBitmapButton.h"
#include "editor/timeline/DimenAnimPane.h"
#include "editor/timeline/TimelineControls.h"
#include "materials/ImageMap.h"
#include "objects/ObjectP.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrScrollBar.h"
#include "toolkit/qrSlider.h"

namespace {

class AnimCommandsTest : public AnimWindowFixture {
protected:
    // Answers the frame-rate prompt with the text.
    static void AnswerRate(const std::string& text, const std::string& png = "")
    {
        dmxwin::DialogAnswer answer;
        answer.screenshotPath = png.empty() ? "" : ScreenshotFile(png);
        answer.button = IDOK;
        answer.texts.emplace_back(1003, text);
        dmxwin::QueueAnswer(answer);
    }
    // A click on a part of the track list's horizontal bar (its arrows and
    // page areas), the bar first showing the visible range.
    void Scroll(int code)
    {
        window->trackList()->updateScrollBars();
        HWND bar = window->trackList()->horizontalScrollBar()->hwnd();
        RECT r{};
        GetClientRect(bar, &r);
        const int arrow = std::min<int>(r.bottom, r.right / 2);
        int x = 0;
        switch (code) {
        case SB_LINEUP: x = arrow / 2; break;
        case SB_LINEDOWN: x = r.right - arrow / 2; break;
        case SB_PAGEUP: x = arrow + 2; break;
        case SB_PAGEDOWN: x = r.right - arrow - 3; break;
        default: FAIL() << code;
        }
        timelineinput::QueueClickAt(bar, x, r.bottom / 2);
        timelineinput::RunInput();
    }
    // The bar's thumb dragged to where it stands for the frame.
    void DragThumbTo(int frame)
    {
        window->trackList()->updateScrollBars();
        qrScrollBar* scroll = window->trackList()->horizontalScrollBar();
        HWND bar = scroll->hwnd();
        RECT r{};
        GetClientRect(bar, &r);
        // The bar's look: square arrows, a thumb as long as the bar is high.
        const int arrow = std::min<int>(r.bottom, r.right / 2);
        const int track = r.right - 2 * arrow;
        const int room = track - std::min<int>(track, std::max<int>(8, r.bottom));
        const int travel = scroll->max() - scroll->min();
        ASSERT_GT(room, 0);
        ASSERT_GT(travel, 0);
        const int from = arrow + (scroll->pos() - scroll->min()) * room / travel + 2;
        int to = arrow + (frame - scroll->min()) * room / travel + 2;
        while ((static_cast<long long>(to - arrow - 2) * travel + room / 2) / room < frame - scroll->min())
            ++to;
        const POINT a = ScreenOf(bar, from, r.bottom / 2), b = ScreenOf(bar, to, r.bottom / 2);
        dmxwin::AdvanceClock(1000);
        MouseMove(a.x, a.y);
        MouseDown(a.x, a.y);
        MouseMove((a.x + b.x) / 2, b.y);
        MouseMove(b.x, b.y);
        MouseUp(b.x, b.y);
    }
    // The track list's Fit button clicked, with the keys held.
    void Fit(std::initializer_list<int> held = {})
    {
        HWND fit = GetDlgItem(window->trackList()->hwnd(), kTrackListFit);
        ASSERT_NE(fit, nullptr);
        for (int k : held)
            KeyDown(k);
        timelineinput::Click(fit);
        for (int k : held)
            KeyUp(k);
    }
    std::pair<int, int> Visible() { return {manager.visibleFrameStart(), manager.visibleFrameEnd()}; }
};

TEST_F(AnimCommandsTest, FramesPerSecondMenuStoresAndShowsTheRate)
{
    qrPopupMenu* fps = window->framesPerSecondMenu();
    ASSERT_NE(fps, nullptr);
    ASSERT_EQ(fps, window->control(10057));
    // Placed in the top bar, titled from the globals: 30 frames a second in frames.
    qrRect frame;
    fps->getFrame(frame);
    EXPECT_EQ(std::vector<int>({frame.left(), frame.top(), frame.width(), frame.height()}),
              std::vector<int>({660, 9, 130, 17}));
    EXPECT_EQ(fps->displayText(), "30 FPS");
    // Two groups: the display (first) and the rate.
    int rate = 0;
    EXPECT_EQ(fps->value(&rate), 10059);
    EXPECT_EQ(rate, 10064);
    SaveAndCheckPNG(window->hwnd(), ScreenshotFile("timeline_fps_menu.png"));

    // Custom rates: not above 1 is 1; near 29.97 is the NTSC item; others keep the item.
    struct Case {
        const char* typed;
        double stored;
        const char* title;
        int item;
    } cases[] = {
        {"0.5", 1.0, "1.00 FPS", 10064},       {"29.975", 29.975, "29.97 FPS", 10063},
        {"29.95", 29.95, "29.95 FPS", 10063},  {"nan", 1.0, "1.00 FPS", 10063},
        {"no digits", 1.0, "1.00 FPS", 10063}, {"24", 24, "24 FPS", 10061},
    };
    bool first = true;
    for (const Case& c : cases) {
        AnswerRate(c.typed, first ? "timeline_fps_prompt.png" : "");
        first = false;
        Choose(10057, 10065);
        // The globals keep the rate in single precision.
        EXPECT_FLOAT_EQ(manager.framesPerSecond(), c.stored) << c.typed;
        EXPECT_EQ(fps->displayText(), c.title) << c.typed;
        fps->value(&rate);
        EXPECT_EQ(rate, c.item) << c.typed;
        EXPECT_FLOAT_EQ(ruler->framesPerSecond(), c.stored) << c.typed;
    }
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    // A cancelled prompt keeps the rate and records the undo step all the same.
    const int undo = UndoSteps();
    dmxwin::DialogAnswer cancel;
    cancel.button = IDCANCEL;
    dmxwin::QueueAnswer(cancel);
    Choose(10057, 10065);
    EXPECT_EQ(manager.framesPerSecond(), 24);
    EXPECT_GT(UndoSteps(), undo);

    // The open menu, 25 FPS chosen in it by its text.
    const std::string png = ScreenshotFile("timeline_fps_menu_open.png");
    EXPECT_EQ(timelineinput::MenuPathOf(fps, 10062), std::vector<std::string>{"25 FPS"});
    timelineinput::QueueMenuChoiceSeen(fps, {"25 FPS"}, png);
    timelineinput::RunInput();
    EXPECT_EQ(manager.framesPerSecond(), 25);
    EXPECT_EQ(fps->displayText(), "25 FPS");
    EXPECT_NE(Shell("identify -format '%w %h' '" + png + "'").find(' '), std::string::npos);
}

TEST_F(AnimCommandsTest, HalvingTheRateScalesSegmentsRangesAndWorkAreaOnce)
{
    manager.setWorkFrameStart(11);
    manager.setWorkFrameEnd(151);
    Choose(10057, 10060);  // 15 FPS
    EXPECT_EQ(manager.framesPerSecond(), 15);
    EXPECT_EQ(window->framesPerSecondMenu()->displayText(), "15 FPS");
    // Once: 0-29, 30-59, 60-89 become 0-15, 15-30, 30-45 rounded, then fitted between poses.
    EXPECT_EQ(Frames(objectA), (std::vector<std::pair<int, int>>{{0, 15}, {16, 29}, {30, 45}}));
    EXPECT_EQ(window->count(10077), 1);
    EXPECT_EQ(manager.frameStart(), 0);
    EXPECT_EQ(manager.frameEnd(), 150);
    EXPECT_EQ(manager.workFrameStart(), 5);
    EXPECT_EQ(manager.workFrameEnd(), 75);
    EXPECT_EQ(ruler->workFrameEnd(), 75);

    // Time code: the fields follow; back to frames.
    Type(kTrackListFrameEntry, 45);
    Choose(10057, 10058);
    EXPECT_FALSE(manager.displayAsFrames());
    EXPECT_FALSE(ruler->displayAsFrames());
    char text[64];
    window->trackList()->currentFrameField()->getText(text);
    EXPECT_STREQ(text, "0:00:03:00");
    Field(10077)->getText(text);
    EXPECT_STREQ(text, "0:00:10:00");
    Choose(10057, 10059);
    EXPECT_TRUE(manager.displayAsFrames());
    EXPECT_EQ(window->trackList()->currentFrameField()->getInt(), 45);
    EXPECT_EQ(FieldInt(10077), 150);
    EXPECT_EQ(manager.frameEnd(), 150);
}

TEST_F(AnimCommandsTest, CurrentFrameTransportScrollingAndFit)
{
    // Moving to a frame: the field, the scene's globals and the animation time.
    window->setCurrentFrame(45, false);
    EXPECT_EQ(manager.currentFrame(), 45);
    EXPECT_EQ(window->trackList()->currentFrameField()->getInt(), 45);
    EXPECT_DOUBLE_EQ(currentPreviewTime, 1.5);
    // A stored rate of 0 (or not finite) counts as 30, and is not replaced:
    // moved to and typed.
    manager.setFramesPerSecond(0);
    window->setCurrentFrame(60, false);
    EXPECT_DOUBLE_EQ(currentPreviewTime, 2.0);
    Type(kTrackListFrameEntry, 75);
    EXPECT_DOUBLE_EQ(currentPreviewTime, 2.5);
    manager.setFramesPerSecond(-1e300 * 1e300);
    Type(kTrackListFrameEntry, 90);
    EXPECT_DOUBLE_EQ(currentPreviewTime, 3.0);
    EXPECT_FALSE(std::isfinite(manager.framesPerSecond()));
    manager.setFramesPerSecond(30);

    // Typed frame, clamped by the ruler.
    Type(10075, 120);
    EXPECT_EQ(ruler->currentFrame(), 120);
    EXPECT_EQ(manager.currentFrame(), 120);

    // Transport: previous at 0 stays; next and the ends.
    Press(10078);
    EXPECT_EQ(ruler->currentFrame(), 0);
    Press(10079);
    EXPECT_EQ(ruler->currentFrame(), 0);
    Press(10081);
    EXPECT_EQ(ruler->currentFrame(), 1);
    Press(10082);
    EXPECT_EQ(ruler->currentFrame(), 300);
    EXPECT_EQ(manager.currentFrame(), 300);

    // Scrolling: the limit is the last animated frame (at least frameEnd) plus two seconds.
    const int limit = 300 + 60;
    manager.setVisibleFrameStart(200);
    manager.setVisibleFrameEnd(limit);
    Scroll(SB_LINEDOWN);
    EXPECT_EQ(Visible(), std::make_pair(200, limit));
    manager.setVisibleFrameStart(150);
    manager.setVisibleFrameEnd(300);
    Scroll(SB_PAGEDOWN);
    EXPECT_EQ(Visible(), std::make_pair(210, limit));
    EXPECT_EQ(ruler->visibleFrameEnd(), limit);
    Scroll(SB_LINEUP);
    EXPECT_EQ(Visible(), std::make_pair(209, limit - 1));
    manager.setVisibleFrameStart(100);
    manager.setVisibleFrameEnd(250);
    Scroll(SB_PAGEUP);
    EXPECT_EQ(Visible(), std::make_pair(0, 150));
    Scroll(SB_LINEUP);
    EXPECT_EQ(Visible(), std::make_pair(0, 150));
    DragThumbTo(40);
    EXPECT_EQ(Visible(), std::make_pair(40, 190));

    // Fit: to the segments (0-89), then with Shift the whole range.
    Fit();
    EXPECT_EQ(Visible(), std::make_pair(0, 90));
    Fit({VK_SHIFT});
    EXPECT_EQ(Visible(), std::make_pair(0, 300));
    EXPECT_EQ(ruler->visibleFrameEnd(), 300);
}

TEST_F(AnimCommandsTest, APressOnTheWindowTakesTheFocusFromAField)
{
    Type(kTrackListFrameEntry, 50);
    timelineinput::QueueClickAt(Field(10076), 10, 8);
    timelineinput::RunInput();
    ASSERT_EQ(GetFocus(), Field(10076)->hwnd());
    timelineinput::QueueClickAt(window.get(), 170, 15);
    timelineinput::RunInput();
    EXPECT_EQ(GetFocus(), window->hwnd());
    // The keys then reach the window: Home.
    timelineinput::PressKey(VK_HOME);
    EXPECT_EQ(ruler->currentFrame(), 0);
}

TEST_F(AnimCommandsTest, FitWithoutSegmentsShowsTheWholeRange)
{
    for (AnimTrack* t : {camera, objectA, objectB})
        DeleteAllSegments(t);
    manager.setVisibleFrameStart(20);
    manager.setVisibleFrameEnd(40);
    Fit();
    EXPECT_EQ(Visible(), std::make_pair(0, 300));
}

TEST_F(AnimCommandsTest, SceneRangeRefusesDurationsBelowOne)
{
    manager.setVisibleFrameStart(5);
    manager.setVisibleFrameEnd(95);
    // Start typed: the range keeps its duration.
    Type(10076, 10);
    EXPECT_EQ(manager.frameStart(), 10);
    EXPECT_EQ(manager.frameEnd(), 310);
    EXPECT_EQ(ruler->frameEnd(), 310);
    // The visible range is kept.
    EXPECT_EQ(Visible(), std::make_pair(5, 95));
    // The Duration field takes no typing (the rate menu rewrites it): other
    // durations, and those below 1, are only put there directly.  One below
    // 1 keeps the range; the fields are rewritten.
    ASSERT_FALSE(IsWindowEnabled(Field(10077)->hwnd()));
    Field(10077)->setInt(200);
    Send(10077);
    EXPECT_EQ(manager.frameEnd(), 210);
    for (int duration : {0, -40}) {
        Field(10076)->setInt(50);
        Field(10077)->setInt(duration);
        Send(10077);
        EXPECT_EQ(manager.frameStart(), 10) << duration;
        EXPECT_EQ(manager.frameEnd(), 210) << duration;
        EXPECT_EQ(FieldInt(10076), 10) << duration;
        EXPECT_EQ(FieldInt(10077), 200) << duration;
    }
}

TEST_F(AnimCommandsTest, EasyAndAdvancedRelayoutTheWindow)
{
    DimenTrackList* list = window->trackList();
    auto clientHeight = [this]() {
        RECT r{};
        GetClientRect(window->hwnd(), &r);
        return r.bottom - r.top;
    };
    auto listHeight = [list]() {
        const int n = list->visibleRowCount(-1);
        return 24 + 5 + 20 * n - (n - 1) + 16 + 5 + 1;
    };
    window->commands.clear();
    Press(10056);
    EXPECT_EQ(window->count(10023), 1);
    auto* easy = dynamic_cast<qrCheckBox*>(window->control(10055));
    auto* advanced = dynamic_cast<qrCheckBox*>(window->control(10056));
    EXPECT_TRUE(advanced->isChecked());
    EXPECT_FALSE(easy->isChecked());
    EXPECT_TRUE(list->isToggleButtonOn());
    EXPECT_EQ(clientHeight(), listHeight() + 225 + 68);
    qrRect pane;
    window->segmentPane()->getFrame(pane);
    EXPECT_EQ(pane.top(), listHeight() + 68);
    EXPECT_EQ(pane.height(), 225);
    SaveAndCheckPNG(window->hwnd(), ScreenshotFile("timeline_commands_advanced.png"));

    // The toggle off with Advanced on: the details go.
    window->commands.clear();
    timelineinput::Click(GetDlgItem(list->hwnd(), kTrackListDetailsButton));
    EXPECT_EQ(window->count(10023), 1);
    EXPECT_FALSE(list->isToggleButtonOn());
    EXPECT_EQ(clientHeight(), listHeight() + 68 - 4);
    EXPECT_TRUE(window->isEasyForced());
    SaveAndCheckPNG(window->hwnd(), ScreenshotFile("timeline_commands_details_hidden.png"));

    window->commands.clear();
    Press(10055);
    EXPECT_EQ(window->count(10023), 1);
    EXPECT_TRUE(easy->isChecked());
    EXPECT_EQ(clientHeight(), listHeight() + 55 + 68);
    qrRect bar;
    window->easyPoseBar()->getFrame(bar);
    EXPECT_EQ(std::vector<int>({bar.left(), bar.top(), bar.width(), bar.height()}),
              std::vector<int>({0, listHeight() + 68, 950, 55}));
    // The window stays where it was.
    RECT r{};
    GetWindowRect(window->hwnd(), &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
}

TEST_F(AnimCommandsTest, MotionBlurPassesAndShutterWithTheOptionalControls)
{
    // The window does not make these two; a test gives it its own.
    qrPopupMenu menu(FrameXYWH(10, 10, 100, 17), window.get(), 10012, false, false, false, nullptr, false);
    for (int passes : {1, 4, 6, 8, 12, 16})
        menu.addItem(std::to_string(passes).c_str(), passes);
    menu.addItem("Custom...", -1);
    qrSlider shutter("Shutter", FrameXYWH(10, 30, 300, 40), window.get(), 10013, 0, 360, 180, 0, 1, true, false,
                     false, false, 0, false);
    window->setMotionBlurControls(&menu, &shutter);
    // In front of the window's own controls, where a click finds them.
    for (qrWindow* w : std::initializer_list<qrWindow*>{&menu, &shutter}) {
        w->show();
        BringWindowToTop(w->hwnd());
    }
    Pump();

    timelineinput::Choose(&menu, 1);
    EXPECT_EQ(manager.motionBlurPasses(), 1);
    EXPECT_TRUE(shutter.isDisabled());
    timelineinput::Choose(&menu, 8);
    EXPECT_EQ(manager.motionBlurPasses(), 8);
    EXPECT_FALSE(shutter.isDisabled());
    // Passes the renderer cannot take keep the old value (the menu offers
    // none of them: sent directly).
    for (int passes : {0, -3, 5000}) {
        Send(10012, passes);
        EXPECT_EQ(manager.motionBlurPasses(), 8) << passes;
    }
    // The custom item asks: 12 is stored and made current; 5000, 0 or -3 typed keeps it.
    struct Typed {
        const char* text;
        int stored;
    } typed[] = {{"12", 12}, {"5000", 12}, {"0", 12}, {"-3", 12}};
    for (const Typed& t : typed) {
        dmxwin::DialogAnswer answer;
        answer.button = IDOK;
        answer.texts.emplace_back(1003, t.text);
        dmxwin::QueueAnswer(answer);
        timelineinput::Choose(&menu, -1);
        EXPECT_EQ(manager.motionBlurPasses(), t.stored) << t.text;
    }
    EXPECT_EQ(menu.value(), 12);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    // The shutter: the press notice records one undo step, values are stored.
    const int undo = UndoSteps();
    const POINT thumb = ScreenOf(shutter.hwnd(), shutter.thumbX(true), shutter.trackY() + 3);
    dmxwin::AdvanceClock(1000);
    MouseMove(thumb.x, thumb.y);
    MouseDown(thumb.x, thumb.y);
    MouseUp(thumb.x, thumb.y);
    EXPECT_EQ(UndoSteps(), undo + 1);
    timelineinput::TypeInto(shutter.box(1), "90");
    EXPECT_EQ(shutter.value1(), 90);
    EXPECT_EQ(manager.motionBlurShutter(), 90);
    window->setMotionBlurControls(nullptr, nullptr);
}

// In the running editor: the path display and the keys the window passes on.
class AnimCommandsInEditorTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        InstallAnimationWindow();
        pane = open();
        ASSERT_NE(pane, nullptr);
        SetFocus(pane->hwnd());
        KeyDown(VK_CONTROL);
        Key('M');
        KeyUp(VK_CONTROL);
        window = OpenedAnimationWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        SetUpWindowTest::TearDown();
        UninstallAnimationWindow();
    }
    DimenSetUpPane* pane = nullptr;
    DimenAnimWindow* window = nullptr;
};

TEST_F(AnimCommandsInEditorTest, PathDisplayAndKeysForTheSetUpPane)
{
    DimenRenderView* view = app->sceneManager->getRenderView();
    ASSERT_NE(view, nullptr);
    auto* paths = dynamic_cast<qrBitmapButton*>(window->control(10042));
    ASSERT_TRUE(paths->isOn());
    timelineinput::Click(paths);
    EXPECT_FALSE(paths->isOn());
    EXPECT_EQ(view->getDisplayPathType(), 4);
    timelineinput::Click(paths);
    EXPECT_TRUE(paths->isOn());
    EXPECT_EQ(view->getDisplayPathType(), 3);
    // Keys the window does not use reach the set-up pane: Ctrl+A selects every object.
    SceneX* scene = app->sceneManager->getScene();
    new ObjectP(scene, "cube");
    scene->clearSelection();
    timelineinput::QueueClickAt(window, 170, 15);
    timelineinput::QueueKey('A', {VK_CONTROL});
    timelineinput::RunInput();
    EXPECT_EQ(scene->selectionCount(), scene->objectCount());
    EXPECT_GT(scene->selectionCount(), 0);
}

}  // namespace
