// The track manager's services for the timeline window, against test lanes:
// lanes built from the scene's tracks, selection, lookups, snap frames and
// drags across lanes.
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "materials/Camera.h"
#include "scene/AnimGlobals.h"
#include "tests/animation/AnimTest.h"
#include "tests/animation/TrackManagerFakes.h"

using animtest::AnimTest;
using trackfakes::FakeControl;
using trackfakes::FakeLane;
using trackfakes::FakeServices;
using trackfakes::FakeTrackList;

namespace {

class TrackWindowTest : public AnimTest {
protected:
    TrackWindowTest() : manager(&services)
    {
        services.scene = &scene;
        camera = new CameraX(&scene, "cam");
        services.camera = camera;
        manager.setTrackList(&window);
    }
    ~TrackWindowTest() override { manager.setTrackList(nullptr); }
    // An object track of cubes with poses over the frame ranges (start, end) given.
    AnimTrack* objectTrack(const char* name, std::vector<ObjectP*> cubes, std::vector<std::pair<int, int>> poses)
    {
        AnimTrack* t = new AnimTrack(&scene, name);
        SceneItemList objects(0, 4), none(0, 1);
        for (ObjectP* c : cubes)
            objects.append(c);
        t->setAssociatedObjects(objects);
        for (auto& p : poses)
            EXPECT_GE(t->insertSegment(objects, none, 0, p.first, p.second), 0);
        return t;
    }
    FakeLane* lane(int i) { return window.fake(i); }

