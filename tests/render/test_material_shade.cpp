// Material shading of hand-made samples: the styles under ambient,
// directional and shadowed lights, the colour, transparency and bump maps
// and the reflection lookup across the seam of the environment picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include "RenderFixtures.h"
#include "materials/Cartoon.h"
#include "materials/ImageFile.h"
#include "materials/MaterialShade.h"
#include "render/SceneRenderer.h"
#include "render/VisibilityRenderer.h"
#include "tests/support/TempFolder.h"

using namespace rendertest;

namespace {

// A shadow map whose lookups all answer the same lit fraction.
class FixedShadow : public LightShadowMap {
public:
    explicit FixedShadow(double f) : lit(f) {}
    double lit;
    Matrix4 m = Matrix4::identity();
    const Matrix4& worldToLight() const override { return m; }
    void bounds(double* a, double* b, double* c, double* d, double* e, double* f) const override
    {
        *a = -1e6, *b = -1e6, *c = 0, *d = 1e6, *e = 1e6, *f = 1;
    }
    double projectionScale() const override { return 1.0; }
    int mapWidth() const override { return 4; }
    int mapHeight() const override { return 4; }
    double litFraction(int, int, double) override { return lit; }
};

// An image map over a Targa file of w x h pixels coloured by f(column).
struct TestMap {
    std::string path;
    ImageMap* map;
    TestMap(SceneX* scene, const char* name, int w, int h, const std::function<ColorRGBA(int)>& f)
    {
        path = dmxtest::UniqueTempPath(std::string("shade_") + name + ".tga");
        RasterImage image(w, h, PIXEL_RGBA8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                ColorRGBA c = f(x);
                unsigned char p[4] = {(unsigned char)(c.b * 255 + 0.5f), (unsigned char)(c.g * 255 + 0.5f),
                                      (unsigned char)(c.r * 255 + 0.5f), (unsigned char)(c.a * 255 + 0.5f)};
                image.setPixelRGBA(x, y, p);
            }
        image.writeTarga(path.c_str(), 1.0);
        std::string fileName = std::string(name) + "File";
        ImageFile* file = new ImageFile(scene, fileName.c_str());
        file->setPath(path.c_str());
        map = new ImageMap(scene, name);
        map->setImageFile(fileName.c_str());
    }
    ~TestMap() { unlink(path.c_str()); }
};

ShadeSample FacingSample()
{
    ShadeSample s;
    s.eye = Vector3(0, 0, 100);
    s.point = Vector3(0, 0, 0);
    s.normal = Vector3(0, 0, 1);
    s.uvMin = Vector3(0.4, 0.4, 0);
    s.uvMax = Vector3(0.6, 0.6, 0);
    s.tangentU = Vector3(1, 0, 0);
    s.tangentV = Vector3(0, 1, 0);
    for (int i = 0; i < 4; ++i) {
        s.cornerPoints[i] = s.point;
        s.cornerNormals[i] = s.normal;
    }
    return s;
}

ColorRGBA Shade(MaterialX* m, ShadeSample s = FacingSample(), bool opacityOnly = false)
{
    ColorRGBA out;
    ShadeMaterial(m, out, s, false, opacityOnly);
    return out;
}

void ExpectColor(const ColorRGBA& c, float r, float g, float b, float a, const char* what)
{
    EXPECT_NEAR(c.r, r, 1e-5) << what;
    EXPECT_NEAR(c.g, g, 1e-5) << what;
    EXPECT_NEAR(c.b, b, 1e-5) << what;
    EXPECT_NEAR(c.a, a, 1e-5) << what;
}

// A directional light shining straight at the sample with intensity i.
LightX* Sun(TestScene& t, const char* name, double i)
{
    LightX* l = t.light(name, LightDirectional);  // local -z: toward the sample from +z
    l->setIntensity(i);
    l->updateDirection();
    return l;
}

}  // namespace

