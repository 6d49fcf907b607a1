/*
 * Handle, address and size change together: they are set only once the lock succeeds and cleared
 * by release, which every allocation runs first.
 */
#include "platform/hostsdk/HostMemoryBlock.h"

#include <climits>
#include <cstring>

void* HostMemoryBlock::allocate(std::size_t n)
{
    release();
    if (n > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    PF_Handle handle = HostNewHandle(static_cast<int>(n));
    if (!handle)
        return nullptr;
    void* data = HostLockHandle(handle);
    // An empty block may lock to null; its handle is still kept.
    if (!data && n > 0) {
        HostDisposeHandle(handle);
        return nullptr;
    }
    handle_ = handle;
    data_ = data;
    size_ = n;
    return data_;
}

void* HostMemoryBlock::allocateZeroed(std::size_t count, std::size_t elementSize)
{
    // Without this test, 2^61 elements of 8 bytes would wrap a 64-bit size to 0 and pass as an
    // empty block.
    if (elementSize != 0 && count > SIZE_MAX / elementSize) {
        release();
        return nullptr;
    }
    std::size_t n = count * elementSize;
    void* p = allocate(n);
    if (p && n > 0)
        std::memset(p, 0, n);
    return p;
}

void HostMemoryBlock::release()
{
    if (handle_) {
        HostUnlockHandle(handle_);
        HostDisposeHandle(handle_);
    }
    handle_ = nullptr;
    data_ = nullptr;
    size_ = 0;
}
