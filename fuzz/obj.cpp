// Wavefront OBJ geometry: the first byte's low bit reads with the group,
// material and smoothing tables, its next bit through a transform; the rest is
// the file.  What was read then goes through what the program does next with
// a mesh: its polygons' references, planes and bounds, smoothing, and the
// copies into quadrangles and parts.
#include <new>

#include "core/Matrix4.h"
#include "fuzz/FuzzSupport.h"
#include "import_export/obj/ObjGeometry.h"

namespace {

void UseMesh(PolyMesh& mesh)
{
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        int kind = 0, part = 0, n = 0, nUV = 0, nNormals = 0, group = 0;
        const int *vertices = nullptr, *uvs = nullptr, *normals = nullptr;
        mesh.getPolygonRefs(i, &kind, &part, &n, &vertices, &nUV, &uvs, &nNormals, &normals, &group);
        mesh.polygonBounds(i);
        mesh.polygonPlane(i);
        mesh.isPolygonDegenerate(i, 1e-9);
    }
    mesh.computeSmoothingGroups(0.5);
    mesh.smoothNormals(0.5, false);
    PolyMesh quads;
    quadrangulate(mesh, quads, 4);
    PolyMesh part;
    extractPart(mesh, part, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string path = fuzz::WriteInput("model.obj", data + 1, size - 1);
    try {
        PolyMesh mesh;
        ObjNameTables tables;
        const Matrix4 turn = Matrix4::rotationEuler(0.3, -1.1, 2.0);
        if (ReadObjGeometry(mesh, (data[0] & 1) ? &tables : nullptr, path.c_str(),
                            (data[0] & 2) ? &turn : nullptr) == 0)
            UseMesh(mesh);
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
