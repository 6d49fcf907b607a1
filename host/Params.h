// The effect's parameters: the names table, their declaration for each host
// tier, and the map from an index of the full table to the host's array.
#pragma once

#include "platform/hostsdk/hostsdk.h"

// Indices of the full table (a float host's array).
enum {
    kParamScenePreview = 1,
    kParamUseCompCamera = 2,
    kParamUseCompLights = 3,
    kParamCameraGroup = 4,
    kParamCameraType = 5,
    kParamCameraEyeX = 6,
    kParamCameraOrthoSize = 16,
    kParamCameraGroupEnd = 17,
    kParamLightsGroup = 18,
    kParamLight1Color = 19,
    kParamLightsGroupEnd = 31,
    kParamSetsGroup = 32,
    kParamSet1Group = 33,  // set n: 33 + 9(n-1) .. 41 + 9(n-1)
    kParamSetsGroupEnd = 105,
    kParamLayerMapsGroup = 106,
    kParamLayerMap1 = 107,
    kParamLayerMapsGroupEnd = 115,
    kParamCompositeOnOriginal = 116,
    kParamFullCount = 117
};

constexpr int kParamNameCount = 88;
constexpr int kParamNameSize = 256;
extern char ParamNames[kParamNameCount][kParamNameSize];

void BuildParamNames();

PF_Err ParamsSetup(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output);

// The host array position of a full-table index, or -1 when this host's tier
// did not declare it (before any Params Setup: the full table).
int HostParamIndex(int fullIndex);
// True once a Params Setup has declared the parameters.
bool ParamsDeclared();
// The full-table index of a host array position, or -1.
int FullParamIndex(int hostIndex);
