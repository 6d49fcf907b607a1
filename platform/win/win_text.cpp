// Interface text of the headless Win32 layer through FreeType, with installed fonts standing in
// for the Windows faces.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>

#include "platform/win/win_fonts.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_gdi_internal.h"
#include "platform/win/win_window_internal.h"

namespace {

struct Fonts {
    std::map<std::string, std::string> files;  // by face key, "" when none exists
};

Fonts& F()
{
    static Fonts fonts;
    return fonts;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Null gives an empty string. The cast to unsigned char is needed because tolower is undefined for
// most negative values, which characters above 127 can have.
std::string Lower(const char* text)
{
    std::string out = text ? text : "";
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Font files for a face, bold and italic: the stand-ins of the Windows faces.
std::string FontFile(const LOGFONTA& log)
{
    const std::string face = Lower(log.lfFaceName);
    const bool bold = log.lfWeight >= 600;
    const bool italic = log.lfItalic != 0;
    const std::string key = face + (bold ? "|b" : "|") + (italic ? "i" : "");
    // A stored empty string is a hit too, so a face with no file is not searched on disk again. It
    // also means that a change of DMX_FONT_DIR does not affect keys already looked up.
    auto cached = F().files.find(key);
    if (cached != F().files.end())
        return cached->second;

    const bool sans = face == "arial" || face == "ms sans serif" || face == "microsoft sans serif" ||
                      face == "helvetica" || face == "tahoma" || face == "ms shell dlg";
    static const char* style[4][2] = {
        {"Regular", ""}, {"Bold", "-Bold"}, {"Italic", "-Oblique"}, {"BoldItalic", "-BoldOblique"}};
    // Bold adds 1 and italic 2, the row order of style: bold italic is 3, giving "BoldItalic" and
    // "-BoldOblique".
    const int s = (bold ? 1 : 0) + (italic ? 2 : 0);
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("DMX_FONT_DIR"))
        dirs.push_back(env);
    dirs.push_back("/usr/share/fonts/truetype/liberation");
    dirs.push_back("/usr/share/fonts/truetype/liberation2");
    dirs.push_back("/usr/share/fonts/truetype/dejavu");
    std::vector<std::string> candidates;
    // Candidates run from best to worst: Liberation Sans in the wanted style for the sans-serif
    // names above, then DejaVu Sans in that style, then plain DejaVu Sans. Each kind is tried in
    // all directories before the next, with DMX_FONT_DIR first.
    for (const std::string& dir : dirs) {
        if (sans)
            candidates.push_back(dir + "/LiberationSans-" + style[s][0] + ".ttf");
    }
    for (const std::string& dir : dirs)
        candidates.push_back(dir + "/DejaVuSans" + style[s][1] + ".ttf");
    for (const std::string& dir : dirs)
        candidates.push_back(dir + "/DejaVuSans.ttf");
    std::string found;
    for (const std::string& c : candidates) {
        if (Exists(c)) {
            found = c;
            break;
        }
    }
    F().files[key] = found;
    return found;
}

// The face a font resolves to: an installed face by family or full name,
// else the stand-in file of the Windows face; the em height is set on it.
FT_Face Face(HFONT font, int* pixelSize)
{
    // A null font acts as a zeroed LOGFONTA, whose height of 0 leads to the 12-pixel default below
    // unless an installed face matches.
    LOGFONTA log{};
    if (font)
        log = font->log;
    const InstalledFace* installed = MatchInstalledFace(log);
    const std::string file = installed ? installed->path : FontFile(log);
    if (file.empty())
        return nullptr;
    FT_Face face = OpenFontFace(file, installed ? installed->index : 0);
    if (!face)
        return nullptr;
    // Positive heights ask for the cell (ascent plus descent), negative ones the character height.
    long px;
    // The descender is negative, so this is the full cell in font units. A face with 2048 units
    // per em and a cell of 2304 turns height 18 into 18 * 2048 / 2304 = 16 pixels.
    const int cell = face->ascender - face->descender;
    if (installed) {
        px = InstalledFaceEmPixels(*installed, log.lfHeight);
    } else if (log.lfHeight > 0 && cell > 0) {
        px = std::max(1L, static_cast<long>(log.lfHeight) * face->units_per_EM / cell);
    } else if (log.lfHeight < 0) {
        px = -static_cast<long>(log.lfHeight);
    } else {
        px = 12;
    }
    px = std::min(px, 1000L);
    // The size is stored in the FT_Face itself, so each user calls Face for its font before
    // loading glyphs. None of the callers below releases the face.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    if (pixelSize)
        *pixelSize = static_cast<int>(px);
    return face;
}

unsigned Unicode(unsigned char c)
{
    static const unsigned short cp1252[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                              0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    // Codes 0x80 to 0x9F go through the table, 0x93 to 0x201C for example; the others equal their
    // Unicode value.
    return (c >= 0x80 && c < 0xA0) ? cp1252[c - 0x80] : c;
}

int Advance(FT_Face face, unsigned char c)
{
    if (FT_Load_Char(face, Unicode(c), FT_LOAD_DEFAULT) != 0)
        return 0;
    // Advances are in 26.6 fixed point, 64 to a pixel, and are rounded to the nearest pixel: 490
    // gives (490 + 32) >> 6 = 8. DrawCodes moves its pen by the same rule, so measured and drawn
    // widths agree.
    return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

void Metrics(HFONT font, int* height, int* ascent, int* average)
{
    TEXTMETRICA installed;
    if (InstalledFaceMetrics(font, &installed)) {
        if (height)
            *height = installed.tmHeight;
        if (ascent)
            *ascent = installed.tmAscent;
        if (average)
            *average = std::max<LONG>(1, installed.tmAveCharWidth);
        return;
    }
    FT_Face face = Face(font, nullptr);
    if (!face) {
        // Without a font file the line is estimated: a height of -11 gives 11 pixels, an ascent of
        // 8 and an average width of 5; a height of 0 counts as 13.
        int h = 13;
        if (font && font->log.lfHeight)
            h = std::abs(static_cast<int>(font->log.lfHeight));
        if (height)
            *height = h;
        if (ascent)
            *ascent = h * 4 / 5;
        if (average)
            *average = std::max(1, h / 2);
        return;
    }
    // Both parts are rounded up to whole pixels so that the line has room for them: 700 in 26.6
    // becomes 11.
    const int asc = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int desc = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    if (height)
        *height = asc + desc;
    if (ascent)
        *ascent = asc;
    // The average loads 52 glyphs, so it is worked out only when asked for; adding 26 rounds the
    // division to the nearest.
    if (average) {
        int sum = 0;
        for (char c = 'a'; c <= 'z'; ++c)
            sum += Advance(face, static_cast<unsigned char>(c));
        for (char c = 'A'; c <= 'Z'; ++c)
            sum += Advance(face, static_cast<unsigned char>(c));
        *average = (sum + 26) / 52;
    }
}

int Measure(HFONT font, const std::string& text)
{
    FT_Face face = Face(font, nullptr);
    int average = 0;
    if (!face) {
        Metrics(font, nullptr, nullptr, &average);
        return static_cast<int>(text.size()) * average;
    }
    int width = 0;
    for (unsigned char c : text) {
        if (c == '\t') {
            if (!average)
                Metrics(font, nullptr, nullptr, &average);
            // A tab moves to the next stop, even from a position already on one. With an average
            // of 6 the stops lie 48 apart, so 50 goes to 96. The lower limit of 1 prevents a
            // division by zero.
            const int stop = 8 * std::max(1, average);
            width = (width / stop + 1) * stop;
        } else {
            width += Advance(face, c);
        }
    }
    return width;
}

HFONT FontOf(HDC dc)
{
    if (dmxwin::internal::IsLiveDC(dc) && dc->font)
        return dc->font;
    return dmxwin::internal::DefaultGuiFont();
}

// Draws one line of character codes with its cell's top-left at (x, y), cut to the clip
// rectangle when given; width is the line's measured width (for the opaque background).
void DrawCodes(HDC dc, int x, int y, const std::vector<unsigned>& codes, int width, const RECT* clip)
{
    HFONT font = FontOf(dc);
    int height = 0, ascent = 0;
    Metrics(font, &height, &ascent, nullptr);
    auto inClip = [clip](int px, int py) {
        return !clip || (px >= clip->left && px < clip->right && py >= clip->top && py < clip->bottom);
    };
    dmxwin::internal::PixelBlender pixels(dc);
    // The opaque background covers the full cell and goes before the glyphs, which blend over it.
    // It is painted even if no face can be opened.
    if (dc->bkMode == OPAQUE) {
        for (int yy = y; yy < y + height; ++yy) {
            for (int xx = x; xx < x + width; ++xx) {
                if (inClip(xx, yy))
                    pixels.blend(xx, yy, dc->bkColor, 255);
            }
        }
    }
    FT_Face face = Face(font, nullptr);
    if (!face)
        return;
    int pen = x;
    int average = 0;
    for (unsigned c : codes) {
        if (c == '\t') {
            if (!average)
                Metrics(font, nullptr, nullptr, &average);
            const int stop = 8 * std::max(1, average);
            // Stops are counted from x, not from the surface's edge, to match Measure, which
            // starts at 0.
            pen = x + ((pen - x) / stop + 1) * stop;
            continue;
        }
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        const int left = pen + g->bitmap_left;
        // bitmap_top counts upward from the baseline at y + ascent: with y 10, ascent 11 and
        // bitmap_top 8, the glyph's first row is 13.
        const int top = y + ascent - g->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            for (unsigned col = 0; col < bm.width; ++col) {
                int alpha;
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // Mono bitmaps hold eight pixels per byte, leftmost in the highest bit: column
                    // 10 is bit 0x20 of the row's second byte.
                    alpha = (bm.buffer[row * bm.pitch + col / 8] & (0x80 >> (col % 8))) ? 255 : 0;
                } else {
                    alpha = bm.buffer[row * bm.pitch + col];
                }
                const int px = left + static_cast<int>(col), py = top + static_cast<int>(row);
                if (alpha && inClip(px, py))
                    pixels.blend(px, py, dc->textColor, alpha);
            }
        }
        pen += static_cast<int>((g->advance.x + 32) >> 6);
    }
    if (font && font->log.lfUnderline) {
        for (int xx = x; xx < pen; ++xx) {
            if (inClip(xx, y + ascent + 1))
                pixels.blend(xx, y + ascent + 1, dc->textColor, 255);
        }
    }
}

void DrawLine(HDC dc, int x, int y, const std::string& text, const RECT* clip)
{
    // Bytes become Unicode codes for drawing, but Measure gets the original bytes, since it does
    // the same conversion itself. A tab keeps its code, so DrawCodes can recognise it.
    std::vector<unsigned> codes;
    codes.reserve(text.size());
    for (unsigned char c : text)
        codes.push_back(Unicode(c));
    DrawCodes(dc, x, y, codes, Measure(FontOf(dc), text), clip);
}

// "&File" becomes "File" and "A && B" becomes "A & B"; a lone ampersand at the end is dropped.
std::string StripPrefixes(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

// The length of the longest start of text (at least one character) no wider than width.
std::size_t FittingStart(HFONT font, const std::string& text, int width)
{
    // A binary search between a length taken as fitting and one taken as too wide. With 10
    // characters of which 4 fit, it tries 6, 3, 4 and 5 and answers 4. Length 1 is accepted
    // unmeasured, so the caller always gets something to cut off; the text must not be empty.
    std::size_t fits = 1, tooWide = text.size() + 1;
    while (fits + 1 < tooWide) {
        const std::size_t middle = (fits + tooWide) / 2;
        if (Measure(font, text.substr(0, middle)) <= width)
            fits = middle;
        else
            tooWide = middle;
    }
    return fits;
}

// The lines of a text: at its line breaks and, with wrap, between words where a line would grow
// wider than width; with breakWords, a word wider than a line of its own is cut where it stops
// fitting, as an edit control does.
std::vector<std::string> WrapLines(HFONT font, const std::string& text, bool singleLine, bool wrap,
                                   bool breakWords, int width)
{
    std::vector<std::string> paragraphs;
    if (singleLine) {
        std::string one;
        for (char c : text) {
            if (c != '\n' && c != '\r')
                one += c;
        }
        paragraphs.push_back(one);
        return paragraphs;
    }
    // A line ends at a carriage return, a line feed, or the two together.
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            paragraphs.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The rest is added even when empty, so text ending in a break gets a final empty line and the
    // result has at least one line.
    paragraphs.push_back(current);
    if (!wrap)
        return paragraphs;
    std::vector<std::string> lines;
    for (const std::string& p : paragraphs) {
        std::string line;
        std::size_t i = 0;
        if (p.empty()) {
            lines.push_back("");
            continue;
        }
        while (i < p.size()) {
            std::size_t end = p.find(' ', i);
            if (end == std::string::npos)
                end = p.size();
            const std::string word = p.substr(i, end - i);
            const std::string candidate = line.empty() ? word : line + " " + word;
            // A line is closed only if it holds something, so a word too wide for the width still
            // gets a line of its own. The space at the break is dropped.
            if (!line.empty() && Measure(font, candidate) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            // Each pass takes off at least one character and the loop stops at one, so it ends
            // even when width is zero or negative. The remainder stays in line, where the next
            // word can join it.
            while (breakWords && line.size() > 1 && Measure(font, line) > width) {
                const std::size_t fits = FittingStart(font, line, width);
                lines.push_back(line.substr(0, fits));
                line.erase(0, fits);
            }
            i = end + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

namespace dmxwin {
namespace internal {

void DrawTextLine(HDC dc, int x, int y, const std::string& text)
{
    DrawLine(dc, x, y, text, nullptr);
}
int MeasureText(HFONT font, const std::string& text)
{
    return Measure(font, text);
}
void FontLineMetrics(HFONT font, int* height, int* ascent, int* averageWidth)
{
    Metrics(font, height, ascent, averageWidth);
}

}  // namespace internal
}  // namespace dmxwin

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format)
{
    if (!dmxwin::internal::IsLiveDC(dc) || !text || !rect)
        return 0;
    std::string s = count < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(count));
    // Marks are removed before anything is measured, so the widths cover only what is drawn.
    if (!(format & DT_NOPREFIX))
        s = StripPrefixes(s);
    HFONT font = FontOf(dc);
    int lineHeight = 0;
    Metrics(font, &lineHeight, nullptr, nullptr);
    const bool single = (format & DT_SINGLELINE) != 0;
    const int width = rect->right - rect->left;
    std::vector<std::string> lines = WrapLines(font, s, single, (format & DT_WORDBREAK) != 0,
                                               (format & DT_EDITCONTROL) != 0, width);
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, Measure(font, line));
    const int total = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        // Wrapped text keeps the given width, since that width decided the breaks; only the height
        // changes.
        if (!(format & DT_WORDBREAK) || single)
            rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    int y = rect->top;
    if (single && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    if (single && (format & DT_BOTTOM))
        y = rect->bottom - lineHeight;
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    for (const std::string& line : lines) {
        const int w = Measure(font, line);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - w) / 2;
        if (format & DT_RIGHT)
            x = rect->right - w;
        DrawLine(dc, x, y, line, clip);
        y += lineHeight;
    }
    // Counted from the rectangle's top, so it includes the shift of a centred or bottom line: 2 +
    // 13 = 15 for the centred line above.
    return y - rect->top;
}

int DrawTextExW(HDC dc, LPWSTR text, int count, LPRECT rect, UINT format, void*)
{
    if (!dmxwin::internal::IsLiveDC(dc) || !text || !rect || count == 0)
        return 0;
    std::vector<unsigned> codes;
    for (int i = 0; count < 0 ? text[i] != 0 : i < count; ++i) {
        // Keeps 16 bits, whatever width and sign the character type has here. The value serves
        // directly as a Unicode code, with no code page table.
        const unsigned c = static_cast<unsigned>(text[i]) & 0xFFFF;
        if (c == '&' && !(format & DT_NOPREFIX))
            continue;
        codes.push_back(c);
    }
    HFONT font = FontOf(dc);
    int lineHeight = 0;
    Metrics(font, &lineHeight, nullptr, nullptr);
    int width = 0;
    FT_Face face = Face(font, nullptr);
    // Measure takes bytes, so the width of these codes is summed here, with the same rounding as
    // in DrawCodes.
    for (unsigned c : codes) {
        if (face && FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0)
            width += static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
    if (format & DT_CALCRECT) {
        rect->right = rect->left + width;
        rect->bottom = rect->top + lineHeight;
        return lineHeight;
    }
    DrawCodes(dc, rect->left, rect->top, codes, width, (format & DT_NOCLIP) ? nullptr : rect);
    return lineHeight;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count)
{
    if (!dmxwin::internal::IsLiveDC(dc) || !text)
        return FALSE;
    DrawLine(dc, x, y, count < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(count)),
             nullptr);
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size)
{
    if (!size)
        return FALSE;
    HFONT font = FontOf(dc);
    int height = 0;
    Metrics(font, &height, nullptr, nullptr);
    // A negative count is taken as 0 here, unlike in TextOutA, where it means a terminated string.
    // The height is set even for null text.
    size->cx = text ? Measure(font, std::string(text, static_cast<std::size_t>(std::max(0, count)))) : 0;
    size->cy = height;
    return TRUE;
}

DWORD GetTabbedTextExtentA(HDC dc, LPCSTR text, int count, int, const int*)
{
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text, count, &size);
    // Width goes in the low word and height in the high word: 120 by 13 gives 0x000D0078. Each is
    // capped at 0xffff so that a very long text does not wrap round to a small width.
    return static_cast<DWORD>(MAKELONG(std::min<LONG>(size.cx, 0xffff), std::min<LONG>(size.cy, 0xffff)));
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    if (!metrics)
        return FALSE;
    HFONT font = FontOf(dc);
    if (InstalledFaceMetrics(font, metrics))
        return TRUE;
    int height = 0, ascent = 0, average = 0;
    Metrics(font, &height, &ascent, &average);
    std::memset(metrics, 0, sizeof *metrics);
    metrics->tmHeight = height;
    metrics->tmAscent = ascent;
    metrics->tmDescent = height - ascent;
    metrics->tmAveCharWidth = average;
    // The face's widest advance; without a face every character is the average.
    FT_Face face = Face(font, nullptr);
    metrics->tmMaxCharWidth = face ? static_cast<LONG>((face->size->metrics.max_advance + 32) >> 6) : average;
    metrics->tmWeight = font ? font->log.lfWeight : FW_NORMAL;
    return TRUE;
}
