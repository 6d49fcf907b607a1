// The message queue, timers, key and button states and the scripted user's input.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>

#include "platform/win/scripted_user.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_internal.h"
#include "platform/win/win_system.h"
#include "platform/win/win_window.h"
#include "platform/win/win_window_internal.h"

namespace {

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    DWORD due;
};

struct LastClick {
    HWND window = nullptr;
    int button = -1;
    DWORD time = 0;
    POINT point{0, 0};
};

struct Queue {
    std::deque<MSG> messages;
    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 1;
    std::deque<dmxwin::InputEvent> inputs;
    bool waiting = false;     // a Wait event is running
    bool menuChosen = false;  // a menu choice was just performed: its menu ends before more input
    DWORD waitUntil = 0;
    bool keys[256] = {};
    bool toggled[256] = {};
    POINT cursor{0, 0};
    LastClick lastClick;
    bool idleTiming = false;
    DWORD idleSince = 0;
    DWORD idleLimit = 10000;
    bool askedSincePoll = false;  // the program asked for a message since its last button poll
    DWORD lastPoll = 0;
    bool pollIdleTiming = false;
    DWORD pollIdleSince = 0;
    std::string scriptError;
    std::vector<std::string> scriptErrors;  // every script error since the last reset
    bool errorsEndInput = false;
    bool quitWhenRunOut = false;  // the idle wait ends at once
    int scriptLine = 0;           // the script line being performed
    std::size_t queuedCount = 0, takenCount = 0;
    std::vector<bool> answerWaiters;  // dialogs (false) and menus (true) waiting for an answer, innermost last
    std::u16string composition;
};

Queue& Q()
{
    static Queue queue;
    return queue;
}

bool Matches(const MSG& msg, HWND window, UINT min, UINT max)
{
    if (window && msg.hwnd != window)
        return false;
    if (min == 0 && max == 0)
        return true;
    return msg.message >= min && msg.message <= max;
}

bool Live(HWND window)
{
    return dmxwin::internal::IsLiveWindow(window);
}

WPARAM MouseKeyFlags()
{
    const Queue& q = Q();
    WPARAM flags = 0;
    if (q.keys[VK_LBUTTON])
        flags |= MK_LBUTTON;
    if (q.keys[VK_RBUTTON])
        flags |= MK_RBUTTON;
    if (q.keys[VK_MBUTTON])
        flags |= MK_MBUTTON;
    if (q.keys[VK_SHIFT])
        flags |= MK_SHIFT;
    if (q.keys[VK_CONTROL])
        flags |= MK_CONTROL;
    return flags;
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{window, message, wParam, lParam, GetTickCount(), Q().cursor};
    Q().messages.push_back(msg);
}

// The window that gets mouse input at the cursor, with the point in its client coordinates.
HWND MouseTarget(POINT* client)
{
    HWND target = GetCapture();
    if (!target) {
        target = WindowFromPoint(Q().cursor);
        if (!target)
            return nullptr;
        HWND top = dmxwin::internal::TopLevelOf(target);
        if (!IsWindowEnabled(target) || !top || !IsWindowEnabled(top))
            return nullptr;
    }
    *client = Q().cursor;
    ScreenToClient(target, client);
    return target;
}

// What a mouse message at the cursor meets: HTCLIENT in the target's client area or while a
// window holds the mouse, else the window's answer to WM_NCHITTEST (its frame: caption, close
// box, border).
LRESULT HitAtCursor(HWND target, const POINT& client)
{
    RECT inner;
    GetClientRect(target, &inner);
    if (GetCapture() || PtInRect(&inner, client))
        return HTCLIENT;
    return SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(Q().cursor.x, Q().cursor.y));
}

// A client mouse message, or off the client area its frame's counterpart (WM_NCMOUSEMOVE and the
// like) with the hit code and the screen point.
void PostMouse(HWND target, UINT message, const POINT& client, LRESULT hit)
{
    if (hit == HTCLIENT)
        Post(target, message, MouseKeyFlags(), MAKELPARAM(client.x, client.y));
    else
        Post(target, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
             MAKELPARAM(Q().cursor.x, Q().cursor.y));
}

