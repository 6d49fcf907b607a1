#include "objects/EdgeTable.h"
#include "tests/objects/mesh/MeshFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

qrqrArray<Vector3> PointsOf(const MeshBuilder& mesh)
{
    qrqrArray<Vector3> points(0, 10);
    for (int i = 0; i < mesh.pointCount(); ++i)
        points.append(mesh.point(i));
    return points;
}

TEST(EdgeTable, FrontQuadLeavesItsBorder)
{
    PolyMesh quad;
    quad.addPoint(Vector3(0, 0, 0));
    quad.addPoint(Vector3(1, 0, 0));
    quad.addPoint(Vector3(1, 1, 0));
    quad.addPoint(Vector3(0, 1, 0));
    AddFace(quad, {0, 1, 2, 3});
    EdgeTable table(4096);
    table.build(quad, PointsOf(quad));
    EXPECT_EQ(table.edgeCount(), 4);
    EXPECT_TRUE(table.hasEdge(0, 1));
    EXPECT_TRUE(table.hasEdge(0, 3));
    EXPECT_FALSE(table.hasEdge(0, 2));  // the fan diagonal cancelled

    // Seen from behind, nothing is entered.
    PolyMesh back;
    back.addPoint(Vector3(0, 0, 0));
    back.addPoint(Vector3(0, 1, 0));
    back.addPoint(Vector3(1, 0, 0));
    AddFace(back, {0, 1, 2});
    table.build(back, PointsOf(back));
    EXPECT_EQ(table.edgeCount(), 0);
    EXPECT_FALSE(table.hasEdge(-5, 99));
}

// Every object and every copy of one holds a table, and only thick silhouettes ever build one: a
// table takes no storage until it is built (4,096 buckets were 32 KB an object).
TEST(EdgeTable, ATableTakesNoStorageUntilItIsBuilt)
{
    const MemoryLogCounters before = GetMemoryLogCounters();
    {
        EdgeTable table(4096);
        EXPECT_EQ(GetMemoryLogCounters().grossBytes, before.grossBytes);
        EXPECT_FALSE(table.hasBuckets());
        EXPECT_EQ(table.bucketCount(), 4096);
        EXPECT_EQ(table.edgeCount(), 0);
        EXPECT_FALSE(table.hasEdge(0, 1));
        EXPECT_EQ(table.toggleEdge(0, 1), 0);  // no point is known before a build
        EXPECT_EQ(table.clear(), 4096);
        EXPECT_FALSE(table.hasBuckets());
        EXPECT_EQ(GetMemoryLogCounters().grossBytes, before.grossBytes);

        PolyMesh quad;
        quad.addPoint(Vector3(0, 0, 0));
        quad.addPoint(Vector3(1, 0, 0));
        quad.addPoint(Vector3(1, 1, 0));
        quad.addPoint(Vector3(0, 1, 0));
        AddFace(quad, {0, 1, 2, 3});
        table.build(quad, PointsOf(quad));
        EXPECT_TRUE(table.hasBuckets());
        EXPECT_EQ(table.edgeCount(), 4);
        EXPECT_TRUE(table.hasEdge(1, 2));
        table.clear();
        EXPECT_EQ(table.edgeCount(), 0);
        EXPECT_FALSE(table.hasEdge(1, 2));
    }
    EXPECT_EQ(GetMemoryLogCounters().liveBlocks, before.liveBlocks);
}

TEST(EdgeTable, PolygonOfFiveThousandCorners)
{
    PolyMesh big;
    MakeRegularPolygon(big, 5000);
    EdgeTable table(4096);
    table.build(big, PointsOf(big));
    EXPECT_EQ(table.edgeCount(), 5000);
    EXPECT_TRUE(table.hasEdge(4999, 0));
}

