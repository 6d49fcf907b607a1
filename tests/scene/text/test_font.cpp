// Font: code sets and slots, the two contour converters, em scaling, file kinds
// and the keyword block.
#include <gtest/gtest.h>

#include "scene/SceneLineStreams.h"
#include "scene/text/Font.h"

namespace {

// Fills fonts by hand, without a font file, and checks how Font maps codes to slots, turns glyph
// points into curve loops and scales them by the em. BareFont puts points in font units into the
// glyph table and sets the kind, which decides between the quadratic and the cubic converter.
// unitsPerEm has to be set before convertGlyphs, which makes outlines and advances from the table
// and then empties it. outlineFor and advanceFor read those results, so they come last.
qrqrArray<unsigned short> Codes(std::initializer_list<unsigned short> list)
{
    qrqrArray<unsigned short> codes(0, 10);
    for (unsigned short c : list)
        codes.append(c);
    return codes;
}

std::vector<int> SlotsOf(const Font& font)
{
    std::vector<int> out;
    for (int i = 0; i < font.codes().count(); ++i)
        out.push_back(font.codes().item(i));
    return out;
}

// A font without a file whose glyph table a test fills.
struct BareFont : Font {
    // The base is built with kFontNone and the real kind is set afterwards, so that the
    // constructor has no file to read.
    BareFont(int kind, const qrqrArray<unsigned short>* codes = nullptr) : Font(1, kFontNone, "", "", codes)
    {
        setKind(kind);
    }
    void addGlyph(int code, std::initializer_list<GlyphPoint> points, int advance = 0)
    {
        fGlyphs.appendSlot();
        Glyph& g = fGlyphs.item(fGlyphs.count() - 1);
        // The slot is reset before it is filled, so it holds nothing but what the test passes in.
        g = Glyph();
        g.code = code;
        g.advance = advance;
        GlyphContour contour(0, 10);
        for (const GlyphPoint& p : points)
            contour.append(p);
        g.contours.append(contour);
    }
};

GlyphPoint P(int x, int y, int on)
{
    GlyphPoint p;
    p.x = x;
    p.y = y;
    p.onCurve = static_cast<unsigned char>(on);
    return p;
}

}  // namespace

TEST(Font, CodeSetsGetMAndMapHighCodes)
{
    // Each set gains 77, the 'M', in its sorted place unless it is there already. A high code such
    // as 200 is stored as its mapped code 233.
    struct Case {
        std::initializer_list<unsigned short> in;
        std::vector<int> out;
    } cases[] = {
        {{65, 66}, {65, 66, 77}},
        {{65, 90}, {65, 77, 90}},
        {{200}, {77, 233}},
        {{77, 300}, {77, 300}},  // codes above 255 are not mapped
        {{}, {77}},
    };
    for (const Case& c : cases) {
        qrqrArray<unsigned short> codes = Codes(c.in);
        Font font(1, kFontNone, "x", "", &codes);
        EXPECT_EQ(SlotsOf(font), c.out);
        EXPECT_EQ(font.slotCount(), static_cast<int>(c.out.size()));
    }
}

TEST(Font, CodeSlots)
{
    Font plain;
    // Without a code set the slots are the codes 0 to 255 themselves.
    EXPECT_EQ(plain.slotCount(), 256);
    EXPECT_EQ(plain.codeSlot(200, true), 233);
    EXPECT_EQ(plain.codeSlot(200, false), 200);
    // A code past the table is answered as it is, so a slot may lie out of range; outlineFor and
    // advanceFor then give an empty outline and 0.
    EXPECT_EQ(plain.codeSlot(300, true), 300);
    EXPECT_EQ(plain.outlineFor(300).loops.count(), 0);
    EXPECT_EQ(plain.advanceFor(70000), 0.0f);

    qrqrArray<unsigned short> codes = Codes({65, 200});
    Font set(1, kFontNone, "x", "", &codes);
    // The set is stored as 65, 77, 233. With mapping, 200 becomes 233 and finds slot 2; without
    // it, 200 is not in the set and gives -1.
    EXPECT_EQ(set.codeSlot(200, true), 2);
    EXPECT_EQ(set.codeSlot(200, false), -1);
    EXPECT_EQ(set.codeSlot(66, true), -1);
    // A code without a slot has an empty outline, not slot 0's.
    EXPECT_EQ(set.outlineFor(66).loops.count(), 0);
    EXPECT_EQ(set.sideBearingFor(66), 0.0f);
}