    FakeServices services;
    FakeTrackList window;
    DimenTrackManager manager;
    CameraX* camera;
};

TEST_F(TrackWindowTest, LanesFollowTheScenesTracks)
{
    AnimTrack* a = objectTrack("A", {cube("a1"), cube("a2")}, {{0, 9}, {10, 19}});
    AnimTrack* b = objectTrack("B", {cube("b1")}, {{0, 29}});
    AnimTrack* cam = new AnimTrack(&scene, "Camera Track", AnimTrack::CameraTrack);
    // A camera track made after the others still comes first in the scene.
    scene.removeItem(cam, kItemTrack);
    scene.insertItem(cam, kItemTrack, -1);
    cam->setSolo(0);
    a->setSolo(1);
    b->setSolo(2);
    b->setVis(1);
    a->setSelected(true);
    a->segment(1)->setControlFlag1(true);
    a->segment(1)->setControlFlag2(true);
    // A lane left from before goes.
    window.addLane(b);

    manager.rebuildLanes();
    ASSERT_EQ(window.laneCount(), 3);
    EXPECT_EQ(manager.laneTrack(0), cam);
    EXPECT_EQ(manager.laneTrack(1), a);
    EXPECT_EQ(manager.laneTrack(2), b);
    EXPECT_EQ(manager.laneTrack(3), nullptr);
    EXPECT_EQ(window.solo[0].value, 1);
    EXPECT_EQ(window.solo[1].value, 0);
    EXPECT_EQ(window.solo[2].value, 2);
    EXPECT_EQ(window.vis[2].value, 1);
    EXPECT_TRUE(window.rows[1].selected);
    EXPECT_FALSE(window.rows[2].selected);
    ASSERT_EQ(lane(1)->controlCount(), 2);
    EXPECT_EQ(lane(1)->fake(1)->seg, a->segment(1));
    EXPECT_TRUE(lane(1)->fake(1)->selected);
    EXPECT_TRUE(lane(1)->fake(1)->current);
    EXPECT_EQ(lane(1)->fake(1)->label, "Segment");
    EXPECT_EQ(lane(1)->fake(1)->box.left(), 10);
    EXPECT_EQ(lane(1)->fake(0)->paints, 1);
    // The camera lane shows the scene's first camera; the lookups agree.
    SceneItemList cams(0, 1);
    cam->associatedObjects(&cams);
    ASSERT_EQ(cams.count(), 1);
    EXPECT_EQ(cams.item(0), camera);
    EXPECT_EQ(manager.cameraLane(), lane(0));
    int index = -1;
    EXPECT_EQ(manager.laneOfObject(scene.findObject("b1"), &index), lane(2));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(manager.laneIndex(lane(2)), 2);
    EXPECT_EQ(manager.rowIndex(&window.rows[2]), 2);
    EXPECT_EQ(manager.rowIndexOfControl(&window.lock[1]), 1);
    EXPECT_EQ(manager.rowIndexOfControl(&window.rows[0]), 0);
    EXPECT_EQ(manager.rowIndexOfControl(&index), -1);
    EXPECT_EQ(manager.currentSelectedSegmentControl(), lane(1)->fake(1));
    int laneIndex = -1, segmentIndex = -1;
    EXPECT_EQ(manager.firstLaneWithCurrentSegment(&laneIndex, &segmentIndex), lane(1));
    EXPECT_EQ(segmentIndex, 1);
    // A current control counts only while it is selected; a selected one counts without the flag.
    lane(1)->fake(1)->selected = false;
    EXPECT_EQ(manager.firstLaneWithCurrentSegment(&laneIndex, &segmentIndex), nullptr);
    EXPECT_EQ(laneIndex, -1);
    EXPECT_EQ(segmentIndex, -1);
    lane(1)->fake(1)->selected = true;
    lane(1)->fake(1)->current = false;
    EXPECT_EQ(manager.firstLaneWithSelectedSegment(&laneIndex, &segmentIndex), lane(1));
    EXPECT_EQ(laneIndex, 1);
    EXPECT_EQ(segmentIndex, 1);
    lane(1)->fake(1)->current = true;
    EXPECT_EQ(manager.laneIndexOfSegmentControl(lane(2)->fake(0), &segmentIndex), 2);
    EXPECT_EQ(segmentIndex, 0);
    int first = 0, last = 0;
    manager.segmentFrameExtent(&first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 29);
    // The camera lane's controls hide and show; the time range reaches the list.
    manager.setSegmentControlsHidden(true);
    manager.updateTimeRange(nullptr);
    EXPECT_EQ(window.range.size(), 4u);
    // The animation ends with the globals while no segment reaches further.
    scene.getAnimGlobals()->setFrameEnd(20);
    EXPECT_EQ(manager.animationEnd(), 29);
}

TEST_F(TrackWindowTest, SceneChangeKeepsTheSelection)
{
    ObjectP* a = cube("a");
    ObjectP* loose = cube("loose");
    objectTrack("A", {a}, {{0, 9}});
    scene.addToSelection(loose);
    scene.addToSelection(camera);
    manager.rebuildAfterSceneChange(true);
    EXPECT_EQ(window.laneCount(), 1);
    ASSERT_EQ(scene.selectionCount(), 1);
    EXPECT_EQ(scene.selectedItem(0), loose);
    EXPECT_GT(window.redraws, 0);
}

TEST_F(TrackWindowTest, ClicksChooseTheCurrentSegment)
{
    objectTrack("A", {cube("a")}, {{0, 9}, {10, 19}, {20, 29}});
    objectTrack("B", {cube("b")}, {{0, 29}});
    manager.rebuildLanes();
    FakeLane* l = lane(0);
    // No current control: the clicked one becomes current.
    manager.refreshSegmentControls(l->fake(1), true, false, true);
    EXPECT_TRUE(l->fake(1)->selected);
    EXPECT_TRUE(l->fake(1)->current);
    EXPECT_TRUE(window.rows[0].selected);
    EXPECT_FALSE(window.rows[1].selected);
    // A range click keeps the current one while it stays selected.
    manager.refreshSegmentControls(l->fake(2), true, true, true);
    EXPECT_EQ(l->selectedCount(), 2);
    EXPECT_TRUE(l->fake(1)->current);
    EXPECT_FALSE(l->fake(2)->current);
    // The current control deselected: the first selected of the lane takes over.
    manager.refreshSegmentControls(l->fake(0), true, false, true);
    EXPECT_TRUE(l->fake(0)->current);
    EXPECT_FALSE(l->fake(1)->current);
    // Next and previous step from the current control.
    manager.selectNextSegment(l, false);
    EXPECT_TRUE(l->fake(1)->selected);
    EXPECT_FALSE(l->fake(0)->selected);
    EXPECT_TRUE(l->fake(1)->current);
    manager.selectPreviousSegment(l, false);
    EXPECT_TRUE(l->fake(0)->current);
    EXPECT_EQ(manager.singleSelectedSegment(), l->fake(0));
    // Selecting lanes: one alone, then extended over the range.
    manager.selectLane(lane(1), true, false);
    EXPECT_FALSE(window.rows[0].selected);
    EXPECT_EQ(l->selectedCount(), 0);
    manager.selectLane(lane(0), true, true);
    EXPECT_TRUE(window.rows[0].selected);
    EXPECT_TRUE(window.rows[1].selected);
    EXPECT_EQ(manager.firstSelectedLaneIndex(false), 0);
    EXPECT_EQ(manager.lastSelectedLaneIndex(false), 1);
    // Every segment of every lane, focus on the first lane.
    manager.selectLaneSegments(-1);
    EXPECT_EQ(l->selectedCount(), 3);
    EXPECT_EQ(lane(1)->selectedCount(), 1);
    EXPECT_TRUE(l->focused);
    manager.selectLaneSegments(1);
    EXPECT_EQ(l->selectedCount(), 0);
    EXPECT_EQ(lane(1)->selectedCount(), 1);
    manager.clearSegmentSelection(nullptr);
    EXPECT_EQ(manager.currentSegmentControl(), nullptr);
    EXPECT_EQ(manager.firstLaneWithSelectedSegment(nullptr, nullptr), nullptr);
}

TEST_F(TrackWindowTest, SnapFramesWithinAFiftiethOfTheRuler)
{
    scene.getAnimGlobals()->setFrameStart(0);
    scene.getAnimGlobals()->setFrameEnd(300);
    objectTrack("A", {cube("a")}, {{0, 99}, {100, 199}});
    manager.rebuildLanes();
    // A ruler of 0-300: tolerance 6.
    manager.collectSnapFrames(150, false, false, nullptr);
    EXPECT_EQ(manager.snapFrames().count(), 5);  // 0, 300, 0 and 100 (0 once in a row), 200
    const struct {
        int frame, snapped;
    } cases[] = {{95, 100}, {105, 100}, {94, 94}, {106, 106}, {203, 200}, {297, 300}, {150, 150}};
    for (const auto& c : cases)
        EXPECT_EQ(manager.snapFrame(c.frame), c.snapped) << c.frame;
    // Selected segments and the dragged one give no frames with excludeSelected.
    lane(0)->fake(1)->selected = true;
    manager.collectSnapFrames(150, true, true, lane(0)->fake(0));
    EXPECT_EQ(manager.snapFrame(98), 98);
    EXPECT_EQ(manager.snapFrame(148), 150);
    // A ruler of 0-49: nothing collected, nothing snaps.
    window.ruler.last = 49;
    manager.collectSnapFrames(10, true, false, nullptr);
    EXPECT_EQ(manager.snapFrames().count(), 0);
    EXPECT_EQ(manager.snapFrame(1), 1);
    // Without a window nothing snaps either.
    manager.setTrackList(nullptr);
    EXPECT_EQ(manager.snapFrame(1), 1);
}

TEST_F(TrackWindowTest, DragsMoveEveryLaneByTheSmallestAllowedDelta)
{
    objectTrack("A", {cube("a")}, {{0, 9}, {30, 39}});
    objectTrack("B", {cube("b")}, {{0, 9}, {40, 49}});
    manager.rebuildLanes();
    FakeControl* dragged = lane(0)->fake(0);
    FakeControl* other = lane(1)->fake(0);
    manager.selectLane(lane(0), true, false);
    manager.selectLane(lane(1), true, true);
    dragged->selected = true;
    other->selected = true;
    dragged->allow = 8;
    other->allow = 3;
    dragged->anchor = 4;
    SegmentDragEvent event;
    manager.beginSegmentDrag(event, dragged);
    EXPECT_EQ(other->anchor, 4);
    EXPECT_EQ(other->downs, 1);
    EXPECT_EQ(dragged->downs, 1);
    manager.dragSegments(event, dragged, false);
    EXPECT_EQ(dragged->applied, std::vector<int>{3});
    EXPECT_EQ(other->applied, std::vector<int>{3});
    EXPECT_EQ(dragged->seg->frameStart(), 3);
    EXPECT_EQ(other->seg->frameStart(), 3);
    // Leftward answers: the larger (nearer zero) wins.
    dragged->allow = -5;
    other->allow = -2;
    manager.dragSegments(event, dragged, false);
    EXPECT_EQ(dragged->applied.back(), -2);
    // Releasing invalidates the moved lanes' tracks.
    manager.endSegmentDrag(event, dragged);
    EXPECT_GE(dragged->ups, 1);
    EXPECT_EQ(lane(0)->layouts, 1);
    EXPECT_EQ(lane(1)->layouts, 1);
}

TEST_F(TrackWindowTest, ScalingAndMovingASelection)
{
    objectTrack("A", {cube("a")}, {{0, 9}, {10, 19}, {20, 29}, {30, 39}});
    manager.rebuildLanes();
    FakeLane* l = lane(0);
    for (int i = 0; i < 4; ++i)
        l->fake(i)->beginDrag();
    // Segments 1-2 (10..29) scaled by 1.5 about their right end 29 (the left edge dragged).
    manager.scaleSelectionFromLeft(l, 1, 2, 29, 1.5);
    EXPECT_EQ(l->fake(1)->seg->frameStart(), 0);  // 29 - 19 * 1.5 = 0.5
    EXPECT_EQ(l->fake(1)->seg->frameEnd(), 14);   // 29 - 10 * 1.5 = 14
    EXPECT_EQ(l->fake(2)->seg->frameStart(), 15);
    EXPECT_EQ(l->fake(2)->seg->frameEnd(), 29);
    // The neighbour before kept its start and ends before the scaled ones.
    EXPECT_EQ(l->fake(0)->seg->frameStart(), 0);
    EXPECT_EQ(l->fake(0)->seg->frameEnd(), -1);
    EXPECT_EQ(l->fake(1)->box.left(), 0);
    // The right edge: the neighbour after starts on the frame after.
    for (int i = 0; i < 4; ++i)
        l->fake(i)->beginDrag();
    manager.scaleSelectionFromRight(l, 2, 2, 15, 0.5);
    EXPECT_EQ(l->fake(2)->seg->frameEnd(), 22);
    EXPECT_EQ(l->fake(3)->seg->frameStart(), 23);
    EXPECT_EQ(l->fake(3)->seg->frameEnd(), 39);
    // Moving keeps lengths and stops at the neighbours; a query moves nothing.
    int query = kDragNoAnswer;
    EXPECT_EQ(manager.moveSelection(l, 2, 2, 20, false, &query), 0);
    EXPECT_EQ(query, 0);
    query = kDragNoAnswer;
    EXPECT_EQ(manager.moveSelection(l, 3, 3, 5, false, &query), 5);
    EXPECT_EQ(l->fake(3)->seg->frameStart(), 23);
    EXPECT_EQ(manager.moveSelection(l, 3, 3, 5, false, nullptr), 5);
    EXPECT_EQ(l->fake(3)->seg->frameStart(), 28);
    EXPECT_EQ(l->fake(3)->seg->frameEnd(), 44);
    // With following neighbours the one before stretches to meet it.
    EXPECT_EQ(manager.moveSelection(l, 3, 3, -2, true, nullptr), -2);
    EXPECT_EQ(l->fake(2)->seg->frameEnd(), 25);
}

}  // namespace
