// 3D Studio files: little-endian chunks with 6-byte headers whose length
// counts the header.  The file's (X, Y, Z) is the scene's (x, -z, y).
#include "import_export/models/Model3DS.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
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
#include "toolkit/Alerts.h"

namespace {

const size_t kMaxName = 99;  // at most 100 bytes with the terminating zero

// Chunks read over the program's run; every 50th steps the busy cursor.
long gChunksRead = 0;

struct Chunk {
    unsigned id = 0;
    ByteReader body;  // from after the header to the chunk's end
};

// One node of the keyframer at frame 0: for an object node (0xB002) the
// mesh it places, its parent, its pivot and the first keys of its three
// tracks, all in the file's numbers.  Of the other nodes (ambient light,
// camera, targets, lights: 0xB001, 0xB003 to 0xB007) only the number counts.
struct Node3DS {
    bool object = true;
    int id = -1;
    int parent = -1;
    std::string name;
    Vector3 pivot{0.0, 0.0, 0.0};
    Vector3 position{0.0, 0.0, 0.0};
    Vector3 axis{0.0, 0.0, 1.0};
    double angle = 0.0;
    Vector3 scale{1.0, 1.0, 1.0};
};

class Reader3DS {
public:
    Reader3DS(ModelImport& import, BusyCursor& cursor, size_t fileSize)
        : import_(import), cursor_(cursor), fileSize_(fileSize)
    {
    }

    // The next chunk of the walk over parent; false (the walk ends) when no
    // header is left.  A chunk that runs past the end of the file, in a
    // parent that reaches that end, is cut short: it is read up to the end.
    // One whose length is below its header or runs past its parent's end
    // otherwise is damaged: the walk ends before it.  Both are noted.
    bool next(ByteReader& parent, Chunk& out);
    void processChunk(unsigned id, ByteReader body);
    void placeByKeyframer();
    void createObjects(double creaseAngle);

private:
    void readMaterial(ByteReader body);
    void readObject(ByteReader body);
    void readMesh(ByteReader body);
    void readTriangles(ByteReader body);
    void readMaterialFaces(ByteReader body);
    void readUVs(ByteReader body);
    void readNode(ByteReader body, bool object);
    ColorRGBA readColor(ByteReader body, ColorRGBA colour);
    double readPercent(ByteReader body);
    Group3DS* group() { return groups_.empty() ? nullptr : groups_.back().get(); }

    ModelImport& import_;
    BusyCursor& cursor_;
    size_t fileSize_;
    std::vector<std::unique_ptr<Group3DS>> groups_;
    std::vector<std::string> fileNames_;  // material names as read
    std::vector<std::string> itemNames_;  // the names of the items made for them
    std::vector<Node3DS> nodes_;
};

bool Reader3DS::next(ByteReader& parent, Chunk& out)
{
    if (parent.left() < 6)
        return false;
    const size_t at = parent.pos();
    unsigned id = parent.u16LE();
    uint32_t length = parent.u32LE();
    if (length < 6) {
        import_.noteDamage(
            Format("The chunk 0x%04X at byte %zu gives a length of %u, less than its own header.", id, at, length),
            false);
        return false;
    }
    size_t size = length - 6;
    if (size > parent.left()) {
        if (parent.end() < fileSize_) {
            import_.noteDamage(Format("The chunk 0x%04X at byte %zu runs past the end of the chunk that holds it "
                                      "(byte %zu).",
                                      id, at, parent.end()),
                               false);
            return false;
        }
        import_.noteDamage(Format("The file ends at byte %zu, inside the chunk 0x%04X that starts at byte %zu.",
                                  fileSize_, id, at),
                           true);
        size = parent.left();
    }
    out.id = id;
    out.body = parent.sub(size);
    parent.skip(size);
    return true;
}

void Reader3DS::processChunk(unsigned id, ByteReader body)
{
    if (++gChunksRead % 50 == 0)
        cursor_.step(1);
    Chunk c;
    switch (id) {
    case 0x4D4D:
    case 0x3D3D:
        while (next(body, c)) {
            if (c.id == 0x3D3D || c.id == 0x4000 || c.id == 0xB000)
                processChunk(c.id, c.body);
            else if (c.id == 0xAFFF)
                readMaterial(c.body);
        }
        break;
    case 0x4000: readObject(body); break;
    case 0xB000:
        while (next(body, c))
            if (c.id >= 0xB001 && c.id <= 0xB007)
                readNode(c.body, c.id == 0xB002);
        break;
    default: break;
    }
}

void Reader3DS::readObject(ByteReader body)
{
    std::string name = body.cString(kMaxName);
    Chunk c;
    while (next(body, c)) {
        if (c.id != 0x4100)
            continue;
        if (++gChunksRead % 50 == 0)
            cursor_.step(1);
        auto g = std::make_unique<Group3DS>();
        g->mesh.setPlaceRounding(PlaceRounding::Floats());  // the file's places are floats
        g->fileName = name;
        g->name = name.empty() ? name : UniqueSceneName(import_.scene(), name, true);
        groups_.push_back(std::move(g));
        readMesh(c.body);
    }
}

void Reader3DS::readMesh(ByteReader body)
{
    Chunk c;
    while (next(body, c)) {
        if (++gChunksRead % 50 == 0)
            cursor_.step(1);
        switch (c.id) {
        case 0x4110: {
            unsigned n = c.body.u16LE();
            for (unsigned i = 0; i < n && c.body.left() >= 12; ++i) {
                float x = c.body.floatLE(), y = c.body.floatLE(), z = c.body.floatLE();
                group()->mesh.addPoint(Vector3(x, z, -y));
            }
            break;
        }
        case 0x4120: readTriangles(c.body); break;
        case 0x4140: readUVs(c.body); break;
        case 0x4160:
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 3; ++k)
                    group()->matrix.m[r][k] = c.body.floatLE();
            break;
        default: break;
        }
    }
}

