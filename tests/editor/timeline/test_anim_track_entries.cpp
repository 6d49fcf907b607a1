// What the timeline window asks of the track manager about lanes: the sole
// segment control, moves of objects between tracks, clearing, edges,
// change notices and adding objects to a group of the current segment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/AnimTrackSegment.h"
#include "animation/DimenTrackManager.h"
#include "document/ItemClasses.h"
#include "objects/ObjectP.h"
#include "tests/animation/TrackManagerFakes.h"

namespace {

// Each test fills the scene with tracks, calls rebuildLanes to turn them into lanes, then calls
// the manager and reads the result from the tracks or from the fake list. Members are destroyed in
// reverse order, so the manager goes first and the scene last.
class AnimTrackEntriesTest : public ::testing::Test {
protected:
    // Members are initialized in declaration order, so the comma expression registers the item
    // classes before the scene is built. The manager gets only the address of the services here;
    // their scene pointer is filled in by the body, before a test can use it.
    AnimTrackEntriesTest() : scene((RegisterDocumentItemClasses(), "entries")), manager(&services)
    {
        services.scene = &scene;
        manager.setTrackList(&lanes);
    }
    // Takes the list away while both objects still exist, because this body runs before the
    // members are destroyed.
    ~AnimTrackEntriesTest() override { manager.setTrackList(nullptr); }
    ObjectP* Cube(const char* name)
    {
        ObjectP* o = new ObjectP(&scene, name);
        o->setPrimitiveType(PrimitiveCube);
        return o;
    }
    // A track of the type with the objects and one segment per frame range (poses and transitions alternating).
    AnimTrack* Track(const char* name, int type, const std::vector<SceneItem*>& items,
                     const std::vector<std::pair<int, int>>& segments)
    {
        AnimTrack* t = new AnimTrack(&scene, name, type);
        SceneItemList objects(0, 4), none(0, 1);
        for (SceneItem* o : items)
            objects.append(o);
        t->setAssociatedObjects(objects);
        // The first range is a pose, so {0, 9}, {10, 19}, {20, 29} become pose, transition, pose,
        // and segment 1 is the transition.
        int kind = 0;
        for (const auto& s : segments) {
            // A negative result means the segment was refused. EXPECT records that and the helper
            // goes on, so the caller still gets its track.
            EXPECT_GE(t->insertSegment(objects, none, kind, s.first, s.second), 0);
            kind = 1 - kind;
        }
        return t;
    }
    static SceneItemList List(const std::vector<SceneItem*>& items)
    {
        SceneItemList out(0, 4);
        for (SceneItem* i : items)
            out.append(i);
        return out;
    }

