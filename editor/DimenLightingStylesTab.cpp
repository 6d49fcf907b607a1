/*
 * Shows saved lighting styles as a scrolling column of rows, each with a swatch cell, a name field
 * and a description field. refreshStyleBin clamps the scroll position shared with the swatch views
 * and fills the rows from the style grid. onCommand works the other way, turning a control id into
 * a row, finding the style through rowStyle, and selecting, renaming or describing it. Library
 * commands reach the same style manager through runLibraryCommand. Rows hold no styles of their
 * own, so a change to the grid's contents or the scroll position has to be followed by a refresh.
 */
#include "editor/DimenLightingStylesTab.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/File.h"
#include "core/FilePath.h"
#include "core/errors.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "document/Managers.h"
#include "document/SwatchLibraryViews.h"
#include "editor/DimenSwatchBinControl.h"
#include "editor/SwatchBinCommands.h"
#include "platform/win/win32.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrScrollBar.h"

namespace {

// Control ids: the scroll bar, then per row the cell, the name and the description.
constexpr int kScrollBarId = 11300;
// The three ranges start 10 apart and a control's id is its range's start plus its row, so row 2
// has 11312, 11322 and 11332. More than ten rows would make the ranges overlap and onCommand pick
// the wrong control.
constexpr int kFirstCell = 11310, kFirstName = 11320, kFirstDescription = 11330;
// The pane's "Swatch..." menu for the lighting style bin.
constexpr int kSaveStyle = 10311, kApplyStyle = 10312, kDuplicateSelected = 10315, kDeleteSelected = 10317;
constexpr int kLoadReplacing = 10319, kLoadAppending = 10320, kSaveBin = 10321, kClearBin = 10322;
// The library file type of lighting styles.
constexpr int kLibraryFileType = 9;
// The lighting style bin among the tab views' scroll positions.
constexpr int kScrollIndex = 3;
constexpr int kRowHeight = 83;
// A typed name is taken to this many characters, as a light's is.
constexpr int kNameLength = 63;
// Rows that stay in view when the last style is scrolled to the top.
constexpr int kVisibleAfterTop = 4;


// Null when no document is current; the callers then leave the bin alone.
DimenLightingStyleManager* Styles()
{
    DocumentContext* c = CurrentDocument();
    return c ? c->lightingStyleManager : nullptr;
}

void SaveBin(DimenSwatch* single, bool indexOnly)
{
    if (DimenSceneManager* scenes = CurrentSceneManager())
        scenes->saveLightingStyleSwatches(single, indexOnly);
}

}  // namespace

DimenLightingStylesTab::DimenLightingStylesTab(const qrRect& frame, qrWindow* parent)
    : DimenTabBase(&frame, parent)
{
    for (int r = 0; r < kRows; ++r) {
        const int top = kRowHeight * r;
        const qrRect cellFrame(4, top, 124, top + kRowHeight);
        cells_[r] = Made(new (std::nothrow) DimenSwatchBinControl(&cellFrame, this, kFirstCell + r,
                                                                  kLightingStyleBin, true, false, true, false));
        cells_[r]->setPosition(r, 0);
        names_[r] = Made(new (std::nothrow) qrEditField(qrRect(126, top, 300, top + 18), this, kFirstName + r,
                                                        false, false, false, false, false));
        descriptions_[r] = Made(new (std::nothrow) qrEditField(
            qrRect(126, top + 18, 300, top + 82), this, kFirstDescription + r, false, false, false, true, false));
    }
    scrollBar_ = Made(new (std::nothrow) qrScrollBar(qrRect(300, 0, 316, 415), this, kScrollBarId, true, 0, 0, 0));
    // Runs last because it fills the rows and sets the scroll bar, which must all exist.
    refreshStyleBin(false);
}

DimenLightingStylesTab::~DimenLightingStylesTab()
{
    for (int r = 0; r < kRows; ++r) {
        delete cells_[r];
        delete names_[r];
        delete descriptions_[r];
    }
    delete scrollBar_;
}

// Reads the bar rather than the views. refreshStyleBin sets the bar to the clamped position, so
// this matches the rows on screen.
int DimenLightingStylesTab::binScrollPosition()
{
    return scrollBar_->pos();
}

// Maps a visible row to its style in column 0 of the grid: at scroll position 3, row 2 looks up
// grid row 5. Null stands for no document or a row out of range as well as for no style found, so
// callers must test it.
DimenLightingStyle* DimenLightingStylesTab::rowStyle(int row)
{
    DimenLightingStyleManager* styles = Styles();
    if (!styles || row < 0 || row >= kRows)
        return nullptr;
    return styles->grid().findAt(binScrollPosition() + row, 0);
}

