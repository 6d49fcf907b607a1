// C4D models: our files read back, the layout of the chunks written, the
// picture libjpeg decodes, the axis mapping, the header check and damaged
// files.
#include <cstring>
#include <map>

#include "import_export/models/ModelBytes.h"
#include "import_export/models/ModelC4D.h"
#include "import_export/models/ModelCommon.h"
#include "tests/import_export/models/ModelFixture.h"

namespace {

// Checks write_c4d and read_c4d in two ways, by scene and by bytes. The scene checks export
// objects, read the file into an ImportScene and compare meshes, names and materials with the
// source. The layout checks run Walk over the bytes for a flat list of chunks, then read fields at
// fixed payload offsets with NameAt and FloatAt. The header and damage tests build small files by
// hand, whose lengths have to add up to the same sums the layout checks use.
class ModelC4D : public ModelTest {};

// One chunk head as Walk finds it. The id has its top byte masked off; the length counts the
// payload without the 8 bytes of the head.
struct C4DChunk {
    unsigned id;
    uint32_t length;
    size_t at;  // of the payload
};

// Every chunk of a written file, in order, descending into objects and
// materials (whose payloads are lists of chunks).
std::vector<C4DChunk> Walk(const std::vector<unsigned char>& bytes)
{
    std::vector<C4DChunk> out;
    std::vector<size_t> ends{bytes.size()};
    ByteReader r(bytes.data(), bytes.size());
    // The first 16 bytes are the file head, two tags each with a number, and not a chunk.
    r.seek(16);
    while (r.left() >= 8) {
        while (r.pos() >= ends.back())
            ends.pop_back();
        // Braced initialisers are evaluated left to right, so the id is sure to be read before the
        // length.
        C4DChunk c{r.u32BE() & 0xFFFFFF, r.u32BE(), 0};
        c.at = r.pos();
        out.push_back(c);
        // For a container the reader stays at the start of the payload, so the next turn reads its
        // first child. Other payloads are jumped over whole.
        if (c.id == 5020 || c.id == 5703)
            ends.push_back(r.pos() + c.length);
        else
            r.skip(c.length);
    }
    return out;
}

std::string NameAt(const std::vector<unsigned char>& bytes, size_t at)
{
    // A 16-bit big-endian count, then that many characters without a terminator: 00 03 52 65 64
    // gives Red.
    size_t n = (bytes[at] << 8) | bytes[at + 1];
    return std::string(reinterpret_cast<const char*>(&bytes[at + 2]), n);
}

float FloatAt(const std::vector<unsigned char>& bytes, size_t at)
{
    return ByteReader(&bytes[at], 4).floatBE();
}

TEST_F(ModelC4D, SceneRoundTripAndChunkLengths)
{
    ObjectP* c = cube();
    ObjectX* x = logo();
    // Frame 1 is set so that the check after the export can tell whether writing the logo's frames
    // puts the current frame back.
    SetProfileFrame(1);
    std::string file = path("scene.c4d");
    ASSERT_EQ(write_c4d(file.c_str(), list({c, x}), 40.0, 1), 0);
    EXPECT_EQ(GetProfileMFrame(), 1);
    SetProfileFrame(0);

    std::vector<unsigned char> bytes = dmxtest::ReadFileBytes(file);
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MC50");
    EXPECT_EQ(ByteReader(&bytes[4], 4).u32BE(), bytes.size() - 16);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "DOK5");
    EXPECT_EQ(ByteReader(&bytes[12], 4).u32BE(), 5190u);
    // Every length follows its formula; the names and levels of the objects.
    const size_t J = kC4DPictureSize;
    std::vector<C4DChunk> chunks = Walk(bytes);
    std::vector<std::string> objects, materials;
    std::vector<unsigned> levels;
    std::map<unsigned, int> seen;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const C4DChunk& k = chunks[i];
        ++seen[k.id];
        switch (k.id) {
        case 5703: {
            size_t name = NameAt(bytes, chunks[i + 1].at).size();
            materials.push_back(NameAt(bytes, chunks[i + 1].at));
            // 195 is 8 + 19 for the first child without name and picture, 8 + 66 for chunk 5900, 8
            // + 78 for 5908 and 8 for the zero chunk that ends the list.
            EXPECT_EQ(k.length, name + 195 + J);
            EXPECT_EQ(chunks[i + 1].length, name + 19 + J);
            break;
        }
        case 5020: {
            size_t points = 0, polygonBytes = 0, name = 0;
            bool sub = false;
            for (size_t j = i + 1; j < chunks.size() && chunks[j].id != 0; ++j) {
                const C4DChunk& s = chunks[j];
                if (s.id == 5021) {
                    // The name lies behind 8 bytes of numbers and seven groups of 12 bytes, so 92
                    // bytes in; its 2-byte count makes that the 94 below.
                    name = NameAt(bytes, s.at + 8 + 7 * 12).size();
                    objects.push_back(NameAt(bytes, s.at + 8 + 7 * 12));
                    levels.push_back(ByteReader(&bytes[s.at], 4).u32BE());
                    EXPECT_EQ(s.length, name + 94);
                }
                if (s.id == 5600)
                    points = ByteReader(&bytes[s.at], 4).u32BE();
                if (s.id == 5601 || s.id == 5602)
                    polygonBytes += s.length + 8;
                sub = sub || s.id == 5629;
            }
            // Each point costs 20 bytes, 12 of them its position in chunk 5600. A 5629 child,
            // expected just in sections at level 1, adds 16.
            EXPECT_EQ(k.length, 20 * points + name + polygonBytes + 251 + (sub ? 16 : 0));
            EXPECT_EQ(sub, levels.back() == 1);
            break;
        }
        case 2000: EXPECT_EQ(k.length, 132u); break;
        case 4000: EXPECT_EQ(k.length, 163u); break;
        case 5616: EXPECT_EQ(k.length, 71u); break;
        case 5612: EXPECT_EQ(k.length, 12u); break;
        case 5900: EXPECT_EQ(k.length, 66u); break;
        case 5908: EXPECT_EQ(k.length, 78u); break;
        default: break;
        }
    }
    // The ObjectP gives no material; "Logo" gives Red.
    EXPECT_EQ(materials, std::vector<std::string>{"Red"});
    EXPECT_EQ(objects, (std::vector<std::string>{"Cube-Section 1", "Cube-Section 2", "Logo-Frm1-Section 1",
                                                 "Logo-Frm2-Section 1", "Logo-Frm3-Section 1"}));
    // The second section of the cube hangs below the first at level 1, while each frame of the
    // logo starts again at level 0.
    EXPECT_EQ(levels, (std::vector<unsigned>{0, 1, 0, 0, 0}));
    EXPECT_EQ(seen[2000], 1);
    EXPECT_EQ(seen[4000], 1);

    ImportScene in;
    ASSERT_EQ(read_c4d(file.c_str(), in.parent(), in.created), 0);
    ASSERT_EQ(in.count(), 5);
    MaterialX* r = in.material("Red");
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->diffuse().r, 1.0f);
    EXPECT_FLOAT_EQ(r->diffuse().g, 0.0f);
    double s1 = 0, s2 = 0;
    r->specular(&s1, &s2);
    EXPECT_NEAR(s1, 40.0, 1e-4);
    EXPECT_NEAR(s2, 0.3, 1e-6);
    EXPECT_EQ(r->transparency(), 0.0);
    ObjectP* front = in.named("Cube-Section 1");
    ObjectP* back = in.named("Cube-Section 2");
    ASSERT_TRUE(front && back);
    EXPECT_EQ(FaceCount(front->polyMesh()), 3);
    EXPECT_EQ(FaceCount(back->polyMesh()), 3);
    std::vector<Vector3> cubePoints;
    for (int i = 0; i < 8; ++i)
        cubePoints.push_back(c->polyMesh().point(i));
    EXPECT_TRUE(SamePoints(front->polyMesh(), cubePoints));
    EXPECT_TRUE(SamePoints(back->polyMesh(), cubePoints));
    for (int f = 0; f < 3; ++f) {
        ObjectP* o = in.named("Logo-Frm" + std::to_string(f + 1) + "-Section 1");
        ASSERT_NE(o, nullptr);
        EXPECT_STREQ(o->materialRef(0, true)->name(), "Red");
        // Larger polygons are written as quads and triangles, so the source mesh is split the same
        // way before its faces are counted.
        PolyMesh quads;
        FanSplitPolygons(meshAt(x, f), quads, 4);
        EXPECT_EQ(FaceCount(o->polyMesh()), FaceCount(quads)) << f;
        // The texture coordinates come back on the corners.
        EXPECT_GT(o->polyMesh().uvCount(), 0);
        EXPECT_NE(o->polyMesh().face(0).uvIndices, nullptr);
    }
}

