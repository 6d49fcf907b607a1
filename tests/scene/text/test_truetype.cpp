// The TrueType reader against FreeType's reading of the same files, and the
// reader's answers to damaged files.
#include <gtest/gtest.h>

#include "FontTestSupport.h"
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <cstring>
#include <set>

namespace {

// Every code a character map reaches: Unicode codes up to 65534 and 0 to 255.
qrqrArray<unsigned short> AllCodes(FT_Face face)
{
    // The set removes codes that come from both loops and sorts the rest, so the reader gets each
    // code once.
    std::set<unsigned> codes;
    for (unsigned c = 0; c < 256; ++c)
        codes.insert(c);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    FT_UInt index;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index)) {
        // The list holds 16-bit codes. A larger one would be cut to a different character: 0x1F600
        // would become 0xF600.
        if (c <= 65534)
            codes.insert(static_cast<unsigned>(c));
    }
    qrqrArray<unsigned short> list(0, 10);
    for (unsigned c : codes)
        list.append(static_cast<unsigned short>(c));
    return list;
}

// hmtx of a glyph index: advance and left side bearing.
void Hmtx(FT_Face face, unsigned g, int* advance, int* lsb)
{
    FT_ULong length = 0;
    // With a length of 0 FreeType only reports the size of the table; the second call copies the
    // data.
    FT_Load_Sfnt_Table(face, TTAG_hmtx, 0, nullptr, &length);
    std::vector<unsigned char> t(length);
    FT_Load_Sfnt_Table(face, TTAG_hmtx, 0, t.data(), &length);
    TT_HoriHeader* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    unsigned n = hhea->number_Of_HMetrics;
    auto u16 = [&](size_t at) { return (t[at] << 8) | t[at + 1]; };
    // The table starts with n pairs of advance and bearing, four bytes each, followed by bearings
    // alone for the remaining glyphs, which share the last advance. With n = 3 and g = 5 the
    // advance is read at 4 * 2 = 8 and the bearing at 4 * 3 + 2 * 2 = 16. Bearings are signed,
    // hence the cast to short.
    if (g < n) {
        *advance = u16(4 * g);
        *lsb = static_cast<short>(u16(4 * g + 2));
    } else {
        *advance = u16(4 * (n - 1));
        *lsb = static_cast<short>(u16(4 * n + 2 * (g - n)));
    }
}

