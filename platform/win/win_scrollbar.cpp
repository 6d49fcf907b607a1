/*
 * Draws a scroll bar control and turns mouse presses on it into scroll messages for its parent.
 * Each bar's range, page, position and press state live in one map keyed by window, from WM_CREATE
 * until the window is destroyed. Painting, hit testing and dragging all take their layout from the
 * same measurement, so what is drawn is what can be pressed. A press never changes the stored
 * position: the bar reports it, and the parent answers by setting a new position through the SBM_
 * messages or SetScrollInfo.
 */
#include "platform/win/win_scrollbar.h"

#include <algorithm>
#include <map>

#include "platform/win/win_gdi.h"
#include "platform/win/win_window.h"
#include "platform/win/win_window_internal.h"

namespace {

// The parts in the order they lie along the bar. kNone stands both for a point off the bar and for
// no press going on.
enum Part { kNone, kArrowBack, kPageBack, kThumb, kPageForward, kArrowForward };

// pos is the position last set from outside, kept in range by Clamp. trackPos is where a thumb
// drag stands and counts only while tracking is set. A page of 0 means the bar has no page size.
struct ScrollState {
    int min = 0, max = 100, pos = 0;
    UINT page = 0;
    Part pressed = kNone;
    int trackPos = 0;
    int grabOffset = 0;  // pixels between the press and the thumb's start
    bool tracking = false;
};

// Looking up a window without an entry creates one with the defaults. References into a std::map
// stay valid while entries for other bars are added or removed.
std::map<HWND, ScrollState>& States()
{
    static std::map<HWND, ScrollState> states;
    return states;
}

const UINT_PTR kRepeatTimer = 0x5C01;

// Horizontal is the absence of this bit, as SBS_HORZ is 0 and can't be tested for.
bool Vertical(HWND w)
{
    return (GetWindowLongA(w, GWL_STYLE) & SBS_VERT) != 0;
}

// Geometry along the bar: arrow size, track start and end, thumb start and length.
struct Geometry {
    int length, arrow, trackStart, trackEnd, thumbStart, thumbLength;
};

// For a bar 200 long and 16 thick with range 0 to 99, page 25 and position 30: the arrows take 16
// each and leave a track of 168, the thumb is 168 * 25 / 100 = 42 long, and it starts at 16 + 30 *
// 126 / 75 = 66.
Geometry Measure(HWND w, const ScrollState& s)
{
    RECT r;
    GetClientRect(w, &r);
    const bool vertical = Vertical(w);
    Geometry g{};
    g.length = vertical ? r.bottom : r.right;
    const int thickness = vertical ? r.right : r.bottom;
    // On a bar shorter than two square arrows each gets half the length, so they never overlap and
    // the track shrinks to nearly nothing.
    g.arrow = std::min(thickness, g.length / 2);
    g.trackStart = g.arrow;
    g.trackEnd = g.length - g.arrow;
    const int track = std::max(0, g.trackEnd - g.trackStart);
    // Widened first, since the distance between two ints may not fit in an int.
    const long long range = static_cast<long long>(s.max) - s.min;
    // The thumb takes the page's share of the track, counting both ends of the range, but at least
    // 8 pixels so it can be grabbed, and never more than the track. Without a page it is about as
    // long as the bar is thick.
    if (s.page > 0 && range >= 0)
        g.thumbLength = static_cast<int>(std::min<long long>(
            track, std::max<long long>(8, track * static_cast<long long>(s.page) / (range + 1))));
    else
        g.thumbLength = std::min(track, std::max(8, thickness));
    // The number of steps the position can take. A page ends at max, so its first position stops
    // at max - page + 1, the same top that Clamp uses: 75 in the example above.
    const long long travel = range - (s.page > 0 ? static_cast<long long>(s.page) - 1 : 0);
    const int room = track - g.thumbLength;
    // During a drag the thumb follows the pointer even if the parent does not set the position
    // meanwhile.
    const int shown = s.tracking ? s.trackPos : s.pos;
    g.thumbStart = g.trackStart +
                   (travel > 0 ? static_cast<int>(std::max<long long>(
                                     0, std::min<long long>(room, (shown - s.min) * static_cast<long long>(room) /
                                                                      travel)))
                               : 0);
    return g;
}

// Compares from the start of the bar to its end, with each part owning its first pixel and not the
// one after its last. Whatever is left at the bottom is the thumb.
Part HitTest(HWND w, const ScrollState& s, int along)
{
    const Geometry g = Measure(w, s);
    if (along < 0 || along >= g.length)
        return kNone;
    if (along < g.trackStart)
        return kArrowBack;
    if (along >= g.trackEnd)
        return kArrowForward;
    if (along < g.thumbStart)
        return kPageBack;
    if (along >= g.thumbStart + g.thumbLength)
        return kPageForward;
    return kThumb;
}

int Along(HWND w, LPARAM lParam)
{
    // The halves of lParam are signed 16-bit coordinates. While the mouse is captured the pointer
    // may be left of or above the bar, and without the cast -5 would read as 65531.
    return Vertical(w) ? static_cast<short>(HIWORD(lParam)) : static_cast<short>(LOWORD(lParam));
}

// The message is sent, not posted, so the parent may already have set a new position when this
// returns. Only the low 16 bits of the position fit beside the code: 70000 arrives as 4464, and
// SIF_TRACKPOS gives the full value.
void Tell(HWND w, int code, int position)
{
    HWND parent = GetParent(w);
    if (!parent)
        return;
    SendMessageA(parent, Vertical(w) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position & 0xFFFF),
                 reinterpret_cast<LPARAM>(w));
}

