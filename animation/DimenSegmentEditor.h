// Segment editing of a track manager's timeline window: deleting, flipping,
// scaling, closing up and inserting segments, recording what the user moved
// in the viewer into the pose under the time marker, the groups of the
// current segment, and the drags of segment controls within and across
// lanes with their snap frames.  Every operation does nothing, or answers
// null, -1 or false, without a window.  The manager owns one and forwards
// its segment operations to it.
#pragma once

#include <string>
#include <vector>

#include "core/qrqrArray.h"
#include "scene/SceneX.h"

class AnimTrack;
class DimenTrackManager;
class TimelineLane;
class TimelineSegmentControl;
class TimelineTrackList;
struct SegmentDragEvent;

class DimenSegmentEditor {
public:
    explicit DimenSegmentEditor(DimenTrackManager& manager);
    DimenSegmentEditor(const DimenSegmentEditor&) = delete;
    DimenSegmentEditor& operator=(const DimenSegmentEditor&) = delete;

    // New segments end before the scene's last frame while set (set at
    // construction, cleared by the track list).
    bool clampToFrameEnd() const { return clampToFrameEnd_; }
    void setClampToFrameEnd(bool flag) { clampToFrameEnd_ = flag; }

    // ---- Deleting, flipping and scaling ----
    void deleteSelectedSegments();
    // The first pose at or after from (past transitions) is applied at its start.
    void restorePoseAt(TimelineLane* lane, int from, int to);
    void deleteSelectedSegmentsOfLanes(TimelineLane* lane);
    void flipSelectedSegments();
    void scaleAllSegments(double factor);
    // Gaps closed, transitions fitted between their poses; true when anything changed.
    bool normalizeSegments();

    // ---- Inserting ----
    int insertTransition(TimelineLane* lane, int frameStart, int frameEnd, bool);
    // A pose (kind 0) or transition (1) with its control; 0, -1 when there is no room.
    int insertSegment(TimelineLane* lane, int kind, int frameStart, int frameEnd, int actionCode, bool refresh,
                      bool keepLabel);
    // 0 once a pose starts at frameStart, else 1.  With a neighbour (the index of a pose of the
    // lane's track before the insertion, -1 for none) the new pose is joined to the pose next to
    // it on the neighbour's side by a transition over the frames between them.
    int insertPose(TimelineLane* lane, int frameStart, int frameEnd, int neighbour, bool);
    // The pose a new pose from frame to lastFrame is joined to: the nearest pose before the frame
    // reached over transitions, else the nearest after it; -1 when there is none.
    static int poseNeighbour(AnimTrack* track, int frame, int lastFrame);

    // ---- Changes to segments ----
    // After segment index of the lane's track changed (every segment for -1):
    // the segment is marked for precomputation, the track brought up to date
    // and the lane's labels refreshed.
    void segmentChanged(TimelineLane* lane, int index);
    // The lane's segments within the frames go.
    void clearLane(TimelineLane* lane, int first, int last);
    // One edge of the lane's segment index moved, as the lane's own rules move it.
    void setSegmentStart(TimelineLane* lane, int index, int frame);
    void setSegmentEnd(TimelineLane* lane, int index, int frame);
    // What the user moved in the viewer into the pose under the time marker.
    void recordPoseAdjustment(bool cameraMoved, bool objectsMoved, bool allItems, const SceneItemList* items, bool,
                              bool warn);
    void upgradeSegmentsToVersion4(AnimTrack* track);

    // ---- Selection and labels ----
    void selectSegmentsOfSelectedObjects();
    void selectElementsOfCurrentSegment();
    void editSelectedSegmentLabel();

    // ---- Groups of the current segment ----
    // The element list lines of the segment of the lane's selected control
    // with the current flag (none without one): four state characters ('i'
    // inherited, 'a' animated, 'n' a group member, 's' selected, else
    // blanks), then the name.
    void groupStructureList(TimelineLane* lane, std::vector<std::string>* out);
    // The group lines of that list without their state characters.
    void groupLabels(TimelineLane* lane, std::vector<std::string>* out);
    // The objects join the group of the lane's current segment whose node is
    // group; the segment's elements follow and it is marked for
    // precomputation.  Nothing without such a segment or group.
    void addToGroup(TimelineLane* lane, SceneItem* group, const SceneItemList& objects);

