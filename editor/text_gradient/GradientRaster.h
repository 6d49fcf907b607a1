// Rendering a gradient into a 32-bit image in one of six geometries, and the two helpers the
// geometries share.
#pragma once

class Gradient;
class qrBitmap;

// The angle of (x, y) in degrees from 0 to 360, clockwise from straight up (0, -1) with y
// pointing down: (1, 0) is 90, (0, 1) 180, (-1, 0) 270, and the zero vector 90.
double directionAngleDegrees(double x, double y);
// The largest of three values.
double maxOfThree(double a, double b, double c);

// A new width x height image at 32 bits (bytes blue, green, red, alpha) of the gradient laid
// out as type (a GradientType, not the gradient's own), turned by angle degrees and scaled by
// scale, with samples x samples samples a pixel (fewer than 1 count as 1).  checker: see-through
// pixels show a checkerboard of 4 x 4 squares; border: the edge pixels are black and opaque;
// opaque: every alpha byte is 255; clip: positions outside 0..1 are black and transparent
// instead of taking the end stops.  The caller deletes the image; an image that cannot be made
// throws through ThrowOutOfMemory.
qrBitmap* RenderGradientImage(const Gradient& gradient, int width, int height, int type, double angle,
                              double scale, bool checker, bool border, bool opaque, bool clip, int samples);
