#include "platform/win/win_menus.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/win/scripted_user.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_gdi_internal.h"
#include "platform/win/win_internal.h"
#include "platform/win/win_system.h"
#include "platform/win/win_window_internal.h"

struct DmxMenu_ {
    struct Item {
        UINT flags = 0;
        UINT_PTR id = 0;
        std::string text;
        HMENU submenu = nullptr;
        ULONG_PTR data = 0;
    };
    bool popup = false;
    std::vector<Item> items;
};

namespace {

std::set<HMENU>& Menus()
{
    static std::set<HMENU> menus;
    return menus;
}

bool Live(HMENU menu)
{
    return menu && Menus().count(menu) != 0;
}

HMENU NewMenu(bool popup)
{
    HMENU m = new DmxMenu_;
    m->popup = popup;
    Menus().insert(m);
    return m;
}

const char* const kPopupClass = "#32768";
const int kPlainHeight = 18;
const int kSeparatorHeight = 8;
const COLORREF kHighlight = RGB(10, 36, 106);

// One open pop-up window: its menu, the item rectangles, the owner and the highlighted item.
struct View {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    std::vector<RECT> rects;
    int selected = -1;
    // The item at a position laid out when the window opened; null outside, or once the
    // menu is gone or has lost the item (an owner may change the menu while it is open).
    const DmxMenu_::Item* item(int i) const
    {
        if (i < 0 || !Live(menu) || static_cast<std::size_t>(i) >= menu->items.size() ||
            static_cast<std::size_t>(i) >= rects.size())
            return nullptr;
        return &menu->items[static_cast<std::size_t>(i)];
    }
};
std::map<HWND, View>& Views()
{
    static std::map<HWND, View> views;
    return views;
}

bool IsSeparator(const DmxMenu_::Item& item)
{
    return (item.flags & MF_SEPARATOR) != 0;
}

// Measures the items (owner-drawn ones ask the owner) and lays them out under each other.
SIZE Layout(View& view)
{
    int width = 60, y = 2;
    HFONT font = dmxwin::internal::DefaultGuiFont();
    view.rects.clear();
    for (const DmxMenu_::Item& item : view.menu->items) {
        int w = 0, h = kPlainHeight;
        if (IsSeparator(item)) {
            h = kSeparatorHeight;
        } else if (item.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT m{ODT_MENU, 0, static_cast<UINT>(item.id), 0, 0, item.data};
            SendMessageA(view.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&m));
            w = static_cast<int>(m.itemWidth);
            h = std::max(1, static_cast<int>(m.itemHeight));
        } else {
            w = dmxwin::internal::MeasureText(font, item.text) + 40;
        }
        width = std::max(width, w);
        view.rects.push_back(RECT{2, y, 0, y + h});
        y += h;
    }
    for (RECT& r : view.rects)
        r.right = 2 + width;
    return SIZE{width + 4, y + 2};
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Draws one item. Owner-drawn items go to the owner: the whole item (ODA_DRAWENTIRE) or only
// the change of its highlight (ODA_SELECT); plain items are always drawn whole.
void PaintItem(const View& view, HDC dc, std::size_t i, UINT action)
{
    const DmxMenu_::Item* found = view.item(static_cast<int>(i));
    if (!found)
        return;
    const DmxMenu_::Item& item = *found;
    const RECT r = view.rects[i];
    const bool selected = static_cast<int>(i) == view.selected;
    if (IsSeparator(item)) {
        const int y = (r.top + r.bottom) / 2;
        Line(dc, r.left + 1, y, r.right - 1, y, RGB(128, 128, 128));
        Line(dc, r.left + 1, y + 1, r.right - 1, y + 1, RGB(255, 255, 255));
        return;
    }
    if (item.flags & MF_OWNERDRAW) {
        // The owner draws in the menu's colours: grey text for a greyed item.
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, (item.flags & MF_GRAYED) ? RGB(128, 128, 128) : RGB(0, 0, 0));
        UINT state = selected ? ODS_SELECTED : 0;
        if (item.flags & MF_GRAYED)
            state |= ODS_GRAYED;
        if (item.flags & MF_CHECKED)
            state |= ODS_CHECKED;
        DRAWITEMSTRUCT d{ODT_MENU, 0,     static_cast<UINT>(item.id),
                         action,   state, reinterpret_cast<HWND>(view.menu),
                         dc,       r,     item.data};
        SendMessageA(view.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d));
        return;
    }
    HBRUSH fill = selected ? CreateSolidBrush(kHighlight) : CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &r, fill);
    DeleteObject(fill);
    const COLORREF ink = (item.flags & MF_GRAYED) ? RGB(128, 128, 128)
                         : selected               ? RGB(255, 255, 255)
                                                  : RGB(0, 0, 0);
    if (item.flags & MF_CHECKED) {
        // The system check mark: a tick at the item's left.
        const int cy = (r.top + r.bottom) / 2;
        for (int k = 0; k < 2; ++k) {
            Line(dc, r.left + 5, cy - 1 + k, r.left + 8, cy + 2 + k, ink);
            Line(dc, r.left + 8, cy + 2 + k, r.left + 14, cy - 4 + k, ink);
        }
    }
    HGDIOBJ oldFont = SelectObject(dc, dmxwin::internal::DefaultGuiFont());
    const COLORREF oldText = SetTextColor(dc, ink);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT text{r.left + 20, r.top, r.right - 16, r.bottom};
    DrawTextA(dc, item.text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER);
    if (item.flags & MF_POPUP) {
        RECT arrow{r.right - 14, r.top, r.right - 2, r.bottom};
        DrawTextA(dc, ">", -1, &arrow, DT_SINGLELINE | DT_VCENTER);
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    SelectObject(dc, oldFont);
}

