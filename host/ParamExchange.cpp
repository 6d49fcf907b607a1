// Parameters into the scene and back.
#include "host/ParamExchange.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "core/Matrix4.h"
#include "core/Transform.h"
#include "document/CameraViews.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "document/ObjectManager.h"
#include "document/SlotCount.h"
#include "host/Bridge.h"
#include "host/CompCameraLights.h"
#include "host/LayerMaps.h"
#include "host/Params.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "render/DimenRenderView.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneItem.h"
#include "scene/SceneX.h"

namespace {

bool fallbackCompCamera = false;
bool fallbackCompLights = false;
CompSwitchesAccess compAccess = nullptr;

// One checkout at a time; the parameter is checked in on every path.
bool CheckoutAt(PF_InData* in, int fullIndex, int32_t time, PF_ParamDef* out)
{
    int index = HostParamIndex(fullIndex);
    if (!in || index < 0 || !in->inter.checkout_param)
        return false;
    std::memset(out, 0, sizeof *out);
    PF_Err err = in->inter.checkout_param(in->effect_ref, index, time, in->time_step, in->time_scale, out);
    if (in->inter.checkin_param)
        in->inter.checkin_param(in->effect_ref, out);
    return err == PF_Err_NONE;
}

LightX* SceneLight(SceneX* scene, int n)
{
    if (!scene || n < 0 || n >= scene->lightCount())
        return nullptr;  // a light the scene does not have is skipped
    return dynamic_cast<LightX*>(scene->light(n));
}

SceneNode* SetGroup(SceneX* scene, int set)
{
    if (!scene || set < 0)
        return nullptr;
    char name[64];
    ObjectSetGroupName(set, name);
    return dynamic_cast<SceneNode*>(scene->findItem(name));
}

// The values the update reads: the parameter array now, or the host at a time.
struct Reader {
    PF_InData* in;
    PF_ParamDef** params;
    bool timed;
    int32_t time;

    double slider(int index) const
    {
        return timed ? ReadSliderAtTime(in, index, time, params) : SliderValue(ParamAt(params, index));
    }
    // The three sliders from index on as x, y and z.
    Vector3 vector(int index) const
    {
        Vector3 v;
        v.x = slider(index);
        v.y = slider(index + 1);
        v.z = slider(index + 2);
        return v;
    }
    ColorRGBA color(int index) const
    {
        return timed ? ReadColorAtTime(in, index, time, params) : ColorValue(ParamAt(params, index));
    }
    bool has(int index) const
    {
        return ParamAt(params, index) != nullptr || (timed && HostParamIndex(index) >= 0);
    }
};

void ApplyCameraParams(const Reader& r, DimenCameraViewList* views)
{
    Camera* camera = views ? views->activeCamera() : nullptr;
    if (!camera)
        return;
    DimenCameraView record;
    views->storeActiveCamera(&record);
    // The popup comes from the array, also for timed updates.
    if (PF_ParamDef* type = ParamAt(r.params, kParamCameraType)) {
        switch (type->u.pd.value) {
        case 1: camera->setMode(0); break;
        case 2: camera->setMode(2); break;
        case 3: camera->setMode(1); break;
        default: break;
        }
    }
    if (r.has(kParamCameraEyeX)) {
        Vector3 eye = r.vector(kParamCameraEyeX);
        if (eye.x != record.eye.x || eye.y != record.eye.y || eye.z != record.eye.z)
            camera->setEye(eye);
    }
    if (r.has(kExCameraTargetX)) {
        Vector3 target = r.vector(kExCameraTargetX);
        if (target.x != record.target.x || target.y != record.target.y || target.z != record.target.z)
            camera->setTarget(target);
    }
    double v;
    if (r.has(kExCameraDistance) && (v = r.slider(kExCameraDistance)) != record.distance)
        camera->setDistance(v);
    if (r.has(kExCameraTumbleLeft) && (v = r.slider(kExCameraTumbleLeft)) != record.tumbleLeftRight)
        camera->setTumbleLeftRight(v);
    if (r.has(kExCameraTumbleUp) && (v = r.slider(kExCameraTumbleUp)) != record.tumbleUpDown)
        camera->setTumbleUpDown(v);
    if (r.has(kExCameraRoll) && (v = r.slider(kExCameraRoll)) != record.roll)
        camera->setRoll(v);
    if (r.has(kParamCameraOrthoSize) && (v = r.slider(kParamCameraOrthoSize)) != record.orthoWidth)
        camera->setOrthoWidth(v);
}

void ApplySetParams(const Reader& r, SceneX* scene)
{
    for (int n = 1; n < SetSlotCount; ++n) {
        int base = kExSetBase + 9 * (n - 1);
        if (!r.has(base))
            continue;  // not declared on this host
        Transform t;
        if (!GetObjectSetTransform(scene, n, t))
            continue;
        Vector3 tr = r.vector(base);
        Vector3 rot = r.vector(base + 3);
        Vector3 sc = t.scale();
        sc.z = r.slider(base + 6) * 0.01;
        t.setTranslate(tr);
        t.setRotate(rot);
        t.setScale(sc);
        SetObjectSetTransform(scene, n, t);
    }
}

void ApplyLightParams(const Reader& r, SceneX* scene)
{
    for (int n = 1; n <= 3; ++n) {
        int base = kExLightBase + 4 * (n - 1);
        LightX* light = SceneLight(scene, n);
        if (!light || !r.has(base))
            continue;
        light->setColor(r.color(base));
        light->setIntensity(r.slider(base + 1) / 100.0);
        Vector3 rot = light->transform().rotate();
        rot.x = r.slider(base + 3);
        rot.y = r.slider(base + 2);
        light->transform().setRotate(rot);
    }
}

PF_Err Update(const Reader& r, PF_ParamDef* params[], PF_LayerDef* output, bool importMaps)
{
    DocumentContext* doc = CurrentDocument();
    SceneX* scene = CurrentScene();
    if (!doc || !scene)
        return PF_Err_NONE;
    PF_Err err = PF_Err_NONE;
    const int32_t time = r.timed ? r.time : (r.in ? r.in->current_time : 0);
    bool compCamera = false, compLights = false, compLightsInUse = false;
    if (r.in) {
        PF_Err e = ApplyCompCamera(r.in, time, &compCamera);
        if (e != PF_Err_NONE)
            err = e;
    }
    if (!compCamera)
        ApplyCameraParams(r, doc->cameraViews);
    ApplySetParams(r, scene);
    if (r.in) {
        PF_Err e = ApplyCompLights(r.in, time, &compLights, &compLightsInUse);
        if (e != PF_Err_NONE)
            err = e;
    }
    // A composition without light layers leaves every light black and off.
    if (!compLights && !compLightsInUse)
        ApplyLightParams(r, scene);
    if (importMaps)
        ImportLayerMaps(r.in, params, true, false);
    if (output && doc->sceneManager && doc->sceneManager->getRenderView()) {
        int w = r.in ? r.in->width : 0, h = r.in ? r.in->height : 0;
        PF_ParamDef* layer = params ? params[0] : nullptr;
        if (layer && layer->u.ld.world) {
            w = layer->u.ld.world->width;
            h = layer->u.ld.world->height;
        }
        doc->sceneManager->getRenderView()->setRenderSize(static_cast<double>(w), static_cast<double>(h));
    }
    return err;
}

}  // namespace

