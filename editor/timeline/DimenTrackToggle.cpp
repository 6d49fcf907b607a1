/*
 * Lets a press on a visibility, lock or solo button be dragged across rows to give the whole
 * column stretch the same state. The press stores its row and resulting state in the parent pane,
 * reached through TrackRowHost. Held moves, handled at most once per 200 ms, read these back, and
 * the release clears the row. A press must come first, because moves measure every row from the
 * pressed one.
 */
#include "editor/timeline/DimenTrackToggle.h"

#include "editor/timeline/DimenTrackHeader.h"
#include "editor/timeline/TrackRowHost.h"

// Statics suffice because one drag runs at a time. rowScroll is in pixels, not rows, and restarts
// at 0 on each press.
int DimenTrackToggle::rowScroll = 0;
DWORD DimenTrackToggle::lastMoveTick = 0;
int DimenTrackSoloButton::rowScroll = 0;
DWORD DimenTrackSoloButton::lastMoveTick = 0;

namespace {

const DWORD kMovePeriod = 200;
// Has to equal TrackListMetrics::rowHeight, or pointer offsets would map to the wrong rows.
const int kDragRowHeight = 20;

TrackRowHost* HostOf(qrWindow* control)
{
    return dynamic_cast<TrackRowHost*>(control->parent());
}

// The press of a state button: the undo notice, the base press, the state to
// paint across rows, the row notice.
template <class Button, class BasePress, class Record>
void PressButton(Button* self, qrEvent& event, int& rowScroll, BasePress basePress, Record record)
{
    // Sent while the button still holds its old state; record below runs after the base press and
    // so stores the new one.
    self->notifyParent(kNotifyStartChange, kEventOther);
    basePress(event);
    TrackRowHost* host = HostOf(self);
    rowScroll = 0;
    if (host) {
        host->setToggleRow(host->rowIndexOfKey(self->rowKey()));
        record(host);
        host->setToggleInFirstColumn(host->isVisibilityToggleKey(self->rowKey()));
    }
    self->notifyParent(self->rowKey(), kEventOther);
    if (host)
        host->refreshTrackList();
}

// A held move of a state button: every button of the column under the pointer
// takes the pressed state (one notice each), and the list scrolls one row when
// the pointer is above the first row shown or below the last.
template <class Button, class Get, class Set>
void WalkColumn(Button* self, qrEvent& event, int& rowScroll, Get get, Set set)
{
    TrackRowHost* host = HostOf(self);
    if (!host)
        return;
    const long long pressed = host->draggedRowIndex();
    const int count = host->rowCount();
    auto setRow = [&](int row) {
        Button* button = get(host, row);
        if (!button)
            return;
        set(host, button);
        self->notifyParent(button->rowKey(), kEventOther);
    };
    bool mayScroll = true;
    for (int i = 0; i < count; ++i) {
        Button* button = get(host, i);
        if (!button)
            continue;
        // Top of row i relative to the pressed button. With row 3 pressed, row 5 has top 40, so a
        // pointer at y 50 with no scroll gives d = 10 and hits it. Both bounds below are
        // exclusive.
        const long long top = (host->rowIndexOfKey(button->rowKey()) - pressed) * kDragRowHeight;
        const long long d = event.point().y() + static_cast<long long>(rowScroll) - top;
        if (0 < d && d < 20) {
            setRow(i);
            continue;
        }
        const int first = host->firstVisibleRow();
        if (mayScroll && i == first && d < 0) {
            if (i >= 1) {
                // Row first - 1 needs no setRow here: with d = -10 for this row it had d = 10
                // earlier in the loop and was already set. mayScroll limits a call to one scroll.
                host->scrollToRow(first - 1);
                rowScroll -= kDragRowHeight;
                mayScroll = false;
            }
            continue;
        }
        if (mayScroll && i == host->lastVisibleRow() && d > 20 && i != count - 1) {
            host->scrollToRow(first + 1);
            rowScroll += kDragRowHeight;
            mayScroll = false;
            // The loop would miss the revealed row: at d = 30 here, row i + 1 would have had d =
            // 10, but the added scroll makes it 30.
            setRow(i + 1);
        }
    }
    host->refreshTrackList();
}

// Ends a button drag: the row index it recorded is cleared (a header drag keeps its own).
void EndButtonDrag(qrWindow* self)
{
    TrackRowHost* host = HostOf(self);
    if (host && host->draggedRowKey() < 0)
        host->setRowDrag(-1, -1);
}

bool MoveDue(DWORD& lastMoveTick)
{
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x100 gives
    // 272, which is due.
    if (now - lastMoveTick < kMovePeriod)
        return false;
    lastMoveTick = now;
    return true;
}

}  // namespace

