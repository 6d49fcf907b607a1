// Text attributes, characters and text blocks: defaults, keyword blocks read
// and written, run editing, bounds, plain text and character-object names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "FontTestSupport.h"
#include FT_ADVANCES_H
#include "platform/win/win_fonts.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneX.h"
#include "scene/text/DimenTextManager.h"
#include "scene/text/TextBlock.h"
#include "tests/support/SceneText.h"

namespace {

// One record's block written to text, and scene text read into a scene.
const auto& WriteRecord = dmxtest::WriteBlockText;
const auto& ReadScene = dmxtest::ReadSceneText;

// Null comes back for a scene without blocks, so callers can assert on it before they use the
// block.
TextBlock* FirstBlock(SceneX& scene)
{
    return scene.textBlockCount() ? static_cast<TextBlock*>(scene.textBlock(0)) : nullptr;
}

// Lines of text without the indentation.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Only leading spaces are cut. A line that is empty or all spaces gives npos and is
        // dropped, so expected lists in the tests hold no blank entries.
        size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos)
            out.push_back(line.substr(start));
    }
    return out;
}

class TextRecords : public ::testing::Test {
protected:
    // GoogleTest runs this once, before the first test of the suite, so no test depends on another
    // having registered the classes.
    static void SetUpTestSuite() { RegisterTextClasses(); }
};

// Makes a block with one attribute and one character per byte of text. A given style is copied, so
// the caller keeps its own. No lines are added: a test that needs line starts appends them itself.
TextBlock* Block(SceneX& scene, const char* name, const char* text, TextAttr* style = nullptr)
{
    TextBlock* b = new TextBlock(&scene, name);
    TextAttr* a = b->addAttr(style ? new TextAttr(*style) : nullptr);
    (void)a;
    for (const char* p = text; *p; ++p) {
        TextChar* c = b->addChar();
        // Going through unsigned char keeps bytes above 127 in the range 128 to 255. Where plain
        // char is signed, the byte 0xE9 would otherwise be converted from -23.
        c->code = static_cast<unsigned char>(*p);
    }
    return b;
}

}  // namespace

TEST_F(TextRecords, DefaultAttributeLines)
{
    TextAttr attr;
    std::vector<std::string> lines = Lines(WriteRecord(&attr));
    // The whole list is compared, so a changed order or an extra line fails as well as a changed
    // value.
    std::vector<std::string> expected = {
        "begin TextAttr",     "Name \"Times New Roman\"", "Index 0",
        "Alignment 0",        "Size 72.000000",           "Leading -1000.000000",
        "Spacing 0.000000",   "WidthScale 100.000000",    "HeightScale 100.000000",
        "BaseShift 0.000000", "Kerning 0.000000",         "EmWidth 72",
        "end TextAttr"};
    EXPECT_EQ(lines, expected);
    // The written default of -1000 is not used as a distance: leading() answers 1.2 times the
    // size, 72 * 1.2 = 86.4, and leadingDownward() gives the same amount negated. A value set
    // explicitly, 30 below, comes back from both with its sign unchanged.
    EXPECT_DOUBLE_EQ(attr.leading(), 86.4);
    EXPECT_DOUBLE_EQ(attr.leadingDownward(), -86.4);
    attr.leadingValue = 30;
    EXPECT_DOUBLE_EQ(attr.leading(), 30);
    EXPECT_DOUBLE_EQ(attr.leadingDownward(), 30);

    // A quote in a name from a font file is written escaped.
    attr.setName("Odd \"Quoted\" Font");
    // Entry 0 is the begin line, so the name is entry 1.
    EXPECT_EQ(Lines(WriteRecord(&attr))[1], "Name \"Odd \\\"Quoted\\\" Font\"");
}

TEST_F(TextRecords, StylesAndBreaks)
{
    TextAttr a, b;
    b.fontIndex = 5;
    KernPair pair;
    pair.first = 65;
    pair.second = 86;
    pair.amount = -80;
    b.kernPairs.append(pair);
    // At this point b differs in its font index and has a kerning pair that a lacks, and still
    // counts as the same style. Half a unit of size is then enough to tell them apart.
    EXPECT_TRUE(a.sameStyle(b));
    b.size = 72.5;
    EXPECT_FALSE(a.sameStyle(b));
    // 0x1000A has 10 in its low 16 bits and must count as a break like 10 itself. A tab, code 9,
    // is no break.
    for (int code : {1, 10, 13, 32, 0x1000A})
        EXPECT_TRUE(IsBreakChar(code)) << code;
    for (int code : {0, 9, 11, 65})
        EXPECT_FALSE(IsBreakChar(code)) << code;
}

