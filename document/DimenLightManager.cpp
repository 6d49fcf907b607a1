// The light manager: copying the seven scene lights between scenes by index,
// the light swatches of the bin and light library files.
#include "document/DimenLightManager.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/UserFolders.h"
#include "core/errors.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "document/SceneMerge.h"
#include "document/SwatchLibraryViews.h"
#include "materials/LightX.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"

namespace {

// The lights the manager works on: "Ambient" and "Light 1" to "Light 6".
constexpr int kManagedLights = 7;

// Null for a missing scene or an index past its last light, so callers can loop over the managed
// count without checking how many lights a scene has. The index must not be negative.
LightX* LightAt(SceneX* scene, int i)
{
    return scene && i < scene->lightCount() ? static_cast<LightX*>(scene->light(i)) : nullptr;
}

SceneX* LightBin()
{
    DimenSceneManager* scenes = CurrentSceneManager();
    return scenes ? scenes->lightBinScene() : nullptr;
}

bool IsEditCell(DimenSwatchBin* cell)
{
    return cell && cell->controlId() == kLightEditCell;
}

bool IsBinCell(DimenSwatchBin* cell)
{
    return cell && cell->controlId() >= kFirstLightBinCell && cell->controlId() <= kLastLightBinCell;
}

// A swatch's file is named after its light: the name made a legal file
// name, unique in the bin scene (and the other scene, when given) and among
// the swatch files as the folder holds them now.
void SwatchFileName(SceneX* bin, SceneX* other, const char* lightName, char (&name)[256])
{
    char legal[256];
    std::snprintf(legal, sizeof legal, "%s", lightName);
    MakeLegalFileName(legal);
    // Making the name legal can leave nothing of it, and the swatch's file still needs a name.
    if (!legal[0])
        std::snprintf(legal, sizeof legal, "%s", "New Light.");
    std::snprintf(name, sizeof name, "%s", legal);
    // The same folder test serves the first check and the search for a unique name, so a suggested
    // name is held to the same rule as the original one.
    const auto fileTaken = [](const char* n) { return SwatchNameFileExists(kNameLibraryLights, n); };
    if (SceneNameExists(bin, name, false) || (other && SceneNameExists(other, name, false)) || fileTaken(name))
        SuggestUniqueName(bin, legal, name, other, fileTaken);
}

// A name counts as legal when legalising leaves it unchanged. The copy is cut to 255 characters,
// so a longer name compares unequal and counts as not legal.
bool IsLegalFileName(const char* name)
{
    char legal[256];
    std::snprintf(legal, sizeof legal, "%s", name);
    MakeLegalFileName(legal);
    return legal[0] && std::strcmp(legal, name) == 0;
}

void RefreshBin()
{
    if (SwatchTabViews* views = SwatchViews())
        views->refreshLightBin(true);
}

}  // namespace

DimenLightManager::DimenLightManager() : SwatchLibraryManager<DimenLightStyle>(5, "DimenLightStyle")
{
}

DimenLightManager::~DimenLightManager()
{
}

// Reads the file into a temporary library scene, merges that into the bin scene, then makes a bin
// swatch for each light that has both a copy in the bin and a swatch in the file. Answers
// kSceneBad without a file or a bin, else 0.
int DimenLightManager::loadLibrary(File* file, bool clearFirst)
{
    SceneX* bin = LightBin();
    if (!file || !bin)
        return kSceneBad;
    // The second argument makes clearing delete the swatch files too, not only the cells.
    if (clearFirst)
        removeSwatches(false, true);
    SwatchGrid<DimenLightStyle>* kept = nullptr;
    SwatchGrid<DimenLightStyle>* read = readLibrary(file, &kept);
    SceneX* library = libraryScene();
    try {
        // A light whose name is no legal file name gets one, unique in both
        // scenes, as added lights do.
        for (int i = 0; i < library->lightCount(); ++i) {
            SceneItem* incoming = library->light(i);
            if (!IsLegalFileName(incoming->name())) {
                char name[256];
                SwatchFileName(bin, library, incoming->name(), name);
                // Renamed before the merge, because the bin's copy is looked up by the incoming
                // item's name afterwards.
                ApplyRequestedName(library, incoming, name);
            }
        }
        // Every clash is settled by renaming the incoming item, which then
        // carries its new name in the library scene too.
        MergeScene(bin, library, &MergeAlwaysRename, nullptr, false);
        // Taken before the first swatch is placed, so the file's rows land below the existing
        // ones: with 3 rows in the bin, a swatch read at row 2 goes to row 5.
        const int rowsBefore = swatches_->rows();
        for (int i = 0; i < library->lightCount(); ++i) {
            SceneItem* incoming = library->light(i);
            SceneNode* live = bin->findLight(incoming->name());
            DimenLightStyle* readSwatch = nullptr;
            // Swatches are matched to lights by item pointer, so the library scene has to stay
            // alive until this loop is done.
            for (int k = 0; k < read->count() && !readSwatch; ++k)
                if (read->at(k)->item() == incoming)
                    readSwatch = read->at(k);
            if (!live || !readSwatch)
                continue;
            DimenLightStyle* swatch = new (std::nothrow) DimenLightStyle(bin, readSwatch, live->name(), 1);
            if (!swatch)
                ThrowOutOfMemory();
            swatches_->place(swatch, readSwatch->binRow() + rowsBefore, readSwatch->binColumn());
            // A swatch the grid does not list after placing has no owner there and is deleted
            // here.
            if (!swatches_->lists(swatch))
                delete swatch;
        }
    } catch (...) {
        delete read;
        deleteLibraryScene();
        throw;
    }
    // The swatches read refer to lights of the library scene, so they are deleted before it.
    delete read;
    deleteLibraryScene();
    RefreshBin();
    return 0;
}

