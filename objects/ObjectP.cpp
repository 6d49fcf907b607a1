/*
 * Implements a scene object that holds a polygon mesh, either read as custom geometry or built
 * from a primitive type and its sizes. Setters, copies and loads record a change in mesh flags and
 * a change stamp, and updateMesh() or mesh() later rebuilds what is out of date. Materials are
 * held as name references in front and back slots, looked up when needed, with a face's part
 * number choosing the slot. Copying between objects decides for each reference whether to share,
 * copy or overwrite the material. The last part writes the object as keyword lines and reads them
 * back through static handlers that receive the object as a SceneRecord.
 */
#include "objects/ObjectP.h"

#include "core/qrString.h"
#include "geometry2d/InputProfile2.h"
#include "import_export/obj/ObjGeometry.h"
#include "materials/MaterialX.h"
#include "objects/MeshReshape.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"

#include <cstdio>
#include <cstring>
#include <string>

// The index is primitiveType_, and the text is what the file stores. The order must match the
// Primitive... constants, since write() and handlePrimitiveType() convert through this table.
const char* const ObjectP::PrimitiveNames[11] = {"CUSTOM", "SPHERE",   "PLANE",    "CUBE", "CYLINDER", "CONE",
                                                 "TORUS",  "PYRAMID3", "PYRAMID4", "DISK", "NULL"};
// Indexed by fileType_; the last entry also names each value out of range.
const char* const ObjectP::FileTypeNames[8] = {"QRO", "FACT", "C4D", "OBJ", "DXF", "LWO", "3DS", "Unknown"};

namespace {

// The name put into new slots and into copied references that lead to no material;
// fallbackMaterial() looks up the same name.
const char* const DefaultMaterialName = "defaultMtl";

// The text inside double quotes with every double quote escaped.
std::string Quoted(const char* text)
{
    // For example, a "b" c becomes a \"b\" c. A null text gives an empty string.
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '"')
            out += '\\';
        out += *p;
    }
    return out;
}

// The pointer must really be a SceneItem, as the cast from void* checks nothing. Kind and type tag
// must both match before the downcast, so an item of another class gives null rather than a wrong
// pointer.
MaterialX* AsMaterial(void* object)
{
    if (!object)
        return nullptr;
    SceneItem* item = static_cast<SceneItem*>(object);
    if (item->kind() != kItemMaterial || std::strcmp(item->typeTag(), "MaterialX") != 0)
        return nullptr;
    return static_cast<MaterialX*>(item);
}

