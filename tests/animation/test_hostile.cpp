// Damaged and hostile blocks for every animation reader: each gives its
// specified result (or a clear error), never a crash, an overrun or a hang.
#include <cmath>
#include <functional>
#include <memory>

#include "animation/AnimPose.h"
#include "scene/AnimGlobals.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::ReadInto;

namespace {

using HostileBlocks = AnimTest;

// Feeds each reader broken text and compares the result. The readers differ when the input stops
// right after a keyword: the pose and the globals return 0, while the cache, group, settings and
// vis readers return -1. A closing word for another block gives -1.
TEST_F(HostileBlocks, EachReaderGivesItsResult)
{
    cube("a");
    // The order must match the records array below, which is indexed by these values. Inside this
    // test Group means the enumerator, not a type.
    enum Reader { Pose, Cache, Group, Settings, Action, Vis, Globals };
    const struct {
        Reader reader;
        const char* text;
        int result;
    } cases[] = {
        {Pose, "begin Bogus\n", -1},
        {Pose, "begin", -1},
        {Pose, "end AnimGroup\n", -1},
        {Pose, "end", -1},
        {Pose, "animVersion", 0},
        {Pose, "animVersion \"x\"\nend AnimPose\n", 0},
        {Pose, "frameStart nan\nframeEnd inf\nstartCenter 1 nan 2\nstartBounds x\nend AnimPose\n", 0},
        {Pose, "description \"unterminated\nend AnimPose\n", 0},
        {Pose, "begin AnimVis\nvisType FadeOn\n", 0},
        {Pose, "begin AnimElementCache\nend AnimPose\n", -1},
        {Pose, "animVersion 1e308\nend AnimPose\n", -1},
        {Pose, "animVersion -1e308\nend AnimPose\n", 0},
        {Cache, "isAnimated", -1},
        {Cache, "object", -1},
        {Cache, "startTranslate 1 2\nend AnimElementCache\n", 0},
        {Cache, "cameraCache 1 2 3 4 5 6 7 8 9 nan\nend AnimElementCache\n", 0},
        {Cache, "end AnimPose\n", -1},
        {Group, "groupName", -1},
        {Group, "autoGroup x\n", -1},
        {Group, "groupObject", -1},
        {Group, "end Group\n", -1},
        {Settings, "distributeType", -1},
        {Settings, "moveToCenter", -1},
        {Settings, "spread nan\nshuffleSeed x\nlocalScale 1 inf 2\nend AnimPoseSettings\n", 0},
        {Settings, "end Bogus\n", -1},
        {Action, "end", -1},
        {Action, "amount1 inf\nrandomSeed 99999999999999\nend AnimPathAction\n", 0},
        {Action, "actionType\n", 0},
        {Vis, "visType", -1},
        {Vis, "startTime nan\nend AnimVis\n", 0},
        {Globals, "frameStart", 0},
        {Globals, "end", -1},
    };
    for (const auto& c : cases) {
        // New records for each case, so a field that was left alone still has its starting value.
        // The globals are the exception: they belong to the scene and carry over from case to
        // case.
        std::unique_ptr<AnimPose> pose(new AnimPose(&scene, nullptr));
        AnimElementCache cache(&scene, 4, 0);
        AnimGroup group(&scene, "g", 0);
        AnimPoseSettings settings;
        AnimPathAction action;
        AnimVis vis;
        SceneRecord* records[] = {pose.get(), &cache, &group, &settings, &action, &vis, scene.getAnimGlobals()};
        SceneRecord* record = records[c.reader];
        EXPECT_EQ(ReadInto(record, c.text), c.result) << c.text;
        // What could not be read left the fields as they were.
        if (c.result == 0 && c.reader == Settings) {
            EXPECT_EQ(settings.spread(), 0.0);
            // y is the component given as inf, so it must keep its starting 100.
            EXPECT_EQ(settings.localScale().y, 100.0);
        }
        if (c.result == 0 && c.reader == Action) {
            EXPECT_EQ(action.amount1(), 0.0);
        }
        if (c.result == 0 && c.reader == Pose) {
            EXPECT_EQ(pose->frameStart(), 0);
            EXPECT_EQ(pose->startCenter().y, 0.0);
            // A huge positive version is refused with -1 and does not get here; the huge negative
            // one is accepted, and its major number must still be at most 4.
            EXPECT_LE(pose->versionMajor(), 4);
        }
    }
}

TEST_F(HostileBlocks, ManyElementsAndMembers)
{
    cube("a");
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "begin AnimElementCache\nobject \"a\"\nend AnimElementCache\n";
    text += "begin AnimGroup\n";
    for (int i = 0; i < 100000; ++i)
        text += "groupObject \"a\"\n";
    text += "end AnimGroup\nend AnimPose\n";
    AnimPose pose(&scene, nullptr);
    ASSERT_EQ(ReadInto(&pose, text), 0);
    // Elements are not merged: all 100000 blocks name the same object and each makes an element.
    // Group members are unique, so the same number of repeated lines leaves just one.
    EXPECT_EQ(pose.elements().count(), 100000);
    ASSERT_EQ(pose.groups().count(), 1);
    EXPECT_EQ(pose.groups().item(0)->memberCount(), 1);
    // Updating and applying must also finish with this many elements on one object.
    pose.update(nullptr, 0, false);
    pose.apply(3, false);
}

TEST_F(HostileBlocks, ExtremeNumbersStayInRange)
{
    ObjectP* a = cube("a");
    ObjectP* b = cube("b");
    AnimPose* pose = poseOf({a, b});
    ASSERT_EQ(ReadInto(pose, "frameStart 2000000000\nframeEnd -2000000000\nbegin AnimPoseSettings\n"
                             "shuffleType -1\nshuffleSeed 2147483647\nrandomizeSeed 2147483647\n"
                             "randomizeDistance 1e300\ndistributeType \"VerticalLine\"\n"
                             "distributeParam1 1e300\nend AnimPoseSettings\nend AnimPose\n"),
              0);
    EXPECT_EQ(pose->frameStart(), 2000000000);
    // The reader keeps the reversed range. Counting both ends gives -3999999999, which in 32 bits
    // would wrap to 294967297, so the sign shows whether the count was kept in range.
    EXPECT_TRUE(pose->frameCount() < 0);
    pose->setFrameEnd(2147483647);
    // Start and end are now both the largest int, and setting the start must not push the end past
    // it.
    pose->setFrameStart(2147483647);
    EXPECT_EQ(pose->frameEnd(), 2147483647);
    // Back to a short range, while the extreme shuffle, random and distribution settings stay in
    // place for the update.
    pose->setFrameStart(0);
    pose->setFrameEnd(10);
    // Raised by hand so that the update really works with those settings; it has to finish and
    // clear the flag.
    pose->setNeedsRecompute(true);
    pose->update(nullptr, 0, false);
    pose->apply(5, false);
    EXPECT_FALSE(pose->needsRecompute());
}

TEST_F(HostileBlocks, NestingStopsAtTheStreamsLimit)
{
    AnimPose pose(&scene, nullptr);
    dmxtest::SceneTextInput input(&pose, "begin AnimElementCache\nend AnimElementCache\nend AnimPose\n");
    ASSERT_TRUE(input.opened());
    // Fills the command stack with the pose itself, so that no level is left for the nested block
    // in the text.
    while (!input.stream.commandStackFull())
        input.stream.pushCommandStack(&pose);
    EXPECT_EQ(dmxtest::ReadCommands(input.stream), -1);
    // The nested begin fails without pushing anything, so the depth stays exactly at the limit.
    EXPECT_EQ(input.stream.depth(), kMaxCommandDepth);
}

}  // namespace
