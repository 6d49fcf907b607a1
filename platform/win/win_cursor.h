// Cursors of our Win32 subset.  There is no screen: the layer remembers which cursor is set so
// that tests can check it (see dmxwin::CurrentCursor in scripted_user.h).
#pragma once

#include "platform/win/win_types.h"

// System cursors, loaded with a null instance.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)

// Loads a cursor: (null, IDC_...) gives a system cursor, (module, MAKEINTRESOURCE(n)) the
// cursor resource n compiled into the library.  Unknown cursors give null (GetLastError tells).
// The same cursor always gives the same handle; cursors are never freed.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// Makes the cursor current; answers the previous one.  Null hides the cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
