// The object manager's model commands: the new primitive, the model import
// (with its file chooser), the replacement and reload of imported models,
// the export and the text-block editing command.
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/BusyCursor.h"
#include "core/FilePath.h"
#include "core/Transform.h"
#include "document/CameraViews.h"
#include "document/DocumentContext.h"
#include "document/DocumentEditorLink.h"
#include "document/DimenEditorPrefs.h"
#include "document/ModelExchange.h"
#include "document/ObjectManager.h"
#include "document/TextDialogAccess.h"
#include "document/UndoRecorder.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "render/Picking.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrFileDialog.h"

namespace {

const char kPrimitiveName[] = "Primitive.1";
const char kExportPrompt[] = "Export object(s) to:";

// The exact tag match is what allows the casts to ObjectP throughout these commands.
bool IsModel(SceneItem* item)
{
    return item && std::strcmp(item->typeTag(), "ObjectP") == 0;
}

// Cuts the text to fit and always terminates it; null becomes an empty string.
void CopyBounded(char* out, const char* text, size_t size)
{
    std::snprintf(out, size, "%s", text ? text : "");
}

// Falls back to set 1 when there is no document or it has no preferences.
int DefaultObjectSet()
{
    DocumentContext* c = CurrentDocument();
    return c && c->prefs ? c->prefs->defaultGroup : 1;
}

// The user's preferred angle, or the built-in default without a document or preferences.
double PreferredHardShadingAngle()
{
    DocumentContext* c = CurrentDocument();
    return c && c->prefs ? c->prefs->getHardShadingAngle() : DefaultHardShadingAngle();
}

// Scales a node about the world origin: its scale and its world pivot's
// distance from the origin are multiplied by factor; its rotation stays.
void ScaleAboutOrigin(DimenObjectManager& manager, SceneObject* object, double factor)
{
    Transform t("trs", "xyz");
    Vector3 pivot;
    NodeWorldPivot(&pivot, object);
    // With factor 2, a scale of 1 becomes 2 and a pivot at (10, 0, 0) moves to (20, 0, 0), so
    // several objects keep their relative layout.
    t.setScale(object->transform().scale() * factor);
    t.setTranslate(pivot * factor);
    t.setRotate(object->transform().rotate());
    manager.setObjectTransform(t, object);
}

// The material slots of target take those of source: a material whose name
// target's scene already has is referenced, a missing one is copied in.
void TakeMaterials(ObjectP* target, ObjectP* source)
{
    SceneX* scene = target->owner();
    // Front and back slots are separate lists; each is rebuilt in full before it replaces the
    // target's list, so slot order and count match the source.
    for (int side = 0; side < 2; ++side) {
        bool front = side == 0;
        qrqrArray<NameRef> result(0, 10);
        for (int i = 0; i < source->materialCount(front); ++i) {
            MaterialX* m = source->material(i, front);
            // An empty source slot still yields an entry, which keeps the later slots at their
            // numbers.
            const char* name = "defaultMtl";
            if (m && scene->findItem(m->name()))
                name = m->name();
            else if (m)
                name = (new MaterialX(scene, m, 1))->name();
            result.append(NameRef(scene->nameRegistry(), name, nullptr));
        }
        *target->materialList(front) = result;
    }
}

// The root node's scale multiplied by a factor while the scope lasts (also
// when it is left by an exception); the objects' world placements follow.
class RootScaleScope {
public:
    // The root's scale is saved before it is changed. The object array is held by reference and
    // must outlive the scope.
    RootScaleScope(SceneX* scene, double factor, const qrqrArray<SceneObject*>& objects)
        : root_(scene->root()), saved_(root_->transform().scale()), objects_(objects)
    {
        root_->transform().setScale(saved_ * factor);
        refresh();
    }
    ~RootScaleScope()
    {
        root_->transform().setScale(saved_);
        refresh();
    }
    // Copying is barred because each copy would restore the root's scale when it ends.
    RootScaleScope(const RootScaleScope&) = delete;
    RootScaleScope& operator=(const RootScaleScope&) = delete;

private:
    void refresh()
    {
        // The root's matrix is updated first, since the objects' world matrices build on it.
        root_->updateWorldMatrix();
        for (int i = 0; i < objects_.count(); ++i)
            objects_.item(i)->updateWorldMatrix();
    }
    // Must stay declared before saved_, whose initialiser reads the root through this pointer.
    SceneNode* root_;
    Vector3 saved_;
    const qrqrArray<SceneObject*>& objects_;
};

}  // namespace

