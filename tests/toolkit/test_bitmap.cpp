#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ToolkitTestSupport.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"
#include "tests/support/TempFolder.h"

namespace {

class BitmapTest : public ToolkitTest {};

void Fill(qrBitmap& b)
{
    // Every pixel holds its column in blue and its row in green.
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            std::uint8_t* p = b.pixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 7;
        }
    }
}

TEST_F(BitmapTest, CropsAndCopies)
{
    qrBitmap source(110, 73, 24);
    Fill(source);
    qrBitmap crop(&source, 64, 73);
    ASSERT_EQ(crop.width(), 64);
    ASSERT_EQ(crop.height(), 73);
    for (int y = 0; y < 73; ++y) {
        EXPECT_EQ(crop.pixelAddress(0, y)[0], 23);
        EXPECT_EQ(crop.pixelAddress(63, y)[0], 86);
        EXPECT_EQ(crop.pixelAddress(63, y)[1], y);
    }
    qrBitmap copy(&source, 0, 0);
    ASSERT_EQ(copy.width(), 110);
    EXPECT_EQ(std::memcmp(copy.pixelAddress(0, 72), source.pixelAddress(0, 72), 110 * 3), 0);

    // A crop larger than its source copies what lies on the source and leaves the rest black.
    qrBitmap small(4, 2, 24);
    Fill(small);
    qrBitmap big(&small, 8, 6);
    EXPECT_EQ(big.pixelAddress(0, 0)[2], 0);
    EXPECT_EQ(big.pixelAddress(2, 2)[0], 0);  // column 0 of the source
    EXPECT_EQ(big.pixelAddress(2, 2)[2], 7);
    EXPECT_EQ(big.pixelAddress(5, 3)[0], 3);
    EXPECT_EQ(big.pixelAddress(6, 3)[2], 0);

    // An empty source gives an empty copy.
    qrBitmap none(0);
    qrBitmap fromNone(&none, 5, 5);
    EXPECT_EQ(fromNone.width(), 0);
    EXPECT_FALSE(fromNone.hasPixels());
}

TEST_F(BitmapTest, OwnPixelsFlipAndFields)
{
    qrBitmap b(3, 3, 24);
    Fill(b);
    // Top-down rows of 12 bytes (9 padded to a multiple of 4), three bytes a pixel.
    ASSERT_NE(b.pixelAddress(0, 0), nullptr);
    EXPECT_EQ(b.pixelAddress(1, 0), b.pixelAddress(0, 0) + 3);
    EXPECT_EQ(b.pixelAddress(2, 1), b.pixelAddress(0, 0) + 12 + 6);
    const BITMAPINFOHEADER* h = b.header();
    EXPECT_EQ(h->biHeight, -3);
    EXPECT_EQ(h->biSizeImage, 27u);
    EXPECT_EQ(b.stride(), 12);
    b.flipVertical();
    EXPECT_EQ(b.pixelAddress(1, 0)[1], 2);
    EXPECT_EQ(b.pixelAddress(1, 1)[1], 1);
    EXPECT_EQ(b.pixelAddress(1, 2)[1], 0);
    // A second createPixels gives up the first DIB section.
    b.createPixels(5, 5, 32);
    EXPECT_EQ(b.width(), 5);
    EXPECT_EQ(b.bitsPerPixel(), 32);

    qrBitmap odd(2, 3, 24), even(2, 3, 24);
    Fill(even);
    odd.copyFieldRows(&even, true);  // rows whose distance from the last row is even
    EXPECT_EQ(odd.pixelAddress(1, 2)[2], 7);
    EXPECT_EQ(odd.pixelAddress(1, 1)[2], 0);
    EXPECT_EQ(odd.pixelAddress(1, 0)[2], 7);
}

