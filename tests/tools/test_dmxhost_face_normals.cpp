// Faces whose area cancels, a figure eight of equal lobes and a twisted quad in a tilted plane
// far off the origin (no normals in the file), imported through the set-up window, exported as
// OBJ and rendered: every normal written lies within a degree of the face's plane, and the
// frame shows the faces as it shows plain convex faces covering the same places in that plane.
#include "DmxhostImportRenderTest.h"
#include "ObjFaces.h"

#include "tests/support/Space3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using dmxtest::Point3;

class DmxhostFaceNormals : public DmxhostImportRenderTest {
protected:
    DmxhostFaceNormals() : DmxhostImportRenderTest("dmxnormals") {}
};

Point3 Sum(const Point3& a, const Point3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Point3 Half(const Point3& a, const Point3& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// The normal of the plane through the corners, fitted by the test: the cross product of the
// two longest diagonals through the corners' centre (the reproducers are exactly planar but for
// the digits of their file).
Point3 PlaneOf(const std::vector<Point3>& corners)
{
    Point3 best{0, 0, 0};
    for (size_t a = 0; a < corners.size(); ++a)
        for (size_t b = 0; b < corners.size(); ++b)
            for (size_t c = 0; c < corners.size(); ++c) {
                Point3 n = Cross(Minus(corners[b], corners[a]), Minus(corners[c], corners[a]));
                if (Length(n) > Length(best))
                    best = n;
            }
    return dmxtest::Unit(best);
}

// The angle in degrees between a direction and the line of a plane's normal.
double DegreesOff(const Point3& direction, const Point3& normal)
{
    double c = std::fabs(Dot(dmxtest::Unit(direction), normal));
    return std::acos(std::min(1.0, c)) * 57.29577951308232;
}

struct Reproducer {
    const char* file;
    // The lobes, each a convex outline of corner numbers from 0 (-1 the crossing, the middle of
    // corners `middle`), turning the same way.
    std::vector<std::vector<int>> lobes;
    int middle[2];
    // Given with the plane's normal at every corner (the file's normals are replaced by normals
    // the reader makes: they must be as right).
    bool normals;
    // The least number of pixels the faces cover in the frame: the faces 0.16 units across lie
    // within the camera's near side (see the README's limits) and are checked in the file alone.
    long covers = 2000;
};

TEST_F(DmxhostFaceNormals, FacesWhoseAreaCancelsAreWrittenAndDrawnInTheirPlaneAsPlainFacesAre)
{
    const std::string data = DMX_TEST_DATA;
    // The eight (1,1) (2,0) (1,-1) (-1,1) (-2,0) (-1,-1) crosses itself at the middle of its
    // third and fourth corners; the twisted quad (0,0) (4,0) (0,2) (4,2) at that of its second
    // and third.
    // The same faces written as other programs write them: six significant digits 500 to 2,000
    // units off the origin, and six decimals 0.16 units across near it.
    const std::vector<std::vector<int>> eight = {{-1, 0, 1, 2}, {-1, 3, 4, 5}}, quad = {{0, 1, -1}, {-1, 3, 2}};
    const std::vector<Reproducer> reproducers = {
        {"eight-equal-lobes-tilted-normals-off.obj", eight, {2, 3}, false},
        {"twisted-quad-tilted-normals-off.obj", quad, {1, 2}, false},
        {"twisted-quad-tilted-normals-off.obj", quad, {1, 2}, true},
        {"eight-6-digits-far-from-origin-normals-12-degrees-off-crossing-off-plane.obj",
         eight,
         {2, 3},
         false,
         300},
        {"eight-6-digits-normals-89-degrees-off.obj", eight, {2, 3}, false, 300},
        {"eight-6-digits-corners-off-plane-normals-27-degrees-off.obj", eight, {2, 3}, false, 300},
        {"eight-6-decimals-small-near-origin-normals-53-degrees-off.obj", eight, {2, 3}, false, 0},
        {"eight-6-decimals-small-near-origin-pieces-facing-both-ways.obj", eight, {2, 3}, false, 0},
        {"twisted-quad-6-digits-normals-44-degrees-off.obj", quad, {1, 2}, false, 300},
        {"twisted-quad-6-digits-normals-42-degrees-off.obj", quad, {1, 2}, false, 300},
        {"twisted-quad-6-decimals-small-near-origin-normals-45-degrees-off.obj", quad, {1, 2}, false, 0},
    };
    for (const Reproducer& r : reproducers) {
        SCOPED_TRACE(std::string(r.file) + (r.normals ? " with the plane's normals" : ""));
        std::string model = ReadPath(data + "/models/face_normals/" + r.file);
        if (r.normals) {
            const Point3 n = PlaneOf(dmxtest::ReadObj(model).points);
            std::ostringstream given;
            given.precision(17);
            given << "vn " << n.x << " " << n.y << " " << n.z << "\nf 1//1 2//1 3//1 4//1\n";
            model = model.substr(0, model.find("\nf ") + 1) + given.str();
        }
        std::ofstream(dir + "/face.obj") << model;
        ImportExportRender("frame.png");
        const std::string stem = std::string(r.file).substr(0, std::string(r.file).size() - 4) +
                                 (r.normals ? "-with-normals" : "");
        KeepPicture("frame.png", "face_normals_" + stem + ".png");

        // The normals written for the pieces: each within a degree of the plane the test fits
        // to the file's corners, pointing the way its piece turns.
        dmxtest::ObjFaces read = dmxtest::ReadObj(model), back = dmxtest::ReadObj(ReadPath(dir + "/back.obj"));
        ASSERT_FALSE(back.faces.empty()) << ReadPath(dir + "/back.obj");
        const Point3 plane = PlaneOf(read.points);
        double facing = 0.0, size = 0.0;
        for (const Point3& a : read.points)
            for (const Point3& b : read.points)
                size = std::max(size, Length(Minus(a, b)));
        // Every corner, the crossing too, lies in one plane parallel to the file's (the import
        // may move the model) but for the digits of the file.
        double low = HUGE_VAL, high = -HUGE_VAL;
        for (const std::vector<int>& face : back.faces)
            for (int c : face) {
                low = std::min(low, Dot(back.points.at(static_cast<size_t>(c)), plane));
                high = std::max(high, Dot(back.points.at(static_cast<size_t>(c)), plane));
            }
        EXPECT_LE(high - low, 1e-3 * size) << "the pieces' corners lie off one plane";
        for (size_t i = 0; i < back.faces.size(); ++i) {
            const std::vector<int>& face = back.faces[i];
            Point3 turn{0, 0, 0};
            for (size_t k = 1; k + 1 < face.size(); ++k)
                turn = Sum(turn, Cross(Minus(back.points.at(static_cast<size_t>(face[k])),
                                             back.points.at(static_cast<size_t>(face[0]))),
                                       Minus(back.points.at(static_cast<size_t>(face[k + 1])),
                                             back.points.at(static_cast<size_t>(face[0])))));
            EXPECT_LT(DegreesOff(turn, plane), 1.0) << "piece " << i << " off the plane";
            if (facing == 0.0)
                facing = Dot(turn, plane) > 0.0 ? 1.0 : -1.0;
            EXPECT_GT(Dot(turn, plane) * facing, 0.0) << "piece " << i << " faces the other way";
            for (int n : back.faceNormals[i]) {
                ASSERT_TRUE(n >= 0 && static_cast<size_t>(n) < back.normals.size()) << "piece " << i;
                const Point3& normal = back.normals[static_cast<size_t>(n)];
                ASSERT_GT(Length(normal), 0.5) << "piece " << i << " uses a zero normal";
                EXPECT_LT(DegreesOff(normal, plane), 1.0) << "piece " << i << " normal " << n;
                EXPECT_GT(Dot(normal, plane) * Dot(turn, plane), 0.0) << "piece " << i << " lit from behind";
            }
        }

        // The same places as plain convex faces of that plane, turning the pieces' way: the
        // frame is the same.
        Point3 middle = Half(read.points.at(static_cast<size_t>(r.middle[0])),
                             read.points.at(static_cast<size_t>(r.middle[1])));
        std::ofstream plain(dir + "/face.obj");
        plain.precision(17);
        for (const Point3& p : read.points)
            plain << "v " << p.x << " " << p.y << " " << p.z << "\n";
        plain << "v " << middle.x << " " << middle.y << " " << middle.z << "\n";
        const int crossing = static_cast<int>(read.points.size()) + 1;
        for (const std::vector<int>& lobe : r.lobes) {
            std::vector<int> corners;
            for (int c : lobe)
                corners.push_back(c < 0 ? crossing : c + 1);
            // The lobes as listed turn with the plane the test fits (+1) or against it.
            std::vector<Point3> at;
            for (int c : lobe)
                at.push_back(c < 0 ? middle : read.points.at(static_cast<size_t>(c)));
            Point3 turn = Cross(Minus(at[1], at[0]), Minus(at[2], at[0]));
            if (Dot(turn, plane) * facing < 0.0)
                std::reverse(corners.begin(), corners.end());
            plain << "f";
            for (int c : corners)
                plain << " " << c;
            plain << "\n";
        }
        plain.close();
        ImportExportRender("plain.png");
        KeepPicture("plain.png", "face_normals_" + stem + "_plain.png");
        // The faces cover a good part of the frame (pixels unlike its corner's, the background),
        // and the two frames differ at most along the pieces' seams.
        const long covered = CoveredPixels("plain.png");
        EXPECT_GE(covered, r.covers) << "the faces hardly show: " << covered;
        EXPECT_LE(Differing("frame.png", "plain.png", 3.0), 40) << "the faces are drawn unlike plain faces";
    }
}

// The corner normals an exported OBJ gives each face, keyed by the face's corner places (as
// written) and the corner's place.
std::map<std::string, Point3> CornerNormals(const dmxtest::ObjFaces& obj)
{
    auto place = [&obj](int c) {
        const Point3& p = obj.points.at(static_cast<size_t>(c));
        std::ostringstream s;
        s << p.x << " " << p.y << " " << p.z;
        return s.str();
    };
    std::map<std::string, Point3> normals;
    for (size_t i = 0; i < obj.faces.size(); ++i) {
        std::vector<std::string> corners;
        for (int c : obj.faces[i])
            corners.push_back(place(c));
        std::vector<std::string> sorted = corners;
        std::sort(sorted.begin(), sorted.end());
        std::string face;
        for (const std::string& c : sorted)
            face += c + ";";
        for (size_t k = 0; k < corners.size(); ++k) {
            int n = obj.faceNormals[i][k];
            if (n >= 0 && static_cast<size_t>(n) < obj.normals.size())
                normals[face + "@" + corners[k]] = obj.normals[static_cast<size_t>(n)];
        }
    }
    return normals;
}

// An ellipsoid of 288 faces, and the same with 40 triangles more that draw nothing (two corners
// at one place, or in a copy a point written in the middle of an edge, as six decimals keep it),
// each with and without the surface's normals in the file: imported and exported, every corner
// of the real faces has the same normal within half a degree with or without those triangles.
TEST_F(DmxhostFaceNormals, FacesThatDrawNothingTiltNoNeighboursNormal)
{
    const std::string data = DMX_TEST_DATA;
    const std::string folder = data + "/models/face_normals/";
    struct Pair {
        const char* with;
        const char* without;
        bool middles;  // the triangles' doubled corner moved to the middle of their other two
    };
    const Pair pairs[] = {
        {"ellipsoid-with-40-faces-on-a-line.obj", "ellipsoid-without-them.obj", false},
        {"ellipsoid-with-40-faces-on-a-line-file-normals.obj", "ellipsoid-without-them-file-normals.obj", false},
        {"ellipsoid-with-40-faces-on-a-line.obj", "ellipsoid-without-them.obj", true},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(std::string(pair.with) + (pair.middles ? ", doubled corners moved to the middle" : ""));
        std::string without = ReadPath(folder + pair.without);
        std::ofstream(dir + "/face.obj") << without;
        ImportExportRender("without.png");
        const std::map<std::string, Point3> plain = CornerNormals(dmxtest::ReadObj(ReadPath(dir + "/back.obj")));
        ASSERT_GT(plain.size(), 800u);

        std::string with = ReadPath(folder + pair.with);
        if (pair.middles) {
            // The points past those of the ellipsoid are each the doubled corner of one triangle.
            const size_t own = dmxtest::ReadObj(without).points.size();
            dmxtest::ObjFaces read = dmxtest::ReadObj(with);
            for (const std::vector<int>& face : read.faces) {
                if (face.size() != 3 || static_cast<size_t>(face[1]) < own)
                    continue;
                read.points[static_cast<size_t>(face[1])] = Half(read.points.at(static_cast<size_t>(face[0])),
                                                                 read.points.at(static_cast<size_t>(face[2])));
            }
            std::ostringstream text;
            char line[128];
            for (const Point3& p : read.points) {
                std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", p.x, p.y, p.z);
                text << line;
            }
            text << with.substr(with.find("\nf ") + 1);
            with = text.str();
        }
        std::ofstream(dir + "/face.obj") << with;
        ImportExportRender("with.png");
        const std::map<std::string, Point3> kept = CornerNormals(dmxtest::ReadObj(ReadPath(dir + "/back.obj")));
        int differing = 0;
        double worst = 0.0;
        for (const auto& [corner, normal] : plain) {
            auto other = kept.find(corner);
            ASSERT_NE(other, kept.end()) << "a corner of a real face is gone: " << corner;
            double degrees = std::acos(std::min(1.0, Dot(dmxtest::Unit(normal), dmxtest::Unit(other->second)))) *
                             57.29577951308232;
            worst = std::max(worst, degrees);
            differing += degrees > 0.5 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << "corner normals of real faces turned, by up to " << worst << " degrees";
        // The frames are the same but where the triangles' own corners are drawn.
        EXPECT_LE(Differing("with.png", "without.png", 3.0), 40) << "the triangles change the frame";
        KeepPicture("with.png",
                    std::string("face_normals_") + (pair.middles ? "middles-" : "") + pair.with + ".png");
    }
}

}  // namespace

namespace {

using dmxtest::ObjFaces;

// The angle in degrees between two directions.
double Between(const Point3& a, const Point3& b)
{
    return std::acos(std::max(-1.0, std::min(1.0, Dot(dmxtest::Unit(a), dmxtest::Unit(b))))) * 57.29577951308232;
}

// How two exports' corner normals of the same faces compare: how many differ by more than half a
// degree, and by how much at worst.
struct NormalsCompared {
    int differing = 0;
    double worst = 0.0;
    void add(const Point3& a, const Point3& b)
    {
        const double degrees = Between(a, b);
        worst = std::max(worst, degrees);
        differing += degrees > 0.5 ? 1 : 0;
    }
};

// The pieces of faces read back lie in the plane of normal `plane` within 1e-3 of `size` (and
// `fileSpread`, what the file's own rounding spreads its corners across the plane), turn
// within a degree of it (unless `ownTurns` is false: a thin piece's few corners, rounded, may
// turn further off), all one way, and every normal a piece uses lies within a degree of it and
// points the piece's way.
void ExpectPiecesInPlane(const ObjFaces& back, const Point3& plane, double size, const std::string& what,
                         bool ownTurns = true, double fileSpread = 0.0)
{
    ASSERT_FALSE(back.faces.empty()) << what;
    double low = HUGE_VAL, high = -HUGE_VAL, facing = 0.0;
    for (size_t i = 0; i < back.faces.size(); ++i) {
        const std::vector<int>& face = back.faces[i];
        Point3 turn{0, 0, 0};
        const Point3& first = back.points.at(static_cast<size_t>(face[0]));
        for (size_t k = 0; k < face.size(); ++k) {
            const Point3& p = back.points.at(static_cast<size_t>(face[k]));
            low = std::min(low, Dot(p, plane));
            high = std::max(high, Dot(p, plane));
            if (k >= 1 && k + 1 < face.size())
                turn = Sum(turn,
                           Cross(Minus(p, first), Minus(back.points.at(static_cast<size_t>(face[k + 1])), first)));
        }
        if (ownTurns) {
            EXPECT_LT(DegreesOff(turn, plane), 1.0) << what << ": piece " << i;
        }
        if (facing == 0.0)
            facing = Dot(turn, plane) > 0.0 ? 1.0 : -1.0;
        EXPECT_GT(Dot(turn, plane) * facing, 0.0) << what << ": piece " << i << " faces the other way";
        for (int n : back.faceNormals[i]) {
            ASSERT_TRUE(n >= 0 && static_cast<size_t>(n) < back.normals.size()) << what << ": piece " << i;
            const Point3& normal = back.normals[static_cast<size_t>(n)];
            EXPECT_LT(DegreesOff(normal, plane), 1.0) << what << ": piece " << i;
            EXPECT_GT(Dot(normal, plane) * Dot(turn, plane), 0.0) << what << ": piece " << i << " lit from behind";
        }
    }
    EXPECT_LE(high - low, 1e-3 * size + fileSpread) << what << ": the pieces' corners lie off one plane";
}

double SizeOf(const std::vector<Point3>& points)
{
    double size = 0.0;
    for (const Point3& a : points)
        for (const Point3& b : points)
            size = std::max(size, Length(Minus(a, b)));
    return size;
}

// A twisted quad written with four decimals and an eight of equal lobes written with five
// significant digits (both with the plane's normals, as their program wrote them), and a star of
// six significant digits far off the origin whose split leaves a thin piece: every piece and every
// normal lies in the face's plane, and the twist and the eight draw as the same lobes written as
// plain faces do.
TEST_F(DmxhostFaceNormals, FacesOfFilesKeepingFewerDigitsLieInTheirPlaneAndDrawAsPlainFaces)
{
    const std::string folder = std::string(DMX_TEST_DATA) + "/models/face_normals/";
    for (const char* stem : {"four-decimals-twist-09", "five-digits-eight-19"}) {
        SCOPED_TRACE(stem);
        const std::string model = ReadPath(folder + stem + ".obj");
        std::ofstream(dir + "/face.obj") << model;
        ImportExportRender("frame.png", "100");
        const ObjFaces read = dmxtest::ReadObj(model);
        ExpectPiecesInPlane(dmxtest::ReadObj(ReadPath(dir + "/back.obj")), PlaneOf(read.points),
                            SizeOf(read.points), stem);
        std::ofstream(dir + "/face.obj") << ReadPath(folder + stem + "-plain-lobes.obj");
        ImportExportRender("plain.png", "100");
        KeepPicture("frame.png", std::string("face_normals_") + stem + ".png");
        KeepPicture("plain.png", std::string("face_normals_") + stem + "_plain.png");
        const long covered = CoveredPixels("plain.png");
        EXPECT_GE(covered, 2000) << "the faces hardly show: " << covered;
        EXPECT_LE(Differing("frame.png", "plain.png", 3.0), 40) << "the faces are drawn unlike plain faces";
    }
    const char* star = "star-6-digits-far-thin-piece-takes-its-own-plane";
    const std::string model = ReadPath(folder + star + ".obj");
    std::ofstream(dir + "/face.obj") << model;
    ImportExportRender("frame.png");
    const ObjFaces read = dmxtest::ReadObj(model), back = dmxtest::ReadObj(ReadPath(dir + "/back.obj"));
    EXPECT_GE(back.faces.size(), 2u) << "the star is split into pieces";
    ExpectPiecesInPlane(back, PlaneOf(read.points), SizeOf(read.points), star, false);
}

// Faces that draw nothing, at every size and distance the files' digits keep: an ellipsoid 0.6
// across written with four decimals with 40 triangles on a line (a corner doubled, or a point in
// the middle of an edge), and one 0.07 across written with six decimals with one triangle whose
// corners lie on a line but for that rounding (seen at 10000 % and fitted, where its flank shows
// it): the real faces' corner normals are those of the same model without them.  A pipe written
// with six decimals is smoothed alike at the origin and 80,000 units off it (both seen fitted),
// and a gentle bump of whole-number places a million units off is smoothed by each face's own
// plane.
TEST_F(DmxhostFaceNormals, FacesDrawOrNotByTheirFilesDigitsAtEverySizeAndDistance)
{
    const std::string folder = std::string(DMX_TEST_DATA) + "/models/face_normals/";
    struct Pair {
        const char* with;
        const char* without;
        const char* fit;  // the import's scale, the model then fitted in the frame
    };
    const Pair pairs[] = {
        {"four-decimals-ellipsoid-0.6-across-with-40-faces-on-a-line.obj",
         "four-decimals-ellipsoid-0.6-across-without-them.obj", "100"},
        {"six-decimals-ellipsoid-0.07-across-one-face-on-a-line-but-for-rounding.obj",
         "six-decimals-ellipsoid-0.07-across-without-it.obj", "10000"},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.with);
        std::ofstream(dir + "/face.obj") << ReadPath(folder + pair.without);
        ImportExportRender("without.png", pair.fit);
        const std::map<std::string, Point3> plain = CornerNormals(dmxtest::ReadObj(ReadPath(dir + "/back.obj")));
        ASSERT_GT(plain.size(), 300u);
        std::ofstream(dir + "/face.obj") << ReadPath(folder + pair.with);
        ImportExportRender("with.png", pair.fit);
        const std::map<std::string, Point3> kept = CornerNormals(dmxtest::ReadObj(ReadPath(dir + "/back.obj")));
        NormalsCompared compared;
        for (const auto& [corner, normal] : plain) {
            auto other = kept.find(corner);
            ASSERT_NE(other, kept.end()) << "a corner of a real face is gone: " << corner;
            compared.add(normal, other->second);
        }
        EXPECT_EQ(compared.differing, 0) << "corner normals of real faces turned, by up to " << compared.worst;
        EXPECT_LE(Differing("with.png", "without.png", 3.0), 40) << "the faces on a line change the frame";
        KeepPicture("with.png", std::string("face_normals_") + pair.with + ".png");
    }

    // The pipe: both come in moved to the middle of the scene, at the same places.
    std::vector<std::map<std::string, Point3>> pipes;
    for (const char* file :
         {"pipe-six-decimals-at-the-origin.obj", "pipe-six-decimals-80000-off-the-origin.obj"}) {
        std::ofstream(dir + "/face.obj") << ReadPath(folder + file);
        ImportExportRender(pipes.empty() ? "origin.png" : "far.png", "100");
        pipes.push_back(CornerNormals(dmxtest::ReadObj(ReadPath(dir + "/back.obj"))));
    }
    ASSERT_EQ(pipes[0].size(), 192u);
    NormalsCompared pipe;
    for (const auto& [corner, normal] : pipes[0]) {
        auto other = pipes[1].find(corner);
        ASSERT_NE(other, pipes[1].end()) << "the far pipe has no corner " << corner;
        pipe.add(normal, other->second);
    }
    EXPECT_EQ(pipe.differing, 0) << "the pipe far off is shaded unlike the one at the origin, by up to "
                                 << pipe.worst;
    EXPECT_LE(Differing("origin.png", "far.png", 3.0), 400) << "the pipes' frames differ";
    KeepPicture("origin.png", "face_normals_pipe_at_the_origin.png");
    KeepPicture("far.png", "face_normals_pipe_80000_off.png");

    // The bump: 9 x 9 places 4 apart, heights 0 to 2, two triangles a cell, a million off.
    std::ostringstream bump;
    const int side = 9;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int height = (i > 1 && i < 7 && j > 1 && j < 7 ? 1 : 0) +
                               (i > 3 && i < 5 && j > 3 && j < 5 ? 1 : 0);
            bump << "v " << 1000000 + 4 * i << " " << 1000000 + 4 * j << " " << 1000000 + height << "\n";
        }
    std::vector<std::vector<int>> triangles;
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            const int a = j * side + i, b = a + 1, c = a + side + 1, d = a + side;
            triangles.push_back({a, b, c});
            triangles.push_back({a, c, d});
        }
    for (const std::vector<int>& t : triangles)
        bump << "f " << t[0] + 1 << " " << t[1] + 1 << " " << t[2] + 1 << "\n";
    std::ofstream(dir + "/face.obj") << bump.str();
    ImportExportRender("bump.png", "100");
    KeepPicture("bump.png", "face_normals_whole_number_bump.png");
    // Each place's normal: the mean of the planes of the faces around it (all within the crease),
    // as the file read back places them (moved to the middle of the scene).
    const ObjFaces back = dmxtest::ReadObj(ReadPath(dir + "/back.obj"));
    ASSERT_EQ(back.faces.size(), triangles.size());
    std::vector<Point3> expected(back.points.size(), Point3{0, 0, 0});
    for (const std::vector<int>& t : back.faces) {
        ASSERT_EQ(t.size(), 3u);
        const Point3& a = back.points.at(static_cast<size_t>(t[0]));
        const Point3 n = dmxtest::Unit(Cross(Minus(back.points.at(static_cast<size_t>(t[1])), a),
                                             Minus(back.points.at(static_cast<size_t>(t[2])), a)));
        for (int c : t)
            expected[static_cast<size_t>(c)] = Sum(expected[static_cast<size_t>(c)], n);
    }
    NormalsCompared smoothed;
    for (size_t i = 0; i < back.faces.size(); ++i)
        for (size_t k = 0; k < 3; ++k)
            smoothed.add(back.normals.at(static_cast<size_t>(back.faceNormals[i][k])),
                         expected[static_cast<size_t>(back.faces[i][k])]);
    EXPECT_EQ(smoothed.differing, 0) << "whole-number places smoothed unlike their faces' planes, by up to "
                                     << smoothed.worst;
}

}  // namespace

