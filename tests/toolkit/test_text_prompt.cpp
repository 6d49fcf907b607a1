#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ToolkitTestSupport.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrTextPrompt.h"

namespace {

class TextPromptTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // A broken script ends the modal loop instead of hanging the test.
        dmxwin::SetIdleLimit(5000);
    }
    static void QueueKey(int vk)
    {
        dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, vk));
        dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, vk));
    }
};

TEST_F(TextPromptTest, LayoutAndFocus)
{
    qrTextPrompt prompt(qrRect(0, 0, 300, 100), "Rename", "Name:", 60);
    RECT client;
    GetClientRect(prompt.hwnd(), &client);
    EXPECT_EQ(client.right, 150);
    EXPECT_EQ(client.bottom, 68);
    RECT ok, cancel;
    GetWindowRect(prompt.okButton()->hwnd(), &ok);
    GetWindowRect(prompt.cancelButton()->hwnd(), &cancel);
    POINT origin{0, 0};
    ClientToScreen(prompt.hwnd(), &origin);
    EXPECT_EQ(ok.left - origin.x, 82);
    EXPECT_EQ(cancel.left - origin.x, 7);
    EXPECT_EQ(ok.top - origin.y, 38);
    EXPECT_EQ(ok.right - ok.left, 60);

    prompt.setEditText("0.5");
    prompt.focusEditField();
    Pump();
    const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
    const std::string folder = dir ? dir : "screenshots";
    std::system(("mkdir -p " + folder).c_str());
    const std::string png = folder + "/text_prompt.png";
    prompt.redraw();
    Pump();
    for (int i = 0; i < prompt.childCount(); ++i)
        prompt.child(i)->redraw();
    std::string error;
    ASSERT_TRUE(dmxwin::SaveWindowPNG(prompt.hwnd(), png, &error)) << error;
    RECT outer;
    GetWindowRect(prompt.hwnd(), &outer);
    EXPECT_EQ(Shell("identify -format '%w %h' " + png),
              std::to_string(outer.right - outer.left) + " " + std::to_string(outer.bottom - outer.top));

    // Another window taking the focus hands it back while the prompt shows.
    qrWindow other(qrRect(600, 100, 700, 200), nullptr, "other", true, true, false, false);
    ASSERT_EQ(other.create(), 0);
    SetFocus(prompt.hwnd());
    SetFocus(other.hwnd());
    EXPECT_EQ(GetFocus(), prompt.hwnd());
    prompt.hide();
    SetFocus(other.hwnd());
    EXPECT_EQ(GetFocus(), other.hwnd());
}

TEST_F(TextPromptTest, AnswersAndCancels)
{
    // Typed text, Enter in the field (commit), Enter on the prompt (OK).
    dmxwin::QueueText("2.25");
    QueueKey(VK_RETURN);
    QueueKey(VK_RETURN);
    double number = 0;
    EXPECT_TRUE(promptForNumber("Scale", "Scale:", 60, 0.5, &number));
    EXPECT_DOUBLE_EQ(number, 2.25);

    // Untouched, OK hands back the initial text formatted with %g.
    QueueKey(VK_RETURN);
    QueueKey(VK_RETURN);
    EXPECT_TRUE(promptForNumber("Scale", "Scale:", 60, 0.5, &number));
    EXPECT_DOUBLE_EQ(number, 0.5);

    // Escape in the field reverts and moves the focus to the prompt; Escape there cancels.
    char result[64] = "";
    dmxwin::QueueText("changed");
    QueueKey(VK_ESCAPE);
    QueueKey(VK_ESCAPE);
    EXPECT_FALSE(promptForText("Name", "Name:", 80, "start", result));
    EXPECT_STREQ(result, "start");

    // Ctrl with the period on the prompt cancels.
    dmxwin::QueueText("x");
    QueueKey(VK_RETURN);
    dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_CONTROL));
    dmxwin::QueueInput(dmxwin::CharEvent('.'));
    dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_CONTROL));
    int whole = 0;
    EXPECT_FALSE(promptForInt("Count", "Count:", 40, 7, &whole));
    EXPECT_EQ(whole, 7);
    EXPECT_EQ(dmxwin::LastScriptError(), "");
}

}  // namespace