TEST(MaterialShadeTest, StandardAndShadowCatcher)
{
    TestScene t;
    MaterialX* m = t.material("m", ColorRGBA(0.8f, 0.8f, 0.8f, 1));
    LightX* amb = t.light("amb", LightAmbient);
    ExpectColor(Shade(m), 0.8f, 0.8f, 0.8f, 1.0f, "ambient only");
    m->setTransparency(0.5);
    ExpectColor(Shade(m), 0.4f, 0.4f, 0.4f, 0.5f, "half transparent");
    EXPECT_NEAR(Shade(m, FacingSample(), true).a, 0.5f, 1e-6);
    m->setTransparency(0.3);
    ExpectColor(Shade(m, FacingSample(), true), 0, 0, 0, 0.7f, "opacity only");
    m->setTransparency(0.0);
    // A fully shadowed sun adds neither diffuse nor specular light.
    LightX* sun = Sun(t, "sun", 1.0);
    FixedShadow dark(0.0);
    sun->setShadowDarkness(1.0);
    sun->setShadowMap(&dark);
    ExpectColor(Shade(m), 0.8f, 0.8f, 0.8f, 1.0f, "shadowed sun");
    sun->setShadowMap(nullptr);
    ColorRGBA lit = Shade(m);
    EXPECT_NEAR(lit.r, 1.0f, 1e-6);  // clamped at 1
    // A highlight raises the alpha of a transparent material.
    amb->SceneNode::setFlags(kNodeDisabled, kNodeDisabled);
    m->setTransparency(0.5);
    m->setDiffuse(ColorRGBA(0.2f, 0.2f, 0.2f, 1));
    EXPECT_GT(Shade(m).a, 0.5f + 0.19f);

    // SHADOW_CATCHER: alphas of the shadows add and clamp at 1.
    MaterialX* catcher = t.material("catcher", ColorRGBA(1, 1, 1, 1), MaterialShadowCatcher);
    LightX* sun2 = Sun(t, "sun2", 1.0);
    sun2->setShadowDarkness(1.0);
    FixedShadow half(0.5);
    sun->setShadowMap(&half);
    sun2->setShadowMap(&half);
    ExpectColor(Shade(catcher), 0, 0, 0, 1, "two half shadows");
    sun2->SceneNode::setFlags(kNodeDisabled, kNodeDisabled);
    ExpectColor(Shade(catcher), 0, 0, 0, 0.5f, "one half shadow");
    ShadeSample edgeOn = FacingSample();
    edgeOn.normal = Vector3(1, 0, 0);
    ExpectColor(Shade(catcher, edgeOn), 0, 0, 0, 0, "edge-on catcher");
    ShadeSample back = FacingSample();
    back.backFacing = 1;
    back.normal = Vector3(0, 0, -1);
    ExpectColor(Shade(catcher, back), 0, 0, 0, 0.5f, "back face turned to the eye");
    sun->setShadowMap(&dark);
    ExpectColor(Shade(catcher), 0, 0, 0, 1, "blocked light");
    sun->setShadowMap(nullptr);
    ExpectColor(Shade(catcher), 0, 0, 0, 0, "no shadow");
}

TEST(MaterialShadeTest, UnshadowedCatcherPlanIsConstant)
{
    TestScene t;
    TestMap ramp(&t.scene, "ramp", 64, 8, [](int x) { return ColorRGBA(x / 63.0f, 0.5f, 0, x / 63.0f); });
    MaterialX* catcher = t.material("catcher", ColorRGBA(0.3f, 0.6f, 0.9f, 1), MaterialShadowCatcher);
    catcher->setColorMap("ramp");
    catcher->setBumpMap("ramp");
    catcher->setTransparencyMap("ramp");
    catcher->setBump(2.0);
    catcher->setTransparency(0.4);
    t.light("amb", LightAmbient);
    LightX* sun = Sun(t, "sun", 1.0);
    Sun(t, "sun2", 0.7);
    sun->setShadowDarkness(1.0);

    ShadeSample back = FacingSample(), edgeOn = FacingSample(), far = FacingSample();
    back.backFacing = 1;
    back.normal = Vector3(0, 0, -1);
    edgeOn.normal = Vector3(1, 0, 0);
    far.point = Vector3(1e9, -3, 7);
    far.uvMin = Vector3(0.9, 0.1, 0);
    far.uvMax = Vector3(1.0, 0.3, 0);
    const int flagSets[] = {0, MaterialDiffuseFlag | MaterialSpecularFlag | MaterialAmbientFlag,
                            MaterialDiffuseFlag | MaterialColorMapFlag | MaterialBumpMapFlag |
                                MaterialTransparencyFlag | MaterialTransparencyMapFlag |
                                MaterialReflectionMapFlag};
    for (int flags : flagSets) {
        catcher->setFlag(~0, false);
        catcher->setFlag(flags, true);
        for (bool opacityOnly : {false, true}) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << " opacity only " << opacityOnly);
            ShadePlan plan;
            PrepareShadePlan(catcher, false, &plan);
            ASSERT_TRUE(plan.constant);
            ShadePlan perSample = plan;
            perSample.constant = false;
            for (const ShadeSample& sample : {FacingSample(), back, edgeOn, far}) {
                ShadeSample a = sample, b = sample;
                ColorRGBA once, shaded;
                ShadeWithPlan(plan, once, a, opacityOnly);
                ShadeWithPlan(perSample, shaded, b, opacityOnly);
                EXPECT_EQ(0, std::memcmp(&once, &shaded, sizeof once));
            }
        }
    }
    // A light with a shadow map makes the catcher's colour depend on the point.
    FixedShadow half(0.5);
    sun->setShadowMap(&half);
    ShadePlan shadowed;
    PrepareShadePlan(catcher, false, &shadowed);
    EXPECT_FALSE(shadowed.constant);
    sun->setShadowMap(nullptr);
}

