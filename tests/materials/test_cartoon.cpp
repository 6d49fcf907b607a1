/*
 * Checks the colour and angle helpers of cartoon shading against hand-worked values. Shading and
 * tinting keep earlier results in shared caches, so the fixture resets these before each test, and
 * the tests also check that a cached colour does not carry over the alpha of an earlier caller.
 * The angle tests pin exact values at the ends and allow an error between them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "materials/Cartoon.h"

namespace {

class CartoonTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCartoonCaches(); }
};

}  // namespace

TEST_F(CartoonTest, HsvAndShade)
{
    double h, s, v;
    RGBToHSV(ColorRGBA(1, 0, 0, 1), &h, &s, &v);
    EXPECT_EQ(0.0, h);
    EXPECT_EQ(1.0, s);
    EXPECT_EQ(1.0, v);
    RGBToHSV(ColorRGBA(0, 0, 1, 1), &h, &s, &v);
    // Hue runs from 0 to 1, not in degrees: blue at 240 of 360 is 2/3.
    EXPECT_NEAR(2.0 / 3.0, h, 1e-9);
    RGBToHSV(ColorRGBA(0.5f, 0.5f, 0.5f, 1), &h, &s, &v);
    EXPECT_EQ(0.0, s);

    struct Case {
        ColorRGBA in;
        ColorRGBA out;
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, {0.75f, 0, 0, 1}},                      // V > 0.75, S > 0.5
        {{0.2f, 0.2f, 0.2f, 0.5f}, {0.1f, 0.1f, 0.1f, 0.5f}},  // dark: half
        {{0.5f, 0.5f, 0.5f, 1}, {0.335f, 0.335f, 0.335f, 1}},  // e = 1 in the second band
        {{1, 1, 1, 1}, {0.85f, 0.85f, 0.85f, 1}},              // white: S 0, e 1, h 0
    };
    for (const Case& c : cases) {
        // Each case starts with empty caches, so its result is computed and not recalled from the
        // one before.
        ResetCartoonCaches();
        ColorRGBA out = CartoonShadeColor(c.in);
        EXPECT_NEAR(c.out.r, out.r, 1e-5);
        EXPECT_NEAR(c.out.g, out.g, 1e-5);
        EXPECT_NEAR(c.out.b, out.b, 1e-5);
        EXPECT_EQ(c.out.a, out.a);
    }
}

TEST_F(CartoonTest, CachesKeepEachCallersAlpha)
{
    ColorRGBA first = CartoonShadeColor(ColorRGBA(1, 0, 0, 1));
    ColorRGBA second = CartoonShadeColor(ColorRGBA(1, 0, 0, 0.25f));
    EXPECT_EQ(first.r, second.r);
    EXPECT_EQ(0.25f, second.a);

    // Each channel moves towards 1 by the factor: 0 + 0.5 * (1 - 0) = 0.5, and white stays at 1.
    // The last argument becomes the alpha of the result, in place of the colour's own.
    ColorRGBA black = TintTowardWhite(ColorRGBA(0, 0, 0, 1), 0.5, 1.0);
    EXPECT_NEAR(0.5, black.r, 1e-6);
    EXPECT_NEAR(0.5, black.b, 1e-6);
    ColorRGBA again = TintTowardWhite(ColorRGBA(0, 0, 0, 1), 0.5, 0.3);
    EXPECT_EQ(black.r, again.r);
    EXPECT_FLOAT_EQ(0.3f, again.a);
    ColorRGBA white = TintTowardWhite(ColorRGBA(1, 1, 1, 1), 0.5, 1.0);
    EXPECT_EQ(1.0f, white.g);
    // A different factor is not served from the cache.
    EXPECT_NEAR(0.25, TintTowardWhite(ColorRGBA(0, 0, 0, 1), 0.25, 1.0).r, 1e-6);
}

TEST_F(CartoonTest, RampBands)
{
    ColorTriple ramp[64];
    ColorRGBA red(1, 0, 0, 1);
    ShadeBandColors(red, 64, ramp);
    for (int i = 0; i < 64; ++i) {
        // Red steps up once, after entry 25; the step after entry 47 shows in green alone.
        float expected = i <= 25 ? 0.75f : (i <= 47 ? 1.0f : 1.0f);
        EXPECT_NEAR(expected, ramp[i].r, 1e-6) << i;
        float g = i <= 47 ? 0.0f : 0.5f;
        EXPECT_NEAR(g, ramp[i].g, 1e-6) << i;
    }
}

TEST_F(CartoonTest, AnglesAndApproximations)
{
    // Angles start at +y and grow towards +x, which gives 0, 90, 180 and 270 for +y, +x, -y and
    // -x.
    EXPECT_NEAR(90.0, AngleAroundZ(Vector3(1, 0, 0)), 1e-5);
    EXPECT_NEAR(270.0, AngleAroundZ(Vector3(-1, 0, 0)), 1e-5);
    EXPECT_NEAR(180.0, AngleAroundZ(Vector3(0, -1, 0)), 1e-5);
    EXPECT_NEAR(0.0, AngleAroundZ(Vector3(0, 1, 0)), 1e-5);
    EXPECT_NEAR(90.0, AngleAroundAxis(Vector3(1, 1, 1), Vector3(2, 1, 1)), 1e-5);

    EXPECT_EQ(1.57079635, TableArcSin(1.0));
    EXPECT_EQ(-1.57079635, TableArcSin(-1.0));
    EXPECT_EQ(0.0, TableArcSin(0.0));
    // The table may answer slightly high but not low: the result lies between the arcsines of 0.5
    // and 0.501.
    double half = TableArcSin(0.5);
    EXPECT_GE(half, std::asin(0.5) - 1e-12);
    EXPECT_LE(half, std::asin(0.501));
    EXPECT_NEAR(std::asin(0.2345), TableArcSin(0.2345), 1e-4);
    // Out of range arguments are clamped rather than read past the table.
    EXPECT_EQ(1.57079635, TableArcSin(7.0));
    EXPECT_EQ(-1.57079635, TableArcSin(-1.5));

    EXPECT_EQ(0.0, FastAtan2(0, 0));
    struct Case {
        double y, x;
    };
    // The cases cover all four quadrants, both steep and flat slopes, and the negative x axis,
    // where the angle is pi.
    const Case cases[] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {0.3, 2}, {2, 0.1}, {0, -3}};
    for (const Case& c : cases)
        EXPECT_NEAR(std::atan2(c.y, c.x), FastAtan2(c.y, c.x), 0.075) << c.y << " " << c.x;
    EXPECT_NEAR(0.785398175, FastAtan2(1, 1), 1e-9);

    EXPECT_EQ(1.0, MinOf3(3, 1, 2));
    EXPECT_EQ(3.0, MaxOf3(3, 1, 2));
}
