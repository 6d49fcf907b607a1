/*
 * Poses, projects and frames a scene camera, and writes and reads it as a block of keyword lines.
 * The mode decides which pose fields count: transform() turns them into a matrix in the stored
 * transform, or returns the stored transform as it is. The projection methods derive a window from
 * lens and aperture, or from the orthographic width, and hand it to windowMatrix. The framing
 * methods collect world points, aim the pose at their centre and then back it off until they fit.
 * The handlers at the top are bound to keywords in registerKeywords and store what they read
 * through setters.
 */
#include "materials/Camera.h"

#include <cmath>
#include <cstring>

#include "core/qrString.h"
#include "scene/SceneStream.h"

namespace {

// A word's position is the mode number that modeFromWord returns and setMode receives, so the
// order has to follow the mode constants. modeWord and modeFromWord both carry the count of four
// themselves.
const char* const kModeWords[] = {"ORBIT", "HANDHELD", "LOOKAT", "TRANSFORM"};

double Radians(double degrees)
{
    return degrees * kCameraPi / 180.0;
}

double Degrees(double radians)
{
    return radians * 180.0 / kCameraPi;
}

// A turn about z, the camera's viewing axis. Placed on the left of a product it acts before the
// rest of the pose, since points are row vectors here.
Matrix4 RollMatrix(double degrees)
{
    return Matrix4::rotationEuler(0.0, 0.0, degrees);
}

void CopyLensType(char* out, const char* text)
{
    CopyTextBounded(out, text, kLensTypeCapacity);
}

// The cast is unchecked, so these handlers may be registered only for records that are cameras.
Camera* AsCamera(SceneRecord* record)
{
    return static_cast<Camera*>(record);
}

// Each handler reads all its values before it changes anything.

int HandleMode(SceneStream* stream, SceneRecord* record)
{
    char word[64];
    if (stream->readToken(word, sizeof word) != 0)
        return -1;
    int mode = Camera::modeFromWord(word);
    // An unknown word fails the line and leaves the mode as it was.
    if (mode < 0)
        return -1;
    AsCamera(record)->setMode(mode);
    return 0;
}

int HandleLensType(SceneStream* stream, SceneRecord* record)
{
    char token[256];
    if (stream->readToken(token, sizeof token) != 0)
        return -1;
    AsCamera(record)->setLensType(token);
    return 0;
}

int HandleProjection(SceneStream* stream, SceneRecord* record)
{
    char word[64];
    if (stream->readToken(word, sizeof word) != 0)
        return -1;
    if (std::strcmp(word, "ORTHOGRAPHIC") == 0)
        AsCamera(record)->setProjection(CameraOrthographic);
    else if (std::strcmp(word, "PERSPECTIVE") == 0)
        AsCamera(record)->setProjection(CameraPerspective);
    else
        return -1;
    return 0;
}

int HandleAspect(SceneStream* stream, SceneRecord* record)
{
    double value;
    if (stream->readDouble(&value) != 0)
        return -1;
    // Frames, bounds and framing divide by the aspect: only a positive one is taken.
    if (std::isfinite(value) && value > 0.0)
        AsCamera(record)->setAspect(value);
    // A refused value still counts as read: the previous aspect stays and the block goes on.
    return 0;
}

int HandleClip(SceneStream* stream, SceneRecord* record)
{
    double v[2];
    if (stream->readDouble2(v) != 0)
        return -1;
    AsCamera(record)->setClip(v[0], v[1]);
    return 0;
}

// The setter is a template argument, so each instantiation is an ordinary function that fits the
// keyword table, and one body serves both the eye and the target.
template <auto Setter>
int HandleVector(SceneStream* stream, SceneRecord* record)
{
    double v[3];
    if (stream->readDouble3(v) != 0)
        return -1;
    (AsCamera(record)->*Setter)(Vector3(v[0], v[1], v[2]));
    return 0;
}

// The setter's result, where it has one, is not looked at.
template <auto Setter>
int HandleDouble(SceneStream* stream, SceneRecord* record)
{
    double value;
    if (stream->readDouble(&value) != 0)
        return -1;
    (AsCamera(record)->*Setter)(value);
    return 0;
}

// The node lines are read into the stored transform: the mode's matrix must
// not overwrite values read before the "mode" line.
template <void (Transform::*Setter)(const Vector3&)>
int HandleNodeVector(SceneStream* stream, SceneRecord* record)
{
    double v[3];
    if (stream->readDouble3(v) != 0)
        return -1;
    (AsCamera(record)->storedTransform().*Setter)(Vector3(v[0], v[1], v[2]));
    return 0;
}

int HandleScaleVertically(SceneStream* stream, SceneRecord* record)
{
    int value;
    if (stream->readInt(&value) != 0)
        return -1;
    // Any non-zero number switches it on: 2 and -1 are passed on as 1 is.
    AsCamera(record)->setScaleVertically(value != 0);
    return 0;
}

int HandleEnd(SceneStream* stream, SceneRecord* record)
{
    char token[256];
    if (stream->readToken(token, sizeof token) != 0)
        return -1;
    // The word after "end" must be the record's own type tag. On a mismatch the command stack is
    // left unpopped and the line fails.
    if (std::strcmp(token, record->typeTag()) != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}

}  // namespace

// ---- CameraState --------------------------------------------------------------------------------

CameraState::CameraState()
    : mode(CameraTransform),
      projection(CameraPerspective),
      aperture(35.0),
      aspect(1.0),
      orthoWidth(400.0),
      eye(0.0, 0.0, 100.0),
      target(0.0, 0.0, 0.0),
      distance(100.0),
      tumbleLeftRight(0.0),
      tumbleUpDown(0.0),
      roll(0.0)
{
    // The starting values above and this lens type repeat those in Camera::setCameraDefaults;
    // change both together to keep them equal.
    CopyLensType(lensType, "3");
}

// Takes over the pose only; mode, projection, lens type and the other settings of this state stay.
void CameraState::assignPose(const CameraState& other)
{
    eye = other.eye;
    target = other.target;
    distance = other.distance;
    tumbleLeftRight = other.tumbleLeftRight;
    tumbleUpDown = other.tumbleUpDown;
    roll = other.roll;
}

// The lens, the clip distances, under-scan and vertical scaling are not captured, so applying a
// state leaves the camera's own values for them.
void CameraState::captureSettings(Camera* camera)
{
    mode = camera->mode();
    projection = camera->projection();
    // The camera copies up to kLensTypeCapacity into the buffer it is given, so lensType must be
    // that large.
    camera->lensType(lensType);
    aperture = camera->aperture();
    aspect = camera->aspect();
    orthoWidth = camera->orthoWidth();
}

// Values go through the setters and their checks: a state with an aperture of 0 leaves the
// camera's aperture unchanged, as setAperture refuses it and the result is not looked at.
void CameraState::applySettings(Camera* camera)
{
    camera->setMode(mode);
    camera->setProjection(projection);
    camera->setLensType(lensType);
    camera->setAperture(aperture);
    camera->setAspect(aspect);
    camera->setOrthoWidth(orthoWidth);
}

void CameraState::capture(Camera* camera)
{
    eye = camera->eye();
    target = camera->target();
    distance = camera->distance();
    tumbleLeftRight = camera->tumbleLeftRight();
    tumbleUpDown = camera->tumbleUpDown();
    roll = camera->roll();
    captureSettings(camera);
}

void CameraState::apply(Camera* camera)
{
    camera->setEye(eye);
    camera->setTarget(target);
    camera->setDistance(distance);
    camera->setTumbleLeftRight(tumbleLeftRight);
    camera->setTumbleUpDown(tumbleUpDown);
    camera->setRoll(roll);
    applySettings(camera);
}

// ---- Camera ----------------------------------------------------------------------------------------

Camera::Camera(SceneX* owner, int kind, const char* name) : SceneNode(owner, kind, name)
{
    setCameraDefaults();
}

Camera::Camera(SceneX* owner, int kind, const char* name, Camera* source) : SceneNode(owner, kind, name, source)
{
    // Defaults go in first and the source's settings over them. The transform and rotation orders
    // are not among the copied settings, so they stay at the values set by setCameraDefaults.
    setCameraDefaults();
    copySettingsWithLensType(source);
}

Camera::Camera(SceneX* owner, int kind, Camera* source, int copyMode) : SceneNode(owner, kind, source, copyMode)
{
    setCameraDefaults();
    copySettingsWithLensType(source);
}

Camera::~Camera()
{
}

void Camera::setCameraDefaults()
{
    aperture_ = 35.0;
    lens_ = 50.0;
    aspect_ = 1.0;
    orthoWidth_ = 400.0;
    eye_ = Vector3(0.0, 0.0, 100.0);
    target_ = Vector3(0.0, 0.0, 0.0);
    distance_ = 100.0;
    tumbleLeftRight_ = 0.0;
    tumbleUpDown_ = 0.0;
    roll_ = 0.0;
    nearClip_ = 1.0;
    farClip_ = 10000.0;
    mode_ = CameraTransform;
    projection_ = CameraPerspective;
    CopyLensType(lensType_, "3");
    underScan_ = 0.0;
    scaleVertically_ = 0;
    transform_.setTransformOrder("trs");
    transform_.setRotationOrder("zyx");
}

void Camera::setDefaults()
{
    setCameraDefaults();
}

// Leaves out the lens type and the node's transform: copyFrom adds the transform,
// copySettingsWithLensType adds the lens type. A new field has to be added here to survive a copy.
void Camera::copySettingsFrom(Camera* camera)
{
    mode_ = camera->mode_;
    projection_ = camera->projection_;
    lens_ = camera->lens_;
    aperture_ = camera->aperture_;
    aspect_ = camera->aspect_;
    nearClip_ = camera->nearClip_;
    farClip_ = camera->farClip_;
    orthoWidth_ = camera->orthoWidth_;
    eye_ = camera->eye_;
    target_ = camera->target_;
    distance_ = camera->distance_;
    tumbleLeftRight_ = camera->tumbleLeftRight_;
    tumbleUpDown_ = camera->tumbleUpDown_;
    roll_ = camera->roll_;
    underScan_ = camera->underScan_;
    scaleVertically_ = camera->scaleVertically_;
}

void Camera::copyFrom(Camera* camera)
{
    copyTransformFrom(camera);
    copySettingsFrom(camera);
}

void Camera::copySettingsWithLensType(Camera* camera)
{
    copySettingsFrom(camera);
    CopyLensType(lensType_, camera->lensType_);
}

void Camera::setLensType(const char* text)
{
    CopyLensType(lensType_, text);
}

void Camera::lensType(char* out)
{
    CopyLensType(out, lensType_);
}

int Camera::setLens(double lens)
{
    // Written as a negated comparison so that NaN is refused too; lens <= 0.0 would let it
    // through. The projections divide by the lens.
    if (!(lens > 0.0))
        return -1;
    lens_ = lens;
    return 0;
}

int Camera::setAperture(double aperture)
{
    // Refuses NaN as setLens does. framePoints divides by the aperture.
    if (!(aperture > 0.0))
        return -1;
    aperture_ = aperture;
    return 0;
}

int Camera::setOrthoWidth(double width)
{
    orthoWidth_ = width;
    return 0;
}

int Camera::setFieldOfView(double degrees)
{
    if (!(degrees > 0.0))
        return -1;
    // Keeps the aperture and solves for the lens, the inverse of fieldOfView: 90 degrees with an
    // aperture of 35 gives 17.5 / tan(45 degrees) = 17.5. At 200 degrees the tangent is negative,
    // and so is the lens, which the next test refuses.
    double lens = (aperture_ / 2.0) / std::tan(Radians(degrees) / 2.0);
    // Angles of half a turn and more give no lens in front of the film.
    if (!(lens > 0.0) || !std::isfinite(lens))
        return -1;
    lens_ = lens;
    return 0;
}

// The horizontal angle in degrees, as the aperture spans the width of the window. The defaults,
// aperture 35 and lens 50, give 2 * atan(17.5 / 50), about 38.6 degrees.
double Camera::fieldOfView()
{
    return 2.0 * Degrees(std::atan2(aperture_ / 2.0, lens_));
}

// The width is the stored quantity and the height follows from the aspect: width 400 with aspect 2
// gives -200 .. 200 across and -100 .. 100 up. Under-scan is not included.
void Camera::orthoBounds(double* left, double* right, double* bottom, double* top)
{
    *left = -orthoWidth_ / 2.0;
    *right = -*left;
    *bottom = *left / aspect_;
    *top = -*bottom;
}

// The two distances have to differ, because windowMatrix divides by their difference. In
// perspective the near one must not be zero either, as the window's width is proportional to it.
void Camera::setClip(double nearClip, double farClip)
{
    nearClip_ = nearClip;
    farClip_ = farClip;
}

// Null for a number outside the table; write() then falls back to "TRANSFORM".
const char* Camera::modeWord(int mode)
{
    if (mode < 0 || mode > 3)
        return nullptr;
    return kModeWords[mode];
}

int Camera::modeFromWord(const char* word)
{
    for (int i = 0; i < 4; ++i) {
        if (std::strcmp(word, kModeWords[i]) == 0)
            return i;
    }
    return -1;
}

// ---- Placement ---------------------------------------------------------------------------------

Transform& Camera::transform()
{
    // The matrix is built anew on every call, so changes to the pose fields need no notification.
    // In the three computed modes this also overwrites whatever was set directly in the stored
    // transform. Products read from left to right in the order they act on a point.
    Matrix4 m;
    switch (mode_) {
    // Roll in place, step back along z by the distance, swing about the origin, then move the
    // origin to the target. With no angles, target (1, 2, 3) and distance 100, the camera stands
    // at (1, 2, 103) and looks down -z at the target.
    case CameraOrbit: {
        Matrix4 e = Matrix4::rotationEuler(tumbleUpDown_, tumbleLeftRight_, 0.0, "zyx");
        m = Matrix4Multiply(RollMatrix(roll_), Matrix4::translationMatrix(0.0, 0.0, distance_));
        m = Matrix4Multiply(m, e);
        m = Matrix4Multiply(m, Matrix4::translationMatrix(target_.x, target_.y, target_.z));
        break;
    }
    // As in orbit mode but without the step back, so the angles turn the camera about its own
    // position, the eye.
    case CameraHandheld: {
        Matrix4 e = Matrix4::rotationEuler(tumbleUpDown_, tumbleLeftRight_, 0.0, "zyx");
        m = Matrix4Multiply(RollMatrix(roll_), e);
        m = Matrix4Multiply(m, Matrix4::translationMatrix(eye_.x, eye_.y, eye_.z));
        break;
    }
    case CameraLookAt: {
        // The camera looks along its -z, so its z axis points from the target back to the eye.
        Vector3 z = eye_ - target_;
        // With the eye practically on the target there is no direction to normalise, and the world
        // z axis stands in.
        z = z.lengthSquared() < 0.00001 ? Vector3(0.0, 0.0, 1.0) : NormalizeVector3(z);
        Vector3 x = Vector3(0.0, 1.0, 0.0).cross(z);
        // Looking straight up or down makes z parallel to the up vector and the cross product
        // vanishes; the world x axis stands in. For z = (0, 1, 0) that gives x = (1, 0, 0) and y =
        // (0, 0, -1).
        x = x.lengthSquared() < 0.00001 ? Vector3(1.0, 0.0, 0.0) : NormalizeVector3(x);
        Vector3 y = NormalizeVector3(z.cross(x));
        m = Matrix4::fromAxes(eye_, x, y, z);
        // On the left the roll turns the camera about its own viewing axis and leaves the eye
        // where it is.
        if (roll_ != 0.0)
            m = Matrix4Multiply(RollMatrix(roll_), m);
        break;
    }
    // In the remaining mode the stored transform is the pose itself.
    default: return transform_;
    }
    transform_.setMatrix(m);
    return transform_;
}

Matrix4 Camera::worldMatrix()
{
    // Called for its side effect: it brings the stored transform up to date with the pose fields
    // before the base class works out the world matrix.
    transform();
    return SceneNode::worldMatrix();
}

// ---- Projections -------------------------------------------------------------------------------

void Camera::shiftWindow(double shiftX, double shiftY, double* left, double* right, double* bottom, double* top)
{
    // Shifts are fractions of the window's size: 0.5 moves a window of -10 .. 10 to 0 .. 20. Both
    // offsets are taken before an edge moves, so the size is kept.
    double dx = shiftX * (*right - *left);
    double dy = shiftY * (*top - *bottom);
    *left += dx;
    *right += dx;
    *bottom += dy;
    *top += dy;
}

Matrix4 Camera::windowMatrix(double left, double right, double bottom, double top)
{
    // Maps the window to -1 .. 1 on both axes, and depth from -1 at the near plane to 1 at the far
    // plane. The window needs a width and a height other than zero.
    double n = nearClip_;
    double f = farClip_;
    Matrix4 m = Matrix4::zeroMatrix();
    if (projection_ == CameraOrthographic) {
        m.m[0][0] = 2.0 / (right - left);
        m.m[1][1] = 2.0 / (top - bottom);
        m.m[2][2] = -2.0 / (f - n);
        m.m[3][0] = -(right + left) / (right - left);
        m.m[3][1] = -(top + bottom) / (top - bottom);
        m.m[3][2] = -(f + n) / (f - n);
        m.m[3][3] = 1.0;
    } else {
        // The frustum of the window, for row vectors.
        m.m[0][0] = 2.0 * n / (right - left);
        m.m[1][1] = 2.0 * n / (top - bottom);
        m.m[2][0] = (right + left) / (right - left);
        m.m[2][1] = (top + bottom) / (top - bottom);
        m.m[2][2] = -(f + n) / (f - n);
        // Makes the resulting w equal to -z, the distance in front of the camera; dividing by it
        // shrinks what is farther away.
        m.m[2][3] = -1.0;
        m.m[3][2] = -2.0 * f * n / (f - n);
    }
    return m;
}

Matrix4 Camera::viewProjection(double pixelAspect, double shiftX, double shiftY, double windowAspect, double* left,
                               double* right, double* bottom, double* top)
{
    // When the camera's aspect is wider than the window's, both half sizes grow by the ratio.
    // Aspect 2 in a window of aspect 1 gives s = 2: the half width doubles, and with square pixels
    // the half height equals the unscaled half width. A windowAspect of 0 or less turns this off.
    double s = (windowAspect > 0.0 && aspect_ > windowAspect) ? aspect_ / windowAspect : 1.0;
    // In perspective this is half the aperture projected through the lens onto the near plane: 35
    // * 1 / (2 * 50) = 0.35 with the defaults. An under-scan of 0.1 widens it by a tenth.
    double hw;
    if (projection_ == CameraOrthographic)
        hw = (1.0 + underScan_) * orthoWidth_ / 2.0 * s;
    else
        hw = (1.0 + underScan_) * aperture_ * nearClip_ / (2.0 * lens_) * s;
    double hh = hw / (aspect_ * pixelAspect);
    double l = -hw, r = hw, b = -hh, t = hh;
    shiftWindow(shiftX, shiftY, &l, &r, &b, &t);
    // The left pointer switches the whole report: when it is null, none of the other edges is
    // written, even if their pointers are given. The edges are those after the shift.
    if (left) {
        *left = l;
        if (right)
            *right = r;
        if (bottom)
            *bottom = b;
        if (top)
            *top = t;
    }
    return windowMatrix(l, r, b, t);
}

Matrix4 Camera::frameProjection(double pixelAspect, double frameAspect, double shiftX, double shiftY, double* left,
                                double* right, double* bottom, double* top)
{
    double hw, hh;
    if (projection_ == CameraOrthographic) {
        // The width stays as set and the height follows the frame.
        double w0 = (1.0 + underScan_) * orthoWidth_ / 2.0;
        hw = w0;
        hh = w0 / (frameAspect * pixelAspect);
    } else {
        double h0 = (1.0 + underScan_) * aperture_ * nearClip_ / (2.0 * lens_);
        // Both branches give hw / hh = frameAspect * pixelAspect and differ in the side that takes
        // up the pixel aspect. With h0 = 0.35, frameAspect 1.5 and pixelAspect 2, the first gives
        // 0.7 by 0.233 and the second 0.35 by 0.117. The tolerance keeps nearly equal aspects in
        // the first branch.
        if (frameAspect >= aspect_ || std::fabs(frameAspect - aspect_) <= 0.001) {
            hw = h0 * pixelAspect;
            hh = h0 / frameAspect;
        } else {
            hw = h0;
            hh = h0 / (frameAspect * pixelAspect);
        }
    }
    double l = -hw, r = hw, b = -hh, t = hh;
    shiftWindow(shiftX, shiftY, &l, &r, &b, &t);
    if (left) {
        *left = l;
        if (right)
            *right = r;
        if (bottom)
            *bottom = b;
        if (top)
            *top = t;
    }
    return windowMatrix(l, r, b, t);
}

Matrix4 Camera::frameProjectionByHeight(double pixelAspect, double frameAspect, double shiftX, double shiftY)
{
    double hw, hh;
    if (projection_ == CameraOrthographic) {
        double w0 = (1.0 + underScan_) * orthoWidth_ / 2.0;
        // A frame at least as wide as the camera's aspect keeps the full width. A narrower one
        // keeps the height belonging to the camera's aspect and loses width: w0 = 200, aspect 2
        // and a square frame with square pixels give 100 by 100.
        if (frameAspect >= aspect_) {
            hw = w0;
            hh = w0 / (frameAspect * pixelAspect);
        } else {
            hh = w0 / (pixelAspect * aspect_);
            hw = hh * frameAspect * pixelAspect;
        }
    } else {
        double h0 = (1.0 + underScan_) * aperture_ * nearClip_ / (2.0 * lens_);
        hh = h0 / (frameAspect * pixelAspect);
        hw = hh * aspect_;
    }
    double l = -hw, r = hw, b = -hh, t = hh;
    shiftWindow(shiftX, shiftY, &l, &r, &b, &t);
    return windowMatrix(l, r, b, t);
}

// The centred window without shift, under-scan or pixel aspect. The argument replaces the camera's
// own aspect and must not be zero.
Matrix4 Camera::plainProjection(double a)
{
    double hw = projection_ == CameraOrthographic ? orthoWidth_ / 2.0 : aperture_ * nearClip_ / (2.0 * lens_);
    double hh = hw / a;
    return windowMatrix(-hw, hw, -hh, hh);
}

void Camera::frameRect(const CameraRect& window, double aspect, CameraRect* frame)
{
    // Absolute sizes, since a window's edges may run in either direction.
    int w = std::abs(window.right - window.left);
    int h = std::abs(window.bottom - window.top);
    *frame = window;
    // An empty window or a meaningless aspect has no fitted frame: the window itself.
    if (w == 0 || h == 0 || !(aspect > 0.0) || !std::isfinite(aspect))
        return;
    double ratio = static_cast<double>(w) / static_cast<double>(h);
    // The window is too wide, so the frame keeps its height and is centred across. For a window 0
    // .. 200 by 0 .. 100 and aspect 1, fitted is 100 and x0 is 50, giving 50 .. 149: the right
    // edge is the last column inside.
    if (ratio > aspect) {
        int fitted = static_cast<int>(h * aspect);
        int x0 = (w - fitted) / 2;
        frame->left = x0;
        frame->right = w - x0 - 1;
        frame->top = window.top;
        frame->bottom = window.bottom;
    } else if (ratio < aspect) {
        // The window is too tall, so the same is done with rows: 0 .. 100 by 0 .. 200 with aspect
        // 1 gives top 50 and bottom 149.
        int fitted = static_cast<int>(w / aspect);
        int y0 = (h - fitted) / 2;
        frame->left = window.left;
        frame->right = window.right;
        frame->top = y0;
        frame->bottom = h - y0 - 1;
    } else {
        return;
    }
    if (underScan_ > 0.0) {
        // The inset is a share of the window, not of the fitted frame, split over both sides: 0.1
        // of a width of 200 is 20, so 10 at each side.
        int dx = static_cast<int>(w * underScan_) / 2;
        int dy = static_cast<int>(h * underScan_) / 2;
        frame->left += dx;
        frame->right -= dx;
        frame->top += dy;
        frame->bottom -= dy;
    }
}

// ---- Rays --------------------------------------------------------------------------------------

Ray Camera::rayThrough(double u, double v)
{
    // The ray is in camera space, from the near plane to the far plane. u runs from left to right
    // and v from bottom to top over 0 .. 1, so u = v = 0.5 is the viewing axis.
    Ray ray;
    double distances[2] = {nearClip_, farClip_};
    Vector3* points[2] = {&ray.start, &ray.end};
    for (int i = 0; i < 2; ++i) {
        double d = distances[i];
        double left, right, bottom, top;
        if (projection_ == CameraOrthographic) {
            orthoBounds(&left, &right, &bottom, &top);
        } else {
            // The perspective window grows with the distance, so the rays meet at the eye: with
            // the defaults, left is -0.35 at distance 1 and -3500 at 10000. Orthographic bounds
            // are the same at both ends, which makes those rays parallel.
            left = -(aperture_ * d) / (2.0 * lens_);
            right = -left;
            bottom = left / aspect_;
            top = -bottom;
        }
        *points[i] = Vector3((1.0 - u) * left + u * right, (1.0 - v) * bottom + v * top, -d);
    }
    return ray;
}

Ray Camera::worldRayThrough(double u, double v)
{
    Ray ray = rayThrough(u, v);
    Matrix4 world = worldMatrix();
    ray.start = world.transformPoint(ray.start);
    ray.end = world.transformPoint(ray.end);
    return ray;
}

// ---- Framing -----------------------------------------------------------------------------------

void Camera::framePoints(const Box3& box, const Vector3* points, int count, double margin)
{
    if (!points || count <= 0)
        return;
    Vector3 c = box.center();
    // First step: bring the centre of the box onto the viewing axis without turning the camera.
    // The distance is settled further down, once the points can be measured from the new pose.
    switch (mode_) {
    case CameraOrbit: target_ = c; break;
    case CameraHandheld: {
        Matrix4 w = worldMatrix();
        Vector3 x = NormalizeVector3(w.row(0));
        Vector3 y = NormalizeVector3(w.row(1));
        Vector3 d = c - w.translation();
        // Slides the eye only along the camera's own x and y axes; the part of the offset along
        // the viewing axis is left for the second step.
        eye_ += x * x.dot(d) + y * y.dot(d);
        break;
    }
    case CameraLookAt: {
        // Has to be read before the target changes, as the viewing axis comes from eye and target.
        // Putting the eye one z axis away from the new target keeps that direction.
        Matrix4 w = worldMatrix();
        target_ = c;
        eye_ = c + w.row(2);
        break;
    }
    default: break;
    }

    // Taken again because the pose has just moved.
    Matrix4 w = worldMatrix();
    Matrix4 inverse = w.inverse();
    // The distance needed per unit of half width: 2 * 50 / 35, about 2.857, with the defaults.
    double k = 2.0 * lens_ / aperture_;
    double m = 1.0 + margin;
    // Starts far below zero so that the result can be negative, which moves the camera closer to
    // small objects.
    double best = -1e20;
    Box3 bounds;
    bounds.setEmpty();
    for (int i = 0; i < count; ++i) {
        Vector3 q = inverse.transformPoint(points[i]);
        bounds.extendByPoint(q);
        // Expresses a point's offset as the half size of the window that just shows it, measured
        // by height when scaling vertically and by width otherwise. With aspect 2, the point (4,
        // 3) needs a half height of 3 or a half width of 6.
        double e = scaleVertically_ ? std::max(std::fabs(q.x) / aspect_, std::fabs(q.y))
                                    : std::max(std::fabs(q.x), std::fabs(q.y) * aspect_);
        e *= m;
        // How far back the camera must go for this point; the largest value wins. With the
        // defaults and no margin, a point at (7, 0, -20) gives 20 - 20 = 0: it already touches the
        // edge.
        best = std::max(best, k * e + q.z);
    }

    // Second step: back off along the viewing axis. In transform mode the pose is left alone and
    // only the orthographic width below changes.
    switch (mode_) {
    case CameraOrbit: distance_ += best; break;
    case CameraHandheld:
    case CameraLookAt: eye_ += w.row(2) * best; break;
    default: break;
    }
    // Backing away does not change the offsets across the view, so the bounds measured before the
    // move still hold for the orthographic width. A largest half width of 50 with margin 0.1 gives
    // 110.
    double extent = std::max(std::max(std::fabs(bounds.x.max), std::fabs(bounds.x.min)),
                             std::max(std::fabs(bounds.y.max) * aspect_, std::fabs(bounds.y.min) * aspect_));
    orthoWidth_ = 2.0 * m * extent;
}

void Camera::frameNodes(const SceneItemList& nodes, double margin)
{
    if (nodes.count() == 0)
        return;
    qrqrArray<Vector3> points(0, 64);
    Box3 box;
    box.setEmpty();
    for (int i = 0; i < nodes.count(); ++i) {
        // An unchecked cast: lists passed here may hold only scene nodes.
        SceneNode* node = static_cast<SceneNode*>(nodes.item(i));
        Box3 local;
        node->localBounds(&local, 0);
        if (local.x.isEmpty() || local.y.isEmpty() || local.z.isEmpty())
            continue;  // nothing to frame (an object without geometry yet)
        Matrix4 world = node->worldMatrix();
        // Corners are transformed one by one and kept as points, so a rotated object is fitted by
        // its own box and not by the larger world-aligned box around it, which supplies just the
        // centre.
        Vector3 corners[8];
        local.corners(corners);
        for (int j = 0; j < 8; ++j) {
            Vector3 p = world.transformPoint(corners[j]);
            box.extendByPoint(p);
            points.append(p);
        }
    }
    // With nothing to frame the camera stays as it is; the address of the first point below also
    // needs one to exist.
    if (points.count() == 0)
        return;
    framePoints(box, &points.item(0), points.count(), margin);
}

void Camera::frameAll(double margin)
{
    SceneItemList nodes(0, 16);
    for (int i = 0; i < owner_->objectCount(); ++i) {
        SceneNode* object = owner_->object(i);
        if (object && object->isEnabled())
            nodes.append(object);
    }
    frameNodes(nodes, margin);
}

void Camera::frameSelection(double margin)
{
    SceneItemList nodes(0, 16);
    for (int i = 0; i < owner_->selectionCount(); ++i) {
        SceneItem* item = owner_->selectedItem(i);
        if (!item || !item->isPlaceable())
            continue;
        SceneNode* node = static_cast<SceneNode*>(item);
        // A node with children is represented by its direct placeable children and not by itself;
        // deeper levels are not visited here.
        if (node->childCount() > 0) {
            for (int j = 0; j < node->childCount(); ++j) {
                SceneNode* child = node->child(j);
                if (child && child->isPlaceable())
                    nodes.append(child);
            }
        } else {
            nodes.append(node);
        }
    }
    frameNodes(nodes, margin);
}

// Frames the first selected item itself, without replacing it by its children as frameSelection
// does.
void Camera::frameFirstSelected(double margin)
{
    SceneItem* item = owner_->selectionCount() > 0 ? owner_->selectedItem(0) : nullptr;
    if (!item || !item->isPlaceable())
        return;
    SceneItemList nodes(0, 1);
    nodes.append(item);
    frameNodes(nodes, margin);
}

// ---- Snapshots ---------------------------------------------------------------------------------

void Camera::saveState(CameraState* state, bool withSettings)
{
    // Without the settings, the state's mode, projection and other settings keep what they held
    // before.
    state->eye = eye_;
    state->target = target_;
    state->distance = distance_;
    state->tumbleLeftRight = tumbleLeftRight_;
    state->tumbleUpDown = tumbleUpDown_;
    state->roll = roll_;
    if (withSettings)
        state->captureSettings(this);
}

void Camera::restoreState(const CameraState& state, bool withSettings)
{
    setEye(state.eye);
    setTarget(state.target);
    setDistance(state.distance);
    setTumbleLeftRight(state.tumbleLeftRight);
    setTumbleUpDown(state.tumbleUpDown);
    setRoll(state.roll);
    if (withSettings) {
        // applySettings is not a const member, so it runs on a copy of the const state.
        CameraState copy = state;
        copy.applySettings(this);
    }
}

// ---- Scene block -------------------------------------------------------------------------------

int Camera::write(SceneStream* stream)
{
    // The base class's lines come first, and its failure code ends the block before a camera line
    // is written.
    int result = SceneNode::write(stream);
    if (result != 0)
        return result;
    const char* word = modeWord(mode_);
    // From here lines go in pairs, formatLine to build one and writeLine to send it. Their
    // keywords must match those in registerKeywords, or the block cannot be read back.
    stream->formatLine("mode %s\n", word ? word : "TRANSFORM");
    stream->writeLine();
    // An empty lens type would leave the line without the word that HandleLensType reads, so the
    // default is written for it.
    stream->formatLine("lens-type %s\n", lensType_[0] ? lensType_ : "3");
    stream->writeLine();
    stream->formatLine("projection %s\n", projection_ == CameraOrthographic ? "ORTHOGRAPHIC" : "PERSPECTIVE");
    stream->writeLine();
    stream->formatLine("aspect %lf\n", aspect_);
    stream->writeLine();
    stream->formatLine("lens %lf\n", lens_);
    stream->writeLine();
    stream->formatLine("aperture %lf\n", aperture_);
    stream->writeLine();
    stream->formatLine("clip %lf %lf\n", nearClip_, farClip_);
    stream->writeLine();
    stream->formatLine("eye %lf %lf %lf\n", eye_.x, eye_.y, eye_.z);
    stream->writeLine();
    stream->formatLine("target %lf %lf %lf\n", target_.x, target_.y, target_.z);
    stream->writeLine();
    stream->formatLine("distance %lf\n", distance_);
    stream->writeLine();
    stream->formatLine("tumble-left-right %lf\n", tumbleLeftRight_);
    stream->writeLine();
    stream->formatLine("tumble-up-down %lf\n", tumbleUpDown_);
    stream->writeLine();
    stream->formatLine("roll %lf\n", roll_);
    stream->writeLine();
    stream->formatLine("ortho-width %lf\n", orthoWidth_);
    stream->writeLine();
    stream->formatLine("under-scan %lf\n", underScan_);
    stream->writeLine();
    stream->formatLine("scale-vertically %i\n", scaleVertically_ ? 1 : 0);
    stream->writeLine();
    return 0;
}

void Camera::registerKeywords()
{
    SceneNode::registerKeywords();
    registerKeyword("translate", HandleNodeVector<&Transform::setTranslate>);
    registerKeyword("rotate", HandleNodeVector<&Transform::setRotate>);
    registerKeyword("scale", HandleNodeVector<&Transform::setScale>);
    registerKeyword("origin", HandleNodeVector<&Transform::setOrigin>);
    registerKeyword("mode", HandleMode);
    registerKeyword("lens-type", HandleLensType);
    registerKeyword("projection", HandleProjection);
    registerKeyword("aspect", HandleAspect);
    // setLens and setAperture refuse values that are not positive, while HandleDouble still
    // reports success: such a line leaves the earlier value in place.
    registerKeyword("lens", HandleDouble<&Camera::setLens>);
    registerKeyword("aperture", HandleDouble<&Camera::setAperture>);
    registerKeyword("clip", HandleClip);
    registerKeyword("eye", HandleVector<&Camera::setEye>);
    registerKeyword("target", HandleVector<&Camera::setTarget>);
    registerKeyword("distance", HandleDouble<&Camera::setDistance>);
    registerKeyword("tumble-left-right", HandleDouble<&Camera::setTumbleLeftRight>);
    registerKeyword("tumble-up-down", HandleDouble<&Camera::setTumbleUpDown>);
    registerKeyword("roll", HandleDouble<&Camera::setRoll>);
    registerKeyword("ortho-width", HandleDouble<&Camera::setOrthoWidth>);
    registerKeyword("under-scan", HandleDouble<&Camera::setUnderScan>);
    registerKeyword("scale-vertically", HandleScaleVertically);
    registerKeyword("end", HandleEnd);
}

// ---- CameraX -----------------------------------------------------------------------------------

CameraX::CameraX(SceneX* owner, const char* name) : Camera(owner, kItemCamera, name)
{
    RegisterKeywordsOnce<CameraX>(this, &CameraX::registerKeywords);
    // Only a new camera gets these defaults. The copying constructors below leave them out, so the
    // mode taken from the source survives.
    setDefaults();
}

CameraX::CameraX(SceneX* owner, const char* name, CameraX* source) : Camera(owner, kItemCamera, name, source)
{
    RegisterKeywordsOnce<CameraX>(this, &CameraX::registerKeywords);
}

CameraX::CameraX(SceneX* owner, CameraX* source, int copyMode) : Camera(owner, kItemCamera, source, copyMode)
{
    RegisterKeywordsOnce<CameraX>(this, &CameraX::registerKeywords);
}

CameraX::~CameraX()
{
}

Registry* CameraX::keywordTable()
{
    // Built on the first call and shared by all cameras of this class.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void CameraX::setDefaults()
{
    // Has to run first, as it sets the mode to CameraTransform, which the next line replaces with
    // orbit.
    Camera::setDefaults();
    mode_ = CameraOrbit;
}
