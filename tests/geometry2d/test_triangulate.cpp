// Outline triangulation and the join into convex pieces: simple outlines of
// many shapes split exactly along inner diagonals; crossing, flat and
// unusable outlines still come out as n - 2 triangles of their corners.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry2d/PolygonTriangulate2.h"

namespace {

using Outline = std::vector<Vector2>;

double Area(const Outline& p, const std::vector<int>& corners)
{
    double a = 0.0;
    for (size_t k = 0; k < corners.size(); ++k)
        a += p[corners[k]].cross(p[corners[(k + 1) % corners.size()]]);
    return 0.5 * a;
}

std::vector<int> All(const Outline& p)
{
    std::vector<int> c;
    for (size_t k = 0; k < p.size(); ++k)
        c.push_back(static_cast<int>(k));
    return c;
}

// True when q lies strictly inside the outline (by its winding number).
bool Inside(const Outline& p, const Vector2& q)
{
    int w = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        double side = (b - a).cross(q - a);
        if (a.y <= q.y && b.y > q.y && side > 0)
            ++w;
        else if (a.y > q.y && b.y <= q.y && side < 0)
            --w;
    }
    return w != 0;
}

Outline Star(int n, double inner)
{
    Outline p;
    for (int i = 0; i < n; ++i) {
        double a = 2.0 * M_PI * i / n, r = i % 2 == 0 ? 1.0 : inner;
        p.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return p;
}

Outline Comb(int teeth)
{
    Outline p{{0, 0}, {static_cast<double>(teeth), 0}};
    for (int i = teeth; i > 0; --i) {
        p.emplace_back(i, 1);
        p.emplace_back(i - 0.5, 3);
    }
    return p;
}

// A spiral band: two arms wound around each other, every corner reflex or
// nearly so on one side.
Outline Spiral(int n)
{
    Outline outer, inner;
    for (int i = 0; i < n; ++i) {
        double a = 6.0 * M_PI * i / n, r = 1.0 + a;
        outer.emplace_back(r * std::cos(a), r * std::sin(a));
        inner.emplace_back((r - 0.6) * std::cos(a), (r - 0.6) * std::sin(a));
    }
    Outline p(outer);
    p.insert(p.end(), inner.rbegin(), inner.rend());
    return p;
}

Outline Reversed(Outline p)
{
    return Outline(p.rbegin(), p.rend());
}

TEST(TriangulateOutline, SimpleOutlinesSplitAlongInnerDiagonals)
{
    struct Case {
        std::string name;
        Outline outline;
    };
    const std::vector<Case> cases = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"collinear corners", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 1}, {0, 2}}},
        {"equal heights", {{0, 0}, {4, 0}, {4, 2}, {3, 1}, {2, 2}, {1, 1}, {0, 2}}},
        {"star", Star(18, 0.45)},
        {"star clockwise", Reversed(Star(40, 0.3))},
        {"comb", Comb(50)},
        {"comb turned",
         [] {
             Outline p = Comb(20);
             for (Vector2& q : p)
                 q = Vector2(q.y, -q.x);
             return p;
         }()},
        {"spiral", Spiral(300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outline& p = c.outline;
        std::vector<int> t;
        ASSERT_TRUE(TriangulateOutline2(p, t));
        ASSERT_EQ(t.size(), 3 * (p.size() - 2));
        double whole = Area(p, All(p)), sum = 0.0;
        std::vector<bool> used(p.size(), false);
        for (size_t k = 0; k < t.size(); k += 3) {
            std::vector<int> tri{t[k], t[k + 1], t[k + 2]};
            for (int i : tri) {
                ASSERT_GE(i, 0);
                ASSERT_LT(i, static_cast<int>(p.size()));
                used[static_cast<size_t>(i)] = true;
            }
            double a = Area(p, tri);
            EXPECT_GE(a * whole, 0.0);  // turns the outline's way
            sum += a;
            if (a != 0.0) {
                EXPECT_TRUE(Inside(p, (p[tri[0]] + p[tri[1]] + p[tri[2]]) * (1.0 / 3.0)));
            }
        }
        EXPECT_NEAR(sum, whole, 1e-9 * std::fabs(whole));
        for (bool u : used)
            EXPECT_TRUE(u);

        std::vector<std::vector<int>> pieces;
        JoinConvexPieces2(p, t, 256, pieces);
        double joined = 0.0;
        size_t triangles = 0;
        for (const auto& piece : pieces) {
            ASSERT_GE(piece.size(), 3u);
            EXPECT_LE(piece.size(), 256u);
            triangles += piece.size() - 2;
            joined += Area(p, piece);
            for (size_t k = 0; k < piece.size(); ++k) {  // convex, the outline's way
                const Vector2& a = p[piece[k]];
                const Vector2& b = p[piece[(k + 1) % piece.size()]];
                const Vector2& d = p[piece[(k + 2) % piece.size()]];
                EXPECT_GT((b - a).cross(d - b) * whole, 0.0);
            }
        }
        EXPECT_EQ(triangles, p.size() - 2);  // the pieces tile the outline
        EXPECT_NEAR(joined, whole, 1e-9 * std::fabs(whole));
        if (c.name == "star") {
            EXPECT_LE(pieces.size(), p.size() / 2 + 1);
        }
    }
}

