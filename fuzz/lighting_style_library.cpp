// The lighting style manager's reader of lighting style library files.  The
// first byte's low bit asks the load to clear the bin first; the rest is the
// file.  The styles read are applied to the scene and written out again as a
// library.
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
    DimenLightingStyleManager* styles = CurrentDocument()->lightingStyleManager;
    const bool clearFirst = (data[0] & 1) != 0;
    try {
        manager->closeScene(true);
        manager->ensureSceneDefaults();
        const std::string input = fuzz::WriteInput("library.qri", data + 1, size - 1);
        {
            FilePath fp(input.c_str());
            File file(fp);
            if (file.openRead() == 0) {
                styles->loadLibrary(&file, clearFirst);
                file.close();
            }
        }
        for (int i = 0; i < styles->grid().count(); ++i)
            styles->applyStyle(styles->grid().at(i), manager->getScene());
        const std::string output = fuzz::ScratchFolder() + "/written.qri";
        FilePath fp(output.c_str());
        File file(fp);
        if (file.openWrite() == 0) {
            styles->saveLibrary(&file);
            file.close();
        }
        std::remove(output.c_str());
        styles->removeSwatches(false, false);
    } catch (const std::bad_alloc&) {
    }
    FuzzDocument::Instance().endInput();
    return 0;
}
