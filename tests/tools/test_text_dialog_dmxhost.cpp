// The text dialog through dmxhost: a script opens the set-up window of an empty scene, creates
// a text with the object page's creation menu, chooses DejaVu Sans Bold in the font menu by its
// item texts, types "Hello" into the text dialog and presses OK, selects every object, shows the
// vector object page (the default style's "Bevel, Medium" edge) and closes the set-up window
// with OK; the frame is rendered and the project flattened, and a resetup of the flat
// data flattens to the same bytes.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Screenshots.h"

namespace {

class DmxhostTextDialog : public DmxhostFolderTest {
protected:
    DmxhostTextDialog() : DmxhostFolderTest("dmxtext") {}
    // Writes a script that opens the text dialog from the object page's creation menu, chooses
    // the family and style in the font menu, types the text and closes both windows with OK.
    void writeTextScript(const std::string& name, const std::string& family, const std::string& text)
    {
        std::ofstream(dir + "/" + name)
            << "click 136 423\nclick 129 448\nchoose \"Create Text Object...\"\nwait 300\n"
               "click 208 136\nchoose \"" +
                   family + "\" \"Bold\"\nclick 300 300\ntype \"" + text +
                   "\"\nwait 300\nclick 818 137\nwait 500\nclick 343 586\n";
    }
};

TEST_F(DmxhostTextDialog, AScriptTypesATextInTheChosenFontAndTheFrameShowsIt)
{
    const std::string data = DMX_TEST_DATA;
    std::string out;
    // The script saves its pictures into out/, as when a person runs it from the top folder.
    ASSERT_EQ(Shell("mkdir -p out", &out), 0) << out;
    ASSERT_EQ(
        Run("--quiet --project '" + data + "/text_dialog_empty.qrp' --script '" + data +
                "/text_dialog_hello.txt' dialog render --quality full --out hello.png flatten a.flat setdown",
            &out),
        0)
        << out;
    EXPECT_EQ(out.find("dmxwin:"), std::string::npos) << "every scripted step found its target: " << out;
    const std::string flat = ReadPath(dir + "/a.flat");
    EXPECT_NE(flat.find("TextBlock"), std::string::npos);
    for (const char* c : {"Char 72", "Char 101", "Char 108", "Char 111"})
        EXPECT_NE(flat.find(c), std::string::npos) << c;
    // The font chosen in the menu by its texts: DejaVu Sans Bold's file.
    EXPECT_NE(flat.find("fontName \"DejaVu Sans Bold\""), std::string::npos);
    EXPECT_NE(flat.find("DejaVuSans-Bold.ttf"), std::string::npos);
    // The characters' style has the bevel on its outside and (tracking it) hole edges.
    EXPECT_NE(flat.find("perim \"Bevel, Medium\""), std::string::npos);
    EXPECT_NE(flat.find("name \"Bevel, Medium\""), std::string::npos);
    std::string size;
    Shell("identify -format '%w %h' '" + dir + "/hello.png'", &size);
    EXPECT_EQ(size, "640 480");
    // The letters are bevelled: their lit edges bring highlights and many shades into the middle
    // band (the same letters without the bevel show two flat shades, about 40 colours, and no
    // grey level above 0.55).
    std::string colours, brightest;
    Shell("convert '" + dir + "/hello.png' -crop 640x120+0+200 -unique-colors -format '%w' info:", &colours);
    EXPECT_GT(std::atoi(colours.c_str()), 500) << colours;
    Shell("convert '" + dir + "/hello.png' -crop 640x120+0+200 -colorspace gray -format '%[fx:maxima]' info:",
          &brightest);
    EXPECT_GT(std::atof(brightest.c_str()), 0.8) << brightest;
    Shell("identify -format '%w %h' '" + dir + "/out/setup_bevelled_text.png'", &size);
    EXPECT_FALSE(size.empty()) << "the script's picture of the page after the bevel";
    Shell("identify -format '%w %h' '" + dir + "/out/text_dialog_dmxhost.png'", &size);
    EXPECT_FALSE(size.empty()) << "the script's picture of the text dialog";

    // Read back and flattened again: the same bytes.
    ASSERT_EQ(Run("--quiet resetup a.flat flatten b.flat setdown", &out), 0) << out;
    const std::string again = ReadPath(dir + "/b.flat");
    EXPECT_EQ(again.size(), flat.size());
    EXPECT_TRUE(again == flat) << "b.flat differs from a.flat";
}

// The items a script's mistake lists as there: the quoted texts after "the items there:".
std::vector<std::string> ListedItems(const std::string& said)
{
    std::vector<std::string> items;
    const std::size_t there = said.find("the items there:");
    if (there == std::string::npos)
        return items;
    const std::size_t end = said.find('\n', there);
    for (std::size_t at = said.find('"', there); at < end; at = said.find('"', at + 1)) {
        const std::size_t close = said.find('"', at + 1);
        if (close >= end)
            break;
        items.push_back(said.substr(at + 1, close - at - 1));
        at = close;
    }
    return items;
}

// Debian's fonts-liberation under one "Liberation" submenu: Sans and Serif (and Mono, Sans
// Narrow) each have a "Bold", so the items are named after the submenu's title, none alike; the
// script reaches Liberation Serif Bold by what the submenu shows, and the text is set in it.
TEST_F(DmxhostTextDialog, TheLiberationSubmenuNamesEachFontApart)
{
    if (!std::ifstream("/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf") ||
        !std::ifstream("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"))
        GTEST_SKIP() << "fonts-liberation is not installed";
    const std::string open = "click 136 423\nclick 129 448\nchoose \"Create Text Object...\"\nwait 300\n"
                             "click 208 136\n";
    const std::string data = DMX_TEST_DATA;
    std::string out;
    // A text that is not there makes the script's mistake list the submenu's items.
    std::ofstream(dir + "/list.txt") << open << "choose \"Liberation\" \"No Such Style\"\n";
    EXPECT_EQ(Run("--quiet --project '" + data + "/text_dialog_empty.qrp' --script list.txt dialog", &out), 1)
        << out;
    const std::vector<std::string> items = ListedItems(out);
    EXPECT_GE(items.size(), 8u) << out;
    const std::set<std::string> apart(items.begin(), items.end());
    EXPECT_EQ(apart.size(), items.size()) << "two items of the submenu read alike: " << out;
    for (const char* item : {"Sans", "Sans Bold", "Serif", "Serif Bold"})
        EXPECT_TRUE(apart.count(item)) << item << "\n" << out;

    const std::string shot = std::filesystem::absolute(dmxtest::ScreenshotFile("font_menu_liberation.png"));
    std::ofstream(dir + "/serif.txt") << open << "answer 0 item \"Liberation\" \"Serif Bold\" screenshot \""
                                      << shot
                                      << "\"\nclick 300 300\ntype \"Hello\"\nwait 300\nclick 818 137\nwait 500\n"
                                         "click 343 586\n";
    ASSERT_EQ(
        Run("--quiet --project '" + data + "/text_dialog_empty.qrp' --script serif.txt dialog flatten a.flat",
            &out),
        0)
        << out;
    const std::string flat = ReadPath(dir + "/a.flat");
    EXPECT_NE(flat.find("fontName \"Liberation Serif Bold\""), std::string::npos) << out;
    EXPECT_NE(flat.find("LiberationSerif-Bold.ttf"), std::string::npos);
    // The open submenu as the script saw it, beside the menu.
    std::string size;
    Shell("identify -format '%w %h' '" + shot.substr(0, shot.size() - 4) + "-submenu.png'", &size);
    EXPECT_FALSE(size.empty()) << "the picture of the Liberation submenu";
}

// A font whose file is not there (the fonts' folder named by SystemRoot, long, holds none): the
// message box says the file is not found and names it, and the long path is broken over the
// box's lines rather than running off its edge.
TEST_F(DmxhostTextDialog, AFontFileThatIsNotThereIsToldWithItsWholePath)
{
    const std::string root = dir + "/" + std::string(100, 'r');
    ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
    const std::string shot = std::filesystem::absolute(dmxtest::ScreenshotFile("font_file_not_found.png"));
    std::ofstream(dir + "/missing.txt")
        << "click 136 423\nclick 129 448\nchoose \"Create Text Object...\"\nwait 300\n"
           "click 208 136\nchoose \"DejaVu Sans\" \"Bold\"\nclick 300 300\ntype \"Hello\"\nwait 300\n"
           "click 818 137\nanswer 1 screenshot \""
        << shot << "\"\nwait 500\nclick 343 586\n";
    const std::string data = DMX_TEST_DATA;
    std::string out;
    EXPECT_EQ(Shell("SystemRoot='" + root + "' '" DMXHOST_PATH "' --quiet --project '" + data +
                        "/text_dialog_empty.qrp' --script missing.txt dialog",
                    &out),
              1)
        << out;
    const std::string file = root + "/system32/truetype/dejavu/DejaVuSans-Bold.ttf";
    EXPECT_NE(out.find("message box \"Attention !\": \"The font \"DejaVu Sans Bold\" cannot be read (file \"" +
                       file + "\"): The font file is not found."),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("holds no glyphs"), std::string::npos) << out;
    // The text's lines in the box, between the caption and the button: the sentence before the
    // path, the path over more than one line (it is three times as wide as the box), the rest.
    std::string size, rows;
    ASSERT_EQ(Shell("identify -format '%w %h' '" + shot + "'", &size), 0) << size;
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "%d %d", &w, &h), 2) << size;
    // Each row's mean grey level (the face colour is 232), one row a line.
    Shell("convert '" + shot + "' -crop " + std::to_string(w - 30) + "x" + std::to_string(h - 80) +
              "+15+30 +repage -colorspace gray -scale '1x!' -depth 8 txt:-",
          &rows);
    int lines = 0;
    bool inLine = false;
    std::istringstream listing(rows);
    std::string row;
    while (std::getline(listing, row)) {
        const size_t open = row.find('(');
        if (row.empty() || row[0] == '#' || open == std::string::npos)
            continue;
        const bool ink = std::atoi(row.c_str() + open + 1) < 225;
        lines += ink && !inLine ? 1 : 0;
        inLine = ink;
    }
    EXPECT_GE(lines, 4) << rows;
}

