// The artwork reader on PDF-based files: the private data streams found
// through the cross-reference table, joined and inflated; generated
// containers checked by qpdf, and a Ghostscript PDF without private data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "import_export/AIParser.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "tests/import_export/test_ai_tools.h"

namespace {

// One parse with a scene of its own, so nothing from an earlier file can affect the result. scene
// must stay declared before parser: members are built in that order and parser receives the
// address of scene.
struct PdfRun {
    PdfRun() { RegisterProfileClasses(); }

    SceneX scene{"artwork"};
    AIParser parser{&scene};
    bool ok = false;

    void run(const std::string& path, bool byLayer = false)
    {
        parser.setFileName(path.c_str());
        ok = parser.parse(byLayer, nullptr, false, false);
    }
    int count() { return parser.items().count(); }
};

// Reads the file with a fresh PdfRun and puts the outcome in front of the item list, so one string
// comparison covers both. colours may be null when the count is not wanted.
std::string Describe(const std::string& path, int* colours = nullptr, bool byLayer = false)
{
    PdfRun run;
    run.run(path, byLayer);
    if (colours)
        *colours = run.parser.colourCount();
    return (run.ok ? "ok\n" : "failed\n") + DescribeItems(run.parser);
}

// Returns qpdf's exit code, 0 for a file it accepts, or -1 if the shell did not end normally.
// Where qpdf is not installed the shell gives 127, so the callers fail rather than skip.
int QpdfCheck(const std::string& path)
{
    std::string command = "qpdf --check '" + path + "' > /dev/null 2>&1";
    int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Splits text after the first occurrence of mark, plus offset bytes.
size_t SplitPoint(const std::string& text, const char* mark, int offset)
{
    size_t at = text.find(mark);
    return at == std::string::npos ? text.size() / 2 : at + offset;
}

TEST(PdfContainer, TwinOfAPostScriptFileGivesTheSameItems)
{
    dmxtest::TempFolder folder;
    std::string text = dmxtest::ReadFileText(ArtworkPath("three-paths.ai"));
    // Cut in the middle of "100 100 l".
    size_t split = SplitPoint(text, "100 100 l", 4);
    IllustratorPdf pdf;
    // Each entry is the stream's text, whether it is compressed, and whether its Length is written
    // directly; the text cut in two must come back as one artwork.
    pdf.streams = {{text.substr(0, split), true, false}, {text.substr(split), false, false}};
    std::string path = folder.file("twin.ai");
    dmxtest::WriteFileText(path, pdf.build());
    ASSERT_EQ(QpdfCheck(path), 0) << "qpdf --check refuses the generated file";

    int psColours = 0, pdfColours = 0;
    std::string expected = Describe(ArtworkPath("three-paths.ai"), &psColours);
    EXPECT_EQ(Describe(path, &pdfColours), expected);
    EXPECT_EQ(pdfColours, psColours);
    PdfRun run;
    run.run(path);
    EXPECT_EQ(run.parser.fileKind(), 2);
    EXPECT_EQ(run.parser.statusDetail(), 0);
}

// Three streams, compressed and plain alternating, with indirect and with
// direct lengths: read in key order and joined without a separator.
TEST(PdfContainer, StreamsAreJoinedInKeyOrder)
{
    dmxtest::TempFolder folder;
    std::string text = dmxtest::ReadFileText(ArtworkPath("drawing-ps2ai.ai"));
    // The first cut falls inside the number 110.0, leaving `110` and `.0`; anything put between
    // the streams, even a line break, would change the coordinate. The second falls after a line
    // break, ahead of `*u`. a must come before b, since b - a is the middle stream's length.
    size_t a = SplitPoint(text, "110.0 10.0 l", 3);
    size_t b = SplitPoint(text, "\n*u", 1);
    std::string expected = Describe(ArtworkPath("drawing-ps2ai.ai"));
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "direct lengths" : "indirect lengths");
        IllustratorPdf pdf;
        pdf.streams = {{text.substr(0, a), true, direct},
                       {text.substr(a, b - a), false, direct},
                       {text.substr(b), true, direct}};
        std::string path = folder.file("three.ai");
        dmxtest::WriteFileText(path, pdf.build());
        EXPECT_EQ(QpdfCheck(path), 0);
        EXPECT_EQ(Describe(path), expected);
    }
}

