/*
 * Turns point lists into loops or runs of one linear piece, and counts windings from the bare
 * points without the curve types.
 */
#include "tests/support/Outlines.h"

namespace dmxtest {

namespace {

CompositeCurve2 StraightPiece(const Outline& points, bool closed)
{
    CompositeCurve2 loop;
    if (closed)
        loop.setFlag(CompositeCurve2::Closed, 1);
    Curve2 piece;
    piece.setType(Curve2::Linear);
    for (const Vector2& p : points)
        piece.addPoint(p);
    // A closed piece ends on its first point again, so a rectangle's four points become five.
    if (closed && !points.empty())
        piece.addPoint(points.front());
    piece.updateLength();
    loop.curves.append(piece);
    return loop;
}

}  // namespace

CompositeCurve2 ClosedLoop(const Outline& points)
{
    return StraightPiece(points, true);
}

CompositeCurve2 OpenRun(const Outline& points)
{
    return StraightPiece(points, false);
}

CompositeCurve2 RectangleLoop(double x0, double y0, double x1, double y1)
{
    return ClosedLoop({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

int WindingCount(const Outline& outline, const Vector2& q)
{
    int w = 0;
    for (size_t k = 0; k < outline.size(); ++k) {
        const Vector2 &a = outline[k], &b = outline[(k + 1) % outline.size()];
        double side = (b - a).cross(q - a);
        // The half-open test in y counts a vertex level with q once: on edges rising 0 to 2 to 4
        // past q.y = 2, only the second counts.
        if (a.y <= q.y && b.y > q.y && side > 0)
            ++w;
        else if (a.y > q.y && b.y <= q.y && side < 0)
            --w;
    }
    return w;
}

}  // namespace dmxtest
