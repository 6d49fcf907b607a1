/*
 * Implements a scene object whose outline comes from a profile and whose materials come from a
 * style, both held as named references and resolved on use. Most setters only store a value and
 * mark the mesh for rebuilding; the work happens when bounds or world arrays are next asked for.
 * Copying and taking over decide for each reference whether to share it, reuse a namesake,
 * overwrite that or make a copy. Shading reads the full mesh through world arrays guarded by
 * WorldCacheStale. Characters of a text block get their measures through installed hooks. The
 * keyword handlers feed saved lines back through the same setters.
 */
#include "objects/ObjectX.h"

#include "core/qrString.h"
#include "materials/MaterialX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Fresh objects start with both references under this name, and setFace(nullptr) goes back to it.
const char* const kUnnamed = "unnamed";
const char* const kDefaultMaterial = "defaultMtl";
const char* const kDefaultStyle = "defaultObjXStyle";

// Both hooks are null until SetTextBlockHooks is called, so each use tests its hook first.
TextCharMetricsFunc gCharMetrics = nullptr;
TextCharDuplicateFunc gCharDuplicate = nullptr;

// Stands in for the material list of an object without a style. The one list is shared by all
// callers and emptied on each call, so whatever a caller adds to it is lost at the next one.
qrqrArray<NameRef>& EmptyMaterialList()
{
    static qrqrArray<NameRef> list(0, 10);
    list.clear();
    return list;
}

}  // namespace

void SetTextBlockHooks(TextCharMetricsFunc metrics, TextCharDuplicateFunc duplicate)
{
    gCharMetrics = metrics;
    gCharDuplicate = duplicate;
}

bool TextBlockHooksInstalled()
{
    return gCharMetrics && gCharDuplicate;
}

// The cast is made only after both the item kind and the exact type tag agree; an item with
// another tag gives null.
ObjectX* AsObjectX(SceneItem* item)
{
    if (!item || item->itemKind() != kItemObject || std::strcmp(item->typeTag(), "ObjectX") != 0)
        return nullptr;
    return static_cast<ObjectX*>(item);
}

int ObjectX::registerClass()
{
    return RegisterSceneItemClassOf<ObjectX>("ObjectX");
}

// The results are joined by bits, so all three registrations run even when one fails, and 0 means
// that each of them returned 0.
int RegisterObjectXClasses()
{
    int r = ObjectX::registerClass();
    r |= RegisterObjectXStyleClass();
    r |= RegisterProfileClasses();
    return r;
}

// ---- Construction ---------------------------------------------------------------------

ObjectX::ObjectX(SceneX* owner, const char* name)
    : SceneObject(owner, name),
      face_(owner->nameRegistry(), kUnnamed, nullptr),
      style_(owner->nameRegistry(), kUnnamed, nullptr)
{
    initialise();
}

// Copies the object with its finished meshes and render table, so no rebuild is needed unless the
// source was waiting for one. Profile and style are taken over by name only and looked up in the
// new owner's registry; neither is duplicated here.
ObjectX::ObjectX(SceneX* owner, const char* name, ObjectX* source)
    : SceneObject(owner, name, source),
      face_(owner->nameRegistry(), source->face_.name(), nullptr),
      style_(owner->nameRegistry(), source->style_.name(), nullptr)
{
    initialise();
    hardShadingAngle_ = source->hardShadingAngle_;
    copySettingsFrom(*source, true);
    // The source's pending work carries over with its flags, and the bounds are always worked out
    // anew.
    buildFlags_ = source->buildFlags_ | BoundsStale;
    capMesh_.copyFrom(source->capMesh_);
    fullMesh_.copyFrom(source->fullMesh_);
    renderTable_ = source->renderTable_;
    renderTableValid_ = source->renderTableValid_;
    // Count and stamp start out equal, which marks the copied render table as belonging to the
    // copied mesh.
    meshChangeCount_ = 1;
    renderTableStamp_ = meshChangeCount_;
}

// Copies by mode. The references are settled by copyFaceByMode and copyStyleByMode and may end up
// at other items than the source's, so meshes are not copied: the object starts with a rebuild
// pending and no valid render table.
ObjectX::ObjectX(SceneX* owner, ObjectX* source, int copyMode)
    : SceneObject(owner, source, copyMode),
      face_(owner->nameRegistry(), kUnnamed, nullptr),
      style_(owner->nameRegistry(), kUnnamed, nullptr)
{
    initialise();
    hardShadingAngle_ = source->hardShadingAngle_;
    copyMappingFrom(source);
    copyFaceByMode(source, copyMode);
    copyStyleByMode(source, copyMode);
    copySettingsFrom(*source, true);
    buildFlags_ = RebuildMesh;
    renderTableValid_ = 0;
    meshChangeCount_ = 1;
}

