// Small questions about the machine and the plug-in's own module.
#pragma once

#include "platform/win/win32.h"

// True when the machine stores the most significant byte of an integer first.
bool IsBigEndianHost();

// The available physical memory in bytes (at most 2^31 - 1).  With setBaseline
// the value becomes the baseline; drop, when given, receives the baseline minus
// the available memory now.
int GetMemoryStatus(bool setBaseline, int* drop);

// The handle of the module (shared object or program) that holds this code,
// passed to every load of the plug-in's resources; null when the query fails.
HINSTANCE GetOwnModuleHandle();