TEST(Font, QuadraticContourBecomesTwoPieces)
{
    BareFont font(kFontTrueType);
    font.unitsPerEm = 1000;
    // The last point repeats the first and closes the contour. Between two neighbouring control
    // points lies an implied point on the curve, their midpoint: (0,100) and (100,100) give
    // (50,100), which over 1000 units is (0.05, 0.1).
    font.addGlyph(65, {P(0, 0, 1), P(0, 100, 0), P(100, 100, 0), P(0, 0, 1)}, 500);
    ASSERT_EQ(font.convertGlyphs(), 0);
    EXPECT_EQ(font.glyphCount(), 0);
    EXPECT_FLOAT_EQ(font.advanceFor(65), 0.5f);
    const InputProfile2& outline = font.outlineFor(65);
    ASSERT_EQ(outline.loops.count(), 1);
    const CompositeCurve2& loop = outline.loops.item(0);
    EXPECT_TRUE(loop.testFlag(CompositeCurve2::Closed));
    ASSERT_EQ(loop.curves.count(), 2);
    const Curve2& a = loop.curves.item(0);
    const Curve2& b = loop.curves.item(1);
    EXPECT_EQ(a.type(), Curve2::Bezier);
    EXPECT_EQ(b.type(), Curve2::Bezier);
    ASSERT_EQ(a.pointCount(), 3);
    ASSERT_EQ(b.pointCount(), 3);
    EXPECT_DOUBLE_EQ(a.point(2).x, 0.05);
    EXPECT_DOUBLE_EQ(a.point(2).y, 0.1);
    EXPECT_DOUBLE_EQ(b.point(0).x, 0.05);
    // The pieces are flagged as attached on both sides of the implied point, but not where the
    // contour closes.
    EXPECT_TRUE(a.testFlag(Curve2::AttachedTail));
    EXPECT_TRUE(b.testFlag(Curve2::AttachedHead));
    EXPECT_FALSE(b.testFlag(Curve2::AttachedTail));
}

TEST(Font, QuadraticRunMidContourSplitsAndRestarts)
{
    BareFont font(kFontTrueType);
    font.unitsPerEm = 100;
    // A line, a run with two control points, a line back.
    font.addGlyph(66, {P(0, 0, 1), P(10, 0, 1), P(20, 10, 0), P(20, 20, 0), P(10, 30, 1), P(0, 0, 1)});
    font.convertGlyphs();
    const CompositeCurve2& loop = font.outlineFor(66).loops.item(0);
    // Line, two Bezier pieces that meet at the midpoint (20,15), line: four curves from six
    // points.
    ASSERT_EQ(loop.curves.count(), 4);
    EXPECT_EQ(loop.curves.item(0).type(), Curve2::Linear);
    EXPECT_EQ(loop.curves.item(1).type(), Curve2::Bezier);
    EXPECT_EQ(loop.curves.item(2).type(), Curve2::Bezier);
    EXPECT_EQ(loop.curves.item(3).type(), Curve2::Linear);
    EXPECT_TRUE(loop.curves.item(2).testFlag(Curve2::AttachedTail));
    EXPECT_TRUE(loop.curves.item(3).testFlag(Curve2::AttachedHead));
    // The closing line starts at the end of the run, (10,30), and 30 over 100 units is 0.3.
    EXPECT_DOUBLE_EQ(loop.curves.item(3).point(0).y, 0.3);
}

