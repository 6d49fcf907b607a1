// The render view's OpenGL outputs and its contexts: pixel-format fallbacks
// and failures with their messages, the pbuffer probe and context, the draft
// bitmap with its depth mask, drawing into a toolkit window, and a software
// render fitted into a bitmap.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "GLFixtures.h"
#include "toolkit/qrRect.h"
#include "toolkit/qrWindow.h"

using namespace rendertest;
using namespace gltest;

namespace {

// Several tests leave failure switches set when they end and expect absolute context counts such
// as 0 or 1, so they rely on the reset on both sides. TearDown also runs when an ASSERT leaves a
// test early.
class GLViewTest : public testing::Test {
protected:
    void SetUp() override { ResetGLState(); }
    void TearDown() override { ResetGLState(); }
};

// A red unlit square in front of "dflt_cam", above the middle of the picture.
struct SquareScene : TestScene {
    ObjectP* square;
    // The square spans y 20 to 120 and x -60 to 60 around a view aimed at the origin, so it stays
    // wholly above the centre line. That lets one pixel in the upper half and one in the lower
    // tell an upright picture from a flipped one.
    SquareScene() : TestScene(Vector3(0, 0, 500), Vector3(0, 0, 0))
    {
        // The absolute style ignores lights, so the tests can compare with exact red (255, 0, 0)
        // without adding a light.
        MaterialX* red = material("red", ColorRGBA(1, 0, 0, 1), MaterialAbsolute);
        square = mesh("square",
                      {Vector3(-60, 20, 0), Vector3(60, 20, 0), Vector3(60, 120, 0), Vector3(-60, 120, 0)},
                      {{0, 1, 2, 3}}, red);
        // This registers a pointer to a member, so the fixture must outlive whatever draws the
        // current scene. Tests that never call setSource get their scene this way.
        SetGLCurrentScene(&scene);
    }
};

}  // namespace

TEST_F(GLViewTest, PixelFormatFallbackAndFailures)
{
    qrBitmap bitmap(16, 16, 32);
    HGLRC context = nullptr;
    qrDC* dc = nullptr;
    // The switch holds how many calls are to fail: 1 stops the first descriptor only, 2 stops the
    // fallback as well. The count is used up by the calls, so it is set again before the window
    // case.
    dmxgl::TestSwitches().failChoosePixelFormat = 1;
    makeBitmapContext(&bitmap, &context, &dc);  // the fallback descriptor finds a format
    EXPECT_NE(context, nullptr);
    EXPECT_EQ(dmxwin::LastMessageBox().count, 0);
    wglDeleteContext(context);
    // Cleared so that the null check after the throw shows that the failing call stored no
    // context.
    context = nullptr;

    dmxgl::TestSwitches().failChoosePixelFormat = 2;
    // EXPECT_THROW would check only the type const char*; catching by hand lets the text be
    // compared too.
    try {
        makeBitmapContext(&bitmap, &context, &dc);
        ADD_FAILURE() << "no throw";
    } catch (const char* text) {
        EXPECT_STREQ(text, "OpenGL Error. Unable to proceed.");
    }
    dmxwin::MessageBoxRecord box = dmxwin::LastMessageBox();
    // The count was still 0 after the fallback case, so the failing call alone showed two boxes.
    // Only the last one's text is kept for comparison.
    EXPECT_EQ(box.count, 2);
    EXPECT_EQ(box.text,
              "There has been a problem with OpenGL. Please update your video card drivers and try again. (2)");
    EXPECT_EQ(context, nullptr);

    dmxgl::TestSwitches().failSetPixelFormat = true;
    EXPECT_FALSE(choosePixelFormat(dc->getHDC(), true));
    EXPECT_EQ(dmxwin::LastMessageBox().text, "GL Setup Failure: SetupPixelFormat");
    dmxgl::TestSwitches().failSetPixelFormat = false;

    // A 16-bit bitmap gets no format; a window the "(1)" message.
    qrBitmap shallow(16, 16, 16);
    qrDC shallowDC(shallow);
    // No failure switch is active here: the refusal comes from the bitmap's depth alone.
    EXPECT_FALSE(choosePixelFormat(shallowDC.getHDC(), true));
    EXPECT_EQ(dmxwin::LastMessageBox().text, "GL Setup Failure: ChoosePixelFormat");
    qrWindow window(qrRect(10, 10, 110, 90), nullptr, "viewer", true, true, false, false);
    window.create();
    dmxgl::TestSwitches().failChoosePixelFormat = 2;
    // Starts null and is used after the throw, so makeWindowContext must hand out the DC before it
    // fails. The caller then has to delete it.
    qrDC* windowDC = nullptr;
    EXPECT_THROW(makeWindowContext(&window, &context, &windowDC), const char*);
    EXPECT_EQ(dmxwin::LastMessageBox().text,
              "There has been a problem with OpenGL. Please update your video card drivers and try again. (1)");
    // The window descriptor asks for the display's bits per pixel.
    EXPECT_EQ(windowFirstChoiceDescriptor().cColorBits, GetDeviceCaps(windowDC->getHDC(), BITSPIXEL));
    delete windowDC;
    delete dc;
}

