// Shared state between the parts of the headless Win32 layer; not for callers.
#pragma once

#include <mutex>

#include "platform/win/win_types.h"

namespace dmxwin {
namespace internal {

// One lock for the layer's shared records (cursor, answers, clock).  Windows and GDI objects
// belong to the thread that drives the interface and are not locked.
std::recursive_mutex& LayerLock();

void ResetCursorState();
void ResetMessageBoxState();
void ResetClock();
void ResetWindows();
void ResetMessages();
void ResetGdi();

// True when the library holds a cursor resource of this number.
bool HasCursorResource(int id);

// Empties and closes the clipboard, freeing its blocks.
void ResetClipboard();

}  // namespace internal
}  // namespace dmxwin