TEST(Font, CubicContours)
{
    BareFont font(kFontType1);
    font.unitsPerEm = 1000;
    font.addGlyph(65, {P(0, 0, 1), P(100, 0, 1), P(100, 100, 1), P(0, 0, 1)});
    font.addGlyph(66,
                  {P(0, 0, 1), P(0, 0, 0), P(100, 0, 0), P(100, 0, 1), P(100, 50, 0), P(0, 50, 0), P(0, 0, 1)});
    font.convertGlyphs();
    const CompositeCurve2& square = font.outlineFor(65).loops.item(0);
    // Points that all lie on the curve stay together in one closed linear piece, whose four points
    // include the closing copy of the first.
    ASSERT_EQ(square.curves.count(), 1);
    EXPECT_EQ(square.curves.item(0).type(), Curve2::Linear);
    EXPECT_TRUE(square.curves.item(0).testFlag(Curve2::Closed));
    EXPECT_EQ(square.curves.item(0).pointCount(), 4);

    const CompositeCurve2& curves = font.outlineFor(66).loops.item(0);
    // In a cubic contour two control points stand between points on the curve, and no midpoint is
    // implied. Seven points make two pieces of four that share the middle one, (100,0).
    ASSERT_EQ(curves.curves.count(), 2);
    EXPECT_EQ(curves.curves.item(0).type(), Curve2::Bezier);
    EXPECT_EQ(curves.curves.item(0).pointCount(), 4);
    EXPECT_EQ(curves.curves.item(1).pointCount(), 4);
}

TEST(Font, FileKinds)
{
    // The kind follows from the extension, in capitals or small letters; a name without one, or a
    // null name, is of neither kind.
    EXPECT_TRUE(IsTrueTypeFontFile("/fonts/ARIAL.TTF"));
    EXPECT_TRUE(IsTrueTypeFontFile("a.ttc"));
    EXPECT_TRUE(IsType1FontFile("x.PFB"));
    EXPECT_TRUE(IsType1FontFile("x.pfa"));
    EXPECT_FALSE(IsTrueTypeFontFile("arial"));
    EXPECT_FALSE(IsType1FontFile("arial"));
    EXPECT_FALSE(IsTrueTypeFontFile("x.otf"));
    EXPECT_FALSE(IsTrueTypeFontFile(nullptr));
}

TEST(Font, StatusTexts)
{
    Font none;
    EXPECT_EQ(none.kind(), kFontNone);
    EXPECT_EQ(none.unitsPerEmValue(), 2048);
    EXPECT_STREQ(none.statusText(), "Font parsed successfully.");
    none.fail("");
    EXPECT_STREQ(none.statusText(), "Error parsing font file.");
    Font unknown(0, 7, "Name", "/some/file.xyz", nullptr);
    // A kind the class does not know is no failure: nothing is read, and the em advance stays 0.
    EXPECT_EQ(unknown.failed(), 0);
    EXPECT_EQ(unknown.emAdvance(), 0.0);
}

TEST(Font, CopyKeepsOutlinesOnly)
{
    BareFont font(kFontTrueType);
    font.setName("Copied");
    font.unitsPerEm = 1000;
    font.addGlyph(77, {P(0, 0, 1), P(100, 0, 1), P(0, 0, 1)}, 600);
    font.convertGlyphs();
    // The em advance is that of 'M': 600 of 1000 units give 0.6.
    EXPECT_NEAR(font.emAdvance(), 0.6, 1e-6);
    Font copy;
    // Copied after the conversion, so the copy can draw and measure without the glyph table or the
    // file.
    copy = font;
    EXPECT_STREQ(copy.name(), "Copied");
    EXPECT_EQ(copy.kind(), kFontTrueType);
    EXPECT_EQ(copy.outlineFor(77).loops.count(), 1);
    EXPECT_FLOAT_EQ(copy.advanceFor(77), 0.6f);
    EXPECT_EQ(copy.glyphCount(), 0);
}
