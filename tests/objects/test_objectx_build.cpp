// The mesh build of extruded objects checked by its properties: closed and
// consistently oriented after welding, enclosed volume, caps on both sides,
// and the mesh as assimp reads it back from an OBJ file.

#include "tests/objects/ObjectXFixtures.h"
#include "import_export/obj/ObjGeometry.h"
#include "tests/import_export/AssimpTool.h"

#include "geometry2d/PolyShape2.h"

namespace {

class ObjectXBuild : public ObjectXTest {
protected:
    // The square of side 1000 with a centred square hole of side 400.
    ProfileI* framedSquare() { return face({Square(0, 0, 1000), Square(0, 0, 400)}); }
};

TEST_F(ObjectXBuild, SquareWithHoleIsClosedWithTheOutlineVolume)
{
    ObjectX* straight = object(framedSquare(), style(bevel(kStraight)));
    PolyMesh* mesh = straight->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    MeshReport r = Inspect(*mesh, 10.0, -10.0);
    EXPECT_TRUE(r.closed) << r.badEdges << " bad edges";
    EXPECT_TRUE(r.finite);
    EXPECT_NEAR(r.volume, 840000.0 * 20.0, 840000.0 * 20.0 * 0.001);
    EXPECT_GT(r.frontFaces, 0);
    EXPECT_GT(r.backFaces, 0);
    EXPECT_NEAR(r.frontArea, 840000.0, 840.0);
    EXPECT_NEAR(r.backArea, 840000.0, 840.0);

    ObjectX* bevelled = object(framedSquare(), style(bevel(kBevel45)));
    mesh = bevelled->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    r = Inspect(*mesh, 10.0, -10.0);
    EXPECT_TRUE(r.closed) << r.badEdges << " bad edges";
    EXPECT_GT(r.volume, 840000.0 * 20.0);
}

TEST_F(ObjectXBuild, CapsFollowThePartsAndTheDepth)
{
    struct Case {
        int parts;
        double depth;
        bool front;
        bool back;
    } cases[] = {{15, 20.0, true, true}, {12, 20.0, false, false}, {15, 0.0, true, false}, {1, 20.0, true, false},
                 {2, 20.0, false, true}};
    for (const Case& c : cases) {
        ObjectX* o = object(framedSquare(), style(bevel(kStraight), c.depth, c.parts));
        PolyMesh* mesh = o->mesh(0, nullptr);
        ASSERT_NE(mesh, nullptr);
        MeshReport r = Inspect(*mesh, c.depth / 2.0, -c.depth / 2.0);
        SCOPED_TRACE(testing::Message() << "parts " << c.parts << " depth " << c.depth);
        EXPECT_EQ(r.frontFaces > 0, c.front);
        EXPECT_EQ(r.backFaces > 0, c.back);
        if (c.front) {
            EXPECT_NEAR(r.frontArea, 840000.0, 840.0);
        }
        if (c.depth == 0.0) {
            EXPECT_EQ(mesh->polygonCount(), r.frontFaces);  // no bevel rings
        }
    }
}

TEST_F(ObjectXBuild, FrontCapFollowsTheDepth)
{
    ObjectXStyle* s = style(bevel(kStraight), 20.0, StyleFrontPart);
    ObjectX* o = object(framedSquare(), s);
    ASSERT_NE(o->mesh(1, nullptr), nullptr);
    s->setDepth(40.0);
    PolyMesh* mesh = o->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    MeshReport r = Inspect(*mesh, 20.0, -20.0);
    EXPECT_GT(r.frontFaces, 0);
    EXPECT_EQ(r.frontFaces, mesh->polygonCount());
}

TEST_F(ObjectXBuild, MissingBevelProfileLeavesTheCaps)
{
    ObjectXStyle* s = style(bevel(kStraight));
    s->setPerimProfile("nothing");
    ObjectX* o = object(face({Square(0, 0, 100)}), s);
    testing::internal::CaptureStdout();
    PolyMesh* mesh = o->mesh(1, nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("bad sweep profile (1)!\n"), std::string::npos) << out;
    ASSERT_NE(mesh, nullptr);
    MeshReport r = Inspect(*mesh, 10.0, -10.0);
    EXPECT_EQ(r.frontFaces + r.backFaces, mesh->polygonCount());
    EXPECT_NEAR(r.frontArea, 100.06 * 100.06, 0.01);
    EXPECT_NEAR(r.backArea, 100.06 * 100.06, 0.01);
    EXPECT_FALSE(o->needsRebuild(1));

    // A missing hole profile leaves the holes without walls; the outer loop keeps its.
    ObjectXStyle* holes = style(bevel(kStraight));
    holes->setTrackProfile(false);
    holes->setHoleProfile("nothing");
    ObjectX* framed = object(framedSquare(), holes);
    testing::internal::CaptureStdout();
    mesh = framed->mesh(1, nullptr);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("bad hole path.\nbad sweep profile (1)!\n"), std::string::npos) << out;
    ASSERT_NE(mesh, nullptr);
    r = Inspect(*mesh, 10.0, -10.0);
    EXPECT_EQ(r.frontFaces + r.backFaces + 4, mesh->polygonCount());
}

