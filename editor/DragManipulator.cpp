#include "editor/DragManipulator.h"

void DragManipulator::nudge(int direction, bool shift, bool ctrl, bool alt)
{
    ++nudgeCount_;
    lastNudge_.direction = direction;
    lastNudge_.shift = shift;
    lastNudge_.ctrl = ctrl;
    lastNudge_.alt = alt;
}
