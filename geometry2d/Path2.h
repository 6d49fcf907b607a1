#pragma once

// Flattened 2D outlines: the builder interface that producers write into and
// consumers read back from, and the Path2 container with its path queries.

#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "geometry2d/Planar2.h"

// Sink and source of flattened outlines. The base accepts and stores nothing.
// The adds run point, normal, texture coordinate; the reads run point,
// texture coordinate, normal.
class Path2Builder {
public:
    virtual int addPoint(const Vector2& point);
    virtual int addNormal(const Vector2& normal);
    virtual int addUV(const Vector2& uv);
    virtual int addSegment(int kind, int flag, int pointCount, const int* pointIndices, int normalCount,
                           const int* normalIndices, int uvCount, const int* uvIndices);
    virtual int pointCount();
    virtual int uvCount();
    virtual int normalCount();
    virtual int segmentCount();
    virtual const Vector2& point(int index);
    virtual const Vector2& uv(int index);
    virtual const Vector2& normal(int index);
    // Copies segment `index`; the index lists must be large enough.
    virtual void getSegment(int index, int* kind, int* flag, int* pointCount, int* pointIndices, int* normalCount,
                            int* normalIndices, int* uvCount, int* uvIndices);

    virtual ~Path2Builder() {}

protected:
    static const Vector2 zeroVector;
};

// One flattened path: kind 0 closed, 2 open; kind 3 is skipped by the queries.
struct PathSegment {
    double length = 0.0;
    int kind = 0;
    int flag = 0;
    qrqrArray<int> pointIndices;
    qrqrArray<int> normalIndices;
    qrqrArray<int> uvIndices;

    PathSegment() : pointIndices(0, 4), normalIndices(0, 4), uvIndices(0, 4) {}
};

class Path2 : public Path2Builder {
public:
    qrqrArray<Vector2> points;
    qrqrArray<Vector2> normals;
    qrqrArray<Vector2> uvs;
    qrqrArray<PathSegment> segments;

    Path2() : points(0, 20), normals(0, 20), uvs(0, 20), segments(0, 4) {}

    int addPoint(const Vector2& point) override { return points.append(point); }
    int addNormal(const Vector2& normal) override { return normals.append(normal); }
    int addUV(const Vector2& uv) override { return uvs.append(uv); }
    int addSegment(int kind, int flag, int pointCount, const int* pointIndices, int normalCount,
                   const int* normalIndices, int uvCount, const int* uvIndices) override;
    int pointCount() override { return points.count(); }
    int uvCount() override { return uvs.count(); }
    int normalCount() override { return normals.count(); }
    int segmentCount() override { return segments.count(); }
    const Vector2& point(int index) override { return points.at(index); }
    const Vector2& uv(int index) override { return uvs.at(index); }
    const Vector2& normal(int index) override { return normals.at(index); }
    void getSegment(int index, int* kind, int* flag, int* pointCount, int* pointIndices, int* normalCount,
                    int* normalIndices, int* uvCount, int* uvIndices) override;

    void clear();
    Box2 segmentBounds(int index) const;
    void computeSegmentLength(int index);
    int pointAt(int index, double t, Vector2* point, Vector2* normal) const;
    int nearestPoint(int index, const Vector2& q, Vector2* point, Vector2* normal) const;
    int parameterOf(int index, const Vector2& q, double* t) const;
    int extractRange(int index, double t0, double t1, qrqrArray<Vector2>& out) const;

private:
    // The segment at index when it is in range, not of kind 3 and has points;
    // else null.
    const PathSegment* traceableSegment(int index) const;
    Vector2 pointOf(const PathSegment& s, int k) const;
    Vector2 normalOf(const PathSegment& s, int k) const;
    int nearestEdge(const PathSegment& s, const Vector2& q, double* u) const;
};

// Distance from q to the segment a-b, with the parameter of the nearest point.
double DistanceToSegment2(const Vector2& q, const Vector2& a, const Vector2& b, double* t);
