/*
 * Checks text buttons and captions by reading back the pixels they paint. Button tests sample
 * fixed points of an 80 x 24 button when raised, held down, coloured and disabled, and compare
 * them with palette entries that the first test pins to literal colours. Caption tests locate the
 * first dark pixel to judge alignment, then compare an opaque caption in its own window with a
 * windowless one drawn into a bitmap. Clicks are simulated, and the parent panel's notes show
 * whether the button reported them.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrPaletteColor.h"
#include "toolkit/qrPanel.h"

namespace {

std::uint32_t Grey(int v)
{
    return static_cast<std::uint32_t>(v * 0x010101);
}
class TextControlsTest : public PanelTest {};

TEST_F(TextControlsTest, PaletteEntries)
{
    EXPECT_EQ(Palette(13), 0u);
    EXPECT_EQ(Palette(2), Grey(221));
    EXPECT_EQ(Palette(18), 0x6666CCu);
    EXPECT_EQ(Palette(19), 0x333399u);
    EXPECT_EQ(Palette(15), Grey(17));
}

// Pixels of a text button 80 x 24: face left of the caption, the four bevel lines and the outline.
struct Look {
    std::uint32_t face, left, top, bottom, right, outline;
};
// The sample points fit a button of exactly 80 x 24, with the bottom bevel at y 22 and the right
// one at x 78; another size would read the wrong places.
Look LookOf(HWND w)
{
    return Look{Pixel(w, 6, 12),  Pixel(w, 1, 10),  Pixel(w, 20, 1),
                Pixel(w, 20, 22), Pixel(w, 78, 10), Pixel(w, 40, 0)};
}

TEST_F(TextControlsTest, TextButtonFacesAndBevels)
{
    qrLabel plain(qrRect(10, 10, 90, 34), root.get(), "OK", 3, false, nullptr);
    plain.redraw();
    const Look raised = LookOf(plain.hwnd());
    EXPECT_EQ(raised.face, Palette(2));
    EXPECT_EQ(raised.left, 0xFFFFFFu);
    EXPECT_EQ(raised.top, 0xFFFFFFu);
    EXPECT_EQ(raised.bottom, Palette(8));
    EXPECT_EQ(raised.right, Palette(8));
    EXPECT_EQ(raised.outline, 0u);
    EXPECT_NE(Pixel(plain.hwnd(), 0, 0), 0u);  // the rounded corner

    const POINT in = ScreenOf(plain.hwnd(), 40, 12);
    MouseMove(in.x, in.y);
    MouseDown(in.x, in.y);
    // Sampled between press and release, because the sunken colours belong to the held state.
    const Look sunken = LookOf(plain.hwnd());
    EXPECT_EQ(sunken.face, Palette(9));
    EXPECT_EQ(sunken.left, Palette(10));
    EXPECT_EQ(sunken.top, Palette(10));
    EXPECT_EQ(sunken.bottom, Palette(7));
    EXPECT_EQ(sunken.right, Palette(7));
    MouseUp(in.x, in.y);
    ASSERT_EQ(root->notes.size(), 1u);
    EXPECT_EQ(root->notes[0], std::make_pair(3, 0));
    dmxwin::AdvanceClock(1000);
    EXPECT_EQ(SendMessageA(plain.hwnd(), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(qrLabel::labelFont()));

    qrColor orange(0xFFFF, 0x8080, 0, 0);
    qrLabel coloured(qrRect(10, 50, 90, 74), root.get(), "Go", 4, true, &orange);
    coloured.redraw();
    EXPECT_EQ(LookOf(coloured.hwnd()).face, 0xFF8000u);
    const POINT on = ScreenOf(coloured.hwnd(), 40, 12);
    MouseMove(on.x, on.y);
    // The face shows the high byte of each channel: 0xFFFF shrinks to 0xBFFF and gives BF, 0x8080
    // shrinks to 0x6060 and gives 60.
    MouseDown(on.x, on.y);
    // Three quarters of each 16-bit channel.
    EXPECT_EQ(LookOf(coloured.hwnd()).face, 0xBF6000u);
    MouseUp(on.x, on.y);
    dmxwin::AdvanceClock(1000);
    // The large font is drawn by the button itself: no set-font message.
    EXPECT_EQ(SendMessageA(coloured.hwnd(), WM_GETFONT, 0, 0), 0);
}

TEST_F(TextControlsTest, DisabledTextButtonIsFlatGreyAndSilent)
{
    qrLabel button(qrRect(10, 10, 90, 34), root.get(), "WWW", 3, false, nullptr);
    button.disable();
    const POINT in = ScreenOf(button.hwnd(), 40, 12);
    MouseMove(in.x, in.y);
    MouseDown(in.x, in.y);
    const Look flat = LookOf(button.hwnd());
    EXPECT_EQ(flat.face, Palette(2));
    EXPECT_EQ(flat.left, Palette(2));
    EXPECT_EQ(flat.bottom, Palette(2));
    EXPECT_EQ(flat.outline, Palette(7));
    MouseUp(in.x, in.y);
    EXPECT_TRUE(root->notes.empty());
    // The caption in palette 6: drawn, and nothing darker.
    int darkest = 255;
    // Starting from 255, the scan keeps the lowest blue value in the caption area. The face itself
    // is 221, so a result below 200 proves that text was drawn, and 153 is the floor for its
    // colour.
    for (int y = 4; y < 20; ++y)
        for (int x = 20; x < 60; ++x)
            darkest = std::min<int>(darkest, Pixel(button.hwnd(), x, y) & 0xFF);
    EXPECT_LT(darkest, 200);
    EXPECT_GE(darkest, 153);
}

// The first column with a dark pixel, or -1.
int FirstInk(HWND w, int left, int top, int right, int bottom)
{
    // Columns form the outer loop, so the first hit is the leftmost ink whatever its row.
    for (int x = left; x < right; ++x)
        for (int y = top; y < bottom; ++y)
            if ((Pixel(w, x, y) & 0xFF) < 100)
                return x;
    return -1;
}

TEST_F(TextControlsTest, CaptionsAlignAndFill)
{
    qrCaption left(qrRect(10, 10, 210, 40), root.get(), "Focal Length", 1, 1, nullptr, false, 0, 0);
    qrCaption centred(qrRect(10, 50, 210, 80), root.get(), "Focal Length", 1, 6, nullptr, false, 0, 0);
    left.redraw();
    centred.redraw();
    const int l = FirstInk(left.hwnd(), 0, 0, 200, 30), c = FirstInk(centred.hwnd(), 0, 0, 200, 30);
    EXPECT_GE(l, 0);
    EXPECT_LT(l, 4);
    EXPECT_GT(c, 40);
    // Word-wrapped text starts at the top whatever the vertical request.
    int firstRow = -1;
    // The break leaves just the inner loop; the firstRow test in the outer condition ends the
    // search and keeps the topmost row.
    for (int y = 0; y < 30 && firstRow < 0; ++y)
        for (int x = 0; x < 200; ++x)
            if ((Pixel(centred.hwnd(), x, y) & 0xFF) < 100) {
                firstRow = y;
                break;
            }
    EXPECT_LT(firstRow, 8);

    EXPECT_STREQ(left.fontFace(), "System");
    left.setFontStyle(2);
    EXPECT_STREQ(left.fontFace(), "System");
    EXPECT_EQ(left.fontHeight(), 10);
    EXPECT_TRUE(left.fontBold());
    left.setFontStyle(0);
    EXPECT_STREQ(left.fontFace(), "Arial");
    char name[64];
    left.className(name);
    EXPECT_STREQ(name, "qrCaption");

    // Opaque, with its own window and windowless: the whole rectangle in the colour.
    qrColor blue(0x3333, 0x6666, 0xCCCC, 0);
    qrCaption windowed(qrRect(10, 90, 110, 120), root.get(), "x", 0, 1, &blue, true, 0, 0);
    windowed.redraw();
    // A windowless caption under a windowless root that draws into a picture.
    qrBitmap canvas(120, 60, 24);
    qrDC canvasDC(canvas);
    qrWindow flatRoot(qrRect(0, 0, 120, 60), nullptr, "flat", true, false, true, false);
    // The root gets the bitmap's device context before the caption updates, so the windowless
    // caption paints into the canvas. Being locals, caption, root, context and bitmap are
    // destroyed in that order, each before what it depends on.
    flatRoot.setDrawingContext(canvasDC.getHDC());
    qrCaption flat(qrRect(10, 10, 110, 40), &flatRoot, "x", 0, 1, &blue, true, 0, 0);
    ASSERT_TRUE(flat.isWindowless());
    flat.update();
    // The points are the edges and middle of a 100 x 30 caption; 99 and 29 are the last column and
    // row inside it. In the canvas they shift by 10, the caption's offset.
    for (int x : {0, 50, 99})
        for (int y : {0, 15, 29}) {
            if (x == 0 && y == 0)
                continue;  // the letter
            EXPECT_EQ(Pixel(windowed.hwnd(), x, y), 0x3366CCu) << x << "," << y;
            const std::uint8_t* p = canvas.pixelAddress(10 + x, 10 + y);
            EXPECT_EQ((p[2] << 16) | (p[1] << 8) | p[0], 0x3366CC) << x << "," << y;
        }
    // Nothing outside its rectangle.
    const std::uint8_t* outside = canvas.pixelAddress(5, 5);
    // The three bytes combine to 0 only if each of them is 0, so one check covers the whole pixel.
    EXPECT_EQ(outside[0] | outside[1] | outside[2], 0);
}

}  // namespace
