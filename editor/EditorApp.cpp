// The editor application object of one effect instance.
#include "editor/EditorApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "animation/DimenTrackManager.h"
#include "core/BusyCursor.h"
#include "core/errors.h"
#include "document/DefaultsLibrary.h"
#include "document/ThumbnailBackgrounds.h"
#include "document/DocumentTexts.h"
#include "document/ItemClasses.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenSceneManager.h"
#include "document/Managers.h"
#include "editor/EditorTrackServices.h"
#include "editor/UIStrings.h"
#include "images/ImageCache.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"

namespace {

EditorApp* current = nullptr;
void* errorReserve = nullptr;
bool quickTimeTried = false;
int quickTimeAttempts = 0;

template <class T>
T* Made(T* p)
{
    if (!p)
        ThrowOutOfMemory();
    return p;
}

void FreeReserve()
{
    std::free(errorReserve);
    errorReserve = nullptr;
}

}  // namespace

EditorApp* theApp()
{
    return current;
}

void setTheApp(EditorApp* app)
{
    current = app;
    SetCurrentDocument(app ? app->document() : nullptr);
}

const char* getUIString(int n)
{
    EditorApp* app = theApp();
    if (!app || !app->uiStrings)
        return nullptr;
    return app->uiStrings->find(n);
}

int QuickTimeStartAttempts()
{
    return quickTimeAttempts;
}

EditorAppBase::~EditorAppBase()
{
}

EditorApp::EditorApp()
{
    setTheApp(this);
}

bool EditorApp::init(bool withInterface, bool)
{
    uiStrings = Made(new UIStringList());
    fillUIStrings(*uiStrings);
    savedUIState = SavedUIState();
    savedUIState.viewerMode = 1;
    savedUIState.viewerTool = 0;
    savedUIState.setUpTab = 2;
    RegisterDocumentItemClasses();
    // The defaults library and the thumbnail backgrounds, once per process
    // (a second call finds them made).
    CreateBuiltInImages();
    SetDocumentTextLookup(getUIString);
    sceneManager = Made(new DimenSceneManager());
    document_.sceneManager = sceneManager;
    prefs = Made(new DimenEditorPrefs());
    document_.prefs = prefs;
    prefs->initThumbnailRenderers();
    cameraViews = Made(new DimenCameraViewList());
    document_.cameraViews = cameraViews;
    objectManager = Made(new DimenObjectManager());
    document_.objectManager = objectManager;
    objectStyleManager = Made(new DimenObjectStyleManager());
    document_.objectStyleManager = objectStyleManager;
    materialManager = Made(new DimenMaterialManager());
    document_.materialManager = materialManager;
    lightManager = Made(new DimenLightManager());
    document_.lightManager = lightManager;
    lightingStyleManager = Made(new DimenLightingStyleManager());
    document_.lightingStyleManager = lightingStyleManager;
    trackServices_ = Made(new EditorTrackServices(this));
    trackManager = Made(new DimenTrackManager(trackServices_));
    document_.trackManager = trackManager;
    if (!withInterface)
        sceneManager->setSilent(true);
    if (!quickTimeTried) {
        // QuickTime is not installed on this platform: tried once, no error.
        quickTimeTried = true;
        ++quickTimeAttempts;
    }
    BusyCursor busy(true);
    setUpPane = nullptr;
    previewController = nullptr;
    panelCameraScene = Made(new SceneX("## ECW Pushed stuff ##"));
    setUpCameraScene = Made(new SceneX("## SetupWin Pushed stuff ##"));
    hostLightScene = Made(new SceneX("## Host Light Scene ##"));
    return true;
}

EditorApp::~EditorApp()
{
    if (current == this)
        SetCurrentDocument(&document_);
    delete hostLightScene;
    delete setUpCameraScene;
    delete panelCameraScene;
    clearEditedMaterial();
    ClearSpecialImageCache();
    setUpPane = nullptr;
    delete trackManager;
    delete trackServices_;
    delete lightingStyleManager;
    delete lightManager;
    delete materialManager;
    delete objectStyleManager;
    delete objectManager;
    delete cameraViews;
    delete prefs;
    delete sceneManager;
    delete uiStrings;
    if (current == this) {
        current = nullptr;
        SetCurrentDocument(nullptr);
    }
}

int EditorApp::runSetUpWindow()
{
    // No set-up window yet.
    return -1;
}

int EditorApp::runStartupDialog(void*)
{
    return -1;
}

int EditorApp::runGuarded()
{
    errorReserve = std::malloc(1000);
    if (!errorReserve)
        ThrowOutOfMemory();
    try {
        int r = runSetUpWindow();
        FreeReserve();
        return r;
    } catch (eBaseError) {
        reportError("Unable to complete the operation. (*5)", true);
    } catch (eDimenError e) {
        char text[256];
        std::snprintf(text, sizeof text, "Fatal Dimensiator error (%d) occurred during operation.",
                      static_cast<int>(e));
        reportError(text, true);
    } catch (...) {
        reportError("Unable to complete the operation. (*6)", true);
    }
    return 100;
}

void EditorApp::reportError(const char* message, bool callHook)
{
    FreeReserve();
    if (sceneManager && !sceneManager->isSilent())
        ShowMessage(message);
    if (callHook)
        onErrorReported();
}

void EditorApp::restoreEditedMaterial()
{
    if (!savedUIState.hasEditedMaterial || !sceneManager || !sceneManager->getScene())
        return;
    if (SceneItem* m = sceneManager->getScene()->findMaterial(savedUIState.editedMaterialName))
        m->setMarked(true);
}
