// Cinema 4D files: big-endian chunks of an int32 id (low 24 bits) and an
// int32 payload length; a chunk of id 0 and length 0 ends a list.  The
// file's z axis points the other way from the scene's.
#include "import_export/models/ModelC4D.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/BusyCursor.h"
#include "import_export/models/ModelBytes.h"
#include "import_export/models/ModelCommon.h"
#include "import_export/models/ModelFormats.h"
#include "materials/MaterialX.h"
#include "objects/MeshReshape.h"
#include "objects/ObjectP.h"
#include "objects/SceneObject.h"

namespace {

// ---- Writing ----

void PutVector(ByteWriter& w, double x, double y, double z)
{
    w.putFloatBE(static_cast<float>(x));
    w.putFloatBE(static_cast<float>(y));
    w.putFloatBE(static_cast<float>(z));
}

// A point, position or angle triple in file axes: (x, y, -z).
void PutMirrored(ByteWriter& w, const Vector3& v)
{
    PutVector(w, v.x, v.y, -v.z);
}

void PutString(ByteWriter& w, const std::string& s)
{
    // Takes 2 + size bytes, with no closing zero; the chunk lengths computed by the callers count
    // on this.
    w.put16BE(static_cast<unsigned>(s.size()));
    w.putBytes(s.data(), s.size());
}

void PutHeader(ByteWriter& w, unsigned id, size_t length)
{
    // The length covers the payload only, not these 8 bytes. It is written ahead of the payload
    // and not patched later, so each caller must work it out exactly or the reader loses its
    // place.
    w.put32BE(id);
    w.put32BE(static_cast<uint32_t>(length));
}

void PutInts(ByteWriter& w, std::initializer_list<uint32_t> values)
{
    for (uint32_t v : values)
        w.put32BE(v);
}

void PutReals(ByteWriter& w, std::initializer_list<float> values)
{
    for (float v : values)
        w.putFloatBE(v);
}

void PutBytes(ByteWriter& w, std::initializer_list<unsigned> values)
{
    for (unsigned v : values)
        w.put8(v);
}

// The fields 5900, 5902, 5903 and 5908 open with.
void PutChannel(ByteWriter& w, double r, double g, double b)
{
    // Writes 66 bytes: 12 + 4 + 2 (the empty string) + 4 + 4 + 12 + 28. The lengths of 5900 and
    // 5908 include this sum, and ReadChannel steps over the same fields.
    PutVector(w, r, g, b);
    w.putFloatBE(1.0f);
    PutString(w, "");
    w.putFloatBE(0.0f);
    w.put32BE(2);
    PutVector(w, 0.5, 0.5, 0.5);
    PutInts(w, {0xFFFFFFFFu, 0, 0, 0, 0, 1, 0});
}

void WriteMaterialC4D(ByteWriter& w, MaterialX* m)
{
    std::string name = m->name();
    // The outer length adds up the nested chunks with their headers: 8 + (name + 19 + picture) for
    // 5704, 8 + 66 for 5900, 8 + 78 for 5908 and 8 for the end chunk, which makes name + 195 +
    // picture.
    PutHeader(w, 5703, name.size() + 195 + kC4DPictureSize);
    // 19 is the string's 2 length bytes, 13 flag bytes and the 4 bytes of the picture size.
    PutHeader(w, 5704, name.size() + 19 + kC4DPictureSize);
    PutString(w, name);
    PutBytes(w, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1});
    w.put32BE(static_cast<uint32_t>(kC4DPictureSize));
    w.putBytes(kC4DPicture, kC4DPictureSize);
    ColorRGBA d = m->diffuse();
    PutHeader(w, 5900, 66);
    PutChannel(w, d.r, d.g, d.b);
    double s1 = 0.0, s2 = 0.0;
    m->specular(&s1, &s2);
    // 78 is the shared 66 bytes and the three 4-byte values after them.
    PutHeader(w, 5908, 78);
    PutChannel(w, 1.0, 1.0, 1.0);
    // The first specular value is stored reversed and scaled: 50 becomes 0.75, and readMaterial
    // turns 0.75 back into (1 - 0.75) * 200 = 50.
    w.putFloatBE(static_cast<float>(1.0 - s1 / 200.0));
    w.putFloatBE(static_cast<float>(s2));
    w.put32BE(0);
    PutHeader(w, 0, 0);
}

