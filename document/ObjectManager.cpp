// The object manager.
#include "document/ObjectManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "animation/DimenTrackManager.h"
#include "core/Transform.h"
#include "core/errors.h"
#include "document/ArtworkImport.h"
#include "document/CameraViews.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenSceneManager.h"
#include "document/DimenMaterialManager.h"
#include "document/DocumentContext.h"
#include "document/DocumentEditorLink.h"
#include "document/ItemNames.h"
#include "document/SlotCount.h"
#include "document/UndoRecorder.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "render/Picking.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"
#include "scene/text/TextObjects.h"

namespace {

// Length of the set group prefix. objectSetOf reads the set number from the characters that follow
// it, so "|DIMEN_GROUP7" gives 7.
const int kPrefixLength = 12;  // "|DIMEN_GROUP"
// deleteSelectedChars calls it with the block and the new index when a character moves down one
// place. Null means no call.
TextCharIndexHook gTextCharIndexHook = nullptr;
// setObjectTransform uses this one limit for positions, angles and scales alike. A difference of
// exactly 0.001 still counts as unchanged.
const double kTransformThreshold = 0.001;

// Looks the name up in the scene's registry whatever the kind of item, so a caller that needs a
// group must test kind() before casting. Null for a null scene, a null name or an unknown name.
SceneItem* ItemNamed(SceneX* scene, const char* name)
{
    if (!scene || !name)
        return nullptr;
    RegistryEntry* entry = scene->nameRegistry()->find(name);
    return entry ? static_cast<SceneItem*>(entry->object) : nullptr;
}

// Copies at most 255 characters and then the closing zero, so out must have room for 256. A null
// text gives an empty string, and longer text is cut.
void CopyName(char* out, const char* text)
{
    size_t n = text ? strnlen(text, 255) : 0;
    if (n)
        std::memcpy(out, text, n);
    out[n] = 0;
}

// Returns the selection as a separate list, so callers can change the scene's selection while they
// walk the result. Empty for a null scene.
SceneItemList SelectionOf(SceneX* scene)
{
    SceneItemList list;
    if (scene)
        for (int i = 0; i < scene->selectionCount(); ++i)
            list.append(scene->selectedItem(i));
    return list;
}

// Falls back to set 1 while there is no document or it has no preferences.
int DefaultGroupSet()
{
    DocumentContext* c = CurrentDocument();
    return c && c->prefs ? c->prefs->defaultGroup : 1;
}

// The file name part of a path (after the last '/' or '\').
const char* FilePart(const char* path)
{
    // Both separators count, whichever comes last: "a\b/c.ai" gives "c.ai". A path ending in a
    // separator gives an empty string, and one without any is returned whole. The result points
    // into path.
    const char* part = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            part = p + 1;
    return part;
}

// Appends in's objects and the members of its groups to out; keepGroups also
// appends each group before its members.
void ExpandGroups(SceneItemList& out, const SceneItemList& in, bool keepGroups)
{
    // Opens one level of groups: a group inside a group is appended as it is, not opened, so
    // callers that want objects still test the kind. Nothing filters duplicates, so an object
    // selected both itself and through its group appears twice.
    for (int i = 0; i < in.count(); ++i) {
        SceneItem* item = in.item(i);
        if (!item)
            continue;
        if (item->kind() == kItemObject) {
            out.append(item);
        } else if (item->kind() == kItemGroup) {
            if (keepGroups)
                out.append(item);
            SceneNode* group = static_cast<SceneNode*>(item);
            for (int k = 0; k < group->childCount(); ++k)
                if (SceneNode* child = group->child(k))
                    out.append(child);
        }
    }
}

// Bounds the recursion of ObjectsToDelete. A group met at this depth is passed over with its
// members.
const int kMaxGroupDepth = 256;

// What deleting the selection in deletes, as the scene does it: its objects,
// and through nested groups every item its groups hold except the groups,
// which stay.  depth 0 is the selection itself.
void ObjectsToDelete(SceneItemList& out, const SceneItemList& in, int depth)
{
    for (int i = 0; i < in.count(); ++i) {
        SceneItem* item = in.item(i);
        if (!item)
            continue;
        if (item->kind() != kItemGroup) {
            // At depth 0 selected items other than objects and groups are left out. Below a group,
            // items of other kinds count as well, since they go with the group's contents.
            if (depth > 0 || item->kind() == kItemObject)
                out.append(item);
        } else if (depth < kMaxGroupDepth) {
            SceneNode* group = static_cast<SceneNode*>(item);
            SceneItemList members;
            for (int k = 0; k < group->childCount(); ++k)
                if (SceneNode* child = group->child(k))
                    members.append(child);
            // The members are collected into their own list first, so the same function handles
            // every level. With group G holding object A and group H holding B, out receives A and
            // B but neither G nor H.
            ObjectsToDelete(out, members, depth + 1);
        }
    }
}

// Steps through the current selection with its groups expanded, taken into
// snapshot when index is 0: the next object (of type tag, when given), or null
// at the end or at an empty entry.
SceneItem* NextSelectedObject(SceneItemList& snapshot, int& index, const char* tag)
{
    // A walk must start with index 0, which takes the snapshot. The index is already past the
    // returned item when the function returns, so later calls go on in the same list even if the
    // caller changes the selection between them.
    if (index == 0) {
        snapshot.clear();
        ExpandGroups(snapshot, SelectionOf(CurrentScene()), false);
    }
    while (index >= 0 && index < snapshot.count()) {
        SceneItem* item = snapshot.item(index++);
        if (!item)
            return nullptr;
        // Child groups and other kinds left by ExpandGroups are skipped here, which makes the
        // callers' casts to an object type valid. A tag must match exactly.
        if (item->kind() == kItemObject && (!tag || std::strcmp(item->typeTag(), tag) == 0))
            return item;
    }
    return nullptr;
}

}  // namespace

