// The loading constructor, the file-type classification and the SGI and Targa
// readers and writers.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/WholeFile.h"
#include "core/errors.h"
#include "images/ImageLimits.h"
#include "images/RasterImage.h"

namespace {

// Closes a stdio file on every path.
struct FileCloser {
    std::FILE* file;
    // Accepts null: the destructor tests the pointer, so a failed open needs no special handling
    // here.
    explicit FileCloser(std::FILE* f) : file(f) {}
    ~FileCloser()
    {
        if (file)
            std::fclose(file);
    }
    // Copying is deleted because two closers holding one stream would call fclose on it twice.
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
};

// Works byte by byte, so the result does not depend on the machine's own byte order: the bytes 1
// and 218 give 1 * 256 + 218 = 474.
unsigned readBE16(const unsigned char* p)
{
    return (unsigned(p[0]) << 8) | p[1];
}
unsigned readLE16(const unsigned char* p)
{
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

// Bits above the low 16 are dropped silently, so callers must bound the value first; for the image
// sides, writableAsSgiOrTarga does that.
void writeBE16(unsigned char* p, unsigned v)
{
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

void writeBE32(unsigned char* p, unsigned long v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// Grey value of a depth record: truncate((1 - d / scale) * 255), low 8 bits.
unsigned char depthGrey(double d, double scale)
{
    // With scale 100, a depth of 25 gives 0.75 * 255 = 191.25, stored as 191. Depths beyond the
    // scale turn negative and wrap instead of clamping: 200 gives -255, whose low 8 bits are 1.
    double v = std::trunc((1.0 - d / scale) * 255.0);
    // Infinity and NaN, which a zero scale produces, and values too large for a 64-bit integer
    // must be caught before the cast, whose result would otherwise be undefined.
    if (!std::isfinite(v) || std::fabs(v) > 9.0e18)
        return 0;
    return static_cast<unsigned char>(static_cast<long long>(v) & 0xFF);
}

// Converts one Targa pixel value of `bits` to the image's R, G, B(, A).
void convertTargaPixel(const unsigned char* src, int bits, unsigned char* dst)
{
    // The caller must supply a destination of the matching size: 8 and 24 bits write three bytes,
    // while 16 and 32 bits write four.
    switch (bits) {
    case 8: dst[0] = dst[1] = dst[2] = src[0]; break;
    case 16: {
        unsigned w = readLE16(src);
        // Each 5-bit channel is stretched to the full byte range with integer division, so 31
        // becomes 255 and 16 becomes 4080 / 31 = 131. The top bit of the word is ignored and alpha
        // is set opaque.
        unsigned char r = static_cast<unsigned char>(((w >> 10) & 0x1F) * 255 / 31);
        unsigned char g = static_cast<unsigned char>(((w >> 5) & 0x1F) * 255 / 31);
        unsigned char b = static_cast<unsigned char>((w & 0x1F) * 255 / 31);
        dst[0] = r;
        dst[1] = g;
        dst[2] = b;
        dst[3] = 255;
        break;
    }
    case 24: {
        // The file stores blue first. All channels are fetched before any is written, so the swap
        // would hold even if source and destination were the same bytes.
        unsigned char b = src[0], g = src[1], r = src[2];
        dst[0] = r;
        dst[1] = g;
        dst[2] = b;
        break;
    }
    default: {
        unsigned char b = src[0], g = src[1], r = src[2], a = src[3];
        dst[0] = r;
        dst[1] = g;
        dst[2] = b;
        dst[3] = a;
        break;
    }
    }
}

// Bytes from the current position to the end of the file: 0 when the
// position lies past the end (a seek beyond it succeeds), -1 when unknown.
long bytesRemaining(std::FILE* f)
{
    // Measures by seeking to the end and then back, so on success the stream stands where it was
    // and the caller can go on reading. Callers treat -1 as "length not known" and rely on their
    // read loops to notice a short file.
    long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    long end = std::ftell(f);
    if (std::fseek(f, here, SEEK_SET) != 0 || end < 0)
        return -1;
    return end < here ? 0 : end - here;
}

}  // namespace

int classifyImageFile(const char* name)
{
    if (!name || !*name)
        return IMAGE_FILE_OTHER;
    const char* dot = std::strrchr(name, '.');
    // A name without a dot is compared whole and falls through to IMAGE_FILE_OTHER, since each
    // known extension begins with a dot. A dot in a directory name does no harm either: "a.tga/b"
    // yields ".tga/b", which matches nothing.
    std::string ext = dot ? dot : name;
    // The cast to unsigned char is required: tolower is undefined for negative values, which
    // non-ASCII characters have where char is signed.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".rgb" || ext == ".rgba" || ext == ".sgi")
        return IMAGE_FILE_SGI;
    if (ext == ".tif" || ext == ".tiff")
        return IMAGE_FILE_TIFF;
    if (ext == ".tga" || ext == ".targa")
        return IMAGE_FILE_TARGA;
    if (ext == ".jpg" || ext == ".jpeg")
        return IMAGE_FILE_JPEG;
    if (ext == ".shd")
        return IMAGE_FILE_SHD;
    return IMAGE_FILE_OTHER;
}

RasterImage::RasterImage(const char* path)
{
    initFields();
    if (!path)
        return;
    name_ = FilePath(path);
    switch (classifyImageFile(path)) {
    case IMAGE_FILE_SGI:
        if (readSGI(path) == 0)
            setSourcePath(path);
        break;
    case IMAGE_FILE_TARGA:
        readTarga(path);
        setSourcePath(path);
        break;
    case IMAGE_FILE_JPEG:
        readJPEG(path);
        setSourcePath(path);
        break;
    // TIFF and SHD names are recognised by the classifier but, like unknown types, only have their
    // name recorded here; no pixels are read.
    default: break;
    }
}

// ---- SGI ---------------------------------------------------------------------------

int RasterImage::readSGI(const char* path)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return -1;
    FileCloser closer(f);
    // Happens only after the open succeeds, so a path that cannot be opened leaves the current
    // pixels in place. Any later failure leaves the image without pixels.
    releasePixels();

    unsigned char header[512];
    if (std::fread(header, 1, sizeof header, f) != sizeof header)
        return -1;
    unsigned magic = readBE16(header);
    int storage = header[2];
    int bytesPerChannel = header[3];
    int width = static_cast<int>(readBE16(header + 6));
    int height = static_cast<int>(readBE16(header + 8));
    int channels = static_cast<int>(readBE16(header + 10));
    unsigned long colorMap = (unsigned long)readBE16(header + 104) << 16 | readBE16(header + 106);
    // Only one byte per channel, three or four channels and a colour map field of 0 are accepted.
    // The copy loop below depends on this, as it takes each file byte for one channel value.
    if (magic != 474 || bytesPerChannel != 1 || (channels != 3 && channels != 4) || colorMap != 0)
        return -1;
    // The header can state sides up to 65535, so this must come before any size is used. It also
    // refuses zero sides, which the plane counter below could not handle because it compares only
    // after incrementing.
    if (!ImageBlockAllowed(width, height, channels))
        return -1;
    if (storage != 0) {
        // Run-length files are not decoded: read past the offset and length
        // tables and refuse.
        std::vector<unsigned char> table(static_cast<std::size_t>(channels) * static_cast<std::size_t>(height) *
                                         4);
        (void)std::fread(table.data(), 1, table.size(), f);
        (void)std::fread(table.data(), 1, table.size(), f);
        return -1;
    }
    // A file too short for its planes would fail at its end anyway; it is
    // refused before its pixels are allocated.
    long remaining = bytesRemaining(f);
    // The product is formed in 64 bits because it can pass the range of int. An unknown length
    // (-1) is let through, and the loop then detects a short file itself.
    if (remaining >= 0 && remaining < std::int64_t(width) * height * channels)
        return -1;
    allocate(width, height, channels == 4 ? PIXEL_RGBA8 : PIXEL_RGB8, nullptr, 0);

    unsigned char* block = getPixelData();
    const std::size_t planeSize = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    int channel = 0;
    std::size_t n = 0;  // byte index within the current plane
    unsigned char buffer[1024];
    // The file holds one whole plane per channel, while the block interleaves channels. For a 2 x
    // 1 RGB image the file order is R0 R1 G0 G1 B0 B1: the second byte goes to block[3] and the
    // third to block[1]. Since n and channel persist across reads, a buffer may straddle two
    // planes.
    while (channel < channels) {
        std::size_t got = std::fread(buffer, 1, sizeof buffer, f);
        if (got == 0) {
            releasePixels();
            return -1;
        }
        // The second condition stops at the last plane, so bytes that follow it in the file are
        // ignored instead of being written past the block.
        for (std::size_t i = 0; i < got && channel < channels; ++i) {
            block[n * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)] = buffer[i];
            if (++n == planeSize) {
                n = 0;
                ++channel;
            }
        }
    }
    return 0;
}

bool RasterImage::writableAsSgiOrTarga() const
{
    // Depth records are accepted because both writers turn them into grey. The side limit comes
    // from the 16-bit size fields of the two headers.
    if (!pixels_ || (kind_ != PIXEL_RGB8 && kind_ != PIXEL_RGBA8 && kind_ != PIXEL_RECORD16))
        return false;
    return width_ <= 65535 && height_ <= 65535;
}

int RasterImage::refuseWrite(const char* path, const char* reason, std::string* error)
{
    // The error string is optional but the path is not: it is appended as a C string and must not
    // be null. Returning -1 lets a writer refuse in a single return statement.
    if (error)
        *error = std::string("Unable to write ") + path + ": " + reason;
    return -1;
}

namespace {
const char kNotWritableKind[] = "the image has no pixels of a kind the file holds (8-bit RGB or RGBA, or depth, "
                                "at most 65535 pixels a side)";
const char kRowUnread[] = "a row of the image's pixels could not be read";
}  // namespace

int RasterImage::writeSGI(const char* path, double depthScale, std::string* error)
{
    if (!writableAsSgiOrTarga())
        return refuseWrite(path, kNotWritableKind, error);
    // Depth images are written as three identical grey planes.
    int channels = kind_ == PIXEL_RGBA8 ? 4 : 3;
    unsigned char header[512];
    std::memset(header, 0, sizeof header);
    writeBE16(header, 474);
    // Storage 0 marks the planes as uncompressed and the next byte gives one byte per channel,
    // which is the form readSGI accepts.
    header[2] = 0;
    header[3] = 1;
    writeBE16(header + 4, 3);
    writeBE16(header + 6, static_cast<unsigned>(width_));
    writeBE16(header + 8, static_cast<unsigned>(height_));
    writeBE16(header + 10, static_cast<unsigned>(channels));
    writeBE32(header + 12, 0);
    writeBE32(header + 16, 255);
    std::size_t len = std::strlen(path);
    // The name field takes at most 79 characters, and the zeroed header supplies the terminator. A
    // longer path keeps its end, so the file name survives and leading directories are cut.
    const char* nameText = len >= 80 ? path + (len - 79) : path;
    std::size_t nameLen = std::strlen(nameText);
    std::memcpy(header + 24, nameText, nameLen < 79 ? nameLen : 79);

    // The whole file is assembled in memory and handed over in one call at the end, so a row that
    // cannot be read refuses the save before the target is touched.
    std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
    const int bpp = PixelKindBytes(kind_);
    std::vector<unsigned char> row(static_cast<std::size_t>(width_) * static_cast<std::size_t>(bpp));
    std::vector<unsigned char> plane(static_cast<std::size_t>(width_));
    // The planes are written one after another while getRow delivers interleaved pixels, so every
    // row is fetched once per channel.
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < height_; ++y) {
            if (pixels_->getRow(y, row.data()) != 0)
                return refuseWrite(path, kRowUnread, error);
            for (int x = 0; x < width_; ++x) {
                const unsigned char* p = row.data() + static_cast<std::size_t>(x) * bpp;
                if (kind_ == PIXEL_RECORD16) {
                    double d;
                    // The depth is copied out because a byte buffer gives no guarantee of
                    // alignment for a double.
                    std::memcpy(&d, p, sizeof d);
                    // Zero and negative depths, and any depth when the scale is not positive, are
                    // written as 0. Without the test a depth of 0 would come out as 255.
                    plane[static_cast<std::size_t>(x)] = (depthScale > 0.0 && d > 0.0) ? depthGrey(d, depthScale)
                                                                                       : 0;
                } else {
                    plane[static_cast<std::size_t>(x)] = p[c];
                }
            }
            bytes.append(reinterpret_cast<const char*>(plane.data()), plane.size());
        }
    }
    if (WriteFileWhole(path, bytes, error) == WholeFileResult::Failed)
        return -1;
    // Only an image that has no source path yet adopts this one; saving a copy elsewhere does not
    // redirect it.
    if (sourcePath_[0] == '\0')
        setSourcePath(path);
    return 0;
}

