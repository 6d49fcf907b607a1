/*
 * Edits one material at a time below a scrolling bin that shows three rows of five swatches from
 * the material grid. editMaterial makes a swatch the edited one and updateControls copies its
 * values to the controls; onCommand carries control changes back and passes them to
 * commitMaterialChange, which redraws and saves. The grid owns the swatch in edited_, so
 * editedSwatch is called first to forget one that is no longer listed. A new material stays off
 * the bin, marked by pristine_ and placeAtFirstChange_, until onCommand sees its first committed
 * change.
 */
#include "editor/DimenMaterialEditorTab.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

#include "core/File.h"
#include "core/FilePath.h"
#include "core/errors.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "document/Managers.h"
#include "document/SwatchKinds.h"
#include "editor/DimenMaterialOptionsDialog.h"
#include "editor/DimenMaterialPaletteTab.h"
#include "editor/DimenSetUpPane.h"
#include "editor/DimenSwatchBinControl.h"
#include "editor/DimenTextureOptionsDialog.h"
#include "editor/EditorApp.h"
#include "editor/SwatchBinCommands.h"
#include "materials/ImageFile.h"
#include "materials/MaterialX.h"
#include "objects/SceneObject.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrColorSwatch.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrDropper.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrPictureWell.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrScrollBar.h"
#include "toolkit/qrSlider.h"

namespace {

// Control ids.
constexpr int kSharpness = 10901, kReflectivity = 10905;
constexpr int kCommandMenu = 10906;
constexpr int kNewMaterial = 10907, kDuplicateMaterial = 10908, kSaveToBin = 10909, kClearMap = 10910;
constexpr int kTextureOptionsItem = 10911;
constexpr int kColour = 10912, kDropper = 10913;
// The ids of a group run on without gaps, so an id less the group's first gives the row. The wells
// take 10914 to 10918 and the checks start at 10919; a further row would run into the next group.
constexpr int kFirstWell = 10914, kFirstCheck = 10919, kFirstMenu = 10932;
constexpr int kFirstTextureOptions = 10924;
constexpr int kFirstStyle = 10937, kLastStyle = 10943, kMaterialOptions = 10944;
constexpr int kScrollBarId = 10929, kEditDockId = 10930, kNameId = 10931;
constexpr int kFirstCell = 10946, kCells = 15;
// A slider event carrying this value is the one for which onCommand asks the swatch to record
// undo.
constexpr int kSliderDragStart = -12345;
// The pane's material swatch menu.
constexpr int kDuplicateSelected = 10315, kSelectUnused = 10316, kDeleteSelected = 10317;
constexpr int kLoadReplacing = 10319, kLoadAppending = 10320, kSaveBin = 10321, kClearBin = 10322;
// The layer-map picture.
constexpr int kLayerMapBitmap = 317;
// The edit field's commit notification.
constexpr int kNameCommitted = 1;

// Material swatch slots of the rows (colour, specular, bump, transparency, reflection).
const int kRowSlot[DimenMaterialEditorTab::kMapRows] = {
    DimenMaterialStyle::kColourSlot, DimenMaterialStyle::kSpecularSlot, DimenMaterialStyle::kBumpSlot,
    DimenMaterialStyle::kTransparencySlot, DimenMaterialStyle::kReflectionSlot};
// Tops of the rows; the specular row has its menu only, at 275 - 15.
const int kRowTop[DimenMaterialEditorTab::kMapRows] = {221, 260, 300, 337, 374};

const char kKeepUsedQuestion[] =
    "Would you like to keep the Material Swatches in the bin that are being used in the 3D scene?";

// The order of the table is fixed by its users: slider i has the id kSharpness + i, and
// updateControls and onCommand pick the material's value by the same i.
struct SliderSpec {
    const char* title;
    int y;
    double min, max, initial;
    bool curve;
};
const SliderSpec kSliders[5] = {{"Highlight Sharpness", 245, 2, 200, 20, true},
                                {"Highlight Brightness", 270, 0, 100, 0, false},
                                {"Bumpiness", 300, -100, 100, 0, false},
                                {"Transparency", 338, 0, 100, 0, false},
                                {"Reflectivity", 376, 0, 100, 0, false}};

DocumentContext* Doc()
{
    return CurrentDocument();
}

// Gives null without a document, so each user tests the result.
DimenMaterialManager* Materials()
{
    DocumentContext* c = Doc();
    return c ? c->materialManager : nullptr;
}

DimenMaterialPaletteTab* Palette()
{
    EditorApp* app = theApp();
    return app && app->setUpPane ? app->setUpPane->materialPaletteTab() : nullptr;
}

void SaveSwatchFiles(DimenSwatch* single, bool indexOnly)
{
    if (DimenSceneManager* scenes = CurrentSceneManager())
        scenes->saveMaterialSwatches(single, indexOnly);
}

}  // namespace

