/*
 * Supplies the geometry and search helpers for planar shapes: lines with signed distances, a
 * bucket grid over points, merging of equal items, a sweep for overlapping intervals and a binary
 * partition of segments. The partition rests on Line2, whose signed distance decides on which side
 * of a node a piece or a query point falls. The grid is built once for a point set and then
 * queried; its cells point into its own slot array, which copying has to respect. The interval
 * sweep keeps its position between calls and hands out one pair at a time.
 */
#include "geometry2d/Planar2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

// ---------------------------------------------------------------- Line2

void Line2::set(const Vector2& p0, const Vector2& p1)
{
    // Afterwards n.q + offset equals n.(q - p), so p itself has distance 0. For p0 = (0,1), p1 =
    // (2,1): d = (2,0), n = (0,1), offset = -1, and q = (5,4), to the left, has distance 3.
    p = p0;
    d = p1 - p0;
    // Points closer than about 0.003 (squared length up to 0.00001) give no dependable direction;
    // a fixed unit normal stands in so that nothing is divided by a tiny length. d keeps its true
    // value.
    if (d.lengthSquared() <= 0.00001)
        n = Vector2(1.0, 0.0);
    else
        n = NormalizeVector2(Vector2(-d.y, d.x));
    offset = -n.dot(p);
}

// 0 at p, 1 at p + d, and not clamped: findNear reads values outside 0 .. 1 as a foot beyond an
// end.
double Line2::parameterOf(const Vector2& q) const
{
    double l2 = d.lengthSquared();
    if (l2 == 0.0)
        return 0.0;
    return (q - p).dot(d) / l2;
}

// Moves the line to its left for positive s. The normal is copied, not worked out again, and only
// the offset follows the new p.
Line2 Line2::offsetBy(double s) const
{
    Line2 r;
    r.p = p + n * s;
    r.d = d;
    r.n = n;
    r.offset = -n.dot(r.p);
    return r;
}

// First finds where the other segment meets this line, then where this segment meets the other
// line. Ends that just touch count as crossing.
int Line2::intersectSegment(const Line2& other, double* t) const
{
    double s0 = signedDistance(other.p);
    double s1 = signedDistance(other.p + other.d);
    // Equal distances mean the other segment runs parallel to this line or has no length; the
    // division below would be by zero.
    if (s0 == s1)
        return 0;
    // Distances of 2 and -2 put the crossing at 2 / 4 = 0.5 along the other segment. The negated
    // test also turns away a value that is not a number.
    double u = s0 / (s0 - s1);
    if (!(u >= 0.0 && u <= 1.0))
        return 0;
    double t0 = other.signedDistance(p);
    double t1 = other.signedDistance(p + d);
    // The distances change by less than this when the lines are almost parallel, or when this
    // segment is very short.
    if (!(std::fabs(t0 - t1) >= 0.00001))
        return 0;
    double tt = t0 / (t0 - t1);
    if (!(tt >= 0.0 && tt <= 1.0))
        return 0;
    if (t)
        *t = tt;
    return 1;
}

// The same ratio as in intersectSegment, but not held to 0 .. 1. From (0,0) to (1,0) against the
// line x = 3 taken upwards, t0 = 3 and t1 = 2, so the parameter is 3 and the point (3,0).
int Line2::intersectLine(const Line2& other, Vector2* point) const
{
    double t0 = other.signedDistance(p);
    double t1 = other.signedDistance(p + d);
    if (!(std::fabs(t0 - t1) >= 0.00001))
        return 0;
    if (point)
        *point = pointAt(t0 / (t0 - t1));
    return 1;
}

// ---------------------------------------------------------------- BucketGrid2

namespace {

// Truncation toward zero, clamped to 0 .. n - 1, without converting values
// that do not fit an int.
int ClampedCell(double v, int n)
{
    // Written as a negation so that a value that is not a number lands in cell 0 as well.
    if (!(v >= 0.0))
        return 0;
    if (v >= static_cast<double>(n - 1))
        return n - 1;
    return static_cast<int>(v);
}

}  // namespace

BucketGrid2::BucketGrid2() : slots(0, 10), cells(0, 10), occupied(0, 10)
{
}

BucketGrid2::BucketGrid2(const qrqrArray<Vector2>& points, int nx_, int ny_)
    : slots(0, 10), cells(0, 10), occupied(0, 10)
{
    build(points, nx_, ny_);
}

BucketGrid2::BucketGrid2(const BucketGrid2& other)
    : nx(other.nx),
      ny(other.ny),
      bounds(other.bounds),
      scaleX(other.scaleX),
      scaleY(other.scaleY),
      slots(other.slots),
      cells(other.cells),
      occupied(other.occupied)
{
    // Has to follow the copying of slots and cells: until then the copied cells still point into
    // the other grid's slots.
    rebaseCells(other);
}

