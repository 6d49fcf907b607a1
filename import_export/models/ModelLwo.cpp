// LightWave objects: IFF chunks of a 4-character tag and a 32-bit size
// inside a "FORM" of type "LWO2" or "LWOB"; surface sub-chunks have 16-bit
// sizes.  A file point (X, Y, Z) is the scene's (X, Y, -Z).  Polygons are
// stored with the opposite winding from the scene's, both ways.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/BusyCursor.h"
#include "import_export/models/ModelBytes.h"
#include "import_export/models/ModelCommon.h"
#include "import_export/models/ModelFormats.h"
#include "materials/MaterialX.h"
#include "objects/MeshReshape.h"
#include "objects/mesh/MeshParts.h"
#include "objects/ObjectP.h"
#include "objects/SceneObject.h"

namespace {

const size_t kMaxString = 100;

// A VX index: 2 bytes below 0xFF00, else 4 bytes whose first is 0xFF.
uint32_t ReadVX(ByteReader& r)
{
    // The first byte is looked at without being consumed, because it decides the width. FF 01 00
    // 00 is read as four bytes and masked to 0x010000, or 65,536; 01 00 is read as two bytes, 256.
    if (r.left() >= 1 && r.here()[0] == 0xFF)
        return r.u32BE() & 0xFFFFFF;
    return r.u16BE();
}

void PutVX(ByteWriter& w, uint32_t v)
{
    // 0xFEFF is the largest index that fits two bytes. 0xFF00 would begin with the byte that
    // ReadVX takes as the mark of the long form, so it goes out as FF 00 FF 00.
    if (v < 0xFF00)
        w.put16BE(v);
    else
        w.put32BE(0xFF000000u | (v & 0xFFFFFF));
}

// An S0 string: its bytes, a zero, and a pad byte to an even length.
void PutS0(ByteWriter& w, const std::string& s)
{
    w.putBytes(s.data(), s.size());
    // An odd length needs just the closing zero, an even one a zero and a pad: "abc" takes 4
    // bytes, "ab" also 4, and an empty string 2.
    w.putZeros(s.size() % 2 == 0 ? 2 : 1);
}

// One layer (or "LWOB" point list) being read.
struct LwoGroup {
    LwoGroup() { mesh.setPlaceRounding(PlaceRounding::Floats()); }  // the file's places are floats

    PolyMesh mesh;
    // The default names stay when points arrive without a layer chunk before them; readLayer
    // replaces both.
    std::string name = "LWO group";  // made unique in the scene
    std::string fileName = "LWO group";
    Vector3 pivot;
    bool hasPivot = false;
    double smoothing = -1.0;    // degrees; -1: the caller's angle
    // Indexed by the polygon's place in the file, so that readTags can find the face even after
    // polygons were dropped.
    std::vector<int> polygons;  // the file's polygon numbers to the mesh's (-1: dropped)
};

// Reading has two stages. read() walks the chunks and collects point lists, polygons, the surface
// name table and materials; createObjects() then makes the scene objects. The split is needed
// because a polygon holds just an index into the name table, and the table and the surfaces may
// stand anywhere in the file.
class LwoReader {
public:
    LwoReader(ModelImport& import, BusyCursor& cursor) : import_(import), cursor_(cursor) {}

    void read(ByteReader file);
    void createObjects(double creaseAngle);

private:
    LwoGroup& group();
    LwoGroup& startGroup();
    void readLayer(ByteReader r);
    void readPoints(ByteReader r);
    void readPolygons(ByteReader r);
    void readTags(ByteReader r);
    void readMap(ByteReader r);
    void readSurface(ByteReader r);
    void readClip(ByteReader r);
    void handle(const char* tag, ByteReader body);

