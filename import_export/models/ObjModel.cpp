// Wavefront OBJ models: every group of a file becomes one object; every
// object, profile frame and material section of a scene becomes one group.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/BusyCursor.h"
#include "core/PlaceRounding.h"
#include "import_export/models/ModelBytes.h"
#include "import_export/models/ModelCommon.h"
#include "import_export/models/ModelFormats.h"
#include "import_export/obj/ObjText.h"
#include "objects/MeshReshape.h"
#include "objects/mesh/MeshParts.h"
#include "objects/ObjectP.h"
#include "objects/SceneObject.h"

namespace {

// The lines of a file: text up to each CR or LF, empty lines left out.
class LineSource {
public:
    // Keeps pointers into data without copying, so the vector must outlive the source and stay
    // unchanged.
    explicit LineSource(const std::vector<unsigned char>& data)
        : pos_(reinterpret_cast<const char*>(data.data())), end_(pos_ + data.size())
    {
    }
    // The line returned is a span of the file's bytes and stays valid after further calls.
    // Skipping whole runs of CR and LF makes CR LF count as one line end.
    bool next(ObjSpan& line)
    {
        while (pos_ < end_ && (*pos_ == '\r' || *pos_ == '\n'))
            ++pos_;
        if (pos_ >= end_)
            return false;
        line.begin = pos_;
        while (pos_ < end_ && *pos_ != '\r' && *pos_ != '\n')
            ++pos_;
        line.end = pos_;
        return true;
    }

private:
    const char* pos_;
    const char* end_;
};

// A missing number reads as 0, so "v 1 2" is the point (1, 2, 0).
double Number(const std::vector<ObjSpan>& tokens, size_t i)
{
    return i < tokens.size() ? ObjSpanToDouble(tokens[i]) : 0.0;
}

// A place's number, noting the digits it was written with.
double Place(const std::vector<ObjSpan>& tokens, size_t i, DecimalKeeping& keeping)
{
    if (i < tokens.size())
        keeping.see(tokens[i].begin, tokens[i].end);
    return Number(tokens, i);
}

// n > 0 counts from 1; otherwise from the end of what was read.
int ResolveIndex(const ObjSpan& field, int count)
{
    // With 10 points read, "1" gives 0, "-1" gives 9 and "-11" gives -1. "0" gives 10, one past
    // the end, so callers must check the upper bound as well.
    long n = ObjSpanToLong(field);
    if (n > 0)
        return n - 1 < 0x7FFFFFFFL ? static_cast<int>(n - 1) : -1;
    long i = n + count;
    return i >= 0 && i <= 0x7FFFFFFFL ? static_cast<int>(i) : -1;
}

bool EndsInBackslash(const std::vector<ObjSpan>& tokens)
{
    // Looks at the byte before the token's end, so a token must hold at least one character.
    return !tokens.empty() && tokens.back().end[-1] == '\\';
}

// Adds one corner written as v, v/t, v//n or v/t/n. References are resolved against what has been
// read so far, which is what negative ones count back from. The vector f is only a buffer that the
// caller reuses.
void AddCorner(const ObjSpan& token, std::vector<ObjSpan>& f, PolyMesh& mesh, PolygonBuilder& polygon)
{
    SplitObjFields(token, f);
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

// The texture files a material library names (its map statements end in
// the file's name), each looked for beside the library, then as the model's.
void CheckTextures(ModelImport& import, const std::string& library)
{
    std::string found = import.findFile(library);
    std::vector<unsigned char> data;
    // If the library itself cannot be found or read, that alone is reported, as its textures are
    // not known.
    if (found.empty() || !ReadWholeFile(found.c_str(), data)) {
        import.checkFile(library, "Material library");
        return;
    }
    // The slash is kept. When there is none, rfind returns npos, adding 1 wraps to 0, and the
    // folder is empty.
    std::string folder = found.substr(0, found.rfind('/') + 1);
    LineSource lines(data);
    ObjSpan line;
    std::vector<ObjSpan> t;
    while (lines.next(line)) {
        SplitObjTokens(line.begin, line.end, t);
        // The length is tested before the comparison, which reads four bytes. A statement without
        // anything after it names no file.
        if (t.size() < 2 || t[0].size() < 4 || std::memcmp(t[0].begin, "map_", 4) != 0)
            continue;
        std::string texture = t.back().str();
        if (import.findFile(folder + texture).empty())
            import.checkFile(texture);
    }
}

}  // namespace

// Reads the whole file into a single mesh, since its indices count through the file and not per
// group. Faces carry their group's number as part; only after cleaning, splitting and smoothing is
// the mesh taken apart into one object per group.
int read_obj(const char* path, SceneNode* parent, SceneItemList& created)
{
    std::vector<unsigned char> data;
    if (!ReadWholeFile(path, data))
        return -1;
    BusyCursor cursor(true);
    PolyMesh mesh;
    PolygonBuilder polygon(mesh, MeshFaceKind);
    ObjNames groupNames;
    std::vector<std::string>& groups = groupNames.names();
    // Faces before the first "g" line get part 0, so they join the first group named, or "OBJ
    // default" if there is none.
    int current = 0;
    LineSource lines(data);
    ObjSpan line;
    long lineCount = 0;
    // Continuation lines are fetched through this too, so they count for the cursor's progress.
    auto nextLine = [&](ObjSpan& out) {
        if (!lines.next(out))
            return false;
        if (++lineCount % 2000 == 0)
            cursor.step(1);
        return true;
    };
    std::vector<ObjSpan> t, corners, fields;
    std::vector<std::string> libraries;   // material libraries named
    std::vector<DecimalKeeping> keeping;  // of each point, as its digits show it
    // The objects `o` lines name: each keeps its places apart, as a group does.  The faces before
    // the first `o` line are an object of their own (kNoObjectYet), not the first one named.
    ObjNames objects;
    std::vector<int> faceObject;  // of each face
    const int kNoObjectYet = -1;
    int object = kNoObjectYet;
    while (nextLine(line)) {
        SplitObjTokens(line.begin, line.end, t);
        if (t.empty())
            continue;
        const ObjSpan& key = t[0];
        if (key.is("v")) {
            // One entry for each point, in the same order; Place notes the digits of all three
            // coordinates in it.
            DecimalKeeping& digits = keeping.emplace_back();
            mesh.addPoint(Vector3(Place(t, 1, digits), Place(t, 2, digits), Place(t, 3, digits)));
        } else if (key.is("vt")) {
            mesh.addUV(Vector3(Number(t, 1), Number(t, 2), t.size() > 3 ? Number(t, 3) : 0.0));
        } else if (key.is("vn")) {
            mesh.addNormal(Vector3(Number(t, 1), Number(t, 2), Number(t, 3)));
        } else if (key.is("f") || key.is("fo") || key.is("l") || key.is("p")) {
            polygon.reset();
            polygon.setPart(current);
            polygon.setKind(key.is("l") ? MeshLineKind : key.is("p") ? MeshPointsKind : MeshFaceKind);
            // The corners are copied, but their spans point into the file's bytes and not into the
            // line variable, so they survive the reading of the next line.
            corners.assign(t.begin() + 1, t.end());
            bool more = EndsInBackslash(t);
            for (;;) {
                // A trailing backslash standing alone is a token of its own and is no corner.
                for (const ObjSpan& c : corners)
                    if (!c.is("\\"))
                        AddCorner(c, fields, mesh, polygon);
                if (!more)
                    break;
                ObjSpan next;
                // If the file ends after a backslash, the element keeps the corners it has.
                if (!nextLine(next))
                    break;
                SplitObjTokens(next.begin, next.end, corners);
                more = EndsInBackslash(corners);
            }
            // A line without corners (a bare "f") is no element.
            if (polygon.vertexCount() > 0)
                polygon.emit();
            // Gives the faces just added the current object. If none was added the size does not
            // change, so the list stays as long as the mesh's polygon list.
            faceObject.resize(static_cast<size_t>(mesh.polygonCount()), object);
        } else if (key.is("mtllib") && t.size() >= 2) {
            // Takes everything from the first name to the end of the last token, so a library name
            // with spaces stays whole.
            libraries.push_back(ObjSpan{t[1].begin, t.back().end}.str());
        } else if (key.is("g") && t.size() >= 2) {
            current = groupNames.of(t[1]);
        } else if (key.is("o") && t.size() >= 2) {
            // "o" lines make no scene object of their own; the number only goes into faceObject,
            // for the rounding of places.
            object = objects.of(t[1]);
        }
    }
    // Must come while points and faces still have the numbers they were read with, as both lists
    // are indexed by them.
    KeepPlacesByPart(mesh, keeping, faceObject);
    ModelImport import(path, parent, created);
    // Before the smoothing, which would spread a bad point's normal to its neighbours.
    import.dropUnusable(mesh);
    // The normals made below, and those made in place of the file's, are
    // those of the convex pieces' planes: a face whose area cancels has no
    // normal of its own.
    import.splitFaces(mesh);
    // Noted before smoothing, which creates normals and would hide that the file had none.
    bool hadNormals = mesh.normalCount() > 0;
    if (!hadNormals)
        mesh.smoothNormals(DefaultHardShadingAngle(), false);
    mesh.computeSmoothingGroups(DefaultFaceGroupAngle());
    // Without any "g" line there is still one group, for the faces in part 0.
    if (groups.empty())
        groups.push_back("OBJ default");

    for (const std::string& library : libraries)
        CheckTextures(import, library);
    MeshParts parts(mesh);
    // Part j holds the faces of groups[j], so the order of the names may not change between
    // reading and this loop.
    for (size_t j = 0; j < groups.size(); ++j) {
        ObjectP* object = import.createObject(groups[j].substr(0, 1023));
        parts.extract(static_cast<int>(j), object->polyMesh());
        // When the file brought its own normals, the angle is set to -1 in place of a crease
        // angle.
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
    // A space would end the name: read_obj takes only the first token after "g". "Left Arm" is
    // written as "Left_Arm".
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

// Writes the elements of one part, or of the whole mesh when all is set. The vertex lines must
// already be in out, and offsets must hold the file numbers of this mesh's first point, texture
// vertex and normal.
void WriteObjGroup(std::string& out, const PolyMesh& mesh, int part, bool all, const std::string& name,
                   const int offsets[3], const char* le)
{
    out += Format("#%s", le);
    out += Format("g %s%s", Blanked(name).c_str(), le);
    out += Format("#%s", le);
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        const MeshFace& face = mesh.face(i);
        // An element without corners would leave a bare letter on its line.
        if ((!all && face.part != part) || face.count == 0)
            continue;
        out += face.kind == MeshLineKind ? "l" : face.kind == MeshPointsKind ? "p" : "f";
        for (int k = 0; k < face.count; ++k) {
            out += Format(" %d", offsets[0] + face.vertexIndices[k]);
            if (face.uvIndices)
                out += Format("/%d", offsets[1] + face.uvIndices[k]);
            // Without a texture index the empty field is kept, so that the number is read as a
            // normal: vertex 2 and normal 0 with offsets 9 and 7 give "11//7".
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
    if (CanWriteOutputFile(path) != 0) {
        std::printf("Cannot open '%s'.\n", path);
        return -1;
    }
    BusyCursor cursor(true);
    const char* le = lineEnd;
    std::string out;
    out += Format("#%s", le);
    out += Format("# *** Quorvane Dimensiator generated OBJ file ***%s", le);
    out += Format("#%s", le);
    // File numbers start at 1 and run on over all meshes, so these move forward after each mesh
    // written.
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
        // Normals take the inverse transpose, which keeps them at right angles to their faces when
        // the scaling differs by axis.
        Matrix4 normalMatrix = world.inverse().transposed();
        // Clearing the last row and column leaves only the 3x3 part, so transformPoint treats the
        // normal as a direction and does not shift it.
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
            // A section with a negative part stands for the whole mesh, but only the first such
            // section writes the faces.
            for (const ExportSection& s : PlanSections(counts, f, naming))
                WriteObjGroup(out, mesh, s.part, s.part < 0 && s.first, s.name, offsets, le);
        }
        // Done even if no group was written, because the vertex lines are already in the file.
        // After a first mesh of 8 points, the next one's point 0 is number 9.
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
    // Longer than 4, so a base that is nothing but ".obj" is kept as a name and becomes
    // ".obj.obj".
    if (out.size() > 4 && out.compare(out.size() - 4, 4, ".obj") == 0)
        out.resize(out.size() - 4);
    // Four digits at least: "walk.obj" at frame 7 gives "walk.0007.obj", and frame 12345 keeps all
    // five. Frame 0 and negative frames add nothing.
    if (frame > 0)
        out += Format(".%04d", frame);
    out += ".obj";
}

void ObjFileName(const char* base, std::string& out)
{
    // The -1 stands for no frame, which leaves just the extension to settle.
    ObjFrameFileName(base, -1, out);
}
