/*
 * Tests how bitmaps are written to and read from scene file streams as thumbnails, in raw or JPEG
 * form, each as hex text or binary. One helper returns the bytes a bitmap writes; its counterpart
 * parses the size line and keyword, allocates a bitmap of that size and picks the matching reader.
 * Tests combine them for round trips, check exact bytes, and use ImageMagick's command line tools
 * as an independent judge of the JPEG data. Damaged input must come back as -1, while some odd but
 * decodable JPEGs must be accepted.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <algorithm>
#include <memory>

#include "ToolkitTestSupport.h"
#include "core/File.h"
#include "core/FilePath.h"
#include "scene/SceneFileStream.h"
#include "tests/support/SceneText.h"
#include "tests/support/TestFiles.h"
#include "toolkit/qrBitmap.h"

namespace {

// Writes a thumbnail through a file stream and answers the file's bytes.
std::string Written(qrBitmap& b, bool binary, bool jpeg, int* result)
{
    // Two results come back: the bytes as return value and writeThumbnail's code through the
    // pointer. The lambda runs before WrittenText's value is used, so callers may check the code
    // right after the call.
    return dmxtest::WrittenText(
        nullptr, [&](SceneFileStream& stream) { *result = b.writeThumbnail(stream, binary, jpeg); });
}

// Reads the size line and keyword from a stream and hands the data to a new bitmap.
int ReadBack(const std::string& bytes, qrBitmap** out, bool fourBytes = false)
{
    dmxtest::SceneTextInput input(nullptr, bytes);
    EXPECT_TRUE(input.opened());
    SceneFileStream& stream = input.stream;
    char token[1100];
    int w = 0, h = 0;
    if (stream.readToken(token, sizeof token) != 0 || std::string(token) != "ThumbnailSize" ||
        stream.readInt(&w) != 0 || stream.readInt(&h) != 0 || stream.readToken(token, sizeof token) != 0) {
        // The codes -99 for a bad header and -98 for an unknown keyword differ from the readers'
        // -1, so a failing case shows which stage stopped it. On this path no bitmap is allocated
        // and the caller's pointer keeps its value; otherwise the caller owns the new bitmap.
        return -99;
    }
    *out = new qrBitmap(w, h, 24);
    const std::string keyword = token;
    int result = -98;
    if (keyword == "Thumbnail")
        result = (*out)->readThumbnail(stream, false, fourBytes);
    if (keyword == "BinaryThumbnail")
        result = (*out)->readThumbnail(stream, true, fourBytes);
    if (keyword == "JPEGThumbnail")
        result = (*out)->readJPEGThumbnail(stream, false);
    if (keyword == "JPEGBinaryThumbnail")
        result = (*out)->readJPEGThumbnail(stream, true);
    return result;
}

// Returns a smooth colour gradient that the caller must delete. At 40 x 30 the bytes reach 39 * 6
// = 234 and 29 * 8 = 232 without wrapping, so there are no sharp jumps for JPEG to blur.
qrBitmap* Picture(int w, int h)
{
    qrBitmap* b = new qrBitmap(w, h, 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b->pixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(x * 6);
            p[1] = static_cast<std::uint8_t>(y * 8);
            p[2] = static_cast<std::uint8_t>(200 - x - y);
        }
    }
    return b;
}

class ThumbnailTest : public ToolkitTest {};

TEST_F(ThumbnailTest, RawFormsOfATwoPixelRedImage)
{
    qrBitmap red(2, 1, 24);
    for (int x = 0; x < 2; ++x) {
        std::uint8_t* p = red.pixelAddress(x, 0);
        p[0] = 0;
        p[1] = 0;
        p[2] = 255;
    }
    // Starts at 1 so that a later 0 can come only from the write.
    int result = 1;
    EXPECT_EQ(Written(red, false, false, &result), " ThumbnailSize 2 1\n\n Thumbnail\n\n 0000ff0000ff\n");
    EXPECT_EQ(result, 0);
    // The explicit length 6 is needed because the data begins with zero bytes, at which a plain C
    // string would end. Each pixel is stored blue, green, red, so red is 0, 0, 255.
    EXPECT_EQ(Written(red, true, false, &result),
              std::string(" ThumbnailSize 2 1\n\n BinaryThumbnail\n") + std::string("\0\0\xff\0\0\xff", 6));

    // A bitmap without pixels is refused before the size line is written, hence the empty output
    // along with -1.
    qrBitmap empty(0, 0, 24);
    EXPECT_EQ(Written(empty, false, false, &result), "");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Written(empty, true, true, &result), "");
    EXPECT_EQ(result, -1);

    // The Mac form: four bytes a pixel, the first ignored, then red, green, blue.
    qrBitmap* mac = nullptr;
    // Nothing in the data marks the four-byte layout; the reader learns it from the flag. Here 00
    // ff 00 00 is one red pixel, which lands in the bitmap as blue 0, green 0, red 255.
    ASSERT_EQ(ReadBack("ThumbnailSize 2 1\nThumbnail\n00ff000000ff0000\n", &mac, true), 0);
    for (int x = 0; x < 2; ++x) {
        EXPECT_EQ(mac->pixelAddress(x, 0)[2], 255);
        EXPECT_EQ(mac->pixelAddress(x, 0)[1], 0);
        EXPECT_EQ(mac->pixelAddress(x, 0)[0], 0);
    }
    delete mac;
}

TEST_F(ThumbnailTest, AllFourFormsRoundTrip)
{
    std::unique_ptr<qrBitmap> picture(Picture(40, 30));
    struct Form {
        bool binary, jpeg;
        int tolerance;
    };
    // Raw forms must return every byte unchanged, while the lossy JPEG forms may differ by up to 6
    // in a channel.
    for (const Form& f :
         {Form{false, false, 0}, Form{true, false, 0}, Form{false, true, 6}, Form{true, true, 6}}) {
        int result = 1;
        const std::string bytes = Written(*picture, f.binary, f.jpeg, &result);
        ASSERT_EQ(result, 0);
        qrBitmap* back = nullptr;
        ASSERT_EQ(ReadBack(bytes, &back), 0) << f.binary << f.jpeg;
        int worst = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                for (int k = 0; k < 3; ++k) {
                    worst = std::max(worst,
                                     std::abs(back->pixelAddress(x, y)[k] - picture->pixelAddress(x, y)[k]));
                }
            }
        }
        EXPECT_LE(worst, f.tolerance) << f.binary << f.jpeg;
        delete back;
    }
}

TEST_F(ThumbnailTest, WrittenJPEGIsWhatImageMagickReads)
{
    std::unique_ptr<qrBitmap> picture(Picture(40, 30));
    int result = 1;
    const std::string bytes = Written(*picture, true, true, &result);
    ASSERT_EQ(result, 0);
    const std::string head = " ThumbnailSize 40 30\n\n JPEGBinaryThumbnail\n ";
    ASSERT_EQ(bytes.compare(0, head.size(), head), 0);
    const std::size_t lineEnd = bytes.find('\n', head.size());
    const int n = std::atoi(bytes.c_str() + head.size());
    // The count line is followed by exactly that many bytes and nothing else, not even a line
    // break. The file size therefore confirms the count.
    ASSERT_EQ(bytes.size(), lineEnd + 1 + static_cast<std::size_t>(n));
    const std::string jpeg = dmxtest::UniqueTempPath("t.jpg");
    dmxtest::WriteFileText(jpeg, bytes.substr(lineEnd + 1));
    // Error output is merged into the report, so a failed expectation prints what the tool
    // complained about.
    FILE* p = popen(("identify -verbose " + jpeg + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string report;
    char line[512];
    while (std::fgets(line, sizeof line, p))
        report += line;
    pclose(p);
    std::remove(jpeg.c_str());
    EXPECT_NE(report.find("Format: JPEG"), std::string::npos) << report.substr(0, 300);
    EXPECT_NE(report.find("Geometry: 40x30"), std::string::npos);
    EXPECT_NE(report.find("Quality: 100"), std::string::npos);

    // The text form writes the count of digits, then one indented line of them.
    const std::string text = Written(*picture, false, true, &result);
    // Each JPEG byte takes two hex digits, so the text form must announce twice the binary count.
    EXPECT_NE(text.find(" JPEGThumbnail\n\n " + std::to_string(2 * n) + "\n "), std::string::npos);
}

TEST_F(ThumbnailTest, BothJPEGReadersDecodeAsImageMagickDoes)
{
    const std::string jpeg = dmxtest::UniqueTempPath("g.jpg"), rgb = dmxtest::UniqueTempPath("g.rgb");
    // ImageMagick creates the JPEG and also decodes it to raw pixels, which gives reference values
    // that do not come from the bitmap class.
    ASSERT_EQ(std::system(("convert -size 64x48 gradient:red-blue -quality 100 " + jpeg + " && convert " + jpeg +
                           " -depth 8 rgb:" + rgb)
                              .c_str()),
              0);
    const std::string data = dmxtest::ReadFileText(jpeg), pixels = dmxtest::ReadFileText(rgb);
    std::remove(jpeg.c_str());
    std::remove(rgb.c_str());
    ASSERT_EQ(pixels.size(), 64u * 48u * 3u);
    std::string hex;
    // Iterating as unsigned char matters: a signed byte above 0x7f would be sign-extended and
    // print as ffffff.., and the three-byte buffer would keep just "ff".
    for (unsigned char c : data) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    const std::string forms[2] = {
        "ThumbnailSize 64 48\nJPEGBinaryThumbnail\n" + std::to_string(data.size()) + "\n" + data,
        "ThumbnailSize 64 48\nJPEGThumbnail\n\n" + std::to_string(hex.size()) + "\n   " + hex + "\n"};
    for (const std::string& form : forms) {
        qrBitmap* back = nullptr;
        ASSERT_EQ(ReadBack(form, &back), 0);
        int worst = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                // The raw file holds red, green, blue without row padding, so pixel (x, y) starts
                // at (y * 64 + x) * 3. The bitmap stores blue first, hence the crossed indexes
                // below.
                const unsigned char* want = reinterpret_cast<const unsigned char*>(pixels.data()) +
                                            (y * 64 + x) * 3;
                const std::uint8_t* got = back->pixelAddress(x, y);
                worst = std::max(
                    {worst, std::abs(got[2] - want[0]), std::abs(got[1] - want[1]), std::abs(got[0] - want[2])});
            }
        }
        // A difference of 1 leaves room for rounding between two decoders.
        EXPECT_LE(worst, 1);
        delete back;
    }
}

TEST_F(ThumbnailTest, DamagedDataIsRefused)
{
    std::unique_ptr<qrBitmap> picture(Picture(8, 4));
    int result = 1;
    const std::string good = Written(*picture, true, true, &result);
    // The added 20 is the length of the keyword and its line break, so head points at the byte
    // count.
    const std::size_t head = good.find("JPEGBinaryThumbnail\n") + 20;
    const std::size_t dataAt = good.find('\n', head) + 1;
    const std::string jpegData = good.substr(dataAt);
    struct Case {
        const char* what;
        std::string bytes;
        int expected;
    };
    const std::string wide(600, 'a');
    // The same JPEG declaring another size in its frame header.
    auto resized = [&jpegData](int w, int h) {
        std::string bytes = jpegData;
        // FF C0 opens a baseline frame header. After the marker come two length bytes and one
        // precision byte, so the height starts at offset 5 and the width at 7, both high byte
        // first. Without the marker the lambda returns an empty string, which has no thumbnail
        // header to parse.
        const std::size_t sof = bytes.find("\xFF\xC0");
        if (sof == std::string::npos)
            return std::string();
        bytes[sof + 5] = static_cast<char>(h >> 8);
        bytes[sof + 6] = static_cast<char>(h & 0xFF);
        bytes[sof + 7] = static_cast<char>(w >> 8);
        bytes[sof + 8] = static_cast<char>(w & 0xFF);
        return "ThumbnailSize 8 4\nJPEGBinaryThumbnail\n" + std::to_string(bytes.size()) + "\n" + bytes;
    };
    // Two short JPEG rows look alike but differ. One announces the full count and supplies a third
    // of the bytes, so the read fails; the other announces a count 40 lower and supplies just
    // that, so the decoder gets its data and copes with the missing end. In the raw rows, a 2 x 1
    // image needs 12 digits and a 4 x 2 image 24 bytes.
    const Case cases[] = {
        {"a JPEG wider than any thumbnail", resized(1025, 4), -1},
        {"a JPEG of 65500 x 65500", resized(65500, 65500), -1},
        {"a JPEG of the largest thumbnail side", resized(8, 1024), 0},
        {"text row longer than a token", "ThumbnailSize 200 1\nThumbnail\n" + std::string(1200, 'a') + "\n", -1},
        {"text row of the wrong length", "ThumbnailSize 2 1\nThumbnail\n0000ff00\n", -1},
        {"text row with a non-hex digit", "ThumbnailSize 2 1\nThumbnail\n0000ff0000fg\n", -1},
        {"binary rows cut short", "ThumbnailSize 4 2\nBinaryThumbnail\n" + std::string(10, 'x'), -1},
        {"JPEG count of zero", "ThumbnailSize 8 4\nJPEGBinaryThumbnail\n0\n", -1},
        {"JPEG count far too big", "ThumbnailSize 8 4\nJPEGBinaryThumbnail\n2000000000\n", -1},
        {"JPEG count not a number", "ThumbnailSize 8 4\nJPEGBinaryThumbnail\nmany\n", -1},
        {"odd count of digits", "ThumbnailSize 8 4\nJPEGThumbnail\n5\nffd8f\n", -1},
        {"non-hex digits", "ThumbnailSize 8 4\nJPEGThumbnail\n4\nzzzz\n", -1},
        {"JPEG bytes cut short",
         "ThumbnailSize 8 4\nJPEGBinaryThumbnail\n" + std::to_string(jpegData.size()) + "\n" +
             jpegData.substr(0, jpegData.size() / 3),
         -1},
        {"not a JPEG", "ThumbnailSize 8 4\nJPEGBinaryThumbnail\n16\n" + std::string(16, 'q'), -1},
        {"a JPEG that ends early still decodes",
         "ThumbnailSize 8 4\nJPEGBinaryThumbnail\n" + std::to_string(jpegData.size() - 40) + "\n" +
             jpegData.substr(0, jpegData.size() - 40),
         0},
        {"a JPEG larger than the bitmap fills what fits",
         "ThumbnailSize 3 2\nJPEGBinaryThumbnail\n" + std::to_string(jpegData.size()) + "\n" + jpegData, 0},
    };
    for (const Case& c : cases) {
        qrBitmap* back = nullptr;
        EXPECT_EQ(ReadBack(c.bytes, &back), c.expected) << c.what;
        delete back;
    }
    // A bitmap whose pixels are not 24-bit takes no raw rows.
    qrBitmap wide32(2, 1, 32);
    // The row is valid for a 2 x 1 image of 24 bits, so the bitmap's depth is the one reason left
    // for a refusal. The stream starts at the row itself because readThumbnail expects the header
    // to be consumed.
    const std::string path = dmxtest::UniqueTempPath("x");
    dmxtest::WriteFileText(path, "0000ff0000ff\n");
    SceneFileStream stream(nullptr);
    stream.openInput(path.c_str());
    EXPECT_EQ(wide32.readThumbnail(stream, false, false), -1);
    std::remove(path.c_str());
}

TEST_F(ThumbnailTest, LongJPEGTextIsWrittenInPieces)
{
    // Noise compresses badly: a 200 x 150 noise picture makes a JPEG of more than 25,000 bytes.
    qrBitmap noise(200, 150, 24);
    // The fixed seed makes the noise identical on every run. Unsigned arithmetic wraps by
    // definition, and the shift by 16 skips the low bits, which repeat quickly in this kind of
    // generator.
    unsigned seed = 12345;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200 * 3; ++x) {
            seed = seed * 1103515245u + 12345u;
            noise.pixelAddress(0, y)[x] = static_cast<std::uint8_t>(seed >> 16);
        }
    }
    int result = 1;
    const std::string bytes = Written(noise, false, true, &result);
    ASSERT_EQ(result, 0);
    // The added 16 covers the keyword, two line breaks and the indenting space, so countAt points
    // at the first digit of the count.
    const std::size_t countAt = bytes.find("JPEGThumbnail\n\n ") + 16;
    const int digits = std::atoi(bytes.c_str() + countAt);
    ASSERT_GT(digits, 50000);
    const std::size_t lineStart = bytes.find('\n', countAt) + 1;
    EXPECT_EQ(bytes[lineStart], ' ');
    // After the count line come one space, the digits and one line break. The exact size proves
    // that writing in pieces puts no separator between them.
    EXPECT_EQ(bytes.size(), lineStart + 1 + static_cast<std::size_t>(digits) + 1);
    qrBitmap* back = nullptr;
    EXPECT_EQ(ReadBack(bytes, &back), 0);
    delete back;
}

}  // namespace
