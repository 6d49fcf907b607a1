/*
 * Makes uniquely named folders under the temporary base and removes them on destruction; a home
 * folder builds on this by swapping environment variables for its lifetime.
 */
#include "tests/support/TempFolder.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "core/UserFolders.h"

namespace dmxtest {

namespace {

std::string TempBase()
{
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

}  // namespace

TempFolder::TempFolder(const char* prefix)
{
    std::string pattern = TempBase() + "/" + prefix + "XXXXXX";
    // mkdtemp fills in the X's in place, so pattern then holds the real name; on failure path_
    // stays empty and nothing is removed later.
    if (mkdtemp(&pattern[0]))
        path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);  // links are removed, not followed
}

TempHome::TempHome()
    : TempFolder("dmx-home-"),
      home_("HOME", path().c_str()),
      config_("XDG_CONFIG_HOME", file("config").c_str()),
      documents_("XDG_DOCUMENTS_DIR", file("Documents").c_str())
{
    std::error_code ignored;
    for (const char* folder : {"config", "Documents", "plugin"})
        std::filesystem::create_directories(file(folder), ignored);
    ResetPluginFolderCache();
}

TempHome::~TempHome()
{
    // This runs before the members restore the variables; the base class removes the folder last.
    ResetPluginFolderCache();
}

std::string UniqueTempPath(const std::string& stem)
{
    static std::atomic<int> counter{0};
    // The process id parts processes and the atomic counter parts calls: "dmx-42-1-a", then
    // "dmx-42-2-a".
    return TempBase() + "/dmx-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" + stem;
}

}  // namespace dmxtest
