// The track manager's editing of tracks and segments, against test lanes
// (and without a window where the model is all there is).
#include <string>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/AnimTransition.h"
#include "animation/DimenTrackManager.h"
#include "materials/Camera.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win32.h"
#include "scene/AnimGlobals.h"
#include "tests/animation/AnimTest.h"
#include "tests/animation/TrackManagerFakes.h"

using animtest::AnimTest;
using animtest::ExpectNear;
using trackfakes::FakeLane;
using trackfakes::FakeServices;
using trackfakes::FakeTrackList;
using trackfakes::MessageBoxLog;

namespace {

class TrackEditTest : public AnimTest {
protected:
    TrackEditTest() : manager(&services)
    {
        dmxwin::ResetTestState();
        services.scene = &scene;
        camera = new CameraX(&scene, "cam");
        services.camera = camera;
        manager.setTrackList(&window);
    }
    ~TrackEditTest() override
    {
        manager.setTrackList(nullptr);
        dmxwin::ClearAnswers();
    }
    // An object track of cubes with segments (kind, start, end).
    AnimTrack* objectTrack(const char* name, std::vector<ObjectP*> cubes, std::vector<std::vector<int>> segments)
    {
        AnimTrack* t = new AnimTrack(&scene, name);
        SceneItemList objects(0, 4), none(0, 1);
        for (ObjectP* c : cubes)
            objects.append(c);
        t->setAssociatedObjects(objects);
        for (auto& s : segments)
            EXPECT_GE(t->insertSegment(objects, none, s[0], s[1], s[2]), 0);
        return t;
    }
    static SceneItemList List(std::vector<SceneItem*> items)
    {
        SceneItemList l(0, 4);
        for (SceneItem* i : items)
            l.append(i);
        return l;
    }
    FakeLane* lane(int i) { return window.fake(i); }
    // Every message box shown since the last call.
    std::vector<std::string> messages() { return messageLog.sinceLast(); }
    // Queues an answer to an alert; *asked counts the alerts that took one.
    void answerAlert(int button, int* asked, std::string* text = nullptr)
    {
        dmxwin::DialogAnswer answer;
        answer.button = button;
        answer.inspect = [asked, text](HWND dialog) {
            ++*asked;
            if (text) {
                char buffer[512] = {0};
                GetDlgItemTextA(dialog, 11, buffer, sizeof buffer);
                *text = buffer;
            }
        };
        dmxwin::QueueAnswer(answer);
    }

