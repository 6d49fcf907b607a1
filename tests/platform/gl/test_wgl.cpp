// The WGL-style layer: pixel formats per surface, contexts drawing into DIB
// sections, window back buffers and pbuffers, and the test switches.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <string>

#include "platform/gl/wgl.h"
#include "platform/win/scripted_user.h"

namespace {

// Draws with GL into three kinds of surface, DIB sections, double-buffered windows and a pbuffer,
// and checks the pixels that arrive. The tests follow one order: choose a format, set it on the
// DC, create a context, make it current, draw, then let go of the context and delete it. The
// shared picture is red below and blue above, so one pixel from each half proves both content and
// orientation. Switches that force failures are global state, which the fixture resets around each
// test.
PIXELFORMATDESCRIPTOR Descriptor(DWORD flags, int depth)
{
    PIXELFORMATDESCRIPTOR d;
    std::memset(&d, 0, sizeof(d));
    d.nSize = sizeof(d);
    d.nVersion = 1;
    d.dwFlags = flags | PFD_SUPPORT_OPENGL;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = 32;
    d.cAlphaBits = 8;
    d.cDepthBits = static_cast<BYTE>(depth);
    return d;
}

// A memory DC with a top-down DIB section of the given depth selected.
struct DibDC {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the DC started with. It is kept so that the DIB section can be taken out of the
    // DC again before it is deleted.
    HGDIOBJ old = nullptr;
    // Points into memory owned by the DIB section and is dead once the bitmap is deleted.
    unsigned char* bits = nullptr;
    int width, height;
    DibDC(int w, int h, int bitsPerPixel = 32) : width(w), height(h)
    {
        BITMAPINFO info;
        std::memset(&info, 0, sizeof(info));
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        // A negative height is how the header asks for top-down rows.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
        info.bmiHeader.biCompression = BI_RGB;
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<unsigned char*>(p);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~DibDC()
    {
        // A bitmap cannot be deleted while a DC holds it, so the old one goes back in first.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // Holds for 32-bit sections only, where a pixel is 4 bytes and rows need no padding. In a
    // section 16 wide, pixel(3, 7) lies at (7 * 16 + 3) * 4 = 460. The row counts in memory order,
    // and the bytes run blue, green, red, alpha.
    const unsigned char* pixel(int x, int row) const { return bits + (static_cast<size_t>(row) * width + x) * 4; }
};

class WglTest : public testing::Test {
protected:
    void SetUp() override
    {
        dmxwin::ResetTestState();
        dmxgl::ResetGLTestState();
    }
    // A failed ASSERT leaves the test body early, so the switches are cleared here and not at the
    // end of each test.
    void TearDown() override { dmxgl::ResetGLTestState(); }
};

// Draws a red quad over the lower half of the viewport on a blue clear.
void DrawLowerHalfRed(int w, int h)
{
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With both matrices at identity the vertices are clip coordinates, so y from -1 to 0 is the
    // lower half of any viewport. With a height of 8, GL rows 0 to 3 turn red and rows 4 to 7 stay
    // blue.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 0);
    glVertex2f(-1, 0);
    glEnd();
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, m, wp, lp);
}

// A 120 x 100 window of a class of its own whose messages PlainProc handles.
HWND PlainWindow(const char* className)
{
    WNDCLASSA cls;
    std::memset(&cls, 0, sizeof(cls));
    cls.lpfnWndProc = PlainProc;
    cls.lpszClassName = className;
    RegisterClassA(&cls);
    // The size is that of the outer frame. The client area is smaller, so tests that need it ask
    // GetClientRect.
    return CreateWindowExA(0, className, "gl", WS_OVERLAPPEDWINDOW, 10, 10, 120, 100, nullptr, nullptr, nullptr,
                           nullptr);
}

}  // namespace

TEST_F(WglTest, BitmapContextDrawsIntoTheDibRowsInGLOrder)
{
    DibDC dib(16, 8);
    PIXELFORMATDESCRIPTOR d = Descriptor(PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI, 32);
    int format = ChoosePixelFormat(dib.dc, &d);
    ASSERT_GT(format, 0);
    // The format must be on the DC before a context is created, as the refusal test below shows.
    ASSERT_TRUE(SetPixelFormat(dib.dc, format, &d));
    EXPECT_EQ(GetPixelFormat(dib.dc), format);
    PIXELFORMATDESCRIPTOR got;
    ASSERT_GT(DescribePixelFormat(dib.dc, format, sizeof(got), &got), 0);
    EXPECT_TRUE(got.dwFlags & PFD_DRAW_TO_BITMAP);
    EXPECT_EQ(got.cAlphaBits, 8);

    HGLRC rc = wglCreateContext(dib.dc);
    ASSERT_NE(rc, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dib.dc, rc));
    EXPECT_EQ(wglGetCurrentContext(), rc);
    EXPECT_EQ(wglGetCurrentDC(), dib.dc);
    GLint alpha = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    EXPECT_EQ(alpha, 8);
    DrawLowerHalfRed(16, 8);
    // The drawing has to be complete before the bitmap's memory is read directly.
    glFinish();
    // GL row 0 (the bottom of the picture) is memory row 0: red there, blue at row 7.
    const unsigned char* low = dib.pixel(3, 0);
    const unsigned char* high = dib.pixel(3, 7);
    EXPECT_EQ(low[0], 0);
    EXPECT_EQ(low[2], 255);
    EXPECT_EQ(high[0], 255);
    EXPECT_EQ(high[2], 0);
    // The clear colour has alpha 1, which arrives as 255.
    EXPECT_EQ(high[3], 255);
    // Swapping a single-buffered bitmap changes nothing.
    EXPECT_TRUE(SwapBuffers(dib.dc));
    EXPECT_EQ(dib.pixel(3, 0)[2], 255);

    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_TRUE(wglDeleteContext(rc));
    // The live count shows that the context is really gone and not merely released.
    EXPECT_EQ(dmxgl::LiveContextCount(), 0);
}

