// Reading a scene block from a stream into a scene, and copying an item into
// another scene by its type tag.
#pragma once

class SceneX;
class SceneItem;
class SceneStream;
class SceneRecord;

// Reads one "SceneX" block (the "begin" line already read) into the scene, or
// into a new one when it is null.  Errors are shown; null on failure (a scene
// passed in is never deleted).
SceneX* LoadSceneData(SceneStream* stream, SceneX* scene);
// Shows the scene error text of the command just read, when there is one, and clears it: a fault
// inside a nested block (the "SceneX" block of a document) is told once, not again by the
// command of the block around it.
void ShowSceneError();
// The item of that name in the target when there is one; else a copy of the
// source made by its type tag; null for tags without a copy.
SceneItem* CloneItemByTag(SceneX* target, SceneItem* source, const char* name);
// A new scene read from a file, or null.
SceneX* ReadSceneFile(const char* path);
void DeleteScene(SceneX* scene);
int WriteRecordFile(const char* path, SceneRecord* record);
int WriteRecordToStream(SceneStream* stream, SceneRecord* record);

// Sets the keep flags of "defaultMtl" and "defaultObjXStyle" when present, so
// that sweeping the items no object uses never removes them.
void MarkDefaultItems(SceneX* scene);
// The background flag of the scene's "defaultBGImageMap", when present.
void FlagBackgroundMap(SceneX* scene);
