// Conversions and compositing: crop, ARGB copies, premultiplication,
// compositing over a background, area resampling and bitmap conversion.
#include <new>
#include <vector>

#include "core/errors.h"
#include "images/BitmapAccess.h"
#include "images/RasterImage.h"

namespace {

RasterImage* newImage(int width, int height, int kind)
{
    // Translates a failed allocation into the library's own failure. There is no return after the
    // handler, so ThrowOutOfMemory must not come back. The new image belongs to whoever receives
    // the pointer.
    try {
        return new RasterImage(width, height, kind);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
}

unsigned char addSaturated(int a, int b)
{
    // The sum is formed in int so that it cannot wrap: 200 + 100 gives 255, not 44. Only the upper
    // end is clamped, as both operands are expected to be non-negative.
    int s = a + b;
    return static_cast<unsigned char>(s > 255 ? 255 : s);
}

}  // namespace

RasterImage* RasterImage::crop(int x, int y, int width, int height, bool flipped)
{
    if (!pixels_)
        return nullptr;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    // An unusable size means the full side. Sizes are settled before positions because the shift
    // below relies on width and height fitting the image.
    if (width < 1 || width > width_)
        width = width_;
    if (height < 1 || height > height_)
        height = height_;
    // A window that sticks out is moved back, not shrunk: in an image 100 wide, x 80 with width 40
    // becomes x 60 with width 40.
    if (x + width > width_)
        x = width_ - width;
    if (y + height > height_)
        y = height_ - height;
    // Kinds other than the three 8-bit colour ones get a result of the right size and kind, but
    // none of their pixels are copied.
    RasterImage* result = newImage(width, height, kind_);
    if (kind_ != PIXEL_RGB8 && kind_ != PIXEL_RGBA8 && kind_ != PIXEL_ARGB8)
        return result;
    unsigned char pixel[4];
    for (int i = 0; i < height; ++i) {
        // Flipped: the crop's rows are taken from the bottom of the window up.
        int sy = flipped ? y + height - 1 - i : y + i;
        for (int j = 0; j < width; ++j) {
            pixels_->getPixel(x + j, sy, pixel);
            result->pixels_->setPixel(j, i, pixel);
        }
    }
    return result;
}

RasterImage* RasterImage::toARGB(bool flipped)
{
    if (!pixels_)
        return nullptr;
    // The source stays as it is. For kinds that are not 8-bit colour the new image is returned
    // without any pixel being set.
    RasterImage* result = newImage(width_, height_, PIXEL_ARGB8);
    if (kind_ != PIXEL_RGB8 && kind_ != PIXEL_RGBA8 && kind_ != PIXEL_ARGB8)
        return result;
    unsigned char p[4];
    for (int i = 0; i < height_; ++i) {
        int sy = flipped ? height_ - 1 - i : i;
        for (int x = 0; x < width_; ++x) {
            pixels_->getPixel(x, sy, p);
            unsigned char argb[4];
            if (kind_ == PIXEL_RGB8) {
                argb[0] = 255;
                argb[1] = p[0];
                argb[2] = p[1];
                argb[3] = p[2];
            } else if (kind_ == PIXEL_RGBA8) {
                argb[0] = p[3];
                argb[1] = p[0];
                argb[2] = p[1];
                argb[3] = p[2];
            } else {
                // The order already matches, so for an ARGB source this amounts to a copy,
                // optionally flipped.
                argb[0] = p[0];
                argb[1] = p[1];
                argb[2] = p[2];
                argb[3] = p[3];
            }
            result->setPixelARGB(x, i, argb);
        }
    }
    return result;
}

void RasterImage::premultiplyAlpha()
{
    if (!kindIs(PIXEL_RGBA8))
        return;
    unsigned char p[4];
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            pixels_->getPixel(x, y, p);
            // The constant is 1 / 255. Products are truncated, so a channel of 200 with alpha 128
            // becomes 100 (from 100.39). The image is changed in place and nothing records that,
            // so a second call darkens it again.
            double a = p[3] * 0.00392156862745098;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>(static_cast<int>(p[c] * a));
            pixels_->setPixel(x, y, p);
        }
    }
}

