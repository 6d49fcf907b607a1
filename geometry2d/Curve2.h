#pragma once

// One piece of a 2D outline: a polyline (Linear), one Bezier curve of any
// degree over all of its points (Bezier), or nothing (Empty). Written and read
// as the "Curve2" keyword block.

#include <cstdint>

#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "scene/SceneRecord.h"

// The points of one Curve2.  Up to kInline points live inside the curve
// itself and only longer pieces take a block of their own, so the short
// pieces outlines are made of (two to four points) allocate nothing and copy
// without allocating.
class Curve2Points {
public:
    static const int kInline = 4;

    Curve2Points() : data_(inline_) {}
    Curve2Points(const Curve2Points& source);
    Curve2Points& operator=(const Curve2Points& source);
    ~Curve2Points() { release(); }

    int count() const { return count_; }
    // Point i without any check.
    Vector2& item(int i) { return data_[i]; }
    const Vector2& item(int i) const { return data_[i]; }
    // Point i after the range check 0 <= i < count(): outside it the two range
    // lines go to standard output and ArrayRangeError is thrown.
    const Vector2& at(int i) const;

    void append(const Vector2& p)
    {
        if (count_ < capacity_)
            data_[count_++] = p;
        else
            appendGrowing(p);
    }
    // Inserts p at i + 1 (i = -1: at the front); i below -1 or at or past
    // count() appends.
    void insertAfter(const Vector2& p, int i);
    // Removes point i, moving later ones down; no range check.
    void remove(int i);
    void freeAll();
    // Gives back a block larger than the points need.
    void compact();

private:
    void appendGrowing(const Vector2& p);
    void setCapacity(int capacity);
    void release();

    Vector2* data_;  // inline_, or a block of capacity_ points
    int count_ = 0;
    int capacity_ = kInline;
    Vector2 inline_[kInline];
};

class Curve2 final : public SceneRecord {
public:
    enum Type { Linear = 0, Bezier = 2, Empty = 4 };
    enum Flag { AttachedHead = 1, AttachedTail = 2, Closed = 4 };

    // A piece read from a file with more control points than this is refused
    // at its "end" line: flattening costs about the cube of the count.
    static const int kMaxReadBezierPoints = 64;

    Curve2();
    Curve2(const Curve2& source);
    Curve2& operator=(const Curve2& source);
    ~Curve2() override {}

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
    Curve2Points points_;
    double length_ = 0.0;
};
