/*
 * Blurs 8-bit pixels in place with a normalised square Gaussian kernel, either throughout or, with
 * edgesOnly, just where the colour differs strongly from that of a nearby pixel. An entry point
 * derives the kernel size from the radius, fills the weights, copies the source pixels and then
 * writes filtered values over the originals. Edge tests and convolutions read from that copy, so
 * results already written do not feed into later pixels. Raw buffers go through an RGBA8 copy
 * whatever their byte order, while RGB8 and RGBA8 images are copied in their own kind. The region
 * form filters a widened box without an edge test.
 */
#include "images/Soften.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/errors.h"
#include "geometry2d/Planar2.h"
#include "images/ChannelValues.h"
#include "images/RasterImage.h"

namespace {

// Largest radius whose kernel is built.
constexpr double kMaxSoftenRadius = 1000.0;
// Added before truncating a weighted mean, so that a mean that is exact in
// real arithmetic does not drop a level through rounding.
constexpr double kSumSlack = 1e-6;

// Answers n x n weights in row order and stores n for the convolutions, which must be given the
// same n. A radius of 1000 gives n = 2001, about 4 million floats, so a failed allocation is
// turned into the program's own out-of-memory failure.
std::vector<float> makeKernel(double radius, int* n)
{
    *n = softenKernelSize(radius);
    std::vector<float> weights;
    try {
        weights.resize(static_cast<std::size_t>(*n) * static_cast<std::size_t>(*n));
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    gaussianKernel(radius, *n, weights.data());
    return weights;
}

// Byte positions of R, G, B, A in a 4-byte buffer pixel.
struct ByteOrder {
    int r, g, b, a;
};

// Softens 4-byte pixels whose rows start rowBytes apart, so rows may carry padding. Null pixels,
// an empty size or rows too short for the width count as nothing to do and answer 0.
int softenBuffer(const ByteOrder& order, bool edgesOnly, double radius, double contrast, int width, int rowBytes,
                 int height, unsigned char* pixels, std::int64_t memoryLimit)
{
    if (!pixels || width < 1 || height < 1 || rowBytes < width * 4)
        return 0;
    int n;
    std::vector<float> weights = makeKernel(radius, &n);
    unsigned char thresholds[3];
    softenThresholds(contrast, thresholds);
    // Being a local object, the copy is released even when a later step throws.
    RasterImage copy(width, height, PIXEL_RGBA8, nullptr, memoryLimit);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The offset is computed in std::size_t because y * rowBytes can exceed an int in a
            // large bitmap.
            const unsigned char* p = pixels + static_cast<std::size_t>(y) * rowBytes +
                                     4 * static_cast<std::size_t>(x);
            unsigned char rgba[4] = {p[order.r], p[order.g], p[order.b], p[order.a]};
            copy.setPixelRGBA(x, y, rgba);
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (edgesOnly && !isColorEdgeRGBA(x, y, radius, thresholds, &copy, width, height))
                continue;
            unsigned char rgba[4];
            convolvePixelRGBA(weights.data(), n, x, y, &copy, rgba);
            unsigned char* p = pixels + static_cast<std::size_t>(y) * rowBytes + 4 * static_cast<std::size_t>(x);
            p[order.r] = rgba[0];
            p[order.g] = rgba[1];
            p[order.b] = rgba[2];
            p[order.a] = rgba[3];
        }
    }
    return 0;
}

// Copies an RGB8 or RGBA8 image row by row into a new image of its kind.
RasterImage* workingCopy(RasterImage* image, std::int64_t memoryLimit)
{
    // The caller owns the result and deletes it. The kind must already be RGB8 or RGBA8, since
    // anything that is not RGBA8 takes the RGB path below.
    const int width = image->getWidth();
    const int height = image->getHeight();
    const int kind = image->getKind();
    RasterImage* copy = nullptr;
    try {
        copy = new RasterImage(width, height, kind, nullptr, memoryLimit);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    std::vector<unsigned char> row;
    try {
        // Four bytes a pixel are enough for either kind.
        row.resize(static_cast<std::size_t>(width) * 4);
    } catch (const std::bad_alloc&) {
        // The copy is a plain pointer, so it has to be deleted before the failure leaves this
        // function.
        delete copy;
        ThrowOutOfMemory();
    }
    for (int y = 0; y < height; ++y) {
        if (kind == PIXEL_RGBA8) {
            image->getRowRGBA(y, row.data());
            copy->setRowRGBA(y, row.data());
        } else {
            image->getRowRGB(y, row.data());
            copy->setRowRGB(y, row.data());
        }
    }
    return copy;
}

// Reads the window from copy and writes the single result to image. Passing the same image as both
// would mix filtered neighbours into the mean.
void filterPixel(RasterImage* image, RasterImage* copy, const float* weights, int n, int x, int y)
{
    unsigned char out[4];
    if (image->getKind() == PIXEL_RGBA8) {
        convolvePixelRGBA(weights, n, x, y, copy, out);
        image->setPixelRGBA(x, y, out);
    } else {
        convolvePixelRGB(weights, n, x, y, copy, out);
        image->setPixelRGB(x, y, out);
    }
}

}  // namespace

