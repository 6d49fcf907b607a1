/*
 * Runs the bin of object style swatches: a fixed set of cells, the first few paired with name and
 * notes fields, forms a window that scrolls over the style manager's grid. The manager holds the
 * swatches and the column count, while the page holds the scroll position and the layout mode, and
 * firstRow joins the two. After the list of swatches changes, refreshStyleBin looks up again what
 * each cell shows; after a mere change of selection redrawStyleBin is enough. Edits go to the
 * swatch first and are then written out through SaveStyleFiles. The manager belongs to the current
 * document, so it is looked up anew in each method and may be null.
 */
#include "editor/DimenObjectStyleTab.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/File.h"
#include "core/FilePath.h"
#include "core/errors.h"
#include "document/DimenObjectStyle.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "document/Managers.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/DimenSwatchBinControl.h"
#include "editor/EditorApp.h"
#include "editor/SwatchBinCommands.h"
#include "objects/ObjectXStyle.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrScrollBar.h"
#include "toolkit/qrTextEntryDialog.h"

namespace {

// The pane's object style swatch menu.
enum {
    // These ids reach doSwatchMenuCommand as the event's value, not as its id.
    kToggleNamesAndNotes = 10310,
    kSaveStyle = 10311,
    kApplyStyle = 10312,
    kUnlinkStyle = 10313,
    kRemoveStyle = 10314,
    kDuplicateSelected = 10315,
    kSelectUnused = 10316,
    kDeleteSelected = 10317,
    kSend = 10318,
    // Turns into an appending load if the user chooses to keep the styles in use.
    kLoadReplacing = 10319,
    kLoadAppending = 10320,
    kSaveBin = 10321,
    kClearBin = 10322,
};

// Also the size at which updateSwatch renders thumbnails.
constexpr int kCellWidth = 74, kCellHeight = 83;
// The update button inside its cell, and its skin bitmaps (normal and pressed).
constexpr int kUpdateLeft = 18, kUpdateTop = 58, kUpdateWidth = 47, kUpdateHeight = 18;
constexpr int kUpdateBitmap = 320, kUpdatePressedBitmap = 321;
constexpr int kPageStep = 5;
// The file type of object style libraries in the toolkit's file dialogs.
constexpr int kObjectStyleLibraryType = 7;

const char kKeepUsedQuestion[] =
    "Would you like to keep the Object Styles in the bin that are being used in the 3D scene?";

// Null when no document is open, so callers must test the result.
DimenObjectStyleManager* Styles()
{
    DocumentContext* c = CurrentDocument();
    return c ? c->objectStyleManager : nullptr;
}

// Callers name the swatch that changed, pass null with indexOnly after a selection change, and
// pass null without it after a library load.
void SaveStyleFiles(DimenSwatch* single, bool indexOnly)
{
    if (DimenSceneManager* scenes = CurrentSceneManager())
        scenes->saveObjectStyleSwatches(single, indexOnly);
}

// Four cells to a row: cell 5 is column 1 of row 1, so its left edge is 4 + 74 = 78 and its top is
// 83.
qrRect GridCellFrame(int k)
{
    const int x = 4 + kCellWidth * (k % 4), y = kCellHeight * (k / 4);
    return qrRect(x, y, x + kCellWidth, y + kCellHeight);
}

// One cell to a row. The cell ends at x 78, which leaves room for the name and notes fields that
// start at 80.
qrRect ListCellFrame(int k)
{
    return qrRect(4, kCellHeight * k, 4 + kCellWidth, kCellHeight * k + kCellHeight);
}

}  // namespace