void PostMouseMove()
{
    POINT p;
    HWND target = MouseTarget(&p);
    if (target)
        PostMouse(target, WM_MOUSEMOVE, p, HitAtCursor(target, p));
}

// The window that gets key input: the focused window, else the active one, else the window
// holding the mouse (an open menu, whose loop reads the keys).
HWND KeyTarget()
{
    HWND target = GetFocus();
    if (!target)
        target = GetActiveWindow();
    if (!target)
        target = GetCapture();
    return target;
}

// What a modal window shows a person: its kind, its title and, for a box, its message (its
// static texts), on one line.
std::string ModalDescription(HWND front)
{
    std::string message;
    for (HWND c : front->children) {
        if (!Live(c) || !c->visible || !c->windowClass || c->text.empty())
            continue;
        std::string name = c->windowClass->name;
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (name == "static")
            message += (message.empty() ? "" : " ") + c->text;
    }
    for (char& ch : message)
        if (ch == '\r' || ch == '\n')
            ch = ' ';
    std::string text = dmxwin::internal::ShownKind(front) + " \"" + front->text + "\"";
    if (!message.empty())
        text += " (\"" + message + "\")";
    return text;
}

// The modal window (a message box, a dialog) that waits in front for the user, or null.
HWND OpenModal()
{
    HWND front = GetActiveWindow();
    if (!front || !IsWindowEnabled(front) || !IsWindowVisible(front) ||
        dmxwin::internal::ShownKind(front) == "window")
        return nullptr;
    return front;
}

// What tells a script's mistake that it went nowhere, and what to do instead.
const char kWentNowhere[] = ": it went nowhere (a box takes its default button by itself only once the script has "
                            "run out: answer it first, with an answer line or a click on its buttons)";

// A press or key of the script that falls on a window an open modal window (a message box, a
// dialog) keeps disabled would go nowhere, and the box would take its default button once the
// script ran out, long after: a mistake of the script, noted naming the box.  So is a press where
// no window is shown while a box is open: a box shown as a window opens comes before the window
// does, so that the window's controls are not there yet.  True when so.
bool FallsOnDisabled(HWND at, const std::string& what)
{
    if (!at) {
        HWND front = OpenModal();
        if (!front)
            return false;
        dmxwin::internal::NoteScriptError(what + " fell where no window is shown, while the open " +
                                          ModalDescription(front) +
                                          " waits for its answer (a window it is shown for may appear only "
                                          "once it is answered)" +
                                          kWentNowhere);
        return true;
    }
    HWND top = dmxwin::internal::TopLevelOf(at);
    if (!top || IsWindowEnabled(top))
        return false;
    HWND front = GetActiveWindow();
    if (!front || front == top || !IsWindowEnabled(front) || !IsWindowVisible(front))
        return false;
    dmxwin::internal::NoteScriptError(what + " fell on \"" + top->text + "\", which the open " +
                                      ModalDescription(front) + " keeps disabled" + kWentNowhere);
    return true;
}

bool IsModifierKey(int vk)
{
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL;
}

