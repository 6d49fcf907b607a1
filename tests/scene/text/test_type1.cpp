// The Type 1 reader against FreeType and the font's AFM metrics, the plain
// and segmented forms, t1asm-assembled fixtures and damaged files.
#include <gtest/gtest.h>

#include "FontTestSupport.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <map>
#include <sstream>

namespace {

// One piece of a normalised contour. The start is not stored: it is the end of the segment before
// it, or the contour's start for the first. c1 and c2 mean something only while curve is true.
struct Segment {
    bool curve;
    GlyphPoint c1, c2, end;
};

// Exact comparison of the coordinates alone. onCurve is ignored, so callers that care about it
// test it themselves.
bool SamePoint(const GlyphPoint& a, const GlyphPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// A contour as its start and its segments: lines stored as cubics with their
// control points on their ends count as lines, the closing segment is made
// explicit and lines of no length are dropped.
std::vector<Segment> Segments(std::vector<GlyphPoint> pts, GlyphPoint* start)
{
    std::vector<Segment> out;
    // *start stays unwritten for an empty contour, so the caller may read it only for contours
    // that have points.
    if (pts.empty())
        return out;
    *start = pts[0];
    // The closing point is also needed when the last point lies on the start but is off the curve:
    // it is then a control point, and its cubic still lacks an end.
    if (!SamePoint(pts.back(), pts[0]) || !pts.back().onCurve) {
        GlyphPoint close = pts[0];
        close.onCurve = 1;
        pts.push_back(close);
    }
    GlyphPoint current = pts[0];
    for (size_t k = 1; k < pts.size();) {
        Segment s{};
        if (pts[k].onCurve) {
            s.curve = false;
            s.end = pts[k];
            k += 1;
        } else {
            // A cubic takes pts[k] to pts[k + 2]. When that last index is past the end, the walk
            // stops and the leftover points are dropped: with 4 points, k = 1 still fits and k = 2
            // does not.
            if (k + 2 >= pts.size() + 0 && k + 2 > pts.size() - 1) {
                if (k + 2 >= pts.size())
                    break;
            }
            s.curve = true;
            s.c1 = pts[k];
            s.c2 = pts[k + 1];
            s.end = pts[k + 2];
            k += 3;
            // The reader stores lines as cubics and FreeType's contours may hold plain points, so
            // a cubic with c1 on its start and c2 on its end is turned back into a line before the
            // two are compared.
            if (SamePoint(s.c1, current) && SamePoint(s.c2, s.end))
                s.curve = false;
        }
        // Only lines are dropped here; a curve that returns to its own start encloses something
        // and stays. current needs no update, as the dropped line ends where it began.
        if (!s.curve && SamePoint(s.end, current))
            continue;
        out.push_back(s);
        current = s.end;
    }
    return out;
}

// Compares contour by contour in the given order, so the order of contours, their direction and
// their start points all have to agree, not just the drawn shape.
bool SameOutline(const std::vector<std::vector<GlyphPoint>>& a, const std::vector<std::vector<GlyphPoint>>& b)
{
    std::vector<std::vector<GlyphPoint>> aa, bb;
    for (const auto& c : a) {
        // A contour of a single point, such as a move with nothing drawn after it, has no segments
        // and must not upset the contour count.
        if (c.size() > 1)
            aa.push_back(c);
    }
    for (const auto& c : b) {
        if (c.size() > 1)
            bb.push_back(c);
    }
    if (aa.size() != bb.size())
        return false;
    for (size_t c = 0; c < aa.size(); ++c) {
        GlyphPoint s1, s2;
        std::vector<Segment> x = Segments(aa[c], &s1), y = Segments(bb[c], &s2);
        if (!SamePoint(s1, s2) || x.size() != y.size())
            return false;
        for (size_t k = 0; k < x.size(); ++k) {
            if (x[k].curve != y[k].curve || !SamePoint(x[k].end, y[k].end))
                return false;
            // Control points count only for curves. A line read from a plain point has zeros in c1
            // and c2, while one stored as a cubic has its ends there.
            if (x[k].curve && (!SamePoint(x[k].c1, y[k].c1) || !SamePoint(x[k].c2, y[k].c2)))
                return false;
        }
    }
    return true;
}

// Copies the glyph's contours into nested vectors, the shape that FreeTypeFace::contours fills, so
// that SameOutline can take either source.
std::vector<std::vector<GlyphPoint>> Contours(const Glyph& g)
{
    std::vector<std::vector<GlyphPoint>> out;
    for (int c = 0; c < g.contours.count(); ++c) {
        std::vector<GlyphPoint> pts;
        for (int k = 0; k < g.contours.item(c).count(); ++k)
            pts.push_back(g.contours.item(c).item(k));
        out.push_back(pts);
    }
    return out;
}

// Maps glyph names to advance widths from lines like "C 65 ; WX 667 ; N A ;", which gives
// widths["A"] = 667. A file that cannot be opened gives an empty map.
std::map<std::string, int> AfmWidths(const char* path)
{
    std::map<std::string, int> widths;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The prefix includes the space, so "Comment" and "CharWidth" lines are passed over, while
        // glyphs without a code ("C -1 ;") are still read.
        if (line.rfind("C ", 0) != 0)
            continue;
        std::istringstream s(line);
        std::string word, name;
        int wx = 0;
        // The keys are found by scanning word by word. The lone semicolons and the code after C
        // match neither key and fall through.
        while (s >> word) {
            if (word == "WX")
                s >> wx;
            else if (word == "N")
                s >> name;
        }
        widths[name] = wx;
    }
    return widths;
}

// Gives an empty vector when the file cannot be opened, so callers check that the file exists
// first.
std::vector<unsigned char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The process id in the path keeps test programs running at the same time apart. Within one
// process the same name overwrites the earlier file. The stream is closed on return, so the data
// is written out before the path is used.
std::string WriteTemp(const std::vector<unsigned char>& data, const std::string& name)
{
    std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return path;
}

// True only for a zero exit status. The string goes through the shell, which is why callers put
// paths in single quotes.
bool RunCommand(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

bool HaveT1Utils()
{
    return RunCommand("command -v t1asm >/dev/null 2>&1 && command -v t1ascii >/dev/null 2>&1");
}

// Assembles a fixture of tests/data/text into a .pfb; "" when t1asm is missing.
std::string Assemble(const char* name)
{
    if (!HaveT1Utils())
        return "";
    std::string out = ::testing::TempDir() + std::to_string(getpid()) + "_" + name + ".pfb";
    std::string in = std::string(DMX_TEST_DATA) + "/text/" + name + ".raw";
    // A failing t1asm gives the same empty path as a missing one, so a test that skips on an empty
    // path skips for both.
    if (!RunCommand("t1asm -b '" + in + "' '" + out + "'"))
        return "";
    return out;
}

// Glyphs are paired by index, so both fonts must list them in the same order. The name only labels
// a failure. The ASSERT leaves this helper alone; the calling test goes on.
void ExpectSameGlyphs(Font& a, Font& b)
{
    ASSERT_EQ(a.glyphCount(), b.glyphCount());
    for (int i = 0; i < a.glyphCount(); ++i) {
        EXPECT_EQ(a.glyph(i).code, b.glyph(i).code);
        EXPECT_EQ(a.glyph(i).advance, b.glyph(i).advance);
        EXPECT_TRUE(SameOutline(Contours(a.glyph(i)), Contours(b.glyph(i)))) << a.glyph(i).name;
    }
}

}  // namespace

TEST(Type1Reader, NimbusSansEqualsFreeTypeAndAfm)
{
    if (!FileExists(kNimbusSansPfb) || !FileExists(kNimbusSansAfm))
        GTEST_SKIP();
    Font font(1, kFontType1, "", kNimbusSansPfb, nullptr);
    ASSERT_EQ(font.failed(), 0) << font.statusText();
    EXPECT_EQ(font.unitsPerEm, 1000);
    // The tests expect kind 0 for this font, 1 for the t1-latin1 fixture and 2 for t1-ownencoding.
    EXPECT_EQ(font.encodingKind(), 0);
    std::map<std::string, int> widths = AfmWidths(kNimbusSansAfm);
    FreeTypeFace ft(kNimbusSansPfb);
    ASSERT_NE(ft.face(), nullptr);
    int compared = 0;
    for (int i = 0; i < font.glyphCount(); ++i) {
        const Glyph& g = font.glyph(i);
        // Checked before the lookup below, because operator[] would add a missing name with width
        // 0 and hide that the AFM file lacks it.
        ASSERT_TRUE(widths.count(g.name)) << g.name;
        EXPECT_EQ(g.advance, widths[g.name]) << g.name;
        // FreeType is asked by name, so its glyph order need not match the reader's.
        unsigned index = FT_Get_Name_Index(ft.face(), const_cast<char*>(g.name.c_str()));
        std::vector<std::vector<GlyphPoint>> expected;
        ASSERT_TRUE(ft.contours(index, expected)) << g.name;
        EXPECT_TRUE(SameOutline(Contours(g), expected)) << g.name;
        ++compared;
    }
    // Without a lower bound, a reader that found no glyphs would pass the loop above without
    // comparing anything.
    EXPECT_GT(compared, 200);
    // quoteright and quotesingle both sit at 39, quoteleft and grave at 96.
    std::map<std::string, int> codeOf;
    // Looked up by name because two glyphs share a code here, and findGlyph(39) can return only
    // one of them.
    for (int i = 0; i < font.glyphCount(); ++i)
        codeOf[font.glyph(i).name] = font.glyph(i).code;
    EXPECT_EQ(codeOf["quoteright"], 39);
    EXPECT_EQ(codeOf["quotesingle"], 39);
    EXPECT_EQ(codeOf["quoteleft"], 96);
    EXPECT_EQ(codeOf["grave"], 96);
    EXPECT_EQ(font.findGlyph(145), nullptr);
}

// é and ü are found at their own codes, not through the Mac table.
TEST(Type1Reader, AccentedCharactersGetTheirGlyphs)
{
    if (!FileExists(kNimbusSansPfb))
        GTEST_SKIP();
    Font kept(1, kFontType1, "", kNimbusSansPfb, nullptr);
    ASSERT_NE(kept.findGlyph(233), nullptr);
    EXPECT_EQ(kept.findGlyph(233)->name, "eacute");
    EXPECT_EQ(kept.findGlyph(252)->name, "udieresis");
    int eacuteLoops = kept.findGlyph(233)->contours.count();
    int udieresisLoops = kept.findGlyph(252)->contours.count();
    // advance is in glyph units, 1000 to the em, while advanceFor gives fractions of the em: 556
    // units would be 0.556.
    float eacuteAdvance = kept.findGlyph(233)->advance / 1000.0f;

    // The same file loaded with a first argument of 0 is read through outlineFor and advanceFor;
    // the values taken from the font above are what it has to match.
    Font font(0, kFontType1, "", kNimbusSansPfb, nullptr);
    EXPECT_EQ(font.outlineFor(233).loops.count(), eacuteLoops);
    EXPECT_EQ(font.outlineFor(252).loops.count(), udieresisLoops);
    EXPECT_FLOAT_EQ(font.advanceFor(233), eacuteAdvance);
    // Rules out the case where both fonts give zero loops and the equality above still holds.
    EXPECT_GT(font.outlineFor(252).loops.count(), 0);
}

TEST(Type1Reader, PlainFormsGiveTheSegmentedFormsGlyphs)
{
    if (!FileExists(kNimbusSansPfb) || !HaveT1Utils())
        GTEST_SKIP();
    std::string pfa = ::testing::TempDir() + std::to_string(getpid()) + "_nimbus.pfa";
    ASSERT_TRUE(RunCommand(std::string("t1ascii '") + kNimbusSansPfb + "' '" + pfa + "'"));
    // An upper-case copy of the hexadecimal portion.
    std::vector<unsigned char> text = ReadAll(pfa);
    std::string s(text.begin(), text.end());
    size_t eexec = s.find("currentfile eexec");
    ASSERT_NE(eexec, std::string::npos);
    // "currentfile eexec" is 17 characters long, so the clear text up to its end keeps its case.
    // Everything after it is raised, any trailer words included. The cast to unsigned char is
    // needed because toupper is undefined for negative values.
    for (size_t k = eexec + 17; k < s.size(); ++k)
        s[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[k])));
    std::string upper = WriteTemp(std::vector<unsigned char>(s.begin(), s.end()), "nimbus-upper.pfa");

    Font pfb(1, kFontType1, "", kNimbusSansPfb, nullptr);
    Font lower(1, kFontType1, "", pfa.c_str(), nullptr);
    Font upperFont(1, kFontType1, "", upper.c_str(), nullptr);
    ASSERT_EQ(lower.failed(), 0) << lower.statusText();
    ASSERT_EQ(upperFont.failed(), 0) << upperFont.statusText();
    ExpectSameGlyphs(pfb, lower);
    ExpectSameGlyphs(pfb, upperFont);
}

