/*
 * Stores pixels row after row, either in one flat block or in a TileStore, behind one set of
 * calls. The constructor settles the storage for good: a flat buffer has data_ set and tiles_
 * null, a paged one the reverse, and the copying methods branch on tiles_. Single-pixel calls move
 * outside coordinates to the nearest edge pixel, while row and rectangle calls refuse them.
 */
#include "images/PixelBuffer.h"

#include <cassert>
#include <cstring>

#include "core/errors.h"
#include "images/ImageLimits.h"

int PixelKindBytes(int kind)
{
    switch (kind) {
    case PIXEL_RGB8: return 3;
    case PIXEL_RGBA8:
    case PIXEL_ARGB8: return 4;
    case PIXEL_ARGB16: return 8;
    case PIXEL_ARGB32I:
    case PIXEL_RECORD16: return 16;
    case PIXEL_ARGB64F: return 32;
    default: return 0;
    }
}

bool PixelKindHasAlpha(int kind)
{
    return kind == PIXEL_RGBA8 || kind == PIXEL_ARGB16 || kind == PIXEL_ARGB32I || kind == PIXEL_ARGB64F;
}

// Caller memory must hold width x height x bytesPerPixel bytes and outlive the buffer; hostBlock_
// then stays unused, so the destructor leaves that memory alone.
PixelBuffer::PixelBuffer(int width, int height, int bytesPerPixel, void* callerMemory)
    : width_(width), height_(height), bytesPerPixel_(bytesPerPixel)
{
    if (!ImageBlockAllowed(width, height, bytesPerPixel))
        ThrowOutOfMemory();
    if (callerMemory) {
        data_ = static_cast<unsigned char*>(callerMemory);
        ownsData_ = false;
        return;
    }
    std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                       static_cast<std::size_t>(bytesPerPixel);
    data_ = static_cast<unsigned char*>(hostBlock_.allocateZeroed(size, 1));
    if (!data_)
        ThrowOutOfMemory();
    ownsData_ = true;
}

PixelBuffer::PixelBuffer(int width, int height, int bytesPerPixel, const char* backingPath, int tileWidth,
                         int tileHeight, int residentTiles)
    : width_(width), height_(height), bytesPerPixel_(bytesPerPixel)
{
    if (!ImageBlockAllowed(width, height, bytesPerPixel))
        ThrowOutOfMemory();
    tiles_ = new TileStore(width, height, tileWidth, tileHeight, bytesPerPixel, residentTiles, backingPath);
    ownsData_ = true;
}

PixelBuffer::~PixelBuffer()
{
    delete tiles_;
    hostBlock_.release();
}

// In a buffer 10 wide, x = 12 becomes 9 and the answer is false. The buffer needs at least one
// pixel for the result to name one.
bool PixelBuffer::clamp(int* x, int* y) const
{
    bool inside = true;
    if (*x < 0) {
        *x = 0;
        inside = false;
    }
    if (*x > width_ - 1) {
        *x = width_ - 1;
        inside = false;
    }
    if (*y < 0) {
        *y = 0;
        inside = false;
    }
    if (*y > height_ - 1) {
        *y = height_ - 1;
        inside = false;
    }
    return inside;
}

unsigned char* PixelBuffer::pixelAddress(int x, int y) const
{
    if (!data_)
        return nullptr;
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    // The arithmetic is done in size_t so that large images do not overflow int. With a width of
    // 100 and 4 bytes a pixel, (3, 2) lies at byte 812.
    return data_ + (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)) *
                       static_cast<std::size_t>(bytesPerPixel_);
}

int PixelBuffer::getPixel(int x, int y, void* out)
{
    bool inside = clamp(&x, &y);
    if (tiles_) {
        const unsigned char* p = tiles_->pixelPointer(x, y);
        if (!p)
            return -1;
        std::memcpy(out, p, static_cast<std::size_t>(bytesPerPixel_));
    } else {
        std::memcpy(out, pixelAddress(x, y), static_cast<std::size_t>(bytesPerPixel_));
    }
    // An outside coordinate gives -1 although out holds the nearest edge pixel; a failed tile
    // above gives -1 with out untouched.
    return inside ? 0 : -1;
}

int PixelBuffer::setPixel(int x, int y, const void* in)
{
    bool inside = clamp(&x, &y);
    if (tiles_) {
        if (!tiles_->setPixel(x, y, in))
            return -1;
    } else {
        std::memcpy(pixelAddress(x, y), in, static_cast<std::size_t>(bytesPerPixel_));
    }
    // For an outside coordinate the edge pixel has been overwritten even though the answer is -1.
    return inside ? 0 : -1;
}

int PixelBuffer::getRect(int x0, int y0, int x1, int y1, void* out)
{
    if (x0 < 0 || y0 < 0 || x1 >= width_ || y1 >= height_ || x1 < x0 || y1 < y0)
        return -1;
    if (tiles_)
        return tiles_->getRect(x0, y0, x1, y1, out);
    unsigned char* dst = static_cast<unsigned char*>(out);
    // Rows are packed without gaps: columns 2 to 5 of a 4-byte image give 16 bytes a row.
    std::size_t run = static_cast<std::size_t>(x1 - x0 + 1) * static_cast<std::size_t>(bytesPerPixel_);
    for (int y = y0; y <= y1; ++y) {
        std::memcpy(dst, pixelAddress(x0, y), run);
        dst += run;
    }
    return 0;
}

int PixelBuffer::getRow(int y, void* out)
{
    if (y < 0 || y >= height_)
        return -1;
    if (tiles_)
        return tiles_->getRect(0, y, width_ - 1, y, out);
    std::memcpy(out, pixelAddress(0, y),
                static_cast<std::size_t>(width_) * static_cast<std::size_t>(bytesPerPixel_));
    return 0;
}

int PixelBuffer::setRow(int y, const void* in)
{
    if (y < 0 || y >= height_)
        return -1;
    if (tiles_)
        return tiles_->putRect(0, y, width_ - 1, y, in);
    std::memcpy(pixelAddress(0, y), in,
                static_cast<std::size_t>(width_) * static_cast<std::size_t>(bytesPerPixel_));
    return 0;
}
