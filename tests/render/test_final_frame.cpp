// The OpenGL final frame: the picture against the software render, the pass
// offsets, fitting into a larger bitmap with composing, the three surfaces
// (pbuffer, render-buffer window, the bitmap) with the window's place, the
// failing window and bitmap pixel formats, aborts and the empty frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "GLFixtures.h"
#include "document/DefaultsLibrary.h"
#include "render/AbortState.h"
#include "toolkit/qrRect.h"
#include "toolkit/qrWindow.h"

using namespace rendertest;
using namespace gltest;

namespace {

// A red ABSOLUTE quad and the library's unit sphere (scaled up) before "dflt_cam".
struct FrameScene : TestScene {
    ObjectP* quad;
    FrameScene() : TestScene(Vector3(0, 0, 500), Vector3(0, 0, 0))
    {
        MaterialX* red = material("red", ColorRGBA(1, 0, 0, 1), MaterialAbsolute);
        quad = mesh("quad",
                    {Vector3(-120, -20, 0), Vector3(-20, -20, 0), Vector3(-20, 80, 0), Vector3(-120, 80, 0)},
                    {{0, 1, 2, 3}}, red);
        light("key", LightDirectional);  // shining along -z, from the camera's side
        // The library's unit sphere, its points and faces copied into a mesh of this scene.
        auto* library = dynamic_cast<ObjectP*>(LibraryObject("sphere"));
        if (library) {
            PolyMesh& source = library->polyMesh();
            std::vector<Vector3> points;
            for (int i = 0; i < source.pointCount(); ++i)
                points.push_back(source.point(i) * 50.0 + Vector3(70, -10, 0));
            std::vector<std::vector<int>> faces;
            for (int i = 0; i < source.polygonCount(); ++i) {
                int kind = 0, part = 0, n = 0, nUV = 0, nNormals = 0, group = 0;
                const int *vertices = nullptr, *uvs = nullptr, *normals = nullptr;
                source.getPolygonRefs(i, &kind, &part, &n, &vertices, &nUV, &uvs, &nNormals, &normals, &group);
                if (kind == 0 && vertices)
                    faces.emplace_back(vertices, vertices + n);
            }
            mesh("sphere", points, faces, defaultMaterial);
        }
        SetGLCurrentScene(&scene);
    }
};

// What the escape probe sees at each abort poll of the render.
struct PollWatch {
    DimenRenderView* view = nullptr;
    int calls = 0;
    int abortAt = -1;
    bool windowSeen = false;
    bool windowVisible = false;
    std::string title;
    int abortAtPass = -1;
    RECT windowClient{0, 0, 0, 0};
    RECT windowFrame{0, 0, 0, 0};
    int titledWindows = 0;  // the most windows of the render buffer's title seen at once
};
PollWatch gWatch;

const char* const kBufferTitle = "3D Dimensiator OpenGL Render Buffer - Please Wait";

// How many top-level windows carry the render buffer's title.
int TitledWindows()
{
    int n = 0;
    EnumWindows(
        [](HWND w, LPARAM count) -> BOOL {
            char text[80] = "";
            GetWindowTextA(w, text, sizeof text);
            if (std::strcmp(text, kBufferTitle) == 0)
                ++*reinterpret_cast<int*>(count);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&n));
    return n;
}

bool WatchingEscape()
{
    ++gWatch.calls;
    // Any window of the render buffer's title on the screen, whoever holds it.
    gWatch.titledWindows = std::max(gWatch.titledWindows, TitledWindows());
    if (qrWindow* w = gWatch.view ? gWatch.view->renderBufferWindow() : nullptr) {
        gWatch.windowSeen = true;
        gWatch.windowVisible = IsWindowVisible(w->hwnd()) != 0;
        gWatch.title = w->title();
        GetClientRect(w->hwnd(), &gWatch.windowClient);
        GetWindowRect(w->hwnd(), &gWatch.windowFrame);
    }
    return gWatch.calls == gWatch.abortAt ||
           static_cast<int>(LastFinalFramePassOffsets().size()) == gWatch.abortAtPass;
}
bool NoCapsLock()
{
    return false;
}

class FinalFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetGLState();
        RegisterClassesOnce();
        // A library loaded here goes again at the end: other tests render without one.
        loadedLibrary = !DefaultsLibrary();
        if (loadedLibrary) {
            ASSERT_EQ(LoadDefaultsLibrary(), 0);
        }
        owned.reset(new DimenRenderView());
        gWatch = PollWatch();
        gWatch.view = &view();
        SetRenderKeyProbes(WatchingEscape, NoCapsLock);
    }
    void TearDown() override
    {
        SetRenderKeyProbes(nullptr, nullptr);
        owned.reset();
        ResetGLState();
        if (loadedLibrary)
            DeleteDefaultsLibrary();
    }
    void prepare(FrameScene& t, int width, int height, int samples)
    {
        view().setSource(&t.scene, 0);
        view().setRenderSize(width, height);
        view().getRenderSettings()->samplesPerAxis = static_cast<unsigned char>(samples);
        view().getRenderSettings()->softenMode = 0;
    }
    std::unique_ptr<DimenRenderView> owned;
    DimenRenderView& view() { return *owned; }
    bool loadedLibrary = false;
};

