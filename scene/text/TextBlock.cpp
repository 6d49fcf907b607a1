// TextBlock: copies, style runs while characters come and go, word and
// paragraph bounds, plain text, the character objects and the keyword block.
#include "scene/text/TextBlock.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "objects/ObjectX.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"
#include "scene/text/DimenTextManager.h"

namespace {

// Holds a text as an ordered list of characters, each with an index into a list of style runs.
// Edits keep those indices valid: new runs are appended, a run is split when a different style
// lands inside it, and removing a run renumbers the ones above. The block owns its characters,
// runs and fonts and deletes them itself. The list of line starts serves plain text and row
// selection, while the scene objects made from the characters are found by scanning the scene.
// Reading appends child records as they come and checks the run indices at the block's "end".
TextBlock* AsTextBlock(SceneItem* item)
{
    if (!item || item->itemKind() != kItemTextBlock || std::strcmp(item->typeTag(), "TextBlock") != 0)
        return nullptr;
    return static_cast<TextBlock*>(item);
}

// False, with out untouched, when the item is no text block or has no such character.
bool CharMetrics(SceneItem* item, int index, TextCharMetrics* out)
{
    TextBlock* block = AsTextBlock(item);
    TextChar* c = block ? block->charAt(index) : nullptr;
    if (!c)
        return false;
    out->width = c->width;
    out->baseY = c->baseY;
    out->baseShift = c->baseShift;
    return true;
}

int DuplicateChar(SceneItem* item, int index)
{
    TextBlock* block = AsTextBlock(item);
    TextChar* c = block ? block->charAt(index) : nullptr;
    if (!c)
        return -1;
    // The copy goes to the end of the list, not next to its source, and shares the source's run.
    // With 5 characters, duplicating number 2 returns 5.
    block->addChar(new TextChar(*c));
    return block->charCount() - 1;
}

}  // namespace

void LowerTextCharOrigIndex(SceneItem* item, int index)
{
    TextBlock* block = AsTextBlock(item);
    TextChar* c = block ? block->charAt(index) : nullptr;
    if (c)
        c->origIndex--;
}

int RegisterTextClasses()
{
    // Both hooks take a plain SceneItem and check its kind and tag themselves, so a caller can use
    // them without knowing TextBlock.
    SetTextBlockHooks(CharMetrics, DuplicateChar);
    return RegisterSceneItemClass("TextBlock", CreateSceneItemOf<TextBlock>, NamedCopySceneItemOf<TextBlock>,
                                  DeleteSceneItemOf<TextBlock>);
}

// ---- Construction and copies ------------------------------------------------------------------

TextBlock::TextBlock(SceneX* owner, const char* name) : SceneItem(owner, kItemTextBlock, name)
{
    registerBlockKeywords();
}

TextBlock::TextBlock(SceneX* owner, const char* name, TextBlock* source) : SceneItem(owner, kItemTextBlock, name)
{
    registerBlockKeywords();
    // A null source is allowed here and gives an empty block.
    if (source)
        copyFrom(*source);
}

TextBlock::TextBlock(SceneX* owner, TextBlock* source, int copyMode)
    : SceneItem(owner, kItemTextBlock, source, copyMode)
{
    registerBlockKeywords();
    // Mode 5 copies everything but the fonts; other modes copy those too. The source must not be
    // null.
    if (copyMode == 5)
        assign(*source);
    else
        copyFrom(*source);
}

TextBlock::~TextBlock()
{
    for (int i = 0; i < attrs_.count(); ++i)
        delete attrs_.item(i);
    for (int i = 0; i < chars_.count(); ++i)
        delete chars_.item(i);
    deleteFonts();
}

