// The text tables of the built-in defaults library: keyword-format lines, one
// string each, every table ended by a null pointer.
#pragma once

// 107 edge profiles.
extern const char* const kDefaultsLibraryTable1[];
// The unit sphere "sphere".
extern const char* const kDefaultsLibraryTable2[];
// The light icon "lightIcon".
extern const char* const kDefaultsLibraryTable3[];
// The light-direction arrow "directionIcon".
extern const char* const kDefaultsLibraryTable4[];
// The object style "defaultObjXStyle", its sample object, the library
// reference "Bevel, Medium" and the sample's face outline.
extern const char* const kDefaultsLibraryTable5[];
