// The screen colour dropper: a bitmap button that, after a click, waits for the next mouse
// press anywhere on the screen and, while that button is held, copies the colour under the
// pointer into a linked colour swatch.  Escape ends the wait with nothing sampled.
#pragma once

#include "toolkit/qrBitmapButton.h"

class qrColorSwatch;

class qrDropper : public qrBitmapButton {
public:
    qrDropper(const qrRect& frame, qrWindow* parent, int controlId, qrColorSwatch* linkedSwatch);
    ~qrDropper() override;

    void resetFields() override;
    // Disabled, the dropper shows no picture (its disabled skin does not exist).
    bool onPaint(qrEvent& event) override;
    // Runs the pick, then tells the parent; a disabled dropper, or a pick ended with Escape,
    // tells nobody.
    void notifyParent(int value, int kind) override;

    qrColorSwatch* linkedSwatch() { return linkedSwatch_; }

private:
    // Waits for a mouse button and samples while it is held; false when Escape ended the pick.
    bool pick();

    qrColorSwatch* linkedSwatch_;
};
