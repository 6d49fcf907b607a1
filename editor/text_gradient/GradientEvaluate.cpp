// The colour and opacity of a gradient at a position.
//
// The position is first wrapped (repeat, mirror, clamp, clip or none), then looked up among
// the stops: before the first or after the last stop gives that stop's colour; inside a
// segment the two stops blend through their halfway colour, which sits at the lower stop's
// midpoint, along a curve that the smoothness bends from straight (0) to smoothstep (1).
// Wrapping uses floating-point functions throughout, so far or non-finite positions never
// reach an integer conversion; a position that is not finite gives black.
#include <algorithm>
#include <cmath>

#include "editor/text_gradient/Gradient.h"

namespace {

const int kFull = 65535;

qrColor Black()
{
    return qrColor(0, 0, 0, qrColor::RGBModel);
}

// A blended component held to 0..65535 and truncated (not-a-number gives 0).
int Component(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= kFull)
        return kFull;
    return static_cast<int>(v);
}

// t - offset reduced to 0..1 as repeated adding or subtracting of 1 would: below 0 it rises
// to the first value at or above 0, above 1 it falls to the first value at or below 1.
double WrapIntoUnit(double t)
{
    if (t < 0.0)
        return t - std::floor(t);
    if (t > 1.0)
        return t - std::ceil(t - 1.0);
    return t;
}

double Repeat(double t)
{
    return t >= 0.0 ? t - std::trunc(t) : t - std::trunc(t) + 1.0;
}

double Mirror(double t)
{
    const double k = std::trunc(t);
    const double parity = std::fmod(k, 2.0);
    const bool flip = (k >= 0.0 && parity != 0.0) || (k < 0.0 && parity == 0.0);
    if (t >= 0.0)
        t = t - std::trunc(t);
    else if (t >= -1.0)
        t = -t;
    else
        t = t - std::trunc(t) + 1.0;
    return flip ? 1.0 - t : t;
}

struct Triple {
    double a, b, c;
};

Triple InModel(qrColor color, bool hsv)
{
    if (hsv)
        return {double(color.hue()), double(color.saturation()), double(color.value())};
    return {double(color.red()), double(color.green()), double(color.blue())};
}

}  // namespace

qrColor Gradient::evaluate(const StopList& list, double t, bool opacity, double offset, int wrap, int* index) const
{
    const int n = list.count();
    int unusedIndex = 0;
    int& out = index ? *index : unusedIndex;
    const int model = opacity ? kInterpRGB : interpType_;

    if (!std::isfinite(t)) {
        out = -2;
        return Black();
    }
    switch (wrap) {
    case kWrapRepeat: t = Repeat(t - offset); break;
    case kWrapMirror: t = Mirror(t - offset); break;
    case kWrapClamp:
    case kWrapClip:
        if (t < 0.0) {
            out = -2;
            if (wrap == kWrapClip)
                return Black();
            t = 0.0 - offset;
        } else if (t > 1.0) {
            out = n + 2;
            if (wrap == kWrapClip)
                return Black();
            t = 1.0 - offset;
        } else {
            t = t - offset;
        }
        t = WrapIntoUnit(t);
        break;
    default: break;
    }

    if (n == 0) {
        out = -1;
        return qrColor(kFull, kFull, kFull, qrColor::RGBModel);
    }
    if (t <= list.item(0).position()) {
        out = -2;
        return list.item(0).color();
    }
    if (t >= list.item(n - 1).position()) {
        out = n + 2;
        return list.item(n - 1).color();
    }
    for (int i = 0; i < n - 1; ++i) {
        if (t == list.item(i).position()) {
            out = i;
            return list.item(i).color();
        }
    }
    int segment = -1;
    for (int i = 0; i < n - 1; ++i) {
        if (list.item(i).position() < t && t < list.item(i + 1).position()) {
            segment = i;
            break;
        }
    }
    if (segment < 0)
        return Black();
    out = segment;

    const ColorStop& lower = list.item(segment);
    const ColorStop& upper = list.item(segment + 1);
    const double u = (t - lower.position()) / (upper.position() - lower.position());
    const double s = 1.0 - (2.0 * u * u * u - 3.0 * u * u + 1.0);
    double w = s * interpSmoothness_ + u * (1.0 - interpSmoothness_);
    const double m = lower.midPoint();
    const double lowScale = m == 0.0 ? 0.0 : 1.0 / m;
    const double highScale = m == 1.0 ? 1.0 : 1.0 / (1.0 - m);

    const bool hsv = model == kInterpHSV || model == kInterpColorWheel;
    Triple a = InModel(lower.color(), hsv);
    Triple b = InModel(upper.color(), hsv);
    Triple mid{(a.a + b.a) * 0.5, (a.b + b.b) * 0.5, (a.c + b.c) * 0.5};
    if (model == kInterpSpecialRGB) {
        // The halfway colour keeps its hue and saturation with the mean brightness of the ends.
        // With hue and saturation held, a new brightness scales the three channels alike, so
        // the scaling is done in doubles rather than through the 16-bit hue.
        const double value = (qrColor(lower.color()).value() + qrColor(upper.color()).value()) * 0.5;
        const double brightest = std::max(mid.a, std::max(mid.b, mid.c));
        if (brightest > 0.0) {
            const double k = value / brightest;
            mid = {mid.a * k, mid.b * k, mid.c * k};
        } else {
            mid = {value, value, value};
        }
    }
    if (w <= m) {
        b = mid;
        w *= lowScale;
    } else {
        a = mid;
        w = (w - m) * highScale;
    }
    const int c1 = Component((1.0 - w) * a.a + w * b.a);
    const int c2 = Component((1.0 - w) * a.b + w * b.b);
    const int c3 = Component((1.0 - w) * a.c + w * b.c);
    return qrColor(c1, c2, c3, hsv ? qrColor::HSVModel : qrColor::RGBModel);
}

void Gradient::colorAndOpacityAt(double t, qrColor* color, double* opacity, double offset, int wrap) const
{
    const qrColor c = evaluate(colorStops_, t, false, offset, wrap);
    if (color)
        *color = c;
    if (opacity)
        *opacity = qrColor(evaluate(opacityStops_, t, true, offset, wrap)).red() / 65535.0;
}

void Gradient::rgba8At(double t, unsigned char* rgba, double offset, int wrap, int* colorIndex,
                       int* opacityIndex) const
{
    qrColor c = evaluate(colorStops_, t, false, offset, wrap, colorIndex);
    qrColor o = evaluate(opacityStops_, t, true, offset, wrap, opacityIndex);
    rgba[0] = static_cast<unsigned char>(c.red() / 257);
    rgba[1] = static_cast<unsigned char>(c.green() / 257);
    rgba[2] = static_cast<unsigned char>(c.blue() / 257);
    rgba[3] = static_cast<unsigned char>(o.red() / 257);
}

void Gradient::opacity8At(double t, unsigned char* alpha, double offset, int wrap, int* index) const
{
    qrColor o = evaluate(opacityStops_, t, true, offset, wrap, index);
    *alpha = static_cast<unsigned char>(o.red() / 257);
}
