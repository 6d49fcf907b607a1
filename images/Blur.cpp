// Box blurs through a summed-area table, and three of them standing in for a
// Gaussian blur.  A fractional radius mixes two box sizes; colour channels are
// averaged over the covered (non-transparent) pixels of a box, alpha over its
// area.
#include "images/Blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "geometry2d/Planar2.h"
#include "images/ImageRegion.h"
#include "images/RasterImage.h"

namespace {

constexpr float kGaussianBoxScale = 0.6666667f;
// Added to a colour average before truncating.
constexpr double kColorSlack = 0.001;
// Added to an alpha average before truncating, so that a whole quotient does
// not lose a level to rounding (below the least fraction 1 / 2^31 of a box).
constexpr double kAlphaSlack = 1e-11;
// Red level of a modulator pixel at which its radius factor reaches 1.
constexpr double kModulatorSpan = 165.0;

// The largest integer radius worth using: from there on both boxes cover the
// whole image at every pixel.
int radiusCap(int width, int height)
{
    return 2 * std::max(width, height) + 2;
}

// Makes t[i] = 1 / i (t[0] = 0) reach entries slots, keeping what is there.
void ensureReciprocals(qrqrArray<double>* table, long long entries)
{
    const int n = static_cast<int>(entries);
    if (table->count() >= n)
        return;
    const int first = table->count();
    table->setCount(n);
    for (int i = first; i < n; ++i)
        table->item(i) = i > 0 ? 1.0 / i : 0.0;
}

// Entries of a reciprocal table of spanA x spanB slots, limited to the largest
// box area the image allows (plus the slot for 0).
long long reciprocalEntries(long long spanA, long long spanB, int width, int height)
{
    return std::min(spanA * spanB, static_cast<long long>(width) * height + 1);
}

// g x inner + f x outer, truncated; equal values stay as they are.
int mixValues(int inner, int outer, double f)
{
    return inner == outer ? inner : static_cast<int>((1.0 - f) * inner + f * outer);
}

unsigned char toByte(int v)
{
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Reads of the summed-area image and the count table of one blur.
class SummedArea {
public:
    SummedArea(RasterImage* sums, const qrqrArray<int>* counts, int width)
        : sums_(sums), counts_(counts), width_(width)
    {
    }
    // A, R, G, B and the count of the box (x0, x1] x (y0, y1].
    void box(int x0, int y0, int x1, int y1, std::uint32_t* argb, std::uint32_t* count) const
    {
        SummedAreaBoxSums(sums_, x0, y0, x1, y1, argb);
        *count = at(x1, y1) + at(x0, y0) - at(x0, y1) - at(x1, y0);
    }

private:
    std::uint32_t at(int x, int y) const
    {
        if (x < 0 || y < 0)
            return 0;
        return static_cast<std::uint32_t>(counts_->item(x + y * width_));
    }
    RasterImage* sums_;
    const qrqrArray<int>* counts_;
    int width_;
};

// Reach of a box from its pixel: columns x - low + 1 .. x + high.
struct BoxReach {
    int high;
    int low;
};

struct BoxValue {
    int color[3];
    int alpha;
};

BoxValue boxValue(const SummedArea& table, const double* reciprocals, int width, int height, int x, int y,
                  BoxReach reach)
{
    const int x1 = std::min(width - 1, x + reach.high);
    const int x0 = std::max(-1, x - reach.low);
    const int y1 = std::min(height - 1, y + reach.high);
    const int y0 = std::max(-1, y - reach.low);
    const std::uint32_t area = static_cast<std::uint32_t>(x1 - x0) * static_cast<std::uint32_t>(y1 - y0);
    std::uint32_t argb[4];
    std::uint32_t count;
    table.box(x0, y0, x1, y1, argb, &count);
    const double perCovered = count <= area ? reciprocals[count] : 0.0;
    BoxValue v;
    for (int c = 0; c < 3; ++c)
        v.color[c] = static_cast<int>(argb[c + 1] * perCovered + kColorSlack);
    v.alpha = static_cast<int>(argb[0] * reciprocals[area] + kAlphaSlack);
    return v;
}

// Red level of a modulator pixel.
int modulatorRed(RasterImage* modulator, int x, int y)
{
    unsigned char p[4] = {0, 0, 0, 0};
    switch (modulator->getKind()) {
    case PIXEL_RGB8: modulator->getPixelRGB(x, y, p); return p[0];
    case PIXEL_RGBA8: modulator->getPixelRGBA(x, y, p); return p[0];
    case PIXEL_ARGB8: modulator->getPixelARGB(x, y, p); return p[1];
    default: return 255;
    }
}

}  // namespace

void SummedAreaBoxSums(RasterImage* sums, int x0, int y0, int x1, int y1, std::uint32_t* argb)
{
    std::int32_t corner[4][4] = {};
    const int xs[4] = {x1, x0, x0, x1};
    const int ys[4] = {y1, y0, y1, y0};
    for (int k = 0; k < 4; ++k) {
        if (xs[k] >= 0 && ys[k] >= 0)
            sums->getPixelARGB32I(xs[k], ys[k], corner[k]);
    }
    for (int c = 0; c < 4; ++c) {
        argb[c] = static_cast<std::uint32_t>(corner[0][c]) + static_cast<std::uint32_t>(corner[1][c]) -
                  static_cast<std::uint32_t>(corner[2][c]) - static_cast<std::uint32_t>(corner[3][c]);
    }
}

void RasterImage::buildSummedArea(RasterImage* sums, qrqrArray<int>* counts, int flags)
{
    const bool record = kindIs(PIXEL_RECORD16);
    if (!kindIs(PIXEL_RGBA8) && !record)
        return;
    if (counts->count() < width_ * height_)
        counts->setCount(width_ * height_);
    for (int y = 0; y < height_; ++y) {
        std::uint32_t row[4] = {0, 0, 0, 0};
        std::uint32_t rowCount = 0;
        for (int x = 0; x < width_; ++x) {
            std::uint32_t v[4] = {0, 0, 0, 0};  // A, R, G, B
            bool covered;
            if (record) {
                double rec[2];
                getPixelRecord16(x, y, rec);
                covered = rec[0] != 0.0;
                v[0] = covered ? 255 : 0;
            } else {
                unsigned char p[4];
                getPixelRGBA(x, y, p);
                covered = p[3] != 0;
                if (covered) {
                    v[0] = p[3];
                    for (int c = 0; c < 3; ++c)
                        v[c + 1] = (flags & (1 << c)) ? p[c] : 0;
                }
            }
            std::int32_t below[4] = {0, 0, 0, 0};
            if (y > 0)
                sums->getPixelARGB32I(x, y - 1, below);
            std::int32_t out[4];
            for (int c = 0; c < 4; ++c) {
                row[c] += v[c];
                out[c] = static_cast<std::int32_t>(row[c] + static_cast<std::uint32_t>(below[c]));
            }
            rowCount += covered ? 1 : 0;
            sums->setPixelARGB32I(x, y, out);
            const std::uint32_t countBelow = y > 0 ? static_cast<std::uint32_t>(counts->item(x + (y - 1) * width_))
                                                   : 0;
            counts->item(x + y * width_) = static_cast<int>(rowCount + countBelow);
        }
    }
}

int RasterImage::boxBlur(float radius, Box2* region, int flags, RasterImage* sums, qrqrArray<int>* counts,
                         qrqrArray<double>* reciprocals, RasterImage* modulator, double amount)
{
    const bool record = kindIs(PIXEL_RECORD16);
    if (!(radius > 0.0f) || (!kindIs(PIXEL_RGBA8) && !record))
        return 0;
    const int cap = radiusCap(width_, height_);
    const double rad = std::min(static_cast<double>(radius), static_cast<double>(cap));
    const int r = static_cast<int>(rad);
    if ((flags & BLUR_EXACT_BOX) && r < 1)
        return 0;
    if (region) {
        if (region->isEmpty())
            return 0;
        const double lowX = region->x.min - r - 1, lowY = region->y.min - r - 1;
        const double highX = region->x.max + r + 1, highY = region->y.max + r + 1;
        region->extendXY(lowX, lowY);
        region->extendXY(highX, highY);
    }
    PixelBounds bounds;
    if (!RegionPixelBounds(region, width_, height_, &bounds))
        return 0;

    std::unique_ptr<RasterImage> ownSums;
    if (!sums || sums->getKind() != PIXEL_ARGB32I || sums->getWidth() != width_ || sums->getHeight() != height_) {
        ownSums.reset(new RasterImage(width_, height_, PIXEL_ARGB32I));
        sums = ownSums.get();
    }
    qrqrArray<int> ownCounts;
    if (!counts)
        counts = &ownCounts;
    qrqrArray<double> ownReciprocals;
    if (!reciprocals)
        reciprocals = &ownReciprocals;
    ensureReciprocals(reciprocals, reciprocalEntries(3LL * r + 6, r + 2LL, width_, height_));
    buildSummedArea(sums, counts, flags);
    const SummedArea table(sums, counts, width_);
    const double* t = reciprocals->data();

    // Box sizes of the call; a modulator replaces them per pixel.
    BoxReach inner;
    bool twoBoxes;
    double outerWeight = (rad - (r & ~1)) * 0.5;
    if (flags & BLUR_EXACT_BOX) {
        inner.high = (r % 2 == 0) ? r / 2 : (r >> 1) + 1;
        inner.low = (r % 2 == 0) ? inner.high + 1 : inner.high;
        twoBoxes = false;
    } else {
        inner.high = r >> 1;
        inner.low = inner.high + 1;
        twoBoxes = !(flags & BLUR_SINGLE_BOX);
    }
    const double spread = std::fabs(std::max(-1.0, std::min(1.0, amount)));

    for (int y = bounds.y0; y <= bounds.y1; ++y) {
        for (int x = bounds.x0; x <= bounds.x1; ++x) {
            if (modulator) {
                const int red = modulatorRed(modulator, x, y);
                const double s = std::min(1.0, (amount >= 0.0 ? red : 255 - red) / kModulatorSpan);
                const double pixelRadius = rad * (1.0 - spread + spread * s);
                const int pr = static_cast<int>(pixelRadius);
                inner.high = pr >> 1;
                inner.low = inner.high + 1;
                outerWeight = (pixelRadius - (pr & ~1)) * 0.5;
                twoBoxes = true;
            }
            const BoxValue in = boxValue(table, t, width_, height_, x, y, inner);
            int color[3] = {in.color[0], in.color[1], in.color[2]};
            int alpha = in.alpha;
            if (twoBoxes) {
                const BoxValue out = boxValue(table, t, width_, height_, x, y,
                                              BoxReach{inner.high + 1, inner.low + 1});
                alpha = mixValues(in.alpha, out.alpha, outerWeight);
                for (int c = 0; c < 3; ++c) {
                    if (in.alpha != 0 && out.alpha != 0)
                        color[c] = mixValues(in.color[c], out.color[c], outerWeight);
                    else if (in.alpha == 0)
                        color[c] = out.color[c];
                }
            }
            if (record) {
                if (flags & (BLUR_ALPHA | BLUR_ALPHA_INTO_COLOR)) {
                    double rec[2];
                    getPixelRecord16(x, y, rec);
                    rec[1] = toByte(alpha);
                    setPixelRecord16(x, y, rec);
                }
                continue;
            }
            unsigned char p[4];
            getPixelRGBA(x, y, p);
            for (int c = 0; c < 3; ++c) {
                if (flags & (1 << c))
                    p[c] = toByte((flags & BLUR_ALPHA_INTO_COLOR) ? alpha : color[c]);
            }
            if ((flags & BLUR_ALPHA) && !(flags & BLUR_ALPHA_INTO_COLOR))
                p[3] = toByte(alpha);
            setPixelRGBA(x, y, p);
        }
    }
    return 0;
}

int RasterImage::gaussianBlur(float radius, Box2* region, int flags, RasterImage* modulator, double amount)
{
    const float box = radius * kGaussianBoxScale;
    if (!(box > 0.0f) || (!kindIs(PIXEL_RGBA8) && !kindIs(PIXEL_RECORD16)))
        return 0;
    const int c = static_cast<int>(
        std::ceil(std::min(static_cast<double>(box), static_cast<double>(radiusCap(width_, height_)))));
    qrqrArray<double> reciprocals;
    ensureReciprocals(&reciprocals, reciprocalEntries(3LL * c + 9, c + 3LL, width_, height_));
    RasterImage sums(width_, height_, PIXEL_ARGB32I);
    qrqrArray<int> counts;
    counts.setCount(width_ * height_);
    for (int pass = 0; pass < 3; ++pass)
        boxBlur(box, region, flags, &sums, &counts, &reciprocals, modulator, amount);
    return 0;
}
