// Helpers shared by the curve, path and profile tests: building a curve piece
// and comparing a point.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "geometry2d/Curve2.h"

namespace curvetest {

// A piece of the type through the points, with the flags set and its length
// computed.
inline Curve2 Piece(int type, std::initializer_list<Vector2> pts, int flags = 0)
{
    Curve2 c;
    c.setType(type);
    for (const Vector2& p : pts)
        c.addPoint(p);
    if (flags)
        c.setFlag(flags, 1);
    c.updateLength();
    return c;
}

inline void ExpectPoint(const Vector2& p, double x, double y, double eps = 1e-12)
{
    EXPECT_NEAR(p.x, x, eps);
    EXPECT_NEAR(p.y, y, eps);
}

}  // namespace curvetest
