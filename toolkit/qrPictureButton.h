// The common ground of the buttons drawn with skin bitmaps: loading and releasing their
// images, and drawing the chosen one (or a cross where there is none).
#pragma once

#include "toolkit/qrButton.h"

class qrBitmap;

// Loads skin bitmap newId into image (releasing the old one) unless id already holds it; 0
// leaves no image.  Answers whether anything changed.
bool ReplaceSkinBitmap(int& id, qrBitmap*& image, int newId);
// Draws the image at the top left of the window's client area; without an image, a black
// cross, 2 pixels wide, corner to corner.
void DrawSkinImage(qrDC& dc, qrWindow* window, qrBitmap* image);

class qrPictureButton : public qrButton {
public:
    qrPictureButton(const qrRect& frame, qrWindow* parent, int controlId, int dragKind);

    virtual void releaseBitmap(qrBitmap*& image);

protected:
    // Loads skin bitmap newId into image as ReplaceSkinBitmap does, redrawing on a change.
    void setImage(int& id, qrBitmap*& image, int newId);
};