void Perform(const dmxwin::InputEvent& e)
{
    Queue& q = Q();
    using K = dmxwin::InputEvent;
    const bool mouse = e.kind == K::MouseMove || e.kind == K::MouseDown || e.kind == K::MouseUp;
    if (mouse && e.hasPoint && (e.x != q.cursor.x || e.y != q.cursor.y || e.kind == K::MouseMove)) {
        q.cursor = POINT{e.x, e.y};
        PostMouseMove();
    }
    switch (e.kind) {
    case K::MouseMove: break;
    case K::MouseDown:
    case K::MouseUp: {
        const int button = std::min(std::max(e.button, 0), 2);
        const int vk = button == 0 ? VK_LBUTTON : button == 1 ? VK_RBUTTON : VK_MBUTTON;
        const bool down = e.kind == K::MouseDown;
        static const char* const kButtonNames[] = {"left", "right", "middle"};
        if (down && !GetCapture() &&
            FallsOnDisabled(WindowFromPoint(q.cursor), std::string("the press of the ") + kButtonNames[button] +
                                                           " button at " + std::to_string(q.cursor.x) + ", " +
                                                           std::to_string(q.cursor.y)))
            break;
        q.keys[vk] = down;
        POINT p;
        HWND target = MouseTarget(&p);
        if (!target)
            break;
        UINT message;
        LRESULT hit = HTCLIENT;
        const UINT base = button == 0 ? WM_LBUTTONDOWN : button == 1 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
        if (down) {
            // A press activates the window's top-level window, unless it never takes activation
            // (an open menu).
            HWND top = dmxwin::internal::TopLevelOf(target);
            if (top && top != GetActiveWindow() && !(GetWindowLongA(top, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
                SetActiveWindow(top);
            if (!Live(target))
                break;
            message = base;
            const LastClick& last = q.lastClick;
            const DWORD now = GetTickCount();
            hit = HitAtCursor(target, p);
            const bool dblclks = target->windowClass && (target->windowClass->info.style & CS_DBLCLKS);
            if (hit != HTCLIENT) {
                // A press on the frame is no client click: it starts no double click.
                q.lastClick = LastClick();
            } else if (dblclks && last.window == target && last.button == button &&
                       now - last.time <= GetDoubleClickTime() && std::abs(last.point.x - q.cursor.x) <= 2 &&
                       std::abs(last.point.y - q.cursor.y) <= 2) {
                message = base + 2;
                q.lastClick = LastClick();
            } else {
                q.lastClick.window = target;
                q.lastClick.button = button;
                q.lastClick.time = now;
                q.lastClick.point = q.cursor;
            }
        } else {
            message = base + 1;
            hit = HitAtCursor(target, p);
        }
        PostMouse(target, message, p, hit);
        break;
    }
    case K::KeyDown:
    case K::KeyUp: {
        const int vk = e.key & 0xff;
        const bool down = e.kind == K::KeyDown;
        if (down && !IsModifierKey(vk) && KeyTarget() && FallsOnDisabled(KeyTarget(), "the key press"))
            break;
        const bool wasDown = q.keys[vk];
        if (down && vk == VK_CAPITAL && !wasDown)
            q.toggled[vk] = !q.toggled[vk];
        q.keys[vk] = down;
        HWND target = KeyTarget();
        if (!target)
            break;
        const bool alt = q.keys[VK_MENU] && !q.keys[VK_CONTROL];
        const bool system = alt || vk == VK_MENU;
        LPARAM lParam = 1 | (alt ? (1 << 29) : 0);
        // Keys of the keypad's own block (keypad Enter) carry the extended-key bit.
        if (e.key & dmxwin::kExtendedKeyFlag)
            lParam |= (1 << 24);
        if (down && wasDown)
            lParam |= (1 << 30);
        if (!down)
            lParam |= static_cast<LPARAM>(3u << 30);
        UINT message;
        if (down) {
            message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
        } else {
            message = (alt && vk != VK_MENU) ? WM_SYSKEYUP : WM_KEYUP;
        }
        Post(target, message, static_cast<WPARAM>(vk), lParam);
        break;
    }
    case K::Char: {
        HWND target = KeyTarget();
        if (target && FallsOnDisabled(target, "the typed character"))
            break;
        if (target)
            Post(target, WM_CHAR, e.ch, 1);
        break;
    }
    case K::Composition: {
        HWND target = KeyTarget();
        q.composition = e.text;
        if (target)
            Post(target, WM_IME_COMPOSITION, e.text.empty() ? 0 : e.text[0], GCS_RESULTSTR);
        break;
    }
    case K::Wait:
        q.waiting = true;
        q.waitUntil = GetTickCount() + e.ms;
        break;
    case K::MenuChoice:
        dmxwin::internal::ChooseOpenMenuItem(e.items);
        q.menuChosen = true;
        break;
    case K::Screenshot: {
        // The window the user looks at: the active one, else the front visible top-level window.
        HWND window = GetActiveWindow();
        std::string error = "no window is shown";
        if (!window || !dmxwin::SaveWindowPNG(window, e.path, &error))
            dmxwin::internal::NoteScriptError("screenshot \"" + e.path + "\" was not saved: " + error);
        break;
    }
    }
}

// Performs queued input while the program waits; false when there is none to perform now.
bool FeedInput()
{
    Queue& q = Q();
    if (q.waiting) {
        if (static_cast<std::int32_t>(GetTickCount() - q.waitUntil) < 0)
            return false;
        q.waiting = false;
    }
    if (q.inputs.empty() || (!q.answerWaiters.empty() && dmxwin::internal::AnswerReady(q.answerWaiters.back())))
        return false;
    dmxwin::InputEvent e = q.inputs.front();
    q.inputs.pop_front();
    ++q.takenCount;
    q.scriptLine = e.line;
    q.menuChosen = false;
    Perform(e);
    return true;
}

bool TakeMatching(LPMSG msg, HWND window, UINT min, UINT max, UINT remove)
{
    auto& messages = Q().messages;
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        if (!Matches(*it, window, min, max))
            continue;
        *msg = *it;
        if (remove & PM_REMOVE)
            messages.erase(it);
        return true;
    }
    return false;
}

bool DueTimer(LPMSG msg, HWND window, UINT min, UINT max, UINT remove)
{
    const DWORD now = GetTickCount();
    for (Timer& t : Q().timers) {
        if (static_cast<std::int32_t>(now - t.due) < 0)
            continue;
        MSG m{t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now, Q().cursor};
        if (!Matches(m, window, min, max))
            continue;
        *msg = m;
        if (remove & PM_REMOVE)
            t.due = now + t.elapse;
        return true;
    }
    return false;
}

HWND FindInvalid(HWND window)
{
    if (!Live(window) || !window->visible)
        return nullptr;
    if (window->invalid)
        return window;
    // Lower windows paint first, so that the ones above them end on top.
    for (auto it = window->children.rbegin(); it != window->children.rend(); ++it) {
        HWND found = FindInvalid(*it);
        if (found)
            return found;
    }
    return nullptr;
}

bool PendingPaint(LPMSG msg, HWND window, UINT min, UINT max)
{
    for (HWND top : dmxwin::internal::TopLevelWindows()) {
        HWND found = FindInvalid(top);
        if (!found)
            continue;
        MSG m{found, WM_PAINT, 0, 0, GetTickCount(), Q().cursor};
        if (!Matches(m, window, min, max))
            continue;
        *msg = m;
        return true;
    }
    return false;
}

char CharacterOf(int vk)
{
    const Queue& q = Q();
    const bool ctrl = q.keys[VK_CONTROL];
    const bool shift = q.keys[VK_SHIFT];
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl)
            return static_cast<char>(vk - 'A' + 1);
        const bool upper = shift != q.toggled[VK_CAPITAL];
        return static_cast<char>(upper ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9') {
        if (ctrl)
            return 0;
        static const char shifted[] = ")!@#$%^&*(";
        return shift ? shifted[vk - '0'] : static_cast<char>(vk);
    }
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return ctrl ? 10 : 13;
    case VK_BACK: return ctrl ? 127 : 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    default: return 0;
    }
}

}  // namespace

