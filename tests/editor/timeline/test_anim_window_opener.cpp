// The animation window in the running editor: Ctrl+M in the set-up window
// opens it (again: the same window to the front), a message box over it
// leaves it usable, scene changes and undo keep its rows matching the
// scene's tracks, and closing the set-up window closes it, keeping its place
// and mode.
#include "AnimOpenerFixture.h"
#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/AnimTrackSegment.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "editor/DragManipulatorTracks.h"
#include "editor/timeline/DimenSegmentControl.h"
#include "editor/timeline/AnimWindowOpener.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTrackList.h"
#include "tests/editor/SetUpTestSupport.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrCheckBox.h"

namespace {

TEST_F(AnimWindowOpenerTest, CtrlMOpensOneWindowThatTheSetUpWindowClosesKeepingPlaceAndMode)
{
    ASSERT_EQ(OpenedAnimationWindow(), nullptr);
    CtrlM();
    DimenAnimWindow* window = OpenedAnimationWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->title(), "Animation Timeline");
    EXPECT_EQ(GetWindow(window->hwnd(), GW_OWNER), pane->hwnd());
    EXPECT_EQ(app->trackManager->trackList(), window->trackList());
    ExpectRowsMatchTheScene();
    RECT r{};
    GetWindowRect(window->hwnd(), &r);
    EXPECT_EQ(r.left, kAnimWindowDefaultX);
    EXPECT_EQ(r.top, kAnimWindowDefaultY);
    // Again: the same window, in front.
    CtrlM();
    EXPECT_EQ(OpenedAnimationWindow(), window);
    EXPECT_EQ(GetActiveWindow(), window->hwnd());
    // Stopping playback clears the scene manager's playing flag only when the window played.
    app->sceneManager->setPlaying(true);
    window->stopPlayback();
    EXPECT_TRUE(app->sceneManager->isPlaying());
    window->setPlaying(true);
    window->stopPlayback();
    EXPECT_FALSE(app->sceneManager->isPlaying());
    // A loop of the set-up window leaves the windows it owns usable.
    setOtherWindowsEnabled(pane->hwnd(), false);
    EXPECT_TRUE(IsWindowEnabled(window->hwnd()));
    setOtherWindowsEnabled(pane->hwnd(), true);

    // Closing the set-up window closes the timeline first: its place and mode are kept.
    dynamic_cast<qrCheckBox*>(window->control(10055))->uncheck();
    dynamic_cast<qrCheckBox*>(window->control(10056))->check();
    window->moveRootTo(70, 90);
    app->closeSetUpWindow();
    EXPECT_EQ(OpenedAnimationWindow(), nullptr);
    EXPECT_EQ(app->trackManager->trackList(), nullptr);
    const WindowRect kept = app->sceneManager->getAnimationWindowRect();
    EXPECT_EQ(kept.x, 70);
    EXPECT_EQ(kept.y, 90);
    EXPECT_GT(kept.width, 0);
    EXPECT_TRUE(app->sceneManager->animationWindowAdvanced());
    // The next opening takes them back.
    pane = open();
    CtrlM();
    window = OpenedAnimationWindow();
    ASSERT_NE(window, nullptr);
    GetWindowRect(window->hwnd(), &r);
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.top, 90);
    EXPECT_TRUE(dynamic_cast<qrCheckBox*>(window->control(10056))->isChecked());
    EXPECT_FALSE(window->isEasyMode());
}

