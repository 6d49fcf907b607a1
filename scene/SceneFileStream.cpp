/*
 * Turns a File's bytes into tokens, numbers and raw blocks, and collects written text in a growing
 * buffer on its way to a File. Reads share one chunk: refill loads it, nextToken answers tokens in
 * place, and nextTokenGeneral takes over for quotes, comments and chunk ends; cursor_ and
 * byteCounter_ must advance by the same amount. Writers reserve space with makeRoom, fill it, then
 * advance outUsed_. A failed write is kept in outFailed_ until the output is dropped. Input,
 * output and log each have a flag telling whether dropping them deletes the File.
 */
#include "scene/SceneFileStream.h"

#include <cstring>
#include <new>
#include <string>

#include "core/NumberText.h"
#include "core/errors.h"

namespace {

// Names the file by path (null as empty) and opens it for reading or for
// writing; null when it does not open.
File* OpenNamedFile(FilePath& name, const char* path, bool forWriting)
{
    name.set(path ? path : "");
    File* file = new (std::nothrow) File(&name);
    if (!file)
        ThrowOutOfMemory();
    if ((forWriting ? file->openWrite(0, 0, 0) : file->openRead(0)) != 0) {
        delete file;
        return nullptr;
    }
    return file;
}

}  // namespace

SceneFileStream::SceneFileStream(SceneRecord* root, bool referencesByIndex)
    : SceneStream(root, referencesByIndex),
      input_(nullptr),
      inputNotOwned_(false),
      output_(nullptr),
      outputNotOwned_(false),
      log_(nullptr),
      logNotOwned_(false),
      chunkLength_(0),
      cursor_(nullptr),
      byteCounter_(-1),
      outUsed_(0),
      outCapacity_(0),
      startedSpaces_(-1),
      outFailed_(false)
{
    // Whole: the token scan reads past the chunk's text into the padding.
    memset(chunk_, 0, sizeof chunk_);
    token_[0] = 0;
}

SceneFileStream::~SceneFileStream()
{
    dropInput();
    dropOutput();
    dropLog();
}

void SceneFileStream::dropInput()
{
    if (input_ && !inputNotOwned_)
        delete input_;
    input_ = nullptr;
    inputNotOwned_ = false;
}

void SceneFileStream::dropOutput()
{
    // This must run while output_ is still set, since flush discards the text when there is no
    // File. The failure flag is cleared next, so a caller who needs the result calls flush() or
    // commitOutput() beforehand.
    flush();
    outFailed_ = false;
    if (output_ && !outputNotOwned_)
        delete output_;
    output_ = nullptr;
    // A second pointer to the object output_ held, so it is cleared and not deleted.
    wholeOutput_ = nullptr;
    outputNotOwned_ = false;
}

void SceneFileStream::dropLog()
{
    if (log_ && !logNotOwned_)
        delete log_;
    log_ = nullptr;
    logNotOwned_ = false;
}

int SceneFileStream::attachInput(File* file)
{
    dropInput();
    cursor_ = nullptr;
    chunkLength_ = 0;
    if (!file)
        return -1;
    input_ = file;
    inputNotOwned_ = true;
    return 0;
}

int SceneFileStream::attachOutput(File* file)
{
    dropOutput();
    if (!file)
        return -1;
    output_ = file;
    outputNotOwned_ = true;
    return 0;
}

int SceneFileStream::attachLog(File* file)
{
    dropLog();
    if (!file)
        return -1;
    log_ = file;
    logNotOwned_ = true;
    return 0;
}

int SceneFileStream::openInput(const char* path)
{
    dropInput();
    cursor_ = nullptr;
    chunkLength_ = 0;
    File* file = OpenNamedFile(inputName_, path, false);
    if (!file)
        return -1;
    input_ = file;
    inputNotOwned_ = false;
    return 0;
}

int SceneFileStream::openOutput(const char* path)
{
    dropOutput();
    File* file = OpenNamedFile(outputName_, path, true);
    if (!file)
        return -1;
    output_ = file;
    outputNotOwned_ = false;
    return 0;
}

