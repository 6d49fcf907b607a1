// The editor's answers to the document: the set-up pane's preview controller's
// viewer mode, tool and object axis mode (read and written with the settings),
// its scene camera (the active camera), its profile view and its preview redraw.
#pragma once

#include "document/DocumentEditorLink.h"

class EditorDocumentLink : public DocumentEditorLink {
public:
    void requestPreviewRedraw() override;
    // The object list page's object menu, when the set-up pane exists.
    void rebuildObjectList() override;
    // The object list page, then the vector object page (redrawn last).
    void currentObjectChanged() override;
    bool previewSettings(int* mode, int* tool, int* axisMode) override;
    void setViewerMode(int mode) override;
    void setViewerTool(int tool) override;
    void setObjectAxisMode(int mode) override;
    CameraX* previewCamera() override;
    DocumentProfileView* profileView() override;
    bool setUpWindowFrame(int* x, int* y, int* width, int* height) override;
    void placeSetUpWindow(int x, int y, int width, int height) override;
    void rebuildSetUpPreview() override;
    void rebuildPanelPreview() override;
    void panelAdoptTool() override;
    void refreshRenderPage() override;
    void refillRenderPageViews() override;
    void showRenderPageLensType(const char* type) override;
    void showRenderPageBackground(const ColorRGBA& colour) override;
    void redrawRenderPage() override;
    void resetRenderPageMenus() override;
    void refreshSetUpPages() override;
};

// The link the editor installs at start-up.
EditorDocumentLink& TheEditorDocumentLink();
