// Composition camera and lights.
#include "host/CompCameraLights.h"

#include "host/EffectServices.h"

#include <cmath>
#include <cstring>

#include "core/Matrix4.h"
#include "core/Transform.h"
#include "document/CameraViews.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "host/Bridge.h"
#include "host/ParamExchange.h"
#include "host/Params.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "render/DimenRenderView.h"
#include "scene/SceneItem.h"
#include "scene/SceneX.h"

namespace {

// Lets the composition's camera and light layers drive the scene's own. The UI set-up functions
// copy two checkboxes into shared switches and grey the matching parameter groups. The apply
// functions read those switches, turn the effect time into composition time, find the layers and
// write matrices, field of view and light values into the scene. Host suites are held by one
// CompSuites object for the length of a call. A host failure that goes through Check is recorded
// in the bridge and thrown as a long, which the light loop catches layer by layer.
[[noreturn]] void RaiseHostError(PF_Err err)
{
    Bridge().commandResult = err;
    throw static_cast<long>(err);
}

void Check(PF_Err err)
{
    if (err != PF_Err_NONE)
        RaiseHostError(err);
}

// The composition suites for the duration of one call.
class CompSuites {
public:
    explicit CompSuites(PF_InData* in) : in_(in)
    {
        pf = static_cast<const AEGP_PFInterfaceSuite1*>(acquire("AEGP PF Interface Suite", 1));
        layer = static_cast<const AEGP_LayerSuite5*>(acquire("AEGP Layer Suite", 5));
        stream = static_cast<const AEGP_StreamSuite4*>(acquire("AEGP Stream Suite", 4));
        light = static_cast<const AEGP_LightSuite1*>(acquire("AEGP Light Suite", 1));
    }
    ~CompSuites() { releaseAll(); }
    CompSuites(const CompSuites&) = delete;
    CompSuites& operator=(const CompSuites&) = delete;

