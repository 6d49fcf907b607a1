/*
 * Writes an AVI movie through the Windows AVIFile calls, from DIB section frames and wave sound.
 * createAviWriter opens the file; the video stream is made by the first frame or by
 * setAviVideoCompression, the audio stream by the first sound. Frames go through a compressed
 * stream laid over the video stream, and frameCount and sampleCount hold the next write position
 * of each kind. Once an AVIFile call made through Checked fails, the failed flag turns further
 * additions away and closeAviWriter is what remains to be called.
 */
#include "images/AviWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/win/win_files.h"
#include "platform/win/win_gdi.h"

namespace {

constexpr DWORD kMillisecondsPerSecond = 1000;
// A WAV file larger than this cannot go into a movie (2 GiB - 1 at most).
constexpr DWORD kLargestWavFile = 0x7FFFFFFF;
constexpr DWORD kMostColors = 256;

struct MessageText {
    HRESULT code;
    const char* text;
};

const MessageText kMessages[] = {
    {AVIERR_OK, "Success"},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG: file type not recognised"},
    {AVIERR_UNSUPPORTED, "AVIERR_UNSUPPORTED: compression is not supported for this type of data"},
    {AVIERR_BADFORMAT, "AVIERR_BADFORMAT: corrupt file or unrecognized format"},
    {AVIERR_MEMORY, "AVIERR_MEMORY: insufficient memory"},
    {AVIERR_INTERNAL, "AVIERR_INTERNAL: internal error"},
    {AVIERR_BADFLAGS, "AVIERR_BADFLAGS"},
    {AVIERR_BADPARAM, "AVIERR_BADPARAM"},
    {AVIERR_BADSIZE, "AVIERR_BADSIZE"},
    {AVIERR_BADHANDLE, "AVIERR_BADHANDLE"},
    {AVIERR_FILEREAD, "AVIERR_FILEREAD: disk error while reading file"},
    {AVIERR_FILEWRITE, "AVIERR_FILEWRITE: disk error while writing file"},
    {AVIERR_FILEOPEN, "AVIERR_FILEOPEN: disk error while opening file"},
    {AVIERR_COMPRESSOR, "AVIERR_COMPRESSOR"},
    {AVIERR_NOCOMPRESSOR, "AVIERR_NOCOMPRESSOR: a suitable compressor could not be found"},
    {AVIERR_READONLY, "AVIERR_READONLY: file is read-only"},
    {AVIERR_BUFFERTOOSMALL, "AVIERR_BUFFERTOOSMALL"},
    {AVIERR_CANTCOMPRESS, "AVIERR_CANTCOMPRESS"},
    {AVIERR_USERABORT, "AVIERR_USERABORT"},
    {AVIERR_ERROR, "AVIERR_ERROR"},
};

// Marks the writer failed when an AVIFile call failed; answers the code.
HRESULT Checked(AviWriter* writer, HRESULT result)
{
    if (result != AVIERR_OK)
        writer->failed = true;
    return result;
}

// The full description of a DIB section of 16, 24 or 32 bits a pixel (the
// depths whose pixels need no colour table); false for anything else.
bool DescribeSection(HBITMAP bitmap, DIBSECTION* section)
{
    // GetObject fills a whole DIBSECTION only for a DIB section. For a device-dependent bitmap it
    // returns the smaller BITMAP size, so comparing sizes tells the two apart.
    if (!bitmap || GetObjectA(bitmap, sizeof *section, section) != static_cast<int>(sizeof *section))
        return false;
    const int bits = section->dsBmih.biBitCount;
    return section->dsBm.bmBits && (bits == 16 || bits == 24 || bits == 32);
}

HRESULT EnsureVideoStream(AviWriter* writer, const DIBSECTION& section, DWORD rate)
{
    // The first caller fixes the rate and frame size; later calls leave the stream as it is.
    if (writer->video)
        return AVIERR_OK;
    AVISTREAMINFOA info{};
    info.fccType = streamtypeVIDEO;
    info.fccHandler = 0;
    // Playback speed is dwRate / dwScale. With the rate of 1000 that addAviFrame passes,
    // framePeriod is in milliseconds, and 40 gives 25 frames a second.
    info.dwScale = writer->framePeriod;
    info.dwRate = rate;
    info.dwSuggestedBufferSize = section.dsBmih.biSizeImage;
    info.rcFrame = RECT{0, 0, section.dsBm.bmWidth, section.dsBm.bmHeight};
    return Checked(writer, AVIFileCreateStreamA(writer->file, &writer->video, &info));
}

// The compressed stream's format: the bitmap's information header and its
// colours-used entries.
HRESULT SetFrameFormat(AviWriter* writer, const DIBSECTION& section)
{
    // Bounds the allocation whatever biClrUsed says, to at most 40 + 256 * 4 = 1064 bytes; a count
    // of 0 leaves just the header.
    const DWORD colors = std::min(section.dsBmih.biClrUsed, kMostColors);
    std::vector<unsigned char> format(sizeof(BITMAPINFOHEADER) + colors * 4, 0);
    std::memcpy(format.data(), &section.dsBmih, sizeof(BITMAPINFOHEADER));
    return Checked(writer,
                   AVIStreamSetFormat(writer->compressed, 0, format.data(), static_cast<LONG>(format.size())));
}

HRESULT MakeCompressedStream(AviWriter* writer, const DIBSECTION& section, AVICOMPRESSOPTIONS* options)
{
    const HRESULT made = Checked(writer,
                                 AVIMakeCompressedStream(&writer->compressed, writer->video, options, nullptr));
    if (made != AVIERR_OK)
        return made;
    return SetFrameFormat(writer, section);
}

// Writes whole blocks of sound in the writer's format, making the audio
// stream on first use.
HRESULT WriteSound(AviWriter* writer, const void* data, DWORD bytes)
{
    const WAVEFORMATEX& format = writer->audioFormat;
    // Unsuitable input returns a code without passing through Checked, so the writer stays usable
    // afterwards.
    if (format.nChannels == 0 || format.wBitsPerSample == 0 || format.nBlockAlign == 0)
        return AVIERR_BADFORMAT;
    // Only whole blocks are taken: with the 4-byte blocks of 16-bit stereo, 4408 bytes are 1102
    // samples and 4410 bytes are refused.
    if (bytes % format.nBlockAlign != 0)
        return AVIERR_BADPARAM;
    const DWORD samples = bytes / format.nBlockAlign;
    if (!writer->audio) {
        // Multiplied in 64 bits so that an overflow is refused instead of wrapping. 44100 blocks
        // of 4 bytes give 176400 bytes a second, and dwRate / dwScale is 44100 again.
        const std::uint64_t rate = static_cast<std::uint64_t>(format.nSamplesPerSec) * format.nBlockAlign;
        if (rate == 0 || rate > 0xFFFFFFFFu)
            return AVIERR_BADFORMAT;
        AVISTREAMINFOA info{};
        info.fccType = streamtypeAUDIO;
        info.dwScale = format.nBlockAlign;
        info.dwRate = static_cast<DWORD>(rate);
        info.dwQuality = static_cast<DWORD>(-1);
        info.dwSampleSize = format.nBlockAlign;
        HRESULT result = Checked(writer, AVIFileCreateStreamA(writer->file, &writer->audio, &info));
        if (result == AVIERR_OK)
            result = Checked(writer,
                             AVIStreamSetFormat(writer->audio, 0, &writer->audioFormat, sizeof(WAVEFORMATEX)));
        // A stream whose format was refused stays in writer->audio for closeAviWriter to release;
        // the failed flag stops its use until then.
        if (result != AVIERR_OK)
            return result;
    }
    // An empty block still creates the stream above, then succeeds without writing.
    if (samples == 0)
        return AVIERR_OK;
    // sampleCount is the start position and moves only after a successful write, so successive
    // blocks follow each other without gaps.
    const HRESULT written = Checked(writer, AVIStreamWrite(writer->audio, static_cast<LONG>(writer->sampleCount),
                                                           static_cast<LONG>(samples), const_cast<void*>(data),
                                                           static_cast<LONG>(bytes), 0, nullptr, nullptr));
    if (written == AVIERR_OK)
        writer->sampleCount += samples;
    return written;
}

std::uint32_t Le32(const unsigned char* p)
{
    // Put together byte by byte, so p needs no alignment: 44 AC 00 00 gives 0xAC44, or 44100.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// data points into the parsed image and is not owned, so that buffer must outlive this object.
struct WavSound {
    WAVEFORMATEX format{};
    const unsigned char* data = nullptr;
    DWORD bytes = 0;
};

// Walks the chunks of a RIFF WAVE image, bounded by the bytes present, for
// the first "fmt " (at least 16 bytes) and "data" (its declared size or what
// is present, whichever is less).
bool ParseWav(const unsigned char* image, std::size_t size, WavSound* sound)
{
    if (size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
        return false;
    // Bytes after the RIFF chunk are ignored, and a cut-off file is not read past its real end.
    // The positions are 64-bit, so a declared size near 2^32 cannot wrap them.
    const std::uint64_t end = std::min<std::uint64_t>(size, 8ull + Le32(image + 4));
    bool haveFormat = false, haveData = false;
    std::uint64_t pos = 12;
    // Requiring room for a chunk header also keeps end - body from going below zero. The two
    // chunks may come in either order.
    while (pos + 8 <= end && !(haveFormat && haveData)) {
        const unsigned char* chunk = image + pos;
        const std::uint64_t declared = Le32(chunk + 4);
        const std::uint64_t body = pos + 8;
        const std::uint64_t present = std::min(declared, end - body);
        if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0) {
            if (present < 16)
                return false;
            const unsigned char* f = image + body;
            sound->format.wFormatTag = Le16(f);
            sound->format.nChannels = Le16(f + 2);
            sound->format.nSamplesPerSec = Le32(f + 4);
            sound->format.nAvgBytesPerSec = Le32(f + 8);
            sound->format.nBlockAlign = Le16(f + 12);
            sound->format.wBitsPerSample = Le16(f + 14);
            sound->format.cbSize = 0;
            haveFormat = true;
        } else if (!haveData && std::memcmp(chunk, "data", 4) == 0) {
            sound->data = image + body;
            sound->bytes = static_cast<DWORD>(present);
            haveData = true;
        }
        // RIFF pads odd chunks to an even length: a body at 20 with 5 bytes puts the next header
        // at 26. A chunk that declares more than is present moves pos past end and so ends the
        // walk.
        pos = body + declared + (declared & 1);
    }
    return haveFormat && haveData;
}

bool SameFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b)
{
    // cbSize is left out: ParseWav stores 0 there, while a caller's own format may carry another
    // value.
    return a.wFormatTag == b.wFormatTag && a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec &&
           a.nAvgBytesPerSec == b.nAvgBytesPerSec && a.nBlockAlign == b.nBlockAlign &&
           a.wBitsPerSample == b.wBitsPerSample;
}

// Reads a whole file into bytes.
HRESULT ReadWholeFile(const char* path, std::vector<unsigned char>* bytes)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return AVIERR_FILEOPEN;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    // From here errors are kept in result instead of returned at once, so that CloseHandle runs on
    // each path.
    HRESULT result = AVIERR_OK;
    if (size == INVALID_FILE_SIZE || high != 0 || size > kLargestWavFile) {
        result = AVIERR_BADFORMAT;
    } else {
        try {
            bytes->resize(size);
        } catch (const std::bad_alloc&) {
            result = AVIERR_MEMORY;
        }
        DWORD read = 0;
        // A short read is an error, since ParseWav would otherwise take the zero-filled rest of
        // the buffer for sound.
        if (result == AVIERR_OK && (!ReadFile(file, bytes->data(), size, &read, nullptr) || read != size))
            result = AVIERR_FILEREAD;
    }
    CloseHandle(file);
    return result;
}

}  // namespace