void Reader3DS::readTriangles(ByteReader body)
{
    Group3DS& g = *group();
    PolyMesh& mesh = g.mesh;
    unsigned n = body.u16LE();
    bool withUV = mesh.uvCount() > 0;
    for (unsigned i = 0; i < n && body.left() >= 8; ++i) {
        int v[3];
        for (int& k : v)
            k = static_cast<int>(body.u16LE());
        body.u16LE();  // flags
        bool inside = v[0] < mesh.pointCount() && v[1] < mesh.pointCount() && v[2] < mesh.pointCount();
        bool uvInside = withUV && v[0] < mesh.uvCount() && v[1] < mesh.uvCount() && v[2] < mesh.uvCount();
        int index = -1;
        if (inside)
            index = mesh.addPolygon(MeshFaceKind, 0, 3, v, uvInside ? 3 : 0, uvInside ? v : nullptr, 0, nullptr,
                                    -1);
        g.triangles.append(index);
    }
    Chunk c;
    while (next(body, c)) {
        if (++gChunksRead % 50 == 0)
            cursor_.step(1);
        if (c.id == 0x4130)
            readMaterialFaces(c.body);
    }
}

void Reader3DS::readMaterialFaces(ByteReader body)
{
    std::string name = body.cString(kMaxName);
    int part = 0;
    for (size_t k = 0; k < fileNames_.size(); ++k)
        if (fileNames_[k] == name) {
            part = static_cast<int>(k);
            break;
        }
    Group3DS& g = *group();
    unsigned n = body.u16LE();
    for (unsigned i = 0; i < n && body.left() >= 2; ++i) {
        unsigned t = body.u16LE();
        if (t < static_cast<unsigned>(g.triangles.count()) && g.triangles.item(t) >= 0)
            g.mesh.face(g.triangles.item(t)).part = part;
    }
}

// Brings a texture coordinate into 0..1 by whole steps (1.0 stays 1.0);
// huge or undefined values become 0.
double WrapUV(float f)
{
    double v = f;
    if (!(v <= 1e10 && v >= -1e10))
        return 0.0;
    if (v > 1.0)
        return v - std::ceil(v - 1.0);
    if (v < 0.0)
        return v + std::ceil(-v);
    return v;
}

void Reader3DS::readUVs(ByteReader body)
{
    PolyMesh& mesh = group()->mesh;
    bool had = mesh.uvCount() > 0;
    unsigned n = body.u16LE();
    for (unsigned i = 0; i < n && body.left() >= 8; ++i) {
        float u = body.floatLE(), v = body.floatLE();
        if (!had)
            mesh.addUV(Vector3(WrapUV(u), WrapUV(v), 0.0));
    }
}