TEST_F(DmxhostTextDialog, TextMadeWithTheDefaultStyleHasSides)
{
    // The empty scene's default style names no edge profile; text made in it and left with that
    // style takes the default edge, so its letters have sides.
    writeTextScript("plain.txt", "DejaVu Sans", "Hello");
    const std::string data = DMX_TEST_DATA;
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + data +
                      "/text_dialog_empty.qrp' --script plain.txt dialog render --quality full --out plain.png "
                      "flatten a.flat setdown",
                  &out),
              0)
        << out;
    const std::string flat = ReadPath(dir + "/a.flat");
    const std::size_t style = flat.find("name \"defaultObjXStyle\"");
    ASSERT_NE(style, std::string::npos);
    const std::size_t end = flat.find("end ObjectXStyle", style);
    EXPECT_NE(flat.substr(style, end - style).find("perim \"Bevel, Medium\""), std::string::npos);
    EXPECT_NE(flat.find("name \"Bevel, Medium\""), std::string::npos);
    // The sides' lit edges bring many shades into the letters' band (front and back faces alone
    // show two flat shades, about 40 colours).
    std::string colours;
    Shell("convert '" + dir + "/plain.png' -crop 640x120+0+200 -unique-colors -format '%w' info:", &colours);
    EXPECT_GT(std::atoi(colours.c_str()), 500) << colours;
}

