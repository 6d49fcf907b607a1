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
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/import_export/models/ModelFixture.h"
#include "tests/import_export/models/FaceOutlines.h"
#include "tests/support/Space3.h"
#include "core/Plane.h"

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
// floats (no format).  Most programs hold their places as floats and print them with more digits
// than a float keeps: `floats` rounds each place to a float before it is printed, and `shortest`
// prints it with the fewest digits that give the float's double back (up to 17, as scripting
// languages print a float's double).
struct Keeping {
    const char* format;
    bool floats = false;
    bool shortest = false;
    std::string name() const
    {
        if (!format)
            return "floats";
        return shortest ? "shortest digits of floats" : std::string(format) + (floats ? " of floats" : "");
    }
};

const std::vector<Keeping>& Keepings()
{
    static const std::vector<Keeping> keepings = {
        {"%.3f"},
        {"%.4f"},
        {"%.5g"},
        {"%.6g"},
        {"%.6f"},
        {"%.7g"},
        {nullptr},
        {"%.6f", true},
        {"%.8f", true},
        {"%.9g", true},
        {"%.17g", true, true},
    };
    return keepings;
}

// A place as the keeping writes it.
std::string Printed(const Keeping& keeping, double x)
{
    char number[64];
    if (keeping.floats)
        x = static_cast<float>(x);
    if (keeping.shortest) {
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(number, sizeof number, "%.*g", digits, x);
            if (std::strtod(number, nullptr) == x)
                break;
        }
        return number;
    }
    std::snprintf(number, sizeof number, keeping.format, x);
    return number;
}

// The most the keeping moves a place of magnitude x: half the step between the values it holds
// there (0.5 * 10^-N for %.Nf, 0.5 * 10^(floor(log10 x) - N + 1) for %.Ng, half a float's last
// bit, or the wider of a float's and its digits' for floats printed).
double HalfStep(const Keeping& keeping, double x)
{
    const double floatStep = std::ldexp(1.0, std::ilogb(x) - 24);
    if (!keeping.format)
        return floatStep;
    const char* format = keeping.format;
    const int digits = std::atoi(format + 2);
    const double text = format[std::strlen(format) - 1] == 'f'
                            ? 0.5 * std::pow(10.0, -digits)
                            : 0.5 * std::pow(10.0, std::floor(std::log10(x)) - digits + 1);
    return keeping.floats ? std::max(text, floatStep) : text;
}

