// The Font record, its code slots and the conversion of glyph contours into
// Curve2 loops.
#include "scene/text/Font.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Registry.h"
#include "scene/SceneStream.h"
#include "scene/text/FontReaders.h"

namespace {

// ANSI (Windows code page 1252) codes 128 to 255 to Mac OS Roman.
const unsigned char kAnsiToMac[128] = {
    128, 129, 226, 196, 227, 201, 160, 224, 246, 228, 138, 220, 206, 141, 142, 143, 144, 212, 213, 210, 211, 165,
    208, 209, 247, 170, 154, 221, 207, 157, 158, 217, 202, 193, 162, 163, 219, 180, 166, 164, 172, 169, 187, 199,
    194, 173, 168, 248, 161, 177, 178, 179, 171, 181, 166, 225, 252, 185, 188, 200, 188, 189, 190, 192, 203, 231,
    229, 204, 128, 129, 174, 130, 233, 131, 230, 232, 237, 234, 235, 236, 208, 132, 241, 238, 239, 205, 133, 215,
    175, 244, 242, 243, 134, 221, 222, 167, 136, 135, 137, 139, 138, 140, 190, 141, 143, 142, 144, 145, 147, 146,
    148, 149, 240, 150, 152, 151, 153, 155, 154, 214, 191, 157, 156, 158, 159, 253, 254, 216};

bool gFontTrace = false;

// One shared empty outline lets outlineFor return a reference even for a code without a slot.
const InputProfile2& EmptyOutline()
{
    static InputProfile2 empty;
    return empty;
}

// A null text counts as empty. strncpy writes no terminator when the text fills the space, so the
// last byte is set by hand: with a capacity of 256, at most 255 characters survive.
void CopyBounded(char* out, const char* text, int capacity)
{
    if (!text)
        text = "";
    std::strncpy(out, text, capacity - 1);
    out[capacity - 1] = '\0';
}

// Points P0 .. Pm of a quadratic run with the implied on-curve midpoints put in.
void ExpandQuadraticRun(const Curve2& run, qrqrArray<Vector2>& out)
{
    out.clear();
    int n = run.pointCount();
    // Up to three points already form a single piece and are copied unchanged.
    if (n <= 3) {
        for (int i = 0; i < n; ++i)
            out.append(run.point(i));
        return;
    }
    int m = n - 1;
    out.append(run.point(0));
    out.append(run.point(1));
    // A quadratic outline leaves out the on-curve point halfway between two neighbouring control
    // points. Five points P0 to P4 give P0, P1, mid(P1,P2), P2, mid(P2,P3), P3, P4, so n points
    // become 2n - 3.
    for (int i = 2; i <= m - 1; ++i) {
        Vector2 a = run.point(i - 1);
        Vector2 b = run.point(i);
        out.append(Vector2((a.x + b.x) / 2.0, (a.y + b.y) / 2.0));
        out.append(b);
    }
    out.append(run.point(m));
}

// A new last curve of the loop. The conversion makes each loop's curves array new (storage is
// made whole, default curves in every slot) and never clears or removes curves, so the slot past
// the count is a fresh curve.
Curve2& AppendCurve(CompositeCurve2& loop)
{
    loop.curves.appendSlot();
    return loop.curves.item(loop.curves.count() - 1);
}

// Replaces the loop's last curve (a quadratic run of four or more points) by
// pieces of three points; every piece but the last (unless tailLast) gets
// attachedTail.
void SplitQuadraticRun(CompositeCurve2& loop, bool tailLast)
{
    // The expanded points, in working space kept from run to run.
    static thread_local qrqrArray<Vector2> pts(0, 64);
    // The points are taken out first, because the run's own curve is overwritten as the first
    // piece below.
    ExpandQuadraticRun(loop.curves.item(loop.curves.count() - 1), pts);
    // Neighbouring pieces share an end point: a run of five points expands to seven and gives (7 -
    // 1) / 2 = 3 pieces.
    int pieces = (pts.count() - 1) / 2;
    int first = loop.curves.count() - 1;
    for (int k = 0; k < pieces; ++k) {
        Curve2& c = k > 0 ? AppendCurve(loop) : loop.curves.item(first);
        // The first piece keeps the head flag of the run, read before the flags are cleared; each
        // later piece continues the one before it.
        bool head = k == 0 ? c.testFlag(Curve2::AttachedHead) : true;
        c.setFlag(Curve2::AttachedHead | Curve2::AttachedTail | Curve2::Closed, 0);
        if (k == 0) {
            // The run's own curve becomes the first piece in its storage: its first three
            // points, the rest removed from the end.
            for (int j = 0; j < 3; ++j)
                c.setPoint(pts.item(j), j);
            for (int j = c.pointCount() - 1; j >= 3; --j)
                c.removePoint(j);
        } else {
            // Piece k starts at point 2k, where piece k - 1 ended; piece 1 takes points 2, 3 and
            // 4.
            c.addPoint(pts.item(2 * k));
            c.addPoint(pts.item(2 * k + 1));
            c.addPoint(pts.item(2 * k + 2));
        }
        c.setType(Curve2::Bezier);
        if (head)
            c.setFlag(Curve2::AttachedHead, 1);
        if (k < pieces - 1 || tailLast)
            c.setFlag(Curve2::AttachedTail, 1);
    }
}

// How many curves the conversion below makes of a contour: one for each run that an on-curve
// point ends, and a quadratic run of n >= 4 points split into n - 2 pieces.
int CountPieces(const GlyphContour& contour, bool quadratic)
{
    // This walk has to end runs at the same points as convertOutline, which reserves its curves by
    // the result; a change to the condition there belongs here too.
    const int n = contour.count();
    // The count starts at 1 for the last run, which no inner on-curve point ends.
    int pieces = 1, points = 0;
    bool control = false;
    for (int j = 0; j < n; ++j) {
        ++points;
        if (!contour.item(j).onCurve) {
            control = true;
        } else if (j != 0 && j != n - 1 && (!contour.item(j + 1).onCurve || control)) {
            // The run itself is counted separately, so five points add 2 and make 3 pieces, as in
            // SplitQuadraticRun.
            if (quadratic && control && points > 3)
                pieces += points - 3;
            ++pieces;
            points = 1;
            control = false;
        }
    }
    if (points > 1 && control && quadratic && points >= 4)
        pieces += points - 3;
    return pieces;
}


}  // namespace

