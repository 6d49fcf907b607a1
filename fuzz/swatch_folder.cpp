// The scene manager's loaders of the swatch folders: the swatch files of the
// object style (".qrs"), light (".qrl") and lighting style (".qri") folders as
// the start-up load and Discover read them.  The first byte chooses the kind
// (low two bits: 0 and 3 lighting styles, 1 object styles, 2 lights) and asks
// for merging with the open scene (bit 2); the rest is the swatch file
// "Fuzz<extension>", named by the kind's index.  What was loaded is saved back
// into the folder; then the bins and the folder are emptied again.
#include <filesystem>
#include <new>

#include "document/SwatchLibraries.h"
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct FolderLoader {
    int kind;
    int (DimenSceneManager::*load)(int*, bool, bool);
    int (DimenSceneManager::*save)(DimenSwatch*, bool);
};

const FolderLoader kLoaders[4] = {
    {kNameLibraryLightingStyles, &DimenSceneManager::loadLightingStyleSwatches,
     &DimenSceneManager::saveLightingStyleSwatches},
    {kNameLibraryObjectStyles, &DimenSceneManager::loadObjectStyleSwatches,
     &DimenSceneManager::saveObjectStyleSwatches},
    {kNameLibraryLights, &DimenSceneManager::loadLightSwatches, &DimenSceneManager::saveLightSwatches},
    {kNameLibraryLightingStyles, &DimenSceneManager::loadLightingStyleSwatches,
     &DimenSceneManager::saveLightingStyleSwatches},
};

// The kind folder (made when missing).
std::string KindFolder(int kind)
{
    FilePath folder;
    SwatchKindFolderPath(kind, &folder);
    return folder.cStr();
}

// Empties the folder, so that no input's files reach the next one.
void EmptyFolder(const std::string& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        std::filesystem::remove_all(entry.path(), error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    FuzzDocument& document = FuzzDocument::Instance();
    DimenSceneManager* manager = document.manager();
    const FolderLoader& loader = kLoaders[data[0] & 3];
    const bool merge = (data[0] & 4) != 0;
    const SwatchKindInfo& info = *SwatchKind(loader.kind);
    const std::string folder = KindFolder(loader.kind);
    EmptyFolder(folder);
    const std::string index = folder + "/" + info.indexName;
    const std::string swatch = folder + "/Fuzz" + info.extension;
    try {
        manager->closeScene(true);
        manager->ensureSceneDefaults();
        static const uint8_t name[] = "Fuzz\n";
        fuzz::WriteFile(index, name, sizeof name - 1);
        fuzz::WriteFile(swatch, data + 1, size - 1);
        int added = 0;
        (manager->*loader.load)(&added, true, merge);
        (manager->*loader.save)(nullptr, false);
        manager->clearSwatchLibraries();
    } catch (const std::bad_alloc&) {
    }
    EmptyFolder(folder);
    FuzzDocument::Instance().endInput();
    return 0;
}
