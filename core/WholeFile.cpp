#include "core/WholeFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const WholeFileCalls kSystemCalls = {::write, ::close, ::rename, ::fsync, ::link};
const WholeFileCalls* g_calls = &kSystemCalls;

// Characters of the old name kept in the new file's name (a folder entry holds 255).
constexpr std::size_t kMaxNameKept = 200;

std::string Failure(const std::string& path, int code)
{
    return "Unable to write " + path + ": " + std::strerror(code);
}

// Whether fd, read from its start, holds exactly the size bytes at data (a read error: no).
bool HoldsBytes(int fd, const char* data, std::size_t size)
{
    char chunk[1 << 16];
    std::size_t done = 0;
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0 && done == size;
        const std::size_t n = static_cast<std::size_t>(got);
        if (n > size - done || std::memcmp(chunk, data + done, n) != 0)
            return false;
        done += n;
    }
}

// What is at the path now: whether a regular file holds exactly the bytes, and its status.
struct OldFile {
    bool exists = false;
    bool same = false;
    struct stat info {};
};

// 0, or the error that stops the write (the path names a folder or another non-file).
int LookAtOld(const char* path, const void* data, std::size_t size, OldFile* old)
{
    // Non-blocking, so that a named pipe cannot hold the open.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != EACCES)
            return errno == ENOENT ? 0 : errno;
        // Write-only: it is replaced, keeping its permissions.
        if (stat(path, &old->info) != 0)
            return errno;
        old->exists = true;
        return S_ISREG(old->info.st_mode) ? 0 : EINVAL;
    }
    int result = 0;
    if (fstat(fd, &old->info) != 0) {
        result = errno;
    } else if (S_ISDIR(old->info.st_mode)) {
        result = EISDIR;
    } else if (!S_ISREG(old->info.st_mode)) {
        result = EINVAL;
    } else {
        old->exists = true;
        old->same = static_cast<unsigned long long>(old->info.st_size) == size &&
                    HoldsBytes(fd, static_cast<const char*>(data), size);
    }
    ::close(fd);
    return result;
}

// A name for the new file beside the old one: hidden, the old name, a number of this process.
std::string NewFileName(const std::string& path, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = path.substr(folder.size()).substr(0, kMaxNameKept);
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld-%u-%u", static_cast<long>(getpid()), counter++, attempt);
    return folder + "." + name + suffix;
}

// Creates the new file (never over another): its descriptor, or -1 with errno.
int CreateNewFile(const std::string& path, std::string* made)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        *made = NewFileName(path, attempt);
        const int fd = ::open(made->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes every byte: 0, or the error (a write that takes nothing counts as a full disk).
int WriteAll(int fd, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const std::size_t chunk = size - done > (1u << 30) ? (1u << 30) : size - done;
        const ssize_t wrote = g_calls->write(fd, data + done, chunk);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return errno ? errno : EIO;
        if (wrote == 0)
            return ENOSPC;
        done += static_cast<std::size_t>(wrote);
    }
    return 0;
}