void SetTextCharIndexHook(TextCharIndexHook hook)
{
    gTextCharIndexHook = hook;
}

bool TextCharIndexHookInstalled()
{
    return gTextCharIndexHook != nullptr;
}

DimenObjectManager::DimenObjectManager() : savedSelection_(0, 10), objectSnapshot_(0, 10), styleSnapshot_(0, 10)
{
}

DimenObjectManager::~DimenObjectManager()
{
    savedSelection_.freeAll();
}

// ---- The current object ---------------------------------------------------------------------------

void DimenObjectManager::updateCurrentObject()
{
    // Cleared first, so the style stays null when nothing is selected or the first object is not
    // an ObjectX. The type tag decides whether the cast to ObjectX is allowed.
    currentStyle_ = nullptr;
    currentObject_ = firstSelectedObject();
    if (currentObject_ && std::strcmp(currentObject_->typeTag(), "ObjectX") == 0)
        currentStyle_ = static_cast<ObjectX*>(currentObject_)->style();
    // The palette's docks show the new current object's face materials.
    DocumentContext* c = CurrentDocument();
    // Both notices come after the two members are set, so that whatever they refresh can read the
    // new current object.
    if (c && c->materialManager)
        c->materialManager->refreshPaletteDocks();
    // The set-up pane's pages follow the current object.
    EditorLink().currentObjectChanged();
}

// Compares each ObjectX style in the selection with the first one found, and stops at the first
// difference. Other types and objects without a style are passed over, so an empty selection or a
// single style counts as agreeing. The list is local, which leaves a running nextSelectedObject
// walk alone.
bool DimenObjectManager::selectedStylesAgree()
{
    SceneItemList expanded;
    expandGroups(expanded, SelectionOf(CurrentScene()));
    ObjectXStyle* first = nullptr;
    for (int i = 0; i < expanded.count(); ++i) {
        SceneItem* item = expanded.item(i);
        if (!item || item->kind() != kItemObject || std::strcmp(item->typeTag(), "ObjectX") != 0)
            continue;
        ObjectXStyle* style = static_cast<ObjectX*>(item)->style();
        if (!style)
            continue;
        if (!first) {
            first = style;
            continue;
        }
        // Perimeter profile, hole profile, perimeter and hole intervals.
        for (int aspect = 0; aspect < 4; ++aspect)
            if (!first->sameAspect(aspect, style))
                return false;
    }
    return true;
}

void DimenObjectManager::resetAfterLoad()
{
    // The saved list and the cached pointers are dropped before the editor rebuilds its object
    // list, so that code called from there finds null and not an object from before the load. The
    // new current object is worked out last.
    savedSelection_.clear();
    currentObject_ = nullptr;
    currentStyle_ = nullptr;
    EditorLink().rebuildObjectList();
    updateCurrentObject();
}

void DimenObjectManager::saveSelection()
{
    // Stores objects and not groups: a selected group is saved as its member objects, and
    // restoreSelection brings back those objects, not the group.
    savedSelection_.clear();
    int index = 0;
    while (SceneObject* object = nextSelectedObject(index))
        savedSelection_.append(object);
}

// The saved list holds plain pointers, so the objects must still exist when this runs. An empty
// list leaves the present selection alone.
void DimenObjectManager::restoreSelection()
{
    SceneX* scene = CurrentScene();
    if (!scene || savedSelection_.count() == 0)
        return;
    // select replaces the whole selection, so it takes the first object and the others are added
    // after it. That keeps the saved order, and with it the current object, which is the first
    // selected one.
    scene->select(savedSelection_.item(0));
    for (int i = 1; i < savedSelection_.count(); ++i)
        scene->addToSelection(savedSelection_.item(i));
    updateCurrentObject();
}

// ---- Selection iterators --------------------------------------------------------------------------

void DimenObjectManager::expandGroups(SceneItemList& out, const SceneItemList& in)
{
    ExpandGroups(out, in, false);
}

void DimenObjectManager::expandGroupsKeepingGroups(SceneItemList& out, const SceneItemList& in)
{
    ExpandGroups(out, in, true);
}

// All walks through this method share objectSnapshot_. A nested walk, such as selectedObjectCount
// or firstSelectedObject inside a loop, refills it from the selection as it is at that moment, and
// the outer walk goes on in the refilled list.
SceneObject* DimenObjectManager::nextSelectedObject(int& index)
{
    return static_cast<SceneObject*>(NextSelectedObject(objectSnapshot_, index, nullptr));
}

