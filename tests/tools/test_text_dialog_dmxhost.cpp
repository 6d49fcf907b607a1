// The text dialog through dmxhost: a script opens the set-up window of an empty scene, creates
// a text with the object page's creation menu, chooses DejaVu Sans Bold in the font menu by its
// item texts, types "Hello" into the text dialog and presses OK, selects every object, shows the
// vector object page (the default style's "Bevel, Medium" edge) and closes the set-up window
// with OK; the frame is rendered and the project flattened, and a resetup of the flat
// data flattens to the same bytes.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class DmxhostTextDialog : public DmxhostFolderTest {
protected:
    DmxhostTextDialog() : DmxhostFolderTest("dmxtext") {}
};

TEST_F(DmxhostTextDialog, AScriptTypesATextInTheChosenFontAndTheFrameShowsIt)
{
    const std::string data = DMX_TEST_DATA;
    std::string out;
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
    Shell("identify -format '%w %h' '" + dir + "/setup_bevelled_text.png'", &size);
    EXPECT_FALSE(size.empty()) << "the script's picture of the page after the bevel";
    Shell("identify -format '%w %h' '" + dir + "/text_dialog_dmxhost.png'", &size);
    EXPECT_FALSE(size.empty()) << "the script's picture of the text dialog";

    // Read back and flattened again: the same bytes.
    ASSERT_EQ(Run("--quiet resetup a.flat flatten b.flat setdown", &out), 0) << out;
    const std::string again = ReadPath(dir + "/b.flat");
    EXPECT_EQ(again.size(), flat.size());
    EXPECT_TRUE(again == flat) << "b.flat differs from a.flat";
}

TEST_F(DmxhostTextDialog, TextMadeWithTheDefaultStyleHasSides)
{
    // The empty scene's default style names no edge profile; text made in it and left with that
    // style takes the default edge, so its letters have sides.
    std::ofstream(dir + "/plain.txt")
        << "click 136 423\nclick 129 448\nchoose \"Create Text Object...\"\nwait 300\n"
           "click 208 136\nchoose \"DejaVu Sans\" \"Bold\"\nclick 300 300\n"
           "type \"Hello\"\nwait 300\nclick 818 137\nwait 500\nclick 343 586\n";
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

}  // namespace
