// Copies and merges between scenes.
#include "document/SceneMerge.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "core/Registry.h"
#include "core/errors.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "document/MergeCopiers.h"
#include "document/SceneLoad.h"
#include "materials/Camera.h"
#include "materials/ImageFile.h"
#include "materials/ImageMap.h"
#include "materials/LightX.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneX.h"

namespace {

// ---- The classes' copies and assignments, by type tag -------------------------------------------

template <class T>
SceneItem* CopyByMode(SceneX* target, SceneItem* source, int mode)
{
    // T needs a constructor taking the target, the source and the mode. The cast is unchecked and
    // relies on the copier having been found by the source's type tag.
    return new T(target, static_cast<T*>(source), mode);
}

// For classes whose assignment does not depend on the mode: modes 0 and 4 do the same here.
template <class T>
void PlainAssign(SceneItem* existing, SceneItem* source, int)
{
    *static_cast<T*>(existing) = *static_cast<T*>(source);
}

void AssignCamera(SceneItem* existing, SceneItem* source, int)
{
    static_cast<Camera*>(existing)->copyFrom(static_cast<Camera*>(source));
}
void AssignLight(SceneItem* existing, SceneItem* source, int)
{
    *static_cast<LightX*>(existing) = *static_cast<LightX*>(source);
}
// Mode 4 is what a merge uses to replace an item; it takes the linked assignment, while mode 0
// assigns outright. The image map, image file and object versions below split the same way.
void AssignMaterial(SceneItem* existing, SceneItem* source, int mode)
{
    MaterialX* e = static_cast<MaterialX*>(existing);
    MaterialX* s = static_cast<MaterialX*>(source);
    if (mode == 4)
        e->assignLinked(s);
    else
        *e = *s;
}
void AssignImageMap(SceneItem* existing, SceneItem* source, int mode)
{
    ImageMap* e = static_cast<ImageMap*>(existing);
    ImageMap* s = static_cast<ImageMap*>(source);
    if (mode == 4)
        e->assignLinked(s);
    else
        *e = *s;
}
void AssignImageFile(SceneItem* existing, SceneItem* source, int mode)
{
    ImageFile* e = static_cast<ImageFile*>(existing);
    ImageFile* s = static_cast<ImageFile*>(source);
    if (mode == 4)
        e->assignLinked(s);
    else
        e->assign(s);
}
void AssignObjectX(SceneItem* existing, SceneItem* source, int mode)
{
    ObjectX* e = static_cast<ObjectX*>(existing);
    if (mode == 4)
        e->relinkFrom(static_cast<ObjectX*>(source));
    else
        e->assignFrom(static_cast<ObjectX*>(source));
}
void AssignObjectP(SceneItem* existing, SceneItem* source, int mode)
{
    ObjectP* e = static_cast<ObjectP*>(existing);
    if (mode == 4)
        e->relinkFrom(static_cast<ObjectP*>(source));
    else
        e->assignFrom(static_cast<ObjectP*>(source));
}
// Mode 4 goes to copyKeeping() and mode 0 to copyReplacing(), so the two are not interchangeable
// for styles.
void AssignObjectStyle(SceneItem* existing, SceneItem* source, int mode)
{
    ObjectXStyle* e = static_cast<ObjectXStyle*>(existing);
    if (mode == 4)
        e->copyKeeping(static_cast<ObjectXStyle*>(source));
    else
        e->copyReplacing(static_cast<ObjectXStyle*>(source));
}
SceneItem* CopyObjectStyle(SceneX* target, SceneItem* source, int mode)
{
    return new ObjectXStyle(target, static_cast<ObjectXStyle*>(source), mode);
}

// The tag is held in the entry itself, at most 31 characters and the ending zero. Either function
// may be null, which makes CopyItemToScene() return null when it needs that one.
struct Copier {
    char tag[32];
    MergeCopyFunc copy;
    MergeAssignFunc assign;
};

// Entries are neither moved nor removed, so a pointer from FindCopier() stays good while further
// copiers are registered.
const int kMaxCopiers = 32;
Copier gCopiers[kMaxCopiers];
int gCopierCount = 0;

// Runs on the first lookup instead of at start-up. ProfileM has no assignment, so in modes 0 and 4
// an existing one is left untouched.
void RegisterBuiltInCopiers()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterMergeCopier("CameraX", CopyByMode<CameraX>, AssignCamera);
    RegisterMergeCopier("LightX", CopyByMode<LightX>, AssignLight);
    RegisterMergeCopier("MaterialX", CopyByMode<MaterialX>, AssignMaterial);
    RegisterMergeCopier("ImageMap", CopyByMode<ImageMap>, AssignImageMap);
    RegisterMergeCopier("ImageFile", CopyByMode<ImageFile>, AssignImageFile);
    RegisterMergeCopier("ObjectX", CopyByMode<ObjectX>, AssignObjectX);
    RegisterMergeCopier("ObjectP", CopyByMode<ObjectP>, AssignObjectP);
    RegisterMergeCopier("ObjectXStyle", CopyObjectStyle, AssignObjectStyle);
    RegisterMergeCopier("ProfileI", CopyByMode<ProfileI>, PlainAssign<ProfileI>);
    RegisterMergeCopier("ProfileL", CopyByMode<ProfileL>, PlainAssign<ProfileL>);
    RegisterMergeCopier("ProfileM", CopyByMode<ProfileM>, nullptr);
    RegisterMergeCopier("ProfileT", CopyByMode<ProfileT>, PlainAssign<ProfileT>);
    // Into an existing track both modes assign; the target keeps its lane states.
    RegisterMergeCopier("AnimTrack", CopyByMode<AnimTrack>, PlainAssign<AnimTrack>);
}

