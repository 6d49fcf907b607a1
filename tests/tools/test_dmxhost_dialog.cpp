// dmxhost's dialog step as a person runs it: the set-up window of the demo project opened by Do
// Dialog, a scripted drag that tumbles the camera, screenshots read back by ImageMagick, OK and
// Cancel with the flattened project compared, and a script that stops before closing.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class DmxhostDialog : public DmxhostFolderTest {
protected:
    DmxhostDialog() : DmxhostFolderTest("dmxdialog") {}

    static std::string Demo() { return std::string(DMX_TEST_DATA) + "/../../examples/demo.qrp"; }

    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    std::string Read(const std::string& name) { return ReadPath(dir + "/" + name); }

    // The value after a keyword in the block that follows the line holding marker.
    static double ValueAfter(const std::string& text, const std::string& marker, const std::string& keyword)
    {
        const size_t at = text.find(marker);
        if (at == std::string::npos)
            return 1e9;
        const size_t key = text.find(keyword, at);
        if (key == std::string::npos)
            return 1e9;
        return std::atof(text.c_str() + key + keyword.size());
    }
    // The text without empty lines and without the lines holding either word.
    static std::string Without(const std::string& text, const std::string& a, const std::string& b)
    {
        std::istringstream in(text);
        std::string line, out;
        while (std::getline(in, line))
            if (!line.empty() && line.find(a) == std::string::npos && line.find(b) == std::string::npos)
                out += line + "\n";
        return out;
    }
    std::string Identify(const std::string& file)
    {
        std::string out;
        Shell("identify -format '%w %h' '" + file + "'", &out);
        return out;
    }
};

// The demo's set-up window opens with its client area at 13, 51 and its viewer at 22, 75, 416 x 321.
const char kTumble[] = "down 150 200\nmove 200 200\nmove 254 200\nup 254 200\n";
const char kOK[] = "click 343 586\n";
const char kCancel[] = "click 262 586\n";
const char kNewScene[] = "key down Control\nkey press N\nkey up Control\n";

TEST_F(DmxhostDialog, ADragTumblesTheCameraAndOKKeepsItForTheSetUpWindow)
{
    Write("tumble.txt", std::string(kTumble) + "screenshot \"setup.png\"\n" + kOK);
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Demo() + "' --script tumble.txt dialog flatten after.flat", &out), 0)
        << out;
    EXPECT_NE(out.find("do dialog: result 0"), std::string::npos) << out;
    EXPECT_NE(out.find("set-up window: client area at 13, 51, 750 x 557; viewer at 22, 75, 416 x 321\n"
                       "  set-up window closed: OK (its OK button)\n"),
              std::string::npos)
        << out;
    const std::string flat = Read("after.flat");
    // 30 degrees less 200 degrees across the viewer's width for 104 pixels.
    EXPECT_NEAR(ValueAfter(flat, "##DimenCurrentCameraView##", "Tumble-left-right"), 30.0 - 200.0 * 104 / 416,
                0.2);
    // The scene's camera is the panel's again.
    EXPECT_NEAR(ValueAfter(flat, "\"dflt_cam\"", "tumble-left-right"), 30.0, 1e-6);
    // OK keeps the scene's objects.
    EXPECT_NE(flat.find("\"Framed Window\""), std::string::npos);
    EXPECT_NE(flat.find("\"Red Ball\""), std::string::npos);
    // The window as ImageMagick reads it: frame and caption around the 750 x 557 client area.
    EXPECT_EQ(Identify(dir + "/setup.png"), "758 584");
}

// The object blocks ("begin ObjectX" ... "end ObjectX", and the same for ObjectP) of a flat.
std::string ObjectLines(const std::string& flat)
{
    std::string out;
    for (const char* kind : {"ObjectX", "ObjectP"}) {
        for (size_t at = flat.find(std::string("begin ") + kind); at != std::string::npos;
             at = flat.find(std::string("begin ") + kind, at + 1)) {
            const size_t end = flat.find(std::string("end ") + kind, at);
            out += flat.substr(at, end == std::string::npos ? std::string::npos : end - at);
        }
    }
    return out;
}

TEST_F(DmxhostDialog, ATumbleAndOKChangesNoObject)
{
    // The drag makes the viewer build the objects for the first time; the objects written after
    // OK are those the project was read with, and no number is written as "-0".
    Write("tumble.txt", std::string(kTumble) + kOK);
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Demo() +
                      "' --script tumble.txt resetup flatten base.flat resetup dialog flatten t.flat",
                  &out),
              0)
        << out;
    const std::string base = Read("base.flat"), after = Read("t.flat");
    ASSERT_NE(ObjectLines(base).find("\"Framed Window\""), std::string::npos);
    ASSERT_NE(ObjectLines(base).find("\"Red Ball\""), std::string::npos);
    EXPECT_TRUE(ObjectLines(after) == ObjectLines(base)) << ObjectLines(after);
    EXPECT_EQ(after.find("-0.000000"), std::string::npos);
    EXPECT_NE(after.find("Tumble-left-right -20."), std::string::npos) << "the camera turned";
}

