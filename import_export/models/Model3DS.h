// 3D Studio files: the mesh-group record of the reader.
#pragma once

#include <string>

#include "core/Matrix4.h"
#include "objects/mesh/MeshBuilder.h"

// One 0x4100 mesh chunk being read: its mesh, the object name made unique in
// the scene, the name as the file holds it, the crease angle (-1: the
// caller's) and the 0x4160 matrix (used only where the keyframer places the
// mesh).  triangles maps the file's triangle numbers to the mesh's polygons
// (-1 for a dropped one).
struct Group3DS {
    PolyMesh mesh;
    std::string name = "3DS group";
    std::string fileName;
    double creaseAngle = -1.0;
    Matrix4 matrix = Matrix4::identity();
    qrqrArray<int> triangles{0, 100};

    Group3DS() = default;
    Group3DS(const Group3DS&) = default;
    Group3DS& operator=(const Group3DS& other) = default;
};