const Copier* FindCopier(const char* tag)
{
    RegisterBuiltInCopiers();
    for (int i = 0; i < gCopierCount; ++i)
        if (std::strcmp(gCopiers[i].tag, tag) == 0)
            return &gCopiers[i];
    return nullptr;
}

// The registry keeps untyped pointers; the cast relies on a scene's name registry holding scene
// items. A missing scene, a null name and an unknown name give the same null.
SceneItem* ItemNamed(SceneX* scene, const char* name)
{
    if (!scene || !name)
        return nullptr;
    RegistryEntry* entry = scene->nameRegistry()->find(name);
    return entry ? static_cast<SceneItem*>(entry->object) : nullptr;
}

// Items under these names or this tag are shared by the scene: when the target has one it is used
// as it stands, whatever mode was asked for.
bool ForcedToModeOne(SceneItem* item)
{
    return std::strcmp(item->typeTag(), "ProfileL") == 0 || std::strcmp(item->name(), "defaultMtl") == 0 ||
           std::strcmp(item->name(), "defaultObjXStyle") == 0;
}

// The output buffer must hold 256 bytes. Longer text is cut to 255 characters, and null gives an
// empty name.
void CopyName(char* out, const char* text)
{
    size_t n = text ? strnlen(text, 255) : 0;
    if (n)
        std::memcpy(out, text, n);
    out[n] = 0;
}

}  // namespace

// Registering a tag again replaces its two functions in place. Returns -1 for a null tag, one of
// 32 characters or more, or a full table, and then changes nothing.
int RegisterMergeCopier(const char* tag, MergeCopyFunc copy, MergeAssignFunc assign)
{
    if (!tag || std::strlen(tag) >= sizeof gCopiers[0].tag)
        return -1;
    for (int i = 0; i < gCopierCount; ++i) {
        if (std::strcmp(gCopiers[i].tag, tag) == 0) {
            gCopiers[i].copy = copy;
            gCopiers[i].assign = assign;
            return 0;
        }
    }
    if (gCopierCount >= kMaxCopiers)
        return -1;
    Copier& c = gCopiers[gCopierCount++];
    std::snprintf(c.tag, sizeof c.tag, "%s", tag);
    c.copy = copy;
    c.assign = assign;
    return 0;
}

