// A text block's fonts: one Font per catalogue font its style runs use.
#pragma once

class TextBlock;

// Deletes the block's fonts and makes one Font per distinct catalogue entry
// that the runs' font indices name, in order of first use; every run's index
// becomes the position of its Font.  A TrueType font gets the ascending codes
// of the characters that use it.
void BuildTextBlockFonts(TextBlock* block);
// Every run's font index = the catalogue index of its name (0 when not installed).
void AssignCatalogueIndices(TextBlock* block);
// Every character's earlier index = its position.
void NumberOrigIndices(TextBlock* block);
