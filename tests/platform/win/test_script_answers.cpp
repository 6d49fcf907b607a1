// The scripted user's answers and mistakes as a script meets them: an answer goes to the next
// dialog that opens once the lines before it have been performed, whatever input follows it,
// and a mistake names its script line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/scripted_user.h"
#include "platform/win/win32.h"

namespace {

// A window whose clicks open a message box (as a button opening a dialog does) and whose right
// clicks open a pop-up menu with a submenu, as the font menu groups its families.
// boxesOpen counts the boxes open at once, and deepest the most that were.
int boxesOpened = 0, boxesOpen = 0, deepest = 0;
HMENU shownMenu = nullptr;

LRESULT CALLBACK OpenerProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN) {
        ++boxesOpened;
        deepest = std::max(deepest, ++boxesOpen);
        MessageBoxA(w, "Go on?", "Question", MB_YESNO);
        --boxesOpen;
        return 0;
    }
    if (message == WM_RBUTTONDOWN && shownMenu) {
        TrackPopupMenu(shownMenu, TPM_RETURNCMD, 100, 100, 0, w, nullptr);
        return 0;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

class ScriptAnswers : public ::testing::Test {
protected:
    void SetUp() override
    {
        dmxwin::ResetTestState();
        dmxwin::UseVirtualClock(true);
        boxesOpened = boxesOpen = deepest = 0;
        shownMenu = nullptr;
        WNDCLASSA c{};
        c.lpfnWndProc = OpenerProc;
        c.lpszClassName = "ScriptAnswersOpener";
        RegisterClassA(&c);
        window = CreateWindowExA(0, "ScriptAnswersOpener", "Opener", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        POINT p{100, 100};
        ClientToScreen(window, &p);
        x = p.x;
        y = p.y;
    }
    void TearDown() override
    {
        if (shownMenu)
            DestroyMenu(shownMenu);
        DestroyWindow(window);
        dmxwin::ResetTestState();
    }
    // Lets the program wait for the user until the queued input has been performed.
    static void Pump()
    {
        MSG msg;
        for (int guard = 0; guard < 10000 && (dmxwin::PendingInputs() > 0 || dmxwin::PendingAnswers() > 0);
             ++guard) {
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT)
                    break;
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            } else {
                Sleep(10);
            }
        }
    }
    std::string Click() const { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
    // A press and release where the pointer is, with no move before it.
    std::string Press() const
    {
        const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
        return "down " + at + "up " + at;
    }
    HWND window = nullptr;
    int x = 0, y = 0;
};

TEST_F(ScriptAnswers, AnAnswerGoesToTheNextDialogWhateverInputFollowsIt)
{
    // The first click opens a box that takes "answer 7" at once; the input after the answer line
    // (a click, whose pointer moves first, or a press where the pointer is) opens a box of its own
    // (which takes its default, Yes) once the first has closed. Each box opens once.
    for (const std::string& next : {Click(), Press()}) {
        SCOPED_TRACE(next);
        boxesOpened = boxesOpen = deepest = 0;
        const int before = dmxwin::LastMessageBox().count;
        std::string error;
        ASSERT_TRUE(dmxwin::QueueScript(Click() + "answer 7\n" + next, &error)) << error;
        Pump();
        EXPECT_EQ(boxesOpened, 2);
        EXPECT_EQ(deepest, 1) << "the input after the answer came while the first box waited for it";
        dmxwin::MessageBoxRecord first, second;
        ASSERT_TRUE(dmxwin::MessageBoxNumber(before + 1, &first));
        ASSERT_TRUE(dmxwin::MessageBoxNumber(before + 2, &second));
        EXPECT_EQ(first.answer, IDNO);
        EXPECT_EQ(second.answer, IDYES);
        EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
        EXPECT_EQ(dmxwin::PendingInputs(), 0u);
    }
}

TEST_F(ScriptAnswers, APressAfterAnAnsweredBoxIsAPressOfItsOwn)
{
    // A window that takes double clicks: the press after a box answered by its line (at once, on
    // the virtual clock, at the same point) is no double click with the press that opened the
    // box, so it opens the next box.
    WNDCLASSA c{};
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = OpenerProc;
    c.lpszClassName = "ScriptAnswersDoubleClicks";
    RegisterClassA(&c);
    HWND doubles = CreateWindowExA(0, "ScriptAnswersDoubleClicks", "Opener", WS_POPUP | WS_VISIBLE, 500, 400, 100,
                                   100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(doubles, nullptr);
    std::string error;
    ASSERT_TRUE(
        dmxwin::QueueScript("click 550 450\nanswer 7\nclick 550 450\nanswer 7\nclick 550 450\nanswer 6\n", &error))
        << error;
    Pump();
    EXPECT_EQ(boxesOpened, 3);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    DestroyWindow(doubles);
}

TEST_F(ScriptAnswers, AnAnswerNoDialogTookIsAMistakeNamingItsLine)
{
    // Once the lines before it have been performed, an answer no box took goes as the window it
    // was meant for closes; at the end of the script every answer left goes.
    std::string error;
    ASSERT_TRUE(dmxwin::QueueScript("wait 100\nanswer 0 item \"No Such Item\"\n", &error)) << error;
    EXPECT_EQ(dmxwin::DropUnusedAnswers(true), 0);
    Pump();
    EXPECT_EQ(dmxwin::DropUnusedAnswers(true), 1);
    EXPECT_EQ(dmxwin::ScriptErrors().back(), "script line 2: answer 0 item \"No Such Item\" was never used: no "
                                             "dialog, message box or menu took it");
    ASSERT_TRUE(dmxwin::QueueScript("wait 100\nanswer 1 file \"a.obj\"\n", &error)) << error;
    EXPECT_EQ(dmxwin::DropUnusedAnswers(false), 1);
    EXPECT_EQ(dmxwin::ScriptErrors().back(),
              "script line 2: answer 1 file \"a.obj\" was never used: no dialog, message box or menu took it");
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
}

TEST_F(ScriptAnswers, TheCloseBoxClosesTheWindowAndTheCaptionTakesNoClick)
{
    // The window at 0, 0 (400 x 300, a 4-pixel frame and a 19-pixel caption) answers its hit test
    // as Win32 does; its close box is at 379, 6 to 393, 20.
    struct Hit {
        int x, y;
        LRESULT code;
    };
    const Hit hits[] = {{386, 13, HTCLOSE}, {379, 6, HTCLOSE},    {200, 13, HTCAPTION},
                        {2, 100, HTBORDER}, {200, 150, HTCLIENT}, {500, 100, HTNOWHERE}};
    for (const Hit& h : hits)
        EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(h.x, h.y)), h.code) << h.x << ", " << h.y;
    // A click on the caption and a press on the box released off it: nothing happens.
    std::string error;
    ASSERT_TRUE(dmxwin::QueueScript("click 200 13\ndown 386 13\nup 300 13\nwait 100\n", &error)) << error;
    Pump();
    EXPECT_EQ(boxesOpened, 0);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetCapture(), nullptr);
    // A click on the box: WM_SYSCOMMAND with SC_CLOSE, WM_CLOSE, destroyed by default.
    ASSERT_TRUE(dmxwin::QueueScript("click 386 13\nwait 100\n", &error)) << error;
    Pump();
    EXPECT_FALSE(IsWindow(window));
    window = nullptr;
}

