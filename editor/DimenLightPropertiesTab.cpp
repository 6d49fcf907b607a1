/*
 * Keeps a set of controls in step with one scene light, and shows a scrolling grid of saved light
 * swatches beneath the same command handler. showLight copies the light into the controls;
 * onCommand takes the opposite path, writing a control's value to the light and then refreshing
 * the edit cell, the light views and the preview. The light is asked for anew from the lights page
 * at each command, while edited_ is a swatch the page owns and rebuilds for each light shown. The
 * bin's scroll position is shared with the swatch views, so it has to be stored there before the
 * grid is refreshed.
 */
#include "editor/DimenLightPropertiesTab.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/Color.h"
#include "core/errors.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "document/Managers.h"
#include "document/SwatchKinds.h"
#include "document/UndoRecorder.h"
#include "editor/DimenLightsTab.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/DimenSwatchBinControl.h"
#include "editor/EditorApp.h"
#include "editor/SwatchBinCommands.h"
#include "editor/UIStrings.h"
#include "materials/LightX.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrColorSwatch.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrDropper.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrScrollBar.h"
#include "toolkit/qrSlider.h"

namespace {

// The light with exactly this name, case included, can be neither renamed nor given a shadow on
// this page: showLight disables those controls for it.
const char kAmbient[] = "Ambient";
// Interface texts of the commands menu: its title and its one item.
constexpr int kMenuTitleText = 212;
constexpr int kSaveToBinText = 213;
// The pane's light bin menu.
constexpr int kApplySwatch = 10312, kDuplicateSelected = 10315, kDeleteSelected = 10317;
constexpr int kWalkSwatches = 10318, kLoadReplacing = 10319, kLoadAppending = 10320, kSaveBin = 10321;
constexpr int kClearBin = 10322;
// The edit field's commit notification.
constexpr int kNameCommitted = 1;
// A slider event carrying this value makes onCommand record undo before it writes the setting;
// slider events with other values write without recording.
constexpr int kSliderDragStart = -12345;
// The swatch views' scroll position of the light bin.
constexpr int kLightScroll = 2;
// The light library files.
constexpr int kLightLibraryType = 8;
constexpr int kDividerBitmap = 311;

// Null when no document is current, so callers test the result before they touch the bin.
DimenLightManager* Lights()
{
    DocumentContext* c = CurrentDocument();
    return c ? c->lightManager : nullptr;
}

DimenLightsTab* LightsPage()
{
    DimenSetUpPane* pane = AppSetUpPane();
    return pane ? pane->lightsTab() : nullptr;
}

void RequestPreviewRedraw()
{
    DimenSetUpPane* pane = AppSetUpPane();
    if (pane && pane->previewController())
        pane->previewController()->requestPreviewRedraw();
}

// The index written after every command of the page: housekeeping, whose failure is told only
// when the window told none of the light library (a refused save the command asked for was told).
void WriteLightIndex()
{
    if (DimenSceneManager* scenes = CurrentSceneManager()) {
        // This object stays in scope until the block ends, so it is alive for the whole of the
        // save that follows.
        DimenSceneManager::OwnSwatchSaves own(scenes, true);
        scenes->saveLightSwatches(nullptr, true);
    }
}

// Turns a 0 to 1 channel into 0 to 65535. 0.5 gives 32768; 1.0 scales to 65536 and is cut to
// 65535; a negative value gives 0. onCommand divides by 65535 on the way back, so full intensity
// returns as exactly 1.0.
int Channel16(float v)
{
    const double scaled = static_cast<double>(v) * 65536.0;
    return scaled < 0.0 ? 0 : (scaled > 65535.0 ? 65535 : static_cast<int>(scaled));
}

}  // namespace

