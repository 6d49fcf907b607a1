// Pixel storage of a RasterImage: one flat block (from the host's memory
// handles, or memory the caller supplies) or a TileStore paged to disk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "images/TileStore.h"
#include "platform/hostsdk/HostMemoryBlock.h"

// The pixel layouts of a RasterImage (channels in memory order).
enum PixelKind : int {
    PIXEL_RGB8 = 0,      // R, G, B                       3 bytes
    PIXEL_RGBA8 = 1,     // R, G, B, A                    4 bytes
    PIXEL_ARGB8 = 2,     // A, R, G, B (counts as opaque) 4 bytes
    PIXEL_ARGB16 = 3,    // A, R, G, B, unsigned 16-bit   8 bytes
    PIXEL_ARGB32I = 4,   // A, R, G, B, 32-bit integers  16 bytes
    PIXEL_RECORD16 = 5,  // two doubles                  16 bytes
    PIXEL_ARGB64F = 6,   // A, R, G, B, doubles          32 bytes
    PIXEL_NONE = 7       // no pixel storage
};

// Bytes per pixel of a kind; 0 for PIXEL_NONE and unknown kinds.
int PixelKindBytes(int kind);
// Kinds 1, 3, 4 and 6.
bool PixelKindHasAlpha(int kind);

class PixelBuffer {
public:
    // Flat buffer over caller memory (not owned), or, with null, over a new
    // zero-filled host block.  Throws the out-of-memory failure.
    PixelBuffer(int width, int height, int bytesPerPixel, void* callerMemory);
    // Paged buffer over a TileStore (backingPath null: a fresh temporary file).
    PixelBuffer(int width, int height, int bytesPerPixel, const char* backingPath, int tileWidth, int tileHeight,
                int residentTiles);
    ~PixelBuffer();

    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int bytesPerPixel() const { return bytesPerPixel_; }
    bool ownsData() const { return ownsData_; }
    bool isPaged() const { return tiles_ != nullptr; }
    unsigned char* data() const { return data_; }
    TileStore* tileStore() const { return tiles_; }

    // Clamps (x, y) to the buffer; false when it had to.
    bool clamp(int* x, int* y) const;

    // Copies one pixel out of / into the buffer after clamping.  0, or -1
    // when (x, y) lay outside or a paged pixel could not be had.
    int getPixel(int x, int y, void* out);
    int setPixel(int x, int y, const void* in);
    // Inclusive rectangle packed into out, rows y0..y1; 0, or -1 when it does
    // not lie in the buffer (nothing copied) or a paged pixel fails.
    int getRect(int x0, int y0, int x1, int y1, void* out);
    // One whole row; 0, or -1 when y is outside or a paged row fails.
    int getRow(int y, void* out);
    int setRow(int y, const void* in);
    // Address of pixel (x, y) in the flat block, unchecked (asserted in debug
    // builds); null for a paged buffer.
    unsigned char* pixelAddress(int x, int y) const;

private:
    int width_;
    int height_;
    int bytesPerPixel_;
    unsigned char* data_ = nullptr;
    bool ownsData_ = false;
    HostMemoryBlock hostBlock_;
    TileStore* tiles_ = nullptr;
};
