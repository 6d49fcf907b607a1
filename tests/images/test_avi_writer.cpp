// The AVI writer, checked with ffprobe and ffmpeg on the movies it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "images/AviWriter.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win_controls.h"
#include "platform/win/win_dialogs.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_message_box.h"
#include "tests/images/ImageTestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A DIB section of width x height at 24 or 32 bits whose picture, top line
// first, has the colour (x * 4, y * 5, 200 - x) at column x of line y.
struct Section {
    // Owned by the struct and deleted with it, so pass a Section by reference: a copy would delete
    // the same handle twice.
    HBITMAP bitmap = nullptr;
    int width, height, bits;
    Section(int w, int h, int b, bool topDown) : width(w), height(h), bits(b)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        // A negative height makes the first row in memory the top line; a positive one makes it
        // the bottom line.
        info.bmiHeader.biHeight = topDown ? -h : h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(b);
        void* pixels = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        // DIB rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, so (120 + 31) / 32 * 4
        // gives 16 bytes for 15 used.
        const int stride = ((w * b + 31) / 32) * 4;
        auto* rows = static_cast<unsigned char*>(pixels);
        for (int line = 0; line < h; ++line) {
            unsigned char* row = rows + static_cast<std::size_t>(topDown ? line : h - 1 - line) * stride;
            for (int x = 0; x < w; ++x) {
                unsigned char* p = row + x * (b / 8);
                const Bytes rgb = expected(x, line);
                // DIB pixels are stored B, G, R, while expected() answers R, G, B.
                p[0] = rgb[2], p[1] = rgb[1], p[2] = rgb[0];
                if (b == 32)
                    p[3] = 255;
            }
        }
    }
    ~Section() { DeleteObject(bitmap); }
    static Bytes expected(int x, int line)
    {
        // At 64 x 48 nothing wraps: red ends at 252, green at 235 and blue at 137. Red follows the
        // column and green the line, so a flipped or shifted frame cannot match.
        return {static_cast<unsigned char>(x * 4), static_cast<unsigned char>(line * 5),
                static_cast<unsigned char>(200 - x)};
    }
    // The picture as ffmpeg writes it for rawvideo in rgb24: top line first, R, G, B, no row
    // padding. The two can therefore be compared byte for byte.
    Bytes picture() const
    {
        Bytes rgb;
        for (int line = 0; line < height; ++line)
            for (int x = 0; x < width; ++x) {
                const Bytes p = expected(x, line);
                rgb.insert(rgb.end(), p.begin(), p.end());
            }
        return rgb;
    }
};

// ffprobe's key=value lines of the file's streams.
std::map<std::string, std::string> probe(const std::string& movie)
{
    std::map<std::string, std::string> values;
    const std::string out = capture("ffprobe -v error -show_streams -of flat " + movie);
    std::size_t pos = 0;
    while (pos < out.size()) {
        std::size_t end = out.find('\n', pos);
        // A last line without a newline still counts.
        if (end == std::string::npos)
            end = out.size();
        const std::string line = out.substr(pos, end - pos);
        // Splits at the first '=', so a value may itself contain one.
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) {
            std::string v = line.substr(eq + 1);
            // The flat format quotes strings but not numbers. Without the quotes, both kinds
            // compare as plain text, such as video and 64.
            if (v.size() >= 2 && v.front() == '"')
                v = v.substr(1, v.size() - 2);
            values[line.substr(0, eq)] = v;
        }
        pos = end + 1;
    }
    return values;
}

// One second of a 440 Hz tone written by ffmpeg (with its "LIST" chunk).
std::string ffmpegWav(const dmxtest::TempFolder& dir, int channels, const char* name)
{
    const std::string path = dir.file(name);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns a string.
    EXPECT_TRUE(run("ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=22050:duration=1 -ac " +
                    std::to_string(channels) + " -c:a pcm_s16le " + path));
    return path;
}

// Bytes of 16-bit sound ffmpeg decodes from the movie.
std::size_t decodedSoundBytes(const std::string& movie)
{
    const std::string sound = movie + ".pcm";
    // -map 0:a picks the sound wherever its stream stands in the file. A failed decode counts as 0
    // bytes, which fails the caller's comparison.
    if (!run("ffmpeg -v error -y -i " + movie + " -map 0:a -f s16le " + sound))
        return 0;
    return dmxtest::ReadFileBytes(sound).size();
}