int RasterImage::compositeOver(RasterImage* background)
{
    // All requirements are checked before the first write, so a return of -1 means this image is
    // unchanged. The background is only read.
    if (!background || !pixels_ || !background->pixels_ || kind_ != PIXEL_RGBA8)
        return -1;
    if (background->kind_ != PIXEL_RGB8 && background->kind_ != PIXEL_RGBA8)
        return -1;
    if (background->width_ != width_ || background->height_ != height_)
        return -1;
    const bool bgAlpha = background->kind_ == PIXEL_RGBA8;
    unsigned char fg[4], bg[4] = {0, 0, 0, 0};
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            pixels_->getPixel(x, y, fg);
            if (fg[3] == 255)
                continue;
            background->pixels_->getPixel(x, y, bg);
            // A fully transparent pixel takes the background's colour outright, so any colour left
            // under zero alpha is not added in. Over an RGB background its alpha stays 0.
            if (fg[3] == 0) {
                fg[0] = bg[0];
                fg[1] = bg[1];
                fg[2] = bg[2];
                if (bgAlpha)
                    fg[3] = bg[3];
            } else {
                // The foreground colour is added unscaled, which is right for premultiplied
                // pixels. With colour 100, alpha 128 and background 200, k is about 0.498 and the
                // result is 100 + 99 = 199. Saturation catches colours that exceed their alpha.
                float k = 1.0f - fg[3] / 255.0f;
                for (int c = 0; c < 3; ++c)
                    fg[c] = addSaturated(fg[c], static_cast<int>(bg[c] * k));
                if (bgAlpha)
                    fg[3] = addSaturated(fg[3], static_cast<int>(bg[3] * k));
            }
            setPixelRGBA(x, y, fg);
        }
    }
    return 0;
}

