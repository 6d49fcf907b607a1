// The render window: scroll bars over a larger frame (line, page and thumb by
// scripted clicks), a frame of the client's size without bars, composing over
// the background, the close request during a render, keys for the set-up
// pane, and saving Targa and JPEG files that ImageMagick reads upright.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "GLFixtures.h"
#include "render/AbortState.h"
#include "render/DimenRenderWindow.h"
#include "tests/support/TempFolder.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrRect.h"
#include "toolkit/qrScrollBar.h"

using namespace gltest;

namespace {

// A bitmap whose top-left 10 x 10 block is opaque red, the rest opaque green, with a
// column of grey steps for telling scrolled positions apart.
qrBitmap* TestBitmap(int w, int h, std::uint8_t alpha = 255)
{
    auto* b = new qrBitmap(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The bytes of a pixel run blue, green, red, alpha.
            std::uint8_t* p = b->pixelAddress(x, y);
            bool red = x < 10 && y < 10;
            p[0] = 0;
            // Green runs from 100 to 199 and repeats every 100 columns, so a pixel outside the
            // block is neither black nor grey and has no red.
            p[1] = red ? 0 : static_cast<std::uint8_t>(100 + (x % 100));
            p[2] = red ? 255 : 0;
            p[3] = alpha;
        }
    return b;
}

// WindowPixel counts from the corner of the whole window, frame included, so the client point goes
// to screen coordinates first and the window's origin is then subtracted. The result reads
// 0xRRGGBB.
std::uint32_t ClientPixel(HWND window, int x, int y)
{
    RECT frame;
    GetWindowRect(window, &frame);
    POINT p{x, y};
    ClientToScreen(window, &p);
    std::uint32_t rgb = 0;
    EXPECT_TRUE(dmxwin::WindowPixel(window, p.x - frame.left, p.y - frame.top, &rgb));
    return rgb;
}

void Click(HWND window, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(window, &p);
    dmxwin::PerformInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseMove, p.x, p.y));
    dmxwin::PerformInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
    dmxwin::PerformInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));
    // Moves the virtual clock on, so that two successive clicks do not fall at the same moment.
    dmxwin::AdvanceClock(1000);
}

// PeekMessageA returns at once when the queue is empty, where GetMessageA would wait. The tests
// call this after scripted input and before they read its effect.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Returns an empty string if the pipe cannot be opened. Callers add 2>&1 so that a tool's error
// text ends up in the result and in the failure message.
std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

// The key hook is a lambda without captures, so it reports through these variables. SetUp resets
// the count but not the last key.
int gKeys = 0;
int gLastKey = 0;

class RenderWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetGLState();
        dmxwin::UseVirtualClock(true);
        gKeys = 0;
        SetAbortRequested(0, 0);
    }
    void TearDown() override
    {
        // The close test leaves an abort requested, which would otherwise reach whatever test runs
        // next.
        SetAbortRequested(0, 0);
        ResetGLState();
    }
};

}  // namespace