DimenLightPropertiesTab::DimenLightPropertiesTab(const qrRect& frame, qrWindow* parent)
    : DimenTabBase(&frame, parent), cells_(0, 10)
{
    commandMenu_ = Made(new (std::nothrow) qrPopupMenu(qrRect(181, 191, 302, 208), this, kCommandMenu, false,
                                                       false, false, nullptr, false));
    commandMenu_->addItem(getUIString(kSaveToBinText), kSaveLightToBin);
    commandMenu_->setCaption(getUIString(kMenuTitleText), false, false);
    commandMenu_->setCommandMenu(true);
    commandMenu_->selectIndex(0);
    const qrRect edit(205, 215, 265, 275);
    editCell_ = Made(new (std::nothrow)
                         DimenSwatchBinControl(&edit, this, kEditCell, kLightBin, true, true, false, true));
    nameField_ = Made(new (std::nothrow)
                          qrEditField(qrRect(6, 191, 146, 209), this, kName, false, false, false, true, false));
    colour_ = Made(new (std::nothrow) qrColorSwatch(qrRect(57, 217, 85, 237), this, "", kColour, qrColor(9)));
    // The dropper is handed the colour swatch, so the swatch has to be built first. Both ids lead
    // to the same case in onCommand, which reads the colour from the swatch.
    dropper_ = Made(new (std::nothrow) qrDropper(qrRect(88, 217, 108, 237), this, kDropper, colour_));
    const qrRect caption(27, 223, 55, 243);
    addCaption(&caption, this, "Color", 0, 1, nullptr, 0, 0, 0);
    intensity_ = Made(new (std::nothrow) qrSlider("Light Intensity", qrRect(18, 260, 166, 288), this, kIntensity,
                                                  0, 100, 100, 0, 1, true, false, false, false, 0, false));
    darkness_ = Made(new (std::nothrow)
                         qrSlider("Shadow Darkness", qrRect(18, 326, 166, 350), this, kShadowDarkness, 0, 100, 70,
                                  0, 1, true, false, false, false, 0, false));
    softness_ = Made(new (std::nothrow)
                         qrSlider("Shadow Softness", qrRect(18, 350, 166, 374), this, kShadowSoftness, 1, 20, 8, 0,
                                  1, true, false, false, false, 0, false));
    shadowCasting_ = Made(new (std::nothrow) qrCheckBox(qrRect(10, 305, 102, 320), this, "Shadow Casting",
                                                        kShadowCasting, true, false, nullptr));
    scrollBar_ = Made(new (std::nothrow) qrScrollBar(qrRect(300, 0, 316, 180), this, kScrollBar, true, 0, 0, 0));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) {
            // Row 1, column 2 gives the rectangle 120, 60, 180, 120 and the id kFirstCell + 7.
            const qrRect cell(60 * c, 60 * r, 60 * c + 60, 60 * r + 60);
            DimenSwatchBinControl* bin = Made(new (std::nothrow) DimenSwatchBinControl(
                &cell, this, kFirstCell + 5 * r + c, kLightBin, true, false, true, true));
            bin->setPosition(r, c);
            // Appending row by row puts each cell at index 5 * r + c. refreshLightBin finds cells
            // by that index and onCommand by id - kFirstCell, so the order of creation, the ids
            // and the index must stay in agreement.
            cells_.append(bin);
        }
    divider_ = Made(new (std::nothrow) qrBitmapButton(qrRect(-2, 180, 316, 186), this, -1, 0));
    divider_->setNormalBitmap(kDividerBitmap);
    divider_->setOnBitmap(kDividerBitmap);
    divider_->setHighlightBitmap(kDividerBitmap);
    divider_->setPressedBitmap(kDividerBitmap);
    // Each rectangle is one unit thick in one direction, so the fills appear as lines round the
    // shadow sliders. The top line starts at 100, beside the shadow check box.
    const qrRect rules[] = {qrRect(100, 312, 170, 313), qrRect(170, 312, 171, 387), qrRect(16, 386, 171, 387),
                            qrRect(16, 322, 17, 387)};
    const qrColor grey(7);
    for (const qrRect& rule : rules)
        addFill(&rule, this, &grey);
    // Comes last because it touches the edit cell, the name field, the sliders and the other light
    // controls, which must all exist by now.
    showLight(nullptr);
}

DimenLightPropertiesTab::~DimenLightPropertiesTab()
{
    // The cell lets go of the swatch before the swatch is deleted, so it is never left pointing at
    // freed memory.
    editCell_->setSwatch(nullptr, false);
    delete edited_;
    edited_ = nullptr;
    delete commandMenu_;
    delete editCell_;
    delete nameField_;
    delete dropper_;
    delete colour_;
    delete intensity_;
    delete darkness_;
    delete softness_;
    delete shadowCasting_;
    delete scrollBar_;
    for (int i = 0; i < cells_.count(); ++i)
        delete cells_.item(i);
    delete divider_;
}

bool DimenLightPropertiesTab::onPaint(qrEvent& event)
{
    // The page shows its area's background; its controls paint again over it.
    const bool result = DimenTabBase::onPaint(event);
    for (int i = 0; i < childCount(); ++i)
        child(i)->invalidate();
    return result;
}

void DimenLightPropertiesTab::show()
{
    DimenTabBase::show();
    invalidate();
}

