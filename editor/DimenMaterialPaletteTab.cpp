/*
 * Shows the current object's six material slots as swatch docks and writes dock changes back to
 * the selected objects. refreshDocks carries materials from the object manager into the docks,
 * while applyDock carries them the other way by swatch name; assignDockMaterial and dockChanged
 * both end there. Which docks are selected is not kept here but read from the swatches, so a click
 * changes the material manager's selection and then redraws both the docks and the material
 * editor's bin. The managers are fetched from the current document at each call and may be null.
 */
#include "editor/DimenMaterialPaletteTab.h"

#include <cstring>
#include <new>

#include "core/errors.h"
#include "document/DocumentContext.h"
#include "document/Managers.h"
#include "document/SwatchKinds.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/DimenSwatchBinControl.h"
#include "editor/DimenSwatchTabViews.h"
#include "editor/DimenTabPages.h"
#include "editor/EditorApp.h"
#include "objects/ObjectP.h"
#include "objects/SceneObject.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrEvent.h"

namespace {

// refreshDocks turns this name into an empty dock and applyDock turns an empty dock back into this
// name, so both directions must use the same text.
const char kDefaultMaterial[] = "defaultMtl";
// The badges' pictures, dock 1 to 6.
const int kBadgeBitmaps[DimenMaterialPaletteTab::kDocks] = {185, 181, 182, 183, 184, 180};
// Interface text 239.
const char kSwapRefused[] = "Primary and secondary materials must be selected in the palette for swapping.";

// Null when there is no current document, so callers test the result before using it.
DimenObjectManager* Objects()
{
    DocumentContext* c = CurrentDocument();
    return c ? c->objectManager : nullptr;
}

DimenMaterialManager* Materials()
{
    DocumentContext* c = CurrentDocument();
    return c ? c->materialManager : nullptr;
}

// How many docks a primitive of the type shows.
int PrimitiveDocks(int type)
{
    switch (type) {
    case PrimitiveCube: return 6;
    case PrimitiveCylinder: return 3;
    case PrimitiveCone: return 2;
    case PrimitivePyramid3: return 4;
    case PrimitivePyramid4: return 5;
    // The smallest count is 1, so dock 0 stays visible whatever the primitive's type.
    default: return 1;
    }
}

}  // namespace

DimenMaterialPaletteTab::DimenMaterialPaletteTab(const qrRect& frame, qrWindow* parent)
    : DimenTabBase(&frame, parent)
{
    // Three docks to a row, 99 apart across and 68 down: for i = 4 the column is 1 and the row is
    // 1, which puts the corner at (112, 74).
    for (int i = 0; i < kDocks; ++i) {
        const int x = 13 + 99 * (i % 3), y = 6 + 68 * (i / 3);
        const qrRect dockFrame(x, y, x + 60, y + 60);
        docks_[i] = new (std::nothrow)
            DimenSwatchBinControl(&dockFrame, this, kFirstDockId + i, kMaterialBin, true, true, false, true);
        if (!docks_[i])
            ThrowOutOfMemory();
    }
    for (int i = 0; i < kDocks; ++i) {
        // The steps match those of the docks, so each badge keeps its place beside its own: dock 0
        // ends at x = 73 and its badge starts at x = 80.
        const int x = 80 + 99 * (i % 3), y = 50 + 68 * (i / 3);
        badges_[i] = new (std::nothrow) qrBitmapButton(qrRect(x, y, x + 13, y + 13), this, kFirstBadgeId + i, 2);
        if (!badges_[i])
            ThrowOutOfMemory();
        badges_[i]->setNormalBitmap(kBadgeBitmaps[i]);
    }
    // Comes after the controls are made, so that no views are registered for a page whose docks
    // are still null.
    SetSwatchViews(EditorSwatchTabViews());
}

