// The built-in defaults library: one process-wide scene of ready-made content
// (107 edge profiles, the unit sphere, the light icon, the light-direction
// arrow, and the object style with its sample object), read once from text
// tables compiled into the program and reached by profile index or name and
// by object name.  The library is never edited; items leave it as copies.
//
// Profiles 0-106 are the edge profiles in their fixed order ("Basic, Flat
// Sides" 0, "Bevel, Medium" 8), 107 the library reference "Bevel, Medium" of
// the object style, 108 "defaultObjXStyleProfile".  Lookups by name scan from
// 0, so "Bevel, Medium" is found at 8.
#pragma once

class SceneX;
class SceneItem;

// 0, or -1 when the library already exists or a table fails to read (a
// failed read leaves no library).
int LoadDefaultsLibrary();
// Lets library profile references of profiles (the objects library's hook) reach this
// library; loading the library installs it too.
void InstallLibraryProfileHook();
// The same from other tables (count of them, each ended by a null pointer).
int LoadDefaultsLibraryFromTables(const char* const* const* tables, int count);
// Deletes the library scene when present.
void DeleteDefaultsLibrary();
// The library scene, kept for the run (callers never delete it), or null.
SceneX* DefaultsLibrary();
// Replaces the library, deleting the previous one; the library takes the scene over.
void SetDefaultsLibrary(SceneX* scene);
// 0 when the library is not loaded.
int LibraryProfileCount();
// Null when the library is not loaded or the index is outside 0..count-1.
const char* LibraryProfileName(int index);
SceneItem* LibraryProfile(int index);
// The library's object (item kind 0) of that name, or null.
SceneItem* LibraryObject(const char* name);
// The first index of the name; else the first of "Bevel, Medium"; else -1.
int FindLibraryProfileIndex(const char* name);
// The scene's profile named like library profile `index` when there is one
// (returned unchanged); else a new ProfileL of that name in the scene with
// that library index and a copy of the library profile's curves.  Null when
// the scene is null or the library has no profile `index`.
SceneItem* CreateLibraryProfile(SceneX* scene, int index);
// A new ObjectP in the scene, a same-named copy of the library object; null
// when the library has no ObjectP of that name or the scene is null.
SceneItem* CreateLibraryObject(SceneX* scene, const char* name);
