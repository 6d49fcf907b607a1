// Real faces a few steps of their file's digits wide (the strips between boards, a box's chamfer
// bands, a fin's end and top) imported through the set-up window draw as the same numbers
// written with more decimals do: none is left out of the frame, so neither the background nor
// the model's inside shows through where it lies.
#include "DmxhostImportRenderTest.h"
#include "ObjFaces.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class DmxhostThinFaces : public DmxhostImportRenderTest {
protected:
    DmxhostThinFaces() : DmxhostImportRenderTest("dmxthin") {}

    // The pixels where the picture `holes` is more than 20 % unlike `twin` (where the holes show:
    // the edges of faces, a pixel to either side in pictures of different models, differ by
    // less), and of those the pixels where `frame` lies within 3 % of `holes`.
    std::pair<long, long> WhereHolesShow(const std::string& frame, const std::string& twin,
                                         const std::string& holes)
    {
        const std::string shown =
            "\\( '" + twin + "' '" + holes +
            "' -alpha off -compose difference -composite -colorspace gray -threshold 20% \\) ";
        const std::string count = " -format '%[fx:round(mean*w*h)]' info:";
        std::string all, alike;
        Shell("convert " + shown + count, &all);
        Shell("convert " + shown + "\\( '" + frame + "' '" + holes +
                  "' -alpha off -compose difference -composite -colorspace gray -threshold 3% -negate \\) "
                  "-compose multiply -composite" +
                  count,
              &alike);
        return {std::atol(all.c_str()), std::atol(alike.c_str())};
    }
};

struct Place {
    double x, y, z;
};

// A model as points and faces (point numbers from 0), gathered from boxes and plates in units of
// `unit`; the faces `thin` marks are those a few steps of the digits wide.
struct Model {
    double unit = 1.0;
    std::vector<Place> points;
    std::vector<std::vector<int>> faces;
    std::vector<bool> thin;

    void add(const std::vector<Place>& places, const std::vector<std::vector<int>>& corners,
             const std::vector<bool>& thinFaces)
    {
        const int base = static_cast<int>(points.size());
        points.insert(points.end(), places.begin(), places.end());
        for (size_t f = 0; f < corners.size(); ++f) {
            std::vector<int> face = corners[f];
            for (int& c : face)
                c += base;
            faces.push_back(face);
            thin.push_back(thinFaces[f]);
        }
    }

    // A box between two corners; `thinAcross` marks the faces across x (top, bottom and ends) as
    // thin: those of a fin.
    void box(const Place& low, const Place& high, bool thinAcross)
    {
        add({{low.x, low.y, low.z},
             {high.x, low.y, low.z},
             {high.x, low.y, high.z},
             {low.x, low.y, high.z},
             {low.x, high.y, low.z},
             {high.x, high.y, low.z},
             {high.x, high.y, high.z},
             {low.x, high.y, high.z}},
            {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}},
            {thinAcross, thinAcross, thinAcross, false, thinAcross, false});
    }

    // A cube of side `unit` from x = `x` whose four top edges are chamfered `c` deep: the top
    // inset by c, slanted bands (the thin faces) down to the walls.
    void chamferedBox(double x, double c)
    {
        const double u = unit;
        add({{x, 0, 0},
             {x + u, 0, 0},
             {x + u, 0, u},
             {x, 0, u},
             {x, u - c, 0},
             {x + u, u - c, 0},
             {x + u, u - c, u},
             {x, u - c, u},
             {x + c, u, c},
             {x + u - c, u, c},
             {x + u - c, u, u - c},
             {x + c, u, u - c}},
            {{0, 1, 2, 3},
             {0, 4, 5, 1},
             {1, 5, 6, 2},
             {2, 6, 7, 3},
             {3, 7, 4, 0},
             {8, 11, 10, 9},
             {4, 8, 9, 5},
             {5, 9, 10, 6},
             {6, 10, 11, 7},
             {7, 11, 8, 4}},
            {false, false, false, false, false, false, true, true, true, true});
    }

    // A plate of five boards 0.2 units wide lying in y = 0 from x = `x`, strips `gap` wide (the
    // thin faces) between them, every face facing up.
    void boards(double x, double gap)
    {
        std::vector<double> edges;
        for (int k = 0; k < 5; ++k) {
            edges.push_back(x);
            x += 0.2 * unit;
            edges.push_back(x);
            x += gap;
        }
        edges.pop_back();
        std::vector<Place> places;
        std::vector<std::vector<int>> corners;
        std::vector<bool> strips;
        for (double e : edges) {
            places.push_back({e, 0, 0});
            places.push_back({e, 0, unit});
        }
        for (int k = 0; k + 1 < static_cast<int>(edges.size()); ++k) {
            corners.push_back({2 * k, 2 * k + 1, 2 * k + 3, 2 * k + 2});
            strips.push_back(k % 2 == 1);
        }
        add(places, corners, strips);
    }

    // The places written with a C format, `off` added to each coordinate, with the thin faces or
    // without them.
    std::string text(const char* format, double off, bool withThinFaces = true) const
    {
        std::string out;
        char number[64];
        for (const Place& p : points) {
            out += "v";
            for (double c : {p.x, p.y, p.z}) {
                std::snprintf(number, sizeof number, format, c + off);
                out += std::string(" ") + number;
            }
            out += "\n";
        }
        for (size_t f = 0; f < faces.size(); ++f) {
            if (thin[f] && !withThinFaces)
                continue;
            out += "f";
            for (int c : faces[f])
                out += " " + std::to_string(c + 1);
            out += "\n";
        }
        return out;
    }
};

