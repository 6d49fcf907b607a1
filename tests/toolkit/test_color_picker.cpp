#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrColorPicker.h"
#include "toolkit/qrColorSwatch.h"
#include "toolkit/qrDropper.h"
#include "toolkit/qrEditField.h"

namespace {

std::string Text(qrEditField* f)
{
    char text[64];
    f->getText(text);
    return text;
}

const int kChangeId = 77;

class ColorPickerTest : public PanelTest {
protected:
    ColorPickerTest() : PanelTest(qrRect(100, 100, 500, 400)) {}
    void SetUp() override
    {
        PanelTest::SetUp();
        if (HasFatalFailure())
            return;
        picker.reset(new qrColorPicker(qrRect(10, 10, 210, 160), root.get(), 6, kChangeId));
        picker->redraw();
    }
    void TearDown() override
    {
        picker.reset();
        PanelTest::TearDown();
    }
    void Press(int x, int y)
    {
        const POINT p = ScreenOf(picker->hwnd(), x, y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
    }
    void Move(int x, int y)
    {
        const POINT p = ScreenOf(picker->hwnd(), x, y);
        MouseMove(p.x, p.y);
    }
    void Release(int x, int y)
    {
        const POINT p = ScreenOf(picker->hwnd(), x, y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
    }
    std::unique_ptr<qrColorPicker> picker;
};

TEST_F(ColorPickerTest, LayoutAndTheFreshLook)
{
    const qrRect& h = picker->hueRect();
    EXPECT_EQ(h.left(), 8);
    EXPECT_EQ(h.top(), 8);
    EXPECT_EQ(h.right(), 192);
    EXPECT_EQ(h.bottom(), 25);
    const qrRect& f = picker->fieldRect();
    EXPECT_EQ(f.left(), 8);
    EXPECT_EQ(f.top(), 31);
    EXPECT_EQ(f.right(), 148);
    EXPECT_EQ(f.bottom(), 119);
    const qrRect& a = picker->alphaRect();
    EXPECT_EQ(a.left(), 154);
    EXPECT_EQ(a.right(), 192);
    const qrRect& ah = picker->alphaHitRect();
    EXPECT_EQ(ah.left(), 154);
    EXPECT_EQ(ah.top(), 23);
    EXPECT_EQ(ah.right(), 200);
    EXPECT_EQ(ah.bottom(), 127);
    qrRect d;
    picker->dropper()->getFrame(d);
    EXPECT_EQ(d.left(), 8);
    EXPECT_EQ(d.top(), 123);

    // Pale strips and field framed in grey 0x88, no markers, empty fields.
    EXPECT_EQ(Pixel(*picker, 8, 8), 0x888888u);
    const std::uint32_t pale = Pixel(*picker, 9, 9);  // hue near 0, saturation 16383: pale red
    EXPECT_EQ(pale >> 16, 0xFFu);
    EXPECT_NEAR(int((pale >> 8) & 0xFF), 191, 2);
    EXPECT_NEAR(int(pale & 0xFF), 191, 1);
    EXPECT_EQ(Pixel(*picker, 100, 5), 0xEEEEEEu);                      // no hue marker above the strip
    EXPECT_EQ(Pixel(*picker, a.right() + 4, a.top() + 1), 0xEEEEEEu);  // nor an opacity marker
    // The inactive opacity strip: one grey frame round a plain gradient from 255 down to 191,
    // the same across each row (no checkerboard).
    EXPECT_EQ(Pixel(*picker, a.left(), a.top() + 40), 0x888888u);
    struct Row {
        int j;
        std::uint32_t grey;
    } rows[] = {{1, 254}, {44, 222}, {a.height() - 2, 191}};
    for (const Row& r : rows) {
        for (int i : {1, 2, 6, 10})
            EXPECT_EQ(Pixel(*picker, a.left() + i, a.top() + r.j), r.grey * 0x010101u) << i << "," << r.j;
    }
    for (int id : {2, 5, 8, 11})
        EXPECT_EQ(Text(picker->field(id)), "") << id;
    EXPECT_EQ(picker->caption(0)->title(), std::string("R"));
    EXPECT_EQ(picker->caption(3)->title(), std::string("A"));
}

TEST_F(ColorPickerTest, ColourModesAndTypedChannels)
{
    picker->setColor(qrColor(0xFFFF, 0, 0, qrColor::RGBModel), true, true);
    EXPECT_EQ(Text(picker->field(2)), "255");
    EXPECT_EQ(Text(picker->field(5)), "0");
    EXPECT_EQ(Text(picker->field(8)), "0");
    picker->setMode(1);
    EXPECT_EQ(Text(picker->field(2)), "0");
    EXPECT_EQ(Text(picker->field(5)), "255");
    EXPECT_EQ(Text(picker->field(8)), "255");
    EXPECT_EQ(picker->caption(0)->title(), std::string("H"));
    EXPECT_EQ(picker->caption(1)->title(), std::string("S"));
    EXPECT_EQ(picker->caption(2)->title(), std::string("V"));
    // Active colour: two black frames and the markers.
    EXPECT_EQ(Pixel(*picker, 8, 8), 0x000000u);
    EXPECT_EQ(Pixel(*picker, 9, 9), 0x000000u);

    // A typed channel above 255 is held to 255.
    picker->setMode(0);
    picker->field(2)->setText("300");
    picker->field(5)->setText("x");
    qrEvent typed(picker.get(), kEventOther, 2, kEditCommitted);
    picker->onCommand(typed);
    EXPECT_EQ(Text(picker->field(2)), "255");
    EXPECT_EQ(Text(picker->field(5)), "0");
    EXPECT_EQ(picker->color().red() / 257, 255);
}

TEST_F(ColorPickerTest, DragsOfTheStripsAndTheField)
{
    picker->setColor(qrColor(0x8000, 0x4000, 0x2000, qrColor::RGBModel), true, true);
    const double s0 = picker->saturation(), v0 = picker->valueY();
    root->notes.clear();
    Press(100, 3);  // the top band, above the drawn strip
    EXPECT_EQ(picker->dragPart(), 1);
    Move(150, 3);
    Release(150, 3);
    EXPECT_NEAR(picker->hue(), (150 - 8) / 183.0, 1e-4);
    EXPECT_EQ(picker->saturation(), s0);
    EXPECT_EQ(picker->valueY(), v0);
    // Press, one move, release: 1, 2 (press), 2 (move), 0.
    EXPECT_EQ(root->values(), (std::vector<int>{1, 2, 2, 0}));

    const double h0 = picker->hue();
    Press(50, 50);
    EXPECT_EQ(picker->dragPart(), 2);
    EXPECT_EQ(dmxwin::CurrentCursor().id, 218);
    Move(78, 75);
    Release(78, 75);
    EXPECT_EQ(dmxwin::CurrentCursor().id, 32512);
    EXPECT_NEAR(picker->hue(), h0, 1e-4);
    EXPECT_NEAR(picker->saturation(), 70 / 139.0, 1e-4);
    EXPECT_NEAR(picker->valueY(), 44 / 87.0, 1e-4);

    // The opacity hit area does nothing while the colour is active.
    root->notes.clear();
    Press(196, 60);
    EXPECT_EQ(picker->dragPart(), 0);
    Release(196, 60);
    EXPECT_EQ(root->values(), (std::vector<int>{1, 0}));
    // With the opacity active it drags the opacity.
    picker->setAlpha(0.5);
    Press(196, 31);
    EXPECT_EQ(picker->dragPart(), 3);
    Release(196, 31);
    EXPECT_EQ(picker->alpha(), 1.0);
    Move(60, 60);
    EXPECT_EQ(dmxwin::CurrentCursor().id, 32512);  // the field is not active
}

TEST_F(ColorPickerTest, StepButtonsTabAndTheOpacityStrip)
{
    picker->setAlpha(0.2);
    EXPECT_EQ(Text(picker->field(11)), "51");
    // The opacity marker points left onto the strip at 1 - opacity.
    {
        const qrRect& r = picker->alphaRect();
        const int y = static_cast<int>((r.height() - 3) * 0.8 + r.top() + 1);
        EXPECT_EQ(Pixel(*picker, r.right() + 4, y), 0xE1E1E1u);
        EXPECT_EQ(Pixel(*picker, r.right() + 4, r.top() + 1), 0xEEEEEEu);
    }
    root->notes.clear();
    KeyDown(VK_SHIFT);
    qrWindow* up = picker->stepButton(12);
    ASSERT_NE(up, nullptr);
    const POINT p = ScreenOf(up->hwnd(), 5, 4);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    KeyUp(VK_SHIFT);
    EXPECT_EQ(picker->pendingChannel(), 7);
    EXPECT_EQ(picker->pendingStep(), 10.0);
    EXPECT_DOUBLE_EQ(picker->alpha(), 0.2);
    bool change = false;
    for (const auto& n : root->notes)
        change = change || n == std::make_pair(kChangeId, 0);
    EXPECT_TRUE(change);

    // The active opacity strip: greys 64 and 32 in 4-pixel squares showing through as the
    // opacity falls towards the bottom (its white top row lies under the frames).
    const qrRect& a = picker->alphaRect();
    EXPECT_EQ(Pixel(*picker, a.left() + 5, a.top() + 2), 0xF9F9F9u);
    const int bottom = a.bottom() - 3;  // inside the two frames
    const int j = bottom - a.top();
    const std::uint32_t g1 = Pixel(*picker, a.left() + 2, bottom), g2 = Pixel(*picker, a.left() + 6, bottom);
    const double alphaAtRow = 1.0 - j / double(a.height() - 1);
    const int expect1 = static_cast<int>(alphaAtRow * 255 +
                                         (1 - alphaAtRow) * (((2 / 4) % 2 == (j / 4) % 2) ? 64 : 32));
    EXPECT_EQ(g1 & 0xFF, static_cast<std::uint32_t>(expect1));
    EXPECT_NE(g1, g2);
    // The two black frames cover the strip's outer two rows and columns, its white top row too.
    EXPECT_EQ(Pixel(*picker, a.left() + 5, a.top()), 0x000000u);
    EXPECT_EQ(Pixel(*picker, a.left() + 5, a.top() + 1), 0x000000u);
    EXPECT_EQ(Pixel(*picker, a.left() + 1, a.top() + 40), 0x000000u);
    // Greys 64 and 32 in 4-pixel squares, alternating across and down, under opacity 85/87 and 81/87.
    struct Square {
        int i, j;
        std::uint32_t grey;
    } squares[] = {{2, 2, 250}, {5, 2, 249},  {2, 85, 37}, {3, 85, 37},
                   {6, 85, 68}, {10, 85, 37}, {2, 81, 77}, {6, 81, 47}};
    for (const Square& q : squares)
        EXPECT_EQ(Pixel(*picker, a.left() + q.i, a.top() + q.j), q.grey * 0x010101u) << q.i << "," << q.j;

    // Tab from the third channel goes back to the first; from the opacity it stays.
    picker->setColor(qrColor(0x8000, 0x4000, 0x2000, qrColor::RGBModel), true, true);
    qrEvent tab8(picker.get(), kEventOther, 8, kNotifyTab);
    picker->onCommand(tab8);
    EXPECT_TRUE(picker->field(2)->hasFocus());
    picker->setAlpha(0.5);
    qrEvent tab11(picker.get(), kEventOther, 11, kNotifyTab);
    picker->onCommand(tab11);
    EXPECT_TRUE(picker->field(11)->hasFocus());
}

TEST_F(ColorPickerTest, DropperPicks)
{
    // A fresh picker: the pick lands in the hidden swatch only.
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "pickTarget";
    RegisterClassA(&c);
    HWND target = CreateWindowExA(0, "pickTarget", "", WS_POPUP | WS_VISIBLE, 600, 500, 50, 50, nullptr, nullptr,
                                  nullptr, nullptr);
    HDC dc = GetDC(target);
    RECT r{0, 0, 50, 50};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(target, dc);
    auto pick = [&] {
        const POINT p = ScreenOf(picker->dropper()->hwnd(), 10, 10);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        dmxwin::QueueInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, 620, 520));
        dmxwin::QueueInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, 620, 520));
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
    };
    root->notes.clear();
    pick();
    EXPECT_EQ(picker->hiddenSwatch()->color().rawBlue(), 0xFF00);
    EXPECT_FALSE(picker->colorOn());
    for (const auto& n : root->notes)
        EXPECT_NE(n.first, kChangeId);

    // The colour active: the pick becomes the colour, with the change id and then own id 0.
    picker->setColor(qrColor(0xFFFF, 0, 0, qrColor::RGBModel), true, true);
    root->notes.clear();
    pick();
    EXPECT_EQ(Text(picker->field(8)), "254");  // 0xFF00 / 257
    EXPECT_EQ(Text(picker->field(2)), "0");
    ASSERT_GE(root->notes.size(), 2u);
    EXPECT_EQ(root->notes[0], std::make_pair(kChangeId, 0));
    EXPECT_EQ(root->notes[1], std::make_pair(6, 0));

    picker->setAlpha(0.5);
    EXPECT_TRUE(picker->dropper()->isDisabled());
    DestroyWindow(target);
}