AviWriter* createAviWriter(const char* path, DWORD framePeriod, const WAVEFORMATEX* audioFormat)
{
    // Each AVIFileInit needs its AVIFileExit: the failure paths below make that call, and for a
    // finished writer closeAviWriter does.
    AVIFileInit();
    auto* writer = new (std::nothrow) AviWriter;
    if (!writer) {
        AVIFileExit();
        return nullptr;
    }
    if (AVIFileOpenA(&writer->file, path, OF_CREATE | OF_WRITE, nullptr) != AVIERR_OK) {
        delete writer;
        AVIFileExit();
        return nullptr;
    }
    writer->framePeriod = framePeriod;
    if (audioFormat)
        writer->audioFormat = *audioFormat;
    return writer;
}

HRESULT closeAviWriter(AviWriter* writer)
{
    if (!writer)
        return AVIERR_BADHANDLE;
    // Streams are released before their file, and the compressed stream before the video stream it
    // was made from. No check of failed stands in the way, so a failed writer is cleaned up too.
    for (PAVISTREAM stream : {writer->audio, writer->compressed, writer->video})
        if (stream)
            AVIStreamRelease(stream);
    if (writer->file)
        AVIFileRelease(writer->file);
    AVIFileExit();
    delete writer;
    return AVIERR_OK;
}