// Loads the font through both readers and compares outline and metrics glyph by glyph. A skip or a
// failed assertion returns from this function only, so the calling tests do nothing after it.
void CompareWithFreeType(const char* path)
{
    if (!FileExists(path))
        GTEST_SKIP() << path << " is not installed";
    FreeTypeFace ft(path);
    ASSERT_NE(ft.face(), nullptr);
    qrqrArray<unsigned short> codes = AllCodes(ft.face());
    Font font(1, kFontTrueType, "", path, &codes);
    ASSERT_EQ(font.failed(), 0) << font.statusText();
    // Each requested code must have got its glyph, or the loop below would compare fewer than were
    // asked for.
    ASSERT_EQ(font.glyphCount(), font.slotCount());
    EXPECT_EQ(font.unitsPerEm, ft.face()->units_per_EM);

    int compared = 0, shifted = 0;
    for (int i = 0; i < font.glyphCount(); ++i) {
        const Glyph& g = font.glyph(i);
        unsigned index;
        // A glyph's code is a Mac Roman code below 256 and a Unicode code from there on, and
        // FT_Get_Char_Index uses the map selected last, so the map is chosen anew for each glyph.
        // The code 0xE9 shows the difference: it is È in Mac Roman and é in Unicode.
        if (g.code < 256) {
            ASSERT_EQ(FT_Select_Charmap(ft.face(), FT_ENCODING_APPLE_ROMAN), 0);
            index = FT_Get_Char_Index(ft.face(), g.code);
        } else {
            FT_Select_Charmap(ft.face(), FT_ENCODING_UNICODE);
            index = FT_Get_Char_Index(ft.face(), g.code);
        }
        std::vector<std::vector<GlyphPoint>> expected;
        ASSERT_TRUE(ft.contours(index, expected));
        int shift = 0;
        bool same = SameContours(OpenContours(g), expected, &shift);
        if (shift != 0)
            ++shifted;
        // An offset of up to two units between the outlines is accepted here; the count at the end
        // limits how often it may occur.
        if (!same || shift < -2 || shift > 2) {
            // Our points are written into the failure message, as the code and glyph index alone
            // would not show what differs.
            std::string ours;
            for (const auto& c : OpenContours(g)) {
                ours += "{";
                for (const auto& p : c)
                    ours += std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.onCurve) +
                            " ";
                ours += "}\n";
            }
            FAIL() << "code " << g.code << " glyph " << index << "\n" << ours;
        }
        for (int c = 0; c < g.contours.count(); ++c) {
            const GlyphContour& contour = g.contours.item(c);
            // A stored contour repeats its first point at the end, so it has at least two points
            // and the first equals the last.
            ASSERT_GT(contour.count(), 1);
            EXPECT_EQ(contour.item(0).x, contour.item(contour.count() - 1).x);
            EXPECT_EQ(contour.item(0).y, contour.item(contour.count() - 1).y);
        }
        int advance, lsb;
        // The expected values are raw table entries, so the reader must keep advance and bearing
        // in font units.
        Hmtx(ft.face(), index, &advance, &lsb);
        EXPECT_EQ(g.advance, advance) << "code " << g.code;
        EXPECT_EQ(g.lsb, lsb) << "code " << g.code;
        ++compared;
    }
    // Guards against a loop that passes because it had hardly anything to compare.
    EXPECT_GT(compared, 600);
    // Fewer than one glyph in a hundred may be offset: with 700 compared, at most 6.
    EXPECT_LT(shifted * 100, compared);
}

}  // namespace

TEST(TrueTypeReader, DejaVuSansEqualsFreeType)
{
    CompareWithFreeType(kDejaVuSans);
}

TEST(TrueTypeReader, LiberationSerifEqualsFreeType)
{
    CompareWithFreeType(kLiberationSerif);
}

TEST(TrueTypeReader, WithoutCodesSlotIsCode)
{
    if (!FileExists(kDejaVuSans))
        GTEST_SKIP();
    // A null code list makes the reader fill 256 slots by itself, each with its own number as
    // code.
    Font font(1, kFontTrueType, "", kDejaVuSans, nullptr);
    ASSERT_EQ(font.failed(), 0);
    ASSERT_EQ(font.glyphCount(), 256);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(font.glyph(i).code, i);
    EXPECT_STREQ(font.statusText(), "Font parsed successfully.");
}

// é and ü reach their own glyphs, also in a font without a Mac subtable.
TEST(TrueTypeReader, AccentedCharactersGetTheirGlyphs)
{
    for (const char* path : {kNotoSansMono, kDejaVuSans}) {
        if (!FileExists(path))
            continue;
        FreeTypeFace ft(path);
        FT_Select_Charmap(ft.face(), FT_ENCODING_UNICODE);
        // The same characters must be found whether the codes are listed or the reader falls back
        // on its 256 slots.
        for (bool withCodes : {true, false}) {
            qrqrArray<unsigned short> codes(0, 10);
            codes.append(233);
            codes.append(252);
            Font font(1, kFontTrueType, "", path, withCodes ? &codes : nullptr);
            ASSERT_EQ(font.failed(), 0);
            for (int ansi : {233, 252}) {
                // Codes are requested as ANSI but glyphs are stored under their Mac code: é is 233
                // in ANSI and 142 in Mac Roman, ü is 252 and 159. FreeType's Unicode map takes the
                // ANSI number directly, as the two agree for these characters.
                Glyph* g = font.findGlyph(Font::MapAnsiToMac(ansi));
                ASSERT_NE(g, nullptr);
                unsigned index = FT_Get_Char_Index(ft.face(), ansi);
                // Index 0 is the glyph for missing characters. Without this check both readers
                // could agree on that one and the test would still pass.
                ASSERT_NE(index, 0u);
                std::vector<std::vector<GlyphPoint>> expected;
                ASSERT_TRUE(ft.contours(index, expected));
                EXPECT_TRUE(SameContours(OpenContours(*g), expected)) << path << " " << ansi;
                EXPECT_FALSE(expected.empty());
            }
        }
    }
}