TEST(MaterialShadeTest, PlainPlansShadeAsTheGeneralWayAloneAndInGroups)
{
    TestScene t;
    MaterialX* m = t.material("m", ColorRGBA(0.6f, 0.3f, 0.9f, 1));
    t.light("amb", LightAmbient)->setIntensity(0.3);
    LightX* sun = Sun(t, "sun", 0.8);
    LightX* bulb = t.light("bulb", LightPoint, Vector3(0, 0, 0), Vector3(3, -2, 40));
    bulb->setFalloff(FalloffLinear)->setIntensity(0.9);
    bulb->setDistance(80.0);
    LightX* spot = t.light("spot", LightSpot, Vector3(10, 5, 0), Vector3(-4, 6, 30));
    spot->setConeAngles(20, 35);
    spot->updateDirection();

    // Samples of every facing, near the lights and far from them.
    std::vector<ShadeSample> samples;
    for (int i = 0; i < 24; ++i) {
        ShadeSample s = FacingSample();
        s.point = Vector3(i % 5 - 2.0, i % 3 * 1.5 - 1.0, i % 4 == 0 ? 60.0 : -0.5 * i);
        s.normal = NormalizeVector3(Vector3(std::sin(i * 0.7), std::cos(i * 1.3), i % 6 == 5 ? -1.0 : 1.5));
        s.backFacing = i % 6 == 5;
        samples.push_back(s);
    }
    const int flagSets[] = {MaterialDiffuseFlag | MaterialSpecularFlag | MaterialAmbientFlag,
                            MaterialDiffuseFlag | MaterialSpecularFlag | MaterialTransparencyFlag,
                            MaterialDiffuseFlag, MaterialSpecularFlag, 0};
    for (int flags : flagSets)
        for (double shininess : {0.2, 0.9}) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << " shininess " << shininess);
            m->setFlag(~0, false);
            m->setFlag(flags, true);
            m->setTransparency(0.35);
            m->setSpecular(shininess, 0.7);
            ShadePlan plan;
            PrepareShadePlan(m, false, &plan);
            ASSERT_TRUE(plan.plain);
            ShadePlan general = plan;
            general.plain = false;
            std::vector<ColorRGBA> expected(samples.size());
            for (size_t i = 0; i < samples.size(); ++i) {
                ShadeSample a = samples[i], b = samples[i];
                ColorRGBA plainColor;
                ShadeWithPlan(plan, plainColor, a, false);
                ShadeWithPlan(general, expected[i], b, false);
                EXPECT_EQ(0, std::memcmp(&plainColor, &expected[i], sizeof plainColor)) << i;
            }
            // Groups of every size over the samples in turn.
            for (int count = 1; count <= kPlainGroup; ++count)
                for (size_t i = 0; i + count <= samples.size(); i += count) {
                    std::vector<ShadeSample> group(samples.begin() + i, samples.begin() + i + count);
                    std::vector<ColorRGBA> colors(count);
                    ShadeSample* groupSamples[kPlainGroup];
                    ColorRGBA* results[kPlainGroup];
                    for (int k = 0; k < count; ++k) {
                        groupSamples[k] = &group[k];
                        results[k] = &colors[k];
                    }
                    ShadePlainGroup(plan, groupSamples, results, count);
                    for (int k = 0; k < count; ++k)
                        EXPECT_EQ(0, std::memcmp(&colors[k], &expected[i + k], sizeof colors[k]))
                            << "group of " << count << " at " << i + k;
                }
        }
    // Plans that are not plain: other styles, maps, a light with a shadow map.
    ShadePlan plan;
    m->setFlag(MaterialColorMapFlag, true);
    PrepareShadePlan(m, false, &plan);
    EXPECT_FALSE(plan.plain);
    m->setFlag(MaterialColorMapFlag, false);
    m->setStyle(MaterialCartoon);
    PrepareShadePlan(m, false, &plan);
    EXPECT_FALSE(plan.plain);
    m->setStyle(MaterialStandard);
    FixedShadow half(0.5);
    sun->setShadowMap(&half);
    PrepareShadePlan(m, false, &plan);
    EXPECT_FALSE(plan.plain);
    sun->setShadowMap(nullptr);
    PrepareShadePlan(m, false, &plan);
    EXPECT_TRUE(plan.plain);
}

