/*
 * Turns raw window messages into qrEvent objects and calls the matching handler of the window
 * concerned. A message enters through one of the two window procedures, has its key codes
 * rewritten by RewriteKeys, and is matched to its qrWindow through a property on the handle;
 * dispatchEvent then decodes it, calls the handler and passes the result back. The property is
 * attached during WM_CREATE, so earlier messages find no object and get default processing only.
 * RecordActivation keeps the active-window record, which is shared state outside any window.
 */
#include "toolkit/qrEvent.h"

#include <cctype>
#include <cstring>

#include "toolkit/ModalLoop.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrWindow.h"

namespace {

// Not owned; null when the window gaining activation has no toolkit object.
qrWindow* activeRecordWindow = nullptr;
int activeRecordTag = 0;

bool IsNavigationKey(WPARAM key)
{
    switch (key) {
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_DELETE: return true;
    default: return false;
    }
}

// Control codes of Control+letter mapped back to their letters; 0 keeps the character.
int LetterOfControlCode(WPARAM c)
{
    // Control+C arrives as WM_CHAR 3 and becomes 'c', so a handler must test ctrl() to tell it
    // from typed text. Codes 8, 13 and 27 stay out because Backspace, Return and Escape send them
    // too. 9 is also the Tab character, which RewriteKeys filters first when Control is up.
    switch (c) {
    case 1: return 'a';
    case 3: return 'c';
    case 5: return 'e';
    case 6: return 'f';
    case 9: return 'i';
    case 12: return 'l';
    case 14: return 'n';
    case 15: return 'o';
    case 16: return 'p';
    case 20: return 't';
    case 22: return 'v';
    case 24: return 'x';
    case 25: return 'y';
    case 26: return 'z';
    default: return 0;
    }
}

bool IsButtonWindow(HWND hwnd)
{
    char name[64] = "";
    if (!hwnd || !GetClassNameA(hwnd, name, sizeof name))
        return false;
    // Window class names ignore case and the system registers this one as "Button", so the name is
    // lowered before the comparison. The cast keeps bytes above 127 from reaching tolower as
    // negative values.
    for (char* p = name; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return std::strcmp(name, "button") == 0;
}

}  // namespace

// Answers null for windows without the property: other programs' windows, plain system controls,
// and toolkit windows before WM_CREATE.
qrWindow* WindowFromHandle(HWND hwnd)
{
    return hwnd ? static_cast<qrWindow*>(GetPropA(hwnd, kWindowProperty)) : nullptr;
}

void setActiveWindowRecord(qrWindow* window, int tag)
{
    activeRecordWindow = window;
    activeRecordTag = tag;
}
qrWindow* activeWindowRecord()
{
    return activeRecordWindow;
}
int activeWindowTag()
{
    return activeRecordTag;
}

void qrEvent::readKeyboard()
{
    // The high bit means the key is down at this moment, not when the message was posted.
    ctrl_ = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    shift_ = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    alt_ = (GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
}

qrEvent::qrEvent(qrWindow* target, int kind, int id, int value)
    : target_(target),
      kind_(kind),
      point_(),
      key_(0),
      id_(id),
      value_(value),
      result_(0),
      message_(0),
      wParam_(0),
      lParam_(0)
{
    readKeyboard();
}

// The point is taken from lParam for every message but means something only for mouse messages.
// The signed macros matter there: with the mouse captured, a position left of the window gives a
// negative x.
qrEvent::qrEvent(qrWindow* target, UINT message, WPARAM wParam, LPARAM lParam)
    : target_(target),
      kind_(kEventOther),
      point_(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)),
      key_(0),
      id_(target ? target->childId() : 0),
      value_(0),
      result_(0),
      message_(message),
      wParam_(wParam),
      lParam_(lParam)
{
    readKeyboard();
    switch (message) {
    case WM_LBUTTONUP: kind_ = kEventMouseUp; break;
    case WM_LBUTTONDOWN: kind_ = kEventMouseDown; break;
    case WM_MOUSEMOVE: kind_ = kEventMouseMove; break;
    case WM_LBUTTONDBLCLK: kind_ = kEventDoubleClick; break;
    case WM_PAINT: kind_ = kEventPaint; break;
    case WM_ERASEBKGND: kind_ = kEventErase; break;
    case WM_DESTROY: kind_ = kEventDestroy; break;
    case WM_SIZE: kind_ = kEventSize; break;
    case WM_KEYDOWN:
    case WM_SYSKEYUP:
        kind_ = kEventKeyDown;
        key_ = static_cast<int>(wParam);
        break;
    case WM_KEYUP:
        kind_ = kEventKeyUp;
        key_ = static_cast<int>(wParam);
        break;
    case WM_CREATE: kind_ = kEventCreate; break;
    case WM_KILLFOCUS: kind_ = kEventKillFocus; break;
    case kCommandMessage:
        kind_ = kEventCommand;
        id_ = LOWORD(wParam);
        value_ = static_cast<int>(lParam);
        break;
    case WM_COMMAND: {
        kind_ = kEventCommand;
        id_ = LOWORD(wParam);
        // Bit 27 marks a value packed into lParam instead of a control handle: 0x08000005 gives
        // value 5. Only 27 bits survive, so the value lies between 0 and 0x07FFFFFF.
        const DWORD second = static_cast<DWORD>(lParam);
        if (second & (1u << 27)) {
            value_ = static_cast<int>(second & 0x07FFFFFFu);
            break;
        }
        switch (HIWORD(wParam)) {
        case 0:
            if (IsButtonWindow(reinterpret_cast<HWND>(lParam))) {
                // A clicked button takes the keyboard focus; handing it to the root window lets
                // the next keys reach the toolkit again. Menu commands also carry 0 here, but with
                // no handle, so they skip this and keep value 0.
                qrWindow* root = target ? target->rootWindow() : nullptr;
                if (root && root->hwnd())
                    SetFocus(root->hwnd());
                value_ = static_cast<int>(second & 0x07FFFFFFu);
            }
            break;
        case 1: {
            // A pop-up menu control reports its current item's value.
            auto* menu = dynamic_cast<qrPopupMenu*>(WindowFromHandle(reinterpret_cast<HWND>(lParam)));
            // Null for a control that is no pop-up menu and for an accelerator, which carries code
            // 1 without a handle; the value then stays 0.
            if (menu)
                value_ = menu->value();
            break;
        }
        // These notifications reach no handler: dispatchEvent has no case for the ignored kind and
        // answers true.
        case 3:
        case 7:
        case 8:
        case 9: kind_ = kEventIgnored; break;
        default: break;
        }
        break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        qrWindow* bar = WindowFromHandle(reinterpret_cast<HWND>(lParam));
        // A window's own scroll bar sends no handle, so the id stays that of the target.
        if (bar)
            id_ = bar->childId();
        switch (LOWORD(wParam)) {
        case 0: kind_ = kEventScrollLineUp; break;
        case 1: kind_ = kEventScrollLineDown; break;
        case 2: kind_ = kEventScrollPageUp; break;
        case 3: kind_ = kEventScrollPageDown; break;
        case 4:
            kind_ = kEventScrollThumb;
            // The message has room for 16 bits of position, so values end at 65535.
            value_ = HIWORD(wParam);
            break;
        default: kind_ = kEventOther; break;
        }
        break;
    }
    default: break;
    }
}

bool dispatchEvent(qrWindow* window, UINT message, WPARAM wParam, LPARAM lParam, int* result)
{
    qrEvent event(window, message, wParam, lParam);
    // The caller's value is the starting result; a handler that sets none leaves it as it was.
    event.setResult(result ? *result : 0);
    bool handled = true;
    switch (event.kind()) {
    case kEventMouseUp: handled = window->onMouseUp(event); break;
    case kEventMouseDown: handled = window->onMouseDown(event); break;
    case kEventMouseMove: handled = window->onMouseMove(event); break;
    case kEventDoubleClick: handled = window->onDoubleClick(event); break;
    case kEventPaint:
        window->onPaint(event);
        handled = true;
        break;
    case kEventErase: handled = window->onErase(event); break;
    case kEventDestroy: handled = window->onDestroy(event); break;
    case kEventSize: handled = window->onSize(event); break;
    case kEventKeyDown: handled = window->onKeyDown(event); break;
    case kEventKeyUp: handled = window->onKeyUp(event); break;
    case kEventCreate: handled = window->onCreate(event); break;
    case kEventKillFocus:
        window->onKillFocus();
        handled = false;
        break;
    case kEventOther:
        // Alt+Space would open the system menu. Answering false here makes the MDI procedure skip
        // the default processing that opens it. The mask drops the low four bits, which Windows
        // uses itself.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU && lParam == ' ') {
            handled = false;
        } else {
            handled = window->onOtherMessage(event);
        }
        break;
    case kEventCommand:
    case kEventScrollLineDown:
    case kEventScrollLineUp:
    case kEventScrollPageDown:
    case kEventScrollPageUp:
    case kEventScrollThumb: handled = window->onCommand(event); break;
    default: break;
    }
    if (result)
        *result = event.result();
    return handled;
}

