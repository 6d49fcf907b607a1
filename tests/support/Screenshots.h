// Where tests keep what they save for people to look at (pictures of windows and frames, a text
// that differs from its recorded one): the folder DMX_SCREENSHOT_DIR, else "screenshots" in the
// working folder (under ctest the test folder of the build tree).  Each name belongs to one test,
// so that no two tests write one file.
#pragma once

#include <string>

namespace dmxtest {

// The path of the named file in the folder, the folder made.
std::string ScreenshotPath(const std::string& name);
// The same, with the file of an earlier run removed, so that only this run's file is found.
std::string ScreenshotFile(const std::string& name);

}  // namespace dmxtest
