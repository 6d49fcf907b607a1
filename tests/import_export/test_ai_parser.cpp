// The artwork reader on PostScript-based files: hand-written fixtures for
// the Illustrator operators and comments, and a file written by
// Ghostscript's ps2ai.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "import_export/AIParser.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "tests/import_export/test_ai_tools.h"

namespace {

// Runs the artwork parser over fixture files and texts built on the spot, then checks the items,
// loops, colours, names and status it reports. Each test makes a ParseRun, which owns a scene and
// a parser that creates its profiles in that scene. Profiles that should influence the numbering
// of names have to be in the scene before run() is called. After it, results are read through the
// parser or compared as one text from DescribeItems. Separate files and option sets get separate
// ParseRuns, so that no names, colours or status carry over.
struct ParseRun {
    // The body runs after scene and parser have been constructed, so the classes are registered
    // before the first parse but not before the scene exists.
    ParseRun() { RegisterProfileClasses(); }

    // Must stay declared before parser: the parser is given the scene's address, and members are
    // destroyed in reverse order, so the scene outlives it.
    SceneX scene{"artwork"};
    AIParser parser{&scene};
    bool ok = false;

    // The defaults read the whole file with its groups joined. The result of parse() is kept in
    // ok, while the reason for a failure is left in parser.status().
    void run(const std::string& path, bool byLayer = false, const char* layer = nullptr, bool single = false,
             bool ignoreGroups = false)
    {
        parser.setFileName(path.c_str());
        ok = parser.parse(byLayer, layer, single, ignoreGroups);
    }
    int count() { return parser.items().count(); }
    // The index is not checked here, so tests assert count() first; a short result then ends the
    // test before a missing item is touched.
    AIParserItem* item(int i) { return parser.items().item(i); }
    int loops(int i) { return item(i)->profile->curves()->loops.count(); }
};

// Alpha is fixed at 1, so this suits opaque colours only. The float comparison allows a few units
// in the last place, which lets values such as 0.2 match after the trip through decimal text.
void ExpectColour(const ColorRGBA& c, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

// Item names and profile names are numbered separately. With "Object 7" already in the scene the
// three items become Object 8, 9 and 10, while their profiles are still Input 1, 2 and 3.
TEST(AIParserText, ThreeFilledPathsNumberAfterTheScenesNames)
{
    for (int existing : {0, 7}) {
        SCOPED_TRACE(existing);
        ParseRun run;
        if (existing)
            new ProfileI(&run.scene, ("Object " + std::to_string(existing)).c_str());
        run.run(ArtworkPath("three-paths.ai"));
        ASSERT_TRUE(run.ok);
        EXPECT_EQ(run.parser.status(), 0);
        EXPECT_EQ(run.parser.fileKind(), 1);
        ASSERT_EQ(run.count(), 3);
        const float fills[3][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 3; ++i) {
            AIParserItem* item = run.item(i);
            EXPECT_EQ(std::string(item->name), "Object " + std::to_string(existing + 1 + i));
            EXPECT_EQ(std::string(item->profile->name()), "Input " + std::to_string(i + 1));
            EXPECT_EQ(item->profile->paintMode(), 1);
            EXPECT_FALSE(item->noFill);
            EXPECT_TRUE(item->noStroke);
            ExpectColour(item->fill, fills[i][0], fills[i][1], fills[i][2]);
            EXPECT_STREQ(item->profile->fileName(), ArtworkPath("three-paths.ai").c_str());
            EXPECT_STREQ(item->profile->layer(), "");
            EXPECT_EQ(run.loops(i), 1);
        }
    }
}

// Each piece repeats the end point of the one before it: Object 3 runs as a Bezier to 300,0 and
// then a line from 300,0 back to 240,0. A closed loop ends on its first point; Object 2 is filled
// yet stays open, with three points and no return to 120,0.
TEST(AIParserText, LoopsHoldLinearAndBezierPieces)
{
    ParseRun run;
    run.run(ArtworkPath("three-paths.ai"));
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(DescribeItems(run.parser), "[Object 1] mode 1 layer '' fill 1 0 0 1\n"
                                         "  loop closed 1: L(0,0 100,0 100,100 0,100 0,0)\n"
                                         "[Object 2] mode 1 layer '' fill 1 1 0 1\n"
                                         "  loop closed 0: L(120,0 220,0 170,100)\n"
                                         "[Object 3] mode 1 layer '' fill 0 1 0 1\n"
                                         "  loop closed 1: B(240,0 240,50 300,50 300,0) L(300,0 240,0)\n");
}

// The first two Beziers have three points where an ordinary one, like the third, has four. No fill
// part is printed although the mode is 1, because noFill and the paint mode are separate values.
TEST(AIParserText, CropsAreIgnoredAndVAndYGiveThreePointBeziers)
{
    ParseRun run;
    run.run(ArtworkPath("curves.ai"));
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(DescribeItems(run.parser), "[Object 1] mode 1 layer ''\n"
                                         "  loop closed 1: B(0,0 0,50 50,100) B(50,100 100,50 100,0) "
                                         "B(100,0 50,-50 0,-20 0,0)\n");
}

// An unpainted path (n) is kept only where no layer name was seen or inside
// a clip group; a kept one is filled and stroked.
TEST(AIParserText, UnpaintedPaths)
{
    struct Case {
        const char* file;
        // Used twice: as the number of items, and as the number of profiles the scene holds
        // afterwards.
        int items;
    } cases[] = {{"unpainted-layered.ai", 0}, {"unpainted-plain.ai", 1}, {"clip-group.ai", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ParseRun run;
        run.run(ArtworkPath(c.file));
        EXPECT_TRUE(run.ok);
        ASSERT_EQ(run.count(), c.items);
        if (c.items) {
            EXPECT_EQ(run.item(0)->profile->paintMode(), 2);
        }
        // A dropped path leaves no profile behind.
        EXPECT_EQ(run.scene.profileCount(), c.items);
    }
}

// The same file is read both ways. Joined, three loops share one profile named Group 1 and the
// path outside is Object 1, since groups and objects have their own counters. With ignoreGroups
// the result is four items, Object 1 to Object 4.
TEST(AIParserText, GroupsMakeOneItemAndUnmatchedEndsAreIgnored)
{
    ParseRun run;
    run.run(ArtworkPath("groups.ai"));
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.count(), 2);
    EXPECT_STREQ(run.item(0)->name, "Group 1");
    EXPECT_EQ(run.loops(0), 3);
    EXPECT_EQ(run.item(0)->profile->paintMode(), 1);
    ExpectColour(run.item(0)->fill, 1, 1, 1);
    ExpectColour(run.item(0)->stroke, 0, 0, 0);
    EXPECT_STREQ(run.item(1)->name, "Object 1");
    EXPECT_EQ(run.loops(1), 1);

    ParseRun dismantled;
    dismantled.run(ArtworkPath("groups.ai"), false, nullptr, false, true);
    ASSERT_TRUE(dismantled.ok);
    ASSERT_EQ(dismantled.count(), 4);
    // Dismantled paths keep their own paint mode: the third is stroked only (0), whereas a joined
    // group has a single mode for its whole profile.
    const int modes[4] = {1, 1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::string(dismantled.item(i)->name), "Object " + std::to_string(i + 1));
        EXPECT_EQ(dismantled.item(i)->profile->paintMode(), modes[i]);
    }

    // The one item is still called Object 1 and the scene holds one profile, so a group that
    // yields nothing neither uses up a number nor leaves a profile behind.
    ParseRun unpainted;
    unpainted.run(ArtworkPath("groups-unpainted.ai"));
    ASSERT_TRUE(unpainted.ok);
    ASSERT_EQ(unpainted.count(), 1);
    EXPECT_STREQ(unpainted.item(0)->name, "Object 1");
    EXPECT_EQ(unpainted.scene.profileCount(), 1);
}

// The 20000 levels make sure that nesting depth is not bound by a small table or by the call
// stack. The path after the last close has to become an item of its own, which shows that the
// reader has left the compound path by then.
TEST(AIParserText, CompoundPathsNestDeeply)
{
    dmxtest::TempFolder folder;
    std::string text = "%!PS-Adobe-3.0\n%%EndSetup\n";
    for (int i = 0; i < 20000; ++i)
        text += "*u\n";
    text += "0 0 m\n10 0 l\n10 10 l\nf\n";
    for (int i = 0; i < 20000; ++i)
        text += "*U\n";
    text += "0 0 m\n5 0 l\n5 5 l\nf";
    dmxtest::WriteFileText(folder.file("nested.ai"), text);
    ParseRun run;
    run.run(folder.file("nested.ai"));
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.count(), 2);
    EXPECT_STREQ(run.item(0)->name, "Object 1");
    EXPECT_EQ(run.item(0)->profile->paintMode(), 1);
    // The last line counts without a line end after it.
    EXPECT_STREQ(run.item(1)->name, "Object 2");
}