int SceneFileStream::openWholeOutput(const char* path)
{
    dropOutput();
    outputError_.clear();
    if (!path || !path[0])
        return -1;
    WholeFile* file = new (std::nothrow) WholeFile(path);
    if (!file)
        ThrowOutOfMemory();
    file->openWrite();
    output_ = wholeOutput_ = file;
    outputNotOwned_ = false;
    return 0;
}

int SceneFileStream::commitOutput()
{
    // The buffer must reach the WholeFile before it commits, or the file would lack its last
    // lines. For any other output the flush is the whole job. outputError_ is set by a failed
    // commit, not by a failed flush.
    if (flush() != 0)
        return -1;
    if (wholeOutput_ && wholeOutput_->commit() != 0) {
        outputError_ = wholeOutput_->error();
        return -1;
    }
    return 0;
}

int SceneFileStream::openLog(const char* path)
{
    dropLog();
    File* file = OpenNamedFile(logName_, path, true);
    if (!file)
        return -1;
    log_ = file;
    logNotOwned_ = false;
    return 0;
}

int SceneFileStream::markPosition()
{
    // Reading ahead moves the File past the text already handed out, so the mark fits the count
    // only when it is set before a chunk is read.
    if (!input_ || input_->markBase() != 0)
        return -1;
    byteCounter_ = 0;
    return 0;
}

int SceneFileStream::syncInputPosition()
{
    if (!input_ || byteCounter_ < 0)
        return 0;
    // Only line ends already in the chunk are skipped, and each is counted. With 120 bytes counted
    // and CR LF next, the seek goes to 122.
    if (cursor_) {
        while (cursor_ < chunk_ + chunkLength_ && (*cursor_ == '\n' || *cursor_ == '\r'))
            takeChar();
    }
    int result = input_->seek(byteCounter_) == 0 ? 0 : -1;
    // A second call without new reads or a new mark in between therefore does nothing and answers
    // 0.
    byteCounter_ = -1;
    // The chunk read ahead no longer matches the File's position.
    cursor_ = nullptr;
    chunkLength_ = 0;
    return result;
}

const char* SceneFileStream::inputPath()
{
    if (!input_ || !input_->path())
        return "";
    return input_->path()->cStr();
}

// Turns false once a read has met the end, because refill drops the File there; right after the
// last token it can still be true.
bool SceneFileStream::hasInput()
{
    return input_ != nullptr;
}

bool SceneFileStream::hasOutput()
{
    return output_ != nullptr;
}

int SceneFileStream::position()
{
    return byteCounter_;
}

int SceneFileStream::refill()
{
    cursor_ = nullptr;
    chunkLength_ = 0;
    if (!input_)
        return kSceneEnd;
    int got = input_->read(chunk_, kSceneChunkBytes);
    if (got <= 0) {
        dropInput();
        return kSceneEnd;
    }
    if (got > kSceneChunkBytes)
        got = kSceneChunkBytes;
    chunk_[got] = ' ';  // ends the token scan of nextToken
    chunkLength_ = got;
    cursor_ = chunk_;
    return kSceneOk;
}

int SceneFileStream::refillAndPeek()
{
    if (refill() != kSceneOk)
        return -1;
    return static_cast<unsigned char>(*cursor_);
}

namespace {

// The first separator from p on, in a chunk whose text a separator follows,
// with 8 bytes readable past it.  Eight characters at a time: the lowest byte
// below 0x21 is found exactly, and is the end unless it is another control
// character.
char* TokenEnd(char* p)
{
    // Subtracting 0x21 sets the high bit of bytes below it, and ~word rules out bytes of 0x80 and
    // above. A borrow can cause a wrong mark only above a real one, so the lowest mark holds. In
    // "cam 12 x" the space in byte 3 sets bit 31, and 31 / 8 gives 3. This relies on the lowest
    // byte coming first in memory.
    constexpr uint64_t k21 = 0x2121212121212121ull, kHighs = 0x8080808080808080ull;
    for (;;) {
        uint64_t word;
        memcpy(&word, p, sizeof word);
        const uint64_t low = (word - k21) & ~word & kHighs;
        if (!low) {
            p += 8;
            continue;
        }
        p += __builtin_ctzll(low) / 8;
        if (IsWhitespace(static_cast<unsigned char>(*p)))
            return p;
        ++p;
    }
}

}  // namespace

