// DimenLightManager: the light manager as the document and the host bridge
// call it.  It copies the lights between the current scene and another scene,
// keeps the light swatches in a grid of five columns and reads and writes
// light library files (".qrl"): a "SceneX" block with the bin's lights, then
// a "DimenLightStyle" block per bin swatch.
#pragma once

#include "document/SwatchGrid.h"
#include "document/SwatchLibraryManager.h"
#include "document/SwatchKinds.h"

class DimenSwatchBin;
class File;
class SceneItem;
class SceneX;

// Control ids of the light cells: the light properties page's edit cell and
// its bin of fifteen cells.
constexpr int kLightEditCell = 10703;
constexpr int kFirstLightBinCell = 10715;
constexpr int kLastLightBinCell = 10729;

class DimenLightManager : public SwatchLibraryManager<DimenLightStyle> {
public:
    DimenLightManager();
    ~DimenLightManager() override;

    const char* typeTag() override { return "DimenLightManager"; }

    // For each of the current scene's first seven lights: the target's light
    // of that name (made when missing) takes every setting of it.
    void copyLightsTo(SceneX* target);
    // Light i (0 to 6) of the current scene takes every setting and the
    // on/off state of the source's light i where both exist; the current
    // scene then keeps at most seven lights.
    void copyLightsFrom(SceneX* source);
    // Deletes every light swatch (no file is touched).
    void clearSwatches() { EmptySwatchGrid(*swatches_); }

    // A swatch of a copy of the light in the light-bin scene, under the
    // light's name made a legal file name and unique there, placed at the
    // cell (-2, -2: the first free one); its file and the index are written.
    // Null without a light-bin scene or light.
    DimenLightStyle* addLightSwatch(SceneItem* light, int row, int column);
    // Deletes the swatches (the selected ones, or all) with their lights in
    // the light-bin scene, and their files when deleteFiles (the grid is then
    // packed and the index written).
    void removeSwatches(bool onlySelected, bool deleteFiles);
    // A drag of the dragged light swatch from source onto target (null: the
    // edited light).  The edit cell shows the edited light's swatch: onto a
    // bin cell it is added there; a bin swatch onto the edit cell gives the
    // edited light its settings (its on/off state kept) with one undo step.
    bool dropSwatch(DimenSwatchBin* source, DimenSwatchBin* target);
    // Reads a light library file (after deleting every swatch and its file
    // when clearFirst).  Its lights join the light-bin scene, each one whose
    // name the bin already has under a new unique name, and its swatches
    // follow the bin's rows.  Nothing is written to the bin folder.  0, or
    // kSceneBad without a file or light-bin scene.
    int loadLibrary(File* file, bool clearFirst);
    // Writes the placed swatches' lights and the swatches as a library file.
    // 0, or -1.
    int saveLibrary(File* file);
};
