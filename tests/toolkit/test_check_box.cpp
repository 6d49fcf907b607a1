#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrPanel.h"

namespace {

class CheckBoxTest : public PanelTest {
protected:
    void Click(qrWindow& w, int x, int y, int upX, int upY)
    {
        const POINT down = ScreenOf(w.hwnd(), x, y), up = ScreenOf(w.hwnd(), upX, upY);
        MouseMove(down.x, down.y);
        MouseDown(down.x, down.y);
        MouseMove(up.x, up.y);
        MouseUp(up.x, up.y);
        dmxwin::AdvanceClock(1000);
    }
};

TEST_F(CheckBoxTest, LayoutOfBoxAndText)
{
    qrCheckBox left(qrRect(10, 10, 110, 31), root.get(), "Shadows", 4, true, false, nullptr);
    EXPECT_EQ(left.boxRect().top(), 5);
    EXPECT_EQ(left.boxRect().left(), 0);
    EXPECT_EQ(left.textRect().left(), 15);
    EXPECT_EQ(left.textRect().top(), 2);
    left.redraw();
    // The box's top frame line (grey 128) lies on row 5, the background above it.
    EXPECT_EQ(Pixel(left, 5, 5), 0x808080u);
    EXPECT_NE(Pixel(left, 5, 4), 0x808080u);
    // The white well and, unchecked, no mark.
    EXPECT_EQ(Pixel(left, 4, 10), 0xFFFFFFu);

    qrCheckBox right(qrRect(10, 40, 110, 61), root.get(), "Shadows", 5, false, false, nullptr);
    EXPECT_EQ(right.boxRect().left(), 87);
    EXPECT_EQ(right.boxRect().right(), 100);
    EXPECT_EQ(right.textRect().right(), 85);

    right.setLabel(std::string(300, 'w').c_str());
    EXPECT_EQ(std::strlen(right.label()), 159u);
}

TEST_F(CheckBoxTest, ClicksToggleAndNotify)
{
    qrCheckBox box(qrRect(10, 10, 110, 31), root.get(), "Shadows", 4, true, false, nullptr);
    // Pressed unchecked: a grey well without a mark.
    const POINT in = ScreenOf(box.hwnd(), 6, 10);
    MouseMove(in.x, in.y);
    MouseDown(in.x, in.y);
    const qrRect& b = box.boxRect();
    const int L = b.left() + 2, T = b.top() + 2;
    EXPECT_EQ(Pixel(box, L + 1, T + 3), 0x808080u);
    EXPECT_EQ(Pixel(box, L + 4, T + 6), 0x808080u);
    MouseUp(in.x, in.y);
    dmxwin::AdvanceClock(1000);
    EXPECT_TRUE(box.isChecked());
    ASSERT_EQ(root->notes.size(), 1u);
    EXPECT_EQ(root->notes[0], std::make_pair(4, 0));
    // The mark: a black line from (L+1, T+3) down to (L+3, B-2).
    EXPECT_EQ(Pixel(box, L + 1, T + 3), 0u);
    EXPECT_EQ(Pixel(box, L + 2, T + 5), 0u);

    // Released outside: nothing.
    Click(box, 6, 10, 200, 10);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(root->notes.size(), 1u);
    Click(box, 6, 10, 6, 10);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(root->notes.size(), 2u);

    // Disabled: no change, the label in grey 128.
    box.disable();
    Click(box, 6, 10, 6, 10);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(root->notes.size(), 2u);
    int darkest = 255;
    for (int y = 2; y < 21; ++y)
        for (int x = 15; x < 80; ++x)
            darkest = std::min<int>(darkest, Pixel(box, x, y) & 0xFF);
    EXPECT_EQ(darkest, 128);

    // A command reaching the box goes to the parent under the box's id.
    qrEvent e(&box, kEventCommand, 77, 3);
    box.onCommand(e);
    EXPECT_EQ(root->notes.back(), std::make_pair(4, 3));
}

TEST_F(CheckBoxTest, RadioButtonsTurnOnOnly)
{
    qrCheckBox radio(qrRect(10, 10, 110, 31), root.get(), "Spot", 6, true, true, nullptr);
    radio.redraw();
    const qrRect& b = radio.boxRect();
    const int cx = b.left() + b.width() / 2, cy = b.top() + b.height() / 2;
    // Outer ring: upper-left half grey 128, lower-right half white; inner ring black above,
    // light grey below; a white centre while off.
    EXPECT_EQ(Pixel(radio, cx, cy - 6), 0x808080u);
    EXPECT_EQ(Pixel(radio, cx, cy + 6), 0xFFFFFFu);
    EXPECT_EQ(Pixel(radio, cx, cy - 5), 0u);
    EXPECT_EQ(Pixel(radio, cx, cy + 5), 0xEEEEEEu);
    EXPECT_EQ(Pixel(radio, cx, cy), 0xFFFFFFu);
    Click(radio, 6, 10, 6, 10);
    EXPECT_TRUE(radio.isChecked());
    ASSERT_EQ(root->notes.size(), 1u);
    EXPECT_EQ(root->notes[0], std::make_pair(6, 0));
    EXPECT_EQ(Pixel(radio, cx, cy), 0u);
    // On already: clicks change and notify nothing.
    Click(radio, 6, 10, 6, 10);
    EXPECT_TRUE(radio.isChecked());
    EXPECT_EQ(root->notes.size(), 1u);
    radio.uncheck();
    EXPECT_EQ(Pixel(radio, cx, cy), 0xFFFFFFu);
}

}  // namespace
