/*
 * Brings model data into a scene and walks scene objects back out for export. On import, one
 * ModelImport lives as long as the read: it names and creates objects, cleans and splits their
 * meshes in finishObject, gathers drop counts, and prints them when destroyed. IffChunks reports
 * damage to that import, and the note sits in a file-wide string that outlives it until
 * TakeModelReadNote collects it. On export, ForEachExportFrame selects each profile frame before
 * it takes the mesh, and the visitor can then count faces by part and turn the counts into named
 * sections.
 */
#include "import_export/models/ModelCommon.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "core/BusyCursor.h"
#include "core/Registry.h"
#include "materials/MaterialX.h"
#include "objects/MeshReshape.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/Profile.h"
#include "objects/SceneObject.h"

std::string Format(const char* fmt, ...)
{
    // Text up to 511 characters is returned from this stack buffer. From 512 on, n tells the exact
    // size and the text is printed a second time into the heap string.
    char small[512];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    if (n < 0)
        return std::string();
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, n);
    std::string out(static_cast<size_t>(n) + 1, '\0');
    // The first vsnprintf used up the argument list, so it has to be started again.
    va_start(args, fmt);
    std::vsnprintf(&out[0], out.size(), fmt, args);
    va_end(args);
    out.resize(n);
    return out;
}

std::string UniqueSceneName(SceneX* scene, const std::string& name, bool dotRule)
{
    char buffer[256];
    size_t n = name.size() < 255 ? name.size() : 255;
    std::memcpy(buffer, name.data(), n);
    buffer[n] = 0;
    if (!scene->nameRegistry()->contains(buffer, true))
        return buffer;
    // "Box2" becomes "Box2." so that digits added by makeUniqueName do not run into the name's own
    // number. At n = 254 the dot and terminator take the last two bytes of the buffer; a 255
    // character name has no room and goes on without the dot.
    if (dotRule && n > 0 && n < 255 && std::isdigit(static_cast<unsigned char>(buffer[n - 1]))) {
        buffer[n] = '.';
        buffer[n + 1] = 0;
    }
    scene->makeUniqueName(buffer);
    return buffer;
}

namespace {

bool Usable(const Vector3& v)
{
    // Not-a-number fails every comparison.
    return std::fabs(v.x) <= kLargestModelValue && std::fabs(v.y) <= kLargestModelValue &&
           std::fabs(v.z) <= kLargestModelValue;
}

// Per value of a list: its index once the unusable ones are taken out, or -1
// for an unusable one.  any tells whether there was one.
template <class Value>
std::vector<int> UsableNumbers(int count, Value value, bool& any)
{
    std::vector<int> numbers(static_cast<size_t>(count));
    int next = 0;
    for (int i = 0; i < count; ++i) {
        bool usable = Usable(value(i));
        numbers[static_cast<size_t>(i)] = usable ? next++ : -1;
        // any is only ever raised here, so one flag can be carried through the calls for points,
        // texture coordinates and normals. Values good, bad, good give the numbers 0, -1, 1.
        any = any || !usable;
    }
    return numbers;
}

}  // namespace

