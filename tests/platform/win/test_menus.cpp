#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/win32.h"

namespace {

// The owner of the menus: it measures owner-drawn items 100 x 20, draws them white (black when
// highlighted), records what it is asked to draw and the clicks that reach it, and answers WM_MENUCHAR with
// `menuCharAnswer`.
struct OwnerLog {
    std::vector<std::string> draws;  // "id action selected"
    int clicks = 0;
    LRESULT menuCharAnswer = 0;
    unsigned menuChar = 0;
    std::function<void(HMENU)> onMenuChar;  // what the owner does to the menu when asked
};
OwnerLog owned;

LRESULT CALLBACK OwnerProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        m->itemWidth = 100;
        m->itemHeight = 20;
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        owned.draws.push_back(std::to_string(d->itemID) + (d->itemAction == ODA_SELECT ? " select" : " entire") +
                              ((d->itemState & ODS_SELECTED) ? " on" : " off"));
        RECT r = d->rcItem;
        FillRect(d->hDC, &r,
                 static_cast<HBRUSH>(GetStockObject((d->itemState & ODS_SELECTED) ? BLACK_BRUSH : WHITE_BRUSH)));
        return TRUE;
    }
    if (message == WM_MENUCHAR) {
        owned.menuChar = LOWORD(wParam);
        if (owned.onMenuChar)
            owned.onMenuChar(reinterpret_cast<HMENU>(lParam));
        return owned.menuCharAnswer;
    }
    if (message == WM_LBUTTONDOWN)
        ++owned.clicks;
    return DefWindowProcA(w, message, wParam, lParam);
}

class Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        dmxwin::ResetTestState();
        dmxwin::UseVirtualClock(true);
        owned = OwnerLog();
        WNDCLASSA c{};
        c.lpfnWndProc = OwnerProc;
        c.lpszClassName = "menu owner";
        RegisterClassA(&c);
        owner = CreateWindowExA(0, "menu owner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                nullptr, nullptr);
        SetActiveWindow(owner);
        SetFocus(owner);
    }
    void TearDown() override { dmxwin::ResetTestState(); }

    // "&Red" 1, "&Green" 2, a separator, "Gr&ey" 4 greyed, "&More" (a submenu: "&Huge" 10,
    // "Gi&ant" 11, "&Hot" 12), "Blue" 5; plain or owner-drawn.
    HMENU Build(UINT kind)
    {
        HMENU more = CreatePopupMenu();
        AppendMenuA(more, kind, 10, "&Huge");
        AppendMenuA(more, kind, 11, "Gi&ant");
        AppendMenuA(more, kind, 12, "&Hot");
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, kind, 1, "&Red");
        AppendMenuA(menu, kind, 2, "&Green");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, kind | MF_GRAYED, 4, "Gr&ey");
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "&More");
        AppendMenuA(menu, kind, 5, "Blue");
        return menu;
    }
    // Tracks the menu at (100, 100) with the keys and characters given ("<down>" and so on).
    int Track(HMENU menu, const std::vector<dmxwin::InputEvent>& input, UINT flags = TPM_RETURNCMD)
    {
        for (const dmxwin::InputEvent& e : input)
            dmxwin::QueueInput(e);
        return TrackPopupMenu(menu, flags, 100, 100, 0, owner, nullptr);
    }
    // The input, then an answer after it, as a script's lines in that order.
    int TrackThenAnswer(HMENU menu, const std::vector<dmxwin::InputEvent>& input,
                        const dmxwin::DialogAnswer& answer)
    {
        for (const dmxwin::InputEvent& e : input)
            dmxwin::QueueInput(e);
        dmxwin::QueueAnswer(answer);
        return TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner, nullptr);
    }
    static std::vector<dmxwin::InputEvent> Keys(const std::vector<int>& keys)
    {
        std::vector<dmxwin::InputEvent> out;
        for (int vk : keys) {
            if (vk < 0) {
                out.push_back(dmxwin::CharEvent(static_cast<unsigned>(-vk)));
                continue;
            }
            out.push_back(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, vk));
            out.push_back(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, vk));
        }
        return out;
    }
    static dmxwin::InputEvent Mouse(dmxwin::InputEvent::Kind kind, int x, int y)
    {
        return dmxwin::MouseAt(kind, x, y);
    }
    HWND owner = nullptr;
};

