/*
 * Shows modal alerts: a message box with just an OK button, or a dialog with up to three captioned
 * buttons. AlertDialog packs its arguments into a block whose address reaches AlertProc with
 * WM_INITDIALOG. The procedure fills the controls from it, and the number it gives EndDialog comes
 * back as AlertDialog's result.
 */
#include "toolkit/Alerts.h"

#include "core/System.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win32.h"
#include "toolkit/qrWindow.h"

namespace {

// The values the alert dialog receives.
struct AlertBlock {
    const char* button1;
    const char* button2;
    const char* button3;
    const char* message;
    const char* title;
    int reserved;
};

// A null text hides the button, while an empty string leaves it visible with a blank caption.
void SetOrHide(HWND dialog, int id, const char* text)
{
    HWND button = GetDlgItem(dialog, id);
    if (!button)
        return;
    if (text) {
        SetWindowTextA(button, text);
    } else {
        ShowWindow(button, SW_HIDE);
    }
}

INT_PTR CALLBACK AlertProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongA(dialog, DWL_USER, lParam);
        const auto* block = reinterpret_cast<const AlertBlock*>(lParam);
        SetOrHide(dialog, 1, block->button1);
        SetOrHide(dialog, 2, block->button2);
        SetOrHide(dialog, 10, block->button3);
        SetDlgItemTextA(dialog, 11, block->message ? block->message : "");
        // Without a title the caption from the dialog template stays.
        if (block->title && block->title[0])
            SetWindowTextA(dialog, block->title);
        RECT r;
        GetWindowRect(dialog, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // Centres on the primary screen: a 400 wide dialog on a 1920 wide screen starts at x =
        // 760.
        SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        case 1: EndDialog(dialog, 1); return TRUE;
        case 2: EndDialog(dialog, 2); return TRUE;
        // Control 10 is the third button, so its result is 3, not its id.
        case 10: EndDialog(dialog, 3); return TRUE;
        default: return FALSE;
        }
    }
    return FALSE;
}

}  // namespace

int ShowMessage(const char* text)
{
    return MessageBoxA(GetForegroundWindow(), text ? text : "", "Attention !", MB_OK);
}

int AlertDialog(qrWindow* owner, const char* message, const char* button1, const char* button2,
                const char* button3, int reserved, const char* title)
{
    MessageBeep(MB_ICONWARNING);
    // Answered unseen like the message boxes: the default button, the first.
    if (dmxwin::MessageBoxesAnsweredUnseen())
        return 1;
    // DialogBoxParamA returns only once the dialog has ended, so the block and the caller's
    // strings outlive their use in AlertProc.
    AlertBlock* block = new AlertBlock{button1, button2, button3, message, title ? title : "", reserved};
    HWND ownerHandle = owner ? owner->hwnd() : nullptr;
    const INT_PTR result = DialogBoxParamA(GetOwnModuleHandle(), MAKEINTRESOURCE(1000), ownerHandle, AlertProc,
                                           reinterpret_cast<LPARAM>(block));
    delete block;
    return static_cast<int>(result);
}
