/*
 * Paints a page as a filled rectangle with an edge line and its name in the top left corner.
 */
#include "editor/DimenNamedPage.h"

#include "toolkit/qrDC.h"

// The name is kept as a pointer and not copied, so its text must outlive the page.
DimenNamedPage::DimenNamedPage(const qrRect& frame, qrWindow* parent, const char* name)
    : DimenTabBase(&frame, parent), name_(name)
{
}

bool DimenNamedPage::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    qrRect client;
    getClientRect(client);
    qrBrush face(qrColor(0xD8D8, 0xD8D8, 0xD8D8, qrColor::RGBModel));
    dc.fillRect(client, face);
    qrColor edge(6);
    qrPen pen(1, &edge);
    pen.select(dc);
    dc.drawRect(client);
    pen.deselect();
    qrFont font("MS Sans Serif", 8, true, false);
    font.select(dc);
    dc.drawTextTransparent(name_, qrRect(8, 6, client.right() - 8, client.bottom()), DT_TOP | DT_LEFT, false);
    font.deselect();
    return true;
}
