// The codec dialog of the AVI services: one compressor that stores full
// frames, with the key-frame interval and the data rate as the caller allows.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/media/avifile.h"
#include "platform/win/win_controls.h"
#include "platform/win/win_dialogs.h"
#include "platform/win/win_message_box.h"
#include "platform/win/win_window.h"

namespace {

// Lives on the stack of AVISaveOptions while the dialog runs. The options pointer is the caller's
// own record, so pressing OK edits that record directly.
struct OptionsRequest {
    UINT flags;
    AVICOMPRESSOPTIONS* options;
};

constexpr DWORD kBytesPerKilobyte = 1024;

// Reads at most 31 characters. An empty or non-numeric field gives 0, and a value beyond 32 bits
// is held at 0xFFFFFFFF.
DWORD FieldNumber(HWND dialog, int id)
{
    char text[32] = {0};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    const unsigned long v = std::strtoul(text, nullptr, 10);
    return v > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<DWORD>(v);
}

void SetFieldNumber(HWND dialog, int id, DWORD value)
{
    SetDlgItemTextA(dialog, id, std::to_string(value).c_str());
}

INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The request arrives only with WM_INITDIALOG, so it is stored before the lookup below, which
    // serves this and later messages. A message sent earlier finds null and gets the default
    // handling.
    if (message == WM_INITDIALOG)
        SetWindowLongA(dialog, GWL_USERDATA, lParam);
    auto* request = reinterpret_cast<OptionsRequest*>(GetWindowLongA(dialog, GWL_USERDATA));
    if (!request)
        return FALSE;
    AVICOMPRESSOPTIONS& o = *request->options;
    if (message == WM_INITDIALOG) {
        CheckDlgButton(dialog, kAviOptionsKeyFrames, (o.dwFlags & AVICOMPRESSF_KEYFRAMES) ? BST_CHECKED : 0);
        CheckDlgButton(dialog, kAviOptionsDataRate, (o.dwFlags & AVICOMPRESSF_DATARATE) ? BST_CHECKED : 0);
        SetFieldNumber(dialog, kAviOptionsKeyFrameEvery, o.dwKeyFrameEvery ? o.dwKeyFrameEvery : 1);
        // Shown in whole kilobytes, rounded down: 300000 appears as 292, and OK then stores 292 *
        // 1024 = 299008.
        SetFieldNumber(dialog, kAviOptionsBytesPerSecond, o.dwBytesPerSecond / kBytesPerKilobyte);
        // A choice the caller does not allow is greyed, box and number alike. OK still reads both,
        // so the values shown at the start carry through.
        const bool keyFrames = (request->flags & ICMF_CHOOSE_KEYFRAME) != 0;
        const bool dataRate = (request->flags & ICMF_CHOOSE_DATARATE) != 0;
        EnableWindow(GetDlgItem(dialog, kAviOptionsKeyFrames), keyFrames);
        EnableWindow(GetDlgItem(dialog, kAviOptionsKeyFrameEvery), keyFrames);
        EnableWindow(GetDlgItem(dialog, kAviOptionsDataRate), dataRate);
        EnableWindow(GetDlgItem(dialog, kAviOptionsBytesPerSecond), dataRate);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        o.fccType = streamtypeVIDEO;
        o.fccHandler = comptypeDIB;
        // The flags are rebuilt from the two boxes, so any other flag the caller had set is
        // dropped.
        o.dwFlags = AVICOMPRESSF_VALID;
        if (IsDlgButtonChecked(dialog, kAviOptionsKeyFrames) == BST_CHECKED)
            o.dwFlags |= AVICOMPRESSF_KEYFRAMES;
        if (IsDlgButtonChecked(dialog, kAviOptionsDataRate) == BST_CHECKED)
            o.dwFlags |= AVICOMPRESSF_DATARATE;
        o.dwKeyFrameEvery = FieldNumber(dialog, kAviOptionsKeyFrameEvery);
        const DWORD kilobytes = FieldNumber(dialog, kAviOptionsBytesPerSecond);
        // The limit is tested before multiplying: 4194303 is the largest count that fits, and
        // 4194304 * 1024 would wrap to 0.
        o.dwBytesPerSecond = kilobytes > 0xFFFFFFFFu / kBytesPerKilobyte ? 0xFFFFFFFFu
                                                                         : kilobytes * kBytesPerKilobyte;
        EndDialog(dialog, TRUE);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, FALSE);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// Only the first stream's options are edited, whatever the count. Cancel leaves them untouched,
// because the dialog writes to them only on OK.
BOOL AVISaveOptions(HWND parent, UINT flags, int streams, PAVISTREAM*, LPAVICOMPRESSOPTIONS* options)
{
    if (streams < 1 || !options || !options[0])
        return FALSE;
    OptionsRequest request{flags, options[0]};
    const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCE(kAviOptionsDialog), parent, OptionsProc,
                                           reinterpret_cast<LPARAM>(&request));
    // DialogBoxParamA answers -1 when the dialog cannot be created, which must not pass for OK.
    return result == TRUE ? TRUE : FALSE;
}

HRESULT AVISaveOptionsFree(int streams, LPAVICOMPRESSOPTIONS* options)
{
    // The dialog attaches no formats or parameters of its own; those a caller
    // attached stay the caller's.
    if (streams < 0 || (streams > 0 && !options))
        return AVIERR_BADPARAM;
    return AVIERR_OK;
}