// The digits leave a face its shape where a place of the largest magnitude a corner has (the
// distance and two sizes) moves no more than 1e-4 of the face's size: its plane is then
// determined to far better than a degree, and a corner stays within 1e-3 of the size of it.
bool KeepsItsShape(const Keeping& keeping, double size, double distance)
{
    return HalfStep(keeping, distance + 2.0 * size) <= 1e-4 * size;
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

// The faces of a row as an OBJ file, each face a group "Face" and its number: case i's places
// written by print(i, x), with the normal of the face's side (its plane's normal along its
// winding, or for a face whose area cancels the plane's) at every corner when `normals`.  `lead`
// comes first, holding `leadPoints` places.
std::string RowText(const std::vector<Case>& cases, const std::function<std::string(size_t, double)>& print,
                    bool normals, const std::string& lead = std::string(), size_t leadPoints = 0)
{
    std::string text = lead;
    size_t points = leadPoints;
    for (size_t i = 0; i < cases.size(); ++i) {
        text += "g Face" + std::to_string(i) + "\n";
        for (const Flat& f : cases[i].outline->corners) {
            const Point3 p = cases[i].space.at(f);
            text += "v " + print(i, p.x) + " " + print(i, p.y) + " " + print(i, p.z) + "\n";
        }
        if (normals) {
            const Point3& n = cases[i].space.n;
            const double side = cases[i].outline->cancels ? 1.0 : Winding(cases[i].outline->corners);
            char line[160];
            std::snprintf(line, sizeof line, "vn %.6f %.6f %.6f\n", side * n.x, side * n.y, side * n.z);
            text += line;
        }
        text += "f";
        for (size_t k = 0; k < cases[i].outline->corners.size(); ++k)
            text += " " + std::to_string(++points) + (normals ? "//" + std::to_string(i + 1) : std::string());
        text += "\n";
    }
    return text;
}

class FacePlaneKeepings : public ModelTest {
protected:
    // An OBJ file's text read into `in`; answers whether it was read.
    bool ReadObjText(const std::string& text, ImportScene& in)
    {
        const std::string file = path("faces.obj");
        std::remove(file.c_str());
        if (!dmxtest::WriteFileText(file, text))
            return false;
        testing::internal::CaptureStdout();
        const int read = read_obj(file.c_str(), in.parent(), in.created);
        testing::internal::GetCapturedStdout();
        TakeModelReadNote();
        return read == 0;
    }

    // The row's faces kept as the keeping keeps them, read back into `in`: one OBJ file
    // printed with the keeping's format, each face a group of its own, or one LightWave file
    // of floats written from objects holding the faces, each face a layer of its own.  The
    // objects are named "Face" and the case's number.  Answers whether the file was read.
    bool ReadBack(const Keeping& keeping, const std::vector<Case>& cases, ImportScene& in)
    {
        if (keeping.format)
            return ReadObjText(RowText(
                                   cases, [&keeping](size_t, double x) { return Printed(keeping, x); }, false),
                               in);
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
                if (!KeepsItsShape(keeping, size, distance))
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
                std::snprintf(row, sizeof row, "%s, size %g at %g: ", keeping.name().c_str(), size, distance);
                if (tally.bad())
                    ADD_FAILURE() << row << tally.text();
            }
        // Every keeping leaves some faces their shape at these sizes and distances.
        EXPECT_GT(rows, 0) << keeping.name();
    }
}

