// Undo and redo: each scene's history of recorded steps, the operations the
// editing code calls to record a step before it changes the scene (after it,
// for creations), and the undo and redo that apply them.
//
// A step remembers items by name only: as copies in a private snapshot
// scene, as name references, and for objects as two keys naming their object
// set and their position in the object list ("__DIMEN_GROUP_%d",
// "__DIMEN_INDEX_%d").  Undoing a step records the step that redoes it, and
// the other way round.
#pragma once

#include "core/qrqrArray.h"

class SceneX;
class SceneItem;
typedef qrqrArray<SceneItem*> SceneItemList;

enum UndoStepKind {
    ItemsCreated = 0,
    ItemsDeleted = 1,
    SelectionChanged = 2,
    ItemsChanged = 3,
    ItemRenamed = 4,
    ItemsRegrouped = 5,
    TextEdited = 6
};

// ---- The history ----
void ClearUndoHistory(SceneX* scene);
// Discards every step; below 1 nothing is recorded afterwards.
void SetUndoDepth(SceneX* scene, int depth);
// 0 and 0 for a null scene or one without a history.
void GetUndoState(SceneX* scene, int* undoCount, int* redoCount);
// Apply one step; the item kind whose views want a refresh, or -1 when
// nothing was applied.
int UndoLastStep(SceneX* scene);
int RedoNextStep(SceneX* scene);

// ---- Recording (an allocation failure empties the history; the edit goes on) ----
void RecordUndoForNewItem(SceneItem* item);
void RecordUndoForNewItems(const SceneItemList& items);
void RecordUndoForDeletedItem(SceneItem* item);
void RecordUndoForDeletedItems(const SceneItemList& items);
void RecordUndoForSelection(SceneX* scene);
void RecordUndoForItem(SceneItem* item, bool shareReferences = false);
void RecordUndoForItems(const SceneItemList& items, bool shareReferences = false);
void RecordUndoForRename(SceneX* scene, const char* oldName, const char* newName);
void RecordUndoForRegroupItem(SceneItem* item);
void RecordUndoForRegroupItems(const SceneItemList& items);
void RecordUndoForTextEdit(const SceneItemList& items, bool shareReferences = false);

// The merge decision of restores: replace (2) for every clash.
int AnswerReplace(SceneItem* existing, SceneItem* incoming);

// Tests: the n-th allocation check of the recorders from now fails (n >= 0);
// -1 turns the failure off.
void SetUndoAllocationFailureForTests(int n);
