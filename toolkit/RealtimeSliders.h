// The program-wide realtime-sliders flag: true at load; the preferences set it.  Dragged
// controls tell their parent of every move while it differs from the Shift key.
#pragma once

void SetRealtimeSliders(bool on);
bool RealtimeSliders();

// True when a drag move is to be reported at once: the flag differs from the Shift key.
bool ReportDragMove();
// True when a release is to be reported for a drag that moved and ended outside the control,
// or whenever the flag and the Shift key are both on.
bool ReportDragRelease(bool movedAndOutside);
