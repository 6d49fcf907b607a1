// Copies and merges between scenes.
#include "document/Merge.h"

#include <cstdio>
#include <cstring>

#include "document/SceneLoad.h"
#include "scene/SceneX.h"

namespace {

// Every item of the scene, the ones others refer to first.
void AllItems(SceneX* scene, SceneItemList* out)
{
    // The order matters to the merge: images come before maps, maps before materials, and
    // materials before objects, so what an item refers to is copied ahead of it.
    static const int kinds[] = {kItemImageFile, kItemImageMap, kItemMaterial, kItemProfile, kItemObjectStyle,
                                kItemGroup,     kItemCamera,   kItemLight,    kItemObject,  kItemTextBlock,
                                kItemTrack};
    for (int kind : kinds)
        if (SceneItemList* list = scene->listOfKind(kind))
            out->appendAll(*list);
}

} // namespace

SceneItem* CopyItemToScene(SceneX* target, SceneItem* item, int)
{
    if (!target || !item)
        return nullptr;
    // The copy asks for the source's own name; the last parameter has no effect.
    return CloneItemByTag(target, item, item->name());
}

// Renames the incoming items whose names the current scene already uses, so that a later merge
// meets no clashes. The current scene is left alone.
void PrepareSceneForMerge(SceneX* incoming, SceneX* current)
{
    if (!incoming || !current)
        return;
    SceneItemList items;
    AllItems(incoming, &items);
    for (int i = 0; i < items.count(); ++i) {
        SceneItem* item = items.item(i);
        if (!item || !current->findItem(item->name()))
            continue;
        char name[256];
        std::snprintf(name, sizeof name, "%s", item->name());
        // The new name must be free in both scenes, or it could collide with another incoming
        // item.
        incoming->makeUniqueNameInBoth(current, name);
        item->setName(name);
    }
}

int MergeScene(SceneX* target, SceneX* incoming, MergeDecisionFunc decide)
{
    if (!target || !incoming)
        return -1;
    SceneItemList items;
    AllItems(incoming, &items);
    int forAll = 0;
    for (int i = 0; i < items.count(); ++i) {
        SceneItem* item = items.item(i);
        if (!item)
            continue;
        SceneItem* existing = target->findItem(item->name());
        if (existing) {
            // Bit 2 replaces the existing item, 8 stops the merge, 16 reuses the answer for later
            // clashes, and anything else keeps the existing item. 18 therefore replaces now and
            // stores 2 for the rest. Without a callback, 1 keeps what is there.
            int decision = forAll ? forAll : (decide ? decide(item, existing) : 1);
            if (decision & 16)
                forAll = decision & ~16;
            // Items copied before the stop stay in the target.
            if (decision & 8)
                return -1;
            if (decision & 2) {
                // The old item must be gone before the clone takes its name; if it cannot be
                // deleted, the incoming one is skipped.
                if (!target->deleteItem(existing))
                    continue;
            } else {
                continue;
            }
        }
        CloneItemByTag(target, item, item->name());
    }
    return 0;
}