DimenObjectStyleTab::DimenObjectStyleTab(const qrRect& frame, qrWindow* parent)
    : DimenTabBase(&frame, parent), cells_(0, kCells)
{
    for (int k = 0; k < kCells; ++k) {
        if (k < kListRows) {
            const int y = kCellHeight * k;
            // Placed once for the list layout and kept hidden, since the page is built as a grid;
            // toggleNamesAndNotes only shows or hides the fields.
            nameFields_[k] = Made(new (std::nothrow) qrEditField(
                qrRect(80, y, 301, y + 18), this, kObjectStyleFirstName + k, false, false, false, true, false));
            notesFields_[k] = Made(new (std::nothrow)
                                       qrEditField(qrRect(80, y + 17, 301, y + 81), this,
                                                   kObjectStyleFirstNotes + k, false, true, false, true, false));
            nameFields_[k]->hide();
            notesFields_[k]->hide();
        }
        const qrRect frame = GridCellFrame(k);
        DimenSwatchBinControl* cell = Made(new (std::nothrow) DimenSwatchBinControl(
            &frame, this, kObjectStyleFirstCell + k, kObjectStyleBin, true, false, true, true));
        cell->setPosition(k, 0);
        cells_.append(cell);
        // The button is a child of its cell and has the same coordinates in each one, so moving a
        // cell between layouts needs no change to its button.
        qrBitmapButton* update = Made(new (std::nothrow) qrBitmapButton(
            qrRect(kUpdateLeft, kUpdateTop, kUpdateLeft + kUpdateWidth, kUpdateTop + kUpdateHeight), cell,
            kObjectStyleFirstUpdate + k, 0));
        update->setNormalBitmap(kUpdateBitmap);
        update->setOnBitmap(kUpdatePressedBitmap);
        update->setHighlightBitmap(kUpdateBitmap);
        update->setPressedBitmap(kUpdatePressedBitmap);
        update->setDisabledBitmap(kUpdateBitmap);
        update->hide();
        updateButtons_[k] = update;
    }
    // Set before the first refresh, because firstRow multiplies the scroll position by this count.
    if (DimenObjectStyleManager* styles = Styles())
        styles->setBinColumns(kGridColumns);
    scrollBar_ = Made(new (std::nothrow)
                          qrScrollBar(qrRect(300, 0, 316, 415), this, kObjectStyleScrollBar, true, 0, 0, 0));
    scrollBar_->setPageStep(kPageStep);
    // Comes last, as it uses the cells, the fields, the update buttons and the scroll bar made
    // above.
    refreshStyleBin(true);
}

DimenObjectStyleTab::~DimenObjectStyleTab()
{
    // Each update button is deleted before the cell that is its parent.
    for (int k = 0; k < cells_.count(); ++k) {
        if (k < kListRows) {
            delete nameFields_[k];
            delete notesFields_[k];
        }
        delete updateButtons_[k];
        delete cells_.item(k);
    }
    delete scrollBar_;
}

int DimenObjectStyleTab::scrollPosition()
{
    return scrollBar_ ? scrollBar_->pos() : 0;
}

// Gives the number of the swatch in the first cell, not a row of the grid layout: at scroll
// position 2 it is 8 with four columns and 2 with one. The manager's column count decides, and the
// page's own mode is used only when there is no manager.
int DimenObjectStyleTab::firstRow()
{
    DimenObjectStyleManager* styles = Styles();
    const int columns = styles ? styles->binColumns() : (namesAndNotesMode_ ? 1 : kGridColumns);
    return scrollPosition() * columns;
}

// The range is renewed first, so that the position is set against the bin's present size.
void DimenObjectStyleTab::setScrollPosition(int position)
{
    updateScrollRange();
    scrollBar_->setPos(position);
    scrollBar_->applyRange();
    refreshStyleBin(true);
}

// Null for a missing control as well as for an empty cell. The cast holds because refreshStyleBin
// gives the cells object styles only.
DimenObjectStyle* DimenObjectStyleTab::swatchOfCell(int k)
{
    DimenSwatchBinControl* c = cell(k);
    return c ? static_cast<DimenObjectStyle*>(c->swatch()) : nullptr;
}

void DimenObjectStyleTab::updateScrollRange()
{
    DimenObjectStyleManager* styles = Styles();
    if (!styles || !scrollBar_)
        return;
    styles->swatches().countRows();
    const int rows = styles->swatches().rows();
    // The last position that still fills the four visible rows. With 30 swatches the list stops at
    // 30 - 4 = 26 and the grid at 33 / 4 - 4 = 4; with 10 the grid gives 3 - 4 = -1, which the
    // next line raises to 0.
    const int last = namesAndNotesMode_ ? rows - 4 : (rows + 3) / 4 - 4;
    scrollBar_->setRange(0, last > 0 ? last : 0);
    scrollBar_->setPageStep(kPageStep);
    scrollBar_->applyRange();
}

