// DimenLightManager: the light manager as the document and the host bridge
// call it.  It copies the lights between the current scene and another scene.
// The light swatches are not built yet, so clearSwatches has nothing to empty.
#pragma once

class SceneX;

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