ObjectX::~ObjectX()
{
}

// The keyword table is shared by all objects of this class, so its entries are wanted only once,
// however many objects are built.
void ObjectX::initialise()
{
    RegisterKeywordsOnce(this, &ObjectX::registerObjectXKeywords);
}

// Copies the meshing and flatness settings. The hard shading angle is not among them; the copying
// constructors set it themselves. Without withCollision the object keeps its own collision mode.
void ObjectX::copySettingsFrom(const ObjectX& source, bool withCollision)
{
    meshingOn_ = source.meshingOn_;
    draftTileResolution_ = source.draftTileResolution_;
    bestTileResolution_ = source.bestTileResolution_;
    draftEdgeMeshing_ = source.draftEdgeMeshing_;
    bestEdgeMeshing_ = source.bestEdgeMeshing_;
    flatPreview_ = source.flatPreview_;
    flatRender_ = source.flatRender_;
    if (withCollision)
        collisionMode_ = source.collisionMode_;
}

// Settles which profile the copy uses. Mode 5 takes the reference as it is, and modes 2 and 3 make
// a new profile. Mode 0 shares within a scene and otherwise assigns to the namesake or copies. The
// remaining modes reuse a namesake and copy only when there is none, except for text characters.
void ObjectX::copyFaceByMode(ObjectX* source, int copyMode)
{
    Registry* names = owner()->nameRegistry();
    if (copyMode == 5) {
        face_ = source->face_;
    } else if (Profile* from = source->profile()) {
        SceneItem* found = owner()->findItem(from->name());
        bool sameScene = source->owner() == owner();
        bool character = std::strcmp(from->typeTag(), "ProfileT") == 0;
        Profile* made = nullptr;
        if (copyMode == 2 || copyMode == 3) {
            made = CopyProfileInto(owner(), from, copyMode);
        } else if (copyMode == 0) {
            if (found && sameScene)
                face_ = source->face_;
            else if (found && AssignProfile(AsProfile(found), from))
                face_ = NameRef(names, found->name(), nullptr);
            else
                made = CopyProfileInto(owner(), from, found ? 2 : 0);
        } else if (found && character) {
            // A text character whose name is taken is not shared with its namesake. The source
            // profile itself is renamed first and the copy is made from it, so this branch changes
            // the source too.
            char buffer[256];
            CopyTextBounded(buffer, from->name(), sizeof buffer);
            owner()->makeUniqueName(buffer);
            if (from->owner()->nameRegistry()->find(buffer))
                from->owner()->makeUniqueName(buffer);
            from->setName(buffer);
            made = CopyProfileInto(owner(), from, copyMode);
        } else if (found) {
            face_ = NameRef(names, found->name(), nullptr);
        } else {
            made = CopyProfileInto(owner(), from, copyMode);
        }
        // Where a branch above has already set the reference, made is null and that choice stands.
        if (made)
            face_ = NameRef(names, made->name(), nullptr);
    }
    // Text characters: a copy in the same scene is a new character of the block.
    Profile* from = source->profile();
    // Looked up afresh, because the reference may just have been pointed at another profile.
    Profile* to = profile();
    if (from && to && std::strcmp(from->typeTag(), "ProfileT") == 0 &&
        std::strcmp(to->typeTag(), "ProfileT") == 0) {
        SceneItem* block = from->textBlockItem();
        if (source->owner() == owner()) {
            // Without a block or a duplicating hook the index is -1, and the character keeps the
            // index it has.
            int index = block && gCharDuplicate ? gCharDuplicate(block, from->charIndex()) : -1;
            if (index >= 0)
                to->setCharIndex(index);
        } else if (block && to->textBlockItem()) {
            // In another scene no character is added to a block; the copy keeps the source's
            // place, provided it has a block of its own.
            to->setCharIndex(from->charIndex());
        }
    }
}