// Old-to-new index tables are built for the three lists first. Without an unusable value the mesh
// is not touched; otherwise a second mesh is filled from the tables and replaces it.
int DropUnusableFaces(PolyMesh& mesh)
{
    bool any = false;
    const std::vector<int> points = UsableNumbers(
        mesh.pointCount(), [&](int i) { return mesh.point(i); }, any);
    const std::vector<int> uvs = UsableNumbers(
        mesh.uvCount(), [&](int i) { return mesh.uv(i); }, any);
    const std::vector<int> normals = UsableNumbers(
        mesh.normalCount(), [&](int i) { return mesh.normal(i); }, any);
    if (!any)
        return 0;
    // An index outside its list is kept as it is: the readers make none.
    auto renumber = [](const std::vector<int>& numbers, const int* from, int n, std::vector<int>& to) {
        to.resize(static_cast<size_t>(n));
        bool usable = true;
        for (int k = 0; k < n; ++k) {
            const int i = from[k];
            const bool inside = i >= 0 && static_cast<size_t>(i) < numbers.size();
            to[static_cast<size_t>(k)] = inside ? numbers[static_cast<size_t>(i)] : i;
            usable = usable && (!inside || numbers[static_cast<size_t>(i)] >= 0);
        }
        return usable;
    };
    // Values must be added in their old order, because the tables number the survivors by that
    // order.
    PolyMesh kept;
    for (int i = 0; i < mesh.pointCount(); ++i)
        if (points[static_cast<size_t>(i)] >= 0)
            kept.addPoint(mesh.point(i));
    for (int i = 0; i < mesh.uvCount(); ++i)
        if (uvs[static_cast<size_t>(i)] >= 0)
            kept.addUV(mesh.uv(i));
    for (int i = 0; i < mesh.normalCount(); ++i)
        if (normals[static_cast<size_t>(i)] >= 0)
            kept.addNormal(mesh.normal(i));
    int dropped = 0;
    std::vector<int> v, t, n;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        const MeshFace& f = mesh.face(i);
        // A face without texture or normal indices gets a count of 0, so renumber never reads
        // through the null pointer and calls the empty list usable.
        const int nUV = f.uvIndices ? f.count : 0, nNormals = f.normalIndices ? f.count : 0;
        const bool pointsUsable = renumber(points, f.vertexIndices, f.count, v);
        const bool uvsUsable = renumber(uvs, f.uvIndices, nUV, t);
        const bool normalsUsable = renumber(normals, f.normalIndices, nNormals, n);
        if (!pointsUsable || !uvsUsable || !normalsUsable) {
            ++dropped;
            continue;
        }
        AddPolygonLike(mesh, i, kept, f.kind, f.part, f.count, v.data(), nUV, t.data(), nNormals, n.data(),
                       f.smoothingGroup);
    }
    mesh = kept;
    return dropped;
}

namespace {

std::string gReadNote;  // of the last read

}  // namespace

std::string TakeModelReadNote()
{
    std::string note;
    note.swap(gReadNote);
    return note;
}

// The path pointer and the created list are kept, not copied, and the destructor still reads the
// path: both must outlive the import. The parent must not be null, since the scene is taken from
// it.
ModelImport::ModelImport(const char* path, SceneNode* parent, SceneItemList& created)
    : path_(path), parent_(parent), scene_(parent->owner()), created_(created)
{
    gReadNote.clear();
}

void ModelImport::noteDamage(const std::string& where, bool cut)
{
    // A damage note stays for good, while a cut note gives way to whatever comes next. Cut A, cut
    // B, damage C, cut D ends with C.
    if (!gReadNote.empty() && !cut_)
        return;
    gReadNote = where;
    cut_ = cut;
}

ModelImport::~ModelImport()
{
    std::string file = path_;
    // Without a slash rfind answers npos, and npos + 1 wraps to 0, so the whole path is kept as
    // the file name.
    file = file.substr(file.rfind('/') + 1);
    // The note is printed but not cleared, so the caller can still take it after the import is
    // gone.
    if (!gReadNote.empty())
        std::printf("Model import warning: %s is read only in part. %s\n", file.c_str(), gReadNote.c_str());
    if (dropped_ > 0)
        std::printf(
            "Model import warning: %ld face%s of %s dropped: %s a point, normal or texture coordinate that is "
            "not a number or lies past %g.\n",
            dropped_, dropped_ == 1 ? "" : "s", file.c_str(), dropped_ == 1 ? "it uses" : "they use",
            kLargestModelValue);
    if (empty_ > 0)
        std::printf("Model import warning: %d face%s of %s dropped: %s nothing (%s edges cancel out).\n", empty_,
                    empty_ == 1 ? "" : "s", file.c_str(), empty_ == 1 ? "it encloses" : "they enclose",
                    empty_ == 1 ? "its" : "their");
}

void ModelImport::splitFaces(PolyMesh& mesh)
{
    SplitConcaveFaces(mesh, &empty_);
}

void ModelImport::extractConvex(const PolyMesh& source, PolyMesh& target)
{
    ExtractConvexPolygons(source, target, &empty_);
}

