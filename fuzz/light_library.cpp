// The light manager's reader of light library files.  The first byte's low
// bit asks the load to clear the bin first; the rest is the file.  What was
// read is written out again as a library.
#include <cstdio>
#include <new>

#include "core/File.h"
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    FuzzDocument& document = FuzzDocument::Instance();
    DimenSceneManager* manager = document.manager();
    DimenLightManager* lights = CurrentDocument()->lightManager;
    const bool clearFirst = (data[0] & 1) != 0;
    try {
        manager->closeScene(true);
        manager->ensureSceneDefaults();
        const std::string input = fuzz::WriteInput("library.qrl", data + 1, size - 1);
        {
            FilePath fp(input.c_str());
            File file(fp);
            if (file.openRead() == 0) {
                lights->loadLibrary(&file, clearFirst);
                file.close();
            }
        }
        const std::string output = fuzz::ScratchFolder() + "/written.qrl";
        FilePath fp(output.c_str());
        File file(fp);
        if (file.openWrite() == 0) {
            lights->saveLibrary(&file);
            file.close();
        }
        std::remove(output.c_str());
        lights->removeSwatches(false, false);
    } catch (const std::bad_alloc&) {
    }
    FuzzDocument::Instance().endInput();
    return 0;
}
