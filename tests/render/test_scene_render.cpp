// The scene renderer: lights and shadow maps per frame, shading and
// compositing of the coverage samples, un-premultiply, matte coverage and
// aborts; the test scene (a slab with a hole over a shadow catcher).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "RenderFixtures.h"
#include "images/Soften.h"
#include "render/SceneRenderer.h"
#include "render/ShadowMap.h"
#include "render/VisibilityRenderer.h"

using namespace rendertest;

namespace {

RasterImage* Render(SceneX* scene, RenderSettings s)
{
    testing::internal::CaptureStdout();
    RasterImage* image = RenderSceneImage(scene, &s, false, 0);
    testing::internal::GetCapturedStdout();
    return image;
}

// Counts the pixels of the ground's shadow: alpha at least 0.5 outside the
// slab's own pixels (which are opaque orange).
int ShadowPixels(RasterImage* image)
{
    int n = 0;
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x) {
            ColorRGBA c = Pixel(image, x, y);
            if (c.a >= 0.5f && c.r < 0.2f)
                ++n;
        }
    return n;
}

// Counts the slab's own pixels: opaque orange.
int SlabPixels(RasterImage* image)
{
    int n = 0;
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x) {
            ColorRGBA c = Pixel(image, x, y);
            if (c.a > 0.99f && c.r > 0.3f && c.r > c.g && c.g > c.b)
                ++n;
        }
    return n;
}

// The pixel where a world point appears in a frame of the settings.
std::pair<int, int> PixelOf(SceneX* scene, CameraX* camera, const RenderSettings& s, const Vector3& world)
{
    testing::internal::CaptureStdout();
    VisibilityRenderer r(scene, &s, nullptr, false);
    testing::internal::GetCapturedStdout();
    Vector3 p = r.project(camera->worldMatrix().inverse().transformPoint(world));
    return {static_cast<int>(p.x / s.samplesPerAxis), static_cast<int>(p.y / s.samplesPerAxis)};
}

int gAbortAfter = 0;
void ThrowInTiles(void*, int, int total)
{
    if (total > 0 && --gAbortAfter <= 0)
        throw std::bad_alloc();
}

void AbortInTiles(void*, int, int total)
{
    if (total > 0 && --gAbortAfter <= 0)
        SetAbortRequested(1, 77);
}

}  // namespace

TEST(SceneRenderTest, SlabOverShadowCatcher)
{
    for (bool extruded : {false, true}) {
        SlabScene t(Vector3(0, 0, 0), extruded);
        RenderSettings s = SmallSettings(320, 240, 3);
        s.setFlag(RenderFlagShadows, true);
        RasterImage* image = Render(&t.scene, s);
        ASSERT_NE(image, nullptr);
        std::string path = WriteTarga(image, extruded ? "slab_extruded" : "slab");
        std::printf("test frame: %s\n", path.c_str());
        // The slab in orange, and its shadow on the catcher beside it.
        EXPECT_GT(SlabPixels(image), 2000) << extruded;
        EXPECT_GT(ShadowPixels(image), 300) << extruded;
        // The lit ground shows nothing: the frame's corners stay clear.
        EXPECT_EQ(Pixel(image, 2, 2).a, 0.0f);
        EXPECT_EQ(Pixel(image, 317, 237).a, 0.0f);
        // Through the hole the ground shows, never the slab.
        std::pair<int, int> hole = PixelOf(&t.scene, t.camera, s, Vector3(0, 0, -45));
        EXPECT_LT(Pixel(image, hole.first, hole.second).r, 0.2f) << extruded;
        // A point of the slab beside the hole is orange and lit.
        std::pair<int, int> top = PixelOf(&t.scene, t.camera, s, Vector3(35, 60, 0));
        ColorRGBA lit = Pixel(image, top.first, top.second);
        EXPECT_GT(lit.r, 0.5f) << extruded;
        EXPECT_NEAR(lit.a, 1.0f, 1e-6) << extruded;
        // Nothing is left attached once the frame is done.
        EXPECT_EQ(t.sun->shadowMap(), nullptr);
        EXPECT_EQ(t.scene.findCamera("shadowmapLight"), nullptr);
        delete image;
    }
}

