/*
 * Holds an image of one pixel kind on top of a PixelBuffer, which it owns, either zero-filled,
 * laid over caller memory or copied from a skin bitmap. allocate chooses flat or paged storage by
 * a memory limit; kind_ then decides which accessors work, since the typed ones answer -1 for
 * another kind while the colour calls convert. Runs of colours go straight to memory when
 * pixelAddress gives an address, and pixel by pixel when the buffer is paged. An image without
 * pixels has the kind PIXEL_NONE.
 */
#include "images/RasterImage.h"

#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/errors.h"
#include "images/BitmapAccess.h"
#include "images/ChannelValues.h"
#include "images/ImageLimits.h"

namespace {

constexpr float kWordToUnit = 0.000015259f;

// 0.5 becomes 32768 and 1.0 is held at 65535. The negated test sends a NaN to 0 as well, and both
// limits come before the cast, which is undefined for a float beyond the integer range.
std::uint16_t unitToWord(float c)
{
    float v = c * 65536.0f;
    if (!(v > 0.0f))
        return 0;
    if (v >= 65535.0f)
        return 65535;
    return static_cast<std::uint16_t>(static_cast<int>(v));
}

// A colour as the bytes of one pixel of the kind (kinds 0..6; the integer
// sums and the double records are zero).
inline void PackColor(int kind, const ColorRGBA& color, unsigned char* out)
{
    switch (kind) {
    case PIXEL_RGBA8: out[3] = UnitToByte(color.a); [[fallthrough]];
    case PIXEL_RGB8:
        out[0] = UnitToByte(color.r);
        out[1] = UnitToByte(color.g);
        out[2] = UnitToByte(color.b);
        break;
    case PIXEL_ARGB8:
        out[0] = UnitToByte(color.a);
        out[1] = UnitToByte(color.r);
        out[2] = UnitToByte(color.g);
        out[3] = UnitToByte(color.b);
        break;
    case PIXEL_ARGB16: {
        std::uint16_t w[4] = {unitToWord(color.a), unitToWord(color.r), unitToWord(color.g), unitToWord(color.b)};
        std::memcpy(out, w, sizeof w);
        break;
    }
    // Stored unscaled and unclamped, so values outside 0 to 1 survive.
    case PIXEL_ARGB64F: {
        double d[4] = {color.a, color.r, color.g, color.b};
        std::memcpy(out, d, sizeof d);
        break;
    }
    default: std::memset(out, 0, static_cast<std::size_t>(PixelKindBytes(kind))); break;
    }
}

// A run of colours as RGBA8 pixels, as PackColor gives them: four channels
// at once where SSE2 is at hand (c * 256 in single precision, clamped into
// 0 .. 255, a NaN to 0, truncated).
void PackRowRGBA8(const ColorRGBA* colors, int count, unsigned char* out)
{
#if defined(__SSE2__)
    // The load below reads four floats starting at r, which is right only while the struct is
    // exactly those four in order.
    static_assert(sizeof(ColorRGBA) == 4 * sizeof(float), "ColorRGBA is r, g, b, a");
    const __m128 scale = _mm_set1_ps(256.0f), zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f);
    for (int i = 0; i < count; ++i, out += 4) {
        const __m128 v = _mm_mul_ps(_mm_loadu_ps(&colors[i].r), scale);
        // maxps answers its second operand when the first is a NaN.
        const __m128i levels = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, zero), top));
        // Both packs saturate, but the levels already lie in 0 .. 255, so they just narrow from 32
        // to 16 to 8 bits, leaving r, g, b, a in the low four bytes.
        const __m128i words = _mm_packs_epi32(levels, levels);
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(out, &bytes, 4);
    }
#else
    for (int i = 0; i < count; ++i, out += 4)
        PackColor(PIXEL_RGBA8, colors[i], out);
#endif
}

