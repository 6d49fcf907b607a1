// DimenTrackManager: the animation facade of one editor instance.
//
// The manager owns no animation data: the tracks are items of the current
// scene and the frame range, rate and motion-blur settings live in that
// scene's AnimGlobals.  It forwards the globals, moves the scene to a frame
// by letting every track evaluate itself, keeps the host composition
// camera's per-frame samples while the set-up window runs, answers questions
// about tracks and edits them.  The timeline window's rows, segment editing
// and presets are parts it owns (DimenTrackRows, DimenSegmentEditor,
// DimenTrackPresets), each holding its own state; the manager's functions
// for them forward.  It never holds a scene: every operation asks its
// services for the current one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation/DimenSegmentEditor.h"
#include "animation/DimenTrackPresets.h"
#include "animation/DimenTrackRows.h"
#include "core/Matrix4.h"
#include "core/Transform.h"
#include "core/qrqrArray.h"
#include "scene/SceneRecord.h"
#include "scene/SceneX.h"

class AnimGlobals;
class AnimTrack;
class AnimTrackSegment;
class Camera;
class DimenAnimTrackRow;
class TimelineSegmentControl;
class TimelineTrackList;
class TimelineLane;
class TrackPreset;
struct SegmentDragEvent;
class DimenTrackManagerServices;

// Called after each move to a frame while the render view shows background media.
typedef void (*TrackFrameCallback)(void* userData, int frame);

class DimenTrackManager : public SceneRecord {
public:
    // The services are not owned and must outlive the manager.
    explicit DimenTrackManager(DimenTrackManagerServices* services);
    ~DimenTrackManager() override;
    DimenTrackManager(const DimenTrackManager&) = delete;
    DimenTrackManager& operator=(const DimenTrackManager&) = delete;

    // The manager is never stored: writes nothing, no keywords.
    int write(SceneStream*) override { return 0; }
    Registry* keywordTable() override;
    const char* typeTag() override { return "DimenTrackManager"; }

    DimenTrackManagerServices* services() { return services_; }

    // ---- Animation globals of the current scene ----
    // Getters answer 0 (false) without a scene; setters store, set the
    // globals' modified flag and return 0.
    int frameStart();
    int setFrameStart(int frame);
    int frameEnd();
    int setFrameEnd(int frame);
    int currentFrame();
    int setCurrentFrame(int frame);
    int workFrameStart();
    int setWorkFrameStart(int frame);
    int workFrameEnd();
    int setWorkFrameEnd(int frame);
    int visibleFrameStart();
    int setVisibleFrameStart(int frame);
    int visibleFrameEnd();
    int setVisibleFrameEnd(int frame);
    double framesPerSecond();
    int setFramesPerSecond(double rate);
    bool displayAsFrames();
    int setDisplayAsFrames(bool flag);
    int parseTimeCode(const char* text);
    // out holds kTimeCodeCapacity characters.
    int formatTimeCode(int frames, char* out, bool forceFull);
    double parseSeconds(const char* text);
    int formatSeconds(double seconds, char* out, bool forceFull);
    int motionBlurPasses();
    int setMotionBlurPasses(int passes);
    double motionBlurShutter();
    int setMotionBlurShutter(double shutter);

    // ---- Frame evaluation ----
    // Every track of the current scene applies its segment at the frame;
    // camera tracks only with the camera online and no active samples.  The
    // frame is not stored.  0.
    int gotoFrame(double frame);
    // The frame of a rendered picture: every track first brings its marked
    // segments up to date, then applies its segment at the frame; camera
    // tracks are left alone when skipCameraTracks is set.  No samples, no
    // callback, nothing stored.  0.
    int evaluateTracks(double frame, bool skipCameraTracks);
    // Marks the segments of the lane's track (of every track when null) for
    // precomputation; see the source for the rules.
    void invalidateTracks(TimelineLane* lane);
    void invalidateLaneTrack(AnimTrack* track, int index);
    void dissolveEmptyGroups();
    // The largest end frame of the lanes' last segments, never below frameEnd.
    int animationEnd();
    // After segment index of the lane's track changed (every segment for -1):
    // the segment is marked for precomputation, the track brought up to date
    // and the lane's labels refreshed.
    void segmentChanged(TimelineLane* lane, int index) { segments_->segmentChanged(lane, index); }