    // ---- Snapping ----
    // The frames segment drags snap to: the frame (with includeFrame), the
    // globals' range, segment starts and the frame after each lane's end.
    void collectSnapFrames(int frame, bool includeFrame, bool excludeSelected, TimelineSegmentControl* dragged);
    const qrqrArray<int>& snapFrames() const { return snapFrames_; }
    // The nearest snap frame closer than the ruler's fiftieth, else frame.
    int snapFrame(int frame);

    // ---- Drags across lanes ----
    void beginSegmentDrag(SegmentDragEvent& event, TimelineSegmentControl* dragged);
    // A query pass finds the delta every lane can take, the apply pass moves them all by it.
    void dragSegments(SegmentDragEvent& event, TimelineSegmentControl* dragged, bool markAll);
    void endSegmentDrag(SegmentDragEvent& event, TimelineSegmentControl* dragged);

    // ---- A lane's run scaled or moved ----
    // Controls first..last of the lane scaled about the anchor (the right end
    // with fromLeft, else the left end) from the frames saved when the drag
    // began; the neighbour at the dragged edge follows.
    void scaleSelection(TimelineLane* lane, int first, int last, int anchor, double factor, bool fromLeft);
    // Controls first..last moved by delta, keeping their lengths and staying
    // clear of their neighbours, or, with neighboursFollow, stretching and
    // shrinking them.  With *query == kDragNoAnswer nothing moves and *query
    // receives the delta that would be used.  The delta used.
    int moveRun(TimelineLane* lane, int first, int last, int delta, bool neighboursFollow, int* query);

    // ---- One control's step of a drag ----
    // The start (dragStart) or end (dragEnd) edge of the control dragged.
    // frames is the change the pointer asks for since the press (snapped
    // here unless shift); with *delta == kDragNoAnswer nothing moves and
    // *delta receives the change the control allows, else the change in
    // *delta (held to what the lane allows) is applied to the frames saved
    // at the press.  The control alone, or with alt the lane's selected run
    // scaled about its far end; a neighbour (other frames) that is not free
    // (freeEdge false) follows the edge.  A target frame of 0 or more (delta
    // null) sets the edge to it.  The change used.
    int dragStart(TimelineSegmentControl* control, int savedStart, int savedEnd, int prevStart, int prevEnd,
                  bool freeEdge, int frames, int target, bool shift, bool alt, int* delta);
    int dragEnd(TimelineSegmentControl* control, int savedStart, int savedEnd, int nextStart, int nextEnd,
                bool freeEdge, int frames, int target, bool shift, bool alt, int* delta);
    // The run firstIndex..lastIndex of the control's lane moved as one;
    // touching neighbours stretch or shrink to keep touching.  In a copy drag
    // (the control's first drag flag) nothing holds the run back and every
    // control of the run is marked blocked while its frames are not free.
    int dragRun(TimelineSegmentControl* control, int firstIndex, int lastIndex, int frames, bool prevAdjacent,
                int prevStart, int prevEnd, bool nextAdjacent, int nextStart, int nextEnd, bool shift, int* delta);

    // ---- The copy a copy drag drops ----
    // A new segment of the control's kind over its segment's dragged frames
    // with a full copy of its content, and its control; the dragged segment
    // goes back to its saved frames.  0, -1 when the frames are not free.
    int dropSegmentCopy(TimelineLane* lane, TimelineSegmentControl* control, bool);
    // Whether frames start..end may be occupied in the lane: within the
    // window when one is given (a negative bound is open), else clear of
    // every control (selected ones only with includeSelected; a control in a
    // copy drag by its saved frames).
    static bool isRangeFree(TimelineLane* lane, int start, int end, int windowStart, int windowEnd,
                            bool includeSelected);

private:
    TimelineTrackList* trackList();
    // One body for both edges: fromLeft moves the run's start, else its end.
    int dragEdge(TimelineSegmentControl* control, bool fromLeft, int savedStart, int savedEnd, int otherStart,
                 int otherEnd, bool freeEdge, int frames, int target, bool shift, bool alt, int* delta);

    DimenTrackManager& manager_;
    bool clampToFrameEnd_ = true;
    qrqrArray<int> snapFrames_;
    // The lanes taking part in the segment drag under way, the pressed control's first.
    std::vector<TimelineLane*> dragLanes_;
};
