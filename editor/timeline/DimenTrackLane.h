// The time-line strip of one animation track: its segments as child segment
// controls placed on the visible frame range, a sunken background (darker
// while its row is selected), and a hatched notice in place of the segments
// while its track is a camera track disabled by "Use Comp Camera".  It keeps
// its controls in the order of the track's segments and offers the track
// manager lookup, selection, layout, sorting, deletion, reversal and the
// object lists of the segments.
#pragma once

#include "animation/TimelinePieces.h"
#include "core/qrqrArray.h"
#include "editor/timeline/DimenSegmentControl.h"
#include "toolkit/qrWindow.h"

class AnimTrack;
class DimenTrackHeader;
class DimenTrackManager;

class DimenTrackLane : public qrWindow, public TimelineLane {
public:
    // The track may be null; the header (not owned) carries the row's selection.
    DimenTrackLane(const qrRect& frame, qrWindow* parent, const char* title, AnimTrack* track,
                   DimenTrackHeader* header);
    ~DimenTrackLane() override;

    bool onPaint(qrEvent& event) override;
    bool onDoubleClick(qrEvent&) override { return true; }
    bool onMouseDown(qrEvent&) override { return true; }
    bool onKeyDown(qrEvent&) override { return true; }
    void idle() override;

    // The running editor's track manager (null without one).
    static DimenTrackManager* manager();

    void setTrack(AnimTrack* track) { track_ = track; }
    void setHeader(DimenTrackHeader* header) { header_ = header; }
    DimenTrackHeader* header() { return header_; }
    // The track's lock value: 1 unlocked, 0 locked, 2 a disabled camera track (1 without a track).
    int lockState();
    // The rectangle of frames start..end in lane coordinates; zero width for an empty span.
    void segmentRect(qrRect& out, int start, int end, int visibleStart, int visibleEnd, int animationStart,
                     int animationEnd);
    int frameAtX(int x, int first, int last);
    DimenSegmentControl* firstSegmentControl();
    DimenSegmentControl* lastSegmentControl();
    int segmentControlCount() { return controls_.count(); }
    int indexOfSegmentControl(TimelineSegmentControl* control);
    int currentSegmentIndex();
    int selectAllSegments();
    bool selectionKindsMatch();
    bool isRowSelected();
    void setRowSelected(bool flag);
    void rebuildSegmentControls(TimelineLane* source, const SceneItemList& sources, const SceneItemList& copies);
    int layoutSegmentControls(int visibleStart, int visibleEnd, int animationStart, int animationEnd);
    int sortSegmentControls();
    int setSegmentStart(int index, int frame);
    int setSegmentEnd(int index, int frame);
    void deleteSegmentAt(int index);
    void deleteSelectedSegments();
    void deleteAllSegments();
    void deleteSegmentsInRange(int first, int last);
    void reverseSelectedSegments();
    int nearestSegmentEdge(int frame);
    bool isRangeFree(int start, int end, int windowStart, int windowEnd, bool includeSelected);
    // Each segment gains an element for the object it lacks, after (or before) the previous
    // object's element; at the end without one.  0.
    int replaceObjectInSegments(SceneItem* object, SceneItem* previous, bool after);
    // The objects go into every segment and the track's list after (or before) the object.
    void insertObjectsAfter(const SceneItemList& objects, SceneItem* object, bool after);
    void setItemList(const SceneItemList& items);
    bool coversAllObjects(const SceneItemList& objects);

    // ---- TimelineLane ----
    AnimTrack* track() override { return track_; }
    void objects(SceneItemList* out) override;
    void setObjects(const SceneItemList& objects, bool replace) override;
    void setCameras(const SceneItemList& cameras) override;
    void removeObjects(const SceneItemList& objects) override;
    void copySegmentsFrom(TimelineLane* source, const SceneItemList& sources, const SceneItemList& copies) override
    {
        rebuildSegmentControls(source, sources, copies);
    }
    int controlCount() override { return controls_.count(); }
    DimenSegmentControl* segmentControl(int i) override;
    int firstSelectedIndex() override;
    int lastSelectedIndex() override;
    int firstSelectedCurrentIndex() override { return currentSegmentIndex(); }
    int selectedCount() override;
    TimelineSegmentControl* selectedControl() override;
    void selectSegments(TimelineSegmentControl* control, bool select, bool range) override;
    void setActive(bool active) override { setRowSelected(active); }
    bool rowSelected() override { return isRowSelected(); }
    bool canFlipSelection() override;
    void flipSelection() override { reverseSelectedSegments(); }
    void deleteSelectedControls() override { deleteSelectedSegments(); }
    void deleteControl(int i) override { deleteSegmentAt(i); }
    void deleteFrameRange(int from, int to) override { deleteSegmentsInRange(from, to); }
    void setControlStart(int i, int frame) override { setSegmentStart(i, frame); }
    void setControlEnd(int i, int frame) override { setSegmentEnd(i, frame); }
    void insertControl(TimelineSegmentControl* control, int after) override;
    TimelineSegmentControl* newSegmentControl(const qrRect& rect, const char* caption, AnimTrackSegment* segment,
                                              int index, bool isPose) override;
    qrRect controlRect(int frameStart, int frameEnd, int visibleStart, int visibleEnd, int start,
                       int end) override;
    void layoutControls() override;
    void redraw() override { qrWindow::redraw(); }
    void update() override { qrWindow::update(); }
    void setFocus() override { qrWindow::setFocus(nullptr); }

private:
    void removeControlAt(int index);
    void deleteAllControls();
    void appendControlFor(int index);
    void frameRanges(int* visibleStart, int* visibleEnd, int* start, int* end);

    AnimTrack* track_;
    qrqrArray<DimenSegmentControl*> controls_;
    DimenTrackHeader* header_;
};
