// The lighting style manager: applying styles, removing them, drags in and
// out of the bin, and lighting style library files.
#include "document/DimenLightingStyleManager.h"

#include <cstring>
#include <new>

#include "core/File.h"
#include "core/errors.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "document/SceneMerge.h"
#include "document/SwatchLibraryViews.h"
#include "document/UndoRecorder.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneX.h"

namespace {

// The lighting style bin's place among the tab views' scroll positions.
constexpr int kLightingStyleScroll = 3;
// Interface text of the name clash of a library load.
constexpr int kClashText = 245;

// Runs the lighting style bin: it applies styles to a scene, moves, copies and removes them by
// drag or command, and merges library files into the bin. The grid holds the styles in use, while
// a load temporarily swaps in a second grid and a scratch scene, so that nothing read reaches the
// bin before mergeRead. Changes to the grid are followed by a count or pack of its rows and a
// refresh of the tab, and bin edits by drag also write the index.
void RefreshTab()
{
    if (SwatchTabViews* views = SwatchViews())
        views->refreshLightingStyleBin(true);
}

// Callers pass null and true to write just the index, or a new swatch and false to have its file
// written as well.
void SaveBin(DimenSwatch* single, bool indexOnly)
{
    if (DimenSceneManager* scenes = CurrentSceneManager())
        scenes->saveLightingStyleSwatches(single, indexOnly);
}

DimenLightingStyle* AsLightingStyle(DimenSwatch* swatch)
{
    // The cast relies on the type tag, so a swatch of another kind, or none, gives null.
    return swatch && std::strcmp(swatch->typeTag(), "DimenLightingStyle") == 0
               ? static_cast<DimenLightingStyle*>(swatch)
               : nullptr;
}

}  // namespace

DimenLightingStyleManager::DimenLightingStyleManager() : grid_(new SwatchGrid<DimenLightingStyle>(1))
{
    RegisterKeywordsOnce(this, &DimenLightingStyleManager::registerKeywords);
}

DimenLightingStyleManager::~DimenLightingStyleManager()
{
    delete grid_;
    delete loadScene_;
}

void DimenLightingStyleManager::registerKeywords()
{
    registerKeyword("begin", readBegin);
}

Registry* DimenLightingStyleManager::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

int DimenLightingStyleManager::readBegin(SceneStream* stream, SceneRecord* record)
{
    DimenLightingStyleManager* m = static_cast<DimenLightingStyleManager*>(record);
    char tag[257];
    if (stream->readToken(tag, sizeof tag) != kSceneOk)
        return kSceneBad;
    if (std::strcmp(tag, "DimenLightingStyle") != 0) {
        FormatSceneError("Unknown block \"%.200s\" in the lighting style library file.", tag);
        return kSceneBad;
    }
    // The scratch scene exists only during loadLibrary, so a block met at any other time is
    // refused.
    if (!m->loadScene_ || stream->commandStackFull())
        return kSceneBad;
    // Owned by the scratch scene, so names read from the file do not clash with the document's.
    // The style has no lights until its own scene block is read.
    DimenLightingStyle* style = new (std::nothrow) DimenLightingStyle(m->loadScene_, nullptr);
    if (!style)
        ThrowOutOfMemory();
    // Listed at once, so that a later failure can still find and delete it.
    m->made_.push_back(style);
    style->setPlacer(m->grid_);
    // The keys that follow now go to the style, until its "end".
    return stream->pushCommandStack(style);
}

int DimenLightingStyleManager::write(SceneStream* stream)
{
    for (int i = 0; i < grid_->count(); ++i) {
        DimenLightingStyle* style = grid_->at(i);
        // Styles without a scene have nothing to write, and unplaced ones have no cell to be
        // restored to.
        if (!style->isPlaced() || !style->scene())
            continue;
        WriteLibrarySwatchBlock(stream, style);
    }
    return 0;
}

