// The drag manipulator's camera steps: tumble, roll, track and dolly of the
// view's camera by its mode.  An ORBIT camera moves its target, distance and
// tumbles, a HANDHELD camera its eye and tumbles, a LOOKAT camera its eye and
// target; a TRANSFORM camera only rolls and changes its ortho width.
#include <cmath>

#include "editor/DragManipulator.h"
#include "materials/Camera.h"

namespace {

double TrackSensitivity(int mode)
{
    return mode == CameraHandheld ? 0.52 : mode == CameraLookAt ? 0.67 : 2.0;
}

double DollySensitivity(int mode)
{
    return mode == CameraHandheld ? 0.67 : mode == CameraLookAt ? 1.0 : 2.0;
}

}  // namespace

double DragManipulator::sceneDiagonal() const
{
    SceneX* s = scene();
    if (!s)
        return 0.0;
    Box3 box;
    s->sceneBounds(&box);
    // A scene without objects or lights has an empty box: it gives no travel.
    if (box.x.isEmpty() || box.y.isEmpty() || box.z.isEmpty())
        return 0.0;
    double d = (box.maxCorner() - box.minCorner()).length();
    // A length that overflows also counts as no travel.
    return std::isfinite(d) ? d : 0.0;
}

// Stores the camera's start position and two travel vectors. dragCameraTrack works from these and
// not from the camera's current place, so repeated drag events don't add up.
void DragManipulator::pressCameraTrack()
{
    int mode = camera_->mode();
    if (mode == CameraTransform)
        return;
    double s;
    // s is the travel along matrix row 0. An ORBIT camera at distance 10 with aperture 36 and lens
    // 50 gets 10 * 0.5 * 36 / 50 = 3.6, so its travel grows with the distance.
    if (camera_->projection() == CameraOrthographic)
        s = camera_->orthoWidth() / 2.0;
    else if (mode == CameraOrbit)
        s = camera_->distance() * 0.5 * camera_->aperture() / camera_->lens();
    else
        s = sceneDiagonal();
    // With s 3.6 and aspect 1.5 the vertical travel is 2.4; a zero aspect gives none instead of
    // dividing by zero.
    double sY = camera_->aspect() != 0.0 ? s / camera_->aspect() : 0.0;
    if (!std::isfinite(s) || !std::isfinite(sY))
        s = sY = 0.0;
    Matrix4 m = camera_->transform().matrix();
    axisA_.append(m.row(0) * -s);
    axisB_.append(m.row(1) * -sY);
    // The drag reads these by index: ORBIT has its target at 0, the other modes have the eye at 0
    // and the target at 1.
    if (mode == CameraOrbit) {
        startPoints_.append(camera_->target());
    } else {
        startPoints_.append(camera_->eye());
        startPoints_.append(camera_->target());
    }
}

void DragManipulator::dragCameraTrack(double x, double y, bool keyboard)
{
    int mode = camera_->mode();
    if (mode == CameraTransform || startPoints_.count() == 0)
        return;
    double f = TrackSensitivity(mode);
    // Keyboard steps are plain distances along the unit axes, while mouse travel is scaled by the
    // axis length and the mode's factor: for ORBIT with s 3.6, a travel of 0.5 moves 0.5 * 2.0 *
    // 3.6 = 3.6.
    Vector3 p = keyboard ? NormalizeVector3(axisA_.at(0)) * x + NormalizeVector3(axisB_.at(0)) * y
                         : axisA_.at(0) * (travelX(x) * f) + axisB_.at(0) * (travelY(y) * f);
    if (mode == CameraOrbit) {
        camera_->setTarget(startPoints_.at(0) + p);
        return;
    }
    camera_->setEye(startPoints_.at(0) + p);
    // Eye and target shift by the same vector, which keeps the viewing direction and distance.
    if (mode == CameraLookAt)
        camera_->setTarget(startPoints_.at(1) + p);
}

void DragManipulator::pressCameraDolly()
{
    orthoWidthAtPress_ = camera_->orthoWidth();
    int mode = camera_->mode();
    if (mode == CameraOrbit) {
        // The list holds vectors, so the distance travels in z, where dragCameraDolly reads it
        // back.
        startPoints_.append(Vector3(0.0, 0.0, camera_->distance()));
    } else if (mode == CameraHandheld || mode == CameraLookAt) {
        axisA_.append(camera_->transform().matrix().row(2) * -sceneDiagonal());
        startPoints_.append(camera_->eye());
        startPoints_.append(camera_->target());
    }
}

