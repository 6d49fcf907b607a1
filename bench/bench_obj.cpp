// Reading one large OBJ model against assimp.  The model is a wavy grid of
// 500 x 500 quads split into 500,000 triangles, with a texture vertex and a
// normal at every point, written here into a temporary folder.  Our side
// reads it with the OBJ geometry reader (into a mesh) and with the OBJ model
// import (into scene objects, which also groups faces for smoothing); assimp
// reads it without post-processing, and with its smooth normals (the peer of
// the model import).  After a warm-up run of each, the four readers run in
// turn seven times; prints the medians and their ratios.
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "import_export/models/ModelFormats.h"
#include "import_export/obj/ObjGeometry.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "scene/SceneX.h"
#include "tests/support/TempFolder.h"

namespace {

using bench::Median;
using bench::Ms;

const int kSide = 500;  // quads a side

bool WriteGrid(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    std::fprintf(f, "# %d x %d quads as triangles\ng grid\n", kSide, kSide);
    const int n = kSide + 1;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            double x = i * 0.01, y = j * 0.01;
            std::fprintf(f, "v %f %f %f\n", x, y, 0.1 * std::sin(x * 7.0) * std::cos(y * 5.0));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            std::fprintf(f, "vt %f %f\n", static_cast<double>(i) / kSide, static_cast<double>(j) / kSide);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            double x = i * 0.01, y = j * 0.01;
            double dx = 0.7 * std::cos(x * 7.0) * std::cos(y * 5.0),
                   dy = -0.5 * std::sin(x * 7.0) * std::sin(y * 5.0);
            double len = std::sqrt(dx * dx + dy * dy + 1.0);
            std::fprintf(f, "vn %f %f %f\n", -dx / len, -dy / len, 1.0 / len);
        }
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            int a = j * n + i + 1, b = a + 1, c = a + n + 1, d = a + n;
            std::fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c);
            std::fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, c, c, c, d, d, d);
        }
    return std::fclose(f) == 0;
}

// Triangles of our geometry reader's mesh, or -1.
long OurGeometry(const std::string& path)
{
    PolyMesh mesh;
    if (ReadObjGeometry(mesh, nullptr, path.c_str()) != 0)
        return -1;
    return mesh.polygonCount();
}

// Triangles of the objects the model import makes, or -1.
long OurModel(const std::string& path)
{
    SceneX scene("import");
    new MaterialX(&scene, "defaultMtl");
    new ObjectXStyle(&scene, "defaultObjXStyle", StyleAllParts);
    SceneItemList created(0, 10);
    if (read_obj(path.c_str(), scene.root(), created) != 0)
        return -1;
    long faces = 0;
    for (int i = 0; i < created.count(); ++i)
        faces += static_cast<ObjectP*>(created.item(i))->polyMesh().polygonCount();
    return faces;
}

// Triangles of assimp's scene, or -1.
long AssimpRead(const std::string& path, unsigned flags)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, flags);
    if (!scene)
        return -1;
    long faces = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        faces += scene->mMeshes[m]->mNumFaces;
    return faces;
}

}  // namespace

int main()
{
    RegisterMaterialClasses();
    RegisterObjectClasses();
    RegisterObjectXClasses();
    dmxtest::TempFolder folder("dmx-bench-obj-");
    std::string path = folder.file("grid.obj");
    if (folder.path().empty() || !WriteGrid(path)) {
        std::printf("cannot write %s\n", path.c_str());
        return 1;
    }
    long counts[4] = {OurGeometry(path), OurModel(path), AssimpRead(path, 0),
                      AssimpRead(path, aiProcess_GenSmoothNormals)};  // warm-up
    std::vector<double> geometry, model, assimp, smoothing;
    for (int run = 0; run < 7; ++run) {
        geometry.push_back(Ms([&] { counts[0] = OurGeometry(path); }));
        model.push_back(Ms([&] { counts[1] = OurModel(path); }));
        assimp.push_back(Ms([&] { counts[2] = AssimpRead(path, 0); }));
        smoothing.push_back(Ms([&] { counts[3] = AssimpRead(path, aiProcess_GenSmoothNormals); }));
    }
    double g = Median(geometry), m = Median(model), a = Median(assimp), s = Median(smoothing);
    std::printf("OBJ grid, %d x %d quads as triangles (triangles read: %ld ours, %ld model import, %ld assimp)\n",
                kSide, kSide, counts[0], counts[1], counts[2]);
    std::printf("assimp, no post-processing:       %8.1f ms\n", a);
    std::printf("assimp, with smooth normals:      %8.1f ms\n", s);
    std::printf("our OBJ geometry reader (a mesh): %8.1f ms (%.2f x assimp)\n", g, g / a);
    std::printf("our OBJ model import (objects):   %8.1f ms (%.2f x assimp with smooth normals)\n", m, m / s);
    return 0;
}
