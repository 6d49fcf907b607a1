// Dialog templates, the dialog manager and message boxes of the headless Win32 layer.
#include "platform/win/win_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/win/scripted_user.h"
#include "platform/win/win_controls.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_gdi_internal.h"
#include "platform/win/win_internal.h"
#include "platform/win/win_message_box.h"
#include "platform/win/win_system.h"
#include "platform/win/win_resources.h"
#include "platform/win/win_window_internal.h"

namespace dmxwin {
namespace internal {
// Builds dialogs from text templates and runs them without needing a person at the screen. Parse
// turns the text into a Template, Build creates the windows from it, and RunModalDialog dispatches
// messages, applies scripted answers and falls back to the default button until the dialog has
// ended. MessageBoxA fills in a Template itself, in pixels, and joins the same path at Build.
// Ending a dialog only sets fields in its window: EndDialog stores them, and the modal loop reads
// them and destroys the window. DialogClassProc offers messages to the dialog's own procedure
// before DefDlgProcA handles what is left.
void RecordMessageBox(HWND owner, const char* text, const char* title, UINT type, int answer);
}  // namespace internal
}  // namespace dmxwin

namespace {

const int kMaxControls = 512;
// Bounds positions on both sides of zero, and sizes from 0 upwards.
const int kMaxUnits = 32767;

// One control before its window exists. The geometry is in dialog units unless the Template is
// marked as pixels. Flags are kept as plain words, and a word Build does not ask for has no
// effect.
struct ControlSpec {
    std::string kind;
    int id = 0;
    std::string text;
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<std::string> flags;
    bool has(const char* flag) const { return std::find(flags.begin(), flags.end(), flag) != flags.end(); }
};

// The defaults matter: a template without a FONT line uses them, and DialogBaseUnits and
// MessageBoxA take their font from an otherwise untouched Template.
struct Template {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<std::string> style;
    std::string caption;
    int points = 8;
    std::string face = "MS Sans Serif";
    std::vector<ControlSpec> controls;
    bool pixels = false;  // geometry already in pixels (message boxes)
    bool hasStyle(const char* s) const { return std::find(style.begin(), style.end(), s) != style.end(); }
};

// Splits a template line into words and quoted strings (quotes kept off, escapes \" \\ \n).
bool Words(const std::string& line, std::vector<std::string>* out, std::vector<bool>* quoted)
{
    out->clear();
    quoted->clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size())
            break;
        // A quote opens a string only at the start of a word. Inside a word it is an ordinary
        // character, so ab"c d" gives the two words ab"c and d".
        if (line[i] == '"') {
            std::string word;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    const char n = line[i++];
                    // Only n has a special meaning after a backslash. Any other character stands
                    // for itself, which is how \" puts a quote into the text without closing it.
                    c = n == 'n' ? '\n' : n;
                }
                word += c;
            }
            if (!closed)
                return false;
            out->push_back(word);
            // The flag is kept beside the word so that Parse can insist on quotes for texts, and
            // can tell an empty quoted text from a missing one.
            quoted->push_back(true);
        } else {
            std::size_t j = i;
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])))
                ++j;
            out->push_back(line.substr(i, j - i));
            quoted->push_back(false);
            i = j;
        }
    }
    return true;
}

// Accepts a word only if all of it is a decimal number within lo and hi; "12x" fails because
// strtol stops early. The length limit keeps the value well inside a long, so overflow cannot
// occur. On failure *out is left as it was.
bool Number(const std::string& word, int lo, int hi, int* out)
{
    if (word.empty() || word.size() > 7)
        return false;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (*end || v < lo || v > hi)
        return false;
    *out = static_cast<int>(v);
    return true;
}

