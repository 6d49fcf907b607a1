// The scripts that save one swatch of each kind to its bin in the demo project's set-up window,
// show the bin again, and close the window, for the dmxhost tests of the swatch libraries.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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
    static std::string Project() { return std::string(DMX_TEST_DATA) + "/../../examples/demo.qrp"; }
    static std::string Demo() { return "--project '" + Project() + "'"; }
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
    // What runs a command as an ordinary user, for whom a file's mode forbids a write: "" when the
    // test is not the superuser, else setpriv to "nobody", who is given the test's folder; false
    // with the reason when no ordinary user can run dmxhost here.
    bool OrdinaryUser(std::string* user, std::string* why)
    {
        user->clear();
        if (geteuid() != 0)
            return true;
        *user = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
        // The folders from this process's own (the one that holds the temporary folder) down to
        // the test's are made for their owner alone: others may pass through them now.
        const char* temporary = std::getenv("TMPDIR");
        const std::string own =
            std::filesystem::path(temporary && *temporary ? temporary : "/tmp").parent_path().string();
        for (std::filesystem::path p = dir; p.string().size() >= own.size() && p.string().rfind(own, 0) == 0;
             p = p.parent_path()) {
            struct stat info {};
            if (stat(p.c_str(), &info) == 0 && !(info.st_mode & S_IXOTH))
                chmod(p.c_str(), (info.st_mode & 07777) | S_IXOTH);
            if (p.string() == own)
                break;
        }
        if (Shell("chown -R nobody:nogroup . && " + *user + "test -x '" DMXHOST_PATH "' && " + *user +
                      "test -r '" + Project() + "' && " + *user + "test -w '" + dir + "'",
                  why) == 0)
            return true;
        *why = "no ordinary user can run dmxhost here (setpriv to nobody, who must reach the build and own "
               "the test's folder): " +
               *why;
        return false;
    }
    // The light library of an ordinary user who has saved the demo's light to the bin once.
    struct UserLights {
        std::string user;     // what runs a command as that user
        std::string dmxhost;  // dmxhost on the demo's project, as that user
        std::string folder, index;
    };
    // False with the reason when there is no ordinary user to run as.
    bool SaveLightAsUser(UserLights* lights, std::string* why)
    {
        if (!OrdinaryUser(&lights->user, why))
            return false;
        const SwatchKindCase& light = kKinds[2];
        lights->folder = KindFolder(light);
        lights->index = lights->folder + "/_Light Swatches.idx";
        lights->dmxhost = lights->user + "'" DMXHOST_PATH "' --quiet --project '" + Project() + "' ";
        Write("save.txt", std::string(light.save) + kOK);
        std::string out;
        EXPECT_EQ(Shell(lights->dmxhost + "--script save.txt dialog", &out), 0) << out;
        EXPECT_EQ(ReadPath(lights->index), std::string(light.name) + "\n");
        return true;
    }
};
