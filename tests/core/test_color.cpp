/*
 * Checks colour conversion, arithmetic and blending at two levels: ColorRGBA with float channels,
 * and packed integer pixels in RGBA or ARGB order. The colour tests send values out to bytes,
 * words or doubles and some of them back, while the pixel tests blend a source into a destination
 * that is changed in place. Expected numbers are exact integers wherever rounding or truncation
 * matters, so a change of scale factor or of rounding shows up at once.
 */
#include "core/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Takes ints so that tests can pass computed values without narrowing errors in the braces;
// arguments must lie in 0 to 255, as the casts wrap.
PixelARGB8 ARGB(int a, int r, int g, int b)
{
    return PixelARGB8{(uint8_t)a, (uint8_t)r, (uint8_t)g, (uint8_t)b};
}

PixelRGBA8 RGBA(int r, int g, int b, int a)
{
    return PixelRGBA8{(uint8_t)r, (uint8_t)g, (uint8_t)b, (uint8_t)a};
}

::testing::AssertionResult SameARGB(const PixelARGB8& p, int a, int r, int g, int b)
{
    if (p.a == a && p.r == r && p.g == g && p.b == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(p.a) << ", " << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ") expected ("
           << a << ", " << r << ", " << g << ", " << b << ")";
}

}  // namespace

TEST(ColorTest, EveryByteAndEveryWordSurvivesTheRoundTrip)
{
    for (int v = 0; v < 256; ++v) {
        ColorRGBA c;
        // One channel runs opposite to the others, so a swap with it would be noticed.
        c.fromRGBA8(RGBA(v, 255 - v, v, v));
        PixelRGBA8 back;
        c.toRGBA8(back);
        ASSERT_EQ(back.r, v);
        ASSERT_EQ(back.g, 255 - v);
        ASSERT_EQ(back.a, v);
        c.fromARGB8(ARGB(v, 0, v, 255 - v));
        PixelARGB8 argb;
        c.toARGB8(argb);
        ASSERT_TRUE(SameARGB(argb, v, 0, v, 255 - v));
    }
    // Covers all 65536 word values, since a scale error could hit just a few of them.
    for (int v = 0; v < 65536; ++v) {
        ColorRGBA c;
        c.fromARGB16(PixelARGB16{(uint16_t)v, (uint16_t)(65535 - v), (uint16_t)v, 0});
        PixelARGB16 back;
        c.toARGB16(back);
        ASSERT_EQ(back.a, v);
        ASSERT_EQ(back.r, 65535 - v);
        ASSERT_EQ(back.g, v);
        ASSERT_EQ(back.b, 0);
    }
    ColorRGBA c;
    c.fromRGB8(PixelRGB8{12, 200, 255});
    // Formats without alpha must produce an opaque colour.
    EXPECT_EQ(c.a, 1.0f);
    PixelRGB8 rgb;
    c.toRGB8(rgb);
    EXPECT_EQ(rgb.r, 12);
    EXPECT_EQ(rgb.g, 200);
    EXPECT_EQ(rgb.b, 255);
    c.fromRGB16(RGB16{1, 32768, 65535});
    EXPECT_EQ(c.a, 1.0f);
    RGB16 words;
    c.toRGB16(words);
    EXPECT_EQ(words.r, 1);
    EXPECT_EQ(words.g, 32768);
    EXPECT_EQ(words.b, 65535);
}

