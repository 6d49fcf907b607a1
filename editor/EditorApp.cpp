// The editor application object of one effect instance.
#include "editor/EditorApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/BusyCursor.h"
#include "animation/DimenTrackManager.h"
#include "core/errors.h"
#include "document/DefaultsLibrary.h"
#include "document/ThumbnailBackgrounds.h"
#include "document/DocumentTexts.h"
#include "document/ItemClasses.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenSceneManager.h"
#include "document/Managers.h"
#include "document/CameraViews.h"
#include "document/DimenLightManager.h"
#include "document/DimenMaterialManager.h"
#include "document/ObjectManager.h"
#include "editor/AnimationWindowAccess.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/DimenStartupDialog.h"
#include "toolkit/qrBitmapTabBar.h"
#include "editor/DimenTabPages.h"
#include "editor/DimenToolPalette.h"
#include "editor/DimenViewerWindow.h"
#include "editor/EditorTrackServices.h"
#include "editor/EffectControlsPanel.h"
#include "editor/UIStrings.h"
#include "toolkit/qrStringTable.h"
#include "images/ImageCache.h"
#include "platform/win/scripted_user.h"
#include "scene/SceneX.h"
#include "scene/text/DimenTextManager.h"
#include "toolkit/Alerts.h"
#include "toolkit/ModalLoop.h"
#include "render/DimenRenderView.h"
#include "materials/Camera.h"

namespace {

EditorApp* current = nullptr;
SetUpWindowRecord lastRecord;
std::string screenshotPath;
// The largest stored set-up window side that is used.
const int kLargestWindowSide = 8192;
void* errorReserve = nullptr;
bool quickTimeTried = false;
int quickTimeAttempts = 0;

void FreeReserve()
{
    std::free(errorReserve);
    errorReserve = nullptr;
}

// The interface texts are the same for every instance: one table for the process, filled once.
qrStringTable* SharedUIStrings()
{
    static qrStringTable* const table = [] {
        qrStringTable* made = Made(new qrStringTable());
        fillUIStrings(*made);
        return made;
    }();
    return table;
}

}  // namespace

EditorApp* theApp()
{
    return current;
}

DimenObjectManager* AppObjectManager()
{
    return current ? current->objectManager : nullptr;
}

DimenSetUpPane* AppSetUpPane()
{
    return current ? current->setUpPane : nullptr;
}

