// The swatch libraries across dmxhost sessions: one process saves a swatch to its bin, the next
// opens the set-up window and closes it with OK, the next opens it from the effect-controls
// panel and cancels, and a fourth finds the swatch in its bin and its library's index. A swatch
// deleted from its bin in one process stays deleted in the later ones, and what the scene held
// stays in the scene. A window opened on a library whose swatch's image map is gone opens with no
// file dialog before it, and the swatch shows its missing-map mark.
#include "DmxhostFolderTest.h"
#include "tests/support/Screenshots.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct SwatchKindCase {
    const char* label;
    // The kind folder, also the index's name after its leading underscore.
    const char* folder;
    // The swatch name the save gives and the file's extension.
    const char* name;
    const char* extension;
    // Script lines that save the swatch (OK closes the window after them).
    const char* save;
    // Script lines that show the bin.
    const char* showBin;
    // Script lines that select the saved swatch in its bin (the item it came from in use) and
    // delete it, answering the question with Yes.
    const char* remove;
    // The inside of the bin's first cell and of the cell after it, as ImageMagick crops.
    const char* firstCell;
    const char* nextCell;
};

// Palette on, object mode, the red ball in the viewer.
#define DMX_PALETTE_BALL "click 248 62\nwait 300\nclick 137 424\nwait 300\nclick 390 269\nwait 300\n"
// The ball's material in the material editor (a double click on its face dock).
#define DMX_EDIT_BALL_MATERIAL DMX_PALETTE_BALL "click 118 471\nclick 118 471\nwait 300\n"
// "Save Material To Bin" from the material commands.
#define DMX_SAVE_MATERIAL "click 693 277\nchoose \"Save Material To Bin\"\nwait 300\n"
// Light mode, the lighting styles page.
#define DMX_LIGHTING_STYLES "key press L\nwait 300\nclick 546 63\nwait 300\n"

const SwatchKindCase kKinds[] = {
    {"Material", "Material Swatches", "Demo Red", ".qrm", DMX_EDIT_BALL_MATERIAL DMX_SAVE_MATERIAL,
     "click 248 62\nwait 300\nclick 536 63\nwait 300\n",
     // The ball selected, its face dock showing the material.
     DMX_PALETTE_BALL "click 536 63\nwait 300\nclick 477 102\nwait 300\nclick 702 62\n"
                      "choose \"Delete Selected Materials\"\nanswer 1\nwait 300\n",
     "40x40+449+54", "40x40+509+54"},
    {"ObjectStyle", "Object Style Swatches", "Frame Style", ".qrs",
     // The window frame's style, named in the prompt.
     "click 248 62\nwait 300\nclick 137 424\nwait 300\nclick 189 178\nwait 300\nclick 601 63\nwait 300\n"
     "click 699 61\nchoose \"Save Object Style\"\nanswer 1 text 1003 \"Frame Style\"\nwait 300\n",
     "click 248 62\nwait 300\nclick 601 63\nwait 300\n",
     // The window frame selected, its style the saved one.
     "click 248 62\nwait 300\nclick 137 424\nwait 300\nclick 189 178\nwait 300\nclick 601 63\nwait 300\n"
     "click 477 80\nwait 300\nclick 699 61\nchoose \"Delete Selected Object Styles\"\nanswer 1\nwait 300\n",
     "50x50+452+55", "50x50+525+55"},
    {"Light", "Light Swatches", "Light 1", ".qrl",
     // The light page's "Save Light To Bin" for the selected light.
     "key press L\nwait 300\nclick 471 63\nwait 300\nclick 684 271\nchoose \"Save Light To Bin\"\nwait 300\n",
     "click 111 423\nwait 300\nclick 471 63\nwait 300\n",
     "key press L\nwait 300\nclick 471 63\nwait 300\nclick 469 74\nwait 300\nclick 699 61\n"
     "choose \"Delete Selected Swatches\"\nanswer 1\nwait 300\n",
     "40x40+449+54", "40x40+509+54"},
    {"LightingStyle", "Lighting Style Swatches", "New Lighting Style.1", ".qri",
     DMX_LIGHTING_STYLES "click 699 61\nchoose \"Save Lighting Style\"\nwait 300\n", DMX_LIGHTING_STYLES,
     DMX_LIGHTING_STYLES "click 477 80\nwait 300\nclick 699 61\nchoose \"Delete Selected Lighting Styles\"\n"
                         "answer 1\nwait 300\n",
     "50x50+452+55", "50x50+452+135"},
};

