// The pointer of a drag on a control: where the button went down, where the pointer is now,
// and whether the drag has begun (the pointer left the press point, or the control started it).
#pragma once

class qrControl;
class qrEvent;

struct qrDragTrack {
    int pressX = 0, pressY = 0;
    int lastX = 0, lastY = 0;
    bool moved = false;

    void clear();
    // The button went down at the event's point: the drag has not begun.
    void press(qrEvent& event);
    // The control's own move handling, then the pointer's new position.  False when the
    // control is disabled or not pressed, or the drag has not begun.
    bool follow(qrControl& control, qrEvent& event);
    // The control's own release handling; a begun drag released outside the control tells the
    // parent of the change afterwards when the live reports ask for it.  Nothing when disabled.
    void release(qrControl& control, qrEvent& event);
};
