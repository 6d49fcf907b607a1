// Undo and redo.
#include "document/UndoRecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "animation/DimenTrackManager.h"
#include "core/Registry.h"
#include "core/UndoRing.h"
#include "core/errors.h"
#include "document/DocumentContext.h"
#include "document/ObjectManager.h"
#include "document/SceneMerge.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneX.h"

namespace {

// Records edits as steps in the scene's undo ring and plays them back in either direction. A step
// holds names and, for the kinds that need copies, a snapshot scene; objects add two key names
// with their group number and list index. Undo and redo share one path: the step's inverse goes
// into the spare slot, the step is applied and cleared, and the two slots are swapped, so the same
// place then serves the opposite direction. An allocation failure while an edit is being recorded
// empties the history and lets the edit go on.
int gFailAfter = -1;

// The allocation check of the recorders (a test can make one fail).
void CheckAllocation()
{
    // A negative counter lets every call pass. Set to 2, it lets two calls through and the third
    // throws, which leaves it at -1, so later calls pass again.
    if (gFailAfter >= 0 && gFailAfter-- == 0)
        ThrowOutOfMemory();
}

const int kKeyPrefixLength = 14;  // "__DIMEN_GROUP_" and "__DIMEN_INDEX_"

// Answers whether the item carries the group and index keys; a null item compares as an empty tag
// and answers false.
bool IsObjectTag(SceneItem* item)
{
    const char* tag = item ? item->typeTag() : "";
    return std::strcmp(tag, "ObjectX") == 0 || std::strcmp(tag, "ObjectP") == 0;
}

// Call it only after IsObjectTag has answered true: whatever is not an ObjectX is cast to ObjectP
// without a further check.
int GroupNumberOf(SceneItem* item)
{
    if (std::strcmp(item->typeTag(), "ObjectX") == 0)
        return static_cast<ObjectX*>(item)->groupNumber();
    return static_cast<ObjectP*>(item)->groupNumber();
}

// Both key prefixes have 14 characters, so one offset serves for both: "__DIMEN_INDEX_7" gives 7
// and "__DIMEN_INDEX_-1" gives -1. A null or shorter text gives 0.
int KeyNumber(const char* key)
{
    if (!key || strnlen(key, kKeyPrefixLength) < static_cast<size_t>(kKeyPrefixLength))
        return 0;
    return std::atoi(key + kKeyPrefixLength);
}

// Finds an item by name in the registry of whichever scene is given, a snapshot as well as the
// live one. A name that is registered without an object answers null, like an unknown one.
SceneItem* LiveItem(SceneX* scene, const char* name)
{
    if (!scene || !name)
        return nullptr;
    RegistryEntry* entry = scene->nameRegistry()->find(name);
    return entry ? static_cast<SceneItem*>(entry->object) : nullptr;
}

// Group number n is the node at position n of the scene's group list.
SceneNode* GroupOfNumber(SceneX* scene, int n)
{
    SceneItemList* groups = scene->listOfKind(kItemGroup);
    // A number outside the list answers null, and the callers then leave the object's parent as it
    // is.
    if (!groups || n < 0 || n >= groups->count())
        return nullptr;
    return static_cast<SceneNode*>(groups->item(n));
}

// The name is kept as a reference into the given registry: the snapshot's when the step has a
// snapshot, otherwise the live scene's.
void AppendName(UndoEntry* entry, Registry* registry, const char* name)
{
    CheckAllocation();
    entry->names.append(NameRef(registry, name, nullptr));
}

// The item's name, then for objects its group key and index key.
void AppendEntry(UndoEntry* entry, Registry* registry, SceneX* live, SceneItem* item)
{
    // An object takes three neighbouring names: itself at k, its group key at k + 1 and its index
    // key at k + 2. Recreate and ReplaceText read both keys by these offsets and Regroup the
    // first, so the order must not change.
    AppendName(entry, registry, item->name());
    if (!IsObjectTag(item))
        return;
    char key[64];
    std::snprintf(key, sizeof key, kUndoGroupNameFormat, GroupNumberOf(item));
    AppendName(entry, registry, key);
    // Without a live scene the index is -1, which Recreate and ReplaceText take as leaving the
    // object where it stands in the list.
    std::snprintf(key, sizeof key, kUndoIndexNameFormat, live ? live->objectIndex(item->name()) : -1);
    AppendName(entry, registry, key);
}

SceneX* NewSnapshot()
{
    CheckAllocation();
    SceneX* scene = new (std::nothrow) SceneX("undo");
    if (!scene)
        ThrowOutOfMemory();
    return scene;
}

// The slot to fill: a new step (advancing) or the spare slot; -1 for none.
int TakeSlot(UndoRing* ring, bool advance)
{
    // A ring without levels records nothing; the recorders return before they make a snapshot.
    if (ring->levels() < 1)
        return -1;
    // The spare slot lies one past the last level: with 20 levels it is slot 20.
    return advance ? ring->advance() : ring->levels();
}

// Moves the position just past a new step: slot 4 gives position 5, and undo then reads position -
// 1, which is 4 again. A recording into the spare slot leaves the position alone, as Apply does
// the counting itself.
void Finish(UndoRing* ring, int slot, bool advance)
{
    if (advance && slot >= 0)
        ring->setPosition(slot + 1);
}

// Puts snapshot into the slot; the entry's extra says whether the snapshot's
// items share (1) or copy the live ones.
UndoEntry* FillSnapshotSlot(UndoRing* ring, int slot, int kind, int listFlag, SceneX* snapshot, bool share)
{
    ring->setSlot(slot, kind, listFlag, snapshot);
    UndoEntry* entry = ring->item(slot);
    entry->extra = share ? 1 : 0;
    return entry;
}

void RecordSnapshotStep(UndoRing* ring, SceneX* live, const SceneItemList& items, int kind, int listFlag,
                        bool advance, bool share)
{
    int slot = TakeSlot(ring, advance);
    if (slot < 0)
        return;
    SceneX* snapshot = NewSnapshot();
    UndoEntry* entry = FillSnapshotSlot(ring, slot, kind, listFlag, snapshot, share);
    for (int i = 0; i < items.count(); ++i) {
        SceneItem* item = items.item(i);
        if (!item)
            continue;
        CheckAllocation();
        CopyItemToScene(snapshot, item, share ? 5 : 3);
        // The name, group number and index are read from the live item at this moment, so it must
        // still be in its scene when the step is recorded.
        AppendEntry(entry, snapshot->nameRegistry(), live, item);
    }
    Finish(ring, slot, advance);
}

void RecordSelectionStep(UndoRing* ring, SceneX* scene, int kind, int listFlag, bool advance)
{
    int slot = TakeSlot(ring, advance);
    if (slot < 0)
        return;
    // Names are enough for a selection, so there is no snapshot; a name without a live item is
    // passed over when the step is applied.
    ring->setSlot(slot, kind, listFlag, nullptr);
    UndoEntry* entry = ring->item(slot);
    for (int i = 0; i < scene->selectionCount(); ++i)
        if (SceneItem* item = scene->selectedItem(i))
            AppendName(entry, scene->nameRegistry(), item->name());
    Finish(ring, slot, advance);
}

// The first name is the one to go back to, the second the one the item bears when the step is
// applied. The snapshot holds no items; its registry keeps both names apart from the live scene's.
void RecordRenameStep(UndoRing* ring, const char* first, const char* second, int kind, int listFlag, bool advance)
{
    int slot = TakeSlot(ring, advance);
    if (slot < 0)
        return;
    SceneX* snapshot = NewSnapshot();
    ring->setSlot(slot, kind, listFlag, snapshot);
    UndoEntry* entry = ring->item(slot);
    AppendName(entry, snapshot->nameRegistry(), first);
    AppendName(entry, snapshot->nameRegistry(), second);
    Finish(ring, slot, advance);
}

void RecordRegroupStep(UndoRing* ring, const SceneItemList& items, int kind, int listFlag, bool advance)
{
    int slot = TakeSlot(ring, advance);
    if (slot < 0)
        return;
    // Regrouping changes no item values, so the step has just names and keys, and the group keys
    // hold the parents as they are before the change.
    ring->setSlot(slot, kind, listFlag, nullptr);
    UndoEntry* entry = ring->item(slot);
    for (int i = 0; i < items.count(); ++i) {
        SceneItem* item = items.item(i);
        if (item)
            AppendEntry(entry, item->owner()->nameRegistry(), item->owner(), item);
    }
    Finish(ring, slot, advance);
}

// Copies the texts out of the step, so that they stay usable while items are renamed or deleted
// and slots are refilled.
std::vector<std::string> EntryNames(const UndoEntry* step)
{
    std::vector<std::string> names;
    for (int i = 0; i < step->names.count(); ++i)
        names.push_back(step->names.item(i).name());
    return names;
}

void RecordRegroupInverse(UndoRing* ring, SceneX* scene, const std::vector<std::string>& names, int kind,
                          int listFlag, bool advance)
{
    int slot = TakeSlot(ring, advance);
    if (slot < 0)
        return;
    ring->setSlot(slot, kind, listFlag, nullptr);
    UndoEntry* entry = ring->item(slot);
    // The list mixes item names with key names. Those without a live item, as the keys are, drop
    // out here, and AppendEntry writes new keys from the groups the objects are in now.
    for (const std::string& name : names)
        if (SceneItem* item = LiveItem(scene, name.c_str()))
            AppendEntry(entry, scene->nameRegistry(), scene, item);
    Finish(ring, slot, advance);
}

// Fills a slot with what the opposite direction will need. Created and deleted items pass no
// substitute, as the step's own copies serve both ways; a change passes the live scene, whose
// present values are what has to come back later.
void RecordSnapshotInverse(UndoRing* ring, UndoEntry* step, SceneX* substitute, int kind, int listFlag,
                           bool advance, bool share)
{
    std::vector<std::string> names = EntryNames(step);
    SceneX* old = step->snapshot.as<SceneX>();
    int slot = TakeSlot(ring, advance);
    if (slot < 0)
        return;
    SceneX* snapshot = NewSnapshot();
    UndoEntry* entry = FillSnapshotSlot(ring, slot, kind, listFlag, snapshot, share);
    // Clashes inside the fresh snapshot (an item a copy brought along) take the
    // newer values: a rename would rename the live item it stands for.
    if (old)
        MergeScene(snapshot, old, &AnswerReplace, substitute, share);
    // The keys are carried over unchanged with the names, so a creation that is undone and redone
    // returns to the group and index first recorded.
    for (const std::string& name : names)
        AppendName(entry, snapshot->nameRegistry(), name.c_str());
    Finish(ring, slot, advance);
}

// Runs a recording; an allocation failure empties the history and is not passed on.
template <class F>
void Guarded(SceneX* scene, F record)
{
    if (!scene)
        return;
    try {
        record(scene->undoRing());
    } catch (const std::bad_alloc&) {
        // The failed recording may have left a half-filled slot, and a step that is missing would
        // make the older ones apply to the wrong state, so the whole history goes.
        ClearUndoHistory(scene);
    }
}

// The first item that is not null decides for the whole list, so the items must belong to one
// scene. A list of nulls answers null, and Guarded then records nothing.
SceneX* OwnerOf(const SceneItemList& items)
{
    for (int i = 0; i < items.count(); ++i)
        if (items.item(i))
            return items.item(i)->owner();
    return nullptr;
}

SceneItemList One(SceneItem* item)
{
    SceneItemList list;
    list.append(item);
    return list;
}

// The list flag is 0 from the single-item recorders and 1 from the list ones; it is stored with
// the step and handed on to its inverse.
void RecordItems(const SceneItemList& items, int kind, int listFlag, bool share)
{
    if (items.count() == 0)
        return;
    SceneX* scene = OwnerOf(items);
    Guarded(scene, [&](UndoRing* ring) { RecordSnapshotStep(ring, scene, items, kind, listFlag, true, share); });
}

// ---- Applying a step ------------------------------------------------------------------------------

// Puts the live object at list position i (past the end: last).
void MoveToIndex(SceneX* scene, SceneItem* object, int i)
{
    // The object is taken out first, so i counts places in the list without it. The insertion gets
    // the position to go behind: 2 for index 3, and -1 for index 0.
    scene->removeItem(object, kItemObject);
    scene->insertItem(object, kItemObject, i - 1);
}

// Makes the group the node's parent keeping its world placement.  A group
// that no longer accepts the node (it now lies below it) leaves the node
// where it is, so applying a step never stops half-way: false then.
bool MoveUnder(SceneNode* group, SceneNode* node)
{
    if (!node->acceptsParent(group->name()))
        return false;
    node->setParent(group->name());
    return true;
}

// Makes the group the object's parent under an identity group transform, so
// the object's own transform values stay as they are.
void ParentUnderIdentity(SceneNode* group, SceneNode* object)
{
    Transform saved = group->transform();
    Transform identity("trs", "xyz");
    group->transform() = identity;
    // The world matrix has to follow the temporary transform before the move and the saved one
    // after it; otherwise the object would be fitted to the wrong group placement.
    group->updateWorldMatrix();
    MoveUnder(group, object);
    group->transform() = saved;
    group->updateWorldMatrix();
}

int RemoveItems(SceneX* scene, const UndoEntry* step, bool undo)
{
    // The answer is the kind of the last live item found; when there is none, undo answers 0 and
    // redo -1. Key names find no live item and are passed over.
    int result = undo ? 0 : -1;
    scene->clearSelection();
    std::vector<std::string> names = EntryNames(step);
    for (const std::string& name : names) {
        SceneItem* item = LiveItem(scene, name.c_str());
        if (!item)
            continue;
        result = item->kind();
        if (result == kItemObject) {
            // The object manager's deletion keeps text blocks consistent with
            // their character objects.
            scene->select(item);
            // The deletion works on the selection, so each object is selected alone and the
            // selection is emptied again before the next name.
            DimenObjectManager::deleteSelectedChars(scene);
            scene->clearSelection();
        }
    }
    return result;
}

int Recreate(SceneX* scene, const UndoEntry* step, bool undo)
{
    // Undo answers 11 throughout, while redo answers the kind of the last item copied, or -1 when
    // the snapshot yields none.
    int result = undo ? 11 : -1;
    scene->clearSelection();
    SceneX* snapshot = step->snapshot.as<SceneX>();
    if (!snapshot)
        return result;
    std::vector<std::string> names = EntryNames(step);
    std::vector<std::pair<int, size_t>> order;
    for (size_t k = 0; k < names.size(); ++k) {
        // The loop runs over the key names too; they have no item in the snapshot and are skipped
        // here.
        SceneItem* saved = LiveItem(snapshot, names[k].c_str());
        if (!saved)
            continue;
        if (!undo)
            result = saved->kind();
        CopyItemToScene(scene, saved, 4);
        if (!IsObjectTag(saved) || k + 2 >= names.size())
            continue;
        int g = KeyNumber(names[k + 1].c_str());
        int i = KeyNumber(names[k + 2].c_str());
        SceneItem* live = LiveItem(scene, names[k].c_str());
        if (!live || live->kind() != kItemObject)
            continue;
        // Only the wish is noted here; the objects are moved after all copies exist, because each
        // further copy would shift the list again.
        order.emplace_back(i, k);
        if (SceneNode* group = GroupOfNumber(scene, g))
            ParentUnderIdentity(group, static_cast<SceneNode*>(live));
    }
    // The lowest index goes first: with saved indices 5 and 2, the object for 2 is already in
    // place when 5 is counted. In the other order, the insertion at 2 would push the first object
    // on to 6.
    std::stable_sort(
        order.begin(), order.end(),
        [](const std::pair<int, size_t>& a, const std::pair<int, size_t>& b) { return a.first < b.first; });
    for (const auto& p : order) {
        SceneItem* live = LiveItem(scene, names[p.second].c_str());
        if (live && p.first >= 0)
            MoveToIndex(scene, live, p.first);
    }
    return result;
}

int SelectItems(SceneX* scene, const UndoEntry* step)
{
    scene->clearSelection();
    for (const std::string& name : EntryNames(step))
        if (SceneItem* item = LiveItem(scene, name.c_str()))
            scene->addToSelection(item);
    return 0;
}

int RestoreCopies(SceneX* scene, const UndoEntry* step)
{
    std::vector<std::string> names = EntryNames(step);
    if (SceneX* snapshot = step->snapshot.as<SceneX>()) {
        MergeScene(scene, snapshot, &AnswerReplace, nullptr, step->extra != 0);
        // The merge keeps the default material and object style; a recorded change of them comes
        // back too.
        for (const std::string& name : names)
            AssignDefaultItem(scene, snapshot, name.c_str());
    }
    // The answer is the kind of the first recorded name's live item after the merge, or -1 when
    // there is none.
    SceneItem* first = names.empty() ? nullptr : LiveItem(scene, names[0].c_str());
    return first ? first->kind() : -1;
}

int Rename(SceneX* scene, const UndoEntry* step)
{
    std::vector<std::string> names = EntryNames(step);
    if (names.size() < 2)
        return -1;
    // After a rename from A to B the step holds A, B: undo finds B and names it A. The inverse
    // holds B, A, so redo finds A and names it B.
    SceneItem* item = LiveItem(scene, names[1].c_str());
    if (!item)
        return -1;
    item->setName(names[0].c_str());
    return item->kind();
}

int Regroup(SceneX* scene, const UndoEntry* step)
{
    std::vector<std::string> names = EntryNames(step);
    for (size_t k = 0; k < names.size(); ++k) {
        SceneItem* item = LiveItem(scene, names[k].c_str());
        if (!item || !IsObjectTag(item) || k + 1 >= names.size())
            continue;
        // Just the parent is restored and the index key is not read. The object keeps its world
        // placement, unlike in Recreate, where its own transform values are kept.
        if (SceneNode* group = GroupOfNumber(scene, KeyNumber(names[k + 1].c_str())))
            MoveUnder(group, static_cast<SceneNode*>(item));
    }
    return 4;
}

// Goes from the object to its face and from there to the block; null when the object is not a text
// object or either link is missing.
SceneItem* BlockOfObject(SceneItem* object)
{
    if (!isTextObject(object))
        return nullptr;
    SceneItem* face = object->profileItem();
    return face ? face->textBlockItem() : nullptr;
}

// The text objects of the scene whose block bears the name, in scene order.
SceneItemList TextObjectsNamed(SceneX* scene, const char* blockName)
{
    SceneItemList list;
    for (int i = 0; i < scene->objectCount(); ++i) {
        SceneItem* block = BlockOfObject(scene->object(i));
        if (block && std::strcmp(block->name(), blockName) == 0)
            list.append(scene->object(i));
    }
    return list;
}

// Replaces a text block and the objects that show it by the step's copies,
// after recording the present state (with the tracks the timeline shows)
// into the spare slot.  The text objects leave every track before they go;
// a redo then drops the object tracks left without objects.
int ReplaceText(SceneX* scene, UndoRing* ring, UndoEntry* step, int kind, int listFlag, bool undo)
{
    std::vector<std::string> names = EntryNames(step);
    // The first name of a text step is the block's, and Apply has made sure that there is one. The
    // pointer lies inside the names vector, which must therefore stay unchanged to the end.
    const char* blockName = names[0].c_str();
    SceneItem* block = scene->findTextBlock(blockName);
    // A block deleted when it became empty is made anew. It then goes into the inverse without
    // characters, which is how the opposite direction comes to delete it again at the end.
    if (!block) {
        const SceneItemClass* cls = FindSceneItemClass("TextBlock");
        block = cls && cls->create ? cls->create(scene, blockName) : nullptr;
    }
    SceneItemList textObjects = TextObjectsNamed(scene, blockName);
    DimenTrackManager* tracks = CurrentTrackManager(scene);
    SceneItemList present;
    // The block goes in first, because the inverse is read back the same way, with its first name
    // as the block's.
    if (block)
        present.append(block);
    if (tracks)
        present.appendAll(tracks->selectedTrackObjects());
    present.appendAll(textObjects);
    // This must come before the tracks let go and the objects are deleted, as the copies are taken
    // from the live items.
    RecordSnapshotStep(ring, scene, present, kind, listFlag, false, false);

    if (tracks)
        tracks->releaseObjects(textObjects, true);
    scene->select(nullptr);
    for (int i = 0; i < textObjects.count(); ++i)
        scene->addToSelection(textObjects.item(i));
    scene->deleteSelected();
    scene->clearSelection();

    SceneX* snapshot = step->snapshot.as<SceneX>();
    if (snapshot)
        MergeScene(scene, snapshot, &AnswerReplace, nullptr, false);
    for (size_t k = 0; snapshot && k < names.size(); ++k) {
        SceneItem* saved = LiveItem(snapshot, names[k].c_str());
        SceneItem* live = LiveItem(scene, names[k].c_str());
        if (!saved || !IsObjectTag(saved) || !live || live->kind() != kItemObject || k + 2 >= names.size())
            continue;
        SceneNode* node = static_cast<SceneNode*>(live);
        if (SceneNode* group = GroupOfNumber(scene, KeyNumber(names[k + 1].c_str()))) {
            // MoveUnder changes the node's own transform to keep its world placement, but the
            // merged values are already relative to the saved group. They are therefore kept aside
            // and put back when the move took place.
            Transform own = node->transform();
            if (MoveUnder(group, node)) {
                node->transform() = own;
                node->updateWorldMatrix();
            }
        }
        int i = KeyNumber(names[k + 2].c_str());
        if (i >= 0)
            MoveToIndex(scene, live, i);
    }
    // A block left without characters goes (removing no character answers
    // whether any is left).
    block = scene->findTextBlock(blockName);
    if (block && block->removeChar(-1))
        scene->deleteItem(block);
    if (!undo && tracks)
        tracks->removeEmptyObjectTrack(false);
    return 14;
}

// Applies the step at its slot in the given direction; -1 when the kind is
// not known here.
int Apply(SceneX* scene, UndoRing* ring, bool undo)
{
    // With position 3 and pending 2, undo applies slot 2 and redo slot 3.
    int at = undo ? ring->position() - 1 : ring->position();
    UndoEntry* step = ring->item(at);
    int kind = step->kind, listFlag = step->value;
    int spare = ring->levels();
    // The inverse is recorded before the step is applied, because afterwards the present state is
    // gone. A return from this switch leaves both counts and the scene as they were. Kind and list
    // flag stay the same in the inverse; the direction alone decides what they do.
    switch (kind) {
    case ItemsCreated:
    case ItemsDeleted: RecordSnapshotInverse(ring, step, nullptr, kind, listFlag, false, false); break;
    case SelectionChanged: RecordSelectionStep(ring, scene, kind, listFlag, false); break;
    case ItemsChanged: RecordSnapshotInverse(ring, step, scene, kind, listFlag, false, step->extra != 0); break;
    case ItemRenamed: {
        std::vector<std::string> names = EntryNames(step);
        if (names.size() < 2)
            return -1;
        RecordRenameStep(ring, names[1].c_str(), names[0].c_str(), kind, listFlag, false);
        break;
    }
    case ItemsRegrouped: RecordRegroupInverse(ring, scene, EntryNames(step), kind, listFlag, false); break;
    case TextEdited:
        // Replacing the text records its own inverse.
        if (step->names.count() < 1)
            return -1;
        break;
    default: return -1;
    }
    if (undo)
        ring->setPosition(ring->position() - 1);
    else
        ring->setPending(ring->pending() - 1);
    // This is the slot of the step in both directions: undo has just lowered the position to it,
    // and redo has not raised it yet.
    int slot = ring->position();
    int result = -1;
    switch (kind) {
    case ItemsCreated: result = undo ? RemoveItems(scene, step, true) : Recreate(scene, step, false); break;
    case ItemsDeleted: result = undo ? Recreate(scene, step, true) : RemoveItems(scene, step, false); break;
    case SelectionChanged: result = SelectItems(scene, step); break;
    case ItemsChanged: result = RestoreCopies(scene, step); break;
    case ItemRenamed: result = Rename(scene, step); break;
    case ItemsRegrouped: result = Regroup(scene, step); break;
    case TextEdited: result = ReplaceText(scene, ring, step, kind, listFlag, undo); break;
    default: break;
    }
    // The applied step is cleared first, so the swap puts the inverse into its place and leaves
    // the spare slot empty for the next run. The step pointer must not be used from here on.
    ring->clearSlot(slot);
    ring->swapSlots(slot, spare);
    // The other count rises now: an undo from position 3 and pending 2 ends at 2 and 3, and a redo
    // from there returns to 3 and 2.
    if (undo)
        ring->setPending(ring->pending() + 1);
    else
        ring->setPosition(ring->position() + 1);
    return result;
}

int UndoOrRedo(SceneX* scene, bool undo)
{
    if (!scene)
        return -1;
    UndoRing* ring = scene->undoRing();
    if (undo ? ring->position() < 1 : ring->pending() < 1)
        return -1;
    // The selection is noted by name, not by pointer, as applying the step may delete an item and
    // make a new one under the same name.
    std::vector<std::string> selected;
    for (int i = 0; i < scene->selectionCount(); ++i)
        if (SceneItem* item = scene->selectedItem(i))
            selected.push_back(item->name());
    int result = Apply(scene, ring, undo);
    scene->clearSelection();
    for (const std::string& name : selected)
        if (SceneItem* item = LiveItem(scene, name.c_str()))
            scene->addToSelection(item);
    return result;
}

}  // namespace

