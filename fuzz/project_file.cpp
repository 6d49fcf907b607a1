// Project files read into the document as the Open command reads them, then
// imported into that document as the import command does (camera, objects
// and their tracks).  The whole input is the file.  The library folders
// are not searched for new swatches: they are the same for every input, and
// the swatch targets fuzz that search.
#include <new>

#include "core/File.h"
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DimenSceneManager* manager = FuzzDocument::Instance().manager();
    const std::string path = fuzz::WriteInput("project.qrp", data, size);
    FilePath place(path.c_str());
    File file(place);
    if (file.openRead() != 0)
        return 0;
    try {
        manager->setSwatchDiscovery(false);
        manager->readSceneFile(&file, false, true, false, true);
        File again(place);
        if (manager->getScene() && again.openRead() == 0)
            manager->importProjectFile(&again, true, true);
    } catch (const std::bad_alloc&) {
    }
    FuzzDocument::Instance().endInput();
    return 0;
}
