// RegionLoops2: the region a set of closed loops winds around, as clean
// loops, and the offset of a set of loops as such a region.
//
// A loop is a closed polyline (the last point joins the first).  Regions use
// the orientation of cap shapes: outer loops counter-clockwise, holes
// clockwise, so the enclosed material winds once and lies on the left of
// every loop's direction of travel.
#pragma once

#include <vector>

#include "core/Vector.h"

typedef std::vector<Vector2> Loop2;
typedef std::vector<Loop2> LoopSet2;

// Twice the signed area of a loop: positive for counter-clockwise.
double LoopArea2(const Loop2& loop);

// How many times the loops wind around q (counter-clockwise counts +1).
int WindingNumber2(const LoopSet2& loops, const Vector2& q);

// The boundary of the part of the plane the curves wind around at least once:
// every crossing resolved, parts that wind zero or fewer times removed,
// coincident edges of opposite direction cancelled, loops that enclose
// nothing dropped.  The answer's loops keep the material on their left
// (outer loops counter-clockwise, holes clockwise); a loop that touches
// itself at a point is answered as two loops.
void PositiveRegion2(const LoopSet2& curves, LoopSet2& out);

// The longest mitre of OffsetRegion2, in offsets.
constexpr double kOffsetMitreLimit = 10.0;

// The region of `loops` grown by d (shrunk for a negative d): every edge
// moved d to the right of its direction of travel, neighbouring edges joined
// by a mitre where they part (cut square where the mitre would reach beyond
// kOffsetMitreLimit |d|) and through the corner point where they overlap,
// the result resolved by PositiveRegion2.  Parts narrower than 2 |d| vanish
// when shrinking; holes close when growing swallows them.
void OffsetRegion2(const LoopSet2& loops, double d, LoopSet2& out);

// True when an edge of one of the loops crosses another edge of them in
// both their interiors (edges that only touch, at ends or along a line, do
// not count; edges of no length are ignored).
bool LoopsCross2(const LoopSet2& loops);
