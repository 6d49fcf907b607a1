#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TimelineTestSupport.h"
#include "editor/timeline/DimenTrackHeader.h"
#include "editor/timeline/DimenTrackToggle.h"
#include "editor/timeline/TrackRowHost.h"

namespace {

using Notes_t = std::vector<std::pair<int, int>>;

// A panel holding rows of track row controls as the track list places them
// (buttons at x 5, 25 and 45, the header from 65; rows 19 apart from y 29),
// four rows shown at a time, recording what the controls ask of it.
class RowPanel : public RecordingPanel, public TrackRowHost {
public:
    struct Row {
        std::unique_ptr<DimenTrackToggle> vis;
        std::unique_ptr<DimenTrackSoloButton> solo;
        std::unique_ptr<DimenTrackToggle> lock;
        std::unique_ptr<DimenTrackHeader> header;
        int lockState = 1;
    };
    struct Move {
        int from, to;
        bool after;
        bool operator==(const Move& o) const { return from == o.from && to == o.to && after == o.after; }
    };

    explicit RowPanel(const qrRect& frame) : RecordingPanel(frame) {}
    ~RowPanel() override { rows.clear(); }

    void addRows(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto row = std::make_unique<Row>();
            row->vis.reset(new DimenTrackToggle(qrRect(5, 29, 25, 49), this, 10028, nextKey++));
            row->solo.reset(new DimenTrackSoloButton(qrRect(25, 29, 45, 49), this, 10028, nextKey++));
            row->lock.reset(new DimenTrackToggle(qrRect(45, 29, 65, 49), this, 10028, nextKey++));
            row->header.reset(new DimenTrackHeader(qrRect(65, 29, 195, 49), this, 10026, nextKey++));
            row->vis->setNormalBitmap(1174);
            row->vis->setOnBitmap(1175);
            row->vis->setOn();
            row->solo->setState0Bitmap(1177);
            row->solo->setState1Bitmap(1178);
            row->solo->setState2Bitmap(1179);
            row->lock->setNormalBitmap(1180);
            row->lock->setOnBitmap(1181);
            row->header->setTitle(("Track " + std::to_string(rows.size())).c_str());
            rows.push_back(std::move(row));
        }
        scrollToRow(0);
    }

    void setRowDrag(int key, int index) override
    {
        dragKey = key;
        dragIndex = index;
    }
    int draggedRowKey() override { return dragKey; }
    int draggedRowIndex() override { return dragIndex; }
    void setToggleRow(int index) override { dragIndex = index; }
    void setToggleState(bool on) override { toggleOn = on; }
    bool toggleState() override { return toggleOn; }
    void setSoloValue(int value) override { solo = value; }
    int soloValue() override { return solo; }
    void setToggleInFirstColumn(bool flag) override { firstColumn = flag; }
    bool toggleInFirstColumn() override { return firstColumn; }
    bool isVisibilityToggleKey(int key) override
    {
        return std::any_of(rows.begin(), rows.end(), [key](const auto& r) { return r->vis->rowKey() == key; });
    }
    int rowCount() override { return static_cast<int>(rows.size()); }
    DimenTrackHeader* header(int i) override { return valid(i) ? rows[i]->header.get() : nullptr; }
    DimenTrackToggle* visibilityToggle(int i) override { return valid(i) ? rows[i]->vis.get() : nullptr; }
    DimenTrackSoloButton* soloButton(int i) override { return valid(i) ? rows[i]->solo.get() : nullptr; }
    DimenTrackToggle* lockToggle(int i) override { return valid(i) ? rows[i]->lock.get() : nullptr; }
    int firstVisibleRow() override { return first; }
    int lastVisibleRow() override { return std::min(first + kShown, rowCount()) - 1; }
    void scrollToRow(int a) override
    {
        first = std::max(0, std::min(a, rowCount() - kShown));
        for (int i = 0; i < rowCount(); ++i) {
            Row& r = *rows[i];
            qrWindow* controls[] = {r.vis.get(), r.solo.get(), r.lock.get(), r.header.get()};
            const bool shown = i >= first && i < first + kShown;
            const int y = 29 + 19 * (i - first);
            r.vis->setFrame(qrRect(5, y, 25, y + 20));
            r.solo->setFrame(qrRect(25, y, 45, y + 20));
            r.lock->setFrame(qrRect(45, y, 65, y + 20));
            r.header->setFrame(qrRect(65, y, 195, y + 20));
            for (qrWindow* c : controls)
                shown ? c->show() : c->hide();
        }
    }
    void moveTrackRow(int from, int to, bool after) override { moves.push_back({from, to, after}); }
    int rowIndexOfKey(int key) override
    {
        for (int i = 0; i < rowCount(); ++i) {
            const Row& r = *rows[i];
            if (r.header->rowKey() == key || r.vis->rowKey() == key || r.solo->rowKey() == key ||
                r.lock->rowKey() == key)
                return i;
        }
        return -1;
    }
    int rowLockState(int row) override { return valid(row) ? rows[row]->lockState : -1; }
    void selectTrackObjects() override { ++objectSelections; }
    void refreshTrackList() override { ++refreshes; }

