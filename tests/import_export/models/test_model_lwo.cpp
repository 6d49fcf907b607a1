// LightWave models: our files read back and by assimp, hand-made LWO2 and
// LWOB files (layers, surfaces, maps, smoothing), the winding both ways,
// wide indices and damaged files.
#include <algorithm>
#include <cstring>

#include "import_export/models/ModelBytes.h"
#include "import_export/models/ModelCommon.h"
#include "tests/import_export/models/ModelFixture.h"
#include "tests/support/Outlines.h"

namespace {

class ModelLwo : public ModelTest {};

void Chunk(ByteWriter& w, const char* id, const std::function<void()>& body)
{
    w.putBytes(id, 4);
    size_t at = w.size();
    w.put32BE(0);
    body();
    w.patch32BE(at, static_cast<uint32_t>(w.size() - at - 4));
}

void S0(ByteWriter& w, const std::string& s)
{
    w.putBytes(s.data(), s.size());
    w.putZeros(s.size() % 2 == 0 ? 2 : 1);
}

void Sub(ByteWriter& w, const char* tag, std::initializer_list<float> values, bool envelope)
{
    w.putBytes(tag, 4);
    w.put16BE(static_cast<unsigned>(4 * values.size() + (envelope ? 2 : 0)));
    for (float v : values)
        w.putFloatBE(v);
    if (envelope)
        w.put16BE(0);
}

// The points and the one polygon of a triangle in the z = 0 plane.
void OneTriangle(ByteWriter& w)
{
    Chunk(w, "PNTS", [&] {
        for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
            w.putFloatBE(v);
    });
    Chunk(w, "POLS", [&] {
        w.putBytes("FACE", 4);
        for (unsigned v : {3u, 0u, 1u, 2u})
            w.put16BE(v);
    });
}

std::vector<Vector3> Points(const PolyMesh& m)
{
    std::vector<Vector3> out;
    for (int i = 0; i < m.pointCount(); ++i)
        out.push_back(m.point(i));
    return out;
}

// The cube of the fixture as file numbers: its own points and faces, whose
// cross products point outward in the file's (left-handed) numbers, as
// LightWave's clockwise-from-outside order does.
void CubeLayer(ByteWriter& w, const PolyMesh& cube, const char* name, unsigned tag)
{
    Chunk(w, "LAYR", [&] {
        w.put16BE(0);
        w.put16BE(0);
        w.putZeros(12);
        S0(w, name);
    });
    Chunk(w, "PNTS", [&] {
        for (int i = 0; i < cube.pointCount(); ++i)
            for (double v : {cube.point(i).x, cube.point(i).y, cube.point(i).z})
                w.putFloatBE(static_cast<float>(v));
    });
    Chunk(w, "POLS", [&] {
        w.putBytes("FACE", 4);
        for (int f = 0; f < cube.polygonCount(); ++f) {
            w.put16BE(static_cast<unsigned>(cube.face(f).count) | 0xC000);  // flag bits masked off
            for (int k = 0; k < cube.face(f).count; ++k)
                w.put16BE(static_cast<unsigned>(cube.face(f).vertexIndices[k]));
        }
    });
    Chunk(w, "PTAG", [&] {
        w.putBytes("SURF", 4);
        for (int f = 0; f < cube.polygonCount(); ++f) {
            w.put16BE(static_cast<unsigned>(f));
            w.put16BE(tag == 9 ? (f < 3 ? 0 : 1) : tag);
        }
    });
}

TEST_F(ModelLwo, SceneRoundTripAssimpAndWinding)
{
    ObjectP* c = cube();
    ObjectX* x = logo();
    ASSERT_GT(EnclosedVolume(c->polyMesh()), 0.0);
    SetProfileFrame(1);
    std::string file = path("scene.lwo");
    ASSERT_EQ(write_lwo(file.c_str(), list({c, x}), 40.0, true, 1), 0);
    EXPECT_EQ(GetProfileMFrame(), 1);
    SetProfileFrame(0);

    int faces = 6, corners = 24;
    for (int f = 0; f < 3; ++f) {
        PolyMesh m = meshAt(x, f);
        for (int i = 0; i < m.polygonCount(); ++i)
            if (m.face(i).kind == 0) {
                ++faces;
                corners += m.face(i).count;
            }
    }
    if (HaveAssimp()) {
        AssimpCounts counts = AssimpInfo(file);
        EXPECT_EQ(counts.faces, faces);
        EXPECT_EQ(counts.vertices, corners);
    }

    ImportScene in;
    ASSERT_EQ(read_lwo(file.c_str(), in.parent(), in.created, nullptr), 0);
    ASSERT_EQ(in.count(), 5);
    ObjectP* front = in.named("Cube-Section 1");
    ObjectP* back = in.named("Cube-Section 2");
    ASSERT_TRUE(front && back);
    EXPECT_STREQ(front->origName(), "Cube-Section 1");
    EXPECT_EQ(FaceCount(front->polyMesh()) + FaceCount(back->polyMesh()), 6);
    EXPECT_TRUE(SamePoints(front->polyMesh(), Points(c->polyMesh())));
    // The halves of the cube enclose its volume: the faces point outward.
    EXPECT_NEAR(EnclosedVolume(front->polyMesh()) + EnclosedVolume(back->polyMesh()), 8.0, 1e-4);
    for (int f = 0; f < 3; ++f) {
        ObjectP* o = in.named("Logo-Frm" + std::to_string(f + 1) + "-Section 1");
        ASSERT_NE(o, nullptr);
        EXPECT_STREQ(o->materialRef(0, true)->name(), "Red");
        EXPECT_TRUE(SamePoints(o->polyMesh(), Points(meshAt(x, f))));
    }
    MaterialX* red = in.material("Red");
    MaterialX* blue = in.material("Blue");
    ASSERT_TRUE(red && blue);
    EXPECT_FLOAT_EQ(red->diffuse().r, 1.0f);
    EXPECT_FLOAT_EQ(blue->diffuse().b, 1.0f);
    EXPECT_NEAR(blue->transparency(), 0.25, 1e-6);
    double s1 = 0, s2 = 0;
    blue->specular(&s1, &s2);
    EXPECT_NEAR(s1, 81.2, 1e-4);  // "GLOS" 0.4 and back
    EXPECT_NEAR(s2, 0.5, 1e-6);
    red->specular(&s1, &s2);
    EXPECT_NEAR(s1, 40.0, 1e-4);

    // The bytes: "GLOS" 0.4 for 81.2, "SMAN" 0.6981 for 40 degrees, the
    // quad's corners reversed.
    std::vector<unsigned char> bytes = dmxtest::ReadFileBytes(file);
    auto floatAfter = [&](const std::string& tag, size_t skip) {
        auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
        size_t k = static_cast<size_t>(at - bytes.begin()) + 6 + skip;
        return ByteReader(&bytes[k], 4).floatBE();
    };
    EXPECT_NEAR(floatAfter("SMAN", 0), 0.6981, 1e-4);
    // The surfaces follow the table: Red, then Blue.
    const std::string tag = "GLOS";
    auto glos = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(glos, bytes.end());
    glos = std::search(glos + 4, bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(glos, bytes.end());
    EXPECT_NEAR(ByteReader(&*(glos + 6), 4).floatBE(), 0.4, 1e-6);
    auto pols = std::search(bytes.begin(), bytes.end(), std::begin("POLSxxxxFACE"),
                            std::begin("POLSxxxxFACE") + 4);
    ASSERT_NE(pols, bytes.end());
    ByteReader q(&*(pols + 12), 10);
    EXPECT_EQ(q.u16BE(), 4u);
    std::vector<unsigned> quad{q.u16BE(), q.u16BE(), q.u16BE(), q.u16BE()};
    EXPECT_EQ(quad, (std::vector<unsigned>{3, 2, 1, 0}));  // unified vertices 0..3, reversed
}

TEST_F(ModelLwo, HandMadeLayersSurfacesAndMaps)
{
    PolyMesh cubeMesh;
    cubeMesh.copyFrom(cube()->polyMesh());
    ByteWriter w;
    Chunk(w, "FORM", [&] {
        w.putBytes("LWO2", 4);
        Chunk(w, "TAGS", [&] {
            S0(w, "Gold");
            S0(w, "Silver");
            S0(w, "Rough9");
        });
        CubeLayer(w, cubeMesh, "", 9);  // parts 0 and 1: two objects
        Chunk(w, "VMAP", [&] {          // only point 5
            w.putBytes("TXUV", 4);
            w.put16BE(2);
            S0(w, "uv");
            w.put16BE(5);
            w.putFloatBE(0.25f);
            w.putFloatBE(0.75f);
        });
        Chunk(w, "VMAP", [&] {  // a second map is ignored
            w.putBytes("TXUV", 4);
            w.put16BE(2);
            S0(w, "uv2");
            w.put16BE(1);
            w.putFloatBE(0.5f);
            w.putFloatBE(0.5f);
        });
        CubeLayer(w, cubeMesh, "Box", 2);
        Chunk(w, "SURF", [&] {
            S0(w, "Gold");
            S0(w, "");
            Sub(w, "COLR", {1.0f, 0.5f, 0.0f}, true);
            Sub(w, "DIFF", {0.5f}, true);
            Sub(w, "GLOS", {0.4f}, true);
            Sub(w, "XXXX", {1.0f, 2.0f}, false);
        });
        Chunk(w, "SURF", [&] {
            S0(w, "Silver");
            S0(w, "");
        });
        Chunk(w, "SURF", [&] {
            S0(w, "Rough9");
            S0(w, "");
            Sub(w, "SMAN", {0.5236f}, false);  // the last layer smooths at 30 degrees
        });
    });
    std::string file = path("hand.lwo");
    ASSERT_TRUE(dmxtest::WriteFileBytes(file, w.bytes()));
    ImportScene in;
    new MaterialX(&in.scene, "Rough9");
    float crease = 100.0f;
    ASSERT_EQ(read_lwo(file.c_str(), in.parent(), in.created, &crease), 0);
    ASSERT_EQ(in.count(), 3);
    EXPECT_STREQ(in.object(0)->name(), "Object 1");
    EXPECT_STREQ(in.object(1)->name(), "Object 2");
    EXPECT_STREQ(in.object(2)->name(), "Box");
    EXPECT_STREQ(in.object(0)->materialRef(0, true)->name(), "Gold");
    EXPECT_STREQ(in.object(1)->materialRef(0, true)->name(), "Silver");
    EXPECT_STREQ(in.object(2)->materialRef(0, true)->name(), "Rough9.1");
    MaterialX* gold = in.material("Gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_FLOAT_EQ(gold->diffuse().r, 0.5f);
    EXPECT_FLOAT_EQ(gold->diffuse().g, 0.25f);
    double s1 = 0, s2 = 0;
    gold->specular(&s1, &s2);
    EXPECT_NEAR(s1, 81.2, 1e-4);
    EXPECT_EQ(s2, 1.0);
    EXPECT_NEAR(in.material("Silver")->diffuse().r, 200.0 / 255, 1e-6);
    // The map: point 5 at (0.25, 0.75), the others at (0, 0).
    const PolyMesh& m = in.object(0)->polyMesh();
    ASSERT_GT(m.uvCount(), 0);
    for (int f = 0; f < m.polygonCount(); ++f)
        for (int k = 0; k < m.face(f).count; ++k) {
            ASSERT_NE(m.face(f).uvIndices, nullptr);
            const Vector3& p = m.point(m.face(f).vertexIndices[k]);
            const Vector3& uv = m.uv(m.face(f).uvIndices[k]);
            bool five = p.x == 1 && p.y == -1 && p.z == -1;  // point 5 mirrored
            EXPECT_EQ(uv.x, five ? 0.25 : 0.0);
            EXPECT_EQ(uv.y, five ? 0.75 : 0.0);
        }
    // Winding: LightWave's order reads as outward faces.
    EXPECT_NEAR(EnclosedVolume(in.object(2)->polyMesh()), 8.0, 1e-9);
    // Smoothed at 30 degrees, not the caller's 100: hard corners.
    EXPECT_EQ(in.object(2)->polyMesh().normalCount(), 24);
}

TEST_F(ModelLwo, LwobAndFilesWithoutSurfaceNames)
{
    ByteWriter w;
    Chunk(w, "FORM", [&] {
        w.putBytes("LWOB", 4);
        Chunk(w, "SRFS", [&] {
            S0(w, "First");
            S0(w, "Second");
        });
        Chunk(w, "PNTS", [&] {
            for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, 2.f, 3.f})
                w.putFloatBE(v);
        });
        Chunk(w, "POLS", [&] {
            for (unsigned v : {3u, 0u, 1u, 2u, 2u, 3u, 3u, 2u, 1u, 2u})
                w.put16BE(v);
        });
        Chunk(w, "SURF", [&] {
            S0(w, "Second");
            w.putBytes("COLR", 4);
            w.put16BE(4);
            for (unsigned b : {255u, 0u, 51u, 0u})
                w.put8(b);
            w.putBytes("TRAN", 4);
            w.put16BE(2);
            w.put16BE(128);
        });
    });
    std::string file = path("old.lwo");
    ASSERT_TRUE(dmxtest::WriteFileBytes(file, w.bytes()));
    ImportScene in;
    new ObjectP(&in.scene, "LWO group");
    ASSERT_EQ(read_lwo(file.c_str(), in.parent(), in.created, nullptr), 0);
    ASSERT_EQ(in.count(), 1);
    ObjectP* o = in.object(0);
    EXPECT_STREQ(o->name(), "LWO group.1");
    EXPECT_STREQ(o->origName(), "LWO group");
    EXPECT_STREQ(o->materialRef(0, true)->name(), "Second");
    EXPECT_EQ(FaceCount(o->polyMesh()), 2);
    bool mirrored = false;
    for (int i = 0; i < o->polyMesh().pointCount(); ++i)
        mirrored = mirrored || (o->polyMesh().point(i).y == 2.0 && o->polyMesh().point(i).z == -3.0);
    EXPECT_TRUE(mirrored);
    MaterialX* second = in.material("Second");
    EXPECT_FLOAT_EQ(second->diffuse().b, 0.2f);
    EXPECT_EQ(second->transparency(), 0.5);

    // No "TAGS": each layer's polygons make one object without a material.
    ObjectP* c = cube();
    PolyMesh cubeMesh;
    cubeMesh.copyFrom(c->polyMesh());
    ByteWriter bare;
    Chunk(bare, "FORM", [&] {
        bare.putBytes("LWO2", 4);
        CubeLayer(bare, cubeMesh, "Bare", 9);
    });
    ASSERT_TRUE(dmxtest::WriteFileBytes(file, bare.bytes()));
    ImportScene none;
    ASSERT_EQ(read_lwo(file.c_str(), none.parent(), none.created, nullptr), 0);
    ASSERT_EQ(none.count(), 1);
    EXPECT_EQ(FaceCount(none.object(0)->polyMesh()), 6);
    EXPECT_STREQ(none.object(0)->materialRef(0, true)->name(), "defaultMtl");
}

TEST_F(ModelLwo, WideIndicesAndDamagedFiles)
{
    // 65,282 points in a fan of triangles: indices from 65,280 take 4 bytes.
    ObjectP* fan = new ObjectP(&scene, "Fan");
    PolyMesh& m = fan->polyMesh();
    const int n = 65282;
    for (int i = 0; i < n; ++i)
        m.addPoint(Vector3(std::cos(i * 1e-4), std::sin(i * 1e-4), 0));
    for (int i = 1; i + 1 < n; ++i) {
        const int t[3] = {0, i, i + 1};
        m.addPolygon(0, 0, 3, t, 0, nullptr, 0, nullptr, -1);
    }
    std::string file = path("fan.lwo");
    ASSERT_EQ(write_lwo(file.c_str(), list({fan}), 30.0, false, 1), 0);
    std::vector<unsigned char> bytes = dmxtest::ReadFileBytes(file);
    const unsigned char wide[] = {0xFF, 0x00, 0xFF, 0x00};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), wide, wide + 4), bytes.end());

    // A small file damaged at every byte.
    PolyMesh cubeMesh;
    cubeMesh.copyFrom(cube()->polyMesh());
    ByteWriter w;
    Chunk(w, "FORM", [&] {
        w.putBytes("LWO2", 4);
        Chunk(w, "TAGS", [&] { S0(w, "S"); });
        CubeLayer(w, cubeMesh, "L", 0);
        Chunk(w, "POLS", [&] {  // a triangle with its corners as 4-byte indices
            w.putBytes("FACE", 4);
            w.put16BE(3);
            for (uint32_t v : {0xFF000001u, 0xFF000002u, 0xFF000003u})
                w.put32BE(v);
        });
        Chunk(w, "VMAP", [&] {
            w.putBytes("TXUV", 4);
            w.put16BE(2);
            S0(w, "uv");
            w.put16BE(1);
            w.putFloatBE(0.5f);
            w.putFloatBE(0.5f);
        });
        Chunk(w, "SURF", [&] {
            S0(w, "S");
            S0(w, "");
            Sub(w, "COLR", {1.0f, 0.5f, 0.0f}, true);
            Sub(w, "SMAN", {0.5f}, false);
        });
    });
    std::string bad = path("bad.lwo");
    ASSERT_TRUE(dmxtest::WriteFileBytes(bad, w.bytes()));
    {
        ImportScene in;
        ASSERT_EQ(read_lwo(bad.c_str(), in.parent(), in.created, nullptr), 0);
        ASSERT_EQ(in.count(), 1);
        EXPECT_EQ(FaceCount(in.object(0)->polyMesh()), 7);
    }
    ForEachDamagedCopy(w.bytes(), bad, [&] {
        ImportScene damaged;
        EXPECT_EQ(read_lwo(bad.c_str(), damaged.parent(), damaged.created, nullptr), 0);
    });
    // Forms nested 100,000 deep around a layer of one triangle: read
    // without recursion.
    ByteWriter tail;
    Chunk(tail, "LAYR", [&] { tail.putZeros(4 + 12 + 2); });
    OneTriangle(tail);
    const int depth = 100000;
    ByteWriter nested;
    for (int i = 0; i < depth; ++i) {
        nested.putBytes("FORM", 4);
        nested.put32BE(static_cast<uint32_t>(4 + 12 * (depth - i - 1) + tail.size()));
        nested.putBytes("LWO2", 4);
    }
    nested.putBytes(tail.bytes().data(), tail.size());
    ASSERT_TRUE(dmxtest::WriteFileBytes(bad, nested.bytes()));
    {
        ImportScene in;
        EXPECT_EQ(read_lwo(bad.c_str(), in.parent(), in.created, nullptr), 0);
        EXPECT_EQ(in.count(), 1);
    }
    ImportScene missing;
    EXPECT_EQ(read_lwo(path("missing.lwo").c_str(), missing.parent(), missing.created, nullptr), -1);
    EXPECT_EQ(write_lwo(path("no/such/folder/x.lwo").c_str(), list({fan}), 30.0, false, 1), -1);
}

