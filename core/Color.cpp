/*
 * Converts ColorRGBA to and from the pixel layouts and blends one pixel into another in place.
 * Float channels are scaled, truncated and clamped on their way to integers. The compositing
 * routines scale alphas to 0..1, compute the channels in double through EachChannel, store them as
 * bytes and, where the result is weighted by alpha, divide the new alpha out again. That makes the
 * order inside a routine matter: factors come from the old dst.a, and the new alpha must be stored
 * before Unpremultiply runs.
 */
#include "core/Color.h"

#include <cmath>

namespace {

const float kFrom8 = 0.00392157f;    // slightly above 1/255
const float kFrom16 = 0.000015259f;  // slightly below 1/65535
const double kInv255 = 0.00392156862745098;
const double kTwoInv255 = 0.00784313725490196;

// 512 reciprocals, built on first use: entry 0 is 0, entry i is 1 / i.
const double* Reciprocals()
{
    struct Table {
        double v[512];
        Table()
        {
            v[0] = 0.0;
            for (int i = 1; i < 512; ++i)
                v[i] = 1.0 / i;
        }
    };
    static const Table table;
    return table.v;
}

// A value truncated toward zero and clamped to 0..255 (NaN gives 0).
uint8_t StoreTrunc(double x)
{
    if (!(x > 0.0))
        return 0;
    // Clamping comes before the cast, because converting a double outside the range of int is
    // undefined.
    if (x >= 255.0)
        return 255;
    return (uint8_t)(int)x;
}

// The nearest byte, trunc(x + 0.5), clamped to 0..255.
uint8_t StoreNearest(double x)
{
    return StoreTrunc(x + 0.5);
}

uint16_t Store16(double x)
{
    if (!(x > 0.0))
        return 0;
    if (x >= 65535.0)
        return 65535;
    return (uint16_t)(int)x;
}

uint8_t To8(float x)
{
    // The factor 256 gives each byte an equal share of 0..1: 0.5 becomes 128, and 1.0 becomes 256,
    // which is clamped to 255.
    return StoreTrunc((double)x * 256.0);
}
uint16_t To16(float x)
{
    return Store16((double)x * 65536.0);
}

template <class P>
void Unpremultiply(P& p)
{
    int a = p.a;
    if (a == 0 || a == 255)
        return;
    // Alpha 128 turns 64 into 64 / 128 * 255 = 127.5, stored as 127; a colour byte above its alpha
    // is clamped to 255.
    double k = Reciprocals()[a];
    p.r = StoreTrunc(p.r * k * 255.0);
    p.g = StoreTrunc(p.g * k * 255.0);
    p.b = StoreTrunc(p.b * k * 255.0);
}

// dst = f(s, c) for each colour channel, with s from src and c from dst.
template <class S, class D, class F>
void EachChannel(const S& src, D& dst, F f)
{
    dst.r = f((double)src.r, (double)dst.r);
    dst.g = f((double)src.g, (double)dst.g);
    dst.b = f((double)src.b, (double)dst.b);
}

// A destination with alpha 0 takes the source's bytes.
template <class S, class D>
bool CopyWhenDestinationClear(const S& src, D& dst)
{
    if (dst.a != 0)
        return false;
    dst.r = src.r;
    dst.g = src.g;
    dst.b = src.b;
    dst.a = src.a;
    return true;
}

// The usual first lines of a routine: copy into a clear destination, leave
// the destination alone for a clear source.
template <class S, class D>
bool CopyOrKeep(const S& src, D& dst)
{
    // The copy is tried first, so when both alphas are 0 the source's bytes still replace those of
    // dst.
    return CopyWhenDestinationClear(src, dst) || src.a == 0;
}

template <class S, class D>
uint8_t OverAlpha(const S& src, const D& dst)
{
    double sa = src.a * kInv255;
    return StoreNearest(src.a + (1.0 - sa) * dst.a);
}

template <class S, class D>
void Over(const S& src, D& dst)
{
    if (CopyOrKeep(src, dst))
        return;
    double sa = src.a * kInv255, da = dst.a * kInv255;
    // The sum is premultiplied. With source alpha 128, s = 200 and an opaque c = 100 it is 100.4 +
    // 49.8, stored as 150.
    EachChannel(src, dst, [=](double s, double c) { return StoreNearest(sa * s + da * (1.0 - sa) * c); });
    dst.a = OverAlpha(src, dst);
    Unpremultiply(dst);
}

// The two-stage modes: a first stage that blends the mode's colour into dst,
// the alpha of "over", an unpremultiply, then the colour of "under".
template <class F>
void TwoStage(const PixelRGBA8& src, PixelARGB8& dst, F mode)
{
    if (CopyWhenDestinationClear(src, dst))
        return;
    // Both stages use the alphas from before the call, though the second one reads the colours the
    // first has stored.
    double sa = src.a * kInv255, da = dst.a * kInv255;
    uint8_t alpha = OverAlpha(src, dst);
    EachChannel(src, dst, [=](double s, double c) { return StoreNearest(sa * mode(s, c) + da * (1.0 - sa) * c); });
    dst.a = alpha;
    Unpremultiply(dst);
    EachChannel(src, dst, [=](double s, double c) { return StoreNearest(da * c + sa * (1.0 - da) * s); });
    Unpremultiply(dst);
}

}  // namespace

