/*
 * Turns a press, a series of moves and a release into camera, object or light changes, or into a
 * selection. beginDrag() copies mode, tool, selection and camera axes, so that later settings do
 * not alter the kind of drag in progress; drag() applies the chosen operation, and endDrag() does
 * what can be decided just at the release, such as clicks, bands and click zooms. Mode 0 works on
 * objects, 1 aims a light through the aimer, and 2 works on the camera. The scene is reached
 * through the camera, so without a camera there is none. Keyboard nudges run through the same
 * three calls.
 */
#include "editor/DragManipulator.h"

#include <cstdlib>
#include <cstring>

#include "document/DocumentContext.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "editor/DragManipulatorTracks.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "objects/SceneObject.h"
#include "render/Picking.h"

namespace {

// Starts the name of an object set's group, with the set's number right behind it, so
// "|DIMEN_GROUP12" is set 12.
const char kObjectSetMarker[] = "|DIMEN_GROUP";

// The directions a Shift drag snaps to: the first four always, all eight with the scale tool.
const double kSnap[8][2] = {{1.0, 0.0},     {0.0, 1.0},      {-1.0, 0.0},      {0.0, -1.0},
                            {0.707, 0.707}, {-0.707, 0.707}, {-0.707, -0.707}, {0.707, -0.707}};

void ExtendToWholeTexts()
{
    DocumentContext* document = CurrentDocument();
    if (document && document->objectManager)
        document->objectManager->extendSelectionToWholeTexts();
}

}  // namespace

// Starts with the light at index 1 if the scene has at least two; otherwise the aimer gets no
// light here and waits for setLightIndex().
DragManipulator::DragManipulator(Camera* camera, const ViewportRect& viewport)
    : camera_(camera), viewport_(viewport), aimer_(camera, viewport)
{
    SceneX* s = scene();
    if (s && s->lightCount() >= 2)
        aimer_.setLight(dynamic_cast<Light*>(s->light(1)));
}

SceneX* DragManipulator::scene() const
{
    return camera_ ? camera_->owner() : nullptr;
}

bool DragManipulator::viewsTheScene() const
{
    // The scene view looks through "dflt_cam"; the profile view's camera animates nothing.
    SceneX* s = scene();
    return s && s->findCamera("dflt_cam") == camera_;
}

// Aiming has no tools of its own, so the tool goes back to 0. A drag under way keeps its copy of
// the mode.
void DragManipulator::setMode(int mode)
{
    mode_ = mode;
    if (mode == 1)
        tool_ = 0;
}

void DragManipulator::setLightIndex(int i)
{
    SceneX* s = scene();
    if (!s)
        return;
    // An index out of range falls back to the first light.
    if (i < 0 || i >= s->lightCount())
        i = 0;
    // A scene without lights leaves nothing to aim.
    aimer_.setLight(s->lightCount() > 0 ? dynamic_cast<Light*>(s->light(i)) : nullptr);
}

// Ctrl swaps the tools in pairs: tumble with roll, track with dolly. Tools 4 and 5 do nothing
// during the drag because their work is done in endDrag(), and tool 6 scales objects but tumbles
// otherwise.
DragManipulator::Operation DragManipulator::operationFor(int mode, int tool, bool ctrl) const
{
    if (mode == 1)
        return OpAim;
    switch (tool) {
    case 0: return ctrl ? OpRoll : OpTumble;
    case 1: return ctrl ? OpTumble : OpRoll;
    case 2: return ctrl ? OpDolly : OpTrack;
    case 3: return ctrl ? OpTrack : OpDolly;
    case 4:
    case 5: return OpNone;
    case 6: return mode == 0 ? OpScale : OpTumble;
    default: return OpTumble;
    }
}

// Gives the travel since the press as a fraction of the viewport's width: 50 units in a width of
// 200 give 0.25. An empty viewport gives 0 and not a division by zero.
double DragManipulator::travelX(double x) const
{
    double width = viewport_.right - viewport_.left;
    return width != 0.0 ? (x - pressX_) / width : 0.0;
}

// Divides by bottom minus top. Where top is the larger edge this is negative, so a growing y gives
// negative travel.
double DragManipulator::travelY(double y) const
{
    double height = viewport_.bottom - viewport_.top;
    return height != 0.0 ? (y - pressY_) / height : 0.0;
}

