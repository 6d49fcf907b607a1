// The set-up window: its layout at the smallest and a larger size, its pixels, growing below the
// smallest size, and the placement it opens at.
#include "tests/editor/SetUpTestSupport.h"

#include <set>

#include "document/CameraViews.h"
#include "document/DimenEditorPrefs.h"
#include "document/Managers.h"
#include "editor/DimenTabPages.h"
#include "editor/DimenToolPalette.h"
#include "editor/UIStrings.h"
#include "materials/Camera.h"
#include "materials/MaterialX.h"
#include "render/GLEditorHooks.h"
#include "toolkit/qrBitmapTabBar.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrPopupMenu.h"

namespace {

// Turns getFrame's out-parameter into a return value, so that a frame can be used inside an
// expectation.
qrRect Frame(qrWindow* w)
{
    qrRect r;
    w->getFrame(r);
    return r;
}

// Writes a rectangle as text, so that a failed comparison prints both places and sizes. With left
// 9, top 24, width 416 and height 321 it gives "9,24 416x321".
std::string Rect(const qrRect& r)
{
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

using SetUpPaneTest = SetUpWindowTest;

// Resizes one open window to two client sizes and compares each child's frame with a rectangle
// worked out from the width and height. The pixel checks then confirm that the painting follows
// the same geometry.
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
        // SetWindowPos takes the outer size, so the wanted change in client size is added to the
        // present outer size. Going from a client width of 750 to 1000 widens the window by 250,
        // whatever its borders measure.
        SetWindowPos(pane->hwnd(), nullptr, 0, 0, outer.right - outer.left + c.width - inner.right,
                     outer.bottom - outer.top + c.height - inner.bottom, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
        qrRect client;
        pane->getClientRect(client);
        // Every expectation below is computed from the wanted size, so a window that did not reach
        // it ends the test here instead of failing them all.
        ASSERT_EQ(client.width(), c.width);
        ASSERT_EQ(client.height(), c.height);
        // L centres a block 304 pixels wide in the left column, whose width is W - 322. At W = 750
        // it is (750 - 626) / 2 = 62, at W = 1000 it is 187.
        const int W = c.width, H = c.height, L = (W - 322 - 304) / 2;
        DimenPreviewController* controller = pane->previewController();
        // The preview takes whatever height the 210-pixel set-up area leaves: 347 pixels at H =
        // 557 and 490 at H = 700.
        EXPECT_EQ(Rect(Frame(pane->previewArea())), Rect(qrRect(0, 0, W - 322, H - 210)));
        EXPECT_EQ(Rect(Frame(pane->setUpArea())), Rect(qrRect(0, H - 210, W - 322, H)));
        // The palette column begins 6 pixels after the left column ends. That gap holds the six
        // separator columns whose colours are checked below.
        EXPECT_EQ(Rect(Frame(pane->paletteArea())), Rect(qrRect(W - 316, 0, W, H)));
        // The viewer is inset in the preview area by 9 on the left, 24 above, 3 on the right and 2
        // below, which makes it W - 334 by H - 236.
        EXPECT_EQ(Rect(Frame(controller->viewer)), Rect(qrRect(9, 24, W - 325, H - 212)));
        // From here to the buttons the vertical positions contain no H: these controls keep their
        // places inside the set-up area while the window's height changes.
        EXPECT_EQ(Rect(Frame(controller->toolPalette)), Rect(qrRect(L, 1, L + 303, 36)));
        EXPECT_EQ(Rect(Frame(pane->renderTab())), Rect(qrRect(L, 36, L + 304, 173)));
        // Horizontal places are offsets from L, so the row moves with the centred block. The last
        // button ends at L + 233 + 70 = L + 303, the right edge of the tool palette above it.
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
        // The right column has a fixed width of 316, so these two frames are the same at both
        // window sizes.
        EXPECT_EQ(Rect(Frame(pane->objectStyleTab())), Rect(qrRect(0, 21, 316, 435)));
        EXPECT_EQ(Rect(Frame(pane->tabStrip())), Rect(qrRect(5, 4, 196, 19)));
        // Pixels: the separator columns, the viewer's frame and the pane's background.
        // A top-level window's pixels count from its frame's corner.
        RECT frame;
        GetWindowRect(pane->hwnd(), &frame);
        // At gives the screen position of the client's corner. Subtracting the frame's corner in
        // the lambda below turns a client point into one counted from the frame, so the checks can
        // use layout coordinates whatever the borders and title bar measure.
        const POINT origin = At(pane, 0, 0);
        auto pixel = [&](int x, int y) {
            return Pixel(pane->hwnd(), x + origin.x - frame.left, y + origin.y - frame.top);
        };
        const std::uint32_t columns[6] = {0x000000, 0xFFFFFF, 0xCCCCCC, 0xCCCCCC, 0x808080, 0x000000};
        // The columns run from W - 322 to W - 317 and are read at half the height. Only their
        // colours and order are checked, on one row.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(pixel(W - 322 + k, H / 2), columns[k]) << k;
        // The viewer starts at 9, 24, so this is the pixel diagonally outside its top left corner.
        EXPECT_EQ(pixel(8, 23), 0x000000u) << "the viewer's outer frame";
        // W - 334 and H - 236 are the viewer's width and height. At 750 x 557 the point is 426,
        // 345: the first row below the viewer and just past its right edge, so it belongs to the
        // frame and not to the picture.
        EXPECT_EQ(pixel(9 + (W - 334) + 1, 24 + (H - 236)), 0x808080u) << "the viewer's lower frame";
    }
    Save(pane, "setup_window_1000x700.png");
}

// Stores a placement, opens the window and closes it again for each row, so that each opening
// starts from the stored values alone. The left edge is compared on the outer frame, the width and
// height on the client area.
TEST_F(SetUpPaneTest, SmallWindowsGrowAndTheStoredPlacementIsUsedWithin)
{
    struct Case {
        int x, y, width, height;
        bool ctrl;
        // An expectLeft of 0 or more must match exactly. A negative one only asks for a left edge
        // below 1024.
        int expectLeft, expectWidth, expectHeight;
    };
    // A stored size of 0 or Ctrl held gives the default frame; 700 x 500 grows to the smallest size;
    // a left edge of 10000 leaves the window where the toolkit put it; a damaged size is not used.
    const Case cases[] = {
        {0, 0, 0, 0, false, 9, 750, 557},
        {40, 50, 900, 600, true, 9, 750, 557},
        {40, 50, 700, 500, false, 40, 750, 557},
        {40, 50, 900, 640, false, 40, 900, 640},
        {10000, 50, 800, 600, false, -1, 800, 600},
        {40, 50, 100000, 100000, false, 9, 750, 557},
        {1999999999, 1999999999, 800, 600, false, -1, 800, 600},
        {-1999999999, -1999999999, 800, 600, false, -1999999999, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.width));
        app->sceneManager->setOptionsWindowRect(c.x, c.y, c.width, c.height);
        // Ctrl has to be down before the window opens, because its placement is chosen during the
        // opening.
        if (c.ctrl)
            Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_CONTROL));
        DimenSetUpPane* pane = open();
        // Released before the assertion below, which would otherwise leave the test with the key
        // still held.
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
        // The smallest size works as a lower limit: 700 x 500 becomes 750 x 557, while 900 x 640
        // is above it both ways and comes back unchanged.
        EXPECT_EQ(client.width(), c.expectWidth);
        EXPECT_EQ(client.height(), c.expectHeight);
        // The application must drop its pointer on closing. The pane is not touched after this
        // call, and the next row opens a new one.
        app->closeSetUpWindow();
        EXPECT_EQ(app->setUpPane, nullptr);
    }
}

