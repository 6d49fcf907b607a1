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