bool Covered(qrBitmap& b, int x, int y)
{
    return b.pixelAddress(x, y)[3] > 127;
}

}  // namespace

TEST_F(FinalFrameTest, MatchesTheSoftwareRenderAndJittersEachSample)
{
    FrameScene t;
    view().setAntiAliasLevel(1);
    prepare(t, 320, 240, 2);
    qrBitmap gl(320, 240, 32), soft(320, 240, 32);
    ASSERT_EQ(view().renderFinalFrame(&gl, false, false, true, 1.0f), 0);
    testing::internal::CaptureStdout();
    view().renderToBitmapDirect(&soft, false, 1.0f);
    testing::internal::GetCapturedStdout();
    WritePNG(TempPath("final_frame"), gl.pixelAddress(0, 0), 320, 240, gl.stride(), false);
    WritePNG(TempPath("final_frame_software"), soft.pixelAddress(0, 0), 320, 240, soft.stride(), false);

    // Same silhouette within one pixel: a pixel covered in one is covered near it in the other.
    int covered = 0, stray = 0;
    for (int y = 1; y < 239; ++y)
        for (int x = 1; x < 319; ++x) {
            bool a = Covered(gl, x, y), b = Covered(soft, x, y);
            covered += a;
            if (a == b)
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    near = near || Covered(a ? soft : gl, x + dx, y + dy) == a;
            stray += !near;
        }
    EXPECT_GT(covered, 5000);
    EXPECT_TRUE(Covered(gl, 224, 130));  // the sphere's middle
    EXPECT_TRUE(Covered(soft, 224, 130));
    EXPECT_EQ(stray, 0);
    // The ABSOLUTE quad's colour within two levels (row 0 is the top: the quad lies left, upper).
    const std::uint8_t* g = gl.pixelAddress(100, 90);
    const std::uint8_t* s = soft.pixelAddress(100, 90);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(g[k], s[k], 2) << k;
    EXPECT_EQ(g[2], 255);

    const std::vector<Vector2> four = {{-0.5, -0.5}, {0, -0.5}, {-0.5, 0}, {0, 0}};
    const std::vector<Vector2>& offsets = LastFinalFramePassOffsets();
    ASSERT_EQ(offsets.size(), four.size());
    for (std::size_t i = 0; i < four.size(); ++i) {
        EXPECT_EQ(offsets[i].x, four[i].x) << i;
        EXPECT_EQ(offsets[i].y, four[i].y) << i;
    }
    view().getRenderSettings()->samplesPerAxis = 1;
    ASSERT_EQ(view().renderFinalFrame(&gl, false, false, true, 1.0f), 0);
    ASSERT_EQ(LastFinalFramePassOffsets().size(), 1u);
    EXPECT_EQ(LastFinalFramePassOffsets()[0].x, -0.5);
    EXPECT_EQ(LastFinalFramePassOffsets()[0].y, -0.5);
}

TEST_F(FinalFrameTest, FitsIntoALargerBitmapAndComposes)
{
    FrameScene t;
    prepare(t, 640, 480, 1);
    qrBitmap bitmap(320, 320, 32);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 320; ++x)
            std::memcpy(bitmap.pixelAddress(x, y), "\x11\x22\x33\x44", 4);
    view().getRenderSettings()->channels = 3;
    view().setBackgroundColor(ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f));
    ASSERT_EQ(view().renderFinalFrame(&bitmap, true, false, true, 1.0f), 0);
    WritePNG(TempPath("final_frame_fit"), bitmap.pixelAddress(0, 0), 320, 320, bitmap.stride(), false);
    int marker = 0, cleared = 0, opaque = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::uint8_t* p = bitmap.pixelAddress(x, y);
            bool isMarker = std::memcmp(p, "\x11\x22\x33\x44", 4) == 0;
            bool zero = p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0;
            if (y < 40)
                cleared += zero;
            else if (y >= 280)
                marker += isMarker;
            else
                opaque += p[3] == 255;
        }
    EXPECT_EQ(cleared, 320 * 40);
    EXPECT_EQ(marker, 320 * 40);
    EXPECT_EQ(opaque, 320 * 240);
    // The empty background shows as the background colour blended in (blue).
    const std::uint8_t* corner = bitmap.pixelAddress(2, 42);
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[2], 0);
}