TEST(Type1Reader, AssembledFeatures)
{
    std::string path = Assemble("t1-features");
    if (path.empty())
        GTEST_SKIP() << "t1asm is not installed";
    Font font(1, kFontType1, "", path.c_str(), nullptr);
    ASSERT_EQ(font.failed(), 0) << font.statusText();

    // Flex: the start point, six flex points, then the line down and the closing line.
    Glyph* a = font.findGlyph('A');
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->contours.count(), 1);
    const GlyphContour& flex = a->contours.item(0);
    // Guards the loop below, which reads items 1 to 6.
    ASSERT_GE(flex.count(), 7);
    // The flags describe two cubics in a row: controls (160, 0) and (210, 50) ending at (260, 50),
    // then controls (310, 0) and (360, 0) ending at (410, 0).
    const unsigned char on[6] = {0, 0, 1, 0, 0, 1};
    const int xs[6] = {160, 210, 260, 310, 360, 410};
    const int ys[6] = {0, 50, 50, 0, 0, 0};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(flex.item(1 + k).onCurve, on[k]) << k;
        EXPECT_EQ(flex.item(1 + k).x, xs[k]) << k;
        EXPECT_EQ(flex.item(1 + k).y, ys[k]) << k;
    }

    // div: 1234 / 10 = 123; a Subr adds a line; lines are on, off, off, on.
    Glyph* b = font.findGlyph('B');
    ASSERT_NE(b, nullptr);
    // The quotient 123.4 loses its fraction.
    EXPECT_EQ(b->advance, 123);
    EXPECT_EQ(b->lsb, 0);
    ASSERT_EQ(b->contours.count(), 1);
    const GlyphContour& square = b->contours.item(0);
    // One start point plus four lines of three points each: 1 + 4 * 3 = 13. Items 3, 6, 9 and 12
    // are therefore the ends of the lines.
    ASSERT_EQ(square.count(), 13);
    EXPECT_EQ(square.item(1).onCurve, 0);
    // The control points of a line sit on its ends: item 1 on the start at x = 0, item 2 on the
    // end at x = 100.
    EXPECT_EQ(square.item(1).x, 0);
    EXPECT_EQ(square.item(2).x, 100);
    EXPECT_EQ(square.item(3).onCurve, 1);
    EXPECT_EQ(square.item(6).y, 100);  // the line of the Subr
    EXPECT_EQ(square.item(12).x, 0);
    EXPECT_EQ(square.item(12).y, 0);

    // StandardEncoding: the first rows win.
    ASSERT_NE(font.findGlyph(39), nullptr);
    EXPECT_EQ(font.findGlyph(39)->name, "quoteright");
    EXPECT_EQ(font.findGlyph(96)->name, "quoteleft");
    EXPECT_EQ(font.findGlyph(145), nullptr);

    // seac: the base glyph's contours plus the accent's moved by (100, 200).
    Glyph* aacute = font.findGlyph(193);
    ASSERT_NE(aacute, nullptr);
    ASSERT_EQ(aacute->contours.count(), 2);
    Glyph* acute = font.findGlyph(180);
    ASSERT_NE(acute, nullptr);
    // The base is the glyph 'B', whose single contour comes first; contour 1 is then the accent
    // checked below.
    EXPECT_EQ(aacute->contours.item(0).count(), b->contours.item(0).count());
    for (int k = 0; k < acute->contours.item(0).count(); ++k) {
        EXPECT_EQ(aacute->contours.item(1).item(k).x, acute->contours.item(0).item(k).x + 100);
        EXPECT_EQ(aacute->contours.item(1).item(k).y, acute->contours.item(0).item(k).y + 200);
    }

    // The same glyphs with /lenIV 0.
    std::string zero = Assemble("t1-leniv0");
    // lenIV is the number of leading bytes to discard from each decrypted charstring. With 0
    // nothing may be skipped, so a reader that assumed the usual 4 would lose the first commands.
    Font lenIV(1, kFontType1, "", zero.c_str(), nullptr);
    ASSERT_EQ(lenIV.failed(), 0) << lenIV.statusText();
    ExpectSameGlyphs(font, lenIV);
}

