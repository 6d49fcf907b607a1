/*
 * Forwards the managers' requests to the pages of the set-up pane. The pane and page are looked up
 * again on each call and never stored, so pages may come and go between calls; when one is absent,
 * a request does nothing and a query returns null, false or a stored scroll position. The only
 * state is scroll_, indexed 0 object styles, 1 materials, 2 lights, 3 lighting styles. Entries 0
 * and 1 serve only while their page is absent.
 */
#include "editor/DimenSwatchTabViews.h"

#include "document/DocumentContext.h"
#include "document/Managers.h"
#include "editor/DimenMaterialEditorTab.h"
#include "editor/DimenMaterialPaletteTab.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/DimenTabPages.h"
#include "editor/EditorApp.h"
#include "toolkit/qrEvent.h"

namespace {

// The material editor's place in the pane's object tab strip.
constexpr int kMaterialEditorTabIndex = 1;

}  // namespace

// The instance is made on the first call and lives until the program ends; callers must not delete
// it.
DimenSwatchTabViews* EditorSwatchTabViews()
{
    static DimenSwatchTabViews views;
    return &views;
}

// Null when there is no pane or the pane has no palette page, so each caller tests the result.
DimenMaterialPaletteTab* DimenSwatchTabViews::paletteTab()
{
    DimenSetUpPane* pane = AppSetUpPane();
    return pane ? pane->materialPaletteTab() : nullptr;
}

DimenMaterialStyle* DimenSwatchTabViews::dockSwatch(int dock)
{
    DimenMaterialPaletteTab* tab = paletteTab();
    return tab ? tab->dockSwatch(dock) : nullptr;
}

void DimenSwatchTabViews::assignDockMaterial(int dock, DimenMaterialStyle* swatch)
{
    if (DimenMaterialPaletteTab* tab = paletteTab())
        tab->assignDockMaterial(dock, swatch);
}

void DimenSwatchTabViews::refreshDocks()
{
    if (DimenMaterialPaletteTab* tab = paletteTab())
        tab->refreshDocks();
}

void DimenSwatchTabViews::swapDockMaterials()
{
    if (DimenMaterialPaletteTab* tab = paletteTab())
        tab->swapPrimaryAndSecondary();
}

void DimenSwatchTabViews::clearSelectedDocks()
{
    if (DimenMaterialPaletteTab* tab = paletteTab())
        tab->clearSelectedDocks();
}

void DimenSwatchTabViews::redrawPalette()
{
    if (DimenMaterialPaletteTab* tab = paletteTab())
        tab->redrawDocks();
}

DimenMaterialEditorTab* DimenSwatchTabViews::editorTab()
{
    DimenSetUpPane* pane = AppSetUpPane();
    return pane ? pane->materialEditorTab() : nullptr;
}

// Null also stands for a missing editor page, so comparing the result with a real swatch is then
// simply false.
DimenMaterialStyle* DimenSwatchTabViews::editedMaterial()
{
    DimenMaterialEditorTab* tab = editorTab();
    return tab ? tab->editedSwatch() : nullptr;
}

void DimenSwatchTabViews::editMaterial(DimenMaterialStyle* swatch)
{
    if (DimenMaterialEditorTab* tab = editorTab())
        tab->editMaterial(swatch);
}

void DimenSwatchTabViews::clearMaterialEditor()
{
    if (DimenMaterialEditorTab* tab = editorTab())
        tab->clearEditedMaterial();
}

void DimenSwatchTabViews::refreshMaterialBin(bool redraw, bool reselect)
{
    if (DimenMaterialEditorTab* tab = editorTab())
        tab->refreshMaterialBin(redraw, reselect);
}

// Copies the swatch's values into the material being edited; the edited swatch stays the same
// object. Nothing happens without a page, a source or an edited material, or when source and
// target are the same.
void DimenSwatchTabViews::copyIntoEditedMaterial(DimenMaterialStyle* swatch)
{
    DimenMaterialEditorTab* tab = editorTab();
    if (!tab || !swatch || !tab->editedSwatch() || swatch == tab->editedSwatch())
        return;
    // The values go in first, so that the controls show them and the commit takes them up.
    swatch->applyTo(tab->editedSwatch());
    tab->updateControls();
    tab->commitMaterialChange();
}

// The fallback entry is written by setBinScroll only while there is no editor page.
int DimenSwatchTabViews::materialBinFirstRow()
{
    DimenMaterialEditorTab* tab = editorTab();
    return tab ? tab->firstRow() : scroll_[1];
}

void DimenSwatchTabViews::sendCommand(int command, int control, int code)
{
    DimenSetUpPane* pane = AppSetUpPane();
    if (!pane)
        return;
    // For this command the caller's control and code are ignored and the tab's index is sent
    // instead.
    if (command == kShowMaterialEditorCommand) {
        pane->sendEvent(command, kMaterialEditorTabIndex, kEventCommand);
        return;
    }
    // A control of 0 means none was given: control 0 with code 7 sends 7, control 3 with code 7
    // sends 3.
    pane->sendEvent(command, control != 0 ? control : code, kEventCommand);
}

DimenObjectStyleTab* DimenSwatchTabViews::styleTab()
{
    DimenSetUpPane* pane = AppSetUpPane();
    return pane ? pane->objectStyleTab() : nullptr;
}