std::string ModelImport::findFile(const std::string& name) const
{
    if (name.empty())
        return std::string();
    // Names written on Windows use backslashes.
    std::string given = name;
    for (char& c : given)
        if (c == '\\')
            c = '/';
    std::string model = path_;
    size_t slash = model.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : model.substr(0, slash + 1);
    size_t last = given.rfind('/');
    std::string own = last == std::string::npos ? given : given.substr(last + 1);
    // For the model /m/car and the name C:\tex\wood.png the places tried are C:/tex/wood.png,
    // /m/C:/tex/wood.png and /m/wood.png. A relative name is thus looked up from the working
    // directory before the model's folder.
    for (const std::string& place : {given, folder + given, folder + own}) {
        // The error_code overload answers false for a path that cannot be examined, where the
        // other one would throw and end the import.
        std::error_code error;
        if (!place.empty() && std::filesystem::is_regular_file(place, error))
            return place;
    }
    return std::string();
}

void ModelImport::checkFile(const std::string& name, const char* kind)
{
    if (name.empty() || std::find(checked_.begin(), checked_.end(), name) != checked_.end())
        return;
    // Recorded before the search, so a name is looked up once whether or not it is found. Names
    // are compared as written: a\b and a/b count as two.
    checked_.push_back(name);
    if (findFile(name).empty())
        std::printf("%s file not found: %s\n", kind, name.c_str());
}

MaterialX* ModelImport::createMaterial(const std::string& name)
{
    // Unlike an object, the material is not entered in the created list.
    return new MaterialX(scene_, UniqueSceneName(scene_, name, true).c_str());
}

std::string ModelImport::objectName(const std::string& name)
{
    // The counter moves on for named pieces too: an unnamed piece after two named ones is "Object
    // 3".
    int number = unnamed_++;
    return name.empty() ? Format("Object %d", number) : name;
}

ObjectP* ModelImport::createObject(const std::string& name, bool dotRule, const std::string* origName)
{
    std::string unique = UniqueSceneName(scene_, name, dotRule);
    ObjectP* object = new ObjectP(scene_, unique.c_str());
    // The source name is the one before it was made unique, so it can differ from the object's
    // scene name.
    object->setOrigName((origName ? *origName : name).substr(0, 255).c_str());
    object->setParent(parent_->name());
    object->setFileName(path_);
    created_.append(object);
    return object;
}

void ModelImport::dropObject(ObjectP* object)
{
    // Walking backwards keeps the indices still to be visited valid after a removal. The list
    // entry goes before the object is deleted, so the list never holds a dead pointer.
    for (int i = created_.count() - 1; i >= 0; --i)
        if (created_.item(i) == object)
            created_.removeRange(i, 1, false);
    scene_->deleteItem(object);
}

bool ModelImport::finishObject(ObjectP* object, double creaseAngle, ImportPivot pivot, bool smooth)
{
    PolyMesh& mesh = object->polyMesh();
    dropUnusable(mesh);
    // Faces are drawn as fans from their first corner: concave ones (and
    // holes bridged into their outline) are cut into convex pieces.
    splitFaces(mesh);
    // Tested after both steps above, since either can take the last face away. After a false
    // answer the object is deleted and the caller's pointer must not be used.
    if (mesh.polygonCount() == 0 || mesh.pointCount() == 0) {
        dropObject(object);
        return false;
    }
    if (smooth) {
        // Normals that came with the file are kept, and creaseAngle then has no effect.
        if (mesh.normalCount() > 0)
            object->setHardShadingAngle(-1.0, true);
        else
            mesh.smoothNormals(creaseAngle, false);
        mesh.computeSmoothingGroups(DefaultFaceGroupAngle());
    }
    // The bounds are marked stale and the mesh updated before the pivot step, which asks for the
    // world box of the final mesh.
    object->invalidate(BoundsStale);
    object->updateMesh(1);
    if (pivot != PivotUnchanged) {
        Box3 box = object->worldBounds(1);
        Transform& t = object->transform();
        // Saved before setOrigin and put back after it, so with PivotKeepMatrix the matrix from
        // before the move wins.
        Matrix4 kept = t.matrix();
        t.setOrigin(box.center());
        if (pivot == PivotKeepMatrix)
            t.setMatrix(kept);
        object->worldMatrixChanged();
    }
    return true;
}