BucketGrid2& BucketGrid2::operator=(const BucketGrid2& other)
{
    if (this == &other)
        return *this;
    nx = other.nx;
    ny = other.ny;
    bounds = other.bounds;
    scaleX = other.scaleX;
    scaleY = other.scaleY;
    slots = other.slots;
    cells = other.cells;
    occupied = other.occupied;
    rebaseCells(other);
    return *this;
}

// The cells point into the slot array: a copy points into its own slots.
void BucketGrid2::rebaseCells(const BucketGrid2& other)
{
    for (int c = 0; c < cells.count(); ++c) {
        BucketCell& cell = cells.item(c);
        // Empty cells hold null and stay so. A run starting at slot 7 of the other grid starts at
        // slot 7 here.
        if (cell.first)
            cell.first = slots.data() + (other.cells.item(c).first - other.slots.data());
    }
}

// A counting sort: one pass counts the points of each cell, the runs are then laid end to end in
// slots, and a second pass fills them. Old contents are replaced.
int BucketGrid2::build(const qrqrArray<Vector2>& points, int nx_, int ny_)
{
    nx = nx_ < 1 ? 1 : nx_;
    ny = ny_ < 1 ? 1 : ny_;
    bounds.reset();
    int np = points.count();
    for (int i = 0; i < np; ++i)
        bounds.extend(points.item(i));
    double wx = bounds.x.max - bounds.x.min;
    double wy = bounds.y.max - bounds.y.min;
    // The 0.001 keeps the largest coordinate inside the last cell: with nx = 10 and x from 0 to 5
    // the scale is 1.9998, and x = 5 gives 9.999, cell 9. Without any spread the scale is 0 and
    // everything falls in cell 0.
    scaleX = bounds.x.min < bounds.x.max ? (nx - 0.001) / wx : 0.0;
    scaleY = bounds.y.min < bounds.y.max ? (ny - 0.001) / wy : 0.0;

    // Every cell starts empty (no count, no run) in one fill: a grid has thousands of cells and
    // most shapes a few dozen points.
    const int cellCount = nx * ny;
    cells.setCount(cellCount);
    BucketCell* cell = cells.data();
    static_assert(std::is_trivial<BucketCell>::value, "cells are made and filled as bytes");
    std::memset(static_cast<void*>(cell), 0, sizeof(BucketCell) * static_cast<std::size_t>(cellCount));
    qrqrArray<int> cellOf(0, 10);
    cellOf.setCount(np);
    occupied.clear();
    for (int i = 0; i < np; ++i) {
        const Vector2& p = points.item(i);
        int ix = ClampedCell((p.x - bounds.x.min) * scaleX, nx);
        int iy = ClampedCell((p.y - bounds.y.min) * scaleY, ny);
        int c = iy * nx + ix;
        // Remembered so that the second pass files the point in the very cell that counted it.
        cellOf.item(i) = c;
        // Only the step from 0 to 1 adds the cell, so it is listed once however many points it
        // holds.
        if (cell[c].count++ == 0)
            occupied.append(c);
    }
    // The cells were noted in the order their first points came; query needs them ascending, row
    // by row.
    std::sort(occupied.data(), occupied.data() + occupied.count());
    // Each occupied cell's run of slots.  The count starts again and fills the run in point order.
    slots.setCount(np);
    // Taken after setCount, as the cells keep these addresses. Occupied cells with counts 2 and 3
    // get runs starting at slots 0 and 2.
    int* free = slots.data();
    for (int k = 0; k < occupied.count(); ++k) {
        BucketCell& c = cell[occupied.item(k)];
        c.first = free;
        free += c.count;
        c.count = 0;
    }
    for (int i = 0; i < np; ++i) {
        BucketCell& c = cell[cellOf.item(i)];
        c.first[c.count++] = i;
    }
    return 0;
}

