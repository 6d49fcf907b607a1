#include "editor/EditorDocumentLink.h"

#include "editor/DimenPreviewController.h"
#include "editor/DragManipulator.h"
#include "document/DimenSceneManager.h"
#include "editor/EditorApp.h"
#include "materials/Camera.h"
#include "render/GLEditorHooks.h"
#include "scene/SceneX.h"

void EditorDocumentLink::requestPreviewRedraw()
{
    if (DimenPreviewController* c = CurrentPreviewController())
        c->requestPreviewRedraw();
}

bool EditorDocumentLink::previewSettings(int* mode, int* tool, int* axisMode)
{
    DimenPreviewController* c = CurrentPreviewController();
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
    // The controller's scene view looks through the current scene's "dflt_cam"; it is looked
    // up again because a new session replaces the scene before the views are made anew.
    DimenPreviewController* c = CurrentPreviewController();
    if (!c || !c->sceneController)
        return nullptr;
    EditorApp* app = theApp();
    SceneX* scene = app && app->sceneManager ? app->sceneManager->getScene() : GLCurrentScene();
    return scene ? dynamic_cast<CameraX*>(scene->findCamera("dflt_cam")) : nullptr;
}

EditorDocumentLink& TheEditorDocumentLink()
{
    static EditorDocumentLink link;
    return link;
}
