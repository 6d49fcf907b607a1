// The set-up window: its layout at the smallest and a larger size, its pixels, growing below the
// smallest size, and the placement it opens at.
#include "tests/editor/SetUpTestSupport.h"

#include "document/DimenEditorPrefs.h"
#include "editor/DimenTabPages.h"
#include "editor/DimenToolPalette.h"
#include "editor/UIStrings.h"
#include "render/GLEditorHooks.h"
#include "toolkit/qrBitmapTabBar.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrPopupMenu.h"

namespace {

qrRect Frame(qrWindow* w)
{
    qrRect r;
    w->getFrame(r);
    return r;
}

std::string Rect(const qrRect& r)
{
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

using SetUpPaneTest = SetUpWindowTest;

TEST_F(SetUpPaneTest, LayoutFollowsTheClientSize)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{750, 557}, Case{1000, 700}}) {
        SCOPED_TRACE(c.width);
        RECT outer, inner;
        GetWindowRect(pane->hwnd(), &outer);
        GetClientRect(pane->hwnd(), &inner);
        SetWindowPos(pane->hwnd(), nullptr, 0, 0, outer.right - outer.left + c.width - inner.right,
                     outer.bottom - outer.top + c.height - inner.bottom, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
        qrRect client;
        pane->getClientRect(client);
        ASSERT_EQ(client.width(), c.width);
        ASSERT_EQ(client.height(), c.height);
        const int W = c.width, H = c.height, L = (W - 322 - 304) / 2;
        DimenPreviewController* controller = pane->previewController();
        EXPECT_EQ(Rect(Frame(pane->previewArea())), Rect(qrRect(0, 0, W - 322, H - 210)));
        EXPECT_EQ(Rect(Frame(pane->setUpArea())), Rect(qrRect(0, H - 210, W - 322, H)));
        EXPECT_EQ(Rect(Frame(pane->paletteArea())), Rect(qrRect(W - 316, 0, W, H)));
        EXPECT_EQ(Rect(Frame(controller->viewer)), Rect(qrRect(9, 24, W - 325, H - 212)));
        EXPECT_EQ(Rect(Frame(controller->toolPalette)), Rect(qrRect(L, 1, L + 303, 36)));
        EXPECT_EQ(Rect(Frame(pane->renderTab())), Rect(qrRect(L, 36, L + 304, 173)));
        const struct {
            int command, x, width;
        } buttons[] = {{kCommandUndo, L, 50},
                       {kCommandRedo, L + 58, 50},
                       {kCommandHelp, L + 119, 22},
                       {kCommandCancel, L + 152, 70},
                       {kCommandOK, L + 233, 70}};
        for (const auto& b : buttons)
            EXPECT_EQ(Rect(Frame(pane->button(b.command))), Rect(qrRect(b.x, 177, b.x + b.width, 200)))
                << b.command;
        EXPECT_EQ(Rect(Frame(pane->objectStyleTab())), Rect(qrRect(0, 21, 316, 435)));
        EXPECT_EQ(Rect(Frame(pane->tabStrip())), Rect(qrRect(5, 4, 196, 19)));
        // Pixels: the separator columns, the viewer's frame and the pane's background.
        // A top-level window's pixels count from its frame's corner.
        RECT frame;
        GetWindowRect(pane->hwnd(), &frame);
        const POINT origin = At(pane, 0, 0);
        auto pixel = [&](int x, int y) {
            return Pixel(pane->hwnd(), x + origin.x - frame.left, y + origin.y - frame.top);
        };
        const std::uint32_t columns[6] = {0x000000, 0xFFFFFF, 0xCCCCCC, 0xCCCCCC, 0x808080, 0x000000};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(pixel(W - 322 + k, H / 2), columns[k]) << k;
        EXPECT_EQ(pixel(8, 23), 0x000000u) << "the viewer's outer frame";
        EXPECT_EQ(pixel(9 + (W - 334) + 1, 24 + (H - 236)), 0x808080u) << "the viewer's lower frame";
    }
    Save(pane, "setup_window_1000x700.png");
}

TEST_F(SetUpPaneTest, SmallWindowsGrowAndTheStoredPlacementIsUsedWithin)
{
    struct Case {
        int x, y, width, height;
        bool ctrl;
        int expectLeft, expectWidth, expectHeight;
    };
    // A stored size of 0 or Ctrl held gives the default frame; 700 x 500 grows to the smallest size;
    // a left edge of 10000 leaves the window where the toolkit put it; a damaged size is not used.
    const Case cases[] = {
        {0, 0, 0, 0, false, 9, 750, 557},           {40, 50, 900, 600, true, 9, 750, 557},
        {40, 50, 700, 500, false, 40, 750, 557},    {40, 50, 900, 640, false, 40, 900, 640},
        {10000, 50, 800, 600, false, -1, 800, 600}, {40, 50, 100000, 100000, false, 9, 750, 557},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.width);
        app->sceneManager->setOptionsWindowRect(c.x, c.y, c.width, c.height);
        if (c.ctrl)
            Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_CONTROL));
        DimenSetUpPane* pane = open();
        if (c.ctrl)
            Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_CONTROL));
        ASSERT_NE(pane, nullptr);
        RECT outer;
        GetWindowRect(pane->hwnd(), &outer);
        qrRect client;
        pane->getClientRect(client);
        if (c.expectLeft >= 0)
            EXPECT_EQ(outer.left, c.expectLeft);
        else
            EXPECT_LT(outer.left, 1024) << "left where the toolkit placed it";
        EXPECT_EQ(client.width(), c.expectWidth);
        EXPECT_EQ(client.height(), c.expectHeight);
        app->closeSetUpWindow();
        EXPECT_EQ(app->setUpPane, nullptr);
    }
}

