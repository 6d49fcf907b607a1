// FACT models: extended reals against the 80-bit long double, hand-made
// files read (names, axes, elements, attributes, placement), our files read
// back, the writer's layout, and damaged files.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "import_export/models/ModelBytes.h"
#include "import_export/models/ModelCommon.h"
#include "import_export/models/ModelFact.h"
#include "tests/import_export/models/ModelFixture.h"

namespace {

// Builds FACT files byte by byte in memory, writes them to a temporary folder and checks what
// read_fact makes of them in a fresh scene. Chunk, Form, Info and Floats append to one ByteWriter,
// so nested calls give nested chunks; HandMadeFile joins them into the file that the reading and
// the damage tests share. The first two tests check real numbers, the z mirroring and element
// widths without any file.
class ModelFact : public ModelTest {};

// An IFF chunk (or form, with its type) whose size is filled in.
void Chunk(ByteWriter& w, const char* id, const std::function<void()>& body, const char* type = nullptr)
{
    w.putBytes(id, 4);
    // The size field's place is kept because the length is known only once the body has run. Inner
    // chunks are patched before outer ones.
    size_t at = w.size();
    w.put32BE(0);
    if (type)
        w.putBytes(type, 4);
    body();
    // The size counts what follows its own field, a form's type included. A TVER chunk of 8 zeros
    // gets 8, and the FHDR form around it gets 4 + 4 + 4 + 8 = 20. No byte is added after an odd
    // length.
    w.patch32BE(at, static_cast<uint32_t>(w.size() - at - 4));
}

void Form(ByteWriter& w, const char* type, const std::function<void()>& body)
{
    Chunk(w, "FORM", body, type);
}

// "GINF" with a name and a world matrix in file axes.
void Info(ByteWriter& w, const std::string& name, const Matrix4& world)
{
    Chunk(w, "GINF", [&] {
        w.putZeros(4 + 4 + 4 + 24 + 4);
        w.put8(static_cast<unsigned>(name.size()));
        w.putBytes(name.data(), name.size());
        // Zeros fill the name up to 31 bytes, so the matrices start at the same offset for names
        // up to that length: "Cube-Section 1" has 14 characters and takes 17 zeros, then 6 more
        // bytes follow.
        w.putZeros(31 - name.size() + 4 + 2);
        // Four matrices of 12-byte reals, row by row: the first holds the world matrix, the other
        // three are zero.
        for (int m = 0; m < 4; ++m)
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 4; ++k)
                    PutFactReal(w, m == 0 ? world.m[r][k] : 0.0);
        w.putZeros(12);
    });
}

// No count is written, only the chunk's size: 12 floats make 48 bytes, which is four points of
// three coordinates.
void Floats(ByteWriter& w, const char* id, std::initializer_list<float> values)
{
    Chunk(w, id, [&] {
        for (float v : values)
            w.putFloatBE(v);
    });
}

TEST_F(ModelFact, ExtendedRealsMatchTheLongDouble)
{
    for (double x : {0.0, 1.0, -1.0, 0.5, M_PI, 1e-300, 1e300, -123456.789}) {
        ByteWriter w;
        PutFactReal(w, x);
        ASSERT_EQ(w.size(), 12u);
        ByteReader r(w.bytes().data(), w.size());
        // Exact equality holds because a double's 53-bit mantissa fits whole into the 64 bits
        // written.
        EXPECT_EQ(ReadFactReal(r), x);
        // The 80-bit long double: 64-bit mantissa, then sign and exponent.
        long double ld = x;
        unsigned char raw[sizeof(long double)] = {};
        // Only 10 bytes carry the value; the rest of a long double is padding with no defined
        // content.
        std::memcpy(raw, &ld, 10);
        // The file has the bytes in big-endian order, with two zero bytes between exponent and
        // mantissa: 1.0 is 3F FF 00 00 80 and seven zeros.
        std::vector<unsigned char> want{raw[9], raw[8], 0, 0};
        for (int k = 7; k >= 0; --k)
            want.push_back(raw[k]);
        EXPECT_EQ(w.bytes(), want) << x;
    }
    for (double big : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        ByteWriter w;
        PutFactReal(w, big);
        // The mask drops the sign bit, so both infinities pass. NaN is written with the same full
        // exponent and reads back as an infinity.
        EXPECT_EQ(w.bytes()[0] & 0x7F, 0x7F);
        EXPECT_EQ(w.bytes()[1], 0xFF);
        ByteReader r(w.bytes().data(), w.size());
        EXPECT_TRUE(std::isinf(ReadFactReal(r)));
    }
    Matrix4 m = Matrix4::rotationEuler(10, 20, 30);
    m.setTranslation(Vector3(1, 2, 3));
    // The conversion negates the z row and the z column, so doing it twice gives the matrix back
    // exactly. The element where they cross is negated twice and stays as it was.
    EXPECT_TRUE(FactConvert(FactConvert(m)) == m);
    EXPECT_EQ(FactConvert(m).m[3][2], -3.0);
    EXPECT_EQ(FactConvert(m).m[2][0], -m.m[2][0]);
    EXPECT_EQ(FactConvert(m).m[2][2], m.m[2][2]);
}