DimenMaterialEditorTab::DimenMaterialEditorTab(const qrRect& frame, qrWindow* parent)
    : DimenTabBase(&frame, parent), cells_(0, 10), binArea_(0, 0, 300, 180)
{
    // The cells are appended row by row, so the cell at row r and column c is item 5 * r + c. Row
    // 2, column 3 is item 13 with the id 10959. The refresh, the commit and onCommand all rely on
    // this order.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) {
            const qrRect cell(60 * c, 60 * r, 60 * c + 60, 60 * r + 60);
            DimenSwatchBinControl* bin = Made(new (std::nothrow) DimenSwatchBinControl(
                &cell, this, kFirstCell + 5 * r + c, kMaterialBin, true, false, true, true));
            bin->setPosition(r, c);
            cells_.append(bin);
        }
    scrollBar_ = Made(new (std::nothrow) qrScrollBar(qrRect(300, 0, 316, 180), this, kScrollBarId, true, 0, 0, 0));
    // The refresh reads the scroll position and fills the cells, so it can run only once both have
    // been made.
    refreshMaterialBin(true, false);
    separator_ = Made(new (std::nothrow) qrBitmapButton(qrRect(-2, 180, 316, 186), this, -1, 0));
    separator_->setNormalBitmap(311);
    separator_->setOnBitmap(311);
    separator_->setHighlightBitmap(311);
    separator_->setPressedBitmap(311);
    nameField_ = Made(new (std::nothrow)
                          qrEditField(qrRect(6, 196, 182, 214), this, kNameId, false, false, false, true, false));
    commandMenu_ = Made(new (std::nothrow) qrPopupMenu(qrRect(185, 197, 310, 214), this, kCommandMenu, false,
                                                       false, false, nullptr, false));
    commandMenu_->addItem("New Material", kNewMaterial);
    commandMenu_->addItem("Duplicate Material", kDuplicateMaterial);
    commandMenu_->addItem("Save Material To Bin", kSaveToBin);
    commandMenu_->addItem("Clear Map", kClearMap);
    // The options dialogs, which the page's controls do not reach otherwise.
    commandMenu_->addItem("Texture Options...", kTextureOptionsItem);
    commandMenu_->addItem("Material Options...", kMaterialOptions);
    commandMenu_->setCaption("Material Commands", false, false);
    commandMenu_->setCommandMenu(true);
    commandMenu_->selectIndex(0);
    const qrRect dock(235, 221, 295, 281);
    editDock_ = Made(new (std::nothrow)
                         DimenSwatchBinControl(&dock, this, kEditDockId, kMaterialBin, true, true, false, true));
    colour_ = Made(new (std::nothrow) qrColorSwatch(qrRect(37, 222, 63, 242), this, "", kColour, qrColor(9)));
    // The dropper is given the colour swatch, so the swatch is made before it and deleted after
    // it.
    dropper_ = Made(new (std::nothrow) qrDropper(qrRect(68, 222, 88, 242), this, kDropper, colour_));
    qrRect captionFrame(11, 226, 39, 246);
    addCaption(&captionFrame, this, "Color", 0, 1, nullptr, 0, 0, 0);
    for (int i = 0; i < 5; ++i) {
        const SliderSpec& s = kSliders[i];
        sliders_[i] = Made(new (std::nothrow)
                               qrSlider(s.title, qrRect(1, s.y, 129, s.y + 24), this, kSharpness + i, s.min, s.max,
                                        s.initial, 0, 1, false, s.curve, false, false, 0, false));
    }
    for (int row = 0; row < kMapRows; ++row) {
        const int y = kRowTop[row];
        // Row 1, the specular one, gets neither a well nor a check box. Code that walks the rows
        // therefore tests wells_[row] before using it.
        if (row != 1) {
            wells_[row] = Made(new (std::nothrow) qrPictureWell(
                qrRect(129, y, 166, y + 32), this, kFirstWell + row, false, "Texture Map Selected: "));
            checks_[row] = Made(new (std::nothrow) qrCheckBox(qrRect(169, y - 1, 185, y + 13), this, "",
                                                              kFirstCheck + row, true, false, nullptr));
        }
        const int menuTop = row == 1 ? 275 : y + 15;
        menus_[row] = Made(new (std::nothrow) qrPopupMenu(qrRect(169, menuTop, 209, menuTop + 17), this,
                                                          kFirstMenu + row, false, false, false, nullptr, false));
    }
    // This walks the menus of all rows without testing them, so it comes after the loop that makes
    // them.
    resetLayerMapMenus();
}

DimenMaterialEditorTab::~DimenMaterialEditorTab()
{
    DimenMaterialManager* materials = Materials();
    // A swatch that never reached the bin would stay in the grid with no cell to show it, so it is
    // removed with the page. editedSwatch comes first in the test and clears a stale pointer
    // before isPlaced is called on it.
    if (editedSwatch() && !edited_->isPlaced() && materials)
        materials->swatches().remove(edited_);
    edited_ = nullptr;
    delete separator_;
    for (qrSlider* s : sliders_)
        delete s;
    delete nameField_;
    delete commandMenu_;
    for (int row = 0; row < kMapRows; ++row) {
        delete wells_[row];
        delete checks_[row];
        delete menus_[row];
    }
    delete dropper_;
    delete colour_;
    delete editDock_;
    delete scrollBar_;
    for (int i = 0; i < cells_.count(); ++i)
        delete cells_.item(i);
}

