/*
 * Draws a text button into an offscreen context and copies the finished picture to the window in
 * one step. The constructor creates the window and derives the pressed face from the given colour.
 * onPaint picks face, outline and bevel from the disabled and pressed states, taking the label's
 * own colours where it has them and palette entries otherwise, and puts the caption on top.
 */
#include "toolkit/qrLabel.h"

#include "toolkit/qrDC.h"
#include "toolkit/qrPaletteColor.h"

namespace {

HFONT sLabelFont = nullptr;

COLORREF FaceRGB(qrColor c)
{
    // Dividing by 257 takes a channel of 0 to 65535 down to 0 to 255, since 255 * 257 = 65535;
    // 32896 gives 128.
    return RGB(c.red() / 257, c.green() / 257, c.blue() / 257);
}

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// The rounded face over the client rectangle, outlined and filled.
void Face(HDC dc, const RECT& r, COLORREF outline, COLORREF fill)
{
    HPEN pen = CreatePen(PS_SOLID, 1, outline);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    RoundRect(dc, r.left, r.top, r.right, r.bottom, 8, 8);
    // GDI objects must not be deleted while selected into a context, so the old pen and brush go
    // back first.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// The bevel lines: the top-left pair in one colour, the bottom-right pair in another.
void Bevel(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    HPEN light = CreatePen(PS_SOLID, 1, topLeft), dark = CreatePen(PS_SOLID, 1, bottomRight);
    HGDIOBJ old = SelectObject(dc, light);
    Line(dc, r.left + 1, r.bottom - 4, r.left + 1, r.top + 2);
    Line(dc, r.left + 3, r.top + 1, r.right - 3, r.top + 1);
    SelectObject(dc, dark);
    Line(dc, r.left + 3, r.bottom - 2, r.right - 3, r.bottom - 2);
    Line(dc, r.right - 2, r.bottom - 4, r.right - 2, r.top + 2);
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(dark);
}

}  // namespace

HFONT qrLabel::labelFont()
{
    if (!sLabelFont) {
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        // A negative height asks for the character height without internal leading. At 96 dpi, 96
        // * 8 / 72 is cut to 10, so -10 is passed.
        sLabelFont = CreateFontA(-(dpi * 8 / 72), 4, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    }
    return sLabelFont;
}

qrLabel::qrLabel(const qrRect& frame, qrWindow* parent, const char* caption, int controlId, bool largeFont,
                 const qrColor* faceColor)
    : qrControl(frame, parent, caption, controlId), largeFont_(largeFont), face_(nullptr), pressedFace_(nullptr)
{
    create();
    if (faceColor) {
        qrColor given = *faceColor;
        face_ = new qrColor(given.red(), given.green(), given.blue(), 0);
        // Each channel of the pressed face is three quarters of the normal one, cut to an integer:
        // 40000 becomes 30000.
        pressedFace_ = new qrColor(static_cast<int>(face_->red() * 0.75), static_cast<int>(face_->green() * 0.75),
                                   static_cast<int>(face_->blue() * 0.75), 0);
    }
    // Fetched for either size, so a large-font button can also be the one that creates the shared
    // font. onPaint selects a qrFont of its own, so this one does not set the size of the drawn
    // caption.
    HFONT font = labelFont();
    if (!largeFont_ && hwnd())
        SendMessageA(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

qrLabel::~qrLabel()
{
    delete face_;
    delete pressedFace_;
}

void qrLabel::setCaption(const char* text)
{
    setTitle(text);
    refresh();
}

bool qrLabel::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    qrOffscreenDC off(this);
    HDC dc = off.getHDC();
    qrRect client;
    getClientRect(client);
    RECT r;
    client.getRECT(r);
    // The rounded face leaves the corners of the rectangle uncovered, so what is painted here
    // shows there: the face colour if one was given, else the window background.
    if (face_) {
        qrBrush brush(*face_);
        off.fillRect(client, brush);
    } else {
        qrBrush brush{qrColor(1)};
        off.fillRect(client, brush);
        paintBackground(off);
    }
    const COLORREF face = face_ ? FaceRGB(*face_) : qrPaletteColor(2);
    const bool disabled = isDisabled();
    // Tested before the pressed state, so a disabled button stays flat even while it is held down.
    if (disabled) {
        Face(dc, r, qrPaletteColor(7), face);
    } else if (isPressedInside()) {
        Face(dc, r, RGB(0, 0, 0), pressedFace_ ? FaceRGB(*pressedFace_) : qrPaletteColor(9));
        Bevel(dc, r, qrPaletteColor(10), qrPaletteColor(7));
    } else {
        Face(dc, r, RGB(0, 0, 0), face);
        Bevel(dc, r, RGB(255, 255, 255), qrPaletteColor(8));
    }
    // The caption, centred; the same place pressed or not.
    qrFont font("MS Sans Serif", largeFont_ ? 11 : 8, false, false);
    font.select(off);
    SIZE x{0, 0};
    GetTextExtentPoint32A(dc, "X", 1, &x);
    // The height of "X" serves as the line height, whatever the caption. With r.top 0, a client
    // height of 24 and a text height of 13, top is 0 + 2 + 5 - 2 = 5.
    const int top = r.top + 2 + (client.height() - x.cy) / 2 - 2;
    const COLORREF oldColor = SetTextColor(dc, disabled ? qrPaletteColor(6) : RGB(0, 0, 0));
    off.drawTextTransparent(title(), qrRect(r.left + 2, top, r.right, top + x.cy), 1, true);
    SetTextColor(dc, oldColor);
    font.deselect();
    off.blitTo(&paint);
    return true;
}