void PaintView(HWND window, HDC dc)
{
    auto found = Views().find(window);
    if (found == Views().end() || !Live(found->second.menu))
        return;
    const View& view = found->second;
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1)));
    FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (std::size_t i = 0; i < view.rects.size(); ++i)
        PaintItem(view, dc, i, ODA_DRAWENTIRE);
}

LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PaintView(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Opens a pop-up window for a menu at a screen point.
HWND OpenView(HMENU menu, HWND owner, int x, int y)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = kPopupClass;
    RegisterClassA(&wc);
    View view;
    view.menu = menu;
    view.owner = owner;
    const SIZE size = Layout(view);
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - size.cx));
    y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - size.cy));
    HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, "", WS_POPUP,
                                  x, y, size.cx, size.cy, nullptr, nullptr, nullptr, nullptr);
    if (!window)
        return nullptr;
    Views()[window] = view;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    return window;
}

void CloseView(HWND window)
{
    Views().erase(window);
    DestroyWindow(window);
}

// The positions leading to the item with the command (through submenus); empty when none.
bool FindCommand(HMENU menu, UINT_PTR command, std::vector<int>& path, int depth)
{
    if (!Live(menu) || depth > 32)
        return false;
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const DmxMenu_::Item& item = menu->items[i];
        path.push_back(static_cast<int>(i));
        if (item.flags & MF_POPUP) {
            if (FindCommand(item.submenu, command, path, depth + 1))
                return true;
        } else if (!IsSeparator(item) && item.id == command) {
            return true;
        }
        path.pop_back();
    }
    return false;
}

// An item's text as the user reads it: the '&' marking a mnemonic left out ("&&" is one '&'),
// blanks before and after left out.
std::string ShownText(const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    const std::size_t first = shown.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return shown.substr(first, shown.find_last_not_of(' ') - first + 1);
}

// The positions leading through items of these texts (submenu titles, then the command) and
// the command found at the end; false when a text is not in its menu or the last is no command.
// When the texts lead nowhere, *missing says which text was not found and lists the items that
// are there at that level.
bool FindItemPath(HMENU menu, const std::vector<std::string>& texts, std::vector<int>& path, UINT_PTR* command,
                  std::string* missing)
{
    for (std::size_t level = 0; level < texts.size(); ++level) {
        if (!Live(menu))
            return false;
        const bool last = level + 1 == texts.size();
        int found = -1;
        for (std::size_t i = 0; i < menu->items.size() && found < 0; ++i) {
            const DmxMenu_::Item& item = menu->items[i];
            if (!IsSeparator(item) && ShownText(item.text) == texts[level] &&
                ((item.flags & MF_POPUP) != 0) != last)
                found = static_cast<int>(i);
        }
        if (found < 0) {
            if (missing) {
                *missing = "\"" + texts[level] + "\" is not " + (level == 0 ? "in the menu" : "in its submenu") +
                           (last ? "" : " as a submenu") + "; the items there:";
                int listed = 0;
                for (const DmxMenu_::Item& item : menu->items) {
                    if (IsSeparator(item) || ShownText(item.text).empty())
                        continue;
                    if (++listed > 40) {
                        *missing += " ...";
                        break;
                    }
                    *missing += std::string(listed > 1 ? "," : "") + " \"" + ShownText(item.text) + "\"" +
                                ((item.flags & MF_POPUP) ? " (submenu)" : "");
                }
            }
            return false;
        }
        path.push_back(found);
        const DmxMenu_::Item& item = menu->items[static_cast<std::size_t>(found)];
        if (last)
            *command = item.id;
        else
            menu = item.submenu;
    }
    return !texts.empty();
}