namespace {

// An OBJ model's text turned half round the vertical (y) axis when `turned`: each place's and
// normal's x and z change sign, their digits kept as written.
std::string TurnedHalfRound(const std::string& text, bool turned)
{
    if (!turned)
        return text;
    std::istringstream lines(text);
    std::string line, out;
    auto negated = [](const std::string& number) {
        return number[0] == '-' ? number.substr(1) : number[0] == '+' ? "-" + number.substr(1) : "-" + number;
    };
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string key, x, y, z;
        in >> key >> x >> y >> z;
        out += key == "v" || key == "vn" ? key + " " + negated(x) + " " + y + " " + negated(z) : line;
        out += "\n";
    }
    return out;
}

// The corner normals of an exported OBJ keyed by the numbers of the points of the file it was
// imported from: the face's (sorted) and the corner's own.  The import places a model by its
// bounds (which faces on a line can widen) and the export numbers the points its own way, so each
// exported place is taken back to the file's point it lies on once moved by the one offset that
// takes the export's first place onto a point of the file and every other place onto one too.
std::map<std::string, Point3> CornerNormalsByFilePoint(const std::string& exported, const std::string& file)
{
    const ObjFaces obj = dmxtest::ReadObj(exported), from = dmxtest::ReadObj(file);
    std::map<std::string, Point3> normals;
    if (obj.points.empty())
        return normals;
    auto nearest = [&from](const Point3& p) {
        int best = -1;
        double bestDistance = 1e-3;
        for (size_t j = 0; j < from.points.size(); ++j) {
            const double d = Length(Minus(p, from.points[j]));
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(j);
            }
        }
        return best;
    };
    Point3 offset{0, 0, 0};
    for (const Point3& f : from.points) {
        offset = Minus(obj.points[0], f);
        bool all = true;
        for (size_t k = 0; k < obj.points.size() && k < 12 && all; ++k)
            all = nearest(Minus(obj.points[k], offset)) >= 0;
        if (all)
            break;
    }
    std::vector<int> number(obj.points.size());
    for (size_t k = 0; k < obj.points.size(); ++k)
        number[k] = nearest(Minus(obj.points[k], offset));
    for (size_t i = 0; i < obj.faces.size(); ++i) {
        std::vector<int> corners;
        for (int c : obj.faces[i])
            corners.push_back(number.at(static_cast<size_t>(c)));
        std::vector<int> sorted = corners;
        std::sort(sorted.begin(), sorted.end());
        std::string face;
        for (int c : sorted)
            face += std::to_string(c) + ";";
        for (size_t k = 0; k < corners.size(); ++k) {
            const int n = obj.faceNormals[i][k];
            if (n >= 0 && static_cast<size_t>(n) < obj.normals.size())
                normals[face + "@" + std::to_string(corners[k])] = obj.normals[static_cast<size_t>(n)];
        }
    }
    return normals;
}