TEST(TrueTypeReader, MacRomanTableMatchesIconv)
{
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's file.
    std::string in = ::testing::TempDir() + std::to_string(getpid()) + "_macroman.bin";
    {
        std::ofstream out(in, std::ios::binary);
        // Only the upper half is tested, as Mac Roman equals ASCII below 128.
        for (int m = 128; m < 256; ++m)
            out.put(static_cast<char>(m));
    }
    // UTF-32BE gives four bytes for each character, without a byte order mark. In od, -An drops
    // the addresses and -v prints repeated lines in full instead of a star, so the output is
    // nothing but hex bytes.
    std::string command = "iconv -f MACINTOSH -t UTF-32BE '" + in + "' | od -An -v -tx1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<int> bytes;
    unsigned v;
    while (fscanf(pipe, "%x", &v) == 1)
        bytes.push_back(static_cast<int>(v));
    pclose(pipe);
    // If iconv is missing or fails, the count is wrong and the test stops here, before the bytes
    // are indexed.
    ASSERT_EQ(bytes.size(), 128u * 4);
    for (int m = 128; m < 256; ++m) {
        // Mac code 142 has its bytes at 14 * 4 = 56; they read 00 00 00 E9, which is 233, é.
        int k = (m - 128) * 4;
        int u = (bytes[k] << 24) | (bytes[k + 1] << 16) | (bytes[k + 2] << 8) | bytes[k + 3];
        EXPECT_EQ(MacRomanToUnicode(m), u) << "Mac code " << m;
    }
}

TEST(TrueTypeReader, CollectionMemberChosenByFullName)
{
    if (!FileExists(kWqyMicroHei))
        GTEST_SKIP();
    qrqrArray<unsigned short> codes(0, 10);
    // Two ASCII letters and two Chinese characters. ASCII is the same in Mac Roman and Unicode, so
    // FreeType's Unicode map can look up all four below.
    for (unsigned short c : {65, 66, 0x4E2D, 0x6587})
        codes.append(c);
    Font mono(1, kFontTrueType, "WenQuanYi Micro Hei Mono", kWqyMicroHei, &codes);
    ASSERT_EQ(mono.failed(), 0) << mono.statusText();
    // The second argument picks the face at index 1 of the collection, which must be the one that
    // our reader finds by its name.
    FreeTypeFace ft(kWqyMicroHei, 1);
    FT_Select_Charmap(ft.face(), FT_ENCODING_UNICODE);
    for (int i = 0; i < mono.glyphCount(); ++i) {
        const Glyph& g = mono.glyph(i);
        std::vector<std::vector<GlyphPoint>> expected;
        ASSERT_TRUE(ft.contours(FT_Get_Char_Index(ft.face(), g.code), expected));
        EXPECT_TRUE(SameContours(OpenContours(g), expected)) << g.code;
    }
    // The member's advances differ from the proportional face's.
    Font first(1, kFontTrueType, "WenQuanYi Micro Hei", kWqyMicroHei, &codes);
    ASSERT_EQ(first.failed(), 0);
    // Equal advances would mean that both names had led to the same member.
    EXPECT_NE(first.findGlyph(65)->advance, mono.findGlyph(65)->advance);

    // A name that no member has must fail without glyphs instead of falling back on the first
    // member.
    Font none(1, kFontTrueType, "No Such Member", kWqyMicroHei, &codes);
    EXPECT_EQ(none.glyphCount(), 0);
    EXPECT_EQ(none.failed(), 1);
}