namespace {

// The keyboard rewriting both procedures share.  False when the message goes straight to the
// default processing.
bool RewriteKeys(UINT* message, WPARAM* wParam)
{
    if (*message == WM_KEYDOWN) {
        // Raising the code by 1000 keeps these keys apart from characters, which arrive as
        // key-down events too: VK_DELETE is 46, the code of '.', and becomes 1046. Other keys are
        // left to the WM_CHAR that follows them.
        if (!IsNavigationKey(*wParam))
            return false;
        *wParam += kNavigationKeyBase;
        return true;
    }
    if (*message == WM_CHAR) {
        if (*wParam == 9 && !(GetAsyncKeyState(VK_CONTROL) & 0x8000)) {
            return false;  // the Tab key already arrived as 1009
        }
        // From here a character travels as WM_KEYDOWN with its code in wParam, so onKeyDown gets
        // both typed text and navigation keys: 'A' as 65, the left arrow as 1037.
        const int letter = LetterOfControlCode(*wParam);
        if (letter)
            *wParam = static_cast<WPARAM>(letter);
        *message = WM_KEYDOWN;
    }
    return true;
}

void RecordActivation(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    setActiveWindowRecord(nullptr, 0);
    if (LOWORD(wParam) != WA_INACTIVE) {
        setActiveWindowRecord(WindowFromHandle(hwnd), 0);
    } else {
        // On deactivation lParam names the window being activated. It can be null, as when another
        // program takes over, and the record is then empty.
        setActiveWindowRecord(WindowFromHandle(reinterpret_cast<HWND>(lParam)), 0);
    }
}

}  // namespace

