// Byte buffers of the chunked model formats: a writer that composes a file in
// memory (big- and little-endian values, sizes patched later) and a bounded
// reader over a file read whole, whose reads past its end give zeros.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ByteWriter {
public:
    size_t size() const { return bytes_.size(); }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

    void put8(unsigned v) { bytes_.push_back(static_cast<unsigned char>(v)); }
    void putBytes(const void* data, size_t n);
    void putZeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    void put16BE(unsigned v);
    void put32BE(uint32_t v);
    void putFloatBE(float f);
    void put16LE(unsigned v);
    void put32LE(uint32_t v);
    void putFloatLE(float f);
    void patch32BE(size_t at, uint32_t v);
    void patch32LE(size_t at, uint32_t v);

private:
    std::vector<unsigned char> bytes_;
};

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const unsigned char* data, size_t size) : data_(data), end_(size) {}

    size_t pos() const { return pos_; }
    size_t end() const { return end_; }
    size_t left() const { return pos_ < end_ ? end_ - pos_ : 0; }
    bool atEnd() const { return pos_ >= end_; }
    // Moves to p, kept within the reader's end.
    void seek(size_t p) { pos_ = p < end_ ? p : end_; }
    void skip(size_t n) { seek(n <= left() ? pos_ + n : end_); }
    // A reader over the next n bytes (fewer when the data end first), sharing
    // the data; this reader does not move.
    ByteReader sub(size_t n) const;
    const unsigned char* here() const { return data_ + pos_; }

    unsigned u8();
    unsigned u16BE();
    uint32_t u32BE();
    float floatBE();
    double doubleBE();
    unsigned u16LE();
    uint32_t u32LE();
    float floatLE();
    // Copies n bytes (zeros past the end).
    void bytes(void* out, size_t n);
    // A zero-terminated string: at most maxKeep bytes are kept, the reading
    // goes on to the real end (its zero byte, then one more byte when `even`
    // asks for an even total).
    std::string cString(size_t maxKeep, bool even = false);

private:
    const unsigned char* data_ = nullptr;
    size_t pos_ = 0;
    size_t end_ = 0;
};

// Reads a whole file: false when it cannot be opened.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& out);
// Writes the bytes as the whole file at path (left alone when it holds them already): 0; -1
// when it cannot be written, which is told with the file and the reason (an old file stays).
int WriteWholeFile(const char* path, const void* data, size_t n);
// Whether a file can be made at path (its folder is there and it is not a folder): 0, or -1.
// Nothing is created.
int CanWriteOutputFile(const char* path);