// Stops at the first bad line and reports its number. By then *t may be partly filled, so a caller
// must drop it on false. Lines may come in any order: a repeated DIALOG, STYLE, CAPTION or FONT
// replaces the earlier one, while CONTROL lines add up in the order that later decides tabbing.
bool Parse(const std::string& text, Template* t, std::string* error)
{
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    bool haveDialog = false;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "dialog template line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    std::vector<std::string> w;
    std::vector<bool> q;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.size() > 4096)
            return fail("line too long");
        if (!Words(line, &w, &q))
            return fail("unclosed quote");
        // Blank lines and lines whose first word begins with an unquoted # are skipped, but they
        // still count for the line number in errors.
        if (w.empty() || (!q[0] && w[0][0] == '#'))
            continue;
        const std::string& key = w[0];
        if (key == "DIALOG") {
            if (w.size() != 5 || !Number(w[1], -kMaxUnits, kMaxUnits, &t->x) ||
                !Number(w[2], -kMaxUnits, kMaxUnits, &t->y) || !Number(w[3], 0, kMaxUnits, &t->w) ||
                !Number(w[4], 0, kMaxUnits, &t->h)) {
                return fail("DIALOG needs x y width height");
            }
            haveDialog = true;
        } else if (key == "STYLE") {
            // Style words are not checked here. Build looks for the names it knows, so a misspelt
            // style is silently without effect.
            t->style.assign(w.begin() + 1, w.end());
        } else if (key == "CAPTION") {
            if (w.size() != 2 || !q[1])
                return fail("CAPTION needs one quoted text");
            t->caption = w[1];
        } else if (key == "FONT") {
            if (w.size() != 3 || !Number(w[1], 1, 72, &t->points) || !q[2])
                return fail("FONT needs points and a face");
            t->face = w[2];
        } else if (key == "CONTROL") {
            // Eight words are the minimum: the keyword, kind, id, text and four numbers. Whatever
            // follows them becomes the flags.
            if (w.size() < 8 || !q[3])
                return fail("CONTROL needs kind id \"text\" x y width height");
            if (static_cast<int>(t->controls.size()) >= kMaxControls)
                return fail("too many controls");
            ControlSpec c;
            c.kind = w[1];
            c.text = w[3];
            if (!Number(w[2], -1, 65535, &c.id) || !Number(w[4], -kMaxUnits, kMaxUnits, &c.x) ||
                !Number(w[5], -kMaxUnits, kMaxUnits, &c.y) || !Number(w[6], 0, kMaxUnits, &c.w) ||
                !Number(w[7], 0, kMaxUnits, &c.h)) {
                return fail("bad control numbers");
            }
            static const char* kinds[] = {"DEFPUSHBUTTON", "PUSHBUTTON",      "CHECKBOX", "AUTOCHECKBOX",
                                          "RADIOBUTTON",   "AUTORADIOBUTTON", "GROUPBOX", "LTEXT",
                                          "CTEXT",         "RTEXT",           "EDITTEXT"};
            if (std::find(std::begin(kinds), std::end(kinds), c.kind) == std::end(kinds)) {
                return fail("unknown control kind " + c.kind);
            }
            // An id of -1 is kept in its 16-bit form, since WM_COMMAND carries ids in the low word
            // of wParam. MessageBoxA gives its label the same value.
            if (c.id == -1)
                c.id = 0xFFFF;
            c.flags.assign(w.begin() + 8, w.end());
            t->controls.push_back(c);
        } else {
            return fail("unknown keyword " + key);
        }
    }
    if (!haveDialog) {
        lineNumber = 0;
        return fail("no DIALOG line");
    }
    return true;
}

