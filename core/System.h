// Small questions about the machine and the plug-in's own module.
#pragma once

#include <string>

#include "platform/win/win32.h"

// True when the machine stores the most significant byte of an integer first.
bool IsBigEndianHost();

// The available physical memory in bytes (at most 2^31 - 1).  With setBaseline
// the value becomes the baseline; drop, when given, receives the baseline minus
// the available memory now.
int GetMemoryStatus(bool setBaseline, int* drop);

// The memory this process can still get, in bytes: the machine's available memory, or less
// when the process's address-space or data limit (RLIMIT_AS, RLIMIT_DATA) leaves less room
// above what it already uses.  0 when none of these can be read.
long long ProcessMemoryAvailable();
// A number of bytes in words for messages: "1.4 GB", "310 MB", "12 KB".
std::string MemoryInWords(double bytes);

// The handle of the module (shared object or program) that holds this code,
// passed to every load of the plug-in's resources; null when the query fails.
HINSTANCE GetOwnModuleHandle();
