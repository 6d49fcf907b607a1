// The materials a model export carries, as the README lists them: the demo's extruded "Framed
// Window" in "Demo Gold" and its sphere "Red Ball" in "Demo Red", exported by the set-up window's
// object page in each model format and imported again into an empty scene.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

class DmxhostModelMaterials : public DmxhostFolderTest {
protected:
    DmxhostModelMaterials() : DmxhostFolderTest("dmxmaterials") {}

    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }

    // The diffuse colour (r, g, b) of the part 0 material of the first object of the flat file
    // whose name starts with prefix; empty when there is none.
    static std::vector<double> ColourOf(const std::string& flat, const std::string& prefix)
    {
        for (const std::string kind : {"ObjectP", "ObjectX"}) {
            for (size_t at = flat.find("begin " + kind + "\n"); at != std::string::npos;
                 at = flat.find("begin " + kind + "\n", at + 1)) {
                const std::string block = flat.substr(at, flat.find("end " + kind, at) - at);
                const size_t name = block.find("name \"" + prefix), material = block.find("material 0 \"");
                if (name == std::string::npos || material == std::string::npos)
                    continue;
                const size_t from = material + 12;
                const std::string used = block.substr(from, block.find('"', from) - from);
                const size_t item = flat.find("name \"" + used + "\"\n");
                const size_t diffuse = flat.find("diffuse ", item);
                std::vector<double> rgb(3, -1);
                if (item == std::string::npos || diffuse == std::string::npos ||
                    std::sscanf(flat.c_str() + diffuse, "diffuse %lf %lf %lf", &rgb[0], &rgb[1], &rgb[2]) != 3)
                    return {};
                return rgb;
            }
        }
        return {};
    }
};

const std::vector<double> kGrey{0.8, 0.8, 0.8};               // "defaultMtl"
const std::vector<double> kGold{0.9, 0.7, 0.25};              // "Demo Gold"
const std::vector<double> kRed{0.85, 0.12, 0.1};              // "Demo Red"
const std::vector<double> kDrawingGold{0.651, 0.651, 0.325};  // DXF colour 53
const std::vector<double> kDrawingRed{1.0, 0.0, 0.0};         // DXF colour 1

bool Near(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != 3)
        return false;
    for (int k = 0; k < 3; ++k)
        if (std::fabs(a[k] - b[k]) > 0.01)
            return false;
    return true;
}

TEST_F(DmxhostModelMaterials, EachFormatCarriesTheMaterialsTheReadmeSays)
{
    struct Case {
        int filter;  // the save dialog's file type
        const char* ext;
        std::vector<double> window, ball;
    };
    const Case cases[] = {
        {2, "obj", kGrey, kGrey},               // no material at all
        {3, "3ds", kGold, kRed},                // every object's materials
        {4, "lwo", kGold, kGold},               // the ball takes the file's first surface
        {5, "fac", kGold, kGrey},               // an extruded object's sections only
        {6, "c4d", kGold, kGrey},               // the same
        {7, "dxf", kDrawingGold, kDrawingRed},  // first sections in the nearest drawing colour
    };
    std::string script = "click 136 423\n";
    for (const Case& c : cases)
        script += "click 129 448\nchoose \"Export 3D Model...\"\nanswer 1 file \"demo." + std::string(c.ext) +
                  "\" filter " + std::to_string(c.filter) + "\nwait 300\n";
    Write("export.txt", script + "click 343 586\n");
    std::string out;
    ASSERT_EQ(
        Run("--quiet --project '" DMX_TEST_DATA "/../../examples/demo.qrp' --script export.txt dialog", &out), 0)
        << out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        const std::string model = std::string("demo.") + c.ext;
        Write("import.txt", "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\nanswer 1 file \"" +
                                model + "\"\nwait 300\nclick 343 586\n");
        ASSERT_EQ(Run("--quiet --project '" DMX_TEST_DATA "/text_dialog_empty.qrp' --script import.txt dialog "
                      "flatten back.flat",
                      &out),
                  0)
            << out;
        const std::string flat = ReadPath(dir + "/back.flat");
        EXPECT_TRUE(Near(ColourOf(flat, "Framed"), c.window)) << flat;
        EXPECT_TRUE(Near(ColourOf(flat, "Red"), c.ball)) << flat;
    }
    // OBJ writes no material statement.
    const std::string obj = ReadPath(dir + "/demo.obj");
    EXPECT_EQ(obj.find("mtllib"), std::string::npos);
    EXPECT_EQ(obj.find("usemtl"), std::string::npos);
}

}  // namespace
