// The material manager: swatches of the bin, docks and edit cell, drags
// between them, removal, and material library files.
#include "document/DimenMaterialManager.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/DocumentTexts.h"
#include "document/ObjectManager.h"
#include "document/SceneMerge.h"
#include "document/SwatchLibraries.h"
#include "document/SwatchLibraryViews.h"
#include "document/UndoRecorder.h"
#include "document/Locator.h"
#include "materials/Camera.h"
#include "objects/SceneObject.h"
#include "render/Picking.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"

// Turns drags, commands and library files into changes of one swatch grid, then brings the tabs
// and the swatch files into line with it. An accepted drag runs through dropSwatch, which may call
// copyIfInBin and offerToKeepMaterial and finishes with pack, a redraw and saveFiles. A library
// load reads a separate scene and grid, merges that scene into the current one, and builds new
// swatches on the merged materials. The grid also lists swatches that have no cell, so being
// listed and being in the bin are separate questions. clash_ carries one answer through one load.
RememberedClashAnswer DimenMaterialManager::clash_;

namespace {

int DockOf(DimenSwatchBin* cell)
{
    int id = cell ? cell->controlId() : 0;
    return id >= kFirstDockCell && id <= kLastDockCell ? id - kFirstDockCell : -1;
}

bool InBin(DimenSwatchBin* cell)
{
    return cell && cell->cellRow() >= 0 && cell->cellColumn() >= 0;
}

// The edit cell is known only by elimination: a cell with no bin row and column and no dock id.
// Null does not count as the edit cell.
bool IsEditCell(DimenSwatchBin* cell)
{
    return cell && !InBin(cell) && DockOf(cell) < 0;
}

}  // namespace

DimenMaterialManager::DimenMaterialManager() : SwatchLibraryManager<DimenMaterialStyle>(5, "DimenMaterialStyle")
{
}

DimenMaterialManager::~DimenMaterialManager()
{
}

DimenMaterialStyle* DimenMaterialManager::addMaterialSwatch(SceneItem* material)
{
    SceneX* scene = CurrentScene();
    if (!material || !scene)
        return nullptr;
    if (DimenMaterialStyle* old = swatches_->findByName(material->nameRef()))
        swatches_->remove(old);
    DimenMaterialStyle* swatch = new (std::nothrow) DimenMaterialStyle(scene, material, 1);
    if (!swatch)
        ThrowOutOfMemory();
    swatches_->place(swatch, kSwatchOffBin, kSwatchOffBin);
    // place can decline the swatch. Only a listed swatch belongs to the grid, so an unlisted one
    // is deleted here and the caller gets null.
    if (!swatches_->lists(swatch)) {
        delete swatch;
        return nullptr;
    }
    return swatch;
}

DimenMaterialStyle* DimenMaterialManager::findSwatchForItem(SceneItem* item)
{
    if (!item)
        return nullptr;
    for (int i = 0; i < swatches_->count(); ++i) {
        DimenMaterialStyle* s = swatches_->at(i);
        if (s->item() && s->item() == item)
            return s;
    }
    return nullptr;
}

void DimenMaterialManager::refreshPaletteDocks()
{
    if (SwatchTabViews* views = SwatchViews())
        views->refreshDocks();
}

void DimenMaterialManager::swapDockMaterials()
{
    if (SwatchTabViews* views = SwatchViews())
        views->swapDockMaterials();
}

void DimenMaterialManager::deleteSelectedDockMaterials()
{
    if (SwatchTabViews* views = SwatchViews())
        views->clearSelectedDocks();
}

bool DimenMaterialManager::shownInDock(DimenMaterialStyle* swatch)
{
    SwatchTabViews* views = SwatchViews();
    if (!views || !swatch)
        return false;
    for (int dock = 0; dock < kMaterialDockCount; ++dock) {
        DimenMaterialStyle* shown = views->dockSwatch(dock);
        // A dock may show another swatch of the same material, so the items are compared as well;
        // two swatches without a material do not match each other.
        if (shown == swatch || (shown && swatch->item() && shown->item() == swatch->item()))
            return true;
    }
    return false;
}

