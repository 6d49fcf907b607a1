// The object creation menu's six commands (11010 to 11015), carried out by the
// current editor's object manager: Illustrator artwork as objects or as a
// layer-cycling object, a new 3D text, a new primitive, a model import and the
// model export.  Another value does nothing.
#pragma once

void RunObjectCreationCommand(int value);
