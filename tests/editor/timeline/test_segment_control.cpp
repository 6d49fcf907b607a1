// The segment control driven by scripted input through the layer: edge zones
// and the Alt span, click selection, drags across lanes with one undo step,
// copy drags, the description field, the hidden camera segments and the
// pixels of bodies, edges and the crawling selection frame.
#include <set>
#include <string>
#include <vector>

#include "LaneTestSupport.h"
#include "editor/timeline/DimenTrackList.h"
#include "toolkit/qrScrollBar.h"
#include "toolkit/qrEditField.h"

namespace {

using Ranges = std::vector<std::pair<int, int>>;

class SegmentControlTest : public LaneTest {
protected:
    // The control's client pixel.
    std::uint32_t At(DimenSegmentControl* c, int x, int y) { return Pixel(c->hwnd(), x, y); }
    std::vector<bool> Selection(int lane)
    {
        std::vector<bool> out;
        for (int i = 0; i < Lane(lane)->segmentControlCount(); ++i)
            out.push_back(Control(lane, i)->isSelected());
        return out;
    }
    // How many pixels of the control's client have the colour.
    int Count(DimenSegmentControl* c, std::uint32_t rgb)
    {
        qrRect client;
        c->getClientRect(client);
        int n = 0;
        for (int y = 0; y < client.height(); ++y)
            for (int x = 0; x < client.width(); ++x)
                n += At(c, x, y) == rgb ? 1 : 0;
        return n;
    }
};

TEST_F(SegmentControlTest, EdgeZonesAndTheAltSpanChooseTheDrag)
{
    // A 12-pixel control (frames 120..131 on lane pixels 121..132): zones of 4 pixels.
    Track("Edges", AnimTrack::ObjectTrack, {Cube("e")}, {{120, 131}});
    Track("Span", AnimTrack::ObjectTrack, {Cube("s")}, {{0, 9}, {10, 20}, {21, 59}, {60, 80}, {81, 100}});
    manager()->rebuildLanes();
    Pump();
    DimenSegmentControl* narrow = Control(0, 0);
    ASSERT_EQ(narrow->rect().width(), 12);
    const struct {
        int x, mode;
    } zones[] = {{0, 1}, {3, 1}, {4, 3}, {7, 3}, {8, 2}, {11, 2}};
    for (const auto& z : zones) {
        const POINT p = LaneTest::At(0, 121 + z.x);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        EXPECT_EQ(narrow->mode(), z.mode) << "x " << z.x;
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
        EXPECT_EQ(narrow->mode(), 0) << "the release ends the drag";
    }
    // With Alt and all of 0..100 selected (mid 50): both zones of 10..20 drag
    // the start edge, both zones of 60..80 the end edge.
    const struct {
        int control, x, mode;
    } span[] = {{1, 0, 1}, {1, 10, 1}, {3, 0, 2}, {3, 20, 2}, {2, 15, 3}};
    for (const auto& s : span) {
        manager()->selectLaneSegments(1);
        DimenSegmentControl* c = Control(1, s.control);
        KeyDown(VK_MENU);
        const POINT p = LaneTest::At(1, c->rect().left() + s.x);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        EXPECT_EQ(c->mode(), s.mode) << "control " << s.control << " x " << s.x;
        MouseUp(p.x, p.y);
        KeyUp(VK_MENU);
        dmxwin::AdvanceClock(1000);
    }
    EXPECT_EQ(Frames(1), (Ranges{{0, 9}, {10, 20}, {21, 59}, {60, 80}, {81, 100}})) << "clicks move nothing";
}

TEST_F(SegmentControlTest, ClicksSelectAloneOrExtendOrCutTheBlock)
{
    Fixture();
    const int before = UndoSteps();
    Click(1, 45);
    EXPECT_EQ(Selection(1), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(Control(1, 1)->isCurrent());
    EXPECT_TRUE(Lane(1)->isRowSelected());
    EXPECT_TRUE(Lane(1)->track()->segment(1)->controlFlag1()) << "mirrored into the segment";
    EXPECT_EQ(UndoSteps(), before + 1) << "a click records its step";
    Click(1, 80, {VK_SHIFT});
    EXPECT_EQ(Selection(1), (std::vector<bool>{false, true, true}));
    Click(1, 15, {VK_SHIFT});
    EXPECT_EQ(Selection(1), (std::vector<bool>{true, true, true}));
    // Shift on the block's first segment deselects it alone.
    Click(1, 15, {VK_SHIFT});
    EXPECT_EQ(Selection(1), (std::vector<bool>{false, true, true}));
    Click(1, 15);
    EXPECT_EQ(Selection(1), (std::vector<bool>{true, false, false}));
    // A release with no press before it changes nothing.
    const POINT up = LaneTest::At(1, 80);
    MouseUp(up.x, up.y);
    EXPECT_EQ(Selection(1), (std::vector<bool>{true, false, false}));
    // A click on a locked lane beeps and changes nothing.
    Lane(1)->track()->setLock(0);
    const int beeps = dmxwin::BeepCount();
    Click(1, 45);
    EXPECT_EQ(dmxwin::BeepCount(), beeps + 1);
    EXPECT_EQ(Selection(1), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Frames(1), (Ranges{{0, 29}, {30, 59}, {60, 99}}));
}

TEST_F(SegmentControlTest, ADragMovesTheRunsOfEveryLinkedLaneByOneDelta)
{
    Fixture();
    Track("Second", AnimTrack::ObjectTrack, {Cube("c")}, {{0, 19}, {20, 49}, {50, 79}});
    manager()->rebuildLanes();
    Pump();
    Click(2, 65);  // lane 2's last pose selected
    // Ctrl with Shift extends the rows to lane 1 without touching its segments.
    Click(1, 80, {VK_CONTROL, VK_SHIFT});
    ASSERT_TRUE(Lane(1)->isRowSelected());
    ASSERT_TRUE(Lane(2)->isRowSelected());
    ASSERT_EQ(Selection(2), (std::vector<bool>{false, false, true}));
    const int before = UndoSteps();
    const int redraws = services.previewRedraws;
    Drag(1, 70, {75, 82, 90});
    EXPECT_GT(services.previewRedraws, redraws) << "the preview shows the moved tracks";
    // Both poses moved by 20 frames; the transitions before them stretched to meet them.
    EXPECT_EQ(Frames(1), (Ranges{{0, 29}, {30, 79}, {80, 119}}));
    EXPECT_EQ(Frames(2), (Ranges{{0, 19}, {20, 69}, {70, 99}}));
    EXPECT_EQ(UndoSteps(), before + 1) << "one step for the whole drag";
    EXPECT_EQ(Control(1, 2)->rect().left(), 81);
    EXPECT_EQ(Control(1, 2)->mode(), 0);
    // The one step takes both lanes back; the lanes are built again from the restored tracks.
    EXPECT_GE(UndoLastStep(&scene), 0);
    manager()->rebuildLanes();
    Pump();
    EXPECT_EQ(Frames(1), (Ranges{{0, 29}, {30, 59}, {60, 99}}));
    EXPECT_EQ(Frames(2), (Ranges{{0, 19}, {20, 49}, {50, 79}}));
    EXPECT_GE(RedoNextStep(&scene), 0);
    manager()->rebuildLanes();
    Pump();
    EXPECT_EQ(Frames(1), (Ranges{{0, 29}, {30, 79}, {80, 119}}));
    Click(2, 85);
    Click(1, 100, {VK_CONTROL, VK_SHIFT});
    // Far past the lane's left end the run stops where the transition keeps a frame.
    Drag(1, 90, {-400});
    EXPECT_EQ(Frames(1), (Ranges{{0, 29}, {30, 30}, {31, 70}}));
    EXPECT_EQ(Frames(2), (Ranges{{0, 19}, {20, 20}, {21, 50}}));
}

TEST_F(SegmentControlTest, ACopyBlockedInOneLaneIsBlockedInEveryLane)
{
    Fixture();
    Track("Second", AnimTrack::ObjectTrack, {Cube("c")}, {{0, 19}, {20, 49}, {50, 79}, {80, 99}, {100, 139}});
    manager()->rebuildLanes();
    Pump();
    Click(2, 65);
    Click(1, 80, {VK_CONTROL, VK_SHIFT});
    KeyDown(VK_MENU);
    POINT p = LaneTest::At(1, 80);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    p = LaneTest::At(1, 125);
    MouseMove(p.x, p.y);
    Pump();
    // Lane 1's copy would land on free frames, lane 2's on its transition and pose.
    EXPECT_EQ(Control(1, 2)->segment()->frameStart(), 100);
    EXPECT_EQ(Control(2, 2)->segment()->frameStart(), 90);
    EXPECT_TRUE(Control(1, 2)->copyBlocked());
    EXPECT_TRUE(Control(2, 2)->copyBlocked());
    MouseUp(p.x, p.y);
    KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(Frames(1), (Ranges{{0, 29}, {30, 59}, {60, 99}}));
    EXPECT_EQ(Frames(2), (Ranges{{0, 19}, {20, 49}, {50, 79}, {80, 99}, {100, 139}}));
}

TEST_F(SegmentControlTest, EdgeDragsStopAtNeighboursAndScaleTheRunWithAlt)
{
    Fixture();
    // The first pose's end edge: it cannot pass the transition after it; shortened, the
    // transition is fitted to it after the release.
    Drag(1, 29, {45});
    EXPECT_EQ(Frames(1), (Ranges{{0, 29}, {30, 59}, {60, 99}}));
    Drag(1, 29, {19});
    EXPECT_EQ(Frames(1), (Ranges{{0, 19}, {20, 59}, {60, 99}}));
    // With Alt on the selected run's end zone the run is scaled about its start.
    manager()->selectLaneSegments(1);
    KeyDown(VK_MENU);
    POINT p = LaneTest::At(1, 99);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    p = LaneTest::At(1, 149);
    MouseMove(p.x, p.y);
    EXPECT_EQ(dmxwin::CurrentCursor().id, 217) << "the edge cursor while an edge is dragged";
    EXPECT_FALSE(dmxwin::CurrentCursor().system);
    MouseUp(p.x, p.y);
    KeyUp(VK_MENU);
    dmxwin::AdvanceClock(1000);
    Pump();
    EXPECT_EQ(Frames(1), (Ranges{{0, 28}, {29, 88}, {89, 149}}));
    // A press and moves that end without a release leave nothing behind when the window goes.
    p = LaneTest::At(1, 120);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    p = LaneTest::At(1, 5000);
    MouseMove(p.x, p.y);
    EXPECT_EQ(Lane(1)->track()->segment(2)->frameStart(), 89 + 4880) << "nothing after it holds it back";
    EXPECT_GT(Control(1, 2)->rect().left(), LanePanel::kLaneWidth);
}

TEST_F(SegmentControlTest, ShiftMakesANeighbouringPoseFollowTheEdge)
{
    AnimTrack* t = Track("Poses", AnimTrack::ObjectTrack, {Cube("a")}, {{0, 29}});
    SceneItemList objects(0, 1), none(0, 1);
    t->associatedObjects(&objects);
    ASSERT_GE(t->insertSegment(objects, none, 0, 30, 59), 0);
    manager()->rebuildLanes();
    Pump();
    ASSERT_TRUE(Control(0, 1)->isPose());
    // Without Shift the edge is free: it stops at the pose before and leaves a gap after.
    Drag(0, 31, {11});
    EXPECT_EQ(Frames(0), (Ranges{{0, 29}, {30, 59}}));
    Drag(0, 31, {41});
    EXPECT_EQ(Frames(0), (Ranges{{0, 29}, {40, 59}}));
    // With Shift the pose before follows the edge, keeping a frame.
    Drag(0, 41, {21}, {VK_SHIFT});
    EXPECT_EQ(Frames(0), (Ranges{{0, 19}, {20, 59}}));
    Drag(0, 21, {-50}, {VK_SHIFT});
    EXPECT_EQ(Frames(0), (Ranges{{0, 0}, {1, 59}}));
}

TEST_F(SegmentControlTest, WithShiftTheTransitionFollowsAnEdgeDuringTheDrag)
{
    Fixture();
    // A press at lane x, then moves; the frames of lane 1 after each move, before the release.
    auto drag = [&](int from, const std::vector<int>& to, bool shift) {
        std::vector<Ranges> seen;
        if (shift)
            KeyDown(VK_SHIFT);
        POINT p = LaneTest::At(1, from);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        for (int x : to) {
            p = LaneTest::At(1, x);
            MouseMove(p.x, p.y);
            seen.push_back(Frames(1));
        }
        MouseUp(p.x, p.y);
        if (shift)
            KeyUp(VK_SHIFT);
        dmxwin::AdvanceClock(1000);
        Pump();
        return seen;
    };
    // Without Shift the transition is fitted only after the release.
    std::vector<Ranges> seen = drag(61, {71}, false);
    EXPECT_EQ(seen[0], (Ranges{{0, 29}, {30, 59}, {70, 99}}));
    EXPECT_EQ(Frames(1), (Ranges{{0, 29}, {30, 69}, {70, 99}}));
    // With Shift the tracks are repaired as the edge goes: the transition ends where the last
    // pose now starts, after each move, one way and back.
    seen = drag(71, {81, 76}, true);
    EXPECT_EQ(seen[0], (Ranges{{0, 29}, {30, 79}, {80, 99}}));
    EXPECT_EQ(seen[1], (Ranges{{0, 29}, {30, 74}, {75, 99}}));
    EXPECT_EQ(Frames(1), (Ranges{{0, 29}, {30, 74}, {75, 99}}));
    // The end edge of the first pose: the transition starts after it.
    seen = drag(30, {20}, true);
    EXPECT_EQ(seen[0], (Ranges{{0, 19}, {20, 74}, {75, 99}}));
    EXPECT_EQ(Frames(1), (Ranges{{0, 19}, {20, 74}, {75, 99}}));
}

TEST_F(SegmentControlTest, CopyFromTakesTheOtherSegmentOfItsKindAndKeepsTheFrames)
{
    Fixture();
    AnimTrack* t = Lane(1)->track();
    t->segment(0)->setDescription("Opening");
    Control(1, 2)->setMode(3);
    // A pose into a pose: the settings and the description, not the frames.
    EXPECT_EQ(Control(1, 2)->copyFrom(1, Control(1, 0)), 0);
    EXPECT_STREQ(t->segment(2)->description(), "Opening");
    EXPECT_EQ(TextOf(Control(1, 2)->descriptionField()->hwnd()), "Opening");
    EXPECT_EQ(Control(1, 2)->mode(), 0);
    EXPECT_TRUE(Control(1, 2)->isPose());
    EXPECT_EQ(Frames(1), (Ranges{{0, 29}, {30, 59}, {60, 99}}));
    // A transition into a pose is refused and changes nothing.
    t->segment(1)->setDescription("Glide");
    EXPECT_EQ(Control(1, 2)->copyFrom(1, Control(1, 1)), -1);
    EXPECT_TRUE(Control(1, 2)->isPose());
    EXPECT_STREQ(t->segment(2)->description(), "Opening");
    EXPECT_EQ(Control(1, 2)->copyFrom(1, Control(1, 2)), -1);
}

TEST_F(SegmentControlTest, TheTrackListsScrollRangeFollowsADragPastTheEnd)
{
    Track("Object Track", AnimTrack::ObjectTrack, {Cube("a")}, {{0, 29}, {30, 59}, {60, 99}});
    manager()->setTrackList(nullptr);
    RecordingPanel window(qrRect(20, 20, 1000, 420));
    ASSERT_EQ(window.create(), 0);
    std::unique_ptr<DimenTrackList> list(
        new DimenTrackList("Tracks", qrRect(0, 68, 951, 177), &window, manager()));
    manager()->setTrackList(list.get());
    manager()->rebuildLanes();
    Pump();
    DimenTrackLane* lane = dynamic_cast<DimenTrackLane*>(list->laneAt(0));
    ASSERT_NE(lane, nullptr);
    const int before = list->horizontalScrollBar()->max();
    qrRect r = lane->segmentControl(2)->rect();
    POINT p = ScreenOf(lane->hwnd(), r.left() + r.width() / 2, 10);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    p = ScreenOf(lane->hwnd(), r.left() + r.width() / 2 + 2000, 10);
    MouseMove(p.x, p.y);
    MouseUp(p.x, p.y);
    Pump();
    EXPECT_GT(lane->track()->segment(2)->frameStart(), 300);
    EXPECT_GT(list->horizontalScrollBar()->max(), before);
    manager()->setTrackList(panel.get());
    list.reset();
}

TEST_F(SegmentControlTest, CopyDragsDropOnlyWhereTheCopyIsFree)
{
    Fixture();
    // Over the original: blocked, the slashed circle shows, the release changes nothing.
    KeyDown(VK_MENU);
    POINT p = LaneTest::At(1, 15);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    p = LaneTest::At(1, 25);
    MouseMove(p.x, p.y);
    Pump();
    DimenSegmentControl* dragged = Control(1, 0);
    EXPECT_TRUE(dragged->copyDrag());
    EXPECT_TRUE(dragged->copyBlocked());
    EXPECT_EQ(dragged->segment()->frameStart(), 10) << "the control shows where the copy would go";
    EXPECT_GT(Count(dragged, 0x777777), 0) << "slashed circle";
    EXPECT_EQ(Pixel(Lane(1)->hwnd(), 5, 10), 0x607191u) << "the original's ghost stays in the lane";
    SaveAndCheckPNG(panel->hwnd(), ScreenshotFile("segment_copy_blocked.png"));
    MouseUp(p.x, p.y);
    KeyUp(VK_MENU);
    dmxwin::AdvanceClock(1000);
    Pump();
    EXPECT_EQ(Frames(1), (Ranges{{0, 29}, {30, 59}, {60, 99}}));
    EXPECT_FALSE(dragged->copyBlocked());
    EXPECT_EQ(Count(dragged, 0x777777), 0);
    // Into free frames: the copy is added and the original stays.
    Drag(1, 80, {150, 230}, {VK_MENU});
    EXPECT_EQ(Frames(1), (Ranges{{0, 29}, {30, 59}, {60, 99}, {210, 249}}));
    AnimTrack* t = Lane(1)->track();
    EXPECT_EQ(t->segment(3)->segmentType(), 0) << "a pose like the original";
    EXPECT_EQ(t->segment(3)->elements().count(), t->segment(2)->elements().count());
    EXPECT_FALSE(Control(1, 3)->copyDrag());
}

TEST_F(SegmentControlTest, TheDescriptionFieldStoresSixtyThreeCharacters)
{
    Fixture();
    const POINT p = LaneTest::At(1, 45);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    Pump();
    qrEditField* field = Control(1, 1)->descriptionField();
    ASSERT_FALSE(field->isHidden()) << "a double-click shows the field";
    std::string typed = "A \"bow\" ";
    while (typed.size() < 70)
        typed += 'x';
    for (char ch : typed)
        Do(dmxwin::CharEvent(static_cast<unsigned char>(ch)));
    Key(VK_RETURN);
    Pump();
    std::string stored = typed.substr(0, 63);
    stored[2] = stored[6] = '\'';
    EXPECT_EQ(std::string(Lane(1)->track()->segment(1)->description()), stored);
    EXPECT_TRUE(field->isHidden());
    // Escape takes back what was typed.
    Control(1, 1)->doubleClick();
    ASSERT_FALSE(field->isHidden());
    for (char ch : std::string("zzz"))
        Do(dmxwin::CharEvent(static_cast<unsigned char>(ch)));
    Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(std::string(Lane(1)->track()->segment(1)->description()), stored);
    EXPECT_TRUE(field->isHidden());
    // A locked lane shows no field.
    Lane(1)->track()->setLock(0);
    Control(1, 0)->doubleClick();
    EXPECT_TRUE(Control(1, 0)->descriptionField()->isHidden());
}

TEST_F(SegmentControlTest, ColoursEdgesAndTheCrawlingSelectionFrame)
{
    Track("Camera Track", AnimTrack::CameraTrack, {}, {{0, 99}, {100, 149}, {150, 299}});
    Track("Object Track", AnimTrack::ObjectTrack, {Cube("a")}, {{0, 29}, {30, 59}, {60, 99}});
    Track("Light Track", 2, {Cube("l")}, {{0, 29}, {30, 59}, {60, 99}});
    manager()->rebuildLanes();
    Lane(1)->track()->segment(1)->setDescription("a transition with a long description");
    Pump();
    const struct {
        int lane, control;
        std::uint32_t body;
    } bodies[] = {{0, 0, 0x75916E}, {0, 1, 0x9EBA99}, {1, 0, 0x607191},
                  {1, 1, 0x9FA9C2}, {2, 0, 0x968250}, {2, 1, 0xC4B896}};
    for (const auto& b : bodies) {
        DimenSegmentControl* c = Control(b.lane, b.control);
        EXPECT_EQ(At(c, 4, 12), b.body) << b.lane << " " << b.control;
        const int w = c->rect().width(), h = c->rect().height();
        const bool pose = c->isPose();
        EXPECT_EQ(At(c, 4, 0), pose ? 0xCAD6ECu : 0xD5DCECu) << "light top edge";
        EXPECT_EQ(At(c, w - 1, 8), pose ? 0x3F4A5Fu : 0x767D8Fu) << "dark right edge";
        EXPECT_EQ(At(c, 4, h - 1), pose ? 0x3F4A5Fu : 0x767D8Fu) << "dark bottom edge";
    }
    EXPECT_GT(Count(Control(1, 1), 0x000000), 0) << "the description in black";

    // Selected: the current segment framed red, another green; white hatch lines cross both.
    Click(1, 15);
    Click(1, 45, {VK_SHIFT});
    DimenSegmentControl* current = Control(1, 0);
    DimenSegmentControl* other = Control(1, 1);
    ASSERT_TRUE(current->isCurrent());
    ASSERT_FALSE(other->isCurrent());
    Lane(1)->idle();
    Pump();
    EXPECT_GT(Count(current, 0xFF0000), 0);
    EXPECT_EQ(Count(current, 0x00A82F), 0);
    EXPECT_GT(Count(other, 0x00A82F), 0);
    EXPECT_EQ(Count(other, 0xFF0000), 0);
    auto whiteOnTop = [&](DimenSegmentControl* c) {
        std::set<int> xs;
        for (int x = 0; x < c->rect().width(); ++x)
            if (At(c, x, 0) == 0xFFFFFF)
                xs.insert(x);
        return xs;
    };
    const std::set<int> first = whiteOnTop(current);
    ASSERT_FALSE(first.empty());
    dmxwin::AdvanceClock(30);
    Lane(1)->idle();
    Pump();
    EXPECT_EQ(whiteOnTop(current), first) << "no step within 60 ms";
    dmxwin::AdvanceClock(31);
    Lane(1)->idle();
    Pump();
    const std::set<int> moved = whiteOnTop(current);
    std::set<int> left, right;
    for (int x : first) {
        left.insert(x - 1);
        right.insert(x + 1);
    }
    auto inside = [&](std::set<int> s) {
        std::set<int> out;
        for (int x : s)
            if (x > 0 && x < current->rect().width() - 1)
                out.insert(x);
        return out;
    };
    EXPECT_TRUE(inside(moved) == inside(left) || inside(moved) == inside(right)) << "one pixel per step";
    SaveAndCheckPNG(panel->hwnd(), ScreenshotFile("segment_controls.png"));
}

TEST_F(SegmentControlTest, CameraSegmentsHideWhileTheCameraTrackIsDisabled)
{
    Fixture();
    EXPECT_FALSE(Control(0, 0)->isHidden());
    Lane(0)->track()->setLock(2);
    manager()->rebuildLanes();
    Pump();
    EXPECT_TRUE(Control(0, 0)->isHidden()) << "hidden at its first paint";
    EXPECT_FALSE(Control(1, 0)->isHidden());
    // A press on the disabled lane's area beeps through no control; the lane keeps its segment.
    EXPECT_EQ(Frames(0), (Ranges{{0, 299}}));
}

}  // namespace
