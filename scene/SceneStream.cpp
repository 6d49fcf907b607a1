/*
 * Does the work the scene streams share: turning tokens into numbers, building the output line and
 * keeping the stack of records in progress. For reading, readBlock pushes a record and loops over
 * processNextCommand, which lets the top record read its command through the derived stream's
 * readToken. For writing, formatLine and appendLine fill line_, and writeLine sends it out. The
 * length of line_ is cached in length_, with -1 for unknown, so code that changes line_ must
 * update length_ too.
 */
#include "scene/SceneStream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/NumberText.h"
#include "scene/SceneRecord.h"

const char kEndOfStreamToken[] = "**EndOfStream**";

SceneStream::SceneStream(SceneRecord* root, bool referencesByIndex)
    : stack_(0, 12), length_(0), byIndex_(referencesByIndex)
{
    // Whole: lineLength() reads the buffer a word at a time.
    memset(line_, 0, sizeof line_);
    // The root lies at the bottom, so processNextCommand has a record to call before any block is
    // opened.
    stack_.append(root);
}

SceneStream::~SceneStream()
{
}

int SceneStream::writeHex(const void* data, int n)
{
    // Two digits per byte and the terminator must fit. The product is computed in long long
    // because doubling a large n could overflow an int.
    if (n < 0 || (long long)n * 2 + 1 > kSceneLineCapacity)
        return -1;
    static const char digits[] = "0123456789abcdef";
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    char* out = line_;
    for (int i = 0; i < n; ++i) {
        *out++ = digits[bytes[i] >> 4];
        *out++ = digits[bytes[i] & 15];
    }
    *out = 0;
    // Bytes 0x0f and 0xa0 give the text "0fa0" and length 4; no line feed is added.
    length_ = 2 * n;
    return 0;
}

int SceneStream::writeLog()
{
    return 0;
}

bool SceneStream::hasInput()
{
    return true;
}

bool SceneStream::hasOutput()
{
    return false;
}

int SceneStream::readDouble(double* value)
{
    char token[kSceneNumberTokenCapacity];
    // Input that ends where a value is due counts as kSceneBad, not kSceneEnd, since the command
    // is incomplete. The other number readers do the same.
    if (readToken(token, kSceneNumberTokenCapacity) != kSceneOk)
        return kSceneBad;
    return ParseDouble(token, value) ? kSceneOk : kSceneBad;
}

int SceneStream::readDouble3(double* values)
{
    // Values are stored as they are read, so a failure on the third leaves the first two already
    // changed.
    for (int i = 0; i < 3; ++i) {
        if (readDouble(&values[i]) != kSceneOk)
            return kSceneBad;
    }
    return kSceneOk;
}

int SceneStream::readDouble2(double* values)
{
    for (int i = 0; i < 2; ++i) {
        if (readDouble(&values[i]) != kSceneOk)
            return kSceneBad;
    }
    return kSceneOk;
}

int SceneStream::readFloats(float* values, int count)
{
    // A count other than 4 reads three values, so the array needs room for at least three.
    int n = count == 4 ? 4 : 3;
    char token[kSceneNumberTokenCapacity];
    for (int i = 0; i < n; ++i) {
        if (readToken(token, kSceneNumberTokenCapacity) != kSceneOk)
            return kSceneBad;
        if (sscanf(token, "%f", &values[i]) != 1)
            return kSceneBad;
    }
    return kSceneOk;
}

int SceneStream::readInt(int* value)
{
    char token[kSceneNumberTokenCapacity];
    if (readToken(token, kSceneNumberTokenCapacity) != kSceneOk)
        return kSceneBad;
    if (strcmp(token, "on") == 0) {
        *value = 1;
        return kSceneOk;
    }
    if (strcmp(token, "off") == 0) {
        *value = 0;
        return kSceneOk;
    }
    return sscanf(token, "%d", value) == 1 ? kSceneOk : kSceneBad;
}

int SceneStream::readULong(uint32_t* value)
{
    char token[kSceneNumberTokenCapacity];
    if (readToken(token, kSceneNumberTokenCapacity) != kSceneOk)
        return kSceneBad;
    unsigned long v = 0;
    if (sscanf(token, "%lu", &v) != 1)
        return kSceneBad;
    *value = static_cast<uint32_t>(v);
    return kSceneOk;
}

namespace {

// The length of the line (at most kSceneLineCapacity - 1), copying it to out
// on the way when out is not null: eight bytes at a time, the first zero found
// within its word, and the last few bytes one by one.  A copy writes whole
// words, up to 7 bytes past the line's end.
int ScanLine(const char* line, char* out)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the lowest byte of a word comes first");
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    int n = 0;
    for (; n + 8 <= kSceneLineCapacity - 1; n += 8) {
        uint64_t word;
        // Copied rather than read through a cast pointer, because line + n need not be aligned for
        // a 64-bit load.
        memcpy(&word, line + n, sizeof word);
        if (out)
            memcpy(out + n, &word, sizeof word);
        // The lowest flagged byte is the first zero (no borrow reaches it).
        const uint64_t zeros = (word - kOnes) & ~word & kHighs;
        // For "ab" and its terminator the lowest flag is bit 23, and 23 / 8 gives the length 2
        // within this word.
        if (zeros)
            return n + __builtin_ctzll(zeros) / 8;
    }
    // Fewer than eight characters are left before the last slot. This loop copies no terminator,
    // so whoever uses the copy must go by the returned length.
    for (; n < kSceneLineCapacity - 1 && line[n] != 0; ++n) {
        if (out)
            out[n] = line[n];
    }
    return n;
}

}  // namespace

