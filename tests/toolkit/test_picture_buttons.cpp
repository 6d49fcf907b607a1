/*
 * Tests buttons and picture wells that show bitmaps, by comparing whole client areas with the skin
 * pictures expected and by reading the notes the parent receives. Shown and Skin list pixels in
 * the same row order, so two pictures can be compared index by index. The well tests work on a
 * small image made for each test. Dialog answers are queued before the mouse input that opens the
 * dialog, and the clock moves on after a click so that the next one counts as a new click.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "core/FilePath.h"
#include "tests/support/TempFolder.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrPanel.h"
#include "toolkit/qrPictureWell.h"
#include "toolkit/qrTriStateButton.h"

namespace {

// The pixels of a window's client area.
std::vector<std::uint32_t> Shown(qrWindow& w)
{
    qrRect r;
    // The client rectangle sets the length of the list, so a window of the wrong size shows up as
    // "sizes differ".
    w.getClientRect(r);
    std::vector<std::uint32_t> out;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            std::uint32_t rgb = 0;
            dmxwin::WindowPixel(w.hwnd(), x, y, &rgb);
            out.push_back(rgb);
        }
    return out;
}

// Where two pictures first differ, for the failure message.
std::string FirstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return "pixel " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
    // Only lists of equal length and content give "same". In a picture 24 wide, "pixel 50" is
    // column 2 of row 2, since 50 = 2 x 24 + 2; the colours are printed in decimal.
    return a.size() == b.size() ? "same" : "sizes differ";
}
// Compares the description instead of the lists, so a failure names one pixel and not hundreds.
#define EXPECT_PICTURE(shown, want) EXPECT_EQ(FirstDifference(shown, want), "same")

// The pixels of a skin bitmap drawn at (0, 0) of a picture of width x height.
std::vector<std::uint32_t> Skin(int id, int width, int height)
{
    qrBitmap canvas(width, height, 24);
    {
        qrDC dc(canvas);
        qrBitmap(id).drawAt(dc, 0, 0);
    }
    std::vector<std::uint32_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = canvas.pixelAddress(x, y);
            // Memory holds blue, green, red; the result is 0xRRGGBB, the form that WindowPixel
            // gives to Shown.
            out.push_back((static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0]);
        }
    return out;
}

class PictureButtonsTest : public PanelTest {
protected:
    void Click(qrWindow& w, int x, int y)
    {
        const POINT p = ScreenOf(w.hwnd(), x, y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        // Without this pause a second Click at the same place could be taken for a double click.
        dmxwin::AdvanceClock(1000);
    }
};

TEST_F(PictureButtonsTest, BitmapButtonShowsTheImageOfItsState)
{
    qrBitmapButton button(qrRect(10, 10, 34, 32), root.get(), 5, 0);
    // No images: a black cross from corner to corner.
    button.update();
    // Starts at a value that is not black, so the 0 expected must come from the window.
    std::uint32_t rgb = 1;
    dmxwin::WindowPixel(button.hwnd(), 12, 11, &rgb);
    EXPECT_EQ(rgb, 0u);
    // Column 12 of row 2 is well away from both diagonals of the 24 x 22 area.
    dmxwin::WindowPixel(button.hwnd(), 12, 2, &rgb);
    EXPECT_NE(rgb, 0u);

    button.setNormalBitmap(104);
    button.setOnBitmap(103);
    button.setDisabledBitmap(356);
    const auto normal = Skin(104, 24, 22), on = Skin(103, 24, 22), disabled = Skin(356, 24, 22),
               highlight = Skin(114, 24, 22), onHighlight = Skin(1021, 24, 22), pressed = Skin(208, 24, 22);
    // No redraw is called between the setters and this check: setting an image, disabling and
    // enabling each repaint the button.
    EXPECT_PICTURE(Shown(button), normal);
    button.disable();
    EXPECT_PICTURE(Shown(button), disabled);
    button.enable();

    // Pressed without a pressed or highlight image: the normal one; with a highlight image, that.
    const POINT in = ScreenOf(button.hwnd(), 5, 5);
    MouseMove(in.x, in.y);
    MouseDown(in.x, in.y);
    EXPECT_PICTURE(Shown(button), normal);
    // The button is still held down here. The picture goes from normal to highlight to pressed as
    // better images become available.
    button.setHighlightBitmap(114);
    EXPECT_PICTURE(Shown(button), highlight);
    button.setPressedBitmap(208);
    EXPECT_PICTURE(Shown(button), pressed);
    MouseUp(in.x, in.y);
    ASSERT_EQ(root->notes.size(), 1u);
    EXPECT_EQ(root->notes[0], std::make_pair(5, 0));

    // An on toggle: on-highlight while the pointer is inside, the on image outside.
    button.setOnHighlightBitmap(1021);
    button.toggle();
    EXPECT_TRUE(button.isOn());
    // One pixel further is still inside the button, and gives it a mouse move after the toggle.
    MouseMove(in.x + 1, in.y);
    // Without auto-highlight, entering shows from the next repaint.
    button.redraw();
    EXPECT_PICTURE(Shown(button), onHighlight);
    const POINT out = ScreenOf(button.hwnd(), 100, 100);
    MouseMove(out.x, out.y);
    button.redraw();
    EXPECT_PICTURE(Shown(button), on);
    button.toggle();
    EXPECT_FALSE(button.isOn());
    // toggle switches between off and on only; another state such as 5 is left alone.
    button.setOnState(5);
    button.toggle();
    EXPECT_EQ(button.onState(), 5);
}

TEST_F(PictureButtonsTest, SameIdDoesNotRepaintAndAdoptionNeedsNoNormalId)
{
    qrBitmapButton button(qrRect(10, 10, 34, 32), root.get(), 5, 0);
    button.setNormalBitmap(104);
    qrBitmap* first = button.normalBitmap();
    // Paint over the button behind its back; the same id leaves that alone.
    HDC dc = GetDC(button.hwnd());
    RECT all{0, 0, 24, 22};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(button.hwnd(), dc);
    button.setNormalBitmap(104);
    // The same pointer shows that the bitmap was not loaded a second time.
    EXPECT_EQ(button.normalBitmap(), first);
    EXPECT_PICTURE(Shown(button), std::vector<std::uint32_t>(24 * 22, 0xFFFFFF));
    // A different id does repaint, so the white painted above disappears.
    button.setNormalBitmap(103);
    EXPECT_PICTURE(Shown(button), Skin(103, 24, 22));

    std::unique_ptr<qrBitmap> offered(new qrBitmap(4, 4, 24));
    // Refused, because an image with an id is set. The caller keeps ownership, which is why
    // offered still holds the bitmap.
    button.adoptBitmap(offered.get());
    EXPECT_NE(button.normalBitmap(), offered.get());
    button.setNormalBitmap(0);
    EXPECT_EQ(button.normalBitmap(), nullptr);
    // With no normal image the button accepts the bitmap and owns it from here on, so the test
    // must release its pointer.
    button.adoptBitmap(offered.release());
    EXPECT_NE(button.normalBitmap(), nullptr);
    EXPECT_EQ(button.normalBitmap()->width(), 4);
}

TEST_F(PictureButtonsTest, TriStateNotifiesAtThePressAndCycles)
{
    qrTriStateButton button(qrRect(10, 10, 34, 32), root.get(), 6);
    button.setState0Bitmap(114);
    button.setState1Bitmap(1021);
    button.setState2Bitmap(208);
    EXPECT_PICTURE(Shown(button), Skin(114, 24, 22));
    const POINT in = ScreenOf(button.hwnd(), 5, 5);
    MouseMove(in.x, in.y);
    MouseDown(in.x, in.y);
    ASSERT_EQ(root->notes.size(), 1u);
    EXPECT_EQ(root->notes[0], std::make_pair(6, 0));
    MouseUp(in.x, in.y);
    // The release adds no second note.
    EXPECT_EQ(root->notes.size(), 1u);
    // The press has only notified and left the state at 0: the first cycleState leads to the
    // picture of state 1. Changing the state is up to the owner.
    button.cycleState();
    EXPECT_PICTURE(Shown(button), Skin(1021, 24, 22));
    button.cycleState();
    EXPECT_EQ(button.state(), 2);
    EXPECT_PICTURE(Shown(button), Skin(208, 24, 22));
    button.cycleState();
    EXPECT_EQ(button.state(), 0);
    // Only 0, 1 and 2 take part in the cycle; 7 stays as it is.
    button.setState(7);
    button.cycleState();
    EXPECT_EQ(button.state(), 7);
    // A disabled button without a disabled image shows state 0's and ignores presses.
    button.disable();
    EXPECT_PICTURE(Shown(button), Skin(114, 24, 22));
    dmxwin::AdvanceClock(1000);
    MouseDown(in.x, in.y);
    MouseUp(in.x, in.y);
    EXPECT_EQ(root->notes.size(), 1u);
}

class PictureWellTest : public PictureButtonsTest {
protected:
    void SetUp() override
    {
        // The base class comes first, since the tests build their wells on the root window it
        // provides.
        PictureButtonsTest::SetUp();
        image = folder.file("red.tga");
        // A fatal failure in SetUp skips the test body, so no test runs without its image.
        ASSERT_EQ(std::system(("convert -size 40x30 xc:'rgb(200,30,20)' " + image).c_str()), 0);
    }
    dmxtest::TempFolder folder;
    std::string image;
};

TEST_F(PictureWellTest, AClickChoosesAnImage)
{
    qrPictureWell well(qrRect(10, 10, 70, 60), root.get(), 10914, true, "Texture Map Selected: ");
    // Nothing to drag or select yet.
    EXPECT_FALSE(well.canDrag());
    well.setSelected(true);
    // An empty well cannot be selected, so the request is dropped.
    EXPECT_FALSE(well.isSelected());

    std::string prompt;
    dmxwin::DialogAnswer answer;
    answer.filePath = image;
    answer.button = IDOK;
    answer.inspect = [&](HWND dialog) {
        struct Find {
            static BOOL CALLBACK each(HWND w, LPARAM out)
            {
                char text[300] = "";
                // GetDlgItemTextA returns 0 for a missing control as well as for an empty text, so
                // the search goes on to the next child window.
                if (GetDlgItemTextA(w, 1004, text, sizeof text) > 0) {
                    *reinterpret_cast<std::string*>(out) = text;
                    return FALSE;
                }
                return TRUE;
            }
        };
        EnumChildWindows(dialog, Find::each, reinterpret_cast<LPARAM>(&prompt));
    };
    dmxwin::QueueAnswer(answer);
    Click(well, 10, 10);
    EXPECT_EQ(prompt, "Texture Map Selected: ");
    ASSERT_NE(well.picture(), nullptr);
    // The 40 x 30 image has been scaled to the well's own 60 x 50, without keeping its
    // proportions.
    EXPECT_EQ(well.picture()->width(), 60);
    EXPECT_EQ(well.picture()->height(), 50);
    ASSERT_NE(well.path(), nullptr);
    EXPECT_EQ(std::string(well.path()->cStr()), image);
    // The click, then the new image.
    const std::vector<std::pair<int, int>> clicked{{10914, 0}, {9000, 10914}};
    EXPECT_EQ(root->notes, clicked);
    std::uint32_t rgb = 0;
    dmxwin::WindowPixel(well.hwnd(), 30, 25, &rgb);
    // 200, 30 and 20 are C8, 1E and 14 in hex, the colour the image was made with.
    EXPECT_EQ(rgb, 0xC81E14u);

    // The next dialog names the current file; selected, the well has a red double frame.
    well.setSelected(true);
    EXPECT_TRUE(well.isSelected());
    dmxwin::WindowPixel(well.hwnd(), 1, 25, &rgb);
    // Only the red part is compared. Column 1 belongs to the red frame, column 0 outside it is
    // black.
    EXPECT_EQ(rgb >> 16, 252u);
    dmxwin::WindowPixel(well.hwnd(), 0, 25, &rgb);
    EXPECT_EQ(rgb, 0u);
    answer.button = IDCANCEL;
    // The callback in answer still writes to prompt, so the check below sees the text of this
    // second dialog.
    dmxwin::QueueAnswer(answer);
    Click(well, 10, 10);
    EXPECT_EQ(prompt, "Texture Map Selected: red.tga");
    // A cancelled dialog adds the note of the click but none of a new image.
    EXPECT_EQ(root->notes.size(), 3u);
}

TEST_F(PictureWellTest, TheOpenDialogOffersImagesAndMoviesOnlyWhereMoviesAreAccepted)
{
    qrPictureWell movies(qrRect(10, 10, 70, 60), root.get(), 10914, true, "Texture Map Selected: ");
    qrPictureWell stills(qrRect(100, 10, 160, 60), root.get(), 10916, false, "Texture Map Selected: ");
    // The dialog's file types, one position after another (past the last, the dialog keeps its
    // first), each answered with Cancel.
    auto offered = [&](qrPictureWell& well, int positions) {
        std::vector<std::string> names;
        for (int k = 1; k <= positions; ++k) {
            dmxwin::DialogAnswer answer;
            answer.button = IDCANCEL;
            // Positions count from 1. A well for movies has five types and one for stills two, so
            // asking for the 6th or the 3rd gives the first again.
            answer.filterIndex = k;
            answer.inspect = [&](HWND dialog) {
                char text[100] = "";
                GetDlgItemTextA(dialog, 1136, text, sizeof text);
                names.push_back(text);
            };
            dmxwin::QueueAnswer(answer);
            Click(well, 10, 10);
            dmxwin::AdvanceClock(1000);
        }
        return names;
    };
    EXPECT_EQ(offered(movies, 6),
              (std::vector<std::string>{"Photoshop files (*.psd)", "Targa (*.tga)", "JPEG (*.jpg)",
                                        "Movie files (*.mov)", "Avi files (*.avi)", "Photoshop files (*.psd)"}));
    EXPECT_EQ(offered(stills, 3), (std::vector<std::string>{"Targa (*.tga)", "JPEG (*.jpg)", "Targa (*.tga)"}));
    // Every queued answer was used, so each click did open a dialog.
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_EQ(movies.picture(), nullptr);
    EXPECT_EQ(stills.picture(), nullptr);
}

TEST_F(PictureWellTest, HostLayersAndTheLockedBackground)
{
    qrPictureWell well(qrRect(10, 10, 70, 60), root.get(), 10916, false, "");
    // A name with a leading bar gives a picture though the test makes no such file. It is 34 x 30,
    // not scaled to the well's 60 x 50.
    well.setImage("|Layer 3, anything.tga", nullptr);
    ASSERT_NE(well.picture(), nullptr);
    EXPECT_EQ(well.picture()->width(), 34);
    EXPECT_EQ(well.picture()->height(), 30);

    well.setBackgroundLocked(true);
    // Answers the message box, which comes before any file dialog; hence the order of the two.
    dmxwin::QueueButton(IDOK);
    dmxwin::DialogAnswer file;
    file.filePath = image;
    file.button = IDOK;
    dmxwin::QueueAnswer(file);
    Click(well, 10, 10);
    EXPECT_EQ(dmxwin::LastMessageBox().text, kBackgroundLockedMessage);
    // The file answer is still waiting, which proves that no file dialog opened. It must be
    // cleared at the end, or a later dialog would use it.
    EXPECT_EQ(dmxwin::PendingAnswers(), 1u);
    EXPECT_EQ(well.picture()->width(), 34);
    dmxwin::ClearAnswers();
}

TEST_F(PictureWellTest, DraggingAWellOntoAnotherCopiesItsPicture)
{
    qrPictureWell a(qrRect(10, 10, 70, 60), root.get(), 10914, false, "");
    qrPictureWell b(qrRect(100, 10, 160, 60), root.get(), 10916, false, "");
    a.setImage(image.c_str(), nullptr);
    ASSERT_NE(a.picture(), nullptr);
    const POINT from = ScreenOf(a.hwnd(), 10, 10), to = ScreenOf(b.hwnd(), 10, 10);
    MouseMove(from.x, from.y);
    MouseDown(from.x, from.y);
    MouseMove(to.x, to.y);
    MouseUp(to.x, to.y);
    dmxwin::AdvanceClock(1000);
    ASSERT_NE(b.picture(), nullptr);
    EXPECT_EQ(b.picture()->width(), 60);
    EXPECT_EQ(std::string(b.path()->cStr()), image);
    ASSERT_EQ(root->notes.size(), 1u);
    // The target well reports the new image under its own id. The source well sends nothing, not
    // even a click.
    EXPECT_EQ(root->notes[0], std::make_pair(9000, 10916));

    // Onto itself: the picture stays, the parent hears of it, then the dialog opens.
    root->notes.clear();
    bool opened = false;
    dmxwin::DialogAnswer cancel;
    cancel.button = IDCANCEL;
    cancel.inspect = [&](HWND) { opened = true; };
    dmxwin::QueueAnswer(cancel);
    // Kept only to compare addresses; the picture behind it may be gone after the drop.
    qrBitmap* before = a.picture();
    MouseMove(from.x, from.y);
    MouseDown(from.x, from.y);
    // Two pixels keep the pointer inside the same well, so source and target are one.
    MouseMove(from.x + 2, from.y);
    MouseUp(from.x + 2, from.y);
    ASSERT_NE(a.picture(), nullptr);
    EXPECT_NE(a.picture(), before);
    EXPECT_EQ(a.picture()->width(), 60);
    ASSERT_EQ(root->notes.size(), 1u);
    // A plain click would have sent (10914, 0) first; a drop on itself sends only the note of a
    // new image.
    EXPECT_EQ(root->notes[0], std::make_pair(9000, 10914));
    EXPECT_TRUE(opened);
}

}  // namespace
