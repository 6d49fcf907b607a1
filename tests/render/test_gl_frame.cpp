// The OpenGL frame: background, grid and axes, lit objects, selection boxes,
// shading style 0, missing and degenerate cameras.
#include <gtest/gtest.h>

#include "GLFixtures.h"

using namespace rendertest;
using namespace gltest;

namespace {

// Draws frames into an off-screen surface and judges them by the pixels read back, along with GL
// state, counters and return codes. A test builds its scene and a BitmapSurface first, because the
// drawing needs that surface's context, then fills a GLDrawState and passes it to drawScene, or to
// clearFrame followed by drawFrameMask or drawGuides. Pixels are compared within a small tolerance
// where rounding or line placement may shift a result. GL state, the light table and the editor
// hooks are global, so the fixture resets GL state before and after each test.
class GLFrameTest : public testing::Test {
protected:
    void SetUp() override { ResetGLState(); }
    void TearDown() override { ResetGLState(); }
};

// A scene seen from above and in front: a sphere at the origin, a key light and an ambient one.
struct SphereScene : TestScene {
    ObjectP* ball;
    LightX* key;
    LightX* fill;
    // The ball is allocated here and handed to the scene; a test that wants it gone must detach it
    // with removeItem before deleting it.
    SphereScene() : TestScene(Vector3(0, 200, 500), Vector3(0, 0, 0))
    {
        camera->setLens(35.0);
        MaterialX* orange = material("orange", ColorRGBA(0.9f, 0.5f, 0.1f, 1));
        ball = new ObjectP(&scene, "ball");
        ball->setPrimitiveType(PrimitiveSphere);
        ball->setPrimVal1(80);
        // The primitive type and size were set after construction, so the mesh and bounds are
        // marked for rebuilding.
        ball->invalidate(RebuildMesh | BoundsStale);
        ball->setMaterial(0, orange->name(), true);
        key = light("key", LightDirectional, Vector3(-30, 30, 0));
        fill = light("fill", LightAmbient);
        fill->setIntensity(0.2);
        SetGLCurrentScene(&scene);
    }
};

}  // namespace

TEST_F(GLFrameTest, SceneWithGridLitObjectAndSelectionBox)
{
    SphereScene t;
    t.scene.select(t.ball);
    BitmapSurface s(320, 240);
    GLDrawState state;
    state.drawSize = Vector2(320, 240);
    // drawScene returns 0 for a drawn frame and -1 when there is no usable camera; ASSERT stops
    // the test before it reads meaningless pixels.
    ASSERT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), 0);
    std::printf("frame: %s\n", SaveSurface(s, "sphere").c_str());
    // Background corner.
    GLPixel corner = s.at(2, 238);
    EXPECT_NEAR(corner.r, 230, 1);
    EXPECT_NEAR(corner.g, 230, 1);
    // The grey may be off by one through rounding, but alpha must be exactly 0 where only the
    // background was painted.
    EXPECT_EQ(corner.a, 0);
}

namespace {

// Counts the pixels of a colour (each channel within tolerance).
int CountColour(BitmapSurface& s, int r, int g, int b, int tolerance = 1)
{
    glFinish();
    int n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            GLPixel p = s.at(x, y);
            if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance)
                ++n;
        }
    return n;
}

}  // namespace

