/*
 * Builds paths in the screenshot folder, trying to make it on each call, and can clear an earlier
 * file.
 */
#include "tests/support/Screenshots.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace dmxtest {

std::string ScreenshotPath(const std::string& name)
{
    const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
    // A variable set to nothing counts as unset.
    const std::string folder = dir && *dir ? dir : "screenshots";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder + "/" + name;
}

std::string ScreenshotFile(const std::string& name)
{
    const std::string path = ScreenshotPath(name);
    std::remove(path.c_str());
    return path;
}

}  // namespace dmxtest
