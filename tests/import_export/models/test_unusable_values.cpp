// Points, normals and texture coordinates that are not numbers, or too large
// for the renderer's float arithmetic, in every model format: the faces that
// use them are dropped, the rest of the model comes in, and one console line
// counts them.
#include <cmath>
#include <limits>

#include "import_export/models/ModelCommon.h"
#include "tests/import_export/models/ModelFixture.h"

namespace {

class UnusableValues : public ModelTest {
protected:
    // The fixture's cube, and a triangle beside it whose first point is bad.
    ObjectP* cubeAndTriangle(const Vector3& bad)
    {
        ObjectP* o = cube("Piece");
        PolyMesh& m = o->polyMesh();
        const int t[3] = {m.addPoint(bad), m.addPoint(Vector3(3, 0, 0)), m.addPoint(Vector3(3, 1, 0))};
        m.addPolygon(0, 0, 3, t, 0, nullptr, 0, nullptr, -1);
        return o;
    }

    struct Read {
        int faces = 0;
        bool usable = true;  // every point kept is finite and within the limit
        std::string console;
    };
    static Read Counted(const std::function<int(ImportScene&)>& read)
    {
        ImportScene in;
        Read r;
        testing::internal::CaptureStdout();
        EXPECT_EQ(read(in), 0);
        r.console = testing::internal::GetCapturedStdout();
        for (int i = 0; i < in.count(); ++i) {
            const PolyMesh& m = in.object(i)->polyMesh();
            r.faces += FaceCount(m);
            for (int p = 0; p < m.pointCount(); ++p)
                for (double v : {m.point(p).x, m.point(p).y, m.point(p).z})
                    r.usable = r.usable && std::fabs(v) <= kLargestModelValue;
        }
        return r;
    }
};

struct ModelFormat {
    const char* extension;
    std::function<int(const char*, const qrqrArray<SceneObject*>&)> write;
    std::function<int(const char*, ImportScene&)> read;
};

// Each writer puts the bad point into its file as it is (FACT's reals turn
// it into an infinity); each reader drops the triangle and keeps the cube.
TEST_F(UnusableValues, EveryReaderDropsTheFacesOfABadPointAndSaysSo)
{
    const ModelFormat formats[] = {
        {"obj", [](const char* p, const qrqrArray<SceneObject*>& l) { return write_obj(p, l, 1, false, "\n"); },
         [](const char* p, ImportScene& in) { return read_obj(p, in.parent(), in.created); }},
        {"dxf", [](const char* p, const qrqrArray<SceneObject*>& l) { return write_dxf(p, l, false, 1, "\n"); },
         [](const char* p, ImportScene& in) { return read_dxf(p, in.parent(), in.created); }},
        {"3ds", [](const char* p, const qrqrArray<SceneObject*>& l) { return write_3ds(p, l, 40.0, false, 1); },
         [](const char* p, ImportScene& in) { return read_3ds(p, in.parent(), in.created, nullptr); }},
        {"lwo", [](const char* p, const qrqrArray<SceneObject*>& l) { return write_lwo(p, l, 40.0, false, 1); },
         [](const char* p, ImportScene& in) { return read_lwo(p, in.parent(), in.created, nullptr); }},
        {"c4d", [](const char* p, const qrqrArray<SceneObject*>& l) { return write_c4d(p, l, 40.0, 1); },
         [](const char* p, ImportScene& in) { return read_c4d(p, in.parent(), in.created); }},
        {"fac", [](const char* p, const qrqrArray<SceneObject*>& l) { return write_fact(p, l, 1); },
         [](const char* p, ImportScene& in) { return read_fact(p, in.parent(), in.created); }},
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
    const Vector3 bads[] = {Vector3(nan, 0.5, 0.5), Vector3(0.5, inf, -0.5), Vector3(0.5, 0.5, -1e30)};
    for (const ModelFormat& f : formats) {
        SCOPED_TRACE(f.extension);
        const std::string good = path(std::string("good.") + f.extension);
        ASSERT_EQ(f.write(good.c_str(), list({cube("Plain")})), 0);
        const Read plain = Counted([&](ImportScene& in) { return f.read(good.c_str(), in); });
        ASSERT_GT(plain.faces, 0);
        EXPECT_EQ(plain.console.find("dropped"), std::string::npos) << plain.console;
        for (const Vector3& bad : bads) {
            SCOPED_TRACE(Format("%g %g %g", bad.x, bad.y, bad.z));
            const std::string file = path(std::string("bad.") + f.extension);
            ObjectP* piece = cubeAndTriangle(bad);
            ASSERT_EQ(f.write(file.c_str(), list({piece})), 0);
            scene.deleteItem(piece);
            const Read r = Counted([&](ImportScene& in) { return f.read(file.c_str(), in); });
            EXPECT_EQ(r.faces, plain.faces);
            EXPECT_TRUE(r.usable);
            EXPECT_NE(r.console.find(std::string("Model import warning: 1 face of bad.") + f.extension +
                                     " dropped: it uses "
                                     "a point, normal or texture coordinate that is not a number or lies past "
                                     "1e+12.\n"),
                      std::string::npos)
                << r.console;
        }
    }
}

// An OBJ file as the issue's: a plain box, and faces that use a point, a
// texture coordinate and a normal that are no numbers or too large.
TEST_F(UnusableValues, ObjFacesOfBadPointsUVsAndNormalsAreDroppedTheBoxStays)
{
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += Format("v %d %d %d\n", i & 1, (i >> 1) & 1, (i >> 2) & 1);
    text += "v nan inf -0.5\nvt 0 0\nvt nan 0\nvn 0 0 1\nvn 1e300 0 0\n";
    text += "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";
    text += "f 9 1 2\nf 1/2 2/1 3/1\nf 1//2 2//1 3//1\n";
    const std::string file = path("box.obj");
    ASSERT_TRUE(dmxtest::WriteFileText(file, text));
    ImportScene in;
    testing::internal::CaptureStdout();
    ASSERT_EQ(read_obj(file.c_str(), in.parent(), in.created), 0);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("Model import warning: 3 faces of box.obj dropped: they use"), std::string::npos)
        << console;
    ASSERT_EQ(in.count(), 1);
    const PolyMesh& m = in.object(0)->polyMesh();
    EXPECT_EQ(FaceCount(m), 6);
    EXPECT_EQ(m.pointCount(), 8);
    for (int i = 0; i < m.normalCount(); ++i)
        EXPECT_TRUE(std::isfinite(m.normal(i).x) && std::isfinite(m.normal(i).y) && std::isfinite(m.normal(i).z));
    const Box3 box = in.object(0)->worldBounds(1);
    EXPECT_NEAR(box.x.max - box.x.min, 1.0, 1e-9);
    EXPECT_NEAR(box.y.max - box.y.min, 1.0, 1e-9);
}

}  // namespace
