/*
 * Builds one recording panel with enabled, disabled and half-dragged value controls, then saves it
 * as PNG files for a person to judge. The input helpers act on real window handles, so the panel
 * is created and drawn before a press is sent. Two presses are made, and a picture is taken while
 * each is still held. The only automatic checks are that creation and saving succeed and that one
 * picture has the size of the outer window.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "ToolkitTestSupport.h"
#include "toolkit/qrAngleDial.h"
#include "toolkit/qrColorPicker.h"
#include "toolkit/qrColorSwatch.h"
#include "toolkit/qrDropper.h"
#include "toolkit/qrDirectionControl.h"
#include "toolkit/qrRotationBall.h"
#include "toolkit/qrScaleBox.h"
#include "toolkit/qrSlider.h"

namespace {

// Goes down the child tree depth first and draws each child before its own children, so nested
// parts end up on top of their parent. The window passed in is not redrawn itself; a window
// without children ends the recursion.
void RedrawTree(qrWindow& w)
{
    for (int i = 0; i < w.childCount(); ++i) {
        w.child(i)->redraw();
        RedrawTree(*w.child(i));
    }
}

class ValueControlsPanelTest : public ToolkitTest {};

// Every value control in its states on one panel, saved for people to look at: once while the
// ball is dragged, once while the scale box is.
TEST_F(ValueControlsPanelTest, PanelOfValueControls)
{
    // The panel is declared before the controls that point to it, so it is destroyed after them.
    RecordingPanel panel(qrRect(20, 20, 1000, 560));
    ASSERT_EQ(panel.create(), 0);
    qrColorSwatch red(qrRect(10, 10, 50, 30), &panel, "", 1, qrColor(0xFFFF, 0, 0, qrColor::RGBModel));
    qrColorSwatch hsv(qrRect(60, 10, 100, 30), &panel, "", 2, qrColor(21845, 65535, 52000, qrColor::HSVModel));
    qrColorSwatch off(qrRect(110, 10, 150, 30), &panel, "", 3, qrColor(0, 0, 0xFFFF, qrColor::RGBModel));
    off.disable();

    qrAngleDial one("Angle", qrRect(10, 40, 210, 140), &panel, 4, 45.0, 0.0, false, true);
    qrAngleDial sweep("Sweep", qrRect(220, 40, 420, 140), &panel, 5, 30.0, 120.0, true, true);
    qrAngleDial dialOff("Off", qrRect(430, 40, 630, 140), &panel, 6, 200.0, 0.0, false, false);
    dialOff.disable();

    qrRotationBall ball("Rotate", qrRect(10, 150, 160, 320), &panel, 7, 10.0, 20.0, 30.0, 45, true);
    qrRotationBall dragged("Dragged", qrRect(170, 150, 320, 250), &panel, 8, 0.0, 0.0, 0.0, 45, false);
    qrRotationBall ballOff("Off", qrRect(330, 150, 480, 250), &panel, 9, 0.0, 0.0, 0.0, 45, false);
    ballOff.disable();
    qrDirectionControl direction("", qrRect(490, 150, 591, 251), &panel, 10, 0.0, 0.0, true);

    qrSlider single("Light Intensity", qrRect(10, 330, 260, 370), &panel, 11, 0, 100, 75, 0, 1, true, false, false,
                    false, 0, false);
    qrSlider pair("Range", qrRect(270, 330, 560, 370), &panel, 12, 0, 100, 20, 0, 0, true, false, true, false, 60,
                  true);
    qrSlider left("Left title", qrRect(10, 380, 260, 420), &panel, 13, 0, 10, 2.5, 2, 0, false, false, false,
                  false, 0, false);
    qrSlider above("Above", qrRect(270, 380, 560, 420), &panel, 14, 0, 10, 2.5, 2, 1, false, true, false, false, 0,
                   false);
    qrSlider sliderOff("Disabled", qrRect(570, 380, 730, 420), &panel, 15, 0, 100, 40, 0, 1, true, false, false,
                       false, 0, false);
    sliderOff.disable();

    qrScaleBox scale("Local Scale", qrRect(10, 440, 96, 517), &panel, 16, 100, 100, 100, true);
    qrScaleBox scaleDragged("Global Scale", qrRect(110, 440, 196, 517), &panel, 17, 100, 100, 100, true);
    qrScaleBox scaleOff("Off", qrRect(210, 440, 296, 517), &panel, 18, 100, 100, 100, true);
    scaleOff.disable();

    // The dropper holds the address of the red swatch, so that swatch has to be declared earlier
    // and outlive it.
    qrDropper dropper(qrRect(160, 10, 180, 30), &panel, 19, &red);
    qrColorPicker colour(qrRect(760, 10, 960, 160), &panel, 20, 21);
    colour.setColor(qrColor(0x2000, 0x8000, 0xC000, qrColor::RGBModel), true, true);
    qrColorPicker opacity(qrRect(760, 180, 960, 330), &panel, 22, 23);
    opacity.setAlpha(0.6);
    qrColorPicker fresh(qrRect(760, 350, 960, 500), &panel, 24, 25);
    // Waiting messages are handled first; the explicit redraw then covers children that have no
    // paint message pending.
    Pump();
    RedrawTree(panel);
    // Press on the ball's equator and on the scale box's top edge and hold.
    POINT p = ScreenOf(dragged.hwnd(), 95, 28);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    // The ten-pixel move with the button down is what turns the press into a drag.
    MouseMove(p.x + 10, p.y);
    const std::string png = ScreenshotFile("value_controls.png");
    std::string error;
    ASSERT_TRUE(dmxwin::SaveWindowPNG(panel.hwnd(), ScreenshotFile("value_controls_ball_dragged.png"), &error))
        << error;
    MouseUp(p.x + 10, p.y);
    // Time moves on so that the next press cannot pair with the last one as a double click.
    dmxwin::AdvanceClock(1000);
    p = ScreenOf(scaleDragged.hwnd(), 20, 29);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseMove(p.x + 10, p.y);
    ASSERT_TRUE(dmxwin::SaveWindowPNG(panel.hwnd(), png, &error)) << error;
    MouseUp(p.x + 10, p.y);
    RECT outer;
    GetWindowRect(panel.hwnd(), &outer);
    // The outer rectangle includes caption and borders, so equal numbers show that the picture
    // covers the whole window and not just its client area.
    EXPECT_EQ(Shell("identify -format '%w %h' " + png),
              std::to_string(outer.right - outer.left) + " " + std::to_string(outer.bottom - outer.top));
}

}  // namespace
