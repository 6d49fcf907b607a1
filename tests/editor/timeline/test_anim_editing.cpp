// The animation window's track and segment editing commands: adding poses
// (planned lengths, refused places, splitting a transition), transitions in
// a gap, the segment End field, the camera track, moving objects between
// tracks (a refused move leaves them where they were), Set As Starting
// Position and Reverse Arch Direction.  The commands are chosen in the
// window's menus, rows selected by clicks on their titles, frames typed.
#include "AnimWindowFixture.h"

namespace {

using Frames_t = std::vector<std::pair<int, int>>;

const int kTrackCommands = 10029;
const int kObjectMenu = 10260;
const int kAddPose = 10047;
const int kAddTransition = 10048;
const int kStartingPosition = 10051;
const int kReverseArch = 10052;

class AnimEditingTest : public AnimWindowFixture {
protected:
    TimelineLane* Lane(int row) { return window->trackList()->laneAt(row); }
    // A click on the row's title.
    void SelectLane(int row)
    {
        timelineinput::Click(window->trackList()->row(row));
        ASSERT_EQ(manager.firstSelectedLane(nullptr), Lane(row));
    }
    void Empty(AnimTrack* t) { DeleteAllSegments(t); }
    // The frame typed into the current-frame field.
    void At(int frame)
    {
        Type(kTrackListFrameEntry, frame);
        ASSERT_EQ(manager.currentFrame(), frame);
    }
    // A command of the object animation menu.
    void Command(int value) { Choose(kObjectMenu, value); }
    // A command of the Track Commands menu.
    void TrackCommand(int value) { Choose(kTrackCommands, value); }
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
    Command(kAddPose);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"You cannot place a pose here."}));
    EXPECT_EQ(Frames(objectA), (Frames_t{{0, 29}, {30, 59}, {60, 89}}));
    // Without a selected lane.
    manager.selectLane(nullptr, false, false);
    manager.clearSegmentSelection(nullptr);
    for (int i = 0; i < 3; ++i)
        Lane(i)->setActive(false);
    Command(kAddPose);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please select an object track first."}));
    // The command itself (the menu posts it only with a lane) refuses too.
    Send(kAddPose);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"First select a track, then use this command."}));

    // One second at 24 frames a second on an object track.
    Empty(objectB);
    manager.setFramesPerSecond(24);
    SelectLane(2);
    const int undo = UndoSteps();
    At(10);
    Command(kAddPose);
    EXPECT_EQ(Frames(objectB), (Frames_t{{10, 33}}));
    EXPECT_EQ(UndoSteps(), undo + 1);
    // One frame on the camera track.
    Empty(camera);
    SelectLane(0);
    At(100);
    Choose(10262, std::vector<std::string>{"Add Camera Pose"});
    EXPECT_EQ(Frames(camera), (Frames_t{{100, 100}}));
    EXPECT_TRUE(Messages().empty());
    // Never past the frame before the scene's end while clamped.
    manager.setClampToFrameEnd(true);
    SelectLane(2);
    At(290);
    Command(kAddPose);
    EXPECT_EQ(objectB->segment(objectB->segmentCount() - 1)->frameStart(), 290);
    EXPECT_EQ(objectB->segment(objectB->segmentCount() - 1)->frameEnd(), 299);
}

TEST_F(AnimEditingTest, APoseInATransitionOfTwoFramesIsRefused)
{
    // The split keeps the transition's first and last frames and the pose shares a frame with
    // neither: two frames leave no room for it.
    objectA->segment(0)->setFrameEnd(57);
    objectA->segment(1)->setFrameStart(58);
    objectA->segment(1)->setFrameEnd(59);
    manager.rebuildLanes();
    SelectLane(1);
    At(59);
    Command(kAddPose);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"You cannot place a pose here."}));
    EXPECT_EQ(Frames(objectA), (Frames_t{{0, 57}, {58, 59}, {60, 89}}));
}

