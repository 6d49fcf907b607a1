// The Render command through the fake host on small sphere scenes: the three
// output modes, row order, motion-blur passes, abort and failure, the refresh
// flag; and the parameter exchange with the scene.
#include "HostFixture.h"

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "core/Transform.h"
#include "document/CameraViews.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "host/ChangedParams.h"
#include "host/ParamExchange.h"
#include "host/Params.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "render/AbortState.h"
#include "render/DimenRenderView.h"
#include "render/RenderBuffers.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneItem.h"
#include "scene/SceneX.h"

namespace {

class FrameRenderTest : public HostTest {
protected:
    void TearDown() override
    {
        host->onCheckout = nullptr;
        host->onProgress = nullptr;
        host->onAbort = nullptr;
        if (host->sequenceData())
            host->call(PF_Cmd_SEQUENCE_SETDOWN);
        SetAbortRequested(0, 0);
        HostTest::TearDown();
    }

    // Global Setup, Params Setup and Sequence Resetup from project text, as a
    // host reopens a saved project; the layer and output are w x h.
    void Open(const std::string& text, int w = 32, int h = 24)
    {
        ASSERT_FALSE(text.empty());
        Start();
        ASSERT_NO_FATAL_FAILURE(ResetupFromText(text));
        host->setLayerSize(w, h);
        pixels.assign(static_cast<size_t>(w) * h, PF_Pixel{1, 2, 3, 4});
        PF_LayerDef out{};
        out.width = w;
        out.height = h;
        out.rowbytes = w * 4;
        out.data = pixels.data();
        host->setOutputWorld(out);
        pointers.clear();
        for (PF_ParamDef& p : host->params())
            pointers.push_back(&p);
        pointers.push_back(nullptr);
    }
    PF_ParamDef& Param(int fullIndex) { return host->params()[static_cast<size_t>(HostParamIndex(fullIndex))]; }
    DimenRenderView* View() { return CurrentDocument()->sceneManager->getRenderView(); }
    PF_Pixel& At(int x, int row) { return pixels[static_cast<size_t>(row) * host->outputWorld().width + x]; }
    int Width() { return host->outputWorld().width; }
    int Height() { return host->outputWorld().height; }

    // The state every render leaves behind.
    void ExpectCleanAfterRender()
    {
        EXPECT_EQ(View()->getRenderSettings()->cameraAspect, 0.0);
        EXPECT_EQ(View()->image(), nullptr);
        EXPECT_EQ(CurrentAbortCallback(), nullptr);
    }

