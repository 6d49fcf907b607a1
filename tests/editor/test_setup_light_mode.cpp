// The right column's tab strips as the viewer's mode changes by clicks on the tool palette: light
// mode shows the light pages' strip with its page's tab in front, camera and object modes the
// object pages' strip, each drawn without a click on it; PNGs of the pane in each mode.
#include "tests/editor/SetUpTestSupport.h"

#include <string>

#include "editor/DimenTabPages.h"
#include "editor/DimenToolPalette.h"
#include "toolkit/qrBitmapTabBar.h"
#include "toolkit/qrLabel.h"

namespace {

// The skin's tab strips letter each tab with its name, blue on the tab in front and dark on the
// others, in the rows 4 to 11 of the strip.
const std::uint32_t kFrontMark = 0x285AAAu;
const std::uint32_t kBackMark = 0x404040u;

class SetUpLightModeTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        pane = open();
        ASSERT_NE(pane, nullptr);
        SetCurrentPreviewController(pane->previewController());
        palette = pane->previewController()->toolPalette;
        ASSERT_NE(palette, nullptr);
    }
    void ClickMode(int command)
    {
        Click(palette->button(command), 12, 11);
        Pump();
    }
    // The pixels of a colour in a tab's lettering, in a strip standing at (left, 4) in the right
    // column.
    int Ink(int left, const int* widths, int tab, std::uint32_t colour)
    {
        int x = left;
        for (int i = 0; i < tab; ++i)
            x += widths[i];
        int count = 0;
        for (int xx = x + 3; xx < x + widths[tab] - 3; ++xx)
            for (int y = 4 + 4; y < 4 + 12; ++y)
                count += SurfacePixel(pane->paletteArea(), xx, y) == colour ? 1 : 0;
        return count;
    }
    // Every tab of a strip shows its name, in blue on the front tab only.
    void ExpectStrip(int left, const int* widths, int count, int front)
    {
        for (int tab = 0; tab < count; ++tab) {
            EXPECT_GE(Ink(left, widths, tab, tab == front ? kFrontMark : kBackMark), 40) << "tab " << tab;
            EXPECT_EQ(Ink(left, widths, tab, tab == front ? kBackMark : kFrontMark), 0) << "tab " << tab;
        }
    }
    DimenSetUpPane* pane = nullptr;
    DimenToolPalette* palette = nullptr;
};

const int kLightTabs[2] = {49, 143};
const int kObjectTabs[3] = {51, 70, 58};

TEST_F(SetUpLightModeTest, EachModeDrawsItsTabStripWithoutAClick)
{
    ASSERT_EQ(palette->selectedMode(), ViewerCamera);
    {
        SCOPED_TRACE("camera mode at opening");
        ExpectStrip(5, kObjectTabs, 3, 2);
    }
    ClickMode(kCommandLightMode);
    ASSERT_EQ(palette->selectedMode(), ViewerLight);
    EXPECT_FALSE(pane->lightPropertiesTab()->isHidden());
    {
        SCOPED_TRACE("light mode");
        ExpectStrip(0, kLightTabs, 2, 0);
    }
    Save(pane, "setup_light_mode.png");
    // The lighting styles tab chosen by a click on the strip, then camera mode and light mode
    // again: the strip comes back with the lighting styles tab in front.
    QueueClickAt(pane->paletteArea(), 49 + 70, 10);
    RunInput();
    EXPECT_FALSE(pane->lightingStylesTab()->isHidden());
    ClickMode(kCommandCameraMode);
    ASSERT_EQ(palette->selectedMode(), ViewerCamera);
    {
        SCOPED_TRACE("camera mode after light mode");
        ExpectStrip(5, kObjectTabs, 3, 2);
    }
    Save(pane, "setup_camera_mode.png");
    ClickMode(kCommandLightMode);
    {
        SCOPED_TRACE("light mode again");
        EXPECT_FALSE(pane->lightingStylesTab()->isHidden());
        ExpectStrip(0, kLightTabs, 2, 1);
    }
    Save(pane, "setup_light_mode_styles.png");
    ClickMode(kCommandObjectMode);
    ASSERT_EQ(palette->selectedMode(), ViewerObject);
    {
        SCOPED_TRACE("object mode");
        ExpectStrip(5, kObjectTabs, 3, 2);
    }
    Save(pane, "setup_object_mode.png");
}