TEST_F(Menus, KeysMoveOpenChooseAndClose)
{
    // Characters are given negated; keys as virtual keys.
    struct Case {
        std::vector<int> keys;
        int chosen;
    } cases[] = {
        {{VK_DOWN, VK_RETURN}, 1},
        {{VK_DOWN, VK_DOWN, VK_RETURN}, 2},
        // Down skips the separator but highlights the greyed item, which Enter cannot choose.
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 0},
        {{VK_UP, VK_RETURN}, 5},                    // from nothing, Up takes the last item
        {{VK_UP, VK_DOWN, VK_RETURN}, 1},           // and Down goes round to the first
        {{VK_UP, VK_UP, VK_RIGHT, VK_RETURN}, 10},  // Right opens the submenu at its first item
        {{VK_UP, VK_UP, VK_RETURN, VK_UP, VK_RETURN}, 12},
        {{VK_UP, VK_UP, VK_RIGHT, VK_LEFT, VK_UP, VK_UP, VK_RETURN}, 2},  // Left closes it again
        {{VK_UP, VK_UP, VK_RIGHT, VK_ESCAPE, VK_DOWN, VK_RETURN}, 5},     // so does Escape
        {{VK_DOWN, VK_ESCAPE, VK_RETURN}, 0},                             // Escape on the outer menu closes it
        {{VK_RIGHT, VK_RETURN}, 0},                                       // Right on no submenu does nothing
        {{-'g'}, 2},                                                      // one item with the mnemonic: chosen
        {{-'M', -'a'}, 11},                                               // a submenu opens, then its mnemonic
        {{-'m', -'h', VK_RETURN}, 12},        // two items share "h": the highlight moves
        {{-'m', -'h', -'h', VK_RETURN}, 10},  // round to the first
        {{-'e', VK_RETURN}, 0},               // the greyed item's mnemonic chooses nothing
        {{-'b', VK_ESCAPE}, 0},               // no "&b": the owner is asked and ignores it
    };
    for (const Case& c : cases) {
        HMENU menu = Build(MF_STRING);
        EXPECT_EQ(Track(menu, Keys(c.keys)), c.chosen) << ::testing::PrintToString(c.keys);
        dmxwin::ClearInputs();  // the last key's release, when a choice came first
        DestroyMenu(menu);
    }
    EXPECT_EQ(owned.menuChar, static_cast<unsigned>('b'));

    // Without TPM_RETURNCMD the choice is posted to the owner as WM_COMMAND.
    HMENU menu = Build(MF_STRING);
    EXPECT_EQ(Track(menu, Keys({VK_DOWN, VK_RETURN}), 0), TRUE);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), 1);
    DestroyMenu(menu);
}

TEST_F(Menus, OwnerAnswersToCharactersWithoutMnemonics)
{
    struct Case {
        LRESULT answer;
        std::vector<int> keys;
        int chosen;
    } cases[] = {
        {MAKELONG(1, MNC_EXECUTE), {-'x'}, 2},
        {MAKELONG(5, MNC_EXECUTE), {-'x'}, 5},
        {MAKELONG(0, MNC_SELECT), {-'x', VK_DOWN, VK_RETURN}, 2},
        {MAKELONG(0, MNC_CLOSE), {-'x', VK_DOWN, VK_RETURN}, 0},
        {MAKELONG(4, MNC_SELECT), {-'x', VK_RIGHT, VK_RETURN}, 10},
    };
    for (const Case& c : cases) {
        owned.menuCharAnswer = c.answer;
        HMENU menu = Build(MF_OWNERDRAW);
        EXPECT_EQ(Track(menu, Keys(c.keys)), c.chosen) << c.answer;
        dmxwin::ClearInputs();
        DestroyMenu(menu);
    }
}

TEST_F(Menus, AMenuChangedOrDestroyedWhileOpenEndsSafely)
{
    struct Case {
        std::function<void(HMENU)> change;
        std::vector<int> keys;
    } cases[] = {
        // Items taken away under the open menu, then the owner asks for one of them.
        {[](HMENU m) {
             while (GetMenuItemCount(m) > 1) {
                 HMENU detached = GetSubMenu(m, 1);
                 RemoveMenu(m, 1, MF_BYPOSITION);
                 if (detached)
                     DestroyMenu(detached);
             }
         },
         {-'x', VK_DOWN, VK_DOWN, VK_RETURN}},
        // The menu destroyed under the loop.
        {[](HMENU m) { DestroyMenu(m); }, {-'x', VK_DOWN, VK_RETURN}},
    };
    for (const Case& c : cases) {
        owned.onMenuChar = c.change;
        owned.menuCharAnswer = MAKELONG(4, MNC_EXECUTE);
        HMENU menu = Build(MF_OWNERDRAW);
        const int chosen = Track(menu, Keys(c.keys));
        EXPECT_TRUE(chosen == 0 || chosen == 1) << chosen;
        dmxwin::ClearInputs();
        DestroyMenu(menu);  // refused when already gone
    }
    // No menu window is left open.
    EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr);
}

