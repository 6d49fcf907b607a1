// Faces read back from files that keep their corners' places with the digits other programs
// write (three or four decimals, five to seven significant digits, six decimals, floats), at
// sizes 0.01 to 1,000 units and up to a million units off the origin: the convex pieces a
// reader makes and the normals it gives them lie in the plane the face was laid in and face one
// way, also for faces whose area cancels (a figure eight of equal lobes, a twisted quad), whose
// sum of corners is nothing but the rounding of their places.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/import_export/models/ModelFixture.h"
#include "tests/import_export/models/FaceOutlines.h"
#include "tests/support/Space3.h"

namespace {

using dmxtest::Flat;
using Outline = dmxtest::FlatOutline;
using dmxtest::P;
using dmxtest::Point3;
using dmxtest::Winding;

const std::vector<Outline>& Outlines()
{
    static const std::vector<Outline> outlines = {
        {"eight", {{1, 1}, {2, 0}, {1, -1}, {-1, 1}, {-2, 0}, {-1, -1}}, true},
        {"twisted quad", {{0, 0}, {4, 0}, {0, 2}, {4, 2}}, true},
        {"convex quad", {{-2, -1.5}, {2, -1}, {1.5, 1.5}, {-1.5, 2}}, false},
        {"clockwise L", {{0, 0}, {0, 4}, {1.5, 4}, {1.5, 1.5}, {4, 1.5}, {4, 0}}, false},
    };
    return outlines;
}

// A plane of the test's own: its origin, two unit axes in it and its normal (u x v); outlines are
// laid in it `size` across.
struct Space {
    Point3 origin, u, v, n;
    double size;
    Point3 at(const Flat& f) const
    {
        const double s = size / 4.0;
        return {origin.x + s * (f.x * u.x + f.y * v.x), origin.y + s * (f.x * u.y + f.y * v.y),
                origin.z + s * (f.x * u.z + f.y * v.z)};
    }
};

Point3 RandomDirection(std::mt19937& random)
{
    std::normal_distribution<double> normal;
    Point3 d{normal(random), normal(random), normal(random)};
    return dmxtest::Unit(d);
}

// Planes of random tilt whose origins lie `distance` off the world's origin in random directions.
std::vector<Space> TiltedSpaces(double size, double distance, int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Space> spaces;
    for (int k = 0; k < count; ++k) {
        Point3 away = RandomDirection(random);
        Point3 n = RandomDirection(random), r = RandomDirection(random);
        Point3 u = dmxtest::Unit(Minus(r, {n.x * Dot(r, n), n.y * Dot(r, n), n.z * Dot(r, n)}));
        Point3 v = Cross(n, u);
        spaces.push_back({{away.x * distance, away.y * distance, away.z * distance}, u, v, n, size});
    }
    return spaces;
}

// How a file keeps a place: printed in an OBJ file with a C format, or as a LightWave file's
// floats (no format).
struct Keeping {
    const char* format;
    const char* name() const { return format ? format : "floats"; }
};

const std::vector<Keeping>& Keepings()
{
    static const std::vector<Keeping> keepings = {{"%.3f"}, {"%.4f"}, {"%.5g"}, {"%.6g"},
                                                  {"%.6f"}, {"%.7g"}, {nullptr}};
    return keepings;
}

// The most the keeping moves a place of magnitude x: half the step between the values it holds
// there (0.5 * 10^-N for %.Nf, 0.5 * 10^(floor(log10 x) - N + 1) for %.Ng, half a float's last
// bit).
double HalfStep(const char* format, double x)
{
    if (!format)
        return std::ldexp(1.0, std::ilogb(x) - 24);
    const int digits = std::atoi(format + 2);
    if (format[std::strlen(format) - 1] == 'f')
        return 0.5 * std::pow(10.0, -digits);
    return 0.5 * std::pow(10.0, std::floor(std::log10(x)) - digits + 1);
}

// The digits leave a face its shape where a place of the largest magnitude a corner has (the
// distance and two sizes) moves no more than 1e-4 of the face's size: its plane is then
// determined to far better than a degree, and a corner stays within 1e-3 of the size of it.
bool KeepsItsShape(const char* format, double size, double distance)
{
    return HalfStep(format, distance + 2.0 * size) <= 1e-4 * size;
}

// The angle in degrees between two directions.
double Degrees(const Point3& a, const Point3& b)
{
    const double c = Dot(dmxtest::Unit(a), dmxtest::Unit(b));
    return std::acos(std::max(-1.0, std::min(1.0, c))) * 57.29577951308232;
}

// The angle in degrees between a direction and the line of a normal.
double DegreesOffTheLine(const Point3& direction, const Point3& normal)
{
    const double d = Degrees(direction, normal);
    return std::min(d, 180.0 - d);
}

// What went wrong in one row of the table.
struct Tally {
    int faces = 0, lost = 0;                        // faces not read back, or with no piece
    int pieces = 0, piecesOff = 0, cornersOff = 0;  // pieces more than a degree off; corners off the plane
    int againstWinding = 0, twoWays = 0;            // plain faces turned; cancelling faces facing two ways
    int normals = 0, normalsOff = 0, behind = 0, zero = 0, unlit = 0;  // unlit: pieces given no normal
    double worstPiece = 0.0, worstNormal = 0.0, worstCorner = 0.0;     // degrees; sizes
    std::map<std::string, int> wrong;                                  // faces wrong, by outline

