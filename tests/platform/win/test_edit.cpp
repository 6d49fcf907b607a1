// The layer's EDIT control: typing, selection by keys and mouse, the clipboard, lines and
// sideways scrolling.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win/win32.h"

namespace {

class EditControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        dmxwin::ResetTestState();
        dmxwin::UseVirtualClock(true);
        top = CreateWindowExA(0, "#32770", "top", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
        ASSERT_NE(top, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(top);
        dmxwin::ResetTestState();
    }
    HWND Edit(DWORD style, int width = 120, int height = 22)
    {
        HWND e = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | style, 10, 10, width,
                                 height, top, nullptr, nullptr, nullptr);
        SetFocus(e);
        return e;
    }
    static void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    static void Do(const dmxwin::InputEvent& e)
    {
        dmxwin::PerformInput(e);
        Pump();
    }
    static void Type(const std::string& text)
    {
        for (unsigned char c : text)
            Do(dmxwin::CharEvent(c));
    }
    static void Key(int vk)
    {
        Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, vk));
        Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, vk));
    }
    static std::string Text(HWND e)
    {
        char text[256] = "";
        GetWindowTextA(e, text, sizeof text);
        return text;
    }
    static std::pair<DWORD, DWORD> Selection(HWND e)
    {
        DWORD a = 0, b = 0;
        SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {a, b};
    }
    static std::string Clipboard(UINT format)
    {
        std::string out;
        if (!OpenClipboard(nullptr))
            return "(busy)";
        HANDLE h = GetClipboardData(format);
        if (h && format == CF_TEXT)
            out = static_cast<const char*>(GlobalLock(h));
        if (h && format == CF_UNICODETEXT)
            for (const char16_t* p = static_cast<const char16_t*>(GlobalLock(h)); *p; ++p)
                out += static_cast<char>(*p);
        CloseClipboard();
        return out;
    }
    HWND top = nullptr;
};

TEST_F(EditControl, TypingSelectionAndClipboard)
{
    HWND e = Edit(ES_AUTOHSCROLL);
    Type("hello world");
    EXPECT_EQ(Text(e), "hello world");
    // Shift with arrows and Home selects; typing replaces the selection.
    Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_SHIFT));
    Key(VK_LEFT);
    Key(VK_LEFT);
    Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_SHIFT));
    EXPECT_EQ(Selection(e), std::make_pair(DWORD{9}, DWORD{11}));
    Type("\x03");  // Ctrl+C
    EXPECT_EQ(Clipboard(CF_TEXT), "ld");
    EXPECT_EQ(Clipboard(CF_UNICODETEXT), "ld");
    Type("\x18");  // Ctrl+X
    EXPECT_EQ(Text(e), "hello wor");
    Key(VK_HOME);
    Type("\x16");  // Ctrl+V
    EXPECT_EQ(Text(e), "ldhello wor");
    Key(VK_END);
    Key(VK_BACK);
    Type("\b");
    EXPECT_EQ(Text(e), "ldhello w");
    Key(VK_HOME);
    Key(VK_DELETE);
    EXPECT_EQ(Text(e), "dhello w");
    SendMessageA(e, EM_SETSEL, 1, 3);
    SendMessageA(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("X"));
    EXPECT_EQ(Text(e), "dXllo w");
    SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    const auto none = Selection(e);
    EXPECT_EQ(none.first, none.second);
    EXPECT_EQ(SendMessageA(e, WM_GETTEXTLENGTH, 0, 0), 7);

    // Paste from a UNICODE block: converted on request.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const char16_t wide[] = u"\u00e9t\u00e9";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof wide);
    std::memcpy(GlobalLock(block), wide, sizeof wide);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    SendMessageA(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    SendMessageA(e, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(e), "\xe9t\xe9");
    // Closed, the clipboard answers nothing; open twice fails.
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));
    CloseClipboard();
}

// A double-click takes the focus and selects the word under the pointer,
// also when the first click of the pair went to another window.
TEST_F(EditControl, DoubleClickSelectsTheWord)
{
    HWND other = Edit(0);
    HWND e = CreateWindowExA(0, "EDIT", "one two three", WS_CHILD | WS_VISIBLE, 10, 40, 160, 22, top, nullptr,
                             nullptr, nullptr);
    SetFocus(other);
    POINT p{0, 10};
    // The pointer over "two": past "one " at the font's width of the text.
    HDC dc = GetDC(e);
    SIZE before{};
    GetTextExtentPoint32A(dc, "one t", 5, &before);
    ReleaseDC(e, dc);
    p.x = before.cx;
    ClientToScreen(e, &p);
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));
    SetFocus(other);
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(Selection(e), std::make_pair(DWORD{4}, DWORD{7}));
}

TEST_F(EditControl, MouseSelectionLinesAndScrolling)
{
    HWND e = Edit(ES_AUTOHSCROLL);
    SendMessageA(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abcdefgh"));
    // Drag from the start to the far right selects everything.
    POINT from{4, 10}, to{118, 10};
    ClientToScreen(e, &from);
    ClientToScreen(e, &to);
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, from.x, from.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseMove, to.x, to.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, to.x, to.y));
    EXPECT_EQ(Selection(e), std::make_pair(DWORD{0}, DWORD{8}));
    // Shift+click extends from the anchor.
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, from.x, from.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, from.x, from.y));
    Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_SHIFT));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, to.x, to.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, to.x, to.y));
    Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_SHIFT));
    EXPECT_EQ(Selection(e), std::make_pair(DWORD{0}, DWORD{8}));

    // Lines: Enter inserts CR LF in a multi-line edit only.
    HWND lines = Edit(ES_MULTILINE, 120, 60);
    Type("one\rtwo");
    EXPECT_EQ(Text(lines), "one\r\ntwo");
    Key(VK_HOME);
    Type("\b");
    EXPECT_EQ(Text(lines), "onetwo");
    SetFocus(e);
    Type("\r");
    EXPECT_EQ(Text(e), "abcdefgh");  // a single line takes no Enter

    // Sideways: typing past the right edge keeps the caret, and so the last character, visible.
    HWND narrow = Edit(ES_AUTOHSCROLL, 60, 22);
    // Spaces first: only a scrolled view shows the letters at the end.
    Type(std::string(40, ' ') + "WW");
    UpdateWindow(narrow);
    int dark = 0;
    for (int x = 40; x < 56; ++x)
        for (int y = 4; y < 18; ++y) {
            std::uint32_t rgb = 0xFFFFFF;
            dmxwin::WindowPixel(narrow, x, y, &rgb);
            dark += (rgb & 0xFF) < 100 ? 1 : 0;
        }
    EXPECT_GT(dark, 5);
    // The sunken client edge: grey 128 outside, dark grey inside it.
    std::uint32_t rgb = 0;
    dmxwin::WindowPixel(narrow, 20, 0, &rgb);
    EXPECT_EQ(rgb, 0x808080u);
    dmxwin::WindowPixel(narrow, 20, 1, &rgb);
    EXPECT_EQ(rgb, 0x404040u);
}

}  // namespace