int32_t ClampToInt32(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(v);
}

PF_Fixed ToFixed(double value)
{
    return ClampToInt32(value * 65536.0);
}

PF_ParamDef* ParamAt(PF_ParamDef* params[], int fullIndex)
{
    int index = HostParamIndex(fullIndex);
    if (!params || index < 0)
        return nullptr;
    return params[index];
}

bool HostParamsReachable(PF_ParamDef* params[], int fullIndex)
{
    const int last = HostParamIndex(fullIndex);
    if (!params || !ParamsDeclared() || last < 0)
        return false;
    for (int i = 0; i <= last; ++i)
        if (!params[i])
            return false;
    return true;
}

double SliderValue(const PF_ParamDef* p)
{
    if (!p)
        return 0.0;
    if (p->param_type == PF_Param_FLOAT_SLIDER)
        return p->u.fs_d.value;
    if (p->param_type == PF_Param_SLIDER)
        return p->u.sd.value / 65536.0;
    return 0.0;
}

void SetSliderValue(PF_ParamDef* p, double value)
{
    if (!p)
        return;
    if (p->param_type == PF_Param_FLOAT_SLIDER)
        p->u.fs_d.value = value;
    else if (p->param_type == PF_Param_SLIDER)
        p->u.sd.value = ToFixed(value);
}

ColorRGBA ColorValue(const PF_ParamDef* p)
{
    if (!p)
        return ColorRGBA(0, 0, 0, 1);
    return ColorRGBA(p->u.cd.value.red / 255.0f, p->u.cd.value.green / 255.0f, p->u.cd.value.blue / 255.0f, 1.0f);
}

int IntValue(const PF_ParamDef* p)
{
    if (!p)
        return 0;
    return p->param_type == PF_Param_POPUP ? p->u.pd.value : p->u.bd.value;
}