    ModelImport& import_;
    BusyCursor& cursor_;
    bool lwob_ = false;
    std::vector<std::unique_ptr<LwoGroup>> groups_;
    std::vector<std::string> surfaces_;
    // The item's own name is asked for after its creation, so createObjects assigns by that name
    // and not by the file's.
    std::unordered_map<std::string, std::string> materials_;  // surface name to item name
};

LwoGroup& LwoReader::startGroup()
{
    // Groups are held by pointer, so a reference to one stays valid when the vector grows.
    groups_.push_back(std::make_unique<LwoGroup>());
    return *groups_.back();
}

LwoGroup& LwoReader::group()
{
    // A chunk that needs a group before one was started gets a new one with the default names.
    return groups_.empty() ? startGroup() : *groups_.back();
}

void LwoReader::readLayer(ByteReader r)
{
    // Passes over the layer's number and flags, two 16-bit values.
    r.skip(4);
    // Separate declarators are evaluated from left to right. As arguments of one call, the three
    // reads would have no fixed order.
    float x = r.floatBE(), y = r.floatBE(), z = r.floatBE();
    std::string name = r.cString(kMaxString, true);
    LwoGroup& g = startGroup();
    g.pivot = Vector3(x, y, z);
    g.hasPivot = true;
    g.fileName = name;
    // An empty name stays empty here; createObjects tests fileName and falls back to the import's
    // own name for the object.
    g.name = name.empty() ? name : UniqueSceneName(import_.scene(), name, true);
}

void LwoReader::readPoints(ByteReader r)
{
    // In "LWOB" a point list opens a group of its own, while in "LWO2" the points belong to the
    // layer read last.
    LwoGroup& g = lwob_ ? startGroup() : group();
    if (lwob_)
        g.hasPivot = false;
    // Three floats make 12 bytes; a shorter rest at the end is left unread.
    while (r.left() >= 12) {
        double x = r.floatBE(), y = r.floatBE(), z = r.floatBE();
        g.mesh.addPoint(Vector3(x, y, -z));
    }
}

// Faces are added with their corners reversed, and the file's polygon numbers are recorded in
// g.polygons. Corner indices refer to the group's points, so the points must have been read
// before.
void LwoReader::readPolygons(ByteReader r)
{
    LwoGroup& g = group();
    PolyMesh& mesh = g.mesh;
    // "LWO2" puts a four-character polygon type before the list; "LWOB" has none.
    if (!lwob_)
        r.skip(4);
    const bool uvs = mesh.uvCount() > 0;
    std::vector<int> corners;
    while (r.left() >= 2) {
        unsigned count = r.u16BE();
        // Only the low ten bits are the corner count, the upper six are flags: 0x0403 means 3
        // corners.
        if (!lwob_)
            count &= 0x03FF;
        corners.clear();
        // The end test stops a count larger than the chunk from looping on after the data has run
        // out.
        for (unsigned k = 0; k < count && !r.atEnd(); ++k) {
            uint32_t v = lwob_ ? r.u16BE() : ReadVX(r);
            // A corner naming a point that does not exist is left out, and the polygon goes on
            // with the others.
            if (v < static_cast<uint32_t>(mesh.pointCount()))
                corners.push_back(static_cast<int>(v));
        }
        int part = 0;
        // "LWOB" stores the surface number after the corners, counted from 1: 1 becomes part 0,
        // the first name in the table. "LWO2" faces stay in part 0 until readTags sets them.
        if (lwob_)
            part = static_cast<int>(r.u16BE()) - 1;
        int index = -1;
        if (corners.size() >= 3) {
            std::vector<int> reversed(corners.rbegin(), corners.rend());
            bool withUV = uvs;
            // UVs are numbered like the points, so the same reversed list serves for both. One
            // corner without a UV leaves the whole polygon without them.
            for (int v : reversed)
                withUV = withUV && v < mesh.uvCount();
            int n = static_cast<int>(reversed.size());
            index = mesh.addPolygon(MeshFaceKind, part, n, reversed.data(), withUV ? n : 0,
                                    withUV ? reversed.data() : nullptr, 0, nullptr, -1);
        }
        // Dropped polygons are recorded too, as -1, to keep the numbering in step. If the second
        // of three polygons in a new group has two corners, the list is 0, -1, 1, and a tag for
        // file polygon 2 reaches mesh face 1.
        g.polygons.push_back(index);
    }
}

void LwoReader::readTags(ByteReader r)
{
    LwoGroup& g = group();
    r.skip(4);
    // The smallest entry is 4 bytes: a two-byte index and a two-byte tag.
    while (r.left() >= 4) {
        uint32_t polygon = ReadVX(r);
        unsigned tag = r.u16BE();
        // Numbers beyond the polygons read so far and polygons that were dropped are ignored. The
        // tag is an index from 0 into the surface names and becomes the face's part.
        if (polygon < g.polygons.size() && g.polygons[polygon] >= 0)
            g.mesh.face(g.polygons[polygon]).part = static_cast<int>(tag);
    }
}

void LwoReader::readMap(ByteReader r)
{
    PolyMesh& mesh = group().mesh;
    // UV i belongs to point i, which leaves room for one map per group: the first one with entries
    // for points is kept, later ones are passed over.
    if (mesh.uvCount() > 0)
        return;
    char type[4];
    r.bytes(type, 4);
    if (std::memcmp(type, "TXUV", 4) != 0)
        return;
    // Skips the number of values per entry; the name after it is read only to get past it.
    r.skip(2);
    r.cString(kMaxString, true);
    // Entries go to their point, in any order.
    for (int i = 0; i < mesh.pointCount(); ++i)
        mesh.addUV(Vector3(0.0, 0.0, 0.0));
    // The smallest entry is 10 bytes, a two-byte index and two floats. Points the map does not
    // mention keep the (0, 0, 0) they were given above.
    while (r.left() >= 10) {
        uint32_t p = ReadVX(r);
        double u = r.floatBE(), v = r.floatBE();
        if (p < static_cast<uint32_t>(mesh.pointCount()))
            mesh.setUV(static_cast<int>(p), Vector3(u, v, 0.0));
    }
}

// The next sub-chunk of a surface or clip: a tag, a 16-bit size and its
// bytes, padded to an even length; false when no header is left.
bool NextSubChunk(ByteReader& r, char tag[5], ByteReader& body)
{
    // Six bytes are the tag and the 16-bit size.
    if (r.left() < 6)
        return false;
    r.bytes(tag, 4);
    tag[4] = 0;
    unsigned size = r.u16BE();
    // The body gets a reader of its own, and r is then moved past it, so a caller may ignore a
    // body or read only part of it. A size of 5 moves r by 6.
    body = r.sub(size);
    r.skip(size + (size & 1));
    return true;
}

// Creates one material from a surface chunk. The values set first stand for sub-chunks that are
// absent, and sub-chunks with other tags are ignored.
void LwoReader::readSurface(ByteReader r)
{
    std::string name = r.cString(kMaxString, true);
    // "LWO2" has a second string after the name, which must be consumed to reach the sub-chunks.
    // WriteSurface writes it empty.
    if (!lwob_)
        r.cString(kMaxString, true);
    ColorRGBA colour(200.0f / 255, 200.0f / 255, 200.0f / 255, 1.0f);
    double diffuse = 1.0, transparency = 0.0, reflectivity = 0.0, specular = 1.0, glossiness = 50.0;
    char tag[5];
    ByteReader s;
    while (NextSubChunk(r, tag, s)) {
        // "LWOB" levels are 16-bit with 256 as one, so 128 gives 0.5; "LWO2" has floats. The
        // lambda refers to s, so it reads from whichever sub-chunk is current.
        auto level = [&]() { return lwob_ ? s.u16BE() / 256.0 : static_cast<double>(s.floatBE()); };
        if (std::strcmp(tag, "COLR") == 0) {
            if (lwob_) {
                colour.r = s.u8() / 255.0f;
                colour.g = s.u8() / 255.0f;
                colour.b = s.u8() / 255.0f;
            } else {
                colour.r = s.floatBE();
                colour.g = s.floatBE();
                colour.b = s.floatBE();
            }
        } else if (std::strcmp(tag, "DIFF") == 0) {
            diffuse = level();
        } else if (std::strcmp(tag, "TRAN") == 0) {
            transparency = level();
        } else if (std::strcmp(tag, "REFL") == 0) {
            reflectivity = level();
        } else if (std::strcmp(tag, "SPEC") == 0) {
            specular = level();
        } else if (std::strcmp(tag, "GLOS") == 0) {
            // Maps 0..1 to 2..200: a level of 0.25 becomes 51.5. The default of 50 above is
            // already on the scene's scale.
            glossiness = level() * 198.0 + 2.0;
        } else if (std::strcmp(tag, "SMAN") == 0) {
            // Radians to degrees. The angle belongs to the group started last and there takes the
            // place of the angle given to createObjects.
            group().smoothing = s.floatBE() * 57.29578;
        }
    }
    MaterialX* m = import_.createMaterial(name);
    // The material has no separate diffuse level, so it is multiplied into the colour: 0.8 at
    // level 0.5 is stored as 0.4.
    m->setDiffuse(ColorRGBA(static_cast<float>(colour.r * diffuse), static_cast<float>(colour.g * diffuse),
                            static_cast<float>(colour.b * diffuse), 1.0f));
    m->setReflectivity(reflectivity);
    m->setTransparency(transparency);
    m->setSpecular(glossiness, specular);
    // For a surface name that occurs twice, emplace keeps the first entry.
    materials_.emplace(name, m->name());
}

// Passes a chunk to its reader; unknown tags do nothing. The body is a reader of its own, so a
// handler may stop early without disturbing the walk in read(). "TAGS" and "SRFS" both append to
// the surface name table.
void LwoReader::handle(const char* tag, ByteReader body)
{
    if (std::strcmp(tag, "LAYR") == 0)
        readLayer(body);
    else if (std::strcmp(tag, "PNTS") == 0)
        readPoints(body);
    else if (std::strcmp(tag, "POLS") == 0)
        readPolygons(body);
    else if (std::strcmp(tag, "PTAG") == 0)
        readTags(body);
    else if (std::strcmp(tag, "VMAP") == 0)
        readMap(body);
    else if (std::strcmp(tag, "SURF") == 0)
        readSurface(body);
    else if (std::strcmp(tag, "TAGS") == 0 || std::strcmp(tag, "SRFS") == 0)
        while (!body.atEnd())
            surfaces_.push_back(body.cString(kMaxString, true));
    else if (std::strcmp(tag, "CLIP") == 0)
        readClip(body);
}

// An image of the file: a still's file name is looked for (the model
// comes in without it either way).
void LwoReader::readClip(ByteReader r)
{
    r.skip(4);  // its index
    char tag[5];
    ByteReader s;
    while (NextSubChunk(r, tag, s))
        if (std::strcmp(tag, "STIL") == 0)
            import_.checkFile(s.cString(kMaxString, true));
}

void LwoReader::read(ByteReader file)
{
    IffChunks chunks(file, cursor_, 200, import_);
    char tag[5];
    uint32_t size = 0;
    while (chunks.next(tag, size)) {
        // Taken before the body is touched, with the pad byte of an odd size: a body at 100 with
        // size 7 ends at 108.
        size_t end = file.pos() + size + (size & 1);
        if (std::strcmp(tag, "FORM") == 0) {
            // A form too short to hold its type ends the reading; what was collected until then is
            // still used.
            if (size < 4)
                break;
            char type[5] = {0, 0, 0, 0, 0};
            file.bytes(type, 4);
            if (std::strcmp(type, "LWO2") == 0 || std::strcmp(type, "LWOB") == 0) {
                // Decides the layout that the chunk readers expect from here on.
                lwob_ = type[3] == 'B';
                // The size includes the type just read, hence the 4 taken off: with the body at 8
                // and size 100, the position is now 12 and the end 108. The loop then continues
                // inside the form, while a form of another type is skipped whole by the seek
                // below.
                chunks.enter(file.pos() + size - 4);
                continue;
            }
        } else {
            handle(tag, file.sub(size));
        }
        file.seek(end);
    }
}

// Makes one object for each surface that a group's polygons use. It must run after the whole file
// was read, as it needs the complete name table and the materials.
void LwoReader::createObjects(double creaseAngle)
{
    for (auto& g : groups_) {
        LinkCornerUVs(g->mesh);
        import_.dropUnusable(g->mesh);
        // Without a name table the polygons are gathered in a single part 0, which yields one
        // object per group and no material.
        const size_t surfaces = surfaces_.empty() ? 1 : surfaces_.size();
        if (surfaces_.empty())
            for (int i = 0; i < g->mesh.polygonCount(); ++i)
                g->mesh.face(i).part = 0;
        // The surfaces the group's polygons use, in table order.
        std::vector<bool> used(surfaces, false);
        for (int i = 0; i < g->mesh.polygonCount(); ++i) {
            int part = g->mesh.face(i).part;
            // A part outside the table marks nothing, so no object is made for its polygons.
            if (part >= 0 && static_cast<size_t>(part) < surfaces)
                used[static_cast<size_t>(part)] = true;
        }
        MeshParts parts(g->mesh);
        for (size_t s = 0; s < surfaces; ++s) {
            if (!used[s])
                continue;
            std::string origName = import_.objectName(g->fileName);
            ObjectP* object = import_.createObject(g->fileName.empty() ? origName : g->name, false, &origName);
            PolyMesh part;
            parts.extract(static_cast<int>(s), part);
            import_.extractConvex(part, object->polyMesh());
            if (s < surfaces_.size() && !surfaces_[s].empty()) {
                // A surface that had no chunk of its own is not in materials_, and its plain name
                // is then given to the object instead.
                auto m = materials_.find(surfaces_[s]);
                object->setMaterial(0, m != materials_.end() ? m->second.c_str() : surfaces_[s].c_str(), true);
            }
            // An angle read from the file wins over the caller's; -1 means that the group had
            // none.
            import_.finishObject(object, g->smoothing >= 0.0 ? g->smoothing : creaseAngle, PivotKeepMatrix);
        }
    }
}

}  // namespace