TEST_F(Menus, MouseHighlightsOpensSubmenusAndChooses)
{
    // Owner-drawn items are 100 x 20, the separator 8 and the plain submenu title 18 high: the
    // menu at (100, 100) spans x 100-203, its items' middles are at the y below, and the
    // submenu of item 4 opens at (202, 168) with its items' middles at y 180, 200, 220.
    using K = dmxwin::InputEvent;
    const int x = 150;
    const int kY[] = {112, 132, 146, 160, 179, 198};
    auto itemY = [&](int i) { return kY[i]; };
    struct Case {
        std::vector<dmxwin::InputEvent> input;
        int chosen;
    } cases[] = {
        // A click on an item.
        {{Mouse(K::MouseMove, x, itemY(1)), Mouse(K::MouseDown, x, itemY(1)), Mouse(K::MouseUp, x, itemY(1))}, 2},
        // Pressed on one item, released on another: the release chooses.
        {{Mouse(K::MouseDown, x, itemY(0)), Mouse(K::MouseMove, x, itemY(5)), Mouse(K::MouseUp, x, itemY(5))}, 5},
        // Released outside the items (the opening press's release): the menu stays open, then a
        // click chooses.
        {{Mouse(K::MouseUp, 40, 40), Mouse(K::MouseDown, x, itemY(0)), Mouse(K::MouseUp, x, itemY(0))}, 1},
        // A greyed item, the separator and a submenu title do not choose; nothing more is queued.
        {{Mouse(K::MouseDown, x, itemY(3)), Mouse(K::MouseUp, x, itemY(3)), Mouse(K::MouseDown, x, itemY(2)),
          Mouse(K::MouseUp, x, itemY(2)), Mouse(K::MouseDown, x, itemY(4)), Mouse(K::MouseUp, x, itemY(4))},
         0},
        // Moving onto the submenu title opens the submenu; a click inside it chooses.
        {{Mouse(K::MouseMove, x, itemY(4)), Mouse(K::MouseMove, 250, 200), Mouse(K::MouseDown, 250, 200),
          Mouse(K::MouseUp, 250, 200)},
         11},
        // Moving to another item of the outer menu closes the submenu again.
        {{Mouse(K::MouseMove, x, itemY(4)), Mouse(K::MouseMove, x, itemY(5)), Mouse(K::MouseDown, 250, 200),
          Mouse(K::MouseUp, 250, 200)},
         0},
        // Keys then the mouse: Right opens the submenu, a click chooses in it.
        {{dmxwin::CharEvent('m'), Mouse(K::MouseDown, 250, 220), Mouse(K::MouseUp, 250, 220)}, 12},
    };
    for (const Case& c : cases) {
        HMENU menu = Build(MF_OWNERDRAW);
        EXPECT_EQ(Track(menu, c.input), c.chosen) << &c - cases;
        dmxwin::ClearInputs();
        DestroyMenu(menu);
    }
    // None of those presses reached the owner, under the menu.
    EXPECT_EQ(owned.clicks, 0);

    // A press outside the menu closes it and goes nowhere else.
    HMENU menu = Build(MF_OWNERDRAW);
    EXPECT_EQ(Track(menu, {Mouse(K::MouseDown, 400, 400), Mouse(K::MouseUp, 400, 400),
                           Mouse(K::MouseMove, x, itemY(0))}),
              0);
    EXPECT_EQ(owned.clicks, 0);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    EXPECT_EQ(dmxwin::PendingInputs(), 2u);  // the release and the move act after the menu
    dmxwin::ClearInputs();
    DestroyMenu(menu);
}

