// A model whose one face is two squares meeting at a corner (the outline passes that corner
// twice), imported through the set-up window of an empty project and exported as OBJ: the
// faces written cover the two squares once and nothing between them, and the viewer shows no
// face over the gap.  Faces with hairs, doubled edges, a corner given twice or a crossing come
// back as pieces covering the region their outline winds round once.  A twisted quad (its
// area cancels) comes back in its own plane, lit, and a face that encloses nothing is gone.
#include "DmxhostFolderTest.h"
#include "ObjFaces.h"

#include "tests/support/Outlines.h"
#include "tests/support/Screenshots.h"
#include "tests/support/Space3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Point = dmxtest::Point3;
using dmxtest::ObjFaces;
using dmxtest::ReadObj;

class DmxhostTouchingFace : public DmxhostFolderTest {
protected:
    DmxhostTouchingFace() : DmxhostFolderTest("dmxtouch") {}
};

// Object mode, the creation menu's import of squares.obj, a picture of the window, the menu's
// export as OBJ (its second filter), OK.
const char kImportExport[] = "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\n"
                             "answer 1 file \"squares.obj\"\nwait 300\nscreenshot \"setup.png\"\n"
                             "click 129 448\nchoose \"Export 3D Model...\"\n"
                             "answer 1 file \"back.obj\" filter 2\nwait 300\nclick 343 586\n";

TEST_F(DmxhostTouchingFace, TwoSquaresMeetingAtACornerAreWrittenBackAsTheTwoSquaresOnce)
{
    // The squares from (-20, -20) to (0, 0) and from (0, 0) to (20, 20), one face.
    std::ofstream(dir + "/squares.obj") << "v -20 -20 0\nv 0 -20 0\nv 0 0 0\nv 20 0 0\nv 20 20 0\nv 0 20 0\n"
                                           "v -20 0 0\nf 1 2 3 4 5 6 3 7\n";
    std::ofstream(dir + "/import.txt") << kImportExport;
    const std::string data = DMX_TEST_DATA;
    std::string out;
    ASSERT_EQ(Run("--project '" + data + "/text_dialog_empty.qrp' --script import.txt dialog", &out), 0) << out;
    std::filesystem::copy_file(dir + "/setup.png", dmxtest::ScreenshotFile("touching_face_setup.png"),
                               std::filesystem::copy_options::overwrite_existing);
    // The viewer shows the squares grey, and between them, where the triangle (-20, 0) (0, 0)
    // (0, 20) lay over the gap, the ground.
    const std::string setup = dir + "/setup.png";
    EXPECT_TRUE(Grey(Pixel(setup, 172, 255))) << "the lower square";
    EXPECT_TRUE(Grey(Pixel(setup, 285, 150))) << "the upper square";
    EXPECT_FALSE(Grey(Pixel(setup, 187, 158))) << "a face over the gap between the squares";

    ObjFaces back = ReadObj(ReadPath(dir + "/back.obj"));
    ASSERT_FALSE(back.faces.empty()) << ReadPath(dir + "/back.obj");
    // The faces lie in one plane; their areas, drawn as fans, add up to half the box around
    // them (the two squares of four), all turning one way.
    Point low = back.points.at(0), high = low;
    for (const Point& p : back.points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    std::vector<double> sides = {high.x - low.x, high.y - low.y, high.z - low.z};
    std::sort(sides.begin(), sides.end());
    ASSERT_NEAR(sides[0], 0.0, 1e-6 * sides[2]) << "not flat";
    double box = sides[1] * sides[2];
    double sum = 0.0;
    Point turning{0, 0, 0};
    for (const std::vector<int>& face : back.faces)
        for (size_t k = 1; k + 1 < face.size(); ++k) {
            const Point& o = back.points.at(static_cast<size_t>(face[0]));
            Point c = Cross(Minus(back.points.at(static_cast<size_t>(face[k])), o),
                            Minus(back.points.at(static_cast<size_t>(face[k + 1])), o));
            sum += 0.5 * Length(c);
            turning = {turning.x + 0.5 * c.x, turning.y + 0.5 * c.y, turning.z + 0.5 * c.z};
        }
    EXPECT_NEAR(sum, 0.5 * box, 1e-6 * box) << "the triangles' areas do not add to the squares' once";
    EXPECT_NEAR(Length(turning), sum, 1e-6 * box) << "a triangle is turned over";
}

}  // namespace