TEST_F(ObjectXBuild, SettingsOutOfRangeLeaveAnEmptyMesh)
{
    struct Case {
        const char* name;
        void (*apply)(ObjectXStyle*);
    } cases[] = {
        {"depth nan", [](ObjectXStyle* s) { s->setDepth(std::nan("")); }},
        {"front offset 1e308", [](ObjectXStyle* s) { s->setFrontFaceOffset(1e308); }},
        {"x scale 1e308", [](ObjectXStyle* s) { s->setPerimXScale(1e308); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectXStyle* s = style(bevel(kBevel45));
        ObjectX* o = object(framedSquare(), s);
        c.apply(s);
        testing::internal::CaptureStdout();
        PolyMesh* mesh = o->mesh(1, nullptr);
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->pointCount(), 0);
        EXPECT_NE(out.find("has geometry out of range.\n"), std::string::npos) << out;
        Box3 box;
        o->localBounds(&box, 1);
        EXPECT_EQ(box.x.max, 0.0);
        EXPECT_FALSE(o->needsRebuild(1));
    }
}

TEST_F(ObjectXBuild, TiledCapsStayClosed)
{
    // Outline edges that lie within the front-face offset of a tile line (a
    // square of side 90 with tiles of 15, side 100 with tiles of 10) as well
    // as tiles that cut through the middle of the caps.
    struct Case {
        Outline outline;
        double tile;
        int tiledFaces;  // at least this many front faces
    } cases[] = {
        {Square(0, 0, 90), 15.0, 36},  {Square(0, 0, 100), 10.0, 100}, {Square(0, 0, 100), 15.0, 49},
        {Square(0, 0, 60), 20.0, 9},   {Square(0, 0, 37), 5.0, 64},    {Square(5, 5, 40), 10.0, 16},
        {Square(0, 0, 30), 7.0, 25},   {Circle(0, 0, 50, 64), 10.0, 60},
        // The diamond's offset edges pass beside grid crossings: the column
        // lines cut it, the row lines would graze their crossings and stay out.
        {{{0, -45}, {45, 0}, {0, 45}, {-45, 0}}, 15.0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "outline of " << c.outline.size() << " points from (" << c.outline[0].x
                                        << ", " << c.outline[0].y << "), tile " << c.tile);
        ObjectX* o = object(face({c.outline}), style(bevel(kBevel45)));
        o->setMeshingOn(true);
        o->setBestTileResolution(Vector2(c.tile, c.tile));
        PolyMesh* mesh = o->mesh(1, nullptr);
        ASSERT_NE(mesh, nullptr);
        MeshReport r = Inspect(*mesh, 10.0, -10.0);
        EXPECT_TRUE(r.closed) << r.badEdges << " bad edges";
        EXPECT_GE(r.frontFaces, c.tiledFaces);
        EXPECT_EQ(r.frontFaces, r.backFaces);
        double area = std::fabs(SignedArea(c.outline));
        EXPECT_NEAR(r.frontArea, area, area * 0.01);
        for (int f = 0; f < mesh->polygonCount(); ++f)
            EXPECT_FALSE(mesh->isPolygonDegenerate(f, 1e-6)) << "face " << f;
    }
}

TEST_F(ObjectXBuild, AssimpReadsTheWrittenMesh)
{
    if (!HaveAssimp())
        GTEST_SKIP() << "assimp is not installed (package assimp-utils)";
    ObjectX* o = object(framedSquare(), style(bevel(kBevel45)));
    PolyMesh* mesh = o->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    dmxtest::TempFolder dir;
    std::string path = dir.file("solid.obj");
    ASSERT_EQ(WriteObjGeometry(*mesh, nullptr, path.c_str()), 0);
    long corners = 0;
    for (int f = 0; f < mesh->polygonCount(); ++f)
        corners += mesh->face(f).count;
    AssimpCounts counts = AssimpInfo(path);
    EXPECT_EQ(counts.faces, mesh->polygonCount());
    EXPECT_EQ(counts.vertices, corners);
}

}  // namespace
