// The gradient editor in its test window: geometry, painting, commands run from keys, mouse
// editing and the colour dialog, all through scripted input of the Win32 layer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GradientTestWindow.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrColorSwatch.h"

namespace {

// Full strength of a colour component, which is 16 bits wide in the stops.
const int F = 65535;

class GradientEditorTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        window.reset(new GradientTestWindow());
        // Lets the new window handle its waiting messages before the test sends input or reads
        // pixels.
        Pump();
    }
    void TearDown() override
    {
        // The window goes while the toolkit set up by the base class is still there.
        window.reset();
        // The 16 custom colours are shared by the editors and outlive the window, so a colour set
        // in one test would otherwise show up in the next.
        std::memset(GradientEditor::customColors(), 0, 16 * sizeof(COLORREF));
        ToolkitTest::TearDown();
    }

    GradientEditor& editor() { return window->editor(); }
    Gradient& gradient() { return window->gradient(); }
    StopList& colours() { return gradient().colorStops(); }
    StopList& opacities() { return gradient().opacityStops(); }
    std::uint32_t At(int x, int y) { return Pixel(editor(), x, y); }

    // Scripted input at editor client points, with Shift and Alt held when asked.
    POINT Screen(int x, int y) { return ScreenOf(editor().hwnd(), x, y); }
    void Modifiers(bool shift, bool alt, bool down)
    {
        if (shift)
            down ? KeyDown(VK_SHIFT) : KeyUp(VK_SHIFT);
        if (alt)
            down ? KeyDown(VK_MENU) : KeyUp(VK_MENU);
    }
    // Leaves the button down, so a Release has to follow. Shift and Alt are let go straight after
    // the press: a drag that still adds to the selection, duplicates or scales shows that the
    // editor took the mode from the press.
    void Press(int x, int y, bool shift = false, bool alt = false)
    {
        Modifiers(shift, alt, true);
        const POINT p = Screen(x, y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        Modifiers(shift, alt, false);
    }
    void Drag(int x, int y)
    {
        const POINT p = Screen(x, y);
        MouseMove(p.x, p.y);
    }
    void Release(int x, int y)
    {
        const POINT p = Screen(x, y);
        MouseUp(p.x, p.y);
        // Moves the clock on so that the next press at the same place counts as a new click and
        // not as the second half of a double click.
        dmxwin::AdvanceClock(1000);
    }
    void Click(int x, int y, bool shift = false)
    {
        Press(x, y, shift);
        Release(x, y);
    }
    // The clock stands still between the two presses, which is what makes them a double click.
    void DoubleClick(int x, int y)
    {
        const POINT p = Screen(x, y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
    }
    void Preset(void (Gradient::*preset)())
    {
        (gradient().*preset)();
        // The preset changes the gradient behind the editor's back, so the editor is told. The
        // notes are cleared afterwards, so a test counts from zero.
        editor().setGradient(&gradient());
        window->notes.clear();
    }
    std::vector<double> Positions(const StopList& list)
    {
        std::vector<double> out;
        for (int i = 0; i < list.count(); ++i)
            out.push_back(list.item(i).position());
        return out;
    }
    std::vector<bool> Selected(const StopList& list)
    {
        std::vector<bool> out;
        for (int i = 0; i < list.count(); ++i)
            out.push_back(list.item(i).isSelected());
        return out;
    }
    // The marker x of stop i of the colour list, and the rows its press hits.
    int MarkerX(const StopList& list, int i) { return editor().markerX(list.item(i).position()); }
    // Both rows lie outside the ramp, which covers rows 32 to 77: the colour markers sit above it
    // and the opacity markers below.
    static const int kColorRow = 25;  // in the colour marker rows and the colour creation zone
    static const int kOpacityRow = 90;

    std::unique_ptr<GradientTestWindow> window;
};

TEST_F(GradientEditorTest, GeometryAndOverlappingMarkers)
{
    // The ramp is the 300 x 110 client area less 24 in width and 64 in height.
    EXPECT_EQ(editor().rampLeft(), 12);
    EXPECT_EQ(editor().rampTop(), 32);
    EXPECT_EQ(editor().rampWidth(), 276);
    EXPECT_EQ(editor().rampHeight(), 46);
    EXPECT_EQ(editor().markerX(0.0), 12);
    // The marker at 1 stands on the ramp's last column, 12 + 275, and not one past it.
    EXPECT_EQ(editor().markerX(1.0), 287);
    // The position is (x - 12) / 276, so 150 gives 138/276 = 0.5. Points left or right of the ramp
    // are held to 0 and 1.
    EXPECT_EQ(editor().positionFromX(150), 0.5);
    EXPECT_EQ(editor().positionFromX(5), 0.0);
    EXPECT_EQ(editor().positionFromX(290), 1.0);
    EXPECT_EQ(editor().xFromPosition(0.5), 150);

    // Two overlapping markers: the earlier stop is drawn on top and is the one hit.
    gradient().reset();
    // The stops are 0.01 apart, less than three pixels on a ramp of 276, so their markers overlap
    // almost completely.
    gradient().addColorStop(ColorStop(0.5, F, 0, 0));
    gradient().addColorStop(ColorStop(0.51, 0, F, 0));
    editor().setGradient(&gradient());
    Pump();
    int index = -1;
    EXPECT_EQ(editor().hitColorStop(152, kColorRow, &index), &colours().item(0));
    EXPECT_EQ(index, 0);
    // The same column at row 11 is above the markers and hits nothing. The index argument can be
    // left out.
    EXPECT_EQ(editor().hitColorStop(152, 11), nullptr);
    EXPECT_EQ(At(151, 18), 0xFF0000u);
    // Further right the lower marker sticks out from under the first, so its green swatch shows.
    EXPECT_EQ(At(155, 18), 0x00FF00u);
}

TEST_F(GradientEditorTest, PaintsFrameTicksLabelsMarkersAndTheRamp)
{
    Preset(&Gradient::setPresetWhiteToBlack);
    Pump();
    // The frame, two pixels around the ramp.
    for (const auto& p : std::vector<std::pair<int, int>>{{10, 50}, {289, 50}, {150, 30}, {150, 79}, {10, 30}})
        EXPECT_EQ(At(p.first, p.second), 0x888888u) << p.first << "," << p.second;
    // The inner of the two frame pixels has the background's grey; the darker line is the outer
    // one.
    EXPECT_EQ(At(11, 50), 0xEEEEEEu);
    // Long ticks at the quarters (rows 16 to 25 above, 84 to 93 below), short ones between.
    for (int x : {81, 150, 219}) {
        // The quarters fall at 12 + 69, 12 + 138 and 12 + 207. The rows just before and after a
        // tick must be background, which pins its length to ten rows.
        EXPECT_EQ(At(x, 16), 0xB0B0B0u) << x;
        EXPECT_EQ(At(x, 25), 0xB0B0B0u) << x;
        EXPECT_EQ(At(x, 15), 0xEEEEEEu) << x;
        EXPECT_EQ(At(x, 26), 0xEEEEEEu) << x;
    }
    for (int y : {84, 93})
        EXPECT_EQ(At(81, y), 0xB0B0B0u) << y;
    // An eighth of the ramp is 34.5 pixels, which puts the first short tick at column 46. It
    // starts five rows lower than a long one.
    EXPECT_EQ(At(46, 21), 0xB0B0B0u);
    EXPECT_EQ(At(46, 20), 0xEEEEEEu);
    // The labels, grey 120 smoothed into the background, inside their boxes.
    auto labelPixels = [&](int top, int bottom, int* darkest) {
        // Counts the pure grey pixels darker than the background in the middle hundred columns.
        // The darkest value starts at the background's 0xEE, so a box without text fails the upper
        // limit checked below.
        int n = 0;
        *darkest = 0xEE;
        for (int y = top; y < bottom; ++y)
            for (int x = 100; x < 200; ++x) {
                const std::uint32_t c = At(x, y);
                const int grey = c & 0xFF;
                // Equal red, green and blue mark a grey: 0x78 * 0x010101 is 0x787878. Coloured
                // pixels are left out this way.
                if (c == grey * 0x010101u && grey < 0xEE) {
                    ++n;
                    *darkest = std::min(*darkest, grey);
                }
            }
        return n;
    };
    int darkColor = 0, darkTransparency = 0;
    const int colorLabel = labelPixels(0, 14, &darkColor);
    EXPECT_GT(colorLabel, 10);
    EXPECT_GT(labelPixels(99, 110, &darkTransparency), colorLabel);  // below the markers
    for (int darkest : {darkColor, darkTransparency}) {
        // Smoothing can only lighten the text's grey of 120, so nothing may be darker, while at
        // least one pixel must come close to it.
        EXPECT_GE(darkest, 120);
        EXPECT_LE(darkest, 0x90);
    }
    // The ramp is the rasteriser's image.
    qrBitmap* ramp = editor().rampImage();
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->width(), 276);
    EXPECT_EQ(ramp->height(), 46);
    // Steps of 25 end exactly on column 275, and rows 0 and 45 are the first and last, so the
    // edges of the image are compared too.
    for (int x = 0; x < 276; x += 25)
        for (int y : {0, 20, 45}) {
            const std::uint8_t* p = ramp->pixelAddress(x, y);
            // The bitmap stores blue, green, red, while At gives 0xRRGGBB, hence the reversed
            // bytes.
            EXPECT_EQ(At(12 + x, 32 + y), (std::uint32_t(p[2]) << 16) | (p[1] << 8) | p[0]) << x << "," << y;
        }
    EXPECT_EQ(At(12, 40), 0xFFFFFFu);
    EXPECT_EQ(At(287, 40), 0x000000u);

    // Markers: selected black, unselected white; the swatch in the stop's colour.
    Preset(&Gradient::setPresetBlueBand);
    // Selects stop 1 alone, so stop 0 serves as the unselected marker to compare with.
    Click(MarkerX(colours(), 1), kColorRow);
    Pump();
    const int selected = MarkerX(colours(), 1), unselected = MarkerX(colours(), 0);
    EXPECT_EQ(At(selected, 26), 0x000000u);
    EXPECT_EQ(At(unselected, 26), 0xFFFFFFu);
    EXPECT_EQ(At(selected - 4, 20), 0x000000u);
    EXPECT_EQ(At(unselected + 4, 20), 0x888888u);  // the bevel's lower right
    // The stop's components of 32896, 32896 and 65535 come out as 0x80, 0x80 and 0xFF.
    EXPECT_EQ(At(unselected, 18), 0x8080FFu);
    EXPECT_EQ(At(selected, 18), 0xFFFFFFu);
    EXPECT_EQ(At(MarkerX(opacities(), 1), 80 + 12), 0xFFFFFFu);
    EXPECT_EQ(At(MarkerX(opacities(), 0) + 1, 80 + 12), 0x000000u);
    EXPECT_EQ(At(MarkerX(opacities(), 0) + 5, 80 + 9), 0x000000u);  // the outline
    const std::string shot = ScreenshotFile("gradient_editor.png");
    ASSERT_TRUE(dmxwin::SaveWindowPNG(window->hwnd(), shot));
    // Any output from identify means that the PNG could be read back.
    EXPECT_EQ(Shell("identify -format '%w %h' '" + shot + "'").empty(), false);
}