DimenTextManager* AppTextManager()
{
    return current ? current->textManager : nullptr;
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

EditorApp::EditorApp() : textManager(Made(new (std::nothrow) DimenTextManager()))
{
    setTheApp(this);
}

bool EditorApp::init(bool withInterface, bool)
{
    uiStrings = SharedUIStrings();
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
    delete effectControlsPanel;
    effectControlsPanel = nullptr;
    document_.panelExists = false;
    delete textManager;
    textManager = nullptr;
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
    if (current == this) {
        current = nullptr;
        SetCurrentDocument(nullptr);
    }
}

bool EditorApp::openSetUpWindow()
{
    WindowRect frame;
    frame.x = 9;
    frame.y = 28;
    frame.width = 749;
    frame.height = 557;
    closeSetUpWindow();
    if (!IsControlKeyDown() && sceneManager) {
        // A size beyond any screen (a damaged project) keeps the default frame.
        const WindowRect stored = sceneManager->getOptionsWindowRect();
        if (stored.width > 0 && stored.height > 0 && stored.width <= kLargestWindowSide &&
            stored.height <= kLargestWindowSide)
            frame = stored;
    }
    setUpPane = nullptr;
    previewController = nullptr;
    setUpPane = new DimenSetUpPane(qrRect(0, 0, frame.width, frame.height), getUIString(2), false);
    document_.setUpWindowExists = true;
    previewController = setUpPane->previewController();
    if (frame.x < 10000)
        setUpPane->moveTo(frame.x, frame.y);
    return true;
}

bool EditorApp::closeSetUpWindow()
{
    CloseAnimationWindow();
    if (sceneManager)
        sceneManager->setCameraOffline(false);
    DimenSetUpPane* pane = setUpPane;
    setUpPane = nullptr;
    document_.setUpWindowExists = false;
    if (pane && CurrentPreviewController() == pane->previewController())
        SetCurrentPreviewController(nullptr);
    delete pane;
    previewController = effectControlsPanel ? effectControlsPanel->controller() : nullptr;
    return true;
}

void EditorApp::saveUIState()
{
    if (previewController) {
        savedUIState.viewerMode = previewController->viewerMode;
        savedUIState.viewerTool = previewController->viewerTool;
        savedUIState.objectAxisMode = previewController->objectAxisMode != 0;
    }
    if (!setUpPane)
        return;
    savedUIState.setUpTab = setUpPane->rightTabIndex();
    MaterialX* edited = setUpPane->materialEditorTab()->editedMaterial();
    SceneItem* item = reinterpret_cast<SceneItem*>(edited);
    if (!item) {
        savedUIState.hasEditedMaterial = false;
        return;
    }
    savedUIState.hasEditedMaterial = true;
    std::snprintf(savedUIState.editedMaterialName, sizeof savedUIState.editedMaterialName, "%s", item->name());
    item->setBuiltIn(true);
}

void EditorApp::restoreUIState()
{
    if (previewController && setUpPane) {
        previewController->setViewerMode(savedUIState.viewerMode);
        previewController->setViewerTool(savedUIState.viewerTool);
        previewController->setObjectAxisMode(savedUIState.objectAxisMode ? 1 : 0);
        previewController->toolPalette->setModeAndTool(savedUIState.viewerMode, savedUIState.viewerTool, true,
                                                       true);
    }
    if (!setUpPane)
        return;
    setUpPane->objectListTab()->rebuildObjectMenu();
    if (savedUIState.viewerMode != ViewerLight) {
        setUpPane->tabStrip()->setSelectedTab(savedUIState.setUpTab == 3 ? 0 : savedUIState.setUpTab);
        setUpPane->selectTab(savedUIState.setUpTab, true);
    }
    setUpPane->vectorObjectTab()->updateFromSelection();
    // The material edited at the last opening is edited again.
    SceneX* scene = sceneManager ? sceneManager->getScene() : nullptr;
    SceneItem* edited = savedUIState.hasEditedMaterial && scene && materialManager
                            ? scene->findMaterial(savedUIState.editedMaterialName)
                            : nullptr;
    if (edited) {
        DimenMaterialStyle* swatch = materialManager->findSwatchForItem(edited);
        if (!swatch)
            swatch = materialManager->addMaterialSwatch(edited);
        if (swatch)
            setUpPane->materialEditorTab()->editMaterial(swatch);
    }
}

namespace {

// The camera and the seven lights of the current scene into (from) a snapshot scene.
void PushCameraAndLights(EditorApp* app, SceneX* to, bool camera, bool lights)
{
    if (camera && app->cameraViews)
        app->cameraViews->copyActiveCameraTo(to);
    if (lights && app->lightManager)
        app->lightManager->copyLightsTo(to);
}

void PopCameraAndLights(EditorApp* app, SceneX* from)
{
    if (app->cameraViews)
        app->cameraViews->copyActiveCameraFrom(from);
    if (app->lightManager)
        app->lightManager->copyLightsFrom(from);
}

}  // namespace

void SetSetUpWindowScreenshot(const char* path)
{
    screenshotPath = path ? path : "";
}

const SetUpWindowRecord& LastSetUpWindowRecord()
{
    return lastRecord;
}

namespace {

void RecordShownWindow(DimenSetUpPane* pane)
{
    lastRecord = SetUpWindowRecord();
    lastRecord.shown = true;
    POINT origin{0, 0};
    ClientToScreen(pane->hwnd(), &origin);
    qrRect client;
    pane->getClientRect(client);
    lastRecord.clientX = origin.x;
    lastRecord.clientY = origin.y;
    lastRecord.clientWidth = client.width();
    lastRecord.clientHeight = client.height();
    DimenViewerWindow* viewer = pane->previewController()->viewer;
    POINT corner{0, 0};
    ClientToScreen(viewer->hwnd(), &corner);
    qrRect view;
    viewer->getClientRect(view);
    lastRecord.viewerX = corner.x;
    lastRecord.viewerY = corner.y;
    lastRecord.viewerWidth = view.width();
    lastRecord.viewerHeight = view.height();
}

// The loop ended without OK or Cancel: the window is kept as a picture when asked, and closes as
// Cancel.
void RecordUnfinishedWindow(DimenSetUpPane* pane)
{
    lastRecord.endedWithoutCommand = true;
    if (screenshotPath.empty())
        return;
    std::string error;
    lastRecord.screenshotSaved = dmxwin::SaveWindowPNG(pane->hwnd(), screenshotPath, &error);
    std::snprintf(lastRecord.screenshotError, sizeof lastRecord.screenshotError, "%s", error.c_str());
}

// OK or Cancel closed the window: which, and by what.
void RecordClosedWindow(DimenSetUpPane* pane)
{
    lastRecord.closedWithOK = pane->closedWithOK();
    switch (pane->closer()) {
    case SetUpCloser::Button: lastRecord.closedBy = 1; break;
    case SetUpCloser::CloseBox: lastRecord.closedBy = 2; break;
    case SetUpCloser::Destroyed: lastRecord.closedBy = 3; break;
    case SetUpCloser::None: lastRecord.closedBy = 0; break;
    }
}

// The steps of a run of the set-up window that are undone on every way out,
// the failures included: each is noted as it is taken, and the close-down
// undoes those taken.  Closed down after the modal loop, the window also
// hands back the selection, the cameras, the swatch libraries and its place;
// left without that (a failure), the document stays as the failing
// operation left it.
class SetUpWindowRun {
public:
    SetUpWindowRun(EditorApp* app, DimenSetUpPane* pane, bool openedHere)
        : app_(app), pane_(pane), openedHere_(openedHere)
    {
    }
    ~SetUpWindowRun()
    {
        if (closed_)
            return;
        try {
            closeDown(false);
        } catch (...) {
        }
    }
    SetUpWindowRun(const SetUpWindowRun&) = delete;
    SetUpWindowRun& operator=(const SetUpWindowRun&) = delete;

    // The panel's camera and lights pushed into the scene.
    void pushPanelCamera()
    {
        PushCameraAndLights(app_, app_->panelCameraScene, !app_->useCompCamera, !app_->useCompLights);
        panelPushed_ = true;
    }
    // The document as the window opens on it, for Cancel.
    void takeSnapshot()
    {
        snapshotTaken_ = true;
        pane_->takeCancelSnapshot();
    }
    // The window's preview controller made the current one.
    void switchController()
    {
        remembered_ = CurrentPreviewController();
        app_->previewController = pane_->previewController();
        SetCurrentPreviewController(app_->previewController);
        controllerSwitched_ = true;
    }
    // The close-down after the modal loop.
    void finish() { closeDown(true); }

private:
    void closeDown(bool afterLoop)
    {
        closed_ = true;
        if (afterLoop && app_->setUpPane)
            handBack();
        restoreController();
        if (snapshotTaken_)
            endSnapshot(afterLoop);
        if (afterLoop && app_->sceneManager)
            keepPlace();
        if (panelPushed_ && app_->panelCameraScene) {
            panelPushed_ = false;
            PopCameraAndLights(app_, app_->panelCameraScene);
        }
        const qrRect noArea;
        const qrColor black(6);
        app_->showEffectControlsPanel(nullptr, &noArea, false, &black);
        // The working cameras go back to the frame that is current now, as a read of the document
        // fits them: the window's own fit does not outlive it, so a document closed with OK reads
        // back unchanged and a cancelled one is put back as it was.
        if (afterLoop && app_->cameraViews)
            app_->cameraViews->fitCamerasToFrame(0, 0);
        if (openedHere_) {
            openedHere_ = false;
            app_->closeSetUpWindow();
        }
    }
    // The selection kept, the set-up camera pushed back on OK, the swatch libraries saved and the
    // scene's unused items deleted.
    void handBack()
    {
        if (app_->objectManager) {
            app_->objectManager->saveSelection();
            app_->objectManager->clearSelection();
        }
        if (pane_->closedWithOK() && app_->setUpCameraScene)
            PushCameraAndLights(app_, app_->setUpCameraScene, true, true);
        if (DimenSceneManager* scenes = app_->sceneManager) {
            scenes->saveAllSwatchLibraries();
            if (scenes->getScene())
                scenes->getScene()->deleteUnusedItems(1);
        }
    }
    void restoreController()
    {
        if (!controllerSwitched_)
            return;
        app_->previewController = app_->effectControlsPanel ? app_->effectControlsPanel->controller()
                                                            : remembered_;
        SetCurrentPreviewController(app_->previewController);
        controllerSwitched_ = false;
    }
    void endSnapshot(bool afterLoop)
    {
        snapshotTaken_ = false;
        if (afterLoop) {
            // Cancel puts back the document the window opened on: the timeline's rows let go of
            // the tracks it replaces and are made again for the ones read back.
            AnimationSceneGoing();
            pane_->finishCancelSnapshot();
            AnimationSceneCame();
        } else {
            pane_->discardCancelSnapshot();
        }
    }
    void keepPlace()
    {
        qrRect frame;
        pane_->getWindowRect(frame);
        qrRect client;
        pane_->getClientRect(client);
        app_->sceneManager->setOptionsWindowRect(frame.left(), frame.top(), client.width(), client.height());
    }

    EditorApp* app_;
    DimenSetUpPane* pane_;
    bool openedHere_;
    bool closed_ = false;
    bool panelPushed_ = false;
    bool snapshotTaken_ = false;
    bool controllerSwitched_ = false;
    DimenPreviewController* remembered_ = nullptr;
};

}  // namespace

bool EditorApp::openSetUpWindowForRun()
{
    if (setUpPane)
        return false;
    openSetUpWindow();
    if (sceneManager)
        sceneManager->applyLoadedSettings(true);
    // The layer maps the effect-controls panel lists reach the scene and the map menus.
    if (effectControlsPanel) {
        SceneX* scene = sceneManager ? sceneManager->getScene() : nullptr;
        qrqrArray<int>& maps = effectControlsPanel->layerMapNumbers();
        for (int i = 0; i < maps.count(); ++i) {
            if (scene)
                scene->ensureExternalMap(maps.item(i));
            char entry[32];
            std::snprintf(entry, sizeof entry, "Layer Map %d", maps.item(i));
            setUpPane->materialEditorTab()->addLayerMapEntry(entry);
        }
    }
    if (previewController)
        previewController->setUpViews();
    return true;
}

void EditorApp::prepareSetUpViews()
{
    if (objectManager) {
        objectManager->clearSelection();
        objectManager->restoreSelection();
    }
    previewController->setUpViews();
    if (previewController->isProfileMode())
        previewController->toggleProfileMode(0, false);
    if (setUpCameraScene)
        PopCameraAndLights(this, setUpCameraScene);
    Camera* active = cameraViews ? cameraViews->activeCamera() : nullptr;
    if (active && active->mode() == 3) {
        active->setDefaults();
        active->frameAll(0.1);
    }
    SetFocus(nullptr);
    restoreEditedMaterial();
    setUpPane->syncWithScene();
    if (cameraViews && sceneManager && sceneManager->getRenderView()) {
        double w = 0, h = 0;
        sceneManager->getRenderView()->getRenderSize(&w, &h);
        cameraViews->fitCamerasToFrame(static_cast<int>(w), static_cast<int>(h));
    }
    restoreUIState();
}

int EditorApp::runSetUpWindow()
{
    const bool openedHere = openSetUpWindowForRun();
    DimenSetUpPane* pane = setUpPane;
    // The bins show the swatch libraries as their folders hold them. A document read by the host
    // leaves the grids empty (the read's search for new swatch files empties them after it), and
    // the window's pages and its close write each library's index from its grid. The material
    // the editor showed at the last closing is kept through the read's sweep of unused items.
    if (sceneManager) {
        restoreEditedMaterial();
        sceneManager->reloadSwatchLibrariesForSetUp();
    }
    pane->renderTab()->refreshControls();
    pane->refreshPages();

    SetUpWindowRun run(this, pane, openedHere);
    if (panelCameraScene)
        run.pushPanelCamera();
    run.takeSnapshot();
    run.switchController();
    prepareSetUpViews();
    pane->show();
    SetFocus(pane->hwnd());
    RecordShownWindow(pane);
    // Its place is told by its own record.
    const int result = RunModalLoop(pane->hwnd(), pane->accelerators(), false);
    if (!pane->endedByCommand())
        RecordUnfinishedWindow(pane);
    else
        RecordClosedWindow(pane);
    if (sceneManager) {
        sceneManager->captureSwatchViews();
        sceneManager->writePrefs();
    }
    saveUIState();
    pane->releasePreviewTextures();
    pane->hide();
    run.finish();
    return result;
}

int EditorApp::runStartupDialog(void* owner)
{
    const qrRect frame(0, 0, 294, 214 - 36);
    std::unique_ptr<DimenStartupDialog> dialog(new (std::nothrow) DimenStartupDialog(&frame, "3D Dimensiator"));
    if (!dialog)
        ThrowOutOfMemory();
    HWND* ownerWindow = static_cast<HWND*>(owner);
    if (ownerWindow && *ownerWindow)
        SetParent(dialog->hwnd(), *ownerWindow);
    SetFocus(dialog->hwnd());
    RunModalLoop(dialog->hwnd());
    const int r = dialog->result();
    dialog.reset();
    return r == 0 && sceneManager && sceneManager->getScene() ? 0 : -1;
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
        m->setBuiltIn(true);
}