bool DimenMaterialEditorTab::onPaint(qrEvent& event)
{
    // The page shows its area's background; its controls paint again over it.
    const bool result = DimenTabBase::onPaint(event);
    for (int i = 0; i < childCount(); ++i)
        child(i)->invalidate();
    return result;
}

DimenMaterialStyle* DimenMaterialEditorTab::editedSwatch()
{
    // The grid owns the swatch: one it no longer lists (a scene that went, a
    // library emptied) is forgotten.
    DimenMaterialManager* materials = Materials();
    if (edited_ && (!materials || !materials->swatches().lists(edited_)))
        edited_ = nullptr;
    return edited_;
}

MaterialX* DimenMaterialEditorTab::editedMaterial()
{
    DimenMaterialStyle* s = editedSwatch();
    // Null means that no swatch is edited or that the swatch has lost its material.
    return s ? static_cast<MaterialX*>(s->item()) : nullptr;
}

int DimenMaterialEditorTab::firstRow()
{
    return scrollBar_ ? scrollBar_->pos() : 0;
}

void DimenMaterialEditorTab::setFirstRow(int row)
{
    // The rows are counted again before the position is set, so that it is set against the grid's
    // present size.
    updateScrollRange();
    scrollBar_->setPos(row);
    scrollBar_->applyRange();
    refreshMaterialBin(true, false);
}

void DimenMaterialEditorTab::openMaterial(DimenSwatch* swatch)
{
    // The tag is checked because the cast below does not check the type. A null swatch passes and
    // starts a new material.
    if (swatch && std::strcmp(swatch->typeTag(), "DimenMaterialStyle") != 0)
        return;
    editMaterial(static_cast<DimenMaterialStyle*>(swatch));
}

void DimenMaterialEditorTab::reopenMaterial()
{
    if (!editedSwatch() || !edited_->item()) {
        // With edited_ cleared, editMaterial has no old swatch to leave, so it does not offer to
        // keep one whose material is gone.
        edited_ = nullptr;
        startNewMaterial();
        return;
    }
    // Only the dock and the controls are filled again. The steps for leaving a swatch, including
    // the offer to keep it, do not run.
    editDock_->setSwatch(edited_, true);
    selectMapSlot(nullptr);
    updateControls();
}

void DimenMaterialEditorTab::editMaterial(DimenMaterialStyle* swatch)
{
    DimenMaterialManager* materials = Materials();
    editedSwatch();
    // A swatch with the name of the edited one counts as the same: the old one is not left, the
    // new one is not taken, and only the controls are shown again.
    const bool sameName = swatch && edited_ && std::strcmp(swatch->name(), edited_->name()) == 0;
    if (edited_ && swatch != edited_ && !sameName) {
        SceneItem* old = edited_->item();
        // An unchanged material is left without a question. A changed one is offered for keeping,
        // and its built-in mark is taken off only if it was not kept and has no row in the bin.
        if (pristine_) {
            if (old)
                old->setBuiltIn(false);
        } else {
            const bool kept = materials && materials->offerToKeepMaterial(edited_);
            if (!kept && edited_->binRow() == -1 && old)
                old->setBuiltIn(false);
        }
    }
    if (!swatch) {
        SceneX* scene = CurrentScene();
        if (!scene || !materials)
            return;
        char name[256];
        SuggestUniqueName(scene, "New Material.", name, nullptr);
        // The new material is built from "defaultMtl" when the scene has it, and from the
        // constructor's own values otherwise.
        MaterialX* fallback = static_cast<MaterialX*>(scene->findMaterial("defaultMtl"));
        MaterialX* made = fallback ? new (std::nothrow) MaterialX(scene, name, fallback)
                                   : new (std::nothrow) MaterialX(scene, name);
        if (!made)
            ThrowOutOfMemory();
        // The new material waits off the bin until its first change: one never edited is neither
        // shown in the bin nor written to the library.
        edited_ = materials->addMaterialSwatch(made);
        pristine_ = true;
        placeAtFirstChange_ = true;
    } else if (swatch != edited_ && !sameName) {
        placeAtFirstChange_ = false;
        SceneX* scene = CurrentScene();
        MaterialX* fallback = scene ? static_cast<MaterialX*>(scene->findMaterial("defaultMtl")) : nullptr;
        MaterialX* m = static_cast<MaterialX*>(swatch->item());
        // A material that differs from "defaultMtl", or cannot be compared with it, counts as
        // changed from the start, so that leaving it later offers to keep it.
        if (!m || !fallback || !m->equals(fallback))
            pristine_ = false;
        edited_ = swatch;
    }
    // The edited material carries the built-in mark while it is open; the leaving steps above take
    // it off again.
    if (edited_ && edited_->item())
        edited_->item()->setBuiltIn(true);
    editDock_->setSwatch(edited_, true);
    selectMapSlot(nullptr);
    updateControls();
}

