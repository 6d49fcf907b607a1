// A dmxhost test that imports a model into an empty project's set-up window by script, exports it
// again as OBJ and renders a frame, in a folder of its own (DmxhostFolderTest).
#pragma once

#include "DmxhostFolderTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class DmxhostImportRenderTest : public DmxhostFolderTest {
protected:
    explicit DmxhostImportRenderTest(const char* prefix) : DmxhostFolderTest(prefix) {}

    // Imports face.obj into an empty project's set-up window, exports it as back.obj and
    // renders the frame into `frame`.  With `fit`, the import dialog's Scale is set to that
    // percentage and the camera fits the model ("Fit All" of the camera page) before the export,
    // and the panel's update-camera button gives the frame that view.
    void ImportExportRender(const std::string& frame, const char* fit = nullptr)
    {
        std::string scale, view, steps;
        if (fit) {
            scale = std::string("click 515 408\nkey down Control\nkey press A\nkey up Control\ntype \"") + fit +
                    "\"\n";
            view = "click 86 423\nwait 300\nclick 135 469\nchoose \"Fit All\"\nwait 300\nclick 136 423\n";
            steps = "event draw event open-setup event update-camera ";
        }
        std::ofstream(dir + "/import.txt") << "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\n" +
                                                  scale + "answer 1 file \"face.obj\"\nwait 300\n" + view +
                                                  "click 129 448\nchoose \"Export 3D Model...\"\n"
                                                  "answer 1 file \"back.obj\" filter 2\nwait 300\nclick 343 586\n";
        std::filesystem::remove(dir + "/back.obj");
        const std::string data = DMX_TEST_DATA;
        std::string out;
        ASSERT_EQ(Run("--project '" + data + "/text_dialog_empty.qrp' --script import.txt " +
                          (fit ? steps : std::string("dialog ")) + "render --size 640x480 --out " + frame,
                      &out),
                  0)
            << out;
    }

    // The pixels of a picture (named relative to the folder) unlike its top left one, the
    // background: how much of the frame the model covers.
    long CoveredPixels(const std::string& picture)
    {
        std::string covered;
        Shell("convert '" + picture + "' -alpha off -fuzz 3% -fill black -opaque \"$(convert '" + picture +
                  "' -format '%[pixel:p{0,0}]' info:)\" -fill white +opaque black -format "
                  "'%[fx:round(mean*w*h)]' info:",
              &covered);
        return std::atol(covered.c_str());
    }
};