// The skin bitmap of the resource when it has pixels, else null (any bitmap
// loaded without pixels destroyed again).
qrBitmap* LoadSkinWithPixels(const BitmapAccess* access, int bitmapResource)
{
    // A bitmap handed back belongs to the caller, who has to destroy it; a missing access object
    // gives null too.
    qrBitmap* bitmap = access ? access->loadSkin(bitmapResource) : nullptr;
    if (bitmap && !access->hasPixels(bitmap)) {
        access->destroy(bitmap);
        return nullptr;
    }
    return bitmap;
}

}  // namespace

// Has to come first in a constructor: allocate deletes what pixels_ points to, and the accessors
// test pixels_ and kind_.
void RasterImage::initFields()
{
    pixels_ = nullptr;
    width_ = 0;
    height_ = 0;
    kind_ = PIXEL_NONE;
    sourcePath_[0] = '\0';
    aux_ = nullptr;
}

RasterImage::RasterImage(int width, int height, int kind, void* pixels, std::int64_t memoryLimit)
{
    initFields();
    allocate(width, height, kind, pixels, memoryLimit);
}

// Accepts three layouts: 3 x 8 bits, 4 x 8 bits, and 1 x 32 bits, which is mapped to the 16-byte
// PIXEL_RECORD16. With auxiliary set, a separate zeroed array holds one double per pixel, in the
// row order auxAt reads.
RasterImage::RasterImage(int width, int height, int channels, int bitsPerChannel, const char* name,
                         std::int64_t memoryLimit, bool auxiliary)
{
    initFields();
    int kind;
    if (channels == 3 && bitsPerChannel == 8)
        kind = PIXEL_RGB8;
    else if (channels == 4 && bitsPerChannel == 8)
        kind = PIXEL_RGBA8;
    else if (channels == 1 && bitsPerChannel == 32)
        kind = PIXEL_RECORD16;
    else
        throw eBaseErrorUnsupportedPixels;
    if (name)
        name_ = FilePath(name);
    allocate(width, height, kind, nullptr, memoryLimit);
    if (auxiliary) {
        if (!ImageBlockAllowed(width, height, sizeof(double))) {
            // A constructor that throws does not get its destructor run, so the pixels are freed
            // by hand here and below.
            releasePixels();
            ThrowOutOfMemory();
        }
        aux_ = new (std::nothrow) double[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)]();
        if (!aux_) {
            releasePixels();
            ThrowOutOfMemory();
        }
    }
}

