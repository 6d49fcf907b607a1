// A bitmap button that lets the window under it see every press, tracked move and release
// made on it: each mouse event goes first to the root window of its tree (or to its parent),
// then to the button itself.  A list row can so be selected and dragged by clicks that land
// on the buttons drawn in it.
#pragma once

#include "toolkit/qrBitmapButton.h"

class DimenPassThroughButton : public qrBitmapButton {
public:
    DimenPassThroughButton(const qrRect* frame, qrWindow* parent, int controlId, bool toRoot);
    ~DimenPassThroughButton() override;

    bool onMouseDown(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;

private:
    qrWindow* receiver();

    bool toRoot_;
};
