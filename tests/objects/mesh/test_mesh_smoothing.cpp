#include "objects/mesh/MeshBuilder.h"
#include "MeshFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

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

// The unit mean of the normals the corners (face, corner) take, each distinct normal once.
Vector3 MeanNormal(const PolyMesh& m, std::vector<std::pair<int, int>> corners)
{
    std::set<int> normals;
    for (const auto& [face, corner] : corners)
        normals.insert(m.face(face).normalIndices[corner]);
    Vector3 sum(0, 0, 0);
    for (int n : normals)
        sum = sum + NormalizeVector3(m.normal(n));
    return NormalizeVector3(sum);
}

// The normal corner k of face i takes.
const Vector3& CornerNormal(const PolyMesh& m, int i, int k)
{
    return m.normal(m.face(i).normalIndices[k]);
}

// A cone of 200 triangles round a sharp apex (their normals there split among several by the
// crease angle), and a face on a line from the apex to a rim point through the middle of the edge
// between them: at the apex and at the rim point it takes the normals the two faces beside that
// edge give there, and at the middle, which no drawing face meets, the mean of those.  A face on
// a line from the apex straight up runs along no edge: it takes the mean of every normal there.
TEST(SmoothNormals, AFaceOnALineAlongAnEdgeOfACrowdedSharpPointTakesTheNormalsBesideIt)
{
    const int n = 200, h = n / 2;
    PolyMesh m;
    const int apex = m.addPoint(Vector3(0, 2, 0));
    for (int k = 0; k < n; ++k) {
        const double a = 6.283185307179586 * k / n;
        m.addPoint(Vector3(std::cos(a), 0, std::sin(a)));
    }
    auto rim = [](int k) { return 1 + k % n; };
    const int middle = m.addPoint((m.point(apex) + m.point(rim(h))) * 0.5);
    for (int k = 0; k < n; ++k)
        AddFace(m, {apex, rim(k + 1), rim(k)});
    const int line = AddFace(m, {apex, middle, rim(h)});
    const int up = m.addPoint(Vector3(0, 3, 0));
    const int upward = AddFace(m, {apex, up, m.addPoint(Vector3(0, 4, 0))});
    m.smoothNormals(-1.0, false);
    // Faces h - 1 (apex, rim h, rim h - 1) and h (apex, rim h + 1, rim h) lie beside the edge.
    const Vector3 atApex = MeanNormal(m, {{h - 1, 0}, {h, 0}}), atRim = MeanNormal(m, {{h - 1, 1}, {h, 2}});
    ASSERT_LT(atApex.dot(CornerNormal(m, 0, 0)), 0.7) << "the apex is not sharp";
    EXPECT_GT(CornerNormal(m, line, 0).dot(atApex), 1.0 - 1e-12);
    EXPECT_GT(CornerNormal(m, line, 2).dot(atRim), 1.0 - 1e-12);
    EXPECT_GT(NormalizeVector3(CornerNormal(m, line, 1)).dot(NormalizeVector3(atApex + atRim)), 1.0 - 1e-12);
    std::vector<std::pair<int, int>> apexCorners;
    for (int k = 0; k < n; ++k)
        apexCorners.push_back({k, 0});
    const Vector3 everyNormal = MeanNormal(m, apexCorners);
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(NormalizeVector3(CornerNormal(m, upward, k)).dot(everyNormal), 1.0 - 1e-12) << "corner " << k;
}

