// The toolkit's process-wide mouse state for windowless panels living in a host's window: the
// host window the panel is attached to, the control that holds the mouse between a press and its
// release, and the last click (for double clicks).  A host that serves several panels keeps one
// copy per panel and swaps it in and out around each of its events.
#pragma once

#include <cstdint>

#include "platform/win/win_types.h"

class qrWindow;

struct qrMouseState {
    HWND hostWindow = nullptr;
    qrWindow* captured = nullptr;
    int32_t lastClickTime = 0;  // seconds
    int16_t lastClickV = 0, lastClickH = 0;
};

qrMouseState GetMouseState();
void SetMouseState(const qrMouseState& state);