DimenMaterialPaletteTab::~DimenMaterialPaletteTab()
{
    // The registration is withdrawn only while it is still the one made by the constructor; other
    // views set since then stay in place.
    if (SwatchViews() == EditorSwatchTabViews())
        SetSwatchViews(nullptr);
    for (int i = 0; i < kDocks; ++i) {
        delete docks_[i];
        delete badges_[i];
    }
}

// Gives null both for an empty dock and for a number outside 0 to 5. The unchecked cast relies on
// the docks holding material swatches only, which is why assignDockMaterial tests the type tag.
DimenMaterialStyle* DimenMaterialPaletteTab::dockSwatch(int dock)
{
    DimenSwatchBinControl* cell = this->dock(dock);
    return cell ? static_cast<DimenMaterialStyle*>(cell->swatch()) : nullptr;
}

void DimenMaterialPaletteTab::requestPreviewRedraw()
{
    DimenSetUpPane* pane = AppSetUpPane();
    if (pane && pane->previewController())
        pane->previewController()->requestPreviewRedraw();
}

void DimenMaterialPaletteTab::redrawMaterialBin()
{
    DimenSetUpPane* pane = AppSetUpPane();
    if (pane && pane->materialEditorTab())
        pane->materialEditorTab()->redrawMaterialBin();
}

// Fills all six docks first and only then decides which to show, so a hidden dock still holds its
// slot's swatch. Without a current object the docks are emptied and all six are shown.
void DimenMaterialPaletteTab::refreshDocks()
{
    DimenObjectManager* objects = Objects();
    DimenMaterialManager* materials = Materials();
    SceneObject* current = objects ? objects->currentObject() : nullptr;
    for (int i = 0; i < kDocks; ++i) {
        NameRef* ref = current && objects ? objects->currentDockMaterial(i) : nullptr;
        SceneItem* material = ref ? static_cast<SceneItem*>(ref->object()) : nullptr;
        DimenMaterialStyle* shown = nullptr;
        if (material && std::strcmp(material->name(), kDefaultMaterial) != 0 && materials) {
            // Searching first keeps a refresh from adding a second swatch for a material that
            // already has one, such as a material used in two slots.
            shown = materials->swatches().findByName(material->nameRef());
            if (!shown)
                shown = materials->addMaterialSwatch(material);
        }
        docks_[i]->setSwatch(shown, true);
    }
    DimenSetUpPane* pane = AppSetUpPane();
    const bool palette = pane && pane->paletteCheckBox() && pane->paletteCheckBox()->isChecked();
    int shownDocks = kDocks;
    // The tag test is what makes the cast to ObjectP below valid. A cylinder then shows docks 0 to
    // 2; any other kind of object keeps all six.
    const bool primitive = palette && current && std::strcmp(current->typeTag(), "ObjectP") == 0;
    if (primitive)
        shownDocks = PrimitiveDocks(static_cast<ObjectP*>(current)->primitiveType());
    for (int i = 0; i < kDocks; ++i) {
        if (i < shownDocks) {
            docks_[i]->show();
            badges_[i]->show();
        } else {
            docks_[i]->hide();
            badges_[i]->hide();
        }
    }
    if (primitive) {
        hide();
        show();
    }
}

void DimenMaterialPaletteTab::assignDockMaterial(int dock, DimenSwatch* swatch)
{
    DimenSwatchBinControl* cell = this->dock(dock);
    if (!cell || (swatch && std::strcmp(swatch->typeTag(), "DimenMaterialStyle") != 0))
        return;
    // The dock must hold the swatch before applyDock runs, because applyDock is given only the
    // number and reads the swatch back from the dock.
    cell->setSwatch(swatch, true);
    applyDock(dock);
}

void DimenMaterialPaletteTab::dockChanged(int controlId)
{
    // Dock ids are consecutive: 10803 gives dock 2. An id of no dock gives a number out of range,
    // which applyDock ignores.
    applyDock(controlId - kFirstDockId);
}