TEST(SceneRenderTest, SceneFarFromTheOriginCastsTheSameShadow)
{
    RenderSettings s = SmallSettings(160, 120, 2);
    s.setFlag(RenderFlagShadows, true);
    SlabScene near;
    RasterImage* a = Render(&near.scene, s);
    SlabScene far(Vector3(6000, 300, -4000));
    RasterImage* b = Render(&far.scene, s);
    ASSERT_TRUE(a && b);
    int na = ShadowPixels(a), nb = ShadowPixels(b);
    EXPECT_GT(na, 100);
    EXPECT_NEAR(nb, na, na * 0.05);
    // Without the shadow bit the catcher shows nothing.
    s.setFlag(RenderFlagShadows, false);
    RasterImage* c = Render(&near.scene, s);
    EXPECT_EQ(ShadowPixels(c), 0);
    delete a;
    delete b;
    delete c;
}

TEST(SceneRenderTest, UnlitEmptyAndAbsolute)
{
    TestScene t;
    RenderSettings s = SmallSettings(8, 6, 2);
    RasterImage* empty = Render(&t.scene, s);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getKind(), PIXEL_RGBA8);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Pixel(empty, x, y).a, 0.0f);
    delete empty;
    // A lit material without enabled lights is black (with its alpha).
    ObjectP* sq = t.square("sq", 0, 1000, t.material("grey", ColorRGBA(0.8f, 0.8f, 0.8f, 1)));
    LightX* off = t.light("off", LightPoint, Vector3(0, 0, 0), Vector3(0, 0, 300));
    off->setFlags(0, 1);
    off->setFlags(kNodeDisabled, 1);
    off->SceneNode::setFlags(1, kNodeDisabled);
    RasterImage* black = Render(&t.scene, s);
    ColorRGBA c = Pixel(black, 4, 3);
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_NEAR(c.a, 1.0f, 1e-6);
    delete black;
    // The same point light enabled lights it.
    off->SceneNode::setFlags(0, kNodeDisabled);
    RasterImage* lit = Render(&t.scene, s);
    EXPECT_GT(Pixel(lit, 4, 3).r, 0.5f);
    delete lit;
    sq->setMaterial(0, t.material("blue", ColorRGBA(0, 0, 1, 1), MaterialAbsolute)->name(), true);
    RasterImage* flat = Render(&t.scene, s);
    c = Pixel(flat, 0, 0);
    EXPECT_NEAR(c.b, 1.0f, 1e-6);
    EXPECT_EQ(c.r, 0.0f);
    delete flat;
}

TEST(SceneRenderTest, MatteCoverageAndUnpremultiply)
{
    TestScene t;
    // The matte square covers the left half of the frame, the glass the right half.
    t.mesh("matte", {Vector3(-1000, -1000, 0), Vector3(0, -1000, 0), Vector3(0, 1000, 0), Vector3(-1000, 1000, 0)},
           {{0, 1, 2, 3}}, t.material("matteMtl", ColorRGBA(1, 1, 1, 1), MaterialMatte));
    MaterialX* glass = t.material("glass", ColorRGBA(1, 0, 0, 1), MaterialAbsolute);
    glass->setTransparency(0.5);
    t.mesh("pane", {Vector3(0, -1000, 0), Vector3(1000, -1000, 0), Vector3(1000, 1000, 0), Vector3(0, 1000, 0)},
           {{0, 1, 2, 3}}, glass);
    RenderSettings s = SmallSettings(9, 6, 2);
    s.keepAuxiliary = 1;
    RasterImage* image = Render(&t.scene, s);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->auxPlane(), nullptr);
    ColorRGBA m = Pixel(image, 1, 3);
    EXPECT_EQ(m.a, 0.0f);
    EXPECT_DOUBLE_EQ(image->auxAt(1, 3), 1.0);
    EXPECT_DOUBLE_EQ(image->auxAt(4, 3), 0.5);  // half matte, half glass
    EXPECT_DOUBLE_EQ(image->auxAt(7, 3), 0.0);
    ColorRGBA g = Pixel(image, 7, 3);
    EXPECT_NEAR(g.a, 0.5f, 0.01f);
    EXPECT_NEAR(g.r, 1.0f, 0.01f);  // divided by its alpha
    delete image;
    s.unpremultiply = 0;
    s.keepAuxiliary = 0;
    image = Render(&t.scene, s);
    EXPECT_EQ(image->auxPlane(), nullptr);
    EXPECT_NEAR(Pixel(image, 7, 3).r, 0.5f, 0.01f);
    delete image;
}

