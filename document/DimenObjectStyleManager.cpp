// The object style manager: the style list's swatches, drags, removal,
// application to objects and object style library files.
#include "document/DimenObjectStyleManager.h"

#include <cstring>
#include <new>

#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/DocumentTexts.h"
#include "document/Locator.h"
#include "document/ObjectManager.h"
#include "document/SceneLoad.h"
#include "document/SceneMerge.h"
#include "document/SwatchLibraries.h"
#include "document/SwatchLibraryViews.h"
#include "document/UndoRecorder.h"
#include "materials/Camera.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "render/Picking.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"

// Static because askClash is passed to the merge as a plain function. All managers therefore share
// the two answers, and loadLibrary clears them before each merge.
RememberedClashAnswer DimenObjectStyleManager::styleClash_;
RememberedClashAnswer DimenObjectStyleManager::materialClash_;

DimenObjectStyleManager::DimenObjectStyleManager() : SwatchLibraryManager<DimenObjectStyle>(1, "DimenObjectStyle")
{
}

DimenObjectStyleManager::~DimenObjectStyleManager()
{
}

void DimenObjectStyleManager::markStyleChanged(const char* styleName)
{
    // The name is noted even when no swatch carries it; null is noted as an empty string.
    changed_.push_back(styleName ? styleName : "");
    DimenObjectStyle* swatch = findSwatchByName(styleName);
    if (!swatch)
        return;
    swatch->setNeedsUpdate(true);
    SwatchTabViews* views = SwatchViews();
    // A swatch off the list has row -1 and no row that could show the mark, but it keeps its flag.
    if (views && swatch->binRow() >= 0)
        views->showStyleUpdateMark(swatch->binRow());
}

DimenObjectStyle* DimenObjectStyleManager::findSwatchByName(const char* name)
{
    if (!name)
        return nullptr;
    // The comparison is case-sensitive, and the first match in grid order wins.
    for (int i = 0; i < swatches_->count(); ++i)
        if (std::strcmp(swatches_->at(i)->name(), name) == 0)
            return swatches_->at(i);
    return nullptr;
}

bool DimenObjectStyleManager::applySwatch(DimenObjectStyle* swatch, bool share)
{
    DocumentContext* c = CurrentDocument();
    // A swatch can exist without a style, for example one that was just created empty, so both are
    // checked.
    if (!swatch || !swatch->style() || !c || !c->objectManager)
        return false;
    return c->objectManager->applyStyleToSelection(swatch->style(), share);
}

// Passes the work to the scene manager. Callers here give either one swatch with indexOnly false,
// after a copy, or null with indexOnly true, when only the order or the membership of the list may
// have changed.
void DimenObjectStyleManager::saveFiles(DimenSwatch* single, bool indexOnly)
{
    DocumentContext* c = CurrentDocument();
    if (c && c->sceneManager)
        c->sceneManager->saveObjectStyleSwatches(single, indexOnly);
}

void DimenObjectStyleManager::removeSwatches(bool onlySelected, bool deleteFiles)
{
    DocumentContext* c = CurrentDocument();
    DimenSceneManager* manager = c ? c->sceneManager : nullptr;
    // Runs from the end because remove takes entries out of the grid being walked: with five
    // swatches, removing index 3 only shifts index 4, which has already been visited.
    for (int i = swatches_->count() - 1; i >= 0; --i) {
        DimenObjectStyle* s = swatches_->at(i);
        if (!s)
            break;
        if (onlySelected && !s->isSelected())
            continue;
        // The file is deleted while the swatch still exists, since the call needs it to find the
        // file.
        if (deleteFiles && manager)
            manager->deleteSwatchFile(kNameLibraryObjectStyles, s);
        swatches_->remove(s);
    }
    if (SceneX* scene = CurrentScene()) {
        // The undo history is emptied before unused items are deleted, so no undo step is left
        // that could refer to a style deleted here.
        ClearUndoHistory(scene);
        scene->deleteUnusedItems(1);
    }
    swatches_->countRows();
    // Without deleteFiles the grid is not packed and no index is written, so the saved library
    // stays as it was.
    if (deleteFiles) {
        swatches_->pack();
        saveFiles(nullptr, true);
    }
    if (SwatchTabViews* views = SwatchViews())
        views->refreshStyleBin(true);
}

