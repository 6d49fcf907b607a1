/*
 * Keeps flattened outlines as index lists into shared arrays of points and normals, and answers
 * queries along them. A segment names its points by index, and the indices are checked when they
 * are read, not when it is added. computeSegmentLength has to run after addSegment and again after
 * its points change, because pointAt, parameterOf and extractRange divide by the stored length and
 * treat 0 as a path without extent. Those three measure t as a share of that length, 0 at the
 * first point and 1 at the last. nearestPoint works without the length and shares its edge search
 * with parameterOf.
 */
#include "geometry2d/Path2.h"

#include <cmath>

// The base returns references, so it needs a vector that outlives the call.
const Vector2 Path2Builder::zeroVector(0.0, 0.0);

int Path2Builder::addPoint(const Vector2&)
{
    return -1;
}
int Path2Builder::addNormal(const Vector2&)
{
    return -1;
}
int Path2Builder::addUV(const Vector2&)
{
    return -1;
}
int Path2Builder::addSegment(int, int, int, const int*, int, const int*, int, const int*)
{
    return -1;
}
int Path2Builder::pointCount()
{
    return 0;
}
int Path2Builder::uvCount()
{
    return 0;
}
int Path2Builder::normalCount()
{
    return 0;
}
int Path2Builder::segmentCount()
{
    return 0;
}
const Vector2& Path2Builder::point(int)
{
    return zeroVector;
}
const Vector2& Path2Builder::uv(int)
{
    return zeroVector;
}
const Vector2& Path2Builder::normal(int)
{
    return zeroVector;
}
// With counts of 0 a caller reads nothing from the index lists, which stay untouched.
void Path2Builder::getSegment(int, int* kind, int* flag, int* pointCount, int*, int* normalCount, int*,
                              int* uvCount, int*)
{
    *kind = -1;
    *flag = -1;
    *pointCount = 0;
    *normalCount = 0;
    *uvCount = 0;
}

int Path2::addSegment(int kind, int flag, int pointCount, const int* pointIndices, int normalCount,
                      const int* normalIndices, int uvCount, const int* uvIndices)
{
    int index = segments.appendSlot();
    PathSegment& s = segments.item(index);
    // A reused slot may still hold an old length. It stays 0 until computeSegmentLength is called.
    s.length = 0.0;
    s.kind = kind;
    s.flag = flag;
    // A reused slot gives its old lists back first, so that every list has
    // exactly its count as capacity and the step of a list built from a count.
    s.pointIndices.freeAll();
    s.normalIndices.freeAll();
    s.uvIndices.freeAll();
    s.pointIndices = qrqrArray<int>(pointIndices, pointCount);
    s.normalIndices = qrqrArray<int>(normalIndices, normalCount);
    s.uvIndices = qrqrArray<int>(uvIndices, uvCount);
    return index;
}

// Counts and entries arrive in the same call, so the caller has to size its lists beforehand.
void Path2::getSegment(int index, int* kind, int* flag, int* pointCount, int* pointIndices, int* normalCount,
                       int* normalIndices, int* uvCount, int* uvIndices)
{
    const PathSegment& s = segments.at(index);
    *kind = s.kind;
    *flag = s.flag;
    *pointCount = s.pointIndices.count();
    *normalCount = s.normalIndices.count();
    *uvCount = s.uvIndices.count();
    for (int k = 0; k < s.pointIndices.count(); ++k)
        pointIndices[k] = s.pointIndices.item(k);
    for (int k = 0; k < s.normalIndices.count(); ++k)
        normalIndices[k] = s.normalIndices.item(k);
    for (int k = 0; k < s.uvIndices.count(); ++k)
        uvIndices[k] = s.uvIndices.item(k);
}

// Segments refer to points by index, so they go together; a segment left behind would read (0, 0)
// or whatever points are added later.
void Path2::clear()
{
    points.clear();
    normals.clear();
    uvs.clear();
    segments.clear();
}

// The point at the k-th entry of a segment; (0, 0) for an index list that
// names no stored point.
Vector2 Path2::pointOf(const PathSegment& s, int k) const
{
    if (k < 0 || k >= s.pointIndices.count())
        return Vector2();
    int i = s.pointIndices.item(k);
    return (i >= 0 && i < points.count()) ? points.item(i) : Vector2();
}

// The normal of the k-th vertex, fetched with the entry of the third list.
Vector2 Path2::normalOf(const PathSegment& s, int k) const
{
    if (k < 0 || k >= s.uvIndices.count())
        return Vector2();
    int i = s.uvIndices.item(k);
    return (i >= 0 && i < normals.count()) ? normals.item(i) : Vector2();
}

