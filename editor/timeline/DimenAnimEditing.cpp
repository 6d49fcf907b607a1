// The animation window's commands that change tracks and segments: the
// Track Commands menu, adding poses and transitions, the segment Start and
// End fields, Set As Starting Position and Reverse Arch Direction; and the
// steps the pose and transition panels share after they edit segments.
#include <algorithm>

#include "animation/AnimPose.h"
#include "animation/AnimTrack.h"
#include "animation/AnimTrackSegment.h"
#include "animation/AnimTransition.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "document/ObjectManager.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
#include "scene/AnimGlobals.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrEditField.h"

namespace {

// Track Commands.
const int kAddCameraTrack = 10032;
const int kNewObjectTrack = 10035;
const int kDuplicateTracks = 10036;
const int kResetTracks = 10037;
const int kDeleteTracks = 10038;
const int kAllTracks = 10039;
const int kFlipSegments = 10040;
// A row number is added to this base: 11003 means track 3, and 11000 to 11999 belong to the
// command.
const int kMoveToTrackFirst = 11000;
// Works like the base above: 12002 selects the segments of lane 2.
const int kSelectSegmentsFirst = 12000;
const int kRowValueRange = 1000;
// The value of Add Object Pose posted by the preset commands.
const int kPosePostedByPresets = 5;
const int kSegmentStart = 10067;
const int kSegmentEnd = 10069;

const char* const kOneCameraTrack = "Only one camera track is allowed.";
const char* const kSelectObjects = "First select some objects, then use this command.";
const char* const kSelectTrack = "First select a track, then use this command.";
const char* const kNoPoseHere = "You cannot place a pose here.";
const char* const kSelectPose = "Please select a Pose and try again.";
const char* const kSelectTransition =
    "Please select a Transition and some objects associated with that Transition.";

bool IsTransition(AnimTrackSegment* s)
{
    // Null counts as no transition, so the result of a failed lookup can be passed straight in.
    return s && s->segmentType() == 1;
}

SceneItemList SceneSelection(SceneX* scene)
{
    // The items are copied into a list of their own, so a caller can clear the scene's selection
    // and still walk the old one. A null scene gives an empty list.
    SceneItemList items(0, 10);
    for (int i = 0; scene && i < scene->selectionCount(); ++i)
        items.append(scene->selectedItem(i));
    return items;
}

// Every segment of the lanes whose rows are selected selected, and back to
// its default settings (the frames, elements and start positions kept).
void ResetSelectedTracks(DimenTrackManager* manager)
{
    TimelineTrackList* list = manager->trackList();
    for (int i = 0; list && i < list->laneCount(); ++i) {
        TimelineLane* lane = list->lane(i);
        // Lanes without a selected row or without a track are left exactly as they are.
        if (!lane || !lane->rowSelected() || !lane->track())
            continue;
        for (int k = 0; k < lane->controlCount(); ++k) {
            TimelineSegmentControl* c = lane->segmentControl(k);
            c->setSelected(true);
            AnimTrackSegment* s = c->segment();
            // A cast of a null segment gives null, so a control without a segment is selected but
            // nothing is reset for it.
            if (auto* pose = dynamic_cast<AnimPose*>(s)) {
                pose->resetLayout();
                pose->resetAction();
                pose->resetTweaks();
            } else if (auto* transition = dynamic_cast<AnimTransition*>(s)) {
                transition->resetToDefaults();
            }
            if (s)
                s->setNeedsRecompute(true);
        }
        // Reported once for each lane, after all its segments are reset; the index -1 names no
        // single segment.
        manager->segmentChanged(lane, -1);
    }
}

}  // namespace

// ---- Track Commands ------------------------------------------------------------------------