void DimenMaterialManager::selectUnusedSwatches()
{
    SceneX* scene = CurrentScene();
    SwatchTabViews* views = SwatchViews();
    swatches_->deselectAll();
    if (!scene)
        return;
    for (int i = 0; i < swatches_->count(); ++i) {
        DimenMaterialStyle* s = swatches_->at(i);
        if (shownInDock(s) || (views && views->editedMaterial() == s))
            continue;
        SceneItem* material = s->item();
        if (!material)
            continue;
        // The keep flag is lowered for the question and put back at once, so that a material held
        // by nothing but its flag comes out as unused.
        bool kept = material->isBuiltIn();
        material->setBuiltIn(false);
        if (!scene->isItemUsed(material))
            swatches_->select(s, true);
        material->setBuiltIn(kept);
    }
}

void DimenMaterialManager::saveFiles(DimenSwatch* single, bool indexOnly)
{
    DocumentContext* c = CurrentDocument();
    if (c && c->sceneManager)
        c->sceneManager->saveMaterialSwatches(single, indexOnly);
}

void DimenMaterialManager::removeSwatches(bool onlySelected, bool deleteFiles)
{
    SwatchTabViews* views = SwatchViews();
    DocumentContext* c = CurrentDocument();
    DimenSceneManager* manager = c ? c->sceneManager : nullptr;
    // Walks from the end because remove() shortens the list, which would make a forward walk skip
    // the swatch after each removed one.
    for (int i = swatches_->count() - 1; i >= 0; --i) {
        DimenMaterialStyle* s = swatches_->at(i);
        if (!s)
            break;
        if (onlySelected && !s->isSelected())
            continue;
        const bool edited = views && views->editedMaterial() == s;
        // Without views there is no telling what the docks and the editor show, so every swatch
        // then counts as protected.
        const bool protectedSwatch = !views || shownInDock(s) || edited;
        // The file goes with the swatch, whether or not the scene keeps its material: a file left
        // behind would be found by the next reading of the folder and bring the swatch back.
        if (deleteFiles && manager)
            manager->deleteSwatchFile(kNameLibraryMaterials, s);
        if (!protectedSwatch) {
            swatches_->remove(s);
            continue;
        }
        // A protected swatch leaves the bin; its material stays in the scene, which uses it in a
        // dock, or through its keep flag while the editor shows it.
        s->setBinPosition(kSwatchOffBin, kSwatchOffBin);
        if (edited || !views) {
            if (SceneItem* material = s->item())
                material->setBuiltIn(true);
        }
        if (s->isSelected())
            swatches_->select(s, true);
    }
    if (SceneX* scene = CurrentScene()) {
        // Emptied first, so that no undo step is left that refers to an item deleted on the next
        // line.
        ClearUndoHistory(scene);
        scene->deleteUnusedItems(1);
    }
    swatches_->countRows();
    if (deleteFiles) {
        swatches_->pack();
        saveFiles(nullptr, true);
    }
    if (views) {
        views->refreshMaterialBin(true, true);
        views->refreshDocks();
        views->redrawPalette();
    }
}

bool DimenMaterialManager::offerToKeepMaterial(DimenMaterialStyle* swatch)
{
    SceneX* scene = CurrentScene();
    SceneItem* material = swatch ? swatch->item() : nullptr;
    if (!material || !scene || swatch->binRow() != kSwatchOffBin)
        return false;
    // The keep flag stays down whatever the outcome: after a refusal only real use holds the
    // material, and a later deleteUnusedItems may take it. When something still uses it, the
    // method ends without a question.
    material->setBuiltIn(false);
    if (scene->isItemUsed(material))
        return false;
    char text[600];
    FormatSwatchText(text, sizeof text, 233, swatch->name());
    if (AlertDialog(nullptr, text, "Yes", "No", nullptr, 0, nullptr) != 1)
        return false;
    swatches_->place(swatch, kSwatchUnplaced, kSwatchUnplaced);
    if (SwatchTabViews* views = SwatchViews())
        views->refreshMaterialBin(true, true);
    saveFiles(swatch, false);
    return true;
}

// Compares names, not materials, and only against swatches with a bin row. The original comes back
// when there is no match, when the user declines and when the copy got no material, so a result
// that differs from the argument is a new swatch the caller must place or delete.
DimenMaterialStyle* DimenMaterialManager::copyIfInBin(DimenMaterialStyle* swatch)
{
    if (!swatch)
        return nullptr;
    bool inBin = false;
    for (int i = 0; i < swatches_->count() && !inBin; ++i) {
        DimenMaterialStyle* s = swatches_->at(i);
        inBin = s->binRow() >= 0 && std::strcmp(s->name(), swatch->name()) == 0;
    }
    if (!inBin)
        return swatch;
    char text[600];
    FormatSwatchText(text, sizeof text, 234, swatch->name());
    if (AlertDialog(nullptr, text, "Yes", "No", nullptr, 0, nullptr) != 1)
        return swatch;
    DimenMaterialStyle* copy = new (std::nothrow)
        DimenMaterialStyle(swatch->ownerScene(), swatch, swatch->name(), 2);
    if (!copy)
        ThrowOutOfMemory();
    if (!copy->item()) {
        delete copy;
        return swatch;
    }
    return copy;
}

