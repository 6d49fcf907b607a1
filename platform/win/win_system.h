// Process, module, memory and clock calls of our Win32 subset.
#pragma once

#include "platform/win/win_types.h"

// ---- Memory -----------------------------------------------------------------------------
struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;  // percent of physical memory in use
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;
    SIZE_T dwAvailVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;
void GlobalMemoryStatus(LPMEMORYSTATUS status);

struct MEMORY_BASIC_INFORMATION {
    PVOID BaseAddress;
    PVOID AllocationBase;  // for code: the base of the module that holds it
    DWORD AllocationProtect;
    SIZE_T RegionSize;
    DWORD State;
    DWORD Protect;
    DWORD Type;
};
typedef MEMORY_BASIC_INFORMATION* PMEMORY_BASIC_INFORMATION;

#define MEM_COMMIT 0x1000
#define MEM_IMAGE 0x1000000
#define PAGE_EXECUTE_READ 0x20

// Answers the size of the filled record, 0 when the address belongs to no mapping.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length);

// ---- Modules ----------------------------------------------------------------------------
// A module handle is the load address of the shared object (or program) that holds the code.
// GetModuleHandleA(NULL) answers the program itself.
HMODULE GetModuleHandleA(LPCSTR moduleName);
// Copies the module's file path (at most size - 1 characters and a terminator); answers the
// number of characters copied, 0 on failure.  A null module names the program.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

// ---- Versions ---------------------------------------------------------------------------
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;
// Always the NT family, version 5.1.
BOOL GetVersionExA(LPOSVERSIONINFOA info);

// ---- Arithmetic -------------------------------------------------------------------------
// number * numerator / denominator, computed without overflow and rounded to the nearest integer
// (halves away from zero); -1 when the denominator is 0 or the result does not fit an int.
int MulDiv(int number, int numerator, int denominator);

// ---- Threads ----------------------------------------------------------------------------
DWORD GetCurrentThreadId();

// ---- Clock ------------------------------------------------------------------------------
// Milliseconds since an arbitrary start (wraps like a 32-bit counter).  Goes through the
// layer's clock: real by default, virtual when tests switch it (see scripted_user.h).
DWORD GetTickCount();
// Waits (real clock) or advances the virtual clock by the given milliseconds.
void Sleep(DWORD milliseconds);
