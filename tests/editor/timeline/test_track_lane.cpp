// The track lane: frames to pixels, lookups of an empty lane, the selection
// rules, reversing a run, sorting, deleting and the free-range rule, the
// track manager building real lanes, the row lookup by key, and the pixels
// of a selected row and of a disabled camera lane.
#include <climits>
#include <string>
#include <vector>

#include "LaneTestSupport.h"
#include "animation/AnimElementCache.h"

namespace {

using Ranges = std::vector<std::pair<int, int>>;

class TrackLaneTest : public LaneTest {
protected:
    static std::vector<int> Corners(const qrRect& r) { return {r.left(), r.top(), r.right(), r.bottom()}; }
    std::vector<bool> Selection(int lane)
    {
        std::vector<bool> out;
        for (int i = 0; i < Lane(lane)->segmentControlCount(); ++i)
            out.push_back(Control(lane, i)->isSelected());
        return out;
    }
    void Select(int lane, const std::vector<bool>& flags)
    {
        for (int i = 0; i < static_cast<int>(flags.size()); ++i)
            Control(lane, i)->setSelected(flags[i]);
    }
};

TEST_F(TrackLaneTest, FramesToPixelsAndEmptyLanes)
{
    Track("Empty", AnimTrack::ObjectTrack, {Cube("a")}, {});
    Track("Tens", AnimTrack::ObjectTrack, {Cube("b")}, {{0, 9}, {10, 19}, {400, 409}});
    manager()->rebuildLanes();
    Pump();
    DimenTrackLane* empty = Lane(0);
    EXPECT_EQ(empty->segmentControlCount(), 0);
    EXPECT_EQ(empty->segmentControl(0), nullptr);
    EXPECT_EQ(empty->segmentControl(-1), nullptr);
    EXPECT_EQ(empty->firstSegmentControl(), nullptr);
    EXPECT_EQ(empty->lastSegmentControl(), nullptr);
    EXPECT_EQ(empty->firstSelectedIndex(), -1);
    EXPECT_EQ(empty->lastSelectedIndex(), -1);
    EXPECT_EQ(empty->currentSegmentIndex(), -1);
    EXPECT_EQ(empty->indexOfSegmentControl(Control(1, 0)), -1);
    EXPECT_EQ(empty->nearestSegmentEdge(5), -1);
    EXPECT_EQ(empty->setSegmentStart(0, 3), -1);
    EXPECT_EQ(empty->setSegmentEnd(-1, 3), -1);
    EXPECT_TRUE(empty->selectionKindsMatch());

    // 302 pixels over 0..300: frames 0-9 on pixels 1-10, 10-19 on 11-20.
    EXPECT_EQ(Control(1, 0)->rect().left(), 1);
    EXPECT_EQ(Control(1, 0)->rect().right(), 11);
    EXPECT_EQ(Control(1, 1)->rect().left(), 11);
    EXPECT_EQ(Control(1, 1)->rect().right(), 21);
    EXPECT_EQ(Control(1, 1)->rect().top(), 1);
    EXPECT_EQ(Control(1, 1)->rect().bottom(), 19);
    qrRect r;
    // Zoomed to 0..150 the pixels double; a segment past the end lies beyond the lane.
    Lane(1)->segmentRect(r, 10, 19, 0, 150, 0, 300);
    EXPECT_EQ(r.left(), 21);
    EXPECT_EQ(r.width(), 20);
    EXPECT_GT(Control(1, 2)->rect().left(), LanePanel::kLaneWidth);
    // An empty span or visible range gives no width.
    const struct {
        int vs, ve, s, e;
    } empties[] = {{0, 300, 5, 5}, {7, 7, 0, 300}, {0, 0, 0, 0}};
    for (const auto& c : empties) {
        Lane(1)->segmentRect(r, 10, 19, c.vs, c.ve, c.s, c.e);
        EXPECT_EQ(r.width(), 0) << c.vs << " " << c.ve << " " << c.s << " " << c.e;
    }
    // Hostile frames stay inside the int range.
    Lane(1)->segmentRect(r, INT_MIN, INT_MAX, -2147483647, 2147483647, 0, 1);
    EXPECT_GE(r.right(), r.left());
    EXPECT_EQ(Lane(1)->frameAtX(1 + 2, 0, 298), 1);
    EXPECT_EQ(Lane(1)->nearestSegmentEdge(12), 10);
    EXPECT_EQ(Lane(1)->nearestSegmentEdge(390), 400);
}

TEST_F(TrackLaneTest, SelectionRules)
{
    Track("Five", AnimTrack::ObjectTrack, {Cube("a")}, {{0, 9}, {10, 19}, {20, 29}, {30, 39}, {40, 49}});
    manager()->rebuildLanes();
    DimenTrackLane* lane = Lane(0);
    const struct {
        std::vector<bool> before;
        int control;
        bool select, range;
        std::vector<bool> after;
    } cases[] = {
        // A block of three, deselecting with range at its middle keeps the first, at its first the others.
        {{false, true, true, true, false}, 2, false, true, {false, true, false, false, false}},
        {{false, true, true, true, false}, 1, false, true, {false, false, true, true, false}},
        {{false, true, false, false, false}, 1, false, true, {false, false, false, false, false}},
        // Range selection grows the block to the control, on either side.
        {{false, true, true, false, false}, 4, true, true, {false, true, true, true, true}},
        {{false, false, false, true, false}, 0, true, true, {true, true, true, true, false}},
        {{false, false, false, false, false}, 2, true, true, {false, false, true, false, false}},
        // Without range the control alone takes the state.
        {{true, true, false, false, false}, 3, true, false, {false, false, false, true, false}},
        {{true, true, false, false, false}, 3, false, false, {false, false, false, false, false}},
        // No control: deselecting clears, selecting changes nothing.
        {{true, false, true, false, false}, -1, false, false, {false, false, false, false, false}},
        {{true, false, true, false, false}, -1, true, true, {true, false, true, false, false}},
    };
    for (const auto& c : cases) {
        Select(0, c.before);
        lane->selectSegments(c.control >= 0 ? Control(0, c.control) : nullptr, c.select, c.range);
        EXPECT_EQ(Selection(0), c.after)
            << "control " << c.control << " select " << c.select << " range " << c.range;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(lane->track()->segment(i)->controlFlag1(), c.after[i]) << "mirrored";
    }
    const struct {
        std::vector<bool> selected;
        bool match;
    } kinds[] = {{{false, false, false, false, false}, true},
                 {{false, true, false, false, false}, false},
                 {{true, true, true, false, false}, true},
                 {{true, true, false, false, false}, false}};
    for (const auto& k : kinds) {
        Select(0, k.selected);
        EXPECT_EQ(lane->selectionKindsMatch(), k.match);
    }
    lane->setRowSelected(true);
    EXPECT_TRUE(lane->track()->isSelected());
    lane->setRowSelected(false);
    EXPECT_FALSE(lane->isRowSelected());
    EXPECT_EQ(lane->selectedCount(), 0) << "an unselected row keeps no segment selected";
}

TEST_F(TrackLaneTest, ReversingSortingDeletingAndFreeRanges)
{
    Track("Run", AnimTrack::ObjectTrack, {Cube("a")}, {{0, 9}, {10, 19}, {20, 39}, {40, 49}, {50, 59}});
    manager()->rebuildLanes();
    DimenTrackLane* lane = Lane(0);
    AnimTrack* t = lane->track();
    AnimTrackSegment* p1 = t->segment(0);
    AnimTrackSegment* p2 = t->segment(2);
    lane->reverseSelectedSegments();
    EXPECT_EQ(Frames(0), (Ranges{{0, 9}, {10, 19}, {20, 39}, {40, 49}, {50, 59}})) << "nothing selected";
    Select(0, {true, true, true, false, false});
    lane->reverseSelectedSegments();
    EXPECT_EQ(Frames(0), (Ranges{{0, 19}, {20, 29}, {30, 39}, {40, 49}, {50, 59}}));
    EXPECT_EQ(t->segment(0), p2);
    EXPECT_EQ(t->segment(2), p1);
    EXPECT_EQ(Control(0, 0)->rect().left(), 1);
    EXPECT_EQ(Control(0, 0)->rect().width(), 20);

    // Sorting puts starts in order, controls and segments alike.
    t->segment(4)->setFrameStart(-20);
    t->segment(1)->setFrameStart(60);
    lane->sortSegmentControls();
    EXPECT_EQ(Frames(0), (Ranges{{-20, -11}, {0, 19}, {30, 39}, {40, 49}, {60, 69}}));

    // Free ranges: by the window, else clear of every control (selected ones on request).
    Select(0, {false, true, false, false, false});
    const struct {
        int start, end, ws, we;
        bool includeSelected, free;
    } ranges[] = {{5, 8, 0, -1, false, true},     {5, 8, 6, -1, false, false},     {5, 8, 0, 10, false, true},
                  {5, 12, 0, 10, false, false},   {5, 8, -1, 9, false, true},      {50, 59, -1, -1, false, true},
                  {5, 8, -1, -1, false, true},    {5, 8, -1, -1, true, false},     {35, 45, -1, -1, false, false},
                  {45, 55, -1, -1, false, false}, {-30, 100, -1, -1, false, false}};
    for (const auto& c : ranges)
        EXPECT_EQ(lane->isRangeFree(c.start, c.end, c.ws, c.we, c.includeSelected), c.free)
            << c.start << ".." << c.end << " in " << c.ws << ".." << c.we;

    // Deleting: by frames (a start or an end inside), the selected ones, then everything.
    lane->deleteSegmentsInRange(15, 35);
    EXPECT_EQ(Frames(0), (Ranges{{-20, -11}, {40, 49}, {60, 69}}));
    Select(0, {false, true, false});
    lane->deleteSelectedSegments();
    EXPECT_EQ(Frames(0), (Ranges{{-20, -11}, {60, 69}}));
    lane->deleteSegmentAt(7);
    EXPECT_EQ(lane->segmentControlCount(), 2);
    lane->deleteAllSegments();
    EXPECT_EQ(lane->segmentControlCount(), 0);
    EXPECT_EQ(t->segmentCount(), 0);
}

TEST_F(TrackLaneTest, TheManagerDrivesRealLanes)
{
    Fixture();
    ASSERT_EQ(panel->laneCount(), 2);
    EXPECT_EQ(Frames(1), (Ranges{{0, 29}, {30, 59}, {60, 99}}));
    EXPECT_FALSE(Control(1, 1)->isPose());
    // The row lookup by key: rows first, then visibility, solo and lock buttons.
    EXPECT_EQ(manager()->rowIndexOfKey(1000), 0);
    EXPECT_EQ(manager()->rowIndexOfKey(1006), 1);
    EXPECT_EQ(manager()->rowIndexOfKey(1007), 1);
    EXPECT_EQ(manager()->rowIndexOfKey(999), -1);
    // Edges set through the lane.
    EXPECT_EQ(Lane(1)->setSegmentEnd(2, 120), 0);
    EXPECT_EQ(Lane(1)->setSegmentStart(1, 35), 0);
    EXPECT_EQ(Frames(1), (Ranges{{0, 29}, {35, 59}, {60, 120}}));
    EXPECT_EQ(Control(1, 2)->rect().right(), 122);
    // Selection by the manager reaches the controls and the row.
    manager()->selectLaneSegments(1);
    EXPECT_EQ(Lane(1)->selectedCount(), 3);
    EXPECT_TRUE(Lane(1)->isRowSelected());
    EXPECT_EQ(Lane(1)->selectAllSegments(), 3);
    // Flipping through the manager.
    manager()->flipSelectedSegments();
    EXPECT_EQ(Frames(1), (Ranges{{0, 60}, {61, 85}, {86, 115}}));
    // The copy drop refuses frames that are not free, and missing pieces.
    EXPECT_EQ(manager()->dropSegmentCopy(Lane(1), Control(1, 0), true), -1);
    EXPECT_EQ(manager()->dropSegmentCopy(Lane(1), nullptr, true), -1);
    EXPECT_EQ(manager()->dropSegmentCopy(nullptr, Control(1, 0), true), -1);
    EXPECT_EQ(manager()->dropSegmentCopy(Lane(0), Control(1, 0), true), -1) << "a control of another lane";
    EXPECT_EQ(Lane(1)->segmentControlCount(), 3);
}

TEST_F(TrackLaneTest, ObjectsSetOrInsertedTakeTheirPlaceInEverySegment)
{
    Fixture();
    DimenTrackLane* lane = Lane(1);
    AnimTrack* t = lane->track();
    using Names = std::vector<std::string>;
    auto listed = [&]() {
        SceneItemList items(0, 8);
        t->associatedObjects(&items);
        Names out;
        for (int i = 0; i < items.count(); ++i)
            out.push_back(items.item(i)->name());
        return out;
    };
    // The objects of each segment's elements, every segment alike, else a note of the odd one.
    auto elements = [&]() {
        Names first;
        for (int k = 0; k < t->segmentCount(); ++k) {
            Names out;
            AnimElementList& list = t->segment(k)->elements();
            for (int i = 0; i < list.count(); ++i)
                if (SceneNode* o = list.item(i)->objectItem())
                    out.push_back(o->name());
            if (k == 0)
                first = out;
            else if (out != first)
                return Names{"segment " + std::to_string(k) + " differs"};
        }
        return first;
    };
    ASSERT_EQ(listed(), (Names{"a", "b"}));
    ASSERT_EQ(elements(), (Names{"a", "b"}));
    SceneItem* b = scene.findObject("b");
    SceneItem* c = Cube("c");
    SceneItem* d = Cube("d");
    SceneItem* e = Cube("e");
    auto list = [](std::initializer_list<SceneItem*> items) {
        SceneItemList out(0, 4);
        for (SceneItem* i : items)
            out.append(i);
        return out;
    };
    // Added to the list: c follows b, the object listed before it, in every segment.
    lane->setObjects(list({b, c}), false);
    EXPECT_EQ(listed(), (Names{"a", "b", "c"}));
    EXPECT_EQ(elements(), (Names{"a", "b", "c"}));
    // In place of the list: a leaves the list and every segment; d joins at the end.
    lane->setObjects(list({b, c, d}), true);
    EXPECT_EQ(listed(), (Names{"b", "c", "d"}));
    EXPECT_EQ(elements(), (Names{"b", "c", "d"}));
    // Inserted before c, then after d.
    lane->insertObjectsAfter(list({e}), c, false);
    EXPECT_EQ(listed(), (Names{"b", "e", "c", "d"}));
    EXPECT_EQ(elements(), (Names{"b", "e", "c", "d"}));
    SceneItem* f = Cube("f");
    lane->insertObjectsAfter(list({f}), d, true);
    EXPECT_EQ(listed(), (Names{"b", "e", "c", "d", "f"}));
    EXPECT_EQ(elements(), (Names{"b", "e", "c", "d", "f"}));
}

TEST_F(TrackLaneTest, EmptyAndTinyLanesAndFiveHundredTracks)
{
    AnimTrack* t = Track("Tiny", AnimTrack::ObjectTrack, {Cube("a")}, {{0, 9}, {10, 19}, {20, 29}});
    SceneItemList none(0, 1);
    // Per lane: the rectangle of frames 0-9 of 0-300 (one pixel in from the left and top, the
    // client's height less one at the bottom), the frame at x 5 of 7-300 (the first frame while
    // the lane is no wider than its four-pixel margin), and a range selection of the second and
    // third segments.
    const struct {
        qrRect frame;
        qrRect segment;
        int frameAtFive;
    } lanes[] = {
        {qrRect(0, 0, 0, 0), qrRect(1, 1, 1, -1), 7},      {qrRect(0, 0, 1, 1), qrRect(1, 1, 1, 0), 7},
        {qrRect(0, 0, 3, 2), qrRect(1, 1, 1, 1), 7},       {qrRect(0, 0, 4, 2), qrRect(1, 1, 1, 1), 7},
        {qrRect(0, 0, 304, 20), qrRect(1, 1, 11, 19), 10},
    };
    for (const auto& c : lanes) {
        SCOPED_TRACE(c.frame.width());
        DimenTrackLane lane(c.frame, panel.get(), "tiny", t, nullptr);
        lane.rebuildSegmentControls(nullptr, none, none);
        ASSERT_EQ(lane.segmentControlCount(), 3);
        lane.layoutControls();
        lane.redraw();
        Pump();
        qrRect r;
        lane.segmentRect(r, 0, 9, 0, 300, 0, 300);
        EXPECT_EQ(Corners(r), Corners(c.segment));
        EXPECT_EQ(lane.frameAtX(5, 7, 300), c.frameAtFive);
        lane.selectSegments(lane.segmentControl(1), true, false);
        lane.selectSegments(lane.segmentControl(2), true, true);
        lane.idle();
        Pump();
        EXPECT_EQ(lane.selectedCount(), 2);
        EXPECT_FALSE(lane.segmentControl(0)->isSelected());
        EXPECT_TRUE(lane.segmentControl(1)->isSelected());
        EXPECT_TRUE(lane.segmentControl(2)->isSelected());
    }
    EXPECT_EQ(t->segmentCount(), 3);
    // Frames of 0 and below in the globals lay out and paint.
    manager()->setVisibleFrameEnd(0);
    manager()->setFrameEnd(-5);
    manager()->rebuildLanes();
    Pump();
    EXPECT_EQ(Control(0, 0)->rect().width(), 0);
    manager()->setVisibleFrameEnd(300);
    manager()->setFrameEnd(300);
    for (int i = 0; i < 499; ++i)
        Track(("T" + std::to_string(i)).c_str(), AnimTrack::ObjectTrack, {Cube(("c" + std::to_string(i)).c_str())},
              {{0, 9}, {10, 19}, {20, 29}});
    manager()->rebuildLanes();
    EXPECT_EQ(panel->laneCount(), 500);
    EXPECT_EQ(Lane(499)->segmentControlCount(), 3);
    EXPECT_EQ(manager()->rowIndexOfKey(1000 + 4 * 499 + 3), 499);
}

TEST_F(TrackLaneTest, PixelsOfASelectedRowAndADisabledCameraLane)
{
    Fixture();
    Track("Empty", AnimTrack::ObjectTrack, {Cube("e")}, {});
    manager()->rebuildLanes();
    Pump();
    // Unselected: a black frame, a grey 0xDDDDDD frame and the sunken bevel.
    DimenTrackLane* empty = Lane(2);
    EXPECT_EQ(Pixel(empty->hwnd(), 0, 10), 0x000000u);
    EXPECT_EQ(Pixel(empty->hwnd(), 150, 19), 0x000000u);
    EXPECT_EQ(Pixel(empty->hwnd(), 1, 10), 0x777777u) << "bevel left";
    EXPECT_EQ(Pixel(empty->hwnd(), 150, 18), 0xFFFFFFu) << "bevel bottom";
    EXPECT_EQ(Pixel(empty->hwnd(), 150, 10), Palette(1)) << "the window's colour inside";
    manager()->selectLane(empty, true, false);
    Pump();
    EXPECT_EQ(Pixel(empty->hwnd(), 150, 10), 0xBBBBBBu) << "selected row";
    EXPECT_EQ(Pixel(empty->hwnd(), 0, 10), 0x000000u);

    // A disabled camera lane, selected or not: the pink hatch over 0xDDDDDD and the notice.
    DimenTrackLane* camera = Lane(0);
    camera->track()->setLock(2);
    for (bool selected : {false, true}) {
        camera->setRowSelected(selected);
        camera->redraw();
        Pump();
        int pink = 0, grey = 0, black = 0;
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 300; ++x) {
                const std::uint32_t p = Pixel(camera->hwnd(), x, y);
                pink += p == 0xFFC8C8u;
                grey += p == 0xDDDDDDu;
                black += p == 0x000000u;
            }
        EXPECT_GT(pink, 100) << selected;
        EXPECT_GT(grey, pink) << selected;
        EXPECT_GT(black, 20) << "the notice's text, selected " << selected;
        EXPECT_EQ(Pixel(camera->hwnd(), 150, 10) == 0xBBBBBBu, false);
    }
    EXPECT_EQ(camera->nearestSegmentEdge(0), -1);
    SaveAndCheckPNG(panel->hwnd(), ScreenshotFile("track_lanes.png"));
}

}  // namespace
