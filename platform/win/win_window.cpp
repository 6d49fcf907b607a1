// Windows, classes, atoms, properties, focus, capture and metrics of the headless Win32 layer.
#include "platform/win/win_window.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <strings.h>

#include "platform/win/scripted_user.h"
#include "platform/win/win_cursor.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_internal.h"
#include "platform/win/win_system.h"
#include "platform/win/win_window_internal.h"

namespace dmxwin {
namespace internal {
// Keeps window classes, the window tree, atoms, focus, capture and activation in one process-wide
// State and drives windows by sending them messages. CreateWindowExA looks up a class, links the
// new window into its parent or the top-level z-order and sends the creation messages;
// DestroyWindow takes the tree apart again. A handle is the address of an object that stays
// allocated, so W can test old handles against the live set. Handlers may destroy windows, which
// is why W is asked again after sends. Child rectangles are relative to the parent's client area,
// and ClientPlacement and ClientToScreen turn them into surface and screen positions.
void RegisterControlClasses(std::map<std::string, WindowClass>& classes);
// DestroyWindow calls this and ForgetWindowTimers for each window that died, once the handle has
// left the live set.
void ForgetWindowMessages(HWND window);
void ForgetWindowTimers(HWND window);
}  // namespace internal
}  // namespace dmxwin

using dmxwin::internal::WindowClass;

