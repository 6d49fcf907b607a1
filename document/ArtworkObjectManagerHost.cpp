// The Illustrator import's object-manager operations.
#include "document/ArtworkObjectManagerHost.h"

#include <cstring>

#include "document/CameraViews.h"
#include "document/DimenEditorPrefs.h"
#include "document/DocumentContext.h"
#include "document/DocumentEditorLink.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "objects/ObjectP.h"
#include "objects/SceneObject.h"
#include "scene/SceneX.h"

// Carries the import commands' requests to a DimenObjectManager, the camera-view list, the undo
// recorder and the editor link. Calls that need the manager look it up afresh here: the one given
// to the constructor wins, else the current document's serves. With neither, clearSelection() and
// currentObject() fall back on the scene-only base class, while the other manager calls do nothing
// or report failure.
DimenObjectManager* ArtworkObjectManagerHost::manager()
{
    if (manager_)
        return manager_;
    DocumentContext* context = CurrentDocument();
    return context ? context->objectManager : nullptr;
}

void ArtworkObjectManagerHost::clearSelection()
{
    if (DimenObjectManager* m = manager())
        m->clearSelection();
    else
        ArtworkCommandHost::clearSelection();
}

SceneItem* ArtworkObjectManagerHost::currentObject()
{
    DimenObjectManager* m = manager();
    if (!m)
        return ArtworkCommandHost::currentObject();
    m->updateCurrentObject();
    return m->currentObject();
}

void ArtworkObjectManagerHost::updateCurrentObject()
{
    if (DimenObjectManager* m = manager())
        m->updateCurrentObject();
}

void ArtworkObjectManagerHost::putIntoDefaultObjectSet(SceneItem* object)
{
    DimenObjectManager* m = manager();
    // The kind test makes the cast to SceneObject below valid; other items are silently left out
    // of the sets.
    if (!m || !object || object->kind() != kItemObject)
        return;
    DocumentContext* context = CurrentDocument();
    // Set 1 serves when there is no current document or it has no preferences.
    int set = context && context->prefs ? context->prefs->defaultGroup : 1;
    m->putIntoObjectSet(set, static_cast<SceneObject*>(object), false, false);
}

void ArtworkObjectManagerHost::afterObjectsAdded(bool sceneWasEmpty)
{
    if (DimenObjectManager* m = manager())
        m->afterObjectsAdded(sceneWasEmpty);
}

void ArtworkObjectManagerHost::centreSelectedObjects(bool flat)
{
    if (DimenObjectManager* m = manager())
        m->centreSelectedObjects(flat);
}

void ArtworkObjectManagerHost::selectPresetView(int view)
{
    // Passing false skips selectView()'s own undo record.
    if (DimenCameraViewList* views = CurrentCameraViews())
        views->selectView(view, false);
}

void ArtworkObjectManagerHost::recordItemsCreated(const qrqrArray<SceneItem*>& items)
{
    if (items.count() > 0)
        RecordUndoForNewItems(items);
}

void ArtworkObjectManagerHost::recordUndoForItem(SceneItem* item)
{
    if (item)
        RecordUndoForItem(item);
}

int ArtworkObjectManagerHost::reloadModel(SceneItem* model, const char* path, SceneX*& cache)
{
    DimenObjectManager* m = manager();
    // The tag test must come before the cast to ObjectP; a mismatch gives the same -1 as the base
    // class.
    if (!m || !model || std::strcmp(model->typeTag(), "ObjectP") != 0)
        return -1;
    return m->reloadModel(cache, path, static_cast<ObjectP*>(model));
}

void ArtworkObjectManagerHost::rebuildObjectList()
{
    EditorLink().rebuildObjectList();
}
