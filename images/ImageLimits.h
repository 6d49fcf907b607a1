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
// The largest side of a thumbnail, in any of its stored forms.
constexpr int kMaxThumbnailSide = 1024;
// Compressed images: any picture of up to kCompressedFreePixels pixels is
// decoded; a larger one needs at least one byte of data for every
// kCompressedPixelsPerByte pixels.  Real files stay far below that ratio (a
// one-colour JPEG takes about one bit per 8 x 8 block of each scan); a file
// beyond it declares a picture its data cannot hold.
constexpr std::int64_t kCompressedFreePixels = std::int64_t(1) << 22;
constexpr std::int64_t kCompressedPixelsPerByte = 2048;

// True when width x height pixels may be decoded from dataBytes of data.
inline bool CompressedSizePlausible(std::int64_t width, std::int64_t height, std::int64_t dataBytes)
{
    const std::int64_t pixels = width * height;
    return pixels <= kCompressedFreePixels || (dataBytes > 0 && pixels / kCompressedPixelsPerByte <= dataBytes);
}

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
