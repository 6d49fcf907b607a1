/*
 * Lays out, hit-tests, drags and paints the rotation ball. The constructor derives the centre and
 * radius from the client area once, and hit testing and painting both work from those numbers.
 * While a drag runs, onMouseMove turns the pointer's distance from the press into new angles
 * according to dragPart_, and onPaint thickens the lines of that same part.
 */
#include "toolkit/qrRotationBall.h"

#include <algorithm>
#include <cmath>

#include "toolkit/ModalLoop.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrShapes.h"

namespace {

// A COLORREF is laid out as 0x00BBGGRR, so the rim pen is blue, the equator green and the meridian
// red.
const COLORREF kGrey = 0x969696;
const COLORREF kRimPen = 0xFE1B0C;
const COLORREF kEquatorPen = 0x1CC51F;
const COLORREF kMeridianPen = 0x0C0CFE;
// This is 1 / 0.45, the inverse of the factor that flattens the ellipses in onPaint; change both
// together or the hit areas leave the drawn lines.
const double kFlatten = 2.2222222222222223;

}  // namespace

qrRotationBall::qrRotationBall(const char* title, const qrRect& frame, qrWindow* parent, int controlId, double x,
                               double y, double z, int titleMargin, bool hasFields)
    : qrTripleValueControl(frame, parent, title, controlId)
{
    qrRotationBall::resetFields();
    controlId_ = controlId;
    initValues(x, y, z);
    titleMargin_ = titleMargin;
    create();
    qrRect client;
    getClientRect(client);
    // Takes the largest square right of the title. A client of 140 by 170 with margin 40 gives
    // side 100, radius 50 and centre (90, 50), with field tops at 105, 125 and 145. The max()
    // keeps the radius from going negative when the margin exceeds the width.
    const int side = std::max(0, std::min(client.height(), client.width() - titleMargin_));
    radius_ = side / 2;
    centerX_ = client.left() + titleMargin_ + radius_;
    centerY_ = client.top() + radius_;
    if (hasFields) {
        for (int i = 0; i < 3; ++i) {
            const int top = centerY_ + radius_ + 5 + 20 * i;
            fields_[i] = new qrEditField(qrRect(centerX_ - 15, top, centerX_ + 15, top + 16), this, controlId_,
                                         false, false, false, true, true);
        }
        refreshFields();
    }
}

void qrRotationBall::resetFields()
{
    qrTripleValueControl::resetFields();
    titleMargin_ = radius_ = centerX_ = centerY_ = 0;
}

// Tests run from the outside in and the first match wins, so the order decides where the bands
// overlap.
int qrRotationBall::partAt()
{
    const double dx = drag_.lastX - centerX_, dy = drag_.lastY - centerY_, r = radius_;
    const double d = std::hypot(dx, dy);
    if (1.1 * r < d)
        return kNone;
    // With r 100 the rim band runs from 75 out to 110, where the test above cuts it off.
    if (std::fabs(d - r) <= 0.25 * r)
        return kRim;
    // Stretching dy turns the flat ellipse into the ball's circle, so one distance test serves:
    // with r 100, an offset of (0, 45) becomes 100 and hits. Where the ellipses cross, as at (40,
    // 40), the equator wins over the meridian.
    if (std::fabs(std::hypot(dx, dy * kFlatten) - r) <= 0.25 * r)
        return kEquator;
    if (std::fabs(std::hypot(dx * kFlatten, dy) - r) <= 0.25 * r)
        return kMeridian;
    return kCentre;
}

int qrRotationBall::pickDragPart()
{
    return partAt();
}

bool qrRotationBall::onMouseMove(qrEvent& event)
{
    if (!drag_.follow(*this, event))
        return false;
    // Angles are recomputed from start_ on each move, so rounding does not build up. A pointer 30
    // right and 10 up of the press gives h 30 and v -10, since y grows downwards.
    const double h = drag_.lastX - drag_.pressX, v = drag_.lastY - drag_.pressY;
    switch (dragPart_) {
    case kCentre:
        // Ctrl is read on each move, so it can switch axes in mid-drag; the angles of the axes
        // just left keep their last values.
        if (IsControlKeyDown()) {
            value_[2] = start_[2] + h;
        } else {
            value_[0] = start_[0] + v;
            value_[1] = start_[1] + h;
        }
        break;
    case kMeridian: value_[0] = start_[0] + v; break;
    case kEquator: value_[1] = start_[1] + h; break;
    case kRim: value_[2] = start_[2] - h; break;
    default: return false;
    }
    dragChanged();
    return false;
}

bool qrRotationBall::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    paintBackground(dc);
    HDC h = dc.getHDC();
    qrRect client;
    getClientRect(client);
    if (isDisabled()) {
        FillEllipse(h, client, kGrey, kGrey);
        return true;
    }
    refreshFields();
    qrFont font("MS Sans Serif", 8, false, false);
    font.select(dc);
    dc.drawTextTransparent(title(), qrRect(0, client.top(), titleMargin_, client.bottom()), 0, true);
    // The constructor makes all three fields or none, so testing the first is enough.
    if (fields_[0]) {
        static const char* const letters[3] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            const int top = centerY_ + radius_ + 8 + 20 * i;
            dc.drawTextTransparent(letters[i], qrRect(centerX_ - 24, top, centerX_ - 15, top + 16), 0, false);
        }
    }
    // The font is taken out of the DC while both still exist, because GDI must not delete a font
    // that is selected.
    font.deselect();
    const int r = radius_;
    const qrRect ball(centerX_ - r, centerY_ - r, centerX_ + r, centerY_ + r);
    // The white fill comes first because it would cover the cross and the ellipses.
    FillEllipse(h, ball, 0xFFFFFF, 0xFFFFFF);
    const bool pressed = isPressed();
    OutlineEllipse(h, ball, kRimPen, pressed && dragPart_ == kRim ? 3 : 1);
    const int t = static_cast<int>(0.15 * r);
    if (pressed && dragPart_ == kCentre) {
        const POINT across[2] = {{centerX_ - t - 1, centerY_ - 1}, {centerX_ + t - 1, centerY_ - 1}};
        const POINT down[2] = {{centerX_ - 1, centerY_ - t - 1}, {centerX_ - 1, centerY_ + t - 1}};
        StrokeLine(h, across, 2, kGrey, 2);
        StrokeLine(h, down, 2, kGrey, 2);
    } else {
        const POINT across[2] = {{centerX_ - t, centerY_ - 1}, {centerX_ + t, centerY_ - 1}};
        const POINT down[2] = {{centerX_ - 1, centerY_ - t}, {centerX_ - 1, centerY_ + t}};
        StrokeLine(h, across, 2, kGrey, 1);
        StrokeLine(h, down, 2, kGrey, 1);
    }
    const int k = static_cast<int>(0.45 * r);
    OutlineEllipse(h, qrRect(centerX_ - r, centerY_ - k, centerX_ + r, centerY_ + k), kEquatorPen,
                   pressed && dragPart_ == kEquator ? 3 : 1);
    OutlineEllipse(h, qrRect(centerX_ - k, centerY_ - r, centerX_ + k, centerY_ + r), kMeridianPen,
                   pressed && dragPart_ == kMeridian ? 3 : 1);
    return true;
}