namespace {

// Height in pixels that FrameInsets adds above the client area for a caption; GetSystemMetrics
// reports the same number, so program layout and real frames agree.
const int kCaption = 19;
const int kMenuBar = 19;

struct State {
    // Windows point straight at the entries. A std::map keeps its nodes in place when others come
    // and go, so an entry may be erased only when no live window uses it.
    std::map<std::string, WindowClass> classes;  // key: lower-case name
    // The single test of whether a handle is valid; IsLiveWindow looks here before anything is
    // read through the pointer.
    std::set<HWND> live;
    // Entries stay after destruction, so an address is not reused for a later window and the
    // fields of a dead window can still be read.
    std::vector<std::unique_ptr<DmxWindow_>> all;       // every window ever made (handles stay unique)
    std::vector<HWND> topLevels;                        // z-order, first on top
    // The int counts how often the atom was added; GlobalDeleteAtom drops the entry when the count
    // reaches zero.
    std::map<std::string, std::pair<ATOM, int>> atoms;  // lower-case name -> atom, count
    // String atoms start at 0xC000, as in Win32, which keeps them above the integer atoms.
    ATOM nextAtom = 0xC000;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    int screenW = 1024;
    int screenH = 768;
    // Counts windows placed with CW_USEDEFAULT so that each one is shifted from the one before.
    int defaultPlacements = 0;
    bool systemClassesReady = false;
};

// The state is built on first use, so calls made while other static objects are being constructed
// still find it ready.
State& S()
{
    static State state;
    return state;
}

// Null gives an empty string. The cast to unsigned char is required because std::tolower is
// undefined for negative char values.
std::string Lower(const char* text)
{
    std::string out = text ? text : "";
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Integer names become "#" plus the number, so MAKEINTATOM(5) and the string "#5" meet in the same
// entry. String names ignore case. Callers rule out null first, since null would count as integer
// 0.
std::string PropertyKey(LPCSTR name)
{
    if (IS_INTRESOURCE(name)) {
        return "#" + std::to_string(LOWORD(reinterpret_cast<std::uintptr_t>(name)));
    }
    return Lower(name);
}

// Turns a handle into something that can be dereferenced: the window itself while it lives, null
// for null or destroyed handles.
DmxWindow_* W(HWND window)
{
    return dmxwin::internal::IsLiveWindow(window) ? window : nullptr;
}

// A window with WS_CHILD but no parent also counts as top-level. The argument is dereferenced at
// once, so it must not be null.
bool IsTopLevel(HWND window)
{
    return !(window->style & WS_CHILD) || !window->parent;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(window, message, wParam, lParam);
}

// Tells a new window its client size and its position. CreateWindowExA calls it after WM_CREATE
// has succeeded.
void SendSizeAndMove(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    Send(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    Send(window, WM_MOVE, 0, MAKELPARAM(window->rect.left, window->rect.top));
}

// Marks the whole subtree for painting and erasing. Entries of children that are already dead are
// stepped over.
void InvalidateTree(HWND window)
{
    window->invalid = true;
    window->eraseNeeded = true;
    for (HWND child : window->children) {
        if (W(child))
            InvalidateTree(child);
    }
}

// Only top-level windows own pixels here; a change of outer size gives a fresh white surface and
// marks the tree for repainting, because the old pixels are gone.
void ResizeSurface(HWND window)
{
    if (!IsTopLevel(window))
        return;
    // An inverted rectangle counts as size zero, so the pixel count cannot go negative.
    const int w = std::max(0, static_cast<int>(window->rect.right - window->rect.left));
    const int h = std::max(0, static_cast<int>(window->rect.bottom - window->rect.top));
    if (w != window->surface.width || h != window->surface.height) {
        // Pixels beyond a generous screen are not kept: such a window draws nothing there.
        try {
            window->surface.resize(std::min(w, 8192), std::min(h, 8192), 0x00ffffff);
        } catch (const std::bad_alloc&) {
            // When memory runs out the window lives on with an empty surface.
            window->surface.resize(0, 0, 0);
        }
        InvalidateTree(window);
    }
}

// A visible owner comes first, then the topmost visible window other than the one leaving. Null
// means nothing is left to activate. DestroyWindow passes a handle that is already dead, which
// works because its memory is kept.
HWND NextActiveCandidate(HWND leaving)
{
    if (leaving && W(leaving->owner) && leaving->owner->visible)
        return leaving->owner;
    for (HWND top : S().topLevels) {
        if (top != leaving && W(top) && top->visible)
            return top;
    }
    return nullptr;
}

// Returns null for a code without a text, which FormatMessageA turns into a failure.
const char* ErrorText(DWORD code)
{
    switch (code) {
    case ERROR_SUCCESS: return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND: return "The system cannot find the path specified.";
    case ERROR_ACCESS_DENIED: return "Access is denied.";
    case ERROR_INVALID_HANDLE: return "The handle is invalid.";
    case ERROR_NOT_ENOUGH_MEMORY: return "Not enough storage is available to process this command.";
    case ERROR_NO_MORE_FILES: return "There are no more files.";
    case ERROR_FILE_EXISTS: return "The file exists.";
    case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
    case ERROR_ALREADY_EXISTS: return "Cannot create a file when that file already exists.";
    case ERROR_INVALID_WINDOW_HANDLE: return "Invalid window handle.";
    case ERROR_CANNOT_FIND_WND_CLASS: return "Cannot find window class.";
    case ERROR_CLASS_ALREADY_EXISTS: return "Class already exists.";
    case ERROR_CLASS_DOES_NOT_EXIST: return "Class does not exist.";
    case ERROR_CLASS_HAS_WINDOWS: return "Class still has open windows.";
    case 1406: return "Cannot create a top-level child window.";
    case ERROR_RESOURCE_TYPE_NOT_FOUND: return "The specified resource type cannot be found in the image file.";
    case ERROR_RESOURCE_NAME_NOT_FOUND: return "The specified resource name cannot be found in the image file.";
    default: return nullptr;
    }
}

// Window procedure of the MDIClient class: the create and destroy messages become ordinary window
// calls, and the rest goes to DefWindowProcA.
LRESULT MdiClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MDICREATE) {
        const auto* mdi = reinterpret_cast<const MDICREATESTRUCTA*>(lParam);
        if (!mdi)
            return 0;
        // WS_CHILD is forced on so that the new window joins the client's children whatever style
        // was asked for. The MDICREATESTRUCTA itself travels as the creation parameter, and the
        // new handle is the message's result.
        HWND child = CreateWindowExA(WS_EX_MDICHILD, mdi->szClass, mdi->szTitle, mdi->style | WS_CHILD, mdi->x,
                                     mdi->y, mdi->cx, mdi->cy, window, nullptr,
                                     static_cast<HINSTANCE>(mdi->hOwner), const_cast<MDICREATESTRUCTA*>(mdi));
        return reinterpret_cast<LRESULT>(child);
    }
    if (message == WM_MDIDESTROY) {
        DestroyWindow(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A parent hears WM_DESTROY before its children and WM_NCDESTROY after them. Windows are only
// collected in gone, children ahead of parents, and stay live meanwhile, so handlers can still use
// their handles.
void DestroyTree(HWND window, std::vector<HWND>& gone)
{
    if (!W(window))
        return;
    Send(window, WM_DESTROY, 0, 0);
    // Handlers may change the child list, so the walk uses a copy and each handle is tested again
    // on entry.
    std::vector<HWND> children = window->children;
    for (HWND child : children)
        DestroyTree(child, gone);
    if (W(window)) {
        Send(window, WM_NCDESTROY, 0, 0);
        gone.push_back(window);
    }
}

}  // namespace

namespace dmxwin {
namespace internal {

// Discards the old pixels and fills the new size evenly. The product is formed in size_t so that
// large sides do not overflow int.
void Surface::resize(int w, int h, std::uint32_t fill)
{
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
}

bool IsLiveWindow(HWND window)
{
    return window && S().live.count(window) != 0;
}

// Climbs through parents until a top-level window is found; returns null for a dead handle or a
// broken chain. Owners are not followed.
HWND TopLevelOf(HWND window)
{
    while (W(window) && !IsTopLevel(window))
        window = window->parent;
    return W(window);
}

// Gives the thickness of each frame side. With WS_THICKFRAME and a caption the left, right and
// bottom are 4 and the top is 4 + 19 = 23; a menu bar raises the top to 42.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu)
{
    int border = 0;
    if (style & WS_THICKFRAME) {
        // The widest style wins, since a window may carry several of these bits at once.
        border = 4;
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        border = 3;
    } else if (style & WS_BORDER) {
        border = 1;
    }
    if (exStyle & WS_EX_CLIENTEDGE)
        border += 2;
    RECT r;
    r.left = r.right = r.bottom = border;
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a plain
    // bitwise test would give a caption to windows with just a border.
    r.top = border + ((style & WS_CAPTION) == WS_CAPTION ? kCaption : 0) + (menu ? kMenuBar : 0);
    return r;
}

// Finds the client origin relative to the top-level window's outer corner, plus the part of the
// client area that no ancestor cuts off. Each output pointer may be null. For a dead handle the
// origin is 0, 0 and the clip stays unbounded.
void ClientPlacement(HWND window, int* originX, int* originY, RECT* clip)
{
    // Walk up to the top-level window, collecting offsets and cutting the clip.
    std::vector<HWND> chain;
    for (HWND w = W(window); w; w = IsTopLevel(w) ? nullptr : W(w->parent))
        chain.push_back(w);
    int x = 0, y = 0;
    // Half of the integer range is as good as unbounded and leaves room for arithmetic on the
    // edges without overflow.
    RECT cut{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
    // Runs from the top-level window down to the target, because each child's position builds on
    // its parent's client origin.
    for (std::size_t i = chain.size(); i-- > 0;) {
        HWND w = chain[i];
        // For a top-level window id holds the menu handle, so nonzero means a menu bar. For a
        // child it is the control number and must not add one.
        RECT in = FrameInsets(w->style, w->exStyle, IsTopLevel(w) && w->id != 0);
        if (i + 1 == chain.size()) {
            x = in.left;
            y = in.top;
        } else {
            // Example: below a top-level origin of 4, 23, a child at 10, 20 with a border of 1 has
            // its client origin at 4 + 10 + 1 = 15 and 23 + 20 + 1 = 44.
            x += w->rect.left + in.left;
            y += w->rect.top + in.top;
        }
        RECT client{x, y, x + std::max<LONG>(0, w->rect.right - w->rect.left - in.left - in.right),
                    y + std::max<LONG>(0, w->rect.bottom - w->rect.top - in.top - in.bottom)};
        cut.left = std::max(cut.left, client.left);
        cut.top = std::max(cut.top, client.top);
        cut.right = std::min(cut.right, client.right);
        cut.bottom = std::min(cut.bottom, client.bottom);
    }
    // An intersection with nothing in common comes out inverted; it is folded into an empty
    // rectangle so that width and height are never negative.
    if (cut.right < cut.left)
        cut.right = cut.left;
    if (cut.bottom < cut.top)
        cut.bottom = cut.top;
    if (originX)
        *originX = x;
    if (originY)
        *originY = y;
    if (clip)
        *clip = cut;
}

const std::vector<HWND>& TopLevelWindows()
{
    return S().topLevels;
}

// Entry points that look up or register classes call this first. The flag makes the registration
// happen once.
void EnsureSystemClasses()
{
    State& s = S();
    if (s.systemClassesReady)
        return;
    s.systemClassesReady = true;
    WindowClass mdi;
    mdi.name = "MDIClient";
    // The system mark keeps the class through ResetWindows and makes UnregisterClassA refuse it.
    mdi.system = true;
    mdi.info.lpfnWndProc = MdiClientProc;
    s.classes["mdiclient"] = mdi;
    RegisterControlClasses(s.classes);
}

// Windows have to go before classes, because live windows point into the class map. The atom
// counter is not rewound, so new atoms keep getting fresh numbers.
void ResetWindows()
{
    State& s = S();
    // DestroyWindow edits the z-order, so the loop needs a copy. A window already gone along with
    // its owner is simply turned away.
    std::vector<HWND> tops = s.topLevels;
    for (HWND top : tops)
        DestroyWindow(top);
    s.focus = s.capture = s.active = nullptr;
    // Classes and atoms of the program go too: each test starts as a fresh process would.
    for (auto it = s.classes.begin(); it != s.classes.end();) {
        it = it->second.system ? std::next(it) : s.classes.erase(it);
    }
    s.atoms.clear();
    s.screenW = 1024;
    s.screenH = 768;
    s.defaultPlacements = 0;
}

}  // namespace internal

// Zero or negative sizes fall back to the default of 1024 by 768. Existing windows are neither
// moved nor told.
void SetScreenSize(int width, int height)
{
    S().screenW = width > 0 ? width : 1024;
    S().screenH = height > 0 ? height : 768;
}

}  // namespace dmxwin

// ---- Classes and atoms ------------------------------------------------------------------

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    // Class names are compared without case, and built-in classes are registered first so that a
    // program cannot take one of their names unnoticed.
    dmxwin::internal::EnsureSystemClasses();
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) ||
        !windowClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string key = Lower(windowClass->lpszClassName);
    if (S().classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    WindowClass entry;
    entry.info = *windowClass;
    entry.name = windowClass->lpszClassName;
    // The caller's strings may not outlive the call, so no pointer to them is kept.
    entry.info.lpszClassName = nullptr;  // the stored name is ours
    entry.info.lpszMenuName = nullptr;
    S().classes[key] = entry;
    // The prefix separates class atoms from the program's own: "MyWnd" is stored as
    // "#class:mywnd". UnregisterClassA builds the same string to remove it.
    return GlobalAddAtomA(("#class:" + key).c_str());
}

// Refuses built-in classes and classes that a live window still points to; erasing such an entry
// would leave the window with a dangling pointer.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    if (!className)
        return FALSE;
    const std::string key = Lower(className);
    auto it = S().classes.find(key);
    if (it == S().classes.end() || it->second.system) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    for (HWND window : S().live) {
        if (window->windowClass == &it->second) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    }
    S().classes.erase(it);
    ATOM atom = GlobalFindAtomA(("#class:" + key).c_str());
    if (atom)
        GlobalDeleteAtom(atom);
    return TRUE;
}

// Works for built-in classes too. The output may be null when just the existence of the class
// matters.
BOOL GetClassInfoA(HINSTANCE, LPCSTR className, LPWNDCLASSA out)
{
    dmxwin::internal::EnsureSystemClasses();
    if (!className)
        return FALSE;
    auto it = S().classes.find(Lower(className));
    if (it == S().classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (out) {
        *out = it->second.info;
        // The stored copy has no name pointer, so the caller gets its own string back, which stays
        // valid as long as the caller keeps it.
        out->lpszClassName = className;
    }
    return TRUE;
}

// Copies at most size - 1 characters and then ends the string: "Button" with size 4 gives "But"
// and returns 3.
int GetClassNameA(HWND window, LPSTR buffer, int size)
{
    if (!W(window) || !buffer || size <= 0)
        return 0;
    const std::string& name = window->windowClass ? window->windowClass->name : window->className;
    const int n = std::min<int>(static_cast<int>(name.size()), size - 1);
    std::memcpy(buffer, name.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

// Adding a name that exists raises its count and returns the same atom, so each add needs its own
// delete. Integer names are returned as their number and are not stored.
ATOM GlobalAddAtomA(LPCSTR name)
{
    if (!name)
        return 0;
    if (IS_INTRESOURCE(name))
        return LOWORD(reinterpret_cast<std::uintptr_t>(name));
    auto& atoms = S().atoms;
    const std::string key = Lower(name);
    auto it = atoms.find(key);
    if (it != atoms.end()) {
        ++it->second.second;
        return it->second.first;
    }
    const ATOM atom = S().nextAtom++;
    atoms[key] = std::make_pair(atom, 1);
    return atom;
}

// Looks up without touching the count; 0 means the name is unknown.
ATOM GlobalFindAtomA(LPCSTR name)
{
    if (!name)
        return 0;
    if (IS_INTRESOURCE(name))
        return LOWORD(reinterpret_cast<std::uintptr_t>(name));
    auto it = S().atoms.find(Lower(name));
    return it == S().atoms.end() ? 0 : it->second.first;
}

// Searches by number, as the map is ordered by name. Returns 0 when the atom was found, even if
// other uses keep it alive, and otherwise the atom it was given.
ATOM GlobalDeleteAtom(ATOM atom)
{
    auto& atoms = S().atoms;
    for (auto it = atoms.begin(); it != atoms.end(); ++it) {
        if (it->second.first == atom) {
            if (--it->second.second <= 0)
                atoms.erase(it);
            return 0;
        }
    }
    return atom;
}

// ---- Windows ----------------------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    // All checks come before the window object is made, so a refused call leaves nothing behind to
    // undo.
    dmxwin::internal::EnsureSystemClasses();
    State& s = S();
    if (!className || IS_INTRESOURCE(className)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    auto cls = s.classes.find(Lower(className));
    if (cls == s.classes.end()) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // A null parent is allowed for windows without WS_CHILD, but a handle that is no longer live
    // is an error.
    if (parent && !W(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if ((style & WS_CHILD) && !parent) {
        SetLastError(1406);
        return nullptr;
    }

    s.all.push_back(std::unique_ptr<DmxWindow_>(new DmxWindow_));
    HWND window = s.all.back().get();
    window->windowClass = &cls->second;
    window->className = cls->second.name;
    window->proc = cls->second.info.lpfnWndProc;
    // Visibility starts off and is switched on by ShowWindow at the end, so the creation messages
    // reach a window that does not yet count as visible.
    window->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    window->exStyle = exStyle;
    window->text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
    window->instance = instance;
    // The menu argument has two meanings: a menu handle for top-level windows and the control
    // number for children.
    window->id = reinterpret_cast<LONG_PTR>(menu);
    window->enabled = !(style & WS_DISABLED);
    const bool child = (style & WS_CHILD) != 0;
    if (child) {
        window->parent = parent;
    } else {
        // An owner is always a top-level window, so a child passed as parent is replaced by the
        // window at the top of its chain.
        window->owner = parent ? dmxwin::internal::TopLevelOf(parent) : nullptr;
    }
    // A default x replaces y as well. Steps of 22 pixels repeat after ten windows: the fourth has
    // step 66 and, when top-level, lands at 106, 106.
    if (x == CW_USEDEFAULT) {
        const int step = 22 * (s.defaultPlacements++ % 10);
        x = step + (child ? 0 : 40);
        y = step + (child ? 0 : 40);
    }
    // A default width replaces the height too; both become three quarters of the screen, 768 by
    // 576 at the default size.
    if (width == CW_USEDEFAULT) {
        width = s.screenW * 3 / 4;
        height = s.screenH * 3 / 4;
    }
    window->rect = RECT{x, y, x + width, y + height};
    // The window must be live and linked before the first message, because handlers already use
    // the handle.
    s.live.insert(window);
    if (child) {
        // Children are added at the back, so earlier siblings lie above later ones and win hit
        // tests, whereas a new top-level window goes to the front.
        parent->children.push_back(window);
    } else {
        s.topLevels.insert(s.topLevels.begin(), window);
        ResizeSurface(window);
    }

    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    // The handlers see the style as requested, including WS_VISIBLE, although the stored style
    // leaves that bit out.
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    // Zero from WM_NCCREATE or -1 from WM_CREATE cancels the creation. The handler may have
    // destroyed the window itself, so it is tested before being destroyed here.
    if (!Send(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        Send(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        if (W(window))
            DestroyWindow(window);
        // Set after the cleanup, so that an error left by the destruction messages does not
        // replace it.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!W(window))
        return nullptr;
    SendSizeAndMove(window);
    if (style & WS_VISIBLE)
        ShowWindow(window, SW_SHOW);
    SetLastError(ERROR_SUCCESS);
    // Handlers of the size, move and show messages can still end the window, and then the caller
    // gets null instead of a dead handle.
    return W(window);
}

// Owned windows go first, then the tree is told and collected, then each dead window leaves the
// shared state, and finally activation moves on.
BOOL DestroyWindow(HWND window)
{
    if (!W(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    State& s = S();
    // Owned windows go first.
    std::vector<HWND> owned;
    for (HWND top : s.topLevels) {
        if (top->owner == window)
            owned.push_back(top);
    }
    // The list was gathered beforehand because each of these calls removes entries from the
    // z-order. Their handlers may also destroy this window, hence the test that follows.
    for (HWND o : owned)
        DestroyWindow(o);
    if (!W(window))
        return TRUE;

    // Remembered now, because the cleanup below clears the active handle.
    const bool wasActive = s.active == window;
    // The parent must repaint the area the child covered; this has to happen while the child is
    // still linked and visible.
    if (window->visible && !IsTopLevel(window) && W(window->parent))
        InvalidateTree(window->parent);
    std::vector<HWND> gone;
    DestroyTree(window, gone);
    for (HWND w : gone) {
        // From here on W rejects the handle. Focus, capture and activation are cleared directly,
        // without messages to the dead window.
        s.live.erase(w);
        w->alive = false;
        dmxwin::internal::ForgetWindowMessages(w);
        dmxwin::internal::ForgetWindowTimers(w);
        if (s.focus == w)
            s.focus = nullptr;
        if (s.capture == w)
            s.capture = nullptr;
        if (s.active == w)
            s.active = nullptr;
        // Swapping with an empty vector really returns the memory, which matters because the
        // window object itself stays allocated.
        std::vector<std::uint32_t>().swap(w->surface.pixels);
        w->properties.clear();
        std::string().swap(w->text);
    }
    // Just the root of the destroyed tree is unlinked. Dead windows below it keep their old links,
    // so code that walks children has to test each one.
    if (W(window->parent)) {
        auto& siblings = window->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    s.topLevels.erase(std::remove(s.topLevels.begin(), s.topLevels.end(), window), s.topLevels.end());
    if (wasActive) {
        HWND next = NextActiveCandidate(window);
        if (next)
            SetActiveWindow(next);
    }
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    return W(window) != nullptr;
}

// Looks at ancestors through parent links and stops at the top-level window. A window is not its
// own child, and owned windows do not count.
BOOL IsChild(HWND parent, HWND window)
{
    if (!W(parent) || !W(window))
        return FALSE;
    for (HWND w = window; W(w) && !IsTopLevel(w); w = w->parent) {
        if (w->parent == parent)
            return TRUE;
    }
    return FALSE;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(window, message, wParam, lParam) : 0;
}

namespace {

// What the frame shows at a screen point: the client area, the close box, the rest of the
// caption, the border, or nothing of this window.
LRESULT FrameHit(HWND window, POINT screen)
{
    RECT outer;
    GetWindowRect(window, &outer);
    // Points are tested from the outside in: outer rectangle, client area, then the parts of the
    // frame.
    if (!PtInRect(&outer, screen))
        return HTNOWHERE;
    POINT client = screen;
    ScreenToClient(window, &client);
    RECT inner;
    GetClientRect(window, &inner);
    if (PtInRect(&inner, client))
        return HTCLIENT;
    RECT caption, close;
    const bool closeBox = dmxwin::internal::CaptionParts(window, &caption, &close);
    // The caption and close box rectangles are compared relative to the window's outer corner, not
    // to the client area.
    const POINT at{screen.x - outer.left, screen.y - outer.top};
    // Comes before the caption test, so the close box wins where the two overlap.
    if (closeBox && PtInRect(&close, at))
        return HTCLOSE;
    return PtInRect(&caption, at) ? HTCAPTION : HTBORDER;
}

// A press on the close box holds the mouse until the release, as Win32's does; a release inside
// the box asks the window to close (WM_SYSCOMMAND with SC_CLOSE, whose default is WM_CLOSE).
void TrackCloseBox(HWND window)
{
    SetCapture(window);
    bool released = false;
    // A message loop of its own that keeps other windows running. It ends when the window dies or
    // the capture goes elsewhere, both of which can happen inside a dispatched message.
    while (W(window) && GetCapture() == window) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            Sleep(10);
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The quit message was taken out of the queue here, so it is posted again for the loop
            // outside; otherwise the program would not end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONUP && msg.hwnd == window) {
            released = true;
            break;
        }
        // Other mouse messages are swallowed, so nothing else reacts to the mouse while the button
        // is held.
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (W(window) && GetCapture() == window)
        ReleaseCapture();
    POINT at;
    GetCursorPos(&at);
    // Closing needs a real release with the pointer still on the box. Losing the capture or
    // quitting leaves released false. The window is tested again because ReleaseCapture sends a
    // message.
    if (released && W(window) && FrameHit(window, at) == HTCLOSE)
        Send(window, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(at.x, at.y));
}

}  // namespace

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!W(window))
        return 0;
    switch (message) {
    // CreateWindowExA gives up on zero, so a procedure that passes this message on depends on TRUE
    // here.
    case WM_NCCREATE: return TRUE;
    case WM_NCHITTEST: return FrameHit(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCLOSE)
            TrackCloseBox(window);
        return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SYSCOMMAND:
        // Win32 uses the low four bits of the command internally, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            Send(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_SETTEXT: window->text = lParam ? reinterpret_cast<const char*>(lParam) : ""; return TRUE;
    // wParam counts the terminator: the text "Hello" with 4 copies "Hel" and returns 3.
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0)
            return 0;
        const std::size_t n = std::min<std::size_t>(window->text.size(), wParam - 1);
        std::memcpy(out, window->text.data(), n);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window->text.size());
    case WM_SETFONT: window->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(window->font);
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = window->windowClass ? window->windowClass->info.hbrBackground : nullptr;
        // Zero tells the sender that nothing was erased, as a class without a background brush
        // leaves that to the program.
        if (!brush)
            return 0;
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            HWND focus = GetFocus();
            // Focus already inside the window is left alone. SetFocus relies on this: it stores
            // the new focus before sending WM_ACTIVATE, and a child chosen there must not lose it
            // to its top-level window.
            if (!(focus == window || IsChild(window, focus)))
                SetFocus(window);
        }
        return 0;
    case WM_SETCURSOR:
        if (window->windowClass && window->windowClass->info.hCursor) {
            SetCursor(window->windowClass->info.hCursor);
            return TRUE;
        }
        return 0;
    // 1 is MA_ACTIVATE: the click activates the window and is still delivered.
    case WM_MOUSEACTIVATE: return 1;
    default: return 0;
    }
}

LRESULT DefMDIChildProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT DefFrameProcA(HWND window, HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// Zero can be a stored value or a failure; the last error is set on failure but not cleared on
// success.
LONG_PTR GetWindowLongA(HWND window, int index)
{
    if (!W(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_STYLE:
        // Creation and SetWindowLongA keep WS_VISIBLE out of the stored style, so it is added back
        // from the visible flag.
        return static_cast<LONG_PTR>(window->style | (window->visible ? WS_VISIBLE : 0) |
                                     (window->enabled ? 0 : WS_DISABLED));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
    case GWL_USERDATA: return window->userData;
    case GWL_ID: return window->id;
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(window->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(window));
    case DWL_MSGRESULT: return window->dialogResult;
    case DWL_DLGPROC: return window->dialogProc;
    case DWL_USER: return window->dialogUser;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

// Returns the former value, which a program that replaces GWL_WNDPROC needs in order to pass
// messages on through CallWindowProcA.
LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value)
{
    if (!W(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR previous = GetWindowLongA(window, index);
    switch (index) {
    case GWL_STYLE: {
        const DWORD style = static_cast<DWORD>(value);
        window->style = style & ~static_cast<DWORD>(WS_VISIBLE | WS_DISABLED);
        window->enabled = !(style & WS_DISABLED);
        if (((style & WS_VISIBLE) != 0) != window->visible) {
            // Flips just the flag: no WM_SHOWWINDOW is sent and nothing is marked for repainting,
            // unlike in ShowWindow.
            window->visible = (style & WS_VISIBLE) != 0;
        }
        break;
    }
    case GWL_EXSTYLE: window->exStyle = static_cast<DWORD>(value); break;
    case GWL_USERDATA: window->userData = value; break;
    case GWL_ID: window->id = value; break;
    case GWL_WNDPROC: window->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWL_HINSTANCE: window->instance = reinterpret_cast<HINSTANCE>(value); break;
    case DWL_MSGRESULT: window->dialogResult = value; break;
    case DWL_DLGPROC: window->dialogProc = value; break;
    case DWL_USER: window->dialogUser = value; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    return previous;
}

// Asks through WM_GETTEXT instead of reading the field, so a window procedure can supply its own
// text. SetWindowTextA goes through WM_SETTEXT for the same reason.
int GetWindowTextA(HWND window, LPSTR buffer, int size)
{
    if (!W(window) || !buffer || size <= 0)
        return 0;
    return static_cast<int>(Send(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND window)
{
    return W(window) ? static_cast<int>(Send(window, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    if (!W(window))
        return FALSE;
    Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return TRUE;
}

// For a child this is the parent, for a popup the owner. Other owned windows give null; GetWindow
// with GW_OWNER finds their owner.
HWND GetParent(HWND window)
{
    if (!W(window))
        return nullptr;
    if (window->style & WS_CHILD)
        return W(window->parent);
    return (window->style & WS_POPUP) ? W(window->owner) : nullptr;
}

// Moves a window between the child lists and the top-level z-order and keeps WS_CHILD in step. The
// rectangle's numbers stay the same and are from then on read relative to the new parent, or to
// the screen.
HWND SetParent(HWND window, HWND newParent)
{
    if (!W(window) || (newParent && !W(newParent)) || newParent == window)
        return nullptr;
    State& s = S();
    HWND old = (window->style & WS_CHILD) ? window->parent : nullptr;
    if (W(window->parent)) {
        auto& siblings = window->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    s.topLevels.erase(std::remove(s.topLevels.begin(), s.topLevels.end(), window), s.topLevels.end());
    if (newParent) {
        window->parent = newParent;
        window->style |= WS_CHILD;
        newParent->children.insert(newParent->children.begin(), window);
        InvalidateTree(newParent);
    } else {
        window->parent = nullptr;
        window->style &= ~static_cast<DWORD>(WS_CHILD);
        s.topLevels.insert(s.topLevels.begin(), window);
        // Comes after the style and parent changes, because ResizeSurface ignores a window that
        // still counts as a child.
        ResizeSurface(window);
    }
    // A former top-level window reports the desktop as its old parent, which sets success apart
    // from the null of a failure.
    return old ? old : GetDesktopWindow();
}

// A fixed object outside the live set: the handle is never null, but W rejects it, so IsWindow
// returns FALSE for it.
HWND GetDesktopWindow()
{
    static DmxWindow_ desktop;
    return &desktop;
}

// Changes the order alone; activation and painting are left to the callers. The front of each list
// is the top of the stack.
BOOL BringWindowToTop(HWND window)
{
    if (!W(window))
        return FALSE;
    if (IsTopLevel(window)) {
        auto& tops = S().topLevels;
        tops.erase(std::remove(tops.begin(), tops.end(), window), tops.end());
        tops.insert(tops.begin(), window);
    } else if (W(window->parent)) {
        auto& siblings = window->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
        siblings.insert(siblings.begin(), window);
    }
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (!W(window))
        return FALSE;
    RECT old = window->rect;
    RECT r = old;
    if (!(flags & SWP_NOMOVE)) {
        // The right and bottom edges are computed from the old left and top, so they must come
        // first: moving 10..110 to x = 30 gives 30..130.
        r.right = x + (r.right - r.left);
        r.bottom = y + (r.bottom - r.top);
        r.left = x;
        r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, cx);
        r.bottom = r.top + std::max(0, cy);
    }
    // HWND_TOP is the null handle, so callers that do not want a new order have to pass
    // SWP_NOZORDER, as MoveWindow does.
    if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST)) {
        BringWindowToTop(window);
    }
    const bool moved = r.left != old.left || r.top != old.top;
    const bool sized = (r.right - r.left) != (old.right - old.left) ||
                       (r.bottom - r.top) != (old.bottom - old.top);
    // Stored before any message goes out, so that handlers asking for the rectangle see the new
    // one.
    window->rect = r;
    if (sized)
        ResizeSurface(window);
    if (moved || sized) {
        // The parent is repainted too, since the child may have uncovered part of it.
        if (!IsTopLevel(window) && W(window->parent))
            InvalidateTree(window->parent);
        InvalidateTree(window);
    }
    if (sized) {
        RECT client;
        GetClientRect(window, &client);
        Send(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    // The WM_SIZE handler may have destroyed the window, so every later step tests it again.
    if (moved && W(window))
        Send(window, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
    if (W(window) && (flags & SWP_SHOWWINDOW))
        ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (W(window) && (flags & SWP_HIDEWINDOW))
        ShowWindow(window, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL)
{
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns whether the window was visible before, not whether the call worked. The flag changes
// before WM_SHOWWINDOW, so the handler already sees the new state.
BOOL ShowWindow(HWND window, int command)
{
    if (!W(window))
        return FALSE;
    const bool was = window->visible;
    const bool show = command != SW_HIDE;
    if (show != was) {
        window->visible = show;
        Send(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!W(window))
            return was;
        if (show) {
            InvalidateTree(window);
        } else if (!IsTopLevel(window) && W(window->parent)) {
            InvalidateTree(window->parent);
        }
    }
    // Sits outside the change test on purpose of effect: showing a window that is already visible
    // still raises and activates it, unless the command is one of the two that do not activate.
    if (IsTopLevel(window)) {
        State& s = S();
        if (show && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) {
            BringWindowToTop(window);
            SetActiveWindow(window);
        } else if (!show && s.active == window) {
            // The hidden window hands activation on. With no candidate, SetActiveWindow receives
            // null and clears the focus too.
            HWND next = NextActiveCandidate(window);
            SetActiveWindow(next);
        }
    } else if (!show && (S().focus == window || IsChild(window, S().focus))) {
        S().focus = nullptr;
    }
    return was ? TRUE : FALSE;
}

// A window is visible only if it and each parent up to the top-level window are; a visible child
// of a hidden parent gives FALSE.
BOOL IsWindowVisible(HWND window)
{
    for (HWND w = W(window); w; w = IsTopLevel(w) ? nullptr : W(w->parent)) {
        if (!w->visible)
            return FALSE;
    }
    return W(window) ? TRUE : FALSE;
}

// Returns whether the window was disabled before. When nothing changes, no message is sent; a
// window being disabled first gives up the focus and the capture.
BOOL EnableWindow(HWND window, BOOL enable)
{
    if (!W(window))
        return FALSE;
    const bool wasDisabled = !window->enabled;
    if (wasDisabled == !enable)
        return wasDisabled;
    window->enabled = enable != FALSE;
    if (!enable && (S().focus == window || IsChild(window, S().focus)))
        SetFocus(nullptr);
    if (!enable && (S().capture == window))
        ReleaseCapture();
    Send(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
    return W(window) && window->enabled ? TRUE : FALSE;
}

// The origin is 0, 0 and the size is what the frame leaves over: 200 by 100 with insets 4, 23, 4,
// 4 gives 192 by 73. Windows smaller than their frame get zero.
BOOL GetClientRect(HWND window, LPRECT rect)
{
    if (!W(window) || !rect)
        return FALSE;
    RECT in = dmxwin::internal::FrameInsets(window->style, window->exStyle, IsTopLevel(window) && window->id != 0);
    rect->left = 0;
    rect->top = 0;
    rect->right = std::max<LONG>(0, window->rect.right - window->rect.left - in.left - in.right);
    rect->bottom = std::max<LONG>(0, window->rect.bottom - window->rect.top - in.top - in.bottom);
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    if (!W(window) || !rect)
        return FALSE;
    *rect = window->rect;
    // A child's rectangle is relative to its parent's client area, so the parent's client origin
    // on the screen is added. A top-level rectangle is already in screen coordinates.
    if (!IsTopLevel(window)) {
        POINT origin{0, 0};
        ClientToScreen(window->parent, &origin);
        rect->left += origin.x;
        rect->right += origin.x;
        rect->top += origin.y;
        rect->bottom += origin.y;
    }
    return TRUE;
}

// The reverse of GetClientRect: a client of 192 by 73 with a thick frame and caption grows to 200
// by 100. The left and top edges move out, so they become negative when they start at zero.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    RECT in = dmxwin::internal::FrameInsets(style, exStyle, menu != FALSE);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

// Adds the top-level window's screen position to the offset that ClientPlacement measures from its
// outer corner.
BOOL ClientToScreen(HWND window, LPPOINT point)
{
    if (!W(window) || !point)
        return FALSE;
    HWND top = dmxwin::internal::TopLevelOf(window);
    int ox = 0, oy = 0;
    dmxwin::internal::ClientPlacement(window, &ox, &oy, nullptr);
    point->x += top->rect.left + ox;
    point->y += top->rect.top + oy;
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point)
{
    if (!W(window) || !point)
        return FALSE;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// A null window stands for the screen. Both client origins are converted to screen coordinates and
// each point moves by the difference: origins 104, 123 and 50, 60 shift by 54, 63.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT a{0, 0}, b{0, 0};
    if (from)
        ClientToScreen(from, &a);
    if (to)
        ClientToScreen(to, &b);
    const int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The shift is returned as two signed 16-bit halves, x in the low one; GET_X_LPARAM and
    // GET_Y_LPARAM recover negative values.
    return MAKELONG(static_cast<short>(dx), static_cast<short>(dy));
}

// Looks at direct children only, from the top of the stack. Null means the point is outside the
// client area, while the parent itself means that no child was hit. Right and bottom edges are
// exclusive.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags)
{
    if (!W(parent))
        return nullptr;
    RECT client;
    GetClientRect(parent, &client);
    if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom) {
        return nullptr;
    }
    for (HWND child : parent->children) {
        if (!W(child))
            continue;
        if ((flags & CWP_SKIPINVISIBLE) && !child->visible)
            continue;
        if ((flags & CWP_SKIPDISABLED) && !child->enabled)
            continue;
        const RECT& r = child->rect;
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return child;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

HWND WindowFromPoint(POINT point)
{
    for (HWND top : S().topLevels) {
        if (!W(top) || !top->visible)
            continue;
        const RECT& r = top->rect;
        if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom)
            continue;
        HWND found = top;
        // Goes one level deeper per turn. It stops at null, when the point lies on the frame of
        // the window found, or at the window itself, when no child fits. Disabled children are
        // passed over, so the hit goes to their parent.
        for (;;) {
            POINT local = point;
            ScreenToClient(found, &local);
            HWND deeper = ChildWindowFromPointEx(found, local, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
            if (!deeper || deeper == found)
                break;
            found = deeper;
        }
        return found;
    }
    return nullptr;
}

namespace {

// Visits each child before its own descendants; a false result from the procedure stops the whole
// walk, not just one branch.
bool EnumDescendants(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    std::vector<HWND> children = parent->children;
    for (HWND child : children) {
        if (!W(child))
            continue;
        if (!proc(child, lParam))
            return false;
        // The procedure may have destroyed the child it was given, so it is tested before going
        // into it.
        if (W(child) && !EnumDescendants(child, proc, lParam))
            return false;
    }
    return true;
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    // Without a parent the top-level windows are listed, and their children are not entered.
    if (!parent) {
        std::vector<HWND> tops = S().topLevels;
        for (HWND top : tops) {
            if (W(top) && !proc(top, lParam))
                return FALSE;
        }
        return TRUE;
    }
    if (!W(parent))
        return FALSE;
    return EnumDescendants(parent, proc, lParam) ? TRUE : FALSE;
}

// The thread number is ignored; every thread is treated as owning the same set of windows.
BOOL EnumThreadWindows(DWORD, WNDENUMPROC proc, LPARAM lParam)
{
    return EnumWindows(proc, lParam);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    // A copy: the procedure may create or destroy windows.
    std::vector<HWND> tops = S().topLevels;
    for (HWND top : tops) {
        if (W(top) && !proc(top, lParam))
            return FALSE;
    }
    return TRUE;
}

// Returns the topmost match. Each null argument matches anything, and comparisons ignore case. The
// title is read from the stored text, without WM_GETTEXT.
HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    // A class given as an atom (below 0x10000) names no class of the layer.
    if (className && reinterpret_cast<std::uintptr_t>(className) < 0x10000)
        return nullptr;
    for (HWND top : S().topLevels) {
        if (!W(top))
            continue;
        if (className && strcasecmp(top->className.c_str(), className) != 0)
            continue;
        if (windowName && strcasecmp(top->text.c_str(), windowName) != 0)
            continue;
        return top;
    }
    return nullptr;
}

HWND GetWindow(HWND window, UINT command)
{
    if (!W(window))
        return nullptr;
    if (command == GW_OWNER)
        return IsTopLevel(window) ? W(window->owner) : nullptr;
    if (command == GW_CHILD) {
        for (HWND child : window->children)
            if (W(child))
                return child;
        return nullptr;
    }
    const std::vector<HWND>& siblings = IsTopLevel(window)
                                            ? S().topLevels
                                            : (W(window->parent) ? window->parent->children : S().topLevels);
    // Dead entries are filtered out first, so the next or previous neighbour is always a live
    // window.
    std::vector<HWND> live;
    for (HWND sibling : siblings)
        if (W(sibling))
            live.push_back(sibling);
    auto at = std::find(live.begin(), live.end(), window);
    if (at == live.end())
        return nullptr;
    switch (command) {
    case GW_HWNDFIRST: return live.front();
    case GW_HWNDLAST: return live.back();
    case GW_HWNDNEXT: return at + 1 == live.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV: return at == live.begin() ? nullptr : *(at - 1);
    default: return nullptr;
    }
}

HWND GetForegroundWindow()
{
    return W(S().active);
}
// SetActiveWindow returns the former active window, which is null when there was none, so a live
// argument also counts as success.
BOOL SetForegroundWindow(HWND window)
{
    return SetActiveWindow(window) != nullptr || W(window);
}
HWND GetActiveWindow()
{
    return W(S().active);
}

HWND SetActiveWindow(HWND window)
{
    State& s = S();
    // A child stands for its top-level window, so passing a control activates the window around
    // it.
    window = window ? dmxwin::internal::TopLevelOf(window) : nullptr;
    HWND old = W(s.active);
    if (window == old)
        return old;
    // Stored before the messages, so a handler sees the new state and may activate yet another
    // window; the test after the first message then drops the second one.
    s.active = window;
    if (old)
        Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
    if (W(window) && s.active == window) {
        BringWindowToTop(window);
        Send(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
    } else if (!window && s.focus) {
        SetFocus(nullptr);
    }
    return old;
}

// Repainting is tracked per window, not per area, so the rectangle is ignored and the whole window
// is marked. A null handle marks all top-level trees.
BOOL InvalidateRect(HWND window, const RECT*, BOOL erase)
{
    if (!window) {
        for (HWND top : S().topLevels)
            InvalidateTree(top);
        return TRUE;
    }
    if (!W(window))
        return FALSE;
    // With WS_CLIPCHILDREN the parent does not paint over its children, so they need no repaint;
    // otherwise the whole subtree is marked.
    if (window->style & WS_CLIPCHILDREN) {
        window->invalid = true;
        window->eraseNeeded = window->eraseNeeded || erase;
    } else {
        InvalidateTree(window);
        if (!erase)
            window->eraseNeeded = false;
    }
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*)
{
    if (!W(window))
        return FALSE;
    window->invalid = false;
    window->eraseNeeded = false;
    return TRUE;
}

// Reports the full client area or an empty rectangle, in line with the per-window flag. Asking
// does not clear the flag.
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL)
{
    if (!W(window))
        return FALSE;
    if (rect) {
        if (window->invalid) {
            GetClientRect(window, rect);
        } else {
            *rect = RECT{0, 0, 0, 0};
        }
    }
    return window->invalid ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window)
{
    if (!W(window))
        return FALSE;
    // The window, then its descendants from the bottom of the stack up, each when it needs it.
    if (window->invalid && IsWindowVisible(window))
        Send(window, WM_PAINT, 0, 0);
    if (!W(window))
        return TRUE;
    std::vector<HWND> children = window->children;
    // The first child is on top of the stack, so going backwards paints it last, over its
    // siblings. The copy holds while paint handlers change the list.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (W(*it))
            UpdateWindow(*it);
    }
    return TRUE;
}

// ---- Properties -------------------------------------------------------------------------

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data)
{
    if (!W(window) || !name)
        return FALSE;
    // An existing property is replaced. The handle is just stored: destroying the window clears
    // the list without freeing what the handles refer to.
    window->properties[PropertyKey(name)] = data;
    return TRUE;
}

HANDLE GetPropA(HWND window, LPCSTR name)
{
    if (!W(window) || !name)
        return nullptr;
    auto it = window->properties.find(PropertyKey(name));
    return it == window->properties.end() ? nullptr : it->second;
}

// Returns the stored handle so that the caller, who still owns what it refers to, can release it.
HANDLE RemovePropA(HWND window, LPCSTR name)
{
    if (!W(window) || !name)
        return nullptr;
    auto it = window->properties.find(PropertyKey(name));
    if (it == window->properties.end())
        return nullptr;
    HANDLE data = it->second;
    window->properties.erase(it);
    return data;
}

// ---- Focus and capture ------------------------------------------------------------------

HWND SetFocus(HWND window)
{
    State& s = S();
    if (window && !W(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HWND old = W(s.focus);
    if (window == old)
        return old;
    // The new focus is stored before WM_KILLFOCUS goes out, so GetFocus inside the handler gives
    // the new window. If that handler moves the focus again, the steps below are skipped.
    s.focus = window;
    if (old)
        Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (W(window) && s.focus == window) {
        HWND top = dmxwin::internal::TopLevelOf(window);
        if (top != s.active) {
            // Activating must not move the focus away again.
            HWND previous = W(s.active);
            s.active = top;
            BringWindowToTop(top);
            if (previous)
                Send(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(top));
            if (W(top))
                Send(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
        }
        // The activation messages may have destroyed the window or moved the focus, so WM_SETFOCUS
        // is sent only if it still holds it.
        if (W(window) && s.focus == window)
            Send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND GetFocus()
{
    return W(S().focus);
}

// A null or dead window changes nothing and just reports the present holder; ReleaseCapture is the
// way to give the capture up.
HWND SetCapture(HWND window)
{
    State& s = S();
    HWND old = W(s.capture);
    if (!W(window))
        return old;
    s.capture = window;
    if (old && old != window)
        Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return old;
}

BOOL ReleaseCapture()
{
    State& s = S();
    HWND old = W(s.capture);
    // Cleared before the message, so a handler that asks GetCapture or calls ReleaseCapture again
    // finds no holder and the calls do not go round in circles.
    s.capture = nullptr;
    if (old)
        Send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    return W(S().capture);
}

// ---- Metrics ----------------------------------------------------------------------------

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: return S().screenW;
    case SM_CYSCREEN: return S().screenH;
    // The frame and border sizes below repeat the numbers in FrameInsets and have to change
    // together with them. An unknown index gives 0.
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 16;
    case SM_CXHTHUMB:
    case SM_CYVTHUMB: return 16;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CYMENU: return kMenuBar;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

BOOL SystemParametersInfoA(UINT action, UINT, PVOID data, UINT)
{
    // The work area is the whole screen, with nothing set aside for a taskbar. Other actions fail.
    if (action == SPI_GETWORKAREA && data) {
        *static_cast<RECT*>(data) = RECT{0, 0, S().screenW, S().screenH};
        return TRUE;
    }
    return FALSE;
}

// ---- Errors -----------------------------------------------------------------------------

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD, LPSTR buffer, DWORD size, void*)
{
    std::string text;
    // A caller's string is copied as it stands. Texts for error codes get a line end: "The file
    // exists." has 16 characters and returns 18.
    if (flags & FORMAT_MESSAGE_FROM_STRING) {
        text = source ? static_cast<const char*>(source) : "";
    } else {
        const char* known = ErrorText(messageId);
        if (!known) {
            SetLastError(317 /* message not found */);
            return 0;
        }
        text = std::string(known) + "\r\n";
    }
    // With this flag buffer is really the address of a pointer, which receives a new block. The
    // caller releases it with LocalFree, and size plays no part.
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        if (!buffer)
            return 0;
        char* block = static_cast<char*>(LocalAlloc(LPTR, text.size() + 1));
        if (!block)
            return 0;
        std::memcpy(block, text.c_str(), text.size() + 1);
        *reinterpret_cast<char**>(buffer) = block;
        return static_cast<DWORD>(text.size());
    }
    if (!buffer || size == 0)
        return 0;
    // Text that does not fit is cut, with one byte kept for the terminator: a size of 10 holds 9
    // characters.
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// A request for zero bytes still gets one, so null always means that memory ran out.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes)
{
    void* block = (flags & LMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (!block)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

// Null is accepted, as std::free allows it. The null result is Win32's sign of success.
HLOCAL LocalFree(HLOCAL memory)
{
    std::free(memory);
    return nullptr;
}