// Must come before the first frame, because addAviFrame makes an uncompressed stream when there is
// none, and a second choice is refused. frameRate is divided by framePeriod: 30 with a period of 1
// means 30 frames a second.
HRESULT setAviVideoCompression(AviWriter* writer, HBITMAP bitmap, AVICOMPRESSOPTIONS* options, DWORD frameRate,
                               bool askUser, HWND parent)
{
    if (!writer)
        return AVIERR_BADHANDLE;
    if (writer->failed)
        return AVIERR_ERROR;
    DIBSECTION section;
    if (!DescribeSection(bitmap, &section))
        return AVIERR_BADPARAM;
    if (writer->compressed)
        return AVIERR_COMPRESSOR;
    HRESULT result = EnsureVideoStream(writer, section, frameRate);
    if (result != AVIERR_OK)
        return result;
    AVICOMPRESSOPTIONS chosen{};
    if (options)
        chosen = *options;
    AVICOMPRESSOPTIONS* list[1] = {&chosen};
    // Cancelling the dialog marks the writer failed although no write went wrong, so frames and
    // sound are refused from then on.
    if (askUser && !AVISaveOptions(parent, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, 1, &writer->video, list)) {
        AVISaveOptionsFree(1, list);
        writer->failed = true;
        return AVIERR_USERABORT;
    }
    result = Checked(writer, AVIMakeCompressedStream(&writer->compressed, writer->video, &chosen, nullptr));
    AVISaveOptionsFree(1, list);
    if (result != AVIERR_OK)
        return result;
    if (options)
        *options = chosen;
    return SetFrameFormat(writer, section);
}

