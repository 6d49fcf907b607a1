// A text block's fonts: one Font per catalogue font its style runs use.
#pragma once

#include <string>

class TextBlock;

// Deletes the block's fonts and makes one Font per distinct catalogue entry
// that the runs' font indices name, in order of first use; every run's index
// becomes the position of its Font.  A TrueType font gets the ascending codes
// of the characters that use it.  A font file that cannot be read, or whose glyphs for the text
// are damaged, is named in problems (when given), lines separated by "\r".
void BuildTextBlockFonts(TextBlock* block, std::string* problems = nullptr);
// Every run's font index = the catalogue index of its name (0 when not installed).
void AssignCatalogueIndices(TextBlock* block);
// Every character's earlier index = its position.
void NumberOrigIndices(TextBlock* block);
