// Item names: checking a name the user typed, making free names, and the
// names of the object-set groups with the centring of their pivots.
#pragma once

#include <functional>

class SceneX;
class SceneItem;

// Library kinds a new name must also be free in: 1 "Material Swatches"
// (.qrm), 2 "Object Style Swatches" (.qrs), 3 "Light Swatches" (.qrl),
// 4 "Lighting Style Swatches" (.qri); any other kind tests the scene only.
enum NameLibraryKind {
    kNameLibraryNone = 0,
    kNameLibraryMaterials = 1,
    kNameLibraryObjectStyles = 2,
    kNameLibraryLights = 3,
    kNameLibraryLightingStyles = 4
};

// The object-set group prefix "|DIMEN_GROUP" (12 characters).
extern const char kObjectSetGroupPrefix[];

// Tests the name in the buffer (256 characters) for legality and for
// existence in the current scene and the kind's swatch library, prompting
// until one passes.  True with the accepted name in the buffer; false when the
// user gave back the starting name.
bool ValidateNewItemName(char* name, int libraryKind);
// The text-entry prompt (template 1083) with the message and the suggestion
// (256 characters) for editing.  True when OK ended it with a non-empty
// entry, which then replaces the suggestion.
bool AskForNewName(const char* message, char* suggestion);
// The base name (cut to 255 characters) made unique in the scene and the
// second scene: ".1" added, or the number after a final '.' restarted at 1.
// out holds 256 characters.  Names alsoTaken answers true for are passed over too.
void SuggestUniqueName(SceneX* scene, const char* base, char* out, SceneX* second,
                       const std::function<bool(const char*)>& alsoTaken = nullptr);
// Whether the name is registered in the scene (with or without an item).
bool SceneNameExists(SceneX* scene, const char* name, bool caseSensitive);
// Whether the swatch library of the kind holds the file for the name.
bool SwatchNameFileExists(int libraryKind, const char* name);

// "|DIMEN_GROUP<n>" into out (at least 32 characters).
void ObjectSetGroupName(int set, char* out);
// The number after the prefix (the prefix itself is not compared); 0 for a
// shorter name or no number.
int ObjectSetNumber(const char* name);
bool IsObjectSetGroupName(const char* name);
// -1 for no group or a group without children, else 0; the group's pivot
// moves to the centre of its children's world bounds (z 0 with flatten).
int CenterGroupPivot(SceneX* scene, SceneItem* group, bool flatten);
// -1 for a set out of 0..SetSlotCount or without its group.
int CenterPivotOnObjectSet(SceneX* scene, int set, bool flatten);
// Every selected group gets its pivot centred; 0.
int CenterPivotOnSelectedGroups(SceneX* scene, bool flatten);
