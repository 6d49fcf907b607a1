// Details of the memory report behind ShowMemoryLog (declared in qrqrArray.h).
#pragma once

#include <string>

// One slot of the table of arrays that the report scans for wasted space.
struct MemoryLogArraySlot {
    const void* array = nullptr;
    int count = 0;
    int capacity = 0;
};
constexpr int kMemoryLogArraySlots = 1000;

// The report's text: gross bytes, peak blocks and bytes, live blocks and
// bytes in use, and the arrays of the table whose capacity exceeds their count.
std::string FormatMemoryLog();
