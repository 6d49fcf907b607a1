// Modal dialogs of our Win32 subset, built from the library's dialog templates and answered by
// the scripted user (see scripted_user.h).
//
// Templates are text (resources/dialogs/<number>.dlg):
//   DIALOG x y width height          dialog units
//   STYLE POPUP CAPTION SYSMENU MODALFRAME | CHILD [VISIBLE] ...
//   CAPTION "text"
//   FONT points "face"
//   CONTROL kind id "text" x y width height [TABSTOP] [GROUP] [BORDER] [HIDDEN] [DISABLED]
//           [AUTOHSCROLL] [NUMBER] [PASSWORD] [NOPREFIX] [EDITCONTROL]
// with kinds DEFPUSHBUTTON, PUSHBUTTON, CHECKBOX, AUTOCHECKBOX, RADIOBUTTON, AUTORADIOBUTTON,
// GROUPBOX, LTEXT, CTEXT, RTEXT and EDITTEXT.  Lines starting with '#' are comments.
#pragma once

#include <string>

#include "platform/win/win_types.h"
#include "platform/win/win_window.h"

typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define DS_MODALFRAME 0x80L
#define DS_SETFONT 0x40L
#define DS_CONTROL 0x0400L
#define DM_GETDEFID (WM_USER + 0)

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
#define DialogBoxA(i, t, o, p) DialogBoxParamA(i, t, o, p, 0)
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL MapDialogRect(HWND dialog, LPRECT rect);
long GetDialogBaseUnits();

namespace dmxwin {

// Dialog units of the "MS Sans Serif" 8 stand-in: x * cx / 4, y * cy / 8.
void DialogBaseUnits(int* cx, int* cy);

// Builds a dialog (or, with DS_CONTROL/CHILD templates, a child dialog of parent) from template
// text; null with the reason in errorOut when the text is damaged.
HWND CreateDialogFromText(const std::string& text, HWND parent, DLGPROC proc, LPARAM param,
                          std::string* errorOut = nullptr);
// Runs a dialog made above modally with its owner disabled, answering from the scripted user;
// destroys it and answers its result.  Nobody answering presses the default button (or the
// given fallback button); applyExtra puts an answer's dialog-specific parts in place.
struct DialogAnswer;
INT_PTR RunModalDialog(HWND dialog, HWND owner, int fallbackButton = 0,
                       void (*applyExtra)(HWND dialog, const DialogAnswer& answer) = nullptr);

}  // namespace dmxwin
