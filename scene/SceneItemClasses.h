// The item class table: for each type tag, how the scene builds, copies and
// deletes items of that class.
//
// The scene reader builds the item of a "begin" line through the table, the
// scene copy uses the named-copy entry, and every deletion goes through the
// class's own deleter.  The classes of later subsystems register themselves
// (once, at start-up, before scenes are read); "Group" is always there.  A tag
// that is not in the table is handled as an unknown tag: its "begin" builds
// nothing.
#pragma once

class SceneItem;
class SceneX;

// (scene, name): a new item of the class, registered and filed in the scene.
typedef SceneItem* (*ItemCreateFunc)(SceneX* scene, const char* name);
// (scene, name, source): a copy of source under the given name in the scene.
typedef SceneItem* (*ItemNamedCopyFunc)(SceneX* scene, const char* name, SceneItem* source);
// Deletes the item through its own class.
typedef void (*ItemDeleteFunc)(SceneItem* item);

struct SceneItemClass {
    char tag[32];
    ItemCreateFunc create;
    ItemNamedCopyFunc namedCopy;
    ItemDeleteFunc destroy;
};

// Adds the class, or replaces the entry of the same tag.  -1 when the tag is
// too long or the table is full, else 0.
int RegisterSceneItemClass(const char* tag, ItemCreateFunc create, ItemNamedCopyFunc namedCopy,
                           ItemDeleteFunc destroy);
// Takes the tag out of the table (tests use it to stand for a class that has not landed).
void UnregisterSceneItemClass(const char* tag);
// The entry of the tag, or null.
const SceneItemClass* FindSceneItemClass(const char* tag);
// Deletes the item through the deleter of its type tag; false (nothing done)
// when the tag is not in the table.
bool DeleteSceneItem(SceneItem* item);

// Helpers for registering a class T with the usual constructors.
template <class T>
SceneItem* CreateSceneItemOf(SceneX* scene, const char* name)
{
    return new T(scene, name);
}
template <class T>
SceneItem* NamedCopySceneItemOf(SceneX* scene, const char* name, SceneItem* source)
{
    return new T(scene, name, static_cast<T*>(source));
}
template <class T>
void DeleteSceneItemOf(SceneItem* item)
{
    delete static_cast<T*>(item);
}
template <class T>
int RegisterSceneItemClassOf(const char* tag)
{
    return RegisterSceneItemClass(tag, CreateSceneItemOf<T>, NamedCopySceneItemOf<T>, DeleteSceneItemOf<T>);
}