// ---- Damaged files ------------------------------------------------------------------------------

namespace {

std::vector<unsigned char> ReadAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The stream is closed on return, so the data is in the file before a reader opens it. A later
// call with the same name overwrites the file. Tests pass c_str() of the returned temporary, which
// lives until the Font constructor has finished.
std::string WriteTemp(const std::vector<unsigned char>& data, const char* name)
{
    std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return path;
}

uint32_t Be32(const std::vector<unsigned char>& d, size_t at)
{
    // The bytes are widened before the shift, because a byte from 0x80 up shifted by 24 does not
    // fit a signed int.
    return (uint32_t(d[at]) << 24) | (uint32_t(d[at + 1]) << 16) | (uint32_t(d[at + 2]) << 8) | d[at + 3];
}

void PutBe16(std::vector<unsigned char>& d, size_t at, unsigned v)
{
    // Stores the low 16 bits, high byte first, as the font format has it.
    d[at] = static_cast<unsigned char>(v >> 8);
    d[at + 1] = static_cast<unsigned char>(v);
}

// Offset of a table of a single font file, or 0.
size_t TableOffset(const std::vector<unsigned char>& d, const char* tag, size_t* length = nullptr)
{
    // The number of tables stands at byte 4. The records follow from byte 12, 16 bytes each: tag,
    // checksum, offset at 8 and length at 12.
    unsigned n = (d[4] << 8) | d[5];
    for (unsigned i = 0; i < n; ++i) {
        size_t rec = 12 + 16 * i;
        if (std::memcmp(&d[rec], tag, 4) == 0) {
            if (length)
                *length = Be32(d, rec + 12);
            return Be32(d, rec + 8);
        }
    }
    return 0;
}

// File offset of the data of glyph g (the "glyf" table plus its "loca" entry).
size_t GlyphAt(const std::vector<unsigned char>& d, unsigned g)
{
    size_t glyf = TableOffset(d, "glyf");
    size_t loca = TableOffset(d, "loca");
    // Byte 51 of "head" is the low byte of the field that tells the size of the "loca" entries: 0
    // for two bytes, 1 for four.
    bool longLoca = d[TableOffset(d, "head") + 51] != 0;
    // Short entries hold half the offset, so they are doubled: an entry of 0x0102, which is 258,
    // means byte 516.
    return glyf + (longLoca ? Be32(d, loca + 4 * g) : 2 * ((d[loca + 2 * g] << 8) | d[loca + 2 * g + 1]));
}

qrqrArray<unsigned short> SomeCodes()
{
    qrqrArray<unsigned short> codes(0, 10);
    // Covers the different ways to a glyph: plain ASCII, an accented letter below 256 that is
    // stored under its Mac code, and a Unicode code above 255.
    for (unsigned short c : {65, 97, 0xE9, 0x2019})
        codes.append(c);
    return codes;
}

}  // namespace

TEST(TrueTypeReader, MissingTableFailsNamingIt)
{
    if (!FileExists(kDejaVuSans))
        GTEST_SKIP();
    std::vector<unsigned char> d = ReadAll(kDejaVuSans);
    struct Case {
        const char* tag;
        const char* message;
    } cases[] = {{"head", "The font file has no 'head' table."},
                 {"loca", "The font file has no 'loca' table."},
                 {"glyf", "The font file has no 'glyf' table."}};
    for (const Case& c : cases) {
        std::vector<unsigned char> copy = d;
        unsigned n = (copy[4] << 8) | copy[5];
        for (unsigned i = 0; i < n; ++i) {
            // Renaming the tag hides the table from a lookup while its data, the file size and the
            // other offsets stay as they were.
            if (std::memcmp(&copy[12 + 16 * i], c.tag, 4) == 0)
                std::memcpy(&copy[12 + 16 * i], "zzzz", 4);
        }
        qrqrArray<unsigned short> codes = SomeCodes();
        Font font(0, kFontTrueType, "", WriteTemp(copy, "missing.ttf").c_str(), &codes);
        EXPECT_EQ(font.failed(), 1) << c.tag;
        EXPECT_STREQ(font.statusText(), c.message);
    }
}

