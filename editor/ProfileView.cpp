/*
 * Turns mouse positions over an orthographic view into edits of the material intervals on an
 * object style's perimeter and hole profiles. beginDrag sets the pixel scale and clears the old
 * hit, drag tests again with tools 0 and 1, and endDrag completes the edit, so they must come in
 * that order. The hit tests leave side, curve, parameter and drag kind in members that the release
 * step and editResult read afterwards. Side 0 is the perimeter, side 1 the hole and side 2
 * neither. The perimeter is shown mirrored, so a view point is mirrored before it is compared with
 * that profile.
 */
#include "editor/ProfileView.h"

#include <algorithm>
#include <cmath>

#include "document/UndoRecorder.h"
#include "geometry2d/InputProfile2.h"
#include "geometry2d/Path2.h"
#include "materials/Camera.h"
#include "materials/MaterialX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "objects/SceneObject.h"
#include "scene/SceneX.h"

namespace {

// Reaches in view pixels: a curve is hit within 30, a boundary grabbed and a joint snapped
// to within 5; interval handles stand 9.5 beside the curve and are hit within 5.
const double kCurveReach = 30.0;
const double kGrabReach = 5.0;
const double kHandleOffset = 9.5;
// Offset in view pixels, along both axes, from a handle's position to the point stored as its
// mark.
const double kHandleCorner = 6.5;
// The face handles stand between the two profiles.
const double kMiddle = -16.5;

// Bits of flags_, which starts at 3, so snapping to joints is on until setFlags replaces the
// value. endDrag clears the other three bits.
enum { SnapToJoints = 1, Highlight = 4, TargetShown = 8, ReleaseCleared = 16 };

const char kDefaultMaterial[] = "defaultMtl";

}  // namespace

ProfileView::ProfileView(Camera* camera, const ViewportRect& viewport) : camera_(camera)
{
    setView(camera, viewport);
}

// The height is top minus bottom, so the rectangle's y axis must point up for it to be positive.
// Mouse pixels run downwards, and toProfile turns them round.
void ProfileView::setView(Camera* camera, const ViewportRect& viewport)
{
    camera_ = camera;
    viewport_ = viewport;
    viewWidth_ = viewport.right - viewport.left;
    viewHeight_ = viewport.top - viewport.bottom;
    resultInterval_ = -1;
}

// Makes one ascending list of break parameters per curve, stored at the curve's own index so that
// joints() can look it up by curve number. Without curves the output stays empty and joints()
// returns null.
void ProfileView::collectJoints(Profile* profile, std::vector<std::vector<double>>* out)
{
    out->clear();
    InputProfile2* curves = profile ? profile->curves() : nullptr;
    if (!curves)
        return;
    for (int c = 0; c < curves->loops.count(); ++c) {
        qrqrArray<double> breaks(0, 8);
        curves->loops.at(c).appendBreakParameters(breaks);
        std::vector<double> list;
        for (int i = 0; i < breaks.count(); ++i)
            list.push_back(breaks.at(i));
        std::sort(list.begin(), list.end());
        out->push_back(list);
    }
}

void ProfileView::setStyle(ObjectXStyle* style)
{
    if (!style)
        return;
    style_ = style;
    style->refreshGeometry(flatness_, DefaultHardShadingAngle());
    collectJoints(style->perimProfile(), &perimJoints_);
    collectJoints(style->holeProfile(), &holeJoints_);
}

// Side 2, the value for no hit, gives null just like a missing style, so callers test the pointer
// and not the side.
Profile* ProfileView::profileOf(int side) const
{
    if (!style_)
        return nullptr;
    return side == 0 ? style_->perimProfile() : side == 1 ? style_->holeProfile() : nullptr;
}

Path2* ProfileView::pathOf(int side) const
{
    if (!style_)
        return nullptr;
    double crease = DefaultHardShadingAngle();
    return side == 0   ? style_->perimGeometry(flatness_, crease)
           : side == 1 ? style_->holeGeometry(flatness_, crease)
                       : nullptr;
}

