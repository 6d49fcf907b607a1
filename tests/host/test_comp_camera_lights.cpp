// The composition's camera and lights through the fake host's composition.
#include "HostFixture.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/Matrix4.h"
#include "core/Transform.h"
#include "document/CameraViews.h"
#include "document/DocumentContext.h"
#include "host/CompCameraLights.h"
#include "host/ParamExchange.h"
#include "host/Params.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneItem.h"
#include "scene/SceneX.h"

namespace {

// Puts fake camera and light layers into the fake host's composition and checks what the effect
// makes of them: the active camera, the scene lights, the greyed parameter groups and the number
// of render passes. A test opens the sphere project, fills host->compLayers and then sends a
// command. The effect takes in a changed layer or layer size only during a command, so each edit
// has to be followed by Update(), Switch() or a Render before the result is read.
AEGP_StreamVal One(double v)
{
    AEGP_StreamVal s;
    s.one_d = v;
    return s;
}

AEGP_StreamVal Colour(double a, double r, double g, double b)
{
    AEGP_StreamVal s;
    s.color.alpha = a;
    s.color.red = r;
    s.color.green = g;
    s.color.blue = b;
    return s;
}

// Intensity is a percentage, as the tests read it back divided by 100. The shadow streams hold
// fixed values, with casting switched on, so that hasShadow() can be checked on the scene light.
FakeHost::CompLayer Light(int type, double intensity, AEGP_StreamVal colour)
{
    FakeHost::CompLayer l;
    l.objectType = AEGP_ObjectType_LIGHT;
    l.lightType = type;
    l.streams[AEGP_LayerStream_INTENSITY] = One(intensity);
    l.streams[AEGP_LayerStream_COLOR] = colour;
    l.streams[AEGP_LayerStream_SHADOW_DARKNESS] = One(50);
    l.streams[AEGP_LayerStream_SHADOW_DIFFUSION] = One(9);
    l.streams[AEGP_LayerStream_CASTS_SHADOWS] = One(1);
    return l;
}

class CompTest : public HostTest {
protected:
    // The callbacks and the output world can refer to locals of the test body, such as a captured
    // flag or a pixel vector, and those are gone by now. They are cleared first so that the
    // Setdown below cannot reach them.
    void TearDown() override
    {
        host->onProgress = nullptr;
        host->onCompTime = nullptr;
        PF_LayerDef none{};
        host->setOutputWorld(none);
        if (host->sequenceData())
            host->call(PF_Cmd_SEQUENCE_SETDOWN);
        HostTest::TearDown();
    }
    void Open(int w = 640, int h = 480)
    {
        Start();
        ASSERT_NO_FATAL_FAILURE(ResetupFromText(HostProject("sphere.qrp")));
        host->setLayerSize(w, h);
    }
    // Takes an index in the full parameter numbering and maps it to the host's own position.
    // Writing through the reference sends no command, so the effect learns of the value with the
    // next one.
    PF_ParamDef& Param(int fullIndex) { return host->params()[static_cast<size_t>(HostParamIndex(fullIndex))]; }
    // The host's User Changed Param and Update Params UI for a switch.
    void Switch(int fullIndex, bool on)
    {
        // The value is stored before either command goes out, so both of them see the new state.
        Param(fullIndex).u.bd.value = on ? 1 : 0;
        PF_UserChangedParamExtra extra{HostParamIndex(fullIndex)};
        ASSERT_EQ(host->call(PF_Cmd_USER_CHANGED_PARAM, &extra), 0);
        ASSERT_EQ(host->call(PF_Cmd_UPDATE_PARAMS_UI), 0);
    }
    // Sends no User Changed Param, which makes it the way to pick up edited layers or sizes while
    // a switch stays as it is.
    void Update() { ASSERT_EQ(host->call(PF_Cmd_UPDATE_PARAMS_UI), 0); }
    // Asked for anew on every call, so that a test reads the camera that is active after a switch
    // and not one it kept from before.
    Camera* Active() { return CurrentDocument()->cameraViews->activeCamera(); }
    // The cast gives null for a light of another class, so the tests rely on the project's lights
    // all being LightX.
    LightX* SceneLight(int i) { return dynamic_cast<LightX*>(CurrentScene()->light(i)); }
};

TEST_F(CompTest, TheCompositionCameraBecomesATransformCamera)
{
    Open(640, 480);
    FakeHost::CompLayer camera;
    camera.objectType = AEGP_ObjectType_CAMERA;
    // The camera stands over the centre of the 640 x 480 layer, 1000 in front of it. In the scene
    // the centre is the origin and z changes sign, so (320, 240, -1000) is expected as (0, 0,
    // 1000).
    camera.matrix.mat[3][0] = 320;
    camera.matrix.mat[3][1] = 240;
    camera.matrix.mat[3][2] = -1000;
    camera.streams[AEGP_LayerStream_ZOOM] = One(500);
    host->compLayers.push_back(camera);
    host->effectCamera = 0;
    Update();
    // Taken while the switch is still off, so this is the eye of the project's own camera, which
    // must return at the end of the test.
    const Vector3 before = Active()->eye();

    Switch(kParamUseCompCamera, true);
    EXPECT_TRUE(theApp()->useCompCamera);
    // The camera group is greyed and collapsed.
    EXPECT_EQ(host->updatedParamUI.size(), 14u);
    for (int i = kParamCameraGroup; i <= kParamCameraGroupEnd; ++i) {
        EXPECT_NE(Param(i).ui_flags & PF_PUI_DISABLED, 0) << i;
        EXPECT_NE(Param(i).flags & PF_ParamFlag_COLLAPSE, 0) << i;
    }
    Camera* active = Active();
    EXPECT_EQ(active->mode(), CameraTransform);
    Matrix4 m = active->transform().matrix();
    EXPECT_NEAR(m.m[3][0], 0, 1e-9);
    EXPECT_NEAR(m.m[3][1], 0, 1e-9);
    EXPECT_NEAR(m.m[3][2], 1000, 1e-9);
    // The change of sign applies to the position only: the rotation part stays the identity and no
    // axis is mirrored.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m.m[i][j], i == j ? 1.0 : 0.0, 1e-9) << i << j;

    // A 1000-pixel layer, square pixels and zoom 500: 90 degrees.
    EXPECT_DOUBLE_EQ(CompFieldOfView(1000, 1, 500), 2 * std::atan2(500.0, 500.0) * 57.2957786667);
    // The degree factor above is a little below 180 / pi, which gives about 89.999999 and not
    // exactly 90, hence the tolerance.
    EXPECT_NEAR(CompFieldOfView(1000, 1, 500), 90.0, 1e-5);
    // Only the host's layer size changes here. The new field of view shows that Update() derives
    // it again from the width and the zoom.
    host->setLayerSize(1000, 480);
    Update();
    EXPECT_NEAR(Active()->fieldOfView(), 90.0, 1e-4);
    // The camera parameters are ignored while the composition camera is in use.
    Param(kParamCameraEyeX).u.fs_d.value = 5555;
    Update();
    EXPECT_EQ(Active()->mode(), CameraTransform);

    // Off again: the group is enabled but stays collapsed, the earlier camera is back.
    Switch(kParamUseCompCamera, false);
    EXPECT_FALSE(theApp()->useCompCamera);
    for (int i = kParamCameraGroup; i <= kParamCameraGroupEnd; ++i) {
        EXPECT_EQ(Param(i).ui_flags & PF_PUI_DISABLED, 0) << i;
        EXPECT_NE(Param(i).flags & PF_ParamFlag_COLLAPSE, 0) << i;
    }
    EXPECT_EQ(Active()->mode(), CameraOrbit);
    // The 5555 written to the eye parameter meanwhile must not show up here either.
    EXPECT_DOUBLE_EQ(Active()->eye().x, before.x);
    EXPECT_DOUBLE_EQ(Active()->eye().y, before.y);
}

TEST_F(CompTest, OnOtherHostsTheSwitchesStayOff)
{
    Open();
    // The id changes after Open() has already started the effect, so this holds only if the host
    // is looked at when the switch is handled.
    host->setApplId("PrMr");
    Switch(kParamUseCompCamera, true);
    EXPECT_FALSE(theApp()->useCompCamera);
    EXPECT_NE(Param(kParamUseCompCamera).ui_flags & PF_PUI_DISABLED, 0);
    Switch(kParamUseCompLights, true);
    EXPECT_FALSE(theApp()->useCompLights);
    // The switch itself was greyed, yet no parameter of the groups may have been sent to the host
    // for an update.
    EXPECT_TRUE(host->updatedParamUI.empty());
}

TEST_F(CompTest, CompositionLightsTakeTheSceneLights)
{
    Open();
    // The counts below rest on these seven: light 0 for the ambient sum, 1 to 3 for the layers, 4
    // to 6 left over.
    ASSERT_EQ(CurrentScene()->lightCount(), 7);
    // Two ambient layers sum; three point lights take scene lights 1 to 3.
    host->compLayers.push_back(Light(AEGP_LightType_AMBIENT, 100, Colour(0.5, 0.2, 0.2, 0.2)));
    host->compLayers.push_back(Light(AEGP_LightType_AMBIENT, 100, Colour(0.25, 0.3, 0.3, 0.3)));
    FakeHost::CompLayer camera;
    camera.objectType = AEGP_ObjectType_CAMERA;
    host->compLayers.push_back(camera);  // not a light: skipped
    for (int k = 0; k < 3; ++k)
        host->compLayers.push_back(Light(AEGP_LightType_POINT, 50 + k, Colour(1, 1, 0.5, 0.25)));
    // Changes the last of the three layers, so the spot is the one that arrives at scene light 3.
    host->compLayers.back().lightType = AEGP_LightType_SPOT;
    host->compLayers.back().streams[AEGP_LayerStream_CONE_ANGLE] = One(60);
    host->compLayers.back().streams[AEGP_LayerStream_CONE_FEATHER] = One(50);
    Switch(kParamUseCompLights, true);
    EXPECT_TRUE(theApp()->useCompLights);
    for (int i = kParamLightsGroup; i <= kParamLightsGroupEnd; ++i)
        EXPECT_NE(Param(i).ui_flags & PF_PUI_DISABLED, 0) << i;

    LightX* ambient = SceneLight(0);
    // Red is 0.2 + 0.3 = 0.5 and alpha 0.5 + 0.25 = 0.75, both layers being at 100 percent.
    EXPECT_FLOAT_EQ(ambient->color()->r, 0.5f);
    EXPECT_FLOAT_EQ(ambient->color()->a, 0.75f);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(SceneLight(i)->isEnabled()) << i;
        // Scene light i takes the layer with k = i - 1, whose intensity is 50 + k percent: 0.50
        // for light 1, 0.52 for light 3.
        EXPECT_DOUBLE_EQ(SceneLight(i)->intensity(), (49 + i) / 100.0) << i;
        EXPECT_FLOAT_EQ(SceneLight(i)->color()->g, 0.5f) << i;
        EXPECT_TRUE(SceneLight(i)->hasShadow()) << i;
    }
    EXPECT_EQ(SceneLight(1)->lightType(), LightPoint);
    EXPECT_EQ(SceneLight(3)->lightType(), LightSpot);
    double inner = 0, outer = 0;
    SceneLight(3)->coneAngles(0, &inner, &outer);
    // The cone angle is the full opening, so the outer half angle is 60 / 2 = 30. A feather of 50
    // percent takes half of that away, leaving 15 inside.
    EXPECT_NEAR(inner, 15, 1e-6);
    EXPECT_NEAR(outer, 30, 1e-6);
    for (int i = 4; i <= 6; ++i)
        EXPECT_FALSE(SceneLight(i)->isEnabled()) << i;
    EXPECT_TRUE(SceneLight(0)->isEnabled());  // the ambient layers' light