// A cube written as two layers (one per material): a file cut inside the
// second layer keeps the first, and a chunk whose size runs past its form
// ends the walk there; the read's note says where.
TEST_F(ModelLwo, CutAndDamagedFilesKeepWhatWasReadAndSayWhere)
{
    std::string file = path("cube.lwo");
    ASSERT_EQ(write_lwo(file.c_str(), list({cube()}), 40.0, false, 1), 0);
    const std::vector<unsigned char> good = dmxtest::ReadFileBytes(file);
    auto second = [&](const char* tag) {  // where the second chunk of the tag starts
        auto first = std::search(good.begin(), good.end(), tag, tag + 4);
        return static_cast<size_t>(std::search(first + 4, good.end(), tag, tag + 4) - good.begin());
    };
    const size_t points = second("PNTS");
    ASSERT_LT(points, good.size());
    struct Case {
        std::vector<unsigned char> bytes;
        std::string note;
    };
    std::vector<Case> cases;
    cases.push_back({std::vector<unsigned char>(good.begin(), good.begin() + points + 8 + 12),
                     Format("The file ends at byte %zu, inside the chunk \"PNTS\" that starts at byte %zu.",
                            points + 20, points)});
    // Bytes after the form; the second point list claims more than the form holds.
    std::vector<unsigned char> damaged = good;
    damaged.insert(damaged.end(), 8, 0);
    damaged[points + 4] = 0x7F;
    cases.push_back({damaged, Format("The chunk \"PNTS\" at byte %zu runs past the end of the form that holds it "
                                     "(byte %zu).",
                                     points, good.size())});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ImportScene in;
        const std::string console = ReadCaptured(c.bytes, path("bad.lwo"), in, [](const char* p, ImportScene& to) {
            return read_lwo(p, to.parent(), to.created, nullptr);
        });
        ASSERT_EQ(in.count(), 1);
        EXPECT_EQ(FaceCount(in.object(0)->polyMesh()), 3);
        ExpectReadInPart(console, "bad.lwo", c.note);
    }
}

}  // namespace