// Unlike the path queries this also takes segments of kind 3. An index that names no stored point
// pulls the box out to (0, 0), the answer of pointOf.
Box2 Path2::segmentBounds(int index) const
{
    const PathSegment& s = segments.at(index);
    Box2 box;
    for (int k = 0; k < s.pointIndices.count(); ++k)
        box.extend(pointOf(s, k));
    return box;
}

// Sums the edges between consecutive entries and adds no closing edge: a closed path has to list
// its first point again for that edge to count. Corners (0,0), (3,0), (3,4) give 7, not 12. Kind 3
// keeps the length it has.
void Path2::computeSegmentLength(int index)
{
    if (index < 0 || index >= segments.count())
        return;
    PathSegment& s = segments.item(index);
    if (s.kind == 3)
        return;
    double length = 0.0;
    for (int k = 1; k < s.pointIndices.count(); ++k)
        length += Vector2::distance(pointOf(s, k), pointOf(s, k - 1));
    s.length = length;
}

const PathSegment* Path2::traceableSegment(int index) const
{
    if (index < 0 || index >= segments.count())
        return nullptr;
    const PathSegment& s = segments.item(index);
    if (s.kind == 3 || s.pointIndices.count() == 0)
        return nullptr;
    return &s;
}

// Walks the edges until the one holding t, then interpolates in it. With corners (0,0), (3,0),
// (3,4), length 7 and t = 5/7, the first edge ends at 3/7, so the second is taken with u =
// (2/7)/(4/7) = 0.5, giving (3,2).
int Path2::pointAt(int index, double t, Vector2* point, Vector2* normal) const
{
    const PathSegment* found = traceableSegment(index);
    if (!found)
        return -1;
    const PathSegment& s = *found;
    int n = s.pointIndices.count();
    double length = s.length;
    // Keeps the divisions below away from a zero length; a segment whose length was not computed
    // ends here too, whatever t is.
    if (t <= 0.0 || n < 2 || length == 0.0) {
        // Also a segment without length or of one point: its first point.
        *point = pointOf(s, 0);
        *normal = NormalizeVector2(normalOf(s, 0));
        return 0;
    }
    if (t >= 1.0) {
        *point = pointOf(s, n - 1);
        *normal = NormalizeVector2(normalOf(s, n - 1));
        return 0;
    }
    Vector2 a = pointOf(s, 0), b = pointOf(s, 1);
    double travelled = 0.0;
    int i = 1;
    // The test on i holds the walk on the last edge when rounding leaves the summed edges just
    // short of t.
    while ((travelled + Vector2::distance(a, b)) / length < t && i < n - 1) {
        travelled += Vector2::distance(a, b);
        a = b;
        ++i;
        b = pointOf(s, i);
    }
    // The shares of the length at both ends of the edge. An edge of no length has them equal and
    // takes u = 0 instead of dividing by zero.
    double s0 = travelled / length;
    double s1 = (travelled + Vector2::distance(a, b)) / length;
    double u = s1 != s0 ? (t - s0) / (s1 - s0) : 0.0;
    *point = a + (b - a) * u;
    *normal = NormalizeVector2(normalOf(s, i - 1) * (1.0 - u) + normalOf(s, i) * u);
    return 0;
}

double DistanceToSegment2(const Vector2& q, const Vector2& a, const Vector2& b, double* t)
{
    Vector2 v = b - a;
    Vector2 w = a - q;
    double vv = v.lengthSquared();
    // An edge shorter than about 0.032 (squared length under 0.001) counts as the point a, which
    // also keeps the division from zero.
    if (vv < 0.001) {
        *t = 0.0;
        return Vector2::distance(q, a);
    }
    // w runs from q to a, hence the minus. For a = (0,0), b = (4,0), q = (1,3): w = (-1,-3), w.v =
    // -4, u = 4/16 = 0.25, and w + v * u = (0,-3) gives the distance 3.
    double u = -w.dot(v) / vv;
    // Beyond an end the parameter is set to exactly 0 or 1; nearestPoint and parameterOf compare
    // with these values to recognise a corner.
    if (u <= 0.0) {
        *t = 0.0;
        return Vector2::distance(q, a);
    }
    if (u >= 1.0) {
        *t = 1.0;
        return Vector2::distance(q, b);
    }
    *t = u;
    double d2 = (w + v * u).lengthSquared();
    return d2 > 0.0 ? std::sqrt(d2) : 0.0;
}