void TextBlock::assign(const TextBlock& source)
{
    // Without this test a block assigned to itself would delete the lists it is about to copy.
    if (&source == this)
        return;
    unicode_ = source.unicode_;
    maxWidth_ = source.maxWidth_;
    topBaseline_ = source.topBaseline_;
    lockTopBaseline_ = source.lockTopBaseline_;
    centerTextBlock_ = source.centerTextBlock_;
    firstCharOffset_ = source.firstCharOffset_;
    lastCenterOffset_ = source.lastCenterOffset_;
    for (int i = 0; i < attrs_.count(); ++i)
        delete attrs_.item(i);
    attrs_.clear();
    for (int i = 0; i < chars_.count(); ++i)
        delete chars_.item(i);
    chars_.clear();
    // The fonts are dropped and not replaced; a caller that wants the source's fonts uses
    // copyFrom.
    deleteFonts();
    lines_.clear();
    for (int i = 0; i < source.attrs_.count(); ++i) {
        TextAttr* a = new TextAttr(*source.attrs_.item(i));
        // The index is a position in the font catalogue, so it is found again by name instead of
        // being taken over.
        a->fontIndex = DimenTextManager::findFontByName(a->fontName, nullptr);
        attrs_.append(a);
    }
    // The characters keep their run indices, which stay right because the runs were copied in the
    // same order.
    for (int i = 0; i < source.chars_.count(); ++i)
        chars_.append(new TextChar(*source.chars_.item(i)));
    for (int i = 0; i < source.lines_.count(); ++i)
        lines_.append(source.lines_.item(i));
}

void TextBlock::copyFrom(const TextBlock& source)
{
    if (&source == this)
        return;
    // This has already emptied fonts_, so the loop ends with exactly the source's fonts.
    assign(source);
    for (int i = 0; i < source.fonts_.count(); ++i) {
        Font* f = new Font;
        f->copyFrom(*source.fonts_.item(i));
        fonts_.append(f);
    }
}

// ---- Content ----------------------------------------------------------------------------------

TextAttr* TextBlock::addAttr(TextAttr* attr)
{
    // Null asks for a default run. Either way the block owns the run from here on, and the caller
    // must not delete it.
    if (!attr)
        attr = new TextAttr;
    attrs_.append(attr);
    return attr;
}

TextChar* TextBlock::addChar(TextChar* ch)
{
    // The run index is not touched: a new character names run 0 until its caller or the file sets
    // another.
    if (!ch)
        ch = new TextChar;
    chars_.append(ch);
    return ch;
}

Font* TextBlock::addFont(Font* font)
{
    if (!font)
        font = new Font;
    fonts_.append(font);
    return font;
}

// Looks for the same object, not an equal style. A run that is not in the list also gives 0, so
// the answer alone does not prove membership.
int TextBlock::indexOfAttr(const TextAttr* attr) const
{
    for (int i = 0; i < attrs_.count(); ++i) {
        if (attrs_.item(i) == attr)
            return i;
    }
    return 0;
}

TextAttr* TextBlock::runOfChar(int i)
{
    if (i < 0 || i >= chars_.count())
        return nullptr;
    int a = chars_.item(i)->attrIndex;
    // Null also when the index names no run, which can happen while a file is being read, before
    // the block's "end" has mended the indices.
    return a >= 0 && a < attrs_.count() ? attrs_.item(a) : nullptr;
}

TextAttr* TextBlock::styleAt(int i)
{
    if (i < 0 || i >= chars_.count())
        return nullptr;
    // A paragraph break takes the style of the character after it, unless it is the last one. For
    // A, 13, B in runs 0, 0, 1, styleAt(1) gives run 1 while runOfChar(1) gives run 0.
    if (chars_.item(i)->code == 13 && i < chars_.count() - 1)
        return runOfChar(i + 1);
    return runOfChar(i);
}