// Settles the style much as copyFaceByMode settles the profile. Mode 5 shares the reference, mode
// 2 makes a new style, mode 0 shares, overwrites or copies, and other modes reuse a namesake if
// there is one.
void ObjectX::copyStyleByMode(ObjectX* source, int copyMode)
{
    Registry* names = owner()->nameRegistry();
    if (copyMode == 5) {
        style_ = source->style_;
        return;
    }
    ObjectXStyle* from = source->style();
    // A source without a style leaves this object's reference as the constructor made it.
    if (!from)
        return;
    SceneItem* found = owner()->findItem(from->name());
    bool sameScene = source->owner() == owner();
    ObjectXStyle* made = nullptr;
    if (copyMode == 2) {
        made = new ObjectXStyle(owner(), from, 0, found ? 2 : 0);
    } else if (copyMode == 0) {
        ObjectXStyle* target = AsObjectXStyle(found);
        if (found && sameScene) {
            style_ = source->style_;
        } else if (target) {
            // The style already in this scene is overwritten in place, so other objects that use
            // it by name change as well.
            target->copyReplacing(from);
            style_ = NameRef(names, target->name(), nullptr);
        } else {
            made = new ObjectXStyle(owner(), from, 0, found ? 2 : 0);
        }
    } else if (found) {
        style_ = NameRef(names, found->name(), nullptr);
    } else {
        made = new ObjectXStyle(owner(), from, 0);
    }
    if (made)
        style_ = NameRef(names, made->name(), nullptr);
}

void ObjectX::takeOverFrom(ObjectX* source, bool assign)
{
    if (!source || source == this)
        return;
    copyMappingFrom(source);
    // The meshes copied below are in the same state as the source's, so its pending rebuild
    // applies here too.
    buildFlags_ = source->buildFlags_ | BoundsStale;
    Registry* names = owner()->nameRegistry();
    bool sameScene = source->owner() == owner();
    if (Profile* from = source->profile()) {
        SceneItem* found = owner()->findItem(from->name());
        if (!assign) {
            face_ = found ? NameRef(names, found->name(), nullptr)
                          : NameRef(names, CopyProfileInto(owner(), from, 1)->name(), nullptr);
        } else if (found && sameScene) {
            face_ = source->face_;
        } else if (found && AssignProfile(AsProfile(found), from)) {
            face_ = NameRef(names, found->name(), nullptr);
        } else {
            face_ = NameRef(names, CopyProfileInto(owner(), from, found ? 2 : 0)->name(), nullptr);
        }
    }
    if (ObjectXStyle* from = source->style()) {
        SceneItem* found = owner()->findItem(from->name());
        ObjectXStyle* target = AsObjectXStyle(found);
        if (!assign) {
            style_ = found ? NameRef(names, found->name(), nullptr)
                           : NameRef(names, (new ObjectXStyle(owner(), from, 1))->name(), nullptr);
        } else if (found && sameScene) {
            style_ = source->style_;
        } else if (target) {
            target->copyReplacing(from);
            style_ = NameRef(names, target->name(), nullptr);
        } else {
            style_ = NameRef(names, (new ObjectXStyle(owner(), from, 0, found ? 2 : 0))->name(), nullptr);
        }
    }
    // Relinking keeps this object's own collision mode; assigning takes the source's.
    copySettingsFrom(*source, assign);
    capMesh_.copyFrom(source->capMesh_);
    fullMesh_.copyFrom(source->fullMesh_);
    // The meshes have been replaced, so a render table stamped with the earlier count no longer
    // matches.
    BumpChangeCount(meshChangeCount_);
    // Entry 0 goes with the profile and entries 1 to 4 with the style, as setFace and setStyle
    // show. Both may have changed, so all five are reset.
    for (int i = 0; i < 5; ++i)
        stamps_[i] = 0;
}

void ObjectX::assignFrom(ObjectX* source)
{
    takeOverFrom(source, true);
}

void ObjectX::relinkFrom(ObjectX* source)
{
    takeOverFrom(source, false);
}

// ---- References and settings ----------------------------------------------------------------

Profile* ObjectX::profile()
{
    return ResolveProfile(face_);
}

// Resolved on each call, so the result follows changes in the registry. Null means that the name
// leads to nothing or to an item that is not a style, and callers must test for it.
ObjectXStyle* ObjectX::style()
{
    return style_.resolve() ? AsObjectXStyle(static_cast<SceneItem*>(style_.object())) : nullptr;
}

SceneItem* ObjectX::styleItem()
{
    return style();
}

SceneItem* ObjectX::profileItem()
{
    return profile();
}

