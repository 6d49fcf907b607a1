// A small control showing one colour as a filled rectangle; a click opens the colour dialog at
// that colour and, when the user confirms, takes the chosen colour and tells the parent.
#pragma once

#include "platform/win/win_color_dialog.h"
#include "toolkit/qrColor.h"
#include "toolkit/qrControl.h"

class qrColorSwatch : public qrControl {
public:
    qrColorSwatch(const qrRect& frame, qrWindow* parent, const char* title, int controlId, qrColor initial);
    ~qrColorSwatch() override;

    virtual qrColor& color();
    virtual void setColor(qrColor color);
    // Stores the colour's red, green and blue (converted from HSV when needed) without redrawing.
    virtual void setColorNoRedraw(qrColor color);

    bool onPaint(qrEvent& event) override;
    void notifyParent(int value, int kind) override;

    // The sixteen custom colours every swatch's dialog offers, black at load.
    static COLORREF* customColors();
    // The colour dialog request a click makes, before the dialog runs.
    CHOOSECOLORA dialogRequest();

private:
    qrColor color_;
};

// The colour dialog's hook: on WM_INITDIALOG centres the dialog on the screen; answers 0.
UINT_PTR centreColorDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