TEST_F(GradientEditorTest, DegenerateSizesDrawNoRamp)
{
    // With 24 and 64 taken off, these frames leave a ramp width of -4, a height of -4, and exactly
    // 0 in both. Zero must count as no ramp just as a negative size does.
    for (const qrRect& frame : {qrRect(0, 0, 20, 110), qrRect(0, 0, 300, 60), qrRect(0, 0, 24, 64)}) {
        // Id 9 differs from kEditorId, so the window would not record what this editor sends.
        GradientEditor small(frame, window.get(), 9, &gradient());
        small.redraw();
        Pump();
        EXPECT_EQ(small.rampImage(), nullptr);
    }
}

TEST_F(GradientEditorTest, CommandsFromKeys)
{
    Preset(&Gradient::setPresetBlueBand);
    // Nothing selected: Tab selects the first colour stop.
    Key(VK_TAB);
    EXPECT_EQ(Selected(colours()), (std::vector<bool>{true, false, false, false}));
    bool hasColour = false, hasOpacity = false;
    ColorStop current, currentOpacity;
    editor().getCurrentStops(&hasColour, &current, &hasOpacity, &currentOpacity);
    EXPECT_TRUE(hasColour);
    EXPECT_EQ(current.position(), 0.25);
    // Shift+Tab on the first wraps to the last; Tab on the last wraps to the first.
    KeyDown(VK_SHIFT);
    // The wrap backwards is tried from stop 0, which the first Tab selected, and the plain Tab
    // after it wraps forwards again.
    Key(VK_TAB);
    KeyUp(VK_SHIFT);
    EXPECT_EQ(Selected(colours()), (std::vector<bool>{false, false, false, true}));
    Key(VK_TAB);
    EXPECT_EQ(Selected(colours()), (std::vector<bool>{true, false, false, false}));
    // Three Tab presses give three notifications of 0, the value for a change made without
    // dragging.
    EXPECT_EQ(window->values(), (std::vector<int>{0, 0, 0}));
    // The commands hang on the window's onKeyDown, so the focus has to stay with the window and
    // not move to the editor.
    EXPECT_EQ(GetFocus(), window->hwnd());

    // Without colour stops Tab selects the first opacity stop.
    gradient().colorStops().freeAll();
    // Emptying the colour list does not touch the opacity stops, so their selection is cleared
    // separately.
    gradient().deselectAllStops();
    Key(VK_TAB);
    EXPECT_EQ(Selected(opacities()), (std::vector<bool>{true, false, false, false}));

    // Nudges: nothing moves past 1; coarse moves every selected stop by 0.05 up to 1.
    Preset(&Gradient::setPresetBlueBand);
    // Opacity stop 3 already stands at 1 and has no room to the right, so the nudge must leave the
    // list as it is.
    gradient().selectStop(opacities(), 3, false);
    Key(VK_RIGHT);
    EXPECT_EQ(Positions(opacities()), (std::vector<double>{0, 0.3, 0.7, 1}));
    gradient().selectStop(colours(), 3, false);
    // At 0.95 this stop has 0.05 left. Both selected stops travel that same distance, 0.25 to 0.30
    // and 0.95 to 1, so their spacing survives.
    colours().item(3).setPosition(0.95);
    // The last argument adds to the selection; with false, as above, the stop replaces the
    // selected colour stops.
    gradient().selectStop(colours(), 0, true);
    KeyDown(VK_SHIFT);
    Key(VK_RIGHT);
    KeyUp(VK_SHIFT);
    EXPECT_NEAR(colours().item(0).position(), 0.30, 1e-12);
    EXPECT_NEAR(colours().item(3).position(), 1.0, 1e-12);
    // Shift is up again, so this is a fine step of 0.01, from 0.30 to 0.29.
    Key(VK_LEFT);
    EXPECT_NEAR(colours().item(0).position(), 0.29, 1e-12);

    // Reverse: 0.2 and 0.7 become 0.3 and 0.8, in order.
    gradient().reset();
    gradient().addColorStop(ColorStop(0.2, F, 0, 0));
    gradient().addColorStop(ColorStop(0.7, 0, F, 0));
    window->notes.clear();
    KeyDown(VK_CONTROL);
    Key('R');
    KeyUp(VK_CONTROL);
    ASSERT_EQ(colours().count(), 2);
    // Each position p becomes 1 - p: 0.7 gives 0.3 and 0.2 gives 0.8. The list is in rising order
    // again afterwards, so the green stop now comes first.
    EXPECT_NEAR(colours().item(0).position(), 0.3, 1e-12);
    EXPECT_NEAR(colours().item(1).position(), 0.8, 1e-12);
    EXPECT_EQ(colours().item(0).color().rawGreen(), F);

    // Select all, then delete.
    Preset(&Gradient::setPresetBlueBand);
    KeyDown(VK_CONTROL);
    Key('A');
    KeyUp(VK_CONTROL);
    EXPECT_EQ(Gradient::selectedIndices(colours()).count(), 4);
    EXPECT_EQ(Gradient::selectedIndices(opacities()).count(), 4);
    Key(VK_DELETE);
    EXPECT_EQ(colours().count(), 0);
    EXPECT_EQ(opacities().count(), 0);
    // Selecting all and deleting notify once each, however many stops they touch.
    EXPECT_EQ(window->values(), (std::vector<int>{0, 0}));

    // setCurrentStops notifies 0 too.
    editor().setCurrentStops(true, ColorStop(0.4, 1, 2, 3), false, ColorStop());
    editor().getCurrentStops(&hasColour, &current, &hasOpacity, &currentOpacity);
    EXPECT_TRUE(hasColour);
    EXPECT_FALSE(hasOpacity);
    EXPECT_EQ(current.position(), 0.4);
    EXPECT_EQ(window->values(), (std::vector<int>{0, 0, 0}));
}