// Boards, a chamfered cube and a fin on a plate side by side, their thin faces `width` wide, in
// units of `unit`.
Model ThinFaces(double unit, double width)
{
    Model m;
    m.unit = unit;
    m.boards(0.0, width);
    m.chamferedBox(1.4 * unit, width);
    m.box({2.7 * unit, 0, 0}, {4.7 * unit, 0.5 * unit, unit}, false);
    m.box({3.7 * unit, 0.5 * unit, 0}, {3.7 * unit + width, unit, unit}, true);
    return m;
}

// Boards with strips between them, a cube with chamfered edges and a fin on a plate, their thin
// faces 1, 2 and 3 steps of their digits wide, written with two decimals (a model of units) and
// with three (one of tenths of a unit, so that the frame shows them alike), at the origin and 500
// units off; the export keeps every face.  Two and three steps wide, each draws as the same
// numbers written with six decimals, to within 20 pixels.  One step wide, the digits cannot tell
// such a face from one on a line, and it may be shaded as the surface it lies on; but it is
// drawn: where the same model without its thin faces shows the background or the model's inside
// (more than 20 % unlike the twin), the frame is unlike that (more than 3 %), to within 20 pixels.
TEST_F(DmxhostThinFaces, FacesAFewStepsOfTheirDigitsWideAreDrawn)
{
    struct Digits {
        const char* format;
        double step, unit;
    };
    for (const Digits& digits : {Digits{"%.2f", 0.01, 1.0}, Digits{"%.3f", 0.001, 0.1}})
        for (double off : {0.0, 500.0})
            for (int steps = 1; steps <= 3; ++steps) {
                const std::string what = std::string(digits.format + 2) + "-" +
                                         std::to_string(static_cast<int>(off)) + "-off-" + std::to_string(steps) +
                                         "-steps";
                SCOPED_TRACE(what);
                const Model model = ThinFaces(digits.unit, steps * digits.step);
                std::ofstream(dir + "/face.obj") << model.text("%.6f", off);
                ImportExportRender("twin.png", "100");
                std::ofstream(dir + "/face.obj") << model.text(digits.format, off);
                ImportExportRender("frame.png", "100");
                KeepPicture("frame.png", "thin_faces_" + what + ".png");
                KeepPicture("twin.png", "thin_faces_" + what + "_twin.png");
                EXPECT_EQ(dmxtest::ReadObj(ReadPath(dir + "/back.obj")).faces.size(), model.faces.size())
                    << "faces exported";
                EXPECT_GE(CoveredPixels("twin.png"), 20000) << "the model hardly shows";
                if (steps > 1) {
                    EXPECT_LE(Differing("frame.png", "twin.png", 3.0), 20) << "drawn unlike its twin";
                    continue;
                }
                std::ofstream(dir + "/face.obj") << model.text("%.6f", off, false);
                ImportExportRender("holes.png", "100");
                KeepPicture("holes.png", "thin_faces_" + what + "_holes.png");
                const auto [holes, alike] = WhereHolesShow("frame.png", "twin.png", "holes.png");
                EXPECT_GE(holes, 100) << "the model without its thin faces shows no holes";
                EXPECT_LE(alike, 20) << "the thin faces are left out of the frame";
            }
}

}  // namespace
