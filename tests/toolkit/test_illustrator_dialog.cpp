/*
 * Tests the preview stored in Illustrator files, from the run-length decoder up to the file dialog
 * that shows it. The decoder tests feed it fixture files, or copies of their text with one piece
 * changed, and compare the bitmaps with the source pictures or expect null. The dialog tests queue
 * their answers first, because openIllustrator returns only when the dialog has closed; checks on
 * the open dialog therefore run inside the answer's inspect callback. What the dialog returns is
 * then read from the flags and the path.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "toolkit/IllustratorThumbnail.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrFileDialog.h"

namespace {

std::string Fixture(const std::string& name)
{
    return dmxtest::TestDataPath("artwork/thumbnails/" + name);
}

std::string Shot(const std::string& name)
{
    // DMX_SCREENSHOT_DIR overrides the folder, which is created here because the dialog's picture
    // is written straight to the returned path.
    const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
    std::string folder = dir ? dir : "screenshots";
    std::system(("mkdir -p " + folder).c_str());
    return folder + "/" + name;
}

// The bitmap as a binary PPM (red, green, blue), for ImageMagick to compare.
bool WritePPM(qrBitmap& b, const std::string& path)
{
    std::string out = "P6\n" + std::to_string(b.width()) + " " + std::to_string(b.height()) + "\n255\n";
    for (int y = 0; y < b.height(); ++y) {
        // The address is fetched anew for each row, so padding between rows never gets into the
        // file. The factor of 3 below needs a 24-bit bitmap.
        const std::uint8_t* row = b.pixelAddress(0, y);
        for (int x = 0; x < b.width(); ++x) {
            out += static_cast<char>(row[3 * x + 2]);
            out += static_cast<char>(row[3 * x + 1]);
            out += static_cast<char>(row[3 * x]);
        }
    }
    return dmxtest::WriteFileText(path, out);
}

std::uint32_t PixelRGB(qrBitmap& b, int x, int y)
{
    const std::uint8_t* p = b.pixelAddress(x, y);
    return (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
}

std::unique_ptr<qrBitmap> Decode(const std::string& text)
{
    // The decoder hands over a bitmap that the caller must delete, or null when there is no usable
    // preview; the pointer takes both.
    return std::unique_ptr<qrBitmap>(decodeIllustratorThumbnail(text.data(), text.size()));
}

// Replaces the first occurrence of a piece of the text.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    // A piece that is not found leaves the text as it was. In the table of damaged files such an
    // entry would still decode, and so fail its test.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class IllustratorDialogTest : public ToolkitTest {};

TEST_F(IllustratorDialogTest, RunLengthCode)
{
    struct Case {
        std::vector<std::uint8_t> in;
        std::vector<std::uint8_t> out;
    };
    // 0xFD is the escape. A second 0xFD after it stands for one literal 0xFD; otherwise a count
    // and a value follow. So 1, FD 02 9, 2 becomes 1, 9, 9, 2, and a count of 0 writes nothing.
    const std::vector<Case> cases = {
        {{0xFD, 0xFD}, {0xFD}},
        {{0xFD, 0x05, 0x07}, {7, 7, 7, 7, 7}},
        {{0xFD, 0x00, 0x07}, {}},
        {{1, 0xFD, 0x02, 9, 2}, {1, 9, 9, 2}},
        {{0xFD}, {}},                           // an escape cut off at the end
        {{0xFD, 0x03}, {}},                     // a run without its value
        {{0xFD, 0xFF, 4}, {4, 4, 4, 4, 4, 4}},  // stops when the buffer is full
    };
    for (const Case& c : cases) {
        // Six bytes are enough for the other cases and too few for the last, where the count 0xFF
        // asks for 255 fours and only 6 are written.
        std::uint8_t out[6] = {0, 0, 0, 0, 0, 0};
        const std::size_t n = aiDecodeRuns(c.in.data(), c.in.size(), out, sizeof out);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + n), c.out);
    }
}

TEST_F(IllustratorDialogTest, DecodedPreviewEqualsTheQuantisedSource)
{
    dmxtest::TempFolder dir;
    for (const char* name : {"rose-rle.ai", "rose-plain.ai", "rose-wide-rle.ai"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<qrBitmap> b(readIllustratorThumbnail(Fixture(name).c_str()));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->bitsPerPixel(), 24);
        // The run-length and the plain file hold the same picture, so both are compared with
        // rose.png.
        const std::string source = Fixture(std::string(name).find("wide") != std::string::npos ? "rose-wide.png"
                                                                                               : "rose.png");
        const std::string ppm = dir.file("decoded.ppm");
        ASSERT_TRUE(WritePPM(*b, ppm));
        // The AE metric counts the pixels that differ, so "0" means that the two pictures are
        // identical.
        EXPECT_EQ(Shell("compare -metric AE " + source + " " + ppm + " null:"), "0");
    }
    EXPECT_EQ(readIllustratorThumbnail(Fixture("missing.ai").c_str()), nullptr);
}

TEST_F(IllustratorDialogTest, ShortDataLeavesTheLastPixelsAsMade)
{
    const std::string full = dmxtest::ReadFileText(Fixture("rose-plain.ai"));
    // Without the last ten data lines.
    std::string text = full;
    const std::size_t end = text.find("%%EndData");
    std::size_t cut = end;
    for (int i = 0; i < 10; ++i)
        cut = text.rfind('\r', cut - 2) + 1;
    int removedDigits = 0;
    // Only hex digits count; the percent sign and the line end carry no pixel data.
    for (std::size_t i = cut; i < end; ++i)
        removedDigits += std::isxdigit(static_cast<unsigned char>(text[i])) ? 1 : 0;
    text.erase(cut, end - cut);
    std::unique_ptr<qrBitmap> whole = Decode(full), part = Decode(text);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(whole, nullptr);
    // The picture has 70 x 46 = 3220 pixels of two hex digits each. If 600 digits were removed,
    // 300 pixels would be missing and 2920 given, numbers 0 to 2919.
    const int given = 70 * 46 - removedDigits / 2;
    // Pixel i is at column i % 70 of row i / 70. The first and the last pixel given must match the
    // whole picture.
    for (int i : {0, given - 1})
        EXPECT_EQ(PixelRGB(*part, i % 70, i / 70), PixelRGB(*whole, i % 70, i / 70));
    // The first missing pixel and the very last one stay black.
    for (int i : {given, 70 * 46 - 1})
        EXPECT_EQ(PixelRGB(*part, i % 70, i / 70), 0u);
}

TEST_F(IllustratorDialogTest, DamagedThumbnailsShowNoPreview)
{
    const std::string good = dmxtest::ReadFileText(Fixture("rose-rle.ai"));
    // The unchanged text must decode; otherwise the nulls below would prove nothing about the
    // damage.
    ASSERT_NE(Decode(good), nullptr);
    std::string lf = good;
    for (char& c : lf)
        if (c == '\r')
            c = '\n';
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"truncated in the palette", good.substr(0, good.find("%%BeginData") + 400)},
        {"truncated in the header", good.substr(0, good.find("%AI7_Thumbnail") + 20)},
        {"huge n", Replaced(good, "%%BeginData: 7684", "%%BeginData: 99999999999999")},
        {"n below the palette", Replaced(good, "%%BeginData: 7684", "%%BeginData: 1534")},
        {"n of 0", Replaced(good, "%%BeginData: 7684", "%%BeginData: 0")},
        {"width 100000", Replaced(good, "70 46 8", "100000 46 8")},
        {"negative height", Replaced(good, "70 46 8", "70 -46 8")},
        {"4 bits", Replaced(good, "70 46 8", "70 46 4")},
        {"a zero side", Replaced(good, "70 46 8", "0 46 8")},
        {"wrong start line", Replaced(good, "%AI7_Thumbnail", "%AI8_Thumbnail")},
        {"no data line", Replaced(good, "%%BeginData: ", "%%BeginDat: ")},
        {"line feeds only", lf},
        // The sizes lie beyond the 254 characters read of an over-long start line; what
        // follows it is not read as a line of its own.
        {"long start line", Replaced(good, "%AI7_Thumbnail: ", "%AI7_Thumbnail: " + std::string(300, ' '))},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Decode(c.text), nullptr);
    }
    // Over-long data lines are cut, never written past the block.
    std::string wide = Replaced(good, "\r%2A29", "\r%" + std::string(4000, 'F') + "\r%2A29");
    // The over-long line spoils the pixels at most: the file still gives a preview.
    EXPECT_NE(Decode(wide), nullptr);
}

// The controls of the hook's child dialog (the first child of the file dialog that holds 1005).
HWND HookDialog(HWND dialog)
{
    struct Find {
        static BOOL CALLBACK each(HWND w, LPARAM out)
        {
            // GetDlgItem looks only at direct children, while EnumChildWindows also visits nested
            // windows. The test therefore picks the parent of control 1005, not the outer dialog.
            if (GetDlgItem(w, 1005)) {
                *reinterpret_cast<HWND*>(out) = w;
                // FALSE ends the enumeration, so the first match stays; without a match the caller
                // gets null.
                return FALSE;
            }
            return TRUE;
        }
    };
    HWND found = nullptr;
    EnumChildWindows(dialog, Find::each, reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND PreviewWindow(HWND dialog)
{
    struct Find {
        static BOOL CALLBACK each(HWND w, LPARAM out)
        {
            char name[32] = "";
            GetClassNameA(w, name, sizeof name);
            // The window is found by its class name, so no control id is needed.
            if (std::string(name) == "qrAiThumb") {
                *reinterpret_cast<HWND*>(out) = w;
                return FALSE;
            }
            return TRUE;
        }
    };
    HWND found = nullptr;
    EnumChildWindows(dialog, Find::each, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(IllustratorDialogTest, DialogShowsThePreviewCentredInItsFrame)
{
    const std::string png = Shot("illustrator_dialog.png");
    dmxwin::DialogAnswer answer;
    answer.filePath = Fixture("rose-wide-rle.ai");
    answer.screenshotPath = png;
    answer.button = IDOK;
    std::unique_ptr<qrBitmap> wide(readIllustratorThumbnail(Fixture("rose-wide-rle.ai").c_str()));
    ASSERT_NE(wide, nullptr);
    bool inspected = false;
    // Runs while the dialog is open. A failed ASSERT in here leaves only the callback; inspected
    // is set first, so the check after the dialog tells whether the callback ran at all.
    answer.inspect = [&](HWND dialog) {
        inspected = true;
        HWND preview = PreviewWindow(dialog);
        ASSERT_NE(preview, nullptr);
        RECT outer;
        GetWindowRect(dialog, &outer);
        const std::string size = Shell("identify -format '%w %h' " + png);
        EXPECT_EQ(size, std::to_string(outer.right - outer.left) + " " + std::to_string(outer.bottom - outer.top));
        auto at = [&](int x, int y) {
            // The start value has bits above the 24 of a colour, so a read that leaves it
            // untouched cannot match an expected pixel.
            std::uint32_t rgb = 0xFFFFFFFF;
            dmxwin::WindowPixel(preview, x, y, &rgb);
            return rgb;
        };
        // The frame: the client area (the template's 85 x 80 units) cut to 128 x 128.
        RECT client;
        GetClientRect(preview, &client);
        const int right = std::min<int>(client.right, 128) - 1, bottom = std::min<int>(client.bottom, 128) - 1;
        // The samples at 120 below must still lie within the frame, hence the lower bound.
        EXPECT_GE(right, 120);
        EXPECT_EQ(bottom, 127);
        for (int i : {0, 60, 120}) {
            EXPECT_EQ(at(i, 0), 0u);
            EXPECT_EQ(at(0, i), 0u);
            EXPECT_EQ(at(right, i), 0u);
            EXPECT_EQ(at(i, bottom), 0u);
        }
        // The picture fills rows 31 to 94, 64 in all. Rows 30 and 95 are the nearest ones outside
        // it and show the white ground.
        EXPECT_EQ(at(60, 30), 0xFFFFFFu);
        EXPECT_EQ(at(60, 95), 0xFFFFFFu);
        // 128 x 64 at (0, 31) from the window's corner (the inner square is narrower than 128:
        // x stays 0), clipped to the inner square.
        for (int x : {1, 40, right - 1})
            for (int y : {0, 33, 63})
                EXPECT_EQ(at(x, y + 31), PixelRGB(*wide, x, y)) << x << "," << y;
        // The frame's right edge covers the picture's column there instead of being painted over.
        EXPECT_NE(at(right, 31 + 33), PixelRGB(*wide, right, 33));
    };
    dmxwin::QueueAnswer(answer);
    qrFileDialog file;
    // The last three start as the opposite of what is expected back: with no box touched, the
    // dialog's presets decide, not the values passed in.
    bool layers = false, cycle = false, colours = true, dismantle = true, centre = false;
    ASSERT_TRUE(file.openIllustrator(false, true, &layers, &cycle, &colours, &dismantle, &centre, nullptr));
    EXPECT_TRUE(inspected);
    EXPECT_EQ(std::string(file.path()), Fixture("rose-wide-rle.ai"));
    EXPECT_EQ(std::string(file.fileName()), "rose-wide-rle.ai");
    EXPECT_FALSE(colours);
    EXPECT_FALSE(dismantle);
    EXPECT_TRUE(centre);
}

TEST_F(IllustratorDialogTest, LayerCycleAndLayersGoTogether)
{
    // Two answers serve the one dialog. This one only ticks 1008 and names no button; the second,
    // which has IDOK, closes it.
    dmxwin::DialogAnswer first;
    first.checks = {{1008, 1}};
    first.inspect = [](HWND dialog) {
        HWND hook = HookDialog(dialog);
        // Only 1008 was ticked by the answer, so ticking the layer cycle has switched the layers
        // box 1005 on as well.
        EXPECT_EQ(IsDlgButtonChecked(hook, 1005), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(hook, 1008), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(hook, 1018), static_cast<UINT>(BST_CHECKED));
        char text[128] = "";
        GetDlgItemTextA(hook, 1008, text, sizeof text);
        EXPECT_STREQ(text, "Open as Layer Cycle Object");
    };
    dmxwin::DialogAnswer second;
    second.checks = {{1005, 0}, {1006, 1}, {1018, 0}};
    second.filePath = "/tmp/art.ai";
    second.button = IDOK;
    second.inspect = [](HWND dialog) {
        HWND hook = HookDialog(dialog);
        // The reverse direction: clearing 1005 has cleared 1008 too, though the answer does not
        // mention 1008.
        EXPECT_EQ(IsDlgButtonChecked(hook, 1005), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(IsDlgButtonChecked(hook, 1008), static_cast<UINT>(BST_UNCHECKED));
    };
    dmxwin::QueueAnswer(first);
    dmxwin::QueueAnswer(second);
    qrFileDialog file;
    bool layers = false, cycle = false, colours = false, dismantle = false, centre = true;
    ASSERT_TRUE(file.openIllustrator(false, true, &layers, &cycle, &colours, &dismantle, &centre, nullptr));
    // 1005 and 1008 come back as layers and cycle, 1006 as colours and 1018 as centre. colours and
    // centre start as the opposite of the result, so the dialog must have written them.
    EXPECT_FALSE(layers);
    EXPECT_FALSE(cycle);
    EXPECT_TRUE(colours);
    EXPECT_FALSE(dismantle);
    EXPECT_FALSE(centre);
}

TEST_F(IllustratorDialogTest, DisabledOptionsAreGreyedAndKept)
{
    dmxwin::DialogAnswer answer;
    // These changes aim at greyed boxes and must have no effect: layers stays true and dismantle
    // comes back false.
    answer.checks = {{1005, 0}, {1007, 1}};
    answer.filePath = "/tmp/art.ai";
    answer.button = IDOK;
    answer.inspect = [](HWND dialog) {
        HWND hook = HookDialog(dialog);
        for (int id : {1005, 1006, 1007, 1008, 1018})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hook, id))) << id;
        // Hidden without showLayerCycle.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(hook, 1008)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(hook, 1010)));
    };
    dmxwin::QueueAnswer(answer);
    qrFileDialog file;
    bool layers = true, cycle = true, colours = true, dismantle = true, centre = false;
    // The first argument greys the options; the second, false here, hides the layer cycle box.
    // cycle still keeps its value.
    ASSERT_TRUE(file.openIllustrator(true, false, &layers, &cycle, &colours, &dismantle, &centre, nullptr));
    EXPECT_TRUE(layers);
    EXPECT_TRUE(cycle);
    // The three the dialog presets.
    EXPECT_FALSE(colours);
    EXPECT_FALSE(dismantle);
    EXPECT_TRUE(centre);

    // Cancel clears the reference.
    dmxwin::QueueButton(IDCANCEL);
    // The same object is used again, so the path accepted above must not survive the cancelled
    // dialog.
    EXPECT_FALSE(file.openIllustrator(false, true, &layers, &cycle, &colours, &dismantle, &centre, nullptr));
    EXPECT_STREQ(file.path(), "");
}

}  // namespace