// Creates a sphere primitive in the given scene, or in the current one for null. Without
// interactive, this method does no mesh update, undo record or selection, so these are left to the
// caller.
int DimenObjectManager::newPrimitive(SceneX* scene, bool interactive)
{
    SceneX* current = CurrentScene();
    SceneX* target = scene ? scene : current;
    if (!target)
        return kModelFailed;
    BusyCursor cursor(true);
    // Taken before the object is created; afterwards the scene would no longer count as empty for
    // afterObjectsAdded.
    bool sceneWasEmpty = current && current->objectCount() == 0;
    clearSelection();

    char name[256];
    CopyBounded(name, kPrimitiveName, sizeof name);
    // The plain name is kept when it is free; only a clash gets a new number.
    if (target->nameRegistry()->find(name))
        target->makeUniqueName(name);
    ObjectP* object = new ObjectP(target, name);
    object->setPrimitiveType(PrimitiveSphere);
    object->setPrimVal1(50.0);
    object->setOrigName("");
    object->setParent(target->root()->name());
    object->setFileName("");
    if (interactive) {
        object->setHardShadingAngle(-1.0, true);
        object->updateMesh(1);
    }
    // The object sets are groups of the current scene.
    if (target == current)
        putIntoObjectSet(DefaultObjectSet(), object, false, false);
    // The object is in its set before its undo record is made, and it is selected before
    // updateCurrentObject derives the current object from the selection.
    if (interactive) {
        afterObjectsAdded(sceneWasEmpty);
        RecordUndoForNewItem(object);
        target->clearSelection();
        target->addToSelection(object);
        updateCurrentObject();
        EditorLink().requestPreviewRedraw();
    }
    return 0;
}

// Runs the reader registered for the format and appends what it creates to newItems. The result is
// the reader's own, or kModelFailed when the format has no reader or there is no parent.
int DimenObjectManager::importModel(int format, char* formatName, const char* path, SceneNode* parent,
                                    SceneItemList& newItems)
{
    // Filled in before any failure can return, so the caller can name the format in its error
    // message.
    if (formatName)
        std::strcpy(formatName, ModelFormatName(format));
    ModelReadFunction read = ModelReader(format);
    if (!read || !parent)
        return kModelFailed;
    TakeModelImportNote();  // an earlier read's
    int result = read(path, parent, newItems, static_cast<float>(DefaultHardShadingAngle()));
    // Also runs after a failed read, so models created before the failure get their coordinates
    // too.
    for (int i = 0; i < newItems.count(); ++i)
        if (IsModel(newItems.item(i)))
            static_cast<ObjectP*>(newItems.item(i))->assignSphericalUVs();
    return result;
}

// The dialog works on copies of the settings, so cancelling leaves the stored scale and centring
// choice unchanged.
int DimenObjectManager::chooseModelFile(FilePath& path, int* format)
{
    ModelExchangeSettings& settings = ModelSettings();
    double scale = settings.importScale;
    bool centre = settings.importMoveToCentre;
    qrFileDialog dialog;
    if (!dialog.importModel(kModelAllFormats, &scale, &centre))
        return kModelCancelled;
    settings.importScale = scale;
    settings.importMoveToCentre = centre;
    dialog.getFilePath(path);
    int code = ModelFormatOfPath(dialog.path(), true);
    // An unrecognised file name is passed on as kModelAllFormats and not as a negative code.
    if (format)
        *format = code < 0 ? kModelAllFormats : code;
    return 0;
}

