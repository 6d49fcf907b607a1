// The text dialog through dmxhost: a script opens the demo's set-up window, creates a text
// with the object page's creation menu, types "Hello" into the text dialog and confirms it,
// closes the set-up window with OK; the frame is rendered and the project flattened.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DmxhostTextDialog : public DmxhostFolderTest {
protected:
    DmxhostTextDialog() : DmxhostFolderTest("dmxtext") {}
};

TEST_F(DmxhostTextDialog, AScriptTypesATextAndTheFrameShowsIt)
{
    const std::string data = DMX_TEST_DATA;
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + data + "/../../examples/demo.qrp' --script '" + data +
                      "/text_dialog_hello.txt' dialog flatten a.flat render --out hello.png",
                  &out),
              0)
        << out;
    const std::string flat = ReadPath(dir + "/a.flat");
    EXPECT_NE(flat.find("TextBlock"), std::string::npos);
    for (const char* c : {"Char 72", "Char 101", "Char 108", "Char 111"})
        EXPECT_NE(flat.find(c), std::string::npos) << c;
    std::string size;
    Shell("identify -format '%w %h' '" + dir + "/hello.png'", &size);
    EXPECT_EQ(size, "640 480");
    Shell("identify -format '%w %h' '" + dir + "/text_dialog_dmxhost.png'", &size);
    EXPECT_FALSE(size.empty()) << "the script's picture of the text dialog";
}

}  // namespace
