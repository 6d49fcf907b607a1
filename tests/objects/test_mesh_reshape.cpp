#include "geometry2d/RegionLoops2.h"
#include "objects/MeshReshape.h"
#include "tests/support/Outlines.h"
#include "tests/objects/mesh/MeshFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <random>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Points within the tolerance of each other weld, and chains of them weld through to their first
// point, along whichever axis the points lie: a chain, each within the tolerance of
// the next; a point between two others; pairs that straddle a cell border of the grid the weld
// searches (0.0019 / 0.0021, -0.0001 / 0.0001); points at no finite place stay apart.
TEST(WeldPoints, ChainsOfPointsWithinTheToleranceWeldToTheirFirstPoint)
{
    struct Case {
        const char* what;
        std::vector<double> places;  // along the axis
        std::vector<int> joins;      // the point each stands for, itself when kept
    };
    const double inf = INFINITY, nan = std::nan("");
    // The rows "a chain ..." and "a point between two others" joined only the earliest kept point
    // within the tolerance before this weld joined chains: {0, 0, 2}, {0, 0, 2}, {0, 1, 0}, {0, 1, 0}.
    const Case cases[] = {
        {"a chain, each within the tolerance of the next", {0, 0.0008, 0.0016}, {0, 0, 0}},
        {"a chain, the second exactly at the tolerance", {0, 0.001, 0.0019}, {0, 0, 0}},
        {"a point between two others", {0, 0.0015, 0.0008}, {0, 0, 0}},
        {"the same, the first point higher along the axis", {0.0015, 0, 0.0008}, {0, 0, 0}},
        {"a chain numbered from its far end", {0.0024, 0.0016, 0.0008, 0}, {0, 0, 0, 0}},
        {"a chain numbered across", {0.0016, 0, 0.0024, 0.0008}, {0, 0, 0, 0}},
        {"two places, each given twice, numbered across", {0.005, 0, 0.005, 0.0004}, {0, 1, 0, 1}},
        {"a pair straddling 0.002", {0.0019, 0.0021}, {0, 0}},
        {"a pair straddling 0", {-0.0001, 0.0001}, {0, 0}},
        {"a pair straddling 0, numbered the other way", {0.0001, -0.0001}, {0, 0}},
        {"a pair straddling 0.002, farther than the tolerance", {0.00149, 0.0025}, {0, 1}},
        {"a pair straddling 0, farther than the tolerance", {-0.0006, 0.0006}, {0, 1}},
        {"no finite place", {inf, inf, nan, nan, -inf}, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        for (int axis = 0; axis < 3; ++axis) {
            PolyMesh mesh;
            for (double place : c.places)
                mesh.addPoint(Vector3(axis == 0 ? place : 0, axis == 1 ? place : 0, axis == 2 ? place : 0));
            const int far = mesh.addPoint(Vector3(7, 7, 7));
            mesh.addPoint(Vector3(-7, 7, -7));
            for (int i = 0; i < far; ++i)
                AddFace(mesh, {i, far, far + 1});  // its first corner shows where point i went
            PolyMesh welded;
            weldPoints(mesh, welded, 0.001);
            std::vector<int> kept;  // the points kept, in the order the welded mesh holds them
            for (int i = 0; i < far; ++i)
                if (c.joins[static_cast<size_t>(i)] == i)
                    kept.push_back(i);
            EXPECT_EQ(welded.pointCount(), static_cast<int>(kept.size()) + 2) << c.what << ", axis " << axis;
            for (int i = 0; i < far && i < welded.polygonCount(); ++i) {
                const int to = c.joins[static_cast<size_t>(i)];
                const int index = static_cast<int>(std::find(kept.begin(), kept.end(), to) - kept.begin());
                const std::vector<int> corners = Corners(welded, i);
                ASSERT_EQ(corners.size(), 3u) << c.what << ", axis " << axis << ", point " << i;
                EXPECT_EQ(corners[0], index) << c.what << ", axis " << axis << ", point " << i;
            }
        }
    }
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

// Faces that touch themselves, run over themselves, cross themselves or have corners on a line
// through others, each split the way a model reader splits it.  A row is a face in its own plane
// (places, and the face's corners as place numbers, a place used twice where the outline passes
// it twice) with the area it covers, or a face given in space as a reader met it.
struct OutlineFace {
    std::string name;
    std::vector<Vector3> places;
    std::vector<int> corners;
    double area;  // covered in the face's plane, at scale 1; 0: the outline's own area; -1: not given
    bool inPlane;
};

// The places of a closed outline, one corner each.
OutlineFace Outline2(const std::string& name, const std::vector<Vector2>& corners, double area)
{
    OutlineFace row{name, {}, {}, area, true};
    for (const Vector2& q : corners) {
        row.corners.push_back(static_cast<int>(row.places.size()));
        row.places.emplace_back(q.x, q.y, 0.0);
    }
    return row;
}

// Each edge of the outline from corner k cut at cuts(k) places between its ends.
std::vector<Vector2> CutEdges(const std::vector<Vector2>& outline, const std::function<int(size_t)>& cuts)
{
    std::vector<Vector2> out;
    for (size_t k = 0; k < outline.size(); ++k) {
        const Vector2 &a = outline[k], &b = outline[(k + 1) % outline.size()];
        int m = cuts(k) + 1;
        for (int j = 0; j < m; ++j)
            out.push_back(a + (b - a) * (static_cast<double>(j) / m));
    }
    return out;
}

// A strip 1 tall and 2 teeth wide for each tooth, with teeth of the given width 9 tall on it:
// 4 teeth + 2 corners.
std::vector<Vector2> Comb(int teeth, double width)
{
    std::vector<Vector2> p = {{0, 0}, {2.0 * teeth * width, 0}};
    for (int i = teeth - 1; i >= 0; --i)
        p.insert(p.end(), {{(2.0 * i + 2) * width, 10},
                           {(2.0 * i + 1) * width, 10},
                           {(2.0 * i + 1) * width, 1},
                           {2.0 * i * width, 1}});
    return p;
}

// Generated outlines of a kind the face split must take whole: lobes of equal area either way
// round (a balanced outline), thin strips and Ls whose sides are cut into many corners, combs
// with wide teeth.
std::vector<OutlineFace> GeneratedFaces()
{
    std::vector<OutlineFace> rows;
    std::mt19937_64 random(87);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < 4; ++k) {
        // A convex lobe right of the origin, then its mirror image walked in the same order.
        std::vector<Vector2> lobe = {{0, 0}};
        int m = 3 + k;
        for (int j = 0; j < m; ++j) {
            double a = -1.2 + 2.4 * (j + 0.2 + 0.6 * unit(random)) / m;
            lobe.emplace_back(1.5 + std::cos(a), std::sin(a));
        }
        std::vector<Vector2> p = lobe;
        p.push_back({0, 0});  // the origin again, between the lobes
        for (size_t j = 1; j < lobe.size(); ++j)
            p.emplace_back(-lobe[j].x, lobe[j].y);
        rows.push_back(Outline2("generated: balanced lobes of " + std::to_string(m + 1) + " corners", p,
                                std::fabs(LoopArea2(lobe))));
    }
    for (double thin : {1e-3, 1e-5}) {
        // (Bent a little inwards at the middle of its bottom: a convex face is not split.)
        std::vector<Vector2> strip = CutEdges({{0, 0}, {0.5, 0.3 * thin}, {1, 0}, {1, thin}, {0, thin}},
                                              [](size_t k) { return k == 3  ? 12
                                                                    : k < 2 ? 5
                                                                            : 0; });
        rows.push_back(Outline2("generated: a strip " + std::to_string(thin) + " tall, sides cut", strip, 0.0));
        std::vector<Vector2> l = CutEdges({{0, 0}, {1, 0}, {1, thin}, {thin, thin}, {thin, 1}, {0, 1}},
                                          [](size_t k) { return k == 0 || k == 4 ? 9 : 0; });
        rows.push_back(Outline2("generated: an L with arms " + std::to_string(thin) + " wide", l, 0.0));
    }
    rows.push_back(Outline2("generated: a comb of 4 teeth 1e6 wide", Comb(4, 1e6), 0.0));
    return rows;
}

std::vector<OutlineFace> OutlineFaces()
{
    std::vector<OutlineFace> rows = {
        {"two squares meeting at a corner",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {0, 1, 0}},
         {0, 1, 2, 3, 4, 5, 2, 6},
         2.0,
         true},
        {"a notch whose tip rests on the opposite edge",
         {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2.5, 3, 0}, {2, 0, 0}, {1.5, 3, 0}, {0, 3, 0}},
         {5, 6, 0, 1, 2, 3, 4},
         10.5,
         true},
        {"a corner on a straight edge",
         {{2, 2, 0}, {8, 8, 0}, {-8, 0, 0}, {0, -6, 0}, {-2, -2, 0}, {0, 0, 0}},
         {0, 1, 2, 3, 4, 5},
         0.0,
         true},
        {"an inward corner on a diagonal",
         {{-8, -2, 0}, {0, -13, 0}, {5, 0, 0}, {0, 0, 0}, {0, 2, 0}},
         {0, 1, 2, 3, 4},
         0.0,
         true},
        {"a slit (it encloses nothing: the square stays)",
         {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 2, 0}, {1, 1, 0}, {0, 2, 0}},
         {0, 1, 2, 3, 4, 3, 5},
         4.0,
         true},
        {"a hole touching the outline",
         {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 4, 0}, {3, 2, 0}, {1, 2, 0}, {0, 4, 0}},
         {0, 1, 2, 3, 4, 5, 3, 6},
         14.0,
         true},
        {"a square gone round three times",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3},
         1.0,
         true},
        {"a pentagram",
         {{1, 0, 0},
          {-0.80901699437494745, 0.58778525229247314, 0},
          {0.30901699437494745, -0.95105651629515353, 0},
          {0.30901699437494745, 0.95105651629515353, 0},
          {-0.80901699437494745, -0.58778525229247314, 0}},
         {0, 1, 2, 3, 4},
         -1.0,
         true},
        {"a square and a smaller square inside it the other way round",
         {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}},
         {0, 1, 2, 3, 0, 4, 5, 6, 7, 4},
         12.0,
         true},
        // Outlines whose area cancels: Newell's sum leaves only rounding.
        {"a rectangle with two corners swapped",
         {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}},
         {0, 1, 3, 2},
         1.0,
         true},
        {"a bow-tie", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 1, 2, 3}, 2.0, true},
        {"a figure eight of equal lobes",
         {{0, 0, 0}, {1, -1, 0}, {3, 1, 0}, {4, 0, 0}, {3, -1, 0}, {1, 1, 0}},
         {0, 1, 2, 3, 4, 5},
         4.0,
         true},
        {"two lobes of equal area, either way round, meeting at a corner",
         {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0}, {0, -1, 0}, {4, -1, 0}},
         {1, 3, 4, 0, 1, 2, 6, 5},
         6.0,
         true},
        // Outlines that enclose nothing: every edge is walked both ways.
        {"a triangle walked out and back", {{0, 0, 0}, {2, 0, 0}, {1, 2, 0}}, {0, 1, 2, 1}, 0.0, true},
        {"a square followed by itself backwards",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         {0, 1, 2, 3, 0, 3, 2, 1},
         0.0,
         true},
        {"a tree walked out and back",
         {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {-1, -1, 0}, {2, 2, 0}},
         {0, 1, 4, 1, 0, 2, 0, 3},
         0.0,
         true},
    };
    for (OutlineFace& row : GeneratedFaces())
        rows.push_back(std::move(row));
    // The outlines the fuzzing and generated faces found: an .obj holds one face (in the plane
    // z = 0 or tilted as read), a .poly one outline of "id x y" lines (a repeated id is the same
    // corner again).
    const std::string folder = std::string(DMX_TEST_DATA) + "/models/split_faces";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file);
        OutlineFace row{file.filename().string(), {}, {}, -1.0, true};
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            if (file.extension() == ".poly") {
                int id = 0;
                double x = 0, y = 0;
                if (words >> id >> x >> y) {
                    if (id >= static_cast<int>(row.places.size()))
                        row.places.resize(static_cast<size_t>(id) + 1);
                    row.places[static_cast<size_t>(id)] = Vector3(x, y, 0);
                    row.corners.push_back(id);
                }
                continue;
            }
            std::string key;
            words >> key;
            if (key == "v") {
                Vector3 p;
                words >> p.x >> p.y >> p.z;
                row.places.push_back(p);
                row.inPlane = row.inPlane && p.z == 0.0;
            } else if (key == "f") {
                int k = 0;
                while (words >> k)
                    row.corners.push_back(k - 1);
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// True when every edge of the outline is walked as often one way as the other: it encloses
// nothing.
bool EdgesCancel(const std::vector<Vector3>& places, const std::vector<int>& corners)
{
    std::vector<std::pair<Vector3, Vector3>> edges;
    for (size_t k = 0; k < corners.size(); ++k)
        edges.emplace_back(places[corners[k]], places[corners[(k + 1) % corners.size()]]);
    auto same = [](const Vector3& a, const Vector3& b) { return Vector3::distance(a, b) == 0.0; };
    for (const auto& e : edges) {
        int there = 0, back = 0;
        for (const auto& o : edges) {
            there += same(o.first, e.first) && same(o.second, e.second);
            back += same(o.first, e.second) && same(o.second, e.first);
        }
        if (there != back && !same(e.first, e.second))
            return false;
    }
    return true;
}

// The unit normal of the plane through the corners, from the corner farthest from the first and
// the one farthest off the line between them (the faces are flat: any wide triangle of corners
// spans their plane).
Vector3 CornersPlane(const std::vector<Vector3>& corners)
{
    const Vector3& a = corners[0];
    Vector3 b = a;
    for (const Vector3& q : corners)
        if (Vector3::distance(q, a) > Vector3::distance(b, a))
            b = q;
    Vector3 widest(0, 0, 0);
    for (const Vector3& q : corners) {
        Vector3 c = (b - a).cross(q - a);
        if (c.length() > widest.length())
            widest = c;
    }
    return NormalizeVector3(widest);
}

// Planes turned about x by the first angle, then about z by the second, and moved by the last
// three numbers (times the face's size): the fixed kinds, then random tilts far off the origin.
std::vector<std::vector<double>> FacePlanes()
{
    std::vector<std::vector<double>> planes = {{0, 0, 0, 0, 0},
                                               {0.7, 0.4, 3, -2, 5},
                                               {2.3, -1.1, 3, -2, 5},
                                               {1.5707963267948966, 0, 3, -2, 5},
                                               {0.9553166181245093, 0.7853981633974483, 3, -2, 5}};
    std::mt19937_64 random(82);
    std::uniform_real_distribution<double> angle(-3.14159265358979, 3.14159265358979), far(-1000, 1000);
    for (int k = 0; k < 12; ++k)
        planes.push_back({angle(random), angle(random), far(random), far(random), far(random)});
    return planes;
}

// The face of a row laid into a plane and split.
struct SplitFace {
    PolyMesh mesh;
    std::vector<int> v, uv, normal;
    Vector3 axis, e1, e2;
    double scale = 1.0;
    int places = 0;         // the row's places; points after them are added by the split
    bool balanced = false;  // Newell's sum is below a millionth of the extent squared

    Vector2 flat(int point) const
    {
        Vector3 d = mesh.point(point) - mesh.point(v[0]);
        return Vector2(d.dot(e1) / scale, d.dot(e2) / scale);
    }

    // The outline seen along the face's plane, its box, and the box's larger side.
    double flatOutline(std::vector<Vector2>& outline, Vector2& low, Vector2& high) const
    {
        outline.clear();
        for (int c : v)
            outline.push_back(flat(c));
        low = high = outline[0];
        for (const Vector2& q : outline) {
            low = Vector2(std::min(low.x, q.x), std::min(low.y, q.y));
            high = Vector2(std::max(high.x, q.x), std::max(high.y, q.y));
        }
        return std::max(high.x - low.x, high.y - low.y);
    }
};

// Lays the face of a row into a plane (turned about x by plane[0], then about z by plane[1], moved
// by plane[2..4]) at a scale, its corners in their order or reversed, as one polygon of f.mesh.
void LayFace(const OutlineFace& row, const std::vector<double>& plane, double scale, bool reversed, SplitFace& f)
{
    double ca = std::cos(plane[0]), sa = std::sin(plane[0]);
    double cb = std::cos(plane[1]), sb = std::sin(plane[1]);
    const Vector3 move(plane[2], plane[3], plane[4]);
    PolyMesh& m = f.mesh;
    f.scale = scale;
    for (const Vector3& p : row.places) {
        Vector3 q(p.x, ca * p.y - sa * p.z, sa * p.y + ca * p.z);
        q = Vector3(cb * q.x - sb * q.y, sb * q.x + cb * q.y, q.z);
        m.addPoint((q + move) * scale);
    }
    f.places = m.pointCount();
    f.v = row.corners;
    if (reversed)
        f.v.assign(row.corners.rbegin(), row.corners.rend());
    int n = static_cast<int>(f.v.size());

    // The face's plane from its corners (facing the way the outline turns, where
    // its area does not cancel) and the outline seen along it.
    std::vector<Vector3> cornerPoints;
    for (int c : f.v)
        cornerPoints.push_back(m.point(c));
    f.axis = CornersPlane(cornerPoints);
    Vector3 newell(0, 0, 0);
    for (int k = 1; k + 1 < n; ++k)
        newell = newell + (cornerPoints[k] - cornerPoints[0]).cross(cornerPoints[k + 1] - cornerPoints[0]);
    const double extent = Vector3::distance(
        cornerPoints[0],
        *std::max_element(cornerPoints.begin(), cornerPoints.end(), [&](const Vector3& a, const Vector3& b) {
            return Vector3::distance(a, cornerPoints[0]) < Vector3::distance(b, cornerPoints[0]);
        }));
    f.balanced = newell.length() < 1e-6 * extent * extent;
    if (newell.dot(f.axis) < 0)
        f.axis = f.axis * -1.0;

    // Corner k has UV k and normal n - 1 - k: a piece must carry each corner's own.
    // Every third normal is zero, as a damaged file or a face's cancelling normal
    // gives it: a piece takes a usable one there.
    f.uv.resize(f.v.size());
    f.normal.resize(f.v.size());
    for (int k = 0; k < n; ++k) {
        f.uv[k] = m.addUV(Vector3(k, 0, 0));
        f.normal[k] = n - 1 - k;
        m.addNormal((n - 1 - k) % 3 == 2 ? Vector3(0, 0, 0) : f.axis);
    }
    m.addPolygon(0, 3, n, f.v.data(), n, f.uv.data(), n, f.normal.data(), 5);
    f.e1 = NormalizeVector3(std::fabs(f.axis.x) < 0.6 ? Vector3(1, 0, 0).cross(f.axis)
                                                      : Vector3(0, 1, 0).cross(f.axis));
    f.e2 = f.axis.cross(f.e1);
}

TEST(SplitConcaveFaces, EveryFaceIsCutIntoConvexPiecesCoveringItsNonZeroRegionOnceInAnyPlaneAndAtAnySize)
{
    const std::vector<std::vector<double>> planes = FacePlanes();
    std::vector<OutlineFace> rows = OutlineFaces();
    ASSERT_GT(rows.size(), 40u);
    for (const OutlineFace& row : rows) {
        // (A file's name says so where its edges cancel only in its plane.)
        const bool empty = EdgesCancel(row.places, row.corners) ||
                           row.name.find("encloses-nothing") != std::string::npos;
        for (size_t kind = 0; kind < planes.size(); ++kind) {
            const std::vector<double>& plane = planes[kind];
            if (!row.inPlane && kind > 0)
                continue;
            // The random tilts take the small outlines.
            if (kind >= 5 && row.corners.size() > 64)
                continue;
            for (double scale : {1e-6, 1.0, 1e9}) {
                for (bool reversed : {false, true}) {
                    SCOPED_TRACE(row.name + ", plane " + std::to_string(plane[0]) + " " +
                                 std::to_string(plane[1]) + ", scale " + std::to_string(scale) +
                                 (reversed ? ", reversed" : ""));
                    SplitFace f;
                    LayFace(row, plane, scale, reversed, f);
                    PolyMesh& m = f.mesh;
                    const int places = f.places, n = static_cast<int>(f.v.size());
                    const bool balanced = f.balanced;
                    std::vector<Vector2> outline;
                    Vector2 low, high;
                    const double size = f.flatOutline(outline, low, high);
                    double area = row.area;
                    LoopSet2 region, edges;  // the region's loops, where the row gives no area
                    if (area == 0.0)
                        area = 0.5 * std::fabs(LoopArea2(outline));
                    if (area < 0.0 && n <= 64) {
                        // The parts it winds round either way, each found by the loops' own
                        // resolution (not the face split's); for the small outlines.
                        area = 0.0;
                        std::vector<Vector2> back(outline.rbegin(), outline.rend());
                        for (const std::vector<Vector2>* way : {&outline, &back}) {
                            PositiveRegion2({*way}, region);
                            for (const Loop2& loop : region)
                                area += 0.5 * LoopArea2(loop);
                            edges.insert(edges.end(), region.begin(), region.end());
                        }
                    }

                    if (empty) {
                        SplitConcaveFaces(m);
                        EXPECT_EQ(m.polygonCount(), 0) << "a face that encloses nothing is kept";
                        continue;
                    }
                    const int split = SplitConcaveFaces(m);
                    EXPECT_EQ(split, 1) << "the face is left whole";
                    if (split != 1)
                        continue;
                    double covered = 0.0;
                    double facing = 0.0;  // the way the first piece faces
                    std::vector<bool> used(static_cast<size_t>(places), false);
                    std::vector<std::vector<Vector2>> pieces;
                    for (int i = 0; i < m.polygonCount(); ++i) {
                        PolygonCopy piece;
                        piece.read(m, i);
                        EXPECT_EQ(piece.part, 3);
                        EXPECT_EQ(piece.smoothingGroup, 5);
                        ASSERT_EQ(piece.uvCount, piece.count);
                        ASSERT_EQ(piece.normalCount, piece.count);
                        std::vector<Vector2> corners;
                        Vector3 pieceNormal(0, 0, 0);
                        for (int k = 0; k < piece.count; ++k) {
                            int point = piece.vertices.item(k);
                            corners.push_back(f.flat(point));
                            if (k + 2 < piece.count) {
                                const Vector3& o = m.point(piece.vertices.item(0));
                                pieceNormal = pieceNormal + (m.point(piece.vertices.item(k + 1)) - o)
                                                                .cross(m.point(piece.vertices.item(k + 2)) - o);
                            }
                            // One of the face's corners with its UV and normal; a point added where
                            // the outline crosses itself takes those of the corner nearest to it.
                            double nearest = 1e300;
                            for (int c = 0; c < n; ++c)
                                nearest = std::min(nearest, Vector3::distance(m.point(f.v[c]), m.point(point)));
                            // A corner whose own normal is zero takes a usable one.
                            bool own = false;
                            for (int c = 0; c < n; ++c) {
                                bool here = point < places ? f.v[c] == point
                                                           : Vector3::distance(m.point(f.v[c]), m.point(point)) <=
                                                                 nearest * (1 + 1e-6);
                                bool normal = f.normal[c] == piece.normals.item(k) ||
                                              m.normal(f.normal[c]).length() == 0.0;
                                own = own || (here && f.uv[c] == piece.uvs.item(k) && normal);
                            }
                            EXPECT_GT(m.normal(piece.normals.item(k)).length(), 0.5)
                                << "piece " << i << " corner " << k << " has no normal";
                            // Within a degree of the face's plane, either way (the facing is checked
                            // below by the piece's own turn).
                            EXPECT_GE(std::fabs(NormalizeVector3(m.normal(piece.normals.item(k))).dot(f.axis)),
                                      std::cos(1.0 * M_PI / 180.0))
                                << "piece " << i << " corner " << k << " has a normal off the face's plane";
                            EXPECT_TRUE(own)
                                << "piece " << i << " corner " << k << " took another corner's UV or normal";
                            if (point < places)
                                used[static_cast<size_t>(point)] = true;
                            else
                                EXPECT_NEAR((m.point(point) - m.point(f.v[0])).dot(f.axis), 0.0,
                                            1e-9 * size * scale)
                                    << "an added point off the face's plane";
                        }
                        // The pieces face the way the outline turns, or where its area cancels, one way.
                        if (facing == 0.0)
                            facing = balanced ? pieceNormal.dot(f.axis) : 1.0;
                        EXPECT_GT(pieceNormal.dot(f.axis) * facing, 0.0) << "piece " << i << " is turned over";
                        // Drawn as a fan from its first corner, no triangle turns over.
                        if (facing < 0.0)
                            std::reverse(corners.begin(), corners.end());
                        double pieceArea = 0.0;
                        for (int k = 1; k + 1 < piece.count; ++k) {
                            double t = 0.5 * (corners[k] - corners[0]).cross(corners[k + 1] - corners[0]);
                            EXPECT_GE(t, -1e-9 * size * size) << "piece " << i;
                            pieceArea += t;
                        }
                        // However thin, a piece has area (the pieces of a thin strip are long thin
                        // triangles).
                        EXPECT_GT(pieceArea, 0.0) << "piece " << i << " covers nothing";
                        covered += pieceArea;
                        pieces.push_back(corners);
                    }
                    if (area > 0.0) {
                        EXPECT_NEAR(covered, area, 1e-7 * area);
                    }
                    // Points across the face: covered once where the outline goes round them, not
                    // at all elsewhere.
                    auto winding = [&](const Vector2& q) { return dmxtest::WindingCount(outline, q); };
                    for (int i = 0; i < 41; ++i)
                        for (int j = 0; j < 41; ++j) {
                            Vector2 q(low.x + (high.x - low.x) * (i + 0.3183) / 41,
                                      low.y + (high.y - low.y) * (j + 0.5772) / 41);
                            int times = 0;
                            for (const std::vector<Vector2>& piece : pieces)
                                times += dmxtest::WindingCount(piece, q);
                            ASSERT_EQ(times, winding(q) != 0 ? 1 : 0) << "at " << q.x << " " << q.y;
                        }
                    // Beside the middle of each edge of the region: covered once inside, not at all
                    // outside (a part thinner than the samples' spacing is missed by none).
                    for (const Loop2& loop : edges)
                        for (size_t k = 0; k < loop.size(); ++k) {
                            const Vector2 &a = loop[k], &b = loop[(k + 1) % loop.size()];
                            double length = Vector2::distance(a, b);
                            if (!(length > 1e-4 * size))
                                continue;
                            Vector2 left = Vector2(a.y - b.y, b.x - a.x) * (1e-6 * size / length);
                            for (int side : {1, -1}) {
                                Vector2 q = (a + b) * 0.5 + left * side;
                                int times = 0;
                                for (const std::vector<Vector2>& piece : pieces)
                                    times += dmxtest::WindingCount(piece, q);
                                EXPECT_EQ(times, winding(q) != 0 ? 1 : 0)
                                    << "beside an edge of the region at " << q.x << " " << q.y;
                            }
                        }
                    // A place on the region's edge (points around it both in and out) is a corner of
                    // the pieces there; no place lies inside a piece's side (a T-junction).
                    for (int p = 0; p < places; ++p) {
                        if (std::find(f.v.begin(), f.v.end(), p) == f.v.end())
                            continue;
                        Vector2 q = f.flat(p);
                        int in = 0;
                        for (int k = 0; k < 16; ++k) {
                            double a = 6.283185307179586 * (k + 0.5) / 16;
                            in += winding(q + Vector2(std::cos(a), std::sin(a)) * (1e-4 * size)) != 0;
                        }
                        bool met = false;  // a corner of a piece there (a point of it, or at its place)
                        for (int other = 0; other < places && !met; ++other)
                            met = used[static_cast<size_t>(other)] &&
                                  Vector2::distance(f.flat(other), q) <= 1e-9 * size;
                        if (in > 0 && in < 16) {
                            EXPECT_TRUE(met) << "the corner at place " << p << " is lost";
                        }
                        for (const std::vector<Vector2>& piece : pieces)
                            for (size_t k = 0; k < piece.size(); ++k) {
                                const Vector2 &a = piece[k], &b = piece[(k + 1) % piece.size()];
                                double along = (q - a).dot(b - a) / (b - a).lengthSquared();
                                double off = std::fabs((b - a).cross(q - a)) / (b - a).length();
                                EXPECT_FALSE(along > 1e-6 && along < 1 - 1e-6 && off < 1e-10 * size)
                                    << "place " << p << " lies inside a piece's side";
                            }
                    }
                }
            }
        }
    }
}

// Large outlines, flat and tilted far off the origin, at sizes 1e-6 to 1e9: combs of wide and of unit
// teeth up to 70,000 corners, and outlines of more than 1,024 edges (whose places are moved a grid
// step or two for the union) with a stretch of edge shared by two loops, loops touching at a
// corner, a hole and a T-junction.  Checked in the plane the test fits: the pieces' areas add up to
// the region's within a ten-millionth of it, cover sampled points of the region once and none
// outside it, turn the outline's way, use normals within a degree of the plane; every corner on the
// region's edge is a corner of a piece, and a piece's side that no other piece shares has no corner
// inside it (the pieces meet side to side: no T-junction).
TEST(SplitConcaveFaces, LargeOutlinesAreCutWholeKeepingEveryCorner)
{
    struct Large {
        OutlineFace row;
        std::function<bool(const Vector2&)> inside;  // a corner off the region's edge
        bool everyTilt;
    };
    auto none = [](const Vector2&) { return false; };
    auto cut = [](const std::vector<Vector2>& p) {
        return CutEdges(p, [](size_t k) { return 150 + 7 * static_cast<int>(k); });
    };
    std::vector<Large> rows = {
        {Outline2("a comb of 1,024 teeth 1e5 wide", Comb(1024, 1e5), 1024 * 11 * 1e5), none, true},
        {Outline2("a comb of 17,499 unit teeth", Comb(17499, 1.0), 17499 * 11.0), none, false},
        {Outline2("two squares sharing a side, cut",
                  cut({{0, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}}), 2.0),
         [](const Vector2& q) { return q.x == 0.0 && q.y > 0.0 && q.y < 1.0; }, true},
        {Outline2("two squares touching at a corner, cut",
                  cut({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}), 2.0),
         none, true},
        {Outline2("a square with a hole joined by a doubled edge, cut",
                  cut({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}}), 12.0),
         [](const Vector2& q) { return q.x == q.y && q.x > 0.0 && q.x < 1.0; }, true},
        {Outline2("a notch whose tip rests on the opposite side, cut",
                  cut({{0, 0}, {4, 0}, {4, 3}, {2.5, 3}, {2, 0}, {1.5, 3}, {0, 3}}), 10.5),
         none, true},
    };
    const std::vector<std::vector<double>> planes = FacePlanes();
    std::mt19937_64 random(88);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const Large& large : rows) {
        const OutlineFace& row = large.row;
        ASSERT_GT(row.corners.size(), 1024u) << row.name;
        for (size_t kind : {size_t{0}, size_t{1}, size_t{6}, size_t{9}}) {
            for (double scale : {1e-6, 1.0, 1e9}) {
                if (!large.everyTilt && (kind > 1 || scale == 1.0))
                    continue;
                SCOPED_TRACE(row.name + ", plane " + std::to_string(kind) + ", scale " + std::to_string(scale));
                SplitFace f;
                LayFace(row, planes[kind], scale, false, f);
                PolyMesh& m = f.mesh;
                std::vector<Vector2> outline;
                Vector2 low, high;
                const double size = f.flatOutline(outline, low, high);
                const double area = row.area > 0.0 ? row.area : 0.5 * std::fabs(LoopArea2(outline));
                ASSERT_EQ(SplitConcaveFaces(m), 1);
                double covered = 0.0;
                std::vector<std::vector<Vector2>> pieces;
                std::vector<std::pair<Vector2, Vector2>> boxes;
                std::set<std::tuple<double, double, double>> usedPlaces;
                std::map<std::pair<int, int>, int> sides;  // a piece's side -> how often
                int turned = 0, offPlane = 0, noArea = 0;
                for (int i = 0; i < m.polygonCount(); ++i) {
                    PolygonCopy piece;
                    piece.read(m, i);
                    std::vector<Vector2> corners;
                    Vector2 pl(1e300, 1e300), ph(-1e300, -1e300);
                    for (int k = 0; k < piece.count; ++k) {
                        int point = piece.vertices.item(k);
                        corners.push_back(f.flat(point));
                        pl = Vector2(std::min(pl.x, corners.back().x), std::min(pl.y, corners.back().y));
                        ph = Vector2(std::max(ph.x, corners.back().x), std::max(ph.y, corners.back().y));
                        const Vector3& at = m.point(point);
                        usedPlaces.insert({at.x, at.y, at.z});
                        ++sides[{point, piece.vertices.item((k + 1) % piece.count)}];
                        Vector3 normal = NormalizeVector3(m.normal(piece.normals.item(k)));
                        offPlane += !(normal.dot(f.axis) >= std::cos(1.0 * M_PI / 180.0));
                    }
                    double pieceArea = 0.0;
                    for (int k = 1; k + 1 < piece.count; ++k) {
                        double t = 0.5 * (corners[k] - corners[0]).cross(corners[k + 1] - corners[0]);
                        turned += t < -1e-9 * size * size;
                        pieceArea += t;
                    }
                    noArea += !(pieceArea > 0.0);
                    covered += pieceArea;
                    pieces.push_back(corners);
                    boxes.emplace_back(pl, ph);
                }
                EXPECT_EQ(turned, 0) << "pieces turned over";
                EXPECT_EQ(offPlane, 0) << "normals more than a degree off the plane or facing away";
                EXPECT_EQ(noArea, 0) << "pieces with no area";
                EXPECT_NEAR(covered, area, 1e-7 * area);
                // Sampled points: covered once inside the outline, not at all outside.
                int wrong = 0;
                for (int s = 0; s < 200; ++s) {
                    Vector2 q(low.x + (high.x - low.x) * unit(random), low.y + (high.y - low.y) * unit(random));
                    int times = 0;
                    for (size_t i = 0; i < pieces.size(); ++i)
                        if (q.x >= boxes[i].first.x && q.x <= boxes[i].second.x && q.y >= boxes[i].first.y &&
                            q.y <= boxes[i].second.y)
                            times += dmxtest::WindingCount(pieces[i], q);
                    wrong += times != (dmxtest::WindingCount(outline, q) != 0 ? 1 : 0);
                }
                EXPECT_EQ(wrong, 0) << "sampled points covered other than once inside, never outside";
                // Every corner on the region's edge is a piece's corner (at its place).
                int lost = 0;
                for (size_t k = 0; k < row.places.size(); ++k) {
                    const Vector3& at = m.point(static_cast<int>(k));
                    lost += !large.inside(Vector2(row.places[k].x, row.places[k].y)) &&
                            !usedPlaces.count({at.x, at.y, at.z});
                }
                EXPECT_EQ(lost, 0) << "corners lost";
                // A side no other piece shares lies on the region's edge: no corner inside it.  The
                // corners are binned in cells about as many as they are; each such side looks at the
                // cells along it.
                const double cell = std::max(std::sqrt((high.x - low.x) * (high.y - low.y) / outline.size()),
                                             1e-3 * size);
                std::map<std::pair<long, long>, std::vector<Vector2>> cells;
                auto cellOf = [&](const Vector2& q) {
                    return std::make_pair(static_cast<long>(std::floor((q.x - low.x) / cell)),
                                          static_cast<long>(std::floor((q.y - low.y) / cell)));
                };
                for (const Vector2& q : outline)
                    cells[cellOf(q)].push_back(q);
                int inSide = 0;
                for (const auto& side : sides) {
                    if (sides.count({side.first.second, side.first.first}))
                        continue;
                    Vector2 a = f.flat(side.first.first), b = f.flat(side.first.second);
                    int steps = static_cast<int>(std::ceil(2.0 * Vector2::distance(a, b) / cell)) + 1;
                    std::set<std::pair<long, long>> seen;
                    for (int j = 0; j <= steps; ++j) {
                        auto c = cellOf(a + (b - a) * (static_cast<double>(j) / steps));
                        for (long dx = -1; dx <= 1; ++dx)
                            for (long dy = -1; dy <= 1; ++dy) {
                                auto found = cells.find({c.first + dx, c.second + dy});
                                if (found == cells.end() || !seen.insert(found->first).second)
                                    continue;
                                for (const Vector2& q : found->second) {
                                    double along = (q - a).dot(b - a) / (b - a).lengthSquared();
                                    double off = std::fabs((b - a).cross(q - a)) / (b - a).length();
                                    inSide += along > 1e-6 && along < 1 - 1e-6 && off < 1e-10 * size;
                                }
                            }
                    }
                }
                EXPECT_EQ(inSide, 0) << "corners inside a side on the region's edge";
            }
        }
    }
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

