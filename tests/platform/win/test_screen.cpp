#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win/win32.h"
#include "platform/win/win_fonts.h"

namespace {

class Screen : public ::testing::Test {
protected:
    void SetUp() override
    {
        dmxwin::ResetTestState();
        dmxwin::SetScreenSize(1024, 768);
        dmxwin::UseVirtualClock(true);
    }
    void TearDown() override { dmxwin::ResetTestState(); }
};

HWND Painted(int x, int y, COLORREF color)
{
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "painted";
    RegisterClassA(&c);
    HWND w = CreateWindowExA(0, "painted", "", WS_POPUP | WS_VISIBLE, x, y, 200, 100, nullptr, nullptr, nullptr,
                             nullptr);
    HDC dc = GetDC(w);
    RECT r{0, 0, 200, 100};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(w, dc);
    return w;
}

TEST_F(Screen, GetPixelOnTheScreenReadsTheFrontWindow)
{
    HWND red = Painted(100, 100, RGB(255, 0, 0));
    HWND green = Painted(150, 150, RGB(0, 255, 0));
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, 120, 120), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(screen, 320, 220), RGB(0, 255, 0));
    // Where they overlap, the window in front.
    const HWND front = WindowFromPoint(POINT{170, 170});
    ASSERT_TRUE(front == red || front == green);
    EXPECT_EQ(GetPixel(screen, 170, 170), front == red ? RGB(255, 0, 0) : RGB(0, 255, 0));
    SetWindowPos(front == red ? green : red, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetPixel(screen, 170, 170), front == red ? RGB(0, 255, 0) : RGB(255, 0, 0));
    // The desktop elsewhere; nothing off the screen.
    const COLORREF desktop = GetPixel(screen, 5, 5);
    EXPECT_NE(desktop, CLR_INVALID);
    EXPECT_EQ(GetPixel(screen, 1000, 700), desktop);
    ShowWindow(green, SW_HIDE);
    EXPECT_EQ(GetPixel(screen, 320, 220), desktop);
    for (POINT off : {POINT{-1, 5}, POINT{1024, 5}, POINT{5, 768}, POINT{5, -300}}) {
        EXPECT_EQ(GetPixel(screen, off.x, off.y), CLR_INVALID) << off.x << "," << off.y;
    }
    ReleaseDC(nullptr, screen);
    DestroyWindow(red);
    DestroyWindow(green);
}

// Controls measure their texts on the screen's context before they have a window: it measures
// as the window's and a memory context do, with the installed face's advances (ImageMagick's
// `convert -debug annotate -density 72 -font DejaVuSans.ttf -pointsize 72 label:TEXT` reports
// the widths below).
TEST_F(Screen, ScreenContextMeasuresTextBeforeAnyWindowExists)
{
    LOGFONTA sans{};
    std::strcpy(sans.lfFaceName, "DejaVu Sans");
    if (!MatchInstalledFace(sans))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    struct Case {
        const char* text;
        LONG width;
    } cases[] = {{"Perspective", 417}, {"MMMM", 248}, {"iiii", 80}, {"Hello, World", 435}};
    HFONT font = CreateFontA(-72, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, 0, 0, 0,
                             "DejaVu Sans");
    auto measure = [font](HDC dc, const char* text) {
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{0, 0};
        EXPECT_TRUE(GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size));
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        EXPECT_EQ(size.cy, tm.tmHeight);
        SelectObject(dc, old);
        return size.cx;
    };
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    std::vector<LONG> onScreen;
    for (const Case& c : cases) {
        onScreen.push_back(measure(screen, c.text));
        // Each advance is a whole number of pixels, as on Windows: within half a pixel a character.
        EXPECT_NEAR(onScreen.back(), c.width, std::strlen(c.text) / 2.0) << c.text;
    }
    // The system font of a fresh screen context measures too.
    SIZE plain{0, 0};
    GetTextExtentPoint32A(screen, "Perspective", 11, &plain);
    EXPECT_GT(plain.cx, 0);
    EXPECT_LT(plain.cx, onScreen[0]);
    EXPECT_TRUE(ReleaseDC(nullptr, screen));

    HWND window = Painted(10, 10, RGB(255, 255, 255));
    HDC windowDC = GetDC(window);
    HDC memory = CreateCompatibleDC(nullptr);
    for (std::size_t i = 0; i < onScreen.size(); ++i) {
        EXPECT_EQ(measure(windowDC, cases[i].text), onScreen[i]);
        EXPECT_EQ(measure(memory, cases[i].text), onScreen[i]);
    }
    DeleteDC(memory);
    ReleaseDC(window, windowDC);
    DestroyWindow(window);
    DeleteObject(font);
}

TEST_F(Screen, PollingTheButtonsLetsQueuedInputAct)
{
    dmxwin::QueueInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, 300, 300));
    dmxwin::QueueInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseMove, 310, 300));
    dmxwin::QueueInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, 320, 300));
    // A loop that polls and naps, asking for no messages.
    int polls = 0, downAt = -1, upAt = -1;
    for (; polls < 50 && upAt < 0; ++polls) {
        const bool down = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
        if (down && downAt < 0)
            downAt = polls;
        if (!down && downAt >= 0)
            upAt = polls;
        Sleep(5);
    }
    EXPECT_GE(downAt, 0);
    EXPECT_GT(upAt, downAt);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 320);
    EXPECT_EQ(dmxwin::PendingInputs(), 0u);

    // With the input run out, the idle limit presses Escape and asks the program to quit.
    dmxwin::SetIdleLimit(200);
    bool escaped = false;
    for (int i = 0; i < 200 && !escaped; ++i) {
        GetAsyncKeyState(VK_LBUTTON);
        escaped = (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
        Sleep(5);
    }
    EXPECT_TRUE(escaped);
    EXPECT_NE(dmxwin::LastScriptError(), "");
    MSG msg;
    bool quit = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        quit = quit || msg.message == WM_QUIT;
    EXPECT_TRUE(quit);
}

TEST_F(Screen, MessageLoopsThatPollAreNotFedEarly)
{
    // A loop that asks for messages between its polls is fed by the message queue only.
    dmxwin::QueueInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, 300, 300));
    MSG msg;
    for (int i = 0; i < 5; ++i) {
        PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        GetAsyncKeyState(VK_LBUTTON);
        GetAsyncKeyState(VK_RBUTTON);
        Sleep(5);
    }
    EXPECT_EQ(dmxwin::PendingInputs(), 1u);
}

}  // namespace