TEST_F(ColorPickerTest, StripsTooSmallReadAsZero)
{
    // 30 x 40: the hue strip is 14 wide and 1 high, the field and opacity strip have no room.
    qrColorPicker tiny(qrRect(250, 10, 280, 50), root.get(), 7, kChangeId);
    tiny.setColor(qrColor(0xFFFF, 0x8000, 0, qrColor::RGBModel), true, true);
    tiny.redraw();
    const POINT p = ScreenOf(tiny.hwnd(), 12, 12);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseMove(p.x + 3, p.y + 3);
    MouseUp(p.x + 3, p.y + 3);
    EXPECT_GE(tiny.saturation(), 0.0);
    EXPECT_LE(tiny.saturation(), 1.0);
    EXPECT_GE(tiny.valueY(), 0.0);
    EXPECT_LE(tiny.valueY(), 1.0);
    tiny.setAlpha(0.5);
    tiny.redraw();
    EXPECT_EQ(tiny.alpha(), 0.5);
}

TEST_F(ColorPickerTest, ImagesAgreeWithPythonColorsys)
{
    picker->setColor(qrColor(0x8000, 0x4000, 0x2000, qrColor::RGBModel), true, true);
    const qrRect& h = picker->hueRect();
    const qrRect& f = picker->fieldRect();
    std::ostringstream script;
    script << "import colorsys\n";
    std::vector<std::uint32_t> got;
    // Hue columns inside the frames, except the last (hue 1.0 is magenta here).
    for (int x = h.left() + 2; x < h.right() - 3; x += 7) {
        const double hue = (x - h.left()) / double(h.width() - 1);
        script << "r,g,b=colorsys.hsv_to_rgb(" << hue
               << ",1,1);print(int(r*255+.5),int(g*255+.5),int(b*255+.5))\n";
        got.push_back(Pixel(*picker, x, h.top() + 5));
    }
    const double hue = picker->hue();
    for (int x = f.left() + 2; x < f.right() - 2; x += 23) {
        for (int y = f.top() + 2; y < f.bottom() - 2; y += 19) {
            const double s = (x - f.left()) / double(f.width() - 1),
                         v = 1 - (y - f.top()) / double(f.height() - 1);
            script << "r,g,b=colorsys.hsv_to_rgb(" << hue << "," << s << "," << v
                   << ");print(int(r*255+.5),int(g*255+.5),int(b*255+.5))\n";
            got.push_back(Pixel(*picker, x, y));
        }
    }
    const std::string path = ScreenshotFile("picker_colorsys.py");
    FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs(script.str().c_str(), out);
    std::fclose(out);
    std::istringstream lines(Shell("python3 " + path));
    for (std::size_t i = 0; i < got.size(); ++i) {
        int r = -1, g = -1, b = -1;
        ASSERT_TRUE(lines >> r >> g >> b) << i;
        EXPECT_NEAR(int((got[i] >> 16) & 0xFF), r, 1) << i;
        EXPECT_NEAR(int((got[i] >> 8) & 0xFF), g, 1) << i;
        EXPECT_NEAR(int(got[i] & 0xFF), b, 1) << i;
    }
    std::remove(path.c_str());
}

}  // namespace