// The file a symbolic link names (the path itself otherwise, or when it names nothing).
std::string Target(const char* path)
{
    struct stat info;
    if (lstat(path, &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* resolved = realpath(path, nullptr);
    if (!resolved)
        return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// The new file beside path, holding the bytes on the disk (synced) and closed, with the old
// file's permissions and, where allowed, its owner when old is given: 0 with its name in *made,
// or the error (nothing is left then).
int WriteNewFile(const std::string& path, const struct stat* old, const void* data, std::size_t size,
                 std::string* made)
{
    const int fd = CreateNewFile(path, made);
    if (fd < 0)
        return errno;
    int code = 0;
    if (old) {
        if (fchmod(fd, old->st_mode & 07777) != 0)
            code = errno;
        if (!code && (old->st_uid != geteuid() || old->st_gid != getegid()) &&
            fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Not ours to give away: the file stays ours.
        }
    }
    if (!code)
        code = WriteAll(fd, static_cast<const char*>(data), size);
    // On the disk before it takes the name: after a power cut the name holds the old bytes or
    // the new ones, never an empty file.
    if (!code && g_calls->fsync(fd) != 0)
        code = errno ? errno : EIO;
    if (g_calls->close(fd) != 0 && !code)
        code = errno ? errno : EIO;
    if (code)
        ::unlink(made->c_str());
    return code;
}

// The folder's entry of a name just given, on the disk as far as the folder can be synced.  The
// file has its name and its bytes by then: a folder that cannot be opened or synced does not undo
// the write (the entry reaches the disk with the file system's own next write of the folder).
void SyncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    g_calls->fsync(fd);
    ::close(fd);
}

// Gives the new file the name: over the old file (replace), or only where no file is, EEXIST
// otherwise; then syncs the folder.  The new file is removed when it did not take the name.
int PutInPlace(const std::string& made, const std::string& path, bool replace)
{
    int code = 0;
    if (replace) {
        if (g_calls->rename(made.c_str(), path.c_str()) != 0)
            code = errno ? errno : EIO;
    } else if (g_calls->link(made.c_str(), path.c_str()) != 0) {
        code = errno ? errno : EIO;
        // A file system without hard links may still move a file to a name no file has.
        if (code == EPERM || code == EOPNOTSUPP) {
            if (renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
                SyncFolderOf(path);
                return 0;
            }
            if (errno == EEXIST)
                code = EEXIST;
        }
    }
    // A link leaves the new file's own name behind.
    if (code || !replace)
        ::unlink(made.c_str());
    if (code)
        return code;
    SyncFolderOf(path);
    return 0;
}

}  // namespace

void SetWholeFileCalls(const WholeFileCalls* calls)
{
    g_calls = calls ? calls : &kSystemCalls;
}

namespace {

// The result of a failed write, with its message in *error (when given).
WholeFileResult Failed(const std::string& path, int code, std::string* error)
{
    if (error)
        *error = Failure(path, code);
    return WholeFileResult::Failed;
}

// What a path and bytes asked to be written lack: 0, or the error.
int RequestError(const std::string& path, const void* data, std::size_t size)
{
    if (path.empty())
        return ENOENT;
    return !data && size > 0 ? EINVAL : 0;
}

}  // namespace

WholeFileResult WriteFileWhole(const char* path, const void* data, std::size_t size, std::string* error)
{
    const std::string shown = path ? path : "";
    if (int code = RequestError(shown, data, size))
        return Failed(shown, code, error);
    const std::string target = Target(path);
    OldFile old;
    if (int code = LookAtOld(target.c_str(), data, size, &old))
        return Failed(shown, code, error);
    if (old.same)
        return WholeFileResult::Unchanged;
    // A file the person may not write stays as it is, though the folder would let a rename
    // replace it (the superuser may write anything).
    if (old.exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return Failed(shown, errno, error);
    std::string made;
    int code = WriteNewFile(target, old.exists ? &old.info : nullptr, data, size, &made);
    if (!code)
        code = PutInPlace(made, target, true);
    return code ? Failed(shown, code, error) : WholeFileResult::Written;
}

WholeFileResult WriteNewFileWhole(const char* path, const void* data, std::size_t size, std::string* error)
{
    const std::string shown = path ? path : "";
    if (int code = RequestError(shown, data, size))
        return Failed(shown, code, error);
    std::string made;
    int code = WriteNewFile(shown, nullptr, data, size, &made);
    if (!code)
        code = PutInPlace(made, shown, false);
    if (code == EEXIST)
        return WholeFileResult::Taken;
    return code ? Failed(shown, code, error) : WholeFileResult::Written;
}

// ---- FolderLock ------------------------------------------------------------------------------

FolderLock::FolderLock(const char* folder)
{
    if (!folder || !folder[0])
        return;
    fd_ = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    int result;
    while ((result = flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FolderLock::~FolderLock()
{
    // Closing the folder releases the lock.
    if (fd_ >= 0)
        ::close(fd_);
}

// ---- WholeFile -------------------------------------------------------------------------------

WholeFile::WholeFile(const char* path) : File(&name_), name_(path ? path : "")
{
}

int WholeFile::openWrite(int, int, int)
{
    bytes_.clear();
    position_ = 0;
    error_.clear();
    open_ = !name_.isEmpty();
    return open_ ? 0 : 1;
}

int WholeFile::openRead(int)
{
    return 1;
}

int WholeFile::openAppend(int)
{
    return -1;
}

int WholeFile::openReadWrite(int, int, int)
{
    return 1;
}

void WholeFile::close()
{
    open_ = false;
}

int WholeFile::size()
{
    return open_ ? static_cast<int>(std::min<std::size_t>(bytes_.size(), INT_MAX)) : 0;
}

int WholeFile::tell()
{
    return open_ && position_ <= INT_MAX ? static_cast<int>(position_) : -1;
}

int WholeFile::seek(int n)
{
    const long long target = static_cast<long long>(markedBase()) + n;
    if (!open_ || target < 0)
        return -1;
    position_ = static_cast<std::size_t>(target);
    return 0;
}

int WholeFile::write(const void* buffer, int n)
{
    if (!open_ || !buffer || n <= 0)
        return 0;
    if (position_ > bytes_.size())
        bytes_.resize(position_, '\0');
    bytes_.replace(position_, std::min<std::size_t>(static_cast<std::size_t>(n), bytes_.size() - position_),
                   static_cast<const char*>(buffer), static_cast<std::size_t>(n));
    position_ += static_cast<std::size_t>(n);
    return n;
}

int WholeFile::read(void*, int)
{
    return 0;
}

int WholeFile::commit()
{
    error_.clear();
    return WriteFileWhole(name_.cStr(), bytes_, &error_) == WholeFileResult::Failed ? -1 : 0;
}
