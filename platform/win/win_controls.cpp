// BUTTON, STATIC and EDIT: the dialog controls of the headless Win32 layer.
#include "platform/win/win_controls.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/win_clipboard.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_gdi_internal.h"
#include "platform/win/win_resources.h"
#include "platform/win/win_window.h"
#include "platform/win/win_window_internal.h"

namespace {

// The most characters an edit holds. WM_SETTEXT and ReplaceSelection both cut to it, and it also
// serves as the limit when none has been set.
const std::size_t kEditLimit = 30000;

// Sends WM_COMMAND with the control's id in the low word, the code in the high word and the
// control as lParam. The send is synchronous, so the parent's handler runs before this returns;
// callers therefore finish changing the control's state first. A control without a parent tells
// nobody.
void NotifyParent(HWND control, int code)
{
    HWND parent = GetParent(control);
    if (parent) {
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control->id), code),
                     reinterpret_cast<LPARAM>(control));
    }
}

HFONT ControlFont(HWND window)
{
    return window->font ? window->font : dmxwin::internal::DefaultGuiFont();
}

void FillSolid(HDC dc, const RECT& r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, const RECT& r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// ---- BUTTON -----------------------------------------------------------------------------

int ButtonType(HWND w)
{
    return static_cast<int>(w->style & BS_TYPEMASK);
}
// The types drawn as a mark with text beside it. Group boxes and push buttons are not among them.
bool IsCheckType(int type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

void PaintButton(HWND w)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT r;
    GetClientRect(w, &r);
    const int type = ButtonType(w);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, w->enabled ? RGB(0, 0, 0) : RGB(160, 160, 160));
    // The whole client area is filled first, which is why WM_ERASEBKGND can claim to have erased
    // without drawing.
    FillSolid(dc, r, DMX_FACE_COLOR);
    if (IsCheckType(type)) {
        int height = 0;
        dmxwin::internal::FontLineMetrics(ControlFont(w), &height, nullptr, nullptr);
        const int box = 13;
        // Centres the mark vertically: a client height of 21 puts it at (21 - 13) / 2 = 4.
        const int top = (r.bottom - box) / 2;
        RECT mark{0, top, box, top + box};
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
            HPEN pen = CreatePen(PS_SOLID, 1, RGB(64, 64, 64));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
            Ellipse(dc, mark.left, mark.top, mark.right, mark.bottom);
            if (w->checkState) {
                // The dot has no outline. Inset by 4 on each side, it spans 13 - 8 = 5 pixels.
                SelectObject(dc, GetStockObject(BLACK_BRUSH));
                SelectObject(dc, GetStockObject(NULL_PEN));
                Ellipse(dc, mark.left + 4, mark.top + 4, mark.right - 4, mark.bottom - 4);
            }
            // The old objects go back into the device context before the pen is deleted, since a
            // GDI object must not be deleted while it is selected.
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        } else {
            FillSolid(dc, mark, RGB(255, 255, 255));
            Frame(dc, mark, RGB(64, 64, 64));
            if (w->checkState) {
                HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
                HGDIOBJ oldPen = SelectObject(dc, pen);
                MoveToEx(dc, mark.left + 3, mark.top + 6, nullptr);
                LineTo(dc, mark.left + 5, mark.top + 9);
                LineTo(dc, mark.left + 10, mark.top + 3);
                SelectObject(dc, oldPen);
                DeleteObject(pen);
            }
        }
        // Leaves a gap of 4 pixels after the 13-pixel mark, so the text starts at x = 17.
        RECT text{box + 4, 0, r.right, r.bottom};
        DrawTextA(dc, w->text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    } else if (type == BS_GROUPBOX) {
        // The frame starts 6 pixels down so that the caption, drawn at y = 0, sits across its top
        // edge. The opaque background then blanks the line behind the letters.
        RECT frame{0, 6, r.right, r.bottom};
        Frame(dc, frame, RGB(160, 160, 160));
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, DMX_FACE_COLOR);
        TextOutA(dc, 8, 0, w->text.c_str(), -1);
    } else {
        const bool pushed = (w->checkState & BST_PUSHED) != 0;
        FillSolid(dc, r, pushed ? RGB(212, 208, 200) : RGB(244, 243, 238));
        Frame(dc, r, RGB(0, 60, 116));
        // A default button is marked by a second frame just inside the first.
        if (w->defaultButton || type == BS_DEFPUSHBUTTON) {
            RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
            Frame(dc, inner, RGB(0, 60, 116));
        }
        RECT text = r;
        // unused
        if (pushed)
            OffsetRect(&text, 1, 1);
        DrawTextA(dc, w->text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // Check boxes and radio buttons get no focus rectangle.
    if (GetFocus() == w && !IsCheckType(type)) {
        RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        DrawFocusRect(dc, &focus);
    }
    SelectObject(dc, oldFont);
    EndPaint(w, &ps);
}

// The one path for mouse, space key and BM_CLICK. The automatic types change their own mark before
// the parent hears BN_CLICKED, so its handler reads the new state. The plain check and radio types
// only report the click and leave the mark to the parent.
void ClickButton(HWND w)
{
    const int type = ButtonType(w);
    if (type == BS_AUTOCHECKBOX)
        w->checkState = w->checkState & BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    if (type == BS_AUTORADIOBUTTON) {
        // The group runs from the last sibling with WS_GROUP at or before the button to the
        // next one after it.
        HWND parent = GetParent(w);
        if (parent) {
            // With siblings A (WS_GROUP), B, C (WS_GROUP) and D, a click on B walks back to A,
            // clears A, skips B itself and stops at C.
            const std::vector<HWND>& all = parent->children;
            const auto at = std::find(all.begin(), all.end(), w);
            auto first = at;
            while (first != all.begin() && !((*first)->style & WS_GROUP))
                --first;
            for (auto it = first; it != all.end(); ++it) {
                // The first button is exempt, because its own WS_GROUP opens the group rather than
                // ending it.
                if (it != first && ((*it)->style & WS_GROUP))
                    break;
                HWND sibling = *it;
                // Only automatic radio buttons are cleared; other controls inside the group keep
                // their state.
                if (dmxwin::internal::IsLiveWindow(sibling) && sibling != w &&
                    (sibling->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
                    sibling->checkState = BST_UNCHECKED;
                    InvalidateRect(sibling, nullptr, TRUE);
                }
            }
        }
        w->checkState = BST_CHECKED;
    }
    InvalidateRect(w, nullptr, TRUE);
    NotifyParent(w, BN_CLICKED);
}

LRESULT ButtonProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: w->defaultButton = ButtonType(w) == BS_DEFPUSHBUTTON; return 0;
    case WM_PAINT: PaintButton(w); return 0;
    // Reports the background as erased, since PaintButton covers the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The second press of a quick pair arrives as a double click and is treated like any other
        // press. Capture makes the release arrive here even when the pointer has left the button.
        w->checkState |= BST_PUSHED;
        SetCapture(w);
        SetFocus(w);
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP: {
        // Remembered before the flag is cleared. A click needs both a press that began on this
        // button and a release inside it, so dragging off the button cancels.
        const bool was = (w->checkState & BST_PUSHED) != 0;
        w->checkState &= ~BST_PUSHED;
        if (GetCapture() == w)
            ReleaseCapture();
        InvalidateRect(w, nullptr, TRUE);
        RECT r;
        GetClientRect(w, &r);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (was && PtInRect(&r, p))
            ClickButton(w);
        return 0;
    }
    case WM_KEYUP:
        // The space key clicks on release, not on press.
        if (wParam == VK_SPACE)
            ClickButton(w);
        return 0;
    case BM_CLICK: ClickButton(w); return 0;
    // The low two bits hold the mark; BST_PUSHED lies above them, so BM_SETCHECK below can replace
    // the mark without touching it. BM_GETSTATE answers both together.
    case BM_GETCHECK: return w->checkState & 3;
    case BM_SETCHECK:
        w->checkState = (w->checkState & ~3) | static_cast<int>(wParam & 3);
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    case BM_GETSTATE: return w->checkState;
    case BM_SETSTATE:
        if (wParam)
            w->checkState |= BST_PUSHED;
        else
            w->checkState &= ~BST_PUSHED;
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    case BM_SETSTYLE:
        // Replaces only the type bits and keeps the other style bits. The default flag is derived
        // again so that it follows the new type.
        w->style = (w->style & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        w->defaultButton = ButtonType(w) == BS_DEFPUSHBUTTON;
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The default handling runs first, so that the repaint shows the new text or state. Only
        // WM_SETTEXT passes its result on.
        LRESULT r = DefWindowProcA(w, message, wParam, lParam);
        InvalidateRect(w, nullptr, TRUE);
        return message == WM_SETTEXT ? r : 0;
    }
    case WM_GETDLGCODE: {
        // Answers in the Win32 dialog protocol: radio buttons are told apart from other buttons,
        // and push buttons say whether they are the default one at present.
        const int type = ButtonType(w);
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (IsCheckType(type) || type == BS_GROUPBOX)
            return DLGC_BUTTON;
        return DLGC_BUTTON |
               ((w->defaultButton || type == BS_DEFPUSHBUTTON) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
    default: return DefWindowProcA(w, message, wParam, lParam);
    }
}

// ---- STATIC -----------------------------------------------------------------------------

LRESULT StaticProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT r;
        GetClientRect(w, &r);
        FillSolid(dc, r, DMX_FACE_COLOR);
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, w->enabled ? RGB(0, 0, 0) : RGB(160, 160, 160));
        // Text wraps at words and is left-aligned unless the low two style bits ask for centre or
        // right; the remaining style bits add their own flags.
        UINT format = DT_WORDBREAK;
        if ((w->style & 3) == SS_CENTER)
            format |= DT_CENTER;
        if ((w->style & 3) == SS_RIGHT)
            format |= DT_RIGHT;
        if (w->style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        if (w->style & SS_EDITCONTROL)
            format |= DT_EDITCONTROL;
        DrawTextA(dc, w->text.c_str(), -1, &r, format);
        SelectObject(dc, oldFont);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(w, message, wParam, lParam);
        // Needed because the text is drawn from the window's stored copy, which the default
        // handling has just been given.
        InvalidateRect(w, nullptr, TRUE);
        return r;
    }
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProcA(w, message, wParam, lParam);
    }
}