// The pointer leads into the profile's own curve array, so use it at once and do not keep it
// across a change of the curves.
const CompositeCurve2* ProfileView::loopOf(int side, int curve) const
{
    Profile* profile = profileOf(side);
    InputProfile2* curves = profile ? profile->curves() : nullptr;
    if (!curves || curve < 0 || curve >= curves->loops.count())
        return nullptr;
    return &curves->loops.at(curve);
}

// While this holds, both hit tests pass over the hole profile; a boundary drag already begun on
// the hole still goes on.
bool ProfileView::holeFollows() const
{
    return style_ && style_->trackProperties();
}

SceneX* ProfileView::scene() const
{
    return camera_ ? camera_->owner() : nullptr;
}

void ProfileView::fitAll()
{
    if (!style_ || !camera_)
        return;
    Box3 all;
    Vector3 points[8];
    for (int side = 0; side < 2; ++side) {
        Profile* profile = profileOf(side);
        InputProfile2* curves = profile ? profile->curves() : nullptr;
        Box3 box;
        for (int c = 0; curves && c < curves->loops.count(); ++c) {
            const CompositeCurve2& loop = curves->loops.at(c);
            for (int i = 0; i < loop.curves.count(); ++i)
                for (int k = 0; k < loop.curves.at(i).pointCount(); ++k) {
                    Vector2 p = loop.curves.at(i).point(k);
                    box.extendByPoint(Vector3(side == 0 ? -p.x - 33.0 : p.x, p.y, 0.0));
                }
        }
        // A profile without points is represented by its origin, which lies at x = -33 on the
        // mirrored side, so that no empty box enters the corners or the union.
        if (box.x.isEmpty())
            box.extendByPoint(Vector3(side == 0 ? -33.0 : 0.0, 0.0, 0.0));
        // Bit 0 of k picks the x side and bit 1 the y side: k = 1 is maximum x with minimum y. The
        // perimeter fills points 0 to 3 and the hole 4 to 7.
        for (int k = 0; k < 4; ++k)
            points[side * 4 + k] = Vector3((k & 1) ? box.x.max : box.x.min, (k & 2) ? box.y.max : box.y.min, 0.0);
        all.extend(box);
    }
    camera_->framePoints(all, points, 8, 0.2);
}

// Drag kind 0 is what lets the next curve test grab a boundary, and side 2 makes a release find no
// interval list.
void ProfileView::resetHit()
{
    resultInterval_ = -1;
    hitCurve_ = -1;
    hitInterval_ = -1;
    hitT_ = -1.0;
    boundaryT_ = -1.0;
    dragKind_ = 0;
    side_ = 2;
}

void ProfileView::setTool(int tool)
{
    if (tool >= 0 && tool <= 2)
        tool_ = tool;
    resetHit();
}

const std::vector<double>* ProfileView::joints(bool perimeter, int curve) const
{
    const std::vector<std::vector<double>>& lists = perimeter ? perimJoints_ : holeJoints_;
    return curve >= 0 && curve < static_cast<int>(lists.size()) ? &lists[static_cast<std::size_t>(curve)]
                                                                : nullptr;
}

ProfileIntervals* ProfileView::editableIntervals(bool perimeter, int curve) const
{
    if (!style_)
        return nullptr;
    return perimeter ? style_->perimIntervals(curve) : style_->holeIntervals(curve);
}

const ProfileIntervals* ProfileView::intervals(bool perimeter, int curve) const
{
    return editableIntervals(perimeter, curve);
}

// Needs a camera; the callers check for one. With an orthographic width of 200, aspect 2 and a
// view of 400 by 200 pixels, pixel (100, 50) lies 50 units right of the left bound and 25 below
// the top. A view without width or height gives no offset on that axis instead of a division by
// zero.
Vector2 ProfileView::toProfile(double x, double y) const
{
    double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
    camera_->orthoBounds(&left, &right, &bottom, &top);
    double width = camera_->orthoWidth();
    double aspect = camera_->aspect();
    Vector3 target = camera_->target();
    double u = viewWidth_ != 0.0 ? x / viewWidth_ : 0.0;
    double v = viewHeight_ != 0.0 && aspect != 0.0 ? y / viewHeight_ * width / aspect : 0.0;
    return Vector2(target.x + left + u * width, target.y + top - v);
}

