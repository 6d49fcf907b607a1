// Illustrator artwork as extruded objects: import, replacement and reload.
#include "document/ArtworkImport.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/File.h"
#include "core/FilePath.h"
#include "document/ArtworkObjectManagerHost.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "objects/ProfileProperty.h"
#include "objects/mesh/MeshBuilder.h"
#include "platform/win/win32.h"
#include "platform/win/win_file_dialogs.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrFileDialog.h"

// Turns the vector outlines of Adobe Illustrator files into extruded objects and exchanges those
// outlines later. A path comes from a file dialog or from a stored file name, a reader made by the
// installed factory parses it into records, and the profiles in those records become object faces.
// Import makes an object and a style per usable record, or a single object whose face holds the
// outlines of a layer cycle. Replacement and reload keep the object and change its face or the
// contents of its cycle. Faces and styles are attached by name, so import settles unique names
// before linking. Artwork commands fail until a reader factory is installed.
const char kNoUsablePathsMessage[] =
    "There were no usable vector paths in this file. Make sure that you save Illustrator files "
    "with Compression OFF.";
const char kLayerGoneMessage[] =
    "The original layer is no longer available.\rCheck to see if it is now invisible or has been renamed.";
const char kLocateModelPrompt[] = "Please locate the file: %s";
const char kLocateArtworkPrompt[] = "Please locate Adobe Illustrator\250 file: %s";

namespace {

// Null until SetArtworkReaderFactory is called. NewArtworkReader then returns null, which the
// commands treat like a file without records.
ArtworkReaderFactory gReaderFactory = nullptr;

// Flatness of the geometry test of a new outline.
const double kArtworkFlatness = 1.5;

// Copies at most capacity - 1 characters and ends the text itself, so a capacity of 256 cuts a
// longer name to 255. A null source gives an empty string. Capacity must be at least 1, and the
// two buffers must not overlap because of the memcpy.
void CopyName(char* out, const char* in, size_t capacity)
{
    size_t n = in ? strnlen(in, capacity - 1) : 0;
    if (n)
        memcpy(out, in, n);
    out[n] = 0;
}

// base with a dotted number that no item of the scene has (".1" added, or
// the number after a final '.' counted up from 1).
void SuggestName(SceneX* scene, const char* base, char* out)
{
    CopyName(out, base, 256);
    scene->makeUniqueName(out);
}

bool HasTag(SceneItem* item, const char* tag)
{
    // The tag must match exactly, since callers use a true result to justify a static_cast. A null
    // item gives false, so an object without a face can be passed straight in.
    return item && strcmp(item->typeTag(), tag) == 0;
}

// Deletes through the scene, or directly for a class the scene's table lacks.
template <class T>
void DeleteSceneItemOrObject(SceneX* scene, T* item)
{
    // Null is accepted, which lets callers pass the profile of a record that has none.
    if (item && !scene->deleteItem(item))
        delete item;
}

bool YieldsGeometry(Profile* profile, double creaseAngle)
{
    // A null result from geometry means the outline is unusable at this flatness and crease angle.
    return profile && profile->geometry(kArtworkFlatness, creaseAngle, nullptr) != nullptr;
}

// One interval (0, 1, material) on every loop of the perimeter profile.
void SetPerimeterMaterial(ObjectXStyle* style, int material)
{
    style->fitPerimProperties();
    ProfileProperty& property = style->perimProperties();
    // The loop indices are gathered before any interval is set, so the walk over the records does
    // not depend on what setPerimIntervals does to them.
    qrqrArray<int> loops(0, 10);
    for (int i = 0; i < property.recordCount(); ++i)
        loops.append(property.record(i).loopIndex);
    qrqrArray<MaterialInterval> intervals(0, 10);
    intervals.append(MaterialInterval(0.0, 1.0, material));
    for (int i = 0; i < loops.count(); ++i)
        style->setPerimIntervals(loops.item(i), intervals);
}

// The file name of a path without its folder.
const char* BaseName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    return name;
}

bool FileOpens(const char* path)
{
    // Zero from openRead counts as success.
    FilePath filePath(path);
    File file(filePath);
    return file.openRead() == 0;
}

}  // namespace