void DragManipulator::dragCameraDolly(double, double y, bool keyboard)
{
    int mode = camera_->mode();
    double c = travelY(y) * DollySensitivity(mode);
    // The exponential makes equal travels scale by equal factors and keeps the width positive: c =
    // 1 leaves about 37% of the width at press, c = -1 gives about 272%. A keyboard step is
    // subtracted, so 10 with y = 1 becomes 9.
    double width = keyboard ? orthoWidthAtPress_ - y : std::exp(-c) * orthoWidthAtPress_;
    // NaN compares false with everything, so the finite test is needed beside the minimum.
    camera_->setOrthoWidth(width < minOrthoWidth_ || !std::isfinite(width) ? minOrthoWidth_ : width);
    // A TRANSFORM camera stores no start point and stops here, with only its width changed.
    if (startPoints_.count() == 0)
        return;
    if (mode == CameraOrbit) {
        double start = startPoints_.at(0).z;
        double d = keyboard ? start - y : std::exp(-c) * start;
        camera_->setDistance(d < minDistance_ || !std::isfinite(d) ? minDistance_ : d);
    } else if (mode == CameraHandheld || mode == CameraLookAt) {
        Vector3 p = keyboard ? NormalizeVector3(axisA_.at(0)) * y : axisA_.at(0) * c;
        camera_->setEye(startPoints_.at(0) + p);
        if (mode == CameraLookAt)
            camera_->setTarget(startPoints_.at(1) + p);
    }
}

// What startAngles_ holds depends on the mode: two tumble angles for ORBIT and HANDHELD, but the
// offset from target to eye for LOOKAT.
void DragManipulator::pressCameraTumble()
{
    int mode = camera_->mode();
    if (mode == CameraOrbit || mode == CameraHandheld) {
        startAngles_.append(Vector3(camera_->tumbleLeftRight(), camera_->tumbleUpDown(), 0.0));
    } else if (mode == CameraLookAt) {
        startAngles_.append(camera_->eye() - camera_->target());
        // The axes are kept from the press because the camera's own rows turn as the eye moves
        // during the drag.
        Matrix4 m = camera_->transform().matrix();
        axisA_.append(m.row(0));
        axisB_.append(m.row(1));
    }
}

void DragManipulator::dragCameraTumble(double x, double y, bool keyboard)
{
    int mode = camera_->mode();
    if (startAngles_.count() == 0)
        return;
    // A travel of 0.5 turns ORBIT by 100 and HANDHELD by 33.5.
    double g = mode == CameraHandheld ? 67.0 : 200.0;
    double ax = keyboard ? x : travelX(x) * g;
    double ay = keyboard ? y : travelY(y) * g;
    if (mode == CameraOrbit || mode == CameraHandheld) {
        camera_->setTumbleLeftRight(startAngles_.at(0).x - ax);
        camera_->setTumbleUpDown(startAngles_.at(0).y + ay);
    } else if (mode == CameraLookAt && axisA_.count() > 0) {
        // The keyboard's steps are degrees; the mouse turns 0.01 radian per unit of travel.
        double k = keyboard ? 3.1415927 / 180.0 : 0.01;
        // Vertical movement turns about row 0 and horizontal about row 1, joined in one rotation
        // vector. A mouse travel of 0.5 gives 100 * 0.01 = 1 radian.
        Vector3 v = axisA_.at(0) * (ay * k) + axisB_.at(0) * (-ax * k);
        Vector3 offset = Matrix4::rotationAxisVector(v).transformPoint(startAngles_.at(0));
        // Only the eye moves; rotating the offset from the press keeps its distance to the target.
        camera_->setEye(camera_->target() + offset);
    }
}

void DragManipulator::pressCameraRoll()
{
    startAngles_.append(Vector3(0.0, 0.0, camera_->roll()));
}

void DragManipulator::dragCameraRoll(double x, double, bool keyboard)
{
    if (startAngles_.count() == 0)
        return;
    double width = viewport_.right - viewport_.left;
    // Here x is a position, measured from the press: 150 across a viewport 600 wide turns 150 *
    // 200 / 600 = 50.
    double turn = keyboard ? x : width != 0.0 ? (x - pressX_) * 200.0 / width : 0.0;
    camera_->setRoll(startAngles_.at(0).z + turn);
}