int TextBlock::kernAmount(int i)
{
    // The last character has no successor and so no pair.
    if (i < 0 || i >= chars_.count() - 1)
        return 0;
    TextAttr* a = runOfChar(i);
    TextAttr* b = runOfChar(i + 1);
    // A pair applies inside one font only; the sizes of the two runs may differ.
    if (!a || !b || a->fontIndex != b->fontIndex)
        return 0;
    unsigned short first = chars_.item(i)->code, second = chars_.item(i + 1)->code;
    for (int k = 0; k < a->kernPairs.count(); ++k) {
        // The pairs come from the first character's run, and the first match wins.
        const KernPair& p = a->kernPairs.item(k);
        if (p.first == first && p.second == second)
            return p.amount;
    }
    return 0;
}

void TextBlock::plainText(char* buf, int size)
{
    if (!buf || size < 1)
        return;
    int written = 0;
    int row = 0;
    // The bounds keep one byte free for the terminator.
    for (int i = 0; i <= size - 2 && i < chars_.count() && written < size - 1; ++i) {
        int code = chars_.item(i)->code;
        if (code == 13 || code == 10) {
            buf[written++] = '\r';
            ++row;
            continue;
        }
        if (i == 0) {
            ++row;
        } else if (row < lines_.count() && lines_.item(row).firstChar == i) {
            // A row that the layout wrapped gets a return that is not in the text. With lines
            // starting at 0 and 3, "ab cd" comes out as "ab ", a return, "cd".
            buf[written++] = '\r';
            ++row;
            // The added return may have taken the last free place, so the character itself must be
            // checked again.
            if (written >= size - 1)
                break;
        }
        // Only the low byte survives: 0x263A is written as 0x3A.
        buf[written++] = static_cast<char>(code & 0xFF);
    }
    buf[written] = '\0';
}

const char* TextBlock::lastFontName()
{
    // The font added last, or an empty string when the block has none.
    return fonts_.count() ? fonts_.item(fonts_.count() - 1)->name() : "";
}

void TextBlock::deleteFonts()
{
    for (int i = 0; i < fonts_.count(); ++i)
        delete fonts_.item(i);
    fonts_.clear();
}

void TextBlock::clearOrigIndices()
{
    // -1 is the value a new character starts with.
    for (int i = 0; i < chars_.count(); ++i)
        chars_.item(i)->origIndex = -1;
}

void TextBlock::computeTopBaseline()
{
    topBaseline_ = 0.0;
    for (int i = 0; i < chars_.count(); ++i) {
        // The first character sets the start value. Without that, positions that are all above 0
        // would leave the result at 0; 30 and 12 give 12. An empty block gives 0.
        if (i == 0 || chars_.item(i)->posY < topBaseline_)
            topBaseline_ = chars_.item(i)->posY;
    }
}

int TextBlock::commonAlignment()
{
    if (chars_.count() == 0)
        return 0;
    bool allLeft = true, allRight = true;
    for (int i = 0; i < chars_.count(); ++i) {
        TextAttr* a = runOfChar(i);
        // A character without a run counts as -1, which rules out both common answers.
        int align = a ? a->alignment : -1;
        allLeft = allLeft && align == 0;
        allRight = allRight && align == 2;
    }
    // The result is a code of its own, not an alignment value: 1 when all are 0, 2 when all are 2,
    // and 0 for mixed, other or no characters.
    return allLeft ? 1 : allRight ? 2 : 0;
}

bool TextBlock::attrUsedOutside(int start, int end, const TextAttr* attr)
{
    for (int i = 0; i < chars_.count(); ++i) {
        // Both ends belong to the range: for 2 to 4, characters 0, 1 and 5 onward are looked at.
        // Runs are compared as objects, so an equal style in another run does not count.
        if ((i < start || i > end) && runOfChar(i) == attr)
            return true;
    }
    return false;
}

// ---- Editing ----------------------------------------------------------------------------------