void SetArtworkReaderFactory(ArtworkReaderFactory factory)
{
    gReaderFactory = factory;
}

bool ArtworkReaderFactoryInstalled()
{
    return gReaderFactory != nullptr;
}

ArtworkReader* NewArtworkReader(SceneX* scene, const char* path)
{
    return gReaderFactory && scene ? gReaderFactory(scene, path) : nullptr;
}

// ---- Host defaults ----------------------------------------------------------------------------

SceneX* ArtworkCommandHost::scene()
{
    return CurrentScene();
}

void ArtworkCommandHost::ensureSceneDefaults()
{
    DocumentContext* context = CurrentDocument();
    if (context && context->sceneManager)
        context->sceneManager->ensureSceneDefaults();
}

void ArtworkCommandHost::clearSelection()
{
    if (SceneX* s = scene())
        s->clearSelection();
}

SceneItem* ArtworkCommandHost::currentObject()
{
    SceneX* s = scene();
    if (!s)
        return nullptr;
    // This default takes the first object in selection order and passes over selected items of
    // other kinds.
    for (int i = 0; i < s->selectionCount(); ++i) {
        SceneItem* item = s->selectedItem(i);
        if (item && item->kind() == kItemObject)
            return item;
    }
    return nullptr;
}

// ---- Commands ---------------------------------------------------------------------------------

ArtworkCommands::ArtworkCommands(ArtworkCommandHost* host)
    : owned_(host ? nullptr : new ArtworkObjectManagerHost()), host_(host ? host : owned_.get())
{
}

int ArtworkCommands::importIllustratorFile(bool recordUndo, bool layerCycle, void* owner)
{
    SceneX* scene = host_->scene();
    if (!scene)
        return kArtworkFailed;
    // Has to be read before the import adds objects; it later decides on the preset view and is
    // passed to the host.
    bool sceneWasEmpty = scene->objectCount() == 0;

    ArtworkOptions options;
    options.asLayers = layerCycle;
    options.layerCycle = layerCycle;
    char path[260];
    // A cancelled dialog returns here, before the selection is cleared, so the user's selection
    // survives.
    int chosen = chooseArtworkFile(path, options, false, owner);
    if (chosen != 0)
        return chosen;

    host_->clearSelection();
    qrqrArray<SceneItem*> created(0, 10);
    // Undo recording is turned off for this call because the whole command records the created
    // items itself once centring is done.
    if (importArtworkLayers(path, options.asLayers, options.layerCycle, options.useColours,
                            options.dismantleGroups, options.moveToCentre, false, &created) != 0)
        return kArtworkFailed;
    host_->afterObjectsAdded(sceneWasEmpty);
    // Works on the selection that importArtworkLayers leaves behind, so nothing may change the
    // selection between the two.
    if (options.moveToCentre) {
        host_->centreSelectedObjects(true);
        if (sceneWasEmpty)
            host_->selectPresetView(4);
    }
    if (recordUndo)
        host_->recordItemsCreated(created);
    return kArtworkOk;
}

int ArtworkCommands::chooseArtworkFile(char* path, ArtworkOptions& options, bool replaceMode, void* owner)
{
    // The Illustrator open dialog; in replace mode its options are greyed. The layer-cycle box
    // is not shown: that value stays the caller's.
    qrFileDialog file;
    // The dialog gets a copy to write to, so options.layerCycle keeps the caller's value whatever
    // comes back. The path buffer must hold 260 characters and is left untouched on cancel.
    bool layerCycle = options.layerCycle;
    if (!file.openIllustrator(replaceMode, false, &options.asLayers, &layerCycle, &options.useColours,
                              &options.dismantleGroups, &options.moveToCentre, static_cast<HWND>(owner)))
        return kArtworkCancelled;
    CopyName(path, file.path(), 260);
    return kArtworkOk;
}