void SetUndoAllocationFailureForTests(int n)
{
    gFailAfter = n;
}

// The clash answer for merges that must not ask the user: the incoming item replaces the one of
// the same name.
int AnswerReplace(SceneItem*, SceneItem*)
{
    return MergeReplace;
}

void ClearUndoHistory(SceneX* scene)
{
    if (scene && scene->hasUndoRing())
        scene->undoRing()->clearAll();
}

void SetUndoDepth(SceneX* scene, int depth)
{
    if (scene)
        scene->undoRing()->setLevels(depth);
}

// A scene that is null or has no ring gives 0 for both counts, and either pointer may be null when
// its count is not wanted.
void GetUndoState(SceneX* scene, int* undoCount, int* redoCount)
{
    int u = 0, r = 0;
    if (scene && scene->hasUndoRing()) {
        u = scene->undoRing()->position();
        r = scene->undoRing()->pending();
    }
    if (undoCount)
        *undoCount = u;
    if (redoCount)
        *redoCount = r;
}

int UndoLastStep(SceneX* scene)
{
    return UndoOrRedo(scene, true);
}

int RedoNextStep(SceneX* scene)
{
    return UndoOrRedo(scene, false);
}

// Call it once the item is in its scene with its values set: redo rebuilds the item from the copy
// taken here.
void RecordUndoForNewItem(SceneItem* item)
{
    if (item)
        RecordItems(One(item), ItemsCreated, 0, false);
}

