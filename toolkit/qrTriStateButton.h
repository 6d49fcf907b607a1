// A picture button with three states (and a disabled picture) that notifies at the press.
#pragma once

#include "toolkit/qrPictureButton.h"

class qrTriStateButton : public qrPictureButton {
public:
    qrTriStateButton(const qrRect& frame, qrWindow* parent, int controlId);
    ~qrTriStateButton() override;

    bool onPaint(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;

    virtual void setState(int state);
    virtual int state();
    virtual void setState0Bitmap(int id);
    virtual void setDisabledBitmap(int id);
    virtual void setState1Bitmap(int id);
    virtual void setState2Bitmap(int id);
    virtual qrBitmap* state1Bitmap();
    virtual qrBitmap* state2Bitmap();
    virtual qrBitmap* state0Bitmap();
    virtual qrBitmap* disabledBitmap();
    virtual void releaseBitmaps();
    // 0 to 1 to 2 to 0; other states stay.
    virtual void cycleState();

private:
    int state_;
    int state1Id_, state2Id_, state0Id_, disabledId_;
    qrBitmap *state1_, *state2_, *state0_, *disabled_;
};