TEST_F(GLFrameTest, GridAxesSmoothShadingAndSelectionColours)
{
    SphereScene t;
    ObjectP* second = new ObjectP(&t.scene, "second");
    second->setPrimitiveType(PrimitiveCube);
    second->setPrimVal1(40);
    second->setPrimVal2(40);
    second->setPrimVal3(40);
    second->invalidate(RebuildMesh | BoundsStale);
    // Set 150 along x, clear of the ball, so that both selection boxes show enough pixels of their
    // own colour.
    second->transform().setTranslate(Vector3(150, 0, 0));
    // The order matters: the box colour follows the position in the selection, red for the first
    // object and green for the second.
    t.scene.select(t.ball);
    t.scene.addToSelection(second);
    BitmapSurface s(320, 240);
    GLDrawState state;
    state.drawSize = Vector2(320, 240);
    ASSERT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), 0);
    SaveSurface(s, "selection");
    // Lower bounds rather than exact counts, because the number of pixels a line covers depends on
    // how it is rasterised.
    EXPECT_GT(CountColour(s, 204, 204, 204), 200);  // grid lines
    EXPECT_GT(CountColour(s, 128, 128, 128), 50);   // axes
    EXPECT_GT(CountColour(s, 255, 0, 0, 0), 100);   // first selection: red box
    EXPECT_GT(CountColour(s, 0, 255, 0, 0), 50);    // second: green box
    // Smooth shading: along the sphere's middle row neighbours differ little, the row a lot.
    int lo = 255, hi = 0, jump = 0;
    GLPixel previous = s.at(130, 128);
    for (int x = 131; x < 190; ++x) {
        GLPixel p = s.at(x, 128);
        lo = std::min(lo, p.r);
        hi = std::max(hi, p.r);
        jump = std::max(jump, std::abs(p.r - previous.r));
        previous = p;
    }
    EXPECT_GT(hi - lo, 25);
    // The two limits work together. A spread above 25 rules out one uniform colour, and a largest
    // step below 8 rules out flat facets: a ramp of 30 levels over the 59 pixels read moves only
    // about half a level per pixel.
    EXPECT_LT(jump, 8);
    EXPECT_EQ(glLightTable().used, 1);  // the ambient light is summed, not placed
}

TEST_F(GLFrameTest, ShadingStyleZeroDrawsLinesWithoutLights)
{
    SphereScene t;
    BitmapSurface s(320, 240);
    GLDrawState state;
    state.drawSize = Vector2(320, 240);
    state.shadingStyle = 0;
    // Without the ground grid, the dark lines counted below come from the ball.
    state.drawModeFlags &= ~DrawGroundGrid;
    ASSERT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), 0);
    SaveSurface(s, "wire");
    EXPECT_EQ(glLightTable().used, 0);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_GT(CountColour(s, 0, 0, 0), 300);         // closed lines in the plain colour
    // 229, 127, 25 is the material's 0.9, 0.5, 0.1 times 255, rounded down; the tolerance of 20
    // also catches fills shaded slightly lighter or darker.
    EXPECT_EQ(CountColour(s, 229, 127, 25, 20), 0);  // no filled orange
}

TEST_F(GLFrameTest, MissingAndDegenerateCameras)
{
    SphereScene t;
    BitmapSurface s(64, 48);
    GLDrawState state;
    SceneX empty("empty");
    EXPECT_EQ(drawScene(&empty, &state, nullptr, nullptr, 1.0, true), -1);
    // A camera scaled to nothing cannot be inverted: the message, and the frame stays cleared.
    t.camera->setMode(CameraTransform);
    // A zero scale makes the camera's matrix singular, so it has no inverse.
    t.camera->transform().setScale(Vector3(0, 0, 0));
    // Capturing lasts until GetCapturedStdout is called, so that call has to follow the draw.
    testing::internal::CaptureStdout();
    EXPECT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "BAD Camera INVERT!\n");
    // All 3072 pixels hold the background, which shows that clearing happens before the camera is
    // inverted and that nothing is drawn after the failure.
    EXPECT_EQ(CountColour(s, 230, 230, 230), 64 * 48);
}