void DimenObjectStyleTab::refreshStyleBin(bool redraw)
{
    DimenObjectStyleManager* styles = Styles();
    if (!styles)
        return;
    // The range is settled before firstRow reads the scroll position.
    updateScrollRange();
    const int first = firstRow();
    for (int k = 0; k < kCells; ++k) {
        // The swatches are kept as one long column, whatever the layout: at scroll position 2 with
        // four columns, cell 3 shows row 8 + 3 = 11. A null result empties the cell and its fields
        // and hides its update button.
        DimenObjectStyle* swatch = styles->swatches().findAt(first + k, 0);
        DimenSwatchBinControl* c = cells_.item(k);
        c->setSwatch(swatch, redraw);
        if (namesAndNotesMode_ && k < kListRows) {
            nameFields_[k]->setText(swatch ? swatch->name() : "");
            notesFields_[k]->setText(swatch ? swatch->description() : "");
        }
        if (swatch && swatch->needsUpdate())
            updateButtons_[k]->show();
        else
            updateButtons_[k]->hide();
        if (redraw)
            c->redraw();
    }
}

// Redraws the frames without looking up the swatches again, so it suits a changed selection but
// not a changed list.
void DimenObjectStyleTab::redrawStyleBin()
{
    for (int k = 0; k < shownCells(); ++k)
        cells_.item(k)->redrawFrame();
}

// With a swatch, only the first shown cell that holds it is treated. With null, every shown cell
// is redrawn and its update button hidden, whatever its swatch needs.
void DimenObjectStyleTab::showUpdateButton(DimenObjectStyle* swatch)
{
    for (int k = 0; k < shownCells(); ++k) {
        DimenSwatchBinControl* c = cells_.item(k);
        if (swatch && c->swatch() != swatch)
            continue;
        if (namesAndNotesMode_) {
            nameFields_[k]->redraw();
            notesFields_[k]->redraw();
        }
        // The button lies over its cell, so the order matters: it is shown after the cell is
        // drawn, which would otherwise paint over it, and hidden before, so that the cell fills
        // the place it leaves.
        if (swatch && swatch->needsUpdate()) {
            c->redraw();
            updateButtons_[k]->show();
        } else {
            updateButtons_[k]->hide();
            c->redraw();
        }
        if (swatch)
            return;
    }
}

// A lighter form of showUpdateButton: null does nothing, the fields are left alone, and the cell
// is redrawn only when its button goes.
void DimenObjectStyleTab::showUpdateButtonFor(DimenObjectStyle* swatch)
{
    if (!swatch)
        return;
    for (int k = 0; k < shownCells(); ++k) {
        DimenSwatchBinControl* c = cells_.item(k);
        if (c->swatch() != swatch)
            continue;
        if (swatch->needsUpdate()) {
            updateButtons_[k]->show();
        } else {
            updateButtons_[k]->hide();
            c->redraw();
        }
        return;
    }
}

// The caller's buffer must hold 256 characters, as that size is assumed when the name is copied
// back. If the dialog is cancelled or the text is empty, the buffer keeps what it had.
bool DimenObjectStyleTab::promptStyleName(char* name)
{
    qrTextEntryDialog ask(172, this, "Set Object Style Name:", 1004, 1003, name, "");
    char typed[256] = "";
    if (ask.runForText(typed) != 0 || !typed[0])
        return false;
    std::snprintf(name, 256, "%s", typed);
    return true;
}

void DimenObjectStyleTab::requestPreviewRedraw()
{
    DimenSetUpPane* pane = AppSetUpPane();
    if (pane && pane->previewController())
        pane->previewController()->requestPreviewRedraw();
}

void DimenObjectStyleTab::renameFromField(int row, DimenObjectStyle* swatch)
{
    char text[256] = "";
    nameFields_[row]->getText(text);
    // Unless the name is unchanged, the field is rewritten from the swatch, so it shows the name
    // the swatch really has and not just what was typed.
    if (RenameSwatchAndFile(swatch, kNameLibraryObjectStyles, text) == kSwatchNameUnchanged)
        return;
    nameFields_[row]->setText(swatch->name());
    nameFields_[row]->redraw();
}

