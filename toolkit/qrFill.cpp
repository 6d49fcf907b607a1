/*
 * Paints a window from its own heap copy of one colour. The constructor stores the look, creates
 * the window and passes the colour to setColor, which replaces the copy and asks for a repaint;
 * onPaint makes a fresh brush from it each time.
 */
#include "toolkit/qrFill.h"

#include <cstring>

#include "toolkit/qrDC.h"

qrFill::qrFill(const qrRect& frame, qrWindow* parent, const qrColor& color, bool frameOnly)
    : qrWindow(frame, parent, "", true, false, false, false), color_(nullptr), frameOnly_(false)
{
    qrFill::resetFields();
    // The look is known before the first paint, which setColor asks for.
    frameOnly_ = frameOnly;
    create();
    setColor(color);
}

qrFill::~qrFill()
{
    delete color_;
    color_ = nullptr;
}

void qrFill::resetFields()
{
    color_ = nullptr;
    frameOnly_ = false;
}

void qrFill::className(char* buffer)
{
    std::strcpy(buffer, "qrFill");
}

void qrFill::setColor(const qrColor& color)
{
    delete color_;
    color_ = nullptr;
    color_ = new qrColor(color);
    update();
}

bool qrFill::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    paintBackground(dc);
    // A paint that comes before the first setColor leaves just the background.
    if (!color_)
        return true;
    qrBrush brush(*color_);
    qrRect client;
    getClientRect(client);
    if (frameOnly_)
        dc.frameRect(client, brush);
    else
        dc.fillRect(client, brush);
    return true;
}
