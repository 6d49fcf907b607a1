// The animation window's check box and angle dial: their toolkit bases, with
// presses and releases reported as handled.
#pragma once

#include "toolkit/qrAngleDial.h"
#include "toolkit/qrCheckBox.h"

class DimenAnimCheckBox : public qrCheckBox {
public:
    using qrCheckBox::qrCheckBox;
    ~DimenAnimCheckBox() override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
};

class DimenAnimDial : public qrAngleDial {
public:
    using qrAngleDial::qrAngleDial;
    ~DimenAnimDial() override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
};