bool DimenLightingStyleManager::applyStyle(DimenLightingStyle* style, SceneX* scene)
{
    SceneX* own = style ? style->scene() : nullptr;
    if (!own || !scene)
        return false;
    // Lights are paired by index and surplus style lights are ignored: a scene with three lights
    // uses the first three of a style with five, while a style with two is refused.
    const int count = scene->lightCount();
    // Every light of the scene needs its style light before anything changes.
    if (own->lightCount() < count)
        return false;
    SceneItemList lights(0, 10);
    for (int i = 0; i < count; ++i) {
        SceneNode* target = scene->light(i);
        SceneNode* source = own->light(i);
        lights.append(target);
        if (std::strcmp(source->name(), target->name()) == 0)
            continue;
        // Another style light may hold the wanted name and has to give it up first. With scene
        // lights "Key", "Fill" and style lights "A", "Key", the second style light gets a spare
        // name, "A" becomes "Key", and the second then becomes "Fill". These renames stay in the
        // style's private scene.
        if (SceneItem* holder = own->findItem(target->name())) {
            char unique[256];
            SuggestUniqueName(own, target->name(), unique, nullptr);
            holder->setName(unique);
        }
        source->setName(target->name());
    }
    // Recorded once for all the lights, before the first copy changes the scene. The renames above
    // touch only the style, so they are not part of the undo step.
    RecordUndoForItems(lights);
    for (int i = 0; i < count; ++i)
        if (!CopyItemToScene(scene, own->light(i), 0))
            ThrowOutOfMemory();
    if (SwatchTabViews* views = SwatchViews())
        views->lightsChanged();
    return true;
}

void DimenLightingStyleManager::removeSwatches(bool onlySelected, bool deleteFiles)
{
    DimenSceneManager* scenes = CurrentSceneManager();
    // Runs backwards because removing an entry shifts the ones after it.
    for (int i = grid_->count() - 1; i >= 0; --i) {
        DimenLightingStyle* style = grid_->at(i);
        if (onlySelected && !style->isSelected())
            continue;
        // Done while the style is still in the grid, since the file is found through it.
        if (deleteFiles && scenes)
            scenes->deleteSwatchFile(kNameLibraryLightingStyles, style);
        grid_->remove(style);
    }
    grid_->countRows();
    RefreshTab();
    // When the files stay, the index on disk is left alone too, so the stored bin still matches
    // them.
    if (deleteFiles) {
        grid_->pack();
        SaveBin(nullptr, true);
        RefreshTab();
    }
}

bool DimenLightingStyleManager::dropSwatch(DimenSwatchBin* source, DimenSwatchBin* target)
{
    if (!source || source->kind() != kLightingStyleBin || (target && target->kind() != kLightingStyleBin))
        return false;
    DimenLightingStyle* d = AsLightingStyle(DraggedSwatch());
    // A dragged style from outside this grid is ignored, so the code below can move it freely.
    if (d && !grid_->lists(d))
        d = nullptr;
    DimenLightingStyle* t = target ? AsLightingStyle(target->swatch()) : nullptr;

    // Onto another style's cell: the styles from there on move one row down
    // and the dragged one takes the cell.
    if (d && t && t != d && t->isPlaced()) {
        const int row = t->binRow(), column = t->binColumn();
        // Walks back from the end of the list to the target. With A, B, C, D in rows 0 to 3 and D
        // dropped on B, C goes to row 3, B to row 2 and D takes row 1. The row and column are
        // saved above because this loop moves the target as well.
        for (int i = grid_->count() - 1; i >= 0; --i) {
            DimenLightingStyle* s = grid_->at(i);
            if (s != d && s->isPlaced())
                s->setBinPosition(s->binRow() + 1, 0);
            if (s == t)
                break;
        }
        d->setBinPosition(row, column);
        grid_->countRows();
        grid_->pack();
        RefreshTab();
        SaveBin(nullptr, true);
        return true;
    }
    if (!d)
        return false;
    DimenLightingStyle* duplicate = nullptr;
    DimenLightingStyle* selected = nullptr;
    // A drop outside the bin applies the style to the current scene; nothing is left selected.
    if (!target) {
        applyStyle(d, CurrentScene());
    } else if (target == source || t == d) {
        selected = d;
    } else {
        SwatchTabViews* views = SwatchViews();
        // The cell counts from the top of the visible part, so the scroll position is added: cell
        // row 2 in a bin scrolled by 5 is grid row 7.
        const int row = target->cellRow() + (views ? views->binScroll(kLightingStyleScroll) : 0);
        const int column = target->cellColumn() < 0 ? 0 : target->cellColumn();
        // A copying source leaves the original where it is, and the duplicate is placed in its
        // stead.
        if (source->isCopySource()) {
            duplicate = grid_->duplicate(d, true);
            if (duplicate)
                d = duplicate;
        }
        grid_->place(d, row, column);
        // Placing may leave the style out of the grid, and such a style must not be selected.
        selected = grid_->lists(d) ? d : nullptr;
        RefreshTab();
    }
    grid_->select(selected, false);
    grid_->pack();
    RefreshTab();
    // A duplicate needs a file of its own; a plain move changes only the index.
    SaveBin(duplicate, duplicate == nullptr);
    return true;
}