void WriteFixedChunks(ByteWriter& w)
{
    // The two chunks here have constant contents, so their lengths are constants too. Adding or
    // removing a value means changing the length by its size: 4 bytes for an int or a real, 1 for
    // a byte, 2 for an empty string.
    PutHeader(w, 2000, 132);
    PutReals(w, {600, 400, -600, 1, 1, 1, 0.785398f, -0.436332f, 0, 50});
    PutInts(w, {0, 0, 3});
    PutReals(w, {1, 0, 0, 0});
    w.put32BE(5);
    PutBytes(w, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1});
    w.put32BE(25);
    PutReals(w, {0, 1});
    PutInts(w, {0, 0, 0, 5});
    for (int i = 0; i < 5; ++i)
        PutBytes(w, {1, 1, 1, 0});

    PutHeader(w, 4000, 163);
    PutInts(w, {3, 320, 240, 3, 1, 6, 2, 2, 2, 0, 6, 6, 0, 0, 25});
    PutString(w, "");
    PutString(w, "");
    PutInts(w, {0, 3, 0, 0, 0, 0, 0});
    PutBytes(w, {0, 1});
    w.put32BE(4);
    PutReals(w, {1});
    PutBytes(w, {1, 1, 1, 1, 1, 0, 0, 0, 0});
    PutReals(w, {4, 3, 1, 1, 1, 0.15f, 0, 1, 0, 1});
    PutInts(w, {0, 36, 3});
}

// What WriteSectionC4D needs for one object chunk. The mesh is borrowed and holds all parts of the
// object; part picks the faces to write.
struct SectionC4D {
    const PolyMesh* mesh;
    int part;
    std::string name;
    Matrix4 matrix;
    Transform transform;
    double hardShadingAngle;
    int material;  // 1-based number in the table, 0 for none
};

