// Cameras: the scene nodes that look at the scene.
//
// A camera looks down its local negative z axis with x to the right and y up.
// It keeps the lens, film and clipping settings and one of four ways of
// placing itself (orbiting a target, hand-held with tumble angles, looking at
// a target, or the node's own transform).  From these it builds the node
// transform, projection windows and matrices, frame rectangles and rays, and
// it can move itself so that a set of points fills the frame.
//
// CameraX is the camera item of a scene (kind 3, tag "CameraX"); the light
// class derives from Camera as well.  CameraState is a snapshot of a camera's
// placement and, optionally, its lens settings.
#pragma once

#include "core/Matrix4.h"
#include "core/Vector.h"
#include "scene/SceneItem.h"
#include "scene/SceneX.h"

enum CameraMode { CameraOrbit = 0, CameraHandheld = 1, CameraLookAt = 2, CameraTransform = 3 };

enum CameraProjection { CameraPerspective = 0, CameraOrthographic = 1 };

// Capacity of the lens-type tag (31 characters and the terminator).
constexpr int kLensTypeCapacity = 32;

// The value of pi used by every camera operation.
constexpr double kCameraPi = 3.1415927;

// A pixel rectangle: left, right, top, bottom.
struct CameraRect {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The segment of a ray between the near and the far clipping plane.
struct Ray {
    Vector3 start;
    Vector3 end;
};

class Camera;

class CameraState {
public:
    CameraState();

    // Copies the other snapshot's pose part.
    void assignPose(const CameraState& other);
    // Mode, projection, lens type, aperture, aspect and ortho width.
    void captureSettings(Camera* camera);
    void applySettings(Camera* camera);
    // The pose part, then the settings part.
    void capture(Camera* camera);
    void apply(Camera* camera);

    // Settings part (the camera defaults until a capture with settings).
    int mode;
    int projection;
    char lensType[kLensTypeCapacity];
    double aperture;
    double aspect;
    double orthoWidth;
    // Pose part.
    Vector3 eye;
    Vector3 target;
    double distance;
    double tumbleLeftRight;
    double tumbleUpDown;
    double roll;
};

class Camera : public SceneNode {
public:
    // A camera with the defaults (mode TRANSFORM); kind is 3 for cameras, 2 for lights.
    Camera(SceneX* owner, int kind, const char* name);
    // A copy of source under a new name: transform and every setting, lens type included.
    Camera(SceneX* owner, int kind, const char* name, Camera* source);
    // A copy into another scene by the node copy rule, every setting included.
    Camera(SceneX* owner, int kind, Camera* source, int copyMode);

    // ---- SceneNode ----------------------------------------------------------------------
    int write(SceneStream* stream) override;
    // In every mode but TRANSFORM the node transform's matrix is rebuilt from the
    // camera fields on each call.
    Transform& transform() override;
    // The world matrix after the transform has followed the mode.
    Matrix4 worldMatrix() override;
    void registerKeywords() override;
    ~Camera() override;

