#pragma once

// Helpers shared by the polygon-set tests: building sets, areas, the cap road
// (orient, clean up, merge, extract) and the properties every run must keep.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "geometry2d/PolyShape2.h"

namespace shapetest {

using Loop = std::vector<Vector2>;

inline qrqrArray<Vector2> ToArray(const Loop& loop)
{
    qrqrArray<Vector2> a(0, 10);
    for (const Vector2& p : loop)
        a.append(p);
    return a;
}

inline void AddLoop(PolyShape2& set, const Loop& loop)
{
    qrqrArray<Vector2> none(0, 10);
    set.addLoop(ToArray(loop), none);
}

inline Loop Square(double x0, double y0, double side, bool ccw = true)
{
    Loop l = {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
    if (!ccw)
        l = {l[3], l[2], l[1], l[0]};
    return l;
}

inline Loop Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline double SignedArea(const Loop& l)
{
    double s = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        const Vector2& a = l[i];
        const Vector2& b = l[(i + 1) % l.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return 0.5 * s;
}

// The loops of a set in order of travel (from the first entry of each).
inline std::vector<Loop> LoopsOf(const PolyShape2& set)
{
    std::vector<Loop> loops;
    std::vector<char> seen(set.prec.count(), 0);
    for (int i = 0; i < set.prec.count(); ++i) {
        if (seen[i] || !set.isLive(i))
            continue;
        Loop l;
        int cur = i;
        for (int steps = 0; steps <= set.prec.count() && cur >= 0 && !seen[cur]; ++steps) {
            seen[cur] = 1;
            l.push_back(set.positionOf(cur));
            cur = set.nextOf(cur);
        }
        loops.push_back(l);
    }
    return loops;
}

// Whether a point is covered by a piece (inside or on its boundary).
inline bool PieceContains(const Loop& piece, const Vector2& q)
{
    for (size_t i = 0; i < piece.size(); ++i) {
        const Vector2& a = piece[i];
        const Vector2& b = piece[(i + 1) % piece.size()];
        if ((b - a).cross(q - a) < -1e-9)
            return false;
    }
    return true;
}

inline bool PieceStrictlyContains(const Loop& piece, const Vector2& q, double margin)
{
    for (size_t i = 0; i < piece.size(); ++i) {
        const Vector2& a = piece[i];
        const Vector2& b = piece[(i + 1) % piece.size()];
        double len = (b - a).length();
        if (len == 0)
            continue;
        if ((b - a).cross(q - a) / len <= margin)
            return false;
    }
    return true;
}

struct CapResult {
    std::vector<Loop> pieces;      // extracted convex pieces
    std::vector<Loop> wholeLoops;  // loops handed out whole after extraction gave up
    int fallbacks = 0;
    double area = 0;
};

// Extraction as the cap code runs it: rebuild the grid, pieces of at most 256
// vertices; on a result below 1 hand out a whole loop instead.
inline CapResult Extract(PolyShape2& set, int n = 256)
{
    CapResult r;
    set.rebuildGrid();
    qrqrArray<int> ids(0, 10);
    for (int guard = 0; guard < 100000; ++guard) {
        int got = set.extractConvexPolygon(ids, n);
        if (got < 1) {
            ++r.fallbacks;
            if (set.nextLoop(ids, 4096) == 0)
                break;
        }
        if (ids.count() < 3)
            continue;
        Loop piece;
        for (int k = 0; k < ids.count(); ++k)
            piece.push_back(set.positions.item(ids.item(k)));
        r.area += SignedArea(piece);
        (got < 1 ? r.wholeLoops : r.pieces).push_back(piece);
    }
    return r;
}

// orient, clean up, merge duplicates, extract.
inline CapResult CapRoad(PolyShape2& set)
{
    set.orientLoops();
    set.cleanUp();
    set.mergeDuplicates(0.001, 0);
    return Extract(set);
}

// Convex, counter-clockwise pieces.
inline void ExpectConvexCounterClockwise(const std::vector<Loop>& pieces)
{
    for (const Loop& piece : pieces) {
        ASSERT_GE(piece.size(), 3u);
        EXPECT_GT(SignedArea(piece), -1e-9);  // counter-clockwise, or a sliver
        for (size_t i = 0; i < piece.size(); ++i) {
            const Vector2& a = piece[i];
            const Vector2& b = piece[(i + 1) % piece.size()];
            Line2 edge(a, b);
            if (edge.lengthSquared() <= 0.00001)
                continue;
            for (const Vector2& p : piece)
                EXPECT_GE(edge.signedDistance(p), -1e-9);
        }
    }
}

// No point lies strictly inside two pieces, sampled on a grid.
inline void ExpectNoOverlap(const std::vector<Loop>& pieces, double x0, double y0, double x1, double y1,
                            int steps = 60)
{
    for (int i = 0; i <= steps; ++i) {
        for (int j = 0; j <= steps; ++j) {
            Vector2 q(x0 + (x1 - x0) * (i + 0.37) / steps, y0 + (y1 - y0) * (j + 0.41) / steps);
            int inside = 0;
            for (const Loop& piece : pieces)
                inside += PieceStrictlyContains(piece, q, 1e-6);
            ASSERT_LE(inside, 1) << "at " << q.x << ", " << q.y;
        }
    }
}

// No two edges of the set cross away from their ends.
inline void ExpectNoCrossings(const PolyShape2& set)
{
    std::vector<std::pair<Vector2, Vector2>> edges;
    for (int i = 0; i < set.prec.count(); ++i) {
        if (!set.isLive(i) || !set.isLive(set.nextOf(i)))
            continue;
        edges.push_back({set.positionOf(i), set.positionOf(set.nextOf(i))});
    }
    for (size_t a = 0; a < edges.size(); ++a) {
        for (size_t b = a + 1; b < edges.size(); ++b) {
            Line2 la(edges[a].first, edges[a].second);
            Line2 lb(edges[b].first, edges[b].second);
            double t = 0;
            if (!la.intersectSegment(lb, &t))
                continue;
            double u = lb.parameterOf(la.pointAt(t));
            bool interior = t > 1e-6 && t < 1 - 1e-6 && u > 1e-6 && u < 1 - 1e-6;
            EXPECT_FALSE(interior) << "edges cross at " << la.pointAt(t).x << ", " << la.pointAt(t).y;
        }
    }
}

// Runs fn with standard output captured; returns what it printed.
template <class F>
std::string Captured(F fn)
{
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

}  // namespace shapetest
