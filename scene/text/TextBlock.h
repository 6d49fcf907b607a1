// Text blocks (kind 14, "TextBlock"): one piece of 3D text.  A block holds its
// characters and the style runs they use, the table of laid-out lines, the
// Font objects of the fonts it uses and the layout settings.  Every character
// is drawn by an ObjectX whose face is a ProfileT naming the block and the
// character's index.
#pragma once

#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "scene/SceneItem.h"
#include "scene/SceneX.h"
#include "scene/text/Font.h"
#include "scene/text/TextAttr.h"

class SceneStream;

// One laid-out row of the text (the text dialog's layout fills it).
struct TextLine {
    int x = 0;
    int width = 0;
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int firstChar = 0;
    double leading = 0.0;
    unsigned char paragraphStart = 0;
};

class TextBlock : public SceneItem {
public:
    TextBlock(SceneX* owner, const char* name);
    // A new item named name with a copy of source (fonts included).
    TextBlock(SceneX* owner, const char* name, TextBlock* source);
    // The scene copy: mode 5 copies without fonts.
    TextBlock(SceneX* owner, TextBlock* source, int copyMode);
    ~TextBlock() override;

    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock& source)
    {
        copyFrom(source);
        return *this;
    }

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "TextBlock"; }
    int kind() override { return kItemTextBlock; }
    void markUsed() override { setMarked(true); }
    // Takes character index out and deletes it; true when none is left.
    bool removeChar(int index) override;
    bool charIsBreak(int index) override;

    // ---- Copies ----------------------------------------------------------------------------
    // Settings, runs (font indices looked up again by name), characters and lines; no fonts.
    void assign(const TextBlock& source);
    // assign, then copies of the source's fonts.
    void copyFrom(const TextBlock& source);

    // ---- Content ---------------------------------------------------------------------------
    qrqrArray<TextAttr*>& attrs() { return attrs_; }
    qrqrArray<TextChar*>& chars() { return chars_; }
    qrqrArray<Font*>& fonts() { return fonts_; }
    qrqrArray<TextLine>& lines() { return lines_; }
    void setLines(const qrqrArray<TextLine>& lines) { lines_ = lines; }
    int charCount() const { return chars_.count(); }
    TextChar* charAt(int i) { return i >= 0 && i < chars_.count() ? chars_.item(i) : nullptr; }

    // Appends the record (a new default one when null); returns it.  The block owns its
    // records, fonts and characters and deletes them with itself.
    TextAttr* addAttr(TextAttr* attr = nullptr);
    TextChar* addChar(TextChar* ch = nullptr);
    Font* addFont(Font* font = nullptr);

    bool unicode() const { return unicode_; }
    void setUnicode(bool on) { unicode_ = on; }
    int maxWidth() const { return maxWidth_; }
    void setMaxWidth(int w) { maxWidth_ = w; }
    double topBaseline() const { return topBaseline_; }
    void setTopBaseline(double v) { topBaseline_ = v; }
    bool lockTopBaseline() const { return lockTopBaseline_; }
    bool centerTextBlock() const { return centerTextBlock_; }
    void setCenterTextBlock(bool on) { centerTextBlock_ = on; }
    Vector3& firstCharOffset() { return firstCharOffset_; }
    Vector3& lastCenterOffset() { return lastCenterOffset_; }

    int indexOfAttr(const TextAttr* attr) const;
    TextAttr* runOfChar(int i);
    TextAttr* charAttr(int i) { return runOfChar(i); }
    TextAttr* styleAt(int i);
    TextAttr* styleAttr(int i) { return styleAt(i); }
    int kernAmount(int i);
    void plainText(char* buf, int size);
    const char* lastFontName();
    void deleteFonts();
    void clearOrigIndices();
    void resetOrigIndices() { clearOrigIndices(); }
    void computeTopBaseline();
    int commonAlignment();
    bool attrUsedOutside(int start, int end, const TextAttr* attr);

    // ---- Editing ---------------------------------------------------------------------------
    void insertChar(int index, int code, const TextAttr* attr, bool newRun);
    void isolateRange(int start, int n);
    void splitAttrRuns(int start, int n) { isolateRange(start, n); }
    void removeChars(int start, int n);
    void deleteChars(int start, int n) { removeChars(start, n); }
    void deleteBefore(int i);
    void deleteCharBefore(int i) { deleteBefore(i); }
    bool blankChar(int i);
    void purgeUnusedRuns();
    void purgeAttrs() { purgeUnusedRuns(); }
    void wordBounds(int i, int* start, int* end);
    void wordRange(int i, int* start, int* end) { wordBounds(i, start, end); }
    void paragraphBounds(int i, int* start, int* end);
    void paragraphRange(int i, int* start, int* end) { paragraphBounds(i, start, end); }

    // ---- Character objects -----------------------------------------------------------------
    void findCharObjects(SceneItemList& list);
    bool charObjects(SceneItemList& list);
    // Proposes the object name of a character; name (256 bytes) holds the
    // current name and receives the new one; true when it changed.
    bool charObjectName(int code, char* name);
    bool selectNextParagraph(SceneItemList& sel);
    bool selectNextRow(SceneItemList& sel);
    bool selectNextWord(SceneItemList& sel);
    bool selectNextChar(SceneItemList& sel);

private:
    void init();
    void registerBlockKeywords();
    int charIndexOf(SceneItem* object);
    bool selectionStart(SceneItemList& sel, SceneItemList& objects, int* start);

    bool unicode_ = false;
    int maxWidth_ = 525;
    double topBaseline_ = 0.0;
    bool lockTopBaseline_ = false;
    bool centerTextBlock_ = false;
    qrqrArray<TextAttr*> attrs_{0, 10};
    qrqrArray<TextChar*> chars_{0, 10};
    qrqrArray<Font*> fonts_{0, 10};
    qrqrArray<TextLine> lines_{0, 10};
    Vector3 firstCharOffset_;
    Vector3 lastCenterOffset_;

    friend struct TextBlockReader;
};

// Lowers by one the earlier index (OrigIndex) of the character now at index
// of a text block; nothing for another item or an index outside the block.
// The object manager calls it through its hook while it renumbers the
// character objects after a deletion.
void LowerTextCharOrigIndex(SceneItem* block, int index);

// Adds "TextBlock" to the item class table and installs the character
// services the extruded objects use.
int RegisterTextClasses();
