// The normals a model's faces are lit by, checked in 3D against the plane the test laid each
// face into: flat and tilted planes, faces of sizes 1e-6 to 1e9 moved far off the origin,
// faces whose area cancels (a twisted quad, a figure eight of equal lobes, balanced lobes) and
// a thin concave L.  A face's own plane, the convex split's pieces, the normals smoothed after
// the split and those each model reader makes all lie within a degree of that plane and face
// one way: the way the outline winds, or for a face whose area cancels the way its file's
// normals point.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/Plane.h"
#include "import_export/models/ModelCommon.h"
#include "tests/import_export/models/ModelFixture.h"
#include "tests/import_export/models/FaceOutlines.h"
#include "tests/support/Space3.h"

namespace {

using dmxtest::Flat;
using Outline = dmxtest::FlatOutline;
using dmxtest::P;
using dmxtest::Point3;
using dmxtest::Winding;

// The L 2 x 2 whose arms are w wide, counter-clockwise.
std::vector<Flat> ThinL(double w)
{
    return {{0, 0}, {2, 0}, {2, w}, {w, w}, {w, 2}, {0, 2}};
}

const std::vector<Outline>& Outlines()
{
    static const std::vector<Outline> outlines = {
        {"twisted quad", {{0, 0}, {4, 0}, {0, 2}, {4, 2}}, true},
        {"figure eight of equal lobes", {{1, 1}, {2, 0}, {1, -1}, {-1, 1}, {-2, 0}, {-1, -1}}, true},
        {"balanced lobes",
         {{0, 0}, {3, 1}, {3, -1}, {0, 0}, {1, 3}, {-1, 3}, {0, 0}, {-3, -1}, {-3, 1}, {0, 0}, {-1, -3}, {1, -3}},
         true},
        {"thin twisted quad", {{0, 0}, {4, 0}, {0, 1e-6}, {4, 1e-6}}, true},
        {"thin L", ThinL(1.5e-7), false},
        {"L", ThinL(0.5), false},
        {"clockwise comb", {{0, 0}, {0, 1}, {1, 1}, {1, 0.2}, {2, 0.2}, {2, 1}, {3, 1}, {3, 0}}, false},
    };
    return outlines;
}

// A plane of the test's own: the origin, two unit axes in it and its normal.
struct Space {
    Point3 origin, u, v, n;
    double size;
    Point3 at(const Flat& f) const
    {
        return {origin.x + size * (f.x * u.x + f.y * v.x), origin.y + size * (f.x * u.y + f.y * v.y),
                origin.z + size * (f.x * u.z + f.y * v.z)};
    }
};

Point3 Turned(double a, double b, const Point3& p)
{
    Point3 q{p.x, std::cos(a) * p.y - std::sin(a) * p.z, std::sin(a) * p.y + std::cos(a) * p.z};
    return {std::cos(b) * q.x - std::sin(b) * q.y, std::sin(b) * q.x + std::cos(b) * q.y, q.z};
}

// Flat (z = 0 through the origin) and random tilted planes, each at sizes 1e-6 to 1e9, the
// tilted ones moved ten sizes off the origin.
std::vector<Space> Spaces()
{
    std::vector<Space> spaces;
    std::mt19937 random(871);
    std::uniform_real_distribution<double> angle(-3.0, 3.0), offset(-10.0, 10.0);
    for (double size : {1e-6, 1e-3, 1.0, 50.0, 1e3, 1e6, 1e9}) {
        spaces.push_back({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, size});
        for (int k = 0; k < 4; ++k) {
            double a = angle(random), b = angle(random);
            Point3 origin{offset(random) * size, offset(random) * size, offset(random) * size};
            spaces.push_back(
                {origin, Turned(a, b, {1, 0, 0}), Turned(a, b, {0, 1, 0}), Turned(a, b, {0, 0, 1}), size});
        }
    }
    return spaces;
}

// The angle in degrees between a direction and the line of the plane's normal.
double DegreesOff(const Point3& direction, const Point3& normal)
{
    double c = std::fabs(Dot(dmxtest::Unit(direction), normal));
    return std::acos(std::min(1.0, c)) * 57.29577951308232;
}

// A mesh of the one face laid into the space, with one normal per corner when given.
PolyMesh FaceMesh(const Outline& outline, const Space& space, const Point3* normal = nullptr)
{
    PolyMesh mesh;
    std::vector<int> corners;
    for (const Flat& f : outline.corners) {
        Point3 p = space.at(f);
        corners.push_back(mesh.addPoint(Vector3(p.x, p.y, p.z)));
    }
    std::vector<int> normals(corners.size(), 0);
    if (normal)
        mesh.addNormal(Vector3(normal->x, normal->y, normal->z));
    int n = static_cast<int>(corners.size());
    mesh.addPolygon(MeshFaceKind, 0, n, corners.data(), 0, nullptr, normal ? n : 0,
                    normal ? normals.data() : nullptr, -1);
    return mesh;
}

// Checks the faces of a mesh against the space's plane: every face of three or more corners
// lies in it, faces along `facing` (+1 with the plane's normal, -1 against it; 0: all one
// way, whichever), and every normal a corner uses is within a degree of the plane's normal and
// points the way its face does (unless the normals are the file's, which may point either
// way).  `what` names the case.
void ExpectFacesInPlane(const PolyMesh& mesh, const Space& space, double facing, const std::string& what,
                        bool ownNormals = true)
{
    double way = facing;
    int faces = 0;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        const MeshFace& f = mesh.face(i);
        if (f.kind != MeshFaceKind || f.count < 3)
            continue;
        ++faces;
        Point3 sum{0, 0, 0};
        Point3 first = P(mesh.point(f.vertexIndices[0]));
        for (int k = 1; k + 1 < f.count; ++k) {
            Point3 c = Cross(Minus(P(mesh.point(f.vertexIndices[k])), first),
                             Minus(P(mesh.point(f.vertexIndices[k + 1])), first));
            sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
        }
        // Every corner, the places added where the outline crosses itself too, lies in the
        // plane but for the rounding its file gave it.
        for (int k = 0; k < f.count; ++k)
            EXPECT_LE(std::fabs(Dot(Minus(P(mesh.point(f.vertexIndices[k])), space.origin), space.n)),
                      1e-3 * space.size)
                << what << ": piece " << i << " corner " << k << " off the plane";
        double side = Dot(sum, space.n) > 0.0 ? 1.0 : -1.0;
        if (way == 0.0)
            way = side;
        EXPECT_EQ(side, way) << what << ": piece " << i << " faces the other way";
        EXPECT_LT(DegreesOff(sum, space.n), 1.0) << what << ": piece " << i << " off the plane";
        for (int k = 0; k < f.count && f.normalIndices; ++k) {
            int n = f.normalIndices[k];
            ASSERT_TRUE(n >= 0 && n < mesh.normalCount()) << what;
            Point3 normal = P(mesh.normal(n));
            ASSERT_GT(Length(normal), 0.5) << what << ": piece " << i << " uses a zero normal";
            EXPECT_LT(DegreesOff(normal, space.n), 1.0) << what << ": piece " << i << " corner " << k;
            if (ownNormals) {
                EXPECT_GT(Dot(normal, space.n) * side, 0.0) << what << ": piece " << i << " lit from behind";
            }
        }
    }
    EXPECT_GT(faces, 0) << what << ": no face left";
}

