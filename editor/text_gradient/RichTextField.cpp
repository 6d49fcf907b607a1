// The rich-text field: painting, the caret, hit testing, the mouse and the keys.
#include "editor/text_gradient/RichTextField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "editor/text_gradient/TextLineLayout.h"
#include "platform/win/win32.h"
#include "toolkit/Alerts.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrColor.h"
#include "toolkit/qrDC.h"

namespace {

const COLORREF kBackground = RGB(0xEE, 0xEE, 0xEE);
const COLORREF kHighlight = RGB(0xC5, 0xC5, 0xC5);
const unsigned kBlinkMs = 400;

COLORREF Stock(int index)
{
    return qrColor(index).win32Color();
}

// The largest surface the field draws on.
const int kMaxSurface = 8192;

// Fills the box, cut to the surface's possible extent (layouts of huge values give huge boxes).
void FillBox(HDC dc, int x, int y, int w, int h, COLORREF color)
{
    // Summed in 64 bits: x and w near 2,000,000,000 each would overflow an int before the cut to
    // 0..8192.
    const long long left = std::max(0LL, static_cast<long long>(x));
    const long long top = std::max(0LL, static_cast<long long>(y));
    const long long right = std::min(static_cast<long long>(kMaxSurface), static_cast<long long>(x) + w);
    const long long bottom = std::min(static_cast<long long>(kMaxSurface), static_cast<long long>(y) + h);
    if (right <= left || bottom <= top)
        return;
    RECT r = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
              static_cast<LONG>(bottom)};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A polyline of points in one pen colour.
void Lines(HDC dc, COLORREF color, std::initializer_list<POINT> points)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    bool first = true;
    for (const POINT& p : points) {
        if (first)
            MoveToEx(dc, p.x, p.y, nullptr);
        else
            LineTo(dc, p.x, p.y);
        first = false;
    }
    // GDI does not delete a pen that is still selected, so the old one goes back in first.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Records the caret place and the selection's highlight rectangles along the placement.
class CaretAndHighlight : public TextPlacementObserver {
public:
    CaretAndHighlight(TextBlock* block, qrqrArray<TextLine>& lines, int caret, int selStart, int selLength,
                      int wrapWidth, int scrollX, int scrollY)
        : block_(block),
          lines_(lines),
          caret_(caret),
          selStart_(selStart),
          selEnd_(selStart + selLength),
          wrapWidth_(wrapWidth),
          scrollX_(scrollX),
          scrollY_(scrollY)
    {
    }
    void lineStarted(int line, int x, int baseLine) override
    {
        // charPlaced reads this entry, so a line has to be started before its characters are
        // reported.
        if (static_cast<int>(bases_.size()) <= line)
            bases_.resize(static_cast<size_t>(line) + 1, 0);
        bases_[static_cast<size_t>(line)] = baseLine;
        // A caret in front of a line's first character stands at that line's start. At a soft wrap
        // charPlaced also matches it at the end of the line above; the later of the two calls
        // wins.
        if ((caret_ == 0 && line == 0) || (caret_ > 0 && lines_.item(line).firstChar == caret_))
            put(x, baseLine, line);
    }
    void charPlaced(int i, int x, int line) override
    {
        TextChar* c = block_->charAt(i);
        const int base = bases_[static_cast<size_t>(line)];
        // A caret after a return is left to lineStarted, since it belongs at the start of the next
        // line.
        if (i == caret_ - 1 && c->code != 13)
            put(SaturatedInt(x + c->width), base, line);
        // The selection is half open: start 3 and length 2 mark characters 3 and 4. Characters
        // without width get no box.
        if (i >= selStart_ && i < selEnd_ && c->width > 0) {
            const TextLine& l = lines_.item(line);
            const int wx = SaturatedInt(static_cast<double>(x) - scrollX_ + 5);
            const int wy = SaturatedInt(c->posY - scrollY_ + 5);
            // The box stops 5 short of the wrap width and is one pixel wider, so neighbours
            // overlap: x 90, width 20 and wrap 100 give 95 - 90 + 1 = 6.
            const int w = SaturatedInt(std::min(x + c->width, wrapWidth_ - 5.0) - x) + 1;
            boxes_.push_back({wx, wy - l.ascent, wx + w, wy - l.ascent + l.height});
        }
    }
    void put(int x, int y, int line)
    {
        x_ = x;
        y_ = y;
        line_ = line;
        height_ = lines_.item(line).ascent;
    }

