/*
 * Keeps the create, copy and delete functions of scene items in one fixed array that is searched
 * linearly by tag. The public functions reach it through Table(), and DeleteSceneItem picks the
 * deleter by the item's own type tag. Used entries stay packed in the first count slots, so a
 * pointer from FindSceneItemClass may name another class once a tag has been unregistered.
 */
#include "scene/SceneItemClasses.h"

#include <cstring>

#include "scene/SceneItem.h"

namespace {

constexpr int kMaxItemClasses = 64;

struct ClassTable {
    SceneItemClass entries[kMaxItemClasses];
    int count;

    ClassTable() : count(0)
    {
        add("Group", CreateSceneItemOf<Group>, NamedCopySceneItemOf<Group>, DeleteSceneItemOf<Group>);
    }

    SceneItemClass* find(const char* tag)
    {
        for (int i = 0; i < count; ++i) {
            if (strcmp(entries[i].tag, tag) == 0)
                return &entries[i];
        }
        return nullptr;
    }

    int add(const char* tag, ItemCreateFunc create, ItemNamedCopyFunc namedCopy, ItemDeleteFunc destroy)
    {
        // The terminator needs a byte too, so a tag has at most 31 characters; the strcpy below
        // relies on this test.
        if (!tag || strlen(tag) >= sizeof entries[0].tag)
            return -1;
        // Replacing takes no new slot, so it works even when the table is full.
        SceneItemClass* entry = find(tag);
        if (!entry) {
            if (count >= kMaxItemClasses)
                return -1;
            entry = &entries[count++];
            strcpy(entry->tag, tag);
        }
        entry->create = create;
        entry->namedCopy = namedCopy;
        entry->destroy = destroy;
        return 0;
    }
};

ClassTable& Table()
{
    // Built on the first call, so registrations made during static initialisation find it ready.
    static ClassTable table;
    return table;
}

}  // namespace

int RegisterSceneItemClass(const char* tag, ItemCreateFunc create, ItemNamedCopyFunc namedCopy,
                           ItemDeleteFunc destroy)
{
    return Table().add(tag, create, namedCopy, destroy);
}

void UnregisterSceneItemClass(const char* tag)
{
    ClassTable& table = Table();
    SceneItemClass* entry = tag ? table.find(tag) : nullptr;
    if (!entry)
        return;
    int index = static_cast<int>(entry - table.entries);
    // Closes the gap in order: removing index 1 of 4 moves 2 to 1 and 3 to 2.
    for (int i = index; i + 1 < table.count; ++i)
        table.entries[i] = table.entries[i + 1];
    --table.count;
}

const SceneItemClass* FindSceneItemClass(const char* tag)
{
    return tag ? Table().find(tag) : nullptr;
}

bool DeleteSceneItem(SceneItem* item)
{
    if (!item)
        return false;
    const SceneItemClass* entry = FindSceneItemClass(item->typeTag());
    if (!entry || !entry->destroy)
        return false;
    entry->destroy(item);
    return true;
}