void PixelRGBA8::unpremultiply()
{
    Unpremultiply(*this);
}

void PixelARGB8::unpremultiply()
{
    Unpremultiply(*this);
}

bool ColorRGBA::equals(const ColorRGBA& c) const
{
    return std::fabs(r - c.r) <= 0.001f && std::fabs(g - c.g) <= 0.001f && std::fabs(b - c.b) <= 0.001f &&
           std::fabs(a - c.a) <= 0.001f;
}

void ColorRGBA::compositeOver(const ColorRGBA& behind)
{
    float front = a;
    float k = 1.0f - front;
    if (!(k > 0.0f))
        return;
    r = front * r + k * (behind.a * behind.r);
    g = front * g + k * (behind.a * behind.g);
    b = front * b + k * (behind.a * behind.b);
    float na = front + k * behind.a;
    // Half-transparent red over half-transparent black has r 0.5 and alpha 0.75, so r becomes
    // 0.667. An alpha of 0 cannot be divided by, and 1 needs no division.
    if (na > 0.0f && na < 1.0f) {
        float inv = 1.0f / na;
        r *= inv;
        g *= inv;
        b *= inv;
    }
    a = na;
}

void ColorRGBA::accumulateBehind(const ColorRGBA& c)
{
    float k = 1.0f - a;
    if (!(k > 0.0f))
        return;
    // Unlike in compositeOver, c's colour is not multiplied by c.a and the result is not divided
    // by the new alpha.
    r += k * c.r;
    g += k * c.g;
    b += k * c.b;
    a += k * c.a;
}

void ColorRGBA::fromRGB8(const PixelRGB8& p)
{
    *this = ColorRGBA(p.r * kFrom8, p.g * kFrom8, p.b * kFrom8, 1.0f);
}

void ColorRGBA::fromRGBA8(const PixelRGBA8& p)
{
    *this = ColorRGBA(p.r * kFrom8, p.g * kFrom8, p.b * kFrom8, p.a * kFrom8);
}

void ColorRGBA::fromARGB8(const PixelARGB8& p)
{
    *this = ColorRGBA(p.r * kFrom8, p.g * kFrom8, p.b * kFrom8, p.a * kFrom8);
}

void ColorRGBA::fromRGB16(const RGB16& c)
{
    *this = ColorRGBA(c.r * kFrom16, c.g * kFrom16, c.b * kFrom16, 1.0f);
}

void ColorRGBA::fromARGB16(const PixelARGB16& p)
{
    *this = ColorRGBA(p.r * kFrom16, p.g * kFrom16, p.b * kFrom16, p.a * kFrom16);
}

void ColorRGBA::fromARGBDouble(const PixelARGBDouble& p)
{
    *this = ColorRGBA((float)(p.r * 255.0), (float)(p.g * 255.0), (float)(p.b * 255.0), (float)(p.a * 255.0));
}

void ColorRGBA::toRGB8(PixelRGB8& out) const
{
    out.r = To8(r);
    out.g = To8(g);
    out.b = To8(b);
}

