// The material palette page: six face docks holding the material swatches of
// the current object's six face material slots (slot n in dock n + 1), each
// with a numbered badge that drags its dock's number onto the profile view.
// A primitive shows only as many docks as it has material faces while the
// pane's "Palette" switch is on.  An empty dock stands for "defaultMtl".
#pragma once

#include "editor/DimenTabBase.h"

class DimenMaterialStyle;
class DimenSwatch;
class DimenSwatchBinControl;
class NameRef;
class qrBitmapButton;

class DimenMaterialPaletteTab : public DimenTabBase {
public:
    static constexpr int kDocks = 6;
    static constexpr int kFirstDockId = 10801;
    static constexpr int kFirstBadgeId = 10807;

    DimenMaterialPaletteTab(const qrRect& frame, qrWindow* parent);
    ~DimenMaterialPaletteTab() override;

    // A dock was clicked: its swatch is selected (extended with Shift).
    bool onCommand(qrEvent& event) override;
    // A click beside the docks deselects every material swatch.
    bool onMouseDown(qrEvent& event) override;
    // Shown pages repaint their controls at once.
    void show() override;

    // The docks show the current object's face materials (a face material
    // without a swatch gets one) and, for a primitive, only its faces' docks.
    void refreshDocks();
    // Dock n shows the material swatch (null: empty; a swatch of another kind
    // changes nothing) and slot n of the selection takes it.
    void assignDockMaterial(int dock, DimenSwatch* swatch);
    // The material manager put a swatch into the dock of that control id.
    void dockChanged(int controlId);
    // Slot n of the selected objects takes the dock's material ("defaultMtl" when empty).
    void applyDock(int dock);
    // Redraws the docks whose face material is that item; the preview follows when one matched.
    void redrawDocksUsing(const NameRef& material);
    void redrawDocks();
    bool usesMaterial(const NameRef& material);
    // Exchanges the materials of the first and the further selected docks, or says why not.
    void swapPrimaryAndSecondary();
    // The faces of the selected docks take "defaultMtl".
    void clearSelectedDocks();

    DimenMaterialStyle* dockSwatch(int dock);
    DimenSwatchBinControl* dock(int n) { return n >= 0 && n < kDocks ? docks_[n] : nullptr; }
    qrBitmapButton* badge(int n) { return n >= 0 && n < kDocks ? badges_[n] : nullptr; }

private:
    void requestPreviewRedraw();
    // The material editor's bin shows the selection again.
    void redrawMaterialBin();

    DimenSwatchBinControl* docks_[kDocks] = {};
    qrBitmapButton* badges_[kDocks] = {};
};
