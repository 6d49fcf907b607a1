// Naming, selection, marks, deletion and the queries of a scene.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scene/SceneItemClasses.h"
#include "scene/SceneX.h"

namespace {

// A null registry holds no names, so callers can pass the registry of an absent second scene
// without testing it first.
bool Taken(Registry* registry, const char* name)
{
    return registry && registry->find(name) != nullptr;
}

bool TagIs(SceneItem* item, const char* tag)
{
    return strcmp(item->typeTag(), tag) == 0;
}

// The seven-character prefix test comes first, so reading tag[7] is within the string: at worst it
// is the terminator, as for a tag that is just "Profile".
bool IsProfileTagChar(const char* tag)
{
    // Profiles are told apart by the eighth character of their tag.
    return strncmp(tag, "Profile", 7) == 0 && (tag[7] == 'I' || tag[7] == 'M' || tag[7] == 'L' || tag[7] == 'T');
}

// Whether deleteItems deletes an item of this tag.
bool SweepDeletesTag(const char* tag)
{
    if (strcmp(tag, "AnimGlobals") == 0 || strcmp(tag, "AnimTrack") == 0)
        return true;
    // One letter decides for these families, so a new tag starting with C, L or M becomes
    // deletable by the sweep without being listed here.
    if (tag[0] == 'C' || tag[0] == 'L' || tag[0] == 'M')
        return true;
    // Of the tags starting with G, "Gradient" alone is spared.
    if (tag[0] == 'G')
        return strcmp(tag, "Gradient") != 0;
    if (strcmp(tag, "ImageMap") == 0 || strcmp(tag, "ImageFile") == 0)
        return true;
    if (strcmp(tag, "ObjectXStyle") == 0 || strcmp(tag, "ObjectX") == 0 || strcmp(tag, "ObjectP") == 0)
        return true;
    if (IsProfileTagChar(tag))
        return true;
    return strcmp(tag, "TextBlock") == 0;
}

}  // namespace

// ---- Naming -----------------------------------------------------------------------------------

void SceneBase::makeUniqueName(char* name)
{
    makeUniqueNameInBoth(nullptr, name);
}

void SceneBase::makeUniqueNameInBoth(SceneBase* other, char* name)
{
    makeUniqueNameWhere(other, name, nullptr);
}

// Builds base, '.' and number, then counts up from 1 until neither scene nor alsoTaken claims the
// result. A number is added even when the name passed in is free: "Box" gives "Box.1", and "Box.7"
// also starts again at "Box.1". The result can be 255 characters long, so name must point to a
// buffer of at least 256 bytes. An empty name yields a bare number such as "1".
void SceneBase::makeUniqueNameWhere(SceneBase* other, char* name,
                                    const std::function<bool(const char*)>& alsoTaken)
{
    char work[256];
    size_t length = strnlen(name, 255);
    memcpy(work, name, length);
    work[length] = 0;

    // The part kept in front of the number, with its '.'.
    int k = static_cast<int>(length) - 1;
    // Walks back over trailing digits. For "Box.12" k stops at 3, the '.'; for "Box12" it stops on
    // the 'x', and for "123" it runs down to -1. The cast is needed because isdigit is undefined
    // for negative char values.
    while (k >= 0 && isdigit(static_cast<unsigned char>(work[k])))
        --k;
    char prefix[256];
    if (length == 0) {
        prefix[0] = 0;
    } else if (k > 0 && work[k] == '.') {
        // Asking for k > 0 keeps a leading dot from counting as a separator: ".5" has an empty
        // base, so it takes the other branch and becomes ".5.1".
        memcpy(prefix, work, k + 1);
        prefix[k + 1] = 0;
    } else {
        // ".1" after the whole name; the base is cut so that the name stays
        // within 255 characters.
        if (length > 245)
            length = 245;
        memcpy(prefix, work, length);
        prefix[length] = '.';
        prefix[length + 1] = 0;
    }
    size_t prefixLength = strlen(prefix);
    // 245 characters plus the ten digits of the largest int and the terminator fill the 256 bytes
    // of candidate exactly. A 250-character name arrives here as 245 characters and a '.', 246 in
    // all, and leaves as 244 and a '.'.
    if (prefixLength > 245) {
        // Keep the '.' at the end of the cut base.
        prefix[244] = '.';
        prefix[245] = 0;
    }

    Registry* mine = nameRegistry();
    Registry* theirs = other ? other->nameRegistry() : nullptr;
    char candidate[256];
    for (int n = 1; n < INT_MAX; ++n) {
        // The prefix holds at most 245 characters, so the number always fits.
        int written = snprintf(candidate, sizeof candidate, "%.245s%d", prefix, n);
        (void)written;
        // The test of alsoTaken itself must precede the call, since calling an empty std::function
        // throws; makeUniqueNameInBoth passes such an empty one.
        if (!Taken(mine, candidate) && !Taken(theirs, candidate) && !(alsoTaken && alsoTaken(candidate)))
            break;
    }
    memcpy(name, candidate, strlen(candidate) + 1);
}