TEST(SceneRenderTest, GlassShowsWhatLiesBehindThroughItsTransparency)
{
    TestScene t;
    MaterialX* glass = t.material("blueGlass", ColorRGBA(0, 0, 1, 1), MaterialAbsolute);
    glass->setTransparency(0.5);
    t.square("pane", 100, 1000, glass);
    t.square("wall", 0, 1000, t.material("red", ColorRGBA(1, 0, 0, 1), MaterialAbsolute));
    // Half blue glass over a red wall: half of each, opaque.
    RasterImage* image = Render(&t.scene, SmallSettings(8, 6, 2));
    ASSERT_NE(image, nullptr);
    ColorRGBA c = Pixel(image, 4, 3);
    EXPECT_NEAR(c.r, 0.5f, 0.01f);
    EXPECT_NEAR(c.g, 0.0f, 0.01f);
    EXPECT_NEAR(c.b, 0.5f, 0.01f);
    EXPECT_NEAR(c.a, 1.0f, 0.01f);
    delete image;
    // Two panes of 0.5 over the wall: the wall keeps a quarter.
    t.square("second", 200, 1000, glass);
    image = Render(&t.scene, SmallSettings(8, 6, 2));
    c = Pixel(image, 4, 3);
    EXPECT_NEAR(c.r, 0.25f, 0.01f);
    EXPECT_NEAR(c.b, 0.75f, 0.01f);
    EXPECT_NEAR(c.a, 1.0f, 0.01f);
    delete image;
}

TEST(SceneRenderTest, TransparentShadowsRecordTheCastersOwnOpacity)
{
    TestScene t;
    LightX* sun = t.light("sun", LightDirectional);  // shines down -z
    MaterialX* glass = t.material("glass", ColorRGBA(0.2f, 0.4f, 1, 1));
    glass->setTransparency(0.6);
    ObjectP* pane = t.square("pane", 10, 10, glass);
    t.square("floor", 0, 10);
    RenderSettings s;
    s.shadowMapSize = 16;
    s.shadeShadowFragments = 1;
    // The map as the scene stands, and its record (depth, opacity) at the centre.
    double r[2] = {0, 0};
    auto build = [&]() {
        testing::internal::CaptureStdout();
        std::unique_ptr<ShadowMap> map(BuildShadowMap(&t.scene, sun, &s));
        testing::internal::GetCapturedStdout();
        if (map)
            map->getPixelRecord16(8, 8, r);
        return map;
    };
    std::unique_ptr<ShadowMap> seeThrough = build();
    ASSERT_NE(seeThrough, nullptr);
    EXPECT_GT(r[0], 0.0);
    EXPECT_NEAR(r[1], 0.4, 1e-6);  // the glass alone, not the floor behind it
    // The floor under the glass keeps 60 % of the light, under an opaque pane none.
    const double below = r[0] + 10.0;
    EXPECT_NEAR(seeThrough->litFraction(8, 8, below), 0.6, 1e-6);
    glass->setTransparency(0.0);
    std::unique_ptr<ShadowMap> solid = build();
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(r[1], 1.0);
    EXPECT_NEAR(solid->litFraction(8, 8, below), 0.0, 1e-6);
    // A pane faded by its object's opacity casts in proportion.
    pane->setOpacity(0.5);
    ASSERT_NE(build(), nullptr);
    EXPECT_NEAR(r[1], 0.5, 1e-6);
}