// Has a snapshot of its own, so a walk over styles can run inside a walk over objects without
// replacing its list.
ObjectXStyle* DimenObjectManager::nextSelectedStyle(int& index)
{
    SceneItem* item = NextSelectedObject(styleSnapshot_, index, "ObjectX");
    return item ? static_cast<ObjectX*>(item)->style() : nullptr;
}

// Gives the edit methods one list to work on: the given object alone, or the selected objects when
// it is null. The result is a copy, independent of the shared snapshot.
SceneItemList DimenObjectManager::objectOrSelection(SceneObject* object)
{
    SceneItemList targets;
    if (object) {
        targets.append(object);
    } else {
        int index = 0;
        while (SceneObject* o = nextSelectedObject(index))
            targets.append(o);
    }
    return targets;
}

int DimenObjectManager::selectedObjectCount()
{
    // An object that is selected both itself and through its group counts twice, as ExpandGroups
    // lists it twice.
    int n = 0, index = 0;
    while (nextSelectedObject(index))
        ++n;
    return n;
}

SceneObject* DimenObjectManager::firstSelectedObject()
{
    int index = 0;
    return nextSelectedObject(index);
}

// out must hold 256 characters. It is emptied first, so it is a valid string even when the result
// is false.
bool DimenObjectManager::firstSelectedObjectName(char* out)
{
    out[0] = 0;
    SceneObject* first = firstSelectedObject();
    if (!first)
        return false;
    CopyName(out, first->name());
    return true;
}

// Appends to out without clearing it. It works on a local list and so does not touch the snapshot
// of nextSelectedObject.
void DimenObjectManager::expandedSelection(qrqrArray<SceneObject*>& out)
{
    SceneItemList expanded;
    expandGroups(expanded, SelectionOf(CurrentScene()));
    for (int i = 0; i < expanded.count(); ++i)
        if (expanded.item(i) && expanded.item(i)->kind() == kItemObject)
            out.append(static_cast<SceneObject*>(expanded.item(i)));
}

// ---- Selection commands ---------------------------------------------------------------------------

void DimenObjectManager::clearSelection()
{
    if (SceneX* scene = CurrentScene())
        scene->select(nullptr);
    // The cached pair is reset directly, without the notices to the palette docks and the editor
    // that updateCurrentObject sends.
    currentObject_ = nullptr;
    currentStyle_ = nullptr;
}

// Selects the objects whose enabled state equals visible, so false selects the hidden ones. The
// current object is null afterwards until updateCurrentObject is called.
void DimenObjectManager::selectAll(bool visible)
{
    clearSelection();
    SceneX* scene = CurrentScene();
    if (!scene)
        return;
    for (int i = 0; i < scene->objectCount(); ++i) {
        SceneNode* object = scene->object(i);
        if (object && object->isEnabled() == visible)
            scene->addToSelection(object);
    }
}

bool DimenObjectManager::selectObjectByName(const char* name, bool toggle)
{
    SceneX* scene = CurrentScene();
    SceneItem* item = scene ? scene->findObject(name) : nullptr;
    if (!item)
        return false;
    if (toggle) {
        scene->toggleSelect(item);
    } else if (item->isSelected()) {
        // An object that is already selected moves to the front and the others stay selected: with
        // A, B, C selected, naming B gives B, A, C. The rest must be copied before select, which
        // drops it. The front matters because the first selected object becomes the current one.
        SceneItemList rest = SelectionOf(scene);
        scene->select(item);
        for (int i = 0; i < rest.count(); ++i)
            if (rest.item(i) != item)
                scene->addToSelection(rest.item(i));
    } else {
        scene->select(item);
    }
    return true;
}

// ---- The object list ------------------------------------------------------------------------------

int DimenObjectManager::objectCount()
{
    SceneX* scene = CurrentScene();
    return scene ? scene->objectCount() : 0;
}

// One step of a walk over the whole scene: start with index 0 and call until false. The index
// moves on only when an object was found. Each output may be null, and name needs room for 256
// characters.
bool DimenObjectManager::objectInfo(int& index, char* name, bool* selected, bool* enabled)
{
    SceneObject* object = nextObject(index);
    if (!object)
        return false;
    if (name)
        CopyName(name, object->name());
    if (selected)
        *selected = object->isSelected();
    if (enabled)
        *enabled = object->isEnabled();
    return true;
}

SceneObject* DimenObjectManager::nextObject(int& index)
{
    SceneX* scene = CurrentScene();
    if (!scene || index < 0 || index >= scene->objectCount())
        return nullptr;
    return static_cast<SceneObject*>(scene->object(index++));
}

