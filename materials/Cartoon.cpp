/*
 * Computes the three band colours of the cartoon style and some quick angle functions.
 * ShadeBandColors builds its ramp from CartoonShadeColor, which darkens by brightness and
 * saturation, and TintTowardWhite, which lightens. Those two remember their last input in separate
 * globals, which ResetCartoonCaches clears. TableArcSin fills its table on the first call and
 * keeps it from then on.
 */
#include "materials/Cartoon.h"

#include <cmath>

namespace {

// The valid flag is needed because black (0, 0, 0) is a real key. Alpha is not part of the key: a
// hit takes the alpha of the colour passed in.
struct ShadeCache {
    bool valid = false;
    float r = 0, g = 0, b = 0;
    ColorRGBA result;
};

// The starting factor of -1 cannot equal the 0.5 that ShadeBandColors passes, so a fresh entry
// gives it no hit.
struct TintCache {
    double factor = -1.0;
    ColorRGBA color;
    ColorRGBA result;
};

ShadeCache gShade;
TintCache gTint;

bool gArcSinReady = false;
double gArcSin[1001];

const double kAngleFactor = 57.2957786667;

}  // namespace

void ResetCartoonCaches()
{
    gShade = ShadeCache();
    gTint = TintCache();
}

double MinOf2(double a, double b)
{
    return a > b ? b : a;
}

double MaxOf2(double a, double b)
{
    return a >= b ? a : b;
}

double MinOf3(double a, double b, double c)
{
    return MinOf2(MinOf2(a, b), c);
}

double MaxOf3(double a, double b, double c)
{
    return MaxOf2(MaxOf2(a, b), c);
}

void RGBToHSV(const ColorRGBA& color, double* hue, double* saturation, double* value)
{
    double r = color.r, g = color.g, b = color.b;
    double v = MaxOf3(r, g, b);
    double d = v - MinOf3(r, g, b);
    *value = v;
    // A grey has no hue, and d is a divisor below. Black leaves here too, before the division by
    // v.
    if (d == 0.0) {
        *hue = 0.0;
        *saturation = 0.0;
        return;
    }
    *saturation = d / v;
    double dR = ((v - r) / 6.0 + d / 2.0) / d;
    double dG = ((v - g) / 6.0 + d / 2.0) / d;
    double dB = ((v - b) / 6.0 + d / 2.0) / d;
    double h;
    if (v == r)
        h = dB - dG;
    else if (v == g)
        h = 1.0 / 3.0 + dR - dB;
    else
        h = 2.0 / 3.0 + dG - dR;
    // Hue is a circle: magenta (1, 0, 1) gives 0.5 - 0.667 = -0.167, which becomes 0.833.
    if (h < 0.0)
        h += 1.0;
    if (h > 1.0)
        h -= 1.0;
    *hue = h;
}

ColorRGBA CartoonShadeColor(const ColorRGBA& color)
{
    if (gShade.valid && color.r == gShade.r && color.g == gShade.g && color.b == gShade.b) {
        ColorRGBA out = gShade.result;
        out.a = color.a;
        return out;
    }
    double h, s, v;
    RGBToHSV(color, &h, &s, &v);
    // The darkening factor follows brightness in steps of 0.25. Above the first step e runs from 0
    // to 1 within each, so neighbouring steps meet: at v = 0.5 both sides give 0.67. White (v = 1,
    // s = 0) has e = 1 and hh = 0 and gets 0.85.
    double k;
    if (v <= 0.25) {
        k = 0.5;
    } else if (v <= 0.5) {
        double e = 1.0 - (0.5 - v) * 4.0;
        k = 0.67 * e + 0.5 * (1.0 - e);
    } else if (v <= 0.75) {
        double e = 1.0 - (0.75 - v) * 4.0;
        if (s > 0.5) {
            k = 0.67;
        } else {
            double hh = 1.0 - (0.5 - s) * 2.0;
            k = e * (0.67 * hh + 0.8 * (1.0 - hh)) + 0.67 * (1.0 - e);
        }
    } else {
        double e = 1.0 - (1.0 - v) * 4.0;
        if (s > 0.5) {
            k = 0.75 * e + 0.67 * (1.0 - e);
        } else {
            double hh = 1.0 - (0.5 - s) * 2.0;
            double o = 0.75 * hh + 0.85 * (1.0 - hh);
            double m = 0.67 * hh + 0.8 * (1.0 - hh);
            k = e * o + (1.0 - e) * m;
        }
    }
    ColorRGBA out = color;
    out.r = static_cast<float>(k * color.r);
    out.g = static_cast<float>(k * color.g);
    out.b = static_cast<float>(k * color.b);
    gShade.valid = true;
    gShade.r = color.r;
    gShade.g = color.g;
    gShade.b = color.b;
    gShade.result = out;
    return out;
}