// Finds the largest number that directly follows prefix in a registered name, or 0 when there is
// none. With the prefix "Box." the names "Box.2", "Box.10" and "Box.3a" give 10, because a tail
// must be digits to its end. The walk's position is kept inside names_, so nothing in the loop may
// start another walk over it.
int SceneX::highestNumberAfter(const char* prefix)
{
    size_t prefixLength = strlen(prefix);
    int highest = 0;
    for (RegistryEntry* entry = names_.first(); entry; entry = names_.next()) {
        const char* name = entry->name;
        if (strncmp(name, prefix, prefixLength) != 0)
            continue;
        const char* digits = name + prefixLength;
        if (*digits == 0)
            continue;
        const char* p = digits;
        while (*p && isdigit(static_cast<unsigned char>(*p)))
            ++p;
        if (*p != 0)
            continue;
        // strtoll stops at the largest long long for overlong digit strings, so the clamp below
        // also covers tails of any length.
        long long value = strtoll(digits, nullptr, 10);
        if (value > INT_MAX)
            value = INT_MAX;
        if (value > highest)
            highest = static_cast<int>(value);
    }
    return highest;
}

// Cuts at the last dot whatever follows it: "Box.1" and "Box.left" both become "Box", and "a.b.2"
// becomes "a.b". A name whose last dot is its first character stays whole, so the result is not
// emptied.
void StripDotSuffix(char* name)
{
    char* dot = strrchr(name, '.');
    if (dot && dot != name)
        *dot = 0;
}

// ---- Selection --------------------------------------------------------------------------------

SceneItem* SceneBase::firstSelected()
{
    return selectionCount() > 0 ? selectedItem(0) : nullptr;
}

// selection_ holds the order and selectedTimes_ how often each item occurs in it. Both must change
// together, because inSelection consults the counts alone.
void SceneX::clearSelection()
{
    selection_.clear();
    selectedTimes_.clear();
}

bool SceneX::inSelection(const SceneItem* item) const
{
    return item && selectedTimes_.count(item) > 0;
}

void SceneX::select(SceneItem* item)
{
    clearSelection();
    if (item) {
        selection_.append(item);
        ++selectedTimes_[item];
    }
}

// Takes out one occurrence or, when there is none, appends the item. An item added twice through
// addToSelection has the count 2, so after one toggle it is still selected.
void SceneX::toggleSelect(SceneItem* item)
{
    // Testing inSelection in the loop condition skips the scan of the list for an item that is not
    // selected.
    for (int i = 0; inSelection(item) && i < selection_.count(); ++i) {
        if (selection_.item(i) == item) {
            selection_.removeRange(i, 1, false);
            // The entry must go when its count reaches zero: inSelection asks whether the key
            // exists, not what its value is.
            if (--selectedTimes_[item] <= 0)
                selectedTimes_.erase(item);
            return;
        }
    }
    selection_.append(item);
    if (item)
        ++selectedTimes_[item];
}