const char kOK[] = "click 343 586\n";
const char kCancel[] = "click 262 586\n";

class SwatchSessionTest : public DmxhostFolderTest {
protected:
    SwatchSessionTest() : DmxhostFolderTest("dmxswatches") {}

    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    std::string KindFolder(const char* folder) const
    {
        return dir + "/Documents/Quorvane/3D Dimensiator Kestrin/Quorvane Swatches/" + folder;
    }
    static std::string Demo() { return "--project '" + std::string(DMX_TEST_DATA) + "/../../examples/demo.qrp'"; }
    // The set-up window of the project (the demo unless another is given, as dmxhost's option)
    // run by the script, by the host's dialog command or by the panel's set-up button; what
    // dmxhost printed into output when given.
    void Session(const std::string& script, const std::string& opening, const std::string& project = Demo(),
                 std::string* output = nullptr)
    {
        std::string out;
        ASSERT_EQ(Run("--quiet " + project + " --script " + script + " " + opening, &out), 0) << out;
        EXPECT_EQ(out.find("dmxwin:"), std::string::npos) << "every scripted step found its target: " << out;
        if (output)
            *output = out;
    }
    // The absolute path of a picture kept for people to look at among the screenshots (dmxhost
    // runs in the test's folder), an earlier run's removed.
    static std::string Kept(const std::string& name)
    {
        return std::filesystem::absolute(dmxtest::ScreenshotFile(name)).string();
    }
    // Colours ImageMagick counts in a part of a picture of the folder.
    int Colours(const std::string& picture, const std::string& crop)
    {
        std::string out;
        if (Shell("convert '" + picture + "' -crop " + crop + " +repage -format %k info:", &out) != 0)
            return -1;
        return std::atoi(out.c_str());
    }
    // The pixels of exactly that colour (#RRGGBB) in a part of a picture.
    int PixelsOf(const std::string& picture, const std::string& crop, const std::string& colour)
    {
        std::string out;
        if (Shell("convert '" + picture + "' -crop " + crop + " +repage -fill black +opaque '" + colour +
                      "' -fill white -opaque '" + colour + "' -format '%[fx:round(mean*w*h)]' info:",
                  &out) != 0)
            return -1;
        return std::atoi(out.c_str());
    }
};

class DmxhostSwatchSessions : public SwatchSessionTest, public ::testing::WithParamInterface<SwatchKindCase> {
protected:
    std::string Folder() const { return KindFolder(GetParam().folder); }
    std::string Index() const { return ReadPath(Folder() + "/_" + GetParam().folder + ".idx"); }
    std::string SwatchFile() const { return Folder() + "/" + GetParam().name + GetParam().extension; }
};

TEST_P(DmxhostSwatchSessions, ASavedSwatchStaysInItsBinThroughLaterWindowsClosedWithOKAndCancel)
{
    const SwatchKindCase& kind = GetParam();
    const std::string listed = std::string(kind.name) + "\n";
    Write("save.txt", std::string(kind.save) + kOK);
    Write("ok.txt", std::string("wait 300\n") + kOK);
    Write("cancel.txt", std::string("wait 300\n") + kCancel);
    Write("bin.txt", std::string(kind.showBin) + "screenshot \"bin.png\"\n" + kCancel);

    Session("save.txt", "dialog");
    ASSERT_EQ(Index(), listed);
    Session("ok.txt", "dialog");
    EXPECT_EQ(Index(), listed) << "after a later window closed with OK";
    Session("cancel.txt", "event draw event open-setup");
    EXPECT_EQ(Index(), listed) << "after a later window opened from the panel and cancelled";
    Session("bin.txt", "dialog");
    EXPECT_EQ(Index(), listed) << "after the window that shows the bin";
    EXPECT_NE(ReadPath(Folder() + "/" + kind.name + kind.extension), "");
    // The bin's first cell shows the swatch's picture; the next one is the empty cell's grey.
    EXPECT_GT(Colours("bin.png", kind.firstCell), 20) << "the bin shows no swatch";
    EXPECT_EQ(Colours("bin.png", kind.nextCell), 1);
}

