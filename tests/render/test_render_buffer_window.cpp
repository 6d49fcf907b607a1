// The on-screen render buffer window: a hidden pop-up filled with its colour,
// shown and hidden on the render view's requests, gone once deleted.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GLFixtures.h"
#include "render/DimenRenderBufferWindow.h"
#include "toolkit/qrRect.h"

using namespace gltest;

namespace {

// The top-level windows on the screen, front first.
std::vector<HWND> VisibleTopLevels()
{
    std::vector<HWND> out;
    // The callback captures nothing, as a plain function pointer requires, so the list's address
    // travels through the LPARAM.
    EnumWindows(
        [](HWND w, LPARAM list) -> BOOL {
            if (IsWindowVisible(w))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
            // Returning FALSE would end the enumeration early.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

}  // namespace

TEST(RenderBufferWindow, FillsItsColourAndHidesOnRequest)
{
    // The visible windows are compared as an exact list below, so the test starts from a reset
    // state.
    dmxwin::ResetTestState();
    auto* window = new DimenRenderBufferWindow(qrRect(300, 200, 500, 350),
                                               "3D Dimensiator OpenGL Render Buffer - Please Wait",
                                               ColorRGBA(0.2f, 0.6f, 0.2f, 1.0f));
    // Kept apart from the object, because it is tested again after the delete.
    HWND handle = window->hwnd();
    ASSERT_TRUE(IsWindow(handle));
    // Construction alone makes the native window, but leaves it hidden until showWindow().
    EXPECT_FALSE(IsWindowVisible(handle));
    char name[64] = {0};
    window->className(name);
    EXPECT_STREQ(name, "qrWindow");
    EXPECT_STREQ(window->title(), "3D Dimensiator OpenGL Render Buffer - Please Wait");
    EXPECT_EQ(window->parent(), nullptr);

    window->showWindow();
    window->showWindow();
    EXPECT_TRUE(IsWindowVisible(handle));
    // Shown twice, still one window on the screen: the only visible top-level window, and the
    // only one of its title.
    EXPECT_EQ(VisibleTopLevels(), std::vector<HWND>{handle});
    EXPECT_EQ(FindWindowA(nullptr, "3D Dimensiator OpenGL Render Buffer - Please Wait"), handle);
    window->invalidateAll();
    // Paints at once, without waiting for the message loop, so the picture and the pixels read
    // below show the fill.
    UpdateWindow(handle);
    std::string path = TempPath("render_buffer_window");
    ASSERT_TRUE(dmxwin::SaveWindowPNG(handle, path));
    std::printf("render buffer window: %s\n", path.c_str());
    // The fill's 16-bit channels, and the same as 51, 153, 51 on the 8-bit screen.
    qrColor fill = window->paintColour();
    // 0.2 x 65535 is 13107 and 0.6 x 65535 is 39321; divided by 257 they give 51 and 153, or 0x33
    // and 0x99.
    EXPECT_EQ(fill.rawRed(), 13107);
    EXPECT_EQ(fill.rawGreen(), 39321);
    EXPECT_EQ(fill.rawBlue(), 13107);
    qrRect client;
    window->getClientRect(client);
    RECT frame;
    GetWindowRect(handle, &frame);
    // Two opposite corners and the centre show that the fill reaches the edges of the client area.
    for (POINT p : {POINT{0, 0}, POINT{client.width() / 2, client.height() / 2},
                    POINT{client.width() - 1, client.height() - 1}}) {
        POINT s = p;
        ClientToScreen(handle, &s);
        std::uint32_t rgb = 0;
        // WindowPixel counts from the frame's corner, so the client point goes to the screen and
        // the frame's origin is taken off.
        ASSERT_TRUE(dmxwin::WindowPixel(handle, s.x - frame.left, s.y - frame.top, &rgb));
        EXPECT_EQ(rgb, 0x339933u) << p.x << ", " << p.y;
    }

    // Hides the window itself too, and leaves it alive until the delete.
    window->hideChildren();
    EXPECT_FALSE(IsWindowVisible(handle));
    EXPECT_TRUE(VisibleTopLevels().empty());
    delete window;
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(FindWindowA(nullptr, "3D Dimensiator OpenGL Render Buffer - Please Wait"), nullptr);
}

TEST(RenderBufferWindow, FillChannelsAreHeldToTheSixteenBitRange)
{
    dmxwin::ResetTestState();
    DimenRenderBufferWindow window(qrRect(0, 0, 40, 30), "buffer", ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
    struct Case {
        float in;
        // The product is cut, not rounded: 0.5 x 65535 = 32767.5 gives 32767. Values above 1 stop
        // at 65535; negative ones and NaN give 0.
        int out;
    } cases[] = {{0.0f, 0}, {1.0f, 65535}, {0.5f, 32767}, {1.5f, 65535}, {-0.25f, 0}, {std::nanf(""), 0}};
    for (const Case& k : cases) {
        // The colour is changed in place, so paintColour() has to work from the current value at
        // each call.
        window.fillColour = ColorRGBA(k.in, k.in, k.in, 1.0f);
        qrColor fill = window.paintColour();
        EXPECT_EQ(fill.rawRed(), k.out) << k.in;
        EXPECT_EQ(fill.rawBlue(), k.out) << k.in;
    }
}
