// Illustrator files, PostScript-based or PDF-based (the parser tells them
// apart by their first bytes).  The first byte chooses the parse options
// (by layer, one profile, groups ignored), the rest is the file.
#include <new>

#include "fuzz/FuzzSupport.h"
#include "import_export/AIParser.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int registered = RegisterProfileClasses();
    (void)registered;
    if (size < 1)
        return 0;
    const std::string path = fuzz::WriteInput("artwork.ai", data + 1, size - 1);
    const bool byLayer = (data[0] & 1) != 0;
    try {
        SceneX scene("artwork");
        AIParser parser(&scene);
        parser.setFileName(path.c_str());
        parser.parse(byLayer, byLayer && (data[0] & 8) ? "Layer 1" : nullptr, (data[0] & 2) != 0,
                     (data[0] & 4) != 0);
        parser.freeItems();
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