// The nearest edge (ties keep the earlier one) and the parameter along it.
int Path2::nearestEdge(const PathSegment& s, const Vector2& q, double* u) const
{
    // With fewer than two points the loop does not run and the answer is entry 0 with parameter 0.
    int n = s.pointIndices.count();
    int best = 0;
    double bestDistance = 0.0;
    *u = 0.0;
    for (int k = 0; k + 1 < n; ++k) {
        double t = 0.0;
        double dist = DistanceToSegment2(q, pointOf(s, k), pointOf(s, k + 1), &t);
        // The first edge is taken unseen, so bestDistance needs no large starting value. When a
        // corner shared by two edges is nearest, the earlier edge wins with parameter 1.
        if (k == 0 || dist < bestDistance) {
            best = k;
            bestDistance = dist;
            *u = t;
        }
    }
    return best;
}

int Path2::nearestPoint(int index, const Vector2& q, Vector2* point, Vector2* normal) const
{
    const PathSegment& s = segments.at(index);
    int n = s.pointIndices.count();
    if (s.kind == 3 || n == 0)
        return -1;
    double u = 0.0;
    int k = nearestEdge(s, q, &u);
    // At a corner the stored point and its own normal are used, without blending in a neighbour.
    if (n < 2 || u == 0.0) {
        *point = pointOf(s, k);
        *normal = NormalizeVector2(normalOf(s, k));
    } else if (u == 1.0) {
        *point = pointOf(s, k + 1);
        *normal = NormalizeVector2(normalOf(s, k + 1));
    } else {
        Vector2 a = pointOf(s, k), b = pointOf(s, k + 1);
        *point = a + (b - a) * u;
        *normal = NormalizeVector2(normalOf(s, k) * (1.0 - u) + normalOf(s, k + 1) * u);
    }
    return 0;
}

// The reverse of pointAt for a place on the path: the length travelled to the place nearest q,
// over the whole. With corners (0,0), (3,0), (3,4) and q = (5,2) the second edge is nearest at u =
// 0.5, so t = (3 + 4 * 0.5) / 7 = 5/7.
int Path2::parameterOf(int index, const Vector2& q, double* t) const
{
    const PathSegment& s = segments.at(index);
    int n = s.pointIndices.count();
    if (s.kind == 3 || n == 0)
        return -1;
    if (n < 2 || s.length == 0.0) {
        *t = 0.0;
        return 0;
    }
    double u = 0.0;
    int k = nearestEdge(s, q, &u);
    double travelled = 0.0;
    for (int e = 0; e < k; ++e)
        travelled += Vector2::distance(pointOf(s, e), pointOf(s, e + 1));
    double edge = Vector2::distance(pointOf(s, k), pointOf(s, k + 1));
    if (u == 0.0)
        *t = travelled / s.length;
    else if (u == 1.0)
        *t = (travelled + edge) / s.length;
    else
        *t = (travelled + edge * u) / s.length;
    return 0;
}

// Appends to out, without clearing it, the place at t0, the corners passed on the way and the
// place at t1. With corners (0,0), (3,0), (3,4), t0 = 1/7 and t1 = 5/7 give (1,0), (3,0), (3,2).
// Expects 0 <= t0 <= t1 <= 1, as nothing here clamps or swaps them.
int Path2::extractRange(int index, double t0, double t1, qrqrArray<Vector2>& out) const
{
    const PathSegment* found = traceableSegment(index);
    if (!found)
        return -1;
    const PathSegment& s = *found;
    int n = s.pointIndices.count();
    double length = s.length;
    if (n < 2 || length == 0.0) {
        out.append(pointOf(s, 0));
        return 0;
    }
    Vector2 a = pointOf(s, 0), b = pointOf(s, 1);
    double travelled = 0.0;
    // The entry that b takes next; a and b are entries next - 2 and next - 1 until the path runs
    // out.
    int next = 2;
    while ((travelled + Vector2::distance(a, b)) / length < t0) {
        travelled += Vector2::distance(a, b);
        a = b;
        if (next == n)
            break;  // a and b are both the last vertex
        b = pointOf(s, next++);
    }
    // Captures by reference, so each call interpolates on the edge that a, b and travelled
    // describe at that moment.
    auto at = [&](double t) {
        double s0 = travelled / length;
        double s1 = (travelled + Vector2::distance(a, b)) / length;
        double u = s1 != s0 ? (t - s0) / (s1 - s0) : 0.0;
        return a + (b - a) * u;
    };
    out.append(at(t0));
    // The comparison is strict, so a corner lying exactly at t1 is left to the final append and
    // not added twice.
    while ((travelled + Vector2::distance(a, b)) / length < t1) {
        out.append(b);
        // Measured before a moves on to b, after which the distance would be that of another edge.
        double edge = Vector2::distance(a, b);
        a = b;
        if (next == n) {
            // the last vertex has been appended
            travelled += edge;
            break;
        }
        b = pointOf(s, next++);
        travelled += edge;
    }
    out.append(at(t1));
    return 0;
}
