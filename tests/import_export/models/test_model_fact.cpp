// FACT models: extended reals against the 80-bit long double, hand-made
// files read (names, axes, elements, attributes, placement), our files read
// back, the writer's layout, and damaged files.
#include <cfloat>
#include <cmath>
#include <algorithm>
#include <cstring>

#include "import_export/models/ModelBytes.h"
#include "import_export/models/ModelCommon.h"
#include "import_export/models/ModelFact.h"
#include "tests/import_export/models/ModelFixture.h"

namespace {

// Tests the FACT reader and writer from both ends. Small helpers append nested chunks to a
// ByteWriter, and read_fact loads the resulting bytes from a temporary file so that names,
// corners, materials and placement can be compared with known values. In the other direction,
// scenes go through write_fact and are either read back or flattened into a chunk list whose sizes
// and offsets are checked byte by byte. Each import gets its own ImportScene, so names and counts
// from one read do not affect the next.
class ModelFact : public ModelTest {};

// An IFF chunk (or form, with its type) whose size is filled in.
void Chunk(ByteWriter& w, const char* id, const std::function<void()>& body, const char* type = nullptr)
{
    w.putBytes(id, 4);
    // Remembers where the size goes, because the length is not known until the body has run.
    // Chunks nested inside the body patch their own sizes first, since each keeps its own
    // position.
    size_t at = w.size();
    w.put32BE(0);
    if (type)
        w.putBytes(type, 4);
    body();
    // The size counts what follows the size field, so a form's four type bytes are included. A
    // form holding one chunk of 8 data bytes gets 4 + 16 = 20. No padding byte is added after an
    // odd length.
    w.patch32BE(at, static_cast<uint32_t>(w.size() - at - 4));
}

// The type is written after the size and before the body, so the children start 12 bytes from the
// start of the form.
void Form(ByteWriter& w, const char* type, const std::function<void()>& body)
{
    Chunk(w, "FORM", body, type);
}

// "GINF" with a name and a world matrix in file axes.
void Info(ByteWriter& w, const std::string& name, const Matrix4& world)
{
    Chunk(w, "GINF", [&] {
        // These 40 bytes put the name's length at offset 40 and its first character at 41, the
        // offsets InfoName reads.
        w.putZeros(4 + 4 + 4 + 24 + 4);
        w.put8(static_cast<unsigned>(name.size()));
        w.putBytes(name.data(), name.size());
        // Pads the name to a fixed 31 bytes so that the matrices start at offset 78 whatever its
        // length. The name must be at most 31 bytes long, because the subtraction is unsigned and
        // would wrap.
        w.putZeros(31 - name.size() + 4 + 2);
        // Four matrices of 16 reals at 12 bytes each, 192 bytes a matrix. The world matrix fills
        // the first and the other three are zero, so a placement seen after import comes from the
        // first.
        for (int m = 0; m < 4; ++m)
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 4; ++k)
                    PutFactReal(w, m == 0 ? world.m[r][k] : 0.0);
        w.putZeros(12);
    });
}

void Floats(ByteWriter& w, const char* id, std::initializer_list<float> values)
{
    Chunk(w, id, [&] {
        for (float v : values)
            w.putFloatBE(v);
    });
}