void ProfileView::beginDrag(double x, double y, bool)
{
    pressX_ = x;
    pressY_ = y;
    // Cleared ahead of the early return below, so that a press without a style or camera does not
    // leave an older interval result standing.
    resultInterval_ = -1;
    moved_ = false;
    undoRecorded_ = false;
    dragKind_ = 0;
    if (!style_ || !camera_)
        return;
    Vector2 p = toProfile(x, y);
    // Profile units per pixel: 200 units across 400 pixels give 0.5, so the grab reach of 5 pixels
    // is 2.5 units.
    pixelSize_ = viewWidth_ > 0.0 ? camera_->orthoWidth() / viewWidth_ : 1.0;
    // The negated comparison also catches NaN. The value is a divisor in the hit tests and must be
    // positive.
    if (!(pixelSize_ > 0.0) || !std::isfinite(pixelSize_))
        pixelSize_ = 1.0;
    resetHit();
    if (tool_ == 0) {
        // -2 means that the boundary drag has chosen no material. Tool 1 leaves the slot alone,
        // because there it holds the material to be dropped.
        dropMaterial_ = -2;
        curveHitTest(p);
    } else if (tool_ == 1) {
        flags_ |= TargetShown;
        handleHitTest(p);
    }
}

// Finds the nearest curve point on either profile and sets the hit members from it. The first test
// after a press also decides the drag kind: 2 when a boundary is grabbed, 1 otherwise. Later tests
// keep that kind and just move the hit.
void ProfileView::curveHitTest(const Vector2& p)
{
    const Vector2 mirroredP = mirrored(p);
    int bestSide = 2, bestCurve = -1;
    double best = 0.0;
    Vector2 bestPoint;
    for (int side = 0; side < 2; ++side) {
        // A grabbed boundary stays with its own profile and curve, however near another curve
        // comes.
        if (dragKind_ == 2 && side != side_)
            continue;
        if (side == 1 && dragKind_ != 2 && holeFollows())
            continue;
        Path2* path = pathOf(side);
        InputProfile2* curves = profileOf(side) ? profileOf(side)->curves() : nullptr;
        if (!path || !curves)
            continue;
        const Vector2& q = side == 0 ? mirroredP : p;
        // One index serves both the path segments and the loops, so the smaller count is the
        // limit.
        int count = std::min(path->segments.count(), curves->loops.count());
        for (int c = 0; c < count; ++c) {
            if (dragKind_ == 2 && c != hitCurve_)
                continue;
            Vector2 point, normal;
            if (path->nearestPoint(c, q, &point, &normal) != 0)
                continue;
            double d = (q - point).length();
            if (bestCurve < 0 || d < best) {
                best = d;
                bestSide = side;
                bestCurve = c;
                bestPoint = point;
            }
        }
    }
    if (bestCurve < 0) {
        flags_ &= ~Highlight;
        side_ = 2;
        return;
    }
    side_ = bestSide;
    const Vector2& q = bestSide == 0 ? mirroredP : p;
    // Too far from the curve: at 0.5 units per pixel, a distance of 16 units is 32 pixels and over
    // the reach of 30. During a boundary drag hitCurve_ and boundaryT_ are kept, and a negative
    // hitT_ with drag kind 2 is how the release recognises a removal.
    if (best / pixelSize_ > kCurveReach) {
        hitT_ = -1.0;
        markPoint_ = p;
        if (dragKind_ == 0) {
            markDirection_ = Vector2(0.0, -1.0);
            hitCurve_ = -1;
            boundaryT_ = -1.0;
            dragKind_ = 1;
        }
        return;
    }
    flags_ |= Highlight;
    double t = 0.0;
    pathOf(bestSide)->parameterOf(bestCurve, q, &t);
    const CompositeCurve2* loop = loopOf(bestSide, bestCurve);
    bool grabbed = false;
    if (dragKind_ == 0) {
        const ProfileIntervals* list = intervals(bestSide == 0, bestCurve);
        // Starts at 1 because interval 0 has no interval before it to share a boundary with. The
        // distance is taken from the nearest curve point, not from the mouse, so a press 20 pixels
        // beside the curve can still grab.
        for (int i = 1; list && loop && i < list->count(); ++i) {
            double start = list->at(i).start;
            if ((loop->pointAt(start) - bestPoint).length() / pixelSize_ <= kGrabReach) {
                dragKind_ = 2;
                grabbedStart_ = boundaryT_ = start;
                hitT_ = t;
                // This is the interval after the boundary; drag subtracts one to get the
                // boundary's own index.
                hitInterval_ = i;
                flags_ &= ~Highlight;
                grabbed = true;
                break;
            }
        }
        if (!grabbed) {
            dragKind_ = 1;
            boundaryT_ = -1.0;
        }
    }
    if (!grabbed) {
        hitT_ = t;
        double joint = 0.0;
        Vector2 at = bestPoint;
        if ((flags_ & SnapToJoints) && loop && loop->locateVertex(&at, kGrabReach * pixelSize_, &joint))
            hitT_ = joint;
    }
    hitCurve_ = bestCurve;
    if (loop) {
        Vector2 direction;
        // A mark on the perimeter stays in that profile's own, unmirrored coordinates.
        markPoint_ = loop->pointAt(hitT_, &direction);
        markDirection_ = direction;
    }
}

