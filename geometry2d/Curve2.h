#pragma once

// One piece of a 2D outline: a polyline (Linear), one Bezier curve of any
// degree over all of its points (Bezier), or nothing (Empty). Written and read
// as the "Curve2" keyword block.

#include <cstdint>

#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "scene/SceneRecord.h"

class Curve2 : public SceneRecord {
public:
    enum Type { Linear = 0, Bezier = 2, Empty = 4 };
    enum Flag { AttachedHead = 1, AttachedTail = 2, Closed = 4 };

    // A piece read from a file with more control points than this is refused
    // at its "end" line: flattening costs about the cube of the count.
    static const int kMaxReadBezierPoints = 64;

    Curve2();
    Curve2(const Curve2& source);
    Curve2& operator=(const Curve2& source);
    ~Curve2() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "Curve2"; }

    int type() const { return type_; }
    void setType(int type) { type_ = static_cast<int16_t>(type); }
    void setFlag(int bits, int on);
    bool testFlag(int bits) const { return (flags_ & bits) != 0; }
    int flags() const { return flags_; }
    double length() const { return length_; }

    int pointCount() const { return points_.count(); }
    Vector2 point(int index) const { return points_.at(index); }
    Vector2& pointRef(int index) { return points_.item(index); }
    void setPoint(const Vector2& p, int index) { points_.item(index) = p; }
    void addPoint(const Vector2& p) { points_.append(p); }
    void insertPointAfter(const Vector2& p, int index) { points_.insertAfter(p, index); }
    void removePoint(int index);
    void clearPoints() { points_.freeAll(); }
    void makeEmpty();

    // Linear and Bezier pieces with at least two points; every other piece
    // behaves as Empty.
    bool isDrawable() const;

    Vector2 pointAt(double t, Vector2* normal = nullptr) const;
    Vector2 pointAtX(double x, Vector2* normal = nullptr) const;
    double xAtY(double y) const;
    void headPoint(Vector2* point, Vector2* direction) const;
    void tailPoint(Vector2* point, Vector2* direction) const;
    int flatten(double tolerance, qrqrArray<Vector2>& points, qrqrArray<Vector2>& normals) const;
    void flattenLinear(qrqrArray<Vector2>& points, qrqrArray<Vector2>& normals) const;
    void flattenBezier(double tolerance, qrqrArray<Vector2>& points, qrqrArray<Vector2>& normals) const;
    void updateLength();
    void cleanUp(int* removed);
    int locateVertex(Vector2* point, double tolerance, double* accumulated) const;
    void appendBreakParameters(double offset, double total, qrqrArray<double>& out) const;
    void reverse();
    void scale(double s) { scale(s, s); }
    void scale(double sx, double sy);
    void translate(double dx, double dy);
    void assignMoved(const Curve2& source, double dx, double dy);
    void normalizeToUnitBox();

    void registerKeywords();

private:
    friend struct Curve2Reader;

    uint16_t flags_ = 0;
    int16_t type_ = Linear;
    qrqrArray<Vector2> points_;
    double length_ = 0.0;
};
