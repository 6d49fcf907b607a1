// Shared pieces of the fuzz targets: each target is a plain
// LLVMFuzzerTestOneInput, built either against libFuzzer or against the
// replay program (FuzzReplay.cpp) that runs the stored inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win/scripted_user.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// The process's own temporary folder, made on first use and removed when the
// process ends.
const std::string& ScratchFolder();
// Points HOME and the XDG folders into the scratch folder (with "config",
// "Documents" and "plugin" made), so readers that look for preferences never
// touch the real ones.
void UseScratchHome();
// Writes the bytes to the file (made or emptied); the process aborts when it
// cannot, so that no run passes without reading its input.
void WriteFile(const std::string& path, const uint8_t* data, size_t size);
// Writes the bytes to the named file of the scratch folder; answers its path.
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);

// Answers the readers' error boxes and alerts (a clash of swatch names) by their default buttons
// without laying them out or drawing them (that would be much of an input's time, and every alert's
// windows stay behind as destroyed handles); for the targets that link the window layer.
inline void AnswerBoxesUndrawn()
{
    dmxwin::AnswerMessageBoxesUnseen(true);
}

}  // namespace fuzz
