// Wavefront OBJ geometry: the first byte's low bit reads with the group,
// material and smoothing tables, the rest is the file.
#include <new>

#include "fuzz/FuzzSupport.h"
#include "import_export/obj/ObjGeometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string path = fuzz::WriteInput("model.obj", data + 1, size - 1);
    try {
        PolyMesh mesh;
        ObjNameTables tables;
        ReadObjGeometry(mesh, (data[0] & 1) ? &tables : nullptr, path.c_str());
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
