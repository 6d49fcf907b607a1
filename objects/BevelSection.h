// The bevel code's own helpers, shared by the offset rings and the sweep of
// the sides: near tests through a segment grid and the soundness of a set
// of offset rings.
#pragma once

#include <vector>

#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "geometry2d/RegionLoops2.h"
#include "geometry2d/SegmentGrid2.h"

inline Loop2 AsLoop(const qrqrArray<Vector2>& points)
{
    return Loop2(points.data(), points.data() + points.count());
}

// The first segment (lowest index) of outline p near q, as the ring
// repair's near test finds it, through the grid when it was built.
bool NearOutlineIn(const Vector2& q, const qrqrArray<Vector2>& p, double r, int* index, const SegmentGrid2* grid);

// True when q lies within r of a segment of the closed loop (every segment,
// however short), through the grid (built with a margin of at least r).
bool WithinOfLoop(const Vector2& q, const qrqrArray<Vector2>& loop, double r, const SegmentGrid2& grid);

// An outline loop and the grid of its segments for near tests.
struct NearLoop {
    const qrqrArray<Vector2>* points;
    const SegmentGrid2* grid;
};

// Whether the rings of one offset d are sound: ring i belongs to outline
// loop loops[i]; each keeps its loop's orientation and encloses something,
// no ring edge runs against its loop's edge, no piece of wall between a
// loop edge and its ring edge folds over itself (seen from above, each
// corner of their quadrilateral turns the same way), no ring crosses
// itself or another, and no ring point nor the middle of a ring edge comes
// closer than 0.99 |d| to any loop of the whole outline (`outline`, grids
// built with a margin of at least 0.99 |d|).  An offset of 0 is sound.
// `clear`, when given, marks the rings whose points the offset found clear of
// their own loop (ObjectX::offsetRing at d through the same grids): those
// points are not tested against that loop again.
bool RingSetSound(const std::vector<const qrqrArray<Vector2>*>& rings,
                  const std::vector<const qrqrArray<Vector2>*>& loops, double d,
                  const std::vector<NearLoop>& outline, const std::vector<char>* clear = nullptr);
