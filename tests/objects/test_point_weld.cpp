// FindWeldedPoints: every pair of points within the tolerance joins, chains of them resolve to
// their first point (as weldPoints has it), wherever the pairs lie against the cells of the
// grid that finds them, and crowds of points, coincident or not, take time near linear in their
// number.
#include "objects/MeshReshape.h"
#include "objects/PointWeld.h"
#include "tests/objects/mesh/MeshFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<int> Welded(const PolyMesh& mesh, double tolerance)
{
    std::vector<int> standsFor(static_cast<size_t>(mesh.pointCount()), -2);
    FindWeldedPoints(mesh, tolerance, standsFor.data());
    return standsFor;
}

// What the weld should give, found by comparing every pair: the first point of each chain.
std::vector<int> EveryPairCompared(const std::vector<Vector3>& points, double tolerance)
{
    const size_t n = points.size();
    std::vector<int> first(n, -1);
    for (size_t i = 0; i < n; ++i) {
        if (first[i] >= 0)
            continue;
        first[i] = static_cast<int>(i);
        const Vector3& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            continue;
        std::vector<size_t> reached{i};
        while (!reached.empty()) {
            const size_t a = reached.back();
            reached.pop_back();
            for (size_t b = 0; b < n; ++b)
                if (first[b] < 0 && std::isfinite(points[b].x) && std::isfinite(points[b].y) &&
                    std::isfinite(points[b].z) &&
                    Vector3::distanceSquared(points[a], points[b]) <= tolerance * tolerance) {
                    first[b] = static_cast<int>(i);
                    reached.push_back(b);
                }
        }
    }
    return first;
}

PolyMesh MeshOf(const std::vector<Vector3>& points)
{
    PolyMesh mesh;
    for (const Vector3& p : points)
        mesh.addPoint(p);
    return mesh;
}

Vector3 Along(int axis, double place)
{
    return Vector3(axis == 0 ? place : 0, axis == 1 ? place : 0, axis == 2 ? place : 0);
}

// Pairs and chains at every offset from the cells' borders, along each axis and across all three
// at once: places that are multiples of 2^-16 with a tolerance of 2^-10, whose differences and
// squares are exact, so that a pair exactly at the tolerance joins and one a step beyond it does
// not, wherever it lies.
TEST(FindWeldedPoints, PairsAtTheToleranceJoinWhereverTheyStraddleACellBorder)
{
    const double step = 1.0 / 65536, tolerance = 64 * step;
    int wrong = 0;
    for (int start = -300; start <= 300; ++start) {
        const double s = start * step;
        for (int axis = 0; axis < 3; ++axis) {
            // A pair at the tolerance, a pair a step beyond it, a chain of three at the tolerance.
            const PolyMesh mesh = MeshOf(
                {Along(axis, s), Along(axis, s + 64 * step), Vector3(5, 5, 5) + Along(axis, s),
                 Vector3(5, 5, 5) + Along(axis, s + 65 * step), Vector3(-5, 5, 5) + Along(axis, s + 128 * step),
                 Vector3(-5, 5, 5) + Along(axis, s), Vector3(-5, 5, 5) + Along(axis, s + 64 * step)});
            const std::vector<int> expected{0, 0, 2, 3, 4, 4, 4};
            if (Welded(mesh, tolerance) != expected && ++wrong < 5)
                ADD_FAILURE() << "start " << start << " steps, axis " << axis;
        }
        // Across all three axes: 36 steps along each is within the tolerance (3 x 36^2 = 3,888
        // of 4,096), 37 is not (4,107).
        const Vector3 diagonal(1, 1, 1);
        const PolyMesh across = MeshOf({diagonal * s, diagonal * (s + 36 * step), diagonal * (s - 36 * step),
                                        diagonal * (s + 200 * step), diagonal * (s + 237 * step)});
        const std::vector<int> expected{0, 0, 0, 3, 4};
        if (Welded(across, tolerance) != expected && ++wrong < 5)
            ADD_FAILURE() << "start " << start << " steps, across the axes";
    }
    EXPECT_EQ(wrong, 0);
}

// Pairs with a tolerance of 0.001 that straddle a border of a cell, along
// each axis, near the origin and at site coordinates.
TEST(FindWeldedPoints, PairsStraddlingACellBorderJoin)
{
    const double pairs[][2] = {{0.0019, 0.0021}, {-0.0001, 0.0001},  {0.0021, 0.0019},  {0.0001, -0.0001},
                               {0.0009, 0.0011}, {-0.0011, -0.0009}, {0.00049, 0.00139}};
    for (const Vector3& at : {Vector3(0, 0, 0), Vector3(512345, 300, 5123456)})
        for (const auto& pair : pairs)
            for (int axis = 0; axis < 3; ++axis) {
                const PolyMesh mesh = MeshOf({at + Along(axis, pair[0]), at + Along(axis, pair[1])});
                EXPECT_EQ(Welded(mesh, 0.001), (std::vector<int>{0, 0}))
                    << pair[0] << " / " << pair[1] << " along axis " << axis << " at " << at.x;
            }
}

