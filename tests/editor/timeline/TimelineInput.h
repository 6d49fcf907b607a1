// What a person does with the animation window, performed by the scripted
// user through the Win32 layer: clicks on controls, items chosen in pop-up
// menus by their texts (submenu titles, then the item), text typed into
// fields, keys with modifiers held, and the dialogs' answers.  Input is
// queued, then RunInput performs it the way the application loop does.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "animation/TimelinePieces.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win32.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrWindow.h"

namespace timelineinput {

// Everything queued performed: each pump performs the queued input before
// any paint; a wait lets the clock run on.
// The toolkit tests' message pump, reached from these free functions.
struct Pumping : ToolkitTest {
    using ToolkitTest::KeyDown;
    using ToolkitTest::KeyUp;
    using ToolkitTest::MouseDown;
    using ToolkitTest::MouseMove;
    using ToolkitTest::MouseUp;
    using ToolkitTest::Pump;
};

inline void RunInput()
{
    for (int guard = 0; guard < 1000 && dmxwin::PendingInputs() > 0; ++guard) {
        Pumping::Pump();
        if (dmxwin::PendingInputs() > 0)
            Sleep(10);
    }
    Pumping::Pump();
    EXPECT_EQ(dmxwin::PendingInputs(), 0u);
    EXPECT_EQ(dmxwin::LastScriptError(), "");
}

// The double-click time let pass, so that the next click is a single one.
inline void QueuePause()
{
    dmxwin::QueueInput(dmxwin::WaitEvent(1000));
}

// A click at a client point of a window, after the double-click time
// unless pause is false (during playback, where the clock drives the frame).
inline void QueueClickAt(HWND window, int x, int y, bool pause = true)
{
    ASSERT_NE(window, nullptr);
    POINT p{x, y};
    ClientToScreen(window, &p);
    if (pause)
        QueuePause();
    dmxwin::QueueClick(p.x, p.y);
}
inline void QueueClickAt(qrWindow* window, int x, int y, bool pause = true)
{
    ASSERT_NE(window, nullptr);
    QueueClickAt(window->hwnd(), x, y, pause);
}
// A click in the middle of a window.
inline void QueueClickOn(HWND window, bool pause = true)
{
    ASSERT_NE(window, nullptr);
    RECT r{};
    GetClientRect(window, &r);
    QueueClickAt(window, (r.right - r.left) / 2, (r.bottom - r.top) / 2, pause);
}
inline void QueueClickOn(qrWindow* window, bool pause = true)
{
    ASSERT_NE(window, nullptr);
    QueueClickOn(window->hwnd(), pause);
}

// A key pressed and released with the modifiers held, sent to the focused window.
inline void QueueKey(int key, std::initializer_list<int> held = {})
{
    for (int k : held)
        dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, k));
    dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, key));
    dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, key));
    for (int k : held)
        dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, k));
}

// A click on a window with the modifiers held (Shift for the whole range,
// Alt for the preset tried before).
inline void QueueClickWith(qrWindow* window, std::initializer_list<int> held)
{
    for (int k : held)
        dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, k));
    QueueClickOn(window);
    for (int k : held)
        dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, k));
}

// A click into an edit field (which selects its text), the text typed over
// it, then Enter.
inline void QueueTypedField(qrEditField* field, const std::string& text)
{
    ASSERT_NE(field, nullptr);
    QueueClickAt(field, 10, 8);
    dmxwin::QueueText(text);
    QueueKey(VK_RETURN);
}

// An item's text as a person reads it: the blanks around it left out.
inline std::string ShownItemText(const char* text)
{
    const std::string s(text);
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The texts leading to the command in a menu as it opens: the titles of
// the submenus holding it, then its own.  False when no item has it.
inline bool MenuPathOf(HMENU menu, int command, std::vector<std::string>* path)
{
    char text[512] = "";
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (HMENU sub = GetSubMenu(menu, i)) {
            std::vector<std::string> below;
            if (MenuPathOf(sub, command, &below)) {
                path->assign(1, ShownItemText(text));
                path->insert(path->end(), below.begin(), below.end());
                return true;
            }
        } else if (static_cast<int>(GetMenuItemID(menu, i)) == command) {
            path->assign(1, ShownItemText(text));
            return true;
        }
    }
    return false;
}
inline std::vector<std::string> MenuPathOf(qrPopupMenu* menu, int value)
{
    std::vector<std::string> path;
    if (!menu)
        return path;
    // Built as a click opens it (the submenu holding the current item may
    // show a mark before its title).
    HMENU built = menu->buildMenu(true, menu->value(), menu->currentSubmenu(), false);
    MenuPathOf(built, value, &path);
    DestroyMenu(built);
    return path;
}

