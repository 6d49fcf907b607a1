// The editor's side of the track manager: what a manager uses of the editor
// instance that made it.
#pragma once

#include "animation/DimenTrackManagerServices.h"

class EditorApp;

class EditorTrackServices final : public DimenTrackManagerServices {
public:
    explicit EditorTrackServices(EditorApp* app) : app_(app) {}

    SceneX* currentScene() override;
    bool cameraOffline() override;
    void saveCameraState(Camera* camera) override;
    void restoreOfflineCamera(Camera* camera) override;
    void clearSavedCameraState() override;
    Camera* activeCamera() override;
    void fitCamerasToFrame() override;
    bool usesBackgroundMedia() override;
    void setHostFrame(int width, int height, double pixelAspect) override;
    void deleteSelectedItems() override;
    void duplicateObjects(const char* trackName, const SceneItemList& sources, SceneItemList* copies) override;
    void selectByName(const char* name, bool additive) override;
    void updateCurrentObject() override;
    // The set-up window's pane while it is open, else null.
    qrWindow* setUpPaneWindow() override;
    // The pane's object list page rebuilds its object menu.
    void refreshObjectList() override;
    // The pane's preview controller redraws the viewer.
    void requestPreviewRedraw() override;
    // An online camera goes offline through the pane's camera-offline
    // command (the scene manager's flag when the pane is not open).
    void takeCameraOffline() override;
    const char* uiString(int number) override;
    std::string presetPath(const char* folder, const char* name) override;

private:
    EditorApp* app_;
};
