// One OpenGL frame of a scene into the current context: clear, camera with
// the pass's sub-pixel shift, background, lights, objects (with the sorted
// transparency and reflection passes), the scene's interface elements, and the
// release of the textures good for one frame.
#pragma once

#include <cstdint>

class BusyCursor;
class Camera;
class SceneX;
struct GLDrawState;

// 0 when drawn, -1 without a camera (or with one whose matrix cannot be inverted: the
// frame stays cleared), -2 when aborted.
int drawScene(SceneX* scene, GLDrawState* state, BusyCursor* busy, std::uint32_t* depthOut, double scale,
              bool setUpCamera);
void clearFrame(int mode, GLDrawState* state, std::uint32_t* depthOut);
// 0, or -1 when the camera's matrix cannot be inverted (nothing more is drawn).
int setupCamera(Camera* camera, GLDrawState* state, float frameAspect, double shiftX, double shiftY,
                float windowAspect, double scale);
void drawBackground(SceneX* scene, GLDrawState* state, float windowAspect, double scale);
// Checkerboard rebuilds so far (tests).
int checkerboardBuildCount();
