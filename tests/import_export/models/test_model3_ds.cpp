// 3DS models: our files read back and by assimp, files assimp writes, the
// mapping of points, texture coordinates and colours, names, the limit, and
// damaged files.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "import_export/models/ModelBytes.h"
#include "import_export/models/ModelCommon.h"
#include "platform/win/win32.h"
#include "platform/win/scripted_user.h"
#include "tests/import_export/models/ModelFixture.h"

namespace {

class Model3DS : public ModelTest {};

// A chunk with its length filled in.
void Chunk3DS(ByteWriter& w, unsigned id, const std::function<void()>& body)
{
    size_t at = w.size();
    w.put16LE(id);
    w.put32LE(0);
    body();
    w.patch32LE(at + 2, static_cast<uint32_t>(w.size() - at));
}

TEST_F(Model3DS, SceneRoundTripAndAssimp)
{
    ObjectP* c = cube();
    ObjectX* x = logo();
    SetProfileFrame(2);
    std::string file = path("scene.3ds");
    ASSERT_EQ(write_3ds(file.c_str(), list({c, x}), 40.0, true, 1), 0);
    EXPECT_EQ(GetProfileMFrame(), 2);
    SetProfileFrame(0);

    int triangles = 12, corners = 36;
    for (int f = 0; f < 3; ++f) {
        PolyMesh tri;
        PolyMesh m = meshAt(x, f);
        FanSplitPolygons(m, tri, 3);
        triangles += tri.polygonCount();
        corners += 3 * tri.polygonCount();
    }
    if (HaveAssimp()) {
        AssimpCounts counts = AssimpInfo(file);
        EXPECT_EQ(counts.faces, triangles);
        EXPECT_EQ(counts.vertices, corners);
    }

    ImportScene in;
    float crease = 30.0f;
    ASSERT_EQ(read_3ds(file.c_str(), in.parent(), in.created, &crease), 0);
    MaterialX* r = in.material("Red");
    MaterialX* b = in.material("Blue");
    ASSERT_TRUE(r && b);
    EXPECT_FLOAT_EQ(r->diffuse().r, 1.0f);
    EXPECT_FLOAT_EQ(b->diffuse().b, 1.0f);
    EXPECT_NEAR(b->transparency(), 0.25, 1e-9);
    double s1 = 0, s2 = 0;
    r->specular(&s1, &s2);
    EXPECT_EQ(s1, 50.0);
    EXPECT_NEAR(s2, 0.3, 1e-9);
    ObjectP* front = in.named("Cube");
    ObjectP* back = in.named("Cube.1");
    ASSERT_TRUE(front && back);
    EXPECT_STREQ(back->origName(), "Cube");
    EXPECT_STREQ(front->materialRef(0, true)->name(), "Red");
    EXPECT_STREQ(back->materialRef(0, true)->name(), "Blue");
    EXPECT_EQ(FaceCount(front->polyMesh()) + FaceCount(back->polyMesh()), 12);
    std::vector<Vector3> cubePoints;
    for (int i = 0; i < 8; ++i)
        cubePoints.push_back(c->polyMesh().point(i));
    EXPECT_TRUE(SamePoints(front->polyMesh(), cubePoints));
    for (const char* name : {"Logo.1", "Logo.2", "Logo.3"})
        EXPECT_NE(in.named(name), nullptr) << name;
}

TEST_F(Model3DS, HandMadeFileMapsPointsUVsAndColours)
{
    ByteWriter w;
    Chunk3DS(w, 0x4D4D, [&] {
        Chunk3DS(w, 0xAFFF, [&] {
            Chunk3DS(w, 0xA000, [&] { w.putBytes("Orange7", 8); });
            Chunk3DS(w, 0xA020, [&] {
                Chunk3DS(w, 0x0011, [&] {
                    w.put8(255);
                    w.put8(128);
                    w.put8(0);
                });
            });
        });
        Chunk3DS(w, 0x4000, [&] {
            w.put8(0);  // unnamed
            Chunk3DS(w, 0x4100, [&] {
                Chunk3DS(w, 0x4110, [&] {
                    w.put16LE(4);
                    for (float v : {1.f, 2.f, 3.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
                        w.putFloatLE(v);
                });
                Chunk3DS(w, 0x4140, [&] {
                    w.put16LE(4);
                    for (float v : {2.25f, -0.5f, 1.0f, 3e10f, 0.f, 0.f, 0.5f, 0.5f})
                        w.putFloatLE(v);
                });
                Chunk3DS(w, 0x4120, [&] {
                    w.put16LE(3);
                    for (unsigned v : {0u, 1u, 2u, 0u, 1u, 2u, 3u, 0u, 0u, 1u, 900u, 0u})
                        w.put16LE(v);
                    Chunk3DS(w, 0x4130, [&] {
                        w.putBytes("Orange7", 8);
                        w.put16LE(3);
                        w.put16LE(0);
                        w.put16LE(1);
                        w.put16LE(40000);
                    });
                });
            });
        });
    });
    std::string file = path("hand.3ds");
    ASSERT_TRUE(dmxtest::WriteFileBytes(file, w.bytes()));
    ImportScene in;
    new MaterialX(&in.scene, "Orange7");  // the name is taken: "Orange7." made unique
    ASSERT_EQ(read_3ds(file.c_str(), in.parent(), in.created, nullptr), 0);
    MaterialX* m = in.material("Orange7.1");
    ASSERT_NE(m, nullptr);
    ColorRGBA d = m->diffuse();
    EXPECT_NEAR(d.r, 1.0, 1e-6);
    EXPECT_NEAR(d.g, 0.502, 1e-3);
    EXPECT_NEAR(d.b, 0.0, 1e-6);
    EXPECT_NEAR(d.a, 1.0, 1e-6);
    double s1 = -1, s2 = -1;
    m->specular(&s1, &s2);
    EXPECT_EQ(s1, 50.0);
    EXPECT_EQ(s2, 0.0);
    ASSERT_EQ(in.count(), 1);
    ObjectP* o = in.object(0);
    EXPECT_STREQ(o->name(), "Object 1");
    EXPECT_STREQ(o->materialRef(0, true)->name(), "Orange7.1");
    const PolyMesh& mesh = o->polyMesh();
    // The triangle with corner 900 is dropped; the two others stay.
    EXPECT_EQ(mesh.polygonCount(), 2);
    bool found = false;
    for (int i = 0; i < mesh.pointCount(); ++i)
        found = found || (mesh.point(i).x == 1.0 && mesh.point(i).y == 3.0 && mesh.point(i).z == -2.0);
    EXPECT_TRUE(found);
    ASSERT_EQ(mesh.uvCount() >= 2, true);
    std::vector<std::pair<double, double>> uvs;
    for (int i = 0; i < mesh.uvCount(); ++i)
        uvs.push_back({mesh.uv(i).x, mesh.uv(i).y});
    EXPECT_NE(std::find(uvs.begin(), uvs.end(), std::make_pair(0.25, 0.5)), uvs.end());
    EXPECT_NE(std::find(uvs.begin(), uvs.end(), std::make_pair(1.0, 0.0)), uvs.end());
    // Writing back: (1, 3, -2) is (1, 2, 3) in the file.
    std::string again = path("again.3ds");
    ASSERT_EQ(write_3ds(again.c_str(), list({o}), 40.0, false, 1), 0);
    std::vector<unsigned char> bytes = dmxtest::ReadFileBytes(again);
    ByteWriter want;
    for (float v : {1.f, 2.f, 3.f})
        want.putFloatLE(v);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), want.bytes().begin(), want.bytes().end()), bytes.end());
}

