#include "editor/SwatchBinClearing.h"

#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/Managers.h"
#include "document/SwatchLibraryViews.h"

void ClearSwatchLibraries(int libraries)
{
    DocumentContext* c = CurrentDocument();
    if (!c)
        return;
    DimenSceneManager* scenes = c->sceneManager;
    SwatchTabViews* views = SwatchViews();
    if ((libraries & kClearMaterialLibrary) && c->materialManager) {
        c->materialManager->removeSwatches(false, true);
        if (views)
            views->refreshMaterialBin(true, false);
        if (scenes)
            scenes->saveMaterialSwatches(nullptr, true);
    }
    if ((libraries & kClearLightLibrary) && c->lightManager) {
        // The light manager writes the index and refreshes its bin itself.
        c->lightManager->removeSwatches(false, true);
    }
    if ((libraries & kClearLightingStyleLibrary) && c->lightingStyleManager) {
        // Their files go too, so that they do not come back at the next start-up; the manager
        // writes the index and refreshes its bin.
        c->lightingStyleManager->removeSwatches(false, true);
    }
    if ((libraries & kClearObjectStyleLibrary) && c->objectStyleManager) {
        c->objectStyleManager->removeSwatches(false, true);
        c->objectStyleManager->deleteAllSwatches();
        if (views)
            views->refreshStyleBin(true);
        if (scenes)
            scenes->saveObjectStyleSwatches(nullptr, true);
    }
}
