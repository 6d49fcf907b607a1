// Preset blocks: the first byte chooses the four-byte-pixel flag (bit 2) and
// the save mode of the write-back (bit 0); the rest is read with a preset as
// the stream's root, whose content is a scene, and the preset is written back.
#include <new>

#include "document/DimenPresetStyle.h"
#include "document/ItemClasses.h"
#include "fuzz/FuzzSupport.h"
#include "materials/ImageFile.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneX.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    RegisterDocumentItemClasses();
    const std::string path = fuzz::WriteInput("preset.txt", data + 1, size - 1);
    SetMacOriginFile((data[0] & 4) != 0);
    SetSaveMode(data[0] & 1);
    try {
        DimenPresetStyle preset("preset", new SceneX("content"));
        {
            SceneFileStream stream(&preset);
            if (stream.openInput(path.c_str()) == 0) {
                while (stream.hasInput() && stream.depth() > 0)
                    if (stream.processNextCommand() != 0)
                        break;
            }
        }
        const std::string out = fuzz::ScratchFolder() + "/preset-out.txt";
        SceneFileStream stream(nullptr);
        if (stream.openOutput(out.c_str()) == 0)
            preset.writeBlock(&stream);
    } catch (const std::bad_alloc&) {
    }
    SetSaveMode(0);
    SetMacOriginFile(false);
    return 0;
}