    // ---- Host camera samples ----
    // Empties the samples and clears the active flag; true.
    bool clearCameraSamples();
    void setCameraSamplesActive(bool active) { cameraSamplesActive_ = active; }
    bool cameraSamplesActive() const { return cameraSamplesActive_; }
    void setCameraSampleFormat(int width, int height, double pixelAspect);
    // Appends the camera's field of view and transform matrix.
    void addCameraSample(Camera* camera);
    int cameraSampleCount() const { return sampleMatrix_.count(); }
    double sampleFieldOfView(int i) const { return sampleFieldOfView_.item(i); }
    const Matrix4& sampleMatrix(int i) const { return sampleMatrix_.item(i); }
    int sampleWidth() const { return sampleWidth_; }
    int sampleHeight() const { return sampleHeight_; }
    double samplePixelAspect() const { return samplePixelAspect_; }
    // Places the camera from sample frame; nothing out of range.
    void applyCameraSample(int frame, Camera* camera);
    // Null clears.
    void setFrameCallback(TrackFrameCallback callback, void* userData);

    // ---- Track queries ----
    // The tracks of the current scene in order (a new list of scene items).
    SceneItemList allTracks();
    // The first track holding the object, with its index; null and -1 otherwise.
    AnimTrack* trackOfObject(SceneItem* object, int* index);
    int trackVisOf(SceneItem* object);
    int trackSoloOf(SceneItem* object);
    int trackLockOf(SceneItem* object);
    int laneLock(TimelineLane* lane);
    // True when a track has solo "on" or "ghost"; *ghost when one has "ghost".
    bool soloState(bool* ghost);
    // The animation's hidden flag of every object from the tracks' states.
    void applyTrackVisibility();
    bool isObjectShown(SceneItem* object);
    bool isObjectShownWithoutGhost(SceneItem* object);
    bool isObjectAnimated(SceneItem* object);
    bool hasPoseAdjustments();
    bool posesAdjustObjects(const SceneItemList& items);
    bool trackHasTextObject(AnimTrack* track);
    void setObjectTransformInPoses(SceneItem* object, const Transform& transform, bool resetOrders,
                                   bool markElement);

    // ---- Timeline window rows (see DimenTrackRows) ----
    // Links the window (null unlinks); not owned.
    void setTrackList(TimelineTrackList* list) { rows_->setTrackList(list); }
    TimelineTrackList* trackList() { return rows_->trackList(); }
    DimenTrackRows& rows() { return *rows_; }
    // Lane i, null out of range or without a window.
    TimelineLane* track(int i) { return rows_->lane(i); }
    AnimTrack* laneTrack(int i) { return rows_->laneTrack(i); }
    TimelineLane* cameraLane() { return rows_->cameraLane(); }
    int setTrackVisibility(TimelineLane* lane, int code) { return rows_->setTrackVisibility(lane, code); }
    int setTrackSolo(TimelineLane* lane, int code) { return rows_->setTrackSolo(lane, code); }
    int setTrackLock(TimelineLane* lane, int code) { return rows_->setTrackLock(lane, code); }
    bool cameraTrackDisabled() { return rows_->cameraTrackDisabled(); }
    // New segments end before the scene's last frame while set (set at
    // construction, cleared by the track list).
    bool clampToFrameEnd() const { return segments_->clampToFrameEnd(); }
    void setClampToFrameEnd(bool flag) { segments_->setClampToFrameEnd(flag); }
    int laneIndex(TimelineLane* lane) { return rows_->laneIndex(lane); }

    // Every operation below does nothing, or answers null, -1 or false,
    // without a window.  Optional index outputs may be null.

