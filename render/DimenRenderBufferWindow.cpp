/*
 * Creates a toolkit window that fills its client area with one colour whenever it is painted, and
 * passes the render view's show, hide and redraw requests on to the toolkit.
 */
#include "render/DimenRenderBufferWindow.h"

#include "toolkit/qrDC.h"
#include "toolkit/qrRect.h"

DimenRenderBufferWindow::DimenRenderBufferWindow(const qrRect& frame, const char* title, const ColorRGBA& colour)
    : qrWindow(frame, nullptr, title, false, true, false, false), fillColour(colour)
{
    // The colour is already stored at this point, so a paint during creation can use it.
    create();
}

DimenRenderBufferWindow::~DimenRenderBufferWindow()
{
}

void DimenRenderBufferWindow::hideChildren()
{
    hide();
}

bool DimenRenderBufferWindow::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    qrBrush brush(paintColour());
    qrRect client;
    getClientRect(client);
    paint.fillRect(client, brush);
    return false;
}

// The product is cut, not rounded: 0.5 gives 32767. The alpha of fillColour is not used.
qrColor DimenRenderBufferWindow::paintColour() const
{
    // A channel outside 0..1 (or not a number) is held to the range rather than wrapping.
    auto channel = [](float c) { return c > 0.0f ? (c < 1.0f ? static_cast<int>(c * 65535.0f) : 65535) : 0; };
    return qrColor(channel(fillColour.r), channel(fillColour.g), channel(fillColour.b), qrColor::RGBModel);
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