TEST_F(GLFrameTest, AlphaCheckersFollowTheBackgroundColour)
{
    SphereScene t;
    // Detached first, so the scene keeps no pointer to the deleted ball; with it gone nothing
    // covers the checkers.
    t.scene.removeItem(t.ball, kItemObject);
    delete t.ball;
    BitmapSurface s(320, 240);
    GLDrawState state;
    state.drawSize = Vector2(320, 240);
    state.alphaCheckers = 1;
    state.drawModeFlags &= ~DrawGroundGrid;
    ASSERT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), 0);
    SaveSurface(s, "checkers");
    int light = 0, dark = 0;
    for (int j = 1; j < 14; ++j)
        for (int i = 1; i < 19; ++i) {
            // Squares are 8 pixels wide, so the pattern repeats every 16, and offsets 4 and 12 hit
            // the middles of neighbouring squares. For i = j = 1 the samples are (20, 20) in
            // square (2, 2) and (28, 20) in square (3, 2).
            GLPixel p = s.at(i * 16 + 4, j * 16 + 4);   // (even, even) squares
            GLPixel q = s.at(i * 16 + 12, j * 16 + 4);  // (odd, even) squares
            light += std::abs(p.r - 229) <= 1 && std::abs(p.g - 229) <= 1;
            dark += std::abs(q.r - 189) <= 1 && std::abs(q.b - 189) <= 1;
        }
    // 13 rows of 18 samples make 234 of each shade, of which four may miss.
    EXPECT_GE(light, 13 * 18 - 4);
    EXPECT_GE(dark, 13 * 18 - 4);
    int builds = checkerboardBuildCount();
    // The checker texture is rebuilt only when the background moves far enough from the colour it
    // was built for: a shift of 0.0005 keeps it, while the next one, 0.0025 in total, causes
    // exactly one rebuild.
    state.backgroundColor.g += 0.0005f;
    drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true);
    EXPECT_EQ(checkerboardBuildCount(), builds);
    state.backgroundColor.g += 0.002f;
    drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true);
    EXPECT_EQ(checkerboardBuildCount(), builds + 1);

    // The two shades stay 40 levels apart. Over the light background they were 229 and 189; here
    // 0.1 is about 25, which leaves no room for 40 below it, so the pair becomes 40 and 0.
    state.backgroundColor = ColorRGBA(0.1f, 0.1f, 0.1f, 1);
    drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true);
    GLPixel p = s.at(20, 20), q = s.at(28, 20);
    EXPECT_EQ(p.r, 40);
    EXPECT_EQ(p.g, 40);
    EXPECT_EQ(q.r, 0);
    EXPECT_EQ(q.b, 0);
    // Done while the surface still exists, because deleting a GL texture needs its context.
    releaseBackgroundTexture(&state);
}

namespace {

// Is row y of column x (counted from the bottom) within one pixel of a guide's grey?
bool GreyNear(BitmapSurface& s, int x, int y, int level)
{
    // A line may be rasterised one row off, so rows y - 1 to y + 1 are tried; callers must keep y
    // at least one row inside the surface. Comparing red with green rejects coloured pixels.
    for (int d = -1; d <= 1; ++d) {
        GLPixel p = s.at(x, y + d);
        if (std::abs(p.r - level) <= 1 && p.r == p.g)
            return true;
    }
    return false;
}

// The counterpart for vertical guides: it searches columns x - 1 to x + 1 of row y and compares
// only the red channel.
bool GreyNearColumn(BitmapSurface& s, int x, int y, int level)
{
    for (int d = -1; d <= 1; ++d) {
        GLPixel p = s.at(x + d, y);
        if (std::abs(p.r - level) <= 1)
            return true;
    }
    return false;
}

}  // namespace

