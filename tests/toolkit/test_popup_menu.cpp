#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrPaletteColor.h"
#include "toolkit/qrPanel.h"
#include "toolkit/qrPopupMenu.h"

namespace {

std::string ItemText(HMENU menu, int i)
{
    char text[300] = "";
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    return text;
}

class PopupMenuTest : public PanelTest {
protected:
    PopupMenuTest() : PanelTest(qrRect(100, 100, 500, 400)) {}
    // A menu "Small", "Medium", a submenu "More" (Huge, Giant), "---", "Tiny".
    void Fill(qrPopupMenu& menu, qrPopupMenu& more)
    {
        menu.addItem("Small", 1);
        menu.addItem("Medium", 2);
        more.addItem("Huge", 10);
        more.addItem("Giant", 11);
        menu.addSubmenu("More", &more);
        menu.addSeparator();
        menu.addItem("Tiny", 3);
    }
    void Press(qrWindow& w)
    {
        const POINT p = ScreenOf(w.hwnd(), 10, 8);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
    }
};

TEST_F(PopupMenuTest, DisplayTextAndSelection)
{
    qrPopupMenu menu(qrRect(10, 10, 150, 30), root.get(), 7, false, false, false, nullptr, false);
    EXPECT_EQ(menu.displayText(), "");
    menu.setCaption("Size", true, true);
    EXPECT_EQ(menu.displayText(), "");  // no items: no text, even with a caption
    // Dark pixels where the text goes (the face's outline and arrows lie outside).
    auto letters = [&]() {
        menu.redraw();
        int n = 0;
        for (int y = 3; y < 17; ++y)
            for (int x = 6; x < 100; ++x)
                n += (Pixel(menu.hwnd(), x, y) >> 16) < 100;
        return n;
    };
    EXPECT_EQ(letters(), 0);
    menu.addItem("Size: Large", 1);
    EXPECT_GT(letters(), 10);
    menu.addItem("Small", 2);
    EXPECT_EQ(menu.displayText(), "Size");
    menu.selectIndex(1);
    EXPECT_EQ(menu.displayText(), "Small");
    menu.setCaption(nullptr, true, false);
    menu.selectIndex(0);
    EXPECT_EQ(menu.displayText(), " Large");
    menu.selectItem(2);
    EXPECT_EQ(menu.value(), 2);
    menu.selectItem(77);
    EXPECT_EQ(menu.selectedIndex(), 0);
    EXPECT_EQ(menu.value(), 1);
    // Indexes outside the items change nothing.
    menu.selectIndex(5);
    menu.selectIndex(-1);
    menu.setItemName(9, "x");
    EXPECT_EQ(menu.selectedIndex(), 0);
    char name[300];
    EXPECT_FALSE(menu.itemName(9, name));
    menu.setItemName(1, std::string(400, 'n').c_str());
    ASSERT_TRUE(menu.itemName(1, name));
    EXPECT_EQ(std::strlen(name), 255u);
    // Styles answer item 0 too.
    ASSERT_NE(menu.itemStyleAt(0), nullptr);
    EXPECT_EQ(menu.itemStyleAt(0)->value, 1);
    EXPECT_EQ(menu.itemStyleAt(2), nullptr);
    bool found = false;
    EXPECT_EQ(menu.valueOfName("SMALL", &found), -1);
    EXPECT_FALSE(found);
    EXPECT_EQ(menu.valueOfName("size: large", &found), 1);
    EXPECT_TRUE(found);
}

TEST_F(PopupMenuTest, MenuWithSubmenusAndAChoiceInside)
{
    qrPopupMenu menu(qrRect(10, 10, 150, 30), root.get(), 7, false, false, false, nullptr, false);
    qrPopupMenu more(qrRect(-100, -100, 43, -82), root.get(), -1, false, false, true, nullptr, false);
    Fill(menu, more);
    menu.selectItem(11);
    EXPECT_EQ(menu.currentSubmenu(), 2);
    EXPECT_EQ(menu.value(), 11);
    EXPECT_EQ(menu.displayText(), "Giant");
    HMENU built = menu.buildMenu(true, 11, 2, true);
    ASSERT_EQ(GetMenuItemCount(built), 5);
    EXPECT_EQ(ItemText(built, 0), "  Small");
    EXPECT_EQ(ItemText(built, 2), ">More");
    EXPECT_EQ(GetMenuState(built, 3, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    HMENU inner = GetSubMenu(built, 2);
    EXPECT_EQ(ItemText(inner, 1), "Giant");
    EXPECT_EQ(GetMenuState(inner, 1, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(built, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
    DestroyMenu(built);
    menu.selectItem(1);
    built = menu.buildMenu(true, 1, -1, true);
    EXPECT_EQ(ItemText(built, 2), "   More");
    EXPECT_EQ(GetMenuState(built, 0, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    DestroyMenu(built);

    // Opened by a press, answered with a command inside the submenu; PNGs of both levels.
    const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
    const std::string folder = dir ? dir : "screenshots";
    std::system(("mkdir -p " + folder).c_str());
    dmxwin::DialogAnswer answer;
    answer.button = 10;
    answer.screenshotPath = folder + "/popup_menu.png";
    bool inverted = false;
    answer.inspect = [&](HWND submenu) {
        // The chosen item is drawn inverted: its first row lies in the inverse of the face.
        RECT r;
        GetClientRect(submenu, &r);
        inverted = Pixel(submenu, 4, 4) != Pixel(submenu, 4, r.bottom - 4);
    };
    dmxwin::QueueAnswer(answer);
    Press(menu);
    EXPECT_EQ(menu.value(), 10);
    EXPECT_EQ(menu.currentSubmenu(), 2);
    ASSERT_EQ(root->notes.size(), 1u);
    EXPECT_EQ(root->notes[0], std::make_pair(7, 10));
    EXPECT_TRUE(inverted);
    for (const std::string& png : {answer.screenshotPath, folder + "/popup_menu-submenu.png"}) {
        const std::string size = Shell("identify -format '%w %h' " + png);
        EXPECT_FALSE(size.empty() || size.find("error") != std::string::npos) << png << ": " << size;
    }

    // Nothing queued: the menu closes without a choice.
    Press(menu);
    EXPECT_EQ(menu.value(), 10);
    EXPECT_EQ(root->notes.size(), 1u);
}

TEST_F(PopupMenuTest, AGreyedItemOfTheOpenMenuIsWrittenInGrey)
{
    qrPopupMenu menu(qrRect(10, 10, 150, 30), root.get(), 7, false, false, false, nullptr, false);
    menu.addItem("Medium", 1);
    menu.addItem("Medium", 2);
    menu.setItemEnabledByValue(2, false);
    // Letters are smoothed: count the pixels of each row that are the pure ink.
    int black[2] = {0, 0}, grey[2] = {0, 0};
    dmxwin::DialogAnswer answer;
    answer.inspect = [&](HWND open) {
        RECT r;
        GetClientRect(open, &r);
        const int half = r.bottom / 2;  // inside the menu's one-pixel black frame
        for (int row = 0; row < 2; ++row)
            for (int y = std::max(1, row * half); y < std::min(r.bottom - 1, (row + 1) * half); ++y)
                for (int x = 1; x < r.right - 1; ++x) {
                    const uint32_t p = Pixel(open, x, y);
                    black[row] += p == 0u;
                    grey[row] += p == 0x808080u;
                }
    };
    dmxwin::QueueAnswer(answer);
    Press(menu);
    EXPECT_GT(black[0], 5);
    EXPECT_EQ(grey[0], 0);
    EXPECT_EQ(black[1], 0);
    EXPECT_GT(grey[1], 5);
}

TEST_F(PopupMenuTest, QueuedMouseAndKeysActOnTheOpenMenu)
{
    qrPopupMenu menu(qrRect(10, 10, 150, 30), root.get(), 7, false, false, false, nullptr, false);
    qrPopupMenu more(qrRect(-100, -100, 43, -82), root.get(), -1, false, false, true, nullptr, false);
    Fill(menu, more);
    menu.selectItem(1);
    const POINT at = ScreenOf(menu.hwnd(), 10, 8);
    auto key = [](int vk) {
        dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, vk));
        dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, vk));
    };
    auto mouse = [](dmxwin::InputEvent::Kind kind, int x, int y) {
        dmxwin::QueueInput(dmxwin::MouseAt(kind, x, y));
    };
    // The press opens the menu; its release, over the control, leaves it open. A pause first,
    // so that the press does not make a double click with the one before.
    auto open = [&]() {
        dmxwin::QueueInput(dmxwin::WaitEvent(1000));
        dmxwin::QueueClick(at.x, at.y);
    };
    // The application's loop, napping while the scripted user waits, until the input is used up.
    auto run = [&]() {
        for (int guard = 0; guard < 1000 && dmxwin::PendingInputs() > 0; ++guard) {
            Pump();
            Sleep(10);
        }
        Pump();
    };

    // Keys: Down to "More", Right into the submenu, Down to "Giant", Enter.
    open();
    for (int vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN})
        key(vk);
    run();
    EXPECT_EQ(menu.value(), 11);
    EXPECT_EQ(menu.currentSubmenu(), 2);
    EXPECT_EQ(root->notes, (std::vector<std::pair<int, int>>{{7, 11}}));
    EXPECT_EQ(dmxwin::PendingInputs(), 0u);

    // Escape closes the submenu, a second Escape the menu: nothing changes, nobody is told.
    root->notes.clear();
    open();
    for (int vk : {VK_UP, VK_RIGHT, VK_ESCAPE, VK_ESCAPE})
        key(vk);
    run();
    EXPECT_EQ(menu.value(), 11);
    EXPECT_TRUE(root->notes.empty());

    // Where the submenu opens: keys to it, then an answer that only looks (and closes).
    RECT sub{0, 0, 0, 0};
    open();
    for (int vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT})
        key(vk);
    dmxwin::DialogAnswer look;
    look.inspect = [&](HWND window) { GetWindowRect(window, &sub); };
    dmxwin::QueueAnswer(look);
    run();
    ASSERT_GT(sub.bottom, sub.top);
    EXPECT_TRUE(root->notes.empty());

    // The mouse: onto the submenu's title (it opens), into the submenu, a click on "Huge".
    open();
    mouse(dmxwin::InputEvent::MouseMove, at.x + 10, sub.top + 2 + 9);
    mouse(dmxwin::InputEvent::MouseMove, sub.left + 20, sub.top + 6);
    mouse(dmxwin::InputEvent::MouseDown, sub.left + 20, sub.top + 6);
    mouse(dmxwin::InputEvent::MouseUp, sub.left + 20, sub.top + 6);
    run();
    EXPECT_EQ(menu.value(), 10);
    EXPECT_EQ(root->notes, (std::vector<std::pair<int, int>>{{7, 10}}));

    // A click outside closes it without a choice and reaches no control.
    root->notes.clear();
    open();
    dmxwin::QueueClick(at.x + 300, at.y + 200);
    run();
    EXPECT_EQ(menu.value(), 10);
    EXPECT_TRUE(root->notes.empty());
}

TEST_F(PopupMenuTest, AWindowlessMenuOpensPlainItemsWithTheSystemCheckMark)
{
    qrBitmap canvas(200, 60, 24);
    qrDC canvasDC(canvas);
    qrWindow flatRoot(qrRect(0, 0, 200, 60), nullptr, "flat", true, false, true, false);
    flatRoot.setDrawingContext(canvasDC.getHDC());
    qrPopupMenu menu(qrRect(10, 10, 150, 30), &flatRoot, 7, false, false, false, nullptr, false);
    ASSERT_TRUE(menu.isWindowless());
    menu.addItem("Small", 1);
    menu.addItem("Medium", 2);
    menu.selectItem(2);
    auto press = [&]() {
        qrEvent down(&menu, static_cast<UINT>(WM_LBUTTONDOWN), static_cast<WPARAM>(MK_LBUTTON),
                     MAKELPARAM(20, 15));
        menu.onMouseDown(down);
    };
    // The open menu draws its items itself (18 pixels high from y 2): text, and the system
    // check mark on the current item only.
    int ink[2] = {0, 0};
    bool ticked[2] = {false, false};
    dmxwin::DialogAnswer look;
    look.inspect = [&](HWND window) {
        for (int i = 0; i < 2; ++i) {
            const int cy = 2 + 18 * i + 9;
            ticked[i] = Pixel(window, 10, cy + 2) == 0u && Pixel(window, 14, cy - 2) == 0u;
            for (int y = 2 + 18 * i; y < 20 + 18 * i; ++y)
                for (int x = 22; x < 60; ++x)
                    ink[i] += (Pixel(window, x, y) >> 16) < 128;  // dark: the (smoothed) letters
        }
    };
    dmxwin::QueueAnswer(look);
    press();
    EXPECT_GT(ink[0], 10);
    EXPECT_GT(ink[1], 10);
    EXPECT_FALSE(ticked[0]);
    EXPECT_TRUE(ticked[1]);
    EXPECT_EQ(menu.value(), 2);
    // Keys choose among the plain items as among owner-drawn ones.
    for (int vk : {VK_DOWN, VK_RETURN}) {
        dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, vk));
        dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, vk));
    }
    press();
    EXPECT_EQ(menu.value(), 1);
    dmxwin::ClearInputs();
}

