/*
 * Looks up Win32 colours in a fixed table, and draws bevel edges as two joined lines with whatever
 * pen the caller has selected.
 */
#include "toolkit/qrPaletteColor.h"

#include "toolkit/qrDC.h"

namespace {

const unsigned char kPalette[20][3] = {
    {255, 255, 255}, {238, 238, 238}, {221, 221, 221}, {204, 204, 204}, {187, 187, 187},
    {170, 170, 170}, {153, 153, 153}, {136, 136, 136}, {119, 119, 119}, {102, 102, 102},
    {85, 85, 85},    {68, 68, 68},    {34, 34, 34},    {0, 0, 0},       {51, 51, 51},
    {17, 17, 17},    {204, 204, 255}, {153, 153, 255}, {102, 102, 204}, {51, 51, 153},
};

}  // namespace

COLORREF qrPaletteColor(int index)
{
    // Both ends are checked, so -1 and 20 give black and do not index outside the table.
    if (index < 0 || index >= 20)
        return RGB(0, 0, 0);
    return RGB(kPalette[index][0], kPalette[index][1], kPalette[index][2]);
}

void DrawBevelShadow(qrDC& dc, const qrBevelRect& r, short insetLeft, short insetTop, short insetRight,
                     short insetBottom)
{
    // The extra 1 keeps the line inside the right edge: with right 20 and an inset of 1 it runs at
    // x = 18.
    dc.moveTo(r.right - insetRight - 1, r.top + insetTop);
    dc.lineTo(r.right - insetRight - 1, r.bottom - insetBottom - 1);
    dc.lineTo(r.left + insetLeft, r.bottom - insetBottom - 1);
}

void DrawBevelLight(qrDC& dc, const qrBevelRect& r, short insetLeft, short insetTop, short insetRight,
                    short insetBottom)
{
    // Joins the same two corners as the shadow, but by way of the top left one.
    dc.moveTo(r.right - insetRight - 1, r.top + insetTop);
    dc.lineTo(r.left + insetLeft, r.top + insetTop);
    dc.lineTo(r.left + insetLeft, r.bottom - insetBottom - 1);
}
