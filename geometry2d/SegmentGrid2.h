// SegmentGrid2: a uniform grid over the segments of a closed outline, so
// that the segments that may lie near a point are found without a scan of
// the whole outline.
#pragma once

#include <vector>

#include "core/Vector.h"
#include "core/qrqrArray.h"

class SegmentGrid2 {
public:
    // Segment i runs from point i to point i + 1 (the last back to the first).
    // Each is listed in every cell that its box, grown by margin on every
    // side, touches.
    SegmentGrid2(const qrqrArray<Vector2>& outline, double margin);

    // False when the outline has no points, the margin is not a number, or a
    // point or the span of the grown boxes is not finite: then the grid
    // answers nothing and callers scan.
    bool built() const { return nx_ > 0; }
    // The segments, ascending, whose grown box may hold q: every segment
    // whose grown box holds q is among them.  *count 0 when none can.
    const int* candidates(const Vector2& q, int* count) const;

private:
    int column(double x) const;
    int row(double y) const;

    double x0_ = 0.0, y0_ = 0.0, x1_ = -1.0, y1_ = -1.0;  // the union of the grown boxes
    double scale_ = 0.0;                                  // cells per unit
    int nx_ = 0, ny_ = 0;
    std::vector<int> start_;     // per cell, its first entry; one more at the end
    std::vector<int> segments_;  // the cells' segment lists, one after the other
};
