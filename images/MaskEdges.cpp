// Mask edges of RGBA8 images: an edge band, the one-pixel outline, inner and
// outer glows and the spreading of edge values into transparent pixels.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry2d/Planar2.h"
#include "images/ImageRegion.h"
#include "images/RasterImage.h"

namespace {

// The position in this table is the byte offset in an RGBA pixel, so the order must stay red,
// green, blue, alpha.
constexpr int kColorChannels[] = {BLUR_RED, BLUR_GREEN, BLUR_BLUE, BLUR_ALPHA};
// Glow gain 1 / 0.85 and the level from which a glow saturates (255 x 0.85).
constexpr double kGlowScale = 0.85;
constexpr double kGlowLimit = 216.75;
// Levels of the edge band: at and above this a box lay wholly inside.
constexpr int kBandInside = 250;
constexpr int kInsideAlpha = 128;
// The nearest outline pixel is looked for within this squared distance.
constexpr int kSpreadReachSquared = 10000;
constexpr int kSpreadReach = 100;

// Byte index (R, G, B, A) of the last selected channel; -1 when none is.
int lastSelectedChannel(int flags)
{
    int channel = -1;
    for (int c = 0; c < 4; ++c)
        if (flags & kColorChannels[c])
            channel = c;
    return channel;
}

void writeSelected(unsigned char* p, int flags, unsigned char v)
{
    for (int c = 0; c < 4; ++c)
        if (flags & kColorChannels[c])
            p[c] = v;
}

// Expects a level of 0 or more and divides it by 0.85, so 100 becomes 117 and 216 becomes 254;
// from 217 up the answer is 255.
unsigned char glowLevel(int a)
{
    if (a > kGlowLimit)
        return 255;
    return static_cast<unsigned char>(std::min(255, static_cast<int>(a / kGlowScale)));
}

}  // namespace

// Makes the channel two-valued, blurs it with a box and keeps what lies in between: a box wholly
// outside gives 0 and one wholly inside about 255, so 1 to 249 marks pixels whose box straddles
// the border. With several channels selected the last one decides and the result goes into all of
// them.
int RasterImage::edgeBand(double width, Box2* region, int flags)
{
    const int channel = lastSelectedChannel(flags);
    if (!kindIs(PIXEL_RGBA8) || channel < 0)
        return 0;
    PixelBounds bounds;
    if (!RegionPixelBounds(region, width_, height_, &bounds))
        return 0;
    for (int y = bounds.y0; y <= bounds.y1; ++y)
        for (int x = bounds.x0; x <= bounds.x1; ++x) {
            unsigned char p[4];
            getPixelRGBA(x, y, p);
            p[channel] = p[channel] >= kInsideAlpha ? 255 : 0;
            setPixelRGBA(x, y, p);
        }
    boxBlur(static_cast<float>(width), region, flags | BLUR_EXACT_BOX);
    RegionPixelBounds(region, width_, height_, &bounds);
    for (int y = bounds.y0; y <= bounds.y1; ++y)
        for (int x = bounds.x0; x <= bounds.x1; ++x) {
            unsigned char p[4];
            getPixelRGBA(x, y, p);
            const int v = p[channel];
            writeSelected(p, flags, (v > 0 && v < kBandInside) ? 255 : 0);
            setPixelRGBA(x, y, p);
        }
    return 0;
}