// Gives the item the name asked for if it is free. If another item holds it, the item gets a free
// variant, unless its present name already is one. A null name means no wish.
void ApplyRequestedName(SceneX* scene, SceneItem* item, const char* name)
{
    if (!scene || !item || !name)
        return;
    SceneItem* holder = ItemNamed(scene, name);
    if (!holder) {
        item->setName(name);
        return;
    }
    if (holder == item)
        return;
    // A dotted variant of the requested name keeps its own name.
    if (ItemNamed(scene, item->name()) == item) {
        // With "Box" requested and taken, an item registered as "Box.2" matches in the three
        // characters before its last dot and stays "Box.2", so repeated requests do not keep
        // renaming it. The dot must not be the first character.
        const char* own = item->name();
        const char* dot = std::strrchr(own, '.');
        if (dot) {
            size_t i = static_cast<size_t>(dot - own);
            if (i >= 1 && std::strncmp(own, name, i) == 0)
                return;
        }
    }
    char unique[256];
    CopyName(unique, name);
    scene->makeUniqueName(unique);
    item->setName(unique);
}

// Modes 0 and 4 write into a same-named item of the same class, mode 1 returns it unchanged, and
// modes 2, 3 and 5 go on to make a new copy. With no such item, each of them makes one. Null means
// nothing was copied.
SceneItem* CopyItemToScene(SceneX* target, SceneItem* item, int mode, const char* requestedName)
{
    if (!target || !item)
        return nullptr;
    const char* tag = item->typeTag();
    if (!tag)
        return nullptr;
    if (ForcedToModeOne(item))
        mode = 1;
    SceneItem* existing = ItemNamed(target, item->name());
    // A same-named item of another class cannot stand for this one.
    bool sameClass = existing && std::strcmp(existing->typeTag(), tag) == 0;
    // Modes that would reuse the namesake stop here, so the casts in the assign functions below
    // meet matching classes.
    if (existing && !sameClass && (mode == 0 || mode == 1 || mode == 4))
        return nullptr;
    if (mode == 1 && existing) {
        ApplyRequestedName(target, existing, requestedName);
        return existing;
    }
    if (mode < 0 || mode > 5)
        return nullptr;

    // Handled ahead of the copier table, because a scene has one set of globals and its copy must
    // not be a second item.
    if (std::strcmp(tag, "AnimGlobals") == 0) {
        // Never a second one: the target's own item takes the settings.
        AnimGlobals* mine = target->getAnimGlobals();
        if (mine && mine != item)
            mine->copyFrom(*static_cast<AnimGlobals*>(item));
        return mine;
    }
    if (std::strcmp(tag, "Gradient") == 0)
        return nullptr;
    const Copier* copier = FindCopier(tag);
    if (!copier) {
        // Text blocks belong to a library above this one: until they
        // register a copier, copies are made through the item class table.  A new copy takes a free variant of a
        // taken name; in modes 0 and 4 the namesake is replaced by a copy under its name (items refer to each
        // other by name, so the references follow).
        bool known = std::strcmp(tag, "TextBlock") == 0;
        const SceneItemClass* cls = known ? FindSceneItemClass(tag) : nullptr;
        if (!cls || !cls->namedCopy)
            return nullptr;
        char name[256];
        CopyName(name, item->name());
        if (existing && (mode == 0 || mode == 4)) {
            // An item copied onto itself is turned away before the deletion, which would otherwise
            // destroy the source of the copy.
            if (existing == item || !target->deleteItem(existing))
                return nullptr;
        } else if (existing) {
            target->makeUniqueName(name);
        }
        SceneItem* made = cls->namedCopy(target, name, item);
        if (!made)
            ThrowOutOfMemory();
        ApplyRequestedName(target, made, requestedName);
        return made;
    }
    // The existing item keeps its identity and takes the new content, so pointers to it remain
    // valid.
    if ((mode == 0 || mode == 4) && existing) {
        if (!copier->assign)
            return nullptr;
        copier->assign(existing, item, mode);
        ApplyRequestedName(target, existing, requestedName);
        return existing;
    }
    if (!copier->copy)
        return nullptr;
    SceneItem* made = copier->copy(target, item, mode);
    if (!made)
        ThrowOutOfMemory();
    ApplyRequestedName(target, made, requestedName);
    return made;
}