namespace dmxwin {
namespace internal {

void ForgetWindowMessages(HWND window)
{
    auto& messages = Q().messages;
    messages.erase(
        std::remove_if(messages.begin(), messages.end(), [window](const MSG& m) { return m.hwnd == window; }),
        messages.end());
    if (Q().lastClick.window == window)
        Q().lastClick = LastClick();
}

void ForgetLastClick()
{
    Q().lastClick = LastClick();
}

void ForgetWindowTimers(HWND window)
{
    auto& timers = Q().timers;
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [window](const Timer& t) { return t.window == window; }),
        timers.end());
}

void NoteScriptError(const std::string& error, bool endsInput)
{
    Queue& q = Q();
    q.scriptError = (q.scriptLine > 0 ? "script line " + std::to_string(q.scriptLine) + ": " : std::string()) +
                    error;
    q.scriptErrors.push_back(q.scriptError);
    std::fprintf(stderr, "dmxwin: %s\n", q.scriptError.c_str());
    if (q.errorsEndInput && endsInput) {
        // The rest of the script is not for the state the mistake left: it is dropped, and the
        // loop waiting for the user ends as when the input runs out.
        dmxwin::ClearInputs();
        dmxwin::ClearAnswers();
        Post(nullptr, WM_QUIT, static_cast<WPARAM>(-1), 0);
    }
}

