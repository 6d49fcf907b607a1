/*
 * Wraps a POSIX file descriptor with opening, positioning, reading and writing, and adds
 * big-endian values and byte-order conversion. The open methods pass their flags to openWith,
 * which sets fd_; positioning and transfers test fd_ first and give up when it is negative. Typed
 * values are split into bytes or joined from them by shifts and pass through write and read, so
 * they do not depend on the host's order. The functions at the end swap values that are already in
 * memory.
 */
#include "core/File.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

File::File()
{
    reset();
}

File::File(const FilePath* path)
{
    reset();
    // Only the pointer is kept, so the path must live until the last open.
    path_ = path;
}

File::~File()
{
    close();
}

void File::reset()
{
    // The descriptor is not closed here, so reset is for a File that holds none.
    fd_ = -1;
    path_ = nullptr;
    base_ = 0;
}

int File::openWith(int flags, bool mustBeFile)
{
    close();
    if (!path_ || !path_->cStr()[0])
        return -1;
    // Non-blocking while opening, so that a named pipe cannot hold the open.
    int fd = ::open(path_->cStr(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return -1;
    struct stat info;
    // A directory can be opened for reading, so it has to be refused here.
    if (fstat(fd, &info) != 0 || (mustBeFile && S_ISDIR(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    int status = fcntl(fd, F_GETFL);
    // From here on reads and writes must wait; non-blocking ones could fail with EAGAIN, which
    // ends TransferAll early.
    if (status != -1)
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    fd_ = fd;
    return 0;
}

int File::openRead(int)
{
    return openWith(O_RDONLY, true) == 0 ? 0 : 1;
}

int File::openAppend(int)
{
    // Without O_CREAT the file must exist already.
    if (openWith(O_WRONLY, true) != 0)
        return -1;
    if (lseek(fd_, 0, SEEK_END) < 0) {
        close();
        return -1;
    }
    return 0;
}

int File::openWrite(int, int, int)
{
    return openWith(O_WRONLY | O_CREAT | O_TRUNC, true) == 0 ? 0 : 1;
}

int File::openReadWrite(int, int, int)
{
    return openWith(O_RDWR | O_CREAT, true) == 0 ? 0 : 1;
}

void File::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

int File::size()
{
    if (fd_ < 0)
        return 0;
    struct stat info;
    if (fstat(fd_, &info) != 0)
        return 0;
    return static_cast<int>(static_cast<unsigned>(static_cast<unsigned long long>(info.st_size) & 0xffffffffu));
}

int File::markBase()
{
    int position = tell();
    if (position < 0)
        return -1;
    base_ = position;
    return 0;
}

int File::tell()
{
    if (fd_ < 0)
        return -1;
    off_t position = lseek(fd_, 0, SEEK_CUR);
    if (position < 0 || position > INT_MAX)
        return -1;
    return static_cast<int>(position);
}

int File::seek(int n)
{
    if (fd_ < 0)
        return -1;
    // Positions are relative to base_, while tell() is absolute: after markBase at 100, seek(20)
    // goes to 120. The wide sum cannot overflow.
    long long target = static_cast<long long>(base_) + n;
    if (target < 0)
        return -1;
    return lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0 ? -1 : 0;
}

namespace {

// Moves n bytes with io (read or write), going on after interruptions and
// short transfers; the count moved before an error or the end.
template <class Byte, class Io>
int TransferAll(int fd, Byte* p, int n, Io io)
{
    int done = 0;
    while (done < n) {
        ssize_t moved = io(fd, p + done, static_cast<size_t>(n - done));
        if (moved < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file; a returned count below n therefore tells of an end or an
        // error.
        if (moved <= 0)
            break;
        done += static_cast<int>(moved);
    }
    return done;
}

}  // namespace

int File::write(const void* buffer, int n)
{
    if (fd_ < 0 || !buffer || n <= 0)
        return 0;
    return TransferAll(fd_, static_cast<const char*>(buffer), n, ::write);
}

int File::read(void* buffer, int n)
{
    if (fd_ < 0 || !buffer || n <= 0)
        return 0;
    return TransferAll(fd_, static_cast<char*>(buffer), n, ::read);
}

int File::readLine(char* buffer, int n)
{
    if (!buffer)
        return 0;
    int stored = 0;
    char c;
    while (stored < n && read(&c, 1) == 1) {
        if (c == '\n' || c == '\r') {
            // Breaks before the first character are skipped, so CR LF ends one line and empty
            // lines vanish; for a positive n a result of 0 thus means that no more text came.
            if (stored > 0)
                break;
            continue;
        }
        buffer[stored++] = c;
    }
    // With a full line stored is n, so buffer needs n + 1 bytes; the rest of the line comes with
    // the next call.
    buffer[stored] = 0;
    return stored;
}

// ---- Big-endian values --------------------------------------------------------------------

int File::writeByte(int v)
{
    unsigned char b = static_cast<unsigned char>(v & 0xff);
    write(&b, 1);
    return 0;
}

int File::writeUByte(unsigned v)
{
    unsigned char b = static_cast<unsigned char>(v & 0xffu);
    write(&b, 1);
    return 0;
}

int File::writeInt16BE(int v)
{
    unsigned u = static_cast<unsigned>(v);
    // -2 is written as FF FE; higher bits are dropped.
    unsigned char b[2] = {static_cast<unsigned char>((u >> 8) & 0xff), static_cast<unsigned char>(u & 0xff)};
    write(b, 2);
    return 0;
}

int File::writeInt32BE(int v)
{
    unsigned u = static_cast<unsigned>(v);
    unsigned char b[4] = {static_cast<unsigned char>(u >> 24), static_cast<unsigned char>((u >> 16) & 0xff),
                          static_cast<unsigned char>((u >> 8) & 0xff), static_cast<unsigned char>(u & 0xff)};
    write(b, 4);
    return 0;
}

int File::writeFloatBE(float f)
{
    unsigned u;
    static_assert(sizeof u == sizeof f, "IEEE single precision");
    // Copying the bits avoids a pointer cast that breaks the aliasing rules: 1.0 is written as 3F
    // 80 00 00.
    std::memcpy(&u, &f, sizeof u);
    return writeInt32BE(static_cast<int>(u));
}

int File::readBigEndian(unsigned char* bytes, int n)
{
    // Missing bytes read as zero: when only 01 02 of four arrive, the callers still store
    // 0x01020000 and return -1.
    std::memset(bytes, 0, static_cast<size_t>(n));
    return read(bytes, n) == n ? 0 : -1;
}

int File::readByte(char* out)
{
    unsigned char b;
    int result = readBigEndian(&b, 1);
    if (out)
        *out = static_cast<char>(b);
    return result;
}

int File::readByte(unsigned char* out)
{
    unsigned char b;
    int result = readBigEndian(&b, 1);
    if (out)
        *out = b;
    return result;
}

int File::readBool(int* out)
{
    unsigned char b;
    int result = readBigEndian(&b, 1);
    if (out)
        *out = b != 0 ? 1 : 0;
    return result;
}

int File::readBool(bool* out)
{
    unsigned char b;
    int result = readBigEndian(&b, 1);
    if (out)
        *out = b != 0;
    return result;
}

int File::readInt16BE(unsigned short* out)
{
    unsigned char b[2];
    int result = readBigEndian(b, 2);
    if (out)
        *out = static_cast<unsigned short>((b[0] << 8) | b[1]);
    return result;
}

int File::readInt16BE(short* out)
{
    unsigned short u;
    int result = readInt16BE(&u);
    if (out)
        *out = static_cast<short>(u);
    return result;
}

int File::readInt32BE(unsigned* out)
{
    unsigned char b[4];
    int result = readBigEndian(b, 4);
    // The cast comes before the shift, as a byte of 128 or more would otherwise reach the sign bit
    // of int.
    if (out)
        *out = (static_cast<unsigned>(b[0]) << 24) | (static_cast<unsigned>(b[1]) << 16) |
               (static_cast<unsigned>(b[2]) << 8) | b[3];
    return result;
}

int File::readInt32BE(int* out)
{
    unsigned u;
    int result = readInt32BE(&u);
    if (out)
        *out = static_cast<int>(u);
    return result;
}

int File::readFloatBE(float* out)
{
    unsigned u;
    int result = readInt32BE(&u);
    if (out)
        std::memcpy(out, &u, sizeof u);
    return result;
}

// ---- Byte order ---------------------------------------------------------------------------

namespace {

unsigned short Swap16(unsigned short v)
{
    return static_cast<unsigned short>(((v & 0xffu) << 8) | (v >> 8));
}

unsigned Swap32(unsigned v)
{
    // 0x11223344 becomes 0x44332211.
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

}  // namespace

unsigned short OrderedUInt16(int fileOrder, int hostOrder, unsigned short v)
{
    // The order codes are only compared with each other, so two different values mean a swap
    // whatever they are.
    return fileOrder != hostOrder ? Swap16(v) : v;
}

short OrderedInt16(int fileOrder, int hostOrder, short v)
{
    // Swapping as unsigned keeps copies of the sign bit out of the right shift.
    return static_cast<short>(OrderedUInt16(fileOrder, hostOrder, static_cast<unsigned short>(v)));
}

unsigned OrderedUInt32(int fileOrder, int hostOrder, unsigned v)
{
    return fileOrder != hostOrder ? Swap32(v) : v;
}

int OrderedInt32(int fileOrder, int hostOrder, int v)
{
    return static_cast<int>(OrderedUInt32(fileOrder, hostOrder, static_cast<unsigned>(v)));
}

// Converts in place, so a second call with the same two differing orders would undo the first.
short FixOrderInt16(int fileOrder, int hostOrder, short* p)
{
    *p = OrderedInt16(fileOrder, hostOrder, *p);
    return *p;
}

unsigned short FixOrderUInt16(int fileOrder, int hostOrder, unsigned short* p)
{
    *p = OrderedUInt16(fileOrder, hostOrder, *p);
    return *p;
}

int FixOrderInt32(int fileOrder, int hostOrder, int* p)
{
    *p = OrderedInt32(fileOrder, hostOrder, *p);
    return *p;
}

unsigned FixOrderUInt32(int fileOrder, int hostOrder, unsigned* p)
{
    *p = OrderedUInt32(fileOrder, hostOrder, *p);
    return *p;
}

int FixOrderUInt16LowNibble(int fileOrder, int hostOrder, unsigned short* p)
{
    // The whole value is swapped in *p, but only its low four bits are returned: 0x3412 becomes
    // 0x1234 and gives 4.
    return FixOrderUInt16(fileOrder, hostOrder, p) & 0xf;
}
