// Reading every glyph outline of DejaVu Sans against FreeType.  The codes
// are every character of the font's map below U+10000.  FreeType opens the
// face and loads each glyph unscaled and unhinted, walking its outline with
// FT_Outline_Decompose; our TrueType reader reads the same glyphs (read),
// and reads and converts them into curve loops (converted).  Each figure is
// the best of seven interleaved runs; prints both ratios.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "BenchTiming.h"
#include "scene/text/Font.h"

namespace {

using bench::Ms;

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int CountMove(const FT_Vector*, void* user)
{
    ++*static_cast<long*>(user);
    return 0;
}
int CountLine(const FT_Vector*, void* user)
{
    ++*static_cast<long*>(user);
    return 0;
}
int CountConic(const FT_Vector*, const FT_Vector*, void* user)
{
    ++*static_cast<long*>(user);
    return 0;
}
int CountCubic(const FT_Vector*, const FT_Vector*, const FT_Vector*, void* user)
{
    ++*static_cast<long*>(user);
    return 0;
}

// Opens the face, decomposes every code's outline and closes it; the count
// of outline pieces, or -1.
long FreeTypeOutlines(FT_Library library, const qrqrArray<unsigned short>& codes)
{
    FT_Face face;
    if (FT_New_Face(library, kFont, 0, &face) != 0)
        return -1;
    FT_Outline_Funcs funcs = {CountMove, CountLine, CountConic, CountCubic, 0, 0};
    long pieces = 0;
    for (int i = 0; i < codes.count(); ++i) {
        FT_UInt index = FT_Get_Char_Index(face, codes.item(i));
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
            face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &pieces);
    }
    FT_Done_Face(face);
    return pieces;
}

}  // namespace

int main()
{
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        std::printf("FreeType not available\n");
        return 0;
    }
    qrqrArray<unsigned short> codes(0, 1024);
    {
        FT_Face face;
        if (FT_New_Face(library, kFont, 0, &face) != 0) {
            std::printf("%s not available\n", kFont);
            return 0;
        }
        FT_UInt index;
        for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
            if (c < 0x10000)
                codes.append(static_cast<unsigned short>(c));
        FT_Done_Face(face);
    }
    double freetype = 1e300, read = 1e300, converted = 1e300;
    long pieces = 0;
    int slots = 0;
    for (int run = 0; run < 7; ++run) {
        freetype = std::min(freetype, Ms([&] { pieces = FreeTypeOutlines(library, codes); }));
        read = std::min(read, Ms([&] { Font font(1, kFontTrueType, "sans", kFont, &codes); }));
        converted = std::min(converted, Ms([&] {
                                 Font font(0, kFontTrueType, "sans", kFont, &codes);
                                 slots = font.slotCount();
                             }));
    }
    FT_Done_FreeType(library);
    std::printf("DejaVu Sans, %d codes (%ld outline pieces in FreeType's walk, %d slots)\n", codes.count(), pieces,
                slots);
    std::printf("FreeType, unscaled, unhinted, decomposed: %7.2f ms\n", freetype);
    std::printf("our reader, glyphs read:                  %7.2f ms (%.2f x FreeType)\n", read, read / freetype);
    std::printf("our reader, read and converted to loops:  %7.2f ms (%.2f x FreeType)\n", converted,
                converted / freetype);
    return 0;
}
