// What the swatch bins of the set-up window's pages share in their commands: the question
// before swatches are deleted, the library files chosen in the file dialogs, a swatch renamed
// with its file, and emptying the libraries (the chosen bins lose every swatch with its swatch
// file, their index files are written again and their pages refresh; Clear Bin with Alt held
// empties them all).
#pragma once

#include <functional>

class DimenSwatch;
class File;
class qrWindow;

enum SwatchLibraryFlags {
    kClearMaterialLibrary = 1,
    kClearObjectStyleLibrary = 2,
    kClearLightLibrary = 4,
    kClearLightingStyleLibrary = 8
};

// The libraries named by the flags (SwatchLibraryFlags).
void ClearSwatchLibraries(int libraries);

// "Are you sure you want to delete the swatches ..." with "Yes" and "No": true for "Yes".
bool AskDeleteSwatches(qrWindow* owner);

// The open dialog of the file type with the prompt; the chosen file, opened for reading, is
// handed to read.  False when no file was chosen or it cannot be opened.
bool ReadChosenLibrary(int fileType, const char* prompt, const std::function<void(File*)>& read);
// The save dialog likewise; the chosen file, opened for writing, is handed to write.
bool WriteChosenLibrary(int fileType, const char* prompt, const std::function<void(File*)>& write);

// What RenameSwatchAndFile did.
enum SwatchRenameResult {
    kSwatchNameUnchanged = 0,  // an empty text or the swatch's own name
    kSwatchNameRefused = -1,   // the name check gave up on the typed name
    kSwatchNameNotTaken = -2,  // the swatch, or its library's folder, would not take the checked name
    kSwatchRenamed = 1,
};
// Renames a swatch of a library kind (kNameLibrary...) to a typed name (at most 255 characters
// are read): the name check first, then the swatch takes the name, and only then does its file
// in the kind's folder follow and the kind's index get written again, so that file and swatch
// keep one name: when the file keeps its old name (it could not be renamed, or the save that
// could not write the index renamed it back), the swatch takes its old name again.
SwatchRenameResult RenameSwatchAndFile(DimenSwatch* swatch, int libraryKind, const char* typed);
