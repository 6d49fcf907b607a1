// Shared pieces of the animation records' keyword blocks: the value readers
// the handlers use, the "animVersion" check with its message, the text hook
// through which the editor supplies that message, and the making of scene
// nodes that a block names in indexed-reference mode.
//
// A value that cannot be read, or a number that is not finite, leaves the
// record's field as it was; the value handlers still answer kSceneOk.
#pragma once

#include "core/Vector.h"
#include "scene/SceneRecord.h"
#include "toolkit/qrShapes.h"  // TruncToInt

class SceneStream;
class SceneX;
class SceneNode;
class Group;

// Bucket count of every animation record's keyword table.
constexpr int kAnimTableBuckets = 4093;
// The interface text shown when a block's animation version is too new.
constexpr int kIncompatibleAnimationText = 257;

// Interface text n, or null when there is none; the editor installs it at
// start-up.  Without a hook (or a null answer) the animation code uses its
// own copy of the text.
typedef const char* (*AnimTextHook)(int number);
void SetAnimTextHook(AnimTextHook hook);
bool AnimTextHookInstalled();
// "The animation information in this file is incompatible with this version
// of the software." (through the hook when one answers).
const char* IncompatibleAnimationText();

// Splits an "animVersion" value into major and minor, the minor being the
// first decimal of the value rounded to one decimal.  A version above 4.4
// shows the incompatibility text in a message box and answers false; so does
// nothing else.  A value that is not finite answers true and changes nothing.
bool AcceptAnimVersion(double value, int* major, int* minor);

// seed + k with the wrap of 32-bit arithmetic (a seed read from a file may
// be the largest int).
int SeedPlus(int seed, int k);
// a / b, or 0 when b is 0 or the quotient is not finite.
double SafeDivide(double a, double b);

namespace animkw {

// One number; false (value untouched) when unreadable or not finite.
bool ReadNumber(SceneStream* stream, double* value);
// Three numbers into v, only when all three read and are finite.
bool ReadVector(SceneStream* stream, Vector3* v);
// One integer; false (value untouched) when unreadable.
bool ReadInt(SceneStream* stream, int* value);
// A "true"/"false" token: anything but exactly "false" is true.
// kSceneBad when no token can be read.
int ReadFlagToken(SceneStream* stream, bool* flag);
// One token of at most capacity - 1 characters; kSceneBad when none.
int ReadTokenOrFail(SceneStream* stream, char* buffer, int capacity);
// The tag after "end": pops the record and answers kSceneOk when it is tag,
// else kSceneBad.
int ReadEndTag(SceneStream* stream, const char* tag);
// A value the file gives for "animVersion" inside a nested record: read and
// ignored.
int IgnoreNumber(SceneStream* stream, SceneRecord* record);

// keyword "true" or keyword "false".
void WriteFlagToken(SceneStream* stream, const char* keyword, bool flag);
// keyword x y z with "%f".
void WriteVector(SceneStream* stream, const char* keyword, const Vector3& v);

}  // namespace animkw

// The scene's group node of that name, or a new Group of that name; a name
// held by an item of another kind (or empty) is made unique first.
Group* FindOrMakeGroupNode(SceneX* scene, const char* name);
// The scene's object of that name, or a new ObjectP of that name (made
// unique like a group's).
SceneNode* FindOrMakeObject(SceneX* scene, const char* name);