// Checks a movie of ten 64 x 48 frames at 25 fps with one second of sound.
void checkMovie(const std::string& movie, const Section& section, int channels)
{
    // Expects the video as stream 0 and the sound as stream 1, so the caller must have added a
    // frame before any sound. Indexing a key that ffprobe did not print gives an empty string, so
    // a missing stream shows up as a failed comparison.
    auto v = probe(movie);
    EXPECT_EQ(v["streams.stream.0.codec_type"], "video");
    EXPECT_EQ(v["streams.stream.0.codec_name"], "rawvideo");
    EXPECT_EQ(v["streams.stream.0.width"], "64");
    EXPECT_EQ(v["streams.stream.0.height"], "48");
    EXPECT_EQ(v["streams.stream.0.nb_frames"], "10");
    EXPECT_EQ(v["streams.stream.0.r_frame_rate"], "25/1");
    EXPECT_EQ(v["streams.stream.1.codec_name"], "pcm_s16le");
    EXPECT_EQ(v["streams.stream.1.sample_rate"], "22050");
    EXPECT_EQ(v["streams.stream.1.channels"], std::to_string(channels));
    EXPECT_EQ(v["streams.stream.1.nb_frames"], "22050");  // samples: one second
    // 22050 samples of 2 bytes make 44100 bytes per channel.
    EXPECT_EQ(decodedSoundBytes(movie), 44100u * channels);
    // Decodes the whole movie and throws the result away. 2>&1 brings ffmpeg's error lines into
    // the captured text, so an empty string means that it had nothing to complain about.
    EXPECT_EQ(capture("ffmpeg -v error -i " + movie + " -f null - 2>&1"), "");
    const std::string frame = movie + ".rgb";
    // A failure here leaves checkMovie only; the calling test goes on.
    ASSERT_TRUE(run("ffmpeg -v error -y -i " + movie + " -frames:v 1 -f rawvideo -pix_fmt rgb24 " + frame));
    EXPECT_EQ(dmxtest::ReadFileBytes(frame), section.picture());
}

std::string Shot(const std::string& name)
{
    // The pictures go outside the test's temporary folder so that they are still there after the
    // run. The default folder is relative to the working directory.
    const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
    const std::string folder = dir ? dir : "screenshots";
    std::system(("mkdir -p " + folder).c_str());
    return folder + "/" + name;
}

WAVEFORMATEX pcm(WORD channels, DWORD rate, WORD bits)
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    // One block holds one sample of every channel: 2 channels at 8 bits give 2 bytes, and so does
    // 1 channel at 16 bits.
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    f.wBitsPerSample = bits;
    return f;
}

void put16(Bytes& b, unsigned v)
{
    // Low byte first, as RIFF files store their numbers.
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put32(Bytes& b, std::uint32_t v)
{
    // The low half goes first too: 0x12345678 becomes 78 56 34 12.
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A canonical 44-byte-header WAV image with bytes of sample data; the data
// size field says declared.
Bytes canonicalWav(const WAVEFORMATEX& f, std::uint32_t bytes, std::uint32_t declared)
{
    Bytes b = {'R', 'I', 'F', 'F'};
    // The RIFF size counts what follows it: 4 bytes of WAVE, 8 + 16 of the fmt chunk and 8 of the
    // data header make 36, plus the samples. The field offsets that the damage cases patch follow
    // from this layout: fmt size at 16, format tag at 20, rate at 24, block alignment at 32.
    put32(b, 36 + declared);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, f.wFormatTag);
    put16(b, f.nChannels);
    put32(b, f.nSamplesPerSec);
    put32(b, f.nAvgBytesPerSec);
    put16(b, f.nBlockAlign);
    put16(b, f.wBitsPerSample);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, declared);
    // Adds the real number of bytes, whatever the size fields claim, so that a caller can build an
    // image that promises more than it holds.
    b.resize(b.size() + bytes, 0x40);
    return b;
}

class AviWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dmxwin::ResetTestState();
        // A fatal failure in SetUp keeps gtest from running the test body, so missing tools give
        // this one message instead of a row of failed checks.
        ASSERT_TRUE(haveTool("ffprobe") && haveTool("ffmpeg")) << "ffmpeg is needed (scripts/test-packages)";
    }
    // gtest makes a new fixture object for each test, so the tests do not share this folder.
    dmxtest::TempFolder dir;
};

}  // namespace

