// A push or toggle button drawn with six skin state images.
#pragma once

#include "toolkit/qrPictureButton.h"

class qrBitmapButton : public qrPictureButton {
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
};
