// Measuring, line breaking, alignment, justification, placement and drawing
// of a text block's characters.
#include "editor/text_gradient/TextLineLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/win/win32.h"
#include "platform/win/win_fonts.h"
#include "scene/text/DimenTextManager.h"

namespace {

// Lays text out in two passes that meet in the characters' widths. LayoutTextLines() measures the
// characters through MeasureTextChar(), stores their widths and fills the table of lines;
// PlaceTextChars() then walks the same characters, aligns or justifies the lines, writes the
// positions back and draws if asked. The second pass relies on the table and widths left by the
// first, so the layout has to run before it, as in LayoutAndPlaceText(). TextLayoutKey() packs the
// layout's inputs into one string, so that two states can be compared.
TextCharMeasurer gMeasurer = nullptr;

// The largest surface the drawing makes or stretches onto.
const int kMaxDrawExtent = 8192;

// a + b as an int, saturated.
int Sum(int a, double b)
{
    return SaturatedInt(static_cast<double>(a) + b);
}

// The characters' attributes, the defaults for characters whose run is missing.
struct Attrs {
    TextBlock* block;
    TextAttr& defaults;
    TextAttr& of(int i)
    {
        TextAttr* a = block->charAttr(i);
        return a ? *a : defaults;
    }
};

// Every run's catalogue index looked up by its name for the layout, the stored
// indices put back afterwards.
class CatalogueIndices {
public:
    explicit CatalogueIndices(TextBlock* block) : attrs_(block->attrs())
    {
        for (int i = 0; i < attrs_.count(); ++i) {
            saved_.push_back(attrs_.item(i)->fontIndex);
            // MeasureTextChar() reads fontIndex, so while the layout runs the index has to match
            // the present catalogue, which a stored one need not do.
            attrs_.item(i)->fontIndex = DimenTextManager::findFontByName(attrs_.item(i)->fontName, nullptr);
        }
    }
    // The indices go back on every way out of the layout, an exception included.
    ~CatalogueIndices()
    {
        for (int i = 0; i < attrs_.count() && i < static_cast<int>(saved_.size()); ++i)
            attrs_.item(i)->fontIndex = saved_[static_cast<size_t>(i)];
    }
    CatalogueIndices(const CatalogueIndices&) = delete;
    CatalogueIndices& operator=(const CatalogueIndices&) = delete;

private:
    qrqrArray<TextAttr*>& attrs_;
    std::vector<int> saved_;
};

bool IsSpaceStep(unsigned short code)
{
    // Spaces, and the zero-width marks 1 and 10, which break no line.
    return code == 32 || code == 1 || code == 10;
}

TextLine NewLine(int first, double leading, bool paragraphStart)
{
    TextLine line;
    line.firstChar = first;
    line.leading = leading;
    line.paragraphStart = paragraphStart ? 1 : 0;
    return line;
}

// Takes the trailing break characters' widths off the line, going back from before.
void DropTrailingBreaks(TextBlock* block, TextLine& line, int before)
{
    // Only the line's width shrinks; the characters keep theirs. Breaks at the end would otherwise
    // count when LineX() centres a line or sets it flush right.
    for (int j = before; j >= line.firstChar && j >= 0 && block->charAt(j)->isBreak(); --j)
        line.width = Sum(line.width, -std::trunc(block->charAt(j)->width));
}

int LineX(int alignment, int wrapWidth, const TextLine& line)
{
    // The usable width is wrapWidth - 5. With wrapWidth 205 and a line of 100, alignment 1 starts
    // at 50 and alignment 2 at 100; a line wider than the usable width gets a negative start from
    // both.
    if (alignment == 1)
        return SaturatedInt((static_cast<double>(wrapWidth) - 5 - line.width) * 0.5);
    if (alignment == 2)
        return Sum(wrapWidth - 5, -static_cast<double>(line.width));
    return 0;
}

void DrawChar(HDC dc, TextChar* c, TextAttr& attr, int x, int y, const RECT* visible)
{
    if (!attr.font)
        attr.rebuildFont();
    RECT r;
    r.left = x;
    r.top = Sum(y, -static_cast<double>(attr.ascent));
    r.right = Sum(x, attr.maxCharWidth);
    r.bottom = Sum(y, attr.descent);
    const double w = static_cast<double>(r.right) - r.left, h = static_cast<double>(r.bottom) - r.top;
    if (w <= 0 || h <= 0 || w > kMaxDrawExtent || h > kMaxDrawExtent)
        return;
    // Scales below 100 count as 1 here, so the tested box is never smaller than the plain one and
    // a shrunken glyph is not dropped too early. At height scale 200, ascent 20 and y 100, the box
    // reaches up to 60.
    if (visible) {
        // The glyph's box, stretched by the style's scales, against the area shown.
        const double sw = std::max(1.0, attr.widthScale / 100.0), sh = std::max(1.0, attr.heightScale / 100.0);
        if (r.left >= visible->right || r.left + w * sw <= visible->left ||
            y - attr.ascent * sh >= visible->bottom || y + h * sh <= visible->top)
            return;
    }
    if (attr.widthScale == 100.0 && attr.heightScale == 100.0) {
        HGDIOBJ old = SelectObject(dc, attr.font);
        SetBkMode(dc, TRANSPARENT);
        WCHAR code = c->code;
        DrawTextExW(dc, &code, 1, &r, DT_NOPREFIX, nullptr);
        SelectObject(dc, old);
    } else {
        DrawScaledTextChar(dc, c->code, attr.ascent, attr, r, false);
    }
}

}  // namespace

