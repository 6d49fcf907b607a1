/*
 * Checks a Gaussian smoothing filter from its parts up to whole images. Kernel size, weights and
 * thresholds come first, then the colour edge test, whose verdict decides which pixels change when
 * smoothing is limited to edges. After that the filter runs on images, on raw buffers with padded
 * rows in two byte orders, and inside a region. Neighbours count by their alpha, so a transparent
 * pixel lowers the coverage around it without tinting the colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry2d/Planar2.h"
#include "images/RasterImage.h"
#include "images/Soften.h"
#include "ImageTestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

void fill(RasterImage& image, const unsigned char* p)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelRGBA(x, y, p);
}

}  // namespace

TEST(Soften, KernelsAreCentred)
{
    // Sizes are odd, so that one sample sits on the pixel itself. Radii of 0.5 or less, negative
    // ones included, fall back to a single sample, which blends nothing.
    EXPECT_EQ(softenKernelSize(0.5), 1);
    EXPECT_EQ(softenKernelSize(0.0), 1);
    EXPECT_EQ(softenKernelSize(-4.0), 1);
    EXPECT_EQ(softenKernelSize(0.6), 3);
    EXPECT_EQ(softenKernelSize(1.5), 3);
    EXPECT_EQ(softenKernelSize(2.0), 5);

    // Integer radii: samples at j / s - 1, edge 1/4 and corner 1/16 of the centre.
    for (double s : {1.0, 2.0}) {
        int n = softenKernelSize(s);
        std::vector<float> w(static_cast<std::size_t>(n * n));
        gaussianKernel(s, n, w.data());
        int c = (n - 1) / 2;
        float centre = w[static_cast<std::size_t>(c * n + c)];
        // Index c * n is the left end of the middle row. For radius 2 that is sample 0 at 0 / 2 -
        // 1 = -1, with weight 2^-2 = 1/4 of the centre, and the corner at (-1, -1) has 2^-4 =
        // 1/16.
        EXPECT_NEAR(w[static_cast<std::size_t>(c * n)] / centre, 0.25, 1e-5);
        EXPECT_NEAR(w[0] / centre, 1.0 / 16, 1e-5);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double x = j / s - 1, y = i / s - 1;
                // Weights are compared as multiples of the centre weight, so the check does not
                // depend on how the kernel is scaled.
                double expected = std::pow(2.0, -2 * (x * x + y * y)) * centre;
                EXPECT_NEAR(w[static_cast<std::size_t>(i * n + j)], expected, 1e-5);
            }
    }
    // Other radii are symmetric too.
    for (double s : {0.6, 1.5}) {
        // Both radii give a 3 x 3 kernel. Entries 3 and 5 lie left and right of the centre at 4,
        // and 0 and 8 are opposite corners.
        std::vector<float> w(9);
        gaussianKernel(s, 3, w.data());
        EXPECT_FLOAT_EQ(w[3], w[5]);
        EXPECT_FLOAT_EQ(w[0], w[8]);
        EXPECT_GT(w[4], w[3]);
    }
    unsigned char t[3];
    softenThresholds(0.5, t);
    EXPECT_EQ(t[0], 51);
    EXPECT_EQ(t[1], 38);
    EXPECT_EQ(t[2], 76);
    softenThresholds(3.0, t);
    // A high contrast saturates at 255 instead of wrapping round in the byte.
    EXPECT_EQ(t[2], 255);
}

TEST(Soften, SmallRadiiAndTransparentNeighbours)
{
    RasterImage image(3, 3, PIXEL_RGBA8);
    unsigned char clear[4] = {90, 90, 90, 0}, dot[4] = {200, 100, 50, 255};
    fill(image, clear);
    image.setPixelRGBA(1, 1, dot);
    RasterImage copy(3, 3, PIXEL_RGBA8);
    // Radius 0.5 has a kernel of one sample, so nothing is blended. A fully transparent pixel
    // still loses its hidden colour, and 90, 90, 90 becomes zeros.
    ASSERT_EQ(softenImage(&image, false, 0.5, 0.0, 0), 0);
    EXPECT_EQ(pixelRGBA(image, 1, 1), (Bytes{200, 100, 50, 255}));
    EXPECT_EQ(pixelRGBA(image, 0, 0), (Bytes{0, 0, 0, 0}));

    image.setPixelRGBA(1, 1, dot);
    ASSERT_EQ(softenImage(&image, false, 1.0, 0.0, 0), 0);
    Bytes centre = pixelRGBA(image, 1, 1);
    EXPECT_EQ(Bytes(centre.begin(), centre.begin() + 3), (Bytes{200, 100, 50}));
    std::vector<float> w(9);
    gaussianKernel(1.0, 3, w.data());
    // Only the centre has alpha, so the result is its own weight times 255, cut down to a whole
    // number. The colour stays exact because neighbours with alpha 0 do not take part in it.
    EXPECT_EQ(centre[3], static_cast<int>(255 * w[4]));
    Bytes side = pixelRGBA(image, 0, 1);
    EXPECT_EQ(Bytes(side.begin(), side.begin() + 3), (Bytes{200, 100, 50}));  // colour not darkened

    // Edges only with a radius below 1 filters nothing.
    RasterImage edges(3, 1, PIXEL_RGBA8);
    unsigned char black[4] = {0, 0, 0, 255}, white[4] = {255, 255, 255, 255};
    edges.setPixelRGBA(0, 0, black);
    edges.setPixelRGBA(1, 0, white);
    edges.setPixelRGBA(2, 0, black);
    ASSERT_EQ(softenImage(&edges, true, 0.9, 0.0, 0), 0);
    EXPECT_EQ(pixelRGBA(edges, 1, 0), (Bytes{255, 255, 255, 255}));
}

TEST(Soften, EdgeTestUsesTheDiamondOffTheCentreLines)
{
    // Contrast 0: any difference in the diamond (outside the centre's row and
    // column) makes an edge.  One odd pixel at (3, 3) of a 7 x 7 image.
    RasterImage image(7, 7, PIXEL_RGB8);
    unsigned char grey[3] = {100, 100, 100}, odd[3] = {101, 100, 100};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixelRGB(x, y, grey);
    image.setPixelRGB(3, 3, odd);
    unsigned char t[3] = {0, 0, 0};
    // The distance is |dx| + |dy| = 2, just within the radius, and the pixel shares neither row
    // nor column with the odd one.
    EXPECT_TRUE(isColorEdgeRGB(2, 2, 2.0, t, &image, 7, 7));   // diagonal neighbour
    EXPECT_FALSE(isColorEdgeRGB(3, 1, 2.0, t, &image, 7, 7));  // same column
    EXPECT_FALSE(isColorEdgeRGB(1, 1, 2.0, t, &image, 7, 7));  // |dx| + |dy| = 4 > 2
    EXPECT_FALSE(isColorEdgeRGB(2, 3, 1.0, t, &image, 7, 7));  // radius 1: only the centre lines
    // The difference has to exceed the threshold: 101 - 100 = 1 against a threshold of 1 is not an
    // edge.
    unsigned char high[3] = {1, 0, 0};
    EXPECT_FALSE(isColorEdgeRGB(2, 2, 2.0, high, &image, 7, 7));
    // The same pixel that is an edge at radius 2 is none once the radius drops below 1.
    EXPECT_FALSE(isColorEdgeRGB(2, 2, 0.9, t, &image, 7, 7));

    RasterImage filtered(7, 7, PIXEL_RGB8);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            filtered.setPixelRGB(x, y, grey);
    // The strong red gives the filter something to spread, so a filtered neighbour must rise above
    // its 100.
    unsigned char bright[3] = {255, 0, 0};
    filtered.setPixelRGB(3, 3, bright);
    ASSERT_EQ(softenImage(&filtered, true, 2.0, 0.0, 0), 0);
    unsigned char p[3];
    filtered.getPixelRGB(2, 2, p);  // a diagonal neighbour: filtered
    EXPECT_GT(p[0], 100);
    filtered.getPixelRGB(3, 2, p);  // same column: not an edge, unchanged
    EXPECT_EQ(p[0], 100);
    // The corner is 3 + 3 = 6 steps away, outside the diamond, and keeps its value.
    filtered.getPixelRGB(0, 0, p);
    EXPECT_EQ(p[0], 100);
    RasterImage argb(2, 2, PIXEL_ARGB8);
    // Images of kind ARGB8 are refused, although a raw buffer in that byte order has its own
    // function.
    EXPECT_EQ(softenImage(&argb, false, 1.0, 0.0, 0), -1);
}

TEST(Soften, BufferFormsKeepTheirByteOrder)
{
    // Each row has 20 bytes of pixels and 8 of padding. The padding keeps the filler 0xCD, so a
    // filter that steps by width instead of rowBytes, or writes past a row's pixels, changes the
    // buffer.
    const int w = 5, h = 4, rowBytes = w * 4 + 8;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(rowBytes) * h, 0xCD);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = buffer.data() + y * rowBytes + 4 * x;
            p[0] = 10;
            p[1] = 20;
            p[2] = 30;
            p[3] = 255;
        }
    std::vector<unsigned char> before = buffer;
    ASSERT_EQ(softenBGRA(false, 2.0, 0.0, w, rowBytes, h, buffer.data(), 0), 0);
    EXPECT_EQ(buffer, before);  // uniform, and the row padding untouched
    // Read in this order the same bytes mean alpha 10 and colour 20, 30, 255. The pixels are still
    // uniform, so they must come back exactly.
    ASSERT_EQ(softenARGB(false, 1.0, 0.0, w, rowBytes, h, buffer.data(), 0), 0);
    EXPECT_EQ(buffer, before);

    // In the ARGB form the first byte is alpha: a transparent neighbour is
    // recognised by it.
    std::vector<unsigned char> argb(2 * 4, 0);
    unsigned char px[8] = {255, 40, 50, 60, 0, 0, 0, 0};
    std::copy(px, px + 8, argb.begin());
    ASSERT_EQ(softenARGB(false, 1.0, 0.0, 2, 8, 1, argb.data(), 0), 0);
    EXPECT_EQ(argb[1], 40);
    EXPECT_EQ(argb[5], 40);  // the transparent pixel takes the covered colour
    // The covered neighbour lends its full colour but only part of its alpha.
    EXPECT_LT(argb[4], 255);
}

TEST(Soften, RegionIsWidenedAndBoundsTheFilter)
{
    RasterImage image(20, 5, PIXEL_RGBA8);
    unsigned char black[4] = {0, 0, 0, 255}, white[4] = {255, 255, 255, 255};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixelRGBA(x, y, x % 2 ? white : black);
    // The box starts as columns 5 to 6 on row 2. The columns alternate between black and white, so
    // any filtering of a white pixel pulls it below 255.
    Box2 region;
    region.reset();
    region.extendXY(5, 2);
    region.extendXY(6, 2);
    ASSERT_EQ(softenRegion(&image, 1.0, &region), 0);
    // The call writes the widened box back to the caller: for radius 1 it grows by 3, from 5..6 to
    // 2..9.
    EXPECT_EQ(region.x.min, 2);
    EXPECT_EQ(region.x.max, 9);
    EXPECT_NE(pixelRGBA(image, 9, 2)[0], 255);   // inside the widened region
    EXPECT_EQ(pixelRGBA(image, 11, 2)[0], 255);  // outside it
    // Column 1 is white and lies just left of the widened region, so it must not be filtered.
    EXPECT_EQ(pixelRGBA(image, 1, 2)[0], 255);
}
