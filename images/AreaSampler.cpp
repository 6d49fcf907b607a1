/*
 * Answers colour averages over image rectangles from running per-channel sums, so the cost of a
 * query does not grow with its area. setSource records an image's size and name; the table is
 * built at once or, when the image is kept, by the first sumAt call that finds it missing. Box
 * queries go through boxSums to four sumAt lookups, and areaAverage combines such boxes into a
 * filtered colour. Either table_ or image_ is enough to serve queries: releaseImage trades the
 * image for the table, and getImage draws an image back out of the table.
 */
#include "images/AreaSampler.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "core/errors.h"
#include "images/ChannelValues.h"
#include "images/ImageLimits.h"
#include "images/RasterImage.h"

namespace {

// Kinds the sampler reads.
bool samplerServesKind(int kind)
{
    return kind == PIXEL_RGB8 || kind == PIXEL_RGBA8 || kind == PIXEL_ARGB8 || kind == PIXEL_ARGB16;
}

// dst needs room for 260 characters, the size of name_. A longer path loses its front, so the file
// name at its end survives: of 300 characters the first 41 are skipped.
void copyName(char* dst, const char* src)
{
    if (!src) {
        dst[0] = '\0';
        return;
    }
    std::size_t n = std::strlen(src);
    if (n > 259) {
        src += n - 259;
        n = 259;
    }
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

}  // namespace

AreaSampler::AreaSampler(const char* path, bool keep, bool premultiply)
{
    RasterImage* image = nullptr;
    try {
        image = new RasterImage(path);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    try {
        buildFromImage(image, path, keep, premultiply);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the image is freed here before
        // the error goes on.
        if (image_ != image)
            delete image;
        throw;
    }
    // Without keep the table has been built from the image, which is no
    // longer needed.
    if (!keep)
        delete image;
}

AreaSampler::~AreaSampler()
{
    delete image_;
    releaseTable();
}

void AreaSampler::releaseTable()
{
    // table_ points into tableMemory_, so both are cleared together; a stale pointer would let
    // sumAt read freed memory.
    tableMemory_.release();
    table_ = nullptr;
}

// With keep the image belongs to the sampler from here on, or is deleted when there is nothing to
// sample, so the caller must not delete it. Without keep it stays the caller's.
void AreaSampler::buildFromImage(RasterImage* image, const char* name, bool keep, bool premultiply)
{
    setSource(image, name, keep, premultiply);
    if (!image)
        return;
    if (width_ == 0 || height_ == 0) {
        // Nothing to sample: a kept image would only describe an empty one.
        if (keep)
            delete image;
        return;
    }
    if (keep)
        image_ = image;
}

void AreaSampler::setSource(RasterImage* image, const char* name, bool keep, bool premultiply)
{
    premultiplied_ = premultiply;
    // Acts on the passed image itself, and has to come before the table is summed from its pixels.
    if (premultiply && image)
        image->premultiplyAlpha();
    if (image_ && image_ != image)
        delete image_;
    // The old state is wiped before the new image is examined, so a null or unsuitable one leaves
    // an empty sampler.
    image_ = nullptr;
    width_ = 0;
    height_ = 0;
    name_[0] = '\0';
    hasAlpha_ = false;
    releaseTable();
    if (!image)
        return;
    copyName(name_, name ? name : image->sourcePath());
    int kind = image->getKind();
    if (!samplerServesKind(kind) || image->getWidth() < 1 || image->getHeight() < 1)
        return;  // an empty sampler
    // channels() follows hasAlpha_, so this must be set before buildTable lays out the entries.
    hasAlpha_ = image->hasAlpha();
    width_ = image->getWidth();
    height_ = image->getHeight();
    if (!keep)
        buildTable(image);
}

// Fills the table in one pass: each entry is its texel plus the entries to the left and below,
// minus the one diagonally below, which both neighbours already include. With texels 1 2 in row 0
// and 3 4 in row 1, the entries are 1 3 and 4 10, the last being 4 + 4 + 3 - 1.
void AreaSampler::buildTable(RasterImage* source)
{
    if (width_ == 0 || height_ == 0 || !source)
        return;
    const int ch = channels();
    if (!ImageBlockAllowed(width_, height_, ch * 4))
        ThrowOutOfMemory();
    std::uint32_t* table = static_cast<std::uint32_t*>(
        tableMemory_.allocateZeroed(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                                    static_cast<std::size_t>(ch) * sizeof(std::uint32_t)));
    if (!table)
        ThrowOutOfMemory();

    const int kind = source->getKind();
    std::vector<unsigned char> row;
    try {
        row.resize(static_cast<std::size_t>(width_) * 4);
    } catch (const std::bad_alloc&) {
        tableMemory_.release();
        ThrowOutOfMemory();
    }
    const std::size_t stride = static_cast<std::size_t>(width_) * static_cast<std::size_t>(ch);
    for (int y = 0; y < height_; ++y) {
        // The row's texels as packed bytes, ch per texel.
        if (kind == PIXEL_RGB8 || kind == PIXEL_RGBA8) {
            int got = kind == PIXEL_RGB8 ? source->getRowRGB(y, row.data()) : source->getRowRGBA(y, row.data());
            // A row that cannot be read counts as zeros, and the build goes on.
            if (got != 0)
                std::memset(row.data(), 0, row.size());
        } else {
            for (int x = 0; x < width_; ++x) {
                ColorRGBA c;
                source->getPixelColor(x, y, &c);
                unsigned char* p = row.data() + static_cast<std::size_t>(x) * ch;
                p[0] = UnitToByte(c.r);
                p[1] = UnitToByte(c.g);
                p[2] = UnitToByte(c.b);
                if (ch == 4)
                    p[3] = UnitToByte(c.a);
            }
        }
        std::uint32_t* entry = table + static_cast<std::size_t>(y) * stride;
        const std::uint32_t* below = y > 0 ? entry - stride : nullptr;
        for (int x = 0; x < width_; ++x) {
            for (int c = 0; c < ch; ++c) {
                std::uint32_t v = row[static_cast<std::size_t>(x) * ch + c];
                std::size_t i = static_cast<std::size_t>(x) * ch + c;
                if (x > 0)
                    v += entry[i - ch];
                if (below) {
                    v += below[i];
                    if (x > 0)
                        v -= below[i - ch];
                }
                entry[i] = v;
            }
        }
    }
    // Set only once the table is filled, so an exception during the build leaves sumAt seeing no
    // table.
    table_ = table;
}

int AreaSampler::getSize(int* width, int* height) const
{
    if (!table_ && !image_)
        return -1;
    if (image_) {
        if (width)
            *width = image_->getWidth();
        if (height)
            *height = image_->getHeight();
    } else {
        if (width)
            *width = width_;
        if (height)
            *height = height_;
    }
    return 0;
}

const std::uint32_t* AreaSampler::sumAt(int x, int y)
{
    // A kept image may have no table yet, so the first lookup can be slow, allocate and throw;
    // later ones only index.
    if (!table_ && image_)
        buildTable(image_);
    if (!table_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return nullptr;
    return table_ +
           (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) *
               static_cast<std::size_t>(channels());
}

// Subtracts what lies left of and below the box: for x0 = 2, x1 = 4, columns 0 to 4 minus columns
// 0 to 1 leave 2, 3 and 4. At x0 = 0 sumAt gets column -1 and its null counts as zero. x1 and y1
// must lie inside the image for a true sum.
void AreaSampler::boxSums(int x0, int y0, int x1, int y1, std::uint32_t* sums)
{
    static const std::uint32_t zeros[4] = {0, 0, 0, 0};
    const std::uint32_t* s11 = sumAt(x1, y1);
    const std::uint32_t* s10 = sumAt(x1, y0 - 1);
    const std::uint32_t* s01 = sumAt(x0 - 1, y1);
    const std::uint32_t* s00 = sumAt(x0 - 1, y0 - 1);
    if (!s11)
        s11 = zeros;
    if (!s10)
        s10 = zeros;
    if (!s01)
        s01 = zeros;
    if (!s00)
        s00 = zeros;
    for (int c = 0; c < channels(); ++c)
        sums[c] = boxSum(s11[c], s10[c], s01[c], s00[c]);
}

void AreaSampler::boxAverage(int x0, int y0, int x1, int y1, unsigned char* out)
{
    std::uint32_t sums[4];
    boxSums(x0, y0, x1, y1, sums);
    // Both ends count, hence the + 1. The box's own total must stay below 2^32, which holds for an
    // all-255 box of up to 16,843,009 texels.
    double inverse = 1.0 / (static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1));
    for (int c = 0; c < channels(); ++c)
        out[c] = ClampToByte(sums[c] * inverse);
}

// Splits each axis into a partial first texel, a run of whole texels and a partial last one, then
// adds at most 3 x 3 weighted boxes, however large the rectangle.
void AreaSampler::fractionalBoxAverage(double x0, double y0, double x1, double y1, unsigned char* out)
{
    struct Band {
        int first, last;
        double weight;
    };
    // From 1.25 to 4.5 this gives texel 1 at 0.75, texels 2 to 3 at 1.0 and texel 4 at 0.5. When b
    // is whole the last run weighs 0, so a rectangle ending exactly on the image edge takes
    // nothing from the column past it.
    auto cut = [](double a, double b, Band* bands) {
        int c0 = static_cast<int>(std::floor(a));
        int c1 = static_cast<int>(std::floor(b));
        int n = 0;
        if (c0 == c1) {
            bands[n++] = {c0, c0, b - a};
        } else {
            bands[n++] = {c0, c0, c0 + 1 - a};
            // The weight is 1.0, not the run's length, because the box sum already adds up the
            // texels in the run.
            if (c1 - c0 >= 2)
                bands[n++] = {c0 + 1, c1 - 1, 1.0};
            bands[n++] = {c1, c1, b - c1};
        }
        return n;
    };
    const int ch = channels();
    for (int c = 0; c < ch; ++c)
        out[c] = 0;
    // The bound of 1e9 keeps the floor results within int; input refused here leaves out at zero.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1) ||
        std::fabs(x0) > 1e9 || std::fabs(x1) > 1e9 || std::fabs(y0) > 1e9 || std::fabs(y1) > 1e9)
        return;
    Band columns[3], rows[3];
    int nc = cut(x0, x1, columns);
    int nr = cut(y0, y1, rows);
    // A rectangle without width or height has only zero weights, so 1.0 yields zero where the
    // division would fail.
    double scale = (x0 != x1 && y0 != y1) ? 1.0 / ((x1 - x0) * (y1 - y0)) : 1.0;
    double acc[4] = {0, 0, 0, 0};
    for (int i = 0; i < nc; ++i) {
        for (int j = 0; j < nr; ++j) {
            std::uint32_t sums[4];
            boxSums(columns[i].first, rows[j].first, columns[i].last, rows[j].last, sums);
            double w = columns[i].weight * rows[j].weight * scale;
            for (int c = 0; c < ch; ++c)
                acc[c] += sums[c] * w;
        }
    }
    for (int c = 0; c < ch; ++c) {
        double v = acc[c] + 0.5;
        out[c] = v < 0.0 ? 0 : (v > 255.0 ? 255 : static_cast<unsigned char>(std::floor(v)));
    }
}

// Chooses the filter from the sides dx and dy in texels. Both below 1 gives bilinear, both at
// least 1 gives box. When only one reaches 1, the longer side m decides: up to 2 the two results
// are blended, beyond that box is used alone.
int AreaSampler::areaAverage(double x0, double y0, double x1, double y1, ColorRGBA* color)
{
    *color = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    if (width_ < 1 || height_ < 1 || (!table_ && !image_))
        return -1;
    // Comparisons with NaN are false, so limit would pass it through to the int casts below.
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1))
        return -1;
    const double maxX = width_ - 1;
    const double maxY = height_ - 1;
    auto limit = [](double v, double hi) { return v < 0.0 ? 0.0 : (v > hi ? hi : v); };
    x0 = limit(x0, maxX);
    x1 = limit(x1, maxX);
    y0 = limit(y0, maxY);
    y1 = limit(y1, maxY);
    // A point gets a tiny extent, so the box average has an area to divide by when only the other
    // side reaches 1.
    if (x0 == x1)
        x1 += 0.001;
    if (y0 == y1)
        y1 += 0.001;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    auto roundTo = [](double v, int hi) {
        int r = static_cast<int>(v + 0.5);
        return r < 0 ? 0 : (r > hi ? hi : r);
    };
    const int ix0 = roundTo(x0, width_ - 1);
    const int iy0 = roundTo(y0, height_ - 1);
    const double m = dx > dy ? dx : dy;
    const bool mixed = (dx >= 1.0) != (dy >= 1.0);
    const bool wide = m - 1.0 > 1.0;
    const bool bilinear = (dx < 1.0 && dy < 1.0) || (mixed && !wide);
    const bool box = (dx >= 1.0 && dy >= 1.0) || mixed;
    const int ch = channels();

    float bil[4] = {0, 0, 0, 0};
    if (bilinear) {
        // Picks the two texels whose centres enclose the footprint's centre and returns the weight
        // of the second. For x0 = 2.0, x1 = 2.4 the offset f is 0.2, so texels 1 and 2 are taken,
        // with 0.7 on texel 2. At a border both indices can fall on the same texel, which repeats
        // the edge.
        auto pick = [](double f, int i0, int last, int* a, int* b) {
            if (f >= 0.5) {
                *a = i0;
                *b = i0 < last ? i0 + 1 : i0;
                return f - 0.5;
            }
            *a = i0 > 0 ? i0 - 1 : 0;
            *b = i0;
            return f + 0.5;
        };
        double fx = x0 - ix0 + dx / 2;
        double fy = y0 - iy0 + dy / 2;
        int c0, c1, r0, r1;
        fx = pick(fx, ix0, width_ - 1, &c0, &c1);
        fy = pick(fy, iy0, height_ - 1, &r0, &r1);
        fx = fx < 0.0 ? 0.0 : (fx > 1.0 ? 1.0 : fx);
        fy = fy < 0.0 ? 0.0 : (fy > 1.0 ? 1.0 : fy);
        unsigned char t00[4], t01[4], t11[4], t10[4];
        boxAverage(c0, r0, c0, r0, t00);
        boxAverage(c0, r1, c0, r1, t01);
        boxAverage(c1, r1, c1, r1, t11);
        boxAverage(c1, r0, c1, r0, t10);
        for (int c = 0; c < ch; ++c) {
            // Each step truncates to int: 10 and 13 at fy 0.5 give 11.
            int a = static_cast<int>(t00[c] + (t01[c] - t00[c]) * fy);
            int b = static_cast<int>(t10[c] + (t11[c] - t10[c]) * fy);
            int v = static_cast<int>(a + (b - a) * fx);
            bil[c] = v * kByteToUnit;
        }
        if (ch == 3)
            bil[3] = 1.0f;
    }
    float boxed[4] = {0, 0, 0, 0};
    if (box) {
        int ix1 = static_cast<int>(x1 + 0.5);
        int iy1 = static_cast<int>(y1 + 0.5);
        if (ix0 < 0 || iy0 < 0 || ix1 < 0 || iy1 < 0 || ix0 >= width_ || ix1 >= width_ || iy0 >= height_ ||
            iy1 >= height_)
            return -1;
        unsigned char bytes[4];
        fractionalBoxAverage(x0, y0, x1, y1, bytes);
        for (int c = 0; c < ch; ++c)
            boxed[c] = bytes[c] * kByteToUnit;
        if (ch == 3)
            boxed[3] = 1.0f;
    }
    float out[4];
    for (int c = 0; c < 4; ++c) {
        // The weights add up to 1: m = 1.25 takes 0.75 bilinear and 0.25 box.
        if (bilinear && box)
            out[c] = static_cast<float>(bil[c] * (2.0 - m) + boxed[c] * (m - 1.0));
        else
            out[c] = bilinear ? bil[c] : boxed[c];
    }
    *color = ColorRGBA(out[0], out[1], out[2], out[3]);
    return 0;
}