TEST_F(GLViewTest, ExtensionNamesAndThePbufferProbe)
{
    // A plain substring search would wrongly accept "WGL_ARB_pbufferX" in the third case. The
    // fourth needs the search to go on after that partial match and find the whole name later in
    // the text.
    const struct {
        const char* text;
        const char* name;
        bool found;
    } cases[] = {
        {"WGL_ARB_pixel_format WGL_ARB_pbuffer", "WGL_ARB_pbuffer", true},
        {"WGL_ARB_pbuffer WGL_ARB_pixel_format", "WGL_ARB_pbuffer", true},
        {"WGL_ARB_pbufferX WGL_ARB_pixel_format", "WGL_ARB_pbuffer", false},
        {"WGL_ARB_pbufferX WGL_ARB_pbuffer", "WGL_ARB_pbuffer", true},
        {"", "WGL_ARB_pbuffer", false},
        {nullptr, "WGL_ARB_pbuffer", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasExtension(c.text, c.name), c.found) << (c.text ? c.text : "(null)");

    // The probe remembers its answer across calls, so an earlier one must be forgotten before the
    // switch can have an effect.
    resetPbufferProbe();
    dmxgl::TestSwitches().noPbufferExtension = true;
    EXPECT_FALSE(pbuffersSupported());
    dmxgl::TestSwitches().noPbufferExtension = false;
    EXPECT_FALSE(pbuffersSupported());  // not asked again
    EXPECT_EQ(pbufferProbeRuns(), 1);

    // Without a second reset the remembered false would last, although the extension is available
    // again.
    resetPbufferProbe();
    EXPECT_TRUE(pbuffersSupported());
    SquareScene t;
    qrBitmap bitmap(40, 30, 32);
    DimenPbufferContext* pb = makePbufferContext(&bitmap);
    ASSERT_NE(pb, nullptr);
    ASSERT_TRUE(pb->makeCurrent());
    glViewport(0, 0, 40, 30);
    GLDrawState state;
    state.drawModeFlags = 0;
    state.drawSize = Vector2(40, 30);
    ASSERT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), 0);
    unsigned char before[4], after[4];
    // GL counts rows from the bottom, so row 25 of 30 lies in the upper part, where the square is.
    glReadPixels(20, 25, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, before);
    pb->swapBuffers();
    glReadPixels(20, 25, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, after);
    EXPECT_EQ(std::memcmp(before, after, 4), 0);
    // Proves that the comparison above was of drawn red and not of two equal blank reads.
    EXPECT_EQ(before[0], 255);
    pb->readBack();
    EXPECT_EQ(bitmap.pixelAddress(20, 25)[2], 255);  // GL row r into bitmap row r
    delete pb;
    EXPECT_EQ(dmxgl::LiveContextCount(), 0);
}

