/*
 * Turns a skin bitmap into a sampler: its pixels are copied into a new RGB image, the sampler is
 * built over that image, and a loaded bitmap is destroyed on success and on failure alike.
 */
#include "images/BitmapSampler.h"

#include <new>

#include "core/errors.h"
#include "images/AreaSampler.h"
#include "images/BitmapAccess.h"
#include "images/RasterImage.h"

int loadBitmapSampler(int resource, const char* name, AreaSampler** out)
{
    const BitmapAccess* access = GetBitmapAccess();
    // Without installed operations the pointer stays null, so the check below returns before
    // access is used.
    qrBitmap* bitmap = access ? access->loadSkin(resource) : nullptr;
    if (!bitmap)
        return -1;
    if (!access->hasPixels(bitmap)) {
        access->destroy(bitmap);
        return -1;
    }
    const int width = access->width(bitmap);
    const int height = access->height(bitmap);
    RasterImage* image = nullptr;
    AreaSampler* sampler = nullptr;
    try {
        image = new RasterImage(width, height, 3, 8, name, 0, false);
        access->lockPixels(bitmap);
        for (int i = 0; i < height; ++i) {
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = access->pixelAddress(bitmap, x, height - 1 - i);
                unsigned char rgb[3] = {p[2], p[1], p[0]};
                image->setPixelRGB(x, i, rgb);
            }
        }
        access->unlockPixels(bitmap);
        sampler = new AreaSampler();
        sampler->buildFromImage(image, name, true, false);
    } catch (const std::bad_alloc&) {
        delete image;
        access->destroy(bitmap);
        ThrowOutOfMemory();
    } catch (...) {
        delete image;
        access->destroy(bitmap);
        throw;
    }
    access->destroy(bitmap);
    // A caller that passes no out still gets 0; the sampler is then deleted here.
    if (out)
        *out = sampler;
    else
        delete sampler;
    return 0;
}