bool Holds(const std::vector<unsigned char>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

TEST_F(Model3DS, NamesAndTheLimit)
{
    ObjectP* c = cube("Rectangle1");
    ObjectX* x = logo();
    x->setName("Cube");
    SetProfileMFrameCount(12);
    std::string file = path("names.3ds");
    ASSERT_EQ(write_3ds(file.c_str(), list({c, x}), 40.0, false, 0), 0);
    std::vector<unsigned char> bytes = dmxtest::ReadFileBytes(file);
    EXPECT_TRUE(Holds(bytes, std::string("Rectangl\0", 9)));
    EXPECT_FALSE(Holds(bytes, "Rectangle"));
    for (int j = 1; j <= 12; ++j)
        EXPECT_TRUE(Holds(bytes, "Cube." + std::to_string(j) + std::string(1, '\0'))) << j;
    SetProfileMFrameCount(3);

    for (int points : {65534, 65535}) {
        ObjectP* big = new ObjectP(&scene, unique("big").c_str());
        for (int i = 0; i < points; ++i)
            big->polyMesh().addPoint(Vector3(i, 0, 0));
        const int t[3] = {0, 1, 2};
        big->polyMesh().addPolygon(0, 0, 3, t, 0, nullptr, 0, nullptr, -1);
        std::string out = path("big" + std::to_string(points) + ".3ds");
        dmxwin::QueueButton(IDOK);
        int before = dmxwin::LastMessageBox().count;
        int result = write_3ds(out.c_str(), list({big}), 40.0, false, 1);
        bool warned = dmxwin::LastMessageBox().count > before;
        if (points == 65535) {
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(warned);
            EXPECT_EQ(dmxwin::LastMessageBox().text,
                      "Warning: This export contains more data per object than the file format supports. Use "
                      "settings that create fewer polygons or export to a different file format.");
            EXPECT_FALSE(std::ifstream(out).good());
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_FALSE(warned);
            dmxwin::ClearAnswers();
        }
    }
}

TEST_F(Model3DS, AssimpWrittenFilesReadBack)
{
    if (!HaveAssimp())
        GTEST_SKIP() << "assimp not installed";
    // A cube and a UV sphere as OBJ, turned into 3DS by assimp.
    std::string obj = "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                      "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
    std::string sphere;
    const int rings = 6, segs = 8;
    sphere += "v 0 1 0\n";
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            double a = M_PI * r / rings, b = 2 * M_PI * s / segs;
            sphere += Format("v %f %f %f\n", std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b));
        }
    sphere += "v 0 -1 0\n";
    int last = 2 + (rings - 1) * segs;
    for (int s = 0; s < segs; ++s)
        sphere += Format("f 1 %d %d\n", 2 + (s + 1) % segs, 2 + s);
    for (int r = 0; r < rings - 2; ++r)
        for (int s = 0; s < segs; ++s) {
            int a = 2 + r * segs + s, b = 2 + r * segs + (s + 1) % segs;
            sphere += Format("f %d %d %d %d\n", a, b, b + segs, a + segs);
        }
    for (int s = 0; s < segs; ++s)
        sphere += Format("f %d %d %d\n", last, last - segs + s, last - segs + (s + 1) % segs);
    for (const std::string& text : {obj, sphere}) {
        std::string in = path("peer.obj"), out = path("peer.3ds");
        ASSERT_TRUE(dmxtest::WriteFileText(in, text));
        std::remove(out.c_str());
        RunCommand("assimp export '" + in + "' '" + out + "' > /dev/null 2>&1");
        ASSERT_TRUE(std::ifstream(out).good());
        AssimpCounts counts = AssimpInfo(out);
        ImportScene scene3ds;
        ASSERT_EQ(read_3ds(out.c_str(), scene3ds.parent(), scene3ds.created, nullptr), 0);
        // assimp counts a vertex per triangle corner.
        int corners = 0, faces = 0;
        for (int i = 0; i < scene3ds.count(); ++i) {
            const PolyMesh& m = scene3ds.object(i)->polyMesh();
            faces += FaceCount(m);
            for (int f = 0; f < m.polygonCount(); ++f)
                corners += m.face(f).count;
        }
        EXPECT_GT(faces, 0);
        EXPECT_EQ(faces, counts.faces);
        EXPECT_EQ(corners, counts.vertices);
    }
}