void DimenObjectStyleTab::describeFromField(int row, DimenObjectStyle* swatch)
{
    char text[256] = "";
    notesFields_[row]->getText(text);
    // An empty text counts as no change: the swatch keeps its description and nothing is saved.
    if (!text[0] || std::strcmp(text, swatch->description()) == 0)
        return;
    swatch->setDescription(text);
    SaveStyleFiles(swatch, false);
}

void DimenObjectStyleTab::updateSwatch(DimenObjectStyle* swatch)
{
    swatch->renderThumbnail(kCellWidth, kCellHeight);
    // Cleared before showUpdateButton, which reads this flag to decide whether the button goes.
    swatch->setNeedsUpdate(false);
    showUpdateButton(swatch);
    SaveStyleFiles(swatch, false);
}

// Works in two steps: the id's range gives the row and the kind of control, then the swatch in
// that row's cell is selected and edited. A field and the cell beside it share a row number, which
// lets one lookup serve all four kinds.
bool DimenObjectStyleTab::onCommand(qrEvent& event)
{
    const int id = event.id();
    DimenObjectStyleManager* styles = Styles();
    if (!styles)
        return false;
    if (id == kObjectStyleScrollBar) {
        // The bar must move first, because the refresh takes the first swatch from its position.
        FollowScrollEvent(scrollBar_, event.kind(), event.value());
        refreshStyleBin(true);
        return false;
    }
    int row = -1;
    enum { kCell, kName, kNotes, kUpdate } source = kCell;
    if (id >= kObjectStyleFirstCell && id < kObjectStyleFirstCell + kCells) {
        row = id - kObjectStyleFirstCell;
    } else if (id >= kObjectStyleFirstName && id < kObjectStyleFirstName + kListRows) {
        row = id - kObjectStyleFirstName, source = kName;
    } else if (id >= kObjectStyleFirstNotes && id < kObjectStyleFirstNotes + kListRows) {
        row = id - kObjectStyleFirstNotes, source = kNotes;
    } else if (id >= kObjectStyleFirstUpdate && id < kObjectStyleFirstUpdate + kCells) {
        row = id - kObjectStyleFirstUpdate, source = kUpdate;
    } else {
        return false;
    }
    // The fields tell of every change; only a committed text is taken.
    if ((source == kName || source == kNotes) && event.value() != kEditCommitted)
        return false;
    if (DimenObjectStyle* swatch = swatchOfCell(row)) {
        // Shift keeps the swatches already selected, just as selectUnused passes true to add one
        // swatch after another.
        styles->swatches().select(swatch, event.shift());
        switch (source) {
        case kName: renameFromField(row, swatch); break;
        case kNotes: describeFromField(row, swatch); break;
        case kUpdate: updateSwatch(swatch); break;
        default: break;
        }
    } else {
        // An empty cell clears the selection, whichever of its controls sent the event.
        styles->swatches().deselectAll();
    }
    if (source == kCell)
        redrawStyleBin();
    // Only the index is written, since describeFromField and updateSwatch have already saved the
    // swatch itself.
    SaveStyleFiles(nullptr, true);
    return false;
}

bool DimenObjectStyleTab::onMouseDown(qrEvent&)
{
    if (DimenObjectStyleManager* styles = Styles())
        styles->swatches().deselectAll();
    redrawStyleBin();
    return false;
}

void DimenObjectStyleTab::toggleNamesAndNotes()
{
    namesAndNotesMode_ = !namesAndNotesMode_;
    // The manager's column count must change together with the mode, or firstRow would start the
    // cells at the wrong swatch.
    if (DimenObjectStyleManager* styles = Styles())
        styles->setBinColumns(namesAndNotesMode_ ? 1 : kGridColumns);
    for (int k = 0; k < kCells; ++k) {
        DimenSwatchBinControl* c = cells_.item(k);
        c->setSideBySideMarker(!namesAndNotesMode_);
        // Only the first kListRows cells have fields beside them, so these move between the two
        // layouts and the rest are hidden in the list.
        if (k < kListRows) {
            c->setFrame(namesAndNotesMode_ ? ListCellFrame(k) : GridCellFrame(k));
            if (namesAndNotesMode_) {
                nameFields_[k]->show();
                notesFields_[k]->show();
            } else {
                nameFields_[k]->hide();
                notesFields_[k]->hide();
            }
        } else if (namesAndNotesMode_) {
            c->hide();
        } else {
            c->show();
            c->invalidate();
        }
    }
    // A position means different swatches in the two layouts: 3 is swatch 12 in the grid but
    // swatch 3 in the list. Both therefore start again from the top.
    scrollBar_->setPos(0);
    scrollBar_->applyRange();
    refreshStyleBin(true);
    invalidate();
}

