/*
 * Wraps a system EDIT window by replacing its window procedure, so keys and focus changes are
 * handled here before the system sees them. Two copies of the text are kept: savedText_ is what
 * Escape or a refused empty entry brings back, and lastText_ is what Tab and focus loss compare
 * with to find an unreported change. Reports go to the parent under the child id. The window must
 * exist before it is subclassed, and the system procedure is restored before it goes away.
 */
#include "toolkit/qrEditField.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Null counts as empty and text is cut at 255 characters. memmove is needed because revert passes
// savedText_ to setText, which copies it onto itself.
void CopyText(char (&to)[256], const char* from)
{
    const std::size_t n = from ? strnlen(from, sizeof to - 1) : 0;
    if (n)
        std::memmove(to, from, n);
    to[n] = '\0';
}

std::string WindowText(HWND w)
{
    const int n = GetWindowTextLengthA(w);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    GetWindowTextA(w, &s[0], n + 1);
    // The reported length may exceed the real text, so the string is cut at the first terminator.
    s.resize(std::strlen(s.c_str()));
    return s;
}

}  // namespace

qrEditField::qrEditField(const qrRect& frame, qrWindow* parent, int childId, bool digitsOnly, bool multiLine,
                         bool upperCase, bool allowEmpty, bool keepFocusOnCommit)
    : qrControl(frame, parent, "", 0), systemProc_(nullptr), font_(nullptr)
{
    qrEditField::resetFields();
    digitsOnly_ = digitsOnly;
    multiLine_ = multiLine;
    upperCase_ = upperCase;
    allowEmpty_ = allowEmpty;
    keepFocusOnCommit_ = keepFocusOnCommit;
    notifyOnBlur_ = false;
    savedText_[0] = lastText_[0] = '\0';
    maxLinesSet_ = false;
    maxLines_ = 0;
    setChildId(childId);
    // style() reads multiLine_ during creation, so the flags and the child id have to be set by
    // now.
    create();
    subclass();
    font_ = CreateFontA(10, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    if (hwnd())
        SendMessageA(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
}

qrEditField::~qrEditField()
{
    // The system procedure goes back before the window base unbinds and destroys the window,
    // so the system window sees its own destruction; the font goes with the field.
    if (hwnd() && systemProc_)
        SetWindowLongPtrA(hwnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
    systemProc_ = nullptr;
    if (hwnd())
        SendMessageA(hwnd(), WM_SETFONT, 0, FALSE);
    if (font_)
        DeleteObject(font_);
    font_ = nullptr;
}

void qrEditField::resetFields()
{
    digitsOnly_ = false;
    multiLine_ = false;
    spaceToParent_ = false;
    upperCase_ = false;
    maxLinesSet_ = false;
    maxLines_ = 0;
    keepFocusOnCommit_ = false;
    notifyOnBlur_ = false;
    allowEmpty_ = false;
    savedText_[0] = lastText_[0] = '\0';
}

void qrEditField::className(char* buffer)
{
    std::strcpy(buffer, "qrEditField");
}
void qrEditField::windowClassName(char* buffer)
{
    std::strcpy(buffer, "EDIT");
}
DWORD qrEditField::exStyle()
{
    return WS_EX_CLIENTEDGE;
}
DWORD qrEditField::style()
{
    return multiLine_ ? 0x50000084u : 0x50000080u;
}

void qrEditField::subclass()
{
    if (!hwnd())
        return;
    // The old procedure is stored before the new one is installed, since windowProc forwards
    // messages through it.
    systemProc_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd(), GWL_WNDPROC));
    SetWindowLongPtrA(hwnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&qrEditField::windowProc));
}