// Always paged, and the one constructor here that takes PIXEL_ARGB64F, which allocate refuses. The
// size and kind are set only after the buffer exists.
RasterImage::RasterImage(int width, int height, int kind, const char* backingPath, int tileWidth, int tileHeight,
                         int residentTiles)
{
    initFields();
    if (kind < 0 || kind > PIXEL_ARGB64F)
        throw eBaseErrorUnsupportedPixels;
    try {
        pixels_ = new PixelBuffer(width, height, PixelKindBytes(kind), backingPath, tileWidth, tileHeight,
                                  residentTiles);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    width_ = width;
    height_ = height;
    kind_ = kind;
}

RasterImage::~RasterImage()
{
    releasePixels();
    delete[] aux_;
}

// Leaves width_ and height_ as they were; kind_ goes to PIXEL_NONE so that later accesses are
// turned away instead of following the null pointer.
void RasterImage::releasePixels()
{
    delete pixels_;
    pixels_ = nullptr;
    kind_ = PIXEL_NONE;
}

// A limit of 0, or one above the image's size in bytes, gives a flat buffer; a smaller or equal
// one gives a paged buffer if it reaches kPagedImageBaseMemory, and otherwise the out-of-memory
// failure. Caller pixels are used in the flat case only. The old pixels go before the new ones are
// made and kind_ is set last, so a failure after the release leaves the image without pixels.
void RasterImage::allocate(int width, int height, int kind, void* pixels, std::int64_t memoryLimit)
{
    int bytesPerPixel = (kind >= 0 && kind <= PIXEL_RECORD16) ? PixelKindBytes(kind) : 0;
    if (bytesPerPixel == 0)
        ThrowOutOfMemory();
    releasePixels();
    if (!ImageBlockAllowed(width, height, bytesPerPixel))
        ThrowOutOfMemory();
    width_ = width;
    height_ = height;
    sourcePath_[0] = '\0';
    std::int64_t size = std::int64_t(width) * height * bytesPerPixel;
    try {
        if (memoryLimit == 0 || memoryLimit > size) {
            pixels_ = new PixelBuffer(width, height, bytesPerPixel, pixels);
        } else if (memoryLimit >= kPagedImageBaseMemory) {
            // What the limit leaves above the base is divided by the bytes of one tile: were the
            // side 100 with 4 bytes a pixel, a tile would take 40000 bytes and 1000000 spare bytes
            // would keep 25 tiles resident. The clamps keep at least one and make the cast to int
            // fit.
            std::int64_t resident = (memoryLimit - kPagedImageBaseMemory) /
                                    (std::int64_t(kPagedTileSide) * kPagedTileSide * bytesPerPixel);
            if (resident < 1)
                resident = 1;
            if (resident > 1000000)
                resident = 1000000;
            pixels_ = new PixelBuffer(width, height, bytesPerPixel, nullptr, kPagedTileSide, kPagedTileSide,
                                      static_cast<int>(resident));
        } else {
            ThrowOutOfMemory();
        }
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    kind_ = kind;
}

int RasterImage::getSize(int* width, int* height) const
{
    if (width)
        *width = getWidth();
    if (height)
        *height = getHeight();
    return pixels_ ? 0 : -1;
}

void RasterImage::setSourcePath(const char* path)
{
    if (!path) {
        sourcePath_[0] = '\0';
        return;
    }
    std::size_t n = std::strlen(path);
    // Keeps the end of a long path, with the file name, rather than its start: of 300 characters
    // the first 41 are dropped. 259 characters and the closing zero need 260 bytes in sourcePath_.
    if (n > 259) {
        path += n - 259;
        n = 259;
    }
    std::memcpy(sourcePath_, path, n);
    sourcePath_[n] = '\0';
}

// Row-major like the pixels. An answer of 0.0 can mean a stored zero, a position outside or no
// auxiliary array.
double RasterImage::auxAt(int col, int row) const
{
    if (!aux_ || col < 0 || row < 0 || col >= width_ || row >= height_)
        return 0.0;
    return aux_[static_cast<std::size_t>(col) + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_)];
}

void RasterImage::setAux(int col, int row, double value)
{
    if (!aux_ || col < 0 || row < 0 || col >= width_ || row >= height_)
        return;
    aux_[static_cast<std::size_t>(col) + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_)] = value;
}

// ---- Pixel access ------------------------------------------------------------

int RasterImage::getPixelRGB(int x, int y, unsigned char* rgb)
{
    // The kind test also protects the caller's buffer, which is sized for one pixel of this kind:
    // copying a 16-byte pixel into 3 bytes would overrun it. The same holds for the typed
    // accessors that follow.
    return kindIs(PIXEL_RGB8) ? pixels_->getPixel(x, y, rgb) : -1;
}

int RasterImage::setPixelRGB(int x, int y, const unsigned char* rgb)
{
    return kindIs(PIXEL_RGB8) ? pixels_->setPixel(x, y, rgb) : -1;
}

int RasterImage::getPixelRGBA(int x, int y, unsigned char* rgba)
{
    return kindIs(PIXEL_RGBA8) ? pixels_->getPixel(x, y, rgba) : -1;
}

int RasterImage::setPixelRGBA(int x, int y, const unsigned char* rgba)
{
    return kindIs(PIXEL_RGBA8) ? pixels_->setPixel(x, y, rgba) : -1;
}