// Fits the scroll position to the grid and refills every row. With 10 styles' rows the last
// position is 6, so a stored 8 becomes 6; with four rows or fewer it is 0. Rows without a style
// get empty fields.
void DimenLightingStylesTab::refreshStyleBin(bool redraw)
{
    DimenLightingStyleManager* styles = Styles();
    if (!styles)
        return;
    styles->grid().countRows();
    const int rows = styles->grid().rows();
    const int last = rows - kVisibleAfterTop > 0 ? rows - kVisibleAfterTop : 0;
    // The tab views keep the position (drags scroll the bin through them).
    SwatchTabViews* views = SwatchViews();
    int position = views ? views->binScroll(kScrollIndex) : scrollBar_->pos();
    position = position < 0 ? 0 : (position > last ? last : position);
    scrollBar_->setRangeAndPos(0, last, position);
    scrollBar_->setPageStep(kRows);
    scrollBar_->applyRange();
    // Written back only when clamping changed the position, so the views and the bar agree again.
    if (views && views->binScroll(kScrollIndex) != position)
        views->setBinScroll(kScrollIndex, position);
    for (int r = 0; r < kRows; ++r) {
        DimenLightingStyle* style = styles->grid().findAt(position + r, 0);
        cells_[r]->setSwatch(style, redraw);
        names_[r]->setText(style ? style->name() : "");
        descriptions_[r]->setText(style ? style->description() : "");
        if (redraw) {
            names_[r]->redraw();
            descriptions_[r]->redraw();
        }
    }
}

void DimenLightingStylesTab::redrawCells()
{
    for (DimenSwatchBinControl* cell : cells_)
        cell->redrawFrame();
}

// Refills the text fields of the rows showing this style, or of every row when style is null. The
// cells and the scroll position are not touched.
void DimenLightingStylesTab::redrawRows(DimenLightingStyle* style)
{
    for (int r = 0; r < kRows; ++r) {
        DimenLightingStyle* shown = rowStyle(r);
        if (style && shown != style)
            continue;
        names_[r]->setText(shown ? shown->name() : "");
        descriptions_[r]->setText(shown ? shown->description() : "");
        names_[r]->redraw();
        descriptions_[r]->redraw();
    }
}

// Commits the name typed in a row, cut to kNameLength characters; RenameSwatchAndFile decides
// whether it is unchanged, refused or taken.
void DimenLightingStylesTab::renameStyle(int row, DimenLightingStyle* style)
{
    char text[256] = "";
    names_[row]->getText(text);
    text[kNameLength] = '\0';
    const SwatchRenameResult result = RenameSwatchAndFile(style, kNameLibraryLightingStyles, text);
    if (result == kSwatchNameUnchanged)
        return;
    // The field is reset from the style whether the name was taken or refused, so it ends up
    // showing the name the style really has. After a refusal it also gets the focus back.
    names_[row]->setText(style->name());
    if (result == kSwatchNameRefused) {
        names_[row]->takeFocus(0);
        return;
    }
    names_[row]->redraw();
}

// Stores a changed description and saves that one style. An empty text is ignored, so the
// description cannot be cleared this way.
void DimenLightingStylesTab::describeStyle(int row, DimenLightingStyle* style)
{
    char text[1024] = "";
    // The Windows call cuts the text to fit the buffer, terminator included, so at most 1023 bytes
    // of a description are taken.
    GetWindowTextA(descriptions_[row]->hwnd(), text, sizeof text);
    if (!text[0] || std::strcmp(text, style->description()) == 0)
        return;
    style->setDescription(text);
    descriptions_[row]->setText(style->description());
    SaveBin(style, false);
}

bool DimenLightingStylesTab::onCommand(qrEvent& event)
{
    const int id = event.id();
    DimenLightingStyleManager* styles = Styles();
    if (id == kScrollBarId) {
        // The bar moves first, then the views learn its position, then the rows are refilled.
        // refreshStyleBin prefers the views' position, so refreshing earlier would undo the
        // scroll.
        FollowScrollEvent(scrollBar_, event.kind(), event.value());
        if (SwatchTabViews* views = SwatchViews())
            views->setBinScroll(kScrollIndex, scrollBar_->pos());
        refreshStyleBin(true);
        return false;
    }
    int row = -1, part = -1;
    // Finds which range the id falls in: part 0 is a cell, 1 a name, 2 a description. Id 11321
    // gives part 1, row 1. The search stops at the first match, and an id in no range leaves row
    // at -1.
    for (int p = 0; p < 3 && row < 0; ++p) {
        const int first = p == 0 ? kFirstCell : (p == 1 ? kFirstName : kFirstDescription);
        if (id >= first && id < first + kRows) {
            row = id - first;
            part = p;
        }
    }
    if (row < 0 || !styles)
        return false;
    // The fields act when their text is committed.
    if (part != 0 && event.value() != kEditCommitted)
        return false;
    // A committed field selects its style just as a click on the cell does. A row without a style
    // clears the selection instead.
    DimenLightingStyle* style = rowStyle(row);
    if (style)
        styles->grid().select(style, event.shift());
    else
        styles->grid().select(nullptr, false);
    if (style && part == 1)
        renameStyle(row, style);
    else if (style && part == 2)
        describeStyle(row, style);
    redrawCells();
    return false;
}

