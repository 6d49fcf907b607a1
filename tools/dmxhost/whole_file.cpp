// Whole files for dmxhost.
#include "tools/dmxhost/whole_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>

#include "core/WholeFile.h"

// Reads and writes files in one piece and derives the name for a failed run's output. Reading
// rejects missing paths and folders before opening, and the caller may use out only after true.
bool ReadWholeFile(const std::string& path, std::string* out, std::string* error)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // On POSIX systems opening a folder for reading can succeed, so it is refused here with its
    // own reason.
    if (S_ISDIR(st.st_mode)) {
        *error = "cannot read " + path + ": " + std::strerror(EISDIR);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    try {
        // Stream buffer iterators skip no whitespace, so every byte is kept; an empty file gives
        // an empty string.
        out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        *error = "cannot read " + path + ": " + e.what();
        return false;
    }
    if (in.bad()) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error)
{
    // Any result but Failed counts as written.
    return WriteFileWhole(path.c_str(), bytes, error) != WholeFileResult::Failed;
}

std::string FailedRunName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A dot in a folder's name, or the one that starts a hidden file's name, is no extension.
    if (dot == std::string::npos || dot <= nameStart)
        return path + ".failed";
    // The last dot splits the name: "out/frame0001.png" has nameStart 4 and dot 13, giving
    // "out/frame0001.failed.png".
    return path.substr(0, dot) + ".failed" + path.substr(dot);
}