// The real faces' corner normals of one export against another's, by the places of each corner.
NormalsCompared CompareCornerNormals(const std::map<std::string, Point3>& plain,
                                     const std::map<std::string, Point3>& kept, const std::string& what)
{
    NormalsCompared compared;
    for (const auto& [corner, normal] : plain) {
        auto other = kept.find(corner);
        EXPECT_NE(other, kept.end()) << what << ": a corner of a real face is gone: " << corner;
        if (other != kept.end())
            compared.add(normal, other->second);
    }
    return compared;
}

// Faces whose files say more, or less, than their places hold.  Places held as floats and
// written with more digits than a float keeps (an eight of equal lobes as %.9g and as the 17
// digits of each float's double), and places that all came out whole (a twisted quad of six
// significant digits and an eight of five, far off): each draws as its plain twin, the same
// lobes written as convex faces, every piece in the face's plane (within what the file's own
// rounding spreads its corners) and facing the file's normal.  An eight of four decimals beside
// one unused place written with 17 digits lies in its plane.  Ellipsoids of floats with faces on
// a line but for the floats' rounding have the real faces' corner normals of the same ellipsoids
// without them, and a pipe of six significant digits 80,000 units off, with 30 faces on a line
// (a point in the middle of an edge, rounded off it), draws as the pipe without them.
TEST_F(DmxhostFaceNormals, FloatFilesMixedDigitsAndWholePlacesDrawAsTheirPlainTwins)
{
    const std::string folder = std::string(DMX_TEST_DATA) + "/models/face_normals/";
    struct Twin {
        const char* stem;
        // Pixels the frames may differ by: where the plain twin's crossing, the middle of two
        // corners as the file rounded them, is not quite the crossing of the rounded outline, the
        // edges through it fall a pixel to either side along their length.
        long long differing;
        // Turned half round the vertical axis, so that the faces face the camera.
        bool turned;
        long covers;  // the least number of pixels the faces cover in the frame
    };
    const Twin twins[] = {{"eight-floats-as-float9-text", 40, false, 2000},
                          {"eight-floats-as-floatjs-text", 40, false, 2000},
                          {"six-digits-twist-every-place-whole", 250, false, 2000},
                          {"five-digits-eight-every-place-whole", 250, true, 1000}};
    for (const Twin& twin : twins) {
        SCOPED_TRACE(twin.stem);
        const std::string model = TurnedHalfRound(ReadPath(folder + twin.stem + ".obj"), twin.turned);
        std::ofstream(dir + "/face.obj") << model;
        ImportExportRender("frame.png", "100");
        const ObjFaces read = dmxtest::ReadObj(model), back = dmxtest::ReadObj(ReadPath(dir + "/back.obj"));
        ASSERT_FALSE(read.normals.empty());
        const Point3 given = read.normals[0];
        Point3 plane = PlaneOf(read.points);
        plane = Dot(plane, given) < 0.0 ? Point3{-plane.x, -plane.y, -plane.z} : plane;
        double low = HUGE_VAL, high = -HUGE_VAL;
        for (const Point3& p : read.points) {
            low = std::min(low, Dot(p, plane));
            high = std::max(high, Dot(p, plane));
        }
        ExpectPiecesInPlane(back, plane, SizeOf(read.points), twin.stem, true, high - low);
        for (size_t i = 0; i < back.faces.size(); ++i) {
            const std::vector<int>& face = back.faces[i];
            ASSERT_GE(face.size(), 3u);
            const Point3& a = back.points.at(static_cast<size_t>(face[0]));
            Point3 turn{0, 0, 0};
            for (size_t k = 1; k + 1 < face.size(); ++k)
                turn = Sum(turn, Cross(Minus(back.points.at(static_cast<size_t>(face[k])), a),
                                       Minus(back.points.at(static_cast<size_t>(face[k + 1])), a)));
            EXPECT_GT(Dot(turn, given), 0.0) << "piece " << i << " faces against the file's normal";
        }
        std::ofstream(dir + "/face.obj")
            << TurnedHalfRound(ReadPath(folder + twin.stem + "-plain-lobes.obj"), twin.turned);
        ImportExportRender("plain.png", "100");
        KeepPicture("frame.png", std::string("face_normals_") + twin.stem + ".png");
        KeepPicture("plain.png", std::string("face_normals_") + twin.stem + "_plain.png");
        const long covered = CoveredPixels("plain.png");
        EXPECT_GE(covered, twin.covers) << "the faces hardly show: " << covered;
        EXPECT_LE(Differing("frame.png", "plain.png", 3.0), twin.differing)
            << "the faces are drawn unlike plain faces";
    }

    const char* longer = "four-decimals-eight-with-one-place-written-with-17-digits";
    const std::string model = ReadPath(folder + longer + ".obj");
    std::ofstream(dir + "/face.obj") << model;
    ImportExportRender("frame.png", "100");
    KeepPicture("frame.png", std::string("face_normals_") + longer + ".png");
    const ObjFaces read = dmxtest::ReadObj(model);
    ExpectPiecesInPlane(dmxtest::ReadObj(ReadPath(dir + "/back.obj")), PlaneOf(read.points), SizeOf(read.points),
                        longer);

    struct Pair {
        const char* with;
        const char* without;
        // Pixels the frames may differ by: a face on a line whose middle point the file rounded
        // outwards stands out of the outline by that rounding.  The 20-unit ellipsoid's faces on
        // a line reach past its surface and so widen the bounds the import centres it by: its
        // frames show it at different places, and only its normals are compared (-1).
        long long differing;
    };
    const Pair pairs[] = {
        {"ellipsoid-20-across-floats-as-9-digit-text-with-faces-on-a-line.obj",
         "ellipsoid-20-across-floats-as-9-digit-text-without-them.obj", -1},
        {"ellipsoid-10-across-1000-off-floats-as-six-decimals-with-faces-on-a-line.obj",
         "ellipsoid-10-across-1000-off-floats-as-six-decimals-without-them.obj", 40},
        {"pipe-six-digits-80000-off-with-faces-on-a-line.obj", "pipe-six-digits-80000-off-without-them.obj", 20},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.with);
        std::ofstream(dir + "/face.obj") << ReadPath(folder + pair.without);
        ImportExportRender("without.png", "100");
        const std::map<std::string, Point3> plain = CornerNormalsByFilePoint(ReadPath(dir + "/back.obj"),
                                                                             ReadPath(folder + pair.without));
        ASSERT_GT(plain.size(), 300u);
        std::ofstream(dir + "/face.obj") << ReadPath(folder + pair.with);
        ImportExportRender("with.png", "100");
        const NormalsCompared compared = CompareCornerNormals(
            plain, CornerNormalsByFilePoint(ReadPath(dir + "/back.obj"), ReadPath(folder + pair.with)), pair.with);
        EXPECT_EQ(compared.differing, 0) << "corner normals of real faces turned, by up to " << compared.worst;
        if (pair.differing >= 0) {
            EXPECT_LE(Differing("with.png", "without.png", 3.0), pair.differing)
                << "the faces on a line change the frame";
        }
        KeepPicture("with.png", std::string("face_normals_") + pair.with + ".png");
        KeepPicture("without.png", std::string("face_normals_") + pair.without + ".png");
    }
}