    void rebuildAfterSceneChange(bool refreshList) { rows_->rebuildAfterSceneChange(refreshList); }
    void rebuildLanes() { rows_->rebuildLanes(); }
    void refreshWindow(TimelineLane* lane) { rows_->refreshWindow(lane); }
    int updateTimeRange(TimelineLane* lane) { return rows_->updateTimeRange(lane); }
    void refreshSegmentLabels() { rows_->refreshSegmentLabels(); }
    void setSegmentControlsHidden(bool hidden) { rows_->setSegmentControlsHidden(hidden); }
    void selectLane(TimelineLane* lane, bool flag, bool extend) { rows_->selectLane(lane, flag, extend); }
    void selectLaneSegments(int index) { rows_->selectLaneSegments(index); }
    void refreshSegmentControls(TimelineSegmentControl* control, bool select, bool range, bool flag)
    {
        rows_->refreshSegmentControls(control, select, range, flag);
    }
    void clearSegmentSelection(TimelineLane* lane) { rows_->clearSegmentSelection(lane); }
    void selectNextSegment(TimelineLane* lane, bool range) { rows_->selectAdjacentSegment(lane, range, 1); }
    void selectPreviousSegment(TimelineLane* lane, bool range) { rows_->selectAdjacentSegment(lane, range, -1); }
    void syncToSelection() { rows_->syncToSelection(); }
    TimelineLane* firstSelectedLane(int* index) { return rows_->firstSelectedLane(index); }
    TimelineLane* firstLaneWithSelectedSegment(int* laneIndex, int* segmentIndex)
    {
        return rows_->firstLaneWithSelectedSegment(laneIndex, segmentIndex);
    }
    TimelineLane* firstLaneWithCurrentSegment(int* laneIndex, int* segmentIndex)
    {
        return rows_->firstLaneWithCurrentSegment(laneIndex, segmentIndex);
    }
    TimelineSegmentControl* currentSelectedSegmentControl() { return rows_->currentSelectedSegmentControl(); }
    TimelineLane* laneOfSegmentControl(TimelineSegmentControl* control, int* laneIndex)
    {
        return rows_->laneOfSegmentControl(control, laneIndex);
    }
    TimelineLane* laneOfObject(SceneItem* object, int* laneIndex)
    {
        return rows_->laneOfObject(object, laneIndex);
    }
    int rowIndex(DimenAnimTrackRow* row) { return rows_->rowIndex(row); }
    int rowIndexOfControl(const void* control) { return rows_->rowIndexOfControl(control); }
    int rowIndexOfKey(int key) { return rows_->rowIndexOfKey(key); }
    int laneIndexOfSegmentControl(TimelineSegmentControl* control, int* segmentIndex)
    {
        return rows_->laneIndexOfSegmentControl(control, segmentIndex);
    }
    void segmentFrameExtent(int* first, int* last) { rows_->segmentFrameExtent(first, last); }
    TimelineSegmentControl* singleSelectedSegment() { return rows_->singleSelectedSegment(); }
    int firstSelectedLaneIndex(bool) { return rows_->firstSelectedLaneIndex(); }
    int lastSelectedLaneIndex(bool) { return rows_->lastSelectedLaneIndex(); }
    TimelineSegmentControl* segmentControlAt(TimelineLane* lane, int i)
    {
        return rows_->segmentControlAt(lane, i);
    }
    int selectedCount(TimelineLane* lane) { return rows_->selectedCount(lane); }
    int indexOfControl(TimelineLane* lane, TimelineSegmentControl* control)
    {
        return rows_->indexOfControl(lane, control);
    }
    int firstSelectedIndex(TimelineLane* lane) { return rows_->firstSelectedIndex(lane); }
    int lastSelectedIndex(TimelineLane* lane) { return rows_->lastSelectedIndex(lane); }
    TimelineSegmentControl* currentSegmentControl() { return rows_->currentSegmentControl(); }
    TimelineSegmentControl* soleSegmentControl() { return rows_->soleSegmentControl(); }
    bool canMoveObjectsToTrack(int target, const SceneItemList& items)
    {
        return rows_->canMoveObjectsToTrack(target, items);
    }

