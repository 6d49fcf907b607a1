// The text editing model: working copies, attribute changes and queries, the
// snapshot history, typing, deleting, copy, cut and paste.
#include "editor/text_gradient/TextBlockEditing.h"

#include <cmath>

#include "document/DimenEditorPrefs.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "platform/win/win_clipboard.h"
#include "platform/win/win_resources.h"
#include "scene/SceneX.h"
#include "scene/text/DimenTextManager.h"

namespace {

// The mark of characters inserted after a character marked m: m itself when
// that character was inserted too, else -m - 100.
int MarkOf(int m)
{
    // Original position 4 gives -104 and 0 gives -100, while -104 comes back as it is. A run of
    // inserted characters thus shares the mark of the original character it grew from. The -1 that
    // referenceMark() returns for an empty text becomes -99, which is already below -1 and so also
    // stays stable.
    return m < -1 ? m : -m - 100;
}

// Leading as stored: at least 0.1, and -1000 (automatic) for 0, negatives and non-numbers.
double StoredLeading(double v)
{
    // A NaN fails both comparisons and so ends at the last return along with 0 and negatives; 0.05
    // is raised to 0.1.
    if (v >= 0.1)
        return v;
    if (v > 0.0)
        return 0.1;
    return -1000.0;
}

// The system clipboard's Unicode text, open for the life of the object.
class ClipboardText {
public:
    explicit ClipboardText(HWND owner) : open_(OpenClipboard(owner) != 0)
    {
        if (!open_)
            return;
        // The clipboard keeps ownership of this handle, so the destructor unlocks it but must not
        // free it.
        handle_ = GetClipboardData(CF_UNICODETEXT);
        if (!handle_)
            return;
        units_ = static_cast<const unsigned short*>(GlobalLock(handle_));
        // This is the size of the memory block, not of the text: it can take in the terminating
        // zero and padding after it, so readers have to stop at a zero unit. The cap keeps the
        // value within int.
        if (units_)
            count_ = static_cast<int>(GlobalSize(handle_) / 2 > 0x7FFFFFFF ? 0x7FFFFFFF : GlobalSize(handle_) / 2);
    }
    ~ClipboardText()
    {
        // units_ is set only if open, fetch and lock all worked, so each stage undoes just what it
        // reached. The unlock has to come before the clipboard is closed.
        if (units_)
            GlobalUnlock(handle_);
        if (open_)
            CloseClipboard();
    }
    // A copy would unlock and close the clipboard a second time.
    ClipboardText(const ClipboardText&) = delete;
    ClipboardText& operator=(const ClipboardText&) = delete;

    int count() const { return count_; }
    // There is no range check: i must be below count(), which is 0 whenever the clipboard could
    // not be read.
    unsigned short unit(int i) const { return units_[i]; }

private:
    bool open_;
    HANDLE handle_ = nullptr;
    const unsigned short* units_ = nullptr;
    int count_ = 0;
};

}  // namespace

// ---- TextEditSnapshot -------------------------------------------------------------------------

TextEditSnapshot::TextEditSnapshot(TextBlock* source, const TextAttr& typing, int selectionStart,
                                   int selectionLength, int maxWidth)
    : typing_(typing), selectionStart_(selectionStart), selectionLength_(selectionLength), maxWidth_(maxWidth)
{
    // Without a source the snapshot carries only typing style, selection and width, and restore()
    // then leaves the text alone.
    if (!source)
        return;
    char name[256];
    SuggestUniqueName(source->owner(), "__Dimen_State_Block", name, nullptr);
    text_ = new TextBlock(source->owner(), name);
    text_->copyFrom(*source);
}

TextEditSnapshot::~TextEditSnapshot()
{
    delete text_;
}

// ---- Construction and loading -----------------------------------------------------------------

TextEditModel::TextEditModel(TextBlock* source, int wrapWidth, const TextAttr& defaults)
    : scene_(source->owner()), wrapWidth_(wrapWidth), typing_(defaults)
{
    // A constructor that throws never gets its destructor run, so the blocks made so far are
    // released here.
    try {
        edited_ = newWorkingBlock(scene_, "__TempDimenTextBlock");
        edited_->copyFrom(*source);
        newScrap(scene_);
        int n = edited_->charCount();
        selStart_ = n;
        // The caret starts at the end, so typing goes on in the last character's style; if there
        // is no style to take, the defaults passed in remain.
        takeTypingAttrFrom(n > 0 ? n - 1 : 0);
        // Runs last, because it records the first history entry, which has to hold the text,
        // selection and typing style set up above.
        reset(nullptr);
    } catch (...) {
        release();
        throw;
    }
}