// A mesh chunk holding one triangle, stored moved by offset with the
// matching 0x4160 matrix (a translation).
void Triangle3DS(ByteWriter& w, const char* name, float offset)
{
    Chunk3DS(w, 0x4000, [&] {
        w.putBytes(name, std::strlen(name) + 1);
        Chunk3DS(w, 0x4100, [&] {
            Chunk3DS(w, 0x4110, [&] {
                w.put16LE(3);
                for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
                    w.putFloatLE(v + offset);
            });
            Chunk3DS(w, 0x4120, [&] {
                w.put16LE(1);
                for (unsigned v : {0u, 1u, 2u, 0u})
                    w.put16LE(v);
            });
            Chunk3DS(w, 0x4160, [&] {
                for (float v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, offset, offset, offset})
                    w.putFloatLE(v);
            });
        });
    });
}

// A track of one key at frame 0.
void Track3DS(ByteWriter& w, unsigned id, std::initializer_list<float> values)
{
    Chunk3DS(w, id, [&] {
        w.put16LE(0);
        w.putZeros(8);
        w.put32LE(1);
        w.put32LE(0);  // frame
        w.put16LE(0);  // no spline values
        for (float v : values)
            w.putFloatLE(v);
    });
}

// An object node (0xB002), or a node of the kind given (0xB003 a camera, ...).
void Node3DS(ByteWriter& w, unsigned id, const char* name, unsigned parent, const std::function<void()>& tracks,
             unsigned kind = 0xB002)
{
    Chunk3DS(w, kind, [&] {
        Chunk3DS(w, 0xB030, [&] { w.put16LE(id); });
        Chunk3DS(w, 0xB010, [&] {
            w.putBytes(name, std::strlen(name) + 1);
            w.put16LE(0);
            w.put16LE(0);
            w.put16LE(parent);
        });
        tracks();
    });
}

