// SceneFileStream: the keyword text stream over a File, used for every scene,
// library, swatch and preferences file.
//
// Input is read in chunks of at most 49,999 bytes; a token may run across any
// number of chunk boundaries.  Every written line is followed by a line feed,
// and since records end their lines with one, by an empty line.  Output goes
// through a buffer that starts at kSceneWriteBufferFirstBytes and doubles up to
// kSceneWriteBufferBytes, written to the File when full at that size (or too
// full for the longest line), on flush(), before a log line and when the
// output is dropped or the stream ends; log lines are written at once.
#pragma once

#include <memory>
#include <string>

#include "core/File.h"
#include "core/FilePath.h"
#include "core/WholeFile.h"
#include "scene/SceneStream.h"

// Largest chunk read from the input at once.
constexpr int kSceneChunkBytes = 49999;
// Size of the token buffer in which a token is assembled.
constexpr int kSceneTokenBufferSize = 1024;
// Full size of the output buffer.
constexpr int kSceneWriteBufferBytes = 1 << 20;
// Size of the output buffer when the first line is written: room for the
// longest line at the deepest indent.
constexpr int kSceneWriteBufferFirstBytes = 1 << 16;

class SceneFileStream : public SceneStream {
public:
    explicit SceneFileStream(SceneRecord* root, bool referencesByIndex = false);
    ~SceneFileStream() override;

    int writeLine() override;
    // The slot lies in the output buffer, after the line's indent.
    char* lineSlot() override;
    int writeSlotLine(int length) override;
    int writeBytes(const void* data, int n) override;
    int writeLog() override;
    bool hasInput() override;
    int position() override;
    int readToken(char* buffer, int capacity) override;
    // Parse the tokens where they lie, without copying them.
    int readDouble(double* value) override;
    int readDouble2(double* values) override;
    int readDouble3(double* values) override;
    int readBytes(void* data, int n) override;
    bool hasOutput() override;

    // Take a File the caller keeps owning; -1 when it is null.
    int attachInput(File* file);
    int attachOutput(File* file);
    int attachLog(File* file);
    // Open an owned File: -1 when it cannot be opened (no File of that role remains).
    int openInput(const char* path);
    int openOutput(const char* path);
    int openLog(const char* path);
    // An owned output that collects in memory; commitOutput() writes it as the whole file at the
    // path (WholeFile), and without that call nothing is written.  -1 without a path.
    int openWholeOutput(const char* path);
    // Flushes, then writes an output from openWholeOutput whole: 0, or -1 with the reason in
    // outputError() (an old file stays as it was).
    int commitOutput();
    const std::string& outputError() const { return outputError_; }

    // The input File's current offset becomes its base and the byte counter 0;
    // -1 without input or when the base cannot be marked.
    int markPosition();
    // Puts the input File right after the text read so far (past the line ends
    // after the last token), so that a raw reader continues there; -1 when the
    // seek fails.
    int syncInputPosition();
    // The input File's path, or "".
    const char* inputPath();

    // Writes the buffered output to the output File: 0, or -1 when the File
    // took fewer bytes (then, and after any earlier failed write, the writers
    // answer -1).
    int flush();

    File* input() { return input_; }
    // The output File; its bytes lag the written text until flush().
    File* output() { return output_; }

private:
    // The next token, cut to kSceneTokenBufferSize - 1 characters: *text
    // points at it in the chunk, or in token_ when it is quoted or runs on
    // past the chunk, and stays valid until the next read; it need not be
    // followed by a NUL.  kSceneOk, or kSceneEnd at the end of the input.
    int nextToken(const char** text, int* length);
    // nextToken past separators, comments or a quote, or across chunks.
    int nextTokenGeneral(const char** text, int* length) __attribute__((noinline));
    // Reads the next chunk; -3 (and no input) when the File delivers nothing.
    int refill();
    // The next character without consuming it, reading a chunk when needed; -1 at the end.
    int peekChar()
    {
        if (cursor_ && cursor_ < chunk_ + chunkLength_)
            return static_cast<unsigned char>(*cursor_);
        return refillAndPeek();
    }
    // peekChar when the chunk is used up.
    int refillAndPeek();
    // Consumes the character that peekChar answered.
    void takeChar()
    {
        ++cursor_;
        ++byteCounter_;
    }
    void dropInput();
    void dropOutput();
    void dropLog();
    // The next n numbers, parsed where they lie; values read before a failure
    // stay stored.
    int takeDoubles(double* values, int n);
    int writeIndented(File* file);
    // Starts a line of the output in the buffer, which is written out first
    // when it has no room left for the indent and the longest line: the indent
    // goes in, and the place for the line's text is answered.  Null when the
    // indent is too deep for it.
    char* startBufferedLine();
    // Ends the started line after its text's length bytes.
    int endBufferedLine(int length);
    // Appends bytes to the output buffer, flushing when it fills up.
    void bufferOutput(const char* data, int n);
    // Makes the output buffer hold more than `needed` bytes after its text:
    // grown while under its full size, else written out.
    void makeRoom(int needed);

    File* input_;
    bool inputNotOwned_;
    File* output_;
    bool outputNotOwned_;
    File* log_;
    bool logNotOwned_;
    FilePath inputName_;
    FilePath outputName_;
    FilePath logName_;
    // The chunk's text, the space after it that ends the token scan, and room
    // for the scan's last 8-byte read.
    char chunk_[kSceneChunkBytes + 1 + 8];
    int chunkLength_;
    char* cursor_;
    char token_[kSceneTokenBufferSize];
    int byteCounter_;
    std::unique_ptr<char[]> outBuffer_;
    int outUsed_;
    int outCapacity_;
    // The indent of the line started in the buffer, or -1.
    int startedSpaces_;
    bool outFailed_;
    // The output from openWholeOutput, and why its file could not be written.
    WholeFile* wholeOutput_ = nullptr;
    std::string outputError_;
};