TEST_F(GLViewTest, DraftBitmapWithDepthMask)
{
    SquareScene t;
    // Later counts are taken relative to this one.
    int contexts = dmxgl::LiveContextCount();
    {
        DimenRenderView view;
        // The bitmap remains the view's: a second call of the same size returns the same pointer,
        // and the test never deletes it.
        qrBitmap* draft = view.drawDraftToBitmap(qrRect(0, 0, 80, 60), 32, 0, false, false);
        ASSERT_NE(draft, nullptr);
        EXPECT_EQ(draft->bitsPerPixel(), 32);
        int opaque = 0, mismatched = 0;
        for (int r = 0; r < 60; ++r)
            for (int x = 0; x < 80; ++x) {
                const unsigned char* p = draft->pixelAddress(x, r);
                // Bitmap bytes run blue, green, red, alpha, so red is byte 2 and the mask byte 3.
                bool red = p[2] == 255 && p[1] == 0 && p[0] == 0;
                if (p[3] == 255)
                    ++opaque;
                else if (p[3] != 0)
                    ++mismatched;
                if (red != (p[3] == 255))
                    ++mismatched;  // the mask's rows line up with the colour rows
            }
        // A blank picture would have no mismatches either; this lower bound makes sure that the
        // square was drawn.
        EXPECT_GT(opaque, 300);
        EXPECT_EQ(mismatched, 0);
        // The square lies above the middle: in GL row order, in the upper rows.
        EXPECT_EQ(draft->pixelAddress(40, 50)[3], 255);
        EXPECT_EQ(draft->pixelAddress(40, 10)[3], 0);
        WritePNG(TempPath("draft"), draft->pixelAddress(0, 0), 80, 60, draft->stride(), true);

        HGLRC context = view.draftContext();
        EXPECT_EQ(view.drawDraftToBitmap(qrRect(0, 0, 80, 60), 32, 0, false, false), draft);
        EXPECT_EQ(view.draftContext(), context);
        // A new size gives a bitmap of that size, yet the count stays one above the start: draft
        // contexts must not pile up.
        qrBitmap* other = view.drawDraftToBitmap(qrRect(0, 0, 40, 30), 32, 0, false, false);
        EXPECT_EQ(other->width(), 40);
        EXPECT_EQ(dmxgl::LiveContextCount(), contexts + 1);
        // The last argument set to true drops the draft context after drawing; with false it was
        // kept for the next call.
        view.drawDraftToBitmap(qrRect(0, 0, 40, 30), 32, 0, false, true);
        EXPECT_EQ(view.draftContext(), nullptr);
        EXPECT_EQ(t.camera->aspect(), 4.0 / 3.0);  // put back
    }
    EXPECT_EQ(dmxgl::LiveContextCount(), contexts);

    // Without "dflt_cam" the draft path fails with the out-of-memory exception.
    TestScene plain;
    SetGLCurrentScene(&plain.scene);
    plain.scene.removeItem(plain.camera, kItemCamera);
    delete plain.camera;
    DimenRenderView view;
    EXPECT_THROW(view.drawDraftToBitmap(qrRect(0, 0, 8, 8), 32, 0, false, false), std::bad_alloc);
}