    bool bad() const { return !wrong.empty(); }
    std::string text() const
    {
        std::ostringstream s;
        s << faces << " faces, wrong:";
        const char* comma = "";
        for (const auto& [name, count] : wrong) {
            s << comma << " " << name << " " << count;
            comma = ",";
        }
        auto item = [&s](int count, const char* what) {
            if (count > 0)
                s << "; " << count << " " << what;
        };
        item(lost, "lost");
        s << "; pieces " << piecesOff << "/" << pieces << " more than a degree off (worst " << worstPiece << ")";
        s << "; normals " << normalsOff << "/" << normals << " more than a degree off (worst " << worstNormal
          << ")";
        item(behind, "normals pointing against their piece");
        item(zero, "zero or missing normals");
        item(unlit, "pieces given no normals");
        if (cornersOff > 0)
            s << "; " << cornersOff << " corners off the plane (worst " << worstCorner << " sizes)";
        item(againstWinding, "plain faces' pieces against their winding");
        item(twoWays, "cancelling faces facing two ways");
        return s.str();
    }
};

// Checks the faces of an object read back, in the world's space, against the space the outline
// was laid in: every piece of three or more corners lies in its plane within 1e-3 of its size,
// its sum of corners within a degree of its normal, all facing one way (a plain outline's
// winding); every normal a corner uses is within a degree of the plane's normal, pointing the
// way its piece faces.  Adds what is wrong to the tally.
void CheckFace(ObjectP* object, const Space& space, const Outline& outline, Tally& t)
{
    const PolyMesh& mesh = object->polyMesh();
    const Matrix4 world = object->worldMatrix();
    Matrix4 normals = world.inverse().transposed();
    for (int k = 0; k < 3; ++k)
        normals.m[3][k] = normals.m[k][3] = 0.0;
    const Tally before = t;
    double way = outline.cancels ? 0.0 : Winding(outline.corners);
    int pieces = 0;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        const MeshFace& f = mesh.face(i);
        if (f.kind != MeshFaceKind || f.count < 3)
            continue;
        ++pieces;
        ++t.pieces;
        std::vector<Point3> corners;
        for (int k = 0; k < f.count; ++k)
            corners.push_back(P(world.transformPoint(mesh.point(f.vertexIndices[k]))));
        for (const Point3& c : corners) {
            const double off = std::fabs(Dot(Minus(c, space.origin), space.n)) / space.size;
            t.worstCorner = std::max(t.worstCorner, off);
            t.cornersOff += off > 1e-3 ? 1 : 0;
        }
        Point3 sum{0, 0, 0};
        for (size_t k = 1; k + 1 < corners.size(); ++k) {
            const Point3 c = Cross(Minus(corners[k], corners[0]), Minus(corners[k + 1], corners[0]));
            sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
        }
        const double off = Length(sum) > 0.0 ? DegreesOffTheLine(sum, space.n) : 90.0;
        t.worstPiece = std::max(t.worstPiece, off);
        t.piecesOff += off >= 1.0 ? 1 : 0;
        const double side = Dot(sum, space.n) > 0.0 ? 1.0 : -1.0;
        if (way == 0.0)
            way = side;
        if (side != way)
            ++(outline.cancels ? t.twoWays : t.againstWinding);
        if (!f.normalIndices) {
            ++t.unlit;
            continue;
        }
        for (int k = 0; k < f.count; ++k) {
            ++t.normals;
            // The reader's normals are of unit length: one of no length (or none) lights nothing.
            const int n = f.normalIndices[k];
            if (n < 0 || n >= mesh.normalCount() || Length(P(mesh.normal(n))) < 0.5) {
                ++t.zero;
                ++t.normalsOff;
                t.worstNormal = std::max(t.worstNormal, 90.0);
                continue;
            }
            const Point3 normal = P(normals.transformPoint(mesh.normal(n)));
            const double normalOff = DegreesOffTheLine(normal, space.n);
            t.worstNormal = std::max(t.worstNormal, normalOff);
            t.normalsOff += normalOff >= 1.0 ? 1 : 0;
            t.behind += Dot(normal, space.n) * side > 0.0 ? 0 : 1;
        }
    }
    t.lost += pieces == 0 ? 1 : 0;
    if (t.lost != before.lost || t.piecesOff != before.piecesOff || t.cornersOff != before.cornersOff ||
        t.againstWinding != before.againstWinding || t.twoWays != before.twoWays ||
        t.normalsOff != before.normalsOff || t.behind != before.behind || t.unlit != before.unlit)
        ++t.wrong[outline.name];
}

