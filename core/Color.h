// Colour value and pixel layouts: ColorRGBA (four floats, nominally 0..1),
// the conversions between it and 8-bit, 16-bit and double pixels, and the
// 8-bit pixel compositing routines.
//
// An 8-bit channel becomes a float with the factor 0.00392157 and goes back
// as trunc(x * 256) clamped to 0..255, so every byte survives the round trip;
// 16-bit channels use 0.000015259 and 65536 the same way.
#pragma once

#include <cstdint>

// Opaque 8-bit pixel.
struct PixelRGB8 {
    uint8_t r, g, b;
};

// 8-bit pixel, alpha last (the source side of the compositing routines).
struct PixelRGBA8 {
    uint8_t r, g, b, a;
    // Divides the colour bytes by the pixel's own alpha; alpha 0 and 255 are left alone.
    void unpremultiply();
};

// 8-bit pixel, alpha first (the host's pixel order).
struct PixelARGB8 {
    uint8_t a, r, g, b;
    // Divides the colour bytes by the pixel's own alpha; alpha 0 and 255 are left alone.
    void unpremultiply();
};

// Colour of the toolkit's colour controls, 0..65535 per channel.
struct RGB16 {
    uint16_t r, g, b;
};

// 16-bit pixel, alpha first.
struct PixelARGB16 {
    uint16_t a, r, g, b;
};

// Floating pixel, alpha first.
struct PixelARGBDouble {
    double a, r, g, b;
};

struct ColorRGBA {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    ColorRGBA() = default;
    ColorRGBA(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    // Channel-wise sums of all four channels, without clamping.
    ColorRGBA operator+(const ColorRGBA& c) const { return ColorRGBA(r + c.r, g + c.g, b + c.b, a + c.a); }
    ColorRGBA operator+=(const ColorRGBA& c)
    {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    // All four channels times s, without clamping.
    ColorRGBA scaled(double s) const
    {
        return ColorRGBA((float)(r * s), (float)(g * s), (float)(b * s), (float)(a * s));
    }
    // Channel-wise product, alpha included.
    ColorRGBA modulated(const ColorRGBA& c) const { return ColorRGBA(r * c.r, g * c.g, b * c.b, a * c.a); }
    // True when every channel differs from c's by at most 0.001.
    bool equals(const ColorRGBA& c) const;
    // True when some channel differs from c's by more than 0.001.
    bool differs(const ColorRGBA& c) const { return !equals(c); }

    // Places this colour in front of `behind` (non-premultiplied result).
    void compositeOver(const ColorRGBA& behind);
    // Adds c, weighted by the transparency left (1 - a), to all four channels.
    void accumulateBehind(const ColorRGBA& c);

    void fromRGB8(const PixelRGB8& p);
    void fromRGBA8(const PixelRGBA8& p);
    void fromARGB8(const PixelARGB8& p);
    void fromRGB16(const RGB16& c);
    void fromARGB16(const PixelARGB16& p);
    // Each channel times 255 (0..255 channels).
    void fromARGBDouble(const PixelARGBDouble& p);

    void toRGB8(PixelRGB8& out) const;
    void toRGBA8(PixelRGBA8& out) const;
    void toARGB8(PixelARGB8& out) const;
    void toRGB16(RGB16& out) const;
    void toARGB16(PixelARGB16& out) const;
    // The channels unscaled.
    void toARGBDouble(PixelARGBDouble& out) const;
    // Colour bytes premultiplied by alpha (the alpha itself is dropped).
    void toRGB8Premultiplied(PixelRGB8& out) const;
    // The two 16-byte pixel kinds of the images take no colour: the running-sum
    // pixel is written as sixteen zero bytes, the two-double record gets zero
    // in its first two 32-bit words.
    void toARGB32I(int32_t out[4]) const;
    void toRecord16(uint32_t out[4]) const;
};

// Pixel compositing (src over or under dst, blend modes). Every routine
// changes dst; every byte it stores is clamped to 0..255.
void CompositeOver(const PixelRGBA8& src, PixelARGB8& dst);
// The same with the layouts swapped: an ARGB source over an RGBA destination.
void CompositeOverRGBA(const PixelARGB8& src, PixelRGBA8& dst);
void CompositeUnder(const PixelRGBA8& src, PixelARGB8& dst);
void CompositeAddNormalized(const PixelRGBA8& src, PixelARGB8& dst);
void CompositeScreen(const PixelRGBA8& src, PixelARGB8& dst);
void CompositeMultiply(const PixelRGBA8& src, PixelARGB8& dst);
void CompositeOverlay(const PixelRGBA8& src, PixelARGB8& dst);
void CompositeSoftLight(const PixelRGBA8& src, PixelARGB8& dst);
void CompositeLinearLight(const PixelRGBA8& src, PixelARGB8& dst);
void CompositeLighten(const PixelRGBA8& src, PixelARGB8& dst);
void CompositeDarken(const PixelRGBA8& src, PixelARGB8& dst);
// The named modes one after the other on the same dst.
void CompositeScreenMultiply(const PixelRGBA8& src, PixelARGB8& dst);
void CompositeScreenOverlayMultiply(const PixelRGBA8& src, PixelARGB8& dst);
void CompositeMultiplyScreen(const PixelRGBA8& src, PixelARGB8& dst);

// True when for any of r, g, b the premultiplied difference
// |p.a * p.c - q.a * q.c| / 255 is at least the tolerance.
bool PixelColorDiffers(const PixelRGBA8& p, const PixelRGBA8& q, double tolerance);

inline int MinInt(int a, int b)
{
    return b < a ? b : a;
}
inline int MaxInt(int a, int b)
{
    return a < b ? b : a;
}