TextEditModel::~TextEditModel()
{
    release();
}

TextBlock* TextEditModel::newWorkingBlock(SceneX* scene, const char* base)
{
    char name[256];
    SuggestUniqueName(scene, base, name, nullptr);
    return new TextBlock(scene, name);
}

void TextEditModel::newScrap(SceneX* scene)
{
    delete scrap_;
    // Cleared before the new block is made: if that throws, release() must not delete the old
    // scrap twice.
    scrap_ = nullptr;
    scrap_ = newWorkingBlock(scene, "__TempDimenTextBlockPrivateScrap");
    scrapStart_ = 0;
    scrapLength_ = 0;
}

void TextEditModel::setText(TextBlock* block)
{
    if (!edited_ || !block)
        return;
    edited_->copyFrom(*block);
    // The whole new text comes up selected, so the next typed character replaces it. The history
    // is left as it was; reset() is the call that starts it afresh.
    selStart_ = 0;
    selLength_ = edited_->charCount();
    selForward_ = true;
    TextAttr* first = edited_->charAttr(0);
    if (first)
        typing_.copyFrom(*first);
    else
        typing_.copyFrom(TextAttr());
    // Empties the scrap, so until the next copy() a paste takes the system clipboard.
    newScrap(block->owner());
}

void TextEditModel::reset(TextBlock* block)
{
    clearHistory();
    if (scrap_)
        newScrap(scrap_->owner());
    if (block) {
        // The old working block goes before the new one is filled, so block must not be edited_
        // itself. With a null block the current text stays and only history and scrap start over.
        delete edited_;
        edited_ = nullptr;
        edited_ = newWorkingBlock(block->owner(), "__Temp_Dimen_TextBlock");
        edited_->copyFrom(*block);
        clampSelection();
    }
    pushUndo(true);
}

void TextEditModel::release()
{
    // Pointers are nulled after deletion, so a second call does no harm.
    clearHistory();
    delete edited_;
    edited_ = nullptr;
    delete scrap_;
    scrap_ = nullptr;
    scrapStart_ = scrapLength_ = 0;
}

void TextEditModel::clearHistory()
{
    for (int i = 0; i < history_.count(); ++i)
        delete history_.item(i);
    history_.clear();
    historyIndex_ = -1;
}

void TextEditModel::setMaxWidth(int width, bool record)
{
    // Has to precede the assignment, so that the snapshot holds the old width. It stores no text,
    // since only the width changes.
    if (record)
        pushUndo(false);
    wrapWidth_ = width;
    if (edited_)
        edited_->setMaxWidth(width);
}

void TextEditModel::setSelection(int start, int length, bool forward)
{
    selStart_ = start;
    selLength_ = length;
    selForward_ = forward;
    clampSelection();
}

void TextEditModel::clampSelection()
{
    int n = textLength();
    if (selStart_ < 0)
        selStart_ = 0;
    if (selStart_ > n)
        selStart_ = n;
    if (selLength_ < 0)
        selLength_ = 0;
    // The start is settled first because the room for the length depends on it: with 10
    // characters, start 8 and length 5 become 8 and 2. Comparing with n - selStart_ also avoids
    // the overflow that start + length could run into.
    if (selLength_ > n - selStart_)
        selLength_ = n - selStart_;
}

void TextEditModel::takeTypingAttrFrom(int i)
{
    TextAttr* a = edited_ ? edited_->styleAttr(i) : nullptr;
    if (a)
        typing_.copyFrom(*a);
}

// ---- Attribute changes ------------------------------------------------------------------------

