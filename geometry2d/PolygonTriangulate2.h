// Splitting one outline in the plane into triangles and convex pieces of its
// corners (and, for a face's outline, of the places where it crosses itself).
#pragma once

#include <vector>

#include "core/Vector.h"

// Splits the closed outline of corners 0 .. n-1 (either orientation) into
// n - 2 triangles, three corner indices each, appended to triangles and
// turning the way the outline turns.  A simple outline is split along
// diagonals inside it by a plane sweep into pieces monotone in y, which are
// then cut into triangles (n log n).  An outline that crosses itself, has no
// area, or that the sweep could not split soundly, is cut by ear clipping of
// the outline (a fan where no ear is left).  Returns true when the sweep's
// split was used.  Fewer than 3 corners give no triangle.
bool TriangulateOutline2(const std::vector<Vector2>& points, std::vector<int>& triangles);

// Splits the region bounded by several closed loops into triangles of their
// corners, counter-clockwise.  The loops keep the region on their left
// (outer loops counter-clockwise, holes clockwise), cross neither
// themselves nor each other, and have 3 distinct corners or more each; the
// indices count the corners of all loops one after the other (a corner that
// repeats the one before it is in no triangle).  Three corners nearly on
// one line (within a millionth of their distance) make no triangle where the
// edge across can be flipped to the middle one.  Answers false, and
// appends nothing, when the loops are not such or the plane sweep could not
// split them soundly.
bool TriangulateRegion2(const std::vector<std::vector<Vector2>>& loops, std::vector<int>& triangles);

// Joins neighbouring triangles of a sweep split of the same outline into
// convex pieces of at most maxCorners corners (each shared diagonal is
// removed when both of its ends stay convex).  Pieces list their corner
// indices in the triangles' turning order.
void JoinConvexPieces2(const std::vector<Vector2>& points, const std::vector<int>& triangles, int maxCorners,
                       std::vector<std::vector<int>>& pieces);

// The convex pieces of a face's outline.  A piece lists corner numbers:
// 0 .. n-1 are the outline's corners, n + k is added[k], a place where the
// outline crosses itself, whose nearest corner of the outline is nearest[k].
struct FaceSplit2 {
    std::vector<std::vector<int>> pieces;
    std::vector<Vector2> added;
    std::vector<int> nearest;
};

// Splits the face whose outline is corners 0 .. n-1 into convex pieces of at
// most maxCorners corners that cover the region the outline winds round
// (see FindOutlineRegion2) exactly once, all turning the way the outline
// turns as a whole (its signed area).  Lengths within tolerance count as
// none: corners that close are one place, a corner that close to an edge of
// the region, and two grid steps more, lies on it (see FindOutlineRegion2).
// Every place of a corner on the region's edges is a corner of the pieces
// that meet there (never inside a piece's side); a corner on the straight
// way between its neighbours is one on a piece's side, never the middle of a
// piece whose corners lie on one line.  Answers false, and no piece, when
// the outline has no box, its coordinates are not numbers, or it encloses
// nothing.
bool SplitFaceOutline2(const std::vector<Vector2>& points, double tolerance, int maxCorners, FaceSplit2& split);