TEST_F(TextRecords, InstalledFontMetrics)
{
    int found = 0;
    CatalogueWithDejaVuSans(&found);
    if (!found)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    TextAttr attr;
    attr.setName("DejaVu Sans");
    // The font name alone gives no metrics; rebuildFont() comes before they are read. The figures
    // below belong to the default size of 72.
    ASSERT_NE(attr.rebuildFont(), nullptr);
    EXPECT_EQ(attr.ascent, 67);
    EXPECT_EQ(attr.descent, 17);
    EXPECT_EQ(attr.maxCharWidth, 135);
    EXPECT_EQ(attr.measureEmWidth(), 62);

    // Another face gives its own metrics, as FreeType reads them from its file.
    if (FileExists(kLiberationSerif)) {
        int serif = 0;
        DimenTextManager::findFontByName("Liberation Serif", &serif);
        ASSERT_TRUE(serif);
        FreeTypeFace ft(kLiberationSerif);
        ASSERT_NE(ft.face(), nullptr);
        // Turns font units into units at size 72. In a font with 2048 units per em, an advance of
        // 1024 would become 36.
        const double scale = 72.0 / ft.face()->units_per_EM;
        FT_Fixed m = 0;
        // FT_LOAD_NO_SCALE returns the advance in font units, which is why the scale is applied by
        // hand below.
        FT_Get_Advance(ft.face(), FT_Get_Char_Index(ft.face(), 'M'), FT_LOAD_NO_SCALE, &m);
        TextAttr other;
        other.setName("Liberation Serif");
        ASSERT_NE(other.rebuildFont(), nullptr);
        EXPECT_EQ(other.measureEmWidth(), std::lround(m * scale));
        // The comparisons with the first font catch a lookup that serves the same face for both
        // names.
        EXPECT_NE(other.measureEmWidth(), attr.measureEmWidth());
        EXPECT_EQ(other.maxCharWidth, std::lround(ft.face()->max_advance_width * scale));
        EXPECT_NE(other.maxCharWidth, attr.maxCharWidth);
        EXPECT_NE(other.ascent, attr.ascent);
    }
    // The catalogue is reached through static functions and outlives this test's objects, so it is
    // emptied for the tests that follow.
    DimenTextManager::ClearCatalogue();
}

TEST_F(TextRecords, NewBlockAndRoundTrip)
{
    SceneX scene("s");
    TextBlock* fresh = new TextBlock(&scene, "fresh");
    // LockTopBaseline is not in the list: a block whose flag is off writes no such line.
    EXPECT_EQ(Lines(WriteRecord(fresh)),
              (std::vector<std::string>{"begin TextBlock", "name \"fresh\"", "UniCode 0", "MaxWidth 525",
                                        "TopBaseline 0.000000", "CenterTextBlock 0",
                                        "FirstCharOffset 0.000000 0.000000 0.000000",
                                        "LastCenterOffset 0.000000 0.000000 0.000000", "end TextBlock"}));

    TextBlock* b = new TextBlock(&scene, "full");
    b->setUnicode(true);
    b->setMaxWidth(300);
    b->setTopBaseline(-12.5);
    b->setCenterTextBlock(true);
    b->firstCharOffset() = Vector3(1, 2, 3);
    b->lastCenterOffset() = Vector3(-4, 5.5, 0);
    TextAttr* plain = b->addAttr();
    plain->setName("DejaVu \"Sans\"");
    TextAttr* big = b->addAttr();
    big->size = 100;
    big->alignment = 2;
    // Characters 0 to 11 use the first attribute and 12 to 23 the second. The integer division i /
    // 12 puts the second dozen one leading lower, at -86.4. The last code is 65535, the largest
    // that 16 bits hold, to show that it survives writing and reading.
    for (int i = 0; i < 24; ++i) {
        TextChar* c = b->addChar();
        c->code = static_cast<unsigned short>(i == 23 ? 65535 : 'a' + i % 26);
        c->attrIndex = i < 12 ? 0 : 1;
        c->posX = i * 10.25;
        c->posY = -(i / 12) * 86.4;
        c->width = 9.5;
        c->baseY = 1;
        c->baseShift = 0.5;
        c->origIndex = i;
    }
    // The third line starts at 20, in the middle of the second run, so line starts and run starts
    // do not have to agree.
    for (int start : {0, 12, 20}) {
        TextLine line;
        line.firstChar = start;
        b->lines().append(line);
    }
    Font* f = b->addFont();
    f->setName("Font \"One\"");
    // Joins the block's lines without indentation, so that the comparison at the end does not
    // depend on nesting depth. If the scene itself wrote nothing, the text stays empty and the
    // searches below fail.
    std::string first = Lines(WriteRecord(&scene)).size() ? [&] {
        std::string t;
        for (const std::string& l : Lines(WriteRecord(b)))
            t += l + "\n";
        return t;
    }() : "";
    EXPECT_NE(first.find("LineCharStart 12\n"), std::string::npos);
    EXPECT_NE(first.find("Char 65535\n"), std::string::npos);
    EXPECT_EQ(first.find("LockTopBaseline"), std::string::npos);
    // Attributes come before the characters that refer to them by index, and fonts come last.
    EXPECT_LT(first.find("begin TextAttr"), first.find("begin TextChar"));
    EXPECT_LT(first.find("begin TextChar"), first.find("begin Font"));

    SceneX other("o");
    // WriteRecord gives the block alone, so the scene's own begin and end lines are put around it
    // to make a text that can be read.
    ASSERT_EQ(ReadScene(&other, "begin SceneX\n" + WriteRecord(b) + "end SceneX\n"), 0) << SceneErrorText();
    TextBlock* read = FirstBlock(other);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->lines().count(), 3);
    EXPECT_EQ(read->lines().item(2).firstChar, 20);
    EXPECT_EQ(read->chars().item(23)->code, 65535);
    EXPECT_STREQ(read->attrs().item(0)->fontName, "DejaVu \"Sans\"");
    EXPECT_STREQ(read->fonts().item(0)->name(), "Font \"One\"");
    std::string second;
    for (const std::string& l : Lines(WriteRecord(read)))
        second += l + "\n";
    // Comparing the rewritten text covers the written fields that have no check of their own
    // above, such as positions, widths and baselines.
    EXPECT_EQ(first, second);
}