    SceneX scene;
    trackfakes::FakeServices services;
    trackfakes::FakeTrackList lanes;
    DimenTrackManager manager;
};

TEST_F(AnimTrackEntriesTest, SoleSegmentControlAndMovesToObjectTracksOnly)
{
    EXPECT_EQ(manager.soleSegmentControl(), nullptr) << "no lanes";
    AnimTrack* camera = Track("Camera Track", AnimTrack::CameraTrack, {}, {{0, 0}});
    ObjectP* a = Cube("a");
    Track("Logo", AnimTrack::ObjectTrack, {a}, {{0, 9}, {10, 19}, {20, 29}});
    manager.rebuildLanes();
    ASSERT_EQ(lanes.laneCount(), 2);
    ASSERT_EQ(manager.laneTrack(0), camera);
    // The Logo lane has three segments and doesn't stand in the way: the camera lane's single
    // segment is the answer.
    EXPECT_EQ(manager.soleSegmentControl(), lanes.lane(0)->segmentControl(0));
    camera->setLock(2);
    EXPECT_EQ(manager.soleSegmentControl(), nullptr) << "disabled camera lane";
    // The lock goes back to 1 before the second segment is added, so the next null comes from the
    // segment count and not from the lock.
    camera->setLock(1);
    manager.insertSegment(lanes.lane(0), 0, 40, 40, 0, false, false);
    EXPECT_EQ(manager.soleSegmentControl(), nullptr) << "two segments";

    struct Case {
        int target;
        std::vector<SceneItem*> items;
        bool allowed;
    };
    // With two lanes, target 2 is past the end, while -1 is accepted without naming a lane. In the
    // last row one object among the items is enough, although the camera alone is refused.
    const Case cases[] = {
        {1, {a}, true},
        {-1, {a}, true},
        {0, {a}, false} /* camera lane */,
        {2, {a}, false},
        {1, {camera}, false} /* no object */,
        {1, {}, false},
        {1, {camera, a}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.canMoveObjectsToTrack(c.target, List(c.items)), c.allowed)
            << c.target << " " << c.items.size();
}

TEST_F(AnimTrackEntriesTest, ChangedSegmentsAreRecomputedAndLanesClearedAndEdgesMoved)
{
    ObjectP* a = Cube("a");
    AnimTrack* t = Track("Logo", AnimTrack::ObjectTrack, {a}, {{0, 9}, {10, 19}, {20, 29}});
    manager.rebuildLanes();
    auto* lane = lanes.lane(0);
    t->segment(1)->setDescription("moved");
    // All flags start clear, so a flag still set after segmentChanged could only have been left by
    // that call.
    for (int i = 0; i < 3; ++i)
        t->segment(i)->setNeedsRecompute(false);
    manager.segmentChanged(lane, 1);
    // The track was brought up to date: the marked segment was precomputed.
    EXPECT_FALSE(t->segment(1)->needsRecompute());
    EXPECT_EQ(lanes.fake(0)->fake(1)->label, "moved");
    manager.segmentChanged(nullptr, 1);  // no lane: nothing

    manager.setSegmentEnd(lane, 2, 40);
    EXPECT_EQ(t->segment(2)->frameEnd(), 40);
    manager.setSegmentStart(lane, 0, 2);
    EXPECT_EQ(t->segment(0)->frameStart(), 2);
    // After the two edge moves the segments are 2-9, 10-19 and 20-40. Clearing 10 to 40 covers the
    // last two whole, so one segment and one control remain.
    manager.clearLane(lane, 10, 40);
    EXPECT_EQ(t->segmentCount(), 1);
    EXPECT_EQ(lane->controlCount(), 1);
    // A null lane must simply be ignored.
    manager.clearLane(nullptr, 0, 100);
}

TEST_F(AnimTrackEntriesTest, ObjectsJoinAGroupOfTheCurrentSegmentOnly)
{
    ObjectP* a = Cube("a");
    ObjectP* b = Cube("b");
    ObjectP* c = Cube("c");
    AnimTrack* t = Track("Logo", AnimTrack::ObjectTrack, {a, b, c}, {{0, 29}});
    manager.rebuildLanes();
    AnimTrackSegment* pose = t->segment(0);
    AnimGroup* g = pose->groupSelection(&scene, "G", List({a}), 0);
    ASSERT_NE(g, nullptr);
    SceneItem* node = scene.findItem("G");
    ASSERT_NE(node, nullptr);
    auto* lane = lanes.lane(0);

    // This listing is the reference for the two refused calls below: neither may change the
    // segment's elements.
    std::vector<std::string> before;
    pose->listElements(&before);
    manager.addToGroup(lane, node, List({b}));  // no current segment
    std::vector<std::string> lines;
    pose->listElements(&lines);
    EXPECT_EQ(lines, before);

    // Makes the pose the current segment, which addToGroup needs. From here on a refusal is due to
    // the node passed in.
    lanes.fake(0)->fake(0)->setSelected(true);
    lanes.fake(0)->fake(0)->setCurrent(true);
    manager.addToGroup(lane, a, List({b}));  // not a group's node
    lines.clear();
    pose->listElements(&lines);
    EXPECT_EQ(lines, before);

    // Cleared first, so the flag found set afterwards comes from addToGroup.
    pose->setNeedsRecompute(false);
    manager.addToGroup(lane, node, List({b}));
    EXPECT_TRUE(pose->needsRecompute());
    std::vector<std::string> labels;
    manager.groupLabels(lane, &labels);
    EXPECT_EQ(labels, std::vector<std::string>{"G"});
    manager.groupStructureList(lane, &lines);
    std::vector<std::string> members;
    // A member's line has 'n' as its third character and the name from the fifth on; the other
    // lines are skipped.
    for (const std::string& l : lines)
        if (l[2] == 'n')
            members.push_back(l.substr(4));
    EXPECT_EQ(members, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(b->parent(), node) << "the element follows its group";
}

}  // namespace
