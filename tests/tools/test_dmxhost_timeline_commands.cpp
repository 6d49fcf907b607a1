// dmxhost's dialog step working the animation timeline's commands: Ctrl+M in
// the set-up window of the animated example, the "go to end" button, and OK;
// the flat data keeps the scene's current frame.
#include "DmxhostFolderTest.h"
#include "TimelineScripts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class DmxhostTimelineCommands : public DmxhostFolderTest {
protected:
    DmxhostTimelineCommands() : DmxhostFolderTest("dmxtimelinecmd") {}

    static std::string Animated() { return std::string(DMX_TEST_DATA) + "/../../examples/animated.qrp"; }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
};


TEST_F(DmxhostTimelineCommands, GoToEndMovesTheScenesCurrentFrameAndOKKeepsIt)
{
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Animated() + "' resetup flatten before.flat", &out), 0) << out;
    const std::string before = dmxtest::ReadFileText(dir + "/before.flat");
    // Without a change the project keeps the default globals (frame 0), unwritten or written.
    EXPECT_LE(AnimGlobalsValue(before, "currFrame"), 0);

    Write("end.txt", std::string(kOpenTimeline) + kGoToEnd + "screenshot \"end.png\"\n" + kSetUpOK);
    ASSERT_EQ(Run("--quiet --project '" + Animated() + "' --script end.txt dialog flatten after.flat", &out), 0)
        << out;
    EXPECT_NE(out.find("do dialog: result 0"), std::string::npos) << out;
    const std::string after = dmxtest::ReadFileText(dir + "/after.flat");
    EXPECT_EQ(AnimGlobalsValue(after, "frameEnd"), 300);
    EXPECT_EQ(AnimGlobalsValue(after, "currFrame"), 300);
    std::string size;
    Shell("identify -format '%w %h' end.png", &size);
    EXPECT_NE(size.find(' '), std::string::npos) << "ImageMagick reads the screenshot";
}

// The timeline's Play button: at 308, 37 in the client area.
const char kPlay[] = "click 360 191\n";

TEST_F(DmxhostTimelineCommands, AScriptEndingDuringPlaybackClosesTheWindowsAsCancel)
{
    // With --screenshot the script's end with the window open is meant: the window is kept as a
    // picture (without it the run would fail naming the script's last line).
    Write("play.txt", std::string(kOpenTimeline) + kPlay + "wait 500\n");
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Animated() +
                      "' --script play.txt --screenshot playing.png dialog flatten after.flat",
                  &out),
              0)
        << out;
    EXPECT_NE(out.find("do dialog: result 0"), std::string::npos) << out;
    EXPECT_NE(out.find("set-up window closed: Cancel (the scripted input ran out)"), std::string::npos) << out;
    // Cancel: the scene's current frame is the project's.
    EXPECT_LE(AnimGlobalsValue(dmxtest::ReadFileText(dir + "/after.flat"), "currFrame"), 0);
}

}  // namespace
