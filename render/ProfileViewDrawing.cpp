/*
 * Draws the bevel-profile editor's view: the perimeter profile mirrored to the left, the hole
 * profile to the right, with point dots, interval arrows, material markers and the marker of a
 * drag. drawProfileView prepares the frame, camera and pixel storage, then draws labels, guide
 * lines, curves, handles and the drag marker in turn. Profile coordinates are placed by placeX,
 * and u, the world width of one pixel, keeps handles the same size at any zoom. Positions already
 * in view coordinates are passed with ProfileHoleSide, which leaves x alone.
 */
#include "render/ProfileViewDrawing.h"

#include <cmath>

#include "geometry2d/InputProfile2.h"
#include "geometry2d/Path2.h"
#include "materials/Camera.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "objects/ProfileProperty.h"
#include "objects/SceneObject.h"
#include "platform/gl/wgl.h"
#include "render/FrameDriver.h"
#include "render/GLDrawState.h"
#include "render/GLTextures.h"
#include "render/ProfileDrawingSource.h"
#include "render/ProfileViewArt.h"

namespace {

// The perimeter's x = 0 lands here, and kMiddle is half of it. The solid lines in drawProfileView
// end at the fixed positions -2 and -31, which have to move with it.
const double kMirrorLine = -33.0;
const double kMiddle = -16.5;
const int kMarkerSize = 13;
const GLushort kDashPattern = 0x0F0F;

double placeX(double x, int flags)
{
    // A perimeter x of 5 is drawn at -33 - 5 = -38 and a hole x of 5 at 5, so the two profiles
    // grow away from each other.
    return (flags & ProfileHoleSide) ? x : kMirrorLine - x;
}

Vector2 normalised(const Vector2& v)
{
    double l = std::sqrt(v.x * v.x + v.y * v.y);
    // A zero vector, such as the sum of two opposite directions, comes back unchanged instead of
    // being divided by zero.
    return l > 0.0 ? Vector2(v.x / l, v.y / l) : v;
}

bool sideActive(const ProfileDrawingSource* view, int flags)
{
    return (view->side() == 0 && (flags & ProfilePerimeterSide)) ||
           (view->side() == 1 && (flags & ProfileHoleSide));
}

// One of the point parameters equals t (the ascending list is walked up to the first above t).
bool isJoint(const std::vector<double>* joints, double t)
{
    if (!joints)
        return false;
    for (double p : *joints) {
        if (p > t)
            return false;
        // The match is exact, with no tolerance, so a value that was recomputed and differs in its
        // last bit is not found.
        if (p == t)
            return true;
    }
    return false;
}

const CompositeCurve2* loopOf(Profile* profile, int curve)
{
    InputProfile2* curves = profile ? profile->curves() : nullptr;
    if (!curves || curve < 0 || curve >= curves->loops.count())
        return nullptr;
    return &curves->loops.at(curve);
}

// The profile on the view's edited side (perimeter for side 0, hole for 1), or null.
Profile* editedProfile(const ProfileDrawingSource* view)
{
    ObjectXStyle* style = view->style();
    if (!style)
        return nullptr;
    if (view->side() == 0)
        return style->perimProfile();
    if (view->side() == 1)
        return style->holeProfile();
    return nullptr;
}

// Where the marker of the span (s, e) of the loop stands: 9.5 pixels off the curve at the
// span's middle, its lower left corner 6.5 pixels to the left and below its centre (after
// mirroring too).
Vector2 markerPlace(const CompositeCurve2& loop, double s, double e, double u, int flags)
{
    Vector2 d;
    Vector2 m = loop.pointAt(s + (e - s) * 0.5, &d);
    // The perimeter adds 6.5 u because mirroring reverses it: with u = 1 and a centre at x = 10,
    // 16.5 is placed at -49.5, which is 6.5 left of the mirrored centre at -43.
    double x = m.x - 9.5 * u * d.x + ((flags & ProfileHoleSide) ? -6.5 * u : 6.5 * u);
    double y = m.y - 9.5 * u * d.y - 6.5 * u;
    return Vector2(x, y);
}

const unsigned char* markerImage(int materialIndex)
{
    static const unsigned char* const images[7] = {kProfileMarker0, kProfileMarker1, kProfileMarker2,
                                                   kProfileMarker3, kProfileMarker4, kProfileMarker5,
                                                   kProfileMarker6};
    return materialIndex >= 0 && materialIndex < 6 ? images[materialIndex] : images[6];
}

void drawImage(double x, double y, double z, int width, int height, const unsigned char* rgb)
{
    // The picture keeps its size in window pixels whatever the zoom. OpenGL draws nothing when the
    // raster position itself is clipped, even if part of the picture would be in view.
    glRasterPos3d(x, y, z);
    glDrawPixels(width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

void line(double x0, double y0, double x1, double y1)
{
    glBegin(GL_LINES);
    glVertex3d(x0, y0, 0.0);
    glVertex3d(x1, y1, 0.0);
    glEnd();
}

// The part of the dragged curve over its dragged interval, in the edited side's placing.
void drawDraggedSpan(const ProfileDrawingSource* view)
{
    const CompositeCurve2* loop = loopOf(editedProfile(view), view->hitCurve());
    const ProfileIntervals* list = view->intervals(view->side() == 0, view->hitCurve());
    // Here hitInterval is used as an interval index, whereas the interval drag in
    // drawProfileHandles uses it as a boundary index.
    int k = view->hitInterval();
    if (!loop || !list || k < 0 || k >= list->count())
        return;
    int flags = view->side() == 1 ? ProfileHoleSide : ProfilePerimeterSide;
    double s = list->at(k).start, e = list->at(k).end;
    const int steps = 32;
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i <= steps; ++i) {
        Vector2 p = loop->pointAt(s + (e - s) * i / steps);
        glVertex3d(placeX(p.x, flags), p.y, 5.0);
    }
    glEnd();
}

}  // namespace

void drawProfileCurves(Profile* profile, double flatness, int flags, const GLDrawState* state)
{
    Path2* path = profile ? profile->geometry(flatness, DefaultHardShadingAngle(), nullptr) : nullptr;
    if (!path)
        return;
    if (flags & ProfileDashed) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, kDashPattern);
    }
    const ColorRGBA& c = state->plainObjectColor;
    float k = (flags & ProfileFullColour) ? 1.0f : 0.5f;
    glColor3f(c.r * k, c.g * k, c.b * k);
    for (int i = 0; i < path->segments.count(); ++i) {
        const PathSegment& segment = path->segments.at(i);
        if (segment.kind < 0 || segment.kind > 2)
            continue;
        glBegin(segment.kind == 2 ? GL_LINE_STRIP : GL_LINE_LOOP);
        for (int j = 0; j < segment.pointIndices.count(); ++j) {
            int index = segment.pointIndices.at(j);
            // A bad index drops only that point, and its neighbours are then joined directly.
            if (index < 0 || index >= path->points.count())
                continue;
            const Vector2& p = path->points.at(index);
            glVertex3d(placeX(p.x, flags), p.y, 0.0);
        }
        glEnd();
    }
    glDisable(GL_LINE_STIPPLE);
}

