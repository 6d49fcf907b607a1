// The track list pane over a real track manager and scene: a camera track and
// two object tracks of unit cubes, driven by scripted input.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TimelineScene.h"
#include "TimelineTestSupport.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
#include "tests/support/SceneText.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrScrollBar.h"

namespace {

class TrackListTest : public ToolkitTest, public TimelineScene {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        root.reset(new RecordingPanel(qrRect(20, 20, 1000, 420)));
        ASSERT_EQ(root->create(), 0);
        list = new DimenTrackList("Tracks", qrRect(0, 68, 951, 177), root.get(), &manager);
        manager.setTrackList(list);
        Pump();
        dmxwin::AdvanceClock(1000);
    }
    void TearDown() override
    {
        manager.setTrackList(nullptr);
        delete list;
        root.reset();
        ToolkitTest::TearDown();
    }
    POINT At(qrWindow* w, int x, int y) { return ScreenOf(w->hwnd(), x, y); }
    void Click(qrWindow* w, int x, int y)
    {
        const POINT p = At(w, x, y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);  // past the double-click time
    }
    // A window's frame as x, y, right, bottom.
    std::vector<int> FrameOf(qrWindow* w)
    {
        qrRect f;
        w->getFrame(f);
        return {f.left(), f.top(), f.right(), f.bottom()};
    }
    static int Width(const std::vector<int>& f) { return f[2] - f[0]; }
    static int Height(const std::vector<int>& f) { return f[3] - f[1]; }
    std::vector<std::string> RowNames()
    {
        std::vector<std::string> out;
        char name[256];
        for (int i = 0; i < list->rowCount(); ++i) {
            list->rowName(i, name);
            out.push_back(name);
        }
        return out;
    }
    void Rename(int row, const char* text)
    {
        list->sendEvent(kNotifyRowRename, list->header(row)->rowKey(), kEventOther);
        qrEditField* field = list->renameField(row);
        field->setText(text);
        field->commit();
        Pump();
    }

    trackfakes::MessageBoxLog boxes;
    std::unique_ptr<RecordingPanel> root;
    DimenTrackList* list = nullptr;
};

TEST_F(TrackListTest, RowsLaidOutPerScrollPosition)
{
    // 109 pixels high: three rows fit; no rows, no vertical range.
    list->resizeToRows(951, 3);
    EXPECT_EQ(Height(FrameOf(list)), 109);
    EXPECT_EQ(list->visibleRowCount(-1), 3);
    EXPECT_EQ(list->rowScrollRange(), 0);
    EXPECT_FALSE(manager.clampToFrameEnd());

    ThreeTracks();
    for (int k = 0; k < 3; ++k)
        Track(("More " + std::to_string(k)).c_str(), AnimTrack::ObjectTrack,
              {Cube(("m" + std::to_string(k)).c_str())});
    manager.rebuildLanes();
    ASSERT_EQ(list->rowCount(), 6);
    EXPECT_EQ(list->rowScrollRange(), 3);
    // A first row past the last page shows the last page.
    list->scrollToRow(10);
    EXPECT_EQ(list->firstVisibleRow(), 3);
    EXPECT_EQ(list->lastVisibleRow(), 5);
    EXPECT_TRUE(list->header(2)->isHidden());
    EXPECT_FALSE(list->header(3)->isHidden());
    // Buttons at 5, 25 and 45, the name from 65, the lane from 200; rows 19 apart from 29.
    EXPECT_EQ(FrameOf(list->visibilityToggle(4))[0], 5);
    EXPECT_EQ(FrameOf(list->soloButton(4))[0], 25);
    EXPECT_EQ(FrameOf(list->lockToggle(4))[0], 45);
    EXPECT_EQ(FrameOf(list->header(4)), (std::vector<int>{65, 48, 195, 68}));
    EXPECT_EQ(FrameOf(dynamic_cast<qrWindow*>(list->laneAt(5))), (std::vector<int>{200, 67, 935, 87}));
    list->scrollToRow(-4);
    EXPECT_EQ(list->firstVisibleRow(), 0);
    // 500 tracks: the range follows, the rows shown stay three.
    for (int k = 0; k < 494; ++k)
        Track("Many", AnimTrack::ObjectTrack, {});
    manager.rebuildLanes();
    ASSERT_EQ(list->rowCount(), 500);
    EXPECT_EQ(list->rowScrollRange(), 497);
    list->scrollToRow(499);
    EXPECT_EQ(list->firstVisibleRow(), 497);
    // Zero-size and one-pixel panes lay out without rows shown.
    for (int h : {0, 1}) {
        list->setFrame(qrRect(0, 68, h, h));
        EXPECT_EQ(list->visibleRowCount(-1), 0);
        list->scrollToRow(0);
        list->updateScrollBars();
        EXPECT_TRUE(list->header(0)->isHidden());
    }
}