// "xref" may lie up to 64 bytes before or after the offset that startxref
// gives (a positive shift points after it).
TEST(PdfContainer, CrossReferenceOffsets)
{
    dmxtest::TempFolder folder;
    std::string text = dmxtest::ReadFileText(ArtworkPath("three-paths.ai"));
    std::string expected = Describe(ArtworkPath("three-paths.ai"));
    struct Case {
        int shift;
        bool ok;
    } cases[] = {{0, true},  {1, true},   {10, true},  {64, true},   {65, false},
                 {-1, true}, {-10, true}, {-64, true}, {-65, false}, {1000000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        IllustratorPdf pdf;
        pdf.streams = {{text, true, false}};
        PdfWriter writer = pdf.writer();
        writer.xrefShift = c.shift;
        std::string path = folder.file("shifted.ai");
        dmxtest::WriteFileText(path, writer.build());
        PdfRun run;
        run.run(path);
        EXPECT_EQ(run.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ("ok\n" + DescribeItems(run.parser), expected);
        } else {
            EXPECT_EQ(run.parser.status(), 2);
        }
    }
}

TEST(PdfContainer, FilesWithoutPrivateDataGiveStatusTwo)
{
    dmxtest::TempFolder folder;
    std::string text = dmxtest::ReadFileText(ArtworkPath("three-paths.ai"));
    // The first two cases lack a link in the chain to the private data. The third has both links
    // and differs in how the cross-reference table is laid out; qpdf accepts all three, yet the
    // reader must answer with status 2.
    struct Case {
        const char* name;
        bool illustrator, privateData, splitLast;
    } cases[] = {{"no Illustrator piece", false, true, false},
                 {"no private dictionary", true, false, false},
                 {"length in a second subsection", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IllustratorPdf pdf;
        pdf.streams = {{text, true, false}};
        pdf.withIllustrator = c.illustrator;
        pdf.withPrivate = c.privateData;
        PdfWriter writer = pdf.writer();
        writer.splitLast = c.splitLast;
        std::string path = folder.file("plain.pdf");
        dmxtest::WriteFileText(path, writer.build());
        EXPECT_EQ(QpdfCheck(path), 0);
        PdfRun run;
        run.run(path);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.parser.status(), 2);
        EXPECT_EQ(run.count(), 0);
    }

    // Written by Ghostscript's ps2pdf from drawing.ps.
    PdfRun ghostscript;
    ghostscript.run(ArtworkPath("drawing-ps2pdf.pdf"));
    EXPECT_FALSE(ghostscript.ok);
    EXPECT_EQ(ghostscript.parser.status(), 2);
}

TEST(PdfContainer, DamagedContainersGiveStatusTwo)
{
    dmxtest::TempFolder folder;
    std::string text = dmxtest::ReadFileText(ArtworkPath("three-paths.ai"));
    IllustratorPdf pdf;
    pdf.streams = {{text, true, false}, {text, false, false}};
    const std::string good = pdf.build();
    struct Edit {
        const char* name;
        const char* from;
        const char* to;
    } edits[] = {
        {"huge entry count", "xref\n0 ", "xref\n0 99999"},
        {"negative entry count", "xref\n0 ", "xref\n0 -"},
        {"entry offset past the end", "0000000015 00000 n", "0999999999 00000 n"},
        {"entry offset beyond an int", "0000000015 00000 n", "9999999999 00000 n"},
        {"no startxref", "startxref", "startxreF"},
        {"no trailer root", "/Root", "/Rooo"},
        {"stream length past the end", "/Length 7 0 R", "/Length 7 9 R"},
        {"no stream keyword", ">>\nstream\n", ">>\nstrean\n"},
        {"private key without reference", "/AIPrivateData1 6", "/AIPrivateData1 x"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        std::string data = good;
        size_t at = data.find(edit.from);
        // A mark that is not found would leave the file undamaged and the case meaningless, so the
        // test stops.
        ASSERT_NE(at, std::string::npos);
        // Except for the two entry-count edits, the byte count stays the same. Those two lengthen
        // the file from the count onward, so offsets to anything ahead of it stay right and the
        // named damage is what gets tested.
        data.replace(at, strlen(edit.from), edit.to);
        std::string path = folder.file("damaged.ai");
        dmxtest::WriteFileText(path, data);
        PdfRun run;
        run.run(path);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.parser.status(), 2);
    }

    // A Length that points at an object holding a huge number.
    std::string data = good;
    size_t at = data.find("7 0 obj\n");
    ASSERT_NE(at, std::string::npos);
    size_t end = data.find("\nendobj", at);
    // 8 is the length of `7 0 obj` with its line break, so the body alone is replaced. The new
    // value is the largest 32-bit int: added to a positive start offset in an int, it would
    // overflow.
    data.replace(at + 8, end - at - 8, "2147483647");
    dmxtest::WriteFileText(folder.file("length.ai"), data);
    PdfRun run;
    run.run(folder.file("length.ai"));
    EXPECT_EQ(run.parser.status(), 2);
}

// Builds a PostScript text whose n filled triangles each become one item. After a 36-byte head
// each path takes 26 bytes, so 20,000 paths are 520,036 bytes and repeat enough to compress well.
std::string ManyPaths(int n)
{
    std::string text = "%!PS-Adobe-3.0\n%%EndSetup\n0 1 1 0 k\n";
    for (int i = 0; i < n; ++i)
        text += "0 0 m\n100 0 l\n100 100 l\nf\n";
    return text;
}

// A compressed stream that is cut short, damaged or too large to inflate
// stops the text with a warning; the items finished before stay.
TEST(PdfContainer, InflateFailuresKeepWhatWasRead)
{
    dmxtest::TempFolder folder;
    const int paths = 20000;
    std::string text = ManyPaths(paths);
    std::string compressed = Deflate(text);

    struct Case {
        const char* name;
        std::string data;
        // Upper bound in bytes on the inflated text. At 64 * 1024 = 65,536 bytes about 2,519 of
        // the paths fit, since (65,536 - 36) / 26 is 2,519.2; the others must be missing while the
        // first ones stay.
        int64_t limit;
        int detail;
    } cases[] = {
        {"cut short", compressed.substr(0, compressed.size() / 2), AIParser::kMaxInflatedBytes,
         AIParser::kDetailTruncated},
        {"past the size limit", compressed, 64 * 1024, AIParser::kDetailInflateCap},
        {"damaged",
         compressed.substr(0, compressed.size() / 2) + std::string(64, '\xff') +
             compressed.substr(compressed.size() / 2 + 64),
         AIParser::kMaxInflatedBytes, AIParser::kDetailInflateError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfWriter writer;
        // add() numbers the objects from 1 in order of the calls, and the references are written
        // out by hand, so these calls cannot be reordered. The chain runs from page 3 to
        // Illustrator piece 4, private dictionary 5 and stream 6.
        writer.add("<< /Type /Catalog /Pages 2 0 R >>");
        writer.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        writer.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                   "/PieceInfo << /Illustrator 4 0 R >> >>");
        writer.add("<< /Private 5 0 R >>");
        writer.add("<< /AIPrivateData1 6 0 R >>");
        // Length is the size of the data actually written, so the container itself is consistent
        // and it is the inflating that fails.
        writer.add(
            PdfWriter::stream("/Length " + std::to_string(c.data.size()) + " /Filter /FlateDecode", c.data));
        std::string path = folder.file("inflate.ai");
        dmxtest::WriteFileText(path, writer.build());
        PdfRun run;
        run.parser.setInflateLimit(c.limit);
        run.run(path);
        // A partial read still counts as success; the cause is found in statusDetail(), not in ok.
        EXPECT_TRUE(run.ok);
        EXPECT_EQ(run.parser.statusDetail(), c.detail);
        EXPECT_GT(run.count(), 0);
        EXPECT_LT(run.count(), paths);
        // A path cut off before its `f` must not be among the items kept, so each one has to show
        // the paint mode of a filled path.
        for (int i = 0; i < run.count(); ++i)
            ASSERT_EQ(run.parser.items().item(i)->profile->paintMode(), 1);
    }

    // Stopped before any item: nothing usable.
    PdfWriter writer;
    writer.add("<< /Type /Catalog /Pages 2 0 R >>");
    writer.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    writer.add("<< /Type /Page /PieceInfo << /Illustrator 4 0 R >> >>");
    writer.add("<< /Private 5 0 R >>");
    writer.add("<< /AIPrivateData1 6 0 R >>");
    // Forty bytes end before the first path is complete, and with no item to keep the same kind of
    // failure becomes status 2.
    std::string cut = compressed.substr(0, 40);
    writer.add(PdfWriter::stream("/Length 40 /Filter /FlateDecode", cut));
    dmxtest::WriteFileText(folder.file("early.ai"), writer.build());
    PdfRun early;
    early.run(folder.file("early.ai"));
    EXPECT_FALSE(early.ok);
    EXPECT_EQ(early.parser.status(), 2);
}

// Truncated and overwritten copies of a generated container: a clear
// status, never a crash or a hang.
TEST(PdfContainer, DamagedCopiesNeverBreakTheReader)
{
    dmxtest::TempFolder folder;
    std::string text = dmxtest::ReadFileText(ArtworkPath("drawing-ps2ai.ai"));
    IllustratorPdf pdf;
    size_t split = text.size() / 2;
    pdf.streams = {{text.substr(0, split), true, false}, {text.substr(split), false, true}};
    const std::string good = pdf.build();
    std::string path = folder.file("copy.ai");
    // More than 40 bytes are missing from the end of each copy, so the file's closing lines are
    // gone in all of them. The step of 29 keeps the number of parses down.
    for (size_t cut = 8; cut + 40 < good.size(); cut += 29) {
        dmxtest::WriteFileText(path, good.substr(0, cut));
        PdfRun run;
        run.run(path);
        EXPECT_FALSE(run.ok) << cut;
        EXPECT_EQ(run.parser.status(), 2) << cut;
    }
    std::mt19937 random(99);
    for (int round = 0; round < 400; ++round) {
        std::string data = good;
        int edits = 1 + round % 6;
        for (int k = 0; k < edits; ++k) {
            size_t at = random() % data.size();
            // Odd edits write a character that means something in PDF syntax, which tends to get
            // further into the reader than the arbitrary bytes of the even ones. The string has 16
            // characters, matching the % 16.
            if (k % 2)
                data[at] = "0123456789 <>/R\n"[random() % 16];
            else
                data[at] = static_cast<char>(random() & 0xff);
        }
        dmxtest::WriteFileText(path, data);
        PdfRun run;
        run.run(path, round % 2 == 1);
        // An edit may hit a byte that does not matter, so success is allowed; a failure must carry
        // status 2.
        if (!run.ok) {
            EXPECT_EQ(run.parser.status(), 2);
        }
    }
}

}  // namespace
