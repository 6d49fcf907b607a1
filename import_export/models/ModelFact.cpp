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

void PutFactReal(ByteWriter& w, double x)
{
    if (x == 0.0) {
        w.putZeros(12);
        return;
    }
    int e = 0;
    double f = std::frexp(std::fabs(x), &e);
    long exponent = static_cast<long>(e) + 16382;
    uint32_t hi = 0, lo = 0;
    if (e > 0x4000 || !(f < 1.0)) {
        exponent = 0x7FFF;
    } else {
        if (exponent < 0) {
            f = std::ldexp(f, static_cast<int>(exponent));
            exponent = 0;
        }
        double high = std::floor(std::ldexp(f, 32));
        hi = static_cast<uint32_t>(high);
        lo = static_cast<uint32_t>(std::floor(std::ldexp(std::ldexp(f, 32) - high, 32)));
    }
    w.put16BE(static_cast<unsigned>(exponent) | (std::signbit(x) ? 0x8000u : 0u));
    w.put16BE(0);
    w.put32BE(hi);
    w.put32BE(lo);
}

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
        value = std::ldexp(static_cast<double>(hi), exponent - 16414) + std::ldexp(static_cast<double>(lo), exponent - 16446);
    return head & 0x8000 ? -value : value;
}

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
    double x = ReadFactReal(r), y = ReadFactReal(r), z = ReadFactReal(r);
    return Vector3(x, y, -z);
}

bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

ColorRGBA ReadFactColor(ByteReader& r)
{
    float a = r.u8() / 255.0f, red = r.u8() / 255.0f, g = r.u8() / 255.0f, b = r.u8() / 255.0f;
    return ColorRGBA(red, g, b, a);
}

}  // namespace

int FactElementWidth(long n)
{
    return n <= 255 ? 1 : n <= 65535 ? 2 : n <= 16777215 ? 3 : 4;
}

FactReader::FactReader(ModelImport& import, BusyCursor& cursor) : import_(import), cursor_(cursor) {}

void FactReader::new_group()
{
    std::string name = Format("FACT group%d", counter_++);
    char unique[256];
    std::snprintf(unique, sizeof unique, "%s", name.c_str());
    import_.scene()->makeUniqueName(unique);
    ObjectP* object = import_.createObject(unique, false, &name);
    groups_.push_back({object, 0});
}

void FactReader::readInfo(ByteReader r)
{
    ObjectP* object = current();
    const size_t size = r.left();
    r.skip(4 + 4 + 4 + 24 + 4);
    size_t length = r.u8();
    length = std::min(std::min(length, size_t(31)), r.left());
    std::string name(reinterpret_cast<const char*>(r.here()), length);
    name.resize(std::strlen(name.c_str()));
    r.skip(31 + 4 + 2);
    if (!name.empty()) {
        object->setName(UniqueSceneName(import_.scene(), name, true).c_str());
        object->setOrigName(name.c_str());
    }
    if (size >= 78 + 16 * 12) {
        Matrix4 world = FactConvert(ReadFactMatrix(r));
        if (IsFinite(world)) {
            Matrix4 parentWorld = import_.parent()->worldMatrix();
            object->transform().setMatrix(Matrix4Multiply(parentWorld.inverse(), world));
            object->worldMatrixChanged();
        }
    }
    r.seek(846);
    if (size >= 850)
        groups_.back().children = r.u32BE();
}

void FactReader::readPlacement(ByteReader r)
{
    if (r.left() < 144)
        return;
    r.skip(36);
    Vector3 pivot = ReadMirroredReals(r);
    Vector3 rotation = ReadMirroredReals(r);
    if (!IsFinite(pivot) || !IsFinite(rotation))
        return;
    Transform& t = current()->transform();
    Matrix4 kept = t.matrix();
    t.setOrigin(pivot);
    t.setRotate(rotation);
    t.setMatrix(kept);
    current()->worldMatrixChanged();
}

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
    m->setDiffuse(flags & 7 ? first : twelfth);
    m->setAmbient(second);
    m->setTransparency(1.0 - fifth.a);
    object->setMaterial(0, m->name(), true);
}

void FactReader::readElements(ByteReader r)
{
    PolyMesh& mesh = current()->polyMesh();
    const long points = mesh.pointCount();
    const int width = FactElementWidth(points);
    const bool uvs = mesh.uvCount() > 0 && mesh.uvCount() == points;
    const bool normals = mesh.normalCount() > 0 && mesh.normalCount() == points;
    while (r.left() >= 2) {
        r.u8();
        unsigned kind = r.u8();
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
    std::vector<size_t> ends{file.end()};
    long chunks = 0;
    while (file.left() >= 8) {
        while (ends.size() > 1 && file.pos() >= ends.back())
            ends.pop_back();
        if (++chunks % 1000 == 0)
            cursor_.step(1);
        char id[5] = {0, 0, 0, 0, 0};
        file.bytes(id, 4);
        uint32_t size = file.u32BE();
        size_t room = ends.back() > file.pos() ? ends.back() - file.pos() : 0;
        if (size > room)
            break;
        if (size == 0)
            continue;
        if (std::strcmp(id, "FORM") == 0) {
            if (size < 4)
                break;
            char type[5] = {0, 0, 0, 0, 0};
            file.bytes(type, 4);
            size -= 4;
            if (std::strcmp(type, "3DFL") == 0 || std::strcmp(type, "GHDR") == 0 || std::strcmp(type, "GRUP") == 0) {
                if (std::strcmp(type, "GRUP") == 0)
                    new_group();
                ends.push_back(file.pos() + size);
            } else {
                file.skip(size);
            }
            continue;
        }
        ByteReader body = file.sub(size);
        file.skip(size);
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
                Vector3 p = ReadMirroredReals(body);
                mesh.addPoint(IsFinite(p) ? p : Vector3(0.0, 0.0, 0.0));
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
    const int before = created.count();
    FactReader reader(import, cursor);
    reader.read(ByteReader(data.data(), data.size()));
    for (int i = before; i < created.count(); ++i) {
        ObjectP* object = static_cast<ObjectP*>(created.item(i));
        object->updateMesh(1);
        object->setHardShadingAngle(object->polyMesh().normalCount() > 0 ? -1.0 : DefaultHardShadingAngle(), true);
    }
    return 0;
}
