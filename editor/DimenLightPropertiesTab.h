// The light properties page of the set-up window: the name, colour, intensity
// and shadow settings of the light chosen on the lights page, a cell showing
// that light as a swatch, the "Light Commands..." menu and, above, the bin of
// saved light swatches (3 rows of 5 cells with a scroll bar).  Every change
// goes to the scene light at once with its undo step; the light views and the
// preview follow, and the light bin's index file is written.
#pragma once

#include "core/qrqrArray.h"
#include "editor/DimenTabBase.h"

class DimenLightStyle;
class DimenSwatchBinControl;
class LightX;
class qrBitmapButton;
class qrCheckBox;
class qrColorSwatch;
class qrDropper;
class qrEditField;
class qrPopupMenu;
class qrScrollBar;
class qrSlider;

class DimenLightPropertiesTab : public DimenTabBase {
public:
    static constexpr int kCommandMenu = 10701;
    static constexpr int kSaveLightToBin = 10702;
    static constexpr int kEditCell = 10703;
    static constexpr int kName = 10704;
    static constexpr int kColour = 10705;
    static constexpr int kIntensity = 10706;
    static constexpr int kShadowDarkness = 10707;
    static constexpr int kShadowSoftness = 10708;
    static constexpr int kShadowCasting = 10709;
    static constexpr int kScrollBar = 10710;
    static constexpr int kDropper = 10714;
    static constexpr int kFirstCell = 10715;
    static constexpr int kCells = 15;
    // The longest light name the name field gives.
    static constexpr int kNameLength = 63;

    DimenLightPropertiesTab(const qrRect& frame, qrWindow* parent);
    // The edited swatch, the controls and the cells go with the page.
    ~DimenLightPropertiesTab() override;

    bool onCommand(qrEvent& event) override;
    // A press beside the controls deselects every light swatch.
    bool onMouseDown(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    // Shown pages repaint their controls at once.
    void show() override;

    // The page shows the light (of the current scene) and a swatch of it in the edit cell; null
    // shows no light with the controls disabled.
    void showLight(LightX* light);
    // The edit cell empties and its swatch goes.
    void clearEditedSwatch();
    // The bin's cells show the light grid from the scroll position (the scroll range is
    // 0 to rows - 2, a page 3 rows).
    bool refreshLightBin(bool redraw);
    void redrawCells();
    void invalidateCells();
    // The edited swatch's thumbnail is drawn again from its light.
    void refreshEditCell();
    // The pane's "Swatch..." menu of the light bin, by the event's value.
    void runLibraryCommand(qrEvent& event);
    DimenLightStyle* editedSwatch() { return edited_; }
    DimenSwatchBinControl* editCell() { return editCell_; }
    int binScrollPosition();

    // The names the pane and the swatch views use.
    void refillBin() { refreshLightBin(true); }
    void onMenuCommand(qrEvent& event) { runLibraryCommand(event); }

    // Controls, for the tests.
    DimenSwatchBinControl* binCell(int index)
    {
        return index >= 0 && index < cells_.count() ? cells_.item(index) : nullptr;
    }
    qrPopupMenu* commandMenu() { return commandMenu_; }
    qrEditField* nameField() { return nameField_; }
    qrColorSwatch* colorSwatch() { return colour_; }
    qrSlider* intensitySlider() { return intensity_; }
    qrSlider* darknessSlider() { return darkness_; }
    qrSlider* softnessSlider() { return softness_; }
    qrCheckBox* shadowBox() { return shadowCasting_; }
    qrScrollBar* scrollBar() { return scrollBar_; }

private:
    LightX* currentLight();
    void renameLight(LightX* light);
    void enableShadowControls(bool on);
    // The pane's light bin menu's commands.
    void applySelectedSwatch();
    void duplicateSelected();
    void loadLibrary(bool clearFirst);
    void saveLibrary();
    void clearBin(bool everyBin);
    void afterLightChange();

    qrPopupMenu* commandMenu_ = nullptr;
    DimenSwatchBinControl* editCell_ = nullptr;
    DimenLightStyle* edited_ = nullptr;
    qrEditField* nameField_ = nullptr;
    qrColorSwatch* colour_ = nullptr;
    qrDropper* dropper_ = nullptr;
    qrSlider* intensity_ = nullptr;
    qrSlider* darkness_ = nullptr;
    qrSlider* softness_ = nullptr;
    qrCheckBox* shadowCasting_ = nullptr;
    qrScrollBar* scrollBar_ = nullptr;
    qrqrArray<DimenSwatchBinControl*> cells_;
    qrBitmapButton* divider_ = nullptr;
};
