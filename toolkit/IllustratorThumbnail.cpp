/*
 * Extracts the preview picture from an Illustrator file's comment lines and paints a bitmap in a
 * small preview window. The path reader loads the whole file and passes its bytes to the decoder,
 * which goes through the lines once: the thumbnail header, the data count right after it, then
 * hexadecimal lines. The decoded block is a palette followed by one index per pixel, plain or
 * run-length coded, and the indices become blue-green-red pixels. Painting is apart from decoding:
 * the window procedure shows the bitmap last given to setIllustratorPreview, so a caller has to
 * pass a decoded one on.
 */
#include "toolkit/IllustratorThumbnail.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/errors.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"

namespace {

const std::size_t kMaxLine = 254;
const std::size_t kPaletteBytes = 768;
const std::uint8_t kRunEscape = 0xFD;

// Reads the lines of the text (carriage returns end them; line feeds are gone already).
class LineReader {
public:
    explicit LineReader(const std::string& text) : text_(text) {}
    // The next line, at most 254 characters (the rest of a longer line is skipped); false at the end.
    bool next(std::string& line)
    {
        if (at_ >= text_.size())
            return false;
        std::size_t end = text_.find('\r', at_);
        if (end == std::string::npos)
            end = text_.size();
        line.assign(text_, at_, std::min(end - at_, kMaxLine));
        // Without a closing carriage return this becomes size + 1, which the test at the top also
        // takes as the end.
        at_ = end + 1;
        return true;
    }

private:
    // Held by reference, so the text must outlive the reader.
    const std::string& text_;
    std::size_t at_ = 0;
};

bool StartsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// Skips spaces and reads a decimal integer from at; false at the end of the line or without digits.
bool aiParseInt(const std::string& line, std::size_t& at, long long& value)
{
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (at >= line.size())
        return false;
    bool negative = false;
    if (line[at] == '-' || line[at] == '+')
        negative = line[at++] == '-';
    const std::size_t first = at;
    value = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
        // Digits beyond this bound are passed over without being added, so a long number cannot
        // overflow; the result stays below 10000000000000.
        if (value < 1000000000000LL)
            value = value * 10 + (line[at] - '0');
        ++at;
    }
    if (at == first)
        return false;
    if (negative)
        value = -value;
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Appends the bytes of one data line's hexadecimal pairs to the block, never past its capacity;
// an odd or foreign character ends the line.
void aiDecodeHexLine(const std::string& digits, std::vector<std::uint8_t>& block, std::size_t capacity)
{
    // Two digits make a byte: "3F" gives 3 * 16 + 15 = 63.
    for (std::size_t i = 0; i + 1 < digits.size() && block.size() < capacity; i += 2) {
        const int high = HexDigit(digits[i]), low = HexDigit(digits[i + 1]);
        if (high < 0 || low < 0)
            return;
        block.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
}

// The bitmap must live until another or null is set, since painting reads it directly.
qrBitmap* gPreview = nullptr;

}  // namespace

// Bytes FD 03 07 05 give the indices 7 7 7 5 and the answer 4. A code cut off by the end of the
// data stops the expansion, and a run is cut at the capacity.
std::size_t aiDecodeRuns(const std::uint8_t* data, std::size_t size, std::uint8_t* out, std::size_t capacity)
{
    std::size_t written = 0, i = 0;
    while (i < size && written < capacity) {
        const std::uint8_t b = data[i++];
        if (b != kRunEscape) {
            out[written++] = b;
            continue;
        }
        if (i >= size)
            break;
        if (data[i] == kRunEscape) {
            out[written++] = kRunEscape;
            ++i;
            continue;
        }
        if (i + 1 >= size)
            break;
        const std::size_t count = data[i];
        const std::uint8_t value = data[i + 1];
        i += 2;
        for (std::size_t k = 0; k < count && written < capacity; ++k)
            out[written++] = value;
    }
    return written;
}

qrBitmap* decodeIllustratorThumbnail(const char* bytes, std::size_t size)
{
    if (!bytes || size == 0)
        return nullptr;
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != '\n')
            text += bytes[i];