ColorRGBA Reader3DS::readColor(ByteReader body, ColorRGBA colour)
{
    Chunk c;
    while (next(body, c)) {
        if (c.id == 0x0010 || c.id == 0x0013) {
            colour.r = c.body.floatLE();
            colour.g = c.body.floatLE();
            colour.b = c.body.floatLE();
        } else if (c.id == 0x0011) {
            colour.r = c.body.u8() / 255.0f;
            colour.g = c.body.u8() / 255.0f;
            colour.b = c.body.u8() / 255.0f;
        }
    }
    return colour;
}

double Reader3DS::readPercent(ByteReader body)
{
    double value = 0.0;
    Chunk c;
    while (next(body, c)) {
        if (c.id == 0x0030)
            value = c.body.u16LE() / 100.0;
        else if (c.id == 0x0031)
            value = c.body.floatLE();
    }
    return value;
}

void Reader3DS::readMaterial(ByteReader body)
{
    std::string name = "unknown";
    ColorRGBA colour(0, 0, 0, 1);
    double glossiness = 0.0, transparency = 0.0;
    Chunk c;
    while (next(body, c)) {
        if (c.id == 0xA000)
            name = c.body.cString(kMaxName);
        else if (c.id == 0xA020)
            colour = readColor(c.body, colour);
        else if (c.id == 0xA040)
            glossiness = readPercent(c.body);
        else if (c.id == 0xA050)
            transparency = readPercent(c.body);
        else if (c.id == 0xA200)  // the texture map: its file name
            for (Chunk map; next(c.body, map);)
                if (map.id == 0xA300)
                    import_.checkFile(map.body.cString(kMaxName));
    }
    fileNames_.push_back(name);
    MaterialX* m = import_.createMaterial(name);
    m->setDiffuse(colour);
    m->setTransparency(transparency);
    m->setSpecular(50.0, glossiness);
    itemNames_.push_back(m->name());
}

// The keys of a track: a 14-byte header whose last four bytes count them,
// then per key its frame, its spline flags (each of the five low bits adds
// a float) and the values.  The first key is the one at the start of time.
bool FirstKey(ByteReader body, float* values, int count)
{
    body.skip(10);
    uint32_t keys = body.u32LE();
    if (keys == 0)
        return false;
    body.u32LE();  // its frame
    unsigned flags = body.u16LE();
    for (int bit = 0; bit < 5; ++bit)
        if (flags & (1u << bit))
            body.floatLE();
    if (body.left() < 4 * static_cast<size_t>(count))
        return false;
    for (int k = 0; k < count; ++k)
        values[k] = body.floatLE();
    for (int k = 0; k < count; ++k)
        if (!std::isfinite(values[k]))
            return false;
    return true;
}

void Reader3DS::readNode(ByteReader body, bool object)
{
    Node3DS node;
    node.object = object;
    node.id = static_cast<int>(nodes_.size());
    float v[4];
    Chunk c;
    while (next(body, c)) {
        switch (c.id) {
        case 0xB030: node.id = static_cast<int>(c.body.u16LE()); break;
        case 0xB010: {
            node.name = c.body.cString(kMaxName);
            c.body.u16LE();  // two flag words
            c.body.u16LE();
            unsigned parent = c.body.u16LE();
            node.parent = parent == 0xFFFF ? -1 : static_cast<int>(parent);
            break;
        }
        case 0xB013:
            if (c.body.left() >= 12) {
                for (int k = 0; k < 3; ++k)
                    v[k] = c.body.floatLE();
                if (std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]))
                    node.pivot = Vector3(v[0], v[1], v[2]);
            }
            break;
        case 0xB020:
            if (FirstKey(c.body, v, 3))
                node.position = Vector3(v[0], v[1], v[2]);
            break;
        case 0xB021:
            // The key's angle turns against the right-hand rule about its axis.
            if (FirstKey(c.body, v, 4) && (v[1] != 0.0f || v[2] != 0.0f || v[3] != 0.0f)) {
                node.angle = -v[0];
                node.axis = NormalizeVector3(Vector3(v[1], v[2], v[3]));
            }
            break;
        case 0xB022:
            // A zero scale on an axis is taken as no scale there.
            if (FirstKey(c.body, v, 3))
                node.scale = Vector3(v[0] != 0.0f ? v[0] : 1.0, v[1] != 0.0f ? v[1] : 1.0,
                                     v[2] != 0.0f ? v[2] : 1.0);
            break;
        default: break;
        }
    }
    nodes_.push_back(node);
}