void RecordUndoForNewItems(const SceneItemList& items)
{
    RecordItems(items, ItemsCreated, 1, false);
}

// Call it before the deletion, while the item still has its group and its place in the list.
void RecordUndoForDeletedItem(SceneItem* item)
{
    if (item)
        RecordItems(One(item), ItemsDeleted, 0, false);
}

void RecordUndoForDeletedItems(const SceneItemList& items)
{
    RecordItems(items, ItemsDeleted, 1, false);
}

// Records the selection as it is now, so it belongs before the change.
void RecordUndoForSelection(SceneX* scene)
{
    Guarded(scene, [&](UndoRing* ring) { RecordSelectionStep(ring, scene, SelectionChanged, 1, true); });
}

// Undo merges these copies back, so they must be taken before the item changes; taken afterwards,
// they would restore the new values.
void RecordUndoForItem(SceneItem* item, bool share)
{
    if (item)
        RecordItems(One(item), ItemsChanged, 0, share);
}

void RecordUndoForItems(const SceneItemList& items, bool share)
{
    RecordItems(items, ItemsChanged, 1, share);
}

void RecordUndoForRename(SceneX* scene, const char* oldName, const char* newName)
{
    if (!oldName || !newName)
        return;
    Guarded(scene, [&](UndoRing* ring) { RecordRenameStep(ring, oldName, newName, ItemRenamed, 0, true); });
}

// Call it before the item moves, since the key records the group it is in at this moment.
void RecordUndoForRegroupItem(SceneItem* item)
{
    if (!item)
        return;
    SceneItemList items = One(item);
    Guarded(item->owner(), [&](UndoRing* ring) { RecordRegroupStep(ring, items, ItemsRegrouped, 0, true); });
}

void RecordUndoForRegroupItems(const SceneItemList& items)
{
    if (items.count() == 0)
        return;
    Guarded(OwnerOf(items), [&](UndoRing* ring) { RecordRegroupStep(ring, items, ItemsRegrouped, 1, true); });
}

// The block must be the first item that is not null, because the step's first name is taken as the
// block's. The call comes before the edit, so that the copies hold the old text.
void RecordUndoForTextEdit(const SceneItemList& items, bool share)
{
    RecordItems(items, TextEdited, 1, share);
}
