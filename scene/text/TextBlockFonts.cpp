// Building a text block's Font objects from its style runs.
#include "scene/text/TextBlockFonts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "scene/text/DimenTextManager.h"
#include "scene/text/TextBlock.h"

namespace {

// Keeps the list ascending and free of duplicates, which holds only if every code enters through
// here. With 65 and 67 in the list, 66 stops at k = 1 and goes in after index 0; a code below them
// all goes in after index -1, at the front.
void InsertCode(qrqrArray<unsigned short>& list, unsigned short code)
{
    for (int k = 0; k < list.count(); ++k) {
        if (list.item(k) == code)
            return;
        if (list.item(k) > code) {
            list.insertAfter(code, k - 1);
            return;
        }
    }
    list.append(code);
}

// A font file that could not be read, or some of whose glyphs are damaged, goes into problems.
void ReportFontFile(const Font& font, std::string* problems)
{
    std::string why;
    // The first case that applies decides the message, so a font gets one entry at most.
    if (font.unread())
        why = font.statusText();
    else if (font.failed())
        why = std::string(font.statusText()) + " No character set in it has an outline.";
    else if (font.damagedGlyphs() > 0)
        why = std::to_string(font.damagedGlyphs()) +
              " of the glyphs the text uses are damaged: " + "those characters have no outline.";
    else
        return;
    *problems += std::string(problems->empty() ? "" : "\r") + "The font \"" + font.name() + "\"" +
                 (font.unread() ? " cannot be read" : " is damaged") + " (file \"" + font.filePath() +
                 "\"): " + why;
}

}  // namespace

// On entry the runs must hold catalogue indices, as AssignCatalogueIndices leaves them; on return
// they hold positions in fonts(). Runs with 7, 3, 7, naming three differently named entries only
// twice over, end as 0, 1, 0. A second call without reassigning would take those positions for
// catalogue indices.
void BuildTextBlockFonts(TextBlock* block, std::string* problems)
{
    qrqrArray<Font*>& fonts = block->fonts();
    for (int i = fonts.count() - 1; i >= 0; --i)
        delete fonts.item(i);
    fonts.clear();
    qrqrArray<TextAttr*>& attrs = block->attrs();
    qrqrArray<TextChar*>& chars = block->chars();
    qrqrArray<FontCatalogEntry*>& catalogue = DimenTextManager::fontCatalog();
    bool reported = false;
    for (int i = 0; i < attrs.count(); ++i) {
        TextAttr* a = attrs.item(i);
        int c = a->fontIndex;
        if (c < 0 || c >= catalogue.count()) {
            // An index outside the catalogue: an empty font, reported once.
            if (!reported)
                std::fprintf(stderr, "Font index %d of a text style lies outside the font catalogue.\n", c);
            reported = true;
            // Each such run gets its own placeholder, so its index still points at a Font and its
            // name is kept.
            Font* empty = block->addFont(new Font);
            empty->setName(a->fontName);
            a->fontIndex = fonts.count() - 1;
            continue;
        }
        const FontCatalogEntry* e = catalogue.item(c);
        int k = -1;
        // Matching goes by name, since the fonts made so far no longer carry a catalogue index.
        for (int f = 0; f < fonts.count(); ++f) {
            if (std::strcmp(fonts.item(f)->name(), e->fullName) == 0) {
                k = f;
                break;
            }
        }
        if (k >= 0) {
            a->fontIndex = k;
            if (fonts.item(k)->filePath()[0] != '\0')
                continue;
        }
        qrqrArray<unsigned short> codes(0, 10);
        bool trueType = e->kind == kFontTrueType;
        if (trueType) {
            // For a font not yet in the list, this run and the later ones still hold catalogue
            // indices, so equal indices mean the same font.
            for (int j = i; j < attrs.count(); ++j) {
                if (attrs.item(j)->fontIndex != a->fontIndex)
                    continue;
                for (int n = 0; n < chars.count(); ++n) {
                    if (chars.item(n)->attrIndex == j)
                        InsertCode(codes, chars.item(n)->code);
                }
            }
        }
        Font* font = new Font(0, e->kind, e->fullName, e->path, trueType ? &codes : nullptr);
        // ReportFontFile dereferences problems, so null has to be stopped here.
        if (problems)
            ReportFontFile(*font, problems);
        // A new font's position is stored only now, after the search above has compared catalogue
        // indices. A Font already listed is overwritten in place, which keeps the positions held
        // by earlier runs valid.
        if (k < 0) {
            block->addFont(font);
            a->fontIndex = fonts.count() - 1;
        } else {
            *fonts.item(k) = *font;
            delete font;
        }
    }
}

// Replaces positions in fonts() with catalogue indices, so until BuildTextBlockFonts runs again
// the indices must not be used on fonts().
void AssignCatalogueIndices(TextBlock* block)
{
    qrqrArray<TextAttr*>& attrs = block->attrs();
    for (int i = 0; i < attrs.count(); ++i)
        attrs.item(i)->fontIndex = DimenTextManager::findFontByName(attrs.item(i)->fontName, nullptr);
}

// Discards the earlier numbering: the present order becomes the reference, counted from 0.
void NumberOrigIndices(TextBlock* block)
{
    qrqrArray<TextChar*>& chars = block->chars();
    for (int i = 0; i < chars.count(); ++i)
        chars.item(i)->origIndex = i;
}