TEST(MaterialShadeTest, CartoonBands)
{
    TestScene t;
    const ColorRGBA base(0.2f, 0.4f, 0.8f, 1);
    MaterialX* m = t.material("toon", base, MaterialCartoon);
    m->setFlag(MaterialSpecularFlag, false);
    ExpectColor(Shade(m), 0, 0, 0, 1, "no lights");
    LightX* sun = Sun(t, "sun", 0.5);
    ColorRGBA c = Shade(m);
    ExpectColor(c, base.r, base.g, base.b, 1, "mid band");
    sun->setIntensity(0.8);
    ColorRGBA tint = TintTowardWhite(base, 0.5, 1.0);
    ExpectColor(Shade(m), tint.r, tint.g, tint.b, 1, "lit band");
    sun->setIntensity(0.3);
    ColorRGBA shade = CartoonShadeColor(base);
    ExpectColor(Shade(m), shade.r, shade.g, shade.b, shade.a, "shadow band");
    // Transparency multiplies the band colour unless a highlight tints it.
    sun->setIntensity(0.5);
    m->setTransparency(0.5);
    ExpectColor(Shade(m), base.r * 0.5f, base.g * 0.5f, base.b * 0.5f, 0.5f, "transparent band");
    m->setFlag(MaterialSpecularFlag, true);
    double shininess, level;
    m->specular(&shininess, &level);
    ColorRGBA hl = TintTowardWhite(base, 1.0 * level, 0.5);
    ExpectColor(Shade(m), hl.r, hl.g, hl.b, 0.5f, "transparent band with highlight");
    // A highlight red of 0.24 sits halfway in the soft edge.
    m->setTransparency(0.0);
    sun->setIntensity(0.24);
    ColorRGBA shadeBand = CartoonShadeColor(base);
    ColorRGBA soft = TintTowardWhite(shadeBand, 0.5 * level, 1.0);
    ExpectColor(Shade(m), soft.r, soft.g, soft.b, 1.0f, "soft highlight edge");
}

TEST(MaterialShadeTest, ColourAndTransparencyMaps)
{
    TestScene t;
    TestMap quarter(&t.scene, "quarter", 8, 8, [](int) { return ColorRGBA(1, 0, 0, 0.25f); });
    MaterialX* m = t.material("abs", ColorRGBA(0, 0, 1, 1), MaterialAbsolute);
    m->setColorMap("quarter");
    m->setFlag(MaterialColorMapFlag, true);
    t.light("amb", LightAmbient);
    Sun(t, "sun", 1.0);
    ColorRGBA c = Shade(m);
    EXPECT_NEAR(c.r, 0.25f, 0.01f);
    EXPECT_NEAR(c.b, 0.75f, 0.01f);
    EXPECT_NEAR(c.a, 1.0f, 1e-6);
    // A map whose file cannot be read: the diffuse colour.
    ImageFile* gone = new ImageFile(&t.scene, "goneFile");
    gone->setPath("/nonexistent/map.tga");
    ImageMap* goneMap = new ImageMap(&t.scene, "gone");
    goneMap->setImageFile("goneFile");
    m->setColorMap("gone");
    m->setFlag(MaterialColorMapFlag, true);
    ExpectColor(Shade(m), 0, 0, 1, 1, "unreadable map");
    gone->setMissing(true);
    ExpectColor(Shade(m), 0, 0, 1, 1, "missing map");
    // A grey transparency map scales the alpha.
    TestMap grey(&t.scene, "grey", 8, 8, [](int) { return ColorRGBA(0.5f, 0.5f, 0.5f, 1); });
    MaterialX* veil = t.material("veil", ColorRGBA(1, 1, 1, 1), MaterialAbsolute);
    veil->setTransparencyMap("grey");
    veil->setFlag(MaterialTransparencyMapFlag, true);
    veil->setTransparency(0.2);
    ColorRGBA v = Shade(veil);
    EXPECT_NEAR(v.a, 0.8f * 1.0f, 0.02f);  // the map has alpha 1: its alpha is the channel
}