TEST_F(FinalFrameTest, SurfacesPbufferWindowAndBitmap)
{
    FrameScene t;
    prepare(t, 200, 150, 1);
    qrBitmap small(200, 150, 32);
    ASSERT_EQ(view().renderFinalFrame(&small, false, false, false, 1.0f), 0);
    EXPECT_FALSE(gWatch.windowSeen) << "the pbuffer draws without a window";
    EXPECT_EQ(gWatch.titledWindows, 0);
    EXPECT_EQ(view().renderBufferContext(), nullptr);

    gWatch = PollWatch();
    gWatch.view = &view();
    ASSERT_EQ(view().renderFinalFrame(&small, false, false, true, 1.0f), 0);
    ASSERT_TRUE(gWatch.windowSeen);
    EXPECT_TRUE(gWatch.windowVisible);
    EXPECT_EQ(gWatch.title, kBufferTitle);
    EXPECT_EQ(gWatch.windowClient.right, 200);
    EXPECT_EQ(gWatch.windowClient.bottom, 150);
    RECT area;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    int cx = GetSystemMetrics(SM_CXDLGFRAME), cy = GetSystemMetrics(SM_CYDLGFRAME),
        c = GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(gWatch.windowFrame.left, area.right - 200 - 2 * cx);
    EXPECT_EQ(gWatch.windowFrame.top, area.bottom - 150 - 2 * cy - c);
    EXPECT_EQ(gWatch.windowFrame.right, area.right);
    EXPECT_EQ(gWatch.windowFrame.bottom, area.bottom);
    EXPECT_EQ(view().renderBufferWindow(), nullptr);
    // One window during the render, none after it: hidden and deleted.
    EXPECT_EQ(gWatch.titledWindows, 1);
    EXPECT_EQ(TitledWindows(), 0);
    EXPECT_EQ(FindWindowA(nullptr, kBufferTitle), nullptr);
    HGLRC kept = view().renderBufferContext();
    ASSERT_NE(kept, nullptr);
    int contexts = dmxgl::LiveContextCount();
    EXPECT_NEAR(small.pixelAddress(40, 55)[2], 255, 1);  // the red quad drawn through the window

    // A second render reuses the kept context.
    ASSERT_EQ(view().renderFinalFrame(&small, false, false, true, 1.0f), 0);
    EXPECT_EQ(view().renderBufferContext(), kept);
    EXPECT_EQ(dmxgl::LiveContextCount(), contexts);

    // Wider than the work area: the bitmap's own context, no window.
    {
        DimenRenderView wideView;
        wideView.setSource(&t.scene, 0);
        wideView.setRenderSize(2000, 100);
        wideView.getRenderSettings()->samplesPerAxis = 1;
        gWatch = PollWatch();
        gWatch.view = &wideView;
        qrBitmap wide(2000, 100, 32);
        ASSERT_EQ(wideView.renderFinalFrame(&wide, false, false, true, 1.0f), 0);
        EXPECT_FALSE(gWatch.windowSeen);
        EXPECT_EQ(gWatch.titledWindows, 0);
        EXPECT_NE(wideView.renderBufferContext(), nullptr);
    }
}