// Appends without looking for an earlier occurrence, which is why selectedTimes_ counts instead of
// holding a plain flag.
void SceneX::addToSelection(SceneItem* item)
{
    if (item) {
        selection_.append(item);
        ++selectedTimes_[item];
    }
}

// Moves a selected item to the front and keeps the others. An item that is not selected replaces
// the whole selection instead, and null therefore clears it.
void SceneX::makePrimary(SceneItem* item)
{
    for (int i = 0; inSelection(item) && i < selection_.count(); ++i) {
        if (selection_.item(i) == item) {
            selection_.removeRange(i, 1, false);
            // One occurrence was removed and one is inserted, so the count in selectedTimes_ stays
            // right without being touched.
            selection_.insertAfter(item, -1);
            return;
        }
    }
    select(item);
}

// Unlike makePrimary, this keeps the rest of the selection even when the item was not part of it.
void SceneX::putFirstInSelection(SceneItem* item)
{
    bool held = false;
    for (int i = 0; inSelection(item) && i < selection_.count(); ++i) {
        if (selection_.item(i) == item) {
            selection_.removeRange(i, 1, false);
            held = true;
            break;
        }
    }
    selection_.insertAfter(item, -1);
    // The count rises just for a newly added item; a moved one was already counted.
    if (item && !held)
        ++selectedTimes_[item];
}

namespace {

// Nesting deeper than this is not followed (a scene read from a file could
// claim any parent chain).
const int kMaxGroupDepth = 256;

// Deletes what a group holds, through its nested groups, which stay with the
// group: an object set nested in a deleted group is still there, so the
// objects an undo brings back find their sets where they were.
void DeleteGroupContents(SceneX* scene, SceneNode* group, int depth)
{
    // Runs backwards because deleting a child shortens the list. One deletion may remove several
    // children, so the count is read again and indices now past the end are skipped.
    for (int c = group->childCount() - 1; c >= 0; --c) {
        if (c >= group->childCount())
            continue;
        SceneNode* child = group->child(c);
        if (!child)
            continue;
        if (child->kind() != kItemGroup)
            scene->deleteItem(child);
        else if (depth < kMaxGroupDepth)
            DeleteGroupContents(scene, child, depth + 1);
    }
}

}  // namespace

// Selected groups are emptied but stay in the scene, and selected objects are deleted. Items of
// other kinds, such as cameras and lights, are merely deselected.
void SceneX::deleteSelected()
{
    // Deleting takes items out of the selection, so walk a copy and touch only
    // items that are still selected (an object that was also a child of a
    // deleted group is gone by then).
    SceneItemList pending(selection_);
    // Compares addresses without reading through item, because the item may already have been
    // deleted.
    auto stillSelected = [this](SceneItem* item) {
        for (int i = 0; i < selection_.count(); ++i) {
            if (selection_.item(i) == item)
                return true;
        }
        return false;
    };
    for (int i = 0; i < pending.count(); ++i) {
        SceneItem* item = pending.item(i);
        if (!stillSelected(item))
            continue;
        if (item->kind() == kItemGroup) {
            DeleteGroupContents(this, static_cast<Group*>(item), 1);
        } else if (item->kind() == kItemObject) {
            deleteItem(item);
        }
    }
    selection_.freeAll();
    selectedTimes_.clear();
}

// ---- Marks ------------------------------------------------------------------------------------

void SceneX::clearUsedMarks()
{
    setAllMarks(false);
}

void SceneX::setAllMarks(bool flag)
{
    SceneItemList* lists[] = {&cameras_,   &objects_,    &lights_,       &groups_, &profiles_,  &materials_,
                              &imageMaps_, &imageFiles_, &objectStyles_, &tracks_, &textBlocks_};
    for (SceneItemList* list : lists) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setMarked(flag);
    }
}

namespace {

void SetSavedAndMarked(SceneItemList& list, bool flag)
{
    for (int i = 0; i < list.count(); ++i) {
        list.item(i)->setSaved(flag);
        list.item(i)->setMarked(flag);
    }
}

}  // namespace