TEST_F(DmxhostTouchingFace, FacesWithHairsDoubledEdgesAndCrossingsAreWrittenBackCoveringTheirRegionOnce)
{
    const std::string data = DMX_TEST_DATA;
    for (const char* name : {"triangle-with-an-antenna.obj", "two-squares-joined-by-a-doubled-edge.obj",
                             "piece-covers-area-outside-the-face.obj", "reflex-corner-given-twice.obj",
                             "crossing-outline-split.obj"}) {
        SCOPED_TRACE(name);
        const std::string model = ReadPath(data + "/models/split_faces/" + name);
        std::ofstream(dir + "/squares.obj") << model;
        std::filesystem::remove(dir + "/back.obj");
        std::ofstream(dir + "/import.txt") << kImportExport;
        std::string out;
        ASSERT_EQ(Run("--project '" + data + "/text_dialog_empty.qrp' --script import.txt dialog", &out), 0)
            << out;
        if (std::string(name) == "crossing-outline-split.obj")
            std::filesystem::copy_file(dir + "/setup.png", dmxtest::ScreenshotFile("crossing_face_setup.png"),
                                       std::filesystem::copy_options::overwrite_existing);
        // The face as read, in the plane z = 0, and the pieces written.
        ObjFaces read = ReadObj(model), back = ReadObj(ReadPath(dir + "/back.obj"));
        ASSERT_EQ(read.faces.size(), 1u);
        ASSERT_FALSE(back.faces.empty()) << ReadPath(dir + "/back.obj");
        // The importer moves the model: the move is the one that brings most of the face's
        // corners onto points written (a corner no piece uses, an antenna's tip, is not written).
        Point shift{0, 0, 0};
        size_t most = 0;
        for (size_t from = 0; from < read.points.size() * back.points.size(); ++from) {
            Point s = Minus(back.points[from % back.points.size()], read.points[from / back.points.size()]);
            size_t hits = 0;
            for (const Point& p : read.points)
                for (const Point& q : back.points)
                    if (Length(Minus(Minus(q, p), s)) < 1e-5) {
                        ++hits;
                        break;
                    }
            if (hits > most) {
                most = hits;
                shift = s;
            }
        }
        ASSERT_GE(most, 3u);
        std::vector<Point> outline;
        dmxtest::Outline flat;
        for (int c : read.faces[0]) {
            const Point& p = read.points.at(static_cast<size_t>(c));
            outline.push_back({p.x + shift.x, p.y + shift.y, 0.0});
            flat.push_back(Vector2(p.x + shift.x, p.y + shift.y));
        }
        double turn = 0.0;
        for (size_t k = 0; k < outline.size(); ++k)
            turn += Cross(outline[k], outline[(k + 1) % outline.size()]).z;
        // Each face as it is drawn: the fan of triangles from its first corner.
        std::vector<dmxtest::Outline> pieces;
        for (const std::vector<int>& face : back.faces)
            for (size_t k = 1; k + 1 < face.size(); ++k) {
                dmxtest::Outline triangle;
                for (size_t c : {size_t{0}, k, k + 1}) {
                    const Point& p = back.points.at(static_cast<size_t>(face[c]));
                    triangle.push_back(Vector2(p.x, p.y));
                }
                EXPECT_GE((triangle[1] - triangle[0]).cross(triangle[2] - triangle[0]) * turn, 0.0)
                    << "a triangle turned over";
                pieces.push_back(triangle);
            }
        // Points across the face: covered once where the outline goes round them, nowhere else.
        Point low = outline[0], high = low;
        for (const Point& p : outline) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y), 0.0};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), 0.0};
        }
        int wrong = 0;
        for (int i = 0; i < 53; ++i)
            for (int j = 0; j < 53; ++j) {
                double x = low.x + (high.x - low.x) * (i + 0.3183) / 53;
                double y = low.y + (high.y - low.y) * (j + 0.5772) / 53;
                int times = 0;
                for (const dmxtest::Outline& piece : pieces)
                    times += std::abs(dmxtest::WindingCount(piece, Vector2(x, y)));
                wrong += times != (dmxtest::WindingCount(flat, Vector2(x, y)) != 0 ? 1 : 0);
            }
        EXPECT_EQ(wrong, 0) << "points covered other than once inside, or at all outside";
    }
}

