// AreaSampler: the summed-area table of an image, answering area-averaged
// colours over any rectangle of texels in constant time.
//
// Entry (x, y) holds the unsigned 32-bit sums of every channel byte over the
// texels (0..x, 0..y); row 0 is the image's row 0 (the bottom line).  Sums
// wrap beyond 2^32 / 255 texels; the box arithmetic stays exact modulo 2^32.
//
// Sources of kinds RGB8 and RGBA8 are read row by row (flat or paged);
// ARGB8 and ARGB16 are converted to 8-bit channels; other kinds, and images
// without pixels, give an empty sampler (size 0 x 0, no table).
#pragma once

#include <cstdint>

#include "core/Color.h"
#include "platform/hostsdk/HostMemoryBlock.h"

class RasterImage;

class AreaSampler {
public:
    AreaSampler() = default;
    // Loads the image file by its extension and builds the sampler named by
    // the path; keeps the image when keep is set.
    AreaSampler(const char* path, bool keep, bool premultiply);
    ~AreaSampler();

    AreaSampler(const AreaSampler&) = delete;
    AreaSampler& operator=(const AreaSampler&) = delete;

    // setSource; with keep the sampler takes the image over.
    void buildFromImage(RasterImage* image, const char* name, bool keep, bool premultiply);
    // Takes size, alpha and name from the image (its source path when name
    // is null); builds the table at once unless keep is set.  Does not take
    // the image over.
    void setSource(RasterImage* image, const char* name, bool keep, bool premultiply);

    int width() const { return width_; }
    int height() const { return height_; }
    bool hasAlpha() const { return hasAlpha_; }
    bool premultiplied() const { return premultiplied_; }
    const char* name() const { return name_; }
    // -1 without table and image; else the kept image's size or the stored one.
    int getSize(int* width, int* height) const;

    // Sums of texel (x, y) (3 or 4 entries), or null outside the table.
    const std::uint32_t* sumAt(int x, int y);
    // Average over the whole texels x0..x1, y0..y1 (3 or 4 bytes).
    void boxAverage(int x0, int y0, int x1, int y1, unsigned char* out);
    // Exact area-weighted average over a real rectangle (3 or 4 bytes).
    void fractionalBoxAverage(double x0, double y0, double x1, double y1, unsigned char* out);
    // The texture lookup over the pixel rectangle: bilinear for small
    // footprints, box for large ones, a blend in between.  0, or -1 (colour
    // 0, 0, 0, 0) for an empty sampler or a corner outside the image.
    int areaAverage(double x0, double y0, double x1, double y1, ColorRGBA* color);
    // 0 red, 1 green, 2 blue, 3 alpha (luminance without alpha); -1 otherwise.
    int channel(const ColorRGBA& color, int which, float* out) const;

    // The kept image, or an image rebuilt from the table (kept from then on);
    // null for an empty sampler.
    RasterImage* getImage(const ColorRGBA& background, bool forceOpaque);
    // Builds the table when missing, then deletes the kept image.
    void releaseImage();
    RasterImage* keptImage() const { return image_; }

    // The box sum of a summed-area table: s(x1, y1) - s(x1, y0 - 1) -
    // s(x0 - 1, y1) + s(x0 - 1, y0 - 1), modulo 2^32.
    static std::uint32_t boxSum(std::uint32_t s11, std::uint32_t s10, std::uint32_t s01, std::uint32_t s00)
    {
        return s11 - s10 - s01 + s00;
    }

private:
    void buildTable(RasterImage* source);
    void releaseTable();
    int channels() const { return hasAlpha_ ? 4 : 3; }
    // Sums of every channel over columns x0..x1, rows y0..y1.
    void boxSums(int x0, int y0, int x1, int y1, std::uint32_t* sums);

    int width_ = 0;
    int height_ = 0;
    char name_[260] = {0};
    bool hasAlpha_ = false;
    bool premultiplied_ = false;
    HostMemoryBlock tableMemory_;
    std::uint32_t* table_ = nullptr;
    RasterImage* image_ = nullptr;
};

// A new image of newWidth x newHeight of the source's kind, each pixel the
// area average of the source over its footprint.
RasterImage* ResampleImage(RasterImage* image, int newWidth, int newHeight);