// Files whose places are not all kept alike, and files whose places all came out whole.  In a
// file of three or four decimals or five significant digits, one place no face uses written with
// 17 digits, and an object of its own whose places are written so, make no other object's places
// finer than their digits show; in a file whose objects are kept four and six decimals, each
// object keeps its own.  Written with five or six significant digits far enough off that every
// place comes out whole, and with each face's normal, the faces lie in their plane facing that
// normal.  One failure a row, as above.
TEST_F(FacePlaneKeepings, FacesOfFilesOfMixedDigitsAndOfWholePlacesLieInTheirPlaneFacingOneWay)
{
    struct Row {
        std::string what;
        std::vector<Case> cases;
        std::string text;
    };
    std::vector<Row> rows;
    auto casesOf = [](const std::vector<Space>& spaces) {
        std::vector<Case> cases;
        for (const Space& space : spaces)
            for (const Outline& outline : Outlines())
                cases.push_back({space, &outline});
        return cases;
    };
    char number[64];
    auto longDigits = [&number](double x) {
        std::snprintf(number, sizeof number, "%.17g", x);
        return std::string(number);
    };
    unsigned seed = 7301;
    for (const char* format : {"%.3f", "%.4f", "%.5g"})
        for (double size : {8.0, 100.0})
            for (double distance : {0.0, 100.0, 1e4}) {
                const Keeping keeping{format};
                if (!KeepsItsShape(keeping, size, distance))
                    continue;
                const std::vector<Case> cases = casesOf(TiltedSpaces(size, distance, 4, ++seed));
                // One place of the first face's plane, used by no face, and an object whose
                // triangle's places are written with 17 digits.
                const Point3 p = cases[0].space.at({0.5, 0.25});
                std::string lead = "v " + longDigits(p.x) + " " + longDigits(p.y) + " " + longDigits(p.z) + "\n";
                lead += "g Long\n";
                for (const Flat& f : std::vector<Flat>{{0, 0}, {1, 0}, {0, 1}}) {
                    const Point3 q = cases[0].space.at(f);
                    lead += "v " + longDigits(q.x) + " " + longDigits(q.y) + " " + longDigits(q.z) + "\n";
                }
                lead += "f 2 3 4\n";
                rows.push_back(
                    {std::string(format) + " with places of 17 digits, size " + std::to_string(size) + " at " +
                         std::to_string(distance),
                     cases,
                     RowText(
                         cases, [&keeping](size_t, double x) { return Printed(keeping, x); }, false, lead, 4)});
            }
    for (double distance : {0.0, 100.0}) {
        const std::vector<Case> cases = casesOf(TiltedSpaces(8.0, distance, 6, ++seed));
        rows.push_back(
            {"objects of %.4f and %.6f at " + std::to_string(distance), cases,
             RowText(
                 cases, [](size_t i, double x) { return Printed(Keeping{i % 2 == 0 ? "%.4f" : "%.6f"}, x); },
                 false)});
    }
    // Every coordinate of every place between `low` and `high` units off the origin, either way:
    // written with the digits, all come out whole.
    std::mt19937 random(++seed);
    std::uniform_real_distribution<double> reach(0.0, 1.0);
    struct Whole {
        const char* format;
        double low, high;
    };
    for (const Whole& whole : {Whole{"%.5g", 2e4, 8e4}, Whole{"%.6g", 2e5, 8e5}})
        for (double size : {2000.0, 4000.0}) {
            std::vector<Space> spaces;
            for (const Space& tilted : TiltedSpaces(size, 0.0, 6, ++seed)) {
                Space space = tilted;
                auto far = [&]() {
                    return (reach(random) < 0.5 ? -1.0 : 1.0) *
                           (whole.low + (whole.high - whole.low) * reach(random));
                };
                space.origin = {far(), far(), far()};
                spaces.push_back(space);
            }
            const std::vector<Case> cases = casesOf(spaces);
            const Keeping keeping{whole.format};
            std::string text = RowText(
                cases, [&keeping](size_t, double x) { return Printed(keeping, x); }, true);
            rows.push_back(
                {std::string(whole.format) + ", every place whole, size " + std::to_string(size), cases, text});
            std::istringstream lines(text);
            std::string line;
            while (std::getline(lines, line))
                if (line.rfind("v ", 0) == 0) {
                    EXPECT_EQ(line.find_first_of(".e"), std::string::npos) << rows.back().what << ": " << line;
                }
        }
    for (const Row& row : rows) {
        Tally tally;
        ImportScene in;
        const bool read = ReadObjText(row.text, in);
        for (size_t i = 0; i < row.cases.size(); ++i) {
            ++tally.faces;
            if (ObjectP* o = read ? FaceRead(in, i) : nullptr) {
                CheckFace(o, row.cases[i].space, *row.cases[i].outline, tally);
            } else {
                ++tally.lost;
                ++tally.wrong[row.cases[i].outline->name];
            }
        }
        if (tally.bad())
            ADD_FAILURE() << row.what << ": " << tally.text();
    }
    EXPECT_GE(rows.size(), 12u);
}

// The pieces of faces whose area cancels, read from floats written with nine digits, keep their
// face's plane through the import's second split: smoothed again at another crease angle, as the
// set-up window's shading does, every piece and normal still lies in the plane, facing one way.
TEST_F(FacePlaneKeepings, PiecesKeepTheirFacesPlaneWhenTheCreaseAngleChanges)
{
    const Keeping keeping{"%.9g", true};
    std::vector<Case> cases;
    for (const Space& space : TiltedSpaces(1.0, 100.0, 6, 4127))
        for (const Outline& outline : Outlines())
            cases.push_back({space, &outline});
    ImportScene in;
    ASSERT_TRUE(ReadBack(keeping, cases, in));
    Tally tally;
    for (size_t i = 0; i < cases.size(); ++i) {
        ++tally.faces;
        ObjectP* o = FaceRead(in, i);
        ASSERT_NE(o, nullptr) << i;
        o->setHardShadingAngle(30.0, true);
        CheckFace(o, cases[i].space, *cases[i].outline, tally);
    }
    EXPECT_FALSE(tally.bad()) << tally.text();
}

