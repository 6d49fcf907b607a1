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
    // For each of the current scene's first seven lights: the target's light
    // of that name (made when missing) takes every setting of it.
    void copyLightsTo(SceneX* target);
    // Light i (0 to 6) of the current scene takes every setting and the
    // on/off state of the source's light i where both exist; the current
    // scene then keeps at most seven lights.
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
