// The light pages through dmxhost: a script opens the demo's set-up window from the
// effect-controls panel, switches to light mode, chooses "Light 2" in the lights page's menu and
// switches its shadows on in the light properties page and tilts it by a drag in the lighting
// viewer; the panel's Update Lights button takes the set-up window's lights, and the flattened
// project holds the changes.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DmxhostLights : public DmxhostFolderTest {
protected:
    DmxhostLights() : DmxhostFolderTest("dmxlights") {}

    // The rest of the line after the keyword in the block of the named light, or "".
    static std::string ValueOf(const std::string& flat, const std::string& light, const std::string& keyword)
    {
        const size_t at = flat.find("name \"" + light + "\"");
        if (at == std::string::npos)
            return "";
        const size_t end = flat.find("end LightX", at);
        const size_t key = flat.find("\n   " + keyword + " ", at);
        if (key == std::string::npos || key > end)
            return "";
        const size_t from = key + 5 + keyword.size();
        return flat.substr(from, flat.find('\n', from) - from);
    }
};

TEST_F(DmxhostLights, AScriptSwitchesLightTwosShadowsOnAndTiltsItAndUpdateLightsKeepsIt)
{
    const std::string data = DMX_TEST_DATA;
    const std::string project = data + "/../../examples/demo.qrp";
    // The panel's set-up button runs the script; its Update Lights button follows.
    const std::string setUp = "--quiet --project '" + project + "' --script '" + data +
                              "/lights_dmxhost.txt' event draw event click 302 248 event release 302 248 ";
    std::string out;
    // The script saves its pictures into out/, as when a person runs it from the top folder.
    ASSERT_EQ(Shell("mkdir -p out", &out), 0) << out;
    ASSERT_EQ(Run(setUp + "event click 278 248 event release 278 248 flatten a.flat", &out), 0) << out;
    EXPECT_EQ(out.find("dmxwin:"), std::string::npos) << "every scripted step found its target: " << out;
    const std::string a = ReadPath(dir + "/a.flat");
    EXPECT_EQ(ValueOf(a, "Light 2", "shadow"), "1");
    // 30 pixels down a view 110 high tilt the light by 49.5 degrees from 48.38, stopped at 90.
    EXPECT_EQ(ValueOf(a, "Light 2", "rotate"), "90.000000 94.154000 0.000000");
    // Without Update Lights the panel keeps its own lights.
    ASSERT_EQ(Run(setUp + "flatten b.flat", &out), 0) << out;
    const std::string b = ReadPath(dir + "/b.flat");
    EXPECT_EQ(ValueOf(b, "Light 2", "shadow"), "0");
    EXPECT_EQ(ValueOf(b, "Light 2", "rotate").substr(0, 3), "48.");
    // The pages as the script saw them, readable by ImageMagick.
    for (const char* png : {"out/lights_dmxhost.png", "out/light_properties_dmxhost.png"}) {
        std::string size;
        Shell("identify -format '%w %h' '" + dir + "/" + png + "'", &size);
        EXPECT_EQ(size, "758 584") << png;
    }
}

}  // namespace