void DimenAnimWindow::trackCommand(int value)
{
    if (!manager_)
        return;
    SceneX* scene = manager_->services()->currentScene();
    if (value == kAddCameraTrack) {
        recordTracksUndo();
        SceneItemList tracks = manager_->selectedTrackObjects();
        bool hasCamera = false;
        for (int i = 0; i < tracks.count(); ++i)
            hasCamera = hasCamera ||
                        static_cast<AnimTrack*>(tracks.item(i))->trackType() == AnimTrack::CameraTrack;
        if (hasCamera) {
            ShowMessage(kOneCameraTrack);
        } else {
            // The list holds the scene's first camera, or nothing if the scene has none; the track
            // is added in both cases.
            SceneItemList cameras(0, 1);
            if (scene && scene->cameraCount() > 0)
                cameras.append(scene->camera(0));
            manager_->addTrack("Camera Track", cameras, AnimTrack::CameraTrack, true, true, true, false);
        }
    } else if (value == kNewObjectTrack ||
               (value >= kMoveToTrackFirst && value < kMoveToTrackFirst + kRowValueRange)) {
        if (!scene || scene->selectionCount() == 0) {
            ShowMessage(kSelectObjects);
        } else {
            recordTracksUndo();
            SceneItemList expanded(0, 10);
            // Groups are expanded once, up front, so that the check, the release and the adding
            // all work on the same list of objects.
            DimenObjectManager::expandGroups(expanded, SceneSelection(scene));
            // A target of -1 asks for a new track; otherwise the value carries the row, so 11003
            // gives 3.
            const int target = value == kNewObjectTrack ? -1 : value - kMoveToTrackFirst;
            // Decided before anything moves: a refused move leaves the objects on their tracks.
            if (manager_->canMoveObjectsToTrack(target, expanded)) {
                manager_->releaseObjects(expanded, true);
                // Cleared before the loop below, because toggleSelect() would deselect any object
                // that was still selected.
                scene->clearSelection();
                manager_->addObjectsToTrack(target, expanded, nullptr, true);
                // Empty tracks go last. Removing one before the objects are added could shift the
                // rows that target counts.
                manager_->removeEmptyObjectTrack(true);
                for (int i = 0; i < expanded.count(); ++i)
                    scene->toggleSelect(expanded.item(i));
            }
        }
    } else if (value == kDuplicateTracks) {
        recordTracksUndo();
        manager_->duplicateSelectedTracks();
    } else if (value == kResetTracks) {
        recordTracksUndo();
        ResetSelectedTracks(manager_);
    } else if (value == kDeleteTracks) {
        recordTracksUndo();
        manager_->deleteTracks(nullptr, false, true);
    } else if (value == kAllTracks ||
               (value >= kSelectSegmentsFirst && value < kSelectSegmentsFirst + kRowValueRange)) {
        recordTracksUndo();
        // Here -1 stands for all lanes.
        manager_->selectLaneSegments(value == kAllTracks ? -1 : value - kSelectSegmentsFirst);
    } else if (value == kFlipSegments) {
        recordTracksUndo();
        manager_->flipSelectedSegments();
    } else {
        // An unknown value changes nothing, so the tracks are not redrawn and the menu is not
        // rebuilt.
        return;
    }
    manager_->invalidateTracks(nullptr);
    setCurrentFrame(manager_->currentFrame(), false);
    // The menu is rebuilt after the command has finished, when the tracks have their final number
    // and order.
    rebuildTrackCommandsMenu();
}

// ---- Poses and transitions -----------------------------------------------------------------