TEST_F(AviWriterTest, MovieOf32BitFramesWithMonoSoundFromFfmpeg)
{
    Section section(64, 48, 32, true);
    const std::string movie = dir.file("movie32.avi");
    // 40 is the time of one frame in milliseconds: 1000 / 40 gives the 25 frames per second that
    // checkMovie expects.
    AviWriter* writer = createAviWriter(movie.c_str(), 40, nullptr);
    ASSERT_NE(writer, nullptr);
    // The frames go in before the sound, which makes the video stream 0.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(addAviFrame(writer, section.bitmap), AVIERR_OK);
    const std::string wav = ffmpegWav(dir, 1, "mono.wav");
    ASSERT_EQ(addAviWav(writer, wav.c_str(), SND_FILENAME), AVIERR_OK);
    EXPECT_EQ(writer->sampleCount, 22050u);
    // The movie is checked after closing, and writer must not be used again from here on.
    ASSERT_EQ(closeAviWriter(writer), AVIERR_OK);
    checkMovie(movie, section, 1);
}

TEST_F(AviWriterTest, MovieOf24BitBottomUpFramesWithStereoSound)
{
    Section section(64, 48, 24, false);
    const std::string movie = dir.file("movie24.avi");
    AviWriter* writer = createAviWriter(movie.c_str(), 40, nullptr);
    ASSERT_NE(writer, nullptr);
    const std::string wav = ffmpegWav(dir, 2, "stereo.wav");
    const Bytes image = dmxtest::ReadFileBytes(wav);
    ASSERT_EQ(addAviWav(writer, image.data(), SND_MEMORY, static_cast<DWORD>(image.size())), AVIERR_OK);
    // The WAV holds 88200 bytes in blocks of 4. Dividing by the 2 bytes of a single sample would
    // give 44100 and so two seconds.
    EXPECT_EQ(writer->sampleCount, 22050u);  // blocks, not bytes over bits
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(addAviFrame(writer, section.bitmap), AVIERR_OK);
    ASSERT_EQ(closeAviWriter(writer), AVIERR_OK);
    // The sound stream came first here.
    auto v = probe(movie);
    EXPECT_EQ(v["streams.stream.0.codec_name"], "pcm_s16le");
    EXPECT_EQ(v["streams.stream.0.channels"], "2");
    EXPECT_EQ(v["streams.stream.0.nb_frames"], "22050");
    EXPECT_EQ(decodedSoundBytes(movie), 44100u * 2);  // one second, not two
    EXPECT_EQ(v["streams.stream.1.codec_name"], "rawvideo");
    EXPECT_EQ(v["streams.stream.1.nb_frames"], "10");
    EXPECT_EQ(capture("ffmpeg -v error -i " + movie + " -f null - 2>&1"), "");
    ASSERT_TRUE(
        run("ffmpeg -v error -y -i " + movie + " -frames:v 1 -f rawvideo -pix_fmt rgb24 " + movie + ".rgb"));
    EXPECT_EQ(dmxtest::ReadFileBytes(movie + ".rgb"), section.picture());
}