// Two paths on one layer share its name, because numbering looks at the names of profiles in the
// scene and these are not called "Front".
TEST(AIParserText, ByLayer)
{
    ParseRun run;
    run.run(ArtworkPath("layers.ai"), true);
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.count(), 3);
    EXPECT_STREQ(run.item(0)->name, "Front");
    EXPECT_STREQ(run.item(1)->name, "Front");
    EXPECT_STREQ(run.item(2)->name, "Back 'Side'");
    EXPECT_STREQ(run.item(0)->profile->layer(), "Front");
    EXPECT_STREQ(run.item(2)->profile->layer(), "Back 'Side'");
    EXPECT_EQ(run.item(0)->profile->paintMode(), 1);
    EXPECT_EQ(run.item(1)->profile->paintMode(), 0);
    ExpectColour(run.item(1)->stroke, 1, 1, 0);
    EXPECT_EQ(run.item(2)->profile->paintMode(), 1);
    EXPECT_EQ(run.scene.profileCount(), 3);

    // "Front3" in the scene pushes the layer's items to Front4. Both get the same number, as the
    // first item's name is not the name of a profile.
    ParseRun numbered;
    new ProfileI(&numbered.scene, "Front3");
    numbered.run(ArtworkPath("layers.ai"), true);
    ASSERT_EQ(numbered.count(), 3);
    EXPECT_STREQ(numbered.item(0)->name, "Front4");
    EXPECT_STREQ(numbered.item(1)->name, "Front4");

    // Asking for one layer also names the item after that layer, even with byLayer off.
    ParseRun wanted;
    wanted.run(ArtworkPath("layers.ai"), false, "Back 'Side'");
    ASSERT_TRUE(wanted.ok);
    ASSERT_EQ(wanted.count(), 1);
    EXPECT_STREQ(wanted.item(0)->name, "Back 'Side'");

    // A layer that does not occur is no failure: parse succeeds with no items, and the parser
    // still reports the name asked for.
    ParseRun missing;
    missing.run(ArtworkPath("layers.ai"), false, "Nope");
    EXPECT_TRUE(missing.ok);
    EXPECT_EQ(missing.count(), 0);
    EXPECT_STREQ(missing.parser.wantedLayer(), "Nope");
}

