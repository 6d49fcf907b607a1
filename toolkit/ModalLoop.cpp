/*
 * Pumps window messages for modal windows, which may nest, and for the application itself. A modal
 * loop disables the thread's other windows, registers a record and dispatches until that record's
 * flag is set or a quit message comes; the two End functions only set flags, so a loop ends after
 * the current message is handled. The window stack and the record list are shared: leaving a loop
 * removes its entries and restores the modality of the one outside it. Between messages, the
 * focused window gets idle calls and, if it asks for them, repeated mouse moves while a button is
 * held.
 */
#include "toolkit/ModalLoop.h"

#include <vector>

#include "core/qrqrArray.h"
#include "platform/win/scripted_user.h"
#include "toolkit/qrWindow.h"

namespace {

HWND frameWindow = nullptr;
HWND clientWindow = nullptr;
HACCEL accelerators = nullptr;

// The last entry is the window that stays usable. The stack is kept apart from Loops because
// setOtherWindowsEnabled adds windows without running a loop.
qrqrArray<HWND>& ModalStack()
{
    static qrqrArray<HWND> stack(0, 10);
    return stack;
}

// One record per running loop, innermost last: its end request and the windows it disabled.
struct LoopRecord {
    bool endRequested = false;
    HWND window = nullptr;  // none for the application loop
};
// The records are locals of the running loop functions, so each pointer has to be removed before
// its function returns.
std::vector<LoopRecord*>& Loops()
{
    static std::vector<LoopRecord*> loops;
    return loops;
}

struct EnableState {
    HWND except;
    bool enable;
    std::vector<HWND>* changed;
};

BOOL CALLBACK SetEnabled(HWND hwnd, LPARAM lParam)
{
    auto* state = reinterpret_cast<EnableState*>(lParam);
    if (hwnd == state->except)
        return TRUE;
    // The windows the loop's window owns (a tool window beside it) stay usable.
    if (!state->enable && state->except && GetWindow(hwnd, GW_OWNER) == state->except)
        return TRUE;
    // Only a window whose state differs is changed and noted, so one that was disabled before the
    // loop stays disabled after it.
    const bool was = IsWindowEnabled(hwnd) != FALSE;
    if (was != state->enable) {
        EnableWindow(hwnd, state->enable ? TRUE : FALSE);
        if (state->changed)
            state->changed->push_back(hwnd);
    }
    return TRUE;
}

void EnableAllBut(HWND window, bool enable, std::vector<HWND>* changed)
{
    EnableState state{window, enable, changed};
    EnumThreadWindows(GetCurrentThreadId(), SetEnabled, reinterpret_cast<LPARAM>(&state));
}

bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
}

void ApplyRepeatRule(DWORD* stamp)
{
    if (!IsMouseButtonDown())
        return;
    HWND focus = GetFocus();
    qrWindow* window = WindowFromHandle(focus);
    if (!window || !window->autoRepeat())
        return;
    const DWORD now = GetTickCount();
    // Zero means not yet started: the first call sets the stamp, and a move is posted only after
    // more than 100 ms, so a difference of 100 still waits and 101 posts. The unsigned difference
    // holds when the tick count wraps.
    if (*stamp == 0)
        *stamp = now;
    if (now - *stamp <= 100)
        return;
    *stamp = now;
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(focus, &p);
    PostMessageA(focus, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

// Runs the loop body until its record asks to end; answers the last message's first parameter.
int RunLoop(HWND window, bool focus, HACCEL accelerators, bool noted)
{
    std::vector<HWND> disabled;
    ModalStack().append(window);
    EnableAllBut(window, false, &disabled);
    if (noted && IsWindowVisible(window))
        dmxwin::NoteDialogShown(window);
    if (focus)
        SetFocus(window);
    MSG msg;
    // Mouse messages queued before the loop are thrown away, so that a stale click cannot act on
    // the new window.
    while (PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE)) {
    }
    LoopRecord record;
    record.window = window;
    Loops().push_back(&record);
    int answer = 0;
    DWORD dispatchedStamp = 0, idleStamp = 0;
    // Whatever ends the loop, the windows it disabled are enabled again.
    struct Restore {
        HWND window;
        std::vector<HWND>& disabled;
        LoopRecord* record;
        ~Restore()
        {
            auto& loops = Loops();
            for (auto it = loops.begin(); it != loops.end(); ++it) {
                if (*it == record) {
                    loops.erase(it);
                    break;
                }
            }
            for (HWND h : disabled) {
                if (IsWindow(h))
                    EnableWindow(h, TRUE);
            }
            auto& stack = ModalStack();
            // Takes the last entry whatever it is, so nested loops and setOtherWindowsEnabled
            // calls must end in reverse order.
            if (stack.count() > 0)
                stack.removeRange(stack.count() - 1, 1, false);
            // An outer loop keeps its modality.
            if (stack.count() > 0)
                EnableAllBut(stack.item(stack.count() - 1), false, nullptr);
        }
    } restore{window, disabled, &record};
    while (!record.endRequested) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            answer = static_cast<int>(msg.wParam);
            if (msg.message == WM_QUIT)
                break;
            // A matched key has already been sent as a command and must not be dispatched as a key
            // too.
            if (!TranslateModalAccelerator(window, accelerators, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            ApplyRepeatRule(&dispatchedStamp);
            idleFocusedWindow();
        } else {
            ApplyRepeatRule(&idleStamp);
            idleFocusedWindow();
            Sleep(30);
        }
    }
    return answer;
}

}  // namespace

