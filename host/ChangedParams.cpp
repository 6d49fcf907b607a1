// Changed parameters.
#include "host/ChangedParams.h"

#include "core/Transform.h"
#include "document/CameraViews.h"
#include "document/DocumentContext.h"
#include "document/Managers.h"
#include "document/SlotCount.h"
#include "host/Bridge.h"
#include "host/CompCameraLights.h"
#include "host/ParamExchange.h"
#include "host/Params.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "scene/SceneX.h"

namespace {

double Slider(PF_ParamDef* params[], int index)
{
    return SliderValue(ParamAt(params, index));
}

// Writes one changed camera parameter into the active view's camera. With no view list, no active
// camera or a failed read of its record, nothing changes; an index outside the cases is ignored
// too.
void ApplyCamera(PF_ParamDef* params[], DimenCameraViewList* views, int index)
{
    Camera* camera = views ? views->activeCamera() : nullptr;
    DimenCameraView record;
    // The record supplies the two coordinates that did not change, since eye and target are set as
    // whole points. A change of index 7 replaces only eye.y and hands x and z back as read.
    if (!camera || !views->storeActiveCamera(&record))
        return;
    double v = Slider(params, index);
    switch (index) {
    case kParamCameraType:
        // The popup counts from 1 and its order is not the camera's mode order: choices 2 and 3
        // become modes 2 and 1. A value outside 1 to 3 keeps the current mode.
        switch (IntValue(ParamAt(params, index))) {
        case 1: camera->setMode(0); break;
        case 2: camera->setMode(2); break;
        case 3: camera->setMode(1); break;
        default: break;
        }
        break;
    case 6:
        record.eye.x = v;
        camera->setEye(record.eye);
        break;
    case 7:
        record.eye.y = v;
        camera->setEye(record.eye);
        break;
    case 8:
        record.eye.z = v;
        camera->setEye(record.eye);
        break;
    case 9:
        record.target.x = v;
        camera->setTarget(record.target);
        break;
    case 10:
        record.target.y = v;
        camera->setTarget(record.target);
        break;
    case 11:
        record.target.z = v;
        camera->setTarget(record.target);
        break;
    case 12: camera->setDistance(v); break;
    case 13: camera->setTumbleLeftRight(v); break;
    case 14: camera->setTumbleUpDown(v); break;
    case 15: camera->setRoll(v); break;
    case 16: camera->setOrthoWidth(v); break;
    default: break;
    }
}

void ApplyLight(PF_ParamDef* params[], SceneX* scene, int index)
{
    // Four parameters a light, with numbering that starts at scene light 1, so light 0 is never
    // touched here. For example, index kExLightBase + 6 gives n = 2 and base kExLightBase + 4,
    // which leaves offset 2, a rotation.
    int n = (index - kExLightBase) / 4 + 1;
    int base = kExLightBase + 4 * (n - 1);
    if (!scene || n >= scene->lightCount())
        return;  // a light the scene does not have
    LightX* light = dynamic_cast<LightX*>(scene->light(n));
    if (!light)
        return;
    switch (index - base) {
    case 0: light->setColor(ColorValue(ParamAt(params, base))); break;
    // The slider is in percent: 50 gives an intensity of 0.5.
    case 1: light->setIntensity(Slider(params, base + 1) / 100.0); break;
    default: {
        // Offsets 2 and 3 share this case: both angles are read again whichever one changed, and
        // the z rotation is kept. The order is crossed: offset 2 turns about y, offset 3 about x.
        Vector3 rot = light->transform().rotate();
        rot.x = Slider(params, base + 3);
        rot.y = Slider(params, base + 2);
        light->transform().setRotate(rot);
        break;
    }
    }
}

// Rewrites the whole placement of one object set from its sliders, whichever of the slot's
// parameters changed.
void ApplySet(PF_ParamDef* params[], SceneX* scene, int index)
{
    int n = 1;
    // Slot 1 takes every index below 41 and each later slot the next nine. Index 45 passes 41 but
    // not 50, so n = 2; the caller's last index, 103, gives n = 8.
    while (index >= 41 + 9 * (n - 1))
        ++n;
    if (n >= SetSlotCount)
        return;
    Transform t;
    // The present transform is read first because the sliders cover only part of it; when it can't
    // be read, the set is left alone.
    if (!GetObjectSetTransform(scene, n, t))
        return;
    int base = kExSetBase + 9 * (n - 1);
    // Translation and rotation are replaced completely, while scale starts from the present value
    // so that x and y survive. Only z has a slider, in percent: 150 becomes 1.5.
    Vector3 tr, rot, sc = t.scale();
    tr.x = Slider(params, base);
    tr.y = Slider(params, base + 1);
    tr.z = Slider(params, base + 2);
    rot.x = Slider(params, base + 3);
    rot.y = Slider(params, base + 4);
    rot.z = Slider(params, base + 5);
    sc.z = Slider(params, base + 6) * 0.01;
    t.setTranslate(tr);
    t.setRotate(rot);
    t.setScale(sc);
    SetObjectSetTransform(scene, n, t);
}

}  // namespace

