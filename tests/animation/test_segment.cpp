/*
 * Checks how a pose segment keeps its frame range, description, elements and groups, and how its
 * settings are read, written and copied. Segments and Settings are two aliases of one fixture, so
 * both suites share its scene and helpers such as cube and poseOf. The segment tests build a pose,
 * change or copy it, and compare the result with the source to show what is shared and what is
 * new. The settings tests feed block text through ReadInto and read the result back through
 * getters or BlockText.
 */
#include "animation/AnimPose.h"
#include "animation/AnimPoseSettings.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win_system.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::BlockText;
using animtest::Lines;
using animtest::ReadInto;

namespace {

using Segments = AnimTest;
using Settings = AnimTest;

TEST_F(Segments, FrameEndStoresTheCount)
{
    AnimPose pose(&scene, nullptr);
    pose.setFrameStart(10);
    // The range includes both ends, so 10 to 19 gives 19 - 10 + 1 = 10 frames. An end one frame
    // before the start is an accepted empty range; one frame further back stores -1 and makes the
    // call return true.
    EXPECT_FALSE(pose.setFrameEnd(19));
    EXPECT_EQ(pose.frameCount(), 10);
    EXPECT_FALSE(pose.setFrameEnd(9));
    EXPECT_EQ(pose.frameCount(), 0);
    EXPECT_TRUE(pose.setFrameEnd(8));
    EXPECT_EQ(pose.frameCount(), -1);
    pose.setFrameEnd(19);
    // The count is what stays fixed when the start moves: 10 frames from 20 end at 29, not at the
    // earlier 19.
    pose.setFrameStart(20);
    EXPECT_EQ(pose.frameEnd(), 29);
}

TEST_F(Segments, DescriptionIsSanitisedAndCut)
{
    AnimPose pose(&scene, nullptr);
    // Double quotes turn into single ones, and the tab and the byte 0x80 each turn into an
    // underscore. Every replacement is one for one, so the returned length is still 13.
    EXPECT_EQ(pose.setDescription("say \"hi\"\tnow\x80"), 13);
    EXPECT_STREQ(pose.description(), "say 'hi'_now_");
    std::string longText(300, 'x');
    // The return value is the length kept, 255 of the 300 characters given.
    EXPECT_EQ(pose.setDescription(longText.c_str()), 255);
    EXPECT_EQ(std::string(pose.description()), std::string(255, 'x'));
}

TEST_F(Segments, ElementListsAndCopies)
{
    ObjectP* a = cube("a", Vector3(1, 2, 3));
    ObjectP* b = cube("b");
    AnimPose* pose = poseOf({a, b});
    ASSERT_EQ(pose->elements().count(), 2);
    EXPECT_EQ(pose->elements().item(0)->objectItem(), a);
    EXPECT_EQ(pose->elements().item(0)->startTransform().translate().y, 2.0);
    SceneItemList none(0, 10);
    // An empty list is ignored instead of clearing the pose, so both elements remain.
    pose->setObjectElements(none);
    EXPECT_EQ(pose->elements().count(), 2);

    AnimElementCache* first = pose->elements().item(0);
    pose->addGroup("g");
    // Source and destination are the same lists here. The copy must notice that and keep the
    // existing elements, which the unchanged pointer and the single group confirm.
    EXPECT_EQ(pose->copyElements(pose->elements(), pose->groups(), pose->elements(), pose->groups()), 0);
    EXPECT_EQ(pose->elements().item(0), first);
    EXPECT_EQ(pose->groups().count(), 1);

    AnimPose other(&scene, nullptr);
    other.copyElementsFrom(pose);
    ASSERT_EQ(other.elements().count(), 2);
    // The copy gets element caches of its own, but they refer to the same scene objects and group
    // nodes.
    EXPECT_NE(other.elements().item(0), first);
    EXPECT_EQ(other.elements().item(1)->objectItem(), b);
    ASSERT_EQ(other.groups().count(), 1);
    EXPECT_EQ(other.groups().item(0)->groupNode(), scene.findGroup("g"));
    EXPECT_TRUE(pose->hasElementFor(b));
    int index = -1;
    EXPECT_EQ(AnimTrackSegment::findElementByObject(pose->elements(), b, &index), pose->elements().item(1));
    EXPECT_EQ(index, 1);
    // A miss returns null and leaves the index as it was, so the 1 from the search before is still
    // there. Callers have to test the pointer, not the index.
    EXPECT_EQ(AnimTrackSegment::findElementByObject(pose->elements(), scene.root(), &index), nullptr);
    EXPECT_EQ(index, 1);
}

TEST_F(Segments, RemapPointsCopiesAtTheDuplicates)
{
    ObjectP* a = cube("a");
    ObjectP* a2 = cube("a2");
    new Group(&scene, "G2");
    AnimPose* source = poseOf({a});
    source->addGroup("G");
    source->groups().item(0)->addMember(a);
    // addElementCache returns the index of the new element, which makes the group element number
    // 1, after the one for a.
    source->elements().item(source->addElementCache())->setGroup(scene.findGroup("G"));
    source->setDescription("original");
    AnimPose copy(&scene, nullptr);
    copy.copyBaseFrom(source);
    ASSERT_EQ(copy.elements().count(), 2);
    SceneItemList oldObjects(0, 10), newObjects(0, 10);
    oldObjects.append(a);
    newObjects.append(a2);
    // Objects are paired by their position in the two lists, a with a2, and the source's group 0
    // is paired with the first name, G2. That name refers to the group node created above.
    EXPECT_EQ(copy.remapFrom(source, oldObjects, newObjects, source->groups(), {"G2"}), 2);
    EXPECT_EQ(copy.elements().item(0)->objectItem(), a2);
    EXPECT_EQ(copy.elements().item(1)->groupItem(), scene.findGroup("G2"));
    EXPECT_EQ(copy.groups().item(0)->groupNode(), scene.findGroup("G2"));
    EXPECT_TRUE(copy.groups().item(0)->contains(a2));
    EXPECT_STREQ(copy.description(), "original");
    // The source keeps its own.
    EXPECT_EQ(source->elements().item(0)->objectItem(), a);
}

TEST_F(Segments, ListsGroupsWithTheirMembers)
{
    ObjectP* m = cube("M");
    ObjectP* loose = cube("loose");
    AnimPose* pose = poseOf({m, loose});
    int g = pose->addGroup("G");
    pose->groups().item(g)->setGroupType(1);
    pose->groups().item(g)->addMember(m);
    AnimElementCache* e = pose->elements().item(pose->addElementCache());
    e->setGroup(scene.findGroup("G"));
    // Element 1 is loose. With both flags cleared its first columns are blank, while the other two
    // lines keep the i and a.
    pose->elements().item(1)->setInherited(pose, false);
    pose->elements().item(1)->setAnimated(false);
    scene.select(m);
    std::vector<std::string> lines;
    EXPECT_EQ(pose->listElements(&lines), 3);
    // The order is not that of the elements: the ungrouped loose comes first, then the group, then
    // its member M, although M is element 0. Only M is selected, and only its line carries the s.
    EXPECT_EQ(lines, (std::vector<std::string>{"    loose", "ia  ( *G )", "iansM"}));
    EXPECT_EQ(m->parent(), scene.findGroup("G"));
}

TEST_F(Settings, EndAngleRuleAtTheEndOfTheBlock)
{
    // A missing end angle, -20000 and nan all count as no end given. The end is then worked out
    // from the start: 30 gives 30 - 360 = -330, while a start of 0 gives 360. An end of 90 is
    // kept.
    const struct {
        const char* lines;
        double end;
    } cases[] = {{"distributeParam2 30\n", -330},
                 {"distributeParam2 0\n", 360},
                 {"distributeParam2 45\ndistributeParam2b -20000\n", -315},
                 {"distributeParam2 10\ndistributeParam2b 90\n", 90},
                 {"distributeParam2 10\ndistributeParam2b nan\n", -350}};
    for (const auto& c : cases) {
        AnimPoseSettings s;
        ASSERT_EQ(ReadInto(&s, std::string(c.lines) + "end AnimPoseSettings\n"), 0);
        EXPECT_EQ(s.distributeParam2b(), c.end) << c.lines;
    }
}

TEST_F(Settings, ShapeNamesAndTheDefaultBlock)
{
    AnimPoseSettings s;
    // The plain name Circle is joined with the axis from the menu line into CircleZ, and the menu
    // goes back to XAxis. The menu line follows the type line, so the two can't be combined until
    // both have been read.
    ASSERT_EQ(ReadInto(&s, "distributeType \"Circle\"\ndistributeMenu1 \"ZAxis\"\nend AnimPoseSettings\n"), 0);
    EXPECT_EQ(s.distributeType(), AnimPoseSettings::CircleZ);
    EXPECT_EQ(s.distributeMenu1(), AnimPoseSettings::XAxis);
    EXPECT_NE(BlockText(&s).find("distributeType \"CircleZ\""), std::string::npos);
    // An unknown shape name replaces the earlier CircleZ with DistributeNone, and the menu then
    // keeps the axis it was given.
    ASSERT_EQ(ReadInto(&s, "distributeType \"Spiral\"\ndistributeMenu1 \"YAxis\"\nend AnimPoseSettings\n"), 0);
    EXPECT_EQ(s.distributeType(), AnimPoseSettings::DistributeNone);
    EXPECT_EQ(s.distributeMenu1(), AnimPoseSettings::YAxis);

    AnimPoseSettings fresh;
    std::vector<std::string> lines = Lines(BlockText(&fresh));
    // The order of the lines is part of the check. The -10000 for distributeParam2b is the value a
    // block without that line starts from, so it has to count as no end angle.
    std::vector<std::string> expected = {"begin AnimPoseSettings",
                                         "moveToCenter \"false\"",
                                         "spread 0.000000",
                                         "shuffleSeed 0",
                                         "shuffleType 0",
                                         "distributeType \"None\"",
                                         "distributeSize 50.000000",
                                         "distributeParam1 50.000000",
                                         "distributeParam2 0.000000",
                                         "distributeParam2b -10000.000000",
                                         "distributeMenu1 \"XAxis\"",
                                         "distributeCheck1 1",
                                         "randomizeSeed 0",
                                         "randomizeDistance 0.000000",
                                         "moveXYZ 0",
                                         "moveDistance 0.000000",
                                         "moveDirection 0.000000 0.000000 0.000000",
                                         "moveDirectionVector 0.000000 0.000000 -1.000000",
                                         "localScale 100.000000 100.000000 100.000000",
                                         "globalScale 100.000000 100.000000 100.000000",
                                         "globalCenterRotation 0.000000 0.000000 0.000000",
                                         "localCenterRotation 0.000000 0.000000 0.000000",
                                         "end AnimPoseSettings"};
    EXPECT_EQ(lines, expected);
}

TEST_F(Settings, CopyDrawsSeedsFromTheClockAndKeepsAType)
{
    // Moving the clock makes the tick count differ from 0, so a drawn seed can be told from the
    // default seed.
    dmxwin::AdvanceClock(1234);
    AnimPoseSettings source, target;
    target.setDistributeType(AnimPoseSettings::Square);
    source.setSpread(12);
    // The source still has seeds of 0 and no shape. Zero seeds are replaced by the tick count and
    // a missing shape leaves the target's Square alone, while the spread is copied as it is.
    target.copyFrom(source);
    EXPECT_EQ(target.shuffleSeed(), static_cast<int>(GetTickCount()));
    EXPECT_EQ(target.randomizeSeed(), static_cast<int>(GetTickCount()));
    EXPECT_NE(target.shuffleSeed(), 0);
    EXPECT_EQ(target.distributeType(), AnimPoseSettings::Square);
    EXPECT_EQ(target.spread(), 12.0);
    source.setShuffleSeed(7);
    source.setDistributeType(AnimPoseSettings::CircleX);
    // A seed other than 0 and a real shape are both taken over unchanged.
    target.copyFrom(source);
    EXPECT_EQ(target.shuffleSeed(), 7);
    EXPECT_EQ(target.distributeType(), AnimPoseSettings::CircleX);
}

}  // namespace
