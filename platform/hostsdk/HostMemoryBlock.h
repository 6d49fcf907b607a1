// Holder of one host memory handle.
//
// The handle comes from the handle callbacks of the host command being served
// (currentInData); outside a command those are the built-in heap-backed ones.
// The block is held locked from allocate until release or destruction.
#pragma once

#include <cstddef>

#include "platform/hostsdk/hostsdk.h"

class HostMemoryBlock {
public:
    HostMemoryBlock() = default;
    ~HostMemoryBlock() { release(); }

    HostMemoryBlock(const HostMemoryBlock&) = delete;
    HostMemoryBlock& operator=(const HostMemoryBlock&) = delete;

    // Releases any held handle, asks the host for a new handle of n bytes,
    // locks it and answers the locked address; null when the host gives no
    // handle (also for a size the host's handles cannot describe).
    void* allocate(std::size_t n);
    // allocate(count * elementSize) filled with zeros; null on failure,
    // including a product that overflows.
    void* allocateZeroed(std::size_t count, std::size_t elementSize);
    // Unlocks and disposes the held handle, when there is one.
    void release();

    void* data() const { return data_; }
    std::size_t size() const { return size_; }
    PF_Handle handle() const { return handle_; }

private:
    PF_Handle handle_ = nullptr;
    void* data_ = nullptr;
    std::size_t size_ = 0;
};
