// Whole files for dmxhost: read at once, with the reason when they cannot be.
#pragma once

#include <string>

// The bytes of a regular file; false with "cannot read PATH: reason" in error
// (a missing file, a folder, a read error).
bool ReadWholeFile(const std::string& path, std::string* out, std::string* error);
// Writes the bytes as the whole file, or nothing (WriteFileWhole): false with "Unable to write
// PATH: reason" in error.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error);
// The name a file made after the run has failed is written under, never the name asked for:
// NAME.failed.EXT, the word before the extension of the file's own name (NAME.failed when that
// name has none), so that a script that keeps whatever file it asked for keeps no part of a
// failed run.
std::string FailedRunName(const std::string& path);
