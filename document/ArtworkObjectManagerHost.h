// The object manager's side of the Illustrator import: the commands of
// ArtworkCommands carried out by a DimenObjectManager, its object sets, the
// camera-view list and the undo history of the current scene.
#pragma once

#include "document/ArtworkImport.h"

class DimenObjectManager;

class ArtworkObjectManagerHost : public ArtworkCommandHost {
public:
    // Without a manager, the current document's object manager serves (the
    // scene-only defaults when there is none).
    explicit ArtworkObjectManagerHost(DimenObjectManager* manager = nullptr) : manager_(manager) {}

    void clearSelection() override;
    // Refreshed from the selection, then the manager's current object.
    SceneItem* currentObject() override;
    void updateCurrentObject() override;
    // Into the object set the DefaultGroup preference names.
    void putIntoDefaultObjectSet(SceneItem* object) override;
    void afterObjectsAdded(bool sceneWasEmpty) override;
    void centreSelectedObjects(bool flat) override;
    void selectPresetView(int view) override;
    void recordItemsCreated(const qrqrArray<SceneItem*>& items) override;
    void recordUndoForItem(SceneItem* item) override;
    int reloadModel(SceneItem* model, const char* path, SceneX*& cache) override;
    // The set-up pane's object list, when the editor has one.
    void rebuildObjectList() override;

private:
    DimenObjectManager* manager();
    DimenObjectManager* manager_;
};
