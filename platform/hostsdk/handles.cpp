// Heap-backed host memory handles and their routing through the current input record.
#include "platform/hostsdk/hostsdk.h"

#include <cstdlib>
#include <cstring>

struct PF_HandleRecord {
    char* data;
    int size;
    int locks;
    bool lastResizeFailed;
};

namespace {

int failResizes = 0;
int failNewHandles = 0;
int liveHandles = 0;

PF_Handle BuiltinNewHandle(int size)
{
    if (size < 0)
        return nullptr;
    if (failNewHandles > 0) {
        --failNewHandles;
        return nullptr;
    }
    PF_HandleRecord* h = static_cast<PF_HandleRecord*>(std::malloc(sizeof(PF_HandleRecord)));
    if (!h)
        return nullptr;
    // At least one byte, so that an empty handle still locks to an address.
    h->data = static_cast<char*>(std::calloc(size > 0 ? static_cast<size_t>(size) : 1, 1));
    if (!h->data) {
        std::free(h);
        return nullptr;
    }
    h->size = size;
    h->locks = 0;
    h->lastResizeFailed = false;
    ++liveHandles;
    return h;
}

void BuiltinDisposeHandle(PF_Handle h)
{
    if (!h)
        return;
    std::free(h->data);
    std::free(h);
    --liveHandles;
}

void* BuiltinLockHandle(PF_Handle h)
{
    if (!h)
        return nullptr;
    if (h->lastResizeFailed) {
        // The caller grew the handle and locks it again: the failure shows here, once.
        h->lastResizeFailed = false;
        return nullptr;
    }
    ++h->locks;
    return h->data;
}

void BuiltinUnlockHandle(PF_Handle h)
{
    if (h && h->locks > 0)
        --h->locks;
}

int BuiltinHandleSize(PF_Handle h)
{
    return h ? h->size : 0;
}

PF_Err BuiltinResizeHandle(int newSize, PF_Handle* handle)
{
    if (!handle || !*handle)
        return PF_Err_BAD_CALLBACK_PARAM;
    PF_HandleRecord* h = *handle;
    if (h->locks > 0 && newSize >= 0 && newSize <= h->size) {
        // A locked handle cannot move: it can only shrink in place.
        h->size = newSize;
        h->lastResizeFailed = false;
        return PF_Err_NONE;
    }
    bool refused = newSize < 0 || h->locks > 0;
    if (!refused && failResizes > 0) {
        --failResizes;
        refused = true;
    }
    char* moved = nullptr;
    if (!refused) {
        moved = static_cast<char*>(std::calloc(newSize > 0 ? static_cast<size_t>(newSize) : 1, 1));
        refused = moved == nullptr;
    }
    if (refused) {
        h->lastResizeFailed = true;
        return PF_Err_OUT_OF_MEMORY;
    }
    // Always a new block, so that callers relying on an address across an
    // unlocked resize are caught by the sanitizers.
    std::memcpy(moved, h->data, static_cast<size_t>(newSize < h->size ? newSize : h->size));
    std::free(h->data);
    h->data = moved;
    h->size = newSize;
    h->lastResizeFailed = false;
    return PF_Err_NONE;
}

// The built-in host's record; constant-initialised, so it is usable from any
// static constructor.
PF_UtilCallbacks builtinUtils = {HostBuiltinGetPlatformData,
                                 {BuiltinNewHandle, BuiltinLockHandle, BuiltinUnlockHandle, BuiltinDisposeHandle,
                                  BuiltinHandleSize, BuiltinResizeHandle},
                                 nullptr};

PF_InData builtinInData = {
    {13, 0}, nullptr, &builtinUtils, nullptr, PF_FourCC('F', 'X', 'T', 'C'), 1, 0, 1, 30, 30, 0, 0, 640, 480,
    {1, 1},  {},      nullptr};

// The callbacks of the current record (a missing one falls back to the built-in one).
const PF_HandleCallbacks* Current()
{
    if (currentInData && currentInData->utils)
        return &currentInData->utils->handles;
    return &builtinUtils.handles;
}

}  // namespace

PF_InData* currentInData = &builtinInData;

PF_InData* HostDefaultInData()
{
    return &builtinInData;
}

PF_Handle HostNewHandle(int size)
{
    const PF_HandleCallbacks* c = Current();
    return c->host_new_handle ? c->host_new_handle(size) : BuiltinNewHandle(size);
}

void HostDisposeHandle(PF_Handle handle)
{
    const PF_HandleCallbacks* c = Current();
    if (c->host_dispose_handle)
        c->host_dispose_handle(handle);
    else
        BuiltinDisposeHandle(handle);
}

void* HostLockHandle(PF_Handle handle)
{
    const PF_HandleCallbacks* c = Current();
    return c->host_lock_handle ? c->host_lock_handle(handle) : BuiltinLockHandle(handle);
}

void HostUnlockHandle(PF_Handle handle)
{
    const PF_HandleCallbacks* c = Current();
    if (c->host_unlock_handle)
        c->host_unlock_handle(handle);
    else
        BuiltinUnlockHandle(handle);
}

int HostHandleSize(PF_Handle handle)
{
    const PF_HandleCallbacks* c = Current();
    return c->host_get_handle_size ? c->host_get_handle_size(handle) : BuiltinHandleSize(handle);
}

PF_Err HostResizeHandle(int newSize, PF_Handle* handle)
{
    const PF_HandleCallbacks* c = Current();
    return c->host_resize_handle ? c->host_resize_handle(newSize, handle) : BuiltinResizeHandle(newSize, handle);
}

void HostFailNextResizes(int count)
{
    failResizes = count > 0 ? count : 0;
}

void HostFailNextNewHandles(int count)
{
    failNewHandles = count > 0 ? count : 0;
}

int HostLiveHandleCount()
{
    return liveHandles;
}