    static const int kShown = 4;
    std::vector<std::unique_ptr<Row>> rows;
    int nextKey = 1000;
    int dragKey = -1, dragIndex = -1;
    bool toggleOn = false, firstColumn = false;
    int solo = 0;
    int first = 0;
    std::vector<Move> moves;
    int objectSelections = 0, refreshes = 0;

private:
    bool valid(int i) { return i >= 0 && i < rowCount(); }
};

class TrackRowsTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        panel.reset(new RowPanel(qrRect(100, 100, 400, 260)));
        ASSERT_EQ(panel->create(), 0);
        panel->addRows(6);
        Pump();
        // The headers' move period is shared across tests, and each test's clock starts again at
        // the real time: an earlier test's last move acted on may lie just before this one's
        // start (or after it).  It starts here, a second before the test's first move.
        DimenTrackHeader::lastMoveTick = GetTickCount();
        dmxwin::AdvanceClock(1000);
    }
    void TearDown() override
    {
        panel.reset();
        ToolkitTest::TearDown();
    }
    POINT At(qrWindow* control, int x, int y) { return ScreenOf(control->hwnd(), x, y); }
    // A move after the drop period, so it is acted on.
    void LaterMove(const POINT& p)
    {
        dmxwin::AdvanceClock(200);
        MouseMove(p.x, p.y);
    }
    DimenTrackHeader* Header(int i) { return panel->rows[i]->header.get(); }
    std::vector<int> Keys(const std::vector<int>& rows, bool vis)
    {
        std::vector<int> out;
        for (int r : rows)
            out.push_back(vis ? panel->rows[r]->vis->rowKey() : panel->rows[r]->solo->rowKey());
        return out;
    }
    std::unique_ptr<RowPanel> panel;
};

TEST_F(TrackRowsTest, HeaderDragsMarkAndMoveRows)
{
    struct Case {
        int pressed;
        int pointerY;  // in the pressed header, its top at 0 and rows counted 20 apart
        bool moved;
        RowPanel::Move move;
    };
    const std::vector<Case> cases = {
        {0, 35, true, {0, 2, false}},   // 5 pixels above row 2's top
        {0, 48, true, {0, 2, false}},   // 8 pixels below it
        {0, 20, false, {}},             // the row just below the dragged one is never marked
        {0, 5, false, {}},              // nor the dragged row
        {2, -15, true, {2, 1, false}},  // a row above
        {0, 75, true, {0, 3, true}},    // the lower half of the last row shown
        {1, 60, true, {1, 3, true}},    // below the last row shown, within a row
        {3, -75, true, {3, 0, false}},  // above row 0
    };
    for (const Case& c : cases) {
        panel->moves.clear();
        const POINT press = At(Header(c.pressed), 20, 10);
        MouseMove(press.x, press.y);
        MouseDown(press.x, press.y);
        EXPECT_EQ(panel->draggedRowIndex(), c.pressed);
        const POINT to = At(Header(c.pressed), 20, c.pointerY);
        LaterMove(to);
        MouseUp(to.x, to.y);
        dmxwin::AdvanceClock(1000);
        if (c.moved)
            EXPECT_EQ(panel->moves, (std::vector<RowPanel::Move>{c.move})) << c.pressed << " to y " << c.pointerY;
        else
            EXPECT_TRUE(panel->moves.empty()) << c.pressed << " to y " << c.pointerY;
        EXPECT_EQ(panel->draggedRowIndex(), -1);
        EXPECT_EQ(panel->firstVisibleRow(), 0);
    }
}