TEST_F(DmxhostDialog, CancelAfterANewScenePutsTheProjectBack)
{
    Write("cancel.txt", std::string(kTumble) + kNewScene + kCancel);
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Demo() +
                      "' --script cancel.txt resetup flatten a.flat resetup dialog flatten b.flat",
                  &out),
              0)
        << out;
    EXPECT_NE(out.find("  set-up window closed: Cancel (its Cancel button)\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("closed: OK"), std::string::npos) << out;
    const std::string a = Read("a.flat"), b = Read("b.flat");
    ASSERT_FALSE(a.empty());
    // Only the window's placement, which closing stores, tells them apart.
    EXPECT_TRUE(Without(a.substr(8), "OptionsWindowPos", "OptionsWindowSize") ==
                Without(b.substr(8), "OptionsWindowPos", "OptionsWindowSize"));
    EXPECT_NE(b.find("Framed Window"), std::string::npos) << "the demo's objects are back";
}

TEST_F(DmxhostDialog, CancelAfterADialogClosedWithOKLeavesTheProjectByteForByte)
{
    // The first window closes with OK; the second tumbles, starts a new scene and is cancelled.
    Write("twice.txt", std::string(kOK) + kTumble + kNewScene + kCancel);
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Demo() +
                      "' --script twice.txt dialog flatten a.flat resetup dialog flatten b.flat",
                  &out),
              0)
        << out;
    const std::string a = Read("a.flat"), b = Read("b.flat");
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the working cameras' aspect and every other byte come back";
}

TEST_F(DmxhostDialog, TheLensDialogAboutBoxAndPreferencesOpenFromTheWindow)
{
    // The render page's lens menu (camera mode, the opening one) chooses "Other...", the last item:
    // the lens dialog (client at 417, 231) takes 120 mm. Alt with "?" shows the About box, which a
    // click closes. The object mode button shows the object list page, whose "User Prefs" opens the
    // preferences (client at 327, 116), closed by their OK. Then OK closes the window.
    Write("small.txt", "click 135 490\nkey press Up\nkey press Enter\n"
                       "click 509 280\nkey press End\nkey press Backspace\nkey press Backspace\n"
                       "key press Backspace\ntype \"120\"\nscreenshot \"lens.png\"\nclick 549 319\n"
                       "key down Alt\nclick 205 586\nkey up Alt\nscreenshot \"about.png\"\nclick 500 380\n"
                       "click 136 423\nclick 132 499\nscreenshot \"prefs.png\"\nclick 516 511\n" +
                           std::string(kOK));
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Demo() + "' --script small.txt dialog flatten small.flat", &out), 0)
        << out;
    EXPECT_EQ(out.find("ran out"), std::string::npos) << "every window closed by its own button: " << out;
    EXPECT_EQ(Identify(dir + "/lens.png"), "196 140");
    EXPECT_EQ(Identify(dir + "/about.png"), "620 260");
    EXPECT_EQ(Identify(dir + "/prefs.png"), "376 486");
    // The lens typed in the dialog reached the current view.
    EXPECT_NE(Read("small.flat").find("Lens-type \"#120\""), std::string::npos);
}

