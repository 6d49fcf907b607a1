/*
 * Sets the process up for a fake host around the effect's entry point, and builds by hand the flat
 * data of a nearly empty project.
 */
#include "fuzz/FuzzHost.h"

#include <cstdint>
#include <string>

#include "document/ItemClasses.h"
#include "document/ThumbnailBackgrounds.h"
#include "editor/EditorApp.h"
#include "fuzz/FuzzSupport.h"
#include "host/Bridge.h"
#include "host/LayerMaps.h"
#include "import_export/AIParserArtwork.h"
#include "platform/hostsdk/hostsdk.h"
#include "platform/win/scripted_user.h"

namespace fuzz {

FakeHost* NewHost()
{
    UseScratchHome();
    const std::string plugin = ScratchFolder() + "/plugin/libdimensiator.so";
    InstallEditorServices();
    InstallArtworkReader();
    ResetBridgeForTests();
    dmxwin::ResetTestState();
    AnswerBoxesUndrawn();
    InstallLayerMapPlaceholder();
    RegisterDocumentItemClasses();
    CreateBuiltInImages();  // process-long, like the placeholder
    FakeHost* host = new FakeHost(&DimensiatorEntry);
    host->setPluginPath(plugin);
    HostSetPluginPath(plugin.c_str());
    return host;
}

PF_Handle SmallProjectFlatData()
{
    const char project[] = " Version \"Dimensiator WIN32 Scene Format 4.0\"\n";
    // The four zero bytes after the tag hold the size's place until the whole length is known.
    std::string bytes = std::string("FLAT", 4) + std::string(4, '\0') + project + std::string(1, '\0');
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    // The size goes in low byte first and counts tag, size field, text and closing null: 4 + 4 +
    // 46 + 1 = 55, stored as 37 00 00 00 in hex.
    for (int k = 0; k < 4; ++k)
        bytes[4 + k] = static_cast<char>((n >> (8 * k)) & 0xff);
    return FakeHost::HandleFromBytes(bytes);
}

}  // namespace fuzz