void qrEditField::setFrame(const qrRect& frame)
{
    qrControl::setFrame(frame);
    if (hwnd())
        SetWindowPos(hwnd(), nullptr, frame.left(), frame.top(), frame.width(), frame.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void qrEditField::takeFocus(int)
{
    if (!isDisabled() && hwnd())
        SetFocus(hwnd());
}

bool qrEditField::onKeyDown(qrEvent&)
{
    return true;
}
void qrEditField::refresh()
{
    redraw();
}
void qrEditField::disable()
{
    EnableWindow(hwnd(), FALSE);
}
void qrEditField::enable()
{
    EnableWindow(hwnd(), TRUE);
}

bool qrEditField::focusForward()
{
    if (hasFocus())
        return false;
    takeFocus(0);
    return true;
}

bool qrEditField::focusBackward()
{
    return focusForward();
}

void qrEditField::storeSaved(const char* text)
{
    CopyText(savedText_, text);
}

void qrEditField::setText(const char* text)
{
    // Both copies are updated, so text set by the program is not reported as a user's change on
    // the next focus loss.
    CopyText(savedText_, text);
    CopyText(lastText_, text);
    if (hwnd())
        SetWindowTextA(hwnd(), savedText_);
}

void qrEditField::setInt(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    setText(text);
}

void qrEditField::setDouble(double value)
{
    char text[64];
    // Six significant digits: 1234567 shows as 1.23457e+06, and getDouble reads back that rounded
    // value.
    std::snprintf(text, sizeof text, "%g", value);
    setText(text);
}

// The buffer must hold 64 bytes whatever the text length, and it comes back empty when there is no
// window.
void qrEditField::getText(char* buffer)
{
    if (!buffer)
        return;
    buffer[0] = '\0';
    if (hwnd())
        SendMessageA(hwnd(), WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buffer));
}

int qrEditField::getInt()
{
    char text[64];
    getText(text);
    // Empty or non-numeric text gives 0.
    return std::atoi(text);
}

double qrEditField::getDouble()
{
    char text[64];
    getText(text);
    return std::atof(text);
}

void qrEditField::report(int value)
{
    if (parent())
        parent()->sendEvent(menuId(), value, kEventOther);
}

void qrEditField::notify()
{
    report(0);
}

void qrEditField::acceptWindowText()
{
    const std::string typed = WindowText(hwnd());
    if (!allowEmpty_ && typed.empty()) {
        // The saved text comes back, and is what stays accepted.
        SetWindowTextA(hwnd(), savedText_);
        return;
    }
    storeSaved(typed.c_str());
}

void qrEditField::commit()
{
    acceptWindowText();
    // Done before the focus moves below: leaving the field runs checkOnBlur, which would otherwise
    // find the text changed and report it as well.
    CopyText(lastText_, savedText_);
    if (keepFocusOnCommit_) {
        qrWindow* root = rootWindow();
        if (root && root->hwnd())
            SetFocus(root->hwnd());
        SetFocus(hwnd());
        // Selects the whole text; posted, so it takes effect after the focus messages.
        PostMessageA(hwnd(), EM_SETSEL, 0, -1);
    }
    report(kEditCommitted);
}

void qrEditField::revert()
{
    // The old text is back before the focus leaves, so checkOnBlur sees no difference. The parent
    // is still told with the same value as for a commit.
    setText(savedText_);
    qrWindow* root = rootWindow();
    if (root && root->hwnd())
        SetFocus(root->hwnd());
    report(kEditCommitted);
    if (parent())
        setFocus(parent());
}

bool qrEditField::hasFocus()
{
    return hwnd() && GetFocus() == hwnd();
}
void qrEditField::setNotifyOnBlur(bool on)
{
    notifyOnBlur_ = on;
}

void qrEditField::setMaxLines(int lines)
{
    maxLines_ = lines;
    // A separate flag tells a limit of 0 from no limit at all.
    maxLinesSet_ = true;
}

int qrEditField::maxLines()
{
    return maxLinesSet_ ? maxLines_ : 0;
}

// With notifyOnBlur_ a visible field reports each focus loss; otherwise only text that differs
// from lastText_ is reported. Neither stored copy changes here.
void qrEditField::checkOnBlur()
{
    const std::string now = WindowText(hwnd());
    if ((notifyOnBlur_ && !isHidden()) || now != lastText_)
        report(kEditCommitted);
}

void qrEditField::setSpaceToParent(bool on)
{
    spaceToParent_ = on;
}
bool qrEditField::spaceToParent()
{
    return spaceToParent_;
}

LRESULT CALLBACK qrEditField::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    qrEditField* field = dynamic_cast<qrEditField*>(WindowFromHandle(hwnd));
    if (!field)
        return 0;
    // Kept in a local because WM_DESTROY clears the field's pointer and still has to forward the
    // message.
    WNDPROC system = field->systemProc_;
    auto pass = [&](WPARAM w) { return system ? CallWindowProcA(system, hwnd, message, w, lParam) : 0; };
    switch (message) {
    case WM_DESTROY:
        if (system) {
            SetWindowLongPtrA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(system));
            field->systemProc_ = nullptr;
        }
        return system ? CallWindowProcA(system, hwnd, message, wParam, lParam) : 0;
    // Posted, so that on a click the selection follows the system's caret placement instead of
    // being undone by it.
    case WM_SETFOCUS: PostMessageA(hwnd, EM_SETSEL, 0, -1); return pass(wParam);
    case WM_KILLFOCUS: {
        field->checkOnBlur();
        // A start of -1 removes the selection, so an unfocused field shows none.
        SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(-1), 0);
        return pass(wParam);
    }
    case WM_LBUTTONDOWN:
        if (GetAsyncKeyState(VK_CONTROL) & 0x8000) {
            // The current text now counts as reported, so a later focus loss does not announce it
            // as a change.
            CopyText(field->lastText_, WindowText(hwnd).c_str());
            if (field->parent())
                field->parent()->sendEvent(field->menuId(),
                                           static_cast<int>(reinterpret_cast<std::intptr_t>(field)), kEventOther);
        }
        SetFocus(hwnd);
        return pass(wParam);
    case WM_CHAR: {
        unsigned c = static_cast<unsigned>(wParam);
        if (c == 27) {
            field->revert();
            return 0;
        }
        if (c == 32 && field->spaceToParent_) {
            if (field->parent()) {
                field->setFocus(field->parent());
                // The space goes to the parent window as a character and is not inserted here.
                SendMessageA(GetParent(hwnd), WM_CHAR, 32, lParam);
            }
            return 0;
        }
        if (c == 9) {
            // Applies the empty-text rule first, so the comparison below sees the restored text. A
            // change is reported before the Tab itself, which is reported even without one.
            field->acceptWindowText();
            const std::string now = WindowText(hwnd);
            if (now != field->lastText_) {
                CopyText(field->lastText_, now.c_str());
                field->report(kEditCommitted);
            }
            field->report(kNotifyTab);
        } else if (c == 13) {
            // Bit 24 marks an extended key, here the keypad Enter: it commits even in a multi-line
            // field, where the main Enter starts a new line.
            if ((lParam & (1 << 24)) || !field->multiLine_) {
                field->commit();
                qrWindow* root = field->rootWindow();
                if (root)
                    field->setFocus(root);
                return 0;
            }
            if (field->maxLinesSet_) {
                // At the line limit the new line is refused.
                char text[64];
                field->getText(text);
                int lines = 0;
                for (const char* p = text; *p; ++p)
                    lines += *p == '\r';
                if (lines >= field->maxLines_)
                    return 0;
            }
        } else if (c == 3 || c == 24 || c == 22) {
            // Ctrl+C, Ctrl+X and Ctrl+V arrive as control characters; they leave here because the
            // digit filter below would drop them.
            return pass(wParam);
        }
        // Backspace (8) has to be let through or digits could not be erased. A Tab that reaches
        // this point is dropped in a digits-only field.
        if (field->digitsOnly_ && !((c >= '0' && c <= '9') || c == 8 || c == '.' || c == '-'))
            return 0;
        // Converts only a to z: 'b' is 98 - 97 + 65 = 66, 'B'. Accented letters pass unchanged.
        if (field->upperCase_ && c >= 'a' && c <= 'z')
            c = c - 'a' + 'A';
        return pass(static_cast<WPARAM>(c));
    }
    default: return pass(wParam);
    }
}