    std::vector<PF_Pixel> pixels;
    std::vector<PF_ParamDef*> pointers;
};

TEST_F(FrameRenderTest, OpaqueMaskedAndCompositedFrames)
{
    Open(HostProject("sphere.qrp"));
    // Opaque over the scene's background colour (0.18, 0.3, 0.5).
    ASSERT_EQ(host->call(PF_Cmd_RENDER), 0);
    ExpectCleanAfterRender();
    for (const PF_Pixel& p : pixels)
        ASSERT_EQ(p.alpha, 255);
    const PF_Pixel corner = At(0, 0);
    EXPECT_EQ(corner.red, 45);
    EXPECT_EQ(corner.green, 76);
    EXPECT_EQ(corner.blue, 127);
    const PF_Pixel centre = At(Width() / 2, Height() / 2);
    EXPECT_GT(centre.red, centre.blue);  // the red ball
    EXPECT_NE(host->out().out_flags & PF_OutFlag_REFRESH_UI, 0);

    // The alpha mask leaves uncovered pixels empty.
    View()->setUseAlphaMask(true);
    ASSERT_EQ(host->call(PF_Cmd_RENDER), 0);
    EXPECT_EQ(std::memcmp(&At(0, 0), "\0\0\0\0", 4), 0);
    EXPECT_EQ(At(Width() / 2, Height() / 2).alpha, 255);

    // Composite: an uncovered pixel keeps the layer's own.
    View()->setUseAlphaMask(false);
    std::vector<PF_Pixel> layer(static_cast<size_t>(Width()) * Height(), PF_Pixel{200, 10, 20, 30});
    PF_LayerDef world{Width(), Height(), Width() * 4, layer.data()};
    host->params()[0].u.ld.world = &world;
    Param(kParamCompositeOnOriginal).u.bd.value = 1;
    ASSERT_EQ(host->call(PF_Cmd_RENDER), 0);
    EXPECT_EQ(std::memcmp(&At(0, 0), &layer[0], 4), 0);
    EXPECT_EQ(At(Width() / 2, Height() / 2).alpha, 255);
    host->params()[0].u.ld.world = nullptr;
    ExpectCleanAfterRender();
}

// The render view gives its image back at the end of every frame; the next frame renders into
// the same memory instead of making and clearing a new frame-sized image, until the kept
// buffers are released.
TEST_F(FrameRenderTest, TheFramesImageIsKeptFromFrameToFrame)
{
    Open(HostProject("sphere.qrp"));
    const int before = View()->buffers().imagesMade();
    std::vector<PF_Pixel> first;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(host->call(PF_Cmd_RENDER), 0);
        ExpectCleanAfterRender();
        EXPECT_EQ(View()->buffers().imagesMade() - before, 1);
        if (frame == 0)
            first = pixels;
        else
            EXPECT_EQ(std::memcmp(first.data(), pixels.data(), pixels.size() * sizeof(PF_Pixel)), 0);
    }
    View()->releaseBuffers();
    ASSERT_EQ(host->call(PF_Cmd_RENDER), 0);
    EXPECT_EQ(View()->buffers().imagesMade() - before, 2);
    EXPECT_EQ(std::memcmp(first.data(), pixels.data(), pixels.size() * sizeof(PF_Pixel)), 0);
}

TEST_F(FrameRenderTest, EveryHostVersionTierRendersTheDemo)
{
    std::ifstream file(std::string(DMX_TEST_DATA) + "/../../examples/demo.qrp", std::ios::binary);
    std::ostringstream demo;
    demo << file.rdbuf();
    std::vector<PF_Pixel> reference;
    // 12.9 and 12.10 declare 16.16 sliders without the composition switches,
    // 12.11 and 13.0 float sliders: the same defaults, the same frame.
    struct Tier {
        short major, minor;
    } tiers[] = {{13, 0}, {12, 11}, {12, 10}, {12, 9}};
    for (const Tier& t : tiers) {
        host.reset(new FakeHost(&DimensiatorEntry));
        host->setPluginPath(home.root() + "/plugin/libdimensiator.so");
        host->setVersion(t.major, t.minor);
        Open(demo.str(), 160, 120);
        ASSERT_EQ(host->call(PF_Cmd_RENDER), 0) << t.major << "." << t.minor;
        std::set<uint32_t> colours;
        for (const PF_Pixel& p : pixels)
            colours.insert(static_cast<uint32_t>(p.red) << 16 | p.green << 8 | p.blue);
        EXPECT_GT(colours.size(), 100u) << t.major << "." << t.minor;
        if (reference.empty())
            reference = pixels;
        else
            EXPECT_EQ(std::memcmp(reference.data(), pixels.data(), pixels.size() * sizeof(PF_Pixel)), 0)
                << t.major << "." << t.minor;
        ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);
    }
}