// A layer item is numbered after the scene's names that are the layer name
// followed by digits, the profiles of this parse included.
// The paint mode lives on the profile: a stroked-only path gives a profile
// that says so, and copies of it keep it.
TEST(AIParserText, StrokedOnlyPathMarksItsProfile)
{
    ParseRun run;
    run.run(ArtworkPath("layers.ai"), true);
    ASSERT_EQ(run.count(), 3);
    ProfileI* stroked = run.item(1)->profile;
    EXPECT_TRUE(run.item(1)->noFill);
    EXPECT_EQ(stroked->paintMode(), ProfileI::kPaintStroke);
    ProfileI* copy = new ProfileI(&run.scene, "copy", stroked);
    EXPECT_EQ(copy->paintMode(), ProfileI::kPaintStroke);
    ProfileI* assigned = new ProfileI(&run.scene, "assigned");
    // Starts out filled, so the check after the assignment can only pass if the mode was really
    // copied.
    EXPECT_EQ(assigned->paintMode(), ProfileI::kPaintFill);
    *assigned = *stroked;
    EXPECT_EQ(assigned->paintMode(), ProfileI::kPaintStroke);
    // Modes run from 0 to 2. A value outside them is refused and the earlier mode stays.
    assigned->setPaintMode(3);
    EXPECT_EQ(assigned->paintMode(), ProfileI::kPaintStroke);
}

