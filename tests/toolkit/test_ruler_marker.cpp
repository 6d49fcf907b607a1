/*
 * Presses, scrolls and disables a ruler with a draggable marker, and checks its value, its pixels
 * and the notifications sent to root. One test runs as a single sequence, so the scroll offset set
 * early still applies to the later steps.
 */
#include <memory>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/qrPanel.h"
#include "toolkit/qrRulerMarker.h"

namespace {

using Notes_t = std::vector<std::pair<int, int>>;

class RulerMarkerTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        if (HasFatalFailure())
            return;
        ruler.reset(new qrRulerMarker(qrRect(10, 10, 250, 22), root.get(), 61, 50, 10000, 120));
    }
    void TearDown() override
    {
        ruler.reset();
        PanelTest::TearDown();
    }
    std::unique_ptr<qrRulerMarker> ruler;
};

TEST_F(RulerMarkerTest, PressesDragsAndTheMarkerDrawn)
{
    const POINT at20 = ScreenOf(ruler->hwnd(), 20, 5);
    MouseMove(at20.x, at20.y);
    MouseDown(at20.x, at20.y);
    // A press sends two notifications at once, and the release adds the third. With no offset x 20
    // stands for 20, yet the value reads 50, the number passed to the constructor after the id.
    EXPECT_EQ(root->notes, (Notes_t{{61, 1}, {61, 0}}));
    EXPECT_EQ(ruler->markerValue(), 50);
    MouseUp(at20.x, at20.y);
    EXPECT_EQ(root->notes.size(), 3u);
    dmxwin::AdvanceClock(1000);

    // With an offset the value is content x; the marker is drawn where the pointer is.
    ruler->setScrollOffset(300);
    root->notes.clear();
    const POINT at100 = ScreenOf(ruler->hwnd(), 100, 5);
    MouseMove(at100.x, at100.y);
    MouseDown(at100.x, at100.y);
    // The value is pointer x plus offset, 100 + 300 = 400, and markerX takes the offset off again.
    EXPECT_EQ(ruler->markerValue(), 400);
    EXPECT_EQ(ruler->markerX(), 100);
    EXPECT_EQ(Pixel(ruler->hwnd(), 100, 4), 0xBBBBBBu);  // pressed inside
    EXPECT_EQ(Pixel(ruler->hwnd(), 100, 1), 0u);         // the black outline along the top
    EXPECT_EQ(Pixel(ruler->hwnd(), 80, 4), 0xEEEEEEu);
    // Released with Shift: no notification at the release.
    KeyDown(VK_SHIFT);
    MouseUp(at100.x, at100.y);
    KeyUp(VK_SHIFT);
    EXPECT_EQ(root->notes, (Notes_t{{61, 1}, {61, 0}}));
    EXPECT_EQ(Pixel(ruler->hwnd(), 100, 4), 0xDDDDDDu);

    ruler->setMarkerValue(20000);
    // setMarkerValue keeps 20000 as given; it is setMax that pulls a larger value down to the new
    // maximum.
    EXPECT_EQ(ruler->markerValue(), 20000);
    ruler->setMax(5000);
    EXPECT_EQ(ruler->markerValue(), 5000);

    // Disabled: plain grey and deaf.
    ruler->setMarkerValue(400);
    ruler->disable();
    // Value 400 with offset 300 still puts the marker at x 100, so plain grey there shows that a
    // disabled ruler draws no marker.
    EXPECT_EQ(Pixel(ruler->hwnd(), 100, 4), 0xEEEEEEu);
    EXPECT_EQ(Pixel(ruler->hwnd(), 100, 1), 0xEEEEEEu);
    root->notes.clear();
    dmxwin::AdvanceClock(1000);
    MouseDown(at20.x, at20.y);
    MouseUp(at20.x, at20.y);
    EXPECT_TRUE(root->notes.empty());
    EXPECT_EQ(ruler->markerValue(), 400);
}

}  // namespace