void DimenObjectStyleTab::saveCurrentStyle(bool showSelectedObjects)
{
    DimenObjectManager* objects = AppObjectManager();
    DimenObjectStyleManager* styles = Styles();
    SceneX* scene = CurrentScene();
    ObjectXStyle* style = objects ? objects->currentStyle() : nullptr;
    if (!style || !styles || !scene)
        return;
    char name[256];
    std::snprintf(name, sizeof name, "%s", style->name());
    // A name is asked for only if no swatch bears the style's own name yet; otherwise that name is
    // used without a prompt or a check.
    if (!styles->findSwatchByName(name)) {
        SuggestUniqueName(scene, "Object Style", name, nullptr);
        // Asks again until the name is accepted. Cancelling leaves before any swatch has been
        // made.
        for (;;) {
            if (!promptStyleName(name))
                return;
            if (ValidateNewItemName(name, kNameLibraryObjectStyles))
                break;
        }
    }
    DimenObjectStyle* swatch = Made(new (std::nothrow) DimenObjectStyle(scene, style, 1, !showSelectedObjects));
    if (std::strcmp(swatch->name(), name) != 0)
        swatch->rename(name);
    styles->swatches().place(swatch, kSwatchUnplaced, kSwatchUnplaced);
    // The grid owns the swatch only once it lists it. If it was not taken in, it is still ours and
    // must be deleted here.
    if (!styles->swatches().lists(swatch)) {
        delete swatch;
        return;
    }
    styles->swatches().select(swatch, false);
    refreshStyleBin(true);
    SaveStyleFiles(swatch, false);
}

void DimenObjectStyleTab::applySelected(bool share)
{
    DimenObjectStyleManager* styles = Styles();
    if (!styles)
        return;
    DimenObjectStyle* first = nullptr;
    SwatchGrid<DimenObjectStyle>& grid = styles->swatches();
    // A swatch whose selectionState is 1 wins over one that is merely selected, whatever their
    // order: if 2 and 5 are selected and 5 has state 1, then 5 is applied. The second loop runs
    // only if no swatch has that state.
    for (int i = 0; i < grid.count() && !first; ++i)
        if (grid.at(i)->selectionState() == 1)
            first = grid.at(i);
    for (int i = 0; i < grid.count() && !first; ++i)
        if (grid.at(i)->isSelected())
            first = grid.at(i);
    // If applying fails, neither the current object nor the preview is refreshed.
    if (!first || !styles->applySwatch(first, share))
        return;
    if (DimenObjectManager* objects = AppObjectManager())
        objects->updateCurrentObject();
    requestPreviewRedraw();
}

void DimenObjectStyleTab::duplicateSelected()
{
    DimenObjectStyleManager* styles = Styles();
    if (!styles)
        return;
    // A swatch whose style is gone (a damaged file) has nothing to copy.
    styles->swatches().duplicateSelected([](DimenObjectStyle* s) { return s->style() != nullptr; },
                                         [](DimenObjectStyle* copy) { SaveStyleFiles(copy, false); });
    refreshStyleBin(true);
}

