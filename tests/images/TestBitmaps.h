// A test-local stand-in for the toolkit's bitmaps, installed through
// SetBitmapAccess: 24- or 32-bit pixels B, G, R(, A), top line in row 0, and
// a tiny table of skin resources.
#pragma once

#include <vector>

#include "images/BitmapAccess.h"

class qrBitmap {
public:
    qrBitmap(int w, int h, int bits)
        : width(w), height(h), bitsPerPixel(bits), pixels(static_cast<std::size_t>(w) * h * (bits / 8), 0)
    {
    }
    unsigned char* at(int x, int y)
    {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * (bitsPerPixel / 8);
    }
    int width, height, bitsPerPixel;
    std::vector<unsigned char> pixels;
};

namespace testbitmaps {

// Resource 500: 3 x 2 at 24 bits, pixel (x, y) = B 10x, G 100 + y, R 200.
// Resource 501: 2 x 2 at 32 bits, pixel (x, y) = B 1, G 2, R 3 + x, A 40 + y.
inline qrBitmap* loadSkin(int resource)
{
    if (resource == 500) {
        qrBitmap* b = new qrBitmap(3, 2, 24);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                unsigned char* p = b->at(x, y);
                p[0] = static_cast<unsigned char>(10 * x);
                p[1] = static_cast<unsigned char>(100 + y);
                p[2] = 200;
            }
        return b;
    }
    if (resource == 501) {
        qrBitmap* b = new qrBitmap(2, 2, 32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                unsigned char* p = b->at(x, y);
                p[0] = 1;
                p[1] = 2;
                p[2] = static_cast<unsigned char>(3 + x);
                p[3] = static_cast<unsigned char>(40 + y);
            }
        return b;
    }
    return nullptr;
}

inline void install()
{
    BitmapAccess access;
    access.loadSkin = loadSkin;
    access.makeBlank = [](int w, int h, int bits) { return new qrBitmap(w, h, bits); };
    access.destroy = [](qrBitmap* b) { delete b; };
    access.hasPixels = [](const qrBitmap* b) { return !b->pixels.empty(); };
    access.width = [](const qrBitmap* b) { return b->width; };
    access.height = [](const qrBitmap* b) { return b->height; };
    access.bitsPerPixel = [](const qrBitmap* b) { return b->bitsPerPixel; };
    access.pixelAddress = [](qrBitmap* b, int x, int y) { return b->at(x, y); };
    access.lockPixels = [](qrBitmap*) {};
    access.unlockPixels = [](qrBitmap*) {};
    SetBitmapAccess(&access);
}

}  // namespace testbitmaps