TEST_F(TrackRowsTest, HeaderNoticesMovePeriodMarksAndLocks)
{
    DimenTrackHeader* h = Header(1);
    const POINT p = At(h, 20, 10);
    MouseMove(p.x, p.y);
    panel->notes.clear();
    MouseDown(p.x, p.y);
    EXPECT_EQ(panel->notes, (Notes_t{{kNotifyRowPress, h->rowKey()}}));
    // A move within 200 ms of the last one acted on is dropped.
    const POINT q = At(h, 20, 45);
    MouseMove(q.x, q.y);
    EXPECT_EQ(panel->notes.size(), 1u);
    dmxwin::AdvanceClock(150);
    MouseMove(q.x, q.y);
    EXPECT_EQ(panel->notes.size(), 1u);
    dmxwin::AdvanceClock(60);
    MouseMove(q.x, q.y);
    EXPECT_EQ(panel->notes.back(), (std::pair<int, int>{kNotifyRowHeld, h->rowKey()}));
    // The drop mark: a black band across the top of row 3, painted while the drag lasts.
    EXPECT_TRUE(Header(3)->dropAbove());
    Header(3)->redraw();
    EXPECT_EQ(Pixel(Header(3)->hwnd(), 60, 1), 0x000000u);
    EXPECT_EQ(Pixel(Header(3)->hwnd(), 60, 10), 0xEEEEEEu);
    SaveAndCheckPNG(panel->hwnd(), ScreenshotFile("timeline_rows_drag.png"));
    MouseUp(q.x, q.y);
    EXPECT_FALSE(Header(3)->dropAbove());
    dmxwin::AdvanceClock(1000);

    // Ctrl selects the track's objects; a double click asks for renaming.
    panel->notes.clear();
    KeyDown(VK_CONTROL);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    KeyUp(VK_CONTROL);
    EXPECT_EQ(panel->objectSelections, 1);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    MouseDown(p.x, p.y);  // the second press at once: a double click
    MouseUp(p.x, p.y);
    EXPECT_NE(
        std::find(panel->notes.begin(), panel->notes.end(), std::pair<int, int>{kNotifyRowRename, h->rowKey()}),
        panel->notes.end());
    dmxwin::AdvanceClock(1000);

    // A locked row's header beeps once, starts no drag and still tells the pane.
    panel->moves.clear();
    for (int lock : {0, 2}) {
        panel->rows[1]->lockState = lock;
        panel->notes.clear();
        const int beeps = dmxwin::BeepCount();
        MouseDown(p.x, p.y);
        EXPECT_EQ(dmxwin::BeepCount(), beeps + 1);
        EXPECT_EQ(panel->draggedRowIndex(), -1);
        EXPECT_EQ(panel->notes, (Notes_t{{kNotifyRowPress, h->rowKey()}}));
        LaterMove(At(h, 20, 50));
        MouseUp(p.x, p.y);
        EXPECT_TRUE(panel->moves.empty());
        dmxwin::AdvanceClock(1000);
    }
}

TEST_F(TrackRowsTest, SelectedAndDisabledHeadersPaint)
{
    Header(0)->setSelected(true);
    Header(0)->redraw();
    Header(1)->disable();
    EXPECT_EQ(Pixel(Header(0)->hwnd(), 100, 15), 0xC0C0C0u);
    EXPECT_EQ(Pixel(Header(0)->hwnd(), 0, 10), 0x000000u);
    EXPECT_EQ(Pixel(Header(1)->hwnd(), 100, 15), 0xEEEEEEu);
    EXPECT_EQ(Pixel(Header(1)->hwnd(), 0, 10), 0x808080u);
    // The pictures of the buttons: the eye on, the faded sphere, the faded padlock.
    EXPECT_NE(Pixel(panel->rows[0]->vis->hwnd(), 10, 10), Pixel(panel->rows[0]->lock->hwnd(), 10, 10));
    SaveAndCheckPNG(panel->hwnd(), ScreenshotFile("timeline_rows.png"));
}

