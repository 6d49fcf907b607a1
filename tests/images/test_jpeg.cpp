/*
 * Checks JPEG reading and writing at two levels: the source, destination and error managers driven
 * directly through libjpeg, and RasterImage files compared with cjpeg, djpeg and ImageMagick.
 * encodeNoise makes compressed blocks in memory, the tests cut, patch or extend such bytes, and
 * decodeBlock or a RasterImage reads them back. Warnings of a direct decode gather in
 * emittedCodes, which decodeBlock clears at its start, so a test has to look at the list before it
 * decodes again. Library errors return by longjmp to a setjmp made before the libjpeg object is
 * created. Where the outside tools are not installed, the tests or sections that need them are
 * left out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jerror.h>

#include "images/JpegManagers.h"
#include "images/RasterImage.h"
#include "ImageTestSupport.h"
#include "platform/hostsdk/hostsdk.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Message codes the library emitted during one decode.
std::vector<int> emittedCodes;

extern "C" void recordMessage(j_common_ptr cinfo, int level)
{
    // libjpeg passes -1 for a corrupt-data warning and 0 or more for trace messages. Traces are
    // dropped, so an empty list means a decode without warnings.
    if (level < 0)
        emittedCodes.push_back(cinfo->err->msg_code);
}

// Keeps the text of deliberately provoked errors out of the test log. The code can still be read
// from msg_code.
extern "C" void silentOutput(j_common_ptr)
{
}

// Decodes a memory block through the source manager.  Returns the decoded
// lines, or -1 after a library error (its code in *errorCode).
int decodeBlock(const Bytes& data, int* errorCode)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    // Zeroed so that the error branch can destroy the object even if creation failed early: the
    // library frees nothing while cinfo.mem is null.
    std::memset(&cinfo, 0, sizeof cinfo);
    // Has to come before jpeg_create_decompress, which reports its own failures through cinfo.err
    // and keeps that pointer when it clears the struct.
    cinfo.err = jpegInstallErrorManager(&err);
    // Set after the install call so that these two handlers replace the ones it put there.
    err.pub.emit_message = recordMessage;
    err.pub.output_message = silentOutput;
    emittedCodes.clear();
    // setjmp has to run before the first library call that can fail. The error exit jumps back
    // here with a nonzero value and the rest of the decode is skipped.
    if (setjmp(err.jump)) {
        *errorCode = err.pub.msg_code;
        jpeg_destroy_decompress(&cinfo);
        return -1;
    }
    jpeg_create_decompress(&cinfo);
    // The null first argument means no file: the bytes come from the block. For an empty vector
    // the size is 0, the case that must end in JERR_INPUT_EMPTY.
    setJpegSource(&cinfo, nullptr, data.data(), data.size());
    jpeg_read_header(&cinfo, TRUE);
    // Must stand between jpeg_read_header, which sets a default, and jpeg_start_decompress, which
    // uses the value. Grey files are expanded to three components as well, so the row size below
    // always fits.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // Taken from the library's image pool, so it is released with the object even when an error
    // jumps out of the loop.
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * 3, 1);
    int lines = 0;
    // The library advances output_scanline itself. It also fills in the lines of a truncated file,
    // so the loop still reaches the full height there.
    while (cinfo.output_scanline < cinfo.output_height)
        lines += static_cast<int>(jpeg_read_scanlines(&cinfo, row, 1));
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return lines;
}

// A noisy RGB8 image, JPEG-compressed into memory through the destination manager.
Bytes encodeNoise(int width, int height, int quality)
{
    Bytes block;
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpegInstallErrorManager(&err);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        // Callers see a failed compression as a block of size 0.
        return Bytes();
    }
    jpeg_create_compress(&cinfo);
    const unsigned long* count = nullptr;
    // With no file the output goes to block. count is made to point at a byte counter, which is
    // compared with the block's size at the end.
    setJpegDestination(&cinfo, nullptr, &block, &count);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The order matters: the defaults depend on in_color_space and include a quality of 75, so the
    // colour space is set before this call and the wanted quality after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> line(static_cast<std::size_t>(width) * 3);
    // The fixed start value makes each run compress the same picture. Noise compresses badly,
    // which gives large blocks for small dimensions.
    unsigned seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (auto& v : line) {
            // A linear congruential generator that relies on unsigned wrap-around. The sample is
            // the top byte because the low bits of such a generator repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            v = static_cast<JSAMPLE>(seed >> 24);
        }
        JSAMPROW rows[1] = {line.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Valid only after jpeg_finish_compress, which hands over the last, partly filled buffer.
    // Before that the block would still be short.
    EXPECT_EQ(*count, block.size());
    jpeg_destroy_compress(&cinfo);
    return block;
}

// Offset of the first start-of-frame marker (baseline, extended or progressive).
std::size_t findFrameHeader(const Bytes& data)
{
    // The margin of 9 keeps the size fields, which callers patch at offsets 5 to 8, inside the
    // data. Adding to i instead of subtracting from size() avoids an unsigned wrap on short data.
    for (std::size_t i = 0; i + 9 < data.size(); ++i)
        if (data[i] == 0xFF && (data[i + 1] == 0xC0 || data[i + 1] == 0xC1 || data[i + 1] == 0xC2))
            return i;
    // 0 means not found. It cannot be a real result, since a JPEG begins with its start marker FF
    // D8, so callers test for a value above 0.
    return 0;
}

// Gives three bytes a pixel, red first. y counts from the bottom of the picture, which topDown has
// to turn round.
std::vector<unsigned char> imageRow(RasterImage& image, int y)
{
    std::vector<unsigned char> row(static_cast<std::size_t>(image.getWidth()) * 3);
    image.getRowRGB(y, row.data());
    return row;
}

}  // namespace

TEST(JpegManagers, MemoryDestinationGrowsFromTinyImages)
{
    // The headers alone are larger than 2 x w x h x 3 bytes of a 1 x 1 image.
    Bytes tiny = encodeNoise(1, 1, 100);
    ASSERT_GT(tiny.size(), 100u);
    int code = 0;
    EXPECT_EQ(decodeBlock(tiny, &code), 1);
    Bytes large = encodeNoise(200, 100, 100);  // several 4096-byte flushes
    // With buffers of 4096 bytes this asks for more than 12288 bytes, so the block has to take in
    // at least three full buffers.
    ASSERT_GT(large.size(), 3u * kJpegBufferSize);
    EXPECT_EQ(decodeBlock(large, &code), 100);
    // Speaks for the second decode only, since decodeBlock empties the list each time.
    EXPECT_TRUE(emittedCodes.empty());
}

// The same half file is treated differently at the two levels: decodeBlock returns all its lines
// plus a warning, while RasterImage refuses it.
TEST(JpegManagers, TruncatedAndEmptyInput)
{
    Bytes full = encodeNoise(64, 64, 90);
    Bytes cut(full.begin(), full.begin() + static_cast<long>(full.size() / 2));
    int code = 0;
    // All 64 lines arrive although half the data is gone, so the line count alone does not reveal
    // the damage. Only the warning does.
    EXPECT_EQ(decodeBlock(cut, &code), 64);
    ASSERT_FALSE(emittedCodes.empty());
    EXPECT_EQ(emittedCodes.front(), JWRN_JPEG_EOF);

    Bytes empty;
    EXPECT_EQ(decodeBlock(empty, &code), -1);
    // decodeBlock writes code only when it fails, so this value belongs to the call just above.
    EXPECT_EQ(code, JERR_INPUT_EMPTY);

    dmxtest::TempFolder dir;
    ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("cut.jpg"), cut));
    // A file whose data ends early is not taken as a picture: what the library makes of the
    // rest is fill.  The whole file reads.
    RasterImage truncated(dir.file("cut.jpg").c_str());
    // A constructor cannot return an error, so a failed load shows as width -1 and kind
    // PIXEL_NONE.
    EXPECT_EQ(truncated.getWidth(), -1);
    EXPECT_EQ(truncated.getKind(), PIXEL_NONE);
    ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("full.jpg"), full));
    RasterImage whole(dir.file("full.jpg").c_str());
    EXPECT_EQ(whole.getWidth(), 64);
    // A flipped byte inside the scan data is corrupt data, refused in the same way.
    Bytes flipped = full;
    // XOR with a nonzero mask changes the byte whatever it held before.
    flipped[full.size() / 2] ^= 0x5a;
    ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("flipped.jpg"), flipped));
    RasterImage corrupt(dir.file("flipped.jpg").c_str());
    EXPECT_EQ(corrupt.getWidth(), -1);
    ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("empty.jpg"), empty));
    // Begins as a valid 1 x 1 image, so the last check shows that a failed read gives up the old
    // contents instead of keeping them.
    RasterImage nothing(1, 1, PIXEL_RGB8);
    EXPECT_EQ(nothing.readJPEG(dir.file("empty.jpg").c_str()), -1);
    EXPECT_EQ(nothing.readJPEG(dir.file("missing.jpg").c_str()), -1);
    EXPECT_EQ(nothing.getKind(), PIXEL_NONE);
}

TEST(JpegManagers, SkippingPastTheBufferRefills)
{
    // A comment segment of 20000 bytes right after the start marker is
    // skipped by the library in one call, across several buffer refills.
    Bytes plain = encodeNoise(16, 16, 90);
    Bytes withComment(plain.begin(), plain.begin() + 2);
    const int length = 20000;
    withComment.push_back(0xFF);
    withComment.push_back(0xFE);
    // The high byte goes first: 20000 is 0x4E20, so 0x4E and then 0x20. The length counts these
    // two bytes but not the marker, hence 19998 filler bytes below.
    withComment.push_back(static_cast<unsigned char>(length >> 8));
    withComment.push_back(static_cast<unsigned char>(length & 0xFF));
    withComment.insert(withComment.end(), length - 2, 'x');
    withComment.insert(withComment.end(), plain.begin() + 2, plain.end());
    int code = 0;
    // If the skip lost count at a refill, decoding would go on at the wrong byte. Sixteen lines
    // without a warning show that it resumed at the next marker.
    EXPECT_EQ(decodeBlock(withComment, &code), 16);
    EXPECT_TRUE(emittedCodes.empty());
}

TEST(JpegManagers, FileDestinationReportsShortWrites)
{
    // This Linux device can be opened for writing, but writes to it fail for lack of space. The
    // error therefore appears while data goes out, not at fopen.
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpegInstallErrorManager(&err);
    err.pub.output_message = silentOutput;
    // Stays 0 if the compression ends without an error, and the last check then fails.
    volatile int code = 0;
    if (setjmp(err.jump)) {
        code = err.pub.msg_code;
    } else {
        jpeg_create_compress(&cinfo);
        setJpegDestination(&cinfo, full, nullptr, nullptr);
        cinfo.image_width = 64;
        cinfo.image_height = 64;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        jpeg_start_compress(&cinfo, TRUE);
        // Only plain data lives in this frame: the error exit jumps out of it.
        JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, 64 * 3,
                                                     1);
        std::memset(rows[0], 128, 64 * 3);
        while (cinfo.next_scanline < cinfo.image_height)
            jpeg_write_scanlines(&cinfo, rows, 1);
        // A flat 64 x 64 picture yields little data, so the failing write may come only when the
        // remaining buffer is flushed here.
        jpeg_finish_compress(&cinfo);
    }
    // Both paths meet here, the normal finish and the jump from an error, so the object is
    // destroyed exactly once.
    jpeg_destroy_compress(&cinfo);
    std::fclose(full);
    EXPECT_EQ(code, JERR_FILE_WRITE);
}

TEST(JpegFiles, WriterColoursRowsAndTinyImages)
{
    dmxtest::TempFolder dir;
    // An RGBA8 image holding bitmap bytes B 200, G 100, R 50, A 128.
    RasterImage image(16, 16, PIXEL_RGBA8);
    unsigned char bgra[4] = {200, 100, 50, 128};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixelRGBA(x, y, bgra);
    const std::string path = dir.file("flat.jpg");
    ASSERT_EQ(image.writeJPEG(path.c_str(), 100), 0);
    RasterImage back(path.c_str());
    ASSERT_EQ(back.getKind(), PIXEL_RGB8);
    unsigned char p[3];
    back.getPixelRGB(7, 7, p);
    // In integer arithmetic the expected values are 25, 50 and 100. The read gives red first while
    // the bitmap bytes began with blue, so 50, the third byte, is checked first. The tolerance of
    // 2 covers JPEG rounding.
    EXPECT_NEAR(p[0], 50 * 128 / 255, 2);
    EXPECT_NEAR(p[1], 100 * 128 / 255, 2);
    EXPECT_NEAR(p[2], 200 * 128 / 255, 2);

    RasterImage one(1, 1, PIXEL_RGB8);
    unsigned char white[3] = {255, 255, 255};
    one.setPixelRGB(0, 0, white);
    ASSERT_EQ(one.writeJPEG(dir.file("one.jpg").c_str(), 100), 0);
    RasterImage oneBack(dir.file("one.jpg").c_str());
    ASSERT_EQ(oneBack.getWidth(), 1);
    oneBack.getPixelRGB(0, 0, p);
    EXPECT_GE(p[0], 253);
}

TEST(JpegFiles, HostileHeadersGiveMinusOne)
{
    dmxtest::TempFolder dir;
    Bytes good = encodeNoise(8, 8, 90);
    std::size_t sof = findFrameHeader(good);
    ASSERT_GT(sof, 0u);
    // The sizes run from both sides at 65535, the most a 16-bit field can state and about 12.9 GB
    // at three bytes a pixel, down to 40000 x 1, a mere 120000 bytes that must be refused all the
    // same.
    struct Case {
        int width, height;
    } cases[] = {{65535, 65535}, {30000, 30000}, {40000, 1}, {26000, 26000}, {20000, 5000}};
    for (const Case& c : cases) {
        Bytes data = good;
        // After the marker come a two-byte length and one precision byte, so the height is at
        // offsets 5 and 6 and the width at 7 and 8, high byte first. For example 30000 is 0x7530,
        // stored as 0x75, 0x30.
        data[sof + 5] = static_cast<unsigned char>(c.height >> 8);
        data[sof + 6] = static_cast<unsigned char>(c.height & 0xFF);
        data[sof + 7] = static_cast<unsigned char>(c.width >> 8);
        data[sof + 8] = static_cast<unsigned char>(c.width & 0xFF);
        ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("big.jpg"), data));
        RasterImage image(1, 1, PIXEL_RGB8);
        auto start = std::chrono::steady_clock::now();
        // Refused from the header, before any pixels are allocated (an
        // allocation would throw here).
        HostFailNextNewHandles(1);
        EXPECT_EQ(image.readJPEG(dir.file("big.jpg").c_str()), -1) << c.width << " x " << c.height;
        // Disarms the failure that a refusal from the header leaves unused. Otherwise it could
        // strike an allocation in a later step.
        HostFailNextNewHandles(0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    // A progressive file whose header claims 20000 x 20000 pixels: within the
    // size limits, but the library's buffers for it exceed its memory limit.
    if (haveTool("cjpeg")) {
        ASSERT_TRUE(writePPM(dir.file("in.ppm"), 8, 8, testPicture(8, 8, 3)));
        ASSERT_TRUE(run("cjpeg -progressive -outfile " + dir.file("p.jpg") + " " + dir.file("in.ppm")));
        Bytes data = dmxtest::ReadFileBytes(dir.file("p.jpg"));
        std::size_t frame = findFrameHeader(data);
        ASSERT_GT(frame, 0u);
        // 0xC2 marks a progressive frame. For such a file the library has to hold the coefficients
        // of the whole picture, which is what runs into the memory limit.
        ASSERT_EQ(data[frame + 1], 0xC2);
        const int side = 20000;
        // The picture is square, so one pair of bytes serves both fields: 20000 is 0x4E20.
        data[frame + 5] = data[frame + 7] = static_cast<unsigned char>(side >> 8);
        data[frame + 6] = data[frame + 8] = static_cast<unsigned char>(side & 0xFF);
        ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("huge.jpg"), data));
        RasterImage image(1, 1, PIXEL_RGB8);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(image.readJPEG(dir.file("huge.jpg").c_str()), -1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(image.getKind(), PIXEL_NONE);
    }
    // A large picture of one colour compresses far, but not beyond what its
    // data can hold: it decodes.
    if (haveTool("convert")) {
        ASSERT_TRUE(run("convert -size 2400x2000 xc:white -interlace Plane " + dir.file("white.jpg")));
        const Bytes white = dmxtest::ReadFileBytes(dir.file("white.jpg"));
        // 4800000 pixels at more than 64 a byte means a file of at most 73846 bytes. A check of
        // claimed size against data length must still let it through.
        EXPECT_GT(2400 * 2000 / white.size(), 64u);  // far beyond a photograph's ratio
        RasterImage image(1, 1, PIXEL_RGB8);
        ASSERT_EQ(image.readJPEG(dir.file("white.jpg").c_str()), 0);
        EXPECT_EQ(image.getWidth(), 2400);
        EXPECT_EQ(pixelRGB(image, 1200, 0), (std::vector<unsigned char>{255, 255, 255}));
    }
    // Repeated 0x5A bytes never form the start marker FF D8, so this is not a JPEG from its first
    // byte on.
    Bytes garbage(300, 0x5A);
    ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("garbage.jpg"), garbage));
    RasterImage image(1, 1, PIXEL_RGB8);
    EXPECT_EQ(image.readJPEG(dir.file("garbage.jpg").c_str()), -1);
}

// ---- Against ImageMagick, cjpeg and djpeg -----------------------------------------

namespace {

bool haveJpegTools()
{
    return haveTool("convert") && haveTool("cjpeg") && haveTool("djpeg") && haveTool("identify");
}

// Our decode, top line first, as djpeg would write it.
Bytes topDown(RasterImage& image)
{
    Bytes out;
    // Row 0 is the bottom line of the picture. With a height of 13 the first line put out is row
    // 12.
    for (int y = image.getHeight() - 1; y >= 0; --y) {
        Bytes row = imageRow(image, y);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

TEST(JpegFiles, DecodesLikeDjpegAndImageMagick)
{
    if (!haveJpegTools())
        GTEST_SKIP() << "ImageMagick, cjpeg or djpeg is not installed";
    dmxtest::TempFolder dir;
    // Neither side is a multiple of 8, so the blocks at the right and bottom edges are only partly
    // used, and a line of 63 bytes is not a multiple of 4.
    const int w = 21, h = 13;
    ASSERT_TRUE(writePPM(dir.file("in.ppm"), w, h, testPicture(w, h, 3)));
    struct Case {
        const char* name;
        std::string command;
        bool grey;
    } cases[] = {
        {"convert baseline", "convert " + dir.file("in.ppm") + " -quality 85 ", false},
        {"convert progressive", "convert " + dir.file("in.ppm") + " -interlace Plane ", false},
        {"convert grey", "convert " + dir.file("in.ppm") + " -type Grayscale ", true},
        {"cjpeg baseline", "cjpeg -quality 80 -outfile ", false},
        {"cjpeg progressive", "cjpeg -progressive -outfile ", false},
        {"cjpeg grey", "cjpeg -grayscale -outfile ", true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string jpg = dir.file("t.jpg");
        // The cases share one file name. Without this a command that wrote nothing could pass with
        // the picture of the case before.
        std::remove(jpg.c_str());
        // rfind with position 0 tests for a prefix. The cjpeg commands end in -outfile and need
        // the output and then the input appended, while the convert commands already hold their
        // input and need only the output.
        std::string command = c.command.rfind("cjpeg", 0) == 0 ? c.command + jpg + " " + dir.file("in.ppm")
                                                               : c.command + jpg;
        ASSERT_TRUE(run(command));
        RasterImage image(jpg.c_str());
        ASSERT_EQ(image.getWidth(), w);
        ASSERT_EQ(image.getHeight(), h);
        Bytes ours = topDown(image);

        // With -rgb djpeg writes three components for grey files too, so both sides of the exact
        // comparison have the same layout.
        ASSERT_TRUE(run("djpeg -rgb -ppm -outfile " + dir.file("dj.ppm") + " " + jpg));
        int dw = 0, dh = 0;
        Bytes theirs;
        ASSERT_TRUE(readPPM(dir.file("dj.ppm"), &dw, &dh, &theirs));
        EXPECT_EQ(ours, theirs);

        ASSERT_TRUE(run("convert " + jpg + " -depth 8 ppm:" + dir.file("im.ppm")));
        Bytes magick;
        ASSERT_TRUE(readPPM(dir.file("im.ppm"), &dw, &dh, &magick));
        ASSERT_EQ(magick.size(), ours.size());
        int worst = 0;
        for (std::size_t i = 0; i < ours.size(); ++i)
            worst = std::max(worst, std::abs(int(ours[i]) - int(magick[i])));
        // ImageMagick may convert or upsample colours in another way, so it is allowed a small
        // difference: 120 against 123 passes, 120 against 124 does not.
        EXPECT_LE(worst, 3);
        if (c.grey) {
            for (std::size_t i = 0; i < ours.size(); i += 3) {
                EXPECT_EQ(ours[i], ours[i + 1]);
                EXPECT_EQ(ours[i], ours[i + 2]);
            }
        }
    }
}

TEST(JpegFiles, PictureTopLineEndsInLastRow)
{
    if (!haveJpegTools())
        GTEST_SKIP() << "ImageMagick, cjpeg or djpeg is not installed";
    dmxtest::TempFolder dir;
    // Nine bytes of 255 make the white top line, nine of 0 the black bottom line.
    Bytes picture = {255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(writePPM(dir.file("in.ppm"), 3, 2, picture));
    ASSERT_TRUE(run("cjpeg -quality 100 -outfile " + dir.file("t.jpg") + " " + dir.file("in.ppm")));
    RasterImage image(dir.file("t.jpg").c_str());
    ASSERT_EQ(image.getHeight(), 2);
    unsigned char p[3];
    // Row 1 must be the white line and row 0 the black one. An image stored the other way up would
    // fail both checks, whose limits leave room for coding loss.
    image.getPixelRGB(1, 1, p);
    EXPECT_GT(p[0], 200);
    image.getPixelRGB(1, 0, p);
    EXPECT_LT(p[0], 55);
}

TEST(JpegFiles, RejectsCmykAndEndlessScans)
{
    if (!haveJpegTools())
        GTEST_SKIP() << "ImageMagick, cjpeg or djpeg is not installed";
    dmxtest::TempFolder dir;
    ASSERT_TRUE(writePPM(dir.file("in.ppm"), 8, 8, testPicture(8, 8, 3)));
    ASSERT_TRUE(run("convert " + dir.file("in.ppm") + " -colorspace CMYK " + dir.file("cmyk.jpg")));
    RasterImage cmyk(1, 1, PIXEL_RGB8);
    EXPECT_EQ(cmyk.readJPEG(dir.file("cmyk.jpg").c_str()), -1);

    // A progressive file whose last scan is repeated thousands of times.
    ASSERT_TRUE(run("cjpeg -progressive -outfile " + dir.file("p.jpg") + " " + dir.file("in.ppm")));
    Bytes data = dmxtest::ReadFileBytes(dir.file("p.jpg"));
    std::size_t lastScan = 0;
    // Keeps the last start-of-scan marker FF DA. Coded data cannot imitate it, because an FF byte
    // there is followed by 00 or belongs to another marker.
    for (std::size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == 0xDA)
            lastScan = i;
    ASSERT_GT(lastScan, 0u);
    // The next steps cut two bytes off the end, which is right only if they are the end marker FF
    // D9.
    ASSERT_EQ(data[data.size() - 2], 0xFF);
    ASSERT_EQ(data[data.size() - 1], 0xD9);
    // Holds the scan's header and data. Tables defined ahead of it stay in force, so the copies
    // can be decoded without repeating them.
    Bytes scan(data.begin() + static_cast<long>(lastScan), data.end() - 2);
    Bytes endless(data.begin(), data.end() - 2);
    for (int i = 0; i < 3000; ++i)
        endless.insert(endless.end(), scan.begin(), scan.end());
    endless.push_back(0xFF);
    endless.push_back(0xD9);
    ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("endless.jpg"), endless));
    RasterImage image(1, 1, PIXEL_RGB8);
    EXPECT_EQ(image.readJPEG(dir.file("endless.jpg").c_str()), -1);
    // The unchanged file still reads, so the refusal above is due to the repeated scans and not to
    // progressive coding.
    RasterImage fine(dir.file("p.jpg").c_str());
    EXPECT_EQ(fine.getWidth(), 8);
}

TEST(JpegFiles, OurOutputDecodesElsewhere)
{
    if (!haveJpegTools())
        GTEST_SKIP() << "ImageMagick, cjpeg or djpeg is not installed";
    dmxtest::TempFolder dir;
    // 32 x 16: the top half of the picture (image rows 8..15) is flat bitmap
    // bytes B 10, G 20, R 200; the bottom half (rows 0..7) B 250, G 100, R 0.
    RasterImage image(32, 16, PIXEL_RGB8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // setPixelRGB takes the bytes in bitmap order B, G, R, whereas getPixelRGB gives red
            // first.
            unsigned char top[3] = {10, 20, 200}, bottom[3] = {250, 100, 0};
            image.setPixelRGB(x, y, y >= 8 ? top : bottom);
        }
    const std::string path = dir.file("ours.jpg");
    ASSERT_EQ(image.writeJPEG(path.c_str(), 100), 0);
    EXPECT_EQ(capture("identify -format '%w %h %Q' " + path), "32 16 100");
    // No interlacing means a sequential file, not a progressive one.
    EXPECT_NE(capture("identify -verbose " + path).find("Interlace: None"), std::string::npos);
    ASSERT_TRUE(run("djpeg -ppm -outfile " + dir.file("dj.ppm") + " " + path));
    int w = 0, h = 0;
    Bytes rgb;
    ASSERT_TRUE(readPPM(dir.file("dj.ppm"), &w, &h, &rgb));
    ASSERT_EQ(w, 32);
    // Picture's top-left 8 x 8 block comes from image row 15: R 200, G 20, B 10.
    std::size_t topPixel = (3 * 32 + 3) * 3;
    EXPECT_NEAR(rgb[topPixel], 200, 2);
    EXPECT_NEAR(rgb[topPixel + 1], 20, 2);
    EXPECT_NEAR(rgb[topPixel + 2], 10, 2);
    std::size_t bottomPixel = (12 * 32 + 3) * 3;
    EXPECT_NEAR(rgb[bottomPixel], 0, 2);
    EXPECT_NEAR(rgb[bottomPixel + 1], 100, 2);
    EXPECT_NEAR(rgb[bottomPixel + 2], 250, 2);

    // RGBA8: colours composited over black, truncate(c x A / 255).
    RasterImage rgba(16, 16, PIXEL_RGBA8);
    unsigned char bgra[4] = {200, 100, 50, 128};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            rgba.setPixelRGBA(x, y, bgra);
    ASSERT_EQ(rgba.writeJPEG(path.c_str(), 100), 0);
    ASSERT_TRUE(run("djpeg -ppm -outfile " + dir.file("dj.ppm") + " " + path));
    ASSERT_TRUE(readPPM(dir.file("dj.ppm"), &w, &h, &rgb));
    // The path, dj.ppm and the variables are used again, so a width of 16 instead of 32 shows that
    // this is the new picture.
    ASSERT_EQ(w, 16);
    EXPECT_NEAR(rgb[(7 * 16 + 7) * 3], 50 * 128 / 255, 2);
    EXPECT_NEAR(rgb[(7 * 16 + 7) * 3 + 1], 100 * 128 / 255, 2);
    EXPECT_NEAR(rgb[(7 * 16 + 7) * 3 + 2], 200 * 128 / 255, 2);
}
