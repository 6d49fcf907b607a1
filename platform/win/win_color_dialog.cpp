/*
 * Runs a modal colour picker built from a text template and writes the choice into the caller's
 * request. A state object in the caller's frame reaches the dialog procedure through a window
 * property, stored on WM_INITDIALOG and looked up on later messages. While the dialog runs, the
 * colours live as text in the number fields and in sixteen hidden slot fields. Painting parses
 * that text, and OK parses it again to fill the request; Cancel copies nothing back.
 */
#include "platform/win/win_color_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/win_controls.h"
#include "platform/win/win_dialogs.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_message_box.h"
#include "platform/win/win_window_internal.h"

namespace {

const char* const kStateProperty = "dmxColorDialog";
const int kCustomCount = 16;

// Dialog units; the colour cells are painted in pixels beside them.
const char* const kTemplate = "DIALOG 20 20 204 120\n"
                              "STYLE POPUP CAPTION SYSMENU MODALFRAME\n"
                              "CAPTION \"Color\"\n"
                              "FONT 8 \"MS Sans Serif\"\n"
                              "CONTROL LTEXT 65535 \"Custom colors:\" 6 4 90 9\n"
                              "CONTROL LTEXT 65535 \"Red:\" 120 46 30 9\n"
                              "CONTROL EDITTEXT 701 \"\" 152 44 40 12 BORDER TABSTOP\n"
                              "CONTROL LTEXT 65535 \"Green:\" 120 62 30 9\n"
                              "CONTROL EDITTEXT 702 \"\" 152 60 40 12 BORDER TABSTOP\n"
                              "CONTROL LTEXT 65535 \"Blue:\" 120 78 30 9\n"
                              "CONTROL EDITTEXT 703 \"\" 152 76 40 12 BORDER TABSTOP\n"
                              "CONTROL PUSHBUTTON 704 \"Add to Custom Colors\" 6 100 100 14 TABSTOP\n"
                              "CONTROL DEFPUSHBUTTON 1 \"OK\" 112 100 40 14 TABSTOP\n"
                              "CONTROL PUSHBUTTON 2 \"Cancel\" 156 100 40 14 TABSTOP\n";

struct ColorDialogState {
    LPCHOOSECOLORA request = nullptr;
    // The slot that the next "Add to Custom Colors" overwrites; it wraps from 15 to 0.
    int nextSlot = 0;
};

RECT CustomCell(int slot)
{
    // Eight cells to a row, 20 pixels apart across and 18 down. Slot 10 is column 2 of row 1, so
    // its corner is at x = 9 + 40 = 49, y = 24 + 18 = 42.
    const int x = 9 + (slot % 8) * 20, y = 24 + (slot / 8) * 18;
    return RECT{x, y, x + 16, y + 14};
}

const RECT kCurrentColor{9, 70, 129, 148};

// A channel typed into a field: 0..255, clamped; text without a number reads as 0.
int ChannelOf(HWND dialog, int id)
{
    char text[32] = {0};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    // Reads the leading number only: "12abc" gives 12, "300" is clamped to 255 and "-5" to 0.
    const long v = std::strtol(text, nullptr, 10);
    return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v));
}

COLORREF FieldColor(HWND dialog)
{
    return RGB(ChannelOf(dialog, dmxwin::kColorDialogRed), ChannelOf(dialog, dmxwin::kColorDialogGreen),
               ChannelOf(dialog, dmxwin::kColorDialogBlue));
}

std::string SlotText(COLORREF c)
{
    // Red is the low byte of a COLORREF, so 0x000080FF becomes "255 128 0", the form SlotColor
    // reads back.
    return std::to_string(c & 0xFF) + " " + std::to_string((c >> 8) & 0xFF) + " " +
           std::to_string((c >> 16) & 0xFF);
}

// A slot's text "R G B" (channels clamped to 0..255); keep when it does not hold three numbers.
COLORREF SlotColor(HWND dialog, int slot, COLORREF keep)
{
    char text[64] = {0};
    GetDlgItemTextA(dialog, dmxwin::kColorDialogFirstCustom + slot, text, sizeof text);
    long v[3];
    if (std::sscanf(text, "%ld %ld %ld", &v[0], &v[1], &v[2]) != 3)
        return keep;
    // Clamped before packing, because each channel has only eight bits in the result.
    for (long& c : v)
        c = c < 0 ? 0 : (c > 255 ? 255 : c);
    return RGB(v[0], v[1], v[2]);
}

void FillFramed(HDC dc, const RECT& r, COLORREF color)
{
    // Both brushes belong to this call and are deleted once used, so repainting does not pile up
    // GDI objects.
    HBRUSH fill = CreateSolidBrush(color);
    FillRect(dc, &r, fill);
    DeleteObject(fill);
    HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
}

