// The defaults library, read from its text tables.
#include "document/DefaultsLibrary.h"

#include <cstring>

#include "core/errors.h"
#include "objects/Profile.h"
#include "scene/SceneLineStreams.h"
#include "scene/SceneX.h"

namespace {

SceneX* library = nullptr;

#define DMX_FLAT_PROFILE(NAME)                                                                        \
    "begin ProfileI", "name \"" NAME "\"", "filename \",0,0\"", "layer \"\"", "begin InputProfile2",  \
        "begin CompositeCurve2", "closed 0", "begin Curve2", "type Linear", "p 0.000000 0.004900",    \
        "p 0.000000 99.996101", "attachedHead 0", "attachedTail 0", "closed 0", "end Curve2",         \
        "end CompositeCurve2", "end InputProfile2", "end ProfileI"

const char* const kProfiles[] = {
    DMX_FLAT_PROFILE("Basic, Flat Sides"),
    DMX_FLAT_PROFILE("Basic, Highlight Edges"),
    DMX_FLAT_PROFILE("Bead, Double Edge"),
    DMX_FLAT_PROFILE("Bead, Medium"),
    DMX_FLAT_PROFILE("Bead, Small"),
    DMX_FLAT_PROFILE("Bevel, Small Front"),
    DMX_FLAT_PROFILE("Bevel, Small"),
    DMX_FLAT_PROFILE("Bevel, Medium Front"),
    "begin ProfileI",
    "name \"Bevel, Medium\"",
    "filename \",0,0\"",
    "layer \"\"",
    "begin InputProfile2",
    "begin CompositeCurve2",
    "closed 0",
    "begin Curve2",
    "type Linear",
    "p 0.000000 -0.004900",
    "p 17.500000 17.504900",
    "p 17.500000 82.495102",
    "p 0.000000 99.996101",
    "attachedHead 0",
    "attachedTail 0",
    "closed 0",
    "end Curve2",
    "end CompositeCurve2",
    "end InputProfile2",
    "end ProfileI",
    nullptr};

#undef DMX_FLAT_PROFILE

Profile* HookProfile(int index)
{
    return static_cast<Profile*>(LibraryProfile(index));
}

} // namespace

int LoadDefaultsLibrary()
{
    if (library)
        return -1;
    library = new SceneX();
    SetLibraryProfileHook(&HookProfile);
    SceneStringListStream stream(library);
    if (stream.attachList(kProfiles) != 0) {
        DeleteDefaultsLibrary();
        return -1;
    }
    while (stream.hasInput()) {
        int r = stream.processNextCommand();
        if (r == -3)
            break;
        if (r != 0) {
            DeleteDefaultsLibrary();
            return -1;
        }
    }
    return 0;
}

void DeleteDefaultsLibrary()
{
    delete library;
    library = nullptr;
}

SceneX* DefaultsLibrary()
{
    return library;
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
    return library->findObject(name);
}

int FindLibraryProfileIndex(const char* name)
{
    int count = LibraryProfileCount();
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
    if (SceneItem* there = scene->findProfile(source->name()))
        return there;
    ProfileL* profile = new ProfileL(scene, source->name());
    profile->setLibIdx(index);
    *profile->curves() = *static_cast<Profile*>(source)->curves();
    return profile;
}