// Works through the cases in order: an occupied bin cell, dock to dock, then the dragged swatch
// onto a dock, an empty bin cell or the editor. The first case returns by itself; the others share
// the selection, packing and saving at the end.
bool DimenMaterialManager::dropSwatch(DimenSwatchBin* source, DimenSwatchBin* target)
{
    SwatchTabViews* views = SwatchViews();
    DimenMaterialStyle* dragged = static_cast<DimenMaterialStyle*>(DraggedSwatch());
    if (!source || source->kind() != kMaterialBin || (target && target->kind() != kMaterialBin))
        return false;
    if (target && dragged && target->swatch() == dragged)
        return false;

    // Onto an occupied bin cell: the swatches from there on move one cell
    // on and the dragged one takes the cell.
    DimenMaterialStyle* occupant = target ? static_cast<DimenMaterialStyle*>(target->swatch()) : nullptr;
    if (dragged && occupant && InBin(target) && occupant->isPlaced()) {
        // The cell is noted before the walk because the occupant moves too. With five columns and
        // a drop on (0,3), swatches at (0,3), (0,4) and (1,0) go to (0,4), (1,0) and (1,1). The
        // walk relies on the list standing in cell order.
        const int row = occupant->binRow(), column = occupant->binColumn();
        const int columns = swatches_->columns();
        for (int i = swatches_->count() - 1; i >= 0; --i) {
            DimenMaterialStyle* s = swatches_->at(i);
            if (s->isPlaced()) {
                if (s->binColumn() + 1 < columns)
                    s->setBinPosition(s->binRow(), s->binColumn() + 1);
                else
                    s->setBinPosition(s->binRow() + 1, 0);
            }
            if (s == occupant)
                break;
        }
        // A swatch already in the bin only moves, so saving the index is enough; one from a dock
        // or the editor has to be placed and its own file written.
        const bool fromOffBin = !dragged->isPlaced() || !swatches_->lists(dragged);
        if (fromOffBin) {
            swatches_->place(dragged, row, column);
        } else {
            dragged->setBinPosition(row, column);
            swatches_->countRows();
        }
        swatches_->pack();
        if (views) {
            views->refreshMaterialBin(true, false);
            views->redrawPalette();
        }
        saveFiles(fromOffBin ? dragged : nullptr, !fromOffBin);
        return true;
    }

    bool changed = false;
    DimenMaterialStyle* lastTouched = nullptr;
    // The swatch that the drop may push out of a dock. It has no bin cell to fall back on, so it
    // is remembered here and offered to the bin near the end.
    DimenMaterialStyle* offBinTarget = nullptr;
    if (target && !IsEditCell(target)) {
        lastTouched = views ? views->editedMaterial() : nullptr;
        if (occupant && occupant->binRow() == kSwatchOffBin)
            offBinTarget = occupant;
    }
    const int sourceDock = DockOf(source), targetDock = DockOf(target);
    DimenMaterialStyle* placed = nullptr;

    if (sourceDock >= 0 && targetDock >= 0) {
        // Dock to dock goes by what the source dock shows, not by the dragged swatch. A copy
        // leaves the source dock alone; a plain drag empties it.
        DimenMaterialStyle* shown = views ? views->dockSwatch(sourceDock) : nullptr;
        if (shown && views) {
            if (source->isCopySource()) {
                DimenMaterialStyle* copy = swatches_->duplicate(shown, false);
                views->assignDockMaterial(targetDock, copy);
                lastTouched = copy;
                changed = true;
            } else {
                views->assignDockMaterial(targetDock, shown);
                views->assignDockMaterial(sourceDock, nullptr);
            }
            placed = views->dockSwatch(targetDock);
        }
    } else if (dragged) {
        DimenMaterialStyle* d = dragged;
        bool done = false;
        if (source->isCopySource()) {
            // A copying drag onto a dock or bin cell goes on below with a duplicate in place of
            // the dragged swatch. Onto the edit cell, or nowhere, it only copies into the edited
            // material and is done.
            if (target && !IsEditCell(target)) {
                d = swatches_->duplicate(dragged, false);
                if (!d)
                    return false;
                lastTouched = d;
                changed = true;
            } else {
                if (views)
                    views->copyIntoEditedMaterial(dragged);
                done = true;
            }
        }
        if (!done) {
            const int firstRow = views ? views->materialBinFirstRow() : 0;
            if (IsEditCell(source) && targetDock >= 0) {
                if (views)
                    views->assignDockMaterial(targetDock, d);
                placed = d;
            } else if (InBin(target)) {
                DimenMaterialStyle* r = d;
                if (IsEditCell(source) || sourceDock >= 0)
                    r = copyIfInBin(d);
                // Cell rows count from the first visible row of the bin: with that row at 3, a
                // drop on cell row 1 places the swatch in grid row 4.
                swatches_->place(r, firstRow + target->cellRow(), target->cellColumn());
                if (!swatches_->lists(r)) {
                    delete r;
                    r = nullptr;
                }
                changed = true;
                placed = r;
                if (r)
                    lastTouched = r;
                if (views)
                    views->refreshMaterialBin(true, false);
                // A differing r is the copy made by copyIfInBin. The editor or dock the drag came
                // from switches to it, so that it goes on showing the swatch that is now in the
                // bin.
                if (r && r != d) {
                    if (IsEditCell(source) && views)
                        views->editMaterial(r);
                    else if (sourceDock >= 0 && views)
                        views->assignDockMaterial(sourceDock, r);
                }
            } else if (targetDock >= 0) {
                if (views)
                    views->assignDockMaterial(targetDock, d);
                placed = d;
            } else if (!IsEditCell(source)) {
                if (views) {
                    views->sendCommand(kShowMaterialEditorCommand, 0, 0);
                    views->editMaterial(d);
                }
            }
        }
    }

    // Left until here so that the drop has taken effect, and the question whether anything still
    // uses the old material is asked of the new state.
    if (offBinTarget && offBinTarget != placed && swatches_->lists(offBinTarget))
        offerToKeepMaterial(offBinTarget);
    swatches_->select(target && !IsEditCell(target) && placed && swatches_->lists(placed) ? placed : nullptr,
                      false);
    swatches_->pack();
    if (views) {
        views->refreshMaterialBin(true, false);
        views->redrawPalette();
    }
    if (changed)
        saveFiles(lastTouched, false);
    else
        saveFiles(nullptr, true);
    return true;
}