// Hostile glyph data: every case loads or fails cleanly and ends.
TEST(TrueTypeReader, HostileGlyphDataStaysInBounds)
{
    if (!FileExists(kDejaVuSans))
        GTEST_SKIP();
    const std::vector<unsigned char> d = ReadAll(kDejaVuSans);
    size_t glyf = TableOffset(d, "glyf");
    size_t loca = TableOffset(d, "loca");
    size_t head = TableOffset(d, "head");
    size_t maxp = TableOffset(d, "maxp");
    size_t cmap = TableOffset(d, "cmap");
    // An offset of 0 means that the table was not found, and the patches below would then write
    // into the file header.
    ASSERT_TRUE(glyf && loca && head && maxp && cmap);
    bool longLoca = d[head + 51] != 0;
    FreeTypeFace ft(kDejaVuSans);
    FT_Select_Charmap(ft.face(), FT_ENCODING_UNICODE);
    unsigned gA = FT_Get_Char_Index(ft.face(), 'A');
    unsigned gE = FT_Get_Char_Index(ft.face(), 0xE9);  // a composite
    size_t aAt = GlyphAt(d, gA);
    size_t eAt = GlyphAt(d, gE);
    // A contour count of -1 marks a composite. The patch of the component's glyph index below
    // relies on it.
    ASSERT_EQ(static_cast<short>((d[eAt] << 8) | d[eAt + 1]), -1);

    std::vector<std::pair<const char*, std::vector<unsigned char>>> cases;
    {
        auto v = d;  // end points that do not increase
        // The glyph header takes 10 bytes, so this is the end point of the first contour.
        PutBe16(v, aAt + 10, 40000);
        cases.push_back({"endPts", v});
    }
    {
        auto v = d;  // a composite naming itself
        // The component starts at byte 10 with its flags; its glyph index follows at 12.
        PutBe16(v, eAt + 12, gE);
        cases.push_back({"self composite", v});
    }
    {
        auto v = d;  // numGlyphs far above the loca table
        PutBe16(v, maxp + 4, 65535);
        cases.push_back({"numGlyphs", v});
    }
    {
        auto v = d;  // a huge number of tables
        PutBe16(v, 4, 65535);
        cases.push_back({"numTables", v});
    }
    {
        auto v = d;  // cmap subtables pointing past the file
        for (unsigned i = 0; i < 3; ++i) {
            // This is the top byte of a subtable's 32-bit offset, which becomes at least
            // 0x7F000000, far past the end of the file.
            v[cmap + 8 + 8 * i] = 0x7F;
        }
        cases.push_back({"cmap offsets", v});
    }
    {
        auto v = d;  // a format 4 segment count beyond its subtable
        // Subtable offsets count from the start of "cmap". In format 4, byte 6 holds twice the
        // segment count, so 65534 claims 32767 segments.
        uint32_t sub = static_cast<uint32_t>(cmap + Be32(v, cmap + 8));
        PutBe16(v, sub + 6, 65534);
        cases.push_back({"segCount", v});
    }
    {
        auto v = d;  // loca offsets that decrease
        for (unsigned g = 0; g < 50; ++g) {
            // With long entries the top byte is raised, so the first 50 point far beyond the later
            // ones. With short entries the values fall by one from glyph to glyph.
            if (longLoca) {
                v[loca + 4 * g] = 0x7F;
            } else {
                PutBe16(v, loca + 2 * g, 0xFFFF - g);
            }
        }
        cases.push_back({"loca", v});
    }
    {
        // The table directory is still whole here, but it names tables that lie beyond the end.
        std::vector<unsigned char> v(d.begin(), d.begin() + static_cast<long>(d.size() / 3));
        cases.push_back({"truncated", v});
    }
    {
        // 20 bytes hold the 12-byte header and just half of the first table record.
        std::vector<unsigned char> v(d.begin(), d.begin() + 20);
        cases.push_back({"header only", v});
    }
    for (auto& c : cases) {
        for (bool withCodes : {true, false}) {
            qrqrArray<unsigned short> codes = SomeCodes();
            Font font(0, kFontTrueType, "", WriteTemp(c.second, "hostile.ttf").c_str(),
                      withCodes ? &codes : nullptr);
            SCOPED_TRACE(c.first);
            // Either result is accepted; what counts is that the constructor returns at all and
            // reports one of the two.
            EXPECT_TRUE(font.failed() == 0 || font.failed() == 1);
        }
    }
    // The self-referencing composite is empty while the rest of the font reads.
    qrqrArray<unsigned short> codes = SomeCodes();
    // Index 1 is the self composite, so the order of the cases above matters here.
    Font font(1, kFontTrueType, "", WriteTemp(cases[1].second, "self.ttf").c_str(), &codes);
    ASSERT_EQ(font.failed(), 0);
    EXPECT_EQ(font.findGlyph(Font::MapAnsiToMac(0xE9))->contours.count(), 0);
    EXPECT_GT(font.findGlyph('A')->contours.count(), 0);
}