std::string SubmenuShotPath(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path + "-submenu" : path.substr(0, dot) + "-submenu" + path.substr(dot);
}


// ---- Tracking ----------------------------------------------------------------------------

bool Choosable(const DmxMenu_::Item& item)
{
    return !IsSeparator(item) && !(item.flags & (MF_POPUP | MF_GRAYED | MF_DISABLED));
}

// The modal loop of an open menu: the pop-up windows from the outermost in, the highlighted
// item of each, and the outcome.
struct Tracker {
    HWND owner = nullptr;
    UINT flags = 0;
    std::vector<HWND> open;
    UINT_PTR chosen = 0;
    bool done = false;

    View* at(std::size_t level)
    {
        if (level >= open.size())
            return nullptr;
        auto found = Views().find(open[level]);
        return found == Views().end() || !Live(found->second.menu) ? nullptr : &found->second;
    }

    // Moves the highlight of a level; the owner redraws the two owner-drawn items that change
    // (ODA_SELECT), plain items are drawn again.
    void select(std::size_t level, int index)
    {
        View* view = at(level);
        if (!view || view->selected == index)
            return;
        if (index >= static_cast<int>(view->rects.size()))
            return;
        const int old = view->selected;
        view->selected = index;
        HDC dc = GetDC(open[level]);
        if (old >= 0 && old < static_cast<int>(view->rects.size()))
            PaintItem(*view, dc, static_cast<std::size_t>(old), ODA_SELECT);
        if (index >= 0)
            PaintItem(*view, dc, static_cast<std::size_t>(index), ODA_SELECT);
        ReleaseDC(open[level], dc);
    }

    // Closes the submenus below a level.
    void closeBelow(std::size_t level)
    {
        while (open.size() > level + 1) {
            CloseView(open.back());
            open.pop_back();
        }
    }

    // Opens the submenu of the highlighted item of a level beside its title; false when the item
    // holds none.
    bool openSubmenu(std::size_t level)
    {
        View* view = at(level);
        if (!view || view->selected < 0 || open.size() > 32)
            return false;
        const DmxMenu_::Item* item = view->item(view->selected);
        if (!item || !(item->flags & MF_POPUP) || !Live(item->submenu))
            return false;
        const HMENU submenu = item->submenu;
        const RECT r = view->rects[static_cast<std::size_t>(view->selected)];
        if (open.size() > level + 1 && at(level + 1) && at(level + 1)->menu == submenu)
            return true;
        closeBelow(level);
        RECT box;
        GetWindowRect(open[level], &box);
        HWND sub = OpenView(submenu, owner, box.right - 2, box.top + r.top - 2);
        if (!sub)
            return false;
        open.push_back(sub);
        return true;
    }

    // The deepest level with a highlighted item: the one the keys act on.
    std::size_t active()
    {
        for (std::size_t level = open.size(); level-- > 0;) {
            View* view = at(level);
            if (view && view->selected >= 0)
                return level;
        }
        return 0;
    }

    // The next item that is not a separator, going round; -1 when there is none.
    int step(std::size_t level, int direction)
    {
        View* view = at(level);
        if (!view)
            return -1;
        const int n = static_cast<int>(std::min(view->menu->items.size(), view->rects.size()));
        int i = view->selected;
        for (int k = 0; k < n; ++k) {
            i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
            const DmxMenu_::Item* item = view->item(i);
            if (item && !IsSeparator(*item))
                return i;
        }
        return -1;
    }

    // Carries out an item: a command is chosen; a submenu opens with its first item highlighted.
    void execute(std::size_t level, int index)
    {
        if (!at(level) || !at(level)->item(index))
            return;
        closeBelow(level);
        select(level, index);
        // Looked up again: drawing the highlight may have let the owner change the menu.
        const View* view = at(level);
        const DmxMenu_::Item* item = view ? view->item(index) : nullptr;
        if (!item)
            return;
        if (item->flags & MF_POPUP) {
            if (openSubmenu(level))
                select(level + 1, step(level + 1, 1));
        } else if (Choosable(*item)) {
            chosen = item->id;
            done = true;
        }
    }

