#include "document/DocumentContext.h"

#include "document/DimenSceneManager.h"

namespace {
DocumentContext* current = nullptr;
}

DocumentContext* CurrentDocument()
{
    return current;
}

void SetCurrentDocument(DocumentContext* context)
{
    current = context;
}

SceneX* CurrentScene()
{
    return current && current->sceneManager ? current->sceneManager->getScene() : nullptr;
}
