// Window records of the headless Win32 layer, shared by the window, GDI and dialog parts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/win/win_window.h"

namespace dmxwin {
namespace internal {

// 32-bit pixels (0x00RRGGBB, bytes blue, green, red, unused), top row first.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    void resize(int w, int h, std::uint32_t fill);
};

struct WindowClass {
    WNDCLASSA info{};
    std::string name;     // as registered
    bool system = false;  // BUTTON, STATIC, EDIT, MDICLIENT, SCROLLBAR, #32770
};

}  // namespace internal
}  // namespace dmxwin

struct DmxWindow_ {
    bool alive = true;
    const dmxwin::internal::WindowClass* windowClass = nullptr;
    std::string className;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    HWND parent = nullptr;       // child windows
    HWND owner = nullptr;        // top-level windows
    std::vector<HWND> children;  // first is topmost (creation order)
    RECT rect{};                 // window rectangle: parent client coordinates for a child, screen for a top-level
    bool visible = false;
    bool enabled = true;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;  // child id, or menu handle of a top-level window
    LONG_PTR userData = 0;
    LONG_PTR dialogUser = 0;
    LONG_PTR dialogResult = 0;
    LONG_PTR dialogProc = 0;
    std::map<std::string, HANDLE> properties;
    bool invalid = false;
    bool eraseNeeded = false;
    bool mdiChild = false;
    HFONT font = nullptr;
    int dialogCode = 0;  // set by EndDialog
    bool dialogEnded = false;
    bool isDialog = false;
    dmxwin::internal::Surface surface;  // top-level windows only: frame and client pixels
    // Controls of the layer's own classes keep their state here.
    int checkState = 0;
    int selStart = 0;
    int selEnd = 0;
    bool defaultButton = false;
    std::size_t editLimit = 0;
    int editScroll = 0;         // EDIT: pixels scrolled sideways (ES_AUTOHSCROLL)
    bool editDragging = false;  // EDIT: a mouse selection is under way
    bool ownsFont = false;      // EM_LIMITTEXT; 0 = the default
};

namespace dmxwin {
namespace internal {

bool IsLiveWindow(HWND window);
// The top-level window whose surface a window draws into.
HWND TopLevelOf(HWND window);
// Offset of the window's client area inside its top-level window's surface, and the part of
// that surface the client area may touch (its client rectangle cut by every ancestor's).
void ClientPlacement(HWND window, int* originX, int* originY, RECT* clip);
// Non-client sizes of a style: left, top, right, bottom.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu);
void PaintNonClient(HWND topLevel);
// The caption bar and its close box, in coordinates from the window rectangle's corner: false
// when the window shows no close box (caption empty when it has no caption either).
bool CaptionParts(HWND window, RECT* caption, RECT* closeBox);
const std::vector<HWND>& TopLevelWindows();
void EnsureSystemClasses();
void ResetWindows();

}  // namespace internal
}  // namespace dmxwin