void SetScriptLine(int line)
{
    Q().scriptLine = line;
}

std::size_t InputsQueuedCount()
{
    return Q().queuedCount;
}

std::size_t InputsTakenCount()
{
    // A wait still running is not over yet.
    return Q().takenCount - (Q().waiting && Q().takenCount > 0 ? 1 : 0);
}

AnswerWaiter::AnswerWaiter(bool menu)
{
    Q().answerWaiters.push_back(menu);
}

AnswerWaiter::~AnswerWaiter()
{
    if (!Q().answerWaiters.empty())
        Q().answerWaiters.pop_back();
}

void ResetMessages()
{
    Queue& q = Q();
    q.messages.clear();
    q.timers.clear();
    q.inputs.clear();
    q.waiting = false;
    std::fill(std::begin(q.keys), std::end(q.keys), false);
    std::fill(std::begin(q.toggled), std::end(q.toggled), false);
    q.cursor = POINT{0, 0};
    q.lastClick = LastClick();
    q.idleTiming = false;
    q.idleLimit = 10000;
    q.askedSincePoll = false;
    q.lastPoll = 0;
    q.pollIdleTiming = false;
    q.scriptError.clear();
    q.scriptErrors.clear();
    q.errorsEndInput = false;
    q.quitWhenRunOut = false;
    q.scriptLine = 0;
    q.takenCount = q.queuedCount;
    q.answerWaiters.clear();
    q.composition.clear();
}

}  // namespace internal

InputEvent MouseAt(InputEvent::Kind kind, int x, int y, int button)
{
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.hasPoint = true;
    e.button = button;
    return e;
}

InputEvent KeyEvent(InputEvent::Kind kind, int virtualKey)
{
    InputEvent e;
    e.kind = kind;
    e.key = virtualKey;
    return e;
}

InputEvent CharEvent(unsigned ch)
{
    InputEvent e;
    e.kind = InputEvent::Char;
    e.ch = ch;
    return e;
}

InputEvent WaitEvent(DWORD ms)
{
    InputEvent e;
    e.kind = InputEvent::Wait;
    e.ms = ms;
    return e;
}

void QueueInput(const InputEvent& event)
{
    Q().inputs.push_back(event);
    ++Q().queuedCount;
}
void PerformInput(const InputEvent& event)
{
    Perform(event);
}

void QueueClick(int x, int y)
{
    QueueInput(MouseAt(InputEvent::MouseMove, x, y));
    QueueInput(MouseAt(InputEvent::MouseDown, x, y));
    QueueInput(MouseAt(InputEvent::MouseUp, x, y));
}

void QueueText(const std::string& text)
{
    for (unsigned char c : text)
        QueueInput(CharEvent(c));
}

std::size_t PendingInputs()
{
    return Q().inputs.size() + (Q().waiting ? 1 : 0);
}

