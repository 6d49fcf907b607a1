#include "core/Plane.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

int Plane3::setDegenerate()
{
    normal = Vector3(0.0, 0.0, 0.0);
    d = 0.0;
    return -1;
}

int Plane3::setFromNormal(const Vector3& n, double distance)
{
    double len = n.length();
    if (len == 0.0)
        return setDegenerate();
    normal = n * (1.0 / len);
    d = distance / len;
    return 0;
}

int Plane3::setFromNormalXYZ(double nx, double ny, double nz, double distance)
{
    return setFromNormal(Vector3(nx, ny, nz), distance);
}

int Plane3::setFromPoints(const Vector3& p, const Vector3& q, const Vector3& r)
{
    Vector3 n = (q - p).cross(r - p);
    double len = n.length();
    if (len == 0.0)
        return setDegenerate();
    normal = n * (1.0 / len);
    d = -normal.dot(p);
    return 0;
}

namespace {

// The unit normal of the plane that fits the points best (least squares,
// about their mean), of unit length, or zero when they lie on one line or
// are not numbers.  The centred points, in units of `scale`, are turned by
// Givens rotations into a 3 x 3 triangle with the same spreads, whose right
// singular vector of least value one-sided Jacobi rotations find: the
// spreads are never squared, so a thin face keeps its plane to the digits
// of its width.
Vector3 FittedNormal(const Vector3* points, int n, double scale, double roundness)
{
    Vector3 mean(0.0, 0.0, 0.0);
    for (int k = 0; k < n; ++k)
        mean = mean + (points[k] - points[0]);
    mean = mean * (1.0 / n);
    double r[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int k = 0; k < n; ++k) {
        Vector3 d = (points[k] - points[0] - mean) * (1.0 / scale);
        double x[3] = {d.x, d.y, d.z};
        for (int i = 0; i < 3; ++i) {
            if (x[i] == 0.0)
                continue;
            double h = std::hypot(r[i][i], x[i]);
            double c = r[i][i] / h, s = x[i] / h;
            r[i][i] = h;
            x[i] = 0.0;
            for (int j = i + 1; j < 3; ++j) {
                double a = r[i][j], b = x[j];
                r[i][j] = c * a + s * b;
                x[j] = c * b - s * a;
            }
        }
    }
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    auto column = [&r](int i, int j) { return r[0][i] * r[0][j] + r[1][i] * r[1][j] + r[2][i] * r[2][j]; };
    for (int sweep = 0; sweep < 40; ++sweep) {
        bool turned = false;
        for (int i = 0; i < 2; ++i)
            for (int j = i + 1; j < 3; ++j) {
                double alpha = column(i, i), beta = column(j, j), gamma = column(i, j);
                if (!(std::fabs(gamma) > DBL_EPSILON * std::sqrt(alpha * beta)))
                    continue;
                double zeta = (beta - alpha) / (2.0 * gamma);
                double t = (zeta >= 0.0 ? 1.0 : -1.0) / (std::fabs(zeta) + std::sqrt(1.0 + zeta * zeta));
                if (!std::isfinite(t) || t == 0.0)
                    continue;
                double c = 1.0 / std::sqrt(1.0 + t * t), s = c * t;
                for (double(*m)[3] : {r, v})
                    for (int k = 0; k < 3; ++k) {
                        double a = m[k][i], b = m[k][j];
                        m[k][i] = c * a - s * b;
                        m[k][j] = s * a + c * b;
                    }
                turned = true;
            }
        if (!turned)
            break;
    }
    double spread[3];
    for (int i = 0; i < 3; ++i)
        spread[i] = std::sqrt(column(i, i));
    int least = 0, most = 0;
    for (int i = 1; i < 3; ++i) {
        least = spread[i] < spread[least] ? i : least;
        most = spread[i] > spread[most] ? i : most;
    }
    int middle = 3 - least - most;
    if (least == most || !(spread[middle] > roundness * spread[most]) || !std::isfinite(spread[most]))
        return Vector3(0.0, 0.0, 0.0);
    return NormalizeVector3(Vector3(v[0][least], v[1][least], v[2][least]));
}

// What this program's own arithmetic can make of a number's digits: a face's sum, a fit or a
// width is taken as nothing where it is no more than this many steps of a double of its size.
constexpr double kOwnArithmetic = 64.0 * DBL_EPSILON;

// The trust a face's Newell sum earns from its corners (see Plane3::setFromPolygon).
enum class SumTrust {
    Rounding,  // what the rounding of the corners' places can make: the face has no winding
    Winding,   // the face has area: it faces the way its outline winds, in its fitted plane
    Normal,    // the sum's direction is the face's normal
};

// The spread of the corners along a unit axis: how far apart the two planes across it lie that
// hold them all between them.
double SpreadAlong(const Vector3* points, int n, const Vector3& axis)
{
    double low = 0.0, high = 0.0;
    for (int k = 1; k < n; ++k) {
        double h = axis.dot(points[k] - points[0]);
        low = std::min(low, h);
        high = std::max(high, h);
    }
    return high - low;
}

// How far the rounding of the places can have moved each coordinate of the corners: the
// keeping's step (`step`, PlaceRounding::step for a plane or PlaceRounding::widthStep for a
// width) at the largest size the face has on that axis, and what this program's arithmetic made
// of the places (computed here, converted from text, or moved and turned on the way in, which
// mixes the axes: at the largest size on any axis).  The keeping's step is each axis's own: a
// face far off along x keeps its digits across y and z.
template <typename Step>
Vector3 MovedOnEachAxis(const Vector3* points, int n, Step step)
{
    Vector3 largest(0.0, 0.0, 0.0);
    for (int k = 0; k < n; ++k)
        largest = Vector3(std::max(largest.x, std::fabs(points[k].x)), std::max(largest.y, std::fabs(points[k].y)),
                          std::max(largest.z, std::fabs(points[k].z)));
    const double arithmetic = kOwnArithmetic * std::max({largest.x, largest.y, largest.z});
    return Vector3(step(largest.x) + arithmetic, step(largest.y) + arithmetic, step(largest.z) + arithmetic);
}

// How far apart across a plane of unit normal `axis` the rounding can put two corners that lie
// in it: each moved by up to `moved` on each axis, two corners apart twice that.
double RoundingSpread(const Vector3& moved, const Vector3& axis)
{
    return 2.0 * (std::fabs(axis.x) * moved.x + std::fabs(axis.y) * moved.y + std::fabs(axis.z) * moved.z);
}

// The plane the corners fit is tilted by the same rounding that spread them: seen across it,
// corners that lie in one plane but for the rounding spread up to twice as far as across that
// plane.
constexpr double kAcrossTheFit = 2.0;

// Corners within h / 2 of a plane turn a face's sum S out of that plane's normal by exactly
// the sum over the corners of their heights times (next corner - previous corner) across the
// normal: at most h P for a face of perimeter P.  So a sum longer than kSumWithinADegree h P
// lies within a degree of the plane's normal (1 / 64 radian): such a face needs no fit.  Where
// h is no more than the rounding of the places can make, the face's plane is the one its
// corners fit (a sum within a degree is still turned by up to a degree, and a point added
// where the outline crosses itself is lifted off the plane by that turn), and the sum tells
// only its facing: it is only rounding when it is no longer than kSumOfRounding h P, what
// places rounded by about h can make along the normal and across it together; longer, the
// face has area and faces the way it winds.  A face spread further is warped: its sum is its
// normal, as it is for any other face, unless the sum is within what its own arithmetic can
// make.
constexpr double kSumWithinADegree = 64.0;
constexpr double kSumOfRounding = 4.0;

// What a face's sum is measured against.
struct SumMeasure {
    double length;     // of the sum
    double computed;   // what the sum's own arithmetic can make
    double perimeter;  // of the face
    double spread;     // of the corners across the plane they fit
    double rounding;   // what the rounding of their places can spread them across it
};

SumTrust JudgeSum(const SumMeasure& m)
{
    if (!(m.length > m.computed))
        return SumTrust::Rounding;
    if (m.spread > kAcrossTheFit * m.rounding)
        return SumTrust::Normal;
    return m.length > kSumOfRounding * m.spread * m.perimeter ? SumTrust::Winding : SumTrust::Rounding;
}

// A face whose corners lie within this many steps of its places' rounding (the step between
// neighbouring written numbers) of its first corner has no shape its digits can tell.
constexpr double kFewSteps = 4.0;

}  // namespace

