#include "objects/MeshReshape.h"
#include "tests/objects/mesh/MeshFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double PolygonArea(const MeshBuilder& m, int i)
{
    std::vector<int> c = Corners(m, i);
    double a = 0;
    for (size_t k = 0; k < c.size(); ++k) {
        const Vector3& p = m.point(c[k]);
        const Vector3& q = m.point(c[(k + 1) % c.size()]);
        a += p.x * q.y - q.x * p.y;
    }
    return 0.5 * a;
}

TEST(WeldPoints, MergesSharedCornersAndDropsRepeats)
{
    PolyMesh m;
    const double p[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0.0005}, {1, 1}, {0, 1}};
    for (auto& q : p)
        m.addPoint(Vector3(q[0], q[1], 0));
    AddFace(m, {0, 1, 2});
    AddFace(m, {3, 4, 5}, 2, 1);
    m.addPoint(Vector3(5, 5, 5));
    m.addPoint(Vector3(6, 5, 5));
    m.addPoint(Vector3(5, 6, 5));
    m.addPoint(Vector3(5, 6, 5));
    AddFace(m, {6, 7, 8, 9}, 3);  // a triangle given as four corners
    PolyMesh w;
    weldPoints(m, w, 0.001);
    EXPECT_EQ(w.pointCount(), 7);
    EXPECT_EQ(Corners(w, 1), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(w.face(1).kind, 0);
    EXPECT_EQ(w.face(1).part, 2);
    EXPECT_EQ(Corners(w, 2), (std::vector<int>{4, 5, 6}));

    PolyMesh nan;
    nan.addPoint(Vector3(std::nan(""), 0, 0));
    nan.addPoint(Vector3(std::nan(""), 0, 0));
    AddFace(nan, {0, 1, 5});
    PolyMesh out;
    weldPoints(nan, out, 0.001);
    EXPECT_EQ(out.pointCount(), 2);
}

TEST(UnifyVertices, OneVertexPerCornerCombination)
{
    PolyMesh m;
    for (int i = 0; i < 4; ++i)
        m.addPoint(Vector3(i % 2, i / 2, 0));
    m.addNormal(Vector3(0, 0, 1));
    m.addNormal(Vector3(0, 0, -1));
    int a[3] = {0, 1, 3}, na[3] = {0, 0, 0};
    int b[3] = {0, 3, 2}, nb[3] = {0, 1, 0};
    m.addPolygon(0, 4, 3, a, 0, nullptr, 3, na, -1);
    m.addPolygon(0, 5, 3, b, 0, nullptr, 3, nb, -1);
    AddFace(m, {0, 1}, 0, 1);  // a line takes no part
    PolyMesh u;
    unifyVertices(m, u);
    EXPECT_EQ(u.pointCount(), 5);  // (3, normal 1) differs from (3, normal 0)
    EXPECT_EQ(u.uvCount(), 5);
    EXPECT_EQ(u.normalCount(), 5);
    ASSERT_EQ(u.polygonCount(), 2);
    EXPECT_EQ(u.face(1).part, 5);
    const MeshFace& f = u.face(1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(f.vertexIndices[k], f.normalIndices[k]);
        EXPECT_EQ(f.vertexIndices[k], f.uvIndices[k]);
    }
    EXPECT_EQ(u.normal(f.normalIndices[1]).z, -1.0);
    EXPECT_EQ(u.uv(0).x, 0.0);
}

TEST(ExtractPolygon, ConvexKeptOthersSplit)
{
    PolyMesh m;
    const double sq[5][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}};
    for (auto& q : sq)
        m.addPoint(Vector3(q[0], q[1], 0));
    AddFace(m, {0, 1, 2, 3}, 1);
    AddFace(m, {0, 4, 1, 2}, 2);  // a collinear corner fails the strict test
    AddFace(m, {0, 1}, 0, 1);     // a line has no plane
    // An L-shape.
    const double l[6][2] = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    std::vector<int> lv;
    for (auto& q : l)
        lv.push_back(m.addPoint(Vector3(q[0] + 10, q[1], 0)));
    AddFace(m, lv, 3);

    PolyMesh out;
    extractPolygon(m, out);
    ASSERT_GE(out.polygonCount(), 3);
    EXPECT_EQ(Corners(out, 0), (std::vector<int>{0, 1, 2, 3}));
    double collinearArea = 0, lArea = 0;
    for (int i = 1; i < out.polygonCount(); ++i) {
        EXPECT_EQ(out.face(i).kind, 0);
        double a = PolygonArea(out, i);
        EXPECT_GT(a, 0.0);
        if (out.face(i).part == 2)
            collinearArea += a;
        if (out.face(i).part == 3)
            lArea += a;
    }
    EXPECT_NEAR(collinearArea, 2.0, 1e-9);
    EXPECT_NEAR(lArea, 5.0, 1e-9);
}

