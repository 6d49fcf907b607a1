/*
 * Passes each mouse event on to the toolkit's base class and then returns true, whatever the base
 * answered, so the caller sees the event as handled.
 */
#include "editor/timeline/DimenAnimVariants.h"

DimenAnimOptionMenu::~DimenAnimOptionMenu() = default;

// The base call does all the work of opening and choosing; only its result is dropped.
bool DimenAnimOptionMenu::onMouseDown(qrEvent& event)
{
    qrPopupMenu::onMouseDown(event);
    return true;
}

DimenAnimRotateControl::~DimenAnimRotateControl() = default;

bool DimenAnimRotateControl::onMouseDown(qrEvent& event)
{
    qrRotationBall::onMouseDown(event);
    return true;
}
bool DimenAnimRotateControl::onMouseUp(qrEvent& event)
{
    qrRotationBall::onMouseUp(event);
    return true;
}
bool DimenAnimRotateControl::onMouseMove(qrEvent& event)
{
    qrRotationBall::onMouseMove(event);
    return true;
}

DimenAnimScaleControl::~DimenAnimScaleControl() = default;

bool DimenAnimScaleControl::onMouseDown(qrEvent& event)
{
    qrScaleBox::onMouseDown(event);
    return true;
}
bool DimenAnimScaleControl::onMouseUp(qrEvent& event)
{
    qrScaleBox::onMouseUp(event);
    return true;
}
bool DimenAnimScaleControl::onMouseMove(qrEvent& event)
{
    qrScaleBox::onMouseMove(event);
    return true;
}

DimenAnimSlider::~DimenAnimSlider() = default;

// Presses and releases are answered here, while mouse moves keep the answer of qrSlider, as the
// class does not override them.
bool DimenAnimSlider::onMouseDown(qrEvent& event)
{
    qrSlider::onMouseDown(event);
    return true;
}
bool DimenAnimSlider::onMouseUp(qrEvent& event)
{
    qrSlider::onMouseUp(event);
    return true;
}
