// What the model readers and writers share: the import context that names,
// creates and finishes the imported objects and materials, the walk over the
// objects and profile frames of an export, and the split of a mesh into
// material sections.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/qrqrArray.h"
#include "import_export/models/ModelBytes.h"
#include "scene/SceneX.h"

class BusyCursor;
class MaterialX;
class ObjectP;
class PolyMesh;
class SceneNode;
class SceneObject;

// ---- Import ----

// A name the scene does not hold yet: a taken name gets a '.' first when it
// ends in a digit and dotRule is set, then the scene makes it unique.  Names
// keep at most 255 characters.
std::string UniqueSceneName(SceneX* scene, const std::string& name, bool dotRule);

// How an imported object's pivot is set once its mesh is final.
enum ImportPivot {
    PivotUnchanged,   // the transform stays as it is
    PivotKeepMatrix,  // the world box centre, with the matrix kept
    PivotPlain        // the world box centre, set as the origin
};

// The largest magnitude a model reader takes for a coordinate, a normal's or
// a texture coordinate's value.  The renderer works in floats: squared
// distances and cross products of coordinates past it run out of float range
// and blank the whole frame.
const double kLargestModelValue = 1e12;

// Drops the faces that use a point, normal or texture coordinate holding a
// value that is not a finite number or lies past kLargestModelValue, then
// those points, normals and texture coordinates themselves (the others keep
// their order).  Answers the number of faces dropped; a mesh without such
// values is left as it is.
int DropUnusableFaces(PolyMesh& mesh);

class ModelImport {
public:
    ModelImport(const char* path, SceneNode* parent, SceneItemList& created);
    // Prints the console lines of the faces dropped for unusable values and
    // of those dropped for enclosing nothing, when there were any.
    ~ModelImport();
    ModelImport(const ModelImport&) = delete;
    ModelImport& operator=(const ModelImport&) = delete;

    SceneX* scene() const { return scene_; }
    const char* path() const { return path_; }
    SceneNode* parent() const { return parent_; }

    // A MaterialX named after name (unique with the '.' rule).
    MaterialX* createMaterial(const std::string& name);
    // An ObjectP under the parent, with its source name, model file and
    // place in the created list.  The name is made unique (with the '.' rule
    // when asked); the source name is origName (the name as given when null).
    ObjectP* createObject(const std::string& name, bool dotRule = false, const std::string* origName = nullptr);
    // "Object %d" for an unnamed piece; the counter counts every object.
    std::string objectName(const std::string& name);
    // Says in a sentence where the file stops being readable: cut is set
    // for a chunk cut off by the end of the file, clear for a damaged one.
    // The read's note (TakeModelReadNote) is the first damaged place, else
    // the last cut one (the innermost chunk of those cut); it is printed on
    // the console when the import ends.
    void noteDamage(const std::string& where, bool cut);
    // Drops the mesh's faces that use unusable values (DropUnusableFaces),
    // counted for the console line.
    void dropUnusable(PolyMesh& mesh) { dropped_ += DropUnusableFaces(mesh); }
    // Cuts the mesh's faces that are not plainly convex into convex pieces
    // (SplitConcaveFaces); those that enclose nothing are dropped, counted
    // for the console line.
    void splitFaces(PolyMesh& mesh);
    // Copies source into target with its polygons cut into convex pieces
    // (ExtractConvexPolygons); likewise.
    void extractConvex(const PolyMesh& source, PolyMesh& target);
    // Faces that use unusable values are dropped first (dropUnusable), then
    // the faces are split (splitFaces).
    // With smooth: normals present, the crease angle -1 applied; else the
    // normals smoothed at creaseAngle; then the faces grouped.  Always: the
    // object updated and its pivot set.  An object whose mesh has no polygon
    // or no point is taken out of the created list and deleted: answers false.
    bool finishObject(ObjectP* object, double creaseAngle, ImportPivot pivot, bool smooth = true);
    // Drops an object created by this import.
    void dropObject(ObjectP* object);
    // A texture file the model names: when it is found neither where the
    // name leads nor beside the model (by its own name), one line on the
    // console names it (once per name; the model comes in without it).
    // kind says what the file is: "Texture", "Material library".
    void checkFile(const std::string& name, const char* kind = "Texture");
    // Where a file the model names lies, or empty when it is not found.
    std::string findFile(const std::string& name) const;

private:
    std::vector<std::string> checked_;
    const char* path_;
    SceneNode* parent_;
    SceneX* scene_;
    SceneItemList& created_;
    int unnamed_ = 1;
    long dropped_ = 0;
    int empty_ = 0;     // faces dropped for enclosing nothing
    bool cut_ = false;  // the note is of a cut chunk
};