// A mesh of four-decimal places holding a concave L and, beside a quad, a sliver whose corners lie
// on a line but for that rounding: the split's copy and the weld keep every face's keeping, so
// the sliver still draws nothing and tilts no normal of the quad it meets.
TEST(WeldPoints, TheSplitAndTheWeldKeepEveryFacesKeeping)
{
    PolyMesh mesh;
    const PlaceRounding kept = PlaceRounding::Digits(5, 4);
    for (const Vector3& p :
         {Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(2, 1, 0), Vector3(1, 1, 0), Vector3(1, 2, 0),
          Vector3(0, 2, 0), Vector3(3, 0, 0), Vector3(3, 0, 1), Vector3(2, 0, 1), Vector3(2.5, 0.00004, 1)})
        mesh.addPoint(p);
    const int l[6] = {0, 1, 2, 3, 4, 5}, wall[4] = {1, 6, 7, 8}, sliver[3] = {8, 7, 9};
    mesh.addPolygon(MeshFaceKind, 0, 6, l, 0, nullptr, 0, nullptr, -1);
    mesh.addPolygon(MeshFaceKind, 0, 4, wall, 0, nullptr, 0, nullptr, -1);
    mesh.addPolygon(MeshFaceKind, 0, 3, sliver, 0, nullptr, 0, nullptr, -1);
    mesh.setPlaceRounding(kept);
    ASSERT_GT(SplitConcaveFaces(mesh), 0);
    PolyMesh welded;
    weldPoints(mesh, welded, 1e-6);
    ASSERT_GE(welded.polygonCount(), 4);
    for (int i = 0; i < welded.polygonCount(); ++i)
        EXPECT_TRUE(welded.faceTraits(i).rounding == kept) << "face " << i;
    welded.smoothNormals(30.0, false);
    // The wall's corners at the sliver keep the wall's normal (0, -1, 0).
    for (int i = 0; i < welded.polygonCount(); ++i) {
        const MeshFace& f = welded.face(i);
        bool wallFace = f.count == 4;
        for (int k = 0; k < f.count && wallFace; ++k)
            wallFace = welded.point(f.vertexIndices[k]).y == 0.0 && welded.point(f.vertexIndices[k]).x >= 2.0;
        for (int k = 0; k < f.count && wallFace; ++k)
            EXPECT_LT(welded.normal(f.normalIndices[k]).y, -0.999999) << "corner " << k;
    }
}

// A face the split refuses (a star of 16,000 corners squeezed onto a line by one corner lifted far
// off its plane) is kept whole, saying so on the console as every outline handed out whole does.
TEST(SplitConcaveFaces, AFaceRefusedAsSqueezedOntoALineIsKeptWholeAndSaidSo)
{
    std::mt19937 random(16000);
    std::uniform_real_distribution<double> reach(0.2, 1.0);
    PolyMesh mesh;
    const int corners = 16000;
    std::vector<int> face;
    for (int k = 0; k < corners; ++k) {
        const double angle = 2.0 * M_PI * k / corners, r = reach(random);
        face.push_back(
            mesh.addPoint(Vector3(r * std::cos(angle), r * std::sin(angle), k == 12175 ? 9230.0 : 0.0)));
    }
    mesh.addPolygon(MeshFaceKind, 0, corners, face.data(), 0, nullptr, 0, nullptr, -1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(SplitConcaveFaces(mesh), 0);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("extractPolygon exception, extractLoop called.\n"), std::string::npos) << said;
    ASSERT_EQ(mesh.polygonCount(), 1);
    EXPECT_EQ(mesh.face(0).count, corners);
}