int RasterImage::resampleInto(RasterImage* destination)
{
    if (!destination || !pixels_ || !destination->pixels_)
        return 0;
    const int sw = width_, sh = height_;
    const int dw = destination->width_, dh = destination->height_;
    std::vector<ColorRGBA> acc;
    try {
        acc.assign(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh), ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    for (int sy = 0; sy < sh; ++sy) {
        for (int sx = 0; sx < sw; ++sx) {
            ColorRGBA c(0.0f, 0.0f, 0.0f, 0.0f);
            getPixelColor(sx, sy, &c);
            // The source pixel's footprint in destination coordinates. Neighbouring footprints
            // share their edges and together cover the destination, so the weights reaching each
            // destination pixel add up to 1 and no division is needed afterwards.
            double x0 = static_cast<double>(sx) * dw / sw, x1 = static_cast<double>(sx + 1) * dw / sw;
            double y0 = static_cast<double>(sy) * dh / sh, y1 = static_cast<double>(sy + 1) * dh / sh;
            int dxFirst = static_cast<int>(x0) > 0 ? static_cast<int>(x0) : 0;
            int dxLast = static_cast<int>(x1) < dw - 1 ? static_cast<int>(x1) : dw - 1;
            int dyFirst = static_cast<int>(y0) > 0 ? static_cast<int>(y0) : 0;
            int dyLast = static_cast<int>(y1) < dh - 1 ? static_cast<int>(y1) : dh - 1;
            for (int dy = dyFirst; dy <= dyLast; ++dy) {
                // The weight is the overlap of footprint and destination pixel along one axis.
                // Shrinking 8 columns to 2, source column 1 covers 0.25 to 0.5, so column 0
                // receives 1 - 0.25 - 0.5 = 0.25. A pixel that merely touches the footprint's end
                // gets weight 0.
                double wy = 1.0;
                if (dy < y0)
                    wy = 1.0 - (y0 - dy);
                if (dy + 1 > y1)
                    wy -= (dy + 1) - y1;
                for (int dx = dxFirst; dx <= dxLast; ++dx) {
                    double wx = 1.0;
                    if (dx < x0)
                        wx = 1.0 - (x0 - dx);
                    if (dx + 1 > x1)
                        wx -= (dx + 1) - x1;
                    double w = wx * wy;
                    ColorRGBA& a = acc[static_cast<std::size_t>(dx) + static_cast<std::size_t>(dy) * dw];
                    a.r += static_cast<float>(c.r * w);
                    a.g += static_cast<float>(c.g * w);
                    a.b += static_cast<float>(c.b * w);
                    a.a += static_cast<float>(c.a * w);
                }
            }
        }
    }
    // Written only after the whole source has been read, since one destination pixel may gather
    // from many source pixels.
    for (int dy = 0; dy < dh; ++dy)
        for (int dx = 0; dx < dw; ++dx)
            destination->setPixelColor(dx, dy,
                                       acc[static_cast<std::size_t>(dx) + static_cast<std::size_t>(dy) * dw]);
    return 0;
}

qrBitmap* RasterImage::toBitmap(RasterImage* background, qrBitmap* bitmap, bool blackBorder)
{
    const BitmapAccess* access = GetBitmapAccess();
    // The bitmap passed in is returned untouched, so a null one stays null here; a blank one is
    // made only once access and pixels are known to exist.
    if (!access || !pixels_)
        return bitmap;
    if (!bitmap) {
        bitmap = access->makeBlank(width_, height_, 24);
        if (!bitmap)
            ThrowOutOfMemory();
    }
    // The loop reads through direct pixel addresses, which is why paged storage is excluded, and
    // it needs an alpha channel.
    if ((kind_ != PIXEL_RGBA8 && kind_ != PIXEL_ARGB8) || pixels_->isPaged())
        return bitmap;
    const int bw = access->width(bitmap);
    const int bh = access->height(bitmap);
    const int bytes = access->bitsPerPixel(bitmap) / 8;
    // Three bytes are written per pixel, so a shallower bitmap would be overrun. Leaving before
    // lockPixels also keeps lock and unlock paired.
    if (bytes < 3)
        return bitmap;
    access->lockPixels(bitmap);
    for (int y = 0; y < height_ && y < bh; ++y) {
        for (int x = 0; x < width_ && x < bw; ++x) {
            unsigned char* out = access->pixelAddress(bitmap, x, y);
            // The border follows the image's own edges, not the bitmap's; in a smaller bitmap the
            // right or bottom line falls outside and is not drawn.
            bool border = x == 0 || y == 0 || x == width_ - 1 || y == height_ - 1;
            if (blackBorder && border) {
                out[0] = out[1] = out[2] = 0;
                continue;
            }
            unsigned char* p = pixels_->pixelAddress(x, y);
            unsigned char* alpha = kind_ == PIXEL_RGBA8 ? p + 3 : p;
            unsigned char* rgb = kind_ == PIXEL_RGBA8 ? p : p + 1;
            double a = *alpha / 255.0;
            unsigned char value[3];
            // A background of another kind is ignored, and the pixel is then blended towards
            // black.
            if (background && background->pixels_ && background->kind_ == kind_) {
                if (*alpha == 0)
                    rgb[0] = rgb[1] = rgb[2] = 0;
                unsigned char bgPixel[4];
                background->pixels_->getPixel(x, y, bgPixel);
                const unsigned char* bgRgb = kind_ == PIXEL_RGBA8 ? bgPixel : bgPixel + 1;
                // Here the colour is scaled by its alpha, so unlike compositeOver this expects
                // pixels that are not premultiplied. Colour 200 with alpha 128 over 100 gives
                // 100.39 + 49.80, truncated to 150.
                for (int c = 0; c < 3; ++c)
                    value[c] = static_cast<unsigned char>(static_cast<int>(rgb[c] * a + bgRgb[c] * (1.0 - a)));
            } else {
                for (int c = 0; c < 3; ++c)
                    value[c] = static_cast<unsigned char>(static_cast<int>(rgb[c] * a));
            }
            // The bitmap takes blue first; a fourth byte, if there is one, is left as it was.
            out[0] = value[2];
            out[1] = value[1];
            out[2] = value[0];
        }
    }
    access->unlockPixels(bitmap);
    return bitmap;
}