SceneItem* CloneItemToScene(SceneX* scene, SceneItem* item)
{
    if (!scene || !item)
        return nullptr;
    return CloneItemByTag(scene, item, item->name());
}

// Finds a free name before copying, whereas CloneItemToScene() passes the item's own name, for
// which CloneItemByTag() gives back an item the scene already has.
SceneItem* CloneItemToSceneFreeName(SceneX* scene, SceneItem* item)
{
    if (!scene || !item)
        return nullptr;
    char name[256];
    CopyName(name, item->name());
    int end = static_cast<int>(std::strlen(name));
    int k = end;
    while (k > 0 && std::isdigit(static_cast<unsigned char>(name[k - 1])))
        --k;
    // Numbers go in place of the trailing digits when a non-digit stands
    // before them above index 0; else at the end.
    int at = k - 1 > 0 ? k : end;
    // If "Box12" is taken, the digits start at index 3 and the tries are "Box0", "Box1" and so on.
    // For "A12" just one letter precedes the digits, so numbers are appended: "A120", "A121". Each
    // try overwrites the previous number at the same place.
    for (int n = 0; n < 1000000; ++n) {
        if (!scene->nameRegistry()->find(name))
            break;
        char number[16];
        int digits = std::snprintf(number, sizeof number, "%d", n);
        // A name near the limit loses characters at its end to make room, so number and ending
        // zero stay inside the 256 bytes.
        int room = 255 - digits;
        int cut = at < room ? at : room;
        std::memcpy(name + cut, number, static_cast<size_t>(digits) + 1);
    }
    return CloneItemByTag(scene, item, name);
}

int MergeAlwaysRename(SceneItem*, SceneItem*)
{
    return MergeRename;
}

// Merges one item and returns the state for the next call: unchanged, the answer that holds for
// the remaining items, or MergeCancel.
int MergeItem(SceneX* target, SceneX* source, SceneX*, MergeDecisionFunc decide, SceneItem* item, int state,
              bool share)
{
    if (!target || !item)
        return state;
    // These items are not put to the decision function; the target's own one wins if it exists.
    if (ForcedToModeOne(item)) {
        CopyItemToScene(target, item, 1, nullptr);
        return state;
    }
    int newCopyMode = share ? 5 : 3;
    SceneItem* existing = ItemNamed(target, item->name());
    if (!existing) {
        CopyItemToScene(target, item, newCopyMode, nullptr);
        return state;
    }
    // Items of different classes cannot replace each other, so that clash is settled by renaming
    // without a question. Otherwise a standing answer is used before a new one is asked for.
    int decision;
    if (std::strcmp(existing->typeTag(), item->typeTag()) != 0)
        decision = MergeRename;
    else if (state & MergeForAll)
        decision = state;
    else
        decision = decide ? decide(existing, item) : MergeRename;

    switch (decision & ~MergeForAll) {
    case MergeReplace: CopyItemToScene(target, item, 4, nullptr); break;
    case MergeRename: {
        char name[256];
        CopyName(name, item->name());
        // The new name has to be free in both scenes, since the incoming item itself is renamed
        // next and still sits in its own scene.
        if (source)
            source->makeUniqueNameInBoth(target, name);
        else
            target->makeUniqueName(name);
        // Renaming the item before copying makes the copy arrive under the free name; the incoming
        // scene is changed by this.
        item->setName(name);
        if (existing->kind() != item->kind())
            ReportNameClash(existing, item, name);
        CopyItemToScene(target, item, newCopyMode, nullptr);
        break;
    }
    case MergeCancel: state = MergeCancel; break;
    default: break;
    }
    // An answer marked for all becomes the state, so later items of a matching class are not asked
    // about.
    if (decision & MergeForAll)
        state = decision;
    return state;
}

