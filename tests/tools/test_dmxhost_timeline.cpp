// dmxhost's dialog step opening the animation timeline window: Ctrl+M in the
// set-up window of the animated example, a screenshot of the timeline read
// back by ImageMagick, and OK closing both windows.
#include "DmxhostFolderTest.h"
#include "TimelineScripts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class DmxhostTimeline : public DmxhostFolderTest {
protected:
    DmxhostTimeline() : DmxhostFolderTest("dmxtimeline") {}

    static std::string Animated() { return std::string(DMX_TEST_DATA) + "/../../examples/animated.qrp"; }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    // How many pixels of the colour (RRGGBB) the rectangle of the PNG holds.
    int CountColour(const std::string& file, const std::string& crop, const std::string& colour)
    {
        std::string out;
        Shell("convert '" + file + "' -crop " + crop + " txt:- | grep -ci '#" + colour + "'", &out);
        return std::atoi(out.c_str());
    }
};


TEST_F(DmxhostTimeline, CtrlMOpensTheTimelineWithTheObjectTracksBars)
{
    // Ctrl+M twice: the second brings the same window to the front.
    Write("timeline.txt", std::string(kOpenTimeline) + kOpenTimeline + "screenshot \"timeline.png\"\n" + kSetUpOK);
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Animated() + "' --script timeline.txt dialog", &out), 0) << out;
    EXPECT_NE(out.find("do dialog: result 0"), std::string::npos) << out;
    // The window as ImageMagick reads it: about as wide as the track list, at least as tall as
    // the top bar and three rows (the segment area below follows the mode and the segment).
    std::string size;
    Shell("identify -format '%w %h' timeline.png", &size);
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "%d %d", &width, &height), 2) << size;
    EXPECT_GE(width, 945);
    EXPECT_LE(width, 1024);
    EXPECT_GE(height, 68 + 109);
    // The Object Track's lane (the first row, from 204, 120 in the picture) shows its two
    // poses and the transition between them in the object segment colours.
    EXPECT_GT(CountColour(dir + "/timeline.png", "735x20+204+120", "607191"), 200);
    EXPECT_GT(CountColour(dir + "/timeline.png", "735x20+204+120", "9FA9C2"), 200);
    // The second row is empty: no second track.
    EXPECT_EQ(CountColour(dir + "/timeline.png", "735x20+204+139", "607191"), 0);
}

}  // namespace
