// The mesh build of extruded objects checked by its properties: closed and
// consistently oriented after welding, enclosed volume, caps on both sides,
// and the mesh as assimp reads it back from an OBJ file.

#include "tests/objects/ObjectXFixtures.h"
#include "import_export/obj/ObjGeometry.h"
#include "tests/import_export/AssimpTool.h"

#include "geometry2d/PolyShape2.h"

#include <set>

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
    } cases[] = {{15, 20.0, true, true},
                 {12, 20.0, false, false},
                 {15, 0.0, true, false},
                 {1, 20.0, true, false},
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
    EXPECT_NE(out.find("bad sweep profile (1)!\n'" + std::string(o->name()) + "' has no outside bevel.\n"),
              std::string::npos)
        << out;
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
    EXPECT_NE(out.find("bad hole path.\nbad sweep profile (1)!\n'" + std::string(framed->name()) +
                       "' has no hole bevel.\n"),
              std::string::npos)
        << out;

    // A style that names no bevel profile (none chosen yet, as a new text's
    // default style) makes caps without a word.
    ObjectX* plain = object(face({Square(0, 0, 100)}), style(nullptr));
    testing::internal::CaptureStdout();
    EXPECT_NE(plain->mesh(1, nullptr), nullptr);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("bad "), std::string::npos) << out;
    EXPECT_EQ(out.find("bevel"), std::string::npos) << out;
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
        {Square(0, 0, 90), 15.0, 36},
        {Square(0, 0, 100), 10.0, 100},
        {Square(0, 0, 100), 15.0, 49},
        {Square(0, 0, 60), 20.0, 9},
        {Square(0, 0, 37), 5.0, 64},
        {Square(5, 5, 40), 10.0, 16},
        {Square(0, 0, 30), 7.0, 25},
        {Circle(0, 0, 50, 64), 10.0, 60},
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

// ---- Normals, texture coordinates and tile groups of the built mesh ----------------------------

