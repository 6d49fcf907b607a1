/*
 * Samples screen pixels in a polling loop that blocks inside the button's own notification.
 * notifyParent shows the button as on, runs pick, discards the mouse messages queued meanwhile,
 * and only then passes the notification to the base. Samples go straight into the linked swatch,
 * which may be null and is not owned here.
 */
#include "toolkit/qrDropper.h"

#include "core/System.h"
#include "toolkit/qrColorSwatch.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrShapes.h"

namespace {

// The pause between two looks at the mouse buttons.
const DWORD kPollMilliseconds = 5;

bool ButtonDown()
{
    // The high bit tells whether the button is down at this moment.
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 || (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
}

bool EscapeDown()
{
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

}  // namespace

qrDropper::qrDropper(const qrRect& frame, qrWindow* parent, int controlId, qrColorSwatch* linkedSwatch)
    : qrBitmapButton(frame, parent, controlId, 0), linkedSwatch_(linkedSwatch)
{
    setTitle("Dropper");
    setNormalBitmap(323);
    setOnBitmap(324);
    setOnHighlightBitmap(323);
    setHighlightBitmap(323);
    setPressedBitmap(323);
    // There is no bitmap 1507: a disabled dropper shows no picture.
    setDisabledBitmap(1507);
}

qrDropper::~qrDropper()
{
}

void qrDropper::resetFields()
{
    qrBitmapButton::resetFields();
    linkedSwatch_ = nullptr;
}

bool qrDropper::onPaint(qrEvent& event)
{
    if (!isDisabled())
        return qrBitmapButton::onPaint(event);
    qrPaintDC dc(this);
    qrRect client;
    getClientRect(client);
    FillRectColor(dc.getHDC(), client, fillColor());
    paintBackground(dc);
    return true;
}

bool qrDropper::pick()
{
    const qrColor before = linkedSwatch_ ? linkedSwatch_->color() : qrColor();
    // A null window gives the context of the whole screen, so pixels of other programs can be
    // read; it is released on both ways out.
    HDC screen = GetDC(nullptr);
    bool picked = false;
    bool escaped = false;
    while (!ButtonDown()) {
        if (EscapeDown()) {
            escaped = true;
            break;
        }
        Sleep(kPollMilliseconds);
    }
    while (!escaped && ButtonDown()) {
        if (EscapeDown()) {
            escaped = true;
            break;
        }
        POINT p;
        GetCursorPos(&p);
        const COLORREF c = GetPixel(screen, p.x, p.y);
        const int r = static_cast<int>(c & 0xFF), g = static_cast<int>((c >> 8) & 0xFF),
                  b = static_cast<int>((c >> 16) & 0xFF);
        // Channels are scaled by 256, so a full 255 is stored as 65280.
        if (linkedSwatch_)
            linkedSwatch_->setColor(qrColor(r * 256, g * 256, b * 256, qrColor::RGBModel));
        picked = true;
        Sleep(kPollMilliseconds);
    }
    ReleaseDC(nullptr, screen);
    // A pick given up with Escape leaves the swatch as it was.
    if (escaped && picked && linkedSwatch_)
        linkedSwatch_->setColor(before);
    return !escaped;
}

void qrDropper::notifyParent(int value, int kind)
{
    if (isDisabled())
        return;
    setOn();
    HCURSOR dropperCursor = LoadCursorA(GetOwnModuleHandle(), MAKEINTRESOURCE(208));
    if (dropperCursor)
        SetCursor(dropperCursor);
    releaseCapture();
    const bool finished = pick();
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    MSG msg;
    // Removes the clicks and moves made during the pick, which would otherwise be dispatched
    // afterwards to whatever window they hit.
    while (PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE)) {
    }
    setOff();
    if (finished)
        qrControl::notifyParent(value, kind);
}
