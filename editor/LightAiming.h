// Light aiming by mouse drags: dragging sideways turns one light about its y
// axis (a whole view width is a full turn), dragging up and down tilts it
// about x (half a view height is a quarter turn), never past straight up or
// down.  The aimer also points its own camera like a view camera, at the
// origin from 9 units away, for the small lighting view.
#pragma once

#include "core/Vector.h"
#include "editor/ViewportRect.h"

class Camera;
class Light;

class LightAimer {
public:
    LightAimer(Camera* camera, const ViewportRect& viewport);

    // The aimed light (null allowed); not owned.
    void setLight(Light* light) { light_ = light; }
    Light* light() const { return light_; }
    Camera* camera() const { return camera_; }
    const ViewportRect& viewport() const { return viewport_; }

    // The press at view pixel (x, y), y downwards; the Shift state is not used.
    void beginDrag(double x, double y, bool shift);
    // A move with the button held: the light's rotation from the press values and the travel.
    void drag(double x, double y);
    void endDrag() {}

    // Points the aimer's camera from 9 units away at the origin along the view camera's line
    // of sight, with its mode, roll and tumbles.
    void followViewCamera(Camera* viewCamera);

private:
    // True for a light that can be aimed: present and not ambient.
    bool aimable() const;

    Camera* camera_;
    ViewportRect viewport_;
    Light* light_ = nullptr;
    Vector3 startRotation_;
    double pressX_ = 0.0;
    double pressY_ = 0.0;
    int undoRecorded_ = 0;
};