TEST_F(WglTest, FormatsAndMakeCurrentRefuseWhatDoesNotFit)
{
    DibDC dib16(8, 8, 16);
    PIXELFORMATDESCRIPTOR bitmap = Descriptor(PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI, 32);
    PIXELFORMATDESCRIPTOR window = Descriptor(PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER, 32);
    // A 16-bit DIB section gets no format; neither does a window request on a memory DC.
    EXPECT_EQ(ChoosePixelFormat(dib16.dc, &bitmap), 0);
    DibDC dib(8, 8);
    EXPECT_EQ(ChoosePixelFormat(dib.dc, &window), 0);
    // A null descriptor is answered with 0, like any other request that finds no format.
    EXPECT_EQ(ChoosePixelFormat(dib.dc, nullptr), 0);
    // No context without a format.
    EXPECT_EQ(wglCreateContext(dib.dc), nullptr);

    int format = ChoosePixelFormat(dib.dc, &bitmap);
    // Only the depth differs, 16 against 32, which is enough to get a second format for the
    // mismatch check.
    PIXELFORMATDESCRIPTOR shallow = Descriptor(PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI, 16);
    int other = ChoosePixelFormat(dib.dc, &shallow);
    EXPECT_NE(format, other);
    ASSERT_TRUE(SetPixelFormat(dib.dc, format, &bitmap));
    HGLRC rc = wglCreateContext(dib.dc);
    ASSERT_NE(rc, nullptr);
    // Another DC with another format, one without a surface, and the failing switch.
    DibDC second(8, 8);
    ASSERT_TRUE(SetPixelFormat(second.dc, other, &shallow));
    // Both bitmaps are 8 by 8 at 32 bits, so the format is the only thing that can cause the
    // refusal.
    EXPECT_FALSE(wglMakeCurrent(second.dc, rc));
    // A null DC is accepted only together with a null context, which is the call that releases the
    // current one.
    EXPECT_FALSE(wglMakeCurrent(nullptr, rc));
    // A context has to be current before the forced failure, or the check for none afterwards
    // would prove nothing.
    ASSERT_TRUE(wglMakeCurrent(dib.dc, rc));
    dmxgl::TestSwitches().failMakeCurrent = true;
    EXPECT_FALSE(wglMakeCurrent(dib.dc, rc));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);  // a failure leaves none current
    dmxgl::TestSwitches().failMakeCurrent = false;
    EXPECT_TRUE(wglMakeCurrent(dib.dc, rc));

    // This switch is a count, not a flag: it fails one call, and the next one gives the earlier
    // format again.
    dmxgl::TestSwitches().failChoosePixelFormat = 1;
    EXPECT_EQ(ChoosePixelFormat(dib.dc, &bitmap), 0);
    EXPECT_EQ(ChoosePixelFormat(dib.dc, &bitmap), format);
    dmxgl::TestSwitches().failSetPixelFormat = true;
    EXPECT_FALSE(SetPixelFormat(second.dc, format, &bitmap));
    wglDeleteContext(rc);
}

