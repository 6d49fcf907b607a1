// The close boxes of the windows, clicked by dmxhost's scripted user as a person clicks them: the
// timeline's X hides it, so that a drag where it was reaches the viewer below; the set-up
// window's X ends the run at once as its Cancel does.
#include "DmxhostFolderTest.h"
#include "tests/support/Screenshots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class DmxhostCloseBoxes : public DmxhostFolderTest {
protected:
    DmxhostCloseBoxes() : DmxhostFolderTest("dmxclose") {}

    // Runs the script in the set-up window of the demo project, flattened into flat.
    int RunDemo(const std::string& name, const std::string& script, const std::string& flat, std::string* out)
    {
        std::ofstream(dir + "/" + name) << script;
        return Run("--quiet --project '" DMX_TEST_DATA "/../../examples/demo.qrp' --script " + name +
                       " dialog flatten " + flat,
                   out);
    }
    // The translate lines of the flat file's scene text, in order.
    std::string Translates(const std::string& flat)
    {
        const std::string text = ReadPath(dir + "/" + flat);
        std::string lines;
        for (size_t at = text.find("translate "); at != std::string::npos; at = text.find("translate ", at + 1))
            lines += text.substr(at, text.find('\n', at) - at) + "\n";
        return lines;
    }
    // Where the test keeps a picture, as dmxhost (run in the test's folder) finds it.
    static std::string Kept(const std::string& name)
    {
        return std::filesystem::absolute(dmxtest::ScreenshotFile(name)).string();
    }
    // The width and height of a PNG.
    std::string Size(const std::string& png)
    {
        std::string out;
        Shell("identify -format '%wx%h' '" + png + "'", &out);
        return out;
    }
};

// Every object selected (Ctrl+A in object mode), then a drag of them in the viewer at y 250.
const char kSelectAll[] = "click 136 423\nwait 200\nkey down Control\nkey press A\nkey up Control\n";
// The move tool of the viewer's palette.
const char kMoveTool[] = "click 257 423\n";
const char kDragObjects[] = "down 160 250\nmove 200 250\nmove 260 250\nup 260 250\nwait 300\n";
// The moved window object of the demo, as the drag leaves it.
const char kMoved[] = "translate 157.099695 0.000000 -90.701553";

TEST_F(DmxhostCloseBoxes, TheTimelinesCloseBoxHidesItAndADragWhereItWasMovesTheObjects)
{
    const std::string open = Kept("close_box_timeline_open.png");
    const std::string closed = Kept("close_box_timeline_closed.png");
    std::string out;
    ASSERT_EQ(RunDemo("timeline.txt",
                      std::string(kSelectAll) + kMoveTool + "key down Control\nkey press M\nkey up Control\n" +
                          "wait 300\nscreenshot \"" + open + "\"\nclick 968 132\nwait 300\nscreenshot \"" +
                          closed + "\"\n" + kDragObjects + "click 343 586\n",
                      "c.flat", &out),
              0)
        << out;
    // The timeline (953 pixels wide) was the active window; after its X the set-up window is.
    EXPECT_EQ(Size(open), "953x259");
    EXPECT_EQ(Size(closed), "758x584");
    // The drag below the timeline's caption reached the viewer: the objects moved.
    EXPECT_NE(Translates("c.flat").find(kMoved), std::string::npos) << Translates("c.flat");
}

TEST_F(DmxhostCloseBoxes, TheSetUpWindowsCloseBoxEndsTheRunAsCancel)
{
    // The same drag, then Cancel or the window's X: each ends the run at once, the drag undone.
    std::string cancelled, closed;
    ASSERT_EQ(RunDemo("cancel.txt", std::string(kSelectAll) + kMoveTool + kDragObjects + "click 262 586\n",
                      "out.flat", &cancelled),
              0)
        << cancelled;
    const std::string afterCancel = Translates("out.flat");
    const std::string shot = Kept("close_box_setup_before_x.png");
    ASSERT_EQ(
        RunDemo("x.txt",
                std::string(kSelectAll) + kMoveTool + kDragObjects + "screenshot \"" + shot + "\"\nclick 753 40\n",
                "out.flat", &closed),
        0)
        << closed;
    // The same run, told apart only by what closed the window.
    const std::string byButton = "set-up window closed: Cancel (its Cancel button)\n";
    const std::string byBox = "set-up window closed: Cancel (its close box)\n";
    const size_t button = cancelled.find(byButton), box = closed.find(byBox);
    ASSERT_NE(button, std::string::npos) << cancelled;
    ASSERT_NE(box, std::string::npos) << closed;
    EXPECT_EQ(closed.substr(0, box) + closed.substr(box + byBox.size()),
              cancelled.substr(0, button) + cancelled.substr(button + byButton.size()));
    EXPECT_EQ(closed.find("ran out"), std::string::npos) << closed;
    EXPECT_EQ(Translates("out.flat"), afterCancel);
    EXPECT_EQ(afterCancel.find(kMoved), std::string::npos) << afterCancel;
    // The window showed the objects moved when its X was clicked.
    EXPECT_EQ(Size(shot), "758x584");
}

}  // namespace