    // The innermost level whose window holds a screen point, and the item there (-1 on none);
    // false when the point is outside every level.
    bool hit(POINT screen, std::size_t* level, int* index)
    {
        for (std::size_t l = open.size(); l-- > 0;) {
            RECT box;
            GetWindowRect(open[l], &box);
            if (!PtInRect(&box, screen))
                continue;
            *level = l;
            *index = -1;
            View* view = at(l);
            const POINT p{screen.x - box.left, screen.y - box.top};
            for (std::size_t i = 0; view && i < view->rects.size(); ++i)
                if (PtInRect(&view->rects[i], p))
                    *index = static_cast<int>(i);
            return true;
        }
        return false;
    }

    void mouse(const MSG& msg)
    {
        std::size_t level = 0;
        int index = -1;
        const bool inside = hit(msg.pt, &level, &index);
        switch (msg.message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
            if (!inside) {
                // A press outside the menu closes it; the press goes nowhere else.
                done = true;
                return;
            }
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            const bool chooses = msg.message == WM_LBUTTONUP || (flags & TPM_RIGHTBUTTON);
            View* view = inside && index >= 0 ? at(level) : nullptr;
            const DmxMenu_::Item* item = view ? view->item(index) : nullptr;
            if (chooses && item && Choosable(*item)) {
                chosen = item->id;
                done = true;
            }
            return;
        }
        case WM_MOUSEMOVE: break;
        default: return;
        }
        // Moving or pressing over an item highlights it and opens the submenu it holds.
        if (!inside || index < 0)
            return;
        View* view = at(level);
        if (view && view->selected != index)
            closeBelow(level);
        select(level, index);
        openSubmenu(level);
    }

    void key(const MSG& msg)
    {
        const std::size_t level = active();
        switch (msg.wParam) {
        case VK_DOWN:
        case VK_UP:
            closeBelow(level);
            select(level, step(level, msg.wParam == VK_DOWN ? 1 : -1));
            return;
        case VK_RIGHT: {
            View* view = at(level);
            if (view && view->selected >= 0 && openSubmenu(level))
                select(level + 1, step(level + 1, 1));
            return;
        }
        case VK_LEFT:
            if (open.size() > 1)
                closeBelow(open.size() - 2);
            return;
        case VK_ESCAPE:
            if (open.size() > 1)
                closeBelow(open.size() - 2);
            else
                done = true;
            return;
        case VK_RETURN: {
            View* view = at(level);
            if (view)
                execute(level, view->selected);
            return;
        }
        default: {
            MSG copy = msg;
            TranslateMessage(&copy);
        }
        }
    }

    // A typed character: the items whose text marks it with '&'. One such item is carried out;
    // several take the highlight in turn. Without one the owner is asked (WM_MENUCHAR).
    void character(unsigned ch)
    {
        if (ch < 32)
            return;
        const std::size_t level = active();
        View* view = at(level);
        if (!view)
            return;
        std::vector<int> matches;
        const int wanted = std::tolower(static_cast<int>(ch & 0xff));
        for (std::size_t i = 0; i < view->menu->items.size(); ++i) {
            const DmxMenu_::Item& item = view->menu->items[i];
            if (IsSeparator(item) || (item.flags & MF_OWNERDRAW))
                continue;
            const std::size_t amp = item.text.find('&');
            if (amp != std::string::npos && amp + 1 < item.text.size() &&
                std::tolower(static_cast<unsigned char>(item.text[amp + 1])) == wanted)
                matches.push_back(static_cast<int>(i));
        }
        if (matches.size() == 1) {
            execute(level, matches[0]);
            return;
        }
        if (!matches.empty()) {
            auto next = std::upper_bound(matches.begin(), matches.end(), view->selected);
            closeBelow(level);
            select(level, next == matches.end() ? matches.front() : *next);
            return;
        }
        const HMENU menu = view->menu;
        const LRESULT answer = SendMessageA(owner, WM_MENUCHAR,
                                            MAKEWPARAM(ch & 0xffff, menu->popup ? MF_POPUP : 0),
                                            reinterpret_cast<LPARAM>(menu));
        view = at(level);
        if (!view || view->menu != menu)
            return;
        const int item = static_cast<int>(LOWORD(answer));
        switch (HIWORD(answer)) {
        case MNC_CLOSE: done = true; break;
        case MNC_EXECUTE: execute(level, item); break;
        case MNC_SELECT:
            if (item < static_cast<int>(view->menu->items.size())) {
                closeBelow(level);
                select(level, item);
            }
            break;
        default: break;
        }
    }

    // Chooses the command given by its id or, when texts are given, by the items of these
    // texts, opening the submenus down to it with the way highlighted; false, with a script
    // error noted, when it is not in the menu or greyed.
    bool choose(HMENU menu, UINT_PTR command, const std::vector<std::string>& texts)
    {
        std::string named = "menu command " + std::to_string(command);
        if (!texts.empty()) {
            named = "menu item";
            for (const std::string& text : texts)
                named += " \"" + text + "\"";
        }
        std::vector<int> path;
        std::string missing;
        const bool found = texts.empty() ? FindCommand(menu, command, path, 0)
                                         : FindItemPath(menu, texts, path, &command, &missing);
        if (!found) {
            // What is missing names the item itself: said once, after the whole way to it when
            // that is longer.
            if (missing.empty())
                dmxwin::internal::NoteScriptError(named + " is not in the menu");
            else if (texts.size() == 1)
                dmxwin::internal::NoteScriptError("menu item " + missing);
            else
                dmxwin::internal::NoteScriptError(named + ": " + missing);
            return false;
        }
        closeBelow(0);
        for (std::size_t level = 0; level < path.size(); ++level) {
            select(level, path[level]);
            if (level + 1 < path.size() && !openSubmenu(level))
                break;
        }
        const View* innermost = at(open.size() - 1);
        const DmxMenu_::Item* target = innermost ? innermost->item(path.back()) : nullptr;
        if (open.size() != path.size() || !target || !Choosable(*target)) {
            dmxwin::internal::NoteScriptError(named + " is greyed");
            return false;
        }
        chosen = command;
        return true;
    }

    // Queued input has run out: the next answer chooses a command (0 closes), opening the
    // submenus down to it; its screenshot and inspection see the menu as it then stands.
    void answer(HMENU menu, const dmxwin::DialogAnswer& a)
    {
        if (a.button != 0 || !a.menuPath.empty())
            choose(menu, static_cast<UINT_PTR>(a.button), a.menuPath);
        if (!a.screenshotPath.empty()) {
            std::string error;
            if (!dmxwin::SaveWindowPNG(open.front(), a.screenshotPath, &error))
                dmxwin::internal::NoteScriptError(error);
            if (open.size() > 1 && !dmxwin::SaveWindowPNG(open.back(), SubmenuShotPath(a.screenshotPath), &error))
                dmxwin::internal::NoteScriptError(error);
        }
        if (a.inspect)
            a.inspect(open.back());
        done = true;
    }

    bool alive()
    {
        for (std::size_t level = 0; level < open.size(); ++level)
            if (!at(level))
                return false;
        return !open.empty();
    }
};

