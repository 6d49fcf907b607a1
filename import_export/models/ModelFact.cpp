// FACT files: big-endian IFF chunks of a 4-character id and a 32-bit size;
// a "FORM" starts with its 4-character type.  Groups ("GRUP") hold a header
// form ("GHDR") and their vertices and polygon elements.
#include "import_export/models/ModelFact.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/BusyCursor.h"
#include "import_export/models/ModelCommon.h"
#include "import_export/models/ModelFormats.h"
#include "materials/MaterialX.h"
#include "objects/MeshReshape.h"
#include "objects/ObjectP.h"
#include "objects/SceneObject.h"

// Writes a 12-byte extended real: sign and 15-bit exponent, 16 zero bits, then a 64-bit mantissa
// whose top bit is explicit. For 1.0, frexp gives f = 0.5 and e = 1, so the exponent is 16383 and
// the mantissa words are 0x80000000 and 0.
void PutFactReal(ByteWriter& w, double x)
{
    // Zero has no leading mantissa bit and gets its own form. Negative zero compares equal, so its
    // sign is lost.
    if (x == 0.0) {
        w.putZeros(12);
        return;
    }
    int e = 0;
    double f = std::frexp(std::fabs(x), &e);
    long exponent = static_cast<long>(e) + 16382;
    uint32_t hi = 0, lo = 0;
    // frexp hands infinity and NaN back as they are, and the negated test catches both. They are
    // written with the largest exponent and an empty mantissa, which ReadFactReal reads as
    // infinity.
    if (e > 0x4000 || !(f < 1.0)) {
        exponent = 0x7FFF;
    } else {
        if (exponent < 0) {
            f = std::ldexp(f, static_cast<int>(exponent));
            exponent = 0;
        }
        // The top 32 bits go to hi and the remainder, shifted up by another 32, to lo. A double
        // has 53 mantissa bits, so nothing is cut off.
        double high = std::floor(std::ldexp(f, 32));
        hi = static_cast<uint32_t>(high);
        lo = static_cast<uint32_t>(std::floor(std::ldexp(std::ldexp(f, 32) - high, 32)));
    }
    w.put16BE(static_cast<unsigned>(exponent) | (std::signbit(x) ? 0x8000u : 0u));
    w.put16BE(0);
    w.put32BE(hi);
    w.put32BE(lo);
}

// The counterpart of PutFactReal. A mantissa finer than a double is rounded, and a value beyond a
// double's range becomes infinite, so callers have to expect results that are not finite.
double ReadFactReal(ByteReader& r)
{
    unsigned head = r.u16BE();
    r.u16BE();
    uint32_t hi = r.u32BE(), lo = r.u32BE();
    int exponent = static_cast<int>(head & 0x7FFF);
    double value;
    if (exponent == 0x7FFF)
        value = HUGE_VAL;
    else
        value = std::ldexp(static_cast<double>(hi), exponent - 16414) +
                std::ldexp(static_cast<double>(lo), exponent - 16446);
    return head & 0x8000 ? -value : value;
}

// Carries a matrix between the scene and the file, whose z axes point opposite ways, by negating
// entries that have one index on z. The entry [2][2] would change sign twice and stays. Applying
// it twice gives the matrix back, so reading and writing share it.
Matrix4 FactConvert(const Matrix4& m)
{
    Matrix4 c = m;
    c.m[0][2] = -m.m[0][2];
    c.m[1][2] = -m.m[1][2];
    c.m[2][0] = -m.m[2][0];
    c.m[2][1] = -m.m[2][1];
    c.m[3][2] = -m.m[3][2];
    return c;
}

namespace {

bool IsFinite(const Matrix4& m)
{
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            if (!std::isfinite(m.m[r][k]))
                return false;
    return true;
}

// Sixteen reals row by row, 192 bytes, in the order PutFactMatrix writes them.
Matrix4 ReadFactMatrix(ByteReader& r)
{
    Matrix4 m;
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k)
            m.m[row][k] = ReadFactReal(r);
    return m;
}

Vector3 ReadMirroredReals(ByteReader& r)
{
    // Separate declarators are evaluated from left to right. Calls placed directly in the
    // constructor's argument list would have no fixed order and could swap the axes.
    double x = ReadFactReal(r), y = ReadFactReal(r), z = ReadFactReal(r);
    return Vector3(x, y, -z);
}

bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

ColorRGBA ReadFactColor(ByteReader& r)
{
    // The file puts alpha first. As in ReadMirroredReals, the declarators fix the order of the
    // reads.
    float a = r.u8() / 255.0f, red = r.u8() / 255.0f, g = r.u8() / 255.0f, b = r.u8() / 255.0f;
    return ColorRGBA(red, g, b, a);
}

}  // namespace

// Bytes for one corner number in a group of n vertices. Numbers run from 1 to n with 0 for "no
// corner", so 255 vertices still fit one byte and 256 need two. Reader and writer must agree on
// this, as the width is not stored.
int FactElementWidth(long n)
{
    return n <= 255 ? 1 : n <= 65535 ? 2 : n <= 16777215 ? 3 : 4;
}

FactReader::FactReader(ModelImport& import, BusyCursor& cursor) : import_(import), cursor_(cursor)
{
}

void FactReader::new_group()
{
    // A provisional name, numbered by counter_; readInfo replaces it when the group's header
    // brings one.
    std::string name = Format("FACT group%d", counter_++);
    char unique[256];
    std::snprintf(unique, sizeof unique, "%s", name.c_str());
    import_.scene()->makeUniqueName(unique);
    ObjectP* object = import_.createObject(unique, false, &name);
    // Doubles and extended reals keep the places as exactly as this program does; a group of
    // float places ("CORD") is kept as floats.
    object->polyMesh().setPlaceRounding(PlaceRounding::Exact());
    groups_.push_back({object, 0});
}

// Reads the "GINF" chunk, laid out as WriteGroupHeader writes it: name length at byte 40, name at
// 41, four matrices from 78, child count at 846. The reader is passed by value, so moving it
// leaves the caller's position alone.
void FactReader::readInfo(ByteReader r)
{
    ObjectP* object = current();
    // Taken before anything is read, because left() shrinks and the later tests need the size of
    // the whole chunk.
    const size_t size = r.left();
    r.skip(4 + 4 + 4 + 24 + 4);
    size_t length = r.u8();
    // The length byte can claim up to 255, but the field holds 31 characters and the chunk may end
    // sooner.
    length = std::min(std::min(length, size_t(31)), r.left());
    std::string name(reinterpret_cast<const char*>(r.here()), length);
    // Cuts the name at its first zero byte.
    name.resize(std::strlen(name.c_str()));
    r.skip(31 + 4 + 2);
    if (!name.empty()) {
        object->setName(UniqueSceneName(import_.scene(), name, true).c_str());
        object->setOrigName(name.c_str());
    }
    // The name field ends at byte 78 and a matrix takes 16 * 12 bytes, so a chunk shorter than 270
    // bytes leaves the placement alone.
    if (size >= 78 + 16 * 12) {
        Matrix4 world = FactConvert(ReadFactMatrix(r));
        if (IsFinite(world)) {
            Matrix4 parentWorld = import_.parent()->worldMatrix();
            // The file holds a world matrix while the object stores one relative to its parent, so
            // the import parent's own world matrix is taken out.
            object->transform().setMatrix(Matrix4Multiply(parentWorld.inverse(), world));
            object->worldMatrixChanged();
        }
    }
    // Goes to the child count by its position in the chunk, whether or not a matrix was read; this
    // passes over the other three matrices.
    r.seek(846);
    if (size >= 850)
        groups_.back().children = r.u32BE();
}

// Reads the "GSTR" chunk of twelve reals, 144 bytes. The first three and the last three are not
// used.
void FactReader::readPlacement(ByteReader r)
{
    if (r.left() < 144)
        return;
    r.skip(36);
    Vector3 pivot = ReadMirroredReals(r);
    Vector3 rotation = ReadMirroredReals(r);
    // Both are checked before anything is set, so a bad value leaves the transform as it was.
    if (!IsFinite(pivot) || !IsFinite(rotation))
        return;
    Transform& t = current()->transform();
    // The matrix is saved and set again after the pivot and rotation, so these two do not move the
    // object from where readInfo placed it.
    Matrix4 kept = t.matrix();
    t.setOrigin(pivot);
    t.setRotate(rotation);
    t.setMatrix(kept);
    current()->worldMatrixChanged();
}