// Three copies of one triangle: the keyframer places two of them apart (one
// turned, scaled and moved about its pivot, below a parent that moves it
// too); the third has no node and stays where its mesh chunk puts it.
TEST_F(Model3DS, KeyframerPlacesMeshes)
{
    ByteWriter w;
    Chunk3DS(w, 0x4D4D, [&] {
        Chunk3DS(w, 0x3D3D, [&] {
            Triangle3DS(w, "Moved", 0.0f);
            Triangle3DS(w, "Turned", 5.0f);
            Triangle3DS(w, "Still", 3.0f);
        });
        Chunk3DS(w, 0xB000, [&] {
            Node3DS(w, 0, "Moved", 0xFFFF, [&] { Track3DS(w, 0xB020, {10.f, 0.f, 0.f}); });
            Node3DS(w, 1, "$$$DUMMY", 0xFFFF, [&] { Track3DS(w, 0xB020, {0.f, 5.f, 0.f}); });
            Node3DS(w, 2, "Turned", 1, [&] {
                Chunk3DS(w, 0xB013, [&] {
                    for (float v : {1.f, 0.f, 0.f})
                        w.putFloatLE(v);
                });
                Track3DS(w, 0xB020, {0.f, 15.f, 0.f});
                Track3DS(w, 0xB021, {static_cast<float>(M_PI / 2), 0.f, 0.f, 1.f});
                Track3DS(w, 0xB022, {2.f, 2.f, 2.f});
            });
        });
    });
    std::string file = path("placed.3ds");
    ASSERT_TRUE(dmxtest::WriteFileBytes(file, w.bytes()));
    ImportScene in;
    ASSERT_EQ(read_3ds(file.c_str(), in.parent(), in.created, nullptr), 0);
    ASSERT_EQ(in.count(), 3);
    // File points (X, Y, Z) are the scene's (X, Z, -Y).
    auto scene = [](double x, double y, double z) { return Vector3(x, z, -y); };
    struct Want {
        const char* name;
        std::vector<Vector3> points;
    };
    const Want wants[] = {
        {"Moved", {scene(10, 0, 0), scene(11, 0, 0), scene(10, 1, 0)}},
        // Less the pivot, doubled, turned a quarter about Z (clockwise, as
        // 3DS keys turn), moved to (0, 15, 0) and by the parent to (0, 20, 0).
        {"Turned", {scene(0, 22, 0), scene(0, 20, 0), scene(2, 22, 0)}},
        {"Still", {scene(3, 3, 3), scene(4, 3, 3), scene(3, 4, 3)}},
    };
    for (const Want& want : wants) {
        SCOPED_TRACE(want.name);
        ObjectP* o = in.named(want.name);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->polyMesh().pointCount(), 3);
        EXPECT_TRUE(SamePoints(o->polyMesh(), want.points));
    }
    if (HaveAssimp()) {  // assimp places the two it keeps alike (in the scene's axes)
        std::string obj = path("placed.obj");
        RunCommand("assimp export '" + file + "' '" + obj + "' > /dev/null 2>&1");
        std::istringstream lines(dmxtest::ReadFileText(obj));
        std::vector<Vector3> theirs;
        std::string line;
        while (std::getline(lines, line)) {
            double x, y, z;
            if (std::sscanf(line.c_str(), "v %lf %lf %lf", &x, &y, &z) == 3)
                theirs.push_back(Vector3(x, y, z));
        }
        EXPECT_EQ(theirs.size(), 6u);
        for (const char* name : {"Moved", "Turned"})
            EXPECT_TRUE(SamePoints(in.named(name)->polyMesh(), theirs)) << name;
    }
}

