#include "core/System.h"

#include <dlfcn.h>
#include <sys/resource.h>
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

// A "Name:   N kB" line of /proc/self/status in bytes, or -1.
long long OwnStatusBytes(const char* name)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long long kb = -1;
    const size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, name, length) == 0 && line[length] == ':' &&
            std::sscanf(line + length + 1, "%lld", &kb) == 1)
            break;
        kb = -1;
    }
    std::fclose(f);
    return kb >= 0 ? kb * 1024 : -1;
}

// The room a resource limit leaves above the use given (-1 for no limit or no use known).
long long RoomUnderLimit(int resource, long long used)
{
    struct rlimit limit;
    if (used < 0 || getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    const long long cap = static_cast<long long>(limit.rlim_cur);
    return cap > used ? cap - used : 0;
}

}  // namespace

long long ProcessMemoryAvailable()
{
    long long available = AvailableBytes();
    const long long rooms[2] = {RoomUnderLimit(RLIMIT_AS, OwnStatusBytes("VmSize")),
                                RoomUnderLimit(RLIMIT_DATA, OwnStatusBytes("VmData"))};
    for (long long room : rooms)
        if (room >= 0 && (available <= 0 || room < available))
            available = room;
    return available > 0 ? available : 0;
}

std::string MemoryInWords(double bytes)
{
    char text[32];
    if (bytes >= 1024.0 * 1024.0 * 1024.0)
        std::snprintf(text, sizeof text, "%.1f GB", bytes / (1024.0 * 1024.0 * 1024.0));
    else if (bytes >= 1024.0 * 1024.0)
        std::snprintf(text, sizeof text, "%.0f MB", bytes / (1024.0 * 1024.0));
    else
        std::snprintf(text, sizeof text, "%.0f KB", bytes / 1024.0);
    return text;
}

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
    // The module that holds this code stays where it is for the life of the
    // process; the busy cursor asks for it on every step.
    static const HINSTANCE module = [] {
        Dl_info info;
        if (dladdr(reinterpret_cast<void*>(&GetOwnModuleHandle), &info) == 0 || info.dli_fbase == nullptr)
            return static_cast<HINSTANCE>(nullptr);
        return static_cast<HINSTANCE>(info.dli_fbase);
    }();
    return module;
}