TEST_F(PopupMenuTest, ArrowKeysStepThroughSubmenusAndSkipGreyedItems)
{
    qrPopupMenu menu(qrRect(10, 10, 150, 30), root.get(), 7, false, false, false, nullptr, false);
    qrPopupMenu more(qrRect(-100, -100, 43, -82), root.get(), -1, false, false, true, nullptr, false);
    Fill(menu, more);
    auto key = [&](int vk) {
        SetFocus(menu.hwnd());
        Key(vk);
    };
    menu.selectItem(11);
    // Down on the submenu's last item: the parent's next item (the separator, an item like any).
    key(VK_DOWN);
    EXPECT_EQ(menu.currentSubmenu(), -1);
    EXPECT_EQ(menu.selectedIndex(), 3);
    key(VK_UP);
    // Up onto the submenu item enters it at its last item.
    EXPECT_EQ(menu.currentSubmenu(), 2);
    EXPECT_EQ(menu.selectedIndex(), 1);
    EXPECT_EQ(menu.value(), 11);
    root->notes.clear();
    // Item 0 greyed: Up from item 1 finds nothing and notifies nothing.
    menu.setItemEnabled(0, false);
    menu.selectItem(2);
    key(VK_UP);
    EXPECT_TRUE(root->notes.empty());
    // Greyed items in the way are skipped.
    menu.setItemEnabled(0, true);
    menu.setItemEnabled(1, false);
    menu.selectItem(10);
    key(VK_UP);
    EXPECT_EQ(menu.value(), 1);
    ASSERT_EQ(root->notes.size(), 1u);
    EXPECT_EQ(root->notes.back(), std::make_pair(7, 1));
    key(VK_UP);
    EXPECT_EQ(root->notes.size(), 1u);
    root->notes.clear();
    menu.selectItem(3);
    key(VK_DOWN);
    EXPECT_TRUE(root->notes.empty());
}