namespace {

// Every corner of every face written has a normal that is not zero.
void ExpectNormals(const ObjFaces& back)
{
    for (size_t i = 0; i < back.faces.size(); ++i)
        for (int n : back.faceNormals[i]) {
            ASSERT_TRUE(n >= 0 && static_cast<size_t>(n) < back.normals.size()) << "face " << i << " normal " << n;
            EXPECT_GT(Length(back.normals[static_cast<size_t>(n)]), 0.5) << "face " << i << " has a zero normal";
        }
}

}  // namespace

TEST_F(DmxhostTouchingFace, ATwistedQuadInATiltedPlaneIsWrittenBackInItsPlaneAndAFaceThatEnclosesNothingIsGone)
{
    // A 40 x 20 rectangle given with two corners swapped (f 1 2 4 3), turned 0.5 rad about x and
    // 0.3 about z, each corner with the plane's normal; beside it, 15 off that plane, a triangle
    // walked out and back (f 5 6 7 6).
    auto turned = [](double x, double y, double z) {
        const double ca = std::cos(0.5), sa = std::sin(0.5), cb = std::cos(0.3), sb = std::sin(0.3);
        Point q{x, ca * y - sa * z, sa * y + ca * z};
        return Point{cb * q.x - sb * q.y, sb * q.x + cb * q.y, q.z};
    };
    const Point axis = turned(0, 0, 1), e1 = turned(1, 0, 0), e2 = turned(0, 1, 0);
    const std::vector<Point> places = {turned(-20, -10, 0), turned(20, -10, 0),  turned(20, 10, 0),
                                       turned(-20, 10, 0),  turned(-10, -5, 15), turned(10, -5, 15),
                                       turned(0, 8, 15)};
    std::ostringstream model;
    model.precision(17);
    for (const Point& p : places)
        model << "v " << p.x << " " << p.y << " " << p.z << "\n";
    model << "vn " << axis.x << " " << axis.y << " " << axis.z << "\n";
    model << "f 1//1 2//1 4//1 3//1\nf 5//1 6//1 7//1 6//1\n";
    std::ofstream(dir + "/squares.obj") << model.str();
    std::ofstream(dir + "/import.txt") << kImportExport;
    const std::string data = DMX_TEST_DATA;
    std::string out;
    ASSERT_EQ(Run("--project '" + data + "/text_dialog_empty.qrp' --script import.txt dialog", &out), 0) << out;
    KeepPicture("setup.png", "twisted_quad_tilted_setup.png");
    EXPECT_NE(out.find("Model import warning: 1 face of squares.obj dropped: it encloses nothing (its edges "
                       "cancel out)."),
              std::string::npos)
        << out;

    // The importer moves the model, and the export writes the points in the order the faces use
    // them: the move is the one that brings the quad's four corners onto points written.
    ObjFaces back = ReadObj(ReadPath(dir + "/back.obj"));
    ASSERT_FALSE(back.faces.empty()) << ReadPath(dir + "/back.obj");
    auto written = [&](const Point& p) {
        for (const Point& q : back.points)
            if (Length(Minus(q, p)) < 1e-4)
                return true;
        return false;
    };
    Point shift{0, 0, 0};
    bool moved = false;
    for (size_t c = 0; c < 4 && !moved; ++c) {
        shift = Minus(back.points[0], places[c]);
        moved = true;
        for (size_t k = 0; k < 4; ++k)
            moved = moved && written(Point{places[k].x + shift.x, places[k].y + shift.y, places[k].z + shift.z});
    }
    ASSERT_TRUE(moved) << "the quad's corners are not written";
    ExpectNormals(back);
    // Every face lies in the quad's plane (the triangle walked back lies off it), and seen along
    // the plane's normal its fan triangles turn one way and cover the quad's region once.
    const Point origin{places[0].x + shift.x, places[0].y + shift.y, places[0].z + shift.z};
    const dmxtest::Outline outline = {{-20, -10}, {20, -10}, {-20, 10}, {20, 10}};
    std::vector<dmxtest::Outline> triangles;
    double turning = 0.0;
    for (const std::vector<int>& face : back.faces) {
        dmxtest::Outline flat;
        for (int c : face) {
            Point d = Minus(back.points.at(static_cast<size_t>(c)), origin);
            EXPECT_NEAR(Dot(d, axis), 0.0, 1e-4) << "a corner off the quad's plane";
            flat.push_back(Vector2(Dot(d, e1) - 20, Dot(d, e2) - 10));
        }
        for (size_t k = 1; k + 1 < flat.size(); ++k) {
            double t = (flat[k] - flat[0]).cross(flat[k + 1] - flat[0]);
            if (turning == 0.0)
                turning = t;
            EXPECT_GT(t * turning, 0.0) << "a triangle turned over, or of no area";
            triangles.push_back({flat[0], flat[k], flat[k + 1]});
        }
    }
    int wrong = 0;
    for (int i = 0; i < 53; ++i)
        for (int j = 0; j < 53; ++j) {
            Vector2 q(-20 + 40 * (i + 0.3183) / 53, -10 + 20 * (j + 0.5772) / 53);
            int times = 0;
            for (const dmxtest::Outline& triangle : triangles)
                times += std::abs(dmxtest::WindingCount(triangle, q));
            wrong += times != (dmxtest::WindingCount(outline, q) != 0 ? 1 : 0);
        }
    EXPECT_EQ(wrong, 0) << "points covered other than once inside, or at all outside";
}

