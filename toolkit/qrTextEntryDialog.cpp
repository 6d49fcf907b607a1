/*
 * Asks for one line of text through a modal Windows dialog built from a resource template. The
 * constructor stores what the dialog will show; run passes the object's address to dialogProc,
 * which keeps it in the window's user data, fills the controls and, on OK, copies the edit text
 * into text_. runForText and runForNumber hand that text on only when run gives 0.
 */
#include "toolkit/qrTextEntryDialog.h"

#include <cstdio>
#include <cstring>

#include "core/System.h"
#include "core/qrString.h"
#include "toolkit/qrWindow.h"

qrTextEntryDialog::qrTextEntryDialog(int templateId, qrWindow* owner, const char* labelText, int labelId,
                                     int editId, const char* initialText, const char* title)
{
    // Empties every buffer first, so a null text argument leaves an empty string.
    qrTextEntryDialog::reset();
    if (labelText)
        CopyTextBounded(labelText_, labelText, sizeof labelText_);
    if (initialText)
        CopyTextBounded(initialText_, initialText, sizeof initialText_);
    if (title)
        CopyTextBounded(title_, title, sizeof title_);
    labelId_ = labelId;
    editId_ = editId;
    templateId_ = templateId;
    owner_ = owner;
}

qrTextEntryDialog::~qrTextEntryDialog()
{
}

void qrTextEntryDialog::reset()
{
    text_[0] = labelText_[0] = title_[0] = initialText_[0] = '\0';
    labelId_ = editId_ = templateId_ = 0;
    owner_ = nullptr;
}

int qrTextEntryDialog::run()
{
    if (!templateId_)
        return -1;
    HWND owner = owner_ ? owner_->hwnd() : nullptr;
    return static_cast<int>(DialogBoxParamA(GetOwnModuleHandle(), MAKEINTRESOURCE(templateId_), owner, dialogProc,
                                            reinterpret_cast<LPARAM>(this)));
}

int qrTextEntryDialog::runForText(char* out)
{
    if (run() != 0)
        return -1;
    if (out)
        std::strcpy(out, text_);
    return 0;
}

int qrTextEntryDialog::runForNumber(int* out)
{
    if (run() != 0)
        return -1;
    int value;
    // A leading number is enough: "12abc" gives 12, while "abc" leaves *out alone; the answer is 0
    // both times.
    if (out && std::sscanf(text_, "%d", &value) == 1)
        *out = value;
    return 0;
}

INT_PTR CALLBACK qrTextEntryDialog::dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        SetWindowLongA(dialog, GWL_USERDATA, lParam);
    // Messages that arrive before WM_INITDIALOG find no stored pointer and get the default
    // handling.
    auto* self = reinterpret_cast<qrTextEntryDialog*>(GetWindowLongA(dialog, GWL_USERDATA));
    if (!self)
        return FALSE;
    if (message == WM_INITDIALOG) {
        HWND owner = self->owner_ ? self->owner_->hwnd() : nullptr;
        if (owner) {
            RECT ownerRect, ownerClient, dialogClient, dialogRect;
            GetWindowRect(owner, &ownerRect);
            GetClientRect(owner, &ownerClient);
            GetClientRect(dialog, &dialogClient);
            GetWindowRect(dialog, &dialogRect);
            // Centres the dialog on the owner: left 100, client width 800 and dialog width 300
            // give 100 + 400 - 150 = 350.
            const int x = ownerRect.left + ownerClient.right / 2 - dialogClient.right / 2;
            const int y = ownerRect.top + ownerClient.bottom / 2 - dialogClient.bottom / 2;
            SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
        SetWindowTextA(dialog, self->title_);
        SetDlgItemTextA(dialog, self->labelId_, self->labelText_);
        SetDlgItemTextA(dialog, self->editId_, self->initialText_);
        HWND edit = GetDlgItem(dialog, self->editId_);
        // The range 0 to -1 selects the whole text, so typing replaces it.
        SendMessageA(edit, EM_SETSEL, 0, -1);
        SetFocus(edit);
        // FALSE tells Windows to keep the focus set here instead of choosing a control itself.
        return FALSE;
    }
    if (message == WM_COMMAND) {
        // 1 is IDOK and 2 is IDCANCEL, which Windows also sends for Esc.
        if (LOWORD(wParam) == 1) {
            GetDlgItemTextA(dialog, self->editId_, self->text_, 256);
            EndDialog(dialog, 0);
        } else if (LOWORD(wParam) == 2) {
            EndDialog(dialog, -1);
        }
    }
    return FALSE;
}