// Every object node's frame-0 placement in the file's numbers: its scale,
// rotation and position, then those of its parents.  known[k] tells whether
// node k's chain is known up to the root: a parent missing, met again on the
// way up (a loop) or not an object node (its placement is not read) leaves
// it unknown.
std::vector<Matrix4> NodePlacements(const std::vector<Node3DS>& nodes, std::vector<char>& known)
{
    std::unordered_map<int, size_t> byId;
    for (size_t k = 0; k < nodes.size(); ++k)
        byId.emplace(nodes[k].id, k);
    std::vector<Matrix4> world(nodes.size(), Matrix4::identity());
    known.assign(nodes.size(), 0);
    std::vector<char> state(nodes.size(), 0);  // 0 not yet, 1 on the way, 2 done
    std::vector<size_t> chain;
    for (size_t start = 0; start < nodes.size(); ++start) {
        chain.clear();
        size_t at = start;
        bool rooted = false;
        Matrix4 above = Matrix4::identity();
        for (;;) {
            if (state[at] == 2) {
                rooted = known[at] != 0;
                above = world[at];
                break;
            }
            if (state[at] == 1 || !nodes[at].object)
                break;
            state[at] = 1;
            chain.push_back(at);
            if (nodes[at].parent < 0) {
                rooted = true;
                break;
            }
            auto parent = byId.find(nodes[at].parent);
            if (parent == byId.end())
                break;
            at = parent->second;
        }
        for (size_t k = chain.size(); k-- > 0;) {
            const Node3DS& n = nodes[chain[k]];
            Matrix4 local = Matrix4Multiply(Matrix4::scaling(n.scale.x, n.scale.y, n.scale.z),
                                            Matrix4::rotationAxisAngle(n.axis, n.angle));
            local.setTranslation(n.position);
            above = Matrix4Multiply(local, above);
            world[chain[k]] = above;
            known[chain[k]] = rooted;
            state[chain[k]] = 2;
        }
    }
    return world;
}

// Meshes that the keyframer places: their points are brought back into the
// mesh's own frame (the inverse of its 0x4160 matrix), moved by the node's
// pivot and placed by the node's frame-0 keys.  Meshes without a node, or
// whose node's chain is not known up to the root (below a camera, a target
// or a light), keep their points as the mesh chunks give them.
void Reader3DS::placeByKeyframer()
{
    if (nodes_.empty())
        return;
    std::vector<char> known;
    std::vector<Matrix4> world = NodePlacements(nodes_, known);
    std::unordered_map<std::string, size_t> byName;
    for (size_t k = 0; k < nodes_.size(); ++k)
        if (nodes_[k].object)
            byName.emplace(nodes_[k].name, k);  // the first node of a name places its mesh
    for (auto& g : groups_) {
        auto found = g->fileName.empty() ? byName.end() : byName.find(g->fileName);
        if (found == byName.end() || !known[found->second])
            continue;
        size_t node = found->second;
        Matrix4 toLocal = g->matrix;
        if (toLocal.invert() != 0)
            toLocal = Matrix4::identity();
        const Vector3& pivot = nodes_[node].pivot;
        Matrix4 place = Matrix4Multiply(
            Matrix4Multiply(toLocal, Matrix4::translationMatrix(-pivot.x, -pivot.y, -pivot.z)), world[node]);
        bool finite = true;
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                finite = finite && std::isfinite(place.m[r][k]);
        if (!finite)
            continue;
        PolyMesh& mesh = g->mesh;
        for (int i = 0; i < mesh.pointCount(); ++i) {
            const Vector3& p = mesh.point(i);
            Vector3 q = place.transformPoint(Vector3(p.x, -p.z, p.y));  // back to the file's numbers
            mesh.setPoint(i, Vector3(q.x, q.z, -q.y));
        }
    }
}

