// Copying items between scenes: one item by its type tag and a copy mode,
// one item with a name clash settled by a decision, a whole scene kind by
// kind, and the renaming of an incoming scene before a merge.
//
// Copy modes, when the target holds an item of the same name:
//   0  the existing item takes the source's settings (plain assignment)
//   1  the existing item is returned unchanged
//   2, 3, 5  a new copy under a unique variant of the name
//   4  the existing item takes the source's settings (assignment from
//      another scene)
// Without a same-named item every mode makes a new copy under the source's
// name.  A same-named item of another type tag is never assigned to: modes
// 0, 1 and 4 then answer null and change nothing.
#pragma once

class SceneX;
class SceneItem;

enum MergeDecision { MergeIgnore = 1, MergeReplace = 2, MergeRename = 4, MergeCancel = 8, MergeForAll = 16 };

// Asked with (existing item, incoming item); answers 1, 2 or 4, optionally
// with 16 added, or 8.  Asked once with (null, null) before text blocks are
// merged: 4 then keeps the target's text objects of same-named blocks.
typedef int (*MergeDecisionFunc)(SceneItem* existing, SceneItem* incoming);

// The item in the target that now holds the source's contents, or null.
SceneItem* CopyItemToScene(SceneX* target, SceneItem* item, int copyMode, const char* requestedName = nullptr);
// Gives the item the requested name, or a unique variant of it.
void ApplyRequestedName(SceneX* scene, SceneItem* item, const char* name);
// The scene's item of the item's name, or a clone of the item under it; either way an
// item of the scene, which owns it.
SceneItem* CloneItemToScene(SceneX* scene, SceneItem* item);
// A clone under the first free name of the item's name with a number 0, 1, ...
SceneItem* CloneItemToSceneFreeName(SceneX* scene, SceneItem* item);
// Copies one item, settling a clash; answers the new merge state (8 after a cancel).
int MergeItem(SceneX* target, SceneX* source, SceneX* substitute, MergeDecisionFunc decide, SceneItem* item,
              int state, bool shareReferences);
// Merges the source kind by kind; answers the final state.
int MergeScene(SceneX* target, SceneX* source, MergeDecisionFunc decide, SceneX* substitute = nullptr,
               bool shareReferences = false);
// A merge keeps the target's "defaultMtl" and "defaultObjXStyle" as they are: when the name is one
// of them, the target's item of that name takes the values of the source's namesake (as a
// replacing merge gives other items), where both exist.  Other names change nothing.
void AssignDefaultItem(SceneX* target, SceneX* source, const char* name);
// Answers 4 (rename).
int MergeAlwaysRename(SceneItem* existing, SceneItem* incoming);
// Renames the incoming scene's text blocks, tracks, objects, object styles
// and materials whose names the destination uses; text objects are named
// after their text block first.
void PrepareSceneForMerge(SceneX* incoming, SceneX* destination);
// Prints "DIMENSIATOR: Skipping Missing Map '<name>'"; answers 0.
int ReportMissingMap(const char* name);