TEST_F(SetUpPaneTest, OpensWithItsPagesMenusAndTitle)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(TextOf(pane->hwnd()), "3D Dimensiator Set-Up Window");
    // The pane's index, the tab in front, the swatch menu and the strip's selected tab must agree;
    // these four checks catch one being changed without the others.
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
    // Separators count as items and answer this value, so the lists below fix the grouping as well
    // as the commands. In the material menu they stand at positions 3 and 7 of nine items.
    const int sep = kPopupSeparatorValue;
    const Menu menus[] = {
        {kCommandMaterialSwatchMenu, {10315, 10316, 10317, sep, 10319, 10320, 10321, sep, 10322}},
        {kCommandObjectStyleMenu,
         {10311, 10312, 10313, 10314, sep, 10315, 10316, 10317, sep, 10319, 10320, 10321, sep, 10310, 10322}},
        {kCommandLightSwatchMenu, {10312, sep, 10315, 10317, sep, 10319, 10320, 10321, sep, 10322}},
        {kCommandLightingStyleMenu, {10311, 10312, sep, 10315, 10317, sep, 10319, 10320, 10321, sep, 10322}}};
    for (const Menu& m : menus) {
        qrPopupMenu* menu = pane->swatchMenu(m.command);
        ASSERT_NE(menu, nullptr);
        // The values are gathered in menu order and compared as a whole, so a missing, extra or
        // misplaced item fails.
        std::vector<int> values;
        for (int i = 0; i < menu->count(); ++i)
            values.push_back(menu->valueAt(i));
        EXPECT_EQ(values, m.values) << m.command;
    }
    char item[256] = "";
    qrPopupMenu* styles = pane->swatchMenu(kCommandObjectStyleMenu);
    // itemName takes a position, not a command, so the command is looked up first.
    ASSERT_TRUE(styles->itemName(styles->indexOfValue(10310), item));
    EXPECT_STREQ(item, getUIString(173));
    // The library items read as each bin names them.
    const struct {
        // The same command number reads differently in different menus: 10319 is "Load Material
        // Library" in one and "Load Light Library" in another. The text therefore has to be looked
        // up in its own menu.
        int menu, value;
        const char* text;
    } texts[] = {{kCommandMaterialSwatchMenu, 10319, "Load Material Library"},
                 {kCommandObjectStyleMenu, 10320, "Append Object Style Library"},
                 {kCommandLightSwatchMenu, 10319, "Load Light Library"},
                 {kCommandLightingStyleMenu, 10321, "Save Bin"}};
    for (const auto& t : texts) {
        qrPopupMenu* menu = pane->swatchMenu(t.menu);
        ASSERT_TRUE(menu->itemName(menu->indexOfValue(t.value), item));
        EXPECT_STREQ(item, t.text);
    }
    Save(pane, "setup_window.png");

    // The object style menu opened: its items as a picture; closed without a choice.
    dmxwin::DialogAnswer look;
    look.button = 0;
    look.screenshotPath = ScreenshotFile("setup_swatch_menu.png");
    // Queued before the mouse press, because the answer must be waiting when the menu opens.
    dmxwin::QueueAnswer(look);
    const POINT at = At(styles, 20, 8);
    MouseDown(at.x, at.y);
    MouseUp(at.x, at.y);
    // The command prints the width and height with a space between them, so output without a space
    // means that no readable picture was written.
    EXPECT_NE(Shell("identify -format '%w %h' '" + look.screenshotPath + "'").find(' '), std::string::npos);
}

