// The camera-view list, the object manager and the light manager as the
// document and the host bridge call them.
//
// Stand-ins: each keeps the contract of the calls made here (stored views and
// presets, selection and deletion without undo, copying the camera and lights
// between scenes); their own issues replace them.
#pragma once

#include <string>
#include <vector>

class SceneX;
class SceneItem;
class CameraX;

// A stored camera view.
struct DimenCameraView {
    std::string name;
};

class DimenCameraViewList {
public:
    // The active camera of the current scene ("dflt_cam"), or null.
    CameraX* activeCamera();
    // Copies the active camera into the scene (a same-named camera there is overwritten).
    void copyActiveCameraTo(SceneX* scene);
    // Copies the scene's camera of the active camera's name into the active camera.
    void copyActiveCameraFrom(SceneX* scene);
    // Fits the default and profile cameras to the frame.
    void refit() {}
    // Deletes every stored view.
    void reset() { views.clear(); }
    // Preset views 1-9 (camera presets 0-8) on the active camera.
    void selectView(int view, bool recordUndo);
    int currentViewEntry() const { return currentView_; }

    std::vector<DimenCameraView> views;

private:
    int currentView_ = 0;
};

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