// Runs at the press and again at each drag step, so the target is cleared first and follows the
// mouse. Interval handles take precedence, since the face handles are tried only when no interval
// was hit.
void ProfileView::handleHitTest(const Vector2& p)
{
    const Vector2 mirroredP = mirrored(p);
    hitCurve_ = -1;
    hitInterval_ = -1;
    targetKind_ = 0;
    side_ = 2;
    Vector2 handle;
    for (int side = 0; side < 2; ++side) {
        if (side == 1 && holeFollows())
            continue;
        Profile* profile = profileOf(side);
        InputProfile2* curves = profile ? profile->curves() : nullptr;
        const Vector2& q = side == 0 ? mirroredP : p;
        for (int c = 0; curves && c < curves->loops.count(); ++c) {
            const CompositeCurve2& loop = curves->loops.at(c);
            const ProfileIntervals* list = intervals(side == 0, c);
            for (int i = 0; list && i < list->count(); ++i) {
                double s = list->at(i).start, e = list->at(i).end;
                Vector2 d;
                // The handle stands off the middle of the interval by a fixed number of pixels, so
                // its distance in units changes with the zoom: 4.75 units at 0.5 units per pixel.
                Vector2 m = loop.pointAt(s + (e - s) * 0.5, &d);
                Vector2 h = m - d * (kHandleOffset * pixelSize_);
                if ((q - h).length() / pixelSize_ < kGrabReach) {
                    // The search goes on after a match, so where handles overlap the last one
                    // tested wins.
                    hitCurve_ = c;
                    hitInterval_ = i;
                    side_ = side;
                    targetKind_ = 3;
                    handle = side == 0 ? mirrored(h) : h;
                }
            }
        }
    }
    if (targetKind_ == 0) {
        // At x = -16.5 mirroring changes nothing (16.5 - 33 = -16.5), so one point serves both
        // sides. The handles lie just outside heights 0 and 100.
        const Vector2 front(kMiddle, -kHandleOffset * pixelSize_),
            back(kMiddle, 100.0 + kHandleOffset * pixelSize_);
        if ((p - front).length() / pixelSize_ < kGrabReach) {
            targetKind_ = 1;
            handle = front;
        } else if ((p - back).length() / pixelSize_ < kGrabReach) {
            targetKind_ = 2;
            handle = back;
        }
        // A face has no curve; 0 lets it pass the hitCurve_ checks in releaseDropTool and
        // editResult.
        if (targetKind_ != 0)
            hitCurve_ = 0;
    }
    if (targetKind_ != 0)
        markPoint_ = handle - Vector2(kHandleCorner * pixelSize_, kHandleCorner * pixelSize_);
}

