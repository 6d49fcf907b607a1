// Buttons drawn with skin bitmaps: a push or toggle button with six state images, and the
// helpers the other picture buttons share.
#pragma once

#include "toolkit/qrButton.h"

class qrBitmap;

// Loads skin bitmap newId into image (releasing the old one) unless id already holds it; 0
// leaves no image.  Answers whether anything changed.
bool ReplaceSkinBitmap(int& id, qrBitmap*& image, int newId);
// The picture of a button without images: a black cross, 2 pixels wide, corner to corner.
void DrawMissingImageCross(qrDC& dc, const qrRect& client);

class qrBitmapButton : public qrButton {
public:
    qrBitmapButton(const qrRect& frame, qrWindow* parent, int controlId, int dragKind);
    ~qrBitmapButton() override;

    bool onPaint(qrEvent& event) override;

    // Takes ownership of bitmap as the normal image, only when no normal id is set.
    virtual void adoptBitmap(qrBitmap* bitmap);
    virtual void setNormalBitmap(int id);
    virtual void setOnBitmap(int id);
    virtual void setOnHighlightBitmap(int id);
    virtual void setHighlightBitmap(int id);
    virtual void setPressedBitmap(int id);
    virtual void setDisabledBitmap(int id);
    virtual bool isOn();
    virtual void setOn();
    virtual void setOff();
    virtual void toggle();
    virtual qrBitmap* normalBitmap();
    virtual qrBitmap* onBitmap();
    virtual qrBitmap* highlightBitmap();
    virtual qrBitmap* pressedBitmap();
    virtual qrBitmap* disabledBitmap();
    virtual void releaseBitmaps();
    virtual void releaseBitmap(qrBitmap*& image);

    // The on state as stored (0 off, 1 on; owners may store other values).
    int onState() const { return onState_; }
    void setOnState(int state) { onState_ = state; }

protected:
    // The image the button shows now (null: none).
    qrBitmap* currentImage();

    bool adopted_;
    int onState_;
    int normalId_, highlightId_, onId_, onHighlightId_, pressedId_, disabledId_;
    qrBitmap *normal_, *highlight_, *on_, *onHighlight_, *pressed_, *disabled_;

private:
    void setImage(int& id, qrBitmap*& image, int newId);
};