// ---- EDIT -------------------------------------------------------------------------------

void ClampSelection(HWND w)
{
    // The text may have become shorter since the positions were set. Both ends are brought into
    // 0..n, but their order is kept: selStart is the anchor and selEnd the caret, so selEnd can be
    // the smaller one.
    const int n = static_cast<int>(w->text.size());
    w->selStart = std::min(std::max(w->selStart, 0), n);
    w->selEnd = std::min(std::max(w->selEnd, 0), n);
}

// Typing, pasting, cutting and deleting all come through here; an empty text simply deletes the
// selection. Input that does not fit is cut, not refused, and the caret ends up behind what was
// inserted.
void ReplaceSelection(HWND w, const std::string& text)
{
    ClampSelection(w);
    const int a = std::min(w->selStart, w->selEnd), b = std::max(w->selStart, w->selEnd);
    std::string inserted = text;
    // What the selection frees counts as room: 29990 characters with 5 selected keep 29985 and
    // leave room for 15. The inner min keeps the unsigned subtraction from wrapping.
    const std::size_t room = kEditLimit - std::min(kEditLimit, w->text.size() - static_cast<std::size_t>(b - a));
    if (w->editLimit > 0) {
        const std::size_t limit = w->editLimit;
        const std::size_t kept = w->text.size() - static_cast<std::size_t>(b - a);
        // With a limit of 10 and 8 characters kept, two are inserted. If more is kept than the
        // limit allows, nothing is.
        inserted = inserted.substr(0, limit > kept ? limit - kept : 0);
    }
    if (inserted.size() > room)
        inserted.resize(room);
    w->text.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), inserted);
    w->selStart = w->selEnd = a + static_cast<int>(inserted.size());
    InvalidateRect(w, nullptr, TRUE);
    // Both notices go out after text and selection are final, because the parent may read the
    // control while handling them.
    NotifyParent(w, EN_UPDATE);
    NotifyParent(w, EN_CHANGE);
}