// Records at most once per drag, so that the many small moves of a boundary come back in one undo.
// It must run before the change it covers.
void ProfileView::recordUndo(bool shareReferences)
{
    if (undoRecorded_)
        return;
    undoRecorded_ = true;
    SceneX* s = scene();
    if (!s)
        return;
    SceneItemList selection, styles;
    for (int i = 0; i < s->selectionCount(); ++i)
        selection.append(s->selectedItem(i));
    s->collectObjectStyles(selection, &styles);
    RecordUndoForItems(styles, shareReferences);
}

// Takes back the step of this drag when the final edit is refused, including moves already made
// while dragging. Without a recorded step it leaves the undo list alone.
void ProfileView::undoRecordedStep()
{
    if (undoRecorded_ && scene())
        UndoLastStep(scene());
    undoRecorded_ = false;
}

void ProfileView::drag(double x, double y)
{
    moved_ = true;
    if (!style_ || !camera_)
        return;
    Vector2 p = toProfile(x, y);
    if (tool_ == 1) {
        handleHitTest(p);
        return;
    }
    if (tool_ != 0)
        return;
    curveHitTest(p);
    if (dragKind_ != 2)
        return;
    ProfileIntervals* list = editableIntervals(side_ == 0, hitCurve_);
    int i = hitInterval_ - 1;  // the boundary is the end of this interval
    if (!list || i < 0 || i + 1 >= list->count())
        return;
    dropMaterial_ = -2;
    // Between its neighbours the boundary moves at once. With intervals 0 to 0.4 and 0.4 to 1, a
    // hit at 0.6 qualifies; a hit at or beyond either outer end falls through to the material
    // choice below.
    if (hitT_ >= 0.0 && list->at(i).start < hitT_ && hitT_ < list->at(i + 1).end) {
        recordUndo(true);
        double t = hitT_;
        if (list->validateBoundary(i, &t))
            list->moveBoundary(i, t, -1);
        // Read back from the list, because validateBoundary may have altered the parameter and the
        // release looks the boundary up by this value.
        boundaryT_ = list->at(i).end;
        flags_ &= ~Highlight;
        style_->bumpBevel();
        return;
    }
    // Off the profile the last boundary position counts. Grabbed at 0.4 and last moved to 0.6, the
    // boundary picks the material of the interval after it; at 0.4 or lower, that of the interval
    // before it.
    double where = hitT_ >= 0.0 ? hitT_ : boundaryT_;
    dropMaterial_ = where > grabbedStart_ ? list->at(i + 1).material : list->at(i).material;
    flags_ |= Highlight;
}

