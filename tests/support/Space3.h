// Points and directions in 3D for checks made in the space a person sees, apart from the
// program's own vector types (a check must not share the quantity it checks).
#pragma once

#include <cmath>

namespace dmxtest {

struct Point3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

inline Point3 Minus(const Point3& a, const Point3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Point3 Cross(const Point3& a, const Point3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Dot(const Point3& a, const Point3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline double Length(const Point3& a)
{
    return std::sqrt(Dot(a, a));
}
inline Point3 Unit(const Point3& a)
{
    double l = Length(a);
    return {a.x / l, a.y / l, a.z / l};
}

}  // namespace dmxtest