// One object chunk (5020) for one material section.
void WriteSectionC4D(ByteWriter& w, const SectionC4D& s)
{
    PolyMesh part, mesh;
    // The section's faces are taken out first, then corners and vertices are unified, since the
    // file has one UV for each point and no separate UV indices for polygons.
    ExtractMeshPart(*s.mesh, part, s.part);
    UnifyCornerVertices(part, mesh);
    // Quads and triangles go into separate chunks, so their face numbers are sorted first. Faces
    // of any other kind or corner count are not written; write_c4d has already split larger
    // polygons to at most 4 corners.
    std::vector<int> quads, triangles;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        const MeshFace& f = mesh.face(i);
        if (f.kind == MeshFaceKind && f.count == 4)
            quads.push_back(i);
        else if (f.kind == MeshFaceKind && f.count == 3)
            triangles.push_back(i);
    }
    const size_t points = static_cast<size_t>(mesh.pointCount());
    // From 65536 points on, the indices take 4 bytes and the polygon chunks have other ids; below
    // that, 2 bytes hold every index.
    const bool wide = points >= 65536;
    const size_t index = wide ? 4 : 2;
    size_t polygonBytes = 0;
    // Each polygon chunk adds 16 bytes to its indices: 8 for the header and 8 for the two ints
    // before the list. An empty list writes no chunk and must add nothing.
    if (!quads.empty())
        polygonBytes += 4 * index * quads.size() + 16;
    if (!triangles.empty())
        polygonBytes += 3 * index * triangles.size() + 16;

    // The origin is kept before the reset below, because the points of every section are written
    // relative to it, also where the section's own transform is cleared.
    Vector3 origin = s.transform.origin();
    Transform t = s.transform;
    int level = s.part == 0 ? 0 : 1;
    if (level != 0)
        t.reset();
    // The length must match all that follows. Each point takes 8 bytes of UV and 12 of position;
    // 251 is the fixed bytes of the chunks that are always written, end chunk included; 16 is the
    // 5629 chunk. A chunk added below must be added here too.
    PutHeader(w, 5020, 20 * points + s.name.size() + polygonBytes + 251 + (s.part > 0 ? 16 : 0));
    PutHeader(w, 5100, 0);
    // 94 is two ints (8), seven vectors (84) and the string's length field (2).
    PutHeader(w, 5021, s.name.size() + 94);
    PutInts(w, {static_cast<uint32_t>(level), 4});
    PutMirrored(w, s.matrix.transformPoint(t.origin()));
    for (int r = 0; r < 3; ++r) {
        // Mirroring z on both sides of the matrix flips the z of the first two rows and the x and
        // y of the third; the third row's z is flipped twice and stays. A third row of (0.6, 0,
        // 0.8) is stored as (-0.6, 0, 0.8), and the identity stays the identity.
        Vector3 row = s.matrix.row(r);
        if (r < 2)
            PutMirrored(w, row);
        else
            PutVector(w, -row.x, -row.y, row.z);
    }
    PutMirrored(w, t.origin());
    Vector3 scale = t.scale();
    PutVector(w, scale.x, scale.y, scale.z);
    PutMirrored(w, t.rotate());
    PutString(w, s.name);

    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<int>& list = pass == 0 ? quads : triangles;
        if (list.empty())
            continue;
        int corners = pass == 0 ? 4 : 3;
        unsigned id = wide ? (pass == 0 ? 5654 : 5653) : (pass == 0 ? 5602 : 5601);
        PutHeader(w, id, corners * index * list.size() + 8);
        PutInts(w, {static_cast<uint32_t>(list.size()), 0});
        for (int i : list)
            for (int k = 0; k < corners; ++k) {
                int v = mesh.face(i).vertexIndices[k];
                if (wide)
                    w.put32BE(static_cast<uint32_t>(v));
                else
                    w.put16BE(static_cast<unsigned>(v));
            }
    }
    // 10 is the two ints and the two bytes before the list; readObject skips the same bytes.
    PutHeader(w, 5618, 8 * points + 10);
    PutInts(w, {static_cast<uint32_t>(points), 0});
    PutBytes(w, {0, 0});
    for (size_t i = 0; i < points; ++i) {
        // The list needs an entry for each point to keep its place, so a point without a UV gets
        // the zero vector.
        const Vector3& uv = i < static_cast<size_t>(mesh.uvCount()) ? mesh.uv(static_cast<int>(i))
                                                                    : MeshBuilder::zeroVector();
        w.putFloatBE(static_cast<float>(uv.x));
        w.putFloatBE(static_cast<float>(uv.y));
    }
    PutHeader(w, 5600, 12 * points + 8);
    PutInts(w, {static_cast<uint32_t>(points), 0});
    for (size_t i = 0; i < points; ++i)
        PutMirrored(w, mesh.point(static_cast<int>(i)) - origin);
    if (s.part > 0) {
        PutHeader(w, 5629, 8);
        PutInts(w, {0, 0});
    }
    PutHeader(w, 5612, 12);
    PutInts(w, {0, 0});
    // This value is not read back: readObject ignores chunk 5612 and uses the default hard shading
    // angle.
    w.putFloatBE(static_cast<float>(s.hardShadingAngle * 0.017453292 * 5.0));
    PutHeader(w, 5616, 71);
    PutInts(w, {0, 0});
    PutReals(w, {0, 0, 0, 100, 100, 100, 0, 0, 0, 0, 0, 1, 1});
    PutBytes(w, {1, 0, 0});
    // The material number stands 67 bytes into the payload: 8 for the ints, 52 for the 13 reals, 3
    // for the bytes and 4 for the first int here.
    PutInts(w, {2, static_cast<uint32_t>(s.material)});
    PutHeader(w, 0, 0);
}

}  // namespace