// The digits are compared as numbers: Lay2 and Lay010 give Lay11, while Lay7x, Layer9 and xLay30
// do not count. With no digits to follow but the plain name taken, the result is Lay.1. The
// parse's own profile matters for the layer "Input ": it is Input 1 in an empty scene, hence Input
// 2, and Input 10 after Input 9, hence Input 11. The huge number ends in 2147483648, one past the
// largest int, instead of wrapping to a negative.
TEST(AIParserText, LayerItemsNumberAfterTheScenesNames)
{
    dmxtest::TempFolder folder;
    struct Case {
        std::vector<const char*> scene;
        const char* layer;
        const char* expected;
    } cases[] = {{{"Lay2", "Lay010", "Lay7x", "Lay", "Layer9", "xLay30"}, "Lay", "Lay11"},
                 {{"Lay", "Lay 4"}, "Lay", "Lay.1"},
                 {{"12", "7"}, "", "13"},
                 {{}, "Input ", "Input 2"},
                 {{"Input 9"}, "Input ", "Input 11"},
                 {{"A99999999999"}, "A", "A2147483648"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        std::string text = std::string("%!PS-Adobe-3.0\n%%EndSetup\n%AI5_BeginLayer\n(") + c.layer +
                           ") Ln\n0 0 m\n10 0 l\n10 10 l\nf\n%AI5_EndLayer--\n";
        dmxtest::WriteFileText(folder.file("named.ai"), text);
        ParseRun run;
        // These have to exist before run(), which reads the scene's names to choose the number.
        for (const char* name : c.scene)
            new ProfileI(&run.scene, name);
        run.run(folder.file("named.ai"), true);
        ASSERT_TRUE(run.ok);
        ASSERT_EQ(run.count(), 1);
        EXPECT_STREQ(run.item(0)->name, c.expected);
    }
}

// In single mode the layer options have no effect: a layer that is not wanted anywhere still lets
// all three loops in. The item takes its profile's name, Input 5 after the existing Input 4, and
// carries no colours.
TEST(AIParserText, SingleProfileTakesEveryPath)
{
    ParseRun run;
    new ProfileI(&run.scene, "Input 4");
    run.run(ArtworkPath("three-paths.ai"), true, "ignored", true);
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.count(), 1);
    EXPECT_STREQ(run.item(0)->name, "Input 5");
    EXPECT_EQ(run.loops(0), 3);
    EXPECT_TRUE(run.item(0)->noFill);
    EXPECT_TRUE(run.item(0)->noStroke);
    // One profile for the whole file: no item is finished, the mode stays filled.
    EXPECT_EQ(run.item(0)->profile->paintMode(), ProfileI::kPaintFill);

    // A group without loops does not take the one profile away.
    ParseRun grouped;
    grouped.run(ArtworkPath("groups-unpainted.ai"), false, nullptr, true);
    ASSERT_EQ(grouped.count(), 1);
    EXPECT_STREQ(grouped.item(0)->name, "Input 1");
    EXPECT_EQ(grouped.loops(0), 1);
}