TEST_F(GradientEditorTest, PressesCreateStops)
{
    Preset(&Gradient::setPresetWhiteToBlack);
    // The button stays down while the new stop is checked, which shows that the press creates it
    // and not the release.
    Press(150, 25);
    ASSERT_EQ(colours().count(), 3);
    EXPECT_EQ(colours().item(1).position(), 0.5);
    // Halfway between 65535 and 0 is 32767.5, cut to 32767.
    EXPECT_EQ(colours().item(1).color().rawRed(), 32767);
    EXPECT_EQ(colours().item(1).color().rawBlue(), 32767);
    EXPECT_EQ(Selected(colours()), (std::vector<bool>{false, true, false}));
    Release(150, 25);
    // Press and release together give a single 2, because a stop was made. A click on an existing
    // stop that changes nothing gives 0 instead.
    EXPECT_EQ(window->values(), (std::vector<int>{2}));
    bool hasColour = false;
    ColorStop current;
    // A caller interested in the colour alone may pass null for the opacity pair.
    editor().getCurrentStops(&hasColour, &current, nullptr, nullptr);
    EXPECT_TRUE(hasColour);
    EXPECT_EQ(current.position(), 0.5);

    // An opacity stop over an opaque ramp is 65535; over a transparent one, 0.
    Click(100, 75);
    ASSERT_EQ(opacities().count(), 2);
    // Row 75 is still inside the ramp, whose lowest rows belong to the opacity creation zone.
    // Column 100 gives (100 - 12) / 276.
    EXPECT_EQ(opacities().item(0).position(), 88.0 / 276);
    // An opacity is held as a grey, so its components agree and 65535 means opaque.
    EXPECT_EQ(opacities().item(0).color().rawRed(), F);
    EXPECT_EQ(opacities().item(0).color().rawBlue(), F);
    Preset(&Gradient::setPresetEdgeBand);
    Click(100, 75);
    ASSERT_EQ(opacities().count(), 5);
    EXPECT_EQ(opacities().item(0).color().rawRed(), 0);

    // With Shift the new stop joins the selection.
    Preset(&Gradient::setPresetWhiteToBlack);
    Click(100, 25);
    Click(200, 25, true);
    // The new stops land at about 0.32 and 0.68, between the preset's two ends, hence the middle
    // two flags.
    EXPECT_EQ(Selected(colours()), (std::vector<bool>{false, true, true, false}));
}