TEST_F(FrameRenderTest, DraftFramesAreOpaqueOrOverTheLayer)
{
    Open(HostProject("sphere.qrp"));
    host->in().quality = 0;
    ASSERT_EQ(host->call(PF_Cmd_RENDER), 0);
    ExpectCleanAfterRender();
    for (const PF_Pixel& p : pixels)
        ASSERT_EQ(p.alpha, 255);
    const PF_Pixel centre = At(Width() / 2, Height() / 2);
    EXPECT_GT(centre.red, centre.blue);      // the red ball
    EXPECT_GT(At(0, 0).blue, At(0, 0).red);  // the blue-grey background

    // Over the layer: an uncovered pixel is the layer's own, the ball covers it.
    std::vector<PF_Pixel> layer(static_cast<size_t>(Width()) * Height(), PF_Pixel{200, 10, 20, 30});
    PF_LayerDef world{Width(), Height(), Width() * 4, layer.data()};
    host->params()[0].u.ld.world = &world;
    Param(kParamCompositeOnOriginal).u.bd.value = 1;
    ASSERT_EQ(host->call(PF_Cmd_RENDER), 0);
    host->params()[0].u.ld.world = nullptr;
    EXPECT_EQ(std::memcmp(&At(0, 0), &layer[0], 4), 0);
    EXPECT_EQ(At(Width() / 2, Height() / 2).alpha, 255);
    EXPECT_GT(At(Width() / 2, Height() / 2).red, 30);
}

TEST_F(FrameRenderTest, TheFirstMemoryRowIsTheTopOfTheRender)
{
    // The ball sits high in the frame: its pixels are in the first memory rows.
    Open(HostProject("sphere-high.qrp"));
    ASSERT_EQ(host->call(PF_Cmd_RENDER), 0);
    auto redRows = [&](int from, int to) {
        int n = 0;
        for (int r = from; r < to; ++r)
            for (int x = 0; x < Width(); ++x)
                n += At(x, r).red > At(x, r).blue;
        return n;
    };
    EXPECT_GT(redRows(0, 4), 0);
    EXPECT_EQ(redRows(Height() - 8, Height()), 0);
}

TEST_F(FrameRenderTest, MotionBlurPassesOnlyWhenSomethingMovesInAnOpenShutter)
{
    Open(HostProject("sphere.qrp"));
    SceneX* scene = CurrentScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getAnimGlobals()->motionBlurPasses(), 3);
    const int setY = HostParamIndex(kExSetBase + 1);
    const int light1 = HostParamIndex(kExLightBase);
    std::set<int32_t> times;
    bool moveSet = true, moveLight = false;
    host->onCheckout = [&](int32_t index, int32_t t, PF_ParamDef* p) {
        if (index == setY) {
            times.insert(t);
            if (moveSet)
                p->u.fs_d.value = (t - 1000) * 0.5;
        }
        if (index == light1 && moveLight)
            p->u.cd.value.red = static_cast<unsigned char>(t & 0xff);
    };
    int passes = 0;
    CountPasses(&passes);
    PF_InData& in = host->in();
    in.current_time = 1000;
    in.time_step = 100;
    in.shutter_angle = 32768;  // half a frame
    in.shutter_phase = 0;
    ASSERT_EQ(host->call(PF_Cmd_RENDER), 0);
    EXPECT_EQ(passes, 3);
    // The motion test reads t and t + step; the passes t, t + step / 6, t + step / 3.
    EXPECT_EQ(times, (std::set<int32_t>{1000, 1016, 1033, 1100}));
    EXPECT_EQ(At(0, 0).alpha, 255);

    struct Case {
        const char* what;
        bool set, light;
        int shutter, quality, count;
    } cases[] = {{"light colour only", false, true, 32768, 1, 3},
                 {"closed shutter", true, false, 0, 1, 3},
                 {"pass count 0", true, false, 32768, 1, 0}};
    for (const Case& c : cases) {
        moveSet = c.set;
        moveLight = c.light;
        in.shutter_angle = c.shutter;
        in.quality = c.quality;
        scene->getAnimGlobals()->setMotionBlurPasses(c.count);
        passes = 0;
        EXPECT_EQ(host->call(PF_Cmd_RENDER), 0) << c.what;
        EXPECT_EQ(passes, 1) << c.what;
    }
    // Draft quality reads no pass times at all (and no motion).
    scene->getAnimGlobals()->setMotionBlurPasses(3);
    moveSet = true;
    in.shutter_angle = 32768;
    in.quality = 0;
    times.clear();
    EXPECT_EQ(host->call(PF_Cmd_RENDER), 0);
    EXPECT_TRUE(times.empty());
    EXPECT_EQ(At(0, 0).alpha, 255);
}

