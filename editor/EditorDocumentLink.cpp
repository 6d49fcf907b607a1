/*
 * Passes the document's requests on to whatever editor windows exist at that moment. The link
 * keeps no state: every call looks up the current editor or the current preview controller again,
 * so it follows a change of editor and windows that come and go. Viewer settings, the camera and
 * the profile view go through the current controller, while page updates and window placement go
 * through the set-up pane or the effect-controls panel. Where the target does not exist, commands
 * do nothing and queries answer false or null, so the document can call without knowing which
 * windows are open.
 */
#include "editor/EditorDocumentLink.h"

#include "editor/EffectControlsPanel.h"
#include "editor/RenderSettingsTab.h"

#include "editor/DimenSetUpPane.h"

#include "editor/DimenPreviewController.h"
#include "editor/DimenTabPages.h"
#include "editor/DragManipulator.h"
#include "document/DimenSceneManager.h"
#include "editor/EditorApp.h"
#include "editor/ProfileView.h"
#include "materials/Camera.h"
#include "render/GLEditorHooks.h"
#include "scene/SceneX.h"

void EditorDocumentLink::requestPreviewRedraw()
{
    if (DimenPreviewController* c = CurrentPreviewController())
        c->requestPreviewRedraw();
}

void EditorDocumentLink::rebuildObjectList()
{
    EditorApp* app = theApp();
    if (app && app->setUpPane)
        app->setUpPane->objectListTab()->rebuildObjectMenu();
}

void EditorDocumentLink::currentObjectChanged()
{
    EditorApp* app = theApp();
    DimenSetUpPane* pane = app ? app->setUpPane : nullptr;
    if (!pane)
        return;
    pane->objectListTab()->updateFromCurrentObject();
    pane->vectorObjectTab()->updateFromSelection();
    pane->importedObjectTab()->updateFromSelection();
    // The redraw comes after both vector object and imported object pages are updated, so it shows
    // the new selection.
    pane->vectorObjectTab()->redraw();
}

bool EditorDocumentLink::previewSettings(int* mode, int* tool, int* axisMode)
{
    DimenPreviewController* c = CurrentPreviewController();
    // On false the three outputs are left untouched, so a caller must not read them without
    // checking the result.
    if (!c)
        return false;
    *mode = c->viewerMode;
    *tool = c->viewerTool;
    *axisMode = c->objectAxisMode;
    return true;
}

void EditorDocumentLink::setViewerMode(int mode)
{
    if (DimenPreviewController* c = CurrentPreviewController())
        c->setViewerMode(mode);
}

void EditorDocumentLink::setViewerTool(int tool)
{
    if (DimenPreviewController* c = CurrentPreviewController())
        c->setViewerTool(tool);
}

void EditorDocumentLink::setObjectAxisMode(int mode)
{
    if (DimenPreviewController* c = CurrentPreviewController())
        c->setObjectAxisMode(mode);
}

CameraX* EditorDocumentLink::previewCamera()
{
    // The scene manipulator's camera, while it is a camera of the current scene: a new session
    // replaces the scene before the views are made anew.
    DimenPreviewController* c = CurrentPreviewController();
    if (!c || !c->sceneController)
        return nullptr;
    EditorApp* app = theApp();
    // With a scene manager its scene decides, even if that is null; the renderer's current scene
    // is used only when there is no editor or no manager.
    SceneX* scene = app && app->sceneManager ? app->sceneManager->getScene() : GLCurrentScene();
    Camera* camera = c->sceneController->camera();
    // The controller's camera pointer is only compared, never followed, because it may belong to a
    // scene already replaced. The camera returned is taken from the scene's own list, and is null
    // if it is not a CameraX.
    for (int i = 0; scene && camera && i < scene->cameraCount(); ++i)
        if (scene->camera(i) == camera)
            return dynamic_cast<CameraX*>(scene->camera(i));
    return nullptr;
}

DocumentProfileView* EditorDocumentLink::profileView()
{
    DimenPreviewController* c = CurrentPreviewController();
    return c && c->profileView ? c->profileView->documentView() : nullptr;
}