// The end of the file is the outermost range and is never popped, so ends_.back() is valid at any
// time. stepEvery divides the chunk count and must not be 0.
IffChunks::IffChunks(ByteReader& file, BusyCursor& cursor, long stepEvery, ModelImport& import)
    : file_(file), cursor_(cursor), import_(import), stepEvery_(stepEvery), ends_{file.end()}
{
}

// Only the 8 byte header is read. The caller must move the file past the chunk's data, and past
// the pad byte IFF puts after an odd size, or enter the chunk as a range, before calling again.
bool IffChunks::next(char tag[5], uint32_t& size)
{
    while (file_.left() >= 8) {
        // Ranges that the file position has reached are closed here, so callers enter a form but
        // never leave it. Several nested forms ending at the same byte close together.
        while (ends_.size() > 1 && file_.pos() >= ends_.back())
            ends_.pop_back();
        if (++chunks_ % stepEvery_ == 0)
            cursor_.step(1);
        const size_t at = file_.pos();
        std::memset(tag, 0, 5);
        file_.bytes(tag, 4);
        size = file_.u32BE();
        // A header can itself cross the end of its range. The test gives 0 room then, where the
        // unsigned subtraction would wrap to a huge number.
        const size_t room = ends_.back() > file_.pos() ? ends_.back() - file_.pos() : 0;
        if (size > room) {
            std::string name = tag;
            for (char& c : name)
                if (!std::isprint(static_cast<unsigned char>(c)))
                    c = '?';
            // The range ends before the file does, so the size contradicts the enclosing form and
            // reading stops. In a range that reaches the file's end, the chunk is shortened
            // instead.
            if (ends_.back() < file_.end()) {
                import_.noteDamage(Format("The chunk \"%s\" at byte %zu runs past the end of the form that holds "
                                          "it (byte %zu).",
                                          name.c_str(), at, ends_.back()),
                                   false);
                return false;
            }
            import_.noteDamage(
                Format("The file ends at byte %zu, inside the chunk \"%s\" that starts at byte %zu.", file_.end(),
                       name.c_str(), at),
                true);
            // In a file of 1000 bytes, a chunk at byte 900 claiming 500 gets 1000 - 908 = 92. The
            // cast loses nothing, as room is below a 32 bit size here. With no room left the size
            // is 0 and the loop ends at its own test.
            size = static_cast<uint32_t>(room);
        }
        if (size != 0)
            return true;
    }
    return false;
}

void LinkCornerUVs(PolyMesh& mesh)
{
    // Point indices can serve as texture indices only when both lists have the same length. A face
    // with corners 4, 7, 9 then gets texture indices 4, 7, 9; faces that have their own keep them.
    if (mesh.uvCount() == 0 || mesh.uvCount() != mesh.pointCount())
        return;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        MeshFace& face = mesh.face(i);
        if (!face.uvIndices && face.count > 0) {
            std::vector<int> corners(face.vertexIndices, face.vertexIndices + face.count);
            mesh.setUVIndices(face, face.count, corners.data());
        }
    }
}

MaterialX* SectionMaterial(SceneObject* object, int part)
{
    if (part < 0 || part > 5 || std::strcmp(object->typeTag(), "ObjectX") != 0)
        return nullptr;
    return object->material(part, true);
}

bool IsTimeSwitched(SceneObject* object)
{
    if (std::strcmp(object->typeTag(), "ObjectX") != 0)
        return false;
    ObjectX* x = AsObjectX(object);
    Profile* face = x ? x->profile() : nullptr;
    return face && std::strcmp(face->typeTag(), "ProfileM") == 0;
}

