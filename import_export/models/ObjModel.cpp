// Wavefront OBJ models: every group of a file becomes one object; every
// object, profile frame and material section of a scene becomes one group.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/BusyCursor.h"
#include "import_export/models/ModelBytes.h"
#include "import_export/models/ModelCommon.h"
#include "import_export/models/ModelFormats.h"
#include "objects/MeshReshape.h"
#include "objects/ObjectP.h"
#include "objects/SceneObject.h"

namespace {

// Splits at blanks, tabs and line feeds; empty tokens are dropped.
std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\n')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Splits at every '/', empty fields kept.
std::vector<std::string> Fields(const std::string& corner)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t slash = corner.find('/', start);
        if (slash == std::string::npos) {
            out.push_back(corner.substr(start));
            return out;
        }
        out.push_back(corner.substr(start, slash - start));
        start = slash + 1;
    }
}

// The lines of a file: text up to each CR or LF, empty lines left out.
class LineSource {
public:
    explicit LineSource(const std::vector<unsigned char>& data) : data_(data) {}
    bool next(std::string& line)
    {
        while (pos_ < data_.size() && (data_[pos_] == '\r' || data_[pos_] == '\n'))
            ++pos_;
        if (pos_ >= data_.size())
            return false;
        size_t start = pos_;
        while (pos_ < data_.size() && data_[pos_] != '\r' && data_[pos_] != '\n')
            ++pos_;
        line.assign(reinterpret_cast<const char*>(data_.data()) + start, pos_ - start);
        return true;
    }

private:
    const std::vector<unsigned char>& data_;
    size_t pos_ = 0;
};

double Number(const std::vector<std::string>& tokens, size_t i)
{
    return i < tokens.size() ? std::atof(tokens[i].c_str()) : 0.0;
}

// n > 0 counts from 1; otherwise from the end of what was read.
int ResolveIndex(const std::string& field, int count)
{
    long n = std::atol(field.c_str());
    if (n > 0)
        return n - 1 < 0x7FFFFFFFL ? static_cast<int>(n - 1) : -1;
    long i = n + count;
    return i >= 0 && i <= 0x7FFFFFFFL ? static_cast<int>(i) : -1;
}

bool EndsInBackslash(const std::vector<std::string>& tokens)
{
    return !tokens.empty() && tokens.back().back() == '\\';
}

void AddCorner(const std::string& token, PolyMesh& mesh, PolygonBuilder& polygon)
{
    std::vector<std::string> f = Fields(token);
    int v = ResolveIndex(f[0], mesh.pointCount());
    if (v >= 0 && v < mesh.pointCount())
        polygon.addVertex(v);
    else
        std::printf("OBJ Import: vertex reference %d out of range !\n", v);
    if (f.size() > 1 && !f[1].empty()) {
        int t = ResolveIndex(f[1], mesh.uvCount());
        if (t >= 0 && t < mesh.uvCount())
            polygon.addUV(t);
        else if (t >= 0 && t < mesh.normalCount())
            polygon.addNormal(t);
        else
            std::printf("OBJ Import: texture vertex reference %d out of range !\n", t);
    }
    if (f.size() > 2 && !f[2].empty()) {
        int n = ResolveIndex(f[2], mesh.normalCount());
        if (n >= 0 && n < mesh.normalCount())
            polygon.addNormal(n);
        else
            std::printf("OBJ Import: normal reference %d out of range !\n", n);
    }
}

}  // namespace

int read_obj(const char* path, SceneNode* parent, SceneItemList& created)
{
    std::vector<unsigned char> data;
    if (!ReadWholeFile(path, data))
        return -1;
    BusyCursor cursor(true);
    PolyMesh mesh;
    PolygonBuilder polygon(mesh, MeshFaceKind);
    std::vector<std::string> groups;
    int current = 0;
    LineSource lines(data);
    std::string line;
    long lineCount = 0;
    auto nextLine = [&](std::string& out) {
        if (!lines.next(out))
            return false;
        if (++lineCount % 2000 == 0)
            cursor.step(1);
        return true;
    };
    while (nextLine(line)) {
        std::vector<std::string> t = Tokens(line);
        if (t.empty())
            continue;
        const std::string& key = t[0];
        if (key == "v") {
            mesh.addPoint(Vector3(Number(t, 1), Number(t, 2), Number(t, 3)));
        } else if (key == "vt") {
            mesh.addUV(Vector3(Number(t, 1), Number(t, 2), t.size() > 3 ? Number(t, 3) : 0.0));
        } else if (key == "vn") {
            mesh.addNormal(Vector3(Number(t, 1), Number(t, 2), Number(t, 3)));
        } else if (key == "f" || key == "fo" || key == "l" || key == "p") {
            polygon.reset();
            polygon.setPart(current);
            polygon.setKind(key == "l" ? MeshLineKind : key == "p" ? MeshPointsKind : MeshFaceKind);
            std::vector<std::string> corners(t.begin() + 1, t.end());
            bool more = EndsInBackslash(t);
            for (;;) {
                for (const std::string& c : corners)
                    if (c != "\\")
                        AddCorner(c, mesh, polygon);
                if (!more)
                    break;
                std::string next;
                if (!nextLine(next))
                    break;
                corners = Tokens(next);
                more = EndsInBackslash(corners);
            }
            polygon.emit();
        } else if (key == "g" && t.size() >= 2) {
            size_t k = 0;
            while (k < groups.size() && groups[k] != t[1])
                ++k;
            if (k == groups.size())
                groups.push_back(t[1]);
            current = static_cast<int>(k);
        }
    }
    bool hadNormals = mesh.normalCount() > 0;
    if (!hadNormals)
        mesh.smoothNormals(DefaultHardShadingAngle(), false);
    mesh.computeSmoothingGroups(DefaultFaceGroupAngle());
    if (groups.empty())
        groups.push_back("OBJ default");

    ModelImport import(path, parent, created);
    for (size_t j = 0; j < groups.size(); ++j) {
        ObjectP* object = import.createObject(groups[j].substr(0, 1023));
        ExtractMeshPart(mesh, object->polyMesh(), static_cast<int>(j));
        if (hadNormals && object->polyMesh().polygonCount() > 0)
            object->setHardShadingAngle(-1.0, true);
        import.finishObject(object, DefaultHardShadingAngle(), PivotKeepMatrix, false);
    }
    std::printf("OBJ import done.\n");
    return 0;
}