bool DimenObjectStyleManager::dropSwatch(DimenSwatchBin* source, DimenSwatchBin* target, bool share)
{
    SwatchTabViews* views = SwatchViews();
    // The drag must start in an object style bin, and a target, if there is one, must be such a
    // bin too. This is what allows the casts to DimenObjectStyle below.
    if (!source || source->kind() != kObjectStyleBin || (target && target->kind() != kObjectStyleBin))
        return false;
    DimenObjectStyle* dragged = static_cast<DimenObjectStyle*>(DraggedSwatch());
    DimenObjectStyle* occupant = target ? static_cast<DimenObjectStyle*>(target->swatch()) : nullptr;

    // Onto a listed row: the rows from there on move down and the dragged
    // swatch takes the row.
    if (dragged && occupant && occupant->isPlaced()) {
        const int row = occupant->binRow();
        // Dropped on its own row: nothing moves and nothing is saved.
        if (dragged->binRow() == row)
            return true;
        // Walks back to the occupant and moves each placed swatch down one row, which relies on
        // the grid being stored in row order. With A, B, C, D in rows 0 to 3 and D dropped on B, D
        // goes to 4, C to 3 and B to 2; D then takes row 1, giving A, D, B, C.
        for (int i = swatches_->count() - 1; i >= 0; --i) {
            DimenObjectStyle* s = swatches_->at(i);
            if (s->isPlaced())
                s->setBinPosition(s->binRow() + 1, 0);
            if (s == occupant)
                break;
        }
        // A swatch already in the grid only gets a new position; placing it would enter it again.
        if (swatches_->lists(dragged))
            dragged->setBinPosition(row, 0);
        else
            swatches_->place(dragged, row, 0);
        swatches_->countRows();
        swatches_->pack();
        if (views)
            views->refreshStyleBin(true);
        saveFiles(nullptr, true);
        return true;
    }
    if (!dragged)
        return false;

    bool changed = false;
    DimenObjectStyle* lastTouched = nullptr;
    DimenObjectStyle* placed = nullptr;
    // Dropped outside the list, the swatch is applied to the selection. The result of applying it
    // does not affect the return value.
    if (!target) {
        applySwatch(dragged, share);
    } else {
        DimenObjectStyle* d = dragged;
        // From a copy source the duplicate is placed and the dragged swatch stays where it was.
        if (source->isCopySource()) {
            d = swatches_->duplicate(dragged, false);
            if (!d)
                return false;
            lastTouched = d;
            changed = true;
        }
        const int firstRow = views ? views->objectStyleListFirstRow() : 0;
        // Turns the visible cell into a list row: with row 5 shown first, a drop on cell row 2
        // lands in row 5 * 1 + 2 = 7.
        swatches_->place(d, firstRow * kScrollStep + target->cellRow(), target->cellColumn());
        // The grid may not take the swatch, so only one it really lists is selected afterwards.
        if (swatches_->lists(d))
            placed = d;
        if (views)
            views->refreshStyleBin(true);
    }
    swatches_->select(placed, false);
    swatches_->pack();
    if (views)
        views->refreshStyleBin(true);
    // A duplicate has no file of its own yet and is saved itself; a mere move needs only the
    // index.
    if (changed)
        saveFiles(lastTouched, false);
    else
        saveFiles(nullptr, true);
    return true;
}

bool DimenObjectStyleManager::dropOnViewer(DimenObjectStyle* swatch, int x, int y, int viewWidth, int viewHeight)
{
    SceneX* scene = CurrentScene();
    if (!scene || !swatch || !swatch->style())
        return false;
    SceneNode* camera = scene->findCamera("dflt_cam");
    if (!camera)
        return false;
    // Picking counts rows from the bottom while y counts from the top: in a view 400 high, y = 0
    // becomes row 399.
    SceneObject* hit = PickObjectAtPixel(static_cast<Camera*>(camera), viewWidth, viewHeight, x,
                                         viewHeight - 1 - y, false);
    if (!hit || !IsExtrudedObject(hit))
        return false;
    // Cloned only after a suitable object was hit, so a failed drop adds no style to the scene.
    SceneItem* style = CloneItemByTag(scene, swatch->style(), swatch->style()->name());
    if (!style)
        return false;
    // Recorded before setStyle, so that the undo step holds the object's previous style.
    RecordUndoForItem(hit, true);
    static_cast<ObjectX*>(static_cast<SceneItem*>(hit))->setStyle(style->name());
    return true;
}