// Reads the page's firstRow(), not the scrollPosition() that binScroll returns for the same bin.
int DimenSwatchTabViews::objectStyleListFirstRow()
{
    DimenObjectStyleTab* tab = styleTab();
    return tab ? tab->firstRow() : scroll_[0];
}

void DimenSwatchTabViews::refreshStyleBin(bool redraw)
{
    if (DimenObjectStyleTab* tab = styleTab()) {
        // The cells are refilled in either case; the flag adds the repaint, which has to come
        // after the refill.
        tab->refreshStyleBin(redraw);
        if (redraw)
            tab->redrawStyleBin();
    }
}

// Without a page this is false, so a dragging cell then applies its grid thresholds rather than
// those of the list.
bool DimenSwatchTabViews::styleListMode()
{
    DimenObjectStyleTab* tab = styleTab();
    return tab && tab->namesAndNotesMode();
}

void DimenSwatchTabViews::showStyleUpdateMark(int row)
{
    DimenObjectStyleTab* tab = styleTab();
    DocumentContext* c = CurrentDocument();
    // The row is looked up in column 0 of the style list, and the swatch found there is handed to
    // the page.
    if (tab && c && c->objectStyleManager)
        tab->showUpdateButtonFor(c->objectStyleManager->swatches().findAt(row, 0));
}

void DimenSwatchTabViews::refreshLightBin(bool redraw)
{
    DimenSetUpPane* pane = AppSetUpPane();
    if (pane && pane->lightPropertiesTab())
        pane->lightPropertiesTab()->refreshLightBin(redraw);
}

void DimenSwatchTabViews::dropEditedLight()
{
    DimenSetUpPane* pane = AppSetUpPane();
    if (pane && pane->lightPropertiesTab())
        pane->lightPropertiesTab()->clearEditedSwatch();
}

DimenLightStyle* DimenSwatchTabViews::editedLight()
{
    DimenSetUpPane* pane = AppSetUpPane();
    return pane && pane->lightPropertiesTab() ? pane->lightPropertiesTab()->editedSwatch() : nullptr;
}

// Without the lights page nothing is updated, not even the preview, because the light to show
// comes from that page.
void DimenSwatchTabViews::editedLightChanged()
{
    DimenSetUpPane* pane = AppSetUpPane();
    DimenLightsTab* lights = pane ? pane->lightsTab() : nullptr;
    if (!lights)
        return;
    if (pane->lightPropertiesTab())
        pane->lightPropertiesTab()->showLight(lights->currentLight());
    lights->redrawLightViews();
    if (pane->previewController())
        pane->previewController()->requestPreviewRedraw();
}

void DimenSwatchTabViews::refreshLightingStyleBin(bool redraw)
{
    DimenSetUpPane* pane = AppSetUpPane();
    if (!pane || !pane->lightingStylesTab())
        return;
    // The bin is refilled even when no redraw is wanted, so the cells hold the current swatches at
    // their next paint.
    pane->lightingStylesTab()->refillBin();
    if (redraw)
        pane->lightingStylesTab()->redrawCells();
}

void DimenSwatchTabViews::lightsChanged()
{
    DimenSetUpPane* pane = AppSetUpPane();
    if (!pane)
        return;
    // The two pages are tested separately, so the preview is redrawn even when there is no lights
    // page.
    if (pane->lightsTab())
        pane->lightsTab()->rebuildLightList();
    if (pane->previewController())
        pane->previewController()->requestPreviewRedraw();
}

void DimenSwatchTabViews::refreshRenderSettings()
{
    DimenSetUpPane* pane = AppSetUpPane();
    if (pane && pane->renderTab())
        pane->renderTab()->refreshControls();
}

// Materials and object styles report their page's own position while it exists; an index outside 0
// to 3 gives 0.
int DimenSwatchTabViews::binScroll(int which)
{
    if (which == 1)
        return materialBinFirstRow();
    if (which == 0 && styleTab())
        return styleTab()->scrollPosition();
    return which >= 0 && which < 4 ? scroll_[which] : 0;
}

// With their page present, object styles and materials pass the position on unchanged and leave
// its limits to the page. Otherwise it is limited here and kept in scroll_, which lets dragOver
// add its step without checking the range.
void DimenSwatchTabViews::setBinScroll(int which, int position)
{
    if (which < 0 || which >= 4)
        return;
    if (which == 1) {
        if (DimenMaterialEditorTab* tab = editorTab()) {
            tab->setFirstRow(position);
            return;
        }
    }
    if (which == 0) {
        if (DimenObjectStyleTab* tab = styleTab()) {
            tab->setScrollPosition(position);
            return;
        }
    }
    // The bins' scroll ranges: 0..rows - 2 for materials and lights (three rows
    // shown), 0..rows - 4 for lighting styles (five rows).
    DocumentContext* c = CurrentDocument();
    // Starting from the position itself means no upper limit when the manager is missing, or for
    // object styles.
    int last = position;
    if (which == 1 && c && c->materialManager)
        last = c->materialManager->swatches().rows() - 2;
    else if (which == 2 && c && c->lightManager)
        last = c->lightManager->swatches().rows() - 2;
    else if (which == 3 && c && c->lightingStyleManager)
        last = c->lightingStyleManager->swatches().rows() - 4;
    if (position > last)
        position = last;
    // The lower limit is applied last because a short list makes the upper one negative: with one
    // row of lights last is -1, position 0 becomes -1 and is stored as 0. With six rows last is 4,
    // so 5 is stored as 4.
    scroll_[which] = position < 0 ? 0 : position;
}
