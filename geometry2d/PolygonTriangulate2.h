// Splitting one outline in the plane into triangles and convex pieces made
// of its own corners: no corner is added, none is used twice along a piece.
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

// Splits the outline of a face, corners 0 .. n-1 in either orientation, into
// convex pieces of its corners, appended to pieces, turning the way the
// outline turns, that cover the area it encloses once.  Lengths within
// tolerance count as none: corners that close are one place, a corner that
// close to an edge lies on it.  The outline may touch itself: pass through
// one place more than once (two shapes meeting at a corner, a hole or a slit
// reached along a doubled edge, the same loop gone round again) or rest a
// corner on an edge.  Every place of a corner is a corner of a piece; a
// corner on the straight way between its neighbours is one on a piece's
// side, never the middle of a piece whose corners lie on one line.  An
// outline that crosses itself (two edges crossing in the middle of both),
// has no area, or that could not be cut so, gives false and no piece: such a
// face is kept as its corners draw it.
bool SplitFaceOutline2(const std::vector<Vector2>& points, double tolerance, int maxCorners,
                       std::vector<std::vector<int>>& pieces);
