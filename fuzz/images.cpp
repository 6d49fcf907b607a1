// Image files read as an image map reads them, then used as the map uses them.  The first byte
// picks the reader (0 Targa, 1 SGI, 2 JPEG, counted modulo 3) and, in the bit of its value / 3,
// whether the map premultiplies the colours; the rest is the file.
//
// The map reads the file through the image cache's source (its sampler keeps the picture), looks
// up texels and area averages for the render, hands the preview's texture the picture over a
// background (the kept picture released into the sampler's sums first), and makes the file's
// thumbnail, resampled from the picture and turned upright.
#include <new>
#include <vector>

#include "core/Color.h"
#include "fuzz/FuzzSupport.h"
#include "images/AreaSampler.h"
#include "images/ImageCache.h"
#include "images/RasterImage.h"
#include "toolkit/qrBitmap.h"

namespace {

// The render's look-ups: the middle texel and the averages over the whole picture and a corner.
void Sample(AreaSampler* sampler, int width, int height)
{
    RasterImage* picture = sampler->getImage(ColorRGBA(0, 0, 0, 0), true);
    ColorRGBA colour;
    if (picture)
        picture->getPixelColor(width / 2, height / 2, &colour);
    sampler->areaAverage(0.0, 0.0, width - 1.0, height - 1.0, &colour);
    sampler->areaAverage(width - 1.5, 0.0, width + 3.0, 2.5, &colour);
    float value = 0.0f;
    sampler->channel(colour, 3, &value);
}

// The preview's texture: the picture over the background, row by row.
void Texture(AreaSampler* sampler, bool premultiplied)
{
    if (sampler->keptImage())
        sampler->releaseImage();
    RasterImage* picture = sampler->getImage(ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f), !premultiplied);
    if (!picture)
        return;
    std::vector<unsigned char> row(static_cast<size_t>(picture->getWidth()) * 4);
    for (int y = 0; y < picture->getHeight(); ++y) {
        if (picture->getKind() == PIXEL_RGB8) {
            picture->getRowRGB(y, row.data());
        } else {
            ColorRGBA c;
            for (int x = 0; x < picture->getWidth(); ++x)
                picture->getPixelColor(x, y, &c);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kNames[] = {"input.tga", "input.sgi", "input.jpg"};
    const bool premultiply = (data[0] / 3) % 2 != 0;
    const std::string path = fuzz::WriteInput(kNames[data[0] % 3], data + 1, size - 1);
    try {
        ImageSource source(path.c_str(), nullptr, 0.0, premultiply);
        AreaSampler* sampler = source.getSampler();
        int width = 0, height = 0;
        if (!sampler || sampler->getSize(&width, &height) != 0 || width < 1 || height < 1)
            return 0;
        Sample(sampler, width, height);
        Texture(sampler, premultiply);
        // The thumbnail of the image file, read again as the map's file makes it.
        try {
            qrBitmap thumbnail(path.c_str(), 48, 36);
        } catch (int) {
            // No pixels could be made: the file keeps no thumbnail.
        }
    } catch (const std::bad_alloc&) {
        // An image too big for memory is refused by the caller's guard.
    }
    return 0;
}