TEST_F(BitmapTest, SkinResources)
{
    qrBitmap four(60001), eight(60002), true24(60003), missing(59999);
    EXPECT_EQ(four.width(), 16);
    EXPECT_EQ(four.height(), 4);
    EXPECT_EQ(four.colorCount(), 16);
    EXPECT_EQ(eight.colorCount(), 17);
    EXPECT_EQ(eight.colorTableSize(), 68);
    EXPECT_EQ(true24.colorCount(), 0);
    EXPECT_EQ(true24.resourceBits(), reinterpret_cast<const std::uint8_t*>(true24.header()) + 40);
    // (0, 0) of a bottom-up resource is the start of its last stored row.
    EXPECT_EQ(true24.pixelAddress(0, 0), true24.resourceBits() + 5 * true24.stride());
    EXPECT_EQ(true24.pixelAddress(0, 0)[2], 255);  // the top row is red
    EXPECT_EQ(missing.width(), 0);
    EXPECT_FALSE(missing.hasPixels());

    // Drawn into a picture, the palettised skins show their colours.
    qrBitmap canvas(20, 6, 24);
    {
        qrDC dc(canvas);
        four.drawAt(dc, 0, 0);
    }
    // Row 0 runs through the 16 palette entries; entry 9 is red, 12 blue, 15 white.
    EXPECT_EQ(canvas.pixelAddress(9, 0)[2], 255);
    EXPECT_EQ(canvas.pixelAddress(9, 0)[0], 0);
    EXPECT_EQ(canvas.pixelAddress(12, 1)[0], 255);
    EXPECT_EQ(canvas.pixelAddress(15, 0)[1], 255);
    EXPECT_EQ(canvas.pixelAddress(0, 3)[1], 255);  // row 3 runs backwards: white first
    qrBitmap canvas8(20, 6, 24);
    {
        qrDC dc(canvas8);
        eight.drawAt(dc, 1, 2);
    }
    // Entry i is (15 i, 255 - 15 i, 40 i mod 256); row 0 of the skin lands at y = 2.
    EXPECT_EQ(canvas8.pixelAddress(1 + 4, 2)[2], 60);
    EXPECT_EQ(canvas8.pixelAddress(1 + 4, 2)[1], 195);
    EXPECT_EQ(canvas8.pixelAddress(1 + 4, 2)[0], 160);
    EXPECT_EQ(canvas8.pixelAddress(0, 2)[0], 0);

    // 8 bits with no used-colours count: the whole table.
    qrBitmap full(60004);
    EXPECT_EQ(full.colorCount(), 256);
    EXPECT_EQ(full.colorTableSize(), 1024);
    // A header that claims more pixels than the resource holds gives an empty skin.
    qrBitmap damaged(60005);
    EXPECT_EQ(damaged.width(), 0);
    EXPECT_FALSE(damaged.hasPixels());
    EXPECT_EQ(damaged.pixelAddress(0, 0), nullptr);
    qrBitmap canvasD(4, 4, 24);
    {
        qrDC dc(canvasD);
        EXPECT_TRUE(damaged.drawAt(dc, 0, 0));
    }

    // A copy of a skin shares the resource and draws the same.
    qrBitmap shared(&four, 0, 0);
    EXPECT_EQ(shared.width(), 16);
    EXPECT_EQ(shared.pixelAddress(3, 1), four.pixelAddress(3, 1));
}

TEST_F(BitmapTest, DrawingPartsOfPictures)
{
    qrBitmap source(8, 6, 24);
    Fill(source);
    qrBitmap target(10, 10, 24);
    {
        qrDC dc(target);
        source.drawRect(dc, qrRect(2, 1, 5, 4), qrRect(6, 6, 9, 9));
        qrBitmap skin(60003);
        skin.drawRect(dc, qrRect(0, 1, 2, 3), qrRect(0, 0, 2, 2));  // the green and blue rows
    }
    EXPECT_EQ(target.pixelAddress(6, 6)[0], 2);  // column 2
    EXPECT_EQ(target.pixelAddress(6, 6)[1], 1);  // row 1
    EXPECT_EQ(target.pixelAddress(8, 8)[0], 4);
    EXPECT_EQ(target.pixelAddress(8, 8)[1], 3);
    EXPECT_EQ(target.pixelAddress(9, 9)[2], 0);
    EXPECT_EQ(target.pixelAddress(0, 0)[1], 255);
    EXPECT_EQ(target.pixelAddress(1, 1)[0], 255);
}

TEST_F(BitmapTest, ImageFilesScaledIntoBitmaps)
{
    const std::string path = dmxtest::UniqueTempPath("bitmap.tga");
    // Left half red, right half blue, written by ImageMagick.
    ASSERT_EQ(std::system(("convert -size 20x10 xc:red -fill blue -draw 'rectangle 10,0 19,9' " + path).c_str()),
              0);
    qrBitmap scaled(path.c_str(), 10, 5);
    std::remove(path.c_str());
    ASSERT_EQ(scaled.width(), 10);
    ASSERT_EQ(scaled.bitsPerPixel(), 24);
    EXPECT_EQ(scaled.pixelAddress(1, 1)[2], 255);
    EXPECT_EQ(scaled.pixelAddress(1, 1)[0], 0);
    EXPECT_EQ(scaled.pixelAddress(8, 3)[0], 255);
    EXPECT_EQ(scaled.pixelAddress(8, 3)[2], 0);
    // No image behind the path: a black bitmap of the asked size.
    qrBitmap none("/no/such/image.tga", 6, 4);
    ASSERT_EQ(none.width(), 6);
    EXPECT_EQ(none.pixelAddress(5, 3)[1], 0);
}

}  // namespace
