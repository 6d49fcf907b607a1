// TrueType font files and collections, ".ttf" (first byte even) or ".ttc" (odd).
#include "fuzz/FontInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ReadFontInput(kFontTrueType, "font.ttf", "font.ttc", data, size);
    return 0;
}
