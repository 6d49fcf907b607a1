// Keyword text streams.
//
// A stream reads tokens and numbers for the keyword handlers, writes the lines
// that records format into its line buffer, and keeps the command stack: the
// records now reading or writing, innermost on top.  Four streams share the
// base: over a File (SceneFileStream), over a host memory handle
// (SceneHandleStream), over a built-in list of strings (SceneStringListStream)
// and over standard-I/O files (SceneStdioStream).
//
// Token syntax: tokens are separated by tab, line feed, carriage return and
// space; "#" where a token would begin starts a comment to the end of the line;
// a token that begins with a double quote runs to the closing quote (the file
// and handle streams read a backslash and a double quote inside it as one
// double quote).
#pragma once

#include <cstdint>

#include "core/qrqrArray.h"
#include "scene/SceneRecord.h"

// True exactly for tab, line feed, carriage return and space.
inline bool IsWhitespace(int c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// Size of every line buffer of the streams.
constexpr int kSceneLineCapacity = 50000;
// Numbers are read from tokens cut to this capacity (255 characters).
constexpr int kSceneNumberTokenCapacity = 256;
// Deepest command stack that reading may build: a "begin" handler answers
// kSceneBad when the stack already holds this many records.
constexpr int kMaxCommandDepth = 64;
// The token that ends a stream's text.
extern const char kEndOfStreamToken[];  // "**EndOfStream**"

// Follows SceneStream::readBlock command by command (a busy cursor, the
// errors shown to the user).
class SceneReadWatcher {
public:
    virtual ~SceneReadWatcher() {}
    // Before each command; number counts the block's commands from 0.
    virtual void beforeCommand(int number) { (void)number; }
    // After each command, with its result.
    virtual void afterCommand(int result) { (void)result; }
    // True when a failing command does not end the block.
    virtual bool readsOnAfterFailure() const { return false; }
    // The input ended at position while record, the innermost block still open, had not read
    // its "end": the text is cut there.  What was read before stays.
    virtual void inputEndedInside(SceneRecord* record, int position)
    {
        (void)record;
        (void)position;
    }
};

class SceneStream {
public:
    // The root record of the work is pushed at once, so a fresh stream has depth 1.
    SceneStream(SceneRecord* root, bool referencesByIndex);
    virtual ~SceneStream();

    SceneStream(const SceneStream&) = delete;
    SceneStream& operator=(const SceneStream&) = delete;

    // Writes the line buffer's text as one line of the output.
    virtual int writeLine() = 0;
    // A line written in place of the line buffer: lineSlot answers where its
    // text goes (room for lineCapacity() bytes), and writeSlotLine(length)
    // then writes the first length of them as writeLine writes the line
    // buffer.  Nothing else is written between the two.  The base's slot is
    // the line buffer itself.
    virtual char* lineSlot() { return line_; }
    virtual int writeSlotLine(int length);
    // Writes n raw bytes to the output.
    virtual int writeBytes(const void* data, int n) = 0;
    // Replaces the line buffer's text by 2n lower-case hex digits, high digit
    // first; writes nothing (the caller then calls writeLine).  -1, with the
    // line buffer left as it was, when the digits would not fit.
    virtual int writeHex(const void* data, int n);
    // Writes the line buffer's text to the log; the base does nothing.
    virtual int writeLog();
    // True while there is input to read.
    virtual bool hasInput();
    // The reading position reported in scene errors.
    virtual int position() = 0;
    virtual int readDouble(double* value);
    // Three numbers; values read before a failure stay stored.
    virtual int readDouble3(double* values);
    virtual int readDouble2(double* values);
    // Three numbers, or four when count is 4.
    virtual int readFloats(float* values, int count);
    // An integer; the tokens "on" and "off" give 1 and 0.
    virtual int readInt(int* value);
    virtual int readULong(uint32_t* value);
    // The next token, cut to capacity - 1 characters: kSceneOk, or kSceneEnd at the end of the input.
    virtual int readToken(char* buffer, int capacity) = 0;
    // n raw bytes from the input.
    virtual int readBytes(void* data, int n) = 0;
    // True when an output is attached ("query" and "dump" write only then).
    virtual bool hasOutput();

    // The line buffer opened to a writer of its own, which puts a line's text
    // there before the stream's next formatLine, appendLine or writeHex:
    // begin is the buffer's start, to write a line afresh (lineCapacity()
    // bytes of room), and end the terminating zero of the text now in it, to
    // write on from.  Opening it forgets the text's kept length: until the
    // stream's own writers put text there again, lineLength finds it by
    // looking for its zero.
    struct LineSpace {
        char* begin;
        char* end;
    };
    LineSpace openLine()
    {
        const LineSpace space{line_, line_ + lineLength()};
        length_ = -1;
        return space;
    }
    // The text now in the line buffer, to read.
    const char* lineText() const { return line_; }
    // The length of that text (at most the buffer's capacity - 1): kept as
    // the stream's own writers put the text there, otherwise found.
    int lineLength() const;
    // Copies that text to out, which holds kSceneLineCapacity + 7 bytes (the
    // copy goes on up to 7 bytes past the text), and answers its length.
    int copyLine(char* out) const;
    int lineCapacity() const { return kSceneLineCapacity; }
    // Formats into the line buffer, replacing its text; an over-long line is
    // cut to fit.  Returns the length of the text.
    int formatLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Formats after the text already in the line buffer, cut to fit.
    int appendLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Pushes a record; refused (kSceneBad) once the stack holds kMaxCommandDepth records.
    int pushCommandStack(SceneRecord* record);
    // Pops the top record; nothing when the stack is empty.
    void popCommandStack();
    int depth() const { return stack_.count(); }
    // True when a "begin" handler must refuse to push another record.
    bool commandStackFull() const { return stack_.count() >= kMaxCommandDepth; }
    // The record on top, or null.
    SceneRecord* topRecord();
    // Hands the stream to processCommand of the record on top; kSceneBad with
    // "Error processing command stack while loading scene." when the stack is empty.
    int processNextCommand();
    // Pushes the record and reads commands until its block ends (its "end"
    // line pops it), the end marker is read or the input ends; then cuts the
    // stack back to the depth it had.  Returns kSceneOk when the block or the
    // input ended, else the result of the failing command that stopped the
    // reading; kSceneBad when the stack has no room for the record.  With a
    // watcher that reads on after failures: the last command's result
    // (kSceneOk for the end marker).
    int readBlock(SceneRecord* record, SceneReadWatcher* watcher = nullptr);

    bool referencesByIndex() const { return byIndex_; }

protected:
    // Shared by the line readers: takes the next token from the text at *cursor
    // (a NUL-terminated line).  Returns 1 with the token, 0 when the line is used
    // up.  escapes: backslash and double quote read as one double quote, and an
    // unterminated quoted token ends at the end of the line; without escapes an
    // unterminated quoted token is dropped with the rest of the line.
    static int takeLineToken(char** cursor, char* buffer, int capacity, bool escapes);

    // Shared by the line readers: the next token, reading on through further
    // lines (readNextLine() sets *cursor, false when there is none).  Returns
    // kSceneOk with the token, kSceneEnd (and an empty buffer) when the lines run out.
    template <class ReadNextLine>
    static int readLineToken(char** cursor, char* buffer, int capacity, bool escapes, ReadNextLine readNextLine)
    {
        if (capacity > 0)
            buffer[0] = 0;
        for (;;) {
            if (!*cursor && !readNextLine())
                return kSceneEnd;
            if (takeLineToken(cursor, buffer, capacity, escapes))
                return kSceneOk;
            *cursor = nullptr;
        }
    }

    qrqrArray<SceneRecord*> stack_;
    char line_[kSceneLineCapacity];
    // The length of the text in line_ as the base's writers left it, or -1
    // once the buffer was opened to be written (openLine, a line written in
    // the base's slot; lineLength then looks for the zero).  A stream that
    // writes into line_ itself sets it.
    int length_;
    bool byIndex_;
};