// The left and right codes have the same numbers as up and down, so one table serves both
// directions. Callers sort out the thumb and kNone before asking.
int CodeOf(Part part)
{
    switch (part) {
    case kArrowBack: return SB_LINEUP;
    case kArrowForward: return SB_LINEDOWN;
    case kPageBack: return SB_PAGEUP;
    case kPageForward: return SB_PAGEDOWN;
    default: return -1;
    }
}

void Fill(HDC dc, const RECT& r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// FillRect leaves out the right and bottom edges of its rectangle, so each edge here is one pixel
// wide. The bottom and right edges come last and so own the corners they share with the light
// ones.
void Raised(HDC dc, const RECT& r, bool pressed)
{
    Fill(dc, r, RGB(212, 208, 200));
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, pressed ? RGB(128, 128, 128) : RGB(255, 255, 255));
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, pressed ? RGB(128, 128, 128) : RGB(255, 255, 255));
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, pressed ? RGB(128, 128, 128) : RGB(64, 64, 64));
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, pressed ? RGB(128, 128, 128) : RGB(64, 64, 64));
}

// A small filled triangle pointing back (up / left) or forward (down / right).
void Arrow(HDC dc, const RECT& r, bool vertical, bool forward, COLORREF c)
{
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Row i is 2 * i + 1 pixels across, from a tip of 1 to a base of 7. d places the rows: forward
    // runs from 1 down to -2, so the tip lies ahead, and back runs from -2 up to 1.
    for (int i = 0; i < 4; ++i) {
        const int d = forward ? 1 - i : i - 2;
        if (vertical)
            Fill(dc, RECT{cx - i, cy + d, cx + i + 1, cy + d + 1}, c);
        else
            Fill(dc, RECT{cx + d, cy - i, cx + d + 1, cy + i + 1}, c);
    }
}