TEST_F(AviWriterTest, CompressionChosenInTheCodecDialog)
{
    Section section(64, 48, 32, true);
    const std::string movie = dir.file("chosen.avi");
    AviWriter* writer = createAviWriter(movie.c_str(), 40, nullptr);
    ASSERT_NE(writer, nullptr);
    dmxwin::DialogAnswer ok;
    ok.button = IDOK;
    ok.checks = {{kAviOptionsKeyFrames, BST_CHECKED}, {kAviOptionsDataRate, BST_CHECKED}};
    ok.texts = {{kAviOptionsKeyFrameEvery, "15"}, {kAviOptionsBytesPerSecond, "300"}};
    ok.screenshotPath = Shot("avi_compression.png");
    // Called with the dialog while it is open, so the default codec and the title can be read from
    // its controls.
    ok.inspect = [](HWND dialog) {
        char text[64] = "";
        GetDlgItemTextA(dialog, kAviOptionsCompressor, text, sizeof text);
        EXPECT_STREQ(text, "Full Frames (Uncompressed)");
        GetWindowTextA(dialog, text, sizeof text);
        EXPECT_STREQ(text, "Video Compression");
    };
    // Must be queued before setAviVideoCompression, which opens the dialog and takes this answer
    // within the call.
    dmxwin::QueueAnswer(ok);
    AVICOMPRESSOPTIONS options{};
    ASSERT_EQ(setAviVideoCompression(writer, section.bitmap, &options, 1000, true, nullptr), AVIERR_OK);
    EXPECT_EQ(options.fccHandler, comptypeDIB);
    EXPECT_EQ(options.dwKeyFrameEvery, 15u);
    // The dialog takes kilobytes: 300 * 1024 is 307200 bytes per second.
    EXPECT_EQ(options.dwBytesPerSecond, 300u * 1024);
    EXPECT_EQ(options.dwFlags,
              static_cast<DWORD>(AVICOMPRESSF_VALID | AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_DATARATE));
    // The compression can be set once per writer. The refusal does not fail the writer: the ten
    // frames below are still accepted.
    EXPECT_EQ(setAviVideoCompression(writer, section.bitmap, nullptr, 1000, false, nullptr), AVIERR_COMPRESSOR);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(addAviFrame(writer, section.bitmap), AVIERR_OK);
    WAVEFORMATEX mono = pcm(1, 22050, 16);
    // Raw sound carries no header, so the format has to be in the writer before addAviAudio.
    // addAviWav takes it from the WAV.
    writer->audioFormat = mono;
    // 22050 samples of 2 bytes are the 44100 bytes passed below, one second of mono.
    const std::vector<short> second(22050, 1000);
    ASSERT_EQ(addAviAudio(writer, second.data(), 44100), AVIERR_OK);
    ASSERT_EQ(closeAviWriter(writer), AVIERR_OK);
    checkMovie(movie, section, 1);
    EXPECT_TRUE(haveTool("identify") && !capture("identify " + ok.screenshotPath).empty());
}

TEST_F(AviWriterTest, CancelledDialogFailsEveryLaterFrame)
{
    Section section(16, 8, 32, true);
    AviWriter* writer = createAviWriter(dir.file("cancel.avi").c_str(), 40, nullptr);
    ASSERT_NE(writer, nullptr);
    dmxwin::QueueButton(IDCANCEL);
    // Cancelling puts the writer in a failed state for good, yet closeAviWriter still answers
    // AVIERR_OK and has to be called to end it.
    EXPECT_EQ(setAviVideoCompression(writer, section.bitmap, nullptr, 25, true, nullptr), AVIERR_USERABORT);
    EXPECT_EQ(addAviFrame(writer, section.bitmap), AVIERR_ERROR);
    EXPECT_EQ(addAviFrame(writer, section.bitmap), AVIERR_ERROR);
    EXPECT_EQ(closeAviWriter(writer), AVIERR_OK);
}

