// Concave faces of many corners imported through the set-up window and exported as OBJ: a
// comb of 128 corners with teeth 1e6 wide on a strip 1 tall, and one of about 70,000 corners with
// unit teeth, come back as pieces whose areas, summed in 3D, are the comb's own; a spike walked
// off a line and back in a tilted plane encloses nothing and is dropped with the warning.
#include "DmxhostFolderTest.h"
#include "ObjFaces.h"

#include "tests/support/Space3.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dmxtest::Point3;

class DmxhostFaceSplit : public DmxhostFolderTest {
protected:
    DmxhostFaceSplit() : DmxhostFolderTest("dmxsplit") {}

    // Imports face.obj into an empty project's set-up window and exports it as back.obj, as a
    // person does with the creation menu; the run's output.
    std::string ImportExport()
    {
        std::ofstream(dir + "/import.txt") << "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\n"
                                              "answer 1 file \"face.obj\"\nwait 300\n"
                                              "click 129 448\nchoose \"Export 3D Model...\"\n"
                                              "answer 1 file \"back.obj\" filter 2\nwait 300\nclick 343 586\n";
        const std::string data = DMX_TEST_DATA;
        std::string out;
        EXPECT_EQ(Run("--project '" + data + "/text_dialog_empty.qrp' --script import.txt dialog", &out), 0)
            << out;
        return out;
    }
};

// Twice the area a face's corners go round in 3D, as a vector along its normal (Newell's sum).
Point3 TwiceArea(const std::vector<Point3>& points, const std::vector<int>& face)
{
    Point3 sum{0, 0, 0};
    const Point3& o = points.at(static_cast<size_t>(face.at(0)));
    for (size_t k = 1; k + 1 < face.size(); ++k) {
        Point3 c = Cross(Minus(points.at(static_cast<size_t>(face[k])), o),
                         Minus(points.at(static_cast<size_t>(face[k + 1])), o));
        sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
    }
    return sum;
}

// The faces of an export: their areas summed in 3D, and the length of the sum of their area
// vectors (the two are equal when every face lies in one plane facing one way).
struct ExportedArea {
    double sum = 0.0, turning = 0.0;
    size_t faces = 0;
};

ExportedArea AreaOf(const dmxtest::ObjFaces& back)
{
    ExportedArea a;
    Point3 turning{0, 0, 0};
    for (const std::vector<int>& face : back.faces) {
        Point3 twice = TwiceArea(back.points, face);
        a.sum += 0.5 * Length(twice);
        turning = {turning.x + twice.x, turning.y + twice.y, turning.z + twice.z};
    }
    a.turning = 0.5 * Length(turning);
    a.faces = back.faces.size();
    return a;
}

// A strip 1 tall, 2 teeth wide for each tooth, with unit teeth 9 tall on it: 4 corners a tooth
// and 2, as one face; its area is 11 a tooth.
std::string UnitComb(int teeth)
{
    std::ostringstream obj;
    obj << "v 0 0 0\nv " << 2 * teeth << " 0 0\n";
    for (int i = teeth - 1; i >= 0; --i)
        obj << "v " << 2 * i + 2 << " 10 0\nv " << 2 * i + 1 << " 10 0\nv " << 2 * i + 1 << " 1 0\nv " << 2 * i
            << " 1 0\n";
    obj << "f";
    for (int c = 1; c <= 4 * teeth + 2; ++c)
        obj << " " << c;
    obj << "\n";
    return obj.str();
}

TEST_F(DmxhostFaceSplit, CombsOfManyCornersAreWrittenBackWithTheirWholeArea)
{
    const std::string data = DMX_TEST_DATA;
    struct Comb {
        std::string name, model;
    };
    const std::vector<Comb> combs = {
        {"the comb of 128 corners, teeth 1e6 wide",
         ReadPath(data + "/models/split_faces/flat-comb-128-corners-teeth-1e6-wide-base-strip-lost.obj")},
        {"a comb of 70,002 corners, unit teeth", UnitComb(17500)},
    };
    for (const Comb& comb : combs) {
        SCOPED_TRACE(comb.name);
        std::ofstream(dir + "/face.obj") << comb.model;
        std::filesystem::remove(dir + "/back.obj");
        ImportExport();
        // The comb's own area, from its one face as the file gives it (the import only moves it).
        const dmxtest::ObjFaces read = dmxtest::ReadObj(comb.model);
        ASSERT_EQ(read.faces.size(), 1u);
        const double area = 0.5 * Length(TwiceArea(read.points, read.faces[0]));
        ASSERT_GT(area, 0.0);
        const ExportedArea back = AreaOf(dmxtest::ReadObj(ReadPath(dir + "/back.obj")));
        ASSERT_GT(back.faces, 1u) << "the comb is not cut into pieces";
        // Within a millionth of the area: the comb's corners are whole numbers, moved by the
        // import to whole numbers again and written exactly, so the sums differ only by the
        // rounding of adding them up (a stretch of strip left uncovered loses far more: 6.5 % of
        // the 128-corner comb, 0.9 % of the unit one).
        EXPECT_NEAR(back.sum, area, 1e-6 * area) << back.faces << " pieces";
        EXPECT_NEAR(back.turning, back.sum, 1e-6 * area) << "a piece is turned over or off the comb's plane";
    }
}

TEST_F(DmxhostFaceSplit, ASpikeInATiltedPlaneEnclosesNothingAndIsDroppedWithTheWarning)
{
    // The spike walks off a line and back (f 1 2 3 2 4); beside it, a triangle of area 50 that
    // the export keeps, so that the model is not empty.
    const std::string data = DMX_TEST_DATA;
    std::string model = ReadPath(
        data + "/models/split_faces/spike-off-a-line-5-corners-tilted-encloses-nothing-kept-whole.obj");
    const size_t spikeCorners = dmxtest::ReadObj(model).points.size();
    std::ostringstream triangle;
    triangle << "v 0 0 0\nv 10 0 0\nv 0 10 0\nf " << spikeCorners + 1 << " " << spikeCorners + 2 << " "
             << spikeCorners + 3 << "\n";
    model = model.substr(0, model.find("\nf ") + 1) + triangle.str() + model.substr(model.find("\nf ") + 1);
    std::ofstream(dir + "/face.obj") << model;
    const std::string out = ImportExport();
    EXPECT_NE(out.find("Model import warning: 1 face of face.obj dropped: it encloses nothing (its edges "
                       "cancel out)."),
              std::string::npos)
        << out;
    // Only the triangle is written.
    const dmxtest::ObjFaces back = dmxtest::ReadObj(ReadPath(dir + "/back.obj"));
    ASSERT_EQ(back.faces.size(), 1u) << ReadPath(dir + "/back.obj");
    EXPECT_EQ(back.faces[0].size(), 3u);
    EXPECT_NEAR(AreaOf(back).sum, 50.0, 1e-4);
}

}  // namespace
