// Outlines made of straight pieces, for profiles built in code.
#pragma once

#include <vector>

#include "geometry2d/InputProfile2.h"

namespace dmxtest {

using Outline = std::vector<Vector2>;

// A closed loop of one straight piece through the points and back to the first.
CompositeCurve2 ClosedLoop(const Outline& points);
// An open run of one straight piece through the points.
CompositeCurve2 OpenRun(const Outline& points);
// The closed loop of the rectangle from (x0, y0) to (x1, y1), counter-clockwise
// when x0 < x1 and y0 < y1.
CompositeCurve2 RectangleLoop(double x0, double y0, double x1, double y1);
// How many times the closed outline goes round q, counter-clockwise counting +1 (counted along
// a ray, apart from the region code under test).
int WindingCount(const Outline& outline, const Vector2& q);

}  // namespace dmxtest
