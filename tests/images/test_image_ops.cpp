/*
 * Checks cropping, channel reordering, alpha blending, resampling and bitmap conversion on images
 * of a few pixels, whose expected values can be worked out by hand. Most tests fill an image pixel
 * by pixel, run one operation and read single pixels back. The bitmap tests instead load numbered
 * bitmaps through an access object shared by the whole program: testbitmaps::install() has to run
 * before such a load, and SetBitmapAccess(nullptr) at the end keeps the test bitmaps from reaching
 * later tests. Failed loads show as a width of -1 and failed operations return -1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "images/AreaSampler.h"
#include "images/BitmapSampler.h"
#include "images/RasterImage.h"
#include "ImageTestSupport.h"
#include "TestBitmaps.h"

namespace {

using Bytes = std::vector<unsigned char>;

}  // namespace

TEST(ImageOps, CropAndArgbCopies)
{
    RasterImage image(4, 3, PIXEL_RGBA8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // Red and green hold the pixel's own coordinates, so a copied pixel tells where it
            // came from.
            unsigned char p[4] = {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 9, 200};
            image.setPixelRGBA(x, y, p);
        }
    // A negative start is pulled to 0 and a zero size takes the full extent. The caller owns the
    // returned image.
    std::unique_ptr<RasterImage> whole(image.crop(-3, -3, 0, 0, false));
    ASSERT_EQ(whole->getWidth(), 4);
    ASSERT_EQ(whole->getHeight(), 3);
    EXPECT_EQ(pixelRGBA(*whole, 3, 2), (Bytes{3, 2, 9, 200}));
    // Columns 3 and 4 do not both exist in a 4-wide image, so the 2 x 2 window shifts to start at
    // (2, 1) and keeps its size.
    std::unique_ptr<RasterImage> corner(image.crop(3, 2, 2, 2, false));  // moved back inside
    ASSERT_EQ(corner->getWidth(), 2);
    EXPECT_EQ(pixelRGBA(*corner, 0, 0), (Bytes{2, 1, 9, 200}));
    RasterImage record(2, 2, PIXEL_RECORD16);
    std::unique_ptr<RasterImage> zero(record.crop(0, 0, 1, 1, false));
    EXPECT_EQ(zero->getKind(), PIXEL_RECORD16);

    // Passing true reverses the rows: with three rows, result row 0 is source row 2, and (1, 2, 9,
    // 200) becomes (200, 1, 2, 9).
    std::unique_ptr<RasterImage> argb(image.toARGB(true));
    ASSERT_EQ(argb->getKind(), PIXEL_ARGB8);
    unsigned char p[4];
    argb->getPixelARGB(1, 0, p);  // from source row 2
    EXPECT_EQ(Bytes(p, p + 4), (Bytes{200, 1, 2, 9}));
}

TEST(ImageOps, PremultiplyAndComposite)
{
    RasterImage image(2, 1, PIXEL_RGBA8);
    unsigned char clear[4] = {200, 100, 50, 0}, solid[4] = {200, 100, 50, 255};
    image.setPixelRGBA(0, 0, clear);
    image.setPixelRGBA(1, 0, solid);
    image.premultiplyAlpha();
    EXPECT_EQ(pixelRGBA(image, 0, 0), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(pixelRGBA(image, 1, 0), (Bytes{200, 100, 50, 255}));

    RasterImage fg(2, 1, PIXEL_RGBA8);
    unsigned char half[4] = {200, 0, 0, 128}, none[4] = {0, 0, 0, 0};
    fg.setPixelRGBA(0, 0, half);
    fg.setPixelRGBA(1, 0, none);
    RasterImage white(2, 1, PIXEL_RGB8);
    unsigned char w[3] = {255, 255, 255}, grey[3] = {7, 8, 9};
    white.setPixelRGB(0, 0, w);
    white.setPixelRGB(1, 0, grey);
    ASSERT_EQ(fg.compositeOver(&white), 0);
    // The background's share under alpha 128 is 255 x 127/255, about 127. The cast truncates, so
    // the value is formed in float rather than written as a literal.
    const int rest = static_cast<int>(255 * (1.0f - 128 / 255.0f));
    // The foreground colour is added without scaling by its alpha, as for premultiplied data: red
    // is 200 + 127 = 327, capped at 255. The foreground's alpha is kept.
    EXPECT_EQ(pixelRGBA(fg, 0, 0),
              (Bytes{255, static_cast<unsigned char>(rest), static_cast<unsigned char>(rest), 128}));
    EXPECT_EQ(pixelRGBA(fg, 1, 0), (Bytes{7, 8, 9, 0}));

    RasterImage small(1, 1, PIXEL_RGB8), argb(2, 1, PIXEL_ARGB8);
    // Refused backgrounds: another size, the ARGB8 kind, and null. The last check has an RGB8
    // image, which carries no alpha, as the foreground.
    EXPECT_EQ(fg.compositeOver(&small), -1);
    EXPECT_EQ(fg.compositeOver(&argb), -1);
    EXPECT_EQ(fg.compositeOver(nullptr), -1);
    EXPECT_EQ(white.compositeOver(&fg), -1);
}

TEST(ImageOps, ResampleIntoAreaWeights)
{
    RasterImage source(4, 4, PIXEL_RGB8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            unsigned char p[3] = {static_cast<unsigned char>(x * 40 + y * 8), static_cast<unsigned char>(y * 60),
                                  255};
            source.setPixelRGB(x, y, p);
        }
    RasterImage half(2, 2, PIXEL_RGB8);
    ASSERT_EQ(source.resampleInto(&half), 0);
    unsigned char p[3], q[3];
    half.getPixelRGB(1, 1, p);
    // Target pixel (1, 1) averages source columns 2 and 3 of rows 2 and 3: reds 96, 136, 104 and
    // 144 give 480 / 4 = 120, and greens 120 and 180 give 150.
    EXPECT_NEAR(p[0], (80 + 120 + 80 + 120 + 16 + 16 + 24 + 24) / 4, 1);
    EXPECT_NEAR(p[1], (120 + 180) / 2, 1);
    EXPECT_NEAR(p[2], 255, 1);
    RasterImage twice(8, 8, PIXEL_RGB8);
    ASSERT_EQ(source.resampleInto(&twice), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            twice.getPixelRGB(x, y, p);
            // Doubling repeats each source pixel as a 2 x 2 block without blending, so target (5,
            // 3) equals source (2, 1) exactly.
            source.getPixelRGB(x / 2, y / 2, q);
            EXPECT_EQ(Bytes(p, p + 3), Bytes(q, q + 3)) << x << "," << y;
        }
}

TEST(ImageOps, SkinBitmapsAndBitmapConversion)
{
    // With no access object a bitmap cannot be found, so this load must fail; it has to come
    // before install().
    SetBitmapAccess(nullptr);
    RasterImage missing(500);
    EXPECT_EQ(missing.getWidth(), -1);
    testbitmaps::install();

    RasterImage skin(500);
    ASSERT_EQ(skin.getKind(), PIXEL_RGBA8);
    EXPECT_EQ(pixelRGBA(skin, 2, 1), (Bytes{200, 101, 20, 255}));
    RasterImage skin32(501);
    EXPECT_EQ(pixelRGBA(skin32, 1, 1), (Bytes{4, 2, 1, 41}));
    // Start column 1, width 2; the zero height takes both lines of the bitmap.
    RasterImage part(500, true, 1, 0, 2, 0);
    ASSERT_EQ(part.getKind(), PIXEL_ARGB8);
    ASSERT_EQ(part.getWidth(), 2);
    ASSERT_EQ(part.getHeight(), 2);
    unsigned char p[4];
    part.getPixelARGB(0, 1, p);
    EXPECT_EQ(Bytes(p, p + 4), (Bytes{255, 200, 101, 10}));
    const unsigned char tint[3] = {1, 2, 3};
    // The tint supplies the colour of every pixel, and the bitmap only the alpha.
    RasterImage mask(500, tint, false, 0, 0, 0, 0);
    EXPECT_EQ(pixelRGBA(mask, 0, 0), (Bytes{1, 2, 3, 200}));
    RasterImage none(999);
    EXPECT_EQ(none.getWidth(), -1);

    RasterImage fg(3, 3, PIXEL_RGBA8);
    unsigned char red[4] = {255, 0, 0, 128};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            fg.setPixelRGBA(x, y, red);
    // With no target given, toBitmap allocates one that the caller must delete. The later calls
    // pass it back in and overwrite it.
    qrBitmap* bitmap = fg.toBitmap(nullptr, nullptr, false);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->bitsPerPixel, 24);
    unsigned char* b = bitmap->at(1, 1);
    // Without a background the pixel is blended over black: 255 x 128/255 = 128.
    EXPECT_EQ(Bytes(b, b + 3), (Bytes{0, 0, 128}));  // B, G, R
    fg.toBitmap(nullptr, bitmap, true);
    b = bitmap->at(0, 1);
    EXPECT_EQ(Bytes(b, b + 3), (Bytes{0, 0, 0}));
    // Over a blue background of the same kind: truncate(fg a + bg (1 - a)).
    RasterImage blue(3, 3, PIXEL_RGBA8);
    unsigned char opaqueBlue[4] = {0, 0, 255, 255};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            blue.setPixelRGBA(x, y, opaqueBlue);
    unsigned char clearGreen[4] = {0, 200, 0, 0};
    fg.setPixelRGBA(2, 2, clearGreen);
    fg.toBitmap(&blue, bitmap, false);
    b = bitmap->at(1, 1);
    EXPECT_EQ(Bytes(b, b + 3), (Bytes{127, 0, 128}));  // B = 255 x 127/255, R = 255 x 128/255
    // A clear pixel shows the background, and loses its own colour.
    b = bitmap->at(2, 2);
    EXPECT_EQ(Bytes(b, b + 3), (Bytes{255, 0, 0}));
    // The clearing happens in fg itself, so toBitmap can change its source. Half-clear pixels keep
    // their colour: red gives 128 again in the next call.
    EXPECT_EQ(pixelRGBA(fg, 2, 2), (Bytes{0, 0, 0, 0}));
    // A background of another kind counts as none.
    RasterImage rgb(3, 3, PIXEL_RGB8);
    fg.toBitmap(&rgb, bitmap, false);
    b = bitmap->at(1, 1);
    EXPECT_EQ(Bytes(b, b + 3), (Bytes{0, 0, 128}));
    delete bitmap;
    SetBitmapAccess(nullptr);
}

TEST(ImageOps, BitmapSamplerHasTheBitmapBottomLineInRowZero)
{
    testbitmaps::install();
    AreaSampler* sampler = nullptr;
    ASSERT_EQ(loadBitmapSampler(500, "|ExtMap0", &sampler), 0);
    ASSERT_NE(sampler, nullptr);
    EXPECT_STREQ(sampler->name(), "|ExtMap0");
    EXPECT_FALSE(sampler->hasAlpha());
    RasterImage* image = sampler->getImage(ColorRGBA(), false);
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->name().cStr(), "|ExtMap0");
    unsigned char p[3];
    // RasterImage(500) has this same pixel at (2, 1), so the sampler's rows run the opposite way.
    image->getPixelRGB(2, 0, p);  // bitmap row 1 (its bottom line)
    EXPECT_EQ(Bytes(p, p + 3), (Bytes{200, 101, 20}));
    // Only the sampler is deleted; the image from getImage is not the caller's to free.
    delete sampler;
    EXPECT_EQ(loadBitmapSampler(999, "none", &sampler), -1);
    SetBitmapAccess(nullptr);
}
