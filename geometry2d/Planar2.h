#pragma once

// The small planar toolkit: boxes, oriented lines, a bucket grid over a point
// set, a list of unique items, a sweep over intervals and a segment partition.
// Coordinates are doubles, y pointing up.

#include "core/Vector.h"
#include "core/qrqrArray.h"

// Axis-aligned box: x interval, then y interval.
class Box2 {
public:
    Interval x;
    Interval y;

    Box2() = default;
    void reset()
    {
        x.setEmpty();
        y.setEmpty();
    }
    void extend(const Vector2& p)
    {
        x.extend(p.x);
        y.extend(p.y);
    }
    // Widens both intervals by one coordinate pair.
    void extendXY(double px, double py)
    {
        x.extend(px);
        y.extend(py);
    }
    bool contains(const Vector2& p) const { return x.min <= p.x && p.x <= x.max && y.min <= p.y && p.y <= y.max; }
    // Either interval with min > max.
    bool isEmpty() const { return x.isEmpty() || y.isEmpty(); }
    // Intersects the box with [x0, x1] x [y0, y1]; a bound that is not a
    // number takes the limit's value.
    void clampTo(double x0, double y0, double x1, double y1)
    {
        if (!(x.min >= x0))
            x.min = x0;
        if (!(x.max <= x1))
            x.max = x1;
        if (!(y.min >= y0))
            y.min = y0;
        if (!(y.max <= y1))
            y.max = y1;
    }
};

// Line through two points. The normal is the direction turned a quarter turn
// to the left, so the signed distance is positive on the left.
class Line2 {
public:
    Vector2 p;
    Vector2 d;
    Vector2 n;
    double offset = 0.0;

    Line2() = default;
    Line2(const Vector2& p0, const Vector2& p1) { set(p0, p1); }
    void set(const Vector2& p0, const Vector2& p1);

    double signedDistance(const Vector2& q) const { return n.dot(q) + offset; }
    bool isOnPositiveSide(const Vector2& q) const { return signedDistance(q) >= 0.0; }
    double parameterOf(const Vector2& q) const;
    Vector2 pointAt(double t) const { return p + d * t; }
    double length() const { return d.length(); }
    double lengthSquared() const { return d.lengthSquared(); }
    Line2 offsetBy(double s) const;

    // Both lines taken as segments from p to p + d. 1 with the parameter along
    // this line in *t when they cross, else 0.
    int intersectSegment(const Line2& other, double* t) const;
    // Crossing of the infinite lines; 0 when they are parallel.
    int intersectLine(const Line2& other, Vector2* point) const;
};

// A cell's run of point indices in the grid's slots.  Plain data: a grid clears its thousands of
// cells in one fill when it is built.
struct BucketCell {
    int count;
    int* first;
};

// Uniform grid of nx x ny cells over the box of a point set; each cell lists
// the indices of its points.
class BucketGrid2 {
public:
    int nx = 0;
    int ny = 0;
    Box2 bounds;
    double scaleX = 0.0;
    double scaleY = 0.0;
    qrqrArray<int> slots;
    qrqrArray<BucketCell> cells;
    // The cells that hold points, in ascending order: a query of a sparse grid visits these.
    qrqrArray<int> occupied;

    BucketGrid2();
    BucketGrid2(const qrqrArray<Vector2>& points, int nx, int ny);
    BucketGrid2(const BucketGrid2& other);
    BucketGrid2& operator=(const BucketGrid2& other);

    int build(const qrqrArray<Vector2>& points, int nx, int ny);
    // Appends to out (after clearing it) the points of every cell that the
    // box touches: a superset of the points inside the box. -1 when never built.
    int query(double xmin, double xmax, double ymin, double ymax, qrqrArray<int>& out) const;

private:
    void rebaseCells(const BucketGrid2& other);
};

// An item that a UniqueList can compare: negative, zero or positive.
class ListItem {
public:
    virtual int compare(const ListItem& other) const = 0;

protected:
    ~ListItem() = default;
};

// Keeps one representative of each run of equal items; the index map gives
// for every input index the index of its representative in items().
class UniqueList {
public:
    explicit UniqueList(qrqrArray<ListItem*> input);

    const qrqrArray<ListItem*>& items() const { return items_; }
    const qrqrArray<int>& indexMap() const { return indexMap_; }

private:
    qrqrArray<ListItem*> items_;
    qrqrArray<int> indexMap_;
};

// Reports every pair of overlapping intervals once. The intervals are not
// copied: they must outlive the sweep and stay unchanged.
class IntervalSweep {
public:
    explicit IntervalSweep(const qrqrArray<Interval>& intervals);

    void reset();
    int nextPair(int* a, int* b);

private:
    const qrqrArray<Interval>& intervals_;
    qrqrArray<int> order_;
    qrqrArray<int> active_;
    int orderCursor_ = 0;
    int activeCursor_ = 0;
};

struct SegmentNode2 {
    Line2 line;
    int id = 0;
    int front = -1;
    int back = -1;
};

// Binary space partition of segments.
class SegmentTree2 {
public:
    qrqrArray<SegmentNode2> nodes;

    SegmentTree2() : nodes(0, 10) {}
    void insert(int id, const Vector2& p0, const Vector2& p1);
    int findNear(const Vector2& q, double bound, int* id) const;
};

// Sort helpers shared by the polygon code: orders that stay strict weak
// orders when values are not numbers (a NaN sorts after every number).
inline bool LessWithNaNLast(double a, double b)
{
    if (a != a)
        return false;
    if (b != b)
        return true;
    return a < b;
}
