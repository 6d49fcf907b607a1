// Oriented plane: unit normal and offset d, so that normal . x + d = 0 for
// the points x of the plane. A degenerate plane has normal (0, 0, 0) and d 0.
#pragma once

#include "core/Vector.h"
#include "core/qrqrArray.h"

struct Plane3 {
    Vector3 normal;
    double d = 0.0;

    Plane3() = default;
    // The plane through three points (result code dropped).
    Plane3(const Vector3& p, const Vector3& q, const Vector3& r) { setFromPoints(p, q, r); }
    // The plane of a polygon by Newell's method (result code dropped).
    explicit Plane3(const qrqrArray<Vector3>& points) { setFromPolygon(points); }

    // Each setter answers 0 when the plane was set and -1 when the input was
    // degenerate; the plane is then normal (0, 0, 0) with d = 0.

    // The plane n . x + distance = 0 scaled to a unit normal.
    int setFromNormal(const Vector3& n, double distance);
    int setFromNormalXYZ(double nx, double ny, double nz, double distance);
    // Normal (q - p) x (r - p), unit length; the plane passes through p.
    int setFromPoints(const Vector3& p, const Vector3& q, const Vector3& r);
    // Newell's method over the points in order; the plane passes through
    // their centroid. Fewer than 3 points or a zero sum is degenerate.
    int setFromPolygon(const Vector3* points, int n);
    int setFromPolygon(const qrqrArray<Vector3>& points);

private:
    int setDegenerate();
};