int write_c4d(const char* path, qrqrArray<SceneObject*> objects, double hardShadingAngle, int quality)
{
    // Checked first so that a bad path fails before any meshes are built.
    if (CanWriteOutputFile(path) != 0) {
        std::printf("write_c4d: cannot create '%s'.\r\n", path);
        return -1;
    }
    BusyCursor cursor(true);
    ByteWriter w;
    // Room for the file header, which needs the total size and is copied in at the end.
    w.putZeros(16);
    // Slot 0 is taken, so the first material written gets slot 1, which is also its 1-based place
    // among the material chunks. Numbers in the object chunks depend on this.
    std::vector<std::string> table{"defaultMtl"};
    auto slot = [&table](const char* name) {
        for (size_t k = 0; k < table.size(); ++k)
            if (table[k] == name)
                return static_cast<int>(k);
        return -1;
    };
    // All materials are written before any object, since the reader can only resolve a number to a
    // material it has already met. The lookup by name writes a material shared by several sections
    // once.
    for (int i = 0; i < objects.count(); ++i)
        for (int part = 0; part < 6; ++part) {
            MaterialX* m = SectionMaterial(objects.item(i), part);
            if (m && slot(m->name()) < 0) {
                table.push_back(m->name());
                WriteMaterialC4D(w, m);
            }
        }
    int running = 0;
    int result = ForEachExportFrame(objects, quality, [&](const ExportFrame& f) {
        PolyMesh split;
        // A frame without a mesh leaves split empty, and the face count below then decides what
        // happens.
        if (f.mesh)
            FanSplitPolygons(*f.mesh, split, 4);
        PartCounts counts = CountFacesByPart(split, &running, &cursor);
        if (counts.total() == 0) {
            std::printf("write_c4d: no geometry to export!%s", "\r\n");
            return -1;
        }
        for (const ExportSection& e : PlanSections(counts, f, SectionNaming())) {
            MaterialX* m = SectionMaterial(f.object, e.part);
            // A section without a material gets 0, and so does a name not found (-1) through the
            // test below.
            int number = m ? slot(m->name()) : 0;
            SectionC4D s{&split,
                         e.part,
                         e.name,
                         e.first ? f.object->worldMatrix() : Matrix4::identity(),
                         f.object->transform(),
                         hardShadingAngle,
                         number > 0 ? number : 0};
            // The section points at split, which lives only for this frame, so it must be written
            // before the callback returns.
            WriteSectionC4D(w, s);
        }
        return 0;
    });
    // Nothing has reached the disk yet, so a failed export leaves any file at the path as it was.
    if (result != 0)
        return -1;
    WriteFixedChunks(w);
    PutHeader(w, 0, 0);
    ByteWriter header;
    header.putBytes("MC50", 4);
    // The length leaves out the 16 header bytes, as read_c4d expects the chunk list to start right
    // after them.
    header.put32BE(static_cast<uint32_t>(w.size() - 16));
    header.putBytes("DOK5", 4);
    header.put32BE(5190);
    std::vector<unsigned char> bytes = w.bytes();
    // The header is built apart and laid over the 16 reserved zeros; it must stay exactly that
    // long.
    std::memcpy(bytes.data(), header.bytes().data(), 16);
    return WriteWholeFile(path, bytes.data(), bytes.size());
}

namespace {

// ---- Reading ----

struct ChunkC4D {
    // The body is a reader of its own over the payload and shares the file's bytes, so it is good
    // only while the buffer in read_c4d lives.
    unsigned id = 0;
    ByteReader body;
};

Vector3 ReadVector(ByteReader& r)
{
    // The declarators run from left to right, which fixes the reading order; three reads as
    // constructor arguments could run in any order.
    double x = r.floatBE(), y = r.floatBE(), z = r.floatBE();
    return Vector3(x, y, z);
}

Vector3 ReadMirrored(ByteReader& r)
{
    Vector3 v = ReadVector(r);
    return Vector3(v.x, v.y, -v.z);
}

std::string ReadString(ByteReader& r)
{
    unsigned n = r.u16BE();
    // The stated length may exceed what is left, so only the bytes present are copied; skip stops
    // at the same end.
    size_t keep = n < r.left() ? n : r.left();
    std::string s(reinterpret_cast<const char*>(r.here()), keep);
    r.skip(n);
    return s;
}

// The fields 5900, 5902, 5903 and 5908 share up to the seven int32.
Vector3 ReadChannel(ByteReader& r, double* real)
{
    Vector3 colour = ReadVector(r);
    *real = r.floatBE();
    // The string has to be read even though it is not used, because its length decides where the
    // fields after it start.
    ReadString(r);
    r.skip(4 + 4 + 12 + 28);
    return colour;
}

class ReaderC4D {
public:
    ReaderC4D(ModelImport& import, size_t fileSize) : import_(import), fileSize_(fileSize) {}

