/*
 * Turns an optional region into inclusive pixel bounds. The box is clamped as a copy, so the
 * caller's region stays unchanged, and its corners are then truncated: 2.7 to 5.9 becomes columns
 * 2 to 5.
 */
#include "images/ImageRegion.h"

#include "geometry2d/Planar2.h"

bool RegionPixelBounds(const Box2* region, int width, int height, PixelBounds* bounds)
{
    if (width < 1 || height < 1)
        return false;
    if (!region) {
        *bounds = PixelBounds{0, 0, width - 1, height - 1};
        return true;
    }
    if (region->isEmpty())
        return false;
    Box2 box = *region;
    box.clampTo(0.0, 0.0, width - 1, height - 1);
    if (box.isEmpty())
        return false;
    *bounds = PixelBounds{static_cast<int>(box.x.min), static_cast<int>(box.y.min), static_cast<int>(box.x.max),
                          static_cast<int>(box.y.max)};
    return bounds->x0 <= bounds->x1 && bounds->y0 <= bounds->y1;
}
