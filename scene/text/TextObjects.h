// The character objects of a text block: one extruded ObjectX per character,
// each with a ProfileT face naming the block and the character's index and
// holding the glyph outline of the character's font, scaled to its run.
#pragma once

#include <string>

#include "core/Vector.h"
#include "scene/SceneX.h"

class TextBlock;
class TextChar;

// Makes one ObjectX per character of the block in its scene, in character
// order, each with the given object style (an ObjectXStyle item) and a new
// ProfileT whose outline is the run's glyph.  The objects are placed at the
// characters' stored positions (CharPosX, -CharPosY).  With
// the variant flag, characters below code 32 (line ends, markers) get no
// object; the others keep their own character index.  The placement flag and
// the animation track index are not used yet.  The new objects are appended
// to created when given.  Answers 0, or -1 without a style.
int CreateTextObjects(TextBlock* block, SceneItem* style, int placement, bool variant, int trackIndex,
                      int reserved, SceneItemList* created = nullptr);
// One character object: a new ProfileT with the glyph of character i and an
// ObjectX with the style, placed at (CharPosX, -CharPosY, 0).
SceneItem* CreateTextCharObject(TextBlock* block, int i, SceneItem* style);
// Moves a character object to (CharPosX, -CharPosY, 0): the layout's y grows
// downwards and the scene's upwards.
void PlaceTextCharObject(SceneItem* object, TextChar* c);
// Points a character object's face at character i and gives it that glyph.
void SetTextCharGlyph(SceneItem* face, TextBlock* block, int i);
// Brings the block's character objects in step with its characters: names
// follow the characters, and an object whose face has no outline yet takes
// the glyph of the block's font when that font was read from a file (fonts
// read from a scene carry only names, so outlines read with the scene stay).
// A block with characters and no character objects gets them, made with the
// scene's "defaultObjXStyle" from its installed fonts; when a font is not
// installed or the style is missing, nothing is made and the reason is added
// to problem (lines separated by CR) when given.
int RebuildTextObjects(TextBlock* block, int flag, std::string* problem = nullptr);
int RebuildAllTextObjects(SceneX* scene, int flag, std::string* problems = nullptr);
// Called by the importers before RebuildAllTextObjects; nothing to prepare.
int PrepareTextRebuild();

// Makes sure a scene has its default items (the document layer installs it).
typedef void (*SceneDefaultsHook)(SceneX* scene);
void SetSceneDefaultsHook(SceneDefaultsHook hook);
bool SceneDefaultsHookInstalled();

// The text part of duplication: a copy of the block named from "TextBlock"
// (always with a dotted number), its earlier indices cleared and its fonts
// built, and its character objects made with "defaultObjXStyle" (placement 1;
// done again with the variant flag when the count differs from the source's).
// The i-th new object takes a copy of the i-th source object's style and the
// source's transform moved by offset.  The new objects are appended to
// copies.  Null when the scene has no "defaultObjXStyle".
TextBlock* DuplicateTextBlock(TextBlock* source, const Vector3& offset, SceneItemList* copies);