void drawIntervalArrow(const Vector2& p, const Vector2& d, double u, int kind, int flags)
{
    // For u = 1, p at the origin and d = (0, 1), the tip is (0, 0), the barbs are (-4.5, 14) and
    // (4.5, 14) and the notch is (0, 10). The pixel distances hold only if d has length 1, and the
    // arrow points against d.
    Vector2 side(-d.y, d.x);
    Vector2 a = p + d * (14.0 * u), b = p + d * (10.0 * u);
    Vector2 a1 = a + side * (4.5 * u), a2 = a - side * (4.5 * u);
    Vector2 points[4] = {p, a1, b, a2};
    if (kind != 0) {
        if (kind == 2)
            glColor3f(0.953125f, 0.6875f, 0.6875f);
        else
            glColor3f(1.0f, 0.2f, 0.0f);
        glBegin(GL_TRIANGLES);
        // The notch makes the outline concave, which OpenGL may fill wrongly as one polygon, so it
        // is split from tip to notch into two triangles.
        const int corners[6] = {0, 1, 2, 0, 2, 3};
        for (int k : corners)
            glVertex3d(placeX(points[k].x, flags), points[k].y, 0.2);
        glEnd();
    }
    glColor3f(1.0f, 0.2f, 0.0f);
    glBegin(GL_LINE_LOOP);
    for (const Vector2& q : points)
        glVertex3d(placeX(q.x, flags), q.y, 0.3);
    glEnd();
}