// A thousand faces on a line from that apex straight up, as many along the edge between two of
// its faces and a few from a rim point straight down, at a crease angle of 1 degree that gives
// each face its own normals: each set of normals a corner takes has its mean added once, shared
// by every corner that takes it.  The corners no drawing face meets take a normal of their
// face's own.
TEST(SmoothNormals, FacesOnALineThroughACrowdedPointShareTheMeansTheyTake)
{
    const int n = 200, h = n / 2, lines = 1000;
    PolyMesh m;
    const int apex = m.addPoint(Vector3(0, 2, 0));
    for (int k = 0; k < n; ++k) {
        const double a = 6.283185307179586 * k / n;
        m.addPoint(Vector3(std::cos(a), 0, std::sin(a)));
    }
    for (int k = 0; k < n; ++k)
        AddFace(m, {apex, 1 + (k + 1) % n, 1 + k});
    m.smoothNormals(1.0, false);
    const int smoothed = m.normalCount();
    const int rim = 1 + h;
    std::vector<int> upward, alongTheEdge;
    for (int i = 0; i < lines; ++i) {
        const int low = m.addPoint(Vector3(0, 3 + i, 0)), high = m.addPoint(Vector3(0, 3.5 + i, 0));
        upward.push_back(AddFace(m, {apex, low, high}));
        const int middle = m.addPoint(m.point(apex) * (1.0 - (i + 1.0) / (lines + 1)) +
                                      m.point(rim) * ((i + 1.0) / (lines + 1)));
        alongTheEdge.push_back(AddFace(m, {apex, middle, rim}));
    }
    const int below = 1 + h / 2, downward = 10;
    for (int i = 0; i < downward; ++i)
        AddFace(m, {below, m.addPoint(m.point(below) - Vector3(0, 1 + i, 0)),
                    m.addPoint(m.point(below) - Vector3(0, 1.5 + i, 0))});
    m.smoothNormals(1.0, false);
    // Each face up adds one normal for its two corners above the apex, each face along the edge
    // one for its middle, each face down one for its two below the rim; the apex's corners of
    // the faces up share the mean of every normal there, the corners of the faces along the edge
    // the means of the two faces beside it, the rim point's corners of the faces down the mean of
    // the two faces there.
    EXPECT_EQ(m.normalCount(), smoothed + 2 * lines + downward + 4);
    for (int i = 0; i < downward; ++i) {
        const MeshFace& down = m.face(n + 2 * lines + i);
        EXPECT_GT(CornerNormal(m, n + 2 * lines + i, 0).dot(MeanNormal(m, {{h / 2 - 1, 1}, {h / 2, 2}})),
                  1.0 - 1e-12);
        EXPECT_EQ(down.normalIndices[0], m.face(n + 2 * lines).normalIndices[0]);
    }
    for (int i = 0; i < lines; ++i) {
        const MeshFace& up = m.face(upward[static_cast<size_t>(i)]);
        const MeshFace& along = m.face(alongTheEdge[static_cast<size_t>(i)]);
        EXPECT_EQ(up.normalIndices[0], m.face(upward[0]).normalIndices[0]);
        EXPECT_EQ(up.normalIndices[1], up.normalIndices[2]);
        EXPECT_EQ(along.normalIndices[0], m.face(alongTheEdge[0]).normalIndices[0]);
        EXPECT_EQ(along.normalIndices[2], m.face(alongTheEdge[0]).normalIndices[2]);
        EXPECT_NE(along.normalIndices[0], along.normalIndices[2]);
    }
}

