// The image toolbox: colour-edge softening, edge directions, grey-level stretch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "images/RasterImage.h"
#include "tests/images/ImageTestSupport.h"

namespace {

using Pixel = std::vector<unsigned char>;

void fillOpaque(RasterImage& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const unsigned char p[4] = {static_cast<unsigned char>(x * 30), static_cast<unsigned char>(y * 40), 90,
                                        255};
            image.setPixelRGBA(x, y, p);
        }
}

void setAlpha(RasterImage& image, int x, int y, unsigned char a)
{
    Pixel p = pixelRGBA(image, x, y);
    p[3] = a;
    image.setPixelRGBA(x, y, p.data());
}

// The direction stored for the centre of an opaque image whose mask is
// transparent only at the given pixels.
double directionAt(int size, int reach, const std::vector<std::pair<int, int>>& holes)
{
    RasterImage image(size, size, PIXEL_RGBA8);
    fillOpaque(image);
    RasterImage mask(size, size, PIXEL_RGBA8);
    fillOpaque(mask);
    for (const auto& h : holes)
        setAlpha(mask, h.first, h.second, 0);
    RasterImage out(size, size, PIXEL_RECORD16);
    const double unset[2] = {-1.0, 7.0};
    out.setPixelRecord16(size / 2, size / 2, unset);
    image.edgeDirections(1.0, reach, nullptr, &mask, &out);
    double record[2];
    out.getPixelRecord16(size / 2, size / 2, record);
    EXPECT_EQ(record[1], 7.0);
    return record[0];
}

}  // namespace

TEST(ImageToolbox, SoftenColorEdgesWithThresholdZeroReplacesEveryPixel)
{
    RasterImage image(7, 5, PIXEL_RGBA8);
    fillOpaque(image);
    setAlpha(image, 3, 2, 0);
    RasterImage blurred(7, 5, PIXEL_RGBA8);
    fillOpaque(blurred);
    setAlpha(blurred, 3, 2, 0);
    blurred.gaussianBlur(2.0f, nullptr, 0xF);
    ASSERT_EQ(image.softenColorEdges(2.0, 0.0, nullptr), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(pixelRGBA(image, x, y), pixelRGBA(blurred, x, y)) << x << "," << y;
    // A high threshold finds no edge in a smooth ramp: nothing changes.
    RasterImage smooth(7, 5, PIXEL_RGBA8);
    fillOpaque(smooth);
    smooth.softenColorEdges(2.0, 0.5, nullptr);
    EXPECT_EQ(pixelRGBA(smooth, 3, 2), (Pixel{90, 80, 90, 255}));
    // A single pixel has no neighbour to differ from.
    RasterImage one(1, 1, PIXEL_RGBA8);
    EXPECT_FALSE(one.isPremultipliedEdge(0, 0, 0.0));
}

TEST(ImageToolbox, EdgeDirectionsPointTowardsTransparentMaskPixels)
{
    // The degrees-per-radian factor is given to 12 digits.
    EXPECT_NEAR(directionAt(3, 1, {{1, 2}}), 0.0, 1e-5);   // next higher row
    EXPECT_NEAR(directionAt(3, 1, {{2, 1}}), 90.0, 1e-5);  // next higher column
    EXPECT_NEAR(directionAt(3, 1, {{1, 0}}), 180.0, 1e-5);
    EXPECT_NEAR(directionAt(3, 1, {{0, 1}}), 270.0, 1e-5);
    // Offsets (-1, 6) and (1, 6) lie at about 350.5 and 9.5 degrees: their
    // circular mean is 0, not 180.
    const double mean = directionAt(13, 6, {{5, 12}, {7, 12}});
    EXPECT_LT(std::min(mean, 360.0 - mean), 1e-5);
}

TEST(ImageToolbox, EdgeDirectionsLeaveImagesOfOtherKindsAlone)
{
    RasterImage image(3, 3, PIXEL_RGBA8);
    fillOpaque(image);
    RasterImage rgbMask(3, 3, PIXEL_RGB8);
    RasterImage out(3, 3, PIXEL_RECORD16);
    EXPECT_EQ(image.edgeDirections(1.0, 1, nullptr, &rgbMask, &out), 0);
    double record[2];
    out.getPixelRecord16(1, 1, record);
    EXPECT_EQ(record[0], 0.0);
    RasterImage mask(3, 3, PIXEL_RGBA8);
    RasterImage wrongOut(3, 3, PIXEL_RGBA8);
    fillOpaque(wrongOut);
    EXPECT_EQ(image.edgeDirections(1.0, 1 << 30, nullptr, &mask, &wrongOut), 0);
    EXPECT_EQ(pixelRGBA(wrongOut, 1, 1), (Pixel{30, 40, 90, 255}));
}

TEST(ImageToolbox, StretchGreyLevels)
{
    // Green levels 171, 213 and red 255 with green 126 are the greys 100, 125
    // and 150; with a span no histogram reaches, the cuts are the levels where
    // a tenth of the pixels is passed from either end.
    RasterImage image(3, 1, PIXEL_RGBA8);
    const unsigned char pixels[3][4] = {{0, 171, 0, 255}, {0, 213, 0, 200}, {255, 126, 0, 255}};
    for (int x = 0; x < 3; ++x)
        image.setPixelRGBA(x, 0, pixels[x]);
    image.stretchGreyLevels(0.1, 1000, 0.5, 0.5);
    EXPECT_EQ(pixelRGBA(image, 0, 0), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(pixelRGBA(image, 1, 0), (Pixel{127, 127, 127, 200}));
    EXPECT_EQ(pixelRGBA(image, 2, 0), (Pixel{255, 255, 255, 255}));

    // Cut points 0 and 255: the image is only turned grey.
    RasterImage grey(4, 1, PIXEL_RGB8);
    const unsigned char levels[4][3] = {{0, 0, 0}, {255, 255, 255}, {0, 171, 0}, {0, 213, 0}};
    for (int x = 0; x < 4; ++x)
        grey.setPixelRGB(x, 0, levels[x]);
    grey.stretchGreyLevels(0.2, 1000, 0.5, 0.5);
    EXPECT_EQ(pixelRGB(grey, 0, 0), (Pixel{0, 0, 0}));
    EXPECT_EQ(pixelRGB(grey, 1, 0), (Pixel{255, 255, 255}));
    EXPECT_EQ(pixelRGB(grey, 2, 0), (Pixel{100, 100, 100}));
    EXPECT_EQ(pixelRGB(grey, 3, 0), (Pixel{125, 125, 125}));

    // No pixels: nothing to count.
    RasterImage empty(1, 1, PIXEL_RGBA8);
    empty.releasePixels();
    EXPECT_EQ(empty.stretchGreyLevels(0.1, 5, 0.1, 0.1), 0);
}
