/*
 * Exercises a scroll bar window inside a parent panel that records the scroll commands it
 * receives. The first test changes range and position through the bar's methods and reads them
 * back by method, by window message and by painted pixels, expecting the parent to hear nothing.
 * The second feeds simulated mouse input and compares what the parent recorded. The fixture
 * creates the parent before a test builds its bar, and the bar, a local, dies before TearDown
 * frees the parent.
 */
#include <memory>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/qrPanel.h"
#include "toolkit/qrScrollBar.h"

namespace {

class Scrolls : public qrPanel {
public:
    explicit Scrolls(const qrRect& frame) : qrPanel(frame, nullptr, "scrolls", true, true, 0, false, false) {}
    struct Seen {
        int kind, id, value;
        bool operator==(const Seen& o) const { return kind == o.kind && id == o.id && value == o.value; }
    };
    std::vector<Seen> seen;
    bool onCommand(qrEvent& e) override
    {
        // The comparison relies on the scroll kinds being numbered without a gap from line down to
        // thumb; other commands pass on unrecorded.
        if (e.kind() >= kEventScrollLineDown && e.kind() <= kEventScrollThumb)
            seen.push_back(Seen{e.kind(), e.id(), e.value()});
        return qrPanel::onCommand(e);
    }
};

class ScrollBarTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        root.reset(new Scrolls(qrRect(100, 100, 400, 300)));
        ASSERT_EQ(root->create(), 0);
    }
    void TearDown() override
    {
        root.reset();
        ToolkitTest::TearDown();
    }
    std::unique_ptr<Scrolls> root;
};

TEST_F(ScrollBarTest, RangeAndPositionRules)
{
    qrScrollBar bar(qrRect(10, 10, 26, 110), root.get(), 40, true, 0, 100, 150);
    EXPECT_EQ(bar.pos(), 100);
    EXPECT_EQ(SendMessageA(bar.hwnd(), SBM_GETPOS, 0, 0), 100);
    bar.setPos(7);
    // With the bounds inverted, position 7 moves to the first bound, 10, and stays there when the
    // range widens again.
    bar.setRange(10, 5);
    EXPECT_EQ(bar.pos(), 10);
    bar.setRange(0, 100);
    bar.stepPages(1);
    EXPECT_EQ(bar.pos(), 10);  // no page step yet
    bar.setPageStep(25);
    bar.setPos(30);
    bar.stepPages(-1);
    EXPECT_EQ(bar.pos(), 5);
    bar.setPos(10);
    bar.stepPages(-1);
    EXPECT_EQ(bar.pos(), 0);
    bar.setPos(95);
    bar.stepBy(20);
    EXPECT_EQ(bar.pos(), 100);
    int lo = -1, hi = -1;
    SendMessageA(bar.hwnd(), SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_TRUE(root->seen.empty());

    // The thumb follows SBM_SETPOS: its raised top edge moves down the track.
    auto thumbTop = [&]() {
        UpdateWindow(bar.hwnd());
        for (int y = 16; y < 84; ++y) {
            std::uint32_t rgb = 0;
            dmxwin::WindowPixel(bar.hwnd(), 8, y, &rgb);
            if (rgb == 0xFFFFFFu)
                return y;
        }
        return -1;
    };
    bar.setPos(0);
    EXPECT_EQ(thumbTop(), 16);
    bar.setPos(100);
    EXPECT_EQ(thumbTop(), 100 - 16 - 16);
    bar.setPos(50);
    // The 100 pixel bar gives 16 to each arrow and 16 to the thumb, so the thumb travels 52 and
    // sits at 16 + 26 = 42 for position 50.
    EXPECT_EQ(thumbTop(), 16 + (100 - 32 - 16) / 2);
}

TEST_F(ScrollBarTest, PressesReachTheParent)
{
    qrScrollBar bar(qrRect(10, 10, 26, 110), root.get(), 40, true, 0, 100, 50);
    auto at = [&](int y) { return ScreenOf(bar.hwnd(), 8, y); };
    auto click = [&](int y) {
        const POINT p = at(y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
    };
    using S = Scrolls::Seen;
    // At position 50 the thumb covers 42 to 57, so 4 and 96 hit the arrows while 20 and 80 hit the
    // track on either side.
    click(4);
    click(96);
    click(20);
    click(80);
    EXPECT_EQ(root->seen, (std::vector<S>{{kEventScrollLineUp, 40, 0},
                                          {kEventScrollLineDown, 40, 0},
                                          {kEventScrollPageUp, 40, 0},
                                          {kEventScrollPageDown, 40, 0}}));
    // The bar never moves itself.
    EXPECT_EQ(bar.pos(), 50);

    // Dragging the thumb to the bottom: released at the end of the range.
    root->seen.clear();
    const POINT thumb = at(50), bottom = at(99);
    MouseMove(thumb.x, thumb.y);
    MouseDown(thumb.x, thumb.y);
    MouseMove(bottom.x, bottom.y);
    MouseUp(bottom.x, bottom.y);
    ASSERT_EQ(root->seen.size(), 1u);
    EXPECT_EQ(root->seen[0], (S{kEventScrollThumb, 40, 100}));

    // A held arrow repeats after the delay.
    root->seen.clear();
    const POINT up = at(4);
    MouseMove(up.x, up.y);
    MouseDown(up.x, up.y);
    dmxwin::AdvanceClock(kScrollRepeatDelay + 5);
    Pump();
    // Clock and message queue advance in turns, so each repeat is handled before the next one
    // falls due.
    for (int i = 0; i < 3; ++i) {
        dmxwin::AdvanceClock(kScrollRepeatInterval + 5);
        Pump();
    }
    MouseUp(up.x, up.y);
    EXPECT_GE(root->seen.size(), 3u);

    // Disabled, it sends nothing.
    root->seen.clear();
    EnableWindow(bar.hwnd(), FALSE);
    click(4);
    EXPECT_TRUE(root->seen.empty());
}

}  // namespace