std::string Case(const Outline& outline, const Space& space)
{
    std::ostringstream s;
    s << outline.name << " at size " << space.size << " normal (" << space.n.x << ", " << space.n.y << ", "
      << space.n.z << ")";
    return s.str();
}

// How a file keeps a corner's places: as C's %.6g (six significant digits, as many programs
// write), %.6f (six decimals, as this program's OBJ writer) or as floats (3DS, LightWave).
struct Keeping {
    const char* name;
    double (*keep)(double);
    double size;      // the space's size: the outlines are four sizes across
    double distance;  // how far from the origin the face is moved, at most
};

double Printed(const char* format, double x)
{
    char text[64];
    std::snprintf(text, sizeof text, format, x);
    return std::strtod(text, nullptr);
}

const std::vector<Keeping>& Keepings()
{
    static const std::vector<Keeping> keepings = {
        {"six significant digits", [](double x) { return Printed("%.6g", x); }, 50.0, 2000.0},
        {"six decimals", [](double x) { return Printed("%.6f", x); }, 0.04, 0.1},
        {"floats far off", [](double x) { return static_cast<double>(static_cast<float>(x)); }, 50.0, 2000.0},
        {"floats", [](double x) { return static_cast<double>(static_cast<float>(x)); }, 0.04, 0.1},
    };
    return keepings;
}