inline int SceneFileStream::nextToken(const char** text, int* length)
{
    // The common case, kept small: the separators before the token, the token
    // and the separator after it lie in the chunk, and the token is answered
    // where it lies.
    if (cursor_) {
        const char* end = chunk_ + chunkLength_;
        char* start = cursor_;
        while (start < end && IsWhitespace(static_cast<unsigned char>(*start)))
            ++start;
        if (start < end && *start != '#' && *start != '"') {
            char* p = TokenEnd(start);
            // A stop at end is the space refill added, not a separator from the File: the token
            // may go on in the next chunk. cursor_ is still unmoved, so nextTokenGeneral starts
            // from the same place.
            if (p < end) {
                const int run = static_cast<int>(p - start);
                *text = start;
                *length = run < kSceneTokenBufferSize - 1 ? run : kSceneTokenBufferSize - 1;
                // Leading separators, the full token and one separator after it are consumed, even
                // when *length is cut. For two spaces, "12" and a line feed, p lies 4 past cursor_
                // and the count grows by 5.
                byteCounter_ += static_cast<int>(p + 1 - cursor_);
                cursor_ = p + 1;
                return kSceneOk;
            }
        }
    }
    return nextTokenGeneral(text, length);
}

int SceneFileStream::nextTokenGeneral(const char** text, int* length)
{
    *text = token_;
    *length = 0;
    token_[0] = 0;
    if (!input_ && !(cursor_ && cursor_ < chunk_ + chunkLength_))
        return kSceneEnd;

    // Separators and comments, passed over a run of the chunk at a time.
    int c;
    for (;;) {
        c = peekChar();
        if (c < 0)
            return kSceneEnd;
        if (IsWhitespace(c)) {
            const char* end = chunk_ + chunkLength_;
            char* p = cursor_;
            while (p < end && IsWhitespace(static_cast<unsigned char>(*p)))
                ++p;
            byteCounter_ += static_cast<int>(p - cursor_);
            cursor_ = p;
            continue;
        }
        // A comment starts only where a token could start; in a#b the # belongs to the token. The
        // line end is left to the separator scan above.
        if (c == '#') {
            takeChar();
            for (;;) {
                c = peekChar();
                if (c < 0)
                    return kSceneEnd;
                if (c == '\n' || c == '\r')
                    break;
                takeChar();
            }
            continue;
        }
        break;
    }

    if (c != '"') {
        // A token after separators that ended the last chunk may still end
        // in this one; the space after the chunk's text stops the scan.
        char* p = TokenEnd(cursor_);
        if (p < chunk_ + chunkLength_) {
            const int run = static_cast<int>(p - cursor_);
            *text = cursor_;
            *length = run < kSceneTokenBufferSize - 1 ? run : kSceneTokenBufferSize - 1;
            byteCounter_ += run + 1;
            cursor_ = p + 1;
            return kSceneOk;
        }
    }

    // A quoted token, or one that runs on past the chunk: assembled in token_.
    int n = 0;
    // Characters past the limit are dropped but still consumed, so the next read starts after the
    // whole token.
    auto keep = [&](int ch) {
        if (n < kSceneTokenBufferSize - 1)
            token_[n++] = static_cast<char>(ch);
    };
    if (c == '"') {
        takeChar();
        for (;;) {
            c = peekChar();
            if (c < 0)
                return kSceneEnd;  // unterminated quoted token
            takeChar();
            if (c == '"')
                break;
            // Only a backslash before a quote is an escape and gives the quote alone; the one in
            // C:\tmp is kept as it stands.
            if (c == '\\') {
                int d = peekChar();
                if (d == '"') {
                    takeChar();
                    c = '"';
                } else if (d < 0) {
                    return kSceneEnd;
                }
            }
            keep(c);
        }
    } else {
        // A run of the chunk at a time: the token ends at a separator (taken
        // with it) or with the input.
        for (;;) {
            // The end of the input also ends an unquoted token: what was collected is answered
            // now, and the next call reports the end.
            if (peekChar() < 0)
                break;
            const char* end = chunk_ + chunkLength_;
            char* p = cursor_;
            while (p < end && !IsWhitespace(static_cast<unsigned char>(*p)))
                ++p;
            int run = static_cast<int>(p - cursor_);
            int room = kSceneTokenBufferSize - 1 - n;
            int k = run < room ? run : room;
            if (k > 0) {
                memcpy(token_ + n, cursor_, static_cast<size_t>(k));
                n += k;
            }
            byteCounter_ += run;
            cursor_ = p;
            // p at end means only that the chunk is used up, so the loop goes on with the next.
            // With "frame" closing one chunk and "Start " opening the next, n goes to 5, then 10.
            // If the next chunk opens with the separator, the run is 0 and the token stays at 5.
            if (p < end) {
                takeChar();  // the separator
                break;
            }
        }
    }
    token_[n] = 0;
    *length = n;
    return kSceneOk;
}

