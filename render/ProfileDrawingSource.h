// What the profile view's drawing reads of the editor's bevel-profile view:
// the style being edited, the flatness, the edited side, the display flags,
// the point parameters and material intervals of each curve, and the state of
// a drag.  The editor's profile view answers it; the renderer never changes it.
#pragma once

#include <vector>

#include "core/Vector.h"

class ObjectXStyle;
struct ProfileIntervals;

// Display flags of the profile view.
enum { ProfileShowPoints = 0x1, ProfileShowIntervals = 0x2, ProfileIntervalDrag = 0x4, ProfileMaterialDrag = 0x8 };

class ProfileDrawingSource {
public:
    virtual ~ProfileDrawingSource() {}
    // The style being edited, or null.
    virtual ObjectXStyle* style() const = 0;
    virtual double flatness() const = 0;
    // 0 perimeter, 1 hole, 2 none.
    virtual int side() const = 0;
    virtual int flags() const = 0;
    bool testFlag(int bits) const { return (flags() & bits) != 0; }
    // The ascending point parameters of the curve on the perimeter (or hole) side; null when
    // that side lists none for the curve.
    virtual const std::vector<double>* joints(bool perimeter, int curve) const = 0;
    // The material intervals of the curve on that side, or null.
    virtual const ProfileIntervals* intervals(bool perimeter, int curve) const = 0;
    // The drag: curve index (-1 none), parameter (negative when none), boundary index, material
    // index, point, direction and mode (1 front, 2 back, 3 interval).
    virtual int hitCurve() const = 0;
    virtual double hitT() const = 0;
    virtual int hitInterval() const = 0;
    virtual int dropMaterial() const = 0;
    virtual Vector2 markPoint() const = 0;
    virtual Vector2 markDirection() const = 0;
    virtual int targetKind() const = 0;
};
