#include "objects/mesh/MeshBuilder.h"
#include "MeshFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Two triangles sharing the edge from point 0 to point 1, their planes
// `degrees` apart.
void MakeHinge(PolyMesh& m, double degrees)
{
    double a = degrees * 3.141592653589793 / 180.0;
    m.addPoint(Vector3(0, 0, 0));
    m.addPoint(Vector3(1, 0, 0));
    m.addPoint(Vector3(0, 1, 0));
    m.addPoint(Vector3(0, -std::cos(a), std::sin(a)));
    AddFace(m, {0, 1, 2});
    AddFace(m, {1, 0, 3});
}

std::set<int> NormalsAtPoint(const PolyMesh& m, int point)
{
    std::set<int> result;
    for (int i = 0; i < m.polygonCount(); ++i) {
        const MeshFace& f = m.face(i);
        for (int k = 0; k < f.count; ++k)
            if (f.vertexIndices[k] == point)
                result.insert(f.normalIndices[k]);
    }
    return result;
}

TEST(SmoothNormals, CreaseAngleDecidesSharing)
{
    PolyMesh cube;
    MakeCube(cube);
    cube.addNormal(Vector3(9, 9, 9));
    cube.smoothNormals(-1.0, false);  // 89.9 degrees: right angles stay hard
    EXPECT_EQ(cube.normalCount(), 24);
    EXPECT_EQ(NormalsAtPoint(cube, 6).size(), 3u);
    for (int i = 0; i < cube.normalCount(); ++i)
        EXPECT_NEAR(cube.normal(i).length(), 1.0, 1e-12);

    PolyMesh hinge;
    MakeHinge(hinge, 89.0);
    hinge.smoothNormals(-1.0, false);
    EXPECT_EQ(hinge.normalCount(), 4);
    EXPECT_EQ(NormalsAtPoint(hinge, 0).size(), 1u);

    PolyMesh sharp;
    MakeHinge(sharp, 89.0);
    sharp.smoothNormals(40.0, false);
    EXPECT_EQ(sharp.normalCount(), 6);

    cube.smoothNormals(10.0, true);
    EXPECT_EQ(cube.normalCount(), 8);
    int n = *NormalsAtPoint(cube, 6).begin();
    EXPECT_NEAR(cube.normal(n).x, 1.0 / std::sqrt(3.0), 1e-12);
}

TEST(SmoothingGroups, SidesOfACubeAndAFlatGrid)
{
    PolyMesh quads, cube;
    MakeCube(quads);
    quadrangulate(quads, cube, 3);  // two triangles per side
    ASSERT_EQ(cube.polygonCount(), 12);
    cube.computeSmoothingGroups(1.0);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(cube.face(i).smoothingGroup, i - i % 2) << i;

    PolyMesh grid;
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 3; ++x)
            grid.addPoint(Vector3(x, y, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            AddFace(grid, {y * 4 + x, y * 4 + x + 1, y * 4 + x + 5, y * 4 + x + 4});
    grid.computeSmoothingGroups(1.0);
    for (int i = 0; i < grid.polygonCount(); ++i)
        EXPECT_EQ(grid.face(i).smoothingGroup, 0);
}

// Faces at right angles (z = 0 and x = 0) meet at a sliver whose plane lies halfway between them
// and whose corners are on one line but for the rounding its keeping allows: it draws nothing, so
// it joins neither to its neighbours' smoothing groups (which a 60 degree crease keeps apart)
// nor tilts their normals.  Kept exactly, the same sliver is a face of its own and joins them.
TEST(SmoothingGroups, AFaceThatDrawsNothingJoinsNoFacesTogether)
{
    const double width = 1e-8;
    for (const PlaceRounding& rounding : {PlaceRounding(), PlaceRounding::Exact()}) {
        PolyMesh m;
        m.setPlaceRounding(rounding);
        for (const Vector3& p : {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1),
                                 Vector3(0, 2, 0), Vector3(-width, 1, width)})
            m.addPoint(p);
        const int floor = AddFace(m, {0, 1, 2}), wall = AddFace(m, {0, 2, 3}), sliver = AddFace(m, {0, 4, 5});
        ASSERT_GT(m.polygonNormal(sliver).dot(NormalizeVector3(Vector3(1, 0, 1))), 0.9999);
        m.computeSmoothingGroups(60.0);
        m.smoothNormals(60.0, false);
        const bool exact = rounding.exact();
        EXPECT_EQ(m.face(floor).smoothingGroup == m.face(wall).smoothingGroup, exact) << exact;
        const Vector3 atFloor = m.normal(m.face(floor).normalIndices[0]);
        EXPECT_EQ(atFloor.dot(Vector3(0, 0, 1)) > 0.999999, !exact) << exact;
    }
}