// The turn of a face's corners (Newell's sum, twice its area along each axis).
Point3 TurnOf(const std::vector<Point3>& points, const std::vector<int>& face)
{
    Point3 turn{0, 0, 0};
    const Point3& first = points.at(static_cast<size_t>(face[0]));
    for (size_t k = 1; k + 1 < face.size(); ++k)
        turn = Sum(turn, Cross(Minus(points.at(static_cast<size_t>(face[k])), first),
                               Minus(points.at(static_cast<size_t>(face[k + 1])), first)));
    return turn;
}

// A terrain read back: no point added, every face facing up (along `up`) with the area seen from
// there adding up to `area`, and every normal pointing up.
void ExpectTerrain(const ObjFaces& read, const ObjFaces& back, const Point3& up, double area,
                   const std::string& what)
{
    EXPECT_EQ(back.points.size(), read.points.size()) << what << ": points were added";
    EXPECT_GE(back.faces.size(), read.faces.size()) << what;
    double seen = 0.0;
    int down = 0, normalsDown = 0;
    for (size_t i = 0; i < back.faces.size(); ++i) {
        const double along = Dot(TurnOf(back.points, back.faces[i]), up) / 2.0;
        seen += along;
        down += along < 0.0 ? 1 : 0;
        for (int n : back.faceNormals[i])
            normalsDown += n < 0 || Dot(back.normals.at(static_cast<size_t>(n)), up) <= 0.0 ? 1 : 0;
    }
    EXPECT_NEAR(seen, area, 1e-6 * area) << what << ": the area seen from above";
    EXPECT_EQ(down, 0) << what << ": faces facing down";
    EXPECT_EQ(normalsDown, 0) << what << ": corner normals pointing down (or none)";
}

