// The timeline's Ctrl+arrow keys typed by dmxhost's scripted user: in the set-up window of an
// empty scene a person makes a text, puts it on a new object track, adds a pose from the
// "Object Animations" menu and steps the current frame with Ctrl+Left, Right, Up and Down, ten
// frames with Shift, never before the start nor past the end; OK keeps the frame in the flat data.
// Plain arrows after the choice run none of the menu's other commands.
#include "DmxhostFolderTest.h"
#include "TimelineScripts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

class DmxhostTimelineKeys : public DmxhostFolderTest {
protected:
    DmxhostTimelineKeys() : DmxhostFolderTest("dmxtimelinekeys") {}
};

// One Ctrl+arrow key, with Shift when asked: "L", "R", "U", "D", "SL", ...
std::string CtrlKey(const std::string& key)
{
    const bool shift = key[0] == 'S';
    const char arrow = key.back();
    const char* name = arrow == 'L' ? "Left" : arrow == 'R' ? "Right" : arrow == 'U' ? "Up" : "Down";
    std::string s = "key down Control\n";
    if (shift)
        s += "key down Shift\n";
    s += std::string("key press ") + name + "\n";
    if (shift)
        s += "key up Shift\n";
    return s + "key up Control\n";
}

TEST_F(DmxhostTimelineKeys, CtrlArrowsAfterAnAddedPoseStepTheCurrentFrameWithinTheRange)
{
    // The keys are typed right after the menu choice, with the keyboard focus where the
    // choice left it. Each case is a run of its own; -1 stands for the scene's end frame.
    struct Case {
        bool fromEnd;
        std::vector<std::string> keys;
        int frame;
    };
    const Case cases[] = {
        {false, {"R"}, 1},
        {false, {"D", "SR", "SD"}, 21},
        {false, {"SR", "SR", "SR", "L", "U", "SL", "SU"}, 8},
        {false, {"SR", "SL", "SL", "L", "SU", "R"}, 1},
        {true, {"L", "L", "L", "L", "L", "SR"}, -1},
        {true, {"SL", "D", "SD", "R", "SR"}, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string script = kTextOnANewTrackWithAPose;
        if (c.fromEnd)
            script += kGoToEnd;
        for (const std::string& key : c.keys)
            script += CtrlKey(key);
        const std::string shot = "keys" + std::to_string(n) + ".png";
        script += "wait 200\nscreenshot \"" + shot + "\"\n" + kSetUpOK;
        const std::string name = "keys" + std::to_string(n++);
        std::ofstream(dir + "/" + name + ".txt") << script;
        std::string out;
        ASSERT_EQ(Run(EmptySceneDialogArgs(name + ".txt", name + ".flat"), &out), 0) << name << "\n" << out;
        EXPECT_NE(out.find("do dialog: result 0"), std::string::npos) << name << "\n" << out;
        const std::string flat = ReadPath(dir + "/" + name + ".flat");
        const double end = AnimGlobalsValue(flat, "frameEnd");
        ASSERT_GT(end, 30) << name;
        EXPECT_EQ(AnimGlobalsValue(flat, "currFrame"), c.frame < 0 ? end : c.frame) << name;
    }
    std::string size;
    Shell("identify -format '%w' keys0.png", &size);
    EXPECT_FALSE(size.empty());
}

TEST_F(DmxhostTimelineKeys, PlainArrowsAfterACommandMenuChoiceLeaveThePosesAlone)
{
    // "Add Object Pose" from the Object Animations menu, then Right, Left, Up and Down: the menu
    // of commands gave the keyboard back to the timeline, so no arrow ran the next item (its
    // "Set As Starting Position" made the pose's action "PoseNone").
    const std::string shot = "arrows_after_command_menu.png";
    std::ofstream(dir + "/alone.txt") << std::string(kTextOnANewTrackWithAPose) + kSetUpOK;
    std::ofstream(dir + "/arrows.txt") << std::string(kTextOnANewTrackWithAPose) +
                                              "key press Right\nkey press Left\nkey press Up\nkey press Down\n"
                                              "wait 200\nscreenshot \"" +
                                              shot + "\"\n" + kSetUpOK;
    std::string out;
    ASSERT_EQ(Run(EmptySceneDialogArgs("alone.txt", "alone.flat"), &out), 0) << out;
    ASSERT_EQ(Run(EmptySceneDialogArgs("arrows.txt", "arrows.flat"), &out), 0) << out;
    const std::string alone = ReadPath(dir + "/alone.flat"), arrows = ReadPath(dir + "/arrows.flat");
    ASSERT_NE(alone.find("actionType \"None\""), std::string::npos);
    EXPECT_EQ(arrows, alone);
    std::string size;
    Shell("identify -format '%w' " + shot, &size);
    EXPECT_EQ(size, "953");
}

}  // namespace