TEST(MaterialShadeTest, ReflectionTerm)
{
    TestScene t;
    TestMap env(&t.scene, "env", 16, 8, [](int) { return ColorRGBA(0.2f, 0.4f, 0.6f, 1); });
    MaterialX* m = t.material("mirror", ColorRGBA(0, 0, 0, 1));
    m->setReflectionMap("env");
    m->setFlag(MaterialReflectionMapFlag, true);
    m->setReflectivity(0.5);
    // No light: the colour is the environment times the reflectivity.
    ExpectColor(Shade(m), 0.1f, 0.2f, 0.3f, 1.0f, "reflection over black");
    // On a half transparent surface the reflection adds its luminance
    // (weights 0.3733, 0.32, 0.3067) to the alpha.
    m->setTransparency(0.5);
    const float luma = 0.37333333f * 0.1f + 0.32f * 0.2f + 0.30666667f * 0.3f;
    ExpectColor(Shade(m), 0.1f, 0.2f, 0.3f, 0.5f + luma, "reflection on glass");
    // Without its flag, or for an ABSOLUTE material, there is none.
    m->setFlag(MaterialReflectionMapFlag, false);
    ExpectColor(Shade(m), 0, 0, 0, 0.5f, "flag off");
    m->setFlag(MaterialReflectionMapFlag, true);
    m->setStyle(MaterialAbsolute);
    ExpectColor(Shade(m), 0, 0, 0, 0.5f, "absolute");
}

TEST(MaterialShadeTest, SpecularMapScalesTheHighlight)
{
    TestScene t;
    Sun(t, "sun", 1.0);
    // Black diffuse: only the highlight shows.
    MaterialX* m = t.material("shiny", ColorRGBA(0, 0, 0, 1));
    m->setSpecular(80.0, 0.2);
    const ColorRGBA plain = Shade(m);
    ASSERT_GT(plain.r, 0.05f);
    ASSERT_LT(plain.r, 1.0f);
    // The map's alpha channel (here 0.25) scales the highlight.
    TestMap quarter(&t.scene, "quarter", 8, 8, [](int) { return ColorRGBA(1, 1, 1, 0.25f); });
    m->setSpecularMap("quarter");
    m->setFlag(MaterialSpecularMapFlag, true);
    const ColorRGBA mapped = Shade(m);
    EXPECT_NEAR(mapped.r, plain.r * 0.25f, 0.01f * plain.r);
    EXPECT_NEAR(mapped.g, plain.g * 0.25f, 0.01f * plain.g);
    // Without the flag the map is ignored.
    m->setFlag(MaterialSpecularMapFlag, false);
    EXPECT_NEAR(Shade(m).r, plain.r, 1e-6);
}

TEST(MaterialShadeTest, LineStylesThatDoNotRespondToLighting)
{
    TestScene t;
    MaterialX* wire = t.material("wire", ColorRGBA(0.2f, 0.6f, 0.4f, 1), MaterialWireframe);
    MaterialX* hidden = t.material("hidden", ColorRGBA(0.2f, 0.6f, 0.4f, 1), MaterialHiddenLine);
    for (MaterialX* m : {wire, hidden}) {
        // Lit like a standard material: black without lights.
        ExpectColor(Shade(m), 0, 0, 0, 1, m->name());
        // Not responding: the diffuse colour whatever the lights.
        m->setRespondToLighting(false);
        ExpectColor(Shade(m), 0.2f, 0.6f, 0.4f, 1, m->name());
    }
    Sun(t, "sun", 0.5);
    ExpectColor(Shade(wire), 0.2f, 0.6f, 0.4f, 1, "wire under a sun");
    // A standard material ignores the setting.
    MaterialX* standard = t.material("standard", ColorRGBA(0.2f, 0.6f, 0.4f, 1));
    standard->setSpecular(80.0, 0.0);
    standard->setRespondToLighting(false);
    ExpectColor(Shade(standard), 0.1f, 0.3f, 0.2f, 1, "standard under a half sun");
}

