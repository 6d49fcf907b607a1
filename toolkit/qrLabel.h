// The push button with a text caption: a rounded face, raised, sunken while pressed and flat
// when disabled, with the caption centred on it.
#pragma once

#include "toolkit/qrControl.h"

class qrLabel : public qrControl {
public:
    // faceColor null: the standard grey face.
    qrLabel(const qrRect& frame, qrWindow* parent, const char* caption, int controlId, bool largeFont,
            const qrColor* faceColor);
    ~qrLabel() override;

    bool onPaint(qrEvent& event) override;
    virtual void setCaption(const char* text);

    // The font every text button is given (created with the first, never released).
    static HFONT labelFont();

private:
    bool largeFont_;
    qrColor* face_;
    qrColor* pressedFace_;
};
