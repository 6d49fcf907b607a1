/*
 * Draws the name cell of a track row and runs the drag that reorders rows. A press tells the
 * parent which row was hit and, when the lock state is 1, registers the dragged row with the host,
 * which is the parent window seen as a TrackRowHost. Moves of the pressed header then put drop
 * marks on the other headers and scroll the list, and the release turns the first mark found into
 * a row move. The scroll offset and the move tick are static, so the headers share one drag state.
 */
#include "editor/timeline/DimenTrackHeader.h"

#include "editor/timeline/TrackRowHost.h"
#include "toolkit/qrDC.h"

int DimenTrackHeader::rowScroll = 0;
DWORD DimenTrackHeader::lastMoveTick = 0;

namespace {

// Moves closer together than this are dropped.
const DWORD kMovePeriod = 200;
// The height the row arithmetic of a drag counts per row.
const int kDragRowHeight = 20;

}  // namespace

DimenTrackHeader::DimenTrackHeader(const qrRect& frame, qrWindow* pane, int controlId, int rowKey)
    : qrControl(frame, pane, "", controlId),
      dropAbove_(false),
      dropBelow_(false),
      rowKey_(rowKey),
      selected_(false)
{
    create();
    setAutoRepeat(true);
}

DimenTrackHeader::~DimenTrackHeader() = default;

// Gives null when the parent is missing or is not a TrackRowHost, so callers test the result
// before using it.
TrackRowHost* DimenTrackHeader::host()
{
    return dynamic_cast<TrackRowHost*>(parent());
}

// A disabled header or one without a parent sends nothing, so the parent can't count on a
// notification for each event.
void DimenTrackHeader::notify(int id, int value)
{
    if (!isDisabled() && parent())
        parent()->sendEvent(id, value, kEventOther);
}

bool DimenTrackHeader::onCommand(qrEvent&)
{
    return true;
}

void DimenTrackHeader::draw(qrDC& dc)
{
    if (isHidden())
        return;
    qrRect client;
    getClientRect(client);
    // Multiplying by 257 spreads an 8-bit grey over 16 bits: 255 * 257 = 65535, and 192 * 257 =
    // 49344.
    const int grey = selected_ ? 192 * 257 : 238 * 257;
    qrBrush fill{qrColor(grey, grey, grey, 0)};
    dc.fillRect(client, fill);
    qrBrush outline{isDisabled() ? qrColor(3) : qrColor(0, 0, 0, 0)};
    dc.frameRect(client, outline);
    qrFont font("MS Sans Serif", 8, false, false);
    font.select(dc);
    const COLORREF old = SetTextColor(dc.getHDC(), RGB(0, 0, 0));
    qrRect text(client.left() + 3, client.top() + 3, client.right() + 3, client.bottom() + 3);
    dc.drawTextTransparent(title(), text, 0, true);
    SetTextColor(dc.getHDC(), old);
    font.deselect();
}

bool DimenTrackHeader::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    qrOffscreenDC off(this);
    draw(off);
    TrackRowHost* h = host();
    // The marks are drawn only while the host reports a dragged row, as 3 pixel bars over the
    // finished cell in the offscreen buffer.
    if (h && h->draggedRowIndex() >= 0 && (dropAbove_ || dropBelow_)) {
        qrRect client;
        getClientRect(client);
        qrBrush black{qrColor(0, 0, 0, 0)};
        if (dropAbove_)
            off.fillRect(qrRect(client.left(), client.top(), client.right(), client.top() + 3), black);
        if (dropBelow_)
            off.fillRect(qrRect(client.left(), client.bottom() - 3, client.right(), client.bottom()), black);
    }
    off.blitTo(&paint);
    return true;
}

bool DimenTrackHeader::onDoubleClick(qrEvent&)
{
    notify(kNotifyRowRename, rowKey_);
    return false;
}