TEST(MaterialShadeTest, BumpLookups)
{
    TestScene t;
    TestMap flat(&t.scene, "flat", 8, 8, [](int) { return ColorRGBA(0.5f, 0.5f, 0.5f, 1); });
    TestMap ramp(&t.scene, "ramp", 64, 8, [](int x) { return ColorRGBA(0, 0, 0, x / 63.0f); });
    ShadeSample s = FacingSample();
    ASSERT_TRUE(ApplyBumpMap(flat.map, 1.0, s, false, 0.0));
    EXPECT_NEAR(s.normal.z, 1.0, 1e-12);
    EXPECT_NEAR(s.normal.x, 0.0, 1e-12);
    // Heights rising toward +u tilt the normal toward -u; twice the amount, twice the tilt.
    ShadeSample a = FacingSample(), b = FacingSample();
    ApplyBumpMap(ramp.map, 1.0, a, true, 0.0);
    ApplyBumpMap(ramp.map, 2.0, b, true, 0.0);
    EXPECT_LT(a.normal.x, 0.0);
    EXPECT_NEAR(b.normal.x / b.normal.z, 2.0 * a.normal.x / a.normal.z, 1e-9);
    EXPECT_NEAR(a.normal.length(), 1.0, 1e-12);
    EXPECT_NEAR(a.cornerNormals[2].x, a.normal.x, 1e-12);
    // Amount 0 only renormalises; a lookup that finds nothing changes nothing.
    ShadeSample c = FacingSample();
    c.normal = Vector3(0, 0, 2);
    ApplyBumpMap(ramp.map, 0.0, c, false, 0.0);
    EXPECT_NEAR(c.normal.z, 1.0, 1e-12);
    ImageFile* none = new ImageFile(&t.scene, "noneFile");
    none->setPath("/nonexistent/bump.tga");
    ImageMap* noneMap = new ImageMap(&t.scene, "none");
    noneMap->setImageFile("noneFile");
    ShadeSample d = FacingSample();
    d.normal = Vector3(0, 0, 2);
    EXPECT_FALSE(ApplyBumpMap(noneMap, 1.0, d, false, 0.0));
    EXPECT_EQ(d.normal.z, 2.0);
}

