// The effect-controls panel's events: the host's Event command draws the panel into the custom
// area of its effect-controls window and reports clicks and drags in it, which become toolkit
// mouse events on the control under the pointer.
#pragma once

#include "platform/hostsdk/hostsdk.h"

struct LiveSequenceData;

// The panel's area at the custom area's top left corner.
const int kPanelWidth = 319;
const int kPanelHeight = 260;

// The toolkit's mouse state is loaded from the live record (when given) before the event and
// stored back after it.  0 for an event that is not handled.
PF_Err HandleEvent(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output,
                   PF_EventExtra* event, LiveSequenceData* live);
PF_Err HandleDrawEvent(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output,
                       PF_EventExtra* event);
PF_Err HandleMouseEvent(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output,
                        PF_EventExtra* event);
// The host's background colour in 16-bit channels (left as given when the suite cannot be had);
// the result of releasing the suite, or the host's error when it is missing.
PF_Err GetHostBackgroundColor(PF_InData* in, PF_App_Color* colour);
// The point word of a toolkit mouse message: both coordinates as unsigned 16-bit words.
uint32_t PackPanelPoint(int x, int y);