// The lines of an edit's text (CR LF separates them in a multi-line edit), with where each starts.
struct EditLine {
    // An offset into the whole text, not into the line.
    int start;
    std::string text;
};

// Takes the text to split as a parameter so that painting can pass the masked password text. The
// result has at least one line, even for an empty text, so callers may index it without a check.
std::vector<EditLine> EditLines(HWND w, const std::string& shown)
{
    std::vector<EditLine> lines;
    // A single-line edit is one line whatever characters it holds.
    if (!(w->style & ES_MULTILINE)) {
        lines.push_back({0, shown});
        return lines;
    }
    std::size_t at = 0;
    for (;;) {
        // "ab\r\ncd" gives "ab" at 0 and "cd" at 4. A break at the very end gives one more, empty
        // line, where the caret can stand.
        const std::size_t crlf = shown.find("\r\n", at);
        if (crlf == std::string::npos) {
            lines.push_back({static_cast<int>(at), shown.substr(at)});
            return lines;
        }
        lines.push_back({static_cast<int>(at), shown.substr(at, crlf - at)});
        at = crlf + 2;
    }
}

// Pixel x of a text position within its line, before scrolling.
int EditX(HFONT font, const EditLine& line, int position)
{
    // A position outside the line counts as its nearer end, so the substring stays in range.
    const int n = std::max(0, std::min(position - line.start, static_cast<int>(line.text.size())));
    return dmxwin::internal::MeasureText(font, line.text.substr(0, static_cast<std::size_t>(n)));
}

