#include "objects/RenderVertexTable.h"
#include "tests/objects/SceneText.h"
#include "tests/objects/mesh/MeshFixtures.h"

#include <cmath>
#include <limits>

namespace {

// Two triangles sharing the edge 1-2; normals per face when `split`.
void MakePair(PolyMesh& m, bool split)
{
    m.addPoint(Vector3(0, 0, 0));
    m.addPoint(Vector3(1, 0, 0));
    m.addPoint(Vector3(0, 1, 0));
    m.addPoint(Vector3(1, 1, 0));
    m.addUV(Vector3(0.5, 0.5, 0));
    m.addNormal(Vector3(0, 0, 1));
    m.addNormal(Vector3(0, 0.6, 0.8));
    int a[3] = {0, 1, 2}, b[3] = {1, 3, 2}, t[3] = {0, 0, 0}, n0[3] = {0, 0, 0}, n1[3] = {1, 1, 1};
    m.addPolygon(0, 0, 3, a, 3, t, 3, n0, -1);
    m.addPolygon(0, 0, 3, b, 3, t, 3, split ? n1 : n0, -1);
}

TEST(RenderVertexTable, SharesEqualVertices)
{
    for (bool split : {false, true}) {
        PolyMesh m;
        MakePair(m, split);
        RenderVertexTable table;
        EXPECT_FALSE(table.build(m, nullptr, nullptr, Matrix4::identity(), 0));
        EXPECT_EQ(table.indices.count(), 6);
        EXPECT_EQ(table.vertices.count(), split ? 6 : 4);
        EXPECT_EQ(table.polygons.count(), 2);
        EXPECT_EQ(table.bounds.x.max, 1.0);
        EXPECT_EQ(RenderVertexTable::freeChains(), 0);  // emptied by the build
    }

    // Without UVs: (0, 0); without normals: the plane normal.
    PolyMesh bare;
    bare.addPoint(Vector3(0, 0, 0));
    bare.addPoint(Vector3(0, 0, 2));
    bare.addPoint(Vector3(0, 2, 0));
    AddFace(bare, {0, 1, 2}, 3);
    RenderVertexTable table;
    table.build(bare, nullptr, nullptr, Matrix4::identity(), 0);
    ASSERT_EQ(table.vertices.count(), 3);
    const RenderVertex& v = table.vertices.item(0);
    EXPECT_EQ(v.u + v.v, 0.0f);
    EXPECT_EQ(v.nx, -1.0f);
    EXPECT_EQ(table.polygons.item(0).part, 3);
}

// The faces a build leaves out are judged once for each change stamp of the mesh, as the
// renderers' cache keeps them: a build with the stamp judged before keeps that judgement (a point
// moved without a new stamp changes nothing), one with a new stamp judges again, and so does one
// after the faces were put in another order (sortFacesByDepth, which the OpenGL view runs before
// each build, keeps the stamp).
TEST(RenderVertexTable, BuildsJudgeTheFacesLeftOutOncePerStampAndOrder)
{
    PolyMesh m;
    for (const Vector3& p :
         {Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(2, 2, 0), Vector3(0, 2, 0), Vector3(1, 0, 0)})
        m.addPoint(p);
    AddFace(m, {0, 1, 2, 3}, 1);
    AddFace(m, {0, 4, 1}, 2);  // along the square's edge: it draws nothing, and is left out
    auto counts = [](const RenderVertexTable& table) {
        std::vector<int> byPart(3, -1);
        for (int i = 0; i < table.polygons.count(); ++i)
            byPart[static_cast<size_t>(table.polygons.item(i).part)] = table.polygons.item(i).count;
        return byPart;
    };
    RenderVertexTable table;
    table.build(m, nullptr, nullptr, Matrix4::identity(), 5);
    EXPECT_EQ(counts(table), (std::vector<int>{-1, 4, 0}));
    // Moved off the edge, the face draws; under the same stamp the build keeps its judgement.
    m.setPoint(4, Vector3(1, -1, 0));
    table.build(m, nullptr, nullptr, Matrix4::identity(), 5);
    EXPECT_EQ(counts(table), (std::vector<int>{-1, 4, 0}));
    table.build(m, nullptr, nullptr, Matrix4::identity(), 6);
    EXPECT_EQ(counts(table), (std::vector<int>{-1, 4, 3}));
    table.build(m, nullptr, nullptr, Matrix4::identity(), 0);
    EXPECT_EQ(counts(table), (std::vector<int>{-1, 4, 3}));

    // Back on the edge under a new stamp, then sorted so that the face left out comes first.
    m.setPoint(4, Vector3(1, 0, 0));
    table.build(m, nullptr, nullptr, Matrix4::identity(), 7);
    EXPECT_EQ(counts(table), (std::vector<int>{-1, 4, 0}));
    m.sortFacesByDepth(Vector3(1, 10, 0), Matrix4::identity());
    ASSERT_EQ(m.face(0).part, 2);
    table.build(m, nullptr, nullptr, Matrix4::identity(), 7);
    EXPECT_EQ(counts(table), (std::vector<int>{-1, 4, 0}));
    EXPECT_EQ(table.polygons.item(0).count, 0);
    EXPECT_EQ(table.unseenFaces(m, 7), (std::vector<char>{1, 0}));
}

TEST(RenderVertexTable, HashStaysInRange)
{
    const float big = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RenderVertex cases[] = {{0, 0, 0, 0, 0, 0, 0, 0},
                            {big, -big, big, big, big, big, big, big},
                            {nan, 1, 2, 3, 4, 5, 6, 7},
                            {-1e9f, -1e9f, -1, -1, -1, -1e9f, -1e9f, -1e9f}};
    for (const RenderVertex& v : cases) {
        int h = RenderVertexTable::vertexHash(v);
        EXPECT_GE(h, 0);
        EXPECT_LT(h, 4093);
    }
    RenderVertex one{1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(RenderVertexTable::vertexHash(one), 383);
    RenderVertex negative{-1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(RenderVertexTable::vertexHash(negative), 4093 - 383);
}

using CartoonFaces = SceneTest;

TEST_F(CartoonFaces, FacingRatioCoordinates)
{
    MaterialX* toon = new MaterialX(&scene, "toon");
    toon->setStyle(MaterialCartoon);
    ObjectP* obj = new ObjectP(&scene, "toonish");
    obj->setMaterial(0, "toon", true);
    PolyMesh& m = obj->polyMesh();
    for (int i = 0; i < 3; ++i)
        m.addPoint(Vector3(i, i * i, 0));
    m.addUV(Vector3(0.3, 0.3, 0));
    m.addNormal(Vector3(0, 0, 1));
    m.addNormal(Vector3(1, 0, 0));
    m.addNormal(Vector3(0, 0, -1));
    int v[3] = {0, 1, 2}, t[3] = {0, 0, 0}, n[3] = {0, 1, 2};
    m.addPolygon(0, 0, 3, v, 3, t, 3, n, -1);
    Vector3 view(0, 0, 1);
    RenderVertexTable table;
    EXPECT_TRUE(table.build(m, obj, &view, Matrix4::identity(), 0));
    ASSERT_EQ(table.vertices.count(), 3);
    EXPECT_FLOAT_EQ(table.vertices.item(0).u, 0.99f);
    EXPECT_FLOAT_EQ(table.vertices.item(1).u, 0.01f);
    EXPECT_FLOAT_EQ(table.vertices.item(2).v, 0.01f);
    // Without a view the stored UVs are used.
    EXPECT_FALSE(table.build(m, obj, nullptr, Matrix4::identity(), 0));
    EXPECT_FLOAT_EQ(table.vertices.item(0).u, 0.3f);
}

void AddSquare(PolyMesh& m, double x0, double y0, double x1, double y1, bool repeatFirst = false)
{
    int a = m.addPoint(Vector3(x0, y0, 0)), b = m.addPoint(Vector3(x1, y0, 0));
    int c = m.addPoint(Vector3(x1, y1, 0)), d = m.addPoint(Vector3(x0, y1, 0));
    if (repeatFirst)
        AddFace(m, {a, b, c, d, m.addPoint(Vector3(x0, y0 + 0.01, 0))});
    else
        AddFace(m, {a, b, c, d});
}

double Area(const PolyMesh& m, int i)
{
    const MeshFace& f = m.face(i);
    double s = 0;
    for (int k = 0; k < f.count; ++k) {
        const Vector3& p = m.point(f.vertexIndices[k]);
        const Vector3& q = m.point(f.vertexIndices[(k + 1) % f.count]);
        s += p.x * q.y - q.x * p.y;
    }
    return s / 2;
}

TEST(Dicing, CutsByTheGrid)
{
    const Vector3 cell(15, 15, 25), origin(0, 0, 0);
    PolyMesh square;
    AddSquare(square, 0, 0, 30, 30);
    PolyMesh diced;
    diceMesh(square, diced, cell, origin);
    ASSERT_EQ(diced.polygonCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(diced.face(i).count, 4);
        EXPECT_NEAR(Area(diced, i), 225.0, 1e-9);
    }
    RenderVertexTable table;
    table.buildDiced(square, cell, origin, nullptr, nullptr, Matrix4::identity());
    EXPECT_EQ(table.polygons.count(), 4);
    EXPECT_EQ(table.vertices.count(), 9);

    // A face inside one cell passes unchanged, without its repeated last corner.
    PolyMesh small;
    AddSquare(small, 1, 1, 5, 5, true);
    PolyMesh out;
    diceMesh(small, out, cell, origin);
    ASSERT_EQ(out.polygonCount(), 1);
    EXPECT_EQ(out.face(0).count, 4);
    EXPECT_NEAR(Area(out, 0), 16.0, 1e-9);
}

TEST(Dicing, HugeAndBrokenCoordinatesPassUndiced)
{
    const Vector3 cell(15, 15, 25), origin(0, 0, 0);
    PolyMesh huge;
    AddSquare(huge, -1e15, -1e15, 1e15, 3e15);
    int a = huge.addPoint(Vector3(std::nan(""), 0, 0));
    int b = huge.addPoint(Vector3(1, 0, 0));
    int c = huge.addPoint(Vector3(0, std::numeric_limits<double>::infinity(), 0));
    AddFace(huge, {a, b, c});
    PolyMesh out;
    diceMesh(huge, out, cell, origin);
    EXPECT_EQ(out.polygonCount(), 2);

    // A polygon of many corners grows the dicing record.
    PolyMesh unit, round;
    MakeRegularPolygon(unit, 5000, true);
    for (int i = 0; i < unit.pointCount(); ++i)
        round.addPoint(unit.point(i) * 100.0);
    round.addPolygon(0, 0, 5000, unit.face(0).vertexIndices, 0, nullptr, 0, nullptr, -1);
    PolyMesh cut;
    diceMesh(round, cut, Vector3(15, 15, 25), origin);
    EXPECT_GT(cut.polygonCount(), 100);
    double total = 0;
    for (int i = 0; i < cut.polygonCount(); ++i)
        total += Area(cut, i);
    EXPECT_NEAR(total, Area(round, 0), 1e-3 * total);  // crossings next to a corner are merged
}

}  // namespace