// The menu being tracked, for the scripted user's menu choices performed as input.
struct OpenMenu;
OpenMenu*& CurrentOpenMenu()
{
    static OpenMenu* current = nullptr;
    return current;
}
struct OpenMenu {
    Tracker* tracker;
    HMENU menu;
    OpenMenu* outer;
    OpenMenu(Tracker* t, HMENU m) : tracker(t), menu(m), outer(CurrentOpenMenu()) { CurrentOpenMenu() = this; }
    ~OpenMenu() { CurrentOpenMenu() = outer; }
    OpenMenu(const OpenMenu&) = delete;
    OpenMenu& operator=(const OpenMenu&) = delete;
};

}  // namespace

namespace dmxwin {
namespace internal {
bool ChooseOpenMenuItem(const std::vector<std::string>& texts)
{
    OpenMenu* open = CurrentOpenMenu();
    if (!open || !open->tracker->alive()) {
        NoteScriptError("choose: no menu is open");
        return false;
    }
    // The menu closes either way: a choice that failed leaves nothing chosen.
    open->tracker->done = true;
    return open->tracker->choose(open->menu, 0, texts);
}
}  // namespace internal
}  // namespace dmxwin

HMENU CreateMenu()
{
    return NewMenu(false);
}
HMENU CreatePopupMenu()
{
    return NewMenu(true);
}
BOOL IsMenu(HMENU menu)
{
    return Live(menu) ? TRUE : FALSE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text)
{
    if (!Live(menu))
        return FALSE;
    DmxMenu_::Item item;
    item.flags = flags;
    if (flags & MF_POPUP) {
        HMENU sub = reinterpret_cast<HMENU>(id);
        if (!Live(sub) || sub == menu)
            return FALSE;
        item.submenu = sub;
    } else {
        item.id = id;
    }
    if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(text);
    else if (text && !(flags & MF_SEPARATOR))
        item.text = text;
    menu->items.push_back(item);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    if (!Live(menu) || position < 0 || position >= static_cast<int>(menu->items.size()))
        return nullptr;
    return menu->items[static_cast<std::size_t>(position)].submenu;
}

