// The interface palette of greys and blues the hand-drawn controls draw their bevels, faces
// and disabled text in, and the two bevel-edge helpers.
#pragma once

#include "platform/win/win32.h"

class qrDC;

// Entry 0 to 19 as a Win32 colour; black outside the table.
COLORREF qrPaletteColor(int index);

// A rectangle record: top, left, bottom, right.
struct qrBevelRect {
    int top, left, bottom, right;
};

// With the context's current pen: the right and bottom edges of the rectangle inset by the
// four amounts (shadow), or its top and left edges (light).
void DrawBevelShadow(qrDC& dc, const qrBevelRect& r, short insetLeft, short insetTop, short insetRight,
                     short insetBottom);
void DrawBevelLight(qrDC& dc, const qrBevelRect& r, short insetLeft, short insetTop, short insetRight,
                    short insetBottom);
