// The object manager's edits of the selected objects' styles, materials,
// edge profiles, meshing settings and hard shading.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Registry.h"
#include "document/DefaultsLibrary.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenMaterialManager.h"
#include "document/DimenObjectStyleManager.h"
#include "document/DocumentContext.h"
#include "document/DocumentEditorLink.h"
#include "document/ItemNames.h"
#include "document/ObjectManager.h"
#include "document/SceneLoad.h"
#include "document/UndoRecorder.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "objects/ProfileProperty.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"

namespace {

const char kDefaultMaterial[] = "defaultMtl";
// Looked up by name in the profile library when styles are reset. When the lookup finds nothing,
// the profiles that the reset itself left stay in place.
const char kDefaultEdge[] = "Bevel, Medium";

// The guard in front of the static_casts here: a null item gives false, and the tag must match
// exactly.
bool Is(SceneItem* item, const char* tag)
{
    return item && std::strcmp(item->typeTag(), tag) == 0;
}

// The style manager is told by name, so a style must already carry its final name here. Without a
// style, document or manager nothing happens.
void MarkStyle(ObjectXStyle* style)
{
    DocumentContext* c = CurrentDocument();
    if (style && c && c->objectStyleManager)
        c->objectStyleManager->markStyleChanged(style->name());
}

SceneX* UserEdges()
{
    DocumentContext* c = CurrentDocument();
    return c && c->prefs ? c->prefs->getUserEdgeStyles() : nullptr;
}

// A null scene gives an empty list, so callers can pass CurrentScene() unchecked.
SceneItemList SelectionList(SceneX* scene)
{
    SceneItemList list;
    if (scene)
        for (int i = 0; i < scene->selectionCount(); ++i)
            list.append(scene->selectedItem(i));
    return list;
}

}  // namespace

// ---- Common steps ---------------------------------------------------------------------------------

void DimenObjectManager::recordStyleStep()
{
    SceneX* scene = CurrentScene();
    if (!scene)
        return;
    // Undo covers the styles rather than the objects, because the edits that follow write into
    // styles. Groups are expanded first so that the styles of their members are recorded too. Call
    // this before the edit, while the old values are still there.
    SceneItemList objects, styles;
    expandGroups(objects, SelectionList(scene));
    scene->collectObjectStyles(objects, &styles);
    RecordUndoForItems(styles, false);
}

template <class Edit>
void DimenObjectManager::editSelectedStyles(Edit edit)
{
    // Objects can share a style, so the distinct styles are gathered first and each is edited
    // once. With three selected objects of which two share a style, edit runs twice, not three
    // times.
    qrqrArray<ObjectXStyle*> styles;
    // The walk keeps its position in index, which must start at 0 for each new pass over the
    // selection.
    int index = 0;
    while (SceneObject* o = nextSelectedObject(index)) {
        if (!Is(o, "ObjectX"))
            continue;
        ObjectXStyle* style = static_cast<ObjectX*>(o)->style();
        // An object without a style counts as seen, which keeps null out of the list and so out of
        // edit.
        bool seen = !style;
        for (int i = 0; i < styles.count() && !seen; ++i)
            seen = styles.item(i) == style;
        if (!seen)
            styles.append(style);
    }
    for (int i = 0; i < styles.count(); ++i) {
        edit(styles.item(i));
        MarkStyle(styles.item(i));
    }
}

// ---- Values, parts and tracking -------------------------------------------------------------------

double DimenObjectManager::styleValue(int code)
{
    ObjectXStyle* s = currentStyle_;
    if (!s)
        return 0.0;
    // The codes match those of setStyleValue: 3 to 7 are read from the style, 8 and 9 from the
    // object. An unknown code reads as 0, just as a missing style does.
    switch (code) {
    case 3: return s->frontFaceOffset();
    case 4: return s->perimXScale();
    case 5: return s->holeXScale();
    case 6: return s->depth();
    case 7: return s->spikeAngle();
    case 8:
    case 9:
        if (!Is(currentObject_, "ObjectX"))
            return 0.0;
        return code == 8 ? static_cast<ObjectX*>(currentObject_)->flatPreview()
                         : static_cast<ObjectX*>(currentObject_)->flatRender();
    default: return 0.0;
    }
}

