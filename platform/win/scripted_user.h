// The scripted user and the test hooks of our headless Win32 layer.
//
// Nobody sits in front of the screen: modal dialogs, message boxes and file dialogs take their
// answers from a queue that tests (and the command-line host's script) fill.  A dialog takes its
// default button (Cancel for file dialogs) only with nothing queued; a press or key of the script
// that falls on a window an open dialog keeps disabled, or a press where no window is shown while
// one is open, is a script error.  The layer also records
// what a person would have seen (the current cursor, the last message box) so that tests can
// check it, and it owns the clock behind GetTickCount and Sleep.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/win_types.h"

namespace dmxwin {

// One answer to one modal dialog.
struct DialogAnswer {
    int button = 0;                                  // control id to press (IDOK, IDCANCEL, IDYES, ...)
    std::vector<std::pair<int, std::string>> texts;  // edit control id -> text typed before pressing
    std::vector<std::pair<int, int>> checks;         // button id -> check state set before pressing
    std::string filePath;                            // file dialogs: the chosen path
    int filterIndex = 0;                             // file dialogs: 1-based filter, 0 keeps the dialog's
    std::string screenshotPath;                      // when not empty: a PNG of the dialog is saved here first
    // Pop-up menus: the texts of the items leading to the command to choose (submenu titles,
    // then the command; '&' marks left out), in place of the button's command id.
    std::vector<std::string> menuPath;
    // Tests: called with the dialog after the answer's texts, checks, file and filter are in
    // place and the screenshot is taken, just before the button is pressed.
    std::function<void(HWND dialog)> inspect;
    int line = 0;  // the script line it came from (0: not from a script)
};

// An answer is taken by the next dialog or menu that waits for the user once every input queued
// before the answer has been performed; input queued after it waits until the answer is taken.
void QueueAnswer(const DialogAnswer& answer);
void QueueButton(int buttonId);
// Takes the next answer; false when none is queued.
bool TakeAnswer(DialogAnswer* answer);
std::size_t PendingAnswers();
void ClearAnswers();
// Answers that no dialog or menu took are script mistakes: each is dropped and noted (naming its
// script line, see ScriptErrors) without ending anything still running.  With readyOnly only the
// answers whose input before them has all been performed go (the window they were meant for
// has closed), else all of them (the script is over).  Answers the number dropped.
int DropUnusedAnswers(bool readyOnly);

// What the screen would show.
struct CursorState {
    HCURSOR handle = nullptr;  // the cursor set last (null: hidden)
    int id = 0;                // its resource number (209...) or system id (32512 = arrow); 0 when none
    bool system = false;       // true for a system cursor (IDC_...)
    int setCount = 0;          // SetCursor calls so far
};
CursorState CurrentCursor();
// The number and kind of a cursor handle; false for a handle the layer did not make.
bool DescribeCursor(HCURSOR cursor, int* id, bool* system);

struct MessageBoxRecord {
    HWND owner = nullptr;
    std::string text;
    std::string title;
    UINT type = 0;
    int answer = 0;
    int count = 0;  // message boxes shown so far
};
// With this on, a message box for which no answer is queued is answered by its default button
// and recorded without being laid out, drawn or run: for programs that only need the answers
// (the fuzz targets, which meet many error boxes).  Off unless set; ResetTestState keeps it.
void AnswerMessageBoxesUnseen(bool on);
// Whether a box shown now would be answered unseen; the program's own alert dialogs follow it too.
bool MessageBoxesAnsweredUnseen();
MessageBoxRecord LastMessageBox();
// A dialog, message box or other modal window as it opened, for a script that aims at it.
struct ShownDialog {
    std::string kind;  // "message box" or "dialog"
    std::string title;
    RECT client{0, 0, 0, 0};  // the client area on the screen
    bool hasCloseBox = false;
    RECT closeBox{0, 0, 0, 0};  // the caption's close box on the screen
    int count = 0;              // dialogs and boxes shown so far
};
// Notes a modal window as it opens (the layer's dialogs and message boxes note themselves; a
// program's own modal loops call it for their windows).
void NoteDialogShown(HWND window);
// The number of dialogs and boxes shown so far, and number's record (1 = the first) while it is
// among the latest 64.
int DialogsShown();
bool ShownDialogNumber(int number, ShownDialog* out);
// The box whose count is number (1 = the first shown), while it is among the latest 64.
bool MessageBoxNumber(int number, MessageBoxRecord* out);
int BeepCount();

// Where the layer's PNGs of windows go (the script's screenshots, the answers' and menus'
// screenshots, SaveWindowPNG): a writer set here is handed each picture as rows of r, g, b, a
// bytes, top row first, and answers false with the reason when the file could not be written;
// null (the start) lets the layer write the file itself.
using PictureWriter = bool (*)(const std::string& path, int width, int height, const std::uint8_t* rgba,
                               std::string* error);
void SetPictureWriter(PictureWriter writer);

// The clock behind GetTickCount and Sleep.  Virtual: Sleep advances it without waiting.
void UseVirtualClock(bool on);
bool VirtualClockInUse();
void AdvanceClock(DWORD milliseconds);

// ---- Input as events ----------------------------------------------------------------------
// The scripted user's hands.  Queued events are performed one at a time whenever the program
// asks for a message without a filter and none is waiting (that is, when it waits for the
// user); performed events act at once.  Acting means what Win32 does: the key and button states
// and the cursor position change, and the messages are posted to the window under the point
// (the capturing window first) or, for keys, to the focused window.
struct InputEvent {
    enum Kind { MouseMove, MouseDown, MouseUp, KeyDown, KeyUp, Char, Wait, Composition, Screenshot, MenuChoice };
    Kind kind = Wait;
    int x = 0, y = 0;       // screen position of mouse events
    bool hasPoint = false;  // mouse events: move to (x, y) first
    int button = 0;         // 0 left, 1 right, 2 middle
    int key = 0;            // virtual key of key events
    unsigned ch = 0;        // Char: the character
    DWORD ms = 0;           // Wait: milliseconds of clock during which nothing happens
    std::u16string text;    // Composition: the result string of the input method
    std::string path;       // Screenshot: a PNG of the active top-level window is saved here
    // MenuChoice: the open pop-up menu chooses the command reached through items of these
    // texts (submenu titles, then the command; '&' marks left out)
    std::vector<std::string> items;
    int line = 0;  // the script line it came from (0: not from a script)
};
InputEvent MouseAt(InputEvent::Kind kind, int x, int y, int button = 0);
// Added to a key event's virtual key: the key is an extended one (lParam bit 24), as the
// keypad's Enter (script key name "KeypadEnter").
const int kExtendedKeyFlag = 0x100;
InputEvent KeyEvent(InputEvent::Kind kind, int virtualKey);
InputEvent CharEvent(unsigned ch);
InputEvent WaitEvent(DWORD ms);
void QueueInput(const InputEvent& event);
void PerformInput(const InputEvent& event);
// A left click at a screen point: move, press, release.
void QueueClick(int x, int y);
// Characters typed into the focused window, as WM_CHAR messages.
void QueueText(const std::string& text);
std::size_t PendingInputs();
void ClearInputs();

// Reads a script of the scripted user (format in platform/win/README.md) and queues its input
// events and dialog answers.  All or nothing: on a damaged script nothing is queued, false is
// answered and errorOut names the line.
bool QueueScript(const std::string& text, std::string* errorOut);
bool QueueScriptFile(const std::string& path, std::string* errorOut);

// The screen the windows live on (1024 x 768 unless set).
void SetScreenSize(int width, int height);
// Once the scripted input has run out and the program has waited this long (layer clock) for
// more, the waiting loop gets WM_QUIT with code -1 and the error below is set; 0 turns it off.
void SetIdleLimit(DWORD ms);
// On: once the scripted input has run out, the first loop that waits for more with nothing left to do
// (no message posted, no window to paint, no dialog or menu there with its answer ready) gets WM_QUIT
// with code -1 at once, without the idle wait and without a script error (off at reset).
void SetQuitWhenInputRunsOut(bool on);
std::string LastScriptError();
// Every script error since the last reset, each naming its script line when it came from one.
std::vector<std::string> ScriptErrors();
// On: a script error drops the rest of the queued input and answers, and the loop waiting for
// the user ends as when the input runs out (off at reset).
void SetScriptErrorsEndInput(bool on);
// The script line of the input or answer performed last (0: none).
int ScriptLine();

// Puts every piece of recorded state back as at start-up (answers, cursor, message box record,
// clock); tests call it in their set-up.
void ResetTestState();

}  // namespace dmxwin

namespace dmxwin {

// The pixel memory behind a device context (a window's surface or the selected DIB section),
// for code that writes pixels itself (the OpenGL stand-in).  For a window, (originX, originY)
// is where the window's client area starts inside the memory, and clip the part it may touch.
struct DCPixels {
    void* address = nullptr;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
    int stride = 0;         // bytes from one stored row to the next
    int bitsPerPixel = 0;   // 32 for window surfaces; the DIB's depth otherwise
    bool bottomUp = false;  // stored rows run from the bottom line up
    int originX = 0;
    int originY = 0;
    RECT clip{0, 0, 0, 0};
};
bool GetDCPixels(HDC dc, DCPixels* out);

// The colour (0x00RRGGBB) of a pixel of a top-level window's surface, frame included, or of a
// child window's client area; false outside.
bool WindowPixel(HWND window, int x, int y, std::uint32_t* rgb);
// Saves the pixels of the top-level window holding this window (frame, caption and client
// area) as a PNG; false with the reason in errorOut when it cannot.
bool SaveWindowPNG(HWND window, const std::string& path, std::string* errorOut = nullptr);

}  // namespace dmxwin