// A chain of composites nested deeper than the cap ends.
TEST(TrueTypeReader, DeepCompositeNestingEnds)
{
    if (!FileExists(kDejaVuSans))
        GTEST_SKIP();
    std::vector<unsigned char> d = ReadAll(kDejaVuSans);
    // Turn glyphs 1 .. 40 into composites of the next one, each with two components.
    for (unsigned g = 1; g <= 40; ++g) {
        size_t at = GlyphAt(d, g);
        size_t next = GlyphAt(d, g + 1);
        // The new data takes 26 bytes, a header of 10 and two components of 8 each. A shorter
        // glyph is left alone, as writing to it would spill into the next one.
        if (next - at < 26)
            continue;
        PutBe16(d, at, 0xFFFF);
        // 0x0023 is 0x0001 + 0x0002 + 0x0020. The second component has 0x0003, without the last
        // flag, and so ends the list. Two components per level double the work each time: 40
        // unbroken levels would ask for up to 2^40 glyph loads if nothing limited the depth.
        PutBe16(d, at + 10, 0x0023);  // words, xy values, more components
        PutBe16(d, at + 12, g + 1);
        PutBe16(d, at + 14, 0);
        PutBe16(d, at + 16, 0);
        PutBe16(d, at + 18, 0x0003);
        PutBe16(d, at + 20, g + 1);
        PutBe16(d, at + 22, 0);
        PutBe16(d, at + 24, 0);
    }
    std::string path = WriteTemp(d, "deep.ttf");
    Font font(1, kFontTrueType, "", path.c_str(), nullptr);
    EXPECT_EQ(font.failed(), 0);
}

