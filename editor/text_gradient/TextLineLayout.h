// Line layout of a text block for the rich-text field: measuring a character
// in its style's Windows font, breaking the characters into lines for a wrap
// width, and aligning, justifying, placing and drawing them.  Results go into
// the characters (width, position, base line, base shift) and a line table.
// Measures are screen pixels; y grows downwards from the top of the text.
#pragma once

#include <string>

#include "core/qrqrArray.h"
#include "platform/win/win_types.h"
#include "scene/text/TextBlock.h"

// The metrics of one character in a style.
struct TextCharMeasure {
    int ascent = 0;
    int descent = 0;
    int maxCharWidth = 0;
    int externalLeading = 0;
};

// A measuring function in place of the screen's fonts (tests install fixed metrics).
typedef void (*TextCharMeasurer)(unsigned short code, const TextAttr& attr, int* advance, TextCharMeasure* out);
// Installs the measurer; null returns to the screen's fonts.
void SetTextCharMeasurer(TextCharMeasurer measurer);

// Follows the placement: told of each line as it starts and of each character placed.
class TextPlacementObserver {
public:
    virtual ~TextPlacementObserver() {}
    // Line index, its x (from the alignment) and its base line.
    virtual void lineStarted(int line, int x, int baseLine) = 0;
    // Character i at text x (line x plus running advance) on the line.
    virtual void charPlaced(int i, int x, int line) = 0;
};

// The advance (the width scale applied, truncated) and metrics of code in attr's font;
// all zero when the font has no catalogue entry.
void MeasureTextChar(unsigned short code, TextAttr& attr, int* advance, TextCharMeasure* out);

// Rebuilds the line table and every character's width for wrap width W.  The
// default attributes stand in for the first character's when the block is empty.
void LayoutTextLines(TextBlock* block, qrqrArray<TextLine>& lines, int wrapWidth, TextAttr& defaults);

// Everything LayoutTextLines reads (the block, its characters and styles, the
// wrap width, the defaults and the font catalogue) as bytes: while the key stays
// the same, so does the layout.
std::string TextLayoutKey(TextBlock* block, int wrapWidth, const TextAttr& defaults);

// Aligns and justifies the lines and places every character; with draw set
// also draws them into dc at the field's margin, shifted by the scroll offsets
// (with visible given, only the characters that reach into that area of dc).
void PlaceTextChars(TextBlock* block, qrqrArray<TextLine>& lines, int wrapWidth, TextAttr& defaults, bool draw,
                    int yOffset, int scrollX, int scrollY, int selectionStart, int selectionLength, HDC dc,
                    TextPlacementObserver* observer = nullptr, const RECT* visible = nullptr);

// Spreads W - 5 minus the line's width over the spaces of characters first..last
// (over the letters too when forced and there are no spaces).
void JustifyTextLine(int wrapWidth, int lineWidth, qrqrArray<TextChar*>& chars, int first, int last, bool force);

// Draws code scaled by the style's width and height scales into rect, keeping
// its base line, by inverting what lies under the glyph.
void DrawScaledTextChar(HDC dc, unsigned short code, int ascent, TextAttr& attr, const RECT& rect, bool selected);

// LayoutTextLines, then PlaceTextChars.
void LayoutAndPlaceText(TextBlock* block, qrqrArray<TextLine>& lines, int wrapWidth, TextAttr& defaults, bool draw,
                        int yOffset, int scrollX, int scrollY, int selectionStart, int selectionLength, HDC dc);

// A double as an int, NaN as 0 and out-of-range values at the nearest bound
// (+-1e9, so sums of a few stay within an int).
int SaturatedInt(double v);
