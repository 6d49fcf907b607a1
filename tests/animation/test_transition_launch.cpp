/*
 * Checks how a transition staggers its elements and eases their progress. buildLaunchOrder picks
 * an order from the launch type, assignLaunchSlots turns the order into a processing order and a
 * count of launches, and computeLaunchTimes, which needs those slots, gives each element a window
 * within 0..1 of the transition. The tests work on one transition held by the fixture, and a
 * launch order left in it can affect later steps, which is why several of them clear it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "animation/AnimTransition.h"
#include "platform/win/scripted_user.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;

namespace {

std::vector<int> Ints(const qrqrArray<int>& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back(list.item(i));
    return out;
}

}  // namespace

class TransitionLaunch : public AnimTest {
protected:
    // A transition over frames 10..29 of cubes standing at the points.
    AnimTransition* make(const std::vector<Vector3>& at)
    {
        // The fixture keeps ownership, and the reset destroys the transition of an earlier call,
        // so the returned pointer is valid only until the next make().
        transition.reset(new AnimTransition(&scene, nullptr));
        SceneItemList list(0, 10);
        for (const Vector3& p : at)
            list.append(cube(("c" + std::to_string(objectCount++)).c_str(), p));
        transition->setObjectElements(list);
        transition->setFrameStart(10);
        transition->setFrameEnd(29);
        return transition.get();
    }
    // A launch order already stored is left in place for buildLaunchOrder, so the selection types
    // can keep it instead of starting over. The default seed 7 is above 1, so a random order would
    // not take its seed from the clock.
    std::vector<int> order(int type, int seed = 7)
    {
        transition->sequence().setLaunchType(type);
        transition->sequence().setLaunchSeed(seed);
        transition->buildLaunchOrder();
        return Ints(transition->launchOrder());
    }
    // The launch windows of every element after slots and times.
    std::vector<std::pair<double, double>> windows()
    {
        // Slots come first because the times are worked out from the launch count. The result is
        // indexed by element, not by launch position.
        transition->assignLaunchSlots();
        transition->computeLaunchTimes();
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < transition->elements().count(); ++i)
            out.push_back({transition->launchStart().item(i), transition->launchEnd().item(i)});
        return out;
    }
    std::unique_ptr<AnimTransition> transition;
    int objectCount = 0;
};

TEST_F(TransitionLaunch, OrdersByType)
{
    // A row rising from left to right, the last two level within 0.01.
    make({Vector3(0, 0, 0), Vector3(2, 1, 0), Vector3(4, 3, 0), Vector3(6, 3.005, 0)});
    struct Case {
        int type;
        // Heights 3 and 3.005 count as level, so the index decides between elements 2 and 3, and
        // TopBottom gives 2, 3, 1, 0. BottomTop is the exact reverse of that, tie included: 0, 1,
        // 3, 2.
        std::vector<int> want;
    } cases[] = {
        {AnimSequenceParams::Birth, {0, 1, 2, 3}},     {AnimSequenceParams::RevBirth, {3, 2, 1, 0}},
        {AnimSequenceParams::TopBottom, {2, 3, 1, 0}}, {AnimSequenceParams::BottomTop, {0, 1, 3, 2}},
        {AnimSequenceParams::LeftRight, {0, 1, 2, 3}}, {AnimSequenceParams::RightLeft, {3, 2, 1, 0}},
        {AnimSequenceParams::Selection, {0, 1, 2, 3}}, {AnimSequenceParams::RevSelection, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        transition->clearLaunchOrder();
        EXPECT_EQ(order(c.type), c.want) << c.type;
    }
}

TEST_F(TransitionLaunch, RandomAndItsSeed)
{
    make({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0), Vector3(4, 0, 0),
          Vector3(5, 0, 0)});
    std::vector<int> first = order(AnimSequenceParams::Random, 12345);
    EXPECT_EQ(order(AnimSequenceParams::Random, 12345), first);
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(transition->sequence().launchSeed(), 12345);

    // A seed of 0 or 1 takes the clock once; the kept seed repeats the order.
    for (int seed : {0, 1}) {
        dmxwin::AdvanceClock(1000 + seed);
        std::vector<int> drawn = order(AnimSequenceParams::Random, seed);
        int kept = transition->sequence().launchSeed();
        // A kept seed of 0 or 1 would make the next build draw from the clock again, so the stored
        // one has to be above 1. The clock is then moved on, so that a second reading could show
        // up as a changed seed.
        EXPECT_GT(kept, 1);
        dmxwin::AdvanceClock(777);
        transition->buildLaunchOrder();
        EXPECT_EQ(Ints(transition->launchOrder()), drawn);
        EXPECT_EQ(transition->sequence().launchSeed(), kept);
    }
}

TEST_F(TransitionLaunch, SelectionOrderAndGroups)
{
    make({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0)});
    AnimElementList& e = transition->elements();
    SceneNode* c2 = e.item(2)->objectItem();
    SceneNode* c0 = e.item(0)->objectItem();
    scene.select(c2);
    scene.addToSelection(c0);
    EXPECT_EQ(order(AnimSequenceParams::Selection), (std::vector<int>{2, 0, 1, 3}));
    // A stored selection order survives a change of the selection.
    scene.select(e.item(3)->objectItem());
    transition->buildLaunchOrder();
    EXPECT_EQ(Ints(transition->launchOrder()), (std::vector<int>{2, 0, 1, 3}));
    transition->clearLaunchOrder();
    scene.select(c2);
    scene.addToSelection(c0);
    // The two parts are reversed separately: the selected 2, 0 become 0, 2 and still come first,
    // and the others 1, 3 become 3, 1.
    EXPECT_EQ(order(AnimSequenceParams::RevSelection), (std::vector<int>{0, 2, 3, 1}));

    // Objects grouped under a node are ordered through their group element;
    // selecting a member does not place it.
    SceneItemList members(0, 10);
    members.append(e.item(1)->objectItem());
    members.append(e.item(3)->objectItem());
    ASSERT_NE(transition->groupSelection(&scene, "pair", members, 0), nullptr);
    transition->clearLaunchOrder();
    scene.select(members.item(1));
    std::vector<int> got = order(AnimSequenceParams::Selection);
    int groupElement = -1;
    AnimTransition::findElementByGroup(e, scene.findGroup("pair"), &groupElement);
    ASSERT_GE(groupElement, 0);
    EXPECT_EQ(got.size(), 3u);
    std::vector<int> birth;
    // The expected order is worked out from the element list as grouping left it. Group elements
    // and objects directly under the root count; the two members, now under the group node, do
    // not.
    for (int i = 0; i < e.count(); ++i) {
        if (e.item(i)->groupItem() || e.item(i)->objectItem()->parent() == scene.root())
            birth.push_back(i);
    }
    EXPECT_EQ(got, birth);
}

TEST_F(TransitionLaunch, SlotsAndWindows)
{
    make({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0)});
    transition->sequence().setOverlap(0);
    for (auto w : windows()) {
        EXPECT_DOUBLE_EQ(w.first, 0.0);
        EXPECT_DOUBLE_EQ(w.second, 1.0);
    }
    EXPECT_EQ(transition->launchCount(), 4);
    // A larger overlap value spreads the launches out: at 0 every element has the whole
    // transition, at 100 the four windows follow one another, with element 2 getting 0.5 to 0.75.
    transition->sequence().setOverlap(100);
    std::vector<std::pair<double, double>> quarters = windows();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(quarters[i].first, 0.25 * i, 1e-12);
        EXPECT_NEAR(quarters[i].second, 0.25 * (i + 1), 1e-12);
    }
    // The launch order decides who goes first.
    for (int v : {3, 1, 2, 0})
        transition->launchOrder().append(v);
    quarters = windows();
    EXPECT_EQ(Ints(transition->processOrder()), (std::vector<int>{3, 1, 2, 0}));
    EXPECT_NEAR(quarters[3].first, 0.0, 1e-12);
    EXPECT_NEAR(quarters[0].first, 0.75, 1e-12);

    // Gaps and clumps keep every time within [0, 1].
    transition->sequence().setOverlap(60);
    transition->sequence().setStartGaps(100);
    transition->sequence().setEndGaps(100);
    transition->sequence().setClumps(2);
    for (auto w : windows()) {
        EXPECT_GE(w.first, 0.0);
        EXPECT_LE(w.second, 1.0);
    }
}

TEST_F(TransitionLaunch, DamagedOrdersAndNothingLaunched)
{
    make({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0)});
    // Entries naming no element leave the position its own element.
    for (int v : {2, 9, -4})
        transition->launchOrder().append(v);
    transition->sequence().setOverlap(100);
    windows();
    // Position 0 takes element 2; positions 1 and 2 hold 9 and -4, so they fall back to elements 1
    // and 2.
    EXPECT_EQ(Ints(transition->processOrder()), (std::vector<int>{2, 1, 2}));
    // Indexed by element. Element 0 has no position and stays at -1; element 2 is visited at
    // positions 0 and 2, and the later one remains.
    EXPECT_EQ(Ints(transition->launchIndex()), (std::vector<int>{-1, 1, 2}));
    // Element 0 is visited by no position: its window is the whole transition.

    // Nothing animated at overlap 100: no division by zero, full windows.
    transition->clearLaunchOrder();
    for (int i = 0; i < 3; ++i)
        transition->elements().item(i)->setAnimated(false);
    // The slots are assigned while nothing is animated, and the elements are switched back on
    // before the times are computed. That leaves animated elements with a launch count of 0, the
    // case in which dividing by the count would fail.
    transition->assignLaunchSlots();
    EXPECT_EQ(transition->launchCount(), 0);
    for (int i = 0; i < 3; ++i)
        transition->elements().item(i)->setAnimated(true);
    transition->computeLaunchTimes();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(transition->launchStart().item(i), 0.0);
        EXPECT_EQ(transition->launchEnd().item(i), 1.0);
    }
}

TEST_F(TransitionLaunch, EaseCurve)
{
    make({Vector3(0, 0, 0)});
    transition->buildEaseCurve(30, 30, 50);
    const Curve2& c = transition->easeCurve();
    // Three cubic pieces that share their end points need 3 * 3 + 1 = 10 points, with the joints
    // at 3 and 6. Without one of the eases, two pieces and 7 points are left.
    ASSERT_EQ(c.pointCount(), 10);
    EXPECT_NEAR(c.point(3).x, 0.297, 1e-12);
    EXPECT_NEAR(c.point(6).x, 0.703, 1e-12);
    EXPECT_EQ(c.point(0).y, 0.0);
    EXPECT_EQ(c.point(9).y, 1.0);
    EXPECT_TRUE(transition->isEased());
    // Monotone: the eased progress never runs backwards.
    double last = -1;
    for (int k = 0; k <= 20; ++k) {
        double y = c.pointAtX(k / 20.0).y;
        EXPECT_GE(y, last - 1e-4);
        last = y;
    }
    struct Case {
        double s, e, a;
        int points;
    } cases[] = {
        {0, 0, 50, 0},       // no easing
        {30, 0, 50, 7},      // ease-in and the middle
        {0, 40, 50, 7},      // the middle and ease-out
        {100, 100, 100, 0},  // the line would not rise: no easing
    };
    for (const Case& k : cases) {
        // Each build replaces the curve before it: the first case follows a curve of 10 points and
        // must end with none.
        transition->buildEaseCurve(k.s, k.e, k.a);
        EXPECT_EQ(transition->easeCurve().pointCount(), k.points) << k.s << " " << k.e << " " << k.a;
        EXPECT_EQ(transition->isEased(), k.points > 0);
    }
}