// Sorts the index into one group: the two composition switches first, then the camera, light and
// set ranges. An index in none of them, or a missing document or scene, changes nothing and still
// returns no error.
PF_Err ApplyChangedParam(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output, int index)
{
    DocumentContext* doc = CurrentDocument();
    SceneX* scene = CurrentScene();
    if (!doc || !scene)
        return PF_Err_NONE;
    CompSwitches comp = CurrentCompSwitches();
    if (index == kParamUseCompCamera) {
        InitHostCameraUI(in, params);
        bool on = IntValue(ParamAt(params, index)) != 0;
        // The copy needs both the document's camera views and the host light scene. When either is
        // missing, the switch gets no further than the UI call above.
        if (doc->cameraViews && comp.hostLightScene) {
            if (on) {
                doc->cameraViews->copyActiveCameraTo(comp.hostLightScene);
                // Runs after the copy, so the update already finds the host light scene holding
                // the active camera. Switching off only copies back from that scene, with no
                // update.
                UpdateDimenWithParamsAtTime(in, out, params, output, true, in ? in->current_time : 0);
            } else {
                doc->cameraViews->copyActiveCameraFrom(comp.hostLightScene);
            }
        }
    } else if (index == kParamUseCompLights) {
        // Unlike the camera switch, this one does nothing at all, not even the UI call, unless the
        // host's id is FXTC.
        if (!HostIs(in, "FXTC"))
            return PF_Err_NONE;
        InitHostLightsUI(in, params);
        bool on = IntValue(ParamAt(params, index)) != 0;
        if (doc->lightManager && comp.hostLightScene) {
            if (on) {
                doc->lightManager->copyLightsTo(comp.hostLightScene);
                UpdateDimenWithParamsAtTime(in, out, params, output, true, in ? in->current_time : 0);
            } else {
                doc->lightManager->copyLightsFrom(comp.hostLightScene);
            }
        }
    } else if (index >= kParamCameraType && index <= kParamCameraOrthoSize) {
        ApplyCamera(params, doc->cameraViews, index);
    } else if (index >= kExLightBase && index <= 30) {
        ApplyLight(params, scene, index);
    } else if (index >= 34 && index <= 103) {
        ApplySet(params, scene, index);
    }
    return PF_Err_NONE;
}

PF_Err UpdateParamsUICommand(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output,
                             int changedParam)
{
    // The full update comes first and its error is the one returned. The single parameter is
    // applied afterwards even if that update failed.
    PF_Err err = UpdateDimenWithParams(in, out, params, output, false);
    // Index 0 stands for no recorded change. paramsUIUpdated is raised only when a parameter was
    // passed on, so a call during a mouse event leaves it as it was.
    if (changedParam != 0 && !Bridge().mouseEvent) {
        ApplyChangedParam(in, out, params, output, changedParam);
        Bridge().paramsUIUpdated = true;
    }
    return err;
}
