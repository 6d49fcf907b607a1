// Process, module, memory and clock calls of the headless Win32 layer.
#include "platform/win/win_system.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/sysinfo.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "platform/win/scripted_user.h"
#include "platform/win/win_internal.h"

namespace {

// Each thread has its own last error, as in Win32, so a failure in one thread does not overwrite
// the code another is about to read.
thread_local DWORD lastError = 0;

// Clock state, under the layer lock.
bool virtualClock = false;
std::uint64_t virtualNow = 0;

std::uint64_t RealMilliseconds()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The load base of an object as dladdr reports it: load bias plus its lowest loaded address.
std::uintptr_t ObjectBase(const dl_phdr_info* info)
{
    std::uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type == PT_LOAD && ph.p_vaddr < lowest)
            lowest = ph.p_vaddr;
    }
    // Without a loadable segment the start value would spoil the sum, so the load bias alone is
    // used.
    if (lowest == UINTPTR_MAX)
        lowest = 0;
    // Rounded down to a 4 KiB page: with a bias of 0x10000000 and a lowest address of 0x1234 the
    // base is 0x10001000.
    return static_cast<std::uintptr_t>(info->dlpi_addr) + (lowest & ~static_cast<std::uintptr_t>(0xfff));
}

struct ModuleSearch {
    std::uintptr_t base = 0;  // wanted base, or 0 for the first object (the program)
    bool found = false;
    std::uintptr_t foundBase = 0;
    std::string name;
};

int VisitObject(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<ModuleSearch*>(data);
    std::uintptr_t base = ObjectBase(info);
    // dl_iterate_phdr visits the program first, so a wanted base of 0 matches it. Returning 1 ends
    // the walk.
    if (search->base == 0 || search->base == base) {
        search->found = true;
        search->foundBase = base;
        search->name = info->dlpi_name ? info->dlpi_name : "";
        return 1;
    }
    return 0;
}

// readlink adds no terminator, so the string is built from the returned length. The result is
// empty on failure.
std::string ProgramPath()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return std::string();
    return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace

DWORD GetLastError()
{
    return lastError;
}
void SetLastError(DWORD code)
{
    lastError = code;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status)
{
    if (!status)
        return;
    struct sysinfo info;
    std::memset(status, 0, sizeof *status);
    // Set before the sysinfo call, so a failed call leaves a record of zeros with only its length
    // filled in.
    status->dwLength = sizeof *status;
    if (sysinfo(&info) != 0)
        return;
    const SIZE_T unit = info.mem_unit ? info.mem_unit : 1;
    status->dwTotalPhys = static_cast<SIZE_T>(info.totalram) * unit;
    status->dwAvailPhys = static_cast<SIZE_T>(info.freeram + info.bufferram) * unit;
    status->dwTotalPageFile = static_cast<SIZE_T>(info.totalram + info.totalswap) * unit;
    status->dwAvailPageFile = static_cast<SIZE_T>(info.freeram + info.bufferram + info.freeswap) * unit;
    status->dwTotalVirtual = static_cast<SIZE_T>(1) << 47;
    status->dwAvailVirtual = status->dwTotalVirtual;
    if (status->dwTotalPhys > 0) {
        // With 16 GiB in all and 4 GiB available this gives 100 - 25 = 75 percent.
        status->dwMemoryLoad = static_cast<DWORD>(100 - (status->dwAvailPhys * 100) / status->dwTotalPhys);
    }
}