// A triangle whose node hangs below a camera (moved by its keys), a camera
// target, a light or a node the file lacks, beside one that has no node:
// the keyframer placement of the camera and the lights is not read, so the
// stored points are kept, beside the other triangle.
TEST_F(Model3DS, MeshBelowACameraTargetOrLightKeepsItsStoredPoints)
{
    auto scene = [](double x, double y, double z) { return Vector3(x, z, -y); };
    for (unsigned kind : {0xB003u, 0xB004u, 0xB005u, 0u}) {
        SCOPED_TRACE(kind);
        ByteWriter w;
        Chunk3DS(w, 0x4D4D, [&] {
            Chunk3DS(w, 0x3D3D, [&] {
                Triangle3DS(w, "Box", 2.0f);
                Triangle3DS(w, "Beside", 0.0f);
            });
            Chunk3DS(w, 0xB000, [&] {
                if (kind != 0)
                    Node3DS(
                        w, 0, "Camera01", 0xFFFF,
                        [&] {
                            Track3DS(w, 0xB020, {0.f, -100.f, 0.f});
                            Track3DS(w, 0xB020, {0.f, -50.f, 0.f});
                        },
                        kind);
                // Its keys are the box's place seen from the camera.
                Node3DS(w, 1, "Box", 0, [&] { Track3DS(w, 0xB020, {2.f, 102.f, 2.f}); });
            });
        });
        std::string file = path("camera.3ds");
        ASSERT_TRUE(dmxtest::WriteFileBytes(file, w.bytes()));
        ImportScene in;
        ASSERT_EQ(read_3ds(file.c_str(), in.parent(), in.created, nullptr), 0);
        ASSERT_EQ(in.count(), 2);
        EXPECT_TRUE(SamePoints(in.named("Box")->polyMesh(), {scene(2, 2, 2), scene(3, 2, 2), scene(2, 3, 2)}));
        EXPECT_TRUE(SamePoints(in.named("Beside")->polyMesh(), {scene(0, 0, 0), scene(1, 0, 0), scene(0, 1, 0)}));
    }
}