TEST_F(WglTest, WindowBackBufferIsSwappedUpright)
{
    HWND window = PlainWindow("GL Test Window");
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    RECT client;
    GetClientRect(window, &client);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    int w = client.right, h = client.bottom;
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR d = Descriptor(PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER, 32);
    int format = ChoosePixelFormat(dc, &d);
    ASSERT_GT(format, 0);
    ASSERT_TRUE(SetPixelFormat(dc, format, &d));
    // A window keeps its first format.
    EXPECT_FALSE(SetPixelFormat(dc, format + 1, &d));
    HGLRC rc = wglCreateContext(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    DrawLowerHalfRed(w, h);
    // One probe sits near the top and one near the bottom, both well away from the line where the
    // colours meet.
    POINT top{5, 2}, bottom{5, h - 3};
    ClientToScreen(window, &top);
    ClientToScreen(window, &bottom);
    RECT frame;
    GetWindowRect(window, &frame);
    std::uint32_t before = 0;
    // WindowPixel is given positions from the frame's corner, so the client points go to screen
    // coordinates and the frame's origin is subtracted.
    ASSERT_TRUE(dmxwin::WindowPixel(window, top.x - frame.left, top.y - frame.top, &before));
    EXPECT_NE(before, 0x0000FFu);  // not drawn before the swap
    ASSERT_TRUE(SwapBuffers(dc));
    std::uint32_t upper = 0, lower = 0;
    ASSERT_TRUE(dmxwin::WindowPixel(window, top.x - frame.left, top.y - frame.top, &upper));
    ASSERT_TRUE(dmxwin::WindowPixel(window, bottom.x - frame.left, bottom.y - frame.top, &lower));
    // These values read as red, green, blue from the high byte down, so 0x0000FF is blue. Blue on
    // top means the picture stands upright, unlike in the DIB section, where GL's bottom row comes
    // first in memory.
    EXPECT_EQ(upper, 0x0000FFu);
    EXPECT_EQ(lower, 0xFF0000u);
    // The context is released and deleted while its DC and window still exist.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(rc);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

TEST_F(WglTest, PbufferRendersAndReadsBack)
{
    // No context is current at this point, and the entry points are still expected to be found.
    auto choose = reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(wglGetProcAddress("wglChoosePixelFormatARB"));
    auto create = reinterpret_cast<PFNWGLCREATEPBUFFERARBPROC>(wglGetProcAddress("wglCreatePbufferARB"));
    auto query = reinterpret_cast<PFNWGLQUERYPBUFFERARBPROC>(wglGetProcAddress("wglQueryPbufferARB"));
    ASSERT_TRUE(choose && create && query);
    HDC screen = GetDC(nullptr);
    // The list is made of name and value pairs and ends with a single 0. The 0 before it is the
    // value for double buffering.
    const int attributes[] = {WGL_SUPPORT_OPENGL_ARB,
                              1,
                              WGL_DRAW_TO_PBUFFER_ARB,
                              1,
                              WGL_PIXEL_TYPE_ARB,
                              WGL_TYPE_RGBA_ARB,
                              WGL_RED_BITS_ARB,
                              8,
                              WGL_GREEN_BITS_ARB,
                              8,
                              WGL_BLUE_BITS_ARB,
                              8,
                              WGL_ALPHA_BITS_ARB,
                              8,
                              WGL_DEPTH_BITS_ARB,
                              24,
                              WGL_DOUBLE_BUFFER_ARB,
                              0,
                              0};
    // The list of float attributes is empty and holds just its terminator.
    const float none[] = {0};
    int format = 0;
    UINT count = 0;
    ASSERT_TRUE(choose(screen, attributes, none, 1, &format, &count));
    ASSERT_EQ(count, 1u);
    // A width of 0 gives no pbuffer.
    EXPECT_EQ(create(screen, format, 0, 5, nullptr), nullptr);
    HPBUFFERARB pb = create(screen, format, 10, 6, nullptr);
    // The screen DC serves only to choose the format and create the pbuffer, which then has a DC
    // of its own.
    ReleaseDC(nullptr, screen);
    ASSERT_NE(pb, nullptr);
    int w = 0;
    EXPECT_TRUE(query(pb, WGL_PBUFFER_WIDTH_ARB, &w));
    EXPECT_EQ(w, 10);
    HDC dc = wglGetPbufferDCARB(pb);
    HGLRC rc = wglCreateContext(dc);
    ASSERT_NE(rc, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    DrawLowerHalfRed(10, 6);
    unsigned char px[4] = {0, 0, 0, 0};
    // glReadPixels counts rows from the bottom, so row 0 is red and row 5, the top of 6, is blue.
    // In BGRA order red is byte 2 and blue byte 0.
    glReadPixels(2, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[2], 255);
    glReadPixels(2, 5, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(rc);
    // The DC goes back to the pbuffer before the pbuffer is destroyed.
    EXPECT_EQ(wglReleasePbufferDCARB(pb, dc), 1);
    EXPECT_TRUE(wglDestroyPbufferARB(pb));
}

TEST_F(WglTest, ExtensionStringAndNoAlphaSwitch)
{
    // The list is copied into a string of its own before a switch changes what the layer reports.
    std::string all = wglGetExtensionsStringEXT();
    EXPECT_NE(all.find("WGL_ARB_pixel_format"), std::string::npos);
    EXPECT_NE(all.find("WGL_ARB_pbuffer"), std::string::npos);
    dmxgl::TestSwitches().noPbufferExtension = true;
    EXPECT_EQ(std::string(wglGetExtensionsStringARB(nullptr)).find("WGL_ARB_pbuffer"), std::string::npos);

    // The switch is set before a format is chosen. The descriptor still asks for 8 alpha bits, but
    // the context must report 0.
    dmxgl::TestSwitches().noAlphaBits = true;
    DibDC dib(8, 4);
    PIXELFORMATDESCRIPTOR d = Descriptor(PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI, 32);
    ASSERT_TRUE(SetPixelFormat(dib.dc, ChoosePixelFormat(dib.dc, &d), &d));
    HGLRC rc = wglCreateContext(dib.dc);
    ASSERT_TRUE(wglMakeCurrent(dib.dc, rc));
    // Starting at -1 makes sure that the 0 expected below was written by GL.
    GLint alpha = -1;
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    EXPECT_EQ(alpha, 0);
    DrawLowerHalfRed(8, 4);
    // The frame reaches the bitmap at the swap, opaque and in blue, green, red order.
    ASSERT_TRUE(SwapBuffers(dib.dc));
    EXPECT_EQ(dib.pixel(1, 0)[2], 255);
    // The drawing surface has no alpha to copy, so this byte must be filled in as 255.
    EXPECT_EQ(dib.pixel(1, 0)[3], 255);
    EXPECT_EQ(dib.pixel(1, 3)[0], 255);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(rc);
}

TEST_F(WglTest, MemoryThatHasGoneIsNeverWritten)
{
    // The bitmap goes while its context is still current: releasing the context writes nothing.
    DibDC* dib = new DibDC(32, 16);
    PIXELFORMATDESCRIPTOR d = Descriptor(PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI, 32);
    ASSERT_TRUE(SetPixelFormat(dib->dc, ChoosePixelFormat(dib->dc, &d), &d));
    HGLRC rc = wglCreateContext(dib->dc);
    ASSERT_TRUE(wglMakeCurrent(dib->dc, rc));
    DrawLowerHalfRed(32, 16);
    // The frame has been drawn but neither finished nor swapped, so it may still be waiting to be
    // copied when the memory goes.
    delete dib;
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(wglDeleteContext(rc));

    // Another context becomes current; then the first one's bitmap goes, then the context.
    dib = new DibDC(32, 16);
    // This one lives until the test ends and so outlasts the context that draws into it.
    DibDC other(16, 16);
    ASSERT_TRUE(SetPixelFormat(dib->dc, ChoosePixelFormat(dib->dc, &d), &d));
    ASSERT_TRUE(SetPixelFormat(other.dc, ChoosePixelFormat(other.dc, &d), &d));
    rc = wglCreateContext(dib->dc);
    HGLRC second = wglCreateContext(other.dc);
    ASSERT_TRUE(wglMakeCurrent(dib->dc, rc));
    DrawLowerHalfRed(32, 16);
    // Switching away is the first context's last use of its bitmap, which still exists here. After
    // that the bitmap goes before its context does.
    ASSERT_TRUE(wglMakeCurrent(other.dc, second));
    delete dib;
    EXPECT_TRUE(wglDeleteContext(rc));
    // The second context is still current when it is deleted, and that must succeed as well.
    EXPECT_TRUE(wglDeleteContext(second));

    // A window resized between frames gets a new back buffer; the old frame reaches the old one
    // before it goes.
    HWND window = PlainWindow("GL Resize Window");
    ShowWindow(window, SW_SHOW);
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR w = Descriptor(PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER, 32);
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &w), &w));
    rc = wglCreateContext(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    DrawLowerHalfRed(100, 60);
    // The window grows from 120 by 100 to 200 by 160 with no swap since the last drawing, so a
    // frame of the old size is outstanding. SWP_NOZORDER makes the null window argument ignored.
    SetWindowPos(window, nullptr, 10, 10, 200, 160, SWP_NOZORDER);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    RECT client;
    GetClientRect(window, &client);
    // The second frame uses the client size read after the resize and so covers the whole of the
    // new area.
    DrawLowerHalfRed(client.right, client.bottom);
    EXPECT_TRUE(SwapBuffers(dc));
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(rc);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}
