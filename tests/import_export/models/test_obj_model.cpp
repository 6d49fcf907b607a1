// OBJ models: scene export in groups per object, frame and section; import
// of one object per group, checked against assimp.
#include "tests/import_export/models/ModelFixture.h"

namespace {

class ObjModel : public ModelTest {};

// The CRLF export of a cube and a three-frame logo is checked first as text, then by assimp's
// counts, then by our own reader, so a fault shared by writer and reader can still show up.
TEST_F(ObjModel, SceneRoundTripAndAssimp)
{
    ObjectP* c = cube();
    ObjectX* x = logo();
    // The profile frame is set to 1, not 0, so that the check after the export can tell a restored
    // frame from one merely reset. It goes back to 0 afterwards because it is global state.
    SetProfileFrame(1);
    std::string file = path("scene.obj");
    ASSERT_EQ(write_obj(file.c_str(), list({c, x}), 1, true, "\r\n"), 0);
    EXPECT_EQ(GetProfileMFrame(), 1);
    SetProfileFrame(0);
    std::string text = dmxtest::ReadFileText(file);
    // A match at position 0 means the file begins with this header.
    EXPECT_EQ(text.rfind("#\r\n# *** Quorvane Dimensiator generated OBJ file ***\r\n#\r\n", 0), 0u);
    EXPECT_NE(text.find("# 8 vertices.\r\n"), std::string::npos);
    for (const char* g : {"g Cube-Section_1\r\n", "g Cube-Section_2\r\n", "g Logo-Frm1-Section_1\r\n",
                          "g Logo-Frm2-Section_1\r\n", "g Logo-Frm3-Section_1\r\n"})
        EXPECT_NE(text.find(g), std::string::npos) << g;

    // These start as the cube's totals, 6 faces of 4 corners making 24; the loop adds the logo's
    // mesh for each frame, as the file holds all three.
    int points = 8, faces = 6, corners = 24;
    for (int f = 0; f < 3; ++f) {
        PolyMesh m = meshAt(x, f);
        points += m.pointCount();
        faces += FaceCount(m);
        for (int i = 0; i < m.polygonCount(); ++i)
            corners += m.face(i).count;
    }
    if (HaveAssimp()) {
        AssimpCounts counts = AssimpInfo(file);
        EXPECT_EQ(counts.faces, faces);
        // Assimp is expected to report one vertex per face corner, so the cube counts as 24 and
        // not 8.
        EXPECT_EQ(counts.vertices, corners);
    }

    ImportScene in;
    ASSERT_EQ(read_obj(file.c_str(), in.parent(), in.created), 0);
    ObjectP* s1 = in.named("Cube-Section_1");
    ObjectP* s2 = in.named("Cube-Section_2");
    ASSERT_TRUE(s1 && s2);
    EXPECT_STREQ(s1->origName(), "Cube-Section_1");
    // The cube's six faces are split between two groups, so only their sum is fixed.
    EXPECT_EQ(FaceCount(s1->polyMesh()) + FaceCount(s2->polyMesh()), 6);
    std::vector<Vector3> cubePoints;
    for (int i = 0; i < 8; ++i)
        cubePoints.push_back(c->polyMesh().point(i));
    EXPECT_TRUE(SamePoints(s1->polyMesh(), cubePoints));
    int logoFaces = 0;
    for (int f = 1; f <= 3; ++f) {
        // Frame numbers in group names start at 1, while meshAt counts from 0.
        ObjectP* o = in.named("Logo-Frm" + std::to_string(f) + "-Section_1");
        ASSERT_NE(o, nullptr) << f;
        logoFaces += FaceCount(o->polyMesh());
    }
    // Only polygons of kind 0 in part 0 are counted, since part 0 is what the name suffix
    // Section_1 stands for.
    int logoWritten = 0;
    for (int f = 0; f < 3; ++f) {
        PolyMesh m = meshAt(x, f);
        for (int i = 0; i < m.polygonCount(); ++i)
            logoWritten += m.face(i).kind == 0 && m.face(i).part == 0;
    }
    // Without this, an empty logo would pass the comparison below as 0 equal to 0.
    EXPECT_GT(logoWritten, 0);
    EXPECT_EQ(logoFaces, logoWritten);
}

struct ObjCase {
    const char* text;
    std::vector<std::string> names;  // objects made, in order
    std::vector<int> corners;        // corners of the first object's polygons
    const char* console;             // expected in the console output
};

TEST_F(ObjModel, ImportCases)
{
    // In order: faces before the first group join A, and a second "g A" reopens it, giving A three
    // faces; -3 -2 -1 over three points means 1 2 3; reference 0 is reported as 3 and its corner
    // dropped, leaving a polygon of two; a backslash joins lines, giving four corners; a group
    // name ends at the first space, and texture reference 9 is reported zero-based as 8 without
    // losing the corner.
    const ObjCase cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", {"OBJ default"}, {3}, "OBJ import done.\n"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\ng A\nf 1 2 3\ng B\nf 2 4 3\ng A\nf 1 2 4\n",
         {"A", "B"},
         {3, 3, 3},
         ""},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n", {"OBJ default"}, {3}, ""},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\nf 1 2 3\n",
         {"OBJ default"},
         {2, 3},
         "OBJ Import: vertex reference 3 out of range !\n"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 \\\n 4 3\n", {"OBJ default"}, {4}, ""},
        {"v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\ng Name With\r\nf 1/9 2/-1/-7 3\r\n",
         {"Name"},
         {3},
         "OBJ Import: texture vertex reference 8 out of range !\n"},
    };
    for (const ObjCase& c : cases) {
        std::string file = path("case.obj");
        ASSERT_TRUE(dmxtest::WriteFileText(file, c.text));
        ImportScene in;
        testing::internal::CaptureStdout();
        ASSERT_EQ(read_obj(file.c_str(), in.parent(), in.created), 0);
        std::string console = testing::internal::GetCapturedStdout();
        // An empty expected text is found in any output, so those rows check nothing about the
        // console.
        EXPECT_NE(console.find(c.console), std::string::npos) << c.text << console;
        ASSERT_EQ(in.count(), static_cast<int>(c.names.size())) << c.text;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_STREQ(in.object(static_cast<int>(i))->origName(), c.names[i].c_str()) << c.text;
        const PolyMesh& m = in.object(0)->polyMesh();
        ASSERT_EQ(m.polygonCount(), static_cast<int>(c.corners.size())) << c.text;
        for (size_t i = 0; i < c.corners.size(); ++i)
            EXPECT_EQ(m.face(static_cast<int>(i)).count, c.corners[i]) << c.text;
    }
}

