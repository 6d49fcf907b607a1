// The four thumbnail encodings of swatch files and image-file records (raw pixels or a JPEG,
// each as hexadecimal text or as binary bytes) and the Mac form of four bytes a pixel.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/errors.h"
#include "images/ImageLimits.h"
#include "images/JpegManagers.h"
#include "images/ThumbnailLines.h"
#include "scene/SceneStream.h"
#include "toolkit/qrBitmap.h"

namespace {

// Longest JPEG a thumbnail may hold; anything longer is damage.
const int kMaxJpegBytes = 16 * 1024 * 1024;
// The longest token the file stream hands out.
const int kTokenCapacity = 1027;

// Accepts both letter cases; -1 for any other character, the terminating zero included.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// High digit first: "3F" gives 3 * 16 + 15 = 63. out is written only when both digits are valid.
bool ParseHex(const char* digits, std::uint8_t* out)
{
    const int hi = HexValue(digits[0]), lo = HexValue(digits[1]);
    if (hi < 0 || lo < 0)
        return false;
    *out = static_cast<std::uint8_t>(hi * 16 + lo);
    return true;
}

// The inputs of Compress. rowOf is called with bitmap and a row number and gives the start of that
// row; out receives the JPEG and stays the caller's.
struct EncodeJob {
    int width, height, sourceBytes;
    std::uint8_t* (*rowOf)(void*, int);
    void* bitmap;
    std::vector<unsigned char>* out;
    int quality;
};

// No C++ object with a destructor lives in the frames setjmp returns through.
int Compress(EncodeJob* job)
{
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    cinfo.err = jpegInstallErrorManager(&err);
    // A libjpeg error jumps back here with cinfo partly built; destroying it frees what libjpeg
    // had allocated.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return -1;
    }
    jpeg_create_compress(&cinfo);
    const unsigned long* count = nullptr;
    setJpegDestination(&cinfo, nullptr, job->out, &count);
    cinfo.image_width = static_cast<JDIMENSION>(job->width);
    cinfo.image_height = static_cast<JDIMENSION>(job->height);
    // The bitmap's rows go in as they are: blue, green, red (and a fourth byte at 32 bits).
    cinfo.input_components = job->sourceBytes;
    // These libjpeg-turbo colour spaces take blue-first rows without a conversion; the X byte is
    // ignored.
    cinfo.in_color_space = job->sourceBytes == 4 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    // The defaults depend on in_color_space, so that is set before this call; the quality comes
    // after it because the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job->quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = job->rowOf(job->bitmap, static_cast<int>(cinfo.next_scanline));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return 0;
}

// The inputs of Decompress. width and height are the bitmap's and may differ from those in the
// JPEG.
struct DecodeJob {
    const unsigned char* data;
    std::size_t size;
    int width, height;
    std::uint8_t* (*rowOf)(void*, int);
    void* bitmap;
};

