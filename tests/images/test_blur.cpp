// Summed-area box blurs and the Gaussian approximation, against a numpy
// reference computed from the blur's definition.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "geometry2d/Planar2.h"
#include "images/Blur.h"
#include "images/RasterImage.h"
#include "tests/images/ImageTestSupport.h"

namespace {

using Pixel = std::vector<unsigned char>;

// An RGBA8 image whose pixel (x, y) is fill(x, y).
std::unique_ptr<RasterImage> makeImage(int width, int height, const std::function<Pixel(int, int)>& fill)
{
    auto image = std::make_unique<RasterImage>(width, height, PIXEL_RGBA8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->setPixelRGBA(x, y, fill(x, y).data());
    return image;
}

// Bytes come out row by row with four per pixel, so pixel (x, y) starts at 4 * (x + y * width).
// The region test indexes by this, and the reference script is handed the same layout.
std::vector<unsigned char> allPixels(RasterImage& image)
{
    std::vector<unsigned char> bytes;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            Pixel p = pixelRGBA(image, x, y);
            bytes.insert(bytes.end(), p.begin(), p.end());
        }
    return bytes;
}

// 37 x 23 with varied colour, partial alpha and two transparent holes whose
// colour bytes are not zero (they must not count).
Pixel holeyPixel(int x, int y)
{
    // The first hole is a disc around (10, 8), the second covers columns 25 to 29 from row 12
    // down. Smaller pictures made with this function still catch part of the disc: (8, 6) gives 4
    // + 4 = 8, below 20.
    const bool hole = (x - 10) * (x - 10) + (y - 8) * (y - 8) < 20 || (x >= 25 && x <= 29 && y >= 12);
    // Outside the holes alpha takes one of five values from 255 down to 95. Pixel (1, 0) gives 7 %
    // 5 = 2 and so 255 - 80 = 175.
    const unsigned char alpha = hole ? 0 : static_cast<unsigned char>(255 - ((x * 7 + y * 13) % 5) * 40);
    return {static_cast<unsigned char>((x * 37 + y * 11) & 0xFF),
            static_cast<unsigned char>((200 + x * 5 - y * 9) & 0xFF),
            static_cast<unsigned char>((x * y * 3 + 17) & 0xFF), alpha};
}

std::string python()
{
    // The system's interpreter has the Debian numpy; a user's one may not.
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

}  // namespace

TEST(BoxBlur, ZeroRadiusAndHalfWithExactBoxChangeNothing)
{
    auto image = makeImage(9, 7, holeyPixel);
    // One image serves all the cases, because each of them must leave it as it was. The comparison
    // includes the colour bytes under alpha 0, so even a pass that only cleared hidden colours
    // would show up.
    const auto before = allPixels(*image);
    const struct {
        float radius;
        int flags;
    } cases[] = {{0.0f, 0xF}, {-3.0f, 0xF}, {0.5f, 0xF | BLUR_EXACT_BOX}, {std::nanf(""), 0xF}};
    // Zero, negative and NaN radii do nothing with the plain flags, while 0.5 is listed only
    // together with the exact box.
    for (const auto& c : cases) {
        image->boxBlur(c.radius, nullptr, c.flags);
        EXPECT_EQ(allPixels(*image), before) << "radius " << c.radius;
    }
    image->gaussianBlur(std::nanf(""), nullptr, 0xF);
    EXPECT_EQ(allPixels(*image), before);
}

TEST(BoxBlur, OpaqueSingleColourStaysEverywhere)
{
    // Near the border a box reaches outside the picture. Identical bytes there mean the part
    // outside is left out of the mean instead of counting as transparent black, which would lower
    // the alpha at the edges.
    for (float radius : {1.0f, 2.5f, 3.0f, 7.25f}) {
        for (int flags : {0xF, 0xF | BLUR_EXACT_BOX, 0xF | BLUR_SINGLE_BOX}) {
            auto image = makeImage(12, 9, [](int, int) { return Pixel{90, 180, 45, 255}; });
            image->boxBlur(radius, nullptr, flags);
            EXPECT_EQ(allPixels(*image), allPixels(*makeImage(12, 9,
                                                              [](int, int) {
                                                                  return Pixel{90, 180, 45, 255};
                                                              })))
                << "radius " << radius << " flags " << flags;
        }
        auto image = makeImage(12, 9, [](int, int) { return Pixel{90, 180, 45, 255}; });
        image->gaussianBlur(radius, nullptr, 0xF);
        // Two opposite corners are enough for the Gaussian, since a corner has the largest share
        // of its box outside the picture.
        EXPECT_EQ(pixelRGBA(*image, 0, 0), (Pixel{90, 180, 45, 255}));
        EXPECT_EQ(pixelRGBA(*image, 11, 8), (Pixel{90, 180, 45, 255}));
    }
}

TEST(BoxBlur, ColourNextToTransparencyIsNotDarkenedWhileAlphaFades)
{
    // The transparent half is black, so a mean that did not weight colour by alpha would pull the
    // columns near x = 8 below 200, 100, 50.
    auto image = makeImage(16, 4, [](int x, int) { return x < 8 ? Pixel{200, 100, 50, 255} : Pixel{0, 0, 0, 0}; });
    image->boxBlur(4.0f, nullptr, 0xF);
    for (int x = 0; x < 16; ++x) {
        const Pixel p = pixelRGBA(*image, x, 1);
        // With alpha 0 there is no covered colour to compare, so such pixels are passed over.
        if (p[3] != 0) {
            EXPECT_EQ(Pixel(p.begin(), p.begin() + 3), (Pixel{200, 100, 50})) << "x " << x;
        }
    }
    // Column 0 is too far from the border at x = 8 for a radius of 4 to reach any transparent
    // pixel, so its alpha stays full.
    EXPECT_EQ(pixelRGBA(*image, 0, 1)[3], 255);
    // Column 8 is the first transparent one and gets its alpha from the opaque columns to its
    // left. Column 9 reaches fewer of them, so its alpha must be lower.
    const int edge = pixelRGBA(*image, 8, 1)[3];
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
    EXPECT_LT(pixelRGBA(*image, 9, 1)[3], edge);
}

TEST(BoxBlur, AlphaIntoColourPutsBlurredAlphaIntoRedAndKeepsAlpha)
{
    auto image = makeImage(10, 3, [](int x, int) { return x < 5 ? Pixel{7, 8, 9, 255} : Pixel{7, 8, 9, 0}; });
    auto reference = makeImage(10, 3, [](int x, int) { return x < 5 ? Pixel{7, 8, 9, 255} : Pixel{7, 8, 9, 0}; });
    image->boxBlur(2.0f, nullptr, BLUR_ALPHA_INTO_COLOR | BLUR_RED);
    // The same picture with only its alpha blurred supplies the values expected in red, so the
    // test does not depend on how the alpha is rounded.
    reference->boxBlur(2.0f, nullptr, BLUR_ALPHA);
    for (int x = 0; x < 10; ++x) {
        const Pixel p = pixelRGBA(*image, x, 1);
        EXPECT_EQ(p[0], pixelRGBA(*reference, x, 1)[3]) << "x " << x;
        // Green was not selected by the flags and keeps its 8, and alpha keeps the hard step at x
        // = 5 although its blurred copy went into red.
        EXPECT_EQ(p[1], 8);
        EXPECT_EQ(p[3], x < 5 ? 255 : 0);
    }
    EXPECT_EQ(pixelRGBA(*image, 4, 1)[0], 170);  // two of the three columns covered
}

TEST(BoxBlur, RegionGrowsByIntegerRadiusPlusOneAndLimitsThePixels)
{
    auto image = makeImage(30, 20, holeyPixel);
    const auto before = allPixels(*image);
    Box2 region;
    region.extendXY(10.0, 5.0);
    region.extendXY(12.0, 6.0);
    // The region is both input and output: the call replaces it with the grown box. Radius 2.5 has
    // the integer part 2, so each side moves by 3, and x from 10 to 12 becomes 7 to 15.
    image->boxBlur(2.5f, &region, 0xF);
    EXPECT_EQ(region.x.min, 7.0);
    EXPECT_EQ(region.y.min, 2.0);
    EXPECT_EQ(region.x.max, 15.0);
    EXPECT_EQ(region.y.max, 9.0);
    const auto after = allPixels(*image);
    bool changedInside = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const std::size_t i = 4 * static_cast<std::size_t>(x + y * 30);
            const bool same = std::equal(after.begin() + i, after.begin() + i + 4, before.begin() + i);
            // The grown region is the one that counts here. Outside it no byte may differ, and
            // inside it at least one pixel must, or a blur that did nothing would pass.
            if (!region.contains(Vector2(x, y))) {
                EXPECT_TRUE(same) << x << "," << y;
            } else if (!same) {
                changedInside = true;
            }
        }
    EXPECT_TRUE(changedInside);
    // A box without points is not the same as a null region: null blurs the whole picture, whereas
    // an empty box blurs nothing and is not grown by the radius.
    Box2 empty;
    image->boxBlur(3.0f, &empty, 0xF);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(allPixels(*image), after);
}