bool SetSliderParamIfChanged(PF_ParamDef* params[], int index, float value)
{
    PF_ParamDef* p = ParamAt(params, index);
    if (!p)
        return false;
    float current = static_cast<float>(SliderValue(p));
    if (!(std::fabs(current - value) > 0.00001f))
        return false;
    SetSliderValue(p, static_cast<double>(value));
    p->change_flags = 1;
    return true;
}

bool SetColorParamIfChanged(PF_ParamDef* params[], int index, const ColorRGBA& color)
{
    PF_ParamDef* p = ParamAt(params, index);
    if (!p)
        return false;
    PixelRGB8 c;
    color.toRGB8(c);
    PF_Pixel& v = p->u.cd.value;
    if (v.red == c.r && v.green == c.g && v.blue == c.b)
        return false;
    v.red = c.r;
    v.green = c.g;
    v.blue = c.b;
    p->change_flags = 1;
    return true;
}

void MarkParamChanged(PF_ParamDef* params[], int index)
{
    if (PF_ParamDef* p = ParamAt(params, index))
        p->change_flags = 1;
}

bool SetIntParamIfChanged(PF_ParamDef* params[], int index, int value)
{
    PF_ParamDef* p = ParamAt(params, index);
    if (!p || IntValue(p) == value)
        return false;
    if (p->param_type == PF_Param_POPUP)
        p->u.pd.value = value;
    else
        p->u.bd.value = value;
    p->change_flags = 1;
    return true;
}

double ReadSliderAtTime(PF_InData* in, int index, int32_t time, PF_ParamDef* params[])
{
    PF_ParamDef p;
    if (CheckoutAt(in, index, time, &p))
        return SliderValue(&p);
    return SliderValue(ParamAt(params, index));
}

ColorRGBA ReadColorAtTime(PF_InData* in, int index, int32_t time, PF_ParamDef* params[])
{
    PF_ParamDef p;
    if (CheckoutAt(in, index, time, &p))
        return ColorValue(&p);
    return ColorValue(ParamAt(params, index));
}

bool ReadCheckboxAtTime(PF_InData* in, int index, int32_t time, PF_ParamDef* params[])
{
    PF_ParamDef p;
    if (CheckoutAt(in, index, time, &p))
        return p.u.bd.value != 0;
    return IntValue(ParamAt(params, index)) != 0;
}

bool MatricesEqual(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (a.m[i][j] != b.m[i][j])
                return false;
    return true;
}

bool GetObjectSetTransform(SceneX* scene, int set, Transform& out)
{
    SceneNode* group = SetGroup(scene, set);
    if (!group)
        return false;
    DocumentContext* doc = CurrentDocument();
    if (doc && doc->objectManager && scene == CurrentScene())
        doc->objectManager->getObjectSetTransform(set, out);
    else
        out = group->transform();
    return true;
}

void SetObjectSetTransform(SceneX* scene, int set, const Transform& t)
{
    SceneNode* group = SetGroup(scene, set);
    if (!group)
        return;
    DocumentContext* doc = CurrentDocument();
    if (doc && doc->objectManager && scene == CurrentScene()) {
        doc->objectManager->setObjectSetTransform(set, t, false);
        return;
    }
    Transform& g = group->transform();
    g.setTranslate(t.translate());
    g.setRotate(t.rotate());
    g.setScale(t.scale());
}

