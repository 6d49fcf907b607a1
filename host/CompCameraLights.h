// The composition's camera and lights in place of the camera and light
// parameters, read through the host's composition suites.
#pragma once

#include <cstdint>

#include "platform/hostsdk/hostsdk.h"

struct Matrix4;
class Camera;

// Reads "Use Comp Camera" into the editor and greys the camera group (or
// disables the switch on hosts without composition cameras).
void InitHostCameraUI(PF_InData* in, PF_ParamDef* params[]);
// The same for "Use Comp Lights" and the lights group.
void InitHostLightsUI(PF_InData* in, PF_ParamDef* params[]);

// The host layer matrix as the node's transform: mode TRANSFORM, scene
// coordinates, perspective, no under-scan; 0.
int SetCameraFromHostMatrix(Camera* node, double width, double height, const A_Matrix4& m, double pixelAspect);
// The matrix part of SetCameraFromHostMatrix.
void ConvertHostMatrix(const A_Matrix4& m, double width, double height, Matrix4* out, double pixelAspect);
// Field of view in degrees of a composition camera's zoom.
double CompFieldOfView(double width, double pixelAspect, double zoom);

// True when the composition can be read: registered with the host, a float
// host, and (for the suites' features) the 'FXTC' application.
bool CompLinkAvailable(PF_InData* in);
// The pixel aspect of the frame ('MOTN' hosts map a ratio of 1 by frame size).
double HostFramePixelAspect(PF_InData* in);

// Inside the parameter update: the active camera from the composition camera
// at the effect time; *applied tells whether it was set.  Answers the host
// error met (0 none).
PF_Err ApplyCompCamera(PF_InData* in, int32_t effectTime, bool* applied);
// The scene's lights from the composition's light layers; *applied when at
// least one light was applied, *inUse when the composition's lights replaced
// the scene's (every light black and off, then the layers' lights).
PF_Err ApplyCompLights(PF_InData* in, int32_t effectTime, bool* applied, bool* inUse);
// The composition-camera part of the motion test between t0 and t1: answers
// 1 (moves), 0 (does not move) or -1 (not checked here).
int CompCameraMotion(PF_InData* in, int32_t t0, int32_t t1);
