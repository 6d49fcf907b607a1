/*
 * Checks the state an AnimTransition keeps, as opposed to the motion it makes: the text block it
 * writes and reads, the copies made from it and the editing calls on it. Two things run through
 * the tests. One is the recompute mark, which the fixture clears after setup so that a mark seen
 * later comes from the operation under test. The other is the launch order, a list of element
 * indexes that reading, copying and inserting must keep in step with the elements.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "animation/AnimTransition.h"
#include "platform/win/scripted_user.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::BlockText;
using animtest::Lines;
using animtest::ReadInto;

namespace {

SceneItemList List(const std::vector<SceneItem*>& items)
{
    SceneItemList list(0, 10);
    for (SceneItem* item : items)
        list.append(item);
    return list;
}

std::vector<int> Order(AnimTransition& t)
{
    return animtest::Entries(t.launchOrder());
}

}  // namespace

class Transition : public AnimTest {
protected:
    // A transition of n cubes over frames 10..29.
    std::unique_ptr<AnimTransition> make(int n)
    {
        std::unique_ptr<AnimTransition> t(new AnimTransition(&scene, nullptr));
        std::vector<SceneItem*> items;
        // The counter runs on across calls, so a test that builds several transitions in one scene
        // still gives each cube its own name.
        for (int i = 0; i < n; ++i)
            items.push_back(cube(("c" + std::to_string(objectCount++)).c_str()));
        t->setObjectElements(List(items));
        t->setFrameStart(10);
        t->setFrameEnd(29);
        t->setNeedsRecompute(false);
        return t;
    }
    int objectCount = 0;
};

TEST_F(Transition, BlockOrderAndRoundTrip)
{
    std::unique_ptr<AnimTransition> t = make(2);
    EXPECT_EQ(BlockText(t.get()).find("launchOrder"), std::string::npos);
    t->launchOrder().append(1);
    t->launchOrder().append(0);
    t->setDoAutoSmooth(true);
    t->visibility().setVisType(AnimVis::FadeOff);
    std::string text = BlockText(t.get());
    std::vector<std::string> lines = Lines(text);
    std::vector<std::string> order;
    for (const std::string& line : lines) {
        // rfind with position 0 is a test for a prefix. Only block openings and a few plain
        // keywords are kept, so the comparison fixes the order of the parts without depending on
        // the values inside the nested blocks.
        if (line.rfind("begin ", 0) == 0 || line.rfind("launchOrder", 0) == 0 ||
            line.rfind("doAutoSmooth", 0) == 0 || line.rfind("frame", 0) == 0)
            order.push_back(line);
    }
    const std::vector<std::string> want = {"begin AnimTransition",
                                           "frameStart 10.000000",
                                           "frameEnd 29.000000",
                                           "begin AnimElementCache",
                                           "begin AnimElementCache",
                                           "begin AnimPath",
                                           "launchOrder 1",
                                           "launchOrder 0",
                                           "doAutoSmooth 1",
                                           "begin AnimSmoothingParams",
                                           "begin AnimSequenceParams",
                                           "begin AnimPathAction",
                                           "begin AnimVis"};
    EXPECT_EQ(order, want);

    AnimTransition back(&scene, nullptr);
    ASSERT_EQ(ReadInto(&back, animtest::Body(text)), 0);
    EXPECT_EQ(BlockText(&back), text);
    EXPECT_TRUE(back.needsRecompute());
}

TEST_F(Transition, KeywordsAndTheirMarks)
{
    struct Case {
        const char* text;
        bool marks;
        // The count includes both end frames, and the order of the keywords matters: frameEnd 9
        // read first makes 0..9, 10 frames, and frameStart 5 then moves the start and keeps the
        // 10. With frameStart first, 5..9 makes 9 - 5 + 1 = 5.
        int start, count;
        bool smooth;
        // With two elements, the entries 1, 1, -1 and 7 lose the repeat and the two that name no
        // element, which leaves 1, and the missed element 0 goes to the end. With no elements
        // nothing can remain.
        std::vector<int> order;
    } cases[] = {
        {"description \"x\"\nend AnimTransition\n", false, 0, 0, false, {}},
        {"animVersion \"4.3\"\nend AnimTransition\n", false, 0, 0, false, {}},
        {"frameEnd 9\nframeStart 5\nend AnimTransition\n", true, 5, 10, false, {}},
        {"frameStart 5\nframeEnd 9\nend AnimTransition\n", true, 5, 5, false, {}},
        {"animateTextBy 1\nend AnimTransition\n", true, 0, 0, false, {}},
        {"doAutoSmooth on\nend AnimTransition\n", true, 0, 0, true, {}},
        {"doAutoSmooth off\nend AnimTransition\n", true, 0, 0, false, {}},
        // An order is made whole as it is read: only entries naming an
        // element, each once, then the elements it missed.
        {"launchOrder 3\nlaunchOrder -1\nlaunchOrder x\nend AnimTransition\n", true, 0, 0, false, {}},
        {"begin AnimElementCache\nend AnimElementCache\nbegin AnimElementCache\nend AnimElementCache\n"
         "launchOrder 1\nlaunchOrder 1\nlaunchOrder -1\nlaunchOrder 7\nlaunchOrder x\nend AnimTransition\n",
         true,
         0,
         0,
         false,
         {1, 0}},
    };
    for (const Case& c : cases) {
        AnimTransition t(&scene, nullptr);
        t.setNeedsRecompute(false);
        ASSERT_EQ(ReadInto(&t, c.text), 0) << c.text;
        EXPECT_EQ(t.needsRecompute(), c.marks) << c.text;
        EXPECT_EQ(t.frameStart(), c.start) << c.text;
        EXPECT_EQ(t.frameCount(), c.count) << c.text;
        EXPECT_EQ(t.doAutoSmooth(), c.smooth) << c.text;
        EXPECT_EQ(Order(t), c.order) << c.text;
    }
    // One object goes through all the version reads, so a refused read can be seen to leave the
    // minor version of the last accepted one in place: 4.3 is taken, 4.5 and 5.0 fail, then 4.4 is
    // taken.
    AnimTransition old(&scene, nullptr);
    ASSERT_EQ(ReadInto(&old, "animVersion 4.3\nend AnimTransition\n"), 0);
    EXPECT_EQ(old.versionMajor(), 4);
    EXPECT_EQ(old.versionMinor(), 3);
    for (const char* tooNew :
         {"animVersion 4.5\nend AnimTransition\n", "animVersion \"5.0\"\nend AnimTransition\n"}) {
        int before = dmxwin::LastMessageBox().count;
        EXPECT_EQ(ReadInto(&old, tooNew), -1);
        EXPECT_EQ(dmxwin::LastMessageBox().count, before + 1);
        EXPECT_EQ(old.versionMinor(), 3);
    }
    ASSERT_EQ(ReadInto(&old, "animVersion \"4.4\"\nend AnimTransition\n"), 0);
    EXPECT_EQ(old.versionMajor(), 4);
    EXPECT_EQ(old.versionMinor(), 4);
    for (const char* bad : {"begin AnimPose\n", "begin\n", "end AnimPose\n"})
        EXPECT_EQ(ReadInto(&old, bad), -1) << bad;
}

TEST_F(Transition, CopiesFitTheLaunchOrderToTheElements)
{
    struct Case {
        std::vector<int> source;
        int elements;
        // Entries past the last element go, the rest keep their relative order, and missing
        // elements follow in rising order: {5, 1, 7, 0} for 2 elements gives {1, 0}, and {2, 0, 1}
        // for 5 gives {2, 0, 1, 3, 4}.
        std::vector<int> want;
    } cases[] = {
        {{2, 0, 1}, 5, {2, 0, 1, 3, 4}},
        {{2, 0, 1}, 2, {0, 1}},
        {{2, 0, 1}, 3, {2, 0, 1}},
        {{}, 2, {0, 1}},
        {{4, 3}, 1, {0}},
        {{5, 1, 7, 0}, 2, {1, 0}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<AnimTransition> source = make(c.elements);
        for (int v : c.source)
            source->launchOrder().append(v);
        source->sequence().setOverlap(40);
        // Starts with no elements and a clear mark, so the element count and the mark checked
        // below must both come from copyLayoutFrom.
        std::unique_ptr<AnimTransition> target = make(0);
        target->copyLayoutFrom(source.get());
        EXPECT_EQ(Order(*target), c.want);
        EXPECT_EQ(target->elements().count(), c.elements);
        EXPECT_EQ(target->sequence().overlap(), 40);
        EXPECT_TRUE(target->needsRecompute());
        EXPECT_EQ(target->frameStart(), 10);

        // A full copy takes the frames and the same fitted order.
        std::unique_ptr<AnimTransition> full(new AnimTransition(&scene, nullptr));
        full->copy(0, source.get());
        EXPECT_TRUE(full->needsRecompute());
        EXPECT_EQ(Order(*full), c.want);
        EXPECT_EQ(full->frameEnd(), 29);
    }
}

TEST_F(Transition, EditingOperations)
{
    std::unique_ptr<AnimTransition> t = make(3);
    // The record setters copy without marking.
    AnimSequenceParams sequence;
    sequence.setOverlap(75);
    AnimVis vis;
    vis.setVisType(AnimVis::FadeOn);
    t->setSequence(sequence);
    t->setVis(vis);
    EXPECT_EQ(t->sequence().overlap(), 75);
    EXPECT_EQ(t->visibility().visType(), AnimVis::FadeOn);
    EXPECT_FALSE(t->needsRecompute());

    for (int v : {0, 2, 1})
        t->launchOrder().append(v);
    t->reverseLaunchOrder();
    EXPECT_EQ(Order(*t), (std::vector<int>{1, 2, 0}));

    SceneNode* second = t->elements().item(1)->objectItem();
    EXPECT_FALSE(t->toggleReverseArch(List({cube("elsewhere")})));
    EXPECT_TRUE(t->toggleReverseArch(List({second})));
    EXPECT_TRUE(t->elements().item(1)->isReverseArch());
    EXPECT_FALSE(t->elements().item(0)->isReverseArch());

    // Auto-smooth and the mark are set to values the reset must leave alone. resetToDefaults puts
    // back the sequence and visibility settings, the launch order and the arch flags, while the
    // elements and the frame range stay.
    t->setDoAutoSmooth(true);
    t->setNeedsRecompute(true);
    t->resetToDefaults();
    EXPECT_EQ(t->sequence().overlap(), AnimSequenceParams().overlap());
    EXPECT_EQ(t->visibility().visType(), AnimVis::On);
    EXPECT_EQ(t->launchOrder().count(), 0);
    EXPECT_FALSE(t->elements().item(1)->isReverseArch());
    EXPECT_TRUE(t->doAutoSmooth());
    EXPECT_TRUE(t->needsRecompute());
    EXPECT_EQ(t->elements().count(), 3);
    EXPECT_EQ(t->frameStart(), 10);
    EXPECT_EQ(t->frameEnd(), 29);

    // An element inserted moves the entries at and after it on; an entry of the largest number
    // (read from a file, naming no element) stays as it is.
    for (int v : {0, std::numeric_limits<int>::max(), 2})
        t->launchOrder().append(v);
    // Inserting at index 1 turns entry 2 into 3, keeps 0, and puts the new element's own index 1
    // at the end. The largest int has to be left out of the shift because adding 1 to it would
    // overflow.
    t->insertElement(new AnimElementCache(&scene, 1, 0), 1);
    EXPECT_EQ(Order(*t), (std::vector<int>{0, std::numeric_limits<int>::max(), 3, 1}));
    t->clearLaunchOrder();

    t->launchOrder().append(4);
    // Clearing also gives up the storage, so the capacity drops to 0; reversing the empty list
    // afterwards must leave it empty.
    t->clearLaunchOrder();
    EXPECT_EQ(t->launchOrder().count(), 0);
    EXPECT_EQ(t->launchOrder().capacity(), 0);
    t->reverseLaunchOrder();
    EXPECT_EQ(t->launchOrder().count(), 0);
}