Vector3 LineOfCorners(const Vector3* corners, int n)
{
    Vector3 along(0.0, 0.0, 0.0);
    for (int k = 1; k < n; ++k)
        if ((corners[k] - corners[0]).lengthSquared() > along.lengthSquared())
            along = corners[k] - corners[0];
    return along;
}

bool OnOneLine(const Vector3* corners, int n, const PlaceRounding& rounding)
{
    if (!corners || n < 3)
        return true;
    double magnitude = 0.0;
    for (int k = 0; k < n; ++k)
        magnitude = std::max(
            {magnitude, std::fabs(corners[k].x), std::fabs(corners[k].y), std::fabs(corners[k].z)});
    // The line through the two corners farthest apart: the corner farthest from the first, and
    // the corner farthest from that one.
    const Vector3* end = corners;
    for (int k = 1; k < n; ++k)
        if ((corners[k] - corners[0]).lengthSquared() > (*end - corners[0]).lengthSquared())
            end = corners + k;
    const Vector3* start = end;
    for (int k = 0; k < n; ++k)
        if ((corners[k] - *end).lengthSquared() > (*start - *end).lengthSquared())
            start = corners + k;
    const Vector3 along = *end - *start;
    const double extent = along.length();
    if (!(extent > 0.0) || !std::isfinite(extent + magnitude))
        return true;
    const Vector3 unit = along * (1.0 / extent);
    // The corner farthest off the line, and the way it lies off it.
    Vector3 widest(0.0, 0.0, 0.0);
    for (int k = 0; k < n; ++k) {
        const Vector3 d = corners[k] - *start;
        const Vector3 off = d - unit * unit.dot(d);
        if (off.lengthSquared() > widest.lengthSquared())
            widest = off;
    }
    const double width = widest.length();
    if (!(width > kOwnArithmetic * (extent + magnitude)))
        return true;
    const Vector3 moved = MovedOnEachAxis(corners, n,
                                          [&rounding](double size) { return rounding.widthStep(size); });
    // Every corner of a face on a line lies between the two corners farthest apart, so rounding
    // moves a corner off the line through those two by no more than it spreads two corners apart.
    return width <= RoundingSpread(moved, widest * (1.0 / width));
}

