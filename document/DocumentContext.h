// The document services of the instance being served.
//
// The document code reaches the editor's preferences and managers through
// this record; the editor application keeps one per instance and makes it
// current together with itself.  Its two flags say whether the set-up window
// and the effect-controls panel exist; while one does not, the document skips
// the steps that refresh it.
#pragma once

#include "objects/Profile.h"

class DimenSceneManager;
class DimenEditorPrefs;
class DimenCameraViewList;
class DimenObjectManager;
class DimenLightManager;
class DimenObjectStyleManager;
class DimenMaterialManager;
class DimenLightingStyleManager;
class DimenTrackManager;
class SceneX;

struct DocumentContext {
    DimenSceneManager* sceneManager = nullptr;
    DimenEditorPrefs* prefs = nullptr;
    DimenCameraViewList* cameraViews = nullptr;
    DimenObjectManager* objectManager = nullptr;
    DimenLightManager* lightManager = nullptr;
    DimenObjectStyleManager* objectStyleManager = nullptr;
    DimenMaterialManager* materialManager = nullptr;
    DimenLightingStyleManager* lightingStyleManager = nullptr;
    DimenTrackManager* trackManager = nullptr;
    // The frame and frame count of the document's time-switched profiles,
    // current while the document is.
    ProfileFrameState profileFrames;
    // The set-up window and the effect-controls panel (absent until the editor has them).
    bool setUpWindowExists = false;
    bool panelExists = false;
};

DocumentContext* CurrentDocument();
// Also makes the document's profile frame state current (the process's own
// for null).
void SetCurrentDocument(DocumentContext* context);

// The current scene of the current document, or null.
SceneX* CurrentScene();

// The current document's scene manager, or null.
DimenSceneManager* CurrentSceneManager();

// The current document's track manager when its current scene is the scene
// (any scene when null), else null.
DimenTrackManager* CurrentTrackManager(SceneX* scene = nullptr);