// The box of the picture's pixels that differ from its corner's colour: left, top, right, bottom.
std::vector<int> ContentBox(const std::string& geometry)
{
    int w = 0, h = 0, x = 0, y = 0;
    if (std::sscanf(geometry.c_str(), "%dx%d+%d+%d", &w, &h, &x, &y) != 4)
        return {};
    return {x, y, x + w, y + h};
}

TEST_F(DmxhostTextDialog, SerifTextWithAMediumBevelRendersWithoutSpikes)
{
    // "Quality 3D" in DejaVu Serif Bold at the dialog's 72 points with the default edge
    // ("Bevel, Medium"), wider than the serif's thin strokes, rendered at 1920 x 1080 in full
    // and in draft.  No section is reported broken, and nothing pokes out of the letters: the
    // lit pixels of both renders fill the same box, which lies well inside the frame with the
    // text's proportions (a spike or a wall turned inside out reaches beyond the letters in one
    // render or the other).
    writeTextScript("quality.txt", "DejaVu Serif", "Quality 3D");
    const std::string data = DMX_TEST_DATA;
    std::string out;
    ASSERT_EQ(Run("--quiet --size 1920x1080 --project '" + data +
                      "/text_dialog_empty.qrp' --script quality.txt dialog render --quality full --out full.png "
                      "render --quality draft --out draft.png flatten a.flat setdown",
                  &out),
              0)
        << out;
    EXPECT_EQ(out.find("dmxwin:"), std::string::npos) << out;
    EXPECT_EQ(out.find("bad hole path."), std::string::npos) << out;
    EXPECT_EQ(out.find("bad sweep profile"), std::string::npos) << out;
    const std::string flat = ReadPath(dir + "/a.flat");
    EXPECT_NE(flat.find("fontName \"DejaVu Serif Bold\""), std::string::npos);
    EXPECT_NE(flat.find("perim \"Bevel, Medium\""), std::string::npos);
    std::vector<std::vector<int>> boxes;
    for (const char* name : {"full.png", "draft.png"}) {
        SCOPED_TRACE(name);
        std::string size, geometry;
        Shell(std::string("identify -format '%w %h' ") + name, &size);
        EXPECT_EQ(size, "1920 1080");
        Shell(std::string("convert ") + name + " -fuzz 3% -format '%@' info:", &geometry);
        std::vector<int> box = ContentBox(geometry);
        ASSERT_EQ(box.size(), 4u) << geometry;
        // Clear of the frame's edges by a tenth of its height.
        EXPECT_GT(box[0], 108);
        EXPECT_GT(box[1], 108);
        EXPECT_LT(box[2], 1920 - 108);
        EXPECT_LT(box[3], 1080 - 108);
        // Ten letters in perspective: between twice and three times as wide as high.
        double aspect = static_cast<double>(box[2] - box[0]) / std::max(1, box[3] - box[1]);
        EXPECT_GT(aspect, 2.0) << geometry;
        EXPECT_LT(aspect, 3.0) << geometry;
        boxes.push_back(box);
    }
    ASSERT_EQ(boxes.size(), 2u);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(boxes[0][k], boxes[1][k], 4) << "side " << k << " of the full and draft renders' boxes";
}