// ---- Visibility and lock toggles -------------------------------------------------------------

DimenTrackToggle::DimenTrackToggle(const qrRect& frame, qrWindow* pane, int controlId, int rowKey)
    : qrBitmapButton(frame, pane, controlId, 0), rowKey_(rowKey)
{
    setAutoRepeat(true);
}

DimenTrackToggle::~DimenTrackToggle() = default;

bool DimenTrackToggle::onMouseDown(qrEvent& event)
{
    PressButton(
        this, event, rowScroll, [this](qrEvent& e) { qrBitmapButton::onMouseDown(e); },
        [this](TrackRowHost* host) { host->setToggleState(isOn()); });
    return false;
}

bool DimenTrackToggle::onMouseMove(qrEvent& event)
{
    // Taken before the pressed test, so moves without a press also use up the period. The base
    // class still sees every move.
    const bool due = MoveDue(lastMoveTick);
    qrBitmapButton::onMouseMove(event);
    if (!due || !isPressed())
        return false;
    WalkColumn(
        this, event, rowScroll,
        [](TrackRowHost* host, int row) {
            // Visibility and lock buttons share this class, so the column noted at the press
            // decides which one is painted.
            return host->toggleInFirstColumn() ? host->visibilityToggle(row) : host->lockToggle(row);
        },
        [](TrackRowHost* host, DimenTrackToggle* button) {
            if (host->toggleState())
                button->setOn();
            else
                button->setOff();
        });
    return false;
}

bool DimenTrackToggle::onMouseUp(qrEvent& event)
{
    setSuppressClick(true);
    qrBitmapButton::onMouseUp(event);
    setSuppressClick(false);
    EndButtonDrag(this);
    return false;
}

// ---- Solo buttons ----------------------------------------------------------------------------

DimenTrackSoloButton::DimenTrackSoloButton(const qrRect& frame, qrWindow* pane, int controlId, int rowKey)
    : qrTriStateButton(frame, pane, controlId), rowKey_(rowKey)
{
    setAutoRepeat(true);
}

DimenTrackSoloButton::~DimenTrackSoloButton() = default;

bool DimenTrackSoloButton::onMouseDown(qrEvent& event)
{
    PressButton(
        this, event, rowScroll, [this](qrEvent& e) { qrTriStateButton::onMouseDown(e); },
        [this](TrackRowHost* host) { host->setSoloValue(state()); });
    return false;
}

bool DimenTrackSoloButton::onMouseMove(qrEvent& event)
{
    const bool due = MoveDue(lastMoveTick);
    qrTriStateButton::onMouseMove(event);
    if (!due || !isPressed())
        return false;
    WalkColumn(
        this, event, rowScroll, [](TrackRowHost* host, int row) { return host->soloButton(row); },
        [](TrackRowHost* host, DimenTrackSoloButton* button) { button->setState(host->soloValue()); });
    return false;
}

bool DimenTrackSoloButton::onMouseUp(qrEvent& event)
{
    qrTriStateButton::onMouseUp(event);
    releaseCapture();
    EndButtonDrag(this);
    return false;
}