    int x_ = 0, y_ = 0, line_ = 0, height_ = 0;
    std::vector<RECT> boxes_;

private:
    TextBlock* block_;
    qrqrArray<TextLine>& lines_;
    int caret_, selStart_, selEnd_, wrapWidth_, scrollX_, scrollY_;
    std::vector<int> bases_;
};

}  // namespace

std::string TextLayoutReport(qrqrArray<TextLine>& lines, int caret, int selectionSize)
{
    std::string text;
    char line[128];
    for (int i = 0; i < lines.count(); ++i) {
        std::snprintf(line, sizeof line, "Start: %d  MaxLeading: %.1f\r", lines.item(i).firstChar,
                      lines.item(i).leading);
        text += line;
    }
    std::snprintf(line, sizeof line, "Caret: %d  Selection Size: %d", caret, selectionSize);
    return text + line;
}

void ShowTextLayoutReport(qrqrArray<TextLine>& lines, int caret, int selectionSize)
{
    ShowMessage(TextLayoutReport(lines, caret, selectionSize).c_str());
}

// ---- Construction -----------------------------------------------------------------------------

DimenTextEditField::DimenTextEditField(qrWindow* parent, const qrRect& frame, int controlId, int wrapWidth,
                                       TextBlock* source, const TextAttr& defaults)
    : qrControl(frame, parent, "", controlId),
      TextEditModel(source, wrapWidth, defaults),
      lastBlink_(GetTickCount())
{
    lines_ = source->lines();
    create();
}

DimenTextEditField::~DimenTextEditField()
{
    release();
}

void DimenTextEditField::setFrame(const qrRect& frame)
{
    qrWindow::setFrame(frame);
    setMaxWidth(wrapWidth_, false);
}

void DimenTextEditField::setText(TextBlock* block)
{
    TextEditModel::setText(block);
    tracking_ = wordMode_ = false;
}

// The value tells the parent what happened: here 0 comes from the mouse, 5 from a handled key and
// -1 from Ctrl+Return.
void DimenTextEditField::notifyChange(int value)
{
    if (parent())
        parent()->sendEvent(childId(), value, kEventOther);
}

// ---- Painting ---------------------------------------------------------------------------------

bool DimenTextEditField::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    if (!edited_ || isHidden())
        return true;
    qrOffscreenDC off(this);
    HDC dc = off.getHDC();
    qrRect r;
    getClientRect(r);
    const int left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    FillBox(dc, left, top, r.width(), r.height(), kBackground);
    const bool disabled = isDisabled();
    Lines(dc, disabled ? Stock(3) : RGB(0, 0, 0),
          {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}});
    Lines(dc, Stock(disabled ? 3 : 4), {{left + 1, bottom - 2}, {left + 1, top + 1}, {right - 1, top + 1}});
    Lines(dc, Stock(2), {{right - 2, top + 2}, {right - 2, bottom - 2}, {left + 1, bottom - 2}});
    if (wrapWidth_ > 0) {
        // The strip right of the wrap column, shifted by the scroll while its right edge stays
        // put: a client width of 400 and a wrap of 300 start it at 304, 95 wide, up to the frame
        // at 399.
        FillBox(dc, wrapWidth_ - scrollX_ + 4, 2, r.width() + scrollX_ - wrapWidth_ - 5, r.height() - 3, Stock(7));
        Lines(dc, RGB(255, 255, 255),
              {{wrapWidth_ - scrollX_ + 3, 2}, {wrapWidth_ - scrollX_ + 3, r.height() - 2}});
    }
    drawText(dc);
    if (GetFocus() == hwnd())
        drawCaret(dc);
    off.blitTo(&paint);
    return true;
}