TEST(BoxBlur, CoverageRecordsTakeTheBlurredAlphaInTheirSecondDouble)
{
    RasterImage image(5, 1, PIXEL_RECORD16);
    const double covered[2] = {0.75, 0.0};
    image.setPixelRecord16(2, 0, covered);
    image.boxBlur(2.0f, nullptr, BLUR_ALPHA | BLUR_EXACT_BOX);
    // A covered pixel counts as fully opaque whatever its first double holds: one covered column
    // of three gives 255 / 3 = 85, not 0.75 of that. The single row also shows that rows outside
    // the picture do not thin the result.
    const double expected[5] = {0, 85, 85, 85, 0};
    for (int x = 0; x < 5; ++x) {
        double rec[2];
        image.getPixelRecord16(x, 0, rec);
        EXPECT_EQ(rec[0], x == 2 ? 0.75 : 0.0);
        EXPECT_EQ(rec[1], expected[x]) << "x " << x;
    }
}

TEST(BoxBlur, AgreesWithTheNumpyReference)
{
    dmxtest::TempFolder dir;
    const int width = 37, height = 23;
    auto original = makeImage(width, height, holeyPixel);
    ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("in.rgba"), allPixels(*original)));
    const struct {
        const char* mode;
        float radius;
    } cases[] = {{"exact", 1}, {"exact", 2}, {"exact", 3},   {"exact", 4}, {"mix", 2},     {"mix", 2.5f},
                 {"mix", 3},   {"mix", 4},   {"mix", 7.25f}, {"gauss", 2}, {"gauss", 4.5f}};
    // One run of the reference for every case: starting Python with numpy takes seconds.
    std::string command = python() + " " + dmxtest::SourcePath("tests/images/blur_reference.py") + " " +
                          std::to_string(width) + " " + std::to_string(height) + " " + dir.file("in.rgba");
    // The counter numbers the output files in the order of the cases. It starts again from 0
    // before the results are read, so both loops must go through the cases in the same order.
    int n = 0;
    for (const auto& c : cases)
        command += " " + dir.file("out" + std::to_string(n++) + ".rgba") + " " + c.mode + " " +
                   std::to_string(c.radius);
    ASSERT_TRUE(run(command)) << command << " (the reference needs Python with numpy)";
    n = 0;
    for (const auto& c : cases) {
        const std::string mode = c.mode;
        const auto expected = dmxtest::ReadFileBytes(dir.file("out" + std::to_string(n++) + ".rgba"));
        // The comparison below indexes the expected bytes by the size of the actual ones, so a
        // missing or short output has to stop the test here.
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(width * height * 4));
        // Blurs work in place, so each case needs a fresh picture.
        auto image = makeImage(width, height, holeyPixel);
        if (mode == "exact")
            image->boxBlur(c.radius, nullptr, 0xF | BLUR_EXACT_BOX);
        else if (mode == "mix")
            image->boxBlur(c.radius, nullptr, 0xF);
        else
            image->gaussianBlur(c.radius, nullptr, 0xF);
        const auto actual = allPixels(*image);
        // Only the largest difference is kept, which gives one message per case instead of one per
        // byte. The bytes are widened to int before the subtraction, so negative differences come
        // out right.
        int worst = 0;
        for (std::size_t i = 0; i < actual.size(); ++i)
            worst = std::max(worst, std::abs(actual[i] - expected[i]));
        EXPECT_LE(worst, 1) << mode << " radius " << c.radius;
    }
}