// object() is read only after resolve() has succeeded; a name that leads to no MaterialX gives
// null.
MaterialX* Resolve(const NameRef& ref)
{
    return ref.resolve() ? AsMaterial(ref.object()) : nullptr;
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------

ObjectP::ObjectP(SceneX* owner, const char* name) : SceneObject(owner, name)
{
    // Comes before the other steps in each constructor, because it resets origName_ and
    // hardShadingAngle_ and would wipe copied values.
    initialise();
    CopyTextBounded(origName_, SceneItem::name(), sizeof origName_);
    resetMaterials();
}

// Copies under a new name. The material references are taken as they are, so both objects use the
// same materials, and no MaterialX is created.
ObjectP::ObjectP(SceneX* owner, const char* name, ObjectP* source) : SceneObject(owner, name, source)
{
    initialise();
    filename_ = source->filename_;
    fileType_ = source->fileType_;
    CopyTextBounded(origName_, source->origName_, sizeof origName_);
    // The bounds are not copied here; the flag makes the next localBounds() compute them.
    meshFlags_ = source->meshFlags_ | BoundsStale;
    flatPreview_ = source->flatPreview_;
    flatRender_ = source->flatRender_;
    hardShadingAngle_ = source->hardShadingAngle_;
    primitiveType_ = source->primitiveType_;
    for (int i = 0; i < 3; ++i)
        primVal_[i] = source->primVal_[i];
    for (int i = 0; i < 6; ++i)
        faceOn_[i] = source->faceOn_[i];
    frontMaterials_ = source->frontMaterials_;
    backMaterials_ = source->backMaterials_;
    mesh_.copyFrom(source->mesh_);
    worldPoints_ = source->worldPoints_;
    worldNormals_ = source->worldNormals_;
    renderTable_ = source->renderTable_;
    renderTableValid_ = source->renderTableValid_;
    // Equal stamps mark the copied render table as belonging to the copied mesh.
    changeStamp_ = 1;
    renderTableStamp_ = 1;
}

// Copies by mode: the references go through copyReferencesByMode(), which may create materials in
// this scene. The render table is not copied and starts as not valid.
ObjectP::ObjectP(SceneX* owner, ObjectP* source, int copyMode) : SceneObject(owner, source, copyMode)
{
    initialise();
    filename_ = source->filename_;
    fileType_ = source->fileType_;
    CopyTextBounded(origName_, source->origName_, sizeof origName_);
    flatPreview_ = source->flatPreview_;
    flatRender_ = source->flatRender_;
    hardShadingAngle_ = source->hardShadingAngle_;
    primitiveType_ = source->primitiveType_;
    for (int i = 0; i < 3; ++i)
        primVal_[i] = source->primVal_[i];
    for (int i = 0; i < 6; ++i)
        faceOn_[i] = source->faceOn_[i];
    mesh_.copyFrom(source->mesh_);
    worldPoints_ = source->worldPoints_;
    worldNormals_ = source->worldNormals_;
    // RebuildMesh makes a primitive build its mesh again at the next request. A custom mesh is
    // unaffected, as needsRebuild() answers false for it before looking at the flag.
    meshFlags_ = source->meshFlags_ | RebuildMesh | BoundsStale;
    changeStamp_ = 1;
    renderTableValid_ = 0;
    copyReferencesByMode(source, copyMode);
}

ObjectP::~ObjectP()
{
    // A block being read when the object goes away goes with it.
    deletePending();
}

void ObjectP::initialise()
{
    origName_[0] = '\0';
    hardShadingAngle_ = -1.0;
    transform().setTransformOrder("trs");
    // The table is one static shared by all ObjectP instances, so the keywords need entering only
    // once, not for each object.
    RegisterKeywordsOnce(this, &ObjectP::registerObjectPKeywords);
}

void ObjectP::deletePending()
{
    // The pointer is cleared so that a second call, such as the destructor's after handleEnd(),
    // deletes nothing twice.
    delete pendingGeometry_;
    pendingGeometry_ = nullptr;
}

int ObjectP::registerClass()
{
    return RegisterSceneItemClassOf<ObjectP>("ObjectP");
}

// The polygons of an OBJ file as 2D loops (z dropped), for the profiles'
// "infileObj" input.
static int ReadObjPolygons2(const char* path, qrqrArray<qrqrArray<Vector2>>& polygons)
{
    PolyMesh mesh;
    if (ReadObjGeometry(mesh, nullptr, path, nullptr) != 0)
        return -1;
    // One PolygonCopy is refilled for each polygon, and the corner coordinates are copied out
    // because the mesh ends with this function.
    PolygonCopy poly;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        poly.read(mesh, i);
        qrqrArray<Vector2> corners(poly.count, 10);
        for (int k = 0; k < poly.count; ++k) {
            const Vector3& p = mesh.point(poly.vertices.item(k));
            corners.append(Vector2(p.x, p.y));
        }
        polygons.append(corners);
    }
    return 0;
}

int RegisterObjectClasses()
{
    // The 2D profiles receive the OBJ reader as a function pointer, so it has to be set before a
    // profile reads an "infileObj" input.
    SetObjPolygonReader(ReadObjPolygons2);
    return ObjectP::registerClass();
}

Registry* ObjectP::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

// ---- Materials ------------------------------------------------------------------------