// The name is not looked up here, so it may be that of a profile the scene does not hold yet.
// Until it resolves, profile() gives null.
int ObjectX::setFace(const char* name)
{
    face_ = NameRef(owner()->nameRegistry(), name ? name : kUnnamed, nullptr);
    buildFlags_ |= RebuildMesh;
    stamps_[0] = 0;
    BumpChangeCount(meshChangeCount_);
    return 0;
}

// Unlike setFace, this checks the name at once: one that is null, unknown or not a style's is
// replaced by the default style. A style must therefore be in the scene before an object names it.
int ObjectX::setStyle(const char* name)
{
    const char* use = name && AsObjectXStyle(owner()->findItem(name)) ? name : kDefaultStyle;
    style_ = NameRef(owner()->nameRegistry(), use, nullptr);
    buildFlags_ |= RebuildMesh;
    // The profile has not changed, so entry 0 keeps its stamp.
    for (int i = 1; i < 5; ++i)
        stamps_[i] = 0;
    return 0;
}

void ObjectX::setMeshingOn(bool on)
{
    meshingOn_ = on ? 1 : 0;
    // Only marks the mesh; several settings changed in a row cost a single rebuild.
    invalidate(RebuildMesh);
}

void ObjectX::setDraftTileResolution(const Vector2& v)
{
    draftTileResolution_ = v;
    invalidate(RebuildMesh);
}

void ObjectX::setBestTileResolution(const Vector2& v)
{
    bestTileResolution_ = v;
    invalidate(RebuildMesh);
}

void ObjectX::setDraftEdgeMeshing(double v)
{
    draftEdgeMeshing_ = v;
    invalidate(RebuildMesh);
}

void ObjectX::setBestEdgeMeshing(double v)
{
    bestEdgeMeshing_ = v;
    invalidate(RebuildMesh);
}

void ObjectX::setFlatPreview(double v)
{
    // Setting the same value again must not cost a rebuild.
    if (v != flatPreview_) {
        flatPreview_ = v;
        invalidate(RebuildMesh);
    }
}

// Stores the value without marking the mesh, unlike setFlatPreview.
void ObjectX::setFlatRender(double v)
{
    flatRender_ = v;
}

void ObjectX::setCollisionMode(int mode)
{
    if (mode != collisionMode_) {
        collisionMode_ = mode;
        invalidate(RebuildMesh);
    }
}

// With apply false, or with a negative angle, the value is only stored. Otherwise both the mesh
// and the profile it is made from are marked, and the change count moves on.
void ObjectX::setHardShadingAngle(double angle, bool apply)
{
    hardShadingAngle_ = angle;
    if (!apply || angle < 0.0)
        return;
    invalidate(RebuildMesh);
    if (Profile* p = profile())
        p->invalidate();
    BumpChangeCount(meshChangeCount_);
}

// The flag is passed on to the profile and style this object uses, but built-in ones keep theirs.
void ObjectX::setSaved(bool flag)
{
    SceneItem::setSaved(flag);
    if (Profile* p = profile())
        if (!p->isBuiltIn())
            p->setSaved(flag);
    if (ObjectXStyle* s = style())
        if (!s->isBuiltIn())
            s->setSaved(flag);
}

// Marks the profile and style along with the object, built-in ones included, so that what it
// depends on counts as used too.
void ObjectX::markUsed()
{
    setMarked(true);
    if (Profile* p = profile())
        p->markUsed();
    if (ObjectXStyle* s = style())
        s->markUsed();
}

// ---- Materials ---------------------------------------------------------------------------------

qrqrArray<NameRef>* ObjectX::materialList(bool front)
{
    // Never null: without a style the caller gets the shared empty list.
    ObjectXStyle* s = style();
    return s ? &s->materialList(front) : &EmptyMaterialList();
}

int ObjectX::materialCount(bool front)
{
    ObjectXStyle* s = style();
    return s ? s->materialCount(front) : 0;
}

NameRef* ObjectX::materialRef(int slot, bool front)
{
    ObjectXStyle* s = style();
    return s ? s->materialRef(slot, front) : nullptr;
}

MaterialX* ObjectX::material(int slot, bool front)
{
    ObjectXStyle* s = style();
    return s ? s->material(slot, front) : nullptr;
}

