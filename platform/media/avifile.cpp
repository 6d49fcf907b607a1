/*
 * Writes an AVI movie through reference-counted file and stream handles. Data chunks are laid one
 * after another behind a reserved header area and noted in an in-memory index; a stream takes data
 * only once its format is set. A compressed stream is a front for a video stream: it accepts
 * uncompressed bitmaps, turns top-down ones over and writes into the same stream record. A stream
 * created on a file keeps that file open, so the index and headers are written only when the
 * opener and the last such stream have both let go.
 */
#include "platform/media/avifile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "platform/win/win_gdi.h"

namespace {

// The headers are written last into a reserved area at the file's start;
// "movi" follows it.
constexpr std::uint64_t kHeaderReserve = 8192;
constexpr std::uint64_t kLargestFile = 0x7FFFFFFFu;  // 2 GiB - 1
constexpr std::size_t kMainHeaderBytes = 56;
constexpr std::size_t kStreamHeaderBytes = 56;
constexpr DWORD kHasIndex = 0x10;
constexpr int kLargestBitmapSide = 32768;

// One index record, written out field by field as 16 bytes. The size leaves out the chunk's 8-byte
// head and its pad byte.
struct IndexEntry {
    char id[4];
    DWORD flags;
    DWORD offset;  // from the "movi" word
    DWORD size;
};

// What the headers need to know of one stream. It belongs to the file, not to the stream handle,
// so it is still there for the headers after the handle is released.
struct StreamRecord {
    AVISTREAMINFOA info{};
    std::vector<unsigned char> format;
    bool formatSet = false;
    // The furthest start + samples written so far, not a count of chunks.
    DWORD length = 0;
    DWORD largestChunk = 0;
};

}  // namespace

// Stream records are only ever appended, so a stream's number stays a valid index for the file's
// lifetime. References or pointers into the vector do not survive the next stream's creation.
struct DmxAviFile_ {
    std::FILE* fp = nullptr;
    // One for the opener and one for each live stream made by AVIFileCreateStreamA. A compressed
    // stream holds its source instead.
    ULONG refs = 1;
    std::vector<StreamRecord> streams;
    std::vector<IndexEntry> index;
    // The 12 bytes are the "LIST" word, the list size and the "movi" word, so the first chunk lies
    // at 8204.
    std::uint64_t end = kHeaderReserve + 12;  // where the next chunk goes
    // Once set, it stays set, and AppendChunk refuses further data for all streams of the file.
    bool writeFailed = false;
};

struct DmxAviStream_ {
    DmxAviFile_* file = nullptr;
    int number = 0;
    ULONG refs = 1;
    // A compressed stream writes full frames into source.
    DmxAviStream_* source = nullptr;
    // Set from the sign of the height the caller gave. The stored format has a positive height, so
    // this is the only trace of the original row order.
    bool topDown = false;
    // The exact byte count each frame must have, row padding included.
    DWORD imageSize = 0;
    // True only if the format was given through this compressed stream; topDown and imageSize mean
    // nothing before that.
    bool formatSet = false;
};