void DragManipulator::beginDrag(double x, double y, bool shift, bool ctrl, bool alt, bool zoomOut)
{
    pressX_ = currentX_ = x;
    pressY_ = currentY_ = y;
    moved_ = false;
    undoRecorded_ = false;
    shift_ = shift;
    ctrl_ = ctrl;
    alt_ = alt;
    zoomOut_ = zoomOut;
    // The axes are those of the camera at the press. They stay fixed for the whole drag, even
    // while the camera itself is being moved.
    Matrix4 world = camera_ ? camera_->worldMatrix() : Matrix4::identity();
    cameraAxisX_ = world.row(0);
    cameraAxisY_ = world.row(1);
    cameraAxisZ_ = world.row(2);
    dragMode_ = mode_;
    dragTool_ = tool_;
    dragItems_.clear();
    SceneX* s = scene();
    for (int i = 0; s && i < s->selectionCount(); ++i)
        dragItems_.append(s->selectedItem(i));
    startPoints_.clear();
    startAngles_.clear();
    axisA_.clear();
    axisB_.clear();
    startWorld_.clear();
    // Settled here once, so pressing or releasing Ctrl later does not switch the operation in
    // mid-drag.
    operation_ = operationFor(dragMode_, dragTool_, ctrl);
    ownAxes_ = axisMode_ != 0 || alt;
    // Must come after operationFor(), so that a missing camera overrides whatever it chose, aiming
    // included.
    if (!camera_)
        operation_ = OpNone;
    if (operation_ == OpAim) {
        aimer_.beginDrag(x, y, shift);
        return;
    }
    bool objects = dragMode_ == 0;
    switch (operation_) {
    case OpTumble: objects ? pressObjectTumble() : pressCameraTumble(); break;
    case OpRoll: objects ? pressObjectRoll() : pressCameraRoll(); break;
    case OpTrack: objects ? pressObjectTrack(false) : pressCameraTrack(); break;
    case OpDolly: objects ? pressObjectTrack(true) : pressCameraDolly(); break;
    case OpScale: pressObjectScale(); break;
    default: break;
    }
}

// Projects the travel onto the snap direction it agrees with most. A move of (10, 3) scores 10, 3,
// -10 and -3, so it becomes (10, 0). Tools 1 and 3 are left free unless Ctrl has switched them to
// their partner.
void DragManipulator::constrain(double* x, double* y) const
{
    int tool = dragTool_;
    if ((tool == 1 || tool == 3) && !ctrl_)
        return;
    double mx = *x - pressX_, my = *y - pressY_;
    int directions = tool == 6 ? 8 : 4;
    double best = -1.0;
    int chosen = 0;
    for (int i = 0; i < directions; ++i) {
        double d = kSnap[i][0] * mx + kSnap[i][1] * my;
        if (d > best) {
            best = d;
            chosen = i;
        }
    }
    mx = kSnap[chosen][0] * best;
    my = kSnap[chosen][1] * best;
    if (tool == 6) {
        // Stretches x by the viewport's shape, so that a diagonal covers equal fractions of both
        // sides. At 640 by 480, a snapped (9, 9) becomes (12, 9), which is 0.01875 of each.
        double height = viewport_.top - viewport_.bottom;
        if (height != 0.0)
            mx *= (viewport_.right - viewport_.left) / height;
    }
    *x = pressX_ + mx;
    *y = pressY_ + my;
}

void DragManipulator::collectWithTrackObjects(SceneItemList* items)
{
    SceneItemList lanes;
    DragTracks().selectedTrackObjects(&lanes);
    for (int i = 0; i < lanes.count(); ++i)
        items->append(lanes.item(i));
}

// A camera drag saves the camera; other drags save the items that were selected at the press,
// which dragItems_ still holds. The selected track objects go into the same step in both cases.
void DragManipulator::recordUndo()
{
    SceneItemList items;
    if (dragMode_ == 2) {
        items.append(camera_);
        collectWithTrackObjects(&items);
        RecordUndoForItems(items, false);
    } else {
        items.appendAll(dragItems_);
        collectWithTrackObjects(&items);
        RecordUndoForItems(items, true);
    }
}

