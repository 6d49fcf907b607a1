/*
 * Lays out, hit-tests, drags and paints the oblique box. The constructor computes seven corner
 * points once, and both hitTest() and onPaint() use them, so the drawn edges and their hit areas
 * stay together. The code that hitTest() returns picks which values onMouseMove scales, and
 * onPaint compares it with dragPart_ to thicken the matching edges.
 */
#include "toolkit/qrScaleBox.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/ModalLoop.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrShapes.h"

namespace {

const COLORREF kGreen = RGB(0x1F, 0xC5, 0x1C);
const COLORREF kBlue = RGB(0x0C, 0x1B, 0xFE);
const COLORREF kRed = RGB(0xFE, 0x0C, 0x0C);
const COLORREF kGrey = RGB(150, 150, 150);

// Gives each edge a band five pixels wide, two on either side.
bool Near(int v, int line)
{
    return std::abs(v - line) <= 2;
}

// Shifts the whole line by dx and dy, then moves just its far end by endX and endY.
void Edge(HDC dc, const qrPoint& a, const qrPoint& b, int dx, int dy, int endX, int endY, COLORREF color,
          int width)
{
    const POINT line[2] = {{a.x() + dx, a.y() + dy}, {b.x() + dx + endX, b.y() + dy + endY}};
    StrokeLine(dc, line, 2, color, width);
}

}  // namespace

qrScaleBox::qrScaleBox(const char* title, const qrRect& frame, qrWindow* parent, int controlId, double x, double y,
                       double z, bool withBoxes)
    : qrTripleValueControl(frame, parent, title, controlId)
{
    qrScaleBox::resetFields();
    controlId_ = controlId;
    initValues(x, y, z);
    titleWidth_ = frame.width();
    create();
    qrRect r;
    getClientRect(r);
    const int w = r.width(), h = r.height();
    boxLeft_ = r.right() - 33;
    // A client of 240 by 200 gives box tops 82, 102 and 122, size_ 100 and the front face centred
    // on (52, 126).
    boxTop_ = (h - 20) / 2 - 8;
    size_ = static_cast<int>((w - 40) * 0.5);
    cx_ = size_ / 2 + 2;
    cy_ = static_cast<int>(((h - 20) / 2 + 20) + size_ * 0.167);
    const int u = size_ / 2;
    // Corners 0 to 5 run clockwise round the outline and 6 is the front corner where three visible
    // edges meet; painting and hit testing depend on this order. In the example above, 0 is (2,
    // 76), 1 is (52, 26), 2 is (151, 26), 3 is (151, 125), 4 is (102, 176), 5 is (2, 176) and 6 is
    // (102, 76).
    corner_[0].set(cx_ - u, cy_ - u);
    corner_[1].set(cx_, cy_ - 2 * u);
    corner_[2].set(cx_ + size_ - 1, cy_ - 2 * u);
    corner_[3].set(cx_ + size_ - 1, cy_ + size_ - 2 * u - 1);
    corner_[4].set(cx_ + u, cy_ + u);
    corner_[5].set(cx_ - u, cy_ + u);
    corner_[6].set(cx_ + u, cy_ - u);
    if (withBoxes) {
        for (int i = 0; i < 3; ++i) {
            const int top = boxTop_ + 20 * i;
            fields_[i] = new qrEditField(qrRect(boxLeft_, top, boxLeft_ + 30, top + 16), this, controlId_, false,
                                         false, false, true, true);
        }
        updateValueBoxes();
    }
}

void qrScaleBox::resetFields()
{
    qrTripleValueControl::resetFields();
    for (qrPoint& p : corner_)
        p.set(0, 0);
    titleWidth_ = boxLeft_ = boxTop_ = size_ = cx_ = cy_ = 0;
}

// Edges are tried before the inside, and X before Y before Z, so a corner shared by several edges
// goes to the earliest of them.
int qrScaleBox::hitTest()
{
    const qrPoint* p = corner_;
    const int x = drag_.lastX, y = drag_.lastY;
    if ((Near(y, p[1].y()) && p[1].x() <= x && x <= p[2].x()) ||
        (Near(y, p[0].y()) && p[0].x() <= x && x <= p[6].x()) ||
        (Near(y, p[5].y()) && p[5].x() <= x && x <= p[4].x()))
        return 2;
    if ((Near(x, p[0].x()) && p[0].y() <= y && y <= p[5].y()) ||
        (Near(x, p[6].x()) && p[6].y() <= y && y <= p[4].y()) ||
        (Near(x, p[2].x()) && p[2].y() <= y && y <= p[3].y()))
        return 3;
    // Receding edges rise at 45 degrees, so x + y stays nearly constant along them. From corner
    // (102, 76) the sum is 178, and the point (125, 53), also 178, hits. The extra 1 centres the
    // band one pixel to the lower right.
    const int receding[3][2] = {{0, 1}, {6, 2}, {4, 3}};
    for (const auto& e : receding) {
        const qrPoint& a = p[e[0]];
        const qrPoint& b = p[e[1]];
        if (a.x() <= x && x <= b.x() && b.y() <= y && y <= a.y() && std::abs(x + y - a.x() - a.y() - 1) <= 2)
            return 4;
    }
    // Tests the rectangle around all the corners, so the empty triangles at its upper left and
    // lower right also count as inside.
    if (p[0].x() <= x && x <= p[3].x() && p[1].y() <= y && y <= p[5].y())
        return 1;
    return 0;
}

