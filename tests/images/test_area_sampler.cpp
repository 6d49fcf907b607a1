/*
 * Checks AreaSampler, which averages rectangles of an image through a table of running sums, on
 * small pictures whose averages can be worked out by hand. Most tests fill a RasterImage, pass it
 * to buildFromImage and compare the averages with the expected bytes. The third argument of
 * buildFromImage settles ownership: with true the sampler keeps the image and the test must not
 * delete it, with false the image stays the test's. A kept image also delays the building of the
 * table, which the tests on handle counts and on releaseImage rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "images/AreaSampler.h"
#include "images/RasterImage.h"
#include "ImageTestSupport.h"
#include "platform/hostsdk/hostsdk.h"

namespace {

// One byte step on the sampler's 0 to 1 scale, about 1/255: 255 * kUnit is 1.00000035.
constexpr float kUnit = 0.00392157f;

// A 4 x 4 RGB image: red follows the column, green the row.
RasterImage* columnsAndRows(const int* redByColumn, const int* greenByRow)
{
    // The caller gets ownership. Blue is x * 4 + y, a different value from 0 to 15 in every texel,
    // so a box over the wrong texels shows there.
    RasterImage* image = new RasterImage(4, 4, PIXEL_RGB8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            unsigned char p[3] = {static_cast<unsigned char>(redByColumn[x]),
                                  static_cast<unsigned char>(greenByRow[y]),
                                  static_cast<unsigned char>(x * 4 + y)};
            image->setPixelRGB(x, y, p);
        }
    return image;
}

int toByte(float unit)
{
    // Rounds to the nearest byte so that float noise cannot move a result; a byte cut off inside
    // the sampler therefore stays visible.
    return static_cast<int>(std::lround(unit / kUnit));
}

}  // namespace

TEST(AreaSampler, PointLookupsInterpolateAroundTheTexelCentre)
{
    const int red[4] = {0, 0, 200, 0};
    const int green[4] = {0, 0, 200, 0};
    AreaSampler sampler;
    sampler.buildFromImage(columnsAndRows(red, green), "test", true, false);
    ColorRGBA c;
    // The centre of texel (2, 2): 0.9995 of it, 0.0005 of its neighbours.
    ASSERT_EQ(sampler.areaAverage(2.5, 2.5, 2.5, 2.5, &c), 0);
    // 0.9995 * 200 is 199.9. toByte would round that to 200, so 199 shows that the interpolated
    // value is truncated to a byte before it is scaled.
    EXPECT_EQ(toByte(c.r), 199);
    EXPECT_EQ(toByte(c.g), 199);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // The boundary (3, 3): texels 2 and 3 weigh 0.4995 and 0.5005.
    ASSERT_EQ(sampler.areaAverage(3.0, 3.0, 3.0, 3.0, &c), 0);
    // 0.4995 * 200 is 99.9, truncated to 99 in the same way.
    EXPECT_EQ(toByte(c.r), 99);
    EXPECT_EQ(toByte(c.g), 99);
    // Beyond the right edge the request is clamped to x = 3.
    ASSERT_EQ(sampler.areaAverage(10.0, 3.0, 10.0, 3.0, &c), 0);
    EXPECT_EQ(toByte(c.r), 99);
}

TEST(AreaSampler, BoxesAndBlends)
{
    const int red[4] = {0, 100, 200, 50};
    const int green[4] = {10, 10, 10, 10};
    // The test keeps ownership here, hence the unique_ptr together with false in buildFromImage.
    std::unique_ptr<RasterImage> image(columnsAndRows(red, green));
    AreaSampler sampler;
    sampler.buildFromImage(image.get(), "test", false, false);
    ColorRGBA c;
    // (0, 0, 2, 2): exactly the 2 x 2 texels of columns and rows 0 and 1.
    ASSERT_EQ(sampler.areaAverage(0, 0, 2, 2, &c), 0);
    EXPECT_EQ(toByte(c.r), 50);
    EXPECT_EQ(toByte(c.b), (0 + 1 + 4 + 5 + 2) / 4);  // 2.5 rounds up
    // Width 1.5, height 0.2: half bilinear (75), half box (67).
    ASSERT_EQ(sampler.areaAverage(0.5, 1.0, 2.0, 1.2, &c), 0);
    // The centre x = 1.25 lies three quarters of the way from texel centre 0.5 to 1.5, so bilinear
    // gives 75. The box takes half of column 0 and all of column 1: 100 / 1.5 is 66.7, rounded to
    // 67. The blend is 71.
    EXPECT_NEAR(c.r, 0.5f * 75 * kUnit + 0.5f * 67 * kUnit, 1e-6);
    // Width 3, height 0.2: a pure box over columns 0..2.
    ASSERT_EQ(sampler.areaAverage(0.0, 1.0, 3.0, 1.2, &c), 0);
    EXPECT_EQ(toByte(c.r), 100);

    unsigned char bytes[3];
    // boxAverage takes texel indices with both ends included: columns 1 and 2 give (100 + 200) /
    // 2. areaAverage takes edges instead, where 0 to 2 means columns 0 and 1.
    sampler.boxAverage(1, 0, 2, 3, bytes);
    EXPECT_EQ(bytes[0], 150);
    sampler.fractionalBoxAverage(0.5, 0.0, 1.5, 1.0, bytes);
    // Half of column 0 and half of column 1: (0 + 100) / 2.
    EXPECT_EQ(bytes[0], 50);
}

TEST(AreaSampler, SingleTexelAndRebuiltImage)
{
    RasterImage* one = new RasterImage(1, 1, PIXEL_RGBA8);
    unsigned char texel[4] = {10, 20, 30, 255};
    one->setPixelRGBA(0, 0, texel);
    AreaSampler single;
    single.buildFromImage(one, "one", true, false);
    // An empty box, a point off the centre, a box far outside and the exact texel: with one texel
    // to clamp to, all four must give its colour.
    const double requests[][4] = {{0, 0, 0, 0}, {0.3, 0.7, 0.3, 0.7}, {-5, -5, 9, 9}, {0, 0, 1, 1}};
    for (const auto& r : requests) {
        ColorRGBA c;
        ASSERT_EQ(single.areaAverage(r[0], r[1], r[2], r[3], &c), 0);
        EXPECT_EQ(toByte(c.r), 10);
        EXPECT_EQ(toByte(c.b), 30);
        EXPECT_EQ(toByte(c.a), 255);
    }

    RasterImage source(5, 3, PIXEL_RGB8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            unsigned char p[3] = {static_cast<unsigned char>(x * 50), static_cast<unsigned char>(y * 90), 7};
            source.setPixelRGB(x, y, p);
        }
    AreaSampler sampler;
    sampler.buildFromImage(&source, "src", false, false);
    RasterImage* rebuilt = sampler.getImage(ColorRGBA(1, 1, 1, 1), false);
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_EQ(rebuilt->getKind(), PIXEL_RGB8);
    // The differences of the sums are exact integers, so single texels come back unchanged.
    // Comparing 45 bytes in one go also needs rows of 15 bytes without padding.
    EXPECT_EQ(0, std::memcmp(rebuilt->getPixelData(), source.getPixelData(), 5 * 3 * 3));
    EXPECT_EQ(sampler.getImage(ColorRGBA(), false), rebuilt);  // kept from now on
}

TEST(AreaSampler, SourceKinds)
{
    // A paged RGB image samples like the same flat one.
    RasterImage flat(60, 55, PIXEL_RGB8);
    // The 50, 50 given here lie inside the 60 x 55 picture, and the box sampled below crosses
    // both.
    RasterImage paged(60, 55, PIXEL_RGB8, nullptr, 50, 50, 1);
    for (int y = 0; y < 55; ++y)
        for (int x = 0; x < 60; ++x) {
            unsigned char p[3] = {static_cast<unsigned char>(x * 3), static_cast<unsigned char>(y * 4), 99};
            flat.setPixelRGB(x, y, p);
            paged.setPixelRGB(x, y, p);
        }
    AreaSampler a, b;
    a.buildFromImage(&flat, "f", false, false);
    b.buildFromImage(&paged, "p", false, false);
    ColorRGBA ca, cb;
    a.areaAverage(10.2, 40.1, 57.3, 52.9, &ca);
    b.areaAverage(10.2, 40.1, 57.3, 52.9, &cb);
    // Exact float equality is meant: equal integer sums go through the same arithmetic.
    EXPECT_EQ(ca.r, cb.r);
    EXPECT_EQ(ca.g, cb.g);
    EXPECT_EQ(toByte(ca.b), 99);

    // ARGB8 counts as opaque (3 sums); ARGB16 has alpha (4 sums).
    RasterImage argb(2, 1, PIXEL_ARGB8);
    // Alpha comes first in this layout, so red must come out as 10; the stored 128 is ignored and
    // alpha reads 1.
    unsigned char px[4] = {128, 10, 20, 30};
    argb.setPixelARGB(0, 0, px);
    argb.setPixelARGB(1, 0, px);
    AreaSampler s8;
    s8.buildFromImage(&argb, "a8", false, false);
    EXPECT_FALSE(s8.hasAlpha());
    ColorRGBA c;
    ASSERT_EQ(s8.areaAverage(0, 0, 1, 0, &c), 0);
    EXPECT_EQ(toByte(c.r), 10);
    EXPECT_EQ(toByte(c.b), 30);
    EXPECT_FLOAT_EQ(c.a, 1.0f);

    RasterImage deep(1, 1, PIXEL_ARGB16);
    deep.setPixelColor(0, 0, ColorRGBA(1.0f, 0.5f, 0.0f, 0.5f));
    AreaSampler s16;
    s16.buildFromImage(&deep, "a16", false, false);
    EXPECT_TRUE(s16.hasAlpha());
    ASSERT_EQ(s16.areaAverage(0, 0, 0, 0, &c), 0);
    EXPECT_EQ(toByte(c.r), 255);
    EXPECT_EQ(toByte(c.g), 128);  // 32768 of 65535, truncated to 8 bits
    EXPECT_EQ(toByte(c.a), 128);
    float luminance = 0;
    // Channel 3 depends on the sampler: alpha if it has alpha, otherwise the luminance, where pure
    // red weighs 0.299. Channel 4 is out of range and gives -1.
    EXPECT_EQ(s16.channel(c, 3, &luminance), 0);
    EXPECT_EQ(luminance, c.a);
    EXPECT_EQ(s8.channel(ColorRGBA(1, 0, 0, 1), 3, &luminance), 0);
    EXPECT_FLOAT_EQ(luminance, 0.299f);
    EXPECT_EQ(s8.channel(c, 4, &luminance), -1);
}

TEST(AreaSampler, ImagesWithoutUsablePixelsGiveAnEmptySampler)
{
    RasterImage record(4, 4, PIXEL_RECORD16);
    RasterImage* nothing = new RasterImage("picture.tif");
    AreaSampler fromRecord, fromNothing, fromFile("/no/such/file.tga", true, false);
    fromRecord.buildFromImage(&record, "r", false, false);
    fromNothing.buildFromImage(nothing, "n", true, false);
    for (AreaSampler* s : {&fromRecord, &fromNothing, &fromFile}) {
        int w = 7, h = 7;
        EXPECT_EQ(s->getSize(&w, &h), -1);
        EXPECT_EQ(s->width(), 0);
        EXPECT_EQ(s->getImage(ColorRGBA(), false), nullptr);
        // Starts at ones to show that a failed areaAverage still clears the colour.
        ColorRGBA c(1, 1, 1, 1);
        EXPECT_EQ(s->areaAverage(0, 0, 1, 1, &c), -1);
        EXPECT_EQ(c.r + c.g + c.b + c.a, 0.0f);
        EXPECT_EQ(s->sumAt(0, 0), nullptr);
    }
    EXPECT_STREQ(fromFile.name(), "/no/such/file.tga");
}

TEST(AreaSampler, FileSamplersKeepTheirImageOnlyWhenAsked)
{
    dmxtest::TempFolder folder;
    const std::string path = folder.file("grey.tga");
    {
        RasterImage source(5, 3, PIXEL_RGB8);
        unsigned char p[3] = {40, 80, 120};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                source.setPixelRGB(x, y, p);
        ASSERT_EQ(source.writeTarga(path.c_str(), 1.0), 0);
    }
    // Taken after the source image above has gone out of scope, so that its handles are not
    // counted.
    const int before = HostLiveHandleCount();
    {
        AreaSampler tableOnly(path.c_str(), false, false);
        EXPECT_EQ(tableOnly.keptImage(), nullptr);
        EXPECT_EQ(tableOnly.width(), 5);
        // Only the table's block is held: the loaded image is gone.
        EXPECT_EQ(HostLiveHandleCount(), before + 1);
        unsigned char bytes[3];
        tableOnly.boxAverage(0, 0, 4, 2, bytes);
        EXPECT_EQ(bytes[1], 80);
    }
    EXPECT_EQ(HostLiveHandleCount(), before);
    {
        // Also one handle, but the other one: keeping the image puts off the table until a lookup
        // needs it.
        AreaSampler kept(path.c_str(), true, false);
        ASSERT_NE(kept.keptImage(), nullptr);
        EXPECT_EQ(kept.keptImage()->getWidth(), 5);
        EXPECT_EQ(HostLiveHandleCount(), before + 1);  // the image, its table not yet built
    }
    EXPECT_EQ(HostLiveHandleCount(), before);
}

TEST(AreaSampler, LazyTableAndReleasedImage)
{
    RasterImage* image = new RasterImage(3, 3, PIXEL_RGBA8);
    unsigned char p[4] = {100, 50, 20, 128};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            image->setPixelRGBA(x, y, p);
    AreaSampler sampler;
    sampler.buildFromImage(image, "lazy", true, true);  // premultiplied
    int w = 0, h = 0;
    EXPECT_EQ(sampler.getSize(&w, &h), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(sampler.keptImage(), image);
    // The table has to be built before the image goes, because the lookups below have nothing else
    // to read. The test must not use image after this.
    sampler.releaseImage();
    EXPECT_EQ(sampler.keptImage(), nullptr);
    EXPECT_EQ(sampler.getSize(&w, &h), 0);
    ColorRGBA c;
    ASSERT_EQ(sampler.areaAverage(1, 1, 1, 1, &c), 0);
    // 128 / 255 is 0.50196, so the premultiplied red is 50.196, truncated to 50. Alpha itself
    // stays 128.
    EXPECT_EQ(toByte(c.r), static_cast<int>(100 * (128 * 0.00392156862745098)));
    EXPECT_EQ(toByte(c.a), 128);
    // Rebuilt over a white background and forced opaque.
    RasterImage* rebuilt = sampler.getImage(ColorRGBA(1, 1, 1, 1), true);
    ASSERT_NE(rebuilt, nullptr);
    unsigned char q[4];
    rebuilt->getPixelRGBA(0, 0, q);
    double a = 128 / 255.0;
    EXPECT_EQ(q[0], static_cast<int>(a * 50 + (1 - a) * 255));
    EXPECT_EQ(q[3], 255);
}

TEST(AreaSampler, BoxSumsWrapExactlyModulo32Bits)
{
    // Running sums past 2^32 wrap; the box arithmetic still gives the box.
    const std::uint64_t s00 = 4294967000ull, s01 = 4294967200ull, s10 = 4294967100ull;
    const std::uint64_t box = 700;
    // 4294968000, which wraps to 704 in 32 bits. 704 - s10 - s01 + s00 is then 700 modulo 2^32.
    // This holds as long as the box's own sum stays below 2^32.
    const std::uint64_t s11 = s01 + s10 - s00 + box;  // above 2^32
    EXPECT_EQ(AreaSampler::boxSum(static_cast<std::uint32_t>(s11), static_cast<std::uint32_t>(s10),
                                  static_cast<std::uint32_t>(s01), static_cast<std::uint32_t>(s00)),
              box);
}

TEST(AreaSampler, ResampleImageAverages)
{
    RasterImage source(4, 4, PIXEL_RGB8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            unsigned char p[3] = {static_cast<unsigned char>(x * 40), static_cast<unsigned char>(y * 40), 5};
            source.setPixelRGB(x, y, p);
        }
    std::unique_ptr<RasterImage> half(ResampleImage(&source, 2, 2));
    unsigned char p[3];
    half->getPixelRGB(1, 0, p);
    // Output pixel (1, 0) covers columns 2 and 3, (80 + 120) / 2, and rows 0 and 1, (0 + 40) / 2.
    EXPECT_EQ(p[0], 100);
    EXPECT_EQ(p[1], 20);
    // An equal size still gives a separate image that the caller deletes, with all 4 * 4 * 3 bytes
    // unchanged.
    std::unique_ptr<RasterImage> same(ResampleImage(&source, 4, 4));
    EXPECT_EQ(0, std::memcmp(same->getPixelData(), source.getPixelData(), 48));
}