// Works in two passes: the first draws nothing and lets the observer collect the caret place and
// the highlight boxes, the second draws the characters over the filled boxes. With a null dc it
// stops after the first, with the lines and caret fields up to date.
void DimenTextEditField::drawText(HDC dc)
{
    if (!edited_)
        return;
    clampSelection();
    layOut();
    // The caret is taken at the selection's start, even for one that grew forward; moveKey makes
    // up for that.
    CaretAndHighlight walk(edited_, lines_, selStart_, selStart_, selLength_, wrapWidth_, scrollX_, scrollY_);
    PlaceTextChars(edited_, lines_, wrapWidth_, typing_, false, 0, scrollX_, scrollY_, selStart_, selLength_,
                   nullptr, &walk);
    caretX_ = walk.x_;
    caretY_ = walk.y_;
    caretHeight_ = walk.height_;
    caretLine_ = walk.line_;
    if (!dc)
        return;
    for (const RECT& box : walk.boxes_)
        FillBox(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, kHighlight);
    // Puts the laid-out widths back, so that the second placement starts from the same values as
    // the first.
    layOut();
    qrRect client;
    getClientRect(client);
    const RECT shown = {client.left(), client.top(), client.right(), client.bottom()};
    PlaceTextChars(edited_, lines_, wrapWidth_, typing_, true, 0, scrollX_, scrollY_, selStart_, selLength_, dc,
                   nullptr, &shown);
}

// Lays the text out only when its key has changed; otherwise it restores the widths kept from the
// last layout. The count is compared as well, so the loop never reads past the kept widths.
void DimenTextEditField::layOut()
{
    qrqrArray<TextChar*>& chars = edited_->chars();
    if (TextLayoutKey(edited_, wrapWidth_, typing_) == layoutKey_ &&
        laidWidths_.size() == static_cast<size_t>(chars.count())) {
        for (int i = 0; i < chars.count(); ++i)
            chars.item(i)->width = laidWidths_[static_cast<size_t>(i)];
        return;
    }
    LayoutTextLines(edited_, lines_, wrapWidth_, typing_);
    // Measuring makes the styles' fonts: the key is taken once they exist.
    layoutKey_ = TextLayoutKey(edited_, wrapWidth_, typing_);
    laidWidths_.resize(static_cast<size_t>(chars.count()));
    for (int i = 0; i < chars.count(); ++i)
        laidWidths_[static_cast<size_t>(i)] = chars.item(i)->width;
}

void DimenTextEditField::drawCaret(HDC dc)
{
    const int x = caretX_ - scrollX_ + 5, y = caretY_ - scrollY_ + 5;
    Lines(dc, caretVisible_ ? RGB(0, 0, 0) : kBackground, {{x, y}, {x, y - caretHeight_}});
}

void DimenTextEditField::idle()
{
    // The unsigned difference stays right when the tick count wraps: from 4294967200 to 400 it
    // gives 496, which is over 400 and flips the caret.
    const unsigned now = GetTickCount();
    if (now - lastBlink_ <= kBlinkMs)
        return;
    lastBlink_ = now;
    caretVisible_ = !caretVisible_;
    if (GetFocus() == hwnd())
        refresh();
}

// ---- Geometry ---------------------------------------------------------------------------------

void DimenTextEditField::caretInfo(int* x, int* y, int* height) const
{
    *x = caretX_;
    *y = caretY_;
    *height = caretHeight_;
}

int DimenTextEditField::contentWidth() const
{
    int w = 0;
    for (int i = 0; i < lines_.count(); ++i)
        w = std::max(w, lines_.item(i).width);
    return w;
}

// Adds up the leadings, each cut to a whole number as hitTest does, and the deepest descent of any
// line: leadings 14.6 and 14.6 with descent 4 give 14 + 14 + 4 = 32.
int DimenTextEditField::contentHeight() const
{
    int h = 0, descent = 0;
    for (int i = 0; i < lines_.count(); ++i) {
        h = SaturatedInt(h + std::trunc(lines_.item(i).leading));
        descent = std::max(descent, lines_.item(i).descent);
    }
    return SaturatedInt(static_cast<double>(h) + descent);
}

// posX counts from the middle of the wrap width and is brought back to its left edge: with a wrap
// of 200, -97.5 becomes -97.5 - 2.5 + 100 = 0.
double DimenTextEditField::textX(int i)
{
    return edited_->charAt(i)->posX - 2.5 + wrapWidth_ / 2.0;
}