TEST_F(GLViewTest, DrawToWindowShowsTheSceneUpright)
{
    SquareScene t;
    DimenRenderView view;
    qrWindow window(qrRect(40, 40, 360, 300), nullptr, "viewer", true, true, false, false);
    ASSERT_EQ(window.create(), 0);
    window.show();
    UpdateWindow(window.hwnd());  // the toolkit paints its background first
    qrRect client;
    window.getClientRect(client);
    view.drawToWindow(&window, 0, nullptr);
    ASSERT_NE(view.windowContext(), nullptr);
    std::string path = TempPath("window");
    ASSERT_TRUE(dmxwin::SaveWindowPNG(window.hwnd(), path));
    std::printf("window: %s\n", path.c_str());
    // The square lies above the middle: a red pixel in the upper half of the client area.
    RECT frame;
    // WindowPixel counts from the corner of the window frame, not of the client area. Client
    // points are therefore turned into screen points and the frame's origin is subtracted, which
    // allows for border and title bar.
    GetWindowRect(window.hwnd(), &frame);
    POINT upper{client.width() / 2, client.height() / 4}, lower{client.width() / 2, client.height() * 3 / 4};
    ClientToScreen(window.hwnd(), &upper);
    ClientToScreen(window.hwnd(), &lower);
    std::uint32_t top = 0, bottom = 0;
    ASSERT_TRUE(dmxwin::WindowPixel(window.hwnd(), upper.x - frame.left, upper.y - frame.top, &top));
    ASSERT_TRUE(dmxwin::WindowPixel(window.hwnd(), lower.x - frame.left, lower.y - frame.top, &bottom));
    EXPECT_EQ(top, 0xFF0000u);
    EXPECT_NE(bottom, 0xFF0000u);

    // Under another root window the view makes a new window context and draws there.
    qrWindow second(qrRect(400, 40, 720, 300), nullptr, "second", true, true, false, false);
    second.create();
    second.show();
    UpdateWindow(second.hwnd());
    view.drawToWindow(&second, 0, nullptr);
    GetWindowRect(second.hwnd(), &frame);
    // The first window's client size still fits, since both windows are 320 x 260 outside and have
    // the same style.
    POINT p{client.width() / 2, client.height() / 4};
    ClientToScreen(second.hwnd(), &p);
    ASSERT_TRUE(dmxwin::WindowPixel(second.hwnd(), p.x - frame.left, p.y - frame.top, &top));
    EXPECT_EQ(top, 0xFF0000u);
    // The first window's context must be gone: the view holds one window context at a time.
    EXPECT_EQ(dmxgl::LiveContextCount(), 1);

    // A context that cannot be made current draws nothing.
    dmxgl::TestSwitches().failMakeCurrent = true;
    // With the square invisible, a draw that did happen would wipe out the red. Red still being
    // there proves that nothing was drawn.
    t.square->setOpacity(0.0);
    view.drawToWindow(&second, 0, nullptr);
    ASSERT_TRUE(dmxwin::WindowPixel(second.hwnd(), p.x - frame.left, p.y - frame.top, &top));
    EXPECT_EQ(top, 0xFF0000u);
    dmxgl::TestSwitches().failMakeCurrent = false;
    view.deleteViewContext();
    EXPECT_EQ(view.windowContext(), nullptr);
    EXPECT_EQ(dmxgl::LiveContextCount(), 0);
}

TEST_F(GLViewTest, RenderToBitmapFitsAndPutsSettingsBack)
{
    SquareScene t;
    DimenRenderView view;
    view.setSource(&t.scene, 0);
    view.setRenderSize(64, 48);
    view.setAntiAliasLevel(1);
    view.setUseAlphaMask(false);
    view.getRenderSettings()->smoothFlag = 1;
    view.setPixelAspect(1.0f);
    testing::internal::CaptureStdout();
    // The height limits the fit: 48 rows at 4:3 give 64 columns, and (100 - 64) / 2 = 18, so the
    // picture covers columns 18 to 81.
    qrBitmap* bitmap = view.renderToBitmap(100, 48, true, true, 1.0f);
    // Ends the capture before the ASSERT, which could otherwise return with stdout still
    // redirected.
    testing::internal::GetCapturedStdout();
    ASSERT_NE(bitmap, nullptr);
    // Centred: 64 columns from column 18; the columns beside keep the bitmap's first pixels.
    EXPECT_EQ(bitmap->pixelAddress(5, 24)[3], 0);
    EXPECT_EQ(bitmap->pixelAddress(95, 24)[3], 0);
    EXPECT_EQ(bitmap->pixelAddress(20, 47)[3], 255);      // background blended in, opaque
    // Row 0 is the top here, unlike the draft bitmap, where the square was found at row 50 of 60.
    EXPECT_NEAR(bitmap->pixelAddress(50, 8)[2], 255, 1);  // the red square, top rows
    double w = 0, h = 0;
    view.getRenderSize(&w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(view.getAntiAliasLevel(), 1);
    EXPECT_FALSE(view.usesAlphaMask());
    EXPECT_EQ(view.getRenderSettings()->smoothFlag, 1);
    EXPECT_FLOAT_EQ(view.pixelAspect(), 1.0f);
    EXPECT_EQ(view.image(), nullptr);
    WritePNG(TempPath("fitted"), bitmap->pixelAddress(0, 0), 100, 48, bitmap->stride(), false);
    // Unlike the draft bitmap, this one belongs to the caller.
    delete bitmap;
}

TEST_F(GLViewTest, ZeroSizeFramesAndViews)
{
    SquareScene t;
    DimenRenderView view;
    // An empty rectangle throws an int, distinct from the bad_alloc thrown for a missing camera.
    EXPECT_THROW(view.drawDraftToBitmap(qrRect(0, 0, 0, 0), 32, 0, false, false), int);
    // A frame without size draws no background quad and shifts nothing.
    BitmapSurface s(8, 8);
    GLDrawState state;
    state.drawSize = Vector2(0, 0);
    state.alphaCheckers = 1;
    EXPECT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), 0);
    releaseBackgroundTexture(&state);
    // A 0 x 0 render size gives no usable width to height ratio; the window draw below only has to
    // come through it.
    view.setRenderSize(0, 0);
    qrWindow window(qrRect(10, 10, 60, 40), nullptr, "tiny", true, true, false, false);
    window.create();
    view.drawToWindow(&window, 0, nullptr);
    view.deleteViewContext();
}