    // ---- Segment editing (see DimenSegmentEditor) ----
    DimenSegmentEditor& segmentEditor() { return *segments_; }
    void groupStructureList(TimelineLane* lane, std::vector<std::string>* out)
    {
        segments_->groupStructureList(lane, out);
    }
    void groupLabels(TimelineLane* lane, std::vector<std::string>* out) { segments_->groupLabels(lane, out); }
    void addToGroup(TimelineLane* lane, SceneItem* group, const SceneItemList& objects)
    {
        segments_->addToGroup(lane, group, objects);
    }
    void clearLane(TimelineLane* lane, int first, int last) { segments_->clearLane(lane, first, last); }
    void setSegmentStart(TimelineLane* lane, int index, int frame)
    {
        segments_->setSegmentStart(lane, index, frame);
    }
    void setSegmentEnd(TimelineLane* lane, int index, int frame) { segments_->setSegmentEnd(lane, index, frame); }
    void collectSnapFrames(int frame, bool includeFrame, bool excludeSelected, TimelineSegmentControl* dragged)
    {
        segments_->collectSnapFrames(frame, includeFrame, excludeSelected, dragged);
    }
    const qrqrArray<int>& snapFrames() const { return segments_->snapFrames(); }
    int snapFrame(int frame) { return segments_->snapFrame(frame); }
    void beginSegmentDrag(SegmentDragEvent& event, TimelineSegmentControl* dragged)
    {
        segments_->beginSegmentDrag(event, dragged);
    }
    void dragSegments(SegmentDragEvent& event, TimelineSegmentControl* dragged, bool markAll)
    {
        segments_->dragSegments(event, dragged, markAll);
    }
    void endSegmentDrag(SegmentDragEvent& event, TimelineSegmentControl* dragged)
    {
        segments_->endSegmentDrag(event, dragged);
    }
    void scaleSelectionFromLeft(TimelineLane* lane, int first, int last, int anchor, double factor)
    {
        segments_->scaleSelection(lane, first, last, anchor, factor, true);
    }
    void scaleSelectionFromRight(TimelineLane* lane, int first, int last, int anchor, double factor)
    {
        segments_->scaleSelection(lane, first, last, anchor, factor, false);
    }
    int moveSelection(TimelineLane* lane, int first, int last, int delta, bool neighboursFollow, int* query)
    {
        return segments_->moveRun(lane, first, last, delta, neighboursFollow, query);
    }
    int scaleSelectionFromLeft(TimelineSegmentControl* control, int savedStart, int savedEnd, int prevStart,
                               int prevEnd, bool freeEdge, int frames, int target, bool shift, bool alt,
                               int* delta)
    {
        return segments_->dragStart(control, savedStart, savedEnd, prevStart, prevEnd, freeEdge, frames, target,
                                    shift, alt, delta);
    }
    int scaleSelectionFromRight(TimelineSegmentControl* control, int savedStart, int savedEnd, int nextStart,
                                int nextEnd, bool freeEdge, int frames, int target, bool shift, bool alt,
                                int* delta)
    {
        return segments_->dragEnd(control, savedStart, savedEnd, nextStart, nextEnd, freeEdge, frames, target,
                                  shift, alt, delta);
    }
    int moveSelection(TimelineSegmentControl* control, int firstIndex, int lastIndex, int frames,
                      bool prevAdjacent, int prevStart, int prevEnd, bool nextAdjacent, int nextStart, int nextEnd,
                      bool shift, int* delta)
    {
        return segments_->dragRun(control, firstIndex, lastIndex, frames, prevAdjacent, prevStart, prevEnd,
                                  nextAdjacent, nextStart, nextEnd, shift, delta);
    }
    int dropSegmentCopy(TimelineLane* lane, TimelineSegmentControl* control, bool flag)
    {
        return segments_->dropSegmentCopy(lane, control, flag);
    }
    static bool isRangeFree(TimelineLane* lane, int start, int end, int windowStart, int windowEnd,
                            bool includeSelected)
    {
        return DimenSegmentEditor::isRangeFree(lane, start, end, windowStart, windowEnd, includeSelected);
    }
    void deleteSelectedSegments() { segments_->deleteSelectedSegments(); }
    void restorePoseAt(TimelineLane* lane, int from, int to) { segments_->restorePoseAt(lane, from, to); }
    void deleteSelectedSegmentsOfLanes(TimelineLane* lane) { segments_->deleteSelectedSegmentsOfLanes(lane); }
    void flipSelectedSegments() { segments_->flipSelectedSegments(); }
    void scaleAllSegments(double factor) { segments_->scaleAllSegments(factor); }
    bool normalizeSegments() { return segments_->normalizeSegments(); }
    int insertTransition(TimelineLane* lane, int frameStart, int frameEnd, bool flag)
    {
        return segments_->insertTransition(lane, frameStart, frameEnd, flag);
    }
    int insertSegment(TimelineLane* lane, int kind, int frameStart, int frameEnd, int actionCode, bool refresh,
                      bool keepLabel)
    {
        return segments_->insertSegment(lane, kind, frameStart, frameEnd, actionCode, refresh, keepLabel);
    }
    int insertPose(TimelineLane* lane, int frameStart, int frameEnd, int neighbour, bool flag)
    {
        return segments_->insertPose(lane, frameStart, frameEnd, neighbour, flag);
    }
    static int poseNeighbour(AnimTrack* track, int frame, int lastFrame)
    {
        return DimenSegmentEditor::poseNeighbour(track, frame, lastFrame);
    }
    void recordPoseAdjustment(bool cameraMoved, bool objectsMoved, bool allItems, const SceneItemList* items,
                              bool flag, bool warn)
    {
        segments_->recordPoseAdjustment(cameraMoved, objectsMoved, allItems, items, flag, warn);
    }
    void upgradeSegmentsToVersion4(AnimTrack* track) { segments_->upgradeSegmentsToVersion4(track); }
    void selectSegmentsOfSelectedObjects() { segments_->selectSegmentsOfSelectedObjects(); }
    void selectElementsOfCurrentSegment() { segments_->selectElementsOfCurrentSegment(); }
    void editSelectedSegmentLabel() { segments_->editSelectedSegmentLabel(); }

