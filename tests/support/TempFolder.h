// Temporary folders for tests: a fresh folder removed with everything in it,
// one that serves as HOME with its configuration and documents folders, and
// unique file paths in the temporary folder.
#pragma once

#include <string>

#include "tests/support/ScopedEnv.h"

namespace dmxtest {

class TempFolder {
public:
    // A new folder under TMPDIR (or /tmp) whose name starts with prefix.
    explicit TempFolder(const char* prefix = "dmx-test-");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when the folder could not be made.
    const std::string& path() const { return path_; }
    // The path of a file or folder inside.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A temporary folder that is HOME for its lifetime, with XDG_CONFIG_HOME at
// "config" and XDG_DOCUMENTS_DIR at "Documents" inside it; those folders and
// "plugin" are made.  The user-folder cache is reset on entry and on exit,
// and the variables get their old values back.
class TempHome : public TempFolder {
public:
    TempHome();
    ~TempHome();

    const std::string& root() const { return path(); }

private:
    ScopedEnv home_;
    ScopedEnv config_;
    ScopedEnv documents_;
};

// A path in TMPDIR (or /tmp) unique to this process and call, ending in stem;
// the caller removes the file.
std::string UniqueTempPath(const std::string& stem);

}  // namespace dmxtest
