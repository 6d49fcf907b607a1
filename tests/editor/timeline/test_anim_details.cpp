// The segment details of the animation window: the Easy bar or Advanced
// pane and caption colour chosen for the current segment, the Start and End
// fields of a segment or of a gap, and the time controls from the globals.
#include <string>
#include <vector>

#include "AnimPanelFixture.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrScrollBar.h"

namespace {

class AnimDetailsTest : public AnimPanelFixture {
protected:
    int StartField() { return Field(10067)->getInt(); }
    int EndField() { return Field(10069)->getInt(); }
    void SetFields(int start, int end)
    {
        Field(10067)->setInt(start);
        Field(10069)->setInt(end);
    }
    void Advanced() { Click(10056, true); }
    // The caption naming the segment kind, at the top left of the segment pane.
    qrCaption* Caption()
    {
        for (qrWindow* w : window->madeWindows())
            if (auto* c = dynamic_cast<qrCaption*>(w))
                if (c->parent() == window->segmentPane())
                    return c;
        return nullptr;
    }
    // The panes of the segment area shown by their own flags.
    std::vector<DimenAnimPane*> ShownPanes()
    {
        std::vector<DimenAnimPane*> out;
        for (DimenAnimPane* p :
             {window->easyConvertBar(), window->convertPane(), window->objectPosePane(), window->cameraPosePane(),
              window->objectTransitionPane(), window->cameraTransitionPane(), window->easyPoseBar(),
              window->easyTransitionBar()})
            if (Shown(p))
                out.push_back(p);
        return out;
    }
};

// The frame typed into the current-frame field moves the ruler there; a
// frame in a gap of the current segment's track proposes the gap for a new
// segment, and a frame on a segment brings the current segment back.
TEST_F(AnimDetailsTest, GapsProposeTheRangeOfANewSegment)
{
    const auto proposeAt = [this](const char* frame) {
        // A click in the field (which may hold the focus already, keeping
        // its text unselected), the old text deleted, the frame typed.
        QueueClickIn(List()->currentFrameField(), 10, 8);
        for (int vk : {VK_END, VK_BACK, VK_BACK, VK_BACK, VK_BACK, VK_BACK, VK_BACK}) {
            dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, vk));
            dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, vk));
        }
        QueueEnteredText(frame);
        RunInput();
        ASSERT_EQ(List()->ruler()->currentFrame(), std::stoi(frame));
    };
    // Between a segment ending at 59 and one starting at 120.
    objectA->segment(2)->setFrameStart(120);
    Advanced();
    MakeCurrent(objectA, 0);
    EXPECT_EQ(StartField(), 0);
    EXPECT_EQ(EndField(), 29);
    proposeAt("100");
    EXPECT_EQ(StartField(), 60);
    EXPECT_EQ(EndField(), 119);
    EXPECT_TRUE(ShownPanes().empty());
    // On the transition (30-59): the current pose is shown again, not the
    // segment under the ruler, whose values the panes would then edit.
    proposeAt("40");
    EXPECT_EQ(StartField(), 0);
    EXPECT_EQ(EndField(), 29);
    EXPECT_EQ(ShownPanes(), std::vector<DimenAnimPane*>{window->objectPosePane()});

    // After the last segment, at 495 (the host's scene 600 frames long) with
    // a previous length of 10: the segment's End typed as 10.
    manager.setFrameEnd(600);
    window->refreshFromAnimGlobals();
    MakeCurrent(objectA, 0);
    QueueTypedField(Field(10069), "10");
    RunInput();
    ASSERT_EQ(objectA->segment(0)->frameEnd(), 10);
    proposeAt("495");
    EXPECT_EQ(StartField(), 495);
    EXPECT_EQ(EndField(), 500);

    // The first selected row's track has no segments: the ruler's frame
    // and the previous length.
    new AnimTrack(&scene, "Empty", AnimTrack::ObjectTrack);
    manager.rebuildAfterSceneChange(true);
    MakeCurrent(objectA, 0);
    TimelineLane* empty = List()->lane(List()->laneCount() - 1);
    ASSERT_EQ(empty->track()->segmentCount(), 0);
    // The new row, below the rows the list shows, scrolled into view by a
    // click on the scroll bar's down arrow and selected by a click on its name.
    ASSERT_GT(List()->laneCount() - 1, List()->lastVisibleRow());
    qrRect bar;
    List()->verticalScrollBar()->getClientRect(bar);
    QueueClickIn(List()->verticalScrollBar(), bar.width() / 2, bar.height() - 4);
    RunInput();
    ASSERT_EQ(List()->laneCount() - 1, List()->lastVisibleRow());
    QueuePause();
    QueueClickOn(List()->header(List()->laneCount() - 1));
    RunInput();
    ASSERT_EQ(manager.firstSelectedLane(nullptr), empty);
    ASSERT_NE(manager.currentSegmentControl(), nullptr);
    proposeAt("200");
    EXPECT_EQ(StartField(), 200);
    EXPECT_EQ(EndField(), 210);

    // No current segment: empty fields, no pane.
    MakeCurrent(objectA, 0);
    ShiftClickOff(objectA, 0);
    char text[32] = "x";
    Field(10069)->getText(text);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(ShownPanes().empty());
}