int LineOf(const std::vector<EditLine>& lines, int position)
{
    int found = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].start <= position)
            found = static_cast<int>(i);
    return found;
}

// Keeps the caret inside the visible width (sideways scrolling).
void EditKeepCaretVisible(HWND w)
{
    // Other edits do not scroll sideways, so their editScroll is left alone.
    if (!(w->style & ES_AUTOHSCROLL) || (w->style & ES_MULTILINE))
        return;
    RECT r;
    GetClientRect(w, &r);
    const std::vector<EditLine> lines = EditLines(w, w->text);
    const int x = EditX(ControlFont(w), lines[0], w->selEnd);
    // Three pixels of margin on each side: a client width of 100 shows 94 pixels of text. At least
    // 1 is kept for very narrow controls.
    const int visible = std::max(1, static_cast<int>(r.right) - 6);
    // Scrolls just far enough. With 94 visible and no scroll, a caret at x = 120 sets the scroll
    // to 26; moving back to x = 20 then sets it to 20.
    if (x - w->editScroll > visible)
        w->editScroll = x - visible;
    if (x - w->editScroll < 0)
        w->editScroll = x;
}

// The text position under a client point.
int EditPositionAt(HWND w, int px, int py)
{
    HFONT font = ControlFont(w);
    int height = 0;
    dmxwin::internal::FontLineMetrics(font, &height, nullptr, nullptr);
    const std::vector<EditLine> lines = EditLines(w, w->text);
    // Rows start 3 pixels down, as in PaintEdit, and the height is at least 1 to avoid dividing by
    // zero. Points above the first row or below the last are clamped to those rows.
    int row = (w->style & ES_MULTILINE) ? (py - 3) / std::max(1, height) : 0;
    row = std::max(0, std::min(row, static_cast<int>(lines.size()) - 1));
    const EditLine& line = lines[static_cast<std::size_t>(row)];
    // Takes away the left margin and adds the scroll, which gives the same x that EditX measures.
    const int x = px - 3 + w->editScroll;
    int best = 0;
    for (int i = 0; i <= static_cast<int>(line.text.size()); ++i) {
        const int here = EditX(font, line, line.start + i);
        if (here <= x)
            best = i;
        const int next = i < static_cast<int>(line.text.size()) ? EditX(font, line, line.start + i + 1) : here;
        // Picks the nearer edge of a character. For one that spans x = 10 to 20, a point at 14
        // lies before the middle and gives the position in front of it; 16 gives the one behind.
        // Right of the last character, the loop ends with the line's end.
        if (x < here + (next - here) / 2) {
            best = i;
            break;
        }
    }
    return line.start + best;
}