// With no scene given, this is the user's import: the new items are selected, put into the default
// set, optionally centred and recorded for undo. With a scene given, as replaceModelObject does
// with its temporary one, the items are only read and scaled.
int DimenObjectManager::importModelFile(SceneX* scene, char* path, int* format)
{
    FilePath chosen;
    int code = kModelAllFormats;
    int result = chooseModelFile(chosen, &code);
    if (result != 0)
        return result;
    if (path)
        CopyBounded(path, chosen.cStr(), 260);
    BusyCursor cursor(true);
    SceneX* current = CurrentScene();
    // Must be read before the import adds objects, as it decides on the camera view below.
    bool sceneWasEmpty = current && current->objectCount() == 0;
    clearSelection();

    SceneX* target = scene ? scene : current;
    if (!target)
        return kModelFailed;
    SceneItemList created;
    char formatName[16];
    result = importModel(code, formatName, chosen.cStr(), target->root(), created);
    if (format)
        *format = code;
    // A file cut short or damaged is named as such, not as of the wrong format.
    const std::string note = TakeModelImportNote();
    // The note's message takes the place of the general ones: both failure branches below stay
    // quiet when a note was shown, so the user gets one message per file.
    if (!note.empty())
        ShowMessage(ReadInPartMessage(formatName, note, result == 0 && created.count() > 0).c_str());
    if (result != 0) {
        char message[400];
        std::snprintf(message, sizeof message, EditorLink().uiString(247), formatName);
        if (note.empty())
            ShowMessage(message);
        return result;
    }
    // A reader may succeed and still create nothing; that counts as a failure here.
    if (created.count() == 0) {
        if (note.empty())
            ShowMessage(EditorLink().uiString(246));
        return kModelFailed;
    }

    ModelExchangeSettings& settings = ModelSettings();
    SceneItemList undoItems;
    if (!scene) {
        // Goes through the new items backwards, so the undo list is in reverse order of creation,
        // and leaves text objects out.
        for (int i = created.count() - 1; i >= 0; --i)
            if (!isTextObject(created.item(i)))
                undoItems.append(created.item(i));
        target->clearSelection();
        for (int i = 0; i < created.count(); ++i) {
            SceneItem* item = created.item(i);
            // Stores the format that reloadModel later hands to importModel; items from a
            // kModelQRO file keep the type they came with.
            if (code != kModelQRO && IsModel(item))
                static_cast<ObjectP*>(item)->setFileType(code);
            target->addToSelection(item);
        }
        putObjectsIntoSet(DefaultObjectSet(), created);
        afterObjectsAdded(sceneWasEmpty);
        // Centring acts on the selection, so it relies on the new items having been selected just
        // above.
        if (settings.importMoveToCentre) {
            centreSelectedObjects(false);
            // The view changes only when the import filled an empty scene; otherwise the user
            // keeps the present one.
            if (sceneWasEmpty)
                if (DimenCameraViewList* views = CurrentCameraViews())
                    views->selectView(4, false);
        }
    }
    // Scaling comes after centring and applies to a given scene as well. A factor of 1.0 would
    // change nothing and is skipped, as are items that are not objects.
    if (settings.importScale != 1.0)
        for (int i = 0; i < created.count(); ++i)
            if (created.item(i)->kind() == kItemObject)
                ScaleAboutOrigin(*this, static_cast<SceneObject*>(created.item(i)), settings.importScale);
    // Undo is recorded once grouping, centring and scaling are done.
    if (!scene) {
        RecordUndoForNewItems(undoItems);
        EditorLink().requestPreviewRedraw();
    }
    return 0;
}