// Sweeps each row from left to right, remembering whether the pixel before was inside, and writes
// 255 on the shape's border and 0 elsewhere into the selected channels. A row reading out, in, in,
// in, out, with the same in the rows above and below, ends as 0, 255, 0, 255, 0.
int RasterImage::outline(Box2* region, int flags)
{
    if (!kindIs(PIXEL_RGBA8) || lastSelectedChannel(flags) < 0)
        return 0;
    PixelBounds bounds;
    if (region) {
        if (region->isEmpty())
            return 0;
        // Works on a copy, so the caller's box keeps its size; the extra pixel on each side lets
        // the sweep begin and end outside a shape that fills the region.
        Box2 widened = *region;
        widened.extendXY(region->x.min - 1, region->y.min - 1);
        widened.extendXY(region->x.max + 1, region->y.max + 1);
        if (!RegionPixelBounds(&widened, width_, height_, &bounds))
            return 0;
    } else if (!RegionPixelBounds(nullptr, width_, height_, &bounds)) {
        return 0;
    }
    // The inside test reads the values before the pass.
    std::vector<unsigned char> inside(static_cast<std::size_t>(width_) * height_);
    // Covers the whole image because neighbours beyond the bounds are looked up too, and marking
    // may overwrite alpha itself when flags select it.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            unsigned char p[4];
            getPixelRGBA(x, y, p);
            inside[x + static_cast<std::size_t>(y) * width_] = p[3] >= kInsideAlpha;
        }
    auto in = [&](int x, int y) { return inside[x + static_cast<std::size_t>(y) * width_] != 0; };
    auto mark = [&](int x, int y, unsigned char v) {
        unsigned char p[4];
        getPixelRGBA(x, y, p);
        writeSelected(p, flags, v);
        setPixelRGBA(x, y, p);
    };
    for (int y = bounds.y0; y <= bounds.y1; ++y) {
        bool previous = false;
        for (int x = bounds.x0; x <= bounds.x1; ++x) {
            const bool here = in(x, y);
            const bool border = x == 0 || y == 0 || x == width_ - 1 || y == height_ - 1;
            if (here && (border || !previous)) {
                mark(x, y, 255);
            } else if (!here && previous) {
                // The run ended one pixel earlier. The last branch but one may have set that pixel
                // to 0, so it is set again here; x - 1 exists because previous is false at the
                // start of a row.
                mark(x, y, 0);
                mark(x - 1, y, 255);
            } else if (here) {
                // The border case was taken above, so x + 1 and y - 1 lie in the image here. The
                // first row of the bounds counts as having outside below it.
                const bool belowOutside = y == bounds.y0 || !in(x, y - 1);
                const bool aboveOutside = y + 1 < height_ && !in(x, y + 1);
                mark(x, y, (in(x + 1, y) && (belowOutside || aboveOutside)) ? 255 : 0);
            } else {
                mark(x, y, 0);
            }
            previous = here;
        }
    }
    return 0;
}

int RasterImage::innerGlow(double radius, Box2* region, bool fast, RasterImage* keep)
{
    return glow(true, radius, region, fast, keep);
}

int RasterImage::outerGlow(double radius, Box2* region, bool fast, RasterImage* keep)
{
    return glow(false, radius, region, fast, keep);
}

