/*
 * Checks how grouping changes a pose or transition: its element list, its group records and the
 * parents of the scene nodes have to change together. Grouping adds an element for the group node
 * and puts the members below that node, while the members keep their own elements. Ungrouping,
 * removing or pruning takes these apart again. Later tests follow groups from one segment of a
 * track to the next, compute path points with the Escape key held down, and apply an action to a
 * grouped pose.
 */
#include "animation/AnimPose.h"
#include "animation/AnimTrack.h"
#include "animation/AnimTransition.h"
#include "materials/LightX.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win_window.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::ExpectNear;

namespace {

// Adds helpers to the common fixture for building selections and rows of cubes.
class Grouping : public AnimTest {
protected:
    static SceneItemList List(std::initializer_list<SceneItem*> items)
    {
        SceneItemList list(0, 10);
        for (SceneItem* i : items)
            list.append(i);
        return list;
    }
    // Cubes c0 .. c<n-1> one unit apart along x.
    std::vector<SceneItem*> cubes(int n)
    {
        std::vector<SceneItem*> out;
        for (int i = 0; i < n; ++i) {
            std::string name = "c" + std::to_string(i);
            // Cube i sits at x = 2i, so c3 is at 6 and c5 at 10; the expected centres and path
            // points below rest on this. A second call in one test asks for the same names again,
            // so keep the returned pointers rather than looking cubes up by name.
            out.push_back(cube(name.c_str(), Vector3(2.0 * i, 0, 0)));
        }
        return out;
    }
};

TEST_F(Grouping, TheGroupElementTakesThePlaceOfTheFirstMember)
{
    std::vector<SceneItem*> c = cubes(6);
    AnimPose* pose = poseOf(c, 0, 10);
    // The selection lists c5 before c3, yet the group element goes to index 3: the order of the
    // elements decides, not the order of picking. The count becomes 7 because both members keep
    // their own elements.
    AnimGroup* g = pose->groupSelection(&scene, "G", List({c[5], c[3]}), 1);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(pose->elements().count(), 7);
    EXPECT_EQ(pose->elements().item(3)->groupItem(), scene.findGroup("G"));
    EXPECT_FALSE(pose->elements().item(3)->isInherited());
    EXPECT_TRUE(pose->elements().item(3)->isAnimated());
    EXPECT_EQ(static_cast<SceneNode*>(c[3])->parent(), scene.findGroup("G"));
    EXPECT_EQ(scene.findGroup("G")->parent(), scene.root());
    // The node sits at the centre of its members: (6 + 10) / 2.
    ExpectNear(pivot(scene.findGroup("G")), Vector3(8, 0, 0));
    EXPECT_EQ(g->groupType(), 1);

    // One selected group node: only its type changes, with a beep.
    int beeps = dmxwin::BeepCount();
    // The name "other" is ignored and the existing record comes back with its type changed, so no
    // second group or element appears.
    EXPECT_EQ(pose->groupSelection(&scene, "other", List({scene.findGroup("G")}), 0), g);
    EXPECT_EQ(g->groupType(), 0);
    EXPECT_EQ(dmxwin::BeepCount(), beeps + 1);
    EXPECT_EQ(pose->elements().count(), 7);

    // Ungrouping drops the group's element, which brings the count back to 6, and returns the
    // members to the root.
    pose->ungroupSelection(List({scene.findGroup("G")}));
    EXPECT_EQ(pose->groups().count(), 0);
    EXPECT_EQ(pose->elements().count(), 6);
    EXPECT_EQ(static_cast<SceneNode*>(c[3])->parent(), scene.root());
}

TEST_F(Grouping, ElementsJoinLeaveAndChangeTheirFlags)
{
    std::vector<SceneItem*> c = cubes(4);
    AnimPose* pose = poseOf({c[0], c[1], c[2]}, 0, 10);
    ASSERT_NE(pose->groupSelection(&scene, "G", List({c[0], c[1]}), 1), nullptr);
    ASSERT_EQ(pose->elements().count(), 4);  // G, c0, c1, c2

    // A new element goes next to its anchor's, and next to it in the group.
    pose->addObjectElement(c[3], c[1], false);
    ASSERT_EQ(pose->elements().count(), 5);
    EXPECT_EQ(pose->elements().item(2)->objectItem(), c[3]);
    EXPECT_TRUE(pose->elements().item(2)->isInherited());
    pose->addObjectElement(c[3], c[0], true);  // has one already
    EXPECT_EQ(pose->elements().count(), 5);
    SceneItemList members(0, 10);
    pose->groups().item(0)->memberObjects(&members);
    ASSERT_EQ(members.count(), 3);
    EXPECT_EQ(members.item(1), c[3]);

    // The group's elements change their animated flag together.
    pose->setAnimatedForSelection(List({scene.findGroup("G")}), false);
    EXPECT_FALSE(AnimTrackSegment::findElementByObject(pose->elements(), c[0])->isAnimated());
    EXPECT_FALSE(AnimTrackSegment::findElementByGroup(pose->elements(), scene.findGroup("G"))->isAnimated());
    EXPECT_TRUE(AnimTrackSegment::findElementByObject(pose->elements(), c[2])->isAnimated());
    pose->setInheritedForSelection(List({c[2]}), true);
    EXPECT_TRUE(AnimTrackSegment::findElementByObject(pose->elements(), c[2])->isInherited());

    // An object taken out of the group alone goes under the root.
    pose->setAnimatedForSelection(List({c[3]}), true);
    EXPECT_FALSE(pose->groups().item(0)->contains(c[3]));
    EXPECT_EQ(static_cast<SceneNode*>(c[3])->parent(), scene.root());
    EXPECT_EQ(pose->addToGroup(scene.findGroup("G"), List({c[3], c[2]})), 5);
    EXPECT_TRUE(pose->groups().item(0)->contains(c[2]));
    // The target here is an object, not a group node, so nothing is added and the result is 0.
    EXPECT_EQ(pose->addToGroup(c[0], List({c[3]})), 0);

    // Of the five elements G, c1 and c2 remain. Removing an element also takes its object out of
    // the group, so the record does not list a member without an element.
    pose->removeElementsFor(List({c[0], c[3]}));
    EXPECT_EQ(pose->elements().count(), 3);
    EXPECT_FALSE(pose->groups().item(0)->contains(c[0]));
    EXPECT_EQ(AnimTrackSegment::findElementByObject(pose->elements(), c[0]), nullptr);
}

TEST_F(Grouping, AGroupOfNothingLeavesNothing)
{
    std::vector<SceneItem*> c = cubes(2);
    AnimPose* pose = poseOf(c, 0, 10);
    LightX::registerClass();  // the scene deletes its light through the class
    LightX* light = new LightX(&scene, "lamp");
    // A light cannot be a member, so the selection comes out empty. The result is null and no node
    // "L" may stay behind in the scene.
    EXPECT_EQ(pose->groupSelection(&scene, "L", List({light}), 1), nullptr);
    EXPECT_EQ(scene.findGroup("L"), nullptr);
    Group* e1 = new Group(&scene, "E1");
    Group* e2 = new Group(&scene, "E2");
    // Counted after E1 and E2 are made, so a node left over from the failed grouping would show as
    // one more.
    int groups = scene.groupCount();
    EXPECT_EQ(pose->groupSelection(&scene, "N", List({e1, e2}), 1), nullptr);
    EXPECT_EQ(scene.findGroup("N"), nullptr);
    EXPECT_EQ(scene.groupCount(), groups);
    EXPECT_EQ(pose->groups().count(), 0);
    EXPECT_EQ(pose->elements().count(), 2);
    // A node of that name that was there before stays.
    EXPECT_EQ(pose->groupSelection(&scene, "E1", List({light}), 1), nullptr);
    EXPECT_EQ(scene.findGroup("E1"), e1);
}

// The members are picked in reverse near the end of 1003 elements, and the group element must
// still land at 1001, the place of the earlier one.
TEST_F(Grouping, ABigSegmentPutsTheGroupElementWhereItsMembersWere)
{
    std::vector<SceneItem*> c = cubes(1003);
    AnimPose* pose = poseOf(c, 0, 10);
    ASSERT_NE(pose->groupSelection(&scene, "G", List({c[1002], c[1001]}), 1), nullptr);
    EXPECT_EQ(pose->elements().item(1001)->groupItem(), scene.findGroup("G"));
}

TEST_F(Grouping, PathPointsAndEscape)
{
    std::vector<SceneItem*> c = cubes(2);
    AnimPose* pose = poseOf(c, 0, 9);
    pose->update(nullptr, 0, false);
    std::vector<bool> both{true, true};
    // The first list selects elements and the second says which of them to empty beforehand.
    // Frames 0 to 9 give ten points, and the cube at x = 2 does not move.
    ASSERT_TRUE(pose->computePathPoints(both, both, nullptr, nullptr));
    EXPECT_EQ(pose->elements().item(0)->pathPoints().count(), 10);
    ExpectNear(*pose->elements().item(1)->pathPoint(4), Vector3(2, 0, 0));

    AnimTransition transition(&scene, nullptr);
    transition.setFrameStart(10);
    transition.setFrameEnd(19);
    transition.setObjectElements(List({c[0], c[1]}));
    ASSERT_TRUE(transition.computePathPoints(both, both, pose, nullptr));
    // The transition covers frames 10 to 19, but each path has 12 points, two more than its ten
    // frames.
    EXPECT_EQ(transition.elements().item(0)->pathPoints().count(), 12);
    EXPECT_EQ(transition.elements().item(1)->pathPoints().count(), 12);
    // Unselected elements keep what they had; clear flags empty them first.
    ASSERT_TRUE(transition.computePathPoints({true, false}, {false, false}, pose, nullptr));
    EXPECT_EQ(transition.elements().item(0)->pathPoints().count(), 24);
    EXPECT_EQ(transition.elements().item(1)->pathPoints().count(), 12);

    std::vector<SceneItem*> many = cubes(3);
    // Three elements over 1000 frames are enough work for the Escape key to be looked at. Stopping
    // returns false and leaves the paths empty, not half filled.
    AnimPose* longPose = poseOf(many, 0, 999);
    longPose->update(nullptr, 0, false);
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_ESCAPE));
    EXPECT_FALSE(longPose->computePathPoints({true, true, true}, {true, true, true}, nullptr, nullptr));
    // The key has to be released, or it would still count as held in the steps that follow.
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_ESCAPE));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(longPose->elements().item(i)->pathPoints().count(), 0);
    // A short computation does not look at the key.
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_ESCAPE));
    EXPECT_TRUE(pose->computePathPoints(both, both, nullptr, nullptr));
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_ESCAPE));
}