void ClearInputs()
{
    Q().inputs.clear();
    Q().waiting = false;
    Q().takenCount = Q().queuedCount;
}

void SetIdleLimit(DWORD ms)
{
    Q().idleLimit = ms;
}

void SetQuitWhenInputRunsOut(bool on)
{
    Q().quitWhenRunOut = on;
}
std::string LastScriptError()
{
    return Q().scriptError;
}

std::vector<std::string> ScriptErrors()
{
    return Q().scriptErrors;
}

void SetScriptErrorsEndInput(bool on)
{
    Q().errorsEndInput = on;
}

int ScriptLine()
{
    return Q().scriptLine;
}

}  // namespace dmxwin

// ---- Messages ---------------------------------------------------------------------------

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Live(window) || !window->proc)
        return 0;
    return window->proc(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window && !Live(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Post(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    Post(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove)
{
    if (!msg)
        return FALSE;
    Queue& q = Q();
    q.askedSincePoll = true;
    const bool unfiltered = !window && filterMin == 0 && filterMax == 0;
    for (;;) {
        if (TakeMatching(msg, window, filterMin, filterMax, remove)) {
            if (unfiltered)
                q.idleTiming = false;
            return TRUE;
        }
        // The scripted user acts only when the program waits for anything at all.
        if (unfiltered && FeedInput()) {
            q.idleTiming = false;
            if (q.menuChosen) {
                // The menu's loop ends before the next input, which goes to the windows below.
                q.menuChosen = false;
                break;
            }
            continue;
        }
        break;
    }
    // Nothing posted and no input left: the program waits for a user who will not come.
    // Timers and repaints do not count as the user, so a ticking timer cannot hide it.
    if (unfiltered && q.inputs.empty() && !q.waiting && q.idleLimit > 0) {
        const DWORD now = GetTickCount();
        MSG paint;
        // Asked to end at once: the loop went round once with nothing to do, nothing left to paint,
        // and nothing the script started still pending: a dialog or menu that waits here with its
        // answer ready (opened by the script's lines, as by a menu choice's command) takes it as
        // soon as this call comes back empty.  (A command a menu choice posted is a message
        // waiting, taken above.)
        const bool answerDue = !q.answerWaiters.empty() && dmxwin::internal::AnswerReady(q.answerWaiters.back());
        const bool settled = q.quitWhenRunOut && !answerDue && !PendingPaint(&paint, nullptr, 0, 0);
        if (!q.idleTiming) {
            q.idleTiming = true;
            q.idleSince = now;
        } else if (settled || now - q.idleSince > q.idleLimit) {
            q.idleTiming = false;
            if (!settled) {
                q.scriptError = "the scripted input ran out while the program waited for input (" +
                                std::to_string(now - q.idleSince) + " ms idle); the waiting loop was ended";
                std::fprintf(stderr, "dmxwin: %s\n", q.scriptError.c_str());
            }
            MSG quit{nullptr, WM_QUIT, static_cast<WPARAM>(-1), 0, now, q.cursor};
            if (!(remove & PM_REMOVE))
                Q().messages.push_front(quit);
            *msg = quit;
            return TRUE;
        }
    } else if (unfiltered) {
        q.idleTiming = false;
    }
    if (PendingPaint(msg, window, filterMin, filterMax))
        return TRUE;
    if (DueTimer(msg, window, filterMin, filterMax, remove))
        return TRUE;
    return FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (!msg)
        return -1;
    for (;;) {
        if (PeekMessageA(msg, window, filterMin, filterMax, PM_REMOVE)) {
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        Sleep(10);
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const char c = CharacterOf(static_cast<int>(msg->wParam));
    if (!c)
        return FALSE;
    Post(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<unsigned char>(c), msg->lParam);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!Live(msg->hwnd))
        return 0;
    if (msg->message == WM_MOUSEMOVE || (msg->message >= WM_LBUTTONDOWN && msg->message <= WM_MBUTTONDBLCLK)) {
        SendMessageA(msg->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg->hwnd), MAKELPARAM(1, msg->message));
    }
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMDISysAccel(HWND, LPMSG)
{
    return FALSE;
}

// ---- Timers -----------------------------------------------------------------------------

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    Queue& q = Q();
    if (window && !Live(window))
        return 0;
    if (window) {
        for (Timer& t : q.timers) {
            if (t.window == window && t.id == id) {
                t.elapse = elapse;
                t.proc = proc;
                t.due = GetTickCount() + elapse;
                return id;
            }
        }
    } else {
        id = q.nextTimerId++;
    }
    q.timers.push_back(Timer{window, id, elapse, proc, GetTickCount() + elapse});
    return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    auto& timers = Q().timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == timers.end())
        return FALSE;
    timers.erase(it);
    return TRUE;
}

// ---- Keys and cursor --------------------------------------------------------------------

namespace {

// A program that polls the mouse buttons without asking for messages in between (and lets time
// pass between polls, as a loop that naps does) waits for the user too: the scripted user acts,
// one event per poll.  When the input has run out for longer than the idle limit, Escape is
// pressed (released at the next poll) and the loop that waits for messages is told to quit, so
// that a polling loop ends like a waiting one.  Loops that ask for messages are fed by
// PeekMessageA as before.
void PollInput()
{
    Queue& q = Q();
    const DWORD now = GetTickCount();
    const bool asked = q.askedSincePoll;
    const bool polling = !asked && now != q.lastPoll;
    q.askedSincePoll = false;
    q.lastPoll = now;
    if (asked)
        q.pollIdleTiming = false;
    if (!polling)
        return;
    if (FeedInput()) {
        q.pollIdleTiming = false;
        return;
    }
    if (!q.inputs.empty() || q.waiting || q.idleLimit == 0)
        return;
    if (!q.pollIdleTiming) {
        q.pollIdleTiming = true;
        q.pollIdleSince = now;
        return;
    }
    if (now - q.pollIdleSince <= q.idleLimit)
        return;
    q.pollIdleTiming = false;
    q.scriptError = "the scripted input ran out while the program polled the mouse buttons (" +
                    std::to_string(now - q.pollIdleSince) + " ms idle); Escape was pressed";
    std::fprintf(stderr, "dmxwin: %s\n", q.scriptError.c_str());
    Perform(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_ESCAPE));
    q.inputs.push_back(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_ESCAPE));
    PostQuitMessage(-1);
}

}  // namespace

