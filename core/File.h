// File: a thin file over the operating system's file descriptor, with a marked
// base for relative seeks, line reading, and big-endian readers and writers.
// ByteSource: bytes from a file or a memory block, with one byte of push-back.
// MemoryBlock: a resizable block of bytes from the runtime heap.
// The byte-order functions correct 16- and 32-bit values whose byte order may
// differ from the machine's.
#pragma once

#include "core/FilePath.h"

class qrString;

class File {
public:
    File();
    // The path is not owned: the caller keeps it alive while the file is used.
    explicit File(const FilePath* path);
    explicit File(const FilePath& path) : File(&path) {}
    virtual ~File();

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // No file, no path, base 0.
    virtual void reset();
    // Opens an existing file (never a folder) for reading.  0, or 1 on failure.
    virtual int openRead(int bufferSize = 0);
    // Opens an existing file for writing at its end (never creates).  0, or -1.
    virtual int openAppend(int bufferSize = 0);
    // Creates the file, or empties an existing one, for writing.  0, or 1.
    virtual int openWrite(int bufferSize = 0, int extraA = 0, int extraB = 0);
    // Opens the file for reading and writing, creating it when missing.  0, or 1.
    virtual int openReadWrite(int bufferSize = 0, int extraA = 0, int extraB = 0);
    virtual void close();
    // The size in bytes (low 32 bits); 0 when not open.
    virtual int size();
    // base = the current position.  0, or -1 when not open.
    virtual int markBase();
    // The absolute position; -1 when not open.
    virtual int tell();
    // Moves to base + n.  0, or -1 (also for a position before the start).
    virtual int seek(int n);
    // Writes n bytes; answers the count written (0 on failure).
    virtual int write(const void* buffer, int n);
    // Reads up to n bytes; answers the count read (0 at the end or on failure).
    virtual int read(void* buffer, int n);
    // Reads a line of at most n characters into buffer (which holds n + 1 bytes):
    // CR and LF before the first character are skipped, the CR or LF after the
    // text is consumed.  Answers the count stored; 0 at the end of the file.
    virtual int readLine(char* buffer, int n);

    int markedBase() const { return base_; }
    // The raw descriptor (-1 when not open).
    int handle() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // The path the file was made with (null when none) and its text ("" when none).
    const FilePath* path() const { return path_; }
    const char* pathText() const { return path_ ? path_->cStr() : ""; }

    // Big-endian writers (most significant byte first); each answers 0.
    int writeByte(int v);
    int writeUByte(unsigned v);
    int writeInt16BE(int v);
    int writeInt32BE(int v);
    int writeFloatBE(float f);

    // Big-endian readers.  Each answers 0, or -1 after a short read, which leaves
    // the bytes that did not arrive as 0 (a truncated file gives defined values).
    int readByte(char* out);
    int readByte(unsigned char* out);
    int readBool(int* out);
    int readBool(bool* out);
    int readInt16BE(short* out);
    int readInt16BE(unsigned short* out);
    int readInt32BE(int* out);
    int readInt32BE(unsigned* out);
    int readFloatBE(float* out);

private:
    int openWith(int flags, bool mustBeFile);
    int readBigEndian(unsigned char* bytes, int n);

    const FilePath* path_ = nullptr;
    int fd_ = -1;
    int base_ = 0;
};

// Byte order codes: 1 for most significant byte first, 0 for least significant
// first.  When the file's and the host's codes differ the bytes are reversed.
short FixOrderInt16(int fileOrder, int hostOrder, short* p);
unsigned short FixOrderUInt16(int fileOrder, int hostOrder, unsigned short* p);
int FixOrderInt32(int fileOrder, int hostOrder, int* p);
unsigned FixOrderUInt32(int fileOrder, int hostOrder, unsigned* p);
// Corrects the 16-bit value at p in place and answers its low 4 bits.
int FixOrderUInt16LowNibble(int fileOrder, int hostOrder, unsigned short* p);
short OrderedInt16(int fileOrder, int hostOrder, short v);
unsigned short OrderedUInt16(int fileOrder, int hostOrder, unsigned short v);
int OrderedInt32(int fileOrder, int hostOrder, int v);
unsigned OrderedUInt32(int fileOrder, int hostOrder, unsigned v);

class ByteSource {
public:
    // Over a memory block that the caller keeps alive (no copy).  A null block
    // throws the allocation failure.  A negative size counts as 0.
    ByteSource(const void* data, int size);
    // Over the file at path, opened for reading; a file that cannot be opened
    // gives a source without data.  A null path throws the allocation failure.
    explicit ByteSource(const char* path);
    ~ByteSource();

    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // True while bytes remain (a pushed-back byte counts).
    bool more() const;
    // Copies up to n bytes, a pushed-back byte first; answers the count delivered.
    int read(void* buffer, int n);
    // The pushed-back byte, else the next byte; 0 at the end.
    char readChar();
    // Pushes one byte back (a second push-back replaces the first).
    void unread(int c);
    // Reads and drops up to n bytes.
    void skip(int n);
    // The position, less one for a pushed-back byte.
    int tell() const;
    // Moves to p (a memory source clamps to 0 .. size); drops a pushed-back byte.
    int seek(int p);
    // Skips white space and NUL bytes, then reads a token up to the next white
    // space or NUL byte, which is pushed back.  At most capacity - 1 characters are
    // stored, then a NUL; the rest of a longer token is read and dropped.  An empty
    // buffer at the end of the source.  Answers 0.
    int readToken(char* buffer, int capacity);
    // readToken into 256 bytes, assigned to the string.  Answers 0.
    int readTokenString(qrString& string);

    const FilePath& name() const { return name_; }

private:
    FilePath name_;
    File* file_ = nullptr;
    const unsigned char* data_ = nullptr;
    int size_ = 0;
    int position_ = 0;
    int pushBack_ = -1;
    bool fileEnded_ = false;  // a file read came up short
};

class MemoryBlock {
public:
    MemoryBlock() = default;
    // n bytes; throws the allocation failure when they cannot be had.
    explicit MemoryBlock(unsigned n);
    ~MemoryBlock();

    MemoryBlock(const MemoryBlock&) = delete;
    MemoryBlock& operator=(const MemoryBlock&) = delete;

    // Grows the storage to n bytes (keeping its contents) or only records a
    // smaller size; throws the allocation failure when no storage remains.
    void resize(unsigned n);

    unsigned char* data() const { return data_; }
    unsigned size() const { return size_; }

private:
    unsigned char* data_ = nullptr;
    unsigned size_ = 0;
};