namespace {

std::string Blanked(std::string name)
{
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

void WriteObjGroup(std::string& out, const PolyMesh& mesh, int part, bool all, const std::string& name,
                   const int offsets[3], const char* le)
{
    out += Format("#%s", le);
    out += Format("g %s%s", Blanked(name).c_str(), le);
    out += Format("#%s", le);
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        const MeshFace& face = mesh.face(i);
        if (!all && face.part != part)
            continue;
        out += face.kind == MeshLineKind ? "l" : face.kind == MeshPointsKind ? "p" : "f";
        for (int k = 0; k < face.count; ++k) {
            out += Format(" %d", offsets[0] + face.vertexIndices[k]);
            if (face.uvIndices)
                out += Format("/%d", offsets[1] + face.uvIndices[k]);
            if (face.normalIndices)
                out += Format("%s/%d", face.uvIndices ? "" : "/", offsets[2] + face.normalIndices[k]);
        }
        out += le;
    }
}

}  // namespace

int write_obj(const char* path, qrqrArray<SceneObject*> objects, int quality, bool applyTransform,
              const char* lineEnd)
{
    if (CreateOutputFile(path) != 0) {
        std::printf("Cannot open '%s'.\n", path);
        return -1;
    }
    BusyCursor cursor(true);
    const char* le = lineEnd;
    std::string out;
    out += Format("#%s", le);
    out += Format("# *** Quorvane Dimensiator generated OBJ file ***%s", le);
    out += Format("#%s", le);
    int offsets[3] = {1, 1, 1};
    int running = 0;
    SectionNaming naming;
    naming.unassigned = nullptr;
    naming.unassignedFrameFmt = "-Frame %d";
    ForEachExportFrame(objects, quality, [&](const ExportFrame& f) {
        if (!f.mesh || f.mesh->polygonCount() == 0)
            return 0;
        const PolyMesh& mesh = *f.mesh;
        out += Format("# Object '%s'%s", f.object->name(), le);
        out += Format("#%s", le);
        out += Format("# %d vertices.%s", mesh.pointCount(), le);
        out += Format("# %d texture vertices.%s", mesh.uvCount(), le);
        out += Format("# %d normals.%s", mesh.normalCount(), le);
        out += Format("# %d polygons.%s", mesh.polygonCount(), le);
        out += Format("#%s", le);
        Matrix4 world = f.object->worldMatrix();
        Matrix4 normalMatrix = world.inverse().transposed();
        for (int k = 0; k < 3; ++k)
            normalMatrix.m[3][k] = normalMatrix.m[k][3] = 0.0;
        normalMatrix.m[3][3] = 1.0;
        for (int i = 0; i < mesh.pointCount(); ++i) {
            Vector3 p = applyTransform ? world.transformPoint(mesh.point(i)) : mesh.point(i);
            out += Format("v %lf %lf %lf%s", p.x, p.y, p.z, le);
        }
        for (int i = 0; i < mesh.uvCount(); ++i) {
            const Vector3& t = mesh.uv(i);
            out += Format("vt %lf %lf %lf%s", t.x, t.y, t.z, le);
        }
        for (int i = 0; i < mesh.normalCount(); ++i) {
            Vector3 n = mesh.normal(i);
            if (applyTransform)
                n = NormalizeVector3(normalMatrix.transformPoint(n));
            out += Format("vn %lf %lf %lf%s", n.x, n.y, n.z, le);
        }
        PartCounts counts = CountFacesByPart(mesh, &running, &cursor);
        if (counts.total() == 0) {
            std::printf("write_obj: no geometry to export!\n");
        } else {
            for (const ExportSection& s : PlanSections(counts, f, naming))
                WriteObjGroup(out, mesh, s.part, s.part < 0 && s.first, s.name, offsets, le);
        }
        offsets[0] += mesh.pointCount();
        offsets[1] += mesh.uvCount();
        offsets[2] += mesh.normalCount();
        return 0;
    });
    return WriteWholeFile(path, out.data(), out.size());
}

void ObjFrameFileName(const char* base, int frame, std::string& out)
{
    out = base;
    if (out.size() > 4 && out.compare(out.size() - 4, 4, ".obj") == 0)
        out.resize(out.size() - 4);
    if (frame > 0)
        out += Format(".%04d", frame);
    out += ".obj";
}

void ObjFileName(const char* base, std::string& out)
{
    ObjFrameFileName(base, -1, out);
}
