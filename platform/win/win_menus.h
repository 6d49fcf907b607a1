// Menus: pop-up menus built item by item and tracked at a point, with owner-drawn items.
#pragma once

#include "platform/win/win_types.h"
#include "platform/win/win_window.h"

#define MF_STRING 0x0000
#define MF_BYCOMMAND 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_OWNERDRAW 0x0100
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800

#define TPM_LEFTALIGN 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_RETURNCMD 0x0100

#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_MENUCHAR 0x0120

// WM_MENUCHAR answers (high word; the low word is the item position).
#define MNC_IGNORE 0
#define MNC_CLOSE 1
#define MNC_EXECUTE 2
#define MNC_SELECT 3

#define ODT_MENU 1
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;  // for menus: the menu handle, as Win32 passes it
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// flags: MF_STRING (text is the item), MF_POPUP (id is the submenu, attached), MF_SEPARATOR,
// MF_OWNERDRAW (text is the item's data), MF_GRAYED, MF_CHECKED.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// By position: the item goes; a submenu it held is detached, not destroyed.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Destroys the menu and the submenus still attached to it.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// By position (MF_BYPOSITION): an item's text (0 for separators and for owner-drawn items
// without a text set by SetMenuItemInfoA), its
// flags, and its command (-1 for a submenu).
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
UINT GetMenuItemID(HMENU menu, int position);

// SetMenuItemInfoA: only the text (MIIM_STRING) is set; an owner-drawn item keeps being drawn
// by its owner, and the text names it to the scripted user's menu choices.
const UINT MIIM_STRING = 0x40;
struct MENUITEMINFOA {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    void* hbmpChecked;
    void* hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    UINT cch;
    void* hbmpItem;
};
typedef MENUITEMINFOA* LPMENUITEMINFOA;
// item: a position when byPosition, else a command; FALSE for other fields in fMask.
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
// Opens the pop-up at a screen point and lets the user choose (see platform/win/README.md:
// the scripted user's next answer names the command).  TPM_RETURNCMD: answers the command (0
// when closed without a choice); otherwise posts WM_COMMAND to the owner and answers whether
// a command was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