NameRef ObjectP::copyReference(const NameRef& ref, int copyMode, bool sameScene, bool assign)
{
    // Finds the reference this object should hold for a material of the source. Mode 5 passes it
    // on untouched. Otherwise a missing material becomes the default name, and one whose name is
    // unknown in this scene, or any in mode 2, is copied. With the name already present, mode 0 in
    // the same scene shares the reference; the remaining cases link by name, after overwriting the
    // present material if the mode is 0 or assign is set.
    Registry* names = owner()->nameRegistry();
    if (copyMode == 5)
        return ref;
    MaterialX* source = Resolve(ref);
    if (!source)
        return NameRef(names, DefaultMaterialName, nullptr);
    const char* name = source->name();
    SceneItem* existing = owner()->findItem(name);
    if (!existing || copyMode == 2) {
        MaterialX* copy = new MaterialX(owner(), source, copyMode);
        // The name is taken from the new copy, not from the source, so the reference follows
        // whatever name the copy ended up with.
        return NameRef(names, copy->name(), nullptr);
    }
    if (copyMode == 0 && sameScene)
        return ref;
    if (copyMode == 0 || assign) {
        // Example: in mode 0 from another scene, with "red" present in both, this scene's "red"
        // takes the values of the source's. An item of that name that is not a MaterialX is left
        // alone, and so is the source itself.
        if (MaterialX* target = AsMaterial(existing))
            if (target != source)
                *target = *source;
    }
    return NameRef(names, name, nullptr);
}

void ObjectP::copyReferencesByMode(ObjectP* source, int copyMode)
{
    // Compares the owning scenes, since a reference can be shared as it is only where both objects
    // look names up in the same scene.
    bool sameScene = source->owner() == owner();
    frontMaterials_.clear();
    backMaterials_.clear();
    for (int i = 0; i < source->frontMaterials_.count(); ++i)
        frontMaterials_.append(copyReference(source->frontMaterials_.item(i), copyMode, sameScene, false));
    for (int i = 0; i < source->backMaterials_.count(); ++i)
        backMaterials_.append(copyReference(source->backMaterials_.item(i), copyMode, sameScene, false));
}

void ObjectP::resetMaterials()
{
    Registry* names = owner()->nameRegistry();
    frontMaterials_.clear();
    backMaterials_.clear();
    // Six slots on each side. setMaterial() does not grow the lists, so this count limits which
    // slots a material line can fill.
    for (int i = 0; i < 6; ++i) {
        frontMaterials_.append(NameRef(names, DefaultMaterialName, nullptr));
        backMaterials_.append(NameRef(names, DefaultMaterialName, nullptr));
    }
}

// A slot outside the list is ignored. The name need not exist yet, since it is looked up only when
// the material is asked for.
void ObjectP::setMaterial(int slot, const char* name, bool front)
{
    qrqrArray<NameRef>& list = *materialList(front);
    if (slot >= 0 && slot < list.count())
        list.item(slot) = NameRef(owner()->nameRegistry(), name ? name : "", nullptr);
}

// The pointer leads into the list itself, so it must not be kept across a call that refills the
// list, such as resetMaterials() or a copy.
NameRef* ObjectP::materialRef(int slot, bool front)
{
    qrqrArray<NameRef>& list = *materialList(front);
    return slot >= 0 && slot < list.count() ? &list.item(slot) : nullptr;
}

MaterialX* ObjectP::material(int slot, bool front)
{
    NameRef* ref = materialRef(slot, front);
    return ref ? Resolve(*ref) : nullptr;
}

// The part number of the polygon serves as the slot for both sides; a face out of range gives -1,
// which material() answers with null.
int ObjectP::faceMaterialSlot(int face, bool)
{
    return face >= 0 && face < mesh_.polygonCount() ? mesh_.face(face).part : -1;
}

MaterialX* ObjectP::fallbackMaterial()
{
    return AsMaterial(owner()->findMaterial(DefaultMaterialName));
}

// Goes from face to part, slot, reference and material, and falls back to the default material if
// a step fails. With six slots, a face of part 7 gets the default. The answer is null when the
// scene has no default either.
MaterialX* ObjectP::faceMaterial(int face, bool front)
{
    qrqrArray<NameRef>& list = *materialList(front);
    MaterialX* m = list.count() == 0 ? nullptr : material(faceMaterialSlot(face, front), front);
    return m ? m : fallbackMaterial();
}