TEST_F(DmxhostDialog, AScriptThatStopsLeavesItsScreenshotAtOnceAndClosesAsCancel)
{
    // The tumble, then the light mode (the L key): the window left open is pictured as soon as it
    // waits for input, without the idle wait and without a complaint of the script's end.
    Write("stop.txt", std::string(kTumble) + "key press L\nwait 300\n");
    std::string out;
    ASSERT_EQ(
        Run("--quiet --project '" + Demo() + "' --script stop.txt --screenshot left.png dialog flatten e.flat",
            &out),
        0)
        << out;
    EXPECT_NE(out.find("  set-up window closed: Cancel (the scripted input ran out)\n  wrote left.png\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("ms idle"), std::string::npos) << "no idle wait: " << out;
    EXPECT_EQ(out.find("ran out after"), std::string::npos) << out;
    EXPECT_EQ(Identify(dir + "/left.png"), "758 584");
    // The L key took effect before the picture: the light page's lighting viewer, black.
    EXPECT_EQ(Pixel(dir + "/left.png", 85, 430), (std::vector<int>{0, 0, 0}));
    KeepPicture("left.png", "dmxhost_screenshot_light_mode.png");
    // Cancelled: the current view keeps the demo's camera.
    EXPECT_NEAR(ValueAfter(Read("e.flat"), "##DimenCurrentCameraView##", "Tumble-left-right"), 30.0, 0.2);

    // A window closed before the input ran out leaves nothing to save, and dmxhost says so.
    Write("ok.txt", kOK);
    ASSERT_EQ(Run("--quiet --project '" + Demo() + "' --script ok.txt --screenshot none.png dialog", &out), 0)
        << out;
    EXPECT_NE(out.find("--screenshot saved nothing"), std::string::npos) << out;

    // A damaged script is refused before anything runs.
    Write("bad.txt", "screenshot unquoted.png\n");
    EXPECT_EQ(Run("--project '" + Demo() + "' --script bad.txt dialog", &out), 2) << out;
    EXPECT_NE(out.find("screenshot needs one quoted PNG file"), std::string::npos) << out;
}

TEST_F(DmxhostDialog, AScriptEndingWithADialogsAnswerIsPicturedAfterTheAnswerIsUsed)
{
    // The object list's "New Object" menu, its import command, and the import dialog's answer as
    // the script's last line: the window is pictured with the model in it, as it is when the
    // script waits after the answer, and not as it is when the dialog is cancelled.
    const std::string import = "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\n";
    const std::string cube = std::string(DMX_TEST_DATA) + "/../../examples/cube.obj";
    Write("last.txt", import + "answer 1 file \"" + cube + "\"\n");
    Write("waited.txt", import + "answer 1 file \"" + cube + "\"\nwait 300\n");
    Write("cancelled.txt", import + "answer 2\n");
    std::string out;
    for (const char* name : {"last", "waited", "cancelled"}) {
        SCOPED_TRACE(name);
        const std::string n = name;
        EXPECT_EQ(
            Run("--quiet --project '" + Demo() + "' --script " + n + ".txt --screenshot " + n + ".png dialog",
                &out),
            0)
            << out;
        EXPECT_EQ(out.find("never used"), std::string::npos) << out;
        EXPECT_NE(out.find("dialog \"Import file\" opened"), std::string::npos) << out;
        EXPECT_NE(out.find("  wrote " + n + ".png"), std::string::npos) << out;
    }
    KeepPicture("last.png", "dmxhost_screenshot_after_last_answer.png");
    KeepPicture("cancelled.png", "dmxhost_screenshot_import_cancelled.png");
    EXPECT_EQ(Differing("last.png", "waited.png", 2.0), 0);
    EXPECT_GT(Differing("last.png", "cancelled.png", 2.0), 1000);
}

TEST_F(DmxhostDialog, APictureThatCannotBeWrittenLeavesNoFileAndFailsTheRun)
{
    // A first run makes the home's files; then files are limited to 1 KiB, as a person's ulimit
    // -f does (prlimit), with the limit's signal left as it is: each picture is larger. Neither the
    // --screenshot, nor a script's screenshot line, nor a frame in any of the three formats leaves a
    // file under its name or beside it, and the run ends with its own failure naming the file and
    // the system's reason, never killed by the signal.
    Write("ok.txt", kOK);
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Demo() + "' --script ok.txt dialog", &out), 0) << out;
    struct Case {
        const char* script;
        const char* steps;
        const char* file;
        const char* said;
        const char* command;
    };
    const Case cases[] = {
        {"key press L\nwait 300\n", "--script limited.txt --screenshot big.png dialog", "big.png",
         "--screenshot big.png was not written: cannot write big.png: File too large", "do dialog"},
        {"screenshot \"shot.png\"\nclick 343 586\n", "--script limited.txt dialog", "shot.png",
         "script line 1: screenshot \"shot.png\" was not saved: cannot write shot.png: File too large",
         "do dialog"},
        {"", "render --out f.png", "f.png", "cannot write f.png: File too large", "render"},
        {"", "render --out f.tga", "f.tga", "cannot write f.tga: File too large", "render"},
        {"", "render --out f.jpg", "f.jpg", "cannot write f.jpg: File too large", "render"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write("limited.txt", c.script);
        EXPECT_EQ(
            Shell("prlimit --fsize=1024 '" DMXHOST_PATH "' --quiet --project '" + Demo() + "' " + c.steps, &out),
            1)
            << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        EXPECT_NE(out.find(std::string("dmxhost: exit status 1: ") + c.command + " reported"), std::string::npos)
            << out;
        EXPECT_FALSE(std::ifstream(dir + "/" + c.file)) << "a file under the name";
        EXPECT_FALSE(std::ifstream(dir + "/" + c.file + ".part")) << "a file beside it";
    }
}

}  // namespace