// Materials belong to the style, so this changes each object that uses the same style. Without a
// style the call does nothing.
void ObjectX::setMaterial(int slot, const char* name, bool front)
{
    if (ObjectXStyle* s = style())
        s->setMaterial(slot, name, front);
}

void ObjectX::resetMaterials()
{
    if (ObjectXStyle* s = style())
        s->resetMaterials();
}

// A face's part number is its material slot, the same for front and back. A face outside the mesh
// gives slot 0.
int ObjectX::faceMaterialSlot(int face, bool)
{
    return face >= 0 && face < fullMesh_.polygonCount() ? fullMesh_.face(face).part : 0;
}

MaterialX* ObjectX::fallbackMaterial()
{
    return AsListedMaterial(owner()->findItem(kDefaultMaterial));
}

// The default material steps in when there is no style, when the style has no materials on that
// side, or when the slot is empty. The result may still be null, which fillShadingTriangle allows
// for.
MaterialX* ObjectX::faceMaterial(int face, bool front)
{
    ObjectXStyle* s = style();
    MaterialX* m = !s || s->materialCount(front) == 0 ? nullptr
                                                      : s->material(faceMaterialSlot(face, front), front);
    return m ? m : fallbackMaterial();
}

// A style with parts switched off counts as transparent at once, since one can see into the
// object. The materials are searched only if ask is set, and only those of the front.
bool ObjectX::hasTransparency(bool ask)
{
    ObjectXStyle* s = style();
    if (!s)
        return false;
    if (s->parts() != StyleAllParts)
        return true;
    if (!ask)
        return false;
    for (int i = 0; i < s->materialCount(true); ++i) {
        MaterialX* m = s->material(i, true);
        if (m && (m->transparency() > 0.0 || m->transparencyMap()))
            return true;
    }
    return false;
}

// Mode 0 compares the profile references and mode 1 the styles; other modes give false. Two
// objects without styles count as equal in mode 1, while one with and one without do not.
bool ObjectX::sameMaterials(int mode, SceneObject* other)
{
    if (!other || std::strcmp(other->typeTag(), "ObjectX") != 0)
        return false;
    ObjectX* o = static_cast<ObjectX*>(other);
    if (mode == 0)
        return face_ == o->face_;
    if (mode == 1) {
        ObjectXStyle* a = style();
        ObjectXStyle* b = o->style();
        if (a == b)
            return true;
        return a && b && a->sameAspect(4, b);
    }
    return false;
}

// An object without a style counts as complete. Only the bits of StyleAllParts are compared, so
// further bits do not matter.
bool ObjectX::allFacesOn()
{
    ObjectXStyle* s = style();
    return !s || (s->parts() & StyleAllParts) == StyleAllParts;
}

// ---- Bounds --------------------------------------------------------------------------------------

void ObjectX::localBounds(Box3* out, int quality)
{
    // The bounds are refreshed only if the mesh is out of date for this quality or they are marked
    // stale themselves.
    if (needsRebuild(quality) || (buildFlags_ & BoundsStale))
        updateBounds(quality);
    *out = bounds_;
}

// Gives false, with nothing to rely on in out, unless the profile is a text character with a
// block, the hook is installed and the hook itself succeeds.
bool ObjectX::textCharMetrics(TextCharMetrics* out)
{
    Profile* face = profile();
    if (!face || std::strcmp(face->typeTag(), "ProfileT") != 0)
        return false;
    SceneItem* block = face->textBlockItem();
    return block && gCharMetrics && gCharMetrics(block, face->charIndex(), out);
}

// Refreshing the bounds may rebuild the mesh. The transform is put back afterwards, so asking for
// a box cannot leave the object moved.
Box3 ObjectX::boundsKeepingTransform(int quality)
{
    Transform kept = transform();
    Box3 box;
    localBounds(&box, quality);
    transform() = kept;
    return box;
}

Box3 ObjectX::previewBounds()
{
    Box3 box = boundsKeepingTransform(0);
    TextCharMetrics m;
    // A character's box runs from 0 to its full width rather than around its outline, which keeps
    // the space beside it.
    if (isTextObject(this) && textCharMetrics(&m))
        box.x.set(0.0, m.width);
    return box;
}