TEST(MaterialShadeTest, ReflectionCoordinatesAndSeams)
{
    double u, v;
    const struct {
        Vector3 r;
        double u, v;
    } dirs[] = {{Vector3(0, 0, -1), 0.0, 0.5}, {Vector3(-1, 0, 0), 0.25, 0.5}, {Vector3(0, 0, 1), 0.5, 0.5},
                {Vector3(1, 0, 0), 0.75, 0.5}, {Vector3(0, -1, 0), 0.0, 0.0},  {Vector3(0, 1, 0), 0.0, 1.0}};
    for (const auto& d : dirs) {
        ReflectionUV(d.r, &u, &v);
        EXPECT_NEAR(u, d.u, 1e-6);
        EXPECT_NEAR(v, d.v, 1e-6);
    }
    ReflectionUV(Vector3(0, 0, 1), &u, &v);
    EXPECT_LT(v, 0.5);
    // A flat surface facing the eye along +Z reflects to +Z.
    TestScene t;
    // Left tenth red, right tenth blue, the rest green.
    TestMap env(&t.scene, "env", 100, 10, [](int x) {
        return x < 10 ? ColorRGBA(1, 0, 0, 1) : (x >= 90 ? ColorRGBA(0, 0, 1, 1) : ColorRGBA(0, 1, 0, 1));
    });
    ColorRGBA e;
    ShadeSample s = FacingSample();
    ASSERT_TRUE(LookupReflection(env.map, s, 0.0, &e));
    EXPECT_NEAR(e.g, 1.0f, 0.02f);
    // Corners reflecting at u 0.95 and 0.05 around a centre at 0.99: the two
    // strips at the edges and none of the green middle.  All corners reflect
    // at v 0.5, so both strips have no area (a1 + a2 = 0): each weighs half.
    auto dirAt = [](double uu, double y = 0.0) {
        double theta = uu / 0.1591549;
        double c = std::sqrt(1.0 - y * y);
        return Vector3(-std::sin(theta) * c, y, -std::cos(theta) * c);
    };
    ShadeSample w;
    w.eye = Vector3(0, 0, 0);
    const double us[4] = {0.95, 0.05, 0.05, 0.95};
    for (int i = 0; i < 4; ++i) {
        w.cornerNormals[i] = dirAt(us[i]);
        w.cornerPoints[i] = w.eye - w.cornerNormals[i] * 10.0;
    }
    w.normal = dirAt(0.99);
    w.point = w.eye - w.normal * 10.0;
    ASSERT_TRUE(LookupReflection(env.map, w, 0.0, &e));
    EXPECT_LT(e.g, 0.05f);
    EXPECT_NEAR(e.r, 0.5f, 0.02f);
    EXPECT_NEAR(e.b, 0.5f, 0.02f);
    // Strips with height weigh by their areas: u 0.97 .. 1 against 0 .. 0.05
    // is 3 : 5 for blue and red.
    const double tall[4] = {0.97, 0.05, 0.05, 0.97};
    const double ys[4] = {-0.3, -0.3, 0.3, 0.3};
    for (int i = 0; i < 4; ++i) {
        w.cornerNormals[i] = dirAt(tall[i], ys[i]);
        w.cornerPoints[i] = w.eye - w.cornerNormals[i] * 10.0;
    }
    w.normal = dirAt(0.99);
    w.point = w.eye - w.normal * 10.0;
    ASSERT_TRUE(LookupReflection(env.map, w, 0.0, &e));
    EXPECT_LT(e.g, 0.05f);
    EXPECT_NEAR(e.r, 5.0f / 8.0f, 0.03f);
    EXPECT_NEAR(e.b, 3.0f / 8.0f, 0.03f);
    // A footprint wider than half the picture wraps even inside it.
    const double wide[4] = {0.2, 0.8, 0.8, 0.2};
    for (int i = 0; i < 4; ++i) {
        w.cornerNormals[i] = dirAt(wide[i]);
        w.cornerPoints[i] = w.eye - w.cornerNormals[i] * 10.0;
    }
    w.normal = dirAt(0.5);
    w.point = w.eye - w.normal * 10.0;
    ASSERT_TRUE(LookupReflection(env.map, w, 0.0, &e));
    EXPECT_GT(e.r + e.b, 0.4f);
    EXPECT_LT(e.g, 0.6f);
}

