// Shared set-up of the toolkit tests: a fresh headless screen of 1024 x 768 on a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/win32.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrPaletteColor.h"
#include "toolkit/qrPanel.h"
#include "tests/support/Screenshots.h"
#include "toolkit/RealtimeSliders.h"

// A top-level panel that records the (id, value) of every notification its children send.
class RecordingPanel : public qrPanel {
public:
    // With recordIdZero false, notifications of id 0 (a system edit's change notices) are not recorded.
    explicit RecordingPanel(const qrRect& frame, bool recordIdZero = true)
        : qrPanel(frame, nullptr, "notes", true, true, 0, false, false), recordIdZero_(recordIdZero)
    {
    }
    std::vector<std::pair<int, int>> notes;
    std::vector<int> values() const
    {
        std::vector<int> out;
        for (const auto& n : notes)
            out.push_back(n.second);
        return out;
    }
    bool onCommand(qrEvent& e) override
    {
        if (recordIdZero_ || e.id() != 0)
            notes.emplace_back(e.id(), e.value());
        return qrPanel::onCommand(e);
    }

private:
    bool recordIdZero_;
};

// The colour (0xRRGGBB) of a client pixel of a window, white where there is none.
inline std::uint32_t Pixel(HWND w, int x, int y)
{
    std::uint32_t rgb = 0xFFFFFFFF;
    dmxwin::WindowPixel(w, x, y, &rgb);
    return rgb;
}
inline std::uint32_t Pixel(qrWindow& w, int x, int y)
{
    return Pixel(w.hwnd(), x, y);
}

// The colour (0xRRGGBB) of an entry of the toolkit's palette.
inline std::uint32_t Palette(int i)
{
    const COLORREF c = qrPaletteColor(i);
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// The text of a window.
inline std::string TextOf(HWND w)
{
    char text[512] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

// What a shell command writes, its errors included.
inline std::string Shell(const std::string& command)
{
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    if (!p)
        return out;
    char line[512];
    while (std::fgets(line, sizeof line, p))
        out += line;
    pclose(p);
    return out;
}

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dmxwin::ResetTestState();
        dmxwin::SetScreenSize(1024, 768);
        dmxwin::UseVirtualClock(true);
    }
    void TearDown() override { dmxwin::ResetTestState(); }

    // Delivers everything waiting, as an application loop would.
    static void Pump()
    {
        MSG msg;
        for (int guard = 0; guard < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
            if (msg.message == WM_QUIT)
                break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    static void Do(const dmxwin::InputEvent& e)
    {
        dmxwin::PerformInput(e);
        Pump();
    }
    static void KeyDown(int vk) { Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, vk)); }
    static void KeyUp(int vk) { Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, vk)); }
    static void Key(int vk)
    {
        KeyDown(vk);
        KeyUp(vk);
    }
    static void MouseDown(int x, int y, int button = 0)
    {
        Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, x, y, button));
    }
    static void MouseUp(int x, int y, int button = 0)
    {
        Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, x, y, button));
    }
    static void MouseMove(int x, int y) { Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseMove, x, y)); }
    // Where a test saves a PNG for people to look at: DMX_SCREENSHOT_DIR, else screenshots/.  A
    // picture of an earlier run is removed first, so that only the test's own picture is found.
    static std::string ScreenshotFile(const std::string& name) { return dmxtest::ScreenshotFile(name); }
    // The path of a picture this test saved with ScreenshotFile before.
    static std::string ScreenshotPath(const std::string& name) { return dmxtest::ScreenshotPath(name); }
    // Screen point of a client point of a window.
    static POINT ScreenOf(HWND window, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(window, &p);
        return p;
    }
};

// A toolkit test with a created RecordingPanel `root` as the top-level window.
class PanelTest : public ToolkitTest {
protected:
    explicit PanelTest(const qrRect& frame = qrRect(100, 100, 400, 300), bool recordIdZero = true)
        : frame_(frame), recordIdZero_(recordIdZero)
    {
    }
    void SetUp() override
    {
        ToolkitTest::SetUp();
        root.reset(new RecordingPanel(frame_, recordIdZero_));
        ASSERT_EQ(root->create(), 0);
    }
    void TearDown() override
    {
        root.reset();
        ToolkitTest::TearDown();
    }
    // A drag with the realtime setting on or off, Shift held or not, ending inside the control or outside it,
    // and the values the panel hears from it.
    struct RealtimeCase {
        bool flag, shift, outside;
        std::vector<int> heard;
    };
    // Runs drag(outside) for every case and checks what the panel heard.
    template <class Drag>
    void CheckRealtimeRule(const std::vector<RealtimeCase>& cases, Drag drag)
    {
        for (const RealtimeCase& c : cases) {
            SetRealtimeSliders(c.flag);
            root->notes.clear();
            if (c.shift)
                KeyDown(VK_SHIFT);
            drag(c.outside);
            if (c.shift)
                KeyUp(VK_SHIFT);
            EXPECT_EQ(root->values(), c.heard) << c.flag << c.shift << c.outside;
        }
    }
    std::unique_ptr<RecordingPanel> root;

private:
    qrRect frame_;
    bool recordIdZero_;
};
