// The pixels an image operation works on: a region truncated to whole pixels
// and intersected with the image, or the whole image.
#pragma once

class Box2;

struct PixelBounds {
    int x0 = 0;
    int y0 = 0;
    int x1 = -1;
    int y1 = -1;
};

// The bounds of the region in an image of width x height, or of the whole
// image without a region; false (and nothing to do) when the region is empty
// or lies outside the image, or the image has no pixels.
bool RegionPixelBounds(const Box2* region, int width, int height, PixelBounds* bounds);
