// What the track manager uses of the editor instance it belongs to: the
// current scene, the active camera and its offline state, the render view,
// the object manager, the set-up pane, the interface texts and the preset
// folders.  The editor gives each manager its implementation when it makes
// it; tests give a fake.
#pragma once

#include <string>

#include "scene/SceneX.h"

class Camera;
class qrWindow;

class DimenTrackManagerServices {
public:
    virtual ~DimenTrackManagerServices() {}

    // ---- Scene manager ----
    // The current scene, or null (owned by the scene manager).
    virtual SceneX* currentScene() = 0;
    // While set, the editor camera follows neither the camera track nor the
    // host camera samples.
    virtual bool cameraOffline() = 0;
    // Saves the camera's state; when an offline state was saved before, that
    // state goes back into the camera instead.
    virtual void saveCameraState(Camera* camera) = 0;
    // Puts the saved offline state back into the camera.
    virtual void restoreOfflineCamera(Camera* camera) = 0;
    virtual void clearSavedCameraState() = 0;

    // ---- Camera views and render view ----
    // The camera the editor views through, or null.
    virtual Camera* activeCamera() = 0;
    // Recomputes the editor cameras' aspect from the render frame.
    virtual void fitCamerasToFrame() = 0;
    virtual bool usesBackgroundMedia() = 0;
    // The render view takes a host frame: no frame-aspect override, the pixel
    // aspect, a drawing pixel aspect of 1 and the render size.
    virtual void setHostFrame(int width, int height, double pixelAspect) = 0;

    // ---- Object manager ----
    // Deletes the selected items of the current scene, with undo.
    virtual void deleteSelectedItems() = 0;
    // Duplicates the sources under the track name; the copies in their order.
    virtual void duplicateObjects(const char* trackName, const SceneItemList& sources, SceneItemList* copies) = 0;
    virtual void selectByName(const char* name, bool additive) = 0;
    virtual void updateCurrentObject() = 0;

    // ---- Set-up pane (nothing while it is not open) ----
    virtual qrWindow* setUpPaneWindow() = 0;
    virtual void refreshObjectList() = 0;
    virtual void requestPreviewRedraw() = 0;
    // The pane's camera-offline command: the camera goes offline.
    virtual void takeCameraOffline() = 0;

    // ---- Texts and preferences ----
    // Interface text n ("" when there is none).
    virtual const char* uiString(int number) = 0;
    // The user preset base folder joined with the folder and the name.
    virtual std::string presetPath(const char* folder, const char* name) = 0;
};
