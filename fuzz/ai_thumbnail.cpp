// The preview picture of Illustrator files as the open dialog reads it: the input is the
// whole file, read back from disk, its thumbnail comment decoded into a bitmap.
#include <new>

#include "fuzz/FuzzSupport.h"
#include "toolkit/IllustratorThumbnail.h"
#include "toolkit/qrBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput("thumbnail.ai", data, size);
    try {
        delete readIllustratorThumbnail(path.c_str());
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