int softenKernelSize(double radius)
{
    // NaN must be caught here, because it would pass a plain upper-limit test and converting it to
    // int is undefined.
    if (std::isnan(radius) || radius > kMaxSoftenRadius)
        ThrowOutOfMemory();
    // The size is always odd, so the window has a centre pixel. Radius 0.5 gives 1, radius 1 gives
    // 3, and radius 2.6 gives 2 * ceil(2.1) + 1 = 7. Negative radii end at 1, which leaves the
    // pixel to itself.
    int n = 2 * static_cast<int>(std::ceil(radius - 0.5)) + 1;
    return n < 1 ? 1 : n;
}

void gaussianKernel(double s, int n, float* weights)
{
    // Returning early also keeps s = 0 out of the divisions below, as such a radius has kernel
    // size 1.
    if (n <= 1) {
        weights[0] = 1.0f;
        return;
    }
    const double centre = (n - 1) / 2.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double x = (j - centre) / s;
            double y = (i - centre) / s;
            // The weight falls to a quarter at distance s. For s = 1 and n = 3 the centre is 1,
            // the sides 0.25 and the corners 0.0625; the sum is 2.25, so the centre becomes about
            // 0.444 after normalising.
            float w = static_cast<float>(std::pow(2.0, -2.0 * (x * x + y * y)));
            weights[i * n + j] = w;
            sum += w;
        }
    }
    for (int k = 0; k < n * n; ++k)
        weights[k] = static_cast<float>(weights[k] / sum);
}

// Fills three limits in the order R, G, B; a larger contrast lets fewer pixels count as edges.
// Contrast 1 gives 102, 77 and 153.
void softenThresholds(double contrast, unsigned char* thresholds)
{
    thresholds[0] = ClampToByte(contrast * 102);
    thresholds[1] = ClampToByte(contrast * 77);
    thresholds[2] = ClampToByte(contrast * 153);
}

namespace {

// Looks for a neighbour within k = floor(radius) steps, counted as rows plus columns, whose red,
// green or blue differs from the centre by more than its threshold. The pixel's own row and column
// are skipped: k = 2 compares the four diagonal neighbours, k = 3 twelve pixels. Alpha plays no
// part.
template <int Bytes>
bool isColorEdge(int x, int y, double radius, const unsigned char* thresholds, RasterImage* image, int width,
                 int height)
{
    // Written as a negated comparison so that NaN also answers false.
    if (!(radius >= 1.0))
        return false;
    const int k = static_cast<int>(std::floor(radius));
    unsigned char centre[4], other[4];
    if (Bytes == 4)
        image->getPixelRGBA(x, y, centre);
    else
        image->getPixelRGB(x, y, centre);
    for (int j = y - k; j <= y + k; ++j) {
        if (j < 0 || j >= height || j == y)
            continue;
        // The row's half-width shrinks with its distance from y, which makes the searched area a
        // diamond.
        int reach = k - std::abs(j - y);
        for (int q = x - reach; q <= x + reach; ++q) {
            if (q < 0 || q >= width || q == x)
                continue;
            if (Bytes == 4)
                image->getPixelRGBA(q, j, other);
            else
                image->getPixelRGB(q, j, other);
            for (int c = 0; c < 3; ++c) {
                // The comparison is strict, so a threshold of 0 reacts to a difference of one
                // level and a threshold of 255 is never exceeded.
                if (std::abs(int(other[c]) - int(centre[c])) > thresholds[c])
                    return true;
            }
        }
    }
    return false;
}

}  // namespace

bool isColorEdgeRGBA(int x, int y, double radius, const unsigned char* thresholds, RasterImage* image, int width,
                     int height)
{
    return isColorEdge<4>(x, y, radius, thresholds, image, width, height);
}

bool isColorEdgeRGB(int x, int y, double radius, const unsigned char* thresholds, RasterImage* image, int width,
                    int height)
{
    return isColorEdge<3>(x, y, radius, thresholds, image, width, height);
}

void convolvePixelRGBA(const float* weights, int n, int x, int y, RasterImage* source, unsigned char* out)
{
    // The sums are divided by the total weight actually summed, so that the
    // rounding of the single-precision weights cannot darken a uniform area.
    const int half = (n - 1) / 2;
    double r = 0, g = 0, b = 0, a = 0, transparent = 0, total = 0;
    unsigned char p[4];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double w = weights[i * n + j];
            source->getPixelRGBA(x - half + j, y - half + i, p);  // clamped to the image
            // Colour is averaged over pixels with non-zero alpha, so the colour stored in
            // transparent pixels does not bleed in. Alpha serves as a yes or no here: a pixel of
            // alpha 1 weighs as much as one of 255. If half the weight lies on red 200 with alpha
            // 255 and the rest is transparent, red stays 200 and alpha becomes 127.5.
            if (p[3] != 0) {
                r += w * p[0];
                g += w * p[1];
                b += w * p[2];
            } else {
                transparent += w;
            }
            a += w * p[3];
            total += w;
        }
    }
    // In a fully transparent window both sums add the same weights in the same order, so the
    // difference is exactly 0 and the colour becomes black.
    double covered = total - transparent;
    if (covered > 0.0) {
        r /= covered;
        g /= covered;
        b /= covered;
    } else {
        r = g = b = 0.0;
    }
    if (total > 0.0)
        a /= total;
    out[0] = ClampToByte(r + kSumSlack);
    out[1] = ClampToByte(g + kSumSlack);
    out[2] = ClampToByte(b + kSumSlack);
    out[3] = ClampToByte(a + kSumSlack);
}

