// The swatch libraries across dmxhost sessions: one process saves a swatch to its bin, the next
// opens the set-up window and closes it with OK, the next opens it from the effect-controls
// panel and cancels, and a fourth finds the swatch in its bin and its library's index.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    // The inside of the bin's first cell and of the cell after it, as ImageMagick crops.
    const char* firstCell;
    const char* nextCell;
};

// Palette on, object mode, the red ball in the viewer.
#define DMX_PALETTE_BALL "click 248 62\nwait 300\nclick 137 424\nwait 300\nclick 390 269\nwait 300\n"
// Light mode, the lighting styles page.
#define DMX_LIGHTING_STYLES "key press L\nwait 300\nclick 546 63\nwait 300\n"

const SwatchKindCase kKinds[] = {
    {"Material", "Material Swatches", "Demo Red", ".qrm",
     // The ball's face dock, "Save Material To Bin" from the material commands.
     DMX_PALETTE_BALL "click 118 471\nclick 118 471\nwait 300\nclick 693 277\n"
                      "choose \"Save Material To Bin\"\nwait 300\n",
     "click 248 62\nwait 300\nclick 536 63\nwait 300\n", "40x40+449+54", "40x40+509+54"},
    {"ObjectStyle", "Object Style Swatches", "Frame Style", ".qrs",
     // The window frame's style, named in the prompt.
     "click 248 62\nwait 300\nclick 137 424\nwait 300\nclick 189 178\nwait 300\nclick 601 63\nwait 300\n"
     "click 699 61\nchoose \"Save Object Style\"\nanswer 1 text 1003 \"Frame Style\"\nwait 300\n",
     "click 248 62\nwait 300\nclick 601 63\nwait 300\n", "50x50+452+55", "50x50+525+55"},
    {"Light", "Light Swatches", "Light 1", ".qrl",
     // The light page's "Save Light To Bin" for the selected light.
     "key press L\nwait 300\nclick 471 63\nwait 300\nclick 684 271\nchoose \"Save Light To Bin\"\nwait 300\n",
     "click 111 423\nwait 300\nclick 471 63\nwait 300\n", "40x40+449+54", "40x40+509+54"},
    {"LightingStyle", "Lighting Style Swatches", "New Lighting Style.1", ".qri",
     DMX_LIGHTING_STYLES "click 699 61\nchoose \"Save Lighting Style\"\nwait 300\n", DMX_LIGHTING_STYLES,
     "50x50+452+55", "50x50+452+135"},
};

const char kOK[] = "click 343 586\n";
const char kCancel[] = "click 262 586\n";

class DmxhostSwatchSessions : public DmxhostFolderTest, public ::testing::WithParamInterface<SwatchKindCase> {
protected:
    DmxhostSwatchSessions() : DmxhostFolderTest("dmxswatches") {}

    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    std::string Folder() const
    {
        return dir + "/Documents/Quorvane/3D Dimensiator Kestrin/Quorvane Swatches/" + GetParam().folder;
    }
    std::string Index() const { return ReadPath(Folder() + "/_" + GetParam().folder + ".idx"); }
    // The demo project's set-up window run by the script, by the host's dialog command or by the
    // panel's set-up button.
    void Session(const std::string& script, const std::string& opening)
    {
        std::string out;
        ASSERT_EQ(Run("--quiet --project '" + std::string(DMX_TEST_DATA) + "/../../examples/demo.qrp' --script " +
                          script + " " + opening,
                      &out),
                  0)
            << out;
        EXPECT_EQ(out.find("dmxwin:"), std::string::npos) << "every scripted step found its target: " << out;
    }
    // Colours ImageMagick counts in a part of a picture of the folder.
    int Colours(const std::string& picture, const std::string& crop)
    {
        std::string out;
        if (Shell("convert '" + picture + "' -crop " + crop + " +repage -format %k info:", &out) != 0)
            return -1;
        return std::atoi(out.c_str());
    }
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

INSTANTIATE_TEST_SUITE_P(Kinds, DmxhostSwatchSessions, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<SwatchKindCase>& info) { return info.param.label; });

}  // namespace