// Reads the "GATR" chunk: a 16-bit flag word and then four-byte fields, named here by their
// position. The material is named after the object, so it carries the file's name when "GINF" came
// first.
void FactReader::readAttributes(ByteReader r)
{
    ObjectP* object = current();
    unsigned flags = r.u16BE();
    ColorRGBA first = ReadFactColor(r), second = ReadFactColor(r);
    r.skip(4 + 4);
    ColorRGBA fifth = ReadFactColor(r);
    r.skip(4 + 4 + 4 + 4 + 4 + 4);
    ColorRGBA twelfth = ReadFactColor(r);
    MaterialX* m = import_.createMaterial(Format("%s Material", object->name()));
    // The low three flag bits choose the colour. WriteGroupHeader writes 10, and 10 & 7 = 2, so
    // its files use the first.
    m->setDiffuse(flags & 7 ? first : twelfth);
    m->setAmbient(second);
    m->setTransparency(1.0 - fifth.a);
    object->setMaterial(0, m->name(), true);
}

// Needs the group's points, normals and texture places to be in the mesh already: the point count
// sets the width of the corner numbers, and a later change would make them unreadable.
void FactReader::readElements(ByteReader r)
{
    PolyMesh& mesh = current()->polyMesh();
    const long points = mesh.pointCount();
    const int width = FactElementWidth(points);
    // The file has one number per corner for everything, so texture places and normals are used
    // when there is exactly one for each point.
    const bool uvs = mesh.uvCount() > 0 && mesh.uvCount() == points;
    const bool normals = mesh.normalCount() > 0 && mesh.normalCount() == points;
    while (r.left() >= 2) {
        r.u8();
        unsigned kind = r.u8();
        // Other kinds state their length and are passed over whole.
        if (kind != 0) {
            uint32_t length = r.u32BE();
            r.skip(length);
            continue;
        }
        r.skip(4);
        if (r.left() < static_cast<size_t>(4 * width))
            break;
        int corners[4];
        int n = 0;
        for (int k = 0; k < 4; ++k) {
            uint32_t v = 0;
            for (int b = 0; b < width; ++b)
                v = (v << 8) | r.u8();
            // Numbers are 1-based; 0 and numbers past the last point are left out. With width 1,
            // the bytes 1 2 3 0 give the triangle 0, 1, 2. Fewer than three remaining corners make
            // no face.
            if (v > 0 && v <= static_cast<uint32_t>(points))
                corners[n++] = static_cast<int>(v - 1);
        }
        if (n >= 3)
            mesh.addPolygon(MeshFaceKind, 0, n, corners, uvs ? n : 0, uvs ? corners : nullptr, normals ? n : 0,
                            normals ? corners : nullptr, -1);
    }
}