TEST_F(AviWriterTest, CallsAnswerTheirResultCodes)
{
    EXPECT_EQ(addAviFrame(nullptr, nullptr), AVIERR_BADHANDLE);
    EXPECT_EQ(closeAviWriter(nullptr), AVIERR_BADHANDLE);
    EXPECT_EQ(createAviWriter(dir.file("missing/folder/x.avi").c_str(), 40, nullptr), nullptr);

    const WAVEFORMATEX mono = pcm(1, 22050, 16);
    AviWriter* writer = createAviWriter(dir.file("codes.avi").c_str(), 40, nullptr);
    ASSERT_NE(writer, nullptr);
    const unsigned char three[3] = {1, 2, 3};
    EXPECT_EQ(addAviAudio(writer, three, 3), AVIERR_BADFORMAT);  // no audio format yet
    EXPECT_EQ(addAviWav(writer, "x.wav", 0), AVIERR_BADFLAGS);
    EXPECT_EQ(addAviWav(writer, nullptr, SND_MEMORY, 10), AVIERR_BADPARAM);
    writer->audioFormat = mono;
    // Three bytes are not a whole number of 2-byte blocks. None of the refusals up to here fails
    // the writer, as the sound accepted below shows.
    EXPECT_EQ(addAviAudio(writer, three, 3), AVIERR_BADPARAM);
    EXPECT_EQ(addAviAudio(writer, nullptr, 4), AVIERR_BADPARAM);

    // A second WAV at another rate is refused and the writer goes on.
    const Bytes first = canonicalWav(mono, 400, 400);
    ASSERT_EQ(addAviWav(writer, first.data(), SND_MEMORY, static_cast<DWORD>(first.size())), AVIERR_OK);
    // 400 bytes in blocks of 2.
    EXPECT_EQ(writer->sampleCount, 200u);
    const Bytes other = canonicalWav(pcm(1, 44100, 16), 400, 400);
    // The first WAV fixed the format of the sound stream, and 44100 Hz does not match its 22050.
    EXPECT_EQ(addAviWav(writer, other.data(), SND_MEMORY, static_cast<DWORD>(other.size())), AVIERR_BADFORMAT);
    EXPECT_FALSE(writer->failed);

    // Bitmaps that are not DIB sections, and frames of another size.
    HBITMAP compatible = CreateCompatibleBitmap(nullptr, 16, 8);
    EXPECT_EQ(addAviFrame(writer, compatible), AVIERR_BADPARAM);
    EXPECT_EQ(addAviFrame(writer, nullptr), AVIERR_BADPARAM);
    DeleteObject(compatible);
    Section small(16, 8, 32, false);
    Section larger(20, 8, 32, false);
    EXPECT_EQ(addAviFrame(writer, small.bitmap), AVIERR_OK);
    // The first frame fixes the size. Unlike the refusals above, a frame of another size fails the
    // writer, so even the good frame and the valid block of sound after it get AVIERR_ERROR.
    EXPECT_EQ(addAviFrame(writer, larger.bitmap), AVIERR_BADSIZE);
    EXPECT_TRUE(writer->failed);
    EXPECT_EQ(addAviFrame(writer, small.bitmap), AVIERR_ERROR);
    EXPECT_EQ(addAviAudio(writer, first.data(), 2), AVIERR_ERROR);
    EXPECT_EQ(closeAviWriter(writer), AVIERR_OK);
    // What was written before the failure must still decode as a movie without errors.
    EXPECT_EQ(capture("ffmpeg -v error -i " + dir.file("codes.avi") + " -f null - 2>&1"), "");

    // Zero fields of the caller's format divide nothing.
    WAVEFORMATEX zero = mono;
    zero.nBlockAlign = 0;
    AviWriter* zeroed = createAviWriter(dir.file("zero.avi").c_str(), 40, &zero);
    EXPECT_EQ(addAviAudio(zeroed, three, 2), AVIERR_BADFORMAT);
    // Changes the writer's own format, so that the second check meets a zero bit count with a
    // valid alignment.
    zeroed->audioFormat.nBlockAlign = 2;
    zeroed->audioFormat.wBitsPerSample = 0;
    EXPECT_EQ(addAviAudio(zeroed, three, 2), AVIERR_BADFORMAT);
    EXPECT_EQ(closeAviWriter(zeroed), AVIERR_OK);
}