TEST(SceneRenderTest, HiddenLineFillShowsItsFillColour)
{
    TestScene t;
    MaterialX* hl = t.material("hl", ColorRGBA(1, 1, 1, 1), MaterialHiddenLine);
    hl->setUseHiddenFillMaterial(true);
    hl->setHiddenFillColor(ColorRGBA(0, 1, 0, 1));
    t.square("hidden", 10, 50, hl);
    t.square("wall", 0, 1000, t.material("red", ColorRGBA(1, 0, 0, 1), MaterialAbsolute));
    RenderSettings s = SmallSettings(32, 24, 2);
    RasterImage* image = Render(&t.scene, s);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(hl->hiddenFillMaterial(), nullptr);
    ColorRGBA centre = Pixel(image, 16, 12);
    EXPECT_EQ(centre.r, 0.0f);
    EXPECT_NEAR(centre.g, 1.0f, 1e-6);
    EXPECT_NEAR(centre.a, 1.0f, 1e-6);
    EXPECT_NEAR(Pixel(image, 1, 1).r, 1.0f, 1e-6);  // the wall outside the square
    // Without fill material the interior is transparent black that hides the wall.
    hl->setUseHiddenFillMaterial(false);
    RasterImage* plain = Render(&t.scene, s);
    EXPECT_EQ(Pixel(plain, 16, 12).a, 0.0f);
    delete image;
    delete plain;
}

TEST(SceneRenderTest, AbortDuringTilesLeavesNothingBehind)
{
    for (int after : {1, 3, 40}) {
        SlabScene t;
        RenderSettings s = SmallSettings(64, 48, 2);
        s.setFlag(RenderFlagShadows, true);
        gAbortAfter = after;
        SetAbortCallback(AbortInTiles, nullptr);
        RasterImage* image = Render(&t.scene, s);
        SetAbortCallback(nullptr, nullptr);
        EXPECT_EQ(image, nullptr) << after;
        EXPECT_EQ(t.sun->shadowMap(), nullptr);
        EXPECT_EQ(t.scene.findCamera("shadowmapLight"), nullptr);
        EXPECT_EQ(AbortErrorCode(), 77);
        // The next render starts afresh.
        RasterImage* again = Render(&t.scene, SmallSettings(4, 3));
        EXPECT_NE(again, nullptr);
        delete again;
    }
}

