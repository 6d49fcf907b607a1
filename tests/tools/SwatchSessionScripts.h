// The scripts that save one swatch of each kind to its bin in the demo project's set-up window,
// show the bin again, and close the window, for the dmxhost tests of the swatch libraries.
#pragma once

#include <fstream>
#include <string>

#include "DmxhostFolderTest.h"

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

// A test folder whose HOME holds the swatch libraries that the sessions change.
class DmxhostSwatchFolderTest : public DmxhostFolderTest {
protected:
    explicit DmxhostSwatchFolderTest(const char* prefix) : DmxhostFolderTest(prefix) {}

    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    std::string KindFolder(const SwatchKindCase& kind) const
    {
        return dir + "/Documents/Quorvane/3D Dimensiator Kestrin/Quorvane Swatches/" + kind.folder;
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
};
