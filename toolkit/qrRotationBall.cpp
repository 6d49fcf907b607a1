#include "toolkit/qrRotationBall.h"

#include <algorithm>
#include <cmath>

#include "toolkit/ModalLoop.h"
#include "toolkit/RealtimeSliders.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrShapes.h"
#include "toolkit/qrValueFields.h"

namespace {

const COLORREF kGrey = 0x969696;
const COLORREF kRimPen = 0xFE1B0C;
const COLORREF kEquatorPen = 0x1CC51F;
const COLORREF kMeridianPen = 0x0C0CFE;
const double kFlatten = 2.2222222222222223;

}  // namespace

qrRotationBall::qrRotationBall(const char* title, const qrRect& frame, qrWindow* parent, int controlId, double x,
                               double y, double z, int titleMargin, bool hasFields)
    : qrControl(frame, parent, title, controlId)
{
    qrRotationBall::resetFields();
    controlId_ = controlId;
    initial_[0] = angle_[0] = x;
    initial_[1] = angle_[1] = y;
    initial_[2] = angle_[2] = z;
    titleMargin_ = titleMargin;
    create();
    qrRect client;
    getClientRect(client);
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

qrRotationBall::~qrRotationBall()
{
    for (qrEditField*& f : fields_) {
        delete f;
        f = nullptr;
    }
}

void qrRotationBall::resetFields()
{
    qrControl::resetFields();
    for (int i = 0; i < 3; ++i) {
        fields_[i] = nullptr;
        initial_[i] = angle_[i] = pressAngle_[i] = 0.0;
    }
    titleMargin_ = radius_ = centerX_ = centerY_ = 0;
    moved_ = false;
    pressX_ = pressY_ = lastX_ = lastY_ = 0;
    dragPart_ = kNone;
}

void qrRotationBall::focusFirstField()
{
    if (fields_[0] && !isDisabled())
        fields_[0]->takeFocus(0);
}

double qrRotationBall::angleXValue()
{
    return angle_[0];
}
double qrRotationBall::angleYValue()
{
    return angle_[1];
}
double qrRotationBall::angleZValue()
{
    return angle_[2];
}
Vector3 qrRotationBall::rotation()
{
    return Vector3(angle_[0], angle_[1], angle_[2]);
}

void qrRotationBall::setAngleX(double v)
{
    angle_[0] = v;
    refresh();
}

void qrRotationBall::setAngleY(double v)
{
    angle_[1] = v;
    refresh();
}

void qrRotationBall::setAngleZ(double v)
{
    angle_[2] = v;
    refresh();
}

void qrRotationBall::setAngles(double x, double y, double z)
{
    angle_[0] = x;
    angle_[1] = y;
    angle_[2] = z;
    refresh();
}

void qrRotationBall::setRotation(double x, double y, double z)
{
    setAngles(x, y, z);
}
int qrRotationBall::dragPartValue()
{
    return dragPart_;
}

int qrRotationBall::partAt()
{
    const double dx = lastX_ - centerX_, dy = lastY_ - centerY_, r = radius_;
    const double d = std::hypot(dx, dy);
    if (1.1 * r < d)
        return kNone;
    if (std::fabs(d - r) <= 0.25 * r)
        return kRim;
    if (std::fabs(std::hypot(dx, dy * kFlatten) - r) <= 0.25 * r)
        return kEquator;
    if (std::fabs(std::hypot(dx * kFlatten, dy) - r) <= 0.25 * r)
        return kMeridian;
    return kCentre;
}

void qrRotationBall::refreshFields()
{
    for (int i = 0; i < 3; ++i)
        ShowFieldInteger(fields_[i], angle_[i]);
}

bool qrRotationBall::onCommand(qrEvent& event)
{
    if (event.value() != kEditCommitted && event.value() != kNotifyTab)
        return false;
    for (int i = 0; i < 3; ++i)
        ReadFieldNumber(fields_[i], &angle_[i]);
    refresh();
    notifyParent(event.value(), kEventOther);
    return false;
}

bool qrRotationBall::focusForward()
{
    return StepFieldFocus(fields_, 3, true);
}
bool qrRotationBall::focusBackward()
{
    return StepFieldFocus(fields_, 3, false);
}

bool qrRotationBall::onMouseDown(qrEvent& event)
{
    if (isDisabled())
        return false;
    notifyParent(kNotifyStartChange, kEventOther);
    pressX_ = lastX_ = event.point().x();
    pressY_ = lastY_ = event.point().y();
    for (int i = 0; i < 3; ++i)
        pressAngle_[i] = angle_[i];
    moved_ = false;
    dragPart_ = partAt();
    qrControl::onMouseDown(event);
    onMouseMove(event);
    return false;
}

bool qrRotationBall::onMouseMove(qrEvent& event)
{
    if (isDisabled())
        return false;
    qrControl::onMouseMove(event);
    if (!isPressed())
        return false;
    const int x = event.point().x(), y = event.point().y();
    if (!moved_ && (x != pressX_ || y != pressY_))
        moved_ = true;
    lastX_ = x;
    lastY_ = y;
    if (!moved_)
        return false;
    const double h = lastX_ - pressX_, v = lastY_ - pressY_;
    switch (dragPart_) {
    case kCentre:
        if (IsControlKeyDown()) {
            angle_[2] = pressAngle_[2] + h;
        } else {
            angle_[0] = pressAngle_[0] + v;
            angle_[1] = pressAngle_[1] + h;
        }
        break;
    case kMeridian: angle_[0] = pressAngle_[0] + v; break;
    case kEquator: angle_[1] = pressAngle_[1] + h; break;
    case kRim: angle_[2] = pressAngle_[2] - h; break;
    default: return false;
    }
    refresh();
    refreshFields();
    if (ReportDragMove())
        notifyParent(kNotifyClick, kEventOther);
    return false;
}

bool qrRotationBall::onMouseUp(qrEvent& event)
{
    if (isDisabled())
        return false;
    const bool notifyLater = ReportDragRelease(moved_ && !isInside());
    qrControl::onMouseUp(event);
    if (notifyLater)
        notifyParent(kNotifyClick, kEventOther);
    return false;
}

bool qrRotationBall::onDoubleClick(qrEvent&)
{
    if (isDisabled())
        return false;
    notifyParent(kNotifyStartChange, kEventOther);
    for (int i = 0; i < 3; ++i)
        angle_[i] = initial_[i];
    refresh();
    refreshFields();
    notifyParent(kNotifyClick, kEventOther);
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
    if (fields_[0]) {
        static const char* const letters[3] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            const int top = centerY_ + radius_ + 8 + 20 * i;
            dc.drawTextTransparent(letters[i], qrRect(centerX_ - 24, top, centerX_ - 15, top + 16), 0, false);
        }
    }
    font.deselect();
    const int r = radius_;
    const qrRect ball(centerX_ - r, centerY_ - r, centerX_ + r, centerY_ + r);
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