// A negative height asks for a character height in pixels. Points are converted at 96 dots per
// inch and rounded: 8 points give (768 + 36) / 72 = 11, so the height is -11. The caller owns the
// font and must delete it or pass it on to a dialog.
HFONT TemplateFont(const Template& t)
{
    return CreateFontA(-(t.points * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, t.face.c_str());
}

// Measures the average character width and line height that dialog units are based on. Both are
// kept at 1 or more, so that a font without usable metrics does not shrink a whole dialog to
// nothing.
void BaseUnitsOf(HFONT font, int* cx, int* cy)
{
    int height = 0, average = 0;
    dmxwin::internal::FontLineMetrics(font, &height, nullptr, &average);
    *cx = std::max(1, average);
    *cy = std::max(1, height);
}

// Creates the dialog window, then its controls, and only then sends WM_INITDIALOG, so the
// procedure finds the controls in place. The font made here passes to the dialog, which frees it
// on WM_NCDESTROY. Null means that the window could not be created or that it was gone by the end
// of initialisation.
HWND Build(const Template& t, HWND parent, DLGPROC proc, LPARAM param)
{
    HFONT font = TemplateFont(t);
    int cx = 4, cy = 8;
    if (!t.pixels)
        BaseUnitsOf(font, &cx, &cy);
    // A unit is a quarter of the average width across and an eighth of the line height down: with
    // cx = 6, 50 units are 75 pixels. For pixel templates cx and cy stay 4 and 8, which makes both
    // conversions leave the number unchanged.
    auto px = [&](int v) { return MulDiv(v, cx, 4); };
    auto py = [&](int v) { return MulDiv(v, cy, 8); };

    const bool child = t.hasStyle("CHILD");
    DWORD style = child ? (WS_CHILD | DS_CONTROL) : WS_POPUP;
    DWORD ex = 0;
    if (t.hasStyle("CAPTION"))
        style |= WS_CAPTION;
    if (t.hasStyle("SYSMENU"))
        style |= WS_SYSMENU;
    if (t.hasStyle("MODALFRAME")) {
        style |= DS_MODALFRAME;
        ex |= WS_EX_DLGMODALFRAME;
    }
    if (t.hasStyle("BORDER"))
        style |= WS_BORDER;
    if (t.hasStyle("CLIPSIBLINGS"))
        style |= WS_CLIPSIBLINGS;
    // The template gives the size of the client area, so the frame and caption are added before
    // the window is created.
    RECT r{0, 0, px(t.w), py(t.h)};
    AdjustWindowRectEx(&r, style, FALSE, ex);
    POINT at{px(t.x), py(t.y)};
    // A popup is placed relative to the client area of its parent but created in screen
    // coordinates. A child's position is already relative to its parent and must not be converted.
    if (!child && parent)
        ClientToScreen(parent, &at);
    HWND dialog = CreateWindowExA(ex, "#32770", t.caption.c_str(), style, at.x, at.y, r.right - r.left,
                                  r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    if (!dialog) {
        // The dialog does not own the font yet, so it has to be freed here.
        DeleteObject(font);
        return nullptr;
    }
    dialog->isDialog = true;
    dialog->ownsFont = true;
    dialog->font = font;
    // The procedure is attached only once the window exists, so it does not see the messages sent
    // while the window is being created.
    dialog->dialogProc = reinterpret_cast<LONG_PTR>(proc);

    HWND firstTab = nullptr;
    for (const ControlSpec& c : t.controls) {
        // Kinds that are not a text or an edit below are all buttons and differ only in their
        // style bits.
        const char* cls = "Button";
        DWORD cs = WS_CHILD;
        if (c.kind == "DEFPUSHBUTTON")
            cs |= BS_DEFPUSHBUTTON;
        else if (c.kind == "PUSHBUTTON")
            cs |= BS_PUSHBUTTON;
        else if (c.kind == "CHECKBOX")
            cs |= BS_CHECKBOX;
        else if (c.kind == "AUTOCHECKBOX")
            cs |= BS_AUTOCHECKBOX;
        else if (c.kind == "RADIOBUTTON")
            cs |= BS_RADIOBUTTON;
        else if (c.kind == "AUTORADIOBUTTON")
            cs |= BS_AUTORADIOBUTTON;
        else if (c.kind == "GROUPBOX")
            cs |= BS_GROUPBOX;
        else if (c.kind == "LTEXT") {
            cls = "Static";
            cs |= SS_LEFT;
        } else if (c.kind == "CTEXT") {
            cls = "Static";
            cs |= SS_CENTER;
        } else if (c.kind == "RTEXT") {
            cls = "Static";
            cs |= SS_RIGHT;
        } else if (c.kind == "EDITTEXT") {
            cls = "Edit";
            cs |= ES_LEFT;
        }
        // Controls are visible unless the template says HIDDEN. The other flags work the opposite
        // way and have to be asked for.
        if (!c.has("HIDDEN"))
            cs |= WS_VISIBLE;
        if (c.has("DISABLED"))
            cs |= WS_DISABLED;
        if (c.has("TABSTOP"))
            cs |= WS_TABSTOP;
        if (c.has("GROUP"))
            cs |= WS_GROUP;
        if (c.has("BORDER"))
            cs |= WS_BORDER;
        if (c.has("AUTOHSCROLL"))
            cs |= ES_AUTOHSCROLL;
        if (c.has("NUMBER"))
            cs |= ES_NUMBER;
        if (c.has("PASSWORD"))
            cs |= ES_PASSWORD;
        if (c.has("NOPREFIX"))
            cs |= SS_NOPREFIX;
        // SS_EDITCONTROL and ES_NUMBER are the same bit, 0x2000. Without the class check this flag
        // would turn an edit into one for numbers only.
        if (c.has("EDITCONTROL") && std::string(cls) == "Static")
            cs |= SS_EDITCONTROL;
        // For a child window the menu argument carries the control id, which GetDlgItem later
        // searches for.
        HWND control = CreateWindowExA(0, cls, c.text.c_str(), cs, px(c.x), py(c.y), px(c.w), py(c.h), dialog,
                                       reinterpret_cast<HMENU>(static_cast<std::intptr_t>(c.id)), nullptr,
                                       nullptr);
        // A control that cannot be created is left out and the rest of the dialog is still built.
        if (!control)
            continue;
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        // Remembers the first control in template order that can take the focus: a tab stop that
        // is neither hidden nor disabled.
        if (!firstTab && (cs & WS_TABSTOP) && (cs & WS_VISIBLE) && !(cs & WS_DISABLED))
            firstTab = control;
    }
    if (t.hasStyle("VISIBLE"))
        ShowWindow(dialog, SW_SHOWNA);
    // A nonzero answer asks for the default focus; zero means that the procedure has dealt with
    // the focus itself. The control is checked again because the procedure may have destroyed it.
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), param) &&
        dmxwin::internal::IsLiveWindow(firstTab)) {
        SetFocus(firstTab);
        // Text in an edit starts out fully selected, so that typing replaces it. IsDialogMessageA
        // does the same when Tab moves the focus.
        if (SendMessageA(firstTab, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessageA(firstTab, EM_SETSEL, 0, -1);
    }
    return dmxwin::internal::IsLiveWindow(dialog) ? dialog : nullptr;
}

// A control of the dialog or of a child dialog inside it (file dialog templates).
HWND FindControl(HWND dialog, int id)
{
    // A direct child wins over one inside a nested dialog. Only children that are dialogs
    // themselves are searched further, in child order and to any depth.
    HWND direct = GetDlgItem(dialog, id);
    if (direct)
        return direct;
    for (HWND c : dialog->children) {
        if (dmxwin::internal::IsLiveWindow(c) && c->isDialog) {
            HWND inner = FindControl(c, id);
            if (inner)
                return inner;
        }
    }
    return nullptr;
}

// Goes by the button marked as default at this moment, not by the template. Without one the answer
// is IDOK, even if the dialog has no such control.
int DefaultId(HWND dialog)
{
    for (HWND c : dialog->children) {
        if (dmxwin::internal::IsLiveWindow(c) && c->className == "Button" && c->defaultButton)
            return static_cast<int>(c->id);
    }
    return IDOK;
}

// Presses a button as a person would; IDCANCEL is Escape.  False when no person could.
bool Press(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // Escape works without a Cancel button, and even if that button is hidden or disabled. An id
    // with no control is also sent as a plain command, with a null control handle.
    if (id == IDCANCEL || !control) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
        return true;
    }
    if (!IsWindowVisible(control) || !IsWindowEnabled(control))
        return false;
    if (control->className == "Button") {
        SendMessageA(control, BM_CLICK, 0, 0);
    } else {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(control));
    }
    return true;
}