// The axis a file's faces turn along most, that way, and the area they cover seen from it.
std::pair<Point3, double> UpOf(const ObjFaces& read)
{
    Point3 total{0, 0, 0};
    for (const std::vector<int>& face : read.faces)
        total = Sum(total, TurnOf(read.points, face));
    const double ax = std::fabs(total.x), ay = std::fabs(total.y), az = std::fabs(total.z);
    Point3 up = ax >= ay && ax >= az ? Point3{total.x > 0 ? 1.0 : -1.0, 0, 0}
                : ay >= az           ? Point3{0, total.y > 0 ? 1.0 : -1.0, 0}
                                     : Point3{0, 0, total.z > 0 ? 1.0 : -1.0};
    return {up, Dot(total, up) / 2.0};
}

// A point's line of an OBJ file, its places written with a C format, or as the shortest
// digits that give them back without one.
std::string PointLine(const Point3& p, const char* format)
{
    std::ostringstream text;
    text.precision(17);
    text << "v";
    char number[64];
    for (double c : {p.x, p.y, p.z}) {
        if (format)
            std::snprintf(number, sizeof number, format, c);
        text << " ";
        if (format)
            text << number;
        else
            text << c;
    }
    text << "\n";
    return text.str();
}

// A heightmap of whole-number places, `cells` a side, heights 0 to 3 along y (many of its cells
// saddles), its corner at `at`, written with `format` (whole values with decimals) or without.
std::string WholeHeightmap(int cells, const Point3& at, unsigned seed, const char* format = nullptr)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> height(0, 3);
    std::ostringstream text;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            text << PointLine({at.x + i, at.y + height(random), at.z + j}, format);
    const int side = cells + 1;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int a = j * side + i + 1;
            text << "f " << a << " " << a + side << " " << a + side + 1 << " " << a + 1 << "\n";
        }
    return text.str();
}

