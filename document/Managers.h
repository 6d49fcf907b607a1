// The object manager and the light manager as the document and the host
// bridge call them (the camera-view list is in document/CameraViews.h).
//
// Stand-ins: each keeps the contract of the calls made here (selection and
// deletion without undo, copying the lights between scenes); their own
// issues replace them.
#pragma once

#include <string>
#include <vector>

#include "document/CameraViews.h"

class SceneX;
class SceneItem;

class DimenObjectManager {
public:
    void clearSelection();
    void resetAfterLoad() {}
    void selectObjectSet(int set) { currentSet_ = set; }
    int currentObjectSet() const { return currentSet_; }
    void updateCurrentObject() {}
    // Deletes the scene's selected objects (no undo step).
    void deleteSelection();
    // The Illustrator import command (ArtworkCommands): 0, -1 when the file
    // gave no usable paths, 209 for Cancel. The start-up offer passes (0, 0).
    int importIllustratorFile(int recordUndo, int layerCycle, void* ownerWindow);

private:
    int currentSet_ = 0;
};

class DimenLightManager {
public:
    // Finds or makes same-named lights in the target, copies the current
    // scene's lights by index with their enabled state, then trims the target
    // to seven lights.
    void copyLightsTo(SceneX* target);
    // The same from the source into the current scene.
    void copyLightsFrom(SceneX* source);
    void clearSwatches() {}
};

// Copies lights from one scene into another as the light manager does.
void CopySceneLights(SceneX* from, SceneX* to);
