/*
 * Keeps one program-wide flag and combines it with the live Shift key to decide when dragged
 * controls report moves and releases.
 */
#include "toolkit/RealtimeSliders.h"

#include "toolkit/ModalLoop.h"

namespace {
bool sRealtimeSliders = true;
}  // namespace

void SetRealtimeSliders(bool on)
{
    sRealtimeSliders = on;
}
bool RealtimeSliders()
{
    return sRealtimeSliders;
}

bool ReportDragMove()
{
    return RealtimeSliders() != IsShiftKeyDown();
}

bool ReportDragRelease(bool movedAndOutside)
{
    return movedAndOutside || (RealtimeSliders() && IsShiftKeyDown());
}