void DimenTextEditField::charPosition(int p, int* x, int* y)
{
    const int n = textLength();
    *x = *y = 0;
    if (n == 0)
        return;
    // A position at or past the end uses the last character and then its right edge; a negative
    // one uses the first. Empty text has left with 0, 0.
    const int c = p >= n ? n - 1 : std::max(0, p);
    TextChar* ch = edited_->charAt(c);
    double wx = textX(c) - scrollX_ + 5;
    if (p >= n)
        wx += ch->width;
    *x = SaturatedInt(wx);
    *y = SaturatedInt(ch->posY - scrollY_ + 5);
}

// Returns a position between characters, 0 to the text length. It finds the line by walking down
// the leadings, then the first character whose middle lies right of the point. With drag, a point
// past a line's end counts as the next line's start.
int DimenTextEditField::hitTest(int x, int y, bool drag)
{
    if (!edited_ || lines_.count() == 0)
        return 0;
    const int n = textLength();
    const double tx = static_cast<double>(x) + scrollX_ - 5, ty = static_cast<double>(y) + scrollY_ - 5;
    if (ty < 0)
        return 0;
    int k = -1;
    double top = 0;
    for (int i = 0; i < lines_.count(); ++i) {
        const double bottom = top + std::trunc(lines_.item(i).leading);
        if (ty < bottom) {
            k = i;
            break;
        }
        top = bottom;
    }
    if (k < 0)
        return n;
    const TextLine& line = lines_.item(k);
    const bool last = k + 1 >= lines_.count();
    // The last place on a line is in front of its final character, a return or the one it wrapped
    // at: if the next line starts at 20, it is 19. Only the last line ends behind its last
    // character.
    const int lastPos = last ? n : lines_.item(k + 1).firstChar - 1;
    if (tx < line.x)
        return line.firstChar;
    // Dragging past the end takes in the line's final character too; for an empty paragraph the
    // position stays in front of its return.
    if (drag && !last && tx >= static_cast<double>(line.x) + line.width) {
        const bool emptyParagraph = line.firstChar < n && edited_->charAt(line.firstChar)->code == 13;
        return emptyParagraph ? line.firstChar : lines_.item(k + 1).firstChar;
    }
    const int end = last ? n - 1 : lines_.item(k + 1).firstChar - 1;
    for (int j = line.firstChar; j <= end && j < n; ++j) {
        // With a character at 40 and 10 wide, 44 gives the place before it and 46 goes on to the
        // next.
        if (tx < textX(j) + edited_->charAt(j)->width / 2)
            return j;
    }
    return std::max(line.firstChar, lastPos);
}

int DimenTextEditField::lineOfPosition(int p) const
{
    int line = 0;
    for (int i = 1; i < lines_.count(); ++i) {
        if (lines_.item(i).firstChar <= p)
            line = i;
    }
    return line;
}

// Keeps the x of position p and returns the nearest place on the line above or below. Up from the
// first line gives 0, down from the last gives the text length.
int DimenTextEditField::verticalTarget(bool up, int line, int p)
{
    const int n = textLength();
    const int count = lines_.count();
    if (n == 0 || count == 0)
        return 0;
    // No character stands at the end of the text, so its x is the last character's right edge.
    const double x = p < n ? textX(p) : textX(n - 1) + edited_->charAt(n - 1)->width;
    // Picks the closer of two neighbouring places, i on a tie: between 40 and 52, an x of 47 is 7
    // from one and 5 from the other and gives i. It needs i - 1 to be on the same line.
    auto nearer = [&](int i) { return x - textX(i - 1) < textX(i) - x ? i - 1 : i; };
    if (up) {
        if (line <= 0)
            return 0;
        const int l = line - 1;
        const int first = lines_.item(l).firstChar, last = lines_.item(l + 1).firstChar - 1;
        for (int i = first + 1; i <= last && i < n; ++i) {
            if (textX(i) > x)
                return nearer(i);
        }
        return last;
    }
    if (line >= count - 1)
        return n;
    const int l = line + 1;
    const int first = lines_.item(l).firstChar;
    const int last = l + 1 < count ? lines_.item(l + 1).firstChar - 1 : n;
    int i = first;
    while (i < last && i < n && x > textX(i))
        ++i;
    // The first place has no left neighbour on this line, and textX has no character to read at
    // the end of the text.
    if (i == first || i >= n)
        return i;
    return nearer(i);
}

int DimenTextEditField::caretUpTarget()
{
    return verticalTarget(true, caretLine_, selStart_);
}

int DimenTextEditField::caretDownTarget()
{
    return verticalTarget(false, caretLine_, selStart_);
}

