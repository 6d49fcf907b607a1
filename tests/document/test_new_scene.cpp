// New default scenes, lights, camera and lens presets.
#include "DocumentFixture.h"

#include "document/NewScene.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"

namespace {

// Checks the scenes that the builder functions create, and the functions that reset lights and
// lenses, by reading values back through the scene's lookups. Each builder returns a raw pointer
// that the test takes into a unique_ptr, so the scene lives until the test ends or is released to
// the manager. Items are fetched by index or name as a base type and cast to the concrete class,
// so their order matters as much as their values. Where a count or pointer guards later access, an
// ASSERT ends the test before a bad index or null is used.
TEST_F(DocumentTest, ANewSceneHoldsTheDefaultItemsInOrder)
{
    std::unique_ptr<SceneX> scene(NewDefaultScene("Untitled", 1));
    EXPECT_STREQ(scene->name(), "Untitled");
    ASSERT_EQ(scene->groupCount(), 9);
    EXPECT_STREQ(scene->group(0)->name(), "|DIMEN_GROUP0");
    EXPECT_STREQ(scene->group(8)->name(), "|DIMEN_GROUP8");
    ASSERT_EQ(scene->cameraCount(), 3);
    EXPECT_STREQ(scene->camera(0)->name(), "dflt_cam");
    EXPECT_STREQ(scene->camera(1)->name(), "profile_cam");
    EXPECT_STREQ(scene->camera(2)->name(), "lighting_cam");

    Camera* dflt = static_cast<Camera*>(scene->camera(0));
    EXPECT_EQ(dflt->projection(), 0);
    EXPECT_DOUBLE_EQ(dflt->nearClip(), 0.1);
    EXPECT_DOUBLE_EQ(dflt->farClip(), 10000);
    EXPECT_DOUBLE_EQ(dflt->storedTransform().translate().x, 300);
    Camera* profile = static_cast<Camera*>(scene->camera(1));
    EXPECT_DOUBLE_EQ(profile->eye().z, 500);
    // The lens type is held as text, and the other lens values go with it: "0" comes with
    // projection 1 and aperture 200, while "4" below comes with projection 0, aperture 35 and lens
    // 85.
    EXPECT_STREQ(profile->lensTypeText(), "0");
    EXPECT_EQ(profile->projection(), 1);
    EXPECT_DOUBLE_EQ(profile->aperture(), 200);
    Camera* lighting = static_cast<Camera*>(scene->camera(2));
    EXPECT_DOUBLE_EQ(lighting->eye().z, 9);
    EXPECT_DOUBLE_EQ(lighting->distance(), 9);
    EXPECT_STREQ(lighting->lensTypeText(), "4");
    EXPECT_EQ(lighting->projection(), 0);
    EXPECT_DOUBLE_EQ(lighting->aperture(), 35);
    EXPECT_DOUBLE_EQ(lighting->lens(), 85);

    ASSERT_NE(scene->findMaterial("defaultMtl"), nullptr);
    EXPECT_TRUE(scene->findMaterial("defaultMtl")->isBuiltIn());
    ObjectXStyle* style = static_cast<ObjectXStyle*>(scene->findObjectStyle("defaultObjXStyle"));
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->isBuiltIn());
    EXPECT_EQ(style->parts(), 15);
    ASSERT_NE(style->perimProfile(), nullptr);
    EXPECT_STREQ(style->perimProfile()->name(), "Bevel, Medium");
    EXPECT_STREQ(style->holeProfile()->name(), "Bevel, Medium");
    // The bevel's curve comes from the library.
    ProfileL* bevel = static_cast<ProfileL*>(scene->findProfile("Bevel, Medium"));
    EXPECT_EQ(bevel->libIdx(), 8);
    EXPECT_STREQ(LibraryProfileName(8), "Bevel, Medium");
    // An unknown name also yields 8, so that index alone does not prove a match; the name lookup
    // above ties 8 to the bevel.
    EXPECT_EQ(FindLibraryProfileIndex("no such profile"), 8);

    ASSERT_EQ(scene->lightCount(), 7);
    // One row per light, in scene order. Ambient takes index 0, so "Light 1" sits at index 1. Of
    // the colour, only green is compared.
    struct Expect {
        const char* name;
        int type;
        float g;
        double intensity;
        bool enabled;
    } lights[7] = {{"Ambient", 3, 0.099992f, 1.0, true}, {"Light 1", 1, 1, 1.0, true},
                   {"Light 2", 1, 0.87f, 0.8, true},     {"Light 3", 1, 0.71f, 0.3, true},
                   {"Light 4", 1, 0.333f, 0.8, false},   {"Light 5", 1, 0.333f, 0.8, false},
                   {"Light 6", 1, 0.333f, 0.8, false}};
    for (int i = 0; i < 7; ++i) {
        LightX* l = static_cast<LightX*>(scene->light(i));
        EXPECT_STREQ(l->name(), lights[i].name);
        EXPECT_EQ(l->lightType(), lights[i].type) << i;
        EXPECT_EQ(l->falloff(), 3) << i;
        EXPECT_FLOAT_EQ(l->color()->g, lights[i].g) << i;
        EXPECT_DOUBLE_EQ(l->intensity(), lights[i].intensity) << i;
        EXPECT_EQ(l->isEnabled(), lights[i].enabled) << i;
    }
    EXPECT_DOUBLE_EQ(scene->light(1)->transform().rotate().x, -38.1);
    EXPECT_DOUBLE_EQ(scene->light(3)->transform().rotate().y, -170);
}