void PaintEdit(HWND w)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT r;
    GetClientRect(w, &r);
    FillSolid(dc, r, w->enabled ? RGB(255, 255, 255) : DMX_FACE_COLOR);
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        // The sunken 2-pixel border.
        Frame(dc, r, RGB(128, 128, 128));
        RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        Frame(dc, in, RGB(64, 64, 64));
        FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, RGB(255, 255, 255));
        FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, RGB(255, 255, 255));
        FillSolid(dc, RECT{r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, RGB(212, 208, 200));
        FillSolid(dc, RECT{r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, RGB(212, 208, 200));
    } else {
        Frame(dc, r, RGB(127, 157, 185));
    }
    HFONT font = ControlFont(w);
    HGDIOBJ oldFont = SelectObject(dc, font);
    int height = 0;
    dmxwin::internal::FontLineMetrics(font, &height, nullptr, nullptr);
    // The selection has to lie within the text before it is used to cut the lines into parts.
    ClampSelection(w);
    std::string shown = w->text;
    // Masked at the same length, so selection and caret positions still fit.
    if (w->style & ES_PASSWORD)
        shown.assign(shown.size(), '*');
    const int a = std::min(w->selStart, w->selEnd), b = std::max(w->selStart, w->selEnd);
    const bool focused = GetFocus() == w;
    const bool multi = (w->style & ES_MULTILINE) != 0;
    const std::vector<EditLine> lines = EditLines(w, shown);
    RECT clip{2, 2, r.right - 2, r.bottom - 2};
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const EditLine& line = lines[li];
        // Several lines are stacked from 3 pixels down; a single line is centred vertically.
        const int y = multi ? 3 + static_cast<int>(li) * height : (r.bottom - height) / 2;
        const int end = line.start + static_cast<int>(line.text.size());
        const int sa = std::max(a, line.start), sb = std::min(b, end);
        // Cuts the line into the parts before, inside and after the selection. For "hello" with
        // 1..3 selected the cuts are 0, 1, 3, 5: "h", "el", "lo". The clamping leaves the middle
        // part empty when the selection misses the line: a line at 7..12 with the same selection
        // gives 7, 7, 7, 12.
        const int cuts[4] = {line.start, std::max(line.start, std::min(sa, end)),
                             std::max(line.start, std::min(std::max(sb, sa), end)), end};
        int x = 3 - w->editScroll;
        for (int i = 0; i < 3; ++i) {
            const std::string part = line.text.substr(static_cast<std::size_t>(cuts[i] - line.start),
                                                      static_cast<std::size_t>(cuts[i + 1] - cuts[i]));
            // The selection is highlighted only while the edit has the focus.
            const bool selected = i == 1 && focused && !part.empty();
            const int width = dmxwin::internal::MeasureText(font, part);
            RECT cell{x, y, x + width, y + height};
            RECT cut;
            if (selected && IntersectRect(&cut, &cell, &clip))
                FillSolid(dc, cut, RGB(49, 106, 197));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, selected ? RGB(255, 255, 255) : (w->enabled ? RGB(0, 0, 0) : RGB(128, 128, 128)));
            if (IntersectRect(&cut, &cell, &clip)) {
                // Drawn from the cell's own left so that a part scrolled partly away stays in place.
                HRGN saved = CreateRectRgn(0, 0, 0, 0);
                // Remembers whether a clip region was set at all, because having none must be
                // restored as none rather than as an empty region.
                const bool hadClip = GetClipRgn(dc, saved) == 1;
                IntersectClipRect(dc, cut.left, cut.top, cut.right, cut.bottom);
                RECT whole = cell;
                DrawTextA(dc, part.c_str(), -1, &whole, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
                // IntersectClipRect can only shrink the region, so without this step the next part
                // would be clipped to the current one.
                SelectClipRgn(dc, hadClip ? saved : nullptr);
                DeleteObject(saved);
            }
            x += width;
        }
        // The caret: a black line at the caret while focused.
        if (focused && w->selEnd >= line.start && w->selEnd <= end &&
            LineOf(lines, w->selEnd) == static_cast<int>(li)) {
            // The caret stands at selEnd, which is the left end of a selection that was extended
            // leftwards.
            const int cx = 3 - w->editScroll + EditX(font, line, w->selEnd);
            // A caret scrolled out of the text area is not drawn, so it cannot land on the border.
            if (cx >= clip.left && cx < clip.right)
                FillSolid(dc, RECT{cx, y, cx + 1, y + height}, RGB(0, 0, 0));
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(w, &ps);
}

std::string SelectedText(HWND w)
{
    ClampSelection(w);
    // The selection may run either way, so the ends are sorted before the text is taken.
    const int a = std::min(w->selStart, w->selEnd), b = std::max(w->selStart, w->selEnd);
    return w->text.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
}

void EditCopy(HWND w)
{
    const std::string text = SelectedText(w);
    // With nothing selected the clipboard keeps its content, and the text of a password field is
    // not copied.
    if (text.empty() || (w->style & ES_PASSWORD) || !OpenClipboard(w))
        return;
    // Emptying also drops a CF_UNICODETEXT block converted from earlier text, which would
    // otherwise be answered beside the new CF_TEXT.
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (block) {
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        // From here the clipboard owns the block, so it is not freed in this function.
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
}

void EditPaste(HWND w)
{
    if (!OpenClipboard(w))
        return;
    // Also answers when only CF_UNICODETEXT is there, converted by the clipboard.
    HANDLE block = GetClipboardData(CF_TEXT);
    std::string text;
    if (block) {
        const char* p = static_cast<const char*>(GlobalLock(block));
        // Copied before the clipboard closes, since the block belongs to it, and bounded by the
        // block's size in case the terminator is missing.
        if (p)
            text.assign(p, strnlen(p, GlobalSize(block)));
    }
    CloseClipboard();
    if (!(w->style & ES_MULTILINE)) {
        // A single line takes the text up to its first line break.
        const std::size_t br = text.find_first_of("\r\n");
        if (br != std::string::npos)
            text.resize(br);
    }
    // An empty paste is skipped, because replacing with nothing would delete the selection.
    if (!text.empty())
        ReplaceSelection(w, text);
}

// Moves the caret; with extend the selection's anchor stays.
void MoveCaret(HWND w, int to, bool extend)
{
    // Callers pass a position within the text; it is not clamped here. The caret is set before
    // scrolling, which follows selEnd.
    w->selEnd = to;
    if (!extend)
        w->selStart = to;
    EditKeepCaretVisible(w);
    InvalidateRect(w, nullptr, TRUE);
}

LRESULT EditProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        w->selStart = w->selEnd = 0;
        // Zero stands for no limit of its own; kEditLimit then applies.
        w->editLimit = 0;
        w->editScroll = 0;
        return 0;
    case WM_PAINT: PaintEdit(w); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
        std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // Only kEditLimit cuts here. A limit set by EM_LIMITTEXT holds for ReplaceSelection, not
        // for text set as a whole.
        if (text.size() > kEditLimit)
            text.resize(kEditLimit);
        w->text = text;
        w->selStart = w->selEnd = 0;
        w->editScroll = 0;
        InvalidateRect(w, nullptr, TRUE);
        NotifyParent(w, EN_CHANGE);
        return TRUE;
    }
    case EM_GETSEL:
        ClampSelection(w);
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(std::min(w->selStart, w->selEnd));
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(std::max(w->selStart, w->selEnd));
        // Each end gets 16 bits, enough because the text is held to 30000 characters. The
        // pointers, when given, receive the full values.
        return MAKELONG(std::min(w->selStart, w->selEnd), std::max(w->selStart, w->selEnd));
    case EM_SETSEL: {
        // Going through int brings a -1 back from the wider message parameters.
        const long start = static_cast<long>(static_cast<int>(wParam));
        const long end = static_cast<long>(static_cast<int>(lParam));
        const int n = static_cast<int>(w->text.size());
        if (start == -1) {
            // A start of -1 removes the selection and leaves the caret at its higher end.
            w->selStart = w->selEnd = std::max(w->selStart, w->selEnd);
        } else {
            w->selStart = start < 0 ? n : static_cast<int>(std::min<long>(start, n));
            // A negative end means the end of the text, so 0 and -1 select everything. Values
            // beyond the text are clamped to its length.
            w->selEnd = end < 0 ? n : static_cast<int>(std::min<long>(end, n));
        }
        EditKeepCaretVisible(w);
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    }
    case EM_REPLACESEL:
        ReplaceSelection(w, lParam ? reinterpret_cast<const char*>(lParam) : "");
        EditKeepCaretVisible(w);
        return 0;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit, and larger requests are capped to it. Text already in
        // the edit is not shortened.
        w->editLimit = static_cast<std::size_t>(wParam ? std::min<WPARAM>(wParam, kEditLimit) : kEditLimit);
        return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(w->editLimit > 0 ? w->editLimit : kEditLimit);
    case WM_COPY: EditCopy(w); return 0;
    case WM_CUT:
        // A password field refuses the cut altogether; otherwise its text would be removed without
        // having been copied.
        if (!(w->style & ES_PASSWORD) && !SelectedText(w).empty()) {
            EditCopy(w);
            ReplaceSelection(w, "");
        }
        return 0;
    case WM_PASTE:
        EditPaste(w);
        EditKeepCaretVisible(w);
        return 0;
    case WM_CHAR: {
        // Control characters 1, 3, 24 and 22 are Ctrl+A, C, X and V; they reuse the handlers of
        // the matching messages.
        const unsigned c = static_cast<unsigned>(wParam);
        if (c == 1)
            return EditProc(w, EM_SETSEL, 0, -1);
        if (c == 3)
            return EditProc(w, WM_COPY, 0, 0);
        if (c == 24)
            return EditProc(w, WM_CUT, 0, 0);
        if (c == 22)
            return EditProc(w, WM_PASTE, 0, 0);
        if (c == 8) {
            ClampSelection(w);
            // Without a selection, backspace first selects the character before the caret and then
            // deletes as usual. With one, only the selection goes.
            if (w->selStart == w->selEnd && w->selStart > 0) {
                --w->selStart;
                // A line break goes whole.
                if (w->selStart > 0 && w->text.compare(static_cast<std::size_t>(w->selStart - 1), 2, "\r\n") == 0)
                    --w->selStart;
            }
            ReplaceSelection(w, "");
        } else if (c == 13) {
            // Enter adds a line break only in a multi-line edit; a single-line one ignores it.
            if (w->style & ES_MULTILINE)
                ReplaceSelection(w, "\r\n");
        } else if (c >= 32 && c != 127) {
            // The digit filter applies to typed characters; pasted or set text does not pass
            // through it.
            if ((w->style & ES_NUMBER) && (c < '0' || c > '9'))
                return 0;
            ReplaceSelection(w, std::string(1, static_cast<char>(c)));
        }
        EditKeepCaretVisible(w);
        return 0;
    }
    case WM_KEYDOWN: {
        ClampSelection(w);
        const int n = static_cast<int>(w->text.size());
        const int caret = w->selEnd;
        // The high bit of the key state means the key is down.
        const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        const std::vector<EditLine> lines = EditLines(w, w->text);
        const EditLine& line = lines[static_cast<std::size_t>(LineOf(lines, caret))];
        switch (wParam) {
        case VK_LEFT: {
            // In "ab\r\ncd" with the caret at 4, one step left gives 3, between CR and LF, so the
            // caret goes on to 2.
            int to = std::max(0, caret - 1);
            if (to > 0 && w->text.compare(static_cast<std::size_t>(to - 1), 2, "\r\n") == 0)
                --to;
            // Without Shift an existing selection collapses to its left edge instead of moving the
            // caret one further.
            if (!shift && w->selStart != w->selEnd)
                to = std::min(w->selStart, w->selEnd);
            MoveCaret(w, to, shift);
            break;
        }
        case VK_RIGHT: {
            int to = std::min(n, caret + 1);
            // The same rule the other way: from 2 in "ab\r\ncd" the caret jumps to 4.
            if (caret < n && w->text.compare(static_cast<std::size_t>(caret), 2, "\r\n") == 0)
                to = caret + 2;
            if (!shift && w->selStart != w->selEnd)
                to = std::max(w->selStart, w->selEnd);
            MoveCaret(w, to, shift);
            break;
        }
        case VK_HOME: MoveCaret(w, line.start, shift); break;
        case VK_END: MoveCaret(w, line.start + static_cast<int>(line.text.size()), shift); break;
        case VK_DELETE:
            // Without a selection, Delete selects the next character, or a whole CR LF pair, so
            // that the one replacement below serves both cases. At the end of the text there is
            // nothing to select.
            if (w->selStart == w->selEnd && w->selEnd < n) {
                ++w->selEnd;
                if (w->text.compare(static_cast<std::size_t>(caret), 2, "\r\n") == 0)
                    ++w->selEnd;
            }
            ReplaceSelection(w, "");
            break;
        default: return 0;
        }
        return 0;
    }
    case WM_LBUTTONDOWN: {
        SetFocus(w);
        // The casts to short keep the sign, since a captured pointer can have negative coordinates
        // left of or above the control.
        const int at = EditPositionAt(w, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        // A press with Shift extends from the existing anchor; a plain press starts a new
        // selection.
        MoveCaret(w, at, (wParam & MK_SHIFT) != 0);
        w->editDragging = true;
        // Keeps moves and the release coming while the pointer is outside; WM_LBUTTONUP gives the
        // capture back.
        SetCapture(w);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        // The word under the pointer selected: the characters around it up to
        // spaces or the ends of the line.
        SetFocus(w);
        const int at = EditPositionAt(w, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        const std::string& text = w->text;
        const auto blank = [&](int i) {
            return text[static_cast<std::size_t>(i)] == ' ' || text[static_cast<std::size_t>(i)] == '\r' ||
                   text[static_cast<std::size_t>(i)] == '\n';
        };
        // In "red green" a double click at position 5 widens to 4..9. On a blank with another
        // blank before it, both ends stay put and nothing is selected.
        int first = at, last = at;
        while (first > 0 && !blank(first - 1))
            --first;
        while (last < static_cast<int>(text.size()) && !blank(last))
            ++last;
        // The first call drops the old selection and sets the anchor; the second extends to the
        // word's end, where the caret stays.
        MoveCaret(w, first, false);
        MoveCaret(w, last, true);
        return 0;
    }
    case WM_MOUSEMOVE:
        // Needs the button still held as well as the flag, so moving with the button up does not
        // select.
        if (w->editDragging && (wParam & MK_LBUTTON))
            MoveCaret(w, EditPositionAt(w, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))),
                      true);
        return 0;
    case WM_LBUTTONUP:
        if (w->editDragging) {
            w->editDragging = false;
            ReleaseCapture();
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: InvalidateRect(w, nullptr, TRUE); return 0;
    // Asks the dialog for characters and arrow keys. Tab and Enter are not claimed.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    default: return DefWindowProcA(w, message, wParam, lParam);
    }
}

}  // namespace

namespace dmxwin {
namespace internal {

LRESULT DialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Adds the built-in classes under lower-case keys, "Button" as "button", so a lookup has to lower
// its name the same way. The name itself keeps its spelling, and an entry already under the key is
// overwritten.
void RegisterControlClasses(std::map<std::string, WindowClass>& classes)
{
    auto add = [&classes](const char* name, WNDPROC proc, UINT style) {
        WindowClass c;
        c.name = name;
        c.system = true;
        c.info.lpfnWndProc = proc;
        c.info.style = style;
        std::string key = name;
        for (char& ch : key)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        classes[key] = c;
    };
    // CS_DBLCLKS is what makes windows of a class receive double-click messages. The button and
    // edit procedures handle them; the static one does not.
    add("Button", ButtonProc, CS_DBLCLKS);
    add("Static", StaticProc, 0);
    add("Edit", EditProc, CS_DBLCLKS);
    add("#32770", DialogClassProc, CS_DBLCLKS);
    add("ScrollBar", ScrollBarClassProc, CS_DBLCLKS);
}

}  // namespace internal
}  // namespace dmxwin
