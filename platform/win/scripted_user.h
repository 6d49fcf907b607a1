// The scripted user and the test hooks of our headless Win32 layer.
//
// Nobody sits in front of the screen: modal dialogs, message boxes and file dialogs take their
// answers from a queue that tests (and the command-line host's script) fill.  With nothing
// queued a dialog takes its default button (Cancel for file dialogs).  The layer also records
// what a person would have seen (the current cursor, the last message box) so that tests can
// check it, and it owns the clock behind GetTickCount and Sleep.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win/win_types.h"

namespace dmxwin {

// One answer to one modal dialog.
struct DialogAnswer {
    int button = 0;                                     // control id to press (IDOK, IDCANCEL, IDYES, ...)
    std::vector<std::pair<int, std::string>> texts;     // edit control id -> text typed before pressing
    std::vector<std::pair<int, int>> checks;            // button id -> check state set before pressing
    std::string filePath;                               // file dialogs: the chosen path
    int filterIndex = 0;                                // file dialogs: 1-based filter, 0 keeps the dialog's
    std::string screenshotPath;                         // when not empty: a PNG of the dialog is saved here first
};

void QueueAnswer(const DialogAnswer& answer);
void QueueButton(int buttonId);
// Takes the next answer; false when none is queued.
bool TakeAnswer(DialogAnswer* answer);
std::size_t PendingAnswers();
void ClearAnswers();

// What the screen would show.
struct CursorState {
    HCURSOR handle = nullptr;   // the cursor set last (null: hidden)
    int id = 0;                 // its resource number (209...) or system id (32512 = arrow); 0 when none
    bool system = false;        // true for a system cursor (IDC_...)
    int setCount = 0;           // SetCursor calls so far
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
    int count = 0;              // message boxes shown so far
};
MessageBoxRecord LastMessageBox();
int BeepCount();

// The clock behind GetTickCount and Sleep.  Virtual: Sleep advances it without waiting.
void UseVirtualClock(bool on);
bool VirtualClockInUse();
void AdvanceClock(DWORD milliseconds);

// Puts every piece of recorded state back as at start-up (answers, cursor, message box record,
// clock); tests call it in their set-up.
void ResetTestState();

}  // namespace dmxwin
