// Copying mesh operations that need the 2D toolkit: convex extraction,
// unified corner vertices and point welding.
#pragma once

#include "geometry2d/Planar2.h"
#include "objects/mesh/MeshBuilder.h"

// Corner key {point, UV, normal} of unifyVertices; a missing index is -1.
struct VertexTripleKey final : public ListItem {
    int point = -1;
    int uv = -1;
    int normal = -1;

    VertexTripleKey() = default;
    VertexTripleKey(int p, int t, int n) : point(p), uv(t), normal(n) {}
    int compare(const ListItem& other) const override;
};

// Splits every polygon that is not strictly convex in its own plane into
// convex faces; polygons without a plane are dropped, and so are those that
// enclose nothing (counted in *empty when given).
int extractPolygon(const MeshBuilder& source, MeshBuilder& target, int* empty = nullptr);

// Replaces every face of the mesh that is not plainly convex (a fan from
// its first corner would draw it wrong) by convex faces that cover the
// region its outline winds round once (see SplitFaceOutline2), in its place
// and with its part, smoothing group and each corner's UV and normal; where
// the outline crosses itself a point is added, with the UV and normal of
// the corner nearest to it.  The face's plane is the one of
// Plane3::setFromPolygon (where the outline's area cancels, a twisted quad
// or a bow-tie, the plane that fits its corners best, facing the way the
// corners' normals point); the pieces face its way, and a corner whose
// normal is zero takes the plane's.  A face whose edges all cancel (hairs, doubled edges, a
// loop walked back) encloses nothing and is dropped, counted in *empty when
// given.  Convex faces, lines, point sets and faces without a plane stay as
// they are.  Answers the number of faces split (0 with nothing dropped: the
// mesh is as it was).
int SplitConcaveFaces(PolyMesh& mesh, int* empty = nullptr);

// One vertex per distinct (point, UV, normal) corner of the faces of three
// or more corners; the three target lists have equal lengths.
int unifyVertices(const MeshBuilder& source, MeshBuilder& target);

// Merges points within the tolerance of one another, chains of them into
// their first point (FindWeldedPoints); every polygon comes out as a face
// without repeated neighbouring corners.
int weldPoints(const MeshBuilder& source, MeshBuilder& target, double tolerance);

// The names the importers and exporters use.
inline int ExtractConvexPolygons(const MeshBuilder& s, MeshBuilder& t, int* empty = nullptr)
{
    return extractPolygon(s, t, empty);
}
inline int UnifyCornerVertices(const MeshBuilder& s, MeshBuilder& t)
{
    return unifyVertices(s, t);
}
inline int FanSplitPolygons(const MeshBuilder& s, MeshBuilder& t, int n)
{
    return quadrangulate(s, t, n);
}
inline int ExtractMeshPart(const MeshBuilder& s, MeshBuilder& t, int part)
{
    return extractPart(s, t, part);
}
