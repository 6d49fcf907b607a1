// The light manager's copies of the seven scene lights by index, and the
// light swatch: its copies onto other lights (on/off kept, one undo step)
// and its thumbnail of balls lit by the light.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/ThumbnailBackgrounds.h"
#include "document/UndoRecorder.h"
#include "materials/LightX.h"
#include "tests/document/test_swatch_library_fixture.h"
#include "toolkit/qrBitmap.h"

namespace {

class LightManagerTest : public SwatchLibraryTest {
protected:
    void SetUp() override
    {
        SwatchLibraryTest::SetUp();
        while (scene()->lightCount() > 0)
            scene()->deleteItem(scene()->light(0));
        CreateDefaultLights(scene(), 0);
        ASSERT_EQ(scene()->lightCount(), 7);
    }
    LightX* Light(SceneX* s, int i) { return static_cast<LightX*>(s->light(i)); }
    static void Off(LightX* l) { static_cast<SceneNode*>(l)->SceneNode::setFlags(kNodeDisabled, kNodeDisabled); }
    // A scene of n lights named as the defaults, each with intensity 0.1 x (i + 1).
    void Lights(SceneX* s, int n)
    {
        static const char* names[] = {"Ambient", "Light 1", "Light 2", "Light 3", "Light 4",
                                      "Light 5", "Light 6", "Light 7", "Light 8"};
        for (int i = 0; i < n; ++i) {
            LightX* l = new LightX(s, names[i]);
            l->setIntensity(0.1 * (i + 1));
        }
    }
};

TEST_F(LightManagerTest, CopiesGoByIndexForTheFirstSevenLights)
{
    for (int i = 0; i < 7; ++i)
        Light(scene(), i)->setIntensity(0.9);
    // From a scene of three lights: lights 0 to 2 change, with their on/off state.
    SceneX three("three");
    Lights(&three, 3);
    Off(Light(&three, 1));
    lights.copyLightsFrom(&three);
    for (int i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(Light(scene(), i)->intensity(), i < 3 ? 0.1 * (i + 1) : 0.9) << i;
    EXPECT_FALSE(Light(scene(), 1)->isEnabled());
    EXPECT_TRUE(Light(scene(), 2)->isEnabled());
    EXPECT_STREQ(Light(scene(), 1)->name(), "Light 1");
    // A current scene of nine lights keeps seven.
    new LightX(scene(), "Light 7");
    new LightX(scene(), "Light 8");
    ASSERT_EQ(scene()->lightCount(), 9);
    lights.copyLightsFrom(&three);
    EXPECT_EQ(scene()->lightCount(), 7);
    // To a scene that lacks "Light 4": made there with the current light's settings.
    SceneX target("target");
    Lights(&target, 4);
    lights.copyLightsTo(&target);
    SceneNode* made = target.findLight("Light 4");
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<LightX*>(made)->intensity(), 0.9);
    EXPECT_EQ(target.lightCount(), 7);
    EXPECT_FALSE(static_cast<LightX*>(target.findLight("Light 1"))->isEnabled());
}

TEST_F(LightManagerTest, ASwatchCopiesItsLightButNotTheOnOffState)
{
    LightX* source = Light(scene(), 2);
    source->setIntensity(0.25);
    LightX* edited = Light(scene(), 3);
    edited->setIntensity(1.0);
    Off(edited);
    DimenLightStyle from(scene(), source, 1);
    DimenLightStyle to(scene(), edited, 1);
    from.setThumbnail(new qrBitmap(50, 50, 24));
    ClearUndoHistory(scene());
    from.applyTo(&to);
    int undo = 0, redo = 0;
    GetUndoState(scene(), &undo, &redo);
    EXPECT_EQ(undo, 1);
    EXPECT_DOUBLE_EQ(edited->intensity(), 0.25);
    EXPECT_FALSE(edited->isEnabled());
    EXPECT_STREQ(edited->name(), "Light 3");
    ASSERT_NE(to.thumbnail(-1, -1), nullptr);
    EXPECT_NE(to.thumbnail(-1, -1), from.thumbnail(-1, -1));
    EXPECT_FALSE(to.hasMissingMaps());
}

TEST_F(LightManagerTest, TheThumbnailIsTheBallsLitByTheLight)
{
    CreateBuiltInImages();
    LightX* key = Light(scene(), 1);
    key->setIntensity(1.0);
    DimenLightStyle bright(scene(), key, 1);
    const int lightsBefore = scene()->lightCount();
    qrBitmap* lit = bright.thumbnail(50, 50);
    ASSERT_NE(lit, nullptr);
    EXPECT_FALSE(bright.thumbnailDirty());
    key->setIntensity(0.05);
    DimenLightStyle dim(scene(), key, 1);
    qrBitmap* dark = dim.thumbnail(50, 50);
    ASSERT_NE(dark, nullptr);
    auto sum = [](qrBitmap* b) {
        const std::uint8_t* p = b->pixelAddress(25, 25);
        return p[0] + p[1] + p[2];
    };
    EXPECT_GT(sum(lit), sum(dark) + 30);
    // The render's own scenes went; the owner scene is as it was.
    EXPECT_EQ(scene()->lightCount(), lightsBefore);
}

}  // namespace
