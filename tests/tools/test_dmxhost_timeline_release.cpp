// An object taken off a track in the animation timeline (the track menu's "Move Selected Objects
// To Track", "New Object Track") leaves the track's stored Selection order in step: the frames of
// the project as saved are the same rendered alone and within a sequence.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class DmxhostTimelineRelease : public DmxhostFolderTest {
protected:
    DmxhostTimelineRelease() : DmxhostFolderTest("dmxrelease") {}

    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
};

std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The selection tool of the set-up window's viewer, a click on the logo's frame (the first
// element of the transition), Ctrl+M, the timeline's Track Commands menu (client at 10, 39 in the
// window at 34, 143) choosing the new track, then OK.
const char kScript[] = "click 343 424\nclick 170 179\nwait 100\n"
                       "key down Control\nkey press M\nkey up Control\nwait 200\n"
                       "answer 0 item \"Move Selected Objects To Track\" \"New Object Track\"\n"
                       "click 100 190\nwait 200\nscreenshot \"timeline.png\"\n"
                       "click 343 586\n";

TEST_F(DmxhostTimelineRelease, FramesAloneEqualTheSequenceAfterTheTimelineTakesAnObjectOff)
{
    // The animated example launching its two parts in a stored order, the core first.
    std::string project = dmxtest::ReadFileText(std::string(DMX_TEST_DATA) + "/../../examples/animated.qrp");
    project = ReplaceOnce(project, "launchType \"RightLeft\"", "launchType \"Selection\"");
    project = ReplaceOnce(project, "launchOrder 0\n", "launchOrder 9\n");
    project = ReplaceOnce(project, "launchOrder 1\n", "launchOrder 0\n");
    project = ReplaceOnce(project, "launchOrder 9\n", "launchOrder 1\n");
    ASSERT_NE(std::string::npos, project.find("launchOrder 1\n"));
    Write("order.qrp", project);
    Write("release.txt", kScript);

    std::string out;
    ASSERT_EQ(0, Run("--quiet --project order.qrp --script release.txt dialog flatten after.flat", &out)) << out;
    const std::string flat = dmxtest::ReadFileText(dir + "/after.flat");
    // The frame went to a track of its own; the first track's order names its one element.
    const size_t second = flat.find("begin AnimTrack", flat.find("begin AnimTrack") + 1);
    ASSERT_NE(std::string::npos, second) << "no second track was made";
    const size_t order = flat.find("launchOrder");
    ASSERT_NE(std::string::npos, order);
    EXPECT_EQ(0, std::atoi(flat.c_str() + order + 11));
    EXPECT_EQ(std::string::npos, flat.find("launchOrder", order + 1)) << "one entry is left";

    ASSERT_EQ(0, Run("--quiet --flat after.flat render --frames 9-20 --size 160x120 --out seq%02d.png", &out))
        << out;
    for (int frame : {12, 16, 20}) {
        SCOPED_TRACE(frame);
        const std::string alone = "alone" + std::to_string(frame) + "_%02d.png";
        ASSERT_EQ(0, Run("--quiet --flat after.flat render --frames " + std::to_string(frame) + "-" +
                             std::to_string(frame) + " --size 160x120 --out " + alone,
                         &out))
            << out;
        char a[64], s[64];
        std::snprintf(a, sizeof a, "alone%d_%02d.png", frame, frame);
        std::snprintf(s, sizeof s, "seq%02d.png", frame);
        EXPECT_EQ(0, Differing(a, s));
    }
    // The sequence moves: its first and last frames differ.
    EXPECT_GT(Differing("seq09.png", "seq20.png"), 100);
}

}  // namespace