TEST_F(FrameRenderTest, LayerMapsAreReadOncePerPass)
{
    Open(HostProject("sphere.qrp"));
    ASSERT_EQ(CurrentScene()->getAnimGlobals()->motionBlurPasses(), 3);
    const int map1 = HostParamIndex(kParamLayerMap1);
    const int setY = HostParamIndex(kExSetBase + 1);
    int reads = 0;
    host->onCheckout = [&](int32_t index, int32_t t, PF_ParamDef* p) {
        if (index == map1)
            ++reads;
        if (index == setY)
            p->u.fs_d.value = (t - 1000) * 0.5;  // set 1 moves: motion
    };
    PF_InData& in = host->in();
    in.current_time = 1000;
    in.time_step = 100;
    struct Case {
        const char* what;
        int shutter, quality, reads;
    } cases[] = {{"one full pass", 0, 1, 1}, {"three passes", 32768, 1, 3}, {"draft", 32768, 0, 0}};
    for (const Case& c : cases) {
        in.shutter_angle = c.shutter;
        in.quality = c.quality;
        reads = 0;
        ASSERT_EQ(host->call(PF_Cmd_RENDER), 0) << c.what;
        EXPECT_EQ(reads, c.reads) << c.what;
        ExpectCleanAfterRender();
    }
}

TEST_F(FrameRenderTest, AbortsAndFailures)
{
    Open(HostProject("sphere.qrp"));
    // A failure outside the render's own guard: the command's guard reports it.
    host->compSuitesMissing = true;
    EXPECT_EQ(host->call(PF_Cmd_RENDER), PF_Err_GENERAL);
    EXPECT_STREQ(host->out().return_msg, "Failure during Render");
    host->compSuitesMissing = false;

    // The host's abort callback answers 517 during the render.
    host->onAbort = []() -> PF_Err { return PF_Err_INTERRUPT_CANCEL; };
    EXPECT_EQ(host->call(PF_Cmd_RENDER), PF_Err_INTERRUPT_CANCEL);
    ExpectCleanAfterRender();
    host->onAbort = nullptr;

    // An abort requested without a code (the Escape key) also ends with 517.
    host->onProgress = [](int32_t, int32_t total) -> PF_Err {
        if (total > 0)
            SetAbortRequested(1, 0);
        return 0;
    };
    EXPECT_EQ(host->call(PF_Cmd_RENDER), PF_Err_INTERRUPT_CANCEL);
    ExpectCleanAfterRender();
    host->onProgress = nullptr;
    for (int i = 0; i < CurrentScene()->lightCount(); ++i) {
        LightX* light = dynamic_cast<LightX*>(CurrentScene()->light(i));
        EXPECT_TRUE(light && light->shadowMap() == nullptr) << i;
    }

    // A render that fails without an abort: 4.
    SceneX* scene = View()->source();
    View()->setSource(nullptr, 0);
    EXPECT_EQ(host->call(PF_Cmd_RENDER), PF_Err_GENERAL);
    ExpectCleanAfterRender();
    View()->setSource(scene, 0);
    EXPECT_EQ(host->call(PF_Cmd_RENDER), 0);
}

TEST_F(FrameRenderTest, RefreshFlagUnlessAChangedParameterWasApplied)
{
    Open(HostProject("sphere.qrp"));
    PF_UserChangedParamExtra extra{HostParamIndex(kParamCameraEyeX + 1)};
    ASSERT_EQ(host->call(PF_Cmd_USER_CHANGED_PARAM, &extra), 0);
    ASSERT_EQ(host->call(PF_Cmd_UPDATE_PARAMS_UI), 0);
    ASSERT_EQ(host->call(PF_Cmd_RENDER), 0);
    EXPECT_EQ(host->out().out_flags & PF_OutFlag_REFRESH_UI, 0);
    ASSERT_EQ(host->call(PF_Cmd_RENDER), 0);
    EXPECT_NE(host->out().out_flags & PF_OutFlag_REFRESH_UI, 0);
}