// The same mean without coverage, writing three bytes. Window positions outside the image read the
// clamped border pixel, which therefore counts repeatedly near an edge.
void convolvePixelRGB(const float* weights, int n, int x, int y, RasterImage* source, unsigned char* out)
{
    const int half = (n - 1) / 2;
    double r = 0, g = 0, b = 0, total = 0;
    unsigned char p[3];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double w = weights[i * n + j];
            source->getPixelRGB(x - half + j, y - half + i, p);
            r += w * p[0];
            g += w * p[1];
            b += w * p[2];
            total += w;
        }
    }
    if (total > 0.0) {
        r /= total;
        g /= total;
        b /= total;
    }
    out[0] = ClampToByte(r + kSumSlack);
    out[1] = ClampToByte(g + kSumSlack);
    out[2] = ClampToByte(b + kSumSlack);
}

// Answers -1 for a null image or a kind other than RGB8 and RGBA8, before anything is allocated.
// The memory limit applies to the working copy.
int softenImage(RasterImage* image, bool edgesOnly, double radius, double contrast, std::int64_t memoryLimit)
{
    if (!image || (image->getKind() != PIXEL_RGB8 && image->getKind() != PIXEL_RGBA8))
        return -1;
    int n;
    std::vector<float> weights = makeKernel(radius, &n);
    unsigned char thresholds[3];
    softenThresholds(contrast, thresholds);
    RasterImage* copy = workingCopy(image, memoryLimit);
    const int width = image->getWidth();
    const int height = image->getHeight();
    const bool rgba = image->getKind() == PIXEL_RGBA8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (edgesOnly) {
                bool edge = rgba ? isColorEdgeRGBA(x, y, radius, thresholds, copy, width, height)
                                 : isColorEdgeRGB(x, y, radius, thresholds, copy, width, height);
                if (!edge)
                    continue;
            }
            filterPixel(image, copy, weights.data(), n, x, y);
        }
    }
    delete copy;
    return 0;
}

// The caller's region is changed: it grows by n on each side, more than the (n - 1) / 2 pixels the
// kernel reaches. A null region means the whole image.
int softenRegion(RasterImage* image, double radius, Box2* region)
{
    if (!image || (image->getKind() != PIXEL_RGB8 && image->getKind() != PIXEL_RGBA8))
        return -1;
    int n;
    std::vector<float> weights = makeKernel(radius, &n);
    const int width = image->getWidth();
    const int height = image->getHeight();
    int x0 = 0, y0 = 0, x1 = width - 1, y1 = height - 1;
    if (region) {
        region->extendXY(region->x.min - n, region->y.min - n);
        region->extendXY(region->x.max + n, region->y.max + n);
        // Limits the value before the cast, since converting an out-of-range double to int is
        // undefined; NaN falls to lo. With radius 2, n is 5, so a region from 10.7 to 20.2 widens
        // to 5.7 to 25.2 and covers columns 5 to 25 of a 100-pixel row.
        auto toInt = [](double v, int lo, int hi) {
            if (!(v > lo))
                return lo;
            if (v > hi)
                return hi;
            return static_cast<int>(v);
        };
        x0 = toInt(region->x.min, 0, width - 1);
        x1 = toInt(region->x.max, 0, width - 1);
        y0 = toInt(region->y.min, 0, height - 1);
        y1 = toInt(region->y.max, 0, height - 1);
    }
    // The whole image is copied, not just the box, because windows at the box border read pixels
    // beyond it.
    RasterImage* copy = workingCopy(image, 0);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            filterPixel(image, copy, weights.data(), n, x, y);
    delete copy;
    return 0;
}

int softenBGRA(bool edgesOnly, double radius, double contrast, int width, int rowBytes, int height,
               unsigned char* pixels, std::int64_t memoryLimit)
{
    // The initialiser gives the positions of R, G, B and A in turn: in B, G, R, A memory red is
    // byte 2 and blue byte 0.
    return softenBuffer(ByteOrder{2, 1, 0, 3}, edgesOnly, radius, contrast, width, rowBytes, height, pixels,
                        memoryLimit);
}

int softenARGB(bool edgesOnly, double radius, double contrast, int width, int rowBytes, int height,
               unsigned char* pixels, std::int64_t memoryLimit)
{
    // Alpha comes first in this memory, so the colours sit at bytes 1 to 3.
    return softenBuffer(ByteOrder{1, 2, 3, 0}, edgesOnly, radius, contrast, width, rowBytes, height, pixels,
                        memoryLimit);
}
