// Files that hold what a person made or saved are written whole or not at all.
//
// WriteFileWhole leaves a file that already holds exactly the bytes alone (it is not even
// opened for writing, so its inode and modification time stay). Otherwise the bytes go to a
// new file in the same folder, which replaces the old one by a rename only after every byte
// was written, synced to the disk and the new file closed without error; the folder is synced
// after the rename (a folder that cannot be synced then does not fail the write: the file has
// its name and bytes). The new file keeps the old one's permissions, or gets those of any new file
// (the umask applies). A file the process may not write (its mode says so) is not replaced. On
// any failure the new file is removed, the old one is as it was, and the error names the file
// and the reason.
//
// WriteNewFileWhole does the same where no file may be replaced: the new file takes the name
// only while no file has it (Taken otherwise, and nothing is written).
//
// WholeFile is a File for writers that stream: what is written collects in memory, and
// commit() writes it with WriteFileWhole.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

#include "core/File.h"

enum class WholeFileResult { Written, Unchanged, Failed, Taken };

// Writes size bytes as the whole file at path (a symbolic link: the file it names). On
// failure *error (when given) holds "Unable to write PATH: REASON".
WholeFileResult WriteFileWhole(const char* path, const void* data, std::size_t size, std::string* error = nullptr);
inline WholeFileResult WriteFileWhole(const char* path, const std::string& bytes, std::string* error = nullptr)
{
    return WriteFileWhole(path, bytes.data(), bytes.size(), error);
}

// Writes size bytes as a new file at path, never over a file there (even one made meanwhile by
// another process): Written, Taken when a file has the name, or Failed with *error as above.
WholeFileResult WriteNewFileWhole(const char* path, const void* data, std::size_t size,
                                  std::string* error = nullptr);
inline WholeFileResult WriteNewFileWhole(const char* path, const std::string& bytes, std::string* error = nullptr)
{
    return WriteNewFileWhole(path, bytes.data(), bytes.size(), error);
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

// An exclusive lock on a folder (flock) held while it lives: writers in other processes that
// take it wait, so that files that belong together (a library's files and its index) are read
// and written by one writer at a time.  A folder that cannot be opened or locked is not locked.
// Taken twice in one process, it waits for itself: hold it only around the writing.
class FolderLock {
public:
    explicit FolderLock(const char* folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// For tests: the calls that write, close and rename the new file, sync it and its folder, and
// link it to a free name, replaced to make one fail or to watch their order (null restores the
// system's).
struct WholeFileCalls {
    ssize_t (*write)(int fd, const void* data, std::size_t n);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*fsync)(int fd);
    int (*link)(const char* from, const char* to);
};
void SetWholeFileCalls(const WholeFileCalls* calls);
