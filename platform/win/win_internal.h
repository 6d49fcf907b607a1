// Shared state between the parts of the headless Win32 layer; not for callers.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/win/win_types.h"

namespace dmxwin {
namespace internal {

// One lock for the layer's shared records (cursor, answers, clock).  Windows and GDI objects
// belong to the thread that drives the interface and are not locked.
std::recursive_mutex& LayerLock();

void ResetCursorState();
void ResetMessageBoxState();
// Notes a modal window as it opens, of a kind ("message box", "dialog"); the kind a window was
// noted with last ("window" when it never was).
void NoteShownWindow(HWND window, const char* kind);
std::string ShownKind(HWND window);
bool MessageBoxesUnseen();
void ResetClock();
void ResetWindows();
void ResetMessages();
void ResetGdi();

// True when the library holds a cursor resource of this number.
bool HasCursorResource(int id);

// Empties and closes the clipboard, freeing its blocks.
void ResetClipboard();

// The open pop-up menu chooses the command reached through the items of these texts (the
// scripted user's menu choice); false, with the reason noted as a script error, when no menu
// is open or the items do not lead to a choosable command.
bool ChooseOpenMenuItem(const std::vector<std::string>& texts);

// Notes a mistake of the scripted user's script (with the line of the script being performed,
// when known): kept for LastScriptError and ScriptErrors, printed on standard error, and, when
// script errors end the input, the queued input and answers are dropped and the waiting loop
// ends as when the input runs out (unless endsInput is false: a mistake found after the fact).
void NoteScriptError(const std::string& error, bool endsInput = true);
// A modal dialog, message box or menu has run: the next press starts no double click with the
// press before it (a person's click on its button came between, which an answer or a default
// button pressed for the scripted user does not make).
void ForgetLastClick();
// The script line being performed (0: not from a script); an answer taken sets it to its own.
void SetScriptLine(int line);
// Inputs queued so far and inputs performed or dropped so far, counted since start-up.
std::size_t InputsQueuedCount();
std::size_t InputsTakenCount();
// While a dialog or menu waits for its answer: once an answer for it is ready, no further queued
// input is performed until the answer has been taken.
class AnswerWaiter {
public:
    explicit AnswerWaiter(bool menu = false);
    ~AnswerWaiter();
    AnswerWaiter(const AnswerWaiter&) = delete;
    AnswerWaiter& operator=(const AnswerWaiter&) = delete;
};
// An answer is queued and every input queued before it has been performed: the next dialog or
// menu waiting for the user takes it before any later input.  A menu with input still queued
// takes only an answer that chooses a menu item (a dialog's answer waits for its dialog, and the
// queued input may well be the menu's choice).
bool AnswerReady(bool forMenu = false);

}  // namespace internal
}  // namespace dmxwin