TEST_F(AnimDetailsTest, EasyBarsByKindAndFormat)
{
    struct Case {
        AnimTrack** track;
        int index;
        bool old;
        DimenAnimPane* (DimenAnimWindow::*pane)();
        const char* file;
    };
    const Case cases[] = {
        {&objectA, 0, false, &DimenAnimWindow::easyPoseBar, "anim_details_easy_pose.png"},
        {&camera, 0, false, &DimenAnimWindow::easyPoseBar, "anim_details_easy_camera_pose.png"},
        {&objectA, 1, false, &DimenAnimWindow::easyTransitionBar, "anim_details_easy_transition.png"},
        {&objectB, 0, true, &DimenAnimWindow::easyConvertBar, "anim_details_easy_convert.png"},
    };
    for (const Case& c : cases) {
        (*c.track)->segment(c.index)->setVersionMajor(c.old ? 3 : 4);
        MakeCurrent(*c.track, c.index);
        EXPECT_EQ(ShownPanes(), std::vector<DimenAnimPane*>{(window.get()->*c.pane)()}) << c.file;
        EXPECT_FALSE(Shown(window->segmentPane())) << c.file;
        Snapshot(c.file);
    }
    // The camera pose bar shows its message alone; an object pose the controls without it.
    MakeCurrent(camera, 2);
    qrCaption* message = nullptr;
    for (qrWindow* w : window->madeWindows())
        if (auto* cap = dynamic_cast<qrCaption*>(w))
            if (cap->parent() == window->easyPoseBar())
                message = cap;
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(Shown(message));
    for (int id : {10072, 10181, 10210, 10183, 10227, 10218, 10220, 10224})
        EXPECT_FALSE(Shown(window->control(id))) << id;
    MakeCurrent(objectA, 2);
    EXPECT_FALSE(Shown(message));
    for (int id : {10072, 10181, 10210, 10183, 10227, 10218, 10220, 10224})
        EXPECT_TRUE(Shown(window->control(id))) << id;
}

