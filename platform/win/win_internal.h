// Shared state between the parts of the headless Win32 layer; not for callers.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/win/win_types.h"

namespace dmxwin {
namespace internal {

// One lock for the layer's shared records (cursor, answers, clock).  Windows and GDI objects
// belong to the thread that drives the interface and are not locked.
std::recursive_mutex& LayerLock();

void ResetCursorState();
void ResetMessageBoxState();
bool MessageBoxesUnseen();
void ResetClock();
void ResetWindows();
void ResetMessages();
void ResetGdi();

// True when the library holds a cursor resource of this number.
bool HasCursorResource(int id);

// Empties and closes the clipboard, freeing its blocks.
void ResetClipboard();

// The open pop-up menu chooses the command reached through the items of these texts (the
// scripted user's menu choice); false, with the reason noted as a script error, when no menu
// is open or the items do not lead to a choosable command.
bool ChooseOpenMenuItem(const std::vector<std::string>& texts);

}  // namespace internal
}  // namespace dmxwin