TEST_F(TrackListTest, ACameraTrackLastInTheSceneGetsTheTopRowWithItsOwnSegments)
{
    a = Cube("a");
    objectA = Track("Track A", AnimTrack::ObjectTrack, {a});
    camera = Track("Camera Track", AnimTrack::CameraTrack, {});
    camera->setLock(0);
    manager.rebuildLanes();
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(TrackNames(), (std::vector<std::string>{"Camera Track", "Track A"}));
    for (int i = 0; i < 2; ++i) {
        TimelineLane* lane = list->laneAt(i);
        ASSERT_EQ(lane->controlCount(), lane->track()->segmentCount()) << i;
        for (int k = 0; k < lane->controlCount(); ++k)
            EXPECT_EQ(lane->segmentControl(k)->segment(), lane->track()->segment(k)) << i << " " << k;
    }
    EXPECT_TRUE(list->lockToggle(0)->isOn()) << "the camera's lock on its own row";
    EXPECT_FALSE(list->lockToggle(1)->isOn());
}

TEST_F(TrackListTest, CameraRowOnTopWithBlankButtons)
{
    a = Cube("a");
    b = Cube("b");
    objectA = Track("Track A", AnimTrack::ObjectTrack, {a});
    objectB = Track("Track B", AnimTrack::ObjectTrack, {b});
    manager.rebuildLanes();
    manager.addTrack("Camera Track", SceneItemList(0, 1), AnimTrack::CameraTrack, true, false, false, false);
    Pump();
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Camera Track", "Track A", "Track B"}));
    EXPECT_EQ(RowNames(), TrackNames());
    camera = list->laneAt(0)->track();

    // The camera's visibility and solo buttons are blank and only beep.
    const int beeps = dmxwin::BeepCount();
    Click(list->visibilityToggle(0), 10, 10);
    Click(list->soloButton(0), 10, 10);
    EXPECT_EQ(dmxwin::BeepCount(), beeps + 2);
    EXPECT_EQ(camera->vis(), 0);
    EXPECT_EQ(camera->solo(), 1);
    EXPECT_EQ(Pixel(list->visibilityToggle(0)->hwnd(), 10, 10), Pixel(list->soloButton(0)->hwnd(), 10, 10));
    ASSERT_NE(list->visibilityToggle(0)->normalBitmap(), nullptr);
    EXPECT_EQ(list->visibilityToggle(0)->normalBitmap()->resourceId(), 1201);
    EXPECT_NE(list->visibilityToggle(1)->normalBitmap()->resourceId(), 1201);
    // Its lock works, unless the composition camera disabled the track.
    Click(list->lockToggle(0), 10, 10);
    EXPECT_EQ(camera->lock(), 0);
    EXPECT_TRUE(list->lockToggle(0)->isOn());
    Click(list->lockToggle(0), 10, 10);
    EXPECT_EQ(camera->lock(), 1);
    camera->setLock(2);
    EXPECT_TRUE(manager.cameraTrackDisabled());
    Click(list->lockToggle(0), 10, 10);
    EXPECT_EQ(camera->lock(), 2);
    EXPECT_FALSE(list->lockToggle(0)->isOn());
    // The manager never stores lock 2 itself, nor codes out of range.
    camera->setLock(1);
    manager.setTrackLock(list->laneAt(0), 2);
    manager.setTrackVisibility(list->laneAt(1), 7);
    manager.setTrackSolo(list->laneAt(1), -1);
    EXPECT_EQ(camera->lock(), 1);
    EXPECT_EQ(objectA->vis(), 0);
    EXPECT_EQ(objectA->solo(), 1);
    EXPECT_FALSE(manager.cameraTrackDisabled());
}