TEST_F(TextRecords, ReadingRepairsAndRefuses)
{
    SceneX scene("s");
    // LockTopBaseline with 0 sets the flag; a run index outside the runs becomes 0.
    ASSERT_EQ(ReadScene(&scene, "begin SceneX\nbegin TextBlock\nname \"t\"\nLockTopBaseline 0\n"
                                "begin TextChar\nChar 65\nAttrIndex 7\nend TextChar\n"
                                "begin TextChar\nChar 1\nAttrIndex -3\nend TextChar\n"
                                "begin TextChar\nChar 10\nend TextChar\n"
                                "end TextBlock\nend SceneX\n"),
              0);
    TextBlock* b = FirstBlock(scene);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->lockTopBaseline());
    // The text holds no attribute, yet the block ends up with one. The indices 7 and -3, and the
    // character that gives none, all lead to it.
    ASSERT_EQ(b->attrs().count(), 1);
    for (int i = 0; i < b->charCount(); ++i)
        EXPECT_EQ(b->chars().item(i)->attrIndex, 0);

    // Codes 1 and 10 through the operations of a block: each ends.
    int s, e;
    // The loop includes charCount() itself, the position after the last character, which both
    // calls must accept.
    for (int i = 0; i <= b->charCount(); ++i) {
        b->wordBounds(i, &s, &e);
        b->paragraphBounds(i, &s, &e);
    }
    char text[16] = {0};
    b->plainText(text, sizeof text);
    // Code 1 is copied as it is, while the line feed, code 10, comes out as a carriage return.
    EXPECT_STREQ(text, "A\001\r");
    SceneItemList sel(0, 10);
    EXPECT_FALSE(b->selectNextWord(sel));

    SceneX bad("b");
    // A record of a kind that a text block does not take is refused with -1 instead of being
    // skipped.
    EXPECT_EQ(
        ReadScene(&bad, "begin SceneX\nbegin TextBlock\nbegin Glyph\nend Glyph\nend TextBlock\nend SceneX\n"), -1);
    SceneX wrongEnd("w");
    // The size is no number and the text stops before its end lines. Just a nonzero result is
    // asked for, not a certain code.
    EXPECT_NE(ReadScene(&wrongEnd, "begin SceneX\nbegin TextBlock\nbegin TextAttr\nSize oops\n"), 0);
}

