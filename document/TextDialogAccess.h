// The text dialog as the document opens it.  The dialog lives above the
// document; its library installs the opener at start-up.  Unset, the object
// manager's text editing does nothing.
#pragma once

class SceneItem;

// Opens the dialog on the block (isNew: a text just made for it), runs it to
// its end; answers whether OK ended it, with *blockAfter the block then (null
// when OK left it without characters and deleted it).
typedef bool (*TextDialogOpener)(SceneItem* block, bool isNew, SceneItem** blockAfter);
void SetTextDialogOpener(TextDialogOpener opener);
TextDialogOpener InstalledTextDialogOpener();
