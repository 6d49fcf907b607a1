/*
 * Drives qrColorSwatch, and the ChooseColorA dialog it opens, with scripted answers instead of a
 * person. A test queues a dmxwin::DialogAnswer, then clicks the swatch or calls ChooseColorA. The
 * answer has to be queued first, because the dialog has come and gone by the time the click
 * returns. The checks then compare the stored colour, the painted pixels, the custom colours and
 * the notes the parent window received. The custom colours are static and outlive a test, so the
 * fixture clears them afterwards.
 */
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/qrColorSwatch.h"

namespace {


std::string FieldText(HWND dialog, int id)
{
    // Zeroed, so a field that cannot be read gives an empty string.
    char text[64] = {0};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Only builds the answer: r, g and b are typed as decimal text into the three channel fields, and
// the caller still has to queue it.
dmxwin::DialogAnswer Answer(int button, int r, int g, int b)
{
    dmxwin::DialogAnswer a;
    a.button = button;
    a.texts = {{dmxwin::kColorDialogRed, std::to_string(r)},
               {dmxwin::kColorDialogGreen, std::to_string(g)},
               {dmxwin::kColorDialogBlue, std::to_string(b)}};
    return a;
}

class ColorSwatchTest : public PanelTest {
protected:
    void TearDown() override
    {
        root.reset();
        // The sixteen slots are reached through a static function, so colours left here would show
        // up in the next test; the sharing test starts by expecting them all to be zero.
        std::memset(qrColorSwatch::customColors(), 0, 16 * sizeof(COLORREF));
        PanelTest::TearDown();
    }
    void Click(qrWindow& w)
    {
        const POINT p = ScreenOf(w.hwnd(), 5, 5);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        // Moves the simulated clock past the double-click time, so that another Click at the same
        // point counts as a new single click.
        dmxwin::AdvanceClock(1000);
    }
};

TEST_F(ColorSwatchTest, HoldsRGBWhateverItWasBuiltWith)
{
    // Pure red given as hue 0, full saturation and value.
    qrColorSwatch swatch(qrRect(10, 10, 40, 30), root.get(), "", 7, qrColor(0, 65535, 65535, qrColor::HSVModel));
    EXPECT_EQ(swatch.color().model(), qrColor::RGBModel);
    EXPECT_EQ(swatch.color().rawRed(), 65535);
    EXPECT_EQ(swatch.color().rawGreen(), 0);
    EXPECT_EQ(swatch.color().rawBlue(), 0);
    swatch.redraw();
    // Pixel gives 0xRRGGBB, the reverse byte order of a COLORREF, where RGB(255, 0, 0) is
    // 0x0000FF.
    EXPECT_EQ(Pixel(swatch, 10, 10), 0xFF0000u);
    EXPECT_EQ(Pixel(swatch, 0, 0), 0x000000u);  // the outline
}

TEST_F(ColorSwatchTest, ConfirmedColourIsStoredRedrawnThenNotified)
{
    // The low bytes show that a channel is cut to its high byte, not rounded: 0x12FF becomes 0x12
    // and 0x00AB becomes 0x00, where rounding would give 0x13 and 0x01.
    qrColorSwatch swatch(qrRect(10, 10, 40, 30), root.get(), "", 7,
                         qrColor(0x12FF, 0x8000, 0x00AB, qrColor::RGBModel));
    const CHOOSECOLORA request = swatch.dialogRequest();
    EXPECT_EQ(request.rgbResult, RGB(0x12, 0x80, 0x00));
    // 0x103 is CC_RGBINIT, CC_FULLOPEN and CC_ANYCOLOR together; CC_ENABLEHOOK (0x10) is not among
    // them.
    EXPECT_EQ(request.Flags, 0x103u);
    EXPECT_EQ(request.hwndOwner, root->hwnd());
    EXPECT_EQ(request.lpCustColors, qrColorSwatch::customColors());

    std::string seen[3];
    RECT placed{};
    // The dialog opens at the swatch's colour: look before the answer's texts go in. Without the
    // hook flag the centring hook does not run, so the dialog is not centred on the screen.
    dmxwin::DialogAnswer look;
    look.inspect = [&](HWND dialog) {
        GetWindowRect(dialog, &placed);
        seen[0] = FieldText(dialog, dmxwin::kColorDialogRed);
        seen[1] = FieldText(dialog, dmxwin::kColorDialogGreen);
        seen[2] = FieldText(dialog, dmxwin::kColorDialogBlue);
        // The answer itself carries no texts, so these are the values that OK reads: 18, 128 and 0
        // are 0x12, 0x80 and 0x00.
        SetDlgItemTextA(dialog, dmxwin::kColorDialogRed, "18");
        SetDlgItemTextA(dialog, dmxwin::kColorDialogGreen, "128");
        SetDlgItemTextA(dialog, dmxwin::kColorDialogBlue, "0");
    };
    look.button = IDOK;
    dmxwin::QueueAnswer(look);
    Click(swatch);
    EXPECT_EQ(seen[0], "18");
    EXPECT_EQ(seen[1], "128");
    EXPECT_EQ(seen[2], "0");
    EXPECT_NE(placed.left, (1024 - (placed.right - placed.left)) / 2);
    // Confirming writes each 8-bit channel back as a high byte over a zero low byte. The same
    // colour was chosen, yet 0x12FF is now 0x1200 and 0x00AB is now 0.
    EXPECT_EQ(swatch.color().rawRed(), 0x1200);
    EXPECT_EQ(swatch.color().rawGreen(), 0x8000);
    EXPECT_EQ(swatch.color().rawBlue(), 0x0000);
    EXPECT_EQ(Pixel(swatch, 10, 10), 0x128000u);
    ASSERT_EQ(root->notes.size(), 1u);
    // The note pairs the id given to the constructor, 7, with the value 0.
    EXPECT_EQ(root->notes[0], std::make_pair(7, 0));

    // White is stored as 0xFF00 per channel; the swatch still shows its old colour while the
    // dialog is open (it is redrawn after the answer).
    std::uint32_t swatchPixelDuringDialog = 0;
    dmxwin::DialogAnswer white = Answer(IDOK, 255, 255, 255);
    white.inspect = [&](HWND) { swatchPixelDuringDialog = Pixel(swatch, 10, 10); };
    dmxwin::QueueAnswer(white);
    Click(swatch);
    EXPECT_EQ(swatchPixelDuringDialog, 0x128000u);
    EXPECT_EQ(swatch.color().rawRed(), 0xFF00);
    EXPECT_EQ(swatch.color().rawGreen(), 0xFF00);
    EXPECT_EQ(swatch.color().rawBlue(), 0xFF00);
    EXPECT_EQ(Pixel(swatch, 10, 10), 0xFFFFFFu);
    EXPECT_EQ(root->notes.size(), 2u);
}

TEST_F(ColorSwatchTest, CancelAndDisabledChangeNothing)
{
    qrColorSwatch swatch(qrRect(10, 10, 40, 30), root.get(), "", 7,
                         qrColor(0x4000, 0x5000, 0x6000, qrColor::RGBModel));
    dmxwin::QueueAnswer(Answer(IDCANCEL, 1, 2, 3));
    Click(swatch);
    // The answer was used up, so the dialog did open: the colour is unchanged because of Cancel
    // and not because the click missed.
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_EQ(swatch.color().rawRed(), 0x4000);
    EXPECT_TRUE(root->notes.empty());

    swatch.disable();
    dmxwin::QueueAnswer(Answer(IDOK, 1, 2, 3));
    Click(swatch);
    EXPECT_EQ(dmxwin::PendingAnswers(), 1u);  // no dialog took it
    EXPECT_EQ(swatch.color().rawRed(), 0x4000);
    EXPECT_TRUE(root->notes.empty());
    // A disabled swatch paints this grey in place of its own colour, which would be 0x405060.
    EXPECT_EQ(Pixel(swatch, 10, 10), 0xEEEEEEu);
    // The outline: left and top edges, right and bottom edges one pixel in.
    EXPECT_EQ(Pixel(swatch, 0, 10), 0u);
    EXPECT_EQ(Pixel(swatch, 10, 0), 0u);
    EXPECT_EQ(Pixel(swatch, 29, 10), 0u);
    EXPECT_EQ(Pixel(swatch, 10, 19), 0u);
    // The answer nobody took would otherwise wait for the next dialog.
    dmxwin::ClearAnswers();
}

TEST_F(ColorSwatchTest, CustomColoursAreSharedBetweenSwatches)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(qrColorSwatch::customColors()[i], 0u) << i;
    qrColorSwatch first(qrRect(10, 10, 40, 30), root.get(), "", 7, qrColor(9));
    qrColorSwatch second(qrRect(50, 10, 80, 30), root.get(), "", 8, qrColor(9));
    // The first dialog adds its colour with the dialog's button, then is cancelled: custom
    // colours are kept only when the dialog is confirmed.
    dmxwin::DialogAnswer add = Answer(IDOK, 10, 200, 30);
    // Slot 0 is expected to receive 10 200 30, so the typed channels must already be in their
    // fields when inspect presses the button.
    add.inspect = [](HWND dialog) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(dmxwin::kColorDialogAddCustom, BN_CLICKED), 0);
    };
    // Slot 15 is the last of the sixteen; a slot's text is its red, green and blue as decimals
    // with spaces between.
    add.texts.emplace_back(dmxwin::kColorDialogFirstCustom + 15, "255 128 0");
    add.screenshotPath = ScreenshotFile("color_dialog.png");
    dmxwin::QueueAnswer(add);
    Click(first);
    EXPECT_EQ(qrColorSwatch::customColors()[0], RGB(10, 200, 30));
    EXPECT_EQ(qrColorSwatch::customColors()[15], RGB(255, 128, 0));

    std::string offered;
    dmxwin::DialogAnswer look;
    look.button = IDCANCEL;
    look.inspect = [&](HWND dialog) { offered = FieldText(dialog, dmxwin::kColorDialogFirstCustom); };
    dmxwin::QueueAnswer(look);
    Click(second);
    EXPECT_EQ(offered, "10 200 30");
    // Only the first swatch notified, since the second dialog was cancelled.
    EXPECT_EQ(root->notes.size(), 1u);
}