TEST_F(TrackListTest, StateButtonsReachTracksObjectsAndUndo)
{
    ThreeTracks();
    const int steps = UndoSteps();
    // Visibility off: one undo step for the press, the track's code, the object hidden.
    Click(list->visibilityToggle(1), 10, 10);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(objectA->vis(), 1);
    EXPECT_FALSE(list->visibilityToggle(1)->isOn());
    EXPECT_FALSE(manager.isObjectShown(a));
    EXPECT_TRUE(manager.isObjectShown(b));
    // Solo on a hidden track only beeps.
    const int beeps = dmxwin::BeepCount();
    Click(list->soloButton(1), 10, 10);
    EXPECT_EQ(dmxwin::BeepCount(), beeps + 1);
    EXPECT_EQ(list->soloButton(1)->state(), 0);
    // Solo cycles on, ghost, off on a shown track: codes 0, 2, 1.
    const std::vector<int> codes = {0, 2, 1};
    for (int code : codes) {
        Click(list->soloButton(2), 10, 10);
        EXPECT_EQ(objectB->solo(), code);
    }
    Click(list->soloButton(2), 10, 10);
    EXPECT_EQ(objectB->solo(), 0);
    EXPECT_TRUE(manager.isObjectShown(b));
    // Visibility back on; then off again resets the solo button to state 0 (code 1).
    Click(list->visibilityToggle(2), 10, 10);
    EXPECT_EQ(list->soloButton(2)->state(), 0);
    EXPECT_EQ(objectB->solo(), 1);
    EXPECT_EQ(objectB->vis(), 1);
    // Lock: on is locked (0).
    Click(list->lockToggle(1), 10, 10);
    EXPECT_EQ(objectA->lock(), 0);
    EXPECT_EQ(UndoSteps(), steps + 8);
    // The codes are saved with the tracks.
    auto line = [](const std::string& text, const std::string& key) {
        const size_t at = text.find(key + " \"");
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    const std::string savedA = dmxtest::WriteBlockText(objectA), savedB = dmxtest::WriteBlockText(objectB);
    EXPECT_NE(line(savedA, "vis").find("off"), std::string::npos) << savedA;
    EXPECT_NE(line(savedA, "lock").find("on"), std::string::npos) << savedA;
    EXPECT_NE(line(savedB, "solo").find("off"), std::string::npos) << savedB;
    // Undo puts the previous code back into the track.
    UndoLastStep(&scene);
    AnimTrack* restored = static_cast<AnimTrack*>(scene.findTrack("Track A"));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->lock(), 1);
}

