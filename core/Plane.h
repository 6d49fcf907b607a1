// Oriented plane: unit normal and offset d, so that normal . x + d = 0 for
// the points x of the plane. A degenerate plane has normal (0, 0, 0) and d 0.
#pragma once

#include "core/PlaceRounding.h"
#include "core/Vector.h"
#include "core/qrqrArray.h"

struct Plane3 {
    Vector3 normal;
    double d = 0.0;

    Plane3() = default;
    // The plane through three points (result code dropped).
    Plane3(const Vector3& p, const Vector3& q, const Vector3& r) { setFromPoints(p, q, r); }
    // The plane of a polygon of places kept as `rounding` says (result code dropped).
    Plane3(const qrqrArray<Vector3>& points, const PlaceRounding& rounding) { setFromPolygon(points, rounding); }

    // Each setter answers 0 when the plane was set and -1 when the input was
    // degenerate; the plane is then normal (0, 0, 0) with d = 0.

    // The plane n . x + distance = 0 scaled to a unit normal.
    int setFromNormal(const Vector3& n, double distance);
    int setFromNormalXYZ(double nx, double ny, double nz, double distance);
    // Normal (q - p) x (r - p), unit length; the plane passes through p.
    int setFromPoints(const Vector3& p, const Vector3& q, const Vector3& r);
    // The plane of a face, its corners in order; it passes through their
    // centroid.  The normal is Newell's sum (taken from the first corner, so
    // that a face far from the origin keeps the digits of its own size),
    // facing the way the outline winds: for a face whose corners lie in one
    // plane, and for a warped one (its corners spread off their plane further
    // than `rounding`, the keeping of their places, can put them).  Where the
    // corners' spread is no more than that rounding and the sum is not so
    // long that the spread cannot turn it by a degree, the normal is that of
    // the plane that fits the corners best: facing the way the outline winds
    // where the sum is more than the spread can make, else (the area cancels:
    // a twisted quad, a figure eight of equal lobes) the side of `facing` when
    // that is not along the plane, else the side of what is left of the sum.
    // A face no more than a few of its rounding's steps across keeps the sum:
    // its digits cannot tell it flat from warped.
    // Fewer than 3 points, or corners on one line, are degenerate.
    int setFromPolygon(const Vector3* points, int n, const Vector3& facing, const PlaceRounding& rounding);
    int setFromPolygon(const qrqrArray<Vector3>& points, const PlaceRounding& rounding);

private:
    int setDegenerate();
    // The plane of the unit normal through the corners' centroid.
    int setThrough(const Vector3* points, int n, const Vector3& unit);
};

// The way from a face's first corner to the corner farthest from it: the line its corners lie
// on, when they do.
Vector3 LineOfCorners(const Vector3* corners, int n);

// True when a face draws nothing: its corners lie on one line but for what the rounding of their
// places (their keeping, `rounding`) and of this arithmetic can make, or all at one place.  A
// triangle with two corners at one place, or with a point written in the middle of an edge, is
// one; a face of places kept exactly draws whenever it has any width.
bool OnOneLine(const Vector3* corners, int n, const PlaceRounding& rounding);
