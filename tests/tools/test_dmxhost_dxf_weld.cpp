// The DXF import's weld through the set-up window: a grid of 3DFACEs whose shared corners are
// written a little apart from use to use (each use 0.0004 from the one before, within the weld's
// 0.001 of it, the fourth use beyond it of the first), imported by script and exported as OBJ,
// comes back with each corner one point, as chains of near points weld to their first point
// (as the import's weld has it), and draws as the grid written with every corner at one place.
#include "DmxhostFolderTest.h"
#include "ObjFaces.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

class DmxhostDxfWeld : public DmxhostFolderTest {
protected:
    DmxhostDxfWeld() : DmxhostFolderTest("dmxweld") {}

    // Imports the DXF file into an empty project's set-up window, exports it as back.obj and
    // renders the frame, the camera fitting the model.
    void ImportExportRender(const std::string& model, const std::string& frame)
    {
        std::ofstream(dir + "/import.txt")
            << "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\nanswer 1 file \"" + model +
                   "\"\nwait 300\nclick 86 423\nwait 300\nclick 135 469\nchoose \"Fit All\"\nwait 300\n"
                   "click 136 423\nclick 129 448\nchoose \"Export 3D Model...\"\n"
                   "answer 1 file \"back.obj\" filter 2\nwait 300\nclick 343 586\n";
        std::remove((dir + "/back.obj").c_str());
        std::string out;
        ASSERT_EQ(Run("--project '" + std::string(DMX_TEST_DATA) +
                          "/text_dialog_empty.qrp' --script import.txt event draw event open-setup "
                          "event update-camera render --size 640x480 --out " +
                          frame,
                      &out),
                  0)
            << out;
    }
};

// A flat grid of n x n square 3DFACEs in the plane y = 0 (as weld-chain.py of the fuzz findings
// writes it): each further use of a corner lies `step` along z from the one before.  `turn`
// moves the grid's axes round, x to y to z, that many times.
std::string ChainedGrid(int n, double step, int turn)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    std::map<std::pair<int, int>, int> used;
    char number[64];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            text += "0\n3DFACE\n8\ngrid\n";
            const int corners[4][2] = {{i, j}, {i, j + 1}, {i + 1, j + 1}, {i + 1, j}};
            for (int k = 0; k < 4; ++k) {
                const int uses = used[{corners[k][0], corners[k][1]}]++;
                const double place[3] = {static_cast<double>(corners[k][0]), 0.0, corners[k][1] + step * uses};
                for (int axis = 0; axis < 3; ++axis) {
                    std::snprintf(number, sizeof number, "%.6f", place[(axis + 3 - turn) % 3]);
                    text += std::to_string(10 * (axis + 1) + k) + "\n" + number + "\n";
                }
            }
        }
    return text + "0\nENDSEC\n0\nEOF\n";
}

TEST_F(DmxhostDxfWeld, CornersWrittenALittleApartFromUseToUseWeldToOnePoint)
{
    const int n = 10;
    std::ofstream(dir + "/twin.dxf") << ChainedGrid(n, 0.0, 0);
    ImportExportRender("twin.dxf", "twin.png");
    const dmxtest::ObjFaces twin = dmxtest::ReadObj(ReadPath(dir + "/back.obj"));
    EXPECT_EQ(twin.points.size(), static_cast<size_t>((n + 1) * (n + 1)));
    KeepPicture("twin.png", "dxf_weld_grid_every_corner_at_one_place.png");
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE("axes turned " + std::to_string(turn) + " times");
        const std::string grid = "grid-" + std::to_string(turn) + ".dxf";
        std::ofstream(dir + "/" + grid) << ChainedGrid(n, 0.0004, turn);
        const std::string frame = "grid-" + std::to_string(turn) + ".png";
        ImportExportRender(grid, frame);
        const dmxtest::ObjFaces back = dmxtest::ReadObj(ReadPath(dir + "/back.obj"));
        EXPECT_EQ(back.points.size(), static_cast<size_t>((n + 1) * (n + 1))) << "the corners of the grid";
        ASSERT_EQ(back.faces.size(), static_cast<size_t>(n * n));
        // Every point inside the grid is a corner of four squares, each of the border's of two,
        // and the grid's four corners of one.
        std::vector<int> uses(back.points.size(), 0);
        for (const std::vector<int>& face : back.faces) {
            ASSERT_EQ(face.size(), 4u);
            for (int c : face) {
                ASSERT_GE(c, 0);
                ASSERT_LT(static_cast<size_t>(c), uses.size());
                ++uses[static_cast<size_t>(c)];
            }
        }
        std::map<int, int> byUses;
        for (int u : uses)
            ++byUses[u];
        EXPECT_EQ(byUses, (std::map<int, int>{{1, 4}, {2, 4 * (n - 1)}, {4, (n - 1) * (n - 1)}}));
        KeepPicture(frame, "dxf_weld_grid_corners_written_apart_turned_" + std::to_string(turn) + ".png");
        if (turn == 0) {
            EXPECT_LE(Differing(frame, "twin.png", 3.0), 20) << "drawn unlike the grid of corners at one place";
        }
    }
}

}  // namespace
