#include "render/DimenRenderBufferWindow.h"

#include "toolkit/qrColor.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrRect.h"

DimenRenderBufferWindow::DimenRenderBufferWindow(const qrRect& frame, const char* title, const ColorRGBA& colour)
    : qrWindow(frame, nullptr, title, false, true, false, false), fillColour(colour)
{
    create();
}

DimenRenderBufferWindow::~DimenRenderBufferWindow() {}

void DimenRenderBufferWindow::hideChildren()
{
    hide();
}

bool DimenRenderBufferWindow::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    qrColor colour(static_cast<int>(fillColour.r * 65535.0f), static_cast<int>(fillColour.g * 65535.0f),
                   static_cast<int>(fillColour.b * 65535.0f), qrColor::RGBModel);
    qrBrush brush(colour);
    qrRect client;
    getClientRect(client);
    paint.fillRect(client, brush);
    return false;
}

bool DimenRenderBufferWindow::onDestroy(qrEvent&)
{
    return true;
}

void DimenRenderBufferWindow::invalidateAll()
{
    invalidate();
}

void DimenRenderBufferWindow::showWindow()
{
    show();
}