int DimenLightManager::saveLibrary(File* file)
{
    std::vector<SceneItem*> items;
    // Swatches without a cell or without a light are left out of the file.
    for (int i = 0; i < swatches_->count(); ++i)
        if (swatches_->at(i)->isPlaced() && swatches_->at(i)->item())
            items.push_back(swatches_->at(i)->item());
    return writeLibrary(file, "LightLib", items);
}

// Copies the light into the bin scene under a unique file name, places a swatch for the copy and
// has it saved. dropSwatch passes kSwatchOffBin for row and column to get a swatch without a cell.
// Null without a bin or light, when the copy fails, or when the grid does not list the new swatch.
DimenLightStyle* DimenLightManager::addLightSwatch(SceneItem* light, int row, int column)
{
    SceneX* bin = LightBin();
    if (!bin || !light)
        return nullptr;
    char name[256];
    SwatchFileName(bin, nullptr, light->name(), name);
    SceneItem* copy = CopyItemToScene(bin, light, 2, name);
    if (!copy)
        return nullptr;
    DimenLightStyle* swatch = new (std::nothrow) DimenLightStyle(bin, copy, 2);
    if (!swatch)
        ThrowOutOfMemory();
    swatches_->place(swatch, row, column);
    if (!swatches_->lists(swatch)) {
        delete swatch;
        return nullptr;
    }
    if (DimenSceneManager* scenes = CurrentSceneManager())
        scenes->saveLightSwatches(swatch, false);
    return swatch;
}

void DimenLightManager::removeSwatches(bool onlySelected, bool deleteFiles)
{
    DimenSceneManager* scenes = CurrentSceneManager();
    SceneX* bin = LightBin();
    // Runs backwards, so removing an entry does not shift those still to be visited.
    for (int i = swatches_->count() - 1; i >= 0; --i) {
        DimenLightStyle* s = swatches_->at(i);
        if (onlySelected && !s->isSelected())
            continue;
        // Done while the swatch still exists, since the file is found through it.
        if (deleteFiles && scenes)
            scenes->deleteSwatchFile(kNameLibraryLights, s);
        // Fetched before the removal, after which the swatch is not touched. A light owned by
        // another scene is left alone; only the bin's own lights are deleted.
        SceneItem* light = s->ownerScene() == bin ? s->item() : nullptr;
        swatches_->remove(s);
        if (light && bin) {
            light->setBuiltIn(false);
            bin->deleteItem(light);
        }
    }
    swatches_->countRows();
    // When the files stay, the grid is neither packed nor saved; only the row count is brought up
    // to date.
    if (deleteFiles) {
        swatches_->pack();
        if (scenes)
            scenes->saveLightSwatches(nullptr, true);
    }
    RefreshBin();
}