// Files of whole-number places, which a writer keeping at least four significant digits writes
// whole only where they are whole (below 1,000) or rounds to whole units (far off): quads whose
// corners are warped by about their side (saddles, a terrain, heightmaps) come back with no point
// added, seen from above whole and facing up, at the origin, at site coordinates and a million
// units off on every axis, and draw as their twins with one place written with a decimal.
TEST_F(DmxhostFaceNormals, WholeNumberQuadsWarpedAboutTheirSideComeBackWholeFacingUp)
{
    const std::string folder = std::string(DMX_TEST_DATA) + "/models/face_normals/";
    struct Terrain {
        std::string what, text;
        const char* twin;  // the same with one place written with a decimal, or null
    };
    std::vector<Terrain> terrains;
    for (const char* stem : {"saddle-whole-warp-2", "saddle-whole-warp-2-1e6-off", "saddle-whole-two-cells",
                             "terrain-whole-quads", "terrain-whole-quads-1e6-off"})
        terrains.push_back({stem, ReadPath(folder + stem + ".obj"), nullptr});
    terrains.push_back(
        {"saddle-whole-unit", ReadPath(folder + "saddle-whole-unit.obj"), "saddle-whole-unit-one-decimal"});
    terrains.push_back(
        {"grid-3x3-saddle-whole", ReadPath(folder + "grid-3x3-saddle-whole.obj"), "grid-3x3-saddle-one-decimal"});
    terrains.push_back(
        {"heightmap-16x16-whole", ReadPath(folder + "heightmap-16x16-whole.obj"), "heightmap-16x16-one-decimal"});
    terrains.push_back({"heightmap at the origin", WholeHeightmap(12, {0, 0, 0}, 11), nullptr});
    terrains.push_back({"heightmap at site coordinates", WholeHeightmap(12, {512345, 0, 5123456}, 12), nullptr});
    terrains.push_back({"heightmap a million off", WholeHeightmap(12, {1e6, 1e6, -1e6}, 13), nullptr});
    for (const Terrain& terrain : terrains) {
        SCOPED_TRACE(terrain.what);
        std::ofstream(dir + "/face.obj") << terrain.text;
        ImportExportRender("frame.png", "100");
        const ObjFaces read = dmxtest::ReadObj(terrain.text), back = dmxtest::ReadObj(ReadPath(dir + "/back.obj"));
        const auto [up, area] = UpOf(read);
        ASSERT_GT(area, 0.5);
        ExpectTerrain(read, back, up, area, terrain.what);
        std::string name = terrain.what;
        std::replace(name.begin(), name.end(), ' ', '-');
        KeepPicture("frame.png", "face_normals_" + name + ".png");
        if (!terrain.twin)
            continue;
        std::ofstream(dir + "/face.obj") << ReadPath(folder + terrain.twin + ".obj");
        ImportExportRender("twin.png", "100");
        KeepPicture("twin.png", std::string("face_normals_") + terrain.twin + ".png");
        EXPECT_LE(Differing("frame.png", "twin.png", 3.0), 40) << "drawn unlike its twin";
    }
}