// A click opening a pop-up menu, then the item reached through these texts chosen.
inline void QueueMenuChoice(qrPopupMenu* menu, const std::vector<std::string>& items)
{
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(items.empty());
    QueueClickAt(menu, 10, 8);
    dmxwin::InputEvent choice;
    choice.kind = dmxwin::InputEvent::MenuChoice;
    choice.items = items;
    dmxwin::QueueInput(choice);
}

// A pop-up menu opened by a click as the last queued input: the open menu
// takes the item of these texts from the answers, with a PNG of it (and of
// its open submenu) saved first when png is given.
inline void QueueMenuChoiceSeen(qrPopupMenu* menu, const std::vector<std::string>& items, const std::string& png)
{
    ASSERT_NE(menu, nullptr);
    dmxwin::DialogAnswer answer;
    answer.menuPath = items;
    answer.screenshotPath = png;
    dmxwin::QueueAnswer(answer);
    QueueClickAt(menu, 10, 8);
}

// The next prompt answered: the text typed into its edit field, then OK.
inline void QueueTypedAnswer(const std::string& text, const std::string& png = "")
{
    dmxwin::DialogAnswer answer;
    answer.button = IDOK;
    answer.screenshotPath = png;
    answer.texts.emplace_back(1003, text);
    dmxwin::QueueAnswer(answer);
}

// The control of that id and kind a person sees in the window: it and its
// parents shown.
template <class T = qrWindow, class Window>
T* ShownControl(Window* window, int id)
{
    for (qrWindow* w : window->controls(id))
        if (T* t = dynamic_cast<T*>(w))
            if (IsWindowVisible(w->hwnd()))
                return t;
    return nullptr;
}

// ---- Done at once --------------------------------------------------------------------------

// A press and release in the middle of segment control i of the lane, with
// the keys held; the double-click time then passes.
inline void ClickSegment(TimelineLane* lane, int i, std::initializer_list<int> held = {})
{
    ASSERT_NE(lane, nullptr);
    auto* control = dynamic_cast<qrWindow*>(lane->segmentControl(i));
    ASSERT_NE(control, nullptr);
    RECT r{};
    GetClientRect(control->hwnd(), &r);
    POINT p{(r.right - r.left) / 2, (r.bottom - r.top) / 2};
    ClientToScreen(control->hwnd(), &p);
    for (int k : held)
        Pumping::KeyDown(k);
    Pumping::MouseMove(p.x, p.y);
    Pumping::MouseDown(p.x, p.y);
    Pumping::MouseUp(p.x, p.y);
    for (int k : held)
        Pumping::KeyUp(k);
    dmxwin::AdvanceClock(1000);
    Pumping::Pump();
}

inline void Click(qrWindow* window, bool pause = true)
{
    QueueClickOn(window, pause);
    RunInput();
}
inline void Click(HWND window, bool pause = true)
{
    QueueClickOn(window, pause);
    RunInput();
}
inline void ClickWith(qrWindow* window, std::initializer_list<int> held)
{
    QueueClickWith(window, held);
    RunInput();
}
inline void PressKey(int key, std::initializer_list<int> held = {})
{
    QueueKey(key, held);
    RunInput();
}
inline void TypeInto(qrEditField* field, const std::string& text)
{
    QueueTypedField(field, text);
    RunInput();
}
// The item of that value chosen by its texts in the menu.
inline void Choose(qrPopupMenu* menu, int value)
{
    const std::vector<std::string> path = MenuPathOf(menu, value);
    ASSERT_FALSE(path.empty()) << "no item of value " << value;
    QueueMenuChoice(menu, path);
    RunInput();
}
inline void Choose(qrPopupMenu* menu, const std::vector<std::string>& items)
{
    QueueMenuChoice(menu, items);
    RunInput();
}

}  // namespace timelineinput