void TextBlock::insertChar(int index, int code, const TextAttr* attr, bool newRun)
{
    if (index < 0)
        index = 0;
    if (index > chars_.count())
        index = chars_.count();
    TextChar* ch = new TextChar;
    ch->code = static_cast<unsigned short>(code);
    // At either end of the text one neighbour is null, and styleAt allows for that.
    TextAttr* prev = styleAt(index - 1);
    TextAttr* next = styleAt(index);
    // Taking the run of a neighbour with the same style keeps the run list from growing with every
    // character typed. The one before is tried first; newRun or a null attr skips both.
    if (!newRun && attr && prev && prev->sameStyle(*attr)) {
        ch->attrIndex = chars_.item(index - 1)->attrIndex;
    } else if (!newRun && attr && next && next->sameStyle(*attr)) {
        ch->attrIndex = chars_.item(index)->attrIndex;
    } else {
        TextAttr* copy = attr ? new TextAttr(*attr) : new TextAttr;
        // New runs go at the end, so the indices that other characters hold stay right.
        attrs_.append(copy);
        ch->attrIndex = attrs_.count() - 1;
        // The character falls inside a single run, so the part after it gets a copy of that run.
        // Putting a new style at 2 in "abcd" of run 0 gives the new character run 1, moves c and d
        // to run 2 and leaves a and b in run 0.
        if (prev && prev == next) {
            int split = chars_.item(index)->attrIndex;
            attrs_.append(new TextAttr(*prev));
            int moved = attrs_.count() - 1;
            for (int k = index; k < chars_.count() && chars_.item(k)->attrIndex == split; ++k)
                chars_.item(k)->attrIndex = moved;
        }
    }
    // Inserted last, because the split above counts positions in the list as it was.
    chars_.insertAfter(ch, index - 1);
}

void TextBlock::isolateRange(int start, int n)
{
    int count = chars_.count();
    if (start < 0 || n <= 0 || start >= count)
        return;
    // The run reaches into the range from the left, so the characters of the range that use it
    // move to a copy. A later change to that copy then spares the text before the range.
    if (start > 0 && styleAt(start - 1) && styleAt(start - 1) == styleAt(start)) {
        int old = chars_.item(start)->attrIndex;
        TextAttr* run = runOfChar(start - 1);
        if (run) {
            attrs_.append(new TextAttr(*run));
            int copy = attrs_.count() - 1;
            // Stops at the first character of another run, which needs no split at this edge.
            for (int k = start; k < start + n && k < count && chars_.item(k)->attrIndex == old; ++k)
                chars_.item(k)->attrIndex = copy;
        }
    }
    // First position past the range. If the range still shares a run with it, the text after the
    // range moves to a copy instead: with run 0 on characters 0 to 5, start 0 and n 2, characters
    // 2 to 5 go to run 1.
    int after = start + n;
    if (after < count && styleAt(after - 1) && styleAt(after - 1) == styleAt(after)) {
        int old = chars_.item(after)->attrIndex;
        TextAttr* run = runOfChar(after - 1);
        if (run) {
            attrs_.append(new TextAttr(*run));
            int copy = attrs_.count() - 1;
            for (int k = after; k < count && chars_.item(k)->attrIndex == old; ++k)
                chars_.item(k)->attrIndex = copy;
        }
    }
}

void TextBlock::purgeUnusedRuns()
{
    int n = attrs_.count();
    if (n == 0)
        return;
    std::vector<char> used(static_cast<size_t>(n), 0);
    int marked = 0;
    // Counting the marked runs ends the scan as soon as all are known to be used.
    for (int i = 0; i < chars_.count() && marked < n; ++i) {
        int a = chars_.item(i)->attrIndex;
        if (a >= 0 && a < n && !used[a]) {
            used[a] = 1;
            ++marked;
        }
    }
    // Going down from the top, a removal shifts only runs that were already handled, so used and k
    // still match.
    for (int k = n - 1; k >= 0; --k) {
        if (used[k])
            continue;
        // The block deletes the run it takes out.
        delete attrs_.item(k);
        attrs_.removeRange(k, 1, false);
        for (int i = 0; i < chars_.count(); ++i) {
            // No character names run k itself, so this lowers the indices above it. When run 1 of
            // three goes, index 2 becomes 1.
            if (chars_.item(i)->attrIndex >= k)
                chars_.item(i)->attrIndex--;
        }
    }
}