// Runs in three stages: build an object and style for each usable record, delete the profiles that
// ended up without an object, then, for a layer cycle, gather the profiles under the one object
// made. New objects are also appended to newItems when it is given.
int ArtworkCommands::importArtworkLayers(const char* path, bool asLayers, bool layerCycle, bool useColours,
                                         bool dismantleGroups, bool, bool recordUndo,
                                         qrqrArray<SceneItem*>* newItems)
{
    SceneX* scene = host_->scene();
    if (!scene)
        return kArtworkFailed;
    std::unique_ptr<ArtworkReader> reader(NewArtworkReader(scene, path));
    if (reader)
        reader->parse(asLayers, nullptr, false, dismantleGroups);
    int count = reader ? reader->recordCount() : 0;

    // Defaults are created on demand and looked up a second time. If the style is still absent,
    // the build loop does not run, the profiles are deleted and the import ends with the message.
    ObjectXStyle* defaults = AsObjectXStyle(scene->findObjectStyle("defaultObjXStyle"));
    if (!defaults) {
        host_->ensureSceneDefaults();
        defaults = AsObjectXStyle(scene->findObjectStyle("defaultObjXStyle"));
    }

    qrqrArray<SceneItem*> made(0, 10);
    qrqrArray<bool> used(0, 10);
    for (int i = 0; i < count; ++i)
        used.append(false);
    // These names carry over from record to record. If record 0 is filled with its own colour and
    // record 1 has noFill set, record 1 takes record 0's fill material. While a name is still
    // empty, the style's material is left alone.
    std::string lastFillMaterial, lastStrokeMaterial;
    ObjectX* cycleObject = nullptr;

    auto materialFor = [&](const ColorRGBA& colour) -> MaterialX* {
        ArtworkColour entry = reader->colour(colour);
        if (!entry.material)
            return nullptr;
        // The entry points at a slot owned by the reader's colour table. The first use of a colour
        // fills the slot, and later uses that reach the same slot share that material instead of
        // making another.
        if (!*entry.material) {
            char name[256];
            CopyName(name, entry.name ? entry.name : "AIColor", sizeof name);
            if (scene->nameRegistry()->contains(name, true))
                SuggestName(scene, entry.name ? entry.name : "AIColor", name);
            MaterialX* material = new MaterialX(scene, name);
            material->setDiffuse(colour);
            *entry.material = material;
        }
        return *entry.material;
    };

    for (int i = 0; defaults && i < count; ++i) {
        ArtworkRecord record = reader->record(i);
        if (!record.profile || !record.name)
            continue;
        if (scene->nameRegistry()->contains(record.name, true))
            scene->makeUniqueName(record.name);
        ObjectX* object = new ObjectX(scene, record.name);
        // The object is made before the test because its shading angle is an input to it. A layer
        // cycle skips the test, so a first outline without geometry can still carry the cycle.
        if (!layerCycle && !YieldsGeometry(record.profile, object->hardShadingAngle())) {
            DeleteSceneItemOrObject(scene, object);
            continue;
        }

        char styleName[256];
        // The cut at 249 leaves room for the suffix: 249 + 6 characters of "-style" + the
        // terminator = 256.
        snprintf(styleName, sizeof styleName, "%.249s-style", record.name);
        if (scene->nameRegistry()->contains(styleName, true)) {
            char base[256];
            // SuggestName copies its base into the output buffer, so the base needs a buffer of
            // its own.
            CopyName(base, styleName, sizeof base);
            SuggestName(scene, base, styleName);
        }
        ObjectXStyle* style = new ObjectXStyle(scene, styleName, defaults);
        // As the colour code below shows, paintKind 0 is stroke, 1 is fill and 2 is both.
        if (record.paintKind == 0) {
            // Stroked only: just the bevelled edges.
            style->setPart(false, StyleFrontPart);
            style->setPart(false, StyleBackPart);
            style->setPart(true, StylePerimPart);
            style->setPart(true, StyleHolePart);
        }
        // Both links go by name, which is why the record and style names were made unique above.
        object->setStyle(style->name());
        object->setFace(record.profile->name());

        if (useColours) {
            bool wantsFill = record.paintKind == 1 || record.paintKind == 2;
            bool wantsStroke = record.paintKind == 0 || record.paintKind == 2;
            if (wantsFill) {
                if (!record.noFill) {
                    if (MaterialX* material = materialFor(record.fill))
                        lastFillMaterial = material->name();
                }
                if (!lastFillMaterial.empty()) {
                    style->setMaterial(0, lastFillMaterial.c_str(), true);
                    style->setFrontMtlIdx(0);
                    style->setBackMtlIdx(0);
                }
            }
            if (wantsStroke) {
                // With a stroke alone the perimeter uses slot 0. With fill and stroke, slot 0
                // already holds the fill for front and back, so the stroke goes into slot 1.
                int slot = record.paintKind == 0 ? 0 : 1;
                if (!record.noStroke) {
                    if (MaterialX* material = materialFor(record.stroke))
                        lastStrokeMaterial = material->name();
                }
                if (!lastStrokeMaterial.empty()) {
                    style->setMaterial(slot, lastStrokeMaterial.c_str(), true);
                    SetPerimeterMaterial(style, slot);
                }
            }
        }

        // The mesh is asked for after style, face and materials are set, so it tests the object as
        // it will really be built. An outline can pass the earlier geometry test and still be
        // dropped here for having no polygons or points.
        PolyMesh* mesh = object->mesh(0, nullptr);
        bool stays = layerCycle || (mesh && mesh->polygonCount() > 0 && mesh->pointCount() > 0);
        if (!stays) {
            DeleteSceneItemOrObject(scene, object);
            delete style;
            continue;
        }
        // Marks the record's profile as in use; unmarked profiles are deleted after the loop.
        used.item(i) = true;
        host_->putIntoDefaultObjectSet(object);
        made.append(object);
        if (newItems)
            newItems->append(object);
        if (i == 0)
            scene->select(object);
        else
            scene->toggleSelect(object);
        // A cycle needs one object, so the loop stops at the first record that has both a profile
        // and a name. The remaining outlines are attached further down.
        if (layerCycle) {
            cycleObject = object;
            break;
        }
    }

    // Outlines that became nothing leave nothing behind (a layer cycle keeps
    // them all in its sequence).
    bool keepAll = layerCycle && cycleObject;
    // Runs after the loop, when rejected objects that named these profiles are already gone. For a
    // cycle that found no object, keepAll is false and all its profiles are deleted.
    for (int i = 0; i < count; ++i) {
        if (!keepAll && !used.item(i))
            DeleteSceneItemOrObject(scene, reader->record(i).profile);
    }

    if (made.count() == 0) {
        ShowMessage(kNoUsablePathsMessage);
        return kArtworkFailed;
    }

    // The object was built with the first usable outline as its face; here that face gives way to
    // a ProfileM holding the profiles in the reader's order, including those of records without a
    // name.
    if (layerCycle && cycleObject) {
        char name[256];
        SuggestName(scene, "Layer Cycle ", name);
        ProfileM* cycle = new ProfileM(scene, name);
        for (int i = 0; i < count; ++i) {
            if (ProfileI* profile = reader->record(i).profile)
                cycle->appendProfile(profile);
        }
        cycleObject->setFace(cycle->name());
    }

    // Recorded last, so the objects already have their final faces.
    if (recordUndo)
        host_->recordItemsCreated(made);
    return kArtworkOk;
}

