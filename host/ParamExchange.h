// Keeping the effect's parameters and the instance's scene in step: the
// parameters into the scene (now, or at a given time for motion-blur passes),
// the scene back into the parameters, and the motion test of the frame render.
#pragma once

#include <cstdint>

#include "core/Color.h"
#include "platform/hostsdk/hostsdk.h"

struct Matrix4;
class SceneX;
class Transform;

// The parameter of a full-table index in the host's array, or null when this
// host's tier did not declare it (or there is no array).
PF_ParamDef* ParamAt(PF_ParamDef* params[], int fullIndex);
// True when the host's array holds the parameters up to a full-table index: they were declared,
// and the array has an entry at every position up to that one (it is read no further than its
// first empty entry, so an array shorter than the declarations is never read past its end).
bool HostParamsReachable(PF_ParamDef* params[], int fullIndex);
// A double as the host's 32-bit integer (a time, a 16.16 value): truncated
// toward zero, clamped to the integer's range; 0 for a NaN.
int32_t ClampToInt32(double v);
// A value in 16.16 fixed point, clamped to the integer's range.
PF_Fixed ToFixed(double value);
// A slider's value (a float slider's double, or 16.16 / 65536); 0 for other kinds.
double SliderValue(const PF_ParamDef* p);
// Writes a slider's value (16.16 clamped to the integer's range on fixed sliders).
void SetSliderValue(PF_ParamDef* p, double value);
// A colour parameter as (red / 255, green / 255, blue / 255, alpha 1).
ColorRGBA ColorValue(const PF_ParamDef* p);
// A popup's or checkbox's integer value; 0 when missing.
int IntValue(const PF_ParamDef* p);

bool SetSliderParamIfChanged(PF_ParamDef* params[], int index, float value);
bool SetColorParamIfChanged(PF_ParamDef* params[], int index, const ColorRGBA& color);
void MarkParamChanged(PF_ParamDef* params[], int index);
bool SetIntParamIfChanged(PF_ParamDef* params[], int index, int value);

// Reads a parameter at a time through the host's checkout (fallback: the
// value in params when the checkout fails; params may be null).
double ReadSliderAtTime(PF_InData* in, int index, int32_t time, PF_ParamDef* params[] = nullptr);
ColorRGBA ReadColorAtTime(PF_InData* in, int index, int32_t time, PF_ParamDef* params[] = nullptr);
bool ReadCheckboxAtTime(PF_InData* in, int index, int32_t time, PF_ParamDef* params[] = nullptr);

bool MatricesEqual(const Matrix4& a, const Matrix4& b);

// part: 0 camera, 1 lights, 2 object sets, 3 all.
void UpdateParamsWithDimen(PF_InData* in, PF_ParamDef* params[], int part);
PF_Err UpdateDimenWithParams(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output,
                             bool importMaps);
PF_Err UpdateDimenWithParamsAtTime(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output,
                                   bool importMaps, int32_t time);
// True when the scene moves between the frame's time and one time step later:
// a track with a segment, the composition camera, the camera or set sliders.
bool CheckForDimenMotion(PF_InData* in, PF_ParamDef* params[]);
// The host frame a time denotes, as Do Dialog's samples count frames: time /
// |time step|; with a time step of 0, the seconds times the scene's frame rate.
double HostFrameAtTime(PF_InData* in, int32_t time);
// The instance's tracks moved to the frame of the time (camera tracks left
// alone while "Use Comp Camera" is on); the current frame is not changed.
void UpdateTracksAtTime(PF_InData* in, int32_t time);

// The transform of object set n's group into out; false (out untouched) when
// the set has no group.
bool GetObjectSetTransform(SceneX* scene, int set, Transform& out);
// Sets the group's translate, rotate and scale from t (orders and pivot kept);
// nothing when the set has no group.
void SetObjectSetTransform(SceneX* scene, int set, const Transform& t);

// The composition switches of the instance being served.  The editor installs
// the access at start-up; without it a process-wide pair is used.
struct CompSwitches {
    bool* useCompCamera;
    bool* useCompLights;
    SceneX* hostLightScene;
};
typedef CompSwitches (*CompSwitchesAccess)();
void InstallCompSwitchesAccess(CompSwitchesAccess access);
bool CompSwitchesAccessInstalled();
CompSwitches CurrentCompSwitches();

// Full-table indices of the exchanged parameters.
enum {
    kExLightBase = 19,  // light n: 19 + 4(n-1): colour, intensity, direction, elevation
    kExSetBase = 34,    // set n: 34 + 9(n-1): X, Y, Z position, X, Y, Z rotation, depth scale
    kExCameraDistance = 12,
    kExCameraTumbleLeft = 13,
    kExCameraTumbleUp = 14,
    kExCameraRoll = 15,
    kExCameraTargetX = 9
};