TEST_F(DmxhostTouchingFace, AFlatTwistedQuadIsWrittenBackWithNormalsAndDrawnLit)
{
    // A 300 x 150 rectangle facing the camera, given with two corners swapped and the file's
    // normal: two triangles meeting at its middle.
    std::ofstream(dir + "/squares.obj") << "v -150 -75 0\nv 150 -75 0\nv 150 75 0\nv -150 75 0\nvn 0 0 1\n"
                                           "f 1//1 2//1 4//1 3//1\n";
    std::ofstream(dir + "/import.txt") << kImportExport;
    const std::string data = DMX_TEST_DATA;
    std::string out;
    ASSERT_EQ(Run("--project '" + data +
                      "/text_dialog_empty.qrp' --script import.txt dialog render --size 160x120 --out frame.png",
                  &out),
              0)
        << out;
    KeepPicture("setup.png", "twisted_quad_setup.png");
    KeepPicture("frame.png", "twisted_quad_frame.png");
    ObjFaces back = ReadObj(ReadPath(dir + "/back.obj"));
    ASSERT_EQ(back.faces.size(), 2u) << ReadPath(dir + "/back.obj");
    ExpectNormals(back);
    // Both triangles lit grey in the frame (unlit, they were black); beside the middle, where
    // the outline goes round nothing, the background.
    const std::string frame = dir + "/frame.png";
    EXPECT_TRUE(Grey(Pixel(frame, 81, 51))) << "the upper triangle";
    EXPECT_TRUE(Grey(Pixel(frame, 81, 68))) << "the lower triangle";
    EXPECT_FALSE(Grey(Pixel(frame, 62, 60))) << "a face beside the middle";
}