bool ObjectP::hasTransparency(bool front)
{
    // Only front materials count. One slot with a transparency above zero or a transparency map is
    // enough, whether or not a face uses that slot.
    if (!front)
        return false;
    for (int i = 0; i < frontMaterials_.count(); ++i) {
        MaterialX* m = Resolve(frontMaterials_.item(i));
        if (m && (m->transparency() > 0.0 || m->transparencyMap()))
            return true;
    }
    return false;
}

// Compares references slot by slot, not the values of the materials, so two equal materials under
// different names count as different. Modes other than 1 answer false.
bool ObjectP::sameMaterials(int mode, SceneObject* other)
{
    if (mode != 1 || !other || std::strcmp(other->typeTag(), "ObjectP") != 0)
        return false;
    ObjectP* o = static_cast<ObjectP*>(other);
    for (int side = 0; side < 2; ++side) {
        qrqrArray<NameRef>& a = side == 0 ? frontMaterials_ : backMaterials_;
        qrqrArray<NameRef>& b = side == 0 ? o->frontMaterials_ : o->backMaterials_;
        if (a.count() != b.count())
            return false;
        for (int i = 0; i < a.count(); ++i)
            if (!(a.item(i) == b.item(i)))
                return false;
    }
    return true;
}

void ObjectP::markUsed()
{
    setMarked(true);
    for (int side = 0; side < 2; ++side) {
        qrqrArray<NameRef>& list = side == 0 ? frontMaterials_ : backMaterials_;
        for (int i = 0; i < list.count(); ++i)
            if (MaterialX* m = Resolve(list.item(i)))
                m->markUsed();
    }
}

// ---- Copies onto an existing object ---------------------------------------------------

void ObjectP::takeOverFrom(ObjectP* other, int mode, bool keepRenderTable)
{
    // Shared by assignFrom() with mode 0 and relinkFrom() with mode 1. The object keeps its own
    // name and scene; its mesh, materials and settings are replaced. Copying onto itself is
    // refused.
    if (!other || other == this)
        return;
    copyMappingFrom(other);
    filename_ = other->filename_;
    fileType_ = other->fileType_;
    CopyTextBounded(origName_, other->origName_, sizeof origName_);
    meshFlags_ = other->meshFlags_ | BoundsStale;
    bool sameScene = other->owner() == owner();
    for (int side = 0; side < 2; ++side) {
        qrqrArray<NameRef>& from = side == 0 ? other->frontMaterials_ : other->backMaterials_;
        qrqrArray<NameRef>& to = side == 0 ? frontMaterials_ : backMaterials_;
        // The new references are collected apart and put in place once the whole side is done.
        qrqrArray<NameRef> result(0, 10);
        for (int i = 0; i < from.count(); ++i) {
            const NameRef& ref = from.item(i);
            MaterialX* source = Resolve(ref);
            if (!source) {
                result.append(NameRef(owner()->nameRegistry(), DefaultMaterialName, nullptr));
            } else if (owner()->findItem(source->name())) {
                // The material's name exists in this scene. Mode 0 in the same scene shares the
                // reference. Otherwise mode 1 is passed to copyReference(), which then links by
                // name and creates nothing; only assignFrom() has the present material overwritten
                // first, through the last argument.
                if (mode == 0 && sameScene)
                    result.append(ref);
                else
                    result.append(copyReference(ref, 1, sameScene, mode == 0));
            } else {
                // The name is missing here, so copyReference() creates the material, unless the
                // mode is 5.
                result.append(copyReference(ref, mode, sameScene, false));
            }
        }
        to = result;
    }
    primitiveType_ = other->primitiveType_;
    for (int i = 0; i < 3; ++i)
        primVal_[i] = other->primVal_[i];
    flatPreview_ = other->flatPreview_;
    flatRender_ = other->flatRender_;
    hardShadingAngle_ = other->hardShadingAngle_;
    for (int i = 0; i < 6; ++i)
        faceOn_[i] = other->faceOn_[i];
    mesh_.copyFrom(other->mesh_);
    worldPoints_ = other->worldPoints_;
    worldNormals_ = other->worldNormals_;
    // A block being read took its base numbers from the old mesh's counts, which no longer hold
    // once the mesh is replaced.
    deletePending();
    BumpChangeCount(changeStamp_);
    // The stamp is taken after the change count was raised, so a table copied along matches the
    // new mesh. A kept table retains its old stamp, which shows that it was made for an earlier
    // mesh.
    if (!keepRenderTable) {
        renderTableValid_ = other->renderTableValid_;
        renderTable_ = other->renderTable_;
        renderTableStamp_ = changeStamp_;
    }
}

