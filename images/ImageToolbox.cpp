// The image toolbox: colour-edge softening over premultiplied colours, mean
// directions towards transparent mask pixels, and grey levels stretched
// between two cut points of the histogram.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "core/errors.h"
#include "geometry2d/Planar2.h"
#include "images/ImageRegion.h"
#include "images/RasterImage.h"

namespace {

constexpr double kDegreesPerRadian = 57.2957786667;

// Grey level of a colour (0.144 for blue, as the brightness masks use it).
int greyLevel(const unsigned char* rgb)
{
    // The weights add up to 1.03, so white comes to 262 and needs the cap; callers use the result
    // as an index into 256 histogram levels.
    return std::min(255, static_cast<int>(0.299 * rgb[0] + 0.587 * rgb[1] + 0.144 * rgb[2]));
}

// A coordinate scaled into a mask, within it (the accessors would clamp it
// the same way).
int scaledCoordinate(double scale, int v, int size)
{
    const double s = scale * v;
    // Written as a negation so that a NaN also ends here and does not reach the cast to int.
    if (!(s >= 0.0))
        return 0;
    // The comparison is made in double, before the cast, so a huge product cannot overflow the
    // int. With scale 0.5, coordinate 7 gives 3, or 2 in a mask 3 wide.
    return s >= size - 1 ? size - 1 : static_cast<int>(s);
}

// The low cut of the grey-level histogram p (see stretchGreyLevels).
int lowCut(const double* p, double low, int span, double bin, double spanFraction)
{
    // First candidate: the level at which the running share exceeds low. Shares 0.01, 0.02, 0.05
    // with low 0.02 give level 1, as 0.03 is the first sum above it.
    double sum = 0.0;
    int lo = 0;
    for (; lo < 255; ++lo) {
        sum += p[lo];
        if (sum > low)
            break;
    }
    // From there e moves to the first level that alone holds more than bin. The search below asks
    // whether this is a small isolated peak that the cut may pass over.
    int e = lo;
    while (e < 255 && !(p[e] > bin))
        ++e;
    int d = e;
    sum = 0.0;
    // The span levels from e on may together hold at most spanFraction; if they hold more, the
    // peak belongs to the picture and d stops short.
    while (d < e + span && d < 255) {
        sum += p[d];
        if (sum > spanFraction)
            break;
        ++d;
    }
    if (d > 0 && d >= e + span) {
        // A second stretch of span levels must be nearly empty, each at most bin. Once that is
        // crossed, the cut runs on over levels of at most low, up to where the content begins.
        while (d < e + 2 * span && d <= 254 && p[d] <= bin)
            ++d;
        if (d >= e + 2 * span)
            while (d < 255 && p[d] <= low)
                ++d;
    }
    // The peak is skipped only if both stretches were crossed. With e = 3 and span = 10, d must
    // reach 23. With e = 200 and span = 30 it would need 260, which d cannot reach, so lo is
    // returned.
    return d >= e + 2 * span ? d : lo;
}

// The high cut, mirrored from 255 downwards.
int highCut(const double* p, double low, int span, double bin, double spanFraction)
{
    double sum = 0.0;
    int hi = 255;
    for (; hi > 0; --hi) {
        sum += p[hi];
        if (sum > low)
            break;
    }
    // The same steps as in lowCut with the direction turned: h is the peak, g walks down from it,
    // and h - g is the distance covered.
    int h = hi;
    while (h > 0 && !(p[h] > bin))
        --h;
    int g = h;
    sum = 0.0;
    while (h - g < span && g > 0) {
        sum += p[g];
        if (sum > spanFraction)
            break;
        --g;
    }
    if (g > 0 && h - g >= span) {
        while (h - g < 2 * span && g >= 1 && p[g] <= bin)
            --g;
        if (h - g >= 2 * span)
            while (g > 0 && p[g] <= low)
                --g;
    }
    // Falls back to the plain cut hi unless g lies at least two spans below the peak.
    return h - g >= 2 * span ? g : hi;
}

}  // namespace

