// Illustrator artwork imported into a document as the start-up offer and the
// import command do: objects, materials from the artwork's colours, layers,
// layer cycling, groups and centring.  The first byte chooses the options
// (bit 0 by layer, bit 1 one object cycling through the layers, bit 2
// materials from the colours, bit 3 groups dismantled, bit 4 centring), the
// rest is the file.
#include <new>

#include "core/qrqrArray.h"
#include "document/ArtworkImport.h"
#include "document/NewScene.h"
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzSupport.h"
#include "import_export/AIParserArtwork.h"
#include "scene/SceneX.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (InstallArtworkReader(), true);
    (void)installed;
    if (size < 1 || size > (1u << 20))
        return 0;
    DimenSceneManager* manager = FuzzDocument::Instance().manager();
    const std::string path = fuzz::WriteInput("artwork.ai", data + 1, size - 1);
    const unsigned char options = data[0];
    try {
        manager->setScene(NewDefaultScene("fuzz", 0));
        ArtworkCommands commands;
        qrqrArray<SceneItem*> made(0, 10);
        commands.importArtworkLayers(path.c_str(), (options & 1) != 0, (options & 2) != 0, (options & 4) != 0,
                                     (options & 8) != 0, (options & 16) != 0, false, &made);
    } catch (const std::bad_alloc&) {
    }
    FuzzDocument::Instance().endInput();
    return 0;
}