TEST_F(AnimEditingTest, APoseInsideATransitionSplitsIt)
{
    SelectLane(1);
    At(45);
    Command(kAddPose);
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

// No control of the window sends the add-transition command: it is sent.
TEST_F(AnimEditingTest, TransitionsFillTheGapBetweenPoses)
{
    DeleteSegments(objectA, {1});
    ASSERT_EQ(Frames(objectA), (Frames_t{{0, 29}, {60, 89}}));
    SelectLane(1);
    At(45);
    Send(kAddTransition);
    EXPECT_EQ(Frames(objectA), (Frames_t{{0, 29}, {30, 59}, {60, 89}}));
    EXPECT_EQ(Types(objectA), (std::vector<int>{0, 1, 0}));
    // Nothing after the current frame: nothing is added.
    At(120);
    Send(kAddTransition);
    EXPECT_EQ(Frames(objectA).size(), 3u);
    // No lane and no selection: the message.
    for (int i = 0; i < 3; ++i)
        Lane(i)->setActive(false);
    scene.clearSelection();
    Send(kAddTransition);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"First select a track, then use this command."}));
}

// A pose added beside another on the same track is joined to it by a transition over the
// frames between them, before it or after it.
TEST_F(AnimEditingTest, APoseAddedBesideAnotherIsJoinedToItByATransition)
{
    Empty(objectB);
    SelectLane(2);
    At(100);
    Command(kAddPose);
    At(160);
    Command(kAddPose);
    At(10);
    Command(kAddPose);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Frames(objectB), (Frames_t{{10, 39}, {40, 99}, {100, 129}, {130, 159}, {160, 189}}));
    EXPECT_EQ(Types(objectB), (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(Lane(2)->controlCount(), 5);
    SaveAndCheckPNG(window->hwnd(), ScreenshotFile("timeline_poses_joined.png"));
}

TEST_F(AnimEditingTest, SegmentFieldsMoveTheCurrentSegmentsEdges)
{
    // The segment fields are on the Advanced pane.
    Press(10056);
    MakeCurrent(objectA, 0);
    ASSERT_TRUE(IsWindowVisible(Field(10069)->hwnd()));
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
    TrackCommand(10032);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Only one camera track is allowed."}));
    EXPECT_EQ(TrackNames().size(), tracks);

    // Nothing selected.
    scene.clearSelection();
    TrackCommand(11002);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"First select some objects, then use this command."}));

    // To the camera row (not in the menu, so sent directly): refused, the
    // cube stays on its track.
    scene.select(a);
    Send(kTrackCommands, 11000);
    EXPECT_TRUE(Holds(objectA, a));
    EXPECT_FALSE(Holds(camera, a));
    EXPECT_EQ(scene.selectionCount(), 1);
    // To Track B: moved, and selected again; Track A, left empty, goes.
    TrackCommand(11002);
    EXPECT_EQ(manager.trackOfObject(a, nullptr), objectB);
    EXPECT_EQ(TrackNames(), (std::vector<std::string>{"Camera Track", "Track B"}));
    EXPECT_EQ(scene.selectionCount(), 1);
    EXPECT_EQ(scene.selectedItem(0), a);

    // Select All Segments of one row, then of all.
    TrackCommand(12001);
    EXPECT_EQ(Lane(1)->selectedCount(), 3);
    EXPECT_EQ(Lane(0)->selectedCount(), 0);
    TrackCommand(10039);
    EXPECT_EQ(Lane(0)->selectedCount(), 3);
}

TEST_F(AnimEditingTest, StartingPositionUsesTheSoleSegmentAndArchNeedsATransition)
{
    // No current segment: the first lane's only segment.
    DeleteSegments(camera, {2, 1});
    SelectLane(1);
    manager.clearSegmentSelection(nullptr);
    ASSERT_NE(manager.soleSegmentControl(), nullptr);
    const int undo = UndoSteps();
    Command(kStartingPosition);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(UndoSteps(), undo + 1);
    // A transition is no pose.
    MakeCurrent(objectA, 1);
    Command(kStartingPosition);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please select a Pose and try again."}));

    // Reverse Arch Direction: the transition and a selected object of it.
    scene.clearSelection();
    Command(kReverseArch);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Please select a Transition and some objects associated with that Transition."}));
    scene.select(a);
    Command(kReverseArch);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