TEST(Type1Reader, Encodings)
{
    std::string latin = Assemble("t1-latin1");
    if (latin.empty())
        GTEST_SKIP();
    Font font(1, kFontType1, "", latin.c_str(), nullptr);
    ASSERT_EQ(font.failed(), 0);
    EXPECT_EQ(font.encodingKind(), 1);
    for (int i = 0; i < font.glyphCount(); ++i) {
        // Each glyph kept under this encoding has a code in printable ASCII, which is why 193 is
        // not found below.
        EXPECT_GE(font.glyph(i).code, 32);
        EXPECT_LE(font.glyph(i).code, 126);
    }
    EXPECT_NE(font.findGlyph('A'), nullptr);
    EXPECT_EQ(font.findGlyph(193), nullptr);

    std::string own = Assemble("t1-ownencoding");
    Font custom(0, kFontType1, "", own.c_str(), nullptr);
    ASSERT_EQ(custom.failed(), 0) << custom.statusText();
    EXPECT_EQ(custom.encodingKind(), 2);
    // FontMatrix 0.002: coordinates are doubled; the advance is not mapped.
    EXPECT_FLOAT_EQ(custom.advanceFor(65), 0.7f);
    EXPECT_FLOAT_EQ(custom.advanceFor(200), 0.6f);
    ASSERT_EQ(custom.outlineFor(200).loops.count(), 1);
    const Curve2& first = custom.outlineFor(200).loops.item(0).curves.item(0);
    // The last point is the curve's end whatever its degree. With the matrix value 0.002 an x of
    // 100 becomes 0.2, where the usual 0.001 would give 0.1.
    EXPECT_DOUBLE_EQ(first.point(first.pointCount() - 1).x, 0.2);
}