TEST(TriangulateOutline, OutlinesTheSweepCannotSplitStillGiveTheirTriangles)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Outline> cases = {
        {{0, 0}, {2, 2}, {2, 0}, {0, 2}},                  // a bow-tie, no area
        {{0, 0}, {4, 0}, {4, 4}, {1, -1}, {0, 4}},         // crosses itself
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}},                  // a line
        {{0, 0}, {1, 0}, {nan, 1}, {0, 1}, {0.5, 0.5}},    // not a number
        {{0, 0}, {1e300, 0}, {1e300, 1e300}, {0.5, 0.1}},  // too large to measure
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        const Outline& p = cases[c];
        std::vector<int> t;
        EXPECT_FALSE(TriangulateOutline2(p, t));
        ASSERT_EQ(t.size(), 3 * (p.size() - 2));
        std::vector<int> uses(p.size(), 0);
        for (int i : t) {
            ASSERT_GE(i, 0);
            ASSERT_LT(i, static_cast<int>(p.size()));
            ++uses[static_cast<size_t>(i)];
        }
        for (int u : uses)
            EXPECT_GE(u, 1);
    }
    std::vector<int> t;
    EXPECT_FALSE(TriangulateOutline2({{0, 0}, {1, 1}}, t));
    EXPECT_TRUE(t.empty());
}

// Regions of several loops (outer loops counter-clockwise, holes clockwise):
// the triangles are counter-clockwise and no thinner than a millionth of
// their length, tile the region exactly (no triangle over a hole, the areas
// adding up), and leave out a corner that repeats the one before it; loops
// that cross, or that keep fewer than three corners, give nothing.
TEST(TriangulateRegion, LoopsWithHolesAndSeparateIslands)
{
    const std::vector<std::vector<Outline>> regions = {
        // A square with a square hole.
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{3, 3}, {3, 7}, {7, 7}, {7, 3}}},
        // Two islands, one with two holes, and a repeated corner.
        {{{0, 0}, {20, 0}, {20, 10}, {20, 10}, {0, 10}},
         {{2, 2}, {2, 8}, {8, 8}, {8, 2}},
         {{12, 2}, {12, 8}, {18, 8}, {18, 2}},
         {{30, 0}, {40, 5}, {30, 10}, {35, 5}}},
        // A star with a hole around its middle.
        {Star(24, 0.6), {{0.3, 0}, {0, -0.3}, {-0.3, 0}, {0, 0.3}}},
        // Around the two legs of "#" grown by its half stroke, standing on
        // one line to the rounding of their corners: the sweep joins three
        // of those corners into a sliver along the line.
        {{{0, -6}, {70, -6}, {70, 30}, {0, 30}},
         {{15.684208620335667, -0.030000000000001137},
          {20.370157089233398, 18.671171874999999},
          {23, 25},
          {52, 25},
          {55.000402160858741, 18.657307856223497},
          {50.316377215173475, -0.029999999999999999},
          {39.463505495335667, -0.030000000000001137},
          {44.145461503357424, 18.671124488217071},
          {31.31876153585873, 18.657307856223497},
          {26.634736590173468, -0.029999999999999999}}},
        // The same with the legs' outer corners lower by a two-millionth of
        // the line's length, as the corners under the bars of "#" stand.
        {{{0, -6}, {70, -6}, {70, 30}, {0, 30}},
         {{15.684208620335667, -0.030012},
          {20.370157089233398, 18.671171874999999},
          {23, 25},
          {52, 25},
          {55.000402160858741, 18.657307856223497},
          {50.316377215173475, -0.029999999999999999},
          {39.463505495335667, -0.030012},
          {44.145461503357424, 18.671124488217071},
          {31.31876153585873, 18.657307856223497},
          {26.634736590173468, -0.029999999999999999}}},
        // A floor of rounded points on one line: two slivers along it meet, and flipping the
        // first into the second would turn a triangle over.
        {{{0, 0}, {9, -1.5e-5}, {10, -5e-5}, {65, -1e-5}, {72, -6e-5}, {80, 5e-5}, {100, 0}, {50, 30}}},
    };
    for (size_t c = 0; c < regions.size(); ++c) {
        SCOPED_TRACE(c);
        const std::vector<Outline>& loops = regions[c];
        Outline all;
        double area = 0.0;
        for (const Outline& l : loops) {
            all.insert(all.end(), l.begin(), l.end());
            area += Area(l, All(l));
        }
        std::vector<int> t;
        ASSERT_TRUE(TriangulateRegion2(loops, t));
        ASSERT_EQ(t.size() % 3, 0u);
        double sum = 0.0;
        for (size_t k = 0; k < t.size(); k += 3) {
            std::vector<int> tri = {t[k], t[k + 1], t[k + 2]};
            double a = Area(all, tri);
            double longest = 0.0;
            for (int e = 0; e < 3; ++e)
                longest = std::max(longest, Vector2::distanceSquared(all[tri[e]], all[tri[(e + 1) % 3]]));
            EXPECT_GT(a, 5e-7 * longest) << "a sliver";
            sum += a;
            Vector2 centre = (all[tri[0]] + all[tri[1]] + all[tri[2]]) * (1.0 / 3.0);
            int winding = 0;
            for (const Outline& l : loops)
                winding += Inside(l, centre) ? (Area(l, All(l)) > 0.0 ? 1 : -1) : 0;
            EXPECT_EQ(winding, 1) << "a triangle outside the region";
        }
        EXPECT_NEAR(sum, area, 1e-9 * std::fabs(area));
    }
    // The repeated corner (index 3 of the first loop) is in no triangle.
    std::vector<int> t;
    ASSERT_TRUE(TriangulateRegion2(regions[1], t));
    for (int i : t)
        EXPECT_NE(i, 3);

    const std::vector<std::vector<Outline>> refused = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{5, 5}, {5, 15}, {15, 15}, {15, 5}}},  // loops cross
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{3, 3}, {3, 3}, {4, 4}}},              // two corners left
        {},
    };
    for (size_t c = 0; c < refused.size(); ++c) {
        SCOPED_TRACE(c);
        std::vector<int> none;
        EXPECT_FALSE(TriangulateRegion2(refused[c], none));
        EXPECT_TRUE(none.empty());
    }
}

}  // namespace