// ---- Targa -------------------------------------------------------------------------

int RasterImage::readTarga(const char* path)
{
    // Released before the open, unlike in readSGI, so every failure of this reader leaves the
    // image without pixels.
    releasePixels();
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return -1;
    FileCloser closer(f);

    unsigned char header[18];
    if (std::fread(header, 1, sizeof header, f) != sizeof header)
        return -1;
    int idLength = header[0];
    int type = header[2];
    int mapLength = static_cast<int>(readLE16(header + 5));
    int mapEntryBits = header[7];
    int width = static_cast<int>(readLE16(header + 12));
    int height = static_cast<int>(readLE16(header + 14));
    int bits = header[16];
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return -1;
    // Types 2 and 3 hold plain pixels, 10 and 11 the same in run-length packets. Colour-mapped
    // types are refused, though a map that is present anyway is skipped below.
    if (type != 2 && type != 3 && type != 10 && type != 11)
        return -1;
    // Map entries are rounded up to whole bytes, so 15-bit entries take two. With no
    // identification text and a map of 256 entries of 24 bits, the pixels start at 18 + 0 + 256 *
    // 3 = 786.
    long dataStart = 18L + idLength + static_cast<long>(mapLength) * ((mapEntryBits + 7) / 8);
    if (std::fseek(f, dataStart, SEEK_SET) != 0)
        return -1;
    // 16-bit pixels also get a four-byte kind, because their conversion writes an alpha byte.
    int kind = (bits == 16 || bits == 32) ? PIXEL_RGBA8 : PIXEL_RGB8;
    int bpp = PixelKindBytes(kind);
    if (!ImageBlockAllowed(width, height, bpp))
        return -1;
    // The least data the pixels can take: every pixel stored, or one
    // run-length packet of a header byte and a pixel per 128 pixels of a row.
    const std::int64_t pixelBytes = bits / 8;
    // A row 129 pixels wide needs at least (129 + 127) / 128 = 2 packets, so at 24 bits it takes
    // no fewer than 2 * (1 + 3) = 8 bytes.
    const std::int64_t leastData = (type == 2 || type == 3)
                                       ? std::int64_t(width) * height * pixelBytes
                                       : std::int64_t((width + 127) / 128) * height * (1 + pixelBytes);
    long remaining = bytesRemaining(f);
    if (remaining >= 0 && remaining < leastData)
        return -1;
    allocate(width, height, kind, nullptr, 0);

    unsigned char* block = getPixelData();
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t fileBytes = static_cast<std::size_t>(bits / 8);
    bool ok = true;
    if (type == 2 || type == 3) {
        // Read to the end of the block and convert front to back: every pixel's
        // file bytes lie at or after its converted bytes.
        std::size_t total = count * fileBytes;
        // The file bytes are placed flush with the block's end. For 8-bit pixels expanding to
        // three bytes, base is 2 * count: pixel i is read at 2 * count + i and written at 3 * i,
        // which never overtakes it. For 24 and 32 bits base is 0.
        std::size_t base = count * static_cast<std::size_t>(bpp) - total;
        if (std::fread(block + base, 1, total, f) != total) {
            ok = false;
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                unsigned char value[4];
                // The value is copied out first because source and destination overlap, fully at
                // 24 and 32 bits and at the last pixel for 8 bits.
                std::memcpy(value, block + base + i * fileBytes, fileBytes);
                unsigned char* dst = block + i * static_cast<std::size_t>(bpp);
                convertTargaPixel(value, bits, dst);
                if (bits == 32 && dst[3] == 0)
                    dst[0] = dst[1] = dst[2] = 0;
            }
        }
    } else {
        for (int y = 0; y < height && ok; ++y) {
            int x = 0;
            while (x < width && ok) {
                int h = std::fgetc(f);
                if (h == EOF) {
                    ok = false;
                    break;
                }
                // The low seven bits hold the count minus one and the top bit selects the form:
                // 0x83 repeats one stored value 4 times, 0x03 is followed by 4 separate values.
                int n = (h & 0x7F) + 1;
                unsigned char value[4];
                if (h & 0x80) {
                    if (std::fread(value, 1, fileBytes, f) != fileBytes) {
                        ok = false;
                        break;
                    }
                    // Packets are decoded row by row. Pixels of a packet that run past the row's
                    // end are dropped and the next row begins with a new packet.
                    for (int k = 0; k < n; ++k, ++x) {
                        if (x < width)
                            convertTargaPixel(value, bits, pixels_->pixelAddress(x, y));
                    }
                } else {
                    for (int k = 0; k < n; ++k, ++x) {
                        // Excess pixels must still be read from the file, or the next header byte
                        // would be taken from the middle of pixel data.
                        if (std::fread(value, 1, fileBytes, f) != fileBytes) {
                            ok = false;
                            break;
                        }
                        if (x < width)
                            convertTargaPixel(value, bits, pixels_->pixelAddress(x, y));
                    }
                }
            }
        }
    }
    // A file that ends early is refused as a whole; the part decoded so far is not kept.
    if (!ok) {
        releasePixels();
        return -1;
    }
    if (bits == 32) {
        bool anyAlpha = false;
        for (std::size_t i = 0; i < count && !anyAlpha; ++i)
            anyAlpha = block[i * 4 + 3] > 0;
        if (!anyAlpha) {
            for (std::size_t i = 0; i < count; ++i)
                block[i * 4 + 3] = 255;
        }
    }
    return 0;
}