void DimenMaterialEditorTab::startNewMaterial()
{
    editMaterial(nullptr);
    refreshMaterialBin(true, false);
}

void DimenMaterialEditorTab::clearEditedMaterial()
{
    // This only lets go of the swatch. It is not removed from the grid, and the leaving steps of
    // editMaterial do not run.
    edited_ = nullptr;
    pristine_ = true;
    placeAtFirstChange_ = false;
    editDock_->setSwatch(nullptr, false);
    selectMapSlot(nullptr);
}

void DimenMaterialEditorTab::updateControls()
{
    if (!editedSwatch())
        return;
    nameField_->setText(edited_->name());
    nameField_->redraw();
    sliders_[0]->setValue1(edited_->highlightSharpness());
    // The slider runs from 0 to 100 and the material holds a hundredth of that: 0.35 shows as 35,
    // and onCommand divides by 100 on the way back.
    sliders_[1]->setValue1(edited_->highlightBrightness() * 100.0);
    sliders_[2]->setValue1(edited_->bumpiness());
    sliders_[3]->setValue1(edited_->transparency());
    sliders_[4]->setValue1(edited_->reflectivity());
    // Only materials drawn as lines have options.
    const int style = edited_->style();
    commandMenu_->setItemEnabledByValue(kMaterialOptions,
                                        style == MaterialWireframe || style == MaterialHiddenLine);
    qrColor colour;
    edited_->diffuseColor(colour);
    colour_->setColor(colour);
    for (int row = 0; row < kMapRows; ++row) {
        // The specular row has no well, so it is passed over and its menu is left as it stands.
        if (!wells_[row])
            continue;
        const int slot = kRowSlot[row];
        showMapSlot(edited_->mapFileName(slot), edited_->mapThumbnail(slot), wells_[row], checks_[row],
                    menus_[row], edited_->mapEnabled(slot));
    }
    // Filling the controls also drops the map row selection, so Clear Map and Texture Options find
    // no row until a well is clicked again.
    selectMapSlot(nullptr);
}

// Shows one map on its row and returns the state given to the check box. A path that begins with a
// bar names a layer map: "|ExtMap3" gives the digits "3", and the menu is searched for "Layer Map
// 3". If it is there, it is selected and the layer picture goes into the well. For another path,
// or none, the menu goes back to its first item and the well gets the thumbnail.
bool DimenMaterialEditorTab::showMapSlot(const char* path, qrBitmap* thumbnail, qrPictureWell* well,
                                         qrCheckBox* check, qrPopupMenu* menu, bool enabled)
{
    qrBitmap* picture = thumbnail;
    qrBitmap layerPicture(kLayerMapBitmap);
    if (path && path[0] == '|') {
        static const char kPrefix[] = "|ExtMap";
        // sizeof counts the closing zero, so one is taken off: n is 7, and path + n is the first
        // digit.
        const size_t n = sizeof kPrefix - 1;
        char digits[64] = "";
        int found = -1;
        if (std::strncmp(path, kPrefix, n) == 0 && std::strlen(path) > n) {
            std::snprintf(digits, sizeof digits, "%s", path + n);
            char entry[96];
            std::snprintf(entry, sizeof entry, "Layer Map %s", digits);
            for (int i = 0; i < menu->count(); ++i) {
                char name[256] = "";
                if (menu->itemName(i, name) && strcasecmp(name, entry) == 0) {
                    found = i;
                    break;
                }
            }
        }
        // Item 0 is "No Layer Map", so both 0 and -1 mean that the layer map is not in the menu.
        // The caption still shows the digits then, but the check box is cleared; the material
        // itself is not changed here.
        menu->selectIndex(found > 0 ? found : 0);
        menu->setCaption(digits, false, false);
        if (found > 0)
            picture = &layerPicture;
        else
            enabled = false;
    } else {
        menu->setCaption("-", false, false);
        menu->selectIndex(0);
    }
    if (enabled)
        check->check();
    else
        check->uncheck();
    well->setImage(path, picture);
    return enabled;
}

void DimenMaterialEditorTab::selectMapSlot(qrPictureWell* well)
{
    // At most one well ends up selected, and one without a picture is never selected. A null
    // argument deselects them all.
    for (qrPictureWell* w : wells_)
        if (w)
            w->setSelected(w == well && w->picture() != nullptr);
}

void DimenMaterialEditorTab::updateScrollRange()
{
    DimenMaterialManager* materials = Materials();
    int rows = 0;
    if (materials) {
        materials->swatches().countRows();
        rows = materials->swatches().rows();
    }
    // The last row can scroll up to the middle of the three visible ones: ten rows give 0 to 8,
    // and position 8 shows rows 8 and 9 with an empty row below. Two rows or fewer give no
    // scrolling.
    scrollBar_->setRange(0, rows - 2 > 0 ? rows - 2 : 0);
    scrollBar_->setPageStep(3);
    scrollBar_->applyRange();
}