    FakeServices services;
    FakeTrackList window;
    DimenTrackManager manager;
    CameraX* camera;
    MessageBoxLog messageLog;
};

TEST_F(TrackEditTest, TracksGetTheirObjectsAndTheCameraTrackGoesFirst)
{
    ObjectP* a = cube("a");
    ObjectP* b = cube("b");
    ObjectP* c = cube("c");
    objectTrack("First", {a, b}, {{0, 0, 9}});
    manager.rebuildLanes();
    // Objects of another track move: that track lists them no more.
    manager.addTrack("Object Track", List({b, c}), AnimTrack::ObjectTrack, true, true, true, false);
    ASSERT_EQ(window.laneCount(), 2);
    SceneItemList first(0, 2), second(0, 2);
    lane(0)->objects(&first);
    lane(1)->objects(&second);
    EXPECT_EQ(first.count(), 1);
    EXPECT_EQ(first.item(0), a);
    ASSERT_EQ(second.count(), 2);
    EXPECT_TRUE(window.rows[1].selected);
    EXPECT_FALSE(lane(0)->track()->segment(0)->hasElementFor(b));
    // A camera track goes to the front of the scene's tracks.
    manager.addTrack("Camera Track", SceneItemList(0, 1), AnimTrack::CameraTrack, true, true, true, false);
    EXPECT_EQ(static_cast<AnimTrack*>(scene.track(0))->trackType(), AnimTrack::CameraTrack);
    EXPECT_EQ(manager.selectedTrackObjects().count(), 3);
    // Objects added to a lane join every segment after the anchor.
    ObjectP* d = cube("d");
    manager.addObjectsToTrack(0, List({d}), a, false);
    EXPECT_TRUE(lane(0)->track()->findAssociatedObject(d, nullptr));
    EXPECT_TRUE(lane(0)->track()->segment(0)->hasElementFor(d));
    EXPECT_EQ(lane(0)->track()->segment(0)->elements().item(1)->objectItem(), d);
    // Ordering and one-track checks.
    SceneItemList items = List({c, d, a});
    manager.sortItemsByTrackOrder(items);
    EXPECT_EQ(items.item(0), a);
    EXPECT_EQ(items.item(1), d);
    EXPECT_EQ(items.item(2), c);
    EXPECT_TRUE(manager.itemsShareOneTrack(List({a, d}), nullptr));
    EXPECT_FALSE(manager.itemsShareOneTrack(List({a, c}), nullptr));
    EXPECT_FALSE(manager.itemsShareOneTrack(List({a}), c));
}

TEST_F(TrackEditTest, WithoutAWindowLaneIndexesNameTheScenesTracks)
{
    manager.setTrackList(nullptr);
    ObjectP* a = cube("a");
    ObjectP* b = cube("b");
    AnimTrack* t0 = objectTrack("T0", {a, b}, {{0, 0, 9}});
    AnimTrack* t1 = objectTrack("T1", {}, {});
    manager.addObjectsToTrack(1, List({b}), nullptr, false);
    EXPECT_TRUE(t1->findAssociatedObject(b, nullptr));
    EXPECT_FALSE(t0->findAssociatedObject(b, nullptr));
    EXPECT_FALSE(t0->segment(0)->hasElementFor(b));
    // No window and a negative index: nothing.
    EXPECT_EQ(manager.addObjectsToTrack(-1, List({a}), nullptr, false), 0);
    EXPECT_EQ(scene.trackCount(), 2);
    // The default track takes what no track holds.
    ObjectP* loose = cube("loose");
    manager.createDefaultObjectTrack();
    ASSERT_EQ(scene.trackCount(), 3);
    SceneItemList objects(0, 2);
    static_cast<AnimTrack*>(scene.track(2))->associatedObjects(&objects);
    ASSERT_EQ(objects.count(), 1);
    EXPECT_EQ(objects.item(0), loose);
    // A track whose objects are all gone goes.
    scene.clearSelection();
    scene.addToSelection(loose);
    scene.deleteSelected();
    manager.removeEmptyObjectTrack(false);
    EXPECT_EQ(scene.trackCount(), 2);
}

TEST_F(TrackEditTest, ReleasedObjectsLeaveAStoredLaunchOrderInStep)
{
    ObjectP* a = cube("a", Vector3(0, 0, 0));
    ObjectP* b = cube("b", Vector3(10, 0, 0));
    ObjectP* c = cube("c", Vector3(20, 0, 0));
    AnimTrack* t = objectTrack("T", {a, b, c}, {{0, 0, 9}, {1, 10, 29}});
    for (ObjectP* o : {a, b, c})
        o->transform().setTranslate(o->transform().translate() + Vector3(0, 0, 5));
    SceneItemList objects = List({a, b, c}), none(0, 1);
    ASSERT_EQ(t->insertSegment(objects, none, 0, 30, 39), 2);
    AnimTransition* move = static_cast<AnimTransition*>(t->segment(1));
    move->sequence().setLaunchType(AnimSequenceParams::Selection);
    move->sequence().setOverlap(100);
    for (int v : {2, 0, 1})
        move->launchOrder().append(v);
    manager.rebuildLanes();

    // The first object leaves the track: the order names c, then b.
    manager.releaseObjects(List({a}), false);
    EXPECT_FALSE(move->hasElementFor(a));
    EXPECT_EQ(animtest::Entries(move->launchOrder()), std::vector<int>({1, 0}));
    t->updateSegments(-1);

    // Each frame alone (after anything at all) is the frame of the sequence.
    std::vector<Vector3> sequence;
    for (int f = 0; f <= 39; ++f) {
        t->evaluateAt(f);
        sequence.push_back(b->transform().translate());
        sequence.push_back(c->transform().translate());
    }
    // Halfway c has arrived while b has barely left.
    EXPECT_NEAR(sequence[2 * 20 + 1].z, 5.0, 1e-9);
    EXPECT_LT(sequence[2 * 20].z, 0.5);
    for (int f = 39; f >= 0; --f) {
        b->transform().setTranslate(Vector3(-99, -99, -99));
        c->transform().setTranslate(Vector3(99, 99, 99));
        t->evaluateAt(f);
        ExpectNear(b->transform().translate(), sequence[2 * static_cast<size_t>(f)], 1e-9);
        ExpectNear(c->transform().translate(), sequence[2 * static_cast<size_t>(f) + 1], 1e-9);
    }
}

TEST_F(TrackEditTest, DuplicatingRefusesCameraTracksOnce)
{
    ObjectP* a = cube("a", Vector3(1, 0, 0));
    objectTrack("Spin", {a}, {{0, 0, 9}, {1, 10, 19}, {0, 20, 29}});
    AnimTrack* cam = new AnimTrack(&scene, "Camera Track", AnimTrack::CameraTrack);
    (void)cam;
    manager.rebuildLanes();
    int copies = 0;
    services.duplicate = [this, &copies](SceneItem* source) -> SceneItem* {
        ++copies;
        return cube((std::string(source->name()) + " copy").c_str());
    };
    manager.selectLane(lane(0), true, false);
    manager.selectLane(lane(1), true, true);
    messages();
    manager.duplicateSelectedTracks();
    EXPECT_EQ(messages(), std::vector<std::string>{"Only Object Tracks may be duplicated."});
    EXPECT_EQ(copies, 1);
    ASSERT_EQ(window.laneCount(), 3);
    AnimTrack* copy = lane(2)->track();
    EXPECT_STRNE(copy->name(), "Spin");
    EXPECT_EQ(copy->segmentCount(), 3);
    SceneNode* copied = scene.findObject("a copy");
    EXPECT_TRUE(copy->findAssociatedObject(copied, nullptr));
    EXPECT_TRUE(copy->segment(2)->hasElementFor(copied));
    // The new track and its objects end up selected.
    EXPECT_TRUE(window.rows[2].selected);
    EXPECT_FALSE(window.rows[0].selected);
    ASSERT_EQ(scene.selectionCount(), 1);
    EXPECT_EQ(scene.selectedItem(0), copied);
}

TEST_F(TrackEditTest, DeletingTracksAsksOnce)
{
    ObjectP* a = cube("a");
    ObjectP* b = cube("b");
    objectTrack("A", {a}, {{0, 0, 9}});
    objectTrack("B", {b}, {{0, 0, 9}});
    manager.rebuildLanes();
    manager.selectLane(lane(0), true, false);
    manager.selectLane(lane(1), true, true);
    int asked = 0;
    std::string text;
    answerAlert(2, &asked, &text);
    answerAlert(2, &asked);
    manager.deleteTracks(nullptr, true, true);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(text, "Are you sure you want to delete the selected tracks and the objects on them?");
    EXPECT_EQ(window.laneCount(), 2);
    EXPECT_EQ(scene.objectCount(), 2);
    dmxwin::ClearAnswers();
    // "Yes": the objects go and their tracks with them.
    asked = 0;
    answerAlert(1, &asked);
    manager.deleteTracks(nullptr, true, true);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(scene.objectCount(), 0);
    EXPECT_EQ(window.laneCount(), 0);
    EXPECT_EQ(scene.trackCount(), 0);
}

TEST_F(TrackEditTest, SegmentDeletionAndFlipsAreRefusedWhereTheyWouldBreakATrack)
{
    objectTrack("Walk", {cube("a")}, {{0, 0, 9}, {1, 10, 19}, {0, 20, 29}});
    objectTrack("Run", {cube("b")}, {{0, 0, 9}, {0, 10, 19}});
    manager.rebuildLanes();
    FakeLane* walk = lane(0);
    FakeLane* run = lane(1);
    // Only the transition selected in Walk: nothing is deleted anywhere.
    walk->fake(1)->selected = true;
    run->fake(0)->selected = true;
    messages();
    manager.deleteSelectedSegments();
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Before deleting, you must select more than just a transition in track: Walk"});
    EXPECT_EQ(walk->track()->segmentCount(), 3);
    EXPECT_EQ(run->track()->segmentCount(), 2);
    // One selected segment cannot be flipped.
    manager.flipSelectedSegments();
    EXPECT_EQ(messages(),
              std::vector<std::string>{"The selected segments cannot be flipped.\r\rMake sure that the "
                                       "selection starts and ends with segments of the same type."});
    // Two poses flip: their order swaps, laid out from the first frame.
    walk->fake(1)->selected = false;
    run->fake(1)->selected = true;
    AnimTrackSegment* second = run->track()->segment(1);
    manager.flipSelectedSegments();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(run->track()->segment(0), second);
    EXPECT_EQ(second->frameStart(), 0);
    EXPECT_EQ(run->track()->segment(1)->frameStart(), 10);
    // Deleting whole lanes' segments.
    manager.deleteSelectedSegmentsOfLanes(run);
    EXPECT_EQ(run->track()->segmentCount(), 0);
    EXPECT_EQ(run->controlCount(), 0);
    // Without a window nothing at all.
    manager.setTrackList(nullptr);
    manager.flipSelectedSegments();
    manager.deleteSelectedSegments();
    EXPECT_TRUE(messages().empty());
}

TEST_F(TrackEditTest, NormalizingFitsTransitionsBetweenTheirPoses)
{
    AnimTrack* t = objectTrack("T", {cube("a")}, {{0, 0, 9}, {1, 10, 19}, {0, 20, 29}});
    // A transition running into the pose after it, and a trailing one.
    t->segment(1)->setFrameEnd(20);
    ASSERT_GE(t->insertSegment(SceneItemList(0, 1), SceneItemList(0, 1), 1, 30, 39), 0);
    manager.rebuildLanes();
    manager.setCurrentFrame(7);
    EXPECT_TRUE(manager.normalizeSegments());
    ASSERT_EQ(t->segmentCount(), 3);
    EXPECT_EQ(t->segment(1)->frameEnd(), 19);
    EXPECT_EQ(t->segment(2)->frameStart(), 20);
    for (int i = 0; i + 1 < t->segmentCount(); ++i)
        EXPECT_LT(t->segment(i)->frameEnd(), t->segment(i + 1)->frameStart()) << i;
    EXPECT_EQ(manager.currentFrame(), 7);
    EXPECT_FALSE(manager.normalizeSegments());
    // Scaling every segment rounds its frames.
    manager.scaleAllSegments(1.5);
    EXPECT_EQ(t->segment(1)->frameStart(), 15);
    EXPECT_EQ(t->segment(1)->frameEnd(), 29);
}

TEST_F(TrackEditTest, InsertedSegmentsGetControlsAndLaterOnesFollow)
{
    AnimTrack* t = objectTrack("T", {cube("a")}, {{0, 0, 9}, {0, 20, 29}});
    manager.rebuildLanes();
    FakeLane* l = lane(0);
    EXPECT_EQ(manager.insertTransition(l, 10, 19, false), 0);
    ASSERT_EQ(t->segmentCount(), 3);
    ASSERT_EQ(l->controlCount(), 3);
    EXPECT_EQ(l->fake(1)->seg, t->segment(1));
    EXPECT_EQ(t->segment(1)->segmentType(), 1);
    // A pose where a segment begins earlier cannot go in.
    EXPECT_EQ(manager.insertPose(l, 5, 8, -1, true), 1);
    EXPECT_EQ(manager.insertPose(l, 40, 49, -1, true), 0);
    EXPECT_EQ(t->segment(3)->frameStart(), 40);
    // With refresh the new control is clicked.
    EXPECT_EQ(manager.insertSegment(l, 0, 60, 69, 0, true, false), 0);
    EXPECT_TRUE(l->fake(4)->current);
    EXPECT_EQ(manager.insertSegment(nullptr, 0, 60, 69, 0, true, false), -1);
}

TEST_F(TrackEditTest, AdjustmentsGoIntoThePoseUnderTheTimeMarker)
{
    ObjectP* a = cube("a");
    AnimTrack* t = objectTrack("T", {a}, {{0, 0, 9}, {1, 10, 19}, {0, 20, 29}});
    AnimTrack* cam = new AnimTrack(&scene, "Camera Track", AnimTrack::CameraTrack);
    scene.removeItem(cam, kItemTrack);
    scene.insertItem(cam, kItemTrack, -1);
    SceneItemList none(0, 1), cams(0, 1);
    cams.append(camera);
    cam->setAssociatedObjects(cams);
    ASSERT_EQ(cam->insertSegment(none, cams, 0, 0, 9), 0);
    ASSERT_EQ(cam->insertSegment(none, cams, 1, 10, 19), 1);
    ASSERT_EQ(cam->insertSegment(none, cams, 0, 20, 29), 2);
    manager.rebuildLanes();
    // Over the transitions: the camera question once, "Cancel" keeps it online.
    manager.setCurrentFrame(15);
    int asked = 0;
    std::string text;
    answerAlert(2, &asked, &text);
    answerAlert(2, &asked);
    manager.recordPoseAdjustment(true, false, false, nullptr, false, true);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(text, "Take the Camera Offline, or move the Time Marker over the Pose you want to change, then make "
                    "adjustments.");
    EXPECT_FALSE(services.offline);
    dmxwin::ClearAnswers();
    // "Take Offline" takes it offline.
    answerAlert(1, &asked);
    manager.recordPoseAdjustment(true, false, false, nullptr, false, true);
    EXPECT_TRUE(services.offline);
    services.offline = false;
    // Objects moved over a transition: the pose-only message.
    scene.addToSelection(a);
    messages();
    manager.recordPoseAdjustment(false, true, false, nullptr, false, true);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Object positions can only be adjusted at Poses. Move the Time "
                                       "Marker over the Pose you want to change, then make adjustments."});
    // Over a pose: the moved object's place is kept by the pose.
    manager.setCurrentFrame(25);
    a->transform().setTranslate(Vector3(0, 4, 0));
    manager.recordPoseAdjustment(false, true, false, nullptr, false, true);
    EXPECT_TRUE(messages().empty());
    a->transform().setTranslate(Vector3(0, 0, 0));
    manager.gotoFrame(25);
    ExpectNear(a->transform().translate(), Vector3(0, 4, 0), 1e-6);
    EXPECT_TRUE(t->hasTweaks() || t->segment(2)->elements().count() > 0);
    // Past the last segment no pose is under the time marker: the same message, and the last
    // pose, at another time, keeps its place.
    manager.setCurrentFrame(40);
    a->transform().setTranslate(Vector3(7, 0, 0));
    manager.recordPoseAdjustment(false, true, false, nullptr, false, true);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Object positions can only be adjusted at Poses. Move the Time "
                                       "Marker over the Pose you want to change, then make adjustments."});
    manager.gotoFrame(25);
    ExpectNear(a->transform().translate(), Vector3(0, 4, 0), 1e-6);
    // The camera moved there: the camera question, as over a transition.
    manager.setCurrentFrame(40);
    asked = 0;
    answerAlert(2, &asked);
    manager.recordPoseAdjustment(true, false, false, nullptr, false, true);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(services.offline);
}

