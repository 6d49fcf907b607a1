// The track list pane of the animation window: one row per animation track
// of the scene (visibility, solo and lock buttons, the name with its rename
// field, and the track's lane of segment controls), under the frame entry,
// the time ruler and the column pictures, over the zoom buttons, the
// horizontal scroll bar, the size grip and the details toggle, with the
// vertical scroll bar at the right.  It lays the rows out for a scroll
// position, resizes itself by whole rows, answers its row controls'
// notifications (state buttons, renaming, row selection, the ruler) and
// passes every notification on to its parent window.  The track manager adds
// and removes its rows and lanes through TimelineTrackList.
#pragma once

#include <vector>

#include "animation/TimelinePieces.h"
#include "editor/timeline/DimenTrackHeader.h"
#include "editor/timeline/DimenTrackToggle.h"
#include "editor/timeline/TrackRowHost.h"
#include "toolkit/qrWindow.h"

class AnimTrack;
class DimenPassThroughButton;
class DimenTimeRuler;
class DimenTrackManager;
class qrBitmapButton;
class qrCaption;
class qrEditField;
class qrScrollBar;

// Layout constants of the timeline, shared with the window and the text dialog.
struct TrackListMetrics {
    static const int headerHeight = 24;
    static const int headerGap = 5;
    static const int rowHeight = 20;
    static const int scrollBarSize = 16;
    static const int footerGap = 5;
    static const int nameColumnWidth = 200;
};

// The next row key of a row button (from 1000, never reused).
extern int nextRowKey;

// Control ids of the pane.
const int kTrackListDetailsButton = 10001;
const int kTrackListZoomIn = 10014;
const int kTrackListZoomOut = 10015;
const int kTrackListFit = 10016;
const int kTrackListRuler = 10017;
const int kTrackListHorizontalScroll = 10019;
const int kTrackListVerticalScroll = 10020;
const int kTrackListBottomEdge = 10021;
const int kTrackListSizeGrip = 10022;
const int kTrackListResized = 10023;
const int kTrackListFrameEntry = 10075;

class DimenTrackList : public qrWindow, public TimelineTrackList, public TrackRowHost {
public:
    // The manager is not owned; the pane clears its clamp-to-frame-end flag.
    DimenTrackList(const char* name, const qrRect& frame, qrWindow* parent, DimenTrackManager* manager);
    ~DimenTrackList() override;

    bool onCommand(qrEvent& event) override;
    // The size grip's press, moves and release (points in the grip's coordinates).
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;

    // Row first at the top (held to the last full page and to 0).
    void scrollToRow(int first) override;
    // Both scroll bars' ranges and the ruler's content end, then the rows redrawn.
    void updateScrollBars();
    // The pane sized to a width (-1 keeps it) and a number of visible rows.
    void resizeToRows(int width, int rows);
    // The rows that fit a client height (below 1: the current one), at most rows + 3.
    int visibleRowCount(int height);
    // The ruler and bottom edge placed for the width, then the lanes laid out.
    void layoutHeader();
    void layoutLanes(int visibleStart, int visibleEnd, int frameStart, int frameEnd);
    void addTrackRow(AnimTrack* track);
    // The lane's row, or every row whose header is selected, with their tracks deleted.
    void removeTrackRows(TimelineLane* lane);
    // Every row; the tracks are deleted only with deleteTracks.
    void removeAllRows(bool deleteTracks);
    void moveTrackRow(int from, int to, bool after) override;
    TimelineLane* laneAt(int i);
    // The title of header i ("" out of range); buffer holds 256 characters.
    void rowName(int i, char* buffer);
    int firstVisibleRow() override;
    int lastVisibleRow() override;
    int rowScrollRange();
    void redrawRows();
    void refreshLanes();
    void showDetails(bool show);
    void toggleButton();
    bool isToggleButtonOn();
    qrEditField* currentFrameField() { return frameEntry_; }
    DimenTimeRuler* ruler() { return ruler_; }
    qrEditField* renameField(int row);
    qrScrollBar* verticalScrollBar() { return verticalScroll_; }
    qrScrollBar* horizontalScrollBar() { return horizontalScroll_; }
    qrBitmapButton* sizeGrip();

