// Scene keyword text as the host's project text carries it, read into the
// document with every item class registered (objects, styles, profiles,
// meshes, materials, image maps and their thumbnails, cameras, lights, text
// blocks, camera views), then written back out.  The whole input is the text.
#include <cstring>
#include <new>

#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzSupport.h"
#include "platform/hostsdk/hostsdk.h"

namespace {

// A handle holding the bytes and a zero byte, as the host keeps project text.
PF_Handle TextHandle(const uint8_t* data, size_t size)
{
    PF_Handle handle = HostNewHandle(static_cast<int>(size) + 1);
    char* text = static_cast<char*>(HostLockHandle(handle));
    if (size > 0)
        std::memcpy(text, data, size);
    text[size] = '\0';
    HostUnlockHandle(handle);
    return handle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    DimenSceneManager* manager = FuzzDocument::Instance().manager();
    PF_Handle input = TextHandle(data, size);
    PF_Handle output = HostNewHandle(4096);
    try {
        if (manager->readFromMemory(input, false, 0, false) == 0) {
            int used = 0;
            manager->writeToMemory(output, 0, HostHandleSize(output), &used, false, true, true);
        }
    } catch (const std::bad_alloc&) {
    }
    HostDisposeHandle(output);
    HostDisposeHandle(input);
    FuzzDocument::Instance().endInput();
    return 0;
}