namespace {

// Addresses of the open files and streams. A handle is looked up here before it is dereferenced,
// so null or an address not in the set is turned away without being read.
std::set<const void*>& Live()
{
    static std::set<const void*> live;
    return live;
}

bool IsLive(const void* handle)
{
    return handle && Live().count(handle) != 0;
}

// Low byte first, as AVI files require whatever the machine's own order: 0x1234 becomes 34 12.
void Put16(std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Copies exactly four characters without a terminator, so a shorter tag needs its trailing space,
// as in "AVI ".
void PutId(std::vector<unsigned char>& out, const char* id)
{
    out.insert(out.end(), id, id + 4);
}

void PutFourcc(std::vector<unsigned char>& out, FOURCC v)
{
    Put32(out, v);
}

// RIFF chunks start at even offsets: 5 bytes take up 6, while 6 stay 6.
std::uint64_t Padded(std::uint64_t size)
{
    return size + (size & 1);
}

// Bytes of the header area for the streams as they stand.
std::uint64_t HeaderBytes(const std::vector<StreamRecord>& streams)
{
    // Covers the "hdrl" list with its own 8-byte head: 76 bytes fixed, then 84 and the padded
    // format for each stream. One stream with a 40-byte format gives 200.
    std::uint64_t bytes = 12 + 8 + kMainHeaderBytes;
    for (const StreamRecord& s : streams)
        bytes += 12 + 8 + kStreamHeaderBytes + 8 + Padded(s.format.size());
    return bytes;
}

std::vector<unsigned char> BuildHeaders(const DmxAviFile_& f, std::uint64_t fileEnd, std::uint64_t moviBytes)
{
    const StreamRecord* video = nullptr;
    DWORD largest = 0;
    for (const StreamRecord& s : f.streams) {
        // The main header has room for one picture, so the first video stream supplies its frame
        // time, length and size; without one they are 0.
        if (!video && s.info.fccType == streamtypeVIDEO)
            video = &s;
        largest = std::max(largest, s.largestChunk);
    }
    std::vector<unsigned char> h;
    PutId(h, "RIFF");
    // A RIFF size counts what follows the size field, hence the 8 taken off here and for the
    // "hdrl" list below.
    Put32(h, static_cast<std::uint32_t>(fileEnd - 8));
    PutId(h, "AVI ");
    PutId(h, "LIST");
    Put32(h, static_cast<std::uint32_t>(HeaderBytes(f.streams) - 8));
    PutId(h, "hdrl");
    PutId(h, "avih");
    Put32(h, kMainHeaderBytes);
    // Microseconds per frame, rounded to the nearest by the 0.5 below: rate 30000 with scale 1001
    // gives 33366.67, stored as 33367.
    const double perFrame = video && video->info.dwRate ? 1e6 * video->info.dwScale / video->info.dwRate : 0.0;
    Put32(h, static_cast<std::uint32_t>(perFrame + 0.5));
    Put32(h, 0);  // max bytes per second
    Put32(h, 0);  // padding granularity
    Put32(h, kHasIndex);
    Put32(h, video ? video->length : 0);
    Put32(h, 0);  // initial frames
    Put32(h, static_cast<std::uint32_t>(f.streams.size()));
    Put32(h, largest);
    Put32(h, video ? static_cast<std::uint32_t>(video->info.rcFrame.right - video->info.rcFrame.left) : 0);
    Put32(h, video ? static_cast<std::uint32_t>(video->info.rcFrame.bottom - video->info.rcFrame.top) : 0);
    // Ten fields make 40 bytes so far; these four zero words fill the header to kMainHeaderBytes.
    for (int i = 0; i < 4; ++i)
        Put32(h, 0);
    for (const StreamRecord& s : f.streams) {
        PutId(h, "LIST");
        // Counts from the "strl" word on: a 40-byte format gives 4 + 8 + 56 + 8 + 40 = 116.
        Put32(h, static_cast<std::uint32_t>(4 + 8 + kStreamHeaderBytes + 8 + Padded(s.format.size())));
        PutId(h, "strl");
        PutId(h, "strh");
        Put32(h, kStreamHeaderBytes);
        PutFourcc(h, s.info.fccType);
        PutFourcc(h, s.info.fccHandler);
        Put32(h, s.info.dwFlags);
        Put16(h, s.info.wPriority);
        Put16(h, s.info.wLanguage);
        Put32(h, s.info.dwInitialFrames);
        Put32(h, s.info.dwScale);
        Put32(h, s.info.dwRate);
        Put32(h, s.info.dwStart);
        Put32(h, s.length);
        // A reader may allocate its buffer from this field, so it is raised to the largest chunk
        // written if the caller suggested less.
        Put32(h, std::max(s.info.dwSuggestedBufferSize, s.largestChunk));
        Put32(h, s.info.dwQuality);
        Put32(h, s.info.dwSampleSize);
        Put16(h, static_cast<std::uint16_t>(s.info.rcFrame.left));
        Put16(h, static_cast<std::uint16_t>(s.info.rcFrame.top));
        Put16(h, static_cast<std::uint16_t>(s.info.rcFrame.right));
        Put16(h, static_cast<std::uint16_t>(s.info.rcFrame.bottom));
        PutId(h, "strf");
        // The chunk states the true format size; the pad byte added for an odd one counts only in
        // the enclosing lists.
        Put32(h, static_cast<std::uint32_t>(s.format.size()));
        h.insert(h.end(), s.format.begin(), s.format.end());
        if (s.format.size() & 1)
            h.push_back(0);
    }
    // The rest of the reserved area, then the "movi" list's head.
    PutId(h, "JUNK");
    // The tag is already in h, and the 4 is this size field itself. With one 40-byte format h
    // holds 216 bytes here, so the filler is 7972 and ends exactly at 8192.
    Put32(h, static_cast<std::uint32_t>(kHeaderReserve - h.size() - 4));
    h.resize(kHeaderReserve, 0);
    PutId(h, "LIST");
    Put32(h, static_cast<std::uint32_t>(moviBytes));
    PutId(h, "movi");
    return h;
}

bool WriteAt(std::FILE* fp, std::uint64_t offset, const void* data, std::size_t size)
{
    // Leaves the position just after the written bytes, which AppendChunk relies on to add the
    // chunk's body and pad.
    return fseeko(fp, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fwrite(data, 1, size, fp) == size;
}

// Writes the index and the headers; the file then reads as a complete movie.
void Finish(DmxAviFile_* f)
{
    std::vector<unsigned char> idx;
    PutId(idx, "idx1");
    Put32(idx, static_cast<std::uint32_t>(f->index.size() * 16));
    for (const IndexEntry& e : f->index) {
        idx.insert(idx.end(), e.id, e.id + 4);
        Put32(idx, e.flags);
        Put32(idx, e.offset);
        Put32(idx, e.size);
    }
    const std::uint64_t fileEnd = f->end + idx.size();
    // The "movi" list is measured from its "movi" word at 8200, so a file without chunks gives 4.
    // The index lies outside the list but inside the RIFF size.
    const std::vector<unsigned char> headers = BuildHeaders(*f, fileEnd, f->end - (kHeaderReserve + 8));
    WriteAt(f->fp, f->end, idx.data(), idx.size());
    WriteAt(f->fp, 0, headers.data(), headers.size());
    std::fclose(f->fp);
    f->fp = nullptr;
}

// Drops one reference. The last one completes and closes the movie and frees f, so callers must
// not touch f afterwards.
void ReleaseFile(DmxAviFile_* f)
{
    if (--f->refs > 0)
        return;
    Finish(f);
    Live().erase(f);
    delete f;
}

// Adds one chunk at the file's end. The chunks lie in the order of the calls; start and samples
// only affect the stream's length. The end moves on only after both the write and the index entry
// have succeeded, so a chunk that failed is not part of the movie.
HRESULT AppendChunk(DmxAviStream_* stream, LONG start, LONG samples, const void* data, DWORD size, DWORD flags)
{
    DmxAviFile_* f = stream->file;
    StreamRecord& record = f->streams[static_cast<std::size_t>(stream->number)];
    if (!record.formatSet)
        return AVIERR_BADFORMAT;
    if (f->writeFailed)
        return AVIERR_FILEWRITE;
    const std::uint64_t after = f->end + 8 + Padded(size);
    // Sets aside room for the index as it will be with this entry: an 8-byte head and 16 bytes per
    // chunk. This keeps the finished file within the limit and its offsets within 32 bits.
    if (after + 8 + 16 * (f->index.size() + 1) > kLargestFile)
        return AVIERR_FILEWRITE;
    IndexEntry entry;
    // The two digits are the stream number: video stream 0 writes "00db" and audio stream 1 writes
    // "01wb".
    entry.id[0] = static_cast<char>('0' + stream->number / 10);
    entry.id[1] = static_cast<char>('0' + stream->number % 10);
    const bool audio = record.info.fccType == streamtypeAUDIO;
    entry.id[2] = audio ? 'w' : 'd';
    entry.id[3] = 'b';
    // Every sound block and every full frame can be started from.
    entry.flags = (audio || (flags & AVIIF_KEYFRAME)) ? AVIIF_KEYFRAME : 0;
    // Measured from the "movi" word at 8200, so the first chunk, at 8204, gets offset 4.
    entry.offset = static_cast<DWORD>(f->end - (kHeaderReserve + 8));
    entry.size = size;
    std::vector<unsigned char> head;
    head.insert(head.end(), entry.id, entry.id + 4);
    Put32(head, size);
    const unsigned char pad = 0;
    // The head goes first because it seeks; body and pad follow from the position it leaves. An
    // empty chunk has no body, and data may then be null.
    if (!WriteAt(f->fp, f->end, head.data(), head.size()) || (size && std::fwrite(data, 1, size, f->fp) != size) ||
        ((size & 1) && std::fwrite(&pad, 1, 1, f->fp) != 1)) {
        // What was written past the last whole chunk is overwritten by the index.
        f->writeFailed = true;
        return AVIERR_FILEWRITE;
    }
    try {
        f->index.push_back(entry);
    } catch (const std::bad_alloc&) {
        return AVIERR_MEMORY;
    }
    f->end = after;
    record.length = std::max<DWORD>(record.length, static_cast<DWORD>(start) + static_cast<DWORD>(samples));
    record.largestChunk = std::max(record.largestChunk, size);
    return AVIERR_OK;
}

DWORD RowBytes(const BITMAPINFOHEADER& h)
{
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, rounded up to 128,
    // which is 16 bytes. The 64-bit product keeps wide rows from wrapping.
    return static_cast<DWORD>(((static_cast<std::uint64_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4);
}

// A full-frame format: an uncompressed bitmap header of a sane size, with
// any colour table it names within the bytes given.
HRESULT SetFrameFormat(DmxAviStream_* compressed, const void* format, LONG size)
{
    if (compressed->formatSet)
        return AVIERR_UNSUPPORTED;
    if (size < static_cast<LONG>(sizeof(BITMAPINFOHEADER)))
        return AVIERR_BADFORMAT;
    BITMAPINFOHEADER h;
    // Copied out because the caller's bytes need not be aligned for the structure, and because the
    // height and image size are changed below.
    std::memcpy(&h, format, sizeof h);
    const int bits = h.biBitCount;
    // The height is bounded on both sides here, before std::abs below, which has no result for the
    // most negative value.
    if (h.biSize < sizeof h || h.biSize > static_cast<DWORD>(size) || h.biWidth < 1 ||
        h.biWidth > kLargestBitmapSide || h.biHeight == 0 || h.biHeight < -kLargestBitmapSide ||
        h.biHeight > kLargestBitmapSide ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return AVIERR_BADFORMAT;
    if (h.biCompression != 0)
        return AVIERR_UNSUPPORTED;
    // The subtraction cannot wrap, since biSize was held to size above, and the 64-bit product
    // stops a huge colour count from wrapping to a small one.
    if (static_cast<std::uint64_t>(h.biClrUsed) * 4 > static_cast<std::uint64_t>(size) - h.biSize)
        return AVIERR_BADFORMAT;
    DmxAviFile_* f = compressed->source->file;
    StreamRecord& record = f->streams[static_cast<std::size_t>(compressed->source->number)];
    // The record is shared with the source, so a format set there directly, or through another
    // compressed stream, blocks this one.
    if (record.formatSet)
        return AVIERR_UNSUPPORTED;
    // Only the header and the colour table it names are kept; bytes the caller passed beyond them
    // are dropped.
    const std::size_t bytes = h.biSize + static_cast<std::size_t>(h.biClrUsed) * 4;
    std::vector<StreamRecord> projected = f->streams;
    projected[static_cast<std::size_t>(compressed->source->number)].format.resize(bytes);
    if (HeaderBytes(projected) + 8 > kHeaderReserve)
        return AVIERR_BADFORMAT;
    compressed->topDown = h.biHeight < 0;
    // The file stores rows bottom-up, so the height is made positive and AVIStreamWrite reverses
    // the frames. For 640 by 480 at 24 bits the image size is 1920 * 480 = 921600.
    h.biHeight = std::abs(h.biHeight);
    h.biSizeImage = RowBytes(h) * static_cast<DWORD>(h.biHeight);
    compressed->imageSize = h.biSizeImage;
    record.format.assign(static_cast<const unsigned char*>(format),
                         static_cast<const unsigned char*>(format) + bytes);
    // Puts the changed header over the caller's copy; any longer header's extra fields and the
    // colour table stay as given.
    std::memcpy(record.format.data(), &h, sizeof h);
    record.formatSet = true;
    compressed->formatSet = true;
    return AVIERR_OK;
}

}  // namespace

void AVIFileInit()
{
}

void AVIFileExit()
{
}

HRESULT AVIFileOpenA(PAVIFILE* file, LPCSTR path, UINT mode, LPVOID)
{
    if (!file)
        return AVIERR_BADPARAM;
    *file = nullptr;
    if (!path)
        return AVIERR_BADPARAM;
    // Files can only be created for writing; opening a movie to read it is refused before the path
    // is touched.
    if (!(mode & OF_CREATE) || !(mode & OF_WRITE))
        return AVIERR_UNSUPPORTED;
    // Empties an existing file at once, so its old contents are lost even if nothing is written
    // later.
    std::FILE* fp = std::fopen(path, "w+b");
    if (!fp)
        return AVIERR_FILEOPEN;
    auto* f = new (std::nothrow) DmxAviFile_;
    if (!f) {
        std::fclose(fp);
        return AVIERR_MEMORY;
    }
    f->fp = fp;
    Live().insert(f);
    *file = f;
    return AVIERR_OK;
}

HRESULT AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info)
{
    if (!stream)
        return AVIERR_BADPARAM;
    *stream = nullptr;
    if (!IsLive(file))
        return AVIERR_BADHANDLE;
    if (!info)
        return AVIERR_BADPARAM;
    if (info->fccType != streamtypeVIDEO && info->fccType != streamtypeAUDIO)
        return AVIERR_UNSUPPORTED;
    if (info->dwScale == 0 || info->dwRate == 0)
        return AVIERR_BADFORMAT;
    // Chunk ids have two digits for the stream, and the numbers start at 0.
    if (file->streams.size() >= 99)
        return AVIERR_UNSUPPORTED;
    StreamRecord record;
    record.info = *info;
    // The header size is tried on a copy, so a refusal leaves the file's own list as it was. The
    // format is still unknown and counts as empty; it is counted when it is set.
    std::vector<StreamRecord> projected = file->streams;
    projected.push_back(record);
    if (HeaderBytes(projected) + 8 > kHeaderReserve)
        return AVIERR_UNSUPPORTED;
    auto* s = new (std::nothrow) DmxAviStream_;
    if (!s)
        return AVIERR_MEMORY;
    file->streams.push_back(record);
    s->file = file;
    s->number = static_cast<int>(file->streams.size()) - 1;
    ++file->refs;
    Live().insert(s);
    *stream = s;
    return AVIERR_OK;
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, AVICOMPRESSOPTIONS* options, LPVOID)
{
    if (!compressed)
        return AVIERR_BADPARAM;
    *compressed = nullptr;
    // A compressed stream cannot be the source of another, so a chain is at most one link long.
    if (!IsLive(source) || source->source)
        return AVIERR_BADHANDLE;
    if (!options)
        return AVIERR_BADPARAM;
    if (source->file->streams[static_cast<std::size_t>(source->number)].info.fccType != streamtypeVIDEO)
        return AVIERR_UNSUPPORTED;
    // Only uncompressed frames are offered: handler 0 or comptypeDIB. The other options are not
    // read.
    if (options->fccHandler != 0 && options->fccHandler != comptypeDIB)
        return AVIERR_NOCOMPRESSOR;
    auto* s = new (std::nothrow) DmxAviStream_;
    if (!s)
        return AVIERR_MEMORY;
    s->file = source->file;
    s->number = source->number;
    s->source = source;
    // Keeps the source, and through it the file, alive even if the caller releases the source
    // first.
    ++source->refs;
    Live().insert(s);
    *compressed = s;
    return AVIERR_OK;
}

// Sets the format once per stream; a second call is refused. A plain stream keeps the caller's
// bytes unchanged, while a compressed one has them checked and adjusted by SetFrameFormat. The
// position argument is ignored.
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG, LPVOID format, LONG size)
{
    if (!IsLive(stream))
        return AVIERR_BADHANDLE;
    if (!format || size <= 0)
        return AVIERR_BADPARAM;
    if (stream->source)
        return SetFrameFormat(stream, format, size);
    DmxAviFile_* f = stream->file;
    StreamRecord& record = f->streams[static_cast<std::size_t>(stream->number)];
    if (record.formatSet)
        return AVIERR_UNSUPPORTED;
    if (record.info.fccType == streamtypeAUDIO && size < 16)
        return AVIERR_BADFORMAT;
    std::vector<StreamRecord> projected = f->streams;
    projected[static_cast<std::size_t>(stream->number)].format.resize(static_cast<std::size_t>(size));
    if (HeaderBytes(projected) + 8 > kHeaderReserve)
        return AVIERR_BADFORMAT;
    record.format.assign(static_cast<const unsigned char*>(format),
                         static_cast<const unsigned char*>(format) + size);
    record.formatSet = true;
    return AVIERR_OK;
}

HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG size, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten)
{
    // Cleared before any check, so that every failure reports nothing written.
    if (samplesWritten)
        *samplesWritten = 0;
    if (bytesWritten)
        *bytesWritten = 0;
    if (!IsLive(stream))
        return AVIERR_BADHANDLE;
    if (start < 0 || samples < 0 || size < 0 || (!buffer && size > 0))
        return AVIERR_BADPARAM;
    HRESULT result;
    if (stream->source) {
        if (!stream->formatSet)
            return AVIERR_BADFORMAT;
        // Through a compressed stream each call carries exactly one whole frame, so a partial or
        // joined buffer is refused.
        if (samples != 1)
            return AVIERR_BADPARAM;
        if (static_cast<DWORD>(size) != stream->imageSize)
            return AVIERR_BADSIZE;
        const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
        std::vector<unsigned char> flipped;
        if (stream->topDown) {
            // The stored header already has its positive height, so it can be used directly as the
            // row count.
            const StreamRecord& record = stream->file->streams[static_cast<std::size_t>(stream->number)];
            BITMAPINFOHEADER h;
            std::memcpy(&h, record.format.data(), sizeof h);
            const std::size_t row = RowBytes(h);
            try {
                flipped.resize(static_cast<std::size_t>(size));
            } catch (const std::bad_alloc&) {
                return AVIERR_MEMORY;
            }
            // Source row 0 goes to the last row: with 480 rows, row 0 lands at 479 and row 479 at
            // 0. The caller's buffer is left unchanged.
            for (LONG y = 0; y < h.biHeight; ++y)
                std::memcpy(&flipped[static_cast<std::size_t>(h.biHeight - 1 - y) * row], bytes + y * row, row);
            bytes = flipped.data();
        }
        // Full frames depend on no other frame, so each is marked as a key frame whatever the
        // caller's flags say.
        result = AppendChunk(stream, start, 1, bytes, static_cast<DWORD>(size), flags | AVIIF_KEYFRAME);
    } else {
        result = AppendChunk(stream, start, samples, buffer, static_cast<DWORD>(size), flags);
    }
    if (result == AVIERR_OK) {
        if (samplesWritten)
            *samplesWritten = samples;
        if (bytesWritten)
            *bytesWritten = size;
    }
    return result;
}

// Answers the references left, or 0 for an unknown handle. The last release of a compressed stream
// also gives up its hold on the source; that of a plain stream gives up its hold on the file,
// which may complete the movie.
ULONG AVIStreamRelease(PAVISTREAM stream)
{
    if (!IsLive(stream))
        return 0;
    if (--stream->refs > 0)
        return stream->refs;
    Live().erase(stream);
    if (stream->source)
        AVIStreamRelease(stream->source);
    else
        ReleaseFile(stream->file);
    delete stream;
    return 0;
}

ULONG AVIFileRelease(PAVIFILE file)
{
    if (!IsLive(file))
        return 0;
    // Worked out beforehand because ReleaseFile may delete the file. While streams are still held,
    // the count stays above 0 and the movie remains unfinished.
    const ULONG left = file->refs - 1;
    ReleaseFile(file);
    return left;
}