void TextBlock::removeChars(int start, int n)
{
    // Back to front, so that removing one character does not move those still to go. Positions
    // outside the text are skipped.
    for (int i = start + n - 1; i >= start; --i) {
        if (i < 0 || i >= chars_.count())
            continue;
        delete chars_.item(i);
        chars_.removeRange(i, 1, false);
    }
    // Runs left without characters go too, after the whole range is out, so the renumbering is
    // done on the final text.
    purgeUnusedRuns();
}

void TextBlock::deleteBefore(int i)
{
    // i is a place between characters, as for a backspace: 3 removes character 2, and 0 removes
    // nothing.
    if (i > 0 && i <= chars_.count())
        removeChars(i - 1, 1);
}

bool TextBlock::removeChar(int i)
{
    // Unlike removeChars, this leaves the run list alone, so a run may stay without characters
    // until purgeUnusedRuns is called. The result tells whether the text is now empty.
    if (i >= 0 && i < chars_.count()) {
        delete chars_.item(i);
        chars_.removeRange(i, 1, false);
    }
    return chars_.count() == 0;
}

bool TextBlock::blankChar(int i)
{
    if (i >= 0 && i < chars_.count())
        chars_.item(i)->code = 32;
    return chars_.count() == 0;
}

bool TextBlock::charIsBreak(int i)
{
    return i >= 0 && i < chars_.count() && chars_.item(i)->isBreak();
}

static int Clamp(int v, int lo, int hi)
{
    // The lower bound is tested first, so it wins if the bounds are crossed.
    return v < lo ? lo : v > hi ? hi : v;
}

void TextBlock::wordBounds(int i, int* start, int* end)
{
    int count = chars_.count();
    int e = count;
    // The end is sought from i itself and the start from i - 1. On a break, i therefore gives the
    // word before it: in "ab cd", 2 gives 0 to 1, and 3 gives 3 to 4.
    for (int p = i < 0 ? 0 : i; p < count; ++p) {
        if (chars_.item(p)->isBreak()) {
            e = p - 1;
            break;
        }
    }
    int s = 0;
    for (int p = (i > count ? count : i) - 1; p >= 0; --p) {
        if (chars_.item(p)->isBreak()) {
            s = p + 1;
            break;
        }
    }
    // Both results are positions of characters, or 0 in an empty text. Between two breaks in a row
    // the start may be one more than the end, which means no word.
    int top = count > 0 ? count - 1 : 0;
    *end = Clamp(e, 0, top);
    *start = Clamp(s, 0, top);
}

void TextBlock::paragraphBounds(int i, int* start, int* end)
{
    int count = chars_.count();
    int e = count;
    for (int p = i < 0 ? 0 : i; p < count; ++p) {
        // The break belongs to the paragraph it closes; code 10 does not end one. For "ab", 13,
        // "cd", position 0 gives 0 to 2. The last paragraph has no break and ends at the character
        // count, so position 4 gives 3 to 5, one past the last character.
        if (chars_.item(p)->code == 13) {
            e = p;
            break;
        }
    }
    int s = 0;
    for (int p = (i > count ? count : i) - 1; p >= 0; --p) {
        if (chars_.item(p)->code == 13) {
            s = p + 1;
            break;
        }
    }
    *start = Clamp(s, 0, count);
    *end = Clamp(e, 0, count);
}

// ---- Character objects ------------------------------------------------------------------------

void TextBlock::findCharObjects(SceneItemList& list)
{
    SceneX* scene = owner();
    // The list is added to, not cleared, and its order is that of the scene's objects, which the
    // selection steps below follow.
    for (int i = 0; i < scene->objectCount(); ++i) {
        SceneItem* o = scene->object(i);
        if (!o || std::strcmp(o->typeTag(), "ObjectX") != 0)
            continue;
        // An object belongs to the block when its profile is a character face that names this very
        // block.
        SceneItem* face = o->profileItem();
        if (face && std::strcmp(face->typeTag(), "ProfileT") == 0 && face->textBlockItem() == this)
            list.append(o);
    }
}