TEST_F(ScriptAnswers, TheCloseBoxOfADialogIsItsCancel)
{
    // The box's close box: Cancel of an OK and Cancel box, OK of a box with OK alone. The answer
    // presses no button: its inspection clicks the close box (at 13 pixels from the box's top
    // right corner, across and down).
    for (const UINT type : {static_cast<UINT>(MB_OKCANCEL), static_cast<UINT>(MB_OK)}) {
        dmxwin::DialogAnswer answer;
        answer.inspect = [](HWND box) {
            RECT r;
            GetWindowRect(box, &r);
            dmxwin::PerformInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, r.right - 13, r.top + 13));
            dmxwin::QueueInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, r.right - 13, r.top + 13));
        };
        dmxwin::QueueAnswer(answer);
        EXPECT_EQ(MessageBoxA(window, "Go on?", "Question", type), type == MB_OK ? IDOK : IDCANCEL);
    }
}

TEST_F(ScriptAnswers, APressOnTheWindowUnderAnOpenBoxIsAMistakeNamingTheBox)
{
    // The first click opens a box without an answer line; the second falls on the window the box
    // keeps disabled: it goes nowhere and names its line and the box, which then takes its default
    // button, the script having run out. The box's place was noted as it opened.
    const int shownBefore = dmxwin::DialogsShown();
    std::string error;
    ASSERT_TRUE(dmxwin::QueueScript(Click() + Click(), &error)) << error;
    Pump();
    EXPECT_EQ(boxesOpened, 1);
    EXPECT_EQ(dmxwin::LastMessageBox().answer, IDYES);
    ASSERT_EQ(dmxwin::ScriptErrors().size(), 1u);
    EXPECT_EQ(dmxwin::ScriptErrors()[0].rfind("script line 2: the press of the left button at " +
                                                  std::to_string(x) + ", " + std::to_string(y) +
                                                  " fell on \"Opener\", which the open message box \"Question\" "
                                                  "(\"Go on?\") keeps disabled: it went nowhere",
                                              0),
              0u)
        << dmxwin::ScriptErrors()[0];
    ASSERT_EQ(dmxwin::DialogsShown(), shownBefore + 1);
    dmxwin::ShownDialog box;
    ASSERT_TRUE(dmxwin::ShownDialogNumber(shownBefore + 1, &box));
    EXPECT_EQ(box.kind, "message box");
    EXPECT_EQ(box.title, "Question");
    // Centred on the 1024 x 768 screen, its close box in the caption above the client area.
    EXPECT_NEAR((box.client.left + box.client.right) / 2, 512, 8);
    EXPECT_TRUE(box.hasCloseBox);
    EXPECT_LT(box.closeBox.bottom, box.client.top);
    EXPECT_LE(box.closeBox.right, box.client.right + 4);
}