int read_lwo(const char* path, SceneNode* parent, SceneItemList& created, const float* creaseAngle)
{
    std::vector<unsigned char> data;
    if (!ReadWholeFile(path, data))
        return -1;
    BusyCursor cursor(true);
    ModelImport import(path, parent, created);
    LwoReader reader(import, cursor);
    // The reader works directly on data, which therefore has to outlive it.
    reader.read(ByteReader(data.data(), data.size()));
    // A null creaseAngle selects the default angle.
    reader.createObjects(creaseAngle ? *creaseAngle : DefaultHardShadingAngle());
    return 0;
}

namespace {

// Writes the tag and a zero size and returns where the size stands, for CloseLwoChunk to fill in.
// Pairs may not overlap, since the size runs up to the end of the buffer at the time of closing.
size_t OpenLwoChunk(ByteWriter& w, const char* tag)
{
    w.putBytes(tag, 4);
    size_t at = w.size();
    w.put32BE(0);
    return at;
}

void CloseLwoChunk(ByteWriter& w, size_t at)
{
    // The size leaves out its own four bytes: a field at 16 closed at 40 gives 20. No pad byte is
    // added here, so a chunk's content must have an even length; strings get theirs from PutS0,
    // and the other values are 2 or 4 bytes wide.
    w.patch32BE(at, static_cast<uint32_t>(w.size() - at - 4));
}

void PutMirrored(ByteWriter& w, const Vector3& p)
{
    w.putFloatBE(static_cast<float>(p.x));
    w.putFloatBE(static_cast<float>(p.y));
    w.putFloatBE(static_cast<float>(-p.z));
}

// What WriteLayer needs for one section of a mesh. The mesh is only borrowed and must live until
// the layer is written.
struct LayerLwo {
    const PolyMesh* mesh;
    int part;
    std::string name;
    unsigned number;
    Matrix4 world;
    Vector3 origin;
    bool bake;
    int tag;  // surface index, 0xFFFF for a name not in the table
};

// Writes one section as a layer with its points, bounds, polygons, surface tags and UV map. The
// later chunks refer to points and polygons by number, so they must all be made from the same
// unified mesh and follow its order.
void WriteLayer(ByteWriter& w, const LayerLwo& l)
{
    PolyMesh part, mesh;
    ExtractMeshPart(*l.mesh, part, l.part);
    // A polygon holds at most 1023 corners: larger ones are split first.
    bool large = false;
    // 1023 is the largest count that the ten bits in the polygon list can hold.
    for (int i = 0; i < part.polygonCount() && !large; ++i)
        large = part.face(i).count > 1023;
    if (large) {
        PolyMesh split;
        FanSplitPolygons(part, split, 1023);
        UnifyCornerVertices(split, mesh);
    } else {
        UnifyCornerVertices(part, mesh);
    }
    size_t layer = OpenLwoChunk(w, "LAYR");
    w.put16BE(l.number);
    w.put16BE(0);
    // The pivot is given in world space whether or not the points are baked.
    PutMirrored(w, l.world.transformPoint(l.origin));
    PutS0(w, l.name);
    w.put16BE(0xFFFF);
    CloseLwoChunk(w, layer);

    Box3 box;
    size_t points = OpenLwoChunk(w, "PNTS");
    for (int i = 0; i < mesh.pointCount(); ++i) {
        Vector3 p = l.bake ? l.world.transformPoint(mesh.point(i)) : mesh.point(i);
        box.extendByPoint(p);
        PutMirrored(w, p);
    }
    CloseLwoChunk(w, points);
    size_t bounds = OpenLwoChunk(w, "BBOX");
    // Mirroring swaps the ends of the z range: 1 to 5 becomes -5 to -1, so the minimum is written
    // from -max.
    for (double v : {box.x.min, box.y.min, -box.z.max, box.x.max, box.y.max, -box.z.min})
        w.putFloatBE(static_cast<float>(v));
    CloseLwoChunk(w, bounds);

    size_t polygons = OpenLwoChunk(w, "POLS");
    w.putBytes("FACE", 4);
    uint32_t written = 0;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        const MeshFace& f = mesh.face(i);
        // Lines and points have no place in this list. The tags below therefore count the polygons
        // written, not the mesh's: a face, a line and a face get the numbers 0 and 1.
        if (f.kind != MeshFaceKind)
            continue;
        w.put16BE(static_cast<unsigned>(f.count) & 0x03FF);
        // Corners go out backwards, which readPolygons undoes.
        for (int k = f.count - 1; k >= 0; --k)
            PutVX(w, static_cast<uint32_t>(f.vertexIndices[k]));
        ++written;
    }
    CloseLwoChunk(w, polygons);
    size_t tags = OpenLwoChunk(w, "PTAG");
    w.putBytes("SURF", 4);
    for (uint32_t i = 0; i < written; ++i) {
        PutVX(w, i);
        w.put16BE(static_cast<unsigned>(l.tag));
    }
    CloseLwoChunk(w, tags);
    size_t map = OpenLwoChunk(w, "VMAP");
    w.putBytes("TXUV", 4);
    // Two values per entry, u and v.
    w.put16BE(2);
    PutS0(w, l.name + ".UVs");
    // UV i is written under point number i, which relies on the unified mesh numbering both alike.
    for (int i = 0; i < mesh.uvCount(); ++i) {
        PutVX(w, static_cast<uint32_t>(i));
        w.putFloatBE(static_cast<float>(mesh.uv(i).x));
        w.putFloatBE(static_cast<float>(mesh.uv(i).y));
    }
    CloseLwoChunk(w, map);
}