// dladdr knows only addresses within loaded objects, so heap and stack addresses answer 0. For the
// others one page is reported, with fixed protection values; AllocationBase can serve as the
// handle for GetModuleFileNameA.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length)
{
    if (!info || length < sizeof(MEMORY_BASIC_INFORMATION)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Dl_info dl;
    if (!address || dladdr(address, &dl) == 0 || !dl.dli_fbase) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    std::memset(info, 0, sizeof *info);
    // Clears the offset within the page, which relies on the page size being a power of two: with
    // 4 KiB pages 0x7012345 becomes 0x7012000.
    info->BaseAddress = reinterpret_cast<PVOID>(reinterpret_cast<std::uintptr_t>(address) & ~(page - 1));
    info->AllocationBase = dl.dli_fbase;
    info->AllocationProtect = PAGE_EXECUTE_READ;
    info->RegionSize = page;
    info->State = MEM_COMMIT;
    info->Protect = PAGE_EXECUTE_READ;
    info->Type = MEM_IMAGE;
    return sizeof *info;
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    ModuleSearch search;
    if (moduleName) {
        // Only the program itself and loaded objects by base are known by handle; names are
        // matched against the end of each object's path.
        struct NameSearch {
            std::string wanted;
            std::uintptr_t base = 0;
        } byName{moduleName, 0};
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) -> int {
                auto* s = static_cast<NameSearch*>(data);
                std::string name = info->dlpi_name ? info->dlpi_name : "";
                // A case-sensitive match on the end of the path: "libm.so.6" finds
                // "/lib/libm.so.6". The first match wins, and an empty name is refused because it
                // would match every object.
                if (name.size() >= s->wanted.size() &&
                    name.compare(name.size() - s->wanted.size(), s->wanted.size(), s->wanted) == 0 &&
                    !s->wanted.empty()) {
                    s->base = ObjectBase(info);
                    return 1;
                }
                return 0;
            },
            &byName);
        if (!byName.base)
            SetLastError(ERROR_FILE_NOT_FOUND);
        return reinterpret_cast<HMODULE>(byName.base);
    }
    dl_iterate_phdr(VisitObject, &search);
    return reinterpret_cast<HMODULE>(search.foundBase);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (!fileName || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ModuleSearch search;
    search.base = reinterpret_cast<std::uintptr_t>(module);
    dl_iterate_phdr(VisitObject, &search);
    if (!search.found) {
        fileName[0] = '\0';
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // The program's own entry carries an empty name on Linux, so its path comes from
    // /proc/self/exe.
    std::string path = search.name.empty() ? ProgramPath() : search.name;
    if (path.empty()) {
        fileName[0] = '\0';
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // The terminator needs a byte too, so a path of exactly size characters is already too long.
    // With size 8, seven characters and the terminator are copied and 8 is returned; a full copy
    // returns at most size - 1, so callers can tell the two apart.
    if (path.size() >= size) {
        std::memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = '\0';
        SetLastError(122 /* insufficient buffer */);
        return size;
    }
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

BOOL GetVersionExA(LPOSVERSIONINFOA info)
{
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    long long product = static_cast<long long>(number) * numerator;
    long long divisor = denominator;
    // The sign moves into the product so that rounding sees a positive divisor. MulDiv(7, 1, -2)
    // gives product -7, divisor 2 and half 1, then -((7 + 1) / 2) = -4: the exact -3.5 goes away
    // from zero.
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const long long half = divisor / 2;
    const long long result = product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(result);
}

DWORD GetCurrentThreadId()
{
    return static_cast<DWORD>(syscall(SYS_gettid));
}

DWORD GetTickCount()
{
    std::lock_guard<std::recursive_mutex> lock(dmxwin::internal::LayerLock());
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days; differences taken
    // in unsigned arithmetic stay right across one wrap.
    return static_cast<DWORD>(virtualClock ? virtualNow : RealMilliseconds());
}

void Sleep(DWORD milliseconds)
{
    {
        // The inner block releases the lock before the real wait; holding it would block other
        // threads that need the layer for that long.
        std::lock_guard<std::recursive_mutex> lock(dmxwin::internal::LayerLock());
        if (virtualClock) {
            virtualNow += milliseconds;
            return;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace dmxwin {

void UseVirtualClock(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    // The virtual clock starts at the real time, so ticks do not jump when it is switched on.
    // Asking again while it runs keeps the time already advanced.
    if (on && !virtualClock)
        virtualNow = RealMilliseconds();
    virtualClock = on;
}

bool VirtualClockInUse()
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    return virtualClock;
}

void AdvanceClock(DWORD milliseconds)
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    if (virtualClock)
        virtualNow += milliseconds;
}

namespace internal {

// Recursive, so code that already holds the lock can call functions such as GetTickCount that take
// it again. The local static is built on first use, whatever the order of static initialisation.
std::recursive_mutex& LayerLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void ResetClock()
{
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    virtualClock = false;
    virtualNow = 0;
}

}  // namespace internal
}  // namespace dmxwin