// Saves the bin twice, first with Gold and then with Bronze added, and uses the two files to tell
// replacing from appending. The bin's contents are compared as sets of names.
TEST_F(SetUpPaneTest, TheMaterialMenuSavesAndLoadsTheBinAsALibrary)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    // The material tab must be in front for its menu to become the current one, which is asserted
    // next.
    pane->selectTab(1, true);
    qrPopupMenu* menu = pane->swatchMenu(kCommandMaterialSwatchMenu);
    ASSERT_EQ(pane->currentSwatchMenu(), menu);
    DimenMaterialManager* materials = app->materialManager;
    SceneX* scene = app->sceneManager->getScene();
    auto add = [&](const char* name) {
        DimenMaterialStyle* s = materials->addMaterialSwatch(new MaterialX(scene, name));
        // No cell is named here, yet the swatch ends up placed, as the check on Bronze below
        // confirms.
        materials->swatches().place(s, kSwatchUnplaced, kSwatchUnplaced);
    };
    auto placed = [&] {
        // A set ignores order and repeated names, and swatches without a cell are left out.
        std::set<std::string> names;
        for (int i = 0; i < materials->swatches().count(); ++i)
            if (materials->swatches().at(i)->isPlaced())
                names.insert(materials->swatches().at(i)->name());
        return names;
    };
    // The menu's choice, then (for loading over a filled bin) "No" to keeping the used swatches,
    // then the file dialog's answer (an empty name cancels it).
    auto choose = [&](int value, const std::string& file) {
        dmxwin::DialogAnswer item;
        item.button = value;
        dmxwin::QueueAnswer(item);
        // Only loading asks this question. Queued for saving or appending, the answer would stand
        // ahead of the one meant for the file dialog.
        if (value == 10319)
            dmxwin::QueueButton(2);
        dmxwin::DialogAnswer dialog;
        dialog.button = file.empty() ? IDCANCEL : IDOK;
        dialog.filePath = file;
        dmxwin::QueueAnswer(dialog);
        dmxwin::QueueInput(dmxwin::WaitEvent(1000));
        QueueClickAt(menu, 10, 8);
        RunInput();
        // Drops answers that were not used, so that they cannot reach a dialog of the next choice.
        dmxwin::ClearAnswers();
    };
    add("Gold");
    // The whole set is kept rather than just "Gold", so the later comparisons also hold if the bin
    // already had swatches of its own.
    const std::set<std::string> first = placed();
    const std::string gold = home.file("gold.qrm"), bronze = home.file("bronze.qrm");
    choose(10321, gold);  // "Save Bin"
    ASSERT_EQ(Shell("test -s '" + gold + "' && echo yes"), "yes\n");
    // Added after gold.qrm was written, so that file lacks Bronze, while bronze.qrm is saved with
    // both.
    add("Bronze");
    const std::set<std::string> second = placed();
    ASSERT_EQ(second.count("Bronze"), 1u);
    choose(10321, bronze);
    choose(10319, gold);  // "Load Material Library" replacing the bin: Bronze goes
    EXPECT_EQ(placed(), first);
    choose(10320, "");  // "Append Material Library" cancelled: nothing changes
    EXPECT_EQ(placed(), first);
    choose(10320, bronze);  // appended: Bronze is back beside the rest
    // bronze.qrm holds Gold too, but a count in a set is 0 or 1, so these checks ask for presence
    // and not for the number of copies.
    EXPECT_EQ(placed().count("Bronze"), 1u);
    EXPECT_EQ(placed().count("Gold"), 1u);
}

