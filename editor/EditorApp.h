// EditorApp: the editor state of one effect instance, and theApp, the
// instance being served.
//
// Built with the managers that exist: the interface texts, the defaults
// library, the scene manager, the preferences, the camera-view list, the
// object manager, the light manager and the snapshot scenes.  The set-up
// window operations answer "no set-up window" until the editor's windows land.
#pragma once

#include "document/DocumentContext.h"

class DimenSceneManager;
class DimenEditorPrefs;
class DimenCameraViewList;
class DimenObjectManager;
class DimenLightManager;
class DimenLightingStyleManager;
class DimenMaterialManager;
class DimenObjectStyleManager;
class DimenTrackManager;
class EditorTrackServices;
class SceneX;
class UIStringList;

struct SavedUIState {
    int viewerMode = 0;
    int viewerTool = 0;
    bool objectAxisMode = false;
    int setUpTab = 0;
    bool hasEditedMaterial = false;
    char editedMaterialName[256] = {0};
};

class EditorAppBase {
public:
    virtual ~EditorAppBase();
    virtual int runSetUpWindow() = 0;

    SavedUIState savedUIState;
    DimenEditorPrefs* prefs = nullptr;
    void* setUpPane = nullptr;
    DimenSceneManager* sceneManager = nullptr;
    DimenCameraViewList* cameraViews = nullptr;
    DimenObjectManager* objectManager = nullptr;
    DimenObjectStyleManager* objectStyleManager = nullptr;
    DimenMaterialManager* materialManager = nullptr;
    DimenLightManager* lightManager = nullptr;
    DimenLightingStyleManager* lightingStyleManager = nullptr;
    DimenTrackManager* trackManager = nullptr;
    UIStringList* uiStrings = nullptr;
    void* previewController = nullptr;
};

class EditorApp : public EditorAppBase {
public:
    EditorApp();
    ~EditorApp() override;

    EditorApp(const EditorApp&) = delete;
    EditorApp& operator=(const EditorApp&) = delete;

    virtual bool init(bool withInterface, bool reserved);
    virtual int runGuarded();
    int runSetUpWindow() override;
    virtual void reportError(const char* message, bool callHook);
    virtual bool onErrorReported() { return false; }
    virtual void spareHook() {}
    virtual int runStartupDialog(void* owner);
    virtual void saveUIState() {}
    virtual void restoreEditedMaterial();
    virtual void restoreUIState() {}
    virtual void clearEditedMaterial() { savedUIState.editedMaterialName[0] = 0; }
    virtual bool openSetUpWindow() { return false; }
    virtual bool closeSetUpWindow() { return false; }
    virtual void* showEffectControlsPanel(void*, const void*, bool, const void*) { return nullptr; }

    DocumentContext* document() { return &document_; }

    void* effectControlsPanel = nullptr;
    SceneX* panelCameraScene = nullptr;  // "## ECW Pushed stuff ##"
    SceneX* setUpCameraScene = nullptr;  // "## SetupWin Pushed stuff ##"
    SceneX* hostLightScene = nullptr;
    bool useCompCamera = false;
    bool useCompLights = false;

private:
    DocumentContext document_;
    EditorTrackServices* trackServices_ = nullptr;
};

EditorApp* theApp();
void setTheApp(EditorApp* app);

// Installs the editor's services for the host bridge (once, at start-up).
void InstallEditorServices();
// Test hook: how often QuickTime start-up was tried in this process.
int QuickTimeStartAttempts();