// Equal colours share one table entry. The items checked here use four different colours, with the
// first two items alike, and the table has exactly four entries.
TEST(AIParserText, ColoursAndTheColourTable)
{
    ParseRun run;
    run.run(ArtworkPath("colours.ai"));
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.count(), 5);
    ExpectColour(run.item(0)->fill, 0.25f, 0.5f, 0.75f);
    ExpectColour(run.item(1)->fill, 0.25f, 0.5f, 0.75f);
    ExpectColour(run.item(2)->fill, 1, 0, 0);
    EXPECT_EQ(run.item(4)->profile->paintMode(), 2);
    ExpectColour(run.item(4)->fill, 0.5f, 0.5f, 0.5f);
    ExpectColour(run.item(4)->stroke, 0.2f, 0.4f, 0.6f);

    ASSERT_EQ(run.parser.colourCount(), 4);
    EXPECT_STREQ(run.parser.colourEntry(0)->name, "AIColor 1");
    EXPECT_STREQ(run.parser.colourEntry(1)->name, "AIColor 2");
    ExpectColour(run.parser.colourEntry(1)->color, 1, 0, 0);
    EXPECT_EQ(run.parser.colourEntryFor(ColorRGBA(1, 0, 0, 1)), run.parser.colourEntry(1));
    // Alpha is part of the match: the same red at half alpha is a new colour, added as the fifth
    // entry.
    AIColorEntry* fresh = run.parser.colourEntryFor(ColorRGBA(1, 0, 0, 0.5f));
    EXPECT_STREQ(fresh->name, "AIColor 5");
}

// Operators without the operands they read, or with operands that are not
// numbers, change nothing.
TEST(AIParserText, LinesWithMissingOrBadOperandsAreIgnored)
{
    ParseRun run;
    run.run(ArtworkPath("short-operands.ai"));
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(DescribeItems(run.parser),
              "[Object 1] mode 1 layer ''\n"
              "  loop closed 1: L(0,0 100,0) B(100,0 100,100 0,100 0,50) L(0,50 0,0)\n");
    // An empty table shows that no colour line of this file took effect either.
    EXPECT_EQ(run.parser.colourCount(), 0);
}

// A line longer than the line buffer is cut and the rest of it passed over,
// however far it runs (past the text window too): a comment inside a path
// whose tail holds operators leaves one item.
TEST(AIParserText, LongLinesAreCutAtTheirEnd)
{
    dmxtest::TempFolder folder;
    // The first length outgrows the line buffer, the second the whole text window, so the rest of
    // the line has to be skipped across a refill.
    for (int length : {300, AIParser::kWindowCapacity + 500}) {
        SCOPED_TRACE(length);
        // The 24 is the leading percent sign plus the 23 characters of the tail, so a length of
        // 300 holds 276 x's. Were the tail read as a line of its own, it would start and fill
        // another path in the middle of this one.
        std::string comment = "%" + std::string(length - 24, 'x') + " 0 0 m 10 0 l 10 10 l f";
        ASSERT_EQ(static_cast<int>(comment.size()), length);
        std::string text = "%!PS-Adobe-3.0\n%%EndSetup\n0 0 m\n100 0 l\n" + comment + "\n100 100 l\n0 100 l\nf\n";
        dmxtest::WriteFileText(folder.file("long.ai"), text);
        ParseRun run;
        run.run(folder.file("long.ai"));
        ASSERT_TRUE(run.ok);
        EXPECT_EQ(DescribeItems(run.parser), "[Object 1] mode 1 layer ''\n"
                                             "  loop closed 0: L(0,0 100,0 100,100 0,100)\n");
    }
}

// The lines have no parentheses, only the opening one or only the closing one; a bare "Ln" has
// nothing at all before the operator.
TEST(AIParserText, LayerNameLinesNeedTheirParentheses)
{
    dmxtest::TempFolder folder;
    const char* lines[] = {"Ln", " Ln", "x Ln", "(a Ln", "a) Ln"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // The path ends in n on purpose. An unpainted path is dropped once a layer name has been
        // seen, so the item count tells whether the line was taken for one.
        std::string text = std::string("%!PS-Adobe-3.0\n%%EndSetup\n") + line + "\n0 0 m\n10 0 l\n10 10 l\nn\n";
        dmxtest::WriteFileText(folder.file("ln.ai"), text);
        ParseRun run;
        run.run(folder.file("ln.ai"), true);
        ASSERT_TRUE(run.ok);
        // Not a layer name: the unpainted path is still kept.
        ASSERT_EQ(run.count(), 1);
        EXPECT_STREQ(run.item(0)->profile->layer(), "");
    }
}