// Reads a model into a temporary scene and moves its first object's mesh and materials into the
// single selected model. A cancelled or failed import leaves the model's mesh as it was.
int DimenObjectManager::replaceModelObject()
{
    updateCurrentObject();
    if (!currentObject_)
        return kModelNoCurrentObject;
    if (selectedObjectCount() > 1)
        return kModelNeedsOneSelected;
    if (!IsModel(currentObject_))
        return kModelWrongKind;
    // Held in a local because the import clears the selection, after which currentObject_ may no
    // longer name this object.
    ObjectP* target = static_cast<ObjectP*>(currentObject_);
    SceneX* scene = target->owner();

    // Owned by the unique_ptr, so the temporary scene is freed on every way out.
    std::unique_ptr<SceneX> temporary(new SceneX("replacement"));
    char path[260] = "";
    int format = kModelAllFormats;
    int result = importModelFile(temporary.get(), path, &format);
    if (result == 0) {
        // Recorded before the first change to the model, so that its former state is what gets
        // saved.
        RecordUndoForItem(target);
        scene->clearSelection();
        result = replaceModelFrom(temporary.get(), target);
        if (result == 0) {
            // Type, path and original name are set only after a successful replacement;
            // reloadModel uses them to find the model's source again.
            target->setFileType(format);
            target->setFileName(path);
            target->setOrigName(temporary->object(0)->name());
            scene->addToSelection(target);
        }
    }
    updateCurrentObject();
    return result;
}

// Uses only the first object of the temporary scene, which must be a model; further objects in the
// file are ignored. The checks come first, so a refusal leaves the target untouched.
int DimenObjectManager::replaceModelFrom(SceneX* temporary, ObjectP* target)
{
    if (!temporary || !target || temporary->objectCount() == 0 || !IsModel(temporary->object(0)))
        return kModelNoUsableObject;
    ObjectP* source = static_cast<ObjectP*>(temporary->object(0));
    // A primitive that takes a model's mesh keeps it (no rebuild from its settings).
    target->setPrimitiveType(source->primitiveType());
    target->copyMeshFrom(source);
    TakeMaterials(target, source);
    return kModelOk;
}

// Refreshes one model's mesh from its file. The caller owns the cache scene and passes it from
// call to call, so consecutive models from one file read it once; a different file name replaces
// it. Materials are not touched.
int DimenObjectManager::reloadModel(SceneX*& cache, const char* path, ObjectP* target)
{
    if (!target)
        return kModelFailed;
    const char* file = target->fileName();
    if (!cache || std::strcmp(cache->name(), file) != 0) {
        delete cache;
        // Cleared before the new scene is built, so that an exception there does not leave the
        // caller with a deleted pointer.
        cache = nullptr;
        // Named after the model's stored file name and not after path, because that name is the
        // key the next call compares.
        cache = new SceneX(file);
        SceneItemList created;
        // The result is not checked here; if no matching piece was read, the search below ends in
        // kModelFailed.
        importModel(target->fileType(), nullptr, path, cache->root(), created);
    }

    // One source name may stand for several objects (a mesh split by
    // material): the target takes the piece of its own rank among them.
    int rank = 0;
    SceneX* scene = target->owner();
    // Counts the matching models that stand before the target in its scene, so the first has rank
    // 0, the second rank 1, and so on.
    for (int i = 0; i < scene->objectCount(); ++i) {
        SceneNode* o = scene->object(i);
        if (o == target)
            break;
        if (IsModel(o) && std::strcmp(static_cast<ObjectP*>(o)->fileName(), file) == 0 &&
            std::strcmp(static_cast<ObjectP*>(o)->origName(), target->origName()) == 0)
            ++rank;
    }
    // The file imported more than once repeats its pieces in that order.
    qrqrArray<ObjectP*> pieces;
    for (int i = 0; i < cache->objectCount(); ++i) {
        SceneNode* o = cache->object(i);
        if (IsModel(o) && std::strcmp(static_cast<ObjectP*>(o)->origName(), target->origName()) == 0)
            pieces.append(static_cast<ObjectP*>(o));
    }
    // With two pieces, ranks 0, 1, 2 and 3 take pieces 0, 1, 0 and 1. The count is tested first to
    // avoid a remainder by zero.
    ObjectP* source = pieces.count() > 0 ? pieces.item(rank % pieces.count()) : nullptr;
    if (!source)
        return kModelFailed;
    // Recorded only once a source is found, so a failed reload leaves no undo step.
    RecordUndoForItem(target);
    target->copyMeshFrom(source);
    return kModelOk;
}