void DimenObjectManager::setStyleValue(int code, double value, bool recordUndo)
{
    if (!currentStyle_)
        return;
    // The flat settings belong to the objects, so this branch records the objects for undo and
    // skips the style path altogether. Objects that are neither ObjectX nor ObjectP are passed
    // over.
    if (code == 8 || code == 9) {
        if (recordUndo)
            RecordUndoForItems(SelectionList(CurrentScene()), false);
        int index = 0;
        while (SceneObject* o = nextSelectedObject(index)) {
            if (Is(o, "ObjectX")) {
                ObjectX* x = static_cast<ObjectX*>(o);
                code == 8 ? x->setFlatPreview(value) : x->setFlatRender(value);
            } else if (Is(o, "ObjectP")) {
                ObjectP* p = static_cast<ObjectP*>(o);
                code == 8 ? p->setFlatPreview(value) : p->setFlatRender(value);
            }
        }
        return;
    }
    // Unknown codes are turned away before recording, so they leave no undo step without a change.
    // It also means that only code 7 can reach the default case below.
    if (code < 3 || code > 7)
        return;
    if (recordUndo)
        recordStyleStep();
    editSelectedStyles([code, value](ObjectXStyle* s) {
        switch (code) {
        case 3: s->setFrontFaceOffset(value); break;
        // While a style tracks the X scale, the hole follows the perimeter: setting 2.0 here gives
        // both sides 2.0. Without tracking the hole keeps its own value.
        case 4:
            s->setPerimXScale(value);
            if (s->trackXScale())
                s->setHoleXScale(value);
            break;
        // A tracking style ignores a hole scale of its own, since that would break the match with
        // the perimeter. In a mixed selection only the styles that don't track take the value.
        case 5:
            if (!s->trackXScale())
                s->setHoleXScale(value);
            break;
        case 6: s->setDepth(value); break;
        default: s->setSpikeAngle(value); break;
        }
    });
}

void DimenObjectManager::setStyleParts(int parts, bool on)
{
    recordStyleStep();
    editSelectedStyles([parts, on](ObjectXStyle* s) { s->setPart(on, parts); });
}

bool DimenObjectManager::styleHasParts(int parts)
{
    // One shared bit is enough: with parts() at 4, asking for 6 gives 4 & 6 = 4 and so true. It
    // does not tell whether all the asked parts are on.
    return currentStyle_ && (currentStyle_->parts() & parts) != 0;
}

void DimenObjectManager::setStyleTracking(int which, bool on)
{
    // which selects the link between hole and perimeter: 0 for the profile, 1 for the properties,
    // 2 for the X scale.
    if (!currentStyle_ || which < 0 || which > 2)
        return;
    recordStyleStep();
    editSelectedStyles([which, on](ObjectXStyle* s) {
        // Turning tracking on copies the perimeter's profile to the hole at once, so the two agree
        // from the start. Turning it off only clears the flag, and the hole keeps what it last
        // had.
        if (which == 0) {
            s->setTrackProfile(on);
            if (on)
                s->setHoleProfile(s->perimRef().name());
        } else if (which == 1) {
            s->setTrackProperties(on);
        } else {
            s->setTrackXScale(on);
            if (on)
                s->setHoleXScale(s->perimXScale());
        }
    });
    if (DocumentProfileView* view = EditorLink().profileView())
        view->setStyle(currentStyle_);
}

// ---- Edge profiles --------------------------------------------------------------------------------

void DimenObjectManager::artworkLabel(ProfileI* profile, char* out)
{
    // Keeps what follows the last slash of either kind, then adds the layer: "/art/logo.ai" with
    // layer "Edge" becomes "logo.ai:Edge". Files of the same name in different folders therefore
    // get the same label.
    const char* path = profile->fileName();
    const char* file = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            file = p + 1;
    std::string label = std::string(file) + ":" + profile->layer();
    // out must have room for 256 bytes; a longer label is cut to 255 characters and still
    // terminated.
    std::snprintf(out, 256, "%s", label.c_str());
}

