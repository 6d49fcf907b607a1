// The editor's own modal message loops, the application windows, and the state of keys and
// mouse buttons at the moment of the call.
#pragma once

#include "platform/win/win32.h"

class qrWindow;

// Runs a modal loop for the window: every other top-level window of the thread is disabled
// until EndModalLoop; answers the first parameter of the last message taken.  Key presses in the
// window or any of its controls that match the accelerator table (when given) become the
// table's commands, sent to the window, as the message loops of Windows programs make them.
// As the loop starts, a shown window is noted among the dialogs opened (where a script finds
// it), unless noted is false: a main window whose place its caller tells itself.
int RunModalLoop(HWND window, HACCEL accelerators = nullptr, bool noted = true);
int RunModalLoopWithFocus(HWND window);
// True when the message, meant for the window or one of its controls, matched the table and was
// sent to the window as its command.
bool TranslateModalAccelerator(HWND window, HACCEL accelerators, MSG* msg);
// Ends the innermost running loop; with no loop running nothing happens.
void EndModalLoop();
// Ends the running loop of this window (its close box); false when none runs for it.
bool EndModalLoopOf(HWND window);
int RunApplicationLoop();
bool ModalLoopRunning();

void setApplicationWindows(HWND frame, HWND client, HACCEL accelerators);
HWND applicationFrameWindow();
HWND applicationClientWindow();
HACCEL applicationAccelerators();

// Modality of one window; always true.
bool setOtherWindowsEnabled(HWND window, bool enable);
// Dispatches waiting messages; nonzero when the user interrupted (see the toolkit README).
int pumpUntilInterrupt(qrWindow* window);
void idleFocusedWindow();

bool IsShiftKeyDown();
bool IsAltKeyDown();
bool IsControlKeyDown();
bool IsCommandKeyDown();
bool IsSpaceKeyDown();
bool IsEscapeKeyDown();
bool IsCapsLockKeyDown();
bool IsMouseButtonDown();
