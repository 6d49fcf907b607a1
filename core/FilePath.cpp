#include "core/FilePath.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads an integer the way "%d" does (leading white space, a sign, digits);
// answers the position after it, or null when no integer is there.  The value
// itself is not needed, so a number too large for int is still a number.
const char* SkipInteger(const char* p)
{
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return nullptr;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// True when text begins with "<int>,<int>".
bool BeginsWithReference(const char* text)
{
    const char* p = SkipInteger(text);
    if (!p || *p != ',')
        return false;
    return SkipInteger(p + 1) != nullptr;
}

// Copies the last kMaxLength characters of s[0..end) (all of them when fewer).
void CopyTail(char* out, const char* s, size_t end)
{
    size_t start = end > FilePath::kMaxLength ? end - FilePath::kMaxLength : 0;
    std::memcpy(out, s + start, end - start);
    out[end - start] = 0;
}

// At most n characters of text (its last ones with fromEnd, else its first)
// and a NUL into buffer; an empty text when n is not positive.
void CopyAtMost(char* buffer, int n, const char* text, bool fromEnd)
{
    if (!buffer)
        return;
    if (n <= 0) {
        buffer[0] = 0;
        return;
    }
    size_t length = std::strlen(text);
    size_t keep = static_cast<size_t>(n) < length ? static_cast<size_t>(n) : length;
    std::memcpy(buffer, fromEnd ? text + length - keep : text, keep);
    buffer[keep] = 0;
}

}  // namespace

FilePath::FilePath(const char* s, int, int)
{
    set(s);
}

FilePath::FilePath(const char* s, bool stripRef)
{
    if (stripRef)
        setStrippingRef(s);
    else
        set(s);
}

int FilePath::length() const
{
    return static_cast<int>(std::strlen(path_));
}

void FilePath::set(const char* s)
{
    if (!s) {
        path_[0] = 0;
        return;
    }
    // The source may overlap this buffer (a path set from its own tail).
    std::string copy(s);
    CopyTail(path_, copy.c_str(), copy.size());
}

void FilePath::setStrippingRef(const char* s)
{
    if (!s || !s[0] || s[0] == ',') {
        path_[0] = 0;
        return;
    }
    std::string copy(s);
    size_t end = copy.size();
    int commas = 0;
    for (size_t i = copy.size(); i-- > 0;) {
        if (copy[i] != ',')
            continue;
        if (++commas == 2) {
            if (BeginsWithReference(copy.c_str() + i + 1))
                end = i;
            break;
        }
    }
    CopyTail(path_, copy.c_str(), end);
}

bool FilePath::child(FilePath& out, const char* name) const
{
    out = *this;
    out.append(name);
    return true;
}

void FilePath::append(const char* name)
{
    std::string joined(path_);
    joined += kPathSeparator;
    if (name)
        joined += name;
    set(joined.c_str());
}

void FilePath::appendFileName(const FilePath& other)
{
    const char* slash = std::strrchr(other.path_, kPathSeparator);
    append(slash ? slash + 1 : other.path_);
}

int FilePath::stripFileName()
{
    char* slash = std::strrchr(path_, kPathSeparator);
    if (!slash) {
        path_[0] = 0;
        return 0;
    }
    int folderLength = static_cast<int>(slash - path_) + 1;
    *slash = 0;
    return folderLength;
}

void FilePath::tail(char* buffer, int n) const
{
    CopyAtMost(buffer, n, path_, true);
}

void FilePath::fileName(char* buffer, int n) const
{
    const char* slash = std::strrchr(path_, kPathSeparator);
    CopyAtMost(buffer, n, slash ? slash + 1 : path_, false);
}

void FilePath::fileName(const char* path, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = 0;
    if (!path)
        return;
    const char* slash = std::strrchr(path, kPathSeparator);
    const char* name = slash ? slash + 1 : path;
    size_t length = std::strlen(name);
    size_t keep = static_cast<size_t>(size - 1) < length ? static_cast<size_t>(size - 1) : length;
    std::memcpy(buffer, name, keep);
    buffer[keep] = 0;
}

bool FilePath::equals(const FilePath& other) const
{
    const size_t kCompared = 255;
    size_t a = std::strlen(path_);
    size_t b = std::strlen(other.path_);
    const char* pa = path_ + (a > kCompared ? a - kCompared : 0);
    const char* pb = other.path_ + (b > kCompared ? b - kCompared : 0);
    return std::strcmp(pa, pb) == 0;
}

int FilePath::deleteFile() const
{
    if (!path_[0])
        return 0;
    struct stat info;
    if (lstat(path_, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
    if (S_ISDIR(info.st_mode))
        return -1;  // not a file: it stays
    if (unlink(path_) == 0 || errno == ENOENT)
        return 0;
    return -1;
}

int FilePath::moveTo(const FilePath& newPath) const
{
    if (!path_[0] || !newPath.path_[0])
        return -1;
    // Never replace an existing target.
    if (renameat2(AT_FDCWD, path_, AT_FDCWD, newPath.path_, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the no-replace rename: test, then rename.
    struct stat info;
    if (lstat(newPath.path_, &info) == 0 || errno != ENOENT)
        return -1;
    return std::rename(path_, newPath.path_) == 0 ? 0 : -1;
}