void drawIntervalArrowOutline(const Vector2& p, const Vector2& d, double u, int flags)
{
    drawIntervalArrow(p, d, u, 0, flags);
    Vector2 b = p + d * (10.0 * u), tail = p + d * (18.0 * u);
    glBegin(GL_LINES);
    glVertex3d(placeX(b.x, flags), b.y, 0.3);
    glVertex3d(placeX(tail.x, flags), tail.y, 0.3);
    glEnd();
}

void drawIntervalMarker(const ProfileDrawingSource* view, const Vector2& p, int materialIndex, int highlight,
                        int flags)
{
    // Any positive highlight acts alike: the drop target is redrawn thick first, as the dragged
    // span in mode 3, the line y = 0 in mode 1 or y = 100 in mode 2. The width goes back to 1
    // because the lines drawn later do not set their own.
    if (highlight > 0) {
        glLineWidth(3.0f);
        glColor3f(1.0f, 0.2f, 0.0f);
        int mode = view->targetKind();
        if (mode == 3) {
            drawDraggedSpan(view);
        } else if (mode == 1 || mode == 2) {
            double y = mode == 1 ? 0.0 : 100.0;
            line(0.0, y, kMirrorLine, y);
        }
        glLineWidth(1.0f);
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    drawImage(placeX(p.x, flags), p.y, highlight > 0 ? 1.0 : 0.0, kMarkerSize, kMarkerSize,
              markerImage(materialIndex));
}

void drawProfileHandles(Profile* profile, const ProfileDrawingSource* view, double u, int flags)
{
    InputProfile2* curves = profile ? profile->curves() : nullptr;
    if (!curves || !view)
        return;
    bool perimeter = (flags & ProfilePerimeterSide) != 0;
    bool active = sideActive(view, flags);
    glPushMatrix();
    if (view->testFlag(ProfileShowPoints)) {
        static const GLubyte dot[3] = {0xFF, 0xFF, 0xFF};
        glColor3f(0.0f, 0.3f, 1.0f);
        for (int c = 0; c < curves->loops.count(); ++c) {
            const CompositeCurve2& loop = curves->loops.at(c);
            for (int i = 0; i < loop.curves.count(); ++i) {
                const Curve2& piece = loop.curves.at(i);
                int n = piece.pointCount();
                for (int k = 0; k < n; ++k) {
                    if (piece.type() != Curve2::Linear && k != 0 && k != n - 1)
                        continue;
                    Vector2 q = piece.point(k);
                    // OpenGL fixes a bitmap's colour when the raster position is set, so the
                    // glColor3f above has to come first. The origin 1.5, 1.5 centres the 3 x 3 dot
                    // on the point.
                    glRasterPos3d(placeX(q.x, flags), q.y, 0.1);
                    glBitmap(3, 3, 1.5f, 1.5f, 0.0f, 0.0f, dot);
                }
            }
        }
    }
    if (view->testFlag(ProfileShowIntervals)) {
        // Boundary j is the start of interval j. Dragging boundary 2 hides its arrow and the
        // markers of intervals 1 and 2 on either side; one marker for the joined span can take
        // their place further down.
        auto dragged = [&](int c, int boundary) {
            return view->testFlag(ProfileIntervalDrag) && active && view->hitCurve() == c &&
                   view->hitInterval() == boundary;
        };
        for (int c = 0; c < curves->loops.count(); ++c) {
            const CompositeCurve2& loop = curves->loops.at(c);
            const ProfileIntervals* list = view->intervals(perimeter, c);
            if (!list)
                continue;
            const std::vector<double>* joints = view->joints(perimeter, c);
            for (int j = 0; j < list->count(); ++j) {
                double s = list->at(j).start, e = list->at(j).end;
                Vector2 t;
                Vector2 p = loop.pointAt(s, &t);
                if (j == 0) {
                    // On a closed loop the first arrow follows the sum of the directions at the
                    // interval's start and at the loop's end; an open loop gets no arrow there.
                    if (loop.testFlag(CompositeCurve2::Closed)) {
                        Vector2 t1;
                        loop.pointAt(1.0, &t1);
                        drawIntervalArrowOutline(p, normalised((t + t1) * -1.0), u, flags);
                    }
                } else if (!dragged(c, j)) {
                    if (!isJoint(joints, s)) {
                        drawIntervalArrow(p, t * -1.0, u, 1, flags);
                    } else {
                        // The direction may jump at a point parameter, so a sample 0.001 further
                        // on is added and the arrow lies between the two.
                        Vector2 t2;
                        loop.pointAt(s + 0.001, &t2);
                        drawIntervalArrow(p, normalised((t + t2) * -1.0), u, 0, flags);
                    }
                }
                if (!dragged(c, j) && !dragged(c, j + 1))
                    drawIntervalMarker(view, markerPlace(loop, s, e, u, flags), list->at(j).material, 0, flags);
            }
        }
        ObjectXStyle* style = view->style();
        // Front and back belong to the whole style, so only the perimeter pass draws them. The
        // 13-pixel pictures keep 3 pixels clear: the front one spans 16 to 3 pixels below y = 0,
        // the back one starts 3 above y = 100.
        if (style && perimeter) {
            drawIntervalMarker(view, Vector2(kMiddle - 6.5 * u, -16.0 * u), style->frontMtlIdx(), 0,
                               ProfileHoleSide);
            drawIntervalMarker(view, Vector2(kMiddle - 6.5 * u, 100.0 + 3.0 * u), style->backMtlIdx(), 0,
                               ProfileHoleSide);
        }

        if (view->testFlag(ProfileIntervalDrag)) {
            // Kind 2 means the drag is on no curve, 0 that it sits on a point parameter and 1 that
            // it is elsewhere on a curve; drawIntervalArrow shows these as pale, hollow and
            // filled.
            int kind = 2;
            int c = view->hitCurve();
            if (c >= 0 && view->hitT() >= 0.0)
                kind = isJoint(view->joints(perimeter, c), view->hitT()) ? 0 : 1;
            const CompositeCurve2* loop = loopOf(profile, c);
            const ProfileIntervals* list = c >= 0 ? view->intervals(perimeter, c) : nullptr;
            int k = view->hitInterval();
            // k starts at 1 because interval k - 1 is read. With intervals 0 to 0.3, 0.3 to 0.7
            // and 0.7 to 1 and k = 2, the marker stands at the middle of 0.3 to 1, which is 0.65.
            if (c >= 0 && view->dropMaterial() >= -1 && active && loop && list && k >= 1 && k < list->count()) {
                Vector2 at = markerPlace(*loop, list->at(k - 1).start, list->at(k).end, u, flags);
                drawIntervalMarker(view, at, view->dropMaterial(), 2, flags);
            }
            Vector2 d = view->markDirection() * -1.0;
            if (kind != 2) {
                if (active)
                    drawIntervalArrow(view->markPoint(), d, u, kind, flags);
            } else if (perimeter) {
                // This arrow is placed without mirroring, so left of the middle its direction has
                // to be mirrored by hand.
                if (view->markPoint().x < kMiddle)
                    d.x = -d.x;
                drawIntervalArrow(view->markPoint(), d, u, 2, ProfileHoleSide);
            }
        } else if (view->testFlag(ProfileMaterialDrag) && view->targetKind() == 3 && active) {
            Vector2 at = view->markPoint();
            if (view->side() == 0)
                at = at + Vector2(6.5 * u, -6.5 * u);
            else if (view->side() == 1)
                at = at + Vector2(-6.5 * u, -6.5 * u);
            drawIntervalMarker(view, at, view->dropMaterial(), view->hitCurve() >= 0 ? 1 : 0, ProfileHoleSide);
        }
    }
    glPopMatrix();
}

void drawDragMarker(Profile*, const ProfileDrawingSource* view, double u, int)
{
    // Unlike the case in drawProfileHandles, this does not depend on which side is active, so one
    // call after both profiles is enough.
    if (!view || !view->testFlag(ProfileShowIntervals) || !view->testFlag(ProfileMaterialDrag) ||
        view->targetKind() == 3)
        return;
    Vector2 at = view->markPoint();
    if (view->side() == 0)
        at = at + Vector2(6.5 * u, -6.5 * u);
    else if (view->side() == 1)
        at = at + Vector2(-6.5 * u, -6.5 * u);
    drawIntervalMarker(view, at, view->dropMaterial(), view->hitCurve() >= 0 ? 1 : 0, ProfileHoleSide);
}

void drawProfileView(SceneX*, Camera* camera, const ProfileDrawingSource* view, GLDrawState* state)
{
    // An orthographic width of 66 over 660 pixels gives u = 0.1, so a 14-pixel arrow is 1.4 units
    // long.
    double u = camera && state->drawSize.x > 0.0 ? camera->orthoWidth() / state->drawSize.x : 0.0;
    unsigned char shading = state->shadingStyle;
    // The caller's style is put back at the end, after the textures are released; an early return
    // would have to do both.
    state->shadingStyle = 0;
    clearFrame(2, state, nullptr);
    if (camera)
        setupCamera(camera, state, 0.0f, 0.0, 0.0, 0.0f, 1.0);
    glDisable(GL_LIGHTING);
    for (int n = 0; n < 8; ++n)
        glDisable(GL_LIGHT0 + n);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
    // Picture rows are packed: 35 RGB pixels take 105 bytes, and OpenGL's default alignment of 4
    // would step 108, skewing the picture and reading past the array.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    ObjectXStyle* style = view ? view->style() : nullptr;
    if (style && camera) {
        // The words stand 4 pixels inside their lines: HOLES covers 14 to 4 pixels left of x = 0,
        // and BACK, 9 high, tops out at 100 - 13 u + 9 u. Half widths of 17.5 and 23 pixels centre
        // BACK and FRONT on kMiddle.
        drawImage(-14.0 * u, 50.0 - 29.0 * u, -1.0, 10, 57, kProfileLabelHoles);
        drawImage(4.0 * u + kMirrorLine, 50.0 - 40.0 * u, -1.0, 10, 81, kProfileLabelOutside);
        drawImage(kMiddle - 17.5 * u, 100.0 - 13.0 * u, -1.0, 35, 9, kProfileLabelBack);
        drawImage(kMiddle - 23.0 * u, 4.0 * u, -1.0, 46, 9, kProfileLabelFront);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, kDashPattern);
        glColor3f(0.72f, 0.72f, 0.72f);
        line(0.0, -10.0, 0.0, 110.0);
        line(kMirrorLine, -10.0, kMirrorLine, 110.0);
        glDisable(GL_LINE_STIPPLE);
        glColor3f(0.0f, 0.0f, 0.0f);
        line(-2.0, 0.0, -31.0, 0.0);
        line(-2.0, 100.0, -31.0, 100.0);

        Profile* perimeter = style->perimProfile();
        Profile* hole = style->holeProfile();
        bool follows = style->trackProperties();
        const int perimeterFlags = ProfilePerimeterSide | ProfileFullColour;
        drawProfileCurves(perimeter, view->flatness(), perimeterFlags, state);
        drawProfileHandles(perimeter, view, u, perimeterFlags);
        drawProfileCurves(hole, view->flatness(),
                          follows ? (ProfileHoleSide | ProfileDashed) : (ProfileHoleSide | ProfileFullColour),
                          state);
        if (!follows)
            drawProfileHandles(hole, view, u, ProfileHoleSide | ProfileFullColour);
        drawDragMarker(perimeter, view, u, perimeterFlags);
    }
    releaseFrameTextures(state);
    state->shadingStyle = shading;
}