void DimenAnimWindow::addPose(int value)
{
    if (!manager_)
        return;
    // Other values add the pose without recording an undo step here.
    if (value == 0 || value == kPosePostedByPresets)
        recordTracksUndo();
    TimelineLane* lane = manager_->firstSelectedLane(nullptr);
    AnimTrack* track = lane ? lane->track() : nullptr;
    if (!track) {
        ShowMessage(kSelectTrack);
        return;
    }
    // At 30 frames a second with the current frame 10, the object pose ends at int(10 + 30 + 0.5 -
    // 1) = 39. Frames 10 to 39 are 30 frames, because both ends belong to a segment.
    const double fps = rate();
    const bool camera = track->trackType() == AnimTrack::CameraTrack;
    const int f = trackList_->ruler()->currentFrame();
    // One second of frames on object tracks, one frame on camera tracks.
    int e = camera ? f : static_cast<int>(f + fps + 0.5 - 1);
    // The manager's frameEnd() is used as the frame after the last one, so a pose may reach
    // frameEnd() - 1 at most.
    if (manager_->clampToFrameEnd())
        e = std::min(e, manager_->frameEnd() - 1);
    int prevIndex = -1;
    // The search looks from f - 1, so the segment it finds need not reach f; prevCovers tests that
    // separately, with both ends counted in.
    AnimTrackSegment* prev = track->findSegment(f - 1, true, &prevIndex, nullptr);
    const bool prevCovers = prev && prev->frameStart() <= f && f <= prev->frameEnd();
    // A pose may not start inside another pose. Inside a transition it may, and the branch below
    // makes room for it.
    if (prevCovers && !IsTransition(prev)) {
        ShowMessage(kNoPoseHere);
        return;
    }
    // The pose the new one is joined to by a transition.
    const int neighbour = DimenTrackManager::poseNeighbour(track, f, e);
    if (prevCovers) {
        // A pose inside a transition splits it: the transition's first part
        // keeps its first frame, the second part its last frame, and the pose
        // between them shares a frame with neither.
        const int first = prev->frameStart(), last = prev->frameEnd();
        // Three frames is the least that can be split: one for the first part, one for the pose
        // and one for the second part.
        if (last - first + 1 < 3) {
            ShowMessage(kNoPoseHere);
            return;
        }
        // Keeps one transition frame on each side of the pose. In a transition from 10 to 30, a
        // current frame of 10 gives p = 11, 20 stays 20, and 30 gives 29.
        const int p = std::min(f <= first ? f + 1 : f, last - 1);
        const int cap = track->trackType() == AnimTrack::ObjectTrack ? static_cast<int>(p + fps + 1) : p + 1;
        // The pose ends at its wanted end e, limited by the cap and by the frame kept for the
        // second part. At 30 frames a second and p = 20, a transition from 10 to 100 gives
        // min(min(99, 51), max(49, 20)) = 49, so the parts are 10 to 19, 20 to 49 and 50 to 100.
        // The max() matters when p was moved past e: a camera pose asked for at frame 10 has e =
        // 10 but p = 11.
        const int poseEnd = std::min(std::min(last - 1, cap), std::max(e, p));
        // The old transition is shortened before anything is inserted, so that the frames from p
        // on are free. Its old end is still held in last.
        prev->setFrameEnd(p - 1);
        prev->setNeedsRecompute(true);
        // Zero means that the second part was inserted; insertPose() below reports in the same
        // way.
        if (manager_->insertTransition(lane, poseEnd + 1, last, false) == 0) {
            int copyIndex = -1;
            // insertTransition() returns a status and not the segment, so the second part is
            // looked up by its last frame. The test below makes sure that it is a transition and
            // not the shortened first part.
            AnimTrackSegment* copy = track->segmentAtFrame(last, &copyIndex);
            if (copy && copy != prev && IsTransition(copy)) {
                copy->copy(1, prev);
                copy->setDescription(prev->description());
                // The frames are set after copy(), so the second part spans poseEnd + 1 to last
                // whatever the copy brought over from prev.
                copy->setFrameStart(poseEnd + 1);
                copy->setFrameEnd(last);
                copy->setNeedsRecompute(true);
            }
        }
        // The time moves to p, which can differ from the frame the user stood on, before the pose
        // is inserted there.
        setCurrentFrame(p, false);
        if (manager_->insertPose(lane, p, poseEnd, neighbour, true) != 0)
            ShowMessage(kNoPoseHere);
        // Normalized only when both parts and the pose are in the track, and before the window is
        // refreshed from them.
        manager_->normalizeSegments();
        manager_->refreshWindow(nullptr);
        manager_->invalidateTracks(lane);
    } else {
        // No segment found by the search covers f, so the pose takes f to e without a split.
        manager_->insertPose(lane, f, e, neighbour, true);
        manager_->normalizeSegments();
        // A pose posted by the presets skips both this refresh and the frame update at the end.
        if (value != kPosePostedByPresets)
            manager_->refreshWindow(nullptr);
    }
    if (value != kPosePostedByPresets)
        setCurrentFrame(trackList_->ruler()->currentFrame(), false);
}

void DimenAnimWindow::addTransition()
{
    if (!manager_)
        return;
    TimelineLane* lane = manager_->firstSelectedLane(nullptr);
    AnimTrack* track = lane ? lane->track() : nullptr;
    if (!track) {
        SceneX* scene = manager_->services()->currentScene();
        // The message appears only if nothing is selected in the scene; with objects selected the
        // command ends silently.
        if (!scene || scene->selectionCount() == 0)
            ShowMessage(kSelectTrack);
        return;
    }
    const int f = manager_->currentFrame();
    AnimTrackSegment* prev = track->findSegment(f - 1, true, nullptr, nullptr);
    AnimTrackSegment* next = track->findSegment(f, false, nullptr, nullptr);
    // The transition fills the gap between two different segments: if one ends at 20 and the next
    // starts at 31, it gets 21 to 30. When both searches return the same segment, there is no gap
    // at the current frame.
    if (prev && next && prev != next) {
        manager_->insertTransition(lane, prev->frameEnd() + 1, next->frameStart() - 1, false);
        manager_->invalidateTracks(lane);
        manager_->refreshWindow(nullptr);
    }
}

// ---- Starting position and arch direction --------------------------------------------------