TEST(ColorTest, ChannelsTruncateAndClamp)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in;
        int byte;
        int word;
    };
    // The results fit scaling by 256 or 65536, truncating, then limiting to the maximum: 0.5 gives
    // 128 and 32768, and 1.0 would give 256 but is held at 255. 0.0039 * 256 = 0.998 truncates to
    // 0, while 0.0039 * 65536 = 255.6 gives 255. NaN ends at 0, and the huge values must be
    // limited before the integer conversion, which is undefined out of range.
    const Case cases[] = {
        {1.0f, 255, 65535}, {0.5f, 128, 32768}, {0.0f, 0, 0}, {-0.1f, 0, 0},       {1.2f, 255, 65535},
        {2.0f, 255, 65535}, {0.0039f, 0, 255},  {nan, 0, 0},  {1e30f, 255, 65535}, {-1e30f, 0, 0},
    };
    for (const Case& k : cases) {
        ColorRGBA c(k.in, k.in, k.in, k.in);
        PixelARGB8 p;
        c.toARGB8(p);
        EXPECT_TRUE(SameARGB(p, k.byte, k.byte, k.byte, k.byte)) << k.in;
        PixelARGB16 w;
        c.toARGB16(w);
        EXPECT_EQ(w.a, k.word) << k.in;
        EXPECT_EQ(w.b, k.word) << k.in;
    }
    ColorRGBA mixed(1.0f, 0.5f, 0.0f, 1.0f);
    PixelRGBA8 p;
    mixed.toRGBA8(p);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 128);
    EXPECT_EQ(p.b, 0);
    EXPECT_EQ(p.a, 255);
    RGB16 w;
    mixed.toRGB16(w);
    EXPECT_EQ(w.r, 65535);
    EXPECT_EQ(w.g, 32768);
    EXPECT_EQ(w.b, 0);

    PixelARGBDouble d;
    mixed.toARGBDouble(d);
    EXPECT_EQ(d.a, 1.0);
    EXPECT_EQ(d.r, 1.0);
    EXPECT_EQ(d.g, 0.5);
    ColorRGBA fromD;
    // This direction multiplies by 255, so 0.5 becomes 127.5, whereas toARGBDouble above leaves
    // the channels unscaled. The two are not inverses.
    fromD.fromARGBDouble(PixelARGBDouble{1.0, 0.5, 0.25, 0.0});
    EXPECT_EQ(fromD.a, 255.0f);
    EXPECT_EQ(fromD.r, 127.5f);
    EXPECT_EQ(fromD.g, 63.75f);

    // Non-zero starting values show that all four entries are written, and the zeros do not depend
    // on the colour.
    int32_t sums[4] = {1, 2, 3, 4};
    mixed.toARGB32I(sums);
    for (int32_t s : sums)
        EXPECT_EQ(s, 0);
    // The first two entries are cleared; the third keeps its 3, so it is not touched.
    uint32_t record[4] = {1, 2, 3, 4};
    mixed.toRecord16(record);
    EXPECT_EQ(record[0], 0u);
    EXPECT_EQ(record[1], 0u);
    EXPECT_EQ(record[2], 3u);
}

TEST(ColorTest, PremultipliedBytes)
{
    // Here the scale is 255, not 256: 0.5 at full alpha gives 127.5, truncated to 127, and at
    // alpha 0.5 it gives 63.75, truncated to 63. Alpha is limited to 0 to 1 first, so a negative
    // alpha yields black.
    struct Case {
        ColorRGBA c;
        int r, g, b;
    };
    const Case cases[] = {
        {{1.0f, 0.5f, -0.2f, 1.0f}, 255, 127, 0},
        {{1.0f, 0.5f, 0.0f, 2.0f}, 255, 127, 0},  // alpha above 1 counts as opaque
        {{1.0f, 0.5f, 0.0f, 0.5f}, 127, 63, 0},
        {{1.0f, 0.5f, 1.0f, 0.0f}, 0, 0, 0},
        {{1.0f, 0.5f, 1.0f, -1.0f}, 0, 0, 0},
    };
    for (const Case& k : cases) {
        PixelRGB8 p;
        k.c.toRGB8Premultiplied(p);
        EXPECT_EQ(p.r, k.r);
        EXPECT_EQ(p.g, k.g);
        EXPECT_EQ(p.b, k.b);
    }
}

