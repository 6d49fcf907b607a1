/*
 * Both controls let their toolkit base handle a press or release first, then return true in place
 * of the base's own answer, so the event always counts as handled.
 */
#include "editor/timeline/DimenAnimSmallControls.h"

DimenAnimCheckBox::~DimenAnimCheckBox() = default;

bool DimenAnimCheckBox::onMouseDown(qrEvent& event)
{
    qrCheckBox::onMouseDown(event);
    return true;
}
bool DimenAnimCheckBox::onMouseUp(qrEvent& event)
{
    qrCheckBox::onMouseUp(event);
    return true;
}

DimenAnimDial::~DimenAnimDial() = default;

bool DimenAnimDial::onMouseDown(qrEvent& event)
{
    qrAngleDial::onMouseDown(event);
    return true;
}
bool DimenAnimDial::onMouseUp(qrEvent& event)
{
    qrAngleDial::onMouseUp(event);
    return true;
}