// Covers the objects' own flags; what the objects refer to is not visited here.
void SceneX::setObjectsSavedAndMarked(bool flag)
{
    SetSavedAndMarked(objects_, flag);
}

void SceneX::setTracksSavedAndMarked(bool flag)
{
    SetSavedAndMarked(tracks_, flag);
}

void SceneX::setTextBlocksSavedAndMarked(bool flag)
{
    SetSavedAndMarked(textBlocks_, flag);
}

// Call this after clearUsedMarks, which would wipe these marks again. deleteUnusedItems and
// isItemUsed both keep that order.
void SceneX::markBuiltInItems()
{
    SceneItemList* lists[] = {&cameras_,   &objects_,    &lights_,       &groups_, &profiles_,  &materials_,
                              &imageMaps_, &imageFiles_, &objectStyles_, &tracks_, &textBlocks_};
    for (SceneItemList* list : lists) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->isBuiltIn())
                list->item(i)->markUsed();
        }
    }
}

// Uses markUsed and not setMarked: isItemUsed depends on the mark passing from an item on to the
// items it refers to, such as from a material to its images.
void SceneX::markAll(SceneItemList& list)
{
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->markUsed();
}

// Starts from cleared marks, so earlier marks do not leak into what is written. Materials, styles
// and images are not marked as whole lists; apart from the defaults named below, they get a mark
// through something that uses them.
void SceneX::markItemsToWrite(bool includeObjects)
{
    clearUsedMarks();
    if (includeObjects) {
        markAll(objects_);
        markAll(profiles_);
        markAll(tracks_);
        markAll(textBlocks_);
    }
    markAll(groups_);
    markAll(cameras_);
    markAll(lights_);
    // The defaults are marked by name because no item in the scene need refer to them. A default
    // that is not found is skipped.
    if (SceneItem* item = findMaterial("defaultMtl"))
        item->markUsed();
    if (SceneItem* item = findObjectStyle("defaultObjXStyle"))
        item->markUsed();
    if (SceneItem* item = findImageMap("defaultBGImageMap"))
        item->markUsed();
}

// ---- Deletion ---------------------------------------------------------------------------------

bool SceneX::deleteItem(SceneItem* item)
{
    if (!item)
        return false;
    const char* tag = item->typeTag();
    bool deletable = false;
    switch (item->kind()) {
    case kItemObject: deletable = strcmp(tag, "ObjectX") == 0 || strcmp(tag, "ObjectP") == 0; break;
    case kItemLight:
    case kItemCamera:
    case kItemGroup:
    case kItemTrack:
    case kItemTextBlock: deletable = true; break;
    case kItemProfile:
        deletable = strcmp(tag, "ProfileI") == 0 || strcmp(tag, "ProfileM") == 0 || strcmp(tag, "ProfileL") == 0 ||
                    strcmp(tag, "ProfileT") == 0;
        break;
    default: break;
    }
    return deletable && DeleteSceneItem(item);
}

namespace {

int TotalCount(SceneItemList* const* lists, int n)
{
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += lists[i]->count();
    return total;
}

}  // namespace