// Returns true just for tool 5, which tells the caller to draw a band. After endDrag() the mode
// and tool are -1, so stray moves are ignored until the next beginDrag().
bool DragManipulator::drag(double x, double y, bool shift, bool ctrl, bool alt, bool zoomOut, bool keyboard)
{
    shift_ = shift;
    ctrl_ = ctrl;
    alt_ = alt;
    zoomOut_ = zoomOut;
    if (dragMode_ < 0 || dragTool_ < 0)
        return false;
    if (shift)
        constrain(&x, &y);
    currentX_ = x;
    currentY_ = y;
    // Compared after snapping, so a Shift drag that snaps back to the press point counts as no
    // change.
    bool changes = x != pressX_ || y != pressY_;
    bool picking = false;
    if (dragMode_ == 1) {
        aimer_.drag(x, y);
    } else if (camera_) {
        // One undo step per drag, just before its first change.
        if (!undoRecorded_ && changes) {
            recordUndo();
            undoRecorded_ = true;
        }
        bool objects = dragMode_ == 0;
        switch (operation_) {
        case OpTumble: objects ? dragObjectTumble(x, y, keyboard) : dragCameraTumble(x, y, keyboard); break;
        case OpRoll: objects ? dragObjectRoll(x, y, keyboard) : dragCameraRoll(x, y, keyboard); break;
        case OpTrack: objects ? dragObjectTrack(x, y, keyboard) : dragCameraTrack(x, y, keyboard); break;
        case OpDolly: objects ? dragObjectTrack(x, y, keyboard) : dragCameraDolly(x, y, keyboard); break;
        case OpScale: dragObjectScale(x, y, keyboard); break;
        default: break;
        }
        picking = dragTool_ == 5;
    }
    // Once set it stays set, so a drag that returns to its starting point is still not taken for a
    // click.
    moved_ = moved_ || changes;
    return picking;
}

// The order of the tests matters: tool 4 zooms whether or not the pointer moved, and an unmoved
// press with tool 5 is a click and not a band.
void DragManipulator::endDrag(bool pickSets, int* setNumberOut, bool expandTexts, bool frameAspect)
{
    if (dragMode_ >= 0 && dragTool_ >= 0 && camera_) {
        if (dragTool_ == 4)
            clickZoom();
        else if (!moved_ && mode_ != 1)
            clickSelect(pickSets, setNumberOut, expandTexts, frameAspect);
        else if (dragTool_ == 5)
            marqueeSelect(pickSets, setNumberOut, expandTexts, frameAspect);
        else if (undoRecorded_ && viewsTheScene())
            // A drag that moved the scene's camera or the objects: with the timeline open, the
            // move goes into the pose under the time marker (or the user is told why it cannot).
            DragTracks().checkPoseEdit(dragMode_ == 2, dragMode_ == 0);
    }
    // Marks the drag as over; another drag() or endDrag() then does nothing until beginDrag() sets
    // them again.
    dragMode_ = dragTool_ = -1;
    dragItems_.clear();
}

// Gives -1 for an object outside any set. A marker with no digits behind it gives 0, because
// atoi() finds no number, and callers treat 0 as no set to select.
int DragManipulator::objectSetNumber(SceneNode* node)
{
    SceneNode* parent = node ? node->parent() : nullptr;
    if (!parent || parent->kind() != kItemGroup)
        return -1;
    const char* name = parent->name();
    std::size_t n = std::strlen(kObjectSetMarker);
    if (!name || std::strncmp(name, kObjectSetMarker, n) != 0)
        return -1;
    return std::atoi(name + n);
}

