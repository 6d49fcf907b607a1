// EditorApp: the editor state of one effect instance, and theApp, the
// instance being served.
//
// Built with the managers that exist: the interface texts, the defaults
// library, the scene manager, the preferences, the camera-view list, the
// object manager, the light manager and the snapshot scenes.  It opens, runs
// and closes the set-up window and keeps its interface state between
// openings, and it makes and keeps the effect-controls panel.
#pragma once

#include "document/DocumentContext.h"
#include "platform/win/win_types.h"

class DimenSceneManager;
class DimenEditorPrefs;
class DimenCameraViewList;
class DimenObjectManager;
class DimenLightManager;
class DimenLightingStyleManager;
class DimenMaterialManager;
class DimenObjectStyleManager;
class DimenTextManager;
class DimenTrackManager;
class EditorTrackServices;
class SceneX;
class qrStringTable;
class DimenSetUpPane;
class DimenPreviewController;
class EffectControlsPanel;
class qrColor;
class qrRect;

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
    DimenSetUpPane* setUpPane = nullptr;
    DimenSceneManager* sceneManager = nullptr;
    DimenCameraViewList* cameraViews = nullptr;
    DimenObjectManager* objectManager = nullptr;
    DimenObjectStyleManager* objectStyleManager = nullptr;
    DimenMaterialManager* materialManager = nullptr;
    DimenLightManager* lightManager = nullptr;
    DimenLightingStyleManager* lightingStyleManager = nullptr;
    DimenTrackManager* trackManager = nullptr;
    qrStringTable* uiStrings = nullptr;
    DimenPreviewController* previewController = nullptr;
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
    virtual void saveUIState();
    virtual void restoreEditedMaterial();
    virtual void restoreUIState();
    virtual void clearEditedMaterial() { savedUIState.editedMaterialName[0] = 0; }
    virtual bool openSetUpWindow();
    virtual bool closeSetUpWindow();
    // Makes the effect-controls panel (hidden) on the first call with the area, placement flag and
    // background, later re-targets it to the host window (when given) at the area's corner; the
    // panel's controller becomes current and is reset for the current scene.  Throws the
    // out-of-memory failure.
    virtual EffectControlsPanel* showEffectControlsPanel(HWND hostWindow, const qrRect* area, bool menuPlacement,
                                                         const qrColor* background);

    DocumentContext* document() { return &document_; }

    EffectControlsPanel* effectControlsPanel = nullptr;
    SceneX* panelCameraScene = nullptr;  // "## ECW Pushed stuff ##"
    SceneX* setUpCameraScene = nullptr;  // "## SetupWin Pushed stuff ##"
    SceneX* hostLightScene = nullptr;
    bool useCompCamera = false;
    bool useCompLights = false;
    // The text dialog's placement and the last font used in it, kept for this editor.
    DimenTextManager* textManager = nullptr;

private:
    // The set-up window opened for a run when it is not open: true when opened here.
    bool openSetUpWindowForRun();
    // The selection, preview, cameras, material and interface state the window shows as it opens.
    void prepareSetUpViews();

    DocumentContext document_;
    EditorTrackServices* trackServices_ = nullptr;
};

EditorApp* theApp();
// The running editor's object manager and set-up pane; null without an editor (or a pane).
DimenObjectManager* AppObjectManager();
DimenSetUpPane* AppSetUpPane();
// The running editor's text manager; null without an editor.
DimenTextManager* AppTextManager();
void setTheApp(EditorApp* app);

// What the command-line host asks of the set-up window: where its scripted user's last opening
// showed it, and a PNG of the window saved when the scripted input runs out while it is open.
struct SetUpWindowRecord {
    bool shown = false;
    int clientX = 0, clientY = 0, clientWidth = 0, clientHeight = 0;  // on the screen
    int viewerX = 0, viewerY = 0, viewerWidth = 0, viewerHeight = 0;
    // The modal loop ended without OK or Cancel (the scripted input ran out): closed as Cancel.
    bool endedWithoutCommand = false;
    // Else it closed with OK or Cancel, given by what: 1 the button, 2 the caption's close box
    // (Cancel), 3 the window destroyed while open (OK).
    bool closedWithOK = false;
    int closedBy = 0;
    bool screenshotSaved = false;
    char screenshotError[256] = {0};
};
// Empty or null: no screenshot.
void SetSetUpWindowScreenshot(const char* path);
const SetUpWindowRecord& LastSetUpWindowRecord();

// Installs the editor's services for the host bridge (once, at start-up): the renderer's hooks,
// the picking settings, the document's editor link, the animation texts, the instance services
// and the composition switches.
void InstallEditorServices();
// Takes back everything InstallEditorServices installed: each of those hooks gives its plain
// answer again (a program that installs them for a while, such as a test, ends with this).
void UninstallEditorServices();
// Installs the editor's services for its lifetime.
class EditorServicesScope {
public:
    EditorServicesScope() { InstallEditorServices(); }
    ~EditorServicesScope() { UninstallEditorServices(); }
    EditorServicesScope(const EditorServicesScope&) = delete;
    EditorServicesScope& operator=(const EditorServicesScope&) = delete;
};
// Test hook: how often QuickTime start-up was tried in this process.
int QuickTimeStartAttempts();
