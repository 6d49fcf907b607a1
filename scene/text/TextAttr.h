// The records of a text block's characters: TextAttr, one style run with its
// live Windows font and metrics, and TextChar, one character with the place
// the layout gave it.
#pragma once

#include "core/qrqrArray.h"
#include "platform/win/win_types.h"
#include "scene/SceneRecord.h"
#include "scene/text/Font.h"

// True for the codes 1, 10, 13 and 32 (the low 16 bits count).
bool IsBreakChar(int code);
// True for code 1.
bool IsMarkerChar(int code);

class TextAttr : public SceneRecord {
public:
    TextAttr();
    // A copy of every value, the pair list included, with a font of its own.
    TextAttr(const TextAttr& source);
    ~TextAttr() override;
    TextAttr& operator=(const TextAttr& source)
    {
        copyFrom(source);
        return *this;
    }

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "TextAttr"; }

    void copyFrom(const TextAttr& other);
    bool sameStyle(const TextAttr& other) const;
    bool equals(const TextAttr& other) const { return sameStyle(other); }
    // Makes the Windows font of the style and reads its metrics; null without a catalogue.
    HFONT rebuildFont();
    // Width of 'M' in the style's font, in pixels (not stored).
    int measureEmWidth();
    int emWidthMeasured() { return measureEmWidth(); }
    double leading() const;
    double leadingDownward() const;
    double effectiveLeading() const { return leading(); }
    double leadingForDisplay() const { return leadingDownward(); }
    void setName(const char* name);

    char fontName[256];
    int fontIndex = 0;
    qrqrArray<KernPair> kernPairs;
    int alignment = 0;
    double size = 72.0;
    double leadingValue = -1000.0;  // -1000: automatic
    double spacing = 0.0;
    double widthScale = 100.0;
    double heightScale = 100.0;
    double baseShift = 0.0;
    double kerning = 0.0;
    int emWidth = 72;
    HFONT font = nullptr;
    int ascent = 0, descent = 0, maxCharWidth = 0;

private:
    void registerKeywords();
};

class TextChar : public SceneRecord {
public:
    TextChar();
    TextChar(const TextChar& source);
    TextChar& operator=(const TextChar& source)
    {
        copyFrom(source);
        return *this;
    }
    ~TextChar() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "TextChar"; }

    void copyFrom(const TextChar& other);
    bool isBreak() const { return IsBreakChar(code); }
    bool isMarker() const { return IsMarkerChar(code); }

    unsigned short code = 0;
    int attrIndex = 0;
    int origIndex = -1;
    double posX = 0.0;
    double posY = 0.0;
    double width = 0.0;
    double baseY = 0.0;
    double baseShift = 0.0;

private:
    void registerKeywords();
};