TEST_F(RenderWindowTest, ScrollsALargerFrameByLinePageAndThumb)
{
    DimenRenderWindow w(qrRect(40, 40, 240, 190), "frame.tga", TestBitmap(300, 200), false, ColorRGBA());
    char name[32];
    w.className(name);
    EXPECT_STREQ(name, "DimenRenderWindow");
    w.resize(200, 150);
    qrRect client;
    w.getClientRect(client);
    int cw = client.width(), ch = client.height();
    ASSERT_LT(cw, 300);
    ASSERT_LT(ch, 200);
    qrScrollBar* h = w.horizontalBar();
    qrScrollBar* v = w.verticalBar();
    EXPECT_EQ(h->min(), 0);
    // The range is the part of the bitmap that does not fit the client area, so the last position
    // shows its far edge.
    EXPECT_EQ(h->max(), 300 - cw);
    EXPECT_EQ(v->max(), 200 - ch);
    UpdateWindow(w.hwnd());
    std::string path = TempPath("render_window_scrolled");
    ASSERT_TRUE(dmxwin::SaveWindowPNG(w.hwnd(), path));
    std::printf("render window with scroll bars: %s\n", path.c_str());
    EXPECT_EQ(ClientPixel(w.hwnd(), 2, 2), 0xFF0000u);
    EXPECT_EQ(ClientPixel(w.hwnd(), cw - 4, ch - 4), 0x808080u) << "the corner square in the stock grey";

    // The horizontal bar: right arrow (one line), the page area right of the thumb (one page),
    // then the thumb dragged back to the start.
    int barY = ch - 8;
    // The bars are 16 thick and the corner square takes the last 16 columns, so the right arrow
    // spans cw - 32 to cw - 16 and this hits its middle.
    Click(w.hwnd(), cw - 16 - 8, barY);
    Pump();
    EXPECT_EQ(h->pos(), 1);
    // Four pixels left of the arrow lies in the page area, since the thumb is still near the
    // start.
    Click(w.hwnd(), cw - 16 - 20, barY);
    Pump();
    // A page is the view's width less the vertical bar, clamped to the range. With cw at 192, say,
    // 1 + 176 is cut to 108.
    EXPECT_EQ(h->pos(), std::min(1 + (cw - 16), 300 - cw));
    UpdateWindow(w.hwnd());
    EXPECT_NE(ClientPixel(w.hwnd(), 2, 2), 0xFF0000u) << "scrolled: the red block left the view";
    // The vertical bar's down arrow.
    Click(w.hwnd(), cw - 8, ch - 16 - 8);
    Pump();
    EXPECT_EQ(v->pos(), 1);
    // Drag the horizontal thumb (its raised left edge is the first white column after the
    // arrow) to the left end.
    UpdateWindow(w.hwnd());
    int thumbLeft = -1;
    for (int x = 17; x < cw - 32 && thumbLeft < 0; ++x)
        if (ClientPixel(w.hwnd(), x, barY) == 0xFFFFFFu)
            thumbLeft = x;
    // The search begins just past the left arrow. A hit at 17 would mean the thumb had never
    // moved, and -1 that none was found.
    ASSERT_GT(thumbLeft, 17);
    POINT thumb{thumbLeft + 4, barY}, start{0, barY};
    ClientToScreen(w.hwnd(), &thumb);
    ClientToScreen(w.hwnd(), &start);
    // Click cannot be used for a drag, because the button has to stay down during the move.
    dmxwin::PerformInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseMove, thumb.x, thumb.y));
    dmxwin::PerformInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, thumb.x, thumb.y));
    dmxwin::PerformInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseMove, start.x, start.y));
    dmxwin::PerformInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, start.x, start.y));
    Pump();
    EXPECT_EQ(h->pos(), 0);

    qrPoint minimum, preferred;
    w.getMinimumSize(minimum);
    w.getPreferredSize(preferred);
    EXPECT_EQ(minimum.x(), 20);
    // The preferred size is the bitmap plus 16 for a bar each way: 300 + 16 and 200 + 16.
    EXPECT_EQ(preferred.x(), 316);
    EXPECT_EQ(preferred.y(), 216);
}

TEST_F(RenderWindowTest, AFrameOfTheClientSizeHasNoBars)
{
    DimenRenderWindow w(qrRect(40, 40, 240, 190), "exact", nullptr, false, ColorRGBA());
    qrRect client;
    w.getClientRect(client);
    int cw = client.width(), ch = client.height();
    // The client size is known only once the window exists, so the bitmap is made to fit
    // afterwards. The window itself does not change size, hence the size event sent by hand.
    w.setBitmap(TestBitmap(cw, ch));
    qrEvent size(&w, kEventSize, 0, 0);
    w.onSize(size);
    EXPECT_EQ(w.horizontalBar()->max(), 0);
    EXPECT_EQ(w.verticalBar()->max(), 0);
    qrRect hFrame, vFrame;
    w.horizontalBar()->getFrame(hFrame);
    w.verticalBar()->getFrame(vFrame);
    // Bars that are not needed still exist; they are placed beyond the client area.
    EXPECT_GT(hFrame.top(), ch);
    EXPECT_GT(vFrame.left(), cw);
    w.redraw();
    UpdateWindow(w.hwnd());
    std::string path = TempPath("render_window_exact");
    ASSERT_TRUE(dmxwin::SaveWindowPNG(w.hwnd(), path));
    std::printf("render window without scroll bars: %s\n", path.c_str());
    EXPECT_EQ(ClientPixel(w.hwnd(), cw - 4, ch - 4) & 0xFF0000u, 0u) << "the corner shows the frame, not grey";
    EXPECT_NE(ClientPixel(w.hwnd(), cw - 4, ch - 4), 0x808080u);

    // Without a bitmap: black.
    w.setBitmap(nullptr);
    UpdateWindow(w.hwnd());
    EXPECT_EQ(ClientPixel(w.hwnd(), 5, 5), 0x000000u);
    EXPECT_EQ(w.bitmapWidth(), 0);
    const int formats[] = {3, 4};
    // Saving without a bitmap gives -1, whereas a cancelled dialog gives 0.
    EXPECT_EQ(w.saveRendering(2, formats), -1);
}

