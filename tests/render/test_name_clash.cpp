// Names are one registry per scene: an item that arrives with the name of an
// item of another kind is renamed, with a line on the console, so that what
// refers to the first item by name still finds it.
#include <gtest/gtest.h>

#include <string>

#include "RenderFixtures.h"
#include "document/SceneMerge.h"
#include "render/SceneRenderer.h"
#include "tests/support/SceneText.h"

using namespace rendertest;

namespace {

// A scene of a gold plate filling the frame.
struct GoldPlate : TestScene {
    MaterialX* gold = material("gold", ColorRGBA(1, 0.8f, 0, 1), MaterialAbsolute);
    ObjectP* plate = square("plate", 0, 1000, gold);
};

ColorRGBA CentrePixel(SceneX* scene)
{
    RenderSettings s = SmallSettings(8, 6, 1);
    testing::internal::CaptureStdout();
    RasterImage* image = RenderSceneImage(scene, &s, false, 0);
    testing::internal::GetCapturedStdout();
    ColorRGBA c = image ? Pixel(image, 4, 3) : ColorRGBA();
    delete image;
    return c;
}

}  // namespace

TEST(NameClashTest, ASceneFileObjectNamedLikeAMaterialIsRenamed)
{
    GoldPlate t;
    std::string text = dmxtest::WriteSceneText(&t.scene);
    const std::size_t at = text.find("name \"plate\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 12, "name \"gold\"");
    SceneX back("back");
    testing::internal::CaptureStdout();
    ASSERT_EQ(dmxtest::ReadSceneText(&back, text), 0);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, "DIMENSIATOR: the object 'gold' is renamed 'gold.1': the material 'gold' has that name\n");
    ASSERT_EQ(back.objectCount(), 1);
    EXPECT_STREQ(back.object(0)->name(), "gold.1");
    ASSERT_NE(back.findMaterial("gold"), nullptr);
    EXPECT_STREQ(back.findMaterial("gold")->name(), "gold");
    // The plate renders in its material's colour, not black.
    ColorRGBA c = CentrePixel(&back);
    EXPECT_NEAR(c.r, 1.0f, 1e-6);
    EXPECT_NEAR(c.g, 0.8f, 1e-6);
    EXPECT_NEAR(c.a, 1.0f, 1e-6);
}

TEST(NameClashTest, MergingAnObjectNamedLikeAMaterialRenamesIt)
{
    GoldPlate t;
    TestScene incoming;
    incoming.square("gold", -100, 10);  // hidden behind the plate
    testing::internal::CaptureStdout();
    MergeScene(&t.scene, &incoming.scene, nullptr, nullptr, false);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(
        console.find("DIMENSIATOR: the object 'gold' is renamed 'gold.1': the material 'gold' has that name\n"),
        std::string::npos)
        << console;
    EXPECT_STREQ(t.scene.findMaterial("gold")->name(), "gold");
    EXPECT_NE(t.scene.findObject("gold.1"), nullptr);
    ColorRGBA c = CentrePixel(&t.scene);
    EXPECT_NEAR(c.g, 0.8f, 1e-6);
}