int Plane3::setFromPolygon(const Vector3* points, int n, const Vector3& facing, const PlaceRounding& rounding)
{
    if (!points || n < 3)
        return setDegenerate();
    Vector3 sum(0.0, 0.0, 0.0);
    double magnitude = 0.0, extent = 0.0, perimeter = 0.0;
    for (int k = 0; k < n; ++k) {
        const Vector3& p = points[k];
        magnitude = std::max({magnitude, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        extent = std::max(extent, (p - points[0]).length());
        perimeter += (points[(k + 1) % n] - p).length();
        if (k >= 1 && k + 1 < n)
            sum = sum + (p - points[0]).cross(points[k + 1] - points[0]);
    }
    if (!std::isfinite(sum.lengthSquared() + perimeter + magnitude) || extent == 0.0)
        return setDegenerate();
    const double length = sum.length();
    const double computed = kOwnArithmetic * n * extent * (extent + magnitude);
    // Corners that lie across the sum no further apart than it allows lie in its plane: the
    // sum is the normal, and no fit is needed.
    if (length > computed && length > kSumWithinADegree * SpreadAlong(points, n, sum * (1.0 / length)) * perimeter)
        return setThrough(points, n, sum * (1.0 / length));
    // A face no more than a few rounding steps across cannot be told flat from warped by its
    // digits: its sum as written is the best plane there is (a unit cell of a whole-number
    // saddle far off, whose corners fit every plane through their middle alike).
    const Vector3 moved = MovedOnEachAxis(points, n, [&rounding](double size) { return rounding.step(size); });
    if (length > computed && extent <= kFewSteps * 2.0 * std::max({moved.x, moved.y, moved.z}))
        return setThrough(points, n, sum * (1.0 / length));
    const Vector3 fitted = FittedNormal(points, n, extent, kOwnArithmetic * (1.0 + magnitude / extent));
    if (fitted.lengthSquared() == 0.0) {
        // Corners on one line, as far as the fit can tell: the sum, where it is more than its
        // own rounding, is all there is.
        if (!(length > computed))
            return setDegenerate();
        return setThrough(points, n, sum * (1.0 / length));
    }
    double side = sum.dot(fitted);
    const SumMeasure measure{length, computed, perimeter, SpreadAlong(points, n, fitted),
                             RoundingSpread(moved, fitted)};
    switch (JudgeSum(measure)) {
    case SumTrust::Normal: return setThrough(points, n, sum * (1.0 / length));
    case SumTrust::Winding: break;
    case SumTrust::Rounding:
        // The face's area cancels (a twisted quad, a figure eight of equal lobes): it faces
        // where it is told to, else the side of what is left of the sum.
        if (facing.dot(fitted) != 0.0 && std::isfinite(facing.dot(fitted)))
            side = facing.dot(fitted);
        break;
    }
    return setThrough(points, n, side < 0.0 ? fitted * -1.0 : fitted);
}

int Plane3::setThrough(const Vector3* points, int n, const Vector3& unit)
{
    normal = unit;
    Vector3 total(0.0, 0.0, 0.0);
    for (int i = 0; i < n; ++i)
        total = total + (points[i] - points[0]);
    d = -normal.dot(points[0] + total * (1.0 / n));
    return 0;
}

int Plane3::setFromPolygon(const qrqrArray<Vector3>& points, const PlaceRounding& rounding)
{
    int n = points.count();
    if (n < 3)
        return setDegenerate();
    return setFromPolygon(&points.item(0), n, Vector3(0.0, 0.0, 0.0), rounding);
}