TEST_F(ScriptAnswers, APressWhereNoWindowIsShownWhileABoxIsOpenIsAMistakeNamingTheBox)
{
    // A box shown as a window opens, before the window shows and before the script's first line
    // runs: the script's first line clicks where the window will be.  The press goes nowhere and
    // names its line and the box, which then takes its default button; the window, shown after
    // the box, got nothing.
    ShowWindow(window, SW_HIDE);
    std::string error;
    ASSERT_TRUE(dmxwin::QueueScript(Click(), &error)) << error;
    EXPECT_EQ(MessageBoxA(nullptr, "Saved?", "Question", MB_YESNO), IDYES);
    ShowWindow(window, SW_SHOW);
    Pump();
    EXPECT_EQ(boxesOpened, 0);
    ASSERT_EQ(dmxwin::ScriptErrors().size(), 1u);
    EXPECT_EQ(dmxwin::ScriptErrors()[0].rfind("script line 1: the press of the left button at " +
                                                  std::to_string(x) + ", " + std::to_string(y) +
                                                  " fell where no window is shown, while the open message box "
                                                  "\"Question\" (\"Saved?\") waits for its answer",
                                              0),
              0u)
        << dmxwin::ScriptErrors()[0];
    // With no box open, a press where no window is shown is no mistake: it goes nowhere, as a
    // click on the bare screen does.
    ASSERT_TRUE(dmxwin::QueueScript("click 1000 700\n", &error)) << error;
    Pump();
    EXPECT_EQ(dmxwin::ScriptErrors().size(), 1u);
}