// With alone set, the earlier selection is dropped first; otherwise the unused swatches are added
// to it. Swatches without a style or a scene are passed over and so are not selected as unused.
void DimenObjectStyleTab::selectUnused(bool alone)
{
    DimenObjectStyleManager* styles = Styles();
    if (!styles)
        return;
    SwatchGrid<DimenObjectStyle>& grid = styles->swatches();
    if (alone)
        grid.deselectAll();
    for (int i = 0; i < grid.count(); ++i) {
        DimenObjectStyle* s = grid.at(i);
        ObjectXStyle* style = s->style();
        SceneX* scene = s->ownerScene();
        if (!style || !scene)
            continue;
        // The swatch's own hold on its style does not count as a use.
        const bool kept = style->isBuiltIn();
        // The flag is off only while isItemUsed is asked and is put back whatever the answer. A
        // return or continue added between the two would leave the style altered.
        style->setBuiltIn(false);
        if (!scene->isItemUsed(style))
            grid.select(s, true);
        style->setBuiltIn(kept);
    }
}

void DimenObjectStyleTab::clearBin(bool allLibraries)
{
    // This one question covers the other libraries too when allLibraries is set.
    if (!AskDeleteSwatches(this))
        return;
    ClearSwatchLibraries(kClearObjectStyleLibrary);
    refreshStyleBin(true);
    if (allLibraries)
        ClearSwatchLibraries(kClearLightLibrary | kClearLightingStyleLibrary | kClearMaterialLibrary);
}

void DimenObjectStyleTab::loadLibrary(bool replace)
{
    DimenObjectStyleManager* styles = Styles();
    if (!styles)
        return;
    if (replace && styles->swatches().count() > 0) {
        EditorApp* app = theApp();
        qrWindow* owner = app && app->setUpPane ? static_cast<qrWindow*>(app->setUpPane) : this;
        const int answer = AlertDialog(owner, kKeepUsedQuestion, "Yes", "No", "Cancel", 0, nullptr);
        // 1 is "Yes" and 2 is "No"; any other answer gives up the load with the bin unchanged.
        if (answer != 1 && answer != 2)
            return;
        if (answer == 1) {
            // "Yes" keeps every used style: only the unused ones go, whatever was selected.
            selectUnused(true);
            styles->removeSwatches(true, true);
            styles->swatches().pack();
            // The load must now append, or it would throw out the used styles just kept. The
            // function below captures replace by reference and so sees the new value.
            replace = false;
        }
    }
    if (!ReadChosenLibrary(kObjectStyleLibraryType, "Select Object Style Library",
                           [&](File* file) { styles->loadLibrary(file, replace); }))
        return;
    // Null with false saves the whole bin, not one swatch or the index alone, because the load may
    // have changed any of it.
    SaveStyleFiles(nullptr, false);
    refreshStyleBin(true);
}

void DimenObjectStyleTab::saveLibrary()
{
    if (DimenObjectStyleManager* styles = Styles())
        WriteChosenLibrary(kObjectStyleLibraryType, "Save Object Styles Library",
                           [&](File* file) { styles->saveLibrary(file); });
}

// The modifier keys alter some items: Ctrl reaches saveCurrentStyle as showSelectedObjects, and
// Alt makes applySelected share the style and clearBin empty the other libraries as well. The
// object manager may be null even when the style manager is not, so it is tested where it is used.
void DimenObjectStyleTab::doSwatchMenuCommand(qrEvent& event)
{
    DimenObjectStyleManager* styles = Styles();
    DimenObjectManager* objects = AppObjectManager();
    if (!styles)
        return;
    switch (event.value()) {
    case kToggleNamesAndNotes: toggleNamesAndNotes(); break;
    case kSaveStyle: saveCurrentStyle(event.ctrl()); break;
    case kApplyStyle: applySelected(event.alt()); break;
    case kUnlinkStyle:
        if (objects)
            objects->giveOwnStyles();
        break;
    case kRemoveStyle:
        if (objects)
            objects->resetStyles();
        break;
    case kDuplicateSelected: duplicateSelected(); break;
    case kSelectUnused:
        // From the menu the unused swatches join the present selection. The list itself is
        // unchanged, so redrawing the frames is enough.
        selectUnused(false);
        redrawStyleBin();
        break;
    case kDeleteSelected:
        if (AskDeleteSwatches(this))
            styles->removeSwatches(true, true);
        break;
    case kSend: break;
    case kLoadReplacing: loadLibrary(true); break;
    case kLoadAppending: loadLibrary(false); break;
    case kSaveBin: saveLibrary(); break;
    case kClearBin: clearBin(event.alt()); break;
    default: break;
    }
}