// Deletes the unmarked items of list whose tag SweepDeletesTag accepts, so the marks must be set
// beforehand. The list may be one of the scene's own, as in deleteUnusedItems; the walk goes over
// a copy because deletions shorten the original.
void SceneX::deleteItems(const SceneItemList& list)
{
    SceneItemList* lists[] = {&cameras_,   &objects_,    &lights_,       &groups_, &profiles_,  &materials_,
                              &imageMaps_, &imageFiles_, &objectStyles_, &tracks_, &textBlocks_};
    const int listCount = static_cast<int>(sizeof lists / sizeof lists[0]);
    // Deleting one item may delete others; after such a deletion an item of
    // the copy is touched only when it is still filed in the scene.
    auto alive = [&](SceneItem* item) {
        for (SceneItemList* l : lists) {
            for (int i = 0; i < l->count(); ++i) {
                if (l->item(i) == item)
                    return true;
            }
        }
        return false;
    };
    SceneItemList work(list);
    bool sideEffects = false;
    for (int i = work.count() - 1; i >= 0; --i) {
        SceneItem* item = work.item(i);
        // Must come before any use of item, which may be gone. Searching the lists for each item
        // is slow, so it starts with the first deletion that took others along.
        if (sideEffects && !alive(item))
            continue;
        if (item->isMarked())
            continue;
        work.removeRange(i, 1, false);
        if (!SweepDeletesTag(item->typeTag()))
            continue;
        int before = TotalCount(lists, listCount);
        // Tells whether the item itself is counted in the totals. AnimGlobals is in none of the
        // lists, so deleting it should leave the total unchanged.
        bool filed = item->kind() != kItemAnimGlobals && listOfKind(item->kind()) != nullptr;
        if (DeleteSceneItem(item)) {
            int after = TotalCount(lists, listCount);
            // With 40 items before, deleting a filed one should leave 39. A total of 38 means
            // another item went too, and from then on each remaining item is checked with alive.
            if (after != before - (filed ? 1 : 0))
                sideEffects = true;
        }
    }
    work.clear();
}

// keepFlags is a bit set: 4 keeps the materials, 2 the object styles, 1 the objects, so 5 keeps
// materials and objects. Built-in items stay in any case. Marks are set once before the sweeps, so
// a material used just by an unmarked object goes in the same call as that object.
void SceneX::deleteUnusedItems(int keepFlags)
{
    clearUsedMarks();
    markBuiltInItems();
    if (keepFlags & 4)
        markAll(materials_);
    if (keepFlags & 2)
        markAll(objectStyles_);
    if (keepFlags & 1)
        markAll(objects_);
    deleteItems(objects_);
    deleteItems(objectStyles_);
    deleteItems(materials_);
    deleteItems(imageFiles_);
    deleteItems(imageMaps_);
    deleteItems(profiles_);
}

// Works by clearing the marks of the whole scene and marking from the possible users, so marks a
// caller had set are lost. Built-in items count as used.
bool SceneX::isItemUsed(SceneItem* item)
{
    clearUsedMarks();
    markBuiltInItems();
    const char* tag = item->typeTag();
    // Must precede the switch, where the letter A answers false.
    if (strcmp(tag, "AnimTrack") == 0)
        return true;
    switch (tag[0]) {
    case 'A': return false;
    case 'C':
    case 'G':
    case 'L':
    case 'T': return true;
    // Images are reached through materials, so marking from the materials is enough to tell.
    case 'I': markAll(materials_); return item->isMarked();
    case 'O':
        if (strcmp(tag, "ObjectXStyle") == 0) {
            markAll(objects_);
            return item->isMarked();
        }
        return true;
    case 'M':
    case 'P':
        markAll(objects_);
        markAll(objectStyles_);
        return item->isMarked();
    default: return false;
    }
}

// Keeps objects by name, not by address, so keep may hold items other than this scene's own.
// Afterwards the leftovers the objects no longer use are swept and the marks are set anew for
// writing.
void SceneX::deleteObjectsExcept(const SceneItemList& keep)
{
    auto kept = [&](SceneItem* object) {
        for (int k = 0; k < keep.count(); ++k) {
            if (strcmp(keep.item(k)->name(), object->name()) == 0)
                return true;
        }
        return false;
    };
    for (int i = objects_.count() - 1; i >= 0; --i) {
        // One deletion can remove several objects. If i was 9 and five objects remain, the next i
        // is 8; it is set to 5 and the loop's decrement makes it 4, the last valid place.
        if (i >= objects_.count()) {
            i = objects_.count();
            continue;
        }
        SceneItem* object = objects_.item(i);
        if (kept(object))
            continue;
        // A text object shows one character of a text block, so the block has to lose that
        // character too. This must happen before the object is deleted, because face and index are
        // read through it.
        if (isTextObject(object)) {
            SceneItem* face = object->profileItem();
            SceneItem* block = face->textBlockItem();
            int index = face->charIndex();
            if (block) {
                if (block->removeChar(index)) {
                    DeleteSceneItem(block);
                } else {
                    // The characters after the removed one move down by one, and their faces must
                    // follow: after removing index 2, the faces at 3 and 4 become 2 and 3.
                    for (int j = 0; j < objects_.count(); ++j) {
                        SceneItem* other = objects_.item(j);
                        if (other == object || !isTextObject(other))
                            continue;
                        SceneItem* otherFace = other->profileItem();
                        if (otherFace->textBlockItem() == block && otherFace->charIndex() > index)
                            otherFace->setCharIndex(otherFace->charIndex() - 1);
                    }
                }
            }
        }
        deleteItem(object);
    }
    // The flag 1 marks the objects still present, so they and what they use survive the sweep.
    deleteUnusedItems(1);
    markItemsToWrite(true);
}