void PutSubChunk(ByteWriter& w, const char* tag, std::initializer_list<float> values, bool envelope = true)
{
    w.putBytes(tag, 4);
    // The size covers the floats and, where present, the two-byte envelope index: three floats
    // with an envelope give 14.
    w.put16BE(static_cast<unsigned>(4 * values.size() + (envelope ? 2 : 0)));
    for (float v : values)
        w.putFloatBE(v);
    if (envelope)
        w.put16BE(0);
}

void WriteSurface(ByteWriter& w, MaterialX* m, double hardShadingAngle)
{
    size_t surface = OpenLwoChunk(w, "SURF");
    PutS0(w, m->name());
    PutS0(w, "");
    ColorRGBA d = m->diffuse();
    double s1 = 0.0, s2 = 0.0;
    m->specular(&s1, &s2);
    PutSubChunk(w, "COLR", {d.r, d.g, d.b});
    // The colour goes out undimmed, so the level has to be 1; readSurface multiplies the two and
    // gets the same colour back.
    PutSubChunk(w, "DIFF", {1.0f});
    PutSubChunk(w, "TRAN", {static_cast<float>(m->transparency())});
    PutSubChunk(w, "REFL", {static_cast<float>(m->reflectivity())});
    PutSubChunk(w, "SPEC", {static_cast<float>(s2)});
    // The inverse of the reader's g x 198 + 2, so that the value keeps.
    PutSubChunk(w, "GLOS", {static_cast<float>((s1 - 2.0) / 198.0)});
    // Degrees to radians, 90 becoming about 1.5708. This sub-chunk has no envelope field.
    PutSubChunk(w, "SMAN", {static_cast<float>(hardShadingAngle * 0.017453292)}, false);
    CloseLwoChunk(w, surface);
}

}  // namespace