bool TextBlock::charObjects(SceneItemList& list)
{
    findCharObjects(list);
    // True even when no object was found; the list's count tells.
    return true;
}

bool TextBlock::charObjectName(int code, char* name)
{
    // A backslash is replaced by a slash before the name is built.
    if (code == '\\')
        code = '/';
    char base[256];
    const char* b = this->name();
    bool printable = false;
    if (code < 32 || code > 126) {
        // The limit of 240 leaves room in the buffer for the longest ending, " space". Codes
        // outside 32 to 126 share the ending "Char".
        std::snprintf(base, sizeof base, "%.240s Char", b);
    } else if (code == ' ') {
        std::snprintf(base, sizeof base, "%.240s space", b);
    } else if (code == '"') {
        std::snprintf(base, sizeof base, "%.240s ''", b);
        printable = true;
    } else {
        std::snprintf(base, sizeof base, "%.240s %c", b, code);
        printable = true;
    }
    // A name that already starts with the wanted text is kept, including one that was given a
    // suffix to make it unique. False means unchanged.
    if (std::strncmp(name, base, std::strlen(base)) == 0)
        return false;
    // The caller's buffer must hold 256 bytes, as the size here is fixed.
    std::snprintf(name, 256, "%s", base);
    // A name for a visible character, such as "Title A", is used as it is while it is free. Taken
    // names, spaces and "Char" names go on to be made unique.
    if (printable && !owner()->nameRegistry()->contains(base, true))
        return true;
    owner()->makeUniqueName(name);
    return true;
}

int TextBlock::charIndexOf(SceneItem* object)
{
    SceneItem* face = object ? object->profileItem() : nullptr;
    // -1 for an object without a profile; callers pass the result to charAt and check for null.
    return face ? face->charIndex() : -1;
}

// Finds where the next step starts; false (selection emptied) when there is none.
bool TextBlock::selectionStart(SceneItemList& sel, SceneItemList& objects, int* start)
{
    findCharObjects(objects);
    *start = 0;
    // The last selected object marks where the previous step ended: with it at 2, the next step
    // starts at 3.
    if (sel.count() > 0) {
        SceneItem* last = sel.item(sel.count() - 1);
        int at = -1;
        for (int k = 0; k < objects.count(); ++k) {
            if (objects.item(k) == last) {
                at = k;
                break;
            }
        }
        // At the end, or when the last object is not one of this block, the selection is emptied.
        // The next call then finds it empty and starts over from the first object.
        if (at < 0 || at == objects.count() - 1) {
            sel.clear();
            return false;
        }
        *start = at + 1;
    }
    // Emptied so that the caller's step replaces the old selection instead of adding to it.
    sel.clear();
    return *start < objects.count();
}

bool TextBlock::selectNextParagraph(SceneItemList& sel)
{
    SceneItemList objects(0, 10);
    int i;
    if (!selectionStart(sel, objects, &i))
        return false;
    for (int k = i; k < objects.count(); ++k) {
        sel.append(objects.item(k));
        TextChar* c = charAt(charIndexOf(objects.item(k)));
        // Tested after the append, so the break's own object is part of the paragraph. An object
        // with no character does not end it.
        if (c && (c->code == 13 || c->code == 10))
            break;
    }
    return sel.count() > 0;
}

bool TextBlock::selectNextRow(SceneItemList& sel)
{
    SceneItemList objects(0, 10);
    int i;
    if (!selectionStart(sel, objects, &i))
        return false;
    // The first object is taken without a test: it usually starts a row itself and would stop the
    // loop at once.
    sel.append(objects.item(i));
    for (int k = i + 1; k < objects.count(); ++k) {
        int index = charIndexOf(objects.item(k));
        bool rowStart = false;
        // The row ends before an object whose character starts a line. With no line starts stored,
        // all remaining objects are taken.
        for (int r = 0; r < lines_.count(); ++r) {
            if (lines_.item(r).firstChar == index)
                rowStart = true;
        }
        if (rowStart)
            break;
        sel.append(objects.item(k));
    }
    return sel.count() > 0;
}