    // ---- Tracks (editing) ----
    // Makes a track of the type (create) or finds the track of that name and
    // shows it in a new lane (without a window the track keeps the items).  0.
    int addTrack(const char* name, const SceneItemList& items, int type, bool create, bool selectLane, bool, bool);
    // The objects (groups stand for their children) leave every lane's track.
    void releaseObjects(const SceneItemList& items, bool);
    // An "Object Track" of the objects no lane (no track, without a window) shows.
    void createDefaultObjectTrack();
    void createObjectTrackForAllObjects(int, bool flag);
    // Adds the objects to the track of lane laneIndex (without a window: the
    // scene's track of that index), after (before) the anchor, or to a new
    // "Object Track" for a negative index.  0.
    int addObjectsToTrack(int laneIndex, const SceneItemList& objects, SceneItem* after, bool before);
    // Copies of the selected object tracks' objects with a track taking over
    // the segments; other selected tracks are refused with a message.
    void duplicateSelectedTracks();
    // The selected tracks with their objects (lane null), or the lane's track
    // alone; with confirm one question first.
    void deleteTracks(TimelineLane* lane, bool, bool confirm);
    // Object tracks none of whose objects exists any more go.
    void removeEmptyObjectTrack(bool confirm);
    // The tracks the lanes show, in lane order (a new list).
    SceneItemList selectedTrackObjects();
    void selectObjectsOfSelectedLanes(SceneItem* item);
    void selectTrackObjects(AnimTrack* track, bool additive);
    void deselectTrackObjects(AnimTrack* track);
    // By lane, then by the index in the scene's object list.
    void sortItemsByTrackOrder(SceneItemList& items);
    bool itemsShareOneTrack(const SceneItemList& items, SceneItem* reference);

    // The items with each group replaced by its direct children; nulls dropped.
    static SceneItemList expandGroups(SceneX* scene, const SceneItemList& items);

