// Colour helpers of the cartoon material style and small angle functions.
//
// The cartoon style shades a surface in three flat bands: a darker shade of
// the colour, the colour itself and a lighter highlight.  The shade and the
// tint each keep a one-entry cache of their last input and result for the
// process (the shading of one material asks for the same colour many times).
#pragma once

#include "core/Color.h"
#include "core/Vector.h"

// One entry of a colour ramp: red, green, blue.
struct ColorTriple {
    float r;
    float g;
    float b;
};

// Hue (0 to 1), saturation and value of the colour's red, green and blue.
void RGBToHSV(const ColorRGBA& color, double* hue, double* saturation, double* value);
// The darker band colour; the alpha stays.
ColorRGBA CartoonShadeColor(const ColorRGBA& color);
// Each of red, green and blue moved toward white by the factor; alpha as given.
ColorRGBA TintTowardWhite(const ColorRGBA& color, double factor, double alpha);
// A ramp of n entries (n at least 2): shade, colour and highlight bands.
void ShadeBandColors(const ColorRGBA& color, int n, ColorTriple* ramp);
// Degrees around the z axis of the direction from reference to point: +Y 0,
// +X 90, -Y 180, -X 270.
double AngleAroundAxis(const Vector3& reference, const Vector3& point);
double AngleAroundZ(const Vector3& direction);

double MinOf2(double a, double b);
double MaxOf2(double a, double b);
double MinOf3(double a, double b, double c);
double MaxOf3(double a, double b, double c);

// A quick arctangent in radians; 0 when both arguments are 0.
double FastAtan2(double y, double x);
// Arcsine from a table of 1001 values; the argument is clamped to [-1, 1].
double TableArcSin(double s);

// Forgets the cached shade and tint (tests start from a fresh process state).
void ResetCartoonCaches();