TEST_F(GradientEditorTest, DraggingMovesLiftsOffAndBringsBack)
{
    Preset(&Gradient::setPresetBlueBand);
    // Two selected stops dragged past the right end both stop at 1; the first move notifies 1.
    Click(MarkerX(colours(), 2), kColorRow);
    Click(MarkerX(colours(), 3), kColorRow, true);
    window->notes.clear();
    // A press without Shift on a stop that is already selected must keep the whole selection, or
    // the drag would move one stop only.
    Press(MarkerX(colours(), 2), kColorRow);
    EXPECT_EQ(Gradient::selectedIndices(colours()).count(), 2);
    Drag(250, kColorRow);
    // Column 299 is past the ramp. Each stop is held to 1 by itself, so the two lose their spacing
    // and end up together, unlike with a nudge.
    Drag(299, kColorRow);
    Release(299, kColorRow);
    EXPECT_EQ(Positions(colours()), (std::vector<double>{0.25, 0.45, 1.0, 1.0}));
    // Two moves were sent but 1 appears once; the 2 comes with the release.
    EXPECT_EQ(window->values(), (std::vector<int>{1, 2}));

    // A lift-off removes the selected stops; coming back restores them shifted, with their
    // midpoints and colour models; a release while lifted deletes them.
    Preset(&Gradient::setPresetBlueBand);
    // Values unlike the defaults, so a stop rebuilt from its position and RGB colour alone would
    // be noticed when it comes back.
    colours().item(1).setMidPoint(0.2);
    colours().item(1).color().setHSV(100, 200, 300);
    colours().item(2).setMidPoint(0.7);
    Click(MarkerX(colours(), 1), kColorRow);
    Click(MarkerX(colours(), 2), kColorRow, true);
    // Kept in a variable because the stop leaves the list during the drag and index 1 then means
    // another stop.
    const int x1 = MarkerX(colours(), 1);
    Press(x1, kColorRow);
    // Row 5 is above the marker rows, so both selected stops are lifted off and the unselected
    // pair remains.
    Drag(x1, 5);
    EXPECT_EQ(Positions(colours()), (std::vector<double>{0.25, 0.75}));
    // 27 columns are about 0.098, which brings the stops back near 0.55 and 0.65. Both stay below
    // 0.75, so they return to indices 1 and 2.
    Drag(x1 + 27, 20);
    ASSERT_EQ(colours().count(), 4);
    // The shift counts from the pressed stop's position before the drag, 0.45, and is applied to
    // the other selected stop as well.
    const double shift = editor().positionFromX(x1 + 27) - 0.45;
    EXPECT_NEAR(colours().item(1).position(), 0.45 + shift, 1e-9);
    EXPECT_NEAR(colours().item(2).position(), 0.55 + shift, 1e-9);
    EXPECT_EQ(colours().item(1).midPoint(), 0.2);
    EXPECT_EQ(colours().item(1).color().model(), qrColor::HSVModel);
    EXPECT_EQ(colours().item(1).color().rawValue(), 300);
    EXPECT_EQ(colours().item(2).midPoint(), 0.7);
    EXPECT_EQ(Selected(colours()), (std::vector<bool>{false, true, true, false}));
    Drag(x1 + 27, 70);
    EXPECT_EQ(colours().count(), 2);
    window->notes.clear();
    // The stops are already out of the list; the release makes that final and notifies 2.
    Release(x1 + 27, 70);
    EXPECT_EQ(colours().count(), 2);
    EXPECT_EQ(window->values(), (std::vector<int>{2}));

    // An opacity stop lifts off below its rows and comes back in them.
    Preset(&Gradient::setPresetBlueBand);
    const int ox = MarkerX(opacities(), 1);
    Press(ox, kOpacityRow);
    Drag(ox, 109);
    EXPECT_EQ(opacities().count(), 3);
    Drag(ox, 85);
    EXPECT_EQ(opacities().count(), 4);
    Release(ox, 85);
    // The stop takes the position of its pixel column, which need not be exactly 0.3: 0.3 * 276 is
    // 82.8, not a whole column.
    EXPECT_EQ(Positions(opacities()), (std::vector<double>{0, editor().positionFromX(ox), 0.7, 1}));
}

