// Faces that draw nothing (their corners on one line but for the rounding of their places) are
// unseen whatever their winding: models imported through the set-up window with such faces, and
// with those faces' corners reversed, render as the same models without them, and the export
// keeps them.
#include "DmxhostImportRenderTest.h"
#include "ObjFaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class DmxhostFacesOnALine : public DmxhostImportRenderTest {
protected:
    DmxhostFacesOnALine() : DmxhostImportRenderTest("dmxonaline") {}

    // Renders each model (fitted at 100 %) and compares its frame with the first's: at most 10
    // pixels may differ by more than 3 %.  Each model's export keeps `faces[i]` faces.  The
    // frames are kept as "faces_on_a_line_STEM_NAME.png".
    void ExpectFramesAlike(const std::string& stem, const std::vector<std::string>& names,
                           const std::vector<std::string>& models, const std::vector<size_t>& faces)
    {
        for (size_t i = 0; i < models.size(); ++i) {
            SCOPED_TRACE(stem + " " + names[i]);
            std::ofstream(dir + "/face.obj") << models[i];
            const std::string frame = names[i] + ".png";
            ImportExportRender(frame, "100");
            KeepPicture(frame, "faces_on_a_line_" + stem + "_" + frame);
            EXPECT_EQ(dmxtest::ReadObj(ReadPath(dir + "/back.obj")).faces.size(), faces[i]) << "faces exported";
            if (i == 0) {
                EXPECT_GE(CoveredPixels(frame), 20000) << "the model hardly shows";
                continue;
            }
            EXPECT_LE(Differing(frame, names[0] + ".png", 3.0), 10) << "drawn unlike the model without them";
        }
    }
};

// An OBJ model's faces from the `from`th on with their corners in the other order.
std::string Reversed(const std::string& text, size_t from)
{
    std::istringstream lines(text);
    std::string line, out;
    size_t face = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("f ", 0) == 0 && face++ >= from) {
            std::istringstream in(line.substr(2));
            std::vector<std::string> corners;
            for (std::string corner; in >> corner;)
                corners.push_back(corner);
            std::reverse(corners.begin(), corners.end());
            line = "f";
            for (const std::string& corner : corners)
                line += " " + corner;
        }
        out += line + "\n";
    }
    return out;
}

// An ellipsoid 40 units across (radii 20, 16 and 12) 80,000 units off the origin on every axis,
// written with six significant digits (a step of 0.1 there): 24 segments round, 12 from pole to
// pole, quads with triangles at the poles.  With `onALine`, 40 triangles more, each along an edge
// of its quads between the second ring and the tenth on the side the frame shows, its third
// corner either doubled (a point written as the edge's first) or the edge's middle, rounded to
// those digits.
std::string Ellipsoid(bool onALine)
{
    const int segments = 24, rings = 12;
    const double off = 80000.0, pi = 3.141592653589793;
    struct Place {
        double x, y, z;
    };
    std::vector<Place> places;
    auto at = [&](int ring, int segment) {
        const double polar = pi * ring / rings, round = 2.0 * pi * segment / segments;
        return Place{off + 20.0 * std::sin(polar) * std::cos(round), off + 16.0 * std::cos(polar),
                     off + 12.0 * std::sin(polar) * std::sin(round)};
    };
    // Point numbers from 1: the top, each ring's points, the bottom.
    places.push_back(at(0, 0));
    for (int ring = 1; ring < rings; ++ring)
        for (int segment = 0; segment < segments; ++segment)
            places.push_back(at(ring, segment));
    places.push_back(at(rings, 0));
    auto point = [&](int ring, int segment) { return 2 + (ring - 1) * segments + segment % segments; };
    const int top = 1, bottom = static_cast<int>(places.size());
    std::vector<std::vector<int>> faces;
    for (int segment = 0; segment < segments; ++segment) {
        faces.push_back({top, point(1, segment + 1), point(1, segment)});
        for (int ring = 1; ring + 1 < rings; ++ring)
            faces.push_back({point(ring, segment), point(ring, segment + 1), point(ring + 1, segment + 1),
                             point(ring + 1, segment)});
        faces.push_back({point(rings - 1, segment), point(rings - 1, segment + 1), bottom});
    }
    std::vector<int> copies;  // the point each added point's text repeats, or -1
    if (onALine)
        for (int k = 0; k < 40; ++k) {
            const int ring = 2 + k % 8, segment = 18 + (7 * k) % 18;
            // Along a ring, or down a meridian.
            const int a = point(ring, segment),
                      b = k % 4 < 2 ? point(ring, segment + 1) : point(ring + 1, segment);
            const Place& p = places[static_cast<size_t>(a - 1)];
            const Place& q = places[static_cast<size_t>(b - 1)];
            copies.push_back(k % 2 == 0 ? a : -1);
            places.push_back({(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2});
            faces.push_back({a, static_cast<int>(places.size()), b});
        }
    std::string text;
    char line[128];
    const size_t own = places.size() - copies.size();
    for (size_t i = 0; i < places.size(); ++i) {
        const int copy = i >= own ? copies[i - own] : -1;
        const Place& p = copy > 0 ? places[static_cast<size_t>(copy - 1)] : places[i];
        std::snprintf(line, sizeof line, "v %.6g %.6g %.6g\n", p.x, p.y, p.z);
        text += line;
    }
    for (const std::vector<int>& face : faces) {
        text += "f";
        for (int c : face)
            text += " " + std::to_string(c);
        text += "\n";
    }
    return text;
}

// The ellipsoid with its 40 faces on a line, and with their corners reversed, renders as the
// ellipsoid without them; so does the pipe 8 across 80,000 off written with six significant
// digits, with its 30 faces on a line either way round.
TEST_F(DmxhostFacesOnALine, FacesOnALineAreUnseenWhateverTheirWinding)
{
    const std::string plain = Ellipsoid(false), with = Ellipsoid(true);
    const size_t faces = dmxtest::ReadObj(plain).faces.size();
    ASSERT_EQ(faces, 288u);
    ExpectFramesAlike("ellipsoid", {"without", "with", "reversed"}, {plain, with, Reversed(with, faces)},
                      {faces, faces + 40, faces + 40});

    const std::string folder = std::string(DMX_TEST_DATA) + "/models/face_normals/";
    const std::string pipe = ReadPath(folder + "pipe-six-digits-80000-off-without-them.obj"),
                      pipeWith = ReadPath(folder + "pipe-six-digits-80000-off-with-faces-on-a-line.obj");
    const size_t pipeFaces = dmxtest::ReadObj(pipe).faces.size();
    ASSERT_EQ(dmxtest::ReadObj(pipeWith).faces.size(), pipeFaces + 30);
    ExpectFramesAlike("pipe", {"without", "with", "reversed"}, {pipe, pipeWith, Reversed(pipeWith, pipeFaces)},
                      {pipeFaces, pipeFaces + 30, pipeFaces + 30});
}

}  // namespace
