/*
 * Plays scripted mouse and keyboard input against the screen colour picker and checks which
 * colours it hands to its swatch. A click on the dropper starts a pick, which takes the queued
 * input itself, passes samples to the swatch through setColor, and notifies the parent once when
 * it completes. The swatch and the parent are subclasses that record state at the moment they are
 * called, because the look, the cursor and the message queue have changed again by the time the
 * click returns. Two plain coloured windows serve as targets.
 */
#include <memory>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/qrColorSwatch.h"
#include "toolkit/qrDropper.h"

namespace {

// A swatch that records, at every sample, the dropper's look and the cursor.
class WatchedSwatch : public qrColorSwatch {
public:
    WatchedSwatch(qrWindow* parent) : qrColorSwatch(qrRect(10, 10, 40, 30), parent, "", 1, qrColor(9)) {}
    void setColor(qrColor c) override
    {
        // Recorded before the base class runs, so the entries show the state in which the sample
        // arrived.
        samples.push_back(c);
        onLook.push_back(dropper && dropper->isOn());
        cursors.push_back(dmxwin::CurrentCursor().id);
        qrColorSwatch::setColor(c);
    }
    // Filled in by the fixture afterwards: the dropper's constructor needs the swatch, so the
    // swatch has to exist first. While this is null the look is recorded as off.
    qrDropper* dropper = nullptr;
    // These three lists grow together, one entry for each setColor, so the same index means the
    // same sample in all of them.
    std::vector<qrColor> samples;
    std::vector<bool> onLook;
    std::vector<int> cursors;
};

// A parent that notes, when told, whether mouse messages still wait in the queue.
class Parent : public RecordingPanel {
public:
    explicit Parent(const qrRect& r) : RecordingPanel(r) {}
    bool onCommand(qrEvent& e) override
    {
        MSG msg;
        // PM_NOREMOVE leaves the queue as it was. The range covers moves and the left, right and
        // middle buttons.
        mouseWaiting.push_back(PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_NOREMOVE) != 0);
        return RecordingPanel::onCommand(e);
    }
    std::vector<bool> mouseWaiting;
};

// Makes a 100 x 100 popup of one colour outside the toolkit. The caller has to destroy it.
HWND Painted(int x, int y, COLORREF color)
{
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "dropperTarget";
    // A second call fails because the class is already registered; the result is ignored, as the
    // existing class serves as well.
    RegisterClassA(&c);
    HWND w = CreateWindowExA(0, "dropperTarget", "", WS_POPUP | WS_VISIBLE, x, y, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
    // The colour is put on the window directly and not in answer to a paint message, so a later
    // repaint would not bring it back.
    HDC dc = GetDC(w);
    RECT r{0, 0, 100, 100};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(w, dc);
    return w;
}

class DropperTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // Placed clear of the two targets, which cover 100 to 200 and 300 to 400 across and 100 to
        // 200 down.
        parent.reset(new Parent(qrRect(600, 400, 800, 500)));
        ASSERT_EQ(parent->create(), 0);
        swatch.reset(new WatchedSwatch(parent.get()));
        dropper.reset(new qrDropper(qrRect(50, 10, 70, 30), parent.get(), 5, swatch.get()));
        swatch->dropper = dropper.get();
        red = Painted(100, 100, RGB(255, 0, 0));
        green = Painted(300, 100, RGB(0, 255, 0));
    }
    void TearDown() override
    {
        DestroyWindow(red);
        DestroyWindow(green);
        // The dropper goes before the swatch it was given, and both go before their parent.
        dropper.reset();
        swatch.reset();
        parent.reset();
        ToolkitTest::TearDown();
    }
    // Clicks the dropper; the pick's input is queued once the button is down, so that only
    // the pick's polling performs it.
    void ClickDropper(const std::vector<dmxwin::InputEvent>& pick)
    {
        const POINT p = ScreenOf(dropper->hwnd(), 10, 10);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        for (const auto& e : pick)
            dmxwin::QueueInput(e);
        // The release completes the click, and the pick is over when this returns: the tests read
        // its results straight afterwards.
        MouseUp(p.x, p.y);
    }
    std::unique_ptr<Parent> parent;
    std::unique_ptr<WatchedSwatch> swatch;
    std::unique_ptr<qrDropper> dropper;
    HWND red = nullptr, green = nullptr;
};

