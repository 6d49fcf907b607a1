/*
 * Reads and writes scene text in a block of host memory, whose handle stays locked while attached.
 * Reading copies one line at a time into readLine_ and takes tokens from there, while raw reads
 * copy straight from inOffset_. Writing calls ensureRoom, which may resize the handle and so renew
 * the pointers into it, and then put. endStream closes the text with a marker line and a zero
 * byte, both of which the reading side leaves out.
 */
#include "scene/SceneHandleStream.h"

#include <algorithm>
#include <cstring>

#include "core/errors.h"

SceneHandleStream::SceneHandleStream(SceneRecord* root)
    : SceneStream(root, false),
      inHandle_(nullptr),
      inData_(nullptr),
      inSize_(0),
      inOffset_(0),
      inStart_(0),
      readCursor_(nullptr),
      outHandle_(nullptr),
      outData_(nullptr),
      writePtr_(nullptr),
      outFree_(0),
      growStep_(0)
{
    readLine_[0] = 0;
}

SceneHandleStream::~SceneHandleStream()
{
    // Only the lock is released; the handle itself is not disposed of here.
    if (inHandle_ && inData_)
        HostUnlockHandle(inHandle_);
    if (outHandle_ && outData_)
        HostUnlockHandle(outHandle_);
}

int SceneHandleStream::attachInput(PF_Handle handle, int offset)
{
    if (inHandle_ && inData_)
        HostUnlockHandle(inHandle_);
    inHandle_ = handle;
    inData_ = handle ? static_cast<const char*>(HostLockHandle(handle)) : nullptr;
    inSize_ = inData_ ? HostHandleSize(handle) : 0;
    if (inSize_ < 0)
        inSize_ = 0;
    if (offset < 0)
        offset = 0;
    inOffset_ = offset < inSize_ ? offset : inSize_;
    inStart_ = inOffset_;
    // The zero byte that closes the text is not part of it.
    if (inSize_ > inOffset_ && inData_[inSize_ - 1] == 0)
        --inSize_;
    readCursor_ = nullptr;
    return 0;
}

int SceneHandleStream::attachOutput(PF_Handle handle, int offset)
{
    if (outHandle_ && outData_)
        HostUnlockHandle(outHandle_);
    outHandle_ = handle;
    outData_ = handle ? static_cast<char*>(HostLockHandle(handle)) : nullptr;
    int size = outData_ ? HostHandleSize(handle) : 0;
    if (offset < 0)
        offset = 0;
    if (offset > size)
        offset = size;
    writePtr_ = outData_ ? outData_ + offset : nullptr;
    outFree_ = size - offset;
    // The room free at attach is the smallest growth step, so a handle must come with some free
    // room to be able to grow.
    growStep_ = size - offset;
    return 0;
}

bool SceneHandleStream::hasInput()
{
    // inOffset_ lies after the line already fetched, so tokens still unread in readLine_ do not
    // count.
    return inData_ != nullptr && inOffset_ < inSize_;
}

bool SceneHandleStream::hasOutput()
{
    return outHandle_ != nullptr;
}

int SceneHandleStream::position()
{
    return inOffset_ - inStart_;
}

bool SceneHandleStream::readNextLine()
{
    while (inData_ && inOffset_ < inSize_) {
        int n = 0;
        // A longer line comes in pieces of kSceneLineCapacity - 1 characters. When the cut falls
        // right before the line feed, the next pass takes that as an empty line and skips it.
        while (inOffset_ < inSize_ && inData_[inOffset_] != '\n' && n < kSceneLineCapacity - 1) {
            readLine_[n++] = inData_[inOffset_++];
        }
        if (inOffset_ < inSize_ && inData_[inOffset_] == '\n' && n < kSceneLineCapacity - 1)
            ++inOffset_;  // the line feed that ends the line
        readLine_[n] = 0;
        if (n == 0)
            continue;  // empty lines are skipped
        readCursor_ = readLine_;
        return true;
    }
    readCursor_ = nullptr;
    return false;
}

