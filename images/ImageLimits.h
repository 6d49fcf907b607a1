// Size limits for every image, pixel block and summed-area table.
//
// Dimensions come from untrusted file headers, so sizes are computed in 64-bit
// arithmetic and checked against these limits before anything is allocated.
#pragma once

#include <cstdint>

// The largest width or height of an image, in pixels.
constexpr std::int64_t kMaxImageSide = 32768;
// The largest block of pixels, or summed-area table, in bytes.
constexpr std::int64_t kMaxImageBytes = std::int64_t(1) << 31;

// True when an image of width x height elements of elementBytes each may be
// allocated: both sides in 1 .. kMaxImageSide and the block within
// kMaxImageBytes.
inline bool ImageBlockAllowed(std::int64_t width, std::int64_t height, std::int64_t elementBytes)
{
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return false;
    if (elementBytes < 0)
        return false;
    return width * height * elementBytes <= kMaxImageBytes;
}
