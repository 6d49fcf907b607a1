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
    // The sum is rounding alone when it lies within what the rounding of
    // its terms can make, or when it points off the plane of a face whose
    // corners lie in one plane but for the rounding of their places (a
    // millionth of their size and distance from the origin, as files keep
    // them).  Corners at most h off a plane turn the sum of a face of
    // perimeter P at most 2 h P out of line with the plane's normal, so a
    // sum S longer than 128 h P lies within a degree of it: the corners'
    // spread along the sum itself is that h but for a sum already off the
    // plane.  Only where that does not settle the matter is the plane
    // fitted: the sum of a warped face, of a thin one, and one within a
    // degree of the fitted plane's normal is the face's; any other is
    // rounding.
    double length = sum.length();
    double rounding = 64.0 * n * DBL_EPSILON * extent * (extent + magnitude);
    auto spreadAlong = [points, n](const Vector3& axis) {
        double low = 0.0, high = 0.0;
        for (int k = 1; k < n; ++k) {
            double h = axis.dot(points[k] - points[0]);
            low = std::min(low, h);
            high = std::max(high, h);
        }
        return high - low;
    };
    bool winds = length > rounding && length > 64.0 * spreadAlong(sum * (1.0 / length)) * perimeter;
    Vector3 unit(0.0, 0.0, 0.0);
    if (!winds) {
        Vector3 fitted = FittedNormal(points, n, extent, 64.0 * DBL_EPSILON * (1.0 + magnitude / extent));
        double spread = fitted.lengthSquared() > 0.0 ? spreadAlong(fitted) : 0.0;
        // With corners on one line, as far as the fit can tell, the sum
        // (where it is more than rounding) is all there is.
        winds = length > rounding &&
                (fitted.lengthSquared() == 0.0 || spread > 1e-6 * (extent + magnitude) ||
                 std::fabs(fitted.dot(sum)) >= 0.99984769515639 * length || length > 64.0 * spread * perimeter);
        unit = fitted;
    }
    if (winds) {
        unit = sum * (1.0 / length);
    } else {
        if (unit.lengthSquared() == 0.0)
            return setDegenerate();
        double side = facing.dot(unit);
        if (side == 0.0 || !std::isfinite(side))
            side = sum.dot(unit);
        if (side < 0.0)
            unit = unit * -1.0;
    }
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
