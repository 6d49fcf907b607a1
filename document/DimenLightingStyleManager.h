// DimenLightingStyleManager: the bin of lighting styles of one editor, a grid
// of one column.  It applies a style to a scene, removes styles (with their
// files), answers drags of lighting style cells, and reads and writes
// lighting style library files (".qri"): one "DimenLightingStyle" block per
// style in a cell, each closed by a "Name" line after the style's scene.
#pragma once

#include <vector>

#include "document/DimenLightingStyle.h"
#include "document/SwatchGrid.h"
#include "document/SwatchLibraryManager.h"
#include "scene/SceneRecord.h"

class DimenSwatchBin;
class File;
class SceneX;

class DimenLightingStyleManager : public SceneRecord, protected SwatchLibraryCore {
public:
    DimenLightingStyleManager();
    // Deletes the grid with its styles and a load scene left over.
    ~DimenLightingStyleManager() override;
    DimenLightingStyleManager(const DimenLightingStyleManager&) = delete;
    DimenLightingStyleManager& operator=(const DimenLightingStyleManager&) = delete;

    // Every style in a cell, in grid order, as a "DimenLightingStyle" block
    // with a "Name" line after what the style writes.  0.
    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "DimenLightingStyleManager"; }

    SwatchGrid<DimenLightingStyle>& grid() { return *grid_; }
    SwatchGrid<DimenLightingStyle>& swatches() { return *grid_; }
    // The scene of the styles being read, which exists only while a library
    // is loaded; null otherwise.
    SceneX* loadScene() { return loadScene_; }

    // The scene's lights take the settings of the style's lights of the same
    // index, under the scene's names (the style's lights are renamed to
    // them), with one undo step; then the lights tab rebuilds its list and
    // the preview is redrawn.  False, changing nothing, without a style, a
    // scene or the style's scene, or when the style has fewer lights than
    // the scene.
    bool applyStyle(DimenLightingStyle* style, SceneX* scene);
    // Deletes the styles (the selected ones, or all), with their swatch files
    // when deleteFiles (the grid is then packed and the index rewritten); the
    // lighting styles tab refreshes.
    void removeSwatches(bool onlySelected, bool deleteFiles = false);
    // Deletes every style (no file is touched).
    void deleteAllSwatches() { EmptySwatchGrid(*grid_); }
    // A drag of the dragged lighting style from source onto target (a cell of
    // the bin), or out of every bin (null target: applied to the current
    // scene).  Onto an occupied cell the styles from there on move one row
    // down and the dragged one takes the cell; onto another cell it moves
    // there (a copy with Alt held at the press).  The style in the target cell
    // is selected alone, the bin packed and saved.  False for other kinds.
    bool dropSwatch(DimenSwatchBin* source, DimenSwatchBin* target);
    // Reads a library file (after deleting every style with its file when
    // clearFirst).  Its styles are copied into the current scene and placed
    // after the bin's rows; a style named as one in the bin asks once per load
    // (interface text 245) whether to replace the old one, rename the new one
    // or ignore it.  Nothing is written to the bin folder.  0, or kSceneBad
    // without a file or a current scene.
    int loadLibrary(File* file, bool clearFirst);
    // Writes the styles in cells as a library file: 0, or -1.
    int saveLibrary(File* file);

private:
    void registerKeywords();
    static int readBegin(SceneStream* stream, SceneRecord* record);
    // Places the read styles that named no cell and deletes the ones the read
    // grid does not list, then copies the listed ones into the bin as the
    // load's rules say.
    void mergeRead(SwatchGrid<DimenLightingStyle>* read);

    SwatchGrid<DimenLightingStyle>* grid_;
    SceneX* loadScene_ = nullptr;
    // The styles the read made, in file order (the read grid lists some).
    std::vector<DimenLightingStyle*> made_;
    RememberedClashAnswer clash_;
};
