// The user's swatch libraries on disk: one file per swatch in a folder per
// kind under <documents>/Quorvane/3D Dimensiator Kestrin/Quorvane Swatches,
// with an index file fixing the order.  The operations that read and write
// them are members of DimenSceneManager (SwatchLibraries.cpp); this header
// gives the kinds' names and the services the managers share.
//
// Kinds (NameLibraryKind): 1 materials "Material Swatches" ".qrm", 2 object
// styles "Object Style Swatches" ".qrs", 3 lights "Light Swatches" ".qrl",
// 4 lighting styles "Lighting Style Swatches" ".qri"; the index of a kind
// folder is "_<folder>.idx".  An index holds one name per line (LF).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "document/ItemNames.h"

class FilePath;

struct SwatchKindInfo {
    const char* folder;         // "Material Swatches"
    const char* extension;      // ".qrm"
    const char* indexName;      // "_Material Swatches.idx"
    const char* unableToLoad;   // "Unable to load Material swatch: %s"
    const char* discoveryLine;  // "- Materials (%d)\r"
    const char* title;          // "Material": the kind in messages
};

// The kind's names; null for a kind outside 1..4.
const SwatchKindInfo* SwatchKind(int kind);

// True when the name can name a swatch file: a legal file name as it stands
// (MakeLegalFileName leaves it unchanged), not empty.
bool IsSwatchFileName(const char* name);

// The kind folder itself (the swatch folders made); false when it does not fit.
bool SwatchKindFolderPath(int kind, FilePath* out);

// The kind folder's file <name><extension>; false (out empty) when the name
// is no swatch file name or the path does not fit.  The swatch folders are
// created when missing.
bool SwatchNamePath(int kind, const char* name, FilePath* out);

// The names of the kind's library: the index's lines in order (an empty
// line skipped, a line ending at CR or LF, at most 255 characters taken and
// the rest of a longer line dropped), then the further swatch files of the
// folder walk (names beginning with ".", the index, names of 4 characters or
// fewer and names not ending exactly in the extension are passed over; names
// already listed are not repeated).
void ReadSwatchIndexNames(int kind, std::vector<std::string>* names);
// The same over an index text in memory (the first part only).
void ParseSwatchIndex(const char* text, std::size_t size, std::vector<std::string>* names);

// An interface text with one %s filled by the name ("" without a text).
void FormatSwatchText(char* out, std::size_t capacity, int number, const char* name);