bool DimenMaterialManager::dropOnViewer(DimenSwatchBin* source, int x, int y, int viewWidth, int viewHeight)
{
    SceneX* scene = CurrentScene();
    DimenSwatch* swatch = DraggedSwatch();
    if (!swatch && source)
        swatch = source->swatch();
    if (!scene || !swatch || !swatch->item())
        return false;
    SceneNode* camera = scene->findCamera("dflt_cam");
    if (!camera)
        return false;
    SceneObject* hit = nullptr;
    // The picker wants rows from the bottom: in a view 480 high, y 0 becomes 479 and y 479 becomes
    // 0. The result is the material slot under the pixel, negative for a miss.
    int dock = PickObjectMaterialSlotAtPixel(static_cast<Camera*>(camera), viewWidth, viewHeight, x,
                                             viewHeight - 1 - y, &hit);
    if (dock < 0)
        return false;
    DocumentContext* c = CurrentDocument();
    if (!c || !c->objectManager)
        return false;
    bool assigned = false;
    if (scene->selectionCount() > 0)
        assigned = c->objectManager->setDockMaterialOnSelection(dock, swatch->name());
    else if (hit && IsObjectItem(hit))
        assigned = c->objectManager->setDockMaterial(hit, dock, swatch->name());
    if (assigned)
        refreshPaletteDocks();
    return assigned;
}

void DimenMaterialManager::unlinkDockMaterials(SceneObject* object)
{
    SwatchTabViews* views = SwatchViews();
    if (!views || !object)
        return;
    for (int dock = 0; dock < kMaterialDockCount; ++dock) {
        DimenMaterialStyle* shown = views->dockSwatch(dock);
        if (!shown || !shown->isSelected())
            continue;
        // The object is pointed to the duplicate by name, while the dock itself is not reassigned
        // here.
        if (DimenMaterialStyle* copy = swatches_->duplicate(shown, false))
            object->setMaterial(dock, copy->name(), true);
    }
}