bool DimenObjectManager::sourceFileName(char* out)
{
    out[0] = 0;
    if (!currentObject_)
        return false;
    const char* path = nullptr;
    // An ObjectP has a file of its own, while an ObjectX is asked through its face: a ProfileI
    // names its file, and a ProfileM answers with its first profile. Other types have no path and
    // give false.
    if (std::strcmp(currentObject_->typeTag(), "ObjectP") == 0) {
        path = static_cast<ObjectP*>(currentObject_)->fileName();
    } else if (std::strcmp(currentObject_->typeTag(), "ObjectX") == 0) {
        Profile* face = static_cast<ObjectX*>(currentObject_)->profile();
        if (face && std::strcmp(face->typeTag(), "ProfileI") == 0)
            path = static_cast<ProfileI*>(face)->fileName();
        else if (face && std::strcmp(face->typeTag(), "ProfileM") == 0) {
            ProfileI* first = static_cast<ProfileM*>(face)->profileAt(0);
            path = first ? first->fileName() : nullptr;
        }
    }
    if (!path || !path[0])
        return false;
    // An artwork reference carries ",<layer>,<stamp>" after the path.
    char buffer[256];
    // The name is copied so that it can be cut without changing the stored path.
    // "art/logo.ai,2,17" becomes "logo.ai,2,17" here and "logo.ai" after the cut.
    CopyName(buffer, FilePart(path));
    if (char* comma = std::strchr(buffer, ','))
        *comma = 0;
    if (!buffer[0])
        return false;
    CopyName(out, buffer);
    return true;
}

// On false, out keeps what the caller had in it.
bool DimenObjectManager::currentObjectTransform(Transform& out)
{
    if (!currentObject_)
        return false;
    out = currentObject_->transform();
    return true;
}

bool DimenObjectManager::currentHardShadingAngle(double& out)
{
    if (!currentObject_)
        return false;
    out = currentObject_->hardShadingAngle();
    return true;
}

// ---- Edits of the selected objects ----------------------------------------------------------------

void DimenObjectManager::setObjectTransform(const Transform& t, SceneObject* object)
{
    // Changes are measured against this one object, but they are applied to every target. Without
    // an object argument that is the current object, and the targets are the whole selection.
    SceneObject* target = object ? object : currentObject_;
    if (!target)
        return;
    Vector3 position;
    // The wanted position is compared with the world pivot, not with the stored translation,
    // whereas angles and scales are compared with the stored values.
    NodeWorldPivot(&position, target);
    Vector3 wantPos = t.translate(), wantRot = t.rotate(), wantScale = t.scale();
    Vector3 rot = target->transform().rotate(), scale = target->transform().scale();
    auto changed = [](double a, double b) { return std::fabs(a - b) > kTransformThreshold; };
    bool pos[3] = {changed(position.x, wantPos.x), changed(position.y, wantPos.y), changed(position.z, wantPos.z)};
    bool r[3] = {changed(rot.x, wantRot.x), changed(rot.y, wantRot.y), changed(rot.z, wantRot.z)};
    bool s[3] = {changed(scale.x, wantScale.x), changed(scale.y, wantScale.y), changed(scale.z, wantScale.z)};
    bool anyPos = pos[0] || pos[1] || pos[2], anyRot = r[0] || r[1] || r[2], anyScale = s[0] || s[1] || s[2];
    // Leaves before anything is recorded, so a call that changes nothing adds no undo step.
    if (!anyPos && !anyRot && !anyScale)
        return;
    SceneItemList targets = objectOrSelection(object);
    // Undo has to be recorded before the first write below, while the items still hold their old
    // values.
    if (object)
        RecordUndoForItem(object, false);
    else
        RecordUndoForItems(SelectionOf(CurrentScene()), false);
    for (int i = 0; i < targets.count(); ++i) {
        SceneObject* o = static_cast<SceneObject*>(targets.item(i));
        Transform& tr = o->transform();
        if (anyPos) {
            Vector3 now;
            NodeWorldPivot(&now, o);
            // A component that was not changed keeps each object's own value, so editing x alone
            // does not line the objects up in y and z. The translation then shifts by the distance
            // to the goal: with x wanted at 15, an object whose pivot is at 3 gets 12 added.
            Vector3 goal(pos[0] ? wantPos.x : now.x, pos[1] ? wantPos.y : now.y, pos[2] ? wantPos.z : now.z);
            tr.setTranslate(tr.translate() + (goal - now));
        }
        if (anyRot) {
            Vector3 own = tr.rotate();
            // Angles and scales are set to the wanted value and not shifted, again only in the
            // changed components: if just y was edited to 30, each target gets y = 30 and keeps
            // its own x and z.
            tr.setRotate(Vector3(r[0] ? wantRot.x : own.x, r[1] ? wantRot.y : own.y, r[2] ? wantRot.z : own.z));
        }
        if (anyScale) {
            Vector3 own = tr.scale();
            tr.setScale(
                Vector3(s[0] ? wantScale.x : own.x, s[1] ? wantScale.y : own.y, s[2] ? wantScale.z : own.z));
        }
        // Comes after all three parts are written, so the world matrix is worked out from the
        // finished transform.
        o->updateWorldMatrix();
    }
}

void DimenObjectManager::resetSelectedTransforms()
{
    RecordUndoForItems(SelectionOf(CurrentScene()), false);
    int index = 0;
    while (SceneObject* o = nextSelectedObject(index)) {
        // Sets translation, rotation and scale but not the origin, so the pivot setting is left as
        // it was.
        o->transform().setTranslate(Vector3(0, 0, 0));
        o->transform().setRotate(Vector3(0, 0, 0));
        o->transform().setScale(Vector3(1, 1, 1));
        o->updateWorldMatrix();
    }
}

