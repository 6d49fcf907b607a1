// Type 1 font files, ".pfb" (first byte even) or ".pfa" (odd).
#include "fuzz/FontInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ReadFontInput(kFontType1, "font.pfb", "font.pfa", data, size);
    return 0;
}