TEST_F(ModelFact, ExtendedRealsMatchTheLongDouble)
{
    // Exact equality is right here: the 64-bit mantissa holds a double's 53 bits and the wider
    // exponent holds its range, so nothing is rounded on the way out and back.
    for (double x : {0.0, 1.0, -1.0, 0.5, M_PI, 1e-300, 1e300, -123456.789}) {
        ByteWriter w;
        PutFactReal(w, x);
        ASSERT_EQ(w.size(), 12u);
        ByteReader r(w.bytes().data(), w.size());
        EXPECT_EQ(ReadFactReal(r), x);
        // The 80-bit long double: 64-bit mantissa, then sign and exponent.
        long double ld = x;
        // Copies the 10 value bytes and not the padding of the type. This relies on the
        // little-endian x87 layout, where bytes 0 to 7 are the mantissa and 8 to 9 the sign and
        // exponent. The file has them in big-endian order with two zero bytes between, so 1.0 is
        // 3F FF 00 00 80 and seven zeros.
        unsigned char raw[sizeof(long double)] = {};
        std::memcpy(raw, &ld, 10);
        std::vector<unsigned char> want{raw[9], raw[8], 0, 0};
        for (int k = 7; k >= 0; --k)
            want.push_back(raw[k]);
        EXPECT_EQ(w.bytes(), want) << x;
    }
    // Values that are not finite take the highest exponent, 7FFF. The mask leaves out the sign
    // bit, which is set for minus infinity. A NaN is not preserved: it reads back as an infinity.
    for (double big : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        ByteWriter w;
        PutFactReal(w, big);
        EXPECT_EQ(w.bytes()[0] & 0x7F, 0x7F);
        EXPECT_EQ(w.bytes()[1], 0xFF);
        ByteReader r(w.bytes().data(), w.size());
        EXPECT_TRUE(std::isinf(ReadFactReal(r)));
    }
    // The conversion mirrors z, and doing it twice gives the matrix back. Elements with one index
    // on the z axis change sign, such as the z translation 3 becoming -3, while m[2][2] is negated
    // twice and stays.
    Matrix4 m = Matrix4::rotationEuler(10, 20, 30);
    m.setTranslation(Vector3(1, 2, 3));
    EXPECT_TRUE(FactConvert(FactConvert(m)) == m);
    EXPECT_EQ(FactConvert(m).m[3][2], -3.0);
    EXPECT_EQ(FactConvert(m).m[2][0], -m.m[2][0]);
    EXPECT_EQ(FactConvert(m).m[2][2], m.m[2][2]);
}

