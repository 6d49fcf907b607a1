// The input of the font targets: the first byte chooses the file name's
// extension (low bit) and whether the font is read for a set of wanted
// character codes (next bit) or for its 256 slots; the rest is the file.
// The glyphs are converted into outlines as a text block's load does.
#pragma once

#include <new>

#include "core/qrqrArray.h"
#include "fuzz/FuzzSupport.h"
#include "scene/text/Font.h"

namespace fuzz {

inline void ReadFontInput(int kind, const char* evenName, const char* oddName, const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const std::string path = WriteInput((data[0] & 1) ? oddName : evenName, data + 1, size - 1);
    qrqrArray<unsigned short> codes;
    for (unsigned short code : {32, 65, 97, 128, 169, 233, 255, 0x391, 0x20ac, 0x4e2d})
        codes.append(code);
    try {
        Font font(0, kind, "Fuzz", path.c_str(), (data[0] & 2) ? &codes : nullptr);
    } catch (const std::bad_alloc&) {
        // A font too big for memory is refused by the caller's guard.
    }
}

}  // namespace fuzz