void Paint(HWND w)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    ScrollState& s = States()[w];
    const Geometry g = Measure(w, s);
    RECT r;
    GetClientRect(w, &r);
    const bool vertical = Vertical(w);
    const bool enabled = IsWindowEnabled(w) != FALSE;
    // Makes a rectangle from a stretch along the bar, across its full thickness, so the drawing
    // below need not know the direction.
    auto span = [&](int a, int b) { return vertical ? RECT{r.left, a, r.right, b} : RECT{a, r.top, b, r.bottom}; };
    Fill(dc, r, RGB(236, 233, 216));
    // The page areas: a light track, darker while pressed.
    if (s.pressed == kPageBack)
        Fill(dc, span(g.trackStart, g.thumbStart), RGB(64, 64, 64));
    if (s.pressed == kPageForward)
        Fill(dc, span(g.thumbStart + g.thumbLength, g.trackEnd), RGB(64, 64, 64));
    const COLORREF ink = enabled ? RGB(0, 0, 0) : RGB(160, 160, 160);
    const RECT back = span(0, g.trackStart), forward = span(g.trackEnd, g.length);
    Raised(dc, back, s.pressed == kArrowBack);
    Raised(dc, forward, s.pressed == kArrowForward);
    Arrow(dc, back, vertical, false, ink);
    Arrow(dc, forward, vertical, true, ink);
    // A disabled bar shows no thumb, and neither does one whose arrows fill its whole length.
    if (enabled && g.thumbLength > 0 && g.trackEnd > g.trackStart)
        Raised(dc, span(g.thumbStart, g.thumbStart + g.thumbLength), false);
    EndPaint(w, &ps);
}

void Clamp(ScrollState& s)
{
    // As the system does: the position stays in the range (the page's end for a paged bar).
    const int top = s.page > 0 ? std::max(s.min, s.max - static_cast<int>(s.page) + 1) : s.max;
    // With range 0 to 99 and page 25 a position of 90 becomes 75. The outer max makes the minimum
    // win when the page is larger than the range.
    s.pos = std::max(s.min, std::min(s.pos, top));
}