// Gives the box of a text character from its measures; anything else goes to the base class. For
// an outline from (0,-1,0) to (4,5,2) with width 5, baseY 0 and baseShift 1, x runs from -2 to 3,
// y from -1 to 6 and z from -1 to 1, and the centre is (0,4,0).
Box3 ObjectX::mapBounds(Vector3* centre, bool plain)
{
    TextCharMetrics m;
    if (plain || !isTextObject(this) || !textCharMetrics(&m))
        return SceneObject::groundedBounds(centre);
    Box3 local = boundsKeepingTransform(0);
    Vector3 lo = local.minCorner();
    Vector3 hi = local.maxCorner();
    if (centre)
        *centre = Vector3(0.0, (hi.y - lo.y) / 2.0 + m.baseShift, 0.0);
    Box3 box;
    // A character without width still gets a small fixed box, so the result is never empty.
    if (m.width == 0.0) {
        box.set(Vector3(-0.5, 0.0, -0.5), Vector3(0.5, 0.5, 0.5));
        return box;
    }
    // The box starts half the outline's width left of zero but is as wide as the character, so it
    // need not be symmetric in x.
    double c = -(hi.x - lo.x) / 2.0;
    double h = hi.y - lo.y;
    double y0, y1;
    // An outline with no height at y 0 has nothing to measure, so the box reaches from 0 up to the
    // shift.
    if (lo.y == 0.0 && hi.y == 0.0) {
        y0 = 0.0;
        y1 = m.baseShift;
    } else {
        y0 = -(m.baseY - lo.y);
        y1 = y0 + h + m.baseShift;
    }
    double dz = (hi.z - lo.z) / 2.0;
    box.set(Vector3(c, y0, -dz), Vector3(c + m.width, y1, dz));
    return box;
}

Box3 ObjectX::groundedBounds(Vector3* centre)
{
    return mapBounds(centre, false);
}

// ---- World arrays and shading ----------------------------------------------------------------------

void ObjectX::updateWorldArrays(bool rebuildFirst)
{
    // The mesh is renewed at the quality it was last built with, so that asking for normals does
    // not switch between draft and best.
    int quality = (buildFlags_ & BuiltAtBestQuality) ? 1 : 0;
    // Comes before the arrays are filled, since they are copies of the mesh it replaces. Without
    // both a profile and a style the mesh stays as it is.
    if (rebuildFirst && profile() && style() && needsRebuild(quality))
        rebuild(quality);
    if (!(buildFlags_ & WorldCacheStale))
        return;
    Matrix4 world = worldMatrix();
    Matrix4 inverse = world.inverse();
    worldPoints_.clear();
    worldNormals_.clear();
    for (int i = 0; i < fullMesh_.pointCount(); ++i)
        worldPoints_.append(world.transformPoint(fullMesh_.point(i)));
    for (int i = 0; i < fullMesh_.normalCount(); ++i) {
        const Vector3& n = fullMesh_.normal(i);
        Vector3 w;
        // As in ObjectP, normals pass through the inverse so that they stay perpendicular under
        // uneven scaling, and they are not normalised afterwards.
        for (int r = 0; r < 3; ++r)
            w[r] = n.x * inverse.m[r][0] + n.y * inverse.m[r][1] + n.z * inverse.m[r][2];
        worldNormals_.append(w);
    }
    buildFlags_ &= ~WorldCacheStale;
}

// May rebuild the mesh first, so references into the mesh or its arrays should not be held across
// this call.
const qrqrArray<Vector3>& ObjectX::worldNormals()
{
    updateWorldArrays(true);
    return worldNormals_;
}

const qrqrArray<Vector3>& ObjectX::uvTangents()
{
    updateWorldArrays(true);
    return uvTangents_;
}

const qrqrArray<Vector3>& ObjectX::uvBitangents()
{
    updateWorldArrays(true);
    return uvBitangents_;
}

