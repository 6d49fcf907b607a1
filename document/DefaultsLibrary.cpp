// The defaults library, read from its text tables.
#include "document/DefaultsLibrary.h"

#include <cstring>

#include "document/DefaultsLibraryTables.h"
#include "objects/ObjectP.h"
#include "objects/Profile.h"
#include "scene/SceneLineStreams.h"
#include "scene/SceneX.h"

namespace {

// Keeps one process-wide scene of ready-made profiles and objects and places copies of its items
// in other scenes. Loading creates the scene, stores it in this pointer and reads the text tables
// into it in order, so lookups made during the read already reach the profiles of earlier tables.
// Lookups by index or name answer null without a library, and the Create functions build on them.
SceneX* library = nullptr;

Profile* HookProfile(int index)
{
    return static_cast<Profile*>(LibraryProfile(index));
}

// Reads one table into the library scene through the stream: 0, or -1 when
// the table is empty or a command fails.
int ReadTable(SceneStringListStream& stream, const char* const* table)
{
    if (stream.attachList(table) != 0)
        return -1;
    return stream.readBlock(library) == kSceneOk ? 0 : -1;
}

}  // namespace

int LoadDefaultsLibrary()
{
    static const char* const* const tables[] = {kDefaultsLibraryTable1, kDefaultsLibraryTable2,
                                                kDefaultsLibraryTable3, kDefaultsLibraryTable4,
                                                kDefaultsLibraryTable5};
    return LoadDefaultsLibraryFromTables(tables, 5);
}

void InstallLibraryProfileHook()
{
    SetLibraryProfileHook(&HookProfile);
}

int LoadDefaultsLibraryFromTables(const char* const* const* tables, int count)
{
    if (library)
        return -1;
    // Stored at once: the library reference of table 5 loads its curves from
    // profile 8 while the text is read.
    library = new SceneX();
    InstallLibraryProfileHook();
    // A table that fails to read and an exception both delete the half-read scene, so the check at
    // the top does not refuse a later attempt.
    try {
        SceneStringListStream stream(library);
        for (int i = 0; i < count; ++i) {
            if (ReadTable(stream, tables[i]) != 0) {
                DeleteDefaultsLibrary();
                return -1;
            }
        }
    } catch (...) {
        DeleteDefaultsLibrary();
        throw;
    }
    return 0;
}

void DeleteDefaultsLibrary()
{
    // The pointer is cleared before the delete, so a lookup made while the scene is being
    // destroyed finds no library.
    SceneX* old = library;
    library = nullptr;
    delete old;
}

SceneX* DefaultsLibrary()
{
    return library;
}

void SetDefaultsLibrary(SceneX* scene)
{
    // Without this return, setting the scene already held would delete the very scene being kept.
    if (scene == library)
        return;
    SceneX* old = library;
    library = scene;
    if (scene)
        InstallLibraryProfileHook();
    delete old;
}

int LibraryProfileCount()
{
    return library ? library->profileCount() : 0;
}

SceneItem* LibraryProfile(int index)
{
    if (!library || index < 0 || index >= library->profileCount())
        return nullptr;
    return library->profile(index);
}

const char* LibraryProfileName(int index)
{
    SceneItem* p = LibraryProfile(index);
    return p ? p->name() : nullptr;
}

SceneItem* LibraryObject(const char* name)
{
    if (!library || !name)
        return nullptr;
    SceneItem* item = library->findObject(name);
    return item && item->kind() == kItemObject ? item : nullptr;
}

int FindLibraryProfileIndex(const char* name)
{
    int count = LibraryProfileCount();
    // Pass 0 looks for the asked name, pass 1 for the fallback. A null name goes straight to the
    // fallback, and without a library the count is 0 and the answer -1.
    for (int pass = 0; pass < 2; ++pass) {
        const char* wanted = pass == 0 ? name : "Bevel, Medium";
        if (!wanted)
            continue;
        for (int i = 0; i < count; ++i) {
            const char* n = LibraryProfileName(i);
            if (n && std::strcmp(n, wanted) == 0)
                return i;
        }
    }
    return -1;
}

SceneItem* CreateLibraryProfile(SceneX* scene, int index)
{
    SceneItem* source = LibraryProfile(index);
    if (!scene || !source)
        return nullptr;
    // Asking again for the same index therefore does not add a second profile to the scene.
    if (SceneItem* there = scene->findProfile(source->name()))
        return there;
    ProfileL* profile = new ProfileL(scene, source->name());
    profile->setLibIdx(index);
    *profile->curves() = *static_cast<Profile*>(source)->curves();
    return profile;
}

SceneItem* CreateLibraryObject(SceneX* scene, const char* name)
{
    SceneItem* source = LibraryObject(name);
    // The tag test is what makes the cast to ObjectP below valid.
    if (!scene || !source || std::strcmp(source->typeTag(), "ObjectP") != 0)
        return nullptr;
    return new ObjectP(scene, source->name(), static_cast<ObjectP*>(source));
}