TEST_F(FrameRenderTest, SlidersChangeOnlyBeyondTheTolerance)
{
    Open(HostProject("sphere.qrp"));
    const int x = kExSetBase;
    Param(x).u.fs_d.value = 0.0;
    Param(x).change_flags = 0;
    EXPECT_FALSE(SetSliderParamIfChanged(pointers.data(), x, 0.00001f));
    EXPECT_EQ(Param(x).u.fs_d.value, 0.0);
    EXPECT_EQ(Param(x).change_flags, 0);
    EXPECT_TRUE(SetSliderParamIfChanged(pointers.data(), x, 0.00002f));
    EXPECT_EQ(Param(x).u.fs_d.value, static_cast<double>(0.00002f));
    EXPECT_EQ(Param(x).change_flags, 1);

    // A fixed slider takes 16.16, clamped on hostile values.
    PF_ParamDef fixed{};
    fixed.param_type = PF_Param_SLIDER;
    SetSliderValue(&fixed, 1.5);
    EXPECT_EQ(fixed.u.sd.value, 98304);
    SetSliderValue(&fixed, 1e30);
    EXPECT_EQ(fixed.u.sd.value, 2147483647);
    EXPECT_DOUBLE_EQ(SliderValue(&fixed), 2147483647 / 65536.0);
}

TEST_F(FrameRenderTest, SceneAndParametersExchange)
{
    Open(HostProject("sphere.qrp"));
    SceneX* scene = CurrentScene();
    PF_ParamDef** params = pointers.data();
    // Moving set 1's X in the scene flags X, Y and Z; depth scale 2.5 shows as 250.
    Transform t;
    ASSERT_TRUE(GetObjectSetTransform(scene, 1, t));
    Vector3 tr = t.translate();
    tr.x += 40;
    t.setTranslate(tr);
    Vector3 sc = t.scale();
    sc.z = 2.5;
    t.setScale(sc);
    SetObjectSetTransform(scene, 1, t);
    for (PF_ParamDef& p : host->params())
        p.change_flags = 0;
    UpdateParamsWithDimen(&host->in(), params, 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Param(kExSetBase + k).change_flags, 1) << k;
    EXPECT_EQ(Param(kExSetBase + 3).change_flags, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(Param(kExSetBase).u.fs_d.value), static_cast<float>(tr.x));
    EXPECT_FLOAT_EQ(static_cast<float>(Param(kExSetBase + 6).u.fs_d.value), 250.0f);
    // The camera type is flagged on every update; a set without a group keeps its parameters.
    EXPECT_EQ(Param(kParamCameraType).change_flags, 1);
    SceneItem* group3 = scene->findItem("|DIMEN_GROUP3");
    ASSERT_NE(group3, nullptr);
    Param(kExSetBase + 18).u.fs_d.value = 77;
    ASSERT_TRUE(scene->deleteItem(group3));
    UpdateParamsWithDimen(&host->in(), params, 2);
    EXPECT_EQ(Param(kExSetBase + 18).u.fs_d.value, 77);

    // Parameters into the scene: depth 250 gives 2.5; Direction 90 and Elevation 30.
    LightX* light1 = dynamic_cast<LightX*>(scene->light(1));
    ASSERT_NE(light1, nullptr);
    Vector3 rot = light1->transform().rotate();
    rot.z = 12;
    light1->transform().setRotate(rot);
    Param(kExLightBase + 2).u.fs_d.value = 90;
    Param(kExLightBase + 3).u.fs_d.value = 30;
    Param(kExLightBase).u.cd.value = PF_Pixel{0, 255, 0, 51};
    Param(kExSetBase + 6).u.fs_d.value = 250;
    ASSERT_EQ(UpdateDimenWithParams(&host->in(), &host->out(), params, nullptr, false), 0);
    ASSERT_TRUE(GetObjectSetTransform(scene, 1, t));
    EXPECT_DOUBLE_EQ(t.scale().z, 2.5);
    Vector3 r = light1->transform().rotate();
    EXPECT_DOUBLE_EQ(r.x, 30);
    EXPECT_DOUBLE_EQ(r.y, 90);
    EXPECT_DOUBLE_EQ(r.z, 12);
    // Light colours from parameters are opaque.
    EXPECT_FLOAT_EQ(light1->color()->r, 1.0f);
    EXPECT_FLOAT_EQ(light1->color()->b, 0.2f);
    EXPECT_FLOAT_EQ(light1->color()->a, 1.0f);
}

