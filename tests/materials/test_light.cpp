// Lights: defaults, the scene block both ways, cone angles, falloff, the
// spot cone, diffuse and specular terms and the shadow factor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/support/SceneText.h"
#include "tests/support/TestFiles.h"
#include "materials/LightX.h"
#include "materials/MaterialX.h"
#include "scene/SceneX.h"

namespace {

// The static flag keeps registration to the first call in the process. Each test calls this
// itself, so a test also works when it is run alone or in another order.
void RegisterOnce()
{
    static bool done = false;
    if (!done) {
        RegisterMaterialClasses();
        LightX::registerClass();
        done = true;
    }
}

// The text after the camera part's last line.
std::string LightLines(const std::string& block)
{
    // The cut falls just after the newline that ends the found line. If the word is absent both
    // searches give npos, and npos + 1 wraps to 0, so the whole block comes back.
    size_t p = block.find("scale-vertically");
    p = block.find('\n', p);
    return block.substr(p + 1);
}

// Drops the white space that starts each line, and empty lines with it, so the expected text need
// not follow the writer's indentation. Spaces inside a line stay, as the values are separated by
// them.
std::string Squeeze(const std::string& text)
{
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && (c == ' ' || c == '\t' || c == '\r' || c == '\n'))
            continue;
        lineStart = c == '\n';
        out += c;
    }
    return out;
}

// A map whose every lookup answers the same lit fraction.
class FixedMap : public LightShadowMap {
public:
    double lit = 1.0;
    // Arguments of the latest lookup, kept for the tests to compare; -1 means no lookup has
    // happened yet.
    int column = -1, row = -1;
    double depth = 0.0;
    Matrix4 toLight = Matrix4::identity();
    // Low x, y, z and then high x, y, z, in the order bounds() hands them out. With 20 by 20
    // cells, one cell covers one unit.
    double box[6] = {-10, -10, 0, 10, 10, 5};
    double scale = 1.0;
    const Matrix4& worldToLight() const override { return toLight; }
    void bounds(double* a, double* b, double* c, double* d, double* e, double* f) const override
    {
        *a = box[0], *b = box[1], *c = box[2], *d = box[3], *e = box[4], *f = box[5];
    }
    double projectionScale() const override { return scale; }
    int mapWidth() const override { return 20; }
    int mapHeight() const override { return 20; }
    double litFraction(int c, int r, double d) override
    {
        column = c, row = r, depth = d;
        return lit;
    }
};

}  // namespace

TEST(LightTest, NewLightWritesItsTenLinesAndReadsBack)
{
    RegisterOnce();
    SceneX scene;
    LightX* light = new LightX(&scene, "lamp");
    EXPECT_STREQ(light->transform().rotationOrder(), "zyx");
    EXPECT_EQ(light->mode(), CameraTransform);
    EXPECT_EQ(light->kind(), kItemLight);
    std::string text = dmxtest::WriteBlockText(light);
    // The comparison is exact, so the order of the lines and the six decimals are part of what is
    // checked. A point light writes no angles line.
    EXPECT_EQ(Squeeze(LightLines(text)), "type POINT\n"
                                         "distance 5000.000000\n"
                                         "falloff NONE\n"
                                         "color 1.000000 1.000000 1.000000 1.000000\n"
                                         "intensity 1.000000\n"
                                         "shadow 0\n"
                                         "shadow-softness 6\n"
                                         "shadow-darkness 0.800000\n"
                                         "shadowmap-xres 512\n"
                                         "shadowmap-yres 512\n"
                                         "end LightX\n");
    // A changed spot light survives the round trip.
    light->setType(LightSpot);
    light->setConeAngles(25, 35);
    light->setFalloff(FalloffLinear);
    // 1234.5 and the colour values below are exact in binary and fit in six decimals, so they can
    // be compared with == after the trip through text.
    light->setDistance(1234.5);
    light->setColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1));
    light->setShadow(true);
    light->setShadowSoftness(3);
    text = dmxtest::WriteBlockText(light);
    SceneX other;
    ASSERT_EQ(dmxtest::ReadSceneText(&other, "begin SceneX\n" + text + "end SceneX\n"), 0);
    LightX* back = dynamic_cast<LightX*>(other.findLight("lamp"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->equals(light));
    EXPECT_EQ(back->distance(), 1234.5);
    // Writing the copy again also covers what equals() leaves out, such as the shadow map size.
    EXPECT_EQ(dmxtest::WriteBlockText(back), text);
    // AMBIENT: no distance, cone, falloff or shadow lines.
    light->setType(LightAmbient);
    // Only the light's own lines are searched, so a word in the camera part cannot cause a false
    // match.
    std::string ambient = LightLines(dmxtest::WriteBlockText(light));
    for (const char* word : {"distance", "angles", "falloff", "shadow"})
        EXPECT_EQ(ambient.find(word), std::string::npos) << word;
}

