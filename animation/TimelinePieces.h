// The pieces of the animation timeline window that the track manager drives:
// the track list with its rows, state buttons, lanes and time ruler; a lane
// showing one track; the segment controls of a lane.  The timeline window
// implements them; the manager reaches the window only through these.
#pragma once

#include "scene/SceneX.h"
#include "toolkit/qrRect.h"

class AnimTrack;
class AnimTrackSegment;
class TimelineLane;
class qrEvent;

// Sentinel of a drag query: no lane has answered yet.
constexpr int kDragNoAnswer = -10000;

// A mouse event handed to segment controls during a drag across lanes.  In a
// query pass frameDelta is kDragNoAnswer on entry and the control writes the
// delta it can take; in the apply pass it carries the common delta.
struct SegmentDragEvent {
    qrEvent* event = nullptr;
    int frameDelta = 0;
    // The control belongs to the lane of the dragged control.
    bool ownLane = false;
};

// The time ruler over the lanes: its first and last visible frames.
class TimelineRuler {
public:
    virtual ~TimelineRuler() {}
    virtual int firstFrame() = 0;
    virtual int lastFrame() = 0;
};

class DimenAnimTrackRow {
public:
    virtual ~DimenAnimTrackRow() {}
    virtual bool isSelected() = 0;
    virtual void setSelected(bool flag) = 0;
    // The control the row is made of.
    virtual const void* innerControl() = 0;
    // The key the row's controls carry in their notifications (-1 none).
    virtual int rowKey() const { return -1; }
};

// A visibility, solo or lock button of a row.  Solo buttons have three states
// (0 off, 1 on, 2 ghost); the others two (0 on, 1 off, as the track codes).
class DimenTrackButton {
public:
    virtual ~DimenTrackButton() {}
    virtual int state() = 0;
    virtual void setState(int state) = 0;
    virtual const void* innerControl() = 0;
    virtual int rowKey() const { return -1; }
};

class TimelineSegmentControl {
public:
    virtual ~TimelineSegmentControl() {}
    // The segment shown (owned by its track).
    virtual AnimTrackSegment* segment() = 0;
    virtual bool isSelected() = 0;
    virtual void setSelected(bool flag) = 0;
    virtual bool isCurrent() = 0;
    virtual void setCurrent(bool flag) = 0;
    // The frames when the drag began, the anchor, the offset, the moved flag
    // of the last drag and the two drag-marking flags.
    virtual int savedStart() = 0;
    virtual int savedEnd() = 0;
    virtual int dragAnchor() = 0;
    virtual void setDragAnchor(int frame) = 0;
    virtual int dragOffset() = 0;
    virtual void setDragOffset(int offset) = 0;
    virtual bool moved() = 0;
    virtual bool dragFlag1() = 0;
    virtual bool dragFlag2() = 0;
    virtual void setDragFlag2(bool flag) = 0;
    // Saves the frames for a drag and clears the moved flag.
    virtual void beginDrag() = 0;
    virtual void refreshLabel() = 0;
    virtual void setLabel(const char* text) = 0;
    virtual void setActionCode(int trackType) = 0;
    virtual qrRect rect() = 0;
    virtual void setRect(const qrRect& rect) = 0;
    virtual void show(bool shown) = 0;
    virtual void redraw() = 0;
    // Paints at once.
    virtual void update() = 0;
    virtual void mouseDown(SegmentDragEvent& event) = 0;
    virtual void mouseMove(SegmentDragEvent& event) = 0;
    virtual void mouseUp(SegmentDragEvent& event) = 0;
    virtual void doubleClick() = 0;
};

class TimelineLane {
public:
    virtual ~TimelineLane() {}
    virtual AnimTrack* track() = 0;
    // The lane's objects, a new list.
    virtual void objects(SceneItemList* out) = 0;
    virtual void setObjects(const SceneItemList& objects, bool replace) = 0;
    virtual void setCameras(const SceneItemList& cameras) = 0;
    virtual void removeObjects(const SceneItemList& objects) = 0;
    // The segments of another lane, its objects mapped to the copies.
    virtual void copySegmentsFrom(TimelineLane* source, const SceneItemList& sources,
                                  const SceneItemList& copies) = 0;
    virtual int controlCount() = 0;
    // Control i, null out of range (owned by the lane).
    virtual TimelineSegmentControl* segmentControl(int i) = 0;
    virtual int firstSelectedIndex() = 0;
    virtual int lastSelectedIndex() = 0;
    virtual int firstSelectedCurrentIndex() = 0;
    virtual int selectedCount() = 0;
    virtual TimelineSegmentControl* selectedControl() = 0;
    // Without range the selection is cleared and the control takes the
    // select state; with range the selection extends to it.  Null clears.
    virtual void selectSegments(TimelineSegmentControl* control, bool select, bool range) = 0;
    // Row selected; inactive clears the segment selection.
    virtual void setActive(bool active) = 0;
    virtual bool rowSelected() = 0;
    virtual bool canFlipSelection() = 0;
    virtual void flipSelection() = 0;
    virtual void deleteSelectedControls() = 0;
    virtual void deleteControl(int i) = 0;
    virtual void deleteFrameRange(int from, int to) = 0;
    virtual void setControlStart(int i, int frame) = 0;
    virtual void setControlEnd(int i, int frame) = 0;
    virtual void insertControl(TimelineSegmentControl* control, int after) = 0;
    // A new control of the lane (not yet inserted).
    virtual TimelineSegmentControl* newSegmentControl(const qrRect& rect, const char* caption,
                                                      AnimTrackSegment* segment, int index, bool isPose) = 0;
    virtual qrRect controlRect(int frameStart, int frameEnd, int visibleStart, int visibleEnd, int start,
                               int end) = 0;
    virtual void layoutControls() = 0;
    virtual void redraw() = 0;
    virtual void update() = 0;
    virtual void setFocus() = 0;
};

class TimelineTrackList {
public:
    virtual ~TimelineTrackList() {}
    virtual int laneCount() = 0;
    // Lane i and its row and buttons; null out of range (owned by the list).
    virtual TimelineLane* lane(int i) = 0;
    virtual DimenAnimTrackRow* row(int i) = 0;
    virtual DimenTrackButton* visibilityButton(int i) = 0;
    virtual DimenTrackButton* soloButton(int i) = 0;
    virtual DimenTrackButton* lockButton(int i) = 0;
    // A lane for the track, appended last.
    virtual TimelineLane* addLane(AnimTrack* track) = 0;
    // Puts back the pose under the lane, then deletes the lane and its row.
    virtual void removeLane(int i) = 0;
    virtual void redraw() = 0;
    virtual void redrawLanes() = 0;
    virtual void setFrameRange(int visibleStart, int visibleEnd, int start, int end) = 0;
    virtual void layoutRows(int size) = 0;
    virtual TimelineRuler* timeRuler() = 0;
};
