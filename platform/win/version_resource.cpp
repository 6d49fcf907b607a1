// File versions: one version block, the build's, for every file.
#include "platform/win/version_resource.h"

#include <cstring>

#ifndef DMX_FILE_VERSION_MAJOR
#define DMX_FILE_VERSION_MAJOR 1
#define DMX_FILE_VERSION_MINOR 0
#define DMX_FILE_VERSION_THIRD 0
#define DMX_FILE_VERSION_FOURTH 145
#endif

namespace {

// A default-constructed value holds the build's version, which is what both the start-up state and
// a reset rely on.
struct VersionState {
    int major = DMX_FILE_VERSION_MAJOR;
    int minor = DMX_FILE_VERSION_MINOR;
    int third = DMX_FILE_VERSION_THIRD;
    int fourth = DMX_FILE_VERSION_FOURTH;
    bool available = true;
};
VersionState state;

// The block: a marker, then the fixed information.
struct VersionBlock {
    // Exactly 16 bytes, 15 characters and the terminator, so the whole array can be copied and
    // compared.
    char marker[16];
    VS_FIXEDFILEINFO fixed;
};
const char kMarker[16] = "VS_VERSION_INFO";

}  // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, DWORD* handle)
{
    if (handle)
        *handle = 0;
    // The name is only tested for null; no file is opened or looked for.
    if (!fileName || !state.available)
        return 0;
    return static_cast<DWORD>(sizeof(VersionBlock));
}

BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD len, void* data)
{
    if (!fileName || !data || !state.available || len < sizeof(VersionBlock))
        return FALSE;
    // Built locally and copied out whole, so data needs no particular alignment and the fields not
    // set below read as zero.
    VersionBlock block;
    std::memset(&block, 0, sizeof block);
    std::memcpy(block.marker, kMarker, sizeof kMarker);
    block.fixed.dwSignature = 0xFEEF04BD;
    block.fixed.dwStrucVersion = 0x00010000;
    block.fixed.dwFileVersionMS = (static_cast<DWORD>(state.major & 0xffff) << 16) | (state.minor & 0xffff);
    block.fixed.dwFileVersionLS = (static_cast<DWORD>(state.third & 0xffff) << 16) | (state.fourth & 0xffff);
    block.fixed.dwProductVersionMS = block.fixed.dwFileVersionMS;
    block.fixed.dwProductVersionLS = block.fixed.dwFileVersionLS;
    std::memcpy(data, &block, sizeof block);
    return TRUE;
}

BOOL VerQueryValueA(const void* block, LPCSTR subBlock, void** buffer, UINT* len)
{
    if (!block || !subBlock || !buffer || std::strcmp(subBlock, "\\") != 0)
        return FALSE;
    const VersionBlock* b = static_cast<const VersionBlock*>(block);
    // Only a block that starts with the marker is accepted. The answer points into the caller's
    // block, so it stays valid only as long as that block does.
    if (std::memcmp(b->marker, kMarker, sizeof kMarker) != 0)
        return FALSE;
    *buffer = const_cast<VS_FIXEDFILEINFO*>(&b->fixed);
    if (len)
        *len = static_cast<UINT>(sizeof(VS_FIXEDFILEINFO));
    return TRUE;
}

namespace dmxwin {

void SetFileVersionForTests(int major, int minor, int third, int fourth, bool available)
{
    state.major = major;
    state.minor = minor;
    state.third = third;
    state.fourth = fourth;
    state.available = available;
}

void ResetFileVersion()
{
    // Also makes versions available again, since that is the default.
    state = VersionState();
}

}  // namespace dmxwin