int RunModalLoop(HWND window, HACCEL accelerators, bool noted)
{
    return RunLoop(window, false, accelerators, noted);
}
int RunModalLoopWithFocus(HWND window)
{
    return RunLoop(window, true, nullptr, true);
}

bool TranslateModalAccelerator(HWND window, HACCEL accelerators, MSG* msg)
{
    return accelerators && window && msg->hwnd && (msg->hwnd == window || IsChild(window, msg->hwnd)) &&
           TranslateAcceleratorA(window, accelerators, msg);
}

// Records already marked are skipped: with one loop inside another, two calls from the same
// handler mark the inner and then the outer. The application loop has a record too and can be
// ended this way.
void EndModalLoop()
{
    // One end request per running loop, innermost first; without a loop nothing happens (a quit
    // message could reach the host's own loop).
    auto& loops = Loops();
    for (auto it = loops.rbegin(); it != loops.rend(); ++it) {
        if (!(*it)->endRequested) {
            (*it)->endRequested = true;
            return;
        }
    }
}

// An outer loop may be marked, but it returns only after the loops inside it have returned.
bool EndModalLoopOf(HWND window)
{
    for (LoopRecord* loop : Loops()) {
        if (window && loop->window == window && !loop->endRequested) {
            loop->endRequested = true;
            return true;
        }
    }
    return false;
}

bool ModalLoopRunning()
{
    return !Loops().empty();
}

int RunApplicationLoop()
{
    LoopRecord record;
    Loops().push_back(&record);
    int answer = 0;
    DWORD stamp = 0;
    MSG msg;
    while (!record.endRequested) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            answer = static_cast<int>(msg.wParam);
            if (msg.message == WM_QUIT)
                break;
            // The MDI client's system keys come first, then the frame's table; a match has been
            // handled and is not dispatched.
            if (clientWindow && TranslateMDISysAccel(clientWindow, &msg))
                continue;
            if (clientWindow && accelerators && TranslateAcceleratorA(frameWindow, accelerators, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            idleFocusedWindow();
        } else {
            ApplyRepeatRule(&stamp);
            idleFocusedWindow();
            Sleep(1);
        }
    }
    Loops().pop_back();
    return answer;
}

void setApplicationWindows(HWND frame, HWND client, HACCEL table)
{
    frameWindow = frame;
    clientWindow = client;
    accelerators = table;
}

HWND applicationFrameWindow()
{
    return frameWindow;
}
HWND applicationClientWindow()
{
    return clientWindow;
}
HACCEL applicationAccelerators()
{
    return accelerators;
}

bool setOtherWindowsEnabled(HWND window, bool enable)
{
    auto& stack = ModalStack();
    if (!enable) {
        stack.append(window);
        EnableAllBut(window, false, nullptr);
        return true;
    }
    // No list of changed windows was kept, so every other window is enabled first and the modality
    // of the entry below is then applied again.
    EnableAllBut(window, true, nullptr);
    if (stack.count() > 0)
        stack.removeRange(stack.count() - 1, 1, false);
    if (stack.count() > 0)
        EnableAllBut(stack.item(stack.count() - 1), false, nullptr);
    return true;
}

int pumpUntilInterrupt(qrWindow* window)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            return 0;
        // The interrupting message is taken from the queue and not dispatched. A quit message
        // answers 0, like an empty queue.
        if (msg.message == WM_COMMAND || msg.message == WM_CLOSE || msg.message == WM_DESTROY)
            return 1;
        if (IsMouseMessage(msg.message) && (!window || msg.hwnd != window->hwnd()))
            return 1;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

void idleFocusedWindow()
{
    qrWindow* window = WindowFromHandle(GetFocus());
    if (window)
        window->idleTree();
}

bool IsShiftKeyDown()
{
    return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
}
bool IsAltKeyDown()
{
    return (GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
}
bool IsControlKeyDown()
{
    return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
}
bool IsCommandKeyDown()
{
    return IsControlKeyDown();
}
bool IsSpaceKeyDown()
{
    return (GetAsyncKeyState(VK_SPACE) & 0x8000) != 0;
}
bool IsEscapeKeyDown()
{
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}
// Tells whether the key is held, not whether the lock is on.
bool IsCapsLockKeyDown()
{
    return (GetAsyncKeyState(VK_CAPITAL) & 0x8000) != 0;
}
bool IsMouseButtonDown()
{
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 || (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
}