TEST_F(Grouping, InheritingAPreviousGroup)
{
    std::vector<SceneItem*> c = cubes(4);
    AnimTrack* track = new AnimTrack(&scene, "t");
    SceneItemList objects(0, 10);
    for (SceneItem* i : c)
        objects.append(i);
    SceneItemList none(0, 1);
    ASSERT_EQ(track->insertSegment(objects, none, 0, 0, 9), 0);
    AnimTrackSegment* first = track->segment(0);
    ASSERT_NE(first->groupSelection(&scene, "AB", List({c[1], c[2]}), 0), nullptr);
    ASSERT_EQ(first->elements().item(1)->groupItem(), scene.findGroup("AB"));
    first->ungroupSelection(List({}));  // nothing selected: no change
    // A later pose of the same objects, in no group.
    AnimPose* second = static_cast<AnimPose*>(track->segment(track->addPose()));
    second->setFrameStart(20);
    second->setFrameEnd(29);
    second->setObjectElements(objects);
    // Inheriting acts on elements marked as inherited, so the mark is set before the first call.
    second->markAllInherited();
    // Returns true when something changed. The later pose gets its own group record for the same
    // node, with type 1 although the source has type 0.
    ASSERT_TRUE(second->inheritFrom(first));
    ASSERT_EQ(second->groups().count(), 1);
    EXPECT_EQ(second->groups().item(0)->groupType(), 1);
    EXPECT_EQ(second->groups().item(0)->memberCount(), 2);
    EXPECT_NE(second->groups().item(0), first->groups().item(0));
    EXPECT_EQ(second->elements().item(1)->groupItem(), scene.findGroup("AB"));
    EXPECT_TRUE(second->elements().item(1)->isInherited());
    // Nothing more to carry.
    EXPECT_FALSE(second->inheritFrom(first));

    // Ungrouped before, the inherited group goes.
    first->ungroupSelection(List({scene.findGroup("AB")}));
    // The group no longer exists in the earlier pose, so the later one drops its inherited copy
    // and is back to its four object elements.
    EXPECT_TRUE(second->inheritFrom(first));
    EXPECT_EQ(second->groups().count(), 0);
    EXPECT_EQ(second->elements().count(), 4);

    // A group left without members goes with its element and its node.
    ASSERT_NE(first->groupSelection(&scene, "D", List({c[3]}), 0), nullptr);
    ASSERT_EQ(first->elements().count(), 5);
    // Taking out the last member leaves an empty group; pruning the track then removes the record,
    // its element and the scene node together.
    first->removeFromGroups(List({c[3]}));
    track->pruneGroups();
    EXPECT_EQ(scene.findGroup("D"), nullptr);
    EXPECT_EQ(first->groups().count(), 0);
    EXPECT_EQ(first->elements().count(), 4);
}

