// The animation window's option menus, rotation and scale controls and
// sliders: the toolkit's controls, built and behaving exactly as their bases,
// except that their mouse handlers report the events they see as handled.
#pragma once

#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrRotationBall.h"
#include "toolkit/qrScaleBox.h"
#include "toolkit/qrSlider.h"

class DimenAnimOptionMenu : public qrPopupMenu {
public:
    using qrPopupMenu::qrPopupMenu;
    ~DimenAnimOptionMenu() override;
    bool onMouseDown(qrEvent& event) override;
};

class DimenAnimRotateControl : public qrRotationBall {
public:
    using qrRotationBall::qrRotationBall;
    ~DimenAnimRotateControl() override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
};

class DimenAnimScaleControl : public qrScaleBox {
public:
    using qrScaleBox::qrScaleBox;
    ~DimenAnimScaleControl() override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
};

class DimenAnimSlider : public qrSlider {
public:
    using qrSlider::qrSlider;
    ~DimenAnimSlider() override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
};
