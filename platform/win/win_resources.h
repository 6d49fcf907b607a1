// Resources compiled into the library from resources/, found by number as Win32 finds them in a
// module: FindResourceA, LoadResource, LockResource; strings, icons, cursors and accelerators.
#pragma once

#include <string>
#include <vector>

#include "platform/win/win_types.h"
#include "platform/win/win_window.h"

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_VERSION MAKEINTRESOURCE(16)

// Any module handle finds the library's resources (the plug-in is one module with them).
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
BOOL FreeResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Global memory: plain heap blocks.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL GlobalFree(HGLOBAL memory);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
// The size a block was made with; 0 for a handle that is not a live block.
SIZE_T GlobalSize(HGLOBAL memory);

// Copies string id into the buffer (at most size - 1 characters and a terminator); answers the
// number of characters copied, 0 when there is no such string.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
#define IDI_APPLICATION MAKEINTRESOURCE(32512)

// Accelerators.
#define FVIRTKEY 0x01
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
int CopyAcceleratorTableA(HACCEL table, ACCEL* out, int count);
// Turns a key press matching the table into WM_COMMAND (high word 1) sent to the window.
int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG msg);

namespace dmxwin {

// One resource of the library, as the build step compiles it.
struct ResourceEntry {
    int type;  // RT_ number
    int id;
    const unsigned char* data;
    unsigned size;
};

// Menu items of a menu resource, for the application menu of a stand-alone frame.
struct MenuItem {
    int id;  // 0 for a separator
    std::string text;
    int depth;  // 0 for a top-level entry
};
bool LoadMenuItems(int id, std::vector<MenuItem>* items);

}  // namespace dmxwin

// The build step defines these from the files of resources/.
extern const dmxwin::ResourceEntry* const dmxResourceTable;
extern const unsigned dmxResourceCount;