TEST(Type1Reader, DamagedFilesFailCleanly)
{
    struct Case {
        std::vector<unsigned char> data;
        const char* message;
    };
    // strlen leaves out the terminating zero, so the files hold just the text shown.
    auto bytes = [](const char* s) { return std::vector<unsigned char>(s, s + std::strlen(s)); };
    std::vector<Case> cases = {
        {bytes("XYZ not a font"), "Invalid Type 1 font (2)."},
        {bytes("%PS no bang\n/Encoding StandardEncoding def\n"), "Invalid Type 1 font (3)."},
        {bytes("%!PS-AdobeFont-1.0: X\n/FontName /X def\n"), "Unable to locate font outline data."},
        {bytes("%!PS-AdobeFont-1.0: X\ncurrentfile eexec\n"), "Unable to locate font outline data."},
        {bytes("%!PS-AdobeFont-1.0: X\n/Encoding 99999 dup dup dup\n"), "Unable to locate font outline data."},
    };
    for (const Case& c : cases) {
        // Each case overwrites bad.pfa. The temporary path string lives until the constructor has
        // returned.
        Font font(1, kFontType1, "", WriteTemp(c.data, "bad.pfa").c_str(), nullptr);
        EXPECT_EQ(font.failed(), 1);
        EXPECT_STREQ(font.statusText(), c.message);
    }
    Font missing(1, kFontType1, "", "/nonexistent/font.pfb", nullptr);
    EXPECT_STREQ(missing.statusText(), "The font file is not found.");

    // Truncations and flipped bytes of real files end, loaded or failed.
    std::vector<std::string> sources;
    if (FileExists(kNimbusSansPfb))
        sources.push_back(kNimbusSansPfb);
    std::string features = Assemble("t1-features");
    if (!features.empty())
        sources.push_back(features);
    for (const std::string& source : sources) {
        std::vector<unsigned char> d = ReadAll(source);
        // The cuts fall inside the first segment header (3), right after its six bytes (6), and at
        // later places in the data. The sources must be longer than 200 bytes: a larger cut would
        // run past the end, and size() - 40 is unsigned and would wrap on a tiny file.
        for (size_t cut : {size_t(3), size_t(6), size_t(200), d.size() / 3, d.size() / 2, d.size() - 40}) {
            std::vector<unsigned char> part(d.begin(), d.begin() + static_cast<long>(cut));
            Font font(0, kFontType1, "", WriteTemp(part, "cut.pfb").c_str(), nullptr);
            // Either result is accepted; what counts is that the constructor returns.
            EXPECT_TRUE(font.failed() == 0 || font.failed() == 1);
        }
        // A fixed seed repeats the same damage on each run, so a failure can be reproduced. It is
        // set per source and runs on through the rounds, which therefore damage different bytes.
        unsigned seed = 12345;
        for (int round = 0; round < 40; ++round) {
            std::vector<unsigned char> v = d;
            for (int k = 0; k < 20; ++k) {
                seed = seed * 1103515245u + 12345u;
                // The higher bits choose the position and others the bits to flip. A mask of 0 is
                // possible and leaves that byte as it was.
                v[(seed >> 8) % v.size()] ^= static_cast<unsigned char>(seed >> 3);
            }
            // A huge segment length in the first header.
            if (round == 0 && v[0] == 0x80)
                v[5] = 0x7F;
            Font font(0, kFontType1, "", WriteTemp(v, "flip.pfb").c_str(), nullptr);
            EXPECT_TRUE(font.failed() == 0 || font.failed() == 1);
        }
    }
}