void SetFontTrace(bool on)
{
    gFontTrace = on;
}

bool FontTraceOn()
{
    return gFontTrace;
}

// Compares from the last dot on, so a and b have to be given in lower case with their dot.
// "Foo.TTF" gives ".ttf" and matches; a null path or one without a dot does not.
static bool HasExtension(const char* path, const char* a, const char* b)
{
    if (!path)
        return false;
    const char* dot = std::strrchr(path, '.');
    if (!dot)
        return false;
    char ext[8];
    int n = 0;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (const char* p = dot; *p && n < 7; ++p)
        ext[n++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    ext[n] = '\0';
    if (std::strlen(dot) > 7)
        return false;
    return std::strcmp(ext, a) == 0 || std::strcmp(ext, b) == 0;
}

bool IsType1FontFile(const char* path)
{
    return HasExtension(path, ".pfa", ".pfb");
}

bool IsTrueTypeFontFile(const char* path)
{
    return HasExtension(path, ".ttf", ".ttc");
}

int Font::MapAnsiToMac(int code)
{
    // The table starts at code 128, hence the offset: code 200 reads entry 72 and gives 233.
    if (code >= 128 && code <= 255)
        return kAnsiToMac[code - 128];
    return code;
}

// ---- Construction ---------------------------------------------------------------------------

Font::Font() : fGlyphs(256, 10)
{
    init();
    // Without a code set the slot is the code itself. The three arrays have to keep equal lengths,
    // since lookupSlot checks a slot against outlines_ alone.
    outlines_.setCount(256);
    advances_.setCount(256);
    sideBearings_.setCount(256);
    for (int i = 0; i < 256; ++i) {
        advances_.item(i) = 0.0f;
        sideBearings_.item(i) = 0.0f;
    }
}

void Font::init()
{
    fontName_[0] = '\0';
    path_[0] = '\0';
    RegisterKeywordsOnce(this, &Font::registerKeywords);
}

Font::Font(int loadFlag, int kind, const char* name, const char* path, const qrqrArray<unsigned short>* codes)
    : fGlyphs(256, 10)
{
    init();
    kind_ = kind;
    int slots = 256;
    if (codes) {
        qrqrArray<unsigned short> list(0, 10);
        for (int i = 0; i < codes->count(); ++i)
            list.append(static_cast<unsigned short>(MapAnsiToMac(codes->item(i))));
        // Code 77 has to be in the set because convertGlyphs takes emAdvance_ from its slot. The
        // search may stop at the first larger code: codes below 128 are still ascending, and the
        // mapped ones are all 128 or more.
        int at = list.count();
        bool has77 = false;
        for (int i = 0; i < list.count(); ++i) {
            if (list.item(i) == 77) {
                has77 = true;
                break;
            }
            if (list.item(i) > 77) {
                at = i;
                break;
            }
        }
        // Codes 65, 72, 200 were mapped to 65, 72, 233; the search stopped at index 2, so 77 goes
        // in after index 1. When no code is larger, at is the count and 77 goes to the end.
        if (!has77)
            list.insertAfter(77, at - 1);
        codes_ = list;
        hasCodes_ = 1;
        indexCodes();
        // Read from codes_ and not from the argument, because 77 may have been added.
        slots = codes_.count();
    }
    outlines_.setCount(slots);
    advances_.setCount(slots);
    sideBearings_.setCount(slots);
    for (int i = 0; i < slots; ++i) {
        advances_.item(i) = 0.0f;
        sideBearings_.item(i) = 0.0f;
    }
    CopyBounded(fontName_, name, sizeof fontName_);
    CopyBounded(path_, path, sizeof path_);

    // An unknown kind is only reported on stderr; the status stays 0 and the outlines stay empty.
    FontFileReader* reader = nullptr;
    if (kind == kFontType1)
        reader = new Type1Reader(this);
    else if (kind == kFontTrueType)
        reader = new TrueTypeReader(this);
    else
        std::fprintf(stderr, "Unrecognized font file type: %s\n", path_);
    if (reader) {
        try {
            reader->load(path_, loadFlag != 0);
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the reader
            // has to be deleted here.
            delete reader;
            throw;
        }
        delete reader;
        // Both checks run only while the status is 0, so an error reported by the reader keeps its
        // message.
        if (status_ == 0 && unitsPerEm <= 0)
            fail("The font file gives no units per em.");
        if (status_ == 0 && fGlyphs.count() == 0)
            fail("The font file holds no glyphs.");
    }
    // With a nonzero loadFlag the glyph table stays as read until convertGlyphs is called.
    if (loadFlag == 0)
        convertGlyphs();
}

Font::~Font()
{
}

// Copies the converted state. The glyph table and kerning pairs of this font are dropped, not
// copied, so calling convertGlyphs on a good copy would empty its outlines. The cleared message
// makes statusText fall back to its general text.
void Font::copyFrom(const Font& other)
{
    if (&other == this)
        return;
    info1_ = other.info1_;
    info2_ = other.info2_;
    kind_ = other.kind_;
    std::memcpy(fontName_, other.fontName_, sizeof fontName_);
    std::memcpy(path_, other.path_, sizeof path_);
    encodingKind_ = other.encodingKind_;
    xMin = other.xMin;
    yMin = other.yMin;
    xMax = other.xMax;
    yMax = other.yMax;
    unitsPerEm = other.unitsPerEm;
    status_ = other.status_;
    unread_ = other.unread_;
    damagedGlyphs_ = other.damagedGlyphs_;
    statusMessage_.clear();
    emAdvance_ = other.emAdvance_;
    hasCodes_ = other.hasCodes_;
    codes_ = other.codes_;
    slotTable_ = other.slotTable_;
    outlines_ = other.outlines_;
    advances_ = other.advances_;
    sideBearings_ = other.sideBearings_;
    heightEm_ = other.heightEm_;
    widthEm_ = other.widthEm_;
    fGlyphs.freeAll();
    kernPairs_.freeAll();
}

// ---- Slots ----------------------------------------------------------------------------------

int Font::codeSlot(int code, bool mapHigh) const
{
    if (mapHigh && code > 127)
        code = MapAnsiToMac(code);
    // Without a code set the code is returned unchecked, even outside 0 to 255; callers compare it
    // with the slot count.
    if (!hasCodes_)
        return code;
    if (code < 0 || code > 0xFFFF)
        return -1;
    // Slots start at 0, so searching for (code, -1) lands before every pair with this code and the
    // lowest slot wins. ANSI codes 186 and 188 both map to 188: with both in the set, two slots
    // hold 188 and the first is the one filled and read.
    auto at = std::lower_bound(slotTable_.begin(), slotTable_.end(),
                               std::make_pair(static_cast<unsigned short>(code), -1));
    return at != slotTable_.end() && at->first == code ? at->second : -1;
}

void Font::indexCodes()
{
    slotTable_.clear();
    slotTable_.reserve(static_cast<size_t>(codes_.count()));
    for (int i = 0; i < codes_.count(); ++i)
        slotTable_.push_back(std::make_pair(codes_.item(i), i));
    std::sort(slotTable_.begin(), slotTable_.end());
}

int Font::lookupSlot(int code) const
{
    // The range check turns codes past the last slot into -1, so the getters need a single test.
    int slot = codeSlot(code, kind_ != kFontType1);
    return slot >= 0 && slot < outlines_.count() ? slot : -1;
}

const InputProfile2& Font::outlineFor(int code) const
{
    int slot = lookupSlot(code);
    return slot < 0 ? EmptyOutline() : outlines_.item(slot);
}

float Font::advanceFor(int code) const
{
    int slot = lookupSlot(code);
    return slot < 0 ? 0.0f : advances_.item(slot);
}

float Font::sideBearingFor(int code) const
{
    int slot = lookupSlot(code);
    return slot < 0 ? 0.0f : sideBearings_.item(slot);
}

// Returns the first glyph with the code, or null. The pointer leads into fGlyphs and must not be
// kept past a sort, an append or convertGlyphs, which frees the table.
Glyph* Font::findGlyph(int code)
{
    for (int i = 0; i < fGlyphs.count(); ++i) {
        if (fGlyphs.item(i).code == code)
            return &fGlyphs.item(i);
    }
    return nullptr;
}

// Compares instead of subtracting, so that codes far apart cannot overflow int.
static int CompareGlyphCodes(const void* a, const void* b)
{
    int ca = static_cast<const Glyph*>(a)->code;
    int cb = static_cast<const Glyph*>(b)->code;
    return ca < cb ? -1 : ca > cb ? 1 : 0;
}

void Font::sortGlyphs()
{
    fGlyphs.sort(CompareGlyphCodes);
}

Glyph& Font::glyph(int i)
{
    if (!(i >= 0 && i < fGlyphs.count())) {
        std::fprintf(stderr, "Assertion failed: i >= 0 && i < fGlyphs.size() (qvfont)\n");
        return fGlyphs.at(i);
    }
    return fGlyphs.item(i);
}

const char* Font::statusText() const
{
    // An empty message, as after fail(nullptr) or copyFrom, gives way to the general text for the
    // status.
    if (!statusMessage_.empty())
        return statusMessage_.c_str();
    return status_ == 0 ? "Font parsed successfully." : "Error parsing font file.";
}

void Font::fail(const char* message)
{
    status_ = 1;
    statusMessage_ = message ? message : "";
}

void Font::failUnread(const char* message)
{
    fail(message);
    unread_ = true;
}

void Font::setName(const char* name)
{
    CopyBounded(fontName_, name, sizeof fontName_);
}

// ---- Conversion -----------------------------------------------------------------------------

int Font::convertGlyphs()
{
    if (status_ == 1)
        return -1;
    // Units of 0 or less give a scale of 0, which collapses everything to zero instead of dividing
    // by zero.
    double s = unitsPerEm > 0 ? 1.0 / unitsPerEm : 0.0;
    // The cast comes before the subtraction so that extreme box values cannot overflow int. With
    // 2048 units, yMax 1900 and yMin -500 give 2400 / 2048 = 1.171875.
    heightEm_ = static_cast<float>((static_cast<double>(yMax) - yMin) * s);
    widthEm_ = static_cast<float>((static_cast<double>(xMax) - xMin) * s);
    for (int i = 0; i < outlines_.count(); ++i)
        outlines_.item(i).makeEmpty();
    for (int i = 0; i < fGlyphs.count(); ++i) {
        const Glyph& g = fGlyphs.item(i);
        // Glyph codes are looked up as the readers set them, without the Mac table; glyphs outside
        // the code set are skipped.
        int slot = codeSlot(g.code, false);
        if (slot < 0 || slot >= outlines_.count())
            continue;
        InputProfile2& outline = outlines_.item(slot);
        // Emptied again because two glyphs may share a slot: the later one replaces the earlier
        // instead of adding its loops.
        outline.makeEmpty();
        advances_.item(slot) = static_cast<float>(g.advance * s);
        sideBearings_.item(slot) = static_cast<float>(g.lsb * s);
        convertOutline(g, outline, s, kind_ != kFontType1);
    }
    int m = codeSlot(77, false);
    emAdvance_ = m >= 0 && m < outlines_.count() ? static_cast<double>(advances_.item(m)) + sideBearings_.item(m)
                                                 : 0.0;
    // Freeing the table makes this a one-time step: a second call would empty the outlines and
    // find no glyphs to fill them.
    fGlyphs.freeAll();
    return 0;
}

// Turns the glyph's contours into closed loops: a run of off-curve points
// becomes a Bezier curve, on-curve points between them end linear pieces. A
// quadratic outline splits a run of four or more points into three-point pieces.
void Font::convertOutline(const Glyph& glyph, InputProfile2& outline, double s, bool quadratic)
{
    // Room for the loops and exactly their pieces, so that the arrays never copy their curves
    // to grow and make no curves they do not use.
    outline.loops.reserve(outline.loops.count() + glyph.contours.count());
    for (int c = 0; c < glyph.contours.count(); ++c) {
        const GlyphContour& contour = glyph.contours.item(c);
        int n = contour.count();
        outline.loops.appendSlot();
        CompositeCurve2& loop = outline.loops.item(outline.loops.count() - 1);  // a fresh loop
        loop.curves.reserve(CountPieces(contour, quadratic));
        loop.setFlag(CompositeCurve2::Closed, 1);
        // cur has to be the loop's last curve, so it is taken anew after each run that ends.
        Curve2* cur = &AppendCurve(loop);
        bool control = false;
        Vector2 first;
        for (int j = 0; j < n; ++j) {
            const GlyphPoint& gp = contour.item(j);
            Vector2 p(gp.x * s, gp.y * s);
            cur->addPoint(p);
            if (j == 0)
                first = p;
            if (!gp.onCurve) {
                // An on-curve point ends the run when control points came before it or the next
                // point is one; on-curve points in a row stay in one linear piece. On, on, on,
                // off, on, on gives a line of three points, a Bezier of three and a line of two.
                // The last point is excluded, which keeps item(j + 1) in range.
                control = true;
            } else if (j != 0 && j != n - 1 && (!contour.item(j + 1).onCurve || control)) {
                if (quadratic && control && cur->pointCount() > 3) {
                    SplitQuadraticRun(loop, true);
                } else {
                    cur->setType(control ? Curve2::Bezier : Curve2::Linear);
                    cur->setFlag(Curve2::AttachedTail, 1);
                }
                cur = &AppendCurve(loop);
                cur->setFlag(Curve2::AttachedHead, 1);
                // Neighbouring curves share their joint, so the point is added again as the start
                // of the new curve.
                cur->addPoint(p);
                control = false;
            }
        }
        // Only a contour of one point gets here, since a run is ended only when another point
        // follows. The point is doubled to give the curve two ends.
        if (cur->pointCount() == 1) {
            cur->addPoint(first);
            if (!quadratic)
                cur->setType(control ? Curve2::Bezier : Curve2::Linear);
        } else if (!control) {
            cur->setType(Curve2::Linear);
        } else if (!quadratic || cur->pointCount() < 4) {
            cur->setType(Curve2::Bezier);
        } else {
            SplitQuadraticRun(loop, false);
        }
        // A single curve has no neighbour to be attached to, so the closure is marked on the curve
        // itself.
        if (loop.curves.count() == 1)
            loop.curves.item(0).setFlag(Curve2::Closed, 1);
    }
}

// ---- Keyword text ---------------------------------------------------------------------------

int Font::write(SceneStream* stream)
{
    char buffer[256];
    // The copy takes 256 bytes, so fontName_ and path_ must not become smaller than buffer. Quotes
    // are escaped in the copy, and the record keeps its text.
    std::memcpy(buffer, fontName_, sizeof buffer);
    escapeQuotes(buffer);
    stream->formatLine("fontName \"%s\"\n", buffer);
    stream->writeLine();
    std::memcpy(buffer, path_, sizeof buffer);
    escapeQuotes(buffer);
    stream->formatLine("fontInfo \"%s\" %d %d\n", buffer, info1_, info2_);
    stream->writeLine();
    return 0;
}

Registry* Font::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void Font::registerKeywords()
{
    registerKeyword("fontName", handleFontName);
    registerKeyword("fontInfo", handleFontInfo);
    registerKeyword("end", handleEnd);
}

int Font::handleFontName(SceneStream* stream, SceneRecord* record)
{
    char token[257];
    if (stream->readToken(token, sizeof token) != 0)
        return -1;
    static_cast<Font*>(record)->setName(token);
    return 0;
}

int Font::handleFontInfo(SceneStream* stream, SceneRecord* record)
{
    char token[257];
    int a, b;
    if (stream->readToken(token, sizeof token) != 0 || stream->readInt(&a) != 0 || stream->readInt(&b) != 0)
        return -1;
    // Kept only to be written again, so that a project read and saved keeps its font records;
    // nothing is loaded from the path read.
    Font* font = static_cast<Font*>(record);
    // The token buffer is larger than path_, so the text is cut to 255 characters. A line that
    // cannot be read in full has returned above and leaves the record unchanged.
    const std::size_t n = std::min(std::strlen(token), sizeof font->path_ - 1);
    std::memcpy(font->path_, token, n);
    font->path_[n] = '\0';
    font->info1_ = a;
    font->info2_ = b;
    return 0;
}

int Font::handleEnd(SceneStream* stream, SceneRecord* record)
{
    char token[65];
    // The word after the keyword has to be the type tag; on a mismatch the command stack is not
    // popped.
    if (stream->readToken(token, sizeof token) != 0 ||
        std::strcmp(token, static_cast<Font*>(record)->typeTag()) != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}