void Paint(HWND dialog, ColorDialogState* state)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    for (int slot = 0; slot < kCustomCount; ++slot) {
        // A slot whose text does not parse is shown in the colour the request still holds for it.
        FillFramed(dc, CustomCell(slot), SlotColor(dialog, slot, state->request->lpCustColors[slot]));
    }
    FillFramed(dc, kCurrentColor, FieldColor(dialog));
    EndPaint(dialog, &ps);
}

INT_PTR ColorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored it, hence the test further down before any other message
    // is handled.
    auto* state = static_cast<ColorDialogState*>(GetPropA(dialog, kStateProperty));
    if (message == WM_INITDIALOG) {
        state = reinterpret_cast<ColorDialogState*>(lParam);
        SetPropA(dialog, kStateProperty, state);
        LPCHOOSECOLORA cc = state->request;
        // Without CC_RGBINIT the incoming rgbResult is ignored and the fields start at black.
        const COLORREF start = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0;
        SetDlgItemTextA(dialog, dmxwin::kColorDialogRed, std::to_string(start & 0xFF).c_str());
        SetDlgItemTextA(dialog, dmxwin::kColorDialogGreen, std::to_string((start >> 8) & 0xFF).c_str());
        SetDlgItemTextA(dialog, dmxwin::kColorDialogBlue, std::to_string((start >> 16) & 0xFF).c_str());
        for (int slot = 0; slot < kCustomCount; ++slot) {
            // The slots are hidden fields, so that a scripted answer can set them as text.
            HWND field = CreateWindowExA(
                0, "Edit", SlotText(cc->lpCustColors[slot]).c_str(), WS_CHILD, 0, 0, 1, 1, dialog,
                reinterpret_cast<HMENU>(static_cast<std::intptr_t>(dmxwin::kColorDialogFirstCustom + slot)),
                nullptr, nullptr);
            (void)field;
        }
        // Called once all fields exist, so the hook can find and change them. It gets the request
        // as lParam here, and its result is not used.
        if ((cc->Flags & CC_ENABLEHOOK) && cc->lpfnHook) {
            cc->lpfnHook(dialog, WM_INITDIALOG, wParam, reinterpret_cast<LPARAM>(cc));
        }
        return TRUE;
    }
    if (!state)
        return FALSE;
    LPCHOOSECOLORA cc = state->request;
    if ((cc->Flags & CC_ENABLEHOOK) && cc->lpfnHook) {
        // From here on the hook comes first, and a nonzero answer ends the handling of the
        // message.
        const UINT_PTR handled = cc->lpfnHook(dialog, message, wParam, lParam);
        if (handled)
            return static_cast<INT_PTR>(handled);
    }
    switch (message) {
    case WM_PAINT: Paint(dialog, state); return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Tested before the ids, because a change in any field, hidden slots included, has to
        // repaint the cells.
        if (HIWORD(wParam) == EN_CHANGE) {
            InvalidateRect(dialog, nullptr, TRUE);
            return TRUE;
        }
        if (id == dmxwin::kColorDialogAddCustom) {
            // Only the slot's text changes; the request's custom colours are written on OK.
            SetDlgItemTextA(dialog, dmxwin::kColorDialogFirstCustom + state->nextSlot,
                            SlotText(FieldColor(dialog)).c_str());
            state->nextSlot = (state->nextSlot + 1) % kCustomCount;
            InvalidateRect(dialog, nullptr, TRUE);
            return TRUE;
        }
        if (id == IDOK) {
            cc->rgbResult = FieldColor(dialog);
            for (int slot = 0; slot < kCustomCount; ++slot) {
                // The old colour is passed as the fallback, so a slot with unreadable text keeps
                // it.
                cc->lpCustColors[slot] = SlotColor(dialog, slot, cc->lpCustColors[slot]);
            }
            EndDialog(dialog, TRUE);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, FALSE);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY: RemovePropA(dialog, kStateProperty); return FALSE;
    default: return FALSE;
    }
}

}  // namespace

BOOL ChooseColorA(LPCHOOSECOLORA request)
{
    if (!request || !request->lpCustColors)
        return FALSE;
    // The dialog holds a pointer to this local object, so it must not be used after this function
    // returns.
    ColorDialogState state;
    state.request = request;
    HWND root = request->hwndOwner ? dmxwin::internal::TopLevelOf(request->hwndOwner) : nullptr;
    HWND dialog = dmxwin::CreateDialogFromText(kTemplate, nullptr, ColorDialogProc,
                                               reinterpret_cast<LPARAM>(&state));
    if (!dialog)
        return FALSE;
    if (root)
        dialog->owner = root;
    // Only the TRUE given to EndDialog on OK counts; every other result becomes FALSE.
    return dmxwin::RunModalDialog(dialog, root) == TRUE ? TRUE : FALSE;
}