bool RasterImage::isPremultipliedEdge(int x, int y, double threshold)
{
    if (!kindIs(PIXEL_RGBA8))
        return false;
    // The threshold is a fraction of full intensity: 0.3 stands for a difference of 76.5 levels.
    const double limit = threshold * 255.0;
    unsigned char centre[4];
    if (getPixelRGBA(x, y, centre) != 0)
        return false;
    static const int kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (const auto& o : kOffsets) {
        const int nx = x + o[0], ny = y + o[1];
        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_)
            continue;
        unsigned char n[4];
        getPixelRGBA(nx, ny, n);
        // Colours are compared after weighting by alpha, so colour hidden under zero alpha makes
        // no edge. Colour 200 at alpha 255 against 200 at alpha 128 differs by about 99.6, an edge
        // at threshold 0.3. One channel is enough.
        for (int c = 0; c < 3; ++c)
            if (std::fabs(centre[3] * centre[c] - n[3] * n[c]) / 255.0 >= limit)
                return true;
    }
    return false;
}

int RasterImage::softenColorEdges(double blurRadius, double threshold, Box2* region)
{
    if (!kindIs(PIXEL_RGBA8))
        return 0;
    std::unique_ptr<RasterImage> copy;
    std::vector<unsigned char> marks;
    try {
        // Both allocations come before any pixel is changed, so a -1 leaves the image as it was.
        copy.reset(crop(0, 0, width_, height_, false));
        marks.assign(static_cast<std::size_t>(width_) * height_, 0);
    } catch (const OutOfMemoryError&) {
        return -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    copy->gaussianBlur(static_cast<float>(blurRadius), region, 0xF);
    PixelBounds bounds;
    if (!RegionPixelBounds(region, width_, height_, &bounds))
        return 0;
    // All marks are set before the first pixel is replaced. Testing and writing in one pass would
    // compare later pixels with neighbours already softened.
    for (int y = bounds.y0; y <= bounds.y1; ++y)
        for (int x = bounds.x0; x <= bounds.x1; ++x)
            marks[x + static_cast<std::size_t>(y) * width_] = isPremultipliedEdge(x, y, threshold);
    for (int y = bounds.y0; y <= bounds.y1; ++y)
        for (int x = bounds.x0; x <= bounds.x1; ++x) {
            if (!marks[x + static_cast<std::size_t>(y) * width_])
                continue;
            unsigned char p[4];
            // Marked pixels take colour and alpha from the blurred copy; the others keep their
            // exact values.
            copy->getPixelRGBA(x, y, p);
            setPixelRGBA(x, y, p);
        }
    return 0;
}

int RasterImage::edgeDirections(double scale, int reach, Box2* region, RasterImage* mask, RasterImage* output)
{
    if (!kindIs(PIXEL_RGBA8) || !mask || mask->getKind() != PIXEL_RGBA8 || reach < 0)
        return 0;
    if (output && output->getKind() != PIXEL_RECORD16)
        output = nullptr;
    // No neighbour in the image lies further away than the larger side.
    const int k = std::min(reach, std::max(width_, height_));
    const int side = 2 * k + 1;
    // The direction of each offset is worked out once here and looked up for every pixel. The
    // table has side * side entries, with offset (0, 0) in the middle.
    std::vector<double> angles(static_cast<std::size_t>(side) * side);
    for (int dy = -k; dy <= k; ++dy)
        for (int dx = -k; dx <= k; ++dx) {
            const double length = std::sqrt(static_cast<double>(dx * dx + dy * dy));
            double angle = 0.0;
            if (length > 0.0) {
                // Degrees count from +y towards +x: (0, 1) is 0, (1, 0) is 90, (0, -1) is 180. The
                // arc cosine covers only half a turn, so a negative dx is mirrored: (-1, 0) gives
                // 360 - 90 = 270.
                angle = std::acos(dy / length) * kDegreesPerRadian;
                if (dx < 0)
                    angle = 360.0 - angle;
            }
            angles[(dx + k) + static_cast<std::size_t>(dy + k) * side] = angle;
        }
    PixelBounds bounds;
    if (!RegionPixelBounds(region, width_, height_, &bounds))
        return 0;
    const int maskWidth = mask->getWidth(), maskHeight = mask->getHeight();
    for (int y = bounds.y0; y <= bounds.y1; ++y)
        for (int x = bounds.x0; x <= bounds.x1; ++x) {
            unsigned char p[4];
            getPixelRGBA(x, y, p);
            // Transparent pixels are passed over, and their output records stay untouched.
            if (p[3] == 0)
                continue;
            double s = 0.0;
            int n = 0;
            for (int dy = -k; dy <= k; ++dy)
                for (int dx = -k; dx <= k; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width_ || ny >= height_)
                        continue;
                    // Neighbours are chosen in image coordinates and then scaled, so the mask may
                    // have another resolution than the image.
                    unsigned char m[4];
                    mask->getPixelRGBA(scaledCoordinate(scale, nx, maskWidth),
                                       scaledCoordinate(scale, ny, maskHeight), m);
                    if (m[3] != 0)
                        continue;
                    const double h = angles[(dx + k) + static_cast<std::size_t>(dy + k) * side];
                    if (n == 0) {
                        s = h;
                    } else {
                        // Running mean on a circle: the new angle is first moved to within half a
                        // turn of the mean. With s = 350, h = 10 and n = 1, h counts as 370, the
                        // mean is 360, and that wraps to 0, where a plain mean would give 180.
                        const double f = static_cast<double>(n) / (n + 1);
                        const double shifted = s - h > 180.0 ? h + 360.0 : (s - h < -180.0 ? h - 360.0 : h);
                        s = s * f + shifted * (1.0 - f);
                        if (s < 0.0)
                            s += 360.0;
                        else if (s >= 360.0)
                            s -= 360.0;
                    }
                    ++n;
                }
            if (output) {
                double record[2];
                // The record is read first so that its second value survives. A pixel without a
                // transparent neighbour gets 0, the same value as direction +y.
                output->getPixelRecord16(x, y, record);
                record[0] = s;
                output->setPixelRecord16(x, y, record);
            }
        }
    return 0;
}