// The page stores no light pointer of its own. Null means there is no pane, no lights page or no
// light chosen there.
LightX* DimenLightPropertiesTab::currentLight()
{
    DimenLightsTab* page = LightsPage();
    return page ? page->currentLight() : nullptr;
}

// Detaches the swatch from the cell before deleting it. Calling this again with nothing shown is
// harmless, as edited_ is then null.
void DimenLightPropertiesTab::clearEditedSwatch()
{
    editCell_->setSwatch(nullptr, true);
    delete edited_;
    edited_ = nullptr;
}

void DimenLightPropertiesTab::enableShadowControls(bool on)
{
    if (on) {
        darkness_->enable();
        softness_->enable();
    } else {
        darkness_->disable();
        softness_->disable();
    }
}

// Rebuilds the page from the light, dropping the previous edited swatch first. With null only the
// name and the shadow box are reset; the sliders and the colour are disabled but keep showing
// their last values.
void DimenLightPropertiesTab::showLight(LightX* light)
{
    clearEditedSwatch();
    if (!light) {
        nameField_->setText("");
        nameField_->disable();
        shadowCasting_->uncheck();
        shadowCasting_->disable();
        enableShadowControls(false);
        intensity_->disable();
        colour_->disable();
        dropper_->disable();
        return;
    }
    // The page owns this swatch, which stands for the light itself. It lasts until the next
    // clearEditedSwatch or the destructor, so a pointer taken from editedSwatch() does not survive
    // another showLight.
    edited_ = Made(new (std::nothrow) DimenLightStyle(light->owner(), light, 1));
    editCell_->setSwatch(edited_, true);
    nameField_->setText(light->name());
    nameField_->redraw();
    const ColorRGBA* c = light->color();
    colour_->setColor(qrColor(Channel16(c->r), Channel16(c->g), Channel16(c->b), qrColor::RGBModel));
    // Intensity and darkness are fractions in the light and percentages on the sliders, so 0.7
    // shows as 70. Softness is passed unscaled, on a slider that runs from 1 to 20.
    intensity_->setValue1(light->intensity() * 100.0);
    darkness_->setValue1(light->shadowDarkness() * 100.0);
    softness_->setValue1(light->shadowSoftness());
    intensity_->enable();
    colour_->enable();
    dropper_->enable();
    if (std::strcmp(light->name(), kAmbient) != 0) {
        nameField_->enable();
        shadowCasting_->enable();
        if (light->hasShadow())
            shadowCasting_->check();
        else
            shadowCasting_->uncheck();
        // The shadow sliders follow the light's shadow flag, the same rule onCommand applies when
        // the box is clicked.
        enableShadowControls(light->hasShadow());
    } else {
        nameField_->disable();
        shadowCasting_->uncheck();
        shadowCasting_->disable();
        enableShadowControls(false);
    }
}

void DimenLightPropertiesTab::refreshEditCell()
{
    // With no light shown there is no swatch whose thumbnail could be marked.
    if (!edited_)
        return;
    edited_->setThumbnailDirty(true);
    editCell_->redraw();
}

// The swatch views' stored position wins; the scroll bar is read only when there are no views.
int DimenLightPropertiesTab::binScrollPosition()
{
    SwatchTabViews* views = SwatchViews();
    return views ? views->binScroll(kLightScroll) : scrollBar_->pos();
}

// Clamps the scroll position to the rows the grid has now, then hands each cell its swatch. With 7
// rows the last position is 5, so a stored 9 becomes 5 and the cells look up rows 5 to 7. With two
// rows or fewer the position is 0. Without a document the cells are left alone.
bool DimenLightPropertiesTab::refreshLightBin(bool redraw)
{
    DimenLightManager* lights = Lights();
    if (!lights)
        return true;
    SwatchGrid<DimenLightStyle>& grid = lights->swatches();
    grid.countRows();
    const int rows = grid.rows();
    const int last = rows - 2 > 0 ? rows - 2 : 0;
    int first = binScrollPosition();
    first = first < 0 ? 0 : (first > last ? last : first);
    // The clamped position is written back, so a bin that has shrunk does not leave the views with
    // a position past its end.
    if (SwatchTabViews* views = SwatchViews())
        views->setBinScroll(kLightScroll, first);
    scrollBar_->setRange(0, last);
    scrollBar_->setPageStep(3);
    scrollBar_->setPos(first);
    scrollBar_->applyRange();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            cells_.item(5 * r + c)->setSwatch(grid.findAt(first + r, c), redraw);
    return true;
}

