// The AVIFile services: streams, formats, full-frame compression, the file
// layout and the codec dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/media/avifile.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_message_box.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Reads a little-endian value whatever the host's byte order. The top byte is widened before the
// shift because 0x80 << 24 does not fit an int. Nothing checks the index, so at + 3 must lie
// inside b.
std::uint32_t Le32(const Bytes& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Offset of the first occurrence of a four-character id.
std::size_t Find(const Bytes& b, const char* id)
{
    // Adding 4 to i, instead of taking 4 from the size, keeps a buffer shorter than four bytes
    // from wrapping the unsigned bound.
    for (std::size_t i = 0; i + 4 <= b.size(); ++i)
        if (std::memcmp(&b[i], id, 4) == 0)
            return i;
    return std::string::npos;
}

// A description the library accepts, at dwRate / dwScale = 10 frames a second. The refusal test
// starts from it and spoils one field at a time.
AVISTREAMINFOA VideoInfo()
{
    AVISTREAMINFOA info{};
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = 10;
    info.rcFrame = RECT{0, 0, 4, 3};
    return info;
}

// A 4 x 3 32-bit bitmap header, rows stored top-down when height is negative.
BITMAPINFOHEADER FrameHeader(LONG height)
{
    // Zeroing leaves the header uncompressed and without a palette, so callers set only the field
    // they want to vary.
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 4;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    return h;
}

}  // namespace

// Walks one frame from creation to the finished file, trying the refused calls at the stage where
// each applies, then reads the bytes back by chunk id.
TEST(AviFile, WritesARiffMovieWhenTheLastReferenceGoes)
{
    dmxtest::TempFolder dir;
    const std::string path = dir.file("m.avi");
    AVIFileInit();
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
    PAVISTREAM video = nullptr, compressed = nullptr;
    AVISTREAMINFOA info = VideoInfo();
    ASSERT_EQ(AVIFileCreateStreamA(file, &video, &info), AVIERR_OK);
    AVICOMPRESSOPTIONS options{};
    options.fccHandler = mmioFOURCC('M', 'J', 'P', 'G');
    EXPECT_EQ(AVIMakeCompressedStream(&compressed, video, &options, nullptr), AVIERR_NOCOMPRESSOR);
    options.fccHandler = comptypeDIB;
    ASSERT_EQ(AVIMakeCompressedStream(&compressed, video, &options, nullptr), AVIERR_OK);
    std::uint32_t frame[12];
    for (int i = 0; i < 12; ++i)
        frame[i] = 0xFF000000u | static_cast<std::uint32_t>(i / 4);  // row r of the picture holds blue r
    // The data is good, but no format has been set yet, so the stream cannot know the frame's
    // size.
    EXPECT_EQ(AVIStreamWrite(compressed, 0, 1, frame, sizeof frame, AVIIF_KEYFRAME, nullptr, nullptr),
              AVIERR_BADFORMAT);
    BITMAPINFOHEADER topDown = FrameHeader(-3);
    ASSERT_EQ(AVIStreamSetFormat(compressed, 0, &topDown, sizeof topDown), AVIERR_OK);
    // A format can be set once; even an identical second one is refused.
    EXPECT_EQ(AVIStreamSetFormat(compressed, 0, &topDown, sizeof topDown), AVIERR_UNSUPPORTED);
    // 44 bytes against the 4 * 3 * 4 = 48 that the format asks for.
    EXPECT_EQ(AVIStreamWrite(compressed, 0, 1, frame, sizeof frame - 4, AVIIF_KEYFRAME, nullptr, nullptr),
              AVIERR_BADSIZE);
    LONG samples = 0, bytes = 0;
    ASSERT_EQ(AVIStreamWrite(compressed, 0, 1, frame, sizeof frame, AVIIF_KEYFRAME, &samples, &bytes), AVIERR_OK);
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(bytes, 48);
    // The file goes first: nothing is complete until the streams go too.
    AVIFileRelease(file);
    // The video stream is still held after this, so the file on disk must not yet start with its
    // RIFF id.
    AVIStreamRelease(compressed);
    const Bytes partial = dmxtest::ReadFileBytes(path);
    // The min keeps the end iterator inside a file that is still empty or shorter than four bytes.
    EXPECT_NE(std::string(partial.begin(), partial.begin() + std::min<std::size_t>(4, partial.size())), "RIFF");
    AVIStreamRelease(video);
    AVIFileExit();

    const Bytes b = dmxtest::ReadFileBytes(path);
    ASSERT_GT(b.size(), 12u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own eight bytes of id and length.
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "AVI ");
    const std::size_t strf = Find(b, "strf");
    ASSERT_NE(strf, std::string::npos);
    // The first 8 skips the chunk's id and length, the second skips biSize and biWidth to reach
    // biHeight. The -3 that was set is stored as 3.
    EXPECT_EQ(static_cast<std::int32_t>(Le32(b, strf + 8 + 8)), 3);  // a positive height
    const std::size_t chunk = Find(b, "00db");
    ASSERT_NE(chunk, std::string::npos);
    EXPECT_EQ(Le32(b, chunk + 4), 48u);
    EXPECT_EQ(Le32(b, chunk + 8), 0xFF000002u);  // stored bottom-up: the picture's last row first
    // A row takes 16 bytes, so 32 bytes in is the third stored row, which is the picture's row 0.
    EXPECT_EQ(Le32(b, chunk + 8 + 32), 0xFF000000u);
    const std::size_t idx = Find(b, "idx1");
    ASSERT_NE(idx, std::string::npos);
    EXPECT_EQ(Le32(b, idx + 4), 16u);
    // One index entry is 16 bytes: id, flags, offset and size. Its flags lie at 8 + 4 = 12 from
    // the chunk's start.
    EXPECT_EQ(Le32(b, idx + 12), static_cast<std::uint32_t>(AVIIF_KEYFRAME));
}