bool DimenTrackHeader::onMouseDown(qrEvent& event)
{
    qrControl::onMouseDown(event);
    TrackRowHost* h = host();
    if (!h)
        return false;
    const int row = h->rowIndexOfKey(rowKey_);
    // A negative state ends the press here, before the parent hears of it and before a drag can
    // start.
    const int lock = h->rowLockState(row);
    if (lock < 0)
        return false;
    notify(kNotifyRowPress, rowKey_);
    if (event.ctrl())
        h->selectTrackObjects();
    if (lock == 1) {
        // The offset restarts with the drag, because onMouseMove adds it to the pointer position.
        rowScroll = 0;
        h->setRowDrag(rowKey_, row);
        h->refreshTrackList();
    } else {
        // The row of a locked or disabled track cannot be dragged.
        MessageBeep(MB_ICONWARNING);
    }
    return false;
}

bool DimenTrackHeader::onMouseMove(qrEvent& event)
{
    const DWORD now = GetTickCount();
    // The difference is unsigned, so it stays right when the tick counter wraps: from 0xFFFFFF9C
    // to 100 it gives 200. A dropped move doesn't reach the base class either.
    if (now - lastMoveTick < kMovePeriod)
        return false;
    lastMoveTick = now;
    qrControl::onMouseMove(event);
    TrackRowHost* h = host();
    if (!h || !isPressed())
        return false;
    const int pressed = h->draggedRowIndex();
    const int count = h->rowCount();
    qrRect client;
    getClientRect(client);
    const int x = event.point().x();
    for (int i = 0; i < count; ++i) {
        DimenTrackHeader* header = h->header(i);
        if (!header)
            continue;
        header->clearDropMarks();
        // Row tops are counted from the dragged row, and d is the pointer's distance below a point
        // 10 pixels above the row's top. With row 2 dragged, y 45 and no scroll, row 4 has top 40
        // and d 15, so the pointer is near its upper edge.
        const long long ri = h->rowIndexOfKey(header->rowKey());
        const long long top = (ri - pressed) * kDragRowHeight;
        const long long d = event.point().y() + static_cast<long long>(rowScroll) + 10 - top;
        const int first = h->firstVisibleRow(), last = h->lastVisibleRow();
        // A pointer less than 10 pixels above the first visible row scrolls one row up, and one
        // more than 20 pixels below the top of the last visible row scrolls one row down.
        // rowScroll follows by a row height to keep the later distances in step.
        if (0 < d && d < 10 && i == first && i > 0) {
            h->scrollToRow(first - 1);
            rowScroll -= kDragRowHeight;
        } else if (d > 30 && ri != count - 1 && i == last && i != count - 1) {
            h->scrollToRow(first + 1);
            rowScroll += kDragRowHeight;
            break;
        }
        if (pressed < 0 || header == this || x < 0 || x > client.width())
            continue;
        // The row just below the dragged one gets no mark above, since a drop there would leave
        // the order as it is.
        if (0 < d && d < 20 && ri != pressed + 1)
            header->dropAbove_ = true;
        // Pointers beyond the ends still find a place: above row 0, or below the last row or the
        // last visible one.
        if (ri == 0 && d < 0) {
            header->dropAbove_ = true;
        } else if ((ri == count - 1 && d >= 20) || (d >= 20 && i == last)) {
            header->dropBelow_ = true;
            header->dropAbove_ = false;
        }
    }
    notify(kNotifyRowHeld, rowKey_);
    return false;
}

bool DimenTrackHeader::onMouseUp(qrEvent& event)
{
    setSuppressClick(true);
    qrControl::onMouseUp(event);
    setSuppressClick(false);
    TrackRowHost* h = host();
    if (!h)
        return false;
    const int pressed = h->draggedRowIndex();
    if (pressed >= 0) {
        for (int i = 0; i < h->rowCount(); ++i) {
            DimenTrackHeader* header = h->header(i);
            if (header && (header->dropAbove_ || header->dropBelow_)) {
                // The side is copied first because clearing the marks resets it, and the marks are
                // cleared before the host changes the rows.
                const bool below = header->dropBelow_;
                header->clearDropMarks();
                h->moveTrackRow(pressed, i, below);
                break;
            }
        }
    }
    // Clears leftover marks and ends the drag even when no row was moved, so the next paint shows
    // no bars.
    for (int i = 0; i < h->rowCount(); ++i)
        if (DimenTrackHeader* header = h->header(i))
            header->clearDropMarks();
    h->setRowDrag(-1, -1);
    h->refreshTrackList();
    return false;
}