namespace {

// True when an object of the profile's scene has it as its face.
bool IsFaceProfile(SceneItem* profile)
{
    // A null profile, or one without an owner scene, shapes no face and counts as replaceable in
    // askClash.
    SceneX* scene = profile ? profile->owner() : nullptr;
    if (!scene)
        return false;
    for (int i = 0; i < scene->objectCount(); ++i)
        if (scene->object(i) && scene->object(i)->profileItem() == profile)
            return true;
    return false;
}

}  // namespace

int DimenObjectStyleManager::askClash(SceneItem* existing, SceneItem* incoming)
{
    // Renaming is the fallback wherever no question applies, since it keeps the existing item
    // untouched.
    if (!incoming)
        return MergeRename;
    switch (incoming->kind()) {
    case kItemObjectStyle: return AskClashOnce(&styleClash_, 241);
    case kItemMaterial: return AskClashOnce(&materialClash_, 242);
    // A profile that shapes an object's face keeps its shape: the incoming
    // one comes under a new name.  Bevel profiles are replaced.
    case kItemProfile: return IsFaceProfile(existing) ? MergeRename : MergeReplace;
    default: return MergeRename;
    }
}

int DimenObjectStyleManager::loadLibrary(File* file, bool replace)
{
    SceneX* scene = CurrentScene();
    if (!file || !scene)
        return kSceneBad;
    // The old swatches and their files go before the library is read, so a read that fails
    // afterwards does not bring them back.
    if (replace)
        removeSwatches(false, true);
    SwatchGrid<DimenObjectStyle>* kept = nullptr;
    SwatchGrid<DimenObjectStyle>* read = readLibrary(file, &kept);
    SceneX* library = libraryScene();
    ResolveSceneImageFiles(library, &LocateMissingImage, true);
    // Without this reset, an answer given during an earlier load would decide the clashes of this
    // one.
    styleClash_.answer = 0;
    materialClash_.answer = 0;
    try {
        MergeScene(scene, library, &askClash, nullptr, false);
    } catch (...) {
        // The read swatches are bound to styles of the library scene and release them when
        // destroyed, so they must go before that scene. The normal exit below keeps the same
        // order.
        delete read;
        deleteLibraryScene();
        throw;
    }
    // Taken before anything is placed, so that new rows follow the present list: with 3 rows
    // there, a swatch read at row 2 goes to row 5.
    const int rowsBefore = swatches_->rows();
    for (int i = 0; i < library->objectStyleCount(); ++i) {
        SceneItem* incoming = library->objectStyle(i);
        SceneItem* live = scene->findObjectStyle(incoming->name());
        DimenObjectStyle* readSwatch = nullptr;
        for (int k = 0; k < read->count() && !readSwatch; ++k)
            if (read->at(k)->item() == incoming)
                readSwatch = read->at(k);
        // Skips a library style that has no counterpart in the current scene after the merge, or
        // that no read swatch shows.
        if (!live || !readSwatch)
            continue;
        int row = readSwatch->binRow() + rowsBefore, column = readSwatch->binColumn();
        if (DimenObjectStyle* old = swatches_->findByName(live->nameRef())) {
            // When the user chose to ignore clashing styles, the existing swatch stays too.
            if (styleClash_.answer == MergeIgnore)
                continue;
            // The position is copied before remove takes the old swatch away, and the new one
            // inherits it instead of being appended.
            row = old->binRow();
            column = old->binColumn();
            swatches_->remove(old);
        }
        // The read swatch goes away with the library, so the list gets a copy owned by the current
        // scene and bound under the live style's name.
        DimenObjectStyle* swatch = new (std::nothrow) DimenObjectStyle(scene, readSwatch, live->name(), 1);
        if (!swatch)
            ThrowOutOfMemory();
        swatches_->place(swatch, row, column);
        // The grid owns a swatch only once it lists it; otherwise it is still ours to delete.
        if (!swatches_->lists(swatch))
            delete swatch;
    }
    delete read;
    deleteLibraryScene();
    if (SwatchTabViews* views = SwatchViews())
        views->refreshStyleBin(true);
    return 0;
}

int DimenObjectStyleManager::saveLibrary(File* file)
{
    std::vector<SceneItem*> items;
    // Swatches without a style have nothing to store in the library scene and are left out.
    for (int i = 0; i < swatches_->count(); ++i)
        if (swatches_->at(i)->item())
            items.push_back(swatches_->at(i)->item());
    return writeLibrary(file, "ObjectStyleLib", items);
}