Profile* DimenObjectManager::edgeProfile(SceneX* scene, int index)
{
    if (!scene || index < 0)
        return nullptr;
    // One index runs over two lists, the user's profiles first and the library's after them. With
    // 3 user profiles, index 2 is the last of these and index 4 is library profile 4 - 3 = 1.
    // Without a user scene n is 0 and the index goes straight to the library.
    SceneX* user = UserEdges();
    int n = user ? user->profileCount() : 0;
    if (index >= n) {
        if (index - n >= LibraryProfileCount())
            return nullptr;
        return static_cast<Profile*>(CreateLibraryProfile(scene, index - n));
    }
    SceneItem* item = user->profile(index);
    if (!Is(item, "ProfileI"))
        return nullptr;
    ProfileI* source = static_cast<ProfileI*>(item);
    char label[256];
    artworkLabel(source, label);
    // The label is the key for reuse: choosing the same artwork again returns the profile the
    // scene already has instead of adding another copy.
    if (SceneItem* existing = scene->findProfile(label))
        return static_cast<Profile*>(existing);
    ProfileI* copy = new ProfileI(scene, label, source);
    copy->normalize();
    return copy;
}

bool DimenObjectManager::customEdgeName(int& index, char* out)
{
    // Made for a loop that starts at 0 and runs until false: index moves on only when a name was
    // written. out needs 256 bytes.
    SceneX* user = UserEdges();
    if (!user || index < 0 || index >= user->profileCount())
        return false;
    std::snprintf(out, 256, "%s", user->profile(index++)->name());
    return true;
}

bool DimenObjectManager::builtinEdgeName(int& index, char* out)
{
    if (index < 0 || index >= LibraryProfileCount())
        return false;
    // Advances index just as customEdgeName does. A profile without a name gives an empty string
    // and still returns true, so it doesn't end the caller's loop early.
    const char* name = LibraryProfileName(index++);
    std::snprintf(out, 256, "%s", name ? name : "");
    return true;
}

void DimenObjectManager::setEdgeProfile(bool hole, int index)
{
    SceneX* scene = CurrentScene();
    if (!currentStyle_ || !scene)
        return;
    // The profile is found or created before a style is touched, so a bad index changes nothing.
    Profile* profile = edgeProfile(scene, index);
    if (!profile)
        return;
    // Styles refer to profiles by name. The text is copied so that the edits don't depend on the
    // profile's own buffer.
    std::string name = profile->name();
    editSelectedStyles([hole, &name](ObjectXStyle* s) {
        // The fit comes after the new profile is set, because the properties have to suit that
        // profile and not the former one.
        if (hole) {
            s->setHoleProfile(name.c_str());
            s->fitHoleProperties();
        } else {
            s->setPerimProfile(name.c_str());
            s->fitPerimProperties();
        }
    });
    if (DocumentProfileView* view = EditorLink().profileView())
        view->setStyle(currentStyle_);
}

// ---- Styles of the selection ----------------------------------------------------------------------

bool DimenObjectManager::applyStyleToSelection(SceneItem* style, bool share)
{
    SceneX* scene = CurrentScene();
    if (!currentObject_ || !style || !scene)
        return false;
    // The style is first brought into the current scene, since objects take their style by name.
    // The check on the result stands before the undo record, so a failed clone leaves no step
    // behind.
    SceneItem* own = CloneItemByTag(scene, style, style->name());
    if (!Is(own, "ObjectXStyle"))
        return false;
    RecordUndoForItems(SelectionList(scene), false);
    bool changed = false;
    int index = 0;
    while (SceneObject* o = nextSelectedObject(index)) {
        if (!Is(o, "ObjectX"))
            continue;
        ObjectXStyle* given = static_cast<ObjectXStyle*>(own);
        // With share, all the selected objects point at the one cloned style, and a later edit
        // changes them together. Without it, each object gets a new copy made from that clone.
        if (!share)
            given = new ObjectXStyle(o->owner(), given, 3);
        // The name is read from the style that was made, not from the one passed in, as the two
        // may differ.
        static_cast<ObjectX*>(o)->setStyle(given->name());
        changed = true;
    }
    if (changed)
        updateCurrentObject();
    return changed;
}