int RasterImage::writeTarga(const char* path, double depthScale, std::string* error)
{
    // Kind and size are checked before the file is touched, so a refused save
    // leaves an existing file as it was.
    if (!writableAsSgiOrTarga())
        return refuseWrite(path, kNotWritableKind, error);
    // Depth has no alpha, so it goes out as 24-bit grey, the same value in all three bytes.
    const int outBytes = kind_ == PIXEL_RGBA8 ? 4 : 3;
    unsigned char header[18];
    std::memset(header, 0, sizeof header);
    header[2] = 2;
    header[12] = static_cast<unsigned char>(width_ & 0xFF);
    header[13] = static_cast<unsigned char>(width_ >> 8);
    header[14] = static_cast<unsigned char>(height_ & 0xFF);
    header[15] = static_cast<unsigned char>(height_ >> 8);
    header[16] = static_cast<unsigned char>(outBytes * 8);

    const int bpp = PixelKindBytes(kind_);
    std::vector<unsigned char> row(static_cast<std::size_t>(width_) * static_cast<std::size_t>(bpp));
    std::vector<unsigned char> out(static_cast<std::size_t>(width_) * static_cast<std::size_t>(outBytes));

    std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
    // The last image row is stored first (the bytes as they are in memory).
    for (int y = height_ - 1; y >= 0; --y) {
        if (pixels_->getRow(y, row.data()) != 0)
            return refuseWrite(path, kRowUnread, error);
        const unsigned char* data = row.data();
        if (kind_ == PIXEL_RECORD16) {
            for (int x = 0; x < width_; ++x) {
                double d;
                std::memcpy(&d, row.data() + static_cast<std::size_t>(x) * 16, sizeof d);
                unsigned char v = depthScale > 0.0 ? depthGrey(d, depthScale) : 0;
                out[static_cast<std::size_t>(x) * 3] = v;
                out[static_cast<std::size_t>(x) * 3 + 1] = v;
                out[static_cast<std::size_t>(x) * 3 + 2] = v;
            }
            data = out.data();
        }
        // out.size() is also the right length when data points at row: for RGB and RGBA the stored
        // and in-memory pixel sizes are equal. Depth rows, 16 bytes a pixel, have been switched to
        // out by then.
        bytes.append(reinterpret_cast<const char*>(data), out.size());
    }
    return WriteFileWhole(path, bytes, error) == WholeFileResult::Failed ? -1 : 0;
}