TEST(BoxBlur, BoxSumsStayExactBeyondTwoToThe31)
{
    // Running sums (x + 1)(y + 1) K of a picture whose every pixel sums to K,
    // far past 2^31 and wrapped modulo 2^32 as the table stores them.
    const std::uint32_t k = 0x7FFFFFF0u;
    RasterImage sums(3, 3, PIXEL_ARGB32I);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // The product is taken in unsigned arithmetic, where wrapping is defined. At (2, 2) it
            // is 9k, stored as 0x7FFFFF70.
            const std::uint32_t s = static_cast<std::uint32_t>((x + 1) * (y + 1)) * k;
            const std::int32_t argb[4] = {static_cast<std::int32_t>(s), static_cast<std::int32_t>(s / 2 + 1), 0,
                                          -1};
            sums.setPixelARGB32I(x, y, argb);
        }
    std::uint32_t box[4];
    // The first corner is exclusive, so this box holds the single pixel (2, 2). The four corners
    // give 9k - 6k - 6k + 4k = k, and the wraps cancel because the sum is also taken modulo 2^32.
    SummedAreaBoxSums(&sums, 1, 1, 2, 2, box);
    EXPECT_EQ(box[0], k);
    SummedAreaBoxSums(&sums, 0, 1, 2, 2, box);
    EXPECT_EQ(box[0], 2 * k);  // 0xFFFFFFE0: beyond 2^31, within 2^32
    // The last channel has the same stored value at all four corners, so they cancel to zero.
    EXPECT_EQ(box[3], 0u);
    // A corner at -1 lies before the first row and column and must count as zero, which leaves
    // just the sum stored at (0, 0).
    SummedAreaBoxSums(&sums, -1, -1, 0, 0, box);
    EXPECT_EQ(box[0], k);
}