// Fills the same base and edge form as ObjectP does, from the full mesh. It returns -1 for an
// empty mesh, a negative face, a fan triangle outside the polygon or a vertex index outside the
// world points.
int ObjectX::fillShadingTriangle(ShadeRequest& request, ShadeTriangle& out)
{
    int faces = fullMesh_.polygonCount();
    if (faces == 0 || request.face < 0)
        return -1;
    // A face number past the end falls back to the last face: with 12 faces, 15 becomes 11.
    int f = request.face < faces ? request.face : faces - 1;
    const MeshFace& face = fullMesh_.face(f);
    int k = request.fan;
    if (k < 0 || k + 2 >= face.count)
        return -1;
    // Must not rebuild here: face is a reference into the full mesh, and a rebuild would replace
    // what it refers to.
    updateWorldArrays(false);
    out.object = nullptr;
    out.back = request.back != 0;
    MaterialX* m = faceMaterial(f, true);
    out.material = m;
    // Without a material the needs become 0, so neither uvs nor tangents are filled in below.
    request.needs = m ? m->textureNeeds() : 0;
    out.needs = request.needs;
    int c[3] = {face.vertexIndices[0], face.vertexIndices[k + 1], face.vertexIndices[k + 2]};
    for (int i = 0; i < 3; ++i)
        if (c[i] < 0 || c[i] >= worldPoints_.count())
            return -1;
    const Vector3& A = worldPoints_.item(c[0]);
    const Vector3& B = worldPoints_.item(c[1]);
    const Vector3& C = worldPoints_.item(c[2]);
    out.positionEdge0 = A - C;
    out.positionEdge1 = B - C;
    out.positionBase = C;
    bool normalsOk = face.normalIndices != nullptr;
    int nc[3] = {0, 0, 0};
    if (normalsOk) {
        nc[0] = face.normalIndices[0];
        nc[1] = face.normalIndices[k + 1];
        nc[2] = face.normalIndices[k + 2];
        for (int i = 0; i < 3; ++i)
            if (nc[i] < 0 || nc[i] >= worldNormals_.count())
                normalsOk = false;
    }
    Vector3 na, nb, ncv;
    if (normalsOk) {
        na = worldNormals_.item(nc[0]);
        nb = worldNormals_.item(nc[1]);
        ncv = worldNormals_.item(nc[2]);
    } else {
        // Normals that are missing or out of range give way to the triangle's own, equal at all
        // corners. The normal edges below then come out as zero and the shading is flat.
        na = nb = ncv = NormalizeVector3((A - C).cross(B - C));
    }
    // Turned before the differences are taken, so base and edges agree on the side.
    if (out.back) {
        na = -na;
        nb = -nb;
        ncv = -ncv;
    }
    out.normalEdge0 = na - ncv;
    out.normalEdge1 = nb - ncv;
    out.normalBase = ncv;
    out.uvEdge0 = out.uvEdge1 = out.uvBase = Vector3();
    out.tangentEdge0 = out.tangentEdge1 = out.tangentBase = Vector3();
    out.bitangentEdge0 = out.bitangentEdge1 = out.bitangentBase = Vector3();
    if (face.uvIndices) {
        int t[3] = {face.uvIndices[0], face.uvIndices[k + 1], face.uvIndices[k + 2]};
        bool ok = true;
        for (int i = 0; i < 3; ++i)
            if (t[i] < 0 || t[i] >= fullMesh_.uvCount())
                ok = false;
        // The uvs and tangents are filled independently of each other, each by its own bit of the
        // needs; a single bad uv index rules out both.
        if (ok && (out.needs & TextureNeedsUV)) {
            out.uvEdge0 = fullMesh_.uv(t[0]) - fullMesh_.uv(t[2]);
            out.uvEdge1 = fullMesh_.uv(t[1]) - fullMesh_.uv(t[2]);
            out.uvBase = fullMesh_.uv(t[2]);
        }
        if (ok && (out.needs & TextureNeedsTangents) && t[0] < uvTangents_.count() && t[1] < uvTangents_.count() &&
            t[2] < uvTangents_.count())
            out.setTangentFrame(uvTangents_, uvBitangents_, t);
    }
    return 0;
}

// The table is handed out whether or not it is valid. The caller has to look at valid and stamp
// before using its contents.
RenderVertexTable* ObjectX::renderTable(int* valid, int* stamp)
{
    if (valid)
        *valid = renderTableValid_;
    if (stamp)
        *stamp = renderTableStamp_;
    return &renderTable_;
}

// The stamp records the change count of the mesh the table belongs to. With keepStamp the validity
// changes while the table stays tied to the earlier mesh.
void ObjectX::setRenderTableValid(int valid, bool keepStamp)
{
    renderTableValid_ = valid;
    if (!keepStamp)
        renderTableStamp_ = meshChangeCount_;
}

int ObjectX::groupNumber()
{
    return parentGroupNumber();
}

// ---- Keyword lines ------------------------------------------------------------------------------------
// A value that cannot be read leaves the setting alone; only a wrong "end" tag is an error.

