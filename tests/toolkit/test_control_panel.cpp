// A panel of the standard controls in their main states, saved as a PNG for people to look at.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ToolkitTestSupport.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrBitmapTabBar.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrFill.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrRulerMarker.h"
#include "toolkit/qrScrollBar.h"
#include "toolkit/qrSpinButton.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrPanel.h"
#include "toolkit/qrPictureWell.h"
#include "toolkit/qrTriStateButton.h"

namespace {

class ControlPanelTest : public ToolkitTest {};

TEST_F(ControlPanelTest, EveryControlInItsMainStates)
{
    // Declared before the controls that point to it, so it is destroyed after all of them.
    qrPanel panel(qrRect(100, 100, 560, 400), nullptr, "Controls", true, true, 0, false, false);
    ASSERT_EQ(panel.create(), 0);
    qrLabel ok(qrRect(10, 10, 80, 32), &panel, "OK", 1, false, nullptr);
    qrColor orange(0xFFFF, 0x8080, 0, 0);
    qrLabel coloured(qrRect(90, 10, 160, 32), &panel, "Render", 2, true, &orange);
    qrLabel off(qrRect(170, 10, 240, 32), &panel, "Cancel", 3, false, nullptr);
    off.disable();
    qrCaption left(qrRect(10, 40, 190, 58), &panel, "Focal Length (in mm)", 1, 1, nullptr, false, 0, 0);
    qrColor pale(0xCCCC, 0xCCCC, 0xFFFF, 0);
    qrCaption centred(qrRect(200, 40, 390, 58), &panel, "Centred on a colour", 0, 6, &pale, true, 0, 0);
    qrCheckBox box(qrRect(10, 66, 130, 87), &panel, "Shadows", 4, true, false, nullptr);
    box.check();
    qrCheckBox unchecked(qrRect(140, 66, 260, 87), &panel, "Fog", 5, true, false, nullptr);
    qrCheckBox radioOn(qrRect(10, 92, 130, 113), &panel, "Spot light", 6, true, true, nullptr);
    radioOn.check();
    qrCheckBox radioOff(qrRect(140, 92, 260, 113), &panel, "Point light", 7, false, true, nullptr);
    qrCheckBox greyed(qrRect(270, 66, 390, 87), &panel, "Disabled", 8, true, false, nullptr);
    greyed.disable();
    qrBitmapButton camera(qrRect(10, 124, 34, 146), &panel, 9, 0);
    camera.setNormalBitmap(104);
    qrBitmapButton cameraOn(qrRect(40, 124, 64, 146), &panel, 10, 0);
    // Has both a normal and an on picture, so the screenshot shows which one setOn brings up.
    cameraOn.setNormalBitmap(104);
    cameraOn.setOnBitmap(103);
    cameraOn.setOn();
    qrBitmapButton cameraOff(qrRect(70, 124, 94, 146), &panel, 11, 0);
    cameraOff.setDisabledBitmap(356);
    cameraOff.disable();
    // Given no bitmap at all, to show how a bare button is drawn.
    qrBitmapButton empty(qrRect(100, 124, 124, 146), &panel, 12, 0);
    qrTriStateButton style(qrRect(130, 124, 154, 146), &panel, 13);
    style.setState0Bitmap(114);
    style.setState1Bitmap(1021);
    style.setState2Bitmap(208);
    // Each of the three states has its own bitmap; state 1 should show 1021.
    style.setState(1);
    qrPictureWell layer(qrRect(10, 156, 70, 206), &panel, 14, false, "");
    layer.setImage("|Layer 1", nullptr);
    qrPictureWell well(qrRect(80, 156, 140, 206), &panel, 15, false, "");
    qrPopupMenu menu(qrRect(160, 124, 300, 144), &panel, 16, false, false, false, nullptr, false);
    menu.addItem("Size: Large", 1);
    menu.addItem("Small", 2);
    // Picks by position, not by the number passed to addItem: position 0 is "Size: Large", whose
    // number is 1.
    menu.selectIndex(0);
    qrPopupMenu greyMenu(qrRect(310, 124, 440, 144), &panel, 17, false, false, false, nullptr, false);
    greyMenu.addItem("Disabled", 1);
    greyMenu.disable();
    qrEditField edit(qrRect(160, 156, 260, 176), &panel, 18, false, false, false, false, false);
    edit.setText("12.5");
    // The spin button is handed a pointer to edit, so edit is constructed before it and, as a
    // local declared earlier, destroyed after it.
    qrSpinButton spin(qrRect(262, 157, 276, 174), &panel, 19, &edit, 1, -1, 10, -10);
    spin.setNormalBitmap(1087);
    spin.setUpPressedBitmap(1088);
    spin.setDownPressedBitmap(1089);
    qrEditField focused(qrRect(290, 156, 440, 176), &panel, 20, false, false, false, false, false);
    focused.setText("selected text");
    qrFill fill(qrRect(160, 186, 200, 206), &panel, qrColor(0x6666, 0x6666, 0xCCCC, 0), false);
    qrFill frame(qrRect(210, 186, 250, 206), &panel, qrColor(0xFFFF, 0, 0, 0), true);
    qrScrollBar vertical(qrRect(450, 10, 466, 150), &panel, 21, true, 0, 100, 30);
    qrScrollBar horizontal(qrRect(10, 216, 200, 232), &panel, 22, false, 0, 100, 70);
    qrBitmapTabBar tabs(qrRect(10, 242, 201, 256), &panel, 23);
    tabs.addTab(134, 51);
    tabs.addTab(135, 70);
    tabs.addTab(133, 58);
    tabs.setSelectedTab(1);
    qrRulerMarker ruler(qrRect(10, 266, 250, 276), &panel, 24, 50, 10000, 120);
    Pump();
    // The focus is set only after the first Pump has handled the messages from building the panel.
    // The second Pump lets the field react to the focus before the picture is taken.
    SetFocus(focused.hwnd());
    Pump();
    // Paints every child once more, so that the picture shows the final states and not something
    // drawn halfway through the setup.
    for (int i = 0; i < panel.childCount(); ++i)
        panel.child(i)->redraw();

    const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
    // Without the variable the folder is relative to the directory the test runs in.
    const std::string folder = dir ? dir : "screenshots";
    // With -p an existing folder is no error. The result is not looked at: if the folder could not
    // be made, saving the PNG below fails and reports why.
    std::system(("mkdir -p " + folder).c_str());
    const std::string png = folder + "/control_panel.png";
    std::string error;
    ASSERT_TRUE(dmxwin::SaveWindowPNG(panel.hwnd(), png, &error)) << error;
    RECT outer;
    GetWindowRect(panel.hwnd(), &outer);
    // GetWindowRect measures the whole window with its caption and borders, so equal sizes mean
    // that the picture covers the frame as well as the client area. How the controls look is not
    // checked here; that is left to whoever opens the picture.
    EXPECT_EQ(Shell("identify -format '%w %h' " + png),
              std::to_string(outer.right - outer.left) + " " + std::to_string(outer.bottom - outer.top));
}

}  // namespace