TEST_F(GradientEditorTest, AltDuplicatesOrScales)
{
    // One selected stop: an unselected twin stays behind.
    Preset(&Gradient::setPresetBlueBand);
    Click(MarkerX(colours(), 1), kColorRow);
    // Alt is held for the press only, so the choice between duplicating and scaling is made there.
    Press(MarkerX(colours(), 1), kColorRow, false, true);
    Drag(MarkerX(colours(), 1) + 30, kColorRow);
    Release(MarkerX(colours(), 1) + 30, kColorRow);
    ASSERT_EQ(colours().count(), 5);
    // The dragged stop ends near 0.56, past the one at 0.55, so the indices change. The twin is
    // therefore found by its exact position and the moved stop by its selection.
    int twins = 0, moved = 0;
    for (int i = 0; i < colours().count(); ++i) {
        if (colours().item(i).position() == 0.45)
            twins += !colours().item(i).isSelected();
        if (colours().item(i).isSelected())
            moved += colours().item(i).position() > 0.5;
    }
    EXPECT_EQ(twins, 1);
    EXPECT_EQ(moved, 1);

    // The last of three selected stops scales them about the lowest; past it, mirrors them.
    Preset(&Gradient::setPresetBlueBand);
    Click(MarkerX(colours(), 0), kColorRow);
    Click(MarkerX(colours(), 1), kColorRow, true);
    Click(MarkerX(colours(), 3), kColorRow, true);
    // Taken before the drag, while index 3 still means the stop at 0.75.
    const int from = MarkerX(colours(), 3);
    Press(from, kColorRow, false, true);
    const int half = editor().xFromPosition(0.5);
    Drag(half, kColorRow);
    const double p = editor().positionFromX(half);
    // The factor is the new distance from the lowest selected stop over the old one of 0.5: at 0.5
    // it is 0.25 / 0.5 = 0.5, which puts the middle stop at 0.35.
    const double factor = (p - 0.25) / 0.5;
    ASSERT_EQ(colours().count(), 4);
    EXPECT_NEAR(colours().item(0).position(), 0.25, 1e-12);
    EXPECT_NEAR(colours().item(1).position(), 0.25 + 0.2 * factor, 1e-12);
    EXPECT_NEAR(colours().item(2).position(), p, 1e-12);
    // The unselected stop keeps its place at 0.55 and is now the highest, since the dragged one
    // passed it.
    EXPECT_EQ(colours().item(3).position(), 0.55);
    const int mirror = editor().xFromPosition(0.05);
    Drag(mirror, kColorRow);
    Release(mirror, kColorRow);
    const double pm = editor().positionFromX(mirror);
    // Near 0.05 the factor is about -0.4, so the middle stop goes to about 0.17. It is still taken
    // from the positions at the press, not from those of the previous move.
    const double fm = (pm - 0.25) / 0.5;
    EXPECT_NEAR(colours().item(0).position(), pm, 1e-12);
    EXPECT_NEAR(colours().item(1).position(), 0.25 + 0.2 * fm, 1e-12);
    // The fixed point stays at 0.25 but changes from the lowest of the three to the highest.
    EXPECT_NEAR(colours().item(2).position(), 0.25, 1e-12);
    // The colours stay with their stops: the blue end stop is now the lowest.
    EXPECT_EQ(colours().item(0).color().rawRed(), 32896);
    EXPECT_EQ(colours().item(1).color().rawRed(), F);
}

