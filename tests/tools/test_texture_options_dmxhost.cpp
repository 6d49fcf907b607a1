// The texture options dialog through dmxhost: a script opens the set-up window of the demo,
// edits the red ball's material in the material editor page, gives its colour map a picture,
// opens "Texture Options..." from the "Material Commands" menu, types a start time, checks
// "Hold Last Frame" and presses OK, then OK in the set-up window; the flattened project holds
// the map's new timing.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DmxhostTextureOptions : public DmxhostFolderTest {
protected:
    DmxhostTextureOptions() : DmxhostFolderTest("dmxtexopt") {}
};

// The text of the scene block "begin <tag>" ... "end <tag>" that holds the line name "<name>".
std::string Block(const std::string& flat, const std::string& tag, const std::string& name)
{
    const std::string begin = "begin " + tag, end = "end " + tag;
    for (size_t at = flat.find(begin); at != std::string::npos; at = flat.find(begin, at + 1)) {
        const size_t stop = flat.find(end, at);
        if (stop == std::string::npos)
            break;
        const std::string block = flat.substr(at, stop - at);
        if (block.find("name \"" + name + "\"") != std::string::npos)
            return block;
    }
    return "";
}

TEST_F(DmxhostTextureOptions, AScriptSetsTheTimingOfAMaterialsColourMap)
{
    const std::string data = DMX_TEST_DATA;
    std::string out;
    // The script types the picture's path from the repository's top folder.
    ASSERT_EQ(
        Shell("mkdir -p out tests/data/swatches && cp '" + data + "/swatches/red-64x73.jpg' tests/data/swatches/",
              &out),
        0)
        << out;
    ASSERT_EQ(Run("--quiet --project '" + data + "/../../examples/demo.qrp' --script '" + data +
                      "/texture_options_demo.txt' dialog flatten a.flat setdown",
                  &out),
              0)
        << out;
    EXPECT_EQ(out.find("dmxwin:"), std::string::npos) << "every scripted step found its target: " << out;
    const std::string flat = ReadPath(dir + "/a.flat");
    const std::string red = Block(flat, "MaterialX", "Demo Red");
    ASSERT_FALSE(red.empty()) << flat;
    const size_t mapLine = red.find("colorMap \"");
    ASSERT_NE(mapLine, std::string::npos) << red;
    const size_t nameStart = mapLine + 10;
    const std::string mapName = red.substr(nameStart, red.find('"', nameStart) - nameStart);
    const std::string map = Block(flat, "ImageMap", mapName);
    ASSERT_FALSE(map.empty()) << mapName;
    EXPECT_NE(map.find("startTime 1.000000"), std::string::npos) << map;
    EXPECT_NE(map.find("holdLastFrame 1"), std::string::npos) << map;
    std::string size;
    Shell("identify -format '%w %h' out/texture_options_dmxhost.png", &size);
    EXPECT_EQ(size, "186 175") << "the script's picture of the dialog";
}

}  // namespace
