#include "editor/EditorDocumentLink.h"

#include "editor/DimenPreviewController.h"
#include "editor/DragManipulator.h"
#include "materials/Camera.h"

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
    DimenPreviewController* c = CurrentPreviewController();
    if (!c || !c->sceneController)
        return nullptr;
    return dynamic_cast<CameraX*>(c->sceneController->camera());
}

EditorDocumentLink& TheEditorDocumentLink()
{
    static EditorDocumentLink link;
    return link;
}