// Random tilted planes moved up to `distance` off the origin (at least a quarter of it).
std::vector<Space> TiltedSpaces(double size, double distance, int count, unsigned seed)
{
    std::vector<Space> spaces;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> angle(-3.0, 3.0), offset(-1.0, 1.0);
    for (int k = 0; k < count; ++k) {
        double a = angle(random), b = angle(random);
        Point3 origin{offset(random), offset(random), offset(random)};
        double far = distance * (0.25 + 0.75 * std::fabs(offset(random))) / std::max(1e-9, Length(origin));
        origin = {origin.x * far, origin.y * far, origin.z * far};
        spaces.push_back(
            {origin, Turned(a, b, {1, 0, 0}), Turned(a, b, {0, 1, 0}), Turned(a, b, {0, 0, 1}), size});
    }
    return spaces;
}

// The faces whose area cancels, the L and the comb, their corners kept as files keep them in
// thirty random tilted planes each: the face's plane lies within a degree of the plane they were
// laid in, facing its winding where it has area; split and smoothed as the readers do, every
// piece, corner and normal lies in that plane, all facing one way.
TEST(FacePlane, FacesWhosePlacesAFileRoundedLieInTheirPlane)
{
    for (const Keeping& keeping : Keepings())
        for (const Space& space : TiltedSpaces(keeping.size, keeping.distance, 30, 5077))
            for (const Outline& outline : Outlines()) {
                if (std::string(outline.name).compare(0, 5, "thin ") == 0)
                    continue;  // narrower than the digits kept
                const std::string what = std::string(keeping.name) + ": " + Case(outline, space);
                PolyMesh mesh;
                std::vector<Vector3> corners;
                std::vector<int> numbers;
                for (const Flat& f : outline.corners) {
                    Point3 p = space.at(f);
                    corners.emplace_back(keeping.keep(p.x), keeping.keep(p.y), keeping.keep(p.z));
                    numbers.push_back(mesh.addPoint(corners.back()));
                }
                const int n = static_cast<int>(corners.size());
                // A face with area faces its winding whatever side it is given; one whose area
                // cancels has only the rounding of its places left in its sum, which may point
                // either way.
                for (double given : {1.0, -1.0}) {
                    Plane3 plane;
                    Vector3 side(given * space.n.x, given * space.n.y, given * space.n.z);
                    ASSERT_EQ(plane.setFromPolygon(corners.data(), n, side, PlaceRounding()), 0) << what;
                    EXPECT_LT(DegreesOff(P(plane.normal), space.n), 1.0) << what;
                    if (!outline.cancels) {
                        EXPECT_GT(Dot(P(plane.normal), space.n) * Winding(outline.corners), 0.0)
                            << what << " given " << given;
                    }
                }
                mesh.addPolygon(MeshFaceKind, 0, n, numbers.data(), 0, nullptr, 0, nullptr, -1);
                SplitConcaveFaces(mesh);
                mesh.smoothNormals(-1.0, false);
                ExpectFacesInPlane(mesh, space, outline.cancels ? 0.0 : Winding(outline.corners),
                                   "split and smoothed, " + what);
            }
}