LRESULT ScrollBarProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: States()[w] = ScrollState{}; return 0;
    // The entry is erased on both messages because a lookup between the two would create it again;
    // erasing a missing key does nothing.
    case WM_NCDESTROY:
    case WM_DESTROY: States().erase(w); return 0;
    case WM_PAINT: Paint(w); return 0;
    // Paint fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case SBM_SETRANGE: {
        ScrollState& s = States()[w];
        s.min = static_cast<int>(wParam);
        s.max = static_cast<int>(lParam);
        Clamp(s);
        InvalidateRect(w, nullptr, FALSE);
        return s.pos;
    }
    case SBM_SETPOS: {
        ScrollState& s = States()[w];
        // Setting a position answers the previous one, unlike the range and scroll info messages,
        // which answer the position after clamping.
        const int old = s.pos;
        s.pos = static_cast<int>(wParam);
        Clamp(s);
        if (lParam)
            InvalidateRect(w, nullptr, FALSE);
        return old;
    }
    case SBM_GETPOS: return States()[w].pos;
    case SBM_GETRANGE: {
        const ScrollState& s = States()[w];
        if (wParam)
            *reinterpret_cast<int*>(wParam) = s.min;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = s.max;
        return 0;
    }
    case SBM_SETSCROLLINFO: {
        const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
        ScrollState& s = States()[w];
        if (info) {
            if (info->fMask & SIF_RANGE) {
                s.min = info->nMin;
                s.max = info->nMax;
            }
            if (info->fMask & SIF_PAGE)
                s.page = info->nPage;
            if (info->fMask & SIF_POS)
                s.pos = info->nPos;
            // Clamped once, after all the fields are in. Going from range 0 to 100 to range 0 to
            // 500 with position 300 in one call would end at 100 if the position were checked
            // against the old range.
            Clamp(s);
        }
        if (wParam)
            InvalidateRect(w, nullptr, FALSE);
        return s.pos;
    }
    case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
        const ScrollState& s = States()[w];
        if (!info)
            return FALSE;
        if (info->fMask & SIF_RANGE) {
            info->nMin = s.min;
            info->nMax = s.max;
        }
        if (info->fMask & SIF_PAGE)
            info->nPage = s.page;
        if (info->fMask & SIF_POS)
            info->nPos = s.pos;
        if (info->fMask & SIF_TRACKPOS)
            info->nTrackPos = s.tracking ? s.trackPos : s.pos;
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    // The second press of a fast pair arrives as a double click and counts as a press like the
    // first.
    case WM_LBUTTONDBLCLK: {
        if (!IsWindowEnabled(w))
            return 0;
        ScrollState& s = States()[w];
        const int along = Along(w, lParam);
        s.pressed = HitTest(w, s, along);
        if (s.pressed == kNone)
            return 0;
        // Capture keeps the moves and the release coming here when the pointer leaves the bar
        // during a press.
        SetCapture(w);
        if (s.pressed == kThumb) {
            s.tracking = true;
            s.trackPos = s.pos;
            // Remembers where on the thumb it was grabbed, so that it doesn't jump to the pointer
            // on the first move: with the thumb at 66 and a press at 80 this is 14. trackPos has
            // to be set first, as Measure already uses it.
            s.grabOffset = along - Measure(w, s).thumbStart;
        } else {
            // The first step is reported at once; the timer only adds the repeats, starting after
            // the longer delay.
            Tell(w, CodeOf(s.pressed), 0);
            SetTimer(w, kRepeatTimer, kScrollRepeatDelay, nullptr);
        }
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    }
    case WM_TIMER: {
        ScrollState& s = States()[w];
        if (wParam != kRepeatTimer || s.pressed == kNone || s.pressed == kThumb)
            return 0;
        // Repeats while the press continues (page areas until the thumb reaches the pointer).
        Tell(w, CodeOf(s.pressed), 0);
        // Setting the same timer again replaces its period, which changes the first delay of 400
        // into the interval of 50.
        SetTimer(w, kRepeatTimer, kScrollRepeatInterval, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE: {
        ScrollState& s = States()[w];
        if (!s.tracking)
            return 0;
        const Geometry g = Measure(w, s);
        const int room = g.trackEnd - g.trackStart - g.thumbLength;
        const long long travel = static_cast<long long>(s.max) - s.min -
                                 (s.page > 0 ? static_cast<long long>(s.page) - 1 : 0);
        // The thumb's wanted start within the track, in pixels. The step below reverses Measure,
        // and adding room / 2 rounds to the nearest position: pointer 100, offset 14 and track
        // start 16 give 70, and (70 * 75 + 63) / 126 is 42 where plain division gives 41.
        const int at = Along(w, lParam) - s.grabOffset - g.trackStart;
        int position = s.min;
        if (room > 0 && travel > 0)
            position = s.min + static_cast<int>(std::max<long long>(
                                   0, std::min<long long>(
                                          travel, (static_cast<long long>(at) * travel + room / 2) / room)));
        // The parent hears only of changed positions, not of each pixel moved. trackPos is stored
        // before telling, so a parent asking for SIF_TRACKPOS meanwhile gets the new value.
        if (position != s.trackPos) {
            s.trackPos = position;
            Tell(w, SB_THUMBTRACK, position);
            InvalidateRect(w, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        ScrollState& s = States()[w];
        if (s.pressed == kNone)
            return 0;
        KillTimer(w, kRepeatTimer);
        ReleaseCapture();
        // Sent while tracking is still set, so the full drag position can still be asked for. Once
        // tracking is cleared the thumb is drawn from pos again and goes back to its old place
        // unless the parent has set the new one.
        if (s.pressed == kThumb)
            Tell(w, SB_THUMBPOSITION, s.trackPos);
        s.pressed = kNone;
        s.tracking = false;
        Tell(w, SB_ENDSCROLL, 0);
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    }
    // The enabled state decides the arrows' colour and whether there is a thumb, so a change needs
    // a repaint.
    case WM_ENABLE: InvalidateRect(w, nullptr, FALSE); return 0;
    default: return DefWindowProcA(w, message, wParam, lParam);
    }
}

}  // namespace

namespace dmxwin {
namespace internal {
// Gives the window procedure above a name that other source files can link to.
LRESULT ScrollBarClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ScrollBarProc(window, message, wParam, lParam);
}
}  // namespace internal
}  // namespace dmxwin

int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    // Only controls are served; other bar kinds and a null info answer 0, which a caller can't
    // tell from position 0.
    if (bar != SB_CTL || !info)
        return 0;
    return static_cast<int>(
        SendMessageA(window, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(info)));
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info)
{
    if (bar != SB_CTL || !info)
        return FALSE;
    // Fills just the fields named in fMask and leaves the others as the caller had them.
    return static_cast<BOOL>(SendMessageA(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}