TEST_F(Menus, HighlightChangesAreDrawnByTheOwnerAndAnswersFollowInput)
{
    // Down twice: the owner draws everything once, then the changes of highlight (ODA_SELECT).
    HMENU menu = Build(MF_OWNERDRAW);
    const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
    const std::string folder = dir ? dir : "screenshots";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    dmxwin::DialogAnswer look;  // after the input: a picture of the menu as the keys left it, then close
    look.screenshotPath = folder + "/menu_keys.png";
    std::uint32_t rows[2] = {0, 0};
    look.inspect = [&](HWND window) {
        dmxwin::WindowPixel(window, 50, 12, &rows[0]);
        dmxwin::WindowPixel(window, 50, 32, &rows[1]);
    };
    EXPECT_EQ(TrackThenAnswer(menu, Keys({VK_DOWN, VK_DOWN}), look), 0);
    const std::vector<std::string> expected{"1 entire off", "2 entire off", "4 entire off", "5 entire off",
                                            "1 select on",  "1 select off", "2 select on"};
    EXPECT_EQ(owned.draws, expected);
    EXPECT_EQ(rows[0], 0xFFFFFFu);  // item 1: no longer highlighted
    EXPECT_EQ(rows[1], 0u);         // item 2: highlighted
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);

    // An answer taken after the input ran out still chooses, inside a submenu too.
    dmxwin::DialogAnswer eleven;
    eleven.button = 11;
    EXPECT_EQ(TrackThenAnswer(menu, Keys({VK_DOWN}), eleven), 11);
    // A greyed command or one not in the menu chooses nothing.
    dmxwin::QueueButton(4);
    EXPECT_EQ(Track(menu, {}), 0);
    dmxwin::QueueButton(77);
    EXPECT_EQ(Track(menu, {}), 0);
    // Nothing queued: closed without a choice.
    EXPECT_EQ(Track(menu, {}), 0);
    DestroyMenu(menu);
}

TEST_F(Menus, ScriptChoosesItemsByTheirTexts)
{
    // The texts a person reads: mnemonic marks left out, submenu titles leading to the command.
    // Each path is chosen as an answer once the input has run out, and as input with more
    // input after it (the menu closes, the rest goes on to the owner).
    HMENU menu = Build(MF_STRING);
    struct Case {
        const char* texts;
        int chosen;
        const char* error;  // in the script error, "" when none
    };
    const Case cases[] = {
        {"\"Green\"", 2, ""},
        {"\"More\" \"Giant\"", 11, ""},
        {"\"Grey\"", 0, "menu item \"Grey\" is greyed"},
        // A missing item is named once, then the items there are listed.
        {"\"More\"", 0,
         "menu item \"More\" is not in the menu; the items there:"},  // a submenu title is no command
        {"\"Giant\"", 0, "menu item \"Giant\" is not in the menu; the items there:"},  // not at the outer level
        {"\"Red\" \"Huge\"", 0, "menu item \"Red\" \"Huge\": \"Red\" is not in the menu as a submenu"},
        {"\"&Red\"", 0, "menu item \"&Red\" is not in the menu; the items there:"},  // the mark is not read
    };
    for (const Case& c : cases) {
        for (const std::string& script : {"answer 0 item " + std::string(c.texts) + "\n",
                                          "choose " + std::string(c.texts) + "\nkey press A\n"}) {
            dmxwin::ResetTestState();
            dmxwin::UseVirtualClock(true);
            std::string error;
            ASSERT_TRUE(dmxwin::QueueScript(script, &error)) << error;
            EXPECT_EQ(Track(menu, {}), c.chosen) << script;
            if (*c.error)
                EXPECT_NE(dmxwin::LastScriptError().find(c.error), std::string::npos) << dmxwin::LastScriptError();
            else
                EXPECT_EQ(dmxwin::LastScriptError(), "") << script;
            EXPECT_EQ(dmxwin::PendingInputs(), script[0] == 'c' ? 2u : 0u) << script;
        }
    }
    // An owner-drawn item is named by the text set for it, blanks around it left out.
    HMENU drawn = Build(MF_OWNERDRAW);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<char*>("  Blue ");
    ASSERT_TRUE(SetMenuItemInfoA(drawn, 5, FALSE, &info));
    info.fMask = MIIM_STRING | 0x2;
    EXPECT_FALSE(SetMenuItemInfoA(drawn, 5, FALSE, &info));  // only the text is set
    dmxwin::ResetTestState();
    dmxwin::UseVirtualClock(true);
    std::string scriptError;
    ASSERT_TRUE(dmxwin::QueueScript("choose \"Blue\"\n", &scriptError));
    EXPECT_EQ(Track(drawn, {}), 5);
    ASSERT_TRUE(dmxwin::QueueScript("choose \"Green\"\n", &scriptError));  // no text of its own
    EXPECT_EQ(Track(drawn, {}), 0);
    DestroyMenu(drawn);

    // With no menu open a choice chooses nothing and says so.
    dmxwin::InputEvent choice;
    choice.kind = dmxwin::InputEvent::MenuChoice;
    choice.items = {"Green"};
    dmxwin::PerformInput(choice);
    EXPECT_NE(dmxwin::LastScriptError().find("no menu is open"), std::string::npos);
    std::string error;
    for (const char* damaged : {"answer 0 item\n", "answer 0 item Green\n", "choose\n", "choose Green\n"})
        EXPECT_FALSE(dmxwin::QueueScript(damaged, &error)) << damaged;
    DestroyMenu(menu);
}

}  // namespace
