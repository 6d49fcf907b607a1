// Antialiased lines (Xiaolin Wu's algorithm) and brush dabs on RGBA8 images:
// the colour replaces, the coverage accumulates in alpha.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Matrix4.h"
#include "geometry2d/Planar2.h"
#include "images/RasterImage.h"

namespace {

constexpr double kRadiansPerDegree = 0.01745329278;

// Whole part rounded down, so that the fraction stays within 0 to 1 for
// negative coordinates too.
double ipart(double v)
{
    // A cast to int would take -0.25 to 0, while floor takes it to -1 and leaves a fraction of
    // 0.75.
    return std::floor(v);
}

double fpart(double v)
{
    return v - std::floor(v);
}

double rfpart(double v)
{
    return 1.0 - fpart(v);
}

}  // namespace

// Even a coverage of 0 replaces the three colour bytes; only alpha builds on what the pixel held.
void RasterImage::plotCoverage(int x, int y, double c, const unsigned char* color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    unsigned char p[4];
    getPixelRGBA(x, y, p);
    p[0] = color[0];
    p[1] = color[1];
    p[2] = color[2];
    // Coverage 0.5 adds 127, so an alpha of 200 comes to 327 and is held at 255; without the cap
    // the byte would wrap to 71.
    p[3] = static_cast<unsigned char>(std::min(255, p[3] + static_cast<int>(c * 255.0)));
    setPixelRGBA(x, y, p);
}

int RasterImage::drawAntialiasedLine(double x0, double y0, double x1, double y1, const unsigned char* color)
{
    if (!kindIs(PIXEL_RGBA8) || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) ||
        !std::isfinite(y1))
        return 0;
    // A steep line has its x and y swapped, so the loop always steps along the longer axis and the
    // gradient stays within -1 to 1. plot swaps them back.
    const bool steep = std::fabs(y1 - y0) >= std::fabs(x1 - x0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // Columns run along the drawing axis, rows across it.
    const int columns = steep ? height_ : width_;
    const int rows = steep ? width_ : height_;
    // Plots (column, row) when both lie in the image (doubles are checked
    // before they become ints).
    auto plot = [&](double column, double row, double c) {
        if (column < 0.0 || row < 0.0 || column >= columns || row >= rows)
            return;
        const int a = static_cast<int>(column), b = static_cast<int>(row);
        if (steep)
            plotCoverage(b, a, c, color);
        else
            plotCoverage(a, b, c, color);
    };
    // After the swap x is the longer axis, so equal x values mean a single point; 1.0 avoids
    // dividing 0 by 0.
    const double gradient = x1 == x0 ? 1.0 : (y1 - y0) / (x1 - x0);

    // The end snaps to the nearest column and its row slides along the line to match: x0 = 2.3, y0
    // = 5 and gradient 0.5 give column 2 and row 4.85. Column 2 spans 1.5 to 2.5, so the line
    // covers only 0.2 of it, which is the gap.
    const double xe = ipart(x0 + 0.5);
    const double ye = y0 + gradient * (xe - x0);
    double gap = rfpart(x0 + 0.5);
    plot(xe, ipart(ye), rfpart(ye) * gap);
    plot(xe, ipart(ye) + 1.0, fpart(ye) * gap);

    const double xe2 = ipart(x1 + 0.5);
    const double ye2 = y1 + gradient * (xe2 - x1);
    // The far end covers its column from the left: x1 = 7.3 reaches 0.8 of the way through column
    // 7.
    gap = fpart(x1 - 0.5);
    plot(xe2, ipart(ye2), rfpart(ye2) * gap);
    plot(xe2, ipart(ye2) + 1.0, fpart(ye2) * gap);

    // The run between the ends, over the image's columns only.
    const double first = std::max(xe + 1.0, 0.0);
    // Clipping the range bounds the loop by the image size however long the line is, and keeps
    // both int casts below in range.
    const double last = std::min(xe2 - 1.0, static_cast<double>(columns - 1));
    if (first > last)
        return 0;
    // Columns cut off on the left still count towards the row: with xe = -5 the loop starts at 0,
    // five gradients on.
    double y = ye + gradient * (first - xe);
    for (int x = static_cast<int>(first); x <= static_cast<int>(last); ++x) {
        plot(x, ipart(y), rfpart(y));
        plot(x, ipart(y) + 1.0, fpart(y));
        y += gradient;
    }
    return 0;
}

int RasterImage::drawDab(const unsigned char* color, double x, double y, double angle, double length, Box2* region)
{
    if (!kindIs(PIXEL_RGBA8) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle) ||
        !std::isfinite(length))
        return 0;
    const Vector3 direction = Matrix4::rotationAxisAngle(Vector3(0.0, 0.0, -1.0), angle * kRadiansPerDegree)
                                  .transformPoint(Vector3(0.0, 1.0, 0.0));
    if (length > 1.0) {
        const double norm = std::sqrt(direction.x * direction.x + direction.y * direction.y);
        const double dx = direction.x / norm, dy = direction.y / norm;
        // Half a pixel comes off each end because the end pixels have width: length 5 puts the
        // ends 4 apart.
        const double h = length / 2.0 - 0.5;
        const double ax = x - h * dx, ay = y - h * dy;
        const double bx = x + h * dx, by = y + h * dy;
        // The region grows by each end and by its rounded-up position, whether or not these lie
        // inside the image.
        if (region) {
            region->extendXY(ax, ay);
            region->extendXY(std::ceil(ax), std::ceil(ay));
            region->extendXY(bx, by);
            region->extendXY(std::ceil(bx), std::ceil(by));
        }
        return drawAntialiasedLine(ax, ay, bx, by, color);
    }
    if (region)
        region->extendXY(x, y);
    // The cast below truncates towards zero, so -0.4 still lands in column 0; only -1 and less are
    // outside.
    if (x <= -1.0 || y <= -1.0 || x >= width_ || y >= height_)
        return 0;
    // A length of at most 1 becomes the alpha, 0.5 giving 127, and it overwrites the old alpha
    // instead of adding to it as a line does.
    const unsigned char p[4] = {color[0], color[1], color[2],
                                static_cast<unsigned char>(std::max(0, static_cast<int>(length * 255.0)))};
    setPixelRGBA(static_cast<int>(x), static_cast<int>(y), p);
    return 0;
}
