// Object files (.qro) through the set-up window: the demo project's objects exported with the
// object page's creation menu and imported back, then imported into an empty scene. The framed
// window's face profile keeps its name in the file, takes the name the import gives it beside its
// namesake, keeps its own in a scene without one, and no unused copy is left behind.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class DmxhostObjectFiles : public DmxhostFolderTest {
protected:
    DmxhostObjectFiles() : DmxhostFolderTest("dmxqro") {}

    static bool Has(const std::string& text, const std::string& line)
    {
        return text.find(line) != std::string::npos;
    }
};

// Object mode, the creation menu's export (all objects, the first filter: object files), and the
// import of the file written.
const char kExportImport[] =
    "click 136 423\nclick 129 448\nchoose \"Export 3D Model...\"\n"
    "answer 1 file \"window.qro\" filter 1\nwait 600\n"
    "click 129 448\nchoose \"Import 3D Model...\"\nanswer 1 file \"window.qro\"\nwait 300\n"
    "click 343 586\n";
const char kImport[] = "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\n"
                       "answer 1 file \"window.qro\"\nwait 300\nclick 343 586\n";

TEST_F(DmxhostObjectFiles, AnImportedFaceProfileTakesTheNameTheMergeGivesItAndLeavesNoCopy)
{
    const std::string data = DMX_TEST_DATA;
    std::ofstream(dir + "/both.txt") << kExportImport;
    std::ofstream(dir + "/import.txt") << kImport;
    std::string out;
    ASSERT_EQ(
        Run("--quiet --project '" + data + "/../../examples/demo.qrp' --script both.txt dialog flatten demo.flat",
            &out),
        0)
        << out;
    const std::string file = ReadPath(dir + "/window.qro");
    EXPECT_TRUE(Has(file, "name \"Window Face\"") && Has(file, "face \"Window Face\"")) << file;
    EXPECT_FALSE(Has(file, "Window Face.")) << file;

    // Beside the project's own window: the copy's face is "Window Face.1", the next name free.
    const std::string demo = ReadPath(dir + "/demo.flat");
    EXPECT_TRUE(Has(demo, "name \"Framed Window.1\"")) << "the window came in";
    EXPECT_TRUE(Has(demo, "face \"Window Face\"\n"));
    EXPECT_TRUE(Has(demo, "face \"Window Face.1\"\n"));
    EXPECT_TRUE(Has(demo, "name \"Window Face.1\"\n"));
    EXPECT_FALSE(Has(demo, "Window Face.2")) << "an unused copy of the face profile was left";

    // In a scene without a namesake the face keeps its name.
    ASSERT_EQ(
        Run("--quiet --project '" + data + "/text_dialog_empty.qrp' --script import.txt dialog flatten e.flat",
            &out),
        0)
        << out;
    const std::string empty = ReadPath(dir + "/e.flat");
    EXPECT_TRUE(Has(empty, "name \"Framed Window\"")) << "the window came in";
    EXPECT_TRUE(Has(empty, "face \"Window Face\"\n"));
    EXPECT_TRUE(Has(empty, "name \"Window Face\"\n"));
    EXPECT_FALSE(Has(empty, "Window Face.")) << "the face was renamed with no namesake";
}

}  // namespace
