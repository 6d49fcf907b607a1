// The host's effect interface as the plug-in sees it (records and callbacks in
// effect.h), the current input record of the command being served, and the
// in-memory default host: heap-backed memory handles and get_platform_data,
// which serve the handle functions whenever no host call is being served
// (tests, tools).
//
// Handles behave like the host's: a locked handle keeps its address until it is
// unlocked; a resize keeps the existing bytes; after a resize that failed, the
// next lock gives no address (so a caller that grows a handle and locks it again
// learns of the failure from the lock).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/hostsdk/effect.h"

// Result code of a host call or of a callback: 0 for success.
enum {
    PF_Err_NONE = 0,
    PF_Err_OUT_OF_MEMORY = 4,  // also the general failure of a command
    PF_Err_BAD_CALLBACK_PARAM = 516
};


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
    // The Windows device context of a drawing context's window reference (null: none).
    PF_Err (*get_drawing_dc)(PF_ProgPtr effect_ref, void* window_ref, void** dc);
};

// The host's input record of one command.
struct PF_InData {
    PF_SpecVersion version;
    PF_ProgPtr effect_ref;
    PF_UtilCallbacks* utils;
    PF_Handle sequence_data;
    int32_t appl_id;  // four-character code of the host application
    int32_t quality;  // 0 draft, 1 high
    int32_t current_time;
    int32_t time_step;
    int32_t total_time;
    uint32_t time_scale;
    PF_Fixed shutter_angle;  // 16.16 degrees
    PF_Fixed shutter_phase;
    int32_t width;
    int32_t height;
    PF_RationalScale pixel_aspect_ratio;
    PF_InteractCallbacks inter;
    PF_SuiteProvider* pica_basicP;  // the suites by name and version (null: none)
};

// The host's output record of one command.
struct PF_OutData {
    uint32_t my_version;
    int32_t out_flags;
    int32_t out_flags2;
    char return_msg[PF_RETURN_MSG_SIZE];
    PF_Handle sequence_data;
    int32_t num_params;
};

// The plug-in's entry point as the host calls it.
typedef PF_Err (*PF_EntryPoint)(int cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                PF_LayerDef* output, void* extra);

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