// Builds the file in memory: first the name table over all objects, then a layer per section, then
// the surfaces. The table has to be complete before the first layer, because layers refer to
// surfaces by their index in it.
int write_lwo(const char* path, qrqrArray<SceneObject*> objects, double hardShadingAngle, bool bake, int quality)
{
    BusyCursor cursor(true);
    if (CanWriteOutputFile(path) != 0)
        return -1;
    ByteWriter w;
    w.putBytes("FORM", 4);
    // Holds the place of the form's size, filled in at the end.
    w.put32BE(0);
    w.putBytes("LWO2", 4);
    std::vector<std::string> table;
    auto index = [&table](const std::string& name) {
        for (size_t k = 0; k < table.size(); ++k)
            if (table[k] == name)
                return static_cast<int>(k);
        return -1;
    };
    size_t tags = OpenLwoChunk(w, "TAGS");
    int running = 0;
    for (int i = 0; i < objects.count(); ++i) {
        SceneObject* object = objects.item(i);
        PolyMesh* mesh = object->mesh(quality, nullptr);
        PartCounts counts = mesh ? CountFacesByPart(*mesh, nullptr, nullptr) : PartCounts();
        for (int b = 0; b < 6; ++b) {
            MaterialX* m = object->material(b, true);
            // A material shared by several slots or objects enters the table once.
            if (!m || index(m->name()) >= 0)
                continue;
            // The default material is listed only where faces use its slot, so that it does not
            // turn up as an unused surface.
            if (std::strcmp(m->name(), "defaultMtl") == 0 && counts.count[b] == 0)
                continue;
            table.push_back(m->name());
            PutS0(w, m->name());
        }
    }
    CloseLwoChunk(w, tags);
    unsigned layers = 0;
    ForEachExportFrame(objects, quality, [&](const ExportFrame& f) {
        if (!f.mesh || f.mesh->polygonCount() == 0)
            return 0;
        PartCounts counts = CountFacesByPart(*f.mesh, &running, &cursor);
        for (const ExportSection& e : PlanSections(counts, f, SectionNaming())) {
            MaterialX* m = SectionMaterial(f.object, e.part);
            // A section without a material takes index 0; a material missing from the table gives
            // -1, written as 0xFFFF below.
            int tag = m ? index(m->name()) : 0;
            LayerLwo l{f.mesh,
                       e.part,
                       e.name,
                       layers++,
                       f.object->worldMatrix(),
                       f.object->transform().origin(),
                       bake,
                       tag < 0 ? 0xFFFF : tag};
            WriteLayer(w, l);
        }
        return 0;
    });
    // Materials are looked up by name through the owner of the first object; a name not found
    // there gets no surface chunk.
    if (objects.count() > 0)
        for (const std::string& name : table)
            if (SceneItem* item = objects.item(0)->owner()->findMaterial(name.c_str()))
                WriteSurface(w, static_cast<MaterialX*>(item), hardShadingAngle);
    // The form's size leaves out the first 8 bytes, its tag and the size itself.
    w.patch32BE(4, static_cast<uint32_t>(w.size() - 8));
    return WriteWholeFile(path, w.bytes().data(), w.size());
}
