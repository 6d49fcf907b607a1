/*
 * Keeps a font, alignment, background and text offset, and draws the window's title with them on
 * each paint. The constructor resets the fields before storing its arguments and calls create()
 * last. Changing the text or background asks for a redraw, while setFontStyle() only stores the
 * font.
 */
#include "toolkit/qrCaption.h"

#include <cstring>

#include "toolkit/qrDC.h"

qrCaption::qrCaption(const qrRect& frame, qrWindow* parent, const char* text, int fontStyle, int alignment,
                     const qrColor* background, bool opaque, int dx, int dy)
    : qrWindow(frame, parent, text, true, false, false, false)
{
    qrCaption::resetFields();
    if (background)
        background_ = *background;
    opaque_ = opaque;
    setFontStyle(fontStyle);
    alignment_ = alignment;
    dx_ = dx;
    dy_ = dy;
    create();
}

void qrCaption::resetFields()
{
    face_[0] = '\0';
    height_ = 0;
    bold_ = false;
    italic_ = false;
    opaque_ = false;
    alignment_ = 1;
    background_ = qrColor(1);
    dx_ = dy_ = 0;
}

void qrCaption::className(char* buffer)
{
    std::strcpy(buffer, "qrCaption");
}

void qrCaption::setFontStyle(int style)
{
    // A style other than 0 or 1 leaves the current font as it is.
    if (style == 0) {
        std::strcpy(face_, "Arial");
        height_ = 14;
        bold_ = false;
    } else if (style == 1) {
        std::strcpy(face_, "System");
        height_ = 10;
        bold_ = true;
    }
}

void qrCaption::setText(const char* text)
{
    setTitle(text);
    redraw();
}

void qrCaption::setBackgroundColor(const qrColor* color)
{
    if (color)
        background_ = *color;
    redraw();
}

bool qrCaption::onErase(qrEvent&)
{
    return false;
}

void qrCaption::drawInto(qrDC& dc)
{
    qrRect client;
    getClientRect(client);
    // The offset moves the text only, so an opaque background still fills the whole client area.
    qrRect text = client;
    text.offset(dx_, dy_);
    qrFont font(face_, height_, bold_, italic_);
    font.select(dc);
    int flags = 0;
    // The alignment bits are tested separately: 2 gives flag 1, 4 gives flag 2, and 6 gives both.
    // The default of 1 sets neither.
    if (alignment_ & 2)
        flags |= 1;
    if (alignment_ & 4)
        flags |= 2;
    const COLORREF oldColor = SetTextColor(dc.getHDC(), RGB(0, 0, 0));
    if (opaque_) {
        qrBrush brush(background_);
        dc.fillRect(client, brush);
        dc.setBackgroundColor(background_);
        dc.drawText(title(), text, flags);
    } else {
        paintBackground(dc);
        dc.drawTextTransparent(title(), text, flags, true);
    }
    SetTextColor(dc.getHDC(), oldColor);
    font.deselect();
}

bool qrCaption::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    // A windowless caption is composed off the screen and copied in one step.
    if (isWindowless()) {
        qrOffscreenDC off(this);
        drawInto(off);
        off.blitTo(&paint);
    } else {
        drawInto(paint);
    }
    return true;
}