int SaturatedInt(double v)
{
    if (!(v == v))
        return 0;
    // The bound of 1e9 leaves room to add two results, as 2e9 still fits a 32-bit int. Without a
    // bound, casting a double beyond int's range is undefined.
    if (v > 1e9)
        return 1000000000;
    if (v < -1e9)
        return -1000000000;
    return static_cast<int>(v);
}

void SetTextCharMeasurer(TextCharMeasurer measurer)
{
    gMeasurer = measurer;
}

void MeasureTextChar(unsigned short code, TextAttr& attr, int* advance, TextCharMeasure* out)
{
    int raw = 0;
    TextCharMeasure m;
    if (gMeasurer) {
        gMeasurer(code, attr, &raw, &m);
    } else {
        const qrqrArray<FontCatalogEntry*>& catalogue = DimenTextManager::fontCatalog();
        if (attr.fontIndex >= 0 && attr.fontIndex < catalogue.count()) {
            if (!attr.font)
                attr.rebuildFont();
            HDC dc = GetDC(nullptr);
            HGDIOBJ old = SelectObject(dc, attr.font);
            TEXTMETRICA tm{};
            if (GetTextMetricsA(dc, &tm)) {
                m.ascent = tm.tmAscent;
                m.descent = tm.tmDescent;
                m.maxCharWidth = tm.tmMaxCharWidth;
                m.externalLeading = tm.tmExternalLeading;
            }
            INT width = 0;
            GetCharWidth32W(dc, code, code, &width);
            raw = width;
            SelectObject(dc, old);
            ReleaseDC(nullptr, dc);
        }
    }
    // The scale applies to an installed measurer's figures too, so those have to come unscaled.
    // Only horizontal figures are scaled, and cut to whole units: an advance of 10 at width scale
    // 75 becomes 7.
    const double scale = attr.widthScale / 100.0;
    m.maxCharWidth = SaturatedInt(m.maxCharWidth * scale);
    *advance = SaturatedInt(raw * scale);
    *out = m;
}