void DimenAnimWindow::setStartingPosition()
{
    if (!manager_)
        return;
    recordTracksUndo();
    int index = -1;
    TimelineLane* lane = manager_->firstLaneWithCurrentSegment(nullptr, &index);
    // Without a lane that has a current segment, a sole segment control is used instead and looked
    // up in the first lane.
    if (!lane) {
        TimelineSegmentControl* sole = manager_->soleSegmentControl();
        lane = sole ? manager_->track(0) : nullptr;
        index = sole ? manager_->indexOfControl(lane, sole) : -1;
    }
    AnimTrack* track = lane ? lane->track() : nullptr;
    // The cast also turns away transitions, which then get the same message as no segment at all.
    AnimPose* pose = track && index >= 0 ? dynamic_cast<AnimPose*>(track->segment(index)) : nullptr;
    if (!pose) {
        ShowMessage(kSelectPose);
        return;
    }
    // The start is captured while the action and tweaks are still in place; only then are they
    // reset.
    pose->captureStart();
    pose->resetAction();
    pose->resetTweaks();
    // The panel is filled after the resets, so that it shows the values the pose now has.
    showPose(pose);
    manager_->segmentChanged(lane, index);
    setCurrentFrame(trackList_->ruler()->currentFrame(), true);
    requestPreviewRedraw();
}

void DimenAnimWindow::reverseArchDirection()
{
    if (!manager_)
        return;
    recordTracksUndo();
    SceneX* scene = manager_->services()->currentScene();
    int index = -1;
    TimelineLane* lane = manager_->firstLaneWithCurrentSegment(nullptr, &index);
    AnimTrack* track = lane ? lane->track() : nullptr;
    auto* transition = track && index >= 0 ? dynamic_cast<AnimTransition*>(track->segment(index)) : nullptr;
    const SceneItemList selection = SceneSelection(scene);
    // The toggle itself happens in this condition. It runs only with a selection and a transition,
    // and a false result leads to the same message as a missing one.
    if (selection.count() == 0 || !transition || !transition->toggleReverseArch(selection)) {
        ShowMessage(kSelectTransition);
        return;
    }
    manager_->segmentChanged(lane, index);
    setCurrentFrame(trackList_->ruler()->currentFrame(), true);
    requestPreviewRedraw();
}

// ---- The segment fields --------------------------------------------------------------------

void DimenAnimWindow::segmentFieldChanged(bool end)
{
    if (!manager_)
        return;
    TimelineLane* lane = manager_->firstLaneWithCurrentSegment(nullptr, nullptr);
    if (!lane)
        return;
    recordTracksUndo();
    const int index = manager_->firstSelectedIndex(lane);
    AnimTrackSegment* segment = index >= 0 && lane->track() ? lane->track()->segment(index) : nullptr;
    // Leaves without moving an edge when the lane has no selected segment or no track.
    if (!segment)
        return;
    qrEditField* field = dynamic_cast<qrEditField*>(control(end ? kSegmentEnd : kSegmentStart));
    const int typed = readTimeField(field);
    // The manager moves an edge as the lane does: to the frame typed (the
    // segment's last frame for the end).
    if (end)
        manager_->setSegmentEnd(lane, index, typed);
    else
        manager_->setSegmentStart(lane, index, typed);
    manager_->invalidateTracks(lane);
    manager_->refreshWindow(lane);
    // The field is written back from the segment, so it shows the edge as it now stands even if
    // that is not the frame typed.
    writeTimeField(field, end ? segment->frameEnd() : segment->frameStart());
    setCurrentFrame(trackList_->ruler()->currentFrame(), false);
}

// ---- After a panel's edit -------------------------------------------------------------------

void DimenAnimWindow::segmentEdited(TimelineLane* lane, int index)
{
    // manager_ must be set here: the panels call this after an edit, and it is used without a
    // test.
    manager_->segmentChanged(lane, index);
    setCurrentFrame(trackList_->ruler()->currentFrame(), false);
    requestPreviewRedraw();
}

void DimenAnimWindow::forEachSelectedObjectSegment(
    const std::function<void(TimelineLane*, int, AnimTrackSegment*)>& visit)
{
    for (int i = 0; i < trackList_->laneCount(); ++i) {
        TimelineLane* lane = trackList_->lane(i);
        AnimTrack* track = lane->track();
        // Camera tracks are passed over, so visit sees segments of object tracks only.
        if (!track || track->trackType() != AnimTrack::ObjectTrack)
            continue;
        // Lanes and controls are fetched by index on each pass. A visit that adds or removes
        // segments would make the loop skip or repeat some, so it should only change the segments
        // it is given.
        for (int k = 0; k < lane->controlCount(); ++k) {
            TimelineSegmentControl* c = lane->segmentControl(k);
            // Selected controls without a segment are skipped, so visit may rely on a segment that
            // is not null.
            if (AnimTrackSegment* s = c->isSelected() ? c->segment() : nullptr)
                visit(lane, k, s);
        }
    }
}