int DimenLightingStyleManager::loadLibrary(File* file, bool clearFirst)
{
    if (!file || !CurrentScene())
        return kSceneBad;
    if (clearFirst)
        removeSwatches(false, true);
    // readBegin hands grid_ to each new style as its placer, so the member points to the read grid
    // while the file is read. It is set back before mergeRead, which adds to the real bin.
    SwatchGrid<DimenLightingStyle>* kept = grid_;
    SwatchGrid<DimenLightingStyle>* read = nullptr;
    made_.clear();
    try {
        read = new SwatchGrid<DimenLightingStyle>(1);
        grid_ = read;
        loadScene_ = new SceneX("LightingStyleLib");
        readLibraryFile(file, loadScene_, this);
        grid_ = kept;
        mergeRead(read);
    } catch (...) {
        grid_ = kept;
        // Styles listed in the read grid are left to that grid; only the others are deleted here.
        // The scratch scene goes last, because the styles' names are registered in it.
        for (DimenLightingStyle* style : made_)
            if (!read || !read->lists(style))
                delete style;
        made_.clear();
        delete read;
        delete loadScene_;
        loadScene_ = nullptr;
        throw;
    }
    delete read;
    delete loadScene_;
    loadScene_ = nullptr;
    RefreshTab();
    return 0;
}

void DimenLightingStyleManager::mergeRead(SwatchGrid<DimenLightingStyle>* read)
{
    // Blocks without a "Name" line take the next cells of the read grid.
    for (DimenLightingStyle* style : made_) {
        // Reading is over, so the style must no longer point to the read grid.
        style->setPlacer(nullptr);
        if (style->scene() && !read->lists(style))
            read->place(style, kSwatchUnplaced, kSwatchUnplaced);
    }
    // What the read grid does not list is the manager's to delete.
    for (DimenLightingStyle* style : made_)
        if (!read->lists(style))
            delete style;
    made_.clear();
    SceneX* scene = CurrentScene();
    // Taken once before the loop, as the bin grows during it. With four rows in the bin, an
    // incoming style in row 1 goes to row 5.
    const int rowsBefore = grid_->rows();
    // Cleared so that each load asks afresh; the answer is then kept for the later clashes of the
    // same load.
    clash_.answer = 0;
    for (int i = 0; scene && i < read->count(); ++i) {
        DimenLightingStyle* incoming = read->at(i);
        if (!incoming->scene() || !incoming->isPlaced())
            continue;
        int row = rowsBefore + incoming->binRow(), column = incoming->binColumn();
        if (DimenLightingStyle* old = grid_->findByName(incoming->nameRef())) {
            const int answer = AskClashOnce(&clash_, kClashText);
            if (answer == MergeIgnore)
                continue;
            if (answer == MergeReplace) {
                row = old->binRow();
                column = old->binColumn();
                // Removed before the copy is made, which frees the name for the incoming style.
                // With any other answer both stay, and the constructor numbers the new one, such
                // as "Sunset.1".
                grid_->remove(old);
            }
        }
        // A fresh copy owned by the current scene is needed, because the incoming style goes away
        // with the read grid and the scratch scene.
        DimenLightingStyle* style = new (std::nothrow) DimenLightingStyle(scene, incoming, incoming->name(), 2);
        if (!style)
            ThrowOutOfMemory();
        grid_->place(style, row, column);
        if (!grid_->lists(style))
            delete style;
    }
    grid_->countRows();
}

int DimenLightingStyleManager::saveLibrary(File* file)
{
    SceneX* scene = CurrentScene();
    if (!file || !scene)
        return -1;
    SceneFileStream stream(scene);
    if (stream.attachOutput(file) != 0)
        return -1;
    write(&stream);
    // write returns 0 in every case, so the flush decides the result.
    return stream.flush() == 0 ? 0 : -1;
}
