// What the managers of the swatch libraries ask of the set-up window's tabs:
// the six material docks, the material editor's edit cell and bin, the object
// style list and the two light bins.  The tabs install an implementation while
// the set-up pane exists; without one (SwatchViews() null) there is no pane and
// every step that refreshes or reads the tabs is skipped.
//
// A drop cell (DimenSwatchBin) is one cell of a bin, a dock or the edit cell
// as a drag meets it.  The dragged swatch is the one the bins noted when the
// drag started (SetDraggedSwatch).
#pragma once

class DimenLightStyle;
class DimenMaterialStyle;
class DimenSwatch;

// Control ids of the material cells: the palette's six docks (dock n = id -
// kFirstDockCell) and the bin's fifteen cells.
constexpr int kFirstDockCell = 10801;
constexpr int kLastDockCell = 10806;
constexpr int kFirstMaterialBinCell = 10946;
constexpr int kLastMaterialBinCell = 10960;
// The command that brings the material editor tab forward.
constexpr int kShowMaterialEditorCommand = 10407;
constexpr int kMaterialDockCount = 6;

// Kind codes of the bins.
enum SwatchBinKind { kMaterialBin = 1, kObjectStyleBin = 3, kLightingStyleBin = 4, kLightBin = 5 };

class DimenSwatchBin {
public:
    virtual int kind() = 0;
    // A copy source's drags copy the swatch instead of moving it.
    virtual bool isCopySource() = 0;
    // The swatch the cell shows, or null.
    virtual DimenSwatch* swatch() = 0;
    // Row and column within the shown part of the bin; -1 for cells outside
    // the bin (docks, the edit cell).
    virtual int cellRow() = 0;
    virtual int cellColumn() = 0;
    virtual int controlId() = 0;
    virtual void setSwatch(DimenSwatch* swatch) = 0;

protected:
    ~DimenSwatchBin() {}
};

class SwatchTabViews {
public:
    // ---- Material palette: the six docks ----
    virtual DimenMaterialStyle* dockSwatch(int dock) = 0;
    // The dock shows the swatch (null: empty) and its material goes to the
    // current object.
    virtual void assignDockMaterial(int dock, DimenMaterialStyle* swatch) = 0;
    // The docks show the current object's six face materials.
    virtual void refreshDocks() = 0;
    // The primary and secondary selected docks exchange their materials (an alert when
    // either is missing).
    virtual void swapDockMaterials() = 0;
    // The selected docks' faces of the selected objects go back to the default material.
    virtual void clearSelectedDocks() = 0;
    virtual void redrawPalette() = 0;

    // ---- Material editor ----
    virtual DimenMaterialStyle* editedMaterial() = 0;
    virtual void editMaterial(DimenMaterialStyle* swatch) = 0;
    // Forgets the edited entry and clears the preview.
    virtual void clearMaterialEditor() = 0;
    virtual void refreshMaterialBin(bool redraw, bool reselect) = 0;
    // The dragged material's settings go into the edited one (an undo step).
    virtual void copyIntoEditedMaterial(DimenMaterialStyle* swatch) = 0;
    // The first bin row shown (the bin's scroll position).
    virtual int materialBinFirstRow() = 0;
    virtual int objectStyleListFirstRow() = 0;
    // A command event (command, control id, notification) to the set-up window.
    virtual void sendCommand(int command, int control, int code) = 0;

    // ---- Object style list ----
    virtual void refreshStyleBin(bool redraw) = 0;
    // The names-and-notes list mode.
    virtual bool styleListMode() = 0;
    // Shows the swatch's update mark on its list row when that row is visible.
    virtual void showStyleUpdateMark(int row) = 0;

    // ---- Light bins and the render settings tab ----
    virtual void refreshLightBin(bool redraw) = 0;
    // The light properties tab lets go of its edited light and its preview.
    virtual void dropEditedLight() = 0;
    // The light properties tab's swatch of the light being edited, or null.
    virtual DimenLightStyle* editedLight() { return nullptr; }
    // The edited light took other settings: the light properties tab shows it again, the light
    // views are redrawn and the preview asked to redraw.
    virtual void editedLightChanged() {}
    virtual void refreshLightingStyleBin(bool redraw) = 0;
    // The scene's lights changed as a whole: the lights tab rebuilds its list
    // and the preview is redrawn.
    virtual void lightsChanged() {}
    virtual void refreshRenderSettings() = 0;

    // ---- Scroll positions: 0 object styles, 1 materials, 2 lights, 3 lighting styles ----
    virtual int binScroll(int which) = 0;
    virtual void setBinScroll(int which, int position) = 0;

protected:
    ~SwatchTabViews() {}
};

// The installed tab views (kept by the installer), or null without a pane.
SwatchTabViews* SwatchViews();
void SetSwatchViews(SwatchTabViews* views);

// The swatch a drag started with, or null.
DimenSwatch* DraggedSwatch();
void SetDraggedSwatch(DimenSwatch* swatch);