template <class Set>
void TextEditModel::changeAttribute(bool caretCharToo, Set set)
{
    // The snapshot is taken before anything is touched, so undo brings back both the characters
    // and the typing style.
    pushUndo(true);
    clampSelection();
    int first = 0, count = 0;
    if (selLength_ > 0) {
        first = selStart_;
        // With only a caret, some attributes (leading, spacing, kerning) also reach the character
        // before it; the others affect just what is typed next.
        count = selLength_;
    } else if (caretCharToo && selStart_ > 0) {
        first = selStart_ - 1;
        count = 1;
    }
    if (count > 0 && edited_) {
        // set writes through the pointers charAttr() hands out, so the range is split off first to
        // keep the change from neighbours outside it. As characters may still share an attribute
        // within the range, set should be a plain assignment, not an increment.
        edited_->splitAttrRuns(first, count);
        for (int i = first; i < first + count; ++i) {
            TextAttr* a = edited_->charAttr(i);
            if (a)
                set(*a);
        }
    }
    set(typing_);
    attributesChanged();
}

void TextEditModel::setFontName(const char* name)
{
    changeAttribute(false, [name](TextAttr& a) {
        a.setName(name);
        // The lookup reads fontName, so it has to follow setName().
        a.fontIndex = DimenTextManager::findFontByName(a.fontName, nullptr);
        a.emWidth = a.measureEmWidth();
    });
}

void TextEditModel::setSize(double points)
{
    changeAttribute(false, [points](TextAttr& a) {
        a.size = points;
        a.rebuildFont();
    });
}

void TextEditModel::setLeading(double value)
{
    double stored = StoredLeading(value);
    changeAttribute(true, [stored](TextAttr& a) { a.leadingValue = stored; });
}

void TextEditModel::setSpacing(double value)
{
    changeAttribute(true, [value](TextAttr& a) { a.spacing = value; });
}

void TextEditModel::setWidthScale(double value)
{
    changeAttribute(false, [value](TextAttr& a) { a.widthScale = value; });
}

void TextEditModel::setHeightScale(double value)
{
    changeAttribute(false, [value](TextAttr& a) { a.heightScale = value; });
}

void TextEditModel::setBaseShift(double value)
{
    changeAttribute(false, [value](TextAttr& a) { a.baseShift = value; });
}

void TextEditModel::setKerning(double value)
{
    changeAttribute(true, [value](TextAttr& a) { a.kerning = value; });
}

void TextEditModel::setAlignment(int value)
{
    pushUndo(true);
    clampSelection();
    if (edited_) {
        int n = edited_->charCount();
        int q = selStart_, end = selStart_ + selLength_;
        // Alignment belongs to whole paragraphs, so each one touched is set from end to end. The
        // bound includes end, which lets a bare caret (length 0) still reach its paragraph.
        while (q <= end && q <= n) {
            int first = 0, last = 0;
            edited_->paragraphRange(q, &first, &last);
            for (int i = first; i <= last; ++i) {
                TextAttr* a = edited_->charAttr(i);
                if (a)
                    a->alignment = value;
            }
            q = last + 1;
        }
    }
    typing_.alignment = value;
    attributesChanged();
}

// ---- Attribute queries ------------------------------------------------------------------------

template <class T, class Get>
T TextEditModel::query(Get get, bool* same)
{
    clampSelection();
    // With no selection the typing style answers, and one value always agrees with itself.
    if (!edited_ || selLength_ <= 0) {
        if (same)
            *same = true;
        return get(typing_);
    }
    const T start = static_cast<T>(-1);
    T value = start;
    bool agree = true;
    for (int i = selStart_; i < selStart_ + selLength_; ++i) {
        TextAttr* a = edited_->charAttr(i);
        T v = get(a ? *a : typing_);
        if (value != start && v != value)
            agree = false;
        // Each value is compared with the one before it and the last one is returned: sizes 12,
        // 12, 18 give 18 with *same false.
        value = v;
    }
    if (same)
        *same = agree;
    return value;
}

int TextEditModel::fontIndex(bool* same)
{
    return query<int>([](const TextAttr& a) { return a.fontIndex; }, same);
}

int TextEditModel::alignment(bool* same)
{
    return query<int>([](const TextAttr& a) { return a.alignment; }, same);
}

double TextEditModel::size(bool* same)
{
    return query<double>([](const TextAttr& a) { return a.size; }, same);
}

double TextEditModel::leading(bool* same)
{
    return query<double>([](const TextAttr& a) { return a.leadingForDisplay(); }, same);
}

double TextEditModel::spacing(bool* same)
{
    return query<double>([](const TextAttr& a) { return a.spacing; }, same);
}

