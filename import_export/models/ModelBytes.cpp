/*
 * Turns numbers into bytes of either byte order and back, and moves whole files between memory and
 * disk. The writer appends at the end, and its patch methods overwrite bytes already there. The
 * reader's numeric and block reads all come down to u8, which checks the end, so the wider reads
 * need no check of their own. A path can be tested before a file is composed; the final write
 * reports its own failure to the user.
 */
#include "import_export/models/ModelBytes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "core/File.h"
#include "core/WholeFile.h"
#include "core/FilePath.h"
#include "toolkit/Alerts.h"

void ByteWriter::putBytes(const void* data, size_t n)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
}

void ByteWriter::put16BE(unsigned v)
{
    // put8 keeps the low 8 bits, so higher bits of v are dropped: 0x1234 gives 0x12, 0x34.
    put8(v >> 8);
    put8(v);
}

void ByteWriter::put32BE(uint32_t v)
{
    put8(v >> 24);
    put8(v >> 16);
    put8(v >> 8);
    put8(v);
}

void ByteWriter::putFloatBE(float f)
{
    uint32_t v;
    // Copying the bits avoids reading a float through an integer pointer, which the language does
    // not allow.
    std::memcpy(&v, &f, 4);
    put32BE(v);
}

void ByteWriter::put16LE(unsigned v)
{
    put8(v);
    put8(v >> 8);
}

void ByteWriter::put32LE(uint32_t v)
{
    put16LE(v & 0xFFFF);
    put16LE(v >> 16);
}

void ByteWriter::putFloatLE(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32LE(v);
}

void ByteWriter::patch32BE(size_t at, uint32_t v)
{
    // The four bytes must have been written before: at() throws when the position lies past the
    // buffer.
    for (int k = 0; k < 4; ++k)
        bytes_.at(at + k) = static_cast<unsigned char>(v >> (24 - 8 * k));
}

void ByteWriter::patch32LE(size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        bytes_.at(at + k) = static_cast<unsigned char>(v >> (8 * k));
}

ByteReader ByteReader::sub(size_t n) const
{
    ByteReader r;
    r.data_ = data_;
    r.pos_ = pos_;
    // Comparing n with left() first keeps a huge n from overflowing pos_ + n.
    r.end_ = n <= left() ? pos_ + n : end_;
    return r;
}

unsigned ByteReader::u8()
{
    if (pos_ >= end_)
        return 0;
    return data_[pos_++];
}

unsigned ByteReader::u16BE()
{
    // The first byte is read in its own statement because the operands of | have no fixed order of
    // evaluation.
    unsigned a = u8();
    return (a << 8) | u8();
}

uint32_t ByteReader::u32BE()
{
    uint32_t a = u16BE();
    return (a << 16) | u16BE();
}

float ByteReader::floatBE()
{
    uint32_t v = u32BE();
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

double ByteReader::doubleBE()
{
    uint64_t hi = u32BE();
    uint64_t v = (hi << 32) | u32BE();
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

unsigned ByteReader::u16LE()
{
    unsigned a = u8();
    return a | (u8() << 8);
}

uint32_t ByteReader::u32LE()
{
    uint32_t a = u16LE();
    return a | (static_cast<uint32_t>(u16LE()) << 16);
}

float ByteReader::floatLE()
{
    uint32_t v = u32LE();
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

void ByteReader::bytes(void* out, size_t n)
{
    unsigned char* p = static_cast<unsigned char*>(out);
    for (size_t i = 0; i < n; ++i)
        p[i] = static_cast<unsigned char>(u8());
}

std::string ByteReader::cString(size_t maxKeep, bool even)
{
    std::string s;
    size_t start = pos_;
    while (pos_ < end_) {
        unsigned char c = data_[pos_++];
        if (c == 0)
            break;
        if (s.size() < maxKeep)
            s.push_back(static_cast<char>(c));
    }
    // The count includes the zero byte: "ab" takes 3 bytes, so one more is skipped, while "abc"
    // takes 4 and needs none.
    if (even && ((pos_ - start) & 1))
        skip(1);
    return s;
}

bool ReadWholeFile(const char* path, std::vector<unsigned char>& out)
{
    out.clear();
    FilePath p(path);
    File file(p);
    if (file.openRead() != 0)
        return false;
    unsigned char buffer[65536];
    int n;
    while ((n = file.read(buffer, sizeof buffer)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    file.close();
    return true;
}

int CanWriteOutputFile(const char* path)
{
    // Its folder is there and it is no folder itself; the write tells the rest.
    std::string folder = path ? path : "";
    const size_t slash = folder.rfind('/');
    // "a.c4d" is checked in ".", "/a.c4d" in "/" and "out/a.c4d" in "out".
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    struct stat info;
    if (folder.empty() || !path[0] || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return -1;
    // A failing stat here means that no such file exists yet, which is fine for an output path.
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode) ? -1 : 0;
}

int WriteWholeFile(const char* path, const void* data, size_t n)
{
    std::string error;
    // Every result but Failed counts as success, including a file left alone because it already
    // held these bytes.
    if (WriteFileWhole(path, data, n, &error) != WholeFileResult::Failed)
        return 0;
    ShowMessage(error.c_str());
    return -1;
}
