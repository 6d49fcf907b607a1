/*
 * Checks how images allocate, convert and hand out their pixels, together with the memory block
 * class that owns host handles. Constructors report failure by throwing, while pixel, row and
 * rectangle calls answer 0 or -1. What -1 leaves behind depends on the call: single-pixel access
 * outside the image is clamped and still carried out, but a wrong pixel kind, a run or a rectangle
 * that does not fit is refused whole. Row runs and flips are tried on flat and on paged images,
 * which must give the same results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "core/errors.h"
#include "images/RasterImage.h"
#include "platform/hostsdk/HostMemoryBlock.h"

TEST(HostMemoryBlock, AllocatesZeroedAndReleasesHandles)
{
    // The count may already include handles held elsewhere, so the checks are relative to this
    // starting value.
    int before = HostLiveHandleCount();
    {
        HostMemoryBlock block;
        unsigned char* p = static_cast<unsigned char*>(block.allocateZeroed(10, 4));
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(p[i], 0);
        EXPECT_EQ(HostLiveHandleCount(), before + 1);
        ASSERT_NE(block.allocate(8), nullptr);  // replaces the first handle
        EXPECT_EQ(HostLiveHandleCount(), before + 1);
        // SIZE_MAX / 2 times 4 does not fit in size_t. The refused request still gives up the
        // block held before it, so the count falls back to its start instead of staying one above.
        EXPECT_EQ(block.allocateZeroed(SIZE_MAX / 2, 4), nullptr);  // overflowing product
        EXPECT_EQ(HostLiveHandleCount(), before);
        // The next request fails and uses up the injected failure, and the one after it must
        // succeed. A block object therefore stays usable after a failed allocation.
        HostFailNextNewHandles(1);
        EXPECT_EQ(block.allocate(16), nullptr);
        ASSERT_NE(block.allocate(16), nullptr);
    }
    EXPECT_EQ(HostLiveHandleCount(), before);
}

TEST(RasterImage, DescriptiveConstructorKinds)
{
    // The third and fourth arguments choose the pixel kind: 4 with 16 is refused, 1 with 32 gives
    // the 16-byte record, and 4 with 8 gives RGBA8.
    EXPECT_THROW(RasterImage(4, 4, 4, 16, nullptr, 0, false), eBaseError);
    RasterImage depth(3, 2, 1, 32, "depth", 0, true);
    EXPECT_EQ(depth.getKind(), PIXEL_RECORD16);
    EXPECT_EQ(depth.pixelBuffer()->bytesPerPixel(), 16);
    EXPECT_STREQ(depth.name().cStr(), "depth");
    // The auxiliary plane exists only when the last argument asks for it. The RGBA image below
    // passes false and gets a null pointer.
    ASSERT_NE(depth.auxPlane(), nullptr);
    depth.setAux(2, 1, 5.5);
    EXPECT_EQ(depth.auxAt(2, 1), 5.5);
    // Column 3 is outside. Clamping would return the 5.5 just stored at (2, 1), so the 0.0 shows
    // that this plane is not clamped as pixel access is.
    EXPECT_EQ(depth.auxAt(3, 1), 0.0);
    RasterImage rgba(2, 2, 4, 8, nullptr, 0, false);
    EXPECT_EQ(rgba.getKind(), PIXEL_RGBA8);
    EXPECT_TRUE(rgba.hasAlpha());
    EXPECT_EQ(rgba.auxPlane(), nullptr);
}

TEST(RasterImage, AllocationLimits)
{
    // Pixels of doubles cannot be held in a flat block, so the plain constructor fails and only
    // the paged form below accepts this kind.
    EXPECT_THROW(RasterImage(4, 4, PIXEL_ARGB64F), std::bad_alloc);
    EXPECT_THROW(RasterImage(4, 4, PIXEL_NONE), std::bad_alloc);
    RasterImage paged(4, 4, PIXEL_ARGB64F, nullptr, 50, 50, 1);
    EXPECT_EQ(paged.getKind(), PIXEL_ARGB64F);
    // A paged image has no single block to point at, so code that walks getPixelData must expect
    // null.
    EXPECT_EQ(paged.getPixelData(), nullptr);
    // An unknown kind raises eBaseError, not the bad_alloc given for sizes and kinds that cannot
    // be allocated.
    EXPECT_THROW(RasterImage(4, 4, 9, nullptr, 50, 50, 1), eBaseError);

    // 600 x 600 RGB8 is 1,080,000 bytes.
    RasterImage limited(600, 600, PIXEL_RGB8, nullptr, 1024000);
    ASSERT_NE(limited.pixelBuffer(), nullptr);
    // The limit is below the 1,080,000 bytes needed, so the image is paged with one resident tile.
    // One byte less, 1,023,999, is too little even for that and throws, while a limit of 1,080,001
    // lets the image stay flat.
    ASSERT_TRUE(limited.pixelBuffer()->isPaged());
    EXPECT_EQ(limited.pixelBuffer()->tileStore()->residentLimit(), 1);
    EXPECT_THROW(RasterImage(600, 600, PIXEL_RGB8, nullptr, 1023999), std::bad_alloc);
    RasterImage roomy(600, 600, PIXEL_RGB8, nullptr, 1080001);
    EXPECT_FALSE(roomy.pixelBuffer()->isPaged());

    // Sizes are checked in 64 bits before anything is allocated.
    EXPECT_THROW(RasterImage(65535, 65535, PIXEL_RGBA8), std::bad_alloc);
    // The width alone is refused here: 32769 x 1 pixels of three bytes are only 98,307 bytes, far
    // less than the flat image accepted above.
    EXPECT_THROW(RasterImage(32769, 1, PIXEL_RGB8), std::bad_alloc);
    EXPECT_THROW(RasterImage(0, 5, PIXEL_RGB8), std::bad_alloc);
}

TEST(RasterImage, ClampedAccessReportsOutside)
{
    RasterImage image(3, 4, PIXEL_RGB8);
    unsigned char corner[3] = {1, 2, 3};
    EXPECT_EQ(image.setPixelRGB(0, 3, corner), 0);
    unsigned char got[3] = {0, 0, 0};
    // Column -5 clamps to 0 and row 7 to 3, the corner just written. The -1 says that the position
    // was outside, not that the buffer was left alone.
    EXPECT_EQ(image.getPixelRGB(-5, 4 + 3, got), -1);
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[2], 3);
    // Writes outside are clamped too.
    unsigned char other[3] = {9, 9, 9};
    // The write lands on (2, 0), the nearest pixel inside, and is read back from there.
    EXPECT_EQ(image.setPixelRGB(10, -1, other), -1);
    EXPECT_EQ(image.getPixelRGB(2, 0, got), 0);
    EXPECT_EQ(got[0], 9);
}

TEST(RasterImage, ByteAccessOfAnotherKindTouchesNothing)
{
    RasterImage image(2, 2, PIXEL_RGB8);
    double record[2] = {7.0, 8.0};
    // A kind that does not match is refused before anything is copied, in contrast to a position
    // outside the image. The 7.0 in the buffer has to survive the read.
    EXPECT_EQ(image.getPixelRecord16(0, 0, record), -1);
    EXPECT_EQ(record[0], 7.0);
    EXPECT_EQ(image.setPixelRecord16(0, 0, record), -1);
    unsigned char rgba[4] = {1, 2, 3, 4};
    EXPECT_EQ(image.setPixelRGBA(0, 0, rgba), -1);
    // The filler value 0xEE would be overwritten if the row or the rectangle were copied even in
    // part.
    std::vector<unsigned char> row(2 * 4, 0xEE);
    EXPECT_EQ(image.getRowRGBA(0, row.data()), -1);
    EXPECT_EQ(row[0], 0xEE);
    EXPECT_EQ(image.getRectRGBA(0, 0, 1, 1, row.data()), -1);
    // The refused writes must have left the 2 x 2 x 3 bytes of the new image at zero.
    unsigned char* block = image.getPixelData();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(block[i], 0);
}

TEST(RasterImage, ColorConversions)
{
    RasterImage deep(1, 1, PIXEL_ARGB16);
    ColorRGBA c(0.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(deep.setPixelColor(0, 0, c), 0);
    std::uint16_t raw[4];
    // The raw words are stored as alpha, red, green, blue, so full green and full alpha show up at
    // indices 0 and 2.
    std::memcpy(raw, deep.getPixelData(), sizeof raw);
    EXPECT_EQ(raw[0], 65535);
    EXPECT_EQ(raw[1], 0);
    EXPECT_EQ(raw[2], 65535);
    EXPECT_EQ(raw[3], 0);
    ColorRGBA back;
    ASSERT_EQ(deep.getPixelColor(0, 0, &back), 0);
    EXPECT_EQ(back.r, 0.0f);
    EXPECT_EQ(back.b, 0.0f);
    // The factor is slightly less than 1 / 65535: full scale reads back as about 0.9999986.
    // Comparing with 1.0f would fail, as the difference exceeds what EXPECT_FLOAT_EQ tolerates.
    EXPECT_FLOAT_EQ(back.g, 65535 * 0.000015259f);
    EXPECT_FLOAT_EQ(back.a, 65535 * 0.000015259f);

    // Values below 0 or above 1 saturate at 0 or 255 instead of wrapping, and 0.5 is stored as
    // 128.
    struct Case {
        int kind;
        float value;
        int expected;
    } cases[] = {{PIXEL_RGB8, 1.0f, 255}, {PIXEL_RGBA8, 1.0f, 255}, {PIXEL_ARGB8, 1.0f, 255},
                 {PIXEL_RGB8, -0.2f, 0},  {PIXEL_ARGB8, 0.5f, 128}, {PIXEL_RGBA8, 1.2f, 255}};
    for (const Case& k : cases) {
        RasterImage image(1, 1, k.kind);
        image.setPixelColor(0, 0, ColorRGBA(k.value, k.value, k.value, k.value));
        // In ARGB8 the alpha byte comes first, which moves red to byte 1.
        int redOffset = k.kind == PIXEL_ARGB8 ? 1 : 0;
        EXPECT_EQ(image.getPixelData()[redOffset], k.expected) << "kind " << k.kind << " value " << k.value;
    }

    RasterImage rgb(1, 1, PIXEL_RGB8);
    unsigned char px[3] = {255, 0, 51};
    rgb.setPixelRGB(0, 0, px);
    ASSERT_EQ(rgb.getPixelColor(0, 0, &back), 0);
    EXPECT_FLOAT_EQ(back.r, 255 * 0.00392157f);
    // RGB8 stores no alpha, so the pixel reads as opaque.
    EXPECT_FLOAT_EQ(back.a, 1.0f);

    // Colours and the 32-bit integer kind do not convert into each other. Reading succeeds but
    // yields zeros despite the stored 1, 2, 3, 4, and setting a colour clears the pixel.
    RasterImage sums(1, 1, PIXEL_ARGB32I);
    std::int32_t s[4] = {1, 2, 3, 4};
    sums.setPixelARGB32I(0, 0, s);
    back = ColorRGBA(1, 1, 1, 1);
    EXPECT_EQ(sums.getPixelColor(0, 0, &back), 0);
    EXPECT_EQ(back.r + back.g + back.b + back.a, 0.0f);
    sums.setPixelColor(0, 0, ColorRGBA(1, 1, 1, 1));
    sums.getPixelARGB32I(0, 0, s);
    EXPECT_EQ(s[0] + s[1] + s[2] + s[3], 0);

    RasterImage floating(1, 1, PIXEL_ARGB64F, nullptr, 50, 50, 1);
    back = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);
    // Reading a colour from doubles is refused and leaves the caller's value at 0.5, although
    // setting one is accepted.
    EXPECT_EQ(floating.getPixelColor(0, 0, &back), -1);
    EXPECT_EQ(back.r, 0.5f);
    EXPECT_EQ(floating.setPixelColor(0, 0, ColorRGBA(0.25f, 0, 0, 1)), 0);
}

TEST(RasterImage, RowColorsAndRunsOfOneColourStoreAsPixelColors)
{
    // Edge values of the 8-bit levels too: NaN, infinities, negative zero,
    // the bounds of level 255 and of level 1, a tiny value.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The first three colours go to row 1 from column 1 and the last three to row 0 from column 0.
    // All six are used again for the runs of one colour.
    const ColorRGBA colors[6] = {ColorRGBA(0.2f, 1.3f, -0.1f, 0.5f),
                                 ColorRGBA(0.999f, 0.0f, 0.6f, 1.0f),
                                 ColorRGBA(0.25f, 0.75f, 0.125f, 0.0f),
                                 ColorRGBA(nan, inf, -inf, -0.0f),
                                 ColorRGBA(255.0f / 256.0f, std::nextafter(255.0f / 256.0f, 0.0f), 1.0f / 256.0f,
                                           std::nextafter(1.0f / 256.0f, 0.0f)),
                                 ColorRGBA(1e-40f, 254.99f / 256.0f, 2.0f, -nan)};
    // The loop needs the kind constants to be consecutive numbers from PIXEL_RGB8 to
    // PIXEL_ARGB64F.
    for (int kind = PIXEL_RGB8; kind <= PIXEL_ARGB64F; ++kind)
        for (bool paged : {false, true}) {
            if (kind == PIXEL_ARGB64F && !paged)
                continue;  // doubles are kept only in paged images
            SCOPED_TRACE(testing::Message() << "kind " << kind << (paged ? " paged" : " flat"));
            auto make = [&]() {
                return paged ? std::make_unique<RasterImage>(11, 2, kind, nullptr, 2, 2, 1)
                             : std::make_unique<RasterImage>(11, 2, kind);
            };
            std::unique_ptr<RasterImage> byRow = make(), byPixel = make();
            ASSERT_EQ(byRow->setRowColors(1, 1, 3, colors), 0);
            ASSERT_EQ(byRow->setRowColors(0, 0, 3, colors + 3), 0);
            for (int i = 0; i < 3; ++i) {
                byPixel->setPixelColor(1 + i, 1, colors[i]);
                byPixel->setPixelColor(i, 0, colors[3 + i]);
            }
            // Runs that do not lie in the image write nothing.
            EXPECT_EQ(byRow->setRowColors(9, 0, 3, colors), -1);
            // Runs are not clamped like single pixels: columns 9 to 11 pass the last column, 10,
            // and row 2 does not exist. The comparison below would reveal a pixel written by a
            // refused run.
            EXPECT_EQ(byRow->setRowColors(-1, 0, 1, colors), -1);
            EXPECT_EQ(byRow->setRowColors(0, 2, 1, colors), -1);
            const int bytes = PixelKindBytes(kind);
            // Compares stored bytes, not colours, so NaN values can be matched too, and goes
            // through the pixel buffer because a paged image has no flat block. A failing ASSERT
            // in here leaves only the lambda, not the test.
            auto expectSame = [&](RasterImage* one, RasterImage* other) {
                std::vector<unsigned char> a(static_cast<size_t>(bytes)), b(a);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 11; ++x) {
                        ASSERT_EQ(one->pixelBuffer()->getPixel(x, y, a.data()), 0);
                        ASSERT_EQ(other->pixelBuffer()->getPixel(x, y, b.data()), 0);
                        EXPECT_EQ(a, b) << x << ", " << y;
                    }
            };
            expectSame(byRow.get(), byPixel.get());
            // A run of one colour, short or long, stores as each of its
            // pixels set alone, and nothing beside it.
            for (const ColorRGBA& c : colors)
                for (int x : {0, 1, 3})
                    for (int count : {1, 3, 4, 5, 8}) {
                        // Fresh images for each run keep earlier runs from hiding a pixel that was
                        // missed or written by mistake.
                        std::unique_ptr<RasterImage> filled = make(), each = make();
                        ASSERT_EQ(filled->fillRowColor(x, 1, count, c), 0);
                        // Starting at 12 - count, the run ends one column past the last. Row 0 is
                        // otherwise unused, so a partial write would show up as a difference.
                        EXPECT_EQ(filled->fillRowColor(12 - count, 0, count, c), -1);
                        for (int i = x; i < x + count; ++i)
                            each->setPixelColor(i, 1, c);
                        expectSame(filled.get(), each.get());
                    }
        }
    // A file that cannot be found still gives an object, but one without pixels, and its calls
    // answer -1.
    RasterImage none("no such file.tga");
    EXPECT_EQ(none.setRowColors(0, 0, 1, colors), -1);
    EXPECT_EQ(none.fillRowColor(0, 0, 1, colors[0]), -1);
}

TEST(RasterImage, FlipAndRectanglesFlatAndPaged)
{
    for (bool paged : {false, true}) {
        SCOPED_TRACE(paged ? "paged" : "flat");
        std::unique_ptr<RasterImage> image(paged ? new RasterImage(3, 3, PIXEL_RGBA8, nullptr, 2, 2, 1)
                                                 : new RasterImage(3, 3, PIXEL_RGBA8));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                // Each pixel records its own column and row, so after the flip byte 1 tells which
                // row it came from.
                unsigned char p[4] = {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 7, 255};
                ASSERT_EQ(image->setPixelRGBA(x, y, p), 0);
            }
        std::vector<unsigned char> all(3 * 3 * 4, 0xEE);
        // The last two arguments are the far corner and are included, so (0, 0) to (2, 2) is the
        // whole image. Column 3 makes the rectangle invalid, and nothing is copied.
        EXPECT_EQ(image->getRectRGBA(0, 0, 3, 2, all.data()), -1);
        EXPECT_EQ(all[0], 0xEE);
        ASSERT_EQ(image->getRectRGBA(0, 0, 2, 2, all.data()), 0);
        EXPECT_EQ(all[1], 0);  // row 0 first
        // Pixel 8 of the packed output is (2, 2), and its second byte is the row.
        EXPECT_EQ(all[4 * 8 + 1], 2);
        // Rows 0 and 2 trade places, and the middle row of an odd height stays where it is.
        ASSERT_EQ(image->flipVertical(), 0);
        unsigned char p[4];
        image->getPixelRGBA(1, 0, p);
        EXPECT_EQ(p[1], 2);
        image->getPixelRGBA(1, 1, p);
        EXPECT_EQ(p[1], 1);
        image->getPixelRGBA(1, 2, p);
        EXPECT_EQ(p[1], 0);
    }
    // A single row has no partner, so flipping succeeds and changes nothing.
    RasterImage single(2, 1, PIXEL_RGB8);
    unsigned char v[3] = {4, 5, 6};
    single.setPixelRGB(1, 0, v);
    EXPECT_EQ(single.flipVertical(), 0);
    unsigned char got[3];
    single.getPixelRGB(1, 0, got);
    EXPECT_EQ(got[0], 4);
    RasterImage none("no-such-file.shd");
    EXPECT_EQ(none.flipVertical(), -1);
    EXPECT_EQ(none.getWidth(), -1);
}