TEST_F(FinalFrameTest, AFailingPixelFormatShowsItsSurfaceAndCleansUp)
{
    // The render-buffer window's pixel format fails with (3); a bitmap too wide for the work area
    // draws into itself, and its pixel format fails with (4).  Either way: the message, clean-up,
    // the allocation failure, and the bitmap as it was.
    FrameScene t;
    struct Case {
        int width, height;
        const char* text;
    } cases[] = {
        {200, 150,
         "There has been a problem with OpenGL. Please update your video card drivers and try again. (3)"},
        {2000, 100,
         "There has been a problem with OpenGL. Please update your video card drivers and try again. (4)"},
    };
    for (const Case& k : cases) {
        DimenRenderView failing;
        failing.setSource(&t.scene, 0);
        failing.setRenderSize(k.width, k.height);
        failing.getRenderSettings()->samplesPerAxis = 1;
        const ColorRGBA background(0.3f, 0.55f, 0.8f, 0.4f);
        failing.setBackgroundColor(background);
        qrBitmap bitmap(k.width, k.height, 32);
        for (int y = 0; y < k.height; ++y)
            std::memset(bitmap.pixelAddress(0, y), 0x5A, static_cast<std::size_t>(k.width) * 4);
        gWatch = PollWatch();
        gWatch.view = &failing;
        const int boxes = dmxwin::LastMessageBox().count;
        dmxgl::TestSwitches().failChoosePixelFormat = 2;
        EXPECT_THROW(failing.renderFinalFrame(&bitmap, false, false, true, 1.0f), std::bad_alloc) << k.width;
        dmxgl::TestSwitches().failChoosePixelFormat = 0;
        // The pixel-format set-up failure, then the problem with the surface's number.
        EXPECT_EQ(dmxwin::LastMessageBox().count, boxes + 2) << k.width;
        EXPECT_EQ(dmxwin::LastMessageBox().text, k.text);
        EXPECT_EQ(PollAbort(), 0) << "a failure, not an abort";
        EXPECT_EQ(failing.renderBufferWindow(), nullptr);
        EXPECT_EQ(failing.renderBufferContext(), nullptr);
        EXPECT_EQ(wglGetCurrentContext(), nullptr);
        EXPECT_EQ(CurrentAbortCallback(), nullptr);
        const ColorRGBA& b = failing.getDrawState()->backgroundColor;
        EXPECT_TRUE(b.r == background.r && b.g == background.g && b.b == background.b && b.a == background.a);
        for (int y : {0, k.height / 2, k.height - 1})
            for (int x : {0, k.width / 2, k.width - 1})
                EXPECT_EQ(bitmap.pixelAddress(x, y)[1], 0x5A) << k.width << ": " << x << ", " << y;
    }
}

TEST_F(FinalFrameTest, AbortsAndTheEmptyFrameLeaveTheViewAsItWas)
{
    FrameScene t;
    prepare(t, 160, 120, 2);
    t.camera->setAspect(1.25);
    const ColorRGBA background(0.3f, 0.55f, 0.8f, 0.4f);
    view().setBackgroundColor(background);
    view().getDrawState()->drawPixelAspect = 0.9f;
    qrBitmap bitmap(160, 120, 32);
    auto expectUnchanged = [&]() {
        EXPECT_EQ(t.camera->aspect(), 1.25);
        const ColorRGBA& b = view().getDrawState()->backgroundColor;
        EXPECT_EQ(b.r, background.r);
        EXPECT_EQ(b.g, background.g);
        EXPECT_EQ(b.b, background.b);
        EXPECT_EQ(b.a, background.a);
        EXPECT_EQ(view().getDrawState()->drawPixelAspect, 0.9f);
        EXPECT_EQ(CurrentAbortCallback(), nullptr);
        EXPECT_EQ(view().renderBufferWindow(), nullptr);
    };

    gWatch.abortAt = 1;
    EXPECT_EQ(view().renderFinalFrame(&bitmap, true, false, true, 1.0f), -1);
    expectUnchanged();

    // Escape held at the third sample's poll.
    gWatch = PollWatch();
    gWatch.view = &view();
    gWatch.abortAtPass = 3;
    EXPECT_THROW(view().renderFinalFrame(&bitmap, true, false, true, 1.0f), std::bad_alloc);
    EXPECT_NE(PollAbort(), 0) << "an abort, not a failure";
    EXPECT_EQ(LastFinalFramePassOffsets().size(), 3u);
    SetAbortRequested(0, 0);
    expectUnchanged();

    gWatch = PollWatch();
    prepare(t, 0, 120, 2);
    EXPECT_EQ(view().renderFinalFrame(&bitmap, true, false, true, 1.0f), -1);
    expectUnchanged();
    EXPECT_EQ(gWatch.calls, 0);
}

TEST_F(FinalFrameTest, ASurfaceThatCannotBeMadeCurrentFailsWithoutDrawingElsewhere)
{
    FrameScene t;
    prepare(t, 64, 48, 1);
    // Another view's context is current on its own bitmap, cleared to white.
    BitmapSurface other(64, 48);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    qrBitmap bitmap(64, 48, 32);
    dmxgl::TestSwitches().failMakeCurrent = true;
    EXPECT_THROW(view().renderFinalFrame(&bitmap, false, false, true, 1.0f), std::bad_alloc);
    dmxgl::TestSwitches().failMakeCurrent = false;
    EXPECT_EQ(PollAbort(), 0) << "a failure, not an abort";
    EXPECT_EQ(view().renderBufferWindow(), nullptr);
    // The other view's pixels are untouched (the red quad would be at its left).
    for (int x : {10, 32, 54})
        EXPECT_EQ(other.bitmap.pixelAddress(x, 24)[2], 255) << x;
    EXPECT_EQ(other.bitmap.pixelAddress(20, 30)[1], 255);
}
