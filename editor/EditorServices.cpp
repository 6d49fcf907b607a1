// The editor's side of the host bridge: what the bridge needs of an instance.
#include "animation/AnimKeywords.h"
#include "document/DefaultsLibrary.h"
#include "document/DocumentTexts.h"
#include "document/ThumbnailRenders.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenSceneManager.h"
#include "document/CameraViews.h"
#include "document/Managers.h"
#include "editor/AnimationWindowAccess.h"
#include "editor/DimenMaterialEditorTab.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "host/DoDialog.h"
#include "editor/EditorApp.h"
#include "editor/EditorDocumentLink.h"
#include "editor/DimenViewerWindow.h"
#include "editor/EffectControlsPanel.h"
#include "editor/ProfileView.h"
#include "editor/UIStrings.h"
#include "host/EffectServices.h"
#include "host/LayerMaps.h"
#include "host/ParamExchange.h"
#include "objects/SceneObject.h"
#include "materials/ImageMap.h"
#include "render/DimenRenderView.h"
#include "render/GLEditorHooks.h"
#include "render/Picking.h"
#include "toolkit/qrTextPrompt.h"

namespace {

// The material editor page of the current instance's set-up window, while it exists.
DimenMaterialEditorTab* MaterialEditorTab()
{
    // Looked up on each call, because the pane can come and go between calls; callers must accept
    // null.
    EditorApp* app = theApp();
    return app && app->setUpPane ? app->setUpPane->materialEditorTab() : nullptr;
}

// The set-up window of the current instance, as the set-up dialog command runs it.
class EditorSetUpWindowOps final : public SetUpWindowOps {
public:
    bool openSetUpWindow() override { return theApp() && theApp()->openSetUpWindow(); }
    void rebuildViewer() override
    {
        // The editor's previewController is whichever was assigned last, so after
        // showEffectControlsPanel it is the panel's controller and not the set-up pane's.
        EditorApp* app = theApp();
        if (app && app->previewController)
            app->previewController->setUpViews();
    }
    // Without an editor the answer is -1, the same value the scene operations below give when they
    // have no scene manager.
    int runGuarded() override { return theApp() ? theApp()->runGuarded() : -1; }
    void objectsChanged() override
    {
        EditorApp* app = theApp();
        if (app && app->setUpPane)
            app->setUpPane->objectsChanged(true);
    }
    bool closeSetUpWindow() override { return theApp() && theApp()->closeSetUpWindow(); }
};

// The bridge's way into the editor. One object serves all instances: it holds no editor of its own
// and asks theApp() on each call, so makeCurrent decides which instance the other calls act on.
// Calls made with no current editor do nothing or give a plain answer such as null, false or -1.
class EditorServicesImpl final : public EffectInstanceServices {
public:
    SetUpWindowOps* setUpWindowOps() override { return &setUpWindow_; }
    qrWindow* effectControlsPanel() override { return theApp() ? theApp()->effectControlsPanel : nullptr; }
    qrWindow* showEffectControlsPanel(HWND hostWindow, const qrRect* area, bool newStyle,
                                      const qrColor* background) override
    {
        return theApp() ? theApp()->showEffectControlsPanel(hostWindow, area, newStyle, background) : nullptr;
    }
    bool takePreviewRedrawRequest() override
    {
        EditorApp* app = theApp();
        // Asking also clears the request, so one request is reported once; several requests made
        // before the call count as one.
        if (!app || !app->previewController || !app->previewController->redrawRequested)
            return false;
        app->previewController->redrawRequested = 0;
        return true;
    }
    qrWindow* previewViewer() override
    {
        EditorApp* app = theApp();
        return app && app->previewController ? app->previewController->viewer : nullptr;
    }
    void setPanelCameraEditable(bool editable) override
    {
        if (EffectControlsPanel* panel = theApp() ? theApp()->effectControlsPanel : nullptr)
            panel->setCameraEditable(editable);
    }
    void setPanelLightsEditable(bool editable) override
    {
        if (EffectControlsPanel* panel = theApp() ? theApp()->effectControlsPanel : nullptr)
            panel->setLightsEditable(editable);
    }
    void clearPanelLayerMaps() override
    {
        if (EffectControlsPanel* panel = theApp() ? theApp()->effectControlsPanel : nullptr)
            panel->layerMapNumbers().freeAll();
    }
    void addPanelLayerMap(int n) override
    {
        // The number is added to what the list already holds, so a refill has to begin with
        // clearPanelLayerMaps.
        if (EffectControlsPanel* panel = theApp() ? theApp()->effectControlsPanel : nullptr)
            panel->layerMapNumbers().append(n);
    }
    void resetLayerMapMenus() override
    {
        if (DimenMaterialEditorTab* tab = MaterialEditorTab())
            tab->resetLayerMapMenus();
    }
    void addLayerMapEntry(int n) override
    {
        if (DimenMaterialEditorTab* tab = MaterialEditorTab())
            tab->addLayerMapEntry(n);
    }
    void layerMapMenusFilled() override
    {
        // The map rows show the edited material's layer maps against the new entries.
        if (DimenMaterialEditorTab* tab = MaterialEditorTab())
            if (tab->editedSwatch())
                tab->reopenMaterial();
    }
    EditorApp* createEditor() override
    {
        // The editor is only constructed here: it is neither initialised nor made current.
        // initEditor does the first and makeCurrent the second, and the caller gives the editor
        // back through deleteEditor.
        EditorApp* app = new EditorApp();
        return app;
    }
    bool initEditor(EditorApp* editor) override { return editor && editor->init(true, false); }
    void deleteEditor(EditorApp* editor) override
    {
        if (!editor)
            return;
        // The editor is made current while it is deleted, so code its destructor reaches through
        // theApp() finds the right instance. Afterwards the former current editor returns, unless
        // it was the one deleted. With A current, deleting B leaves A current; deleting A leaves
        // none, so theApp() does not point at a deleted editor.
        EditorApp* keep = theApp() == editor ? nullptr : theApp();
        setTheApp(editor);
        delete editor;
        setTheApp(keep);
    }
    void makeCurrent(EditorApp* editor) override { setTheApp(editor); }
    EditorApp* current() override { return theApp(); }
    void applyHardShadingAngle() override
    {
        EditorApp* app = theApp();
        // Without an editor or its preferences the default angle stays as it was.
        if (app && app->prefs)
            SetDefaultHardShadingAngle(app->prefs->getHardShadingAngle());
    }
    void setSetUpShown(bool shown) override
    {
        if (DimenSceneManager* m = manager())
            m->setSetUpShown(shown);
    }
    bool isSetUpShown() override { return manager() && manager()->isSetUpShown(); }
    bool isSilent() override { return manager() && manager()->isSilent(); }
    int startSession() override
    {
        // The lambda may use manager() unchecked, because replacingScene has tested it before
        // running the lambda.
        return replacingScene([this] { return manager()->startSession(nullptr, true, false, false); });
    }
    int readFromMemory(PF_Handle handle, int offset, bool ask) override
    {
        // Capturing by reference is sound here: replacingScene runs the lambda before it returns
        // and does not keep it.
        return replacingScene([&] { return manager()->readFromMemory(handle, true, offset, ask); });
    }
    int writeToMemory(PF_Handle handle, int offset, int size, int* written) override
    {
        // Writing leaves the scene in place, so it does not go through replacingScene. Without a
        // manager the result is -1 and written is not set.
        return manager() ? manager()->writeToMemory(handle, offset, size, written, false, true, true) : -1;
    }
    int importStartupArtwork(void* window) override
    {
        EditorApp* app = theApp();
        // This test comes before the cameras are touched, so the early return has nothing to undo.
        if (!app || !app->objectManager)
            return 209;
        // The working cameras take the frame's shape (its pixel aspect included) before the
        // artwork comes in, so that the start-up view frames the artwork's whole box in the frame,
        // across and up.
        // They take their usual shape again afterwards (the project keeps it).
        DimenRenderView* view = manager() ? manager()->getRenderView() : nullptr;
        // Remembers whether the cameras were reshaped, so they are put back only in that case.
        bool fitted = false;
        if (app->cameraViews && view) {
            double w = 0, h = 0;
            view->getRenderSize(&w, &h);
            const double across = w * view->pixelAspect();
            // Both sizes must lie from 1 to below 1e9, which keeps the conversions to int in range
            // and also turns down zero and not-a-number sizes. The width is rounded, the height
            // cut off. A width of 720 at an aspect of 0.9 gives about 648, and a product of
            // 647.99998 still becomes 648 thanks to the added half.
            fitted = across >= 1 && across < 1e9 && h >= 1 && h < 1e9;
            if (fitted)
                app->cameraViews->fitCamerasToFrame(static_cast<int>(across + 0.5), static_cast<int>(h));
        }
        // The import runs even when the cameras were not fitted; the fitting changes only how the
        // artwork is framed.
        const int result = app->objectManager->importIllustratorFile(0, 0, window);
        // Done whatever the import's result, so an import that returns an error also leaves the
        // cameras in their usual shape.
        if (fitted)
            app->cameraViews->fitCamerasToFrame(0, 0);
        return result;
    }
    void clearSelection() override
    {
        if (EditorApp* app = theApp())
            if (app->objectManager)
                app->objectManager->clearSelection();
    }
    void selectObjectSet(int set) override
    {
        if (EditorApp* app = theApp())
            if (app->objectManager)
                app->objectManager->selectObjectSet(set);
    }
    void installLayerMapPlaceholder() override { InstallLayerMapPlaceholder(); }
    void setRenderSize(double width, double height) override
    {
        if (manager())
            manager()->getRenderView()->setRenderSize(width, height);
    }
    void setPixelAspect(float aspect) override
    {
        if (manager())
            manager()->getRenderView()->setPixelAspect(aspect);
    }
    void pushCameraAndLightsToBoth() override
    {
        EditorApp* app = theApp();
        if (!app || !app->cameraViews || !app->lightManager)
            return;
        // Both side scenes receive the same working camera and lights, so a later copy back from
        // either gives the values of this moment.
        app->cameraViews->copyActiveCameraTo(app->setUpCameraScene);
        app->cameraViews->copyActiveCameraTo(app->panelCameraScene);
        app->lightManager->copyLightsTo(app->setUpCameraScene);
        app->lightManager->copyLightsTo(app->panelCameraScene);
    }
    void pushForWriting() override
    {
        EditorApp* app = theApp();
        if (!app || !app->cameraViews || !app->lightManager)
            return;
        // First the working camera and lights are put aside in panelCameraScene, overwriting what
        // it held. Only then may the set-up scene's values replace them; the other way round, the
        // originals would be lost and restoreAfterWriting would bring back the replacements.
        app->cameraViews->copyActiveCameraTo(app->panelCameraScene);
        app->lightManager->copyLightsTo(app->panelCameraScene);
        // Each switch acts alone. With useCompCamera on and useCompLights off, the camera comes
        // from setUpCameraScene while the working lights stay as they are.
        if (app->useCompCamera)
            app->cameraViews->copyActiveCameraFrom(app->setUpCameraScene);
        if (app->useCompLights)
            app->lightManager->copyLightsFrom(app->setUpCameraScene);
    }
    void restoreAfterWriting() override
    {
        EditorApp* app = theApp();
        if (!app || !app->cameraViews || !app->lightManager)
            return;
        // Takes back what pushForWriting put aside, so the two belong together with nothing else
        // writing to panelCameraScene in between. Both parts are copied whatever the switches say;
        // a part that was not replaced gets its own values again.
        app->cameraViews->copyActiveCameraFrom(app->panelCameraScene);
        app->lightManager->copyLightsFrom(app->panelCameraScene);
    }

private:
    DimenSceneManager* manager()
    {
        EditorApp* app = theApp();
        return app ? app->sceneManager : nullptr;
    }
    // Runs an operation that replaces the scene: the timeline's rows let go of
    // its tracks before and are made again for the new scene's after.  -1
    // without a scene manager.
    template <class Replace>
    int replacingScene(Replace replace)
    {
        // Leaving before AnimationSceneGoing keeps the two timeline calls paired.
        if (!manager())
            return -1;
        AnimationSceneGoing();
        const int result = replace();
        // Called for error results too, since the rows were already let go and must be made again
        // for whatever scene is now there.
        AnimationSceneCame();
        return result;
    }
    EditorSetUpWindowOps setUpWindow_;
};

// The same lookup as EditorServicesImpl::manager(), as a free function because the hook lambdas
// below capture nothing and have no object to ask.
DimenSceneManager* CurrentManager()
{
    EditorApp* app = theApp();
    return app ? app->sceneManager : nullptr;
}

// What the OpenGL renderer and picking read of the current instance's document.
void InstallRendererHooks()
{
    // The hooks are filled in locally and handed over together at the end. Each looks up the
    // current editor when it is called, not when it is installed, so a change of editor needs no
    // new installation.
    GLEditorHooks hooks;
    hooks.currentScene = []() -> SceneX* {
        DimenSceneManager* m = CurrentManager();
        return m ? m->getScene() : nullptr;
    };
    hooks.renderView = []() -> DimenRenderView* {
        DimenSceneManager* m = CurrentManager();
        return m ? m->getRenderView() : nullptr;
    };
    hooks.backgroundImageMap = []() -> ImageMap* {
        DimenSceneManager* m = CurrentManager();
        // The cast is not checked at run time, so the manager's background map has to be an
        // ImageMap.
        return m ? static_cast<ImageMap*>(m->backgroundImageMap()) : nullptr;
    };
    hooks.activeCamera = []() -> Camera* {
        EditorApp* app = theApp();
        // Unlike previewCamera in the document link, this asks the camera-view list and does not
        // depend on a preview controller.
        return app && app->cameraViews ? app->cameraViews->activeCamera() : nullptr;
    };
    hooks.highQualityTextures = []() -> bool {
        EditorApp* app = theApp();
        return app && app->prefs && app->prefs->highQualityGLTextures != 0;
    };
    hooks.isOffline = []() -> bool {
        DimenSceneManager* m = CurrentManager();
        return m && m->cameraOffline();
    };
    hooks.bannerTexture = [](int* width, int* height) -> unsigned {
        EditorApp* app = theApp();
        // Without a pane the answer is 0 and the sizes are not written, so a caller should look at
        // the result before using them.
        if (!app || !app->setUpPane)
            return 0;
        const unsigned name = app->setUpPane->badgeTexture();
        // Either size pointer may be null when the caller does not need that size.
        if (width)
            *width = app->setUpPane->badgeWidth();
        if (height)
            *height = app->setUpPane->badgeHeight();
        return name;
    };
    hooks.setUpPaneKey = [](qrEvent& event) -> bool {
        EditorApp* app = theApp();
        // The key reaches the pane only if there is one; otherwise the answer is false, as for a
        // key the pane did not take.
        return app && app->setUpPane && app->setUpPane->onKeyDown(event);
    };
    hooks.libraryObject = LibraryObject;
    hooks.profileView = []() -> const ProfileDrawingSource* {
        DimenPreviewController* controller = CurrentPreviewController();
        return controller ? controller->profileView : nullptr;
    };
    SetGLEditorHooks(hooks);
    // Picking gets its settings through a separate accessor, outside the hooks structure, so
    // UninstallEditorServices has to clear it separately.
    SetPickSettingsAccessor([]() -> RenderSettings* {
        DimenSceneManager* m = CurrentManager();
        return m && m->getRenderView() ? m->getRenderView()->getRenderSettings() : nullptr;
    });
}

}  // namespace

