// The rows of a track manager's timeline window: the linked track list, the
// lanes built from the current scene's tracks and refreshed, the row
// buttons' states stored in the tracks, the selection of lanes and segment
// controls, and the lookups of lanes, rows and controls by index, control,
// object or key.  Every operation does nothing, or answers null, -1 or
// false, without a window; optional index outputs may be null.  The manager
// owns one and forwards its row operations to it.
#pragma once

#include "scene/SceneX.h"

class AnimTrack;
class DimenAnimTrackRow;
class DimenTrackManager;
class TimelineLane;
class TimelineSegmentControl;
class TimelineTrackList;

class DimenTrackRows {
public:
    explicit DimenTrackRows(DimenTrackManager& manager) : manager_(manager) {}
    DimenTrackRows(const DimenTrackRows&) = delete;
    DimenTrackRows& operator=(const DimenTrackRows&) = delete;

    // The window's track list (null unlinks); not owned.
    void setTrackList(TimelineTrackList* list) { trackList_ = list; }
    TimelineTrackList* trackList() { return trackList_; }

    // ---- Building and refreshing ----
    // After a scene was made or loaded: the lanes built again, the selected
    // objects and groups selected again.
    void rebuildAfterSceneChange(bool refreshList);
    // One lane per track of the current scene, with its buttons, row and
    // segment controls (lanes shown before are removed first).
    void rebuildLanes();
    // The lane (every lane when null), then every row, button and lane.
    void refreshWindow(TimelineLane* lane);
    // The globals' visible and whole frame ranges to the lane (to the list when null).  0.
    int updateTimeRange(TimelineLane* lane);
    // The frames of a control placed by the globals' ranges.
    void placeControl(TimelineLane* lane, TimelineSegmentControl* control);
    void refreshSegmentLabels();
    // Hides (or shows) the segment controls of the camera lane.
    void setSegmentControlsHidden(bool hidden);

    // ---- Row buttons ----
    // The code stored in the lane's track (visibility 0 shown, 1 hidden; solo
    // 0 on, 1 off, 2 ghost; lock 0 locked, 1 unlocked), then the objects'
    // hidden flags, the lane and the preview redrawn.  A code out of its
    // range, and lock 2 (set only by the composition camera), are not
    // stored.  0.
    int setTrackVisibility(TimelineLane* lane, int code);
    int setTrackSolo(TimelineLane* lane, int code);
    int setTrackLock(TimelineLane* lane, int code);
    // True while the camera lane's track is disabled (lock 2).
    bool cameraTrackDisabled();

    // ---- Selection ----
    // The lane alone, or the range from the lanes already selected to it,
    // becomes active; every other lane inactive.
    void selectLane(TimelineLane* lane, bool, bool extend);
    // Every segment of lane index (of every lane for -1) selected, all others not.
    void selectLaneSegments(int index);
    // A click on a segment control (null: only the current flags and the refresh).
    void refreshSegmentControls(TimelineSegmentControl* control, bool select, bool range, bool);
    // The controls of the lane (of every lane when null) neither selected nor current.
    void clearSegmentSelection(TimelineLane* lane);
    // The control step places after (before, for a negative step) the
    // lane's current one, skipping empty segments, is clicked.
    void selectAdjacentSegment(TimelineLane* lane, bool range, int step);
    // The lane of the scene's first selected item becomes the only active
    // one, with its segment at the current frame selected and current; with
    // no such lane every lane and segment is deselected.
    void syncToSelection();

    // ---- Lookups ----
    // Lane i, null out of range.
    TimelineLane* lane(int i);
    AnimTrack* laneTrack(int i);
    // The lane of the camera track, or null.
    TimelineLane* cameraLane();
    // The lane's index, searched from the end; -1 when absent.
    int laneIndex(TimelineLane* lane);
    TimelineLane* firstSelectedLane(int* index);
    TimelineLane* firstLaneWithSelectedSegment(int* laneIndex, int* segmentIndex);
    TimelineLane* firstLaneWithCurrentSegment(int* laneIndex, int* segmentIndex);
    TimelineSegmentControl* currentSelectedSegmentControl();
    TimelineLane* laneOfSegmentControl(TimelineSegmentControl* control, int* laneIndex);
    TimelineLane* laneOfObject(SceneItem* object, int* laneIndex);
    int rowIndex(DimenAnimTrackRow* row);
    // The row whose row, visibility, solo or lock button is the control.
    int rowIndexOfControl(const void* control);
    // The row whose header, visibility, solo or lock control carries the key.
    int rowIndexOfKey(int key);
    int laneIndexOfSegmentControl(TimelineSegmentControl* control, int* segmentIndex);
    // The smallest start and largest end over every control (-1, -1 when none).
    void segmentFrameExtent(int* first, int* last);
    // The first lane's selected control when that lane shows an object track
    // and has exactly one selected segment.
    TimelineSegmentControl* singleSelectedSegment();
    int firstSelectedLaneIndex();
    int lastSelectedLaneIndex();
    TimelineSegmentControl* segmentControlAt(TimelineLane* lane, int i);
    int selectedCount(TimelineLane* lane);
    int indexOfControl(TimelineLane* lane, TimelineSegmentControl* control);
    int firstSelectedIndex(TimelineLane* lane);
    int lastSelectedIndex(TimelineLane* lane);
    // The first control of any lane with its current flag set.
    TimelineSegmentControl* currentSegmentControl();
    // The only segment control of the first lane, when that lane is not
    // disabled (lock 2); null otherwise.
    TimelineSegmentControl* soleSegmentControl();
    // Whether the items may move to lane target (-1: a new object track):
    // they hold an object and the target is -1 or shows an object track.
    bool canMoveObjectsToTrack(int target, const SceneItemList& items);

private:
    // The code stored in the lane's track through store when it is 0 to lastCode.
    int storeTrackState(TimelineLane* lane, int code, int lastCode, void (AnimTrack::*store)(int));
    // The first row whose row control or visibility, solo or lock button matches.
    template <class Match>
    int rowIndexWhere(Match match);
    // The first lane in which indexIn finds a control (an index of 0 or more), with both indexes.
    template <class IndexIn>
    TimelineLane* firstLaneWith(int* laneIndex, int* segmentIndex, IndexIn indexIn);

    DimenTrackManager& manager_;
    TimelineTrackList* trackList_ = nullptr;
};