TEST_F(ModelC4D, PictureIsBaselineJpegOf64By64)
{
    ASSERT_GT(kC4DPictureSize, 4u);
    std::vector<unsigned char> jpeg(kC4DPicture, kC4DPicture + kC4DPictureSize);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    // The frame header: SOF0 (baseline), 8 bits, 64 x 64, 3 components.
    const unsigned char sof0[] = {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x40, 0x00, 0x40, 0x03};
    EXPECT_NE(std::search(jpeg.begin(), jpeg.end(), sof0, sof0 + sizeof sof0), jpeg.end());
    if (std::system("command -v djpeg > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "djpeg not installed";
    std::string file = path("picture.jpg");
    ASSERT_TRUE(dmxtest::WriteFileBytes(file, jpeg));
    std::string ppm = RunCommand("djpeg -pnm '" + file + "'");
    EXPECT_EQ(ppm.rfind("P6\n64 64\n255\n", 0), 0u);
    // The PPM head is 3 + 6 + 4 = 13 bytes, then come 3 bytes for each of 4096 pixels, 12301 in
    // all; a decode cut short would give fewer.
    EXPECT_EQ(ppm.size(), 13u + 64 * 64 * 3);
}

TEST_F(ModelC4D, SectionsLayoutAndMapping)
{
    // Parts 0, 1 and 2 of an ObjectX-like cube: levels 0, 1, 1; the later
    // sections with identity rows at (0, 0, 0).
    ObjectP* c = cube();
    c->polyMesh().face(5).part = 2;
    // An origin off zero shows whether points are written relative to the object. Matrix and mesh
    // are brought up to date before the export reads them.
    c->transform().setOrigin(Vector3(1, 0, 0));
    c->worldMatrixChanged();
    c->updateMesh(1);
    std::string file = path("parts.c4d");
    ASSERT_EQ(write_c4d(file.c_str(), list({c}), 30.0, 1), 0);
    std::vector<unsigned char> bytes = dmxtest::ReadFileBytes(file);
    std::vector<std::string> names;
    int material = -1;
    bool pointFound = false;
    for (const C4DChunk& k : Walk(bytes)) {
        if (k.id == 5021) {
            names.push_back(NameAt(bytes, k.at + 8 + 7 * 12));
            if (names.size() > 1) {
                EXPECT_EQ(ByteReader(&bytes[k.at], 4).u32BE(), 1u);
                // Of the twelve floats 0 to 2 are the position and 3 to 11 the three rows, so the
                // ones of the identity fall on 3, 7 and 11.
                for (int v = 0; v < 12; ++v)  // position (0, 0, 0), rows of the identity
                    EXPECT_EQ(FloatAt(bytes, k.at + 8 + 4 * v), v == 3 || v == 7 || v == 11 ? 1.0f : 0.0f) << v;
            }
        }
        // The material number fills the last 4 of the 71 payload bytes. Later sections overwrite
        // earlier ones, so the check after the loop sees the last.
        if (k.id == 5616)
            material = static_cast<int>(ByteReader(&bytes[k.at + 67], 4).u32BE());
        if (k.id == 5612) {
            // The angle goes out in radians times 5: 30 degrees is 0.5236, written as 2.618.
            EXPECT_NEAR(FloatAt(bytes, k.at + 8), 30.0 * 0.017453292 * 5.0, 1e-5);
        }
        if (k.id == 5600)
            for (uint32_t i = 0; i < ByteReader(&bytes[k.at], 4).u32BE(); ++i) {
                // Point (1, 1, 1) less the origin (1, 0, 0), z mirrored.
                size_t at = k.at + 8 + 12 * i;
                pointFound = pointFound || (FloatAt(bytes, at) == 0.0f && FloatAt(bytes, at + 4) == 1.0f &&
                                            FloatAt(bytes, at + 8) == -1.0f);
            }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Cube-Section 1", "Cube-Section 2", "Cube-Section 3"}));
    EXPECT_EQ(material, 0);
    EXPECT_TRUE(pointFound);

    // A quad and a triangle in one part with 100 points; a pentagon splits
    // into a quad and a triangle too.
    for (int corners : {0, 5}) {
        ObjectP* o = new ObjectP(&scene, corners ? "Penta" : "Mixed");
        PolyMesh& m = o->polyMesh();
        for (int i = 0; i < 100; ++i)
            m.addPoint(Vector3(std::cos(i * 0.0628), std::sin(i * 0.0628), 0));
        if (corners) {
            const int p[5] = {0, 20, 40, 60, 80};
            m.addPolygon(0, 0, 5, p, 0, nullptr, 0, nullptr, -1);
        } else {
            const int q[4] = {0, 25, 50, 75}, t[3] = {10, 40, 70};
            m.addPolygon(0, 0, 4, q, 0, nullptr, 0, nullptr, -1);
            m.addPolygon(0, 0, 3, t, 0, nullptr, 0, nullptr, -1);
        }
        o->updateMesh(1);
        std::string f = path("one.c4d");
        ASSERT_EQ(write_c4d(f.c_str(), list({o}), 30.0, 1), 0);
        std::vector<unsigned char> b = dmxtest::ReadFileBytes(f);
        std::map<unsigned, uint32_t> length;
        for (const C4DChunk& k : Walk(b))
            length[k.id] = k.length;
        // The payload has 8 bytes of its own head, then four 16-bit indices per quad or three per
        // triangle: 16 and 14 bytes.
        EXPECT_EQ(length[5602], 8u + 8u);
        EXPECT_EQ(length[5601], 6u + 8u);
        // Points that no face uses are not written: the quad and the triangle share none and give
        // 7, the pentagon gives 5, out of 100.
        size_t points = corners ? 5 : 7;
        size_t name = std::strlen(o->name()) + std::strlen("-Section 1");
        // For Penta this is 100 + 15 + 24 + 22 + 251 = 412, for Mixed 140 + 15 + 24 + 22 + 251 =
        // 452.
        EXPECT_EQ(length[5020], 20 * points + name + (8 + 16) + (6 + 16) + 251) << corners;
    }
}

TEST_F(ModelC4D, HeaderVersionAndDamagedFiles)
{
    ObjectX* x = logo();
    std::string file = path("good.c4d");
    ASSERT_EQ(write_c4d(file.c_str(), list({x}), 40.0, 0), 0);
    std::vector<unsigned char> good = dmxtest::ReadFileBytes(file);
    std::string bad = path("bad.c4d");
    // The edge of the version check: 4999 must be refused with nothing created, 5000 must give all
    // three frames of the logo.
    for (uint32_t version : {4999u, 5000u}) {
        std::vector<unsigned char> bytes = good;
        for (int b = 0; b < 4; ++b)
            bytes[12 + b] = static_cast<unsigned char>(version >> (24 - 8 * b));
        ASSERT_TRUE(dmxtest::WriteFileBytes(bad, bytes));
        ImportScene in;
        EXPECT_EQ(read_c4d(bad.c_str(), in.parent(), in.created), version == 4999 ? -1 : 0);
        EXPECT_EQ(in.count(), version == 4999 ? 0 : 3);
    }
    // A small fixture: one material with a 4-byte picture, then the two
    // sections of the cube.
    ASSERT_EQ(write_c4d(file.c_str(), list({cube()}), 40.0, 0), 0);
    std::vector<unsigned char> cubeFile = dmxtest::ReadFileBytes(file);
    ByteWriter m;
    m.putBytes("MC50", 4);
    // The size field stays 0 and the read below must still succeed, so the reader may not depend
    // on it.
    m.put32BE(0);
    m.putBytes("DOK5", 4);
    m.put32BE(5190);
    m.put32BE(5703);
    m.put32BE(1 + 195 + 4);
    m.put32BE(5704);
    m.put32BE(1 + 19 + 4);
    m.put16BE(1);
    m.putBytes("M", 1);
    m.putZeros(13);
    m.put32BE(4);
    m.putBytes("JPEG", 4);
    m.put32BE(5900);
    m.put32BE(66);
    m.putZeros(66);
    m.put32BE(5908);
    m.put32BE(78);
    m.putZeros(78);
    m.putZeros(8);
    std::vector<unsigned char> small = m.bytes();
    // The cube's own 16-byte head is dropped, so its chunks follow the material under a single
    // head.
    small.insert(small.end(), cubeFile.begin() + 16, cubeFile.end());
    ASSERT_TRUE(dmxtest::WriteFileBytes(bad, small));
    {
        ImportScene in;
        ASSERT_EQ(read_c4d(bad.c_str(), in.parent(), in.created), 0);
        EXPECT_EQ(in.count(), 2);
        EXPECT_NE(in.material("M"), nullptr);
    }
    // No result is checked here; what counts is that read_c4d returns for each copy, with a fresh
    // scene every time.
    ForEachDamagedCopy(small, bad, [&] {
        ImportScene in;
        read_c4d(bad.c_str(), in.parent(), in.created);
    });
    // Corner indices past the points and a material number past the table.
    ByteWriter w;
    w.putBytes("MC50", 4);
    w.put32BE(0);
    w.putBytes("DOK5", 4);
    w.put32BE(5190);
    w.put32BE(5020);
    w.put32BE(8 + 8 + 36 + 8 + 24 + 8 + 71 + 8);
    w.put32BE(5600);
    w.put32BE(8 + 36);
    w.put32BE(3);
    w.put32BE(0);
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        w.putFloatBE(v);
    w.put32BE(5602);
    w.put32BE(8 + 16);
    w.put32BE(2);
    w.put32BE(0);
    // Three points exist, so indices 0 to 2 are good. The first quad has three good corners, the
    // second just two, too few for a face; hence the single polygon expected below.
    for (unsigned v : {0u, 1u, 2u, 900u, 0u, 1u, 700u, 800u})
        w.put16BE(v);
    w.put32BE(5616);
    w.put32BE(71);
    w.putZeros(67);
    // Material 12 in a file that defines none; the object must still be created.
    w.put32BE(12);
    w.putZeros(8);
    w.putZeros(8);
    ASSERT_TRUE(dmxtest::WriteFileBytes(bad, w.bytes()));
    ImportScene in;
    ASSERT_EQ(read_c4d(bad.c_str(), in.parent(), in.created), 0);
    ASSERT_EQ(in.count(), 1);
    EXPECT_EQ(in.object(0)->polyMesh().polygonCount(), 1);
    // No 5021 chunk gives a name here, so the reader has to make one up.
    EXPECT_STREQ(in.object(0)->name(), "Object 1");
    ImportScene none;
    EXPECT_EQ(read_c4d(path("missing.c4d").c_str(), none.parent(), none.created), -1);
    EXPECT_EQ(write_c4d(path("no/such/folder/x.c4d").c_str(), list({x}), 40.0, 0), -1);
}

}  // namespace
