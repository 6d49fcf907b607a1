/*
 * Drives the layer through the Windows calls a program would make and checks windows, messages,
 * resources, dialogs, scripted input, drawing and fonts. The fixture resets the layer's global
 * state around each test and turns on the virtual clock, so timers depend on Sleep and not on the
 * machine. Queued input and answers are used up by the next box that waits, which makes the order
 * of queueing and opening matter. Window messages reach the tests through a shared log that each
 * check must clear itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/win32.h"
#include "platform/win/win_fonts.h"

namespace {

class Layer : public ::testing::Test {
protected:
    void SetUp() override
    {
        dmxwin::ResetTestState();
        dmxwin::UseVirtualClock(true);
    }
    void TearDown() override { dmxwin::ResetTestState(); }
};

// Shared because a window procedure has no other way to reach the test. Resetting the layer does
// not empty it, so a test clears it before the steps it wants to check.
std::vector<std::string> log;

LRESULT CALLBACK Logging(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The title is read while the window is being destroyed; even at WM_NCDESTROY it must still be
    // available, or the log entries would lose their names.
    char name[32] = "";
    if (message == WM_DESTROY || message == WM_NCDESTROY)
        GetWindowTextA(w, name, sizeof name);
    if (message == WM_DESTROY)
        log.push_back(std::string("destroy ") + name);
    if (message == WM_NCDESTROY)
        log.push_back(std::string("ncdestroy ") + name);
    // The tick goes into the entry so that a test can check when the timer fired, not just that it
    // did.
    if (message == WM_TIMER)
        log.push_back(std::string("timer ") + std::to_string(wParam) + " at " + std::to_string(GetTickCount()));
    return DefWindowProcA(w, message, wParam, lParam);
}

// Makes a visible 50 x 50 window, a popup without a parent and a child with one. The class is
// registered on every call and the result ignored, since it only has to exist by the time the
// window is created.
HWND Make(const char* name, HWND parent)
{
    WNDCLASSA c{};
    c.lpfnWndProc = Logging;
    c.lpszClassName = "logging";
    RegisterClassA(&c);
    return CreateWindowExA(0, "logging", name, (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE, 0, 0, 50, 50, parent,
                           nullptr, nullptr, nullptr);
}

TEST_F(Layer, DestroyOrderQueueFiltersAndTimers)
{
    log.clear();
    HWND top = Make("top", nullptr);
    HWND child = Make("child", top);
    Make("grandchild", child);
    DestroyWindow(top);
    // WM_DESTROY runs from the parent down and WM_NCDESTROY from the innermost child up, so a
    // parent outlives its children.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy top", "destroy child", "destroy grandchild",
                                             "ncdestroy grandchild", "ncdestroy child", "ncdestroy top"}));
    EXPECT_FALSE(IsWindow(child));
    // A handle to a destroyed window is harmless to use: sending answers 0 and posting fails.
    EXPECT_EQ(SendMessageA(child, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(child, WM_USER, 0, 0));

    HWND w = Make("w", nullptr);
    PostMessageA(w, WM_USER + 1, 0, 0);
    PostMessageA(w, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(w, WM_USER + 2, 0, 0);
    MSG msg;
    // The filter takes the mouse message out from between the two others, which keep their order.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONDOWN));
    // PM_NOREMOVE leaves the message queued; the last unfiltered call below takes the same one
    // again.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    // Takes the later message first, by window and number, leaving WM_USER + 1 behind.
    ASSERT_TRUE(PeekMessageA(&msg, w, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));

    log.clear();
    const DWORD start = GetTickCount();
    SetTimer(w, 3, 100, nullptr);
    // 25 rounds of 10 ms make 250 ms, in which a 100 ms timer falls due at 100 and 200: two
    // entries.
    for (int i = 0; i < 25; ++i) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(10);
    }
    KillTimer(w, 3);
    ASSERT_EQ(log.size(), 2u);
    // The loop looks at the queue every 10 ms and 100 is a multiple of that, so the first firing
    // is seen at the exact tick.
    EXPECT_EQ(log[0], "timer 3 at " + std::to_string(start + 100));
}

// Builds two top-level windows and two children, then checks that enumeration, search and
// GetWindow agree on one front-to-back order.
TEST_F(Layer, TopLevelWindowsAreEnumeratedFoundAndWalked)
{
    HWND back = Make("Back", nullptr);
    HWND front = Make("Front", nullptr);
    HWND child = Make("child", front);
    HWND second = Make("second", front);
    ShowWindow(back, SW_HIDE);
    BringWindowToTop(front);
    // Every top-level window, hidden ones too, front first; a FALSE answer stops the walk.
    std::vector<HWND> seen;
    // The lambda captures nothing so that it can serve as a plain callback; the list travels in
    // the LPARAM.
    auto collect = [](HWND w, LPARAM out) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(out)->push_back(w);
        return TRUE;
    };
    EXPECT_TRUE(EnumWindows(collect, reinterpret_cast<LPARAM>(&seen)));
    EXPECT_EQ(seen, (std::vector<HWND>{front, back}));
    seen.clear();
    auto first = [](HWND w, LPARAM out) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(out)->push_back(w);
        return FALSE;
    };
    // The result is the callback's own FALSE, so a stopped walk looks the same to the caller as a
    // failed one.
    EXPECT_FALSE(EnumWindows(first, reinterpret_cast<LPARAM>(&seen)));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FALSE(EnumWindows(nullptr, 0));

    // By class and title, case ignored; children are not top-level windows.
    EXPECT_EQ(FindWindowA("LOGGING", "back"), back);
    EXPECT_EQ(FindWindowA(nullptr, "Front"), front);
    // A null title matches any window of the class, and the frontmost one wins.
    EXPECT_EQ(FindWindowA("logging", nullptr), front);
    EXPECT_EQ(FindWindowA(nullptr, "child"), nullptr);
    EXPECT_EQ(FindWindowA("no class", nullptr), nullptr);

    struct Case {
        HWND from;
        UINT command;
        HWND to;
    } cases[] = {
        {front, GW_HWNDFIRST, front}, {front, GW_HWNDLAST, back},   {front, GW_HWNDNEXT, back},
        {back, GW_HWNDNEXT, nullptr}, {back, GW_HWNDPREV, front},   {front, GW_CHILD, child},
        {child, GW_HWNDNEXT, second}, {second, GW_HWNDPREV, child}, {child, GW_CHILD, nullptr},
        {front, GW_OWNER, nullptr},   {front, 77, nullptr},
    };
    // The order runs front, back among top-level windows and child, second among siblings.
    // Stepping past an end gives null, as does an unknown command such as 77.
    for (const Case& c : cases)
        EXPECT_EQ(GetWindow(c.from, c.command), c.to) << c.command;
    DestroyWindow(front);
    EXPECT_EQ(GetWindow(back, GW_HWNDFIRST), back);
    // A destroyed window has no neighbours, not even the first in the order.
    EXPECT_EQ(GetWindow(front, GW_HWNDFIRST), nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "Front"), nullptr);
    DestroyWindow(back);
}

TEST_F(Layer, ResourcesStringsAcceleratorsAndMenu)
{
    char text[8];
    // The buffer holds 8 bytes, so 7 characters and the terminator fit; the result counts what was
    // copied, not the whole string.
    EXPECT_EQ(LoadStringA(nullptr, 106, text, sizeof text), 7);
    EXPECT_STREQ(text, "Save cu");
    // A missing string also empties the buffer, which still held the text from the call before.
    EXPECT_EQ(LoadStringA(nullptr, 107, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(4242), RT_BITMAP), nullptr);
    EXPECT_NE(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(209)), nullptr);

    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCE(209));
    ASSERT_NE(table, nullptr);
    // The room for 20 is more than the table holds, so the result of 14 is the table's true
    // length.
    std::vector<ACCEL> entries(20);
    ASSERT_EQ(CopyAcceleratorTableA(table, entries.data(), 20), 14);
    EXPECT_EQ(entries[3].key, 'S');
    EXPECT_EQ(entries[3].cmd, 106);
    EXPECT_EQ(entries[13].cmd, 207);

    // Control+S becomes command 106 for the frame window.
    static int command = 0;
    WNDCLASSA c{};
    // A window procedure cannot be a capturing lambda, which is why the command it notes is
    // static.
    c.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_COMMAND)
            command = LOWORD(wp);
        return DefWindowProcA(w, m, wp, lp);
    };
    c.lpszClassName = "frame";
    RegisterClassA(&c);
    HWND frame = CreateWindowExA(0, "frame", "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    // The accelerator's Control is looked up in the keyboard state, not in the message, so the key
    // has to be pressed through the input layer first.
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_CONTROL));
    MSG msg{frame, WM_KEYDOWN, 'S', 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAcceleratorA(frame, table, &msg), 1);
    EXPECT_EQ(command, 106);
    // Control is still down, so only the letter makes this miss the table.
    msg.wParam = 'Q';
    EXPECT_EQ(TranslateAcceleratorA(frame, table, &msg), 0);

    std::vector<dmxwin::MenuItem> items;
    ASSERT_TRUE(dmxwin::LoadMenuItems(100, &items));
    std::vector<std::string> texts;
    for (const auto& item : items) {
        // Entries without a positive id are no commands and would upset the list of texts.
        if (item.id <= 0)
            continue;
        // Cuts off the shortcut after the tab. Without a tab, find gives npos and substr keeps the
        // whole text.
        texts.push_back(item.text.substr(0, item.text.find('\t')));
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"&New Scene", "&Open Scene...", "&Close", "&Save Scene", "&Undo", "&Redo",
                                        "Duplicate", "Select All", "Open Illustrator File...",
                                        "Create Layer Cycling Object...", "Create Text Object...",
                                        "Import 3D Model...", "Export 3D Model...", "Create 3D Primitive"}));
}

TEST_F(Layer, DamagedDialogTemplatesAreRefused)
{
    // A sound template goes first, so that the refusals below can be put down to the damage and
    // not to the parser refusing everything.
    const char* good =
        "DIALOG 0 0 100 50\nSTYLE POPUP CAPTION\nCAPTION \"Hi\"\nCONTROL PUSHBUTTON 1 \"OK\" 5 5 40 14\n";
    std::string error;
    HWND dialog = dmxwin::CreateDialogFromText(good, nullptr, nullptr, 0, &error);
    ASSERT_NE(dialog, nullptr) << error;
    EXPECT_NE(GetDlgItem(dialog, 1), nullptr);
    DestroyWindow(dialog);
    std::string many = "DIALOG 0 0 10 10\n";
    // No single line is malformed here; it is 600 controls, all sharing id 5, that must be refused
    // together.
    for (int i = 0; i < 600; ++i)
        many += "CONTROL LTEXT 5 \"x\" 0 0 1 1\n";
    // Covers missing, negative, short and oversized numbers, unknown words, open or absent quotes
    // and an overlong line. The last case gives its length, 25, because a plain literal would end
    // at the embedded zero: 16 characters, the zero, 7 more and the terminator.
    const std::string cases[] = {
        "",
        "STYLE POPUP\n",
        "DIALOG 0 0 -5 10\n",
        "DIALOG 0 0 10\n",
        "DIALOG 0 0 99999999999 10\n",
        "DIALOG 0 0 10 10\nCONTROL SPINNER 1 \"x\" 0 0 1 1\n",
        "DIALOG 0 0 10 10\nCONTROL LTEXT 1 \"x 0 0 1 1\n",
        "DIALOG 0 0 10 10\nCONTROL LTEXT 70000 \"x\" 0 0 1 1\n",
        "DIALOG 0 0 10 10\nCONTROL LTEXT 1 x 0 0 1 1\n",
        "DIALOG 0 0 10 10\nFONT 900 \"Arial\"\n",
        "DIALOG 0 0 10 10\nBOGUS\n",
        many,
        std::string("DIALOG 0 0 10 10\n") + std::string(5000, 'C') + "\n",
        std::string("DIALOG 0 0 10 10\0CONTROL", 25),
    };
    for (const std::string& text : cases) {
        // Cleared each time so that a message left by the previous case cannot pass for this
        // one's.
        error.clear();
        EXPECT_EQ(dmxwin::CreateDialogFromText(text, nullptr, nullptr, 0, &error), nullptr) << text.substr(0, 40);
        EXPECT_FALSE(error.empty());
    }
    // A missing template gives -1, which a caller can tell from a button's number.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(4321), nullptr, nullptr, 0), -1);
}

// Dialog units become pixels as Windows converts them: MulDiv, which rounds to the nearest pixel
// (halves away from zero), with the base units of the dialog's own font.
TEST_F(Layer, DialogUnitsRoundToTheNearestPixel)
{
    // 23 * 6 / 4 is 34.5 and gives 35, and the negative gives -35; 5 * 13 / 8 is 8.125 and gives
    // 8. A zero divisor or a result beyond 32 bits gives -1. In the last case the product passes
    // 32 bits but the result fits, so the product must be held wider.
    const struct {
        int number, numerator, denominator, result;
    } cases[] = {
        {23, 6, 4, 35},   {24, 6, 4, 36},   {21, 6, 4, 32},         {-23, 6, 4, -35},
        {23, -6, 4, -35}, {23, 6, -4, -35}, {7, 1, 2, 4},           {5, 13, 8, 8},
        {3, 13, 8, 5},    {1, 1, 0, -1},    {0x40000000, 4, 1, -1}, {0x40000000, 4, 8, 0x20000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;

    // The odd sizes 101, 51, 23 and 9 are there to make rounding show: with a base width of 6, 23
    // units are 34.5 pixels.
    const char* text =
        "DIALOG 0 0 101 51\nSTYLE POPUP\nFONT 8 \"MS Sans Serif\"\nCONTROL LTEXT 1 \"Export:\" 5 5 23 9\n";
    std::string error;
    HWND dialog = dmxwin::CreateDialogFromText(text, nullptr, nullptr, 0, &error);
    ASSERT_NE(dialog, nullptr) << error;
    const LONG units = GetDialogBaseUnits();
    int cx = LOWORD(units), cy = HIWORD(units);
    ASSERT_GT(cx, 0);
    // The control's rectangle, and the dialog's own conversion, both rounded.
    RECT expected{5, 5, 5 + 23, 5 + 9};
    // Each edge is converted by itself, so right comes from 5 + 23 = 28 units.
    MapDialogRect(dialog, &expected);
    EXPECT_EQ(expected.left, MulDiv(5, cx, 4));
    EXPECT_EQ(expected.right, MulDiv(28, cx, 4));
    EXPECT_EQ(expected.bottom, MulDiv(14, cy, 8));
    RECT client{};
    // The control's size is converted from 23 units alone, which may differ from the distance
    // between converted edges: at a base width of 6, 35 against 42 - 8 = 34.
    GetClientRect(GetDlgItem(dialog, 1), &client);
    EXPECT_EQ(client.right, MulDiv(23, cx, 4));
    EXPECT_EQ(client.bottom, MulDiv(9, cy, 8));
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, MulDiv(101, cx, 4));
    EXPECT_EQ(client.bottom, MulDiv(51, cy, 8));
    DestroyWindow(dialog);
}

TEST_F(Layer, ScriptsQueueInputAndAnswers)
{
    std::string error;
    ASSERT_TRUE(dmxwin::QueueScript(
        "# a comment\n"
        "move 10 20\n"
        "click 30 40\n"
        "down right 5 5\n"
        "up right\n"
        "key press Tab\n"
        "key down Control\n"
        "type \"a\\\"b\"\n"
        "compose \"z\"\n"
        "wait 250\n"
        "answer 6\n"
        "answer 1 text 1003 \"Rocks\" check 1082 1 file \"/tmp/x.obj\" filter 2 screenshot \"s.png\"\n",
        &error))
        << error;
    // In script order: move 1, click 3, right button down and up 2, key press 2, key down 1, three
    // typed characters, compose 1 and wait 1. Answers are kept in a separate queue.
    EXPECT_EQ(dmxwin::PendingInputs(), 1u + 3u + 2u + 2u + 1u + 3u + 1u + 1u);
    EXPECT_EQ(dmxwin::PendingAnswers(), 2u);
    // The box performs the queued input while it waits, then takes the first answer.
    EXPECT_EQ(MessageBoxA(nullptr, "Really?", "Q", MB_YESNO), IDYES);
    EXPECT_EQ(dmxwin::PendingInputs(), 0u);
    dmxwin::DialogAnswer a;
    // The message box used up the first answer, 6, so this is the second with all its fields.
    ASSERT_TRUE(dmxwin::TakeAnswer(&a));
    EXPECT_EQ(a.button, 1);
    ASSERT_EQ(a.texts.size(), 1u);
    EXPECT_EQ(a.texts[0].second, "Rocks");
    EXPECT_EQ(a.filePath, "/tmp/x.obj");
    EXPECT_EQ(a.filterIndex, 2);
    EXPECT_EQ(a.screenshotPath, "s.png");

    // Each script is wrong in one way: an unknown word, a missing or out-of-range number, a
    // missing or open quote, or an overlong line.
    const std::string damaged[] = {
        "jump 1 2\n",        "move 1\n",
        "move -1 5\n",       "click 1 99999999\n",
        "key press Hyper\n", "key tap A\n",
        "type unquoted\n",   "type \"open\n",
        "wait 99999999\n",   "answer\n",
        "answer 1 text 5\n", "answer 1 colour 3\n",
        "down left 5\n",     std::string(10000, 'x') + "\n",
    };
    for (const std::string& script : damaged) {
        // Both queues are emptied first, so the count checked below can only come from this
        // script.
        dmxwin::ClearAnswers();
        dmxwin::ClearInputs();
        error.clear();
        EXPECT_FALSE(dmxwin::QueueScript("move 1 1\n" + script, &error)) << script.substr(0, 30);
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_EQ(dmxwin::PendingInputs(), 0u);
    }
    EXPECT_FALSE(dmxwin::QueueScriptFile("/no/such/script", &error));
}

TEST_F(Layer, ClipRegionsAndPixelMemory)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = 20;
    info.bmiHeader.biHeight = 10;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, dib);
    dmxwin::DCPixels px;
    ASSERT_TRUE(dmxwin::GetDCPixels(dc, &px));
    EXPECT_EQ(px.address, bits);
    // 20 pixels of 4 bytes make 80, already a multiple of four, so rows have no padding.
    EXPECT_EQ(px.stride, 80);
    EXPECT_TRUE(px.bottomUp);
    EXPECT_EQ(px.bitsPerPixel, 32);

    HRGN probe = CreateRectRgn(0, 0, 1, 1);
    // 0 means that the context has no clip region; once one exists the call gives 1 and fills the
    // probe.
    EXPECT_EQ(GetClipRgn(dc, probe), 0);
    // Excluding from an unclipped context leaves everything but columns 5 to 9, so 7 is out and 12
    // is in.
    ExcludeClipRect(dc, 5, 0, 10, 10);
    ASSERT_EQ(GetClipRgn(dc, probe), 1);
    EXPECT_FALSE(PtInRegion(probe, 7, 3));
    EXPECT_TRUE(PtInRegion(probe, 12, 3));
    RECT all{0, 0, 20, 10};
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(dc, &all, white);
    EXPECT_EQ(GetPixel(dc, 12, 3), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 7, 3), CLR_INVALID);  // outside the clip
    SelectClipRgn(dc, nullptr);
    // The clip has to go before this pixel can be read. It is still black because new DIB memory
    // is zero and the fill skipped it.
    EXPECT_EQ(GetPixel(dc, 7, 3), RGB(0, 0, 0));
    // Row 0 of a bottom-up DIB is the last stored row.
    SetPixel(dc, 0, 0, RGB(1, 2, 3));
    // The picture is 10 rows high, so row 0 starts 9 * 80 bytes in. Bytes lie blue, green, red:
    // RGB(1, 2, 3) puts 3 first and 1 third.
    const auto* p = static_cast<const std::uint8_t*>(bits) + 9 * 80;
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[2], 1);
    // A selected bitmap is not deleted from under the context.
    EXPECT_FALSE(DeleteObject(dib));
    // Deleting the context lets go of the bitmap, and only then does deleting the bitmap succeed.
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(dib));
    DeleteObject(probe);
}

}  // namespace

// Fonts resolve to an installed face by name before the stand-ins of the
// Windows faces: drawing, widths and metrics all take that face, and the
// widest advance bounds every character's.
TEST_F(Layer, FontsTakeTheInstalledFaceTheyName)
{
    // What one face yields through the separate calls for extents, widths and metrics, gathered so
    // that the tests can compare them.
    struct Measured {
        LONG m = 0;       // extent of "M"
        INT mWidth = 0;   // GetCharWidth32A of 'M'
        LONG widest = 0;  // widest extent of one character 32 .. 255
        TEXTMETRICA tm{};
    };
    HDC dc = GetDC(nullptr);
    auto measure = [dc](const char* face) {
        Measured out;
        // A negative height asks for the size of the characters without internal leading. 72 is
        // large enough for faces to differ clearly in whole pixels.
        HFONT font = CreateFontA(-72, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, 0, 0, 0,
                                 face);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, "M", 1, &size);
        out.m = size.cx;
        GetCharWidth32A(dc, 'M', 'M', &out.mWidth);
        for (int c = 32; c < 256; ++c) {
            const char text[2] = {static_cast<char>(c), 0};
            GetTextExtentPoint32A(dc, text, 1, &size);
            out.widest = std::max(out.widest, size.cx);
        }
        GetTextMetricsA(dc, &out.tm);
        // The old font goes back first, because a font should not be deleted while a context holds
        // it.
        SelectObject(dc, old);
        DeleteObject(font);
        return out;
    };
    LOGFONTA serif{};
    std::strcpy(serif.lfFaceName, "Liberation Serif");
    LOGFONTA sans{};
    std::strcpy(sans.lfFaceName, "DejaVu Sans");
    if (!MatchInstalledFace(serif) || !MatchInstalledFace(sans)) {
        // GTEST_SKIP returns from the test, so the context must be released before it.
        ReleaseDC(nullptr, dc);
        GTEST_SKIP() << "DejaVu Sans or Liberation Serif is not installed";
    }
    Measured dejaVu = measure("DejaVu Sans");
    Measured liberation = measure("Liberation Serif");
    Measured standIn = measure("MS Sans Serif");
    ReleaseDC(nullptr, dc);

    EXPECT_EQ(dejaVu.m, 62);
    EXPECT_EQ(dejaVu.tm.tmMaxCharWidth, 135);
    EXPECT_EQ(liberation.m, liberation.mWidth);
    // Different widths and ascents show that the two names did not fall back to one common face.
    EXPECT_NE(liberation.m, dejaVu.m);
    EXPECT_NE(liberation.tm.tmAscent, dejaVu.tm.tmAscent);
    EXPECT_NE(liberation.tm.tmMaxCharWidth, dejaVu.tm.tmMaxCharWidth);
    for (const Measured* m : {&dejaVu, &liberation, &standIn}) {
        EXPECT_GE(m->tm.tmMaxCharWidth, m->widest);
        EXPECT_GT(m->tm.tmAveCharWidth, 0);
        EXPECT_LT(m->tm.tmAveCharWidth, m->tm.tmMaxCharWidth);
        EXPECT_EQ(m->tm.tmHeight, m->tm.tmAscent + m->tm.tmDescent);
    }
}

// Word wrapping: a word wider than the rectangle stays whole on its line with DT_WORDBREAK alone
// and is broken over as many lines as it needs with DT_EDITCONTROL, each line within the width.
TEST_F(Layer, ALongWordIsBrokenOnlyAsAnEditControlBreaksIt)
{
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, 0, 0, 0,
                             "MS Sans Serif");
    HGDIOBJ old = SelectObject(dc, font);
    // 153 characters without a space, so word wrapping finds no place to break it.
    const std::string path = "/" + std::string(40, 'a') + "/" + std::string(60, 'b') + "/" + std::string(50, 'c');
    const std::string text = "Read (file \"" + path + "\") now.";
    SIZE word{0, 0};
    GetTextExtentPoint32A(dc, path.c_str(), static_cast<int>(path.size()), &word);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int width = 200;
    ASSERT_GT(word.cx, 3 * width);
    // DT_CALCRECT draws nothing and only moves the bottom edge, so dividing by the line height
    // gives the number of lines.
    auto lines = [&](UINT format) {
        RECT r{0, 0, width, 0};
        DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX | format);
        return static_cast<int>(r.bottom) / tm.tmHeight;
    };
    // The words before the path, the path with its quotes, and the last word each take a line.
    EXPECT_EQ(lines(DT_WORDBREAK), 3);
    const int broken = lines(DT_WORDBREAK | DT_EDITCONTROL);
    // The path needs at least its width divided by 200, rounded up, after the line before it. A
    // path of 750 pixels gives 1 + 4 = 5 lines at least and 3 + 3 = 6 at most.
    EXPECT_GE(broken, 1 + (word.cx + width - 1) / width);
    EXPECT_LE(broken, 3 + word.cx / width);

    // Drawn without clipping into a picture twice as wide, the broken lines leave it white beyond
    // the width.
    const int w = 2 * width, h = broken * tm.tmHeight;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // Negative makes the rows run top-down, so y * w + x finds a pixel directly.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP picture = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bits, nullptr);
    HGDIOBJ oldPicture = SelectObject(memory, picture);
    // The font belongs to each context separately; without this the memory picture would be drawn
    // in another font than the one measured.
    SelectObject(memory, font);
    RECT all{0, 0, w, h};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT r{0, 0, width, h};
    // DT_NOCLIP lets a line that is too long run past the rectangle, where the count below would
    // find it.
    DrawTextA(memory, text.c_str(), -1, &r, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_NOCLIP);
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    int inked = 0, beyond = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The mask drops the top byte, which holds no colour.
            if ((p[y * w + x] & 0xFFFFFF) != 0xFFFFFF) {
                ++inked;
                beyond += x >= width ? 1 : 0;
            }
        }
    }
    // Without this a call that drew nothing would pass the check on the margin.
    EXPECT_GT(inked, 100);
    EXPECT_EQ(beyond, 0);
    SelectObject(memory, oldPicture);
    DeleteObject(picture);
    // The memory context still holds the font, so it must go before the font is deleted.
    DeleteDC(memory);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
}