namespace {

// A copy of the object's style under "<object>-style .<n>", taken by the object; null without a style.
ObjectXStyle* GiveOwnStyle(ObjectX* object)
{
    ObjectXStyle* style = object->style();
    if (!style)
        return nullptr;
    SceneX* scene = object->owner();
    std::string base = std::string(object->name()) + "-style ";
    char name[256];
    // The unique name keeps the copy apart from styles already in the scene. Other objects that
    // used the old style stay on it.
    SuggestUniqueName(scene, base.c_str(), name, nullptr);
    ObjectXStyle* copy = new ObjectXStyle(scene, name, style);
    object->setStyle(copy->name());
    return copy;
}

}  // namespace

void DimenObjectManager::giveOwnStyles()
{
    if (!currentObject_)
        return;
    // The objects are recorded, because what changes is which style each of them names. Two
    // objects sharing a style end up with two separate copies.
    RecordUndoForItems(SelectionList(CurrentScene()), false);
    int index = 0;
    while (SceneObject* o = nextSelectedObject(index)) {
        if (Is(o, "ObjectX") && GiveOwnStyle(static_cast<ObjectX*>(o)))
            updateCurrentObject();
    }
}

void DimenObjectManager::resetStyles()
{
    if (!currentObject_)
        return;
    RecordUndoForItems(SelectionList(CurrentScene()), false);
    // The lookup doesn't depend on the object, so it is done once; a negative index means the
    // profile is not in the library.
    int edge = FindLibraryProfileIndex(kDefaultEdge);
    int index = 0;
    while (SceneObject* o = nextSelectedObject(index)) {
        if (!Is(o, "ObjectX"))
            continue;
        // The object must have its own copy before the reset, otherwise the reset would also
        // change every object that shares the style.
        ObjectXStyle* copy = GiveOwnStyle(static_cast<ObjectX*>(o));
        if (!copy)
            continue;
        copy->reset();
        // The profile is created in the object's own scene, and perimeter and hole are then both
        // given its name.
        if (edge >= 0)
            if (SceneItem* profile = CreateLibraryProfile(o->owner(), edge)) {
                copy->setPerimProfile(profile->name());
                copy->setHoleProfile(profile->name());
            }
        updateCurrentObject();
    }
    EditorLink().updateViewer();
}

// ---- Materials --------------------------------------------------------------------------------------

void DimenObjectManager::clearMaterialIntervals()
{
    if (!currentStyle_)
        return;
    recordStyleStep();
    editSelectedStyles([](ObjectXStyle* s) {
        // Setting an empty list is what clears a loop's intervals.
        const qrqrArray<MaterialInterval> none;
        // Intervals are addressed by the loopIndex stored in the record, which need not equal the
        // position i.
        for (int i = 0; i < s->perimProperties().recordCount(); ++i)
            s->setPerimIntervals(s->perimProperties().record(i).loopIndex, none);
        // When the hole tracks the perimeter's profile, its own intervals are left alone.
        if (!s->trackProfile())
            for (int i = 0; i < s->holeProperties().recordCount(); ++i)
                s->setHoleIntervals(s->holeProperties().record(i).loopIndex, none);
    });
}

void DimenObjectManager::resetMaterials()
{
    if (!currentObject_)
        return;
    RecordUndoForItems(SelectionList(CurrentScene()), false);
    int index = 0;
    while (SceneObject* o = nextSelectedObject(index)) {
        if (Is(o, "ObjectX")) {
            ObjectXStyle* style = static_cast<ObjectX*>(o)->style();
            if (!style)
                continue;
            // side 0 passes true and side 1 false, and each side is asked for its own material
            // count, as the two can differ.
            for (int side = 0; side < 2; ++side)
                for (int i = 0; i < style->materialCount(side == 0); ++i)
                    style->setMaterial(i, kDefaultMaterial, side == 0);
            // This loop bypasses editSelectedStyles, so it has to mark the style itself.
            MarkStyle(style);
        } else {
            for (int side = 0; side < 2; ++side)
                for (int i = 0; i < o->materialCount(side == 0); ++i)
                    o->setMaterial(i, kDefaultMaterial, side == 0);
        }
        o->invalidate(-1);
    }
}