int RasterImage::stretchGreyLevels(double lowFraction, int minimumSpan, double binFraction, double spanFraction)
{
    const bool rgb = kindIs(PIXEL_RGB8);
    if ((!rgb && !kindIs(PIXEL_RGBA8)) || width_ < 1 || height_ < 1)
        return 0;
    auto read = [&](int x, int y, unsigned char* p) { rgb ? getPixelRGB(x, y, p) : getPixelRGBA(x, y, p); };
    auto write = [&](int x, int y, const unsigned char* p) { rgb ? setPixelRGB(x, y, p) : setPixelRGBA(x, y, p); };
    double histogram[256] = {};
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Four bytes serve both kinds; for RGB the last one is neither read nor written. For
            // RGBA it carries the alpha through unchanged.
            unsigned char p[4];
            read(x, y, p);
            const int g = greyLevel(p);
            p[0] = p[1] = p[2] = static_cast<unsigned char>(g);
            // The grey is written back in this first pass, so the image ends up grey even when no
            // stretch follows.
            write(x, y, p);
            histogram[g] += 1.0;
        }
    const double pixels = static_cast<double>(width_) * height_;
    // Counts become shares of the image, which is what the fractions passed to the cuts are
    // compared with.
    for (double& h : histogram)
        h /= pixels;
    // A span beyond the 256 levels acts as that one.
    const int span = std::max(0, std::min(256, minimumSpan));
    const int low = lowCut(histogram, lowFraction, span, binFraction, spanFraction);
    const int high = highCut(histogram, lowFraction, span, binFraction, spanFraction);
    if (low == 0 && high == 255)
        return 0;
    // Equal cuts would divide by zero. Cuts 50 and 152 give 2.5, so level 100 becomes 125.
    const double scale = high == low ? 1.0 : 255.0 / (high - low);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            unsigned char p[4];
            read(x, y, p);
            const int v = p[0];
            // The high cut is tested first. Should the cuts meet or cross, this acts as a plain
            // threshold: 255 from high upwards, 0 below.
            const int out = v >= high ? 255 : (v > low ? static_cast<int>((v - low) * scale) : 0);
            p[0] = p[1] = p[2] = static_cast<unsigned char>(std::max(0, std::min(255, out)));
            write(x, y, p);
        }
    return 0;
}