int DimenMaterialManager::askClash(SceneItem*, SceneItem*)
{
    // An answer of 0 means not asked yet. Any result other than the first two buttons counts as
    // ignore. Only the replace answer carries MergeForAll, yet later clashes of the same load also
    // get the stored answer without a new question.
    if (clash_.answer == 0) {
        const char* text = DocumentText(238);
        int button = AlertDialog(nullptr, text ? text : "", "Replace old", "Rename new", "Ignore new", 0, nullptr);
        clash_.answer = button == 1 ? MergeForAll + MergeReplace : button == 2 ? MergeRename : MergeIgnore;
    }
    return clash_.answer;
}

int DimenMaterialManager::loadLibrary(File* file, bool replace)
{
    SceneX* scene = CurrentScene();
    if (!file || !scene)
        return kSceneBad;
    SwatchTabViews* views = SwatchViews();
    if (replace)
        removeSwatches(false, true);
    // Fetched after the removal above. Its keep flag is lowered for the merge and raised again at
    // the end, on this swatch or on the one that replaced it.
    DimenMaterialStyle* edited = views ? views->editedMaterial() : nullptr;
    if (edited && edited->item())
        edited->item()->setBuiltIn(false);

    SwatchGrid<DimenMaterialStyle>* kept = nullptr;
    SwatchGrid<DimenMaterialStyle>* read = readLibrary(file, &kept);
    SceneX* library = libraryScene();
    ResolveSceneImageFiles(library, &LocateMissingImage, true);
    // Cleared before each merge, or the answer from the previous load would decide this one
    // without a question.
    clash_.answer = 0;
    try {
        MergeScene(scene, library, &askClash, nullptr, false);
    } catch (...) {
        delete read;
        deleteLibraryScene();
        throw;
    }
    const bool ignoreNew = (clash_.answer & ~MergeForAll) == MergeIgnore;
    const int rowsBefore = swatches_->rows();
    for (int i = 0; i < library->materialCount(); ++i) {
        SceneItem* incoming = library->material(i);
        SceneItem* live = scene->findMaterial(incoming->name());
        DimenMaterialStyle* readSwatch = nullptr;
        for (int k = 0; k < read->count() && !readSwatch; ++k)
            if (read->at(k)->item() == incoming)
                readSwatch = read->at(k);
        if (!live || !readSwatch)
            continue;
        // Library rows go below the ones present: with 3 rows in the bin, library row 1 becomes
        // row 4. When a placed swatch is replaced, its own cell is used instead.
        int row = readSwatch->binRow() + rowsBefore, column = readSwatch->binColumn();
        bool wasEdited = false;
        if (DimenMaterialStyle* old = swatches_->findByName(live->nameRef())) {
            if (ignoreNew)
                continue;
            if (old->isPlaced()) {
                row = old->binRow();
                column = old->binColumn();
            }
            wasEdited = old == edited;
            // remove() ends the old swatch, so edited must not keep pointing to it. It is set
            // again only when the replacement is listed and there are views to show it.
            if (wasEdited)
                edited = nullptr;
            swatches_->remove(old);
        }
        DimenMaterialStyle* swatch = new (std::nothrow) DimenMaterialStyle(scene, readSwatch, live->name(), 1);
        if (!swatch)
            ThrowOutOfMemory();
        swatches_->place(swatch, row, column);
        if (!swatches_->lists(swatch)) {
            delete swatch;
            continue;
        }
        if (wasEdited && views) {
            views->editMaterial(swatch);
            edited = swatch;
        }
    }
    // The read swatches stand on materials of the library scene, so they go first; the failure
    // path above keeps the same order.
    delete read;
    deleteLibraryScene();
    if (edited && edited->item())
        edited->item()->setBuiltIn(true);
    refreshPaletteDocks();
    if (views)
        views->refreshMaterialBin(true, true);
    return 0;
}

int DimenMaterialManager::saveLibrary(File* file)
{
    std::vector<SceneItem*> items;
    // Swatches off the bin have row -1 and are left out, as are those without a material.
    for (int i = 0; i < swatches_->count(); ++i)
        if (swatches_->at(i)->binRow() >= 0 && swatches_->at(i)->item())
            items.push_back(swatches_->at(i)->item());
    return writeLibrary(file, "MaterialLib", items);
}
