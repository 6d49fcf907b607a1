// Mask edges: edge band, outline, glows and edge spreading.
#include <gtest/gtest.h>

#include <vector>

#include "geometry2d/Planar2.h"
#include "images/RasterImage.h"
#include "tests/images/ImageTestSupport.h"

namespace {

// Writes the same colour into each pixel and lets inside choose only between alpha 255 and 0, so a
// colour byte that differs from 40, 80, 120 afterwards was changed by the filter under test. It
// returns its argument, so that the filter can be called on the result in one expression.
RasterImage* fill(RasterImage* image, bool (*inside)(int, int))
{
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x) {
            const unsigned char p[4] = {40, 80, 120, static_cast<unsigned char>(inside(x, y) ? 255 : 0)};
            image->setPixelRGBA(x, y, p);
        }
    return image;
}

bool everywhere(int, int)
{
    return true;
}
bool centrePixel(int x, int y)
{
    return x == 5 && y == 5;
}
// A disc of radius 10 about (20, 20).
bool disc(int x, int y)
{
    return (x - 20) * (x - 20) + (y - 20) * (y - 20) <= 100;
}

int channel(RasterImage& image, int x, int y, int c)
{
    return pixelRGBA(image, x, y)[c];
}

}  // namespace

TEST(MaskEdges, OpaqueImageHasNoBandAndOnlyItsBorderOutlined)
{
    // With alpha at 255 throughout there is no step in the mask, so the band is empty and the
    // alpha it is written to drops from 255 to 0. The space beyond the image does not count as
    // transparent here.
    RasterImage band(9, 7, PIXEL_RGBA8);
    fill(&band, everywhere)->edgeBand(3.0, nullptr, BLUR_ALPHA);
    RasterImage lined(9, 7, PIXEL_RGBA8);
    fill(&lined, everywhere)->outline(nullptr, BLUR_BLUE);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(channel(band, x, y, 3), 0) << x << "," << y;
            // The outline, unlike the band, treats the image's rim as an edge of the shape. Inner
            // pixels get 0 in blue in place of the 120 that fill stored, and red keeps its 40.
            const bool border = x == 0 || y == 0 || x == 8 || y == 6;
            EXPECT_EQ(channel(lined, x, y, 2), border ? 255 : 0) << x << "," << y;
            EXPECT_EQ(channel(lined, x, y, 0), 40);
        }
}

TEST(MaskEdges, SinglePixelIsOutlinedAndBandedWithItsNeighbours)
{
    RasterImage lined(11, 11, PIXEL_RGBA8);
    fill(&lined, centrePixel)->outline(nullptr, BLUR_BLUE);
    RasterImage band(11, 11, PIXEL_RGBA8);
    fill(&band, centrePixel)->edgeBand(3.0, nullptr, BLUR_ALPHA);
    // The exact box of width 4 reaches one pixel lower and two higher, so the
    // boxes holding (5, 5) are those of pixels 3..6 on each axis.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            EXPECT_EQ(channel(lined, x, y, 2), centrePixel(x, y) ? 255 : 0) << x << "," << y;
            // Pixel 3 has the box 2..5 and pixel 6 the box 5..8, so both hold 5. Pixel 2 stops at
            // 4 and pixel 7 starts at 6.
            const bool inBand = x >= 3 && x <= 6 && y >= 3 && y <= 6;
            EXPECT_EQ(channel(band, x, y, 3), inBand ? 255 : 0) << x << "," << y;
        }
}