void ObjectP::assignFrom(ObjectP* other)
{
    takeOverFrom(other, 0, false);
}

void ObjectP::relinkFrom(ObjectP* other)
{
    takeOverFrom(other, 1, true);
}

// Takes the geometry only; materials, primitive type and file details stay as they were.
void ObjectP::copyMeshFrom(ObjectP* other)
{
    if (!other || other == this)
        return;
    meshFlags_ = other->meshFlags_ | BoundsStale;
    mesh_.copyFrom(other->mesh_);
    worldPoints_ = other->worldPoints_;
    worldNormals_ = other->worldNormals_;
    deletePending();
    renderTableValid_ = 0;
    BumpChangeCount(changeStamp_);
    // An angle of -1 in the other object is taken over, otherwise this object keeps its own. With
    // 30 there and 45 here, 45 is applied to the copied mesh; with -1 there, -1 is.
    setHardShadingAngle(other->hardShadingAngle_ == -1.0 ? -1.0 : hardShadingAngle_, true);
}

// ---- Accessors ------------------------------------------------------------------------

void ObjectP::setFileName(const char* path)
{
    filename_.set(path ? path : "");
    BumpChangeCount(changeStamp_);
}

void ObjectP::setFileTypeByName(const char* text)
{
    // A null or unlisted name leaves this default, which is why the search starts at index 1.
    fileType_ = FileTypeQRO;
    if (!text)
        return;
    for (int i = 1; i < 8; ++i)
        if (std::strcmp(text, FileTypeNames[i]) == 0)
            fileType_ = i;
}

const char* ObjectP::fileTypeName() const
{
    return fileType_ >= 0 && fileType_ < 7 ? FileTypeNames[fileType_] : FileTypeNames[7];
}

void ObjectP::setOrigName(const char* text)
{
    CopyTextBounded(origName_, text, sizeof origName_);
}

// Ties the dependent sizes to the first one. On a sphere with primVal1 5, setting primVal3 to 2
// ends with 5 in all three. Cylinders, cones and pyramids tie only the third value, and the other
// types keep three free values.
void ObjectP::derivePrimValues()
{
    switch (primitiveType_) {
    case PrimitiveSphere: primVal_[1] = primVal_[2] = primVal_[0]; break;
    case PrimitiveCylinder:
    case PrimitiveCone:
    case PrimitivePyramid3:
    case PrimitivePyramid4: primVal_[2] = primVal_[0]; break;
    default: break;
    }
}

void ObjectP::setPrimVal1(double v)
{
    primVal_[0] = v;
    derivePrimValues();
}
void ObjectP::setPrimVal2(double v)
{
    primVal_[1] = v;
    derivePrimValues();
}
void ObjectP::setPrimVal3(double v)
{
    primVal_[2] = v;
    derivePrimValues();
}

void ObjectP::setFaceOn(int i, bool on)
{
    if (i >= 0 && i <= 5)
        faceOn_[i] = on;
}

void ObjectP::setFlatPreview(double v)
{
    // An unchanged value must not mark the mesh, or setting the same number again would cost a
    // rebuild.
    if (v != flatPreview_) {
        flatPreview_ = v;
        meshFlags_ |= RebuildMesh;
    }
}

void ObjectP::setFlatRender(double v)
{
    if (v != flatRender_)
        flatRender_ = v;
}

// Only as many switches count as the primitive has faces to switch: for a cylinder the first
// three, whatever the other three hold. Types without switched faces, custom meshes included,
// answer true.
bool ObjectP::allFacesOn()
{
    int switched = 0;
    switch (primitiveType_) {
    case PrimitiveCube: switched = 6; break;
    case PrimitiveCylinder: switched = 3; break;
    case PrimitiveCone: switched = 2; break;
    case PrimitivePyramid3: switched = 4; break;
    case PrimitivePyramid4: switched = 5; break;
    default: return true;
    }
    for (int i = 0; i < switched; ++i)
        if (!faceOn_[i])
            return false;
    return true;
}