TEST_F(DmxhostTextDialog, AnotherEdgeIsChosenThroughTheMarkedSubmenu)
{
    // With the default style's edge set, the outside edge menu marks the submenu holding it:
    // its title reads ">Bevels", and the scripted user chooses by the title as shown.
    std::ofstream(dir + "/edge.txt")
        << "click 136 423\nclick 129 448\nchoose \"Create Text Object...\"\nwait 300\n"
           "click 208 136\nchoose \"DejaVu Sans\" \"Bold\"\nclick 300 300\n"
           "type \"Hello\"\nwait 300\nclick 818 137\nwait 500\n"
           "key down Control\nkey press A\nkey up Control\nwait 300\n"
           "click 475 62\nwait 300\nclick 681 145\nchoose \">Bevels\" \"Round Edges, Small\"\nwait 300\n"
           "click 343 586\n";
    const std::string data = DMX_TEST_DATA;
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + data + "/text_dialog_empty.qrp' --script edge.txt dialog flatten e.flat",
                  &out),
              0)
        << out;
    const std::string flat = ReadPath(dir + "/e.flat");
    const std::size_t style = flat.find("name \"defaultObjXStyle\"");
    ASSERT_NE(style, std::string::npos);
    const std::size_t end = flat.find("end ObjectXStyle", style);
    EXPECT_NE(flat.substr(style, end - style).find("perim \"Round Edges, Small\""), std::string::npos);
}

// Where the text dialog opens is printed as the set-up window's place is: its client area and its
// close box. The picture of the dialog has the size of that client area and its frame, and a click
// in the middle of the printed close box closes the dialog as Cancel (no text is made).
TEST_F(DmxhostTextDialog, TheTextDialogsPlaceIsPrintedAndItsCloseBoxIsWhereItSays)
{
    const std::string data = DMX_TEST_DATA;
    const std::string open = "click 136 423\nclick 129 448\nchoose \"Create Text Object...\"\nwait 300\n";
    const std::string shot = std::filesystem::absolute(dmxtest::ScreenshotFile("text_dialog_placed.png"));
    std::ofstream(dir + "/place.txt") << open << "screenshot \"" << shot
                                      << "\"\nclick 818 137\nwait 500\nclick 343 586\n";
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + data + "/text_dialog_empty.qrp' --script place.txt dialog", &out), 0)
        << out;
    const std::string said = "  dialog \"Create 3D Text\" opened: client area at ";
    const size_t at = out.find(said);
    ASSERT_NE(at, std::string::npos) << out;
    int x = 0, y = 0, w = 0, h = 0, bx = 0, by = 0, bw = 0, bh = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at + said.size(), "%d, %d, %d x %d; close box at %d, %d, %d x %d", &x, &y,
                          &w, &h, &bx, &by, &bw, &bh),
              8)
        << out;
    // The OK button the script clicked lies in the client area, the close box above it.
    EXPECT_TRUE(818 >= x && 818 < x + w && 137 >= y && 137 < y + h) << out;
    EXPECT_GT(bw, 0);
    EXPECT_LT(by + bh, y);
    std::string size;
    Shell("identify -format '%w %h' '" + shot + "'", &size);
    int pw = 0, ph = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "%d %d", &pw, &ph), 2) << size;
    EXPECT_GE(pw, w);
    EXPECT_GT(ph, h + (y - by));

    std::ofstream(dir + "/close.txt") << open << "click " << bx + bw / 2 << " " << by + bh / 2
                                      << "\nwait 500\nclick 343 586\n";
    ASSERT_EQ(
        Run("--quiet --project '" + data + "/text_dialog_empty.qrp' --script close.txt dialog flatten c.flat",
            &out),
        0)
        << out;
    EXPECT_EQ(out.find("dmxwin:"), std::string::npos) << "the click found the close box: " << out;
    EXPECT_NE(out.find("set-up window closed: OK (its OK button)"), std::string::npos) << out;
    EXPECT_EQ(ReadPath(dir + "/c.flat").find("TextBlock"), std::string::npos) << "the text dialog was cancelled";
}

}  // namespace