// The unit normal of a face from its positions (Newell's sum).
Vector3 FaceNormal(const PolyMesh& mesh, const MeshFace& face)
{
    Vector3 n;
    for (int k = 0; k < face.count; ++k) {
        const Vector3& a = mesh.point(face.vertexIndices[k]);
        const Vector3& b = mesh.point(face.vertexIndices[(k + 1) % face.count]);
        n += Vector3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    return NormalizeVector3(n);
}

bool NearPoint(const Vector3& p, double x, double y, double z)
{
    return std::fabs(p.x - x) < 1e-3 && std::fabs(p.y - y) < 1e-3 && std::fabs(p.z - z) < 1e-3;
}

TEST_F(ObjectXBuild, RingNormalsFollowTheProfile)
{
    // Straight walls: every wall corner's normal is its face's normal.
    PolyMesh* mesh = object(framedSquare(), style(bevel(kStraight)))->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    int walls = 0;
    for (int f = 0; f < mesh->polygonCount(); ++f) {
        const MeshFace& face = mesh->face(f);
        if (face.smoothingGroup != -1)
            continue;
        ++walls;
        Vector3 geometric = FaceNormal(*mesh, face);
        for (int k = 0; k < face.count; ++k)
            EXPECT_GT(mesh->normal(face.normalIndices[k]).dot(geometric), 0.999) << "face " << f;
    }
    EXPECT_EQ(walls, 8);

    // The 45-degree start: the front ring leans half-way between the outward
    // normal and the front.
    mesh = object(face({Square(0, 0, 100)}), style(bevel(kBevel45)))->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    int frontRing = 0;
    for (int f = 0; f < mesh->polygonCount(); ++f) {
        const MeshFace& face = mesh->face(f);
        for (int k = 0; face.smoothingGroup == -1 && k < face.count; ++k) {
            const Vector3& p = mesh->point(face.vertexIndices[k]);
            if (std::fabs(p.z - 10.0) > 1e-9)
                continue;
            ++frontRing;
            const Vector3& n = mesh->normal(face.normalIndices[k]);
            EXPECT_NEAR(n.z, std::sqrt(0.5), 1e-6);
            EXPECT_GT(n.x * p.x + n.y * p.y, 0.0);  // outwards
        }
    }
    EXPECT_GT(frontRing, 0);
}

TEST_F(ObjectXBuild, WallCoordinatesRunAlongTheLoopAndCloseAtTheSeam)
{
    PolyMesh* mesh = object(framedSquare(), style(bevel(kStraight)))->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    bool outerSeam = false, holeSeam = false;
    for (int f = 0; f < mesh->polygonCount(); ++f) {
        const MeshFace& face = mesh->face(f);
        if (face.smoothingGroup != -1)
            continue;
        bool hole = std::fabs(mesh->point(face.vertexIndices[0]).x) < 300.0;
        double lo = 1.0, hi = 0.0;
        for (int k = 0; k < face.count; ++k) {
            const Vector3& uv = mesh->uv(face.uvIndices[k]);
            const Vector3& p = mesh->point(face.vertexIndices[k]);
            lo = std::min(lo, uv.x);
            hi = std::max(hi, uv.x);
            // v: 1 at the front, 0 at the back.
            EXPECT_NEAR(uv.y, p.z > 0.0 ? 1.0 : 0.0, 1e-9);
            // The wall face of the seam meets u = 1 (outer loop) or u = 0
            // (a hole, whose u runs backwards) at the loop's first point.
            if (NearPoint(p, -500.03, -500.03, p.z) && uv.x == 1.0)
                outerSeam = true;
            if (NearPoint(p, -199.97, -199.97, p.z) && uv.x == 0.0)
                holeSeam = true;
        }
        // No wall face wraps round the seam: each spans one side of a square.
        EXPECT_NEAR(hi - lo, 0.25, 1e-3) << "face " << f << (hole ? " (hole)" : "");
    }
    EXPECT_TRUE(outerSeam);
    EXPECT_TRUE(holeSeam);
}

TEST_F(ObjectXBuild, BackCapCoordinatesAreMirrored)
{
    PolyMesh* mesh = object(framedSquare(), style(bevel(kStraight)))->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    int checked = 0;
    for (int f = 0; f < mesh->polygonCount(); ++f) {
        const MeshFace& face = mesh->face(f);
        if (face.smoothingGroup == -1)
            continue;
        for (int k = 0; k < face.count; ++k) {
            const Vector3& p = mesh->point(face.vertexIndices[k]);
            const Vector3& uv = mesh->uv(face.uvIndices[k]);
            double u = (p.x + 500.03) / 1000.06, v = (p.y + 500.03) / 1000.06;
            EXPECT_NEAR(uv.x, p.z > 0.0 ? u : 1.0 - u, 1e-9);
            EXPECT_NEAR(uv.y, v, 1e-9);
            EXPECT_EQ(mesh->normal(face.normalIndices[k]).z, p.z > 0.0 ? 1.0 : -1.0);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// The smoothing groups of the front and the back cap faces.
void CapGroups(const PolyMesh& mesh, std::set<int>* front, std::set<int>* back)
{
    for (int f = 0; f < mesh.polygonCount(); ++f) {
        const MeshFace& face = mesh.face(f);
        if (face.smoothingGroup != -1)
            (mesh.point(face.vertexIndices[0]).z > 0.0 ? front : back)->insert(face.smoothingGroup);
    }
}

std::set<int> Shifted(const std::set<int>& groups, int by)
{
    std::set<int> shifted;
    for (int g : groups)
        shifted.insert(g + by);
    return shifted;
}

TEST_F(ObjectXBuild, TilesGiveTheCapFacesTheirSmoothingGroups)
{
    // Side 100 and tiles of 25: five columns and rows from -2 (25 tiles),
    // numbered from the tile at x, y -50; the lines at +-50 graze the
    // outline, so four by four tiles are cut.
    ObjectX* o = object(face({Square(0, 0, 100)}), style(bevel(kStraight)));
    o->setMeshingOn(true);
    o->setBestTileResolution(Vector2(25, 25));
    PolyMesh* mesh = o->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    std::set<int> groups, back;
    CapGroups(*mesh, &groups, &back);
    EXPECT_EQ(groups, (std::set<int>{1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14, 16, 17, 18, 19}));
    EXPECT_EQ(back, Shifted(groups, 25));  // the back cap follows the 25 tiles
    // Every face of a group lies in the group's tile.
    for (int f = 0; f < mesh->polygonCount(); ++f) {
        const MeshFace& face = mesh->face(f);
        if (face.smoothingGroup == -1 || mesh->point(face.vertexIndices[0]).z < 0.0)
            continue;
        int col = (face.smoothingGroup - 1) % 5, row = (face.smoothingGroup - 1) / 5;
        for (int k = 0; k < face.count; ++k) {
            const Vector3& p = mesh->point(face.vertexIndices[k]);
            EXPECT_GE(p.x, -50.0 + col * 25.0 - 0.1);
            EXPECT_LE(p.x, -50.0 + (col + 1) * 25.0 + 0.1);
            EXPECT_GE(p.y, -50.0 + row * 25.0 - 0.1);
            EXPECT_LE(p.y, -50.0 + (row + 1) * 25.0 + 0.1);
        }
    }

    // Without meshing the front cap is group 1 and the back cap one group
    // past the tile count of the (unused) grid.
    ObjectX* plain = object(face({Square(0, 0, 100)}), style(bevel(kStraight)));
    plain->setBestTileResolution(Vector2(25, 25));
    mesh = plain->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    std::set<int> plainFront, plainBack;
    CapGroups(*mesh, &plainFront, &plainBack);
    EXPECT_EQ(plainFront, (std::set<int>{1}));
    EXPECT_EQ(plainBack, (std::set<int>{26}));
}

TEST_F(ObjectXBuild, ComplexMitresOffsetEveryRing)
{
    // A stem 10 wide (10.06 after the front-face offset) and an inset whose
    // middle point (x -15) lies half-way to the deepest one (x -30): at depth
    // 20 the offsets are -3 and -6, and -6 swallows the stem.  Both methods
    // offset the middle ring by its own -3: the fast method's ring scaled
    // from the swallowed one is not sound, so it is the stem's offset region.
    const Outline inset = {{0, 0}, {-15, 15}, {-30, 30}, {-30, 70}, {0, 100}};
    const Outline stem = {{-5, 0}, {5, 0}, {5, 100}, {-5, 100}};
    struct Case {
        int method;
        double middleX;
    } cases[] = {{0, 2.03}, {1, 2.03}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mitre method " << c.method);
        ObjectXStyle* s = style(bevel(inset));
        s->setMitreMethod(c.method);
        PolyMesh* mesh = object(face({stem}), s)->mesh(1, nullptr);
        ASSERT_NE(mesh, nullptr);
        int middle = 0;
        for (int i = 0; i < mesh->pointCount(); ++i) {
            const Vector3& p = mesh->point(i);
            if (std::fabs(p.z - 7.0) > 1e-9)
                continue;
            EXPECT_NEAR(std::fabs(p.x), c.middleX, 1e-3) << p.x << ", " << p.y;
            ++middle;
        }
        EXPECT_GT(middle, 0);
    }
}

TEST_F(ObjectXBuild, DraftMeshingChoosesTheDraftValues)
{
    struct Case {
        bool draft;
        size_t groups;      // front cap groups of the square of side 100
        int sectionPoints;  // a straight wall of 20 cut at the edge meshing length
    } cases[] = {
        // Two columns; the rows of 40 start at -40 and the first two share
        // a group (tile numbers are truncated towards zero).
        {true, 2 * 3, 4},
        {false, 10 * 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draft ? "draft" : "best");
        ObjectX* o = object(face({Square(0, 0, 100)}), style(bevel(kStraight)));
        o->setMeshingOn(true);
        o->setDraftTileResolution(Vector2(50, 40));
        o->setBestTileResolution(Vector2(10, 20));
        o->setDraftEdgeMeshing(10.0);
        o->setBestEdgeMeshing(5.0);
        setDraftMeshing(c.draft);
        EXPECT_EQ(DraftMeshing(), c.draft);
        PolyMesh* mesh = o->mesh(1, nullptr);
        ASSERT_NE(mesh, nullptr);
        std::set<int> front, back;
        CapGroups(*mesh, &front, &back);
        EXPECT_EQ(front.size(), c.groups);
        BevelSection section;
        ASSERT_EQ(o->buildBevelSection(1, true, 0, section, 20.0, 1.0), 0);
        EXPECT_EQ(section.count(), c.sectionPoints);
    }
    setDraftMeshing(false);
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