LRESULT qrPlainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_IME_COMPOSITION) {
        OSVERSIONINFOA version;
        version.dwOSVersionInfoSize = sizeof version;
        const bool modern = GetVersionExA(&version) && version.dwMajorVersion >= 5;
        bool single = false;
        WCHAR unit = 0;
        if (modern && (lParam & GCS_RESULTSTR)) {
            HIMC context = ImmGetContext(hwnd);
            const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
            // Two bytes are one UTF-16 unit. Only such a result is turned into a character
            // message, so the handler gets the whole unit in one event; longer text is left to the
            // default processing.
            if (bytes == 2) {
                char16_t text[1] = {0};
                ImmGetCompositionStringW(context, GCS_RESULTSTR, text, sizeof text);
                unit = text[0];
                single = true;
            }
            ImmReleaseContext(hwnd, context);
        }
        if (!single)
            return DefWindowProcA(hwnd, message, wParam, lParam);
        message = WM_CHAR;
        wParam = static_cast<WPARAM>(unit);
    }
    if ((message == WM_KEYDOWN || message == WM_CHAR) && !RewriteKeys(&message, &wParam)) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    if (message == WM_CREATE) {
        // The creation parameter must be the qrWindow pointer itself, since WindowFromHandle casts
        // the stored pointer straight back. Attaching it before the lookup below lets onCreate run
        // for this same message.
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (create && create->lpCreateParams)
            SetPropA(hwnd, kWindowProperty, create->lpCreateParams);
    }
    if (message == WM_ACTIVATE)
        RecordActivation(hwnd, wParam, lParam);
    // Dropping the property cuts the link to the object, so messages that still arrive during
    // destruction cannot reach it. Neither message goes through dispatchEvent here.
    if (message == WM_DESTROY || message == WM_NCDESTROY) {
        if (GetPropA(hwnd, kWindowProperty))
            RemovePropA(hwnd, kWindowProperty);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    qrWindow* window = WindowFromHandle(hwnd);
    if (window) {
        int result = 1;
        const bool handled = dispatchEvent(window, message, wParam, lParam, &result);
        // A window that keeps itself when asked to close (it hides instead) skips the default
        // destruction.
        if (message == WM_CLOSE && !handled)
            return result;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT qrMDIWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_KEYDOWN || message == WM_CHAR) && !RewriteKeys(&message, &wParam)) {
        return DefMDIChildProcA(hwnd, message, wParam, lParam);
    }
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // For an MDI child the creation parameter is the MDICREATESTRUCT, and the object sits in
        // its lParam, one level deeper than for a plain window.
        const auto* mdi = create ? static_cast<const MDICREATESTRUCTA*>(create->lpCreateParams) : nullptr;
        if (mdi && mdi->lParam)
            SetPropA(hwnd, kWindowProperty, reinterpret_cast<HANDLE>(mdi->lParam));
    }
    if (message == WM_ACTIVATE)
        RecordActivation(hwnd, wParam, lParam);
    qrWindow* window = WindowFromHandle(hwnd);
    // A close request for a window already flagged invisible ends here: no handler runs and the
    // window is not destroyed.
    if (message == WM_CLOSE && window && !window->visibleFlag())
        return 1;
    const bool keyMessage = message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP;
    // While the application frame is missing or hidden, keys do not reach the window's handlers.
    // Typed characters are covered as well, because RewriteKeys has already made them WM_KEYDOWN.
    if (keyMessage && !(applicationFrameWindow() && IsWindowVisible(applicationFrameWindow()))) {
        return DefMDIChildProcA(hwnd, message, wParam, lParam);
    }
    // Starting from true sends messages of a window without an object to the default processing; a
    // handler's false returns its result instead.
    bool handled = true;
    int result = 1;
    if (window)
        handled = dispatchEvent(window, message, wParam, lParam, &result);
    if (handled)
        return DefMDIChildProcA(hwnd, message, wParam, lParam);
    return result;
}