TEST(FacePlane, AFacesPlaneIsItsCornersPlaneFacingItsWindingOrItsGivenSide)
{
    for (const Space& space : Spaces())
        for (const Outline& outline : Outlines()) {
            std::vector<Vector3> corners;
            for (const Flat& f : outline.corners) {
                Point3 p = space.at(f);
                corners.emplace_back(p.x, p.y, p.z);
            }
            const int n = static_cast<int>(corners.size());
            for (double given : {1.0, -1.0}) {
                Plane3 plane;
                Vector3 side(given * space.n.x, given * space.n.y, given * space.n.z);
                ASSERT_EQ(plane.setFromPolygon(corners.data(), n, side, PlaceRounding()), 0)
                    << Case(outline, space);
                // Far better than a degree: the corners lie in the plane but for the rounding
                // of their places, however thin the face.
                EXPECT_LT(DegreesOff(P(plane.normal), space.n), 1e-5) << Case(outline, space);
                double want = outline.cancels ? given : Winding(outline.corners);
                EXPECT_GT(Dot(P(plane.normal), space.n) * want, 0.0) << Case(outline, space) << " given " << given;
                // The plane passes through the corners.
                for (const Vector3& c : corners)
                    EXPECT_LE(std::fabs(plane.normal.dot(c) + plane.d), 1e-9 * space.size * (10 + 1))
                        << Case(outline, space);
            }
        }
}

TEST(FacePlane, TheSplitsPiecesAndTheNormalsSmoothedOverThemLieInTheFacesPlane)
{
    for (const Space& space : Spaces())
        for (const Outline& outline : Outlines()) {
            // Split in place and smoothed after, as the readers do.
            PolyMesh mesh = FaceMesh(outline, space);
            SplitConcaveFaces(mesh);
            mesh.smoothNormals(-1.0, false);
            ExpectFacesInPlane(mesh, space, outline.cancels ? 0.0 : Winding(outline.corners),
                               "split and smoothed: " + Case(outline, space));
            // Split by the callers that pass the file's normals, here against the winding: a
            // face whose area cancels faces them, any other keeps its winding however thin.
            Point3 against{-space.n.x * Winding(outline.corners), -space.n.y * Winding(outline.corners),
                           -space.n.z * Winding(outline.corners)};
            PolyMesh given = FaceMesh(outline, space, &against);
            const double way = outline.cancels ? -Winding(outline.corners) : Winding(outline.corners);
            PolyMesh pieces;
            ExtractConvexPolygons(given, pieces);
            ExpectFacesInPlane(pieces, space, way,
                               "extracted with normals against the winding: " + Case(outline, space), false);
            PolyMesh kept = FaceMesh(outline, space, &against);
            SplitConcaveFaces(kept);
            ExpectFacesInPlane(kept, space, way, "split with normals against the winding: " + Case(outline, space),
                               false);
        }
}

// The face of an outline as a model: an ObjectP in a scene, its corners laid into the space;
// split into convex pieces, as an import leaves it, when it has more corners than a format's
// faces may have.
ObjectP* FaceObject(SceneX& scene, const Outline& outline, const Space& space, size_t most)
{
    ObjectP* o = new ObjectP(&scene, "Face");
    o->polyMesh() = FaceMesh(outline, space);
    if (outline.corners.size() > most)
        SplitConcaveFaces(o->polyMesh());
    o->updateMesh(1);
    return o;
}

