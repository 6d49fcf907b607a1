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

// How far off their plane a file's rounding can spread a face's corners, across a plane of
// unit normal `axis`: C's %.6g (six significant digits, as many programs write) moves each
// coordinate by up to 5e-6 of its size, %.6f (six decimals, as this program's OBJ writer) by up
// to 5e-7, and a float (3DS, LightWave) by far less; two corners moved apart spread twice that.
constexpr double kSixDigits = 5e-6;
constexpr double kSixDecimals = 5e-7;

double RoundingSpread(const Vector3* points, int n, const Vector3& axis)
{
    Vector3 largest(0.0, 0.0, 0.0);
    for (int k = 0; k < n; ++k)
        largest = Vector3(std::max(largest.x, std::fabs(points[k].x)), std::max(largest.y, std::fabs(points[k].y)),
                          std::max(largest.z, std::fabs(points[k].z)));
    return 2.0 * (std::fabs(axis.x) * (kSixDigits * largest.x + kSixDecimals) +
                  std::fabs(axis.y) * (kSixDigits * largest.y + kSixDecimals) +
                  std::fabs(axis.z) * (kSixDigits * largest.z + kSixDecimals));
}

// Corners within h / 2 of a plane turn a face's sum S out of that plane's normal by exactly
// the sum over the corners of their heights times (next corner - previous corner) across the
// normal: at most h P for a face of perimeter P.  So a sum longer than kSumWithinADegree h P
// lies within a degree of the plane's normal (1 / 64 radian).  Where h is no more than a
// file's rounding can make (`rounding`), the sum is only rounding when it is no longer than
// kSumOfRounding h P, what places rounded by about h can make along the normal and across it
// together; between the two the face has area, but the rounding may turn its sum by more than
// a degree.  A face spread further is warped: its sum is its normal, as it is for any other
// face, unless the sum is within what its own arithmetic can make (`computed`).
constexpr double kSumWithinADegree = 64.0;
constexpr double kSumOfRounding = 4.0;

SumTrust JudgeSum(double length, double spread, double rounding, double perimeter, double computed)
{
    if (!(length > computed))
        return SumTrust::Rounding;
    if (spread > rounding || length > kSumWithinADegree * spread * perimeter)
        return SumTrust::Normal;
    return length > kSumOfRounding * spread * perimeter ? SumTrust::Winding : SumTrust::Rounding;
}

}  // namespace

int Plane3::setFromPolygon(const Vector3* points, int n, const Vector3& facing)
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
    // What the rounding of the sum's own arithmetic can make.
    const double length = sum.length();
    const double computed = 64.0 * n * DBL_EPSILON * extent * (extent + magnitude);
    // Corners that lie across the sum no further apart than it allows lie in its plane: the
    // sum is the normal, and no fit is needed.
    if (length > computed && length > kSumWithinADegree * SpreadAlong(points, n, sum * (1.0 / length)) * perimeter)
        return setThrough(points, n, sum * (1.0 / length));
    const Vector3 fitted = FittedNormal(points, n, extent, 64.0 * DBL_EPSILON * (1.0 + magnitude / extent));
    if (fitted.lengthSquared() == 0.0) {
        // Corners on one line, as far as the fit can tell: the sum, where it is more than its
        // own rounding, is all there is.
        if (!(length > computed))
            return setDegenerate();
        return setThrough(points, n, sum * (1.0 / length));
    }
    double side = sum.dot(fitted);
    switch (
        JudgeSum(length, SpreadAlong(points, n, fitted), RoundingSpread(points, n, fitted), perimeter, computed)) {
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

int Plane3::setFromPolygon(const qrqrArray<Vector3>& points)
{
    int n = points.count();
    if (n < 3)
        return setDegenerate();
    return setFromPolygon(&points.item(0), n);
}