namespace {

// The substitute scene's item of the same name when it has one.
SceneItem* Substituted(SceneX* substitute, SceneItem* item)
{
    if (!substitute || !item)
        return item;
    SceneItem* other = ItemNamed(substitute, item->name());
    return other ? other : item;
}

// Goes from the object by way of its profile item to the text block; null when either link is
// absent.
SceneItem* TextBlockOf(SceneItem* object)
{
    SceneItem* face = object ? object->profileItem() : nullptr;
    return face ? face->textBlockItem() : nullptr;
}

// Snapshot of a list, since merging can rename items and the lists change.
void Collect(SceneX* scene, int kind, SceneItemList* out)
{
    if (SceneItemList* list = scene->listOfKind(kind))
        out->appendAll(*list);
}

}  // namespace

// Merges globals, then text blocks, then the other kinds, and tracks last. Items with a namesake
// in the substitute scene are taken from there. A cancel stops the run, and what was merged before
// it stays in the target.
int MergeScene(SceneX* target, SceneX* source, MergeDecisionFunc decide, SceneX* substitute, bool share)
{
    int state = 0;
    if (!target || !source)
        return state;
    AnimGlobals* globals = source->getAnimGlobals();
    // The returned state is dropped, so this step does not settle anything for the items that
    // follow.
    if (globals && globals->isModified())
        MergeItem(target, source, substitute, decide, Substituted(substitute, globals), 18, share);

    SceneItemList blocks;
    Collect(source, kItemTextBlock, &blocks);
    for (int i = 0; i < blocks.count(); ++i) {
        SceneItem* block = blocks.item(i);
        target->clearSelection();
        if (!(decide && decide(nullptr, nullptr) == MergeRename)) {
            // Text objects built on a block of this name go before the block is merged. The loop
            // runs backwards because each deletion shortens the list.
            for (int k = target->objectCount() - 1; k >= 0; --k) {
                SceneItem* object = target->object(k);
                SceneItem* itsBlock = isTextObject(object) ? TextBlockOf(object) : nullptr;
                if (itsBlock && std::strcmp(itsBlock->name(), block->name()) == 0)
                    target->deleteItem(object);
            }
        }
        state = MergeItem(target, source, substitute, decide, Substituted(substitute, block), state, share);
        if (state == MergeCancel)
            return state;
    }

    // Image files come before image maps, these before materials, and objects last, so that when
    // an object arrives the target has already received the styles, profiles and materials of the
    // source.
    static const int kinds[] = {kItemCamera,   kItemLight,   kItemImageFile,   kItemImageMap,
                                kItemMaterial, kItemProfile, kItemObjectStyle, kItemObject};
    for (int kind : kinds) {
        SceneItemList items;
        Collect(source, kind, &items);
        for (int i = 0; i < items.count(); ++i) {
            state = MergeItem(target, source, substitute, decide, Substituted(substitute, items.item(i)), state,
                              share);
            if (state == MergeCancel)
                return state;
        }
    }

    // Tracks are replaced as a set: if the source has any, those of the target are deleted first.
    // A source without tracks leaves the target's animation alone.
    if (source->trackCount() > 0) {
        for (int k = target->trackCount() - 1; k >= 0; --k)
            target->deleteItem(target->track(k));
        // Here the whole track list comes from the substitute, not item by item as above, hence
        // the null passed as substitute below.
        SceneX* from = substitute ? substitute : source;
        SceneItemList tracks;
        Collect(from, kItemTrack, &tracks);
        // A cancel ends this loop without returning, because the lanes must still be rebuilt after
        // the deletion.
        for (int i = 0; i < tracks.count() && state != MergeCancel; ++i)
            state = MergeItem(target, from, nullptr, decide, tracks.item(i), state, share);
        // The timeline's lanes showed the tracks just deleted.
        if (DimenTrackManager* manager = CurrentTrackManager(target))
            manager->rebuildLanes();
    }
    return state;
}