TEST_F(ScriptAnswers, InputBeforeAnAnswerIsPerformedFirstAndAWaitRunsOut)
{
    // A box already open: the script's wait runs before the answer is taken.
    std::string error;
    ASSERT_TRUE(dmxwin::QueueScript("wait 500\nanswer 7\n", &error)) << error;
    const DWORD start = GetTickCount();
    EXPECT_EQ(MessageBoxA(window, "Go on?", "Question", MB_YESNO), IDNO);
    EXPECT_GE(GetTickCount() - start, 500u);
}

TEST_F(ScriptAnswers, MistakesNameTheirScriptLine)
{
    struct Case {
        std::string script;
        std::string error;
    } cases[] = {
        {"wait 10\n# no menu is open\nchoose \"Bold\"\n", "script line 3: choose: no menu is open"},
        {"wait 10\n\nscreenshot \"/nonexistent-folder/s.png\"\n",
         "script line 3: screenshot \"/nonexistent-folder/s.png\" was not saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        dmxwin::ResetTestState();
        std::string error;
        ASSERT_TRUE(dmxwin::QueueScript(c.script, &error)) << error;
        Pump();
        ASSERT_EQ(dmxwin::ScriptErrors().size(), 1u);
        EXPECT_EQ(dmxwin::ScriptErrors()[0].compare(0, c.error.size(), c.error), 0) << dmxwin::ScriptErrors()[0];
    }
}

TEST_F(ScriptAnswers, AMistakeCanEndTheRestOfTheScript)
{
    // As dmxhost runs scripts: the lines after a mistake are dropped and the waiting loop ends.
    dmxwin::SetScriptErrorsEndInput(true);
    std::string error;
    ASSERT_TRUE(dmxwin::QueueScript("choose \"Bold\"\n" + Click() + "answer 1\n", &error)) << error;
    MSG msg;
    bool quit = false;
    for (int guard = 0; guard < 100 && !quit; ++guard)
        quit = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_QUIT;
    EXPECT_TRUE(quit);
    EXPECT_EQ(static_cast<int>(msg.wParam), -1);
    EXPECT_EQ(boxesOpened, 0);
    EXPECT_EQ(dmxwin::PendingInputs(), 0u);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_EQ(dmxwin::ScriptLine(), 1);
}

TEST_F(ScriptAnswers, ChooseTakesThePathAPersonSeesAndListsWhatIsThere)
{
    // Two submenus down to the command, "Fonts" > "Liberation" > "Serif Bold", the second as the
    // font menu shows a family's styles.
    HMENU styles = CreatePopupMenu();
    AppendMenuA(styles, MF_STRING, 21, "Sans Bold");
    AppendMenuA(styles, MF_STRING, 22, "Serif Bold");
    HMENU families = CreatePopupMenu();
    AppendMenuA(families, MF_POPUP, reinterpret_cast<UINT_PTR>(styles), "Liberation");
    shownMenu = CreatePopupMenu();
    AppendMenuA(shownMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(families), "Fonts");
    AppendMenuA(shownMenu, MF_STRING, 30, "DejaVu Sans");
    const std::string rightClick = "down right " + std::to_string(x) + " " + std::to_string(y) + "\nup right\n";

    std::string error;
    ASSERT_TRUE(dmxwin::QueueScript(rightClick + "choose \"Fonts\" \"Liberation\" \"Serif Bold\"\n", &error))
        << error;
    Pump();
    EXPECT_TRUE(dmxwin::ScriptErrors().empty()) << dmxwin::LastScriptError();

    ASSERT_TRUE(dmxwin::QueueScript(rightClick + "choose \"Liberation\" \"Serif Bold\"\n", &error)) << error;
    Pump();
    ASSERT_EQ(dmxwin::ScriptErrors().size(), 1u);
    const std::string said = dmxwin::ScriptErrors()[0];
    EXPECT_NE(said.find("script line 3"), std::string::npos) << said;
    EXPECT_NE(said.find("\"Fonts\" (submenu), \"DejaVu Sans\""), std::string::npos) << said;
}

}  // namespace