// One face of a row: an outline laid in a space.
struct Case {
    Space space;
    const Outline* outline;
};

class FacePlaneKeepings : public ModelTest {
protected:
    // The row's faces kept as the keeping keeps them, read back into `in`: one OBJ file
    // printed with the keeping's format, each face a group of its own, or one LightWave file
    // of floats written from objects holding the faces, each face a layer of its own.  The
    // objects are named "Face" and the case's number.  Answers whether the file was read.
    bool ReadBack(const Keeping& keeping, const std::vector<Case>& cases, ImportScene& in)
    {
        if (keeping.format) {
            const std::string file = path("faces.obj");
            std::string text;
            char number[64];
            size_t points = 0;
            for (size_t i = 0; i < cases.size(); ++i) {
                text += "g Face" + std::to_string(i) + "\n";
                for (const Flat& f : cases[i].outline->corners) {
                    const Point3 p = cases[i].space.at(f);
                    text += "v";
                    for (double x : {p.x, p.y, p.z}) {
                        std::snprintf(number, sizeof number, keeping.format, x);
                        text += std::string(" ") + number;
                    }
                    text += "\n";
                }
                text += "f";
                for (size_t k = 0; k < cases[i].outline->corners.size(); ++k)
                    text += " " + std::to_string(++points);
                text += "\n";
            }
            std::remove(file.c_str());
            if (!dmxtest::WriteFileText(file, text))
                return false;
            testing::internal::CaptureStdout();
            const int read = read_obj(file.c_str(), in.parent(), in.created);
            testing::internal::GetCapturedStdout();
            TakeModelReadNote();
            return read == 0;
        }
        const std::string file = path("faces.lwo");
        SceneX scene("faces");
        qrqrArray<SceneObject*> objects(0, 10);
        for (size_t i = 0; i < cases.size(); ++i) {
            ObjectP* o = new ObjectP(&scene, ("Face" + std::to_string(i)).c_str());
            PolyMesh& mesh = o->polyMesh();
            std::vector<int> corners;
            for (const Flat& f : cases[i].outline->corners) {
                const Point3 p = cases[i].space.at(f);
                corners.push_back(mesh.addPoint(Vector3(p.x, p.y, p.z)));
            }
            mesh.addPolygon(MeshFaceKind, 0, static_cast<int>(corners.size()), corners.data(), 0, nullptr, 0,
                            nullptr, -1);
            o->updateMesh(1);
            objects.append(o);
        }
        std::remove(file.c_str());
        testing::internal::CaptureStdout();
        const bool read = write_lwo(file.c_str(), objects, 30.0, false, 1) == 0 &&
                          read_lwo(file.c_str(), in.parent(), in.created, nullptr) == 0;
        testing::internal::GetCapturedStdout();
        TakeModelReadNote();
        return read;
    }
};

