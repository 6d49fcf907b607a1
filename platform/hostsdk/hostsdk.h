// The host's effect interface as the plug-in sees it.
//
// For now this is the part that the core and the stream code need: the host's
// memory handles (heap-backed here), the input record of the command being
// served with its utility callbacks (get_platform_data), and the guards that
// turn anything thrown by a command into an error result and a message.
//
// Handles behave like the host's: a locked handle keeps its address until it is
// unlocked; a resize keeps the existing bytes; after a resize that failed, the
// next lock gives no address (so a caller that grows a handle and locks it again
// learns of the failure from the lock).
#pragma once

#include <cstddef>

// Result code of a host call or of a callback: 0 for success.
typedef int PF_Err;
enum {
    PF_Err_NONE = 0,
    PF_Err_OUT_OF_MEMORY = 4,      // also the general failure of a command
    PF_Err_BAD_CALLBACK_PARAM = 516
};

// A host memory handle.  Opaque: reach its data only through HostLockHandle.
struct PF_HandleRecord;
typedef PF_HandleRecord* PF_Handle;

// The host's reference to the effect instance being served.
struct PF_ProgressInfo;
typedef PF_ProgressInfo* PF_ProgPtr;

// Selectors of get_platform_data.
enum {
    PF_PlatData_EXE_FILE_PATH = 1  // full path of the plug-in's own file, into 260 characters
};

// The host's handle callbacks.
struct PF_HandleCallbacks {
    PF_Handle (*host_new_handle)(int size);
    void* (*host_lock_handle)(PF_Handle handle);
    void (*host_unlock_handle)(PF_Handle handle);
    void (*host_dispose_handle)(PF_Handle handle);
    int (*host_get_handle_size)(PF_Handle handle);
    PF_Err (*host_resize_handle)(int newSize, PF_Handle* handle);
};

// The host's utility callbacks.
struct PF_UtilCallbacks {
    // Writes the answer for the selector into data (for PF_PlatData_EXE_FILE_PATH a
    // NUL-terminated path of at most 259 characters into a buffer of 260).
    PF_Err (*get_platform_data)(PF_ProgPtr effect_ref, int selector, void* data);
    PF_HandleCallbacks handles;
};

struct PF_SpecVersion {
    short major;
    short minor;
};

// The host's input record of one command.
struct PF_InData {
    PF_SpecVersion version;
    PF_ProgPtr effect_ref;
    PF_UtilCallbacks* utils;
    PF_Handle sequence_data;
};

// The input record of the command being served.  The entry point stores it
// first thing in every command.  Outside a command it points at the built-in
// record (HostDefaultInData), whose callbacks are the heap-backed ones below.
extern PF_InData* currentInData;

// The built-in input record: version 13.0, no sequence data, heap-backed handles
// and the platform-data callback below.
PF_InData* HostDefaultInData();

// ---- Memory handles, reached through currentInData -------------------------------------
// Each falls back to the built-in callbacks when the current record (or its
// callback) is missing.

// A new handle of size bytes (0 allowed), or null when the host gives none.
PF_Handle HostNewHandle(int size);
// Disposes the handle and its data (null does nothing).
void HostDisposeHandle(PF_Handle handle);
// Locks the handle and answers its data's address, or null (null handle, or the
// resize before it failed).  Locks nest; the address is fixed while locked.
void* HostLockHandle(PF_Handle handle);
// Undoes one lock (an unlocked or null handle is left alone).
void HostUnlockHandle(PF_Handle handle);
// The size of the handle's data in bytes (0 for null).
int HostHandleSize(PF_Handle handle);
// Changes the size, keeping the existing bytes (as many as fit).  Answers 0, or
// PF_Err_OUT_OF_MEMORY when the data could not be resized (also for a negative
// size, and when a locked handle would have to grow, since it cannot move): the
// handle keeps its old data and size, and the next lock gives no address.  A
// locked handle shrinks in place.  The handle itself stays the same.
PF_Err HostResizeHandle(int newSize, PF_Handle* handle);

// Asks the current record's get_platform_data (with its effect_ref) for the
// selector's answer; the built-in callback when there is no record or callback.
PF_Err HostGetPlatformData(int selector, void* data);

// ---- Test hooks of the built-in host -----------------------------------------------------
// The next count resizes fail (0 clears).
void HostFailNextResizes(int count);
// The next count new handles are refused (0 clears).
void HostFailNextNewHandles(int count);
// Handles made and not yet disposed.
int HostLiveHandleCount();
// How often the built-in get_platform_data has been called.
int HostPlatformDataCallCount();
// The path that PF_PlatData_EXE_FILE_PATH answers: the given path, or (with null)
// the file of the shared object or program that holds this code.
void HostSetPluginPath(const char* path);

// ---- The built-in callbacks (what HostDefaultInData's utils point at) -------------------
PF_Err HostBuiltinGetPlatformData(PF_ProgPtr effect_ref, int selector, void* data);

#include "platform/hostsdk/guards.h"