    // ---- Presets (see DimenTrackPresets) ----
    static bool isPresetName(const char* name) { return DimenTrackPresets::isPresetName(name); }
    // Of the lane, or of the first selected lane.
    int saveTrackPreset(const char* name, const char* folder)
    {
        return presets_->saveTrackPreset(name, folder, firstSelectedLane(nullptr), true);
    }
    int saveTrackPreset(const char* name, const char* folder, TimelineLane* lane, bool allSegments)
    {
        return presets_->saveTrackPreset(name, folder, lane, allSegments);
    }
    // Into the lane, or into the first selected lane unscaled.
    int loadTrackPreset(const char* name, const char* folder)
    {
        return presets_->loadTrackPreset(name, folder, firstSelectedLane(nullptr), 1.0, false);
    }
    int loadTrackPreset(const char* name, const char* folder, TimelineLane* lane, double factor, bool takeOffline)
    {
        return presets_->loadTrackPreset(name, folder, lane, factor, takeOffline);
    }
    // Callers that empty the lane first do so between the two, after a good read.
    int readTrackPreset(const char* name, const char* folder, TrackPreset* out)
    {
        return presets_->readTrackPreset(name, folder, out);
    }
    void applyTrackPreset(TrackPreset& preset, TimelineLane* lane, double factor, bool takeOffline)
    {
        presets_->applyTrackPreset(preset, lane, factor, takeOffline);
    }
    void mergeLoadedTrack(AnimTrack* loaded, TimelineLane* lane, double factor)
    {
        presets_->mergeLoadedTrack(loaded, lane, factor);
    }
    int loadPosePreset(TimelineLane* lane, const char* name)
    {
        return presets_->loadSegmentPreset(lane, name, DimenTrackPresets::kPosePreset);
    }
    int loadPoseActionPreset(TimelineLane* lane, const char* name)
    {
        return presets_->loadSegmentPreset(lane, name, DimenTrackPresets::kPoseActionPreset);
    }
    int loadTransitionPreset(TimelineLane* lane, const char* name)
    {
        return presets_->loadSegmentPreset(lane, name, DimenTrackPresets::kTransitionPreset);
    }
    int loadPathActionPreset(TimelineLane* lane, const char* name)
    {
        return presets_->loadSegmentPreset(lane, name, DimenTrackPresets::kPathActionPreset);
    }
    int savePosePreset(TimelineLane* lane, const char* name)
    {
        return presets_->saveSegmentPreset(lane, name, DimenTrackPresets::kPosePreset);
    }
    int savePoseActionPreset(TimelineLane* lane, const char* name)
    {
        return presets_->saveSegmentPreset(lane, name, DimenTrackPresets::kPoseActionPreset);
    }
    int saveTransitionPreset(TimelineLane* lane, const char* name)
    {
        return presets_->saveSegmentPreset(lane, name, DimenTrackPresets::kTransitionPreset);
    }
    int savePathActionPreset(TimelineLane* lane, const char* name)
    {
        return presets_->saveSegmentPreset(lane, name, DimenTrackPresets::kPathActionPreset);
    }
    int renamePreset(const char* folder, const char* oldName, const char* newName)
    {
        return presets_->renamePreset(folder, oldName, newName);
    }
    int deletePreset(const char* folder, const char* name, bool flag)
    {
        return presets_->deletePreset(folder, name, flag);
    }
    void listPresets(const char* category, std::vector<std::string>* out) { presets_->listPresets(category, out); }
    DimenTrackPresets& presets() { return *presets_; }

    // The current scene, or null.
    SceneX* scene();
    // The track shown in a new lane (kept by the track without a window) with the items.
    int addTrackFor(AnimTrack* track, const SceneItemList& items, bool selectLane);
    // The frames of a control placed by the globals' ranges.
    void placeControl(TimelineLane* lane, TimelineSegmentControl* control) { rows_->placeControl(lane, control); }

protected:
    AnimGlobals* globals();

    DimenTrackManagerServices* services_;
    std::unique_ptr<DimenTrackRows> rows_;
    std::unique_ptr<DimenSegmentEditor> segments_;
    std::unique_ptr<DimenTrackPresets> presets_;
    bool cameraSamplesActive_ = false;
    int sampleWidth_ = 0;
    int sampleHeight_ = 0;
    double samplePixelAspect_ = 1.0;
    qrqrArray<double> sampleFieldOfView_;
    qrqrArray<Matrix4> sampleMatrix_;
    TrackFrameCallback frameCallback_ = nullptr;
    void* frameCallbackData_ = nullptr;
};