struct Format {
    const char* name;
    size_t most;  // corners a face of the format may have
    std::function<int(const char*, qrqrArray<SceneObject*>)> write;
    std::function<int(const char*, ImportScene&)> read;
};
// Each format whose reader makes normals (OBJ, 3DS, LightWave, DXF, C4D, FACT), with its
// writer and reader.
const std::vector<Format>& Formats()
{
    static const std::vector<Format> formats = {
        {"obj", 1000, [](const char* p, qrqrArray<SceneObject*> o) { return write_obj(p, o, 1, true, "\n"); },
         [](const char* p, ImportScene& in) { return read_obj(p, in.parent(), in.created); }},
        {"3ds", 3, [](const char* p, qrqrArray<SceneObject*> o) { return write_3ds(p, o, 30.0, false, 1); },
         [](const char* p, ImportScene& in) { return read_3ds(p, in.parent(), in.created, nullptr); }},
        {"lwo", 1000, [](const char* p, qrqrArray<SceneObject*> o) { return write_lwo(p, o, 30.0, false, 1); },
         [](const char* p, ImportScene& in) { return read_lwo(p, in.parent(), in.created, nullptr); }},
        {"dxf", 4, [](const char* p, qrqrArray<SceneObject*> o) { return write_dxf(p, o, true, 1, "\n"); },
         [](const char* p, ImportScene& in) { return read_dxf(p, in.parent(), in.created); }},
        {"c4d", 4, [](const char* p, qrqrArray<SceneObject*> o) { return write_c4d(p, o, 30.0, 1); },
         [](const char* p, ImportScene& in) { return read_c4d(p, in.parent(), in.created); }},
        {"fac", 4, [](const char* p, qrqrArray<SceneObject*> o) { return write_fact(p, o, 1); },
         [](const char* p, ImportScene& in) { return read_fact(p, in.parent(), in.created); }},
    };
    return formats;
}

class FacePlaneReaders : public ModelTest {};

// Each reader that makes normals (OBJ, 3DS, LightWave, DXF, C4D, FACT), reading the faces
// whose area cancels and the L as the writers of its format wrote them (the twisted quad whole
// where the format's faces may have four corners): its pieces face one way, and the normals it
// makes for every piece lie within a degree of the face's plane and face the piece's way.
TEST_F(FacePlaneReaders, EveryReaderMakesNormalsInTheFacesPlane)
{
    const std::vector<Format>& formats = Formats();
    // The shared plane of the reproducers: turned 37 degrees about x and 23 about z, moved by
    // 1000, faces 50 across; and one more.
    std::vector<Space> spaces = {
        {{1000, 1000, 1000},
         Turned(0.6458, 0.4014, {1, 0, 0}),
         Turned(0.6458, 0.4014, {0, 1, 0}),
         Turned(0.6458, 0.4014, {0, 0, 1}),
         50.0},
        {{-300, 20, 75},
         Turned(-1.2, 2.5, {1, 0, 0}),
         Turned(-1.2, 2.5, {0, 1, 0}),
         Turned(-1.2, 2.5, {0, 0, 1}),
         10.0},
    };
    // And as other programs place them: faces 200 across 500 to 2,000 units off the origin,
    // and 0.16 across near it, which the formats' digits and floats round.
    for (const Keeping& keeping : {Keepings()[0], Keepings()[1]})
        for (const Space& space : TiltedSpaces(keeping.size, keeping.distance, 3, 6343))
            spaces.push_back(space);
    for (const Format& format : formats)
        for (const Space& space : spaces)
            for (const Outline& outline : Outlines()) {
                if (std::string(outline.name).compare(0, 5, "thin ") == 0)
                    continue;  // narrower than the digits some formats keep
                const std::string what = std::string(format.name) + ": " + Case(outline, space);
                SceneX scene("faces");
                ObjectP* face = FaceObject(scene, outline, space, format.most);
                qrqrArray<SceneObject*> list(0, 10);
                list.append(face);
                std::string file = path(std::string("face.") + format.name);
                ImportScene in;
                testing::internal::CaptureStdout();
                const int written = format.write(file.c_str(), list);
                const int read = format.read(file.c_str(), in);
                testing::internal::GetCapturedStdout();
                ASSERT_EQ(written, 0) << what;
                ASSERT_EQ(read, 0) << what;
                ASSERT_EQ(in.count(), 1) << what;
                const PolyMesh& mesh = in.object(0)->polyMesh();
                ASSERT_GT(mesh.normalCount(), 0) << what << ": no normals made";
                // The readers move and turn a model into the scene's axes: the plane is the
                // object's world placement of the space.
                Matrix4 world = in.object(0)->worldMatrix();
                Matrix4 normals = world.inverse().transposed();
                for (int k = 0; k < 3; ++k)
                    normals.m[3][k] = normals.m[k][3] = 0.0;
                PolyMesh check;
                for (int i = 0; i < mesh.pointCount(); ++i)
                    check.addPoint(world.transformPoint(mesh.point(i)));
                for (int i = 0; i < mesh.normalCount(); ++i)
                    check.addNormal(NormalizeVector3(normals.transformPoint(mesh.normal(i))));
                for (int i = 0; i < mesh.polygonCount(); ++i) {
                    const MeshFace& f = mesh.face(i);
                    check.addPolygon(f.kind, f.part, f.count, f.vertexIndices, 0, nullptr,
                                     f.normalIndices ? f.count : 0, f.normalIndices, -1);
                }
                ExpectFacesInPlane(check, space, 0.0, what);
            }
}

}  // namespace