TEST_F(AnimDetailsTest, AdvancedPanesAndTheirCaptionColours)
{
    Advanced();
    struct Case {
        AnimTrack** track;
        int index;
        bool old;
        DimenAnimPane* (DimenAnimWindow::*pane)();
        const char* caption;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {&objectA, 0, false, &DimenAnimWindow::objectPosePane, "Object\rPose", 0x607191},
        {&camera, 0, false, &DimenAnimWindow::cameraPosePane, "Camera\rPose", 0x75916E},
        {&objectA, 1, false, &DimenAnimWindow::objectTransitionPane, "Object\rTransition", 0x9FA9C2},
        {&camera, 1, false, &DimenAnimWindow::cameraTransitionPane, "Camera\rTransition", 0x9EBA99},
        {&objectB, 0, true, &DimenAnimWindow::convertPane, "Object\rPose", 0x607191},
        {&objectB, 1, true, &DimenAnimWindow::convertPane, "Object\rTransition", 0x9FA9C2},
    };
    for (const Case& c : cases) {
        (*c.track)->segment(c.index)->setVersionMajor(c.old ? 3 : 4);
        MakeCurrent(*c.track, c.index);
        EXPECT_TRUE(Shown(window->segmentPane()));
        EXPECT_EQ(ShownPanes(), std::vector<DimenAnimPane*>{(window.get()->*c.pane)()}) << c.caption;
        EXPECT_STREQ(Caption()->title(), c.caption);
        EXPECT_EQ(Pixel(*window->segmentPane(), 10, 8), c.colour) << c.caption;
    }
    // The reset labels of an object pose; Reset Transition of a transition.
    auto onPane = [this](int id) {
        for (qrWindow* w : window->controls(id))
            if (w->parent() == window->segmentPane())
                return w;
        return static_cast<qrWindow*>(nullptr);
    };
    MakeCurrent(objectA, 2);
    for (int id : {10071, 10072, 10074})
        EXPECT_TRUE(Shown(onPane(id))) << id;
    EXPECT_FALSE(Shown(onPane(10073)));
    MakeCurrent(objectA, 1);
    EXPECT_TRUE(Shown(onPane(10073)));
    EXPECT_FALSE(Shown(onPane(10072)));

    // No current segment: the stock colour and "Segment\rTime".
    ShiftClickOff(objectA, 1);
    EXPECT_TRUE(ShownPanes().empty());
    EXPECT_STREQ(Caption()->title(), "Segment\rTime");
    const std::uint32_t stock = (qrColor(8).red() >> 8 << 16) | (qrColor(8).green() >> 8 << 8) |
                                qrColor(8).blue() >> 8;
    EXPECT_EQ(Pixel(*window->segmentPane(), 10, 8), stock);
}

TEST_F(AnimDetailsTest, AnOldPoseStillFillsThePoseControls)
{
    Pose(objectB, 0)->settings().setSpread(77);
    objectB->segment(0)->setVersionMajor(3);
    MakeCurrent(objectB, 0);
    EXPECT_EQ(ShownPanes(), std::vector<DimenAnimPane*>{window->easyConvertBar()});
    EXPECT_EQ(Slider(10180)->value1(), 77);
    EXPECT_EQ(Slider(10181)->value1(), 77);
}

TEST_F(AnimDetailsTest, TimeControlsFollowTheGlobals)
{
    manager.setFrameStart(10);
    manager.setFrameEnd(210);
    manager.setWorkFrameStart(20);
    manager.setWorkFrameEnd(100);
    manager.setCurrentFrame(45);
    camera->setLock(2);
    window->refreshFromAnimGlobals();
    DimenTimeRuler* ruler = List()->ruler();
    EXPECT_EQ(ruler->currentFrame(), 45);
    EXPECT_EQ(ruler->frameStart(), 10);
    EXPECT_EQ(ruler->frameEnd(), 210);
    EXPECT_EQ(ruler->workFrameEnd(), 100);
    EXPECT_EQ(Field(10076)->getInt(), 10);
    EXPECT_EQ(Field(10077)->getInt(), 200);
    EXPECT_EQ(List()->currentFrameField()->getInt(), 45);
    // A disabled camera lane 0 disables the camera menu and its TRY label.
    EXPECT_FALSE(Enabled(window->control(10262)));
    EXPECT_FALSE(Enabled(window->control(10263)));
    camera->setLock(1);
    window->refreshFromAnimGlobals();
    EXPECT_TRUE(Enabled(window->control(10262)));
    EXPECT_TRUE(Enabled(window->control(10263)));

    // Time codes when the globals display them.
    manager.setDisplayAsFrames(false);
    window->refreshFromAnimGlobals();
    char expected[kTimeCodeCapacity], shown[64] = "";
    manager.formatTimeCode(200, expected, true);
    Field(10077)->getText(shown);
    EXPECT_STREQ(shown, expected);
}

}  // namespace