// The way to overwrite the two default items, which CopyItemToScene() leaves alone when the target
// has them. Nothing happens unless both scenes hold the item in the same class.
void AssignDefaultItem(SceneX* target, SceneX* source, const char* name)
{
    if (!target || !source || target == source || !name)
        return;
    if (std::strcmp(name, "defaultMtl") != 0 && std::strcmp(name, "defaultObjXStyle") != 0)
        return;
    SceneItem* item = ItemNamed(source, name);
    SceneItem* existing = ItemNamed(target, name);
    if (!item || !existing || std::strcmp(existing->typeTag(), item->typeTag()) != 0)
        return;
    const Copier* copier = FindCopier(item->typeTag());
    if (copier && copier->assign)
        copier->assign(existing, item, 4);
}

// Renames items of the incoming scene ahead of a merge so they do not meet namesakes in the
// destination. Blocks go first, since text objects take their names from them. Cameras, lights,
// images and profiles are not renamed here.
void PrepareSceneForMerge(SceneX* incoming, SceneX* destination)
{
    if (!incoming || !destination)
        return;
    char name[256];
    for (int i = 0; i < incoming->textBlockCount(); ++i) {
        SceneItem* block = incoming->textBlock(i);
        if (block && SceneNameExists(destination, block->name(), true)) {
            // Free in the incoming scene too: two of its items must never share a name.
            SuggestUniqueName(destination, block->name(), name, incoming);
            block->setName(name);
        }
    }
    SceneItemList items;
    Collect(incoming, kItemTrack, &items);
    Collect(incoming, kItemObject, &items);
    Collect(incoming, kItemObjectStyle, &items);
    Collect(incoming, kItemMaterial, &items);
    // Runs parallel to items, one entry for each, so the last loop can tell which names are
    // already settled.
    qrqrArray<bool> renamedText(items.count(), 10);
    for (int i = 0; i < items.count(); ++i) {
        SceneItem* item = items.item(i);
        bool text = item && item->kind() == kItemObject && isTextObject(item) && TextBlockOf(item);
        renamedText.append(text);
        if (!text)
            continue;
        // The block's name, then the object's own name from its first blank, or "?".
        const char* own = item->name();
        const char* blank = std::strchr(own, ' ');
        const char* blockName = TextBlockOf(item)->name();
        size_t tail = blank ? std::strlen(blank) : 1;
        size_t keep = strnlen(blockName, 255);
        // The object's own ending has priority: the block name is shortened until both fit in 255
        // characters. With the block now "Text3", "Text1 front" becomes "Text3 front", and an
        // object without a blank becomes "Text3?".
        if (keep + tail > 255)
            keep = tail >= 255 ? 0 : 255 - tail;
        std::memcpy(name, blockName, keep);
        std::snprintf(name + keep, sizeof name - keep, "%s", blank ? blank : "?");
        item->setName(name);
    }
    for (int i = 0; i < items.count(); ++i) {
        SceneItem* item = items.item(i);
        // Text objects are passed over, because a fresh name here would part them from the name of
        // their block.
        if (!item || renamedText.item(i))
            continue;
        if (SceneNameExists(destination, item->name(), true)) {
            SuggestUniqueName(destination, item->name(), name, incoming);
            item->setName(name);
        }
    }
}

int ReportMissingMap(const char* name)
{
    std::printf("DIMENSIATOR: Skipping Missing Map '%s'\n", name ? name : "");
    return 0;
}
