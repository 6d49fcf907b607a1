// The check for fonts of a text block that are not installed, with the
// substitution of the default font and the notice that names them.
#pragma once

class TextBlock;
class qrWindow;

// Refreshes every run's font index from its name; with substitute, a name
// that is not installed becomes the default style's name; with showMessage,
// the missing names are told in an alert.  False only when the user chose
// Cancel there.
bool CheckMissingFonts(TextBlock* block, qrWindow* owner, bool showMessage, bool substitute);

// The notice for count distinct missing names, of which names holds the first
// (up to four); at most 255 characters, long names shortened.
void FormatMissingFontsNotice(int count, const char* const* names, int stored, char* out, int capacity);