// Commands short of operands, overflowing division and coordinates, and a
// font matrix that is not a number end cleanly.
TEST(Type1Reader, HostileCharstrings)
{
    std::string path = Assemble("t1-hostile");
    if (path.empty())
        GTEST_SKIP();
    Font font(1, kFontType1, "", path.c_str(), nullptr);
    ASSERT_EQ(font.failed(), 0) << font.statusText();
    Glyph* a = font.findGlyph('A');
    ASSERT_NE(a, nullptr);
    // Operands come from the bottom of the stack: 99 was left by the first
    // callothersubr (short of operands), the pops pushed -1 each.
    EXPECT_EQ(a->lsb, 99);
    EXPECT_EQ(a->advance, -1);
    ASSERT_NE(font.findGlyph('B'), nullptr);
    ASSERT_NE(font.findGlyph('C'), nullptr);
    // Loading with 0 as well takes the same odd glyphs, coordinates and matrix through the other
    // form of the font.
    Font converted(0, kFontType1, "", path.c_str(), nullptr);
    EXPECT_EQ(converted.failed(), 0);
}

// A private portion split over many Binary segments (t1binary -l) reads like one.
TEST(Type1Reader, SplitBinarySegments)
{
    if (!FileExists(kNimbusSansPfb) || !HaveT1Utils())
        GTEST_SKIP();
    std::string stem = ::testing::TempDir() + std::to_string(getpid());
    ASSERT_TRUE(RunCommand(std::string("t1ascii '") + kNimbusSansPfb + "' '" + stem + "_split.pfa'"));
    // The font has to become a .pfa first, as t1binary takes the ASCII form. -l 4096 limits the
    // segment length, which makes the private portion span several segments.
    ASSERT_TRUE(RunCommand("t1binary -l 4096 '" + stem + "_split.pfa' '" + stem + "_split.pfb'"));
    Font whole(1, kFontType1, "", kNimbusSansPfb, nullptr);
    Font split(1, kFontType1, "", (stem + "_split.pfb").c_str(), nullptr);
    ASSERT_EQ(split.failed(), 0) << split.statusText();
    ExpectSameGlyphs(whole, split);
}

