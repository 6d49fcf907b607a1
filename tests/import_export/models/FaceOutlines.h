// Outlines of faces laid flat, as the face plane tests lay them into planes of their own, and the
// small conversions those tests share.
#pragma once

#include "core/Vector.h"
#include "objects/mesh/MeshBuilder.h"
#include "tests/support/Space3.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace dmxtest {

struct Flat {
    double x, y;
};

struct FlatOutline {
    const char* name;
    std::vector<Flat> corners;
    bool cancels;  // its area cancels: it has no winding of its own
};

// The outline's own turning in its plane: +1 counter-clockwise, -1 clockwise.
inline double Winding(const std::vector<Flat>& corners)
{
    double area = 0.0;
    for (size_t k = 0; k < corners.size(); ++k) {
        const Flat &a = corners[k], &b = corners[(k + 1) % corners.size()];
        area += a.x * b.y - a.y * b.x;
    }
    return area > 0.0 ? 1.0 : -1.0;
}

inline Point3 P(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

// The corner normals of a mesh's faces, keyed by the places of the face's corners (sorted) and of
// the corner, each place printed with `format` (three numbers): the same corners of two meshes
// of the same places key alike.
inline std::map<std::string, Point3> CornerNormalsByPlace(const PolyMesh& mesh, const char* format)
{
    auto place = [&mesh, format](int v) {
        const Vector3& p = mesh.point(v);
        char text[160];
        std::snprintf(text, sizeof text, format, p.x, p.y, p.z);
        return std::string(text) + ";";
    };
    std::map<std::string, Point3> normals;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        const MeshFace& f = mesh.face(i);
        if (!f.normalIndices)
            continue;
        std::vector<std::string> corners;
        for (int k = 0; k < f.count; ++k)
            corners.push_back(place(f.vertexIndices[k]));
        std::vector<std::string> sorted = corners;
        std::sort(sorted.begin(), sorted.end());
        std::string face;
        for (const std::string& c : sorted)
            face += c;
        for (int k = 0; k < f.count; ++k)
            normals[face + "@" + corners[static_cast<size_t>(k)]] = P(mesh.normal(f.normalIndices[k]));
    }
    return normals;
}

}  // namespace dmxtest
