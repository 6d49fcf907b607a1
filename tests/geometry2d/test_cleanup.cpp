#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "ShapeTestUtil.h"
#include "core/Random.h"

using namespace shapetest;

namespace {

// The covered area of a set of loops, sampled: points of positive winding.
double SampledUnionArea(const std::vector<Loop>& loops, double x0, double y0, double x1, double y1,
                        int steps = 400)
{
    int covered = 0;
    for (int i = 0; i < steps; ++i) {
        for (int j = 0; j < steps; ++j) {
            Vector2 q(x0 + (x1 - x0) * (i + 0.5) / steps, y0 + (y1 - y0) * (j + 0.5) / steps);
            int winding = 0;
            for (const Loop& l : loops) {
                for (size_t k = 0; k < l.size(); ++k) {
                    const Vector2& a = l[k];
                    const Vector2& b = l[(k + 1) % l.size()];
                    if (a.y <= q.y && b.y > q.y && (b - a).cross(q - a) > 0)
                        ++winding;
                    else if (a.y > q.y && b.y <= q.y && (b - a).cross(q - a) < 0)
                        --winding;
                }
            }
            covered += winding > 0;
        }
    }
    return covered * (x1 - x0) * (y1 - y0) / (double(steps) * steps);
}

double TotalArea(const PolyShape2& set)
{
    double a = 0;
    for (const Loop& l : LoopsOf(set))
        a += SignedArea(l);
    return a;
}

}  // namespace

TEST(CleanUp, OverlappingSquaresBecomeTheirUnion)
{
    RandomFraction(1);
    PolyShape2 set;
    AddLoop(set, Square(0, 0, 1));
    AddLoop(set, Square(0.5, 0.5, 1));
    set.cleanUp();
    std::vector<Loop> loops = LoopsOf(set);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 8u);
    EXPECT_NEAR(SignedArea(loops[0]), 1.75, 1e-9);
    ExpectNoCrossings(set);
}

TEST(CleanUp, SeparateHoleIsKept)
{
    PolyShape2 set;
    AddLoop(set, Square(0, 0, 10));
    AddLoop(set, Square(4, 4, 2, false));
    set.cleanUp();
    std::vector<Loop> loops = LoopsOf(set);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(set.prec.count(), 8);
    EXPECT_NEAR(TotalArea(set), 96.0, 1e-12);
}

