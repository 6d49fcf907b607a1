// Files that hold what a person made or saved are written whole or not at all.
//
// WriteFileWhole leaves a file that already holds exactly the bytes alone (it is not even
// opened for writing, so its inode and modification time stay). Otherwise the bytes go to a
// new file in the same folder, which replaces the old one by a rename only after every byte
// was written and the new file closed without error. The new file keeps the old one's
// permissions, or gets those of any new file (the umask applies). On any failure the new file
// is removed, the old one is as it was, and the error names the file and the reason.
//
// WholeFile is a File for writers that stream: what is written collects in memory, and
// commit() writes it with WriteFileWhole.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

#include "core/File.h"

enum class WholeFileResult { Written, Unchanged, Failed };

// Writes size bytes as the whole file at path (a symbolic link: the file it names). On
// failure *error (when given) holds "Unable to write PATH: REASON".
WholeFileResult WriteFileWhole(const char* path, const void* data, std::size_t size, std::string* error = nullptr);
inline WholeFileResult WriteFileWhole(const char* path, const std::string& bytes, std::string* error = nullptr)
{
    return WriteFileWhole(path, bytes.data(), bytes.size(), error);
}

class WholeFile : public File {
public:
    explicit WholeFile(const char* path);
    explicit WholeFile(const FilePath& path) : WholeFile(path.cStr()) {}

    // Starts empty; 0, or 1 without a path.
    int openWrite(int bufferSize = 0, int extraA = 0, int extraB = 0) override;
    // Not for reading: 1.
    int openRead(int bufferSize = 0) override;
    int openAppend(int bufferSize = 0) override;
    int openReadWrite(int bufferSize = 0, int extraA = 0, int extraB = 0) override;
    // Keeps the bytes for commit().
    void close() override;
    int size() override;
    int tell() override;
    int seek(int n) override;
    // Writes over and past the position; the count written.
    int write(const void* buffer, int n) override;
    int read(void* buffer, int n) override;

    // Writes the bytes as the file; 0, or -1 with the reason in error().
    int commit();
    const std::string& error() const { return error_; }
    const std::string& bytes() const { return bytes_; }

private:
    FilePath name_;
    std::string bytes_;
    std::size_t position_ = 0;
    bool open_ = false;
    std::string error_;
};

// For tests: the calls that make, write, close and rename the new file, replaced to make one
// fail (null restores the system's).
struct WholeFileCalls {
    ssize_t (*write)(int fd, const void* data, std::size_t n);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};
void SetWholeFileCalls(const WholeFileCalls* calls);