EditorDocumentLink& TheEditorDocumentLink()
{
    // Made on the first call and kept until the program ends, so the pointer handed to
    // SetDocumentEditorLink stays valid.
    static EditorDocumentLink link;
    return link;
}

bool EditorDocumentLink::setUpWindowFrame(int* x, int* y, int* width, int* height)
{
    EditorApp* app = theApp();
    DimenSetUpPane* pane = app ? app->setUpPane : nullptr;
    if (!pane)
        return false;
    // The position is the outer window's but the size is the client area's. placeSetUpWindow takes
    // the same mixture, so a frame read here can be given back unchanged.
    RECT outer{0, 0, 0, 0};
    GetWindowRect(pane->hwnd(), &outer);
    qrRect client;
    pane->getClientRect(client);
    *x = outer.left;
    *y = outer.top;
    *width = client.width();
    *height = client.height();
    return true;
}

void EditorDocumentLink::placeSetUpWindow(int x, int y, int width, int height)
{
    EditorApp* app = theApp();
    DimenSetUpPane* pane = app ? app->setUpPane : nullptr;
    if (!pane)
        return;
    // The size is the client area's: the frame around it is added.
    RECT outer{0, 0, 0, 0}, inner{0, 0, 0, 0};
    GetWindowRect(pane->hwnd(), &outer);
    GetClientRect(pane->hwnd(), &inner);
    // GetClientRect starts at 0,0, so inner.right and inner.bottom are the client size, and outer
    // minus inner is the border. With an outer window of 816 by 639 and a client area of 800 by
    // 600, asking for 1000 by 700 sets 1016 by 739.
    SetWindowPos(pane->hwnd(), nullptr, x, y, width + (outer.right - outer.left) - inner.right,
                 height + (outer.bottom - outer.top) - inner.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// Null without an editor or a set-up pane, which turns the render page methods below into no-ops.
RenderSettingsTab* RenderPage()
{
    EditorApp* app = theApp();
    return app && app->setUpPane ? app->setUpPane->renderTab() : nullptr;
}

}  // namespace

void EditorDocumentLink::rebuildPanelPreview()
{
    EditorApp* app = theApp();
    EffectControlsPanel* panel = app ? app->effectControlsPanel : nullptr;
    if (!panel)
        return;
    // Works on the panel's own controller, whichever one is current. The menu is refilled after
    // the views are set up, the same order as when the panel is first made.
    panel->controller()->setUpViews();
    panel->refillViewsMenu();
}

void EditorDocumentLink::panelAdoptTool()
{
    EditorApp* app = theApp();
    if (app && app->effectControlsPanel)
        app->effectControlsPanel->controller()->applyViewerTool(false);
}

void EditorDocumentLink::refreshSetUpPages()
{
    EditorApp* app = theApp();
    if (app && app->setUpPane)
        app->setUpPane->refreshPages();
}

void EditorDocumentLink::refreshRenderPage()
{
    if (RenderSettingsTab* page = RenderPage())
        page->syncWithScene();
}

void EditorDocumentLink::refillRenderPageViews()
{
    if (RenderSettingsTab* page = RenderPage())
        page->refreshViewsMenu();
}

void EditorDocumentLink::showRenderPageLensType(const char* type)
{
    if (RenderSettingsTab* page = RenderPage())
        page->showLensType(type);
}

void EditorDocumentLink::showRenderPageBackground(const ColorRGBA& colour)
{
    if (RenderSettingsTab* page = RenderPage())
        page->setBackgroundSwatch(colour);
}

void EditorDocumentLink::redrawRenderPage()
{
    if (RenderSettingsTab* page = RenderPage())
        page->redraw();
}

void EditorDocumentLink::resetRenderPageMenus()
{
    if (RenderSettingsTab* page = RenderPage())
        page->resetMenus();
}

void EditorDocumentLink::rebuildSetUpPreview()
{
    EditorApp* app = theApp();
    DimenSetUpPane* pane = app ? app->setUpPane : nullptr;
    if (!pane)
        return;
    pane->releasePreviewTextures();
    // The pane's own controller is used here, since the current one may be the panel's after
    // showEffectControlsPanel.
    pane->previewController()->setUpViews();
}