TEST(AviFile, RefusesWhatItCannotWrite)
{
    dmxtest::TempFolder dir;
    PAVIFILE file = nullptr;
    EXPECT_EQ(AVIFileOpenA(&file, dir.file("r.avi").c_str(), OF_READ, nullptr), AVIERR_UNSUPPORTED);
    EXPECT_EQ(AVIFileOpenA(&file, dir.file("no/such/r.avi").c_str(), OF_CREATE | OF_WRITE, nullptr),
              AVIERR_FILEOPEN);
    ASSERT_EQ(AVIFileOpenA(&file, dir.file("r.avi").c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
    PAVISTREAM stream = nullptr;
    AVISTREAMINFOA info = VideoInfo();
    // A zero scale would leave the frame rate, dwRate / dwScale, undefined.
    info.dwScale = 0;
    EXPECT_EQ(AVIFileCreateStreamA(file, &stream, &info), AVIERR_BADFORMAT);
    info = VideoInfo();
    info.fccType = mmioFOURCC('t', 'x', 't', 's');
    EXPECT_EQ(AVIFileCreateStreamA(file, &stream, &info), AVIERR_UNSUPPORTED);
    // The info still holds the unsupported type, so this answer shows that the handle is checked
    // first.
    EXPECT_EQ(AVIFileCreateStreamA(nullptr, &stream, &info), AVIERR_BADHANDLE);
    EXPECT_EQ(AVIStreamWrite(nullptr, 0, 1, nullptr, 0, 0, nullptr, nullptr), AVIERR_BADHANDLE);
    info = VideoInfo();
    ASSERT_EQ(AVIFileCreateStreamA(file, &stream, &info), AVIERR_OK);
    PAVISTREAM compressed = nullptr;
    AVICOMPRESSOPTIONS options{};
    // Zeroed options, with no handler named, are accepted just as comptypeDIB is.
    ASSERT_EQ(AVIMakeCompressedStream(&compressed, stream, &options, nullptr), AVIERR_OK);
    const struct {
        BITMAPINFOHEADER header;
        HRESULT expected;
    } formats[] = {
        {[] {
             auto h = FrameHeader(3);
             h.biCompression = 1;
             return h;
         }(),
         AVIERR_UNSUPPORTED},
        {[] {
             auto h = FrameHeader(0);
             return h;
         }(),
         AVIERR_BADFORMAT},
        {[] {
             auto h = FrameHeader(3);
             // 1048576 pixels * 4 bytes * 3 rows is about 12 MB, which fits in 32 bits, so the
             // width is refused without any overflow.
             h.biWidth = 1 << 20;
             return h;
         }(),
         AVIERR_BADFORMAT},
        {[] {
             auto h = FrameHeader(3);
             h.biBitCount = 7;
             return h;
         }(),
         AVIERR_BADFORMAT},
        {[] {
             auto h = FrameHeader(3);
             // 200 colours would need 800 bytes of palette, but the call passes the size of the
             // header alone.
             h.biClrUsed = 200;
             return h;
         }(),
         AVIERR_BADFORMAT},
        {[] {
             auto h = FrameHeader(3);
             // The header claims 4000 bytes while the call passes 40.
             h.biSize = 4000;
             return h;
         }(),
         AVIERR_BADFORMAT},
    };
    // One stream serves all the cases: a refused format does not count as set, so the next case is
    // still judged on its own header.
    for (const auto& f : formats)
        EXPECT_EQ(AVIStreamSetFormat(compressed, 0, const_cast<BITMAPINFOHEADER*>(&f.header), sizeof f.header),
                  f.expected);
    AVIStreamRelease(compressed);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

TEST(AviFile, CodecDialogAnswersOkAndCancel)
{
    dmxwin::ResetTestState();
    AVICOMPRESSOPTIONS options{};
    options.dwKeyFrameEvery = 7;
    LPAVICOMPRESSOPTIONS list[1] = {&options};
    // The answer must be queued before the dialog opens, since the call returns only once it has
    // one.
    dmxwin::QueueButton(IDCANCEL);
    EXPECT_FALSE(AVISaveOptions(nullptr, ICMF_CHOOSE_KEYFRAME, 1, nullptr, list));
    // Cancel leaves the caller's options as they were.
    EXPECT_EQ(options.fccHandler, 0u);
    dmxwin::QueueButton(IDOK);
    EXPECT_TRUE(AVISaveOptions(nullptr, ICMF_CHOOSE_KEYFRAME, 1, nullptr, list));
    EXPECT_EQ(options.fccHandler, comptypeDIB);
    // The caller's key frame interval survives OK; the dialog fills in only the handler and the
    // valid flag here.
    EXPECT_EQ(options.dwKeyFrameEvery, 7u);
    EXPECT_EQ(options.dwFlags, static_cast<DWORD>(AVICOMPRESSF_VALID));
    EXPECT_EQ(AVISaveOptionsFree(1, list), AVIERR_OK);
    // With no streams there is nothing to choose, and the call fails without an answer being
    // queued.
    EXPECT_FALSE(AVISaveOptions(nullptr, 0, 0, nullptr, list));
}
