#include "core/System.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

int memoryBaseline = 0;

int ClampBytes(long long bytes)
{
    if (bytes < 0)
        return 0;
    return bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes);
}

// The memory the system can give without swapping: MemAvailable of
// /proc/meminfo, else the free pages.
long long AvailableBytes()
{
    if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        long long kb = -1;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1)
                break;
            kb = -1;
        }
        std::fclose(f);
        if (kb >= 0)
            return kb * 1024;
    }
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages < 0 || pageSize < 0)
        return 0;
    return static_cast<long long>(pages) * pageSize;
}

}  // namespace

bool IsBigEndianHost()
{
    const std::uint32_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 0;
}

int GetMemoryStatus(bool setBaseline, int* drop)
{
    int available = ClampBytes(AvailableBytes());
    if (setBaseline)
        memoryBaseline = available;
    if (drop)
        *drop = memoryBaseline - available;
    return available;
}

HINSTANCE GetOwnModuleHandle()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&GetOwnModuleHandle), &info) == 0 || info.dli_fbase == nullptr)
        return nullptr;
    return static_cast<HINSTANCE>(info.dli_fbase);
}
