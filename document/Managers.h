// The light manager as the document and the host bridge call it (the
// camera-view list and the object manager have headers of their own).
//
// Stand-in: it keeps the contract of the calls made here (copying the lights
// between scenes); its own issue replaces it.
#pragma once

#include <string>
#include <vector>

#include "document/CameraViews.h"
#include "document/ObjectManager.h"

class SceneX;
class SceneItem;

class DimenLightManager {
public:
    // Finds or makes same-named lights in the target, copies the current
    // scene's lights by index with their enabled state, then trims the target
    // to seven lights.
    void copyLightsTo(SceneX* target);
    // The same from the source into the current scene.
    void copyLightsFrom(SceneX* source);
    void clearSwatches() {}
};

// Copies lights from one scene into another as the light manager does.
void CopySceneLights(SceneX* from, SceneX* to);
