// The region a closed outline winds round by the non-zero rule (a point lies
// in it when the outline goes round it a non-zero number of times), as loops
// of the outline's own corners and of the places where it crosses itself.
#pragma once

#include <vector>

#include "core/Vector.h"

struct OutlineRegion2 {
    // Every place a loop uses, on a square integer grid laid over the
    // outline's box (2^30 steps across its longer side): places 0 .. n-1 are
    // the outline's corners (a loop uses the first corner at a place),
    // n + k is crossings[k].
    std::vector<Vector2> grid;
    // Grid steps per unit of the outline's coordinates.
    double stepsPerUnit = 0.0;
    // The loops round the region: outer loops counter-clockwise on the
    // grid, holes clockwise; no loop crosses another or itself or passes a
    // place twice, and a corner of the outline lying on a loop's edge
    // (within the tolerance and two grid steps) is a corner of that loop.
    std::vector<std::vector<int>> loops;
    // The places where the outline crosses itself, in its coordinates, and
    // for each the corner of the outline nearest to it.
    std::vector<Vector2> crossings;
    std::vector<int> nearest;
};

// The region of the closed outline of corners 0 .. n-1.  Corners within
// tolerance of one another are one place; a corner within the tolerance and
// two grid steps more of an edge of the region (measured between the places
// rounded to the grid, each by up to half a step across and up) lies on it,
// so that a part of the region thinner than that vanishes: at a tolerance of
// 1e-9 of the box's longer side, as the model readers give, about 3.07 grid
// steps or 2.9e-9 of that side (a strip 3.0 steps wide at the foot of a comb
// is lost, one 3.2 steps wide kept).  Hairs, doubled edges and corners given
// twice enclose nothing and vanish; a loop gone round again counts once.
// Worked out in integer arithmetic (Clipper), which every crossing leaves
// exact.  False (and no loop) for an outline whose coordinates are not
// numbers, that has no box, or that walks its edges over and over other
// than as one loop gone round again (more than twice each, beyond a few
// hundred edges: a hostile outline Clipper would take minutes over); an
// outline that encloses nothing answers true with no loop.
bool FindOutlineRegion2(const std::vector<Vector2>& points, double tolerance, OutlineRegion2& region);