TEST(EdgeTable, CubeSilhouetteIsAHexagon)
{
    PolyMesh cube;
    MakeCube(cube);
    // Looking down the (1, 1, 1) diagonal: +x, +y and +z faces face the viewer.
    Matrix4 view = Matrix4Multiply(Matrix4::rotationEuler(0, 45, 0), Matrix4::rotationEuler(-35.26439, 0, 0));
    qrqrArray<Vector3> projected(0, 10);
    for (int i = 0; i < 8; ++i)
        projected.append(view.transformPoint(cube.point(i)));
    int frontFaces = 0;
    for (int f = 0; f < 6; ++f) {
        const MeshFace& face = cube.face(f);
        Plane3 p(projected.item(face.vertexIndices[0]), projected.item(face.vertexIndices[1]),
                 projected.item(face.vertexIndices[2]));
        if (p.normal.z > 0)
            ++frontFaces;
    }
    ASSERT_EQ(frontFaces, 3);
    EdgeTable table(4096);
    table.build(cube, projected);
    EXPECT_EQ(table.edgeCount(), 6);
}

// A grid of squares, each with points of its own, whose shared corners are written a little apart
// from use to use (each 0.00004 from the use before, within the weld's 0.0001 of it, the fourth
// beyond it of the first): each chain of uses welds to its first, so the sides the squares share
// cancel and the outline is the grid's border.  A weld of each point to the earliest kept point
// within the tolerance kept the fourth uses apart and left sides inside the grid as outline.
TEST(EdgeTable, ChainsOfCornersWeldToTheirFirstPoint)
{
    PolyMesh grid;
    qrqrArray<Vector3> seen(0, 10);
    const int side = 8;
    std::vector<std::vector<int>> uses((side + 1) * (side + 1));  // the points at each corner, in use order
    int astray = 0;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            std::vector<int> face;
            const int corners[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
            for (const auto& c : corners) {
                std::vector<int>& at = uses[static_cast<size_t>(c[0] * (side + 1) + c[1])];
                at.push_back(grid.addPoint(Vector3(c[0], c[1], 0.00004 * static_cast<double>(at.size()))));
                face.push_back(at.back());
                seen.append(Vector3(c[0], c[1], 0));
            }
            AddFace(grid, face);
        }
    EdgeTable table(4096);
    table.build(grid, seen);
    EXPECT_EQ(table.edgeCount(), 4 * side);
    for (const std::vector<int>& at : uses)
        for (int point : at)
            astray += table.weldedIndex(point) != at.front();
    EXPECT_EQ(astray, 0);
}

TEST(EdgeTable, WeldsPointsWithinTheTolerance)
{
    for (double gap : {0.00005, 0.0002}) {
        // Two front triangles sharing an edge whose ends are given twice.
        PolyMesh m;
        m.addPoint(Vector3(0, 0, 0));
        m.addPoint(Vector3(1, 0, 0));
        m.addPoint(Vector3(0, 1, 0));
        m.addPoint(Vector3(1 + gap, 0, 0));
        m.addPoint(Vector3(1, 1, 0));
        m.addPoint(Vector3(0, 1 + gap, 0));
        AddFace(m, {0, 1, 2});
        AddFace(m, {3, 4, 5});
        EdgeTable table(16);
        table.build(m, PointsOf(m));
        EXPECT_EQ(table.edgeCount(), gap < 0.0001 ? 4 : 6) << gap;
    }
}

// A grid of side x side unit squares, each with four points of its own (as a DXF file gives its
// faces), lying in the plane the place function puts it in; the points where facing is judged are
// the grid seen face on, the same for every plane.
struct SeparateSquares {
    PolyMesh mesh;
    qrqrArray<Vector3> seen{0, 10};

    SeparateSquares(int side, Vector3 (*place)(double u, double v))
    {
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                std::vector<int> face;
                for (const auto& c : corners) {
                    face.push_back(mesh.addPoint(place(i + c[0], j + c[1])));
                    seen.append(Vector3(i + c[0], j + c[1], 0));
                }
                AddFace(mesh, face);
            }
    }
};