int ObjectP::loadObjFile(const char* path)
{
    int result = ReadObjGeometry(mesh_, nullptr, path, nullptr);
    // On a failed read the file name, flags and change stamp keep their values, and the reader's
    // code is passed on.
    if (result != 0)
        return result;
    // Drawing takes a face as a fan from its first corner, so concave faces are split before the
    // mesh is announced as changed.
    SplitConcaveFaces(mesh_);
    filename_.set(path);
    meshFlags_ |= BoundsStale;
    BumpChangeCount(changeStamp_);
    return 0;
}

int ObjectP::saveObjFile(const char* path)
{
    return WriteObjGeometry(mesh_, nullptr, path, nullptr);
}

int ObjectP::groupIndex()
{
    return parentGroupNumber();
}

// ---- Mesh state -----------------------------------------------------------------------

bool ObjectP::needsRebuild(int quality) const
{
    // A custom mesh has no recipe to build from and is never rebuilt. For a primitive there are
    // two grades: quality 0, and any other value, which asks for the best. A mesh built at best
    // quality is rebuilt when 0 is asked for, and the reverse, while going from 1 to 2 changes
    // nothing.
    if (primitiveType_ == PrimitiveCustom)
        return false;
    if (meshFlags_ & RebuildMesh)
        return true;
    bool best = (meshFlags_ & BuiltAtBestQuality) != 0;
    return quality == 0 ? best : !best;
}

// Brings mesh, bounds and UV tangents up to date in that order, as the later two are worked out
// from the mesh. A failed build returns early with BoundsStale still as it was, so a stale object
// is tried again next time.
int ObjectP::updateMesh(int quality)
{
    if (needsRebuild(quality)) {
        int r = buildPrimitiveMesh(quality);
        if (r != 0)
            return r;
    }
    Box3 box;
    for (int i = 0; i < mesh_.pointCount(); ++i)
        box.extendByPoint(mesh_.point(i));
    bounds_ = box;
    // A mesh with UVs gets its tangents on each call, one without only while the bounds are stale.
    if ((meshFlags_ & BoundsStale) || mesh_.uvCount() > 0)
        buildUVTangents();
    meshFlags_ &= ~BoundsStale;
    return 0;
}

// Rebuilds if needed but leaves bounds and tangents to updateMesh(). The pointer is to the
// object's own mesh, and the stamp lets a caller notice later changes. After a failed build the
// answer is null and the stamp is not written.
PolyMesh* ObjectP::mesh(int quality, int* stamp)
{
    if (needsRebuild(quality) && buildPrimitiveMesh(quality) != 0)
        return nullptr;
    if (stamp)
        *stamp = changeStamp_;
    return &mesh_;
}

void ObjectP::localBounds(Box3* out, int quality)
{
    // Without the stale flag the stored box is answered whatever the quality asked for.
    if (meshFlags_ & BoundsStale)
        updateMesh(quality);
    *out = bounds_;
}

void ObjectP::setHardShadingAngle(double angle, bool apply)
{
    // Without apply the angle is only stored and the present normals stay.
    hardShadingAngle_ = angle;
    if (!apply)
        return;
    invalidate(BoundsStale);
    renderTableValid_ = 0;
    // mesh() carries out a pending rebuild first, so the smoothing works on the mesh that stays.
    // updateMesh() then refreshes bounds and tangents.
    if (PolyMesh* m = mesh(1, nullptr))
        m->smoothNormals(angle, false);
    updateMesh(1);
}

RenderVertexTable* ObjectP::renderTable(int* valid, int* stamp)
{
    // The table is handed out even when it is not valid; callers must check the flag, and compare
    // the stamp with that of mesh() to see whether it fits the present mesh.
    if (valid)
        *valid = renderTableValid_;
    if (stamp)
        *stamp = renderTableStamp_;
    return &renderTable_;
}