// Drag kind and hitT_ together choose the edit: kind 1 on the curve splits an interval, kind 2 on
// the curve moves a boundary, and kind 2 off the curve merges two intervals. resultInterval_
// receives the index of the curve's list, not of an interval.
void ProfileView::releaseIntervalTool()
{
    ProfileIntervals* list = side_ == 2 ? nullptr : editableIntervals(side_ == 0, hitCurve_);
    if (!list)
        return;
    if (hitT_ >= 0.0 && dragKind_ == 1) {
        double t = hitT_;
        if (list->validateBoundary(-1, &t)) {
            recordUndo(true);
            list->splitAt(t);
            style_->bumpBevel();
            resultInterval_ = list->loopIndex;
        } else {
            undoRecordedStep();
        }
    } else if (hitT_ >= 0.0 && dragKind_ == 2 && dropMaterial_ != -2) {
        recordUndo(true);
        int i = list->boundaryAt(boundaryT_);
        double t = hitT_;
        if (i >= 0 && list->validateBoundary(i, &t)) {
            list->moveBoundary(i, t, dropMaterial_);
            style_->bumpBevel();
            resultInterval_ = list->loopIndex;
        } else {
            undoRecordedStep();
        }
    } else if (hitT_ >= 0.0 && dragKind_ == 2) {
        // drag has already moved the boundary, so just the result remains to be set.
        resultInterval_ = list->loopIndex;
    } else if (hitT_ < 0.0 && dragKind_ == 2) {
        recordUndo(true);
        int i = list->boundaryAt(boundaryT_);
        // mergeWithNext returns 0 on success. A slot below 0 is passed on as -1.
        if (i >= 0 && list->mergeWithNext(i, dropMaterial_ >= 0 ? dropMaterial_ : -1) == 0) {
            style_->bumpBevel();
            resultInterval_ = list->loopIndex;
        } else {
            undoRecordedStep();
        }
    }
}

void ProfileView::releaseDropTool()
{
    // A drop without a material slot (none was given since a boundary drag) changes nothing.
    if (hitCurve_ < 0 || targetKind_ == 0 || dropMaterial_ < 0 || dropMaterial_ >= materialCount())
        return;
    // An interval handle changes one entry of the list and bumps the bevel; a face handle sets the
    // style's front or back index and bumps the cap.
    if (targetKind_ == 3) {
        ProfileIntervals* list = side_ == 2 ? nullptr : editableIntervals(side_ == 0, hitCurve_);
        if (!list || hitInterval_ < 0 || hitInterval_ >= list->count())
            return;
        recordUndo(false);
        list->intervals.at(hitInterval_).material = dropMaterial_;
        style_->bumpBevel();
        resultInterval_ = list->loopIndex;
    } else {
        recordUndo(false);
        if (targetKind_ == 1)
            style_->setFrontMtlIdx(dropMaterial_);
        else
            style_->setBackMtlIdx(dropMaterial_);
        style_->bumpCap();
    }
}

void ProfileView::endDrag()
{
    if (style_ && camera_) {
        if (tool_ == 0)
            releaseIntervalTool();
        else if (tool_ == 1)
            releaseDropTool();
    }
    // The hit members and the result stay as they are, so editResult can be called after the
    // release.
    flags_ &= ~(Highlight | TargetShown | ReleaseCleared);
}

// An edit of the hole list of curve 2 gives (2, 8), the same on the perimeter (2, 4).
void ProfileView::editResult(int* intervalOut, int* kindOut) const
{
    int interval = -1, kind = 0;
    if (tool_ == 1 && (targetKind_ == 1 || targetKind_ == 2) && hitCurve_ >= 0) {
        interval = 0;
        kind = targetKind_;
    } else if (resultInterval_ >= 0 && (tool_ == 0 || targetKind_ == 3)) {
        interval = resultInterval_;
        kind = side_ == 1 ? 8 : 4;
    }
    if (intervalOut)
        *intervalOut = interval;
    if (kindOut)
        *kindOut = kind;
}

void ProfileView::setDropMaterial(int slot)
{
    if (style_ && slot >= 0 && slot < style_->materialCount(true))
        dropMaterial_ = slot;
}

int ProfileView::materialCount() const
{
    return style_ ? style_->materialCount(true) : 0;
}

// Returns -1 without a style and 0 otherwise. A null name stands for the default material; the
// slot is passed on without a range check.
int ProfileView::setMaterial(int slot, const char* name)
{
    if (!style_)
        return -1;
    style_->setMaterial(slot, name ? name : kDefaultMaterial, true);
    return 0;
}

void ProfileView::setMaterialDefault(int slot)
{
    setMaterial(slot, kDefaultMaterial);
}

// The material is handed over by name, and null selects the default.
void ProfileView::DocumentSide::setMaterial(int slot, MaterialX* material)
{
    view_->setMaterial(slot, material ? material->name() : kDefaultMaterial);
}
