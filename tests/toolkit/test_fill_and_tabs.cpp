/*
 * Checks the solid and framed fill and the tab bar by their visible results: pixels read back from
 * the windows, and the pairs of control id and value gathered in root->notes. The fill is drawn in
 * a window of its own and also without one, into a bitmap's device context. The tab bar is driven
 * by simulated mouse input, with the clock moved on between clicks that must stay separate.
 */
#include <memory>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrBitmapTabBar.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrFill.h"
#include "toolkit/qrPanel.h"

namespace {

class FillAndTabsTest : public PanelTest {};

TEST_F(FillAndTabsTest, FillWholeOrFrame)
{
    const qrColor red(0xFFFF, 0, 0, 0);
    qrFill whole(qrRect(10, 10, 30, 25), root.get(), red, false);
    qrFill frame(qrRect(40, 10, 60, 25), root.get(), red, true);
    whole.redraw();
    frame.redraw();
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(Pixel(whole.hwnd(), x, y), 0xFF0000u) << x << "," << y;
            // The rectangle is 20 x 15 pixels, so column 19 and row 14 are the last ones; the
            // frame is one pixel thick.
            const bool ring = x == 0 || y == 0 || x == 19 || y == 14;
            EXPECT_EQ(Pixel(frame.hwnd(), x, y) == 0xFF0000u, ring) << x << "," << y;
        }
    char name[16];
    whole.className(name);
    EXPECT_STREQ(name, "qrFill");

    // A windowless fill repaints at once in its new colour.
    qrBitmap canvas(40, 30, 24);
    qrDC canvasDC(canvas);
    qrWindow flatRoot(qrRect(0, 0, 40, 30), nullptr, "flat", true, false, true, false);
    flatRoot.setDrawingContext(canvasDC.getHDC());
    qrFill flat(qrRect(5, 5, 15, 15), &flatRoot, red, false);
    ASSERT_TRUE(flat.isWindowless());
    flat.setColor(qrColor(0, 0, 0xFFFF, 0));
    const std::uint8_t* p = canvas.pixelAddress(10, 10);
    EXPECT_EQ((p[2] << 16) | (p[1] << 8) | p[0], 0x0000FF);
}

TEST_F(FillAndTabsTest, TabBarReportsTheTabUnderTheRelease)
{
    qrBitmapTabBar bar(qrRect(10, 10, 201, 24), root.get(), 30);
    bar.addTab(134, 51);
    bar.addTab(0, 99);
    bar.addTab(135, 70);
    bar.addTab(133, 58);
    // addTab(0, 99) adds nothing. The tabs kept are 51, 70 and 58 wide and end at x = 51, 121 and
    // 179, each end included.
    EXPECT_EQ(bar.tabCount(), 3);
    auto release = [&](int x) {
        root->notes.clear();
        // The press is in the first tab whatever x is, so the value can only come from the
        // release.
        const POINT in = ScreenOf(bar.hwnd(), 5, 5), at = ScreenOf(bar.hwnd(), x, 5);
        MouseMove(in.x, in.y);
        MouseDown(in.x, in.y);
        MouseMove(at.x, at.y);
        MouseUp(at.x, at.y);
        dmxwin::AdvanceClock(1000);
        return root->notes.empty() ? -1 : root->notes.back().second;
    };
    struct Case {
        int x, tab;
    };
    for (const Case& c : {Case{51, 0}, Case{52, 1}, Case{179, 2}, Case{180, -1}, Case{-5, 0}})
        EXPECT_EQ(release(c.x), c.tab) << c.x;

    // Nothing selected: nothing painted; a click does not change the picture.
    const std::uint32_t before = Pixel(bar.hwnd(), 60, 8);
    bar.setSelectedTab(-1);
    EXPECT_EQ(Pixel(bar.hwnd(), 60, 8), before);
    bar.setSelectedTab(1);
    std::vector<std::uint32_t> shown;
    for (int x = 0; x < 191; ++x)
        shown.push_back(Pixel(bar.hwnd(), x, 8));
    // x = 20 lies in tab 0 while tab 1 is selected: the click notifies, but the selection waits
    // for setSelectedTab.
    release(20);
    for (int x = 0; x < 191; ++x)
        ASSERT_EQ(Pixel(bar.hwnd(), x, 8), shown[static_cast<std::size_t>(x)]);
    bar.setSelectedTab(0);
    int changed = 0;
    for (int x = 0; x < 191; ++x)
        changed += Pixel(bar.hwnd(), x, 8) != shown[static_cast<std::size_t>(x)];
    EXPECT_GT(changed, 10);

    // A double click notifies 1, then the release reports the tab.
    root->notes.clear();
    const POINT p = ScreenOf(bar.hwnd(), 150, 5);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    // x = 150 lies in the tab from 122 to 179, number 2.
    const std::vector<std::pair<int, int>> want{{30, 2}, {30, 1}, {30, 2}};
    EXPECT_EQ(root->notes, want);
}

}  // namespace