int Decompress(DecodeJob* job)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    cinfo.err = jpegInstallErrorManager(&err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return -1;
    }
    jpeg_create_decompress(&cinfo);
    setJpegSource(&cinfo, nullptr, job->data, job->size);
    jpeg_read_header(&cinfo, TRUE);
    // Thumbnails are small: a larger picture is damage and is refused before
    // anything is decoded.
    if (cinfo.image_width < 1 || cinfo.image_width > static_cast<JDIMENSION>(kMaxThumbnailSide) ||
        cinfo.image_height < 1 || cinfo.image_height > static_cast<JDIMENSION>(kMaxThumbnailSide) ||
        (cinfo.jpeg_color_space != JCS_GRAYSCALE && cinfo.jpeg_color_space != JCS_RGB &&
         cinfo.jpeg_color_space != JCS_YCbCr)) {
        jpeg_destroy_decompress(&cinfo);
        return -1;
    }
    // Asks for red, green and blue whatever the file holds; libjpeg expands grey to three equal
    // bytes.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        return -1;
    }
    // One row from the image pool, which libjpeg frees with cinfo, so the error path needs no
    // cleanup of its own.
    JSAMPARRAY buffer = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                   cinfo.output_width * 3, 1);
    // The smaller width limits the copy: a 100-wide JPEG fills all of an 80-wide bitmap, while in
    // a 120-wide one the last 20 columns keep what they held.
    const int columns = static_cast<int>(cinfo.output_width) < job->width ? static_cast<int>(cinfo.output_width)
                                                                          : job->width;
    // All rows have to be read even when the bitmap is shorter, because jpeg_finish_decompress
    // raises an error when scanlines are left over.
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, buffer, 1);
        if (y >= job->height)
            continue;  // rows past the bitmap are read and dropped
        std::uint8_t* p = job->rowOf(job->bitmap, y);
        for (int x = 0; x < columns; ++x) {
            // libjpeg delivers red first and the bitmap keeps blue first, so the outer bytes
            // change places.
            p[x * 3] = buffer[0][x * 3 + 2];
            p[x * 3 + 1] = buffer[0][x * 3 + 1];
            p[x * 3 + 2] = buffer[0][x * 3];
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

// Adapter for the rowOf pointers of both jobs; bitmap has to point to a qrBitmap.
std::uint8_t* RowOf(void* bitmap, int y)
{
    return static_cast<qrBitmap*>(bitmap)->pixelAddress(0, y);
}

void WriteLineText(SceneStream& stream, const char* text)
{
    // Cuts a text longer than the line buffer, and going through "%s" keeps a percent sign in it
    // literal.
    std::snprintf(stream.openLine().begin, static_cast<std::size_t>(stream.lineCapacity()), "%s", text);
    stream.writeLine();
}

}  // namespace

// Writes a size line, a keyword and then the rows as bytes or hexadecimal lines, or hands a
// finished JPEG to WriteJpegThumbnailLines. An empty bitmap, one that does not own its pixels, a
// depth other than 24 or 32 bits or a failed lock gives -1 before anything is written.
int qrBitmap::writeThumbnail(SceneStream& stream, bool binary, bool jpeg)
{
    const int w = width(), h = height();
    if (w == 0 || h == 0 || !ownsPixels_ || !bits_)
        return -1;
    const int bits = bitsPerPixel();
    if (bits != 24 && bits != 32)
        return -1;
    if (!lockPixels())
        return -1;
    if (jpeg) {
        // Compress first: a failure writes nothing.
        std::vector<unsigned char> block;
        EncodeJob job{w, h, bits == 32 ? 4 : 3, RowOf, this, &block, 100};
        if (Compress(&job) != 0 || block.empty()) {
            unlockPixels();
            return -1;
        }
        WriteJpegThumbnailLines(stream, w, h, block.data(), static_cast<int>(block.size()), binary);
        unlockPixels();
        return 0;
    }
    const int sourceBytes = bits == 32 ? 4 : 3;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
    stream.formatLine("ThumbnailSize %d %d\n", w, h);
    stream.writeLine();
    WriteLineText(stream, binary ? "BinaryThumbnail" : "Thumbnail\n");
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* p = pixelAddress(0, y);
        // Packs each pixel to its first three bytes: at 32 bits a row of 10 pixels shrinks from 40
        // bytes to 30, so both depths give the same format.
        for (int x = 0; x < w; ++x)
            std::memcpy(&row[static_cast<std::size_t>(x) * 3], p + x * sourceBytes, 3);
        if (binary) {
            stream.writeBytes(row.data(), 3 * w);
        } else if (stream.writeHex(row.data(), 3 * w) == 0) {
            stream.writeLine();
        }
    }
    unlockPixels();
    return 0;
}