void DimenMaterialEditorTab::refreshMaterialBin(bool redraw, bool showName)
{
    DimenMaterialManager* materials = Materials();
    if (!materials)
        return;
    // The range is renewed first, so that the position read next belongs to the grid's present
    // size.
    updateScrollRange();
    const int top = scrollBar_->pos();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) {
            DimenSwatchBinControl* cell = cells_.item(5 * r + c);
            // Cells show grid rows counted from the scroll position: at position 4 the cells of
            // row 2 show grid row 6.
            cell->setSwatch(materials->swatches().findAt(top + r, c), redraw);
        }
    if (showName && editedSwatch()) {
        nameField_->setText(edited_->name());
        nameField_->redraw();
    }
}

void DimenMaterialEditorTab::redrawMaterialBin()
{
    // Only the frames are drawn again, which is enough where the selection changed and the
    // thumbnails did not.
    for (int i = 0; i < cells_.count(); ++i)
        cells_.item(i)->redrawFrame();
    editDock_->redrawFrame();
}

void DimenMaterialEditorTab::commitMaterialChange()
{
    if (!editedSwatch())
        return;
    // The thumbnail is marked before any cell is redrawn, so that the cell, the dock and the
    // palette do not go on showing the old one.
    edited_->markThumbnailDirty();
    if (edited_->isPlaced()) {
        // With the bin scrolled to row 2, a swatch at row 3, column 4 gives (3 - 2) * 5 + 4 = 9. A
        // swatch above the visible rows gives at most -5 + 4 = -1 and one below them at least 15,
        // so the range test passes over both.
        const int index = (edited_->binRow() - firstRow()) * 5 + edited_->binColumn();
        if (index >= 0 && index < kCells)
            cells_.item(index)->redraw();
    }
    editDock_->redraw();
    // The palette finds its docks by the material's name, not by the swatch.
    if (DimenMaterialPaletteTab* palette = Palette())
        palette->redrawDocksUsing(edited_->nameRef());
    SaveSwatchFiles(edited_, false);
}

int DimenMaterialEditorTab::rowOfWell(int id)
{
    // The id 10916 gives row 2, and an id outside the group gives -1. The two methods below do the
    // same for the check boxes and the menus.
    return id >= kFirstWell && id < kFirstWell + kMapRows ? id - kFirstWell : -1;
}

int DimenMaterialEditorTab::rowOfCheck(int id)
{
    return id >= kFirstCheck && id < kFirstCheck + kMapRows ? id - kFirstCheck : -1;
}

int DimenMaterialEditorTab::rowOfMenu(int id)
{
    return id >= kFirstMenu && id < kFirstMenu + kMapRows ? id - kFirstMenu : -1;
}

void DimenMaterialEditorTab::layerMapChosen(int row, int value)
{
    if (!wells_[row] || !edited_)
        return;
    const int slot = kRowSlot[row];
    // Value 1 is "No Layer Map" and layer map n has the value n + 1. Value 4 therefore stores the
    // path "|ExtMap3" with the caption "3", the form that showMapSlot reads back.
    if (value > 1) {
        const int n = value - 1;
        checks_[row]->check();
        char path[64];
        std::snprintf(path, sizeof path, "%s%d", "|ExtMap", n);
        qrBitmap layerPicture(kLayerMapBitmap);
        edited_->setMap(slot, path, &layerPicture);
        wells_[row]->setImage(path, &layerPicture);
        char title[16];
        std::snprintf(title, sizeof title, "%d", n);
        menus_[row]->setCaption(title, false, false);
    } else {
        checks_[row]->uncheck();
        edited_->setMap(slot, nullptr, nullptr);
        menus_[row]->selectIndex(0);
        menus_[row]->setCaption("-", false, false);
        wells_[row]->setImage(nullptr, nullptr);
    }
    selectMapSlot(nullptr);
    // The check box was set in both branches above, so the map's enabled state follows the choice.
    edited_->setMapEnabled(slot, checks_[row]->isChecked());
}

void DimenMaterialEditorTab::pictureChosen(int row)
{
    // The row is -1 when the notification did not name one of the page's wells.
    if (row < 0 || !wells_[row] || !edited_)
        return;
    const int slot = kRowSlot[row];
    qrPictureWell* well = wells_[row];
    if (well->picture()) {
        checks_[row]->check();
        const FilePath* path = well->path();
        edited_->setMap(slot, path ? path->cStr() : nullptr, well->picture());
        edited_->setMapEnabled(slot, checks_[row]->isChecked());
        selectMapSlot(well);
        // The picture takes the place of a layer map in the same slot, so the menu goes back to
        // its first item.
        menus_[row]->selectIndex(0);
        menus_[row]->setCaption("-", false, false);
    } else {
        checks_[row]->uncheck();
        edited_->setMap(slot, nullptr, nullptr);
        edited_->setMapEnabled(slot, false);
        selectMapSlot(nullptr);
    }
    updateControls();
}