void FactReader::read(ByteReader file)
{
    IffChunks chunks(file, cursor_, 1000, import_);
    char id[5];
    uint32_t size = 0;
    while (chunks.next(id, size)) {
        if (std::strcmp(id, "FORM") == 0) {
            // A form is too short when it cannot even hold its own type, and reading stops there
            // with the groups found so far.
            if (size < 4)
                break;
            char type[5] = {0, 0, 0, 0, 0};
            file.bytes(type, 4);
            // The size counts the type just read, so the content is four bytes shorter.
            size -= 4;
            // These forms are entered and their chunks come up in later turns of this loop; other
            // forms, such as the writer's "FHDR", are skipped as a whole.
            if (std::strcmp(type, "3DFL") == 0 || std::strcmp(type, "GHDR") == 0 ||
                std::strcmp(type, "GRUP") == 0) {
                if (std::strcmp(type, "GRUP") == 0)
                    new_group();
                chunks.enter(file.pos() + size);
            } else {
                file.skip(size);
            }
            continue;
        }
        // The chunk gets a reader of its own and the file moves past it at once, so whatever a
        // branch leaves unread cannot shift the chunks that follow.
        ByteReader body = file.sub(size);
        file.skip(size);
        // Chunks before the first "GRUP" have no object to go to.
        if (!current())
            continue;
        PolyMesh& mesh = current()->polyMesh();
        if (std::strcmp(id, "GINF") == 0) {
            readInfo(body.sub(858));
        } else if (std::strcmp(id, "GSTR") == 0) {
            readPlacement(body.sub(144));
        } else if (std::strcmp(id, "GATR") == 0) {
            readAttributes(body.sub(58));
        } else if (std::strcmp(id, "CORD") == 0 || std::strcmp(id, "NVRT") == 0 || std::strcmp(id, "TVRT") == 0) {
            // The first letter tells the three ids apart from here on: places, normals and texture
            // places. Places and normals have z mirrored, texture places do not.
            if (id[0] == 'C')
                mesh.setPlaceRounding(PlaceRounding::Floats());
            // Takes whole triples; fewer than 12 bytes at the end are ignored.
            while (body.left() >= 12) {
                double x = body.floatBE(), y = body.floatBE(), z = body.floatBE();
                if (id[0] == 'C')
                    mesh.addPoint(Vector3(x, y, -z));
                else if (id[0] == 'N')
                    mesh.addNormal(NormalizeVector3(Vector3(x, y, -z)));
                else
                    mesh.addUV(Vector3(x, y, z));
            }
        } else if (std::strcmp(id, "DCOR") == 0) {
            while (body.left() >= 24) {
                double x = body.doubleBE(), y = body.doubleBE(), z = body.doubleBE();
                mesh.addPoint(Vector3(x, y, z));
            }
        } else if (std::strcmp(id, "XCOR") == 0) {
            while (body.left() >= 36) {
                mesh.addPoint(ReadMirroredReals(body));  // an unusable one drops its faces later
            }
        } else if (std::strcmp(id, "ELEM") == 0) {
            readElements(body);
        }
    }
}

int read_fact(const char* path, SceneNode* parent, SceneItemList& created)
{
    std::vector<unsigned char> data;
    if (!ReadWholeFile(path, data))
        return -1;
    BusyCursor cursor(true);
    ModelImport import(path, parent, created);
    // The list may already hold objects of the caller; the loop below starts after them.
    const int before = created.count();
    FactReader reader(import, cursor);
    reader.read(ByteReader(data.data(), data.size()));
    // i moves on just for objects that stay. The loop relies on dropObject taking the object out
    // of created, so that the next one stands at the same index.
    for (int i = before; i < created.count();) {
        ObjectP* object = static_cast<ObjectP*>(created.item(i));
        // Counted before the clean-up, to tell a group that lost its faces from one that had none.
        const int faces = object->polyMesh().polygonCount();
        import.dropUnusable(object->polyMesh());
        import.splitFaces(object->polyMesh());
        // An object whose faces were all dropped goes with them (a group
        // that brought none stays).
        if (faces > 0 && object->polyMesh().polygonCount() == 0) {
            import.dropObject(object);
            continue;
        }
        ++i;
        object->updateMesh(1);
        // Normals from the file are kept with an angle of -1; a mesh without them gets the default
        // angle.
        object->setHardShadingAngle(object->polyMesh().normalCount() > 0 ? -1.0 : DefaultHardShadingAngle(), true);
    }
    return 0;
}

