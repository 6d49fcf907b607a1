// The built-in defaults library: one process-wide scene of ready-made content,
// reached by profile index or name and by object name.
//
// Stand-in: it holds the first nine edge profiles (indices 0-8, with
// "Bevel, Medium" at 8 and its exact curve) and no objects; the full library
// of its own issue replaces the tables.
#pragma once

class SceneX;
class SceneItem;

// 0, or -1 when the library already exists or a table fails to read.
int LoadDefaultsLibrary();
void DeleteDefaultsLibrary();
SceneX* DefaultsLibrary();
int LibraryProfileCount();
const char* LibraryProfileName(int index);
SceneItem* LibraryProfile(int index);
SceneItem* LibraryObject(const char* name);
// The first index of the name; else the first of "Bevel, Medium"; else -1.
int FindLibraryProfileIndex(const char* name);
// The scene's profile of that library profile's name, made as a ProfileL when missing.
SceneItem* CreateLibraryProfile(SceneX* scene, int index);