// The weld of the edge table joins the coincident corners of neighbouring squares whichever way
// the grid is turned: in the plane x = 0, where every point shares one x, as in z = 0 or turned
// off the axes, each point stands for the earliest point at its place, and the same outline
// edges are left, the grid's border.
TEST(EdgeTable, TheWeldJoinsCoincidentPointsWhicheverWayTheMeshIsTurned)
{
    struct Turn {
        const char* plane;
        Vector3 (*place)(double u, double v);
    };
    const Turn turns[] = {
        {"z = 0", [](double u, double v) { return Vector3(u, v, 0); }},
        {"x = 0", [](double u, double v) { return Vector3(0, u, v); }},
        {"y = 0", [](double u, double v) { return Vector3(v, 0, u); }},
        {"x + y + z = 0", [](double u, double v) { return Vector3(u, v - u, -v); }},
    };
    const int side = 12;
    SeparateSquares flat(side, turns[0].place);
    EdgeTable flatTable(4096);
    flatTable.build(flat.mesh, flat.seen);
    for (const Turn& turn : turns) {
        SeparateSquares grid(side, turn.place);
        EdgeTable table(4096);
        table.build(grid.mesh, grid.seen);
        const int n = grid.mesh.pointCount();
        int astray = 0, differ = 0;
        for (int i = 0; i < n; ++i) {
            int earliest = 0;
            while (Vector3::distanceSquared(grid.mesh.point(earliest), grid.mesh.point(i)) > 0.0)
                ++earliest;
            astray += table.weldedIndex(i) != earliest;
            // The side from point i to the next corner of its square.
            const int next = i % 4 == 3 ? i - 3 : i + 1;
            differ += table.hasEdge(i, next) != flatTable.hasEdge(i, next);
        }
        EXPECT_EQ(astray, 0) << turn.plane;
        EXPECT_EQ(table.edgeCount(), 4 * side) << turn.plane;
        EXPECT_EQ(differ, 0) << turn.plane;
        EXPECT_TRUE(table.hasEdge(0, 1)) << turn.plane;   // the first square's bottom side
        EXPECT_FALSE(table.hasEdge(1, 2)) << turn.plane;  // shared with the square beside it
    }
}

Frustum BoxFrustum(double lo, double hi)
{
    // Four parallel rays along +z through the corners of a square.
    Vector3 starts[4] = {Vector3(lo, lo, -10), Vector3(hi, lo, -10), Vector3(lo, hi, -10), Vector3(hi, hi, -10)};
    Vector3 ends[4] = {Vector3(lo, lo, 10), Vector3(hi, lo, 10), Vector3(lo, hi, 10), Vector3(hi, hi, 10)};
    return Frustum(starts, ends);
}

TEST(Frustum, PointsInsideAndTrianglesThatOnlyCross)
{
    Frustum f = BoxFrustum(0, 1);
    // The centre is inside all six planes whatever their orientation convention.
    int inside = 0;
    for (const Plane3& p : f.planes)
        if (p.normal.dot(Vector3(0.5, 0.5, 0)) + p.d <= 0)
            ++inside;
    ASSERT_EQ(inside, 6);

    PolyMesh point;
    point.addPoint(Vector3(0.5, 0.5, 0));
    EXPECT_TRUE(f.intersectsMesh(point));

    PolyMesh big;  // every corner outside, the triangle covers the volume
    big.addPoint(Vector3(-5, -5, 0));
    big.addPoint(Vector3(10, -5, 0));
    big.addPoint(Vector3(-5, 10, 0));
    AddFace(big, {0, 1, 2});
    EXPECT_TRUE(f.intersectsMesh(big));

    PolyMesh beside;
    beside.addPoint(Vector3(3, 3, 0));
    beside.addPoint(Vector3(4, 3, 0));
    beside.addPoint(Vector3(3, 4, 0));
    AddFace(beside, {0, 1, 2});
    EXPECT_FALSE(f.intersectsMesh(beside));

    // A polygon lying in one of the planes keeps no point.
    qrqrArray<Vector3> onPlane(0, 10);
    onPlane.append(Vector3(0, 0, -1));
    onPlane.append(Vector3(0, 1, -1));
    onPlane.append(Vector3(0, 1, 1));
    onPlane.append(Vector3(0, 0, 1));
    EXPECT_FALSE(f.clipPolygon(onPlane));
}

}  // namespace