void DimenMaterialEditorTab::renameEdited()
{
    if (!edited_)
        return;
    char text[256] = "";
    nameField_->getText(text);
    const SwatchRenameResult result = RenameSwatchAndFile(edited_, kNameLibraryMaterials, text);
    // After a refusal the focus returns to the field and the typed text stays there for
    // correction.
    if (result == kSwatchNameRefused)
        nameField_->takeFocus(0);
    if (result == kSwatchNameUnchanged || result == kSwatchNameRefused)
        return;
    // The field is filled from the swatch again, so that it shows the name the material now has
    // and not merely what was typed.
    nameField_->setText(edited_->name());
    nameField_->redraw();
}

bool DimenMaterialEditorTab::onCommand(qrEvent& event)
{
    const int id = event.id();
    const int value = event.value();
    bool restyle = false;
    // A command counts as a change to the material unless its branch says otherwise. Branches that
    // only select, scroll or rename, or that do their own saving, clear this flag and so pass by
    // the commit at the end.
    bool committed = true;
    DimenMaterialManager* materials = Materials();
    // Called for its effect: it clears edited_ if the grid no longer lists the swatch, so the
    // branches below can use the pointer directly.
    editedSwatch();

    if (id == kEditDockId || (id >= kFirstCell && id < kFirstCell + kCells)) {
        DimenSwatchBinControl* cell = id == kEditDockId ? editDock_ : cells_.item(id - kFirstCell);
        // A click in the bin or the dock only selects, with the shift state passed on. It does not
        // change which material is edited.
        if (materials && cell->swatch())
            materials->swatches().select(static_cast<DimenMaterialStyle*>(cell->swatch()), event.shift());
        redrawMaterialBin();
        if (DimenMaterialPaletteTab* palette = Palette())
            palette->redrawDocks();
        return false;
    }
    if (id >= kFirstCell + kCells && id < kFirstCell + 100)
        return false;
    // Without an edited material only the scroll bar and the command menu go on working; the menu
    // must, since New Material is chosen there.
    if (!edited_ && id != kScrollBarId && id != kCommandMenu)
        return false;

    if (id >= kSharpness && id <= kReflectivity) {
        // Undo is asked for on the event that starts a drag and not on the moves that follow, so a
        // drag does not record a step for each move.
        const bool undo = value == kSliderDragStart;
        const double v = sliders_[id - kSharpness]->value1();
        switch (id - kSharpness) {
        case 0: edited_->setHighlightSharpness(v, undo); break;
        case 1: edited_->setHighlightBrightness(v / 100.0, undo); break;
        case 2: edited_->setBumpiness(v, undo); break;
        case 3: edited_->setTransparency(v, undo); break;
        default: edited_->setReflectivity(v, undo); break;
        }
    } else if (id == kCommandMenu) {
        // materialCommand saves and refreshes by itself. The menu then returns to its first item,
        // ready for the next command.
        materialCommand(event);
        commandMenu_->selectIndex(0);
        committed = false;
    } else if (id == kColour || id == kDropper) {
        edited_->setDiffuseColor(colour_->color());
    } else if (rowOfWell(id) >= 0) {
        qrPictureWell* well = wells_[rowOfWell(id)];
        if (well && well->picture())
            selectMapSlot(well);
        committed = false;
    } else if (rowOfCheck(id) >= 0) {
        const int row = rowOfCheck(id);
        if (checks_[row])
            edited_->setMapEnabled(kRowSlot[row], checks_[row]->isChecked());
    } else if (id == kScrollBarId) {
        FollowScrollEvent(scrollBar_, event.kind(), value);
        refreshMaterialBin(true, false);
        committed = false;
    } else if (id == kNameId) {
        // A rename is not committed as a change, so a new material that has only been renamed
        // stays off the bin.
        if (value == kNameCommitted)
            renameEdited();
        committed = false;
    } else if (rowOfMenu(id) >= 0) {
        const int row = rowOfMenu(id);
        if (wells_[row]) {
            layerMapChosen(row, value);
        } else {
            // The specular row has its menu only: a choice there changes nothing, and the
            // menu goes back to "No Layer Map" so that it shows no map the material lacks.
            menus_[row]->selectIndex(0);
            menus_[row]->setCaption("-", false, false);
            committed = false;
        }
    } else if (id >= kFirstTextureOptions && id < kFirstTextureOptions + kMapRows) {
        openTextureOptions(id - kFirstTextureOptions);
    } else if (id == kMaterialOptions) {
        openMaterialOptions();
    } else if (id >= kFirstStyle && id <= kLastStyle) {
        const int style = id - kFirstStyle;
        // This is tested before setStyle, while style() still gives the old value, so that a
        // change away from style 2 counts as well as one to it.
        restyle = edited_->style() == 2 || style == 2;
        edited_->setStyle(style);
        updateControls();
    } else if (id == kPictureWellChanged) {
        // For this notification the well's id is in the event's value, not in its id.
        pictureChosen(rowOfWell(value));
    } else if (id == 0) {
        committed = false;
    }

    if (restyle && edited_) {
        if (SceneX* scene = CurrentScene())
            for (int i = 0; i < scene->objectCount(); ++i) {
                // Scene entries of other kinds are passed over before the cast to SceneObject.
                SceneNode* node = scene->object(i);
                if (!node || node->kind() != kItemObject)
                    continue;
                SceneObject* o = static_cast<SceneObject*>(node);
                bool names = false;
                // The search ends at the first reference to the edited material, so an object
                // using it several times is invalidated once. A null reference does not match.
                for (int k = 0; o && k < o->materialCount(true) && !names; ++k) {
                    NameRef* ref = o->materialRef(k, true);
                    names = ref && *ref == edited_->nameRef();
                }
                if (names)
                    o->invalidate(1);
            }
    }
    if (committed && edited_) {
        // From here on leaving the material offers to keep it.
        pristine_ = false;
        if (placeAtFirstChange_) {
            // The new material's first change puts it in the bin, where it is saved.
            placeAtFirstChange_ = false;
            // The swatch may already have been placed by Save Material To Bin. Placing comes
            // before the commit, so that the commit finds the swatch's cell and redraws it.
            if (!edited_->isPlaced() && Materials()) {
                Materials()->swatches().place(edited_, kSwatchUnplaced, kSwatchUnplaced);
                refreshMaterialBin(true, false);
            }
        }
        commitMaterialChange();
    }
    return false;
}

