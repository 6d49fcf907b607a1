// The built-in host's get_platform_data: the plug-in's own file path.
#include "platform/hostsdk/hostsdk.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int platformDataCalls = 0;
std::string* pluginPathOverride = nullptr;

// The file of the shared object (or program) that holds this code.
std::string OwnObjectPath()
{
    Dl_info info;
    std::memset(&info, 0, sizeof info);
    char buffer[PATH_MAX + 1];
    if (dladdr(reinterpret_cast<void*>(&HostBuiltinGetPlatformData), &info) != 0 && info.dli_fname &&
        info.dli_fname[0] != 0) {
        if (info.dli_fname[0] == '/')
            return info.dli_fname;
        // A relative name (as the program was started or the library loaded).
        if (std::strchr(info.dli_fname, '/') != nullptr && realpath(info.dli_fname, buffer) != nullptr)
            return buffer;
    }
    // The main program may be reported by its bare name: ask the kernel.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return std::string();
    buffer[n] = 0;
    return buffer;
}

}  // namespace

void HostSetPluginPath(const char* path)
{
    delete pluginPathOverride;
    pluginPathOverride = path ? new std::string(path) : nullptr;
}

int HostPlatformDataCallCount()
{
    return platformDataCalls;
}

PF_Err HostBuiltinGetPlatformData(PF_ProgPtr, int selector, void* data)
{
    ++platformDataCalls;
    if (!data || selector != PF_PlatData_EXE_FILE_PATH)
        return PF_Err_BAD_CALLBACK_PARAM;
    std::string path = pluginPathOverride ? *pluginPathOverride : OwnObjectPath();
    // The caller's buffer holds 260 characters: a longer path is cut to 259.
    size_t n = path.size() < 259 ? path.size() : 259;
    char* out = static_cast<char*>(data);
    std::memcpy(out, path.data(), n);
    out[n] = 0;
    return PF_Err_NONE;
}

PF_Err HostGetPlatformData(int selector, void* data)
{
    if (currentInData && currentInData->utils && currentInData->utils->get_platform_data)
        return currentInData->utils->get_platform_data(currentInData->effect_ref, selector, data);
    return HostBuiltinGetPlatformData(currentInData ? currentInData->effect_ref : nullptr, selector, data);
}
