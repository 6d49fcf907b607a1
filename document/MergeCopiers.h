// The copy and assignment of each item class as the scene merge uses them,
// by type tag.  The classes of this library and below are built in; the
// libraries above (text blocks, animation tracks) register theirs at start-up.
#pragma once

class SceneX;
class SceneItem;

// A new copy of the source in the target by the copy mode (2, 3 and 5 name it
// uniquely); null on failure.
typedef SceneItem* (*MergeCopyFunc)(SceneX* target, SceneItem* source, int copyMode);
// The existing item takes the source's settings: mode 0 the plain assignment,
// mode 4 the assignment from another scene.
typedef void (*MergeAssignFunc)(SceneItem* existing, SceneItem* source, int copyMode);

// Adds or replaces the entry of the tag; -1 when the table is full or the tag too long.
int RegisterMergeCopier(const char* tag, MergeCopyFunc copy, MergeAssignFunc assign);
