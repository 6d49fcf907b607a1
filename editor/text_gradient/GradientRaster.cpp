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

namespace {

// How a sample's offset from the image centre becomes a ramp position.
struct RampGeometry {
    Matrix4 rotation;
    double inv = 1.0;   // 1 / scale
    double invW = 1.0;  // 1 / width
    int cx = 0;
    int width = 1;
};

// The ramp position of each type for the offset (px, py); false for a sample outside the
// ramp (an angle beyond the scaled sweep), which adds nothing to its pixel.
typedef bool (*RampPosition)(const RampGeometry& g, double px, double py, double* t);

bool LinearPosition(const RampGeometry& g, double px, double py, double* t)
{
    const Vector3 p = g.rotation.transformPoint(Vector3(px * g.inv, py * g.inv, 0.0));
    *t = g.width > 1 ? (p.x + g.cx) / (g.width - 1) : 0.0;
    return true;
}

bool RadialPosition(const RampGeometry& g, double px, double py, double* t)
{
    const Vector3 p = g.rotation.transformPoint(Vector3(px, py, 0.0));
    *t = g.inv * (directionAngleDegrees(p.x, p.y) / 360.0);
    return !(*t < 0.0 || *t > 1.0);
}

bool MirrorWrapPosition(const RampGeometry& g, double px, double py, double* t)
{
    const Vector3 p = g.rotation.transformPoint(Vector3(px, py, 0.0));
    const double a = directionAngleDegrees(p.x, p.y) / 360.0;
    *t = std::fabs((a > 0.5 ? a - 1.0 : a) * g.inv);
    return !(*t < 0.0 || *t > 1.0);
}

bool CirclePosition(const RampGeometry& g, double px, double py, double* t)
{
    *t = g.inv * std::sqrt(px * px + py * py) * g.invW;
    return true;
}

bool SquarePosition(const RampGeometry& g, double px, double py, double* t)
{
    const Vector3 p = g.rotation.transformPoint(Vector3(px, py, 0.0));
    *t = g.inv * std::fmax(std::fabs(p.x), std::fabs(p.y)) * g.invW;
    return true;
}

bool TrianglePosition(const RampGeometry& g, double px, double py, double* t)
{
    const Vector3 p = g.rotation.transformPoint(Vector3(px, py, 0.0));
    *t = maxOfThree(-2.0 * p.y, p.y - kSqrt3 * p.x, p.y + kSqrt3 * p.x) * (0.5 * g.inv) * g.invW;
    return true;
}

bool StartPosition(const RampGeometry&, double, double, double* t)
{
    *t = 0.0;
    return true;
}

// By gradient type (kGradientLinear .. kGradientTriangle); other types take the ramp's start.
RampPosition RampPositionOf(int type)
{
    static const RampPosition kByType[] = {LinearPosition, RadialPosition, MirrorWrapPosition,
                                           CirclePosition, SquarePosition, TrianglePosition};
    const int count = static_cast<int>(sizeof kByType / sizeof kByType[0]);
    return type >= 0 && type < count ? kByType[type] : StartPosition;
}

// A pixel's colour bytes and its opacity 0..1.
struct PixelValue {
    int red = 0, green = 0, blue = 0;
    double alpha = 0.0;
};

// The average of n x n samples on a grid across pixel (x, y).
PixelValue SamplePixel(const Gradient& gradient, const RampGeometry& geometry, RampPosition position, int x, int y,
                       int cy, int n, int wrap)
{
    const long long sampleCount = static_cast<long long>(n) * n;
    const double step = n > 1 ? 1.0 / (n - 1) : 1.0;
    const double f = 1.0 / static_cast<double>(sampleCount);
    double sumR = 0.0, sumG = 0.0, sumB = 0.0, sumA = 0.0;
    for (long long k = 0; k < sampleCount; ++k) {
        const double sy = static_cast<double>(k / n) * step;
        const double sx = static_cast<double>(k % n) * step;
        double t = 0.0;
        if (!position(geometry, x - geometry.cx + sx, y - cy + sy, &t))
            continue;
        qrColor c;
        double opacity = 0.0;
        gradient.colorAndOpacityAt(t, &c, &opacity, 0.0, wrap);
        sumR += c.red() / 257;
        sumG += c.green() / 257;
        sumB += c.blue() / 257;
        sumA += opacity;
    }
    PixelValue v;
    v.red = Byte(f * sumR);
    v.green = Byte(f * sumG);
    v.blue = Byte(f * sumB);
    v.alpha = f * sumA;
    return v;
}

// The first row of a ramp that is the same on every row, kept as bytes (the opacity too).
class RowCache {
public:
    RowCache(bool wanted, int width)
        : bytes_(wanted ? new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width) * 4] : nullptr)
    {
    }
    ~RowCache() { delete[] bytes_; }
    RowCache(const RowCache&) = delete;
    RowCache& operator=(const RowCache&) = delete;

    bool has(int y) const { return bytes_ && y > 0; }
    PixelValue at(int x) const
    {
        const std::uint8_t* c = bytes_ + 4 * x;
        PixelValue v;
        v.red = c[0];
        v.green = c[1];
        v.blue = c[2];
        v.alpha = c[3] * kByteToFraction;
        return v;
    }
    void keep(int x, int y, const PixelValue& v)
    {
        if (!bytes_ || y != 0)
            return;
        std::uint8_t* c = bytes_ + 4 * x;
        c[0] = static_cast<std::uint8_t>(v.red);
        c[1] = static_cast<std::uint8_t>(v.green);
        c[2] = static_cast<std::uint8_t>(v.blue);
        c[3] = static_cast<std::uint8_t>(Byte(v.alpha * 255.0));
    }

