/*
 * Holds the process-wide pointer to the active document and answers lookups through it, with null
 * wherever a link is absent. Until SetCurrentDocument() has run, every lookup gives null.
 */
#include "document/DocumentContext.h"

#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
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
    SetCurrentProfileFrameState(context ? &context->profileFrames : nullptr);
}

DimenSceneManager* CurrentSceneManager()
{
    return current ? current->sceneManager : nullptr;
}

SceneX* CurrentScene()
{
    return current && current->sceneManager ? current->sceneManager->getScene() : nullptr;
}

DimenTrackManager* CurrentTrackManager(SceneX* scene)
{
    DimenTrackManager* tracks = current ? current->trackManager : nullptr;
    // A track manager without services matches no particular scene, so it is returned only for a
    // null argument.
    if (!tracks || (scene && (!tracks->services() || tracks->services()->currentScene() != scene)))
        return nullptr;
    return tracks;
}