// The text is changed in place. Three octal digits make one character, of which the low eight bits
// count: \101 is 65, and \501 is 321, which less 256 is 65 again, so both give A. Two digits are
// no octal code and lose just the backslash. Double quotes become single ones, escaped or not, and
// a backslash at the very end stays.
TEST(AIParserText, UnescapeName)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"\\101", "A"},       {"\\\"", "'"},  {"say \"hi\"", "say 'hi'"},
                 {"a\\(b\\)", "a(b)"}, {"\\12", "12"}, {"x\\", "x\\"},
                 {"\\501", "A"},       {"", ""}};
    SceneX scene("names");
    AIParser parser(&scene);
    for (const Case& c : cases) {
        char text[32];
        strcpy(text, c.in);
        parser.unescapeName(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

// Status 1 is for paths that cannot be read as a file, the missing one and the folder. Status 2 is
// for files that can be read but lack the expected start or the end of the setup, the empty one
// included.
TEST(AIParserText, FilesThatGiveNoText)
{
    dmxtest::TempFolder folder;
    dmxtest::WriteFileText(folder.file("empty.ai"), "");
    dmxtest::WriteFileText(folder.file("short.ai"), "%!PS");
    struct Case {
        std::string path;
        int status;
    } cases[] = {{ArtworkPath("missing-file.ai"), 1}, {ArtworkPath("no-setup.ai"), 2},
                 {ArtworkPath("bad-magic.ai"), 2},    {folder.file("empty.ai"), 2},
                 {folder.file("short.ai"), 2},        {std::string(DMX_TEST_DATA) + "/artwork", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ParseRun run;
        run.run(c.path);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.parser.status(), c.status);
        EXPECT_EQ(run.count(), 0);
    }
}

// "%%EndSetup" is found after a false start and across window refills.
TEST(AIParserText, SetupEndIsFoundAnywhere)
{
    dmxtest::TempFolder folder;
    // The header takes 15 bytes, so the prefix starts 15 bytes before the window capacity and
    // moves on by one with each shift. The ten-byte marker thus falls before, across and after
    // that offset over the twelve shifts and two prefixes.
    std::string padding(AIParser::kWindowCapacity - 30, ' ');
    // In the first, the third percent sign breaks a match of two; the search has to keep one of
    // them, since dropping both would leave "%EndSetup" and miss the marker. The second fails only
    // at its last letter, and the real marker follows on the next line.
    const char* prefixes[] = {"%%%EndSetup\n", "%%EndSetu\n%%EndSetup\n"};
    for (const char* prefix : prefixes) {
        for (int shift = 0; shift < 12; ++shift) {
            std::string text = "%!PS-Adobe-3.0\n" + padding + std::string(shift, ' ') + prefix +
                               "0 0 m\n10 0 l\n10 10 l\nf\n";
            dmxtest::WriteFileText(folder.file("setup.ai"), text);
            ParseRun run;
            run.run(folder.file("setup.ai"));
            ASSERT_TRUE(run.ok) << shift;
            EXPECT_EQ(run.count(), 1) << shift;
        }
    }
}

// Written by Ghostscript's ps2ai from drawing.ps: a red square, a blue
// stroked triangle and an even-odd filled green shape with a hole.
TEST(AIParserText, GhostscriptPs2aiOutput)
{
    ParseRun run;
    run.run(ArtworkPath("drawing-ps2ai.ai"));
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.count(), 3);
    EXPECT_STREQ(run.item(0)->name, "Object 1");
    EXPECT_EQ(run.item(0)->profile->paintMode(), 1);
    ExpectColour(run.item(0)->fill, 1, 0, 0);
    EXPECT_EQ(run.loops(0), 1);
    EXPECT_STREQ(run.item(1)->name, "Object 2");
    EXPECT_EQ(run.item(1)->profile->paintMode(), 0);
    ExpectColour(run.item(1)->stroke, 0, 0, 1);
    EXPECT_STREQ(run.item(2)->name, "Object 3");
    EXPECT_EQ(run.item(2)->profile->paintMode(), 1);
    ExpectColour(run.item(2)->fill, 0, 1, 0);
    // The hole is a second loop of the same profile, not an item of its own.
    EXPECT_EQ(run.loops(2), 2);
    EXPECT_EQ(run.parser.colourCount(), 4);
}

// Written by ps2ai with text as outlines ("DOB" in Helvetica-Bold): one
// compound path of seven loops (the letters and their holes); a lone moveto
// at its end adds nothing.
TEST(AIParserText, GhostscriptTextOutlines)
{
    ParseRun run;
    run.run(ArtworkPath("text-ps2ai.ai"));
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.count(), 1);
    EXPECT_STREQ(run.item(0)->name, "Object 1");
    EXPECT_EQ(run.item(0)->profile->paintMode(), 1);
    ExpectColour(run.item(0)->fill, 0.2f, 0.4f, 0.8f);
    // D and O have two loops each and B has three, which makes seven. The assertion also guards
    // the indexing in the loop below.
    ASSERT_EQ(run.loops(0), 7);
    int beziers = 0;
    for (int l = 0; l < 7; ++l) {
        CompositeCurve2& loop = run.item(0)->profile->curves()->loops.item(l);
        EXPECT_TRUE(loop.testFlag(CompositeCurve2::Closed)) << l;
        for (int c = 0; c < loop.curves.count(); ++c)
            beziers += loop.curves.item(c).type() == Curve2::Bezier ? 1 : 0;
    }
    // Letters like these need curves, so outlines flattened to straight lines would fail here.
    EXPECT_GT(beziers, 10);
}