SHORT GetAsyncKeyState(int virtualKey)
{
    const int vk = virtualKey & 0xff;
    if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON)
        PollInput();
    return static_cast<SHORT>((Q().keys[vk] ? 0x8000 : 0) | (Q().toggled[vk] ? 1 : 0));
}

SHORT GetKeyState(int virtualKey)
{
    return GetAsyncKeyState(virtualKey);
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    *point = Q().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    Q().cursor = POINT{x, y};
    return TRUE;
}

UINT GetDoubleClickTime()
{
    return 500;
}

// ---- Input method -----------------------------------------------------------------------

struct DmxImc_ {};

HIMC ImmGetContext(HWND window)
{
    static DmxImc_ context;
    return Live(window) ? &context : nullptr;
}

LONG ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD bytes)
{
    if (!context || index != GCS_RESULTSTR)
        return 0;
    const std::u16string& text = Q().composition;
    const DWORD need = static_cast<DWORD>(text.size() * sizeof(char16_t));
    if (!buffer || bytes == 0)
        return static_cast<LONG>(need);
    const DWORD n = std::min(need, bytes - bytes % 2);
    std::copy(text.begin(), text.begin() + n / 2, static_cast<char16_t*>(buffer));
    return static_cast<LONG>(n);
}

BOOL ImmReleaseContext(HWND, HIMC)
{
    return TRUE;
}
