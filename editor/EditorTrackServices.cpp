// The editor's side of the track manager.
#include "editor/EditorTrackServices.h"

#include "core/FilePath.h"
#include "document/CameraViews.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenSceneManager.h"
#include "document/ObjectManager.h"
#include "editor/DimenObjectListTab.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/EditorApp.h"
#include "editor/UIStrings.h"
#include "materials/Camera.h"
#include "render/DimenRenderView.h"

// The scene manager is looked up through app_ at the time of the call and may be null, in which
// case the caller gets a null scene and must allow for it.
SceneX* EditorTrackServices::currentScene()
{
    return app_->sceneManager ? app_->sceneManager->getScene() : nullptr;
}

bool EditorTrackServices::cameraOffline()
{
    // Without a scene manager the camera counts as online.
    return app_->sceneManager && app_->sceneManager->cameraOffline();
}

void EditorTrackServices::saveCameraState(Camera* camera)
{
    if (app_->sceneManager)
        app_->sceneManager->saveCameraState(camera);
}

void EditorTrackServices::restoreOfflineCamera(Camera* camera)
{
    if (app_->sceneManager)
        app_->sceneManager->restoreOfflineCamera(camera);
}

void EditorTrackServices::clearSavedCameraState()
{
    if (app_->sceneManager)
        app_->sceneManager->clearSavedCameraState();
}

Camera* EditorTrackServices::activeCamera()
{
    return app_->cameraViews ? app_->cameraViews->activeCamera() : nullptr;
}

void EditorTrackServices::fitCamerasToFrame()
{
    if (app_->cameraViews)
        app_->cameraViews->fitCamerasToFrame(0, 0);
}

bool EditorTrackServices::usesBackgroundMedia()
{
    // The scene manager and its render view can each be missing, and either case answers false.
    DimenRenderView* view = app_->sceneManager ? app_->sceneManager->getRenderView() : nullptr;
    return view && view->useBackgroundMedia();
}

void EditorTrackServices::setHostFrame(int width, int height, double pixelAspect)
{
    DimenRenderView* view = app_->sceneManager ? app_->sceneManager->getRenderView() : nullptr;
    if (!view)
        return;
    // The host's pixel aspect goes into the view's pixel aspect alone; the draw pixel aspect is
    // held at 1. With no render view the whole call does nothing, and the values are not kept for
    // a later view.
    view->getDrawState()->frameAspect = 0.0f;
    view->setPixelAspect(static_cast<float>(pixelAspect));
    view->setDrawPixelAspect(1.0f);
    view->setRenderSize(width, height);
}

void EditorTrackServices::deleteSelectedItems()
{
    if (app_->objectManager)
        app_->objectManager->deleteSelection(false, true);
}

void EditorTrackServices::duplicateObjects(const char*, const SceneItemList& sources, SceneItemList* copies)
{
    // The track name is ignored. With a null copies list nothing is duplicated at all, since the
    // new items could not be handed back.
    if (app_->objectManager && copies)
        app_->objectManager->duplicateForTrack(sources, *copies);
}

void EditorTrackServices::selectByName(const char* name, bool additive)
{
    if (!app_->objectManager || !name)
        return;
    // The selection is cleared before the name is looked up, so a name the scene does not have
    // leaves nothing selected unless additive is set. A null name returns earlier and leaves the
    // selection as it was.
    if (!additive)
        app_->objectManager->clearSelection();
    SceneX* scene = currentScene();
    SceneItem* item = scene ? scene->findItem(name) : nullptr;
    if (scene && item)
        scene->addToSelection(item);
}

void EditorTrackServices::updateCurrentObject()
{
    if (app_->objectManager)
        app_->objectManager->updateCurrentObject();
}

qrWindow* EditorTrackServices::setUpPaneWindow()
{
    return app_->setUpPane;
}

void EditorTrackServices::refreshObjectList()
{
    if (app_->setUpPane)
        app_->setUpPane->objectListTab()->rebuildObjectMenu();
}

void EditorTrackServices::requestPreviewRedraw()
{
    if (app_->setUpPane && app_->setUpPane->previewController())
        app_->setUpPane->previewController()->requestPreviewRedraw();
}

void EditorTrackServices::takeCameraOffline()
{
    // A camera that is already offline ends the call here, so the pane is not sent the command a
    // second time.
    if (!app_->sceneManager || app_->sceneManager->cameraOffline())
        return;
    if (app_->setUpPane)
        app_->setUpPane->sendEvent(kCommandCameraOffline, 0, kEventCommand);
    else
        app_->sceneManager->setCameraOffline(true);
}

const char* EditorTrackServices::uiString(int number)
{
    // A number without a text gives an empty string, so callers need no null check.
    const char* text = getUIString(number);
    return text ? text : "";
}

std::string EditorTrackServices::presetPath(const char* folder, const char* name)
{
    FilePath path;
    // An empty string tells the caller that there are no preferences or that they gave no path.
    if (!app_->prefs || !app_->prefs->animatorPresetPath(folder, name, path))
        return std::string();
    // The text is copied out because path is local and its characters end with it.
    return std::string(path.cStr());
}