Registry* ObjectX::keywordTable()
{
    // Made on the first call and shared by all objects of the class.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void ObjectX::registerObjectXKeywords()
{
    // The general keywords go in first, then those of this class. The names have to match what
    // write() puts out, or saved settings will not be read back.
    SceneNode::registerKeywords();
    registerKeyword("hardShadingAngle", HardShadingAngleHandler);
    registerKeyword("face", handleName<&ObjectX::setFace>);
    registerKeyword("style", handleName<&ObjectX::setStyle>);
    registerKeyword("flatPreview", handleDouble<&ObjectX::setFlatPreview>);
    registerKeyword("flatRender", handleDouble<&ObjectX::setFlatRender>);
    registerKeyword("selected", SelectedHandler);
    registerKeyword("meshingOn", handleMeshingOn);
    registerKeyword("draftTileResolution", handleVector2<&ObjectX::setDraftTileResolution>);
    registerKeyword("bestTileResolution", handleVector2<&ObjectX::setBestTileResolution>);
    registerKeyword("draftEdgeMeshing", handleDouble<&ObjectX::setDraftEdgeMeshing>);
    registerKeyword("bestEdgeMeshing", handleDouble<&ObjectX::setBestEdgeMeshing>);
    registerObjectKeywords();
    registerKeyword("end", handleEnd);
}

// The base class writes its part first. Numbers go out with six decimals, so 0.1234567 is saved as
// 0.123457. A line added here needs a keyword of the same name in registerObjectXKeywords.
int ObjectX::write(SceneStream* stream)
{
    SceneObject::write(stream);
    writeQuotedLine(stream, "face", face_.name());
    writeQuotedLine(stream, "style", style_.name());
    stream->formatLine("flatPreview %f\n", flatPreview_);
    stream->writeLine();
    stream->formatLine("flatRender %f\n", flatRender_);
    stream->writeLine();
    stream->formatLine("selected %d\n", isSelected() ? 1 : 0);
    stream->writeLine();
    stream->formatLine("meshingOn %d\n", meshingOn_ ? 1 : 0);
    stream->writeLine();
    stream->formatLine("draftTileResolution %f %f\n", draftTileResolution_.x, draftTileResolution_.y);
    stream->writeLine();
    stream->formatLine("bestTileResolution %f %f\n", bestTileResolution_.x, bestTileResolution_.y);
    stream->writeLine();
    stream->formatLine("draftEdgeMeshing %f\n", draftEdgeMeshing_);
    stream->writeLine();
    stream->formatLine("bestEdgeMeshing %f\n", bestEdgeMeshing_);
    stream->writeLine();
    return 0;
}

// The setter is a template argument, so each keyword gets a plain function of its own to register.
// The cast relies on this table being used for ObjectX records only. The setter's result is passed
// on as the handler's.
template <int (ObjectX::*Set)(const char*)>
int ObjectX::handleName(SceneStream* stream, SceneRecord* record)
{
    char name[256];
    if (stream->readToken(name, sizeof name) != 0)
        return 0;
    return (static_cast<ObjectX*>(record)->*Set)(name);
}

// For setters that return nothing, so the handler itself reports 0.
template <void (ObjectX::*Set)(double)>
int ObjectX::handleDouble(SceneStream* stream, SceneRecord* record)
{
    double v = 0.0;
    if (stream->readDouble(&v) != 0)
        return 0;
    (static_cast<ObjectX*>(record)->*Set)(v);
    return 0;
}

int ObjectX::handleMeshingOn(SceneStream* stream, SceneRecord* record)
{
    int v = 0;
    if (stream->readInt(&v) != 0)
        return 0;
    // Any number other than 0 switches meshing on.
    static_cast<ObjectX*>(record)->setMeshingOn(v != 0);
    return 0;
}

// Both numbers must be readable; otherwise the setter is not called and neither component changes.
template <void (ObjectX::*Set)(const Vector2&)>
int ObjectX::handleVector2(SceneStream* stream, SceneRecord* record)
{
    double v[2] = {0.0, 0.0};
    if (stream->readDouble2(v) != 0)
        return 0;
    (static_cast<ObjectX*>(record)->*Set)(Vector2(v[0], v[1]));
    return 0;
}

// Closes the object's block. The tag after "end" must be ObjectX; with another tag, or none, the
// command stack is not popped and -1 reports the error.
int ObjectX::handleEnd(SceneStream* stream, SceneRecord*)
{
    char tag[64];
    if (stream->readToken(tag, sizeof tag) != 0 || std::strcmp(tag, "ObjectX") != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}
