// The editor's own modal message loops, the application windows, and the state of keys and
// mouse buttons at the moment of the call.
#pragma once

#include "platform/win/win32.h"

class qrWindow;

// Runs a modal loop for the window: every other top-level window of the thread is disabled
// until EndModalLoop; answers the first parameter of the last message taken.
int RunModalLoop(HWND window);
int RunModalLoopWithFocus(HWND window);
// Ends the innermost running loop; with no loop running nothing happens.
void EndModalLoop();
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