    const AEGP_PFInterfaceSuite1* pf = nullptr;
    const AEGP_LayerSuite5* layer = nullptr;
    const AEGP_StreamSuite4* stream = nullptr;
    const AEGP_LightSuite1* light = nullptr;

private:
    const void* acquire(const char* name, int32_t version)
    {
        const void* suite = nullptr;
        PF_SuiteProvider* p = in_ ? in_->pica_basicP : nullptr;
        // If this throws inside the constructor, the destructor won't run for the half-built
        // object, so the suites acquired so far have to be released here first.
        if (!p || !p->AcquireSuite || p->AcquireSuite(name, version, &suite) != PF_Err_NONE || !suite) {
            releaseAll();
            ThrowMissingSuite();
        }
        names_[count_] = name;
        // ReleaseSuite needs the same name and version again. Both arrays have room for exactly
        // the four suites the constructor asks for.
        versions_[count_++] = version;
        return suite;
    }
    void releaseAll()
    {
        PF_SuiteProvider* p = in_ ? in_->pica_basicP : nullptr;
        while (count_ > 0) {
            --count_;
            if (p && p->ReleaseSuite)
                p->ReleaseSuite(names_[count_], versions_[count_]);
        }
    }
    PF_InData* in_;
    const char* names_[4] = {};
    int32_t versions_[4] = {};
    int count_ = 0;
};

double Clamp(double v, double lo, double hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

bool StreamValue(const CompSuites& s, AEGP_LayerH layer, int32_t stream, const A_Time& t, AEGP_StreamVal* out,
                 PF_Err* err = nullptr)
{
    // Cleared before the host call because some callers ignore the result, such as the cone angle
    // reads, and must not start from uninitialised values.
    std::memset(out, 0, sizeof *out);
    int32_t type = 0;
    PF_Err e = s.stream->AEGP_GetLayerStreamValue
                   ? s.stream->AEGP_GetLayerStreamValue(layer, stream, AEGP_LTimeMode_CompTime, &t, 0, out, &type)
                   : PF_Err_BAD_CALLBACK_PARAM;
    if (err)
        *err = e;
    return e == PF_Err_NONE;
}

bool LayerActive(const CompSuites& s, AEGP_LayerH layer, const A_Time& t)
{
    int32_t active = 1;
    if (s.layer->AEGP_IsVideoActive(layer, AEGP_LTimeMode_CompTime, &t, &active) != PF_Err_NONE)
        return true;  // a failure counts as active
    return active != 0;
}

void SetNodeEnabled(LightX* light, bool on)
{
    static_cast<SceneNode*>(light)->setFlags(on ? 0 : 1, kNodeDisabled);
}

// Greys the parameters from first to last, both included, when the composition supplies their
// values. Turning off clears only the disabled flag and leaves the collapse flag as it stands.
void UpdateGroupUI(PF_InData* in, PF_ParamDef* params[], int first, int last, bool on)
{
    const void* suite = nullptr;
    PF_SuiteProvider* p = in->pica_basicP;
    if (!p || !p->AcquireSuite || p->AcquireSuite("PF Param Utils Suite", 1, &suite) != PF_Err_NONE || !suite)
        ThrowMissingSuite();
    const PF_ParamUtilsSuite1* utils = static_cast<const PF_ParamUtilsSuite1*>(suite);
    for (int i = first; i <= last; ++i) {
        PF_ParamDef* def = ParamAt(params, i);
        if (!def)
            continue;
        if (on) {
            def->ui_flags |= PF_PUI_DISABLED;
            def->flags |= PF_ParamFlag_COLLAPSE;
        } else {
            def->ui_flags &= ~PF_PUI_DISABLED;
        }
        if (utils->PF_UpdateParamUI)
            utils->PF_UpdateParamUI(in->effect_ref, HostParamIndex(i), def);
    }
    if (p->ReleaseSuite)
        p->ReleaseSuite("PF Param Utils Suite", 1);
}

}  // namespace

bool CompLinkAvailable(PF_InData* in)
{
    // The id is 0 before registration and -1 after a failed one. A true answer also means that in
    // is not null, which callers rely on.
    return in && Bridge().registrationId > 0 && FloatHost() && HostIs(in, "FXTC");
}

double HostFramePixelAspect(PF_InData* in)
{
    double aspect = 1.0;
    if (in && in->pixel_aspect_ratio.num > 0 && in->pixel_aspect_ratio.den != 0)
        aspect = static_cast<double>(in->pixel_aspect_ratio.num) / in->pixel_aspect_ratio.den;
    if (in && HostIs(in, "MOTN") && aspect == 1.0)
        aspect = DimenCameraViewList::pixelAspectForFrame(in->width, in->height, aspect);
    return aspect;
}

double CompFieldOfView(double width, double pixelAspect, double zoom)
{
    // Half the aspect-corrected width over the zoom is the tangent of half the angle. A width of
    // 1920 with square pixels and a zoom of 960 gives 2 * 45 = 90 degrees. The last factor
    // converts radians to degrees.
    return 2.0 * std::atan2(width * pixelAspect / 2.0, zoom) * 57.2957786667;
}

// Moves from the host's space, with its origin at a frame corner, to one centred on the frame with
// y and z reversed. Reversing them flips the sign of each element that links x with y or z. The
// elements linking y and z with each other would flip twice, so they are left alone. The pixel
// aspect goes in last, as a scale on x.
void ConvertHostMatrix(const A_Matrix4& host, double width, double height, Matrix4* out, double pixelAspect)
{
    Matrix4 m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = host.mat[i][j];
    // Row 3 holds the position. In a 1920 by 1080 frame, a layer at (960, 540, -2000) ends up at
    // (0, 0, 2000).
    m.m[3][0] = m.m[3][0] - width / 2;
    m.m[3][1] = -(m.m[3][1] - height / 2);
    m.m[3][2] = -m.m[3][2];
    m.m[0][1] = -m.m[0][1];
    m.m[1][0] = -m.m[1][0];
    m.m[0][2] = -m.m[0][2];
    m.m[2][0] = -m.m[2][0];
    *out = Matrix4Multiply(m, Matrix4::scaling(pixelAspect, 1, 1));
}

// Lights go through here too: ApplyCompLights passes its LightX as the Camera. The field of view
// is not touched, so camera callers set it themselves.
int SetCameraFromHostMatrix(Camera* node, double width, double height, const A_Matrix4& m, double pixelAspect)
{
    if (!node)
        return 0;
    node->setMode(CameraTransform);
    Matrix4 result;
    ConvertHostMatrix(m, width, height, &result, pixelAspect);
    node->transform().setMatrix(result);
    node->setProjection(CameraPerspective);
    node->setUnderScan(0);
    return 0;
}

void InitHostCameraUI(PF_InData* in, PF_ParamDef* params[])
{
    CompSwitches c = CurrentCompSwitches();
    PF_ParamDef* box = ParamAt(params, kParamUseCompCamera);
    // Without a composition camera to read, the checkbox itself is greyed and the switch is forced
    // off, whatever value the parameter holds.
    if (!HostIs(in, "FXTC")) {
        if (box) {
            box->ui_flags |= PF_PUI_DISABLED;
            box->flags |= PF_ParamFlag_COLLAPSE;
        }
        *c.useCompCamera = false;
        return;
    }
    *c.useCompCamera = box && box->u.bd.value != 0;
    UpdateGroupUI(in, params, kParamCameraGroup, kParamCameraGroupEnd, *c.useCompCamera);
    if (EffectInstanceServices* services = Services())
        services->setPanelCameraEditable(!*c.useCompCamera);
}

void InitHostLightsUI(PF_InData* in, PF_ParamDef* params[])
{
    CompSwitches c = CurrentCompSwitches();
    // Unlike the camera version, this leaves the checkbox alone on other hosts and only forces the
    // switch off.
    if (!HostIs(in, "FXTC")) {
        *c.useCompLights = false;
        return;
    }
    PF_ParamDef* box = ParamAt(params, kParamUseCompLights);
    *c.useCompLights = box && box->u.bd.value != 0;
    UpdateGroupUI(in, params, kParamLightsGroup, kParamLightsGroupEnd, *c.useCompLights);
    if (EffectInstanceServices* services = Services())
        services->setPanelLightsEditable(!*c.useCompLights);
}

// Reads what it needs from the host before it changes anything, so an early return or a throw
// leaves the active camera as it was. No error with *applied false means there was nothing to
// apply, for example an inactive camera layer.
PF_Err ApplyCompCamera(PF_InData* in, int32_t effectTime, bool* applied)
{
    *applied = false;
    if (!CompLinkAvailable(in))
        return PF_Err_NONE;
    CompSuites s(in);
    A_Time t{0, 1};
    PF_Err err = s.pf->AEGP_ConvertEffectToCompTime(in->effect_ref, effectTime, in->time_scale, &t);
    if (err != PF_Err_NONE || !*CurrentCompSwitches().useCompCamera)
        return err;
    AEGP_LayerH camera = nullptr;
    err = s.pf->AEGP_GetEffectCamera(in->effect_ref, &t, &camera);
    if (err != PF_Err_NONE || !camera)
        return err;
    A_Matrix4 unused;
    double distance = 0;
    // The clamp brings the size into the range of a short before the cast: 40000 becomes 32767.
    short planeWidth = static_cast<short>(Clamp(in->width, -32768, 32767));
    short planeHeight = static_cast<short>(Clamp(in->height, -32768, 32767));
    s.pf->AEGP_GetEffectCameraMatrix(in->effect_ref, &t, &unused, &distance, &planeWidth, &planeHeight);
    if (!LayerActive(s, camera, t))
        return PF_Err_NONE;
    A_Matrix4 m;
    Check(s.layer->AEGP_GetLayerToWorldXform(camera, &t, &m));
    DocumentContext* doc = CurrentDocument();
    Camera* active = doc && doc->cameraViews ? doc->cameraViews->activeCamera() : nullptr;
    if (!active)
        return PF_Err_NONE;
    const double aspect = HostFramePixelAspect(in);
    AEGP_StreamVal zoom;
    if (!StreamValue(s, camera, AEGP_LayerStream_ZOOM, t, &zoom, &err))
        return err;
    active->setFieldOfView(CompFieldOfView(in->width, aspect, zoom.one_d));
    SetCameraFromHostMatrix(active, in->width, in->height, m, aspect);
    *applied = true;
    return PF_Err_NONE;
}

// Light 0 gathers the ambient layers; the other light layers take lights 1, 2, 3 and so on in
// layer order, and new lights are made when the scene runs short. *inUse turns true once the time
// is converted, so with no usable layer the scene's lights stay black and disabled.
PF_Err ApplyCompLights(PF_InData* in, int32_t effectTime, bool* applied, bool* inUse)
{
    *applied = false;
    *inUse = false;
    SceneX* scene = CurrentScene();
    if (!CompLinkAvailable(in) || !*CurrentCompSwitches().useCompLights || !scene)
        return PF_Err_NONE;
    CompSuites s(in);
    A_Time t{0, 1};
    PF_Err result = s.pf->AEGP_ConvertEffectToCompTime(in->effect_ref, effectTime, in->time_scale, &t);
    if (result != PF_Err_NONE)
        return result;
    *inUse = true;
    // Black is needed as well as disabled: ambient layers add their colour to light 0, so without
    // this the sum would grow with each update.
    for (int i = 0; i < scene->lightCount(); ++i)
        if (LightX* light = dynamic_cast<LightX*>(scene->light(i))) {
            light->setColor(ColorRGBA(0, 0, 0, 0));
            SetNodeEnabled(light, false);
        }
    int32_t count = 0;
    try {
        AEGP_LayerH effectLayer = nullptr;
        AEGP_CompH comp = nullptr;
        Check(s.pf->AEGP_GetEffectLayer(in->effect_ref, &effectLayer));
        Check(s.layer->AEGP_GetLayerParentComp(effectLayer, &comp));
        Check(s.layer->AEGP_GetCompNumLayers(comp, &count));
        const double aspect = HostFramePixelAspect(in);
        int j = 1;
        // Only the shadow reads at the end of the body set result, so an error there lets the
        // current light finish and then stops the loop. An error thrown by Check skips one layer
        // and the loop goes on.
        for (int32_t index = 0; index < count && result == PF_Err_NONE; ++index) {
            try {
                AEGP_LayerH layer = nullptr;
                int32_t type = 0;
                Check(s.layer->AEGP_GetCompLayerByIndex(comp, index, &layer));
                Check(s.layer->AEGP_GetLayerObjectType(layer, &type));
                if (type != AEGP_ObjectType_LIGHT || !LayerActive(s, layer, t))
                    continue;
                int32_t lightType = 0;
                Check(s.light->AEGP_GetLightType(layer, &lightType));
                LightX* light = nullptr;
                const bool ambient = lightType == AEGP_LightType_AMBIENT;
                if (ambient) {
                    light = scene->lightCount() > 0 ? dynamic_cast<LightX*>(scene->light(0)) : nullptr;
                } else {
                    if (j < scene->lightCount()) {
                        light = dynamic_cast<LightX*>(scene->light(j));
                    } else {
                        char name[256];
                        SuggestUniqueName(scene, "Light", name, nullptr);
                        light = new LightX(scene, name);
                    }
                    // The slot is used up even if the type is unknown or a later call fails, so
                    // the next layer takes the following light.
                    ++j;
                    int sceneType = -1;
                    switch (lightType) {
                    case AEGP_LightType_PARALLEL: sceneType = LightDirectional; break;
                    case AEGP_LightType_SPOT: sceneType = LightSpot; break;
                    case AEGP_LightType_POINT: sceneType = LightPoint; break;
                    default: break;
                    }
                    if (sceneType < 0)
                        light = nullptr;
                    else if (light)
                        light->setType(sceneType);
                }
                if (!light)
                    continue;
                A_Matrix4 m;
                Check(s.layer->AEGP_GetLayerToWorldXform(layer, &t, &m));
                SetCameraFromHostMatrix(light, in->width, in->height, m, aspect);
                AEGP_StreamVal v;
                PF_Err e = PF_Err_NONE;
                // Intensity and colour are required: a failed read throws and skips the layer
                // before its colour is set or the light is enabled.
                if (!StreamValue(s, layer, AEGP_LayerStream_INTENSITY, t, &v, &e))
                    RaiseHostError(e);
                light->setIntensity(v.one_d / 100.0);
                if (!StreamValue(s, layer, AEGP_LayerStream_COLOR, t, &v, &e))
                    RaiseHostError(e);
                ColorRGBA colour(static_cast<float>(v.color.red), static_cast<float>(v.color.green),
                                 static_cast<float>(v.color.blue), static_cast<float>(v.color.alpha));
                if (ambient)
                    colour = *light->color() + colour;
                light->setColor(colour);
                *applied = true;
                AEGP_StreamVal angle, feather;
                StreamValue(s, layer, AEGP_LayerStream_CONE_ANGLE, t, &angle);
                StreamValue(s, layer, AEGP_LayerStream_CONE_FEATHER, t, &feather);
                // With both at zero the light keeps its present cone. Otherwise the host's full
                // angles become half angles: a cone of 60 with a feather of 50 has an inner angle
                // of 60 - 30 = 30, so 15 and 30 are set.
                if (angle.one_d != 0 || feather.one_d != 0) {
                    double inner = angle.one_d - angle.one_d * feather.one_d / 100.0;
                    light->setConeAngles(inner / 2, angle.one_d / 2);
                }
                if (StreamValue(s, layer, AEGP_LayerStream_SHADOW_DARKNESS, t, &v, &result))
                    light->setShadowDarkness(v.one_d / 100.0);
                PF_Err r2 = PF_Err_NONE;
                // A diffusion of 10 gives a softness of 6. The clamp is needed because converting
                // a double outside the range of int is undefined.
                if (StreamValue(s, layer, AEGP_LayerStream_SHADOW_DIFFUSION, t, &v, &r2))
                    light->setShadowSoftness(
                        static_cast<int>(Clamp(v.one_d / 2 + 1, -2147483648.0, 2147483647.0)));
                // The later reads have their own error variables so that a success can't erase an
                // error already in result.
                if (r2 != PF_Err_NONE)
                    result = r2;
                PF_Err r3 = PF_Err_NONE;
                if (StreamValue(s, layer, AEGP_LayerStream_CASTS_SHADOWS, t, &v, &r3))
                    light->setShadow(v.one_d != 0);
                if (r3 != PF_Err_NONE)
                    result = r3;
                // Comes last, so a layer that throws on the way doesn't switch on a light that is
                // only partly set up.
                SetNodeEnabled(light, true);
            } catch (long) {
                continue;  // this layer is skipped
            }
        }
        if (*applied) {
            DocumentContext* doc = CurrentDocument();
            if (doc && doc->sceneManager && doc->sceneManager->getRenderView())
                doc->sceneManager->getRenderView()->setRenderShadows(true);
            // No layer took the lights from j upwards. With five lights and two layers that aren't
            // ambient, j is 3 and lights 3 and 4 are off.
            for (int i = j; i < scene->lightCount(); ++i)
                if (LightX* light = dynamic_cast<LightX*>(scene->light(i)))
                    SetNodeEnabled(light, false);
        }
    } catch (long e) {
        // Reached when the effect's layer, its composition or the layer count can't be read;
        // *inUse stays true and the lights stay black and off.
        return static_cast<PF_Err>(e);
    }
    return result;
}

int CompCameraMotion(PF_InData* in, int32_t t0, int32_t t1)
{
    enum { kNotChecked = 0, kChecked = 1, kMoves = 2, kStill = 3 };
    if (!in || Bridge().registrationId <= 0 || !HostIs(in, "FXTC"))
        return kNotChecked;
    CompSwitches c = CurrentCompSwitches();
    CompSuites s(in);
    A_Time c0{0, 1}, c1{0, 1};
    s.pf->AEGP_ConvertEffectToCompTime(in->effect_ref, t0, in->time_scale, &c0);
    // If t1 can't be converted, both switches go off for later calls as well, and the test below
    // ends this one.
    if (s.pf->AEGP_ConvertEffectToCompTime(in->effect_ref, t1, in->time_scale, &c1) != PF_Err_NONE) {
        *c.useCompCamera = false;
        *c.useCompLights = false;
    }
    if (!FloatHost() || !*c.useCompCamera)
        return kNotChecked;
    AEGP_LayerH cam0 = nullptr, cam1 = nullptr;
    s.pf->AEGP_GetEffectCamera(in->effect_ref, &c0, &cam0);
    PF_Err err1 = s.pf->AEGP_GetEffectCamera(in->effect_ref, &c1, &cam1);
    if (!cam1)
        return kStill;
    if (cam0) {
        A_Time duration{0, 1};
        // Compares t1 with the first camera's layer duration in seconds: 120 at a time scale of 24
        // is 5, and a duration of 125/25 is also 5, so the layer counts as ended. The zero tests
        // must stay in front of the divisions.
        if (s.layer->AEGP_GetLayerDuration(cam0, AEGP_LTimeMode_LayerTime, &duration) == PF_Err_NONE &&
            duration.scale != 0 && in->time_scale != 0 &&
            !(static_cast<double>(t1) / in->time_scale < static_cast<double>(duration.value) / duration.scale))
            return kStill;
    }
    if (err1 != PF_Err_NONE || !cam0)
        return kNotChecked;
    A_Matrix4 m0, m1;
    Check(s.layer->AEGP_GetLayerToWorldXform(cam0, &c0, &m0));
    if (s.layer->AEGP_GetLayerToWorldXform(cam1, &c1, &m1) != PF_Err_NONE)
        return kStill;
    Matrix4 a, b;
    // The raw host matrices will do, since both would go through the same conversion. The byte
    // copy relies on both types having the same element type and order.
    std::memcpy(a.m, m0.mat, sizeof a.m);
    std::memcpy(b.m, m1.mat, sizeof b.m);
    if (!MatricesEqual(a, b))
        return kMoves;
    AEGP_StreamVal z0, z1;
    StreamValue(s, cam0, AEGP_LayerStream_ZOOM, c0, &z0);
    StreamValue(s, cam1, AEGP_LayerStream_ZOOM, c1, &z1);
    if (z0.one_d != z1.one_d)
        return kMoves;
    return kChecked;
}