void UpdateParamsWithDimen(PF_InData*, PF_ParamDef* params[], int part)
{
    DocumentContext* doc = CurrentDocument();
    SceneX* scene = CurrentScene();
    if (!doc || !scene || !params)
        return;
    auto three = [&](int index, const Vector3& v) {
        bool a = SetSliderParamIfChanged(params, index, static_cast<float>(v.x));
        bool b = SetSliderParamIfChanged(params, index + 1, static_cast<float>(v.y));
        bool c = SetSliderParamIfChanged(params, index + 2, static_cast<float>(v.z));
        if (a || b || c)
            for (int k = 0; k < 3; ++k)
                MarkParamChanged(params, index + k);
    };
    if (part == 2 || part == 3) {
        for (int n = 1; n < SetSlotCount; ++n) {
            Transform t("trs", "xyz");
            // A set without a group leaves its parameters as they are.
            if (!GetObjectSetTransform(scene, n, t))
                continue;
            int base = kExSetBase + 9 * (n - 1);
            three(base, t.translate());
            three(base + 3, t.rotate());
            SetSliderParamIfChanged(params, base + 6, static_cast<float>(t.scale().z * 100.0));
        }
    }
    if ((part == 0 || part == 3) && doc->cameraViews) {
        if (Camera* camera = doc->cameraViews->activeCamera()) {
            if (PF_ParamDef* type = ParamAt(params, kParamCameraType)) {
                switch (camera->mode()) {
                case 0: type->u.pd.value = 1; break;
                case 2: type->u.pd.value = 2; break;
                case 1: type->u.pd.value = 3; break;
                default: break;
                }
                type->change_flags = 1;
            }
        }
        DimenCameraView record;
        if (doc->cameraViews->storeActiveCamera(&record)) {
            three(kParamCameraEyeX, record.eye);
            three(kExCameraTargetX, record.target);
            SetSliderParamIfChanged(params, kExCameraDistance, static_cast<float>(record.distance));
            SetSliderParamIfChanged(params, kExCameraTumbleLeft, static_cast<float>(record.tumbleLeftRight));
            SetSliderParamIfChanged(params, kExCameraTumbleUp, static_cast<float>(record.tumbleUpDown));
            SetSliderParamIfChanged(params, kExCameraRoll, static_cast<float>(record.roll));
            SetSliderParamIfChanged(params, kParamCameraOrthoSize, static_cast<float>(record.orthoWidth));
        }
    }
    if (part == 1 || part == 3) {
        for (int n = 1; n <= 3; ++n) {
            LightX* light = SceneLight(scene, n);
            if (!light)
                continue;
            int base = kExLightBase + 4 * (n - 1);
            SetColorParamIfChanged(params, base, *light->color());
            SetSliderParamIfChanged(params, base + 1, static_cast<float>(light->intensity() * 100.0));
            Vector3 rot = light->transform().rotate();
            SetSliderParamIfChanged(params, base + 3, static_cast<float>(rot.x));
            SetSliderParamIfChanged(params, base + 2, static_cast<float>(rot.y));
        }
    }
}

PF_Err UpdateDimenWithParams(PF_InData* in, PF_OutData*, PF_ParamDef* params[], PF_LayerDef* output,
                             bool importMaps)
{
    Reader r{in, params, false, 0};
    return Update(r, params, output, importMaps);
}

PF_Err UpdateDimenWithParamsAtTime(PF_InData* in, PF_OutData*, PF_ParamDef* params[], PF_LayerDef* output,
                                   bool importMaps, int32_t time)
{
    Reader r{in, params, true, time};
    return Update(r, params, output, importMaps);
}

bool CheckForDimenMotion(PF_InData* in, PF_ParamDef* params[])
{
    if (!in)
        return false;
    if (SceneX* scene = CurrentScene())
        for (int i = 0; i < scene->trackCount(); ++i)
            if (static_cast<AnimTrack*>(scene->track(i))->segmentCount() > 0)
                return true;
    int32_t t0 = in->current_time;
    int32_t t1 = ClampToInt32(static_cast<double>(in->current_time) + in->time_step);
    switch (CompCameraMotion(in, t0, t1)) {
    case 2: return true;
    case 3: return false;
    case 1: break;  // the composition camera was compared
    default:
        for (int index = kParamCameraEyeX; index <= kParamCameraOrthoSize; ++index)
            if (HostParamIndex(index) >= 0 &&
                ReadSliderAtTime(in, index, t1, params) != ReadSliderAtTime(in, index, t0, params))
                return true;
        break;
    }
    for (int n = 1; n < SetSlotCount; ++n)
        for (int k = 0; k < 7; ++k) {
            int index = kExSetBase + 9 * (n - 1) + k;
            if (HostParamIndex(index) >= 0 &&
                ReadSliderAtTime(in, index, t1, params) != ReadSliderAtTime(in, index, t0, params))
                return true;
        }
    return false;
}

double HostFrameAtTime(PF_InData* in, int32_t time)
{
    if (!in)
        return 0.0;
    if (in->time_step != 0)
        return static_cast<double>(time) / std::fabs(static_cast<double>(in->time_step));
    SceneX* scene = CurrentScene();
    AnimGlobals* globals = scene ? scene->getAnimGlobals() : nullptr;
    const double seconds = in->time_scale != 0 ? static_cast<double>(time) / in->time_scale : 0.0;
    return globals ? seconds * globals->framesPerSecond() : 0.0;
}

void UpdateTracksAtTime(PF_InData* in, int32_t time)
{
    DocumentContext* doc = CurrentDocument();
    if (!in || !doc || !doc->trackManager)
        return;
    const bool* useCompCamera = CurrentCompSwitches().useCompCamera;
    doc->trackManager->evaluateTracks(HostFrameAtTime(in, time), useCompCamera && *useCompCamera);
}

void InstallCompSwitchesAccess(CompSwitchesAccess access)
{
    compAccess = access;
}

bool CompSwitchesAccessInstalled()
{
    return compAccess != nullptr;
}

CompSwitches CurrentCompSwitches()
{
    if (compAccess)
        return compAccess();
    return CompSwitches{&fallbackCompCamera, &fallbackCompLights, nullptr};
}