// Makes the reader's first profile target's face when it yields geometry
// (with undo); otherwise deletes it and says so.
int ArtworkCommands::useFirstProfile(SceneX* scene, ArtworkReader& reader, ObjectX* target)
{
    // Callers must have checked that the reader has at least one record. The profile itself may be
    // null, which takes the failure path.
    ProfileI* profile = reader.record(0).profile;
    if (YieldsGeometry(profile, target->hardShadingAngle())) {
        // Undo has to be recorded before setFace, while the target still has its old face.
        host_->recordUndoForItem(target);
        target->setFace(profile->name());
        return kArtworkOk;
    }
    DeleteSceneItemOrObject(scene, profile);
    ShowMessage(kNoUsablePathsMessage);
    return kArtworkNoGeometry;
}

int ArtworkCommands::loadSingleProfile(const char* path, ObjectX* target)
{
    SceneX* scene = host_->scene();
    if (!scene || !target)
        return kArtworkNoGeometry;
    std::unique_ptr<ArtworkReader> reader(NewArtworkReader(scene, path));
    if (reader)
        reader->parse(false, nullptr, true, false);
    if (!reader || reader->recordCount() == 0) {
        ShowMessage(kNoUsablePathsMessage);
        return kArtworkNoGeometry;
    }
    return useFirstProfile(scene, *reader, target);
}