namespace {

template <class T>
void Put(std::string& key, const T& value)
{
    // The raw bytes go in, so T has to be a plain value, and the key can hold zero bytes and has
    // to be compared over its full length.
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutStyle(std::string& key, const TextAttr& a)
{
    key.append(a.fontName, strnlen(a.fontName, sizeof a.fontName));
    key.push_back('\0');
    for (double v : {a.size, a.leadingValue, a.spacing, a.widthScale, a.heightScale, a.baseShift, a.kerning})
        Put(key, v);
    for (int v : {a.alignment, a.emWidth})
        Put(key, v);
    Put(key, a.font);
}

}  // namespace

std::string TextLayoutKey(TextBlock* block, int wrapWidth, const TextAttr& defaults)
{
    // An input that comes to influence the layout has to be added here too, or two different
    // layouts would share a key.
    std::string key;
    Put(key, block);
    Put(key, wrapWidth);
    Put(key, DimenTextManager::fontCatalog().count());
    PutStyle(key, defaults);
    if (!block)
        return key;
    const int runs = block->attrs().count();
    Put(key, runs);
    for (int i = 0; i < runs; ++i)
        PutStyle(key, *block->attrs().item(i));
    const int n = block->charCount();
    Put(key, n);
    for (int i = 0; i < n; ++i) {
        const TextChar* c = block->charAt(i);
        Put(key, c->code);
        Put(key, c->attrIndex);
    }
    return key;
}

void LayoutTextLines(TextBlock* block, qrqrArray<TextLine>& lines, int wrapWidth, TextAttr& defaults)
{
    CatalogueIndices indices(block);
    Attrs attr{block, defaults};
    const int n = block->charCount();
    auto ch = [block](int i) { return block->charAt(i)->code; };
    // Spacing and kerning are thousandths of the em width: with emWidth 40, a spacing of 50 adds 2
    // to each character.
    auto sp = [](TextAttr& a) { return a.emWidth * 0.001 * a.spacing; };
    auto kn = [](TextAttr& a) { return a.emWidth * 0.001 * a.kerning; };

    lines.clear();
    // One line exists even when the block is empty, with the metrics of a space in the first
    // character's style or, without characters, in the defaults.
    lines.append(NewLine(0, 0.0, true));
    int L = 0;
    {
        TextAttr& a0 = n > 0 ? attr.of(0) : defaults;
        int v = 0;
        TextCharMeasure m;
        MeasureTextChar(32, a0, &v, &m);
        TextLine& line = lines.item(0);
        line.ascent = m.ascent;
        line.descent = m.descent + m.externalLeading;
        line.height = m.ascent + m.descent + m.externalLeading;
        line.leading = a0.effectiveLeading();
    }

    int i = 0;
    // Each round takes spaces, then one word, then paragraph breaks. It moves on only if every
    // character that isBreak() accepts is taken by the first or the third step; one that neither
    // takes would hold the loop in place.
    while (i < n) {
        // Spaces add their bare advance; the marks 1 and 10 add nothing.
        while (i < n && IsSpaceStep(ch(i))) {
            TextChar* c = block->charAt(i);
            if (c->code != 32) {
                c->width = 0.0;
                ++i;
                continue;
            }
            TextAttr& a = attr.of(i);
            int v = 0;
            TextCharMeasure m;
            MeasureTextChar(32, a, &v, &m);
            TextLine& line = lines.item(L);
            if (line.width == 0)
                line.height = line.ascent = line.descent = 0;
            line.height = std::max(line.height, m.ascent + m.descent + m.externalLeading);
            line.ascent = std::max(line.ascent, m.ascent);
            line.descent = std::max(line.descent, m.descent + m.externalLeading);
            c->width = v + sp(a) + kn(a);
            line.width = Sum(line.width, v);
            const double lead = a.effectiveLeading();
            line.leading = i == line.firstChar ? lead : std::max(line.leading, lead);
            ++i;
        }

        // One word.
        const int s = i;
        int ww = 0, A = 0, U = 0, D = 0;
        double B = 0.0;
        while (i < n && !block->charAt(i)->isBreak()) {
            TextChar* c = block->charAt(i);
            TextAttr& a = attr.of(i);
            int v = 0;
            TextCharMeasure m;
            MeasureTextChar(c->code, a, &v, &m);
            A = std::max(A, m.ascent + m.descent + m.externalLeading);
            U = std::max(U, m.ascent);
            D = std::max(D, m.descent + m.externalLeading);
            c->width = v + sp(a) + kn(a);
            ww = Sum(ww, c->width);
            B = std::trunc(std::max(B, a.effectiveLeading()));
            ++i;
        }
        if (i > s) {
            // A word moves to a new line when it would pass the usable width: at wrapWidth 205,
            // 150 used and a word of 60 make 210, more than 200. The word that opens a line is not
            // moved, so one too long for a line stays whole and overhangs.
            if (s != lines.item(L).firstChar && static_cast<double>(lines.item(L).width) + ww > wrapWidth - 5.0) {
                DropTrailingBreaks(block, lines.item(L), s - 1);
                lines.append(NewLine(s, B, false));
                L = lines.count() - 1;
            }
            TextLine& line = lines.item(L);
            line.width = Sum(line.width, ww);
            line.height = std::max(line.height, A);
            line.ascent = std::max(line.ascent, U);
            line.descent = std::max(line.descent, D);
            // The word that opens a line sets its leading afresh; later ones can only raise it.
            line.leading = s != line.firstChar ? std::max(line.leading, B) : B;
        }

        // Paragraph breaks end their line; the next takes the break's metrics.
        while (i < n && ch(i) == 13) {
            TextChar* c = block->charAt(i);
            TextAttr& a = attr.of(i);
            int v = 0;
            TextCharMeasure m;
            MeasureTextChar(13, a, &v, &m);
            c->width = 0.0;
            DropTrailingBreaks(block, lines.item(L), i - 1);
            // The next line starts after the break even when the text ends there: a block ending
            // in code 13 gets an empty last line whose firstChar equals the character count.
            TextLine next = NewLine(i + 1, a.effectiveLeading(), true);
            next.height = m.ascent + m.descent + m.externalLeading;
            next.ascent = m.ascent;
            next.descent = m.descent + m.externalLeading;
            lines.append(next);
            L = lines.count() - 1;
            ++i;
        }
    }
}

void JustifyTextLine(int wrapWidth, int, qrqrArray<TextChar*>& chars, int first, int last, bool force)
{
    if (first < 0 || last >= chars.count())
        return;
    while (last >= first && chars.item(last)->isBreak())
        --last;
    int s = 0, k = 0, g = 0;
    for (int i = first; i <= last; ++i) {
        s = Sum(s, chars.item(i)->width);
        if (chars.item(i)->isBreak())
            ++k;
        else
            ++g;
    }
    if (s == 0)
        return;
    const double e = static_cast<double>(wrapWidth) - s - 5;
    const double d = k > 0 ? e / k : 0.0;
    // Spreading between letters needs force and a stretch without breaks; g letters have g - 1
    // gaps, so the last letter is left alone.
    const double t = force && k == 0 && g > 1 ? e / (g - 1) : 0.0;
    double spaces = 0.0, letters = 0.0;
    for (int i = first; i <= last; ++i) {
        TextChar* c = chars.item(i);
        if (c->isBreak()) {
            const double before = spaces;
            spaces += d;
            // Adding the difference of truncated running totals keeps the steps whole without
            // losing the remainder: 10 units over 4 breaks run 2.5, 5, 7.5, 10 and add 2, 3, 2, 3.
            c->width += std::trunc(spaces) - std::trunc(before);
        } else if (t != 0.0 && i != last) {
            const double before = letters;
            letters += t;
            c->width += std::trunc(letters) - std::trunc(before);
        }
    }
}

void PlaceTextChars(TextBlock* block, qrqrArray<TextLine>& lines, int wrapWidth, TextAttr& defaults, bool draw,
                    int yOffset, int scrollX, int scrollY, int, int, HDC dc, TextPlacementObserver* observer,
                    const RECT* visible)
{
    if (lines.count() == 0)
        return;
    Attrs attr{block, defaults};
    const int n = block->charCount();
    qrqrArray<TextChar*>& chars = block->chars();
    int L = 0;
    int base = SaturatedInt(lines.item(0).leading);
    int lineX = 0, x0 = 0;

    auto startLine = [&](TextAttr& governing) {
        TextLine& line = lines.item(L);
        const int a = governing.alignment;
        lineX = LineX(a, wrapWidth, line);
        line.x = lineX;
        x0 = 0;
        const int last = L + 1 < lines.count() ? lines.item(L + 1).firstChar - 1 : n - 1;
        const bool endsParagraph = last >= 0 && last < n && chars.item(last)->code == 13;
        // Alignment 3 leaves the block's last line and lines that end in a paragraph break at
        // their natural width; alignment 4 stretches those too, letter by letter if they hold no
        // breaks.
        if (a == 3 && L + 1 < lines.count() && !endsParagraph)
            JustifyTextLine(wrapWidth, line.width, chars, line.firstChar, last, false);
        else if (a == 4)
            JustifyTextLine(wrapWidth, line.width, chars, line.firstChar, last, true);
        if (observer)
            observer->lineStarted(L, lineX, base);
    };
    auto nextLine = [&](TextAttr& governing) {
        ++L;
        base = Sum(base, lines.item(L).leading);
        startLine(governing);
    };

    if (draw && dc)
        SetTextColor(dc, RGB(0, 0, 0));
    startLine(n > 0 ? attr.of(0) : defaults);
    for (int i = 0; i < n; ++i) {
        TextChar* c = chars.item(i);
        // This catches lines begun by a wrapped word; those after code 13 are begun further down,
        // when the break itself is placed.
        if (c->code != 13 && L + 1 < lines.count() && lines.item(L + 1).firstChar == i)
            nextLine(attr.of(i));
        TextAttr& a = attr.of(i);
        const TextLine& line = lines.item(L);
        const int x = Sum(lineX, x0);
        const int y = SaturatedInt(base - line.height * a.baseShift / 100.0);
        // Stored x positions are centred: at wrapWidth 205, x 0 gives -100 and x 100, the middle
        // of the usable width, gives 0.
        c->posX = x + 2.5 - wrapWidth / 2.0;
        c->posY = y;
        c->baseY = base - line.leading;
        c->baseShift = static_cast<double>(base) - y;
        if (observer)
            observer->charPlaced(i, x, L);
        if (c->code == 13) {
            if (L + 1 < lines.count() && lines.item(L + 1).firstChar == i + 1)
                nextLine(i + 1 < n ? attr.of(i + 1) : a);
            continue;
        }
        // The margin of 5 and the scroll offsets enter only the drawing; the stored and observed
        // positions are free of them.
        if (draw && dc && c->code != 1 && c->code != 10)
            DrawChar(dc, c, a, Sum(x, 5.0 - scrollX), Sum(y, 5.0 + yOffset - scrollY), visible);
        x0 = Sum(x0, c->width);
    }
}

void DrawScaledTextChar(HDC dc, unsigned short code, int ascent, TextAttr& attr, const RECT& rect, bool)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0 || w > kMaxDrawExtent || h > kMaxDrawExtent)
        return;
    const int dw = SaturatedInt(attr.widthScale / 100.0 * w);
    const int dh = SaturatedInt(attr.heightScale / 100.0 * h);
    if (dw <= 0 || dh <= 0 || dw > kMaxDrawExtent || dh > kMaxDrawExtent)
        return;
    // The baseline stays put while the glyph is stretched: rect.top 80, ascent 20 and height scale
    // 150 give 80 + 20 - 30 = 70.
    const int top = Sum(rect.top + ascent, -std::trunc(ascent * attr.heightScale / 100.0));

    HWND desktop = GetDesktopWindow();
    HDC screen = GetDC(desktop);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (mem && bitmap) {
        HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        RECT all = {0, 0, w, h};
        FillRect(mem, &all, black);
        HGDIOBJ oldFont = SelectObject(mem, attr.font);
        SetBkMode(mem, TRANSPARENT);
        SetTextColor(mem, RGB(255, 255, 255));
        WCHAR c = code;
        DrawTextExW(mem, &c, 1, &all, DT_NOPREFIX, nullptr);
        // The glyph is white on black, and SRCINVERT combines by exclusive or: black leaves the
        // target as it is and white inverts it, which gives black letters on a white ground.
        // Drawing the same glyph twice in one place would erase it.
        StretchBlt(dc, rect.left, top, dw, dh, mem, 0, 0, w, h, SRCINVERT);
        // The old objects go back first, since GDI does not delete a bitmap that is still selected
        // into a device context. The font belongs to attr and is not deleted here.
        SelectObject(mem, oldFont);
        SelectObject(mem, oldBitmap);
        DeleteObject(black);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (mem)
        DeleteDC(mem);
    ReleaseDC(desktop, screen);
}

void LayoutAndPlaceText(TextBlock* block, qrqrArray<TextLine>& lines, int wrapWidth, TextAttr& defaults, bool draw,
                        int yOffset, int scrollX, int scrollY, int selectionStart, int selectionLength, HDC dc)
{
    LayoutTextLines(block, lines, wrapWidth, defaults);
    PlaceTextChars(block, lines, wrapWidth, defaults, draw, yOffset, scrollX, scrollY, selectionStart,
                   selectionLength, dc);
}