// A composite placed by point matching with a point number above 127 (one
// byte, unsigned): 'A' becomes a big glyph P plus 'B' moved so that B's
// first point lands on P's stored point 150 (contours counted with their
// repeated first points).
TEST(TrueTypeReader, PointMatchingReadsUnsignedPointNumbers)
{
    if (!FileExists(kDejaVuSans))
        GTEST_SKIP();
    // Read as a signed byte, 150 would be -106.
    const int kPoint = 150;
    FreeTypeFace ft(kDejaVuSans);
    ASSERT_NE(ft.face(), nullptr);
    FT_Select_Charmap(ft.face(), FT_ENCODING_UNICODE);
    // A simple glyph with enough points, found through FreeType.
    unsigned bigCode = 0, big = 0;
    FT_UInt index;
    for (FT_ULong c = FT_Get_First_Char(ft.face(), &index); index != 0 && c <= 0xFFFF;
         c = FT_Get_Next_Char(ft.face(), c, &index)) {
        FT_GlyphSlot slot = ft.face()->glyph;
        // With FT_LOAD_NO_RECURSE a composite is reported in a format of its own instead of being
        // expanded, so the outline format picks out simple glyphs. The 10 extra points leave a
        // margin above kPoint.
        if (FT_Load_Glyph(ft.face(), index, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE) == 0 &&
            slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->num_subglyphs == 0 &&
            slot->outline.n_points > kPoint + 10) {
            bigCode = static_cast<unsigned>(c);
            big = index;
            break;
        }
    }
    ASSERT_NE(big, 0u) << "no glyph of DejaVu Sans has enough points";
    unsigned gA = FT_Get_Char_Index(ft.face(), 'A');
    unsigned gB = FT_Get_Char_Index(ft.face(), 'B');

    qrqrArray<unsigned short> codes(0, 10);
    for (unsigned short c : {static_cast<unsigned short>('A'), static_cast<unsigned short>('B'),
                             static_cast<unsigned short>(bigCode)})
        codes.append(c);
    // The untouched font supplies the reference outlines of P and B, read by the same reader, so
    // only the placement is under test.
    Font plain(1, kFontTrueType, "", kDejaVuSans, &codes);
    ASSERT_EQ(plain.failed(), 0);
    const Glyph* p = plain.findGlyph(static_cast<int>(bigCode));
    const Glyph* b = plain.findGlyph('B');
    ASSERT_TRUE(p && b && b->contours.count() > 0);
    std::vector<GlyphPoint> stored;
    for (int c = 0; c < p->contours.count(); ++c) {
        // The points are put in one row across the contours, with the repeated ones included: a
        // contour of 4 points takes 5 places. The point number in the patched glyph is an index
        // into this row.
        for (int k = 0; k < p->contours.item(c).count(); ++k)
            stored.push_back(p->contours.item(c).item(k));
    }
    ASSERT_GT(static_cast<int>(stored.size()), kPoint);

    std::vector<unsigned char> d = ReadAll(kDejaVuSans);
    size_t at = GlyphAt(d, gA);
    PutBe16(d, at, 0xFFFF);
    // Without the flag 0x0001 the two arguments are single bytes, so this component takes 6 bytes,
    // 10 to 15, and the next starts at 16. Its offsets of 0 leave P where it was.
    PutBe16(d, at + 10, 0x0022);  // byte offsets, more components
    PutBe16(d, at + 12, big);
    d[at + 14] = 0;
    d[at + 15] = 0;
    // With the flag 0x0002 also clear, the arguments are point numbers: first the point of the
    // glyph built so far, 150, then the point of the new component, 0.
    PutBe16(d, at + 16, 0x0000);  // byte point numbers, the last component
    PutBe16(d, at + 18, gB);
    d[at + 20] = static_cast<unsigned char>(kPoint);
    d[at + 21] = 0;
    Font matched(1, kFontTrueType, "", WriteTemp(d, "matched.ttf").c_str(), &codes);
    ASSERT_EQ(matched.failed(), 0) << matched.statusText();
    const Glyph* a = matched.findGlyph('A');
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->contours.count(), p->contours.count() + b->contours.count());

    // The move that takes B's first point to P's point. If that point were at (500, 300) and B's
    // first at (200, 0), B would move by (300, 300).
    int dx = stored[kPoint].x - b->contours.item(0).item(0).x;
    int dy = stored[kPoint].y - b->contours.item(0).item(0).y;
    // With a move of zero the test would pass even if the point numbers were ignored.
    EXPECT_TRUE(dx != 0 || dy != 0);
    for (int c = 0; c < a->contours.count(); ++c) {
        // P's contours come first and must be unchanged; those after them are B's, moved as a
        // whole.
        bool moved = c >= p->contours.count();
        const GlyphContour& want = moved ? b->contours.item(c - p->contours.count()) : p->contours.item(c);
        const GlyphContour& got = a->contours.item(c);
        ASSERT_EQ(got.count(), want.count()) << c;
        for (int k = 0; k < got.count(); ++k) {
            EXPECT_EQ(got.item(k).x, want.item(k).x + (moved ? dx : 0)) << c << " " << k;
            EXPECT_EQ(got.item(k).y, want.item(k).y + (moved ? dy : 0)) << c << " " << k;
        }
    }
}