// Fills the bitmap from a stream that stands at the first row. No size is read here, so the bitmap
// must already have its dimensions. A failure part way gives -1 and leaves the rows read so far in
// place.
int qrBitmap::readThumbnail(SceneStream& stream, bool binary, bool fourBytesPerPixel)
{
    const int w = width(), h = height();
    // Rows go straight into the bitmap's own 24-bit pixels.
    if (w == 0 || h == 0 || !ownsPixels_ || !bits_ || bitsPerPixel() != 24)
        return -1;
    const int pixelBytes = fourBytesPerPixel ? 4 : 3;
    const long rowBytes = static_cast<long>(w) * pixelBytes;
    // Two digits a byte against a limit of 1025: the widest row is 170 pixels at three bytes (1020
    // digits) and 128 at four (1024 digits).
    if (!binary && rowBytes * 2 > kTokenCapacity - 2)
        return -1;  // longer than a token allows
    std::vector<std::uint8_t> scratch(fourBytesPerPixel ? static_cast<std::size_t>(rowBytes) : 0);
    std::vector<char> token(binary ? 0 : kTokenCapacity);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = pixelAddress(0, y);
        if (binary) {
            std::uint8_t* target = fourBytesPerPixel ? scratch.data() : p;
            if (stream.readBytes(target, static_cast<int>(rowBytes)) < 0)
                return -1;
            if (fourBytesPerPixel) {
                for (int x = 0; x < w; ++x) {
                    // The file's order is a spare byte, red, green, blue; the spare is dropped and
                    // the rest reversed to blue first.
                    p[x * 3] = scratch[x * 4 + 3];
                    p[x * 3 + 1] = scratch[x * 4 + 2];
                    p[x * 3 + 2] = scratch[x * 4 + 1];
                }
            }
            continue;
        }
        if (stream.readToken(token.data(), kTokenCapacity) != 0)
            return -1;
        // The exact length is required, which also keeps the digit lookups below inside the token.
        if (static_cast<long>(std::strlen(token.data())) != rowBytes * 2)
            return -1;
        for (int x = 0; x < w; ++x) {
            std::uint8_t px[4];
            for (int k = 0; k < pixelBytes; ++k) {
                if (!ParseHex(&token[static_cast<std::size_t>((x * pixelBytes + k) * 2)], &px[k]))
                    return -1;
            }
            if (fourBytesPerPixel) {
                p[x * 3] = px[3];
                p[x * 3 + 1] = px[2];
                p[x * 3 + 2] = px[1];
            } else {
                std::memcpy(p + x * 3, px, 3);
            }
        }
    }
    return 0;
}

// Reads a count, then the JPEG, and decodes it into the bitmap. In the hexadecimal form the count
// is of digits, so it must be even and may be twice the binary limit. encoded, when given,
// receives the JPEG bytes only after a successful decode.
int qrBitmap::readJPEGThumbnail(SceneStream& stream, bool binary, std::vector<unsigned char>* encoded)
{
    const int w = width(), h = height();
    if (w == 0 || h == 0 || !ownsPixels_ || !bits_ || bitsPerPixel() != 24)
        return -1;
    if (!lockPixels())
        return -1;
    int count = 0;
    if (stream.readInt(&count) != 0 || count < 1)
        return -1;
    if (count > (binary ? kMaxJpegBytes : 2 * kMaxJpegBytes))
        return -1;
    if (!binary && count % 2 != 0)
        return -1;
    std::vector<unsigned char> block;
    try {
        block.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    int n = count;
    if (binary) {
        if (stream.readBytes(block.data(), count) < 0)
            return -1;
    } else {
        // Skips the blanks after the count. The byte that ends the loop is already data, so it
        // becomes block[0] and only count - 1 more are read.
        unsigned char c = ' ';
        do {
            if (stream.readBytes(&c, 1) < 0)
                return -1;
        } while (c == ' ');
        block[0] = c;
        if (count > 1 && stream.readBytes(block.data() + 1, count - 1) < 0)
            return -1;
        n = count / 2;
        // Decodes in place: byte i is written after digits 2i and 2i + 1 have been read, so no
        // unread digit is overwritten.
        for (int i = 0; i < n; ++i) {
            std::uint8_t v;
            if (!ParseHex(reinterpret_cast<const char*>(&block[static_cast<std::size_t>(2 * i)]), &v))
                return -1;
            block[static_cast<std::size_t>(i)] = v;
        }
    }
    DecodeJob job{block.data(), static_cast<std::size_t>(n), w, h, RowOf, this};
    const int result = Decompress(&job);
    unlockPixels();
    if (result == 0 && encoded) {
        // In the hexadecimal form the second half still holds digits; cutting to n leaves only the
        // JPEG before the swap hands it over.
        block.resize(static_cast<std::size_t>(n));
        encoded->swap(block);
    }
    return result;
}
