/*
 * Checks how RasterImage reads and writes Targa and SGI files, and how file names are classified.
 * Most tests build a file byte by byte from a header helper, save it in a temporary folder, load
 * it and compare single pixels with values worked out from the bytes. Input that is refused must
 * give -1 and leave the image without pixels, while a refused or failed save must leave the file
 * on disk alone. Some tests switch on failures through hooks that outlast the call under test, so
 * they switch them off again before going on.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "core/WholeFile.h"
#include "images/RasterImage.h"
#include "ImageTestSupport.h"
#include "platform/hostsdk/hostsdk.h"

namespace {

// Targa stores 16-bit fields low byte first: a width of 300 becomes 44, 1. Fields that are not set
// stay zero, and the colour map flag follows from the map length, so a test cannot set one without
// the other.
std::vector<unsigned char> targaHeader(int type, int width, int height, int bits, int idLength = 0,
                                       int mapLength = 0, int mapBits = 0)
{
    std::vector<unsigned char> h(18, 0);
    h[0] = static_cast<unsigned char>(idLength);
    h[1] = mapLength ? 1 : 0;
    h[2] = static_cast<unsigned char>(type);
    h[5] = static_cast<unsigned char>(mapLength & 0xFF);
    h[6] = static_cast<unsigned char>(mapLength >> 8);
    h[7] = static_cast<unsigned char>(mapBits);
    h[12] = static_cast<unsigned char>(width & 0xFF);
    h[13] = static_cast<unsigned char>(width >> 8);
    h[14] = static_cast<unsigned char>(height & 0xFF);
    h[15] = static_cast<unsigned char>(height >> 8);
    h[16] = static_cast<unsigned char>(bits);
    return h;
}

// SGI stores its fields high byte first, the opposite of Targa: a width of 20000 (0x4E20) becomes
// 0x4E, 0x20. Pixel data starts after the full 512 bytes.
std::vector<unsigned char> sgiHeader(int width, int height, int channels, int storage = 0, int bpc = 1,
                                     int colorMap = 0)
{
    std::vector<unsigned char> h(512, 0);
    h[0] = 474 >> 8;
    h[1] = 474 & 0xFF;
    h[2] = static_cast<unsigned char>(storage);
    h[3] = static_cast<unsigned char>(bpc);
    // The number of dimensions, 3 for width, height and channels. It stays 3 whatever the channel
    // count is.
    h[5] = 3;
    h[6] = static_cast<unsigned char>(width >> 8);
    h[7] = static_cast<unsigned char>(width);
    h[8] = static_cast<unsigned char>(height >> 8);
    h[9] = static_cast<unsigned char>(height);
    h[11] = static_cast<unsigned char>(channels);
    // Low byte of the four-byte colour map field that starts at offset 104.
    h[107] = static_cast<unsigned char>(colorMap);
    return h;
}

// Takes ints so that braces can hold computed values such as a loop counter without a narrowing
// error. Each one is cut to its low byte.
void append(std::vector<unsigned char>* v, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        v->push_back(static_cast<unsigned char>(b));
}

using Bytes = std::vector<unsigned char>;

}  // namespace

TEST(ImageFiles, ClassifiesByExtension)
{
    // Case does not matter and only the text after the last dot counts. A name without a dot gets
    // 8 even if it reads "tga", and so does one whose dot belongs to a folder.
    struct Case {
        const char* name;
        int code;
    } cases[] = {{"photo.TGA", 4}, {"photo.Targa", 4}, {"a.b.tga", 4},     {"image", 8}, {"", 8},
                 {"x.rgba", 0},    {"x.RGB", 0},       {"x.sgi", 0},       {"x.shd", 7}, {"x.tif", 3},
                 {"x.jpeg", 5},    {"tga", 8},         {"dir.tga/file", 8}};
    for (const Case& c : cases)
        EXPECT_EQ(classifyImageFile(c.name), c.code) << c.name;
    EXPECT_EQ(classifyImageFile(nullptr), 8);
}

TEST(ImageFiles, SgiPlanesAndTruncation)
{
    dmxtest::TempFolder dir;
    Bytes file = sgiHeader(2, 2, 3);
    // The channels lie one after another as whole planes: 1 to 4 are red, 5 to 8 green and 9 to 12
    // blue. Pixel (1, 0) is the second of each plane, hence 2, 6, 10, and (0, 1) is the third.
    for (int v = 1; v <= 12; ++v)
        file.push_back(static_cast<unsigned char>(v));
    ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("ok.rgb"), file));
    RasterImage image(dir.file("ok.rgb").c_str());
    ASSERT_EQ(image.getKind(), PIXEL_RGB8);
    EXPECT_EQ(pixelRGB(image, 1, 0), (Bytes{2, 6, 10}));
    EXPECT_EQ(pixelRGB(image, 0, 1), (Bytes{3, 7, 11}));
    EXPECT_STREQ(image.sourcePath(), dir.file("ok.rgb").c_str());

    // One byte short of the last plane is enough to refuse the whole file, rather than keep the
    // planes that were complete.
    Bytes cut(file.begin(), file.end() - 1);
    ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("cut.rgb"), cut));
    RasterImage shortImage(dir.file("cut.rgb").c_str());
    EXPECT_EQ(shortImage.getWidth(), -1);
    EXPECT_STREQ(shortImage.sourcePath(), "");  // a failed SGI read sets no source path

    struct Bad {
        const char* what;
        Bytes header;
    } bad[] = {{"two channels", sgiHeader(2, 2, 2)},
               {"two bytes a channel", sgiHeader(2, 2, 3, 0, 2)},
               {"colour map", sgiHeader(2, 2, 3, 0, 1, 1)},
               {"run-length", sgiHeader(2, 2, 3, 1)},
               {"no width", sgiHeader(0, 2, 3)},
               {"large, with little data", sgiHeader(20000, 20000, 3)}};
    for (Bad& b : bad) {
        Bytes data = b.header;
        // 200 extra bytes are more than a 2 x 2 picture needs, so the small cases must be refused
        // for their header and not for missing data. The 20000 x 20000 case needs 1.2 billion
        // bytes and fails for lack of them.
        data.resize(data.size() + 200, 1);
        ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("bad.sgi"), data));
        // Starting from a valid picture shows that a refused header empties the image instead of
        // leaving the old pixels.
        RasterImage rejected(1, 1, PIXEL_RGB8);
        EXPECT_EQ(rejected.readSGI(dir.file("bad.sgi").c_str()), -1) << b.what;
        EXPECT_EQ(rejected.getKind(), PIXEL_NONE) << b.what;
    }
    // A file that cannot be opened is different from one that is refused: the picture held before
    // stays.
    RasterImage untouched(1, 1, PIXEL_RGB8);
    EXPECT_EQ(untouched.readSGI(dir.file("missing.sgi").c_str()), -1);
    EXPECT_EQ(untouched.getKind(), PIXEL_RGB8);
}

TEST(ImageFiles, SgiWriteReadBack)
{
    dmxtest::TempFolder dir;
    RasterImage image(3, 2, PIXEL_RGBA8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Each pixel carries its own coordinates, so swapped rows, columns or channels would
            // show when the file is read back.
            unsigned char p[4] = {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 9, 200};
            image.setPixelRGBA(x, y, p);
        }
    ASSERT_EQ(image.writeSGI(dir.file("out.rgba").c_str(), 0), 0);
    EXPECT_STREQ(image.sourcePath(), dir.file("out.rgba").c_str());
    RasterImage back(dir.file("out.rgba").c_str());
    ASSERT_EQ(back.getKind(), PIXEL_RGBA8);
    EXPECT_EQ(pixelRGBA(back, 2, 1), (Bytes{2, 1, 9, 200}));
    RasterImage argb(2, 2, PIXEL_ARGB8);
    EXPECT_EQ(argb.writeSGI(dir.file("never.sgi").c_str(), 0), -1);
    // A refused kind must not leave even an empty file behind, and reading a file that does not
    // exist gives no bytes.
    EXPECT_TRUE(dmxtest::ReadFileBytes(dir.file("never.sgi")).empty());
}

// A save that fails part way (a full disk) leaves the picture saved before as it was and says
// the system's reason.
TEST(ImageFiles, AFailedSaveKeepsTheFileBeforeAndSaysWhy)
{
    dmxtest::TempFolder dir;
    RasterImage image(4, 3, PIXEL_RGBA8);
    // Lambdas without captures turn into plain function pointers, which gives the three save
    // methods one signature despite their different extra arguments.
    struct Writer {
        const char* name;
        int (*save)(RasterImage&, const char*, std::string*);
    };
    const Writer writers[] = {
        {"old.tga", [](RasterImage& i, const char* p, std::string* e) { return i.writeTarga(p, 1.0, e); }},
        {"old.rgba", [](RasterImage& i, const char* p, std::string* e) { return i.writeSGI(p, 0, e); }},
        {"old.jpg", [](RasterImage& i, const char* p, std::string* e) { return i.writeJPEG(p, 90, e); }},
    };
    // Only the write call is replaced; the others are the system's own. It has to set errno,
    // because the message checked below ends with the text for that error.
    static const WholeFileCalls fullDisk = {[](int, const void*, std::size_t) -> ssize_t {
                                                errno = ENOSPC;
                                                return -1;
                                            },
                                            ::close, ::rename, ::fsync, ::link};
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const std::string path = dir.file(w.name);
        ASSERT_TRUE(dmxtest::WriteFileBytes(path, {'k', 'e', 'p', 't'}));
        SetWholeFileCalls(&fullDisk);
        std::string error;
        const int result = w.save(image, path.c_str(), &error);
        // The real calls come back before anything is checked, since the save further down has to
        // succeed.
        SetWholeFileCalls(nullptr);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(error, "Unable to write " + path + ": " + std::strerror(ENOSPC));
        EXPECT_EQ(dmxtest::ReadFileBytes(path), (std::vector<unsigned char>{'k', 'e', 'p', 't'}));
        // The error string is optional, and the same save now goes through and replaces the four
        // bytes that survived the failure.
        ASSERT_EQ(w.save(image, path.c_str(), nullptr), 0);
        EXPECT_GT(dmxtest::ReadFileBytes(path).size(), 4u);
        // An image without pixels of a kind the file holds says so, and touches no file.
        RasterImage argb(2, 2, PIXEL_ARGB8);
        error.clear();
        EXPECT_EQ(w.save(argb, path.c_str(), &error), -1);
        // Searching backwards from position 0 can match only at the start, so this tests a prefix
        // and lets the message go on with more detail.
        EXPECT_EQ(error.rfind("Unable to write " + path + ": the image has no pixels of a kind the file holds", 0),
                  0u)
            << error;
    }
}

TEST(ImageFiles, TargaPacketsAndPixelForms)
{
    dmxtest::TempFolder dir;
    const std::string path = dir.file("t.tga");

    // A run packet of four pixels B, G, R = 10, 20, 30.
    Bytes run = targaHeader(10, 4, 1, 24);
    // In a packet's first byte the high bit marks a run and the low seven bits hold the count less
    // one: 0x83 is a run of 3 + 1 = 4.
    append(&run, {0x83, 10, 20, 30});
    ASSERT_TRUE(dmxtest::WriteFileBytes(path, run));
    RasterImage a(path.c_str());
    ASSERT_EQ(a.getKind(), PIXEL_RGB8);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(pixelRGB(a, x, 0), (Bytes{30, 20, 10}));

    // Row 0: two pixels, then a raw packet of 5 that starts 2 before the row's
    // end: 3 are dropped and the next packet starts row 1.
    Bytes raw = targaHeader(10, 4, 2, 24);
    append(&raw, {0x01, 1, 1, 1, 2, 2, 2});
    // 0x04 is a raw packet of five. The values 3 and 4 fill columns 2 and 3, and 5, 6 and 7 must
    // still be read past, or the next packet byte would be taken from the middle of the pixels.
    append(&raw, {0x04, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7});
    append(&raw, {0x83, 9, 9, 9});
    ASSERT_TRUE(dmxtest::WriteFileBytes(path, raw));
    RasterImage b(path.c_str());
    ASSERT_EQ(b.getKind(), PIXEL_RGB8);
    EXPECT_EQ(pixelRGB(b, 2, 0), (Bytes{3, 3, 3}));
    EXPECT_EQ(pixelRGB(b, 3, 0), (Bytes{4, 4, 4}));
    EXPECT_EQ(pixelRGB(b, 0, 1), (Bytes{9, 9, 9}));

    // 16 bits: 0x7FFF is white and 0x0421 is (8, 8, 8); alpha 255.
    Bytes sixteen = targaHeader(2, 2, 1, 16);
    // Each value is stored low byte first. 0x0421 has a 1 in each group of five bits, and widening
    // to eight bits turns 1 into 8 and 31 into 255.
    append(&sixteen, {0xFF, 0x7F, 0x21, 0x04});
    ASSERT_TRUE(dmxtest::WriteFileBytes(path, sixteen));
    RasterImage c(path.c_str());
    ASSERT_EQ(c.getKind(), PIXEL_RGBA8);
    EXPECT_EQ(pixelRGBA(c, 0, 0), (Bytes{255, 255, 255, 255}));
    EXPECT_EQ(pixelRGBA(c, 1, 0), (Bytes{8, 8, 8, 255}));

    // 32 bits whose alpha is all zero: colours zeroed, then opaque.
    Bytes clear = targaHeader(2, 2, 1, 32);
    // With every alpha at 0 the file would load as fully transparent. The result is opaque black
    // instead, because the colours are cleared before alpha is raised to 255.
    append(&clear, {10, 20, 30, 0, 40, 50, 60, 0});
    ASSERT_TRUE(dmxtest::WriteFileBytes(path, clear));
    RasterImage d(path.c_str());
    EXPECT_EQ(pixelRGBA(d, 1, 0), (Bytes{0, 0, 0, 255}));

    // Alpha 0 zeroes the colour of an uncompressed pixel, not of a run.
    Bytes mixed = targaHeader(2, 2, 1, 32);
    // The second pixel's alpha of 128 keeps this file out of the case above, so the first pixel
    // stays transparent.
    append(&mixed, {10, 20, 30, 0, 40, 50, 60, 128});
    ASSERT_TRUE(dmxtest::WriteFileBytes(path, mixed));
    RasterImage e(path.c_str());
    EXPECT_EQ(pixelRGBA(e, 0, 0), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(pixelRGBA(e, 1, 0), (Bytes{60, 50, 40, 128}));
    Bytes mixedRun = targaHeader(10, 2, 1, 32);
    // Each 0x00 opens a raw packet of one pixel, so colours under alpha 0 are kept here even
    // without a run packet. The alpha of 7 again avoids the case where all are zero.
    append(&mixedRun, {0x00, 10, 20, 30, 0, 0x00, 1, 1, 1, 7});
    ASSERT_TRUE(dmxtest::WriteFileBytes(path, mixedRun));
    RasterImage f(path.c_str());
    EXPECT_EQ(pixelRGBA(f, 0, 0), (Bytes{30, 20, 10, 0}));

    // Grey and a colour map before the pixels (18 + id + 256 * 3).
    Bytes mapped = targaHeader(2, 1, 1, 24, 3, 256, 24);
    // The filler stands for 3 id bytes and 256 map entries of 3 bytes. A wrong offset to the
    // pixels would read 0xAB instead of 1, 2, 3.
    mapped.resize(mapped.size() + 3 + 768, 0xAB);
    append(&mapped, {1, 2, 3});
    ASSERT_TRUE(dmxtest::WriteFileBytes(path, mapped));
    RasterImage g(path.c_str());
    EXPECT_EQ(pixelRGB(g, 0, 0), (Bytes{3, 2, 1}));
    Bytes grey = targaHeader(11, 3, 1, 8);
    // 0x82 is a run of three, and a grey pixel takes a single byte, which is copied to all three
    // channels.
    append(&grey, {0x82, 77});
    ASSERT_TRUE(dmxtest::WriteFileBytes(path, grey));
    RasterImage h(path.c_str());
    EXPECT_EQ(pixelRGB(h, 2, 0), (Bytes{77, 77, 77}));
}

TEST(ImageFiles, TargaHostileInputGivesMinusOne)
{
    dmxtest::TempFolder dir;
    const std::string path = dir.file("bad.tga");
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"colour-mapped type", targaHeader(1, 2, 2, 8)},
        {"15 bits", targaHeader(2, 2, 2, 15)},
        {"short header", Bytes(10, 0)},
        {"huge dimensions", targaHeader(2, 65535, 65535, 32)},
        {"large, with little data", targaHeader(2, 20000, 20000, 24)},
        {"large run-length, with little data", targaHeader(10, 20000, 20000, 24)},
        {"zero width", targaHeader(2, 0, 5, 24)},
        {"missing pixels", targaHeader(2, 4, 4, 24)},
        {"run-length data ends", targaHeader(10, 4, 4, 24)},
        // The colour map runs past the end of the file, so the pixels would
        // start beyond it.
        {"colour map past the end", targaHeader(2, 24000, 22000, 32, 0, 0xFFFF, 32)},
        {"run-length, colour map past the end", targaHeader(10, 24000, 22000, 24, 42, 0x742E, 24)},
    };
    // These two cases are picked by their position in the table, so a new row must go after them
    // or the indexes must follow. Here 20 bytes are given where 4 * 4 * 3 = 48 are needed.
    cases[7].bytes.resize(cases[7].bytes.size() + 20, 1);
    // A run of six whose pixel has only two of its three bytes.
    append(&cases[8].bytes, {0x85, 1, 2});
    for (Case& c : cases) {
        ASSERT_TRUE(dmxtest::WriteFileBytes(path, c.bytes));
        RasterImage image(1, 1, PIXEL_RGB8);
        auto start = std::chrono::steady_clock::now();
        // Each is refused before any pixels are allocated: an allocation
        // would throw here.
        HostFailNextNewHandles(1);
        EXPECT_EQ(image.readTarga(path.c_str()), -1) << c.what;
        // Switched off before the next image is made, so that a failure still pending does not
        // strike an allocation outside the read.
        HostFailNextNewHandles(0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.what;
        EXPECT_EQ(image.getKind(), PIXEL_NONE) << c.what;
    }
    // The loading constructor keeps the Targa path even when the read failed.
    RasterImage loaded(path.c_str());
    // The path still holds the bytes of the last case. This differs from SGI, where a failed read
    // leaves the source path empty.
    EXPECT_EQ(loaded.getWidth(), -1);
    EXPECT_STREQ(loaded.sourcePath(), path.c_str());
}

TEST(ImageFiles, NarrowRunLengthTargaWithLongRawPacket)
{
    // A 2-pixel-wide 32-bit file whose first packet is a raw packet of 128
    // pixels: 2 fill the row and 126 are read and dropped.
    dmxtest::TempFolder dir;
    Bytes file = targaHeader(10, 2, 2, 32);
    // The high bit is clear and the count is 127 + 1 = 128. At four bytes a pixel the packet is
    // 512 bytes long while a row of the image holds 8, so a copy not limited to the row would run
    // far past it.
    file.push_back(0x7F);
    for (int i = 0; i < 128; ++i)
        append(&file, {i, i, i, 255});
    // A run of two that fills row 1. Had the dropped pixels moved on into the next row, (1, 1)
    // would show one of them instead of 3, 2, 1, 4.
    append(&file, {0x81, 1, 2, 3, 4});
    ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("narrow.tga"), file));
    RasterImage image(dir.file("narrow.tga").c_str());
    ASSERT_EQ(image.getWidth(), 2);
    EXPECT_EQ(pixelRGBA(image, 1, 0), (Bytes{1, 1, 1, 255}));
    EXPECT_EQ(pixelRGBA(image, 1, 1), (Bytes{3, 2, 1, 4}));
}

TEST(ImageFiles, TargaWriteReverseRowsAndRefusedWritesKeepFile)
{
    dmxtest::TempFolder dir;
    const std::string path = dir.file("out.tga");
    RasterImage image(2, 3, PIXEL_RGB8);
    for (int y = 0; y < 3; ++y) {
        // Red holds the row number, which is enough to tell the rows apart after the round trip.
        unsigned char p[3] = {static_cast<unsigned char>(y), 0, 0};
        image.setPixelRGB(0, y, p);
    }
    ASSERT_EQ(image.writeTarga(path.c_str(), 0), 0);
    EXPECT_EQ(pixelRGB(image, 0, 0)[0], 0);  // the image's rows are unchanged
    // The raw bytes are checked as well as the picture read back: 18 bytes of header and no
    // padding after the rows.
    Bytes file = dmxtest::ReadFileBytes(path);
    ASSERT_EQ(file.size(), 18u + 2 * 3 * 3);
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[16], 24);
    EXPECT_EQ(file[17], 0);
    RasterImage back(path.c_str());
    // The last row is written first and the reader keeps the order of the file, so row 0 comes
    // back as 2. The value turns up in blue because the red byte was written first, where the
    // reader expects blue.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(pixelRGB(back, 0, y)[2], 2 - y);  // bytes are written as stored (B, G, R)

    RasterImage depth(2, 1, 1, 32, nullptr, 0, false);
    double rec[2] = {0.0, 0.0};
    depth.setPixelRecord16(0, 0, rec);
    rec[0] = 5.0;
    depth.setPixelRecord16(1, 0, rec);
    // For depth records the second argument is the range that maps to black. Depth 0 gives 255,
    // and 5 of 10 gives 127.5, stored as 127. With three bytes a pixel, the second one starts at
    // 18 + 3 = 21.
    ASSERT_EQ(depth.writeTarga(path.c_str(), 10.0), 0);
    file = dmxtest::ReadFileBytes(path);
    EXPECT_EQ(file[18], 255);
    EXPECT_EQ(file[21], 127);

    // The depth picture is still on disk, so it serves as the earlier file that the refused writes
    // below must not change.
    Bytes before = dmxtest::ReadFileBytes(path);
    RasterImage argb(2, 2, PIXEL_ARGB8);
    EXPECT_EQ(argb.writeTarga(path.c_str(), 0), -1);
    EXPECT_EQ(argb.writeJPEG(path.c_str(), 90), -1);
    // No pixels come from this name, so the write is refused for an empty image rather than for
    // the wrong kind of pixels.
    RasterImage empty("nothing.shd");
    EXPECT_EQ(empty.writeTarga(path.c_str(), 0), -1);
    EXPECT_EQ(dmxtest::ReadFileBytes(path), before);
}