// Moves through the usable tab stops in child order and wraps at both ends: going backward from
// index 0 of 3 gives (0 + 3 - 1) % 3 = 2. If the starting window is not a tab stop, the first stop
// is taken in both directions. Null means there is nowhere to go.
HWND NextTab(HWND dialog, HWND from, bool backward)
{
    std::vector<HWND> stops;
    for (HWND c : dialog->children) {
        if (dmxwin::internal::IsLiveWindow(c) && (c->style & WS_TABSTOP) && IsWindowVisible(c) && c->enabled)
            stops.push_back(c);
    }
    if (stops.empty())
        return nullptr;
    auto it = std::find(stops.begin(), stops.end(), from);
    if (it == stops.end())
        return stops.front();
    std::size_t i = static_cast<std::size_t>(it - stops.begin());
    i = backward ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size();
    return stops[i];
}

// Lives on the stack of MessageBoxA while the window holds a pointer to it. That works because the
// modal loop destroys the window before MessageBoxA returns.
struct MessageBoxState {
    std::vector<int> buttons;
};

INT_PTR MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongA(dialog, DWL_USER, lParam);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        auto* state = reinterpret_cast<MessageBoxState*>(GetWindowLongA(dialog, DWL_USER));
        // A command that arrives before WM_INITDIALOG has stored the state is left unhandled.
        if (!state)
            return FALSE;
        const int id = LOWORD(wParam);
        if (std::find(state->buttons.begin(), state->buttons.end(), id) != state->buttons.end()) {
            // The button id is itself the result of the box. Escape with no Cancel button counts
            // only when there is a single button, so an OK box answers IDOK while a Yes/No box
            // stays open.
            EndDialog(dialog, id);
        } else if (id == IDCANCEL && state->buttons.size() == 1) {
            EndDialog(dialog, state->buttons[0]);
        }
        return TRUE;
    }
    return FALSE;
}

}  // namespace

