/*
 * Scripts the name and frame rate prompts and checks what each one offers, who owns its dialog and
 * what comes back. Each check first queues its answers through Answer, then calls the prompt,
 * which uses them up while its dialog is open. The string or number passed in serves as both the
 * offer and the result, so the tests look at it after refused answers too. Pictures taken on the
 * way are measured at the end of each test against the window sizes noted while the dialogs were
 * open.
 */
#include <string>

#include "TimelineTestSupport.h"
#include "editor/timeline/AnimPrompts.h"
#include "platform/win/scripted_user.h"

namespace {

class AnimPromptsTest : public PanelTest {
protected:
    AnimPromptsTest() : PanelTest(qrRect(100, 100, 600, 400)) {}

    // Answers the next prompt: a PNG of it as offered, what it offered
    // checked, then text typed (when given) and the button pressed.
    void Answer(const std::string& png, const std::string& label, const std::string& offered, int button,
                const std::string* typed)
    {
        // Two answers are queued for one dialog: the first only looks, so the offered text is
        // checked and pictured before the second types over it and presses the button.
        dmxwin::DialogAnswer look;
        look.screenshotPath = png.empty() ? "" : ScreenshotFile(png);
        const std::string shot = look.screenshotPath;
        // The lambda runs after Answer has returned, so the strings are captured by copy;
        // references to them would dangle.
        look.inspect = [this, label, offered, png, shot](HWND dialog) {
            EXPECT_EQ(TextOf(GetDlgItem(dialog, 1004)), label);
            EXPECT_EQ(TextOf(GetDlgItem(dialog, 1003)), offered);
            EXPECT_EQ(GetWindow(dialog, GW_OWNER), root->hwnd()) << "owned by the root window";
            if (!png.empty()) {
                RECT r{};
                GetWindowRect(dialog, &r);
                sizes.emplace_back(shot,
                                   std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
            }
        };
        dmxwin::QueueAnswer(look);  // presses nothing
        dmxwin::DialogAnswer press;
        press.button = button;
        if (typed)
            press.texts.emplace_back(1003, *typed);
        dmxwin::QueueAnswer(press);
    }
    // Picture path and the dialog's "width height" in pixels, added only for prompts given a PNG
    // name.
    std::vector<std::pair<std::string, std::string>> sizes;
};

TEST_F(AnimPromptsTest, NamesAreAskedOfTheRootWindowAndEmptyOrCancelledAnswersAreNoAnswer)
{
    // The prompts belong to a pane inside the window: the window owns the dialog.
    qrPanel pane(qrRect(10, 10, 200, 100), root.get(), "pane", true, true, 0, false, false);
    ASSERT_EQ(pane.create(), 0);
    AnimPrompts prompts(&pane);

    std::string name = "Dimen Group.1";
    const std::string rocks = "Rocks";
    Answer("timeline_prompt_group_name.png", "Set group name:", "Dimen Group.1", IDOK, &rocks);
    EXPECT_TRUE(prompts.askGroupName(name));
    EXPECT_EQ(name, "Rocks");

    const std::string empty;
    // An empty text confirmed with OK returns false but still overwrites the name, whereas Cancel
    // below leaves it alone even though text was typed.
    Answer("", "Set group name:", "Rocks", IDOK, &empty);
    EXPECT_FALSE(prompts.askGroupName(name));
    EXPECT_EQ(name, "");

    name = "Kept";
    const std::string typed = "Other";
    Answer("", "Set group name:", "Kept", IDCANCEL, &typed);
    EXPECT_FALSE(prompts.askGroupName(name));
    EXPECT_EQ(name, "Kept");

    // A preset name of 300 characters keeps its first 255; so does an offered one.
    name = "Object Preset";
    // The first 255 characters are 250 a's and 5 b's, so the expected name shows that the end is
    // what gets cut.
    const std::string longName = std::string(250, 'a') + std::string(50, 'b');
    Answer("timeline_prompt_preset_name.png", "Set preset name:", "Object Preset", IDOK, &longName);
    EXPECT_TRUE(prompts.askPresetName(name));
    EXPECT_EQ(name, longName.substr(0, 255));
    name = longName;
    // Nothing is typed here, yet the 300-character name comes back as the 255 characters the field
    // showed.
    Answer("", "Set preset name:", longName.substr(0, 255), IDOK, nullptr);
    EXPECT_TRUE(prompts.askPresetName(name));
    EXPECT_EQ(name, longName.substr(0, 255));

    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    for (const auto& s : sizes)
        EXPECT_EQ(Shell("identify -format '%w %h' '" + s.first + "'"), s.second) << s.first;
}

TEST_F(AnimPromptsTest, RatesAreOfferedWithTwoDecimalsAndReadAsDecimalNumbersUnchecked)
{
    AnimPrompts prompts(root.get());
    struct Case {
        const char* what;
        double rate;
        const char* offered;
        const char* typed;  // null: the offer is accepted as it is
        int button;
        bool answered;
        double result;
    };
    const Case cases[] = {
        {"an offer of 29.97 accepted", 29.97, "29.97", nullptr, IDOK, true, 29.97},
        {"a whole rate", 30.0, "30.00", "25", IDOK, true, 25.0},
        {"no digits", 30.0, "30.00", "fast", IDOK, true, 0.0},
        {"leading blanks, reading stops at the unit", 30.0, "30.00", "  12.5fps", IDOK, true, 12.5},
        {"negative, unchecked", 30.0, "30.00", "-4", IDOK, true, -4.0},
        {"empty", 24.0, "24.00", "", IDOK, false, 24.0},
        {"cancelled", 24.0, "24.00", "60", IDCANCEL, false, 24.0},
        {"300 characters of digits", 24.0, "24.00", nullptr, IDOK, true, 0.0},
    };
    for (const Case& c : cases) {
        std::string typed = c.typed ? c.typed : "";
        // Picks the last row by the start of its description; its null text would otherwise mean
        // accepting the offer, and its result column is not compared.
        const bool digits = std::string(c.what).find("300") == 0;
        // A 1 and 299 zeros; cut to 255 characters that leaves 254 zeros, hence 1e254 below.
        if (digits)
            typed = "1" + std::string(299, '0');
        // Comparing addresses works because the loop takes each case by reference.
        const bool first = &c == &cases[0];
        Answer(first ? "timeline_prompt_frames_per_second.png" : "", "Enter frames per second:", c.offered,
               c.button, (c.typed || digits) ? &typed : nullptr);
        double rate = c.rate;
        EXPECT_EQ(prompts.askFramesPerSecond(rate), c.answered) << c.what;
        if (digits)
            EXPECT_DOUBLE_EQ(rate, 1e254) << "the first 255 characters are read";
        else
            EXPECT_DOUBLE_EQ(rate, c.result) << c.what;
    }
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    // Only the first case names a PNG, so exactly one size was recorded.
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(Shell("identify -format '%w %h' '" + sizes[0].first + "'"), sizes[0].second);
}

}  // namespace