// ---- Queries ----------------------------------------------------------------------------------

int SceneX::objectIndex(const char* name)
{
    // The item of that name, found through the registry; its place as last seen, when the list
    // still holds it there (names are the scene's own: no other object bears it).
    RegistryEntry* entry = name ? names_.find(name) : nullptr;
    const SceneItem* item = entry ? static_cast<const SceneItem*>(entry->object) : nullptr;
    // A remembered place is trusted when the list still holds the item there, so code that changes
    // objects_ need not update objectPlaces_. The first pass may find a stale place and rebuilds
    // the map; the second looks again. If the name belongs to an item that is not an object, both
    // passes fail and the scan by name below decides.
    for (int pass = 0; item && pass < 2; ++pass) {
        const auto found = objectPlaces_.find(item);
        if (found != objectPlaces_.end()) {
            const int i = found->second;
            if (i >= 0 && i < objects_.count() && objects_.item(i) == item)
                return i;
        }
        if (pass == 0) {
            // The list has changed since: every object's place again, in one pass.
            objectPlaces_.clear();
            objectPlaces_.reserve(static_cast<std::size_t>(objects_.count()));
            for (int i = 0; i < objects_.count(); ++i)
                objectPlaces_.emplace(objects_.item(i), i);
        }
    }
    for (int i = 0; i < objects_.count(); ++i) {
        if (strcmp(objects_.item(i)->name(), name) == 0)
            return i;
    }
    return -1;
}

int SceneX::cameraIndex(const char* name)
{
    for (int i = 0; i < cameras_.count(); ++i) {
        if (strcmp(cameras_.item(i)->name(), name) == 0)
            return i;
    }
    return -1;
}

// Gathers the styles in the order met, each name once. Groups are searched one level deep: objects
// in a nested group are not visited. out is cleared first, so it must not be the same list as
// items.
void SceneX::collectObjectStyles(const SceneItemList& items, SceneItemList* out)
{
    out->clear();
    auto addStyle = [out](SceneItem* object) {
        SceneItem* style = object->styleItem();
        if (!style)
            return;
        for (int i = 0; i < out->count(); ++i) {
            if (strcmp(out->item(i)->name(), style->name()) == 0)
                return;
        }
        out->append(style);
    };
    for (int i = 0; i < items.count(); ++i) {
        SceneItem* item = items.item(i);
        if (TagIs(item, "ObjectX")) {
            addStyle(item);
        } else if (item->kind() == kItemGroup) {
            Group* group = static_cast<Group*>(item);
            for (int c = 0; c < group->childCount(); ++c) {
                SceneNode* child = group->child(c);
                if (child && TagIs(child, "ObjectX"))
                    addStyle(child);
            }
        }
    }
}

