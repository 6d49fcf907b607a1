// The lighting styles page through dmxhost: a script opens the demo's set-up window from the
// effect-controls panel, saves the lights as a lighting style, switches Light 2's shadows on and
// applies the saved style again; the panel's Update Lights button takes the set-up window's
// lights, and the flattened project holds Light 2 without shadows, as the style had it.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DmxhostLightingStyles : public DmxhostFolderTest {
protected:
    DmxhostLightingStyles() : DmxhostFolderTest("dmxstyles") {}

    // The value after "shadow " in the block of the named light, or "" without one.
    static std::string ShadowOf(const std::string& flat, const std::string& light)
    {
        const size_t at = flat.find("name \"" + light + "\"");
        if (at == std::string::npos)
            return "";
        const size_t end = flat.find("end LightX", at);
        const size_t key = flat.find("shadow ", at);
        if (key == std::string::npos || key > end)
            return "";
        return flat.substr(key + 7, 1);
    }
};

TEST_F(DmxhostLightingStyles, AScriptSavesAStyleAndAppliesItOverAChangedLight)
{
    const std::string data = DMX_TEST_DATA;
    const std::string project = data + "/../../examples/demo.qrp";
    std::string out;
    // The script saves its pictures into out/, as when a person runs it from the top folder.
    ASSERT_EQ(Shell("mkdir -p out", &out), 0) << out;
    ASSERT_EQ(Run("--quiet --project '" + project + "' --script '" + data +
                      "/lighting_styles_dmxhost.txt' event draw event click 302 248 event release 302 248 "
                      "event click 278 248 event release 278 248 flatten a.flat",
                  &out),
              0)
        << out;
    EXPECT_EQ(out.find("dmxwin:"), std::string::npos) << "every scripted step found its target: " << out;
    const std::string flat = ReadPath(dir + "/a.flat");
    ASSERT_NE(flat.find("name \"Light 2\""), std::string::npos);
    EXPECT_EQ(ShadowOf(flat, "Light 2"), "0");
    // The saved style's swatch file and the bin's index.
    const std::string folder =
        dir + "/Documents/Quorvane/3D Dimensiator Kestrin/Quorvane Swatches/Lighting Style Swatches";
    EXPECT_EQ(ReadPath(folder + "/_Lighting Style Swatches.idx"), "New Lighting Style.1\n");
    EXPECT_NE(ReadPath(folder + "/New Lighting Style.1.qri").find("begin SceneX"), std::string::npos);
    // The page as the script saw it, readable by ImageMagick.
    std::string size;
    Shell("identify -format '%w %h' '" + dir + "/out/lighting_styles_dmxhost.png'", &size);
    EXPECT_EQ(size, "758 584");
}

}  // namespace