int SceneStream::lineLength() const
{
    // An unknown length is scanned for on each call, as this const method does not store the
    // result.
    return length_ >= 0 ? length_ : ScanLine(line_, nullptr);
}

int SceneStream::copyLine(char* out) const
{
    return ScanLine(line_, out);
}

// The length is used as an index, so it must not be negative; one beyond the buffer is cut to the
// last slot.
int SceneStream::writeSlotLine(int length)
{
    // The slot is the line buffer, written by the caller: its text's kept length is gone.
    line_[length < kSceneLineCapacity ? length : kSceneLineCapacity - 1] = 0;
    length_ = -1;
    return writeLine();
}

int SceneStream::formatLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(line_, kSceneLineCapacity, format, args);
    va_end(args);
    // Measured again because vsnprintf returns the length the text would have had without being
    // cut.
    length_ = static_cast<int>(strlen(line_));
    return length_;
}

int SceneStream::appendLine(const char* format, ...)
{
    // From the kept end: a line built piece by piece is not scanned again for each piece.
    const int at = lineLength();
    va_list args;
    va_start(args, format);
    // The room left includes the terminator: on a full line it is 1, and the append adds nothing.
    vsnprintf(line_ + at, kSceneLineCapacity - at, format, args);
    va_end(args);
    length_ = at + static_cast<int>(strlen(line_ + at));
    return length_;
}

int SceneStream::pushCommandStack(SceneRecord* record)
{
    // A refused record is not on the stack, so the caller must not pop for it.
    if (stack_.count() >= kMaxCommandDepth)
        return kSceneBad;
    stack_.append(record);
    return kSceneOk;
}

void SceneStream::popCommandStack()
{
    if (stack_.count() > 0)
        stack_.setCount(stack_.count() - 1);
}

SceneRecord* SceneStream::topRecord()
{
    return stack_.count() > 0 ? stack_.fromTop(0) : nullptr;
}

int SceneStream::processNextCommand()
{
    if (stack_.count() == 0) {
        SetSceneError("Error processing command stack while loading scene.");
        return kSceneBad;
    }
    return stack_.fromTop(0)->processCommand(this);
}

// Reads commands until the depth is back at its starting value, the input ends, or a command
// fails. A watcher that reads on after failures keeps the loop going, and the return value is then
// the result of the last command run.
int SceneStream::readBlock(SceneRecord* record, SceneReadWatcher* watcher)
{
    const int outer = depth();
    if (pushCommandStack(record) != kSceneOk)
        return kSceneBad;
    const bool readOn = watcher && watcher->readsOnAfterFailure();
    int result = kSceneOk;
    for (int number = 0; depth() > outer && hasInput(); ++number) {
        if (watcher)
            watcher->beforeCommand(number);
        result = processNextCommand();
        if (watcher)
            watcher->afterCommand(result);
        if (result == kSceneEnd) {
            // The end marker finishes the block normally, so the caller sees success.
            result = kSceneOk;
            break;
        }
        if (result != kSceneOk && !readOn)
            break;
    }
    // The record was still open when the input ran out. After a failure that stopped the loop this
    // is not reported, since the failure is already the result.
    if (watcher && depth() > outer && !hasInput() && (result == kSceneOk || readOn))
        watcher->inputEndedInside(topRecord(), position());
    // A failure or early end can leave this record and inner ones on the stack; popping them gives
    // the caller back the depth it had.
    while (depth() > outer)
        popCommandStack();
    return result;
}

// Returns 1 with a token, or 0 with the buffer untouched when the line has no more. An empty pair
// of quotes is a token of length zero. A token too long for the buffer is cut but still consumed
// whole, so its tail is not taken for the next token.
int SceneStream::takeLineToken(char** cursor, char* buffer, int capacity, bool escapes)
{
    char* p = *cursor;
    int limit = capacity - 1;
    int n = 0;
    if (limit < 0)
        limit = 0;
    while (*p && IsWhitespace((unsigned char)*p))
        ++p;
    // A # starts a comment only where a token could begin; a#b is one token.
    if (*p == 0 || *p == '#') {
        // Nothing left on this line, or a comment to its end.
        *cursor = p + strlen(p);
        return 0;
    }
    if (*p == '"') {
        ++p;
        for (;;) {
            char c = *p;
            if (c == 0) {
                if (!escapes) {
                    // Unterminated: dropped together with the rest of the line.
                    *cursor = p;
                    return 0;
                }
                break;
            }
            ++p;
            if (c == '"')
                break;
            // With escapes on, "a\"b" yields a"b. With escapes off, the second quote ends the
            // token after the backslash and the rest is left for the next call.
            if (escapes && c == '\\' && *p == '"') {
                c = '"';
                ++p;
            }
            if (n < limit)
                buffer[n++] = c;
        }
    } else {
        while (*p && !IsWhitespace((unsigned char)*p)) {
            if (n < limit)
                buffer[n++] = *p;
            ++p;
        }
        if (*p)
            ++p;  // the separator that ends the token
    }
    if (capacity > 0)
        buffer[n] = 0;
    *cursor = p;
    return 1;
}