// ---- Mouse ------------------------------------------------------------------------------------

bool DimenTextEditField::onMouseDown(qrEvent& event)
{
    if (!edited_)
        return false;
    qrControl::onMouseDown(event);
    pushUndo(false);
    pressX_ = event.point().x();
    pressY_ = event.point().y();
    wordMode_ = false;
    tracking_ = true;
    selLength_ = 0;
    selStart_ = anchor_ = hitTest(pressX_, pressY_, false);
    selForward_ = true;
    takeTypingAttrAtCaret();
    if (isDisabled())
        return false;
    SetFocus(hwnd());
    notifyChange(0);
    return false;
}

bool DimenTextEditField::onMouseMove(qrEvent& event)
{
    if (isHidden() || isDisabled())
        return false;
    qrControl::onMouseMove(event);
    if (!tracking_ || !edited_)
        return false;
    const int c = hitTest(event.point().x(), event.point().y(), true);
    // A word drag grows by whole words and keeps the one that was double-clicked. With that word
    // at 10..14, reaching the word at 4..7 selects from 4 with length 14 - 4 + 1 = 11; reaching
    // 16..20 selects from 10 with length 11.
    if (wordMode_) {
        int first = 0, last = 0;
        edited_->wordRange(c, &first, &last);
        if (first < anchor_)
            setSelection(first, wordLast_ - first + 1, false);
        else
            setSelection(anchor_, last - anchor_ + 1, true);
    } else if (c < anchor_) {
        setSelection(c, anchor_ - c, false);
    } else {
        setSelection(anchor_, c - anchor_, true);
    }
    if (selLength_ == 0)
        takeTypingAttrAtCaret();
    else
        takeTypingAttrFrom(selStart_);
    notifyChange(0);
    return false;
}

bool DimenTextEditField::onMouseUp(qrEvent& event)
{
    qrControl::onMouseUp(event);
    tracking_ = wordMode_ = false;
    return false;
}

bool DimenTextEditField::onDoubleClick(qrEvent& event)
{
    if (!edited_)
        return false;
    pressX_ = event.point().x();
    pressY_ = event.point().y();
    tracking_ = wordMode_ = true;
    const int p = hitTest(pressX_, pressY_, false);
    int first = 0, last = 0;
    edited_->wordRange(p, &first, &last);
    anchor_ = first;
    wordLast_ = last;
    setSelection(first, last - first + 1, true);
    notifyChange(0);
    return false;
}

// ---- Keys -------------------------------------------------------------------------------------

void DimenTextEditField::extendTo(int n, bool shift, int start, int length, bool forward)
{
    // start, length and forward describe the selection before the move; the end opposite its
    // moving end stays fixed. Without shift it collapses to n.
    if (!shift) {
        setSelection(n, 0, selForward_);
    } else if (n > start && forward) {
        setSelection(start, n - start, true);
    } else if (n > start) {
        // A backward selection is fixed at its end and turns forward once n passes it: with start
        // 5 and length 4, n = 7 leaves 7..9 and n = 12 gives 9..12.
        const int end = start + length;
        if (n < end)
            setSelection(n, end - n, false);
        else
            setSelection(end, n - end, true);
    } else if (forward) {
        // A forward selection crosses its fixed start and turns backward: start 5 and n = 2 give
        // start 2, length 3.
        setSelection(n, start - n, false);
    } else {
        setSelection(n, length + start - n, false);
    }
}