// Damaged copies of every fixture: cut short, bytes overwritten, lines
// doubled. Whatever the reader makes of them, it finishes cleanly.
TEST(AIParserText, DamagedFilesNeverBreakTheReader)
{
    dmxtest::TempFolder folder;
    const char* fixtures[] = {"three-paths.ai", "layers.ai",        "groups.ai",    "colours.ai",
                              "curves.ai",      "drawing-ps2ai.ai", "text-ps2ai.ai"};
    // The fixed seed gives the same damage in each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (const char* name : fixtures) {
        std::string original = dmxtest::ReadFileText(ArtworkPath(name));
        // An empty text would make the remainder by text.size() below a division by zero.
        ASSERT_FALSE(original.empty()) << name;
        for (int round = 0; round < 60; ++round) {
            std::string text = original;
            size_t at = random() % text.size();
            // Sixty rounds give each kind of damage fifteen turns per fixture. The cut may fall at
            // 0 and leave an empty file.
            switch (round % 4) {
            case 0: text.resize(at); break;
            case 1:
                for (int k = 0; k < 8; ++k)
                    text[random() % text.size()] = static_cast<char>(random() & 0xff);
                break;
            case 2: text.insert(at, std::string(5000, 'x')); break;
            // Closes groups that may not be open, opens one that may never be closed, and gives
            // operators an escaped name, no operands or plain ones.
            default: text.insert(at, "\nU\n*U\nu\n(\\) Ln\nXa\n1 2 3 Xa\n0 0 0 0 1 k\n"); break;
            }
            std::string path = folder.file("damaged.ai");
            dmxtest::WriteFileText(path, text);
            // Mode 0 reads plainly, 1 by layer and 2 into a single profile, as these take
            // different ways through the same damage.
            for (int mode = 0; mode < 3; ++mode) {
                ParseRun run;
                run.run(path, mode == 1, nullptr, mode == 2);
                // A refused file is a fair outcome, for instance when the cut removed the setup's
                // end. What counts is that the parse returns, that a successful one has a profile
                // for each item, and that the ParseRun can then be destroyed.
                if (run.ok) {
                    for (int i = 0; i < run.count(); ++i)
                        ASSERT_NE(run.item(i)->profile, nullptr);
                }
            }
        }
    }
}

}  // namespace