int RasterImage::getPixelARGB(int x, int y, unsigned char* argb)
{
    return kindIs(PIXEL_ARGB8) ? pixels_->getPixel(x, y, argb) : -1;
}

int RasterImage::setPixelARGB(int x, int y, const unsigned char* argb)
{
    return kindIs(PIXEL_ARGB8) ? pixels_->setPixel(x, y, argb) : -1;
}

int RasterImage::getPixelARGB32I(int x, int y, std::int32_t* argb)
{
    return kindIs(PIXEL_ARGB32I) ? pixels_->getPixel(x, y, argb) : -1;
}

int RasterImage::setPixelARGB32I(int x, int y, const std::int32_t* argb)
{
    return kindIs(PIXEL_ARGB32I) ? pixels_->setPixel(x, y, argb) : -1;
}

int RasterImage::getPixelRecord16(int x, int y, double* record)
{
    return kindIs(PIXEL_RECORD16) ? pixels_->getPixel(x, y, record) : -1;
}

int RasterImage::setPixelRecord16(int x, int y, const double* record)
{
    return kindIs(PIXEL_RECORD16) ? pixels_->setPixel(x, y, record) : -1;
}

int RasterImage::getPixelColor(int x, int y, ColorRGBA* color)
{
    if (!pixels_ || kind_ == PIXEL_ARGB64F || kind_ == PIXEL_NONE)
        return -1;
    unsigned char bytes[32];
    int result = pixels_->getPixel(x, y, bytes);
    switch (kind_) {
    case PIXEL_RGB8:
        *color = ColorRGBA(bytes[0] * kByteToUnit, bytes[1] * kByteToUnit, bytes[2] * kByteToUnit, 1.0f);
        break;
    case PIXEL_RGBA8:
        *color = ColorRGBA(bytes[0] * kByteToUnit, bytes[1] * kByteToUnit, bytes[2] * kByteToUnit,
                           bytes[3] * kByteToUnit);
        break;
    case PIXEL_ARGB8:
        *color = ColorRGBA(bytes[1] * kByteToUnit, bytes[2] * kByteToUnit, bytes[3] * kByteToUnit,
                           bytes[0] * kByteToUnit);
        break;
    case PIXEL_ARGB16: {
        std::uint16_t w[4];
        std::memcpy(w, bytes, sizeof w);
        *color = ColorRGBA(w[1] * kWordToUnit, w[2] * kWordToUnit, w[3] * kWordToUnit, w[0] * kWordToUnit);
        break;
    }
    // Integer and record pixels have no colour reading and come back as zeros, with the result of
    // getPixel still passed on.
    default: *color = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f); break;
    }
    return result;
}

int RasterImage::setPixelColor(int x, int y, const ColorRGBA& color)
{
    if (!pixels_ || kind_ == PIXEL_NONE)
        return -1;
    // Room for the largest kind, PIXEL_ARGB64F with its four doubles.
    unsigned char bytes[32];
    PackColor(kind_, color, bytes);
    return pixels_->setPixel(x, y, bytes);
}

bool RasterImage::holdsRun(int x, int y, int count) const
{
    // Compared with width_ - count because x + count could overflow: with a width of 10 and a
    // count of 4, x may go up to 6.
    return pixels_ && kind_ != PIXEL_NONE && count >= 0 && x >= 0 && y >= 0 && y < height_ && x <= width_ - count;
}