TEST(SortFacesByDepth, DeeperFirstWithCachedDepths)
{
    PolyMesh m;
    const double z[5] = {0, -10, -5, -5, -5};
    for (int i = 0; i < 5; ++i) {
        int a = m.addPoint(Vector3(0, 0, z[i]));
        int b = m.addPoint(Vector3(1, 0, z[i]));
        int c = m.addPoint(Vector3(0, 1, z[i]));
        AddFace(m, {a, b, c}, i);
    }
    m.sortFacesByDepth(Vector3(1.0 / 3, 1.0 / 3, 10), Matrix4::identity());
    std::vector<int> order;
    for (int i = 0; i < 5; ++i)
        order.push_back(m.face(i).part);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 0}));

    // Depths stay with the faces: another eye keeps the order.
    m.sortFacesByDepth(Vector3(0, 0, -100), Matrix4::identity());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.face(i).part, order[static_cast<size_t>(i)]);
}

TEST(Quadrangulate, FansSharingTheFirstCorner)
{
    struct Case {
        int corners;
        std::vector<std::vector<int>> pieces;
    } cases[] = {
        {6, {{0, 1, 2, 3}, {0, 3, 4, 5}}},
        {5, {{0, 1, 2, 3}, {0, 3, 4}}},
        {4, {{0, 1, 2, 3}}},
        {3, {{0, 1, 2}}},
        {2, {}},
    };
    for (const Case& c : cases) {
        PolyMesh source, target;
        MakeRegularPolygon(source, c.corners, true);
        quadrangulate(source, target, 4);
        ASSERT_EQ(target.polygonCount(), static_cast<int>(c.pieces.size())) << c.corners;
        EXPECT_EQ(target.pointCount(), c.corners);
        for (int i = 0; i < target.polygonCount(); ++i) {
            EXPECT_EQ(Corners(target, i), c.pieces[static_cast<size_t>(i)]);
            EXPECT_NE(target.face(i).uvIndices, nullptr);
            EXPECT_EQ(target.face(i).smoothingGroup, -1);
        }
    }
}

TEST(ExtractPart, CompactCopyOfOnePart)
{
    PolyMesh source;
    MakeCube(source);
    source.face(4).part = 3;
    PolyMesh target;
    extractPart(source, target, 3);
    ASSERT_EQ(target.polygonCount(), 1);
    EXPECT_EQ(target.pointCount(), 4);
    EXPECT_EQ(Corners(target, 0), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(target.point(0).x, source.point(5).x);
    EXPECT_EQ(target.face(0).part, 0);

    PolyMesh none;
    extractPart(source, none, 9);
    EXPECT_EQ(none.polygonCount() + none.pointCount(), 0);
}

TEST(MeshOperations, PolygonOfFiveThousandCorners)
{
    PolyMesh big;
    MakeRegularPolygon(big, 5000, true);
    big.smoothNormals(40.0, false);
    EXPECT_EQ(big.normalCount(), 5000);
    big.computeSmoothingGroups(1.0);
    EXPECT_EQ(big.face(0).smoothingGroup, 0);

    PolyMesh quads;
    quadrangulate(big, quads, 4);
    EXPECT_EQ(quads.polygonCount(), 2499);
    PolyMesh part;
    extractPart(big, part, 0);
    EXPECT_EQ(PolygonCornerCount(part, 0), 5000);
    PolyMesh copy(big);
    EXPECT_EQ(PolygonCornerCount(copy, 0), 5000);
}

}  // namespace