// Returns the center of the box around all placeable items and, if out is given, the box too. Null
// entries are passed over.
Vector3 ItemsBoundsCenter(const SceneItemList& objects, Box3* out)
{
    Box3 box;
    box.setEmpty();
    for (int i = 0; i < objects.count(); ++i) {
        SceneItem* item = objects.item(i);
        if (!item || !item->isPlaceable())
            continue;
        if (isTextObject(item)) {
            SceneItem* face = item->profileItem();
            SceneItem* block = face->textBlockItem();
            // A break character in a text block is left out so that it cannot stretch the box.
            if (block && block->charIsBreak(face->charIndex()))
                continue;
        }
        Box3 bounds;
        // The cast relies on the isPlaceable test above.
        static_cast<SceneNode*>(item)->worldBounds(&bounds);
        box.extend(bounds);
    }
    if (out)
        *out = box;
    return box.center();
}

bool SceneX::usesExternalMap(int n)
{
    for (int i = 0; i < materials_.count(); ++i) {
        if (materials_.item(i)->usesExternalMap(n))
            return true;
    }
    return false;
}

// Repeated calls with the same n return the same item, because the name is derived from n: 3 gives
// "|ExtMap3". Null means the class is not available or creation failed.
SceneItem* SceneX::ensureExternalMap(int n)
{
    char name[64];
    snprintf(name, sizeof name, "%s%d", "|ExtMap", n);
    if (SceneItem* existing = findItem(name))
        return existing;
    const SceneItemClass* cls = FindSceneItemClass("ImageMap");
    if (!cls || !cls->create)
        return nullptr;
    SceneItem* map = cls->create(this, name);
    if (map)
        map->setFileName(name);
    return map;
}

int SceneX::refreshImageFiles(ThumbnailMaker* maker, bool* changed, bool ask)
{
    // Merge image files with equal paths into the first of them.
    int n = imageFiles_.count();
    // Duplicates are flagged first and deleted later, so the indices i and j stay valid while the
    // paths are compared.
    qrqrArray<unsigned char> doomed(n, 10);
    doomed.setCount(n);
    for (int i = 0; i < n; ++i)
        doomed.item(i) = 0;
    for (int i = 0; i < n; ++i) {
        if (doomed.item(i))
            continue;
        SceneItem* keep = imageFiles_.item(i);
        for (int j = i + 1; j < n; ++j) {
            if (doomed.item(j))
                continue;
            SceneItem* duplicate = imageFiles_.item(j);
            if (!keep->samePath(duplicate))
                continue;
            // Maps must be pointed at the kept file before the duplicate is deleted. If files 2
            // and 3 have the path of file 0, their maps get the name of file 0 and both are
            // flagged.
            for (int m = 0; m < imageMaps_.count(); ++m) {
                SceneItem* map = imageMaps_.item(m);
                if (map->imageFileItem() == duplicate)
                    map->setImageFileName(keep->name());
            }
            doomed.item(j) = 1;
        }
    }
    // From the end down, so that a deletion does not shift the flagged entries still to come.
    for (int j = n - 1; j >= 0; --j) {
        if (doomed.item(j) && j < imageFiles_.count())
            DeleteSceneItem(imageFiles_.item(j));
    }

    bool failed = false;
    for (int i = 0; i < imageFiles_.count(); ++i) {
        // After the first failure the remaining files are still refreshed, but with ask off, so at
        // most one failure can lead to a question.
        if (imageFiles_.item(i)->refreshThumbnail(maker, changed, ask && !failed) != 0)
            failed = true;
    }
    return failed ? -1 : 0;
}

// ProfileM is left out: profiles of that tag keep their state.
void SceneX::invalidateProfiles()
{
    for (int i = 0; i < profiles_.count(); ++i) {
        SceneItem* profile = profiles_.item(i);
        if (TagIs(profile, "ProfileI") || TagIs(profile, "ProfileL") || TagIs(profile, "ProfileT"))
            profile->invalidateProfile();
    }
}

void SceneX::appendTextBlocks(SceneItemList* out)
{
    out->appendAll(textBlocks_);
}

// Adds to what out already holds, in the order tracks, objects, styles, materials. Images and
// profiles are not included.
void SceneX::appendMergeItems(SceneItemList* out)
{
    out->appendAll(tracks_);
    out->appendAll(objects_);
    out->appendAll(objectStyles_);
    out->appendAll(materials_);
}