TEST_F(TrackListTest, RenamingRefusesTakenAndBlankNames)
{
    ThreeTracks();
    SaveAndCheckPNG(list->hwnd(), ScreenshotFile("track_list.png"));
    // A double-click on the header shows the field in its place.
    const POINT p = At(list->header(1), 20, 10);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    MouseDown(p.x, p.y);  // the second press at once: a double click
    MouseUp(p.x, p.y);
    ASSERT_TRUE(list->header(1)->isHidden());
    ASSERT_FALSE(list->renameField(1)->isHidden());
    list->renameField(1)->setText("Renaming Track A");
    SaveAndCheckPNG(list->hwnd(), ScreenshotFile("track_list_renaming.png"));
    list->renameField(1)->commit();
    Pump();
    EXPECT_FALSE(list->header(1)->isHidden());
    EXPECT_STREQ(objectA->name(), "Renaming Track A");
    EXPECT_STREQ(list->header(1)->title(), "Renaming Track A");
    boxes.sinceLast();

    struct Case {
        const char* text;
        const char* kept;
        bool message;
    };
    const std::vector<Case> cases = {
        {"Track B", "Renaming Track A", true},  // another track's name
        {"a", "Renaming Track A", true},        // an object's name
        {"", "Renaming Track A", false},        // empty
        {"   ", "Renaming Track A", false},     // blank
        {"TRACK B", "TRACK B", false},          // differs by letter case only
    };
    for (const Case& c : cases) {
        Rename(1, c.text);
        EXPECT_STREQ(objectA->name(), c.kept) << c.text;
        EXPECT_STREQ(list->header(1)->title(), c.kept) << c.text;
        char field[256];
        list->renameField(1)->getText(field);
        EXPECT_STREQ(field, c.kept) << c.text;
        const std::vector<std::string> shown = boxes.sinceLast();
        if (c.message)
            EXPECT_EQ(shown, (std::vector<std::string>{"That name already exists. Please choose another."}));
        else
            EXPECT_TRUE(shown.empty()) << c.text;
    }
    // Clicking another header applies a pending rename, without an undo step.
    const int steps = UndoSteps();
    list->sendEvent(kNotifyRowRename, list->header(2)->rowKey(), kEventOther);
    list->renameField(2)->setText("Second");
    Click(list->header(0), 20, 10);
    EXPECT_STREQ(objectB->name(), "Second");
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(TrackListTest, MovingRowsMovesSceneTracks)
{
    ThreeTracks();
    Track("Track C", AnimTrack::ObjectTrack, {Cube("c")});
    manager.rebuildLanes();
    const std::vector<std::string> before = {"Camera Track", "Track A", "Track B", "Track C"};
    ASSERT_EQ(RowNames(), before);
    const int steps = UndoSteps();
    list->moveTrackRow(2, 3, false);
    list->moveTrackRow(1, 1, true);
    EXPECT_EQ(RowNames(), before);
    EXPECT_EQ(UndoSteps(), steps);
    list->moveTrackRow(2, 3, true);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Camera Track", "Track A", "Track C", "Track B"}));
    EXPECT_EQ(TrackNames(), RowNames());
    list->moveTrackRow(3, 1, false);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Camera Track", "Track B", "Track A", "Track C"}));
    EXPECT_EQ(TrackNames(), RowNames());
    EXPECT_EQ(UndoSteps(), steps + 2);
    // Rows out of range change nothing.
    list->moveTrackRow(-1, 2, true);
    list->moveTrackRow(1, 40, false);
    EXPECT_EQ(TrackNames(), RowNames());
}

TEST_F(TrackListTest, SizeGripKeepsOneRowAndTheNarrowestWidth)
{
    ThreeTracks();
    list->resizeToRows(951, 3);
    root->notes.clear();
    qrWindow* grip = list->sizeGrip();
    const POINT press = At(grip, 8, 8);
    MouseMove(press.x, press.y);
    MouseDown(press.x, press.y);
    EXPECT_TRUE(list->sizeGrip()->isOn());
    // Two rows up: one row; then far up and left: still one row, 951 wide.
    MouseMove(press.x, press.y - 38);
    EXPECT_EQ(list->visibleRowCount(-1), 1);
    MouseMove(press.x - 400, press.y - 300);
    EXPECT_EQ(list->visibleRowCount(-1), 1);
    EXPECT_EQ(Width(FrameOf(list)), 951);
    EXPECT_EQ(Height(FrameOf(list)), 52 + 19);
    // Down by two rows and right by 20.
    MouseMove(press.x + 20, press.y + 38);
    EXPECT_EQ(list->visibleRowCount(-1), 5);
    EXPECT_EQ(Width(FrameOf(list)), 971);
    MouseUp(press.x + 20, press.y + 38);
    EXPECT_FALSE(list->sizeGrip()->isOn());
    // The parent hears of each resize with the width asked for.
    ASSERT_FALSE(root->notes.empty());
    EXPECT_EQ(root->notes.back(), (std::pair<int, int>{kTrackListResized, 971}));
    // The bottom strip follows the last row: the grip at the scroll bar's right end.
    EXPECT_EQ(FrameOf(grip)[1], 52 + 19 * 5 - 22);
    EXPECT_EQ(FrameOf(list->verticalScrollBar())[0], 971 - 16);
}

TEST_F(TrackListTest, RulerAndPassedNotifications)
{
    ThreeTracks();
    EXPECT_STREQ(list->ruler()->title(), "Time");
    EXPECT_EQ(list->ruler()->visibleFrameEnd(), 300);
    EXPECT_FALSE(list->ruler()->displayAsFrames());
    // Every notification goes on to the parent, handled or not.
    root->notes.clear();
    list->sendEvent(kNotifyRowHeld, 5, kEventOther);
    list->sendEvent(kTrackListZoomIn, 0, kEventOther);
    EXPECT_EQ(root->notes, (std::vector<std::pair<int, int>>{{kNotifyRowHeld, 5}, {kTrackListZoomIn, 0}}));
    // A header press selects its row alone.
    Click(list->header(2), 20, 10);
    EXPECT_TRUE(list->laneAt(2)->rowSelected());
    EXPECT_FALSE(list->laneAt(1)->rowSelected());
    // The details toggle.
    EXPECT_TRUE(list->isToggleButtonOn());
    list->toggleButton();
    EXPECT_FALSE(list->isToggleButtonOn());
    // The horizontal range ends two seconds after the last animated frame.
    list->updateScrollBars();
    EXPECT_EQ(list->ruler()->contentEnd(), manager.animationEnd());
}

}  // namespace