TEST_F(SetUpPaneTest, CtrlArrowsDoNothingLettersChooseModeAndToolCtrlSSavesAndCtrlOOpens)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    DimenPreviewController* controller = pane->previewController();
    ASSERT_EQ(controller->viewerMode, ViewerCamera);
    Camera* camera = app->cameraViews->activeCamera();
    ASSERT_NE(camera, nullptr);
    // Both angles are taken before the first key, as the reference for the Ctrl arrows and for the
    // plain one.
    const double turn = camera->tumbleLeftRight(), tilt = camera->tumbleUpDown();
    // With Ctrl the arrows are taken and do nothing; without, they turn the camera.
    KeyDown(VK_CONTROL);
    for (int vk : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})
        Key(vk);
    KeyUp(VK_CONTROL);
    EXPECT_DOUBLE_EQ(camera->tumbleLeftRight(), turn);
    EXPECT_DOUBLE_EQ(camera->tumbleUpDown(), tilt);
    Key(VK_RIGHT);
    EXPECT_NE(camera->tumbleLeftRight(), turn) << "a plain arrow nudges";
    // "S" scale, "T" tumble, "O" object mode; the palette follows.
    Key('S');
    EXPECT_EQ(controller->viewerTool, ToolScale);
    EXPECT_EQ(controller->toolPalette->selectedTool(), ToolScale);
    Key('T');
    EXPECT_EQ(controller->viewerTool, ToolTumble);
    Key('O');
    EXPECT_EQ(controller->viewerMode, ViewerObject);
    EXPECT_EQ(controller->toolPalette->selectedMode(), ViewerObject);

    // Ctrl+S saves the project where the dialog says; Ctrl+O reads it back over a changed scene.
    const std::string project = home.file("keys.qrp");
    // The file answer is queued before the keys, since the dialog opens while the key is handled.
    // Ctrl makes the difference here: alone, S picks the scale tool and O the object mode, as
    // checked above.
    auto ctrlKeyWithFile = [&](int vk, const std::string& file) {
        dmxwin::DialogAnswer dialog;
        dialog.button = IDOK;
        dialog.filePath = file;
        dmxwin::QueueAnswer(dialog);
        KeyDown(VK_CONTROL);
        Key(vk);
        KeyUp(VK_CONTROL);
        dmxwin::ClearAnswers();
    };
    ctrlKeyWithFile('S', project);
    ASSERT_EQ(Shell("test -s '" + project + "' && echo yes"), "yes\n");
    // Made after the save, so the file does not contain this camera and reading the file back must
    // remove it.
    new CameraX(app->sceneManager->getScene(), "witness");
    ctrlKeyWithFile('O', project);
    EXPECT_EQ(app->sceneManager->getScene()->findCamera("witness"), nullptr) << "the saved project was read";
}