TEST_P(DmxhostSwatchSessions, ADeletedSwatchStaysDeletedInLaterWindowsClosedWithOKAndCancel)
{
    const SwatchKindCase& kind = GetParam();
    // The pictures of the later windows and the frame.
    auto kept = [&](const std::string& what) {
        return Kept("swatch_deleted_" + what + "_" + kind.label + ".png");
    };
    struct Later {
        const char* label;
        const char* close;
        std::string picture;
    } const later[] = {{"OK", kOK, kept("ok")}, {"Cancel", kCancel, kept("cancel")}};
    const std::string frame = kept("frame");
    Write("save.txt", std::string(kind.save) + kOK);
    Write("delete.txt", std::string(kind.remove) + kOK);

    Session("save.txt", "dialog");
    ASSERT_EQ(Index(), std::string(kind.name) + "\n");
    Session("delete.txt", "dialog flatten deleted.flat");
    EXPECT_EQ(Index(), "");
    // Each later process reads the folders at its window's opening and writes them at its close.
    for (const Later& run : later) {
        Write("later.txt", std::string(kind.showBin) + "screenshot \"" + run.picture + "\"\n" + run.close);
        Session("later.txt", "dialog", "--flat deleted.flat");
        EXPECT_EQ(Index(), "") << "after a later window closed with " << run.label;
        EXPECT_EQ(Colours(run.picture, kind.firstCell), 1) << "the bin shows the deleted swatch: " << run.label;
    }
    EXPECT_NE(access(SwatchFile().c_str(), F_OK), 0) << SwatchFile();
    // The scene keeps what it used: the project saved after the delete renders as the demo does.
    std::string out;
    ASSERT_EQ(Run("--quiet " + Demo() + " render --size 160x120 --out demo.png", &out), 0) << out;
    ASSERT_EQ(Run("--quiet --flat deleted.flat render --size 160x120 --out '" + frame + "'", &out), 0) << out;
    EXPECT_EQ(Differing("demo.png", frame), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DmxhostSwatchSessions, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<SwatchKindCase>& info) { return info.param.label; });

// The set-up window opened on the demo with a material library whose swatch's colour map file is
// gone: the opening's read of the libraries asks for no image file, the window is the first thing
// shown, and the swatch stands in the bin with its missing-map mark.
TEST_F(SwatchSessionTest, TheWindowOpensOnASwatchWhoseMapIsGoneWithoutAskingForIt)
{
    const SwatchKindCase& material = kKinds[0];
    std::string out;
    ASSERT_EQ(Shell("mkdir maps && cp '" DMX_TEST_DATA "/swatches/red-64x73.jpg' maps/lost.jpg", &out), 0) << out;
    // The ball's material gets the picture as its colour map (through the well's file dialog) and
    // is saved to the bin.
    Write("map.txt", DMX_EDIT_BALL_MATERIAL "click 595 310\nwait 300\ntype \"maps/lost.jpg\"\nkey press Enter\n"
                                            "wait 300\n" DMX_SAVE_MATERIAL "click 343 586\n");
    Session("map.txt", "dialog");
    const std::string swatch = KindFolder(material.folder) + "/" + material.name + material.extension;
    ASSERT_NE(ReadPath(swatch).find(dir + "/maps/lost.jpg"), std::string::npos) << ReadPath(swatch);
    ASSERT_EQ(std::remove((dir + "/maps/lost.jpg").c_str()), 0);

    // The script's first line pictures the active window: a file dialog opened before the set-up
    // window would be it (and would take the script's clicks).
    const std::string opening = Kept("swatch_missing_map_opening.png"), bin = Kept("swatch_missing_map_bin.png");
    Write("open.txt",
          "screenshot \"" + opening + "\"\n" + material.showBin + "screenshot \"" + bin + "\"\n" + kCancel);
    Session("open.txt", "dialog", Demo(), &out);
    EXPECT_EQ(out.find("locate"), std::string::npos) << out;
    std::string size;
    EXPECT_EQ(Shell("identify -format '%w %h' '" + opening + "'", &size), 0) << size;
    EXPECT_EQ(size, "758 584") << "the first window shown is not the set-up window";
    // The swatch's picture in the first cell, and the mark's yellow at the cell's lower left.
    EXPECT_GT(Colours(bin, material.firstCell), 20) << "the bin shows no swatch";
    EXPECT_GT(PixelsOf(bin, "18x18+441+81", "#FAD214"), 20) << "the swatch shows no missing-map mark";
}

}  // namespace