// Chains resolve to their first point however they are numbered, lie or turn: a chain of 2,000
// points 0.0009 apart numbered at random, beside another a little more than the tolerance away
// (which stays apart), and a chain winding through space.
TEST(FindWeldedPoints, ChainsResolveToTheirFirstPoint)
{
    std::mt19937 random(1002);
    const int length = 2000;
    std::vector<int> order(2 * length);
    for (int i = 0; i < 2 * length; ++i)
        order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), random);
    std::vector<Vector3> points(order.size());
    for (int i = 0; i < 2 * length; ++i) {
        const int k = order[static_cast<size_t>(i)];
        points[static_cast<size_t>(i)] = Vector3(0.0009 * (k % length), k < length ? 0.0 : 0.0011, 0.25);
    }
    int firstOf[2] = {-1, -1};
    for (int i = 0; i < 2 * length; ++i) {
        int& first = firstOf[order[static_cast<size_t>(i)] < length ? 0 : 1];
        first = first < 0 ? i : first;
    }
    const std::vector<int> welded = Welded(MeshOf(points), 0.001);
    int astray = 0;
    for (int i = 0; i < 2 * length; ++i)
        astray += welded[static_cast<size_t>(i)] != firstOf[order[static_cast<size_t>(i)] < length ? 0 : 1];
    EXPECT_EQ(astray, 0);

    std::vector<Vector3> winding;
    for (int k = 0; k < 3000; ++k) {
        const double t = 0.0011 * k;
        winding.push_back(Vector3(std::cos(t), std::sin(t), 0.0002 * k) * 0.8);
    }
    std::shuffle(winding.begin(), winding.end(), random);
    const std::vector<int> all = Welded(MeshOf(winding), 0.001);
    EXPECT_EQ(std::count(all.begin(), all.end(), 0), 3000);
}

// Points scattered at random, crowded so that most are within the tolerance of several others, some
// given twice and some at places that are no number: the weld gives what comparing every pair
// gives, at several tolerances and distances from the origin.
TEST(FindWeldedPoints, GivesWhatComparingEveryPairGives)
{
    std::mt19937 random(4102);
    for (const double tolerance : {0.001, 0.0001, 0.37, 0.0})
        for (const double off : {0.0, 5123456.0, -80000.0}) {
            std::uniform_real_distribution<double> place(-0.007, 0.007);
            std::vector<Vector3> points;
            for (int i = 0; i < 1500; ++i) {
                const double scale = tolerance > 0.0 ? tolerance / 0.001 : 1.0;
                points.push_back(
                    Vector3(off + place(random) * scale, place(random) * scale, place(random) * scale));
                if (i % 7 == 0)
                    points.push_back(points[random() % points.size()]);
                if (i % 97 == 0)
                    points.push_back(Vector3(std::nan(""), 0, 0));
                if (i % 101 == 0)
                    points.push_back(Vector3(INFINITY, 0, 0));
            }
            const std::vector<int> expected = EveryPairCompared(points, tolerance);
            EXPECT_EQ(Welded(MeshOf(points), tolerance), expected)
                << "tolerance " << tolerance << ", " << off << " off";
            // The crowd holds long chains (about two neighbours a point) where the tolerance is not 0.
            std::vector<int> sizes(points.size(), 0);
            for (int first : expected)
                ++sizes[static_cast<size_t>(first)];
            if (tolerance > 0.0) {
                EXPECT_GT(*std::max_element(sizes.begin(), sizes.end()), 50) << tolerance << ", " << off << " off";
            }
        }
}

TEST(FindWeldedPoints, NoToleranceJoinsNothing)
{
    const PolyMesh mesh = MeshOf({Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(0.0001, 0, 0)});
    for (const double tolerance : {-0.001, -double(INFINITY), std::nan("")})
        EXPECT_EQ(Welded(mesh, tolerance), (std::vector<int>{0, 1, 2})) << tolerance;
    EXPECT_EQ(Welded(mesh, 0.0), (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(Welded(mesh, INFINITY), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Welded(MeshOf({Vector3(-0.0, 0, 0), Vector3(0, -0.0, 0)}), 0.0), (std::vector<int>{0, 0}));
}

// A fan of 32,000 triangles round one point, each with corners of its own as a DXF file gives
// them (the middle written 32,000 times, each point of the rim twice), and 200,000 points of their
// own places crowded within the tolerance: the first comes back as 32,001 points, the second as
// one, at once (comparing every pair would take minutes).
TEST(FindWeldedPoints, CrowdsOfPointsWeldInTimeNearLinear)
{
    const int n = 32000;
    PolyMesh fan;
    auto rim = [](int k) {
        const double a = 6.283185307179586 * (k % n) / n;
        return Vector3(10 * std::cos(a), 10 * std::sin(a), 0);
    };
    for (int k = 0; k < n; ++k) {
        const int middle = fan.addPoint(Vector3(0, 0, 0));
        const int a = fan.addPoint(rim(k)), b = fan.addPoint(rim(k + 1));
        AddFace(fan, {middle, a, b});
    }
    PolyMesh welded;
    weldPoints(fan, welded, 0.001);
    EXPECT_EQ(welded.pointCount(), n + 1);
    ASSERT_EQ(welded.polygonCount(), n);
    EXPECT_EQ(welded.face(n - 1).count, 3);

    std::mt19937 random(200000);
    std::uniform_real_distribution<double> place(0.0, 0.0005);
    PolyMesh crowd;
    for (int i = 0; i < 200000; ++i)
        crowd.addPoint(Vector3(3 + place(random), place(random), place(random)));
    const std::vector<int> joined = Welded(crowd, 0.001);
    EXPECT_EQ(std::count(joined.begin(), joined.end(), 0), 200000);
}

}  // namespace