    // The next chunk of a list: false at the end chunk, or when the header
    // does not fit or the length runs past the list's end (the walk stops
    // there).  Only whole chunks are read: one cut off by the end of the file,
    // or running past the chunk that holds it, is noted on the import.
    bool next(ByteReader& list, ChunkC4D& c);
    void readObject(ByteReader body);
    void readMaterial(ByteReader body);

private:
    ModelImport& import_;
    // Lets next() tell a list cut off by the end of the file from a bad length inside a chunk.
    size_t fileSize_;
    std::vector<std::string> materials_;  // item names, in file order
};

bool ReaderC4D::next(ByteReader& list, ChunkC4D& c)
{
    // Sub-readers keep positions counted from the start of the file, so this is a true file offset
    // for the messages, also in nested lists.
    const size_t at = list.pos();
    const bool reachesEnd = list.end() >= fileSize_;
    if (list.left() < 8) {
        // A list that ends exactly without an end chunk is accepted silently, and so are 1 to 7
        // stray bytes at the end of an inner chunk; such a rest is noted only where the list
        // reaches the end of the file.
        if (list.left() > 0 && reachesEnd)
            import_.noteDamage(Format("The file ends at byte %zu, inside the header of the chunk that starts at "
                                      "byte %zu.",
                                      fileSize_, at),
                               true);
        return false;
    }
    c.id = list.u32BE() & 0xFFFFFF;
    uint32_t length = list.u32BE();
    // Both must be zero to end the list; a chunk of id 0 with a payload is handed on like any
    // other.
    if (c.id == 0 && length == 0)
        return false;
    // With 60 bytes left, a length of 100 stops the walk here, before sub() could quietly shorten
    // the body.
    if (length > list.left()) {
        if (reachesEnd)
            import_.noteDamage(Format("The file ends at byte %zu, inside the chunk %u that starts at byte %zu.",
                                      fileSize_, c.id, at),
                               true);
        else
            import_.noteDamage(Format("The chunk %u at byte %zu runs past the end of the chunk that holds it "
                                      "(byte %zu).",
                                      c.id, at, list.end()),
                               false);
        return false;
    }
    c.body = list.sub(length);
    // The list moves past the whole chunk now, so the caller may read as little of the body as it
    // likes, or skip an unknown id, without upsetting the walk.
    list.skip(length);
    return true;
}

void ReaderC4D::readObject(ByteReader body)
{
    PolyMesh mesh;
    mesh.setPlaceRounding(PlaceRounding::Floats());  // the file's places are floats
    std::string name;
    Vector3 position, rows[3], origin, scale(1, 1, 1), rotation;
    uint32_t material = 0;
    // The polygon chunks come before the points: each polygon is kept as
    // its corner count and corners, and checked against the points at the end.
    std::vector<uint32_t> polygons;
    ChunkC4D c;
    while (next(body, c)) {
        ByteReader& r = c.body;
        switch (c.id) {
        case 5021:
            // Skips the level and the int after it, so each object chunk becomes an object of its
            // own, with no parent taken from the file.
            r.skip(8);
            position = ReadMirrored(r);
            rows[0] = ReadMirrored(r);
            rows[1] = ReadMirrored(r);
            rows[2] = ReadVector(r);
            // The same sign change as in the writer, which undoes itself when applied twice.
            rows[2] = Vector3(-rows[2].x, -rows[2].y, rows[2].z);
            origin = ReadMirrored(r);
            scale = ReadVector(r);
            rotation = ReadMirrored(r);
            name = ReadString(r);
            break;
        case 5600: {
            uint32_t n = r.u32BE();
            r.skip(4);
            // The stated count is not relied on alone: the loop also stops when no whole point is
            // left, so a damaged count cannot fill the mesh with zeros.
            for (uint32_t i = 0; i < n && r.left() >= 12; ++i)
                mesh.addPoint(ReadMirrored(r));
            break;
        }
        case 5601:
        case 5602:
        case 5653:
        case 5654: {
            // The id gives the shape and the index width: 5601 and 5653 are triangles, 5602 and
            // 5654 quads, and the last two ids of the four use 4-byte indices.
            const int corners = c.id == 5601 || c.id == 5653 ? 3 : 4;
            const size_t width = c.id >= 5653 ? 4 : 2;
            uint32_t n = r.u32BE();
            r.skip(4);
            for (uint32_t i = 0; i < n && r.left() >= corners * width; ++i) {
                polygons.push_back(corners);
                for (int k = 0; k < corners; ++k)
                    polygons.push_back(width == 4 ? r.u32BE() : r.u16BE());
            }
            break;
        }
        case 5618: {
            uint32_t n = r.u32BE();
            r.skip(6);
            for (uint32_t i = 0; i < n && r.left() >= 8; ++i) {
                double u = r.floatBE(), v = r.floatBE();
                mesh.addUV(Vector3(u, v, 0.0));
            }
            break;
        }
        case 5616:
            // Lands on the second of the two last ints, where the writer puts the material number.
            r.skip(67);
            material = r.u32BE();
            break;
        default: break;
        }
    }
    for (size_t at = 0; at < polygons.size(); at += 1 + polygons[at]) {
        int v[4];
        int kept = 0;
        // Corners that name no point are left out. With 10 points, a quad 1 2 3 12 becomes the
        // triangle 1 2 3, while a triangle with one bad corner has 2 left and is dropped. The
        // counts are only 3 or 4, so v is large enough.
        for (uint32_t k = 1; k <= polygons[at]; ++k)
            if (polygons[at + k] < static_cast<uint32_t>(mesh.pointCount()))
                v[kept++] = static_cast<int>(polygons[at + k]);
        if (kept >= 3)
            mesh.addPolygon(MeshFaceKind, 0, kept, v, 0, nullptr, 0, nullptr, -1);
    }
    // Needs the finished polygons and UVs, so it runs after all chunks are read.
    LinkCornerUVs(mesh);
    std::string origName = import_.objectName(name);
    ObjectP* object = import_.createObject(origName, false);
    ExtractMeshPart(mesh, object->polyMesh(), 0);
    Transform& t = object->transform();
    t.setTranslate(origin);
    t.setRotate(rotation);
    t.setScale(scale);
    t.setMatrix(Matrix4::fromAxes(position, rows[0], rows[1], rows[2]));
    object->worldMatrixChanged();
    // Numbers start at 1 and 0 means none. A number beyond the materials read so far is ignored,
    // and the object is then given no material here.
    if (material != 0 && material <= materials_.size())
        object->setMaterial(0, materials_[material - 1].c_str(), true);
    import_.finishObject(object, DefaultHardShadingAngle(), PivotUnchanged);
}

void ReaderC4D::readMaterial(ByteReader body)
{
    std::string name = "unknown";
    Vector3 colour;
    double transparency = 0.0, a = 0.0, b = 0.0, real = 0.0;
    ChunkC4D c;
    // The values are gathered first and applied after the loop, so the chunks may come in any
    // order and a missing one leaves its starting value.
    while (next(body, c)) {
        ByteReader& r = c.body;
        if (c.id == 5704) {
            name = ReadString(r);
        } else if (c.id == 5900) {
            colour = ReadChannel(r, &real);
        } else if (c.id == 5902) {
            // Here the real after the colour is the transparency and the colour is dropped; for
            // 5900 and 5908 the real itself goes unused.
            ReadChannel(r, &transparency);
        } else if (c.id == 5908) {
            ReadChannel(r, &real);
            a = r.floatBE();
            b = r.floatBE();
        }
    }
    MaterialX* m = import_.createMaterial(name);
    m->setDiffuse(
        ColorRGBA(static_cast<float>(colour.x), static_cast<float>(colour.y), static_cast<float>(colour.z), 1.0f));
    m->setTransparency(transparency);
    m->setSpecular((1.0 - a) * 200.0, b);
    // One entry is added for each material chunk, to keep the numbering of the file. The name is
    // taken from the created material, not from the file, because setMaterial looks it up later.
    materials_.push_back(m->name());
}

}  // namespace

int read_c4d(const char* path, SceneNode* parent, SceneItemList& created)
{
    std::vector<unsigned char> data;
    if (!ReadWholeFile(path, data))
        return -1;
    ByteReader file(data.data(), data.size());
    char tag[4], kind[4];
    file.bytes(tag, 4);
    file.u32BE();
    file.bytes(kind, 4);
    uint32_t version = file.u32BE();
    // Reading before this size check is harmless, as reads past the end give zeros. The length
    // field is passed over unused; the walk is bounded by the real size of the data.
    if (data.size() < 16 || std::memcmp(tag, "MC50", 4) != 0 || std::memcmp(kind, "DOK5", 4) != 0 ||
        version < 5000)
        return -1;
    BusyCursor cursor(true);
    ModelImport import(path, parent, created);
    ReaderC4D reader(import, data.size());
    ChunkC4D c;
    long chunks = 0;
    // Chunks other than objects and materials are passed over. Damage ends the walk but not the
    // import: what was read before it stays, and the result is still 0.
    while (reader.next(file, c)) {
        if (++chunks % 20 == 0)
            cursor.step(1);
        if (c.id == 5020)
            reader.readObject(c.body);
        else if (c.id == 5703)
            reader.readMaterial(c.body);
    }
    return 0;
}
