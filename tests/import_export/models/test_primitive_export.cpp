// Primitive objects (a sphere and a cube built from their settings, never
// built before the export) written by every model writer at both qualities,
// read back by our readers and by assimp.
#include <algorithm>
#include <array>

#include "tests/import_export/models/ModelFixture.h"

namespace {

struct Format {
    const char* ext;
    bool triangles;  // the file holds triangles only
    bool assimp;     // assimp reads the format
    int (*write)(const char* path, qrqrArray<SceneObject*> objects, int quality);
    int (*read)(const char* path, ImportScene& in);
};

const Format kFormats[] = {
    {"lwo", false, true,
     [](const char* p, qrqrArray<SceneObject*> o, int q) { return write_lwo(p, o, 40.0, true, q); },
     [](const char* p, ImportScene& in) { return read_lwo(p, in.parent(), in.created, nullptr); }},
    {"3ds", true, true,
     [](const char* p, qrqrArray<SceneObject*> o, int q) { return write_3ds(p, o, 40.0, true, q); },
     [](const char* p, ImportScene& in) { return read_3ds(p, in.parent(), in.created, nullptr); }},
    {"obj", false, true,
     [](const char* p, qrqrArray<SceneObject*> o, int q) { return write_obj(p, o, q, true, "\n"); },
     [](const char* p, ImportScene& in) { return read_obj(p, in.parent(), in.created); }},
    {"dxf", false, true,
     [](const char* p, qrqrArray<SceneObject*> o, int q) { return write_dxf(p, o, true, q, "\n"); },
     [](const char* p, ImportScene& in) { return read_dxf(p, in.parent(), in.created); }},
    {"c4d", false, false, [](const char* p, qrqrArray<SceneObject*> o, int q) { return write_c4d(p, o, 40.0, q); },
     [](const char* p, ImportScene& in) { return read_c4d(p, in.parent(), in.created); }},
    {"fac", false, false, [](const char* p, qrqrArray<SceneObject*> o, int q) { return write_fact(p, o, q); },
     [](const char* p, ImportScene& in) { return read_fact(p, in.parent(), in.created); }},
};

// The extents of a box, smallest first (the formats map the axes).
std::array<double, 3> SortedExtents(const Box3& box)
{
    std::array<double, 3> e = {box.x.max - box.x.min, box.y.max - box.y.min, box.z.max - box.z.min};
    std::sort(e.begin(), e.end());
    return e;
}

class PrimitiveExport : public ModelTest {
protected:
    // A primitive as a command leaves it before anything draws it: type and
    // sizes set, no mesh built yet.
    ObjectP* primitive(int type)
    {
        ObjectP* o = new ObjectP(&scene, type == PrimitiveSphere ? "Ball" : "Box");
        o->setPrimitiveType(type);
        o->setPrimVal1(50.0);
        if (type == PrimitiveCube) {
            o->setPrimVal2(30.0);
            o->setPrimVal3(20.0);
        }
        return o;
    }
};

TEST_F(PrimitiveExport, EveryWriterWritesTheMeshOfAnUnbuiltPrimitiveAtEitherQuality)
{
    for (const Format& format : kFormats)
        for (int quality : {0, 1})
            for (int type : {PrimitiveSphere, PrimitiveCube}) {
                SCOPED_TRACE(std::string(format.ext) + " quality " + std::to_string(quality) + " type " +
                             std::to_string(type));
                ObjectP* o = primitive(type);
                std::string file = path("prim" + std::to_string(quality) + std::to_string(type) + "." +
                                        format.ext);
                ASSERT_EQ(format.write(file.c_str(), list({o}), quality), 0);

                // What the writer was given: the primitive at that quality.
                const PolyMesh& mesh = *o->mesh(quality, nullptr);
                ASSERT_GT(FaceCount(mesh), 0);
                Box3 expected;
                int triangles = 0;
                for (int i = 0; i < mesh.pointCount(); ++i)
                    expected.extendByPoint(mesh.point(i));
                for (int i = 0; i < mesh.polygonCount(); ++i)
                    triangles += mesh.face(i).count - 2;

                ImportScene in;
                ASSERT_EQ(format.read(file.c_str(), in), 0);
                ASSERT_GT(in.count(), 0);
                int faces = 0;
                Box3 got;
                for (int i = 0; i < in.count(); ++i) {
                    const PolyMesh& m = in.object(i)->polyMesh();
                    faces += FaceCount(m);
                    for (int k = 0; k < m.pointCount(); ++k)
                        got.extendByPoint(in.object(i)->worldMatrix().transformPoint(m.point(k)));
                }
                // Triangle files lose the sphere's collapsed pole triangles.
                if (format.triangles)
                    EXPECT_GT(faces, triangles / 2);
                else
                    EXPECT_EQ(faces, FaceCount(mesh));
                std::array<double, 3> want = SortedExtents(expected), have = SortedExtents(got);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(have[k], want[k], 1e-3 * want[2]) << "extent " << k;

                if (format.assimp && HaveAssimp()) {
                    AssimpCounts a = AssimpInfo(file);
                    EXPECT_EQ(a.faces, format.triangles ? triangles : FaceCount(mesh));
                    EXPECT_GE(a.vertices, mesh.pointCount() / 2);
                }
            }
}

}  // namespace
