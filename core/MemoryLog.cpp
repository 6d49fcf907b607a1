// The program-wide memory accounting and the storage blocks of qrqrArray<T>.
#include <cstdint>
#include <cstdio>

#include "core/MemoryLog.h"
#include "core/qrqrArray.h"

namespace {

// 32-bit counters that wrap around; they are read back as ints.
struct Counters {
    // Running total that MemoryLogFree never lowers, so the bytes in use are always gross minus
    // freed.
    std::uint32_t gross;
    std::uint32_t freed;
    std::uint32_t liveBlocks;
    std::uint32_t peakBytes;
    std::uint32_t peakBlocks;
};
Counters counters;

MemoryLogArraySlot arrayTable[kMemoryLogArraySlots];

// Reads the wrapped counter as a signed number, so 4294967295 comes back as -1.
int AsInt(std::uint32_t v)
{
    return static_cast<int>(static_cast<std::int32_t>(v));
}

}  // namespace

void MemoryLogAlloc(const void* /*block*/, int bytes)
{
    counters.gross += static_cast<std::uint32_t>(bytes);
    counters.liveBlocks += 1;
    // Unsigned subtraction stays right after gross has wrapped: gross 100 with freed 4294967000
    // gives 396.
    std::uint32_t inUse = counters.gross - counters.freed;
    // Compared as ints, so a total of 2^31 or more reads as negative and leaves the peak alone.
    if (AsInt(inUse) > AsInt(counters.peakBytes))
        counters.peakBytes = inUse;
    if (AsInt(counters.liveBlocks) > AsInt(counters.peakBlocks))
        counters.peakBlocks = counters.liveBlocks;
}

void MemoryLogFree(const void* /*block*/, int bytes)
{
    counters.freed += static_cast<std::uint32_t>(bytes);
    counters.liveBlocks -= 1;
}

void MemoryLogAddArray(const void* /*array*/)
{
}

void MemoryLogRemoveArray(const void* /*array*/)
{
}

void ResetMemoryLog()
{
    counters = Counters();
    for (MemoryLogArraySlot& slot : arrayTable)
        slot = MemoryLogArraySlot();
}

MemoryLogCounters GetMemoryLogCounters()
{
    return MemoryLogCounters{AsInt(counters.gross), AsInt(counters.freed), AsInt(counters.liveBlocks),
                             AsInt(counters.peakBytes), AsInt(counters.peakBlocks)};
}

std::string FormatMemoryLog()
{
    int wastefulArrays = 0;
    std::uint32_t wasted = 0;
    for (const MemoryLogArraySlot& slot : arrayTable) {
        // A default slot has a null array and is skipped; capacity 16 with count 10 adds 6,
        // counted in elements, not bytes.
        if (slot.array != nullptr && slot.capacity > slot.count) {
            ++wastefulArrays;
            wasted += static_cast<std::uint32_t>(slot.capacity - slot.count);
        }
    }
    char text[512];
    std::snprintf(text, sizeof text,
                  "Gross Allocated %d bytes.\rPeak usage %d blocks, %d bytes.\rCurrently in use %d blocks, "
                  "%d bytes.\rTotal Arrays with wasted space = %d, Amt. of wasted space = %d",
                  AsInt(counters.gross), AsInt(counters.peakBlocks), AsInt(counters.peakBytes),
                  AsInt(counters.liveBlocks), AsInt(counters.gross - counters.freed), wastefulArrays,
                  AsInt(wasted));
    return text;
}

// ---------------------------------------------------------------------------
// Storage blocks.

namespace qrqr_detail {

// Shared by the whole program because the comparator receives just two pointers; it must be filled
// before a sort and left alone until the sort ends.
SortIndexState sortIndexState = {nullptr, 0, nullptr};

void* AllocBlock(int n, std::size_t elementSize, std::size_t alignment)
{
    // Dividing the limit avoids overflow in the product: with 4-byte elements 536870911 passes and
    // 536870912 is refused, so the byte count always fits an int.
    if (n <= 0 || static_cast<std::size_t>(n) > static_cast<std::size_t>(INT_MAX) / elementSize)
        ThrowOutOfMemory();  // a block the accounting cannot count
    std::size_t bytes = static_cast<std::size_t>(n) * elementSize;
    void* block;
    // The nothrow forms return null on failure, which sends every failure through ThrowOutOfMemory
    // before anything is logged.
    if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        block = ::operator new(bytes, std::align_val_t(alignment), std::nothrow);
    else
        block = ::operator new(bytes, std::nothrow);
    if (block == nullptr)
        ThrowOutOfMemory();
    MemoryLogAlloc(block, static_cast<int>(bytes));
    return block;
}

void FreeBlock(void* block, int n, std::size_t elementSize, std::size_t alignment)
{
    // Must be the same test as in AllocBlock, since aligned storage has to be released by the
    // aligned delete.
    if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(block, std::align_val_t(alignment));
    else
        ::operator delete(block);
    // The size is recomputed, not stored, so n and elementSize must equal those given to
    // AllocBlock or the bytes in use drift.
    MemoryLogFree(block, static_cast<int>(static_cast<std::size_t>(n) * elementSize));
}

void ReportRangeError(int index)
{
    std::printf("qrqrArray Subscript Range Exception, class T !\n");
    std::printf("Index = %d\n", index);
    // Flushed before the throw so the message is out even if the exception ends the program.
    std::fflush(stdout);
    throw ArrayRangeError(index);
}

int CompareIndexedElements(const void* a, const void* b)
{
    const SortIndexState& s = sortIndexState;
    // The items being sorted are int indices and the elements stay in place: index 3 with 8-byte
    // elements compares the one 24 bytes past base.
    const int ia = *static_cast<const int*>(a);
    const int ib = *static_cast<const int*>(b);
    return s.compare(s.base + static_cast<std::size_t>(ia) * s.elementSize,
                     s.base + static_cast<std::size_t>(ib) * s.elementSize);
}

}  // namespace qrqr_detail

int* AllocIntBuffer(int n)
{
    return static_cast<int*>(qrqr_detail::AllocBlock(n, 4, alignof(int)));
}

void FreeIntBuffer(void* block, int n)
{
    // Needs the n passed to AllocIntBuffer; 10 ints add 40 bytes there and take 40 off here.
    qrqr_detail::FreeBlock(block, n, 4, alignof(int));
}