namespace {

// A model whose faces include one with its corners on a line (it draws nothing) is written
// back with no normal 0 0 0 that a face uses.
TEST_F(FacePlaneReaders, NoFaceIsWrittenWithAZeroNormal)
{
    std::string file = path("line.obj"), back = path("back.obj");
    ASSERT_TRUE(dmxtest::WriteFileText(file, "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 1 1 1\n"
                                             "f 1 2 3\nf 1 2 4\nf 4 5 1\nf 3 2 1 4\n"));
    ImportScene in;
    testing::internal::CaptureStdout();
    ASSERT_EQ(read_obj(file.c_str(), in.parent(), in.created), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(in.count(), 1);
    qrqrArray<SceneObject*> list(0, 10);
    list.append(in.object(0));
    ASSERT_EQ(write_obj(back.c_str(), list, 1, true, "\n"), 0);
    std::istringstream lines(dmxtest::ReadFileText(back));
    std::vector<Point3> normals;
    std::string line;
    int faces = 0;
    while (std::getline(lines, line)) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "vn") {
            Point3 n;
            s >> n.x >> n.y >> n.z;
            normals.push_back(n);
        } else if (key == "f") {
            ++faces;
            std::string corner;
            while (s >> corner) {
                size_t slash = corner.rfind('/');
                ASSERT_NE(slash, std::string::npos) << line;
                size_t n = static_cast<size_t>(std::atoi(corner.c_str() + slash + 1) - 1);
                ASSERT_LT(n, normals.size()) << line;
                EXPECT_GT(Length(normals[n]), 0.5) << "a zero normal in " << line;
            }
        }
    }
    EXPECT_EQ(faces, 4);
}

