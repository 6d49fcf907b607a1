// Emptying the swatch libraries of the set-up window's pages: the chosen bins lose every swatch
// with its swatch file, their index files are written again and their pages refresh.  The
// pages' Clear Bin commands with Alt held use it for the other bins.
#pragma once

enum SwatchLibraryFlags {
    kClearMaterialLibrary = 1,
    kClearObjectStyleLibrary = 2,
    kClearLightLibrary = 4,
    kClearLightingStyleLibrary = 8
};

// The libraries named by the flags (SwatchLibraryFlags).
void ClearSwatchLibraries(int libraries);
