// Outlines of faces laid flat, as the face plane tests lay them into planes of their own, and the
// small conversions those tests share.
#pragma once

#include "core/Vector.h"
#include "tests/support/Space3.h"

#include <cstddef>
#include <vector>

namespace dmxtest {

struct Flat {
    double x, y;
};

struct FlatOutline {
    const char* name;
    std::vector<Flat> corners;
    bool cancels;  // its area cancels: it has no winding of its own
};

// The outline's own turning in its plane: +1 counter-clockwise, -1 clockwise.
inline double Winding(const std::vector<Flat>& corners)
{
    double area = 0.0;
    for (size_t k = 0; k < corners.size(); ++k) {
        const Flat &a = corners[k], &b = corners[(k + 1) % corners.size()];
        area += a.x * b.y - a.y * b.x;
    }
    return area > 0.0 ? 1.0 : -1.0;
}

inline Point3 P(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

}  // namespace dmxtest
