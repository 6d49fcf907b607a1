// Rendering a gradient into an image.
//
// Every pixel averages n x n samples placed on a grid across the pixel; each sample's offset
// from the image centre becomes a ramp position by the geometry (a line across the image, an
// angle around the centre, once or mirrored, or the distance from the centre as a circle, a
// square or a triangle), and the gradient gives colour and opacity there.  A Linear ramp at
// angle 0 is the same on every row, so its first row is kept and copied.
#include "editor/text_gradient/GradientRaster.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "core/Matrix4.h"
#include "core/Vector.h"
#include "core/errors.h"
#include "editor/text_gradient/Gradient.h"
#include "toolkit/qrBitmap.h"

namespace {

const double kDegreesToRadians = 0.01745329278;
const double kRadiansToDegrees = 57.2957786667;
const double kSqrt3 = 1.732050807568877;
const double kByteToFraction = 0.00392156862745098;

// A colour byte of a blended sum held to 0..255 (not-a-number gives 0).
int Byte(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return static_cast<int>(v);
}

qrBitmap* NewImage(int width, int height)
{
    if (width < 1 || height < 1 || static_cast<double>(width) * height > 1e9)
        ThrowOutOfMemory();
    qrBitmap* image = nullptr;
    try {
        image = new qrBitmap(width, height, 32);
    } catch (int) {
        ThrowOutOfMemory();
    }
    if (!image->hasPixels()) {
        delete image;
        ThrowOutOfMemory();
    }
    return image;
}

}  // namespace

double directionAngleDegrees(double x, double y)
{
    const Vector3 n = NormalizeVector3(Vector3(x, y, 0.0));
    const double d = n.dot(Vector3(0.0, -1.0, 0.0));
    const double eps = 1e-8;
    if (std::fabs(1.0 - d) < eps)
        return 0.0;
    if (std::fabs(-1.0 - d) < eps)
        return 180.0;
    if (std::fabs(d) < eps)
        return n.x >= 0.0 ? 90.0 : 270.0;
    const double a = std::acos(d) * kRadiansToDegrees;
    return n.x >= 0.0 ? a : 360.0 - a;
}

double maxOfThree(double a, double b, double c)
{
    if (a >= b && a >= c)
        return a;
    if (a <= b && b >= c)
        return b;
    return c;
}

qrBitmap* RenderGradientImage(const Gradient& gradient, int width, int height, int type, double angle,
                              double scale, bool checker, bool border, bool opaque, bool clip, int samples)
{
    qrBitmap* image = NewImage(width, height);
    image->lockPixels();

    std::uint8_t* cache = nullptr;
    if (type == kGradientLinear && angle == 0.0)
        cache = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width) * 4];

    const int cx = width / 2;
    const int cy = height / 2;
    const double base = (type == kGradientRadial || type == kGradientMirrorWrap) ? 180.0 : 0.0;
    const Matrix4 rotation = Matrix4::rotationAxisAngle(Vector3(0.0, 0.0, 1.0),
                                                        (base - angle) * kDegreesToRadians);
    const double inv = 1.0 / scale;
    const double invW = 1.0 / width;
    const int wrap = clip ? kWrapClip : kWrapClamp;
    const int n = samples < 1 ? 1 : samples;
    const long long sampleCount = static_cast<long long>(n) * n;
    const double step = n > 1 ? 1.0 / (n - 1) : 1.0;
    const double f = 1.0 / static_cast<double>(sampleCount);

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int checkerLevel = ((x / 4 + y / 4) % 2 == 0) ? 209 : 145;
            int red, green, blue;
            double alpha;
            if (cache && y > 0) {
                const std::uint8_t* c = cache + 4 * x;
                red = c[0];
                green = c[1];
                blue = c[2];
                alpha = c[3] * kByteToFraction;
            } else {
                double sumR = 0.0, sumG = 0.0, sumB = 0.0, sumA = 0.0;
                for (long long k = 0; k < sampleCount; ++k) {
                    const double sy = static_cast<double>(k / n) * step;
                    const double sx = static_cast<double>(k % n) * step;
                    const double px = x - cx + sx;
                    const double py = y - cy + sy;
                    double t = 0.0;
                    bool outside = false;
                    switch (type) {
                    case kGradientLinear: {
                        const Vector3 p = rotation.transformPoint(Vector3(px * inv, py * inv, 0.0));
                        t = width > 1 ? (p.x + cx) / (width - 1) : 0.0;
                        break;
                    }
                    case kGradientRadial:
                    case kGradientMirrorWrap: {
                        const Vector3 p = rotation.transformPoint(Vector3(px, py, 0.0));
                        const double a = directionAngleDegrees(p.x, p.y) / 360.0;
                        if (type == kGradientRadial)
                            t = inv * a;
                        else
                            t = std::fabs((a > 0.5 ? a - 1.0 : a) * inv);
                        outside = t < 0.0 || t > 1.0;
                        break;
                    }
                    case kGradientCircle: t = inv * std::sqrt(px * px + py * py) * invW; break;
                    case kGradientSquare: {
                        const Vector3 p = rotation.transformPoint(Vector3(px, py, 0.0));
                        t = inv * std::fmax(std::fabs(p.x), std::fabs(p.y)) * invW;
                        break;
                    }
                    case kGradientTriangle: {
                        const Vector3 p = rotation.transformPoint(Vector3(px, py, 0.0));
                        t = maxOfThree(-2.0 * p.y, p.y - kSqrt3 * p.x, p.y + kSqrt3 * p.x) * (0.5 * inv) * invW;
                        break;
                    }
                    default: break;
                    }
                    if (outside)
                        continue;
                    qrColor c;
                    double opacity = 0.0;
                    gradient.colorAndOpacityAt(t, &c, &opacity, 0.0, wrap);
                    sumR += c.red() / 257;
                    sumG += c.green() / 257;
                    sumB += c.blue() / 257;
                    sumA += opacity;
                }
                red = Byte(f * sumR);
                green = Byte(f * sumG);
                blue = Byte(f * sumB);
                alpha = f * sumA;
                if (cache && y == 0) {
                    std::uint8_t* c = cache + 4 * x;
                    c[0] = static_cast<std::uint8_t>(red);
                    c[1] = static_cast<std::uint8_t>(green);
                    c[2] = static_cast<std::uint8_t>(blue);
                    c[3] = static_cast<std::uint8_t>(Byte(alpha * 255.0));
                }
            }
            if (border && (x == 0 || y == 0 || x == width - 1 || y == height - 1)) {
                red = green = blue = 0;
                alpha = 1.0;
            }
            std::uint8_t* pixel = image->pixelAddress(x, y);
            if (checker && alpha < 1.0) {
                pixel[0] = static_cast<std::uint8_t>(Byte(blue * alpha + (1.0 - alpha) * checkerLevel));
                pixel[1] = static_cast<std::uint8_t>(Byte(green * alpha + (1.0 - alpha) * checkerLevel));
                pixel[2] = static_cast<std::uint8_t>(Byte(red * alpha + (1.0 - alpha) * checkerLevel));
            } else {
                pixel[0] = static_cast<std::uint8_t>(blue);
                pixel[1] = static_cast<std::uint8_t>(green);
                pixel[2] = static_cast<std::uint8_t>(red);
            }
            pixel[3] = static_cast<std::uint8_t>(opaque ? 255 : Byte(alpha * 255.0));
        }
    }

    image->unlockPixels();
    delete[] cache;
    return image;
}