    // ---- TimelineTrackList ----
    int laneCount() override { return rowCount(); }
    TimelineLane* lane(int i) override { return laneAt(i); }
    DimenTrackHeader* row(int i) override { return header(i); }
    DimenTrackToggle* visibilityButton(int i) override { return visibilityToggle(i); }
    DimenTrackSoloButton* soloButton(int i) override;
    DimenTrackToggle* lockButton(int i) override { return lockToggle(i); }
    TimelineLane* addLane(AnimTrack* track) override;
    // The lane's first pose put back, then its row removed (the track kept).
    void removeLane(int i) override;
    void redraw() override { redrawRows(); }
    void redrawLanes() override { refreshLanes(); }
    void setFrameRange(int visibleStart, int visibleEnd, int start, int end) override
    {
        layoutLanes(visibleStart, visibleEnd, start, end);
    }
    void layoutRows(int height) override { resizeToRows(-1, visibleRowCount(height)); }
    TimelineRuler* timeRuler() override;

    // ---- TrackRowHost ----
    void setRowDrag(int key, int index) override;
    int draggedRowKey() override { return dragKey_; }
    int draggedRowIndex() override { return dragIndex_; }
    void setToggleRow(int index) override { dragIndex_ = index; }
    void setToggleState(bool on) override { toggleOn_ = on; }
    bool toggleState() override { return toggleOn_; }
    void setSoloValue(int value) override { soloValue_ = value; }
    int soloValue() override { return soloValue_; }
    void setToggleInFirstColumn(bool flag) override { firstColumn_ = flag; }
    bool toggleInFirstColumn() override { return firstColumn_; }
    bool isVisibilityToggleKey(int key) override;
    int rowCount() override { return static_cast<int>(rows_.size()); }
    DimenTrackHeader* header(int i) override;
    DimenTrackToggle* visibilityToggle(int i) override;
    DimenTrackToggle* lockToggle(int i) override;
    int rowIndexOfKey(int key) override;
    int rowLockState(int row) override;
    void selectTrackObjects() override;
    void refreshTrackList() override;

protected:
    // A new lane of the row (a window child of the pane that is a
    // TimelineLane), showing the track.
    virtual TimelineLane* createLane(const qrRect& frame, const char* title, AnimTrack* track,
                                     DimenTrackHeader* header);

private:
    struct Row {
        DimenTrackToggle* visibility = nullptr;
        DimenTrackSoloButton* solo = nullptr;
        DimenTrackToggle* lock = nullptr;
        DimenTrackHeader* header = nullptr;
        qrEditField* rename = nullptr;
        TimelineLane* lane = nullptr;
        // The track the row shows (owned by the scene).
        AnimTrack* track = nullptr;
        // The rename field is shown in place of the header.
        bool renaming = false;
    };

    bool validRow(int i) const { return i >= 0 && i < static_cast<int>(rows_.size()); }
    static qrWindow* laneWindow(TimelineLane* lane);
    // Deletes the row's controls and lane (and its track with deleteTrack).
    void destroyRow(Row& row, bool deleteTrack);
    void removeRowAt(int i, bool deleteTrack);
    // The track's name, or "".
    static const char* trackName(const Row& row);
    bool isCameraRow(const Row& row) const;
    // Applies the text of every row whose rename field is shown (refused
    // names restored everywhere with a message); with record one undo step first.
    void commitRenames(bool record);
    void startRename(int key);
    void rowStateChanged(int key);
    void snapRulerMarker();
    // The descriptions being typed into segment controls are kept.
    void commitSegmentDescriptions();
    void placeBottomStrip(int width, int height, int stripTop, int edgeWidth);

    DimenTrackManager* manager_;
    std::vector<Row> rows_;
    qrEditField* frameEntry_;
    DimenTimeRuler* ruler_;
    qrBitmapButton* columnIcons_[3];
    qrScrollBar* verticalScroll_;
    qrScrollBar* horizontalScroll_;
    qrBitmapButton* zoomOut_;
    qrBitmapButton* zoomIn_;
    qrBitmapButton* fit_;
    DimenPassThroughButton* sizeGrip_;
    qrBitmapButton* bottomEdge_;
    qrBitmapButton* details_;
    qrCaption* detailsCaption_;
    // The grip drag.
    int pressX_, pressY_, pressWidth_, pressRows_, lastRows_, appliedWidth_, appliedHeight_;
    bool resizing_;
    // The row or button drag across rows.
    int dragKey_, dragIndex_, soloValue_;
    bool firstColumn_, toggleOn_;
};