void DimenMaterialPaletteTab::applyDock(int dock)
{
    if (dock < 0 || dock >= kDocks)
        return;
    DimenObjectManager* objects = Objects();
    DimenMaterialStyle* swatch = dockSwatch(dock);
    if (objects)
        objects->setDockMaterialOnSelection(dock, swatch ? swatch->name() : kDefaultMaterial);
    requestPreviewRedraw();
}

// Compares the object's slots and not the docks, so a material counts even when its dock is
// hidden.
bool DimenMaterialPaletteTab::usesMaterial(const NameRef& material)
{
    DimenObjectManager* objects = Objects();
    if (!objects || !objects->currentObject())
        return false;
    for (int i = 0; i < kDocks; ++i) {
        NameRef* ref = objects->currentDockMaterial(i);
        if (ref && *ref == material)
            return true;
    }
    return false;
}

void DimenMaterialPaletteTab::redrawDocksUsing(const NameRef& material)
{
    DimenObjectManager* objects = Objects();
    if (!objects || !objects->currentObject())
        return;
    bool matched = false;
    for (int i = 0; i < kDocks; ++i) {
        NameRef* ref = objects->currentDockMaterial(i);
        if (ref && *ref == material) {
            docks_[i]->redraw();
            matched = true;
        }
    }
    if (matched)
        requestPreviewRedraw();
}

void DimenMaterialPaletteTab::redrawDocks()
{
    for (DimenSwatchBinControl* d : docks_)
        d->redrawFrame();
}

void DimenMaterialPaletteTab::swapPrimaryAndSecondary()
{
    int primary = -1, secondary = -1;
    for (int i = 0; i < kDocks && (primary < 0 || secondary < 0); ++i) {
        DimenMaterialStyle* s = dockSwatch(i);
        if (!s)
            continue;
        if (s->selectionState() == 1)
            primary = i;
        else if (s->selectionState() == 2)
            secondary = i;
    }
    if (primary < 0 || secondary < 0) {
        AlertDialog(AppSetUpPane(), kSwapRefused, "Ok", nullptr, nullptr, 0, nullptr);
        return;
    }
    // Both swatches are read before either dock is written; reading the second after the first
    // assignment would leave the same material in both docks.
    DimenMaterialStyle* first = dockSwatch(primary);
    DimenMaterialStyle* second = dockSwatch(secondary);
    assignDockMaterial(primary, second);
    assignDockMaterial(secondary, first);
}

void DimenMaterialPaletteTab::clearSelectedDocks()
{
    DimenObjectManager* objects = Objects();
    for (int i = 0; i < kDocks; ++i) {
        DimenMaterialStyle* s = dockSwatch(i);
        if (s && s->selectionState() != 0 && objects)
            objects->setDockMaterialOnSelection(i, kDefaultMaterial);
    }
    // The loop above picks its docks by selection state, so deselecting has to wait until it is
    // done.
    if (DimenMaterialManager* materials = Materials())
        materials->swatches().deselectAll();
    // The slots were changed without touching the docks, so the docks are filled again from the
    // object.
    refreshDocks();
    redrawMaterialBin();
    requestPreviewRedraw();
}

bool DimenMaterialPaletteTab::onCommand(qrEvent& event)
{
    const int id = event.id();
    // The ids from 10801 to 10806 pass; badge ids begin at 10807 and are left alone.
    if (id < kFirstDockId || id >= kFirstDockId + kDocks)
        return false;
    DimenMaterialManager* materials = Materials();
    DimenMaterialStyle* s = dockSwatch(id - kFirstDockId);
    // An empty dock has nothing to select, so a click on it leaves the selection as it is.
    if (materials && s)
        materials->swatches().select(s, event.shift());
    redrawDocks();
    redrawMaterialBin();
    return false;
}

bool DimenMaterialPaletteTab::onMouseDown(qrEvent&)
{
    if (DimenMaterialManager* materials = Materials())
        materials->swatches().select(nullptr, false);
    redrawDocks();
    redrawMaterialBin();
    return false;
}

void DimenMaterialPaletteTab::show()
{
    DimenTabBase::show();
    invalidate();
}
