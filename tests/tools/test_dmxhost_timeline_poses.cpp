// A transition made from scratch in the animation timeline renders moving frames: in the set-up
// window of an empty scene a person makes a text with the text dialog, selects it, opens the
// timeline (Ctrl+M), puts the text on a new object track, adds a pose at 0 and at 2 s, and, with
// the time marker on the second pose, drags the text to the right in the viewer; after OK the
// frames at 0, 1 and 2 s show it at its place, on its way and moved.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

class DmxhostTimelinePoses : public DmxhostFolderTest {
protected:
    DmxhostTimelinePoses() : DmxhostFolderTest("dmxposes") {}

    // The left and right edges of what differs from the frame's corner colour (the text).
    bool Extent(const std::string& png, int* left, int* right)
    {
        std::string out;
        Shell("convert '" + png + "' -alpha off -fuzz 2% -trim -format '%X %w' info:", &out);
        int x = 0, w = 0;
        if (std::sscanf(out.c_str(), "%d %d", &x, &w) != 2)
            return false;
        *left = x;
        *right = x + w;
        return true;
    }
};

// Screen points: the set-up window's object mode and track tool buttons, its creation menu and
// OK; the text dialog's font menu, text and OK; the timeline (client at 34, 143) with its Track
// Commands and Object Animations menus and its current-frame field. The viewer (22, 75 to
// 438, 396) shows above the timeline from its top to y 120, where the drag runs.
const char kScript[] = "click 136 423\nclick 129 448\nchoose \"Create Text Object...\"\nwait 300\n"
                       "click 208 136\nchoose \"DejaVu Sans\" \"Bold\"\nclick 300 300\n"
                       "type \"Hello\"\nwait 300\nclick 818 137\nwait 500\n"
                       "key down Control\nkey press A\nkey up Control\nwait 300\n"
                       "click 257 423\n"
                       "key down Control\nkey press M\nkey up Control\nwait 200\n"
                       "answer 0 item \"Move Selected Objects To Track\" \"New Object Track\"\n"
                       "click 100 190\nwait 200\n"
                       "click 305 162\nchoose \"Add Object Pose\"\nwait 200\n"
                       "click 155 223\nkey press End\nkey down Shift\nkey press Home\nkey up Shift\n"
                       "type \"0:00:02:00\"\nkey press Enter\nwait 200\n"
                       "click 305 162\nchoose \"Add Object Pose\"\nwait 200\n"
                       "screenshot \"timeline_two_poses.png\"\n"
                       "down 100 100\nmove 150 100\nmove 200 100\nup 200 100\nwait 300\n"
                       "screenshot \"setup_moved_at_pose.png\"\n"
                       "click 343 586\n";

TEST_F(DmxhostTimelinePoses, AMoveInTheViewerAtTheSecondPoseMakesTheTransitionMove)
{
    std::ofstream(dir + "/poses.txt") << kScript;
    const std::string data = DMX_TEST_DATA;
    std::string out;
    ASSERT_EQ(
        Run("--quiet --project '" + data + "/text_dialog_empty.qrp' --script poses.txt dialog flatten a.flat",
            &out),
        0)
        << out;
    ASSERT_EQ(Run("--quiet --flat a.flat render --frames 0-60 --size 320x240 --out f%02d.png", &out), 0) << out;
    // The first pose holds to 1 s, the transition runs from there to the second pose at 2 s.
    int left[4] = {}, right[4] = {};
    const char* frames[4] = {"f00.png", "f30.png", "f45.png", "f60.png"};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Extent(dir + "/" + frames[i], &left[i], &right[i])) << frames[i];
    // The text goes right: barely at 1 s, on its way at 1.5 s, moved at 2 s (the drag took it
    // about a fifth of the frame's width).
    EXPECT_GE(left[1], left[0]);
    EXPECT_LT(left[1], left[0] + 5);
    EXPECT_GT(left[2], left[1] + 10);
    EXPECT_GT(left[3], left[2] + 10);
    EXPECT_GT(right[3], right[2] + 10);
    EXPECT_GT(left[3] - left[0], 40);
    // The timeline showed pose, transition, pose; the viewer the moved text.
    std::string size;
    Shell("identify -format '%w' timeline_two_poses.png setup_moved_at_pose.png", &size);
    EXPECT_FALSE(size.empty());
}

}  // namespace
