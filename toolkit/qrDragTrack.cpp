/*
 * Records the pointer for a control's drag and runs the base mouse handling; press must come
 * first, because follow and release judge the drag by the state it resets.
 */
#include "toolkit/qrDragTrack.h"

#include "toolkit/RealtimeSliders.h"
#include "toolkit/qrControl.h"
#include "toolkit/qrEvent.h"

void qrDragTrack::clear()
{
    pressX = pressY = lastX = lastY = 0;
    moved = false;
}

void qrDragTrack::press(qrEvent& event)
{
    pressX = lastX = event.point().x();
    pressY = lastY = event.point().y();
    moved = false;
}

bool qrDragTrack::follow(qrControl& control, qrEvent& event)
{
    if (control.isDisabled())
        return false;
    // The qualified call bypasses the control's own override, which would otherwise recurse if it
    // calls follow itself.
    control.qrControl::onMouseMove(event);
    if (!control.isPressed())
        return false;
    const int x = event.point().x(), y = event.point().y();
    if (!moved && (x != pressX || y != pressY))
        moved = true;
    lastX = x;
    lastY = y;
    return moved;
}

void qrDragTrack::release(qrControl& control, qrEvent& event)
{
    if (control.isDisabled())
        return;
    const bool notifyLater = ReportDragRelease(moved && !control.isInside());
    control.qrControl::onMouseUp(event);
    if (notifyLater)
        control.notifyParent(kNotifyClick, kEventOther);
}