double TextEditModel::widthScale(bool* same)
{
    return query<double>([](const TextAttr& a) { return a.widthScale; }, same);
}

double TextEditModel::heightScale(bool* same)
{
    return query<double>([](const TextAttr& a) { return a.heightScale; }, same);
}

double TextEditModel::baseShift(bool* same)
{
    return query<double>([](const TextAttr& a) { return a.baseShift; }, same);
}

double TextEditModel::kerning(bool* same)
{
    return query<double>([](const TextAttr& a) { return a.kerning; }, same);
}

// ---- History ----------------------------------------------------------------------------------

int TextEditModel::undoDepth()
{
    DocumentContext* doc = CurrentDocument();
    // Five steps serve when there is no document or no preferences; the floor of 1 leaves
    // pushUndo() room for the entry it adds.
    int depth = doc && doc->prefs ? doc->prefs->numberUndos() : 5;
    return depth < 1 ? 1 : depth;
}

void TextEditModel::pushUndo(bool withText)
{
    // Entries beyond historyIndex_ are the redo states; a new change makes them invalid.
    while (history_.count() > historyIndex_ + 1) {
        delete history_.item(history_.count() - 1);
        history_.removeRange(history_.count() - 1, 1, false);
    }
    int depth = undoDepth();
    // Makes room before appending, so the count ends at no more than depth: with depth 5 and 5
    // entries, the oldest goes and the new one is again the fifth.
    while (history_.count() > 0 && history_.count() >= depth) {
        delete history_.item(0);
        history_.removeRange(0, 1, false);
        historyIndex_--;
    }
    TextEditSnapshot* s = new TextEditSnapshot(withText ? edited_ : nullptr, typing_, selStart_, selLength_,
                                               wrapWidth_);
    history_.append(s);
    historyIndex_ = history_.count() - 1;
}

void TextEditModel::restore(int slot, bool forward)
{
    TextEditSnapshot* s = history_.item(slot);
    // The present state is captured before it is overwritten and takes over the slot, so one entry
    // serves undo and redo in turn. It holds text only if the entry being restored does, as
    // otherwise the text does not change.
    TextEditSnapshot* current = new TextEditSnapshot(s->text() ? edited_ : nullptr, typing_, selStart_, selLength_,
                                                     wrapWidth_);
    if (s->text() && edited_)
        edited_->copyFrom(*s->text());
    typing_.copyFrom(s->typingAttr());
    selStart_ = s->selectionStart();
    selLength_ = s->selectionLength();
    wrapWidth_ = s->maxWidth();
    clampSelection();
    delete s;
    history_.item(slot) = current;
    // With three entries and index 2, undo swaps slot 2 and leaves index 1; redo then swaps slot 2
    // again and returns to 2.
    historyIndex_ += forward ? 1 : -1;
    notifyChange(0);
}

void TextEditModel::undo()
{
    // The index can reach -1 while entries remain; those are then all for redo.
    if (historyIndex_ < 0 || historyIndex_ >= history_.count())
        return;
    restore(historyIndex_, false);
}

void TextEditModel::redo()
{
    if (historyIndex_ + 1 >= history_.count())
        return;
    restore(historyIndex_ + 1, true);
}

// ---- Character operations ---------------------------------------------------------------------

int TextEditModel::referenceMark(int p)
{
    int n = textLength();
    if (n == 0)
        return -1;
    // The character before the caret is the reference; at the very start it is the first one.
    return edited_->charAt(p > 0 ? p - 1 : 0)->origIndex;
}

int TextEditModel::replaceSelection()
{
    // Read before the deletion removes the character. Callers must have clamped the selection and
    // checked that it is not empty.
    int m = edited_->charAt(selStart_)->origIndex;
    edited_->deleteChars(selStart_, selLength_);
    selLength_ = 0;
    return m;
}

bool TextEditModel::insertAtCaret(int code, bool force, int mark)
{
    // Returning false lets paste() stop at the length limit, keeping what already fitted.
    if (textLength() >= kMaxEditedTextLength)
        return false;
    int p = selStart_;
    edited_->insertChar(p, code, &typing_, force);
    edited_->charAt(p)->origIndex = mark;
    selStart_ = p + 1;
    return true;
}