namespace {

// An IFF chunk (or form) whose size is patched when its content is complete.
size_t OpenFactChunk(ByteWriter& w, const char* id, const char* type = nullptr)
{
    w.putBytes(id, 4);
    // The position of the size field is the handle that CloseFactChunk needs. A type written after
    // it counts as content.
    size_t at = w.size();
    w.put32BE(0);
    if (type)
        w.putBytes(type, 4);
    return at;
}

void CloseFactChunk(ByteWriter& w, size_t at)
{
    // The size covers everything after the size field, so a form with nothing but its type gets 4.
    // Inner chunks must be closed before outer ones. The chunks written here all have even
    // lengths, so no IFF pad byte is needed.
    w.patch32BE(at, static_cast<uint32_t>(w.size() - at - 4));
}

void PutFactMatrix(ByteWriter& w, const Matrix4& m)
{
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            PutFactReal(w, m.m[r][k]);
}

void PutFactReals(ByteWriter& w, std::initializer_list<double> values)
{
    for (double v : values)
        PutFactReal(w, v);
}

unsigned ColorByte(double channel)
{
    // 1.0 gives 255 and 0.5 gives 127. The factor lies just above 255 so that a byte b read as b /
    // 255 comes back as b after the cut. Values above 1 wrap: 1.1 gives 281 and is stored as 25.
    return static_cast<unsigned>(static_cast<int>(channel * 255.99)) & 0xFF;
}

// A colour as the bytes alpha, red, green, blue.
void PutFactColor(ByteWriter& w, double r, double g, double b, double a)
{
    w.put8(ColorByte(a));
    w.put8(ColorByte(r));
    w.put8(ColorByte(g));
    w.put8(ColorByte(b));
}

// Three floats, z negated when mirrored.
void PutFloats(ByteWriter& w, const Vector3& v, bool mirrored)
{
    w.putFloatBE(static_cast<float>(v.x));
    w.putFloatBE(static_cast<float>(v.y));
    w.putFloatBE(static_cast<float>(mirrored ? -v.z : v.z));
}

// What WriteGroup needs of one section. The pointers are borrowed from the export frame and must
// stay valid during that call. colour is set even when material is null.
struct SectionFact {
    const PolyMesh* mesh;
    int part;
    std::string name;
    unsigned children;
    Matrix4 world;
    Matrix4 local;
    const Transform* transform;
    ColorRGBA colour;
    MaterialX* material;
};

// Writes the "GHDR" form: "GINF", "GLNK", "GSTR" and, when the section has a material, "GATR".
// Field sizes and order in "GINF" and "GATR" must match readInfo and readAttributes, which find
// their values by position.
void WriteGroupHeader(ByteWriter& w, const SectionFact& s, size_t vertices, size_t polygons, const Box3& box)
{
    size_t header = OpenFactChunk(w, "FORM", "GHDR");
    size_t info = OpenFactChunk(w, "GINF");
    w.put32BE(static_cast<uint32_t>(vertices));
    w.put32BE(static_cast<uint32_t>(polygons));
    w.put32BE(0);
    // Mirroring swaps the ends of the z range: 1 to 4 becomes -4 to -1, so the new minimum is the
    // negated old maximum.
    for (double v : {box.x.min, box.y.min, -box.z.max, box.x.max, box.y.max, -box.z.min})
        w.putFloatBE(static_cast<float>(v));
    w.put32BE(0x24600007);
    // The name field is always 31 bytes, cut or filled with zeros, which keeps the matrices at
    // byte 78.
    size_t length = s.name.size() < 31 ? s.name.size() : 31;
    w.put8(static_cast<unsigned>(length));
    w.putBytes(s.name.data(), length);
    w.putZeros(31 - length);
    w.put32BE(0);
    w.put16BE(0);
    Matrix4 h = FactConvert(s.world), i = FactConvert(s.local);
    for (const Matrix4& m : {h, FactConvert(h.inverse().transposed()), i, FactConvert(i.inverse().transposed())})
        PutFactMatrix(w, m);
    w.put32BE(s.children);
    w.put32BE(s.children);
    w.put32BE(0);
    CloseFactChunk(w, info);

    const Transform& t = *s.transform;
    Vector3 o = t.origin();
    const bool first = s.part == 0;
    size_t link = OpenFactChunk(w, "GLNK");
    w.put16BE(first ? 0 : 9);
    for (int k = 0; k < 12; ++k)
        PutFactReal(w, 0.0);
    PutFactReals(w, {o.x, o.y, -o.z});
    if (first)
        PutFactReals(w, {-o.x, -o.y, o.z});
    else
        PutFactReals(w, {0.0, 0.0, 0.0});
    for (int k = 0; k < 6; ++k)
        PutFactReal(w, 0.0);
    PutFactMatrix(w, Matrix4::identity());
    w.put32BE(0xC0000001u);
    Vector3 scale = first ? Vector3(1.0, 1.0, 1.0) : t.scale();
    PutFactReals(w, {scale.x, scale.y, scale.z});
    CloseFactChunk(w, link);

    size_t placement = OpenFactChunk(w, "GSTR");
    // Part 0 carries the object's placement; other parts get the neutral one, with scale 1.
    if (first) {
        Vector3 position = t.translate() + o;
        // The same matrix is split anew with the rotation order yxz, so the angles can differ from
        // the object's own. The origin is set before the matrix is handed over.
        Transform yxz("trs", "yxz");
        yxz.setOrigin(o);
        yxz.setMatrix(t.matrix());
        Vector3 angles = yxz.rotate();
        Vector3 size = t.scale();
        // Mirroring z turns rotations about x and y the other way and leaves those about z, hence
        // the two negated angles.
        PutFactReals(w, {position.x, position.y, -position.z, 0.0, 0.0, 0.0, -angles.x, -angles.y, angles.z,
                         size.x, size.y, size.z});
    } else {
        PutFactReals(w, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1});
    }
    CloseFactChunk(w, placement);

