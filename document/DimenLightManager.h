// DimenLightManager: the light manager as the document and the host bridge
// call it.  It copies the lights between the current scene and another scene
// and keeps the light swatches in a grid of five columns.
#pragma once

#include "document/SwatchGrid.h"
#include "document/SwatchLibraryManager.h"
#include "document/SwatchKinds.h"

class SceneX;

class DimenLightManager {
public:
    // Finds or makes same-named lights in the target, copies the current
    // scene's lights by index with their enabled state, then trims the target
    // to seven lights.
    void copyLightsTo(SceneX* target);
    // The same from the source into the current scene.
    void copyLightsFrom(SceneX* source);
    // Deletes every light swatch (no file is touched).
    void clearSwatches() { EmptySwatchGrid(swatches_); }
    SwatchGrid<DimenLightStyle>& swatches() { return swatches_; }

private:
    SwatchGrid<DimenLightStyle> swatches_{5};
};

// The lighting styles: swatches in a grid of one column.
class DimenLightingStyleManager {
public:
    SwatchGrid<DimenLightingStyle>& swatches() { return swatches_; }
    // Deletes the selected styles, or all of them; the grid recounts its rows.
    void removeSwatches(bool onlySelected);
    // Deletes every style (no file is touched).
    void deleteAllSwatches() { EmptySwatchGrid(swatches_); }

private:
    SwatchGrid<DimenLightingStyle> swatches_{1};
};

// Copies lights from one scene into another as the light manager does.
void CopySceneLights(SceneX* from, SceneX* to);
