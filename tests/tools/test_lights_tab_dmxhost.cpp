// The light pages through dmxhost: a script opens the demo's set-up window from the
// effect-controls panel, switches to light mode, chooses "Light 2" in the lights page's menu and
// switches its shadows on in the light properties page; the panel's Update Lights button takes
// the set-up window's lights, and the flattened project holds the change.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DmxhostLights : public DmxhostFolderTest {
protected:
    DmxhostLights() : DmxhostFolderTest("dmxlights") {}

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

TEST_F(DmxhostLights, AScriptSwitchesLightTwosShadowsOnAndUpdateLightsKeepsIt)
{
    const std::string data = DMX_TEST_DATA;
    const std::string project = data + "/../../examples/demo.qrp";
    // The panel's set-up button runs the script; its Update Lights button follows.
    const std::string setUp = "--quiet --project '" + project + "' --script '" + data +
                              "/lights_dmxhost.txt' event draw event click 302 248 event release 302 248 ";
    std::string out;
    ASSERT_EQ(Run(setUp + "event click 278 248 event release 278 248 flatten a.flat", &out), 0) << out;
    EXPECT_EQ(out.find("dmxwin:"), std::string::npos) << "every scripted step found its target: " << out;
    EXPECT_EQ(ShadowOf(ReadPath(dir + "/a.flat"), "Light 2"), "1");
    // Without Update Lights the panel keeps its own lights.
    ASSERT_EQ(Run(setUp + "flatten b.flat", &out), 0) << out;
    EXPECT_EQ(ShadowOf(ReadPath(dir + "/b.flat"), "Light 2"), "0");
    // The pages as the script saw them, readable by ImageMagick.
    for (const char* png : {"lights_dmxhost.png", "light_properties_dmxhost.png"}) {
        std::string size;
        Shell("identify -format '%w %h' '" + dir + "/" + png + "'", &size);
        EXPECT_EQ(size, "758 584") << png;
    }
}

}  // namespace
