// Image files read by their extension: the first byte picks the reader
// (0 Targa, 1 SGI, 2 JPEG, counted modulo 3), the rest is the file.
#include <new>

#include "fuzz/FuzzSupport.h"
#include "images/RasterImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kNames[] = {"input.tga", "input.sgi", "input.jpg"};
    const std::string path = fuzz::WriteInput(kNames[data[0] % 3], data + 1, size - 1);
    try {
        RasterImage image(path.c_str());
    } catch (const std::bad_alloc&) {
        // An image too big for memory is refused by the caller's guard.
    }
    return 0;
}