void DimenObjectManager::applyProfileViewMaterial(int interval, int what, bool recordUndo)
{
    DocumentProfileView* view = EditorLink().profileView();
    if (!view || !currentObject_ || !currentStyle_)
        return;
    // what picks the source: 1 the front material, 2 the back material, 4 the perimeter intervals,
    // 8 the hole intervals. The last two also need an interval of 0 or more; the first two ignore
    // it.
    if (what != 1 && what != 2 && !((what == 4 || what == 8) && interval >= 0))
        return;
    if (recordUndo)
        recordStyleStep();
    ObjectXStyle* current = currentStyle_;
    // The list is fetched once before the edits and given to every style. If the view has no
    // intervals to show, it stays empty and the edit clears that interval list in the styles.
    qrqrArray<MaterialInterval> list;
    if (what == 4 || what == 8)
        if (ProfileIntervals* shown = view->intervals(what == 8, interval))
            list = shown->intervals;
    editSelectedStyles([&](ObjectXStyle* s) {
        if (what == 1)
            s->setFrontMtlIdx(current->frontMtlIdx());
        else if (what == 2)
            s->setBackMtlIdx(current->backMtlIdx());
        else if (what == 4)
            s->setPerimIntervals(interval, list);
        else
            s->setHoleIntervals(interval, list);
    });
}

NameRef* DimenObjectManager::currentDockMaterial(int dock)
{
    if (!currentObject_ || currentObject_->kind() != kItemObject)
        return nullptr;
    return currentObject_->materialRef(dock, true);
}

namespace {

// The dock's material set on one object (through its style for an ObjectX,
// pointing the profile view at that style when there is one); true when set.
bool PutDockMaterial(SceneObject* object, int dock, const char* material)
{
    if (Is(object, "ObjectX")) {
        ObjectXStyle* style = static_cast<ObjectX*>(object)->style();
        if (!style)
            return false;
        // With a view open, the change goes through the view, which is left pointing at this
        // object's style. Callers save the view's style beforehand and put it back afterwards.
        if (DocumentProfileView* view = EditorLink().profileView()) {
            view->setStyle(style);
            // The view takes a material item rather than a name, so the name is looked up in the
            // object's scene; an unknown name or another kind of item is passed as null.
            SceneItem* item = object->owner()->findMaterial(material);
            view->setMaterial(dock, Is(item, "MaterialX") ? static_cast<MaterialX*>(item) : nullptr);
        } else {
            style->setMaterial(dock, material, true);
        }
        MarkStyle(style);
    } else {
        object->setMaterial(dock, material, true);
    }
    object->invalidate(-1);
    return true;
}

}  // namespace

bool DimenObjectManager::setDockMaterialOnSelection(int dock, const char* material)
{
    if (dock < 0 || dock > 5 || !material)
        return false;
    qrqrArray<SceneObject*> objects;
    int index = 0;
    while (SceneObject* o = nextSelectedObject(index))
        objects.append(o);
    // Each object is compared with the first, so a single object never raises the question. One
    // difference is enough to ask, and the loop ends after the answer.
    for (int i = 1; i < objects.count(); ++i) {
        if (objects.item(0)->sameMaterials(1, objects.item(i)))
            continue;
        char text[300];
        // Docks count from 0 in code and from 1 in the message: dock 0 is shown as 1.
        std::snprintf(text, sizeof text, EditorLink().uiString(236), dock + 1);
        // Answer 2 is the second button, "No". It leaves before the undo record, with nothing
        // changed.
        if (AlertDialog(nullptr, text, "Yes", "No", nullptr, 0, nullptr) == 2)
            return false;
        break;
    }
    RecordUndoForItems(SelectionList(CurrentScene()), false);
    DocumentProfileView* view = EditorLink().profileView();
    ObjectXStyle* shown = view ? view->style() : nullptr;
    bool changed = false;
    // The call stands to the left of ||, so it runs for every object; the other way round, the
    // first success would stop the rest from being set.
    for (int i = 0; i < objects.count(); ++i)
        changed = PutDockMaterial(objects.item(i), dock, material) || changed;
    // PutDockMaterial moved the view from style to style, so the one shown before is restored.
    if (view)
        view->setStyle(shown);
    return changed;
}