namespace dmxwin {

// Measures with the default template font, made and freed on each call. Either pointer may be
// null.
void DialogBaseUnits(int* cx, int* cy)
{
    Template t;
    HFONT font = TemplateFont(t);
    int x = 0, y = 0;
    BaseUnitsOf(font, &x, &y);
    DeleteObject(font);
    if (cx)
        *cx = x;
    if (cy)
        *cy = y;
}

// Sets *errorOut for a bad template or a child without a parent. If Build gives null the text
// stays untouched, so a caller can get null with no message.
HWND CreateDialogFromText(const std::string& text, HWND parent, DLGPROC proc, LPARAM param, std::string* errorOut)
{
    Template t;
    if (!Parse(text, &t, errorOut))
        return nullptr;
    if (t.hasStyle("CHILD") && !parent) {
        if (errorOut)
            *errorOut = "a child dialog needs a parent";
        return nullptr;
    }
    return Build(t, parent, proc, param);
}

// Takes over the dialog and destroys it before returning. Each round handles one queued message
// first, then waits for scripted input, then takes an answer, and only with none of these uses a
// fallback. The result is the code given to EndDialog, or -1 if the window is no longer alive when
// the loop ends.
INT_PTR RunModalDialog(HWND dialog, HWND owner, int fallbackButton,
                       void (*applyExtra)(HWND dialog, const DialogAnswer& answer))
{
    if (!internal::IsLiveWindow(dialog))
        return -1;
    owner = internal::IsLiveWindow(owner) ? owner : nullptr;
    // Only an owner that was enabled on entry is disabled and later enabled again. With nested
    // dialogs, an owner disabled by an outer one therefore stays disabled.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    const bool box = dialog->dialogProc == reinterpret_cast<LONG_PTR>(&MessageBoxProc);
    internal::NoteShownWindow(dialog, box ? "message box" : "dialog");
    int fallbacks = 0;
    internal::AnswerWaiter waiting;
    while (internal::IsLiveWindow(dialog) && !dialog->dialogEnded) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit message is posted again so that the loop outside this dialog sees it
                // too. The dialog itself ends with -1.
                PostQuitMessage(static_cast<int>(msg.wParam));
                EndDialog(dialog, -1);
                break;
            }
            // Dialog keys such as Tab, Enter and Escape are used up here; only messages the dialog
            // did not take are translated and dispatched.
            if (!IsDialogMessageA(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            continue;
        }
        if (!internal::AnswerReady() && PendingInputs() > 0) {  // an answer ready is taken first
            Sleep(10);                                          // the scripted user is waiting
            continue;
        }
        DialogAnswer answer;
        // An answer is applied in a fixed order: texts, checks, extra work, screenshot, inspection
        // and last the button. The picture and the inspection therefore see the filled-in dialog.
        // The window is tested again between steps, since a handler may destroy it.
        if (TakeAnswer(&answer)) {
            for (const auto& text : answer.texts) {
                HWND control = FindControl(dialog, text.first);
                if (control)
                    SetWindowTextA(control, text.second.c_str());
            }
            for (const auto& check : answer.checks) {
                HWND control = FindControl(dialog, check.first);
                if (!control)
                    continue;
                // Setting a check mark does not notify the parent, so the click command is sent by
                // hand. It goes to the control's own parent, which may be a dialog nested in this
                // one.
                SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(check.second), 0);
                SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(check.first, BN_CLICKED),
                             reinterpret_cast<LPARAM>(control));
            }
            if (applyExtra && internal::IsLiveWindow(dialog))
                applyExtra(dialog, answer);
            if (!answer.screenshotPath.empty() && internal::IsLiveWindow(dialog)) {
                UpdateWindow(dialog);
                std::string error;
                if (!SaveWindowPNG(dialog, answer.screenshotPath, &error))
                    internal::NoteScriptError(error);
            }
            if (answer.inspect && internal::IsLiveWindow(dialog))
                answer.inspect(dialog);
            // A button of 0 presses nothing: the dialog stays open and the loop goes on to the
            // next message or answer.
            if (internal::IsLiveWindow(dialog) && !dialog->dialogEnded && answer.button &&
                !Press(dialog, answer.button)) {
                internal::NoteScriptError("button " + std::to_string(answer.button) +
                                          " cannot be pressed: it is hidden or disabled");
            }
            continue;
        }
        // Nobody answers: the default button, then Escape, then the dialog is given up.
        if (fallbacks == 0) {
            Press(dialog, fallbackButton ? fallbackButton : DefaultId(dialog));
        } else if (fallbacks == 1) {
            Press(dialog, IDCANCEL);
        } else {
            internal::NoteScriptError("a dialog ignored its default button and Escape; it was closed with -1");
            EndDialog(dialog, -1);
        }
        ++fallbacks;
    }
    INT_PTR result = -1;
    if (internal::IsLiveWindow(dialog)) {
        // The code is read before DestroyWindow, because it is stored in the window.
        result = dialog->dialogCode;
        DestroyWindow(dialog);
    }
    if (disableOwner && internal::IsLiveWindow(owner))
        EnableWindow(owner, TRUE);
    if (owner && internal::IsLiveWindow(owner))
        SetActiveWindow(owner);
    internal::ForgetLastClick();
    return result;
}

}  // namespace dmxwin

