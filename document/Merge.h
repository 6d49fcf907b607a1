// Copying items between scenes and merging one scene into another.
//
// Stand-ins keeping the contract of what the document calls (copy by type tag
// under the item's name, renaming clashes before a merge, a merge that asks a
// decision callback for each clash) until the merge services of their own
// issue replace them.
#pragma once

class SceneX;
class SceneItem;

// Decision bits: 1 ignore, 2 replace, 4 rename, 8 cancel, 16 for all.
typedef int (*MergeDecisionFunc)(SceneItem* incoming, SceneItem* existing);

// A copy of the item in the target under its own name (the target's item of
// that name when there is one).
SceneItem* CopyItemToScene(SceneX* target, SceneItem* item, int copyMode);
// Renames the items of the incoming scene whose names the current scene uses.
void PrepareSceneForMerge(SceneX* incoming, SceneX* current);
// Copies the incoming scene's items into the target, asking for each clash.
int MergeScene(SceneX* target, SceneX* incoming, MergeDecisionFunc decide);
