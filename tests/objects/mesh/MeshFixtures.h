// Small meshes shared by the mesh tests.
#pragma once

#include "objects/mesh/MeshBuilder.h"

#include <vector>

// Builds small meshes from plain index lists and reads a face's corners back as a vector; the
// shapes add their points first, since faces name them by index.
inline int AddFace(MeshBuilder& mesh, std::vector<int> v, int part = 0, int kind = 0)
{
    return mesh.addPolygon(kind, part, static_cast<int>(v.size()), v.data(), 0, nullptr, 0, nullptr, -1);
}

// The unit cube from -1 to 1: points 0..7 at (+-1, +-1, +-1), six outward quads.
inline void MakeCube(PolyMesh& mesh)
{
    const double c[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                            {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    // The mesh must come in empty, because the faces below name points 0 to 7 outright.
    for (auto& p : c)
        mesh.addPoint(Vector3(p[0], p[1], p[2]));
    // Corner order sets the facing: 4, 5, 6 run along +x then +y, whose cross product is +z,
    // outward.
    AddFace(mesh, {4, 5, 6, 7});
    AddFace(mesh, {1, 0, 3, 2});
    AddFace(mesh, {7, 6, 2, 3});
    AddFace(mesh, {0, 1, 5, 4});
    AddFace(mesh, {5, 1, 2, 6});
    AddFace(mesh, {0, 4, 7, 3});
}

// A regular n-gon of radius 1 in the z = 0 plane, counter-clockwise.
inline void MakeRegularPolygon(PolyMesh& mesh, int n, bool withLists = false)
{
    std::vector<int> v;
    for (int k = 0; k < n; ++k) {
        double a = 6.283185307179586 * k / n;
        v.push_back(mesh.addPoint(Vector3(std::cos(a), std::sin(a), 0.0)));
        // One entry per point keeps the three lists in step, so on an empty mesh v can index them
        // all.
        if (withLists) {
            mesh.addUV(Vector3(k, 0, 0));
            mesh.addNormal(Vector3(0, 0, 1));
        }
    }
    if (withLists)
        mesh.addPolygon(0, 0, n, v.data(), n, v.data(), n, v.data(), -1);
    else
        AddFace(mesh, v);
}

inline std::vector<int> Corners(const MeshBuilder& mesh, int i)
{
    PolygonCopy p;
    p.read(mesh, i);
    return std::vector<int>(p.vertices.data(), p.vertices.data() + p.count);
}