int ArtworkCommands::replaceArtworkOfCurrent(const char* path)
{
    SceneX* scene = host_->scene();
    SceneItem* current = host_->currentObject();
    if (!scene || !current)
        return kArtworkNoCurrentObject;
    if (!HasTag(current, "ObjectX"))
        return kArtworkNotArtwork;
    ObjectX* object = static_cast<ObjectX*>(current);
    Profile* old = object->profile();
    if (!old)
        return kArtworkNoProfile;
    // The name is copied because the old profile is deleted before the name is used again.
    std::string oldName = old->name();
    int result = loadSingleProfile(path, object);
    if (result != 0)
        return result;
    Profile* fresh = object->profile();
    // The old profile is deleted only when a different one has taken its place, so a face still in
    // use is not destroyed. The deletion comes before the renaming so that the old name is free
    // for the new profile.
    if (fresh && fresh != old) {
        DeleteSceneItemOrObject(scene, old);
        fresh->setName(oldName.c_str());
    }
    host_->rebuildObjectList();
    host_->updateCurrentObject();
    return kArtworkOk;
}

int ArtworkCommands::replaceFromArtwork()
{
    SceneX* scene = host_->scene();
    SceneItem* current = host_->currentObject();
    if (!scene || !current)
        return kArtworkNoCurrentObject;
    // Counts objects only: one object selected together with items of other kinds still passes,
    // while two objects do not.
    int selectedObjects = 0;
    for (int i = 0; i < scene->selectionCount(); ++i) {
        SceneItem* item = scene->selectedItem(i);
        if (item && item->kind() == kItemObject)
            ++selectedObjects;
    }
    if (selectedObjects != 1)
        return kArtworkNeedsOneSelected;
    if (!HasTag(current, "ObjectX"))
        return kArtworkNotArtwork;
    Profile* face = static_cast<ObjectX*>(current)->profile();
    bool cycle = HasTag(face, "ProfileM");
    bool artwork = HasTag(face, "ProfileI");
    if (!cycle && !artwork)
        return kArtworkNotArtwork;

    ArtworkOptions options;
    // A non-empty layer name marks a profile that was read as a layer, so the dialog opens with
    // the layer option already matching the present face.
    options.asLayers = cycle || (artwork && static_cast<ProfileI*>(face)->layer()[0] != 0);
    options.layerCycle = cycle;
    char path[260];
    int chosen = chooseArtworkFile(path, options, true, nullptr);
    if (chosen != 0)
        return chosen;
    if (cycle)
        return reloadLayerCycle(path, static_cast<ProfileM*>(face));
    return replaceArtworkOfCurrent(path);
}

int ArtworkCommands::reloadLayer(const char* path, ObjectX* target, const char* layer)
{
    SceneX* scene = host_->scene();
    if (!scene || !target)
        return kArtworkLayerGone;
    std::unique_ptr<ArtworkReader> reader(NewArtworkReader(scene, path));
    // A null layer becomes an empty string because null is what the other calls pass to parse when
    // they name no layer.
    if (reader)
        reader->parse(true, layer ? layer : "", false, false);
    if (!reader || reader->recordCount() == 0) {
        ShowMessage(kLayerGoneMessage);
        return kArtworkLayerGone;
    }
    return useFirstProfile(scene, *reader, target);
}

int ArtworkCommands::reloadLayerCycle(const char* path, ProfileM* target)
{
    SceneX* scene = host_->scene();
    if (!scene || !target)
        return kArtworkLayerGone;
    std::unique_ptr<ArtworkReader> reader(NewArtworkReader(scene, path));
    if (reader)
        reader->parse(true, nullptr, false, false);
    // Checked before anything is cleared, so a file that cannot be read leaves the cycle with its
    // present profiles.
    if (!reader || reader->recordCount() == 0 || !reader->record(0).profile) {
        ShowMessage(kNoUsablePathsMessage);
        return kArtworkLayerGone;
    }
    // Undo must capture the cycle before clearProfiles empties it. As in import, outlines are
    // appended without a geometry test, and invalidate comes after the last one so that the new
    // contents count.
    host_->recordUndoForItem(target);
    target->clearProfiles();
    for (int i = 0; i < reader->recordCount(); ++i) {
        if (ProfileI* profile = reader->record(i).profile)
            target->appendProfile(profile);
    }
    target->invalidate();
    return kArtworkOk;
}