namespace {

// Renders the scene and shades every pixel again on its own, from a fresh
// copy of the view's sample with every weight of every sample made: the
// frame and its matte values must be the same, bit for bit.  Answers how many samples were of
// each of the materials counted (those with texture needs for needy).
void ExpectFrameAsShadedPixelByPixel(SlabScene& t, RenderSettings s, MaterialX* needy = nullptr,
                                     MaterialX* other = nullptr, int* needyCount = nullptr,
                                     int* otherCount = nullptr)
{
    const int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
    s.keepAuxiliary = 1;
    std::vector<double> mattes(static_cast<size_t>(w) * h, 0.0);
    testing::internal::CaptureStdout();
    std::unique_ptr<RasterImage> image(RenderSceneImage(&t.scene, &s, false, 0));
    ASSERT_NE(image, nullptr);
    VisibilityRenderer r(&t.scene, &s, nullptr, false);
    RasterImage expected(w, h, 4, s.bitsPerChannel, nullptr, 0, false);
    ShadingContext context;
    context.cameraMatrix = r.camera()->worldMatrix();
    context.eye = context.cameraMatrix.translation();
    context.viewValid = 1;
    TriangleRecords records;
    for (int i = 0; i < r.tileCount(); ++i) {
        VisibilityTile* tile = r.renderTile(i);
        BuildTriangleRecords(tile, context, records);
        for (int y = tile->pixelY0; y <= tile->pixelY1; ++y)
            for (int x = tile->pixelX0; x <= tile->pixelX1; ++x) {
                const PixelSample* p = tile->pixel(x, y);
                if (!p)
                    continue;
                for (int k = 0; k < tile->sampleCount(); ++k) {
                    const int id = tile->sample(k)->id;
                    if (id < 0)
                        continue;
                    const ShadeTriangle& record = records[id];
                    if (needyCount)
                        *needyCount += record.material == needy && record.needs != 0 ? 1 : 0;
                    if (otherCount)
                        *otherCount += record.material == other ? 1 : 0;
                }
                double matte = 0.0;
                ColorRGBA c = ShadeFragments(tile, static_cast<int>(p - tile->sample(0)), context, records, 0,
                                             &matte, 0, nullptr);
                if (c.a != 0.0f && c.a != 1.0f)
                    c = ColorRGBA(c.r / c.a, c.g / c.a, c.b / c.a, c.a);
                expected.setPixelColor(x, y, c);
                if (x < w && y < h)
                    mattes[static_cast<size_t>(y) * w + x] = matte;
            }
        r.releaseTile(i);
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(image->getWidth(), expected.getWidth());
    ASSERT_NE(image->auxPlane(), nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ColorRGBA a = Pixel(image.get(), x, y), b = Pixel(&expected, x, y);
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << x << ", " << y;
            ASSERT_EQ(image->auxAt(x, y), mattes[static_cast<size_t>(y) * w + x]) << x << ", " << y;
        }
}

}  // namespace

TEST(MaterialShadeTest, MappedMaterialsRenderAsIfEachPixelWereShadedFromTheView)
{
    // The renderer shades a frame's pixels on one working sample: a ground
    // of colour, bump and reflection maps seen around and through a
    // half-transparent slab must come out as when each pixel is shaded on a
    // fresh copy of the view's sample.
    SlabScene t;
    TestMap stripes(&t.scene, "stripes", 16, 4, [](int x) { return ColorRGBA(x % 2, 0.5f, 1 - x % 2, 1); });
    TestMap ramp(&t.scene, "ramp", 16, 4, [](int x) { return ColorRGBA(x / 15.0f, x / 15.0f, x / 15.0f, 1); });
    TestMap env(&t.scene, "env", 16, 8, [](int x) { return ColorRGBA(0.2f, 0.05f * x, 0.6f, 1); });
    MaterialX* mapped = t.material("mapped", ColorRGBA(0.3f, 0.6f, 0.3f, 1));
    mapped->setColorMap("stripes");
    mapped->setBumpMap("ramp");
    mapped->setBump(2.0);
    mapped->setReflectionMap("env");
    mapped->setReflectivity(0.4);
    for (int flag : {MaterialColorMapFlag, MaterialBumpMapFlag, MaterialReflectionMapFlag})
        mapped->setFlag(flag, true);
    t.plane->setMaterial(0, "mapped", true);
    t.plane->invalidate(RebuildMesh);
    MaterialX* glass = t.material("glass", ColorRGBA(0.9f, 0.5f, 0.1f, 1));
    glass->setTransparency(0.4);
    t.slab->setMaterial(0, "glass", true);
    int mappedPixels = 0, glassPixels = 0;
    ExpectFrameAsShadedPixelByPixel(t, SmallSettings(64, 48, 3), mapped, glass, &mappedPixels, &glassPixels);
    EXPECT_GT(mappedPixels, 500);
    EXPECT_GT(glassPixels, 100);
}

TEST(MaterialShadeTest, SurfacesShadedWithoutTheirPointRenderAsIfEachPixelWereShadedFromTheView)
{
    // A shadow catcher under no shadow map has one colour, and a matte
    // shows no colour at all: their samples are not given weights, and
    // whole pixels of them take the colour shaded once for their triangle.
    // Each frame must equal the pixels shaded one by one with every weight.
    for (int samples : {1, 3})
        for (bool matteSlab : {false, true}) {
            SCOPED_TRACE(testing::Message() << samples << " samples, matte slab " << matteSlab);
            SlabScene t;
            MaterialX* cut = t.material("cut", ColorRGBA(0.2f, 0.4f, 0.6f, 1), MaterialMatte);
            if (matteSlab) {
                t.slab->setMaterial(0, cut->name(), true);
                t.slab->invalidate(RebuildMesh);
            }
            int catcherSamples = 0;
            MaterialX* catcher = dynamic_cast<MaterialX*>(t.scene.findMaterial("catcher"));
            ASSERT_NE(catcher, nullptr);
            ExpectFrameAsShadedPixelByPixel(t, SmallSettings(96, 64, samples), nullptr, catcher, nullptr,
                                            &catcherSamples);
            EXPECT_GT(catcherSamples, 1000);
        }
}