int SceneFileStream::readToken(char* buffer, int capacity)
{
    if (capacity > 0)
        buffer[0] = 0;
    const char* text;
    int length;
    if (nextToken(&text, &length) != kSceneOk)
        return kSceneEnd;
    // A token longer than the buffer is cut to capacity - 1 and its rest is lost, since nextToken
    // has consumed it all. With capacity 0 the token is skipped.
    if (capacity > 0) {
        int k = length < capacity - 1 ? length : capacity - 1;
        if (k < 8 && capacity >= 8)
            memcpy(buffer, text, 8);  // keywords: one word, 8 bytes being readable at the token
        else
            memcpy(buffer, text, static_cast<size_t>(k));
        buffer[k] = 0;
    }
    return kSceneOk;
}

inline int SceneFileStream::takeDoubles(double* values, int n)
{
    for (int i = 0; i < n; ++i) {
        const char* text;
        int length;
        // The end of the input and a token that is no number both answer kSceneBad; in the second
        // case the token is already consumed.
        if (nextToken(&text, &length) != kSceneOk)
            return kSceneBad;
        if (length > kSceneNumberTokenCapacity - 1)
            length = kSceneNumberTokenCapacity - 1;
        if (!ParseDouble(text, length, &values[i]))
            return kSceneBad;
    }
    return kSceneOk;
}

int SceneFileStream::readDouble(double* value)
{
    return takeDoubles(value, 1);
}

int SceneFileStream::readDouble2(double* values)
{
    return takeDoubles(values, 2);
}

int SceneFileStream::readDouble3(double* values)
{
    return takeDoubles(values, 3);
}

int SceneFileStream::readBytes(void* data, int n)
{
    unsigned char* out = static_cast<unsigned char*>(data);
    if (n < 0)
        return kSceneBad;
    // Raw bytes start at cursor_, just after the one separator taken with an unquoted token. When
    // the input ends early, the part copied so far stays in data.
    while (n > 0) {
        if (!cursor_ || cursor_ >= chunk_ + chunkLength_) {
            if (refill() != kSceneOk)
                return kSceneBad;
        }
        int available = static_cast<int>(chunk_ + chunkLength_ - cursor_);
        int k = available < n ? available : n;
        memcpy(out, cursor_, k);
        out += k;
        n -= k;
        cursor_ += k;
        byteCounter_ += k;
    }
    return kSceneOk;
}

int SceneFileStream::flush()
{
    if (outUsed_ > 0 && output_) {
        if (output_->write(outBuffer_.get(), outUsed_) != outUsed_)
            outFailed_ = true;
    }
    // The buffer is emptied even after a short write or without an output, so its text is not
    // tried again.
    outUsed_ = 0;
    return outFailed_ ? -1 : 0;
}

static_assert(kSceneWriteBufferFirstBytes > 256 + kSceneLineCapacity + 8,
              "the first output buffer holds the longest line at the deepest indent");

// The free room must be strictly more than needed, so makeRoom(0) leaves at least one byte. With a
// capacity of 65,536, 65,000 used and 1,000 needed, the buffer doubles to 131,072 and has 66,072
// free. Growing moves the text and flush resets outUsed_, so a pointer into the buffer must not be
// kept across this call.
void SceneFileStream::makeRoom(int needed)
{
    if (outCapacity_ - outUsed_ > needed)
        return;
    if (outCapacity_ < kSceneWriteBufferBytes) {
        // A short file never needs the whole buffer: it starts small and doubles, keeping what
        // it holds, until it has its full size.
        int capacity = outCapacity_ > 0 ? 2 * outCapacity_ : kSceneWriteBufferFirstBytes;
        while (capacity < kSceneWriteBufferBytes && capacity - outUsed_ <= needed)
            capacity *= 2;
        if (capacity > kSceneWriteBufferBytes)
            capacity = kSceneWriteBufferBytes;
        std::unique_ptr<char[]> larger(new char[capacity]);
        if (outUsed_ > 0)
            memcpy(larger.get(), outBuffer_.get(), outUsed_);
        outBuffer_ = std::move(larger);
        outCapacity_ = capacity;
        if (outCapacity_ - outUsed_ > needed)
            return;
    }
    flush();
}