    // ---- Camera -----------------------------------------------------------------------------
    virtual void setDefaults();
    // Every camera field except the lens type.
    virtual void copySettingsFrom(Camera* camera);
    // The transform, then the settings.
    virtual void copyFrom(Camera* camera);
    virtual void setMode(int mode) { mode_ = mode; }
    virtual int mode() { return mode_; }
    // At most 31 characters are kept.
    virtual void setLensType(const char* text);
    // Copies the tag into a buffer of kLensTypeCapacity characters.
    virtual void lensType(char* out);
    virtual void setProjection(int projection) { projection_ = projection; }
    virtual int projection() { return projection_; }
    virtual void setAspect(double aspect) { aspect_ = aspect; }
    virtual double aspect() { return aspect_; }
    virtual void setEye(const Vector3& eye) { eye_ = eye; }
    virtual void setTarget(const Vector3& target) { target_ = target; }
    virtual void setDistance(double distance) { distance_ = distance; }
    virtual void setTumbleLeftRight(double degrees) { tumbleLeftRight_ = degrees; }
    virtual void setTumbleUpDown(double degrees) { tumbleUpDown_ = degrees; }
    virtual void setRoll(double degrees) { roll_ = degrees; }
    virtual Vector3 eye() { return eye_; }
    virtual Vector3 target() { return target_; }
    virtual double distance() { return distance_; }
    virtual double tumbleLeftRight() { return tumbleLeftRight_; }
    virtual double tumbleUpDown() { return tumbleUpDown_; }
    virtual double roll() { return roll_; }
    // -1, keeping the old value, for 0 or below.
    virtual int setLens(double lens);
    virtual double lens() { return lens_; }
    virtual int setAperture(double aperture);
    virtual double aperture() { return aperture_; }
    virtual int setOrthoWidth(double width);
    virtual double orthoWidth() { return orthoWidth_; }
    // -1 for 0 degrees or below (and for angles that give no positive lens).
    virtual int setFieldOfView(double degrees);
    // The horizontal angle of the frame in degrees.
    virtual double fieldOfView();
    virtual void orthoBounds(double* left, double* right, double* bottom, double* top);
    virtual void setClip(double nearClip, double farClip);
    virtual double nearClip() { return nearClip_; }
    virtual double farClip() { return farClip_; }
    virtual void setUnderScan(double fraction) { underScan_ = fraction; }
    virtual double underScan() { return underScan_; }
    virtual void setScaleVertically(bool flag) { scaleVertically_ = flag ? 1 : 0; }
    virtual bool scaleVertically() { return scaleVertically_ != 0; }
    // Fits a frame of the aspect inside the window rectangle.
    virtual void frameRect(const CameraRect& window, double aspect, CameraRect* frame);
    virtual void frameAll(double margin);
    virtual void frameFirstSelected(double margin);
    virtual void frameSelection(double margin);
    virtual void frameNodes(const SceneItemList& nodes, double margin);
    virtual void framePoints(const Box3& box, const Vector3* points, int count, double margin);
    // The editor's views; the bounds are returned when left is not null.
    virtual Matrix4 viewProjection(double pixelAspect, double shiftX, double shiftY, double windowAspect,
                                   double* left, double* right, double* bottom, double* top);
    // Rendered frames; the bounds are returned when left is not null.
    virtual Matrix4 frameProjection(double pixelAspect, double frameAspect, double shiftX, double shiftY,
                                    double* left, double* right, double* bottom, double* top);
    virtual Matrix4 frameProjectionByHeight(double pixelAspect, double frameAspect, double shiftX, double shiftY);
    virtual Matrix4 plainProjection(double aspect);
    // The ray through frame point (u, v), v from 0 at the bottom, in world or camera coordinates.
    virtual Ray worldRayThrough(double u, double v);
    virtual Ray rayThrough(double u, double v);

    // ---- Snapshots and merging ------------------------------------------------------------
    void saveState(CameraState* state, bool withSettings);
    void restoreState(const CameraState& state, bool withSettings);
    // Every camera field including the lens type, without the transform.
    void copySettingsWithLensType(Camera* camera);

    const char* lensTypeText() const { return lensType_; }
    // The node transform as stored, without following the mode.
    Transform& storedTransform() { return transform_; }

    // The mode word ("ORBIT", ...) or null; the code of a word or -1.
    static const char* modeWord(int mode);
    static int modeFromWord(const char* word);

protected:
    void setCameraDefaults();
    // Builds the projection matrix of a window.
    Matrix4 windowMatrix(double left, double right, double bottom, double top);
    void shiftWindow(double shiftX, double shiftY, double* left, double* right, double* bottom, double* top);

    int mode_;
    int projection_;
    char lensType_[kLensTypeCapacity];
    double lens_;
    double aperture_;
    double aspect_;
    double nearClip_;
    double farClip_;
    double orthoWidth_;
    Vector3 eye_;
    Vector3 target_;
    double distance_;
    double tumbleLeftRight_;
    double tumbleUpDown_;
    double roll_;
    double underScan_;
    unsigned char scaleVertically_;
};

class CameraX : public Camera {
public:
    CameraX(SceneX* owner, const char* name);
    CameraX(SceneX* owner, const char* name, CameraX* source);
    CameraX(SceneX* owner, CameraX* source, int copyMode);
    ~CameraX() override;

    Registry* keywordTable() override;
    const char* typeTag() override { return "CameraX"; }
    int kind() override { return kItemCamera; }
    void markUsed() override { setMarked(true); }
    // The camera defaults, then mode ORBIT.
    void setDefaults() override;
};