namespace dmxwin {
namespace internal {

// A nonzero result from the procedure means the message is handled, and the value for the sender
// is then dialogResult. WM_INITDIALOG and WM_CTLCOLORSTATIC are exceptions: there the procedure's
// own result is the value. Zero passes the message on to DefDlgProcA.
LRESULT DialogClassProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto proc = reinterpret_cast<DLGPROC>(dialog->dialogProc);
    if (proc) {
        const INT_PTR r = proc(dialog, message, wParam, lParam);
        // The procedure may have destroyed the window, so this test has to come before any field
        // of it is read again.
        if (!IsLiveWindow(dialog))
            return r;
        if (r)
            return (message == WM_INITDIALOG || message == WM_CTLCOLORSTATIC) ? r : dialog->dialogResult;
    }
    return DefDlgProcA(dialog, message, wParam, lParam);
}

}  // namespace internal
}  // namespace dmxwin

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!dmxwin::internal::IsLiveWindow(dialog))
        return 0;
    switch (message) {
    case WM_INITDIALOG: return 0;
    case WM_CLOSE:
        // Closing is turned into the Cancel command, so the procedure decides whether the dialog
        // ends. Nothing is destroyed here.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(dialog, &r);
        HBRUSH brush = CreateSolidBrush(DMX_FACE_COLOR);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        DeleteObject(brush);
        return 1;
    }
    case WM_NCDESTROY:
        if (dialog->ownsFont && dialog->font) {
            HFONT font = dialog->font;
            // The font is shared with the controls. Each one still using it loses its reference
            // before the font is deleted, and clearing the dialog's own field keeps it from being
            // deleted twice.
            dialog->font = nullptr;
            for (HWND c : dialog->children) {
                if (dmxwin::internal::IsLiveWindow(c) && c->font == font)
                    c->font = nullptr;
            }
            DeleteObject(font);
        }
        return 0;
    case DM_GETDEFID: return MAKELONG(DefaultId(dialog), 0x534B);
    default: return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

// Ignores the instance and gives -1 both for a missing resource and for a dialog that could not be
// created. The owner is replaced by its top-level window, so the whole window is disabled, not
// just a control in it.
INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    HRSRC resource = FindResourceA(nullptr, templateName, RT_DIALOG);
    if (!resource)
        return -1;
    const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
    std::string error;
    HWND root = owner ? dmxwin::internal::TopLevelOf(owner) : nullptr;
    // The text is copied by its resource size, so it does not have to end in a null character.
    HWND dialog = dmxwin::CreateDialogFromText(std::string(data, SizeofResource(nullptr, resource)), root, proc,
                                               param, &error);
    if (!dialog) {
        if (!error.empty())
            std::fprintf(stderr, "dmxwin: %s\n", error.c_str());
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return dmxwin::RunModalDialog(dialog, root);
}

// Returns at once with a modeless dialog, whose messages the caller has to pump. The parent is
// used as given, not its top-level window, and the text of a template error is dropped.
HWND CreateDialogParamA(HINSTANCE, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    HRSRC resource = FindResourceA(nullptr, templateName, RT_DIALOG);
    if (!resource)
        return nullptr;
    const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
    return dmxwin::CreateDialogFromText(std::string(data, SizeofResource(nullptr, resource)), parent, proc, param);
}