TEST(ColorTest, ArithmeticWithoutClamping)
{
    ColorRGBA a(0.6f, 0.6f, 0.6f, 1.0f);
    // Sums may pass 1, alpha included; limiting happens on conversion to integer pixels.
    ColorRGBA sum = a + a;
    EXPECT_FLOAT_EQ(sum.r, 1.2f);
    EXPECT_FLOAT_EQ(sum.a, 2.0f);
    ColorRGBA acc = a;
    ColorRGBA ret = (acc += a);
    EXPECT_TRUE(ret.equals(sum));
    EXPECT_TRUE(acc.equals(sum));
    // Scaling applies to alpha as well as to the colour channels.
    ColorRGBA half = a.scaled(0.5);
    EXPECT_FLOAT_EQ(half.g, 0.3f);
    EXPECT_FLOAT_EQ(half.a, 0.5f);
    ColorRGBA m = ColorRGBA(0.5f, 1.0f, 0.2f, 0.5f).modulated(ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(m.r, 0.25f);
    EXPECT_FLOAT_EQ(m.b, 0.1f);
    EXPECT_FLOAT_EQ(m.a, 0.25f);

    ColorRGBA zero;
    EXPECT_EQ(zero.r, 0);
    EXPECT_EQ(zero.a, 0);
    // Equality allows a difference per channel, alpha included, with the limit between 0.0009 and
    // 0.0011.
    EXPECT_TRUE(zero.equals(ColorRGBA(0.0009f, 0, -0.0009f, 0)));
    EXPECT_FALSE(zero.differs(ColorRGBA(0.0009f, 0, 0, 0)));
    EXPECT_FALSE(zero.equals(ColorRGBA(0, 0, 0, 0.0011f)));
    EXPECT_TRUE(zero.differs(ColorRGBA(0, 0.0011f, 0, 0)));
}

TEST(ColorTest, CompositeOverAndAccumulateBehind)
{
    ColorRGBA behind(0.8f, 0.4f, 0.2f, 0.5f);

    ColorRGBA opaque(0.1f, 0.2f, 0.3f, 1.0f);
    // An opaque front hides what is behind it, so the channels are compared exactly.
    opaque.compositeOver(behind);
    EXPECT_EQ(opaque.r, 0.1f);
    EXPECT_EQ(opaque.a, 1.0f);

    // Fully transparent in front: behind's colour premultiplied, then divided
    // by the new alpha 0.5.
    ColorRGBA clear(0.9f, 0.9f, 0.9f, 0.0f);
    clear.compositeOver(behind);
    EXPECT_FLOAT_EQ(clear.r, 0.8f);
    EXPECT_FLOAT_EQ(clear.g, 0.4f);
    EXPECT_FLOAT_EQ(clear.a, 0.5f);

    ColorRGBA front(1.0f, 0.0f, 0.0f, 0.5f);
    // Alpha is 0.5 + 1.0 * 0.5 = 1; red keeps 1.0 * 0.5 and blue adds 1.0 * 0.5, and dividing by
    // alpha 1 changes neither.
    front.compositeOver(ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(front.r, 0.5f);
    EXPECT_FLOAT_EQ(front.b, 0.5f);
    EXPECT_FLOAT_EQ(front.a, 1.0f);

    ColorRGBA acc(0.1f, 0.1f, 0.1f, 0.25f);
    // The accumulator is taken as already premultiplied and is not divided afterwards: the
    // remaining 1 - 0.25 = 0.75 is filled from behind, so red is 0.1 + 0.75 = 0.85.
    acc.accumulateBehind(ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(acc.r, 0.85f);
    EXPECT_FLOAT_EQ(acc.g, 0.1f);
    EXPECT_FLOAT_EQ(acc.a, 1.0f);
    acc.accumulateBehind(ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));  // nothing left to fill
    EXPECT_FLOAT_EQ(acc.g, 0.1f);
}

TEST(PixelTest, UnpremultiplyClampsInsteadOfWrapping)
{
    PixelARGB8 clear = ARGB(0, 10, 20, 30), full = ARGB(255, 10, 20, 30);
    // Alpha 0 must avoid the division and alpha 255 needs none, so both leave the bytes as they
    // are.
    clear.unpremultiply();
    full.unpremultiply();
    EXPECT_TRUE(SameARGB(clear, 0, 10, 20, 30));
    EXPECT_TRUE(SameARGB(full, 255, 10, 20, 30));

    PixelARGB8 half = ARGB(128, 64, 0, 128);
    // 64 * 255 / 128 = 127.5 is truncated to 127.
    half.unpremultiply();
    EXPECT_TRUE(SameARGB(half, 128, 127, 0, 255));

    // A colour byte above its alpha would give 510 and wrap to 254.
    PixelARGB8 bad = ARGB(100, 200, 50, 101);
    bad.unpremultiply();
    EXPECT_TRUE(SameARGB(bad, 100, 255, 127, 255));
    PixelRGBA8 badRGBA = RGBA(200, 50, 101, 100);
    badRGBA.unpremultiply();
    EXPECT_EQ(badRGBA.r, 255);
    EXPECT_EQ(badRGBA.g, 127);
    EXPECT_EQ(badRGBA.a, 100);
}

TEST(PixelTest, OverUnderAndTheirShortCuts)
{
    PixelARGB8 d = ARGB(255, 0, 100, 200);
    // Red is 200 * 128 / 255 = 100.4 and blue is 200 * 127 / 255 = 99.6; both must come out as
    // 100, so blue may not be truncated.
    CompositeOver(RGBA(200, 100, 0, 128), d);
    EXPECT_TRUE(SameARGB(d, 255, 100, 100, 100));

    PixelRGBA8 dr = RGBA(0, 100, 200, 255);
    // The mirrored variant: an ARGB source onto an RGBA destination, with the same numbers.
    CompositeOverRGBA(ARGB(128, 200, 100, 0), dr);
    EXPECT_EQ(dr.r, 100);
    EXPECT_EQ(dr.g, 100);
    EXPECT_EQ(dr.b, 100);
    EXPECT_EQ(dr.a, 255);

    d = ARGB(128, 0, 100, 200);
    // The destination stays in front with weight 128 / 255, and the opaque source fills the
    // remaining 127 / 255.
    CompositeUnder(RGBA(200, 100, 0, 255), d);
    EXPECT_TRUE(SameARGB(d, 255, 100, 100, 100));

    // An opaque source over anything gives the source.
    for (int a : {1, 77, 128, 254, 255}) {
        // Varying the destination alpha, from 1 to 255, must not leak its colour or lose a unit to
        // rounding.
        d = ARGB(a, 13, 250, 99);
        CompositeOver(RGBA(1, 128, 255, 255), d);
        EXPECT_TRUE(SameARGB(d, 255, 1, 128, 255)) << a;
    }

    // A clear destination takes the source; a clear source leaves dst alone.
    d = ARGB(0, 9, 9, 9);
    CompositeOver(RGBA(1, 2, 3, 4), d);
    EXPECT_TRUE(SameARGB(d, 4, 1, 2, 3));
    d = ARGB(0, 9, 9, 9);
    CompositeUnder(RGBA(1, 2, 3, 4), d);
    EXPECT_TRUE(SameARGB(d, 4, 1, 2, 3));
    d = ARGB(0, 9, 9, 9);
    CompositeMultiply(RGBA(1, 2, 3, 4), d);
    EXPECT_TRUE(SameARGB(d, 4, 1, 2, 3));
    dr = RGBA(9, 9, 9, 0);
    CompositeOverRGBA(ARGB(4, 1, 2, 3), dr);
    EXPECT_EQ(dr.r, 1);
    EXPECT_EQ(dr.a, 4);
    d = ARGB(50, 9, 9, 9);
    CompositeOver(RGBA(1, 2, 3, 0), d);
    EXPECT_TRUE(SameARGB(d, 50, 9, 9, 9));
    CompositeAddNormalized(RGBA(1, 2, 3, 0), d);
    EXPECT_TRUE(SameARGB(d, 50, 9, 9, 9));
}

TEST(PixelTest, BlendModes)
{
    const PixelRGBA8 src = RGBA(255, 0, 128, 255);
    // Every blend function in the table shares this signature, so one loop can run them all.
    struct Case {
        const char* name;
        void (*blend)(const PixelRGBA8&, PixelARGB8&);
        int a, r, g, b;
    };
    // Opaque pixels: src (255, 0, 128) onto dst (0, 255, 128).
    const Case cases[] = {
        {"screen", CompositeScreen, 255, 255, 255, 191},
        {"multiply", CompositeMultiply, 255, 0, 0, 64},
        {"overlay", CompositeOverlay, 255, 0, 255, 129},
        {"soft light", CompositeSoftLight, 255, 0, 255, 128},
        {"linear light", CompositeLinearLight, 255, 255, 0, 129},
        {"lighten", CompositeLighten, 255, 255, 255, 128},
        {"darken", CompositeDarken, 255, 0, 0, 128},
        {"screen, multiply", CompositeScreenMultiply, 255, 255, 0, 95},
        {"multiply, screen", CompositeMultiplyScreen, 255, 255, 0, 159},
        {"screen, overlay, multiply", CompositeScreenOverlayMultiply, 255, 255, 0, 95},
    };
    // Worked on blue, 128 onto 128: multiply gives 128 * 128 / 255 = 64, screen 128 + 128 - 64.3 =
    // 191, and linear light 128 + 2 * 128 - 255 = 129. The combined modes apply the source again
    // to the first result: screen then multiply gives 191 * 128 / 255 = 95, and multiply then
    // screen 64 + 128 - 32.1 = 159.
    for (const Case& k : cases) {
        PixelARGB8 d = ARGB(255, 0, 255, 128);
        k.blend(src, d);
        EXPECT_TRUE(SameARGB(d, k.a, k.r, k.g, k.b)) << k.name;
    }

    // Partly transparent: the weighted sum normalised by the resulting alpha.
    PixelARGB8 d = ARGB(200, 0, 100, 200);
    // The new alpha is 128 + 200 * 127 / 255 = 228. Each colour is weighted by its own full alpha,
    // so red is 200 * 128 / 228 = 112 and green is 100 * (128 + 200) / 228 = 143, above both
    // inputs.
    CompositeAddNormalized(RGBA(200, 100, 0, 128), d);
    EXPECT_TRUE(SameARGB(d, 228, 112, 143, 175));
    // Overlay with partial alphas: first stage, intermediate unpremultiply at
    // the new alpha 192, second stage, final unpremultiply.
    d = ARGB(128, 100, 200, 0);
    CompositeOverlay(RGBA(200, 50, 100, 128), d);
    EXPECT_TRUE(SameARGB(d, 192, 158, 134, 33));
    // Lighten and darken leave alpha alone and weigh by the source alpha.
    d = ARGB(40, 100, 100, 100);
    // Source alpha 51 is a weight of 0.2: red moves from 100 towards 200 by a fifth, to 120, while
    // green keeps the larger 100.
    CompositeLighten(RGBA(200, 50, 100, 51), d);
    EXPECT_TRUE(SameARGB(d, 40, 120, 100, 100));
    d = ARGB(40, 100, 100, 100);
    // Now green moves a fifth of the way from 100 to 50, giving 90, and red keeps the smaller 100.
    CompositeDarken(RGBA(200, 50, 100, 51), d);
    EXPECT_TRUE(SameARGB(d, 40, 100, 90, 100));
}

TEST(PixelTest, PremultipliedComparison)
{
    // Colours are multiplied by alpha before comparison, so two fully transparent pixels match
    // whatever their bytes are.
    EXPECT_FALSE(PixelColorDiffers(RGBA(255, 0, 0, 0), RGBA(0, 255, 0, 0), 0.5));
    // A difference equal to the tolerance already counts as different.
    EXPECT_TRUE(PixelColorDiffers(RGBA(255, 0, 0, 255), RGBA(254, 0, 0, 255), 1.0));
    EXPECT_FALSE(PixelColorDiffers(RGBA(255, 0, 0, 255), RGBA(254, 0, 0, 255), 1.5));
    // Both reds premultiply to 200 * 100 / 255 = 78.4, so the pixels match although their alphas
    // differ.
    EXPECT_FALSE(PixelColorDiffers(RGBA(200, 0, 0, 100), RGBA(100, 0, 0, 200), 0.5));
    // Blue premultiplies to 78.4 and 39.2, and the gap of 39.2 exceeds 30.
    EXPECT_TRUE(PixelColorDiffers(RGBA(0, 0, 200, 100), RGBA(0, 0, 100, 100), 30));
    EXPECT_EQ(MinInt(3, -2), -2);
    EXPECT_EQ(MaxInt(3, -2), 3);
}