private:
    std::uint8_t* bytes_;
};

// The pixel's bytes (blue, green, red, alpha), over a checkerboard of level checkerLevel where
// asked and the pixel is not opaque.
void StorePixel(std::uint8_t* pixel, const PixelValue& v, bool checker, int checkerLevel, bool opaque)
{
    if (checker && v.alpha < 1.0) {
        pixel[0] = static_cast<std::uint8_t>(Byte(v.blue * v.alpha + (1.0 - v.alpha) * checkerLevel));
        pixel[1] = static_cast<std::uint8_t>(Byte(v.green * v.alpha + (1.0 - v.alpha) * checkerLevel));
        pixel[2] = static_cast<std::uint8_t>(Byte(v.red * v.alpha + (1.0 - v.alpha) * checkerLevel));
    } else {
        pixel[0] = static_cast<std::uint8_t>(v.blue);
        pixel[1] = static_cast<std::uint8_t>(v.green);
        pixel[2] = static_cast<std::uint8_t>(v.red);
    }
    pixel[3] = static_cast<std::uint8_t>(opaque ? 255 : Byte(v.alpha * 255.0));
}

}  // namespace

qrBitmap* RenderGradientImage(const Gradient& gradient, int width, int height, int type, double angle,
                              double scale, bool checker, bool border, bool opaque, bool clip, int samples)
{
    qrBitmap* image = NewImage(width, height);
    image->lockPixels();
    RowCache cache(type == kGradientLinear && angle == 0.0, width);

    RampGeometry geometry;
    const double base = (type == kGradientRadial || type == kGradientMirrorWrap) ? 180.0 : 0.0;
    geometry.rotation = Matrix4::rotationAxisAngle(Vector3(0.0, 0.0, 1.0), (base - angle) * kDegreesToRadians);
    geometry.inv = 1.0 / scale;
    geometry.invW = 1.0 / width;
    geometry.cx = width / 2;
    geometry.width = width;
    const RampPosition position = RampPositionOf(type);
    const int cy = height / 2;
    const int wrap = clip ? kWrapClip : kWrapClamp;
    const int n = samples < 1 ? 1 : samples;

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            PixelValue v;
            if (cache.has(y)) {
                v = cache.at(x);
            } else {
                v = SamplePixel(gradient, geometry, position, x, y, cy, n, wrap);
                cache.keep(x, y, v);
            }
            if (border && (x == 0 || y == 0 || x == width - 1 || y == height - 1)) {
                v.red = v.green = v.blue = 0;
                v.alpha = 1.0;
            }
            const int checkerLevel = ((x / 4 + y / 4) % 2 == 0) ? 209 : 145;
            StorePixel(image->pixelAddress(x, y), v, checker, checkerLevel, opaque);
        }
    }

    image->unlockPixels();
    return image;
}
