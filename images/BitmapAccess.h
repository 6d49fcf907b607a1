// How the image code reaches the toolkit's bitmaps (qrBitmap).
//
// The toolkit sits above the images, so it installs these operations at
// start-up; the skin-bitmap constructors of RasterImage, RasterImage::toBitmap
// and loadBitmapSampler go through them.  Without them installed, skin
// bitmaps have no pixels and toBitmap makes no bitmap.
#pragma once

class qrBitmap;

struct BitmapAccess {
    // The skin bitmap with that resource number (a new object), or null.
    qrBitmap* (*loadSkin)(int resource);
    // A blank bitmap of width x height at 24 or 32 bits, or null.
    qrBitmap* (*makeBlank)(int width, int height, int bitsPerPixel);
    // Deletes a bitmap made by either of the above.
    void (*destroy)(qrBitmap* bitmap);
    // True when the bitmap holds pixels.
    bool (*hasPixels)(const qrBitmap* bitmap);
    int (*width)(const qrBitmap* bitmap);
    int (*height)(const qrBitmap* bitmap);
    int (*bitsPerPixel)(const qrBitmap* bitmap);
    // Address of pixel (x, y): bytes B, G, R (and A at 32 bits); row 0 is the top line.
    unsigned char* (*pixelAddress)(qrBitmap* bitmap, int x, int y);
    void (*lockPixels)(qrBitmap* bitmap);
    void (*unlockPixels)(qrBitmap* bitmap);
};

// Installs the operations (copied); null removes them.
void SetBitmapAccess(const BitmapAccess* access);
// The installed operations, or null.
const BitmapAccess* GetBitmapAccess();