int GetMenuItemCount(HMENU menu)
{
    return Live(menu) ? static_cast<int>(menu->items.size()) : -1;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    if (!Live(menu))
        return FALSE;
    if (flags & MF_BYPOSITION) {
        if (position >= menu->items.size())
            return FALSE;
        menu->items.erase(menu->items.begin() + position);
        return TRUE;
    }
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        if (!(menu->items[i].flags & MF_POPUP) && menu->items[i].id == position) {
            menu->items.erase(menu->items.begin() + static_cast<std::ptrdiff_t>(i));
            return TRUE;
        }
    }
    return FALSE;
}

BOOL DestroyMenu(HMENU menu)
{
    if (!Live(menu))
        return FALSE;
    Menus().erase(menu);
    for (const DmxMenu_::Item& item : menu->items)
        if (item.submenu)
            DestroyMenu(item.submenu);
    delete menu;
    return TRUE;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags)
{
    if (!Live(menu) || !(flags & MF_BYPOSITION) || item >= menu->items.size())
        return 0;
    const std::string& text = menu->items[item].text;
    if (buffer && size > 0) {
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(text.size());
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info)
{
    if (!Live(menu) || !info || info->cbSize < sizeof(MENUITEMINFOA) || info->fMask != MIIM_STRING)
        return FALSE;
    DmxMenu_::Item* target = nullptr;
    if (byPosition) {
        if (item < menu->items.size())
            target = &menu->items[item];
    } else {
        for (DmxMenu_::Item& candidate : menu->items)
            if (!(candidate.flags & MF_POPUP) && !IsSeparator(candidate) && candidate.id == item && !target)
                target = &candidate;
    }
    if (!target || IsSeparator(*target))
        return FALSE;
    target->text = info->dwTypeData ? info->dwTypeData : "";
    return TRUE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    if (!Live(menu) || !(flags & MF_BYPOSITION) || item >= menu->items.size())
        return static_cast<UINT>(-1);
    return menu->items[item].flags;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    if (!Live(menu) || position < 0 || position >= static_cast<int>(menu->items.size()))
        return static_cast<UINT>(-1);
    const DmxMenu_::Item& item = menu->items[static_cast<std::size_t>(position)];
    return (item.flags & MF_POPUP) ? static_cast<UINT>(-1) : static_cast<UINT>(item.id);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    if (!Live(menu))
        return FALSE;
    Tracker tracker;
    tracker.owner = owner;
    tracker.flags = flags;
    HWND top = OpenView(menu, owner, x, y);
    if (!top)
        return FALSE;
    tracker.open.push_back(top);
    OpenMenu openMenu{&tracker, menu};
    // The menu takes the mouse: every mouse message comes to its window, keys to its loop.
    SetCapture(top);
    dmxwin::internal::AnswerWaiter waiting(true);
    while (!tracker.done && tracker.alive()) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
                tracker.mouse(msg);
            } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
                tracker.key(msg);
            } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
                tracker.character(static_cast<unsigned>(msg.wParam));
            } else if (msg.message != WM_KEYUP && msg.message != WM_SYSKEYUP) {
                DispatchMessageA(&msg);
            }
            continue;
        }
        if (tracker.done)
            break;  // a scripted menu choice was performed
        if (!dmxwin::internal::AnswerReady(true) &&
            dmxwin::PendingInputs() > 0) {  // an answer ready is taken first
            Sleep(10);                      // the scripted user is waiting
            continue;
        }
        dmxwin::DialogAnswer answer;
        if (dmxwin::TakeAnswer(&answer) && tracker.alive())
            tracker.answer(menu, answer);
        break;
    }
    if (GetCapture() == top)
        ReleaseCapture();
    const UINT_PTR chosen = tracker.chosen;
    for (auto it = tracker.open.rbegin(); it != tracker.open.rend(); ++it)
        CloseView(*it);
    dmxwin::internal::ForgetLastClick();
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen && owner)
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen != 0 ? TRUE : FALSE;
}
