#include "editor/SwatchBinCommands.h"

#include <cstdio>
#include <cstring>

#include "core/File.h"
#include "core/FilePath.h"
#include "core/WholeFile.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "document/Managers.h"
#include "document/SwatchLibraryViews.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrFileDialog.h"

namespace {

const char kDeleteQuestion[] =
    "Are you sure you want to delete the swatches\rfrom the bin?\r\rThis will also delete them from the "
    "disk.\r\rThis cannot be undone.";

}  // namespace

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
        // The manager wrote the index with the files' removal; writing it again is housekeeping.
        if (scenes) {
            DimenSceneManager::OwnSwatchSaves own(scenes, true);
            scenes->saveMaterialSwatches(nullptr, true);
        }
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
        // The manager wrote the index with the files' removal; writing it again is housekeeping.
        if (scenes) {
            DimenSceneManager::OwnSwatchSaves own(scenes, true);
            scenes->saveObjectStyleSwatches(nullptr, true);
        }
    }
}

bool AskDeleteSwatches(qrWindow* owner)
{
    return AlertDialog(owner, kDeleteQuestion, "Yes", "No", nullptr, 0, nullptr) == 1;
}

bool ReadChosenLibrary(int fileType, const char* prompt, const std::function<void(File*)>& read)
{
    qrFileDialog dialog;
    const int types[] = {fileType};
    if (!dialog.openFile(1, types, prompt))
        return false;
    FilePath path(dialog.path());
    File file(path);
    if (file.openRead() != 0)
        return false;
    read(&file);
    file.close();
    return true;
}

bool WriteChosenLibrary(int fileType, const char* prompt, const std::function<void(File*)>& write)
{
    qrFileDialog dialog;
    const int types[] = {fileType};
    if (!dialog.saveFile(1, types, prompt, "", nullptr, nullptr))
        return false;
    WholeFile file(dialog.path());
    if (file.openWrite() != 0)
        return false;
    write(&file);
    if (file.commit() != 0) {
        ShowMessage(file.error().c_str());
        return false;
    }
    return true;
}

SwatchRenameResult RenameSwatchAndFile(DimenSwatch* swatch, int libraryKind, const char* typed)
{
    char name[256];
    std::snprintf(name, sizeof name, "%s", typed ? typed : "");
    if (!swatch || !name[0] || std::strcmp(name, swatch->name()) == 0)
        return kSwatchNameUnchanged;
    if (!ValidateNewItemName(name, libraryKind))
        return kSwatchNameRefused;
    char oldName[256];
    std::snprintf(oldName, sizeof oldName, "%s", swatch->name());
    if (!swatch->rename(name))
        return kSwatchNameNotTaken;
    DocumentContext* c = CurrentDocument();
    if (DimenSceneManager* scenes = c ? c->sceneManager : nullptr) {
        // A renaming the library does not take (its file could not be renamed, or is renamed back
        // by the save that cannot list it) leaves the swatch its old name too; one refused at
        // once takes it back before the save, so that the index lists the name the file has.
        const bool moved = scenes->renameSwatchFile(libraryKind, oldName, swatch->name()) == 0;
        const bool refused = !moved && DimenSceneManager::swatchFileExists(libraryKind, oldName) &&
                             swatch->rename(oldName);
        switch (libraryKind) {
        case kNameLibraryMaterials: scenes->saveMaterialSwatches(nullptr, true); break;
        case kNameLibraryObjectStyles: scenes->saveObjectStyleSwatches(nullptr, true); break;
        case kNameLibraryLights: scenes->saveLightSwatches(nullptr, true); break;
        case kNameLibraryLightingStyles: scenes->saveLightingStyleSwatches(nullptr, true); break;
        default: break;
        }
        if (refused ||
            (moved && DimenSceneManager::swatchFileExists(libraryKind, oldName) &&
             !DimenSceneManager::swatchFileExists(libraryKind, swatch->name()) && swatch->rename(oldName)))
            return kSwatchNameNotTaken;
    }
    return kSwatchRenamed;
}