int AreaSampler::channel(const ColorRGBA& color, int which, float* out) const
{
    switch (which) {
    case 0: *out = color.r; return 0;
    case 1: *out = color.g; return 0;
    case 2: *out = color.b; return 0;
    case 3: *out = hasAlpha_ ? color.a : 0.299f * color.r + 0.587f * color.g + 0.114f * color.b; return 0;
    default: return -1;
    }
}

RasterImage* AreaSampler::getImage(const ColorRGBA& background, bool forceOpaque)
{
    // Returned unchanged: background and forceOpaque matter only in a rebuild, whose result is
    // then kept and stays the sampler's to delete.
    if (image_)
        return image_;
    if (!table_ || width_ == 0 || height_ == 0)
        return nullptr;
    const int ch = channels();
    RasterImage* result = nullptr;
    try {
        result = new RasterImage(width_, height_, hasAlpha_ ? PIXEL_RGBA8 : PIXEL_RGB8);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    const double bg[3] = {background.r * 255.0, background.g * 255.0, background.b * 255.0};
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            unsigned char t[4];
            boxAverage(x, y, x, y, t);
            if (ch == 4) {
                if (t[3] != 255) {
                    double a = t[3] / 255.0;
                    // Blends over the background by alpha: 200 at alpha 51 over 100 gives 0.2 *
                    // 200 + 0.8 * 100 = 120. The alpha byte stays as it was unless forceOpaque is
                    // set.
                    for (int c = 0; c < 3; ++c)
                        t[c] = ClampToByte(a * t[c] + (1.0 - a) * bg[c]);
                }
                if (forceOpaque)
                    t[3] = 255;
                result->setPixelRGBA(x, y, t);
            } else {
                result->setPixelRGB(x, y, t);
            }
        }
    }
    image_ = result;
    return result;
}

