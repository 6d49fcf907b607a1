/*
 * Shows one bitmap out of a set, the selected tab's, and turns a mouse release into a tab index
 * for the parent. A release leaves the selection alone: the picture changes when setSelectedTab()
 * is called. The bar owns each Tab and its bitmap.
 */
#include "toolkit/qrBitmapTabBar.h"

#include <new>

#include "core/errors.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"

qrBitmapTabBar::qrBitmapTabBar(const qrRect& frame, qrWindow* parent, int controlId)
    : qrControl(frame, parent, "", controlId), tabs_(0, 10), selected_(-1)
{
    qrBitmapTabBar::resetFields();
    controlId_ = controlId;
    create();
}

qrBitmapTabBar::~qrBitmapTabBar()
{
    // The bitmap goes first, since it is reached through its Tab.
    for (int i = tabs_.count() - 1; i >= 0; --i) {
        delete tabs_.item(i)->bitmap;
        delete tabs_.item(i);
    }
}

void qrBitmapTabBar::resetFields()
{
    qrControl::resetFields();
    selected_ = -1;
}

void qrBitmapTabBar::addTab(int bitmapId, int width)
{
    if (bitmapId == 0)
        return;
    Tab* tab = new (std::nothrow) Tab{nullptr, width};
    if (!tab)
        ThrowOutOfMemory();
    tab->bitmap = new (std::nothrow) qrBitmap(bitmapId);
    if (!tab->bitmap) {
        delete tab;
        ThrowOutOfMemory();
    }
    tabs_.append(tab);
    update();
}

void qrBitmapTabBar::setSelectedTab(int index)
{
    selected_ = index;
    redraw();
}

bool qrBitmapTabBar::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    if (selected_ >= 0 && selected_ < tabs_.count())
        tabs_.item(selected_)->bitmap->drawAt(dc, 0, 0);
    return false;
}

bool qrBitmapTabBar::onMouseUp(qrEvent& event)
{
    releaseCapture();
    pressed_ = false;
    inside_ = false;
    int a = event.point().x();
    for (int i = 0; i < tabs_.count(); ++i) {
        // Takes widths off until the pointer's tab is reached. With widths 50 and 60, x = 70
        // leaves 20, then -40, so tab 1 is reported.
        a -= tabs_.item(i)->width;
        if (a <= 0) {
            notifyParent(i, kEventOther);
            return false;
        }
    }
    return false;
}