// The texture files a model names through its material library: each one
// missing is named in one line of the console, once; those found (beside
// the library, by a Windows path's own name) are not; a library missing is
// named too.  The model comes in either way.
TEST_F(ObjModel, MissingTexturesAreNamed)
{
    ASSERT_TRUE(dmxtest::WriteFileText(path("wood.png"), "not read"));
    // Material b has options before its file name, which must be skipped. Material c repeats
    // gone.png, which may be reported only once. No face uses a material, so the library alone
    // triggers the search.
    ASSERT_TRUE(dmxtest::WriteFileText(path("parts.mtl"), "newmtl a\nmap_Kd wood.png\nnewmtl b\n"
                                                          "map_Kd -s 1 1 1 gone.png\nnewmtl c\n"
                                                          "map_Bump C:\\art\\wood.png\nmap_Kd gone.png\n"));
    const std::string body = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    struct Case {
        std::string libraries;
        std::string console;
    };
    const Case cases[] = {
        {"mtllib parts.mtl\n", "Texture file not found: gone.png\n"},
        {"mtllib absent.mtl\n", "Material library file not found: absent.mtl\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.libraries);
        std::string file = path("textured.obj");
        ASSERT_TRUE(dmxtest::WriteFileText(file, c.libraries + body));
        ImportScene in;
        testing::internal::CaptureStdout();
        ASSERT_EQ(read_obj(file.c_str(), in.parent(), in.created), 0);
        std::string console = testing::internal::GetCapturedStdout();
        // The whole output is compared, so a repeated or extra line fails too.
        EXPECT_EQ(console, c.console + "OBJ import done.\n");
        EXPECT_EQ(in.count(), 1);
    }
}

TEST_F(ObjModel, TextureIndexFallsBackToNormalAndPivotIsTheBoxCentre)
{
    std::string text = "v 10 0 0\nv 12 0 0\nv 10 4 0\nvt 0 0\nvt 1 0\nvt 0 1\n";
    // Ten normals make 7 a valid normal index, while only three texture coordinates exist.
    for (int i = 0; i < 10; ++i)
        text += "vn 0 0 1\n";
    text += "g Tri\nf 1/1 2/7 3/3\n";
    std::string file = path("fallback.obj");
    ASSERT_TRUE(dmxtest::WriteFileText(file, text));
    ImportScene in;
    ASSERT_EQ(read_obj(file.c_str(), in.parent(), in.created), 0);
    ASSERT_EQ(in.count(), 1);
    const MeshFace& f = in.object(0)->polyMesh().face(0);
    // Corner 2/7: no texture index (7 > 3) but normal index 6; the lists do not
    // cover every corner, so the polygon keeps neither.
    EXPECT_EQ(f.count, 3);
    EXPECT_EQ(f.uvIndices, nullptr);
    // The box runs from 10 to 12 in x and 0 to 4 in y, so its centre is 11, 2.
    Vector3 o = in.object(0)->transform().origin();
    EXPECT_NEAR(o.x, 11.0, 1e-9);
    EXPECT_NEAR(o.y, 2.0, 1e-9);
    // With the origin at x = 11, a zero here shows that row 3 does not hold the offset.
    Matrix4 m = in.object(0)->transform().matrix();
    EXPECT_NEAR(m.m[3][0], 0.0, 1e-9);
}

TEST_F(ObjModel, UnassignedFacesAndFileNames)
{
    ObjectP* o = new ObjectP(&scene, "Mixed Up");
    PolyMesh& m = o->polyMesh();
    // The bits of i give the corners of a unit square: (0,0), (1,0), (0,1), (1,1).
    for (int i = 0; i < 4; ++i)
        m.addPoint(Vector3(i & 1, i >> 1, 0));
    const int a[3] = {0, 1, 2}, b[3] = {1, 3, 2};
    m.addPolygon(0, 0, 3, a, 0, nullptr, 0, nullptr, -1);
    // Part -1 belongs to no section, so this polygon goes to a group named after the object alone.
    // Its indices 1, 3, 2 are written one-based as 2 4 3.
    m.addPolygon(0, -1, 3, b, 0, nullptr, 0, nullptr, -1);
    std::string file = path("mixed.obj");
    ASSERT_EQ(write_obj(file.c_str(), list({o}), 1, false, "\n"), 0);
    std::string text = dmxtest::ReadFileText(file);
    EXPECT_NE(text.find("g Mixed_Up-Section_1\n#\nf 1 2 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("g Mixed_Up\n#\nf 2 4 3\n"), std::string::npos) << text;

    std::string name;
    // The frame is padded to four digits and put before the extension.
    ObjFrameFileName("take.obj", 12, name);
    EXPECT_EQ(name, "take.0012.obj");
    ObjFileName(std::string(300, 'a').c_str(), name);
    // 300 letters plus ".obj" make 304, so a long name is not cut.
    EXPECT_EQ(name.size(), 304u);
    EXPECT_EQ(write_obj(folder.file("no/such/dir.obj").c_str(), list({o}), 1, false, "\n"), -1);
}

}  // namespace