void ObjectP::setRenderTableValid(int valid, bool keepStamp)
{
    // Unless keepStamp is set, the table is recorded as made for the mesh as it is now.
    renderTableValid_ = valid;
    if (!keepStamp)
        renderTableStamp_ = changeStamp_;
}

// ---- Keyword lines --------------------------------------------------------------------

int ObjectP::write(SceneStream* stream)
{
    // The base class's lines come first. Each line is formatted and then sent by writeLine().
    SceneObject::write(stream);
    stream->formatLine("filename \"%s\"\n", Quoted(filename_.cStr()).c_str());
    stream->writeLine();
    stream->formatLine("fileType \"%s\"\n", fileTypeName());
    stream->writeLine();
    stream->formatLine("origName \"%s\"\n", Quoted(origName_).c_str());
    stream->writeLine();
    stream->formatLine("selected %d\n", isSelected() ? 1 : 0);
    stream->writeLine();
    // The type goes before the sizes, so on reading setPrimVal1() to setPrimVal3() already tie the
    // values by the right type. A number out of range is written as CUSTOM.
    int type = primitiveType_ >= 0 && primitiveType_ <= 10 ? primitiveType_ : 0;
    stream->formatLine("primitiveType %s\n", PrimitiveNames[type]);
    stream->writeLine();
    for (int i = 0; i < 3; ++i) {
        stream->formatLine("primVal%d %f\n", i + 1, primVal_[i]);
        stream->writeLine();
    }
    for (int i = 0; i < 6; ++i) {
        char keyword[16];
        // Keywords count from 1 while the array counts from 0: faceOn_[0] is stored as faceOn1.
        std::snprintf(keyword, sizeof keyword, "faceOn%d", i + 1);
        stream->formatLine("%s %d\n", keyword, faceOn_[i] ? 1 : 0);
        stream->writeLine();
    }
    stream->formatLine("flatPreview %f\n", flatPreview_);
    stream->writeLine();
    stream->formatLine("flatRender %f\n", flatRender_);
    stream->writeLine();
    // Only the front list is written, and handleMaterial() fills the front list in turn.
    for (int i = 0; i < frontMaterials_.count(); ++i) {
        stream->formatLine("material %d \"%s\"\n", i, Quoted(frontMaterials_.item(i).name()).c_str());
        stream->writeLine();
    }
    // A primitive is built again from its type and sizes, so only a custom mesh needs its points
    // and faces stored.
    if (primitiveType_ == PrimitiveCustom) {
        GeometryCmd block(&mesh_);
        block.writeBlock(stream);
    }
    return 0;
}

int ObjectP::handleMaterial(SceneStream* stream, SceneRecord* record)
{
    ObjectP* self = static_cast<ObjectP*>(record);
    int slot = 0;
    // A line that lacks its number or name is skipped with 0 and changes nothing. A slot out of
    // range is dropped later by setMaterial().
    if (stream->readInt(&slot) != 0)
        return 0;
    char name[256];
    if (stream->readToken(name, sizeof name) != 0)
        return 0;
    SceneItem::sanitizeName(name);
    self->setMaterial(slot, name, true);
    return 0;
}

int ObjectP::handleFilename(SceneStream* stream, SceneRecord* record)
{
    char path[260];
    // Sets the member directly, so unlike setFileName() it does not raise the change stamp.
    if (stream->readToken(path, sizeof path) == 0)
        static_cast<ObjectP*>(record)->filename_ = FilePath(path, true);
    return 0;
}

int ObjectP::handleFileType(SceneStream* stream, SceneRecord* record)
{
    char text[260];
    if (stream->readToken(text, sizeof text) == 0)
        static_cast<ObjectP*>(record)->setFileTypeByName(text);
    return 0;
}

int ObjectP::handleOrigName(SceneStream* stream, SceneRecord* record)
{
    char text[256];
    if (stream->readToken(text, sizeof text) == 0)
        static_cast<ObjectP*>(record)->setOrigName(text);
    return 0;
}

int ObjectP::handlePrimitiveType(SceneStream* stream, SceneRecord* record)
{
    char text[256];
    if (stream->readToken(text, sizeof text) != 0)
        return 0;
    // Starts at 1: "CUSTOM" and unknown names leave the type as it was.
    for (int i = 1; i <= 10; ++i)
        if (std::strcmp(text, PrimitiveNames[i]) == 0)
            static_cast<ObjectP*>(record)->setPrimitiveType(i);
    return 0;
}