TEST_F(GradientEditorTest, SelectionByClickShiftAndBand)
{
    Preset(&Gradient::setPresetBlueBand);
    Click(MarkerX(colours(), 0), kColorRow);
    Click(MarkerX(colours(), 2), kColorRow, true);
    EXPECT_EQ(Selected(colours()), (std::vector<bool>{true, false, true, false}));
    // A press without Shift on one of them keeps both; a click without a move notifies 0.
    window->notes.clear();
    Click(MarkerX(colours(), 0), kColorRow);
    EXPECT_EQ(Selected(colours()), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(window->values(), (std::vector<int>{0}));
    // Shift on a selected stop deselects it.
    Click(MarkerX(colours(), 2), kColorRow, true);
    EXPECT_EQ(Selected(colours()), (std::vector<bool>{true, false, false, false}));

    // A press away from stops and zones clears the selection and drags a band.
    window->notes.clear();
    Press(140, 5);
    // The old selection is dropped at the press, before the band has any size.
    EXPECT_EQ(Selected(colours()), (std::vector<bool>{false, false, false, false}));
    Drag(175, 60);
    EXPECT_TRUE(editor().isBanding());
    Pump();
    const qrRect band = editor().band();
    EXPECT_EQ(band.left(), 140);
    EXPECT_EQ(band.bottom(), 60);
    int red = 0, white = 0;
    // The outline mixes red and white pixels; counting both along the top edge avoids depending on
    // where a dash begins.
    for (int x = band.left(); x < band.right(); ++x) {
        red += At(x, band.top()) == 0xFF0000u;
        white += At(x, band.top()) == 0xFFFFFFu;
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, 0);
    const std::string shot = ScreenshotFile("gradient_editor_band.png");
    ASSERT_TRUE(dmxwin::SaveWindowPNG(window->hwnd(), shot));
    // The selection follows the band while the button is still down. Marker 1 is centred near
    // column 136, left of the band's edge at 140, so touching a marker is enough.
    EXPECT_EQ(Selected(colours()), (std::vector<bool>{false, true, true, false}));
    Release(175, 60);
    EXPECT_FALSE(editor().isBanding());
    EXPECT_EQ(window->values(), (std::vector<int>{2}));
    EXPECT_EQ(GetFocus(), window->hwnd());

    // With Shift the band adds to the selection.
    Click(MarkerX(colours(), 0), kColorRow);
    // Shift is up again before the band is drawn, so the editor has to remember it from the press.
    // The band covers columns 200 to 240, where stop 3 stands near 219.
    Press(200, 5, true);
    Drag(240, 40);
    Release(240, 40);
    EXPECT_EQ(Selected(colours()), (std::vector<bool>{true, false, false, true}));
}

TEST_F(GradientEditorTest, DoubleClickOpensTheColourDialog)
{
    Preset(&Gradient::setPresetBlueBand);
    const int x = MarkerX(colours(), 0);
    std::string seen[3];
    RECT placed{};
    dmxwin::DialogAnswer answer;
    answer.button = IDOK;
    answer.texts = {
        {dmxwin::kColorDialogRed, "255"}, {dmxwin::kColorDialogGreen, "0"}, {dmxwin::kColorDialogBlue, "0"}};
    answer.screenshotPath = ScreenshotFile("gradient_color_dialog.png");
    answer.inspect = [&](HWND dialog) {
        GetWindowRect(dialog, &placed);
        (void)seen;
    };
    std::string initial;
    // Copies the OK button and the screenshot path but types no texts itself: inspect first reads
    // what the dialog shows and then fills in the new colour. The original answer is kept for the
    // check without a dialog.
    dmxwin::DialogAnswer look = answer;
    look.texts.clear();
    look.inspect = [&](HWND dialog) {
        char text[64] = "";
        GetDlgItemTextA(dialog, dmxwin::kColorDialogRed, text, sizeof text);
        initial = text;
        GetDlgItemTextA(dialog, dmxwin::kColorDialogBlue, text, sizeof text);
        initial += std::string(" ") + text;
        GetWindowRect(dialog, &placed);
        SetDlgItemTextA(dialog, dmxwin::kColorDialogRed, "255");
        SetDlgItemTextA(dialog, dmxwin::kColorDialogGreen, "0");
        SetDlgItemTextA(dialog, dmxwin::kColorDialogBlue, "0");
    };
    dmxwin::QueueAnswer(look);
    window->notes.clear();
    DoubleClick(x, kColorRow);
    // A queued answer is used up by a dialog, so none left means that the dialog did open.
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    // The dialog works with 8 bits: 32896 shows as 128 and 65535 as 255.
    EXPECT_EQ(initial, "128 255");
    // The flags leave the centring hook out, so the dialog keeps the layer's place.
    EXPECT_NE(placed.left, (1024 - (placed.right - placed.left)) / 2);
    // On the way back 255 becomes 255 * 256 = 65280, not 65535, because the low byte is left at
    // zero.
    EXPECT_EQ(colours().item(0).color().rawRed(), 65280);
    EXPECT_EQ(colours().item(0).color().rawGreen(), 0);
    EXPECT_EQ(colours().item(0).color().rawBlue(), 0);
    EXPECT_EQ(At(x, 18), 0xFF0000u);
    EXPECT_EQ(window->values(), (std::vector<int>{0, 0, 0}));

    // Cancel changes nothing.
    dmxwin::DialogAnswer cancel;
    cancel.button = IDCANCEL;
    // A value is typed before the cancel, so a dialog that applied it anyway would change the
    // green checked below.
    cancel.texts = {{dmxwin::kColorDialogGreen, "200"}};
    dmxwin::QueueAnswer(cancel);
    DoubleClick(x, kColorRow);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_EQ(colours().item(0).color().rawGreen(), 0);

    // No dialog for an opacity stop, nor for a stop the same click made.
    dmxwin::QueueAnswer(answer);
    DoubleClick(MarkerX(opacities(), 1), kOpacityRow);
    // The first press at this free spot makes a stop and the second lands on it, yet no dialog may
    // open.
    DoubleClick(100, kColorRow);
    EXPECT_EQ(dmxwin::PendingAnswers(), 1u);
    // The unused answer would otherwise be taken by the next dialog.
    dmxwin::ClearAnswers();

    // A custom colour set in one editor's dialog is offered in another's, not in a swatch's.
    dmxwin::DialogAnswer custom;
    custom.button = IDOK;
    custom.texts = {{dmxwin::kColorDialogFirstCustom + 3, "1 2 3"}};
    dmxwin::QueueAnswer(custom);
    // Stop 1 is now the one just made at column 100. A later double click does open its dialog;
    // only the click that made it does not.
    DoubleClick(MarkerX(colours(), 1), kColorRow);
    EXPECT_EQ(GradientEditor::customColors()[3], RGB(1, 2, 3));
    EXPECT_EQ(qrColorSwatch::customColors()[3], 0u);
    // Placed clear of the first window, so that input at its screen points reaches it.
    GradientTestWindow other(qrRect(500, 300, 820, 440));
    std::string offered;
    dmxwin::DialogAnswer peek;
    peek.button = IDCANCEL;
    peek.inspect = [&](HWND dialog) {
        char text[64] = "";
        GetDlgItemTextA(dialog, dmxwin::kColorDialogFirstCustom + 3, text, sizeof text);
        offered = text;
    };
    dmxwin::QueueAnswer(peek);
    // The fixture's helpers aim at the first window's editor, so the double click is spelled out
    // here for the other one.
    const POINT p = ScreenOf(other.editor().hwnd(), other.editor().markerX(0.25), kColorRow);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    EXPECT_EQ(offered, "1 2 3");
}

TEST_F(GradientEditorTest, GradientFilesRoundTripByteForByte)
{
    dmxtest::TempFolder folder("dmx-gradient-");
    Preset(&Gradient::setPresetBlueBand);
    // Adds a fifth stop, so the saved file differs from the BlueBand preset that the reader starts
    // with.
    Press(150, 25);
    Release(150, 25);
    const std::string first = folder.file("first.txt"), second = folder.file("second.txt");
    ASSERT_TRUE(window->saveGradient(first));
    GradientTestWindow reader;
    std::string error;
    ASSERT_TRUE(reader.loadGradient(first, &error)) << error;
    ASSERT_TRUE(reader.saveGradient(second));
    const std::string a = dmxtest::ReadFileText(first), b = dmxtest::ReadFileText(second);
    // Two empty files would also be equal, so the comparison needs this.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(reader.gradient().colorStops().count(), 5);

    // A damaged file leaves the window's gradient as it was.
    ASSERT_TRUE(dmxtest::WriteFileText(folder.file("bad.txt"), "begin Gradient\nbegin Foo\n"));
    EXPECT_FALSE(reader.loadGradient(folder.file("bad.txt"), &error));
    EXPECT_NE(error, "");
    EXPECT_EQ(reader.gradient().colorStops().count(), 5);
}

TEST_F(GradientEditorTest, RunsAScriptOfTheScriptedUser)
{
    dmxtest::TempFolder folder("dmx-gradient-");
    const POINT o = window->editorScreenOrigin();
    // Turns editor client points into the screen coordinates that scripts use.
    auto at = [&](int x, int y) { return std::to_string(o.x + x) + " " + std::to_string(o.y + y); };
    const std::string shot = folder.file("scripted.png");
    // The click makes a stop at 0.5 and Tab moves on to the one at 0.55. The press at 218 is one
    // column off the centre of the stop at 0.75, and it replaces the selection before the drag.
    const std::string script = "click " + at(150, 25) + "   # a new colour stop at 0.5\n" +
                               "key press Tab               # the next stop\n"
                               "down " +
                               at(218, 25) + "   # drag the blue stop at 0.75\n" + "move " + at(240, 25) +
                               "\nup " + at(240, 25) + "\n" + "screenshot \"" + shot + "\"\n";
    ASSERT_TRUE(dmxtest::WriteFileText(folder.file("script.txt"), script));
    std::string error;
    ASSERT_TRUE(window->runScript(folder.file("script.txt"), &error)) << error;
    const std::string report = window->report();
    EXPECT_NE(report.find("editor at " + std::to_string(o.x) + " " + std::to_string(o.y) + "\n"),
              std::string::npos);
    // 2 for the new stop, 0 for Tab, 1 for the first move and 2 for the release.
    EXPECT_NE(report.find("notifications 2 0 1 2\n"), std::string::npos) << report;
    EXPECT_NE(report.find("colour RGB 65535 65535 65535 position 0.5 midpoint 0.5\n"), std::string::npos)
        << report;
    // Column 240 gives (240 - 12) / 276 = 228/276, printed as 0.826087.
    EXPECT_NE(report.find("colour RGB 32896 32896 65535 position 0.826087 midpoint 0.5 selected\n"),
              std::string::npos)
        << report;
    // The picture is of the whole window, 6 wider than the frame's 320.
    EXPECT_EQ(Shell("identify -format '%w' '" + shot + "'"), "326") << report;
    // A script that cannot be read returns before the modal loop starts, so the call comes back
    // without any input.
    EXPECT_FALSE(window->runScript(folder.file("missing.txt"), &error));
    EXPECT_NE(error, "");
}

}  // namespace