// How many of the faces of part `part` cover point (x, y) of the z = 0 plane when each is drawn
// as a fan from its first corner; false in `convex` once a fan triangle turns clockwise.
int FanCover(const PolyMesh& m, int part, double x, double y, bool* convex)
{
    int covering = 0;
    for (int i = 0; i < m.polygonCount(); ++i) {
        if (m.face(i).part != part)
            continue;
        std::vector<int> c = Corners(m, i);
        for (size_t k = 1; k + 1 < c.size(); ++k) {
            const Vector3 &a = m.point(c[0]), &b = m.point(c[k]), &d = m.point(c[k + 1]);
            auto side = [](const Vector3& p, const Vector3& q, double px, double py) {
                return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
            };
            if (side(a, b, d.x, d.y) < -1e-9)
                *convex = false;
            if (side(a, b, x, y) > 0 && side(b, d, x, y) > 0 && side(d, a, x, y) > 0)
                ++covering;
        }
    }
    return covering;
}

TEST(SplitConcaveFaces, BridgedHolesAndNotchesAreCutConvexAndTheRestStays)
{
    PolyMesh m;
    // A ring: a 32-corner circle of radius 10 and a hole of radius 6 joined to it by a doubled
    // bridge edge, one face of 66 corners.
    std::vector<int> ring;
    for (int k = 0; k <= 32; ++k) {
        double a = 6.283185307179586 * (k % 32) / 32;
        ring.push_back(m.addPoint(Vector3(10 * std::cos(a), 10 * std::sin(a), 0)));
    }
    int hole = m.pointCount();
    for (int k = 0; k < 32; ++k) {
        double a = -6.283185307179586 * k / 32;
        m.addPoint(Vector3(6 * std::cos(a), 6 * std::sin(a), 0));
        ring.push_back(hole + k);
    }
    ring.push_back(hole);
    m.addPolygon(0, 1, static_cast<int>(ring.size()), ring.data(), 0, nullptr, 0, nullptr, 7);
    // A U whose first corner sits in the notch, at x 30 .. 40.
    const double u[8][2] = {{38, 2}, {32, 2}, {32, 10}, {30, 10}, {30, 0}, {40, 0}, {40, 10}, {38, 10}};
    std::vector<int> uv;
    for (auto& q : u)
        uv.push_back(m.addPoint(Vector3(q[0], q[1], 0)));
    AddFace(m, uv, 2);
    // What stays as it is: a square with a corner on one side, a line, a face without corners.
    const double sq[5][2] = {{50, 0}, {52, 0}, {54, 0}, {54, 4}, {50, 4}};
    std::vector<int> sv;
    for (auto& q : sq)
        sv.push_back(m.addPoint(Vector3(q[0], q[1], 0)));
    AddFace(m, sv, 3);
    AddFace(m, {0, 5, 9}, 4, MeshLineKind);
    AddFace(m, {}, 4);

    ASSERT_EQ(SplitConcaveFaces(m), 2);
    bool convex = true;
    EXPECT_EQ(FanCover(m, 1, 0, 0, &convex), 0) << "the hole is covered";
    EXPECT_EQ(FanCover(m, 1, 8, 0.3, &convex), 1) << "the ring is not covered once";
    EXPECT_EQ(FanCover(m, 1, -0.3, -8, &convex), 1);
    EXPECT_EQ(FanCover(m, 2, 35, 5, &convex), 0) << "the notch is covered";
    EXPECT_EQ(FanCover(m, 2, 31, 9, &convex), 1);
    EXPECT_EQ(FanCover(m, 2, 39.3, 0.6, &convex), 1);
    EXPECT_TRUE(convex);
    double ringArea = 0;
    for (int i = 0; i < m.polygonCount(); ++i)
        if (m.face(i).part == 1) {
            ringArea += PolygonArea(m, i);
            EXPECT_EQ(m.face(i).smoothingGroup, 7);
        }
    EXPECT_NEAR(ringArea, 16 * std::sin(6.283185307179586 / 32) * (100 - 36), 1e-9);
    // The faces after them, unchanged and in their order.
    int n = m.polygonCount();
    EXPECT_EQ(Corners(m, n - 3), sv);
    EXPECT_EQ(Corners(m, n - 2), (std::vector<int>{0, 5, 9}));
    EXPECT_EQ(m.face(n - 2).kind, MeshLineKind);
    EXPECT_EQ(m.face(n - 1).count, 0);
    // Split once, the mesh is left alone.
    EXPECT_EQ(SplitConcaveFaces(m), 0);
    EXPECT_EQ(m.polygonCount(), n);
}

TEST(MeshReshape, PolygonOfFiveThousandCorners)
{
    PolyMesh big;
    MakeRegularPolygon(big, 5000, true);
    PolyMesh welded, unified, convex;
    weldPoints(big, welded, 1e-9);
    EXPECT_EQ(PolygonCornerCount(welded, 0), 5000);
    unifyVertices(big, unified);
    EXPECT_EQ(unified.pointCount(), 5000);
    EXPECT_EQ(PolygonCornerCount(unified, 0), 5000);
    extractPolygon(big, convex);
    ASSERT_EQ(convex.polygonCount(), 1);  // convex: kept whole
    EXPECT_EQ(PolygonCornerCount(convex, 0), 5000);
}

}  // namespace