void Reader3DS::createObjects(double creaseAngle)
{
    size_t materials = fileNames_.empty() ? 1 : fileNames_.size();
    for (auto& g : groups_) {
        import_.dropUnusable(g->mesh);
        MeshParts parts(g->mesh);
        for (size_t s = 0; s < materials; ++s) {
            if (!parts.has(static_cast<int>(s)))
                continue;
            std::string origName = import_.objectName(g->fileName);
            std::string name = g->fileName.empty() ? origName : g->name;
            ObjectP* object = import_.createObject(name, false, &origName);
            PolyMesh part;
            parts.extract(static_cast<int>(s), part);
            import_.extractConvex(part, object->polyMesh());
            if (s < itemNames_.size() && !fileNames_[s].empty())
                object->setMaterial(0, itemNames_[s].c_str(), true);
            import_.finishObject(object, creaseAngle, PivotPlain);
        }
    }
}

}  // namespace

int read_3ds(const char* path, SceneNode* parent, SceneItemList& created, const float* creaseAngle)
{
    std::vector<unsigned char> data;
    if (!ReadWholeFile(path, data))
        return -1;
    BusyCursor cursor(true);
    ModelImport import(path, parent, created);
    Reader3DS reader(import, cursor, data.size());
    ByteReader file(data.data(), data.size());
    Chunk top;
    unsigned first = file.sub(2).u16LE();
    if ((first == 0x4D4D || first == 0x3D3D) && reader.next(file, top))
        reader.processChunk(top.id, top.body);
    reader.placeByKeyframer();
    reader.createObjects(creaseAngle ? *creaseAngle : DefaultHardShadingAngle());
    return 0;
}