    LineReader lines(text);
    std::string line;
    long long width = 0, height = 0, bits = 0;
    bool found = false;
    while (lines.next(line)) {
        if (!StartsWith(line, "%AI7_Thumbnail"))
            continue;
        // Position 15 is past the 14-character keyword and one separator: "%AI7_Thumbnail: 128 96
        // 8" gives 128, 96 and 8.
        std::size_t at = 15;
        found = aiParseInt(line, at, width) && aiParseInt(line, at, height) && aiParseInt(line, at, bits) &&
                width != 0 && height != 0 && bits != 0;
        break;
    }
    // Only 8 bits per pixel has a defined picture; sides are positive and bounded.
    if (!found || bits != 8 || width < 1 || height < 1 || width > kIllustratorThumbnailMaxSide ||
        height > kIllustratorThumbnailMaxSide) {
        return nullptr;
    }
    if (!lines.next(line) || !StartsWith(line, "%%BeginData: "))
        return nullptr;
    std::size_t at = 13;
    long long digits = 0;
    if (!aiParseInt(line, at, digits))
        return nullptr;
    // The line counts hexadecimal digits: 1536 of them are 768 bytes, the smallest count that
    // passes, a palette without indices.
    const long long n = digits / 2;
    // The palette must fit, and the data cannot be longer than the file.
    if (n < static_cast<long long>(kPaletteBytes) || n > static_cast<long long>(size))
        return nullptr;

    std::vector<std::uint8_t> block;
    try {
        // Room for all n bytes is taken here; aiDecodeHexLine stops at n, so the block never has
        // to grow.
        block.reserve(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    while (lines.next(line) && !StartsWith(line, "%%EndData")) {
        // The first character of a data line is its comment sign and no digit.
        if (line.size() > 1)
            aiDecodeHexLine(line.substr(1), block, static_cast<std::size_t>(n));
    }

    // Without a whole palette there is no picture.
    if (block.size() < kPaletteBytes)
        return nullptr;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    std::unique_ptr<qrBitmap> bitmap;
    try {
        bitmap.reset(new qrBitmap(w, h, 24));
    } catch (int) {
        ThrowOutOfMemory();
    }
    if (!bitmap->pixelAddress(0, 0))
        return bitmap.release();

    const std::uint8_t* palette = block.data();
    const std::uint8_t* data = block.data() + kPaletteBytes;
    std::size_t count = block.size() - kPaletteBytes;
    std::vector<std::uint8_t> runs;
    // "RLE" ahead of the indices marks run-length code. The output is sized to the picture, so
    // surplus runs are dropped, and data then points into runs, which must live until the pixels
    // are set.
    if (count >= 3 && std::memcmp(data, "RLE", 3) == 0) {
        runs.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        count = aiDecodeRuns(data + 3, count - 3, runs.data(), runs.size());
        data = runs.data();
    }
    std::size_t next = 0;
    for (int y = 0; y < h && next < count; ++y) {
        std::uint8_t* row = bitmap->pixelAddress(0, y);
        for (int x = 0; x < w && next < count; ++x) {
            // An index is at most 255, so the last byte read is 3 * 255 + 2 = 767, still inside
            // the palette.
            const std::uint8_t* rgb = palette + 3 * data[next++];
            row[3 * x] = rgb[2];
            row[3 * x + 1] = rgb[1];
            row[3 * x + 2] = rgb[0];
        }
    }
    return bitmap.release();
}

qrBitmap* readIllustratorThumbnail(const char* path)
{
    if (!path)
        return nullptr;
    // Share mode 0 makes the open fail while the file is open elsewhere for reading or writing;
    // the answer is then null.
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    const DWORD size = GetFileSize(file, nullptr);
    std::vector<char> bytes;
    bool ok = size != 0 && size != INVALID_FILE_SIZE;
    if (ok) {
        try {
            bytes.resize(size);
        } catch (const std::bad_alloc&) {
            CloseHandle(file);
            ThrowOutOfMemory();
        }
        DWORD got = 0;
        ok = ReadFile(file, bytes.data(), size, &got, nullptr) && got == size;
    }
    CloseHandle(file);
    return ok ? decodeIllustratorThumbnail(bytes.data(), bytes.size()) : nullptr;
}

void setIllustratorPreview(qrBitmap* bitmap)
{
    gPreview = bitmap;
}

LRESULT CALLBACK aiThumbPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r;
        GetClientRect(window, &r);
        if (r.right - r.left > 128)
            r.right = r.left + 128;
        if (r.bottom - r.top > 128)
            r.bottom = r.top + 128;
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // Inside the black frame, so neither the white fill nor a larger bitmap paints over it.
        InflateRect(&r, -1, -1);
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        if (gPreview) {
            FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            // An interior of 126 and a bitmap 100 wide give 13; a bitmap wider than the interior
            // would give a negative place and starts at 0.
            int x = (r.right - r.left - gPreview->width()) / 2;
            int y = (r.bottom - r.top - gPreview->height()) / 2;
            if (x < 0)
                x = 0;
            if (y < 0)
                y = 0;
            qrDC wrapped(dc);
            gPreview->drawAt(wrapped, x, y);
        }
        EndPaint(window, &ps);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