ColorRGBA TintTowardWhite(const ColorRGBA& color, double factor, double alpha)
{
    if (factor == gTint.factor && color.r == gTint.color.r && color.g == gTint.color.g &&
        color.b == gTint.color.b && color.a == gTint.color.a) {
        ColorRGBA out = gTint.result;
        out.a = static_cast<float>(alpha);
        return out;
    }
    ColorRGBA out = color;
    out.r = static_cast<float>(1.0 - (1.0 - factor) * (1.0 - color.r));
    out.g = static_cast<float>(1.0 - (1.0 - factor) * (1.0 - color.g));
    out.b = static_cast<float>(1.0 - (1.0 - factor) * (1.0 - color.b));
    out.a = static_cast<float>(alpha);
    gTint.factor = factor;
    gTint.color = color;
    gTint.result = out;
    return out;
}

void ShadeBandColors(const ColorRGBA& color, int n, ColorTriple* ramp)
{
    if (!ramp || n < 2)
        return;
    ColorRGBA highlight = TintTowardWhite(color, 0.5, 1.0);
    ColorRGBA shade = CartoonShadeColor(color);
    // With n = 5, t is 0, 0.25, 0.5, 0.75 and 1: two shade entries, two of the colour, one
    // highlight.
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / (n - 1);
        const ColorRGBA& c = t <= 0.4 ? shade : (t > 0.75 ? highlight : color);
        ramp[i].r = c.r;
        ramp[i].g = c.g;
        ramp[i].b = c.b;
    }
}

double AngleAroundAxis(const Vector3& reference, const Vector3& point)
{
    Vector3 d = NormalizeVector3(point - reference);
    // Rounding can push the dot product just past 1, where acos gives NaN.
    double c = MaxOf2(-1.0, MinOf2(1.0, d.dot(Vector3(0.0, 1.0, 0.0))));
    double angle = std::acos(c) * kAngleFactor;
    if (angle > 180.0)
        angle = 180.0;
    // The arccosine is 90 for both +X and -X; a negative x turns it into 270.
    if (d.x < 0.0)
        angle = 360.0 - angle;
    return angle;
}

double AngleAroundZ(const Vector3& direction)
{
    return AngleAroundAxis(Vector3(0.0, 0.0, 0.0), direction);
}

double FastAtan2(double y, double x)
{
    if (x == 0.0 && y == 0.0)
        return 0.0;
    const double q = 0.785398175;
    double b = std::fabs(y);
    double angle;
    // The divisor is |x| + |y|, not 0 after the test above. For x = 0, y = 1 the result is q + q,
    // about pi / 2.
    if (x >= 0.0)
        angle = q - q * (x - b) / (x + b);
    else
        angle = 2.356194525 - q * (x + b) / (b - x);
    return y >= 0.0 ? angle : -angle;
}

double TableArcSin(double s)
{
    if (!gArcSinReady) {
        for (int i = 0; i <= 1000; ++i)
            gArcSin[i] = std::asin(i * 0.001);
        gArcSinReady = true;
    }
    if (s == 0.0 || std::isnan(s))
        return 0.0;
    double a = std::fabs(s);
    if (a > 1.0)
        a = 1.0;
    int i = static_cast<int>(std::floor(a * 1000.0));
    double value;
    // The end value is given directly, since interpolating from entry 1000 would read past the
    // table.
    if (i >= 1000) {
        value = 1.57079635;
    } else {
        double w = a * 1000.0 - i;
        value = (1.0 - w) * gArcSin[i] + w * gArcSin[i + 1];
    }
    return s < 0.0 ? -value : value;
}