// Destroys nothing, so a procedure can go on using its window after this call. RunModalDialog sees
// the flag on its next round; a later call before that replaces the result.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    if (!dmxwin::internal::IsLiveWindow(dialog))
        return FALSE;
    dialog->dialogEnded = true;
    dialog->dialogCode = static_cast<int>(result);
    return TRUE;
}

// Searches direct children only. If several share an id, as labels with 0xFFFF do, the first one
// is found.
HWND GetDlgItem(HWND dialog, int id)
{
    if (!dmxwin::internal::IsLiveWindow(dialog))
        return nullptr;
    for (HWND c : dialog->children) {
        if (dmxwin::internal::IsLiveWindow(c) && static_cast<int>(c->id) == id)
            return c;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND control)
{
    return dmxwin::internal::IsLiveWindow(control) ? static_cast<int>(control->id) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    return SetWindowTextA(GetDlgItem(dialog, id), text);
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // The caller gets an empty string when the control does not exist, so the buffer can be
        // read without checking the result.
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(control, buffer, size));
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(GetDlgItem(dialog, id), message, wParam, lParam);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return FALSE;
    SendMessageA(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

// Gives TRUE when the dialog has used up the message, which the caller must then not dispatch. The
// target control is asked first which keys it wants for itself, and messages for windows outside
// the dialog are refused.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg)
{
    if (!msg || !dmxwin::internal::IsLiveWindow(dialog))
        return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
        return FALSE;
    const LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (msg->message == WM_KEYDOWN) {
        switch (msg->wParam) {
        case VK_TAB:
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))
                return FALSE;
            {
                // The top bit of the key state says that Shift is held down, which makes Tab go
                // backward.
                HWND next = NextTab(dialog, GetFocus(), (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0);
                if (next) {
                    SetFocus(next);
                    if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                        SendMessageA(next, EM_SETSEL, 0, -1);
                }
            }
            return TRUE;
        case VK_ESCAPE:
            if (code & DLGC_WANTALLKEYS)
                return FALSE;
            Press(dialog, IDCANCEL);
            return TRUE;
        case VK_RETURN: {
            if (code & DLGC_WANTALLKEYS)
                return FALSE;
            HWND focus = GetFocus();
            // Enter presses the focused button if it reports itself as a push button. From a check
            // box, radio button or edit it goes to the default button instead.
            if (focus && focus->className == "Button" && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
                Press(dialog, static_cast<int>(focus->id));
            } else {
                Press(dialog, DefaultId(dialog));
            }
            return TRUE;
        }
        default: return FALSE;
        }
    }
    // These are the characters of Tab, Enter and Escape. They are swallowed unless the control
    // wants all keys, so they do not reach an edit as text.
    if (msg->message == WM_CHAR && (msg->wParam == 9 || msg->wParam == 13 || msg->wParam == 27)) {
        return (code & DLGC_WANTALLKEYS) ? FALSE : TRUE;
    }
    return FALSE;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    if (!rect)
        return FALSE;
    // The units of the dialog's own font, as the dialog was laid out in; the template font's
    // without a dialog.
    int cx = 4, cy = 8;
    if (dmxwin::internal::IsLiveWindow(dialog) && dialog->isDialog && dialog->font)
        BaseUnitsOf(dialog->font, &cx, &cy);
    else
        dmxwin::DialogBaseUnits(&cx, &cy);
    // The edges are converted, not the sizes, and MulDiv rounds each to the nearest pixel. With cx
    // = 6, edges 1 and 2 become 2 and 3, one pixel apart, while Build makes a width of 1 unit 2
    // pixels.
    rect->left = MulDiv(rect->left, cx, 4);
    rect->right = MulDiv(rect->right, cx, 4);
    rect->top = MulDiv(rect->top, cy, 8);
    rect->bottom = MulDiv(rect->bottom, cy, 8);
    return TRUE;
}

long GetDialogBaseUnits()
{
    int cx = 4, cy = 8;
    dmxwin::DialogBaseUnits(&cx, &cy);
    // The low word holds the horizontal unit and the high word the vertical one.
    return MAKELONG(cx, cy);
}

// Chooses the buttons, measures the text, lays out a pixel template and runs it as a modal dialog.
// The result is the id of the pressed button, or -1 if the box could not be created or was closed
// without a button.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    MessageBoxState state;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: state.buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: state.buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: state.buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: state.buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: state.buttons = {IDRETRY, IDCANCEL}; break;
    default: state.buttons = {IDOK}; break;
    }
    const std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    // The default button is given as an index: MB_YESNO with MB_DEFBUTTON2 gives 1 and so IDNO. An
    // index past the last button, such as MB_DEFBUTTON3 with two buttons, falls back to the first.
    const int defaultId = state.buttons[defaultIndex < state.buttons.size() ? defaultIndex : 0];
    // In this mode no window is made. The default button is the answer, and the box is still
    // recorded.
    if (dmxwin::internal::MessageBoxesUnseen()) {
        dmxwin::internal::RecordMessageBox(owner, text, caption ? caption : "Error", type, defaultId);
        return defaultId;
    }
    // Indexed by button id, from IDOK = 1 to IDNO = 7, so the order must not change.
    static const char* names[] = {"", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&Yes", "&No"};
    const std::string message = text ? text : "";
    const std::string title = caption ? caption : "Error";

    // Lay the box out in pixels around its text.
    Template t;
    t.pixels = true;
    // VISIBLE is left out on purpose of the style: RunModalDialog shows the box once it is
    // complete.
    t.style = {"POPUP", "CAPTION", "SYSMENU", "MODALFRAME"};
    t.caption = title;
    HFONT font = TemplateFont(t);
    HDC screen = GetDC(nullptr);
    HDC measure = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    SelectObject(measure, font);
    // Text wraps at 420 pixels. DT_CALCRECT draws nothing and sets the rectangle to the space the
    // text needs.
    RECT textRect{0, 0, 420, 0};
    // A word too long for a line (a long path) is broken, as the label breaks it.
    DrawTextA(measure, message.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    // The font is still selected into the measuring context, so the context has to go first.
    DeleteDC(measure);
    DeleteObject(font);
    const int buttonW = 75, buttonH = 23, gap = 6, margin = 12;
    const int count = static_cast<int>(state.buttons.size());
    const int buttonsW = count * buttonW + (count - 1) * gap;
    // The box fits the wider of text and button row, but is at least 160. Three buttons take 3 *
    // 75 + 2 * 6 = 237 pixels, 261 with margins; a single one with short text ends up at 160.
    const int width = std::max({static_cast<int>(textRect.right) + 2 * margin, buttonsW + 2 * margin, 160});
    const int textH = std::max(static_cast<int>(textRect.bottom), 13);
    const int height = 16 + textH + 16 + buttonH + 12;
    ControlSpec label;
    label.kind = "LTEXT";
    label.id = 0xFFFF;
    label.text = message;
    label.x = margin;
    label.y = 16;
    // At least as wide as the measured text, so the label wraps no earlier than the measurement
    // did and the height stays sufficient.
    label.w = width - 2 * margin;
    label.h = textH;
    label.flags = {"NOPREFIX", "EDITCONTROL"};
    t.controls.push_back(label);
    // Centres the button row: one button in a box 160 wide starts at (160 - 75) / 2 = 42.
    int x = (width - buttonsW) / 2;
    for (int id : state.buttons) {
        ControlSpec b;
        b.kind = id == defaultId ? "DEFPUSHBUTTON" : "PUSHBUTTON";
        b.id = id;
        b.text = names[id];
        b.x = x;
        b.y = height - 12 - buttonH;
        b.w = buttonW;
        b.h = buttonH;
        b.flags = {"TABSTOP"};
        t.controls.push_back(b);
        x += buttonW + gap;
    }
    t.w = width;
    t.h = height;
    RECT outer{0, 0, width, height};
    // Build adds the frame itself; it is worked out here only to centre the outer window. The
    // frame styles must match the ones in t.style, or the box will sit off centre.
    AdjustWindowRectEx(&outer, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    t.x = (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2;
    t.y = (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2;
    HWND root = owner ? dmxwin::internal::TopLevelOf(owner) : nullptr;
    // The box is placed on the screen, not relative to its owner.
    HWND dialog = Build(t, nullptr, MessageBoxProc, reinterpret_cast<LPARAM>(&state));
    int answer = -1;
    if (dialog) {
        // The owner is set afterwards because Build, given a parent, would have shifted the
        // position by that parent's client origin.
        if (root)
            dialog->owner = root;
        HWND defaultButton = GetDlgItem(dialog, defaultId);
        // Build may have focused the first button, so the focus is moved to the default one, which
        // can be another.
        if (defaultButton)
            SetFocus(defaultButton);
        answer = static_cast<int>(dmxwin::RunModalDialog(dialog, root));
    }
    dmxwin::internal::RecordMessageBox(owner, text, title.c_str(), type, answer);
    return answer;
}