// The button's title is brought up to date in idle(), so the test calls it after each change of
// the key.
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
    // The third toggle puts the flag on again; without it the closing below would have nothing to
    // clear.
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
    // The callback runs on the open alert and writes to locals by reference, so they must outlive
    // the queued answer.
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
    EXPECT_EQ(Shell("identify -format '%m' '" + reset.screenshotPath + "'"), "PNG");
}

TEST_F(SetUpPaneTest, StopAskingTurnsTheAlertOff)
{
    // The other side of the screen: a window 800 wide at -900 ends near -100, left of the visible
    // area.
    app->sceneManager->setOptionsWindowRect(-900, 50, 800, 600);
    ASSERT_NE(open(), nullptr);
    dmxwin::QueueButton(10);  // the alert's third button, "Stop Asking"
    app->sceneManager->applyLoadedSettings(true);
    EXPECT_FALSE(app->prefs->getAlertUsersOfOffscreenWindows());
    EXPECT_EQ(dmxwin::LastMessageBox().text,
              "You can always reset the windows by holding down the Control key while a project is loading.");
}

}  // namespace

// The right column's tab strips name their tabs: every tab of both strips, in front or behind,
// carries a word's worth of lettering (a mark of one to three bars once told them apart), and
// the light strip's picture fills its 192 pixels.
TEST_F(SetUpPaneTest, TheTabStripsNameTheirTabs)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    // Counts lettering pixels in rows 4 to 11 of one tab, leaving out 3 pixels at each side to
    // keep clear of its edges. A tab 51 wide gives 45 columns of 8 pixels, 360 in all, of which 40
    // must be lettering.
    auto lettering = [](qrWindow* strip, int from, int to) {
        int ink = 0;
        for (int x = from + 3; x < to - 3; ++x) {
            for (int y = 4; y < 12; ++y) {
                const std::uint32_t c = SurfacePixel(strip, x, y);
                ink += (c == 0x285AAAu || c == 0x404040u) ? 1 : 0;  // the lettering's blue and dark grey
            }
        }
        return ink;
    };
    struct Strip {
        qrBitmapTabBar* strip;
        std::vector<int> widths;
        const char* png;
    };
    pane->selectTab(1, true);
    Pump();
    for (int pass = 0; pass < 2; ++pass) {
        const Strip s = pass == 0 ? Strip{pane->tabStrip(), {51, 70, 58}, "setup_object_tab_strip.png"}
                                  : Strip{pane->lightTabStrip(), {49, 143}, "setup_light_tab_strip.png"};
        if (pass == 1) {
            // The light strip belongs to another page, which has to be shown before its pixels are
            // read. The assertion below makes sure that it is visible.
            pane->showLightModePage(true, true);
            Pump();
        }
        ASSERT_TRUE(IsWindowVisible(s.strip->hwnd())) << pass;
        // Running left edge of the tab: with widths 51, 70 and 58 the tabs start at 0, 51 and 121.
        // The light strip's 49 and 143 add up to its 192 pixels.
        int x = 0;
        for (int w : s.widths) {
            EXPECT_GE(lettering(s.strip, x, x + w), 40) << "strip " << pass << " tab at " << x;
            x += w;
        }
        Save(pane, s.png);
    }
}