// The ellipsoid with and without its 40 triangles that draw nothing (two corners at one place),
// as each format writes and reads it: the corners of the real faces have the same normals.
TEST_F(FacePlaneReaders, EveryReaderLetsFacesThatDrawNothingTiltNoNormal)
{
    auto normalsOf = [this](const char* file, const Format& format) {
        std::map<std::string, Point3> normals;
        ImportScene model, back;
        const std::string source = std::string(DMX_TEST_DATA) + "/models/face_normals/" + file;
        const std::string written = path(std::string("ellipsoid.") + format.name);
        testing::internal::CaptureStdout();
        const bool read = read_obj(source.c_str(), model.parent(), model.created) == 0 && model.count() == 1;
        qrqrArray<SceneObject*> objects(0, 10);
        if (read)
            objects.append(model.object(0));
        const bool ok = read && format.write(written.c_str(), objects) == 0 &&
                        format.read(written.c_str(), back) == 0 && back.count() == 1;
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok) << format.name << ": " << file;
        if (!ok)
            return normals;
        return dmxtest::CornerNormalsByPlace(back.object(0)->polyMesh(), "%.3f %.3f %.3f");
    };
    for (const Format& format : Formats()) {
        const std::map<std::string, Point3> plain = normalsOf("ellipsoid-without-them.obj", format);
        const std::map<std::string, Point3> kept = normalsOf("ellipsoid-with-40-faces-on-a-line.obj", format);
        ASSERT_GT(plain.size(), 800u) << format.name;
        int differing = 0;
        for (const auto& [corner, normal] : plain) {
            auto other = kept.find(corner);
            ASSERT_NE(other, kept.end()) << format.name << ": a corner of a real face is gone: " << corner;
            const double turned = std::acos(
                std::min(1.0, Dot(dmxtest::Unit(normal), dmxtest::Unit(other->second))));
            differing += turned * 57.29577951308232 > 0.5 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << format.name << ": corner normals of real faces turned";
    }
}

// A FACT object whose faces are all dropped (here each encloses nothing) is dropped with them,
// as an OBJ group's is; one that brought no faces stays.
TEST_F(FacePlaneReaders, AFactObjectWhoseFacesAreAllDroppedIsGone)
{
    ObjectP* walked = new ObjectP(&scene, "Walked");
    PolyMesh& m = walked->polyMesh();
    for (const Vector3& p : {Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(4, 3, 0)})
        m.addPoint(p);
    const int back[4] = {0, 1, 2, 1};
    m.addPolygon(MeshFaceKind, 0, 4, back, 0, nullptr, 0, nullptr, -1);
    walked->updateMesh(1);
    std::string file = path("walked.fac");
    ASSERT_EQ(write_fact(file.c_str(), list({walked, cube()}), 1), 0);
    ImportScene in;
    testing::internal::CaptureStdout();
    ASSERT_EQ(read_fact(file.c_str(), in.parent(), in.created), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("dropped: it encloses nothing"), std::string::npos) << out;
    ASSERT_EQ(in.count(), 2) << out;  // the cube's two sections
    for (int i = 0; i < in.count(); ++i)
        EXPECT_GT(in.object(i)->polyMesh().polygonCount(), 0) << in.object(i)->name();
}

}  // namespace

namespace {

// A face without normals is shaded by its own plane: both fan triangles of a twisted quad (which
// turn opposite ways) get the one normal of the quad's plane.
TEST_F(FacePlaneReaders, BothFanTrianglesOfATwistedQuadAreShadedByItsPlane)
{
    const Outline& quad = Outlines().front();
    for (const Space& space : Spaces()) {
        if (space.size < 1e-3 || space.size > 1e6)
            continue;  // the shading works in the world's floats' digits
        ObjectP* o = FaceObject(scene, quad, space, 4);
        new MaterialX(&scene, "defaultMtl");
        ASSERT_EQ(o->polyMesh().face(0).normalIndices, nullptr);
        o->invalidate(WorldCacheStale);
        Point3 first{0, 0, 0};
        for (int fan = 0; fan < 2; ++fan) {
            ShadeRequest request;
            ShadeTriangle out;
            request.fan = fan;
            ASSERT_EQ(o->fillShadingTriangle(request, out), 0) << Case(quad, space);
            Point3 n = P(out.normalBase);
            ASSERT_GT(Length(n), 0.5) << Case(quad, space);
            EXPECT_LT(DegreesOff(n, space.n), 1.0) << Case(quad, space) << " fan " << fan;
            if (fan == 0)
                first = n;
            else
                EXPECT_GT(Dot(first, n), 0.0) << Case(quad, space) << ": the fan triangles are lit from two sides";
        }
        scene.deleteItem(o);
    }
}

}  // namespace