// A drop ends in one of three ways: the swatch is inserted at an occupied bin cell, placed at
// another bin cell, or applied to the edited light when the target is an edit cell or null.
// Answers false for cells of another kind, a dragged swatch that is no light, nothing to drag, or
// a copy of the edited light that cannot be made.
bool DimenLightManager::dropSwatch(DimenSwatchBin* source, DimenSwatchBin* target)
{
    if (!source || source->kind() != kLightBin || (target && target->kind() != kLightBin))
        return false;
    DimenSwatch* dragged = DraggedSwatch();
    if (!dragged && source)
        dragged = source->swatch();
    // This test is what makes the cast to DimenLightStyle below valid.
    if (dragged && std::strcmp(dragged->typeTag(), "DimenLightStyle") != 0)
        return false;
    DimenLightStyle* d = static_cast<DimenLightStyle*>(dragged);
    // The edited light's swatch: the light properties page's, else the one an edit cell shows.
    SwatchTabViews* views = SwatchViews();
    DimenLightStyle* e = views ? views->editedLight() : nullptr;
    if (!e && IsEditCell(source))
        e = static_cast<DimenLightStyle*>(source->swatch());
    else if (!e && IsEditCell(target))
        e = static_cast<DimenLightStyle*>(target->swatch());
    DimenSceneManager* scenes = CurrentSceneManager();
    DimenLightStyle* added = nullptr;
    const bool dIsE = d && d == e;

    // Onto an occupied bin cell: the swatches from there on move one cell on
    // and the dragged one takes the cell.
    DimenLightStyle* occupant = IsBinCell(target) ? static_cast<DimenLightStyle*>(target->swatch()) : nullptr;
    if (d && occupant && occupant != d && occupant->isPlaced()) {
        // An edited light without a cell is first copied into the bin, and the copy takes the
        // cell, so the swatch being edited stays off the bin.
        if (dIsE && !e->isPlaced()) {
            added = addLightSwatch(e->item(), kSwatchOffBin, kSwatchOffBin);
            if (!added)
                return false;
            d = added;
        }
        // Noted before the loop, which moves the occupant as well.
        const int row = occupant->binRow(), column = occupant->binColumn();
        // Works from the last entry back to the occupant, moving each placed swatch one column on
        // and wrapping at the row's end: with 4 columns, row 0 column 3 becomes row 1 column 0.
        // The dragged swatch is skipped because it gets the freed cell, and entries listed before
        // the occupant stay put.
        for (int i = swatches_->count() - 1; i >= 0; --i) {
            DimenLightStyle* s = swatches_->at(i);
            if (s != d && s->isPlaced()) {
                if (s->binColumn() + 1 < swatches_->columns())
                    s->setBinPosition(s->binRow(), s->binColumn() + 1);
                else
                    s->setBinPosition(s->binRow() + 1, 0);
            }
            if (s == occupant)
                break;
        }
        if (d->isPlaced() || swatches_->lists(d))
            d->setBinPosition(row, column);
        swatches_->countRows();
        swatches_->pack();
        RefreshBin();
        if (scenes)
            scenes->saveLightSwatches(added, added == nullptr);
        return true;
    }
    if (!d)
        return false;
    DimenLightStyle* selected = nullptr;
    if (target && !IsEditCell(target)) {
        // The cell's row counts from the visible top, so the scroll is added: visible row 1 in a
        // bin scrolled by 3 is grid row 4.
        const int row = target->cellRow() + (views ? views->binScroll(2) : 0);
        const int column = target->cellColumn();
        if (dIsE) {
            added = addLightSwatch(e->item(), row, column);
            if (!added)
                return false;
            selected = added;
        } else {
            if (source->isCopySource()) {
                // A copying source keeps its swatch and the duplicate is placed instead. If no
                // duplicate is made, the dragged swatch itself is moved.
                DimenLightStyle* copy = d->item() ? swatches_->duplicate(d, true) : nullptr;
                if (copy)
                    d = added = copy;
            }
            swatches_->place(d, row, column);
            selected = d;
        }
        RefreshBin();
    } else if (d->item() && e && d != e) {
        // The dragged swatch keeps its cell here; only the edited one takes on its light, and the
        // views are then told of the change.
        d->applyTo(e);
        if (views)
            views->editedLightChanged();
    }
    swatches_->select(selected, false);
    swatches_->pack();
    RefreshBin();
    if (scenes)
        scenes->saveLightSwatches(added, added == nullptr);
    return true;
}

// Copies the managed lights of the current scene into the target, matching by name and creating
// those the target lacks. Other lights of the target stay. Does nothing when either scene is
// missing or both are the same.
void DimenLightManager::copyLightsTo(SceneX* target)
{
    SceneX* current = CurrentScene();
    if (!target || !current || target == current)
        return;
    for (int i = 0; i < kManagedLights; ++i) {
        LightX* light = LightAt(current, i);
        if (!light)
            continue;
        SceneNode* there = target->findLight(light->name());
        LightX* copy = there ? static_cast<LightX*>(there) : new (std::nothrow) LightX(target, light->name());
        if (!copy)
            ThrowOutOfMemory();
        *copy = *light;
        // The enabled state is set explicitly after the assignment. The qualified call runs
        // SceneNode's own setFlags, not an override in a derived class.
        static_cast<SceneNode*>(copy)->SceneNode::setFlags(light->isEnabled() ? 0 : kNodeDisabled, kNodeDisabled);
    }
}

// Matches by index, where copyLightsTo matches by name. Only positions present in both scenes are
// copied: a source with 4 lights changes lights 0 to 3 and leaves 4 to 6 as they were.
void DimenLightManager::copyLightsFrom(SceneX* source)
{
    SceneX* current = CurrentScene();
    if (!source || !current || source == current)
        return;
    for (int i = 0; i < kManagedLights; ++i) {
        LightX* light = LightAt(current, i);
        LightX* from = LightAt(source, i);
        if (!light || !from)
            continue;
        *light = *from;
        static_cast<SceneNode*>(light)->SceneNode::setFlags(from->isEnabled() ? 0 : kNodeDisabled, kNodeDisabled);
    }
    // At most seven lights.
    while (current->lightCount() > kManagedLights) {
        // Surplus lights go from the end, so of 9 lights index 8 and then 7 are deleted. A refused
        // deletion has to end the loop, since the count would no longer fall.
        SceneItem* last = current->light(current->lightCount() - 1);
        if (!last || !current->deleteItem(last))
            break;
    }
}
