// Targa and SGI files written by ImageMagick, and our Targa files read by it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "images/RasterImage.h"
#include "ImageTestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Each test below skips itself when this is false. Both tools have to be present, although compare
// is run only for the RGB8 half of the last test.
bool haveMagick()
{
    return haveTool("convert") && haveTool("compare");
}

// Picture pixel (x, row) of a top-line-first picture.
const unsigned char* picturePixel(const Bytes& picture, int width, int channels, int x, int row)
{
    // The cast comes first, so the whole offset is worked out in size_t rather than int. Pixel (2,
    // 1) of a 7-wide RGB picture starts at byte (1 x 7 + 2) x 3 = 27. Nothing is range-checked: x,
    // row and channels must fit the picture passed in.
    return picture.data() + (static_cast<std::size_t>(row) * width + x) * channels;
}

}  // namespace

// Convert writes six forms in two row orders each. The header is first checked to be the intended
// form, then the loaded pixels are compared with the source picture.
TEST(ImageMagickFiles, TargaFormsLoadWithFileRowOrder)
{
    if (!haveMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    dmxtest::TempFolder dir;
    const int w = 7, h = 5;
    Bytes rgb = testPicture(w, h, 3);
    Bytes rgba = testPicture(w, h, 4);
    ASSERT_TRUE(writePPM(dir.file("in.ppm"), w, h, rgb));
    ASSERT_TRUE(writePAM(dir.file("in.pam"), w, h, rgba));
    struct Case {
        const char* name;
        const char* input;
        const char* options;
        // Expected header byte 2; bits is the expected byte 16. Both also steer the pixel checks
        // below: bits picks the source picture and the getter, type decides how clear pixels are
        // treated.
        int type;
        int bits;
    } cases[] = {
        {"24-bit", "in.ppm", "-compress None", 2, 24},
        {"24-bit RLE", "in.ppm", "-compress RLE", 10, 24},
        {"32-bit", "in.pam", "-compress None", 2, 32},
        {"32-bit RLE", "in.pam", "-compress RLE", 10, 32},
        {"grey", "in.ppm", "-type Grayscale -compress None", 3, 8},
        {"grey RLE", "in.ppm", "-type Grayscale -compress RLE", 11, 8},
    };
    // ImageMagick 6 stores rows in the order it holds them and only records
    // the orientation it is told in the descriptor, so each form is made
    // both ways with an orientation that matches the stored order.
    const char* orientations[] = {"-orient TopLeft", "-flip -orient BottomLeft"};
    for (const Case& c : cases)
        for (const char* orientation : orientations) {
            SCOPED_TRACE(std::string(c.name) + " " + orientation);
            const std::string tga = dir.file("t.tga");
            ASSERT_TRUE(run(std::string("convert ") + dir.file(c.input) + " " + orientation + " " + c.options +
                            " " + tga));
            Bytes file = dmxtest::ReadFileBytes(tga);
            // The Targa header is 18 bytes long, and this has to hold before bytes 2, 16 and 17
            // are read.
            ASSERT_GE(file.size(), 18u);
            // Convert can succeed and still write another form than intended; stopping here keeps
            // a case from passing on the wrong type of file.
            ASSERT_EQ(file[2], c.type);
            ASSERT_EQ(file[16], c.bits);
            const bool topOrigin = (file[17] & 0x20) != 0;
            RasterImage image(tga.c_str());
            ASSERT_EQ(image.getWidth(), w);
            ASSERT_EQ(image.getHeight(), h);
            for (int y = 0; y < h; ++y) {
                // With h = 5 and a bottom origin, image row 0 is compared with picture row 4; with
                // a top origin, with picture row 0. The loader is expected to keep file order
                // whatever the descriptor says.
                int row = topOrigin ? y : h - 1 - y;  // the file's first stored row is image row 0
                for (int x = 0; x < w; ++x) {
                    const unsigned char* want = picturePixel(c.bits == 32 ? rgba : rgb, w, c.bits == 32 ? 4 : 3, x,
                                                             row);
                    unsigned char got[4];
                    if (c.bits == 32) {
                        image.getPixelRGBA(x, y, got);
                        // Loading uncompressed 32-bit data clears the colour of a fully
                        // transparent pixel, while run-length data keeps it: (10, 20, 30, 0) is
                        // expected as (0, 0, 0, 0) from type 2 and unchanged from type 10.
                        bool zeroed = want[3] == 0 && c.type == 2;
                        EXPECT_EQ(got[0], zeroed ? 0 : want[0]) << x << "," << y;
                        EXPECT_EQ(got[1], zeroed ? 0 : want[1]) << x << "," << y;
                        EXPECT_EQ(got[2], zeroed ? 0 : want[2]) << x << "," << y;
                        EXPECT_EQ(got[3], want[3]) << x << "," << y;
                    } else if (c.bits == 24) {
                        image.getPixelRGB(x, y, got);
                        EXPECT_EQ(Bytes(got, got + 3), Bytes(want, want + 3)) << x << "," << y;
                    } else {
                        image.getPixelRGB(x, y, got);
                        EXPECT_EQ(got[0], got[1]);
                        EXPECT_EQ(got[0], got[2]);
                        // ImageMagick's grey level of the picture pixel.
                        double grey = 0.212656 * want[0] + 0.715158 * want[1] + 0.072186 * want[2];
                        // For picture pixel (100, 200, 50) the weights give 21.3 + 143.0 + 3.6 =
                        // 167.9, so levels 166 to 169 pass.
                        EXPECT_NEAR(got[0], grey, 2.0) << x << "," << y;
                    }
                }
            }
        }
}

TEST(ImageMagickFiles, SgiVerbatimLoadsBottomLineFirst)
{
    if (!haveMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    dmxtest::TempFolder dir;
    const int w = 6, h = 4;
    Bytes rgb = testPicture(w, h, 3);
    Bytes rgba = testPicture(w, h, 4);
    ASSERT_TRUE(writePPM(dir.file("in.ppm"), w, h, rgb));
    ASSERT_TRUE(writePAM(dir.file("in.pam"), w, h, rgba));
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        const std::string sgi = dir.file("t.sgi");
        ASSERT_TRUE(run("convert " + dir.file(channels == 4 ? "in.pam" : "in.ppm") + " -compress None " + sgi));
        RasterImage image(sgi.c_str());
        // The kind has to follow the file's channel count. It is checked before the pixels because
        // it decides which getter fits.
        ASSERT_EQ(image.getKind(), channels == 4 ? PIXEL_RGBA8 : PIXEL_RGB8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // SGI files store the bottom line first and the loader keeps that order: with h =
                // 4, image row 0 is compared with picture row 3.
                const unsigned char* want = picturePixel(channels == 4 ? rgba : rgb, w, channels, x, h - 1 - y);
                unsigned char got[4];
                if (channels == 4)
                    image.getPixelRGBA(x, y, got);
                else
                    image.getPixelRGB(x, y, got);
                EXPECT_EQ(Bytes(got, got + channels), Bytes(want, want + channels)) << x << "," << y;
            }
    }
}

// A rejected file still yields a RasterImage object; the failure shows as a width of -1.
TEST(ImageMagickFiles, UnsupportedFormsAreRejected)
{
    if (!haveMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    dmxtest::TempFolder dir;
    ASSERT_TRUE(writePPM(dir.file("in.ppm"), 6, 4, testPicture(6, 4, 3)));
    struct Case {
        const char* name;
        const char* options;
        const char* file;
    } cases[] = {
        {"colour-mapped Targa", "-type Palette", "t.tga"},
        {"run-length SGI", "", "t.sgi"},
        {"16-bit SGI", "-compress None -depth 16", "t.sgi"},
        {"grey SGI", "-compress None -type Grayscale", "t.sgi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.file(c.file);
        // Three cases share t.sgi. Removing it first means a file left from the previous round
        // cannot be loaded in place of the new one. On first use there is nothing to remove, so
        // the result is ignored.
        std::remove(out.c_str());
        // The run-length case passes no option and so relies on convert's default compression for
        // SGI.
        ASSERT_TRUE(run("convert " + dir.file("in.ppm") + " " + c.options + " " + out));
        RasterImage image(out.c_str());
        EXPECT_EQ(image.getWidth(), -1);
    }
    // 15 bits a pixel.
    Bytes fifteen(18, 0);
    // A hand-made header: type 2, 1 x 1 pixel. Bytes 12 and 14 are the low bytes of width and
    // height; their high bytes stay zero.
    fifteen[2] = 2;
    fifteen[12] = 1;
    fifteen[14] = 1;
    fifteen[16] = 15;
    // Two bytes complete the single pixel, so the file is not rejected for missing data.
    fifteen.push_back(0xFF);
    fifteen.push_back(0x7F);
    ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("f.tga"), fifteen));
    RasterImage image(dir.file("f.tga").c_str());
    EXPECT_EQ(image.getWidth(), -1);
}

// One hand-made file is decoded both by RasterImage and by convert. It has a single row, so row
// order cannot affect the comparison.
TEST(ImageMagickFiles, SixteenBitTargaAgreesWithinOneLevel)
{
    if (!haveMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    dmxtest::TempFolder dir;
    const unsigned short words[] = {0x7FFF, 0x0421, 0x7C00, 0x03E0, 0x001F, 0x1234, 0x0000, 0x5555};
    const int w = 8;
    Bytes file(18, 0);
    file[2] = 2;
    file[12] = w;
    file[14] = 1;
    file[16] = 16;
    for (unsigned short v : words) {
        // Targa words are little-endian: 0x1234 is written as 0x34, 0x12.
        file.push_back(static_cast<unsigned char>(v & 0xFF));
        file.push_back(static_cast<unsigned char>(v >> 8));
    }
    ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("s.tga"), file));
    RasterImage image(dir.file("s.tga").c_str());
    ASSERT_EQ(image.getKind(), PIXEL_RGBA8);
    ASSERT_TRUE(run("convert " + dir.file("s.tga") + " -depth 8 ppm:" + dir.file("s.ppm")));
    int pw = 0, ph = 0;
    Bytes theirs;
    ASSERT_TRUE(readPPM(dir.file("s.ppm"), &pw, &ph, &theirs));
    ASSERT_EQ(pw, w);
    for (int x = 0; x < w; ++x) {
        unsigned char got[4];
        image.getPixelRGBA(x, 0, got);
        unsigned v = words[x];
        // Red sits in bits 10 to 14 and is scaled with truncation: 0x1234 holds red 4, giving 4 x
        // 255 / 31 = 32, where rounding would give 33. The margin of 1 below allows for that
        // difference.
        EXPECT_EQ(got[0], ((v >> 10) & 0x1F) * 255 / 31);
        // No word has its top bit set, yet every pixel must come out opaque: a clear top bit does
        // not mean transparent here.
        EXPECT_EQ(got[3], 255);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], theirs[static_cast<std::size_t>(x) * 3 + c], 1) << x;
    }
}