void DragManipulator::clickSelect(bool pickSets, int* setNumberOut, bool expandTexts, bool frameAspect)
{
    SceneX* s = scene();
    if (!s)
        return;
    if (setNumberOut)
        *setNumberOut = 0;
    // The viewport's edges are inclusive, so 0 to 319 is 320 pixels wide. The row is counted down
    // from the top edge, and the press point is used, not the last position.
    int width = viewport_.right - viewport_.left + 1;
    int height = viewport_.top - viewport_.bottom + 1;
    SceneObject* hit = PickObjectAtPixel(camera_, width, height, static_cast<int>(pressX_ - viewport_.left),
                                         static_cast<int>(viewport_.top - pressY_), frameAspect);
    // A click on nothing clears the selection, except with Shift, where a miss leaves a selection
    // being built up as it was.
    if (!hit) {
        if (!shift_) {
            s->clearSelection();
            DragTracks().syncToSelection();
        }
        return;
    }
    if (pickSets) {
        int n = objectSetNumber(hit);
        if (n < 0) {
            s->select(nullptr);
            return;
        }
        if (setNumberOut)
            *setNumberOut = n;
        if (n < 1) {
            s->select(nullptr);
            return;
        }
        // The object's parent is known to be a group here, because objectSetNumber() returned a
        // number above zero.
        Group* set = s->findGroup(hit->parent()->name());
        if (shift_)
            s->toggleSelect(set);
        else
            s->select(set);
        return;
    }
    if (shift_)
        s->toggleSelect(hit);
    else
        s->makePrimary(hit);
    if (expandTexts)
        ExtendToWholeTexts();
}

// Selects what lies in the volume behind the band. It writes setNumberOut just when it meets an
// object in a set and never sets it to 0 first, so the caller must give it a starting value.
void DragManipulator::marqueeSelect(bool pickSets, int* setNumberOut, bool expandTexts, bool frameAspect)
{
    SceneX* s = scene();
    if (!s)
        return;
    double x1 = currentX_, y1 = currentY_;
    // A band with no width or height would enclose no volume, so it is widened by one unit.
    if (x1 == pressX_)
        x1 += 1.0;
    if (y1 == pressY_)
        y1 += 1.0;
    double width = viewport_.right - viewport_.left, height = viewport_.bottom - viewport_.top;
    if (width == 0.0 || height == 0.0)
        return;
    double ua = (pressX_ - viewport_.left) / width, ub = (x1 - viewport_.left) / width;
    double va = (pressY_ - viewport_.top) / height, vb = (y1 - viewport_.top) / height;
    double left = ua < ub ? ua : ub, right = ua < ub ? ub : ua;
    double upper = va > vb ? va : vb, lower = va > vb ? vb : va;
    const double u[4] = {left, right, left, right};
    const double v[4] = {upper, upper, lower, lower};
    Ray rays[4];
    // Tested before the selection is cleared, so a failure to build the rays leaves the selection
    // as it was.
    if (!PickRaysThrough(camera_, u, v, 4, frameAspect, rays))
        return;
    Vector3 corners[8];
    // The four near corners come first and the far ones follow in the same order, so corner i and
    // corner i + 4 lie on one ray.
    for (int i = 0; i < 4; ++i) {
        corners[i] = rays[i].start;
        corners[i + 4] = rays[i].end;
    }
    if (!shift_)
        s->clearSelection();
    for (int i = 0; i < s->objectCount(); ++i) {
        SceneObject* o = dynamic_cast<SceneObject*>(s->object(i));
        if (!o || !o->isEnabled() || !o->intersectsVolume(corners))
            continue;
        if (!pickSets) {
            s->addToSelection(o);
            continue;
        }
        int n = objectSetNumber(o);
        if (n < 0)
            continue;
        if (setNumberOut)
            *setNumberOut = n;
        // The first object found in a numbered set decides, and the search stops. A number of 0 is
        // reported, but the loop goes on looking.
        if (n > 0) {
            s->select(s->findGroup(o->parent()->name()));
            break;
        }
    }
    if (expandTexts)
        ExtendToWholeTexts();
}