// The chunks of an IFF file, with FORMs entered as nested ranges.  next()
// reads the tag and size of the next chunk of the innermost open range,
// passing over empty chunks and stepping the cursor every stepEvery chunks;
// it answers false at the end of the file or at a chunk larger than the room
// left in its range.  A chunk that runs past the end of the file, in a range
// that reaches that end, is cut short: its size becomes the room left.  Both
// are noted on the import.
class IffChunks {
public:
    IffChunks(ByteReader& file, BusyCursor& cursor, long stepEvery, ModelImport& import);
    bool next(char tag[5], uint32_t& size);
    // Makes the bytes up to end the innermost range.
    void enter(size_t end) { ends_.push_back(end); }

private:
    ByteReader& file_;
    BusyCursor& cursor_;
    ModelImport& import_;
    long stepEvery_;
    long chunks_ = 0;
    std::vector<size_t> ends_;
};

// Gives the polygons without texture coordinates their corner indices as
// texture indices, when the mesh holds one texture coordinate per point.
void LinkCornerUVs(PolyMesh& mesh);

// ---- Export ----

// True for an ObjectX whose face profile is time-switched (ProfileM).
bool IsTimeSwitched(SceneObject* object);

// One frame of one exported object.
struct ExportFrame {
    SceneObject* object = nullptr;
    int frame = 0;  // 0-based
    int frameCount = 1;
    bool animated = false;
    PolyMesh* mesh = nullptr;  // null when the object builds none
};

// Calls visit for each object and each of its profile frames (the mesh taken
// at the quality); the profile frame is restored after each object, also when
// visit stops the walk by answering non-zero (which is then the answer).
int ForEachExportFrame(qrqrArray<SceneObject*>& objects, int quality,
                       const std::function<int(const ExportFrame&)>& visit);

// Face counts of a mesh by part: [0..5] the parts, [6] part -1.  Each counted
// face steps the busy cursor every 5000 polygons over the whole export.
struct PartCounts {
    int count[7] = {0, 0, 0, 0, 0, 0, 0};
    int total() const;
    bool onlyUnassigned() const;
};
PartCounts CountFacesByPart(const PolyMesh& mesh, int* running, BusyCursor* cursor);

// One material section of an exported frame.
struct ExportSection {
    int part = 0;  // 0..5, or -1
    std::string name;
    bool first = false;  // the first section of the frame
};

// Section names of one frame: parts with faces in order "<base><partFmt>"
// (part + 1), then part -1 faces as one more section named unassigned (or
// unassigned alone when no part 0..5 has faces).  base is the object's name
// with frameFmt (frame + 1) when animated; unassigned gets unassignedFrameFmt.
struct SectionNaming {
    const char* frameFmt = "-Frm%d";
    const char* partFmt = "-Section %d";
    const char* unassigned = "Dimen Export";
    const char* unassignedFrameFmt = "-Frm%d";
};
std::vector<ExportSection> PlanSections(const PartCounts& counts, const ExportFrame& frame,
                                        const SectionNaming& naming);

// The material of a section: the object's material of the part for an
// ObjectX, none for other objects and for part -1.
MaterialX* SectionMaterial(SceneObject* object, int part);

// printf into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
