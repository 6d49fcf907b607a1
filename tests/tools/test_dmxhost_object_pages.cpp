// dmxhost's dialog step reaching the imported object page: the demo's red ball chosen from the
// object list page's menu, its draft faceting typed into the page's slider box, OK, and the new
// value found in the flattened project.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class DmxhostObjectPages : public DmxhostFolderTest {
protected:
    DmxhostObjectPages() : DmxhostFolderTest("dmxobjpages") {}

    static std::string Demo() { return std::string(DMX_TEST_DATA) + "/../../examples/demo.qrp"; }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }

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
    // The object mode button shows the object list page; its object menu (opened by a click, the
    // last item, the red ball, chosen with Up and Enter) makes the ball current; the right
    // column's first tab then shows the imported object page, whose draft box (client 564, 280)
    // takes 5; OK.
    Write("facet.txt", "click 136 423\n"
                       "click 267 475\nkey press Up\nkey press Enter\n"
                       "click 477 63\n"
                       "click 577 331\n"
                       "key press End\nkey press Backspace\nkey press Backspace\nkey press Backspace\n"
                       "type \"5\"\nkey press Enter\n"
                       "click 343 586\n");
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Demo() + "' --script facet.txt dialog flatten after.flat", &out), 0)
        << out;
    EXPECT_EQ(out.find("ran out"), std::string::npos) << out;
    const std::string flat = ReadPath(dir + "/after.flat");
    EXPECT_DOUBLE_EQ(ObjectValue(flat, "Red Ball", "flatPreview"), 5.0) << flat.substr(0, 200);
    // The render faceting and the extruded object's draft faceting are untouched.
    EXPECT_DOUBLE_EQ(ObjectValue(flat, "Red Ball", "flatRender"), 0.5);
    EXPECT_DOUBLE_EQ(ObjectValue(flat, "Framed Window", "flatPreview"), 3.0);
}

}  // namespace