// The object read back for case i: named as its group, or as its layer, which the LightWave
// writer names after the object and its section ("Face3-Section 1").
ObjectP* FaceRead(ImportScene& in, size_t i)
{
    const std::string name = "Face" + std::to_string(i);
    for (int j = 0; j < in.count(); ++j) {
        const std::string made = in.object(j)->name();
        if (made == name || made.rfind(name + "-", 0) == 0)
            return in.object(j);
    }
    return nullptr;
}

// The table: each keeping against sizes 0.01 to 1,000 and distances 0 to a million, where its
// digits leave a face its shape (KeepsItsShape).  A row is one file of 24 faces: six random
// tilted planes, each with the figure eight of equal lobes, the twisted quad, a convex quad and
// a clockwise L laid in it.  One failure a row, telling what went wrong and how far.
TEST_F(FacePlaneKeepings, FacesKeptWithTheDigitsFilesKeepLieInTheirPlaneFacingOneWay)
{
    const double sizes[] = {0.01, 0.1, 1.0, 10.0, 100.0, 1000.0};
    const double distances[] = {0.0, 1.0, 100.0, 1e4, 1e6};
    const std::vector<Keeping>& keepings = Keepings();
    for (size_t k = 0; k < keepings.size(); ++k) {
        const Keeping& keeping = keepings[k];
        int rows = 0;
        for (size_t s = 0; s < std::size(sizes); ++s)
            for (size_t d = 0; d < std::size(distances); ++d) {
                const double size = sizes[s], distance = distances[d];
                if (!KeepsItsShape(keeping.format, size, distance))
                    continue;
                ++rows;
                const unsigned seed = static_cast<unsigned>(9173 + 101 * (k * 100 + s * 10 + d));
                std::vector<Case> cases;
                for (const Space& space : TiltedSpaces(size, distance, 6, seed))
                    for (const Outline& outline : Outlines())
                        cases.push_back({space, &outline});
                Tally tally;
                ImportScene in;
                const bool read = ReadBack(keeping, cases, in);
                for (size_t i = 0; i < cases.size(); ++i) {
                    ++tally.faces;
                    if (ObjectP* o = read ? FaceRead(in, i) : nullptr) {
                        CheckFace(o, cases[i].space, *cases[i].outline, tally);
                    } else {
                        ++tally.lost;
                        ++tally.wrong[cases[i].outline->name];
                    }
                }
                char row[96];
                std::snprintf(row, sizeof row, "%s, size %g at %g: ", keeping.name(), size, distance);
                if (tally.bad())
                    ADD_FAILURE() << row << tally.text();
            }
        // Every keeping leaves some faces their shape at these sizes and distances.
        EXPECT_GT(rows, 0) << keeping.name();
    }
}

}  // namespace