// The reset treats the two directions differently: light 2, switched off by hand, stays off while
// its intensity returns from 0.1 to 0.8, but light 5, switched on by hand, goes back to its
// default of off.
TEST_F(DocumentTest, DefaultLightsResetButKeepWhatTheUserSwitchedOff)
{
    std::unique_ptr<SceneX> scene(NewDefaultScene("s", 0));
    LightX* l2 = static_cast<LightX*>(scene->light(2));
    l2->setIntensity(0.1);
    // The qualified name calls SceneNode's own setFlags, bypassing any override. The first
    // argument sets (1) or clears (0) the flag given second.
    static_cast<SceneNode*>(l2)->SceneNode::setFlags(1, kNodeDisabled);
    static_cast<SceneNode*>(scene->light(5))->SceneNode::setFlags(0, kNodeDisabled);
    ApplyDefaultLightSettings(scene.get(), 0);
    EXPECT_DOUBLE_EQ(l2->intensity(), 0.8);
    EXPECT_FALSE(l2->isEnabled());
    EXPECT_FALSE(scene->light(5)->isEnabled());

    // A scene with fewer lights: only those that exist are set.
    std::unique_ptr<SceneX> small(new SceneX("small"));
    // Constructing the light with the scene is enough to add it, so the pointer is not kept.
    new LightX(small.get(), "only");
    ApplyDefaultLightSettings(small.get(), 0);
    // Defaults go by position, not name: index 0 gets the ambient type 3 although this light is
    // called "only".
    EXPECT_EQ(static_cast<LightX*>(small->light(0))->lightType(), 3);
    // release() stops the unique_ptr from deleting a scene the manager now uses.
    manager->setScene(small.release());
    manager->clearSceneContents();
    EXPECT_EQ(manager->getScene()->lightCount(), 1);
}

TEST_F(DocumentTest, LensSettingsAndPresets)
{
    std::unique_ptr<SceneX> scene(new SceneX("s"));
    CameraX* c = new CameraX(scene.get(), "c");
    // A "#" prefix gives the lens value itself, so "#65" means 65; a bare number selects a preset,
    // so "2" gives 28.
    ApplyLensSetting(c, "#65");
    EXPECT_EQ(c->projection(), 0);
    EXPECT_DOUBLE_EQ(c->aperture(), 35);
    EXPECT_DOUBLE_EQ(c->lens(), 65);
    EXPECT_STREQ(c->lensTypeText(), "#65");
    ApplyLensSetting(c, "2");
    EXPECT_DOUBLE_EQ(c->lens(), 28);
    EXPECT_STREQ(c->lensTypeText(), "2");
    // Only the lens value is refused; the text still changes, leaving "#0" beside a lens of 28.
    ApplyLensSetting(c, "#0");
    EXPECT_DOUBLE_EQ(c->lens(), 28) << "a lens of 0 is refused";
    EXPECT_STREQ(c->lensTypeText(), "#0");

    ApplyCameraPreset(c, 4);
    EXPECT_DOUBLE_EQ(c->eye().x, 300);
    EXPECT_DOUBLE_EQ(c->distance(), 768);
    // Neither these indices nor the null camera may disturb the camera: eye x stays 300 from
    // preset 4 and the lens stays 28.
    ApplyCameraPreset(c, 9);
    ApplyLensPreset(c, 7);
    ApplyCameraPreset(nullptr, 1);
    EXPECT_DOUBLE_EQ(c->eye().x, 300);
    EXPECT_DOUBLE_EQ(c->lens(), 28);
}

}  // namespace

namespace {

TEST_F(DocumentTest, ThumbnailScenesTakeTheirLightsFromTheSource)
{
    // With a null source the builders still supply lights: three here, two for direction and seven
    // for style.
    std::unique_ptr<SceneX> ball(NewBallPreviewScene("renderBalls", nullptr));
    EXPECT_EQ(ball->lightCount(), 3);
    EXPECT_NE(ball->findMaterial("ballMtl"), nullptr);
    std::unique_ptr<SceneX> direction(NewDirectionPreviewScene("direction", nullptr));
    ASSERT_EQ(direction->lightCount(), 2);
    EXPECT_DOUBLE_EQ(direction->light(1)->transform().rotate().x, -90);
    EXPECT_DOUBLE_EQ(static_cast<Camera*>(direction->findCamera("dflt_cam"))->orthoWidth(), 125);
    EXPECT_TRUE(direction->findMaterial("defaultMtl")->isBuiltIn());
    std::unique_ptr<SceneX> style(NewStylePreviewScene("oStyleScene", nullptr));
    EXPECT_EQ(style->lightCount(), 7);
    EXPECT_STREQ(static_cast<Camera*>(style->findCamera("dflt_cam"))->lensTypeText(), "5");

    // A source whose lights are all off lights nothing.
    std::unique_ptr<SceneX> dark(NewDefaultScene("dark", 0));
    for (int i = 0; i < dark->lightCount(); ++i)
        dark->light(i)->SceneNode::setFlags(1, kNodeDisabled);
    // A given source is not replaced by the null-source lights: with all seven off, the count is
    // 0, not 3.
    std::unique_ptr<SceneX> unlit(NewBallPreviewScene("renderBalls", dark.get()));
    EXPECT_EQ(unlit->lightCount(), 0);
}

}  // namespace