TEST_F(Grouping, ActionsMoveTheGroupNodeNotItsMembers)
{
    std::vector<SceneItem*> c = cubes(2);
    AnimPose* pose = poseOf(c, 0, 10);
    ASSERT_NE(pose->groupSelection(&scene, "G", List({c[0], c[1]}), 1), nullptr);
    pose->action().setActionType(AnimPathAction::PoseTitleCrawlRight);
    pose->action().setAmount1(1);
    pose->update(nullptr, 0, false);
    Group* node = scene.findGroup("G");
    // Both positions are taken after the update and before the action is applied, so the
    // differences below come from the action alone.
    const Vector3 nodeStart = pivot(node);
    const Vector3 memberStart = pivot(static_cast<SceneNode*>(c[0]));
    pose->apply(10, false);
    // 11 frames at 30 a second.
    EXPECT_NEAR(pivot(node).x - nodeStart.x, 11.0 / 30.0, 1e-9);
    // The members hang below the node and follow it. Moving them by the action as well would shift
    // them twice.
    ExpectNear(pivot(static_cast<SceneNode*>(c[0])), memberStart);
}

TEST_F(Grouping, TextGroupingLeavesAPlainObjectAlone)
{
    std::vector<SceneItem*> c = cubes(2);
    AnimTrack* track = new AnimTrack(&scene, "t");
    SceneItemList objects(0, 10);
    for (SceneItem* i : c)
        objects.append(i);
    SceneItemList none(0, 1);
    track->insertSegment(objects, none, 0, 0, 9);
    AnimTrackSegment* s = track->segment(0);
    ASSERT_NE(s->groupSelection(&scene, "G", List({c[0], c[1]}), 1), nullptr);
    // Cleared first because the grouping above may have raised it; the last check then shows that
    // groupText changed nothing.
    s->setNeedsRecompute(false);
    s->groupText(2, c[0], track->segments(), 0);
    EXPECT_EQ(s->groups().count(), 1);
    EXPECT_EQ(s->elements().count(), 3);
    EXPECT_FALSE(s->needsRecompute());
}

}  // namespace