bool TextBlock::selectNextWord(SceneItemList& sel)
{
    SceneItemList objects(0, 10);
    int i;
    if (!selectionStart(sel, objects, &i))
        return false;
    bool tookBreak = false;
    int previous = 0;
    for (int k = i; k < objects.count(); ++k) {
        int index = charIndexOf(objects.item(k));
        // A jump in the character numbers ends the word, as when a character between has no
        // object. The first object has no predecessor to compare with.
        if (k > i && index != previous + 1)
            break;
        TextChar* c = charAt(index);
        bool isBreak = c && c->isBreak();
        // A word takes the breaks that follow it and stops at the next other character: "ab  cd"
        // gives the first four objects, then the last two.
        if (tookBreak && !isBreak)
            break;
        if (isBreak)
            tookBreak = true;
        sel.append(objects.item(k));
        previous = index;
    }
    return sel.count() > 0;
}

bool TextBlock::selectNextChar(SceneItemList& sel)
{
    SceneItemList objects(0, 10);
    int i;
    if (!selectionStart(sel, objects, &i))
        return false;
    sel.append(objects.item(i));
    return true;
}

// ---- Keyword text -----------------------------------------------------------------------------

int TextBlock::write(SceneStream* stream)
{
    SceneItem::write(stream);
    stream->formatLine("UniCode %d\n", unicode_ ? 1 : 0);
    stream->writeLine();
    stream->formatLine("MaxWidth %d\n", maxWidth_);
    stream->writeLine();
    stream->formatLine("TopBaseline %f\n", topBaseline_);
    stream->writeLine();
    stream->formatLine("CenterTextBlock %d\n", centerTextBlock_ ? 1 : 0);
    stream->writeLine();
    stream->formatLine("FirstCharOffset %f %f %f\n", firstCharOffset_.x, firstCharOffset_.y, firstCharOffset_.z);
    stream->writeLine();
    stream->formatLine("LastCenterOffset %f %f %f\n", lastCenterOffset_.x, lastCenterOffset_.y,
                       lastCenterOffset_.z);
    stream->writeLine();
    // One line for each start, in order; the reader appends them in the order it meets them.
    for (int i = 0; i < lines_.count(); ++i) {
        stream->formatLine("LineCharStart %d\n", lines_.item(i).firstChar);
        stream->writeLine();
    }
    // Runs are written in list order because AttrIndex in the characters counts by that order.
    for (int i = 0; i < attrs_.count(); ++i)
        attrs_.item(i)->writeBlock(stream);
    for (int i = 0; i < chars_.count(); ++i)
        chars_.item(i)->writeBlock(stream);
    for (int i = 0; i < fonts_.count(); ++i)
        fonts_.item(i)->writeBlock(stream);
    return 0;
}

Registry* TextBlock::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

// Keyword handlers of the block. Each returns 0, or -1 when its value cannot be read or its tag
// does not fit.
struct TextBlockReader {
    static TextBlock* B(SceneRecord* r) { return static_cast<TextBlock*>(r); }