bool DimenLightingStylesTab::onMouseDown(qrEvent&)
{
    if (DimenLightingStyleManager* styles = Styles())
        styles->grid().select(nullptr, false);
    redrawCells();
    return false;
}

// Makes a style from the current scene, places it in the bin, selects it and saves it. It needs
// both a document's style manager and a scene.
void DimenLightingStylesTab::saveNewStyle()
{
    DimenLightingStyleManager* styles = Styles();
    SceneX* scene = CurrentScene();
    if (!styles || !scene)
        return;
    DimenLightingStyle* style = Made(new (std::nothrow) DimenLightingStyle(scene, scene));
    styles->grid().place(style, kSwatchUnplaced, kSwatchUnplaced);
    // If the grid did not take the style, nothing else holds it, so it is deleted here. Once
    // listed it must not be deleted by this method.
    if (!styles->grid().lists(style)) {
        delete style;
        return;
    }
    styles->grid().select(style, false);
    refreshStyleBin(true);
    SaveBin(style, false);
}

void DimenLightingStylesTab::duplicateSelected()
{
    DimenLightingStyleManager* styles = Styles();
    if (!styles)
        return;
    // Styles without a scene are passed over, and a finished copy is saved on its own.
    styles->grid().duplicateSelected([](DimenLightingStyle* s) { return s->scene() != nullptr; },
                                     [](DimenLightingStyle* copy) { SaveBin(copy, false); });
    refreshStyleBin(true);
}

void DimenLightingStylesTab::loadLibrary(bool clearFirst)
{
    DimenLightingStyleManager* styles = Styles();
    if (!styles)
        return;
    // When no library was read the rows are still valid, so the refresh is skipped.
    if (!ReadChosenLibrary(kLibraryFileType, "Select Lighting Styles Library",
                           [&](File* file) { styles->loadLibrary(file, clearFirst); }))
        return;
    refreshStyleBin(true);
}

void DimenLightingStylesTab::saveLibrary()
{
    if (DimenLightingStyleManager* styles = Styles())
        WriteChosenLibrary(kLibraryFileType, "Save Lighting Styles Library",
                           [&](File* file) { styles->saveLibrary(file); });
}

// Empties this bin through its own manager once the user agrees. With alt the other three
// libraries are cleared too; the lighting style flag is left out of that call because this bin has
// been dealt with already.
void DimenLightingStylesTab::clearBin(bool alt)
{
    DimenLightingStyleManager* styles = Styles();
    if (!styles || !AskDeleteSwatches(this))
        return;
    styles->removeSwatches(false, true);
    styles->deleteAllSwatches();
    refreshStyleBin(true);
    if (alt)
        ClearSwatchLibraries(kClearMaterialLibrary | kClearObjectStyleLibrary | kClearLightLibrary);
}

void DimenLightingStylesTab::runLibraryCommand(qrEvent& event)
{
    DimenLightingStyleManager* styles = Styles();
    if (!styles)
        return;
    switch (event.value()) {
    case kSaveStyle: saveNewStyle(); break;
    case kApplyStyle:
        // Only the first selected style is applied, to the current scene; with nothing selected
        // the command does nothing.
        if (DimenLightingStyle* style = styles->grid().firstSelected())
            styles->applyStyle(style, CurrentScene());
        break;
    case kDuplicateSelected: duplicateSelected(); break;
    case kDeleteSelected:
        // The user is asked before anything is removed. The refresh below runs whatever the
        // answer.
        if (AskDeleteSwatches(this))
            styles->removeSwatches(true, true);
        refreshStyleBin(true);
        break;
    case kLoadReplacing: loadLibrary(true); break;
    case kLoadAppending: loadLibrary(false); break;
    case kSaveBin: saveLibrary(); break;
    case kClearBin: clearBin(event.alt()); break;
    default: break;
    }
}