TEST_F(TextRecords, InsertionSplitsARun)
{
    SceneX scene("s");
    TextBlock* b = Block(scene, "b", "abcdef");
    TextAttr bold;
    bold.size = 90;
    // The new style falls inside the single run, which is cut in two around it: abc, X, def. The
    // right half gets an attribute of its own, so the indices rise along the text as 0, 1, 2.
    b->insertChar(3, 'X', &bold, false);
    ASSERT_EQ(b->attrs().count(), 3);
    const int expected[] = {0, 0, 0, 1, 2, 2, 2};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(b->chars().item(i)->attrIndex, expected[i]) << i;
    EXPECT_EQ(b->chars().item(3)->code, 'X');
    // The halves are separate attributes with equal style; they are not shared.
    EXPECT_TRUE(b->runOfChar(4)->sameStyle(*b->runOfChar(0)));

    // Another plain character joins the run before it.
    TextAttr plain;
    b->insertChar(1, 'y', &plain, false);
    EXPECT_EQ(b->attrs().count(), 3);
    EXPECT_EQ(b->chars().item(1)->attrIndex, 0);

    // Removing the bold character purges its run and renumbers the rest.
    b->removeChars(4, 1);
    EXPECT_EQ(b->attrs().count(), 2);
    EXPECT_EQ(b->chars().item(4)->attrIndex, 1);
    // Nothing stands before position 0, so this changes nothing. At 7, the end of the text, the
    // last character is removed.
    b->deleteBefore(0);
    EXPECT_EQ(b->charCount(), 7);
    b->deleteBefore(7);
    EXPECT_EQ(b->charCount(), 6);

    // isolateRange gives the range runs of its own.
    TextBlock* c = Block(scene, "c", "abcdef");
    // The arguments are a start and a count, so characters 2 and 3 are meant. One attribute is
    // added for them, while the text on both sides keeps sharing the old one, which makes two and
    // not three.
    c->isolateRange(2, 2);
    EXPECT_EQ(c->attrs().count(), 2);
    EXPECT_FALSE(c->attrUsedOutside(2, 3, c->runOfChar(2)));
    EXPECT_NE(c->runOfChar(1), c->runOfChar(2));
    EXPECT_NE(c->runOfChar(3), c->runOfChar(4));
}

TEST_F(TextRecords, BoundsTextAndKerning)
{
    SceneX scene("s");
    TextBlock* b = Block(scene, "b", "xx abc yy");
    int s, e;
    // Position 4 is the b of abc. The end is the index of the word's last character, 5, and not
    // the one after it.
    b->wordBounds(4, &s, &e);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 5);
    TextBlock* empty = new TextBlock(&scene, "empty");
    // An empty block answers 0 and 0, which does not mean that a character 0 exists.
    empty->wordBounds(0, &s, &e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 0);

    TextBlock* p = Block(scene, "p", "ab\rcd");
    // The carriage return at index 2 belongs to the first line, so the second one starts at 3.
    for (int start : {0, 3}) {
        TextLine line;
        line.firstChar = start;
        p->lines().append(line);
    }
    // The text ends where it ends, whatever the buffer held before.
    char text[16];
    std::memset(text, 'x', sizeof text);
    p->plainText(text, sizeof text);
    EXPECT_STREQ(text, "ab\rcd");
    // The end is one past the last character here, 5 for a text of five, unlike the end that
    // wordBounds gives.
    p->paragraphBounds(4, &s, &e);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 5);
    char tiny[3] = {'x', 'x', 'x'};
    // A size of 0 leaves the buffer untouched, without even a terminator. A size of 3 leaves room
    // for two characters and the terminator.
    p->plainText(tiny, 0);
    EXPECT_EQ(tiny[0], 'x');
    p->plainText(tiny, 3);
    EXPECT_STREQ(tiny, "ab");

    TextBlock* k = Block(scene, "k", "AV");
    KernPair pair;
    pair.first = 'A';
    pair.second = 'V';
    pair.amount = -74;
    k->attrs().item(0)->kernPairs.append(pair);
    // The amount for a character depends on it and the next one, so the last character has none
    // and gives 0.
    EXPECT_EQ(k->kernAmount(0), -74);
    EXPECT_EQ(k->kernAmount(1), 0);
    TextAttr* other = k->addAttr(new TextAttr(*k->attrs().item(0)));
    other->fontIndex = 1;
    // Both attributes hold the pair, but V now has the one with another font index, and no kerning
    // is applied between the two.
    k->chars().item(1)->attrIndex = 1;
    EXPECT_EQ(k->kernAmount(0), 0);
}

