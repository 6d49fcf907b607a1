// Antialiased lines and brush dabs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry2d/Planar2.h"
#include "images/RasterImage.h"
#include "tests/images/ImageTestSupport.h"

namespace {

const unsigned char kRed[3] = {255, 0, 0};
const unsigned char kBlue[3] = {0, 0, 255};

int alphaAt(RasterImage& image, int x, int y)
{
    return pixelRGBA(image, x, y)[3];
}

// Sum of alpha over the whole image.
int totalAlpha(RasterImage& image)
{
    int total = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            total += alphaAt(image, x, y);
    return total;
}

}  // namespace

TEST(Strokes, HorizontalLineCoversItsRowWithHalfEnds)
{
    RasterImage image(12, 10, PIXEL_RGBA8);
    image.drawAntialiasedLine(2, 5, 8, 5, kRed);
    for (int x = 0; x < 12; ++x) {
        const int expected = (x >= 3 && x <= 7) ? 255 : (x == 2 || x == 8) ? 127 : 0;
        EXPECT_EQ(alphaAt(image, x, 5), expected) << "x " << x;
        EXPECT_EQ(alphaAt(image, x, 4), 0);
        EXPECT_EQ(alphaAt(image, x, 6), 0);
    }
    EXPECT_EQ(pixelRGBA(image, 5, 5), (std::vector<unsigned char>{255, 0, 0, 255}));
    // Drawn again in blue: the ends double, the middle stays full, the colour is the last.
    image.drawAntialiasedLine(2, 5, 8, 5, kBlue);
    EXPECT_EQ(pixelRGBA(image, 2, 5), (std::vector<unsigned char>{0, 0, 255, 254}));
    EXPECT_EQ(pixelRGBA(image, 5, 5), (std::vector<unsigned char>{0, 0, 255, 255}));
    // The steep form is the same line turned.
    RasterImage steep(10, 12, PIXEL_RGBA8);
    steep.drawAntialiasedLine(5, 2, 5, 8, kRed);
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(alphaAt(steep, 5, y), alphaAt(image, y, 5) == 254 ? 127 : alphaAt(image, y, 5)) << "y " << y;
}

TEST(Strokes, LinesOutsideOrNotFiniteChangeNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[][4] = {{-20, -5, -3, -9},       {30, 2, 50, 4}, {2, 40, 8, 90},    {-1e300, 3, 1e300, 3},
                               {std::nan(""), 1, 5, 5}, {1, 1, inf, 5}, {-5, -1e9, 5, 1e9}};
    for (const auto& c : cases) {
        RasterImage image(12, 10, PIXEL_RGBA8);
        image.drawAntialiasedLine(c[0], c[1], c[2], c[3], kRed);
        const int touched = totalAlpha(image);
        if (c[0] == -1e300) {
            EXPECT_EQ(touched, 12 * 255) << "a whole row";
        } else if (c[0] == -5) {
            // Nearly upright through x = 0: only the image's rows are walked.
            for (int y = 0; y < 10; ++y)
                EXPECT_GE(alphaAt(image, 0, y), 250) << "y " << y;
            EXPECT_LE(touched, 10 * 255);
        } else {
            EXPECT_EQ(touched, 0) << c[0] << "," << c[1] << " to " << c[2] << "," << c[3];
            EXPECT_EQ(pixelRGBA(image, 0, 0), (std::vector<unsigned char>{0, 0, 0, 0}));
        }
    }
}

TEST(Strokes, LineAlongNegativeHalfRowCoversRowZeroByHalf)
{
    RasterImage image(12, 10, PIXEL_RGBA8);
    for (int x = 0; x < 12; ++x) {
        const unsigned char p[4] = {0, 0, 0, 200};
        image.setPixelRGBA(x, 1, p);
    }
    image.drawAntialiasedLine(2, -0.5, 8, -0.5, kRed);
    for (int x = 3; x <= 7; ++x)
        EXPECT_EQ(alphaAt(image, x, 0), 127) << "x " << x;
    EXPECT_EQ(alphaAt(image, 9, 0), 0);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(alphaAt(image, x, 1), 200) << "x " << x;
}

TEST(Strokes, Dabs)
{
    RasterImage image(20, 12, PIXEL_RGBA8);
    Box2 region;
    image.drawDab(kRed, 4.6, 3.2, 0.0, 0.5, &region);
    EXPECT_EQ(pixelRGBA(image, 4, 3), (std::vector<unsigned char>{255, 0, 0, 127}));
    EXPECT_EQ(totalAlpha(image), 127);
    EXPECT_EQ(region.x.min, 4.6);
    EXPECT_EQ(region.y.max, 3.2);

    // Length 5 at 90 degrees: a horizontal stroke of four pixels' coverage
    // centred on (10, 7).  The degree factor 0.01745329278 leaves the
    // direction a few 1e-8 off the row, which may cost a level.
    RasterImage stroke(20, 12, PIXEL_RGBA8);
    Box2 strokeRegion;
    stroke.drawDab(kBlue, 10.0, 7.0, 90.0, 5.0, &strokeRegion);
    const int expected[] = {0, 127, 255, 255, 255, 127, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(alphaAt(stroke, 7 + i, 7), expected[i], 1) << "x " << 7 + i;
    EXPECT_NEAR(totalAlpha(stroke), 4 * 255, 5);
    EXPECT_NEAR(strokeRegion.x.min, 8.0, 1e-6);
    EXPECT_NEAR(strokeRegion.x.max, 12.0, 1e-6);
    // At 0 degrees the stroke runs along the rows upwards.
    RasterImage upright(20, 12, PIXEL_RGBA8);
    upright.drawDab(kBlue, 10.0, 5.0, 0.0, 5.0, nullptr);
    EXPECT_EQ(alphaAt(upright, 10, 5), 255);
    EXPECT_EQ(alphaAt(upright, 10, 3), 127);
    EXPECT_EQ(alphaAt(upright, 11, 5), 0);
}