void DimenMaterialEditorTab::openTextureOptions(int row)
{
    // The specular slot has no row on the page, so its map has no options here either.
    if (row >= 0 && row < kMapRows && wells_[row] && editedSwatch())
        OpenTextureOptions(edited_->map(kRowSlot[row]));
}

void DimenMaterialEditorTab::openMaterialOptions()
{
    OpenMaterialOptions(editedMaterial(), this);
    // The dialog works on the material directly, so the controls are read from it again.
    updateControls();
}

void DimenMaterialEditorTab::materialCommand(qrEvent& event)
{
    DimenMaterialManager* materials = Materials();
    editedSwatch();
    // The event's value wins when it is one of the menu's commands; otherwise the menu's own value
    // is used.
    int chosen = commandMenu_->value();
    if ((event.value() >= kNewMaterial && event.value() <= kTextureOptionsItem) ||
        event.value() == kMaterialOptions)
        chosen = event.value();
    switch (chosen) {
    // The edited material is left in the usual way first, with the offer to keep it if it was
    // changed.
    case kNewMaterial: editMaterial(nullptr); break;
    case kDuplicateMaterial:
        // A swatch whose material is gone is not duplicated.
        if (materials && edited_ && edited_->item())
            if (DimenMaterialStyle* copy = materials->swatches().duplicate(edited_, false))
                editMaterial(copy);
        break;
    case kSaveToBin:
        // With nothing to place, or a swatch already in the bin, the command ends without saving.
        if (!edited_ || edited_->isPlaced() || !materials)
            return;
        materials->swatches().place(edited_, kSwatchUnplaced, kSwatchUnplaced);
        refreshMaterialBin(true, false);
        break;
    case kClearMap:
        // One well at most is selected, so the loop clears that row's map and stops. If no well is
        // selected, no map is cleared.
        for (int row = 0; row < kMapRows && edited_; ++row) {
            if (!wells_[row] || !wells_[row]->isSelected())
                continue;
            const int slot = kRowSlot[row];
            edited_->setMap(slot, nullptr, nullptr);
            edited_->setMapEnabled(slot, false);
            // The row is shown from the material again, now without a map, which also resets its
            // menu and check box.
            showMapSlot(edited_->mapFileName(slot), edited_->mapThumbnail(slot), wells_[row], checks_[row],
                        menus_[row], edited_->mapEnabled(slot));
            break;
        }
        selectMapSlot(nullptr);
        commitMaterialChange();
        break;
    case kTextureOptionsItem:
        // The options of the selected map row, as Clear Map picks its row.
        for (int row = 0; row < kMapRows; ++row)
            if (wells_[row] && wells_[row]->isSelected()) {
                openTextureOptions(row);
                break;
            }
        break;
    case kMaterialOptions: openMaterialOptions(); break;
    default: return;
    }
    // This is reached by the commands that did not return above. edited_ may be another swatch by
    // now: after New Material or a duplicate it is the new one that is saved.
    if (edited_)
        SaveSwatchFiles(edited_, false);
    refreshMaterialBin(true, false);
}