namespace {

// The Type 1 cipher (eexec key 55665, charstring key 4330) over plain bytes.
std::vector<unsigned char> Encrypt(const std::vector<unsigned char>& plain, unsigned key)
{
    std::vector<unsigned char> out;
    uint16_t r = static_cast<uint16_t>(key);
    for (unsigned char p : plain) {
        unsigned char c = static_cast<unsigned char>(p ^ (r >> 8));
        // The next key depends on the cipher byte, not the plain one, so a reader can follow it
        // from the file alone. The cast keeps 16 bits. With key 55665 (0xD971), 'a' (0x61) becomes
        // 0xD9 ^ 0x61 = 0xB8.
        r = static_cast<uint16_t>((c + r) * 52845u + 22719u);
        out.push_back(c);
    }
    return out;
}

std::vector<unsigned char> Bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

void Append(std::vector<unsigned char>& to, const std::vector<unsigned char>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// A segment header of a .pfb: 0x80, the type, the length least significant first.
std::vector<unsigned char> SegmentHeader(int type, size_t length)
{
    std::vector<unsigned char> h = {0x80, static_cast<unsigned char>(type)};
    // A length of 300 (0x12C) is written as 2C 01 00 00.
    for (int k = 0; k < 4; ++k)
        h.push_back(static_cast<unsigned char>(length >> (8 * k)));
    return h;
}

// "/name n RD <charstring> ND\n" for a square path of the given side,
// encrypted with the charstring key behind four random bytes.
std::vector<unsigned char> CharStringEntry(const char* name, unsigned char side)
{
    // 0 500 hsbw, 100 100 rmoveto, side 0 rlineto, 0 side rlineto, closepath, endchar
    std::vector<unsigned char> cs = {139, 248, 136, 13, 239, 239, 21, side, 139, 5, 139, side, 5, 9, 14};
    // In the charstring above, a byte from 32 to 246 stands for itself minus 139, so side must lie
    // in that range: 239 means 100. The pair 248, 136 is (248 - 247) * 256 + 136 + 108 = 500. The
    // four bytes here match /lenIV 4 and are discarded after decryption.
    std::vector<unsigned char> body = {1, 2, 3, 4};
    Append(body, cs);
    // The count covers the four leading bytes too: 4 + 15 = 19. Exactly one space may follow RD,
    // since the binary data starts right after it.
    std::vector<unsigned char> entry = Bytes(std::string("/") + name + " " + std::to_string(body.size()) + " RD ");
    Append(entry, Encrypt(body, 4330));
    Append(entry, Bytes(" ND\n"));
    return entry;
}

}  // namespace

// After the CharStrings the private portion is read on to its segment end:
// cipher bytes there that look like a segment header (0x80 0x02) are not one.
// Read as a header, they would open a fresh private portion defining 'B'.
TEST(Type1Reader, BytesAfterCharStringsAreNotASegmentHeader)
{
    std::vector<unsigned char> clear = Bytes("%!PS-AdobeFont-1.0: Test 001\n/FontName /Test def\n"
                                             "/Encoding StandardEncoding def\ncurrentfile eexec\n");
    // "wxyz", like "abcd" below, fills the four bytes that eexec decryption discards, so that the
    // real text starts after them.
    std::vector<unsigned char> hidden = Bytes("wxyz/CharStrings 1 dict dup begin\n");
    Append(hidden, CharStringEntry("B", 200));
    Append(hidden, Bytes("end\n"));
    std::vector<unsigned char> hiddenCipher = Encrypt(hidden, 55665);

    std::vector<unsigned char> plain = Bytes("abcddup /Private 8 dict dup begin\n/lenIV 4 def\n"
                                             "/Subrs 0 array\n/CharStrings 1 dict dup begin\n");
    // 139 + 100: a side of 100.
    Append(plain, CharStringEntry("A", 239));
    std::vector<unsigned char> priv = Encrypt(plain, 55665);
    // Appended after the encryption, so 0x80 0x02 stands in the file as it is, followed by a
    // length that fits the hidden portion. A reader that took it for a header would find
    // well-formed data behind it.
    Append(priv, SegmentHeader(2, hiddenCipher.size()));
    Append(priv, hiddenCipher);

    std::vector<unsigned char> trailer = Bytes("\n0000000000000000\ncleartomark\n");
    std::vector<unsigned char> file = SegmentHeader(1, clear.size());
    Append(file, clear);
    // The length covers the false header and the hidden cipher bytes as well, so by the segment's
    // own count they belong to this one.
    Append(file, SegmentHeader(2, priv.size()));
    Append(file, priv);
    Append(file, SegmentHeader(1, trailer.size()));
    Append(file, trailer);
    // Type 3 marks the end of the file and has no length field.
    Append(file, {0x80, 0x03});

    Font font(1, kFontType1, "", WriteTemp(file, "after-charstrings.pfb").c_str(), nullptr);
    ASSERT_EQ(font.failed(), 0) << font.statusText();
    EXPECT_EQ(font.glyphCount(), 1);
    Glyph* a = font.findGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->advance, 500);
    ASSERT_EQ(a->contours.count(), 1);
    // The left side bearing is 0 and the path starts with a move by (100, 100), so the first x is
    // 100.
    EXPECT_EQ(a->contours.item(0).item(0).x, 100);
    EXPECT_EQ(font.findGlyph('B'), nullptr);
}