TEST(MaskEdges, InnerGlowRisesTowardsTheRimAndOuterGlowFallsAway)
{
    // The exact and the fast blur may differ in their levels, so the checks compare neighbours
    // with each other and use fixed numbers only where the glow must be zero.
    for (bool fast : {false, true}) {
        RasterImage inner(41, 41, PIXEL_RGBA8);
        fill(&inner, disc)->innerGlow(4.0, nullptr, fast, nullptr);
        EXPECT_EQ(channel(inner, 20, 20, 3), 0);
        // On row 20 the disc ends at x = 30, since 10 * 10 = 100 still passes and 11 * 11 = 121
        // does not. The inner glow must be stronger there than three pixels further in.
        EXPECT_GT(channel(inner, 30, 20, 3), channel(inner, 27, 20, 3));
        EXPECT_GT(channel(inner, 30, 20, 3), 0);
        EXPECT_EQ(channel(inner, 31, 20, 3), 0);
        EXPECT_EQ(channel(inner, 36, 20, 3), 0);

        RasterImage outer(41, 41, PIXEL_RGBA8);
        fill(&outer, disc)->outerGlow(4.0, nullptr, fast, nullptr);
        EXPECT_EQ(channel(outer, 20, 20, 3), 0);
        EXPECT_EQ(channel(outer, 30, 20, 3), 0);
        // Pixel 31 is the first one outside the disc, so the outer glow starts there at its
        // strongest.
        EXPECT_GT(channel(outer, 31, 20, 3), channel(outer, 32, 20, 3));
        EXPECT_GT(channel(outer, 32, 20, 3), 0);
        // Ten pixels past the rim a glow of radius 4 has died out.
        EXPECT_EQ(channel(outer, 40, 20, 3), 0);
    }
    // With a keep image the colour is blurred too and the coverage comes from the copy.
    RasterImage image(41, 41, PIXEL_RGBA8);
    RasterImage keep(41, 41, PIXEL_RGBA8);
    fill(&image, disc)->innerGlow(4.0, nullptr, false, &keep);
    // The copy holds the pixels as they were before the glow, with the centre still opaque, while
    // the image's own alpha becomes 0 there.
    EXPECT_EQ(pixelRGBA(keep, 20, 20), (std::vector<unsigned char>{40, 80, 120, 255}));
    EXPECT_EQ(channel(image, 20, 20, 3), 0);
    EXPECT_GT(channel(image, 30, 20, 3), 0);
    // The colour is the same inside and outside the disc, so blurring it has to give back 40.
    EXPECT_EQ(channel(image, 30, 20, 0), 40);
}

TEST(MaskEdges, EmptyRegionChangesNothing)
{
    RasterImage image(41, 41, PIXEL_RGBA8);
    fill(&image, disc);
    RasterImage reference(41, 41, PIXEL_RGBA8);
    fill(&reference, disc);
    // An empty box differs from a null pointer: null makes the filters work on the whole image, as
    // in the tests above, while an empty box leaves them nothing to do.
    Box2 empty;
    image.innerGlow(4.0, &empty, false, nullptr);
    image.outerGlow(4.0, &empty, true, nullptr);
    image.edgeBand(3.0, &empty, BLUR_ALPHA);
    image.outline(&empty, BLUR_BLUE);
    // The five calls share one image, so a change made by one of them would still show in the
    // comparison below.
    image.spreadEdgeValues(6.0, 2.0, &empty);
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            ASSERT_EQ(pixelRGBA(image, x, y), pixelRGBA(reference, x, y)) << x << "," << y;
}

TEST(MaskEdges, SpreadFillsTransparentPixelsNearTheShapeWithGrey)
{
    RasterImage image(41, 41, PIXEL_RGBA8);
    fill(&image, disc)->spreadEdgeValues(6.0, 2.0, nullptr);
    int filled = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) {
            const auto p = pixelRGBA(image, x, y);
            if (disc(x, y)) {
                EXPECT_EQ(p[3], 255);
                continue;
            }
            EXPECT_EQ(p[3], 0);
            // Red tells filled pixels from the rest, because the spreading clears the red of
            // transparent pixels that it does not reach.
            if (p[0] != 0) {
                ++filled;
                EXPECT_EQ(p[1], p[0]);
                EXPECT_EQ(p[2], p[0]);
            }
        }
    EXPECT_GT(filled, 40);
    // Just outside the rim the nearest outline pixel is (30, 20), whose red is
    // its blurred alpha.
    const auto rim = pixelRGBA(image, 30, 20);
    const auto beside = pixelRGBA(image, 31, 20);
    EXPECT_EQ(beside[0], rim[0]);
    EXPECT_GT(beside[0], 0);
    EXPECT_LT(beside[0], 255);
    // This pixel lies about 25 from the centre, some 15 beyond the rim and out of reach of the
    // spread. Its red and blue are cleared, but green keeps the 80 from fill.
    EXPECT_EQ(pixelRGBA(image, 2, 2), (std::vector<unsigned char>{0, 80, 0, 0}));
}