TEST_F(RenderWindowTest, ComposesClosesAndPassesKeys)
{
    DimenRenderWindow w(qrRect(40, 40, 240, 190), "composite", TestBitmap(300, 200, 128), true,
                        ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f));
    UpdateWindow(w.hwnd());
    // Red at alpha 128 over blue: half of each.
    std::uint32_t p = ClientPixel(w.hwnd(), 2, 2);
    // Red is 255 * 128 / 255 = 128 and blue keeps the other 127; the tolerance of 1 allows for
    // rounding.
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 127, 1);
    EXPECT_EQ(w.bitmap()->pixelAddress(2, 2)[3], 128) << "the copy is blended, not the bitmap";

    GLEditorHooks hooks;
    hooks.setUpPaneKey = [](qrEvent& event) {
        ++gKeys;
        gLastKey = event.key();
        return true;
    };
    SetGLEditorHooks(hooks);
    SetFocus(w.hwnd());
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_LEFT));
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_LEFT));
    Pump();
    // A press and a release were sent, but the hook counts one key.
    EXPECT_EQ(gKeys, 1);
    // The key code is 1000 plus the virtual key, and VK_LEFT is 37.
    EXPECT_EQ(gLastKey, 1037);

    // Shows that no abort is pending yet, so the request seen below comes from WM_CLOSE.
    // SendMessageA returns after the message is handled, so no Pump is needed.
    EXPECT_EQ(PollAbort(), 0);
    SendMessageA(w.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_NE(PollAbort(), 0);
    EXPECT_EQ(AbortErrorCode(), -10000);
}

TEST_F(RenderWindowTest, SavesTargaAndJPEGUpright)
{
    dmxtest::TempFolder folder;
    // Top-left red block at full alpha, the rest green at alpha 128.
    qrBitmap* bitmap = TestBitmap(40, 30, 128);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            bitmap->pixelAddress(x, y)[3] = 255;
    DimenRenderWindow w(qrRect(40, 40, 240, 190), "frame.tga", bitmap, false, ColorRGBA());
    const int formats[] = {3, 4};
    dmxwin::DialogAnswer targa;
    targa.filePath = folder.file("shot.tga");
    // The filter index counts from 1 in the order of formats: 1 saves Targa, 2 JPEG. Each answer
    // is queued before the call that opens its dialog.
    targa.filterIndex = 1;
    targa.button = IDOK;
    dmxwin::QueueAnswer(targa);
    ASSERT_EQ(w.saveRendering(2, formats), 0);
    dmxwin::DialogAnswer jpeg;
    jpeg.filePath = folder.file("shot.jpg");
    jpeg.filterIndex = 2;
    jpeg.button = IDOK;
    dmxwin::QueueAnswer(jpeg);
    ASSERT_EQ(w.saveRendering(2, formats), 0);
    EXPECT_EQ(w.bitmap()->pixelAddress(20, 20)[3], 128) << "the JPEG blend leaves the bitmap's alpha";
    dmxwin::QueueButton(IDCANCEL);
    EXPECT_EQ(w.saveRendering(2, formats), 0);

    for (const char* file : {"shot.tga", "shot.jpg"}) {
        std::string path = folder.file(file);
        EXPECT_EQ(RunCommand("identify -format '%w %h' " + path + " 2>&1"), "40 30") << file;
        // Pixel (3, 3) lies in the red block and (35, 25) in the green. In a file saved upside
        // down, the first would be green.
        std::string topLeft = RunCommand("convert " + path + " -alpha off -crop 1x1+3+3 -depth 8 txt:- 2>&1");
        std::string bottomRight = RunCommand("convert " + path +
                                             " -alpha off -crop 1x1+35+25 -depth 8 txt:- 2>&1");
        int r = -1, g = -1, b = -1;
        // strstr gives null when the output holds no colour, and the empty string then makes
        // sscanf fail the assertion instead of reading through null.
        ASSERT_EQ(std::sscanf(std::strstr(topLeft.c_str(), "(") ? std::strstr(topLeft.c_str(), "(") : "",
                              "(%d,%d,%d", &r, &g, &b),
                  3)
            << topLeft;
        EXPECT_GT(r, 240) << file;
        EXPECT_LT(g, 16) << file;
        ASSERT_EQ(std::sscanf(std::strstr(bottomRight.c_str(), "(") ? std::strstr(bottomRight.c_str(), "(") : "",
                              "(%d,%d,%d", &r, &g, &b),
                  3)
            << bottomRight;
        EXPECT_LT(r, 16) << file;
        // Green at column 35 is 135 in the bitmap. Blended at alpha 128 over black it would be
        // about 68, so 40 leaves room for either file.
        EXPECT_GT(g, 40) << file;
    }

    char name[300];
    // A trailing ".tga" is removed, but other endings stay, and so does a title that is nothing
    // else, since removing it would leave an empty name.
    const std::pair<const char*, const char*> names[] = {
        {"frame.tga", "frame"}, {"frame.t1", "frame.t1"}, {".tga", ".tga"}, {"render.jpeg", "render.jpeg"}};
    for (const auto& n : names) {
        DimenRenderWindow::defaultFileName(n.first, name, sizeof name);
        EXPECT_STREQ(name, n.second) << n.first;
    }
    std::string longTitle(300, 'x');
    DimenRenderWindow::defaultFileName(longTitle.c_str(), name, sizeof name);
    // The name is cut at 256 characters although the buffer has room for 299, so the limit is not
    // the buffer's size.
    EXPECT_EQ(std::strlen(name), 256u);
}