TEST_F(AnimWindowOpenerTest, RowsFollowUndoNewScenesAndRenames)
{
    SceneX* scene = app->sceneManager->getScene();
    ASSERT_EQ(app->objectManager->newPrimitive(scene, false), 0);
    app->trackManager->createDefaultObjectTrack();
    ASSERT_EQ(scene->trackCount(), 1);
    CtrlM();
    ExpectRowsMatchTheScene();
    DimenAnimWindow* window = OpenedAnimationWindow();
    ASSERT_GE(window->trackList()->rowCount(), 1);
    // A rename through the row, undone and redone.
    DimenTrackList* list = window->trackList();
    const std::string before = scene->track(0)->name();
    list->sendEvent(kNotifyRowRename, list->header(0)->rowKey(), kEventOther);
    list->renameField(0)->setText("Renamed Track");
    list->renameField(0)->commit();
    Pump();
    EXPECT_STREQ(scene->track(0)->name(), "Renamed Track");
    pane->undo();
    ExpectRowsMatchTheScene();
    EXPECT_EQ(std::string(scene->track(0)->name()), before);
    pane->redo();
    ExpectRowsMatchTheScene();
    EXPECT_STREQ(scene->track(0)->name(), "Renamed Track");
    // A segment's end moved as one undo step, undone and redone.
    auto* track = static_cast<AnimTrack*>(scene->track(0));
    if (track->segmentCount() == 0) {
        SceneItemList objects(0, 4), none(0, 1);
        track->associatedObjects(&objects);
        ASSERT_GE(track->insertSegment(objects, none, 0, 0, 29), 0);
        app->trackManager->rebuildLanes();
    }
    const int end = track->segment(0)->frameEnd();
    RecordUndoForItem(track);
    app->trackManager->setSegmentEnd(list->laneAt(0), 0, end + 20);
    ASSERT_NE(track->segment(0)->frameEnd(), end);
    pane->undo();
    ExpectRowsMatchTheScene();
    EXPECT_EQ(static_cast<AnimTrack*>(scene->track(0))->segment(0)->frameEnd(), end);
    pane->redo();
    ExpectRowsMatchTheScene();
    EXPECT_NE(static_cast<AnimTrack*>(scene->track(0))->segment(0)->frameEnd(), end);
    // Deleting the object and undoing it.
    app->objectManager->selectAll(true);
    app->objectManager->deleteSelection(true, true);
    pane->undo();
    ExpectRowsMatchTheScene();
    // A new scene.
    SetFocus(pane->hwnd());
    KeyDown(VK_CONTROL);
    Key('N');
    KeyUp(VK_CONTROL);
    ExpectRowsMatchTheScene();
    SaveAndCheckPNG(OpenedAnimationWindow()->hwnd(), ScreenshotFile("anim_window_new_scene.png"));
}

TEST_F(AnimWindowOpenerTest, TheTimelineFollowsTheSelectionAClickOnEmptySpaceClears)
{
    SceneX* scene = app->sceneManager->getScene();
    ASSERT_EQ(app->objectManager->newPrimitive(scene, false), 0);
    app->trackManager->createDefaultObjectTrack();
    ASSERT_EQ(scene->trackCount(), 1);
    auto* track = static_cast<AnimTrack*>(scene->track(0));
    if (track->segmentCount() == 0) {
        SceneItemList objects(0, 4), none(0, 1);
        track->associatedObjects(&objects);
        ASSERT_GE(track->insertSegment(objects, none, 0, 0, 29), 0);
    }
    CtrlM();
    DimenAnimWindow* window = OpenedAnimationWindow();
    ASSERT_NE(window, nullptr);
    DimenTrackManager* tracks = app->trackManager;
    TimelineLane* lane = window->trackList()->laneAt(0);
    ASSERT_NE(lane, nullptr);
    ASSERT_GT(lane->controlCount(), 0);
    auto* bar = dynamic_cast<DimenSegmentControl*>(lane->segmentControl(0));
    ASSERT_NE(bar, nullptr);
    // A click on the pose in the timeline: its lane and segment are selected, its frames shown.
    Click(bar, 20, 8);
    ASSERT_TRUE(bar->isSelected());
    ASSERT_EQ(tracks->firstSelectedLane(nullptr), lane);
    EXPECT_NE(TextOf(window->control(10067)->hwnd()), "");

    // In object mode a click on empty space of the viewer clears the scene's selection, and the
    // timeline follows: no lane, no segment, no segment details.
    SetFocus(pane->hwnd());
    Key('O');
    DimenPreviewController* controller = pane->previewController();
    ASSERT_EQ(controller->viewerMode, ViewerObject);
    dmxwin::AdvanceClock(1000);
    Click(controller->viewer, 4, 4);
    EXPECT_EQ(scene->selectionCount(), 0);
    EXPECT_EQ(tracks->firstSelectedLane(nullptr), nullptr);
    EXPECT_FALSE(bar->isSelected());
    EXPECT_EQ(tracks->currentSegmentControl(), nullptr);
    EXPECT_EQ(TextOf(window->control(10067)->hwnd()), "");
    SaveAndCheckPNG(window->hwnd(), ScreenshotFile("anim_window_follows_cleared_selection.png"));

    // A selected object brings its lane back, with the segment at the current frame.
    ASSERT_TRUE(app->objectManager->selectObjectByName(scene->object(0)->name(), false));
    DragTracks().syncToSelection();
    EXPECT_EQ(tracks->firstSelectedLane(nullptr), lane);
    EXPECT_TRUE(bar->isSelected());
    EXPECT_TRUE(bar->isCurrent());
    EXPECT_EQ(scene->selectionCount(), 1) << "following the selection leaves it as it is";
}

}  // namespace
