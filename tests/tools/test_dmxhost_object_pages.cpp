// dmxhost's dialog step reaching the imported object page: the script
// tests/data/imported_object_dmxhost.txt chooses the demo's red ball from the object list page's
// menu and types its draft faceting into the page's slider box; the new value is found in the
// flattened project.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class DmxhostObjectPages : public DmxhostFolderTest {
protected:
    DmxhostObjectPages() : DmxhostFolderTest("dmxobjpages") {}

    static std::string Demo() { return std::string(DMX_TEST_DATA) + "/../../examples/demo.qrp"; }

    // The number after a keyword in the block of the object of that name.
    static double ObjectValue(const std::string& flat, const std::string& object, const std::string& keyword)
    {
        const size_t at = flat.find("name \"" + object + "\"");
        if (at == std::string::npos)
            return -1;
        const size_t key = flat.find(keyword + " ", at);
        const size_t end = flat.find("end ", at);
        if (key == std::string::npos || key > end)
            return -1;
        return std::atof(flat.c_str() + key + keyword.size() + 1);
    }
};

TEST_F(DmxhostObjectPages, TheRedBallsDraftFacetingTypedOnTheImportedObjectPage)
{
    // The script's steps are explained in the file.
    const std::string script = std::string(DMX_TEST_DATA) + "/imported_object_dmxhost.txt";
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Demo() + "' --script '" + script + "' dialog flatten after.flat", &out),
              0)
        << out;
    EXPECT_EQ(out.find("ran out"), std::string::npos) << out;
    const std::string flat = ReadPath(dir + "/after.flat");
    EXPECT_DOUBLE_EQ(ObjectValue(flat, "Red Ball", "flatPreview"), 5.0) << flat.substr(0, 200);
    // The render faceting and the extruded object's draft faceting are untouched.
    EXPECT_DOUBLE_EQ(ObjectValue(flat, "Red Ball", "flatRender"), 0.5);
    EXPECT_DOUBLE_EQ(ObjectValue(flat, "Framed Window", "flatPreview"), 3.0);
}

}  // namespace
