// A model far larger than the cameras' far clip (10,000 units) reaches, or smaller than their
// near clip lets them see: imported as it is, the window and the frame show only the background;
// brought in the README's way (the import's Scale, then "Fit All" from the camera page's
// "Views..." menu), the frame shows it.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

class DmxhostLargeModels : public DmxhostFolderTest {
protected:
    DmxhostLargeModels() : DmxhostFolderTest("dmxlarge") {}

    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    static std::string Empty() { return std::string(DMX_TEST_DATA) + "/text_dialog_empty.qrp"; }
    // The set-up window imports square.obj with the import dialog's answer, does what the lines
    // after it say, saves the window as NAME-window.png and closes with OK; the panel's
    // update-camera button gives its view to the frame NAME.png.
    void ImportAndRender(const std::string& name, const std::string& answer, const std::string& after)
    {
        Write(name + ".txt", "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\nanswer 1 file "
                             "\"square.obj\"" +
                                 answer + "\nwait 300\n" + after + "screenshot \"" + name +
                                 "-window.png\"\nclick 343 586\n");
        std::string out;
        ASSERT_EQ(Run("--quiet --project '" + Empty() + "' --script " + name +
                          ".txt event draw event open-setup event update-camera render --out " + name + ".png",
                      &out),
                  0)
            << out;
        EXPECT_EQ(out.find("dmxwin:"), std::string::npos) << "every scripted step found its target: " << out;
    }
    // The pixels of a 5 x 5 grid across the middle of a picture, from x0 to x1 and y0 to y1,
    // that show the square's grey.
    int GreyPoints(const std::string& file, int x0, int x1, int y0, int y1)
    {
        int grey = 0;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                grey += Grey(Pixel(file, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * j / 4)) ? 1 : 0;
        return grey;
    }
};

TEST_F(DmxhostLargeModels, ASquareOf40000UnitsScaledAtImportAndFittedShowsInTheFrame)
{
    // One face, 40,000 units a side, centred on the origin.
    Write("square.obj", "o square\nv -20000 -20000 0\nv 20000 -20000 0\nv 20000 20000 0\nv -20000 20000 0\n"
                        "f 1 2 3 4\n");
    // As it is: the import frames it from beyond the far clip, and the frame shows only the
    // background (the run ends 0: the scene is not empty, only out of reach).
    ImportAndRender("as-is", "", "");
    EXPECT_EQ(GreyPoints("as-is.png", 160, 480, 120, 360), 0);
    // The import's Scale of 1 % (a square of 400 units), then the camera mode's "Views..." menu
    // "Fit All": the window and the frame show the square across their middle.
    ImportAndRender("fitted", " text 1017 \"1\"",
                    "click 86 423\nwait 300\nclick 135 469\nchoose \"Fit All\"\nwait 300\n");
    KeepPicture("fitted.png", "dmxhost_large_model_fitted.png");
    KeepPicture("fitted-window.png", "dmxhost_large_model_fitted_window.png");
    KeepPicture("as-is.png", "dmxhost_large_model_as_is.png");
    EXPECT_EQ(GreyPoints("fitted.png", 240, 400, 160, 320), 25);
    // The window's viewer (22, 75, 416 x 321 on the screen; 9, 28 less in the picture).
    EXPECT_GE(GreyPoints("fitted-window.png", 130, 300, 90, 250), 20);
}

// The README's scripts that bring a model in past the cameras' clips (the import dialog's Scale
// typed into its field, then "Fit All"), run as they stand from a folder that holds their models:
// a face 0.04 units across and a square 40,000 units a side.  Imported as it is, the face leaves
// the frame without a triangle (the run ends 1); brought in by its script, the window and the
// frame show it across their middle, and so they show the square.
TEST_F(DmxhostLargeModels, TheReadmeScriptsBringASmallAndALargeModelIntoTheFrame)
{
    std::string out;
    ASSERT_EQ(Shell("mkdir examples out", &out), 0) << out;
    Write("examples/small_face.obj", "v 0 0 0\nv 0.04 0 0\nv 0.04 0.02 0\nv 0 0.02 0\nf 1 2 3 4\n");
    Write("examples/large_square.obj", "o square\nv -20000 -20000 0\nv 20000 -20000 0\nv 20000 20000 0\n"
                                       "v -20000 20000 0\nf 1 2 3 4\n");
    Write("as-is.txt", "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\nanswer 1 file "
                       "\"examples/small_face.obj\"\nwait 300\nclick 343 586\n");
    const std::string render = " event draw event open-setup event update-camera render --out ";
    EXPECT_EQ(Run("--quiet --project '" + Empty() + "' --script as-is.txt" + render + "as-is.png", &out), 1)
        << out;
    EXPECT_NE(out.find("has no triangles"), std::string::npos) << out;
    for (const char* size : {"small", "large"}) {
        SCOPED_TRACE(size);
        const std::string name = std::string(size) + "_model";
        ASSERT_EQ(Run("--quiet --project '" + Empty() + "' --script '" DMX_TEST_DATA "/../../examples/import_" +
                          name + ".txt'" + render + name + ".png",
                      &out),
                  0)
            << out;
        EXPECT_EQ(out.find("dmxwin:"), std::string::npos) << "every scripted step found its target: " << out;
        EXPECT_EQ(GreyPoints(name + ".png", 240, 400, 160, 320), 25);
        // The window's viewer (22, 75, 416 x 321 on the screen; 9, 28 less in the picture), where
        // the selected model's red axes cross its face.
        EXPECT_GE(GreyPoints("out/" + name + "_setup.png", 130, 300, 90, 250), 18);
        KeepPicture(name + ".png", "dmxhost_readme_" + name + ".png");
        KeepPicture("out/" + name + "_setup.png", "dmxhost_readme_" + name + "_window.png");
    }
}

}  // namespace
