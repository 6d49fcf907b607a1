// dmxhost's event step: the demo's effect-controls panel drawn into a PNG that ImageMagick reads,
// its set-up button opening the set-up window run by a script, its update-camera button taking
// the camera over, and event steps refused before anything runs.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class DmxhostEvent : public DmxhostFolderTest {
protected:
    DmxhostEvent() : DmxhostFolderTest("dmxevent") {}
    static std::string Demo() { return std::string(DMX_TEST_DATA) + "/../../examples/demo.qrp"; }
    std::string Shellout(const std::string& command)
    {
        std::string out;
        Shell(command, &out);
        return out;
    }
    // The command printing the red channel of a pixel (0-255).
    static std::string Grey(const char* file, int x, int y)
    {
        return std::string("convert ") + file + " -format '%[fx:int(255*p{" + std::to_string(x) + "," +
               std::to_string(y) + "}.r+0.5)]' info:";
    }
    // tumble-left-right of the scene's "dflt_cam" in a flat file.
    double SceneCameraTumble(const std::string& file)
    {
        const std::string flat = ReadPath(dir + "/" + file);
        const size_t at = flat.find("\"dflt_cam\"");
        const size_t key = at == std::string::npos ? at : flat.find("tumble-left-right", at);
        return key == std::string::npos ? 1e9 : std::atof(flat.c_str() + key + 17);
    }
};

TEST_F(DmxhostEvent, DrawWritesThePanelAsAPicture)
{
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Demo() + "' event draw --panel-screenshot panel.png", &out), 0) << out;
    EXPECT_NE(out.find("event draw: result 0"), std::string::npos) << out;
    EXPECT_EQ(Shellout("identify -format '%w %h' panel.png"), "319 260");
    // The new host's background (194) at the corner, the old host's (238) with --version 12.11.
    EXPECT_EQ(Shellout(Grey("panel.png", 2, 2)), "194");
    // The viewer's grey shadow on the right of its frame.
    EXPECT_EQ(Shellout(Grey("panel.png", 310, 100)), "128");
    ASSERT_EQ(
        Run("--quiet --version 12.11 --project '" + Demo() + "' event draw --panel-screenshot old.png", &out), 0)
        << out;
    EXPECT_EQ(Shellout(Grey("old.png", 2, 2)), "238");
}

TEST_F(DmxhostEvent, TheSetUpButtonRunsTheWindowAndUpdateCameraTakesItsCamera)
{
    std::ofstream(dir + "/tumble.txt") << "down 150 200\nmove 200 200\nmove 254 200\nup 254 200\nclick 343 586\n";
    const std::string base = "--quiet --project '" + Demo() +
                             "' --script tumble.txt event draw event click 302 248 event release 302 248 ";
    std::string out;
    ASSERT_EQ(Run(base + "event click 254 248 event release 254 248 flatten a.flat", &out), 0) << out;
    EXPECT_NE(out.find("set-up window: client area at 13, 51, 750 x 557"), std::string::npos) << out;
    EXPECT_NEAR(SceneCameraTumble("a.flat"), 30.0 - 200.0 * 104 / 416, 0.2);
    ASSERT_EQ(Run(base + "flatten b.flat", &out), 0) << out;
    EXPECT_NEAR(SceneCameraTumble("b.flat"), 30.0, 1e-6);
}

TEST_F(DmxhostEvent, BadEventStepsAreRefused)
{
    const char* bad[] = {"event",
                         "event wiggle 1 2",
                         "event click 5",
                         "event click x 5",
                         "event drag 1 99999",
                         "--panel-screenshot p.png setup",
                         "event click 4294967306 5",
                         "event click 5 7x"};
    for (const char* args : bad) {
        std::string out;
        EXPECT_EQ(Run(std::string("--quiet ") + args, &out), 2) << args << "\n" << out;
    }
    // Points outside the panel's 319 x 260 pixels are refused by name, whatever the kind.
    const char* outside[] = {"event click -1 10", "event drag 319 10",    "event release 10 260",
                             "event click 10 -5", "event drag 4000 4000", "event release 99999 0"};
    for (const char* args : outside) {
        std::string out;
        EXPECT_EQ(Run(std::string("--quiet ") + args, &out), 2) << args << "\n" << out;
        EXPECT_NE(out.find("X must be 0-318 and Y 0-259"), std::string::npos) << args << "\n" << out;
    }
    // The panel's own corners are taken.
    std::string out;
    EXPECT_EQ(Run("--quiet --project '" + Demo() + "' event draw event click 0 0 event release 318 259", &out), 0)
        << out;
}

}  // namespace
