#include "platform/win/win_menus.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/win/scripted_user.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_gdi_internal.h"
#include "platform/win/win_window_internal.h"

namespace dmxwin {
namespace internal {
void NoteScriptError(const std::string& error);
}  // namespace internal
}  // namespace dmxwin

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

void PaintView(HWND window, HDC dc)
{
    auto found = Views().find(window);
    if (found == Views().end())
        return;
    View& view = found->second;
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1)));
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FrameRect(dc, &client, black);
    HFONT font = dmxwin::internal::DefaultGuiFont();
    for (std::size_t i = 0; i < view.menu->items.size(); ++i) {
        const DmxMenu_::Item& item = view.menu->items[i];
        const RECT r = view.rects[i];
        const bool selected = static_cast<int>(i) == view.selected;
        if (IsSeparator(item)) {
            const int y = (r.top + r.bottom) / 2;
            Line(dc, r.left + 1, y, r.right - 1, y, RGB(128, 128, 128));
            Line(dc, r.left + 1, y + 1, r.right - 1, y + 1, RGB(255, 255, 255));
            continue;
        }
        if (item.flags & MF_OWNERDRAW) {
            // The owner draws in the menu's colours.
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            SetTextColor(dc, RGB(0, 0, 0));
            UINT state = selected ? ODS_SELECTED : 0;
            if (item.flags & MF_GRAYED)
                state |= ODS_GRAYED;
            if (item.flags & MF_CHECKED)
                state |= ODS_CHECKED;
            DRAWITEMSTRUCT d{ODT_MENU,
                             0,
                             static_cast<UINT>(item.id),
                             ODA_DRAWENTIRE,
                             state,
                             reinterpret_cast<HWND>(view.menu),
                             dc,
                             r,
                             item.data};
            SendMessageA(view.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d));
            continue;
        }
        if (selected) {
            HBRUSH fill = CreateSolidBrush(kHighlight);
            FillRect(dc, &r, fill);
            DeleteObject(fill);
        }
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
        HGDIOBJ oldFont = SelectObject(dc, font);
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
    HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP, x, y, size.cx,
                                  size.cy, nullptr, nullptr, nullptr, nullptr);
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

std::string SubmenuShotPath(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path + "-submenu" : path.substr(0, dot) + "-submenu" + path.substr(dot);
}

}  // namespace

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
    std::vector<HWND> open;
    HWND top = OpenView(menu, owner, x, y);
    if (!top)
        return FALSE;
    open.push_back(top);
    UINT_PTR chosen = 0;
    dmxwin::DialogAnswer answer;
    if (dmxwin::TakeAnswer(&answer) && answer.button != 0) {
        const UINT_PTR command = static_cast<UINT_PTR>(answer.button);
        std::vector<int> path;
        if (!FindCommand(menu, command, path, 0)) {
            dmxwin::internal::NoteScriptError("menu command " + std::to_string(answer.button) +
                                              " is not in the menu");
        } else {
            // Open the submenus down to the command, each beside its title, and highlight the way.
            HMENU current = menu;
            for (std::size_t level = 0; level < path.size(); ++level) {
                View& view = Views()[open.back()];
                view.selected = path[level];
                InvalidateRect(open.back(), nullptr, TRUE);
                UpdateWindow(open.back());
                const DmxMenu_::Item& item = current->items[static_cast<std::size_t>(path[level])];
                if (!(item.flags & MF_POPUP))
                    break;
                RECT box;
                GetWindowRect(open.back(), &box);
                const RECT& r = view.rects[static_cast<std::size_t>(path[level])];
                HWND sub = OpenView(item.submenu, owner, box.right - 2, box.top + r.top - 2);
                if (!sub)
                    break;
                open.push_back(sub);
                current = item.submenu;
            }
            const DmxMenu_::Item& target = current->items[static_cast<std::size_t>(path.back())];
            if (target.flags & (MF_GRAYED | MF_DISABLED)) {
                dmxwin::internal::NoteScriptError("menu command " + std::to_string(answer.button) + " is greyed");
            } else {
                chosen = command;
            }
        }
        if (!answer.screenshotPath.empty()) {
            std::string error;
            if (!dmxwin::SaveWindowPNG(top, answer.screenshotPath, &error))
                dmxwin::internal::NoteScriptError(error);
            if (open.size() > 1 &&
                !dmxwin::SaveWindowPNG(open.back(), SubmenuShotPath(answer.screenshotPath), &error))
                dmxwin::internal::NoteScriptError(error);
        }
        if (answer.inspect)
            answer.inspect(open.back());
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        CloseView(*it);
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen && owner)
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen != 0 ? TRUE : FALSE;
}