void DimenObjectManager::setSelectedVisible(bool visible)
{
    // With no current object the method leaves before an undo step is recorded.
    if (!currentObject_)
        return;
    RecordUndoForItems(SelectionOf(CurrentScene()), false);
    int index = 0;
    // The second argument is the mask: only the disabled bit is written, cleared to show the
    // object and set to hide it, and the other flags keep their values.
    while (SceneObject* o = nextSelectedObject(index))
        o->setFlags(visible ? 0 : kNodeDisabled, kNodeDisabled);
}

void DimenObjectManager::centreSelectedObjects(bool flat)
{
    if (!currentObject_)
        return;
    SceneX* scene = CurrentScene();
    RecordUndoForItems(SelectionOf(scene), false);
    SceneItemList objects;
    int index = 0;
    // Gathered into a list because CenterNodesAtOrigin moves the objects together, and because the
    // count is needed again for the pivot.
    while (SceneObject* o = nextSelectedObject(index))
        objects.append(o);
    if (objects.count() > 0)
        CenterNodesAtOrigin(objects, flat);
    if (!flat)
        return;
    SceneNode* parent = currentObject_->parent();
    // When the number of centred objects equals the number of children, the parent is taken as
    // selected whole and its own pivot is centred. With 3 of 4 children selected, the pivot goes
    // by the default object set.
    if (parent && parent->kind() == kItemGroup && parent->childCount() == objects.count())
        CenterGroupPivot(scene, parent, true);
    else
        CenterPivotOnObjectSet(scene, DefaultGroupSet(), true);
}

// Compares exactly, without a tolerance, so a translation of 0.0001 already gives false. An empty
// list gives true.
bool DimenObjectManager::allTransformsIdentity(const qrqrArray<SceneObject*>& objects)
{
    for (int i = 0; i < objects.count(); ++i) {
        const Transform& t = objects.item(i)->transform();
        Vector3 tr = t.translate(), r = t.rotate(), s = t.scale();
        if (tr.x != 0 || tr.y != 0 || tr.z != 0 || r.x != 0 || r.y != 0 || r.z != 0 || s.x != 1 || s.y != 1 ||
            s.z != 1)
            return false;
    }
    return true;
}

void DimenObjectManager::deleteAllObjects()
{
    // Done first, so that the selection and the cached current object do not keep pointing at
    // objects deleted below.
    clearSelection();
    SceneX* scene = CurrentScene();
    if (!scene)
        return;
    // Runs from the end, since deleting an item moves the later ones down and a forward loop would
    // skip some. Objects with other type tags stay.
    for (int i = scene->objectCount() - 1; i >= 0; --i) {
        SceneItem* o = scene->object(i);
        if (o && (std::strcmp(o->typeTag(), "ObjectX") == 0 || std::strcmp(o->typeTag(), "ObjectP") == 0))
            scene->deleteItem(o);
    }
    // Has to follow the loop: items that the deleted objects were using become unused only then.
    scene->deleteUnusedItems(1);
}

void DimenObjectManager::afterObjectsAdded(bool sceneWasEmpty)
{
    updateCurrentObject();
    DocumentContext* c = CurrentDocument();
    // The view is set up only for the first objects of an empty scene, so adding to a scene in
    // work leaves the user's view alone. An offline camera is left alone as well.
    if (!sceneWasEmpty || !c || !c->cameraViews)
        return;
    if (c->sceneManager && c->sceneManager->cameraOffline())
        return;
    c->cameraViews->selectLensPreset(3, false);
    c->cameraViews->selectView(4, false);
}

// ---- Object sets ----------------------------------------------------------------------------------

namespace {

// The group of an object set, or null where the scene has none of that name; an item of that name
// that is no group is an error.
SceneNode* ObjectSetGroup(SceneX* scene, int set)
{
    char name[32];
    ObjectSetGroupName(set, name);
    SceneItem* item = ItemNamed(scene, name);
    if (!item)
        return nullptr;
    if (item->kind() != kItemGroup)
        throw eDimenError(eDimenErrorNotAGroup);
    return static_cast<SceneNode*>(item);
}

}  // namespace

void DimenObjectManager::putIntoObjectSet(int set, SceneObject* object, bool recordRegroup, bool keepPivot)
{
    SceneX* scene = CurrentScene();
    if (!scene || (!object && !currentObject_))
        return;
    SceneNode* group = ObjectSetGroup(scene, set);
    if (!group)
        return;
    // Read before the loop, which puts objects into the group and would make this false.
    bool wasEmpty = group->childCount() == 0;
    SceneItemList targets = objectOrSelection(object);
    // A set group that lies below one of the objects (or a root name taken
    // by another item) refuses the move: nothing moves and no step is kept.
    for (int i = 0; i < targets.count(); ++i) {
        SceneNode* node = static_cast<SceneNode*>(targets.item(i));
        // Both steps of the move are tested for all targets before any of them moves, so one
        // refusal stops the whole call and no object is left half way.
        if (!node->acceptsParent("root") || !node->acceptsParent(group->name()))
            return;
    }
    if (recordRegroup)
        RecordUndoForRegroupItems(SelectionOf(scene));
    Box3 box;
    box.setEmpty();
    for (int i = 0; i < targets.count(); ++i) {
        SceneNode* node = static_cast<SceneNode*>(targets.item(i));
        node->setParent("root");
        NameRef ref(scene->nameRegistry(), group->name(), nullptr);
        node->setParentRef(ref);
        Box3 bounds;
        // The bounds are taken after the object has its new parent, so the box describes the
        // objects where they now hang.
        node->worldBounds(&bounds);
        box.extend(bounds);
    }
    // A set that was empty gets its pivot in the middle of the joined box: x from 2 to 6 gives 4.
    // A set that already had members keeps its pivot, as does a call with keepPivot or with
    // objects that have no bounds.
    if (wasEmpty && !keepPivot && targets.count() > 0 && !box.x.isEmpty())
        group->transform().setOrigin(
            Vector3((box.x.min + box.x.max) / 2, (box.y.min + box.y.max) / 2, (box.z.min + box.z.max) / 2));
}