// At namespace scope because the hook is a plain function pointer and cannot capture a counter.
UINT_PTR sHookCalls = 0;
UINT_PTR CountingHook(HWND dialog, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_INITDIALOG) {
        ++sHookCalls;
        // WM_INITDIALOG comes before the dialog is shown, so a move made here is not seen. Its
        // lParam points to the CHOOSECOLORA, which is how lCustData gets to the hook.
        EXPECT_FALSE(IsWindowVisible(dialog));
        EXPECT_EQ(reinterpret_cast<CHOOSECOLORA*>(l)->lCustData, 77);
    }
    // Every message goes on to the real hook, since the centring checked below is its work.
    return centreColorDialogHook(dialog, message, w, l);
}

TEST_F(ColorSwatchTest, DialogRequestsAndTheCentringHook)
{
    COLORREF custom[16] = {0};
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = root->hwnd();
    cc.rgbResult = RGB(5, 6, 7);
    cc.lpCustColors = custom;
    cc.lCustData = 77;
    cc.lpfnHook = CountingHook;

    // The hook runs only with CC_ENABLEHOOK; with it the dialog is centred before it shows.
    RECT placed{};
    dmxwin::DialogAnswer look;
    look.button = IDOK;
    look.inspect = [&](HWND dialog) { GetWindowRect(dialog, &placed); };
    for (DWORD flags : {DWORD(CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR),
                        DWORD(CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_ANYCOLOR)}) {
        sHookCalls = 0;
        cc.Flags = flags;
        dmxwin::QueueAnswer(look);
        ASSERT_TRUE(ChooseColorA(&cc));
        const int w = placed.right - placed.left, h = placed.bottom - placed.top;
        // The simulated screen is 1024 by 768; the divisions drop any remainder.
        const bool centred = placed.left == (1024 - w) / 2 && placed.top == (768 - h) / 2;
        EXPECT_EQ(centred, (flags & CC_ENABLEHOOK) != 0) << flags;
        EXPECT_EQ(sHookCalls, (flags & CC_ENABLEHOOK) ? 1u : 0u);
    }
    // Nothing queued: OK with the starting colour.
    EXPECT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(5, 6, 7));

    // Typed channels are clamped; text without a number is 0; slots need three numbers.
    struct Case {
        const char* r;
        const char* g;
        const char* b;
        COLORREF want;
    } cases[] = {{"300", "-4", "abc", RGB(255, 0, 0)}, {"99999999999999999999", "12x", "", RGB(255, 12, 0)}};
    // "300" and the twenty-digit number, too big even for 64 bits, both end at 255. "-4" ends at
    // 0, and "12x" counts as 12 because reading stops at the first character that is not a digit.
    for (const Case& c : cases) {
        dmxwin::DialogAnswer a;
        a.button = IDOK;
        a.texts = {{dmxwin::kColorDialogRed, c.r},
                   {dmxwin::kColorDialogGreen, c.g},
                   {dmxwin::kColorDialogBlue, c.b},
                   {dmxwin::kColorDialogFirstCustom + 3, "7 8"},
                   {dmxwin::kColorDialogFirstCustom + 4, "700 -1 9"}};
        dmxwin::QueueAnswer(a);
        ASSERT_TRUE(ChooseColorA(&cc));
        EXPECT_EQ(cc.rgbResult, c.want) << c.r;
        // "7 8" has only two numbers and leaves slot 3 as it was; "700 -1 9" has three, each
        // clamped on its own to 255, 0 and 9.
        EXPECT_EQ(custom[3], 0u);
        EXPECT_EQ(custom[4], RGB(255, 0, 9));
    }
    dmxwin::QueueAnswer(Answer(IDCANCEL, 1, 1, 1));
    EXPECT_FALSE(ChooseColorA(&cc));
    // Nothing is queued here, and an unanswered dialog returns TRUE as seen above, so this FALSE
    // comes from the missing custom colour array.
    cc.lpCustColors = nullptr;
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_FALSE(ChooseColorA(nullptr));
}

}  // namespace
