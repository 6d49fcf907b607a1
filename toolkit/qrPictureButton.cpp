/*
 * Swaps numbered bitmaps in and out of an id and pointer pair held by the caller, redrawing only
 * when the number changes, and draws a cross where the pointer is null.
 */
#include "toolkit/qrPictureButton.h"

#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"

bool ReplaceSkinBitmap(int& id, qrBitmap*& image, int newId)
{
    // The number alone decides; image is not looked at.
    if (newId == id)
        return false;
    delete image;
    image = nullptr;
    id = newId;
    if (newId != 0)
        image = new qrBitmap(newId);
    return true;
}

void DrawSkinImage(qrDC& dc, qrWindow* window, qrBitmap* image)
{
    if (image) {
        image->drawAt(dc, 0, 0);
        return;
    }
    qrRect client;
    window->getClientRect(client);
    qrColor black(0, 0, 0, 0);
    qrPen pen(2, &black);
    pen.select(dc);
    dc.moveTo(client.left(), client.top());
    dc.lineTo(client.right(), client.bottom());
    dc.moveTo(client.right(), client.top());
    dc.lineTo(client.left(), client.bottom());
    pen.deselect();
}

qrPictureButton::qrPictureButton(const qrRect& frame, qrWindow* parent, int controlId, int dragKind)
    : qrButton(frame, parent, "", controlId, dragKind)
{
}

void qrPictureButton::releaseBitmap(qrBitmap*& image)
{
    // The id stays as it is with the caller: while it still holds the old number, setImage with
    // that number loads nothing.
    delete image;
    image = nullptr;
}

void qrPictureButton::setImage(int& id, qrBitmap*& image, int newId)
{
    if (ReplaceSkinBitmap(id, image, newId))
        redraw();
}