TEST(BoxBlur, HugeRadiiAreCappedToTheWholeImage)
{
    // From a radius of twice the larger side on, every box is the whole image:
    // each pixel gets the mean alpha and the covered mean colour.
    for (float radius : {1e30f, std::numeric_limits<float>::infinity(), 40.0f}) {
        // Half of the pixels are opaque, so the mean alpha is 127.5 and is stored as 127. Red
        // stays 60 because the transparent half has no weight in the colour.
        auto image = makeImage(6, 4, [](int x, int) { return x < 3 ? Pixel{60, 0, 0, 255} : Pixel{0, 0, 0, 0}; });
        image->boxBlur(radius, nullptr, 0xF);
        for (int x : {0, 5})
            EXPECT_EQ(pixelRGBA(*image, x, 2), (Pixel{60, 0, 0, 127})) << "radius " << radius;
        // This runs on the picture that is already blurred. It is uniform by then, so another mean
        // over the whole image must give the same pixel.
        image->gaussianBlur(radius, nullptr, 0xF);
        EXPECT_EQ(pixelRGBA(*image, 3, 3), (Pixel{60, 0, 0, 127}));
    }
}

TEST(BoxBlur, ModulatorScalesTheRadiusPerPixel)
{
    // Red 255 (and above 165) keeps the whole radius, red 0 none of it with
    // amount 1 (transparent pixels then take their neighbours' colour); a negative amount reads the red the other
    // way round, and an amount beyond 1 acts as 1.
    auto full = makeImage(20, 12, [](int, int) { return Pixel{255, 0, 0, 255}; });
    auto none = makeImage(20, 12, [](int, int) { return Pixel{0, 0, 0, 255}; });
    auto reference = makeImage(20, 12, holeyPixel);
    reference->boxBlur(3.5f, nullptr, 0xF);
    const auto original = allPixels(*makeImage(20, 12, holeyPixel));
    // The modulators are borrowed from the pointers above and used again by later cases, which
    // relies on the blur only reading them. Red 0 with amount -1 reads as full red and gives the
    // whole radius, while amount 0 ignores the modulator.
    const struct {
        RasterImage* modulator;
        double amount;
        bool blurred;
    } cases[] = {{full.get(), 1.0, true},   {none.get(), 1.0, false}, {none.get(), -1.0, true},
                 {full.get(), -1.0, false}, {none.get(), 5.0, false}, {none.get(), 0.0, true}};
    for (const auto& c : cases) {
        auto image = makeImage(20, 12, holeyPixel);
        image->boxBlur(3.5f, nullptr, 0xF, nullptr, nullptr, nullptr, c.modulator, c.amount);
        if (c.blurred) {
            EXPECT_EQ(allPixels(*image), allPixels(*reference)) << "amount " << c.amount;
            continue;
        }
        // A radius of 0: every covered pixel keeps its own colour and alpha.
        const auto after = allPixels(*image);
        for (std::size_t i = 0; i < after.size(); i += 4) {
            // Index i + 3 is the alpha of the original pixel, so the holes are left out of the
            // comparison.
            if (original[i + 3] != 0) {
                EXPECT_TRUE(std::equal(after.begin() + i, after.begin() + i + 4, original.begin() + i))
                    << "amount " << c.amount << " pixel " << i / 4;
            }
        }
    }
}