void InstallEditorServices()
{
    InstallRendererHooks();
    SetDocumentEditorLink(&TheEditorDocumentLink());
    // The animation records and the document's messages show interface texts of the current
    // editor.
    SetAnimTextHook(getUIString);
    SetDocumentTextLookup(getUIString);
    // Swatches and style thumbnails render through the document's thumbnail renders.
    InstallThumbnailRenderer();
    // A prompt disables the current editor's set-up pane while it runs.
    SetPromptOwnerHook([]() -> HWND {
        EditorApp* app = theApp();
        return app && app->setUpPane ? app->setUpPane->hwnd() : nullptr;
    });
    // Static because the bridge is given its address, which must outlive this call. Installing
    // again after UninstallEditorServices hands over the same object.
    static EditorServicesImpl services;
    InstallEffectInstanceServices(&services);
    InstallCompSwitchesAccess([]() -> CompSwitches {
        // Stand in for an editor's switches so that the two pointers can be followed even when
        // there is none. They are static, so a value written to them stays for later calls without
        // an editor.
        static bool noCamera = false, noLights = false;
        EditorApp* app = theApp();
        if (!app)
            return CompSwitches{&noCamera, &noLights, nullptr};
        // The pointers lead straight to the current editor's members, so writing through them
        // changes what pushForWriting and the panel's creation read. They are good only as long as
        // that editor lives and should be fetched again after a change of editor.
        return CompSwitches{&app->useCompCamera, &app->useCompLights, app->hostLightScene};
    });
}

void UninstallEditorServices()
{
    // Default-constructed hooks replace the editor's. Each installation made by
    // InstallEditorServices needs its counterpart here, so a hook added there must be cleared here
    // as well.
    SetGLEditorHooks(GLEditorHooks());
    SetPickSettingsAccessor(nullptr);
    SetDocumentEditorLink(nullptr);
    SetAnimTextHook(nullptr);
    SetDocumentTextLookup(nullptr);
    SetThumbnailRenderer(nullptr);
    SetPromptOwnerHook(nullptr);
    InstallEffectInstanceServices(nullptr);
    InstallCompSwitchesAccess(nullptr);
}