int BucketGrid2::query(double xmin, double xmax, double ymin, double ymax, qrqrArray<int>& out) const
{
    out.clear();
    if (cells.count() == 0 || nx < 1 || ny < 1)
        return -1;
    // The same scaling and truncation as in build, so a point inside the box has its cell within
    // these limits. Parts of the box beyond the grid are drawn in to the border cells.
    int ix0 = ClampedCell((xmin - bounds.x.min) * scaleX, nx);
    int ix1 = ClampedCell((xmax - bounds.x.min) * scaleX, nx);
    // A box given with its limits reversed is searched as a single column, and likewise a single
    // row below.
    if (ix1 < ix0)
        ix1 = ix0;
    int iy0 = ClampedCell((ymin - bounds.y.min) * scaleY, ny);
    int iy1 = ClampedCell((ymax - bounds.y.min) * scaleY, ny);
    if (iy1 < iy0)
        iy1 = iy0;
    // The cells in the box in ascending order, each with its points: walked over the box, or
    // over the occupied cells when they are fewer.
    const long long boxCells = static_cast<long long>(ix1 - ix0 + 1) * (iy1 - iy0 + 1);
    // Both walks deliver the same points in the same order, because occupied is sorted the way the
    // nested loops run.
    if (occupied.count() < boxCells) {
        for (int k = 0; k < occupied.count(); ++k) {
            const int c = occupied.item(k);
            // Undoes c = iy * nx + ix: with nx = 10, cell 23 is column 3 of row 2.
            const int ix = c % nx, iy = c / nx;
            if (ix >= ix0 && ix <= ix1 && iy >= iy0 && iy <= iy1)
                out.appendN(cells.item(c).first, cells.item(c).count);
        }
        return 0;
    }
    for (int iy = iy0; iy <= iy1; ++iy) {
        for (int ix = ix0; ix <= ix1; ++ix) {
            const BucketCell& cell = cells.item(iy * nx + ix);
            if (cell.count > 0)
                out.appendN(cell.first, cell.count);
        }
    }
    return 0;
}

// ---------------------------------------------------------------- UniqueList

UniqueList::UniqueList(qrqrArray<ListItem*> input) : items_(0, 10), indexMap_(0, 10)
{
    // An empty input leaves both lists empty; order.item(0) below needs at least one entry.
    int n = input.count();
    if (n == 0)
        return;
    // Indices are sorted instead of the items, so that each input place can be mapped. Values 5,
    // 3, 5 sort as places 1, 0, 2, giving items 3, 5 and the map 1, 0, 1.
    qrqrArray<int> order(0, 10);
    order.setCount(n);
    for (int i = 0; i < n; ++i)
        order.item(i) = i;
    // Brings equal items next to one another, which needs compare to be a consistent order. The
    // sort is not stable, so which of several equal items becomes the representative is open.
    std::sort(order.data(), order.data() + n,
              [&input](int a, int b) { return input.item(a)->compare(*input.item(b)) < 0; });
    indexMap_.setCount(n);
    int first = order.item(0);
    indexMap_.item(first) = items_.append(input.item(first));
    for (int k = 1; k < n; ++k) {
        int cur = order.item(k);
        int prev = order.item(k - 1);
        // The previous place in sorted order already has its entry, so a run of equal items passes
        // the same index along.
        if (input.item(cur)->compare(*input.item(prev)) == 0)
            indexMap_.item(cur) = indexMap_.item(prev);
        else
            indexMap_.item(cur) = items_.append(input.item(cur));
    }
}

// ---------------------------------------------------------------- IntervalSweep

IntervalSweep::IntervalSweep(const qrqrArray<Interval>& intervals)
    : intervals_(intervals), order_(0, 10), active_(0, 10)
{
    int n = intervals.count();
    order_.setCount(n);
    for (int i = 0; i < n; ++i)
        order_.item(i) = i;
    // Ordering by the lower end is what lets nextPair drop an interval for good once it ends
    // before the current one begins.
    std::sort(order_.data(), order_.data() + n, [&intervals](int a, int b) {
        return LessWithNaNLast(intervals.item(a).min, intervals.item(b).min);
    });
    reset();
}

// Starts the pairs from the beginning; the sorted order is kept, so nothing is sorted again.
void IntervalSweep::reset()
{
    active_.clear();
    orderCursor_ = 0;
    activeCursor_ = 0;
}

// Returns 1 with a pair, or 0 at the end. For [0,5], [1,2], [3,4] the pairs are (0,1) and (0,2):
// when [3,4] comes up, [1,2] has ended and is dropped. *a is the interval that came earlier in the
// sorted order.
int IntervalSweep::nextPair(int* a, int* b)
{
    int n = intervals_.count();
    while (orderCursor_ < n) {
        const Interval& s = intervals_.item(order_.item(orderCursor_));
        while (activeCursor_ < active_.count()) {
            const Interval& c = intervals_.item(active_.item(activeCursor_));
            if (c.max >= s.min) {
                if (c.overlaps(s)) {
                    *a = active_.item(activeCursor_);
                    *b = order_.item(orderCursor_);
                    // Moved on before returning, so that the next call goes on with the next
                    // active interval for the same s.
                    ++activeCursor_;
                    return 1;
                }
                ++activeCursor_;
            } else {
                // Ends before s begins, and later intervals begin no earlier, so it can meet none
                // of them. The cursor stays, as the following entry moves into this place.
                active_.removeRange(activeCursor_, 1, false);
            }
        }
        // Joins the active ones only after its own scan, so it is not paired with itself.
        active_.append(order_.item(orderCursor_));
        activeCursor_ = 0;
        ++orderCursor_;
    }
    return 0;
}