// Moves many objects with two list calls in place of a move for each one. Items that are not
// objects are ignored, and no undo step is recorded here, so a caller that wants one records it
// first.
void DimenObjectManager::putObjectsIntoSet(int set, const SceneItemList& items)
{
    SceneX* scene = CurrentScene();
    qrqrArray<SceneNode*> objects;
    for (int i = 0; i < items.count(); ++i)
        if (items.item(i) && items.item(i)->kind() == kItemObject)
            objects.append(static_cast<SceneNode*>(items.item(i)));
    if (!scene || objects.count() == 0)
        return;
    SceneNode* group = ObjectSetGroup(scene, set);
    if (!group)
        return;
    // Each object that accepts the set, as one by one: the others stay where they are.
    qrqrArray<SceneNode*> moving;
    for (int i = 0; i < objects.count(); ++i) {
        SceneNode* node = objects.item(i);
        // An object that refuses is left out and the others still move, unlike putIntoObjectSet,
        // where one refusal stops the call.
        if (node->acceptsParent("root") && node->acceptsParent(group->name()))
            moving.append(node);
    }
    if (moving.count() == 0)
        return;
    // The first alone, as before: into an empty set it brings the set's pivot to its middle.
    putIntoObjectSet(set, static_cast<SceneObject*>(moving.item(0)), false, false);
    // The first object is already in the set and must leave the list, or the two calls below would
    // move it again.
    moving.removeRange(0, 1, false);
    // The others leave for the root, then for the set, as putIntoObjectSet moves each.
    scene->root()->adoptNodes(moving);
    group->adoptNodes(moving);
}

bool DimenObjectManager::selectObjectSet(int set)
{
    SceneX* scene = CurrentScene();
    if (!scene)
        return false;
    char name[32];
    ObjectSetGroupName(set, name);
    // A set number of 0 or less is not looked up, so it clears the selection and gives false, as
    // does a set that has no group.
    Group* group = set > 0 ? scene->findGroup(name) : nullptr;
    if (group) {
        scene->select(group);
        return true;
    }
    scene->select(nullptr);
    // The effect-controls panel is told the set number once the editor has one.
    return false;
}

int DimenObjectManager::recenterParentGroupPivot()
{
    SceneNode* parent = currentObject_ ? currentObject_->parent() : nullptr;
    return CenterGroupPivot(CurrentScene(), parent, false);
}

int DimenObjectManager::currentObjectSet()
{
    return currentObject_ ? objectSetOf(currentObject_) : 0;
}

// Looks at the direct parent only. 0 stands for no set: no object, the root itself, no parent, a
// parent name shorter than the prefix, or one without a number after it.
int DimenObjectManager::objectSetOf(SceneItem* object)
{
    if (!object || object->kind() == kItemRoot)
        return 0;
    SceneNode* parent = static_cast<SceneNode*>(object)->parent();
    if (!parent)
        return 0;
    const char* name = parent->name();
    if (strnlen(name, kPrefixLength) < static_cast<size_t>(kPrefixLength))
        return 0;
    int number = 0;
    if (std::sscanf(name + kPrefixLength, "%d", &number) != 1)
        return 0;
    return number;
}

void DimenObjectManager::getObjectSetTransform(int set, Transform& out)
{
    SceneX* scene = CurrentScene();
    char name[32];
    ObjectSetGroupName(set, name);
    // Without the group, out is left untouched, so the caller should give it a starting value.
    if (Group* group = scene ? scene->findGroup(name) : nullptr)
        out = group->transform();
}

void DimenObjectManager::setObjectSetTransform(int set, const Transform& t, bool recordUndo)
{
    SceneX* scene = CurrentScene();
    char name[32];
    ObjectSetGroupName(set, name);
    Group* group = scene ? scene->findGroup(name) : nullptr;
    if (!group)
        return;
    if (recordUndo)
        RecordUndoForItem(group, false);
    // Copies translation, rotation and scale but not the origin of t, so the group keeps its own
    // pivot.
    group->transform().setTranslate(t.translate());
    group->transform().setRotate(t.rotate());
    group->transform().setScale(t.scale());
    group->updateWorldMatrix();
}