    if (MaterialX* m = s.material) {
        // Both start at zero, so they hold a defined value if specular leaves them alone.
        double s1 = 0.0, s2 = 0.0;
        m->specular(&s1, &s2);
        ColorRGBA d = m->diffuse();
        double t2 = m->transparency();
        size_t attributes = OpenFactChunk(w, "GATR");
        w.put16BE(10);
        PutFactColor(w, d.r, d.g, d.b, 1);
        PutFactColor(w, 1, 1, 1, 1);
        PutFactColor(w, s2, s2, s2, 1);
        w.putFloatBE(static_cast<float>(s1));
        PutFactColor(w, t2, t2, t2, 1);
        w.putFloatBE(0.0f);
        PutFactColor(w, s2, s2, s2, 1);
        PutFactColor(w, 0, 0, 0, 0);
        w.putFloatBE(0.0f);
        w.putFloatBE(0.0f);
        PutFactColor(w, t2, t2, t2, 1);
        PutFactColor(w, 1, 1, 1, 1);
        w.putFloatBE(1.0f);
        w.putFloatBE(1.0f);
        CloseFactChunk(w, attributes);
    }
    CloseFactChunk(w, header);
}

// Writes one face: two zero bytes, the second being the kind that readElements tests, then alpha
// and colour, then four corner numbers. Corners {0, 4, 5} at width 2 become 00 01, 00 05, 00 06,
// 00 00, where the last 0 says that there is no fourth corner.
void PutElement(ByteWriter& w, const ColorRGBA& colour, int width, std::initializer_list<int> corners)
{
    w.put8(0);
    w.put8(0);
    w.put8(255);
    w.put8(ColorByte(colour.r));
    w.put8(ColorByte(colour.g));
    w.put8(ColorByte(colour.b));
    for (int k = 0; k < 4; ++k) {
        uint32_t v = k < static_cast<int>(corners.size()) ? static_cast<uint32_t>(corners.begin()[k]) + 1 : 0;
        for (int b = width - 1; b >= 0; --b)
            w.put8((v >> (8 * b)) & 0xFF);
    }
}