TEST(LightTest, DamagedBlocksAreRefused)
{
    RegisterOnce();
    // A wrong keyword, a short list or a word in place of a number fails the read. Numbers that
    // parse but are out of any sensible range do not.
    const struct {
        const char* body;
        bool fails;
    } cases[] = {
        {"type LASER\n", true},
        {"falloff SOMETIMES\n", true},
        {"color 1 2\n", true},
        {"angles 10\n", true},
        {"shadow-softness many\n", true},
        {"shadow-softness 0\nshadow-darkness -4\nshadowmap-xres -1\nintensity 1e300\n", false},
    };
    for (const auto& c : cases) {
        SceneX scene;
        std::string text = std::string("begin SceneX\nbegin LightX\nname \"l\"\n") + c.body +
                           "end LightX\nend SceneX\n";
        int result = dmxtest::ReadSceneText(&scene, text);
        EXPECT_EQ(result != 0, c.fails) << c.body;
    }
    // A block whose end names another class, or that never ends.
    SceneX scene;
    EXPECT_NE(dmxtest::ReadSceneText(&scene, "begin SceneX\nbegin LightX\nname \"l\"\nend CameraX\n"), 0);
    SceneX open;
    // The result of the unfinished block is not checked, only that the light exists and kept the
    // type read before the text ran out.
    dmxtest::ReadSceneText(&open, "begin SceneX\nbegin LightX\nname \"l\"\ntype SPOT\n");
    LightX* l = dynamic_cast<LightX*>(open.findLight("l"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->lightType(), LightSpot);
    std::string longWord(300, 'x');
    SceneX big;
    EXPECT_NE(dmxtest::ReadSceneText(&big, "begin SceneX\nbegin LightX\nname \"l\"\nend " + longWord + "\n"), 0);
}

TEST(LightTest, ConeAnglesAndCodes)
{
    RegisterOnce();
    SceneX scene;
    LightX* l = new LightX(&scene, "l");
    // The sign of an angle is dropped, each angle is capped at 90 degrees, and an outer angle
    // below the inner one is raised to it: 40 and 20 give 40 and 40.
    const struct {
        double inner, outer, cosInner, cosOuter;
    } cases[] = {
        {40, 20, std::cos(40 * kLightDegToRad), std::cos(40 * kLightDegToRad)},
        {120, 150, std::cos(90 * kLightDegToRad), std::cos(90 * kLightDegToRad)},
        {-10, -30, std::cos(10 * kLightDegToRad), std::cos(30 * kLightDegToRad)},
        {15, 30, std::cos(15 * kLightDegToRad), std::cos(30 * kLightDegToRad)},
    };
    for (const auto& c : cases) {
        l->setConeAngles(c.inner, c.outer);
        EXPECT_DOUBLE_EQ(l->spotCosInner(), c.cosInner) << c.inner;
        EXPECT_DOUBLE_EQ(l->spotCosOuter(), c.cosOuter) << c.inner;
    }
    double inner, outer;
    l->setConeAngles(25, 35);
    // The first argument picks the unit: 0 gives degrees, 1 gives radians.
    l->coneAngles(0, &inner, &outer);
    EXPECT_NEAR(inner, 25.0, 1e-5);
    EXPECT_NEAR(outer, 35.0, 1e-5);
    l->coneAngles(1, &inner, &outer);
    EXPECT_NEAR(inner, 25.0 * kLightDegToRad, 1e-6);
    // Codes outside the known types are ignored, so the last valid one stays. The falloff setter
    // below treats 4 the same way.
    l->setType(LightDirectional)->setType(7)->setType(-1);
    EXPECT_EQ(l->lightType(), LightDirectional);
    l->setFalloff(FalloffAbrupt)->setFalloff(4);
    EXPECT_EQ(l->falloff(), FalloffAbrupt);
    l->setFlags(kLightCastsShadow, 1);
    EXPECT_TRUE(l->hasShadow());
    l->setFlags(kLightCastsShadow, 2);
    EXPECT_FALSE(l->hasShadow());
    // Equality ignores the map size and the placement.
    LightX* m = new LightX(&scene, "m", l);
    m->setShadowMapXRes(64);
    m->transform().setTranslate(Vector3(5, 6, 7));
    EXPECT_TRUE(l->equals(m));
    m->setIntensity(l->intensity() + 0.01);
    EXPECT_FALSE(l->equals(m));
}

TEST(LightTest, FalloffAndDiffuse)
{
    RegisterOnce();
    SceneX scene;
    LightX* l = new LightX(&scene, "l");  // a point light at the origin
    const Vector3 up(0, 1, 0);
    // The light is at the origin and the surface y below it with its normal toward the light, so
    // the angle term is 1 and the factor is the falloff alone. Linear gives 1 - 50 / 100 = 0.5,
    // inverse square 1 / (2 * 2) = 0.25. Abrupt still lights a point exactly at its distance.
    const struct {
        int falloff;
        double distance;
        double y;
        float expected;
    } cases[] = {
        {FalloffNone, 5000, 1e6, 1.0f},      {FalloffAbrupt, 100, 100, 1.0f},
        {FalloffAbrupt, 100, 100.001, 0.0f}, {FalloffLinear, 100, 50, 0.5f},
        {FalloffLinear, 0, 0.5, 0.0f},       {FalloffLinear, -10, 0.5, 0.0f},
        {FalloffInverseSquare, 0, 2, 0.25f}, {FalloffInverseSquare, 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        l->setFalloff(c.falloff);
        l->setDistance(c.distance);
        // The surface below the light faces up toward it.
        float df = l->diffuseFactor(Vector3(0, -c.y, 0), up);
        EXPECT_NEAR(df, c.expected, 1e-6) << c.falloff << " " << c.y;
    }
    // At the light's own position the inverse square stays finite.
    l->setFalloff(FalloffInverseSquare);
    EXPECT_TRUE(std::isfinite(l->specularColor(Vector3(0, 5, 0), Vector3(0, 0, 0), up, 10, nullptr).r));
    // A surface facing away gets nothing.
    l->setFalloff(FalloffNone);
    EXPECT_EQ(l->diffuseFactor(Vector3(0, -5, 0), Vector3(0, -1, 0)), 0.0f);
}

TEST(LightTest, SpotConeAndSpecular)
{
    RegisterOnce();
    SceneX scene;
    LightX* spot = new LightX(&scene, "s");
    spot->setType(LightSpot);
    spot->transform().setRotate(Vector3(-90, 0, 0));  // shining down -y
    spot->transform().setTranslate(Vector3(0, 10, 0));
    spot->updateDirection();
    // direction() points back toward the light, opposite to the way it shines, hence +1 for a
    // light shining down.
    EXPECT_NEAR(spot->direction().y, 1.0, 1e-9);
    const Vector3 up(0, 1, 0);
    spot->setConeAngles(20, 20);  // a hard edge
    // The light hangs 10 above the plane, so a point at r = 10 tan(degrees) is seen that far off
    // the axis. The normal points back at the light, which leaves the cone as the only thing that
    // can dim the result.
    auto at = [&](double degrees) {
        double r = std::tan(degrees * kLightDegToRad) * 10.0;
        return spot->diffuseFactor(Vector3(r, 0, 0), NormalizeVector3(Vector3(-r, 10, 0)));
    };
    EXPECT_NEAR(at(19.9), 1.0f, 1e-5);
    EXPECT_EQ(at(20.1), 0.0f);
    spot->setConeAngles(10, 30);
    // 20 degrees lies between the inner 10 and the outer 30. The wide bounds ask for a partial
    // value without fixing the shape of the fade.
    float mid = at(20.0);
    EXPECT_GT(mid, 0.05f);
    EXPECT_LT(mid, 0.95f);
    // Specular: straight reflection gives h = 1, so s = 1 / k ... = 1 x intensity.
    LightX* sun = new LightX(&scene, "sun");
    sun->setType(LightDirectional);
    sun->transform().setRotate(Vector3(-90, 0, 0));
    sun->updateDirection();
    // With h = 1 the denominator k - k h + h is 1 whatever k is, so the shininess of 80 does not
    // affect the expected value.
    ColorRGBA s = sun->specularColor(Vector3(0, 10, 0), Vector3(0, 0, 0), up, 80, nullptr);
    EXPECT_NEAR(s.r, 1.0f, 1e-6);
    EXPECT_NEAR(s.a, 1.0f, 1e-6);
    ColorRGBA red(1, 0, 0, 1);
    EXPECT_EQ(sun->specularColor(Vector3(0, 10, 0), Vector3(0, 0, 0), up, 80, &red).g, 0.0f);
    // A negative shininess that empties the denominator gives no highlight.
    Vector3 eye(10, 10, 0);
    ColorRGBA bad = sun->specularColor(eye, Vector3(0, 0, 0), up, -100, nullptr);
    EXPECT_TRUE(std::isfinite(bad.r));
    // The light is overhead and the eye at 45 degrees, so the half vector leans 22.5 degrees and h
    // is about 0.924. That makes k about -12.14, the one shininess for which the denominator is
    // zero.
    double h = NormalizeVector3(NormalizeVector3(eye) + up).dot(up);
    double k = h / (h - 1.0);  // k - k h + h = 0
    EXPECT_EQ(sun->specularColor(eye, Vector3(0, 0, 0), up, k, nullptr).r, 0.0f);
}

TEST(LightTest, ShadowFactorLookups)
{
    RegisterOnce();
    SceneX scene;
    LightX* sun = new LightX(&scene, "sun");
    sun->setType(LightDirectional);
    EXPECT_EQ(sun->shadowFactor(Vector3(1, 2, 3)), 1.0);  // no map
    FixedMap map;
    map.lit = 0.5;
    sun->setShadowMap(&map);
    // Box -10..10 over 20 columns: x = 0.2 gives column (int)(20 * 0.51 + 0.5) = 10.
    EXPECT_DOUBLE_EQ(sun->shadowFactor(Vector3(0.2, -0.2, -3)), 1.0 - 0.5 * 0.8);
    EXPECT_EQ(map.column, 10);
    EXPECT_EQ(map.row, 10);
    EXPECT_DOUBLE_EQ(map.depth, 3.0);
    map.lit = 1.0;
    EXPECT_EQ(sun->shadowFactor(Vector3(0, 0, -3)), 1.0);
    map.lit = 0.0;
    // The map now answers fully dark, so a result of 1.0 shows that the point was treated as lit
    // without using the map's answer.
    EXPECT_EQ(sun->shadowFactor(Vector3(30, 0, -3)), 1.0);  // outside the map
    EXPECT_EQ(sun->shadowFactor(Vector3(-12, 0, -3)), 1.0);
    // Just left of the box the column truncates toward zero: column 0.
    EXPECT_DOUBLE_EQ(sun->shadowFactor(Vector3(-10.6, 0, -3)), 0.2);
    EXPECT_EQ(map.column, 0);
    map.box[3] = map.box[0];  // no width
    EXPECT_EQ(sun->shadowFactor(Vector3(0, 0, -3)), 1.0);
    // A perspective map: u = x f / depth.
    sun->setType(LightSpot);
    map.scale = 2.0;
    // u = 1 * 2 / 10 = 0.2, so the column is (int)14.5 = 14. The box still has no width here, and
    // the perspective lookup works regardless.
    EXPECT_DOUBLE_EQ(sun->shadowFactor(Vector3(1, 0, -10)), 1.0 - 0.8);
    EXPECT_EQ(map.column, static_cast<int>(10 + 20 * 0.2 + 0.5));
    // A kernel sum past a whole shadow shades as a whole shadow, never darker.
    map.lit = -0.05;
    EXPECT_DOUBLE_EQ(sun->shadowFactor(Vector3(1, 0, -10)), 1.0 - 0.8);
    // The map is declared after the scene and so is destroyed first; unhooking it leaves the light
    // no dangling pointer while the scene is torn down.
    sun->setShadowMap(nullptr);
}

TEST(LightTest, ExtremeSoftnessIsKeptAsRead)
{
    RegisterOnce();
    // Zero, negative and huge values must come back as read, without clamping. The light is
    // directional because an ambient one writes no shadow lines.
    for (const char* value : {"0", "-7", "100000"}) {
        SceneX scene;
        std::string text = std::string("begin SceneX\nbegin LightX\nname \"l\"\ntype DIRECTIONAL\nshadow 1\n"
                                       "shadow-softness ") +
                           value + "\nend LightX\nend SceneX\n";
        ASSERT_EQ(dmxtest::ReadSceneText(&scene, text), 0) << value;
        LightX* l = dynamic_cast<LightX*>(scene.findLight("l"));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->shadowSoftness(), std::atoi(value));
        EXPECT_NE(dmxtest::WriteBlockText(l).find(std::string("shadow-softness ") + value), std::string::npos);
    }
}