void AreaSampler::releaseImage()
{
    if (!image_)
        return;
    // The table comes first because the image is its only source; if building throws, the image is
    // still there.
    if (!table_)
        buildTable(image_);
    delete image_;
    image_ = nullptr;
}

// Maps each new pixel back to a source footprint: from 8 to 4 columns sx is 2, so j = 3 averages 6
// to 8. The source stays the caller's, who also owns the result.
RasterImage* ResampleImage(RasterImage* image, int newWidth, int newHeight)
{
    RasterImage* result = nullptr;
    try {
        result = new RasterImage(newWidth, newHeight, image->getKind());
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    AreaSampler sampler;
    try {
        sampler.buildFromImage(image, nullptr, false, false);
    } catch (...) {
        delete result;
        throw;
    }
    const int sw = image->getWidth();
    const int sh = image->getHeight();
    const double sx = static_cast<double>(sw) / newWidth;
    const double sy = static_cast<double>(sh) / newHeight;
    const bool sameSize = sw == newWidth && sh == newHeight;
    const int kind = image->getKind();
    for (int i = 0; i < newHeight; ++i) {
        for (int j = 0; j < newWidth; ++j) {
            unsigned char bytes[4] = {0, 0, 0, 0};
            if (sameSize) {
                if (kind == PIXEL_RGB8)
                    image->getPixelRGB(j, i, bytes);
                else if (kind == PIXEL_RGBA8)
                    image->getPixelRGBA(j, i, bytes);
            } else {
                sampler.fractionalBoxAverage(j * sx, i * sy, (j + 1) * sx, (i + 1) * sy, bytes);
            }
            if (kind == PIXEL_RGB8)
                result->setPixelRGB(j, i, bytes);
            else if (kind == PIXEL_RGBA8)
                result->setPixelRGBA(j, i, bytes);
        }
    }
    return result;
}
