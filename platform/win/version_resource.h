// The file-version calls of our Win32 subset.  Every file answers the version
// the build gives the library (DMX_FILE_VERSION_*), unless a test sets another.
#pragma once

#include "platform/win/win_types.h"

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;  // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;  // major << 16 | minor
    DWORD dwFileVersionLS;  // third << 16 | fourth
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// Bytes of the version block of the file (0: none; *handle is set to 0).
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, DWORD* handle);
// Fills data (len bytes) with the version block; FALSE when it does not fit.
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD len, void* data);
// Sub-block "\\" answers the VS_FIXEDFILEINFO inside the block.
BOOL VerQueryValueA(const void* block, LPCSTR subBlock, void** buffer, UINT* len);

namespace dmxwin {
// Sets the version every file answers; with available false no file has one.
void SetFileVersionForTests(int major, int minor, int third, int fourth, bool available = true);
// Back to the version of the build.
void ResetFileVersion();
}