int SceneHandleStream::readToken(char* buffer, int capacity)
{
    if (readLineToken(&readCursor_, buffer, capacity, true, [this] { return readNextLine(); }) != kSceneOk)
        return kSceneEnd;
    if (capacity > 0 && strcmp(buffer, kEndOfStreamToken) == 0) {
        // Text after the end marker is given up, so hasInput() turns false and later token reads
        // end too.
        inOffset_ = inSize_;
        readCursor_ = nullptr;
        return kSceneEnd;
    }
    return kSceneOk;
}

int SceneHandleStream::readBytes(void* data, int n)
{
    // With fewer than n bytes left, nothing is copied or consumed. The bytes start after the
    // fetched line, even if some of its tokens are unread.
    if (!inData_ || n < 0 || inSize_ - inOffset_ < n)
        return kSceneEnd;
    memcpy(data, inData_ + inOffset_, n);
    inOffset_ += n;
    return kSceneOk;
}

void SceneHandleStream::ensureRoom(int n)
{
    if (!outHandle_)
        ThrowOutOfMemory();
    while (n > outFree_) {
        if (growStep_ <= 0)
            ThrowOutOfMemory();
        int used = bytesUsed();
        int size = HostHandleSize(outHandle_);
        HostUnlockHandle(outHandle_);
        // Cleared while unlocked, so that a throw below does not make the destructor unlock the
        // handle a second time.
        outData_ = nullptr;
        writePtr_ = nullptr;
        // At least the step, and at least double: a resize copies the whole handle, so a long
        // text grown by a fixed step would be copied over and over (endStream trims the rest).
        const long long needed = (long long)used + n, kMost = 0x7fffffff;
        // With a size of 4,096, 4,090 used, a step of 1,000 and 20 bytes to write, the choices are
        // 5,096, 8,192 and 4,110; 8,192 is taken and leaves 4,102 free.
        long long newSize = std::max({(long long)size + growStep_, 2LL * size, needed});
        if (newSize > kMost)
            newSize = kMost;
        if (needed > kMost || HostResizeHandle(static_cast<int>(newSize), &outHandle_) != 0)
            ThrowOutOfMemory();
        outData_ = static_cast<char*>(HostLockHandle(outHandle_));
        if (!outData_)
            ThrowOutOfMemory();
        writePtr_ = outData_ + used;
        outFree_ = HostHandleSize(outHandle_) - used;
    }
}

void SceneHandleStream::put(const char* data, int n)
{
    memcpy(writePtr_, data, n);
    writePtr_ += n;
    outFree_ -= n;
}

int SceneHandleStream::writeLine()
{
    if (!outHandle_)
        return -1;
    int spaces = depth();
    int length = lineLength();
    // The whole line is reserved at once, since put does not check for room.
    ensureRoom(spaces + length + 1);
    for (int i = 0; i < spaces; ++i)
        put(" ", 1);
    put(line_, length);
    put("\n", 1);
    return 0;
}

int SceneHandleStream::writeBytes(const void* data, int n)
{
    if (!outHandle_ || n < 0)
        return -1;
    ensureRoom(n);
    put(static_cast<const char*>(data), n);
    return 0;
}

int SceneHandleStream::endStream()
{
    if (!outHandle_)
        return -1;
    formatLine("%s", kEndOfStreamToken);
    writeLine();
    int used = bytesUsed();
    HostUnlockHandle(outHandle_);
    outData_ = nullptr;
    writePtr_ = nullptr;
    // The extra byte is for the closing zero: 500 bytes of text make a handle of 501. writePtr_
    // ends up on that zero, so a later write replaces it.
    if (HostResizeHandle(used + 1, &outHandle_) != 0)
        ThrowOutOfMemory();
    outData_ = static_cast<char*>(HostLockHandle(outHandle_));
    if (!outData_)
        ThrowOutOfMemory();
    outData_[used] = 0;
    writePtr_ = outData_ + used;
    outFree_ = 1;
    return 0;
}