// Packs the colour once and repeats the bytes. A paged buffer has no address, so there the pixels
// are set one by one, and a failure leaves those before it written.
int RasterImage::fillRowColor(int x, int y, int count, const ColorRGBA& color)
{
    if (!holdsRun(x, y, count))
        return -1;
    unsigned char bytes[32];
    PackColor(kind_, color, bytes);
    const int bytesPerPixel = pixels_->bytesPerPixel();
    unsigned char* out = pixels_->pixelAddress(x, y);
    if (out && bytesPerPixel == 4) {
        // Four pixels to a store, then the last few one by one.
        unsigned char four[16];
        for (int k = 0; k < 16; k += 4)
            std::memcpy(four + k, bytes, 4);
        // A count of 10 takes two stores of four pixels and two single ones.
        int i = 0;
        for (; i + 4 <= count; i += 4, out += 16)
            std::memcpy(out, four, 16);
        for (; i < count; ++i, out += 4)
            std::memcpy(out, bytes, 4);
        return 0;
    }
    if (out) {
        for (int i = 0; i < count; ++i, out += bytesPerPixel)
            std::memcpy(out, bytes, static_cast<std::size_t>(bytesPerPixel));
        return 0;
    }
    for (int i = 0; i < count; ++i)
        if (pixels_->setPixel(x + i, y, bytes) != 0)
            return -1;
    return 0;
}

int RasterImage::setRowColors(int x, int y, int count, const ColorRGBA* colors)
{
    if (!holdsRun(x, y, count))
        return -1;
    // A null address means a paged buffer; the loop at the end then packs and stores each colour
    // singly.
    if (unsigned char* out = pixels_->pixelAddress(x, y)) {
        const int bytesPerPixel = pixels_->bytesPerPixel();
        if (kind_ == PIXEL_RGBA8) {
            PackRowRGBA8(colors, count, out);
        } else {
            for (int i = 0; i < count; ++i, out += bytesPerPixel)
                PackColor(kind_, colors[i], out);
        }
        return 0;
    }
    unsigned char bytes[32];
    for (int i = 0; i < count; ++i) {
        PackColor(kind_, colors[i], bytes);
        if (pixels_->setPixel(x + i, y, bytes) != 0)
            return -1;
    }
    return 0;
}

// ---- Rows and rectangles -----------------------------------------------------

int RasterImage::getRowRGB(int y, unsigned char* out)
{
    return kindIs(PIXEL_RGB8) ? pixels_->getRow(y, out) : -1;
}

int RasterImage::setRowRGB(int y, const unsigned char* in)
{
    return kindIs(PIXEL_RGB8) ? pixels_->setRow(y, in) : -1;
}

int RasterImage::getRowRGBA(int y, unsigned char* out)
{
    return kindIs(PIXEL_RGBA8) ? pixels_->getRow(y, out) : -1;
}

int RasterImage::setRowRGBA(int y, const unsigned char* in)
{
    return kindIs(PIXEL_RGBA8) ? pixels_->setRow(y, in) : -1;
}

int RasterImage::getRectRGB(int x0, int y0, int x1, int y1, unsigned char* out)
{
    return kindIs(PIXEL_RGB8) ? pixels_->getRect(x0, y0, x1, y1, out) : -1;
}

int RasterImage::getRectRGBA(int x0, int y0, int x1, int y1, unsigned char* out)
{
    return kindIs(PIXEL_RGBA8) ? pixels_->getRect(x0, y0, x1, y1, out) : -1;
}

// Swaps rows from both ends towards the middle: with a height of 5, row 0 with 4 and 1 with 3,
// while row 2 stays. Going through getRow and setRow makes it work for flat and paged buffers
// alike.
int RasterImage::flipVertical()
{
    if (!pixels_ || kind_ == PIXEL_NONE)
        return -1;
    std::size_t rowBytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(pixels_->bytesPerPixel());
    unsigned char* scratch = new (std::nothrow) unsigned char[2 * rowBytes];
    if (!scratch)
        ThrowOutOfMemory();
    int result = 0;
    for (int y = 0; y < height_ / 2; ++y) {
        int other = height_ - 1 - y;
        // The tests run left to right, so both rows are read before either is written, and a
        // failed read leaves the pair alone. The loop goes on after a failure, so -1 can come with
        // other rows already swapped.
        if (pixels_->getRow(y, scratch) != 0 || pixels_->getRow(other, scratch + rowBytes) != 0 ||
            pixels_->setRow(y, scratch + rowBytes) != 0 || pixels_->setRow(other, scratch) != 0)
            result = -1;
    }
    delete[] scratch;
    return result;
}