TEST_F(ModelFact, ElementWidthsFollowTheVertexCount)
{
    // Vertex numbers in the file start at 1 and 0 marks an unused corner, so the count itself must
    // fit. 255 vertices need one byte and 256 already need two, although the highest zero-based
    // index would still be 255.
    const std::pair<long, int> cases[] = {{255, 1},   {256, 2},      {65535, 2},
                                          {65536, 3}, {16777215, 3}, {16777216, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(FactElementWidth(c.first), c.second) << c.first;
}

// Two groups: the first of four points with a triangle and a quad, a
// material and a placement; the second of 300 "DCOR" points.
std::vector<unsigned char> HandMadeFile(const Matrix4& world, double pivotZ, bool second = true)
{
    ByteWriter w;
    Form(w, "3DFL", [&] {
        Form(w, "FHDR", [&] { Chunk(w, "TVER", [&] { w.putZeros(8); }); });
        Floats(w, "CORD", {9, 9, 9});  // before any group: skipped
        Form(w, "GRUP", [&] {
            Form(w, "GHDR", [&] {
                Info(w, "Cube-Section 1", world);
                Chunk(w, "GLNK", [&] { w.putZeros(522); });
                // Twelve reals, with the pivot as the second triple: (1, 2, pivotZ). The reader's
                // mirroring turns a pivotZ of 3 into an origin z of -3.
                Chunk(w, "GSTR", [&] {
                    for (double v : {0.0, 0.0, 0.0, 1.0, 2.0, pivotZ, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
                        PutFactReal(w, v);
                });
                // The block is 58 bytes: a 2-byte number, two 4-byte colours, 8 zeros and the grey
                // make 22, and zeros fill the rest. Each colour has its alpha first, so the first
                // is red and the second green.
                Chunk(w, "GATR", [&] {
                    w.put16BE(10);
                    for (unsigned b : {255u, 255u, 0u, 0u, 255u, 0u, 255u, 0u})  // first, second colour
                        w.put8(b);
                    w.putZeros(8);
                    for (unsigned b : {255u, 64u, 64u, 64u})  // transparency as a grey, alpha 255
                        w.put8(b);
                    w.putZeros(58 - 22);
                });
            });
            Floats(w, "CORD", {1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0});
            Floats(w, "TVRT", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
            // A polygon record here is two zero bytes, four colour bytes and four vertex numbers.
            // With four points the numbers take one byte each, making 10 bytes. The first record,
            // 3 1 2 0, is a triangle because its fourth number is 0.
            Chunk(w, "ELEM", [&] {
                for (unsigned b : {0u, 0u, 255u, 1u, 2u, 3u, 3u, 1u, 2u, 0u})
                    w.put8(b);
                for (unsigned b : {0u, 0u, 255u, 1u, 2u, 3u, 1u, 2u, 3u, 4u})
                    w.put8(b);
                // The 2 matches the two bytes that follow it. A reader that skipped a different
                // amount would start the next record at the wrong byte.
                for (unsigned b : {0u, 7u, 0u, 0u, 0u, 2u, 9u, 9u})  // another record, skipped whole
                    w.put8(b);
                for (unsigned b : {0u, 0u, 255u, 1u, 2u, 3u, 1u, 2u, 90u, 0u})  // 90 is no vertex
                    w.put8(b);
            });
        });
        // Leaves the lambda, not HandMadeFile, so the outer form's size is still patched and the
        // shorter file stays well formed.
        if (!second)
            return;
        Form(w, "GRUP", [&] {
            Form(w, "GHDR", [&] { Info(w, "Cube-Section 2", Matrix4::identity()); });
            Chunk(w, "DCOR", [&] {
                // 300 points are more than one byte can number, and the group has no "ELEM", so it
                // must come in as points without faces. Each double is written high half first to
                // make it big-endian.
                for (int i = 0; i < 300; ++i)
                    for (double v : {1.0 + i, 2.0, 3.0}) {
                        uint64_t bits;
                        std::memcpy(&bits, &v, 8);
                        w.put32BE(static_cast<uint32_t>(bits >> 32));
                        w.put32BE(static_cast<uint32_t>(bits));
                    }
            });
        });
    });
    return w.bytes();
}

TEST_F(ModelFact, HandMadeFileGivesGroupsMaterialsAndPoints)
{
    Matrix4 moved = Matrix4::translationMatrix(5, 0, -7);  // (5, 0, 7) in the scene
    std::vector<unsigned char> bytes = HandMadeFile(moved, 3.0);
    std::string file = path("hand.fac");
    ASSERT_TRUE(dmxtest::WriteFileBytes(file, bytes));
    ImportScene in;
    // Takes the first group's name beforehand, so the import has to add ".1" to the object's name.
    // The name from the file is still kept as origName, and the material is named after the
    // changed one.
    new ObjectP(&in.scene, "Cube-Section 1");
    ASSERT_EQ(read_fact(file.c_str(), in.parent(), in.created), 0);
    ASSERT_EQ(in.count(), 2);
    ObjectP* a = in.object(0);
    EXPECT_STREQ(a->name(), "Cube-Section 1.1");
    EXPECT_STREQ(a->origName(), "Cube-Section 1");
    EXPECT_STREQ(in.object(1)->name(), "Cube-Section 2");
    const PolyMesh& m = a->polyMesh();
    ASSERT_EQ(m.pointCount(), 4);
    EXPECT_EQ(m.point(0).x, 1.0);
    EXPECT_EQ(m.point(0).y, 2.0);
    EXPECT_EQ(m.point(0).z, -3.0);
    ASSERT_EQ(FaceCount(m), 2);  // the record with vertex 90 keeps two corners: dropped
    EXPECT_EQ(m.face(0).count, 3);
    // The file's numbers 3, 1, 2 become the zero-based indices 2, 0, 1 in the same order. The
    // mirrored z does not reverse the corners.
    EXPECT_EQ(m.face(0).vertexIndices[0], 2);
    EXPECT_EQ(m.face(0).vertexIndices[1], 0);
    EXPECT_EQ(m.face(0).vertexIndices[2], 1);
    ASSERT_NE(m.face(1).uvIndices, nullptr);  // "TVRT" linked as the points are
    // The quad's third corner is vertex 3, whose "TVRT" entry is (1, 1, 0).
    EXPECT_EQ(m.uv(m.face(1).uvIndices[2]).x, 1.0);
    EXPECT_EQ(m.uv(m.face(1).uvIndices[2]).y, 1.0);
    MaterialX* mat = in.material("Cube-Section 1.1 Material");
    ASSERT_NE(mat, nullptr);
    EXPECT_STREQ(a->materialRef(0, true)->name(), "Cube-Section 1.1 Material");
    EXPECT_FLOAT_EQ(mat->diffuse().r, 1.0f);
    EXPECT_FLOAT_EQ(mat->diffuse().g, 0.0f);
    EXPECT_FLOAT_EQ(mat->ambient().g, 1.0f);
    // The grey of 64 in the file does not make the material transparent.
    EXPECT_EQ(mat->transparency(), 0.0);
    Vector3 t = a->worldMatrix().translation();
    EXPECT_NEAR(t.x, 5.0, 1e-9);
    EXPECT_NEAR(t.z, 7.0, 1e-9);
    EXPECT_NEAR(a->transform().origin().z, -3.0, 1e-9);
    const PolyMesh& d = in.object(1)->polyMesh();
    ASSERT_EQ(d.pointCount(), 300);
    EXPECT_EQ(d.point(0).x, 1.0);  // "DCOR" is not mirrored
    EXPECT_EQ(d.point(0).z, 3.0);
    EXPECT_STREQ(in.object(1)->materialRef(0, true)->name(), "defaultMtl");

    // An infinite matrix or pivot leaves the transform as it was.
    Matrix4 infinite = Matrix4::identity();
    infinite.m[3][0] = HUGE_VAL;
    ASSERT_TRUE(dmxtest::WriteFileBytes(file, HandMadeFile(infinite, HUGE_VAL)));
    ImportScene again;
    ASSERT_EQ(read_fact(file.c_str(), again.parent(), again.created), 0);
    EXPECT_TRUE(again.object(0)->transform().matrix() == Matrix4::identity());
    EXPECT_EQ(again.object(0)->transform().origin().z, 0.0);
}

TEST_F(ModelFact, DamagedFilesNeverCrash)
{
    // Leaves out the 300-point group, which keeps the file small for the run over damaged copies.
    std::vector<unsigned char> good = HandMadeFile(Matrix4::identity(), 1.0, false);
    std::string bad = path("bad.fac");
    ASSERT_TRUE(dmxtest::WriteFileBytes(bad, good));
    {
        // Reads the undamaged file first, so that a failure further down comes from the damage and
        // not from the file itself.
        ImportScene in;
        ASSERT_EQ(read_fact(bad.c_str(), in.parent(), in.created), 0);
        ASSERT_EQ(in.count(), 1);
        EXPECT_EQ(FaceCount(in.object(0)->polyMesh()), 2);
    }
    ForEachDamagedCopy(good, bad, [&] {
        ImportScene in;
        // Damage is not an error to the caller: the read still returns 0, whatever it could use.
        // The -1 below is for a file that is not there.
        EXPECT_EQ(read_fact(bad.c_str(), in.parent(), in.created), 0);
    });
    ImportScene in;
    EXPECT_EQ(read_fact(path("missing.fac").c_str(), in.parent(), in.created), -1);
}

struct FactChunk {
    std::string id;  // a form's type for "FORM"
    size_t at;       // of the data after the size (after the type for a form)
    uint32_t size;
};

// Every chunk of a file in order, descending into forms.
std::vector<FactChunk> WalkFact(const std::vector<unsigned char>& bytes)
{
    std::vector<FactChunk> out;
    ByteReader r(bytes.data(), bytes.size());
    // A chunk needs 8 bytes for its id and size, so fewer than that ends the walk.
    while (r.left() >= 8) {
        std::string id(reinterpret_cast<const char*>(r.here()), 4);
        r.skip(4);
        uint32_t size = r.u32BE();
        if (id == "FORM") {
            // The position is taken before the type is skipped, hence the + 4. Only the type is
            // skipped, so the loop goes on with the form's children and lists them right after it.
            // The size still counts the type: the data at this position is size - 4 bytes long.
            out.push_back({std::string(reinterpret_cast<const char*>(r.here()), 4), r.pos() + 4, size});
            r.skip(4);
        } else {
            out.push_back({id, r.pos(), size});
            r.skip(size);
        }
    }
    return out;
}

// Keeps file order, so the nth "CORD", "ELEM" and "GINF" belong to the same group as long as each
// group has one of each.
std::vector<FactChunk> Only(const std::vector<FactChunk>& all, const std::string& id)
{
    std::vector<FactChunk> out;
    for (const FactChunk& c : all)
        if (c.id == id)
            out.push_back(c);
    return out;
}

std::string InfoName(const std::vector<unsigned char>& bytes, const FactChunk& info)
{
    return std::string(reinterpret_cast<const char*>(&bytes[info.at + 41]), bytes[info.at + 40]);
}

TEST_F(ModelFact, SceneRoundTrip)
{
    ObjectP* c = cube();
    ObjectX* x = logo();
    // Sets a frame that the write has to leave unchanged; it is checked after the call and then
    // set back to 0 for the comparisons.
    SetProfileFrame(2);
    std::string file = path("scene.fac");
    ASSERT_EQ(write_fact(file.c_str(), list({c, x}), 1), 0);
    EXPECT_EQ(GetProfileMFrame(), 2);
    SetProfileFrame(0);
    std::vector<unsigned char> bytes = dmxtest::ReadFileBytes(file);
    // The outer form covers the whole file except its own 8 bytes of id and size.
    EXPECT_EQ(ByteReader(&bytes[4], 4).u32BE(), bytes.size() - 8);
    const unsigned char tver[] = {'T', 'V', 'E', 'R', 0, 0, 0, 8, 0, 0, 0, 0, 0xB6, 0x63, 0xF2, 0x2F};
    // Offset 24 follows the id, size and type of the outer form and of "FHDR", 12 bytes each.
    EXPECT_TRUE(std::equal(tver, tver + 16, bytes.begin() + 24));

    ImportScene in;
    ASSERT_EQ(read_fact(file.c_str(), in.parent(), in.created), 0);
    // Two sections for the cube and one for each of the logo's three frames.
    ASSERT_EQ(in.count(), 5);
    ObjectP* front = in.named("Cube-Section 1");
    ObjectP* back = in.named("Cube-Section 2");
    ASSERT_TRUE(front && back);
    EXPECT_EQ(FaceCount(front->polyMesh()), 3);
    EXPECT_EQ(FaceCount(back->polyMesh()), 3);
    std::vector<Vector3> cubePoints;
    for (int i = 0; i < 8; ++i)
        cubePoints.push_back(c->polyMesh().point(i));
    EXPECT_TRUE(SamePoints(front->polyMesh(), cubePoints));
    for (int f = 0; f < 3; ++f) {
        std::string name = "Logo-Frm" + std::to_string(f + 1) + "-Section 1";
        ObjectP* o = in.named(name);
        ASSERT_NE(o, nullptr) << name;
        PolyMesh m = meshAt(x, f);
        int records = 0;
        // A record holds up to four corners, and a larger polygon is split as a fan from its first
        // corner, two triangles to a record. n corners therefore take (n - 1) / 2 records rounded
        // down: 1 for 3 or 4, 2 for 5 or 6. Each record comes back as one face.
        for (int i = 0; i < m.polygonCount(); ++i)
            records += m.face(i).kind == 0 && m.face(i).count >= 3 ? (m.face(i).count - 1) / 2 : 0;
        EXPECT_EQ(FaceCount(o->polyMesh()), records);
        std::vector<Vector3> points;
        for (int i = 0; i < m.pointCount(); ++i)
            points.push_back(m.point(i));
        EXPECT_TRUE(SamePoints(o->polyMesh(), points));
        MaterialX* mat = in.material((name + " Material").c_str());
        ASSERT_NE(mat, nullptr);
        EXPECT_STREQ(o->materialRef(0, true)->name(), mat->name());
        EXPECT_NEAR(mat->diffuse().r, 1.0, 1e-9);
        EXPECT_NEAR(mat->diffuse().b, 0.0, 1e-9);
        EXPECT_EQ(mat->transparency(), 0.0);
    }
    // The ObjectP's sections carry no material.
    EXPECT_STREQ(front->materialRef(0, true)->name(), "defaultMtl");
}

TEST_F(ModelFact, WriterLayout)
{
    // Longer than the 31 bytes "GINF" has for a name, so the cut drops the section suffix and both
    // groups end up with the same name.
    ObjectP* o = new ObjectP(&scene, "A name of forty characters, for the GINF");
    ASSERT_EQ(std::strlen(o->name()), 40u);
    PolyMesh& m = o->polyMesh();
    for (int i = 0; i < 6; ++i)
        m.addPoint(Vector3(std::cos(i), std::sin(i), 0.5 * i));
    m.addUV(Vector3(0, 0, 0));
    m.addUV(Vector3(1, 0, 0));
    const int quad[4] = {0, 1, 2, 3}, penta[5] = {0, 1, 2, 3, 4};
    const int t1[3] = {0, 4, 5}, t2[3] = {0, 5, 1}, uv1[3] = {0, 0, 0}, uv2[3] = {1, 0, 0};
    // The quad is in part 0 and the other polygons are in part 3, so the writer makes two groups.
    m.addPolygon(0, 0, 4, quad, 0, nullptr, 0, nullptr, -1);
    m.addPolygon(0, 3, 5, penta, 0, nullptr, 0, nullptr, -1);
    m.addPolygon(0, 3, 3, t1, 3, uv1, 0, nullptr, -1);  // point 0 with UV 0 here, UV 1 below
    m.addPolygon(0, 3, 3, t2, 3, uv2, 0, nullptr, -1);
    const int line[2] = {0, 1};
    m.addPolygon(MeshLineKind, 0, 2, line, 0, nullptr, 0, nullptr, -1);
    o->updateMesh(1);
    std::string file = path("layout.fac");
    ASSERT_EQ(write_fact(file.c_str(), list({o}), 1), 0);
    std::vector<unsigned char> bytes = dmxtest::ReadFileBytes(file);
    std::vector<FactChunk> all = WalkFact(bytes);
    std::vector<FactChunk> infos = Only(all, "GINF");
    ASSERT_EQ(infos.size(), 2u);
    // 78 bytes up to the matrices, 4 * 192 for the matrices and 12 after them make 858. The child
    // count read below at 846 is the first of those last 12 bytes.
    for (const FactChunk& info : infos)
        EXPECT_EQ(info.size, 858u);
    EXPECT_EQ(bytes[infos[0].at + 40], 31);
    EXPECT_EQ(InfoName(bytes, infos[0]), "A name of forty characters, for");
    EXPECT_EQ(ByteReader(&bytes[infos[0].at + 36], 4).u32BE(), 0x24600007u);
    EXPECT_EQ(ByteReader(&bytes[infos[0].at + 846], 4).u32BE(), 1u);  // children of -Section 1
    EXPECT_EQ(ByteReader(&bytes[infos[1].at + 846], 4).u32BE(), 0u);
    // The second section's local matrix (the third) is the identity.
    ByteReader local(&bytes[infos[1].at + 78 + 2 * 192], 192);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(ReadFactReal(local), r == k ? 1.0 : 0.0);
    for (const char* id : {"GLNK", "GSTR"})
        for (const FactChunk& c : Only(all, id))
            EXPECT_EQ(c.size, std::string(id) == "GLNK" ? 522u : 144u);
    EXPECT_TRUE(Only(all, "GATR").empty());  // an ObjectP has no material
    // The quad: four vertices, zero normals and UVs, one element.
    std::vector<FactChunk> cord = Only(all, "CORD"), nvrt = Only(all, "NVRT"), tvrt = Only(all, "TVRT");
    std::vector<FactChunk> elem = Only(all, "ELEM");
    ASSERT_EQ(cord.size(), 2u);
    // Four vertices of three 4-byte floats.
    EXPECT_EQ(cord[0].size, 48u);
    EXPECT_EQ(nvrt[0].size, 48u);
    EXPECT_TRUE(std::all_of(&bytes[tvrt[0].at], &bytes[tvrt[0].at + 48], [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(std::vector<unsigned char>(&bytes[elem[0].at], &bytes[elem[0].at + elem[0].size]),
              (std::vector<unsigned char>{0, 0, 255, 127, 127, 127, 1, 2, 3, 4}));
    // Part 3: the pentagon is (1st, 2nd, 3rd, 4th) and (1st, 4th, 5th, 0);
    // point 0 with UVs 0 and 1 gives two vertices.
    EXPECT_GE(cord[1].size, 7u * 12);
    ByteReader e(&bytes[elem[1].at], elem[1].size);
    std::vector<std::vector<unsigned>> records;
    while (e.left() >= 10) {
        // Skips the two leading bytes and the four colour bytes to reach the vertex numbers.
        e.skip(6);
        // A braced list is evaluated from left to right, so the four reads stay in file order;
        // function arguments would not guarantee that.
        records.push_back({e.u8(), e.u8(), e.u8(), e.u8()});
    }
    // Two records for the pentagon and one for each triangle. The line polygon adds none.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1][0], records[0][0]);
    EXPECT_EQ(records[1][1], records[0][3]);
    EXPECT_NE(records[1][2], 0u);
    EXPECT_EQ(records[1][3], 0u);
    // Both triangles start at point 0 but with different UVs, so their first numbers must differ.
    EXPECT_NE(records[2][0], records[3][0]);

    // Names: a part 3 section after part 0.
    std::vector<FactChunk> groups = Only(all, "GRUP");
    ASSERT_EQ(groups.size(), 2u);
    ImportScene in;
    ASSERT_EQ(read_fact(file.c_str(), in.parent(), in.created), 0);
    ASSERT_EQ(in.count(), 2);
    // Both names were cut to the same 31 bytes, so the second object gets ".1" on import.
    EXPECT_STREQ(in.object(1)->name(), "A name of forty characters, for.1");

    // Only lines: the message, the object skipped, the file valid.
    ObjectP* lines = new ObjectP(&scene, "Lines");
    lines->polyMesh().addPoint(Vector3(0, 0, 0));
    lines->polyMesh().addPoint(Vector3(1, 0, 0));
    lines->polyMesh().addPolygon(MeshLineKind, 0, 2, line, 0, nullptr, 0, nullptr, -1);
    lines->updateMesh(1);
    ASSERT_EQ(write_fact(file.c_str(), list({lines}), 1), 0);
    EXPECT_TRUE(Only(WalkFact(dmxtest::ReadFileBytes(file)), "GRUP").empty());
    EXPECT_EQ(write_fact(path("no/such/folder/x.fac").c_str(), list({o}), 1), -1);
}

TEST_F(ModelFact, WideElementsReadAndWritten)
{
    // 256 vertices written: two-byte numbers.
    ObjectP* o = new ObjectP(&scene, "Wide");
    // The arc spans 255 * 0.02 = 5.1 radians, less than a full turn, so no two points coincide.
    for (int i = 0; i < 256; ++i)
        o->polyMesh().addPoint(Vector3(std::cos(i * 0.02), std::sin(i * 0.02), 0));
    for (int i = 1; i + 1 < 256; ++i) {
        const int t[3] = {0, i, i + 1};
        o->polyMesh().addPolygon(0, 0, 3, t, 0, nullptr, 0, nullptr, -1);
    }
    o->updateMesh(1);
    std::string file = path("wide.fac");
    ASSERT_EQ(write_fact(file.c_str(), list({o}), 1), 0);
    std::vector<unsigned char> bytes = dmxtest::ReadFileBytes(file);
    std::vector<FactChunk> elem = Only(WalkFact(bytes), "ELEM");
    ASSERT_EQ(elem.size(), 1u);
    // The fan has 254 triangles. Each record keeps four number slots even for a triangle, so it
    // takes 6 + 4 * 2 = 14 bytes.
    EXPECT_EQ(elem[0].size, 254u * (6 + 4 * 2));

    // A generated group of 65,536 vertices read with three-byte numbers.
    ByteWriter w;
    Form(w, "3DFL", [&] {
        // The group has no "GHDR", so it also shows that a group without name or matrix still
        // gives an object.
        Form(w, "GRUP", [&] {
            Chunk(w, "CORD", [&] {
                for (int i = 0; i < 65536; ++i) {
                    w.putFloatBE(static_cast<float>(i));
                    // The y of i % 3 keeps the triangle from being flat: its corners are (0, 0),
                    // (1, 1) and (65535, 0).
                    w.putFloatBE(static_cast<float>(i % 3));
                    w.putFloatBE(0.0f);
                }
            });
            Chunk(w, "ELEM", [&] {
                // Six leading bytes and four 3-byte numbers: 1, 2, 65536 (01 00 00) and 0. A
                // reader using two-byte numbers would split them differently. Less one, they are
                // the indices 0, 1 and 65535 checked below.
                for (unsigned b : {0u, 0u, 255u, 0u, 0u, 0u, 0u, 0u, 1u, 0u, 0u, 2u, 1u, 0u, 0u, 0u, 0u, 0u})
                    w.put8(b);
            });
        });
    });
    ASSERT_TRUE(dmxtest::WriteFileBytes(file, w.bytes()));
    ImportScene in;
    ASSERT_EQ(read_fact(file.c_str(), in.parent(), in.created), 0);
    ASSERT_EQ(in.count(), 1);
    const PolyMesh& m = in.object(0)->polyMesh();
    ASSERT_EQ(m.polygonCount(), 1);
    EXPECT_EQ(m.face(0).vertexIndices[0], 0);
    EXPECT_EQ(m.face(0).vertexIndices[1], 1);
    EXPECT_EQ(m.face(0).vertexIndices[2], 65535);
}

}  // namespace
