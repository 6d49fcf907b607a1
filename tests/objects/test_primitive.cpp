/*
 * Checks how primitives turn a flatness and a quality into a mesh, and what becomes of that mesh
 * when it is written as OBJ and read again. Flatness gives a set of divisions; these fix the grid
 * sizes, and so the point, quad and triangle counts the tests expect as literal numbers. Quality 0
 * is the preview build and 1 the render build, and one object holds a single mesh that is rebuilt
 * when the quality asked for changes. Further tests cover faces switched off, cancelled builds and
 * change stamps. The last two exchange files with the assimp command and are skipped where it is
 * not installed.
 */
#include "import_export/obj/ObjGeometry.h"
#include "tests/objects/SceneText.h"

#include <cmath>

namespace {

using PrimitiveMeshes = SceneTest;

// Finer flatness gives a larger g, held between 1 and 210 in these cases: 0 and 1e-9 both end at
// 210, while 20, 1e300 and a NaN end at 1.
TEST(PrimitiveDivisionsTest, FlatnessToDivisions)
{
    const struct {
        double flatness;
        int g;
    } cases[] = {
        {1, 10},  {2, 9},  {10, 1},     {0.25, 18}, {0.1, 30},         {3, 8},     {0.5, 14},
        {0, 210}, {20, 1}, {1e-9, 210}, {-3, 9},    {std::nan(""), 1}, {1e300, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DivisionsForFlatness(c.flatness).g, c.g) << c.flatness;
    PrimitiveDivisions p = DivisionsForFlatness(3.0), r = DivisionsForFlatness(0.5);
    // Four divisions are packed into one number, two decimal digits for each of H, L and K, so one
    // comparison checks them all. Flatness 3 gives N 20, H 17, L 10, K 52; flatness 0.5 gives 32,
    // 29, 16, 88.
    EXPECT_EQ(p.N * 1000000 + p.H * 10000 + p.L * 100 + p.K, 20171052);
    EXPECT_EQ(r.N * 1000000 + r.H * 10000 + r.L * 100 + r.K, 32291688);
}

struct Counts {
    int points, quads, triangles;
};

// Polygons with neither three nor four corners are left out of both tallies, so the total has to
// be compared with polygonCount() separately to notice them.
Counts CountOf(const PolyMesh& m)
{
    Counts c{m.pointCount(), 0, 0};
    for (int i = 0; i < m.polygonCount(); ++i) {
        if (m.face(i).count == 4)
            ++c.quads;
        if (m.face(i).count == 3)
            ++c.triangles;
    }
    return c;
}

TEST_F(PrimitiveMeshes, CountsAtBothQualities)
{
    // The numbers follow from the divisions for flatness 3 (preview) and 0.5 (render). A preview
    // sphere has (20 + 1) x (10 + 1) = 231 points and 20 x 10 quads, the extra column and row
    // closing the grid. A preview cylinder has a side of 21 x 18 = 378 points plus two caps of 22,
    // a centre and 21 on the rim, which makes 422.
    const struct {
        int type;
        Counts preview, render;
    } cases[] = {
        {PrimitiveSphere, {231, 200, 0}, {561, 512, 0}},
        {PrimitivePlane, {81, 64, 0}, {225, 196, 0}},
        {PrimitiveCube, {486, 384, 0}, {1350, 1176, 0}},
        {PrimitiveCylinder, {422, 340, 40}, {1058, 928, 64}},
        {PrimitiveCone, {400, 340, 20}, {1024, 928, 32}},
        {PrimitiveTorus, {1113, 1040, 0}, {2937, 2816, 0}},
        {PrimitivePyramid3, {324, 256, 0}, {900, 784, 0}},
        {PrimitivePyramid4, {405, 320, 0}, {1125, 980, 0}},
        {PrimitiveDisk, {0, 0, 0}, {0, 0, 0}},
        {PrimitiveNull, {0, 0, 0}, {0, 0, 0}},
        {42, {231, 200, 0}, {561, 512, 0}},  // unlisted types build a sphere
    };
    for (const auto& c : cases) {
        ObjectP* p = primitive(c.type, 100, 60, 20);
        // Render comes first and preview second on the same object, so the second pass also shows
        // that a change of quality forces a build and clears BuiltAtBestQuality.
        for (int quality = 1; quality >= 0; --quality) {
            int before = p->changeStamp();
            PolyMesh* m = p->mesh(quality, nullptr);
            ASSERT_NE(m, nullptr);
            Counts got = CountOf(*m), want = quality ? c.render : c.preview;
            EXPECT_EQ(got.points, want.points) << c.type << " q" << quality;
            EXPECT_EQ(got.quads, want.quads) << c.type << " q" << quality;
            EXPECT_EQ(got.triangles, want.triangles) << c.type << " q" << quality;
            EXPECT_EQ(m->polygonCount(), want.quads + want.triangles);
            // One build moves the stamp by exactly one, even when the type yields no polygons.
            EXPECT_EQ(p->changeStamp(), before + 1);
            EXPECT_EQ(m->normalCount() > 0, m->polygonCount() > 0);
            EXPECT_EQ(p->meshFlags() & BuiltAtBestQuality, quality ? BuiltAtBestQuality : 0);
            EXPECT_FALSE(p->needsRebuild(quality));
        }
        if (c.type == PrimitiveDisk || c.type == PrimitiveNull) {
            // With no points the bounds stay inverted, minimum above maximum, and the pivot must
            // not be moved to the centre of such a box.
            EXPECT_GT(p->bounds().x.min, p->bounds().x.max);
            Vector3 o = p->transform().origin();
            EXPECT_EQ(o.x * o.x + o.y * o.y + o.z * o.z, 0.0);
        }
    }
}

TEST_F(PrimitiveMeshes, FaceSwitchesPartsAndPivot)
{
    ObjectP* cube = primitive(PrimitiveCube, 10, 20, 30);
    // Only face 3 stays on, so the mesh is a single 9 x 9 grid of 81 points, lying at half the
    // depth of 30: z = -15.
    for (int i = 0; i < 6; ++i)
        cube->setFaceOn(i, i == 3);
    cube->transform().setTranslate(Vector3(5, 0, 0));
    Matrix4 before = cube->transform().matrix();
    PolyMesh* m = cube->mesh(0, nullptr);
    ASSERT_EQ(m->pointCount(), 81);
    for (int i = 0; i < m->pointCount(); ++i)
        EXPECT_EQ(m->point(i).z, -15.0);
    for (int i = 0; i < m->polygonCount(); ++i)
        EXPECT_EQ(m->face(i).part, 1);
    // The pivot moved to the centre of the bounds without moving the object.
    EXPECT_EQ(cube->transform().origin().z, -15.0);
    // Moving the pivot must be compensated within the transform. The whole matrix is compared,
    // with a small tolerance for the rounding this brings.
    Matrix4 after = cube->transform().matrix();
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(after.m[r][k], before.m[r][k], 1e-9);

    // A cylinder with its top off: the bottom fan uses its own centre and rim.
    ObjectP* cyl = primitive(PrimitiveCylinder, 10, 20, 10);
    cyl->setFaceOn(1, false);
    m = cyl->mesh(0, nullptr);
    // The side keeps its 378 points and one cap adds 22, so the bottom centre takes index 378,
    // straight after the side. Its part number stays 2 although the other cap is gone.
    ASSERT_EQ(m->pointCount(), 378 + 22);
    const MeshFace& last = m->face(m->polygonCount() - 1);
    EXPECT_EQ(last.part, 2);
    EXPECT_EQ(last.vertexIndices[0], 378);
    EXPECT_EQ(m->point(378).y, -10.0);
    EXPECT_FALSE(cyl->allFacesOn());

    // Sphere poles are one point each; the seam column has u = 1.
    ObjectP* sphere = primitive(PrimitiveSphere, 10, 10, 10);
    m = sphere->mesh(0, nullptr);
    // Quads at the pole repeat its index and still count as four corners, which is why the sphere
    // has no triangles.
    EXPECT_EQ(m->face(0).vertexIndices[0], 0);
    EXPECT_EQ(m->face(0).vertexIndices[1], 0);
    EXPECT_EQ(m->uv(20).x, 1.0);
    // Rows are 21 points long, so 21 and 41 are the first and last of the second row and lie at
    // the same place; they are separate points so that u can differ.
    EXPECT_NEAR(m->point(20 + 21).z, m->point(21).z, 1e-12);
}

TEST_F(PrimitiveMeshes, RebuildsFollowQualityAndFlatness)
{
    ObjectP* p = new ObjectP(&scene, "fresh");
    p->setPrimitiveType(PrimitiveSphere);
    p->setPrimVal1(10);
    EXPECT_TRUE(p->needsRebuild(1));  // never built
    // False does not prove that a mesh exists: nothing has been built here yet.
    EXPECT_FALSE(p->needsRebuild(0));
    p->mesh(1, nullptr);
    EXPECT_TRUE(p->needsRebuild(0));
    p->setFlatRender(0.25);  // stored only
    EXPECT_FALSE(p->needsRebuild(1));
    p->setFlatPreview(1.0);
    // Preview flatness marks the mesh as out of date even for quality 1, unlike render flatness
    // just above.
    EXPECT_TRUE(p->needsRebuild(1));
    EXPECT_EQ(p->mesh(0, nullptr)->pointCount(), 13 * 25);  // g 10: L 12, N 24
}

// Returning true asks the build to stop. Indexes start at 0, so rows 0, 1 and 2 are finished by
// then.
bool CancelAtRow3(int index, int)
{
    return index == 3;
}

TEST_F(PrimitiveMeshes, ProgressHookCancelsAPlane)
{
    ObjectP* plane = primitive(PrimitivePlane, 10, 10, 0);
    SetProgressHook(CancelAtRow3);
    EXPECT_THROW(plane->mesh(0, nullptr), OperationCancelled);
    // The hook is program-wide and has to be cleared before the next build, or the full rebuild at
    // the end would be cancelled at row 3 too.
    SetProgressHook(nullptr);
    EXPECT_EQ(plane->polyMesh().pointCount(), 3 * 9);  // the rows built so far
    EXPECT_EQ(plane->polyMesh().normalCount(), 0);     // no smoothing ran
    // A cancelled build must not pass for a finished one; the next request then builds all 15 x 15
    // points.
    EXPECT_TRUE(plane->needsRebuild(0) || plane->needsRebuild(1));
    EXPECT_EQ(plane->mesh(1, nullptr)->pointCount(), 225);
}

TEST(ChangeStamp, NeverZero)
{
    // Adding one to -1 would give 0, so the bump steps over it to 1.
    int stamp = -1;
    BumpChangeCount(stamp);
    EXPECT_EQ(stamp, 1);
    BumpChangeCount(stamp);
    EXPECT_EQ(stamp, 2);
}

// Every primitive written as OBJ opens in assimp with the same faces and corners.
TEST_F(PrimitiveMeshes, WrittenPrimitivesOpenInAssimp)
{
    if (!HaveAssimp())
        GTEST_SKIP() << "assimp is not installed (package assimp-utils)";
    dmxtest::TempFolder dir;
    // Counting through the types relies on their values being consecutive; a gap would go
    // unnoticed, since unlisted types build a sphere.
    for (int type = PrimitiveSphere; type <= PrimitivePyramid4; ++type) {
        for (int quality = 0; quality < 2; ++quality) {
            ObjectP* p = primitive(type, 100, 60, 20);
            PolyMesh* m = p->mesh(quality, nullptr);
            long corners = 0;
            for (int i = 0; i < m->polygonCount(); ++i)
                corners += m->face(i).count;
            std::string path = dir.file("prim" + std::to_string(type) + "q" + std::to_string(quality) + ".obj");
            ASSERT_EQ(WriteObjGeometry(*m, nullptr, path.c_str()), 0);
            AssimpCounts counts = AssimpInfo(path);
            EXPECT_EQ(counts.faces, m->polygonCount()) << type << " q" << quality;
            // Assimp's vertex total is compared with face corners rather than with mesh points,
            // since points shared between faces count once per corner there.
            EXPECT_EQ(counts.vertices, corners) << type << " q" << quality;
            int usedPoints = CountLines(dmxtest::ReadFileText(path), "v");
            if (quality == 0 && type == PrimitiveSphere) {
                // The file holds fewer points than the mesh because seam duplicates and spare pole
                // points are not written: nine inner rows of 20 plus two poles make 182. The
                // cylinder loses one seam point on each of 18 rows (422 - 18 = 404), and the torus
                // both its seams (52 x 20 = 1,040).
                EXPECT_EQ(usedPoints, 182);
            }
            if (quality == 0 && type == PrimitiveCylinder) {
                EXPECT_EQ(usedPoints, 404);
            }
            if (quality == 0 && type == PrimitiveTorus) {
                EXPECT_EQ(usedPoints, 1040);
            }
            if (type == PrimitiveSphere && quality == 0) {
                EXPECT_EQ(corners, 800);
            }
            if (type == PrimitiveTorus && quality == 1) {
                EXPECT_EQ(corners, 11264);
            }
        }
    }
}

// The other way: assimp's OBJ of our cube reads back with the same geometry.
TEST_F(PrimitiveMeshes, AssimpExportReadsBack)
{
    if (!HaveAssimp())
        GTEST_SKIP() << "assimp is not installed (package assimp-utils)";
    dmxtest::TempFolder dir;
    ObjectP* cube = primitive(PrimitiveCube, 100, 60, 20);
    PolyMesh* ours = cube->mesh(0, nullptr);
    std::string mine = dir.file("cube.obj"), theirs = dir.file("cube-assimp.obj");
    ASSERT_EQ(WriteObjGeometry(*ours, nullptr, mine.c_str()), 0);
    // Success is judged by the file the command leaves behind, which must not be empty.
    RunCommand("cd '" + dir.path() + "' && assimp export cube.obj cube-assimp.obj > /dev/null 2>&1");
    std::string text = dmxtest::ReadFileText(theirs);
    ASSERT_FALSE(text.empty());
    AssimpCounts counts = AssimpInfo(theirs);

    PolyMesh back;
    ASSERT_EQ(ReadObjGeometry(back, nullptr, theirs.c_str()), 0);
    EXPECT_EQ(back.pointCount(), CountLines(text, "v"));
    EXPECT_EQ(back.uvCount(), CountLines(text, "vt"));
    EXPECT_EQ(back.normalCount(), CountLines(text, "vn"));
    EXPECT_EQ(back.polygonCount(), counts.faces);
    long corners = 0;
    for (int i = 0; i < back.polygonCount(); ++i)
        corners += back.face(i).count;
    EXPECT_EQ(corners, counts.vertices);
    // The loop below indexes both meshes with the same numbers, so a mismatch in polygons or
    // corners has to end the test here.
    ASSERT_EQ(back.polygonCount(), ours->polygonCount());
    for (int i = 0; i < back.polygonCount(); ++i) {
        ASSERT_EQ(back.face(i).count, ours->face(i).count);
        for (int k = 0; k < back.face(i).count; ++k) {
            // Positions are compared corner by corner because point numbering may differ after the
            // export; the tolerance allows for coordinates rounded in the text.
            Vector3 a = back.point(back.face(i).vertexIndices[k]);
            Vector3 b = ours->point(ours->face(i).vertexIndices[k]);
            EXPECT_LT(Vector3::distance(a, b), 1e-5) << i;
        }
    }

    ObjNameTables tables;
    PolyMesh tagged;
    ASSERT_EQ(ReadObjGeometry(tagged, &tables, theirs.c_str()), 0);
    // Replaying the file's group, material and smoothing on a cursor over the same tables must
    // lead to the index that the reader stored as the part of each face. The index has meaning
    // only within those tables.
    ObjGroupState cursor(tables);
    qrqrArray<qrString> names(0, 10);
    names.append(qrString("defaultobject"));
    cursor.setGroups(names);
    cursor.setMaterial(qrString("DefaultMaterial"));
    cursor.setSmoothing(0);
    int key = cursor.stateIndex();
    for (int i = 0; i < tagged.polygonCount(); ++i)
        EXPECT_EQ(tagged.face(i).part, key);
}

}  // namespace