// One "GRUP" form: the section's distinct corners become its vertices.
void WriteGroup(ByteWriter& w, const SectionFact& s)
{
    const PolyMesh& mesh = *s.mesh;
    std::vector<VertexTripleKey> keys;
    std::vector<size_t> starts;  // of each polygon in keys
    std::vector<int> counts;
    Box3 box;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        const MeshFace& f = mesh.face(i);
        if (f.kind != MeshFaceKind || f.part != s.part)
            continue;
        starts.push_back(keys.size());
        counts.push_back(f.count);
        for (int k = 0; k < f.count; ++k) {
            // A corner is the triple of point, texture place and normal, with -1 for what the face
            // lacks. A point whose two faces have different normals there thus becomes two
            // vertices.
            keys.emplace_back(f.vertexIndices[k], f.uvIndices ? f.uvIndices[k] : -1,
                              f.normalIndices ? f.normalIndices[k] : -1);
            box.extendByPoint(mesh.point(f.vertexIndices[k]));
        }
    }
    qrqrArray<ListItem*> input(static_cast<int>(keys.size()), 10);
    // The list holds addresses inside keys, so keys must not grow from here on.
    for (VertexTripleKey& key : keys)
        input.append(&key);
    UniqueList unique(input);
    const qrqrArray<ListItem*>& vertices = unique.items();
    // Gives the vertex number for each position in keys; starts[p] + k is corner k of polygon p.
    const qrqrArray<int>& number = unique.indexMap();

    size_t group = OpenFactChunk(w, "FORM", "GRUP");
    WriteGroupHeader(w, s, static_cast<size_t>(vertices.count()), starts.size(), box);
    auto pick = [](int index, int count, const Vector3& (PolyMesh::*get)(int) const, const PolyMesh& m) {
        // A missing index gives a zero vector, so the three chunks below have equally many
        // entries. readElements depends on that to match them.
        return index >= 0 && index < count ? (m.*get)(index) : Vector3(0.0, 0.0, 0.0);
    };
    // These come before "ELEM", because the reader works out the corner width from the points it
    // already has.
    for (const char* id : {"CORD", "NVRT", "TVRT"}) {
        size_t chunk = OpenFactChunk(w, id);
        for (int v = 0; v < vertices.count(); ++v) {
            const VertexTripleKey& key = static_cast<const VertexTripleKey&>(*vertices.item(v));
            if (id[0] == 'C')
                PutFloats(w, pick(key.point, mesh.pointCount(), &PolyMesh::point, mesh), true);
            else if (id[0] == 'N')
                PutFloats(w, pick(key.normal, mesh.normalCount(), &PolyMesh::normal, mesh), true);
            else
                PutFloats(w, pick(key.uv, mesh.uvCount(), &PolyMesh::uv, mesh), false);
        }
        CloseFactChunk(w, chunk);
    }
    const int width = FactElementWidth(vertices.count());
    size_t elements = OpenFactChunk(w, "ELEM");
    for (size_t p = 0; p < starts.size(); ++p) {
        auto c = [&](int k) { return number.item(static_cast<int>(starts[p]) + k); };
        const int n = counts[p];
        // Splits the polygon into a fan around corner 0. Five corners give (0, 1, 2, 3) and (0, 3,
        // 4); six give (0, 1, 2, 3) and (0, 3, 4, 5). Fewer than three give nothing.
        int k = 1;
        for (; n - k >= 3; k += 2)
            PutElement(w, s.colour, width, {c(0), c(k), c(k + 1), c(k + 2)});
        if (n - k == 2)
            PutElement(w, s.colour, width, {c(0), c(k), c(k + 1)});
    }
    CloseFactChunk(w, elements);
    CloseFactChunk(w, group);
}

}  // namespace

int write_fact(const char* path, qrqrArray<SceneObject*> objects, int quality)
{
    if (CanWriteOutputFile(path) != 0)
        return -1;
    BusyCursor cursor(true);
    ByteWriter w;
    // This outer form stays open until all groups are written; its size is patched just before the
    // file is saved.
    size_t file = OpenFactChunk(w, "FORM", "3DFL");
    size_t header = OpenFactChunk(w, "FORM", "FHDR");
    size_t version = OpenFactChunk(w, "TVER");
    w.put32BE(0);
    for (unsigned b : {0xB6u, 0x63u, 0xF2u, 0x2Fu})
        w.put8(b);
    CloseFactChunk(w, version);
    CloseFactChunk(w, header);
    int running = 0;
    ForEachExportFrame(objects, quality, [&](const ExportFrame& f) {
        // An empty frame is passed over with 0, so the others are still exported, and the file is
        // written even if no frame had faces.
        if (!f.mesh || f.mesh->polygonCount() == 0)
            return 0;
        PartCounts counts = CountFacesByPart(*f.mesh, &running, &cursor);
        if (counts.total() == 0) {
            std::printf("write_fact: no geometry to export!\n");
            return 0;
        }
        std::vector<ExportSection> sections = PlanSections(counts, f, SectionNaming());
        const Transform& t = f.object->transform();
        for (const ExportSection& e : sections) {
            MaterialX* m = SectionMaterial(f.object, e.part);
            // The first section counts the others as its children and holds the object's own
            // matrix; the others get the identity and a count of 0. Three sections give the counts
            // 2, 0, 0.
            SectionFact s{f.mesh,
                          e.part,
                          e.name,
                          e.first ? static_cast<unsigned>(sections.size() - 1) : 0u,
                          f.object->worldMatrix(),
                          e.first ? t.matrix() : Matrix4::identity(),
                          &t,
                          m ? m->diffuse() : ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f),
                          m};
            WriteGroup(w, s);
        }
        return 0;
    });
    CloseFactChunk(w, file);
    return WriteWholeFile(path, w.bytes().data(), w.size());
}