TEST_F(GLFrameTest, FrameMaskAndGuidesOfAFlatFrame)
{
    BitmapSurface s(400, 400);
    GLDrawState state;
    state.frameExtentWidth = 400;
    // A 400 x 300 frame centred in 400 rows leaves (400 - 300) / 2 = 50 rows above and below,
    // which puts its edges near rows 50 and 350.
    state.frameExtentHeight = 300;
    clearFrame(1, &state, nullptr);
    drawFrameMask(&state);
    SaveSurface(s, "mask");
    for (int y : {48, 350})
        EXPECT_TRUE(GreyNear(s, 200, y, 0)) << y;  // black lines, within one pixel
    // 230 * (1 - 0.3) = 161.
    EXPECT_NEAR(s.at(200, 20).r, 161, 1);          // below the frame: darkened by black at 0.3
    EXPECT_NEAR(s.at(200, 46).r, 161, 1);
    EXPECT_NEAR(s.at(200, 380).r, 161, 1);  // above it
    for (int y = 50; y < 348; ++y)
        ASSERT_NEAR(s.at(200, y).r, 230, 1) << y;  // the frame itself is untouched

    // The mask is blended onto the existing pixels, so the surface is cleared again before the
    // guides are checked.
    clearFrame(1, &state, nullptr);
    state.actionSafe = state.titleSafe = state.lowerThird = state.upperThird = 1;
    drawGuides(&state);
    SaveSurface(s, "guides");
    // The insets are 5% and 10% of the frame: 15 and 30 rows of 300 give about 65 and 80 from the
    // bottom edge at 50, and 20 and 40 columns of 400 give the vertical lines. The thirds lie 100
    // rows apart, near 150 and 250. GreyNear absorbs the one-pixel difference.
    EXPECT_TRUE(GreyNear(s, 200, 64, 127));
    EXPECT_TRUE(GreyNear(s, 200, 334, 127));
    EXPECT_TRUE(GreyNear(s, 200, 79, 127));
    EXPECT_TRUE(GreyNear(s, 200, 319, 127));
    EXPECT_TRUE(GreyNear(s, 100, 149, 127));
    EXPECT_TRUE(GreyNear(s, 100, 249, 127));
    EXPECT_TRUE(GreyNearColumn(s, 20, 200, 127));
    EXPECT_TRUE(GreyNearColumn(s, 380, 200, 127));
    EXPECT_TRUE(GreyNearColumn(s, 40, 200, 127));
    EXPECT_TRUE(GreyNearColumn(s, 360, 200, 127));
    // The centre cross without the 12-field grid; the grid's middle line instead with it.
    EXPECT_TRUE(GreyNear(s, 190, 199, 178));
    clearFrame(1, &state, nullptr);
    state.fieldGrid12 = 1;
    drawGuides(&state);
    // The same spot just left of the centre tells the two apart by level: 178 for the cross, 127
    // for the grid line.
    EXPECT_FALSE(GreyNear(s, 190, 199, 178));
    EXPECT_TRUE(GreyNear(s, 190, 199, 127));

    // No frame extent: no mask.
    state.frameExtentWidth = state.frameExtentHeight = 0;
    clearFrame(1, &state, nullptr);
    drawFrameMask(&state);
    EXPECT_EQ(CountColour(s, 230, 230, 230, 1), 400 * 400);
}

TEST_F(GLFrameTest, StipplePatternsOfFadedObjects)
{
    TestScene t(Vector3(0, 0, 500), Vector3(0, 0, 0));
    SetGLCurrentScene(&t.scene);
    MaterialX* white = t.material("white", ColorRGBA(1, 1, 1, 1), MaterialAbsolute);
    // The wall is large enough to fill the view, so each missing white pixel is due to the stipple
    // and not to an edge.
    ObjectP* wall = t.square("wall", 0, 2000, white);
    BitmapSurface s(64, 64);
    GLDrawState state;
    state.drawSize = Vector2(64, 64);
    state.drawModeFlags = 0;
    state.backgroundColor = ColorRGBA(0, 0, 0, 1);
    auto drawnAt = [&](int x, int y) { return s.at(x, y).r == 255; };

    wall->setOpacity(0.6);
    drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true);
    SaveSurface(s, "stipple");
    int drawn = 0, wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The pattern repeats every 4 rows and 2 columns, counted from the bottom left: (1, 0)
            // and (0, 2) are drawn, odd rows stay empty. Half the pixels of half the rows gives
            // 1024 of 4096.
            bool expected = (y % 4 == 0 && x % 2 == 1) || (y % 4 == 2 && x % 2 == 0);
            drawn += drawnAt(x, y);
            wrong += drawnAt(x, y) != expected;
        }
    EXPECT_EQ(drawn, 64 * 64 / 4);
    EXPECT_EQ(wrong, 0);

    state.transparency = state.sorted = 1;
    drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true);
    // With sorted transparency no stipple is applied: the wall covers all pixels in full white
    // even at opacity 0.6.
    EXPECT_EQ(CountColour(s, 255, 255, 255, 0), 64 * 64);

    state.transparency = state.sorted = 0;
    wall->setOpacity(0.99);
    // In output mode 1 the slightly faded wall leaves no white pixel at all, while in mode 0 the
    // same opacity of 0.99 draws half of them.
    state.outputMode = 1;
    drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true);
    EXPECT_EQ(CountColour(s, 255, 255, 255, 0), 0);
    state.outputMode = 0;
    drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true);
    EXPECT_EQ(CountColour(s, 255, 255, 255, 0), 64 * 64 / 2);
    EXPECT_TRUE(drawnAt(0, 0));
    EXPECT_FALSE(drawnAt(1, 0));
}

