// The set-up pane's pages as the swatch managers see them: the palette's
// docks, the material editor, the object style list, the light bins and the
// render settings page of the editor's set-up pane.  The palette page
// installs it while it exists (SetSwatchViews); every call goes to the page
// of the current set-up pane.  The scroll positions of the bins are kept here.
#pragma once

#include "document/SwatchLibraryViews.h"

class DimenMaterialEditorTab;
class DimenMaterialPaletteTab;
class DimenObjectStyleTab;

class DimenSwatchTabViews : public SwatchTabViews {
public:
    DimenMaterialStyle* dockSwatch(int dock) override;
    void assignDockMaterial(int dock, DimenMaterialStyle* swatch) override;
    void refreshDocks() override;
    void swapDockMaterials() override;
    void clearSelectedDocks() override;
    void redrawPalette() override;
    DimenMaterialStyle* editedMaterial() override;
    void editMaterial(DimenMaterialStyle* swatch) override;
    void clearMaterialEditor() override;
    void refreshMaterialBin(bool redraw, bool reselect) override;
    void copyIntoEditedMaterial(DimenMaterialStyle* swatch) override;
    int materialBinFirstRow() override;
    int objectStyleListFirstRow() override;
    // The material editor command switches the pane to the material editor page.
    void sendCommand(int command, int control, int code) override;
    void refreshStyleBin(bool redraw) override;
    bool styleListMode() override;
    void showStyleUpdateMark(int row) override;
    void refreshLightBin(bool redraw) override;
    void dropEditedLight() override;
    DimenLightStyle* editedLight() override;
    void editedLightChanged() override;
    void refreshLightingStyleBin(bool redraw) override;
    // The lights tab rebuilds its list and the preview is redrawn.
    void lightsChanged() override;
    void refreshRenderSettings() override;
    int binScroll(int which) override;
    void setBinScroll(int which, int position) override;

private:
    DimenMaterialPaletteTab* paletteTab();
    DimenMaterialEditorTab* editorTab();
    DimenObjectStyleTab* styleTab();

    int scroll_[4] = {};
};

// The one instance the palette page installs.
DimenSwatchTabViews* EditorSwatchTabViews();