TEST(SceneRenderTest, ShadowMapsOnlyForDirectionalAndSpotLights)
{
    SlabScene t;
    RenderSettings s;
    s.shadowMapSize = 64;
    LightX* point = t.light("bulb", LightPoint, Vector3(0, 0, 0), Vector3(0, 300, 0));
    LightX* ambient = t.light("amb", LightAmbient);
    LightX* spot = t.light("spot", LightSpot, Vector3(-90, 0, 0), Vector3(0, 400, 0));
    spot->setConeAngles(20, 40);
    spot->setShadowSoftness(1);
    s.shadowMapSize = 256;
    testing::internal::CaptureStdout();
    EXPECT_EQ(BuildShadowMap(&t.scene, point, &s), nullptr);
    EXPECT_EQ(BuildShadowMap(&t.scene, ambient, &s), nullptr);
    ShadowMap* spotMap = BuildShadowMap(&t.scene, spot, &s);
    s.shadowMapSize = 64;
    ShadowMap* sunMap = BuildShadowMap(&t.scene, t.sun, &s);
    s.shadowMapSize = 0;
    ShadowMap* none = BuildShadowMap(&t.scene, t.sun, &s);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(spotMap, nullptr);
    ASSERT_NE(sunMap, nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(t.scene.findCamera("shadowmapLight"), nullptr);
    // No visible object, or a box without width seen from the light: no map.
    s.shadowMapSize = 64;
    TestScene empty;
    LightX* down = empty.light("down", LightDirectional);
    testing::internal::CaptureStdout();
    EXPECT_EQ(BuildShadowMap(&empty.scene, down, &s), nullptr);
    empty.mesh("edge", {Vector3(-10, 0, -10), Vector3(10, 0, -10), Vector3(10, 0, 10)}, {{0, 1, 2}});
    down->transform().setRotate(Vector3(0, 90, 0));  // looking along -x: the triangle is edge-on
    EXPECT_EQ(BuildShadowMap(&empty.scene, down, &s), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(empty.scene.findCamera("shadowmapLight"), nullptr);
    EXPECT_FALSE(spotMap->isDirectional());
    EXPECT_NEAR(spotMap->coneAngle(), 40.0, 1e-4);
    EXPECT_GT(spotMap->projectionScale(), 0.0);
    EXPECT_EQ(spotMap->kernelSize(), 1);
    EXPECT_EQ(sunMap->kernelSize(), 11);
    double b[6];
    sunMap->bounds(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    EXPECT_NEAR(b[3], -b[0], 1e-9);
    EXPECT_GT(b[3], 100.0);  // the ground is 600 wide
    EXPECT_FALSE(sunMap->validBox().x.isEmpty());
    // The spot light shines straight down on the slab: the point under the
    // slab's solid part is shadowed, the one under the hole is lit.
    spot->updateDirection();
    spot->setShadowMap(spotMap);
    EXPECT_LT(spot->shadowFactor(Vector3(35, 0.5, 0)), 0.5);
    EXPECT_DOUBLE_EQ(spot->shadowFactor(Vector3(0, 0.5, 0)), 1.0);
    spot->setShadowMap(nullptr);
    t.sun->updateDirection();
    t.sun->setShadowMap(sunMap);
    EXPECT_DOUBLE_EQ(t.sun->shadowFactor(Vector3(-280, 70, 280)), 1.0);  // above everything
    t.sun->setShadowMap(nullptr);
    delete spotMap;
    delete sunMap;
}

TEST(SceneRenderTest, ShadowSamplesOfCoincidentAndSingleSurfaces)
{
    TestScene t;
    LightX* sun = t.light("sun", LightDirectional);  // shines down -z
    RenderSettings s;
    s.shadowMapSize = 16;
    // One surface: depth 0, written with opacity 1.
    t.square("single", 0, 10);
    testing::internal::CaptureStdout();
    ShadowMap* one = BuildShadowMap(&t.scene, sun, &s);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(one, nullptr);
    double r[2] = {5, 5};
    one->getPixelRecord16(8, 8, r);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 1.0);
    EXPECT_TRUE(one->validBox().x.isEmpty());
    delete one;
    // Two coincident surfaces: left unwritten.
    ObjectP* twin = t.square("twin", 0, 10);
    testing::internal::CaptureStdout();
    ShadowMap* two = BuildShadowMap(&t.scene, sun, &s);
    testing::internal::GetCapturedStdout();
    two->getPixelRecord16(8, 8, r);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 0.0);
    delete two;
    t.scene.deleteItem(twin);
    // Two surfaces apart: the midpoint, and the valid box grows by softness + 1.
    t.square("below", -4, 10);
    sun->setShadowSoftness(2);
    testing::internal::CaptureStdout();
    ShadowMap* apart = BuildShadowMap(&t.scene, sun, &s);
    testing::internal::GetCapturedStdout();
    apart->getPixelRecord16(8, 8, r);
    EXPECT_GT(r[0], 0.0);
    EXPECT_EQ(r[1], 1.0);
    EXPECT_EQ(apart->validBox().x.min, -3.0);
    EXPECT_EQ(apart->validBox().x.max, 15.0 + 3.0);
    delete apart;
}

TEST(SceneRenderTest, ExtremeShadowSoftnessRendersQuickly)
{
    for (int softness : {0, -3, 100000}) {
        SlabScene t;
        t.sun->setShadowSoftness(softness);
        RenderSettings s = SmallSettings(48, 36, 1);
        s.setFlag(RenderFlagShadows, true);
        s.shadowMapSize = 64;
        RasterImage* image = Render(&t.scene, s);
        ASSERT_NE(image, nullptr) << softness;
        EXPECT_EQ(t.sun->shadowSoftness(), softness);  // the light keeps its value
        delete image;
    }
}

TEST(SceneRenderTest, SoftenLevelsMatchTheSoftenFilter)
{
    SlabScene t;
    DimenRenderView view;
    view.setSource(&t.scene, 0);
    view.setRenderSize(80, 60);
    const struct {
        int level;
        float radius;
    } cases[] = {{3, 0.6f}, {4, 1.0f}, {5, 1.5f}};
    view.setAntiAliasLevel(2);
    testing::internal::CaptureStdout();
    RasterImage* plain = view.renderImage(false, false, false, false, false);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(plain, nullptr);
    for (const auto& c : cases) {
        DimenRenderView v2;
        v2.setSource(&t.scene, 0);
        v2.setRenderSize(80, 60);
        v2.setAntiAliasLevel(c.level);
        testing::internal::CaptureStdout();
        RasterImage* soft = v2.renderImage(false, false, false, false, false);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(soft, nullptr);
        RasterImage expected(80, 60, PIXEL_RGBA8);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                unsigned char p[4];
                plain->getPixelRGBA(x, y, p);
                expected.setPixelRGBA(x, y, p);
            }
        softenImage(&expected, false, c.radius, 0.0, 0);
        int differ = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                unsigned char p[4], q[4];
                soft->getPixelRGBA(x, y, p);
                expected.getPixelRGBA(x, y, q);
                differ += std::memcmp(p, q, 4) != 0;
            }
        EXPECT_EQ(differ, 0) << c.level;
    }
}