bool DimenObjectManager::setDockMaterial(SceneItem* item, int dock, const char* material)
{
    if (!item || item->kind() != kItemObject || dock < 0 || dock > 5 || !material)
        return false;
    SceneObject* object = static_cast<SceneObject*>(item);
    if (Is(object, "ObjectX")) {
        ObjectXStyle* style = static_cast<ObjectX*>(object)->style();
        if (!style)
            return false;
        // For an ObjectX the material lives in the style, so the style is what undo must keep;
        // other objects hold it themselves.
        RecordUndoForItem(style, false);
    } else {
        RecordUndoForItem(object, false);
    }
    DocumentProfileView* view = EditorLink().profileView();
    ObjectXStyle* shown = view ? view->style() : nullptr;
    bool set = PutDockMaterial(object, dock, material);
    if (view)
        view->setStyle(shown);
    return set;
}

void DimenObjectManager::unlinkSelectedDockMaterials()
{
    DocumentContext* c = CurrentDocument();
    if (!currentStyle_)
        return;
    RecordUndoForItems(SelectionList(CurrentScene()), false);
    int index = 0;
    while (SceneObject* o = nextSelectedObject(index))
        if (c && c->materialManager)
            c->materialManager->unlinkDockMaterials(o);
}

// ---- Meshing and hard shading -----------------------------------------------------------------------

bool DimenObjectManager::meshingInfo(bool best, Vector2* tileResolution, double* edgeMeshing, bool* meshingOn)
{
    // Fails with the outputs untouched unless the current object is an ObjectX. Each pointer may
    // be null when that value isn't wanted.
    if (!Is(currentObject_, "ObjectX"))
        return false;
    ObjectX* x = static_cast<ObjectX*>(currentObject_);
    if (tileResolution)
        *tileResolution = best ? x->bestTileResolution() : x->draftTileResolution();
    if (edgeMeshing)
        *edgeMeshing = best ? x->bestEdgeMeshing() : x->draftEdgeMeshing();
    if (meshingOn)
        *meshingOn = x->meshingOn();
    return true;
}

void DimenObjectManager::setMeshing(const MeshingRecord& record)
{
    Vector2 tile;
    double edge = 0.0;
    bool on = false;
    if (!meshingInfo(record.best, &tile, &edge, &on))
        return;
    // The record is compared with the current object alone, and only the settings that differ are
    // written to the selection. If just the tile size was changed, the other objects keep their
    // own edge meshing. Tile sizes within 0.000001 count as equal: 0.5 against 0.5000001 is no
    // change.
    bool tileDiffers = std::fabs(tile.x - record.tileX) >= 0.000001 ||
                       std::fabs(tile.y - record.tileY) >= 0.000001;
    bool edgeDiffers = edge != record.edgeMeshing;
    bool switchDiffers = on != record.meshingOn;
    if (!tileDiffers && !edgeDiffers && !switchDiffers)
        return;
    RecordUndoForItems(SelectionList(CurrentScene()), false);
    Vector2 wanted(record.tileX, record.tileY);
    int index = 0;
    while (SceneObject* o = nextSelectedObject(index)) {
        if (!Is(o, "ObjectX"))
            continue;
        ObjectX* x = static_cast<ObjectX*>(o);
        if (tileDiffers)
            record.best ? x->setBestTileResolution(wanted) : x->setDraftTileResolution(wanted);
        if (edgeDiffers)
            record.best ? x->setBestEdgeMeshing(record.edgeMeshing) : x->setDraftEdgeMeshing(record.edgeMeshing);
        if (switchDiffers)
            x->setMeshingOn(record.meshingOn);
    }
}

void DimenObjectManager::setHardShadingOnSelection(double angle)
{
    if (!currentObject_)
        return;
    RecordUndoForItems(SelectionList(CurrentScene()), false);
    int index = 0;
    // No type check here: the angle goes to every selected object, not just to those of type
    // ObjectX.
    while (SceneObject* o = nextSelectedObject(index))
        o->setHardShadingAngle(angle, true);
}
