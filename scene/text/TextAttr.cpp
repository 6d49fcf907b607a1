// TextAttr and TextChar: defaults, copies, the Windows font of a style and the
// keyword blocks.
#include "scene/text/TextAttr.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/Registry.h"
#include "platform/win/win32.h"
#include "platform/win/win_fonts.h"
#include "scene/SceneStream.h"
#include "scene/text/DimenTextManager.h"

// Keeps style runs and characters as records that can be copied, compared, and written and read as
// keyword lines. The constructors enter the handlers in one static table per class; a handler gets
// the record as an argument and stores one value in it, and "end" takes the record off the
// stream's command stack. A style owns its font handle: copies build a new one from name and size,
// and the destructor deletes it. Storing a field or a name leaves the handle and its metrics as
// they were until rebuildFont runs.
bool IsBreakChar(int code)
{
    int c = code & 0xFFFF;
    return c == 1 || c == 10 || c == 13 || c == 32;
}

// The whole value is compared here, with no mask: 0x10001 is a break for IsBreakChar but not a
// marker.
bool IsMarkerChar(int code)
{
    return code == 1;
}

namespace {

// The word after "end" must equal the type tag of the record being read, as in "end TextAttr". On
// a mismatch the stack is left as it is and the read fails.
int EndHandler(SceneStream* stream, SceneRecord* record)
{
    char token[65];
    if (stream->readToken(token, sizeof token) != 0 || std::strcmp(token, record->typeTag()) != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}

// R is the class whose table holds the handler, which is what makes the downcast valid. The field
// is assigned after a successful read, so a bad number leaves the old value.
template <class R, class F>
int ReadDoubleInto(SceneStream* stream, SceneRecord* record, F field)
{
    double v;
    if (stream->readDouble(&v) != 0)
        return -1;
    static_cast<R*>(record)->*field = v;
    return 0;
}

template <class R, class F>
int ReadIntInto(SceneStream* stream, SceneRecord* record, F field)
{
    int v;
    if (stream->readInt(&v) != 0)
        return -1;
    static_cast<R*>(record)->*field = v;
    return 0;
}

// The pixel height of a style, kept within what a font can be made at.
int FontHeight(double size)
{
    // Only NaN differs from itself. It has to be caught before the limits, which it would pass,
    // because converting it to int is undefined; height 0 lets Windows pick a default.
    if (!(size == size))
        return 0;
    if (size > 100000.0)
        size = 100000.0;
    if (size < -100000.0)
        size = -100000.0;
    // A negative height asks Windows for the character height rather than the cell height. The
    // fraction is dropped: 72.9 gives -72.
    return -static_cast<int>(size);
}

}  // namespace

// ---- TextAttr ---------------------------------------------------------------------------------

TextAttr::TextAttr() : kernPairs(0, 10)
{
    // The name must be set before rebuildFont, which looks the font up by it.
    std::strcpy(fontName, "Times New Roman");
    rebuildFont();
    RegisterKeywordsOnce(this, &TextAttr::registerKeywords);
}

TextAttr::TextAttr(const TextAttr& source) : SceneRecord(source), kernPairs(0, 10)
{
    std::strcpy(fontName, "Times New Roman");
    RegisterKeywordsOnce(this, &TextAttr::registerKeywords);
    // The handle is still null here, so the rebuild inside copyFrom makes a new font. Sharing the
    // source's handle would have both destructors delete it.
    copyFrom(source);
}

TextAttr::~TextAttr()
{
    if (font)
        DeleteObject(font);
}

void TextAttr::setName(const char* name)
{
    // Cuts the name to 255 characters and its terminator; null gives an empty name.
    std::snprintf(fontName, sizeof fontName, "%s", name ? name : "");
}

void TextAttr::copyFrom(const TextAttr& other)
{
    if (&other == this)
        return;
    std::memcpy(fontName, other.fontName, sizeof fontName);
    fontIndex = other.fontIndex;
    kernPairs = other.kernPairs;
    alignment = other.alignment;
    size = other.size;
    leadingValue = other.leadingValue;
    spacing = other.spacing;
    widthScale = other.widthScale;
    heightScale = other.heightScale;
    baseShift = other.baseShift;
    kerning = other.kerning;
    emWidth = other.emWidth;
    // The metrics are not copied above; they are measured again from this style's own font.
    rebuildFont();
}

bool TextAttr::sameStyle(const TextAttr& o) const
{
    // Numbers are compared exactly. The font index, pair list and metrics do not count, so two
    // runs that differ in those alone are the same style.
    return std::strcmp(fontName, o.fontName) == 0 && alignment == o.alignment && size == o.size &&
           leadingValue == o.leadingValue && spacing == o.spacing && widthScale == o.widthScale &&
           heightScale == o.heightScale && baseShift == o.baseShift && kerning == o.kerning &&
           emWidth == o.emWidth;
}

HFONT TextAttr::rebuildFont()
{
    // Deleted and set to null before the catalogue check, so the early return cannot leave a dead
    // handle for the destructor.
    if (font) {
        DeleteObject(font);
        font = nullptr;
    }
    qrqrArray<FontCatalogEntry*>& catalogue = DimenTextManager::fontCatalog();
    if (catalogue.count() == 0)
        return nullptr;
    const FontCatalogEntry* e = catalogue.item(DimenTextManager::findFontByName(fontName, nullptr));
    // Weight, slant and face name come from the catalogue entry; the style adds its size. Width 0
    // lets Windows choose the width that suits the height.
    font = CreateFontA(FontHeight(size), 0, 0, 0, e->weight, e->italic, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, e->faceName);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm;
    // If the call fails, the three metrics keep their earlier values.
    if (GetTextMetricsA(dc, &tm)) {
        ascent = tm.tmAscent;
        descent = tm.tmDescent;
        maxCharWidth = tm.tmMaxCharWidth;
    }
    // The old font goes back first, since a font still selected in a device context cannot be
    // deleted later.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return font;
}

int TextAttr::measureEmWidth()
{
    // Rebuilding first takes in a name or size changed since the last build. It also replaces the
    // handle, so one fetched earlier is no longer valid.
    rebuildFont();
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    INT width = 0;
    GetCharWidth32A(dc, 77, 77, &width);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return width;
}

double TextAttr::leading() const
{
    // At size 72 the automatic value is 86.4. A value set by hand is returned unchanged.
    return leadingValue != -1000.0 ? leadingValue : 1.2 * size;
}

double TextAttr::leadingDownward() const
{
    // Only the automatic value is negated, -86.4 at size 72; a value set by hand keeps its own
    // sign.
    return leadingValue != -1000.0 ? leadingValue : -1.2 * size;
}

int TextAttr::write(SceneStream* stream)
{
    char name[256];
    // Quotes are escaped in a copy so that the style's own name stays unchanged.
    std::memcpy(name, fontName, sizeof name);
    name[255] = '\0';
    escapeQuotes(name);
    stream->formatLine("Name \"%s\"\n", name);
    stream->writeLine();
    stream->formatLine("Index %d\n", fontIndex);
    stream->writeLine();
    stream->formatLine("Alignment %d\n", alignment);
    stream->writeLine();
    // Values and keys are paired by position, so a new entry goes at the same place in both and
    // raises the loop's bound. %f keeps six decimals. The pair list and metrics are not written.
    const double values[] = {size, leadingValue, spacing, widthScale, heightScale, baseShift, kerning};
    const char* const keys[] = {"Size", "Leading", "Spacing", "WidthScale", "HeightScale", "BaseShift", "Kerning"};
    for (int i = 0; i < 7; ++i) {
        stream->formatLine("%s %f\n", keys[i], values[i]);
        stream->writeLine();
    }
    stream->formatLine("EmWidth %d\n", emWidth);
    stream->writeLine();
    return 0;
}

Registry* TextAttr::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void TextAttr::registerKeywords()
{
    registerKeyword("Name", [](SceneStream* s, SceneRecord* r) {
        char token[257];
        if (s->readToken(token, sizeof token) != 0)
            return -1;
        // The buffer holds one byte more than fontName; setName cuts what does not fit.
        static_cast<TextAttr*>(r)->setName(token);
        return 0;
    });
    registerKeyword(
        "Index", [](SceneStream* s, SceneRecord* r) { return ReadIntInto<TextAttr>(s, r, &TextAttr::fontIndex); });
    registerKeyword("Alignment", [](SceneStream* s, SceneRecord* r) {
        return ReadIntInto<TextAttr>(s, r, &TextAttr::alignment);
    });
    registerKeyword(
        "Size", [](SceneStream* s, SceneRecord* r) { return ReadDoubleInto<TextAttr>(s, r, &TextAttr::size); });
    registerKeyword("Leading", [](SceneStream* s, SceneRecord* r) {
        return ReadDoubleInto<TextAttr>(s, r, &TextAttr::leadingValue);
    });
    registerKeyword("Spacing", [](SceneStream* s, SceneRecord* r) {
        return ReadDoubleInto<TextAttr>(s, r, &TextAttr::spacing);
    });
    registerKeyword("WidthScale", [](SceneStream* s, SceneRecord* r) {
        return ReadDoubleInto<TextAttr>(s, r, &TextAttr::widthScale);
    });
    registerKeyword("HeightScale", [](SceneStream* s, SceneRecord* r) {
        return ReadDoubleInto<TextAttr>(s, r, &TextAttr::heightScale);
    });
    registerKeyword("BaseShift", [](SceneStream* s, SceneRecord* r) {
        return ReadDoubleInto<TextAttr>(s, r, &TextAttr::baseShift);
    });
    registerKeyword("Kerning", [](SceneStream* s, SceneRecord* r) {
        return ReadDoubleInto<TextAttr>(s, r, &TextAttr::kerning);
    });
    registerKeyword(
        "EmWidth", [](SceneStream* s, SceneRecord* r) { return ReadIntInto<TextAttr>(s, r, &TextAttr::emWidth); });
    registerKeyword("end", EndHandler);
}

// ---- TextChar ---------------------------------------------------------------------------------

TextChar::TextChar()
{
    RegisterKeywordsOnce(this, &TextChar::registerKeywords);
}

TextChar::TextChar(const TextChar& source) : SceneRecord(source)
{
    RegisterKeywordsOnce(this, &TextChar::registerKeywords);
    copyFrom(source);
}

TextChar::~TextChar()
{
}

void TextChar::copyFrom(const TextChar& o)
{
    code = o.code;
    attrIndex = o.attrIndex;
    origIndex = o.origIndex;
    posX = o.posX;
    posY = o.posY;
    width = o.width;
    baseY = o.baseY;
    baseShift = o.baseShift;
}

int TextChar::write(SceneStream* stream)
{
    // The code is written as a number, so a paragraph break becomes "Char 13" and cannot disturb
    // the line format.
    stream->formatLine("Char %d\n", static_cast<int>(code));
    stream->writeLine();
    stream->formatLine("AttrIndex %d\n", attrIndex);
    stream->writeLine();
    const double values[] = {posX, posY, width, baseY, baseShift};
    const char* const keys[] = {"CharPosX", "CharPosY", "CharWidth", "CharBaseY", "CharBaseShift"};
    for (int i = 0; i < 5; ++i) {
        stream->formatLine("%s %f\n", keys[i], values[i]);
        stream->writeLine();
    }
    stream->formatLine("OrigIndex %d\n", origIndex);
    stream->writeLine();
    return 0;
}

Registry* TextChar::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void TextChar::registerKeywords()
{
    KeywordHandler baseY = [](SceneStream* s, SceneRecord* r) {
        return ReadDoubleInto<TextChar>(s, r, &TextChar::baseY);
    };
    registerKeyword("Char", [](SceneStream* s, SceneRecord* r) {
        int v;
        if (s->readInt(&v) != 0)
            return -1;
        // Keeps the low 16 bits: 65601 is stored as 65.
        static_cast<TextChar*>(r)->code = static_cast<unsigned short>(v & 0xFFFF);
        return 0;
    });
    registerKeyword("AttrIndex", [](SceneStream* s, SceneRecord* r) {
        return ReadIntInto<TextChar>(s, r, &TextChar::attrIndex);
    });
    registerKeyword("CharPosX", [](SceneStream* s, SceneRecord* r) {
        return ReadDoubleInto<TextChar>(s, r, &TextChar::posX);
    });
    registerKeyword("CharPosY", [](SceneStream* s, SceneRecord* r) {
        return ReadDoubleInto<TextChar>(s, r, &TextChar::posY);
    });
    registerKeyword("CharWidth", [](SceneStream* s, SceneRecord* r) {
        return ReadDoubleInto<TextChar>(s, r, &TextChar::width);
    });
    registerKeyword("CharBaseY", baseY);
    registerKeyword("CharBaseShift", [](SceneStream* s, SceneRecord* r) {
        return ReadDoubleInto<TextChar>(s, r, &TextChar::baseShift);
    });
    registerKeyword("CharBaseY", baseY);
    registerKeyword("OrigIndex", [](SceneStream* s, SceneRecord* r) {
        return ReadIntInto<TextChar>(s, r, &TextChar::origIndex);
    });
    registerKeyword("end", EndHandler);
}
