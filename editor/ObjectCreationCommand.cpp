/*
 * Maps a menu value to one object manager call, and does nothing when there is no editor or no
 * object manager.
 */
#include "editor/ObjectCreationCommand.h"

#include "document/ObjectManager.h"
#include "editor/EditorApp.h"
#include "document/DocumentContext.h"

void RunObjectCreationCommand(int value)
{
    EditorApp* app = theApp();
    DimenObjectManager* objects = app ? app->objectManager : nullptr;
    if (!objects)
        return;
    switch (value) {
    // This and the next value run the same import and differ only in the second argument, 0 or 1.
    case 11010: objects->importIllustratorFile(1, 0, nullptr); break;
    case 11011: objects->importIllustratorFile(1, 1, nullptr); break;
    case 11012: objects->editTextBlock(nullptr, true); break;
    case 11013: objects->newPrimitive(CurrentScene(), true); break;
    case 11014: objects->importModelFile(nullptr, nullptr, nullptr); break;
    case 11015: objects->exportObjects(); break;
    default: break;
    }
}