// A sliver along a convex crease, between a floor (normal +z) and a wall (normal -x) 90 degrees
// apart, its corners on the crease and its middle point off it by less than the rounding of
// places: it takes the normals of the face its winding faces, or where it faces both or neither,
// of the crease (their mean), at each corner.  And a sliver along a wall modelled with both its
// sides (faces of both windings on the same points), written with eight decimals of floats: it
// takes its own side's normal.
TEST(SmoothNormals, AFaceOnALineTakesTheNormalsOfTheSideItsWindingFaces)
{
    const double w = 1e-8;
    const Vector3 floor(0, 0, 1), wall(-1, 0, 0), both = NormalizeVector3(floor + wall);
    struct Sliver {
        Vector3 off;  // its middle point's way off the crease
        Vector3 expected;
    } slivers[] = {
        {Vector3(w, 0, -w / 3), floor},  // faces (1/3, 0, 1)
        {Vector3(-w / 3, 0, w), wall},   // faces (-1, 0, -1/3)
        {Vector3(w, 0, w), both},        // faces (-1, 0, 1)
        {Vector3(-w, 0, -w), both},      // faces (1, 0, -1), neither
    };
    for (const Sliver& s : slivers) {
        SCOPED_TRACE(testing::Message() << "off by " << s.off.x << " " << s.off.z);
        PolyMesh m;
        for (const Vector3& p :
             {Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(0, 0.5, 0) + s.off})
            m.addPoint(p);
        AddFace(m, {0, 2, 1});
        AddFace(m, {0, 1, 3});
        const int sliver = AddFace(m, {0, 4, 1});
        ASSERT_TRUE(m.drawsNothing(sliver));
        ASSERT_GT(m.polygonNormal(sliver).dot(NormalizeVector3(Vector3(-s.off.z, 0, s.off.x))), 0.9999);
        m.smoothNormals(60.0, false);
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(CornerNormal(m, sliver, k).dot(s.expected), 1.0 - 1e-12) << "corner " << k;
    }

    // The wall, 3 units square in the plane z = 0 a thousand units along x, where a float's step
    // is 6e-5; the sliver runs up its edge x = 1000, its middle 1e-5 to one side.
    for (const double side : {1.0, -1.0}) {
        SCOPED_TRACE(side > 0 ? "the sliver faces +z" : "the sliver faces -z");
        PolyMesh m;
        m.setPlaceRounding(PlaceRounding::Digits(0, 8));
        for (const Vector3& p : {Vector3(1000, 0, 0), Vector3(1000, 3, 0), Vector3(1003, 3, 0),
                                 Vector3(1003, 0, 0), Vector3(1000 + side * 1e-5, 1.5, 0)})
            m.addPoint(p);
        AddFace(m, {0, 3, 2, 1});
        AddFace(m, {1, 2, 3, 0});
        const int sliver = AddFace(m, {0, 4, 1});
        ASSERT_TRUE(m.drawsNothing(sliver));
        ASSERT_GT(m.polygonNormal(sliver).z * side, 0.9999);
        m.smoothNormals(-1.0, false);
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(CornerNormal(m, sliver, k).z * side, 1.0 - 1e-12) << "corner " << k;
    }
}

// The faces the renderers leave out: those that draw nothing where they lie on the surface of a
// face that draws (a corner at one of its points); one that draws nothing apart from such faces
// may be all its model shows, and is drawn, and so is a polygon of lines.
TEST(UnseenFaces, FacesThatDrawNothingOnTheSurfaceOfOthers)
{
    PolyMesh m;
    for (const Vector3& p : {Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(2, 2, 0), Vector3(0, 2, 0),
                             Vector3(1, 0, 0), Vector3(5, 0, 0), Vector3(6, 0, 0), Vector3(7, 0, 0)})
        m.addPoint(p);
    const int quad = AddFace(m, {0, 1, 2, 3});
    const int alongItsEdge = AddFace(m, {0, 4, 1});  // through the edge's middle
    const int atItsCorner = AddFace(m, {1, 5, 6});   // from a corner out
    const int apart = AddFace(m, {5, 6, 7});         // meets only the one above
    AddFace(m, {0, 4, 1}, 0, MeshLineKind);          // lines along the edge
    ASSERT_FALSE(m.drawsNothing(quad));
    for (int i : {alongItsEdge, atItsCorner, apart})
        ASSERT_TRUE(m.drawsNothing(i)) << i;
    std::vector<char> unseen;
    m.unseenFaces(unseen);
    EXPECT_EQ(unseen, (std::vector<char>{0, 1, 1, 0, 0}));

    // A strip that fills the gap between two plates is drawn, however thin its digits leave it:
    // two of its sides are each the side of one plate.  A sliver along a plate's open border and
    // a face with a corner given twice fill nothing.
    PolyMesh plates;
    const double gap = 1e-7;
    for (const Vector3& p :
         {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 1, 0), Vector3(1 + gap, 0, 0),
          Vector3(2, 0, 0), Vector3(2, 1, 0), Vector3(1 + gap, 1, 0), Vector3(1.5, 0, 0)})
        plates.addPoint(p);
    AddFace(plates, {0, 1, 2, 3});
    AddFace(plates, {4, 5, 6, 7});
    const int strip = AddFace(plates, {1, 4, 7, 2});
    const int sliver = AddFace(plates, {4, 8, 5});
    const int twice = AddFace(plates, {5, 6, 6});
    for (int i : {strip, sliver, twice})
        ASSERT_TRUE(plates.drawsNothing(i)) << i;
    plates.unseenFaces(unseen);
    EXPECT_EQ(unseen, (std::vector<char>{0, 0, 0, 1, 1}));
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