TEST_F(AviWriterTest, DamagedWavImagesGiveClearErrors)
{
    const WAVEFORMATEX mono = pcm(1, 22050, 16);
    const Bytes good = canonicalWav(mono, 400, 400);
    // Copies the good image and overwrites the 4 bytes at offset at, low byte first. Two 16-bit
    // fields can change at once: 0x00000001 at 20 keeps the PCM tag and sets 0 channels, and
    // 0x00100000 at 32 sets alignment 0 but keeps 16 bits.
    auto patched = [&](std::size_t at, std::uint32_t value) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<unsigned char>(value >> (8 * i));
        return b;
    };
    const struct {
        const char* what;
        // A declared size past the end is cut to the 400 bytes present, while 401 bytes end inside
        // a block and are refused. The wrong magic turns WAVE into wAVE. The fmt size 0xFFFFFFF0
        // would wrap in 32-bit arithmetic: 20 + size gives 4, which looks like a position inside
        // the image.
        Bytes image;
        HRESULT expected;
        DWORD samples;
    } cases[] = {
        {"canonical", good, AVIERR_OK, 200},
        {"data size past the end", canonicalWav(mono, 400, 0x7FFFFFF0), AVIERR_OK, 200},
        {"truncated mid-block", canonicalWav(mono, 401, 401), AVIERR_BADPARAM, 0},
        {"truncated header", Bytes(good.begin(), good.begin() + 30), AVIERR_BADFORMAT, 0},
        {"no image", Bytes(), AVIERR_BADPARAM, 0},
        {"RIFF alone", Bytes(good.begin(), good.begin() + 4), AVIERR_BADFORMAT, 0},
        {"wrong magic", patched(8, 0x45564157u ^ 0x20), AVIERR_BADFORMAT, 0},
        {"fmt size past the end", patched(16, 0xFFFFFFF0u), AVIERR_BADFORMAT, 0},
        {"no channels", patched(20, 0x00000001u), AVIERR_BADFORMAT, 0},
        {"no block alignment", patched(32, 0x00100000u), AVIERR_BADFORMAT, 0},
        {"no bits", patched(32, 0x00000002u), AVIERR_BADFORMAT, 0},
        {"rate beyond 32 bits", patched(24, 0xFFFFFFFFu), AVIERR_BADFORMAT, 0},
        {"RIFF size zero", patched(4, 0), AVIERR_BADFORMAT, 0},
    };
    for (const auto& c : cases) {
        // A new writer for each case, so that no audio format or failure carries over from the one
        // before.
        AviWriter* writer = createAviWriter(dir.file("wav.avi").c_str(), 40, nullptr);
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(addAviWav(writer, c.image.data(), SND_MEMORY, static_cast<DWORD>(c.image.size())), c.expected)
            << c.what;
        // A refused image must leave the count at 0, so nothing of it was added.
        EXPECT_EQ(writer->sampleCount, c.samples) << c.what;
        EXPECT_EQ(closeAviWriter(writer), AVIERR_OK);
    }
    // Files: a missing one fails the writer; an 8-bit stereo canonical file counts blocks.
    AviWriter* writer = createAviWriter(dir.file("files.avi").c_str(), 40, nullptr);
    EXPECT_EQ(addAviWav(writer, dir.file("none.wav").c_str(), SND_FILENAME), AVIERR_FILEOPEN);
    // A file that cannot be opened fails the writer, unlike the WAV of another rate in the test
    // above.
    EXPECT_TRUE(writer->failed);
    closeAviWriter(writer);
    writer = createAviWriter(dir.file("files.avi").c_str(), 40, nullptr);
    ASSERT_TRUE(dmxtest::WriteFileBytes(dir.file("s8.wav"), canonicalWav(pcm(2, 11025, 8), 1000, 1000)));
    EXPECT_EQ(addAviWav(writer, dir.file("s8.wav").c_str(), SND_FILENAME), AVIERR_OK);
    // 1000 bytes in blocks of 2 * 8 / 8 = 2 bytes. Counting single 8-bit samples would give 1000.
    EXPECT_EQ(writer->sampleCount, 500u);
    closeAviWriter(writer);
}

TEST(AviMessages, TextsAndBufferCutting)
{
    char text[5] = "xxxx";
    // The result is the length of the whole text, not of the part that fitted: 7, although the
    // 5-byte buffer holds four characters and the terminator.
    EXPECT_EQ(formatAviMessage(0, text, 5), 7);
    EXPECT_STREQ(text, "Succ");
    char wide[128];
    EXPECT_EQ(formatAviMessage(AVIERR_NOCOMPRESSOR, wide, sizeof wide),
              static_cast<int>(std::strlen("AVIERR_NOCOMPRESSOR: a suitable compressor could not be found")));
    EXPECT_STREQ(wide, "AVIERR_NOCOMPRESSOR: a suitable compressor could not be found");
    formatAviMessage(REGDB_E_CLASSNOTREG, wide, sizeof wide);
    EXPECT_STREQ(wide, "REGDB_E_CLASSNOTREG: file type not recognised");
    EXPECT_EQ(formatAviMessage(0x12345, wide, sizeof wide), 23);
    EXPECT_STREQ(wide, "unknown avi result code");
    // A null buffer of size 0 is allowed, so a caller can ask for the length first; the terminator
    // is not counted in it.
    EXPECT_EQ(formatAviMessage(AVIERR_ERROR, nullptr, 0), 12);
    text[0] = 'q';
    EXPECT_EQ(formatAviMessage(AVIERR_ERROR, text, 0), 12);
    // With size 0 not even a terminator is written.
    EXPECT_EQ(text[0], 'q');
}