// Ellipsoids of 12 x 8 faces, kept as each keeping of places held as floats keeps them, at sizes
// 0.01 to 1,000 and up to a million units off the origin where the keeping leaves them their
// shape, read back with and without 24 triangles on a line but for that rounding (a point written
// in the middle of an edge, and a corner written twice): the real faces' corner normals are the
// same.  One failure a row.
TEST_F(FacePlaneKeepings, FacesOnALineButForTheirRoundingTiltNoRealNormalAtEverySizeAndDistance)
{
    const int segments = 12, rings = 8;
    int rows = 0;
    for (const Keeping& keeping : Keepings()) {
        if (!keeping.floats)
            continue;
        for (double size : {0.01, 1.0, 100.0, 1000.0})
            for (double distance : {0.0, 100.0, 1e4, 1e6}) {
                if (!KeepsItsShape(keeping, size, distance))
                    continue;
                ++rows;
                const Space space = TiltedSpaces(size, distance, 1, static_cast<unsigned>(rows * 31 + 7))[0];
                auto written = [&](const Point3& p) {
                    return "v " + Printed(keeping, p.x) + " " + Printed(keeping, p.y) + " " +
                           Printed(keeping, p.z) + "\n";
                };
                // The ellipsoid's places: its poles and rings, half its size across one way.
                std::vector<Point3> places;
                auto at = [&](double a, double b) {
                    const Point3 local{std::sin(b) * std::cos(a) * size / 2, std::sin(b) * std::sin(a) * size / 3,
                                       std::cos(b) * size / 4};
                    return Point3{space.origin.x + local.x, space.origin.y + local.y, space.origin.z + local.z};
                };
                places.push_back(at(0, 0));
                for (int r = 1; r < rings; ++r)
                    for (int k = 0; k < segments; ++k)
                        places.push_back(at(2 * M_PI * k / segments, M_PI * r / rings));
                places.push_back(at(0, M_PI));
                const int south = static_cast<int>(places.size());
                auto ring = [segments](int r, int k) { return 2 + (r - 1) * segments + (k % segments); };
                std::string plain;
                for (const Point3& p : places)
                    plain += written(p);
                std::string faces;
                for (int k = 0; k < segments; ++k) {
                    faces += "f 1 " + std::to_string(ring(1, k)) + " " + std::to_string(ring(1, k + 1)) + "\n";
                    for (int r = 1; r + 1 < rings; ++r)
                        faces += "f " + std::to_string(ring(r, k)) + " " + std::to_string(ring(r + 1, k)) + " " +
                                 std::to_string(ring(r + 1, k + 1)) + " " + std::to_string(ring(r, k + 1)) + "\n";
                    faces += "f " + std::to_string(south) + " " + std::to_string(ring(rings - 1, k + 1)) + " " +
                             std::to_string(ring(rings - 1, k)) + "\n";
                }
                // The triangles on a line: along the edges between ring 3 and 4, and between the
                // corners of ring 5 with one of them written twice.
                std::string extra, triangles;
                int next = south;
                for (int k = 0; k < segments; ++k) {
                    const Point3 &a = places[static_cast<size_t>(ring(3, k) - 1)],
                                 &b = places[static_cast<size_t>(ring(4, k) - 1)];
                    extra += written({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
                    triangles += "f " + std::to_string(ring(3, k)) + " " + std::to_string(++next) + " " +
                                 std::to_string(ring(4, k)) + "\n";
                    extra += written(places[static_cast<size_t>(ring(5, k) - 1)]);
                    triangles += "f " + std::to_string(ring(5, k)) + " " + std::to_string(++next) + " " +
                                 std::to_string(ring(5, k + 1)) + "\n";
                }
                ImportScene without, with;
                ASSERT_TRUE(ReadObjText(plain + faces, without));
                ASSERT_TRUE(ReadObjText(plain + extra + faces + triangles, with));
                ASSERT_EQ(without.count(), 1);
                ASSERT_EQ(with.count(), 1);
                const std::map<std::string, Point3> real = dmxtest::CornerNormalsByPlace(
                                                        without.object(0)->polyMesh(), "%.17g %.17g %.17g"),
                                                    kept = dmxtest::CornerNormalsByPlace(
                                                        with.object(0)->polyMesh(), "%.17g %.17g %.17g");
                int gone = 0, turned = 0;
                double worst = 0.0;
                for (const auto& [corner, normal] : real) {
                    auto other = kept.find(corner);
                    if (other == kept.end()) {
                        ++gone;
                        continue;
                    }
                    const double degrees = Degrees(normal, other->second);
                    worst = std::max(worst, degrees);
                    turned += degrees > 0.5 ? 1 : 0;
                }
                if (gone > 0 || turned > 0 || real.size() < 300)
                    ADD_FAILURE() << keeping.name() << ", size " << size << " at " << distance << ": " << turned
                                  << " of " << real.size() << " real corner normals turned (worst " << worst
                                  << " degrees), " << gone << " gone";
            }
    }
    EXPECT_GT(rows, 20);
}


// Doubles written with six decimals at site coordinates (eastings of six digits, northings of
// seven, and a million units off on every axis): their places lie farther from every float than
// their digits allow, so they keep their digits' own step, and real faces 0.2 to 1 unit across
// (far narrower than a float's step allows there) lie in their plane, facing one way, and draw.
TEST_F(FacePlaneKeepings, DoublesAtSiteCoordinatesKeepTheirDigitsAndDraw)
{
    const Keeping keeping{"%.6f"};
    struct Site {
        const char* what;
        Point3 at;
    };
    const Site sites[] = {{"easting and northing", {512345.0, 0.0, 5123456.0}},
                          {"northing and easting", {5123456.0, 512345.0, 20.0}},
                          {"a million off", {1e6, -1e6, 1e6}}};
    unsigned seed = 5501;
    for (const Site& site : sites)
        for (double size : {0.2, 0.5, 1.0}) {
            std::vector<Case> cases;
            for (Space space : TiltedSpaces(size, 0.0, 6, ++seed)) {
                space.origin = {site.at.x + space.origin.x, site.at.y + space.origin.y,
                                site.at.z + space.origin.z};
                for (const Outline& outline : Outlines())
                    cases.push_back({space, &outline});
            }
            ImportScene in;
            ASSERT_TRUE(ReadBack(keeping, cases, in));
            Tally tally;
            int silent = 0;
            for (size_t i = 0; i < cases.size(); ++i) {
                ++tally.faces;
                ObjectP* o = FaceRead(in, i);
                if (!o) {
                    ++tally.lost;
                    ++tally.wrong[cases[i].outline->name];
                    continue;
                }
                CheckFace(o, cases[i].space, *cases[i].outline, tally);
                const PolyMesh& mesh = o->polyMesh();
                for (int f = 0; f < mesh.polygonCount(); ++f) {
                    std::vector<Vector3> corners;
                    for (int k = 0; k < mesh.face(f).count; ++k)
                        corners.push_back(mesh.point(mesh.face(f).vertexIndices[k]));
                    silent += OnOneLine(corners.data(), static_cast<int>(corners.size()), mesh.face(f).rounding);
                }
            }
            if (tally.bad())
                ADD_FAILURE() << site.what << ", size " << size << ": " << tally.text();
            EXPECT_EQ(silent, 0) << site.what << ", size " << size << ": pieces that draw nothing";
        }
}

// Each object keeps the digits its own places show, whatever its neighbours in the file keep: an
// OBJ group of six decimals with one place typed 0.5 beside a group of whole values written with
// two decimals; objects named by `o` lines of four decimals and of whole values written with six,
// the first of them too where it has no `o` line; DXF layers of six decimals and then of whole
// values written with one, each face's corners read afresh.  Whole values are whole numbers
// however many decimals they are written with: were the objects' keepings mixed, those of the
// whole values would show the decimals of their neighbours.
TEST_F(FacePlaneKeepings, EachObjectKeepsTheDigitsOfItsOwnPlaces)
{
    // The faces of an object of whole values are kept as whole numbers.
    constexpr int kWhole = -1;
    struct Read {
        const char* what;
        const char* file;
        std::string text;
        // The decimals the faces of each corner count are kept with, or kWhole.
        std::map<int, int> decimals;
    };
    const std::vector<Read> reads = {
        {"groups",
         "keep.obj",
         "v 0.100000 0.200000 0.000000\nv 1.300000 0.200000 0.000000\nv 0.5 1 0\n"
         "v 5.00 0.00 0.00\nv 6.00 0.00 0.00\nv 6.00 1.00 0.00\nv 5.00 1.00 0.00\n"
         "g Six\nf 1 2 3\ng Two\nf 4 5 6 7\n",
         {{3, 6}, {4, kWhole}}},
        {"o objects",
         "keep.obj",
         "v 0.1000 0.2000 0.0000\nv 1.3000 0.2000 0.0000\nv 0.5000 1.0000 0.0000\n"
         "v 5.000000 0.000000 0.000000\nv 6.000000 0.000000 0.000000\nv 6.000000 1.000000 0.000000\n"
         "v 5.000000 1.000000 0.000000\no Four\nf 1 2 3\no Six\nf 4 5 6 7\n",
         {{3, 4}, {4, kWhole}}},
        // The faces before the first `o` line are an object of their own, not the first named.
        {"faces before the first o line",
         "keep.obj",
         "v 0.1000 0.2000 0.0000\nv 1.3000 0.2000 0.0000\nv 0.5000 1.0000 0.0000\n"
         "v 5.100000 0.200000 0.000000\nv 6.100000 0.200000 0.000000\nv 6.100000 1.200000 0.000000\n"
         "v 5.100000 1.200000 0.000000\nf 1 2 3\no Six\nf 4 5 6 7\n",
         {{3, 4}, {4, 6}}},
        {"DXF layers",
         "keep.dxf",
         "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\nSix\n10\n0.500000\n20\n0.000000\n30\n0.000000\n"
         "11\n1.000000\n21\n0.000000\n31\n0.000000\n12\n1.000000\n22\n1.000000\n32\n0.000000\n"
         "13\n1.000000\n23\n1.000000\n33\n0.000000\n"
         "0\n3DFACE\n8\nOne\n10\n5.0\n20\n0.0\n30\n0.0\n11\n6.0\n21\n0.0\n31\n0.0\n"
         "12\n6.0\n22\n1.0\n32\n0.0\n13\n5.0\n23\n1.0\n33\n0.0\n0\nENDSEC\n0\nEOF\n",
         {{3, 6}, {4, kWhole}}},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.what);
        ImportScene in;
        const std::string file = path(read.file);
        std::remove(file.c_str());
        ASSERT_TRUE(dmxtest::WriteFileText(file, read.text));
        testing::internal::CaptureStdout();
        const int result = std::string(read.file).find(".dxf") != std::string::npos
                               ? read_dxf(file.c_str(), in.parent(), in.created)
                               : read_obj(file.c_str(), in.parent(), in.created);
        testing::internal::GetCapturedStdout();
        TakeModelReadNote();
        ASSERT_EQ(result, 0);
        std::map<int, int> decimals;
        for (int j = 0; j < in.count(); ++j) {
            const PolyMesh& mesh = in.object(j)->polyMesh();
            for (int f = 0; f < mesh.polygonCount(); ++f)
                decimals[mesh.face(f).count] = mesh.face(f).rounding.wholeNumbers()
                                                   ? kWhole
                                                   : mesh.face(f).rounding.decimals();
        }
        EXPECT_EQ(decimals, read.decimals);
    }
}

}  // namespace
