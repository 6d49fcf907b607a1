// Faces whose area cancels, a figure eight of equal lobes and a twisted quad in a tilted plane
// far off the origin (no normals in the file), imported through the set-up window, exported as
// OBJ and rendered: every normal written lies within a degree of the face's plane, and the
// frame shows the faces as it shows plain convex faces covering the same places in that plane.
#include "DmxhostFolderTest.h"
#include "ObjFaces.h"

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

using dmxtest::Point3;

class DmxhostFaceNormals : public DmxhostFolderTest {
protected:
    DmxhostFaceNormals() : DmxhostFolderTest("dmxnormals") {}

    // Imports face.obj into an empty project's set-up window, exports it as back.obj and
    // renders the frame into `frame`.
    void ImportExportRender(const std::string& frame)
    {
        std::ofstream(dir + "/import.txt") << "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\n"
                                              "answer 1 file \"face.obj\"\nwait 300\n"
                                              "click 129 448\nchoose \"Export 3D Model...\"\n"
                                              "answer 1 file \"back.obj\" filter 2\nwait 300\nclick 343 586\n";
        std::filesystem::remove(dir + "/back.obj");
        const std::string data = DMX_TEST_DATA;
        std::string out;
        ASSERT_EQ(Run("--project '" + data + "/text_dialog_empty.qrp' --script import.txt dialog render --size " +
                          "640x480 --out " + frame,
                      &out),
                  0)
            << out;
    }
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
};

TEST_F(DmxhostFaceNormals, FacesWhoseAreaCancelsAreWrittenAndDrawnInTheirPlaneAsPlainFacesAre)
{
    const std::string data = DMX_TEST_DATA;
    // The eight (1,1) (2,0) (1,-1) (-1,1) (-2,0) (-1,-1) crosses itself at the middle of its
    // third and fourth corners; the twisted quad (0,0) (4,0) (0,2) (4,2) at that of its second
    // and third.
    const std::vector<Reproducer> reproducers = {
        {"eight-equal-lobes-tilted-normals-off.obj", {{-1, 0, 1, 2}, {-1, 3, 4, 5}}, {2, 3}, false},
        {"twisted-quad-tilted-normals-off.obj", {{0, 1, -1}, {-1, 3, 2}}, {1, 2}, false},
        {"twisted-quad-tilted-normals-off.obj", {{0, 1, -1}, {-1, 3, 2}}, {1, 2}, true},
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
        double facing = 0.0;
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
        std::string covered;
        Shell("convert plain.png -alpha off -fuzz 3% -fill black -opaque \"$(convert plain.png -format "
              "'%[pixel:p{0,0}]' info:)\" -fill white +opaque black -format '%[fx:round(mean*w*h)]' info:",
              &covered);
        EXPECT_GT(std::atol(covered.c_str()), 2000) << "the faces hardly show: " << covered;
        EXPECT_LE(Differing("frame.png", "plain.png", 3.0), 40) << "the faces are drawn unlike plain faces";
    }
}

}  // namespace