// Works on a copy of the point, so the event keeps its own coordinates. Right and bottom are
// exclusive here, unlike in qrRect::contains(), and a null window gives false.
bool qrScaleBox::isEventInside(qrEvent& event, qrWindow* window)
{
    if (!window)
        return false;
    qrPoint point = event.point();
    mapPointTo(point, window);
    qrRect r;
    window->getClientRect(r);
    return r.left() <= point.x() && point.x() < r.right() && r.top() <= point.y() && point.y() < r.bottom();
}

int qrScaleBox::pickDragPart()
{
    return hitTest();
}

bool qrScaleBox::onMouseMove(qrEvent& event)
{
    if (!drag_.follow(*this, event) || dragPart_ == 0)
        return false;
    // dy is reversed so that up is positive, matching right as the enlarging direction.
    const int dx = drag_.lastX - drag_.pressX, dy = drag_.pressY - drag_.lastY;
    int t;
    // When both directions agree, the longer distance counts; when they conflict, the larger one
    // wins and a tie goes to dy. So 30 right and 40 down gives t -40.
    if ((dx >= 0 && dy >= 0) || (dx <= 0 && dy <= 0))
        t = dx > 0 ? std::max(dx, dy) : (dx < 0 ? std::min(dx, dy) : dy);
    else
        t = std::abs(dx) > std::abs(dy) ? dx : dy;
    // 200 pixels change the value by its full starting amount: t 100 gives 1.5 and t -40 gives
    // 0.8. Shrinking stops at 0, so a drag never flips a sign, while enlarging has no limit here.
    // A starting value of 0 stays 0.
    const double f = t >= 0 ? 1.0 + t / 200.0 : 1.0 - std::min(std::abs(t), 200) / 200.0;
    switch (dragPart_) {
    case 1:
        // From 2, 4, 6 with f 1.5, Ctrl gives 3, 3, 3, while a plain drag keeps the proportions
        // and gives 3, 6, 9.
        if (IsControlKeyDown()) {
            value_[0] = value_[1] = value_[2] = f * start_[0];
        } else {
            for (int i = 0; i < 3; ++i)
                value_[i] = f * start_[i];
        }
        break;
    case 2: value_[0] = f * start_[0]; break;
    case 3: value_[1] = f * start_[1]; break;
    case 4: value_[2] = f * start_[2]; break;
    default: break;
    }
    dragChanged();
    return false;
}

bool qrScaleBox::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    qrOffscreenDC off(this);
    HDC h = off.getHDC();
    qrRect client;
    getClientRect(client);
    FillRectColor(h, client, fillColor());
    paintBackground(off);
    updateValueBoxes();
    qrFont font("MS Sans Serif", 8, false, false);
    font.select(off);
    qrColor face(1);
    off.setBackgroundColor(face);
    off.drawTextTransparent(title(), qrRect(0, 0, titleWidth_, client.bottom()), 1, true);
    const qrPoint* p = corner_;
    qrRegion outline(p, 6);
    qrBrush white{qrColor(9)};
    if (isDisabled()) {
        // Each path deselects the font before it returns, so the font is no longer in the DC when
        // it is destroyed.
        font.deselect();
        off.fillRegion(outline, white);
        // The six outline edges followed by the three that meet at corner 6.
        const int edges[9][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {0, 6}, {6, 4}, {6, 2}};
        for (const auto& e : edges)
            Edge(h, p[e[0]], p[e[1]], 0, 0, 0, 0, kGrey, 1);
        off.blitTo(&paint);
        return true;
    }
    static const char* const letters[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        const int top = boxTop_ + 20 * i;
        off.drawTextTransparent(letters[i], qrRect(boxLeft_ - 10, top, boxLeft_ - 1, top + 16), 0, true);
    }
    font.deselect();
    off.fillRegion(outline, white);
    // The edges being dragged are drawn three pixels wide and shifted by -1; the others keep width
    // 1 and no shift.
    auto active = [&](int mode) { return isPressed() && dragPart_ == mode; };
    const int ox = active(2) ? -1 : 0, wx = active(2) ? 3 : 1;
    Edge(h, p[1], p[2], 0, ox, 0, 0, kGreen, wx);
    Edge(h, p[0], p[6], 0, ox, 0, 0, kGreen, wx);
    Edge(h, p[5], p[4], 0, ox, 0, 0, kGreen, wx);
    const int oz = active(4) ? -1 : 0, wz = active(4) ? 3 : 1;
    Edge(h, p[0], p[1], oz, oz, 1, -1, kBlue, wz);
    Edge(h, p[6], p[2], oz, oz, 1, -1, kBlue, wz);
    Edge(h, p[4], p[3], oz, oz, 1, -1, kBlue, wz);
    const int oy = active(3) ? -1 : 0, wy = active(3) ? 3 : 1;
    Edge(h, p[0], p[5], oy, 0, 0, 0, kRed, wy);
    Edge(h, p[6], p[4], oy, 0, 0, 0, kRed, wy);
    Edge(h, p[2], p[3], oy, 0, 0, 0, kRed, wy);
    // The cross marks the centre of the front face, the handle for scaling all three values; size_
    // 100 gives arms of about 12 pixels.
    const int k = static_cast<int>(size_ * 0.12);
    const bool all = active(1);
    const int o1 = all ? -1 : 0, w1 = all ? 3 : 1;
    const POINT vertical[2] = {{cx_ + o1 + (all ? 1 : 0), cy_ - k + o1},
                               {cx_ + o1 + (all ? 1 : 0), cy_ + k + 2 + o1}};
    const POINT horizontal[2] = {{cx_ - k + o1, cy_ + o1}, {cx_ + k + 2 + o1 + (all ? 1 : 0), cy_ + o1}};
    StrokeLine(h, vertical, 2, kGrey, w1);
    StrokeLine(h, horizontal, 2, kGrey, w1);
    off.blitTo(&paint);
    return true;
}