TEST(ImageMagickFiles, OurTargaMatchesTheExpectedPicture)
{
    if (!haveMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    dmxtest::TempFolder dir;
    const int w = 9, h = 6;
    Bytes picture = testPicture(w, h, 3);  // top line first
    ASSERT_TRUE(writePPM(dir.file("want.ppm"), w, h, picture));
    for (int kind : {PIXEL_RGB8, PIXEL_RGBA8}) {
        SCOPED_TRACE(kind);
        RasterImage image(w, h, kind);
        // Image row 0 is the written picture's top line; bytes are B, G, R(, A).
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = picturePixel(picture, w, 3, x, y);
                // Targa stores blue first, so picture pixel (10, 20, 30) goes in as (30, 20, 10).
                // Setting R, G, B here would exchange red and blue in what convert reads.
                unsigned char bgra[4] = {p[2], p[1], p[0], 255};
                if (kind == PIXEL_RGB8)
                    image.setPixelRGB(x, y, bgra);
                else
                    image.setPixelRGBA(x, y, bgra);
            }
        const std::string tga = dir.file("ours.tga");
        // As -auto-orient flips a bottom-left image, the match below needs image row 5, the
        // picture's bottom line, to be stored first.
        ASSERT_EQ(image.writeTarga(tga.c_str(), 0), 0);
        // ImageMagick 6 reads rows in stored order and records the
        // descriptor's bottom-left origin; -auto-orient applies it.
        if (kind == PIXEL_RGB8) {
            ASSERT_TRUE(run("convert " + tga + " -auto-orient " + dir.file("ours.ppm")));
            // AE counts the pixels that differ. compare prints the count on stderr, so it must be
            // redirected to be captured; null: discards the difference image.
            std::string metric = capture("compare -metric AE " + dir.file("ours.ppm") + " " +
                                         dir.file("want.ppm") + " null: 2>&1");
            EXPECT_EQ(metric, "0") << metric;
        } else {
            // The alpha is 255 throughout and PPM has no place for it, so it is switched off
            // before the bytes are compared with the three-channel picture.
            ASSERT_TRUE(run("convert " + tga + " -auto-orient -alpha off -depth 8 ppm:" + dir.file("ours.ppm")));
            int pw = 0, ph = 0;
            Bytes theirs;
            ASSERT_TRUE(readPPM(dir.file("ours.ppm"), &pw, &ph, &theirs));
            EXPECT_EQ(theirs, picture);
        }
    }
}
