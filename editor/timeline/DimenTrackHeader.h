// The name cell of a track row.  A press selects the row (notification 10027)
// and, on an unlocked track, starts a row drag: while the button is held the
// rows under the pointer get a drop mark above or below and the list scrolls
// at its ends; the release moves the dragged row to the marked place.  A
// double-click asks for renaming (10025); held moves notify 10024.
#pragma once

#include "animation/TimelinePieces.h"
#include "toolkit/qrControl.h"

class qrDC;
class TrackRowHost;

// Notifications of the row controls; the value is the row key.
const int kNotifyRowHeld = 10024;
const int kNotifyRowRename = 10025;
const int kNotifyRowName = 10026;
const int kNotifyRowPress = 10027;
const int kNotifyRowState = 10028;

class DimenTrackHeader : public qrControl, public DimenAnimTrackRow {
public:
    DimenTrackHeader(const qrRect& frame, qrWindow* pane, int controlId, int rowKey);
    ~DimenTrackHeader() override;

    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    virtual void draw(qrDC& dc);

    // The row's selection, as the track manager sees it.
    bool isSelected() override { return selected_; }
    void setSelected(bool flag) override { selected_ = flag; }
    const void* innerControl() override { return this; }
    int rowKey() const { return rowKey_; }
    bool dropAbove() const { return dropAbove_; }
    bool dropBelow() const { return dropBelow_; }
    void clearDropMarks()
    {
        dropAbove_ = false;
        dropBelow_ = false;
    }

    // Pixels of rows scrolled since the press, shared by every header.
    static int rowScroll;
    // The tick of the last move acted on.
    static DWORD lastMoveTick;

private:
    TrackRowHost* host();
    void notify(int id, int value);

    bool dropAbove_;
    bool dropBelow_;
    int rowKey_;
    bool selected_;
};