// Blurs the alpha and weighs it against the sharp coverage, which is held in keep when that is
// usable and otherwise in the red channel, whose own values are lost. The inner glow is the
// coverage times the blurred outside, the outer glow the uncovered part times the blurred inside.
int RasterImage::glow(bool inner, double radius, Box2* region, bool fast, RasterImage* keep)
{
    if (!kindIs(PIXEL_RGBA8))
        return 0;
    PixelBounds bounds;
    if (!RegionPixelBounds(region, width_, height_, &bounds))
        return 0;
    // A keep image of another kind or a smaller size is not used.
    if (keep && (keep->getKind() != PIXEL_RGBA8 || keep->getWidth() < width_ || keep->getHeight() < height_))
        keep = nullptr;
    for (int y = bounds.y0; y <= bounds.y1; ++y)
        for (int x = bounds.x0; x <= bounds.x1; ++x) {
            unsigned char p[4];
            getPixelRGBA(x, y, p);
            if (keep) {
                keep->setPixelRGBA(x, y, p);
            } else {
                p[0] = p[3];
                setPixelRGBA(x, y, p);
            }
        }
    // With red holding the sharp alpha, only alpha may be blurred; with keep holding the original
    // pixels, the colours are blurred along with it.
    const int flags = keep ? (BLUR_RED | BLUR_GREEN | BLUR_BLUE | BLUR_ALPHA) : BLUR_ALPHA;
    if (fast)
        boxBlur(static_cast<float>(radius), region, flags);
    else
        gaussianBlur(static_cast<float>(radius), region, flags);
    RegionPixelBounds(region, width_, height_, &bounds);
    for (int y = bounds.y0; y <= bounds.y1; ++y)
        for (int x = bounds.x0; x <= bounds.x1; ++x) {
            unsigned char p[4];
            getPixelRGBA(x, y, p);
            int coverage = p[0];
            if (keep) {
                unsigned char k[4];
                keep->getPixelRGBA(x, y, k);
                coverage = k[3];
            }
            // Full coverage with a blurred alpha of 128 gives 127, which glowLevel lifts to 149.
            // An outer glow at coverage 0 and blurred alpha 50 gives 58.
            if (inner)
                p[3] = coverage > 0 ? glowLevel(static_cast<int>(coverage / 255.0 * (255 - p[3]))) : 0;
            else
                p[3] = coverage < 255 ? glowLevel(static_cast<int>((255 - coverage) / 255.0 * p[3])) : 0;
            setPixelRGBA(x, y, p);
        }
    return 0;
}

// Gives transparent pixels the blurred red value of the nearest outline pixel: outline marks the
// border in blue, the blur works on red, and the search reads both. The caller's region is
// enlarged in place and stays so.
int RasterImage::spreadEdgeValues(double reach, double blurRadius, Box2* region)
{
    if (!kindIs(PIXEL_RGBA8) || (region && region->isEmpty()))
        return 0;
    // Beyond kSpreadReach no outline pixel can be near enough to be taken.
    const double half = std::max(0.0, std::min(static_cast<double>(kSpreadReach), reach * 0.5));
    // A reach of 7 gives a half of 3.5, so p is 3 and q is 4: the window runs from 3 pixels before
    // to 4 after.
    const int p = static_cast<int>(half);
    const int q = static_cast<int>(std::ceil(half));
    if (region) {
        const double lowX = region->x.min - p, lowY = region->y.min - p;
        const double highX = region->x.max + p, highY = region->y.max + q;
        region->extendXY(lowX, lowY);
        region->extendXY(highX, highY);
    }
    outline(region, BLUR_BLUE);
    boxBlur(static_cast<float>(blurRadius), region, BLUR_RED | BLUR_ALPHA_INTO_COLOR | BLUR_EXACT_BOX);
    PixelBounds bounds;
    if (!RegionPixelBounds(region, width_, height_, &bounds))
        return 0;
    for (int y = bounds.y0; y <= bounds.y1; ++y)
        for (int x = bounds.x0; x <= bounds.x1; ++x) {
            unsigned char px[4];
            getPixelRGBA(x, y, px);
            if (px[3] != 0 || px[0] == 0)
                continue;
            int best = kSpreadReachSquared;
            int value = -1;
            for (int sy = std::max(0, y - p); sy <= std::min(height_ - 1, y + q); ++sy)
                for (int sx = std::max(0, x - p); sx <= std::min(width_ - 1, x + q); ++sx) {
                    unsigned char s[4];
                    getPixelRGBA(sx, sy, s);
                    const int d = (sx - x) * (sx - x) + (sy - y) * (sy - y);
                    // The strict comparison keeps the first of equally near pixels in row order
                    // and leaves out a distance of exactly 100.
                    if (s[2] == 255 && d < best) {
                        best = d;
                        value = s[0];
                    }
                }
            const unsigned char v = static_cast<unsigned char>(value < 0 ? 0 : value);
            const unsigned char out[4] = {v, v, v, 0};
            setPixelRGBA(x, y, out);
        }
    return 0;
}
