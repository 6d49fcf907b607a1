// DimenMaterialManager: the user's material swatches of an editor.  One
// DimenMaterialStyle per material the editor shows, in a grid of five columns
// that the material editor tab shows as its bin; a swatch off the bin (row and
// column -1) belongs to a dock or the edit cell.  The manager adds, moves,
// copies and removes swatches as drags and commands ask, applies a swatch
// dropped on the 3D view, and reads and writes material library files
// (".qrm"): the scene "MaterialLib" with the bin's materials, then a
// "DimenMaterialStyle" block per bin swatch.
#pragma once

#include "document/SwatchKinds.h"
#include "document/SwatchLibraryManager.h"

class DimenSwatchBin;
class File;
class SceneItem;
class SceneObject;

class DimenMaterialManager : public SwatchLibraryManager<DimenMaterialStyle> {
public:
    DimenMaterialManager();
    ~DimenMaterialManager() override;

    const char* typeTag() override { return "DimenMaterialManager"; }

    // A swatch of the material in the current scene (copy mode 1), off the
    // bin; a swatch of the same name leaves the grid first.  Kept by the grid.
    DimenMaterialStyle* addMaterialSwatch(SceneItem* material);
    // The first swatch whose material is the item, or null.
    DimenMaterialStyle* findSwatchForItem(SceneItem* item);
    void refreshPaletteDocks();
    // The set-up pane's material palette: the primary and secondary docks exchange their
    // materials; the selected docks' faces go back to the default material.
    void swapDockMaterials();
    void deleteSelectedDockMaterials();
    // Selects exactly the swatches whose materials nothing uses (docks and
    // the edited material count as users).
    void selectUnusedSwatches();
    // Takes swatches (the selected ones, or all) out of the bin.  Swatches of
    // the docks and the edited one, and every swatch while there is no set-up
    // pane, stay listed off the bin; the others are deleted (with their files
    // when deleteFiles).  The undo history is emptied and unused items go.
    void removeSwatches(bool onlySelected, bool deleteFiles);
    // Offers to put an unused material left in the editor into the bin; true
    // when it went in.
    bool offerToKeepMaterial(DimenMaterialStyle* swatch);
    // The swatch, or a copy of it when its material already has a bin swatch
    // and the user asks for a copy (the copy is not listed: the caller places it).
    DimenMaterialStyle* copyIfInBin(DimenMaterialStyle* swatch);
    // A drag of the dragged swatch from source to target (null: nowhere).
    bool dropSwatch(DimenSwatchBin* source, DimenSwatchBin* target);
    // A drop at (x, y) of a view of that size: the material goes to the face
    // picked through "dflt_cam" (rows counted from the bottom).  True when
    // a material was assigned.
    bool dropOnViewer(DimenSwatchBin* source, int x, int y, int viewWidth, int viewHeight);
    // Gives the object its own copies of the materials of the selected docks.
    void unlinkDockMaterials(SceneObject* object);
    // Reads a library file into the bin and the current scene.  0, or the
    // result of the command that stopped the reading.
    int loadLibrary(File* file, bool replace);
    // Writes the bin's swatches as a library file.  0, or -1.
    int saveLibrary(File* file);


private:
    // The merge decision of a library load: asks once, then answers the same.
    static int askClash(SceneItem* existing, SceneItem* incoming);
    // True when a dock shows the swatch's material.
    bool shownInDock(DimenMaterialStyle* swatch);
    // The material files of the changed swatch (all when null) and the index.
    void saveFiles(DimenSwatch* single, bool indexOnly);

    static RememberedClashAnswer clash_;
};