// What the import made of one polygon of n corners: the points are the
// polygon's own, in its order, so the outline is point 0 to n - 1 (points
// added where it crosses itself come after them).
struct SplitFacts {
    int points = 0;
    int triangles = 0;    // the fan triangles of the faces
    bool allUsed = true;  // every corner in some face
    bool inside = true;   // every triangle within the projected outline
    double area = 0.0;    // of the triangles, projected
    double outlineArea = 0.0;
};

SplitFacts Split(const PolyMesh& m, int n)
{
    SplitFacts facts;
    facts.points = m.pointCount();
    Vector3 normal(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        const Vector3& a = m.point(i);
        const Vector3& b = m.point((i + 1) % n);
        normal = normal + Vector3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    normal = NormalizeVector3(normal);
    Vector3 u = NormalizeVector3(std::fabs(normal.x) > 0.5 ? Vector3(0, 1, 0).cross(normal)
                                                           : Vector3(1, 0, 0).cross(normal));
    Vector3 v = normal.cross(u);
    std::vector<Vector2> flat;
    for (int i = 0; i < m.pointCount(); ++i)
        flat.emplace_back(m.point(i).dot(u), m.point(i).dot(v));
    std::vector<Vector2> outline(flat.begin(), flat.begin() + n);
    for (int i = 0; i < n; ++i)
        facts.outlineArea += 0.5 * flat[i].cross(flat[(i + 1) % n]);
    facts.outlineArea = std::fabs(facts.outlineArea);
    auto winding = [&](const Vector2& q) { return dmxtest::WindingCount(outline, q); };
    std::vector<bool> used(m.pointCount(), false);
    for (int f = 0; f < m.polygonCount(); ++f) {
        const MeshFace& face = m.face(f);
        for (int k = 0; k < face.count; ++k)
            used[face.vertexIndices[k]] = true;
        for (int k = 1; k + 1 < face.count; ++k) {
            ++facts.triangles;
            const Vector2& a = flat[face.vertexIndices[0]];
            const Vector2& b = flat[face.vertexIndices[k]];
            const Vector2& c = flat[face.vertexIndices[k + 1]];
            facts.area += 0.5 * std::fabs((b - a).cross(c - a));
            // Points just inside the triangle's corners and its centre.
            for (const Vector2& q : {(a + b + c) * (1.0 / 3.0), a * 0.9 + (b + c) * 0.05, b * 0.9 + (a + c) * 0.05,
                                     c * 0.9 + (a + b) * 0.05})
                facts.inside = facts.inside && winding(q) != 0;
        }
    }
    for (bool b : used)
        facts.allUsed = facts.allUsed && b;
    return facts;
}

// Polygons that are not flat or cross themselves, one to a layer: each is
// split into pieces inside the region its outline, seen along the polygon's
// normal, winds round; where that outline is simple, the pieces are made of
// its own corners, n - 2 triangles in all, and cover it exactly (where it
// crosses itself, points are added there).
TEST_F(ModelLwo, WarpedAndSelfCrossingPolygons)
{
    struct Case {
        std::string name;
        std::vector<Vector3> corners;
        bool simpleOutline;
    };
    std::vector<Case> cases;
    for (double size : {1.0, 0.03}) {  // a star of 18 corners bent over a saddle
        Case warped{size == 1.0 ? "Star" : "SmallStar", {}, true};
        for (int i = 0; i < 18; ++i) {
            double a = 2.0 * M_PI * i / 18, r = i % 2 == 0 ? 1.0 : 0.45;
            warped.corners.push_back(Vector3(r * std::cos(a), r * std::sin(a), 0.6 * r * r * std::cos(2.0 * a)) *
                                     size);
        }
        cases.push_back(warped);
    }
    // A band of 18 corners around 225 degrees of a cylinder: seen along its
    // normal it folds over itself.
    Case band{"Band", {}, false};
    for (int i = 0; i < 18; ++i) {
        int k = i < 9 ? i : 17 - i;
        double a = 1.25 * M_PI * k / 8;
        band.corners.emplace_back(std::cos(a), std::sin(a), i < 9 ? 1.0 + 0.2 * (k % 2) : 0.0);
    }
    cases.push_back(band);
    cases.push_back({"BowTie", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, false});  // no Newell normal
    Case crossing{"Crossing", {}, false};  // 11 corners, every third joined
    for (int i = 0; i < 11; ++i) {
        double a = 2.0 * M_PI * 3 * i / 11, r = i % 2 == 0 ? 1.0 : 0.7;
        crossing.corners.emplace_back(r * std::cos(a), r * std::sin(a), 0.0);
    }
    cases.push_back(crossing);
    ByteWriter w;
    Chunk(w, "FORM", [&] {
        w.putBytes("LWO2", 4);
        for (size_t p = 0; p < cases.size(); ++p) {
            Chunk(w, "LAYR", [&] {
                w.put16BE(static_cast<unsigned>(p));
                w.put16BE(0);
                w.putZeros(12);
                S0(w, cases[p].name);
            });
            Chunk(w, "PNTS", [&] {
                for (const Vector3& q : cases[p].corners)
                    for (double v : {q.x, q.y, q.z})
                        w.putFloatBE(static_cast<float>(v));
            });
            Chunk(w, "POLS", [&] {
                w.putBytes("FACE", 4);
                w.put16BE(static_cast<unsigned>(cases[p].corners.size()));
                for (size_t k = 0; k < cases[p].corners.size(); ++k)
                    w.put16BE(static_cast<unsigned>(k));
            });
        }
    });
    std::string file = path("warped.lwo");
    ASSERT_TRUE(dmxtest::WriteFileBytes(file, w.bytes()));
    ImportScene in;
    ASSERT_EQ(read_lwo(file.c_str(), in.parent(), in.created, nullptr), 0);
    EXPECT_EQ(in.count(), static_cast<int>(cases.size()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectP* o = in.named(c.name);
        if (!o) {
            ADD_FAILURE() << "no object";
            continue;
        }
        int n = static_cast<int>(c.corners.size());
        SplitFacts facts = Split(o->polyMesh(), n);
        EXPECT_GT(facts.triangles, 0);
        EXPECT_GE(facts.points, n);
        if (c.simpleOutline) {
            EXPECT_TRUE(facts.inside);
            EXPECT_EQ(facts.points, n);  // no corner added
            EXPECT_TRUE(facts.allUsed);
            EXPECT_EQ(facts.triangles, n - 2);
            EXPECT_NEAR(facts.area, facts.outlineArea, 1e-9 + 1e-9 * facts.outlineArea);
        }
    }
}

// A rectangle given with two corners swapped (its area cancels: Newell's sum is
// only rounding) in a tilted plane is split in its own plane, its pieces
// covering the two triangles its outline winds round once, all facing one way;
// a polygon walked out and back along its edges encloses nothing and is
// dropped with its layer.
TEST_F(ModelLwo, TwistedQuadInATiltedPlaneAndAPolygonThatEnclosesNothing)
{
    const double ca = std::cos(0.5), sa = std::sin(0.5), cb = std::cos(0.3), sb = std::sin(0.3);
    auto turned = [&](double x, double y) {
        Vector3 q(x, ca * y, sa * y);
        return Vector3(cb * q.x - sb * q.y, sb * q.x + cb * q.y, q.z) + Vector3(70, -30, 45);
    };
    const std::vector<Vector3> given = {turned(0, 0), turned(40, 0), turned(40, 20), turned(0, 20)};
    const std::vector<Vector3> triangle = {{0, 0, 0}, {2, 0, 1}, {1, 2, 0}};
    ByteWriter w;
    Chunk(w, "FORM", [&] {
        w.putBytes("LWO2", 4);
        auto layer = [&](unsigned number, const char* name, const std::vector<Vector3>& points,
                         const std::vector<unsigned>& face) {
            Chunk(w, "LAYR", [&] {
                w.put16BE(number);
                w.put16BE(0);
                w.putZeros(12);
                S0(w, name);
            });
            Chunk(w, "PNTS", [&] {
                for (const Vector3& q : points)
                    for (double v : {q.x, q.y, q.z})
                        w.putFloatBE(static_cast<float>(v));
            });
            Chunk(w, "POLS", [&] {
                w.putBytes("FACE", 4);
                w.put16BE(static_cast<unsigned>(face.size()));
                for (unsigned k : face)
                    w.put16BE(k);
            });
        };
        layer(0, "Twisted", given, {0, 1, 3, 2});
        layer(1, "Nothing", triangle, {0, 1, 2, 1});
    });
    std::string file = path("twisted.lwo");
    ASSERT_TRUE(dmxtest::WriteFileBytes(file, w.bytes()));
    ImportScene in;
    ASSERT_EQ(read_lwo(file.c_str(), in.parent(), in.created, nullptr), 0);
    EXPECT_EQ(in.count(), 1);
    EXPECT_EQ(in.named("Nothing"), nullptr) << "a polygon that encloses nothing is kept";
    ObjectP* o = in.named("Twisted");
    ASSERT_NE(o, nullptr);
    const PolyMesh& m = o->polyMesh();
    // The import moves the model and turns it into our axes: the polygon's corners are its first
    // points, in the polygon's order.
    ASSERT_GE(m.pointCount(), 4);
    const std::vector<Vector3> quad = {m.point(0), m.point(1), m.point(3), m.point(2)};
    for (int k = 1; k < 4; ++k)
        ASSERT_NEAR(Vector3::distance(quad[k], quad[0]), Vector3::distance(given[k], given[0]), 1e-4);
    // The rectangle's plane from its diagonals, and the outline seen along it.
    const Vector3 axis = NormalizeVector3((quad[2] - quad[0]).cross(quad[3] - quad[1]));
    const Vector3 e1 = NormalizeVector3(quad[1] - quad[0]), e2 = axis.cross(e1);
    auto flat = [&](const Vector3& p) { return Vector2((p - quad[0]).dot(e1), (p - quad[0]).dot(e2)); };
    const dmxtest::Outline outline = {flat(quad[0]), flat(quad[1]), flat(quad[3]), flat(quad[2])};
    ASSERT_GT(m.polygonCount(), 0);
    std::vector<dmxtest::Outline> triangles;
    double turning = 0.0;
    for (int f = 0; f < m.polygonCount(); ++f) {
        const MeshFace& face = m.face(f);
        for (int k = 0; k < face.count; ++k)
            EXPECT_NEAR((m.point(face.vertexIndices[k]) - quad[0]).dot(axis), 0.0, 1e-4)
                << "a corner off the rectangle's plane";
        for (int k = 1; k + 1 < face.count; ++k) {
            dmxtest::Outline t = {flat(m.point(face.vertexIndices[0])), flat(m.point(face.vertexIndices[k])),
                                  flat(m.point(face.vertexIndices[k + 1]))};
            double area = (t[1] - t[0]).cross(t[2] - t[0]);
            if (turning == 0.0)
                turning = area;
            EXPECT_GT(area * turning, 0.0) << "a triangle turned over, or of no area";
            triangles.push_back(t);
        }
    }
    int wrong = 0;
    for (int i = 0; i < 41; ++i)
        for (int j = 0; j < 41; ++j) {
            Vector2 q(40 * (i + 0.3183) / 41, 20 * (j + 0.5772) / 41);
            int times = 0;
            for (const dmxtest::Outline& t : triangles)
                times += std::abs(dmxtest::WindingCount(t, q));
            wrong += times != (dmxtest::WindingCount(outline, q) != 0 ? 1 : 0);
        }
    EXPECT_EQ(wrong, 0) << "points covered other than once inside, or at all outside";
}

// An image the file names (a still in a CLIP) that is not found is named on
// the console; the model comes in without it.
TEST_F(ModelLwo, MissingImageIsNamed)
{
    ByteWriter w;
    Chunk(w, "FORM", [&] {
        w.putBytes("LWO2", 4);
        Chunk(w, "CLIP", [&] {
            w.put32BE(1);
            w.putBytes("STIL", 4);
            w.put16BE(16);
            S0(w, "Images/rust.png");
        });
        OneTriangle(w);
    });
    std::string file = path("clip.lwo");
    ASSERT_TRUE(dmxtest::WriteFileBytes(file, w.bytes()));
    ImportScene in;
    testing::internal::CaptureStdout();
    ASSERT_EQ(read_lwo(file.c_str(), in.parent(), in.created, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Texture file not found: Images/rust.png\n");
    EXPECT_EQ(in.count(), 1);
}