void DimenLightPropertiesTab::redrawCells()
{
    for (int i = 0; i < cells_.count(); ++i)
        cells_.item(i)->redrawFrame();
    editCell_->redrawFrame();
}

void DimenLightPropertiesTab::invalidateCells()
{
    for (int i = 0; i < cells_.count(); ++i)
        cells_.item(i)->invalidate();
}

// Takes the name field's text, cut to kNameLength characters, as the light's new name. An empty or
// unchanged text ends quietly without touching the light.
void DimenLightPropertiesTab::renameLight(LightX* light)
{
    char text[256] = "";
    nameField_->getText(text);
    text[kNameLength] = '\0';
    if (!text[0] || std::strcmp(text, light->name()) == 0)
        return;
    // A refused name stays in the field, which gets the focus back so the user can correct it; the
    // light keeps its old name.
    if (!ValidateNewItemName(text, kNameLibraryNone)) {
        nameField_->takeFocus(0);
        return;
    }
    // The name's registry entry is renamed: every reference follows it.
    light->setName(text);
    if (DimenLightsTab* page = LightsPage())
        page->setLightName(light->name());
    nameField_->setText(light->name());
    nameField_->redraw();
}

// Call this after the light has been written: the edit cell's thumbnail is drawn from the light,
// and the views and the preview are told to redraw at once.
void DimenLightPropertiesTab::afterLightChange()
{
    refreshEditCell();
    if (DimenLightsTab* page = LightsPage())
        page->redrawLightViews();
    RequestPreviewRedraw();
}

// Reads the control named by the event's id and writes its value to the current light. With no
// current light every command is dropped, those of the bin cells and the scroll bar included. The
// return value is false on every path.
bool DimenLightPropertiesTab::onCommand(qrEvent& event)
{
    const int id = event.id(), value = event.value();
    LightX* light = currentLight();
    if (!light || id == kEditCell)
        return false;
    DimenLightManager* lights = Lights();
    // A click on a cell only changes the selection, so it returns before the light index is
    // written. An empty cell leaves the selection as it is.
    if (id >= kFirstCell && id < kFirstCell + kCells) {
        DimenSwatchBinControl* cell = cells_.item(id - kFirstCell);
        if (lights && cell->swatch())
            lights->swatches().select(static_cast<DimenLightStyle*>(cell->swatch()), event.shift());
        redrawCells();
        return false;
    }
    bool changed = false;
    switch (id) {
    case kCommandMenu:
        if (value == kSaveLightToBin && lights) {
            lights->addLightSwatch(light, kSwatchUnplaced, kSwatchUnplaced);
            refreshLightBin(true);
        }
        // The menu goes back to its first entry after each command, as the constructor left it.
        commandMenu_->selectIndex(0);
        break;
    case kName:
        if (value == kNameCommitted)
            renameLight(light);
        break;
    case kColour:
    case kDropper: {
        // Undo is recorded before the light is written, while the light still holds the old
        // colour. The other cases keep the same order.
        RecordUndoForItem(light);
        qrColor c = colour_->color();
        // Starts from a copy of the light's colour, so whatever it holds besides r, g and b
        // carries over unchanged.
        ColorRGBA colour = *light->color();
        colour.r = static_cast<float>(c.red() / 65535.0);
        colour.g = static_cast<float>(c.green() / 65535.0);
        colour.b = static_cast<float>(c.blue() / 65535.0);
        light->setColor(colour);
        changed = true;
        break;
    }
    case kIntensity:
        if (value == kSliderDragStart)
            RecordUndoForItem(light);
        // A slider at 35 stores 0.35, the inverse of the scaling in showLight.
        light->setIntensity(intensity_->value1() / 100.0);
        changed = true;
        break;
    case kShadowDarkness:
        if (value == kSliderDragStart)
            RecordUndoForItem(light);
        light->setShadowDarkness(darkness_->value1() / 100.0);
        changed = true;
        break;
    case kShadowSoftness:
        if (value == kSliderDragStart)
            RecordUndoForItem(light);
        light->setShadowSoftness(static_cast<int>(softness_->value1()));
        changed = true;
        break;
    case kShadowCasting:
        RecordUndoForItem(light);
        // The box already shows its new state here, so that state is copied to the light and to
        // the shadow sliders.
        light->setShadow(shadowCasting_->isChecked());
        enableShadowControls(shadowCasting_->isChecked());
        if (DimenLightsTab* page = LightsPage())
            page->refreshLightMarks();
        changed = true;
        break;
    case kScrollBar: {
        // The bar's new position must reach the views before the refresh. refreshLightBin reads
        // the position from the views, so without this step it would set the bar back to where it
        // was.
        FollowScrollEvent(scrollBar_, event.kind(), value);
        if (SwatchTabViews* views = SwatchViews())
            views->setBinScroll(kLightScroll, scrollBar_->pos());
        refreshLightBin(true);
        break;
    }
    default:
        // An id that gets here and is not below kFirstCell lies past the last cell, so it is not
        // one of this page's controls and no index is written for it.
        if (id >= kFirstCell)
            return false;
        break;
    }
    if (changed)
        afterLightChange();
    WriteLightIndex();
    return false;
}

