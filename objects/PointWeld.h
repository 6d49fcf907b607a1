// Welding the points of a mesh that lie within a tolerance of one another, in time near linear in
// their number whichever way the mesh is turned and however many of them coincide: the weld of a
// model import (weldPoints) and the edge table's weld of an object's outline edges both go
// through it.
#pragma once

class MeshBuilder;

// Writes into standsFor[i], for each point i of the mesh (mesh.pointCount() entries), the point
// that stands for it: the smallest point of its chain, where every pair of points within the
// tolerance of each other (a distance at most the tolerance) is joined, and chains of such pairs
// join through (as weldPoints has it: each pair joins the earlier point, and chains of merges
// resolve to the first point of the chain).  A point that is within the tolerance of no other
// stands for itself.  So every point stands for a point no later than itself, and a point that
// stands for itself stands for no other.  A point with a coordinate that is not a finite number
// stands for itself and joins no other, and so does every point when the tolerance is below zero
// or no number.
//
// The pairs are found through a grid of cells narrower than the tolerance across: the points of
// one place are joined first (a fan of thousands of faces round one corner given once a face
// makes one place of it), the places of one cell lie within the tolerance of one another and join
// at once, and neighbouring cells are compared only while their points are not yet one chain.
void FindWeldedPoints(const MeshBuilder& mesh, double tolerance, int* standsFor);
