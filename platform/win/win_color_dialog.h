// The colour dialog of our Win32 subset (ChooseColorA): the current colour, sixteen custom
// colours, red, green and blue number fields, a button that adds the colour to the custom
// colours, OK and Cancel; answered by the scripted user (see README.md for its control ids).
#pragma once

#include "platform/win/win_types.h"
#include "platform/win/win_window.h"

typedef UINT_PTR (*LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;      // in: the starting colour with CC_RGBINIT; out: the chosen one
    COLORREF* lpCustColors;  // sixteen colours, read and written in place
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;  // called first with every message when CC_ENABLEHOOK is set
    LPCSTR lpTemplateName;
};
typedef CHOOSECOLORA* LPCHOOSECOLORA;

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_ANYCOLOR 0x00000100

// TRUE with rgbResult after OK; FALSE after Cancel or when the request is unusable.
BOOL ChooseColorA(LPCHOOSECOLORA request);

namespace dmxwin {

// Control ids of the colour dialog, for scripted answers.
const int kColorDialogRed = 701;
const int kColorDialogGreen = 702;
const int kColorDialogBlue = 703;
const int kColorDialogAddCustom = 704;
const int kColorDialogFirstCustom = 720;  // 720..735: custom colour slots, text "R G B"

}  // namespace dmxwin
