// A model with a point that is not a number, imported through the set-up
// window of an empty project: the box beside it shows in the viewer and in
// the rendered frame, and the console says what was dropped.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class DmxhostUnusablePoints : public DmxhostFolderTest {
protected:
    DmxhostUnusablePoints() : DmxhostFolderTest("dmxnan") {}

    // How many colours a region of a picture holds.
    int Colours(const std::string& file, const std::string& crop)
    {
        std::string out;
        Shell("convert '" + file + "' -alpha off -crop " + crop + " +repage -format %k info:", &out);
        return std::atoi(out.c_str());
    }
};

// Object mode, the creation menu's import of box.obj, a picture of the
// window, OK.
const char kImport[] = "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\n"
                       "answer 1 file \"box.obj\"\nwait 300\nscreenshot \"setup.png\"\nclick 343 586\n";

TEST_F(DmxhostUnusablePoints, ABoxBesideAPointThatIsNotANumberShowsInTheViewerAndTheFrame)
{
    std::string obj;
    for (int i = 0; i < 8; ++i)
        obj += "v " + std::to_string((i & 1) * 40 - 20) + " " + std::to_string((i >> 1 & 1) * 40 - 20) + " " +
               std::to_string((i >> 2 & 1) * 40 - 20) + "\n";
    obj += "v nan inf -0.5\n";
    obj += "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\nf 9 1 2\n";
    std::ofstream(dir + "/box.obj") << obj;
    std::ofstream(dir + "/import.txt") << kImport;
    const std::string data = DMX_TEST_DATA;
    std::string out;
    ASSERT_EQ(Run("--project '" + data +
                      "/text_dialog_empty.qrp' --script import.txt dialog render --size 160x120 "
                      "--out frame.png",
                  &out),
              0)
        << out;
    EXPECT_NE(
        out.find(
            "Model import warning: 1 face of box.obj dropped: it uses a point, normal or texture coordinate that "
            "is not a number or lies past 1e+12."),
        std::string::npos)
        << out;
    EXPECT_EQ(out.find("has no triangles"), std::string::npos) << out;
    // The box lies in the middle of the frame, on the background.
    EXPECT_TRUE(Grey(Pixel(dir + "/frame.png", 80, 60)));
    EXPECT_FALSE(Grey(Pixel(dir + "/frame.png", 5, 5)));
    // The viewer (416 x 321, from 13, 47 of the picture) shows the box in its
    // middle, and the ground with its grid lines about it.
    EXPECT_TRUE(Grey(Pixel(dir + "/setup.png", 13 + 208, 47 + 160)));
    EXPECT_GE(Colours(dir + "/setup.png", "416x321+13+47"), 4);
}

}  // namespace
