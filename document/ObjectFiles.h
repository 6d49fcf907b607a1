// The program's own object files (".qro"): objects with the styles,
// profiles, materials, image maps, image files and text blocks they use, as
// keyword text blocks of the scene file format, carried between projects
// through a scratch scene.
#pragma once

#include "core/qrqrArray.h"

class SceneItem;
class SceneNode;
typedef qrqrArray<SceneItem*> SceneItemList;

// Writes the objects of the current scene (a text object brings every
// character of its text block).  -1 when the file cannot be created, 0 for
// an empty list (the file left empty), else the item writer's result.
// bestQuality has no effect: the file holds the objects' settings, not meshes.
int ExportObjectFile(const char* path, SceneItemList objects, bool bestQuality);

// Reads the file into the parent's scene (the current scene): clashing names are renamed, the
// new objects hang under parent at their world placement and are appended to
// newObjects.  -1 when the file cannot be opened, the failing command's
// result (nothing merged), else 0.
int ImportObjectFile(const char* path, SceneNode* parent, SceneItemList& newObjects);
