#include <memory>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPanel.h"
#include "toolkit/qrSpinButton.h"

namespace {

// The colour of a skin bitmap's pixel.
std::uint32_t SkinPixel(int id, int x, int y)
{
    qrBitmap canvas(20, 20, 24);
    {
        qrDC dc(canvas);
        qrBitmap(id).drawAt(dc, 0, 0);
    }
    const std::uint8_t* p = canvas.pixelAddress(x, y);
    return (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
}

class SpinButtonTest : public PanelTest {
protected:
    SpinButtonTest() : PanelTest(qrRect(100, 100, 400, 300), false) {}
    void SetUp() override
    {
        PanelTest::SetUp();
        if (HasFatalFailure())
            return;
        field.reset(new qrEditField(qrRect(10, 10, 70, 27), root.get(), 55, true, false, false, false, false));
        spin.reset(new qrSpinButton(qrRect(72, 10, 86, 27), root.get(), 56, field.get(), 1, -1, 10, -10));
    }
    void TearDown() override
    {
        spin.reset();
        field.reset();
        PanelTest::TearDown();
    }
    // Sets the field's text, presses at y and answers the field's text afterwards.
    std::string Press(const char* text, int y, bool shift = false)
    {
        field->setText(text);
        root->notes.clear();
        const POINT p = ScreenOf(spin->hwnd(), 7, y);
        if (shift)
            KeyDown(VK_SHIFT);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        if (shift)
            KeyUp(VK_SHIFT);
        dmxwin::AdvanceClock(1000);
        return TextOf(field->hwnd());
    }
    std::unique_ptr<qrEditField> field;
    std::unique_ptr<qrSpinButton> spin;
};

TEST_F(SpinButtonTest, StepsTheFieldAndTellsTheParentUnderItsId)
{
    // No bitmaps: a black cross.
    spin->redraw();
    EXPECT_EQ(Pixel(spin->hwnd(), 7, 8), 0u);
    spin->setNormalBitmap(1087);
    spin->setUpPressedBitmap(1088);
    spin->setDownPressedBitmap(1089);

    EXPECT_EQ(Press("5", 3), "6");
    EXPECT_EQ(root->notes, (std::vector<std::pair<int, int>>{{55, 0}}));
    EXPECT_EQ(Press("5", 14, true), "-5");
    EXPECT_EQ(Press("(2.5)", 3), "3.5");
    EXPECT_EQ(Press(".5", 3), "1.5");
    // Half the height (17 / 2 = 8) is upper; one lower steps down.
    EXPECT_EQ(Press("0", 8), "1");
    EXPECT_EQ(Press("0", 9), "-1");
    // Texts that are no finite number are left alone, in parentheses too: no step to nan or inf.
    for (const char* text : {"abc", "", "1e999", "-1e999", "(nan)", "(1e999)", "(inf)", "(abc)"}) {
        EXPECT_EQ(Press(text, 3), text);
        EXPECT_TRUE(root->notes.empty());
        EXPECT_FALSE(spin->isUpPressed());
    }

    // A double click steps twice.
    field->setText("0");
    const POINT p = ScreenOf(spin->hwnd(), 7, 3);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    dmxwin::AdvanceClock(1000);
    EXPECT_EQ(TextOf(field->hwnd()), "2");

    // Pressed halves show their pictures; disabled, the disabled one and no step.
    spin->pressDown();
    EXPECT_EQ(Pixel(spin->hwnd(), 7, 13), SkinPixel(1089, 7, 13));
    spin->pressUp();
    EXPECT_EQ(Pixel(spin->hwnd(), 7, 4), SkinPixel(1088, 7, 4));
    spin->setDisabledBitmap(356);
    spin->disable();
    EXPECT_EQ(Pixel(spin->hwnd(), 5, 5), SkinPixel(356, 5, 5));
    EXPECT_EQ(Press("5", 3), "5");
    EXPECT_TRUE(root->notes.empty());
}

}  // namespace
