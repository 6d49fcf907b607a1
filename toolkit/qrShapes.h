// Filled shapes drawn with a pen and a brush of their own, for the hand-drawn value controls.
#pragma once

#include "platform/win/win32.h"
#include "toolkit/qrRect.h"

// A rectangle filled in one colour (an off-screen buffer's ground before the background).
void FillRectColor(HDC dc, const qrRect& r, COLORREF color);
// An ellipse in the rectangle, outlined with a pen of the given width and filled.
void FillEllipse(HDC dc, const qrRect& r, COLORREF pen, COLORREF brush, int penWidth = 1);
// The outline of an ellipse (a full turn) with a pen of the given width.
void OutlineEllipse(HDC dc, const qrRect& r, COLORREF pen, int penWidth);
// A polygon outlined and filled in one colour.
void FillPolygon(HDC dc, const POINT* points, int count, COLORREF color);
// A polyline with a pen of the given width and colour.
void StrokeLine(HDC dc, const POINT* points, int count, COLORREF color, int penWidth);
// Truncation towards zero that saturates instead of overflowing (NaN gives 0).
int TruncToInt(double v);
