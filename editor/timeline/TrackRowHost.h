// What the track row controls (header, visibility, solo and lock buttons) ask
// of the track list holding them: the drag state shared by a row drag or a
// button drag across rows, the rows shown, scrolling and moving rows, and the
// track manager's row lookups and refresh.  The track list pane implements it.
#pragma once

class DimenTrackHeader;
class DimenTrackToggle;
class DimenTrackSoloButton;

class TrackRowHost {
public:
    virtual ~TrackRowHost() {}

    // The row being dragged by its header (-1, -1 when none); the button
    // drags record only the index.
    virtual void setRowDrag(int key, int index) = 0;
    virtual int draggedRowKey() = 0;
    virtual int draggedRowIndex() = 0;
    virtual void setToggleRow(int index) = 0;
    // The state painted across rows by a button drag.
    virtual void setToggleState(bool on) = 0;
    virtual bool toggleState() = 0;
    virtual void setSoloValue(int value) = 0;
    virtual int soloValue() = 0;
    virtual void setToggleInFirstColumn(bool flag) = 0;
    virtual bool toggleInFirstColumn() = 0;
    // Whether a visibility toggle (not a lock toggle) has the row key.
    virtual bool isVisibilityToggleKey(int key) = 0;

    // The rows in order, each with its four controls (null out of range).
    virtual int rowCount() = 0;
    virtual DimenTrackHeader* header(int row) = 0;
    virtual DimenTrackToggle* visibilityToggle(int row) = 0;
    virtual DimenTrackSoloButton* soloButton(int row) = 0;
    virtual DimenTrackToggle* lockToggle(int row) = 0;
    // The first and the last row shown.
    virtual int firstVisibleRow() = 0;
    virtual int lastVisibleRow() = 0;
    virtual void scrollToRow(int first) = 0;
    // Moves row from before row to, or after it.
    virtual void moveTrackRow(int from, int to, bool after) = 0;

    // The track manager's answers: the row holding a row key (-1 when none),
    // the lock state of a row's lane (-1 when the row has no lane), the
    // objects of the selected tracks selected, and the rows refreshed.
    virtual int rowIndexOfKey(int key) = 0;
    virtual int rowLockState(int row) = 0;
    virtual void selectTrackObjects() = 0;
    virtual void refreshTrackList() = 0;
};