#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "tests/support/Outlines.h"

TEST_F(GLFrameTest, ExtrudedObjectLitAndSelected)
{
    // The classes are registered before the first of their objects is created.
    RegisterObjectXClasses();
    SphereScene t;
    t.scene.removeItem(t.ball, kItemObject);
    delete t.ball;
    new ObjectXStyle(&t.scene, "defaultObjXStyle", StyleAllParts);
    new ProfileI(&t.scene, "defaultProfileI");
    ProfileI* face = new ProfileI(&t.scene, "face");
    face->curves()->loops.append(dmxtest::ClosedLoop({{-90, -60}, {90, -60}, {90, 60}, {-90, 60}}));
    // A smaller loop nested in the 180 x 120 outline, wound in the same direction as the outer
    // one.
    face->curves()->loops.append(dmxtest::ClosedLoop({{-30, -20}, {30, -20}, {30, 20}, {-30, 20}}));
    ProfileL* bevel = new ProfileL(&t.scene, "bevel");
    bevel->curves()->loops.append(dmxtest::OpenRun({{0, 0}, {10, 10}, {10, 90}, {0, 100}}));
    ObjectXStyle* style = new ObjectXStyle(&t.scene, "style", StyleAllParts);
    style->setDepth(40);
    style->setPerimProfile(bevel->name());
    ObjectX* slab = new ObjectX(&t.scene, "slab");
    slab->setFace(face->name());
    slab->setStyle(style->name());
    slab->transform().setRotate(Vector3(-20, 30, 0));
    MaterialX* blue = t.material("blue", ColorRGBA(0.3f, 0.5f, 0.9f, 1));
    // The same blue in all four slots keeps the count below independent of which part of the slab
    // faces the camera.
    for (int slot = 0; slot < 4; ++slot)
        slab->setMaterial(slot, blue->name(), true);
    t.scene.select(slab);
    BitmapSurface s(320, 240);
    GLDrawState state;
    state.drawSize = Vector2(320, 240);
    ASSERT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), 0);
    std::printf("frame: %s\n", SaveSurface(s, "extruded").c_str());
    EXPECT_GT(CountColour(s, 255, 0, 0, 0), 100);
    // Lit faces in several shades of the material's blue.
    int blues = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            GLPixel p = s.at(x, y);
            // Counts blue by proportion so that shaded faces pass too. Full colour is about 76,
            // 127, 229 and half as bright 38, 64, 115; both have blue more than 40 above red. The
            // grey background and the red box fail.
            blues += p.b > p.r + 40 && p.b > p.g;
        }
    EXPECT_GT(blues, 3000);
}

TEST_F(GLFrameTest, OfflineBannerBandWhileOffline)
{
    GLEditorHooks hooks;
    hooks.isOffline = [] { return true; };
    // The hooks are global: drawGuides sees them until they are replaced below.
    SetGLEditorHooks(hooks);
    BitmapSurface s(200, 100);
    GLDrawState state;
    state.frameExtentWidth = 200;
    state.frameExtentHeight = 100;
    clearFrame(1, &state, nullptr);
    drawGuides(&state);
    GLPixel band = s.at(100, 10), middle = s.at(100, 50), side = s.at(10, 50);
    // Red gives 0.1 * 255 + 0.9 * 230 = 232.5, barely above the background, so green is the
    // telling channel: 0.9 * 230 = 207. The band runs along the sides as well as the bottom and
    // leaves the middle alone.
    EXPECT_NEAR(band.r, 232, 2);  // red at 0.1 over the background
    EXPECT_NEAR(band.g, 207, 2);
    EXPECT_NEAR(side.g, 207, 2);
    EXPECT_NEAR(middle.g, 230, 1);
    // Putting default hooks back ends the offline state for the second drawing and for later
    // tests.
    SetGLEditorHooks(GLEditorHooks());
    clearFrame(1, &state, nullptr);
    drawGuides(&state);
    EXPECT_NEAR(s.at(100, 10).g, 230, 1);  // online: no band
}