void ColorRGBA::toRGBA8(PixelRGBA8& out) const
{
    out.r = To8(r);
    out.g = To8(g);
    out.b = To8(b);
    out.a = To8(a);
}

void ColorRGBA::toARGB8(PixelARGB8& out) const
{
    out.a = To8(a);
    out.r = To8(r);
    out.g = To8(g);
    out.b = To8(b);
}

void ColorRGBA::toRGB16(RGB16& out) const
{
    out.r = To16(r);
    out.g = To16(g);
    out.b = To16(b);
}

void ColorRGBA::toARGB16(PixelARGB16& out) const
{
    out.a = To16(a);
    out.r = To16(r);
    out.g = To16(g);
    out.b = To16(b);
}

void ColorRGBA::toARGBDouble(PixelARGBDouble& out) const
{
    out.a = a;
    out.r = r;
    out.g = g;
    out.b = b;
}

void ColorRGBA::toRGB8Premultiplied(PixelRGB8& out) const
{
    double alpha = a;
    auto channel = [alpha](double c) -> uint8_t {
        if (alpha >= 1.0) {
            if (c >= 1.0)
                return 255;
            if (c > 0.0)
                return StoreTrunc(c * 255.0);
            return 0;
        }
        if (alpha > 0.0) {
            // The colour is limited to 1 before alpha applies: c = 2 at alpha 0.5 gives 127, not
            // 255.
            if (c >= 1.0)
                return StoreTrunc(alpha * 255.0);
            if (c > 0.0)
                return StoreTrunc(c * 255.0 * alpha);
            return 0;
        }
        return 0;
    };
    out.r = channel(r);
    out.g = channel(g);
    out.b = channel(b);
}

void ColorRGBA::toARGB32I(int32_t out[4]) const
{
    for (int i = 0; i < 4; ++i)
        out[i] = 0;
}

void ColorRGBA::toRecord16(uint32_t out[4]) const
{
    // out[2] and out[3] keep what the caller had in them.
    out[0] = 0;
    out[1] = 0;
}

void CompositeOver(const PixelRGBA8& src, PixelARGB8& dst)
{
    Over(src, dst);
}

void CompositeOverRGBA(const PixelARGB8& src, PixelRGBA8& dst)
{
    Over(src, dst);
}

void CompositeUnder(const PixelRGBA8& src, PixelARGB8& dst)
{
    if (CopyOrKeep(src, dst))
        return;
    double sa = src.a * kInv255, da = dst.a * kInv255;
    // dst is in front here: src only fills the part 1 - da, so an opaque dst stays as it was.
    EachChannel(src, dst, [=](double s, double c) { return StoreNearest(da * c + sa * (1.0 - da) * s); });
    dst.a = StoreNearest(dst.a + (1.0 - da) * src.a);
    Unpremultiply(dst);
}

void CompositeAddNormalized(const PixelRGBA8& src, PixelARGB8& dst)
{
    if (CopyOrKeep(src, dst))
        return;
    double sa = src.a * kInv255, da = dst.a * kInv255;
    uint8_t alpha = OverAlpha(src, dst);
    // The division by the new alpha is part of k, so the channels are truncated once. Two pixels
    // of alpha 128 and colour 100 sum to 100.4; times 255 / 192 that is 133.
    double k = Reciprocals()[alpha] * 255.0;
    EachChannel(src, dst, [=](double s, double c) { return StoreTrunc((sa * s + da * c) * k); });
    dst.a = alpha;
}

void CompositeScreen(const PixelRGBA8& src, PixelARGB8& dst)
{
    double sa = src.a * kInv255, da = dst.a * kInv255;
    // No copy for a clear dst is needed: da = 0 leaves sa * s with alpha src.a, the premultiplied
    // source. Opaque 128 on 128 gives 255 - 127 * 127 / 255, stored as 191.
    EachChannel(src, dst, [=](double s, double c) {
        return StoreTrunc(255.0 - (255.0 - sa * s) * (255.0 - da * c) * kInv255);
    });
    dst.a = OverAlpha(src, dst);
    Unpremultiply(dst);
}