TEST_F(SetUpPaneTest, OpensWithItsPagesMenusAndTitle)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(TextOf(pane->hwnd()), "3D Dimensiator Set-Up Window");
    EXPECT_EQ(pane->rightTabIndex(), 2);
    EXPECT_EQ(pane->currentRightTab(), pane->objectStyleTab());
    EXPECT_EQ(pane->currentSwatchMenu(), pane->swatchMenu(kCommandObjectStyleMenu));
    EXPECT_EQ(pane->tabStrip()->selectedTab(), 2);
    char name[64];
    pane->objectStyleTab()->className(name);
    EXPECT_STREQ(name, "DimenTabBase");
    // The swatch menus hold their texts and commands.
    struct Menu {
        int command;
        std::vector<int> values;
    };
    const Menu menus[] = {
        {kCommandMaterialSwatchMenu, {10315, 10316, 10317, kPopupSeparatorValue, 10322}},
        {kCommandObjectStyleMenu,
         {10311, 10312, 10313, 10314, kPopupSeparatorValue, 10315, 10316, 10317, kPopupSeparatorValue, 10310,
          10322}},
        {kCommandLightSwatchMenu, {10312, kPopupSeparatorValue, 10315, 10317, kPopupSeparatorValue, 10322}},
        {kCommandLightingStyleMenu,
         {10311, 10312, kPopupSeparatorValue, 10315, 10317, kPopupSeparatorValue, 10322}}};
    for (const Menu& m : menus) {
        qrPopupMenu* menu = pane->swatchMenu(m.command);
        ASSERT_NE(menu, nullptr);
        std::vector<int> values;
        for (int i = 0; i < menu->count(); ++i)
            values.push_back(menu->valueAt(i));
        EXPECT_EQ(values, m.values) << m.command;
    }
    char item[256] = "";
    qrPopupMenu* styles = pane->swatchMenu(kCommandObjectStyleMenu);
    ASSERT_TRUE(styles->itemName(styles->indexOfValue(10310), item));
    EXPECT_STREQ(item, getUIString(173));
    Save(pane, "setup_window.png");

    // The object style menu opened: its items as a picture; closed without a choice.
    dmxwin::DialogAnswer look;
    look.button = 0;
    look.screenshotPath = ScreenshotFile("setup_swatch_menu.png");
    dmxwin::QueueAnswer(look);
    const POINT at = At(styles, 20, 8);
    MouseDown(at.x, at.y);
    MouseUp(at.x, at.y);
    EXPECT_NE(Shell("identify -format '%w %h' '" + look.screenshotPath + "'").find(' '), std::string::npos);
}

TEST_F(SetUpPaneTest, OKReadsTestWhileCtrlIsHeld)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    qrLabel* ok = pane->button(kCommandOK);
    KeyDown(VK_CONTROL);
    pane->idle();
    EXPECT_STREQ(ok->title(), "Test");
    EXPECT_TRUE(pane->okShowsTest());
    KeyUp(VK_CONTROL);
    pane->idle();
    EXPECT_STREQ(ok->title(), "OK");
}

TEST_F(SetUpPaneTest, CommandCameraOfflineTogglesTheRenderersFlagAndClosingClearsIt)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(GLIsOffline());
    pane->sendEvent(kCommandCameraOffline, 0, kEventCommand);
    EXPECT_TRUE(app->sceneManager->cameraOffline());
    EXPECT_TRUE(GLIsOffline());
    pane->sendEvent(kCommandCameraOffline, 0, kEventCommand);
    EXPECT_FALSE(GLIsOffline());
    pane->sendEvent(kCommandCameraOffline, 0, kEventCommand);
    app->closeSetUpWindow();
    EXPECT_FALSE(app->sceneManager->cameraOffline());
}

TEST_F(SetUpPaneTest, AWindowStoredOffTheScreenIsOfferedAReset)
{
    // Stored at x 1100 on the 1024-pixel screen: the alert, answered Reset, brings the window to
    // 10, 10 with a client area of 950 x 597 in the same call.
    app->sceneManager->setOptionsWindowRect(1100, 50, 800, 600);
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    int alerts = 0;
    std::string title;
    dmxwin::DialogAnswer reset;
    reset.button = 2;
    reset.screenshotPath = ScreenshotFile("offscreen_alert.png");
    reset.inspect = [&](HWND dialog) {
        ++alerts;
        title = TextOf(dialog);
    };
    dmxwin::QueueAnswer(reset);
    app->sceneManager->applyLoadedSettings(true);
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(title, "Offscreen Windows");
    RECT outer;
    GetWindowRect(pane->hwnd(), &outer);
    qrRect client;
    pane->getClientRect(client);
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.top, 10);
    EXPECT_EQ(client.width(), 950);
    EXPECT_EQ(client.height(), 597);
    EXPECT_FALSE(app->sceneManager->optionsFramePending());
    // Once per opened project.
    app->sceneManager->setOptionsWindowRect(1100, 50, 800, 600);
    app->sceneManager->applyLoadedSettings(true);
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(Shell("identify -format '%w' '" + ScreenshotFile("offscreen_alert.png") + "'").empty(), false);
}

TEST_F(SetUpPaneTest, StopAskingTurnsTheAlertOff)
{
    app->sceneManager->setOptionsWindowRect(-900, 50, 800, 600);
    ASSERT_NE(open(), nullptr);
    dmxwin::QueueButton(10);  // the alert's third button, "Stop Asking"
    app->sceneManager->applyLoadedSettings(true);
    EXPECT_FALSE(app->prefs->getAlertUsersOfOffscreenWindows());
    EXPECT_EQ(dmxwin::LastMessageBox().text,
              "You can always reset the windows by holding down the Control key while a project is loading.");
}

}  // namespace