TEST(SceneRenderTest, FramesWithoutPixelsGiveNull)
{
    TestScene t;
    t.square("sq", 0, 100);
    const double sizes[][2] = {{0.5, 10}, {10, 0.99}, {-5, 10}, {10, -1e9}, {NAN, 10}, {10, INFINITY}};
    for (const auto& wh : sizes) {
        RenderSettings s = SmallSettings(4, 4);
        s.width = wh[0];
        s.height = wh[1];
        EXPECT_EQ(Render(&t.scene, s), nullptr) << wh[0] << " x " << wh[1];
    }
    // Without "dflt_cam" the frame renders empty.
    t.camera->setName("other");
    RasterImage* image = Render(&t.scene, SmallSettings(4, 4));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixel(image, 2, 2).a, 0.0f);
    delete image;
}

TEST(SceneRenderTest, AnExceptionLeavesNoShadowMapBehind)
{
    for (int after : {1, 5, 30}) {
        SlabScene t;
        RenderSettings s = SmallSettings(64, 48, 2);
        s.setFlag(RenderFlagShadows, true);
        gAbortAfter = after;
        SetAbortCallback(ThrowInTiles, nullptr);
        testing::internal::CaptureStdout();
        EXPECT_THROW(RenderSceneImage(&t.scene, &s, true, 0), std::bad_alloc);
        testing::internal::GetCapturedStdout();
        SetAbortCallback(nullptr, nullptr);
        EXPECT_EQ(t.sun->shadowMap(), nullptr) << after;
        EXPECT_EQ(t.scene.findCamera("shadowmapLight"), nullptr) << after;
    }
}

namespace {

// A cube of side 100 centred on the origin, its faces wound outward, on a
// ground 1 below it; each face with its outward normal.
struct CubeOnGround : TestScene {
    struct Face {
        Vector3 centre, normal, across, up;
    };
    std::vector<Face> faces;

