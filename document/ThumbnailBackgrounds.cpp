// The built-in thumbnail backgrounds, filled from their grey tables.
#include "document/ThumbnailBackgrounds.h"

#include <new>

#include "core/errors.h"
#include "document/DefaultsLibrary.h"
#include "images/ImageCache.h"
#include "images/RasterImage.h"

namespace {

// Makes the three grey pictures at most once each, after the defaults library is present, and
// hands out plain pointers to them for the thumbnail composites. These pointers are the shared
// state: creation fills just the null ones, so a repeated call makes nothing twice. Clearing drops
// them without freeing, deleting frees them first, and before creation the getters answer null.
RasterImage* gBall = nullptr;
RasterImage* gLight = nullptr;
RasterImage* gDirection = nullptr;

// A new RGB image of size x size from the table.
RasterImage* GreyImage(const unsigned char* greys, int size)
{
    RasterImage* image = new (std::nothrow) RasterImage(size, size, 0);
    if (!image)
        ThrowOutOfMemory();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Row y starts at y * size, so in a 50-wide picture x = 3, y = 2 reads byte 103.
            const unsigned char g = greys[y * size + x];
            const unsigned char rgb[3] = {g, g, g};
            image->setPixelRGB(x, y, rgb);
        }
    return image;
}

}  // namespace

int CreateBuiltInImages()
{
    const int loaded = LoadDefaultsLibrary();
    if (!DefaultsLibrary())
        return -1;
    if (!gBall)
        gBall = GreyImage(kBallBackgroundGreys, 50);
    if (!gLight)
        gLight = GreyImage(kLightBackgroundGreys, 50);
    if (!gDirection)
        gDirection = GreyImage(kDirectionBackgroundGreys, 45);
    return loaded == 0 ? 0 : -1;
}

RasterImage* BuiltInImages(RasterImage** ball)
{
    if (ball)
        *ball = gBall;
    return gLight;
}

RasterImage* BallBackground()
{
    return gBall;
}

RasterImage* LightBackground()
{
    return gLight;
}

RasterImage* DirectionBackground()
{
    return gDirection;
}

void SetBuiltInImages(RasterImage* ball, RasterImage* light)
{
    gBall = ball;
    gLight = light;
}

void ClearBuiltInImages()
{
    gBall = gLight = gDirection = nullptr;
}

void DeleteBuiltInImages()
{
    DeleteDefaultsLibrary();
    delete gLight;
    delete gBall;
    delete gDirection;
    // The pointers go back to null, so that a later creation makes new pictures instead of handing
    // out freed ones.
    ClearBuiltInImages();
}

void ReleaseSpecialImages()
{
    ClearSpecialImageCache();
}
