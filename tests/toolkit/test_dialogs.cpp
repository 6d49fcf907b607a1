/*
 * Runs the message box, the alert and the text entry dialog against queued answers, and checks the
 * string table and string loader directly. The dialogs are modal, so each answer is queued before
 * the call that shows the dialog, and the call returns once an answer has closed it. Some answers
 * also save a PNG, which is read back through ImageMagick to check sizes and single pixels. Those
 * checks turn dialog units into picture pixels, so they depend on the dialog's window styles as
 * well as its layout.
 */
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ToolkitTestSupport.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrStringLoader.h"
#include "toolkit/qrStringTable.h"
#include "toolkit/qrTextEntryDialog.h"
#include "toolkit/qrWindow.h"

namespace {

std::string Shot(const std::string& name)
{
    // Screenshots land in the build folder's screenshots/ (kept for people to look at).
    const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
    std::string folder = dir ? dir : "screenshots";
    std::system(("mkdir -p " + folder).c_str());
    // A picture from an earlier run must not stand in for this one's.
    const std::string path = folder + "/" + name;
    // When there is no such file the call just fails, which is fine here. The unseen-alert test
    // relies on the removal, as it takes the file's existence as proof that a dialog was shown.
    std::remove(path.c_str());
    return path;
}

// A PNG as ImageMagick reads it, read once (one process for the whole picture): its size and its
// pixels.  Width 0 when ImageMagick could not read it.
struct Picture {
    int width = 0, height = 0;
    // Three numbers per pixel, row by row from the top.
    std::vector<int> rgb;

    // The colour of a pixel, "r,g,b"; empty outside the picture.
    std::string at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return "";
        // In a picture 200 wide, pixel (5, 2) starts at 3 * (2 * 200 + 5) = 1215.
        const int* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    }
};

Picture ReadPicture(const std::string& png)
{
    // Asks for the plain text form of PPM: the word P3, the width, the height, the largest value,
    // then every channel as a decimal number. That lets the stream operators read it all; a depth
    // of 8 makes the largest value 255.
    std::istringstream in(Shell("convert '" + png + "' -depth 8 -compress none ppm:-"));
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    Picture picture;
    if (!in || magic != "P3" || maxValue != 255 || width <= 0 || height <= 0)
        return picture;
    picture.rgb.resize(3 * static_cast<size_t>(width) * height);
    for (int& v : picture.rgb)
        in >> v;
    // If the numbers run out early the size is still 0, so at() answers "" everywhere instead of
    // giving half-read pixels.
    if (!in)
        return picture;
    picture.width = width;
    picture.height = height;
    return picture;
}

// Client pixels of a dialog-unit point in a captioned, modal-frame dialog's PNG.
POINT DialogPoint(int x, int y)
{
    // A rectangle without extent carries the single point through the conversion.
    RECT at{x, y, x, y};
    MapDialogRect(nullptr, &at);
    // Growing an empty client area by the frame leaves the border and caption sizes as negative
    // left and top. Subtracting them moves the point from client to window coordinates, which the
    // PNG uses: with a left of -3, client x 50 becomes 53.
    RECT in{0, 0, 0, 0};
    AdjustWindowRectEx(&in, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    return POINT{at.left - in.left, at.top - in.top};
}

class DialogsTest : public ToolkitTest {};

TEST_F(DialogsTest, ShowMessageScreenshot)
{
    const std::string png = Shot("show_message.png");
    dmxwin::DialogAnswer answer;
    answer.screenshotPath = png;
    answer.button = IDOK;
    dmxwin::QueueAnswer(answer);
    EXPECT_EQ(ShowMessage("The scene could not be saved."), IDOK);
    const dmxwin::MessageBoxRecord box = dmxwin::LastMessageBox();
    EXPECT_EQ(box.title, "Attention !");
    EXPECT_EQ(box.text, "The scene could not be saved.");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    const std::string size = Shell("identify -format '%w %h' " + png);
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "%d %d", &w, &h), 2) << size;
    EXPECT_GE(w, 160);
    EXPECT_GT(h, 60);
    // An empty text still shows the box with its title.
    EXPECT_EQ(ShowMessage(""), IDOK);
    // Nothing was queued for this second box, so it returned its default button, OK.
    EXPECT_EQ(dmxwin::LastMessageBox().title, "Attention !");
}