// Truncated and byte-flipped TrueType files and collections load or fail cleanly: a few fixed
// damaged copies of each (the fuzz target of the font reader tries many more).
TEST(TrueTypeReader, FlippedAndTruncatedFilesEnd)
{
    struct Source {
        const char* path;
        // The second file is a collection, so a member has to be named; a single font goes with an
        // empty name, as in the other tests.
        const char* name;
    } sources[] = {{kDejaVuSans, ""}, {kWqyMicroHei, "WenQuanYi Micro Hei Mono"}};
    for (const Source& source : sources) {
        if (!FileExists(source.path))
            continue;
        std::vector<unsigned char> d = ReadAll(source.path);
        qrqrArray<unsigned short> codes = SomeCodes();
        // The cuts go from inside the 12-byte header of a single font to a file that lacks just
        // its last 3 bytes.
        for (size_t cut : {size_t(8), size_t(100), d.size() / 7, d.size() / 2, d.size() - 3}) {
            std::vector<unsigned char> part(d.begin(), d.begin() + static_cast<long>(cut));
            Font font(0, kFontTrueType, source.name, WriteTemp(part, "cut.ttf").c_str(), &codes);
            EXPECT_TRUE(font.failed() == 0 || font.failed() == 1);
        }
        // Set anew for each file, so the damage to one does not depend on whether the other is
        // installed.
        unsigned seed = 777;
        for (int round = 0; round < 4; ++round) {
            std::vector<unsigned char> v = d;
            // Flips in the first 4 KB (directory, small tables) and anywhere.
            for (int k = 0; k < 24; ++k) {
                seed = seed * 1103515245u + 12345u;
                size_t span = k % 2 ? v.size() : std::min<size_t>(v.size(), 4096);
                // The mask lies between 1 and 255 and is never 0, so each flip really changes the
                // byte it hits.
                v[(seed >> 8) % span] ^= static_cast<unsigned char>(1 + (seed >> 3) % 255);
            }
            // Odd rounds ask for listed codes, even ones let the reader fill its 256 slots, so
            // both ways see damaged data.
            Font font(0, kFontTrueType, source.name, WriteTemp(v, "flip.ttf").c_str(),
                      round % 2 ? &codes : nullptr);
            EXPECT_TRUE(font.failed() == 0 || font.failed() == 1);
        }
    }
}

TEST(TrueTypeReader, NoUnitsPerEmFails)
{
    if (!FileExists(kDejaVuSans))
        GTEST_SKIP();
    std::vector<unsigned char> d = ReadAll(kDejaVuSans);
    size_t head = TableOffset(d, "head");
    // Byte 18 of "head" holds the units per em. With 0 there is no scale from font units to a
    // size, so the font must be refused.
    PutBe16(d, head + 18, 0);
    qrqrArray<unsigned short> codes = SomeCodes();
    Font font(0, kFontTrueType, "", WriteTemp(d, "upem.ttf").c_str(), &codes);
    EXPECT_EQ(font.failed(), 1);
    // A failed font still answers a request for an outline, with one that has no loops.
    EXPECT_EQ(font.outlineFor('A').loops.count(), 0);
}
