// The animation window's track and segment editing commands: adding poses
// (planned lengths, refused places, splitting a transition), transitions in
// a gap, the segment End field, the camera track, moving objects between
// tracks (a refused move leaves them where they were), Set As Starting
// Position and Reverse Arch Direction.
#include "AnimWindowFixture.h"

namespace {

using Frames_t = std::vector<std::pair<int, int>>;

class AnimEditingTest : public AnimWindowFixture {
protected:
    TimelineLane* Lane(int row) { return window->trackList()->laneAt(row); }
    void SelectLane(int row) { manager.selectLane(Lane(row), true, false); }
    void Empty(AnimTrack* t) { DeleteAllSegments(t); }
    void At(int frame)
    {
        window->setCurrentFrame(frame, false);
        ASSERT_EQ(manager.currentFrame(), frame);
    }
    static std::vector<int> Types(AnimTrack* t)
    {
        std::vector<int> out;
        for (int i = 0; i < t->segmentCount(); ++i)
            out.push_back(t->segment(i)->segmentType());
        return out;
    }
    bool Holds(AnimTrack* t, SceneItem* o) { return t->findAssociatedObject(o, nullptr); }
};

TEST_F(AnimEditingTest, AddPosePlansOneSecondOrOneFrameAndRefusesPoses)
{
    // Inside a pose.
    SelectLane(1);
    At(10);
    Send(10047);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"You cannot place a pose here."}));
    EXPECT_EQ(Frames(objectA), (Frames_t{{0, 29}, {30, 59}, {60, 89}}));
    // Without a selected lane.
    manager.selectLane(nullptr, false, false);
    manager.clearSegmentSelection(nullptr);
    for (int i = 0; i < 3; ++i)
        Lane(i)->setActive(false);
    Send(10047);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"First select a track, then use this command."}));

    // One second at 24 frames a second on an object track.
    Empty(objectB);
    manager.setFramesPerSecond(24);
    SelectLane(2);
    const int undo = UndoSteps();
    At(10);
    Send(10047);
    EXPECT_EQ(Frames(objectB), (Frames_t{{10, 33}}));
    EXPECT_EQ(UndoSteps(), undo + 1);
    // One frame on the camera track.
    Empty(camera);
    SelectLane(0);
    At(100);
    Send(10047);
    EXPECT_EQ(Frames(camera), (Frames_t{{100, 100}}));
    EXPECT_TRUE(Messages().empty());
    // Never past the frame before the scene's end while clamped.
    manager.setClampToFrameEnd(true);
    SelectLane(2);
    At(290);
    Send(10047);
    EXPECT_EQ(objectB->segment(objectB->segmentCount() - 1)->frameStart(), 290);
    EXPECT_EQ(objectB->segment(objectB->segmentCount() - 1)->frameEnd(), 299);
}

TEST_F(AnimEditingTest, APoseInsideATransitionSplitsIt)
{
    SelectLane(1);
    At(45);
    Send(10047);
    EXPECT_TRUE(Messages().empty());
    // Pose, transition, the new pose, transition, pose: the transition kept
    // its first and last frames and no two segments share a frame.
    EXPECT_EQ(Types(objectA), (std::vector<int>{0, 1, 0, 1, 0}));
    const Frames_t f = Frames(objectA);
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[1].first, 30);
    EXPECT_EQ(f[2].first, 45);
    EXPECT_EQ(f[3].second, 59);
    for (size_t i = 0; i + 1 < f.size(); ++i) {
        EXPECT_LE(f[i].first, f[i].second) << i;
        EXPECT_EQ(f[i].second + 1, f[i + 1].first) << i;
    }
    EXPECT_EQ(Lane(1)->controlCount(), 5);
    SaveAndCheckPNG(window->hwnd(), ScreenshotFile("timeline_pose_split.png"));
}

TEST_F(AnimEditingTest, TransitionsFillTheGapBetweenPoses)
{
    DeleteSegments(objectA, {1});
    ASSERT_EQ(Frames(objectA), (Frames_t{{0, 29}, {60, 89}}));
    SelectLane(1);
    At(45);
    Send(10048);
    EXPECT_EQ(Frames(objectA), (Frames_t{{0, 29}, {30, 59}, {60, 89}}));
    EXPECT_EQ(Types(objectA), (std::vector<int>{0, 1, 0}));
    // Nothing after the current frame: nothing is added.
    At(120);
    Send(10048);
    EXPECT_EQ(Frames(objectA).size(), 3u);
    // No lane and no selection: the message.
    for (int i = 0; i < 3; ++i)
        Lane(i)->setActive(false);
    scene.clearSelection();
    Send(10048);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"First select a track, then use this command."}));
}

TEST_F(AnimEditingTest, SegmentFieldsMoveTheCurrentSegmentsEdges)
{
    manager.refreshSegmentControls(Lane(1)->segmentControl(0), true, false, true);
    Type(10069, 20);
    // One past the last frame goes to the lane; the field shows the frame it took.
    const int last = objectA->segment(0)->frameEnd();
    EXPECT_EQ(FieldInt(10069), last);
    EXPECT_EQ(last, 20);
    Type(10067, 5);
    EXPECT_EQ(objectA->segment(0)->frameStart(), FieldInt(10067));
}

TEST_F(AnimEditingTest, TrackCommandsCameraTrackAndMovingObjects)
{
    const size_t tracks = TrackNames().size();
    Send(10029, 10032);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Only one camera track is allowed."}));
    EXPECT_EQ(TrackNames().size(), tracks);

    // Nothing selected.
    scene.clearSelection();
    Send(10029, 11002);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"First select some objects, then use this command."}));

    // To the camera row (a value only sent directly): refused, the cube stays on its track.
    scene.select(a);
    Send(10029, 11000);
    EXPECT_TRUE(Holds(objectA, a));
    EXPECT_FALSE(Holds(camera, a));
    EXPECT_EQ(scene.selectionCount(), 1);
    // To Track B: moved, and selected again; Track A, left empty, goes.
    Send(10029, 11002);
    EXPECT_EQ(manager.trackOfObject(a, nullptr), objectB);
    EXPECT_EQ(TrackNames(), (std::vector<std::string>{"Camera Track", "Track B"}));
    EXPECT_EQ(scene.selectionCount(), 1);
    EXPECT_EQ(scene.selectedItem(0), a);

    // Select All Segments of one row, then of all.
    Send(10029, 12001);
    EXPECT_EQ(Lane(1)->selectedCount(), 3);
    EXPECT_EQ(Lane(0)->selectedCount(), 0);
    Send(10029, 10039);
    EXPECT_EQ(Lane(0)->selectedCount(), 3);
}

TEST_F(AnimEditingTest, StartingPositionUsesTheSoleSegmentAndArchNeedsATransition)
{
    // No current segment: the first lane's only segment.
    DeleteSegments(camera, {2, 1});
    manager.clearSegmentSelection(nullptr);
    ASSERT_NE(manager.soleSegmentControl(), nullptr);
    const int undo = UndoSteps();
    Send(10051);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(UndoSteps(), undo + 1);
    // A transition is no pose.
    manager.refreshSegmentControls(Lane(1)->segmentControl(1), true, false, true);
    Send(10051);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please select a Pose and try again."}));

    // Reverse Arch Direction: the transition and a selected object of it.
    scene.clearSelection();
    Send(10052);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Please select a Transition and some objects associated with that Transition."}));
    scene.select(a);
    Send(10052);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
