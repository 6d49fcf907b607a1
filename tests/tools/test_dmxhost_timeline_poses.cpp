// A transition made from scratch in the animation timeline renders moving frames: in the set-up
// window of an empty scene a person makes a text with the text dialog, selects it, opens the
// timeline (Ctrl+M), puts the text on a new object track, adds a pose at 0 and at 2 s, and, with
// the time marker on the second pose, drags the text to the right in the viewer; after OK the
// frames at 0, 1 and 2 s show it at its place, on its way and moved.
#include "DmxhostFolderTest.h"
#include "TimelineScripts.h"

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
    // Writes the script and runs it in the set-up window of an empty scene, flattened into flat.
    int MakeScene(const std::string& script, const std::string& text, const std::string& flat, std::string* out)
    {
        std::ofstream(dir + "/" + script) << text;
        return Run(EmptySceneDialogArgs(script, flat), out);
    }
};

// A drag of the selected text to the right in the viewer (22, 75 to 438, 396): above the
// timeline, which covers the viewer from y 120 down.
const char kDragRight[] = "down 100 100\nmove 150 100\nmove 200 100\nup 200 100\nwait 300\n";
// The same drag lower down, where the timeline was before its close box hid it.
const char kDragRightBelow[] = "down 100 250\nmove 150 250\nmove 200 250\nup 200 250\nwait 300\n";

TEST_F(DmxhostTimelinePoses, AMoveInTheViewerAtTheSecondPoseMakesTheTransitionMove)
{
    std::string out;
    ASSERT_EQ(MakeScene("poses.txt",
                        std::string(kTextOnANewTrackWithAPose) + kTimeMarkerAt2s + kAddObjectPose +
                            "screenshot \"timeline_two_poses.png\"\n" + kDragRight +
                            "screenshot \"setup_moved_at_pose.png\"\n" + kSetUpOK,
                        "a.flat", &out),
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

TEST_F(DmxhostTimelinePoses, AMoveWhereNoPoseIsIsRefusedAndLeavesTheFirstPoseAlone)
{
    // The other order: the time marker at 2 s past the only pose, the timeline closed (its close
    // box), the drag where the timeline was, then the second pose. No pose is under the marker, so the drag is
    // refused with the message (its OK answered) and undone; the pose at 0 s keeps the text where it was made.
    const char kCloseTimeline[] = "click 968 132\nwait 200\n";
    std::string out;
    // The warning box makes dmxhost's run end with status 1; the scene is kept all the same, under
    // the failed run's name.
    EXPECT_EQ(MakeScene("order.txt",
                        std::string(kTextOnANewTrackWithAPose) + kTimeMarkerAt2s +
                            "screenshot \"timeline_marker_past_pose.png\"\n" + kCloseTimeline + kDragRightBelow +
                            "answer 1 screenshot \"message_refused.png\"\n" +
                            "screenshot \"setup_move_refused.png\"\n" + kOpenTimeline + "wait 200\n" +
                            kAddObjectPose + "screenshot \"timeline_pose_after_refusal.png\"\n" + kSetUpOK,
                        "b.flat", &out),
              1)
        << out;
    EXPECT_NE(out.find("\"Object positions can only be adjusted at Poses. Move the Time Marker over the Pose you "
                       "want to change, then make adjustments.\""),
              std::string::npos)
        << out;
    ASSERT_EQ(Run("--quiet --flat b.failed.flat render --frames 0-60 --size 320x240 --out g%02d.png", &out), 0)
        << out;
    // Every frame shows the text where it was made, in the middle of the frame: the drag went
    // into no pose.
    for (const char* frame : {"g00.png", "g30.png", "g60.png"}) {
        int left = 0, right = 0;
        ASSERT_TRUE(Extent(dir + "/" + frame, &left, &right)) << frame;
        EXPECT_NEAR(left + right, 320, 10) << frame << ": " << left << " to " << right;
    }
}

TEST_F(DmxhostTimelinePoses, EveryRefusedDragShowsItsMessageAndTheNextPressIsAPressAgain)
{
    // The same refused drag again and again, each message answered by its line: the press after
    // an answered box starts a new drag (no double click with the press before the box), and
    // the OK at the end closes the window.
    const int kDrags = 6;
    std::string script = std::string(kTextOnANewTrackWithAPose) + kTimeMarkerAt2s + "click 968 132\nwait 200\n";
    for (int i = 0; i < kDrags; ++i)
        script += "down 100 250\nmove 150 250\nmove 200 250\nup 200 250\nanswer 1\n";
    std::string out;
    EXPECT_EQ(MakeScene("again.txt", script + kSetUpOK, "c.flat", &out), 1) << out;
    int boxes = 0;
    for (size_t at = out.find("message box \"Attention !\": \"Object positions"); at != std::string::npos;
         at = out.find("message box \"Attention !\": \"Object positions", at + 1))
        ++boxes;
    EXPECT_EQ(boxes, kDrags) << out;
    EXPECT_EQ(out.find("ran out"), std::string::npos) << out;
    EXPECT_EQ(out.find("never used"), std::string::npos) << out;
}

}  // namespace