// ---- Skin bitmaps --------------------------------------------------------------

RasterImage::RasterImage(int bitmapResource)
{
    initFields();
    const BitmapAccess* access = GetBitmapAccess();
    qrBitmap* bitmap = LoadSkinWithPixels(access, bitmapResource);
    if (!bitmap)
        return;
    int width = access->width(bitmap);
    int height = access->height(bitmap);
    int bits = access->bitsPerPixel(bitmap);
    // allocate can throw while the bitmap is held by a plain pointer, so it is destroyed before
    // the exception goes on.
    try {
        allocate(width, height, PIXEL_RGBA8, nullptr, 0);
    } catch (...) {
        access->destroy(bitmap);
        throw;
    }
    access->lockPixels(bitmap);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = access->pixelAddress(bitmap, x, y);
            // Bitmap pixels lie as blue, green, red, so the outer two change places; the fourth
            // byte is taken as alpha only at 32 bits, and other depths come out opaque.
            unsigned char rgba[4] = {p[2], p[1], p[0], static_cast<unsigned char>(bits == 32 ? p[3] : 255)};
            setPixelRGBA(x, y, rgba);
        }
    }
    access->unlockPixels(bitmap);
    access->destroy(bitmap);
}

RasterImage::RasterImage(int bitmapResource, bool asARGB, int x, int y, int width, int height)
{
    initFields();
    copySkinRectangle(bitmapResource, nullptr, asARGB, x, y, width, height);
}

RasterImage::RasterImage(int bitmapResource, const unsigned char* color, bool asARGB, int x, int y, int width,
                         int height)
{
    initFields();
    copySkinRectangle(bitmapResource, color, asARGB, x, y, width, height);
}

// Copies a rectangle that starts at (x, y) in the bitmap. A size of 0 or less takes the whole
// bitmap's size, not what remains from x: a bitmap 20 wide read from x = 5 leaves the last 5
// columns zero.
void RasterImage::copySkinRectangle(int bitmapResource, const unsigned char* tint, bool asARGB, int x, int y,
                                    int width, int height)
{
    const BitmapAccess* access = GetBitmapAccess();
    qrBitmap* bitmap = LoadSkinWithPixels(access, bitmapResource);
    if (!bitmap)
        return;
    int bitmapWidth = access->width(bitmap);
    int bitmapHeight = access->height(bitmap);
    if (width <= 0)
        width = bitmapWidth;
    if (height <= 0)
        height = bitmapHeight;
    try {
        allocate(width, height, asARGB ? PIXEL_ARGB8 : PIXEL_RGBA8, nullptr, 0);
    } catch (...) {
        access->destroy(bitmap);
        throw;
    }
    access->lockPixels(bitmap);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            int bx = x + i;
            int by = y + j;
            if (bx < 0 || by < 0 || bx >= bitmapWidth || by >= bitmapHeight)
                continue;  // outside the bitmap: stays zero
            const unsigned char* p = access->pixelAddress(bitmap, bx, by);
            unsigned char r = tint ? tint[0] : p[2];
            unsigned char g = tint ? tint[1] : p[1];
            unsigned char b = tint ? tint[2] : p[0];
            // With a tint the bitmap serves as a mask: its red byte becomes the alpha, so a red of
            // 128 gives the tint at alpha 128. Without one the copy is opaque.
            unsigned char a = tint ? p[2] : 255;
            if (asARGB) {
                unsigned char argb[4] = {a, r, g, b};
                setPixelARGB(i, j, argb);
            } else {
                unsigned char rgba[4] = {r, g, b, a};
                setPixelRGBA(i, j, rgba);
            }
        }
    }
    access->unlockPixels(bitmap);
    access->destroy(bitmap);
}
