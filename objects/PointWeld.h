// Welding the points of a mesh that lie within a tolerance of one another, in time in proportion
// to their number whichever way the mesh is turned: the weld of a model import (weldPoints) and
// the edge table's weld of an object's outline edges both go through it.
#pragma once

class MeshBuilder;

// Writes into standsFor[i], for each point i of the mesh (mesh.pointCount() entries), the point
// that stands for it: the earliest kept point within the tolerance of it (a distance at most the
// tolerance), or i itself, which is then kept.  Points that are all within the tolerance of one
// another, coincident points first of all, so all join the earliest of them; a chain of points
// each within the tolerance of the next is not welded through, and a point within the tolerance
// of two kept points joins the earlier.  A point with a coordinate that is not a finite number
// stands for itself and joins no other, and so does every point when the tolerance is below zero
// or no number.
void FindWeldedPoints(const MeshBuilder& mesh, double tolerance, int* standsFor);