// One handler body for all keywords with a single number. The setter is a template argument, so
// each instance is still a plain static function that fits the keyword table.
template <void (ObjectP::*Set)(double)>
int ObjectP::handleDouble(SceneStream* stream, SceneRecord* record)
{
    double v;
    if (stream->readDouble(&v) == 0)
        (static_cast<ObjectP*>(record)->*Set)(v);
    return 0;
}

int ObjectP::handleFaceOn(SceneStream* stream, SceneRecord* record, int which)
{
    int v;
    if (stream->readInt(&v) == 0)
        static_cast<ObjectP*>(record)->setFaceOn(which, v != 0);
    return 0;
}

int ObjectP::handleBegin(SceneStream* stream, SceneRecord* record)
{
    ObjectP* self = static_cast<ObjectP*>(record);
    char tag[64];
    // GeometryCmd is the only block accepted inside an object.
    if (stream->readToken(tag, sizeof tag) != 0 || std::strcmp(tag, "GeometryCmd") != 0)
        return -1;
    // Tested before the old block is deleted, so a full stack leaves the object untouched.
    if (stream->commandStackFull())
        return -1;
    self->deletePending();
    // The block records the mesh's counts as it is created, so a second block in the same object
    // appends after the first. The object owns the block and frees it if the push fails.
    self->pendingGeometry_ = new GeometryCmd(&self->mesh_);
    if (stream->pushCommandStack(self->pendingGeometry_) != 0) {
        self->deletePending();
        return -1;
    }
    return 0;
}

int ObjectP::handleEnd(SceneStream* stream, SceneRecord* record)
{
    ObjectP* self = static_cast<ObjectP*>(record);
    char tag[64];
    // An end line for another tag is refused before anything is freed or popped.
    if (stream->readToken(tag, sizeof tag) != 0 || std::strcmp(tag, "ObjectP") != 0)
        return -1;
    self->deletePending();
    stream->popCommandStack();
    // Everything that draws or samples a face takes it as a fan from its
    // first corner: a concave face stored by an earlier version is split.
    if (self->primitiveType_ == PrimitiveCustom)
        SplitConcaveFaces(self->mesh_);
    // setPrimVal1() to setPrimVal3() and setFaceOn() leave the mesh flags alone, so the mesh is
    // marked here once all lines are read.
    self->invalidate(RebuildMesh | BoundsStale);
    return 0;
}

void ObjectP::registerObjectPKeywords()
{
    // Runs through RegisterKeywordsOnce() and fills the shared table. A new keyword in write()
    // needs its entry here as well, or it has no handler when the file is read.
    SceneNode::registerKeywords();
    registerKeyword("hardShadingAngle", HardShadingAngleHandler);
    registerKeyword("selected", SelectedHandler);
    registerKeyword("material", handleMaterial);
    registerKeyword("filename", handleFilename);
    registerKeyword("fileType", handleFileType);
    registerKeyword("origName", handleOrigName);
    registerObjectKeywords();
    registerKeyword("primitiveType", handlePrimitiveType);
    registerKeyword("primVal1", handleDouble<&ObjectP::setPrimVal1>);
    registerKeyword("primVal2", handleDouble<&ObjectP::setPrimVal2>);
    registerKeyword("primVal3", handleDouble<&ObjectP::setPrimVal3>);
    registerKeyword("faceOn1", handleFaceOn1);
    registerKeyword("faceOn2", handleFaceOn2);
    registerKeyword("faceOn3", handleFaceOn3);
    registerKeyword("faceOn4", handleFaceOn4);
    registerKeyword("faceOn5", handleFaceOn5);
    registerKeyword("faceOn6", handleFaceOn6);
    registerKeyword("flatPreview", handleDouble<&ObjectP::setFlatPreview>);
    registerKeyword("flatRender", handleDouble<&ObjectP::setFlatRender>);
    registerKeyword("begin", handleBegin);
    registerKeyword("end", handleEnd);
}