// Unit blocks stacked in a small pile, the surface of their union (the sides two blocks share
// left out), their corner at `at`, written with `format` or without.
std::string Blocks(const Point3& at, const char* format)
{
    const std::vector<std::vector<int>> cells = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                                 {1, 0, 1}, {2, 1, 1}, {2, 0, 1}, {0, 2, 0}, {1, 1, 1}};
    // Each side's way out and its corners, counter-clockwise seen from outside.
    const int sides[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const int corners[6][4][3] = {
        {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}};
    std::map<std::vector<int>, int> numbers;
    std::string points, faces;
    for (const std::vector<int>& c : cells)
        for (int s = 0; s < 6; ++s) {
            const std::vector<int> beside = {c[0] + sides[s][0], c[1] + sides[s][1], c[2] + sides[s][2]};
            if (std::find(cells.begin(), cells.end(), beside) != cells.end())
                continue;
            faces += "f";
            for (const auto& q : corners[s]) {
                const std::vector<int> p = {c[0] + q[0], c[1] + q[1], c[2] + q[2]};
                auto [it, added] = numbers.emplace(p, static_cast<int>(numbers.size()) + 1);
                if (added)
                    points += PointLine({at.x + p[0], at.y + p[1], at.z + p[2]}, format);
                faces += " " + std::to_string(it->second);
            }
            faces += "\n";
        }
    return points + faces;
}

// Whole places at site coordinates written with decimals, as a writer of doubles writes them
// (%.1f, %.3f, %.6f), are whole numbers as their twins written without decimals are: unit blocks
// draw as the blocks at the origin, and a heightmap comes back with no point added, seen from
// above whole and every face facing up.
TEST_F(DmxhostFaceNormals, WholeValuesWrittenWithDecimalsAtSiteCoordinatesComeBackAsWritten)
{
    const Point3 site{512345, 300, 5123456};
    std::ofstream(dir + "/face.obj") << Blocks({0, 0, 0}, nullptr);
    ImportExportRender("origin.png", "100");
    KeepPicture("origin.png", "face_normals_whole-blocks-at-the-origin.png");
    ASSERT_GE(CoveredPixels("origin.png"), 20000);
    for (const char* format : {"%.1f", "%.3f", "%.6f"}) {
        SCOPED_TRACE(format);
        const std::string name = std::string(format + 2);
        std::ofstream(dir + "/face.obj") << Blocks(site, format);
        ImportExportRender("site.png", "100");
        KeepPicture("site.png", "face_normals_whole-blocks-at-site-coordinates-" + name + ".png");
        EXPECT_LE(Differing("site.png", "origin.png", 3.0), 40) << "drawn unlike the blocks at the origin";

        const std::string terrain = WholeHeightmap(12, site, 21, format);
        std::ofstream(dir + "/face.obj") << terrain;
        ImportExportRender("terrain.png", "100");
        KeepPicture("terrain.png", "face_normals_whole-heightmap-at-site-coordinates-" + name + ".png");
        const ObjFaces read = dmxtest::ReadObj(terrain), back = dmxtest::ReadObj(ReadPath(dir + "/back.obj"));
        const auto [up, area] = UpOf(read);
        ASSERT_GT(area, 100.0);
        ExpectTerrain(read, back, up, area, std::string("heightmap ") + format);
    }
}