void CompositeMultiply(const PixelRGBA8& src, PixelARGB8& dst)
{
    if (CopyWhenDestinationClear(src, dst))
        return;
    double sa = src.a * kInv255, da = dst.a * kInv255;
    uint8_t alpha = OverAlpha(src, dst);
    // Here c is not weighted by da, and no division follows before the second stage, unlike in
    // TwoStage. Opaque 128 times 128 gives 64.
    EachChannel(src, dst, [=](double s, double c) { return StoreTrunc(sa * s * c * kInv255 + (1.0 - sa) * c); });
    dst.a = alpha;
    EachChannel(src, dst, [=](double s, double c) { return StoreNearest(da * c + sa * (1.0 - da) * s); });
    Unpremultiply(dst);
}

void CompositeOverlay(const PixelRGBA8& src, PixelARGB8& dst)
{
    TwoStage(src, dst, [](double s, double c) {
        // The destination picks the branch: with s = 64, c = 64 gives 32.1 and c = 192 gives
        // 160.6.
        return c > 128.0 ? 255.0 - (255.0 - s) * (255.0 - c) * kTwoInv255 : s * c * kTwoInv255;
    });
}

void CompositeSoftLight(const PixelRGBA8& src, PixelARGB8& dst)
{
    TwoStage(src, dst, [](double s, double c) {
        // Here the source picks it. For c = 64, s = 255 brightens to sqrt(64 / 255) * 255 = 127.7
        // and s = 0 darkens to 64 * 64 / 255 = 16.1.
        if (s > 128.0)
            return std::sqrt(c * kInv255) * (2.0 * s - 255.0) + c * (255.0 - s) * kTwoInv255;
        return s * c * kTwoInv255 + (c * c * kInv255) * (255.0 - 2.0 * s) * kInv255;
    });
}

void CompositeLinearLight(const PixelRGBA8& src, PixelARGB8& dst)
{
    double sa = src.a * kInv255;
    EachChannel(src, dst, [=](double s, double c) {
        // h is clamped before it is mixed, so excess does not outweigh dst: c = 100 gives 245 for
        // s = 200 and 0 for s = 50. dst.a stays unchanged.
        double h = c + 2.0 * s - 255.0;
        if (h < 0.0)
            h = 0.0;
        if (h > 255.0)
            h = 255.0;
        return StoreNearest(sa * h + (1.0 - sa) * c);
    });
}

void CompositeLighten(const PixelRGBA8& src, PixelARGB8& dst)
{
    double sa = src.a * kInv255;
    EachChannel(src, dst,
                [=](double s, double c) { return c < s ? StoreTrunc(sa * s + (1.0 - sa) * c) : (uint8_t)c; });
}

void CompositeDarken(const PixelRGBA8& src, PixelARGB8& dst)
{
    double sa = src.a * kInv255;
    EachChannel(src, dst,
                [=](double s, double c) { return c >= s ? StoreTrunc(sa * s + (1.0 - sa) * c) : (uint8_t)c; });
}

void CompositeScreenMultiply(const PixelRGBA8& src, PixelARGB8& dst)
{
    CompositeScreen(src, dst);
    // The second mode sees the alpha the first has raised: two alphas of 128 give 192, then 224.
    CompositeMultiply(src, dst);
}

void CompositeScreenOverlayMultiply(const PixelRGBA8& src, PixelARGB8& dst)
{
    CompositeScreen(src, dst);
    CompositeOverlay(src, dst);
    CompositeMultiply(src, dst);
}

void CompositeMultiplyScreen(const PixelRGBA8& src, PixelARGB8& dst)
{
    CompositeMultiply(src, dst);
    CompositeScreen(src, dst);
}

bool PixelColorDiffers(const PixelRGBA8& p, const PixelRGBA8& q, double tolerance)
{
    const uint8_t pc[3] = {p.r, p.g, p.b};
    const uint8_t qc[3] = {q.r, q.g, q.b};
    for (int i = 0; i < 3; ++i) {
        // Colours count by their alpha, so two clear pixels differ by 0 whatever their bytes, and
        // so do two black ones whatever their alphas.
        double diff = std::fabs((double)p.a * pc[i] - (double)q.a * qc[i]) / 255.0;
        if (diff >= tolerance)
            return true;
    }
    return false;
}