    CubeOnGround()
    {
        mesh("cube",
             {Vector3(-50, -50, 50), Vector3(50, -50, 50), Vector3(50, 50, 50), Vector3(-50, 50, 50),
              Vector3(-50, -50, -50), Vector3(50, -50, -50), Vector3(50, 50, -50), Vector3(-50, 50, -50)},
             {{0, 1, 2, 3}, {5, 4, 7, 6}, {1, 5, 6, 2}, {4, 0, 3, 7}, {3, 2, 6, 7}, {4, 5, 1, 0}});
        mesh("ground",
             {Vector3(-400, -51, 400), Vector3(400, -51, 400), Vector3(400, -51, -400), Vector3(-400, -51, -400)},
             {{0, 1, 2, 3}});
        const Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
        faces = {{z * 50, z, x, y},       {z * -50, z * -1, x, y}, {x * 50, x, z, y},
                 {x * -50, x * -1, z, y}, {y * 50, y, x, z},       {y * -50, y * -1, x, z}};
    }
};

}  // namespace

// A convex box cannot shadow itself where a light reaches it: every point of
// a face the light lights, up to a hair from its edges, is wholly lit for a
// directional and for a spot light with the default soft kernel, while the
// ground behind the box lies in its shadow.
TEST(SceneRenderTest, LitFacesOfABoxDoNotShadowThemselvesAtItsEdges)
{
    CubeOnGround t;
    RenderSettings s;
    s.shadowMapSize = 512;
    LightX* sun = t.light("sun", LightDirectional, Vector3(-38.1, -42.2, 0));
    LightX* spot = t.light("spot", LightSpot, Vector3(-35, 25, 0));
    // The spot sits 500 along its own axis from the cube's centre, aimed at it.
    const Matrix4 aim = spot->worldMatrix();
    spot->transform().setTranslate((aim.transformPoint(Vector3(0, 0, 1)) - aim.transformPoint(Vector3(0, 0, 0))) *
                                   500.0);
    spot->setConeAngles(25, 30);
    for (LightX* light : {sun, spot}) {
        SCOPED_TRACE(light->name());
        light->setShadow(true);
        ASSERT_EQ(light->shadowSoftness(), 6);
        light->updateDirection();
        testing::internal::CaptureStdout();
        std::unique_ptr<ShadowMap> map(BuildShadowMap(&t.scene, light, &s));
        testing::internal::GetCapturedStdout();
        ASSERT_NE(map, nullptr);
        light->setShadowMap(map.get());
        int lit = 0, shadowed = 0;
        for (const CubeOnGround::Face& f : t.faces)
            for (double a : {-49.9, -49.5, -48.0, -45.0, -30.0, 0.0, 30.0, 45.0, 48.0, 49.5, 49.9})
                for (double b : {-49.9, -49.5, -48.0, -45.0, -30.0, 0.0, 30.0, 45.0, 48.0, 49.5, 49.9}) {
                    const Vector3 p = f.centre + f.across * a + f.up * b;
                    if (light->diffuseFactor(p, f.normal) <= 0.0f)
                        continue;
                    ++lit;
                    const double factor = light->shadowFactor(p, f.normal);
                    if (factor < 1.0 - 1e-9) {
                        ++shadowed;
                        ADD_FAILURE() << "shadowed " << factor << " at " << p.x << " " << p.y << " " << p.z;
                    }
                }
        EXPECT_GT(lit, 200);
        EXPECT_EQ(shadowed, 0);
        // The ground where the line from the light through the cube's centre
        // meets it.
        const Vector3 from = light == sun ? light->direction() * 1000.0 : light->position();
        const Vector3 ground = from + (Vector3(0, 0, 0) - from) * ((from.y + 51.0) / from.y);
        EXPECT_LT(light->shadowFactor(ground, Vector3(0, 1, 0)), 0.5);
        light->setShadowMap(nullptr);
    }
}