TEST(CleanUp, FigureEightKeepsItsCounterClockwiseLobe)
{
    PolyShape2 set;
    // Crossing at (1, 1): the left lobe runs counter-clockwise, the right one clockwise.
    AddLoop(set, {{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    set.cleanUp();
    std::vector<Loop> loops = LoopsOf(set);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 3u);
    EXPECT_NEAR(SignedArea(loops[0]), 1.0, 1e-9);
    bool throughCrossing = false;
    for (const Vector2& p : loops[0])
        throughCrossing |= std::fabs(p.x - 1) < 1e-9 && std::fabs(p.y - 1) < 1e-9;
    EXPECT_TRUE(throughCrossing);
}

TEST(CleanUp, CollinearPointsAndFlatTriangles)
{
    PolyShape2 set;
    AddLoop(set, {{0, 0}, {1, 0.0004}, {2, 0}, {2, 2}, {1, 2}, {0, 2}});
    set.removeCollinear(0.001);
    set.compact();
    EXPECT_EQ(set.prec.count(), 4);

    PolyShape2 flat;
    AddLoop(flat, {{0, 0}, {1, 0.0005}, {2, 0}});
    flat.cleanUp();
    EXPECT_EQ(flat.prec.count(), 0);
}

TEST(CleanUp, VertexOnAnotherEdgeIsMoved)
{
    RandomFraction(7);
    PolyShape2 set;
    AddLoop(set, Square(0, 0, 2));
    AddLoop(set, {{1, 0}, {1.5, -1}, {1.5, 0.5}});  // (1, 0) lies on the square's bottom edge
    set.jiggleVertices(0.001);
    const Vector2& p = set.positions.item(4);
    EXPECT_TRUE(p.x != 1.0 || p.y != 0.0);
    EXPECT_LE(std::fabs(p.x - 1.0), 0.001 * 50);
    EXPECT_LE(std::fabs(p.y), 0.001 * 50);
}

TEST(CleanUp, SharedVertexOfTwoKeptEdgesIsReported)
{
    // Two squares touching at one corner: both edges leaving the shared
    // vertex are kept.
    PolyShape2 set;
    set.positions.append(Vector2(0, 0));
    set.positions.append(Vector2(1, 0));
    set.positions.append(Vector2(1, 1));
    set.positions.append(Vector2(0, 1));
    set.positions.append(Vector2(2, 1));
    set.positions.append(Vector2(2, 2));
    set.positions.append(Vector2(1, 2));
    int loopA[4] = {0, 1, 2, 3};
    int loopB[4] = {2, 4, 5, 6};
    for (int k = 0; k < 4; ++k)
        set.prec.append(PrecEntry{loopA[k], (k + 1) % 4});
    for (int k = 0; k < 4; ++k)
        set.prec.append(PrecEntry{loopB[k], 4 + (k + 1) % 4});
    std::string text = Captured([&] { set.cleanUp(); });
    EXPECT_NE(text.find("vertex 2 shared without merge.\n"), std::string::npos);
    EXPECT_NE(text.find("  prec[2].vertexID = 2, .next = 3\n"), std::string::npos);
    EXPECT_NEAR(TotalArea(set), 2.0, 1e-12);
}

TEST(CleanUp, JiggleEndsOnCoincidentEdges)
{
    // Many copies of one edge: every pass moves something, the pass cap ends it. Garbage in:
    // only that it ends, each point moved at most by the jiggle's 50 passes of a thousandth in x
    // and y, whatever the generator draws.
    const double reach = 50 * 0.001 + 1e-9;
    for (int seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        PolyShape2 set;
        for (int k = 0; k < 30; ++k)
            AddLoop(set, {{0, 0}, {10, 0}, {5, 1e-4 * k}});
        RandomFraction(seed);
        Captured([&] { set.cleanUp(); });
        for (const Loop& l : LoopsOf(set)) {
            for (const Vector2& p : l) {
                EXPECT_GE(p.x, -reach);
                EXPECT_LE(p.x, 10 + reach);
                EXPECT_GE(p.y, -reach);
                EXPECT_LE(p.y, 29e-4 + reach);
            }
        }
    }
}

TEST(CleanUp, JiggleMovesThePointsItMovedBefore)
{
    // Thirty copies of one triangle, moved against each other until the pass cap: every move
    // changes the lines later pairs are tested against. The positions (hashed bit for bit) are
    // those the jiggle gave when it made both lines of every pair afresh.
    PolyShape2 set;
    for (int k = 0; k < 30; ++k)
        AddLoop(set, {{0, 0}, {10, 0}, {5, 1e-4 * k}});
    RandomFraction(4);
    set.jiggleVertices(0.001);
    std::uint64_t hash = 1469598103934665603ull;
    for (int v = 0; v < set.positions.count(); ++v) {
        const double xy[2] = {set.positions.item(v).x, set.positions.item(v).y};
        unsigned char bytes[sizeof xy];
        std::memcpy(bytes, xy, sizeof xy);
        for (unsigned char b : bytes)
            hash = (hash ^ b) * 1099511628211ull;
    }
    EXPECT_EQ(hash, 12796278751505826645ull);
}

TEST(CleanUp, ThreeOverlappingRectanglesGiveTheirUnion)
{
    RandomFraction(3);
    std::vector<Loop> loops = {Rect(0, 0, 4, 2), Rect(1, 1, 3, 5), Rect(2, -1, 6, 1.5)};
    double expected = SampledUnionArea(loops, -1, -2, 7, 6);
    PolyShape2 set;
    for (const Loop& l : loops)
        AddLoop(set, l);
    set.cleanUp();
    ExpectNoCrossings(set);
    EXPECT_NEAR(TotalArea(set), expected, 0.05);
    // exact: 8 + 2*4 - overlap(1..3 x 1..2 = 2) + 4*2.5 - overlap with first (2..4 x 0..1.5 = 3)
    EXPECT_NEAR(TotalArea(set), 8 + 8 - 2 + 10 - 3, 0.01);
}