TEST_F(TrackEditTest, SelectionFollowsObjectsAndSegments)
{
    ObjectP* a = cube("a");
    ObjectP* b = cube("b");
    objectTrack("A", {a}, {{0, 0, 9}, {0, 10, 19}});
    objectTrack("B", {b}, {{0, 0, 19}});
    manager.rebuildLanes();
    manager.setCurrentFrame(12);
    scene.addToSelection(b);
    scene.addToSelection(a);
    manager.selectSegmentsOfSelectedObjects();
    EXPECT_TRUE(lane(0)->fake(1)->selected);
    EXPECT_TRUE(lane(1)->fake(0)->selected);
    EXPECT_TRUE(lane(1)->fake(0)->current);
    // The current segment's elements become the selection.
    scene.clearSelection();
    manager.selectElementsOfCurrentSegment();
    ASSERT_EQ(scene.selectionCount(), 1);
    EXPECT_EQ(scene.selectedItem(0), b);
    // Editing a label double-clicks the current selected control.
    messages();
    manager.editSelectedSegmentLabel();
    EXPECT_EQ(lane(1)->fake(0)->doubleClicks, 1);
    manager.clearSegmentSelection(nullptr);
    manager.editSelectedSegmentLabel();
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Please select a Pose or a Transition and try again.\r\r"
                                       "Alternatively, you may double-click a Pose or Transition to edit "
                                       "the segment label."});
    // The selected lanes' objects, with the item made primary.
    manager.selectLane(lane(0), true, false);
    manager.selectLane(lane(1), true, true);
    scene.clearSelection();
    manager.selectObjectsOfSelectedLanes(a);
    ASSERT_EQ(scene.selectionCount(), 2);
    EXPECT_EQ(scene.selectedItem(0), a);
    manager.deselectTrackObjects(lane(0)->track());
    ASSERT_EQ(scene.selectionCount(), 1);
    EXPECT_EQ(scene.selectedItem(0), b);
}

}  // namespace