// Makes sure that the set groups exist and that set n stands at place n in the scene's group list.
// Sets already in place are passed over, so a repeated call changes nothing. Going upwards
// matters: the lower places are settled before a higher one is filled.
void DimenObjectManager::updateSetsAndGroups()
{
    SceneX* scene = CurrentScene();
    if (!scene)
        return;
    for (int set = 0; set < SetSlotCount; ++set) {
        char name[32];
        ObjectSetGroupName(set, name);
        SceneItem* item = ItemNamed(scene, name);
        if (item && item->kind() != kItemGroup)
            continue;  // the name is another item's: the set stays without a group
        Group* group = static_cast<Group*>(item);
        if (!group) {
            group = new (std::nothrow) Group(scene, name);
            if (!group)
                ThrowOutOfMemory();
        }
        SceneItemList* groups = scene->listOfKind(kItemGroup);
        if (!groups || (set < groups->count() && groups->item(set) == group))
            continue;
        // Moving it in the list takes it out of the selection; it comes back there.
        bool selected = false;
        for (int i = 0; i < scene->selectionCount(); ++i)
            selected = selected || scene->selectedItem(i) == group;
        scene->removeItem(group, kItemGroup);
        // insertItem is given the place of the set before, so set 0 passes -1.
        scene->insertItem(group, kItemGroup, set - 1);
        if (selected)
            scene->addToSelection(group);
    }
}

void DimenObjectManager::recentreCurrentGroup()
{
    if (!currentObject_)
        return;
    SceneNode* parent = currentObject_->parent();
    // The parent may also be the root or another kind of node, which must not be handled as a
    // group.
    if (parent && parent->kind() == kItemGroup)
        CenterGroupObjectsAtOrigin(parent, false);
}

// ---- Text objects ---------------------------------------------------------------------------------

namespace {

// Null for anything that is not a text object or has no face. A result that is not null therefore
// proves that the object's profileItem() exists, which firstCharObjects relies on.
SceneItem* BlockOf(SceneItem* object)
{
    if (!isTextObject(object))
        return nullptr;
    SceneItem* face = object->profileItem();
    return face ? face->textBlockItem() : nullptr;
}

}  // namespace

// Matches by block name in the current scene, so a block from another scene finds the objects of
// its namesake here. charObjectsOf instead compares the block itself, in the scene that owns it.
SceneItemList DimenObjectManager::textObjectsOfBlock(SceneItem* block)
{
    SceneItemList list;
    SceneX* scene = CurrentScene();
    if (!scene || !block)
        return list;
    for (int i = 0; i < scene->objectCount(); ++i) {
        SceneItem* object = scene->object(i);
        SceneItem* its = BlockOf(object);
        if (its && std::strcmp(its->name(), block->name()) == 0)
            list.append(object);
    }
    return list;
}

// Appends to out without clearing it, in the order of the scene's object list.
void DimenObjectManager::charObjectsOf(SceneItem* block, SceneItemList& out)
{
    SceneX* scene = block ? block->owner() : nullptr;
    if (!scene)
        return;
    for (int i = 0; i < scene->objectCount(); ++i)
        if (BlockOf(scene->object(i)) == block)
            out.append(scene->object(i));
}

SceneItem* DimenObjectManager::firstCharObject(SceneItem* block)
{
    SceneItemList list;
    firstCharObjects(block, list);
    return list.count() > 0 ? list.item(0) : nullptr;
}

void DimenObjectManager::firstCharObjects(SceneItem* block, SceneItemList& out)
{
    out.clear();
    SceneItemList all;
    charObjectsOf(block, all);
    // The list may hold several objects, since more than one can show character 0. Objects whose
    // character was removed have index -1 and do not match.
    for (int i = 0; i < all.count(); ++i)
        if (all.item(i)->profileItem()->charIndex() == 0)
            out.append(all.item(i));
}

void DimenObjectManager::deleteTextObjects(SceneItem* block)
{
    SceneX* scene = block ? block->owner() : nullptr;
    if (!scene)
        return;
    // Runs from the end because each deletion shortens the object list. The block itself is not
    // deleted here.
    for (int i = scene->objectCount() - 1; i >= 0; --i)
        if (BlockOf(scene->object(i)) == block)
            scene->deleteItem(scene->object(i));
}

bool DimenObjectManager::selectTextBlock(const char* name, bool toggle)
{
    SceneX* scene = CurrentScene();
    SceneItem* block = scene && name ? scene->findTextBlock(name) : nullptr;
    if (!block)
        return false;
    SceneItemList objects;
    charObjectsOf(block, objects);
    // Without toggle the block's objects replace the selection. With toggle each object flips by
    // itself, so a block with 2 of its 3 characters selected ends with the third one alone.
    if (!toggle)
        scene->select(nullptr);
    for (int i = 0; i < objects.count(); ++i) {
        if (toggle)
            scene->toggleSelect(objects.item(i));
        else
            scene->addToSelection(objects.item(i));
    }
    return true;
}