TEST_F(TrackRowsTest, HeaderHeldBelowTheLastRowScrollsEvery200ms)
{
    DimenTrackHeader* h = Header(0);
    const POINT p = At(h, 20, 10);
    // Long after any move an earlier test made over a header: the first move here is acted on.
    dmxwin::AdvanceClock(1000);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    const POINT below = At(h, 20, 100);
    // Auto-repeated moves every 100 ms: every other one is acted on and scrolls one row.
    std::vector<int> firsts;
    for (int i = 0; i < 6; ++i) {
        dmxwin::AdvanceClock(100);
        MouseMove(below.x, below.y);
        firsts.push_back(panel->firstVisibleRow());
    }
    EXPECT_EQ(firsts, (std::vector<int>{0, 1, 1, 2, 2, 2}));
    MouseUp(below.x, below.y);
    // Released below the last row: the dragged row goes after it.
    EXPECT_EQ(panel->moves, (std::vector<RowPanel::Move>{{0, 5, true}}));
}

TEST_F(TrackRowsTest, ButtonDragsPaintTheirStateAcrossRows)
{
    // Row 0's visibility is turned off; a drag from it over rows 1 to 3 sets them alike.
    panel->rows[0]->vis->setOff();
    DimenTrackToggle* pressed = panel->rows[0]->vis.get();
    const POINT p = At(pressed, 10, 10);
    MouseMove(p.x, p.y);
    panel->notes.clear();
    MouseDown(p.x, p.y);
    EXPECT_EQ(panel->notes, (Notes_t{{10028, -12345}, {10028, pressed->rowKey()}}));
    EXPECT_TRUE(panel->toggleInFirstColumn());
    EXPECT_FALSE(panel->toggleState());
    panel->notes.clear();
    for (int row = 0; row < 4; ++row)
        LaterMove(At(pressed, 10, 10 + 20 * row));
    MouseUp(p.x, p.y);
    std::vector<int> keys;
    for (const auto& n : panel->notes)
        keys.push_back(n.second);
    EXPECT_EQ(keys, Keys({0, 1, 2, 3}, true));
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE(panel->rows[row]->vis->isOn()) << row;
    EXPECT_TRUE(panel->rows[4]->vis->isOn());
    EXPECT_EQ(panel->draggedRowIndex(), -1);
    dmxwin::AdvanceClock(1000);

    // A solo drag from row 3 upwards, past the first row shown once scrolled down.
    panel->scrollToRow(2);
    panel->rows[3]->solo->setState(2);
    DimenTrackSoloButton* solo = panel->rows[3]->solo.get();
    const POINT s = At(solo, 10, 10);
    MouseMove(s.x, s.y);
    MouseDown(s.x, s.y);
    EXPECT_EQ(panel->soloValue(), 2);
    EXPECT_FALSE(panel->toggleInFirstColumn());
    panel->notes.clear();
    LaterMove(At(solo, 10, -10));  // over row 2
    LaterMove(At(solo, 10, -30));  // over row 1, above the first row shown: it scrolls up one row
    EXPECT_EQ(panel->firstVisibleRow(), 1);
    MouseUp(s.x, s.y);
    EXPECT_EQ(panel->rows[2]->solo->state(), 2);
    EXPECT_EQ(panel->rows[1]->solo->state(), 2);
    EXPECT_EQ(panel->rows[0]->solo->state(), 0);
}

TEST_F(TrackRowsTest, DragsFarOutsideStayInRange)
{
    const POINT p = At(Header(2), 20, 10);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    for (int y : {100000, -100000, 2000000000}) {
        const POINT q{p.x + 100000, p.y + y};
        LaterMove(q);
    }
    MouseUp(p.x - 100000, p.y + 100000);
    EXPECT_EQ(panel->draggedRowIndex(), -1);
    EXPECT_LE(panel->moves.size(), 1u);
    EXPECT_GE(panel->firstVisibleRow(), 0);
    EXPECT_LE(panel->firstVisibleRow(), 2);
    // Controls outside any host only notify.
    RecordingPanel lone(qrRect(0, 0, 200, 100));
    ASSERT_EQ(lone.create(), 0);
    DimenTrackHeader header(qrRect(0, 0, 100, 20), &lone, 10026, 7);
    DimenTrackToggle toggle(qrRect(100, 0, 120, 20), &lone, 10028, 8);
    Pump();
    const POINT a = ScreenOf(header.hwnd(), 5, 5), b = ScreenOf(toggle.hwnd(), 5, 5);
    MouseDown(a.x, a.y);
    MouseUp(a.x, a.y);
    MouseDown(b.x, b.y);
    MouseUp(b.x, b.y);
    EXPECT_EQ(lone.notes, (Notes_t{{10028, -12345}, {10028, 8}}));
}

}  // namespace
