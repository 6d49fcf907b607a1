// The swatch libraries' readers of outside files.  The first byte chooses
// (low two bits): 0 an index file, read and then loaded (its names looked up
// as material swatch files); 1 a material library file; 2 an object style
// library file; 3 a material swatch file, listed in the index and loaded by
// the library loader with merging.  Bit 2 asks a library load to replace the
// bin.  The rest is the file.
#include <cstdio>
#include <new>

#include "document/SwatchLibraries.h"
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The material kind folder's file of that name (the folders made).
std::string MaterialFile(const char* name)
{
    FilePath folder;
    SwatchKindFolderPath(kNameLibraryMaterials, &folder);
    return std::string(folder.cStr()) + "/" + name;
}

int LoadLibrary(const std::string& path, bool objectStyles, bool replace)
{
    DocumentContext* c = CurrentDocument();
    FilePath fp(path.c_str());
    File file(fp);
    if (file.openRead() != 0)
        return -1;
    int r = objectStyles ? c->objectStyleManager->loadLibrary(&file, replace)
                         : c->materialManager->loadLibrary(&file, replace);
    file.close();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    FuzzDocument& document = FuzzDocument::Instance();
    DimenSceneManager* manager = document.manager();
    const int mode = data[0] & 3;
    const bool replace = (data[0] & 4) != 0;
    const std::string index = MaterialFile("_Material Swatches.idx");
    const std::string swatch = MaterialFile("Fuzz.qrm");
    std::remove(index.c_str());
    std::remove(swatch.c_str());
    try {
        manager->closeScene(true);
        manager->ensureSceneDefaults();
        switch (mode) {
        case 0: {
            std::vector<std::string> names;
            ParseSwatchIndex(reinterpret_cast<const char*>(data + 1), size - 1, &names);
            fuzz::WriteFile(index, data + 1, size - 1);
            manager->loadMaterialSwatches(nullptr, true, false);
            break;
        }
        case 1:
        case 2: LoadLibrary(fuzz::WriteInput("library.txt", data + 1, size - 1), mode == 2, replace); break;
        default: {
            static const uint8_t name[] = "Fuzz\n";
            fuzz::WriteFile(index, name, sizeof name - 1);
            fuzz::WriteFile(swatch, data + 1, size - 1);
            int added = 0;
            manager->loadMaterialSwatches(&added, false, true);
            manager->saveMaterialSwatches(nullptr, false);
            break;
        }
        }
    } catch (const std::bad_alloc&) {
    }
    FuzzDocument::Instance().endInput();
    return 0;
}