// ---------------------------------------------------------------- SegmentTree2

void SegmentTree2::insert(int id, const Vector2& p0, const Vector2& p1)
{
    // The first segment becomes the root, and its line divides the plane for those that follow.
    if (nodes.count() == 0) {
        SegmentNode2 root;
        root.line.set(p0, p1);
        root.id = id;
        nodes.append(root);
        return;
    }
    struct Piece {
        int node;
        Vector2 a, b;
    };
    // Pieces still to be placed, each with the node it has reached; a list takes the place of
    // recursion.
    qrqrArray<Piece> work(0, 10);
    work.append(Piece{0, p0, p1});
    // Each piece descends one level per step; the tree is finite, so this ends.
    while (work.count() > 0) {
        Piece piece = work.item(work.count() - 1);
        work.setCount(work.count() - 1);
        // A copy, because appending a node below may move the array; the child links are read
        // afresh from it.
        const SegmentNode2 node = nodes.item(piece.node);
        if (node.line.d.lengthSquared() < 0.001)
            continue;
        double s0 = node.line.signedDistance(piece.a);
        double s1 = node.line.signedDistance(piece.b);
        Piece toFront{-1, piece.a, piece.b};
        Piece toBack{-1, piece.a, piece.b};
        bool front = false, back = false;
        // A piece parallel to the line goes to one side whole; lying on the line counts as the
        // back.
        if (s0 == s1) {
            if (s0 > 0.0)
                front = true;
            else
                back = true;
        } else if (s0 > 0.0 && s1 > 0.0) {
            front = true;
        } else if (s0 <= 0.0 && s1 <= 0.0) {
            back = true;
        } else if ((s0 > 0.0) != (s1 > 0.0)) {
            // The piece crosses the line and is cut at g, which both parts share. Distances 3 and
            // -1 put g at 3 / 4 of the way from a to b.
            Vector2 g = piece.a + (piece.b - piece.a) * (s0 / (s0 - s1));
            front = back = true;
            if (s0 > 0.0) {
                toFront.b = g;
                toBack.a = g;
            } else {
                toFront.a = g;
                toBack.b = g;
            }
        } else {
            continue;  // a distance that is not a number
        }
        for (int side = 0; side < 2; ++side) {
            bool go = side == 0 ? front : back;
            if (!go)
                continue;
            Piece& pc = side == 0 ? toFront : toBack;
            int child = side == 0 ? nodes.item(piece.node).front : nodes.item(piece.node).back;
            // A free place takes the piece as a new node with the segment's id, so a segment that
            // was cut can stand in several nodes under one id.
            if (child == -1) {
                SegmentNode2 fresh;
                fresh.line.set(pc.a, pc.b);
                fresh.id = id;
                int index = nodes.append(fresh);
                if (side == 0)
                    nodes.item(piece.node).front = index;
                else
                    nodes.item(piece.node).back = index;
            } else {
                pc.node = child;
                work.append(pc);
            }
        }
    }
}

// Returns 1 and the id of a segment closer to q than bound, else 0 with *id untouched. A distance
// equal to the bound does not count.
int SegmentTree2::findNear(const Vector2& q, double bound, int* id) const
{
    if (nodes.count() == 0)
        return 0;
    struct Visit {
        int node;
        double bound;
    };
    qrqrArray<Visit> stack(0, 10);
    stack.append(Visit{0, bound});
    int found = 0;
    while (stack.count() > 0) {
        Visit v = stack.item(stack.count() - 1);
        stack.setCount(stack.count() - 1);
        const SegmentNode2& node = nodes.item(v.node);
        double b = v.bound;
        double s = node.line.signedDistance(q);
        // No point of the segment is nearer than its line, so the end distances are worked out
        // only when the line is within the bound.
        if (std::fabs(s) < b) {
            double t = node.line.parameterOf(q);
            double dist;
            if (t < 0.0)
                dist = Vector2::distance(q, node.line.p);
            else if (t > 1.0)
                dist = Vector2::distance(q, node.line.p + node.line.d);
            else
                dist = std::fabs(s);
            if (dist < b) {
                if (id)
                    *id = node.id;
                found = 1;
                // The children are searched with this narrower bound.
                b = dist;
            }
        }
        // The side q lies on is searched first; a distance of 0 belongs to the back, as in insert.
        int first = s > 0.0 ? node.front : node.back;
        int second = s > 0.0 ? node.back : node.front;
        // Everything across the line is at least |s| away from q, so that side is worth a visit
        // only when the bound reaches past the line.
        bool searchSecond = s > 0.0 ? b > s : b > -s;
        // The stack is last in, first out: the second child goes below the first.
        if (second != -1 && searchSecond)
            stack.append(Visit{second, b});
        if (first != -1)
            stack.append(Visit{first, b});
    }
    return found;
}
