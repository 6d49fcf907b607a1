/*
 * Turns mouse travel into a light's rotation. beginDrag keeps the press point and the rotation at
 * that moment, and each drag computes the new rotation from these, so errors do not add up and
 * moving back to the press point restores the start, within the tilt limits. Drags without an
 * aimable light do nothing.
 */
#include "editor/LightAiming.h"

#include "document/UndoRecorder.h"
#include "materials/Camera.h"
#include "materials/LightX.h"

LightAimer::LightAimer(Camera* camera, const ViewportRect& viewport) : camera_(camera), viewport_(viewport)
{
}

bool LightAimer::aimable() const
{
    return light_ && light_->lightType() != LightAmbient;
}

void LightAimer::beginDrag(double x, double y, bool)
{
    if (!aimable())
        return;
    pressX_ = x;
    pressY_ = y;
    undoRecorded_ = 0;
    startRotation_ = light_->transform().rotate();
}

void LightAimer::drag(double x, double y)
{
    if (!aimable())
        return;
    // Undo is recorded once, before the first change, so a press without a move records nothing.
    if (!undoRecorded_)
        RecordUndoForItem(light_, false);
    undoRecorded_ = 1;
    double width = viewport_.right - viewport_.left;
    double height = viewport_.bottom - viewport_.top;
    // An empty view gives no turn rather than an infinite one.
    double a = width != 0.0 ? (x - pressX_) * 360.0 / width : 0.0;
    // In a view 200 high, 50 pixels down is 45 degrees, taken off x below.
    double b = height != 0.0 ? (y - pressY_) * 180.0 / height : 0.0;
    Vector3 r = startRotation_ + Vector3(-b, a, 0.0);
    r.z = 0.0;
    if (r.x > 90.0)
        r.x = 90.0;
    if (r.x < -90.0)
        r.x = -90.0;
    light_->transform().setRotate(r);
}

void LightAimer::followViewCamera(Camera* viewCamera)
{
    if (!camera_ || !viewCamera)
        return;
    camera_->setMode(viewCamera->mode());
    camera_->setProjection(CameraPerspective);
    camera_->setEye(NormalizeVector3(viewCamera->eye() - viewCamera->target()) * 9.0);
    camera_->setTarget(Vector3(0.0, 0.0, 0.0));
    camera_->setDistance(9.0);
    camera_->setRoll(viewCamera->roll());
    camera_->setTumbleLeftRight(viewCamera->tumbleLeftRight());
    camera_->setTumbleUpDown(viewCamera->tumbleUpDown());
}