    static int flag(SceneStream* s, bool* out)
    {
        int v;
        if (s->readInt(&v) != 0)
            return -1;
        *out = v != 0;
        return 0;
    }
    static int unicode(SceneStream* s, SceneRecord* r) { return flag(s, &B(r)->unicode_); }
    static int center(SceneStream* s, SceneRecord* r) { return flag(s, &B(r)->centerTextBlock_); }
    static int maxWidth(SceneStream* s, SceneRecord* r)
    {
        // Run here because write puts MaxWidth ahead of the style runs, and a TextAttr looks up
        // its font in the catalogue as soon as it is constructed.
        BuildFontCatalogue();
        return s->readInt(&B(r)->maxWidth_) != 0 ? -1 : 0;
    }
    static int lock(SceneStream* s, SceneRecord* r)
    {
        int v;
        // The number is read to take it off the stream; the keyword itself sets the lock.
        if (s->readInt(&v) != 0)
            return -1;
        B(r)->lockTopBaseline_ = true;
        return 0;
    }
    static int topBaseline(SceneStream* s, SceneRecord* r)
    {
        return s->readDouble(&B(r)->topBaseline_) != 0 ? -1 : 0;
    }
    static int lineStart(SceneStream* s, SceneRecord* r)
    {
        TextLine line;
        if (s->readInt(&line.firstChar) != 0)
            return -1;
        B(r)->lines_.append(line);
        return 0;
    }
    static int vector(SceneStream* s, Vector3* out)
    {
        double v[3];
        // All three numbers must be read before out changes, so a short line leaves the old
        // vector.
        if (s->readDouble3(v) != 0)
            return -1;
        *out = Vector3(v[0], v[1], v[2]);
        return 0;
    }
    static int firstOffset(SceneStream* s, SceneRecord* r) { return vector(s, &B(r)->firstCharOffset_); }
    static int lastOffset(SceneStream* s, SceneRecord* r) { return vector(s, &B(r)->lastCenterOffset_); }
    static int begin(SceneStream* s, SceneRecord* r)
    {
        char tag[65];
        // Room on the stack is checked before a record is made, so a full stack adds nothing to
        // the block.
        if (s->readToken(tag, sizeof tag) != 0 || s->commandStackFull())
            return -1;
        SceneRecord* record;
        if (std::strcmp(tag, "TextChar") == 0)
            record = B(r)->addChar();
        else if (std::strcmp(tag, "TextAttr") == 0)
            record = B(r)->addAttr();
        else if (std::strcmp(tag, "Font") == 0)
            record = B(r)->addFont();
        else
            return -1;
        // The record is already in the block, which owns it even if a later read fails. While it
        // is on top of the stack it is the current record, until its own "end" pops it.
        return s->pushCommandStack(record) == 0 ? 0 : -1;
    }
    static int end(SceneStream* s, SceneRecord* r)
    {
        char tag[65];
        if (s->readToken(tag, sizeof tag) != 0 || std::strcmp(tag, "TextBlock") != 0)
            return -1;
        // A run index from the file that names no run falls back to run 0.
        TextBlock* b = B(r);
        // Done at the end, when all runs are known, so characters may come before their runs in
        // the file. With 3 runs, index 7 becomes 0.
        for (int i = 0; i < b->chars_.count(); ++i) {
            TextChar* c = b->chars_.item(i);
            if (c->attrIndex < 0 || c->attrIndex >= b->attrs_.count()) {
                // Index 0 needs a run to name, so a text without runs gets one default run, made
                // for the first such character.
                if (b->attrs_.count() == 0)
                    b->addAttr();
                c->attrIndex = 0;
            }
        }
        s->popCommandStack();
        return 0;
    }
};

void TextBlock::registerBlockKeywords()
{
    // The names below and those in write form one format; a name changed in one place must change
    // in the other.
    SceneItem::registerKeywords();
    registerKeyword("UniCode", TextBlockReader::unicode);
    registerKeyword("MaxWidth", TextBlockReader::maxWidth);
    registerKeyword("LockTopBaseline", TextBlockReader::lock);
    registerKeyword("TopBaseline", TextBlockReader::topBaseline);
    registerKeyword("CenterTextBlock", TextBlockReader::center);
    registerKeyword("LineCharStart", TextBlockReader::lineStart);
    registerKeyword("FirstCharOffset", TextBlockReader::firstOffset);
    registerKeyword("LastCenterOffset", TextBlockReader::lastOffset);
    registerKeyword("begin", TextBlockReader::begin);
    registerKeyword("end", TextBlockReader::end);
}