TEST_F(FrameRenderTest, OneChangedParameterReachesTheScene)
{
    Open(HostProject("sphere.qrp"));
    SceneX* scene = CurrentScene();
    PF_ParamDef** params = pointers.data();
    DimenCameraViewList* views = CurrentDocument()->cameraViews;
    Camera* camera = views->activeCamera();
    ASSERT_NE(camera, nullptr);
    camera->setEye(Vector3{1, 2, 3});
    // Eye Y alone: X and Z stay as the camera had them.
    Param(kParamCameraEyeX).u.fs_d.value = 100;
    Param(kParamCameraEyeX + 1).u.fs_d.value = 200;
    Param(kParamCameraEyeX + 2).u.fs_d.value = 300;
    EXPECT_EQ(ApplyChangedParam(&host->in(), &host->out(), params, nullptr, kParamCameraEyeX + 1), 0);
    EXPECT_DOUBLE_EQ(camera->eye().x, 1);
    EXPECT_DOUBLE_EQ(camera->eye().y, 200);
    EXPECT_DOUBLE_EQ(camera->eye().z, 3);

    // "Light 2 Direction" takes Direction and Elevation.
    LightX* light2 = dynamic_cast<LightX*>(scene->light(2));
    ASSERT_NE(light2, nullptr);
    Param(kExLightBase + 4 + 2).u.fs_d.value = 45;
    Param(kExLightBase + 4 + 3).u.fs_d.value = -15;
    ApplyChangedParam(&host->in(), &host->out(), params, nullptr, kExLightBase + 4 + 2);
    EXPECT_DOUBLE_EQ(light2->transform().rotate().x, -15);
    EXPECT_DOUBLE_EQ(light2->transform().rotate().y, 45);

    // "Set 3 Depth Scale" (58) rewrites set 3's translate, rotate and depth.
    const int base = kExSetBase + 18;
    for (int k = 0; k < 6; ++k)
        Param(base + k).u.fs_d.value = 10 + k;
    Param(base + 6).u.fs_d.value = 300;
    ApplyChangedParam(&host->in(), &host->out(), params, nullptr, 58);
    Transform t;
    ASSERT_TRUE(GetObjectSetTransform(scene, 3, t));
    EXPECT_DOUBLE_EQ(t.translate().x, 10);
    EXPECT_DOUBLE_EQ(t.rotate().z, 15);
    EXPECT_DOUBLE_EQ(t.scale().z, 3.0);

    // "Use Comp Camera" on and off again restores the camera that was active.
    camera->setEye(Vector3{5, 6, 7});
    Param(kParamUseCompCamera).u.bd.value = 1;
    ApplyChangedParam(&host->in(), &host->out(), params, nullptr, kParamUseCompCamera);
    views->activeCamera()->setEye(Vector3{-1, -1, -1});
    Param(kParamUseCompCamera).u.bd.value = 0;
    ApplyChangedParam(&host->in(), &host->out(), params, nullptr, kParamUseCompCamera);
    EXPECT_DOUBLE_EQ(views->activeCamera()->eye().x, 5);
    EXPECT_DOUBLE_EQ(views->activeCamera()->eye().z, 7);
}

}  // namespace