TEST_F(DropperTest, APickSamplesTheScreenUntilTheRelease)
{
    // Starts on the red window, crosses the gap between 200 and 300, and lets go on the green one.
    // The first sample must be red and the final colour green.
    ClickDropper({dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, 150, 150),
                  dmxwin::MouseAt(dmxwin::InputEvent::MouseMove, 250, 150),
                  dmxwin::MouseAt(dmxwin::InputEvent::MouseMove, 350, 150),
                  dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, 350, 150)});
    ASSERT_FALSE(swatch->samples.empty());
    // A full 8-bit channel arrives as 0xFF00, its value in the high byte.
    EXPECT_EQ(swatch->samples.front().rawRed(), 0xFF00);
    EXPECT_EQ(swatch->color().rawRed(), 0);
    EXPECT_EQ(swatch->color().rawGreen(), 0xFF00);
    EXPECT_EQ(swatch->color().rawBlue(), 0);
    for (std::size_t i = 0; i < swatch->samples.size(); ++i) {
        EXPECT_TRUE(swatch->onLook[i]);
        EXPECT_EQ(swatch->cursors[i], 208);
    }
    // Over the gap between the windows, the desktop was sampled.
    bool desktop = false;
    // The desktop's colour is not assumed: a sample that is neither fully red nor fully green came
    // from the gap.
    for (qrColor& c : swatch->samples)
        desktop = desktop || (c.rawRed() != 0xFF00 && c.rawGreen() != 0xFF00);
    EXPECT_TRUE(desktop);
    EXPECT_FALSE(dropper->isOn());
    EXPECT_EQ(dmxwin::CurrentCursor().id, 32512);
    ASSERT_EQ(parent->notes.size(), 1u);
    // One note for the whole pick, with the dropper's number 5 and the value 0, however many
    // samples there were.
    EXPECT_EQ(parent->notes[0], std::make_pair(5, 0));
    // The pick's mouse messages are gone from the queue before the parent hears of the result, so
    // they cannot act on whatever the parent does next.
    EXPECT_FALSE(parent->mouseWaiting[0]);
    std::uint32_t shown = 0;
    dmxwin::WindowPixel(swatch->hwnd(), 10, 10, &shown);
    EXPECT_EQ(shown, 0x00FF00u);
}

TEST_F(DropperTest, OffTheScreenReadsWhite)
{
    dmxwin::SetScreenSize(400, 300);
    // The smaller screen no longer reaches the parent's place at (600, 400), so it moves to where
    // the dropper can be clicked.
    parent->moveTo(10, 10);
    ClickDropper({dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, 390, 290),
                  dmxwin::MouseAt(dmxwin::InputEvent::MouseMove, 450, 350),
                  dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, 450, 350)});
    POINT p;
    GetCursorPos(&p);
    // If the pointer were held at the screen's edge, the sample would come from a valid position
    // and this test would prove nothing.
    ASSERT_GE(p.x, 400) << "the pointer was kept on the screen";
    // White read this way is 0xFF00, which differs from the 0xFFFF the swatch starts with, so the
    // colour really was set.
    EXPECT_EQ(swatch->color().rawRed(), 0xFF00);
    EXPECT_EQ(swatch->color().rawGreen(), 0xFF00);
    EXPECT_EQ(swatch->color().rawBlue(), 0xFF00);
}

TEST_F(DropperTest, EscapeOrAnExhaustedScriptEndsThePickWithNothingSampled)
{
    // Escape before any press; then a press held while Escape comes; then nothing at all.
    std::vector<std::vector<dmxwin::InputEvent>> scripts = {
        {dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_ESCAPE),
         dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_ESCAPE)},
        {dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, 150, 150),
         dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_ESCAPE),
         dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_ESCAPE),
         dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, 150, 150)},
        {},
    };
    // The empty script gives the pick nothing to end on, so a limit on idle polling has to end it.
    dmxwin::SetIdleLimit(500);
    for (const auto& script : scripts) {
        ClickDropper(script);
        // Escape can end a pick with part of its script unread, such as the final release.
        // Leftovers would run into the next round.
        dmxwin::ClearInputs();
        // A script cut short can also leave a key or the button held down, which would disturb the
        // next click.
        for (int vk : {VK_ESCAPE, VK_LBUTTON}) {
            if (GetAsyncKeyState(vk) & 0x8000)
                Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, vk));
        }
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000)
            MouseUp(150, 150);
        // 0xFFFF is the swatch's starting value. A sampled white would read 0xFF00, so this tells
        // "unchanged" from "picked white".
        EXPECT_EQ(swatch->color().rawRed(), 0xFFFF) << script.size();
        EXPECT_EQ(swatch->color().rawGreen(), 0xFFFF) << script.size();
        EXPECT_TRUE(parent->notes.empty()) << script.size();
        EXPECT_FALSE(dropper->isOn());
    }
}

TEST_F(DropperTest, DisabledDropperShowsNoPictureAndIgnoresClicks)
{
    std::uint32_t bulb = 0;
    dropper->redraw();
    // The same pixel is read before and after disabling, so the first reading proves that the
    // picture is normally drawn there.
    dmxwin::WindowPixel(dropper->hwnd(), 14, 5, &bulb);
    EXPECT_EQ(bulb, 0x285AAAu);  // the blue bulb of the picture
    dropper->disable();
    dropper->redraw();
    dmxwin::WindowPixel(dropper->hwnd(), 14, 5, &bulb);
    EXPECT_NE(bulb, 0x285AAAu);
    // No pick should start, so this press stays unread and is cleared at the end of the test.
    ClickDropper({dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, 150, 150)});
    EXPECT_FALSE(dropper->isOn());
    EXPECT_TRUE(swatch->samples.empty());
    EXPECT_TRUE(parent->notes.empty());
    dmxwin::ClearInputs();
}

}  // namespace