TEST_F(PopupMenuTest, SplitGroupsAndMultiSelection)
{
    qrPopupMenu menu(qrRect(10, 10, 150, 30), root.get(), 7, false, false, false, nullptr, false);
    for (int i = 0; i < 6; ++i)
        menu.addItem(("Item " + std::to_string(i)).c_str(), 100 + i);
    menu.setSplitIndex(3);
    menu.selectIndex(1);
    dmxwin::QueueButton(104);
    Press(menu);
    int second = 0;
    EXPECT_EQ(menu.value(&second), 101);
    EXPECT_EQ(second, 104);
    HMENU built = menu.buildMenu(true, 101, -1, true);
    EXPECT_EQ(GetMenuState(built, 1, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(built, 4, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(built, 3, MF_BYPOSITION) & MF_CHECKED, 0u);
    DestroyMenu(built);

    qrPopupMenu multi(qrRect(10, 40, 150, 60), root.get(), 8, false, false, false, nullptr, false);
    multi.setMultiSelect(true);
    multi.addItem("Red", 1);
    multi.addItem("Green", 2);
    multi.addItem("Blue", 3);
    dmxwin::QueueButton(2);
    Press(multi);
    dmxwin::QueueButton(3);
    Press(multi);
    dmxwin::QueueButton(2);
    Press(multi);
    EXPECT_FALSE(multi.isChecked(1));
    EXPECT_TRUE(multi.isChecked(2));
    built = multi.buildMenu(true, 2, -1, true);
    // The marks follow the flags, not the current item.
    EXPECT_EQ(GetMenuState(built, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(built, 2, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    DestroyMenu(built);
    // Cleared and refilled, the items start unchecked.
    multi.clear();
    multi.addItem("Cyan", 4);
    multi.addItem("Magenta", 5);
    multi.addItem("Yellow", 6);
    EXPECT_FALSE(multi.isChecked(2));
}

TEST_F(PopupMenuTest, OwnerDrawnMeasureDisabledLookAndBlink)
{
    qrPopupMenu menu(qrRect(10, 10, 150, 30), root.get(), 7, false, false, false, nullptr, false);
    menu.addItem("Perspective", 1);
    MEASUREITEMSTRUCT m{ODT_MENU, 0, 1, 0, 0, 0};
    SendMessageA(menu.hwnd(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&m));
    HDC screen = GetDC(nullptr);
    HFONT arial = CreateFontA(14, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
    HGDIOBJ old = SelectObject(screen, arial);
    SIZE size{0, 0};
    GetTextExtentPoint32A(screen, "     Perspective", 16, &size);
    SelectObject(screen, old);
    DeleteObject(arial);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(m.itemWidth, static_cast<UINT>(size.cx + 10));
    EXPECT_EQ(m.itemHeight, static_cast<UINT>(size.cy));

    // Raised frame: black outline, palette-2 face; disabled: palette-7 outline and no pop-up.
    menu.redraw();
    EXPECT_EQ(Pixel(menu.hwnd(), 60, 0), 0u);
    menu.disable();
    EXPECT_EQ(Pixel(menu.hwnd(), 60, 0), Palette(7));
    dmxwin::QueueButton(1);
    Press(menu);
    EXPECT_EQ(dmxwin::PendingAnswers(), 1u);
    dmxwin::ClearAnswers();
    menu.enable();

    // After a choice with focus-after-choice the arrows blink blue every 500 ms.
    menu.setFocusAfterChoice(true);
    dmxwin::QueueButton(1);
    Press(menu);
    EXPECT_TRUE(menu.isFocused());
    auto arrowBlue = [&]() {
        for (int y = 0; y < 20; ++y)
            for (int x = 118; x < 140; ++x)
                if (Pixel(menu.hwnd(), x, y) == 0x6666CCu)
                    return true;
        return false;
    };
    menu.idle();
    const bool first = menu.blinkOn();
    EXPECT_EQ(arrowBlue(), first);
    dmxwin::AdvanceClock(499);
    menu.idle();
    EXPECT_EQ(menu.blinkOn(), first);
    dmxwin::AdvanceClock(2);
    menu.idle();
    EXPECT_NE(menu.blinkOn(), first);
    EXPECT_EQ(arrowBlue(), !first);
}

}  // namespace
