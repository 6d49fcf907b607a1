// The material editor page: the material library as a bin of 3 rows of 5
// cells with a scroll bar, the edited material in an edit dock with its name,
// its shading sliders, its diffuse colour and four texture map rows (each
// with a layer-map menu), and the "Material Commands" menu.  Every change goes
// to the edited material through its swatch (with its undo steps), then the
// swatch's thumbnail, cell, edit dock and palette docks are redrawn and its
// library file is written.
#pragma once

#include "core/qrqrArray.h"
#include "editor/DimenTabBase.h"

class DimenMaterialStyle;
class DimenSwatch;
class DimenSwatchBinControl;
class MaterialX;
class qrBitmapButton;
class qrCheckBox;
class qrColorSwatch;
class qrDropper;
class qrEditField;
class qrPictureWell;
class qrPopupMenu;
class qrScrollBar;
class qrSlider;

class DimenMaterialEditorTab : public DimenTabBase {
public:
    // Map rows in the order colour, specular, bump, transparency, reflection
    // (the specular row has a layer-map menu only).
    static constexpr int kMapRows = 5;

    DimenMaterialEditorTab(const qrRect& frame, qrWindow* parent);
    // An edited swatch off the bin leaves the material grid with the page.
    ~DimenMaterialEditorTab() override;

    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    // Shown pages repaint their controls at once.
    void show() override;

    // Makes the swatch the edited one; null starts a new material (a copy of
    // "defaultMtl" under a unique name from "New Material."), which goes into
    // the bin's first free cell at its first change.
    void editMaterial(DimenMaterialStyle* swatch);
    void startNewMaterial();
    // Lets go of the edited swatch and empties the edit dock without a question (the material
    // library is going away with its scene); the next startNewMaterial edits a new one.
    void clearEditedMaterial();
    void updateControls();
    // Shows a map slot's path and picture in its row; answers the enabled state shown.
    bool showMapSlot(const char* path, qrBitmap* thumbnail, qrPictureWell* well, qrCheckBox* check,
                     qrPopupMenu* menu, bool enabled);
    void selectMapSlot(qrPictureWell* well);
    void refreshMaterialBin(bool redraw, bool showName);
    void updateScrollRange();
    void redrawMaterialBin();
    void commitMaterialChange();
    void materialCommand(qrEvent& event);
    // The set-up pane's material swatch menu, by the event's value.
    void libraryCommand(qrEvent& event);
    void resetLayerMapMenus();
    void addLayerMapEntry(int n);
    // The entry text "Layer Map <n>" as the editor application lists it.
    void addLayerMapEntry(const char* entry);

    // The edited swatch, or null (also once its grid no longer lists it).
    DimenMaterialStyle* editedSwatch();
    MaterialX* editedMaterial();
    bool editedIsPristine() const { return pristine_; }
    // The scroll bar's value (the first bin row shown).
    int firstRow();
    void setFirstRow(int row);

    // Names the pane and the editor application use for the same operations.
    void openMaterial(DimenSwatch* swatch);
    void reopenMaterial();
    void refillBin() { refreshMaterialBin(true, false); }
    void onMenuCommand(qrEvent& event) { libraryCommand(event); }
    int layerMapEntries();

    // Controls, for the pane's tests and the scripted user.
    DimenSwatchBinControl* binCell(int index)
    {
        return index >= 0 && index < cells_.count() ? cells_.item(index) : nullptr;
    }
    DimenSwatchBinControl* editDock() { return editDock_; }
    qrSlider* slider(int n) { return n >= 0 && n < 5 ? sliders_[n] : nullptr; }
    qrEditField* nameField() { return nameField_; }
    qrPopupMenu* commandMenu() { return commandMenu_; }
    qrPictureWell* mapWell(int row) { return row >= 0 && row < kMapRows ? wells_[row] : nullptr; }
    qrCheckBox* mapCheck(int row) { return row >= 0 && row < kMapRows ? checks_[row] : nullptr; }
    qrPopupMenu* mapMenu(int row) { return row >= 0 && row < kMapRows ? menus_[row] : nullptr; }
    qrColorSwatch* colorSwatch() { return colour_; }
    qrScrollBar* scrollBar() { return scrollBar_; }

private:
    // The map row of a control id (well, check box, menu), or -1.
    static int rowOfWell(int id);
    static int rowOfCheck(int id);
    static int rowOfMenu(int id);
    void layerMapChosen(int row, int value);
    // The texture options of a map row's map (none for the specular slot or a row without a
    // map), and the material options of the edited material.
    void openTextureOptions(int row);
    void openMaterialOptions();
    void pictureChosen(int row);
    void renameEdited();
    void loadLibrary(bool replace);
    void saveLibrary();

    qrBitmapButton* separator_ = nullptr;
    qrSlider* sliders_[5] = {};
    qrEditField* nameField_ = nullptr;
    qrPopupMenu* commandMenu_ = nullptr;
    qrPictureWell* wells_[kMapRows] = {};
    qrColorSwatch* colour_ = nullptr;
    qrDropper* dropper_ = nullptr;
    qrCheckBox* checks_[kMapRows] = {};
    qrPopupMenu* menus_[kMapRows] = {};
    DimenMaterialStyle* edited_ = nullptr;
    DimenSwatchBinControl* editDock_ = nullptr;
    qrScrollBar* scrollBar_ = nullptr;
    qrqrArray<DimenSwatchBinControl*> cells_;
    qrRect binArea_;
    bool pristine_ = true;
    // The edited swatch is a new material waiting off the bin for its first change.
    bool placeAtFirstChange_ = false;
};