// A box with chamfers 0.4 deep written as doubles with six decimals at site coordinates (easting
// 512,345, northing 5,123,456): its places lie farther from every float than their digits allow,
// so its chamfers, bands 0.57 wide, keep their own plane and draw, lit as the box at the origin.
TEST_F(DmxhostFaceNormals, DoublesFarOffDrawAsAtTheOrigin)
{
    const std::string folder = std::string(DMX_TEST_DATA) + "/models/face_normals/";
    std::ofstream(dir + "/face.obj") << ReadPath(folder + "chamfered-box-doubles-at-utm.obj");
    ImportExportRender("far.png", "100");
    std::ofstream(dir + "/face.obj") << ReadPath(folder + "chamfered-box-at-the-origin.obj");
    ImportExportRender("near.png", "100");
    KeepPicture("far.png", "face_normals_chamfered-box-doubles-at-utm.png");
    KeepPicture("near.png", "face_normals_chamfered-box-at-the-origin.png");
    EXPECT_LE(Differing("far.png", "near.png", 3.0), 40)
        << "the box far off is drawn unlike the box at the origin";
}

// Two objects named by `o` lines, an eight of four decimals beside a quad, and a twisted quad of
// six beside another: each keeps its own digits, so the pieces of each face lie in their object's
// plane, facing one way (a face whose area cancels, given no normals, may face either way), and
// the objects draw as their lobes written as plain faces do.  The same holds where the eight and
// its quad come before the file's first `o` line (the file without its `o A` line, as
// eight-before-the-first-o-line.obj of the fuzz findings): they are an object of their own, not
// the first one named, and draw as the file with the line does.
TEST_F(DmxhostFaceNormals, ObjectsNamedByOLinesKeepTheirOwnDigits)
{
    const std::string folder = std::string(DMX_TEST_DATA) + "/models/face_normals/";
    const char* stem = "two-o-objects-four-and-six-decimals";
    const std::string named = ReadPath(folder + stem + ".obj");
    std::string before = named;
    const size_t firstLine = before.find("o A\n");
    ASSERT_NE(firstLine, std::string::npos);
    before.erase(firstLine, 4);
    std::ofstream(dir + "/face.obj") << ReadPath(folder + stem + "-plain-lobes.obj");
    ImportExportRender("plain.png", "100");
    KeepPicture("plain.png", std::string("face_normals_") + stem + "-plain-lobes.png");
    struct Variant {
        const char* what;
        const std::string& model;
        const char* frame;
    };
    const Variant variants[] = {{"each object named", named, "named.png"},
                                {"the first object before any o line", before, "before.png"}};
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.what);
        const std::string& model = variant.model;
        std::ofstream(dir + "/face.obj") << model;
        ImportExportRender(variant.frame, "100");
        const ObjFaces read = dmxtest::ReadObj(model), back = dmxtest::ReadObj(ReadPath(dir + "/back.obj"));
        ASSERT_EQ(read.points.size(), 20u);
        ASSERT_EQ(read.faces.size(), 4u);
        // The export writes the places in an order of its own, moved as the import centres the
        // model: a piece belongs to the file's face whose places its corners are (a crossing the
        // split adds is none of the file's).
        auto centre = [](const std::vector<Point3>& points) {
            Point3 low = points.at(0), high = points.at(0);
            for (const Point3& p : points) {
                low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
            }
            return Half(low, high);
        };
        const Point3 moved = Minus(centre(back.points), centre(read.points));
        std::vector<ObjFaces> pieces(read.faces.size(), back);
        for (ObjFaces& face : pieces) {
            face.faces.clear();
            face.faceNormals.clear();
        }
        for (size_t i = 0; i < back.faces.size(); ++i) {
            size_t of = read.faces.size();
            for (size_t f = 0; f < read.faces.size(); ++f) {
                bool all = true, any = false;
                for (int c : back.faces[i]) {
                    bool found = false, placed = false;
                    for (size_t j = 0; j < read.points.size(); ++j) {
                        const Point3 at = Minus(back.points.at(static_cast<size_t>(c)), moved);
                        if (Length(Minus(at, read.points[j])) < 1e-4) {
                            placed = true;
                            found = found || std::count(read.faces[f].begin(), read.faces[f].end(), j) > 0;
                        }
                    }
                    all = all && (found || !placed);
                    any = any || found;
                }
                of = all && any ? f : of;
            }
            ASSERT_LT(of, read.faces.size()) << "piece " << i << " lies in none of the file's faces";
            pieces[of].faces.push_back(back.faces[i]);
            pieces[of].faceNormals.push_back(back.faceNormals[i]);
        }
        // The eight and its quad use the first 12 places, the twist and its quad the others.
        const std::vector<Point3> eightAt(read.points.begin(), read.points.begin() + 12),
            twistAt(read.points.begin() + 12, read.points.end());
        const char* names[] = {"the eight of four decimals", "its quad", "the twist of six decimals", "its quad"};
        for (size_t f = 0; f < read.faces.size(); ++f) {
            const std::vector<Point3>& object = f < 2 ? eightAt : twistAt;
            ExpectPiecesInPlane(pieces[f], PlaneOf(object), SizeOf(object), names[f]);
        }
        EXPECT_LE(Differing(variant.frame, "plain.png", 3.0), 40) << "the objects are drawn unlike plain faces";
    }
    KeepPicture("named.png", std::string("face_normals_") + stem + ".png");
    KeepPicture("before.png", std::string("face_normals_") + stem + "-the-first-before-any-o-line.png");
    EXPECT_LE(Differing("before.png", "named.png", 3.0), 40)
        << "the objects before the first o line are drawn unlike the file with the line";
}

}  // namespace