bool ArtworkCommands::locateFile(const char* missing, bool artwork, char* out)
{
    // The title is built from missing before out is written, so a caller may pass one buffer for
    // both, as reloadSelected does. On cancel out stays unchanged.
    char title[400];
    snprintf(title, sizeof title, artwork ? kLocateArtworkPrompt : kLocateModelPrompt, BaseName(missing));
    // The filter list must end in two zero characters: one is written out, the other is the
    // literal's own terminator.
    static const char kArtworkFilter[] = "Adobe Illustrator Files (*.ai)\0*.ai\0";
    static const char kAllFilter[] = "All files\0*.*\0";
    // Must start empty, since the dialog would take any text in it as the initial file name.
    char file[260] = "";
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.lpstrFilter = artwork ? kArtworkFilter : kAllFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = 259;
    dialog.lpstrTitle = title;
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&dialog) || file[0] == 0)
        return false;
    CopyName(out, file, 260);
    return true;
}

int ArtworkCommands::reloadSelected()
{
    SceneX* scene = host_->scene();
    if (!scene)
        return kArtworkNotArtwork;
    // Models that come from one file read it once; the cache goes with the command.
    SceneX* cache = nullptr;
    // The owner holds the address of the variable, not its present value, so whatever scene cache
    // points to when the function ends is deleted, on each way out. Deleting null does nothing.
    std::unique_ptr<SceneX*, void (*)(SceneX**)> cacheOwner(&cache, [](SceneX** c) { delete *c; });
    // A copy of the selection, so that changes made to it during a reload cannot disturb the loop.
    qrqrArray<SceneItem*> selected(0, 10);
    for (int i = 0; i < scene->selectionCount(); ++i)
        selected.append(scene->selectedItem(i));

    int reloaded = 0;
    int result = kArtworkOk;
    for (int i = 0; i < selected.count(); ++i) {
        SceneItem* item = selected.item(i);
        ObjectP* model = HasTag(item, "ObjectP") ? static_cast<ObjectP*>(item) : nullptr;
        ProfileM* cycle = nullptr;
        ProfileI* layered = nullptr;
        ObjectX* object = nullptr;
        std::string file;
        if (model) {
            file = model->fileName();
        } else if (HasTag(item, "ObjectX")) {
            object = static_cast<ObjectX*>(item);
            Profile* face = object->profile();
            if (HasTag(face, "ProfileM")) {
                cycle = static_cast<ProfileM*>(face);
                file = cycle->currentFileName();
            } else if (HasTag(face, "ProfileI") && static_cast<ProfileI*>(face)->layer()[0] != 0) {
                layered = static_cast<ProfileI*>(face);
                file = layered->fileName();
            }
        }
        // Passes over items with nothing to reload, among them a ProfileI with an empty layer
        // name.
        if (!model && !cycle && !layered)
            continue;

        char path[260];
        CopyName(path, file.c_str(), sizeof path);
        // The stored path is tried first, and the user is asked only if it does not open.
        // Cancelling skips this one item and leaves result as it was.
        if (!FileOpens(path) && !locateFile(path, !model, path))
            continue;

        int r;
        if (model) {
            r = host_->reloadModel(model, path, cache);
        } else if (cycle) {
            cycle->setCurrentFileName(path);
            r = reloadLayerCycle(path, cycle);
        } else {
            char layer[256];
            // The layer name is copied first, so it does not depend on the profile while that is
            // being changed and replaced as the face.
            CopyName(layer, layered->layer(), sizeof layer);
            layered->setFileName(path);
            r = reloadLayer(path, object, layer);
        }
        // Holds the code of the last item tried. If the first item succeeds and the second returns
        // kArtworkLayerGone, the command returns kArtworkLayerGone, yet the lists are still
        // refreshed because one item was reloaded.
        result = r;
        if (r == 0)
            ++reloaded;
    }

    // With no success at all, this one code replaces the individual results and the object list is
    // not rebuilt.
    if (reloaded == 0)
        return kArtworkNotArtwork;
    host_->rebuildObjectList();
    host_->updateCurrentObject();
    return result;
}