    // More lights than the scene has: new lights named from "Light", made unique.
    for (int k = 0; k < 6; ++k)
        host->compLayers.push_back(Light(AEGP_LightType_PARALLEL, 10, Colour(1, 1, 1, 1)));
    Update();
    // One light for both ambient layers plus 3 + 6 for the others makes 10, three more than the
    // project brought.
    ASSERT_EQ(CurrentScene()->lightCount(), 10);
    std::set<std::string> names;
    for (int i = 0; i < 10; ++i)
        names.insert(CurrentScene()->light(i)->name());
    EXPECT_EQ(names.size(), 10u);
    EXPECT_TRUE(SceneLight(9)->isEnabled());
    EXPECT_EQ(SceneLight(9)->lightType(), LightDirectional);

    // No light layers: every light black and disabled.
    host->compLayers.clear();
    Update();
    for (int i = 0; i < CurrentScene()->lightCount(); ++i) {
        EXPECT_FALSE(SceneLight(i)->isEnabled()) << i;
        EXPECT_FLOAT_EQ(SceneLight(i)->color()->r, 0.0f) << i;
    }
}

TEST_F(CompTest, AMovingCompositionCameraBlursTheFrame)
{
    Open(32, 24);
    std::vector<PF_Pixel> pixels(32 * 24);
    PF_LayerDef out{32, 24, 128, pixels.data()};
    host->setOutputWorld(out);
    FakeHost::CompLayer camera;
    camera.objectType = AEGP_ObjectType_CAMERA;
    camera.matrix.mat[3][0] = 16;
    camera.matrix.mat[3][1] = 12;
    camera.matrix.mat[3][2] = -900;
    camera.streams[AEGP_LayerStream_ZOOM] = One(40);
    host->compLayers.push_back(camera);
    host->effectCamera = 0;
    // Set without Switch(), so the Render command has to take over the value by itself. The check
    // of useCompCamera below depends on that.
    Param(kParamUseCompCamera).u.bd.value = 1;
    bool moving = true;
    // Moves the layer as the effect asks for composition times: 600 units a second, starting from
    // the centre. It addresses layer 0, so the camera has to stay first in the list.
    host->onCompTime = [&](double seconds) {
        host->compLayers[0].matrix.mat[3][0] = moving ? 16 + 600 * seconds : 16;
    };
    int passes = 0;
    CountPasses(&passes);
    host->in().time_step = 1;
    host->in().shutter_angle = 65536;
    struct Case {
        const char* what;
        bool moves;
        double duration;
        int passes;
    } cases[] = {{"moving camera", true, 1e6, 3}, {"still camera", false, 1e6, 1}, {"past its end", true, 0.0, 1}};
    // The third case moves like the first but has a duration of 0, so movement outside the layer's
    // span must not cost extra passes.
    for (const Case& c : cases) {
        // The callback captured this flag by reference, so setting it here changes how the camera
        // behaves in the coming render.
        moving = c.moves;
        host->compLayers[0].durationSeconds = c.duration;
        passes = 0;
        EXPECT_EQ(host->call(PF_Cmd_RENDER), 0) << c.what;
        EXPECT_TRUE(theApp()->useCompCamera) << c.what;
        EXPECT_EQ(passes, c.passes) << c.what;
    }
}

}  // namespace
