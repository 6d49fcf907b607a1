// Interface elements of a view: in the scene the ground grid, group markers,
// light icons and pivot axes; in window pixels the frame mask and the guides
// with the offline banner.
#pragma once

#include "core/Matrix4.h"
#include "core/Vector.h"

class SceneX;
struct GLDrawState;

void drawGroundGrid(const GLDrawState* state);
void drawGroupMarker(const Matrix4& groupWorld, const Vector3& origin);
void drawLightIcons(SceneX* scene, const GLDrawState* state);
void drawPivotAxes(SceneX* scene, const GLDrawState* state);
void drawFrameMask(const GLDrawState* state);
void drawGuides(const GLDrawState* state);
void drawOfflineBanner(const GLDrawState* state);
// The icon colour of a light of that colour and intensity.
void lightIconColour(float r, float g, float b, double intensity, float out[3]);