namespace {

const char* const kLimitWarning =
    "Warning: This export contains more data per object than the file format supports. Use settings that "
    "create fewer polygons or export to a different file format.";

// A chunk whose length is patched when its content is complete.
size_t Open3DSChunk(ByteWriter& w, unsigned id)
{
    size_t at = w.size();
    w.put16LE(id);
    w.put32LE(0);
    return at;
}

void Close3DSChunk(ByteWriter& w, size_t at)
{
    w.patch32LE(at + 2, static_cast<uint32_t>(w.size() - at));
}

void PutName(ByteWriter& w, const char* name)
{
    w.putBytes(name, std::strlen(name) + 1);
}

void WriteMaterial(ByteWriter& w, MaterialX* m)
{
    size_t mat = Open3DSChunk(w, 0xAFFF);
    size_t name = Open3DSChunk(w, 0xA000);
    PutName(w, m->name());
    Close3DSChunk(w, name);
    ColorRGBA d = m->diffuse();
    const float diffuse[3] = {d.r, d.g, d.b};
    for (unsigned id : {0xA020u, 0xA030u}) {
        w.put16LE(id);
        w.put32LE(15);
        w.put16LE(0x0011);
        w.put32LE(9);
        for (float c : diffuse)
            w.put8(id == 0xA030 ? 255u : static_cast<unsigned>(static_cast<int>(c * 255.0f)) & 0xFF);
    }
    double s1 = 0.0, s2 = 0.0;
    m->specular(&s1, &s2);
    for (unsigned id : {0xA040u, 0xA050u}) {
        w.put16LE(id);
        w.put32LE(14);
        w.put16LE(0x0030);
        w.put32LE(8);
        double value = id == 0xA040 ? s2 : m->transparency();
        w.put16LE(static_cast<unsigned>(static_cast<int>(value * 100.0)) & 0xFFFF);
    }
    Close3DSChunk(w, mat);
}

// One object (one frame): false when a count does not fit the format.
bool WriteObject3DS(ByteWriter& w, const ExportFrame& f, bool bake)
{
    PolyMesh mesh;
    FanSplitPolygons(*f.mesh, mesh, 3);
    if (mesh.pointCount() >= 65535 || mesh.polygonCount() >= 65535 || mesh.uvCount() >= 65535)
        return false;
    std::string name = f.object->name();
    size_t suffix = Format(".%d", f.frameCount).size();
    if (name.size() + suffix > 10)
        name.resize(10 - suffix);
    if (f.animated)
        name += Format(".%d", f.frame + 1);

    size_t object = Open3DSChunk(w, 0x4000);
    PutName(w, name.c_str());
    size_t trimesh = Open3DSChunk(w, 0x4100);
    size_t points = Open3DSChunk(w, 0x4110);
    w.put16LE(mesh.pointCount());
    Matrix4 world = f.object->worldMatrix();
    for (int i = 0; i < mesh.pointCount(); ++i) {
        Vector3 p = bake ? world.transformPoint(mesh.point(i)) : mesh.point(i);
        w.putFloatLE(static_cast<float>(p.x));
        w.putFloatLE(static_cast<float>(-p.z));
        w.putFloatLE(static_cast<float>(p.y));
    }
    Close3DSChunk(w, points);
    if (mesh.uvCount() > 0) {
        size_t uvs = Open3DSChunk(w, 0x4140);
        w.put16LE(mesh.uvCount());
        for (int i = 0; i < mesh.uvCount(); ++i) {
            w.putFloatLE(static_cast<float>(mesh.uv(i).x));
            w.putFloatLE(static_cast<float>(mesh.uv(i).y));
        }
        Close3DSChunk(w, uvs);
    }
    size_t faces = Open3DSChunk(w, 0x4120);
    w.put16LE(mesh.polygonCount());
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        const MeshFace& face = mesh.face(i);
        bool ok = face.kind == MeshFaceKind && face.count == 3;
        for (int k = 0; k < 3; ++k)
            w.put16LE(ok ? face.vertexIndices[k] : 0);
        w.put16LE(0xFFFF);
    }
    for (int part = 0; part < 6; ++part) {
        std::vector<int> used;
        for (int i = 0; i < mesh.polygonCount(); ++i)
            if (mesh.face(i).part == part)
                used.push_back(i);
        MaterialX* m = used.empty() ? nullptr : f.object->material(part, true);
        if (!m)
            continue;
        size_t group = Open3DSChunk(w, 0x4130);
        PutName(w, m->name());
        w.put16LE(static_cast<unsigned>(used.size()));
        for (int i : used)
            w.put16LE(i);
        Close3DSChunk(w, group);
    }
    size_t smoothing = Open3DSChunk(w, 0x4150);
    for (int i = 0; i < mesh.polygonCount(); ++i)
        w.put32LE(1);
    Close3DSChunk(w, smoothing);
    Close3DSChunk(w, faces);
    size_t matrix = Open3DSChunk(w, 0x4160);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 3; ++k)
            w.putFloatLE(r == k ? 1.0f : 0.0f);
    Close3DSChunk(w, matrix);
    Close3DSChunk(w, trimesh);
    Close3DSChunk(w, object);
    return true;
}

}  // namespace

int write_3ds(const char* path, qrqrArray<SceneObject*> objects, double /*hardShadingAngle*/, bool bake,
              int quality)
{
    BusyCursor cursor(true);
    ByteWriter w;
    size_t file = Open3DSChunk(w, 0x4D4D);
    // Materials and objects go inside the editor chunk, where other readers
    // (assimp among them) look for them.
    size_t editor = Open3DSChunk(w, 0x3D3D);
    std::vector<std::string> names;
    for (int i = 0; i < objects.count(); ++i)
        for (int part = 0; part < 6; ++part)
            if (MaterialX* m = objects.item(i)->material(part, true)) {
                bool known = false;
                for (const std::string& n : names)
                    known = known || n == m->name();
                if (!known)
                    names.push_back(m->name());
            }
    if (objects.count() > 0)
        for (const std::string& n : names)
            if (SceneItem* item = objects.item(0)->owner()->findMaterial(n.c_str()))
                WriteMaterial(w, static_cast<MaterialX*>(item));
    int stop = ForEachExportFrame(objects, quality, [&](const ExportFrame& f) {
        if (!f.mesh)
            return 0;
        return WriteObject3DS(w, f, bake) ? 0 : 1;
    });
    if (stop != 0) {
        ShowMessage(kLimitWarning);
        return -1;
    }
    Close3DSChunk(w, editor);
    Close3DSChunk(w, file);
    return WriteWholeFile(path, w.bytes().data(), w.size());
}