// The stream's format is taken from the first bitmap alone, so later bitmaps must have the same
// size and depth.
HRESULT addAviFrame(AviWriter* writer, HBITMAP bitmap)
{
    if (!writer)
        return AVIERR_BADHANDLE;
    if (writer->failed)
        return AVIERR_ERROR;
    DIBSECTION section;
    if (!DescribeSection(bitmap, &section))
        return AVIERR_BADPARAM;
    HRESULT result = EnsureVideoStream(writer, section, kMillisecondsPerSecond);
    if (result != AVIERR_OK)
        return result;
    // Without an earlier compression choice the frames are stored as plain DIB data, which is what
    // comptypeDIB selects.
    if (!writer->compressed) {
        AVICOMPRESSOPTIONS options{};
        options.fccType = streamtypeVIDEO;
        options.fccHandler = comptypeDIB;
        result = MakeCompressedStream(writer, section, &options);
        if (result != AVIERR_OK)
            return result;
    }
    result = Checked(writer, AVIStreamWrite(writer->compressed, static_cast<LONG>(writer->frameCount), 1,
                                            section.dsBm.bmBits, static_cast<LONG>(section.dsBmih.biSizeImage),
                                            AVIIF_KEYFRAME, nullptr, nullptr));
    // Counted only on success, so frameCount stays the position of the next frame.
    if (result == AVIERR_OK)
        ++writer->frameCount;
    return result;
}

// The bytes must already be in the writer's format, either given to createAviWriter or taken over
// from a WAV by addAviWav; nothing is converted.
HRESULT addAviAudio(AviWriter* writer, const void* data, DWORD bytes)
{
    if (!writer)
        return AVIERR_BADHANDLE;
    if (writer->failed)
        return AVIERR_ERROR;
    if (!data)
        return AVIERR_BADPARAM;
    return WriteSound(writer, data, bytes);
}

HRESULT addAviWav(AviWriter* writer, const void* source, DWORD flags, DWORD memoryBytes)
{
    if (!writer)
        return AVIERR_BADHANDLE;
    if (writer->failed)
        return AVIERR_ERROR;
    // Compared as whole values, so either flag combined with another one is refused.
    if (flags != SND_MEMORY && flags != SND_FILENAME)
        return AVIERR_BADFLAGS;
    if (!source)
        return AVIERR_BADPARAM;
    std::vector<unsigned char> file;
    const unsigned char* image = static_cast<const unsigned char*>(source);
    // Bounds the parse of a memory image; for a file it is replaced by the file's size.
    std::size_t size = memoryBytes;
    if (flags == SND_FILENAME) {
        const HRESULT read = ReadWholeFile(static_cast<const char*>(source), &file);
        // Only a failed open marks the writer failed; other read errors leave it ready for another
        // sound.
        if (read == AVIERR_FILEOPEN)
            writer->failed = true;
        if (read != AVIERR_OK)
            return read;
        image = file.data();
        size = file.size();
    }
    WavSound sound;
    if (!ParseWav(image, size, &sound) || sound.format.nChannels == 0 || sound.format.wBitsPerSample == 0 ||
        sound.format.nBlockAlign == 0)
        return AVIERR_BADFORMAT;
    // A writer without a format takes that of its first WAV and keeps it, even if WriteSound then
    // refuses the data. Later sounds must match, because one audio stream holds one format.
    if (writer->audioFormat.nChannels != 0) {
        if (!SameFormat(writer->audioFormat, sound.format))
            return AVIERR_BADFORMAT;
    } else {
        writer->audioFormat = sound.format;
    }
    return WriteSound(writer, sound.data, sound.bytes);
}

int formatAviMessage(HRESULT code, char* text, int length)
{
    const char* message = "unknown avi result code";
    for (const MessageText& m : kMessages)
        if (m.code == code)
            message = m.text;
    // The full length is returned even when the text is cut, so a caller can measure with a null
    // text first. With length 4, "Success" is stored as "Suc" and 7 is returned.
    const int full = static_cast<int>(std::strlen(message));
    if (text && length > 0) {
        const int n = std::min(full, length - 1);
        std::memcpy(text, message, static_cast<std::size_t>(n));
        text[n] = '\0';
    }
    return full;
}