void DimenTextEditField::moveKey(int key, bool shift)
{
    const int n = textLength();
    const int start = selStart_, length = selLength_;
    const bool forward = selForward_;
    updateLayout();
    int target = start;
    int line = caretLine_;
    switch (key) {
    case 1038:
    case 1040: {
        int from = start;
        // A forward selection moves by its far end, whose line has to be looked up because
        // caretLine_ is that of the start.
        if (shift && forward && length > 0) {
            from = start + length;
            line = lineOfPosition(from);
        }
        target = verticalTarget(key == 1038, line, from);
        break;
    }
    case 1036: target = lines_.item(line).firstChar; break;
    case 1035: target = line + 1 < lines_.count() ? lines_.item(line + 1).firstChar - 1 : n; break;
    case 1033:
        // A caret right after a return already stands at a paragraph's start; going up a line
        // first makes the search find the paragraph before.
        if (start > 0 && edited_->charAt(start - 1)->code == 13 && line > 0)
            --line;
        while (line > 0 && !lines_.item(line).paragraphStart)
            --line;
        target = lines_.item(line).firstChar;
        break;
    case 1034:
        // In front of a return the paragraph's end is already reached, so the search starts a line
        // further. With returns at 2 and 5, position 2 goes to 5.
        if (start < n && edited_->charAt(start)->code == 13)
            ++line;
        target = n;
        for (; line + 1 < lines_.count(); ++line) {
            const int last = lines_.item(line + 1).firstChar - 1;
            if (last >= 0 && last < n && edited_->charAt(last)->code == 13) {
                target = last;
                break;
            }
        }
        break;
    default: return;
    }
    extendTo(target, shift, start, length, forward);
}

bool DimenTextEditField::onKeyDown(qrEvent& event)
{
    if (!edited_)
        return false;
    caretVisible_ = true;
    int key = event.key();
    const bool shift = event.shift(), alt = event.alt();
    if (alt && key >= VK_LEFT && key <= VK_DOWN)
        key += kNavigationKeyBase;  // arrows with Alt come as system keys
    const bool ctrl = IsControlKeyDown() || event.ctrl();
    const int n = textLength();
    const int lower = key >= 'A' && key <= 'Z' ? key + 32 : key;
    if ((key == 13 && ctrl) || key == 10) {
        notifyChange(-1);
        return true;
    }
    if (ctrl && lower == 'v') {
        paste();
    } else if (ctrl && lower == 'c') {
        copy();
    } else if (ctrl && lower == 'x') {
        cut();
    } else if (ctrl && lower == 'a') {
        selectAll();
    } else if (ctrl && lower == 'z') {
        undo();
    } else if (ctrl && lower == 'y') {
        redo();
    } else if (key == 8) {
        deleteBackward();
    } else if (key == 9 || key == 1009) {
        // Tab moves nothing here.
    } else if (key == 13) {
        newParagraph();
    } else if (key == 1046) {
        deleteForward();
    } else if (alt && (key == 1037 || key == 1039)) {
        // Alt with left or right changes the spacing of a selection, or the kerning at the caret
        // when nothing is selected. These branches come before the plain arrows, which do not look
        // at alt.
        const double step = (ctrl ? 100.0 : 20.0) * (key == 1037 ? -1 : 1);
        if (selLength_ > 0)
            setSpacing(spacing() + step);
        else
            setKerning(kerning() + step);
    } else if (alt && (key == 1038 || key == 1040)) {
        const double step = (ctrl ? 10.0 : 2.0) * (key == 1038 ? -1 : 1);
        // Starts from the size of the leading without sign or fraction: -14.7 and Alt+Down give 14
        // + 2 = 16.
        setLeading(std::trunc(std::fabs(leading())) + step);
    } else if (key == 1037) {
        if (shift && selForward_) {
            if (selLength_ == 0) {
                if (selStart_ > 0) {
                    --selStart_;
                    ++selLength_;
                }
                selForward_ = false;
            } else {
                --selLength_;
            }
        } else if (shift) {
            if (selStart_ > 0) {
                --selStart_;
                ++selLength_;
            }
        } else if (selLength_ > 0) {
            selLength_ = 0;
        } else {
            selStart_ = std::max(0, selStart_ - 1);
        }
    } else if (key == 1039) {
        if (shift && selForward_) {
            if (selStart_ + selLength_ < n)
                ++selLength_;
        } else if (shift) {
            if (selLength_ == 0) {
                if (selStart_ < n)
                    selLength_ = 1;
                selForward_ = true;
            } else {
                ++selStart_;
                --selLength_;
            }
        } else {
            // Without shift a selection only collapses, here to its end and for the left arrow to
            // its start; the caret moves a step only when nothing is selected.
            selStart_ = selLength_ > 0 ? selStart_ + selLength_ : std::min(n, selStart_ + 1);
            selLength_ = 0;
        }
    } else if (key >= 1033 && key <= 1040) {
        moveKey(key, shift);
    } else {
        typeChar(key);  // codes below 32 type nothing
    }
    clampSelection();
    takeTypingAttrAtCaret();
    notifyChange(5);
    return true;
}