namespace {

// The mesh of an object at the quality.  A primitive that has never been
// built answers its empty mesh at quality 0 (only a best build or a change
// of its settings asks for a build): it is built here at that quality.
PolyMesh* ExportMesh(SceneObject* object, int quality)
{
    PolyMesh* mesh = object->mesh(quality, nullptr);
    if (mesh && mesh->pointCount() == 0 && std::strcmp(object->typeTag(), "ObjectP") == 0) {
        ObjectP* primitive = static_cast<ObjectP*>(object);
        // Only a result of 0 switches to the newly built mesh; after any other the empty one is
        // answered. Custom primitives are left out, so an empty one stays empty.
        if (primitive->primitiveType() != PrimitiveCustom && primitive->buildPrimitiveMesh(quality) == 0)
            mesh = &primitive->polyMesh();
    }
    return mesh;
}

}  // namespace

int ForEachExportFrame(qrqrArray<SceneObject*>& objects, int quality,
                       const std::function<int(const ExportFrame&)>& visit)
{
    for (int i = 0; i < objects.count(); ++i) {
        ExportFrame f;
        f.object = objects.item(i);
        f.animated = IsTimeSwitched(f.object);
        // The profile frame is shared by the whole program, not held per object, so it is read
        // before the walk changes it.
        int saved = GetProfileMFrame();
        f.frameCount = f.animated ? GetProfileMFrameCount() : 1;
        if (f.frameCount < 1)
            f.frameCount = 1;
        int result = 0;
        for (f.frame = 0; f.frame < f.frameCount && result == 0; ++f.frame) {
            if (f.animated)
                SetProfileFrame(f.frame);
            // Taken after the frame is set, since the profile shapes the mesh. A null mesh is
            // still passed to visit, which has to check for it.
            f.mesh = ExportMesh(f.object, quality);
            result = visit(f);
        }
        if (f.animated)
            SetProfileFrame(saved);
        if (result != 0)
            return result;
    }
    return 0;
}

int PartCounts::total() const
{
    int n = 0;
    for (int c : count)
        n += c;
    return n;
}

bool PartCounts::onlyUnassigned() const
{
    for (int k = 0; k < 6; ++k)
        if (count[k] != 0)
            return false;
    // False for a mesh with no counted faces at all, as well as for one with a face in parts 0 to
    // 5.
    return count[6] != 0;
}

PartCounts CountFacesByPart(const PolyMesh& mesh, int* running, BusyCursor* cursor)
{
    PartCounts c;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        const MeshFace& face = mesh.face(i);
        // Faces of another kind or with a part outside -1 to 5 are left out, so total() can be
        // lower than the mesh's polygon count.
        if (face.kind != MeshFaceKind || face.part < -1 || face.part > 5)
            continue;
        ++c.count[face.part < 0 ? 6 : face.part];
        // The caller keeps running across meshes: after one of 3000 faces, the cursor steps at the
        // 2000th counted face of the next. A null running turns stepping off.
        if (running && ++*running % 5000 == 0 && cursor)
            cursor->step(1);
    }
    return c;
}

std::vector<ExportSection> PlanSections(const PartCounts& counts, const ExportFrame& frame,
                                        const SectionNaming& naming)
{
    std::vector<ExportSection> sections;
    std::string base = frame.object->name();
    if (frame.animated)
        base += Format(naming.frameFmt, frame.frame + 1);
    // Frame index 2 of an animated object "Cup" gives "Cup-Frm3-Section 1" for part 0 with the
    // default formats. sections.empty() is evaluated before the push, so first is true for the
    // first section alone. No counted faces give an empty list.
    for (int k = 0; k < 6; ++k)
        if (counts.count[k] != 0)
            sections.push_back({k, base + Format(naming.partFmt, k + 1), sections.empty()});
    if (counts.count[6] != 0) {
        // A null unassigned falls back to the object's name, without the frame text that base
        // already carries; the frame is added just below in its own format.
        std::string name = naming.unassigned ? naming.unassigned : frame.object->name();
        if (frame.animated)
            name += Format(naming.unassignedFrameFmt, frame.frame + 1);
        sections.push_back({-1, name, sections.empty()});
    }
    return sections;
}