bool DimenLightPropertiesTab::onMouseDown(qrEvent&)
{
    if (DimenLightManager* lights = Lights())
        lights->swatches().select(nullptr, false);
    redrawCells();
    return false;
}

// Copies the first swatch found with selection state 1 onto the edited swatch, and through it onto
// the light. Nothing happens without a shown light, without such a swatch, or when that swatch has
// lost its light.
void DimenLightPropertiesTab::applySelectedSwatch()
{
    DimenLightManager* lights = Lights();
    if (!lights || !edited_)
        return;
    DimenLightStyle* primary = nullptr;
    SwatchGrid<DimenLightStyle>& grid = lights->swatches();
    for (int i = 0; i < grid.count() && !primary; ++i)
        if (grid.at(i)->selectionState() == 1)
            primary = grid.at(i);
    if (!primary || !primary->item())
        return;
    primary->applyTo(edited_);
    // Refills the controls with the applied values. This deletes edited_ and makes a new one, so
    // it has to follow applyTo.
    showLight(currentLight());
    if (DimenLightsTab* page = LightsPage())
        page->redrawLightViews();
    RequestPreviewRedraw();
}

void DimenLightPropertiesTab::duplicateSelected()
{
    DimenLightManager* lights = Lights();
    if (!lights)
        return;
    // A swatch whose light is gone is not duplicated.
    DimenSceneManager* scenes = CurrentSceneManager();
    // The first function decides which selected swatches may be copied; the second gets a copy and
    // saves it, provided there is a scene manager.
    lights->swatches().duplicateSelected([](DimenLightStyle* s) { return s->item() != nullptr; },
                                         [&](DimenLightStyle* copy) {
                                             if (scenes)
                                                 scenes->saveLightSwatches(copy, false);
                                         });
    refreshLightBin(true);
}

void DimenLightPropertiesTab::loadLibrary(bool clearFirst)
{
    DimenLightManager* lights = Lights();
    // The cells are refreshed only when ReadChosenLibrary reports success; otherwise they stay as
    // they were.
    if (lights && ReadChosenLibrary(kLightLibraryType, "Select Lights Library",
                                    [&](File* file) { lights->loadLibrary(file, clearFirst); }))
        refreshLightBin(true);
}

void DimenLightPropertiesTab::saveLibrary()
{
    if (DimenLightManager* lights = Lights())
        WriteChosenLibrary(kLightLibraryType, "Save Lights Library",
                           [&](File* file) { lights->saveLibrary(file); });
}

// The light library is cleared in either case once the user agrees; everyBin adds the material,
// object style and lighting style libraries to the same call. runLibraryCommand passes the event's
// alt state for it.
void DimenLightPropertiesTab::clearBin(bool everyBin)
{
    if (!AskDeleteSwatches(this))
        return;
    int libraries = kClearLightLibrary;
    if (everyBin)
        libraries |= kClearMaterialLibrary | kClearObjectStyleLibrary | kClearLightingStyleLibrary;
    ClearSwatchLibraries(libraries);
    refreshLightBin(true);
}

void DimenLightPropertiesTab::runLibraryCommand(qrEvent& event)
{
    DimenLightManager* lights = Lights();
    if (!lights)
        return;
    switch (event.value()) {
    case kApplySwatch: applySelectedSwatch(); break;
    case kDuplicateSelected: duplicateSelected(); break;
    case kDeleteSelected:
        if (AskDeleteSwatches(this))
            lights->removeSwatches(true, true);
        break;
    case kWalkSwatches:
        // Walks the swatches and changes nothing.
        break;
    case kLoadReplacing: loadLibrary(true); break;
    case kLoadAppending: loadLibrary(false); break;
    case kSaveBin: saveLibrary(); break;
    case kClearBin: clearBin(event.alt()); break;
    default: break;
    }
}
