/*
 * Draws simple filled and outlined shapes straight onto a device context. The ellipse, polygon and
 * line helpers each put a PenAndBrush on the stack, which selects its tools when built and
 * restores the previous ones when it goes out of scope. TruncToInt stands apart and turns doubles
 * into ints for text and pixel positions.
 */
#include "toolkit/qrShapes.h"

#include <climits>
#include <cmath>

namespace {

// Selects a pen and a brush for the duration of one drawing call.
class PenAndBrush {
public:
    PenAndBrush(HDC dc, COLORREF pen, int penWidth, const COLORREF* brush) : dc_(dc)
    {
        pen_ = CreatePen(PS_SOLID, penWidth, pen);
        // With no brush given, the context's current brush stays selected and brush_ stays null,
        // so the destructor has nothing to undo.
        brush_ = brush ? CreateSolidBrush(*brush) : nullptr;
        oldPen_ = SelectObject(dc_, pen_);
        oldBrush_ = brush_ ? SelectObject(dc_, brush_) : nullptr;
    }
    ~PenAndBrush()
    {
        // GDI objects must not be deleted while selected, so the old ones go back first.
        SelectObject(dc_, oldPen_);
        if (brush_)
            SelectObject(dc_, oldBrush_);
        DeleteObject(pen_);
        if (brush_)
            DeleteObject(brush_);
    }
    PenAndBrush(const PenAndBrush&) = delete;
    PenAndBrush& operator=(const PenAndBrush&) = delete;

private:
    HDC dc_;
    HPEN pen_;
    HBRUSH brush_;
    HGDIOBJ oldPen_, oldBrush_;
};

}  // namespace

void FillRectColor(HDC dc, const qrRect& r, COLORREF color)
{
    RECT rect;
    r.getRECT(rect);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void FillEllipse(HDC dc, const qrRect& r, COLORREF pen, COLORREF brush, int penWidth)
{
    PenAndBrush tools(dc, pen, penWidth, &brush);
    Ellipse(dc, r.left(), r.top(), r.right(), r.bottom());
}

void OutlineEllipse(HDC dc, const qrRect& r, COLORREF pen, int penWidth)
{
    PenAndBrush tools(dc, pen, penWidth, nullptr);
    // Ellipse fills its inside with the selected brush; the stock null brush leaves it open.
    HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, r.left(), r.top(), r.right(), r.bottom());
    SelectObject(dc, old);
}

void FillPolygon(HDC dc, const POINT* points, int count, COLORREF color)
{
    PenAndBrush tools(dc, color, 1, &color);
    Polygon(dc, points, count);
}

void StrokeLine(HDC dc, const POINT* points, int count, COLORREF color, int penWidth)
{
    if (count < 1)
        return;
    PenAndBrush tools(dc, color, penWidth, nullptr);
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    for (int i = 1; i < count; ++i)
        LineTo(dc, points[i].x, points[i].y);
}

int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    // The ends are tested before the cast because converting a double outside int's range is
    // undefined.
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}
