// Files and folder searches of the headless Win32 layer.
#include "platform/win/win_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/win/special_folders.h"

namespace {

// Maps Win32 file and search calls onto POSIX descriptors and folder listings. A handle is the
// address of a heap object recorded in one of two sets, Handles() for open files and Searches()
// for folder searches. Calls that take a handle look it up in their set before casting it, so a
// closed handle or one of the other kind is refused instead of dereferenced. FindFirstFileA
// collects its matches up front, and FindNextFileA then steps through that stored list. POSIX
// errors reach the caller through ErrnoToError and SetLastError.
struct FileHandle {
    int fd;
};

// Holds the matches as they were when the search began, so later changes in the folder do not
// show. next is the index FindNextFileA hands out next.
struct Search {
    std::vector<WIN32_FIND_DATAA> found;
    std::size_t next = 0;
};

// Live file handles. CloseHandle erases the entry, so closing the same handle twice fails the
// second time.
std::set<void*>& Handles()
{
    static std::set<void*> handles;
    return handles;
}

std::set<void*>& Searches()
{
    static std::set<void*> searches;
    return searches;
}

// Codes without a case of their own, such as EMFILE, come out as ERROR_INVALID_PARAMETER.
DWORD ErrnoToError(int e)
{
    switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_PARAMETER;
    }
}

// Scans once, remembering the last '*' (star) and where its run ends in the name (mark). On a
// mismatch that run grows by one character and matching resumes after the star. With "*ab" and
// "aab", 'b' fails against the second 'a', the run becomes "a", and the rest matches "ab".
bool Matches(const char* pattern, const char* name)
{
    // '*' any run, '?' one character; "*.*" also matches names without a dot, as on Windows.
    if (std::strcmp(pattern, "*.*") == 0)
        return true;
    const char* p = pattern;
    const char* n = name;
    const char* star = nullptr;
    const char* mark = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            mark = n;
        } else if (*p == '?' ||
                   std::tolower(static_cast<unsigned char>(*p)) == std::tolower(static_cast<unsigned char>(*n))) {
            ++p;
            ++n;
        } else if (star) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "a*" accepts "a".
    while (*p == '*')
        ++p;
    return *p == '\0';
}

}  // namespace

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition, DWORD, HANDLE)
{
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int flags = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    // Creating with read access alone is widened to read and write: CREATE_ALWAYS would otherwise
    // combine O_TRUNC with O_RDONLY, whose result POSIX leaves undefined.
    if ((flags & O_CREAT) && (flags & O_ACCMODE) == O_RDONLY)
        flags = (flags & ~O_ACCMODE) | O_RDWR;
    const int fd = open(path, flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetLastError(ErrnoToError(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto* handle = new FileHandle{fd};
    Handles().insert(handle);
    SetLastError(ERROR_SUCCESS);
    return handle;
}

// Repeats short reads until count bytes or the end of the file. Reaching the end is a success:
// asking for 16 bytes of a 10-byte file returns TRUE with *read at 10, and the next call gives
// TRUE with 0.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, void*)
{
    if (read)
        *read = 0;
    if (!Handles().count(file) || (!buffer && count)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const int fd = static_cast<FileHandle*>(file)->fd;
    DWORD total = 0;
    while (total < count) {
        const ssize_t n = ::read(fd, static_cast<char*>(buffer) + total, count - total);
        // A signal interrupted the call before it moved data, so the same request is issued again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetLastError(ErrnoToError(errno));
            if (read)
                *read = total;
            return FALSE;
        }
        if (n == 0)
            break;
        total += static_cast<DWORD>(n);
    }
    if (read)
        *read = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, void*)
{
    if (written)
        *written = 0;
    if (!Handles().count(const_cast<void*>(file)) || (!buffer && count)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const int fd = static_cast<FileHandle*>(file)->fd;
    DWORD total = 0;
    // write may accept fewer bytes than asked; the loop continues at buffer + total.
    while (total < count) {
        const ssize_t n = ::write(fd, static_cast<const char*>(buffer) + total, count - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            SetLastError(ErrnoToError(errno));
            if (written)
                *written = total;
            return FALSE;
        }
        total += static_cast<DWORD>(n);
    }
    if (written)
        *written = total;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    if (!Handles().erase(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto* f = static_cast<FileHandle*>(handle);
    ::close(f->fd);
    delete f;
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD high)
{
    struct stat st;
    if (!Handles().count(file) || ::fstat(static_cast<FileHandle*>(file)->fd, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    // A file of 5368709120 bytes gives 1 here and 1073741824 as the return value.
    if (high)
        *high = static_cast<DWORD>(size >> 32);
    // A low half of 0xFFFFFFFF equals INVALID_FILE_SIZE; the cleared error lets a caller tell that
    // size from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

DWORD GetFileAttributesA(LPCSTR path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0) {
        SetLastError(path ? ErrnoToError(errno) : ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    if (access(path, W_OK) != 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL stands alone, returned when no other attribute is set.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string all = pattern;
    const std::size_t slash = all.rfind(kPathSeparator);
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : all.substr(0, slash));
    const std::string name = slash == std::string::npos ? all : all.substr(slash + 1);
    std::vector<dmxwin::FolderEntry> entries;
    if (!dmxwin::ListFolder(folder.c_str(), &entries)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::unique_ptr<Search> search(new Search);
    for (const dmxwin::FolderEntry& e : entries) {
        // cFileName holds MAX_PATH characters including the NUL, so longer names are left out.
        if (e.name.size() >= MAX_PATH || !Matches(name.c_str(), e.name.c_str()))
            continue;
        WIN32_FIND_DATAA d;
        std::memset(&d, 0, sizeof d);
        d.dwFileAttributes = e.kind == dmxwin::FolderEntry::Folder ? FILE_ATTRIBUTE_DIRECTORY
                                                                   : FILE_ATTRIBUTE_NORMAL;
        d.nFileSizeLow = static_cast<DWORD>(e.size & 0xffffffff);
        d.nFileSizeHigh = static_cast<DWORD>(static_cast<unsigned long long>(e.size) >> 32);
        std::memcpy(d.cFileName, e.name.c_str(), e.name.size() + 1);
        search->found.push_back(d);
    }
    if (search->found.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = search->found[0];
    search->next = 1;
    // Registered before release(), so the unique_ptr still owns the search if the insertion
    // throws. Afterwards FindClose must free it.
    Searches().insert(search.get());
    return search.release();
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data)
{
    if (!Searches().count(handle) || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto* search = static_cast<Search*>(handle);
    // next stays at the end, so further calls keep reporting ERROR_NO_MORE_FILES and leave *data
    // untouched.
    if (search->next >= search->found.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = search->found[search->next++];
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    if (!Searches().erase(handle))
        return FALSE;
    delete static_cast<Search*>(handle);
    return TRUE;
}
