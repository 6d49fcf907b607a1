// The preferences file (first byte even) or the plug-in folder's start-up
// file (odd), read as a session starts; the rest is the file.
#include <cstdio>
#include <new>

#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzDocument& document = FuzzDocument::Instance();
    char prefsPath[FilePath::kCapacity];
    if (!DimenSceneManager::PrefsFilePath(prefsPath, sizeof prefsPath))
        return 0;
    // The session writes the preferences after reading a start-up file.
    std::remove(prefsPath);
    if (data[0] & 1)
        fuzz::WriteFile(document.pluginFile(kStartupFileName), data + 1, size - 1);
    else
        fuzz::WriteFile(prefsPath, data + 1, size - 1);
    try {
        document.manager()->startSession(nullptr, false, false, false);
    } catch (const std::bad_alloc&) {
    }
    FuzzDocument::Instance().endInput();
    return 0;
}