bool DimenObjectManager::extendSelectionToWholeTexts()
{
    SceneX* scene = CurrentScene();
    if (!scene)
        return false;
    // The blocks are collected, each once, before anything is added, because adding changes the
    // selection this loop walks. Selected groups are not opened here.
    SceneItemList blocks;
    for (int i = 0; i < scene->selectionCount(); ++i) {
        SceneItem* block = BlockOf(scene->selectedItem(i));
        bool seen = false;
        for (int k = 0; k < blocks.count() && !seen; ++k)
            seen = blocks.item(k) == block;
        if (block && !seen)
            blocks.append(block);
    }
    bool added = false;
    for (int b = 0; b < blocks.count(); ++b) {
        SceneItemList objects;
        charObjectsOf(blocks.item(b), objects);
        for (int i = 0; i < objects.count(); ++i) {
            // Only objects not yet selected are added, so the result is true just when the
            // selection has grown.
            if (!objects.item(i)->isSelected()) {
                scene->addToSelection(objects.item(i));
                added = true;
            }
        }
    }
    return added;
}

// ---- Deletion -------------------------------------------------------------------------------------

void DimenObjectManager::deleteSelection(bool, bool)
{
    SceneX* scene = CurrentScene();
    if (!scene || scene->selectionCount() == 0)
        return;
    SceneItemList doomed;
    ObjectsToDelete(doomed, SelectionOf(scene), 0);
    // Every text block of the scene goes into the undo step, selected or not, because
    // deleteSelectedChars takes characters out of blocks and may delete whole blocks.
    for (int i = 0; i < scene->textBlockCount(); ++i)
        doomed.append(scene->textBlock(i));
    // Must come before the deletion, while the items and the blocks' characters are still there to
    // be recorded.
    RecordUndoForDeletedItems(doomed);
    deleteSelectedChars(scene);
    // The object tracks left without objects go with them.
    if (DimenTrackManager* tracks = CurrentTrackManager(scene))
        tracks->removeEmptyObjectTrack(false);
}

bool DimenObjectManager::deleteSelectedChars(SceneX* scene)
{
    if (!scene)
        return true;
    // Lists the objects that deleteSelected will remove, including those in nested groups, so the
    // blocks lose the same characters as the scene loses objects.
    SceneItemList list;
    ObjectsToDelete(list, SelectionOf(scene), 0);
    // The blocks that lose characters, by name: a block emptied on the way is
    // deleted, so its objects are rebuilt only when it is still found.
    std::vector<std::string> touched;
    for (int i = 0; i < list.count(); ++i) {
        SceneItem* object = list.item(i);
        if (!isTextObject(object))
            continue;
        SceneItem* face = object->profileItem();
        SceneItem* block = face ? face->textBlockItem() : nullptr;
        // Read afresh for each object, because earlier passes may have moved it. For "ABCD" with B
        // and C deleted, removing 1 moves C to 1 and D to 2; C is then removed at 1, and D ends at
        // 1.
        int removed = face ? face->charIndex() : -1;
        // An object listed twice (itself and through its group) or whose
        // character is already gone is passed over.
        if (!block || removed < 0)
            continue;
        // The name is noted before the character is removed, since the block may be deleted a few
        // lines below and could not be asked then.
        if (std::find(touched.begin(), touched.end(), block->name()) == touched.end())
            touched.push_back(block->name());
        if (block->removeChar(removed)) {
            // Its objects lose their block: their characters are gone.
            for (int k = 0; k < scene->objectCount(); ++k) {
                SceneItem* other = scene->object(k);
                SceneItem* otherFace = isTextObject(other) ? other->profileItem() : nullptr;
                // The index -1 makes the later entries of this block in the list fail the test
                // above, so no further character is taken from a block that is gone. It has to be
                // set before deleteItem, while the faces still lead to the block.
                if (otherFace && otherFace->textBlockItem() == block)
                    otherFace->setCharIndex(-1);
            }
            scene->deleteItem(block);
            continue;
        }
        // Goes through the whole scene and not just the list, because the objects that stay must
        // follow their characters too: those after the removed one move down, and those before it
        // keep their index.
        for (int k = 0; k < scene->objectCount(); ++k) {
            SceneItem* other = scene->object(k);
            SceneItem* otherFace = isTextObject(other) ? other->profileItem() : nullptr;
            if (!otherFace || otherFace->textBlockItem() != block)
                continue;
            int index = otherFace->charIndex();
            if (index > removed) {
                otherFace->setCharIndex(index - 1);
                if (gTextCharIndexHook)
                    gTextCharIndexHook(block, index - 1);
            } else if (index == removed)
                otherFace->setCharIndex(-1);
        }
    }
    // The objects go only now, after the loop has read their faces and indexes. The selection must
    // therefore stay unchanged up to here.
    scene->deleteSelected();
    // Runs after the deletion, so that the rebuild meets only the remaining objects. A block is
    // rebuilt once, however many characters it lost, and the type tag is tested because of the
    // cast to TextBlock.
    for (const std::string& name : touched)
        if (SceneItem* block = scene->findTextBlock(name.c_str()))
            if (std::strcmp(block->typeTag(), "TextBlock") == 0)
                RebuildTextObjects(static_cast<TextBlock*>(block), 1);
    return true;
}

// Passes the call on to ArtworkCommands and hands back its result. For both number arguments, any
// value other than 0 means yes.
int DimenObjectManager::importIllustratorFile(int recordUndo, int layerCycle, void* ownerWindow)
{
    ArtworkCommands commands;
    return commands.importIllustratorFile(recordUndo != 0, layerCycle != 0, ownerWindow);
}
