/*
 * Reads bytes, characters and tokens from a caller's memory or from a file, whichever the
 * constructor was given. Reading methods take the single pushed-back byte first, then go on at
 * position_ in memory or at the file's own position. more() is the end test the others share, and
 * readToken is built from more(), readChar and unread. MemoryBlock is independent of this: a
 * malloc buffer that owns its bytes and can be resized.
 */
#include "core/File.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/errors.h"

// The memory is not copied, so it must outlive this object.
ByteSource::ByteSource(const void* data, int size)
{
    if (!data)
        ThrowOutOfMemory();
    data_ = static_cast<const unsigned char*>(data);
    size_ = size > 0 ? size : 0;
}

ByteSource::ByteSource(const char* path)
{
    if (!path)
        ThrowOutOfMemory();
    name_ = FilePath(path, false);
    // The File keeps only a pointer to name_, which therefore has to stay in place as long as
    // file_ lives.
    file_ = new (std::nothrow) File(&name_);
    if (!file_)
        ThrowOutOfMemory();
    file_->openRead(512000);  // callers test more() at once
}

ByteSource::~ByteSource()
{
    if (file_) {
        file_->close();
        delete file_;
    }
}

bool ByteSource::more() const
{
    int pushed = pushBack_ >= 0 ? 1 : 0;
    // A pushed-back byte counts as unread: at position_ 5 of size_ 5 the test is 4 < 5, so there
    // is more.
    if (data_)
        return position_ - pushed < size_;
    if (file_ && file_->isOpen())
        return pushed > 0 || (!fileEnded_ && file_->tell() < file_->size());
    return false;
}

int ByteSource::read(void* buffer, int n)
{
    if (!buffer || n <= 0 || !more())
        return 0;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    int k = pushBack_ >= 0 ? 1 : 0;
    if (data_) {
        // The pushed-back byte comes on top of what remains.
        int available = size_ - position_ + k;
        // With size_ 10, position_ 8 and a pushed byte, 3 are available: a request for 5 yields
        // the pushed byte plus two copied ones.
        if (n > available)
            n = available;
        if (k)
            out[0] = static_cast<unsigned char>(pushBack_);
        int copied = n - k;
        if (copied > 0) {
            std::memcpy(out + k, data_ + position_, static_cast<size_t>(copied));
            position_ += copied;
        }
        pushBack_ = -1;
        return n;
    }
    if (!file_)
        return 0;
    if (k)
        out[0] = static_cast<unsigned char>(pushBack_);
    pushBack_ = -1;
    if (n - k <= 0)
        return k;
    int got = file_->read(out + k, n - k);
    // A short count marks the end, so more() turns false whatever size() says.
    if (got < n - k)
        fileEnded_ = true;
    return k + got;
}

char ByteSource::readChar()
{
    if (pushBack_ >= 0) {
        char c = static_cast<char>(pushBack_);
        pushBack_ = -1;
        return c;
    }
    if (!more())
        return 0;
    if (data_)
        return static_cast<char>(data_[position_++]);
    char c = 0;
    if (file_->readByte(&c) != 0)
        fileEnded_ = true;  // the file is shorter than it said: stop here
    return c;
}

void ByteSource::unread(int c)
{
    // The mask keeps the byte in 0..255, apart from the -1 that means none; a second unread
    // replaces the first.
    pushBack_ = c & 0xff;
}

void ByteSource::skip(int n)
{
    for (int i = 0; i < n && more(); ++i)
        readChar();
}

int ByteSource::tell() const
{
    int pushed = pushBack_ >= 0 ? 1 : 0;
    if (data_)
        return position_ - pushed;
    if (file_)
        return file_->tell() - pushed;
    return 0;
}

int ByteSource::seek(int p)
{
    // The pushed-back byte belongs to the old position.
    pushBack_ = -1;
    if (data_) {
        position_ = p >= size_ ? size_ : p <= 0 ? 0 : p;
        return 0;
    }
    if (file_) {
        fileEnded_ = false;
        return file_->seek(p);
    }
    return 0;
}

namespace {

bool IsTokenBreak(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0;
}

}  // namespace

int ByteSource::readToken(char* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    buffer[0] = 0;
    while (more()) {
        char c = readChar();
        if (!IsTokenBreak(c)) {
            unread(static_cast<unsigned char>(c));
            break;
        }
    }
    if (!more())
        return 0;
    int stored = 0;
    while (more()) {
        char c = readChar();
        if (IsTokenBreak(c)) {
            // The break stays unread for the next caller.
            unread(static_cast<unsigned char>(c));
            break;
        }
        if (stored < capacity - 1)
            buffer[stored++] = c;  // an over-long token is read to its end and cut
    }
    buffer[stored] = 0;
    return 0;
}

// ---- MemoryBlock --------------------------------------------------------------------------

MemoryBlock::MemoryBlock(unsigned n)
{
    // malloc(0) may return null, which would look like a failure.
    data_ = static_cast<unsigned char*>(std::malloc(n ? n : 1));
    if (!data_)
        ThrowOutOfMemory();
    size_ = n;
}

MemoryBlock::~MemoryBlock()
{
    std::free(data_);
}

void MemoryBlock::resize(unsigned n)
{
    if (!data_) {
        data_ = static_cast<unsigned char*>(std::malloc(n ? n : 1));
        if (data_)
            size_ = n;
    } else if (size_ < n) {
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(data_, n));
        if (grown) {
            data_ = grown;
            size_ = n;
        } else {
            // A failed realloc leaves the old block allocated, so it is freed before the throw.
            std::free(data_);
            data_ = nullptr;
            size_ = 0;
        }
    } else {
        // Shrinking keeps the allocation and only lowers size_.
        size_ = n;
    }
    if (!data_)
        ThrowOutOfMemory();
}
