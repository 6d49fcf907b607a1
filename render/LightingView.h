// The lighting view: a neutral sphere lit by the scene's directional and
// ambient lights, with an icon for each directional light, drawn through the
// "lighting_cam" camera.  Its display lists (axes, light icon, icon box,
// sphere) belong to the context they were built in.
#pragma once

#include "platform/gl/wgl.h"

class Camera;
class LightX;
class SceneX;
struct GLDrawState;

// The display-list names of one context (0 = not built).
struct GLIconLists {
    GLuint axes = 0;
    GLuint lightIcon = 0;
    GLuint lightIconBox = 0;
    GLuint sphere = 0;
};

// Builds the four lists in the current context, replacing any it had.
void buildIconLists();
// The lists of the current context (all 0 when never built there).
GLIconLists iconListsOfCurrentContext();
// Forgets the lists of a context that is going away.
void forgetIconLists(HGLRC context);

void drawLightingView(SceneX* scene, Camera* lightingCamera, GLDrawState* state, LightX* selectedLight);
void drawLightingViewLight(LightX* light, bool drawIcon, GLDrawState* state, bool selected);