TEST_F(ModelFact, ElementWidthsFollowTheVertexCount)
{
    // Elements number vertices from 1, so the count itself must fit the width: 255 still fits one
    // byte, 256 needs two.
    const std::pair<long, int> cases[] = {{255, 1}, {256, 2}, {65535, 2}, {65536, 3}, {16777215, 3}, {16777216, 4}};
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
                // The second triple holds the pivot; its z of 3 comes back as -3 in the object's
                // origin.
                Chunk(w, "GSTR", [&] {
                    for (double v : {0.0, 0.0, 0.0, 1.0, 2.0, pivotZ, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
                        PutFactReal(w, v);
                });
                Chunk(w, "GATR", [&] {
                    w.put16BE(10);
                    // Each colour is alpha, red, green, blue: the first reads back as a red
                    // diffuse, the second as a green ambient.
                    for (unsigned b : {255u, 255u, 0u, 0u, 255u, 0u, 255u, 0u})  // first, second colour
                        w.put8(b);
                    w.putZeros(8);
                    for (unsigned b : {255u, 64u, 64u, 64u})  // transparency as a grey, alpha 255
                        w.put8(b);
                    // 2 + 8 + 8 + 4 = 22 bytes are written so far; zeros bring the chunk to 58.
                    w.putZeros(58 - 22);
                });
            });
            Floats(w, "CORD", {1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0});
            Floats(w, "TVRT", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
            Chunk(w, "ELEM", [&] {
                // The last four bytes are the corners, one byte each for a group of four points. A
                // fourth corner of 0 means a triangle, so 3, 1, 2, 0 gives the indices 2, 0, 1.
                for (unsigned b : {0u, 0u, 255u, 1u, 2u, 3u, 3u, 1u, 2u, 0u})
                    w.put8(b);
                for (unsigned b : {0u, 0u, 255u, 1u, 2u, 3u, 1u, 2u, 3u, 4u})
                    w.put8(b);
                for (unsigned b : {0u, 7u, 0u, 0u, 0u, 2u, 9u, 9u})  // another record, skipped whole
                    w.put8(b);
                for (unsigned b : {0u, 0u, 255u, 1u, 2u, 3u, 1u, 2u, 90u, 0u})  // 90 is no vertex
                    w.put8(b);
            });
        });
        // Without the second group the file is over 7,200 bytes shorter, which matters where each
        // byte costs two reads.
        if (!second)
            return;
        Form(w, "GRUP", [&] {
            Form(w, "GHDR", [&] { Info(w, "Cube-Section 2", Matrix4::identity()); });
            Chunk(w, "DCOR", [&] {
                for (int i = 0; i < 300; ++i)
                    for (double v : {1.0 + i, 2.0, 3.0}) {
                        uint64_t bits;
                        // The double's bits are copied to an integer so that the high half can be
                        // written first, whatever the machine's byte order.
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
    // Takes the first group's name beforehand, so the object read must be renamed with ".1" while
    // origName() keeps the file's name. Its material is named after the new name.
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
    EXPECT_EQ(m.face(0).vertexIndices[0], 2);
    EXPECT_EQ(m.face(0).vertexIndices[1], 0);
    EXPECT_EQ(m.face(0).vertexIndices[2], 1);
    ASSERT_NE(m.face(1).uvIndices, nullptr);  // "TVRT" linked as the points are
    EXPECT_EQ(m.uv(m.face(1).uvIndices[2]).x, 1.0);
    EXPECT_EQ(m.uv(m.face(1).uvIndices[2]).y, 1.0);
    MaterialX* mat = in.material("Cube-Section 1.1 Material");
    ASSERT_NE(mat, nullptr);
    EXPECT_STREQ(a->materialRef(0, true)->name(), "Cube-Section 1.1 Material");
    EXPECT_FLOAT_EQ(mat->diffuse().r, 1.0f);
    EXPECT_FLOAT_EQ(mat->diffuse().g, 0.0f);
    EXPECT_FLOAT_EQ(mat->ambient().g, 1.0f);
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
    // A second scene keeps the objects and names of the first read out of this one.
    ImportScene again;
    ASSERT_EQ(read_fact(file.c_str(), again.parent(), again.created), 0);
    EXPECT_TRUE(again.object(0)->transform().matrix() == Matrix4::identity());
    EXPECT_EQ(again.object(0)->transform().origin().z, 0.0);
}

TEST_F(ModelFact, DamagedFilesNeverCrash)
{
    std::vector<unsigned char> good = HandMadeFile(Matrix4::identity(), 1.0, false);
    std::string bad = path("bad.fac");
    ASSERT_TRUE(dmxtest::WriteFileBytes(bad, good));
    {
        // The undamaged file must read whole first, or the damaged copies would prove little.
        ImportScene in;
        ASSERT_EQ(read_fact(bad.c_str(), in.parent(), in.created), 0);
        ASSERT_EQ(in.count(), 1);
        EXPECT_EQ(FaceCount(in.object(0)->polyMesh()), 2);
    }
    // Even a copy cut to no bytes must answer 0; only the file that can't be found, below, answers
    // -1. Each copy gets its own scene, so no objects pile up.
    ForEachDamagedCopy(good, bad, [&] {
        ImportScene in;
        EXPECT_EQ(read_fact(bad.c_str(), in.parent(), in.created), 0);
    });
    ImportScene in;
    EXPECT_EQ(read_fact(path("missing.fac").c_str(), in.parent(), in.created), -1);
}

}  // namespace