TEST_F(TextRecords, CharacterObjectNames)
{
    SceneX scene("s");
    TextBlock* b = Block(scene, "Text", "A ");
    char name[256] = "object";
    // The buffer is read as well as written: a name that already fits the character is kept and
    // the answer is false. The cases below therefore put "object" back first.
    EXPECT_TRUE(b->charObjectName('A', name));
    EXPECT_STREQ(name, "Text A");
    EXPECT_FALSE(b->charObjectName('A', name));
    std::strcpy(name, "object");
    EXPECT_TRUE(b->charObjectName(' ', name));
    // Just the start is compared, so the test leaves open what follows it.
    EXPECT_EQ(std::strncmp(name, "Text space", 10), 0);
    std::strcpy(name, "object");
    b->charObjectName('\\', name);
    EXPECT_STREQ(name, "Text /");
    std::strcpy(name, "object");
    b->charObjectName('"', name);
    EXPECT_STREQ(name, "Text ''");
    std::strcpy(name, "object");
    b->charObjectName(200, name);
    EXPECT_EQ(std::strncmp(name, "Text Char", 9), 0);

    SceneItemList sel(0, 10);
    EXPECT_FALSE(b->selectNextChar(sel));  // no character objects
    EXPECT_EQ(sel.count(), 0);

    // The object manager's renumbering lowers the earlier index of a character.
    b->charAt(1)->origIndex = 5;
    LowerTextCharOrigIndex(b, 1);
    EXPECT_EQ(b->charAt(1)->origIndex, 4);
    // Index 7 lies outside the two characters and the next call has no block. Neither call may
    // touch memory.
    LowerTextCharOrigIndex(b, 7);
    LowerTextCharOrigIndex(nullptr, 0);
}

// Truncated and damaged text-block text reads or fails cleanly.
TEST_F(TextRecords, DamagedBlockTextEnds)
{
    SceneX source("s");
    TextBlock* b = Block(source, "b", "Hello\rWorld");
    TextLine line;
    // The carriage return is character 5, so the second line starts at 6.
    line.firstChar = 6;
    b->lines().append(line);
    b->addFont()->setName("Some Font");
    const std::string text = "begin SceneX\n" + WriteRecord(b) + "end SceneX\n";
    {
        SceneX whole("whole");
        ASSERT_EQ(ReadScene(&whole, text), 0);
        TextBlock* r = FirstBlock(whole);
        ASSERT_NE(r, nullptr);
        char plain[64] = {0};
        r->plainText(plain, sizeof plain);
        EXPECT_STREQ(plain, "Hello\rWorld");
    }
    // A fixed seed makes the same damage in each run. It carries on from round to round, so
    // repeating one round needs the ones before it.
    unsigned seed = 99;
    int refused = 0;
    for (int round = 0; round < 60; ++round) {
        std::string t = text;
        if (round % 3 == 0) {
            // The cut grows with the round but never reaches the full text: round 0 keeps 1/61 of
            // it and round 57, the last of this kind, 58/61.
            t = t.substr(0, (t.size() * static_cast<size_t>(round + 1)) / 61);
        } else {
            for (int k = 0; k < 6; ++k) {
                seed = seed * 1103515245u + 12345u;
                // The replacements are characters that matter to the format, such as digits, a
                // quote and a line break. The literal has nine characters plus its terminating
                // zero, so an index of 9 writes a zero byte.
                t[(seed >> 8) % t.size()] = "09-x \"\n#e"[(seed >> 4) % 10];
            }
        }
        SceneX scene("d");
        int result = ReadScene(&scene, t);
        // Read, or refused as a bad command: nothing else.
        EXPECT_TRUE(result == 0 || result == -1) << round << ": " << result;
        refused += result != 0;
        // A refused text can leave a partly read block behind, so the block is checked whatever
        // the result was. Each character must still lead to a style.
        if (TextBlock* r = FirstBlock(scene)) {
            for (int i = 0; i < r->charCount(); ++i) {
                EXPECT_NE(r->styleAt(i), nullptr) << round;
                r->kernAmount(i);
            }
            char plain[64] = {0};
            r->plainText(plain, sizeof plain);
            EXPECT_LE(std::strlen(plain), static_cast<size_t>(r->charCount())) << round;
            // Starting from -1 makes the checks fail if wordBounds leaves the values unset. They
            // are looked at only when character 3 exists, but the call itself must return in
            // either case.
            int s = -1, e = -1;
            r->wordBounds(3, &s, &e);
            if (r->charCount() > 3) {
                EXPECT_LE(0, s) << round;
                EXPECT_LE(s, e) << round;
                EXPECT_LE(e, r->charCount()) << round;
            }
        }
    }
    // The damage is noticed: some of the texts are refused.
    EXPECT_GT(refused, 0);
}
