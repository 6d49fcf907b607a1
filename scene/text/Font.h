// Font: what the system needs of one font file for one text block.  A reader
// (TrueTypeReader, Type1Reader) fills the glyph table with integer contours in
// font units; the font then turns every glyph into closed loops of Curve2
// pieces in ems (1.0 = units per em), cubic for Type 1 and quadratic for
// TrueType, with the advance and left side bearing of each code slot.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/qrqrArray.h"
#include "geometry2d/InputProfile2.h"
#include "scene/SceneRecord.h"

// One kerning pair of two character codes.
struct KernPair {
    unsigned short first = 0;
    unsigned short second = 0;
    short amount = 0;
};

struct GlyphPoint {
    int x = 0;
    int y = 0;
    unsigned char onCurve = 0;
};

typedef qrqrArray<GlyphPoint> GlyphContour;

struct Glyph {
    int code = 0;
    std::string name;
    qrqrArray<GlyphContour> contours;
    int lsb = 0;
    int advance = 0;
};

enum FontKind { kFontType1 = 0, kFontTrueType = 1, kFontNone = 2 };

class Font : public SceneRecord {
public:
    Font();
    // Reads the font file of the given kind.  codes (ascending, may be null) are
    // the wanted character codes; without them the font has 256 slots, slot =
    // code.  With loadFlag 0 the glyphs are converted into outlines at once.
    Font(int loadFlag, int kind, const char* name, const char* path, const qrqrArray<unsigned short>* codes);
    ~Font() override;

    Font(const Font&) = delete;
    Font& operator=(const Font& other)
    {
        copyFrom(other);
        return *this;
    }
    void copyFrom(const Font& other);

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "Font"; }

    // The slot of a code; with mapHigh, codes 128 to 255 go through the
    // ANSI-to-Mac table first.  -1 when a code set does not hold it.
    int codeSlot(int code, bool mapHigh) const;
    // The outline, advance and side bearing (ems) of a code; an empty outline
    // and zeros when the code has no slot.  Type 1 glyphs sit at the codes of
    // their encoding, so those fonts look codes up without the Mac table.
    const InputProfile2& outlineFor(int code) const;
    float advanceFor(int code) const;
    float sideBearingFor(int code) const;

    Glyph* findGlyph(int code);
    void sortGlyphs();
    int glyphCount() const { return fGlyphs.count(); }
    Glyph& glyph(int i);

    int failed() const { return status_; }
    const char* statusText() const;
    // Sets status 1 and the message (the readers report through it).
    void fail(const char* message);
    // The same for a file that could not be read at all (not found, empty or unreadable).
    void failUnread(const char* message);
    bool unread() const { return unread_; }
    // Glyphs of a font that was read whose outlines are damaged (they stay empty).
    int damagedGlyphs() const { return damagedGlyphs_; }
    void noteDamagedGlyph() { ++damagedGlyphs_; }

    int boxHeight() const { return yMax - yMin; }
    int boxWidth() const { return xMax - xMin; }
    void setName(const char* name);
    const char* name() const { return fontName_; }
    const char* filePath() const { return path_; }
    int kind() const { return kind_; }
    void setKind(int kind) { kind_ = kind; }
    int slotCount() const { return outlines_.count(); }
    bool hasCodes() const { return hasCodes_ != 0; }
    const qrqrArray<unsigned short>& codes() const { return codes_; }
    int unitsPerEmValue() const { return unitsPerEm; }
    double emAdvance() const { return emAdvance_; }
    float heightEm() const { return heightEm_; }
    float widthEm() const { return widthEm_; }
    int encodingKind() const { return encodingKind_; }
    void setEncodingKind(int kind) { encodingKind_ = kind; }
    qrqrArray<KernPair>& kernPairs() { return kernPairs_; }

    // Converts the glyph table into outlines: 0, or -1 after a failed read.
    int convertGlyphs();

    // Mac Roman code of an ANSI code from 128 to 255; other codes unchanged.
    static int MapAnsiToMac(int code);

    // Filled by the readers.
    int yMax = 0, yMin = 0, xMax = 0, xMin = 0;
    int unitsPerEm = 2048;
    qrqrArray<Glyph> fGlyphs;

private:
    void init();
    void registerKeywords();
    void convertOutline(const Glyph& glyph, InputProfile2& outline, double s, bool quadratic);
    int lookupSlot(int code) const;
    // Rebuilds the code-to-slot table from the code set.
    void indexCodes();
    static int handleFontName(SceneStream* stream, SceneRecord* record);
    static int handleFontInfo(SceneStream* stream, SceneRecord* record);
    static int handleEnd(SceneStream* stream, SceneRecord* record);

    int kind_ = kFontNone;
    char fontName_[256];
    char path_[256];
    int info1_ = 0, info2_ = 0;
    int encodingKind_ = 0;
    int status_ = 0;
    bool unread_ = false;
    int damagedGlyphs_ = 0;
    std::string statusMessage_;
    qrqrArray<KernPair> kernPairs_;
    double emAdvance_ = 0.0;
    unsigned char hasCodes_ = 0;
    qrqrArray<unsigned short> codes_;
    // (code, slot) of the code set, ordered by code and then slot, so that a
    // code's first slot is found by a binary search.
    std::vector<std::pair<unsigned short, int>> slotTable_;
    qrqrArray<InputProfile2> outlines_;
    qrqrArray<float> advances_;
    qrqrArray<float> sideBearings_;
    float heightEm_ = 0.0f;
    float widthEm_ = 0.0f;
};

// The file's extension (lower-cased) is ".pfa" or ".pfb", resp. ".ttf" or ".ttc".
bool IsType1FontFile(const char* path);
bool IsTrueTypeFontFile(const char* path);
// The program-wide switch of the readers' trace output (off from the start).
void SetFontTrace(bool on);
bool FontTraceOn();