// Two nodes name one mesh (as a file with a copy of an object placed by a second node does): the
// first places it, whether the second comes before or after another node.
TEST_F(Model3DS, TheFirstNodeNamingAMeshPlacesIt)
{
    ByteWriter w;
    Chunk3DS(w, 0x4D4D, [&] {
        Chunk3DS(w, 0x3D3D, [&] { Triangle3DS(w, "Twice", 0.0f); });
        Chunk3DS(w, 0xB000, [&] {
            Node3DS(w, 0, "Twice", 0xFFFF, [&] { Track3DS(w, 0xB020, {10.f, 0.f, 0.f}); });
            Node3DS(w, 1, "$$$DUMMY", 0xFFFF, [&] { Track3DS(w, 0xB020, {0.f, 5.f, 0.f}); });
            Node3DS(w, 2, "Twice", 0xFFFF, [&] { Track3DS(w, 0xB020, {-20.f, 0.f, 0.f}); });
        });
    });
    std::string file = path("twice.3ds");
    ASSERT_TRUE(dmxtest::WriteFileBytes(file, w.bytes()));
    ImportScene in;
    ASSERT_EQ(read_3ds(file.c_str(), in.parent(), in.created, nullptr), 0);
    ASSERT_EQ(in.count(), 1);
    ObjectP* o = in.named("Twice");
    ASSERT_NE(o, nullptr);
    // File points (X, Y, Z) are the scene's (X, Z, -Y).
    EXPECT_TRUE(SamePoints(o->polyMesh(), {Vector3(10, 0, 0), Vector3(11, 0, 0), Vector3(10, 0, -1)}));
}