void SceneFileStream::bufferOutput(const char* data, int n)
{
    while (n > 0) {
        makeRoom(0);
        int k = outCapacity_ - outUsed_;
        if (k > n)
            k = n;
        memcpy(outBuffer_.get() + outUsed_, data, k);
        outUsed_ += k;
        data += k;
        n -= k;
    }
}

char* SceneFileStream::startBufferedLine()
{
    const int spaces = depth();
    if (spaces >= 256)
        return nullptr;
    // The indent goes in as words of spaces, and a line copied after it may
    // be written a few bytes past its end: what follows overwrites both.
    makeRoom(spaces + kSceneLineCapacity + 8);
    // outUsed_ does not move yet: the line counts only after endBufferedLine. An indent of 10
    // writes two words, 16 bytes, and the text then overwrites the last 6.
    char* to = outBuffer_.get() + outUsed_;
    for (int i = 0; i < spaces; i += 8)
        memcpy(to + i, "        ", 8);
    startedSpaces_ = spaces;
    return to + spaces;
}

// No other output or flush may come between startBufferedLine and this call, since the line is
// found again from outUsed_ and startedSpaces_. With an indent of 2 and 10 characters, the line
// feed goes to outUsed_ + 12 and outUsed_ grows by 13.
int SceneFileStream::endBufferedLine(int length)
{
    if (length > kSceneLineCapacity - 1)
        length = kSceneLineCapacity - 1;
    outBuffer_[outUsed_ + startedSpaces_ + length] = '\n';
    outUsed_ += startedSpaces_ + length + 1;
    startedSpaces_ = -1;
    return outFailed_ ? -1 : 0;
}

char* SceneFileStream::lineSlot()
{
    // Without an output, or at an indent of 256 or more, the base class's slot is used and
    // startedSpaces_ is left alone; its -1 then sends writeSlotLine to the base class too.
    char* slot = output_ ? startBufferedLine() : nullptr;
    return slot ? slot : SceneStream::lineSlot();
}

int SceneFileStream::writeSlotLine(int length)
{
    if (startedSpaces_ < 0)
        return SceneStream::writeSlotLine(length);
    return endBufferedLine(length);
}

int SceneFileStream::writeIndented(File* file)
{
    if (!file)
        return -1;
    const int spaces = depth();
    if (file == output_) {
        if (char* to = startBufferedLine())
            return endBufferedLine(copyLine(to));
        const int length = lineLength();
        static const std::string kSpaces(256, ' ');
        // A deep indent goes out in pieces: 600 spaces as 256, 256 and 88.
        for (int left = spaces; left > 0; left -= 256)
            bufferOutput(kSpaces.data(), left < 256 ? left : 256);
        bufferOutput(line_, length);
        bufferOutput("\n", 1);
        return outFailed_ ? -1 : 0;
    }
    // A log line reports what was written before it: the output goes first.
    flush();
    const int length = lineLength();
    std::string text(static_cast<size_t>(spaces), ' ');
    text.append(line_, static_cast<size_t>(length));
    text.push_back('\n');
    file->write(text.data(), static_cast<int>(text.size()));
    return 0;
}

int SceneFileStream::writeLine()
{
    return writeIndented(output_);
}

int SceneFileStream::writeLog()
{
    return writeIndented(log_);
}

int SceneFileStream::writeBytes(const void* data, int n)
{
    if (!output_ || n < 0)
        return -1;
    // Raw bytes get no indent or line feed, and share the buffer with the lines, so both reach the
    // File in the order of the calls.
    bufferOutput(static_cast<const char*>(data), n);
    return outFailed_ ? -1 : 0;
}