void TextEditModel::typeChar(int code)
{
    if (code < 32 || code > 0xFFFF || !edited_)
        return;
    clampSelection();
    // Only a space records a snapshot here, so letters are undone in word-sized pieces: after
    // typing "ab cd", undo goes back to "ab".
    if (code == 32)
        pushUndo(true);
    int m = referenceMark(selStart_);
    // When text is replaced, the mark comes from the first replaced character instead of the one
    // before the caret.
    if (selLength_ > 0)
        m = replaceSelection();
    int p = selStart_;
    bool force = p > 0 && edited_->charAt(p - 1)->code == 13;
    insertAtCaret(code, force, MarkOf(m));
}

void TextEditModel::newParagraph()
{
    if (!edited_)
        return;
    clampSelection();
    pushUndo(true);
    int m = referenceMark(selStart_);
    if (selLength_ > 0)
        m = replaceSelection();
    insertAtCaret(13, true, MarkOf(m));
}

void TextEditModel::deleteBackward()
{
    if (textLength() == 0)
        return;
    clampSelection();
    pushUndo(true);
    if (selLength_ > 0) {
        edited_->deleteChars(selStart_, selLength_);
    } else {
        // The caret follows the removed character one place back, but never below 0.
        edited_->deleteCharBefore(selStart_);
        if (selStart_ > 0)
            selStart_--;
    }
    selLength_ = 0;
}

void TextEditModel::deleteForward()
{
    if (textLength() == 0)
        return;
    clampSelection();
    pushUndo(true);
    if (selLength_ > 0)
        edited_->deleteChars(selStart_, selLength_);
    else if (selStart_ < textLength())
        edited_->deleteCharBefore(selStart_ + 1);
    selLength_ = 0;
}

void TextEditModel::selectAll()
{
    selStart_ = 0;
    selLength_ = textLength();
}

void TextEditModel::copy()
{
    if (!edited_ || !scrap_)
        return;
    clampSelection();
    // The whole block is copied and the selection kept as a range within it. An empty selection
    // sets the length to 0, which makes paste() turn to the system clipboard; nothing is written
    // to that clipboard here.
    scrap_->copyFrom(*edited_);
    scrapStart_ = selStart_;
    scrapLength_ = selLength_;
}

void TextEditModel::cut()
{
    if (!edited_ || !scrap_)
        return;
    pushUndo(true);
    // copy() also clamps the selection, which the deletion below relies on.
    copy();
    if (selLength_ > 0) {
        edited_->deleteChars(selStart_, selLength_);
        selLength_ = 0;
    }
}

void TextEditModel::paste()
{
    if (!edited_ || !scrap_)
        return;
    clampSelection();
    pushUndo(true);
    ClipboardText clipboard(clipboardOwner());
    int k = clipboard.count();
    int m = referenceMark(selStart_);
    // The selection is given up only when there is something to put in its place.
    if ((scrapLength_ > 0 || k > 0) && selLength_ > 0)
        m = replaceSelection();
    // Every pasted character gets this one mark: pasted after original character 7, they all carry
    // -107.
    int mark = MarkOf(m);
    // Looks at the live caret, so it has to be asked afresh for each character, after the previous
    // one has gone in.
    auto forced = [this](int code) {
        int p = selStart_;
        return code != 13 && p > 0 && edited_->charAt(p - 1)->code == 13;
    };
    // The model's own scrap wins over the system clipboard because it keeps styles. With both
    // empty the loop runs zero times.
    if (scrapLength_ > 0 || k == 0) {
        for (int i = scrapStart_; i < scrapStart_ + scrapLength_; ++i) {
            TextAttr* a = scrap_->styleAttr(i);
            if (!a)
                continue;
            // Insertion uses the typing style, so each character's style is loaded first; later
            // typing continues in that of the last one pasted.
            typing_.copyFrom(*a);
            int code = scrap_->charAt(i)->code;
            if (!insertAtCaret(code, forced(code), mark))
                break;
        }
        return;
    }
    for (int i = 0; i < k; ++i) {
        int code = clipboard.unit(i);
        // Ends at the terminator, since the count can run past the text.
        if (code == 0)
            break;
        // Line feeds are dropped, so a CR LF pair leaves just the 13 that marks a paragraph.
        if (code == 10)
            continue;
        if (!insertAtCaret(code, forced(code), mark))
            break;
    }
}
