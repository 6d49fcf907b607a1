#include "objects/EdgeTable.h"
#include "tests/objects/mesh/MeshFixtures.h"

#include <gtest/gtest.h>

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