// A material's texture map whose file is missing is named on the console;
// one that lies beside the model is not.
TEST_F(Model3DS, MissingTextureIsNamed)
{
    ASSERT_TRUE(dmxtest::WriteFileText(path("BRICK.JPG"), "not read"));
    ByteWriter w;
    Chunk3DS(w, 0x4D4D, [&] {
        for (const char* texture : {"BRICK.JPG", "MARBLE.TGA"})
            Chunk3DS(w, 0xAFFF, [&] {
                Chunk3DS(w, 0xA000, [&] { w.putBytes(texture, 6); });
                Chunk3DS(w, 0xA200, [&] {
                    Chunk3DS(w, 0x0030, [&] { w.put16LE(100); });
                    Chunk3DS(w, 0xA300, [&] { w.putBytes(texture, std::strlen(texture) + 1); });
                });
            });
        Triangle3DS(w, "Wall", 0.0f);
    });
    std::string file = path("textured.3ds");
    ASSERT_TRUE(dmxtest::WriteFileBytes(file, w.bytes()));
    ImportScene in;
    testing::internal::CaptureStdout();
    ASSERT_EQ(read_3ds(file.c_str(), in.parent(), in.created, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Texture file not found: MARBLE.TGA\n");
    EXPECT_EQ(in.count(), 1);
}

TEST_F(Model3DS, DamagedFilesGiveObjectsOrNothing)
{
    ObjectP* c = cube();
    std::string file = path("good.3ds");
    ASSERT_EQ(write_3ds(file.c_str(), list({c}), 40.0, false, 1), 0);
    std::vector<unsigned char> good = dmxtest::ReadFileBytes(file);
    std::string bad = path("bad.3ds");
    auto readOnce = [&](const std::vector<unsigned char>& bytes) {
        ASSERT_TRUE(dmxtest::WriteFileBytes(bad, bytes));
        ImportScene in;
        EXPECT_EQ(read_3ds(bad.c_str(), in.parent(), in.created, nullptr), 0);
    };
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<unsigned char> bytes = good;
        bytes[i] ^= 0xFF;
        readOnce(bytes);
        readOnce(std::vector<unsigned char>(good.begin(), good.begin() + i));
    }
    // Lengths of 0 and below the header stop the walk; the objects before stay.
    for (uint32_t length : {0u, 3u, 0xFFFFFFFFu}) {
        std::vector<unsigned char> bytes = good;
        size_t at = bytes.size();
        bytes.insert(bytes.end(), {0x00, 0x40, 0, 0, 0, 0});
        for (int k = 0; k < 4; ++k)
            bytes[at + 2 + k] = static_cast<unsigned char>(length >> (8 * k));
        for (size_t k : {size_t(2), size_t(8)}) {  // the file and editor chunk lengths
            uint32_t n = static_cast<uint32_t>(bytes.size() - (k - 2));
            for (int b = 0; b < 4; ++b)
                bytes[k + b] = static_cast<unsigned char>(n >> (8 * b));
        }
        ASSERT_TRUE(dmxtest::WriteFileBytes(bad, bytes));
        ImportScene in;
        EXPECT_EQ(read_3ds(bad.c_str(), in.parent(), in.created, nullptr), 0);
        EXPECT_EQ(in.count(), 2) << length;
    }
    ImportScene in;
    EXPECT_EQ(read_3ds(path("missing.3ds").c_str(), in.parent(), in.created, nullptr), -1);
}

// Two cubes (two objects each, one per material): a file cut short keeps
// every object read before the cut, and a chunk whose length runs past the
// chunk that holds it ends the walk there; the read's note says where.
TEST_F(Model3DS, CutAndDamagedFilesKeepWhatWasReadAndSayWhere)
{
    std::string file = path("two.3ds");
    ASSERT_EQ(write_3ds(file.c_str(), list({cube("First"), cube("Second")}), 40.0, false, 1), 0);
    const std::vector<unsigned char> good = dmxtest::ReadFileBytes(file);
    auto at = [&](const char* name) {  // where the object chunk of that name starts
        auto found = std::search(good.begin(), good.end(), name, name + std::strlen(name) + 1);
        return static_cast<size_t>(found - good.begin()) - 6;
    };
    const size_t second = at("Second");
    struct Case {
        std::vector<unsigned char> bytes;
        int objects;
        std::string note;
    };
    std::vector<Case> cases;
    // One byte short: the second cube's last chunk, its matrix, loses a
    // byte of its last number; both cubes come in.
    cases.push_back({std::vector<unsigned char>(good.begin(), good.end() - 1), 4,
                     Format("The file ends at byte %zu, inside the chunk 0x4160 that starts at byte %zu.",
                            good.size() - 1, good.size() - 54)});
    cases.push_back({std::vector<unsigned char>(good.begin(), good.begin() + second + 10), 2,
                     Format("The file ends at byte %zu, inside the chunk 0x4000 that starts at byte %zu.",
                            second + 10, second)});
    // The first cube's point list claims more than its mesh chunk holds.
    std::vector<unsigned char> damaged = good;
    const size_t points = at("First") + 6 + 6 + 6;
    ASSERT_EQ(damaged[points], 0x10);
    ASSERT_EQ(damaged[points + 1], 0x41);
    damaged[points + 4] = 0x7F;
    cases.push_back(
        {damaged, 2,
         Format("The chunk 0x4110 at byte %zu runs past the end of the chunk that holds it (byte %zu).", points,
                second)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ImportScene in;
        const std::string console = ReadCaptured(c.bytes, path("bad.3ds"), in, [](const char* p, ImportScene& to) {
            return read_3ds(p, to.parent(), to.created, nullptr);
        });
        EXPECT_EQ(in.count(), c.objects);
        ExpectReadInPart(console, "bad.3ds", c.note);
    }
    ImportScene whole;
    ASSERT_EQ(read_3ds(file.c_str(), whole.parent(), whole.created, nullptr), 0);
    EXPECT_EQ(whole.count(), 4);
    EXPECT_EQ(TakeModelReadNote(), "");
}

}  // namespace