void DimenMaterialEditorTab::loadLibrary(bool replace)
{
    DimenMaterialManager* materials = Materials();
    if (!materials)
        return;
    // The question comes up only if a placed swatch would be lost; with an empty bin the library
    // is replaced at once.
    if (replace) {
        bool placed = false;
        for (int i = 0; i < materials->swatches().count() && !placed; ++i)
            placed = materials->swatches().at(i)->isPlaced();
        if (placed) {
            EditorApp* app = theApp();
            // The cast gives both branches of the conditional a common type, as the pane and this
            // page are different classes.
            qrWindow* owner = app && app->setUpPane ? static_cast<qrWindow*>(app->setUpPane) : this;
            const int answer = AlertDialog(owner, kKeepUsedQuestion, "Yes", "No", "Cancel", 0, nullptr);
            // 1 is Yes and 2 is No. Other answers stop the load before a swatch is removed.
            if (answer != 1 && answer != 2)
                return;
            if (answer == 1) {
                // Yes selects the swatches the scene does not use, removes the selected ones and
                // closes the gaps. The library is then appended, because replacing would also take
                // away the swatches just kept.
                materials->selectUnusedSwatches();
                materials->removeSwatches(true, true);
                materials->swatches().pack();
                replace = false;
            }
        }
    }
    if (ReadChosenLibrary(6, "Select Material Library",
                          [&](File* file) { materials->loadLibrary(file, replace); }))
        refreshMaterialBin(true, false);
}

void DimenMaterialEditorTab::saveLibrary()
{
    if (DimenMaterialManager* materials = Materials())
        WriteChosenLibrary(6, "Save Materials Library", [&](File* file) { materials->saveLibrary(file); });
}

void DimenMaterialEditorTab::libraryCommand(qrEvent& event)
{
    DimenMaterialManager* materials = Materials();
    if (!materials)
        return;
    switch (event.value()) {
    case kDuplicateSelected: {
        // The first function leaves out swatches whose material is gone, and the second saves each
        // copy as it is made.
        materials->swatches().duplicateSelected([](DimenMaterialStyle* s) { return s->item() != nullptr; },
                                                [](DimenMaterialStyle* copy) { SaveSwatchFiles(copy, false); });
        refreshMaterialBin(true, false);
        break;
    }
    case kSelectUnused:
        materials->selectUnusedSwatches();
        redrawMaterialBin();
        if (DimenMaterialPaletteTab* palette = Palette())
            palette->redrawDocks();
        break;
    case kDeleteSelected:
        // The first argument limits the removal to selected swatches; Clear Bin below passes false
        // and removes them regardless of the selection.
        if (AskDeleteSwatches(this))
            materials->removeSwatches(true, true);
        break;
    case kLoadReplacing: loadLibrary(true); break;
    case kLoadAppending: loadLibrary(false); break;
    case kSaveBin: saveLibrary(); break;
    case kClearBin:
        // Declining returns before the Alt test, so the other libraries are left alone as well.
        if (!AskDeleteSwatches(this))
            return;
        materials->removeSwatches(false, true);
        refreshMaterialBin(true, false);
        // With Alt held, the object style, light and lighting style libraries are cleared too.
        if (event.alt())
            ClearSwatchLibraries(kClearObjectStyleLibrary | kClearLightLibrary | kClearLightingStyleLibrary);
        break;
    default: break;
    }
}

void DimenMaterialEditorTab::resetLayerMapMenus()
{
    for (qrPopupMenu* menu : menus_) {
        menu->clear();
        // This item has the value 1, which layerMapChosen takes as no map, and it has to stay at
        // index 0, where showMapSlot and the resets expect it.
        menu->addItem("No Layer Map", 1);
        menu->selectIndex(0);
        menu->setCaption("-", false, false);
    }
}

void DimenMaterialEditorTab::addLayerMapEntry(int n)
{
    char entry[64];
    std::snprintf(entry, sizeof entry, "Layer Map %d", n);
    // The value is one above the number because 1 is taken by "No Layer Map": "Layer Map 1" has
    // the value 2. Every row's menu gets the entry, the specular one included.
    for (qrPopupMenu* menu : menus_)
        menu->addItem(entry, n + 1);
}

void DimenMaterialEditorTab::addLayerMapEntry(const char* entry)
{
    static const char kPrefix[] = "Layer Map ";
    if (!entry || std::strncmp(entry, kPrefix, sizeof kPrefix - 1) != 0)
        return;
    char* end = nullptr;
    const long n = std::strtol(entry + sizeof kPrefix - 1, &end, 10);
    // The number must run to the end of the text and lie between 1 and 99999. "Layer Map 12" adds
    // entry 12, while "Layer Map 12b" and a bare "Layer Map " add nothing.
    if (end && *end == 0 && n > 0 && n < 100000)
        addLayerMapEntry(static_cast<int>(n));
}

int DimenMaterialEditorTab::layerMapEntries()
{
    // The "No Layer Map" item is not counted: four items mean three layer maps. The first menu can
    // speak for the rest because they are filled alike.
    return menus_[0] ? menus_[0]->count() - 1 : 0;
}

bool DimenMaterialEditorTab::onMouseDown(qrEvent&)
{
    // A press that reaches the page itself drops the map row selection, so Clear Map and Texture
    // Options then have no row to work on. The edited material stays open.
    selectMapSlot(nullptr);
    if (DimenMaterialManager* materials = Materials())
        materials->swatches().select(nullptr, false);
    redrawMaterialBin();
    if (DimenMaterialPaletteTab* palette = Palette())
        palette->redrawDocks();
    return false;
}

void DimenMaterialEditorTab::show()
{
    DimenTabBase::show();
    invalidate();
}