TEST_F(DialogsTest, AlertDialogAnswersAndScreenshot)
{
    const std::string png = Shot("alert_dialog.png");
    dmxwin::DialogAnswer answer;
    answer.screenshotPath = png;
    answer.button = 2;
    dmxwin::QueueAnswer(answer);
    EXPECT_EQ(AlertDialog(nullptr, "Are you sure you want to delete this track?", "Yes", "No", nullptr, 4, ""), 2);
    EXPECT_EQ(dmxwin::BeepCount(), 1);
    const std::string size = Shell("identify -format '%w %h' " + png);
    // The alert measures 231 by 97 dialog units inside; the frame is added with the same styles as
    // in DialogPoint.
    RECT outer{0, 0, 231, 97};
    MapDialogRect(nullptr, &outer);
    AdjustWindowRectEx(&outer, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    EXPECT_EQ(size, std::to_string(outer.right - outer.left) + " " + std::to_string(outer.bottom - outer.top));
    // Buttons 1 and 2 are drawn in their places; the third place shows the dialog's face.
    const POINT yes = DialogPoint(165 + 25, 70 + 7), no = DialogPoint(92 + 3, 70 + 3),
                third = DialogPoint(23 + 25, 70 + 3);
    const Picture shot = ReadPicture(png);
    // Has to come before the pixel checks: an unreadable picture gives "" for each pixel, and that
    // would pass the EXPECT_NE lines.
    ASSERT_EQ(std::to_string(shot.width) + " " + std::to_string(shot.height), size);
    EXPECT_NE(shot.at(no.x, no.y), "236,233,216");
    EXPECT_EQ(shot.at(third.x, third.y), "236,233,216");
    // Button 1 sits at the right with its label drawn across its middle.
    EXPECT_NE(shot.at(yes.x, yes.y), "236,233,216");
    int dark = 0;
    // Looks along 25 pixels through the middle of the button for dark label strokes. The dialog's
    // face adds up to 685, far above the limit of 240, and the starting values of 255 make a pixel
    // that cannot be read count as light.
    for (int dx = -12; dx <= 12; ++dx) {
        int r = 255, g = 255, b = 255;
        std::sscanf(shot.at(yes.x + dx, yes.y).c_str(), "%d,%d,%d", &r, &g, &b);
        dark += r + g + b < 240;
    }
    EXPECT_GT(dark, 0) << "no label on button 1";

    struct Case {
        const char* what;
        int queued;  // 0: nothing queued
        // nullptr leaves the button out.
        const char* button2;
        const char* button3;
        // The button's place from 1 to 3, not its control id: the third button has id 10 but is
        // reported as 3.
        int expected;
    };
    const Case cases[] = {
        {"first button", 1, "No", "Later", 1},
        {"third button", 10, "No", "Later", 3},
        {"Escape", IDCANCEL, "No", nullptr, 2},
        {"Escape with button 2 hidden", IDCANCEL, nullptr, nullptr, 2},
        {"nobody answers: the default button", 0, "No", nullptr, 1},
    };
    for (const Case& c : cases) {
        if (c.queued)
            dmxwin::QueueButton(c.queued);
        EXPECT_EQ(AlertDialog(nullptr, "Sure?", "Yes", c.button2, c.button3, 0, nullptr), c.expected) << c.what;
        // An answer left over here would be taken by the next case.
        EXPECT_EQ(dmxwin::PendingAnswers(), 0u) << c.what;
    }
}

TEST_F(DialogsTest, AlertsAnsweredUnseenTakeTheDefaultButtonUnlessAnAnswerIsQueued)
{
    dmxwin::AnswerMessageBoxesUnseen(true);
    // The switch outlasts the test, so a destructor turns it off again however the test is left.
    struct Seen {
        ~Seen() { dmxwin::AnswerMessageBoxesUnseen(false); }
    } seen;
    const std::string png = Shot("alert_unseen.png");
    // No answer is queued, so the alert returns its default button, and it still beeps.
    EXPECT_EQ(AlertDialog(nullptr, "Replace the swatch?", "Replace", "Rename", "Cancel", 0, nullptr), 1);
    EXPECT_EQ(dmxwin::BeepCount(), 1);
    // A queued answer is still taken, from the dialog shown.
    dmxwin::DialogAnswer answer;
    answer.screenshotPath = png;
    answer.button = 10;
    dmxwin::QueueAnswer(answer);
    EXPECT_EQ(AlertDialog(nullptr, "Replace the swatch?", "Replace", "Rename", "Cancel", 0, nullptr), 3);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_EQ(access(png.c_str(), F_OK), 0) << "the queued answer's dialog was not shown";
}

TEST_F(DialogsTest, TextEntryDialog)
{
    // 1003 is the id of the edit field; the answers below use it to say where their text goes.
    qrTextEntryDialog ask(172, nullptr, "Set group name:", 1004, 1003, "Group 1", "");
    const std::string png = Shot("text_entry.png");
    dmxwin::DialogAnswer look;
    look.screenshotPath = png;
    dmxwin::QueueAnswer(look);  // takes the picture, presses nothing
    // The first answer leaves the dialog open, so a second one is needed to close it.
    dmxwin::QueueButton(IDCANCEL);
    char text[256] = "unchanged";
    // Cancel gives -1 and leaves the caller's buffer alone.
    EXPECT_EQ(ask.runForText(text), -1);
    EXPECT_STREQ(text, "unchanged");
    // The initial text is selected: the edit field shows highlight colour.
    const POINT edit = DialogPoint(19 + 3, 19 + 6);
    const Picture shot = ReadPicture(png);
    ASSERT_GT(shot.width, 0) << png;
    const std::string highlight = shot.at(edit.x + 2, edit.y);
    int blue = 0;
    // Counts exact matches over 30 pixels instead of testing one, because the letters are drawn
    // over the highlight in another colour.
    for (int dx = 0; dx < 30; ++dx)
        blue += shot.at(edit.x + dx, edit.y) == "49,106,197";
    EXPECT_GT(blue, 3) << highlight;

    // Typing replaces the selected text.
    dmxwin::QueueText("Rocks");
    dmxwin::QueueButton(IDOK);
    EXPECT_EQ(ask.runForText(text), 0);
    EXPECT_STREQ(text, "Rocks");

    // An answer of 300 characters comes back as 255.
    dmxwin::DialogAnswer longer;
    // 255 characters and the terminator just fill the 256 bytes of text.
    longer.texts.emplace_back(1003, std::string(300, 'x'));
    longer.button = IDOK;
    dmxwin::QueueAnswer(longer);
    EXPECT_EQ(ask.runForText(text), 0);
    EXPECT_EQ(std::string(text), std::string(255, 'x'));

    qrTextEntryDialog number(1083, nullptr, "Enter frames per second:", 1004, 1003, "25", "");
    int value = 7;
    dmxwin::DialogAnswer answer;
    answer.texts.emplace_back(1003, "42");
    answer.button = IDOK;
    dmxwin::QueueAnswer(answer);
    EXPECT_EQ(number.runForNumber(&value), 0);
    EXPECT_EQ(value, 42);
    // Not a number: the caller's value stays.
    answer.texts[0].second = "many";
    dmxwin::QueueAnswer(answer);
    // 0 only says that OK was pressed. A caller cannot tell from it whether a number was read, so
    // value should hold a usable default beforehand.
    EXPECT_EQ(number.runForNumber(&value), 0);
    EXPECT_EQ(value, 42);
    // Dialog number 0 gives the same -1 as Cancel.
    qrTextEntryDialog none(0, nullptr, "x", 1004, 1003, "", "");
    EXPECT_EQ(none.runForText(text), -1);

    // With an owner the dialog is centred over it; the owner is disabled only while it runs.
    qrWindow owner(qrRect(0, 0, 400, 300), nullptr, "Owner", true, true, false, false);
    owner.create();
    qrTextEntryDialog centred(172, &owner, "Set value:", 1004, 1003, "1", "");
    dmxwin::QueueButton(IDOK);
    EXPECT_EQ(centred.runForNumber(&value), 0);
    // Nothing was typed, so OK returns the initial text "1" as the number.
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
}

TEST(qrStringTableTest, LookupsInInsertionOrder)
{
    qrStringTable table;
    // Ids 0 to 504, so the last one present and the first one missing are neighbours. Each text is
    // a temporary that is gone after its statement, so the lookups below depend on the table
    // keeping its own copy.
    for (int i = 0; i <= 504; ++i)
        table.add2(i, ("text " + std::to_string(i)).c_str());
    EXPECT_STREQ(table.find(504, nullptr), "text 504");
    EXPECT_EQ(table.find(505, nullptr), nullptr);
    table.addString(7, "second seven");
    // With the same id added twice, the earlier entry is the one found.
    EXPECT_STREQ(table.findString(7, nullptr), "text 7");
    const std::string longText(200, 'y');
    table.addString(1000, longText.c_str());
    // findString takes no buffer size, so the caller must provide room for 160 bytes. The returned
    // pointer gives all 200 characters, while the copy in out stops at 159 and a terminator.
    char out[160];
    EXPECT_EQ(std::string(table.findString(1000, out)), longText);
    EXPECT_EQ(std::string(out), std::string(159, 'y'));
    table.addString(1001, "");
    EXPECT_STREQ(table.findString(1001, out), "");
    EXPECT_EQ(table.findString(2000, out), nullptr);
    EXPECT_STREQ(out, "");
}

TEST(qrStringLoaderTest, LibraryTexts)
{
    qrStringLoader loader;
    const std::pair<int, const char*> texts[] = {{100, "Create new Dimensiator scene"},
                                                 {102, "Open Dimensiator scene"},
                                                 {105, "Close Dimensiator scene"},
                                                 {106, "Save current scene"}};
    for (const auto& t : texts) {
        qrResourceText text(loader, t.first);
        EXPECT_STREQ(text.text(), t.second);
    }
    // An id without a text gives an empty string and not a null pointer.
    qrResourceText none(loader, 101);
    EXPECT_STREQ(none.text(), "");
}

}  // namespace