TEST_F(GLViewTest, PbufferWithoutContextIsNoSurface)
{
    resetPbufferProbe();
    // Asked before context creation is made to fail, so the null below comes from the failed
    // context and not from a negative probe.
    ASSERT_TRUE(pbuffersSupported());
    qrBitmap bitmap(16, 16, 32);
    dmxgl::TestSwitches().failCreateContext = true;
    EXPECT_EQ(makePbufferContext(&bitmap), nullptr);
    EXPECT_EQ(dmxgl::LiveContextCount(), 0);
}

TEST_F(GLViewTest, UnfittedRenderLargerThanTheBitmapStaysInside)
{
    SquareScene t;
    DimenRenderView view;
    view.setSource(&t.scene, 0);
    view.setRenderSize(64, 48);
    view.setAntiAliasLevel(1);
    testing::internal::CaptureStdout();
    // With fitting off, the 64 x 48 picture meets a 20 x 10 bitmap, so copying must stop at column
    // 19 and row 9.
    qrBitmap* bitmap = view.renderToBitmap(20, 10, false, true, 1.0f);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width(), 20);
    delete bitmap;
}

TEST_F(GLViewTest, ViewDestroyedWithItsWindowContext)
{
    SquareScene t;
    // Declared outside the inner block so that the window outlives the view, whose destructor
    // still has a context for it to release.
    qrWindow window(qrRect(40, 40, 200, 160), nullptr, "viewer", true, true, false, false);
    window.create();
    {
        DimenRenderView view;
        view.drawToWindow(&window, 0, nullptr);
        view.drawDraftToBitmap(qrRect(0, 0, 20, 10), 32, 0, false, false);
        // One context for the window and one for the draft; the view keeps both at once.
        EXPECT_EQ(dmxgl::LiveContextCount(), 2);
    }
    EXPECT_EQ(dmxgl::LiveContextCount(), 0);
    // The view's destructor must not leave a deleted context current on the thread.
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST_F(GLViewTest, DraftDrawsTheViewsSourceWithoutAnEditorScene)
{
    SquareScene t;
    // Undoes the registration made by the SquareScene constructor, so the draft can find the scene
    // and its camera only through setSource.
    SetGLCurrentScene(nullptr);
    DimenRenderView view;
    view.setSource(&t.scene, 0);
    qrBitmap* draft = view.drawDraftToBitmap(qrRect(0, 0, 80, 60), 32, 0, false, false);
    EXPECT_EQ(draft->pixelAddress(40, 50)[3], 255);
    EXPECT_EQ(draft->pixelAddress(40, 50)[2], 255);
}