// Asks for the file and options, gathers the objects and hands them to the format's writer.
// Cancelling returns 0, the same as success, and keeps the stored settings.
int DimenObjectManager::exportObjects()
{
    ModelExchangeSettings& settings = ModelSettings();
    int which = settings.exportObjects, quality = settings.exportQuality;
    bool bake = settings.exportBake;
    double scale = settings.exportScale;
    qrFileDialog dialog;
    if (!dialog.exportModel(kExportPrompt, settings.exportFormat, &which, &quality, &bake, &scale, false))
        return 0;
    settings.exportObjects = which;
    settings.exportQuality = quality;
    settings.exportBake = bake;
    settings.exportScale = scale;
    // The format follows from the chosen path; an unknown one ends the export but leaves the other
    // options stored.
    int format = ModelFormatOfPath(dialog.path(), false);
    if (format < 0)
        return kModelFailed;
    settings.exportFormat = format;

    BusyCursor cursor(true);
    SceneX* scene = CurrentScene();
    if (!scene)
        return kModelFailed;
    SceneItemList items;
    // 1 exports the selection with its groups expanded, 2 the enabled objects, and any other value
    // all objects.
    if (which == 1) {
        SceneItemList selection;
        for (int i = 0; i < scene->selectionCount(); ++i)
            selection.append(scene->selectedItem(i));
        expandGroups(items, selection);
    } else {
        for (int i = 0; i < scene->objectCount(); ++i)
            if (which != 2 || scene->object(i)->isEnabled())
                items.append(scene->object(i));
    }
    qrqrArray<SceneObject*> objects;
    for (int i = 0; i < items.count(); ++i)
        if (items.item(i)->kind() == kItemObject)
            objects.append(static_cast<SceneObject*>(items.item(i)));
    if (objects.count() == 0)
        return kModelNoCurrentObject;

    // Looked up before the scene is scaled, so a missing writer leaves the scene unchanged.
    ModelWriteFunction write = ModelWriter(format);
    if (!write)
        return kModelFailed;
    ModelWriteOptions options;
    // Only quality 1 turns best quality off.
    options.bestQuality = quality != 1;
    options.bake = bake;
    options.hardShadingAngle = PreferredHardShadingAngle();
    options.lineEnd = "\r\n";
    // The export scale is applied to the root just for the write. The scope ends after the writer
    // has returned its result, and being declared after objects, it is destroyed while that array
    // still exists.
    RootScaleScope scaled(scene, scale, objects);
    return write(dialog.path(), objects, options);
}

// Opens the installed text dialog on a block, creating one first when null is passed. Without an
// installed dialog or a scene it does nothing.
int DimenObjectManager::editTextBlock(SceneItem* block, bool)
{
    TextDialogOpener open = InstalledTextDialogOpener();
    SceneX* scene = block ? block->owner() : CurrentScene();
    if (!open || !scene)
        return 0;
    // Noted before block is assigned below, since afterwards a new block could not be told from an
    // existing one.
    const bool isNew = !block;
    if (isNew) {
        char name[256] = "TextBlock";
        scene->makeUniqueName(name);
        block = new TextBlock(scene, name);
    }
    SceneItem* after = block;
    const bool confirmed = open(block, isNew, &after);
    // Cancelling removes a block that was made just for this dialog; an existing block stays.
    if (isNew && !confirmed)
        scene->deleteItem(block);
    if (confirmed) {
        // The dialog cleared the selection and may have deleted the current character's object:
        // the current object follows the selection again before anything reads it.
        updateCurrentObject();
        EditorLink().rebuildObjectList();
        EditorLink().requestPreviewRedraw();
    }
    return 0;
}