void DragManipulator::clickZoom()
{
    SceneItemList items;
    items.append(camera_);
    collectWithTrackObjects(&items);
    RecordUndoForItems(items, false);
    double width = viewport_.right - viewport_.left, height = viewport_.bottom - viewport_.top;
    // Offset from the viewport's centre, from -0.5 at one edge to 0.5 at the other.
    double nx = width != 0.0 ? (currentX_ - viewport_.left) / width - 0.5 : 0.0;
    double ny = height != 0.0 ? (currentY_ - viewport_.top) / height - 0.5 : 0.0;
    // Taken before the eye moves, so the new eye and target are both placed from the old camera
    // position.
    Matrix4 w = camera_->worldMatrix();
    double aspect = camera_->aspect();
    double invAspect = aspect != 0.0 ? 1.0 / aspect : 0.0;
    double distance = camera_->distance();
    if (camera_->projection() == CameraPerspective) {
        double lens = camera_->lens();
        // Zooming in stops once the distance is down to the lens length; zooming out has no such
        // limit.
        if (lens < distance || zoomOut_) {
            double base = camera_->mode() == CameraHandheld ? (camera_->eye() - camera_->target()).length()
                                                            : distance;
            if (!zoomOut_)
                base *= 0.5;
            double k = lens > 0.0 ? base / lens : 0.0;
            double a = camera_->aperture();
            // Aperture over lens, times the depth, is the view's width at that depth. With
            // aperture 1.5, lens 2 and distance 10, zooming in halves the depth to 5, the width
            // there is 3.75, and nx 0.2 moves the eye 0.75 sideways.
            Vector3 p(a * k * nx, a * k * ny * invAspect, -base);
            // Zooming out reverses the whole step, so the eye backs away by the full depth: a
            // distance of 10 becomes 20, where zooming in gives 5.
            if (zoomOut_)
                p = -p;
            Vector3 q(p.x, p.y, -distance);
            Vector3 eye = w.transformPoint(p), target = w.transformPoint(q);
            camera_->setEye(eye);
            camera_->setTarget(target);
            camera_->setDistance((eye - target).length());
        }
    } else {
        double ortho = camera_->orthoWidth();
        Vector3 p(ortho * nx * 0.5 * 0.6, ortho * ny * 0.5 * 0.6 * invAspect, 0.0);
        Vector3 q(p.x, p.y, -distance);
        Vector3 f = w.transformPoint(p), g = w.transformPoint(q);
        if (zoomOut_) {
            // Mirrors the zoom-in position through the present one, so the view shifts the
            // opposite way. The factor is 1 / 0.6: a width of 10 grows to about 16.67, where
            // zooming in gives 6.
            camera_->setEye(camera_->eye() * 2.0 - f);
            camera_->setTarget(camera_->target() * 2.0 - g);
            camera_->setOrthoWidth(ortho * 1.6666666666666667);
        } else {
            camera_->setEye(f);
            camera_->setTarget(g);
            // Repeated zooms stop at the narrowest width a dolly sets.
            double narrower = ortho * 0.6;
            camera_->setOrthoWidth(narrower < minOrthoWidth_ ? minOrthoWidth_ : narrower);
        }
    }
    DragTrackLink& tracks = DragTracks();
    tracks.checkPoseEdit(true, true);
    tracks.gotoFrame(tracks.currentFrame());
}

// Plays a whole drag from (0, 0) for one key press, so it gets its own undo step when something
// changes. Tools 4 and 5 are refused because they act on a pointer position.
void DragManipulator::nudge(int direction, bool shift, bool ctrl, bool alt)
{
    int tool = tool_;
    if (tool != 0 && tool != 1 && tool != 2 && tool != 3 && tool != 6)
        return;
    if (direction < 0 || direction > 3)
        return;
    double s;
    if (tool == 0 || tool == 1) {
        // Mode 2 takes its angles in degrees, the other modes in radians, so the same 5 degree
        // step is 5.0 or about 0.087.
        if (mode_ == 2)
            s = shift ? 15.0 : 5.0;
        else
            s = shift ? 15.0 * 3.1415927 / 180.0 : 5.0 * 3.1415927 / 180.0;
    } else if (tool == 6) {
        s = shift ? 0.1 : 0.01;
    } else {
        s = shift ? 10.0 : 1.0;
    }
    // Directions 0 to 3 are minus x, plus x, plus y and minus y. Tool 2 with Shift and direction 1
    // drags to (10, 0).
    static const double kStep[4][2] = {{-1.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {0.0, -1.0}};
    beginDrag(0.0, 0.0, shift, ctrl, alt, alt);
    drag(kStep[direction][0] * s, kStep[direction][1] * s, shift, ctrl, alt, alt, true);
    endDrag(false, nullptr, false, false);
}