// A window closed in light mode opens in light mode: its strip is drawn from the first paint, with
// the light properties tab in front (the lighting styles tab chosen before is not chosen again).
TEST_F(SetUpLightModeTest, AWindowReopenedInLightModeDrawsTheLightStrip)
{
    app->closeSetUpWindow();
    dmxwin::SetIdleLimit(2000);
    ASSERT_TRUE(app->openSetUpWindow());
    pane = app->setUpPane;
    palette = pane->previewController()->toolPalette;
    QueueClickAt(palette->button(kCommandLightMode), 12, 11);
    QueueClickAt(pane->paletteArea(), 49 + 70, 10);
    QueueClickAt(pane->button(kCommandOK), 35, 11);
    EXPECT_EQ(app->runGuarded(), 0);
    EXPECT_EQ(app->savedUIState.viewerMode, ViewerLight);
    app->closeSetUpWindow();

    ASSERT_TRUE(app->openSetUpWindow());
    pane = app->setUpPane;
    const std::string png = ScreenshotFile("setup_reopened_light_mode.png");
    dmxwin::InputEvent shot;
    shot.kind = dmxwin::InputEvent::Screenshot;
    shot.path = png;
    dmxwin::QueueInput(dmxwin::WaitEvent(100));
    dmxwin::QueueInput(shot);
    QueueClickAt(pane->button(kCommandOK), 35, 11);
    EXPECT_EQ(app->runGuarded(), 0);
    EXPECT_EQ(pane->previewController()->viewerMode, ViewerLight);
    // As ImageMagick reads the saved window: the marks of both tabs, and the lights page under the
    // tool palette (the lighting viewer's bevelled frame, outermost first, on its left side).
    RECT frame;
    GetWindowRect(pane->hwnd(), &frame);
    auto saved = [&](qrWindow* window, int x, int y) {
        const POINT p = At(window, x, y);
        return Shell("convert '" + png + "' -format '%[hex:p{" + std::to_string(p.x - frame.left) + "," +
                     std::to_string(p.y - frame.top) + "}]' info:");
    };
    // The first letter of each tab's name ("L" of "LIGHTS" and of "LIGHTING STYLES"): its stem.
    for (int tab = 0; tab < 2; ++tab) {
        const int letters = tab == 0 ? 6 : 15;
        const int x = (tab == 0 ? 0 : kLightTabs[0]) + (kLightTabs[tab] - (6 * letters - 1)) / 2;
        EXPECT_EQ(saved(pane->paletteArea(), x, 4 + 7), tab == 0 ? "285AAA" : "404040") << "tab " << tab;
    }
    const char* bevel[5] = {"000000", "8D8DA9", "C7C7C7", "D6D6FE", "000000"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(saved(pane->lightsTab(), 7 + i, 60), bevel[i]) << i;
}

// Closed in object mode, the window opens with the object list under the tool palette.
TEST_F(SetUpLightModeTest, AWindowReopenedInObjectModeShowsTheObjectList)
{
    app->closeSetUpWindow();
    dmxwin::SetIdleLimit(2000);
    app->savedUIState.viewerMode = ViewerObject;
    ASSERT_TRUE(app->openSetUpWindow());
    pane = app->setUpPane;
    QueueClickAt(pane->button(kCommandOK), 35, 11);
    EXPECT_EQ(app->runGuarded(), 0);
    EXPECT_EQ(pane->previewController()->viewerMode, ViewerObject);
    EXPECT_TRUE(GetWindowLongPtrA(pane->objectListTab()->hwnd(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongPtrA(pane->renderTab()->hwnd(), GWL_STYLE) & WS_VISIBLE);
}

}  // namespace
