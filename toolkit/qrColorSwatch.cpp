/*
 * Shows one colour in a bordered box and lets the user change it through the Windows colour
 * dialog. The base class turns mouse input into notifyParent calls; the override here runs the
 * dialog first and passes the notification on only after a confirmed choice, so the parent finds
 * the new colour already stored. All swatches share one array of custom colours.
 */
#include "toolkit/qrColorSwatch.h"

#include <cstdint>

#include "toolkit/qrDC.h"
#include "toolkit/qrEvent.h"

namespace {

// ChooseColorA writes the user's edits back into this array, so they reappear in the next swatch's
// dialog while the program runs.
COLORREF sCustomColors[16] = {0};

// The dialog flags: initial colour given, fully opened, hook enabled.
const DWORD kDialogFlags = 0x103;

}  // namespace

qrColorSwatch::qrColorSwatch(const qrRect& frame, qrWindow* parent, const char* title, int controlId,
                             qrColor initial)
    : qrControl(frame, parent, title, controlId), color_(6)
{
    // Stored before create(), so the first paint already finds the colour.
    setColorNoRedraw(initial);
    create();
}

qrColorSwatch::~qrColorSwatch()
{
}

qrColor& qrColorSwatch::color()
{
    return color_;
}

void qrColorSwatch::setColor(qrColor color)
{
    color_ = color;
    redraw();
}

void qrColorSwatch::setColorNoRedraw(qrColor color)
{
    color_.setRGB(color.red(), color.green(), color.blue());
}

COLORREF* qrColorSwatch::customColors()
{
    return sCustomColors;
}

bool qrColorSwatch::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    qrRect r;
    getClientRect(r);
    // Leaves a one-pixel border for the outline: in a 20 by 10 client area the fill covers x 1 to
    // 18 and y 1 to 8.
    const qrRect inner(r.left() + 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    qrBrush fill(disabled_ ? qrColor(1) : color_);
    dc.fillRect(inner, fill);
    dc.moveTo(r.left(), r.top());
    dc.lineTo(r.left(), r.bottom() - 1);
    dc.lineTo(r.right() - 1, r.bottom() - 1);
    dc.lineTo(r.right() - 1, r.top());
    dc.lineTo(r.left(), r.top());
    return true;
}

CHOOSECOLORA qrColorSwatch::dialogRequest()
{
    CHOOSECOLORA request{};
    request.lStructSize = sizeof request;
    qrWindow* root = rootWindow();
    request.hwndOwner = root ? root->hwnd() : nullptr;
    request.hInstance = nullptr;
    request.rgbResult = color_.win32Color();
    request.lpCustColors = sCustomColors;
    request.Flags = kDialogFlags;
    request.lCustData = 0;
    request.lpfnHook = centreColorDialogHook;
    request.lpTemplateName = nullptr;
    return request;
}

void qrColorSwatch::notifyParent(int value, int kind)
{
    if (disabled_)
        return;
    CHOOSECOLORA request = dialogRequest();
    // On a click the base's onMouseUp still holds the capture here, and the modal dialog needs the
    // mouse for itself.
    if (GetCapture())
        releaseCapture();
    if (!ChooseColorA(&request))
        return;
    const COLORREF c = request.rgbResult;
    // A COLORREF keeps red in its low byte, and qrColor takes channels scaled by 256: 0x00FF8040
    // becomes red 0x4000, green 0x8000, blue 0xFF00.
    color_.setRGB(static_cast<int>(c & 0xFF) << 8, static_cast<int>((c >> 8) & 0xFF) << 8,
                  static_cast<int>((c >> 16) & 0xFF) << 8);
    redraw();
    qrControl::notifyParent(value, kind);
}

UINT_PTR centreColorDialogHook(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return 0;
    RECT r;
    GetWindowRect(dialog, &r);
    const std::int16_t w = static_cast<std::int16_t>(r.right - r.left);
    const std::int16_t h = static_cast<std::int16_t>(r.bottom - r.top);
    // Half the space left over: a 600 pixel wide dialog on a 1920 pixel screen gets x = 660.
    const std::int16_t x = static_cast<std::int16_t>(
        (static_cast<std::int16_t>(GetSystemMetrics(SM_CXSCREEN)) - w) / 2);
    const std::int16_t y = static_cast<std::int16_t>(
        (static_cast<std::int16_t>(GetSystemMetrics(SM_CYSCREEN)) - h) / 2);
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    return 0;
}
